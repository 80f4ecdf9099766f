// What the window shows, the program does: every command a user can see and click in this
// edition's ribbon and legacy menus runs a handler (apart from the few this edition gives no
// behaviour), the commands whose function is still to come say so when pressed, and no
// caption of a command or header of a case grid is a raw caption key.
#include "journeys/JourneyTestCase.h"
#include "journeys/ReachableCommands.h"

#include <QAbstractItemModel>
#include <QClipboard>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTest>
#include <QTableView>

#include <functional>
#include <map>
#include <regex>
#include <set>

#include "app/forms/Ribbon.h"
#include "app/shell/ProgramSettings.h"
#include "app/shell/RibbonModel.h"
#include "case/PowerSystem.h"
#include "files/CaseFileDispatch.h"
#include "foundation/StringClass.h"
#include "grids/CaseInfoDisplays.h"
#include "grids/forms/KyStringGridView.h"
#include "network/buses/Bus.h"
#include "oneline/DocumentLink.h"

namespace ky {
namespace command_reachability {

// Shown commands this edition gives no behaviour: nothing runs when they are pressed.
const std::map<std::string, std::string> kWithoutBehaviour = {
    {"dxBarBtnSendExternalInternalFieldsToTextFile", "real-time data export without action in this edition"},
    {"dxBarBtnSendExternalInternalFieldsToExcel", "real-time data export without action in this edition"},
};

// Commands whose function comes with a later part of the program: pressed, each tells the
// user that it is not in this build.
// (None at present.)
const std::map<std::string, std::string> kNotYetBuilt = {};

// A caption key shown in place of its text: "MSG::...", "KYS_..." or a bare piece ":2".
bool IsRawKey(const std::string& text) {
  static const std::regex raw(R"((^[A-Z_]+::)|KYS_|(^:[0-9]+$))");
  return std::regex_search(text, raw);
}

class CommandReachability : public test::JourneyTestCase {
 protected:
  bool Reachable(const TKyCommandData& command) { return test::IsReachableCommand(*window_, command); }
  std::set<std::string> PressableNow() { return test::PressableCommandsNow(*window_); }
  // Without a case, then with a case and a oneline in Edit mode and in Run mode.
  std::set<std::string> PressableInEveryState() {
    std::set<std::string> all = PressableNow();
    if (!OpenSharedCaseOrFail("cases/raw/mp_case118_v33.raw")) return all;
    window_->Command("NewOneline1")->trigger();  // hidden in this edition, run by name
    QApplication::processEvents();
    all.merge(PressableNow());
    EXPECT_TRUE(Press("dxBarBtnRunMode"));
    all.merge(PressableNow());
    return all;
  }
};

TEST_F(CommandReachability, EveryCommandAUserCanPressRunsAHandler) {
  const std::set<std::string> pressable = PressableInEveryState();
  EXPECT_GT(pressable.size(), 150U);
  for (const std::string& name : pressable) {
    if (kWithoutBehaviour.count(name)) {
      EXPECT_FALSE(window_->Commands().IsBound(name)) << name << " has a handler now: take it off the table";
      continue;
    }
    EXPECT_TRUE(window_->Commands().IsBound(name)) << name << " is shown and enabled but runs nothing";
  }
  // Every row of the table is a command a user can press.
  for (const auto& [name, reason] : kWithoutBehaviour) EXPECT_TRUE(pressable.count(name)) << name << ": " << reason;
}

TEST_F(CommandReachability, CommandsStillToComeSayTheyAreNotInThisBuild) {
  std::vector<std::string> listed = TKyMainWindow::NotYetBuiltCommands();
  EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()).size(), kNotYetBuilt.size());
  ASSERT_TRUE(OpenSharedCase("cases/raw/mp_case118_v33.raw"));
  window_->Command("NewOneline1")->trigger();
  QApplication::processEvents();
  for (const auto& [name, what] : kNotYetBuilt) {
    SCOPED_TRACE(name + " (" + what + ")");
    EXPECT_NE(std::find(listed.begin(), listed.end(), name), listed.end());
    const TKyCommandData* command = window_->Commands().Data().FindCommand(name);
    ASSERT_NE(command, nullptr);
    sink_.boxes.clear();
    if (command->Kind == TKyCommandKind::List) {
      QMenu* menu = window_->Commands().Menu(name);
      ASSERT_NE(menu, nullptr);
      emit menu->aboutToShow();
      ASSERT_EQ(menu->actions().size(), 1);
      menu->actions().front()->trigger();
    } else if (command->Kind == TKyCommandKind::Combo || command->Kind == TKyCommandKind::Spin) {
      window_->Commands().ChangeValue(name, 0, QStringLiteral("1"));
    } else {
      // Pressed as the command runs when it is enabled (most need a contour or a view first).
      QAction* action = window_->Command(name);
      action->setEnabled(true);
      action->trigger();
    }
    ASSERT_EQ(sink_.boxes.size(), 1U);
    const std::string text = WideToUTF8(sink_.boxes.front().Text);
    EXPECT_NE(text.find("is not available in this build"), std::string::npos) << text;
    std::string caption = WideToUTF8(command->Caption);
    std::erase(caption, '&');
    EXPECT_NE(text.find(caption), std::string::npos) << text;
  }
}

TEST_F(CommandReachability, NoCaptionOfACommandOrHeaderOfACaseGridIsARawKey) {
  ASSERT_TRUE(OpenSharedCase("cases/raw/mp_case118_v33.raw"));
  for (int mode : {0, 1}) {
    if (mode == 1) {
      ASSERT_TRUE(Press("dxBarBtnRunMode"));
    }
    window_->UpdateRibbonState(0, true);
    for (const TKyCommandData& command : window_->Commands().Data().Commands()) {
      const TKyRibbonModel::TItemState* state = window_->RibbonModel().Item(command.Name);
      if (!state || !Reachable(command)) continue;
      EXPECT_FALSE(IsRawKey(WideToUTF8(state->Caption))) << command.Name << ": " << WideToUTF8(state->Caption);
      EXPECT_FALSE(state->Caption.empty()) << command.Name;
    }
  }
  // The grids of every case information display the case opens.
  TPowerSystem* ps = GetPowerSystem();
  ASSERT_NE(ps, nullptr);
  int grids = 0;
  for (const TKyCaseInfoDisplay* display : CaseInfoDisplays()) {
    if (!display->Create) continue;
    auto* form = static_cast<QWidget*>(display->Create(window_.get(), ps, nullptr, nullptr));
    if (!form) continue;
    for (const QTableView* view : form->findChildren<QTableView*>()) {
      const QAbstractItemModel* model = view->model();
      if (!model) continue;
      ++grids;
      for (int column = 0; column < model->columnCount(); ++column) {
        const std::string header = model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString().toStdString();
        EXPECT_FALSE(IsRawKey(header)) << display->Key << " column " << column << ": " << header;
      }
    }
    delete form;
  }
  EXPECT_GT(grids, 40);
}

// Paste with a grid window active pastes the clipboard's records into its grid.
TEST_F(CommandReachability, PasteGoesToTheActiveGridWindow) {
  ASSERT_TRUE(OpenSharedCase("cases/raw/mp_case118_v33.raw"));
  ASSERT_TRUE(Press("BusRecords1"));
  QApplication::processEvents();
  QApplication::clipboard()->setText(QStringLiteral("BUS\nBusNum\tBusName\n1\tRenamed\n"));
  QAction* paste = window_->Command("Paste1");  // hidden in this edition: run by name
  paste->setEnabled(true);
  paste->trigger();
  TBus* bus = GetPowerSystem()->GetBusByNumber(1);
  ASSERT_NE(bus, nullptr);
  EXPECT_EQ(bus->GetName(), "Renamed");
}

// Records pasted into the Bus Records window the ways a user pastes, in Edit and in Run mode:
// Ctrl+V in the grid and the grid's local menu.
TEST_F(CommandReachability, CtrlVAndTheLocalMenuPasteIntoTheActiveGridInBothModes) {
  ASSERT_TRUE(OpenSharedCase("cases/raw/mp_case118_v33.raw"));
  TBus* bus = GetPowerSystem()->GetBusByNumber(1);
  ASSERT_NE(bus, nullptr);
  int pasted = 0;
  for (const bool run : {false, true}) {
    if (run) {
      ASSERT_TRUE(Press("dxBarBtnRunMode"));
    }
    ASSERT_TRUE(Press("BusRecords1"));
    QApplication::processEvents();
    QMdiSubWindow* frame = window_->MdiArea()->activeSubWindow();
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->widget(), nullptr);
    auto* view = frame->widget()->findChild<TKyStringGridView*>();
    ASSERT_NE(view, nullptr);
    view->setFocus();
    QApplication::processEvents();
    const auto paste = [&](const std::function<void()>& how, const char* way) {
      const std::string name = std::string(run ? "Run " : "Edit ") + way + " " + std::to_string(++pasted);
      QApplication::clipboard()->setText(QString::fromStdString("BUS\nBusNum\tBusName\n1\t" + name + "\n"));
      how();
      QApplication::processEvents();
      EXPECT_EQ(bus->GetName(), name) << way << (run ? " in Run mode" : " in Edit mode");
    };
    paste([&] { QTest::keyClick(view->viewport(), Qt::Key_V, Qt::ControlModifier); }, "Ctrl+V");
    paste(
        [&] {
          view->Grid().RightMouseDown(1, 1);
          std::unique_ptr<QMenu> menu(view->BuildLocalMenu(nullptr));
          QAction* item = nullptr;
          for (QAction* action : menu->findChildren<QAction*>())
            if (action->objectName() == QStringLiteral("KYS_PMI_Paste")) item = action;
          ASSERT_NE(item, nullptr);
          ASSERT_TRUE(item->isEnabled());
          item->trigger();
        },
        "menu");
    Snapshot(run ? "GridPasteRunMode" : "GridPasteEditMode");
    frame->close();
  }
}

// The reference of the auxiliary file format beside the program and the maker's pages open
// through the program's document opener.
class TRecordingOpener : public IKyDocumentOpener {
 public:
  bool OpenDocument(const std::string& target) override {
    opened.push_back(target);
    return true;
  }
  bool StartProgram(const std::string&, const std::vector<std::string>&) override { return false; }
  std::vector<std::string> opened;
};

TEST_F(CommandReachability, TheReferenceAndTheMakersPagesOpenThroughTheDocumentOpener) {
  TRecordingOpener opener;
  IKyDocumentOpener* previous = SetKyDocumentOpener(&opener);
  for (const char* name : {"dxBarBtnAuxFileDescriptions", "dxBarBtnOpenWebsite", "dxBarButtonKorvantinePatch"})
    EXPECT_TRUE(Press(name)) << name;
  SetKyDocumentOpener(previous);
  ASSERT_EQ(opener.opened.size(), 3U);
  EXPECT_EQ(std::filesystem::path(opener.opened[0]).filename(), "AUX_FORMAT.md");
  EXPECT_TRUE(std::filesystem::exists(opener.opened[0]));
  EXPECT_EQ(opener.opened[1].rfind("https://", 0), 0U);
  EXPECT_EQ(opener.opened[2].rfind("https://", 0), 0U);
}

// The web commands open the addresses the settings name; an address that is no web page
// (a file, a program) is refused with a message and nothing opens.
TEST_F(CommandReachability, TheWebCommandsOpenTheAddressesOfTheSettingsAndOnlyWebPages) {
  TKyProgramSettings& settings = KyProgramSettings();
  const TKyProgramSettings before = settings;
  TRecordingOpener opener;
  IKyDocumentOpener* previous = SetKyDocumentOpener(&opener);
  settings.WebsiteAddress = "http://intranet.test/korvanto/";
  settings.UpdatesAddress = "HTTPS://updates.test/";
  EXPECT_TRUE(Press("dxBarBtnOpenWebsite"));
  EXPECT_TRUE(Press("dxBarButtonKorvantinePatch"));
  EXPECT_EQ(opener.opened, (std::vector<std::string>{"http://intranet.test/korvanto/", "HTTPS://updates.test/"}));
  for (const char* refused : {"file:///bin/sh", "/usr/bin/xterm", "https://", "http://host/a b", ""}) {
    settings.WebsiteAddress = refused;
    sink_.boxes.clear();
    EXPECT_TRUE(Press("dxBarBtnOpenWebsite"));
    ASSERT_EQ(sink_.boxes.size(), 1U) << refused;
    EXPECT_NE(WideToUTF8(sink_.boxes.front().Text).find("not a web page address"), std::string::npos) << refused;
  }
  SetKyDocumentOpener(previous);
  settings = before;
  EXPECT_EQ(opener.opened.size(), 2U);
}

}  // namespace command_reachability
}  // namespace ky
