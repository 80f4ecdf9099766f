// The save-view dialog: saving, overwriting and deleting views of a window.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "case/OPFSystem.h"
#include "oneline/caseview/KyForm.h"

#include "oneline/forms/SaveViewDialog.h"
#include "oneline/options/SavedViews.h"
#include "support/TestCaptions.h"
#include "ui/forms/UpDownEdit.h"
#include "support/TestMessageSinks.h"
#include "support/TestTempPath.h"

namespace ky::save_view_dialog_test {

// Drives the save-view dialog with a stub window that reports a fixed corner, size and zoom, which
// the dialog turns into edits, list entries and display files. The dialog works on the caller's
// TSaveViewList, so results are checked in that list as well as in the edits. The file test uses
// lists held by two TKyForm windows and ties each dialog to its window with SetDisplayWindow
// before saving or loading. Where a question or refusal is expected, a queued sink supplies the
// answers and its box count tells how often the user was addressed.
class TWindow : public ISavedViewWindow {
 public:
  // A factor, while the dialog and the list entry hold percent: 1.5 is shown as 150.000 and stored
  // as 150.
  double ZoomFactor() const override { return 1.5; }
  // 12.5 has an exact binary form, so it survives the trip through the edit's text and can be
  // compared with EXPECT_EQ.
  double VisibleLeft() const override { return 12.5; }
  double VisibleTop() const override { return 40; }
  double VisibleWidth() const override { return 100; }
  double VisibleHeight() const override { return 80; }
  void ZoomByFactor(double) override {}
  void ScrollTopLeftTo(double, double) override {}
  void CenterOn(double, double) override {}
};

TEST(SaveViewDialogTest, SavesOverwritesAndDeletesViews) {
  test::TProgramCaptions captions;
  test::TQueuedAnswerSinkScope scope;
  TWindow window;
  TSaveViewList list;
  list.Add("West", 100, 0, 0);
  TSaveViewForm dialog(nullptr, window, list, false, {"Night", "Day"}, {"Labels"});
  // The window now: its corner and zoom.
  EXPECT_EQ(dialog.Xedit->text(), "12.50000");
  EXPECT_EQ(dialog.ZoomZEdit->text(), "150.000");
  EXPECT_TRUE(dialog.cbSaveLinkToDisplayOptions->isEnabled());
  // The dialog is never shown, so plain isVisible() would be false for every child; isVisibleTo
  // asks whether the child would appear along with the dialog.
  EXPECT_FALSE(dialog.RotationAngle->isVisibleTo(&dialog));
  if (const char* folder = std::getenv("KY_FORM_IMAGES"))
    dialog.grab().save(QString::fromUtf8(folder) + "/SaveViewDialog.png");

  // A new name makes a view from the edits, sorted in by name.
  dialog.cbSaveLinkToDisplayOptions->setChecked(true);
  dialog.cbKyFormOptionsName->setCurrentText("Night");
  // The blanks around the name are cut before it is stored and compared.
  ASSERT_TRUE(dialog.SaveView(" East "));
  ASSERT_EQ(list.Count(), 2);
  // East sorts before the West already in the list, so the new view takes index 0.
  const TSaveViewListElem* east = list.GetItem(0);
  EXPECT_EQ(east->Name, "East");
  EXPECT_EQ(east->X, 12.5);
  EXPECT_EQ(east->ZoomLevel, 150);
  EXPECT_TRUE(east->SaveDisplayOptionsLink);
  EXPECT_EQ(east->OptionSetName, "Night");
  EXPECT_EQ(east->HiddenLayers, std::vector<std::string>{"Labels"});
  EXPECT_TRUE(east->DialogSaved);
  EXPECT_TRUE(dialog.ViewsChanged());

  // An existing name asks first: No keeps the view, Yes overwrites it.
  dialog.Xedit->setText("99");
  // One answer for each of the next two saves; the first save under the new name needed none.
  scope.sink.answers = {KyResultNo, KyResultYes};
  // Names match without regard to case, so "east" meets the stored "East" and raises the question.
  EXPECT_FALSE(dialog.SaveView("east"));
  EXPECT_EQ(list.FindByName("east")->X, 12.5);
  // False although East was saved earlier: the refused attempt counts, not the one before it.
  EXPECT_FALSE(dialog.Saved());
  // Typed again so the second try does not depend on what the refusal left in the edit.
  dialog.Xedit->setText("99");
  EXPECT_TRUE(dialog.SaveView("east"));
  EXPECT_EQ(list.FindByName("east")->X, 99);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(scope.sink.boxes.size(), 2u);

  // An empty name and an unknown name are refused with a message.
  EXPECT_FALSE(dialog.SaveView("  "));
  dialog.NameEdit->setEditText("North");
  EXPECT_FALSE(dialog.DeleteView());
  // Two overwrite questions, then one refusal for the blank name and one for the unknown name.
  EXPECT_EQ(scope.sink.boxes.size(), 4u);
  // Deleting trims the name and ignores case as saving does, so this finds "West".
  dialog.NameEdit->setEditText(" WEST");
  EXPECT_TRUE(dialog.DeleteView());
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(dialog.NameEdit->currentText(), "East");
}

TEST(SaveViewDialogTest, ThreeDimensionalViewsKeepTheCamera) {
  test::TProgramCaptions captions;
  TWindow window;
  TSaveViewList list;
  // The true flag makes the dialog three-dimensional; the same edits then fill other fields of the
  // entry.
  TSaveViewForm dialog(nullptr, window, list, true, {}, {});
  EXPECT_FALSE(dialog.cbSaveLinkToDisplayOptions->isEnabled());
  EXPECT_FALSE(dialog.labelView2D->isVisibleTo(&dialog));
  dialog.ZoomZEdit->setText("30");
  dialog.RotationAngle->SetValue(90);
  ASSERT_TRUE(dialog.SaveView("Camera"));
  const TSaveViewListElem* camera = list.GetItem(0);
  // In three dimensions ZoomZEdit holds a height: 30 goes to Z and the zoom level stays at 1.
  EXPECT_EQ(camera->ZoomLevel, 1);
  EXPECT_EQ(camera->Z, 30);
  // The edit takes degrees and the entry keeps radians: 90 * pi / 180 = 1.5707963.
  EXPECT_NEAR(camera->Rotation, 1.5707963, 1e-6);
  EXPECT_TRUE(camera->Has3DData());
}

// Called twice in one test, so the registration must stand being repeated. The form gets the model
// as a raw pointer, so the caller has to keep the model alive longer than the form.
std::unique_ptr<TKyForm> CaseWindow(TKyGenericDataModel* model) {
  RegisterCaseOnelineRecords();
  auto form = std::make_unique<TKyForm>(std::array<float, 4>{0, 100, 0, 100}, model);
  form->SetDrawWidth(100);
  form->SetDrawHeight(100);
  // The list must exist before a dialog is built, since the dialog is handed *SavedViews.
  form->SavedViews = std::make_shared<TSaveViewList>();
  return form;
}

TEST(SaveViewDialogTest, ViewsGoToADisplayFileAndComeBackFromIt) {
  test::TProgramCaptions captions;
  test::TQueuedAnswerSinkScope scope;
  TOPFSystem system("Views");
  // The process id keeps test processes running at the same time from sharing a file.
  const auto path = ky::test::TestFolder() / ("dialog_views_" + std::to_string(::getpid()) + ".axd");
  // A file left by an earlier run would defeat the check that a refused save writes nothing.
  std::filesystem::remove(path);
  auto form = CaseWindow(&system);
  TWindow window;
  TSaveViewForm dialog(nullptr, window, *form->SavedViews, false, {}, {});
  dialog.SetDisplayWindow(form.get());
  // Without views nothing is written.
  EXPECT_FALSE(dialog.SaveToAxd(path.string()));
  EXPECT_FALSE(std::filesystem::exists(path));
  ASSERT_EQ(scope.sink.boxes.size(), 1u);
  EXPECT_TRUE(dialog.SaveView("East"));
  EXPECT_TRUE(dialog.SaveView("West"));
  ASSERT_TRUE(dialog.SaveToAxd(path.string()));
  std::ifstream in(path);
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  EXPECT_NE(text.find("DATA (View,"), std::string::npos) << text;
  // The reserved name of the current view must not reach the file among the saved views.
  EXPECT_EQ(text.find(KyCurrentDisplayViewName), std::string::npos);

  // Read into another window, the views fill its dialog; the one shown before is shown again.
  auto other = CaseWindow(&system);
  TSaveViewForm second(nullptr, window, *other->SavedViews, false, {}, {});
  second.SetDisplayWindow(other.get());
  // Typed while the second list is still empty; after loading it matches the stored view and is
  // shown in that view's spelling, "West".
  second.NameEdit->setEditText("west");
  ASSERT_TRUE(second.LoadFromAxd(path.string()));
  ASSERT_EQ(other->SavedViews->Count(), 2);
  EXPECT_EQ(second.NameEdit->count(), 2);
  EXPECT_EQ(second.NameEdit->currentText(), "West");
  EXPECT_EQ(second.Xedit->text(), "12.50000");
  EXPECT_TRUE(second.ViewsChanged());
  if (const char* folder = std::getenv("KY_FORM_IMAGES"))
    second.grab().save(QString::fromUtf8(folder) + "/SaveViewDialogLoaded.png");
  std::filesystem::remove(path);
}

}  // namespace ky::save_view_dialog_test
