// Display auxiliary files (.axd), the contour dialogs' files among them: the input loaded
// into a case oneline of the rich case, once making the objects it names and once only
// changing those the oneline has; the pictures it names are decoded as the program decodes
// them.
#include <array>

#include "case/OPFSystem.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/PictureCodecs.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/io/DisplayAuxFile.h"

KY_FUZZ_KINDS(axd, "display records")

KY_FUZZ_TARGET(axd) {
  using namespace ky;
  fuzz::Initialise();
  fuzz::InstallPictureCodecs();
  fuzz::TidyScratch();
  static const std::unique_ptr<TOPFSystem> ps = fuzz::BaseCase();
  const std::string file = fuzz::WriteScratchFile("input.axd", fuzz::ConfinedText(fuzz::Text(data, size)));
  for (const std::uint8_t createMode : {std::uint8_t{1}, std::uint8_t{0}}) {
    TKyForm form(std::array<float, 4>{0, 100, 0, 100}, ps.get());
    form.ClientWidth = 800;
    form.ClientHeight = 600;
    form.UpdateDrawingArea();
    LoadDisplayAuxFile(file, form, createMode, fuzz::Log());
    if (createMode != 0 && form.Objects().Count() > 0) fuzz::Reached("display records");
  }
  return 0;
}
