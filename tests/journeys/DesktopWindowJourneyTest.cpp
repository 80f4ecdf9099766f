// A new user's first look at the window as a desktop application: the program starts on the
// edition's own tab with a welcome page and an about box that say what the edition offers,
// File > Open and Save As go through their dialogs with a filter per kind of case file, the
// desktop's standard keys work and the user's shortcut table can take them over, F1 opens the
// guide's page of the window it is pressed in, the ribbon fits the common screen sizes (at a
// double pixel ratio too, when the test runs at one), the log window shows whole lines and a
// display file double-clicked in the file manager opens as a oneline of its case.
#include "journeys/JourneyTestCase.h"

#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QScreen>
#include <QWindow>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QListWidget>
#include <QCheckBox>
#include <QToolButton>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "app/forms/QuickAccessDialog.h"
#include "app/forms/Ribbon.h"
#include "app/forms/ShortCutDialog.h"
#include "app/forms/RibbonIcons.h"
#include "app/forms/ShellWindows.h"
#include "app/shell/AboutTexts.h"
#include "app/shell/CaseFileFilters.h"
#include "app/shell/ShortCuts.h"
#include "app/shell/CaseOnelines.h"
#include "case/PowerSystem.h"
#include "files/CaseFileDispatch.h"
#include "foundation/StringClass.h"
#include "grids/forms/KyStringGridView.h"
#include "objects/KyDataModelHolder.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/CustomColors.h"
#include "ui/LogSink.h"
#include "ui/forms/CircularListBox.h"
#include "ui/forms/CircularListForm.h"
#include "support/TestTempPath.h"

namespace ky {
namespace desktop_window_journey {

namespace fs = std::filesystem;

QString Joined(const std::vector<std::string>& lines) {
  QStringList list;
  for (const std::string& line : lines) list << QString::fromStdString(line);
  return list.join('\n');
}

class DesktopWindowJourney : public test::JourneyTestCase {
 protected:
  void SetUp() override {
    JourneyTestCase::SetUp();
    KyShortCuts().Clear();
    window_->SetHelpPageShower([this](const std::string& page) {
      pages_.push_back(fs::path(page).filename().string());
      return fs::is_regular_file(page.substr(0, page.find('#')));
    });
    window_->SetFileDialog([this](const TKyMainWindow::TFileDialogRequest& request) {
      requests_.push_back(request);
      if (answers_.empty()) return std::optional<TKyMainWindow::TFileDialogAnswer>();
      const TKyMainWindow::TFileDialogAnswer answer = answers_.front();
      answers_.erase(answers_.begin());
      return std::optional<TKyMainWindow::TFileDialogAnswer>(answer);
    });
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  }
  void TearDown() override {
    KyShortCuts().Clear();
    JourneyTestCase::TearDown();
  }

  static std::string Ieee14() { return test::SharedDataFolder() + "/cases/cdf/ieee14cdf.txt"; }
  // The IEEE 14-bus case, opened as the Common Format it is.
  ::testing::AssertionResult OpenIeee14() {
    if (::testing::AssertionResult there = test::SharedDataFile(Ieee14()); !there) return there;
    if (!window_->OpenCaseCommand(Ieee14(), 9)) return ::testing::AssertionFailure() << "not opened";
    QApplication::processEvents();
    return ::testing::AssertionSuccess();
  }

  static void Press(QWidget* to, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(to ? to : QApplication::activeWindow(), key, modifiers);
    QApplication::processEvents();
  }

  // The windows of the case information displays, in the area and of their own.
  std::vector<QWidget*> GridWindows() const {
    std::vector<QWidget*> found;
    for (QMdiSubWindow* frame : window_->MdiArea()->subWindowList())
      if (frame->widget() && frame->widget()->findChild<TKyStringGridView*>()) found.push_back(frame->widget());
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top != window_.get() && top->isVisible() && top->findChild<TKyStringGridView*>()) found.push_back(top);
    return found;
  }
  // A bus grid shown with the focus on its records.
  TKyStringGridView* OpenBusGrid() {
    if (!window_->Command("BusRecords1")->isEnabled()) return nullptr;
    window_->Command("BusRecords1")->trigger();
    QApplication::processEvents();
    const std::vector<QWidget*> grids = GridWindows();
    if (grids.empty()) return nullptr;
    auto* view = grids.back()->findChild<TKyStringGridView*>();
    grids.back()->activateWindow();
    view->setFocus();
    QApplication::processEvents();
    return view;
  }

  // The lines of the log that read the text (the script's own lines name it in quotes).
  int LogLinesWith(const std::string& text) const {
    const TCircularListBoxGeneric& log = window_->LogWindow()->LogBox()->Log();
    int count = 0;
    for (int i = 0; i < log.Count(); ++i)
      if (TrimBlankView(WideToUTF8(log.Line(i))) == text) ++count;
    return count;
  }

  std::vector<std::string> pages_;
  std::vector<TKyMainWindow::TFileDialogRequest> requests_;
  std::vector<TKyMainWindow::TFileDialogAnswer> answers_;
};

// Window > Ribbon Settings > Customize Quick Access Toolbar...: the commands the edition
// offers (not those its set-up hides), added to the bar, moved, the bar put below the ribbon;
// the bar shows them in that order and the settings take them at close. Cancel changes
// nothing.
TEST_F(DesktopWindowJourney, TheQuickAccessBarIsCustomisedFromTheRibbonSettings) {
  ASSERT_TRUE(OpenSharedCase("cases/raw/mp_case118_v33.raw"));
  const std::vector<std::string> before = window_->Ribbon().QuickAccessCommands();
  bool offersWithheld = true, customizing = false;
  window_->SetQuickAccessDialogRunner([&](TKyQuickAccessDialog& dialog) {
    customizing = window_->RibbonModel().Customizing();
    offersWithheld = dialog.ChooseOffered("NewCase1") || dialog.ChooseOffered("ContingencyAnalysis") ||
                     dialog.ChooseOffered("StartRecording1");  // in a submenu the set-up hides
    EXPECT_TRUE(dialog.ChooseOffered("SingleSolution1"));
    dialog.AddButton()->click();
    EXPECT_TRUE(dialog.ChooseOffered("Refresh1"));
    dialog.AddButton()->click();
    dialog.AddButton()->click();  // once only
    dialog.UpButton()->click();
    dialog.BelowBox()->setChecked(true);
    dialog.show();
    QApplication::processEvents();
    dialog.grab().save(QString::fromStdString((ky::test::TestFolder() / "QuickAccessDialog.png").string()));
    return true;
  });
  ASSERT_TRUE(JourneyTestCase::Press("dxBarBtnCustomizeQuickAccess"));
  EXPECT_TRUE(customizing);
  EXPECT_FALSE(offersWithheld);
  EXPECT_FALSE(window_->RibbonModel().Customizing());
  std::vector<std::string> expected = KyQuickAccessKept(window_->RibbonModel(), before);
  expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(expected.size()), {"Refresh1", "SingleSolution1"});
  EXPECT_EQ(window_->Ribbon().QuickAccessCommands(), expected);
  EXPECT_TRUE(window_->Ribbon().QuickAccessBelow());
  const QList<QAction*> shown = window_->Ribbon().QuickAccessBar()->actions();
  ASSERT_GE(shown.size(), 2);
  EXPECT_EQ(shown[shown.size() - 2], window_->Command("Refresh1"));
  EXPECT_EQ(shown.back(), window_->Command("SingleSolution1"));
  EXPECT_TRUE(window_->Ribbon().QuickAccessBar()->isVisibleTo(window_.get()));
  Snapshot("QuickAccessBelowTheRibbon");
  // Cancel: the bar as it was.
  window_->SetQuickAccessDialogRunner([](TKyQuickAccessDialog& dialog) {
    dialog.OnBar()->setCurrentRow(0);
    dialog.RemoveButton()->click();
    return false;
  });
  ASSERT_TRUE(JourneyTestCase::Press("dxBarBtnCustomizeQuickAccess"));
  EXPECT_EQ(window_->Ribbon().QuickAccessCommands(), expected);
}

TEST_F(DesktopWindowJourney, TheProgramStartsOnItsOwnTabAndSaysWhatTheEditionOffers) {
  ASSERT_GE(window_->Ribbon().TabIndex("dxRibTabNim"), 0);
  EXPECT_EQ(window_->Ribbon().TabBar()->currentIndex(), window_->Ribbon().TabIndex("dxRibTabNim"));
  // The welcome page lists where each package is, as the about box does.
  QWidget* welcome = window_->WelcomePage();
  ASSERT_NE(welcome, nullptr);
  const QString packages = Joined(EditionPackageLines());
  EXPECT_EQ(welcome->findChild<QPlainTextEdit*>("memoAddOns")->toPlainText(), packages);
  EXPECT_TRUE(packages.contains("Contingency Analysis"));
  EXPECT_TRUE(packages.contains(QString::fromStdString(PackageReachHeading(TKyPackageReach::Scripts))));
  bool heading = false;
  for (const QLabel* label : welcome->findChildren<QLabel*>()) heading = heading || label->text() == "Welcome to the Korvantine Nim-X Ridorud";
  EXPECT_TRUE(heading);
  // Nothing of the page is cut: its memos show every line.
  for (const QPlainTextEdit* memo : welcome->findChildren<QPlainTextEdit*>())
    EXPECT_FALSE(memo->verticalScrollBar()->isVisible()) << memo->objectName().toStdString();
  Snapshot("desktop_welcome");

  QString aboutTitle, aboutPackages;
  const QString shown = WithModal([this] { window_->Command("About3")->trigger(); }, [&](QWidget& box) {
    aboutTitle = box.windowTitle();
    aboutPackages = box.findChild<QPlainTextEdit*>("memoAddOns")->toPlainText();
    const fs::path file = ky::test::TestFolder() / "desktop_about.png";
    box.grab().save(QString::fromStdString(file.string()), "PNG");
  });
  EXPECT_EQ(shown, "ky::TKyAboutBox");
  EXPECT_TRUE(aboutTitle.endsWith(" Korvantine Nim-X Ridorud")) << aboutTitle.toStdString();
  EXPECT_EQ(aboutPackages, packages);
  // The welcome page came back afresh.
  ASSERT_NE(window_->WelcomePage(), nullptr);
  EXPECT_NE(window_->WelcomePage(), welcome);
}

TEST_F(DesktopWindowJourney, FileOpenAndSaveAsOfferEveryKindAndTheChosenKindIsTheOneRead) {
  ASSERT_TRUE(test::SharedDataFile(Ieee14()));
  const std::vector<TKyCaseFileFilter> open = OpenCaseFileFilters();
  int ieee = -1;
  for (std::size_t i = 0; i < open.size(); ++i)
    if (open[i].FileType == 9) ieee = static_cast<int>(i);
  ASSERT_GT(ieee, 0);
  // Under "All case files" a ".txt" is no case file: nothing opens. "All case files" is first,
  // the edition's own kind after it and shown.
  const int all = 0;
  answers_.push_back({QString::fromStdString(Ieee14()), all});
  ASSERT_TRUE(JourneyTestCase::Press("OpenSImulationCase1"));
  ASSERT_EQ(requests_.size(), 1U);
  EXPECT_FALSE(requests_[0].Save);
  EXPECT_TRUE(requests_[0].Filters.front().startsWith("All case files ("));
  EXPECT_EQ(requests_[0].Filters[1], QString("Korvantine Nim Binary (*.kyo)"));
  EXPECT_EQ(requests_[0].Filter, 1);
  EXPECT_EQ(GetPowerSystem(), nullptr);
  // With its own filter chosen the same file opens as the Common Format case it is.
  answers_.push_back({QString::fromStdString(Ieee14()), ieee});
  ASSERT_TRUE(JourneyTestCase::Press("OpenSImulationCase1"));
  ASSERT_NE(GetPowerSystem(), nullptr);
  EXPECT_EQ(GetPowerSystem()->Buses().size(), 14U);
  EXPECT_EQ(window_->WelcomePage(), nullptr);


  // Save As: a filter per kind written; "All case files" takes the kind of the typed extension,
  // another filter its own kind, whatever the name.
  const fs::path folder = ky::test::TestFolder() / "desktop_save";
  fs::remove_all(folder);
  fs::create_directories(folder);
  const std::vector<TKyCaseFileFilter> save = SaveCaseFileFilters();
  int saveIeee = -1;
  for (std::size_t i = 0; i < save.size(); ++i)
    if (save[i].FileType == 9) saveIeee = static_cast<int>(i);
  ASSERT_GT(saveIeee, 0);
  answers_.push_back({QString::fromStdString((folder / "by_extension.raw").string()), 0});
  ASSERT_TRUE(JourneyTestCase::Press("SaveAs1"));
  ASSERT_EQ(requests_.size(), 3U);
  EXPECT_TRUE(requests_[2].Save);
  EXPECT_TRUE(requests_[2].Filters.front().startsWith("All case files ("));
  EXPECT_EQ(requests_[2].Filter, saveIeee);  // the case's own kind is shown first
  ASSERT_TRUE(fs::is_regular_file(folder / "by_extension.raw"));
  answers_.push_back({QString::fromStdString((folder / "by_filter.txt").string()), saveIeee});
  ASSERT_TRUE(JourneyTestCase::Press("SaveAs1"));
  ASSERT_TRUE(fs::is_regular_file(folder / "by_filter.txt"));
  // Each reads back as the kind it was written in.
  TCaseOpenRequest read;
  read.Slot = 1;
  TCaseOpenResult result;
  for (const auto& [file, type] : {std::pair{"by_extension.raw", 2}, std::pair{"by_filter.txt", 9}}) {
    read.FileName = (folder / file).string();
    read.FileType = static_cast<std::uint8_t>(type);
    ASSERT_TRUE(OpenCaseDispatch(read, result)) << file << ": " << result.ErrorText;
    EXPECT_EQ(result.Case->Buses().size(), 14U) << file;
    KyDataModels().FreeModel(1);
  }
  // An auxiliary file that fails after its sections were found whole leaves the case and its
  // lists as they were.
  int aux = -1;
  for (std::size_t i = 0; i < open.size(); ++i)
    if (open[i].FileType == 17) aux = static_cast<int>(i);
  ASSERT_GT(aux, 0);
  std::ofstream(folder / "fails.aux") << "DATA (Bus, [BusNum, BusPUVolt])\n{\n 1 1.05\n}\nSCRIPT\n{\nNoSuchScriptCommand;\n}\n";
  ProgramCustomColors().AddColor(0x123456);
  const TPowerSystem* present = GetPowerSystem();
  answers_.push_back({QString::fromStdString((folder / "fails.aux").string()), aux});
  JourneyTestCase::Press("OpenSImulationCase1");
  EXPECT_EQ(GetPowerSystem(), present);
  EXPECT_TRUE(ProgramCustomColors().Contains(0x123456));
  // Append Case offers the append kinds, the first shown first; the file appended under its
  // own kind adds its buses to the case.
  const std::vector<TKyCaseFileFilter> append = AppendCaseFileFilters();
  int appendIeee = -1;
  for (std::size_t i = 0; i < append.size(); ++i)
    if (append[i].FileType == 9) appendIeee = static_cast<int>(i);
  ASSERT_GE(appendIeee, 0);
  const std::size_t asked = requests_.size();
  const std::size_t buses = GetPowerSystem()->Buses().size();
  answers_.push_back({QString::fromStdString(Ieee14()), appendIeee});
  ASSERT_TRUE(RunByName("AppendSubsystem1"));
  ASSERT_EQ(requests_.size(), asked + 1);
  EXPECT_EQ(requests_.back().Filters.size(), static_cast<qsizetype>(append.size()));
  EXPECT_TRUE(requests_.back().Filters.front().startsWith("All case files ("));
  EXPECT_EQ(requests_.back().Filter, 1);
  EXPECT_EQ(GetPowerSystem()->Buses().size(), buses + 14U);
  Snapshot("desktop_opened");
}

// The program's own Open dialog: "All case files" heads its list, the edition's own kind is
// shown, and a PTI case whose name is typed there opens as the PTI case it is; the dialog
// stands whole on the screen in front of the main window.
TEST_F(DesktopWindowJourney, ACaseTypedUnderTheOpenDialogsFilterOpensAsItsKind) {
  window_->SetFileDialog({});  // the dialog a user sees
  window_->showMaximized();
  QApplication::processEvents();
  const fs::path folder = ky::test::TestFolder() / "typed_open";
  fs::create_directories(folder);
  const fs::path raw = folder / "fourteen.raw";
  ASSERT_TRUE(test::SharedDataFile(test::SharedDataFolder() + "/cases/raw/mp_case14_v33.raw"));
  fs::copy_file(test::SharedDataFolder() + "/cases/raw/mp_case14_v33.raw", raw);
  QStringList filters;
  QString shown;
  QRect place, screen;
  bool inFront = false;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    filters = dialog->nameFilters();
    shown = dialog->selectedNameFilter();
    place = dialog->frameGeometry();
    screen = dialog->screen()->availableGeometry();
    inFront = dialog->windowHandle() && dialog->windowHandle()->transientParent() == window_->windowHandle();
    EXPECT_TRUE(dialog->grab().save(QString::fromStdString((ky::test::TestFolder() / "open_dialog.png").string())));
    // The name typed into the dialog's file name box, as a user types it.
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setText(QString::fromStdString(raw.string()));
    QMetaObject::invokeMethod(dialog, "accept");
  });
  sink_.boxes.clear();
  ASSERT_TRUE(JourneyTestCase::Press("OpenSImulationCase1"));
  ASSERT_FALSE(filters.isEmpty());
  EXPECT_TRUE(filters.front().startsWith(QStringLiteral("All case files ("))) << filters.front().toStdString();
  EXPECT_EQ(shown, QStringLiteral("Korvantine Nim Binary (*.kyo)"));
  EXPECT_TRUE(screen.contains(place)) << place.x() << "," << place.y() << " " << place.width() << "x" << place.height();
  EXPECT_TRUE(inFront);
  ASSERT_NE(GetPowerSystem(), nullptr);
  EXPECT_EQ(GetPowerSystem()->Buses().size(), 14U);
  for (const auto& box : sink_.boxes) ADD_FAILURE() << WideToUTF8(box.Text);
  Snapshot("open_typed_raw");
}

// A window of its own (Limit Monitoring) opens below the main window's ribbon, with windows
// in the work area and while they float; the message log is named after the case open now.
TEST_F(DesktopWindowJourney, WindowsOfTheirOwnLeaveTheRibbonFreeAndTheLogNamesTheCase) {
  window_->showMaximized();
  QApplication::processEvents();
  ASSERT_TRUE(OpenSharedCase("cases/raw/mp_case14_v33.raw"));
  const QWidget* ribbon = window_->menuWidget();
  ASSERT_NE(ribbon, nullptr);
  const int ribbonBottom = ribbon->mapToGlobal(QPoint(0, ribbon->height())).y();
  for (const bool floating : {false, true}) {
    SCOPED_TRACE(floating ? "floating" : "in the work area");
    if (floating) {
      ASSERT_TRUE(JourneyTestCase::Press("dxBarFloatingWindows"));
    }
    ASSERT_TRUE(JourneyTestCase::Press("MonitoredElements1"));
    std::vector<QWidget*> tools = window_->CaseToolWindows();
    ASSERT_EQ(tools.size(), 1U);
    const QRect frame = tools.front()->window()->frameGeometry();
    const QRect screen = tools.front()->screen()->availableGeometry();
    EXPECT_GE(frame.top(), ribbonBottom) << frame.y();
    // Whole on the screen where the window's least size leaves room for it there.
    const QSize least = tools.front()->window()->minimumSizeHint().expandedTo(tools.front()->window()->minimumSize());
    if (least.width() <= screen.width() && least.height() <= screen.bottom() + 1 - ribbonBottom) {
      EXPECT_TRUE(screen.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                          << frame.height();
    }
    tools.front()->close();
    QApplication::processEvents();
  }
  ASSERT_TRUE(JourneyTestCase::Press("dxBarFloatingWindows"));
  // The log, shown, takes the name of each case opened.
  ASSERT_TRUE(JourneyTestCase::Press("dxBarBtnShowLog"));
  EXPECT_TRUE(window_->LogWindow()->windowTitle().endsWith(QStringLiteral("mp_case14_v33.raw")));
  ASSERT_TRUE(OpenSharedCase("cases/raw/mp_case9_v33.raw"));
  EXPECT_TRUE(window_->LogWindow()->windowTitle().endsWith(QStringLiteral("mp_case9_v33.raw")))
      << window_->LogWindow()->windowTitle().toStdString();
}

// A display file double-clicked (the file manager starts the program with it): its case,
// the case file of its name beside it, opens, and the file as a oneline of that case in the
// work area, its bus symbols linked to the case's buses.
TEST_F(DesktopWindowJourney, ADisplayFileDoubleClickedOpensAsAOnelineOfItsCase) {
  window_->showMaximized();
  QApplication::processEvents();
  const std::filesystem::path folder = ky::test::TestFolder() / "double-click";
  std::filesystem::create_directories(folder);
  ASSERT_TRUE(test::SharedDataFile(test::SharedDataFolder() + "/cases/raw/mp_case14_v33.raw"));
  std::filesystem::copy_file(test::SharedDataFolder() + "/cases/raw/mp_case14_v33.raw", folder / "grid14.raw");
  std::filesystem::copy_file(std::filesystem::path(KY_RESOURCES_DIR) / "examples" / "training" / "ieee14_layout.axd",
                             folder / "grid14.axd");
  window_->OpenCommandLineFile({(folder / "grid14.axd").string()});
  QApplication::processEvents();
  ASSERT_NE(GetPowerSystem(), nullptr);
  EXPECT_EQ(GetPowerSystem()->BusCount(), 14);
  ASSERT_EQ(KyOnelineHost()->Forms().size(), 1U);
  int linked = 0;
  KyOnelineHost()->Forms()[0]->Objects().ForEach([&linked](TScreenObject* o) {
    if (dynamic_cast<TBusObject*>(o) && o->GetLinkedObject()) ++linked;
  });
  EXPECT_EQ(linked, 14);
  Snapshot("display_file_double_clicked");
}

TEST_F(DesktopWindowJourney, TheStandardKeysRunTheirCommands) {
  ASSERT_TRUE(OpenIeee14());
  // Ctrl+O and Ctrl+S (Save Case As in this edition, which shows no Save Case) ask their dialogs.
  Press(window_.get(), Qt::Key_O, Qt::ControlModifier);
  ASSERT_EQ(requests_.size(), 1U);
  EXPECT_FALSE(requests_.back().Save);
  for (const Qt::KeyboardModifiers modifiers : {Qt::KeyboardModifiers(Qt::ControlModifier), Qt::ControlModifier | Qt::ShiftModifier}) {
    Press(window_.get(), Qt::Key_S, modifiers);
    EXPECT_TRUE(requests_.back().Save);
  }
  EXPECT_EQ(requests_.size(), 3U);
  EXPECT_EQ(window_->Command("SaveAs1")->shortcuts().size(), 2);  // the menus show them
  // Ctrl+F finds in the grid that has the focus, and in the active grid window from elsewhere.
  TKyStringGridView* grid = OpenBusGrid();
  ASSERT_NE(grid, nullptr);
  EXPECT_FALSE(WithModal([&] { Press(grid, Qt::Key_F, Qt::ControlModifier); }).isEmpty());
  QWidget* gridWindow = grid->window();
  gridWindow->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(gridWindow));
  grid->clearFocus();
  QApplication::processEvents();
  EXPECT_FALSE(WithModal([&] { Press(gridWindow, Qt::Key_F, Qt::ControlModifier); }).isEmpty());
  // Ctrl+W and Ctrl+F4 close the active window.
  for (const Qt::Key key : {Qt::Key_W, Qt::Key_F4}) {
    const std::size_t before = GridWindows().size();
    grid = OpenBusGrid();
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(GridWindows().size(), before + 1);
    Press(grid, key, Qt::ControlModifier);
    EXPECT_EQ(GridWindows().size(), before) << QKeySequence(key).toString().toStdString();
  }
  // F1: the guide's contents from the main window.
  Press(window_.get(), Qt::Key_F1, Qt::NoModifier);
  EXPECT_EQ(pages_, (std::vector<std::string>{"index.html#contents"}));
  // Ctrl+Q ends the program.
  Press(window_.get(), Qt::Key_Q, Qt::ControlModifier);
  EXPECT_FALSE(window_->isVisible());
}

TEST_F(DesktopWindowJourney, TheUserTableTakesEachStandardKeyOver) {
  ASSERT_TRUE(OpenIeee14());
  const fs::path script = ky::test::TestFolder() / "desktop_bound.aux";
  fs::create_directories(script.parent_path());
  std::ofstream(script) << "SCRIPT\n{\nLogAdd(\"bound key pressed\");\n}\n";
  const struct {
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers;
    const char* Text;
  } keys[] = {
      {Qt::Key_O, Qt::ControlModifier, "Ctrl+O"},
      {Qt::Key_S, Qt::ControlModifier, "Ctrl+S"},
      {Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier, "Shift+Ctrl+S"},
      {Qt::Key_W, Qt::ControlModifier, "Ctrl+W"},
      {Qt::Key_F4, Qt::ControlModifier, "Ctrl+F4"},
      {Qt::Key_F, Qt::ControlModifier, "Ctrl+F"},
      {Qt::Key_Q, Qt::ControlModifier, "Ctrl+Q"},
  };
  TKyStringGridView* grid = OpenBusGrid();
  ASSERT_NE(grid, nullptr);
  const std::size_t grids = GridWindows().size();
  int pressed = 0;
  for (const auto& key : keys) {
    const std::optional<std::uint16_t> value = TextToShortCut(key.Text);
    ASSERT_TRUE(value) << key.Text;
    TKyShortCut& binding = KyShortCuts().Set(*value);
    binding.ActionType = "SCRIPTEXEC";
    binding.Arguments = {script.string()};
    grid->setFocus();
    Press(grid, key.Key, key.Modifiers);
    EXPECT_EQ(LogLinesWith("bound key pressed"), ++pressed) << key.Text;
  }
  // None of the standard actions ran: no dialog, the grid still open, the program still up.
  EXPECT_TRUE(requests_.empty());
  EXPECT_EQ(GridWindows().size(), grids);
  EXPECT_TRUE(window_->isVisible());
  // Plain F1 is never the table's: it stays the help.
  KyShortCuts().Set(static_cast<std::uint16_t>(KyKeyF1)).ActionType = "SCRIPTEXEC";
  Press(window_.get(), Qt::Key_F1, Qt::NoModifier);
  EXPECT_EQ(pages_.size(), 1U);
  EXPECT_EQ(LogLinesWith("bound key pressed"), pressed);
  // Without a case the bindings rest and the standard keys work again.
  KyShortCuts().Clear();
  KyShortCuts().Set(*TextToShortCut("Ctrl+O")) = TKyShortCut{*TextToShortCut("Ctrl+O"), "SCRIPTEXEC", {script.string()}};
  ASSERT_TRUE(window_->CloseCaseCommand());
  Press(window_.get(), Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(requests_.size(), 1U);
}

TEST_F(DesktopWindowJourney, FOneOpensThePageOfTheWindowItIsPressedIn) {
  Press(window_.get(), Qt::Key_F1, Qt::NoModifier);
  // A case without onelines opens with its bus grid, which takes the focus.
  ASSERT_TRUE(OpenIeee14());
  // The grid's window takes the focus once it is shown (later on a busy machine).
  ASSERT_TRUE(QTest::qWaitFor([] {
    return QApplication::focusWidget() && qobject_cast<TKyStringGridView*>(QApplication::focusWidget()) != nullptr;
  }, kStepDeadlineSeconds * 1000));
  Press(QApplication::focusWidget(), Qt::Key_F1, Qt::NoModifier);
  const QString dialog = WithModal([this] { window_->Command("dxBarBtnKeyBoardShortCuts")->trigger(); },
                                   [](QWidget& shortcuts) {
                                     // The key goes where a user's would: to the dialog once it has the focus
                                     // (later on a busy machine).
                                     const bool focused = QTest::qWaitFor([&shortcuts] {
                                       QWidget* focus = QApplication::focusWidget();
                                       return focus && (focus == &shortcuts || shortcuts.isAncestorOf(focus));
                                     }, kStepDeadlineSeconds * 1000);
                                     EXPECT_TRUE(focused);
                                     QWidget* focus = QApplication::focusWidget();
                                     QTest::keyClick(focus ? focus : &shortcuts, Qt::Key_F1);
                                   });
  EXPECT_EQ(dialog, "ky::TfrmKyShortCuts");
  EXPECT_EQ(pages_, (std::vector<std::string>{"index.html#contents", "grids.html#case-information-displays",
                                              "window.html#keyboard-shortcuts"}));
  // Contents asks for no file: the guide is beside the program.
  ASSERT_TRUE(JourneyTestCase::Press("HelpContents1"));
  EXPECT_EQ(pages_.back(), "index.html#contents");
  EXPECT_TRUE(sink_.boxes.empty());
}

// Ctrl+Tab brings up the window furthest behind, so that pressing it again and again visits
// every open window, whatever has the focus; in floating-windows mode the windows of their own
// take turns the same way.
TEST_F(DesktopWindowJourney, CtrlTabCyclesThroughTheOpenWindows) {
  ASSERT_TRUE(OpenIeee14());
  for (const char* command : {"GeneratorRecords1", "AreaRecords1"}) {
    ASSERT_TRUE(window_->Command(command)->isEnabled()) << command;
    window_->Command(command)->trigger();
    QApplication::processEvents();
  }
  const std::vector<QWidget*> grids = GridWindows();
  ASSERT_EQ(grids.size(), 3U);
  const auto inArea = [this]() -> QWidget* {
    QMdiSubWindow* frame = window_->MdiArea()->activeSubWindow();
    return frame ? frame->widget() : nullptr;
  };
  std::set<QWidget*> visited;
  QWidget* previous = inArea();
  for (std::size_t i = 0; i < grids.size(); ++i) {
    Press(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_NE(inArea(), previous) << "press " << i;
    previous = inArea();
    visited.insert(previous);
  }
  EXPECT_EQ(visited, std::set<QWidget*>(grids.begin(), grids.end()));

  window_->SwitchFloatingWindows();
  QApplication::processEvents();
  const std::vector<QWidget*> floating = GridWindows();
  ASSERT_EQ(floating.size(), 3U);
  for (QWidget* grid : floating) ASSERT_TRUE(grid->isWindow());
  previous = QApplication::activeWindow();
  visited.clear();
  for (std::size_t i = 0; i < floating.size(); ++i) {
    Press(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() != previous; }, kStepDeadlineSeconds * 1000)) << "press " << i;
    QWidget* active = QApplication::activeWindow();
    previous = active;
    visited.insert(active);
  }
  EXPECT_EQ(visited, std::set<QWidget*>(floating.begin(), floating.end()));
  window_->SwitchFloatingWindows();
}

// The shortcuts dialog saves the table as an auxiliary file and loads it back, once a case
// is open (the records go through the case); without a case it offers neither.
TEST_F(DesktopWindowJourney, TheShortcutsDialogSavesAndLoadsTheTableAsAnAuxiliaryFile) {
  const std::uint16_t key = *TextToShortCut("Ctrl+F5");
  KyShortCuts().Set(key) = TKyShortCut{key, "ONELINEVIEW", {"/cases/main.kyd", "North, East", "BRINGTOFRONT"}};
  const auto open = [this] { window_->Command("dxBarBtnKeyBoardShortCuts")->trigger(); };
  bool shown = true;
  WithModal(open, [&](QWidget& dialog) { shown = static_cast<TfrmKyShortCuts&>(dialog).SaveLoadPanel()->isVisible(); });
  EXPECT_FALSE(shown);

  ASSERT_TRUE(OpenIeee14());
  const fs::path file = test::UniqueTempPath("shortcuts").string() + ".aux";
  answers_ = {{QString::fromStdString(file.string()), 0}, {QString::fromStdString(file.string()), 0}};
  const auto click = [](QWidget& panel, const char* caption) {
    for (QPushButton* button : panel.findChildren<QPushButton*>())
      if (button->text() == QString::fromLatin1(caption)) button->click();
  };
  const QString seen = WithModal(open, [&](QWidget& dialog) {
    auto& shortcuts = static_cast<TfrmKyShortCuts&>(dialog);
    shown = shortcuts.SaveLoadPanel()->isVisible();
    shortcuts.grab().save(QString::fromStdString((ky::test::TestFolder() / "shortcuts_dialog.png").string()));
    click(*shortcuts.SaveLoadPanel(), "Save");
    KyShortCuts().Clear();
    click(*shortcuts.SaveLoadPanel(), "Load");
  });
  EXPECT_EQ(seen, "ky::TfrmKyShortCuts");
  EXPECT_TRUE(shown);
  ASSERT_EQ(requests_.size(), 2U);
  EXPECT_TRUE(requests_[0].Save);
  EXPECT_FALSE(requests_[1].Save);
  std::error_code ec;
  fs::remove(file, ec);
  ASSERT_EQ(KyShortCuts().Items().size(), 1U);
  const TKyShortCut& back = KyShortCuts().Items()[0];
  EXPECT_EQ(back.Key, key);
  EXPECT_EQ(back.ActionType, "ONELINEVIEW");
  EXPECT_EQ(back.Argument(1), "North, East");
  EXPECT_EQ(back.Argument(2), "BRINGTOFRONT");
}

TEST_F(DesktopWindowJourney, EveryGroupOfEveryTabFitsTheCommonScreenSizes) {
  const bool doubled = qEnvironmentVariable("QT_SCALE_FACTOR") == "2";
  if (doubled) {
    EXPECT_EQ(window_->devicePixelRatio(), 2.0);
  }
  ASSERT_TRUE(OpenIeee14());
  TKyRibbon& ribbon = window_->Ribbon();
  auto* pages = ribbon.findChild<QStackedWidget*>("ribbonPages");
  ASSERT_NE(pages, nullptr);
  for (const QSize size : {QSize(1280, 800), QSize(1920, 1080)}) {
    window_->resize(size);
    QApplication::processEvents();
    int reduced = 0;
    for (const TKyRibbonTabData& tabData : window_->Commands().Data().Tabs()) {
      const int tab = ribbon.TabIndex(tabData.Name);
      if (tab < 0 || !ribbon.TabBar()->isTabVisible(tab)) continue;
      ribbon.TabBar()->setCurrentIndex(tab);
      QApplication::processEvents();
      const std::string& name = tabData.Name;
      auto* scroll = qobject_cast<QScrollArea*>(pages->currentWidget());
      ASSERT_NE(scroll, nullptr);
      EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible()) << name << " at " << size.width();
      for (const std::string& group : tabData.Groups) {
        QWidget* widget = ribbon.Group(name, group);
        if (!widget || !widget->isVisible()) continue;
        const int right = widget->mapTo(scroll->viewport(), QPoint(widget->width(), 0)).x();
        EXPECT_LE(right, scroll->viewport()->width()) << name << "/" << group << " at " << size.width();
        if (ribbon.GroupMode(name, group) != TKyRibbon::TGroupMode::Full) ++reduced;
        if (ribbon.GroupMode(name, group) != TKyRibbon::TGroupMode::DropDown) continue;
        // A group dropped down still holds its commands.
        auto* dropDown = widget->findChild<QToolButton*>(QString::fromStdString(group) + "DropDown");
        ASSERT_NE(dropDown, nullptr) << group;
        QMenu* menu = dropDown->menu();
        emit menu->aboutToShow();
        EXPECT_FALSE(menu->actions().isEmpty()) << group;
      }
      Snapshot("desktop_ribbon_" + name.substr(8) + "_" + std::to_string(size.width()) + (doubled ? "@2x" : ""));
    }
    // The Case Information tab in full is wider than the smaller screen.
    if (size.width() == 1280) {
      EXPECT_GT(reduced, 0);
    }
  }
  // A wide window shows the Case Information tab's groups in full or with their icons.
  EXPECT_NE(ribbon.GroupMode("dxRibTabCaseInformation", "dxBarCaseInformation"), TKyRibbon::TGroupMode::DropDown);
  // Every command shown has an icon that draws.
  for (const TKyCommandData& command : window_->Commands().Data().Commands()) {
    QAction* action = window_->Command(command.Name);
    if (!action->isVisible() || command.Kind == TKyCommandKind::Text || command.Kind == TKyCommandKind::Progress) continue;
    const QImage image = action->icon().pixmap(QSize(16, 16), 2.0).toImage();
    bool drawn = false;
    for (int y = 0; y < image.height() && !drawn; ++y)
      for (int x = 0; x < image.width() && !drawn; ++x) drawn = qAlpha(image.pixel(x, y)) > 0;
    EXPECT_TRUE(drawn) << command.Name;
  }
}

TEST_F(DesktopWindowJourney, TheLogWindowOpensWideEnoughForAWholeLine) {
  // A line as long as the program's longer ones (a case's full path, a validation summary).
  AddMessageToLog(u"Validation of Simulation ended at 2026-12-18 04:57:16: errors   0, warnings   0, " +
                      std::u16string(u"/home/trainee/cases/ieee14cdf.txt"),
                  true);
  window_->ShowMessageLog(true);
  QApplication::processEvents();
  TCircularListForm* log = window_->LogWindow();
  EXPECT_GE(log->width(), LogWholeLineWidth(*log));
  EXPECT_GE(log->LogBox()->viewport()->width(), log->LogBox()->MaxTextWidth());
  const fs::path file = ky::test::TestFolder() / "desktop_log.png";
  EXPECT_TRUE(log->grab().save(QString::fromStdString(file.string()), "PNG"));
}

}  // namespace desktop_window_journey
}  // namespace ky
