// The run-mode bus dialog's editor on the shared 240-bus case: what it shows for buses with and
// without loads, finding and stepping, and the write-back that happens only in Edit mode
// (a slack bus's angle change moving its island, unchanged texts writing nothing, Disconnected
// opening the bus's branches).
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "analysis/fault/FaultSolver.h"
#include "dialogs/DialogTestSupport.h"
#include "dialogs/Wecc240Case.h"
#include "dialogs/buses/BusRunEditor.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "objects/ModeFlags.h"
#include "support/TestCaptions.h"

namespace ky {
namespace bus_run_editor_test {

// Radians in one degree. The case gives angles in radians and the edit texts hold degrees, so the
// slack test divides by this to build its target and multiplies by it to measure how far other
// buses turned.
constexpr double kDegree = std::numbers::pi / 180;

// gtest builds a new fixture for each test, so a test may disconnect buses or add fault records
// without undoing it. The usual sequence is to set the mode, load the entries of a bus, then save
// edits against the same loaded_.
class BusRunEditorTest : public ::testing::Test {
 protected:
  // A failed read is a fatal failure here, which makes gtest skip the test body, so no test runs
  // on an empty case.
  void SetUp() override {
    ASSERT_TRUE(test::ReadWecc240(ps_));
    wasRun_ = IsRunMode();
  }
  // SetRunMode takes no case: the mode belongs to the whole program, so a test that left it
  // changed would decide what the next test may write.
  void TearDown() override { SetRunMode(wasRun_); }
  // Writes the bus records at full precision. Comparing two such texts reveals even a change
  // smaller than the rounding of the dialog's fields, which a comparison of shown texts would
  // miss.
  std::string Aux() { return test::WriteFullPrecisionSections(ps_, 0, TKyClassList{&TBus::StaticClass()}); }
  // Returns the first bus whose having loads equals withLoad, or null if there is none. With
  // withLoad true, a bus with a load gives empty() == false, false != true holds, and that bus is
  // returned.
  const TBus* FirstBus(bool withLoad) const {
    for (const TBus* bus : ps_.Buses())
      if (bus->Loads().empty() != withLoad) return bus;
    return nullptr;
  }
  // Type code 3 marks the slack bus in these tests. The result is null when no bus has it, so a
  // caller that depends on the slack checks the pointer first.
  const TBus* Slack() const {
    for (const TBus* bus : ps_.Buses())
      if (bus->GetBusTypeCode() == 3) return bus;
    return nullptr;
  }

  test::TProgramCaptions captions_;
  TOPFSystem ps_{"wecc240"};
  test::TScriptedPort port_;
  // Handed to each load and then to the save that follows, which tells an untouched text from an
  // edited one. A test that changes the bus itself therefore loads again before it saves.
  TLoadedTexts loaded_;
  bool wasRun_ = false;
};

TEST_F(BusRunEditorTest, ABusWithoutLoadsHidesTheFaultPageAndItsLoadTexts) {
  SetRunMode(true);
  for (const bool withLoad : {false, true}) {
    const TBus* bus = FirstBus(withLoad);
    ASSERT_NE(bus, nullptr);
    const TBusRunEntries e = LoadBusRunEntries(ps_, bus->GetBusNum(), loaded_);
    ASSERT_TRUE(e.Shown);
    EXPECT_EQ(e.FaultPageShown, withLoad);
    // Both sides are flags: for the bus without loads the text has to be empty, for the other one
    // it has to be filled.
    EXPECT_EQ(e.Text("ActMW").empty(), !withLoad);
    EXPECT_FALSE(e.Editable);
    EXPECT_EQ(e.Text("BusNumber"), std::to_string(bus->GetBusNum()));
    // The texts are rounded, so they are compared within a tolerance. The kilovolt field is the
    // per-unit voltage times the nominal one: 1.02 at 230 kV reads 234.6.
    EXPECT_NEAR(std::stod(e.Text("voltpu")), bus->GetVoltPU(), 1e-4);
    EXPECT_NEAR(std::stod(e.Text("voltkv")), bus->GetVoltPU() * bus->GetNomVolt(), 0.01);
  }
  EXPECT_TRUE(LoadBusRunEntries(ps_, Slack()->GetBusNum(), loaded_).Slack);
  // A number that no bus has gives entries with Shown false instead of a failure.
  EXPECT_FALSE(LoadBusRunEntries(ps_, 999999, loaded_).Shown);
}

TEST_F(BusRunEditorTest, RegulationAndNominalShuntsShowOnlyWhereTheBusHasThem) {
  SetRunMode(true);
  // The case's switched shunts hold no voltage: the first one is made to regulate its own bus
  // in discrete steps, and a bus without a fixed shunt gets one.
  TSwitchedSHunt* shunt = nullptr;
  for (TBus* bus : ps_.Buses())
    if (!shunt && bus->HasSwitchedShunts()) shunt = bus->SwitchedShunts().front();
  ASSERT_NE(shunt, nullptr);
  shunt->SetControlMode(KySSModeDiscrete, false);
  // The order of the setup matters: the shunt must regulate its own bus before the loop below asks
  // buses for active regulators, or its bus could be picked as the unregulated one.
  shunt->SetRegBus(shunt->GetBus());
  const TBus* byShunt = shunt->GetBus();
  const TBus *own = nullptr, *unregulated = nullptr, *noFixed = nullptr;
  TBus* fixedShunt = nullptr;
  for (TBus* bus : ps_.Buses()) {
    // The slack bus is left out because it has a row of its own. The regulated bus must be the bus
    // itself, since a generator may hold the voltage of another bus.
    if (!own && bus->GetBusTypeCode() != 3 && bus->HasGens() && bus->GetRegulatedBus(true) == bus) own = bus;
    if (!unregulated && !bus->HasGens() && !bus->HasActiveRegulator() && bus->GetBusTypeCode() != 3) unregulated = bus;
    // Both shunt components must be zero for a bus to count as having no fixed shunt, and the bus
    // of the switched shunt is kept out of both roles.
    if (bus->GetShuntPower(1, true) == 0 && bus->GetShuntPower(2, true) == 0 && bus != byShunt) {
      // Tested before noFixed is set, so that one bus cannot fill both roles: the first match
      // stays without a shunt, the second is the one that gets it. In the opposite order the first
      // match would be both.
      if (noFixed && !fixedShunt) fixedShunt = bus;
      if (!noFixed) noFixed = bus;
    }
  }
  ASSERT_TRUE(own && unregulated && noFixed && fixedShunt);
  // 0.25 per unit on the 100 MVA base is the 25.0 expected in shuntbnominal further down.
  fixedShunt->SetShuntBValue(0.25F);
  const struct {
    const char* what;
    const TBus* bus;
    const char* heading;  // the first line of "Regulated by"; null: none
  } cases[] = {{"generators regulating their bus", own, "Generator"},
               {"the slack bus", Slack(), "Generator"},
               {"a regulating switched shunt", byShunt, "Switched Shunt"},
               {"nothing regulates the bus", unregulated, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const TBusRunEntries e = LoadBusRunEntries(ps_, c.bus->GetBusNum(), loaded_);
    // With no regulator the voltage text is blank, and the row must end here because std::stod
    // throws on an empty string.
    if (!c.heading) {
      EXPECT_EQ(e.Text("fRegVolt"), "");
      EXPECT_TRUE(e.Regulators.empty());
      continue;
    }
    bool listed = false;
    // rfind with position 0 can match at the start of the line alone, so this tests for a prefix:
    // a heading further inside a line does not count.
    for (const std::string& line : e.Regulators) listed = listed || line.rfind(c.heading, 0) == 0;
    EXPECT_TRUE(listed);
    const double shown = std::stod(e.Text("fRegVolt"));
    // A regulating shunt holds a band, so the shown voltage may lie anywhere between its two
    // limits. min and max spare the test from assuming which limit is larger, and 5e-5 is half a
    // unit of the fourth decimal, as room for rounding.
    if (const auto shunts = c.bus->GetRegulatingShunts(); !shunts.empty()) {
      EXPECT_GE(shown, std::min(shunts[0]->GetVLow(), shunts[0]->GetVHigh()) - 5e-5);
      EXPECT_LE(shown, std::max(shunts[0]->GetVLow(), shunts[0]->GetVHigh()) + 5e-5);
    } else {
      EXPECT_NEAR(shown, c.bus->Generators().front()->GetVoltSetpoint(), 5e-5);
    }
  }
  const TBusRunEntries fixed = LoadBusRunEntries(ps_, fixedShunt->GetBusNum(), loaded_);
  EXPECT_NEAR(std::stod(fixed.Text("shuntbnominal")), 25.0, 5e-4);
  EXPECT_FALSE(fixed.Text("shuntb").empty());
  const TBusRunEntries none = LoadBusRunEntries(ps_, noFixed->GetBusNum(), loaded_);
  for (const char* control : {"shuntgnominal", "shuntbnominal", "shuntg", "shuntb"}) EXPECT_EQ(none.Text(control), "");
  double nominal = 0;
  ASSERT_TRUE(byShunt->GetSwitchedShuntNominalMvar(nominal));
  const TBusRunEntries shunts = LoadBusRunEntries(ps_, byShunt->GetBusNum(), loaded_);
  // The bus gives the nominal value in per unit and the field shows it times 100, the same scaling
  // as for the fixed shunt.
  EXPECT_NEAR(std::stod(shunts.Text("SwitchedShuntBNominal")), 100 * nominal, 5e-4);
}

TEST_F(BusRunEditorTest, ThePositionIsWrittenInEditModeOnlyWhenItReadsAsACoordinate) {
  TBus* bus = ps_.Buses()[4];
  bus->SetLatitude(95);  // stored, but no latitude: shown blank
  bus->SetLongitude(-100);
  SetRunMode(true);
  LoadBusRunEntries(ps_, bus->GetBusNum(), loaded_);
  TBusRunEdits edits;
  // The page flag is set so that the refusal below comes from Run mode and not from a hidden page.
  edits.GeographyShown = true;
  edits.Geography = {"40", "-101", "D"};
  EXPECT_FALSE(SaveBusRunEntries(ps_, bus->GetBusNum(), edits, loaded_));  // Run mode writes nothing
  EXPECT_EQ(bus->GetLatitude(), 95);
  SetRunMode(false);
  const struct {
    TGeographyTexts typed;
    bool shown;
    double latitude, longitude;
    const char* datum;
  } cases[] = {
      {{"", "-100.000000000000", ""}, true, 95, -100, ""},                  // nothing edited
      {{"45:30:00 N", "-120.25", "WGS84"}, true, 45.5, -120.25, "WGS84"},  // degrees, minutes, seconds
      {{"45:30:00 S", "x", ""}, true, -45.5, -100, ""},                    // no coordinate: kept
      {{"10", "10", "D"}, false, 95, -100, ""},                            // the page hidden
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed.Latitude);
    // A row may have written the bus, so the stored position is put back first. The load has to
    // come after that, because the save compares the typed texts with what was loaded.
    bus->SetLatitude(95);
    bus->SetLongitude(-100);
    bus->SetDatum("");
    const TBusRunEntries e = LoadBusRunEntries(ps_, bus->GetBusNum(), loaded_);
    EXPECT_EQ(e.Text("txtLatitude"), "");
    EXPECT_EQ(e.Text("txtLongitude"), "-100.000000000000");
    // The members are, in order, the voltage, the angle, the connected flag, the fault texts,
    // whether the geography page is shown and its texts. Voltage and angle go back as shown, so
    // the position is the one thing a row can change.
    edits = {e.Text("voltpu"), e.Text("voltangle"), true, {}, c.shown, c.typed};
    SaveBusRunEntries(ps_, bus->GetBusNum(), edits, loaded_);
    // 45:30:00 N is 45 + 30/60 = 45.5, and S turns it into -45.5. In the first row the blank
    // latitude equals the blank that was shown for 95, so 95 stays stored.
    EXPECT_DOUBLE_EQ(bus->GetLatitude(), c.latitude);
    EXPECT_DOUBLE_EQ(bus->GetLongitude(), c.longitude);
    EXPECT_EQ(bus->GetDatum(), c.datum);
  }
}

TEST_F(BusRunEditorTest, FaultResultsShowOnlyWhileTheCaseHoldsThemAndCurrentsFollowTheAmpereOption) {
  SetRunMode(true);
  // The lookup returns a pointer to const, while the fault solver takes a bus it may change. The
  // case itself is not const, so the cast is allowed.
  TBus* bus = const_cast<TBus*>(FirstBus(true));
  ASSERT_NE(bus, nullptr);
  const auto text = [&](const TBusRunEntries& e, const char* control) { return std::stod(e.Text(control)); };
  TBusRunEntries e = LoadBusRunEntries(ps_, bus->GetBusNum(), loaded_);
  EXPECT_FALSE(e.FaultVoltagesShown || e.FaultCurrentsShown());
  EXPECT_EQ(e.Text("BMagVolt"), "");

  TPowerSystemSC& solver = GetOrCreateFaultSolver(ps_);
  // The load needs its own fault values here, 0.1 for G2 and B2 and 0.2 for G0 and B0, before the
  // fault is calculated.
  solver.AddLoadSC(bus, false, 0.1F, 0.1F, 0.2F, 0.2F, true);
  ASSERT_TRUE(solver.CalculateFault(bus, 0, KyFaultSLG, 0, 0));
  e = LoadBusRunEntries(ps_, bus->GetBusNum(), loaded_);
  ASSERT_TRUE(e.FaultVoltagesShown);
  EXPECT_NEAR(text(e, "AMagVolt"), 0, 1e-4);  // a bolted fault of phase A at the bus
  EXPECT_EQ(e.Text("AAngVolt"), "0.00");        // no angle of a voltage of no size, as the fields give it
  EXPECT_GT(text(e, "BMagVolt"), 0.1);
  EXPECT_TRUE(e.LoadCurrentShown);
  EXPECT_FALSE(e.ShuntCurrentShown);  // no switched shunt record at the bus
  EXPECT_EQ(e.Text("BMagSS"), "");
  const double perUnit = text(e, "BMagLoad");
  ASSERT_GT(perUnit, 0);
  const bool amps = TPowerSystemSC::ShowCurrentsInAmps();
  TPowerSystemSC::SetShowCurrentsInAmps(true);
  e = LoadBusRunEntries(ps_, bus->GetBusNum(), loaded_);
  // The option is static and shared by the program, so it is put back right after the load. The
  // texts are already in the entries, and no failed check can leave the option switched.
  TPowerSystemSC::SetShowCurrentsInAmps(amps);
  // The base current is 100 MVA / (sqrt(3) * kV): at 230 kV that is about 251 A, so 0.5 per unit
  // reads about 125.5. The one percent allows for the rounding of the per-unit text.
  EXPECT_NEAR(text(e, "BMagLoad"), perUnit * 1000 * 100 / (bus->GetNomVolt() * std::sqrt(3.0)), 0.01 * text(e, "BMagLoad"));
  // The part from the point onwards includes the point, hence three characters for two decimals.
  EXPECT_EQ(e.Text("BMagLoad").substr(e.Text("BMagLoad").find('.')).size(), 3U);  // amperes with two decimals

  solver.ClearFault();
  e = LoadBusRunEntries(ps_, bus->GetBusNum(), loaded_);
  EXPECT_FALSE(e.FaultVoltagesShown || e.FaultCurrentsShown());
}

// (The cost fields answer "shown, with a note" until the OPF has run; the loss sensitivity
// follows the bus's status.)
TEST_F(BusRunEditorTest, AMarginalCostTheBusCannotGiveIsDisabledWithTheReason) {
  SetRunMode(true);
  TBus* bus = ps_.Buses()[6];
  EXPECT_TRUE(LoadBusRunEntries(ps_, bus->GetBusNum(), loaded_).Disabled.empty());
  // Disconnects the bus directly and not through the editor, so Run mode does not stand in the
  // way.
  bus->DisconnectBus(nullptr);
  const TBusRunEntries e = LoadBusRunEntries(ps_, bus->GetBusNum(), loaded_);
  ASSERT_EQ(e.Disabled.size(), 1U);
  EXPECT_EQ(ControlText(e.Disabled, "MCMWLossSens"), "Bus is not inservice");
}

TEST_F(BusRunEditorTest, FindsReportWhatTheyMissAndTheStepStopsAtTheEnds) {
  const TBus* first = ps_.Buses().front();
  const TBus* last = ps_.Buses().back();
  EXPECT_EQ(FindBusByNumberText(ps_, " " + std::to_string(last->GetBusNum()) + " ", port_), last->GetBusNum());
  // The expected number comes from the case's own lookup by name and not from the first bus, so
  // the check also holds when several buses share that name.
  EXPECT_EQ(FindBusByNameText(ps_, "  " + AsciiLowerText(TrimBlank(first->GetName())), port_),
            ps_.GetBusByName(TrimBlank(first->GetName()))->GetBusNum());
  EXPECT_FALSE(FindBusByNumberText(ps_, "123456", port_));
  EXPECT_FALSE(FindBusByNumberText(ps_, "abc", port_));
  EXPECT_FALSE(FindBusByNameText(ps_, "NO SUCH BUS", port_));
  // The two successful finds report nothing and each of the three misses adds one message in call
  // order, so index 0 is the unknown number and index 2 the unknown name.
  ASSERT_EQ(port_.messages.size(), 3U);
  EXPECT_NE(port_.messages[0].find("123456"), std::string::npos);
  EXPECT_NE(port_.messages[2].find("NO SUCH BUS"), std::string::npos);
  // A step past either end returns the number it was given: it neither wraps around nor comes back
  // empty.
  EXPECT_EQ(StepBus(ps_, first->GetBusNum(), -1), first->GetBusNum());
  EXPECT_EQ(StepBus(ps_, last->GetBusNum(), 1), last->GetBusNum());
  EXPECT_EQ(StepBus(ps_, first->GetBusNum(), 1), ps_.Buses()[1]->GetBusNum());
}

TEST_F(BusRunEditorTest, RunModeWritesNothingAndEditModeMovesTheSlacksIsland) {
  const TBus* slack = Slack();
  ASSERT_NE(slack, nullptr);
  const int number = slack->GetBusNum();
  const std::string before = Aux();
  ps_.SetIslandRecheckNeeded(false);  // reading the case leaves it set

  SetRunMode(true);
  TBusRunEntries e = LoadBusRunEntries(ps_, number, loaded_);
  // Voltage, angle and status all differ from the slack's own values, so any one of them being
  // written would show in the bus records.
  EXPECT_FALSE(SaveBusRunEntries(ps_, number, {"1.2", "33", false, {}}, loaded_));
  EXPECT_EQ(Aux(), before);
  EXPECT_FALSE(ps_.GetModified());

  SetRunMode(false);
  e = LoadBusRunEntries(ps_, number, loaded_);
  EXPECT_TRUE(e.Editable);
  // Texts as shown (rounded) keep the stored values.
  EXPECT_FALSE(SaveBusRunEntries(ps_, number, {e.Text("voltpu"), e.Text("voltangle"), e.Connected, {}}, loaded_));
  EXPECT_FALSE(ps_.GetIslandRecheckNeeded());
  EXPECT_EQ(Aux(), before);

  // The angles before the change, without the slack, which is checked by itself. A disconnected
  // bus has no island to move with and is left out.
  std::vector<std::pair<const TBus*, double>> angles;
  for (const TBus* bus : ps_.Buses())
    if (bus != slack && bus->IsConnected()) angles.emplace_back(bus, bus->GetAngleRad());
  // An angle of -0.1 rad is -5.73 degrees and makes a target of -0.73. std::to_string keeps six
  // decimals, far finer than the tolerances below.
  const double target = slack->GetAngleRad() / kDegree + 5.0;
  const double magnitude = slack->GetVoltPU();
  ASSERT_TRUE(SaveBusRunEntries(ps_, number, {"abc", std::to_string(target), true, {}}, loaded_));
  EXPECT_NEAR(slack->GetAngleRad() / kDegree, target, 1e-4);
  EXPECT_DOUBLE_EQ(slack->GetVoltPU(), magnitude);  // no number: the present value
  int moved = 0;
  // Each bus keeps its own angle and is turned by the same 5 degrees, about 0.0873 rad, so the
  // differences between the buses of the island stay as they were.
  for (const auto& [bus, angle] : angles)
    if (std::abs(bus->GetAngleRad() - angle - 5.0 * kDegree) < 1e-5) ++moved;
  // A lower bound and not the full count, because a bus outside the slack's island does not
  // follow.
  EXPECT_GT(moved, 100);
  EXPECT_TRUE(ps_.GetModified());
  EXPECT_FALSE(ps_.GetIslandRecheckNeeded());  // the status was left alone
}

TEST_F(BusRunEditorTest, DisconnectedOpensEveryBranchOfTheBusOnlyInEditMode) {
  TBus* bus = nullptr;
  for (TBus* b : ps_.Buses())
    if (b->Connections().size() >= 3 && b->GetBusTypeCode() != 3) {
      bus = b;
      break;
    }
  ASSERT_NE(bus, nullptr);
  // Holds the pointer and counts anew at each call, so the same lambda serves before and after a
  // save. Connections without a branch are passed over.
  const auto closedBranches = [bus] {
    int n = 0;
    for (const TConnection& c : bus->Connections())
      if (c.GetBranch() && c.IsClosed(true)) ++n;
    return n;
  };
  ASSERT_GE(closedBranches(), 3);
  TBusRunEntries e = LoadBusRunEntries(ps_, bus->GetBusNum(), loaded_);
  // The texts go back as shown, so the status is the one change, and the same edits are tried
  // first in Run mode and then in Edit mode.
  const TBusRunEdits disconnect{e.Text("voltpu"), e.Text("voltangle"), false, {}};
  ps_.SetIslandRecheckNeeded(false);  // reading the case leaves it set
  SetRunMode(true);
  EXPECT_FALSE(SaveBusRunEntries(ps_, bus->GetBusNum(), disconnect, loaded_));
  EXPECT_TRUE(bus->IsConnected());
  EXPECT_FALSE(ps_.GetIslandRecheckNeeded());

  SetRunMode(false);
  ASSERT_TRUE(SaveBusRunEntries(ps_, bus->GetBusNum(), disconnect, loaded_));
  EXPECT_FALSE(bus->IsConnected());
  EXPECT_EQ(closedBranches(), 0);
  EXPECT_TRUE(ps_.GetIslandRecheckNeeded());

  // The flag is cleared again, so that the reconnecting save has to raise it by itself.
  ps_.SetIslandRecheckNeeded(false);
  e = LoadBusRunEntries(ps_, bus->GetBusNum(), loaded_);
  EXPECT_FALSE(e.Connected);
  ASSERT_TRUE(SaveBusRunEntries(ps_, bus->GetBusNum(), {e.Text("voltpu"), e.Text("voltangle"), true, {}}, loaded_));
  EXPECT_TRUE(bus->IsConnected());
  EXPECT_GE(closedBranches(), 3);
  EXPECT_TRUE(ps_.GetIslandRecheckNeeded());
}

TEST_F(BusRunEditorTest, FaultEntriesAreWrittenOnlyInEditModeAndZerosRemoveARecordNoResultsReferTo) {
  TBus* bus = const_cast<TBus*>(FirstBus(true));
  const int number = bus->GetBusNum();
  TBusRunEntries e = LoadBusRunEntries(ps_, number, loaded_);
  ASSERT_TRUE(e.FaultPageShown);
  EXPECT_TRUE(e.FaultDefaults);
  EXPECT_DOUBLE_EQ(std::stod(e.Text("NegBEdit")), 0.0);
  // The four fault texts go to G2, B2, G0 and B0 in this order: -0.2 ends up in B2 and 0.3 in G0.
  TBusRunEdits edits{e.Text("voltpu"), e.Text("voltangle"), true, {"0.1", "-0.2", "0.3", "0.4"}};

  SetRunMode(true);
  EXPECT_FALSE(SaveBusRunEntries(ps_, number, edits, loaded_));
  // FaultSolverOf gives null while the case has no solver, so this also shows that a refused save
  // does not create one on the way.
  EXPECT_EQ(FaultSolverOf(ps_), nullptr);

  SetRunMode(false);
  // The untouched default zeros make no record.
  EXPECT_FALSE(SaveBusRunEntries(ps_, number, {e.Text("voltpu"), e.Text("voltangle"), true,
                                               {e.Text("NegGEdit"), e.Text("NegBEdit"), e.Text("ZerGEdit"),
                                                e.Text("ZerBEdit")}},
                                 loaded_));
  EXPECT_EQ(FaultSolverOf(ps_), nullptr);
  ASSERT_TRUE(SaveBusRunEntries(ps_, number, edits, loaded_));
  ASSERT_NE(FaultSolverOf(ps_), nullptr);
  // Later checks look the record up again instead of keeping this pointer, because a save with
  // zeros can remove the record.
  const TLoadSC* record = FaultSolverOf(ps_)->FindLoadSC(bus);
  ASSERT_NE(record, nullptr);
  EXPECT_FALSE(record->IsDefault);
  EXPECT_FLOAT_EQ(record->B2, -0.2F);
  EXPECT_FLOAT_EQ(record->B0, 0.4F);

  e = LoadBusRunEntries(ps_, number, loaded_);
  EXPECT_FALSE(e.FaultDefaults);
  EXPECT_NEAR(std::stod(e.Text("ZerGEdit")), 0.3, 1e-6);
  edits.Fault = {"0", "0", "0", "0"};
  // Zeros keep the record while fault results refer to it, and remove it after.
  FaultSolverOf(ps_)->SetResultsValid(true);
  EXPECT_FALSE(SaveBusRunEntries(ps_, number, edits, loaded_));
  EXPECT_FLOAT_EQ(FaultSolverOf(ps_)->FindLoadSC(bus)->G0, 0.3F);
  FaultSolverOf(ps_)->SetResultsValid(false);
  EXPECT_TRUE(SaveBusRunEntries(ps_, number, edits, loaded_));
  EXPECT_EQ(FaultSolverOf(ps_)->FindLoadSC(bus), nullptr);
  EXPECT_TRUE(LoadBusRunEntries(ps_, number, loaded_).FaultDefaults);
  edits.Fault = {"0.1", "-0.2", "0.5", "0.4"};
  ASSERT_TRUE(SaveBusRunEntries(ps_, number, edits, loaded_));
  // After the removal the same path makes a new record, which has the new G0 of 0.5 and not the
  // earlier 0.3.
  EXPECT_FLOAT_EQ(FaultSolverOf(ps_)->FindLoadSC(bus)->G0, 0.5F);
}

}  // namespace bus_run_editor_test
}  // namespace ky
