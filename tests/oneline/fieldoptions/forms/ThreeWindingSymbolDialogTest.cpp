// The symbol option checks without widgets (group symbols' shape items and refusal, the
// participation points' width rule) and the three-winding transformer symbol's dialog: a
// refused OK writes nothing and keeps the dialog open, an accepted one writes keys and look
// as one undo group, and the tertiary items follow the primary orientation.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QDoubleSpinBox>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <filesystem>
#include <memory>

#include "case/PowerSystem.h"
#include "dialogs/forms/LabelManagerDialog.h"
#include "dialogs/forms/ModalRunner.h"
#include "network/CaseBuilder.h"
#include "network/branches/TRLine.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "network/buses/Bus.h"
#include "oneline/DisplayFieldTypes.h"
#include "oneline/caseview/SymbolDialogs.h"
#include "oneline/defaults/DDOptions.h"
#include "oneline/defaults/DefaultDrawingValues.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/casesymbols/CaseSymbolsTestSupport.h"
#include "oneline/casesymbols/CaseThreeWindingSymbol.h"
#include "oneline/fieldoptions/SymbolOptionChecks.h"
#include "oneline/fieldoptions/forms/ThreeWindingSymbolDialog.h"
#include "support/TestMessageSinks.h"
#include "support/TestTempPath.h"

namespace ky {
namespace {

TEST(SymbolOptionChecksTest, GroupSymbolShapesAndRefusals) {
  // Items and shape codes both ways; an unknown code shows as "Rectangle".
  for (const auto& [item, shape] : {std::pair{0, 0}, std::pair{1, 4}, std::pair{2, 1}}) {
    // Item 1 stands for shape 4 and item 2 for shape 1, so the item number cannot serve as the
    // shape code. Checking both directions keeps the two mappings inverse to each other.
    EXPECT_EQ(GroupSymbolShapeOfItem(item), shape);
    EXPECT_EQ(GroupSymbolItemOfShape(shape), item);
  }
  EXPECT_EQ(GroupSymbolItemOfShape(7), 0);
  // The two flags are alternatives: the first alone is enough here and the second alone in the
  // next line, and only when both are false is the record refused. An empty text means accepted.
  EXPECT_EQ(GroupSymbolCheck(TGroupSymbolKind::Area, true, false, 10, 5), "");
  EXPECT_EQ(GroupSymbolCheck(TGroupSymbolKind::Zone, false, true, 10, 5), "");
  const std::string refused = GroupSymbolCheck(TGroupSymbolKind::Area, false, false, 10, 5);
  EXPECT_NE(refused.find("area"), std::string::npos);
  // Width and height are checked separately: here the width is 0 with a good height, in the next
  // line the height is -1 with a good width.
  EXPECT_NE(GroupSymbolCheck(TGroupSymbolKind::Owner, true, true, 0, 5), "");
  EXPECT_NE(GroupSymbolCheck(TGroupSymbolKind::Owner, true, true, 4, -1), "");
  EXPECT_EQ(GroupSymbolHelpTopic(TGroupSymbolKind::SuperArea), 112);
  // A kind without a help topic gives 0.
  EXPECT_EQ(GroupSymbolHelpTopic(TGroupSymbolKind::BusHub), 0);
}

TEST(SymbolOptionChecksTest, ParticipationPointsAreNeverNarrowerThanHigh) {
  // The result is the larger of width and height: 5 by 8 becomes 8 wide, while 9 by 8 keeps its 9.
  EXPECT_DOUBLE_EQ(ParticipationPointsWidth(5, 8), 8);
  EXPECT_DOUBLE_EQ(ParticipationPointsWidth(9, 8), 9);
  EXPECT_EQ(ParticipationPointsCheck(true, 8, 8), "");
  EXPECT_NE(ParticipationPointsCheck(false, 8, 8), "");
  EXPECT_NE(ParticipationPointsCheck(true, 0, 8), "");
}

// The case holds a star: buses 1, 2 and 3 each have a branch to bus 4, and the transformer is
// built from these three branches. The symbol names the three outer buses and circuit "1". As
// window_ is declared after ps_, it is destroyed before the case it points to.
class ThreeWindingSymbolDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCaseBoundSymbolClasses();
    for (int n = 1; n <= 4; ++n) test::AddTestBus(ps_, n);
    TTRLine* windings[3] = {};
    for (int k = 0; k < 3; ++k) {
      windings[k] = new TTRLine(ps_.GetBusByNumber(k + 1), ps_.GetBusByNumber(4), " 1", 1, KyBranchDeviceLine);
      windings[k]->SetX(0.1);
      // The transformer is built from these branches, so each one has to be in the case before the
      // loop goes on.
      ASSERT_TRUE(ps_.InsertBranch(windings[k]));
    }
    transformer_ = ps_.AddThreeWindingXF(
        std::make_unique<T3WXFormer>(windings[0], windings[1], windings[2], "1", T3WXFormerData{}));
    window_ = std::make_unique<casesymbols_test::TCaseWindow>(&ps_);
    window_->UndoRecording = true;
    // The three numbers end up in DeviceNumber (1), Key1 (2) and Key2 (3), the members the tests
    // read back. The size of 4 is what a refusal or an undo must leave.
    symbol_ = window_->AddObject(std::make_unique<T3WXformerObject>(window_.get(), 10, 10, 4, 4, 1, 2, 3, "1"));
    ASSERT_TRUE(symbol_->LinkObject());
  }

  test::TQueuedAnswerSinkScope sink_;
  TPowerSystem ps_{"Three windings"};
  T3WXFormer* transformer_ = nullptr;
  std::unique_ptr<casesymbols_test::TCaseWindow> window_;
  T3WXformerObject* symbol_ = nullptr;
};

TEST_F(ThreeWindingSymbolDialog, ATertiaryOfZeroIsRefusedBeforeAnythingIsWritten) {
  TXF3WDisplayOptions dialog(nullptr);
  dialog.LoadFromObject(transformer_, symbol_, &ps_);
  {
    dialog.show();
    QApplication::processEvents();
    const std::filesystem::path folder = ky::test::TestFolder() / "field_dialogs";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(dialog.grab().save(QString::fromStdString((folder / "three_winding_options.png").string()), "PNG"));
  }
  EXPECT_EQ(dialog.Number[2]->text(), "3");
  // Zero serves as a marker: a time other than 0 after OK would show that the case was reported as
  // modified.
  ps_.SetLastModifiedTime(0);
  // The look-up accepts the transformer on buses 1 and 2; the number check refuses it.
  dialog.Number[2]->setText("0");
  // The new size is a valid one. It must still not reach the symbol, because a refused OK writes
  // none of the controls, not just the bad one.
  dialog.Size->setValue(9);
  dialog.btnOKClick();
  EXPECT_EQ(dialog.LastMessage.toStdString(), "Bus numbers must be greater than 0. ID can not be an empty string");
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(ps_.GetLastModifiedTime(), 0);
  EXPECT_EQ(symbol_->Key2, 3);
  EXPECT_DOUBLE_EQ(symbol_->GetSize(), 4);
  // No transformer of the numbers.
  dialog.Number[2]->setText("3");
  // Bus 4 exists, but it is the star bus and not a terminal of the transformer, so 1, 4 and 3 name
  // no transformer.
  dialog.Number[1]->setText("4");
  dialog.btnOKClick();
  EXPECT_EQ(dialog.LastMessage.toStdString(),
            "Must specify bus numbers of a three-winding transformer that exists in the case.");
  EXPECT_EQ(symbol_->Key1, 2);
}

TEST_F(ThreeWindingSymbolDialog, OKWritesKeysAndLookAsOneUndoGroup) {
  TXF3WDisplayOptions dialog(nullptr);
  dialog.LoadFromObject(transformer_, symbol_, &ps_);
  // The buses in another order still name the transformer.
  dialog.Number[0]->setText("2");
  dialog.Number[1]->setText("3");
  dialog.Number[2]->setText("1");
  dialog.Size->setValue(9);
  // The click runs the handler that renames the tertiary items: "Right" and "Left" for this
  // orientation, and texts beginning with "Up" for the next one.
  dialog.OrientationBox->button(1)->click();
  EXPECT_EQ(dialog.OrientationBox2->button(0)->text(), "Right");
  EXPECT_EQ(dialog.OrientationBox2->button(1)->text(), "Left");
  dialog.OrientationBox->button(2)->click();
  EXPECT_EQ(dialog.OrientationBox2->button(0)->text(), "Up");
  // Cleared only after the controls are set, directly before OK, so that the counts below cover
  // what OK writes.
  window_->UndoStack().Clear();
  ps_.SetLastModifiedTime(0);
  dialog.btnOKClick();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_NE(ps_.GetLastModifiedTime(), 0);
  // The keys are stored in the order typed, 2, 3, 1, and are not sorted back. The link still finds
  // the same transformer.
  EXPECT_EQ(symbol_->DeviceNumber, 2);
  EXPECT_EQ(symbol_->Key2, 1);
  EXPECT_DOUBLE_EQ(symbol_->GetSize(), 9);
  EXPECT_EQ(symbol_->LinkedTransformer(), transformer_);
  EXPECT_EQ(window_->UndoStack().TopGroupSize(), window_->UndoStack().EntryCount());
  // Keys and size come back with a single undo, which would fail if OK had opened a group for
  // each.
  window_->UndoLastGroup();
  EXPECT_EQ(symbol_->DeviceNumber, 1);
  EXPECT_DOUBLE_EQ(symbol_->GetSize(), 4);
}

TEST_F(ThreeWindingSymbolDialog, LabelsOpensTheLabelManagerAndShowsThePrimaryLabelAfter) {
  // The label manager belongs to the case and is made before the dialog loads, so that the Labels
  // button has one to work with.
  ps_.CreateLabelManager();
  TXF3WDisplayOptions dialog(nullptr);
  dialog.LoadFromObject(transformer_, symbol_, &ps_);
  EXPECT_EQ(dialog.panPrimaryLabel->text().toStdString(), "no labels");
  std::string opened;
  // The runner captures a local string by reference, so it is taken out again right after the
  // click, while the string still exists.
  SetModalRunner([&opened](QDialog& d) {
    opened = d.windowTitle().toStdString();
    auto& labels = dynamic_cast<TfrmLabelManagerDialog&>(d);
    labels.NewLabel()->setText("XF-North");
    labels.Primary()->setChecked(true);
    labels.AddNewClick();
    return static_cast<int>(QDialog::Accepted);
  });
  // The click returns only after the label manager has been run and closed, so the new primary
  // label can be read at once.
  dialog.btnLabels->click();
  SetModalRunner(nullptr);
  EXPECT_EQ(opened, "Label Manager Dialog");
  EXPECT_EQ(dialog.panPrimaryLabel->text().toStdString(), "XF-North");
}

TEST_F(ThreeWindingSymbolDialog, AJustInsertedSymbolTakesItsWindingsDefaultsAndLeavesNoUndoOfItsOwn) {
  // These defaults are shared by the whole program, not owned by the fixture. The test switches
  // them to a single level and ends by resetting them to several levels.
  TDefaultDrawingValues& defaults = KyDefaultDrawingValues();
  defaults.ResetSingleLevel();
  // One level: every winding's bus (138 kV) finds it.
  ASSERT_TRUE(defaults.SetDefaultValue("TACTransmissionLineObject", KyDDFieldXFMRSize, TDDValue(7.5), 138));
  ASSERT_TRUE(defaults.SetDefaultValue("TACTransmissionLineObject", KyFieldTypeSOColor, TDDValue(std::int64_t{0xFF}), 138));
  symbol_->NewlyInserted = true;
  TXF3WDisplayOptions dialog(nullptr);
  dialog.LoadFromObject(transformer_, symbol_, &ps_);
  // The symbol itself has size 4. The 7.5 shows that a newly inserted symbol is loaded from the
  // defaults, not from its own values.
  EXPECT_DOUBLE_EQ(dialog.Size->value(), 7.5);
  EXPECT_DOUBLE_EQ(dialog.Width->value(), 7.5);
  EXPECT_EQ(dialog.Colors[0], 0xFF);
  EXPECT_EQ(dialog.Colors[2], 0xFF);
  window_->UndoStack().Clear();
  dialog.btnOKClick();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_DOUBLE_EQ(symbol_->GetSize(), 7.5);
  EXPECT_EQ(window_->UndoStack().EntryCount(), 0) << "the insertion is the undo step";
  // OK on a new symbol adds no entries of its own, yet recording must be on afterwards, or later
  // edits could not be undone.
  EXPECT_TRUE(window_->UndoRecording);
  EXPECT_FALSE(symbol_->NewlyInserted);
  defaults.ResetMultiLevel();
}

TEST_F(ThreeWindingSymbolDialog, EditModeOpensTheSymbolOptionsOverTheTransformersDialog) {
  bool previous = false;
  // A handler is registered before the options dialogs are installed, and it stands for the
  // transformer's own dialog. It sets the flag when called and returns true through the
  // assignment.
  RegisterSymbolDialog(T3WXformerObject::StaticClass(), [&previous](TScreenObject&) { return previous = true; });
  InstallSymbolOptionDialogs();
  ASSERT_TRUE(symbol_->IsEditMode());
  std::string opened;
  SetModalRunner([&opened](QDialog& dialog) {
    opened = dialog.windowTitle().toStdString();
    return static_cast<int>(QDialog::Rejected);
  });
  // The runner answers Rejected, so opening reports false. The flag staying false shows that the
  // edit mode dialog came up in place of the earlier handler, not before it.
  EXPECT_FALSE(OpenSymbolDialog(*symbol_));
  EXPECT_EQ(opened, "Three-Winding Transformer");
  EXPECT_FALSE(previous);
  SetModalRunner(nullptr);
  // The handler refers to the local flag, so it must not stay registered once this test has ended.
  RegisterSymbolDialog(T3WXformerObject::StaticClass(), {});
}

}  // namespace
}  // namespace ky
