// Two Bus Records grids open on one case: whatever changes a bus (a cell typed in the first
// grid, the bus's dialog, a paste, a script, the automation interface, a flat start), the
// second grid shows the change without another step, and once
// the change is shown the case's change notices stop. On the screens the tests run on
// (1280x800, 1920x1080 and 1280x800 at a double pixel ratio).
#include "journeys/JourneyTestCase.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/shell/AutomationServer.h"
#include "app/shell/KyVariant.h"
#include "case/PowerSystem.h"
#include "foundation/KyEvent.h"
#include "foundation/StringClass.h"
#include "grids/forms/KyStringGridView.h"
#include "grids/stringgrid/KyStringGrid.h"
#include "network/buses/Bus.h"

namespace ky {
namespace grids_follow_edits_journey {

// The result is a new string, since TrimBlankView works on a view that could point into a
// temporary such as the text a grid cell call returns.
std::string Trimmed(const std::string& text) { return std::string(TrimBlankView(std::string_view(text))); }

// Counts the case-data notices the dispatcher hands out.
class TNoticeCounter : public IKyEventResponder {
 public:
  // Events of other classes cast to null and are passed over, and so are case changes of another
  // kind, so the count holds case-data notices alone.
  void HandleEvent(const std::shared_ptr<IKyEvent>& event) override {
    const auto* change = dynamic_cast<const IKyPSChangeEvent*>(event.get());
    if (change && change->GetKind() == TKyPSChangeEvent::kCaseDataChanged) ++count;
  }
  // The count only grows. The test therefore compares two readings of it and never its absolute
  // value.
  std::atomic<int> count{0};
};

class GridsFollowEditsJourney : public test::JourneyTestCase {
 protected:
  void SetUp() override {
    JourneyTestCase::SetUp();
    window_->showMaximized();
    QApplication::processEvents();
  }

  // The view is taken from the sub-window that is active right after the command, so the newly
  // opened grid must be the active one. Null means the command failed, no sub-window is active, or
  // it holds no grid view.
  TKyStringGridView* OpenBusRecords() {
    if (!Press("BusRecords1")) return nullptr;
    QMdiSubWindow* frame = window_->MdiArea()->activeSubWindow();
    auto* view = frame && frame->widget() ? frame->widget()->findChild<TKyStringGridView*>() : nullptr;
    QApplication::processEvents();
    return view;
  }
  // Row 0 holds the headers. The search starts at column 1, so a valid result is above 0 and -1
  // means the header is missing.
  static int ColumnOf(const TKyStringGrid& grid, const char* header) {
    for (int c = 1; c < grid.ColCount(); ++c)
      if (Trimmed(grid.Cell(0, c)) == header) return c;
    return -1;
  }
  // The row is searched afresh by the number in column 1 at each call, so a reordered or refilled
  // grid is still read at the right bus. -1 means the bus isn't listed.
  static int RowOfNumber(TKyStringGrid& grid, int number) {
    for (int r = 1; r < grid.RowCount(); ++r)
      if (Trimmed(grid.CellText(r, 1)) == std::to_string(number)) return r;
    return -1;
  }
  // What the view shows in the row of the bus and the column (its model's text, as painted).
  static std::string Shown(TKyStringGridView& view, int number, int column) {
    // Grid rows count the header and model rows don't: grid row 1 is model row 0. Columns have the
    // same index in both.
    const int row = RowOfNumber(view.Grid(), number);
    if (row < 1) return {};
    return Trimmed(view.model()->index(row - 1, column).data().toString().toStdString());
  }
  // A failed assertion here leaves only this helper. The calling test goes on, and its own check
  // of the bus's name then reports as well.
  void RunScript(const std::string& command) {
    TKyVariant output;
    TKyCallFailure failure;
    std::string error;
    ASSERT_TRUE(program_->Server().Call("RunScriptCommand", {TKyVariant::FromText(command)}, output, failure, error))
        << command << ": " << error;
  }
};

// Each way a bus's name or voltage changes, tried one after the other on the two grids.
TEST_F(GridsFollowEditsJourney, EveryOpenGridShowsEveryChangeOfItsRecords) {
  ASSERT_TRUE(OpenSharedCase("cases/raw/mp_case118_v33.raw"));
  TPowerSystem* ps = GetPowerSystem();
  ASSERT_NE(ps, nullptr);
  TKyStringGridView* first = OpenBusRecords();
  ASSERT_NE(first, nullptr);
  TKyStringGridView* second = OpenBusRecords();
  ASSERT_NE(second, nullptr);
  // With one view in both roles, the checks on the second grid would only watch the grid being
  // edited.
  ASSERT_NE(first, second);
  // Side by side, so that both show their rows.
  const QList<QMdiSubWindow*> frames = window_->MdiArea()->subWindowList();
  window_->MdiArea()->tileSubWindows();
  QApplication::processEvents();
  const int name = ColumnOf(first->Grid(), "Name"), voltage = ColumnOf(first->Grid(), "PU Volt");
  ASSERT_GT(name, 0);
  ASSERT_GT(voltage, 0);
  ASSERT_EQ(ColumnOf(second->Grid(), "Name"), name);
  TBus* bus = ps->GetBusByNumber(10);
  ASSERT_NE(bus, nullptr);
  ASSERT_GT(RowOfNumber(first->Grid(), 10), 0);
  auto counter = std::make_shared<TNoticeCounter>();
  ASSERT_TRUE(GetEventDispatcher()->AddResponder(counter, {1}));

  // Change makes the edit and Expected is the name that both the bus and the second grid must then
  // have. Way only labels a failure.
  struct TSource {
    const char* Way;
    std::string Expected;  // the name the bus gets
    std::function<void()> Change;
  };
  // This goes through real key events, so the order matters: the frame is made active, the view
  // takes the focus, the cell becomes current, and only then does F2 open the editor.
  const auto typeIntoFirst = [&](const std::string& text) {
    const int row = RowOfNumber(first->Grid(), 10);
    for (QMdiSubWindow* frame : window_->MdiArea()->subWindowList())
      if (frame->isAncestorOf(first)) window_->MdiArea()->setActiveSubWindow(frame);
    first->setFocus();
    first->setCurrentIndex(first->model()->index(row - 1, name));
    QTest::keyClick(first, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr) << "no editor opened";
    // Some other line edit could hold the focus, and the keys would then go there instead of into
    // the cell.
    ASSERT_TRUE(first->isAncestorOf(editor)) << "the editor is not the grid's";
    // The typed keys replace the old name only because it is selected first; otherwise they would
    // be added to it.
    editor->selectAll();
    QTest::keyClicks(editor, QString::fromStdString(text));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
  };
  const auto throughDialog = [&](const std::string& text) {
    const int row = RowOfNumber(first->Grid(), 10);
    // The grid is told which cell was clicked before its menu is built. The menu is never shown:
    // its action is looked up by object name and triggered directly.
    first->Grid().RightMouseDown(name, row);
    std::unique_ptr<QMenu> menu(first->BuildLocalMenu(nullptr));
    QAction* show = nullptr;
    for (QAction* action : menu->findChildren<QAction*>())
      if (action->objectName() == QLatin1String("KYS_PMI_ShowDialog")) show = action;
    ASSERT_NE(show, nullptr);
    // The timer must run before the action is triggered, because a modal dialog holds trigger()
    // until it closes. The timeouts then arrive inside the dialog's own event loop.
    bool done = false;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || w == window_.get()) continue;
        auto* edit = w->findChild<QLineEdit*>(QStringLiteral("BusName"));
        if (!edit || done) continue;
        // Both are set before OK is clicked, so a timeout arriving during the click can't fill in
        // the dialog a second time.
        done = true;
        timer.stop();
        edit->setText(QString::fromStdString(text));
        for (QPushButton* button : w->findChildren<QPushButton*>())
          if (button->text().remove('&') == QLatin1String("OK")) {
            button->click();
            break;
          }
      }
    });
    timer.start();
    show->trigger();
    // After a modal dialog this is already true. For a dialog that leaves trigger() at once, the
    // wait keeps the timer and the captured locals alive until the edit is made.
    ASSERT_TRUE(WaitFor([&] { return done; }));
  };
  const auto paste = [&](const std::string& text) {
    // The clipboard text is the grid's paste mark, a header line and one tab-separated record.
    // "10" under Number picks the bus, and the text under Name is its new name.
    QApplication::clipboard()->setText(
        QString::fromStdString(first->Grid().PasteID() + "\r\nNumber\tName\r\n10\t" + text + "\r\n"));
    first->setFocus();
    QTest::keyClick(first->viewport(), Qt::Key_V, Qt::ControlModifier);
  };
  const auto script = [&](const std::string& text) { RunScript("SetData(Bus, [BusNum, BusName], [10, \"" + text + "\"])"); };
  const auto automation = [&](const std::string& text) {
    TKyVariant output;
    TKyCallFailure failure;
    std::string error;
    // Fields and values pair up by position: BusNum with 10 names the bus, BusName with the text
    // is the change.
    std::vector<TKyVariant> fields{TKyVariant::FromText("BusNum"), TKyVariant::FromText("BusName")};
    std::vector<TKyVariant> values{TKyVariant::FromText("10"), TKyVariant::FromText(text)};
    ASSERT_TRUE(program_->Server().Call("ChangeParametersSingleElement",
                                        {TKyVariant::FromText("Bus"), TKyVariant::FromArray(fields),
                                         TKyVariant::FromArray(values)},
                                        output, failure, error))
        << error;
  };
  // Each way gives a different name, so a grid still showing the previous one can't pass.
  const std::vector<TSource> sources = {
      {"a cell typed in the other grid", "Typed Ten", [&] { typeIntoFirst("Typed Ten"); }},
      {"the bus's dialog", "Dialog Ten", [&] { throughDialog("Dialog Ten"); }},
      {"a paste into the other grid", "Pasted Ten", [&] { paste("Pasted Ten"); }},
      {"a script", "Scripted Ten", [&] { script("Scripted Ten"); }},
      {"the automation interface", "Automated Ten", [&] { automation("Automated Ten"); }},
  };
  for (const TSource& source : sources) {
    SCOPED_TRACE(source.Way);
    source.Change();
    // The bus itself must have the name as soon as the change returns; only the second grid is
    // given time to follow.
    EXPECT_EQ(bus->GetName(), source.Expected);
    EXPECT_TRUE(RunUntil([&] { return Shown(*second, 10, name) == source.Expected; }, 10))
        << Shown(*second, 10, name) << " shown";
    // Shown, the notices stop: no refresh sets off another one.
    RunUntil([] { return false; }, 0.3);
    // The first idle spell lets trailing notices arrive before the baseline is read. If it reads
    // 4, a fifth notice during the second spell fails the check.
    const int settled = counter->count.load();
    RunUntil([] { return false; }, 0.7);
    EXPECT_EQ(counter->count.load(), settled) << "the case's change notices go on";
  }

  // A flat start puts other voltages in: both grids show them.
  ASSERT_TRUE(Press("dxBarBtnRunMode"));
  ASSERT_TRUE(Press("SingleSolution1"));
  // std::stod throws on text without a number, so the bus must be listed with its voltage filled
  // in.
  const auto voltageShown = [&](TKyStringGridView& view) { return std::stod(Shown(view, 10, voltage)); };
  const double solved = bus->GetVoltPU();
  ASSERT_TRUE(RunUntil([&] { return std::fabs(voltageShown(*second) - solved) < 5e-4; }, 10));
  // The solved voltage must be more than 1e-3 from 1.0, twice the 5e-4 tolerance, so no shown
  // value can match both.
  ASSERT_GT(std::fabs(solved - 1.0), 1e-3);
  for (const char* command : {"ResettoFlatStart1"}) {
    SCOPED_TRACE(command);
    // The flat start's options are taken as they stand.
    QTimer ok;
    ok.setInterval(20);
    QObject::connect(&ok, &QTimer::timeout, [&] {
      if (QWidget* modal = QApplication::activeModalWidget())
        for (QPushButton* button : modal->findChildren<QPushButton*>())
          if (button->text().remove('&') == QLatin1String("OK")) {
            // Stopped before the click, so OK is pressed once even if the click runs events.
            ok.stop();
            button->click();
            return;
          }
    });
    ok.start();
    ASSERT_TRUE(Press(command));
    // If no dialog came up the timer is still running, and it would press OK in a later one.
    ok.stop();
    // The voltage is read back from the bus rather than assumed to be 1.0, as the options decide
    // what the start puts in.
    const double now = bus->GetVoltPU();
    EXPECT_TRUE(RunUntil([&] { return std::fabs(voltageShown(*second) - now) < 5e-4; }, 10))
        << voltageShown(*second) << " shown, " << now << " held";
    // The first grid gets no wait of its own: it must be up to date by the time the second one is.
    EXPECT_NEAR(voltageShown(*first), now, 5e-4);
  }
  GetEventDispatcher()->RemoveResponder(counter);
  for (QMdiSubWindow* frame : frames) EXPECT_TRUE(frame->isVisible());
  Snapshot("grids_follow_edits_" + ScreenName());
}

}  // namespace grids_follow_edits_journey
}  // namespace ky
