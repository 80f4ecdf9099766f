// The switched shunt dialogs' editors on the shared 240-bus case (seven fixed shunts of one
// block each): the texts shown, the run-mode save's blocks, limits and refusals, the
// edit-mode save's key outcomes, the finds by bus and ID and Delete, and the zero-sequence
// data of the shunt's bus, each checked against the case's shunt and fault records.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "analysis/fault/FaultSolver.h"
#include "dialogs/DialogTestSupport.h"
#include "dialogs/Wecc240Case.h"
#include "dialogs/shunts/SwitchedShuntEditor.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "network/buses/SwitchedShunt.h"
#include "network/groups/Area.h"
#include "network/groups/Zone.h"
#include "options/EnvironmentOptions.h"
#include "options/SolutionOptions.h"
#include "support/TestCaptions.h"

namespace ky {
namespace shunt_editors_test {

class ShuntEditorsTest : public ::testing::Test {
 protected:
  void SetUp() override { Read(); }
  // Reads the case afresh.
  void Read() {
    holder_ = std::make_unique<TOPFSystem>("wecc240");
    ASSERT_TRUE(test::ReadWecc240(Case()));
  }
  void TearDown() override {
    std::string message;
    TTesEnvironmentOptions::setKiloOrMega(0, message);
  }
  std::string Aux() { return test::WriteFullPrecisionSections(Case(), 0, TKyClassList{&TSwitchedSHunt::StaticClass()}); }
  TSwitchedSHunt* Shunt(int bus, const char* id = " 1") { return FindShuntOfKey(Case(), {bus, id}); }
  TShuntEntries Load(int bus, const char* id = " 1") { return LoadShuntEntries(Case(), Shunt(bus, id), 0, loaded_); }

  test::TProgramCaptions captions_;
  std::unique_ptr<TOPFSystem> holder_;
  TPowerSystem& Case() { return *holder_; }
  TLoadedTexts loaded_;
  test::TScriptedPort port_;
};

TEST_F(ShuntEditorsTest, MvarRegulationLimitsShowInTheDisplayPowerUnit) {
  TSwitchedSHunt* s = Shunt(4001);
  ASSERT_NE(s, nullptr);
  s->SetRegulates(1);
  s->SetVHigh(0.5F);
  TShuntEntries e = Load(4001);
  EXPECT_EQ(TrimBlank(e.High), "50.000");
  EXPECT_EQ(e.UnitWord, "Mvar");
  EXPECT_EQ(TrimBlank(e.MvarPerStep[0]), "200.0");
  std::string message;
  ASSERT_TRUE(TTesEnvironmentOptions::setKiloOrMega(1, message));
  e = Load(4001);
  EXPECT_EQ(TrimBlank(e.High), "50000.000");
  EXPECT_EQ(e.UnitWord, "kvar");
  EXPECT_FALSE(ShuntModeRegulates(0));
  EXPECT_FALSE(ShuntModeRegulates(3));
  EXPECT_TRUE(ShuntModeRegulates(1));
}

TEST_F(ShuntEditorsTest, RunSaveOfUnchangedTextsWritesNothing) {
  const std::string before = Aux();
  TShuntEntries e = Load(6304);  // 5 steps of 100 Mvar shown "100.0"
  // The case-wide shunt control option is only shown: a save never writes it.
  const bool checkShunts = TTesSolutionOptions::getChkShunts();
  e.CaseControl = !checkShunts;
  const TShuntSaveResult r = SaveRunShuntEntries(Case(), {6304, " 1"}, e, loaded_, port_);
  EXPECT_TRUE(r.Accepted);
  EXPECT_TRUE(test::ChangedLines(before, Aux()).empty());
  EXPECT_EQ(TTesSolutionOptions::getChkShunts(), checkShunts);
}

TEST_F(ShuntEditorsTest, RunSaveBlocks) {
  using B = TSwitchedShuntBlock;
  struct TCase {
    const char* what;
    std::vector<std::pair<std::string, std::string>> columns;  // steps, Mvar per step shown
    std::vector<B> stored;                                     // per unit
  } cases[] = {
      {"a block of 0 Mvar is dropped", {{"3", "0"}, {"2", "50"}}, {{2, 0.5F}}},
      {"10.04 keeps the stored step", {{"5", "200.04"}}, {{5, 2.0F}}},
      {"10.06 stores it", {{"5", "200.06"}}, {{5, 2.0006F}}},
      {"a negative block after a positive one goes first", {{"5", "200"}, {"2", "-30"}}, {{2, -0.3F}, {5, 2.0F}}},
      {"an empty grid keeps the nominal Mvar as one step", {}, {{1, 6.998F}}},
      {"garbled cells drop the block", {{"x", "10"}, {"1", "y"}, {"4", "20"}}, {{4, 0.2F}}},
      {"ten blocks are all kept",
       {{"1", "10"}, {"1", "20"}, {"1", "30"}, {"1", "40"}, {"1", "50"}, {"1", "60"}, {"1", "70"}, {"1", "80"},
        {"1", "90"}, {"1", "100"}},
       {{1, 0.1F}, {1, 0.2F}, {1, 0.3F}, {1, 0.4F}, {1, 0.5F}, {1, 0.6F}, {1, 0.7F}, {1, 0.8F}, {1, 0.9F}, {1, 1.0F}}},
  };
  for (const TCase& t : cases) {
    SCOPED_TRACE(t.what);
    TShuntEntries e = Load(4001);
    e.Steps = {};
    e.MvarPerStep = {};
    for (std::size_t c = 0; c < t.columns.size(); ++c) {
      e.Steps[c] = t.columns[c].first;
      e.MvarPerStep[c] = t.columns[c].second;
    }
    const TLoadedTexts loaded = loaded_;
    ASSERT_TRUE(SaveRunShuntEntries(Case(), {4001, " 1"}, e, loaded, port_).Applied);
    const std::vector<B> blocks = Shunt(4001)->GetBlocks();
    ASSERT_EQ(blocks.size(), t.stored.size());
    for (std::size_t k = 0; k < blocks.size(); ++k) {
      EXPECT_EQ(blocks[k].Steps, t.stored[k].Steps) << k;
      EXPECT_NEAR(blocks[k].MvarPerStep, t.stored[k].MvarPerStep, 1e-6) << k;
    }
    // Back to the case's block for the next row.
    Shunt(4001)->SetBlocks({{5, 2.0F}});
  }
}

TEST_F(ShuntEditorsTest, RunSaveLimitsAndTargets) {
  struct TCase {
    int regulates;
    const char *high, *low, *target;
    float storedHigh, storedLow, storedTarget;
  } cases[] = {
      {0, "1.05", "0.95", "1.10", 1.05F, 0.95F, 1.05F},
      {0, "1.05", "0.95", "0.90", 1.05F, 0.95F, 0.95F},
      {1, "40", "-20", "10", 0.4F, -0.2F, 0.1F},
  };
  for (const TCase& t : cases) {
    TShuntEntries e = Load(6104);
    e.Regulates = t.regulates;
    e.High = t.high;
    e.Low = t.low;
    e.Target = t.target;
    ASSERT_TRUE(SaveRunShuntEntries(Case(), {6104, " 1"}, e, loaded_, port_).Applied);
    const TSwitchedSHunt* s = Shunt(6104);
    EXPECT_FLOAT_EQ(s->GetVHigh(), t.storedHigh);
    EXPECT_FLOAT_EQ(s->GetVLow(), t.storedLow);
    EXPECT_FLOAT_EQ(s->GetDesiredValue(0), t.storedTarget);
    EXPECT_EQ(s->GetRegulates(), t.regulates);
  }
  EXPECT_TRUE(port_.messages.empty());
}

TEST_F(ShuntEditorsTest, RunSaveRefusalsLeaveTheCaseUntouched) {
  struct TCase {
    const char* what;
    std::string TShuntEntries::*field;
    const char* text;
    const char* message;
  } cases[] = {
      {"high below low", &TShuntEntries::Low, "1.6", "low limit is higher"},
      {"a target that is no number", &TShuntEntries::Target, "abc", "Invalid Target Value specified."},
      {"a nominal that is no number", &TShuntEntries::NominalMvar, "", "Invalid Nominal Mvar specified."},
      {"a zero-sequence MW that is no number", &TShuntEntries::ZeroSeqMW, "5x",
       "Invalid Zero Sequence Shunt MW specified."},
  };
  const std::string before = Aux();
  for (const TCase& t : cases) {
    SCOPED_TRACE(t.what);
    TShuntEntries e = Load(4005);
    e.*t.field = t.text;
    e.Steps[0] = "9";
    port_.messages.clear();
    const TShuntSaveResult r = SaveRunShuntEntries(Case(), {4005, " 1"}, e, loaded_, port_);
    EXPECT_FALSE(r.Accepted);  // OK keeps the dialog open
    ASSERT_EQ(port_.messages.size(), 1U);
    EXPECT_NE(port_.messages[0].find(t.message), std::string::npos) << port_.messages[0];
  }
  EXPECT_FALSE(Case().GetModified());
  EXPECT_TRUE(test::ChangedLines(before, Aux()).empty());
  EXPECT_EQ(FaultSolverOf(Case()), nullptr);  // no fault record made either
  // A shunt gone since the dialog loaded.
  port_.messages.clear();
  EXPECT_FALSE(SaveRunShuntEntries(Case(), {4005, " 7"}, Load(4005), loaded_, port_).Accepted);
  EXPECT_EQ(port_.messages.size(), 1U);
}

TEST_F(ShuntEditorsTest, EditSaveClampsTheLowLimitAndTheTarget) {
  TShuntEntries e = Load(6302);
  e.High = "1.05";
  e.Low = "1.1";
  e.Target = "1.00";
  ASSERT_TRUE(SaveEditShuntEntries(Case(), {6302, " 1"}, e, loaded_, port_).Applied);
  EXPECT_FLOAT_EQ(Shunt(6302)->GetVLow(), 1.05F);
  EXPECT_FLOAT_EQ(Shunt(6302)->GetDesiredValue(0), 1.05F);
}

TEST_F(ShuntEditorsTest, EditSaveKeys) {
  // A new shunt with a blank ID at a bus that has " 1" gets a free ID of its own.
  TShuntEntries e = LoadShuntEntries(Case(), nullptr, 4001, loaded_);
  e.ID = "";
  e.NominalMvar = "25";
  TShuntSaveResult r = SaveEditShuntEntries(Case(), {}, e, loaded_, port_);
  ASSERT_TRUE(r.Applied);
  EXPECT_EQ(r.Shown.Bus, 4001);
  EXPECT_NE(TrimBlank(r.Shown.ID), "1");
  ASSERT_EQ(Case().GetBusByNumber(4001)->SwitchedShuntCount(), 2);
  EXPECT_NEAR(Shunt(4001, r.Shown.ID.c_str())->GetNominalMvar(), 0.25, 1e-6);
  EXPECT_NEAR(Shunt(4001)->GetNominalMvar(), 6.998, 1e-5);

  // A new shunt with ID "A"; then the same ID in lower case is no change of key.
  e = LoadShuntEntries(Case(), nullptr, 4005, loaded_);
  e.ID = "A";
  ASSERT_TRUE(SaveEditShuntEntries(Case(), {}, e, loaded_, port_).Applied);
  e = Load(4005, " A");
  e.ID = "a";
  e.NominalMvar = "12";
  r = SaveEditShuntEntries(Case(), {4005, " A"}, e, loaded_, port_);
  EXPECT_TRUE(r.Applied);
  EXPECT_TRUE(port_.asked.empty());
  EXPECT_NEAR(Shunt(4005, "A")->GetNominalMvar(), 0.12, 1e-6);

  // An ID already taken at the entered bus is refused.
  const std::string before = Aux();
  e = Load(4005, " A");
  e.BusNumber = "4001";
  e.ID = "1";
  r = SaveEditShuntEntries(Case(), {4005, " A"}, e, loaded_, port_);
  EXPECT_FALSE(r.Accepted);
  ASSERT_EQ(port_.messages.size(), 1U);
  EXPECT_NE(port_.messages[0].find("already exists"), std::string::npos);
  EXPECT_TRUE(test::ChangedLines(before, Aux()).empty());
}

TEST_F(ShuntEditorsTest, EditSaveMovesAddsOrCancelsAChangedKey) {
  struct TCase {
    int answer;  // 0 add, 1 move, 2 cancel
    int countAt6104, countAt7001;
  } cases[] = {{2, 1, 1}, {0, 1, 2}, {1, 0, 2}};
  for (const TCase& t : cases) {
    Read();
    SCOPED_TRACE(t.answer);
    TShuntEntries e = Load(6104);
    e.BusNumber = "7001";
    e.ID = "5";
    port_.script.push_back({"changed the bus number", t.answer});
    SaveEditShuntEntries(Case(), {6104, " 1"}, e, loaded_, port_);
    EXPECT_EQ(Case().GetBusByNumber(6104)->SwitchedShuntCount(), t.countAt6104);
    EXPECT_EQ(Case().GetBusByNumber(7001)->SwitchedShuntCount(), t.countAt7001);
    if (t.answer == 2) {
      EXPECT_FALSE(Case().GetModified());
    }
    if (t.answer == 1) {
      // The moved shunt regulated its own bus and follows it.
      const TSwitchedSHunt* s = Shunt(7001, " 5");
      ASSERT_NE(s, nullptr);
      EXPECT_EQ(s->GetRegBus(), Case().GetBusByNumber(7001));
      EXPECT_NEAR(s->GetNominalMvar(), 2.224, 1e-5);
    }
  }
}

TEST_F(ShuntEditorsTest, EditSaveRefusalsAndTheRegulatedBus) {
  const std::string before = Aux();
  struct TCase {
    std::string TShuntEntries::*field;
    const char* text;
    const char* message;
  } cases[] = {
      {&TShuntEntries::NominalMvar, "abc", "No Nominal Mvar has been specified"},
      {&TShuntEntries::BusNumber, "99999", "Bus not found"},
      {&TShuntEntries::BusNumber, "x", "Bus not found"},
  };
  for (const TCase& t : cases) {
    TShuntEntries e = LoadShuntEntries(Case(), nullptr, 6401, loaded_);
    e.*t.field = t.text;
    port_.messages.clear();
    const TShuntSaveResult r = SaveEditShuntEntries(Case(), {}, e, loaded_, port_);
    EXPECT_FALSE(r.Accepted);
    ASSERT_EQ(port_.messages.size(), 1U);
    EXPECT_NE(port_.messages[0].find(t.message), std::string::npos) << port_.messages[0];
  }
  EXPECT_FALSE(Case().GetModified());
  EXPECT_TRUE(test::ChangedLines(before, Aux()).empty());
  // An unknown regulated bus means the shunt's own.
  TShuntEntries e = Load(6401);
  e.RegBus = "99999";
  ASSERT_TRUE(SaveEditShuntEntries(Case(), {6401, " 1"}, e, loaded_, port_).Applied);
  EXPECT_EQ(Shunt(6401)->GetRegBus(), Case().GetBusByNumber(6401));
}

TEST_F(ShuntEditorsTest, FindByBusAndIDAnswersTheKeyOrEachDialogsMessage) {
  const TBus* malin = Case().GetBusByNumber(4001);
  const TBus* bare = Case().GetBusByNumber(1001);  // a bus without switched shunts
  ASSERT_TRUE(malin && bare);
  struct TCase {
    const TBus* bus;
    const char* id;
    bool editMode;
    const char* message;  // empty: found
  } cases[] = {
      {malin, "1", true, ""},
      {malin, "  1 ", false, ""},
      {malin, "1x", true, "Bus 4001 has no switched shunt with this ID."},  // two characters are read
      {bare, "1", false, "Bus 4001 has no switched shunt with this ID."},
      {nullptr, "1", true, "A bus named 4001 does not exist."},
      {nullptr, "1", false, "Bus 4001 does not exist."},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.id) + (c.editMode ? " edit" : " run"));
    const TShuntFindResult found = FindShuntAtBus(c.bus, c.id, c.editMode, "4001");
    EXPECT_EQ(WideToUTF8(found.Message), c.message);
    EXPECT_EQ(found.Key.has_value(), *c.message == 0);
    if (found.Key) {
      EXPECT_EQ(*found.Key, KeyOfShunt(*Shunt(4001)));
    }
  }
}

TEST_F(ShuntEditorsTest, DeleteAsksThenShowsTheNextShuntOrThePreviousOneAtTheEnd) {
  const std::string before = Aux();
  port_.script = {{"Do you wish to delete the switched shunt at bus number 4005 ?", 0}};
  EXPECT_FALSE(DeleteShuntOfKey(Case(), {4005, " 1"}, port_));
  Case().SetModelMode(KyModelModeBaseCase, false);
  EXPECT_FALSE(DeleteShuntOfKey(Case(), {4005, " 1"}, port_));  // the stored base case: nothing asked
  Case().SetModelMode(KyModelModePresent, false);
  EXPECT_FALSE(DeleteShuntOfKey(Case(), {4005, " 2"}, port_));  // no such shunt: nothing asked
  EXPECT_FALSE(Case().GetModified());
  EXPECT_EQ(Aux(), before);
  // Yes: the shunt goes, the next one is shown; past the last one the previous; none at last.
  const std::pair<int, int> steps[] = {{4005, 6104}, {7001, 6401}, {4001, 6104}, {6104, 6302},
                                       {6302, 6304}, {6304, 6401}, {6401, 0}};
  for (const auto& [deleted, shown] : steps) {
    SCOPED_TRACE(deleted);
    port_.script = {{std::to_string(deleted) + " ?", 1}};
    const TSwitchedSHunt* seen = nullptr;
    const TSwitchedSHunt* target = Shunt(deleted);
    const std::optional<TShuntKey> after =
        DeleteShuntOfKey(Case(), {deleted, "1"}, port_, [&](TSwitchedSHunt& s) { seen = &s; });
    ASSERT_TRUE(after);
    EXPECT_EQ(seen, target);
    EXPECT_EQ(after->Bus, shown);
    EXPECT_EQ(Shunt(deleted), nullptr);
    EXPECT_TRUE(Case().GetBusByNumber(deleted)->GetDeviceChangedMark());
  }
  EXPECT_TRUE(Case().GetModified());
  EXPECT_EQ(Case().CountSwitchedShunts(), 0);
}

TEST_F(ShuntEditorsTest, TheAreaAndZoneShownAreTheShuntsAndTheEditSaveWritesTheChangedOnes) {
  const TArea* area2 = Case().GetAreaByNumber(2);
  const TZone* zone10 = Case().GetZoneByNumber(10);
  ASSERT_TRUE(area2 && zone10);
  TShuntEntries e = Load(4001);
  EXPECT_EQ(TrimBlank(e.AreaNumber), "3");
  EXPECT_EQ(TrimBlank(e.ZoneNumber), "11");
  // Save without a change of place leaves the shunt's place.
  const std::string before = Aux();
  ASSERT_TRUE(SaveEditShuntEntries(Case(), {4001, " 1"}, e, loaded_, port_).Applied);
  EXPECT_EQ(Aux(), before);
  e = Load(4001);
  ChooseShuntPlace(area2, e);
  ChooseShuntPlace(zone10, e);
  ChooseShuntPlace(Case().GetBusByNumber(4001), e);  // not a place: nothing
  EXPECT_EQ(e.AreaNumber, "     2");
  EXPECT_EQ(e.ZoneName, zone10->GetName());
  ASSERT_TRUE(SaveEditShuntEntries(Case(), {4001, " 1"}, e, loaded_, port_).Applied);
  EXPECT_EQ(Shunt(4001)->GetArea(), area2);
  EXPECT_EQ(Shunt(4001)->GetZone(), zone10);
  e = Load(4001);  // the shunt's own place now
  EXPECT_EQ(TrimBlank(e.AreaNumber), "2");
  EXPECT_EQ(TrimBlank(e.ZoneNumber), "10");
}

// The fault page writes the zero-sequence record of the shunt's bus: typed values make or
// change it (values not typed keep their stored digits), untouched texts write nothing, and
// emptied data remove it, in Run mode only while no fault results refer to it.
TEST_F(ShuntEditorsTest, TheZeroSequenceDataGoIntoTheBusFaultRecord) {
  const int busNumber = 4005;
  const TBus* bus = Case().GetBusByNumber(busNumber);
  ASSERT_TRUE(bus && Shunt(busNumber));
  const int blocks = Shunt(busNumber)->GetBlockCount();
  ASSERT_GE(blocks, 1);
  const auto record = [&]() -> TSShuntSC* {
    const TPowerSystemSC* solver = FaultSolverOf(Case());
    return solver ? solver->FindShuntSC(bus) : nullptr;
  };
  const auto save = [&](bool edit, const std::function<void(TShuntEntries&)>& type) {
    TShuntEntries e = Load(busNumber);
    type(e);
    const TShuntSaveResult r = edit ? SaveEditShuntEntries(Case(), {busNumber, " 1"}, e, loaded_, port_)
                                    : SaveRunShuntEntries(Case(), {busNumber, " 1"}, e, loaded_, port_);
    EXPECT_TRUE(r.Accepted);
  };

  for (const bool edit : {false, true}) {
    SCOPED_TRACE(edit ? "edit mode" : "run mode");
    Read();
    bus = Case().GetBusByNumber(busNumber);
    TShuntEntries e = Load(busNumber);
    EXPECT_EQ(e.ZeroSeqMW, "0.0");
    EXPECT_EQ(e.ZeroSeqB[0], "");
    EXPECT_FALSE(e.FaultCurrents.Shown);
    save(edit, [](TShuntEntries&) {});  // nothing typed: no record
    EXPECT_EQ(record(), nullptr);

    save(edit, [](TShuntEntries& t) {
      t.ZeroSeqMW = "5";
      t.ZeroSeqB[0] = "-20";
      t.ZeroSeqB[7] = "99";  // beyond the shunt's blocks: not stored
    });
    ASSERT_NE(record(), nullptr);
    EXPECT_FLOAT_EQ(record()->G0, 0.05F);
    EXPECT_FLOAT_EQ(record()->BlockB0[0], -0.2F);
    EXPECT_EQ(record()->BlockCount, blocks);
    if (blocks < kShuntZeroSeqBlocks) {
      EXPECT_EQ(record()->BlockB0[7], 0.0F);
    }
    EXPECT_FALSE(record()->IsDefault);
    e = Load(busNumber);
    EXPECT_EQ(TrimBlank(e.ZeroSeqMW), "5.0");
    EXPECT_EQ(TrimBlank(e.ZeroSeqB[0]), "-20.0");

    // A value shown rounded keeps its digits when another entry is typed.
    record()->BlockB0[0] = -0.123456F;
    save(edit, [](TShuntEntries& t) { t.ZeroSeqMW = "7"; });
    EXPECT_FLOAT_EQ(record()->G0, 0.07F);
    EXPECT_FLOAT_EQ(record()->BlockB0[0], -0.123456F);

    // Emptied data: with fault results valid Run mode keeps the record, Edit mode removes it.
    const auto clear = [](TShuntEntries& t) {
      t.ZeroSeqMW = "0";
      t.ZeroSeqB.fill("");
    };
    FaultSolverOf(Case())->SetResultsValid(true);
    save(edit, clear);
    EXPECT_EQ(record() == nullptr, edit);
    FaultSolverOf(Case())->SetResultsValid(false);
    save(edit, clear);
    EXPECT_EQ(record(), nullptr);
  }
}

// The run-mode fault page shows the shunt's currents only while the case holds fault results.
TEST_F(ShuntEditorsTest, TheShuntsFaultCurrentsShowOnlyWithFaultResults) {
  TBus* bus = Case().GetBusByNumber(4005);
  ASSERT_TRUE(bus && Shunt(4005));
  TPowerSystemSC& solver = GetOrCreateFaultSolver(Case());
  std::array<float, kShuntZeroSeqBlocks> b0{};
  b0[0] = 0.5F;
  solver.AddShuntSC(bus, false, 1, b0, 0.01F, true);
  EXPECT_FALSE(Load(4005).FaultCurrents.Shown);
  ASSERT_TRUE(solver.CalculateFault(bus, 0, KyFaultSLG, 0, 0));
  const TShuntEntries e = Load(4005);
  ASSERT_TRUE(e.FaultCurrents.Shown);
  for (int k = 0; k < 3; ++k) {
    EXPECT_FALSE(e.FaultCurrents.Magnitude[k].empty()) << k;
    EXPECT_FALSE(e.FaultCurrents.Angle[k].empty()) << k;
  }
  solver.ClearFault();
  EXPECT_FALSE(Load(4005).FaultCurrents.Shown);
}

}  // namespace shunt_editors_test
}  // namespace ky
