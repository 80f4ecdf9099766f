// libFuzzer target of the transient-stability engine's input stream reader: any input is
// read (or refused) without a crash, a refused stream leaves an empty engine, and a stream
// that reads is prepared and run for a few steps.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "foundation/KyStream.h"
#include "fuzz/FuzzTarget.h"
#include "stability/engine/SolutionObject.h"

namespace {

// A host that never sleeps or pumps: the run stays inside the fuzzer's thread.
class TFuzzEngineHost : public ky::TTxEngineHost {
 public:
  std::uint32_t TickMillis() override { return 0; }
  double NowDays() override { return 0.0; }
  void SleepMillis(int) override {}
};

}  // namespace

KY_FUZZ_KINDS(txstream, "engine input stream")

KY_FUZZ_TARGET(txstream) {
  ky::TKyMemoryStream stream;
  stream.Write(data, size);
  stream.SetPosition(0);
  TFuzzEngineHost host;
  ky::TTxSolutionObject engine(&host);
  int status = 0;
  if (!engine.ReadTxInputStream(stream, status)) {
    if (engine.PowerSystemOf().BusCount() != 0) std::abort();
    return 0;
  }
  if (stream.Position() > stream.Size()) std::abort();
  ky::fuzz::Reached("engine input stream");
  engine.RealTimePacing = false;
  engine.RunToTime(false, engine.EndTime, 3);
  return 0;
}
