// The multi-section line dialog offscreen on a small case with dummy buses: a new line built
// from a chosen path, the identifier style keeping the choice, Delete's choices and the
// Run-mode dialog writing nothing, compared as auxiliary data; rendered to a PNG.
#include "dialogs/mslines/forms/MSLineDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "case/OPFSystem.h"
#include "dialogs/DialogOnelineTestSupport.h"
#include "dialogs/DialogTestSupport.h"
#include "files/AuxFullPrecisionWriter.h"
#include "network/CaseBuilder.h"
#include "network/branches/MSLine.h"
#include "network/buses/Bus.h"
#include "oneline/Polyline.h"
#include "oneline/casesymbols/CaseMultiLineSymbols.h"
#include "oneline/defaults/DDOptions.h"
#include "support/TestCaptions.h"
#include "ui/forms/FormsTestSupport.h"
#include "support/TestTempPath.h"

namespace ky {
namespace msline_dialog_test {

// A (1) - D1 (11) - D2 (12) - B (2), A - C (3) direct, C - D3 (13) - B, and bus 4 joined to
// A, B and C so that these are no dummy buses.
class MSLineDialogTest : public ky::testing::FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    previous_ = SetKyMessageSink(&sink_);
    for (int n : {1, 2, 3, 4, 11, 12, 13}) test::AddTestBus(ps_, n);
    for (int n : {1, 2, 3}) test::AddTestLine(ps_, ps_.GetBusByNumber(n), ps_.GetBusByNumber(4), 0.1);
    for (auto [a, b] : {std::pair{1, 11}, {11, 12}, {12, 2}, {1, 3}, {3, 13}, {13, 2}})
      test::AddTestLine(ps_, ps_.GetBusByNumber(a), ps_.GetBusByNumber(b), 0.1);
  }
  void TearDown() override {
    EXPECT_TRUE(sink_.answers.empty());
    EXPECT_TRUE(sink_.choices.empty());
    SetKyMessageSink(previous_);
    FormsTest::TearDown();
  }
  std::string Aux() {
    SetKyMessageSink(previous_);
    std::string text = test::WriteFullPrecisionSections(ps_, 0, {&TMSLine::StaticClass(), &TTRLine::StaticClass()});
    SetKyMessageSink(&sink_);
    return text + std::to_string(ps_.BranchCount());
  }
  // The line 1 - 11 - 12 - 2 built through the dialog.
  void BuildLine(TMSLineOptions& dialog) {
    dialog.LoadFromMSLine(nullptr, true);
    dialog.ChooseFromBus(1);
    dialog.ChooseToBus(2);
    dialog.LineName()->setText("AB");
    dialog.OKClick();
  }
  test::TProgramCaptions captions_;
  test::TStrictSink sink_;
  IKyMessageSink* previous_ = nullptr;
  TOPFSystem ps_{"MS"};
};

TEST_F(MSLineDialogTest, ANewLineAlongTheChosenPathAndTheStyleKeepsTheChoice) {
  TMSLineOptions dialog(ps_);
  dialog.LoadFromMSLine(nullptr, true);
  // Bus 4 is next to no dummy bus; the dummy buses themselves are no from bus.
  std::vector<int> offered;
  for (int i = 0; i < dialog.FromBus()->count(); ++i) offered.push_back(dialog.FromBus()->itemData(i).toInt());
  EXPECT_EQ(offered, (std::vector<int>{1, 2, 3}));
  dialog.ChooseFromBus(1);
  // Without a to bus the paths ending at a dummy bus are listed too.
  EXPECT_EQ(dialog.Paths()->rowCount(), 2);
  dialog.ChooseToBus(2);
  ASSERT_EQ(dialog.Paths()->rowCount(), 1);
  dialog.SetIdentifierStyle(1);
  EXPECT_EQ(dialog.Paths()->item(0, 1)->text(), "11, 12, 2");
  EXPECT_TRUE(dialog.Paths()->item(0, 1)->isSelected());
  dialog.LineName()->setText("AB");
  dialog.show();
  dialog.adjustSize();
  QApplication::processEvents();
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(ky::test::TestFolder().string() + "/TMSLineOptions.png")));
  dialog.OKClick();
  EXPECT_TRUE(sink_.boxes.empty());
  ASSERT_EQ(ps_.MSLineCount(), 1);
  const TMSLine* line = ps_.FirstMSLine();
  EXPECT_EQ(line->GetDummyBusCount(), 2);
  EXPECT_EQ(line->GetSectionCount(), 3);
  EXPECT_EQ(line->GetBus(1)->GetBusNum(), 11);
  EXPECT_EQ(line->GetBus(2)->GetBusNum(), 12);
  EXPECT_EQ(line->GetName(), "AB");
  EXPECT_FALSE(dialog.IsNewLine());
  EXPECT_EQ(dialog.Shown(), line);
}

TEST_F(MSLineDialogTest, DeleteChoicesAndTheRunModeDialogWriteWhatTheySay) {
  TMSLineOptions dialog(ps_);
  BuildLine(dialog);
  ASSERT_EQ(ps_.MSLineCount(), 1);
  const int branches = ps_.BranchCount();
  const std::string before = Aux();

  // Run mode: OK writes nothing, Delete is not offered.
  TMSLineOptions run(ps_);
  run.LoadFromMSLine(ps_.FirstMSLine(), false);
  run.LineName()->setText("Changed");
  run.OKClick();
  EXPECT_EQ(Aux(), before);

  struct TCase {
    int choice;
    int lines, branches;
  } cases[] = {{0, 1, 0}, {1, 0, 0}};
  for (const TCase& c : cases) {
    dialog.LoadFromMSLine(ps_.FirstMSLine(), true);
    sink_.choices.push_back(c.choice);
    ps_.SetModified(false);
    dialog.DeleteClick();
    EXPECT_EQ(ps_.GetModified(), c.choice != 0) << c.choice;
    EXPECT_EQ(ps_.MSLineCount(), c.lines) << c.choice;
    EXPECT_EQ(ps_.BranchCount(), branches - c.branches) << c.choice;
    if (c.choice == 0) {
      EXPECT_EQ(Aux(), before);
    }
  }
  BuildLine(dialog);
  sink_.choices.push_back(2);
  dialog.DeleteClick();
  EXPECT_EQ(ps_.MSLineCount(), 0);
  EXPECT_EQ(ps_.BranchCount(), branches - 3);
}

TEST_F(MSLineDialogTest, ALineWhoseDummyBusesNoLongerFormAPathShowsNotValid) {
  TMSLineOptions dialog(ps_);
  BuildLine(dialog);
  ASSERT_EQ(ps_.MSLineCount(), 1);
  // A third branch at dummy bus 12 makes it a dummy bus no more.
  test::AddTestLine(ps_, ps_.GetBusByNumber(12), ps_.GetBusByNumber(4), 0.1);
  dialog.LoadFromMSLine(ps_.FirstMSLine(), true);
  ASSERT_EQ(dialog.Paths()->rowCount(), 1);
  EXPECT_EQ(dialog.Paths()->item(0, 1)->text(), "Not valid");
}

// The spin buttons: a new line moves to the case's first line; at the end of the list the
// dialog stays on its line.
TEST_F(MSLineDialogTest, TheSpinButtonsMoveFromANewLineToTheCasesLines) {
  TMSLineOptions dialog(ps_);
  BuildLine(dialog);
  ASSERT_EQ(ps_.MSLineCount(), 1);
  dialog.LoadFromMSLine(nullptr, true);
  ASSERT_TRUE(dialog.IsNewLine());
  dialog.findChild<QToolButton*>("SpinUp")->click();
  EXPECT_FALSE(dialog.IsNewLine());
  EXPECT_EQ(dialog.Shown(), ps_.FirstMSLine());
  dialog.findChild<QToolButton*>("SpinUp")->click();
  EXPECT_EQ(dialog.Shown(), ps_.FirstMSLine());
  EXPECT_EQ(dialog.LineName()->text(), "AB");
}

// The "Display Options" page of the line's symbol: shown and current only in an editable
// dialog with a symbol; an untouched page leaves the symbol exact; edits go in one undo group;
// a symbol drawn just now takes the drawing defaults and records nothing.
TEST_F(MSLineDialogTest, TheDisplayOptionsPageWritesTheSymbolInOneUndoGroup) {
  RegisterCaseBoundSymbolClasses();
  ResetDefaultDrawingValues();
  test::TTestOneline window(&ps_);
  TMSLineOptions built(ps_);
  BuildLine(built);
  TMSLine* line = ps_.FirstMSLine();
  ASSERT_NE(line, nullptr);
  const auto draw = [&] {
    auto* symbol = window.AddObject(std::make_unique<TMSLineObject>(&window, 0.0, 0.0, 1, 2, line->GetCircuit()));
    for (int i = 0; i < 4; ++i) symbol->GetLineBody()->AddPoint(10.0 * i, 0.0);
    symbol->LinkObject();
    return symbol;
  };
  TMSLineObject* symbol = draw();
  ASSERT_EQ(symbol->GetLinkedObject(), line);
  // Values the page shows rounded or kept to its ranges.
  symbol->DeviceGap = 0.153F;
  symbol->FirstSectionVertex = 0;
  symbol->Thickness = 40;
  const int displayTab = built.Pages()->indexOf(built.DisplayPage());
  EXPECT_FALSE(built.Pages()->isTabVisible(displayTab)) << "no symbol";

  TMSLineOptions dialog(ps_);
  dialog.LoadFromMSLine(line, true, {nullptr, &window});
  ASSERT_EQ(dialog.Symbol().Symbol, symbol);
  EXPECT_EQ(dialog.Pages()->currentWidget(), dialog.DisplayPage());
  auto* start = dialog.findChild<QSpinBox*>("StartSymbolSegment");
  EXPECT_EQ(start->minimum(), 1);
  EXPECT_EQ(start->maximum(), 3);
  dialog.show();
  dialog.adjustSize();
  QApplication::processEvents();
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(ky::test::TestFolder().string() + "/TMSLineOptions-display.png")));
  ASSERT_TRUE(dialog.ApplyChanges());
  EXPECT_EQ(symbol->DeviceGap, 0.153F);
  EXPECT_EQ(symbol->FirstSectionVertex, 0);
  EXPECT_EQ(symbol->Thickness, 40);
  symbol->Thickness = 1;
  dialog.LoadFromMSLine(line, true);

  // A size that is no number keeps the dialog open and writes nothing.
  const std::string unchanged = Aux();
  dialog.findChild<QLineEdit*>("symbolsize")->setText("abc");
  dialog.LineName()->setText("Renamed");
  EXPECT_FALSE(dialog.ApplyChanges());
  ASSERT_EQ(sink_.boxes.size(), 1U);
  EXPECT_NE(sink_.boxes[0].find("Invalid Symbol Size specified"), std::string::npos) << sink_.boxes[0];
  EXPECT_EQ(Aux(), unchanged);
  sink_.boxes.clear();
  dialog.LoadFromMSLine(line, true);

  const int entries = window.UndoStack().EntryCount();
  const int thickness = symbol->Thickness;
  dialog.findChild<QSpinBox*>("PixelWidth")->setValue(thickness + 2);
  dialog.findChild<QSpinBox*>("SymbolPercentLength")->setValue(40);
  ASSERT_TRUE(symbol->ShowSections && symbol->ShowSectionDevices);
  dialog.findChild<QCheckBox*>("DrawBuses")->click();
  EXPECT_FALSE(dialog.findChild<QCheckBox*>("DrawSymbols")->isEnabled());
  EXPECT_FALSE(start->isEnabled());
  ASSERT_TRUE(dialog.ApplyChanges());
  EXPECT_EQ(symbol->Thickness, thickness + 2);
  EXPECT_FLOAT_EQ(symbol->DeviceGap, 0.4F);
  EXPECT_FALSE(symbol->ShowSections);
  EXPECT_FALSE(symbol->ShowSectionDevices);
  EXPECT_GT(window.UndoStack().EntryCount(), entries);
  EXPECT_EQ(window.UndoStack().TopGroupSize(), window.UndoStack().EntryCount() - entries);
  window.UndoLastGroup();
  EXPECT_EQ(symbol->Thickness, thickness);
  EXPECT_EQ(symbol->DeviceGap, 0.153F);
  EXPECT_TRUE(symbol->ShowSections && symbol->ShowSectionDevices);

  // Run mode and no symbol: the page stays hidden and "Sections" is shown.
  TMSLineOptions run(ps_);
  run.LoadFromMSLine(line, false, {symbol, &window});
  EXPECT_FALSE(run.Pages()->isTabVisible(displayTab));
  EXPECT_NE(run.Pages()->currentWidget(), run.DisplayPage());

  // A symbol drawn just now.
  TMSLineObject* drawn = draw();
  const double kV = std::min(ps_.GetBusByNumber(1)->GetNomVolt(), ps_.GetBusByNumber(2)->GetNomVolt());
  ASSERT_TRUE(KyDefaultDrawingValues().SetDefaultValue("TMSLineObject", KyDDFieldThickness, TDDValue{std::int64_t{5}}, kV));
  const int before = window.UndoStack().EntryCount();
  TMSLineOptions fresh(ps_);
  fresh.LoadFromMSLine(line, true, {drawn, &window, true});
  EXPECT_EQ(fresh.findChild<QSpinBox*>("PixelWidth")->value(), 5);
  ASSERT_TRUE(fresh.ApplyChanges());
  EXPECT_EQ(drawn->Thickness, 5);
  EXPECT_EQ(window.UndoStack().EntryCount(), before);
  EXPECT_FALSE(fresh.Symbol().NewSymbol);
  ResetDefaultDrawingValues();
}

}  // namespace msline_dialog_test
}  // namespace ky
