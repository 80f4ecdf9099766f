// The super area dialog on the offscreen platform over the shared 240-bus case: areas added
// by name and number reach the case only on Save (Yes) or OK; Save answered No, a move of
// another super area's areas answered No, Cancel and the base-case view write nothing, and
// the first two keep the user's edits in the dialog. Delete asks first. The OPF page keeps
// each super area's reserve requirements.
#include "dialogs/zones/forms/SuperAreaDialog.h"
#include "dialogs/zones/forms/ZoneDialog.h"

#include <array>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QAction>

#include "GroupDialogFixture.h"
#include "dialogs/DialogOnelineTestSupport.h"
#include "analysis/economics/forms/ReservePageForms.h"
#include "dialogs/forms/CustomFieldsFrame.h"
#include "dialogs/forms/ModalRunner.h"
#include "dialogs/groups/SuperAreaAreasGrid.h"
#include "dialogs/zones/forms/ZoneDialogRegistration.h"
#include "foundation/StringClass.h"
#include "grids/CaseElementGrids.h"
#include "grids/CaseGridPS.h"
#include "network/buses/Bus.h"
#include "network/groups/Area.h"
#include "network/groups/BusGroupReserves.h"
#include "network/groups/SuperArea.h"
#include "network/groups/Zone.h"
#include "objects/CustomFieldDescriptions.h"
#include "objects/ModeFlags.h"
#include "oneline/casegroups/AreaZoneSymbols.h"
#include "support/TestTempPath.h"

namespace ky {
namespace super_area_dialog_test {

// Holds the helpers shared by the super area tests. Aux takes a text snapshot of the case, so
// equal snapshots before and after a step mean that nothing was written. Shown and Factor read the
// dialog's pending list instead, which may differ from the case until a save. Questions are
// answered through sink_.answers, filled before the click that asks, and the texts asked are read
// back from sink_.boxes.
class SuperAreaDialogTest : public test::TGroupDialogTest {
 protected:
  // Both classes are in the snapshot so that a change to either the super areas or their areas
  // shows up.
  std::string Aux() { return TGroupDialogTest::Aux({&TSuperArea::StaticClass(), &TArea::StaticClass()}); }
  static std::vector<int> Shown(const TSuperAreaDialog& dialog) {
    std::vector<int> out;
    // Grid records count from 1, so the last valid row equals RecordCount. The reference cast
    // throws if a row holds another kind of record, rather than giving a wrong number.
    for (int row = 1; row <= dialog.Members().RecordCount(); ++row)
      out.push_back(dynamic_cast<const TSuperAreaAreaRecord&>(*dialog.Members().GetRecord(row)).Area());
    return out;
  }
  // The areas grid's column of the field.
  static int Col(const TSuperAreaDialog& dialog, std::uint16_t field) {
    // Columns are looked up by field so the tests do not depend on their order; -1 means the grid
    // has no column for the field.
    for (int col = 0; col < dialog.Members().ColCount(); ++col)
      if (dialog.Members().FieldTypeOfColumn(col) == field) return col;
    return -1;
  }
  // The field of the column headed "Part. Factor"; 33 and 34 are the area's number and name.
  static constexpr std::uint16_t kFactor = 99;
  static std::string Factor(TSuperAreaDialog& dialog, int row) {
    // This is the rounded display text, not the stored value: 0.123456789 reads "0.1235". CellText
    // takes the row first, while SetCurrentCell, GridSetEditText and IsCellEditable take the
    // column first.
    return TrimBlank(dialog.Members().CellText(row, Col(dialog, kFactor)));
  }
  // Types the factor into the row's cell as the in-place editor reports it.
  static void TypeFactor(TSuperAreaDialog& dialog, int row, const std::string& text) {
    TSuperAreaAreasStringGrid& grid = dialog.Members();
    // The cell is made current before its text is set, and CommitEdit then ends the edit, the same
    // order as typing by hand. The factor must be editable by then, so tests choose a control type
    // first.
    grid.SetCurrentCell(Col(dialog, kFactor), row);
    grid.GridSetEditText(Col(dialog, kFactor), row, text);
    grid.CommitEdit();
  }
  // A saved super area of the areas in Numbers.
  void Saved(const std::string& numbers) {
    // Position -1 starts a new copy under the next default name, so a first call makes DefaultSA1
    // and a second DefaultSA2.
    TSuperAreaDialog dialog(ps_, -1);
    dialog.AreaNumbers()->setText(QString::fromStdString(numbers));
    dialog.AddAreasByNumberClick();
    dialog.OKClick();
    // A failed fatal assertion leaves only this helper; the calling test carries on after it.
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
  }
};

TEST_F(SuperAreaDialogTest, SaveAnsweredNoKeepsTheEditsAndWritesNothing) {
  const std::string before = Aux();
  TSuperAreaDialog dialog(ps_, -1);
  EXPECT_EQ(dialog.Names()->currentText(), "DefaultSA1");
  // The range expands to areas 1, 2 and 3, while 7 in the same text adds no row.
  dialog.AreaNumbers()->setText("1-3,7");
  dialog.AddAreasByNumberClick();
  EXPECT_EQ(Shown(dialog), (std::vector<int>{1, 2, 3}));
  dialog.AreaControl()->button(1)->click();
  sink_.answers = {KyResultNo};
  dialog.SaveClick();
  EXPECT_EQ(Aux(), before);
  EXPECT_EQ(Shown(dialog), (std::vector<int>{1, 2, 3}));  // the edits are still there
  // Work is the dialog's working copy. The control type chosen above stays 1 there although the
  // case did not change.
  EXPECT_EQ(dialog.Work().ControlType, 1);

  sink_.answers = {KyResultYes};
  dialog.SaveClick();
  // Fatal, because the next lines use the super area at position 0.
  ASSERT_EQ(ps_.SuperAreaCount(), 1);
  const TSuperArea* sa = ps_.GetSuperArea(0);
  EXPECT_EQ(sa->GetName(), "DefaultSA1");
  EXPECT_EQ(sa->GetAGCStatus(), 1);
  EXPECT_EQ(sa->Members().size(), 3U);
  // Membership is checked from both sides: the super area lists three members, and area 3 points
  // back to it.
  EXPECT_EQ(ps_.GetAreaByNumber(3)->GetSuperArea(), sa);
  EXPECT_EQ(dialog.Names()->count(), 1);  // the saved copy is no extra entry any more

  // A stored super area: Save answered No keeps the pending edit too.
  dialog.AreaChoices()->setCurrentIndex(dialog.AreaChoices()->findData(4));
  // The choices carry the area number as item data, so area 4 is picked by number and not by its
  // place in the list.
  dialog.AddAreaByNameClick();
  sink_.answers = {KyResultNo};
  dialog.SaveClick();
  // The case still has three members while the dialog lists four, so the pending list is separate
  // from the stored one.
  EXPECT_EQ(sa->Members().size(), 3U);
  EXPECT_EQ(Shown(dialog), (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(SuperAreaDialogTest, CancelAndTheBaseCaseViewWriteNothingAndOKWritesWithoutAsking) {
  const std::string before = Aux();
  {
    TSuperAreaDialog dialog(ps_, -1);
    dialog.AreaNumbers()->setText("1-2");
    dialog.AddAreasByNumberClick();
    dialog.reject();
  }
  EXPECT_EQ(Aux(), before);
  // The mode is switched before the dialog is built, since the missing Save button is checked
  // straight after construction.
  ps_.SetModelMode(KyModelModeBaseCase, false);
  {
    TSuperAreaDialog dialog(ps_, -1);
    // The dialog is never shown here, so isVisible would be false for any button; isVisibleTo
    // tells whether the button would appear along with the dialog.
    EXPECT_FALSE(dialog.findChild<QPushButton*>("btnSave")->isVisibleTo(&dialog));
    dialog.AreaNumbers()->setText("1-2");
    dialog.AddAreasByNumberClick();
    dialog.OKClick();
    // In the base case view OK still closes the dialog as accepted; it just writes nothing.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
  }
  // Present mode comes back before the snapshot, so both texts are taken in the same mode, and the
  // save below can write.
  ps_.SetModelMode(KyModelModePresent, false);
  EXPECT_EQ(Aux(), before);
  Saved("1-2");
  EXPECT_EQ(ps_.SuperAreaCount(), 1);
  // The counter-check: the same two areas saved in present mode do change the snapshot, so the
  // equalities above are not empty.
  EXPECT_FALSE(test::ChangedLines(before, Aux()).empty());
}

TEST_F(SuperAreaDialogTest, AnAreaOfAnotherSuperAreaMovesOnlyOnYesAndNoKeepsTheDialogOpen) {
  Saved("1-2");
  const std::string before = Aux();
  TSuperAreaDialog dialog(ps_, -1);
  EXPECT_EQ(dialog.Names()->currentText(), "DefaultSA2");
  // Area 2 already belongs to DefaultSA1 and area 3 to none, so only area 2 gives cause for the
  // question.
  dialog.AreaNumbers()->setText("2-3");
  dialog.AddAreasByNumberClick();
  sink_.answers = {KyResultNo};
  dialog.OKClick();
  // The question names the area by number and name; only the start of the name is matched.
  EXPECT_NE(sink_.boxes.back().find("2 (CALIFORN"), std::string::npos) << sink_.boxes.back();
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(Aux(), before);
  EXPECT_EQ(Shown(dialog), (std::vector<int>{2, 3}));
  sink_.answers = {KyResultYes};
  dialog.OKClick();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  ASSERT_EQ(ps_.SuperAreaCount(), 2);
  EXPECT_EQ(ps_.GetAreaByNumber(2)->GetSuperArea()->GetName(), "DefaultSA2");
  // Area 1 was not in the typed range, so DefaultSA1 survives with it and the case ends with two
  // super areas.
  EXPECT_EQ(ps_.GetAreaByNumber(1)->GetSuperArea()->GetName(), "DefaultSA1");
}

TEST_F(SuperAreaDialogTest, LeavingAnUnsavedCopyAsksAndTheFactorIsEditableOnlyOnFactorControl) {
  Saved("1");
  TSuperAreaDialog dialog(ps_, 0);
  EXPECT_EQ(dialog.Names()->currentText(), "DefaultSA1");
  std::string reason;
  // With no control type chosen the factor cell is locked, and choosing type 1 below unlocks it at
  // once, without a save.
  EXPECT_FALSE(dialog.Members().IsCellEditable(Col(dialog, kFactor), 1));
  // The call returns false and still fills in the reason, so the text is checked separately from
  // the result.
  EXPECT_FALSE(dialog.Members().CellDisabledText(1, Col(dialog, kFactor), reason));
  EXPECT_EQ(reason, "Superarea is not on participation factor control");
  dialog.AreaControl()->button(1)->click();
  EXPECT_TRUE(dialog.Members().IsCellEditable(Col(dialog, kFactor), 1));
  EXPECT_TRUE(dialog.UseAreaPF()->isEnabled());
  TypeFactor(dialog, 1, "0.5");
  dialog.OKClick();
  ASSERT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_FLOAT_EQ(ps_.GetSuperArea(0)->Members()[0].ParticipationFactor, 0.5F);

  // An unsaved new copy: moving to another name asks; No drops the copy.
  TSuperAreaDialog other(ps_, 0);
  other.AddNewClick();
  // The new copy is listed first, so one step down leads to the stored DefaultSA1.
  EXPECT_EQ(other.Names()->itemText(0), "DefaultSA2");
  other.AreaNumbers()->setText("3");
  other.AddAreasByNumberClick();
  sink_.answers = {KyResultNo};
  other.SpinDown();
  EXPECT_NE(sink_.boxes.back().find("DefaultSA2"), std::string::npos);
  EXPECT_EQ(other.Names()->currentText(), "DefaultSA1");
  EXPECT_EQ(ps_.SuperAreaCount(), 1);
  // Area 3 was added only to the dropped copy and so stays without a super area.
  EXPECT_EQ(ps_.GetAreaByNumber(3)->GetSuperArea(), nullptr);
}

TEST_F(SuperAreaDialogTest, TheAreasGridsInsertAddsTheChosenAreasOnceWithFactorOneAndKeepsTypedFactors) {
  Saved("3");
  const std::string before = Aux();
  TSuperAreaDialog dialog(ps_, 0);
  dialog.AreaControl()->button(1)->click();  // participation factors editable
  // Area 3 is the only member here, so it is row 1. After the insert below, the rows are in order
  // of area number and it becomes row 3.
  TypeFactor(dialog, 1, "0.5");
  dialog.InsertAreas("");  // the chooser cancelled
  dialog.InsertAreas("1-3");
  EXPECT_EQ(Shown(dialog), (std::vector<int>{1, 2, 3}));
  // Areas 1 and 2 come in with factor 1, while area 3, listed already, keeps the typed 0.5 and is
  // not added twice.
  const std::vector<std::string> factors = {"1.0000", "1.0000", "0.5000"};
  for (int row = 1; row <= 3; ++row) EXPECT_EQ(Factor(dialog, row), factors[row - 1]);
  dialog.InsertAreas("2");  // listed already
  EXPECT_EQ(Shown(dialog), (std::vector<int>{1, 2, 3}));
  // Stored turns false once the working copy has been edited, even though the super area itself is
  // in the case.
  EXPECT_FALSE(dialog.Work().Stored);
  EXPECT_EQ(Aux(), before);  // written only by a save
  dialog.reject();
}

TEST_F(SuperAreaDialogTest, TheAreasGridDeletesAndEditsOnlyThePendingListAndOKWritesJustThoseChanges) {
  {
    TSuperAreaDialog first(ps_, -1);
    first.AreaNumbers()->setText("1-3");
    first.AddAreasByNumberClick();
    first.AreaControl()->button(1)->click();
    first.OKClick();
  }
  TSuperArea* sa = ps_.GetSuperArea(0);
  ASSERT_NE(sa, nullptr);
  // The factors are set directly on the members, because a value typed in the grid could not show
  // whether hidden digits survive.
  for (int i = 0; i < 3; ++i) sa->GetMember(i)->ParticipationFactor = 0.123456789F;  // more digits than shown
  const std::string before = Aux();

  TSuperAreaDialog dialog(ps_, 0);
  TSuperAreaAreasStringGrid& grid = dialog.Members();
  const std::vector<std::string> headers = {"Area Num", "Area Name", "Part. Factor"};
  for (std::size_t i = 0; i < headers.size(); ++i)
    EXPECT_EQ(WideToUTF8(grid.GetColHeader(Col(dialog, std::array<std::uint16_t, 3>{33, 34, kFactor}[i]))), headers[i]);
  EXPECT_EQ(Factor(dialog, 1), "0.1235");
  TypeFactor(dialog, 2, "0.5");
  // DoDelete works on the current row, so area 3 in row 3 is made current first.
  grid.SetCurrentCell(Col(dialog, 33), 3);
  sink_.answers = {KyResultYes};  // the grid's own question before a delete
  grid.DoDelete();
  EXPECT_EQ(Shown(dialog), (std::vector<int>{1, 2}));
  EXPECT_EQ(Aux(), before);  // nothing reaches the case before the save
  EXPECT_FALSE(dialog.Work().Stored);
  dialog.OKClick();
  ASSERT_EQ(dialog.result(), QDialog::Accepted);
  ASSERT_EQ(sa->Members().size(), 2U);
  // Compared exactly on purpose: a factor read back from the cell would be 0.1235. Only the row
  // that was typed into, area 2, takes its value from the text.
  EXPECT_EQ(sa->Members()[0].ParticipationFactor, 0.123456789F);  // not read back from "0.1235"
  EXPECT_EQ(sa->Members()[1].ParticipationFactor, 0.5F);
  EXPECT_EQ(ps_.GetAreaByNumber(3)->GetSuperArea(), nullptr);

  // Without a member list the factor column tells why it cannot be edited.
  TSuperAreaAreasStringGrid unbound(&ps_);
  // Called by hand because this grid is created on its own, outside a dialog.
  unbound.AfterConstruction();
  std::string reason;
  EXPECT_EQ(unbound.DisabledReason(1, kFactor, 0, reason), 0);
  EXPECT_EQ(reason, "No superarea defined");
}

TEST_F(SuperAreaDialogTest, InRunModeAControlTypeTheAreasCannotTakeFallsBackToNone) {
  static int tags[2];  // islands compared by identity
  // Only the addresses matter; these pointers must never be dereferenced, as there is no island
  // behind them.
  TIsland* north = reinterpret_cast<TIsland*>(&tags[0]);
  TIsland* south = reinterpret_cast<TIsland*>(&tags[1]);
  TArea* area = ps_.GetAreaByNumber(1);
  // Area 1 lies in both islands, each marked as having AGC, and areas 3 and 4 share one island
  // each with it. In run mode this makes economic dispatch unavailable to a super area of area 1.
  area->SetIslandHasAGC(area->AddIsland(north), true);
  area->SetIslandHasAGC(area->AddIsland(south), true);
  ps_.GetAreaByNumber(3)->AddIsland(north);
  ps_.GetAreaByNumber(4)->AddIsland(south);
  for (const bool run : {false, true}) {
    SCOPED_TRACE(run ? "Run mode" : "Edit mode");
    const bool wasRun = IsRunMode();
    SetRunMode(run);
    TSuperAreaDialog dialog(ps_, -1);
    dialog.AreaNumbers()->setText("1");
    dialog.AddAreasByNumberClick();
    // Earlier messages are dropped so that the count below covers the click alone.
    sink_.boxes.clear();
    dialog.AreaControl()->button(2)->click();  // economic dispatch
    // Run mode is global state, so it is put back right after the click and before the checks.
    SetRunMode(wasRun);
    // In edit mode type 2 is kept without a message. In run mode it falls back to 0 with one
    // message, and the checked button must agree with the working copy.
    EXPECT_EQ(dialog.Work().ControlType, run ? 0 : 2);
    EXPECT_EQ(dialog.AreaControl()->checkedId(), run ? 0 : 2);
    EXPECT_EQ(sink_.boxes.size(), run ? 1U : 0U);
  }
  // The made-up islands are taken out of the areas so that no later code meets these pointers.
  for (TArea* a : ps_.Areas()) a->ClearIslands();
}

TEST_F(SuperAreaDialogTest, DeleteAsksAndFreesTheAreasThenShowsTheNextSuperArea) {
  Saved("1-2");
  Saved("3");
  const std::string before = Aux();
  TSuperAreaDialog dialog(ps_, 0);
  sink_.answers = {KyResultNo};
  dialog.DeleteClick();
  EXPECT_EQ(sink_.boxes.back(), "Delete the super area named DefaultSA1 ?");
  EXPECT_EQ(Aux(), before);
  sink_.answers = {KyResultYes};
  dialog.DeleteClick();
  // DefaultSA2 moves up to position 0, and the dialog shows it instead of the deleted one.
  ASSERT_EQ(ps_.SuperAreaCount(), 1);
  EXPECT_EQ(ps_.GetAreaByNumber(1)->GetSuperArea(), nullptr);
  EXPECT_EQ(dialog.Names()->currentText(), "DefaultSA2");
  EXPECT_EQ(Shown(dialog), (std::vector<int>{3}));
  sink_.answers = {KyResultYes};
  dialog.DeleteClick();
  EXPECT_EQ(ps_.SuperAreaCount(), 0);
  EXPECT_EQ(ps_.GetAreaByNumber(3)->GetSuperArea(), nullptr);
  // With no super area left the dialog starts a new copy, and the default name DefaultSA1 is free
  // again.
  EXPECT_EQ(dialog.Names()->currentText(), "DefaultSA1");  // a new copy, not in the case
  EXPECT_FALSE(dialog.Work().Stored);
}

TEST_F(SuperAreaDialogTest, TheGridsRequestsOpenTheDialogs) {
  RegisterZoneDialogs();
  Saved("1-2");
  std::vector<std::string> shown;
  // The runner stands in for showing the dialog modally: it notes what the dialog shows and
  // returns Rejected, which reaches the caller as KyResultCancel.
  const TModalRunner previous = SetModalRunner([&](QDialog& dialog) {
    if (auto* sa = dynamic_cast<TSuperAreaDialog*>(&dialog)) shown.push_back(sa->Names()->currentText().toStdString());
    if (auto* zone = dynamic_cast<TZoneDialog*>(&dialog)) shown.push_back(std::to_string(zone->ShownZone()));
    return static_cast<int>(QDialog::Rejected);
  });
  TKyCaseDialogRequest request;
  request.Case = &ps_;
  request.Dialog = "Super Area Information";
  request.Record = ps_.GetSuperArea(0);
  request.Position = 0;
  EXPECT_EQ(KyShowCaseDialog(request), KyResultCancel);
  // No record and position -1 ask for a new copy, which is named DefaultSA2 because DefaultSA1 is
  // stored.
  request.Record = nullptr;
  request.Position = -1;
  KyShowCaseDialog(request);
  request.Dialog = "Zone Options";
  request.Record = ps_.GetZoneByNumber(3);
  KyShowCaseDialog(request);
  // The runner captures local variables by reference, so it must be replaced before the test
  // returns.
  SetModalRunner(previous);
  EXPECT_EQ(shown, (std::vector<std::string>{"DefaultSA1", "DefaultSA2", "3"}));
}

TEST_F(SuperAreaDialogTest, TheOPFPageKeepsEachSuperAreasReserveRequirements) {
  Saved("1-2");
  Saved("3");
  TSuperArea* first = ps_.GetSuperArea(0);
  TSuperArea* second = ps_.GetSuperArea(1);
  // Enforcement has to be off at the start, or the check after OK would prove nothing.
  ASSERT_FALSE(first->ReserveConstraint().EnforceOperating);
  TSuperAreaDialog dialog(ps_, 0);
  EXPECT_EQ(dialog.Pages()->tabText(dialog.Pages()->indexOf(dialog.Reserves())), "OPF");
  dialog.Reserves()->EnforceOperating()->setChecked(true);
  // Another edit of the working copy keeps the reserve edit; OK writes both.
  dialog.AreaControl()->button(2)->click();
  EXPECT_TRUE(dialog.Reserves()->EnforceOperating()->isChecked());
  dialog.OKClick();
  ASSERT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(first->ReserveConstraint().EnforceOperating);
  // The requirement belongs to one super area only; the second must not pick it up.
  EXPECT_FALSE(second->ReserveConstraint().EnforceOperating);

  // Showing the other super area shows its own requirements; a new one shows none.
  TSuperAreaDialog again(ps_, 0);
  EXPECT_TRUE(again.grab().save(QString::fromStdString(ky::test::TestFolder().string() + "/super_area_dialog.png")));
  EXPECT_TRUE(again.Reserves()->EnforceOperating()->isChecked());
  again.SpinDown();
  EXPECT_FALSE(again.Reserves()->EnforceOperating()->isChecked());
  again.SpinUp();
  EXPECT_TRUE(again.Reserves()->EnforceOperating()->isChecked());
  again.AddNewClick();
  EXPECT_FALSE(again.Reserves()->EnforceOperating()->isChecked());
  again.Pages()->setCurrentWidget(again.Reserves());
  EXPECT_TRUE(again.grab().save(QString::fromStdString(ky::test::TestFolder().string() + "/super_area_dialog_opf.png")));
}

// The Custom page shows the super area's custom fields and memo, refuses an invalid entry
// before anything is written, and OK writes a custom-only edit; a new super area's page is
// disabled. Each page is pictured at device pixel ratios 1 and 2.
TEST_F(SuperAreaDialogTest, TheCustomPageIsCheckedFirstAndACustomOnlyEditIsWritten) {
  KyCustomFieldDescriptionList().EnsureCount(&TSuperArea::StaticClass(), KyCustomFieldKinds[0].FieldType, 1);
  // The field descriptions are global. The destructor removes the added one on every way out, a
  // failed ASSERT included, and after the dialogs declared later are gone.
  struct TRestore {
    ~TRestore() { KyCustomFieldDescriptionList().RemoveTypedEntries(); }
  } restore;
  Saved("1-2");
  TSuperArea* sa = ps_.GetSuperArea(0);
  sa->SetMemo("first note");
  const std::string before = Aux();
  {
    TSuperAreaDialog dialog(ps_, 0);
    TfrmKyDataObject& custom = *dialog.CustomFrame();
    EXPECT_EQ(dialog.Pages()->tabText(dialog.Pages()->indexOf(custom.parentWidget())), "Custom");
    EXPECT_TRUE(custom.isEnabled());
    EXPECT_EQ(custom.Memo()->toPlainText(), "first note");
    custom.ValueItem(0, 0)->setText("abc");
    // A valid area is pending next to the invalid entry, so the unchanged snapshot shows that the
    // whole save was refused and not just the custom page.
    dialog.AreaNumbers()->setText("3");
    dialog.AddAreasByNumberClick();
    dialog.OKClick();
    ASSERT_EQ(sink_.boxes.size(), 1U);
    EXPECT_NE(sink_.boxes[0].find("Invalid"), std::string::npos) << sink_.boxes[0];
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    // The dialog brings the page with the refused entry to the front.
    EXPECT_EQ(dialog.Pages()->currentWidget(), custom.parentWidget());
    EXPECT_EQ(Aux(), before);
    // Starts as true so that the false checked below must come from the call; the later read
    // starts from false for the same reason.
    bool valid = true;
    sa->GetCustomReal(0, valid, 0);
    EXPECT_FALSE(valid);
    dialog.reject();
  }
  TSuperAreaDialog dialog(ps_, 0);
  TfrmKyDataObject& custom = *dialog.CustomFrame();
  custom.ValueItem(0, 0)->setText("4.5");
  custom.Memo()->setPlainText("note");
  dialog.show();
  for (const qreal ratio : {1.0, 2.0}) {
    for (int page = 0; page < dialog.Pages()->count(); ++page) {
      dialog.Pages()->setCurrentIndex(page);
      // The pixmap is sized in device pixels, so it grows with the ratio. Setting the ratio
      // afterwards keeps the drawing at the dialog's logical size, and at 2 each point covers 2 by
      // 2 pixels.
      QPixmap picture(dialog.size() * ratio);
      picture.setDevicePixelRatio(ratio);
      dialog.render(&picture);
      EXPECT_TRUE(picture.save(QString::fromStdString(ky::test::TestFolder().string() + "/super_area_dialog_page" +
                                                      std::to_string(page) + "_x" + std::to_string(int(ratio)) +
                                                      ".png")));
    }
  }
  dialog.OKClick();
  ASSERT_EQ(dialog.result(), QDialog::Accepted);
  bool valid = false;
  EXPECT_DOUBLE_EQ(sa->GetCustomReal(0, valid, 0), 4.5);
  EXPECT_EQ(sa->GetMemo(), "note");
  // The snapshot does not carry the memo or the custom value, which is why both are read from the
  // super area above.
  EXPECT_EQ(Aux(), before);  // nothing but the custom page was edited
  TSuperAreaDialog fresh(ps_, -1);
  EXPECT_FALSE(fresh.CustomFrame()->isEnabled());
}

TEST_F(SuperAreaDialogTest, ARisingReserveCurveRefusesTheSaveBeforeTheMembersAreWritten) {
  Saved("1");
  const std::string before = Aux();
  TSuperAreaDialog dialog(ps_, 0);
  dialog.AreaNumbers()->setText("2");
  dialog.AddAreasByNumberClick();
  // Area 2 is pending as well, so a save that wrote the members before checking the curve would
  // show up in the snapshot.
  test::TypeRisingOperatingCurve(*dialog.Reserves());
  dialog.OKClick();
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  ASSERT_FALSE(sink_.boxes.empty());
  EXPECT_NE(sink_.boxes.back().find("operating reserve requirement curve was not stored"), std::string::npos);
  EXPECT_EQ(Aux(), before);
  EXPECT_EQ(Shown(dialog), (std::vector<int>{1, 2}));  // the edits stay for another try
}

TEST_F(SuperAreaDialogTest, TheSummaryPageShowsTheSavedSuperAreaAndOKWritesAnEditedTolerance) {
  Saved("1-2");
  TSuperAreaDialog dialog(ps_, 0);
  EXPECT_FALSE(dialog.Summary("LoadMW")->text().isEmpty());
  EXPECT_TRUE(dialog.Summary("LoadMW")->isReadOnly());
  // The super area was saved without a control type, so it is not on economic dispatch and has no
  // lambda to show.
  EXPECT_EQ(dialog.Summary("TheLambda")->text(), "Off ED");
  dialog.Pages()->setCurrentWidget(dialog.Summary("LoadMW")->parentWidget());
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(ky::test::TestFolder().string()) + "/super_area_summary.png"));
  // A tolerance that is no number keeps the dialog open and writes nothing.
  const std::string before = Aux();
  dialog.Summary("TheTolerance")->setText("abc");
  dialog.OKClick();
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  ASSERT_FALSE(sink_.boxes.empty());
  EXPECT_EQ(sink_.boxes.back(), "Invalid ACE Tolerance specified.");
  EXPECT_EQ(Aux(), before);
  dialog.Summary("TheTolerance")->setText("4");
  dialog.OKClick();
  ASSERT_EQ(dialog.result(), QDialog::Accepted);
  // The stored tolerance is a hundredth of the typed one: 4 becomes 0.04.
  EXPECT_DOUBLE_EQ(ps_.GetSuperArea(0)->GetAGCTolerance(), 0.04);
  // A new copy has no totals yet.
  TSuperAreaDialog fresh(ps_, -1);
  EXPECT_TRUE(fresh.Summary("LoadMW")->text().isEmpty());
}

TEST_F(SuperAreaDialogTest, TheCostReferenceTakesABusOnlyWhenItNamesOneAndOKWritesIt) {
  Saved("1");
  TSuperAreaDialog dialog(ps_, 0);
  EXPECT_FALSE(dialog.CostReferenceText()->isEnabled());
  const TBus* bus = ps_.Buses()[0];
  // The bus is ignored until the choice that takes one is checked, so the text stays empty here,
  // and the same call fills it after button 3.
  dialog.CostReferenceChosen(bus);  // no object is taken for the loss sensitivities
  EXPECT_TRUE(dialog.CostReferenceText()->text().isEmpty());
  dialog.CostReference()->button(3)->click();  // "Specific Bus"
  EXPECT_TRUE(dialog.CostReferenceText()->isEnabled());
  dialog.CostReferenceChosen(bus);
  // The reference is kept as text in the form "name (number)", and the same string is stored and
  // shown again on reopening.
  const std::string text = bus->GetName() + " (" + std::to_string(bus->GetBusNum()) + ")";
  EXPECT_EQ(dialog.CostReferenceText()->text().toStdString(), text);
  dialog.OKClick();
  ASSERT_EQ(dialog.result(), QDialog::Accepted);
  std::uint8_t kind = 0;
  std::string stored;
  ps_.GetSuperArea(0)->GetMarginalCostReference(kind, stored);
  // The stored kind equals the id of the checked button.
  EXPECT_EQ(kind, 3);
  EXPECT_EQ(stored, text);
  TSuperAreaDialog again(ps_, 0);
  EXPECT_TRUE(again.CostReference()->button(3)->isChecked());
  EXPECT_EQ(again.CostReferenceText()->text().toStdString(), text);
}

TEST_F(SuperAreaDialogTest, RenameAsksForTheNameAndRenamesAStoredSuperAreaAtOnce) {
  Saved("1");
  TSuperAreaDialog dialog(ps_, 0);
  // An empty optional stands for a cancelled prompt, which must leave the name alone.
  sink_.inputs = {std::nullopt};  // Cancel
  dialog.RenameClick();
  EXPECT_EQ(sink_.boxes.back(), "Enter new name for SuperArea DefaultSA1: ");
  EXPECT_EQ(ps_.GetSuperArea(0)->GetName(), "DefaultSA1");

  sink_.inputs = {"North"};
  dialog.RenameClick();
  EXPECT_NE(sink_.boxes.back().find("North has been renamed and saved"), std::string::npos) << sink_.boxes.back();
  // The new name is in the case although neither Save nor OK was clicked.
  EXPECT_EQ(ps_.GetSuperArea(0)->GetName(), "North");
  EXPECT_EQ(dialog.Names()->currentText(), "North");
  // The list entry is renamed in place; the old name does not stay behind as a second entry.
  EXPECT_EQ(dialog.Names()->count(), 1);

  // A new copy is renamed only in the dialog.
  dialog.AddNewClick();
  sink_.inputs = {"South"};
  dialog.RenameClick();
  EXPECT_EQ(dialog.Names()->currentText(), "South");
  // The stored North and the unsaved South are both listed, while the case still counts one super
  // area.
  EXPECT_EQ(dialog.Names()->count(), 2);
  EXPECT_EQ(ps_.SuperAreaCount(), 1);
}

TEST_F(SuperAreaDialogTest, ZoneAndSuperAreaSymbolsOpenTheirDialogs) {
  RegisterZoneDialogs();
  Saved("1");
  const std::string name = ps_.GetSuperArea(0)->GetName();
  test::TTestOneline window(&ps_);
  // The window takes ownership through the unique_ptr, and the returned pointer is only borrowed.
  // The zone symbol refers to its record by number, the super area symbol by name.
  auto* zone = window.AddObject(std::make_unique<TZoneObject>(&window, 3, 10.0, 10.0, 4.0, 8.0));
  auto* sa = window.AddObject(std::make_unique<TSuperAreaObject>(&window, name, 30.0, 10.0, 4.0, 8.0));
  // The symbols must find their records in the case before a dialog can be opened on them.
  ASSERT_TRUE(zone->LinkObject());
  ASSERT_TRUE(sa->LinkObject());
  std::vector<std::string> shown;
  const TModalRunner previous = SetModalRunner([&shown](QDialog& d) {
    if (auto* z = dynamic_cast<TZoneDialog*>(&d)) shown.push_back("zone " + std::to_string(z->ShownZone()));
    if (auto* s = dynamic_cast<TSuperAreaDialog*>(&d)) shown.push_back(s->Names()->currentText().toStdString());
    return static_cast<int>(QDialog::Rejected);
  });
  for (TScreenObject* symbol : {static_cast<TScreenObject*>(zone), static_cast<TScreenObject*>(sa)}) {
    // OpenObjectDialog is given only a class, so the symbol it should act on is selected alone
    // first.
    window.Selection().SelectOnlyNoRedraw(symbol);
    window.OpenObjectDialog(&symbol->Class());
  }
  SetModalRunner(previous);
  EXPECT_EQ(shown, (std::vector<std::string>{"zone 3", name}));
}

}  // namespace super_area_dialog_test
}  // namespace ky
