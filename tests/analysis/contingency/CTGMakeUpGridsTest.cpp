// The make-up power grids and the rules of the make-up source dialog, without widgets: the
// source dialog is a hook the tests answer.
#include <gtest/gtest.h>

#include "analysis/contingency/CTGGrids.h"
#include "analysis/contingency/CTGMakeUpSource.h"
#include "case/contingency/CTGAction.h"
#include "grids/CaseGridTestSupport.h"
#include "grids/GovernorPowerFlow.h"
#include "network/groups/Area.h"
#include "objects/KyObjectText.h"
#include "support/TestCaptions.h"

namespace ky {
namespace ctg_makeup_grids_test {

using namespace case_grid_test;

// Field codes the tests hand to SGGetField, PutData and the column headers. In these tests the
// first reads a source's bus number and the second its contribution.
constexpr std::uint16_t kCtgDispNum = 379;
constexpr std::uint16_t kCtgDispParFac = 380;

// What the source dialog answers: the bus and contribution typed.
struct TAnswer {
  // Used only when the hook makes a new source. An edit of an existing source takes the
  // contribution alone.
  std::int32_t BusNumber;
  float Contribution;
};

// Runs the grids against a scripted source dialog. The grid hooks are shared by the whole program,
// so SetUp saves them and TearDown puts them back; the installed lambda captures this fixture and
// must not outlive it. A test sets answer_ before it calls the grid, and an empty answer_ means
// Cancel.
class CTGMakeUpGridTest : public CaseGridTest {
 protected:
  void SetUp() override {
    CaseGridTest::SetUp();
    savedHooks_ = KyCTGGridHooks();
    KyCTGGridHooks().EditMakeUpSource = [this](TPowerSystem&, TCtgDispatchRecord* source,
                                               std::unique_ptr<TCtgDispatchRecord>& made) {
      // Counted before the cancel check, so cancelled dialogs are included.
      ++dialogs_;
      if (!answer_) return KyResultCancel;
      // A given source is changed in place and made stays null. Without one, a new record is
      // handed back through made.
      if (source) {
        source->Contribution = answer_->Contribution;
      } else {
        made = std::make_unique<TCtgDispatchRecord>(answer_->BusNumber, answer_->Contribution);
      }
      return KyResultOK;
    };
    // Built on ps_, so the base SetUp has to run first; TearDown goes the other way round and
    // drops the action before the base tears down.
    action_ = TCTGElement::New(TCTGElementClassKind::Contingency, ps_.get());
  }
  void TearDown() override {
    action_.reset();
    KyCTGGridHooks() = savedHooks_;
    CaseGridTest::TearDown();
  }
  // Gives an empty text when no box was shown, so a comparison fails instead of reading past an
  // empty list.
  std::string LastBox() const { return answers_.boxes.empty() ? "" : WideToUTF8(answers_.boxes.back().Text); }

  test::TProgramCaptions captions_;
  std::unique_ptr<TCTGElement> action_;
  std::optional<TAnswer> answer_;
  int dialogs_ = 0;

 private:
  TKyCTGGridHooks savedHooks_;
};

TEST_F(CTGMakeUpGridTest, ASourceShowsItsBusAndTakesOnlyANumberAsContribution) {
  TCtgDispatchRecord source(7, 2.5F);
  EXPECT_EQ(TrimCopy(source.SGGetField(kCtgDispNum, 0, 6, 0, 0)), "7");
  EXPECT_EQ(TrimCopy(source.SGGetField(kCtgDispParFac, 0, 8, 3, 0)), "2.500");
  EXPECT_EQ(source.EnterAuthorityLevel(kCtgDispNum, 0), KyAuthorityNever);
  // The bus number is read-only in the grid: the write is refused and the 7 stays.
  EXPECT_FALSE(source.PutData(kCtgDispNum, "9", "", 0));
  EXPECT_EQ(source.BusNumber, 7);
  // Surrounding blanks and a thousands comma are accepted, so " 1,250.5 " is stored as 1250.5.
  EXPECT_TRUE(source.PutData(kCtgDispParFac, " 1,250.5 ", "", 0));
  EXPECT_FLOAT_EQ(source.Contribution, 1250.5F);
  // Refused text must leave the last good value. "12x" is refused as a whole, not read as 12.
  for (const char* garbled : {"abc", "", "12x"}) {
    EXPECT_FALSE(source.PutData(kCtgDispParFac, garbled, "", 0)) << garbled;
    EXPECT_FLOAT_EQ(source.Contribution, 1250.5F) << garbled;
  }
  int highest = 0;
  EXPECT_EQ(WideToUTF8(TCtgDispatchRecord::StaticClass().SGGetFieldAvail(kCtgDispNum, 0, highest, nullptr)), "Number");
  EXPECT_EQ(WideToUTF8(TCtgDispatchRecord::StaticClass().SGGetColHeader(kCtgDispParFac, 0, nullptr)), "Contribution");
}

TEST_F(CTGMakeUpGridTest, TheListRemovesOnlyARecordItHolds) {
  TCtgDispatchList list;
  list.Add(1, 10);
  list.Add(2, 20);
  // Holds the same bus and contribution as the first entry but is another object, so the list has
  // to match by identity, not by value.
  TCtgDispatchRecord stranger(1, 10);
  EXPECT_EQ(list.IndexOf(&stranger), -1);
  EXPECT_FALSE(list.Remove(&stranger));
  EXPECT_TRUE(list.Remove(&list.Get(0)));
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Get(0).BusNumber, 2);
}

TEST_F(CTGMakeUpGridTest, InsertingTheFirstSourceCreatesTheList) {
  const auto grid = Make<TKyCtgMakeUpGrid>(ps_.get(), action_.get());
  EXPECT_EQ(grid->RecordCount(), 0);
  grid->DoInsert();  // cancelled
  EXPECT_EQ(dialogs_, 1);
  // Cancelling must leave the pointer null, not an empty list behind.
  EXPECT_EQ(action_->MakeUpSources, nullptr);
  answer_ = TAnswer{4, 60};
  grid->DoInsert();
  ASSERT_NE(action_->MakeUpSources, nullptr);
  ASSERT_EQ(grid->RecordCount(), 1);
  // Grid rows count from 1, whereas the list's Get counts from 0.
  EXPECT_EQ(grid->Source(1)->BusNumber, 4);
  answer_ = TAnswer{5, 40};
  grid->DoInsert();
  EXPECT_EQ(grid->RecordCount(), 2);
  // Show Dialog changes the current row's source in place.
  grid->SetCurrentCell(1, 1);
  // Kept to show that the edit changes this very record and does not replace it.
  TCtgDispatchRecord* first = grid->Source(1);
  // The bus number 0 never reaches the record, because the hook ignores it on an edit.
  answer_ = TAnswer{0, 75};
  grid->DoShowDialog();
  EXPECT_EQ(grid->Source(1), first);
  EXPECT_FLOAT_EQ(first->Contribution, 75);
  EXPECT_EQ(action_->MakeUpSources->Count(), 2);
}

TEST_F(CTGMakeUpGridTest, DeletingASourceAsksOnceNamingItsBus) {
  action_->MakeUpSources = std::make_unique<TCtgDispatchList>();
  action_->MakeUpSources->Add(4, 60);
  action_->MakeUpSources->Add(5, 40);
  const auto grid = Make<TKyCtgMakeUpGrid>(ps_.get(), action_.get());
  // Column 1, row 2: the second source, bus 5, which the question must name.
  grid->SetCurrentCell(1, 2);
  answers_.answers = {KyResultNo};
  grid->DoDelete();
  ASSERT_EQ(answers_.boxes.size(), 1U);
  EXPECT_EQ(LastBox(), "Are you sure you want to delete bus 5 from the list of make-up sources?");
  EXPECT_EQ(action_->MakeUpSources->Count(), 2);
  answers_.answers = {KyResultYes};
  grid->SetCurrentCell(1, 2);
  grid->DoDelete();
  EXPECT_EQ(answers_.boxes.size(), 2U);
  ASSERT_EQ(action_->MakeUpSources->Count(), 1);
  EXPECT_EQ(action_->MakeUpSources->Get(0).BusNumber, 4);
  EXPECT_EQ(grid->RecordCount(), 1);
}

TEST_F(CTGMakeUpGridTest, TheAreaCellsAreReadOnlyUnlessTheAreaRuleIsChosen) {
  const auto grid = Make<TAreaCTGMakeUpGenGrid>(ps_.get());
  EXPECT_EQ(grid->RecordCount(), 2);
  const struct {
    int Rule;
    bool Editable;
  } cases[] = {{0, true}, {1, false}, {2, false}};
  // One grid goes through all the rules, so each call has to undo the state the previous one left.
  for (const auto& c : cases) {
    grid->FollowMakeUpRule(c.Rule);
    EXPECT_EQ(grid->CanEditCells() != 0, c.Editable) << c.Rule;
  }
}

// ---- The source dialog's rules ----

TEST_F(CTGMakeUpGridTest, TheBusDescriptionNamesTheBusOrRefusesTheText) {
  // The expected description quotes the area name, so it is set here.
  ps_->GetBusByNumber(1)->GetArea()->SetName("North");
  const struct {
    const char* Text;
    bool Known;
    const char* Expected;  // the description, or a word of the message
  } cases[] = {
      {"", true, ""},
      {" 1 ", true, "This is bus One 138.0 in area North. It has 1 on-line generators."},
      {"12a", false, "must be a number"},
      {"99", false, "no bus with that"},
  };
  for (const auto& c : cases) {
    // Starts non-empty to prove that the call clears it, both for empty text and for refused text.
    std::u16string description = u"old";
    std::u16string message;
    EXPECT_EQ(DescribeMakeUpBus(*ps_, c.Text, description, message), c.Known) << c.Text;
    if (c.Known) {
      EXPECT_EQ(WideToUTF8(description), c.Expected) << c.Text;
    } else {
      EXPECT_TRUE(description.empty()) << c.Text;
      EXPECT_NE(WideToUTF8(message).find(c.Expected), std::string::npos) << WideToUTF8(message);
    }
  }
}

TEST_F(CTGMakeUpGridTest, OKNeedsANumberInBothEditsButNoBus) {
  const struct {
    const char* Bus;
    const char* Contribution;
    TCtgMakeUpField Focus;
  } cases[] = {
      {"12a", "10", TCtgMakeUpField::BusNumber},
      {"", "10", TCtgMakeUpField::BusNumber},
      {"12", "ten", TCtgMakeUpField::Contribution},
      {"12a", "ten", TCtgMakeUpField::Contribution},  // the contribution is checked first
      {"99", "12.5", TCtgMakeUpField::None},          // a bus the case lacks is accepted
  };
  for (const auto& c : cases) {
    std::unique_ptr<TCtgDispatchRecord> made;
    std::u16string message;
    TCtgMakeUpField focus = TCtgMakeUpField::None;
    const bool ok = WriteMakeUpSource(c.Bus, c.Contribution, nullptr, made, message, focus);
    // Focus doubles as the verdict: None goes with success, and a failure names the edit to return
    // to.
    EXPECT_EQ(ok, c.Focus == TCtgMakeUpField::None) << c.Bus << " " << c.Contribution;
    EXPECT_EQ(focus, c.Focus) << c.Bus << " " << c.Contribution;
    EXPECT_EQ(made != nullptr, ok);
    if (!ok) {
      EXPECT_NE(WideToUTF8(message).find("Try again"), std::string::npos);
    }
  }
  TCtgDispatchRecord existing(3, 1);
  std::unique_ptr<TCtgDispatchRecord> made;
  std::u16string message;
  TCtgMakeUpField focus = TCtgMakeUpField::None;
  // With an existing record both values are written into it and nothing is made. Here the bus
  // number may change, from 3 to 4, unlike in the grid cell.
  ASSERT_TRUE(WriteMakeUpSource("4", "33.25", &existing, made, message, focus));
  EXPECT_EQ(made, nullptr);
  EXPECT_EQ(existing.BusNumber, 4);
  EXPECT_FLOAT_EQ(existing.Contribution, 33.25F);
  const TCtgMakeUpSourceTexts texts = MakeUpSourceTexts(&existing);
  EXPECT_EQ(texts.BusNumber, "4");
  // The contribution comes back with three decimals, so 33.25 reads "33.250".
  EXPECT_EQ(texts.Contribution, "33.250");
}

}  // namespace ctg_makeup_grids_test
}  // namespace ky
