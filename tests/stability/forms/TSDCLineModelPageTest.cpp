// A DC line's converter model page, the DC line dialog's "Stability" tab it makes, and the DC
// line model grid's commands that open that dialog, on the offscreen platform over the shared
// nine-bus pair with one DC line added.
#include "stability/forms/TSDCLineModelPage.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "dialogs/dclines/forms/DCLineDisplayOptions.h"
#include "dialogs/dclines/forms/DCLineStabilityTab.h"
#include "dialogs/forms/ModalRunner.h"
#include "grids/stringgrid/KyGridMenu.h"
#include "network/dc/DCLine.h"
#include "stability/forms/TSGenModelPages.h"
#include "stability/forms/TSGenModelPagesInstall.h"
#include "stability/forms/TSModelGrids.h"
#include "stability/records/TSGenericObject.h"
#include "stability/records/TSModelLists.h"
#include "stability/run/Case9RunFixture.h"
#include "stability/run/TSDCLineModelEditing.h"
#include "stability/run/TSGenModelEditing.h"
#include "support/TestMessageSinks.h"
#include "ui/forms/UpDownEdit.h"
#include "support/TestTempPath.h"

namespace ky {
namespace ts_dcline_model_page_test {

namespace fs = std::filesystem;

// Drives the DC line converter model page, first alone, then inside the DC line dialog, then
// through the model grid's commands. SetUp adds one DC line to the shared case, widens the support
// filter and replaces the modal runner, so that an insert picks BPA_D without waiting for a user.
// Messages go to a queued sink, from which tests read the boxes shown and into which they put the
// answers beforehand. Each test builds its own page, dialog or grid on line_, and checks the
// line's model list as well as the controls.
class TSDCLineModelPageTest : public test::Case9RunFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(Case9RunFixture::SetUp());
    answers_ = std::make_unique<test::TQueuedAnswerSinkScope>();
    // Only the type chooser is accepted, and only when its tree lists BPA_D. A different dialog,
    // or a chooser without that type, is rejected at once, so no test blocks in a modal loop.
    former_ = SetModalRunner([](QDialog& dialog) {
      auto* chooser = qobject_cast<TGenTSModelTypeDlg*>(&dialog);
      if (!chooser) return static_cast<int>(QDialog::Rejected);
      const auto items = chooser->Tree()->findItems(QStringLiteral("BPA_D"), Qt::MatchExactly);
      if (items.isEmpty()) return static_cast<int>(QDialog::Rejected);
      chooser->Tree()->setCurrentItem(items.front());
      return static_cast<int>(QDialog::Accepted);
    });
    // BPA_D is a BPA type.
    ModelTypeSupportFilter() = KyTSFilterOwn | KyTSFilterPTI | KyTSFilterGE | KyTSFilterBPA;
    // The line runs from bus 4 to bus 9 as circuit '1' and starts without models. The tests rely
    // on it being the only DC line in the case.
    line_ = new TDCLine(Ps.GetBusByNumber(4), '1', Ps.GetBusByNumber(9));
    ASSERT_GT(Ps.AddDCLine(line_, true), 0);
  }
  void TearDown() override {
    // The filter is reached through a free function and outlives the fixture, so BPA is taken out
    // again before the next test runs.
    ModelTypeSupportFilter() = KyTSFilterOwn | KyTSFilterPTI | KyTSFilterGE;
    SetModalRunner(former_);
    // The answer sink was put in place after the base fixture's SetUp, so it is removed before the
    // base TearDown.
    answers_.reset();
    Case9RunFixture::TearDown();
  }
  static void Picture(QWidget& widget, const std::string& name) {
    const fs::path folder = ky::test::TestFolder() / "pictures";
    fs::create_directories(folder);
    widget.show();
    QApplication::processEvents();
    // The pixmap grows with the ratio while the logical size stays the same: a 400 by 300 widget
    // gives 800 by 600 pixels at ratio 2.
    for (int ratio : {1, 2}) {
      QPixmap picture(widget.size() * ratio);
      picture.setDevicePixelRatio(ratio);
      widget.render(&picture);
      EXPECT_TRUE(picture.save(QString::fromStdString((folder / (name + "@" + std::to_string(ratio) + ".png")).string()), "PNG"));
    }
  }

  std::unique_ptr<test::TQueuedAnswerSinkScope> answers_;
  // The runner that SetModalRunner returned when the test's own was installed; TearDown hands it
  // back.
  TModalRunner former_;
  TDCLine* line_ = nullptr;
};

TEST_F(TSDCLineModelPageTest, ALineWithoutModelsOffersInsertOnly) {
  TTDCLineTSOptionsBasic page(nullptr, TTSGenericDCLineModel::StaticClass(), line_, Ps);
  EXPECT_TRUE(page.ModelCombo()->isEditable());
  EXPECT_EQ(page.ModelCombo()->currentText(), QStringLiteral("none defined"));
  EXPECT_TRUE(page.InsertButton()->isEnabled());
  for (QWidget* w : std::initializer_list<QWidget*>{page.DeleteButton(), page.ActiveBox(), page.BlockDiagramButton(),
                                                   page.ModelCombo()})
    EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
  // The short caption belongs to the empty state; once a model exists the caption adds that only
  // one may be active.
  EXPECT_EQ(page.ActiveBox()->text(), QStringLiteral("Active"));
  EXPECT_EQ(page.FieldCount(), 0);
}

TEST_F(TSDCLineModelPageTest, InsertingATypeTwiceTellsAndSelectsTheFirst) {
  TTDCLineTSOptionsBasic page(nullptr, TTSGenericDCLineModel::StaticClass(), line_, Ps);
  page.InsertModelClick();
  ASSERT_EQ(line_->TSModels().GetCount(), 1);
  TTSGenericObject* first = line_->TSModels().GetItem(0);
  EXPECT_TRUE(first->IsActive());
  // An active model's entry has the prefix " Active - ", leading space included. An inactive one
  // shows the bare type name.
  EXPECT_EQ(page.ModelCombo()->currentText(), QStringLiteral(" Active - BPA_D"));
  EXPECT_FALSE(page.ModelCombo()->isEditable());
  EXPECT_EQ(page.ActiveBox()->text(), QStringLiteral("Active (only one may be active)"));
  EXPECT_GT(page.FieldCount(), 0);
  // The first insert must be silent, so that the single box counted below can only come from the
  // second.
  EXPECT_TRUE(answers_->sink.boxes.empty());

  page.InsertModelClick();
  EXPECT_EQ(line_->TSModels().GetCount(), 1);
  // The refused insert leaves the page pointing at the existing record instead of making another.
  EXPECT_EQ(page.PendingModel(), first);
  ASSERT_EQ(answers_->sink.boxes.size(), 1U);
  const std::u16string expected = u"A BPA_D already exists for " + UTF8ToWide(line_->GetDescription(2, true)) +
                                  u".\nThe dialog will be refreshed to show this BPA_D.";
  EXPECT_EQ(answers_->sink.boxes.front().Text, expected);
  Picture(page, "DCLineModelPage");
}

TEST_F(TSDCLineModelPageTest, EditsAndTheActiveFlagAreStoredOnlyWhenAsked) {
  TTDCLineTSOptionsBasic page(nullptr, TTSGenericDCLineModel::StaticClass(), line_, Ps);
  page.InsertModelClick();
  TTSGenericObject* model = line_->TSModels().GetItem(0);
  const double before = model->GetParameterValueOnDisplayBase(1);
  // The new value and the cleared check box stay in the controls; the two checks that follow prove
  // the model still has its old state.
  page.FieldEdit(1)->SetValue(before + 2);
  page.FieldEdit(1)->SetModified(true);
  page.ActiveBox()->setChecked(false);
  EXPECT_TRUE(model->IsActive());
  EXPECT_EQ(model->GetParameterValueOnDisplayBase(1), before);

  // Calling the change handler stores the pending edits even though the selection is the same.
  // With a former value of 5 the model then holds 7. That value has passed through the display
  // base, hence the tolerant comparison, while the untouched value above is compared exactly.
  page.ModelComboChange();
  EXPECT_FALSE(model->IsActive());
  EXPECT_DOUBLE_EQ(model->GetParameterValueOnDisplayBase(1), before + 2);
  EXPECT_EQ(page.ModelCombo()->currentText(), QStringLiteral("BPA_D"));
}

TEST_F(TSDCLineModelPageTest, DeleteAsksFirstAndCancelKeepsTheModel) {
  TTDCLineTSOptionsBasic page(nullptr, TTSGenericDCLineModel::StaticClass(), line_, Ps);
  page.InsertModelClick();
  // Answers are used in order: Cancel for the first delete, Yes for the second.
  answers_->sink.answers = {KyResultCancel, KyResultYes};
  page.DeleteModelClick();
  EXPECT_EQ(line_->TSModels().GetCount(), 1);
  ASSERT_EQ(answers_->sink.boxes.size(), 1U);
  EXPECT_EQ(answers_->sink.boxes.front().Text, u"Delete dc line DC Line Model of type BPA_D?");
  page.DeleteModelClick();
  EXPECT_EQ(line_->TSModels().GetCount(), 0);
  EXPECT_TRUE(page.ModelCombo()->isEditable());
}

TEST_F(TSDCLineModelPageTest, TheDialogsStabilityTabStoresOnSaveAndNotOnCancel) {
  // Called before either dialog loads the line, since the Stability page is asserted to exist as
  // soon as the first one has loaded.
  RegisterGenStabilityPages();
  TTSGenericObject* target = nullptr;
  // The model is added directly, without the page, so both dialogs find it already on the line.
  ASSERT_EQ(TSInsertDCLineModel(Ps, *line_, "BPA_D", target), TTSInsertOutcome::Added);
  const double before = target->GetParameterValueOnDisplayBase(1);
  {
    TDCLineDisplayOptions dialog;
    dialog.LoadFromDCLine(line_, Ps);
    ASSERT_NE(dialog.StabilityPage(), nullptr);
    dialog.ShowStabilityPage();
    auto* page = qobject_cast<TTDCLineTSOptionsBasic*>(dialog.Pages()->currentWidget());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(dialog.Pages()->tabText(dialog.Pages()->currentIndex()), QStringLiteral("Stability"));
    page->FieldEdit(1)->SetValue(before + 1);
    page->FieldEdit(1)->SetModified(true);
    Picture(dialog, "DCLineDialogStability");
    dialog.reject();
  }
  // The first dialog has been rejected and destroyed by now, so neither step may have written the
  // edit.
  EXPECT_EQ(target->GetParameterValueOnDisplayBase(1), before);
  TDCLineDisplayOptions dialog;
  dialog.LoadFromDCLine(line_, Ps);
  dialog.ShowStabilityPage();
  auto* page = qobject_cast<TTDCLineTSOptionsBasic*>(dialog.Pages()->currentWidget());
  ASSERT_NE(page, nullptr);
  page->FieldEdit(1)->SetValue(before + 1);
  page->FieldEdit(1)->SetModified(true);
  ASSERT_TRUE(dialog.ApplyChanges());
  EXPECT_DOUBLE_EQ(target->GetParameterValueOnDisplayBase(1), before + 1);
}

TEST_F(TSDCLineModelPageTest, TheModelGridOpensTheLinesDialog) {
  std::vector<TDCLine*> opened;
  auto former = TTSDCLineModelsStringGrid::DCLineDialog();
  // Stands in for the real dialog: it records which line was asked for and adds a BPA_D, so that
  // the grid gets a row.
  TTSDCLineModelsStringGrid::DCLineDialog() = [&](TPowerSystem&, TDCLine& line) {
    opened.push_back(&line);
    TTSGenericObject* target = nullptr;
    TSInsertDCLineModel(Ps, line, "BPA_D", target);
  };
  TTSDCLineModelsStringGrid grid(&Ps, TTSGenericDCLineModel::StaticClass());
  grid.AfterConstruction();
  grid.RefreshDisplay();
  EXPECT_EQ(grid.RecordCount(), 0);
  // Called for its effect on the menu, before the items are looked up by key.
  grid.LocalMenu();
  for (const char* key : {"KYS_PMI_Insert", "KYS_PMI_Delete", "KYS_PMI_ShowDialog"}) {
    const TKyMenuItem* item = grid.MenuItem(key);
    EXPECT_TRUE(item != nullptr && item->Visible) << key;
  }
  // Without a row the case's first line.
  grid.DoInsert();
  ASSERT_EQ(opened.size(), 1U);
  EXPECT_EQ(opened.back(), line_);
  // The test does not refresh here, so the new row shows that DoInsert refreshes the grid once the
  // dialog returns.
  EXPECT_EQ(grid.RecordCount(), 1);
  // Puts the cursor on the inserted row, because DoShowDialog works on the current record.
  grid.SetCurrentCell(1, 1);
  grid.DoShowDialog();
  EXPECT_EQ(opened.size(), 2U);
  // A case without DC lines opens nothing.
  Ps.DeleteDCLine(nullptr, 1);
  grid.RefreshDisplay();
  grid.DoInsert();
  EXPECT_EQ(opened.size(), 2U);
  TTSDCLineModelsStringGrid::DCLineDialog() = former;
}

}  // namespace ts_dcline_model_page_test
}  // namespace ky
