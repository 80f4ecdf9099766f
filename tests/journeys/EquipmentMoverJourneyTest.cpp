// The equipment mover as the program reaches it (this edition hides the case tools, so the
// command runs by its name): both buses chosen in the bus records lists and kept when the
// find dialogs take over, the transfer grid the window's active grid with its title, sorted
// by a column and taking a spreadsheet's marks through its Paste, part of a load moved (the
// case's load the same before and after, the share at the destination), the moved load
// listed on the case oneline where choosing it selects its symbol, and the recent transfers
// shown again; the windows at the training rooms' screen sizes and at a double pixel ratio.
#include <QApplication>
#include <QClipboard>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "app/forms/OnelineObjectSelector.h"
#include "case/PowerSystem.h"
#include "foundation/StringClass.h"
#include "case/forms/ChooseKyObject.h"
#include "case/forms/EquipmentTransferForm.h"
#include "grids/EquipmentTransferGrid.h"
#include "grids/forms/KyStringGridView.h"
#include "grids/stringgrid/KyStringGrid.h"
#include "journeys/JourneyTestCase.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "objects/EquipmentTransfer.h"
#include "oneline/SelectionGroup.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/casesymbols/CaseDeviceSymbols.h"
#include "oneline/caseview/KyForm.h"
#include "app/shell/CaseOnelines.h"
#include "support/TestLogSinks.h"
#include "ui/LogSink.h"

namespace ky {
namespace equipment_mover_journey {

std::string Trimmed(const std::string& text) { return std::string(TrimBlankView(std::string_view(text))); }

class EquipmentMoverJourney : public test::JourneyTestCase {
 protected:
  // A click on the row of the bus in a side's list, as the user clicks it.
  static void ClickBus(TfrmEquipmentTransfer& form, int side, TBus* bus) {
    TKyStringGridView* view = form.BusList(side);
    ASSERT_NE(view, nullptr);
    view->Grid().GotoRecord(bus);
    const QModelIndex cell = view->model()->index(view->Grid().CurrentRow() - 1, 1);
    view->scrollTo(cell);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(cell).center());
    QApplication::processEvents();
  }
  static void Render(QWidget& widget, const std::string& name) {
    const std::filesystem::path folder = ky::test::TestFolder();
    std::filesystem::create_directories(folder);
    QApplication::processEvents();
    EXPECT_TRUE(widget.grab().save(QString::fromStdString((folder / (name + ".png")).string()), "PNG"));
    QPixmap twice(widget.size() * 2);
    twice.setDevicePixelRatio(2);
    twice.fill(Qt::white);
    widget.render(&twice);
    EXPECT_TRUE(twice.save(QString::fromStdString((folder / (name + "@2x.png")).string()), "PNG"));
  }
  static double CaseLoadMW(const TPowerSystem& ps) {
    double total = 0;
    for (const TBus* bus : ps.Buses())
      for (const TBusLoad* load : bus->Loads()) total += load->GetSMW();
    return total;
  }
};

TEST_F(EquipmentMoverJourney, PartOfALoadMovesAndTheOnelineListsItAsARecentTransfer) {
  ASSERT_TRUE(OpenSharedCase("cases/raw/mp_case9_v33.raw"));
  TPowerSystem* ps = GetPowerSystem();
  ASSERT_NE(ps, nullptr);
  TBus* five = ps->GetBusByNumber(5);
  TBus* four = ps->GetBusByNumber(4);
  ASSERT_TRUE(five && four);
  ASSERT_EQ(five->Loads().size(), 1U);
  TBusLoad* load = five->Loads()[0];
  const double loadMW = load->GetSMW(), loadMvar = load->GetSMvar();
  const double totalMW = CaseLoadMW(*ps);

  // A oneline with both buses and the load.
  window_->Command("NewOneline1")->trigger();
  QApplication::processEvents();
  ASSERT_NE(KyOnelineHost(), nullptr);
  TKyForm* oneline = KyOnelineHost()->Forms().back();
  for (const auto& [bus, x] : {std::pair{five, 30.0}, std::pair{four, 70.0}}) {
    auto* symbol = new TBusObject(oneline, KyObjectModeIdle, bus->GetBusNum(), x, 50, 0.6, 3, 1, 1, 0);
    oneline->Objects().Add(symbol, false);
    ASSERT_TRUE(symbol->LinkObject());
  }
  auto* loadSymbol = new TLoadObject(oneline, KyObjectModeIdle, 5, "1", 30.0, 45.0, 2.0, 1.0, std::int16_t{1},
                                     std::int16_t{4});
  oneline->Objects().Add(loadSymbol, false);
  ASSERT_TRUE(loadSymbol->LinkObject());
  ASSERT_EQ(loadSymbol->GetLinkedObject(), load);

  // Tools > Move Bus Equipment..., no bus selected: both sides are chosen in the window.
  ASSERT_TRUE(RunByName("mnuMoveBusEquipment"));
  ASSERT_FALSE(window_->CaseToolWindows().empty());
  auto* mover = qobject_cast<TfrmEquipmentTransfer*>(window_->CaseToolWindows().back());
  ASSERT_NE(mover, nullptr);
  ASSERT_NE(mover->Chooser(0), nullptr);
  ASSERT_NE(mover->Chooser(1), nullptr);
  // The window's bars serve the transfer grid first.
  EXPECT_EQ(mover->GetActiveGrid(), &mover->Grid());
  // "Use Case Information List": the bus records lists; a click on bus 5 and on bus 4.
  QTest::mouseClick(mover->UseListsButton(), Qt::LeftButton);
  ASSERT_TRUE(mover->BusList(0)->isVisible());
  ClickBus(*mover, 0, five);
  ClickBus(*mover, 1, four);
  EXPECT_EQ(mover->List()->GetOrigin(), five);
  EXPECT_EQ(mover->List()->GetDestination(), four);
  Render(*mover, "equipment_mover_lists");
  // "Use Find Dialogs" keeps both buses.
  QTest::mouseClick(mover->UseChoosersButton(), Qt::LeftButton);
  EXPECT_TRUE(mover->Chooser(0)->isVisible());
  EXPECT_EQ(mover->Chooser(0)->GetSelectedObject(), five);
  EXPECT_EQ(mover->Chooser(1)->GetSelectedObject(), four);
  EXPECT_EQ(mover->List()->GetOrigin(), five);
  EXPECT_EQ(mover->List()->GetDestination(), four);
  Render(*mover, "equipment_mover_find_dialogs");

  // The transfer grid: the window's active grid, titled by the case, its mode and its
  // records, its columns the description, "Move Object?" and "Move %".
  TKyEquipmentTransferGrid& grid = mover->Grid();
  EXPECT_EQ(WideToUTF8(grid.Title()), std::string(TrimBlankView(ps->GetCaseFileName())) + "  (Present Case) Equipment Transfer Records");
  EXPECT_EQ(grid.PasteID(), "Equipment Transfer Records");
  ASSERT_EQ(grid.RecordCount(), mover->List()->Count());
  const int descriptionCol = grid.FindColumn(KyFieldTypeObjDesc, 0);
  const int moveCol = grid.FindColumn(KyFieldTypeMoveObject, 0);
  const int percentCol = grid.FindColumn(KyFieldTypeMovePct, 0);
  ASSERT_TRUE(descriptionCol > 0 && moveCol > descriptionCol && percentCol > moveCol);
  // Its local menu: Paste, the copies and sends; no dialog to show.
  {
    grid.RightMouseDown(descriptionCol, 1);
    std::unique_ptr<QMenu> menu(mover->GridView()->BuildLocalMenu(nullptr));
    std::set<std::string> keys;
    for (QAction* action : menu->findChildren<QAction*>())
      if (action->isVisible()) keys.insert(action->objectName().toStdString());
    for (const char* key : {"KYS_PMI_Paste", "KYS_PMI_CopyAll", "KYS_PMI_CopySelection"})
      EXPECT_TRUE(keys.count(key)) << key;
    EXPECT_FALSE(keys.count("KYS_PMI_ShowDialog"));
  }
  // Sorted by the description, descending: the rows in reverse text order.
  grid.SortByColumn(descriptionCol, 1);
  for (int r = 2; r <= grid.RecordCount(); ++r)
    EXPECT_GE(grid.CellText(r - 1, descriptionCol), grid.CellText(r, descriptionCol));
  // 40 % of the load marked in a spreadsheet and pasted (its description names the row).
  QApplication::clipboard()->setText(QString::fromStdString("Equipment Transfer Records\r\nDescription\tMove Object?\tMove %\r\n" +
                                                            load->GetDescription(2, true) + "\tYES\t40\r\n"));
  test::TRecordingLog log;
  IKyLogSink* const formerLog = SetKyLogSink(&log);
  mover->GridView()->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(mover->GetActiveGrid(), &grid);
  QTest::keyClick(mover->GridView()->viewport(), Qt::Key_V, Qt::ControlModifier);
  SetKyLogSink(formerLog);
  EXPECT_TRUE(log.Has("Data for 1 records successfully pasted.")) << (log.lines.empty() ? "" : log.lines.back());
  const TKyEquipmentTransferRecord* marked = nullptr;
  for (int i = 0; i < mover->List()->Count(); ++i)
    if (mover->List()->GetRecord(i)->GetDevice() == load) marked = mover->List()->GetRecord(i);
  ASSERT_NE(marked, nullptr);
  EXPECT_TRUE(marked->GetMove());
  EXPECT_FLOAT_EQ(marked->GetMovePercent(), 40.0F);
  Render(*mover, "equipment_mover_marked");
  QTest::mouseClick(mover->MoveButton(), Qt::LeftButton);
  QApplication::processEvents();
  ASSERT_EQ(four->Loads().size(), 1U);
  EXPECT_NEAR(four->Loads()[0]->GetSMW(), 0.4 * loadMW, 1e-6);
  EXPECT_NEAR(four->Loads()[0]->GetSMvar(), 0.4 * loadMvar, 1e-6);
  EXPECT_NEAR(load->GetSMW(), 0.6 * loadMW, 1e-6);
  EXPECT_NEAR(CaseLoadMW(*ps), totalMW, 1e-6) << "a move keeps the case's load";
  // The grid lists what is left at bus 5, unticked.
  ASSERT_EQ(grid.RecordCount(), mover->List()->Count());
  for (int r = 1; r <= grid.RecordCount(); ++r) {
    EXPECT_FALSE(static_cast<TKyEquipmentTransferRecord*>(grid.GetRecord(r))->GetMove());
    EXPECT_EQ(Trimmed(grid.CellText(r, moveCol)), "NO");
  }

  // The oneline lists the moved load; choosing it selects its symbol.
  TfrmFoundObjects* found = FoundObjectsWindowOf(*oneline);
  ASSERT_NE(found, nullptr);
  EXPECT_TRUE(found->isVisible());
  ASSERT_EQ(found->Entries()->count(), 1);
  EXPECT_EQ(found->Entries()->item(0)->text().toStdString(), load->GetDescription(2, true));
  found->Entries()->setCurrentRow(0);
  EXPECT_EQ(oneline->Selection().Current(), loadSymbol);
  Render(*found, "equipment_mover_recent_transfers");
  // "List most recent transfers" shows the same window again.
  QTest::mouseClick(mover->RecentButton(), Qt::LeftButton);
  EXPECT_EQ(FoundObjectsWindowOf(*oneline), found);
  EXPECT_EQ(found->Entries()->count(), 1);
  // Closed by the user, the oneline forgets the list: nothing to show again.
  found->close();
  QApplication::processEvents();
  EXPECT_TRUE(oneline->FoundObjects().empty());
  QTest::mouseClick(mover->RecentButton(), Qt::LeftButton);
  EXPECT_EQ(FoundObjectsWindowOf(*oneline), nullptr);

  // The window at the training rooms' screen sizes.
  for (const QSize screen : {QSize(1280, 800), QSize(1920, 1080)}) {
    window_->resize(screen);
    QApplication::processEvents();
    Snapshot("equipment_mover_" + std::to_string(screen.width()));
    Render(*mover, "equipment_mover_form_" + std::to_string(screen.width()));
  }
}

}  // namespace equipment_mover_journey
}  // namespace ky
