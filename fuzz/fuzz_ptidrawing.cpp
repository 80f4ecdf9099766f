// The PTI drawing reader: the input read as a drawing into a case oneline of the rich case,
// in a window of fixed metrics. The case is made once; a drawing changes only its limit
// group 1 (RA and VL), which any value may hold.
#include <array>
#include <memory>

#include "case/OPFSystem.h"
#include "formats/ptidrawing/PtiDrawing.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"
#include "oneline/caseview/KyForm.h"

KY_FUZZ_KINDS(ptidrawing, "PTI drawing")

KY_FUZZ_TARGET(ptidrawing) {
  using namespace ky;
  fuzz::Initialise();
  static const std::unique_ptr<TOPFSystem> ps = fuzz::BaseCase();
  if (!ps) return 0;
  TKyForm form(std::array<float, 4>{0, 100, 0, 100}, ps.get());
  form.ClientWidth = 800;
  form.ClientHeight = 600;
  form.UpdateDrawingArea();
  if (ReadPtiDrawingText(form, fuzz::Text(data, size), "input.drw").Read && form.Objects().Count() > 0)
    fuzz::Reached("PTI drawing");
  return 0;
}
