// The bus hub and transmission corridor dialogs on the offscreen platform over the shared
// 240-bus case with three hubs and three corridors: a typed new name asks through the message
// box (Yes to All once, then silently), Cancel keeps only the PTDF type, the corridor page
// lists the hub's corridors and the corridor dialog's columns follow the corridor shown.
#include "dialogs/zones/forms/BusHubDialogs.h"

#include <QApplication>
#include <QButtonGroup>
#include <QPointer>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <vector>

#include "GroupDialogFixture.h"
#include "dialogs/forms/CustomFieldsFrame.h"
#include "dialogs/DialogOnelineTestSupport.h"
#include "dialogs/Wecc240Hubs.h"
#include "dialogs/forms/ModalRunner.h"
#include "dialogs/zones/forms/ZoneDialogRegistration.h"
#include "grids/CaseElementGrids.h"
#include "foundation/StringClass.h"
#include "network/groups/BusHub.h"
#include "network/groups/TransmissionCorridor.h"
#include "objects/ModeFlags.h"
#include "oneline/casegroups/SubsystemSymbols.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/caseview/SymbolDialogs.h"
#include "oneline/symbols/PwrflowObject.h"
#include "support/TestTempPath.h"

namespace ky {
namespace bus_hub_dialog_test {

class BusHubDialogTest : public test::TGroupDialogTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(TGroupDialogTest::SetUp());
    ASSERT_NO_FATAL_FAILURE(test::AddWecc240Hubs(ps_));
  }
  TBusHub* Hub(int number) { return ps_.BusHubs().FindByNumber(number); }
  static std::string Cell(const TKyStringGrid& grid, int row, int col) { return TrimBlank(grid.GetCellText(row, col)); }
  // The 0-based row made current and selected, as a right click on it does before the menu.
  template <class Grid>
  static Grid& ChooseRow(Grid& grid, int row) {
    grid.SetCurrentCell(1, row + 1);
    grid.SetSelection({1, row + 1, 1, row + 1});
    return grid;
  }
  template <class Dialog>
  static std::vector<Dialog*> OpenWindows() {
    std::vector<Dialog*> open;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = dynamic_cast<Dialog*>(w); d && d->isVisible()) open.push_back(d);
    return open;
  }
  static std::vector<TTransmissionCorridorDialog*> OpenCorridorWindows() {
    return OpenWindows<TTransmissionCorridorDialog>();
  }
  // A window freed on close is gone once the deferred delete has run.
  static void CloseAndFree(QWidget* window) {
    QPointer<QWidget> guard(window);
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
  }
  static void Type(QComboBox* box, const char* text) {
    box->setEditText(text);
    emit box->lineEdit()->returnPressed();
  }
};

TEST_F(BusHubDialogTest, CancelKeepsOnlyThePTDFTypeAndARenameWaitsForSave) {
  {
    TBusHubDialog dialog(ps_, 0);
    EXPECT_EQ(dialog.NameBox()->currentText(), "North");
    EXPECT_EQ(dialog.Edit("NumBuses")->text(), "4");
    EXPECT_EQ(dialog.PTDFType()->checkedId(), KyHubEqual);
    dialog.PTDFType()->button(KyHubLoad)->click();
    sink_.answers = {KyResultYes};
    Type(dialog.NameBox(), "Renamed");
    EXPECT_EQ(sink_.boxes.size(), 1U);
    EXPECT_EQ(dialog.NameBox()->currentText(), "Renamed");
    dialog.Memo()->Memo()->setPlainText("dropped");
    dialog.findChild<QPushButton*>("cancel")->click();
  }
  EXPECT_EQ(Hub(10)->GetMemo(), "");
  EXPECT_EQ(Hub(10)->GetPTDFType(), KyHubLoad);
  EXPECT_EQ(Hub(10)->GetName(), "North");

  TBusHubDialog dialog(ps_, 0);
  sink_.answers = {KyResultNo};
  Type(dialog.NameBox(), "Other");
  EXPECT_EQ(dialog.NameBox()->currentText(), "North");  // No puts the name back
  dialog.findChild<QPushButton*>("Save")->click();
  EXPECT_EQ(Hub(10)->GetName(), "North");

  sink_.answers = {KyResultYesToAll};
  Type(dialog.NameBox(), "First");
  dialog.findChild<QPushButton*>("Save")->click();
  EXPECT_EQ(Hub(10)->GetName(), "First");
  dialog.SpinUp();
  EXPECT_EQ(dialog.ShownNumber(), 20);
  const std::size_t asked = sink_.boxes.size();
  Type(dialog.NameBox(), "Second");  // no question after Yes to All
  EXPECT_EQ(sink_.boxes.size(), asked);
  dialog.Pages()->setCurrentIndex(dialog.Pages()->count() - 1);  // "Memo"
  dialog.Memo()->Memo()->setPlainText("kept");
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(ky::test::TestFolder().string()) + "/bus_hub_memo.png"));
  dialog.findChild<QPushButton*>("ok")->click();
  EXPECT_EQ(Hub(20)->GetName(), "Second");
  EXPECT_EQ(Hub(20)->GetMemo(), "kept");
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(BusHubDialogTest, AMemoSavedAloneMarksTheCaseModified) {
  TBusHubDialog dialog(ps_, 0);
  ps_.SetModified(false);
  dialog.Memo()->Memo()->setPlainText("noted");
  dialog.findChild<QPushButton*>("Save")->click();
  EXPECT_EQ(Hub(10)->GetMemo(), "noted");
  EXPECT_TRUE(ps_.GetModified());
}

TEST_F(BusHubDialogTest, FindsSpinAndTheCorridorPageOfTheHub) {
  TBusHubDialog dialog(ps_, 0);
  Type(dialog.NumberBox(), "77");
  ASSERT_EQ(sink_.boxes.size(), 1U);
  EXPECT_NE(sink_.boxes[0].find("77"), std::string::npos);
  EXPECT_EQ(dialog.ShownNumber(), 10);
  Type(dialog.NumberBox(), "30");
  EXPECT_EQ(dialog.ShownNumber(), 30);
  EXPECT_EQ(dialog.NameBox()->currentText(), "East");
  EXPECT_EQ(dialog.Buses().RecordCount(), 1);
  ASSERT_EQ(dialog.Corridors().RecordCount(), 2);
  EXPECT_EQ(Cell(dialog.Corridors(), 1, 1), "10");
  EXPECT_EQ(Cell(dialog.Corridors(), 2, 1), "20");
  dialog.SpinUp();  // the last hub stays
  EXPECT_EQ(dialog.ShownNumber(), 30);
  Type(dialog.NameBox(), " south");
  EXPECT_EQ(dialog.ShownNumber(), 20);
  EXPECT_EQ(dialog.NumberBox()->currentText(), "20");

  // Show Dialog on a corridor row opens a corridor window on that corridor without waiting;
  // the next row re-targets it.
  RegisterZoneDialogs();
  ChooseRow(dialog.Corridors(), 1).DoShowDialog();
  std::vector<TTransmissionCorridorDialog*> corridors = OpenCorridorWindows();
  ASSERT_EQ(corridors.size(), 1U);
  EXPECT_EQ(corridors[0]->Shown(), (TCorridorKey{20, 30}));
  EXPECT_FALSE(corridors[0]->isModal());
  ChooseRow(dialog.Corridors(), 0).DoShowDialog();
  corridors = OpenCorridorWindows();
  ASSERT_EQ(corridors.size(), 1U);
  EXPECT_EQ(corridors[0]->Shown(), (TCorridorKey{10, 20}));
  CloseAndFree(corridors[0]);
  EXPECT_TRUE(OpenCorridorWindows().empty());
  EXPECT_FALSE(ps_.GetModified());

  dialog.Pages()->setCurrentIndex(0);
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(ky::test::TestFolder().string()) + "/bus_hub_dialog.png"));
  dialog.Pages()->setCurrentIndex(2);
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(ky::test::TestFolder().string()) + "/bus_hub_corridors.png"));
}

TEST_F(BusHubDialogTest, DeletingACorridorRowAsksAndRemovesItFromTheCase) {
  TBusHubDialog dialog(ps_, 2);  // hub 30: corridors 10 to 30 and 20 to 30
  ASSERT_EQ(dialog.Corridors().RecordCount(), 2);
  sink_.answers = {KyResultNo};
  ChooseRow(dialog.Corridors(), 0).DoDelete();
  ASSERT_FALSE(sink_.boxes.empty());
  EXPECT_NE(sink_.boxes.back().find("Delete 1 "), std::string::npos) << sink_.boxes.back();
  EXPECT_NE(ps_.Corridors().FindByHubs(10, 30), nullptr);
  sink_.answers = {KyResultYes};
  ChooseRow(dialog.Corridors(), 0).DoDelete();
  EXPECT_EQ(ps_.Corridors().FindByHubs(10, 30), nullptr);
  ASSERT_EQ(dialog.Corridors().RecordCount(), 1);
  EXPECT_EQ(Cell(dialog.Corridors(), 1, 1), "20");
}

TEST_F(BusHubDialogTest, TheCorridorDialogsColumnsFollowTheCorridorShown) {
  TTransmissionCorridorDialog dialog(ps_, {10, 30});
  ASSERT_EQ(dialog.NumberBox()->count(), 3);
  EXPECT_EQ(dialog.NumberBox()->currentText(), "10 to 30");
  EXPECT_EQ(dialog.NameBox()->currentText(), "North to East");
  const TTransmissionCorridor* c = ps_.Corridors().FindByHubs(10, 30);
  EXPECT_EQ(dialog.Edit("eNumLines")->text().toStdString(), std::to_string(c->GetLineCount()));
  EXPECT_EQ(dialog.Lines().RecordCount(), c->GetLineCount());
  ASSERT_EQ(dialog.Buses().RecordCount(), static_cast<int>(ps_.Buses().size()));
  const auto column = [&dialog] {
    std::vector<std::string> out;
    for (int r = 1; r <= dialog.Buses().RecordCount(); ++r) out.push_back(dialog.Buses().GetCellText(r, 5));
    return out;
  };
  const std::vector<std::string> shown = column();
  dialog.SpinUp();
  EXPECT_EQ(dialog.Shown(), (TCorridorKey{20, 30}));
  EXPECT_NE(column(), shown);
  dialog.SpinUp();  // the last entry stays
  EXPECT_EQ(dialog.Shown(), (TCorridorKey{20, 30}));
  dialog.SpinDown();
  EXPECT_EQ(column(), shown);
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(ky::test::TestFolder().string()) + "/corridor_dialog.png"));
}

// The hub grid's request opens one hub window without waiting at the hub's list position;
// the next request re-targets it, and closing frees it.
TEST_F(BusHubDialogTest, TheHubGridsRequestsShowOneWindowReTargeted) {
  RegisterZoneDialogs();
  TKyCaseDialogRequest request;
  request.Dialog = "Bus Hub Dialog";
  request.Case = &ps_;
  request.Record = Hub(20);
  request.Position = ps_.BusHubs().IndexOfNumber(20);
  request.Modal = false;
  EXPECT_EQ(KyShowCaseDialog(request), KyResultOK);
  std::vector<TBusHubDialog*> open = OpenWindows<TBusHubDialog>();
  ASSERT_EQ(open.size(), 1U);
  EXPECT_EQ(open[0]->ShownNumber(), 20);
  EXPECT_FALSE(open[0]->isModal());
  request.Record = Hub(30);
  request.Position = ps_.BusHubs().IndexOfNumber(30);
  EXPECT_EQ(KyShowCaseDialog(request), KyResultOK);
  open = OpenWindows<TBusHubDialog>();
  ASSERT_EQ(open.size(), 1U);
  EXPECT_EQ(open[0]->ShownNumber(), 30);
  CloseAndFree(open[0]);
  EXPECT_TRUE(OpenWindows<TBusHubDialog>().empty());
  // A request that waits gets the dialog and its answer, not a window beside the others.
  request.Modal = true;
  QTimer::singleShot(0, [] {
    if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
  });
  EXPECT_EQ(KyShowCaseDialog(request), KyResultCancel);
  EXPECT_TRUE(OpenWindows<TBusHubDialog>().empty());
}

// A bus hub symbol opens its hub's window in Run mode only (Edit mode has the symbol's
// options); an open window is re-targeted.
TEST_F(BusHubDialogTest, ARunModeBusHubSymbolOpensItsHubsWindow) {
  RegisterZoneDialogs();
  RegisterCaseBoundSymbolClasses();
  test::TTestOneline window(&ps_);
  window.SetMode(KyOnelineRunMode);
  auto* symbol = window.AddObject(std::make_unique<TKyBusHubObject>(&window, 30, 10.0, 10.0, 5.0, 10.0));
  ASSERT_TRUE(symbol->LinkObject());
  SetRunMode(false);
  OpenSymbolDialog(*symbol);
  EXPECT_TRUE(OpenWindows<TBusHubDialog>().empty());
  SetRunMode(true);
  ShowBusHubWindow(ps_, 0);
  OpenSymbolDialog(*symbol);
  SetRunMode(false);
  std::vector<TBusHubDialog*> open = OpenWindows<TBusHubDialog>();
  ASSERT_EQ(open.size(), 1U);
  EXPECT_EQ(open[0]->ShownNumber(), 30);
  CloseAndFree(open[0]);
}

}  // namespace bus_hub_dialog_test
}  // namespace ky
