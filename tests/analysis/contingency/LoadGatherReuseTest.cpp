// A solution loop takes the loads' compact arrays of the thread's last gather of the case as
// they are while nothing they were gathered from changed. Each writer of what a gather reads
// (every offered field of a load, a bus, an area and a zone, written as a grid, an auxiliary
// file or a script's SetData writes it; the options and the case load multiplier; loads and
// buses added, deleted, moved and renumbered; a script's CreateData and Delete; a
// contingency's load actions and their restore) must make the next gather of the case see
// its write: the arrays a loop takes after the write are, bit for bit, those a thread that
// never gathered makes of the case as it stands.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "analysis/contingency/CTGActionCase.h"
#include "case/CTGSet.h"
#include "case/OPFSystem.h"
#include "case/SystemState.h"
#include "case/contingency/CTGApply.h"
#include "files/AuxFileLoader.h"
#include "files/CustomAuxFileData.h"
#include "network/CaseBuilder.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/groups/Area.h"
#include "network/groups/Zone.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyObject.h"
#include "options/SimulationOptions.h"
#include "options/SolutionOptions.h"
#include "powerflow/SolveKernel.h"
#include "support/ScriptTestServices.h"
#include "support/TestLogSinks.h"
#include "support/TestMessageSinks.h"

namespace ky {
namespace load_gather_reuse_test {

// Buses 1 to 4 in a chain, 1 and 2 in area 1 and zone 1, 3 and 4 in area 2 and zone 2 (each
// group with load scales of its own); ZIP loads on buses 2 to 4, two on bus 3, one of them
// with an area of its own.
struct TGatherCase {
  TOPFSystem ps{"Gather"};
  TGatherCase() {
    for (int n = 1; n <= 4; ++n)
      test::AddTestBus(ps, n,
                       test::TTestBus().InArea(n <= 2 ? 1 : 2).InZone(n <= 2 ? 1 : 2).OfType(n == 1 ? KyBusTypeSlack
                                                                                             : KyBusTypeLoad));
    for (int n = 1; n < 4; ++n) test::AddTestLine(ps, Bus(n), Bus(n + 1), 0.01, 0.1, 0.02);
    Bus(2)->AddLoad(new TBusLoad("1", 1, Bus(2), 1, 1, 0.4F, 0.1F, 0.05F, 0.02F, 0.03F, 0.01F, 1.0F, 1.0F), false);
    Bus(3)->AddLoad(new TBusLoad("1", 1, Bus(3), 2, 2, 0.3F, 0.12F, 0, 0, 0, 0, 1.0F, 1.0F), false);
    Bus(3)->AddLoad(new TBusLoad("2", 1, Bus(3), 1, 1, 0.2F, 0.05F, 0, 0, 0.1F, 0.04F, 0.8F, 1.1F), false);
    Bus(4)->AddLoad(new TBusLoad("1", 1, Bus(4), 2, 2, 0.6F, 0.2F, 0, 0, 0, 0, 1.0F, 1.0F), false);
    Bus(3)->FindLoadWithID("2")->SetArea(ps.GetAreaByNumber(1), false);
    ps.GetAreaByNumber(2)->SetSchedValue(0, 1.1);
    ps.GetAreaByNumber(2)->SetSchedValue(1, 0.9);
    ps.GetZoneByNumber(2)->SetSchedValue(0, 0.95);
    ps.GetZoneByNumber(2)->SetSchedValue(1, 1.05);
    ps.DetermineIslands(true, true);
  }
  TBus* Bus(int n) const { return ps.GetBusByNumber(n); }
  TBusLoad* Load(int bus, const char* id) const { return Bus(bus)->FindLoadWithID(id); }
};

// What a gather makes of the loads, every double by its bits.
std::vector<std::uint64_t> LoadArrays(const TSolveKernel& k) {
  std::vector<std::uint64_t> bits{static_cast<std::uint64_t>(k.LoadsBusCount)};
  auto add = [&bits](double x) { bits.push_back(std::bit_cast<std::uint64_t>(x)); };
  for (const double top : k.DerivativeBandTop) add(top);
  for (const std::int32_t start : k.LoadStart) bits.push_back(static_cast<std::uint64_t>(start));
  for (const TSolveKernel::TLoad& l : k.Loads) {
    for (int q = 0; q < 2; ++q)
      for (const double x : {l.S[q], l.I[q], l.Z[q], l.Scale[q]}) add(x);
    add(l.VS);
    add(l.VI);
    bits.push_back((l.InService ? 1U : 0U) | (l.CurrentParts ? 2U : 0U) | (l.VoltageDependent ? 4U : 0U));
  }
  return bits;
}

// The loads a solution loop of the case takes (kept from the thread's last gather while they
// stand), and those a gather makes afresh: after another case's, which the thread keeps
// instead (on this thread, whose solution options a test's scope sets).
std::vector<std::uint64_t> LoopLoads(const TPowerSystem& ps) {
  const TSolveKernelScope scope(ps);
  return LoadArrays(scope.Kernel());
}
std::vector<std::uint64_t> FreshLoads(const TPowerSystem& ps) {
  TOPFSystem other{"Other"};
  test::AddTestBus(other, 1);
  LoopLoads(other);
  return LoopLoads(ps);
}

// A value the field does not hold: a number moved (an integral one by one), a Boolean or
// status text turned over; empty for a text of another kind.
std::string OtherValue(const std::string& text) {
  static const std::vector<std::pair<std::string, std::string>> kFlips = {
      {"YES", "NO"}, {"NO", "YES"}, {"Closed", "Open"}, {"Open", "Closed"}, {"Connected", "Disconnected"},
      {"Disconnected", "Connected"}};
  for (const auto& [from, to] : kFlips)
    if (text == from) return to;
  char* end = nullptr;
  const double x = std::strtod(text.c_str(), &end);
  if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(x)) return {};
  if (x == std::floor(x)) return std::to_string(static_cast<long long>(x) + 1);
  return std::to_string(x * 1.5 + 0.25);
}

// Writes every offered field (locations 0 to 2) of the object to another value, one after
// another; after each write a loop's loads are a fresh gather's. Counts the fields written
// and those whose write changed the loads.
void WriteEveryField(TPowerSystem& ps, TKyObject& object, int& written, int& changedLoads) {
  const TKyObjectClass& cls = object.Class();
  for (int ft = 1; ft <= KyMaxFieldType(); ++ft) {
    const auto type = static_cast<std::uint16_t>(ft);
    int highest = 0;
    for (int loc = 0; loc <= highest && loc <= 2; ++loc) {
      if (cls.SGGetFieldAvail(type, loc, highest, &ps).empty()) break;
      if (object.EnterAuthorityLevel(type, loc) < 0) continue;
      const std::string value = OtherValue(object.SGGetField(type, loc, 0, 8));
      if (value.empty()) continue;
      const std::vector<std::uint64_t> before = LoopLoads(ps);
      if (!object.PutData(type, value, loc)) continue;
      ++written;
      const std::vector<std::uint64_t> loop = LoopLoads(ps);
      const std::vector<std::uint64_t> fresh = FreshLoads(ps);
      if (fresh != before) ++changedLoads;
      ASSERT_EQ(loop, fresh) << object.Class().objectName() << " field " << KyObjectFieldVariableName(type, loc)
                             << " = " << value;
    }
  }
}

TEST(LoadGatherReuseTest, EveryFieldWrittenOfALoadABusAnAreaOrAZoneReachesTheNextGather) {
  test::TQueuedAnswerSinkScope sink;
  struct TObject {
    const char* name;
    std::function<TKyObject*(TGatherCase&)> of;
    // At least so many of its fields change the loads (status, parts, scales, area, ...).
    int changing;
  };
  const std::vector<TObject> objects = {
      {"load with voltage-dependent parts", [](TGatherCase& c) { return c.Load(2, "1"); }, 8},
      {"load with an area of its own", [](TGatherCase& c) { return c.Load(3, "2"); }, 8},
      {"bus with two loads", [](TGatherCase& c) { return c.Bus(3); }, 1},
      {"area", [](TGatherCase& c) { return c.ps.GetAreaByNumber(2); }, 2},
      {"zone", [](TGatherCase& c) { return c.ps.GetZoneByNumber(2); }, 2},
  };
  for (const TObject& o : objects) {
    SCOPED_TRACE(o.name);
    TGatherCase c;
    int written = 0;
    int changed = 0;
    WriteEveryField(c.ps, *o.of(c), written, changed);
    EXPECT_GE(changed, o.changing) << written << " fields written";
  }
}

TEST(LoadGatherReuseTest, EachOtherWriterOfWhatAGatherReadsReachesTheNextGather) {
  test::TQueuedAnswerSinkScope sink;
  test::TRecordingLog log;
  TSolutionOptionsScope options;
  struct TRow {
    const char* name;
    std::function<void(TGatherCase&)> write;
    // False where the row puts back what it changed (it checks the gather in between).
    bool changesLoads = true;
  };
  test::RegisterScriptServices();
  auto script = [&log](TGatherCase& c, const std::string& text) {
    TKyGenericDataModel* model = &c.ps;
    std::string error;
    ASSERT_TRUE(RunScriptText(model, &log, text + "\n", error)) << error;
  };
  const std::vector<TRow> rows = {
      {"SetStatus", [](TGatherCase& c) { c.Load(3, "1")->SetStatus(0); }},
      {"SetPart", [](TGatherCase& c) { c.Load(3, "1")->SetPart(KyLoadPartIMvar, 0.05F); }},
      {"SetValues", [](TGatherCase& c) { c.Load(3, "1")->SetValues(1, 1, 1, 0, 0, 1, 1, 2, 2); }},
      {"SetOwnMWScale", [](TGatherCase& c) { c.Load(3, "1")->SetOwnMWScale(1.5F); }},
      {"SetMW", [](TGatherCase& c) { c.Load(3, "1")->SetMW(true, 40.0); }},
      {"SetMvar", [](TGatherCase& c) { c.Load(3, "1")->SetMvar(false, 9.0); }},
      {"RescaleToBase", [](TGatherCase& c) { c.Load(3, "1")->RescaleToBase(100, 50); }},
      {"AssignData",
       [](TGatherCase& c) {
         const TBusLoad other("1", 1, nullptr, 2, 2, 0.7F, 0.2F, 0, 0, 0, 0, 0.5F, 0.5F);
         c.Load(3, "1")->AssignData(other);
       }},
      {"load's own area", [](TGatherCase& c) { c.Load(4, "1")->SetArea(c.ps.GetAreaByNumber(1), true); }},
      {"load's own zone", [](TGatherCase& c) { c.Load(4, "1")->SetZone(c.ps.GetZoneByNumber(1), true); }},
      {"load added",
       [](TGatherCase& c) {
         c.Bus(1)->AddLoad(new TBusLoad("1", 1, c.Bus(1), 1, 1, 0.1F, 0.1F, 0, 0, 0, 0, 1.0F, 1.0F), false);
       }},
      {"load deleted", [](TGatherCase& c) { c.Bus(3)->DeleteLoad(c.Load(3, "1")); }},
      {"load thrown over", [](TGatherCase& c) { ASSERT_TRUE(c.Load(3, "2")->ThrowOverTo(*c.Bus(4))); }},
      {"bus status", [](TGatherCase& c) { c.Bus(4)->SetBusStatus(0); }},
      {"bus disconnected", [](TGatherCase& c) { c.Bus(4)->SetDisconnectedState(); }},
      {"bus moved to another area",
       [](TGatherCase& c) { c.ps.MoveBusToArea(c.Bus(2), c.ps.GetAreaByNumber(2), true, true, false); }},
      {"bus moved to another zone", [](TGatherCase& c) { c.ps.SetBusZone(c.Bus(2), 2, true, ""); }},
      {"bus renumbered", [](TGatherCase& c) { c.ps.RenumberBus(c.Bus(1), 9, nullptr); }},
      {"bus added", [](TGatherCase& c) { test::AddTestBus(c.ps, 5); }},
      {"bus deleted", [](TGatherCase& c) { c.ps.DeleteBus(c.Bus(3)); }},
      {"area MW scale", [](TGatherCase& c) { c.ps.GetAreaByNumber(1)->SetSchedValue(0, 1.25); }},
      {"zone Mvar scale", [](TGatherCase& c) { c.ps.GetZoneByNumber(1)->SetSchedValue(1, 0.75); }},
      {"constant-power threshold", [&options](TGatherCase&) { options.Values().MinVoltSLoad = 0.8F; }},
      {"constant-current threshold", [&options](TGatherCase&) { options.Values().MinVoltILoad = 0.6F; }},
      {"case load multiplier",
       [](TGatherCase&) {
         std::string message;
         ASSERT_TRUE(TTesSimulationOptions::setCaseLoadMult(1.2, message)) << message;
       }},
      {"DC approximation",
       [](TGatherCase& c) {
         c.Bus(3)->SetDCLossMultiplier(1.2F);
         c.ps.SetUseDCApprox(true, false);
       }},
      {"script SetData", [&script](TGatherCase& c) { script(c, R"(SetData(Load, [BusNum, LoadID, LoadSMW], [4, "1", 75]);)"); }},
      {"script CreateData",
       [&script](TGatherCase& c) {
         script(c, R"(CreateData(Load, [BusNum, LoadID, LoadStatus, LoadSMW, LoadSMVR], [2, "7", "Closed", 20, 5]);)");
       }},
      {"script Delete", [&script](TGatherCase& c) { script(c, "Delete(Load);"); }},
      {"auxiliary file",
       [&log](TGatherCase& c) {
         TKyGenericDataModel* model = &c.ps;
         std::string error;
         ASSERT_TRUE(LoadAuxDataText("DATA (Load, [BusNum, LoadID, LoadSMVR, LoadStatus], AUXCSV)\n{\n3, \"2\", 11, \"Open\"\n}\n",
                                     model, error, &log, {}))
             << error;
       }},
      {"contingency load action and its restore",
       [](TGatherCase& c) {
         TSystemState reference(c.ps, false);
         reference.Capture(false, false);
         reference.RestoreForContingency();
         TCtgRec& record = test::AddParsedContingency(c.ps, {"LOAD 3 1 OPEN", "LOAD 4 1 CHANGE_P_BY 10 MW"});
         TCTGExpandedActions expanded;
         record.ExpandActions(expanded, &c.ps);
         AssignActionStages(expanded);
         record.SetApplied(0);
         ApplyContingencyActions(record, c.ps, &c.ps, -1, false, 0);
         const std::vector<std::uint64_t> applied = LoopLoads(c.ps);
         ASSERT_EQ(applied, FreshLoads(c.ps));
         ASSERT_NE(applied, FreshLoads(TGatherCase().ps)) << "the actions change the loads";
         reference.RestoreForContingency();
       },
       false},
  };
  const float multiplier = TTesSimulationOptions::getCaseLoadMult();
  const float powerThreshold = options.Values().MinVoltSLoad;
  const float currentThreshold = options.Values().MinVoltILoad;
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.name);
    TGatherCase c;
    const std::vector<std::uint64_t> before = LoopLoads(c.ps);
    ASSERT_EQ(before, FreshLoads(c.ps));
    row.write(c);
    const std::vector<std::uint64_t> loop = LoopLoads(c.ps);
    const std::vector<std::uint64_t> fresh = FreshLoads(c.ps);
    EXPECT_EQ(loop, fresh);
    if (row.changesLoads) {
      EXPECT_NE(fresh, before) << "the write changes the loads";
    }
    c.ps.SetUseDCApprox(false, false);
    std::string message;
    TTesSimulationOptions::setCaseLoadMult(multiplier, message);
    options.Values().MinVoltSLoad = powerThreshold;
    options.Values().MinVoltILoad = currentThreshold;
  }
}

}  // namespace load_gather_reuse_test
}  // namespace ky
