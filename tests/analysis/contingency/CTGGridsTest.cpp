// The contingency list grid and the contingency definition grid, driven without widgets: the
// dialogs they open are hooks that the tests answer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "analysis/contingency/CTGDefinitionEditor.h"
#include "analysis/contingency/CTGGrids.h"
#include "analysis/contingency/CTGListMaintenance.h"
#include "case/CTGSet.h"
#include "case/PowerSystem.h"
#include "case/SystemState.h"
#include "case/contingency/CTGAction.h"
#include "case/contingency/CTGMonitoringExceptions.h"
#include "case/contingency/CTGRecords.h"
#include "case/contingency/LimitViol.h"
#include "grids/CaseGridTestSupport.h"
#include "grids/filters/Condition.h"
#include "grids/filters/Filter.h"
#include "grids/stringgrid/KyGridFrontEnd.h"
#include "grids/stringgrid/KyGridMenu.h"
#include "grids/filters/FilterList.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "objects/BasicObj.h"
#include "objects/ModeFlags.h"
#include "objects/FieldTypeTable.h"
#include "options/CTGOptions.h"
#include "options/CtgAutoInsertOptions.h"
#include "support/TestTempPath.h"

namespace ky {
namespace ctg_grids_test {

using namespace case_grid_test;

// Drives the contingency grids and the definition editor through the calls a user's clicks would
// make, and checks the contingency set, the rows and the message boxes. Dialogs are replaced by
// the functions in KyCTGGridHooks(), while answers_ supplies replies to boxes and prompts and
// keeps the box texts. The hooks are shared state, so SetUp saves them and TearDown puts them
// back. Commands that belong to the analysis window need an owner, which tests supply as a
// TFakeListOwner and detach before it is destroyed.
class CTGGridTest : public CaseGridTest {
 protected:
  void SetUp() override {
    CaseGridTest::SetUp();
    savedHooks_ = KyCTGGridHooks();
    TKyCTGGridHooks& hooks = KyCTGGridHooks();
    // The dialog is counted before it is answered, so a test can tell a cancelled dialog from one
    // that did not open. With no editAction_ set the answer is Cancel.
    hooks.EditAction = [this](TPowerSystem&, TCTGElement& action, bool, bool showDelete, bool& deleted) {
      ++actionDialogs_;
      showDelete_ = showDelete;
      return editAction_ ? editAction_(action, deleted) : KyResultCancel;
    };
    hooks.EditContingency = [this](TPowerSystem&, TCtgRec*) {
      ++definitionDialogs_;
      return KyResultCancel;
    };
    // Keeps the case's own branch order, so branches_[2] is the third branch that FirstBranch and
    // NextBranch lead to.
    for (TTRLine* b = ps_->FirstBranch(); b; b = b->NextBranch()) branches_.push_back(b);
  }
  void TearDown() override {
    // The base class comes last here, in the reverse of SetUp, where it comes first.
    KyCTGGridHooks() = savedHooks_;
    CaseGridTest::TearDown();
  }

  TCTGSet& Set() { return ps_->CTGSet(); }
  // Gives an empty text when no box was shown, so a search for an expected message fails cleanly
  // where back() on an empty list would be undefined.
  std::string LastBox() const { return answers_.boxes.empty() ? "" : WideToUTF8(answers_.boxes.back().Text); }
  // Rows count from 1, as row 0 is not a record. The current cell is set first and the selection
  // after it, so that the range from top to bottom is what the command finds.
  void SelectRows(TKyStringGrid& grid, int top, int bottom) {
    grid.SetCurrentCell(1, top);
    grid.SetSelection({1, top, 1, bottom});
  }

  std::function<int(TCTGElement&, bool&)> editAction_;
  int actionDialogs_ = 0;
  int definitionDialogs_ = 0;
  bool showDelete_ = false;
  std::vector<TTRLine*> branches_;

 private:
  TKyCTGGridHooks savedHooks_;
};

// ---- The list grid ----

TEST_F(CTGGridTest, InsertAndDeleteAreRefusedWhileARunIsInProgressOrPaused) {
  Set().AddBranchOutage("First", *branches_[0]);
  Set().AddBranchOutage("Second", *branches_[1]);
  const auto grid = Make<TKyCTGStringGrid>(ps_.get());
  ASSERT_EQ(grid->RecordCount(), 2);
  struct TCase {
    std::uint8_t State;
    const char* Word;
  };
  for (const TCase& c : {TCase{1, "running"}, TCase{2, "paused"}}) {
    SCOPED_TRACE(c.Word);
    Set().SetRunState(c.State);
    // Emptied for each state, so that the count of two below means one refusal for the insert and
    // one for the delete.
    answers_.boxes.clear();
    grid->DoInsert();
    EXPECT_EQ(definitionDialogs_, 0);
    EXPECT_NE(LastBox().find(c.Word), std::string::npos) << LastBox();
    SelectRows(*grid, 1, 2);
    grid->DoDelete();
    EXPECT_EQ(Set().Count(), 2);
    EXPECT_EQ(answers_.boxes.size(), 2U);
    // This path does not go through the selection, so it needs its own check that a run in
    // progress or paused blocks it.
    EXPECT_FALSE(grid->DeleteAllRecords());
    EXPECT_EQ(Set().Count(), 2);
  }
  // State 0 stands for no run. The same insert now reaches the dialog, which shows that the state
  // alone was the obstacle.
  Set().SetRunState(0);
  grid->DoInsert();
  EXPECT_EQ(definitionDialogs_, 1);
  SelectRows(*grid, 1, 1);
  answers_.answers = {KyResultYes, KyResultYes};
  grid->DoDelete();
  ASSERT_EQ(Set().Count(), 1);
  EXPECT_EQ(Set().Get(0)->GetName(), "Second");
}

TEST_F(CTGGridTest, ACancelledQuickInsertLeavesNoAutoNameContingency) {
  Set().AddBranchOutage("First", *branches_[0]);
  const auto grid = Make<TKyCTGStringGrid>(ps_.get());
  editAction_ = [](TCTGElement&, bool&) { return KyResultCancel; };
  EXPECT_FALSE(grid->QuickInsert());
  EXPECT_EQ(actionDialogs_, 1);
  // The action is new, so there is nothing yet that a Delete button could remove.
  EXPECT_FALSE(showDelete_);
  // The quick insert works under the name "AutoName" until the contingency gets its real one, so a
  // cancel must leave no record of that name behind.
  EXPECT_EQ(Set().FindByName("AutoName"), nullptr);
  EXPECT_EQ(Set().Count(), 1);
  EXPECT_EQ(grid->RecordCount(), 1);
}

TEST_F(CTGGridTest, AQuickBranchOutageIsNamedLikeAnAutomaticallyInsertedOne) {
  Set().AddBranchOutage("First", *branches_[0]);
  Set().AddBranchOutage("Last", *branches_[1]);
  const auto grid = Make<TKyCTGStringGrid>(ps_.get());
  // Row 1 is "First" at index 0, so the new contingency is expected at index 1, between "First"
  // and "Last".
  grid->SetCurrentCell(1, 1);
  TTRLine* branch = branches_[0];
  // The check for the "L_" prefix below holds for a line, so the test must not go on with a
  // transformer.
  ASSERT_FALSE(branch->IsTransformer());
  editAction_ = [branch](TCTGElement& action, bool&) {
    action.TheObject = branch;
    return KyResultOK;
  };
  ASSERT_TRUE(grid->QuickInsert());
  EXPECT_EQ(Set().FindByName("AutoName"), nullptr);
  ASSERT_EQ(Set().Count(), 3);
  TCtgRec* made = Set().Get(1);  // right after the current row's contingency
  const std::vector<TTRLine*> outaged{branch};
  const auto& o = TCtgAutoInsertOptions::Values();
  // The expected name is built from the current option values, so this comparison follows the
  // options instead of assuming their defaults.
  EXPECT_EQ(made->GetName(), BuildContingencyName(nullptr, &outaged, nullptr, o.IncludeNomVolt, o.BusIdentifier,
                                                  o.CtgAutoInsPrefix[1], o.CtgAutoInsPrefix[0], o.CtgAutoInsPrefix[2]));
  EXPECT_EQ(made->GetName().rfind("L_", 0), 0U) << made->GetName();
  ASSERT_EQ(made->Actions().Count(), 1);
  EXPECT_EQ(made->Actions().Items(0)->TheObject, branch);
}

TEST_F(CTGGridTest, SavingAFilteredListAnsweredNoWritesOnlyTheRowsShown) {
  // The three contingencies may act on the same branch, because only the name matters to the
  // filter.
  for (const char* name : {"KeepA", "DropB", "KeepC"}) Set().AddBranchOutage(name, *branches_[0]);
  const auto field = FindFieldTypeByVariableName("CTGLabel");
  ASSERT_TRUE(field);
  auto filter = std::make_unique<TFilter>(&TCtgRec::StaticClass(), "Keep only");
  auto condition = std::make_unique<TCondition>(filter.get(), 1);
  // The condition accepts names that start with "Keep", so "KeepA" and "KeepC" pass and "DropB"
  // does not.
  condition->SetField(*field, 0);
  condition->SetOperator(KyOpStartsWith);
  condition->SetValueFromText(0, "Keep");
  filter->AddCondition(std::move(condition));
  const auto grid = Make<TKyCTGStringGrid>(ps_.get());
  grid->Layout()->SetRowFilter(KyFilterList().Add(std::move(filter)));
  // The filter was set after the grid was made, so the records are marked as changed before the
  // refresh to have the rows chosen anew.
  grid->MarkRecordsChanged();
  grid->RefreshData();
  ASSERT_EQ(grid->RecordCount(), 2);

  const std::string file = (ky::test::TestFolder() / "ctg_grid_save.aux").string();
  const auto read = [&file] {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  };
  for (const int answer : {KyResultNo, KyResultYes}) {
    answers_.answers = {answer};
    std::string error;
    ASSERT_TRUE(grid->SaveWithRelated(file, false, error)) << error;
    EXPECT_NE(LastBox().find("filtered"), std::string::npos) << LastBox();
    const std::string text = read();
    EXPECT_NE(text.find("KeepA"), std::string::npos);
    EXPECT_NE(text.find("KeepC"), std::string::npos);
    // Both sides are truth values: "DropB" must be absent after No and present after Yes, and one
    // comparison covers the two passes.
    EXPECT_EQ(text.find("DropB") != std::string::npos, answer == KyResultYes) << text;
  }
  grid->Layout()->SetRowFilter(nullptr);
}

// "Save Data Using" decides how the saved actions name their elements; the answer is the
// key choice of later saves, and the SUBDATA key setting is as it was after the save.
TEST_F(CTGGridTest, TheSaveNamesTheActionsElementsByTheKeyChoiceAnswered) {
  Set().AddBranchOutage("Named", *branches_[0]);
  const TBus& from = *branches_[0]->GetFromBus();
  const auto grid = Make<TKyCTGStringGrid>(ps_.get());
  grid->RefreshData();
  const std::string file = (ky::test::TestFolder() / "ctg_grid_keys.aux").string();
  // The exchange sets the starting choice and returns the old one in a single step. The old value
  // is put back on the last line of the test.
  const int savedChoice = KeyIdentifierChoice.exchange(KyKeyIdentifierPrimary);
  const std::uint8_t subData = GetSubDataKeyIdentifier();
  int offered = -1;
  // The order matters: the first save answers 1 and the second is then offered that 1, which the
  // check after the loop looks for.
  for (const int answer : {1, 0}) {
    SCOPED_TRACE(answer);
    // The hook is set anew in each pass. It notes the choice it was offered before overwriting it
    // with the answer.
    KyCTGGridHooks().SaveRelatedDialog = [&](TCTGSaveRelatedChoices& choices) {
      offered = choices.KeyIdentifier;
      choices.KeyIdentifier = answer;
      return true;
    };
    std::string error;
    ASSERT_TRUE(grid->SaveWithRelated(file, false, error)) << error;
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    const std::string byName = "BRANCH '" + from.GetNameNomVoltText() + "'";
    // The space at the end closes the number, so that bus 1 would not also match "BRANCH 12".
    const std::string byNumber = "BRANCH " + std::to_string(from.GetBusNum()) + " ";
    EXPECT_EQ(text.str().find(answer == 1 ? byName : byNumber) != std::string::npos, true) << text.str();
    // The other naming must be absent, which rules out a file that mixes the two.
    EXPECT_EQ(text.str().find(answer == 1 ? byNumber : byName), std::string::npos) << text.str();
    EXPECT_EQ(KeyIdentifierChoice.load(), answer);
    EXPECT_EQ(GetSubDataKeyIdentifier(), subData);
  }
  // The second save offered the first one's answer.
  EXPECT_EQ(offered, 1);
  KeyIdentifierChoice.store(savedChoice);
}

TEST_F(CTGGridTest, TheDVDQColumnsFollowTheVoltageSensitivityOption) {
  const auto dvdq = FindFieldTypeByVariableName("CTGViolMaxdVdQ");
  ASSERT_TRUE(dvdq);
  // A layout of its own lets the test count columns directly. The grid merely fills it with its
  // defaults.
  TKyStringGridCust layout("CTGTest", &TCtgRec::StaticClass(), 9101);
  const auto count = [&] {
    int n = 0;
    // The comparison adds 1 for a column that shows the field and 0 for the others, so the same
    // field is counted as often as it occurs.
    for (int c = 0; c < layout.ColumnCount(); ++c) n += layout.GetColumnFieldType(c) == *dvdq;
    return n;
  };
  const bool saved = TCTGOptions::getCTG_BCVoltSensReporting();
  TCTGOptions::setCTG_BCVoltSensReporting(true);
  const auto grid = Make<TKyCTGStringGrid>(ps_.get());
  grid->SetDefaultData(layout);
  EXPECT_EQ(count(), 2);
  TCTGOptions::setCTG_BCVoltSensReporting(false);
  // Although true is passed, no column is left, because the option is off at the time of the call.
  TKyCTGStringGrid::SetDVDQColumns(layout, true);
  EXPECT_EQ(count(), 0);
  grid->SetDefaultData(layout);
  EXPECT_EQ(count(), 0);
  TCTGOptions::setCTG_BCVoltSensReporting(saved);
}

// ---- The analysis window's commands on the list grid ----

// Records what the grid asks of the window that owns it.
class TFakeListOwner : public IKyCTGListOwner {
 public:
  void RunAll() override { ++Runs; }
  void CopyOptionControls() override { ++OptionCopies; }
  void AutoInsert() override { ++AutoInserts; }
  void CompareLists() override { ++Compares; }
  // The flag is stored with each call, so comparing the whole vector checks the number of calls
  // and their arguments together.
  void SaveContingencies(bool onlySelected) override { Saves.push_back(onlySelected); }
  void ContingenciesChanged(bool has) override { Changes.push_back(has); }
  int Runs = 0, OptionCopies = 0, AutoInserts = 0, Compares = 0;
  std::vector<bool> Saves;
  std::vector<bool> Changes;
};

TEST_F(CTGGridTest, TheWindowCommandsShowOnlyOnTheWindowsGridAndFollowTheRunAndSelection) {
  Set().AddBranchOutage("First", *branches_[0]);
  Set().AddBranchOutage("Second", *branches_[1]);
  const auto grid = Make<TKyCTGStringGrid>(ps_.get());
  const char* windowItems[] = {"KYS_PMI_SolveSelectedContingency", "KYS_PMI_SolveandSetAsReference",
                               "KYS_PMI_ApplySelectedContingency", "KYS_PMI_RunContingencyAnalysis",
                               "KYS_PMI_FilterResultsusingLimitMonitoringSettings",
                               "KYS_PMI_CompareTwoListsofContingencyResults",
                               "KYS_PMI_MergePairsofSelectedContingencies", "KYS_PMI_JoinActiveContingencies"};
  // The menu is prepared before each question, since its items follow the owner, the selection and
  // the run state of that moment. A key without an item counts as hidden.
  const auto visible = [&](const char* key) {
    grid->PrepareLocalMenu();
    TKyMenuItem* item = grid->MenuItem(key);
    return item && item->Visible;
  };
  const auto enabled = [&](const char* key) {
    grid->PrepareLocalMenu();
    // Unlike visible, this expects the item to exist, so it is asked only about keys that the menu
    // has.
    return grid->MenuItem(key)->Enabled;
  };
  for (const char* key : windowItems) EXPECT_FALSE(visible(key)) << key;
  EXPECT_TRUE(visible("KYS_PMI_AutoInsertContingencies"));
  // Run without the window is a fault the user is told of.
  grid->RunAll();
  EXPECT_NE(LastBox().find("Contingency Analysis window"), std::string::npos) << LastBox();

  TFakeListOwner owner;
  grid->SetOwnerForm(&owner);
  for (const char* key : windowItems) EXPECT_TRUE(visible(key)) << key;
  // Merging works on pairs, so one selected row is not enough and two are.
  SelectRows(*grid, 1, 1);
  EXPECT_FALSE(enabled("KYS_PMI_MergePairsofSelectedContingencies"));
  SelectRows(*grid, 1, 2);
  EXPECT_TRUE(enabled("KYS_PMI_MergePairsofSelectedContingencies"));
  EXPECT_TRUE(enabled("KYS_PMI_RunContingencyAnalysis"));
  Set().SetRunState(1);
  for (const char* key : {"KYS_PMI_RunContingencyAnalysis", "KYS_PMI_SolveSelectedContingency",
                          "KYS_PMI_FilterResultsusingLimitMonitoringSettings"})
    EXPECT_FALSE(enabled(key)) << key;
  EXPECT_FALSE(grid->SolveCurrent(false));
  // The refusal comes before the window's option controls are copied, so a blocked solve leaves
  // the options alone.
  EXPECT_EQ(owner.OptionCopies, 0);
  Set().SetRunState(0);
  // With each record set to be skipped no contingency is active, and there is nothing to join.
  for (auto& r : Set().Records()) r->SetSkip(true);
  EXPECT_FALSE(enabled("KYS_PMI_JoinActiveContingencies"));

  // The window's own commands take over the save and the run.
  grid->MenuItem("KYS_PMI_SAVEAUXINCLUDERELATEDONLYSELECTED")->Command();
  grid->MenuItem("KYS_PMI_RunContingencyAnalysis")->Command();
  // The command for selected rows has to hand over true, and it has to do so once.
  EXPECT_EQ(owner.Saves, std::vector<bool>{true});
  EXPECT_EQ(owner.Runs, 1);
  // The owner was declared after the grid and is destroyed before it, so the grid must let go of
  // the pointer first.
  grid->SetOwnerForm(nullptr);
}

// Answers the object chooser with the object at a position of the list it is offered.
class TChooserFrontEnd : public TKyHeadlessGridFrontEnd {
 public:
  TKyObject* ChooseObject(const std::vector<TKyObject*>& objects) override {
    offered = objects;
    // A position past the end gives null, which is how a test plays a user who cancels the
    // chooser.
    return chosen < objects.size() ? objects[chosen] : nullptr;
  }
  std::vector<TKyObject*> offered;
  std::size_t chosen = 0;
};

TEST_F(CTGGridTest, FilteringResultsFromTheGridPairsTheViolationsWithTheComparisonListAnew) {
  TCtgRec* record = Set().AddBranchOutage("First", *branches_[0]);
  // The violation is hung on the tail of the record's chain, and the comparison copy made later
  // finds it there. No delete is needed in the test.
  auto* viol = new TLimitViol(ps_.get(), branches_[1], branches_[1]->GetFromBus(), 1, lv_kind::BranchMVA, 120, 100,
                              record->ViolationChain.Tail());
  viol->MonitorOverride = ctg_monitor::Include;
  // Making the copy also pairs the two lists: the violation and its copy point to each other, and
  // nothing is new on either side.
  ps_->KeepContingencyComparisonCopy();
  TLimitViol* twin = ps_->GetComparisonCTGSet()->Get(0)->ViolationChain.Head();
  ASSERT_EQ(viol->ComparePartner, twin);
  ASSERT_TRUE(record->NewInComparison.empty());

  // No longer monitored: the violation turns inactive and pairs with nothing in the comparison.
  viol->MonitorOverride = ctg_monitor::Exclude;
  const auto grid = Make<TKyCTGStringGrid>(ps_.get());
  TFakeListOwner owner;
  grid->SetOwnerForm(&owner);
  grid->PrepareLocalMenu();
  grid->MenuItem("KYS_PMI_FilterResultsusingLimitMonitoringSettings")->Command();
  grid->SetOwnerForm(nullptr);
  EXPECT_EQ(viol->Kind, lv_kind::BranchMVAInactive);
  EXPECT_EQ(viol->ComparePartner, nullptr);
  // Both directions of the pair have to be cleared, or the comparison side would still point to a
  // violation that no longer counts.
  EXPECT_EQ(twin->ComparePartner, nullptr);
  // The copy kept its active kind and has no partner now, so the current record lists it as found
  // in the comparison alone.
  EXPECT_EQ(record->NewInComparison, std::vector<TLimitViol*>{twin});
}

TEST_F(CTGGridTest, FindingAContingencyContainingABranchSelectsTheFirstThatActsOnIt) {
  Set().AddBranchOutage("First", *branches_[0]);
  Set().AddBranchOutage("Second", *branches_[2]);
  Set().AddBranchOutage("Third", *branches_[2]);
  const auto grid = Make<TKyCTGStringGrid>(ps_.get());
  grid->SetCurrentCell(1, 1);
  TChooserFrontEnd frontEnd;
  // The front end is shared and this one is a local object, so the previous one is kept and put
  // back at the end.
  IKyGridFrontEnd* previous = SetKyGridFrontEnd(&frontEnd);
  frontEnd.chosen = 2;  // the third branch of the case
  // branches_[2] is opened by both "Second" and "Third". The search takes the first in row order,
  // which is row 2.
  ASSERT_TRUE(grid->FindContingencyContaining(TTRLine::StaticClass()));
  EXPECT_EQ(frontEnd.offered.size(), branches_.size());
  EXPECT_EQ(grid->CurrentRow(), 2);
  // A branch no contingency acts on, or a cancelled chooser, leaves the row.
  frontEnd.chosen = 1;
  EXPECT_FALSE(grid->FindContingencyContaining(TTRLine::StaticClass()));
  frontEnd.chosen = 99;
  EXPECT_FALSE(grid->FindContingencyContaining(TTRLine::StaticClass()));
  EXPECT_EQ(grid->CurrentRow(), 2);
  grid->PrepareLocalMenu();
  ASSERT_NE(grid->MenuItem("KYS_PMI_Generator"), nullptr);
  SetKyGridFrontEnd(previous);
}

TEST_F(CTGGridTest, MergingSelectedRowsMakesEveryPairAndTellsTheWindow) {
  // The character arithmetic names the contingencies "A", "B" and "C", from which the merged names
  // are put together.
  for (int k = 0; k < 3; ++k) Set().AddBranchOutage(std::string(1, static_cast<char>('A' + k)), *branches_[k]);
  const auto grid = Make<TKyCTGStringGrid>(ps_.get());
  SelectRows(*grid, 1, 3);
  EXPECT_EQ(grid->MergeSelected(), 0);  // no window: nothing
  TFakeListOwner owner;
  grid->SetOwnerForm(&owner);
  SelectRows(*grid, 1, 3);
  // Three rows give 3 * 2 / 2 = 3 pairs. The originals stay, so the set grows from 3 to 6.
  EXPECT_EQ(grid->MergeSelected(), 3);
  ASSERT_EQ(Set().Count(), 6);
  for (const char* name : {"A + B", "A + C", "B + C"}) {
    const TCtgRec* made = Set().FindByName(name);
    ASSERT_NE(made, nullptr) << name;
    // A merged contingency has one action from each of its two parts.
    EXPECT_EQ(made->Actions().Count(), 2) << name;
  }
  EXPECT_EQ(grid->RecordCount(), 6);
  // The window hears of the merge once, not once per pair.
  EXPECT_EQ(owner.Changes, std::vector<bool>{true});
  // A delete tells the window whether contingencies remain.
  answers_.answers = {KyResultYes};
  EXPECT_TRUE(grid->DeleteAllRecords());
  EXPECT_EQ(owner.Changes.back(), false);
  grid->SetOwnerForm(nullptr);
}

TEST_F(CTGGridTest, ApplyingWithoutSolvingLeavesTheOutageInTheCaseAndKeepsAReference) {
  TTRLine* branch = branches_[0];
  ASSERT_TRUE(branch->GetStatus());
  Set().AddBranchOutage("Out", *branch);
  const auto grid = Make<TKyCTGStringGrid>(ps_.get());
  grid->SetCurrentCell(1, 1);
  // Without a window the command stops before it touches the case, so the branch is still closed.
  EXPECT_FALSE(grid->ApplyCurrent());  // no window
  EXPECT_TRUE(branch->GetStatus());
  TFakeListOwner owner;
  grid->SetOwnerForm(&owner);
  ASSERT_EQ(ps_->GetCTGReferenceState(), nullptr);
  ASSERT_TRUE(grid->ApplyCurrent());
  // The window's option controls are copied before the contingency is applied, so that what the
  // user has just entered takes effect.
  EXPECT_EQ(owner.OptionCopies, 1);
  EXPECT_FALSE(branch->GetStatus());
  ASSERT_NE(ps_->GetCTGReferenceState(), nullptr);
  // Applied again from the reference: the branch was closed there, and is opened again.
  ASSERT_TRUE(grid->ApplyCurrent());
  EXPECT_FALSE(branch->GetStatus());
  // The branch comes back closed, so the second apply did not replace the reference with a state
  // in which the outage was already in place.
  ps_->GetCTGReferenceState()->Restore(true, false, true);
  EXPECT_TRUE(branch->GetStatus());
  grid->SetOwnerForm(nullptr);
}

TEST_F(CTGGridTest, WhatOccurredListsTheAppliedAndSkippedActionsUnderTheStoredTexts) {
  TCtgRec* record = Set().AddBranchOutage("Out", *branches_[0]);
  record->WhatOccurred = {"Applied:", "  OPEN Branch 1", "Skipped:", "  CLOSE Branch 2"};
  const TCTGWhatOccurredView view = TKyCTGStringGrid::WhatOccurredView(*record);
  EXPECT_EQ(WideToUTF8(view.Caption), "Applied and Skipped Actions");
  EXPECT_EQ(WideToUTF8(view.ButtonCaption), "OK");
  EXPECT_EQ(WideToUTF8(view.Explanation).rfind("The following is a list", 0), 0U);
  // Texts are looked up by keys, and a leftover "MSG::" would mean that the raw key reached the
  // user.
  EXPECT_EQ(WideToUTF8(view.Explanation).find("MSG::"), std::string::npos);
  ASSERT_EQ(view.Lines.size(), 4U);
  EXPECT_EQ(view.Lines[0], "Applied:");
  EXPECT_EQ(view.Lines[2], "Skipped:");
  std::vector<std::string> shown;
  // The hook copies the lines, so they can still be compared after the view it was given is gone.
  KyCTGGridHooks().ShowWhatOccurred = [&](const TCTGWhatOccurredView& v) { shown = v.Lines; };
  const auto grid = Make<TKyCTGStringGrid>(ps_.get());
  grid->SetCurrentCell(1, 1);
  grid->ShowWhatOccurred();
  EXPECT_TRUE(shown.empty());  // a window command
  TFakeListOwner owner;
  grid->SetOwnerForm(&owner);
  grid->ShowWhatOccurred();
  EXPECT_EQ(shown, view.Lines);
  grid->SetOwnerForm(nullptr);
}

// ---- The definition grid ----

class CTGDefinitionGridTest : public CTGGridTest {
 protected:
  // The actions are added for branches 3, 1 and 0, an order that differs from the case's. A grid
  // that sorted its rows could therefore be told from one that keeps the list order.
  void SetUp() override {
    CTGGridTest::SetUp();
    record_ = Set().AddBranchOutage("Several", *branches_[3]);
    record_->Actions().AddSimpleAction(ctg_kind::Branch, branches_[1], ctg_action::Open);
    record_->Actions().AddSimpleAction(ctg_kind::Branch, branches_[0], ctg_action::Open);
  }
  // Reads the grid from top to bottom as the objects its actions act on. An action without an
  // object, such as a power flow solve, gives null.
  std::vector<TKyObject*> RowObjects(const TKyCTGDefinitionGrid& grid) const {
    std::vector<TKyObject*> objects;
    for (int row = 1; row <= grid.RecordCount(); ++row)
      objects.push_back(static_cast<TCTGElement*>(grid.GetRecord(row))->TheObject);
    return objects;
  }
  TCtgRec* record_ = nullptr;
};

TEST_F(CTGDefinitionGridTest, ASolveActionKeepsListOrderAndOffersMovingRows) {
  const auto grid = Make<TKyCTGDefinitionGrid>(ps_.get(), true);
  const int sortField = static_cast<int>(*FindFieldTypeByVariableName("WhoAmI"));
  // The layout asks for a sort on purpose: the order seen below shows that the solve action
  // overrides it.
  grid->Layout()->SetSort(static_cast<std::uint16_t>(sortField), 0, KySortHighToLow);
  record_->Actions().AddSimpleAction(ctg_kind::SolvePowerFlow, nullptr, ctg_action::Open);
  bool told = false;
  // The callback is set before ShowContainer, as that is the call during which the grid reports
  // whether order matters.
  grid->OnOrderMatters = [&told](bool ordered) { told = ordered; };
  grid->ShowContainer(record_);
  EXPECT_TRUE(told);
  ASSERT_EQ(grid->RecordCount(), 4);
  EXPECT_EQ(RowObjects(*grid), (std::vector<TKyObject*>{branches_[3], branches_[1], branches_[0], nullptr}));
  ASSERT_TRUE(grid->PrepareLocalMenu());
  EXPECT_TRUE(grid->MenuItem("KYS_PMI_MoveUp")->Visible);
  EXPECT_TRUE(grid->MenuItem("KYS_PMI_MoveDown")->Visible);

  SelectRows(*grid, 1, 1);
  EXPECT_FALSE(grid->MoveSelection(-1));  // the first row cannot go up
  EXPECT_EQ(RowObjects(*grid), (std::vector<TKyObject*>{branches_[3], branches_[1], branches_[0], nullptr}));
  SelectRows(*grid, 2, 3);
  // Rows 2 and 3 move as a block past row 1: branches 3, 1, 0 become 1, 0, 3, and the solve action
  // stays last. The selection moves along to rows 1 and 2, so a repeated command would act on the
  // same actions.
  EXPECT_TRUE(grid->MoveSelection(-1));
  EXPECT_EQ(RowObjects(*grid), (std::vector<TKyObject*>{branches_[1], branches_[0], branches_[3], nullptr}));
  EXPECT_EQ(grid->Selection().Top, 1);
  EXPECT_EQ(grid->Selection().Bottom, 2);
  SelectRows(*grid, 4, 4);
  EXPECT_FALSE(grid->MoveSelection(1));  // nor the last one down

  // Without the solve action the layout's sort holds and the move items go.
  record_->Actions().Remove(record_->Actions().Items(3));
  grid->ShowContainer(record_);
  EXPECT_FALSE(told);
  ASSERT_TRUE(grid->PrepareLocalMenu());
  EXPECT_FALSE(grid->MenuItem("KYS_PMI_MoveUp")->Visible);
}

TEST_F(CTGDefinitionGridTest, AnEditThatDuplicatesAnotherActionIsRefusedAndTheDialogReopens) {
  const auto grid = Make<TKyCTGDefinitionGrid>(ps_.get(), false);
  grid->ShowContainer(record_);
  // The row is looked up because this grid may show the actions in another order than the list
  // holds them.
  const int row = grid->FindRecordRow(record_->Actions().Items(1));
  ASSERT_GE(row, 1);
  grid->SetCurrentCell(1, row);
  TTRLine* other = branches_[0];  // the object of another action of the contingency
  int calls = 0;
  // The dialog works on a copy. The first call turns it into a duplicate of the action on
  // branches_[0], and the second call cancels.
  editAction_ = [&](TCTGElement& copy, bool&) {
    ++calls;
    if (calls == 1) {
      copy.TheObject = other;
      return KyResultOK;
    }
    EXPECT_EQ(copy.TheObject, other);  // the user's edit is still there
    return KyResultCancel;
  };
  grid->DoShowDialog();
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(showDelete_);
  EXPECT_NE(LastBox().find("same as another"), std::string::npos) << LastBox();
  // After the refusal and the cancel the stored action still has its old branch, so the edit did
  // not leak out of the copy.
  EXPECT_EQ(record_->Actions().Items(1)->TheObject, branches_[1]);

  // The Delete button of the dialog removes the action.
  editAction_ = [](TCTGElement&, bool& deleted) {
    // The flag decides, not the result: the dialog also closes with OK here, and the action is
    // removed.
    deleted = true;
    return KyResultOK;
  };
  grid->SetCurrentCell(1, grid->FindRecordRow(record_->Actions().Items(1)));
  grid->DoShowDialog();
  EXPECT_EQ(record_->Actions().Count(), 2);
  EXPECT_FALSE(record_->Actions().ContainsObject(branches_[1]));
  EXPECT_EQ(grid->RecordCount(), 2);
}

TEST_F(CTGDefinitionGridTest, InsertAddsANewActionAndRefusesADuplicate) {
  const auto grid = Make<TKyCTGDefinitionGrid>(ps_.get(), false);
  grid->ShowContainer(record_);
  // The same branch is offered twice. The first insert takes the list from 3 to 4 actions, and the
  // second is refused as a duplicate.
  for (TTRLine* branch : {branches_[2], branches_[2]}) {
    editAction_ = [branch](TCTGElement& action, bool&) {
      // A new action is handed to the dialog as the opening of a branch, so the hook has only to
      // fill in the object.
      EXPECT_EQ(action.ObjectKind, ctg_kind::Branch);
      EXPECT_EQ(action.Action, ctg_action::Open);
      action.TheObject = branch;
      return KyResultOK;
    };
    grid->DoInsert();
  }
  EXPECT_EQ(record_->Actions().Count(), 4);
  EXPECT_EQ(grid->RecordCount(), 4);
  EXPECT_NE(LastBox().find("already been included"), std::string::npos) << LastBox();
  grid->ShowContainer(nullptr);
  EXPECT_EQ(grid->RecordCount(), 0);
  grid->DoInsert();  // nothing is shown: nothing to insert into
  // The two dialogs are those of the loop, so the insert without a contingency did not open a
  // third.
  EXPECT_EQ(actionDialogs_, 2);
}

TEST_F(CTGDefinitionGridTest, ThePTIStyleMarksActionsTheFormatCannotHold) {
  record_->Actions().AddSimpleAction(ctg_kind::SolvePowerFlow, nullptr, ctg_action::Open);
  const auto grid = Make<TKyCTGDefinitionGrid>(ps_.get(), false);
  grid->ShowContainer(record_);
  // SetDescriptionStyle on the grid also affects these two shared settings, so they are saved
  // first and restored at the end.
  const int savedFormat = GetActionTextFormat();
  const int savedStyle = GetActionDescriptionStyle();
  grid->SetDescriptionStyle(2, 2);
  const int col = 1;  // the description column
  const auto* solve = record_->Actions().Items(3);
  const std::string text = grid->GetCellText(grid->FindRecordRow(solve), col);
  // The marker stands in front of the usual description, so the user can still see which action
  // cannot be written.
  EXPECT_EQ(text, "Event not allowed in PTI: " + solve->GetDescriptionText(2));
  const std::string branch = grid->GetCellText(grid->FindRecordRow(record_->Actions().Items(0)), col);
  EXPECT_EQ(branch.find("Event not allowed"), std::string::npos) << branch;
  SetActionTextFormat(savedFormat);
  SetActionDescriptionStyle(savedStyle);
}

// ---- The definition dialog's rules ----

TEST_F(CTGGridTest, ANewRecordTakesTheFirstFreeDefaultNameAndIsNamedWhenSaved) {
  Set().AddBranchOutage("New Contingency", *branches_[0]);
  Set().AddBranchOutage("New Contingency 1", *branches_[1]);
  TCTGDefinitionEditor editor(*ps_, false);
  // "New Contingency" and "New Contingency 1" are taken, so the count goes on to 2.
  EXPECT_EQ(editor.WorkingCopy().GetName(), "New Contingency 2");
  EXPECT_TRUE(editor.IsNew());

  // A record with the exact default name asks for one; cancelling saves nothing.
  DeleteContingency(*ps_, Set().FindByName("New Contingency"));
  editor.NewWorkingCopy();
  ASSERT_EQ(editor.WorkingCopy().GetName(), "New Contingency");
  // No input is queued, so the prompt counts as cancelled and the set keeps its one record.
  EXPECT_FALSE(editor.Save());
  EXPECT_EQ(Set().Count(), 1);
  answers_.inputs = {"New Contingency 1"};  // taken
  EXPECT_FALSE(editor.Save());
  EXPECT_NE(LastBox().find("already exists"), std::string::npos) << LastBox();
  // The spaces around the name are cut off before it is stored, as the exact comparison with
  // "Fresh" below shows.
  answers_.inputs = {"  Fresh  "};
  editor.WorkingCopy().Actions().AddSimpleAction(ctg_kind::Branch, branches_[2], ctg_action::Open);
  ASSERT_TRUE(editor.Save());
  TCtgRec* saved = Set().FindByName("Fresh");
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->GetName(), "Fresh");
  EXPECT_EQ(saved->Actions().Count(), 1);
  // The set holds its own action objects, so later edits in the dialog do not reach the saved
  // record until it is saved again.
  EXPECT_NE(saved->Actions().Items(0), editor.WorkingCopy().Actions().Items(0));  // a copy
}

TEST_F(CTGGridTest, SpecificSolutionOptionsNeedOverridesAndUncheckingThemRemovesThem) {
  TCtgRec* record = Set().AddBranchOutage("Own", *branches_[0]);
  record->SolutionOptionNames = "MaxItr";
  record->SolutionOptionValues = " 12";
  TCTGDefinitionEditor editor(*ps_, false);
  editor.ShowRecord(record);
  // ShowRecord ticks the box because the record has option names of its own.
  EXPECT_TRUE(editor.UseSpecificSolutionOptions);
  editor.UseSpecificSolutionOptions = false;
  ASSERT_TRUE(editor.Save());
  EXPECT_EQ(record->SolutionOptionNames, "");
  EXPECT_EQ(record->SolutionOptionValues, "");

  // The save above emptied the names and values, so ticking the box again leaves nothing behind it
  // and the save is refused.
  editor.UseSpecificSolutionOptions = true;
  answers_.boxes.clear();
  EXPECT_FALSE(editor.Save());
  ASSERT_EQ(answers_.boxes.size(), 1U);
  EXPECT_EQ(LastBox(),
            "You have chosen to \"Use specific solution options\", but no solution options have been defined.\r\n"
            "Define the solution options or uncheck \"Use specific solution options\".");
}

TEST_F(CTGGridTest, RenamingOntoAnotherNameIsRefusedAndDeletingTheFirstShowsTheNext) {
  TCtgRec* first = Set().AddBranchOutage("First", *branches_[0]);
  Set().AddBranchOutage("Second", *branches_[1]);
  TCTGDefinitionEditor editor(*ps_, false);
  editor.ShowRecord(first);
  // The text differs from "Second" only in case, so the refusal shows that names are compared
  // without regard to case.
  answers_.inputs = {"second"};
  EXPECT_FALSE(editor.Rename());
  EXPECT_EQ(first->GetName(), "First");
  EXPECT_NE(LastBox().find("already exists"), std::string::npos) << LastBox();
  answers_.inputs = {"Renamed"};
  ASSERT_TRUE(editor.Rename());
  // The record is renamed in place: the old pointer shows the new name, and the count stays at
  // two.
  EXPECT_EQ(first->GetName(), "Renamed");
  EXPECT_EQ(Set().Count(), 2);

  answers_.answers = {KyResultNo};
  EXPECT_FALSE(editor.Delete());
  EXPECT_EQ(Set().Count(), 2);
  answers_.answers = {KyResultYes};
  ASSERT_TRUE(editor.Delete());
  ASSERT_EQ(Set().Count(), 1);
  // With the shown record gone the editor moves on to the one that remains. IsNew is false because
  // it is a record of the set, not a fresh one.
  EXPECT_EQ(editor.WorkingCopy().GetName(), "Second");
  EXPECT_FALSE(editor.IsNew());
}

// ---- The monitoring exception grid ----

TEST_F(CTGGridTest, TheExceptionGridWithoutAContingencyListsAllAndInsertsIntoTheRowsContingency) {
  TCtgRec* first = Set().AddBranchOutage("First", *branches_[0]);
  TCtgRec* second = Set().AddBranchOutage("Second", *branches_[1]);
  first->MonitoringExceptions().SetException(first, branches_[2], "", 1);
  second->MonitoringExceptions().SetException(second, branches_[3], "", 0);
  TKyCTGExceptionRequest asked;
  KyCTGGridHooks().EditException = [&](TPowerSystem&, TKyCTGExceptionRequest& request) {
    // The request is copied before it is filled in, so asked holds what the grid proposed and not
    // what the user chose.
    asked = request;
    request.Element = Bus(4);
    request.Status = 1;
    return KyResultOK;
  };
  const auto grid = Make<TCTGSpecialMonitoringGrid>(ps_.get());
  grid->SetContingency(nullptr);
  ASSERT_EQ(grid->RecordCount(), 2);
  const auto* row = static_cast<TCTGSpecialLimitMonitoring*>(grid->GetRecord(1));
  grid->SetCurrentCell(1, 1);
  // Read before the insert, while the row is known to be valid, because inserting changes the rows
  // of the grid.
  TCtgRec* owner = row->Contingency;
  grid->DoInsert();
  EXPECT_TRUE(asked.ContingencySelectable);
  // With all contingencies listed, the dialog starts from the current row's contingency but lets
  // the user choose another.
  EXPECT_EQ(asked.Contingency, owner);
  ASSERT_NE(owner->MonitoringExceptions().FindException(Bus(4)), nullptr);
  EXPECT_EQ(owner->MonitoringExceptions().FindException(Bus(4))->Status, 1);
  EXPECT_EQ(grid->RecordCount(), 3);

  // With a contingency of its own the grid shows and inserts only its exceptions.
  grid->SetContingency(second);
  // The exception for bus 4 went to the contingency of row 1. A count of one here means that this
  // was not second, which still has just its own exception.
  EXPECT_EQ(grid->RecordCount(), 1);
  grid->DoInsert();
  EXPECT_FALSE(asked.ContingencySelectable);
  EXPECT_EQ(asked.Contingency, second);
  grid->SetCurrentCell(1, 1);
  SelectRows(*grid, 1, 1);
  answers_.answers = {KyResultYes, KyResultYes};
  // Taken after the insert, when second holds two exceptions. Deleting the one selected row must
  // therefore leave one.
  const int before = second->MonitoringExceptions().Count();
  grid->DoDelete();
  EXPECT_EQ(second->MonitoringExceptions().Count(), before - 1);
}

}  // namespace ctg_grids_test
}  // namespace ky
