// Placing mp_case_ACTIVSg10k (shared data) on a case diagram from a location file, as Auto
// Insert > Buses... does with its lines: the file's 10 000 buses on a grid of longitudes and
// latitudes, every tenth spot shared by two buses (spread by the small layout), projected by
// the simple conic. Per iteration:
//
//   PlaceBusesFromFile/0  a fresh diagram, the buses placed from the file
//   PlaceBusesFromFile/1  the same with the lines inserted after (one iteration: the line
//                         insertion's linking is the slow part at this size)
//   SaveAndReopen/l       the placed diagram (l: with its lines) written as a oneline file and read back into a
//                         fresh window
//
// Counters: buses, symbols, lines.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/shell/AppStartup.h"
#include "case/OPFSystem.h"
#include "formats/pti/PTIRawFormat.h"
#include "network/buses/Bus.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/caseview/SaveDisplayAs.h"
#include "oneline/insert/GeoInsertion.h"

namespace ky {
namespace {

struct TGeoBenchCase {
  std::unique_ptr<TOPFSystem> Case;
  std::string LocationFile;
  std::string OnelineFile;
};

TGeoBenchCase* GeoBenchCase() {
  static TGeoBenchCase p;
  if (p.Case) return &p;
  RunProgramStartup();
  p.Case = std::make_unique<TOPFSystem>("10k");
  int warnings = 0;
  std::string error;
  if (!ReadPTIRawCaseFile(std::string(KY_SHARED_DATA_DIR) + "/cases/raw/mp_case_ACTIVSg10k_v33.raw", nullptr, 0,
                          *p.Case, nullptr, warnings, error)) {
    p.Case.reset();
    return nullptr;
  }
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "ky_geo_bench";
  std::filesystem::create_directories(folder);
  p.LocationFile = (folder / "buses.txt").string();
  p.OnelineFile = (folder / "placed.kyd").string();
  std::ofstream out(p.LocationFile);
  out << "Number, Longitude, Latitude\n";
  int i = 0;
  for (const TBus* bus : p.Case->Buses()) {
    const int spot = i % 10 == 1 ? i - 1 : i;  // every tenth spot holds two buses
    out << bus->GetBusNum() << ", " << -105.0 + 0.15 * (spot % 100) << ", " << 28.0 + 0.15 * (spot / 100) << "\n";
    ++i;
  }
  return &p;
}

std::unique_ptr<TKyForm> PlacedWindow(TGeoBenchCase& p, TGeoInsertionResult& result, bool lines) {
  auto window = std::make_unique<TKyForm>(std::array<float, 4>{0, 1000, 0, 1000}, p.Case.get());
  TGeoInsertionRequest request;
  request.FileName = p.LocationFile;
  request.InsertLines = lines;
  result = InsertObjectsFromGeography(*window, false, request);
  return window;
}

void PlaceBusesFromFile(benchmark::State& state) {
  TGeoBenchCase* p = GeoBenchCase();
  if (!p) {
    state.SkipWithError("the shared 10 000-bus case is missing");
    return;
  }
  TGeoInsertionResult result;
  for (auto _ : state) {
    auto window = PlacedWindow(*p, result, state.range(0) != 0);
    benchmark::DoNotOptimize(window.get());
  }
  state.counters["buses"] = p->Case->BusCount();
  state.counters["symbols"] = result.Symbols;
  state.counters["lines"] = result.Lines;
}
BENCHMARK(PlaceBusesFromFile)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PlaceBusesFromFile)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

void SaveAndReopen(benchmark::State& state) {
  TGeoBenchCase* p = GeoBenchCase();
  if (!p) {
    state.SkipWithError("the shared 10 000-bus case is missing");
    return;
  }
  TGeoInsertionResult result;
  auto window = PlacedWindow(*p, result, state.range(0) != 0);
  for (auto _ : state) {
    if (SaveOnelineUnderName(*window, p->OnelineFile, 92, 230) != 1) {
      state.SkipWithError("the diagram was not written");
      return;
    }
    TKyForm back(std::array<float, 4>{0, 1000, 0, 1000}, p->Case.get());
    std::string error;
    if (!back.OpenOnelineFile(p->OnelineFile, false, &error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    benchmark::DoNotOptimize(&back);
  }
  state.counters["symbols"] = result.Symbols;
  state.counters["lines"] = result.Lines;
}
BENCHMARK(SaveAndReopen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace ky

