// Every window a command of the ribbon or the menus opens stands below the ribbon and whole on
// the screen: each command a user can press with a case open in Run mode is pressed once; the
// windows of their own it shows (a modeless window, a modal dialog while it waits) are measured
// against the ribbon the main window shows and the screen's available area. Commands that open
// only a file dialog, or that change the program's mode, are counted apart. Docked and with
// floating windows, on the 1280x800 screen of the training rooms.
#include "journeys/JourneyTestCase.h"
#include "journeys/ReachableCommands.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace ky {
namespace windows_below_ribbon_journey {

// Commands pressed apart from the table's walk: they end the program or the case, change its
// mode or start a run that goes on by itself (each has a journey of its own).
const std::map<std::string, std::string> kNotPressed = {
    {"ExitProgram1", "ends the program"},
    {"dxBarFloatingWindows", "the window mode (the floating journeys)"},
    {"dxBarBtnRunMode", "the program's mode"},
    {"dxBarBtnEditMode", "the program's mode"},
    {"Play1", "Solve and Animate runs until stopped (the trainee day's journey)"},
    {"dxBarBtnTakeNimPractice", "the study of a training project (the trainee day's journey)"},
    {"dxBarBtnTakeNimTest", "the test of a training project (the trainee day's journey)"},
    {"dxbbtnDoRun", "a timed run that goes on by itself (the time-step journeys)"},
};

struct TSeen {
  std::string Command;
  std::string Title;
  std::string Class;
  QRect Frame;
  QSize Least;  // the least size of its frame
};

// Docked (the windows of the case in the work area) and floating (every window of its own
// below the main window's strip).
class WindowsBelowRibbonJourney : public test::JourneyTestCase, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    JourneyTestCase::SetUp();
    window_->showMaximized();
    QApplication::processEvents();
  }
  // The windows of their own shown now (the main window's MDI children and popups aside).
  std::set<QWidget*> ShownWindows() const {
    std::set<QWidget*> shown;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w == window_.get() || !w->isVisible() || !w->isWindow()) continue;
      const Qt::WindowType type = w->windowType();
      if (type == Qt::Window || type == Qt::Dialog || type == Qt::Tool) shown.insert(w);
    }
    return shown;
  }
  // The window's place, and its picture for a look afterwards.
  void Measure(const std::string& command, QWidget& w) {
    const QSize frame = w.frameGeometry().size() - w.geometry().size();
    seen_.push_back({command, w.windowTitle().toStdString(), w.metaObject()->className(), w.frameGeometry(),
                     w.minimumSizeHint().expandedTo(w.minimumSize()) + frame});
    const std::filesystem::path folder = test::TestFolder() / "windows_below_ribbon";
    std::filesystem::create_directories(folder);
    w.grab().save(QString::fromStdString((folder / (command + ".png")).string()));
  }
  std::vector<TSeen> seen_;
};

TEST_P(WindowsBelowRibbonJourney, EveryWindowARibbonCommandOpensStandsBelowTheRibbonWholeOnScreen) {
  const bool floating = GetParam();
  // The program starts in the window mode it last had; the journey starts docked.
  if (window_->FloatingWindows()) {
    window_->SwitchFloatingWindows();
    window_->showMaximized();
  }
  ASSERT_FALSE(window_->FloatingWindows());
  ASSERT_TRUE(OpenSharedCase("cases/raw/mp_case14_v33.raw"));
  ASSERT_TRUE(Press("dxBarBtnRunMode"));
  if (floating) {
    ASSERT_TRUE(Press("dxBarFloatingWindows"));
    ASSERT_TRUE(window_->FloatingWindows());
  }
  const QWidget* ribbon = window_->menuWidget();
  ASSERT_NE(ribbon, nullptr);
  // Floating, the main window is the strip of its ribbon, bars and status bar.
  const int ribbonBottom =
      floating ? window_->frameGeometry().bottom() + 1 : ribbon->mapToGlobal(QPoint(0, ribbon->height())).y();
  const QRect screen = window_->screen()->availableGeometry();
  ASSERT_GT(ribbonBottom, screen.top());
  // The program's smallest screen is the training rooms' 1280x800 (CTest runs the journey on it).
  if (screen.width() < 1280 || screen.height() < 800) GTEST_SKIP() << "a screen below 1280x800";

  // A modal dialog is measured while it waits, then refused; a file dialog only counted.
  std::string pressing;
  std::set<std::string> fileDialogs;
  int modals = 0;
  QTimer watch;
  watch.setInterval(30);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    auto* dialog = qobject_cast<QDialog*>(modal);
    if (!dialog || !dialog->isVisible()) return;
    if (qobject_cast<QFileDialog*>(dialog)) {
      fileDialogs.insert(pressing);
    } else {
      ++modals;
      Measure(pressing, *dialog);
    }
    dialog->reject();
  });
  watch.start();

  const std::set<std::string> pressable = test::PressableCommandsNow(*window_);
  int pressed = 0, skipped = 0, inWorkArea = 0;
  for (const std::string& name : pressable) {
    const TKyCommandData* command = window_->Commands().Data().FindCommand(name);
    ASSERT_NE(command, nullptr);
    if (command->Kind != TKyCommandKind::Button && command->Kind != TKyCommandKind::Check) continue;
    if (kNotPressed.count(name)) {
      ++skipped;
      continue;
    }
    QAction* action = window_->Command(name);
    // An earlier command may have changed what is enabled.
    window_->UpdateRibbonState(0, true);
    if (!action || !action->isEnabled()) continue;
    SCOPED_TRACE(name);
    const std::set<QWidget*> before = ShownWindows();
    const int subWindows = static_cast<int>(window_->MdiArea()->subWindowList().size());
    pressing = name;
    ++pressed;
    action->trigger();
    RunUntil([] { return false; }, 0.1);
    for (QWidget* w : ShownWindows())
      if (!before.count(w)) Measure(name, *w);
    // A window in the work area stands whole in it.
    const QList<QMdiSubWindow*> opened = window_->MdiArea()->subWindowList();
    const QRect area(window_->MdiArea()->viewport()->mapToGlobal(QPoint(0, 0)), window_->MdiArea()->viewport()->size());
    for (int i = subWindows; i < static_cast<int>(opened.size()); ++i) {
      ++inWorkArea;
      const QRect frame(opened[i]->mapToGlobal(QPoint(0, 0)), opened[i]->size());
      EXPECT_TRUE(area.contains(frame)) << name << " opens \"" << opened[i]->windowTitle().toStdString() << "\" at "
                                        << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height()
                                        << " in the work area " << area.width() << "x" << area.height();
    }
    // What the command opened closes again, so that every command starts from the case.
    for (QWidget* w : ShownWindows())
      if (!before.count(w)) w->close();
    const QList<QMdiSubWindow*> frames = window_->MdiArea()->subWindowList();
    for (int i = static_cast<int>(frames.size()) - 1; i >= subWindows; --i) frames[i]->close();
    if (command->Kind == TKyCommandKind::Check && action->isChecked() && action->isEnabled()) action->trigger();
    RunUntil([] { return false; }, 0.05);
    ASSERT_TRUE(window_->isVisible());
    ASSERT_NE(GetPowerSystem(), nullptr) << "the case went with " << name;
  }
  watch.stop();

  int below = 0, larger = 0;
  const QRect room(screen.left(), ribbonBottom, screen.width(), screen.bottom() + 1 - ribbonBottom);
  for (const TSeen& s : seen_) {
    // Whole below the ribbon; a window whose least size is larger than the room there stands
    // at the room's top, as small as it can be, within the screen's sides.
    const bool fits = s.Least.width() <= room.width() && s.Least.height() <= room.height();
    larger += fits ? 0 : 1;
    const bool whole = fits ? room.contains(s.Frame)
                            : s.Frame.top() == room.top() && s.Frame.left() >= room.left() &&
                                  s.Frame.right() <= room.right() && s.Frame.height() <= s.Least.height();
    below += whole ? 1 : 0;
    EXPECT_TRUE(whole) << s.Command << " opens " << s.Class << " \"" << s.Title << "\" at " << s.Frame.x() << ","
                       << s.Frame.y() << " " << s.Frame.width() << "x" << s.Frame.height() << " (the ribbon ends at "
                       << ribbonBottom << ", the screen " << screen.width() << "x" << screen.height() << ", its least "
                       << s.Least.width() << "x" << s.Least.height() << ")";
  }
  std::cout << (floating ? "floating: " : "docked: ") << "commands pressed " << pressed << ", not pressed " << skipped << ", file dialogs " << fileDialogs.size()
            << ", windows measured " << seen_.size() << " (modal " << modals << "), below the ribbon " << below << " (" << larger << " larger than the room)"
            << ", in the work area " << inWorkArea << "\n";
  EXPECT_GT(pressed, 100);
  EXPECT_GT(seen_.size(), 20U);
}

INSTANTIATE_TEST_SUITE_P(Modes, WindowsBelowRibbonJourney, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& mode) { return mode.param ? "Floating" : "Docked"; });

}  // namespace windows_below_ribbon_journey
}  // namespace ky
