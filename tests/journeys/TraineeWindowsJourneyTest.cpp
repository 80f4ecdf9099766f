// The trainee's windows with the bundled training project, driven by the main window's
// commands as a click would: the run controls of the Nim tab stay under the mouse while
// their status texts change.
#include "journeys/JourneyTestCase.h"

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QGroupBox>
#include <QTreeView>
#include <QHeaderView>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>

#include <chrono>
#include <filesystem>
#include <algorithm>
#include <functional>
#include <map>
#include <numeric>
#include <optional>
#include <string>

#include "analysis/timestep/TimePointList.h"
#include "app/forms/Ribbon.h"
#include "case/PowerSystem.h"
#include "files/CaseFileDispatch.h"
#include "foundation/CaptionLookup.h"
#include "grids/forms/KyStringGridView.h"
#include "objects/KyDataModelHolder.h"
#include "oneline/fields/ElementFieldKinds.h"
#include "oneline/Polyline.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/symbols/LineSymbols.h"
#include "app/shell/CaseOnelines.h"
#include "ui/forms/ChooseBaseObject.h"
#include "support/TestTempPath.h"

namespace ky {
namespace trainee_windows_journey {

namespace fs = std::filesystem;

class TraineeWindowsJourney : public test::JourneyTestCase {
 protected:
  void SetUp() override {
    JourneyTestCase::SetUp();
    // Opening the project extracts its parts beside it: a folder of each test's own.
    // (of each process too: CTest runs a test on several screens at once)
    folder_ = ky::test::TestFolder() / "trainee" /
              (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
               std::to_string(QCoreApplication::applicationPid()));
    std::error_code ec;
    fs::remove_all(folder_, ec);
    fs::create_directories(folder_);
    fs::copy_file(fs::path(KY_RESOURCES_DIR) / "examples" / "training" / "ieee14_training.kyp", Project());
  }
  fs::path Project() const { return folder_ / "ieee14_training.kyp"; }

  // File > Open Project with the file chosen in its dialog.
  ::testing::AssertionResult OpenProject() {
    const fs::path file = Project();
    window_->SetFileDialog([file](const TKyMainWindow::TFileDialogRequest&) {
      TKyMainWindow::TFileDialogAnswer answer;
      answer.FileName = QString::fromStdString(file.string());
      return std::optional<TKyMainWindow::TFileDialogAnswer>(answer);
    });
    return Press("mnuOpenProject");
  }
  TKyOPFTimePointList& Points() const { return *GetPowerSystem()->TimePointList(); }
  // The project opened in Run mode with its Bus Records open, the focus on their records.
  TKyStringGridView* TraineeBusRecords() {
    if (!OpenProject() || !Press("dxBarBtnRunMode") || !Press("BusRecords1")) return nullptr;
    for (QMdiSubWindow* frame : window_->MdiArea()->subWindowList())
      if (auto* view = frame->widget() ? frame->widget()->findChild<TKyStringGridView*>() : nullptr) {
        window_->MdiArea()->setActiveSubWindow(frame);
        view->setFocus();
        QApplication::processEvents();
        return view;
      }
    return nullptr;
  }
  // The help pages F1 asks for, recorded instead of shown (file name and section).
  void RecordHelpPages() {
    window_->SetHelpPageShower([this](const std::string& page) {
      helpPages_.push_back(fs::path(page).filename().string());
      return true;
    });
  }
  // The project opened in Run mode with its one oneline; null when that failed.
  TKyForm* RunModeOneline() {
    if (!OpenProject() || !Press("dxBarBtnRunMode") || KyOnelineHost()->Forms().size() != 1) return nullptr;
    return KyOnelineHost()->Forms()[0];
  }
  // The widget of the project's oneline in the main window's area; null when none.
  QWidget* OnelineView() const {
    for (QMdiSubWindow* frame : window_->MdiArea()->subWindowList())
      if (frame->windowTitle().contains(QStringLiteral("ieee14_training"))) return frame->widget();
    return nullptr;
  }
  std::vector<std::string> helpPages_;
  fs::path folder_;
};

// Where each shown button of a ribbon group stands, in the ribbon's coordinates, once the
// ribbon's layouts have taken their last change: a group whose mode changed in the event just
// handled (a step of the run) has its new size, but its place comes with the layouts' next
// turn, which a busy machine may not have had yet.
std::map<std::string, QRect> ButtonPlaces(const TKyRibbon& ribbon, QWidget* group) {
  std::map<std::string, QRect> places;
  if (!group) return places;
  // A layout that takes its change may ask its parent's to follow: a few rounds reach the row.
  for (int round = 0; round < 8; ++round) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  for (const QToolButton* button : group->findChildren<QToolButton*>()) {
    if (!button->isVisible() || !button->defaultAction()) continue;
    places[button->defaultAction()->objectName().toStdString()] = QRect(button->mapTo(&ribbon, QPoint(0, 0)), button->size());
  }
  return places;
}

// Study Mode's run steps the day; Pause, a step forward and back, and the run going on change
// the group's status texts (the last result, the present time) but move none of its buttons.
TEST_F(TraineeWindowsJourney, TheTimeStepButtonsStayWhereTheyAreWhileTheRunGoesOn) {
  ASSERT_TRUE(OpenProject());
  ASSERT_TRUE(Press("dxBarBtnRunMode"));
  TKyRibbon& ribbon = window_->Ribbon();
  ribbon.SetActiveTab("dxRibTabNim");
  ASSERT_TRUE(Press("dxBarBtnTakeNimPractice"));
  ASSERT_TRUE(WaitFor([&] { return Points().NextIndex >= 2; }));
  QApplication::processEvents();
  QWidget* group = ribbon.Group("dxRibTabNim", "dxBarNimTSS");
  ASSERT_NE(group, nullptr);
  const std::map<std::string, QRect> running = ButtonPlaces(ribbon, group);
  ASSERT_GE(running.size(), 4U);
  ASSERT_EQ(running.count("dxbbtnPause"), 1U);
  const auto expectInPlace = [&](const char* when) {
    QApplication::processEvents();
    const std::map<std::string, QRect> now = ButtonPlaces(ribbon, group);
    EXPECT_EQ(now.size(), running.size()) << when;
    for (const auto& [name, place] : running) {
      const auto found = now.find(name);
      ASSERT_NE(found, now.end()) << when << ": " << name;
      EXPECT_EQ(found->second, place) << when << ": " << name;
    }
  };
  ASSERT_TRUE(Press("dxbbtnPause"));
  expectInPlace("paused");
  ASSERT_TRUE(Press("dxbbtnSolveNext"));
  expectInPlace("a point on");
  ASSERT_TRUE(Press("dxBarSolvePrevious"));
  expectInPlace("a point back");
  ASSERT_TRUE(Press("dxbbtnDoRun"));
  const int next = Points().NextIndex;
  ASSERT_TRUE(WaitFor([&] { return Points().NextIndex > next; }));
  expectInPlace("running on");
  ASSERT_TRUE(Press("dxbbtnPause"));
  Snapshot("trainee_timestep_group");
}

// In the trainee's Bus Records Ctrl+F opens the Find list, whose rows sort by bus number
// (1, 2, ... 10, not 1, 10, 2); Escape, meant for an edit or a list, leaves the window open.
TEST_F(TraineeWindowsJourney, TheGridFindsWithCtrlFSortsByNumberAndStaysOpenOnEscape) {
  TKyStringGridView* view = TraineeBusRecords();
  ASSERT_NE(view, nullptr);
  std::vector<int> numbers;
  const QString shown = WithModal([&] { QTest::keyClick(view, Qt::Key_F, Qt::ControlModifier); }, [&](QWidget& modal) {
    auto* chooser = dynamic_cast<TfrmBaseReturnString*>(&modal);
    ASSERT_NE(chooser, nullptr);
    for (const TKyChooserItem& item : chooser->Model().FirstList().Items())
      numbers.push_back(QString::fromStdU16String(item.Text).remove(QRegularExpression("[^0-9]")).toInt());
    chooser->grab().save(QString::fromStdString((ky::test::TestFolder() / "trainee_find.png").string()));
  });
  EXPECT_FALSE(shown.isEmpty());
  ASSERT_EQ(numbers.size(), 14U);
  std::vector<int> ascending(14);
  std::iota(ascending.begin(), ascending.end(), 1);
  EXPECT_EQ(numbers, ascending);
  QWidget* form = view->window() == window_.get() ? view->parentWidget() : view->window();
  while (form && !qobject_cast<QMdiSubWindow*>(form->parentWidget()) && form->parentWidget() != window_.get())
    form = form->parentWidget();
  ASSERT_NE(form, nullptr);
  QTest::keyClick(view, Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_TRUE(form->isVisible());
}

// The grid's local menu is up when its window is closed (a click on the window's close
// button): the menu goes, and none of its commands reaches the closed grid.
TEST_F(TraineeWindowsJourney, AGridsLocalMenuClosesWithItsWindow) {
  TKyStringGridView* view = TraineeBusRecords();
  ASSERT_NE(view, nullptr);
  QMdiSubWindow* frame = window_->MdiArea()->activeSubWindow();
  ASSERT_NE(frame, nullptr);
  bool menuUp = false, menuStayed = true;
  int live = -1;
  QString dialog;
  QTimer::singleShot(100, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    menuUp = menu != nullptr;
    if (!menu) return;
    QPointer<QMenu> guard(menu);
    frame->close();
    QApplication::processEvents();
    menuStayed = guard && guard->isVisible();
    if (!guard) return;
    live = 0;
    for (QAction* action : guard->actions()) live += action->isEnabled() && !action->isSeparator() ? 1 : 0;
    // Find, as a click on it would run it.
    for (QAction* action : guard->actions())
      if (action->objectName() == "KYS_PMI_Find")
        dialog = WithModal([action] { action->trigger(); });
    if (guard) guard->close();
  });
  const QRect cell = view->visualRect(view->model()->index(0, 1));
  QContextMenuEvent event(QContextMenuEvent::Mouse, cell.center(), view->viewport()->mapToGlobal(cell.center()));
  QApplication::sendEvent(view->viewport(), &event);
  QApplication::processEvents();
  EXPECT_TRUE(menuUp);
  EXPECT_FALSE(menuStayed);
  EXPECT_LE(live, 0);
  EXPECT_TRUE(dialog.isEmpty()) << dialog.toStdString();
}

// Every text a window shows (titles, labels, buttons, group boxes, tabs, menu items and the
// grids' headers) of the windows the trainee has open during Study Mode: none is a raw
// key, a class name or a field name with its location suffix.
std::vector<std::string> RawTextsOf(const QWidget& window) {
  static const QRegularExpression raw(QStringLiteral(
      R"(\bKYS_\w+|\bT[A-Z][a-z]+[A-Z][A-Za-z]*\b|\bT[A-Z]{2,}[a-z]\w*\b|\S:\d+\s*$|^\s*:\d+\s*$|^\d{6,}$)"));
  std::vector<std::string> found;
  const auto check = [&](const QString& text, const QString& where) {
    if (!text.isEmpty() && raw.match(text).hasMatch()) found.push_back(where.toStdString() + ": \"" + text.toStdString() + "\"");
  };
  const auto name = [](const QObject* o) { return QString::fromLatin1(o->metaObject()->className()); };
  check(window.windowTitle(), QStringLiteral("title"));
  for (const QWidget* w : window.findChildren<QWidget*>()) {
    if (!w->isVisible()) continue;
    if (w->isWindow()) check(w->windowTitle(), name(w) + " title");
    if (const auto* label = qobject_cast<const QLabel*>(w)) check(label->text(), name(w));
    if (const auto* button = qobject_cast<const QAbstractButton*>(w)) check(button->text(), name(w));
    if (const auto* box = qobject_cast<const QGroupBox*>(w)) check(box->title(), name(w));
    if (const auto* tabs = qobject_cast<const QTabBar*>(w))
      for (int i = 0; i < tabs->count(); ++i) check(tabs->tabText(i), QStringLiteral("tab"));
    for (const QAction* action : w->actions()) check(action->text(), name(w) + " item");
    if (const auto* table = qobject_cast<const QTableView*>(w); table && table->model())
      for (int c = 0; c < table->model()->columnCount(); ++c) {
        if (table->isColumnHidden(c)) continue;
        const QString header = table->model()->headerData(c, Qt::Horizontal).toString();
        check(header, QStringLiteral("header"));
        // Its cells: a key, or a colour's number where no swatch shows it.
        const auto* records = qobject_cast<const TKyStringGridView*>(table);
        for (int r = 0; r < table->model()->rowCount(); ++r) {
          if (records && records->Grid().IsColorCell(c, r + 1)) continue;
          const QString cell = table->model()->index(r, c).data().toString();
          if (cell.contains(QStringLiteral("KYS_")) || cell.contains(QRegularExpression(QStringLiteral("^\\d{6,}$"))))
            found.push_back("cell of " + header.toStdString() + ": \"" + cell.toStdString() + "\"");
        }
      }
  }
  return found;
}

TEST_F(TraineeWindowsJourney, NoWindowOfTheTraineeShowsARawKeyClassOrFieldName) {
  ASSERT_TRUE(OpenProject());
  ASSERT_TRUE(Press("dxBarBtnRunMode"));
  ASSERT_TRUE(Press("dxBarBtnTakeNimPractice"));
  ASSERT_TRUE(WaitFor([&] { return Points().NextIndex >= 2; }));
  ASSERT_TRUE(Press("dxbbtnPause"));
  ASSERT_TRUE(Press("BusRecords1"));
  std::vector<std::string> found = RawTextsOf(*window_);
  // The time-step window's pages, each shown in turn.
  for (QTabWidget* pages : window_->findChildren<QTabWidget*>())
    for (int i = 0; i < pages->count(); ++i) {
      if (!pages->isVisible()) continue;
      pages->setCurrentIndex(i);
      QApplication::processEvents();
      for (const std::string& text : RawTextsOf(*pages->widget(i))) found.push_back(text);
    }
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  EXPECT_TRUE(found.empty()) << ::testing::PrintToString(found);
}

// Where the oneline's flow arrows stand: each branch's arrow phase, and the picture.
struct TArrowFrame {
  std::vector<float> Phases;
  QImage Picture;
};
std::vector<float> ArrowPhasesOf(TKyForm& form) {
  std::vector<float> phases;
  form.Objects().ForEach([&](TScreenObject* o) {
    if (const auto* line = dynamic_cast<TTransmissionLineGenericObject*>(o); line && line->GetLineBody())
      phases.push_back(line->GetLineBody()->FirstPhase);
  });
  return phases;
}
TArrowFrame ArrowFrameOf(TKyForm& form, QWidget& view) { return {ArrowPhasesOf(form), view.grab().toImage()}; }

// Solve and Animate in Run mode moves the flow arrows along their branches from frame to
// frame, as the oneline of the training case promises.
TEST_F(TraineeWindowsJourney, SolveAndAnimateMovesTheFlowArrows) {
  TKyForm* oneline = RunModeOneline();
  ASSERT_NE(oneline, nullptr);
  TKyForm& form = *oneline;
  QWidget* view = OnelineView();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(Press("Play1"));
  // Two frames, each once the arrows have moved on from where they stood.
  const auto movedOnFrom = [&](const TArrowFrame& earlier) {
    return WaitFor([&] { return ArrowPhasesOf(form) != earlier.Phases; });
  };
  const TArrowFrame start = ArrowFrameOf(form, *view);
  ASSERT_TRUE(movedOnFrom(start));
  const TArrowFrame first = ArrowFrameOf(form, *view);
  ASSERT_TRUE(movedOnFrom(first));
  const TArrowFrame second = ArrowFrameOf(form, *view);
  ASSERT_TRUE(Press("Pause1"));
  ASSERT_EQ(first.Phases.size(), 20U);
  EXPECT_NE(first.Phases, second.Phases);
  EXPECT_NE(first.Picture, second.Picture);
  first.Picture.save(QString::fromStdString((ky::test::TestFolder() / "trainee_animate_1.png").string()));
  second.Picture.save(QString::fromStdString((ky::test::TestFolder() / "trainee_animate_2.png").string()));
}

// F1 in the time-step window opens the guide's time-step page, not its contents.
TEST_F(TraineeWindowsJourney, F1InTheTimeStepWindowOpensItsOwnHelpPage) {
  RecordHelpPages();
  ASSERT_TRUE(OpenProject());
  ASSERT_TRUE(Press("dxBarBtnRunMode"));
  ASSERT_TRUE(Press("dxBarBtnTakeNimPractice"));
  ASSERT_TRUE(Press("dxbbtnPause"));
  QWidget* form = window_->findChild<QWidget*>(QStringLiteral("TimeOPFForm"));
  ASSERT_NE(form, nullptr);
  QWidget* button = nullptr;
  for (QAbstractButton* b : form->findChildren<QAbstractButton*>())
    if (b->isVisible() && b->text() == QStringLiteral("Close")) button = b;
  ASSERT_NE(button, nullptr);
  button->setFocus();
  QApplication::processEvents();
  QTest::keyClick(button, Qt::Key_F1);
  EXPECT_EQ(helpPages_, (std::vector<std::string>{"time-step.html#the-time-step-window"}));
}

// The File menu offers Open Case... among the case commands, above Exit Program.
TEST_F(TraineeWindowsJourney, TheFileMenuOpensACaseAboveExitProgram) {
  QMenu* menu = window_->Ribbon().ApplicationMenuButton()->menu();
  ASSERT_NE(menu, nullptr);
  const QList<QAction*> items = menu->actions();
  const auto at = [&](const char* name) {
    for (qsizetype i = 0; i < items.size(); ++i)
      if (items[i] == window_->Command(name)) return static_cast<int>(i);
    return -1;
  };
  ASSERT_GE(at("OpenSImulationCase1"), 0);
  EXPECT_LT(at("OpenSImulationCase1"), at("ExitProgram1"));
  EXPECT_EQ(at("OpenSImulationCase1"), at("NewCase1") + 1);
}

// Open Case starts in the folder of the case opened last, not in the working folder.
TEST_F(TraineeWindowsJourney, OpenCaseStartsInTheLastCasesFolder) {
  const std::string cdf = test::SharedDataFolder() + "/cases/cdf/ieee14cdf.txt";
  ASSERT_TRUE(test::SharedDataFile(cdf));
  ASSERT_TRUE(window_->OpenCaseCommand(cdf, 9));  // the Common Format
  QString folder;
  window_->SetFileDialog([&folder](const TKyMainWindow::TFileDialogRequest& request) {
    folder = request.Folder;
    return std::optional<TKyMainWindow::TFileDialogAnswer>();
  });
  ASSERT_TRUE(Press("OpenSImulationCase1"));
  EXPECT_EQ(fs::path(folder.toStdString()), fs::path(test::SharedDataFolder()) / "cases" / "cdf");
}

// A single solution shows "Running (PF)" in the title only while it runs.
TEST_F(TraineeWindowsJourney, TheTitleDropsTheRunningStatusAfterASolve) {
  ASSERT_TRUE(OpenProject());
  ASSERT_TRUE(Press("dxBarBtnRunMode"));
  const QString before = window_->windowTitle();
  ASSERT_TRUE(RunByName("SingleSolution1"));
  EXPECT_FALSE(window_->windowTitle().contains(QStringLiteral("Running"))) << window_->windowTitle().toStdString();
  EXPECT_EQ(window_->windowTitle(), before);
}

// The buttons of a window whose captions do not fit them or that stand outside the window.
std::vector<std::string> CutButtonsOf(const QWidget& window) {
  std::vector<std::string> cut;
  const QRect inside(QPoint(0, 0), window.size());
  for (const QAbstractButton* b : window.findChildren<QAbstractButton*>()) {
    if (!b->isVisible() || b->text().isEmpty() || qobject_cast<const QTabBar*>(b->parentWidget())) continue;
    const int needed = b->fontMetrics().horizontalAdvance(QString(b->text()).remove('&'));
    const QRect place(b->mapTo(&window, QPoint(0, 0)), b->size());
    if (needed > b->width() - 4 || !inside.contains(place))
      cut.push_back(b->text().toStdString() + " " + std::to_string(b->width()) + "/" + std::to_string(needed));
  }
  return cut;
}

// On the training rooms' screens (CTest runs this at 1280x800, 1920x1080 and 1280x800 at pixel
// ratio 2) during Study Mode: the Window tab gives up the captions of its groups from the right
// end on, so Window and Help keep theirs, and every button of the time-step window shows its
// caption whole inside the window.
TEST_F(TraineeWindowsJourney, TheWindowTabAndTheTimeStepWindowShowWholeOnTheTrainingScreens) {
  ASSERT_TRUE(OpenProject());
  ASSERT_TRUE(Press("dxBarBtnRunMode"));
  ASSERT_TRUE(Press("dxBarBtnTakeNimPractice"));
  ASSERT_TRUE(Press("dxbbtnPause"));
  TKyRibbon& ribbon = window_->Ribbon();
  ribbon.SetActiveTab("dxRibTabWindowView");
  QApplication::processEvents();
  using TMode = TKyRibbon::TGroupMode;
  std::vector<TMode> modes;
  for (const char* group : {"dxBarMode", "dxBarWindow", "dxBarHelp", "dxBarHelpAuxiliary"})
    modes.push_back(ribbon.GroupMode("dxRibTabWindowView", group));
  EXPECT_EQ(modes[1], TMode::Full);
  EXPECT_EQ(modes[2], TMode::Full);
  EXPECT_TRUE(std::is_sorted(modes.begin(), modes.end()));
  QWidget* form = window_->findChild<QWidget*>(QStringLiteral("TimeOPFForm"));
  ASSERT_NE(form, nullptr);
  QWidget* frame = form->parentWidget() && qobject_cast<QMdiSubWindow*>(form->parentWidget()) ? form->parentWidget() : form;
  EXPECT_TRUE(CutButtonsOf(*frame).empty()) << ::testing::PrintToString(CutButtonsOf(*frame));
  const QSize screen = window_->screen()->size();
  Snapshot("trainee_screen_" + std::to_string(screen.width()) + "x" + std::to_string(screen.height()) + "x" +
           std::to_string(static_cast<int>(window_->devicePixelRatio())));
}

// The legacy menus open what they show: a menu of commands this edition withholds all (Tools,
// PVQV) is not offered; on a bus view, which the program draws by itself, 3D View is greyed.
TEST_F(TraineeWindowsJourney, TheLegacyMenusAndThe3DViewOfferOnlyWhatActs) {
  ASSERT_TRUE(OpenProject());
  ASSERT_TRUE(Press("dxBarBtnRunMode"));
  int shownMenus = 0;
  for (const char* name : {"dxBarSubItemMenuFile", "dxBarSubItemMenuSimulation", "dxBarSubItemMenuCaseInformation",
                           "dxBarSubItemMenuOnelines", "dxBarSubItemMenuTools", "dxBarSubItemMenuLPOPF",
                           "dxBarSubItemMenuPVQV", "dxBarSubItemMenuWindow", "dxBarSubItemMenuHelp"}) {
    QAction* menu = window_->Command(name);
    ASSERT_NE(menu, nullptr) << name;
    ASSERT_NE(menu->menu(), nullptr) << name;
    if (!menu->isVisible()) continue;
    ++shownMenus;
    const QList<QAction*> items = menu->menu()->actions();
    EXPECT_TRUE(std::any_of(items.begin(), items.end(), [](QAction* a) { return a->isVisible() && !a->isSeparator(); }))
        << name;
  }
  EXPECT_GE(shownMenus, 4);
  EXPECT_FALSE(window_->Command("dxBarSubItemMenuTools")->isVisible());
  EXPECT_FALSE(window_->Command("dxBarSubItemMenuPVQV")->isVisible());

  window_->UpdateRibbonState(0, true);
  EXPECT_TRUE(window_->Command("N3DView")->isEnabled());  // the project's own oneline
  ASSERT_TRUE(Press("BusViewOneLine1"));
  window_->UpdateRibbonState(0, true);
  EXPECT_FALSE(window_->Command("N3DView")->isEnabled());
  EXPECT_FALSE(window_->Command("dxBarCombo3DView")->isEnabled());
}

// F1 on the oneline, away from its objects, opens the guide's page of the oneline window;
// over a bus (or a device drawn on it) in Run mode the page of the objects in Run mode, in
// Edit mode the page of drawing.
TEST_F(TraineeWindowsJourney, F1OnTheOnelineOpensItsOwnHelpPage) {
  RecordHelpPages();
  ASSERT_TRUE(OpenProject());
  ASSERT_EQ(KyOnelineHost()->Forms().size(), 1U);
  TKyForm& form = *KyOnelineHost()->Forms()[0];
  QWidget* view = OnelineView();
  ASSERT_NE(view, nullptr);
  view->setFocus();
  const auto pressF1At = [&](double x, double y) {
    form.LastPointX = x;
    form.LastPointY = y;
    QTest::keyClick(view, Qt::Key_F1);
  };
  // A point on the first bus's bar.
  std::optional<std::pair<double, double>> onBus;
  form.Objects().ForEach([&](TScreenObject* o) {
    for (int k = -20; !onBus && o->IsBusSymbol() && k <= 20; ++k)
      if (o->ContainsPoint(o->X + k * 0.5, o->Y)) onBus = std::pair(o->X + k * 0.5, o->Y);
  });
  ASSERT_TRUE(onBus.has_value());
  pressF1At(onBus->first, onBus->second);
  EXPECT_EQ(helpPages_, (std::vector<std::string>{"onelines.html#drawing-in-edit-mode"}));
  helpPages_.clear();
  ASSERT_TRUE(Press("dxBarBtnRunMode"));
  pressF1At(form.XMin() - 1000, form.YMax() + 1000);  // far from every object
  pressF1At(onBus->first, onBus->second);
  EXPECT_EQ(helpPages_, (std::vector<std::string>{"onelines.html#the-oneline-window", "onelines.html#objects-in-run-mode"}));
  // Over a field of a bus (its name or a value drawn beside or on it) the same Run-mode page.
  std::optional<std::pair<double, double>> onField;
  form.Objects().ForEach([&](TScreenObject* o) {
    if (!onField && o->IsCaseBound() && !o->IsBusSymbol() && dynamic_cast<TBusAnaGenericObject*>(o) &&
        o->ContainsPoint(o->X, o->Y))
      onField = std::pair(o->X, o->Y);
  });
  ASSERT_TRUE(onField.has_value());
  helpPages_.clear();
  pressF1At(onField->first, onField->second);
  EXPECT_EQ(helpPages_, (std::vector<std::string>{"onelines.html#objects-in-run-mode"}));
}

// A right-click on a bus offers the commands that format, reset or snap it in Edit mode only;
// in Run mode the menu has the bus's dialog and views.
TEST_F(TraineeWindowsJourney, TheBusMenuOffersDrawingCommandsInEditModeOnly) {
  ASSERT_TRUE(OpenProject());
  ASSERT_EQ(KyOnelineHost()->Forms().size(), 1U);
  TKyForm& oneline = *KyOnelineHost()->Forms()[0];
  QWidget* view = OnelineView();
  ASSERT_NE(view, nullptr);
  const TBusObject* bus = nullptr;
  oneline.Objects().ForEach([&](TScreenObject* o) {
    if (!bus) bus = dynamic_cast<TBusObject*>(o);
  });
  ASSERT_NE(bus, nullptr);
  // The captions of the menu a right-click on the bus's bar pops up.
  const auto menuOfTheBus = [&] {
    const QPoint at(oneline.XToPixel(bus->X), oneline.YToPixel(bus->Y));
    std::vector<std::string> captions;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu) return;
      for (const QAction* action : menu->actions())
        if (!action->isSeparator()) captions.push_back(action->text().toStdString());
      menu->close();
    });
    timer.start();
    QTest::mousePress(view, Qt::RightButton, {}, at);
    QTest::mouseRelease(view, Qt::RightButton, {}, at);
    EXPECT_TRUE(WaitFor([&] { return !captions.empty(); }));
    return captions;
  };
  const std::vector<std::string> drawing = {"Format Bus...", "Apply Default Drawing Values to Bus...", "Snap Bus to Grid"};
  const std::vector<std::string> edit = menuOfTheBus();
  for (const std::string& caption : drawing)
    EXPECT_NE(std::find(edit.begin(), edit.end(), caption), edit.end()) << caption;
  ASSERT_TRUE(Press("dxBarBtnRunMode"));
  const std::vector<std::string> run = menuOfTheBus();
  EXPECT_NE(std::find(run.begin(), run.end(), "Bus View"), run.end()) << ::testing::PrintToString(run);
  for (const std::string& caption : drawing)
    EXPECT_EQ(std::find(run.begin(), run.end(), caption), run.end()) << caption;
}

// Ctrl+F's Search finds a bus by its bare number, as a trainee types it: "69" is bus 69 of
// mp_case118, whose entries read "Bus '69'", and OK moves the grid to it.
TEST_F(TraineeWindowsJourney, FindTakesABareNumber) {
  ASSERT_TRUE(OpenSharedCase("cases/raw/mp_case118_v33.raw"));
  ASSERT_TRUE(Press("BusRecords1"));
  TKyStringGridView* view = window_->findChild<TKyStringGridView*>();
  ASSERT_NE(view, nullptr);
  view->setFocus();
  std::string chosen;
  const QString shown = WithModal([&] { QTest::keyClick(view, Qt::Key_F, Qt::ControlModifier); }, [&](QWidget& modal) {
    auto* chooser = dynamic_cast<TfrmBaseReturnString*>(&modal);
    ASSERT_NE(chooser, nullptr);
    chooser->memoNear->setText(QStringLiteral("69"));
    chooser->btnSearch->click();
    chooser->grab().save(QString::fromStdString((ky::test::TestFolder() / "trainee_find_number.png").string()));
    chosen = chooser->Model().GetSelectedText(false);
  });
  EXPECT_FALSE(shown.isEmpty());
  EXPECT_EQ(chosen, "Bus '69'");
}

// The texts of the rows in view of the record grids shown that their columns cut, and the
// count of those grids' Name columns.
std::pair<std::vector<std::string>, int> CutGridTextsOf(const QWidget& window) {
  std::vector<std::string> cut;
  int names = 0;
  for (const TKyStringGridView* view : window.findChildren<TKyStringGridView*>()) {
    if (!view->isVisible()) continue;
    const int rows = std::min(view->model()->rowCount(), view->VisibleRowCount());
    for (int c = 0; c < view->model()->columnCount(); ++c) {
      if (view->isColumnHidden(c)) continue;
      const QString header = view->model()->headerData(c, Qt::Horizontal).toString();
      names += header.contains(QStringLiteral("Name")) ? 1 : 0;
      for (int r = 0; r < rows; ++r) {
        const QString text = view->model()->index(r, c).data().toString();
        if (view->fontMetrics().horizontalAdvance(text) + 4 > view->columnWidth(c))
          cut.push_back(header.toStdString() + ": \"" + text.toStdString() + "\"");
      }
    }
  }
  return {cut, names};
}

// The record grids open with every text of the rows in view whole: names of 12 characters
// ("Muskngum  V1" of mp_case118) in the Name columns of buses, generators, loads and branches.
// Closed and opened again, each window comes back at the size it had (a new frame starts
// smaller) and its grid fits the rows then in view, not those of the smaller frame.
TEST_F(TraineeWindowsJourney, TheRecordGridsShowTheirNamesWhole) {
  ASSERT_TRUE(OpenSharedCase("cases/raw/mp_case118_v33.raw"));
  const char* grids[] = {"BusRecords1", "GeneratorRecords1", "LoadRecords1", "LineTransformerRecords1"};
  for (const char* grid : grids) ASSERT_TRUE(Press(grid));
  const auto [cut, names] = CutGridTextsOf(*window_);
  EXPECT_GE(names, 4);
  EXPECT_TRUE(cut.empty()) << ::testing::PrintToString(cut);

  // (the case, which has no oneline, opened with Bus Records of its own)
  std::vector<QSize> sizes;
  for (QMdiSubWindow* frame : window_->MdiArea()->subWindowList())
    if (frame->widget() && frame->widget()->findChild<TKyStringGridView*>()) {
      sizes.push_back(frame->size());
      frame->close();
    }
  ASSERT_GE(sizes.size(), std::size(grids));
  QApplication::processEvents();
  for (const char* grid : grids) ASSERT_TRUE(Press(grid));
  int reopened = 0;
  for (QMdiSubWindow* frame : window_->MdiArea()->subWindowList())
    if (frame->isVisible() && frame->widget() && frame->widget()->findChild<TKyStringGridView*>()) {
      ++reopened;
      EXPECT_NE(std::find(sizes.begin(), sizes.end(), frame->size()), sizes.end()) << frame->windowTitle().toStdString();
    }
  EXPECT_EQ(reopened, static_cast<int>(std::size(grids)));
  const auto [cutAgain, namesAgain] = CutGridTextsOf(*window_);
  EXPECT_GE(namesAgain, 4);
  EXPECT_TRUE(cutAgain.empty()) << ::testing::PrintToString(cutAgain);
  Snapshot("record_grids_opened_again");
}

// The open dialog's list shows each file's size and date whole ("50.3 KiB", not "50....KiB").
TEST_F(TraineeWindowsJourney, TheFileDialogsShowTheirColumnsWhole) {
  ASSERT_TRUE(OpenProject());
  window_->SetFileDialog({});
  std::vector<std::string> cut;
  int files = 0;
  const QString shown = WithModal([&] { window_->Command("OpenSImulationCase1")->trigger(); }, [&](QWidget& modal) {
    auto* dialog = qobject_cast<QFileDialog*>(&modal);
    ASSERT_NE(dialog, nullptr);
    dialog->setViewMode(QFileDialog::Detail);
    // The dialog opens on the edition's own kind; "All case files" (the first filter) lists
    // the project's case files.
    ASSERT_FALSE(dialog->nameFilters().isEmpty());
    EXPECT_TRUE(dialog->nameFilters().front().startsWith("All case files ("));
    dialog->selectNameFilter(dialog->nameFilters().front());
    QTreeView* list = dialog->findChild<QTreeView*>();
    ASSERT_NE(list, nullptr);
    // The list is filled, and each file's size and date come in, from a thread of the dialog's.
    const auto column = [&](const char* title) {
      for (int c = 0; c < list->model()->columnCount(list->rootIndex()); ++c)
        if (list->model()->headerData(c, Qt::Horizontal).toString() == QLatin1String(title)) return c;
      return -1;
    };
    const int dates = column("Date Modified");
    ASSERT_GE(dates, 0);
    ASSERT_TRUE(WaitFor([&] {
      const int rows = list->model()->rowCount(list->rootIndex());
      for (int r = 0; r < rows; ++r)
        if (list->model()->index(r, dates, list->rootIndex()).data().toString().isEmpty()) return false;
      return rows > 0;
    }));
    for (int r = 0; r < list->model()->rowCount(list->rootIndex()); ++r, ++files)
      for (int c = 1; c < list->model()->columnCount(list->rootIndex()); ++c) {
        const QString text = list->model()->index(r, c, list->rootIndex()).data().toString();
        if (!list->isColumnHidden(c) && list->fontMetrics().horizontalAdvance(text) > list->columnWidth(c))
          cut.push_back(text.toStdString() + " in " + std::to_string(list->columnWidth(c)));
      }
    dialog->grab().save(QString::fromStdString((ky::test::TestFolder() / "trainee_open_dialog.png").string()));
  });
  EXPECT_EQ(shown, QStringLiteral("QFileDialog"));
  EXPECT_GE(files, 2);
  EXPECT_TRUE(cut.empty()) << ::testing::PrintToString(cut);
}

// The trainee's Bus Records greys Insert and Delete and says why: this edition has no Edit
// mode to insert or delete records in.
TEST_F(TraineeWindowsJourney, GreyedInsertAndDeleteSayWhy) {
  TKyStringGridView* view = TraineeBusRecords();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->Grid().RightMouseDown(1, 1));
  std::unique_ptr<QMenu> menu(view->BuildLocalMenu(nullptr));
  const QString why = QString::fromStdU16String(GetBmcText("KyStringGrid", "KYS_BMC_InsertDeleteNotInEdition"));
  ASSERT_FALSE(why.isEmpty());
  int greyed = 0;
  for (const QAction* action : menu->actions())
    if (action->objectName() == "KYS_PMI_Insert" || action->objectName() == "KYS_PMI_Delete") {
      ++greyed;
      EXPECT_FALSE(action->isEnabled());
      EXPECT_EQ(action->toolTip(), why) << action->objectName().toStdString();
    }
  EXPECT_EQ(greyed, 2);
  EXPECT_TRUE(menu->toolTipsVisible());
}

}  // namespace trainee_windows_journey
}  // namespace ky
