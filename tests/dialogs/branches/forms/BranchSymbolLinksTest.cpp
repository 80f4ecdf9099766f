// The edit-mode branch dialog with a case oneline: the branch's symbol is found on the
// window, its look is written in one undo group, a moved branch keeps its symbol and an
// added one takes it over, Link to New Line relinks it after asking, Delete takes the
// symbol shown along, the vertex grid reaches the symbol's line only with an accepted save,
// and a symbol without a to bus only links to the branch its key names.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <algorithm>

#include "dialogs/DialogOnelineTestSupport.h"
#include "dialogs/branches/forms/LineDisplayOptions.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "oneline/OnelineTestSupport.h"
#include "oneline/Polyline.h"
#include "oneline/UndoStack.h"
#include "oneline/casesymbols/CaseBranchSymbols.h"
#include "oneline/defaults/DDOptions.h"
#include "oneline/forms/LinePointsGrid.h"
#include "support/TestTempPath.h"

namespace ky {
namespace branch_symbol_links_test {

class BranchSymbolLinksTest : public test::TDialogOnelineTest {
 protected:
  TACTransmissionLineObject* AddLineSymbol(int from, int to) {
    auto body = std::make_unique<TLine>(window_.get(), KyObjectModeIdle, 0, 1, 0);
    body->AddPoint(0, 0);
    body->AddPoint(10, 10);
    if (to == 0) body->AddPoint(20, 10);
    auto* symbol = window_->AddObject(
        std::make_unique<TACTransmissionLineObject>(window_.get(), 0.0, 0.0, from, to, "1", std::move(body)));
    symbol->LinkObject();
    return symbol;
  }
  TTRLine* Branch(int from, int to) { return FindBranchOfKey(ps_, {from, to, "1"}); }
  bool DisplayPageShown(TLineDisplayOptions& d, bool select = false) { return test::TabShown(*d.Pages(), "Display", select); }
};

TEST_F(BranchSymbolLinksTest, TheFoundSymbolsLookIsWrittenInOneUndoGroup) {
  TACTransmissionLineObject* symbol = AddLineSymbol(1, 2);
  ASSERT_EQ(symbol->GetLinkedObject(), Branch(1, 2));
  TLineDisplayOptions dialog;
  dialog.LoadFromBranch(Branch(1, 2), ps_, {nullptr, window_.get()});
  dialog.show();
  ASSERT_EQ(dialog.Symbol().Symbol, symbol);
  EXPECT_TRUE(DisplayPageShown(dialog));
  EXPECT_TRUE(dialog.findChild<QPushButton*>("Delete")->isVisible()) << "opened from a grid";
  EXPECT_FALSE(dialog.findChild<QSpinBox*>("SymbolSegment")->isEnabled()) << "a line has no series glyph";
  dialog.findChild<QSpinBox*>("PixelWidth")->setValue(3);
  dialog.findChild<QCheckBox*>("anchored")->setChecked(!symbol->IsAnchored());
  const bool anchored = symbol->IsAnchored();
  ASSERT_TRUE(dialog.ApplyChanges());
  EXPECT_EQ(symbol->Thickness, 3);
  EXPECT_NE(symbol->IsAnchored(), anchored);
  EXPECT_EQ(window_->UndoStack().TopGroupSize(), window_->UndoStack().EntryCount());
  window_->UndoLastGroup();
  EXPECT_EQ(symbol->Thickness, 1);

  // A branch without a symbol on the window has no Display page.
  TLineDisplayOptions other;
  other.LoadFromBranch(Branch(2, 3), ps_, {nullptr, window_.get()});
  EXPECT_EQ(other.Symbol().Symbol, nullptr);
  EXPECT_FALSE(DisplayPageShown(other));
}

TEST_F(BranchSymbolLinksTest, ATransformerSymbolsSegmentAndSizeComeBackAsWrittenAndUndo) {
  auto body = std::make_unique<TLine>(window_.get(), KyObjectModeIdle, 0, 1, 0);
  for (int i = 0; i < 3; ++i) body->AddPoint(10.0 * i, 0);
  auto* symbol =
      window_->AddObject(std::make_unique<TTransformerObject>(window_.get(), 0.0, 0.0, 4, 7, "1", std::move(body)));
  symbol->LinkObject();
  symbol->SymbolSegment = 1;
  ASSERT_EQ(symbol->GetLinkedObject(), Branch(4, 7));
  TLineDisplayOptions dialog;
  dialog.LoadFromBranch(Branch(4, 7), ps_, {symbol, window_.get()});
  auto* segment = dialog.findChild<QSpinBox*>("SymbolSegment");
  EXPECT_TRUE(segment->isEnabled());
  EXPECT_EQ(segment->maximum(), 2) << "one below the vertex count";
  EXPECT_EQ(segment->value(), 1);
  segment->setValue(2);
  dialog.Edit("symbolsize")->setText("3");
  const double size = symbol->GetScaledWidth();
  ASSERT_TRUE(dialog.ApplyChanges());
  EXPECT_EQ(symbol->SymbolSegment, 2);
  EXPECT_EQ(dialog.Edit("symbolsize")->text(), "3") << "shown again as written";
  window_->UndoLastGroup();
  EXPECT_EQ(symbol->SymbolSegment, 1);
  EXPECT_DOUBLE_EQ(symbol->GetScaledWidth(), size);
}

// The page shows the size to seven digits, the gap in whole percent and the thickness up to
// 32 pixels: saved as shown, the symbol keeps its own values.
TEST_F(BranchSymbolLinksTest, AnUntouchedDisplayPageLeavesTheSizeAndGapExact) {
  auto body = std::make_unique<TLine>(window_.get(), KyObjectModeIdle, 0, 1, 0);
  body->AddPoint(0, 0);
  body->AddPoint(10, 0);
  auto* symbol =
      window_->AddObject(std::make_unique<TSeriesCapacitorObject>(window_.get(), 0.0, 0.0, 4, 7, "1", std::move(body)));
  symbol->SetSizeField(1.0 / 3);
  symbol->Gap = 0.153F;
  symbol->Thickness = 40;
  const double size = symbol->GetSizeField();
  TLineDisplayOptions dialog;
  dialog.LoadFromBranch(Branch(4, 7), ps_, {symbol, window_.get()});
  ASSERT_TRUE(dialog.ApplyChanges());
  EXPECT_EQ(symbol->GetSizeField(), size);
  EXPECT_EQ(symbol->Gap, 0.153F);
  EXPECT_EQ(symbol->Thickness, 40);

  // A size that is no number is refused before the branch or the symbol is written.
  const std::string before = Aux(TTRLine::StaticClass());
  dialog.Edit("symbolsize")->setText("abc");
  dialog.Edit("ER")->setText("0.5");
  dialog.findChild<QSpinBox*>("PixelWidth")->setValue(3);
  EXPECT_FALSE(dialog.ApplyChanges());
  ASSERT_EQ(sink_.boxes.size(), 1U);
  EXPECT_NE(sink_.boxes[0].find("Invalid Symbol Size specified"), std::string::npos) << sink_.boxes[0];
  EXPECT_EQ(Aux(TTRLine::StaticClass()), before);
  EXPECT_EQ(symbol->Thickness, 40);
}

// A new to bus: Move re-keys the symbol with the branch; Add keeps the old branch and the
// symbol shows the added one.
TEST_F(BranchSymbolLinksTest, ANewToBusMovesTheSymbolWithTheBranchOrHandsItToTheAddedOne) {
  struct Case {
    int choice;  // 0 Add a New Line, 1 Move Existing Line
    int from, to, newTo;
  };
  for (const Case c : {Case{1, 1, 2, 3}, Case{0, 2, 3, 14}}) {
    SCOPED_TRACE(c.choice);
    TACTransmissionLineObject* symbol = AddLineSymbol(c.from, c.to);
    TTRLine* old = Branch(c.from, c.to);
    TLineDisplayOptions dialog;
    dialog.LoadFromBranch(old, ps_, {symbol, window_.get()});
    dialog.show();
    EXPECT_FALSE(dialog.findChild<QPushButton*>("Delete")->isVisible());
    dialog.Edit("EtBusNum")->setText(QString::number(c.newTo));
    sink_.choices.push_back(c.choice);
    ASSERT_TRUE(dialog.ApplyChanges());
    TTRLine* now = Branch(c.from, c.newTo);
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(symbol->ToBus, c.newTo);
    EXPECT_EQ(symbol->GetLinkedObject(), now);
    EXPECT_EQ(Branch(c.from, c.to) != nullptr, c.choice == 0) << "Add keeps the old branch";
    if (c.choice == 1) {
      EXPECT_EQ(now, old);
    }
  }
}

TEST_F(BranchSymbolLinksTest, LinkToNewLineAsksRecordsTheKeysAndRefusesTheBranchShown) {
  TACTransmissionLineObject* symbol = AddLineSymbol(1, 2);
  TLineDisplayOptions dialog;
  dialog.LoadFromBranch(Branch(1, 2), ps_, {symbol, window_.get()});
  std::swap(symbol->FromBus, symbol->ToBus);  // ends stored the other way round
  dialog.LinkToBranch(Branch(1, 2));
  ASSERT_EQ(sink_.boxes.size(), 1U);
  EXPECT_EQ(sink_.boxes[0].rfind("The symbol is already linked to ", 0), 0U) << sink_.boxes[0];
  sink_.answers.push_back(KyResultYes);
  dialog.LinkToBranch(Branch(2, 3));
  EXPECT_EQ(symbol->GetLinkedObject(), Branch(2, 3));
  EXPECT_EQ(symbol->FromBus, 2);
  EXPECT_EQ(symbol->ToBus, 3);
  EXPECT_EQ(dialog.ShownKey().From, 2);
  EXPECT_EQ(window_->UndoStack().EntryCount(), 3);
  window_->UndoLastGroup();
  EXPECT_EQ(symbol->FromBus, 2) << "the stored keys come back";
  EXPECT_EQ(symbol->ToBus, 1);
}

TEST_F(BranchSymbolLinksTest, DeleteTakesTheSymbolShownAndUnlinksTheOthers) {
  TACTransmissionLineObject* shown = AddLineSymbol(1, 2);
  auto second = std::make_unique<test::TTestOneline>(&ps_);
  RegisterOpenOnelineWindow(*second, {});
  auto body = std::make_unique<TLine>(second.get(), KyObjectModeIdle, 0, 1, 0);
  body->AddPoint(0, 0);
  body->AddPoint(10, 10);
  auto* elsewhere =
      second->AddObject(std::make_unique<TACTransmissionLineObject>(second.get(), 0.0, 0.0, 1, 2, "1", std::move(body)));
  elsewhere->LinkObject();
  TLineDisplayOptions dialog;
  dialog.LoadFromBranch(Branch(1, 2), ps_, {nullptr, window_.get()});
  ASSERT_EQ(dialog.Symbol().Symbol, shown);
  sink_.answers.push_back(KyResultYes);
  dialog.DeleteClick();
  EXPECT_EQ(Branch(1, 2), nullptr);
  int left = 0;
  window_->Objects().ForEach([&](TScreenObject* o) { left += o == shown ? 1 : 0; });
  EXPECT_EQ(left, 0) << "the symbol shown went with its branch";
  EXPECT_EQ(elsewhere->GetLinkedObject(), nullptr);
  UnregisterOpenOnelineWindow(*second);
}

TEST_F(BranchSymbolLinksTest, TheVertexGridReachesTheLineWithAnAcceptedSaveAndTheAnchoredObjectsFollow) {
  TACTransmissionLineObject* symbol = AddLineSymbol(1, 2);
  auto* field = window_->AddObject(std::make_unique<oneline_test::TTestLineField>(window_.get(), 5.0, 5.0));
  field->AttachToAnchor(symbol->GetLineBody(), true);
  field->RecomputeLinePosition();
  ASSERT_EQ(symbol->GetAnchoredList().size(), 1U) << "a field halfway along";
  TLineDisplayOptions dialog;
  dialog.LoadFromBranch(Branch(1, 2), ps_, {symbol, window_.get()});
  dialog.show();
  DisplayPageShown(dialog, true);
  auto* details = dialog.findChild<QWidget*>("panPointDetails");
  EXPECT_FALSE(details->isVisible());
  dialog.findChild<QCheckBox*>("chkShowPointDetails")->setChecked(true);
  EXPECT_TRUE(details->isVisible());
  TKyLinePointsStringGrid* grid = dialog.VertexGrid();
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->Line(), symbol->GetLineBody());

  // A shift that is no number is refused before the question.
  dialog.Edit("xShiftValue")->setText("abc");
  EXPECT_FALSE(dialog.ShiftAllValues());
  ASSERT_EQ(sink_.boxes.size(), 1U);
  EXPECT_EQ(sink_.boxes[0], "Invalid X Shift Value specified.");
  dialog.Edit("xShiftValue")->setText("5");
  dialog.Edit("YShiftValue")->setText("-2");
  sink_.answers.push_back(KyResultNo);
  EXPECT_FALSE(dialog.ShiftAllValues());
  sink_.answers.push_back(KyResultYes);
  EXPECT_TRUE(dialog.ShiftAllValues());
  dialog.Edit("xScaleValue")->setText("2");
  sink_.answers.push_back(KyResultYes);
  EXPECT_TRUE(dialog.ScaleAllValues());
  const std::vector<TLinePoint> moved{{10, -2}, {30, 8}};
  EXPECT_EQ(grid->Points(), moved);
  EXPECT_EQ(symbol->GetLineBody()->Vertices, (std::vector<TLinePoint>{{0, 0}, {10, 10}})) << "not before the save";

  ASSERT_TRUE(dialog.ApplyChanges());
  EXPECT_EQ(symbol->GetLineBody()->Vertices, moved);
  EXPECT_NEAR(field->GetCenterX(), 20, 1e-9) << "still halfway along the line";
  EXPECT_NEAR(field->GetCenterY(), 3, 1e-9);
  EXPECT_EQ(dialog.VertexGrid()->Points(), moved) << "the grid shows the line again";

  // A line the grid cannot make keeps its vertices; the branch's entries are applied.
  grid = dialog.VertexGrid();
  grid->RefreshData();
  std::vector<TKyObject*> doomed{grid->GetRecord(2)};
  ASSERT_TRUE(grid->DeleteRecords(doomed));
  dialog.Edit("ER")->setText("0.5");
  sink_.boxes.clear();
  EXPECT_TRUE(dialog.ApplyChanges());
  EXPECT_EQ(symbol->GetLineBody()->Vertices, moved);
  ASSERT_EQ(sink_.boxes.size(), 1U);
  EXPECT_EQ(sink_.boxes[0], "The vertices of the line were not changed: A line must have at least two points.");
  EXPECT_FLOAT_EQ(Branch(1, 2)->GetR(), 0.5F);

  // Longitude and latitude cannot be shifted or scaled as plain values.
  window_->MapProjection = 2;
  window_->ShowLonLat = true;
  dialog.LoadFromBranch(Branch(1, 2), ps_, {symbol, window_.get()});
  EXPECT_FALSE(dialog.findChild<QLineEdit*>("xShiftValue")->isEnabled());
  EXPECT_FALSE(dialog.ShiftAllValues());

  // Without a symbol there is no grid.
  dialog.LoadFromBranch(Branch(2, 3), ps_, {});
  EXPECT_EQ(dialog.VertexGrid(), nullptr);
}

// A symbol drawn from a bus into empty space stores no to bus: the key typed then names
// the branch it is linked to, whose data stay as they are; a key of no branch adds one.
TEST_F(BranchSymbolLinksTest, ASymbolWithoutToBusOnlyLinksToTheBranchItsKeyNames) {
  struct Case {
    const char* from;
    const char* to;
    bool existing;
    float next;  // R of the save after the link
  };
  for (const Case c : {Case{"1", "2", true, 0.375F}, Case{"2", "1", true, 0.4375F}, Case{"1", "14", false, 0}}) {
    SCOPED_TRACE(std::string(c.from) + "-" + c.to);
    TACTransmissionLineObject* symbol = AddLineSymbol(1, 0);
    TLineDisplayOptions dialog;
    dialog.NewFromBusNumber = 1;
    dialog.LoadFromBranch(nullptr, ps_, {symbol, window_.get()});
    EXPECT_TRUE(dialog.LinkOnly);
    const std::string before = Aux(TTRLine::StaticClass());
    const float r = Branch(1, 2)->GetR();
    dialog.Edit("EfBusNum")->setText(c.from);
    dialog.Edit("EtBusNum")->setText(c.to);
    dialog.Edit("ER")->setText("0.25");
    dialog.Edit("EX")->setText("0.5");
    ASSERT_TRUE(dialog.ApplyChanges());
    EXPECT_FALSE(dialog.LinkOnly);
    TTRLine* linked = FindBranchOfKey(ps_, {std::stoi(c.from), std::stoi(c.to), " 1"});
    ASSERT_NE(linked, nullptr);
    EXPECT_EQ(symbol->GetLinkedObject(), linked);
    EXPECT_EQ(symbol->ToBus, linked->GetToBus()->GetBusNum());
    if (c.existing) {
      EXPECT_FLOAT_EQ(linked->GetR(), r) << "nothing of the branch is written";
      EXPECT_EQ(linked->GetFromBus()->GetBusNum(), std::stoi(c.from)) << "the entered orientation";
      if (c.from == std::string("1")) {
        EXPECT_EQ(Aux(TTRLine::StaticClass()), before);
      }
      // The next save writes the entries.
      dialog.Edit("ER")->setText(QString::number(c.next));
      ASSERT_TRUE(dialog.ApplyChanges());
      EXPECT_FLOAT_EQ(linked->GetR(), c.next);
    } else {
      EXPECT_FLOAT_EQ(linked->GetR(), 0.25F) << "a new branch takes the entries";
    }
  }
}

// A symbol drawn between two buses: under circuit 1 it shows any branch already joining
// them, under another circuit the branch of that circuit or a new one.
TEST_F(BranchSymbolLinksTest, ANewSymbolShowsTheBranchAlreadyJoiningItsBuses) {
  struct Case {
    int from, to;
    const char* circuit;
    int shownFrom;  // 0: a new branch
    const char* circuitShown;  // of a new branch
  };
  for (const Case c : {Case{2, 1, "1", 1, ""}, Case{1, 2, "7", 0, " 7"}, Case{1, 14, "1", 0, " 1"}}) {
    SCOPED_TRACE(std::to_string(c.from) + "-" + std::to_string(c.to) + " circuit " + c.circuit);
    auto body = std::make_unique<TLine>(window_.get(), KyObjectModeIdle, 0, 1, 0);
    body->AddPoint(0, 0);
    body->AddPoint(10, 10);
    auto* symbol = window_->AddObject(
        std::make_unique<TACTransmissionLineObject>(window_.get(), 0.0, 0.0, c.from, c.to, c.circuit, std::move(body)));
    TLineDisplayOptions dialog;
    dialog.LoadFromBranch(nullptr, ps_, {symbol, window_.get()});
    EXPECT_EQ(dialog.ShownKey().From, c.shownFrom);
    if (c.shownFrom == 0) {
      EXPECT_EQ(dialog.Edit("ECircuit")->text().toStdString(), c.circuitShown);
    }
    EXPECT_EQ(dialog.Edit("EX")->text().trimmed().isEmpty(), c.shownFrom == 0);
    EXPECT_FALSE(dialog.LinkOnly);
  }
}

// A symbol drawn just now: it takes the drawing defaults for the lower terminal kV, stays
// the dialog's symbol while other branches are shown, and its first accepted save records
// nothing beside the drawing; later saves are edits of the symbol and recorded.
TEST_F(BranchSymbolLinksTest, ANewSymbolTakesTheDrawingDefaultsAndStaysTheDialogsSymbolUntilSaved) {
  auto body = std::make_unique<TLine>(window_.get(), KyObjectModeIdle, 0, 1, 0);
  body->AddPoint(0, 0);
  body->AddPoint(10, 10);
  auto* symbol = window_->AddObject(
      std::make_unique<TACTransmissionLineObject>(window_.get(), 0.0, 0.0, 1, 14, "1", std::move(body)));
  RecordDrawing(symbol);
  const double kV = std::min(ps_.GetBusByNumber(1)->GetNomVolt(), ps_.GetBusByNumber(14)->GetNomVolt());
  ASSERT_TRUE(KyDefaultDrawingValues().SetDefaultValue("TACTransmissionLineObject", KyDDFieldColor,
                                                       TDDValue{std::int64_t{255}}, kV));
  ASSERT_TRUE(KyDefaultDrawingValues().SetDefaultValue("TACTransmissionLineObject", KyDDFieldThickness,
                                                       TDDValue{std::int64_t{5}}, kV));
  TLineDisplayOptions dialog;
  dialog.LoadFromBranch(nullptr, ps_, {symbol, window_.get(), true});
  dialog.show();
  EXPECT_EQ(dialog.ShownKey().From, 0);
  EXPECT_EQ(symbol->Color, 255);
  EXPECT_EQ(dialog.findChild<QSpinBox*>("PixelWidth")->value(), 5);

  dialog.SpinUp();
  EXPECT_NE(dialog.ShownKey().From, 0);
  EXPECT_EQ(dialog.Symbol().Symbol, symbol);
  EXPECT_TRUE(dialog.Symbol().NewSymbol);
  EXPECT_TRUE(DisplayPageShown(dialog));

  dialog.LoadFromBranch(nullptr, ps_, {symbol, window_.get(), true});
  dialog.Edit("EX")->setText("0.1");
  dialog.findChild<QSpinBox*>("PixelWidth")->setValue(4);
  ASSERT_TRUE(dialog.ApplyChanges());
  EXPECT_EQ(symbol->GetLinkedObject(), FindBranchOfKey(ps_, {1, 14, "1"}));
  EXPECT_EQ(symbol->Thickness, 4);
  EXPECT_EQ(symbol->Color, 255);
  EXPECT_FALSE(dialog.Symbol().NewSymbol);
  EXPECT_EQ(window_->UndoStack().EntryCount(), 1) << "the drawing stays the only undo entry";

  dialog.findChild<QSpinBox*>("PixelWidth")->setValue(2);
  ASSERT_TRUE(dialog.ApplyChanges());
  EXPECT_GT(window_->UndoStack().EntryCount(), 1);
  EXPECT_EQ(symbol->Thickness, 2) << "no more defaults once saved";
}

// A new line drawn beside a branch it copies (the symbol's template): the dialog opens on
// the template's impedances, length, ratings and metered end and the new branch is written
// with them under its own key; the symbol gives its template once.
TEST_F(BranchSymbolLinksTest, ANewLineDrawnBesideABranchStartsFromThatBranch) {
  TTRLine* model = Branch(1, 2);
  ASSERT_TRUE(model);
  model->SetR(0.01234);
  model->SetX(0.05678);
  model->SetB(0.0456);
  model->SetG(0.0012);
  model->SetLength(12.5);
  TBranchRatings ratings = model->GetRatings();
  ratings[0] = 1.5F;
  ratings[2] = 2.25F;
  model->SetRatings(ratings);
  model->SetMeteredAtFrom(false);  // metered at its to end
  auto body = std::make_unique<TLine>(window_.get(), KyObjectModeIdle, 0, 1, 0);
  body->AddPoint(0, 0);
  body->AddPoint(10, 10);
  auto* symbol = window_->AddObject(
      std::make_unique<TACTransmissionLineObject>(window_.get(), 0.0, 0.0, 1, 2, " 2", std::move(body)));
  symbol->TemplateBranch = TBranchObject::TTemplateKey{1, 2, model->GetCircuit()};
  TLineDisplayOptions dialog;
  dialog.LoadFromBranch(nullptr, ps_, {symbol, window_.get()});
  EXPECT_FALSE(symbol->TemplateBranch) << "given once";
  EXPECT_EQ(dialog.ShownKey().From, 0) << "a new branch";
  EXPECT_EQ(dialog.Edit("ECircuit")->text().trimmed(), "2");
  EXPECT_EQ(dialog.Edit("EX")->text().trimmed(), "0.05678");
  EXPECT_FALSE(dialog.findChild<QCheckBox*>("fFromEndMetered")->isChecked());
  ASSERT_TRUE(dialog.ApplyChanges());
  const TTRLine* made = FindBranchOfKey(ps_, {1, 2, " 2"});
  ASSERT_TRUE(made);
  ASSERT_NE(made, model);
  EXPECT_NEAR(made->GetR(), model->GetR(), 5e-6);
  EXPECT_NEAR(made->GetX(), model->GetX(), 5e-6);
  EXPECT_NEAR(made->GetB(), model->GetB(), 5e-6);
  EXPECT_NEAR(made->GetG(), model->GetG(), 5e-6);
  EXPECT_NEAR(made->GetLength(), model->GetLength(), 1e-3);
  for (std::size_t k = 0; k < 8; ++k) EXPECT_NEAR(made->GetRatings()[k], model->GetRatings()[k], 1e-4) << k;
  EXPECT_EQ(made->GetMeteredAtFrom(), model->GetMeteredAtFrom());

  // Without a template a new line starts empty.
  auto plainBody = std::make_unique<TLine>(window_.get(), KyObjectModeIdle, 0, 1, 0);
  plainBody->AddPoint(0, 0);
  plainBody->AddPoint(10, 10);
  auto* plain = window_->AddObject(
      std::make_unique<TACTransmissionLineObject>(window_.get(), 0.0, 0.0, 1, 2, " 3", std::move(plainBody)));
  TLineDisplayOptions fresh;
  fresh.LoadFromBranch(nullptr, ps_, {plain, window_.get()});
  EXPECT_TRUE(fresh.Edit("EX")->text().trimmed().isEmpty());
  EXPECT_TRUE(fresh.findChild<QCheckBox*>("fFromEndMetered")->isChecked());
}

TEST_F(BranchSymbolLinksTest, RendersTheDisplayPage) {
  TACTransmissionLineObject* symbol = AddLineSymbol(1, 2);
  TLineDisplayOptions dialog;
  dialog.LoadFromBranch(Branch(1, 2), ps_, {symbol, window_.get()});
  dialog.resize(dialog.sizeHint());
  dialog.show();
  DisplayPageShown(dialog, true);
  QApplication::processEvents();
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(ky::test::TestFolder().string() + "/branch-edit-display.png")));
  dialog.findChild<QCheckBox*>("chkShowPointDetails")->setChecked(true);
  QApplication::processEvents();
  EXPECT_TRUE(
      dialog.grab().save(QString::fromStdString(ky::test::TestFolder().string() + "/branch-edit-vertices.png")));
}

}  // namespace branch_symbol_links_test
}  // namespace ky
