#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "case/PowerSystem.h"
#include "network/branches/BranchOwners.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFormer.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/dc/DCLine.h"
#include "network/dc/DCTestCase.h"
#include "network/dc/MultiTerminalDC.h"
#include "network/groups/Area.h"
#include "network/groups/DeviceOwnerList.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/TieLine.h"
#include "network/groups/Zone.h"
#include "options/SolutionOptions.h"
#include "powerflow/CaseChecks.h"
#include "powerflow/PowerFlowTestCases.h"
#include "powerflow/SolutionLoop.h"
#include "powerflow/SolvePowerFlow.h"
#include "support/TestCaptions.h"
#include "support/TestLogSinks.h"
#include "ui/LogSink.h"

namespace ky {
namespace case_checks_test {

// Buses 1 (slack, generator at 1.0 pu) - 2 (generator at 1.0 pu) - 3 (load bus), bus 4 off
// on its own; what a row adds comes on top.
struct TChecksCase {
  TPowerSystem ps{"Checks"};
  TBus* Bus(int n) { return ps.GetBusByNumber(n); }

  TChecksCase() {
    test::AddTestBus(ps, 1, test::TTestBus().OfType(KyBusTypeSlack));
    test::AddTestBus(ps, 2, test::TTestBus().OfType(2));
    test::AddTestBus(ps, 3);
    test::AddTestBus(ps, 4);
    test::AddTestLine(ps, Bus(1), Bus(2), 0.01, 0.1, 0);
    test::AddTestLine(ps, Bus(2), Bus(3), 0.01, 0.1, 0);
    Gen(1, nullptr, 1.0F);
    Gen(2, nullptr, 1.0F);
  }
  TGen* Gen(int at, TBus* regulated, float setpoint, const char* id = "1") {
    auto* gen = new TGen(id, Bus(at), regulated, 1, 0.0F, 2.0F, -1.0F, 1.0F, setpoint, 0.0F, 0.5F);
    TGen* inserted = ps.GetGen(ps.InsertGen(gen));
    BusAddGen(*Bus(at), inserted);
    inserted->SetAVR(true);
    return inserted;
  }
  TSwitchedSHunt* Shunt(int at, std::uint8_t mode, float high, float low, TBus* regulated = nullptr) {
    const std::array<float, 10> mvar{0.1F};
    const std::array<std::int16_t, 10> steps{1};
    auto* shunt = new TSwitchedSHunt(Bus(at), regulated ? regulated : Bus(at), 1, mode, 1, high, low, 0.0F, mvar,
                                     steps, true, std::to_string(Bus(at)->SwitchedShunts().size() + 1),
                                     KySSRegulatesVolt, 0.0F, 0.0F, 0.0F);
    Bus(at)->SwitchedShuntList().push_back(shunt);
    return shunt;
  }
  TXFormer* Transformer(std::int16_t type, double tapMin, double tapMax, double regMin, double regMax) {
    return test::AddControlledTransformer(ps, Bus(3), Bus(2), type, Bus(3), tapMin, tapMax, regMin, regMax, 0.01,
                                          0.0, 0.1, "T")
        ->XFData();
  }
  void DCLine(int from, int to, char id) {
    auto* line = new TDCLine(Bus(from), id, Bus(to));
    ASSERT_GT(ps.AddDCLine(line, true), 0);
  }
  // A multi-terminal record in power mode controlled at the bus, with one converter at each
  // of the buses (0: a converter without an AC bus).
  TMultiTerminalDC* MTDC(int controlBus, std::initializer_list<int> converterBuses) {
    TMultiTerminalDC* record = test::AddRecord(ps, KyMTDCModePower, controlBus);
    for (const int at : converterBuses)
      test::AddConverter(*record, test::ConverterData(at ? Bus(at) : nullptr, KyMTDCRectifier, 100));
    return record;
  }
};

// What a check may change, in one comparable picture.
struct TState {
  std::vector<int> BusTypes, RegBuses, ShuntModes, XFAuto;
  std::vector<double> Volts;
  bool operator==(const TState&) const = default;
};

TState StateOf(const TPowerSystem& ps) {
  TState s;
  for (const TBus* bus : ps.Buses()) {
    s.BusTypes.push_back(bus->GetBusType());
    s.Volts.push_back(bus->GetVoltPU());
    for (const TSwitchedSHunt* shunt : bus->SwitchedShunts()) s.ShuntModes.push_back(shunt->GetControlMode());
  }
  for (const TGen* gen : ps.Gens()) s.RegBuses.push_back(gen->GetRegBus() ? gen->GetRegBus()->GetBusNum() : 0);
  for (const TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch())
    if (b->XFData()) s.XFAuto.push_back(b->XFData()->GetXFAuto());
  return s;
}

struct TRow {
  const char* Name;
  std::function<void(TChecksCase&)> Arrange;
  int Errors;
  int Warnings;
  // Texts the log holds, each with the number of lines that hold it ({n}: bus n as the log
  // names it).
  std::vector<std::pair<std::string, int>> Lines;
  std::function<void(TChecksCase&)> Check;
};

// The text with each {n} replaced by the log's name of bus n.
std::string Named(std::string text, TPowerSystem& ps) {
  for (std::size_t at = text.find('{'); at != std::string::npos; at = text.find('{')) {
    const std::size_t end = text.find('}', at);
    const TBus* bus = ps.GetBusByNumber(std::stoi(text.substr(at + 1, end - at - 1)));
    text.replace(at, end - at + 1, bus->GetDescription(getBusIdentifierStyle(), false));
  }
  return text;
}

void PrintTo(const TRow& row, std::ostream* out) { *out << row.Name; }

const std::vector<TRow>& Rows() {
  static const std::vector<TRow> rows = {
      {"SoundCase", [](TChecksCase&) {}, 0, 0, {}, {}},
      {"NoSlackBus", [](TChecksCase& c) { c.Bus(1)->SetBusType(2); }, 0, 1, {{"does not have a slack bus", 1}}, {}},
      {"SlackBusWithoutGenerator",
       [](TChecksCase& c) { c.Bus(4)->SetBusType(KyBusTypeSlack); },
       1,
       1,
       {{"slack bus {4} does not have an attached generator", 1}, {"multiple slack buses", 1}},
       [](TChecksCase& c) { EXPECT_EQ(c.ps.SlackBuses().size(), 2u); }},
      {"SlackVoltageTakesTheSetpoint",
       [](TChecksCase& c) { c.Bus(1)->Generators().front()->SetVoltSetpoint(1.04F); },
       0,
       0,
       {},
       [](TChecksCase& c) { EXPECT_NEAR(c.Bus(1)->GetVoltPU(), 1.04, 1e-6); }},
      {"GeneratorRegulatingASlackBus",
       [](TChecksCase& c) { c.Bus(2)->Generators().front()->SetRegBus(c.Bus(1)); },
       0,
       1,
       {{"generator at bus {2} is trying to regulate a slack bus", 1}},
       [](TChecksCase& c) { EXPECT_EQ(c.Bus(2)->Generators().front()->GetRegBus(), c.Bus(2)); }},
      {"BusOfTypeZeroWithGenerator",
       [](TChecksCase& c) {
         c.Gen(3, nullptr, 1.0F);
         c.Bus(3)->SetBusType(0);
       },
       0,
       0,
       {},
       [](TChecksCase& c) { EXPECT_EQ(c.Bus(3)->GetBusType(), 2); }},
      // A bus lists each identifier once however its units spell it: a second unit whose
      // identifier differs from the first's only by case stays where the list holds it, and a
      // unit the list lacks joins it in identifier order.
      {"UnitsOfOneIdentifierAndAnUnlistedUnit",
       [](TChecksCase& c) {
         c.Gen(3, nullptr, 1.0F, "a");
         auto* second = new TGen("A", c.Bus(3), nullptr, 1, 0.0F, 2.0F, -1.0F, 1.0F, 1.0F, 0.0F, 0.5F);
         c.Bus(3)->GeneratorChain().push_back(c.ps.GetGen(c.ps.InsertGen(second)));
         c.ps.InsertGen(new TGen("2", c.Bus(3), nullptr, 1, 0.0F, 2.0F, -1.0F, 1.0F, 1.0F, 0.0F, 0.5F));
       },
       0,
       0,
       {},
       [](TChecksCase& c) {
         std::vector<std::string> ids;
         for (const TGen* gen : c.Bus(3)->Generators()) ids.push_back(gen->GetID());
         EXPECT_EQ(ids, (std::vector<std::string>{"2", "a", "A"}));
       }},
      {"TwoDiscreteShuntsAtOneBus",
       [](TChecksCase& c) {
         c.Shunt(3, KySSModeDiscrete, 1.05F, 0.95F);
         c.Shunt(3, KySSModeDiscrete, 1.05F, 0.95F);
       },
       0,
       1,
       {{"bus {3} has multiple controllable switched shunts", 1}},
       [](TChecksCase& c) {
         EXPECT_EQ(c.Bus(3)->SwitchedShunts()[0]->GetControlMode(), KySSModeDiscrete);
         EXPECT_EQ(c.Bus(3)->SwitchedShunts()[1]->GetControlMode(), KySSModeFixed);
       }},
      {"TwoGeneratorsWithinTheTolerance",
       [](TChecksCase& c) {
         c.Gen(1, c.Bus(3), 1.02F, "2");
         c.Gen(2, c.Bus(3), 1.0201F, "2");
       },
       0,
       0,
       {},
       {}},
      {"TwoGeneratorsApart",
       [](TChecksCase& c) {
         c.Gen(1, c.Bus(3), 1.02F, "2");
         c.Gen(2, c.Bus(3), 1.03F, "2");
       },
       0,
       1,
       {{"generator at bus {1} regulating bus {3}", 1}},
       {}},
      {"PhaseShifterWithEmptyRanges",
       [](TChecksCase& c) { c.Transformer(4, 10, 10, 50, 50); },
       0,
       0,
       {{"regulated MW flow", 1}, {"phase angle", 1}},
       [](TChecksCase& c) { EXPECT_EQ(StateOf(c.ps).XFAuto, std::vector<int>{0}); }},
      {"FixedTransformerWithEmptyLimits",
       [](TChecksCase& c) { c.Transformer(0, 1, 1, 1, 1)->SetXFAuto(1); },
       0,
       0,
       {{"Set off of control", 0}},
       [](TChecksCase& c) { EXPECT_EQ(StateOf(c.ps).XFAuto, std::vector<int>{0}); }},
      {"LTCRegulatingABusHeldOutsideItsRange",
       [](TChecksCase& c) {
         c.Gen(2, c.Bus(3), 1.05F, "2");
         c.Transformer(2, 0.9, 1.1, 0.97, 1.03);
       },
       0,
       1,
       {{"is already being regulated to a voltage outside its range", 1}},
       [](TChecksCase& c) { EXPECT_EQ(StateOf(c.ps).XFAuto, std::vector<int>{0}); }},
      {"LTCWithinTheRangeStaysOn",
       [](TChecksCase& c) {
         c.Gen(2, c.Bus(3), 1.0F, "2");
         c.Transformer(2, 0.9, 1.1, 0.97, 1.03);
       },
       0,
       0,
       {},
       [](TChecksCase& c) { EXPECT_EQ(StateOf(c.ps).XFAuto, std::vector<int>{1}); }},
      {"DiscreteShuntWithoutABand",
       [](TChecksCase& c) { c.Shunt(3, KySSModeDiscrete, 1.0F, 1.0F); },
       0,
       1,
       {{"must have VHigh > VLow", 1}},
       [](TChecksCase& c) { EXPECT_EQ(c.Bus(3)->SwitchedShunts()[0]->GetControlMode(), KySSModeFixed); }},
      {"DiscreteShuntOutsideTheHeldVoltage",
       [](TChecksCase& c) { c.Shunt(3, KySSModeDiscrete, 1.1F, 1.05F, c.Bus(2)); },
       0,
       1,
       {{"its regulated bus is being regulated to a voltage outside its band", 1}},
       [](TChecksCase& c) { EXPECT_EQ(c.Bus(3)->SwitchedShunts()[0]->GetControlMode(), KySSModeFixed); }},
      {"IsolatedDCTerminalReportedOnce",
       [](TChecksCase& c) {
         c.DCLine(2, 4, '1');
         c.DCLine(3, 4, '2');
       },
       0,
       1,
       {{"DC line bus {4} is in an AC island without generation", 1}},
       {}},
      {"MTDCConvertersTakeTheOrderOfTheirACBuses",
       [](TChecksCase& c) { c.MTDC(3, {3, 1, 2}); },
       0,
       0,
       {{"multi-terminal DC line", 0}},
       [](TChecksCase& c) {
         const TMultiTerminalDC* record = c.ps.MTDCRecords().GetItem(0);
         std::vector<int> order;
         for (const auto& converter : record->Converters()) {
           order.push_back(converter->GetACBus()->GetBusNum());
           EXPECT_EQ(converter->GetRecord(), record);
         }
         EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
         EXPECT_EQ(record->GetCase(), &c.ps);
       }},
      {"MTDCConverterWithoutAnACBus",
       [](TChecksCase& c) { c.MTDC(2, {2, 0, 3}); },
       0,
       1,
       {{"multi-terminal DC line 1 has a converter without an AC bus", 1}},
       {}},
      {"MTDCControlledWhereItHasNoConverter",
       [](TChecksCase& c) { c.MTDC(1, {2, 3}); },
       0,
       1,
       {{"multi-terminal DC line 1 controls the voltage at bus {1}, where it has no converter", 1}},
       {}},
      {"BlockedMTDCNeedsNoConverterAtItsControlBus",
       [](TChecksCase& c) { c.MTDC(1, {2, 3})->SetModeValue(KyMTDCModeBlocked); },
       0,
       0,
       {{"multi-terminal DC line", 0}},
       {}},
  };
  return rows;
}

class CaseChecksTest : public ::testing::TestWithParam<TRow> {
 protected:
  void SetUp() override { previous_ = SetKyLogSink(&log_); }
  void TearDown() override { SetKyLogSink(previous_); }
  test::TProgramCaptions captions_;
  test::TRecordingLog log_;
  IKyLogSink* previous_ = nullptr;
};

// Counters, log lines and repairs of each case; a second validation changes nothing more.
TEST_P(CaseChecksTest, CountsLogsAndRepairs) {
  const TRow& row = GetParam();
  TChecksCase c;
  row.Arrange(c);
  int errors = -1;
  int warnings = -1;
  EXPECT_TRUE(ValidateCase(c.ps, errors, warnings, true));
  EXPECT_EQ(errors, row.Errors);
  EXPECT_EQ(warnings, row.Warnings);
  for (const auto& [text, count] : row.Lines) EXPECT_EQ(log_.Count(Named(text, c.ps)), count) << text;
  if (row.Check) row.Check(c);

  const TState after = StateOf(c.ps);
  const std::size_t slacks = c.ps.SlackBuses().size();
  int errors2 = -1;
  int warnings2 = -1;
  ValidateCase(c.ps, errors2, warnings2, true);
  EXPECT_EQ(StateOf(c.ps), after);
  EXPECT_EQ(c.ps.SlackBuses().size(), slacks);
  EXPECT_EQ(errors2, row.Errors);
}

INSTANTIATE_TEST_SUITE_P(Rows, CaseChecksTest, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<TRow>& row) { return std::string(row.param.Name); });

// Each finding of the check, with its message, whether the check finds the area and zone
// links standing (made before it, as a reader makes them) or stale (a number written since).
TEST_P(CaseChecksTest, FindsTheSameWithTheGroupLinksStandingOrStale) {
  const TRow& row = GetParam();
  for (const bool stale : {false, true}) {
    SCOPED_TRACE(stale ? "links stale" : "links standing");
    log_.Clear();
    TChecksCase c;
    row.Arrange(c);
    c.ps.RelinkAreasAndZones(true, true, true);
    if (stale) {
      TBus* bus = c.Bus(4);
      const std::int32_t area = bus->GetAreaNum();
      bus->SetAreaNum(area + 100);
      bus->SetAreaNum(area);
    }
    ASSERT_EQ(c.ps.GroupTieListsValid(), !stale);
    int errors = -1;
    int warnings = -1;
    EXPECT_TRUE(ValidateCase(c.ps, errors, warnings, true));
    EXPECT_EQ(errors, row.Errors);
    EXPECT_EQ(warnings, row.Warnings);
    for (const auto& [text, count] : row.Lines) EXPECT_EQ(log_.Count(Named(text, c.ps)), count) << text;
    if (row.Check) row.Check(c);
  }
}

// What linking the areas and zones leaves: each bus's groups, each device's own groups, and
// every group's ties in their order.
std::vector<std::string> GroupLinksOf(const TPowerSystem& ps) {
  std::vector<std::string> links;
  const auto number = [](const TBusGroup* group) { return group ? std::to_string(group->GetNumber()) : "-"; };
  for (const TBus* bus : ps.Buses()) {
    const std::string at = std::to_string(bus->GetBusNum());
    links.push_back("bus " + at + " " + number(bus->GetArea()) + "/" + number(bus->GetZone()));
    const auto device = [&](const char* kind, const TPSShuntObject* d) {
      links.push_back(std::string(kind) + " " + at + " " + d->GetID() + " " + number(d->GetOwnArea()) + "/" +
                      number(d->GetOwnZone()));
    };
    for (const TGen* gen : bus->Generators()) device("gen", gen);
    for (const TBusLoad* load : bus->Loads()) device("load", load);
    for (const TSwitchedSHunt* shunt : bus->SwitchedShunts()) device("shunt", shunt);
  }
  const auto ties = [&links](const char* kind, const TBusGroup* group) {
    for (const auto& tie : group->TieLines())
      links.push_back(std::string(kind) + " " + std::to_string(group->GetNumber()) + " tie " +
                      tie->GetObject()->whoAmI(0, 0) + " kind " + std::to_string(tie->GetKind()) + " sign " +
                      std::to_string(tie->GetStoredSign()));
  };
  for (const TArea* area : ps.Areas()) ties("area", area);
  for (const TZone* zone : ps.Zones()) ties("zone", zone);
  return links;
}

// What linking the owners leaves: each owner's buses, loads, units and branches in their
// order, and the owner each bus and load answers.
std::vector<std::string> OwnerLinksOf(const TPowerSystem& ps) {
  std::vector<std::string> links;
  for (int i = 0; i < ps.Owners().Count(); ++i) {
    const TOwnerObject* owner = ps.Owners().GetOwner(i);
    std::string line = "owner " + std::to_string(owner->GetNumber()) + ":";
    for (int k = 1; k <= owner->BusCount(); ++k) line += " bus " + std::to_string(owner->GetBus(k)->GetBusNum());
    for (int k = 1; k <= owner->LoadCount(); ++k) line += " load " + owner->GetLoad(k)->whoAmI(0, 0);
    for (int k = 1; k <= owner->GenCount(); ++k) line += " gen " + owner->GetGen(k)->whoAmI(0, 0);
    for (int k = 1; k <= owner->BranchCount(); ++k) line += " branch " + owner->GetBranch(k)->whoAmI(0, 0);
    links.push_back(line);
  }
  const auto number = [](const TOwnerObject* owner) { return owner ? std::to_string(owner->GetNumber()) : "-"; };
  for (const TBus* bus : ps.Buses()) {
    links.push_back("bus " + std::to_string(bus->GetBusNum()) + " " + number(bus->GetOwner()));
    for (const TBusLoad* load : bus->Loads()) links.push_back("load " + load->whoAmI(0, 0) + " " + number(load->GetOwner()));
  }
  return links;
}

// Every bus's connection list in its order.
std::vector<std::string> ConnectionsOf(const TPowerSystem& ps) {
  std::vector<std::string> lists;
  for (const TBus* bus : ps.Buses()) {
    std::string line = std::to_string(bus->GetBusNum()) + ":";
    for (const TConnection& c : bus->Connections())
      line += " " + std::to_string(c.Kind) + "/" + (c.FarBus ? std::to_string(c.FarBus->GetBusNum()) : "-") + "/" +
              (c.Element ? c.Element->whoAmI(0, 0) : "-") +
              (c.GetBranch() ? "#" + std::to_string(c.GetBranch()->GetSectionNumber()) : "");
    lists.push_back(line);
  }
  return lists;
}

// The check links the areas and zones, the owners and the connection lists again when
// anything a link or a list reads changed since it was last made, and only then: after each
// change below it leaves the links and lists a fresh making of the whole case gives,
// whatever wrote the change.
TEST(CaseCheckGroupLinksTest, TheCheckLinksAgainAfterEveryChangeALinkReads) {
  struct Row {
    const char* What;
    std::function<void(TChecksCase&)> Change;
    bool Stale;
  };
  const auto gen = [](TChecksCase& c, int at) { return c.Bus(at)->Generators().front(); };
  // The two parallel branches from bus 2 to bus 4 (circuit "P", sections 1 and 2).
  const auto parallel = [](TChecksCase& c, int k) {
    std::vector<TTRLine*> found;
    for (TTRLine* b = c.ps.FirstBranch(); b; b = b->NextBranch())
      if (b->GetCircuit() == "P") found.push_back(b);
    return found.at(static_cast<std::size_t>(k));
  };
  const Row rows[] = {
      {"nothing", [](TChecksCase&) {}, false},
      // Ownership.
      {"a bus's owner number", [](TChecksCase& c) { c.Bus(3)->SetOwnerNumber(1); }, false},
      {"a load's owner number", [](TChecksCase& c) { c.Bus(3)->Loads().front()->SetOwnerNum(4); }, false},
      {"a load back to its bus's owner",
       [](TChecksCase& c) { c.Bus(3)->Loads().front()->SetDefaultOwner(true); }, false},
      {"a unit's owner share added", [&](TChecksCase& c) { gen(c, 1)->AddOwner(3, 40); }, false},
      {"a unit's shares cleared", [&](TChecksCase& c) { gen(c, 2)->ClearOwners(); }, false},
      {"a unit's share written in its list",
       [&](TChecksCase& c) { gen(c, 2)->EnsureOwnerList().GetItem(1)->Percent = 0; }, false},
      {"a branch's owner share added", [](TChecksCase& c) { AddBranchOwner(*c.ps.FirstBranch(), 4, 25); }, false},
      {"a branch's share list freed", [&](TChecksCase& c) { parallel(c, 0)->FreeOwnerList(); }, false},
      {"a branch's share written in its list",
       [&](TChecksCase& c) { parallel(c, 0)->OwnerList()->GetItem(0)->Number = 4; }, false},
      {"a share added to the default list the link emptied",
       [](TChecksCase& c) { AddBranchOwner(*c.ps.FirstBranch()->NextBranch(), 3, 40); }, false},
      {"an owner's number", [](TChecksCase& c) { c.ps.Owners().FindOwner(3)->SetNumber(6); }, false},
      {"a unit added to the table alone",
       [](TChecksCase& c) {
         c.ps.InsertGen(new TGen("7", c.Bus(3), nullptr, 1, 0.0F, 2.0F, -1.0F, 1.0F, 1.0F, 0.0F, 0.5F));
       },
       true},
      // The connection lists.
      {"a bus's number, the table sorted again",
       [](TChecksCase& c) {
         c.Bus(1)->SetBusNum(10);
         c.ps.SortBusesByNumber();
       },
       false},
      {"a branch's section", [&](TChecksCase& c) { parallel(c, 0)->SetSectionNumber(3); }, false},
      {"a connection taken out of a list",
       [&](TChecksCase& c) { c.Bus(2)->RemoveConnection(parallel(c, 1)); }, false},
      {"a branch appended", [](TChecksCase& c) { test::AddTestLine(c.ps, c.Bus(4), c.Bus(3), 0.2); }, true},
      {"a branch appended beside a DC line",
       [](TChecksCase& c) {
         c.DCLine(2, 4, '1');
         test::AddTestLine(c.ps, c.Bus(2), c.Bus(4), 0.2);
       },
       true},
      {"a bus's area number", [](TChecksCase& c) { c.Bus(3)->SetAreaNum(7); }, true},
      {"a bus's zone number", [](TChecksCase& c) { c.Bus(2)->SetZoneNum(8); }, true},
      {"a unit's own area number", [&](TChecksCase& c) { gen(c, 2)->SetAreaNum(2); }, true},
      {"a load's own zone number",
       [](TChecksCase& c) {
         TBusLoad* load = c.Bus(3)->Loads().front();
         load->SetZoneNum(9);
       },
       true},
      {"a unit of an area of its own added to a bus",
       [](TChecksCase& c) {
         auto* unit = new TGen("9", c.Bus(3), nullptr, 1, 0.0F, 2.0F, -1.0F, 1.0F, 1.0F, 0.0F, 0.5F);
         unit->SetAreaNum(5);
         BusAddGen(*c.Bus(3), c.ps.GetGen(c.ps.InsertGen(unit)));
       },
       true},
      {"a switched shunt of a zone of its own added through the bus's list",
       [](TChecksCase& c) { c.Shunt(2, KySSModeFixed, 1.05F, 0.95F)->SetZoneNum(6); }, true},
      {"a load taken off its bus", [](TChecksCase& c) { c.Bus(3)->DeleteLoad(c.Bus(3)->Loads().front()); }, true},
      {"a unit's identifier", [&](TChecksCase& c) { gen(c, 2)->SetIDText("8"); }, true},
      {"a branch's circuit", [](TChecksCase& c) { c.ps.FirstBranch()->NextBranch()->SetCircuit("7"); }, true},
      {"a branch's terminal", [](TChecksCase& c) { c.ps.FirstBranch()->NextBranch()->SetToBus(c.Bus(4)); }, true},
      {"a bus of a new area", [](TChecksCase& c) { test::AddTestBus(c.ps, 5, test::TTestBus().InArea(4)); }, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.What);
    test::TProgramCaptions captions;
    TChecksCase c;
    // Buses 1 and 2 in area 1 and zone 1, buses 3 and 4 in area 2 and zone 3: branch 2-3 is a
    // tie of both; a load at bus 3 and a unit at bus 2 of an area of its own.
    for (const int n : {3, 4}) {
      c.Bus(n)->SetAreaNum(2);
      c.Bus(n)->SetZoneNum(3);
    }
    c.Bus(3)->AddLoad(new TBusLoad("1", 1, c.Bus(3), 2, 3, 0.3F, 0.1F, 0, 0, 0, 0, 1, 1), false);
    c.Bus(3)->Loads().front()->SetAreaNum(1);
    // Owners: 1 of buses 1 and 2, 2 of buses 3 and 4; the load of owner 5, the unit at bus 2
    // shared by owners 1 and 3, the parallel branches 2-4 by owners 2 and 5.
    for (const int n : {3, 4}) c.Bus(n)->SetOwnerNumber(2);
    for (const int n : {1, 2, 3, 4, 5}) c.ps.FindOrAddOwner(n);
    c.Bus(3)->Loads().front()->SetOwnerNum(5);
    gen(c, 2)->AddOwner(1, 60);
    gen(c, 2)->AddOwner(3, 40);
    for (const std::int16_t section : {1, 2}) {
      TTRLine* branch = test::AddTestLine(c.ps, c.Bus(2), c.Bus(4), 0.1 * section);
      branch->SetCircuit("P");
      branch->SetSectionNumber(section);
      AddBranchOwner(*branch, 2, 70);
      AddBranchOwner(*branch, 5, 30);
    }
    // Branch 2-3 holds the one share of its from bus's owner a reader makes for every branch.
    TTRLine* defaultListed = c.ps.FirstBranch()->NextBranch();
    AddBranchOwner(*defaultListed, 1, 100);
    int errors = 0;
    int warnings = 0;
    ValidateCase(c.ps, errors, warnings, true);
    // However the link leaves that list, the branch answers as one of its from bus's owner.
    EXPECT_TRUE(HasDefaultOwner(*defaultListed));
    EXPECT_EQ(GetOwnerCount(*defaultListed), 1);
    EXPECT_EQ(GetBranchOwner(*defaultListed, 1), c.ps.Owners().FindOwner(1));
    EXPECT_TRUE(defaultListed->OwnerFilterAllows());
    ASSERT_TRUE(c.ps.GroupTieListsValid());
    ASSERT_TRUE(c.ps.OwnerLinksCurrent());
    ASSERT_TRUE(c.ps.BusConnectionsCurrent());
    ASSERT_FALSE(c.ps.Areas().empty());
    row.Change(c);
    EXPECT_EQ(c.ps.GroupTieListsValid(), !row.Stale);
    // A change that leaves both lists as they were made needs no new making.
    if (std::string_view(row.What) == "nothing") {
      EXPECT_TRUE(c.ps.OwnerLinksCurrent());
      EXPECT_TRUE(c.ps.BusConnectionsCurrent());
    }
    ValidateCase(c.ps, errors, warnings, true);
    EXPECT_TRUE(c.ps.GroupTieListsValid());
    EXPECT_TRUE(c.ps.OwnerLinksCurrent());
    EXPECT_TRUE(c.ps.BusConnectionsCurrent());
    const std::vector<std::string> checked = GroupLinksOf(c.ps);
    const std::vector<std::string> owners = OwnerLinksOf(c.ps);
    const std::vector<std::string> connections = ConnectionsOf(c.ps);
    c.ps.RelinkAreasAndZones(true, true, true);
    EXPECT_EQ(checked, GroupLinksOf(c.ps));
    c.ps.Owners().LinkOwnedElements(false);
    EXPECT_EQ(owners, OwnerLinksOf(c.ps));
    c.ps.CreateBusConnections();
    EXPECT_EQ(connections, ConnectionsOf(c.ps));
  }
}

// A case is opened before the one it replaces goes: taking the old one apart leaves the
// connection lists of the new one current (a bus's connections lie in its own case), while a
// change in a case still open counts for every case, as it always has.
TEST(CaseCheckGroupLinksTest, ACaseTakenApartLeavesTheConnectionsOfAnotherCurrent) {
  test::TProgramCaptions captions;
  auto replaced = std::make_unique<TChecksCase>();
  TChecksCase c;
  int errors = 0;
  int warnings = 0;
  ValidateCase(c.ps, errors, warnings, true);
  ASSERT_TRUE(c.ps.BusConnectionsCurrent());
  const std::vector<std::string> connections = ConnectionsOf(c.ps);
  replaced.reset();
  EXPECT_TRUE(c.ps.BusConnectionsCurrent());
  EXPECT_EQ(ConnectionsOf(c.ps), connections);
  TChecksCase open;
  ValidateCase(c.ps, errors, warnings, true);
  ASSERT_TRUE(c.ps.BusConnectionsCurrent());
  open.ps.FirstBranch()->NextBranch()->SetToBus(open.Bus(4));
  EXPECT_FALSE(c.ps.BusConnectionsCurrent());
}

// The same for the owners' element lists: a case taken apart changes nobody's ownership in
// another case, so the case opened before the old one goes keeps the links its open made;
// a share written in a case still open counts for every case.
TEST(CaseCheckGroupLinksTest, ACaseTakenApartLeavesTheOwnerLinksOfAnotherCurrent) {
  test::TProgramCaptions captions;
  const auto withShares = [](TChecksCase& k, int owner) {
    for (const int n : {1, owner}) k.ps.FindOrAddOwner(n);
    k.Bus(3)->SetOwnerNumber(owner);
    AddBranchOwner(*k.ps.FirstBranch(), owner, 40);
  };
  auto replaced = std::make_unique<TChecksCase>();
  withShares(*replaced, 2);
  TChecksCase c;
  withShares(c, 3);
  int errors = 0;
  int warnings = 0;
  ValidateCase(c.ps, errors, warnings, true);
  ASSERT_TRUE(c.ps.OwnerLinksCurrent());
  const std::vector<std::string> owners = OwnerLinksOf(c.ps);
  replaced.reset();
  EXPECT_TRUE(c.ps.OwnerLinksCurrent());
  EXPECT_EQ(OwnerLinksOf(c.ps), owners);
  TChecksCase open;
  withShares(open, 4);
  ValidateCase(c.ps, errors, warnings, true);
  ASSERT_TRUE(c.ps.OwnerLinksCurrent());
  AddBranchOwner(*open.ps.FirstBranch()->NextBranch(), 4, 30);
  EXPECT_FALSE(c.ps.OwnerLinksCurrent());
}

// The solve driver repairs the controls before a solution of every method but the DC one.
TEST(CaseChecksSolveTest, EverySolutionButTheDCOneChecksTheControls) {
  for (int method : {KyMethodRectangularNR, KyMethodPolarNR, KyMethodGaussSeidel, KyMethodFastDecoupled, KyMethodDC}) {
    TChecksCase c;
    TSwitchedSHunt* shunt = c.Shunt(3, KySSModeDiscrete, 1.0F, 1.0F);
    bool changed = false;
    SolvePowerFlow(method, c.ps, changed, false, 1, false, false, -1);
    EXPECT_EQ(shunt->GetControlMode(), method == KyMethodDC ? KySSModeDiscrete : KySSModeFixed) << method;
  }
}

// Within a solve the conflicts of one kind make one counted line; a validation the user
// asked for lists each.
TEST(CaseChecksSolveTest, ASolveCountsItsRegulationConflictsInOneLine) {
  test::TProgramCaptions captions;
  test::TRecordingLog log;
  IKyLogSink* previous = SetKyLogSink(&log);
  TChecksCase c;
  c.Gen(1, c.Bus(3), 1.02F, "2");
  c.Gen(2, c.Bus(3), 1.03F, "2");
  c.Gen(2, c.Bus(3), 1.04F, "3");
  bool changed = false;
  SolvePowerFlow(KyMethodRectangularNR, c.ps, changed, false, 1, false, false, -1);
  EXPECT_EQ(log.Count("regulating bus"), 0);
  EXPECT_EQ(log.Count("2 generators regulating a bus toward a voltage another generator holds: "), 1);
  log.Clear();
  int errors = 0;
  int warnings = 0;
  CheckRegulationConflicts(c.ps, errors, warnings);
  EXPECT_EQ(warnings, 2);
  EXPECT_EQ(log.Count("regulating bus"), 2);
  SetKyLogSink(previous);
}

}  // namespace case_checks_test
}  // namespace ky
