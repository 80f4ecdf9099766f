// A whole case copied through a memory stream in the native case format, as the second
// contingency worker and the OPF copy the case. The case is generated: a meshed grid of N
// buses with the element mix of a transmission case (see docs/BENCHMARKS.md).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "case/OPFSystem.h"
#include "files/AuxFileLoader.h"
#include "files/CaseCopy.h"
#include "files/CustomAuxFileData.h"
#include "files/NativeCaseFile.h"
#include "foundation/KyStream.h"
#include "options/ApplicationOptions.h"

namespace {

using namespace ky;

// The auxiliary text of a grid of Side x Side buses: 10 areas and 20 zones by rows; a
// generator at every fifth bus, a load at every second, a switched shunt at every
// twenty-fifth; every horizontal link and every second vertical link is a branch (about 1.5
// branches per bus), every tenth branch a transformer.
std::string GridCaseText(int side) {
  std::string text;
  auto line = [&text](const std::string& s) { text += s + "\n"; };
  const int buses = side * side;
  auto number = [side](int row, int col) { return row * side + col + 1; };
  line("DATA (Area, [AreaNum AreaName], CREATE)\n{");
  for (int a = 1; a <= 10; ++a) line(std::to_string(a) + " \"Area " + std::to_string(a) + "\"");
  line("}\nDATA (Zone, [ZoneNum ZoneName], CREATE)\n{");
  for (int z = 1; z <= 20; ++z) line(std::to_string(z) + " \"Zone " + std::to_string(z) + "\"");
  line("}\nDATA (Bus, [BusNum BusName BusNomVolt AreaNum ZoneNum BusPUVolt BusAngle BusSlack], CREATE)\n{");
  for (int row = 0; row < side; ++row)
    for (int col = 0; col < side; ++col) {
      const int n = number(row, col);
      line(std::to_string(n) + " \"Bus " + std::to_string(n) + "\" " + (n % 3 ? "138" : "345") + " " +
           std::to_string(1 + row * 10 / side) + " " + std::to_string(1 + row * 20 / side) + " " +
           std::to_string(1.0 + (n % 7) * 0.005) + " " + std::to_string(-(n % 31) * 0.5) +
           (n == 1 ? " \"YES\"" : " \"NO\""));
    }
  line("}\nDATA (Gen, [BusNum GenID GenStatus GenMW GenMVR GenAGCAble GenMWMin GenMWMax GenAVRAble GenVoltSet GenMVRMin GenMVRMax], CREATE)\n{");
  for (int n = 1; n <= buses; n += 5)
    line(std::to_string(n) + " \"1\" \"Closed\" " + std::to_string(50 + n % 100) +
         " 10 \"YES\" 10 300 \"YES\" 1.02 -80 120");
  line("}\nDATA (Load, [BusNum LoadID LoadStatus LoadSMW LoadSMVR], CREATE)\n{");
  for (int n = 2; n <= buses; n += 2)
    line(std::to_string(n) + " \"1\" \"Closed\" " + std::to_string(20 + n % 40) + " " + std::to_string(5 + n % 9));
  line("}\nDATA (Shunt, [BusNum ShuntID SSStatus SSNMVR SSRegNum SSCMode SSVHigh SSVLow], CREATE)\n{");
  for (int n = 25; n <= buses; n += 25)
    line(std::to_string(n) + " \"1\" \"Closed\" 30 " + std::to_string(n) + " \"Fixed\" 1.05 0.95");
  std::string transformers;
  int count = 0;
  line("}\nDATA (Branch, [BusNum BusNum:1 LineCircuit LineR LineX LineC LineAMVA LineAMVA:1 LineAMVA:2], CREATE)\n{");
  auto branch = [&](int from, int to) {
    line(std::to_string(from) + " " + std::to_string(to) + " \"1\" 0.002 0.02 0.01 300 350 400");
    if (++count % 10 == 0)
      transformers += std::to_string(from) + " " + std::to_string(to) +
                      " \"1\" \"LTC\" 0.98 1.04 0.9 1.1 0.00625 1 1\n";
  };
  for (int row = 0; row < side; ++row)
    for (int col = 0; col < side; ++col) {
      if (col + 1 < side) branch(number(row, col), number(row, col + 1));
      if (row + 1 < side && col % 2 == 0) branch(number(row, col), number(row + 1, col));
    }
  line("}\nDATA (Transformer, [BusNum BusNum:1 LineCircuit LineXFType XFRegMin XFRegMax XFTapMin XFTapMax XFStep XFFixedTap XFFixedTap:1], CREATE)\n{");
  text += transformers;
  line("}");
  return text;
}

// One case per size, made once.
TPowerSystem& GridCase(int side) {
  static std::unique_ptr<TOPFSystem> cases[2];
  std::unique_ptr<TOPFSystem>& slot = cases[side >= 100 ? 1 : 0];
  if (!slot) {
    RegisterAllOptionClasses();
    RegisterAuxFileServices();
    slot = std::make_unique<TOPFSystem>("Grid");
    TKyGenericDataModel* model = slot.get();
    std::string error;
    if (!LoadAuxDataText(GridCaseText(side), model, error, nullptr))
      std::fprintf(stderr, "The grid case could not be made: %s\n", error.c_str());
  }
  return *slot;
}

void Counters(benchmark::State& state, TPowerSystem& ps, std::int64_t bytes) {
  state.counters["buses"] = ps.BusCount();
  state.counters["branches"] = ps.BranchCount();
  state.counters["file_MB"] = static_cast<double>(bytes) / 1.0e6;
}

std::int64_t FileSize(TPowerSystem& ps) {
  TKyMemoryStream stream;
  std::string error;
  WriteBinaryCase(stream, ps, KyCaseFileVersion, TNativeCaseForm::Standard, error);
  return stream.Size();
}

void BM_CopyCaseThroughStream(benchmark::State& state) {
  TPowerSystem& ps = GridCase(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::unique_ptr<TOPFSystem> copy = CopyCaseThroughStream(ps);
    benchmark::DoNotOptimize(copy.get());
    state.PauseTiming();
    copy.reset();  // freeing the copy is not part of making it
    state.ResumeTiming();
  }
  Counters(state, ps, FileSize(ps));
}

void BM_WriteBinaryCase(benchmark::State& state) {
  TPowerSystem& ps = GridCase(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::vector<std::uint8_t> buffer;
    buffer.reserve(KyCaseCopyStreamSize);
    TKyMemoryStream stream(std::move(buffer));
    std::string error;
    benchmark::DoNotOptimize(WriteBinaryCase(stream, ps, KyCaseFileVersion, TNativeCaseForm::Standard, error));
  }
  Counters(state, ps, FileSize(ps));
}

void BM_ReadBinaryCase(benchmark::State& state) {
  TPowerSystem& ps = GridCase(static_cast<int>(state.range(0)));
  TKyMemoryStream file;
  std::string error;
  WriteBinaryCase(file, ps, KyCaseFileVersion, TNativeCaseForm::Standard, error);
  for (auto _ : state) {
    file.SetPosition(0);
    auto copy = std::make_unique<TOPFSystem>("Copy");
    TNativeCaseReadOptions options;
    options.ApplySettings = false;
    TNativeCaseReadResult result;
    benchmark::DoNotOptimize(ReadBinaryCase(file, *copy, options, result));
    state.PauseTiming();
    copy.reset();
    state.ResumeTiming();
  }
  Counters(state, ps, file.Size());
}

// The argument is the side of the grid: 32 (1024 buses) and 100 (10000 buses).
BENCHMARK(BM_CopyCaseThroughStream)->Arg(32)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteBinaryCase)->Arg(32)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadBinaryCase)->Arg(32)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
