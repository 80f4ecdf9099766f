// The three-winding transformer dialog's save and the setting of its two-winding equivalents,
// on the shared 14-bus case (buses 5 at 69 kV and 6 and 12 at 138 kV as terminals).
#include <gtest/gtest.h>

#include "case/PowerSystem.h"
#include "dialogs/DialogTestSupport.h"
#include "dialogs/branches/ThreeWindingDialog.h"
#include "dialogs/branches/ThreeWindingGrid.h"
#include "grids/CaseGridPS.h"
#include "grids/EditTestSupport.h"
#include "network/branches/TRLineFieldIds.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "network/buses/Bus.h"
#include "support/TestCaptions.h"

namespace ky {
namespace three_winding_dialog_test {

using test::TScriptedPort;

// Text the scripted answer in TFixture::Set is filed under; the answer is 1 for Yes and 0 for No.
constexpr const char* kSetQuestion = "set the two-winding equivalent";

// The order of the members matters: ok is initialised last, by reading the case into ps, so ps has
// to stand above it. A member initialiser cannot assert, so each test asserts ok before it uses
// the case.
struct TFixture {
  test::TProgramCaptions captions;
  TOPFSystem ps{"ieee14"};
  TScriptedPort port;
  TLoadedTexts loaded;
  bool ok = test::ReadIeee14(ps);

  // The entries of a new transformer 5-6-Tertiary, ID 1.
  static T3WDialogTexts NewTexts(const char* tertiary) {
    // Loading from no transformer gives the starting entries, and only those under test are
    // replaced. The pairs stand in the order 1-2, 2-3, 3-1: the star resistance of winding 2 is
    // (0.01 + 0.03 - 0.02) / 2 = 0.01.
    T3WDialogTexts t = Load3WDialogTexts(nullptr);
    t.BusNum = {"5", "6", tertiary};
    t.Pairs.R = {"0.01", "0.03", "0.02"};
    t.Pairs.X = {"0.1", "0.3", "0.2"};
    t.LTC = "1.05";
    t.MagG = "0.003";
    t.MagB = "-0.03";
    return t;
  }
  T3WXFormer* Set(T3WXFormer* shown, const T3WDialogTexts& t, bool answerYes = true) {
    // The answer has to be in the script before the call, since the question is asked while the
    // equivalents are being set.
    port.script.push_back({kSetQuestion, answerYes ? 1 : 0});
    // shown is null for a new transformer, and the result is the transformer to show afterwards,
    // which may also be null.
    return Set3WEquivalents(ps, shown, t, loaded, true, Insert3WXFValuesOf(shown), port);
  }
};

// Adds up the magnetizing conductance of the windings that exist. GetWinding gives null for an
// absent tertiary, so the sum holds for two windings as well as three.
double SumOfWindingMagG(const T3WXFormer& xf) {
  double g = 0;
  for (int k = 0; k < 3; ++k)
    if (const TTRLine* w = xf.GetWinding(k)) g += w->XFData()->GetMagnetizingG();
  return g;
}

TEST(ThreeWindingDialog, SettingANewTransformerCreatesTheBusesItNeedsNamedAfterTheLowestVoltageTerminal) {
  struct TCase {
    const char* tertiary;
    int windings;
    int newBuses;
    const char* starName;
  } cases[] = {
      {"0", 2, 1, "BUS5STR"},     // no tertiary: its winding becomes a shunt at the star bus
      {"12", 3, 1, "BUS5STR"},    // an existing tertiary bus
      {"5000", 3, 2, "BUS5STR"},  // an unknown tertiary number: a bus with the first free number
  };
  for (const TCase& c : cases) {
    // A fresh case for each row: buses left by an earlier row would move the first free number
    // away from 15.
    TFixture f;
    ASSERT_TRUE(f.ok);
    const int buses = f.ps.BusCount();
    // Cleared here so that the check after the set shows that the set itself marks the case as
    // modified.
    f.ps.SetModified(false);
    T3WXFormer* xf = f.Set(nullptr, TFixture::NewTexts(c.tertiary));
    ASSERT_NE(xf, nullptr) << c.tertiary;
    EXPECT_TRUE(f.ps.GetModified()) << c.tertiary;
    EXPECT_TRUE(f.port.messages.empty()) << c.tertiary;
    EXPECT_EQ(f.ps.ThreeWindingXFCount(), 1);
    // The star bus is always one of the new buses; a tertiary number that no bus has adds a
    // second.
    EXPECT_EQ(f.ps.BusCount(), buses + c.newBuses) << c.tertiary;
    EXPECT_EQ(xf->WindingCount(), c.windings) << c.tertiary;
    const TBus* star = xf->GetStarBus();
    ASSERT_NE(star, nullptr);
    // Bus 5 at 69 kV is the lowest of the terminals beside 138 kV, so the star bus takes both its
    // name and its nominal voltage from it.
    EXPECT_EQ(star->GetName(), c.starName);
    EXPECT_FLOAT_EQ(star->GetNomVolt(), 69.0F);
    // The typed 5000 is not used as a number. The case ends at bus 14, so the tertiary bus is made
    // first as 15 and the star bus follows as 16.
    if (std::string(c.tertiary) == "5000") {
      EXPECT_EQ(xf->GetTerminalBus(2)->GetBusNum(), 15);
      EXPECT_EQ(xf->GetTerminalBus(2)->GetName(), "BUS5TER");
      EXPECT_EQ(star->GetBusNum(), 16);
    } else {
      EXPECT_EQ(star->GetBusNum(), 15);
    }
    // The total magnetizing conductance is shared over the windings present: none is lost
    // without a tertiary.
    EXPECT_NEAR(SumOfWindingMagG(*xf), 0.003, 1e-7) << c.tertiary;
    // The LTC entry ends up as the tap of the primary winding.
    EXPECT_NEAR(xf->GetPrimary()->GetTap(), 1.05, 1e-6);
    // The primary's share is (R12 + R31 - R23) / 2 = (0.01 + 0.02 - 0.03) / 2 = 0, hence a
    // tolerance about zero.
    EXPECT_NEAR(xf->GetPrimary()->GetR(), 0.0, 2e-7);
    EXPECT_NEAR(xf->GetSecondary()->GetR(), 0.01, 1e-7);
    if (c.windings == 2) {
      // 1 / (R3 + jX3) with R3 = 0.02, X3 = 0.2.
      EXPECT_NEAR(star->GetShuntG(), 0.02 / 0.0404, 1e-4);
      // The divisor is 0.02² + 0.2² = 0.0404, which gives G of about 0.495 and B of about -4.95,
      // negative because the winding is inductive.
      EXPECT_NEAR(star->GetShuntB(), -0.2 / 0.0404, 1e-4);
    } else {
      // With a real tertiary the same impedance sits in its winding, and the star bus must not
      // carry it a second time as a shunt.
      EXPECT_NEAR(xf->GetTertiary()->GetR(), 0.02, 1e-7);
      EXPECT_FLOAT_EQ(star->GetShuntG(), 0.0F);
    }
  }
}

TEST(ThreeWindingDialog, RefusedRequestsCreateNothing) {
  struct TCase {
    const char* what;
    const char* secondary;
    const char* expect;
    bool duplicate;
    // Read only by the row without an expected message, as the other rows script no answer.
    bool answerYes;
  } cases[] = {
      {"missing secondary bus", "77", "without at least a valid primary", false, true},
      {"same buses and ID", "6", "same bus numbers and ID already exists", true, true},
      {"the question answered No", "6", "", false, false},
  };
  for (const TCase& c : cases) {
    TFixture f;
    ASSERT_TRUE(f.ok);
    // The duplicate row first creates the transformer 5-6-12 that the request then collides with;
    // in the other rows first stays null.
    T3WXFormer* first = c.duplicate ? f.Set(nullptr, TFixture::NewTexts("12")) : nullptr;
    const int buses = f.ps.BusCount();
    // Taken after that first set, so the comparison covers the refused request alone.
    const std::string before = test::BranchAux(f.ps);
    T3WDialogTexts t = TFixture::NewTexts("12");
    t.BusNum[1] = c.secondary;
    T3WXFormer* shown = nullptr;
    // Refusals that come with a message are called directly, with no answer in the script. The row
    // answered No goes through Set, which scripts its answer, and ends without a message.
    if (*c.expect) {
      shown = Set3WEquivalents(f.ps, nullptr, t, f.loaded, true, TInsert3WXFValues{}, f.port);
      ASSERT_EQ(f.port.messages.size(), 1U) << c.what;
      EXPECT_NE(f.port.messages[0].find(c.expect), std::string::npos) << f.port.messages[0];
    } else {
      shown = f.Set(nullptr, t, c.answerYes);
      EXPECT_TRUE(f.port.messages.empty());
    }
    EXPECT_EQ(shown, first) << c.what;  // a duplicate shows the transformer that holds the key
    EXPECT_EQ(f.ps.BusCount(), buses) << c.what;
    EXPECT_EQ(f.ps.ThreeWindingXFCount(), c.duplicate ? 1 : 0) << c.what;
    EXPECT_TRUE(test::ChangedLines(before, test::BranchAux(f.ps)).empty()) << c.what;
  }
}

// Setting a shown transformer again must update it in place. The counts rule out added or dropped
// buses and branches, and the pointer of the tertiary rules out a winding that was deleted and
// made anew.
TEST(ThreeWindingDialog, ResettingAnExistingTransformerKeepsItsWindingsAndBuses) {
  TFixture f;
  ASSERT_TRUE(f.ok);
  T3WXFormer* xf = f.Set(nullptr, TFixture::NewTexts("12"));
  ASSERT_NE(xf, nullptr);
  const int buses = f.ps.BusCount(), branches = f.ps.BranchCount();
  const TTRLine* tertiary = xf->GetTertiary();
  T3WDialogTexts t = Load3WDialogTexts(xf);
  Remember3WDialogTexts(t, f.loaded);
  // Ten times the first resistances: the star values become (0.1 + 0.2 - 0.3) / 2 = 0, then 0.1
  // and 0.2.
  t.Pairs.R = {"0.1", "0.3", "0.2"};
  EXPECT_EQ(f.Set(xf, t), xf);
  EXPECT_EQ(f.ps.BusCount(), buses);
  EXPECT_EQ(f.ps.BranchCount(), branches);
  EXPECT_EQ(xf->GetTertiary(), tertiary);
  EXPECT_EQ(xf->WindingCount(), 3);
  EXPECT_NEAR(xf->GetPrimary()->GetR(), 0.0, 2e-7);
  EXPECT_NEAR(xf->GetSecondary()->GetR(), 0.1, 1e-7);
  EXPECT_NEAR(xf->GetTertiary()->GetR(), 0.2, 1e-7);
}

TEST(ThreeWindingDialog, ApplyWritesOnlyEditedEntriesAndNothingWithoutAnEdit) {
  TFixture f;
  ASSERT_TRUE(f.ok);
  T3WXFormer* xf = f.Set(nullptr, TFixture::NewTexts("12"));
  ASSERT_NE(xf, nullptr);
  T3WDialogTexts t = Load3WDialogTexts(xf);
  // Apply tells an edit by comparing the entries with these remembered texts, so they have to be
  // remembered after loading and before any entry is changed.
  Remember3WDialogTexts(t, f.loaded);
  const std::string before = test::BranchAux(f.ps);
  // The entries equal the remembered ones, so the result is false and the branch data stays as it
  // was.
  EXPECT_FALSE(Apply3WEntries(f.ps, *xf, t, f.loaded, t.Status));
  EXPECT_TRUE(test::ChangedLines(before, test::BranchAux(f.ps)).empty());

  // The secondary's fixed tap 1.025 at 138 kV on a 138 kV bus; the pairs typed anew.
  t.FixedTap[1] = "1.025";
  t.Pairs.R = {"0.1", "0.3", "0.2"};
  t.Pairs.X = {"0", "0.3", "0.2"};
  f.ps.SetModified(false);
  EXPECT_TRUE(Apply3WEntries(f.ps, *xf, t, f.loaded, t.Status));
  EXPECT_TRUE(f.ps.GetModified());
  EXPECT_NEAR(xf->GetSecondary()->GetTap(), 1.025, 1e-6);
  EXPECT_NEAR(xf->GetSecondary()->GetR(), 0.1, 1e-7);
  EXPECT_FLOAT_EQ(xf->Data().X12, 0.0001F);  // a zero reactance becomes the minimum
  // The magnetizing entries were not edited, so their total has to survive the rewriting of the
  // windings' impedances.
  EXPECT_NEAR(SumOfWindingMagG(*xf), 0.003, 1e-7);
  EXPECT_FALSE(test::ChangedLines(before, test::BranchAux(f.ps)).empty());
}

TEST(ThreeWindingDialog, ASetKeepsTheCaseListInTerminalBusOrder) {
  TFixture f;
  ASSERT_TRUE(f.ok);
  const auto texts = [](const char* primary, const char* secondary) {
    // Without a tertiary, so that only the primary and secondary numbers decide the order.
    T3WDialogTexts t = TFixture::NewTexts("0");
    t.BusNum[0] = primary;
    t.BusNum[1] = secondary;
    return t;
  };
  // Set in the reverse of the expected order, so a list that merely appends would fail. The pairs
  // 5-6 and 5-12 also tell numbers from texts, since "12" sorts before "6" as text.
  T3WXFormer* later = f.Set(nullptr, texts("6", "12"));
  T3WXFormer* second = f.Set(nullptr, texts("5", "12"));
  T3WXFormer* first = f.Set(nullptr, texts("5", "6"));
  ASSERT_TRUE(later && second && first);
  ASSERT_EQ(f.ps.ThreeWindingXFCount(), 3);
  EXPECT_EQ(f.ps.GetThreeWindingXF(0), first);
  EXPECT_EQ(f.ps.GetThreeWindingXF(1), second);
  EXPECT_EQ(f.ps.GetThreeWindingXF(2), later);
}

TEST(ThreeWindingDialog, TheStatusOpensAndClosesEveryWindingAtOnceOnlyWhereTheViewWrites) {
  TFixture f;
  ASSERT_TRUE(f.ok);
  T3WXFormer* xf = f.Set(nullptr, TFixture::NewTexts("12"));
  ASSERT_NE(xf, nullptr);
  // Counts without a null check, so it is valid only for a transformer with all three windings, as
  // the one with tertiary bus 12 has.
  const auto closedWindings = [xf] {
    int n = 0;
    for (int k = 0; k < 3; ++k) n += xf->GetWinding(k)->IsClosed() ? 1 : 0;
    return n;
  };
  ASSERT_EQ(closedWindings(), 3);
  // In the base case and difference views the request returns false and leaves the windings
  // closed, which is counted once the present view is back.
  for (int view : {KyModelModeBaseCase, KyModelModeDifference}) {
    f.ps.SetModelMode(view, false);
    EXPECT_FALSE(Set3WWindingStatus(f.ps, *xf, false)) << view;
  }
  f.ps.SetModelMode(KyModelModePresent, false);
  EXPECT_EQ(closedWindings(), 3);
  f.ps.SetModified(false);
  EXPECT_TRUE(Set3WWindingStatus(f.ps, *xf, false));
  EXPECT_EQ(closedWindings(), 0);
  EXPECT_TRUE(f.ps.GetModified());
  // The result tells whether something changed, so opening windings that are already open gives
  // false.
  EXPECT_FALSE(Set3WWindingStatus(f.ps, *xf, false));  // already open
  EXPECT_TRUE(Set3WWindingStatus(f.ps, *xf, true));
  EXPECT_EQ(closedWindings(), 3);
}

// The winding grid lists the windings, primary first; an edit of a winding's owner refreshes
// every open grid window under the wait cursor, other edits do not.
TEST(ThreeWindingDialog, TheWindingGridListsTheWindingsAndAnOwnerEditRefreshesTheGridWindows) {
  TFixture f;
  ASSERT_TRUE(f.ok);
  T3WXFormer* xf = f.Set(nullptr, TFixture::NewTexts("12"));
  ASSERT_NE(xf, nullptr);
  // Adds an owner column to the grid's own layout, because the edit under test needs a column to
  // happen in. The base call comes first so that its columns are laid out before the extra one.
  struct TOwnerColumnGrid : T3WXFStringGrid {
    using T3WXFStringGrid::T3WXFStringGrid;
    void SetDefaultData(TKyStringGridCust& layout) override {
      T3WXFStringGrid::SetDefaultData(layout);
      KyAddLayoutColumn(layout, "OwnerNum", 0, 60, 0, 6);
    }
  } grid(&f.ps, [xf] { return xf; });
  grid.AfterConstruction();
  grid.Reload();
  ASSERT_EQ(grid.RecordCount(), 3);
  // Grid records count from 1 and windings from 0, hence the shift by one.
  for (int w = 0; w < 3; ++w) EXPECT_EQ(grid.GetRecord(w + 1), xf->GetWinding(w)) << w;
  // The counting window and the front end are put in place after the loading, so they record only
  // the two edits that follow.
  const test::TCountingGridWindow window;
  const grid_edit_support::TInstalledFrontEnd front;
  // The counterpart: a tap edit leaves the other windows and the cursor alone.
  grid.CellEdited(grid.FindColumn(brf::LineTap, 0), 1);
  EXPECT_EQ(window.Refreshed, 0);
  EXPECT_TRUE(front.frontEnd.busy.empty());
  const int ownerColumn = grid.FindColumn(brf::OwnerNum, 0);
  ASSERT_GT(ownerColumn, 0);
  grid.CellEdited(ownerColumn, 1);
  EXPECT_EQ(window.Refreshed, 1);
  // The wait cursor on for the owner edit and off again.
  EXPECT_EQ(front.frontEnd.busy, (std::vector<bool>{true, false}));
}

}  // namespace three_winding_dialog_test
}  // namespace ky
