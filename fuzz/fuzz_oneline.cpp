// Oneline files (.kyd): the input opened as a case oneline of the rich case (the records,
// then the loading steps: links, anchors, bounds), in a window of fixed metrics; its pictures
// are decoded as the program decodes them. Inputs are mutated by the file's records
// (fuzz/OnelineStructure.h).
#include <array>

#include "case/OPFSystem.h"
#include "foundation/KyStream.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/OnelineStructure.h"
#include "fuzz/PictureCodecs.h"
#include "oneline/caseview/KyForm.h"

KY_FUZZ_KINDS(oneline, "oneline")
KY_FUZZ_STRUCTURE_MUTATOR(oneline, ky::fuzz::TOnelineStructure)

KY_FUZZ_TARGET(oneline) {
  using namespace ky;
  fuzz::Initialise();
  fuzz::InstallPictureCodecs();
  static const std::unique_ptr<TOPFSystem> ps = fuzz::BaseCase();
  TKyForm form(std::array<float, 4>{0, 100, 0, 100}, ps.get());
  form.ClientWidth = 800;
  form.ClientHeight = 600;
  form.UpdateDrawingArea();
  TKyMemoryViewStream stream(data, size);
  std::string error;
  if (form.OpenFile("input.kyd", &stream, &error) && form.Objects().Count() > 0) fuzz::Reached("oneline");
  return 0;
}
