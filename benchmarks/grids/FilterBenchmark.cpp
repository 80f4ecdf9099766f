// Advanced filters and sorts on the 10000 buses of mp_case_ACTIVSg10k_v33.raw (the shared
// case files beside the checkout). Until the program reads RAW cases the benchmark reads the
// bus records of the file itself (number, name, nominal kV, type, area, zone, voltage and
// angle): that is all the filters and sorts below look at.
//
//   FilterBuses/k   the buses that meet filter k (one GetFilteredObjectList):
//                   0 kV between 100 and 200
//                   1 area in a range list
//                   2 name starts with a text
//                   3 NOR of a kV and an area condition
//                   4 kV voltage above the nominal kV (a value naming another field)
//                   5 OR of two filters by reference (0 and 2)
//   SortBuses/k     all buses sorted by definition k:
//                   0 "BusPUVolt:-"
//                   1 "AreaNum:+,BusPUVolt:-"
//                   2 "BusName:+,BusNum:-"
//
// Counters: buses, and the buses the filter lets pass.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "files/AuxFileLoader.h"
#include "files/CustomAuxFileData.h"
#include "foundation/StringClass.h"
#include "grids/filters/AdvancedSort.h"
#include "grids/filters/FilterList.h"
#include "network/buses/Bus.h"
#include "objects/KyObjectText.h"
#include "support/RawCaseBuses.h"

namespace {

using namespace ky;

constexpr std::string_view kFilters = R"(
DATA (Filter, [ObjectType FilterName FilterLogic FilterPre])
{
"Bus" "F0" "AND" "NO"
   <SUBDATA Condition>
   BusNomVolt between 100 200
   </SUBDATA>
"Bus" "F1" "AND" "NO"
   <SUBDATA Condition>
   AreaNum inrange "1-3,7"
   </SUBDATA>
"Bus" "F2" "AND" "NO"
   <SUBDATA Condition>
   BusName startswith "SAN"
   </SUBDATA>
"Bus" "F3" "NOR" "NO"
   <SUBDATA Condition>
   BusNomVolt > 200
   AreaNum = 1
   </SUBDATA>
"Bus" "F4" "AND" "NO"
   <SUBDATA Condition>
   BusKVVolt > BusNomVolt 0 Field
   </SUBDATA>
"Bus" "F5" "OR" "NO"
   <SUBDATA Condition>
   _UseAnotherFilter meets "F0"
   _UseAnotherFilter meets "F2"
   </SUBDATA>
}
)";

constexpr const char* kSorts[] = {"BusPUVolt:-", "AreaNum:+,BusPUVolt:-", "BusName:+,BusNum:-"};

struct TSetUp {
  TSetUp() {
    RegisterFilterServices();
    RegisterAuxFileServices();
    ps = std::make_unique<TOPFSystem>("ACTIVSg10k");
    ok = bench::ReadRawBuses(std::string(KY_SHARED_DATA_DIR) + "/cases/raw/mp_case_ACTIVSg10k_v33.raw",
                      *ps);
    TKyGenericDataModel* model = ps.get();
    std::string error;
    ok = ok && LoadAuxDataText(kFilters, model, error, nullptr);
    buses = ps->GetObjectList(TBus::StaticClass()).value_or(std::vector<TKyObject*>{});
  }
  std::unique_ptr<TOPFSystem> ps;
  std::vector<TKyObject*> buses;
  bool ok = false;
};

TSetUp& SetUp() {
  static TSetUp setUp;
  return setUp;
}

void BM_FilterBuses(benchmark::State& state) {
  TSetUp& s = SetUp();
  if (!s.ok) {
    state.SkipWithError("the shared case file could not be read");
    return;
  }
  static constexpr const char* kNames[] = {"F0", "F1", "F2", "F3", "F4", "F5"};
  const TFilter* filter = KyFilterList().FindByName(&TBus::StaticClass(), kNames[state.range(0)]);
  std::size_t passed = 0;
  for (auto _ : state) {
    const auto list = s.ps->GetFilteredObjectList(TBus::StaticClass(), KyFilterKindFilter, filter);
    passed = list ? list->size() : 0;
    benchmark::DoNotOptimize(passed);
  }
  state.counters["buses"] = static_cast<double>(s.buses.size());
  state.counters["passed"] = static_cast<double>(passed);
}
BENCHMARK(BM_FilterBuses)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

void BM_SortBuses(benchmark::State& state) {
  TSetUp& s = SetUp();
  if (!s.ok) {
    state.SkipWithError("the shared case file could not be read");
    return;
  }
  std::string error;
  const std::unique_ptr<TFilter> sort = TFilter::ParseSortDefinition(
      &TBus::StaticClass(), kSorts[state.range(0)], error, ',');
  for (auto _ : state) {
    std::vector<TKyObject*> list = s.buses;
    TSortingKyObjectList::SortList(list, *sort);
    benchmark::DoNotOptimize(list.data());
  }
  state.counters["buses"] = static_cast<double>(s.buses.size());
}
BENCHMARK(BM_SortBuses)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
