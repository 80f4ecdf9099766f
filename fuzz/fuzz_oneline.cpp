// Oneline files (.kyd): the input opened as a case oneline of the rich case (the records,
// then the loading steps: links, anchors, bounds), in a window of fixed metrics.
#include <array>

#include "case/OPFSystem.h"
#include "foundation/KyStream.h"
#include "fuzz/FuzzSupport.h"
#include "oneline/caseview/KyForm.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ky;
  fuzz::Initialise();
  static const std::unique_ptr<TOPFSystem> ps = fuzz::BaseCase();
  TKyForm form(std::array<float, 4>{0, 100, 0, 100}, ps.get());
  form.ClientWidth = 800;
  form.ClientHeight = 600;
  form.UpdateDrawingArea();
  TKyMemoryViewStream stream(data, size);
  std::string error;
  form.OpenFile("input.kyd", &stream, &error);
  return 0;
}
