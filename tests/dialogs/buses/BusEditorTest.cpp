// The edit-mode bus dialog's editor on the shared 14-bus case: refused entries leave the
// bus records as they were, number conflicts and renumbering, the new bus's start values
// and load, the slack box and the slack bus's angle, and the bus table's limit.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "analysis/fault/FaultSolver.h"
#include "dialogs/DialogTestSupport.h"
#include "foundation/StringClass.h"
#include "dialogs/buses/BusEditor.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/groups/Area.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/Substation.h"
#include "support/TestCaptions.h"

namespace ky {
namespace bus_editor_test {

// Radians in one degree: multiply to get radians, divide to get the degrees that the dialog shows.
constexpr double kDegree = std::numbers::pi / 180;

// The fixture plays the dialog's part around the editor: Load fills the entries, a test changes
// some as a user would, and Save hands them back. Both share type_ and loaded_, so a Save belongs
// with the load just before it. Questions and messages go to port_, which takes its answers from a
// script.
class BusEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::ReadIeee14(ps_));
    // Clearing the flag after reading lets a test take a set flag as a change made by the editor.
    ps_.SetModified(false);
  }
  // The text covers buses and their loads only; changes to areas, owners or substations have to be
  // checked separately.
  std::string Aux() { return test::WriteFullPrecisionSections(ps_, 0, TKyClassList{&TBus::StaticClass(), &TBusLoad::StaticClass()}); }
  TBusEntries Load(int number) { return LoadBusEntries(ps_, ps_.GetBusByNumber(number), type_, loaded_); }
  TBusSaveResult Save(TBusDialogMode mode, int shown, const TBusEntries& e) {
    return SaveBusEntries(ps_, mode, shown, type_, e, loaded_, port_);
  }

  test::TProgramCaptions captions_;
  TOPFSystem ps_{"ieee14"};
  TLoadedTexts loaded_;
  int type_ = 0;
  test::TScriptedPort port_;
};

TEST_F(BusEditorTest, RefusedEntriesChangeNothing) {
  struct TCase {
    TBusDialogMode mode;
    // A pointer to member lets one loop type into whichever entry the case names.
    std::string TBusEntries::*field;
    const char* text;
    const char* message;
  } cases[] = {
      {TBusDialogMode::Existing, &TBusEntries::NominalKV, "0", "nominal voltage must be"},
      {TBusDialogMode::Existing, &TBusEntries::NominalKV, "-5", "nominal voltage must be"},
      {TBusDialogMode::Existing, &TBusEntries::NominalKV, "abc", "nominal voltage must be"},
      {TBusDialogMode::Existing, &TBusEntries::Number, "5", "does not match the displayed data"},
      {TBusDialogMode::Insert, &TBusEntries::Number, "5", "already been assigned"},
      {TBusDialogMode::Existing, &TBusEntries::Number, "-3", "must be greater than 0"},
      {TBusDialogMode::Existing, &TBusEntries::ZoneNumber, "z", "Invalid Zone specified."},
      {TBusDialogMode::Existing, &TBusEntries::VoltPU, "1,0x", "Invalid Voltage (p.u.) specified."},
      {TBusDialogMode::Existing, &TBusEntries::OwnerNumber, "0", "Invalid Owner specified."},
      {TBusDialogMode::Existing, &TBusEntries::OwnerNumber, "40000", "Invalid Owner specified."},
      {TBusDialogMode::Existing, &TBusEntries::SubNumber, "-3", "Invalid Substation specified."},
      {TBusDialogMode::Existing, &TBusEntries::Number, "200", "Do you wish to renumber bus     4 to   200?"},
  };
  const std::string before = Aux();
  for (const TCase& t : cases) {
    SCOPED_TRACE(t.text);
    const bool insert = t.mode == TBusDialogMode::Insert;
    // An insert starts from the entries of a new bus, the other cases from those of bus 4.
    TBusEntries e = insert ? LoadBusEntries(ps_, nullptr, type_, loaded_) : Load(4);
    e.*t.field = t.text;
    // The name is changed in all cases besides the bad entry. If the editor wrote the name before
    // finding the refusal, the comparison at the end would show it.
    e.Name = "Changed";
    port_.messages.clear();
    port_.asked.clear();
    const bool renumber = std::string(t.text) == "200";
    // Answer 0 declines the renumbering. It is scripted for this case alone, since the others are
    // refused without a question.
    if (renumber) port_.script.push_back({"renumber", 0});
    const TBusSaveResult r = Save(t.mode, insert ? 0 : 4, e);
    EXPECT_FALSE(r.Accepted);
    // The renumbering is a question and lands in asked; the other refusals land in messages.
    // Either way there must be exactly one.
    const auto& said = renumber ? port_.asked : port_.messages;
    ASSERT_EQ(said.size(), 1U);
    EXPECT_NE(said[0].find(t.message), std::string::npos) << said[0];
    EXPECT_EQ(r.SymbolNumber, insert ? 0 : 4);  // a symbol links to the shown bus again
  }
  EXPECT_FALSE(ps_.GetModified());
  // Compared once after the loop, so a change left by any of the cases fails here.
  EXPECT_TRUE(test::ChangedLines(before, Aux()).empty());
}

TEST_F(BusEditorTest, OwnerSubstationAndPositionAreWrittenWhenEdited) {
  TSubstation* north = ps_.AddSubstation(nullptr, 5, "N5", "North");
  ps_.AddSubstation(nullptr, 6, "S6", "South");
  // Bus 5 keeps substation 5 from being emptied (and deleted) when bus 4 leaves it.
  for (int number : {4, 5}) ps_.SetBusSubstation(ps_.GetBusByNumber(number), north, TPowerSystem::KyEmptiedSubstationKeep);
  // Counted before the cases run, so the new owner number must add exactly one owner.
  const int owners = ps_.Owners().Count();
  struct TCase {
    const char* what;
    std::string TBusEntries::*field;
    const char* text;
  } cases[] = {
      {"a new owner number", &TBusEntries::OwnerNumber, "77"},
      {"another substation", &TBusEntries::SubNumber, "6"},
      {"no substation", &TBusEntries::SubNumber, ""},
      {"the substation renamed", &TBusEntries::SubName, "Harbor"},
      {"a name another substation has", &TBusEntries::SubName, "south"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Earlier cases move bus 4 to substation 6 or to none, so it is put back into North before the
    // entries are loaded.
    ps_.SetBusSubstation(ps_.GetBusByNumber(4), north, TPowerSystem::KyEmptiedSubstationKeep);
    TBusEntries e = Load(4);
    EXPECT_EQ(e.SubNumber, "5");
    e.*c.field = c.text;
    ASSERT_TRUE(Save(TBusDialogMode::Existing, 4, e).Accepted);
    const TBus* bus = ps_.GetBusByNumber(4);
    const TSubstation* sub = bus->GetSubstation();
    if (c.field == &TBusEntries::OwnerNumber) {
      EXPECT_EQ(bus->GetOwnerNum(), 77);
      ASSERT_NE(ps_.GetOwnerByNumber(77), nullptr);
      EXPECT_EQ(bus->GetOwner(), ps_.GetOwnerByNumber(77));
      EXPECT_EQ(ps_.Owners().Count(), owners + 1);
    } else if (c.field == &TBusEntries::SubNumber) {
      // atoi of the empty text gives 0, the same value used for a bus without a substation, so one
      // check serves both "6" and "".
      EXPECT_EQ(sub ? sub->GetNumber() : 0, std::atoi(c.text));
    } else {
      ASSERT_EQ(sub, north);
      // "south" matches the existing South regardless of case, so the rename is not carried out
      // and the name stays North.
      EXPECT_EQ(north->GetName(), std::string(c.text) == "Harbor" ? "Harbor" : "North");
      // The name is restored because the next case starts from North again.
      north->SetName("North");
    }
  }
  // An edited owner name renames the owner; the position is written when the page is shown.
  TBusEntries e = Load(4);
  e.OwnerName = "Renamed Co";
  e.GeographyShown = true;
  e.Geography = {"33.5", "-112", "WGS84"};
  ASSERT_TRUE(Save(TBusDialogMode::Existing, 4, e).Accepted);
  const TBus* bus = ps_.GetBusByNumber(4);
  // The owner is found through the bus, because the first case above changed the bus's owner
  // number.
  EXPECT_EQ(ps_.GetOwnerByNumber(bus->GetOwnerNum())->GetName(), "Renamed Co");
  // The dialog shows the owner's name again.
  EXPECT_EQ(Load(4).OwnerName, "Renamed Co");
  EXPECT_DOUBLE_EQ(bus->GetLatitude(), 33.5);
  EXPECT_DOUBLE_EQ(bus->GetLongitude(), -112);
  EXPECT_EQ(bus->GetDatum(), "WGS84");
}

// The cases build on each other: the first finds no record and makes none, the second creates one,
// the third removes it and the fourth creates it anew. Reordering them would change what they
// test.
TEST_F(BusEditorTest, TheLoadFaultEntriesAreWrittenOnlyWhenEditedAndZerosRemoveTheRecord) {
  const TBus* bus = ps_.GetBusByNumber(4);
  ASSERT_FALSE(bus->Loads().empty());
  const struct {
    std::array<const char*, 4> typed;  // null: as shown
    std::array<float, 4> stored;       // the record afterwards; all -1: none
    bool resultsValid = false;         // fault results held while saving
  } cases[] = {
      {{nullptr, nullptr, nullptr, nullptr}, {-1, -1, -1, -1}},  // untouched zeros make no record
      {{"0.1", "-0.2", "abc", "0.4"}, {0.1F, -0.2F, 0, 0.4F}},   // not a number reads 0
      {{"0", "0", "0", "0"}, {-1, -1, -1, -1}, true},            // zeros remove the record
      {{"0.5", nullptr, nullptr, nullptr}, {0.5F, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    TBusEntries e = Load(4);
    ASSERT_TRUE(e.FaultPageShown);
    for (int k = 0; k < 4; ++k)
      if (c.typed[k]) e.Fault[k] = c.typed[k];
    // There may be no solver yet, so a null result is accepted here. The third case marks results
    // as valid to show that the record is removed even then.
    if (TPowerSystemSC* solver = FaultSolverOf(ps_)) solver->SetResultsValid(c.resultsValid);
    ASSERT_TRUE(Save(TBusDialogMode::Existing, 4, e).Accepted);
    // Fetched again after saving, since there may have been no solver before it.
    const TPowerSystemSC* solver = FaultSolverOf(ps_);
    const TLoadSC* record = solver ? solver->FindLoadSC(bus) : nullptr;
    // A negative first value marks "no record". This works because the expected G2 values, 0.1 and
    // 0.5, are positive; the -0.2 stands in the second place.
    if (c.stored[0] < 0) {
      EXPECT_EQ(record, nullptr);
      continue;
    }
    ASSERT_NE(record, nullptr);
    // The order of the typed entries is G2, B2, G0, B0. The values are compared exactly, so the
    // text must read to the same float as the literal.
    EXPECT_EQ((std::array<float, 4>{record->G2, record->B2, record->G0, record->B0}), c.stored);
  }
}

// The number of an existing group gives that group's name and locks the box. An unused number
// keeps the typed name, unless another group already has it, in which case it is cleared; "north"
// is cleared for substation 6 although the record says "North". Text that is not a number keeps
// the name, but leaves the area box open and locks the substation box.
TEST_F(BusEditorTest, AGroupNumberShowsItsNameReadOnlyAndANewNumberLetsOneBeTyped) {
  ps_.AddSubstation(nullptr, 5, "N5", "North");
  const std::string area = ps_.GetAreaByNumber(1)->GetName();
  const std::string owner = ps_.GetOwnerByNumber(1)->GetName();
  const struct {
    TBusGroupBox box;
    const char *number, *name;
    std::string shown;
    bool readOnly;
  } cases[] = {
      {TBusGroupBox::Area, "1", "typed", area, true},
      {TBusGroupBox::Area, "77", "typed", "typed", false},
      {TBusGroupBox::Area, "77", area.c_str(), "", false},  // another area's name is cleared
      {TBusGroupBox::Area, "abc", "typed", "typed", false},
      {TBusGroupBox::Owner, "1", "", owner, true},
      {TBusGroupBox::Substation, "5", "", "North", true},
      {TBusGroupBox::Substation, "6", "north", "", false},
      {TBusGroupBox::Substation, "", "typed", "typed", false},
      {TBusGroupBox::Substation, "x", "typed", "typed", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.number) + " / " + c.name);
    const TGroupNameEntry e = GroupNameOfNumber(ps_, c.box, c.number, c.name);
    // Blanks are trimmed on both sides, so padding of the names does not matter.
    EXPECT_EQ(TrimBlank(e.Name), TrimBlank(c.shown));
    EXPECT_EQ(e.ReadOnly, c.readOnly);
  }
}

TEST_F(BusEditorTest, RenumberingAnsweredYesMovesTheBus) {
  TBusEntries e = Load(4);
  e.Number = "200";
  // Answer 1 agrees to the renumbering, where 0 declined it in the refusal test.
  port_.script.push_back({"renumber", 1});
  const TBusSaveResult r = Save(TBusDialogMode::Existing, 4, e);
  EXPECT_TRUE(r.Applied);
  EXPECT_EQ(r.Shown, 200);
  EXPECT_EQ(ps_.GetBusByNumber(4), nullptr);
  ASSERT_NE(ps_.GetBusByNumber(200), nullptr);
  // GetBus counts from 1, so this is the last bus in the table. 200 is now the highest number, and
  // the bus has moved to the end to match.
  EXPECT_EQ(ps_.GetBus(ps_.BusCount())->GetBusNum(), 200);
}

TEST_F(BusEditorTest, ANewBusStartsOffFlatAndTakesItsLoad) {
  struct TCase {
    const char *mw, *mvar, *voltPU;
    int loads;
    // An untouched voltage is stored as 1.000001, slightly off flat, while a typed 1.0 is stored
    // as exactly 1.0.
    double storedPU;
  } cases[] = {{"0", "0", nullptr, 0, 1.000001}, {"20", "0", "1.0", 1, 1.0}, {"0", "-5", nullptr, 1, 1.000001}};
  int number = 15;
  for (const TCase& t : cases) {
    TBusEntries e = LoadBusEntries(ps_, nullptr, type_, loaded_);
    // The proposed number follows the buses already inserted: 15, then 16, then 17.
    EXPECT_EQ(TrimBlank(e.Number), std::to_string(number));
    e.BaseMW = t.mw;
    e.BaseMvar = t.mvar;
    if (t.voltPU) e.VoltPU = t.voltPU;
    const TBusSaveResult r = Save(TBusDialogMode::Insert, 0, e);
    ASSERT_TRUE(r.Applied);
    const TBus* bus = ps_.GetBusByNumber(number);
    ASSERT_NE(bus, nullptr);
    EXPECT_EQ(bus->GetVoltPU(), t.storedPU);
    // The angle is not typed in any case, so it starts at a millionth of a degree even where the
    // voltage was entered.
    EXPECT_NEAR(bus->GetAngleRad(), 0.000001 * kDegree, 1e-15);
    // A load is made when either MW or Mvar is not zero: 0 and 0 give none, 0 and -5 give one.
    ASSERT_EQ(static_cast<int>(bus->Loads().size()), t.loads);
    if (t.loads == 1) {
      // The ID is padded with a blank to two characters.
      EXPECT_EQ(bus->Loads()[0]->GetID(), "1 ");
      // One of the two powers is zero in these cases, so the sum checks the other: 20 gives 0.2
      // and -5 gives -0.05.
      EXPECT_NEAR(bus->SumLoadNominalMW(false, true) + bus->SumLoadNominalMvar(false, true),
                  (std::stod(t.mw) + std::stod(t.mvar)) / 100, 1e-6);
    }
    ++number;
  }
  // A just-drawn symbol given a free number inserts a bus of its own; the dialog of an
  // existing bus inserts none.
  TBusEntries e = Load(4);
  e.Number = "300";
  // Bus 4 must survive: in Drawn mode a free number means a new bus, where Existing mode would ask
  // to renumber bus 4.
  EXPECT_TRUE(Save(TBusDialogMode::Drawn, 4, e).Applied);
  EXPECT_NE(ps_.GetBusByNumber(4), nullptr);
  EXPECT_NE(ps_.GetBusByNumber(300), nullptr);
  e = LoadBusEntries(ps_, nullptr, type_, loaded_);
  EXPECT_FALSE(Save(TBusDialogMode::Existing, 0, e).Applied);
  // The messages are not cleared in this test, so a count of one also shows that the inserts above
  // gave none.
  ASSERT_EQ(port_.messages.size(), 1U);
  EXPECT_NE(port_.messages[0].find("cannot be inserted"), std::string::npos);
}

TEST_F(BusEditorTest, TheSlackBoxAndTheSlackAngle) {
  // Bus 1 is the slack bus and has a generator; bus 14 has none.
  ASSERT_EQ(ps_.GetBusByNumber(1)->GetBusType(), 3);
  // Counted before bus 14 is made a slack bus, so the list must not have grown once the bus has
  // been loaded into the dialog.
  const std::size_t slacks = ps_.SlackBuses().size();
  ps_.GetBusByNumber(14)->SetBusType(3);
  TBusEntries e = Load(14);
  EXPECT_EQ(ps_.SlackBuses().size(), slacks);  // showing a slack bus leaves the slack list
  e.SystemSlack = false;
  ASSERT_TRUE(Save(TBusDialogMode::Existing, 14, e).Applied);
  // With the slack box cleared, a bus without a generator falls back to type 0; bus 1, which has
  // one, becomes type 2 below.
  EXPECT_EQ(ps_.GetBusByNumber(14)->GetBusType(), 0);

  std::vector<double> angles;
  for (const TBus* b : ps_.Buses()) angles.push_back(b->GetAngleRad());
  e = Load(1);
  // The text has three decimals, so rounding can be off by 0.0005 degree, about 8.7e-6 radians.
  // That is just inside the 1e-5 allowed below.
  e.Angle = EntryText(8, 3, ps_.GetBusByNumber(1)->GetAngleRad() / kDegree + 5);
  ASSERT_TRUE(Save(TBusDialogMode::Existing, 1, e).Applied);
  // All buses must turn by the same 5 degrees, which leaves the angle differences between them as
  // they were.
  for (std::size_t k = 0; k < angles.size(); ++k)
    EXPECT_NEAR(ps_.Buses()[k]->GetAngleRad() - angles[k], 5 * kDegree, 1e-5) << k;

  // Loaded again so that the entries hold the shifted angle; the earlier ones would carry texts
  // from before the last save.
  e = Load(1);
  e.SystemSlack = false;
  ASSERT_TRUE(Save(TBusDialogMode::Existing, 1, e).Applied);
  EXPECT_EQ(ps_.GetBusByNumber(1)->GetBusType(), 2);
  const auto& list = ps_.SlackBuses();
  EXPECT_EQ(std::find(list.begin(), list.end(), ps_.GetBusByNumber(1)), list.end());
}

TEST_F(BusEditorTest, TheBusTableLimitRefusesAnInsert) {
  TOPFSystem big{"big"};
  // Fills the table to its limit with buses numbered from 1 up. InsertBus must return a positive
  // value for each, otherwise the test stops.
  for (int n = 1; n <= KyMaxBuses; ++n)
    ASSERT_GT(big.InsertBus(new TBus(&big, std::to_string(n), n, 1, 1, 1, 1, 0, 138, 0, 0), false), 0);
  TBusEntries e = LoadBusEntries(big, nullptr, type_, loaded_);
  // The proposed number is one above the last bus, so this also pins KyMaxBuses at 100000.
  EXPECT_EQ(TrimBlank(e.Number), "100001");
  // Called directly because the fixture's Save works on ps_ and not on this case.
  const TBusSaveResult r = SaveBusEntries(big, TBusDialogMode::Insert, 0, 0, e, loaded_, port_);
  EXPECT_FALSE(r.Applied);
  ASSERT_EQ(port_.messages.size(), 1U);
  EXPECT_EQ(port_.messages[0], "Maximum Number of Buses Reached for this Version");
  EXPECT_EQ(big.BusCount(), KyMaxBuses);
  // The buses put in directly leave the flag clear as well, so it needs no reset before the
  // refused insert.
  EXPECT_FALSE(big.GetModified());
}

}  // namespace bus_editor_test
}  // namespace ky
