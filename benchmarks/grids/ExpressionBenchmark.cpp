// Custom expressions and calculated fields on the 10000 buses of mp_case_ACTIVSg10k_v33.raw
// (the shared case files beside the checkout), whose bus records are read straight from the
// file until the program reads RAW cases.
//
//   CustomExpressionBuses/k   one custom expression's value on every bus, through the field
//                             protocol (field 436) as a grid or filter reads it:
//                             0 "x1 * x2" over BusPUVolt and BusNomVolt (kV)
//                             1 "Sqrt(x1^2 + x2^2) / average(x1, x2, 1)" (functions)
//                             2 "x3 = ""SAN"" or x1 > 1.02" with the bus name (texts: the
//                               layer's own evaluator)
//   FormulaOnly/k             the compiled "x1 * x2 + 1" evaluated 10000 times with values
//                             given: 0 through muparser, 1 through the own evaluator
//   CalcFieldAreas            the average bus voltage of every area (a calculated field)
//
// Counters: buses (or areas).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "files/AuxFileLoader.h"
#include "files/CustomAuxFileData.h"
#include "grids/expressions/BGCalculatedField.h"
#include "grids/expressions/CustomExpression.h"
#include "grids/expressions/ExpressionParser.h"
#include "grids/expressions/ExpressionServices.h"
#include "network/buses/Bus.h"
#include "network/groups/Area.h"
#include "support/RawCaseBuses.h"

namespace {

using namespace ky;

constexpr std::string_view kDefinitions = R"AUX(
DATA (CustomExpression, [ObjectType CustomExpressionString VariableName VariableName:1])
{
"Bus:1" "x1 * x2" "BusPUVolt" "BusNomVolt"
"Bus:2" "Sqrt(x1^2 + x2^2) / average(x1, x2, 1)" "BusPUVolt" "BusNomVolt"
}
DATA (CustomExpression, [ObjectType CustomExpressionString VariableName VariableName:1 VariableName:2])
{
"Bus:3" "x3 = ""SAN"" or x1 > 1.02" "BusPUVolt" "BusNomVolt" "BusName"
}
DATA (BGCalculatedField, [WhoAmI ObjectType VariableName BGCalcFieldOperation FilterLogic FilterPre FilterName])
{
"Volt" "Bus" "BusPUVolt" "Average" "AND" "NO" "NO"
}
)AUX";

struct TSetUp {
  TSetUp() {
    RegisterAuxFileServices();
    RegisterExpressionServices();
    ps = std::make_unique<TOPFSystem>("ACTIVSg10k");
    ok = bench::ReadRawBuses(std::string(KY_SHARED_DATA_DIR) + "/cases/raw/mp_case_ACTIVSg10k_v33.raw", *ps);
    TKyGenericDataModel* model = ps.get();
    std::string error;
    ok = ok && LoadAuxDataText(kDefinitions, model, error, nullptr);
    buses = ps->GetObjectList(TBus::StaticClass()).value_or(std::vector<TKyObject*>{});
    areas = ps->GetObjectList(TArea::StaticClass()).value_or(std::vector<TKyObject*>{});
  }
  std::unique_ptr<TOPFSystem> ps;
  std::vector<TKyObject*> buses;
  std::vector<TKyObject*> areas;
  bool ok = false;
};

TSetUp& SetUp() {
  static TSetUp setUp;
  return setUp;
}

void BM_CustomExpressionBuses(benchmark::State& state) {
  TSetUp& s = SetUp();
  if (!s.ok) {
    state.SkipWithError("the shared case file could not be read");
    return;
  }
  const int location = static_cast<int>(state.range(0));
  for (auto _ : state) {
    double sum = 0;
    for (const TKyObject* bus : s.buses) {
      bool valid = false;
      sum += static_cast<double>(bus->SGGetValue(KyFieldTypeCustomExpression, location, 0, valid));
    }
    benchmark::DoNotOptimize(sum);
  }
  state.counters["buses"] = static_cast<double>(s.buses.size());
}
BENCHMARK(BM_CustomExpressionBuses)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_FormulaOnly(benchmark::State& state) {
  RegisterParserFunctions();
  const std::vector<TKyExpressionVariable> variables = {{"x1", TKyExpressionKind::Number, 0},
                                                        {"x2", TKyExpressionKind::Number, 1}};
  TKyExpressionError error;
  TKyCompileOptions options;
  options.OwnEvaluatorOnly = state.range(0) == 1;
  const auto formula = KyCompileFormula("x1 * x2 + 1", variables, error, options);
  std::vector<double> values = {1.0, 138.0};
  for (auto _ : state) {
    double sum = 0;
    for (int i = 0; i < 10000; ++i) {
      values[0] = 0.9 + i * 1e-5;
      sum += formula->Evaluate(values, {}).Value;
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_FormulaOnly)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

void BM_CalcFieldAreas(benchmark::State& state) {
  TSetUp& s = SetUp();
  const TBGCalculatedField* field = KyProgramCalculatedFields() ? KyProgramCalculatedFields()->FindByName("Volt")
                                                                : nullptr;
  if (!s.ok || !field) {
    state.SkipWithError("the shared case file could not be read");
    return;
  }
  for (auto _ : state) {
    double sum = 0;
    for (const TKyObject* area : s.areas) {
      double value = 0;
      if (field->ValueOf(*area, value)) sum += value;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.counters["areas"] = static_cast<double>(s.areas.size());
}
BENCHMARK(BM_CalcFieldAreas)->Unit(benchmark::kMillisecond);

}  // namespace
