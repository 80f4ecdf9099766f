// The generator dialogs' editors: the bid and capability curve grids, the edit-mode
// generator dialog's texts, page handlers and save on the 14-bus case.
#include <gtest/gtest.h>

#include "analysis/fault/FaultSolver.h"
#include "case/basecase/BaseCase.h"
#include "dialogs/DialogTestSupport.h"
#include "dialogs/generators/CurveGrids.h"
#include "dialogs/generators/GenEditor.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/buses/GenBid.h"
#include "network/buses/GenVarLim.h"
#include "network/groups/Area.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/Zone.h"
#include "options/EnvironmentOptions.h"
#include "support/TestCaptions.h"

namespace ky {
namespace gen_editors_test {

// Exercises the generator dialog's logic without a window: grids and entry texts go in, and the
// case, the messages and the returned keys are checked. Most save tests follow one path:
// LoadGenEntries turns a unit, or none for a new one, into texts and fills a TLoadedTexts. The
// test then edits those texts, and SaveGenEntries writes them back under the key of the unit
// shown. The loaded texts must come from the same load as the entries saved with them. A scripted
// port answers the questions and collects the messages, and a full-precision dump of the units
// shows whether a refused or unedited save changed anything.
class GenEditorsTest : public ::testing::Test {
 protected:
  test::TProgramCaptions captions_;
};

// A bid grid of (MW, price) rows under the header.
TCurveCells BidGrid(const std::vector<std::pair<std::string, std::string>>& rows) {
  // The size is columns first, then rows. The extra row is the header, which stays blank here, so
  // two points make a 2 by 3 grid and an empty list leaves the header row alone.
  TCurveCells grid(2, static_cast<int>(rows.size()) + 1);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    grid.SetCell(0, static_cast<int>(i) + 1, rows[i].first);
    grid.SetCell(1, static_cast<int>(i) + 1, rows[i].second);
  }
  return grid;
}

// Copies a bid chain in its stored order; a null head gives an empty list. The MW come out in per
// unit on 100 MVA, so 10 MW reads as 0.1F, while the price is taken as stored.
std::vector<std::pair<float, float>> Points(const TGenBid* head) {
  std::vector<std::pair<float, float>> out;
  for (; head; head = head->Next()) out.emplace_back(head->GetMW(), head->GetStoredPrice());
  return out;
}

TEST_F(GenEditorsTest, AnEmptyBidChainShowsOneRowAndReadsBackOnePointAtZero) {
  TCurveCells grid;
  // A null chain still gets one editable row under the header: 0 MW at the price text handed in,
  // which is shown exactly as passed.
  FillBidCurveGrid(nullptr, grid, "  12.50");
  ASSERT_EQ(grid.Rows(), 2);
  EXPECT_EQ(grid.Cell(0, 1), "    0.0");
  EXPECT_EQ(grid.Cell(1, 1), "  12.50");
  EXPECT_EQ(grid.Cell(0, 0), "MW");
  EXPECT_TRUE(CheckAndSortBidCurveGrid(grid, true));
  // The bid values stay in MW under the kilowatt display, and so does their header.
  std::string message;
  // The unit option is set through a static call and outlasts this grid, so it is put back to 0
  // straight after the fill and before the results are looked at.
  ASSERT_TRUE(TTesEnvironmentOptions::setKiloOrMega(1, message));
  TCurveCells kilo;
  FillBidCurveGrid(nullptr, kilo, "1");
  ASSERT_TRUE(TTesEnvironmentOptions::setKiloOrMega(0, message));
  EXPECT_EQ(kilo.Cell(0, 0), "MW");
  // Only the last four characters are compared, so the test does not fix what stands before them.
  // The header must have at least four, as substr throws when the start lies past the end.
  EXPECT_EQ(kilo.Cell(1, 0).substr(kilo.Cell(1, 0).size() - 4), "/MWh");
  // The reader sets this head through a reference, so it starts null, and the test has to free the
  // chain it gets back.
  TGenBid* bids = nullptr;
  ReadBidCurveGrid(nullptr, bids, grid, true);
  EXPECT_EQ(Points(bids), (std::vector<std::pair<float, float>>{{0.0F, 12.5F}}));
  TGenBid::FreeGenBidList(bids);
}

TEST_F(GenEditorsTest, BidGridsSortCutAndCheckTheirPriceDirection) {
  using TRows = std::vector<std::pair<std::string, std::string>>;
  // With increasing true a price may not fall from row to row; with false it may not rise. The two
  // blank-MW cases differ in order: unsorted rows are sorted first, so the blank drops to the end
  // and only it goes. Rows taken as already sorted stay in place, so the blank second row takes
  // the 0 MW row below it away too.
  struct TCase {
    const char* what;
    TRows rows;
    bool increasing;
    bool ok;
    TRows after;  // the data rows the grid holds afterwards
  } cases[] = {
      {"sorted stays", {{"10", "5"}, {"20", "6"}}, true, true, {{"10", "5"}, {"20", "6"}}},
      {"unsorted rows move with their prices", {{"30", "7"}, {"10", "5"}, {"20", "6"}}, true, true,
       {{"10", "5"}, {"20", "6"}, {"30", "7"}}},
      {"the sort comes before the price test", {{"20", "6"}, {"10", "5"}}, true, true, {{"10", "5"}, {"20", "6"}}},
      {"a blank MW sinks and cuts", {{"20", "6"}, {" ", "1"}, {"10", "5"}, {"30", "9"}}, true, true,
       {{"10", "5"}, {"20", "6"}, {"30", "9"}}},
      {"a blank MW in a sorted grid cuts below", {{"-10", "5"}, {"\xC2\xA0", "6"}, {"0", "9"}}, true, true,
       {{"-10", "5"}}},
      {"a blank first row leaves the header", {{"", "5"}}, true, true, {}},
      {"equal MW equal prices stay", {{"10", "5"}, {"10", "5"}}, true, true, {{"10", "5"}, {"10", "5"}}},
      {"equal MW falling prices fail", {{"10", "6"}, {"10", "5"}}, true, false, {{"10", "6"}, {"10", "5"}}},
      {"a load's falling benefit passes", {{"10", "9"}, {"20", "9"}, {"30", "4"}}, false, true,
       {{"10", "9"}, {"20", "9"}, {"30", "4"}}},
      {"a load's rising benefit fails", {{"10", "4"}, {"20", "9"}}, false, false, {{"10", "4"}, {"20", "9"}}},
  };
  for (const TCase& t : cases) {
    TCurveCells grid = BidGrid(t.rows);
    // The grid is sorted and cut in place even when the price test then fails, so both the answer
    // and the remaining rows are checked.
    EXPECT_EQ(CheckAndSortBidCurveGrid(grid, t.increasing), t.ok) << t.what;
    EXPECT_EQ(grid, BidGrid(t.after)) << t.what;
  }
}

TEST_F(GenEditorsTest, ReadingABidGridSkipsRowsThatBreakTheOrder) {
  // This grid goes to the reader without CheckAndSortBidCurveGrid, so the reader has to cope with
  // the disorder itself. It drops rows rather than sorting them: of four rows, the first and the
  // third are left.
  const TCurveCells grid = BidGrid({{"10", "5"}, {"20", "4"}, {"30", "6"}, {"25", "7"}});
  TGenBid* bids = nullptr;
  ReadBidCurveGrid(nullptr, bids, grid, true);
  // 20 MW at 4 falls below 5 and is skipped; 25 MW is compared with 30 MW, not with 20.
  EXPECT_EQ(Points(bids), (std::vector<std::pair<float, float>>{{0.1F, 5.0F}, {0.3F, 6.0F}}));
  TGenBid::FreeGenBidList(bids);
}

TEST_F(GenEditorsTest, CapabilityGridsFillBlankBeyondTheLastPointAndRefuseToLoseOne) {
  TOPFSystem ps("ieee14");
  ASSERT_TRUE(test::ReadIeee14(ps));
  TGen* gen = ps.GetGenByBusAndID(2, "1");
  ASSERT_NE(gen, nullptr);
  // The arguments are minimum Mvar, maximum Mvar and MW in per unit, whereas the grid rows run MW,
  // minimum, maximum. The second point therefore fills column 2 with 40, -20 and 30.
  gen->AddCapabilityPoint(-0.4F, 0.5F, 0.1F);
  gen->AddCapabilityPoint(-0.2F, 0.3F, 0.4F);
  // Column 0 holds the row titles, so point n sits in column n and the grid is one column wider
  // than the number of points it can take.
  TCurveCells grid(KyCapabilityGridPoints + 1, 3);
  // Text left beyond the two real points: the fill has to blank the columns it does not use, or an
  // earlier unit's values would look like this unit's points.
  grid.SetCell(5, 1, "stale");
  FillCapabilityCurveGrid(gen->GetCapabilityCurve(), grid);
  EXPECT_EQ(grid.Cell(1, 0), "   10.0");
  EXPECT_EQ(grid.Cell(2, 2), "   30.0");
  EXPECT_EQ(grid.Cell(2, 1), "  -20.0");
  for (int c = 3; c < grid.Columns(); ++c)
    for (int r = 0; r < 3; ++r) EXPECT_EQ(grid.Cell(c, r), "") << c;
  EXPECT_NE(grid.Cell(0, 1).find("Min"), std::string::npos);

  // A column with a blank cell is no point.
  grid.SetCell(3, 0, "50");
  // Row 2 of column 3 stays blank, so the 50 MW column is left out and two points are read, the
  // second at 40 MW or 0.4 per unit.
  grid.SetCell(3, 1, "-1");
  const auto points = ReadCapabilityCurveGrid(grid);
  ASSERT_EQ(points.size(), 2U);
  EXPECT_DOUBLE_EQ(points[1].MW, 0.4);

  // Inserting shifts right; with the last column holding a point it is refused.
  ASSERT_TRUE(InsertCapabilityColumn(grid, 1));
  EXPECT_EQ(grid.Cell(1, 0), "");
  EXPECT_EQ(grid.Cell(2, 0), "   10.0");
  // Deleting shifts the columns back left, which undoes the insert before it.
  DeleteCapabilityColumn(grid, 1);
  EXPECT_EQ(grid.Cell(1, 0), "   10.0");
  // One filled cell in the last column is enough to block an insert, even though a column with
  // blanks does not count as a point when read.
  grid.SetCell(KyCapabilityGridPoints, 0, "99");
  // A copy taken before the refused insert, to show that no column moved before the refusal.
  const TCurveCells full = grid;
  EXPECT_FALSE(InsertCapabilityColumn(grid, 1));
  EXPECT_EQ(grid, full);
}

TEST_F(GenEditorsTest, PageHandlers) {
  // The wind power factor never rests inside (-0.01, 0.01).
  struct TStep {
    // A step is 0.01. From 0.01 down the result would be 0, inside the gap, so it jumps to -0.01;
    // from -0.011 up it would be -0.001, so it jumps to 0.01. From -0.02 up it lands on the edge
    // -0.01 and stays there. At 1.0 a step up changes nothing.
    double from;
    bool up;
    double to;
  } steps[] = {{0.01, false, -0.01}, {-0.01, true, 0.01}, {0.5, false, 0.49}, {1.0, true, 1.0}, {-0.02, true, -0.01}, {-0.011, true, 0.01}};
  for (const TStep& s : steps) EXPECT_DOUBLE_EQ(StepWindPowerFactor(s.from, s.up), s.to) << s.from;

  // The wind modes.
  EXPECT_FALSE(WindModeEnables(kWindConstantPF).MvarLimits);
  EXPECT_FALSE(WindModeEnables(kWindConstantPF).CapabilityCurve);
  EXPECT_TRUE(WindModeEnables(kWindConstantPF).PowerFactor);
  EXPECT_TRUE(WindModeEnables(kWindFollowCurve).CapabilityCurve);
  EXPECT_FALSE(WindModeEnables(kWindFollowCurve).MvarLimits);

  // The cost model radio and the stored model.
  for (int model = 0; model < 3; ++model) EXPECT_EQ(IndexToCostModel(CostModelToIndex(model)), model);
  // The radio's index is not the stored model number: model 0 sits at index 1. The entries carry
  // the index, so it has to be converted in both directions; the loop above checks that no model
  // is lost on the way.
  EXPECT_EQ(CostModelToIndex(0), 1);

  // MVA base 100 to 200 doubles every impedance shown; 0 is refused and restores 100.
  TOPFSystem ps("ieee14");
  TLoadedTexts loaded;
  // The case has not been read here and no unit is given. The loader still returns a full set of
  // entries, which is all these page handlers work on.
  TGenEntries e = LoadGenEntries(ps, nullptr, 5, "1", loaded);
  e.StepR = "0.01";
  e.StepX = "0.1";
  e.PosR = "0.002";
  e.PosX = "0.2";
  e.StepTap = "1.05";
  // The base that the shown impedances refer to. The handler needs it to find the factor, 200 /
  // 100 = 2, and moves it on to the new base once the change is accepted.
  double base = 100;
  test::TScriptedPort port;
  e.MVABase = "200";
  ASSERT_TRUE(ChangeGenMVABase(e, base, port));
  EXPECT_EQ(base, 200);
  EXPECT_EQ(ReadEntryNumber(e.StepR), 0.02);
  EXPECT_EQ(ReadEntryNumber(e.StepX), 0.2);
  EXPECT_EQ(ReadEntryNumber(e.PosR), 0.004);
  EXPECT_EQ(ReadEntryNumber(e.PosX), 0.4);
  // The step-up tap is a ratio, not an impedance, so a change of base leaves it alone.
  EXPECT_EQ(e.StepTap, "1.05");
  e.MVABase = "0";
  EXPECT_FALSE(ChangeGenMVABase(e, base, port));
  EXPECT_EQ(base, 200);
  // A refused entry is replaced by the last accepted base, which is 200 by now, so the text and
  // the base variable agree again.
  EXPECT_EQ(ReadEntryNumber(e.MVABase), 200);
  ASSERT_EQ(port.messages.size(), 1U);
  EXPECT_NE(port.messages[0].find("zero"), std::string::npos);

  // Fuel cost 2 to 3 scales the bid prices and the fixed cost by 1.5.
  e.Bids = BidGrid({{"10", "20.00"}, {"20", "x"}});
  e.FixedCost = "100";
  // The factor is new over old, 3 / 2: a price of 20 becomes 30 and the fixed cost 100 becomes
  // 150. A price that does not read as a number keeps its text.
  ScaleBidsForFuelCost(e, 2, 3);
  EXPECT_EQ(ReadEntryNumber(e.Bids.Cell(1, 1)), 30);
  EXPECT_EQ(e.Bids.Cell(1, 2), "x");
  EXPECT_EQ(ReadEntryNumber(e.FixedCost), 150);
}

// ---- The save on the 14-bus case ----

std::string GenAux(TPowerSystem& ps) {
  // Only the generators are dumped. Equal dumps therefore say that no unit changed, but nothing
  // about buses, owners or groups. Full precision keeps a small change from being hidden by
  // rounding.
  const TKyClassList classes = {&TGen::StaticClass()};
  return test::WriteFullPrecisionSections(ps, 0, classes);
}

// Reads the 14-bus case anew for every test, as gtest builds a fresh fixture each time. Tests that
// loop over cases and need an unchanged start read another copy of their own.
class GenSaveTest : public GenEditorsTest {
 protected:
  void SetUp() override { ASSERT_TRUE(test::ReadIeee14(ps_)); }
  TOPFSystem ps_{"ieee14"};
  // Filled again by each load. After loading another unit through it, load the entries to be saved
  // once more, so that both describe the same unit.
  TLoadedTexts loaded_;
  // Messages pile up over all saves of one test, while the script is replaced before each question
  // that is expected.
  test::TScriptedPort port_;
};

TEST_F(GenSaveTest, ANewGeneratorAtABusWithoutOneGetsTheDefaults) {
  // Bus 5 has no unit, so the lookup gives null and the loader uses the bus number and ID passed
  // beside it for a new unit.
  TGenEntries e = LoadGenEntries(ps_, FindGenOfKey(ps_, {5, "1"}), 5, "1", loaded_);
  EXPECT_EQ(ReadEntryNumber(e.MaxMW), 1000);  // 10 per unit
  EXPECT_EQ(ReadEntryNumber(e.MinMvar), -9900);
  EXPECT_EQ(ReadEntryNumber(e.Voltage), 1);
  EXPECT_EQ(e.CostModel, 0);
  EXPECT_EQ(e.Bids.Cell(0, 1), "    0.0");
  EXPECT_TRUE(e.AGC && e.AVR && e.EnforceMWLimits);
  EXPECT_EQ(ReadEntryNumber(e.MVABase), 100);

  // Output enforced into the limits, nearest zero.
  struct TCase {
    // 150 MW is typed each time and lies above the limits. The result is the allowed value nearest
    // zero, not the nearest limit: 50 to 100 gives 50 and not 100, and -20 to 100 gives 0. Limits
    // typed as 100 to 50 are swapped first and give 50.
    std::string min, max;
    double mw;
  } cases[] = {{"50", "100", 50}, {"-20", "100", 0}, {"100", "50", 50}};
  for (const TCase& t : cases) {
    // A fresh case for each row, because each save adds a unit "2" at bus 5 and the ID must be
    // free for the next one.
    TOPFSystem ps("ieee14");
    ASSERT_TRUE(test::ReadIeee14(ps));
    TLoadedTexts loaded;
    TGenEntries n = LoadGenEntries(ps, nullptr, 5, "2", loaded);
    n.MW = "150";
    n.MinMW = t.min;
    n.MaxMW = t.max;
    const int count = ps.GenCount();
    // The key {0, ""} says that no existing unit is shown, so the save makes a new one from the
    // typed bus number and ID. The result's Shown then names the unit for the dialog to turn to.
    const TGenSaveResult r = SaveGenEntries(ps, {0, ""}, n, loaded, 100, port_);
    ASSERT_TRUE(r.Accepted) << t.min;
    EXPECT_EQ(ps.GenCount(), count + 1);
    TGen* gen = FindGenOfKey(ps, {5, "2"});
    ASSERT_NE(gen, nullptr);
    EXPECT_FLOAT_EQ(gen->GetGenMW() * 100, static_cast<float>(t.mw)) << t.min;
    EXPECT_LE(gen->GetMWMin(), gen->GetMWMax());  // max typed below min is swapped
    EXPECT_EQ(r.Shown, (TGenKey{5, "2"}));
  }
}

TEST_F(GenSaveTest, RefusalsLeaveTheCaseUntouched) {
  const TGenKey key{2, "1"};
  // Each row starts from the unit "1" at bus 2 and spoils one thing. An empty bid list keeps the
  // loaded curve, and an empty message means the refusal is silent, as when the user declines the
  // move.
  struct TCase {
    const char* what;
    std::string number, id, mw;
    std::vector<std::pair<std::string, std::string>> bids;
    std::vector<test::TScriptedAnswer> script;
    const char* message;
  } cases[] = {
      {"falling bid price", "2", "1", "40", {{"10", "6"}, {"20", "5"}}, {}, "must not fall"},
      {"no output", "2", "1", "abc", {}, {}, "output"},
      {"unknown bus", "99", "1", "40", {}, {}, "No bus"},
      {"another unit's key", "3", "1", "40", {}, {}, "delete it first"},
      {"a free ID, move declined", "2", "7", "40", {}, {{"move it", 0}}, ""},
  };
  for (const TCase& t : cases) {
    TOPFSystem ps("ieee14");
    ASSERT_TRUE(test::ReadIeee14(ps));
    TLoadedTexts loaded;
    TGenEntries e = LoadGenEntries(ps, FindGenOfKey(ps, key), 0, "", loaded);
    e.Number = t.number;
    e.ID = t.id;
    e.MW = t.mw;
    if (!t.bids.empty()) e.Bids = BidGrid(t.bids);
    test::TScriptedPort port;
    port.script.assign(t.script.begin(), t.script.end());
    const std::string before = GenAux(ps);
    EXPECT_FALSE(SaveGenEntries(ps, key, e, loaded, 100, port).Accepted) << t.what;
    // An answer still in the script would mean its question was not asked, so the save was refused
    // for some other reason than the one tested.
    EXPECT_TRUE(port.script.empty()) << t.what;
    EXPECT_EQ(GenAux(ps), before) << t.what;
    // The modified flag is checked apart from the dump, since a refused save must not make the
    // case look changed either.
    EXPECT_FALSE(ps.GetModified()) << t.what;
    ASSERT_EQ(port.messages.size(), std::string(t.message).empty() ? 0U : 1U) << t.what;
    if (!port.messages.empty()) {
      EXPECT_NE(port.messages[0].find(t.message), std::string::npos) << port.messages[0];
    }
  }
  // A new unit under an ID taken at the bus.
  TGenEntries e = LoadGenEntries(ps_, nullptr, 2, "1", loaded_);
  const std::string before = GenAux(ps_);
  // Saving as a new unit must not overwrite the unit "1" that bus 2 already has, so the taken ID
  // is refused with a message.
  EXPECT_FALSE(SaveGenEntries(ps_, {0, ""}, e, loaded_, 100, port_).Accepted);
  EXPECT_EQ(GenAux(ps_), before);
  ASSERT_EQ(port_.messages.size(), 1U);
  EXPECT_NE(port_.messages[0].find("unique"), std::string::npos);
}

TEST_F(GenSaveTest, WritesOnlyWhatChangedAndKeepsTheRampLimits) {
  const TGenKey key{2, "1"};
  TGen* gen = FindGenOfKey(ps_, key);
  ASSERT_NE(gen, nullptr);
  // The ramp limits are set on the unit itself and not through the entries, so a save that rebuilt
  // the unit from its texts would lose them.
  gen->SetMWRampLimit(0, 0.05F);
  gen->SetMWRampLimit(1, 0.07F);
  // Writing the shown text back would store 0.12346 and lose digits the user did not touch. The
  // text is unchanged since the load, so the stored value has to stay.
  gen->SetMWMax(0.123456F);  // shown rounded to 12.346
  TGenEntries e = LoadGenEntries(ps_, gen, 0, "", loaded_);
  const std::string before = GenAux(ps_);
  ASSERT_TRUE(SaveGenEntries(ps_, key, e, loaded_, 100, port_).Accepted);
  EXPECT_EQ(test::ChangedLines(before, GenAux(ps_)), std::vector<std::string>{});
  EXPECT_EQ(gen->GetMWRampLimit(0), 0.05F);
  EXPECT_EQ(gen->GetMWRampLimit(1), 0.07F);

  // Edited: the setpoint, the bid curve typed out of order and a capability curve with one
  // incomplete column.
  e = LoadGenEntries(ps_, gen, 0, "", loaded_);
  e.Voltage = "1.0456";
  // This is the radio's index; it is stored as model 1.
  e.CostModel = 2;
  e.Bids = BidGrid({{"30", "7"}, {"10", "5"}});
  e.UseCapCurve = true;
  e.Capability.SetCell(1, 0, "10");
  e.Capability.SetCell(1, 1, "-20");
  e.Capability.SetCell(1, 2, "30");
  e.Capability.SetCell(2, 0, "40");
  // Without its minimum the 40 MW column is dropped, and the 10 MW column alone is stored.
  e.Capability.SetCell(2, 1, "");
  e.Capability.SetCell(2, 2, "30");
  ASSERT_TRUE(SaveGenEntries(ps_, key, e, loaded_, 100, port_).Accepted);
  EXPECT_FLOAT_EQ(gen->GetVoltSetpoint(), 1.0456F);
  EXPECT_EQ(gen->GetCostModel(), 1);
  EXPECT_EQ(Points(gen->GetBidCurve()), (std::vector<std::pair<float, float>>{{0.1F, 5.0F}, {0.3F, 7.0F}}));
  // The save sorts the bids inside the entries it was given, so the 10 MW row typed second now
  // stands first.
  EXPECT_EQ(ReadEntryNumber(e.Bids.Cell(0, 1)), 10);  // the grid shows what was stored
  EXPECT_EQ(gen->CapabilityPointCount(), 1);
  EXPECT_TRUE(gen->GetUseCapCurve());
  EXPECT_FLOAT_EQ(gen->GetMWMax(), 0.123456F);
  EXPECT_EQ(gen->GetMWRampLimit(0), 0.05F);

  // With no complete column the curve is off even when checked.
  e = LoadGenEntries(ps_, gen, 0, "", loaded_);
  // The reload put the stored point in column 1 and left the box checked. Blanking its maximum
  // leaves no complete column, so the save removes the point and also turns the curve off.
  e.Capability.SetCell(1, 2, " ");
  ASSERT_TRUE(SaveGenEntries(ps_, key, e, loaded_, 100, port_).Accepted);
  EXPECT_EQ(gen->CapabilityPointCount(), 0);
  EXPECT_FALSE(gen->GetUseCapCurve());
}

TEST_F(GenSaveTest, MovesBaseChangesSlackVoltageAndViews) {
  // A free ID at the same bus: asked, then re-keyed at its bus.
  TGenEntries e = LoadGenEntries(ps_, FindGenOfKey(ps_, {2, "1"}), 0, "", loaded_);
  e.ID = "7";
  // A pair is part of the question's text and the answer to give; 1 agrees to the move and 0
  // declines it.
  port_.script = {{"move it", 1}};
  TGenSaveResult r = SaveGenEntries(ps_, {2, "1"}, e, loaded_, 100, port_);
  ASSERT_TRUE(r.Accepted);
  EXPECT_EQ(r.Shown, (TGenKey{2, "7"}));
  EXPECT_EQ(FindGenOfKey(ps_, {2, "1"}), nullptr);
  ASSERT_NE(ps_.GetBusByNumber(2)->FindGen("7"), nullptr);

  // To another bus, with the machine base changed to 200: the impedances left as shown follow.
  TGen* gen = FindGenOfKey(ps_, {2, "7"});
  // Kept from before the move, to compare with the impedance on the new base.
  const float zx = gen->GetImpedanceValue(1);
  e = LoadGenEntries(ps_, gen, 0, "", loaded_);
  e.Number = "5";
  port_.script = {{"move it", 1}};
  // The new base is passed beside the entries. The impedance texts are untouched since the load
  // and still on base 100, so the save scales the values by 200 / 100 = 2.
  r = SaveGenEntries(ps_, {2, "7"}, e, loaded_, 200, port_);
  ASSERT_TRUE(r.Accepted);
  // The unit is looked up again under its new key, as the pointer from before the move need not be
  // the unit now at bus 5.
  gen = FindGenOfKey(ps_, {5, "7"});
  ASSERT_NE(gen, nullptr);
  EXPECT_EQ(gen->GetBus(), ps_.GetBusByNumber(5));
  EXPECT_FLOAT_EQ(gen->GetImpedanceValue(1), zx * 2);
  EXPECT_EQ(gen->GetMVABase(), 200);

  // The slack's voltage follows the setpoint of its unit.
  TGen* slack = FindGenOfKey(ps_, {1, "1"});
  ASSERT_NE(slack, nullptr);
  e = LoadGenEntries(ps_, slack, 0, "", loaded_);
  e.Voltage = "1.0612";
  ASSERT_TRUE(SaveGenEntries(ps_, {1, "1"}, e, loaded_, 100, port_).Accepted);
  // The bus voltage itself has moved, not just the unit's setpoint; the tolerance covers float
  // storage.
  EXPECT_NEAR(ps_.GetBusByNumber(1)->GetVoltPU(), 1.0612, 1e-6);

  // The base-case view writes nothing.
  e.Voltage = "0.95";
  const std::string before = GenAux(ps_);
  // In this view the save reports acceptance, so a dialog may close, yet it stores nothing. The
  // mode is set back before the second dump so that both dumps show the present case.
  ps_.SetModelMode(KyModelModeBaseCase, false);
  EXPECT_TRUE(SaveGenEntries(ps_, {1, "1"}, e, loaded_, 100, port_).Accepted);
  ps_.SetModelMode(KyModelModePresent, false);
  EXPECT_EQ(GenAux(ps_), before);
}

// The fault page's sequence data: defaults left as shown make no record; an edited value
// (or an ungrounded neutral) makes one holding every page value; a record returned to the
// defaults is removed.
TEST_F(GenSaveTest, TheFaultRecordIsMadeOnlyForValuesOffTheDefaults) {
  const TGenKey key{2, "1"};
  TGen* gen = FindGenOfKey(ps_, key);
  ASSERT_NE(gen, nullptr);
  // These positive-sequence values are what the page offers as defaults for the other sequences,
  // which is why an unedited record below holds 0.01 and 0.2.
  gen->SetImpedanceValue(0, 0.01F);
  gen->SetImpedanceValue(1, 0.2F);
  const struct {
    const char* What;
    // The entry to edit, as a pointer to member. It is null in the second row, where no sequence
    // value is edited and the neutral's grounding is what changes.
    std::string TGenEntries::*Text;
    bool Grounded;
  } rows[] = {{"zero sequence X", &TGenEntries::ZeroX, true}, {"ungrounded", nullptr, false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.What);
    TGenEntries e = LoadGenEntries(ps_, gen, 0, "", loaded_);
    EXPECT_TRUE(e.FaultDefaultsShown);
    EXPECT_EQ(e.NegX, e.PosX);
    EXPECT_EQ(ReadEntryNumber(e.NeutralR), 0);
    ASSERT_TRUE(SaveGenEntries(ps_, key, e, loaded_, 100, port_).Accepted);
    // Either there is no fault solver at all or it has no record for this unit; looking must allow
    // for the null solver.
    EXPECT_TRUE(FaultSolverOf(ps_) == nullptr || FaultSolverOf(ps_)->FindGenSC(gen) == nullptr);

    e = LoadGenEntries(ps_, gen, 0, "", loaded_);
    if (row.Text) e.*row.Text = "0.05";
    e.Grounded = row.Grounded;
    e.NeutralR = "0.003";
    e.FaultDefaultsShown = false;  // what an edit on the page does
    ASSERT_TRUE(SaveGenEntries(ps_, key, e, loaded_, 100, port_).Accepted);
    ASSERT_NE(FaultSolverOf(ps_), nullptr);
    const TGenSCRecord* record = FaultSolverOf(ps_)->FindGenSC(gen);
    ASSERT_NE(record, nullptr);
    EXPECT_FALSE(record->IsDefault);
    EXPECT_EQ(record->NeutralGrounded, row.Grounded);
    // The edited row stores the typed 0.05. The other row keeps the default, the positive-sequence
    // 0.2, because a record holds every page value and not just the edited one.
    EXPECT_FLOAT_EQ(record->X0, row.Text ? 0.05F : 0.2F);
    EXPECT_FLOAT_EQ(record->R2, 0.01F);
    EXPECT_FLOAT_EQ(record->X2, 0.2F);
    EXPECT_FLOAT_EQ(record->Rn, 0.003F);
    EXPECT_FLOAT_EQ(gen->GetImpedanceValue(1), 0.2F);

    e = LoadGenEntries(ps_, gen, 0, "", loaded_);
    EXPECT_FALSE(e.FaultDefaultsShown);
    EXPECT_FLOAT_EQ(static_cast<float>(ReadEntryNumber(e.NeutralR).value_or(0)), 0.003F);
    e.ZeroX = e.PosX;
    e.NeutralR = "0";
    e.Grounded = true;
    // The flag still says the values are not the defaults, so the save has to compare the values
    // themselves to drop the record. The next row relies on that, as it starts by expecting the
    // defaults.
    ASSERT_TRUE(SaveGenEntries(ps_, key, e, loaded_, 100, port_).Accepted);
    EXPECT_EQ(FaultSolverOf(ps_)->FindGenSC(gen), nullptr);
  }
}

// The owners of a unit as (number, percent) pairs.
std::vector<std::pair<int, float>> Owners(const TGen& gen) {
  std::vector<std::pair<int, float>> out;
  // Owners are numbered from 1, unlike the entry arrays, which start at 0.
  for (int n = 1; n <= gen.OwnerCount(); ++n) out.emplace_back(gen.GetOwnerNumber(n), gen.GetOwnerPercent(n));
  return out;
}

// Fills all four owner slots. Those not listed are blanked, so nothing from the previous load
// stays behind in them.
void SetOwners(TGenEntries& e, const std::vector<std::pair<std::string, std::string>>& owners) {
  for (std::size_t i = 0; i < 4; ++i) {
    e.OwnerNumber[i] = i < owners.size() ? owners[i].first : "";
    e.OwnerPercent[i] = i < owners.size() ? owners[i].second : "0.0";
  }
}

TEST_F(GenSaveTest, TheOwnerPageWritesTheOwnersUpToTheFirstBlankAndTheGroups) {
  const TGenKey key{2, "1"};
  TGen* gen = FindGenOfKey(ps_, key);
  ASSERT_NE(gen, nullptr);
  // The bus's owner, wholly; a new unit shows the same.
  TGenEntries e = LoadGenEntries(ps_, gen, 0, "", loaded_);
  EXPECT_TRUE(e.DefaultOwner);
  EXPECT_EQ(ReadEntryInteger(e.OwnerNumber[0]), 1);
  EXPECT_EQ(ReadEntryNumber(e.OwnerPercent[0]), 100);
  EXPECT_EQ(e.OwnerNumber[1], "");
  EXPECT_EQ(ReadEntryInteger(e.AreaNumber), 1);
  // A new unit at bus 2 takes its substation from the bus, so both loads show the same number.
  EXPECT_EQ(ReadEntryInteger(e.SubNumber), ReadEntryInteger(LoadGenEntries(ps_, nullptr, 2, "9", loaded_).SubNumber));
  EXPECT_EQ(ReadEntryInteger(LoadGenEntries(ps_, nullptr, 6, "9", loaded_).OwnerNumber[0]), 2);

  // The steps run in order on one unit, and each starts from what the last one stored: "owner 2
  // blank" expects the 6, 7 and 8 of the step before. In the merge, owner 5 has 30 + 30 = 60 and
  // owner 6 has 30, while owner 0 is dropped with its 10. Scaled by the remaining 90, that is
  // 66.67 and 33.33 percent.
  struct TStep {
    const char* what;
    std::vector<std::pair<std::string, std::string>> owners;
    std::vector<std::pair<int, float>> stored;
  } steps[] = {
      {"four owners", {{"5", "40"}, {"6", "20"}, {"7", "20"}, {"8", "20"}}, {{5, 40}, {6, 20}, {7, 20}, {8, 20}}},
      // A blank owner 2 ends the owners written: 2 to 4 stay as they were.
      {"owner 2 blank", {{"9", "40"}, {"", "0"}, {"3", "50"}}, {{9, 40}, {6, 20}, {7, 20}, {8, 20}}},
      {"shares scaled to 100 and merged", {{"5", "30"}, {"5", "30"}, {"6", "30"}, {"0", "10"}},
       {{5, 66.666664F}, {6, 33.333332F}}},
      // Owner 0 removes that owner; the bus's owner alone is the default owner again.
      {"owner 2 removed", {{"1", "100"}, {"0", "0"}}, {{1, 100}}},
  };
  for (const TStep& t : steps) {
    // Loaded again for each step, so that the loaded texts match the owners just stored.
    e = LoadGenEntries(ps_, gen, 0, "", loaded_);
    SetOwners(e, t.owners);
    ASSERT_TRUE(SaveGenEntries(ps_, key, e, loaded_, 100, port_).Accepted) << t.what;
    EXPECT_EQ(Owners(*gen), t.stored) << t.what;
    // The owners know the unit again.
    for (int n = 1; n <= gen->OwnerCount(); ++n) {
      ASSERT_NE(gen->GetOwner(n), nullptr) << t.what;
      EXPECT_TRUE(gen->GetOwner(n)->HasDevice(gen)) << t.what;
    }
  }
  EXPECT_TRUE(gen->HasDefaultOwner());

  // The own area and zone; a blank one keeps the unit's.
  e = LoadGenEntries(ps_, gen, 0, "", loaded_);
  e.ZoneNumber = "2";
  e.AreaNumber = " ";
  ASSERT_TRUE(SaveGenEntries(ps_, key, e, loaded_, 100, port_).Accepted);
  EXPECT_EQ(gen->GetZone()->GetNumber(), 2);
  EXPECT_EQ(gen->GetArea()->GetNumber(), 1);
  EXPECT_EQ(LoadGenEntries(ps_, gen, 0, "", loaded_).ZoneName, gen->GetZone()->GetName());
}

TEST_F(GenSaveTest, OwnerAndGroupEntriesThatAreNoNumbersRefuseTheSave) {
  const TGenKey key{2, "1"};
  struct TCase {
    // Empty owners or an empty area leave the loaded entries as they are, so each row holds one
    // bad entry. The message has to name the slot at fault, such as "Owner 2" for the 150 percent.
    const char* what;
    std::vector<std::pair<std::string, std::string>> owners;
    std::string area;
    const char* message;
  } cases[] = {
      {"owner percent no number", {{"5", "4o"}}, "", "Owner 1"},
      {"owner percent above 100", {{"5", "60"}, {"6", "150"}}, "", "Owner 2"},
      {"owner number no number", {{"5x", "60"}}, "", "Owner 1"},
      {"area no number", {}, "1x", "Area"},
  };
  for (const TCase& t : cases) {
    TOPFSystem ps("ieee14");
    ASSERT_TRUE(test::ReadIeee14(ps));
    TLoadedTexts loaded;
    TGenEntries e = LoadGenEntries(ps, FindGenOfKey(ps, key), 0, "", loaded);
    if (!t.owners.empty()) SetOwners(e, t.owners);
    if (!t.area.empty()) e.AreaNumber = t.area;
    // A valid edit made beside the bad one. The unchanged dump shows that the owners and groups
    // are checked before any entry is written.
    e.MW = "45";
    test::TScriptedPort port;
    const std::string before = GenAux(ps);
    EXPECT_FALSE(SaveGenEntries(ps, key, e, loaded, 100, port).Accepted) << t.what;
    EXPECT_EQ(GenAux(ps), before) << t.what;
    ASSERT_EQ(port.messages.size(), 1U) << t.what;
    EXPECT_NE(port.messages[0].find(t.message), std::string::npos) << port.messages[0];
  }
}

TEST_F(GenSaveTest, FindWalkAndDelete) {
  // Find by number and by name: an unknown ID finds the bus's first unit only from the bus field.
  EXPECT_EQ(FindGenByNumberEntry(ps_, " 2", "1", false), FindGenOfKey(ps_, {2, "1"}));
  // The last argument says that the search came from the bus field. There an unknown ID falls back
  // to the bus's first unit; from the ID field the same entries find nothing.
  EXPECT_EQ(FindGenByNumberEntry(ps_, "2", "7", true), FindGenOfKey(ps_, {2, "1"}));
  EXPECT_EQ(FindGenByNumberEntry(ps_, "2", "7", false), nullptr);
  EXPECT_EQ(FindGenByNumberEntry(ps_, "4", "1", true), nullptr);  // no unit at the bus
  EXPECT_EQ(FindGenByNumberEntry(ps_, "two", "1", true), nullptr);
  EXPECT_EQ(FindGenByNameEntry(ps_, " bus3 ", "1", false), FindGenOfKey(ps_, {3, "1"}));
  EXPECT_EQ(FindGenByNameEntry(ps_, "BUS3", "7", true), FindGenOfKey(ps_, {3, "1"}));
  EXPECT_EQ(FindGenByNameEntry(ps_, "BUS3", "7", false), nullptr);

  // The walk goes one slot at a time and stops at the ends.
  const int count = ps_.GenCount();
  // The deletes below need a third unit to slide into slot 2.
  ASSERT_GE(count, 3);
  // Builds the key the lookups expect, with blanks trimmed from the stored ID. Slots in GetGen
  // count from 1 to GenCount.
  auto keyOf = [](const TGen* g) { return TGenKey{g->GetBusNumber(), TrimBlank(g->GetID())}; };
  EXPECT_EQ(NeighbourGen(ps_, keyOf(ps_.GetGen(1)), true), ps_.GetGen(2));
  EXPECT_EQ(NeighbourGen(ps_, keyOf(ps_.GetGen(2)), false), ps_.GetGen(1));
  EXPECT_EQ(NeighbourGen(ps_, keyOf(ps_.GetGen(1)), false), nullptr);
  EXPECT_EQ(NeighbourGen(ps_, keyOf(ps_.GetGen(count)), true), nullptr);

  // Delete: declined leaves the case; the last unit steps back to the one before it.
  const std::string before = GenAux(ps_);
  port_.script = {{"delete the generator at bus", 0}};
  EXPECT_FALSE(DeleteGenOfKey(ps_, keyOf(ps_.GetGen(count)), port_));
  EXPECT_EQ(GenAux(ps_), before);
  // Taken before the delete, while the slot still holds the unit that should be shown next.
  const TGenKey previous = keyOf(ps_.GetGen(count - 1));
  port_.script = {{"delete the generator at bus", 1}};
  EXPECT_EQ(DeleteGenOfKey(ps_, keyOf(ps_.GetGen(count)), port_), previous);
  EXPECT_EQ(ps_.GenCount(), count - 1);
  // A unit in the middle: the one now in its slot.
  const TGenKey third = keyOf(ps_.GetGen(3));
  port_.script = {{"delete", 1}};
  // Deleting slot 2 moves the third unit into it, and its key comes back as the one to show.
  EXPECT_EQ(DeleteGenOfKey(ps_, keyOf(ps_.GetGen(2)), port_), third);
  while (ps_.GenCount() > 1) {
    // Each delete uses up its answer, so the script is filled again on every pass.
    port_.script = {{"delete", 1}};
    ASSERT_TRUE(DeleteGenOfKey(ps_, keyOf(ps_.GetGen(1)), port_));
  }
  port_.script = {{"delete", 1}};
  // With the last unit gone there is none to show, and the key returned is the empty one.
  EXPECT_EQ(DeleteGenOfKey(ps_, keyOf(ps_.GetGen(1)), port_), TGenKey{});
  EXPECT_EQ(ps_.GenCount(), 0);
  EXPECT_TRUE(ps_.GetModified());
}

TEST_F(GenSaveTest, ConvertCubicToLinearUsesTheCoefficientsAsTyped) {
  const TGenKey key{2, "1"};
  TGen* gen = FindGenOfKey(ps_, key);
  TGenEntries e = LoadGenEntries(ps_, gen, 0, "", loaded_);
  const TCurveCells shownBids = e.Bids;
  // Zero break points would give no segments, so the conversion is refused with a message.
  EXPECT_FALSE(ConvertCubicToLinearEntries(e, 0, port_));
  ASSERT_EQ(port_.messages.size(), 1U);
  EXPECT_NE(port_.messages[0].find("break points"), std::string::npos);
  e.MinMW = "100";
  e.MaxMW = "100";
  // Equal limits leave no range to divide. The entries keep their bid grid, as the copy taken at
  // the start shows.
  EXPECT_FALSE(ConvertCubicToLinearEntries(e, 2, port_));
  EXPECT_EQ(e.Bids, shownBids);

  // Typed, not stored: B 10, C 0.01, D 0, fuel 2, O&M 1 over 0 to 100 MW in two steps.
  e.MinMW = "0";
  e.MaxMW = "100";
  e.IOB = "10";
  e.IOC = "0.01";
  e.IOD = "0";
  e.FuelCost = "2";
  e.VariableOM = "1";
  const std::string before = GenAux(ps_);
  // Two steps over 0 to 100 MW are 50 MW wide and start at 0 and 50. Each is priced at its middle,
  // 25 and 75 MW, which gives 22 and 2 x (10 + 2 x 0.01 x 75) + 1 = 24.
  ASSERT_TRUE(ConvertCubicToLinearEntries(e, 2, port_));
  EXPECT_EQ(GenAux(ps_), before);  // nothing written before the save
  EXPECT_EQ(e.CostModel, 2);
  ASSERT_EQ(e.Bids.Rows(), 3);
  EXPECT_EQ(ReadEntryNumber(e.Bids.Cell(0, 1)), 0);
  EXPECT_EQ(ReadEntryNumber(e.Bids.Cell(1, 1)), 22);  // 2 x (10 + 2 x 0.01 x 25) + 1
  EXPECT_EQ(ReadEntryNumber(e.Bids.Cell(0, 2)), 50);
  EXPECT_EQ(ReadEntryNumber(e.Bids.Cell(1, 2)), 24);  // at 75 MW
  EXPECT_EQ(e.Bids.Cell(0, 0), shownBids.Cell(0, 0));  // the headers stay
  ASSERT_TRUE(SaveGenEntries(ps_, key, e, loaded_, 100, port_).Accepted);
  EXPECT_EQ(gen->GetCostModel(), KyGenCostPiecewiseLinear);
  EXPECT_EQ(Points(gen->GetBidCurve()), (std::vector<std::pair<float, float>>{{0.0F, 22.0F}, {0.5F, 24.0F}}));
}

// Outside the present case the dialogs show the stored base case or the difference.
TEST_F(GenSaveTest, TheBaseCaseAndDifferenceViewsShowTheirValues) {
  TGen* gen = FindGenOfKey(ps_, {2, "1"});
  // The base case is stored before the changes that follow, so the present differs from it by
  // exactly those: 0.1 per unit, or 10 MW, and the setpoint.
  SetPresentAsBaseCase(ps_);
  const double baseMW = gen->GetMW(false) * 100;
  gen->SetMW(gen->GetMW(false) + 0.1F);
  gen->SetVoltSetpoint(1.05F);
  struct TView {
    int view;
    double mw;
  } views[] = {{KyModelModePresent, baseMW + 10}, {KyModelModeBaseCase, baseMW}, {KyModelModeDifference, 10}};
  for (const TView& v : views) {
    ps_.SetModelMode(v.view, false);
    const TGenEntries e = LoadGenEntries(ps_, gen, 0, "", loaded_);
    // The MW are read back from rounded text, so a small tolerance is needed.
    EXPECT_NEAR(ReadEntryNumber(e.MW).value_or(-1), v.mw, 0.0006) << v.view;
    // The upper limit is the same in both cases, so its difference is 0; the other two views show
    // the limit itself.
    EXPECT_EQ(ReadEntryNumber(e.MaxMW), v.view == KyModelModeDifference ? 0 : gen->GetMWMax() * 100) << v.view;
  }
  ps_.SetModelMode(KyModelModeBaseCase, false);
  // The setpoint became 1.05 after the base case was stored, so seeing 1.05 here would mean the
  // present value leaked into this view.
  EXPECT_NE(ReadEntryNumber(LoadGenEntries(ps_, gen, 0, "", loaded_).Voltage), 1.05);
  ps_.SetModelMode(KyModelModePresent, false);
  ClearBaseCase(&ps_, false);
}

// The fuel-cost exit follows the case's remembered answer: always, never, or ask, where Yes
// to All and No to All are remembered.
TEST_F(GenSaveTest, TheFuelCostQuestionRemembersYesToAllAndNoToAll) {
  using A = TKyFuelCostRescaleAnswer;
  // The answers are 0 for No, 1 for Yes, 2 for Yes to All and 3 for No to All. Only the last two
  // change what is remembered; a plain Yes or No asks again next time.
  struct TCase {
    A remembered;
    int answer;  // -1: not asked
    bool scaled;
    A after;
  } cases[] = {{A::Ask, 1, true, A::Ask},       {A::Ask, 0, false, A::Ask},   {A::Ask, 2, true, A::YesToAll},
               {A::Ask, 3, false, A::NoToAll}, {A::YesToAll, -1, true, A::YesToAll},
               {A::NoToAll, -1, false, A::NoToAll}};
  for (const TCase& t : cases) {
    // Set for each row, because the case keeps the answer and would carry it over from the row
    // before.
    ps_.SetFuelCostRescaleAnswer(t.remembered);
    TGenEntries e = LoadGenEntries(ps_, FindGenOfKey(ps_, {2, "1"}), 0, "", loaded_);
    e.Bids = BidGrid({{"10", "20.00"}});
    e.FixedCost = "100";
    test::TScriptedPort port;
    // Where an answer is remembered the script stays empty, as no question is expected.
    if (t.answer >= 0) port.script = {{"fuel cost", t.answer}};
    EXPECT_EQ(FollowFuelCostChange(ps_, e, 2, 3, port), t.scaled) << t.answer;
    EXPECT_TRUE(port.script.empty());
    EXPECT_EQ(ReadEntryNumber(e.Bids.Cell(1, 1)), t.scaled ? 30 : 20) << t.answer;
    EXPECT_EQ(ReadEntryNumber(e.FixedCost), t.scaled ? 150 : 100) << t.answer;
    EXPECT_EQ(ps_.GetFuelCostRescaleAnswer(), t.after) << t.answer;
  }
}

// The save re-applies the unit's output once everything is written: its Mvar limits follow
// the capability curve just saved.
TEST_F(GenSaveTest, TheMvarLimitsFollowTheCapabilityCurveSaved) {
  const TGenKey key{2, "1"};
  TGen* gen = FindGenOfKey(ps_, key);
  TGenEntries e = LoadGenEntries(ps_, gen, 0, "", loaded_);
  e.UseCapCurve = true;
  // The point sits at the unit's own output, so the limits are those of the point itself: -5 and 7
  // Mvar, stored as -0.05 and 0.07 per unit.
  const char* point[3] = {"40", "-5", "7"};  // the unit's output, 40 MW
  for (int row = 0; row < 3; ++row) e.Capability.SetCell(1, row, point[row]);
  ASSERT_TRUE(SaveGenEntries(ps_, key, e, loaded_, 100, port_).Accepted);
  EXPECT_FLOAT_EQ(gen->GetMvarMin(), -0.05F);
  EXPECT_FLOAT_EQ(gen->GetMvarMax(), 0.07F);
}

}  // namespace gen_editors_test
}  // namespace ky
