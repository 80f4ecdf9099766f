// The edit-mode load dialog with a case oneline: the load's symbol is found or given, a new
// symbol takes the drawing defaults before the dialog's look in its one undo entry, an
// edited symbol changes in one undo group, a moved load takes its symbol and fields along,
// an added copy leaves them with the old load, and Link To New Load relinks the symbol.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include "dialogs/DialogOnelineTestSupport.h"
#include "dialogs/loads/forms/LoadDisplayOptions.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "oneline/UndoStack.h"
#include "oneline/casesymbols/CaseDeviceFields.h"
#include "oneline/casesymbols/CaseDeviceSymbols.h"
#include "oneline/defaults/DDOptions.h"
#include "support/TestTempPath.h"

namespace ky {
namespace load_symbol_links_test {

class LoadSymbolLinksTest : public test::TDialogOnelineTest {
 protected:
  TLoadObject* AddSymbol(int bus, const char* id) { return AddDeviceSymbol<TLoadObject>(bus, id); }
  QLineEdit* Edit(TLoadDisplayOptions& d, const char* name) { return d.findChild<QLineEdit*>(name); }
};

TEST_F(LoadSymbolLinksTest, ANewSymbolTakesTheDrawingDefaultsThenTheDialogsLookInItsOneUndoEntry) {
  // The symbol as the insert tool leaves it: drawn at bus 5 for a load "2" still to come,
  // its drawing the one undo entry.
  TLoadObject* symbol = AddSymbol(5, "2");
  RecordDrawing(symbol);
  const double kV = ps_.GetBusByNumber(5)->GetNomVolt();
  ASSERT_TRUE(KyDefaultDrawingValues().SetDefaultValue("TLoadObject", KyDDFieldColor, TDDValue{std::int64_t{255}}, kV));
  ASSERT_TRUE(KyDefaultDrawingValues().SetDefaultValue("TLoadObject", KyDDFieldThickness, TDDValue{std::int64_t{5}}, kV));

  TLoadDisplayOptions dialog;
  dialog.LoadFromLoad(nullptr, "2", 5, ps_, {symbol, window_.get(), true});
  dialog.show();
  EXPECT_FALSE(dialog.findChild<QPushButton*>("Delete")->isVisible());
  EXPECT_TRUE(dialog.findChild<QGroupBox*>("DisplayGroup")->isVisible());
  EXPECT_TRUE(dialog.findChild<QPushButton*>("LinkToNewLoad")->isVisible());
  EXPECT_EQ(Edit(dialog, "smw")->text(), "") << "a load drawn on a oneline asks for its constant power";
  EXPECT_EQ(Edit(dialog, "smvr")->text(), "   0.000");

  dialog.Edit("smw")->setText("10");
  dialog.findChild<QCheckBox*>("ScaleWidth")->setChecked(false);
  Edit(dialog, "size")->setText("7");
  Edit(dialog, "dWidth")->setText("3");
  Edit(dialog, "pixelwidth")->setText("2");
  dialog.findChild<QComboBox*>("orientation")->setCurrentIndex(2);  // Left
  ASSERT_TRUE(dialog.SaveToLoad());

  TBusLoad* load = FindLoadOfKey(ps_, {5, "2"});
  ASSERT_NE(load, nullptr);
  EXPECT_FLOAT_EQ(load->GetPart(KyLoadPartSMW), 0.1F);
  EXPECT_EQ(symbol->GetLinkedObject(), load);
  EXPECT_EQ(symbol->DeviceNumber, 5);
  EXPECT_EQ(symbol->DeviceID, "2");
  EXPECT_EQ(symbol->Color, 255) << "the drawing default";
  EXPECT_EQ(symbol->Thickness, 2) << "the dialog's value over the default";
  EXPECT_EQ(symbol->Orientation, 3);
  EXPECT_DOUBLE_EQ(symbol->GetExtentAlong(), 7.0) << "a Left load is as wide as its display size";
  EXPECT_DOUBLE_EQ(symbol->GetExtentAcross(), 3.0);
  EXPECT_EQ(window_->UndoStack().EntryCount(), 1) << "the drawing stays the only undo entry";
  EXPECT_FALSE(dialog.Symbol().NewSymbol);

  // The next save is an edit of the symbol: recorded.
  Edit(dialog, "size")->setText("8");
  ASSERT_TRUE(dialog.SaveToLoad());
  EXPECT_GT(window_->UndoStack().EntryCount(), 1);
}

// Cancel as well as OK: a symbol squeezed to nothing comes back to the diagram's least size.
TEST_F(LoadSymbolLinksTest, ClosingBringsTheSymbolBackToItsLeastSize) {
  TLoadObject* symbol = AddSymbol(4, "1");
  symbol->SetScaledWidth(0.0);
  TLoadDisplayOptions dialog;
  dialog.LoadFromLoad(FindLoadOfKey(ps_, {4, "1"}), "1", 4, ps_, {symbol, window_.get(), true});
  dialog.reject();
  EXPECT_FALSE(dialog.Symbol().NewSymbol);
  EXPECT_GT(symbol->GetScaledWidth(), 0.0);
}

TEST_F(LoadSymbolLinksTest, AGridOpenedLoadShowsItsSymbolAndAnEditIsOneUndoGroup) {
  TLoadObject* symbol = AddSymbol(4, "1");
  TLoadDisplayOptions dialog;
  dialog.LoadFromLoad(FindLoadOfKey(ps_, {4, "1"}), "1", 4, ps_, {nullptr, window_.get(), false});
  dialog.show();
  ASSERT_EQ(dialog.Symbol().Symbol, symbol);
  EXPECT_TRUE(dialog.findChild<QPushButton*>("Delete")->isVisible());
  EXPECT_EQ(Edit(dialog, "size")->text(), QString::number(symbol->GetSize(), 'g', 7));
  EXPECT_EQ(dialog.findChild<QComboBox*>("orientation")->currentIndex(), 3);
  const double size = symbol->GetSize(), width = symbol->GetWidth();
  Edit(dialog, "size")->setText(QString::number(2 * size));
  ASSERT_TRUE(dialog.SaveToLoad());
  EXPECT_DOUBLE_EQ(symbol->GetSize(), 2 * size);
  EXPECT_DOUBLE_EQ(symbol->GetWidth(), 2 * width) << "the width scales with the size";
  EXPECT_EQ(Edit(dialog, "dWidth")->text(), QString::number(2 * width, 'g', 7));
  EXPECT_EQ(window_->UndoStack().TopGroupSize(), window_->UndoStack().EntryCount());
  window_->UndoLastGroup();
  EXPECT_DOUBLE_EQ(symbol->GetSize(), size);
  EXPECT_DOUBLE_EQ(symbol->GetWidth(), width);

  // Without a symbol of its key on the window the group is hidden.
  TLoadDisplayOptions other;
  other.LoadFromLoad(FindLoadOfKey(ps_, {9, "1"}), "1", 9, ps_, {nullptr, window_.get(), false});
  other.show();
  EXPECT_EQ(other.Symbol().Symbol, nullptr);
  EXPECT_FALSE(other.findChild<QGroupBox*>("DisplayGroup")->isVisible());
}

// The group shows size and width to seven digits: saved as shown, with the width scaled or
// not, the symbol keeps its own values.
TEST_F(LoadSymbolLinksTest, AnUntouchedDisplayGroupLeavesTheSizeAndWidthExact) {
  TLoadObject* symbol = AddSymbol(4, "1");
  symbol->SetSize(1.0 / 3);
  symbol->SetWidth(2.0 / 3);
  const double size = symbol->GetSize(), width = symbol->GetWidth();
  for (const bool scale : {true, false}) {
    SCOPED_TRACE(scale);
    TLoadDisplayOptions dialog;
    dialog.LoadFromLoad(FindLoadOfKey(ps_, {4, "1"}), "1", 4, ps_, {nullptr, window_.get(), false});
    ASSERT_EQ(dialog.Symbol().Symbol, symbol);
    dialog.findChild<QCheckBox*>("ScaleWidth")->setChecked(scale);
    ASSERT_TRUE(dialog.SaveToLoad());
    EXPECT_EQ(symbol->GetSize(), size);
    EXPECT_EQ(symbol->GetWidth(), width);
  }

  // A size or width that is no number is refused, naming it, before the load or the symbol
  // is written.
  for (const char* entry : {"size", "dWidth"}) {
    SCOPED_TRACE(entry);
    TLoadDisplayOptions dialog;
    dialog.LoadFromLoad(FindLoadOfKey(ps_, {4, "1"}), "1", 4, ps_, {nullptr, window_.get(), false});
    const std::string before = Aux(TBusLoad::StaticClass());
    Edit(dialog, "smw")->setText("12.5");
    Edit(dialog, entry)->setText("abc");
    sink_.boxes.clear();
    EXPECT_FALSE(dialog.SaveToLoad());
    ASSERT_EQ(sink_.boxes.size(), 1U);
    EXPECT_NE(sink_.boxes[0].find("Invalid Display"), std::string::npos) << sink_.boxes[0];
    EXPECT_EQ(Aux(TBusLoad::StaticClass()), before);
    EXPECT_EQ(symbol->GetSize(), size);
    EXPECT_EQ(symbol->GetWidth(), width);
  }
}

// A new bus number: Move takes the load with its data, its symbol and its field to the new
// bus; Add leaves the old load, its data and its field, and the symbol shows the new load.
TEST_F(LoadSymbolLinksTest, ANewBusNumberMovesTheLoadWithItsSymbolAndFieldsOrAddsACopy) {
  struct Case {
    int choice;  // 0 Add a New Object, 1 Move Existing Object
    int from, to;
  };
  for (const Case c : {Case{1, 2, 1}, Case{0, 3, 8}}) {
    SCOPED_TRACE(c.choice);
    const bool moved = c.choice == 1;
    TLoadObject* symbol = AddSymbol(c.from, "1");
    auto* field =
        window_->AddObject(std::make_unique<TLoadAnaObject>(window_.get(), 0.0, 5.0, c.from, "1", 0, 6, 2, 1.0F));
    field->LinkObject();
    TBusLoad* old = FindLoadOfKey(ps_, {c.from, "1"});
    ASSERT_EQ(field->GetLinkedObject(), old);
    const float oldMW = old->GetPart(KyLoadPartSMW);

    TLoadDisplayOptions dialog;
    dialog.LoadFromLoad(old, "1", c.from, ps_, {symbol, window_.get(), false});
    dialog.Edit("Number")->setText(QString::number(c.to));
    sink_.choices.push_back(c.choice);
    ASSERT_TRUE(dialog.SaveToLoad());
    TBusLoad* atNew = FindLoadOfKey(ps_, {c.to, "1"});
    ASSERT_NE(atNew, nullptr);
    EXPECT_EQ(symbol->DeviceNumber, c.to);
    EXPECT_EQ(symbol->GetLinkedObject(), atNew);
    if (moved) {
      EXPECT_EQ(atNew, old);
      EXPECT_FLOAT_EQ(atNew->GetPart(KyLoadPartSMW), oldMW);
      EXPECT_EQ(FindLoadOfKey(ps_, {c.from, "1"}), nullptr);
      EXPECT_EQ(field->DeviceNumber, c.to);
      EXPECT_EQ(field->GetLinkedObject(), old);
    } else {
      TBusLoad* kept = FindLoadOfKey(ps_, {c.from, "1"});
      ASSERT_EQ(kept, old);
      EXPECT_FLOAT_EQ(kept->GetPart(KyLoadPartSMW), oldMW);
      EXPECT_EQ(field->DeviceNumber, c.from);
      EXPECT_EQ(field->GetLinkedObject(), kept);
      EXPECT_EQ(atNew->GetStatus(), 1);
    }
  }
}

TEST_F(LoadSymbolLinksTest, LinkToNewLoadRelinksTheSymbolAfterAskingAndRefusesItsOwnLoad) {
  TLoadObject* symbol = AddSymbol(4, "1");
  TLoadDisplayOptions dialog;
  dialog.LoadFromLoad(FindLoadOfKey(ps_, {4, "1"}), "1", 4, ps_, {symbol, window_.get(), false});
  dialog.LinkToLoad(FindLoadOfKey(ps_, {4, "1"}));
  ASSERT_EQ(sink_.boxes.size(), 1U);
  EXPECT_EQ(sink_.boxes[0].rfind("The symbol is already linked to ", 0), 0U) << sink_.boxes[0];

  sink_.answers.push_back(KyResultNo);
  dialog.LinkToLoad(FindLoadOfKey(ps_, {9, "1"}));
  EXPECT_EQ(symbol->DeviceNumber, 4);
  sink_.answers.push_back(KyResultYes);
  const int entries = window_->UndoStack().EntryCount();
  dialog.LinkToLoad(FindLoadOfKey(ps_, {9, "1"}));
  EXPECT_EQ(symbol->DeviceNumber, 9);
  EXPECT_EQ(symbol->GetLinkedObject(), FindLoadOfKey(ps_, {9, "1"}));
  EXPECT_EQ(dialog.ShownKey(), (TLoadKey{9, "1"}));
  EXPECT_EQ(window_->UndoStack().EntryCount(), entries + 2);
  EXPECT_NE(sink_.boxes[2].find("from bus 4, ID 1 to "), std::string::npos) << sink_.boxes[2];
}

TEST_F(LoadSymbolLinksTest, RendersWithTheDisplayGroup) {
  TLoadObject* symbol = AddSymbol(4, "1");
  TLoadDisplayOptions dialog;
  dialog.LoadFromLoad(FindLoadOfKey(ps_, {4, "1"}), "1", 4, ps_, {symbol, window_.get(), false});
  dialog.resize(dialog.sizeHint());
  dialog.show();
  QApplication::processEvents();
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(ky::test::TestFolder().string() + "/load-edit-symbol.png")));
}

}  // namespace load_symbol_links_test
}  // namespace ky
