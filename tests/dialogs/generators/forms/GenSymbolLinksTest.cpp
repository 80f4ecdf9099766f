// The edit-mode generator dialog with a case oneline: a unit drawn at a bus shows the
// drawing defaults and asks for its output, and its save keeps the drawing the one undo
// entry; a moved unit takes its symbol and fields along; the run-mode dialog has no symbol
// page.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>

#include <gtest/gtest.h>

#include "dialogs/DialogOnelineTestSupport.h"
#include "dialogs/generators/forms/GenDisplayOptions.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "oneline/casesymbols/CaseDeviceFields.h"
#include "oneline/casesymbols/CaseDeviceSymbols.h"
#include "oneline/defaults/DDOptions.h"
#include "support/TestTempPath.h"

namespace ky {
namespace gen_symbol_links_test {

class GenSymbolLinksTest : public test::TDialogOnelineTest {
 protected:
  // Finds the page by its caption, and with select also brings it to the front.
  bool DisplayPageShown(TGenDisplayOptions& d, bool select = false) { return test::TabShown(*d.Pages(), "Display Information", select); }
};

TEST_F(GenSymbolLinksTest, AUnitDrawnAtABusTakesTheDefaultsAndKeepsItsDrawingTheOneUndoEntry) {
  // Bus 4 has no unit "1" yet, so the symbol names a generator that only the save will create.
  auto* symbol = AddDeviceSymbol<TGenObject>(4, "1");
  RecordDrawing(symbol);
  const double kV = ps_.GetBusByNumber(4)->GetNomVolt();
  // The defaults are set for the nominal voltage of bus 4 and before loading, because the dialog
  // picks them up when it is filled.
  ASSERT_TRUE(KyDefaultDrawingValues().SetDefaultValue("TGenObject", KyDDFieldThickness, TDDValue{std::int64_t{4}}, kV));
  ASSERT_TRUE(KyDefaultDrawingValues().SetDefaultValue("TGenObject", KyDDFieldColor, TDDValue{std::int64_t{255}}, kV));

  TGenDisplayOptions dialog;
  // No generator is passed; the bus number and the ID give the key of the one to be made.
  dialog.LoadFromGen(nullptr, ps_, 4, "1", {symbol, window_.get(), true});
  EXPECT_TRUE(DisplayPageShown(dialog));
  EXPECT_EQ(dialog.Edit("tMW")->text(), "") << "the output is for the user to type";
  EXPECT_EQ(dialog.Edit("pixelwidth")->text(), "4") << "the drawing default shown";
  EXPECT_EQ(dialog.findChild<QComboBox*>("orientation")->currentIndex(), 3) << "generators point down";

  dialog.Edit("tMW")->setText("20");
  // Scaling is switched off so that the size and the width can be typed apart from each other.
  dialog.findChild<QCheckBox*>("ScaleWidth")->setChecked(false);
  // A size that is no number is refused, naming it, before the unit or the symbol is written.
  const double size = symbol->GetSize();
  dialog.Edit("size")->setText("abc");
  EXPECT_FALSE(dialog.SaveToGen());
  ASSERT_EQ(sink_.boxes.size(), 1U);
  EXPECT_NE(sink_.boxes[0].find("Invalid Display Size"), std::string::npos) << sink_.boxes[0];
  // The refused save must come before any write: there is still no unit at the bus, and the symbol
  // has its old size.
  EXPECT_EQ(FindGenOfKey(ps_, {4, "1"}), nullptr);
  EXPECT_EQ(symbol->GetSize(), size);
  dialog.Edit("size")->setText("9");
  // 6 is exactly two thirds of 9, so the width stays within the limit for a symbol pointing down
  // and is stored as typed.
  dialog.Edit("dWidth")->setText("6");
  ASSERT_TRUE(dialog.SaveToGen());
  TGen* gen = FindGenOfKey(ps_, {4, "1"});
  ASSERT_NE(gen, nullptr);
  EXPECT_EQ(symbol->GetLinkedObject(), gen);
  EXPECT_EQ(symbol->Thickness, 4);
  EXPECT_EQ(symbol->Color, 255);
  EXPECT_DOUBLE_EQ(symbol->GetSize(), 9.0);
  EXPECT_DOUBLE_EQ(symbol->GetWidth(), 6.0);
  // RecordDrawing made one entry, and the count is still 1: linking and styling the new symbol add
  // none of their own.
  EXPECT_EQ(window_->UndoStack().EntryCount(), 1);
  EXPECT_FALSE(dialog.Symbol().NewSymbol);
}

// Cancel as well as OK: a symbol pointing down keeps its width within two thirds of its size.
TEST_F(GenSymbolLinksTest, ClosingBringsTheSymbolsWidthBackWithinItsSize) {
  auto* symbol = AddDeviceSymbol<TGenObject>(2, "1");
  // Far too wide on purpose: a scaled height of 9 would give a width of 45, which closing has to
  // bring back to 6.
  symbol->SetScaledWidth(5.0 * symbol->GetScaledHeight());
  TGenDisplayOptions dialog;
  dialog.LoadFromGen(FindGenOfKey(ps_, {2, "1"}), ps_, 0, "1", {symbol, window_.get(), true});
  dialog.reject();
  EXPECT_FALSE(dialog.Symbol().NewSymbol);
  EXPECT_NEAR(symbol->GetScaledWidth(), symbol->GetScaledHeight() * 2.0 / 3.0, 1e-9);
}

TEST_F(GenSymbolLinksTest, AMovedUnitTakesItsSymbolAndFieldsAlongInOneUndoGroup) {
  auto* symbol = AddDeviceSymbol<TGenObject>(2, "1");
  auto* field = window_->AddObject(std::make_unique<TGenAnaObject>(window_.get(), 0.0, 5.0, 2, "1", 0, 6, 2, 1.0F));
  // The field has the same key as the symbol, bus 2 and ID "1", and is linked to the same unit, so
  // it has to follow the move too.
  field->LinkObject();
  TGen* gen = FindGenOfKey(ps_, {2, "1"});
  ASSERT_EQ(symbol->GetLinkedObject(), gen);

  TGenDisplayOptions dialog;
  dialog.LoadFromGen(gen, ps_, 0, "1", {symbol, window_.get(), false});
  dialog.Edit("Number")->setText("4");
  sink_.answers.push_back(KyResultYes);  // move the generator
  ASSERT_TRUE(dialog.SaveToGen());
  // The pointer is compared, not just the key: the unit itself moves and is not replaced by a new
  // one, so links to it stay good.
  ASSERT_EQ(FindGenOfKey(ps_, {4, "1"}), gen);
  EXPECT_EQ(symbol->DeviceNumber, 4);
  EXPECT_EQ(symbol->GetLinkedObject(), gen);
  EXPECT_EQ(field->DeviceNumber, 4);
  EXPECT_EQ(field->GetLinkedObject(), gen);
  // A top group as large as the whole stack means that every entry belongs to one undo step. An
  // empty stack would meet this as well, so the next check rules that out.
  EXPECT_EQ(window_->UndoStack().TopGroupSize(), window_->UndoStack().EntryCount());
  EXPECT_GT(window_->UndoStack().EntryCount(), 0);

  // Opened without a symbol on a window without one of its key: no symbol page.
  TGenDisplayOptions other;
  other.LoadFromGen(FindGenOfKey(ps_, {3, "1"}), ps_, 0, "1", {nullptr, window_.get(), false});
  EXPECT_EQ(other.Symbol().Symbol, nullptr);
  EXPECT_FALSE(DisplayPageShown(other));
}

TEST_F(GenSymbolLinksTest, LinkToNewGeneratorRelinksAfterAskingAndRefusesTheUnitShown) {
  auto* symbol = AddDeviceSymbol<TGenObject>(2, "1");
  TGenDisplayOptions dialog;
  dialog.LoadFromGen(FindGenOfKey(ps_, {2, "1"}), ps_, 0, "1", {symbol, window_.get(), false});
  // The unit is already the linked one, so this gives a message only and uses no queued answer.
  dialog.LinkToGen(FindGenOfKey(ps_, {2, "1"}));
  ASSERT_EQ(sink_.boxes.size(), 1U);
  EXPECT_EQ(sink_.boxes[0].rfind("The symbol is already linked to ", 0), 0U) << sink_.boxes[0];
  sink_.answers.push_back(KyResultYes);
  // With Yes queued, the symbol takes the new key and the dialog shows the new unit, without a
  // save.
  dialog.LinkToGen(FindGenOfKey(ps_, {3, "1"}));
  EXPECT_NE(sink_.boxes[1].find("from bus 2, ID 1 to "), std::string::npos) << sink_.boxes[1];
  EXPECT_EQ(symbol->DeviceNumber, 3);
  EXPECT_EQ(symbol->GetLinkedObject(), FindGenOfKey(ps_, {3, "1"}));
  EXPECT_EQ(dialog.ShownKey(), (TGenKey{3, "1"}));
  EXPECT_EQ(window_->UndoStack().EntryCount(), 2);
  // One call takes back the relink, which made two entries, and the symbol names bus 2 again.
  window_->UndoLastGroup();
  EXPECT_EQ(symbol->DeviceNumber, 2);
}

TEST_F(GenSymbolLinksTest, RendersTheDisplayPage) {
  auto* symbol = AddDeviceSymbol<TGenObject>(2, "1");
  TGenDisplayOptions dialog;
  dialog.LoadFromGen(FindGenOfKey(ps_, {2, "1"}), ps_, 0, "1", {symbol, window_.get(), false});
  dialog.resize(dialog.sizeHint());
  dialog.show();
  // The page is selected after the dialog is shown, and the events are processed before the grab
  // so that layout and painting are done.
  DisplayPageShown(dialog, true);
  QApplication::processEvents();
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(ky::test::TestFolder().string() + "/gen-edit-display.png")));
}

}  // namespace gen_symbol_links_test
}  // namespace ky
