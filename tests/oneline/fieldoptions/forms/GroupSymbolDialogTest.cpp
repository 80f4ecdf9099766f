// The group symbols' and participation points' options dialogs: the number and name follow
// each other, OK refuses a record that is not listed or a size not above 0 and writes
// nothing then, an accepted OK writes the controls as one undo group, and a symbol placed
// without its dialog takes only what the dialog's check accepts.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>

#include <filesystem>
#include <memory>

#include "case/PowerSystem.h"
#include "dialogs/forms/ModalRunner.h"
#include "network/groups/Area.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/SuperArea.h"
#include "oneline/casegroups/AreaZoneSymbols.h"
#include "oneline/casegroups/SubsystemSymbols.h"
#include "oneline/caseview/SymbolDialogs.h"
#include "oneline/casesymbols/CaseSymbolsTestSupport.h"
#include "oneline/fieldoptions/GroupSymbolOptions.h"
#include "oneline/fieldoptions/forms/GroupSymbolDialogs.h"
#include "oneline/fieldoptions/forms/ThreeWindingSymbolDialog.h"
#include "support/TestMessageSinks.h"
#include "support/TestTempPath.h"

namespace ky {
namespace {

// Shows the dialog and lets Qt work off the pending events before grabbing, so that the picture
// holds the laid-out widgets. The folder may exist already; create_directories accepts that. A
// failed save is reported but does not end the test, because the checks after it do not depend on
// the picture.
void SaveGroupDialogPicture(QDialog& dialog, const char* name) {
  dialog.show();
  QApplication::processEvents();
  const std::filesystem::path folder = ky::test::TestFolder() / "field_dialogs";
  std::filesystem::create_directories(folder);
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString((folder / name).string()), "PNG"));
}

// Each test starts from a new case with areas 1 and 12, one super area, owner 5 and two injection
// groups, and with one area symbol linked to area 1. The window keeps a pointer to the case, so
// window_ is declared after ps_ and is destroyed before it.
class GroupSymbolDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCaseBoundSymbolClasses();
    ps_.AddArea(nullptr, 1, 0, 0, nullptr, 0, "North");
    ps_.AddArea(nullptr, 12, 0, 0, nullptr, 0, "East");
    casesymbols_test::AddBus(ps_, 1);
    ps_.AddSuperArea(new TSuperArea(&ps_, "Pool"));
    ps_.Owners().FindOrAddOwner(5, "Utility", true);
    ps_.AddInjectionGroup(std::make_unique<TInjectionGroup>("Wind", &ps_));
    ps_.AddInjectionGroup(std::make_unique<TInjectionGroup>("Hydro", &ps_));
    window_ = std::make_unique<casesymbols_test::TCaseWindow>(&ps_);
    // Undo recording is on from here, before the symbol is added. Tests that count undo entries
    // therefore clear the stack first, so that only their own step is counted.
    window_->UndoRecording = true;
    // The symbol stands for area 1 and is 10 high and 20 wide; the undo test expects that height
    // back, and the silent update test restores that width.
    area_ = window_->AddObject(std::make_unique<TAreaObject>(window_.get(), 1, 10, 10, 10, 20));
    // A symbol that does not link fails the setup, and GoogleTest then skips the test body, so the
    // tests may use the linked record without checking it.
    ASSERT_TRUE(area_->LinkObject());
  }
  // The runner outlives a single test, so it is taken out here even when a failed ASSERT has left
  // the test early.
  void TearDown() override { SetModalRunner(nullptr); }

  test::TQueuedAnswerSinkScope sink_;
  TPowerSystem ps_{"Groups"};
  std::unique_ptr<casesymbols_test::TCaseWindow> window_;
  TAreaObject* area_ = nullptr;
};

TEST_F(GroupSymbolDialogs, TheAreaNumberAndNameFollowEachOtherAndOKRefusesAnAreaNotListed) {
  TAreaZoneDisplayOptions dialog(nullptr, ps_, TGroupSymbolKind::Area, area_->GetLinkedObject());
  dialog.LoadInput(GroupSymbolInputOf(*area_, TGroupSymbolKind::Area));
  SaveGroupDialogPicture(dialog, "area_symbol_options.png");
  EXPECT_EQ(dialog.windowTitle().toStdString(), "Area Display Options");
  // The number is padded to three places: "  1" for area 1 and " 12" for area 12.
  EXPECT_EQ(dialog.Number->currentText().toStdString(), "  1");
  EXPECT_EQ(dialog.Name->currentText().toStdString(), "North");
  // A name that exists fills the number right-aligned in 3 places; an unknown one empties it.
  dialog.Name->setCurrentText("East");
  // Qt sends textEdited only for typing, not for setCurrentText, so the test emits the signal
  // itself to start the look-up of the other box.
  emit dialog.Name->lineEdit()->textEdited("East");
  EXPECT_EQ(dialog.Number->currentText().toStdString(), " 12");
  dialog.Name->setCurrentText("Eas");
  // "Eas" is only the beginning of "East". The look-up wants the whole name, so the number is
  // emptied and not left at the 12 of the edit before.
  emit dialog.Name->lineEdit()->textEdited("Eas");
  EXPECT_EQ(dialog.Number->currentText().toStdString(), "");
  dialog.OKClick();
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  EXPECT_NE(dialog.LastMessage.indexOf("The area you identified does not exist"), -1);
  // A number of no area empties the name; a listed number lets OK close.
  dialog.Number->setCurrentText("12");
  // The typed number needs no padding: "12" finds the same area that the list shows as " 12".
  emit dialog.Number->lineEdit()->textEdited("12");
  EXPECT_EQ(dialog.Name->currentText().toStdString(), "East");
  // Area 12 is listed by now, so the width alone can cause this refusal.
  dialog.Width->setValue(0);
  dialog.OKClick();
  EXPECT_NE(dialog.result(), QDialog::Accepted) << "a size not above 0 is refused";
  dialog.Width->setValue(30);
  dialog.OKClick();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// The main window's notices: an area the case gains while the dialog is open is listed; a
// case opened anew under the same name is taken, one of another name is not.
TEST_F(GroupSymbolDialogs, TheListsFollowTheCaseWhileTheDialogIsOpen) {
  TAreaZoneDisplayOptions dialog(nullptr, ps_, TGroupSymbolKind::Area, area_->GetLinkedObject());
  ASSERT_EQ(dialog.Number->count(), 2);
  ps_.AddArea(nullptr, 7, 0, 0, nullptr, 0, "West");
  // The notice makes the dialog read its lists again: areas 1 and 12 become 1, 7 and 12.
  dialog.DataModelChanged(&ps_);
  ASSERT_EQ(dialog.Number->count(), 3);
  EXPECT_NE(dialog.Name->findText("West"), -1);
  TPowerSystem other("Other");
  other.AddArea(nullptr, 3, 0, 0, nullptr, 0, "South");
  // The case is named "Other" and the dialog was opened on "Groups", so both notices are ignored.
  // Had either been taken, the list would hold the single area South and not three.
  dialog.DataModelReplaced(&other, true);
  dialog.DataModelChanged(&other);
  EXPECT_EQ(dialog.Number->count(), 3);
  TPowerSystem reopened("Groups");
  reopened.AddArea(nullptr, 3, 0, 0, nullptr, 0, "South");
  // The name "Groups" matches, so the dialog moves to the new case object and its lists drop the
  // three earlier areas for the one new area.
  dialog.DataModelReplaced(&reopened, true);
  ASSERT_EQ(dialog.Number->count(), 1);
  EXPECT_EQ(dialog.Name->itemText(0).toStdString(), "South");
}

TEST_F(GroupSymbolDialogs, SuperAreasAndOwnersListTheirOwnRecords) {
  TAreaZoneDisplayOptions superArea(nullptr, ps_, TGroupSymbolKind::SuperArea, nullptr);
  SaveGroupDialogPicture(superArea, "super_area_symbol_options.png");
  EXPECT_FALSE(superArea.Number->isEnabled());
  EXPECT_EQ(superArea.DeviceCaption->checkedId(), 0) << "the caption is forced to Name";
  // Blanks at both ends and the letter case are ignored when a name is looked up, and the box then
  // takes the record's own spelling, "Pool".
  superArea.Name->setCurrentText(" pool ");
  emit superArea.Name->lineEdit()->textEdited(" pool ");
  EXPECT_EQ(superArea.Name->currentText().toStdString(), "Pool");
  // The argument is a position in the owner list and not an owner number; position 0 holds owner
  // 5.
  const TOwnerObject* owner = ps_.Owners().GetOwner(0);
  TAreaZoneDisplayOptions owners(nullptr, ps_, TGroupSymbolKind::Owner, owner);
  // For owners each box shows both parts, with its own part first, so number and name can be told
  // apart in either list.
  EXPECT_EQ(owners.Number->currentText().toStdString(), "5 (Utility)");
  EXPECT_EQ(owners.Name->currentText().toStdString(), "Utility (5)");
}

TEST_F(GroupSymbolDialogs, OKWritesTheControlsAsOneUndoGroup) {
  InstallSymbolOptionDialogs();
  window_->UndoStack().Clear();
  // The runner takes the place of the modal loop: it works the controls, presses OK and hands back
  // the dialog's result, from which OpenSymbolDialog reports success.
  SetModalRunner([](QDialog& dialog) {
    auto& d = dynamic_cast<TAreaZoneDisplayOptions&>(dialog);
    d.Number->setCurrentText("12");
    emit d.Number->lineEdit()->textEdited("12");
    d.DeviceStyle->button(2)->click();
    d.txtPrefix->setText("A: ");
    d.Height->setValue(14);
    d.OKClick();
    return d.result();
  });
  // The options dialog is the one for edit mode, so the mode is checked before the dialog is
  // opened.
  ASSERT_TRUE(area_->IsEditMode());
  EXPECT_TRUE(OpenSymbolDialog(*area_));
  EXPECT_EQ(area_->DeviceNumber, 12);
  EXPECT_EQ(area_->GetLinkedObject(), ps_.GetAreaByNumber(12));
  EXPECT_EQ(area_->Style, KyShapeEllipse);
  EXPECT_EQ(area_->PrefixText, "A: ");
  EXPECT_DOUBLE_EQ(area_->Height, 14);
  // The stack was empty before the dialog, so equal numbers mean that every entry belongs to the
  // one top group.
  EXPECT_EQ(window_->UndoStack().TopGroupSize(), window_->UndoStack().EntryCount());
  // One undo takes back the link, the shape and the height together; with separate groups only the
  // last write would return.
  window_->UndoLastGroup();
  EXPECT_EQ(area_->DeviceNumber, 1);
  EXPECT_EQ(area_->Style, KyShapeRectangle);
  EXPECT_DOUBLE_EQ(area_->Height, 10);
  // An empty handler replaces the one installed above, so that later tests do not find this dialog
  // registered for area symbols.
  RegisterSymbolDialog(TAreaObject::StaticClass(), {});
}

TEST_F(GroupSymbolDialogs, ASilentUpdateWritesOnlyWhatTheCheckAccepts) {
  window_->UndoStack().Clear();
  std::string message;
  // Area 7 is no area of the case: refused, nothing written.
  EXPECT_FALSE(UpdateGroupSymbolSilently(ps_, *area_, 7, message));
  EXPECT_NE(message.find("area"), std::string::npos);
  EXPECT_EQ(area_->DeviceNumber, 1);
  EXPECT_EQ(area_->GetLinkedObject(), ps_.GetAreaByNumber(1));
  EXPECT_EQ(window_->UndoStack().EntryCount(), 0);
  // A size not above 0 is refused as well.
  area_->Width = 0;
  // Area 12 exists, so the refusal comes from the width that was set on the symbol itself. The
  // number stays 1, which shows that the check runs before the link is written.
  EXPECT_FALSE(UpdateGroupSymbolSilently(ps_, *area_, 12, message));
  EXPECT_EQ(area_->DeviceNumber, 1);
  area_->Width = 20;
  EXPECT_TRUE(UpdateGroupSymbolSilently(ps_, *area_, 12, message));
  EXPECT_EQ(area_->GetLinkedObject(), ps_.GetAreaByNumber(12));
}

TEST_F(GroupSymbolDialogs, ParticipationPointsAreNeverNarrowerThanHighAndNameAListedGroup) {
  auto* points = window_->AddObject(std::make_unique<TInjectionGroupObject>(window_.get(), 0, 40, 40, 10, 20, "Hydro"));
  ASSERT_TRUE(points->LinkObject());
  // The mark tells whether OK was carried out: a refused OK must leave it set, and an accepted one
  // clears it.
  points->NewlyInserted = true;
  TPPointsDisplayOptions dialog(nullptr);
  dialog.Initialize(ps_, *points);
  SaveGroupDialogPicture(dialog, "participation_points_options.png");
  EXPECT_EQ(dialog.Name->currentText().toStdString(), "Hydro");
  dialog.Width->setValue(5);
  dialog.Height->setValue(8);
  // Setting a value by code does not send editingFinished, so it is emitted here. The width of 5
  // is then raised to the height of 8.
  emit dialog.Width->editingFinished();
  EXPECT_DOUBLE_EQ(dialog.Width->value(), 8);
  // A name typed in other letter case becomes the group's own.
  dialog.Name->setCurrentText("wind");
  emit dialog.Name->lineEdit()->textEdited("wind");
  EXPECT_EQ(dialog.Name->currentText().toStdString(), "Wind");
  window_->UndoStack().Clear();
  // The name is a listed one by now, so only the height of 0 stands in the way, and the symbol
  // must still be linked to "Hydro" after the refusal.
  dialog.Height->setValue(0);
  dialog.OKClick();
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(points->LinkName, "Hydro") << "a refused OK writes nothing";
  EXPECT_TRUE(points->NewlyInserted);
  dialog.Height->setValue(8);
  dialog.DeviceStyle->button(1)->click();
  dialog.OKClick();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(points->LinkName, "Wind");
  EXPECT_EQ(points->GetLinkedObject(), ps_.FindInjectionGroupByName("Wind"));
  EXPECT_EQ(points->Style, KyShapeRoundedRect);
  EXPECT_DOUBLE_EQ(points->Width, 8);
  EXPECT_FALSE(points->NewlyInserted);
  EXPECT_EQ(window_->UndoStack().TopGroupSize(), window_->UndoStack().EntryCount());
}

}  // namespace
}  // namespace ky
