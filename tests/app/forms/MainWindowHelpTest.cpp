// The main window's help commands and the F1 key (offscreen), with the pages caught instead
// of going to the browser.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QLineEdit>
#include <QTest>

#include <filesystem>
#include <fstream>

#include "app/forms/MainWindow.h"
#include "app/forms/OptionsDialog.h"
#include "app/shell/AppStartup.h"
#include "app/shell/Program.h"
#include "app/shell/ProgramSettings.h"
#include "support/ScriptTestServices.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"
#include "support/TestTempPath.h"

namespace ky {
namespace main_window_help_test {

namespace fs = std::filesystem;

// Runs the help commands of a real main window against a small help file written to a temporary
// folder and records the page names that would be shown. A queued message sink catches message
// boxes, so a page that fails to open with a message would be noticed. The focused widget's
// helpContext property picks the page for F1, and a dialog's Help button goes through the same
// page shower. The help file setting and the sink belong to the whole program, so both are put
// back at the end.
TEST(MainWindowHelpTest, ContentsAndF1ShowTheirPagesAndAContextTheHelpLacksTheContents) {
  RunProgramStartup();
  test::TProgramCaptions captions;
  test::TQueuedAnswerSink sink;
  IKyMessageSink* previous = SetKyMessageSink(&sink);
  const fs::path folder = test::UniqueTempPath("mainwindowhelp");
  fs::create_directories(folder);
  // Each line maps a context number to a page, so 4000 must lead to edit.html and 1928 to
  // options.html.
  std::ofstream((folder / "KORVANTO.CHM").string()) << "810 log.html\n4000 edit.html\n1928 options.html\n";
  for (const char* page : {"index.html", "log.html", "edit.html", "options.html"})
    std::ofstream((folder / page).string()) << "<html></html>\n";
  const std::string kept = KyProgramSettings().HelpFile;
  KyProgramSettings().HelpFile = (folder / "KORVANTO.CHM").string();
  {
    TKyProgram program;
    TKyMainWindow window(program);
    SetKyMessageSink(&sink);
    std::vector<std::string> pages;
    window.SetHelpPageShower([&pages](const std::string& page) {
      // Only the file name is kept, because the folder differs from run to run.
      pages.push_back(fs::path(page).filename().string());
      return true;
    });
    window.Command("HelpContents1")->trigger();
    window.show();
    auto* edit = new QLineEdit(&window);
    edit->setProperty("helpContext", 4000);
    edit->show();
    edit->setFocus();
    QApplication::processEvents();
    QTest::keyClick(edit, Qt::Key_F1);
    edit->setProperty("helpContext", 5555);  // not in the help
    QTest::keyClick(edit, Qt::Key_F1);
    QTest::keyClick(edit, Qt::Key_F1, Qt::ControlModifier);  // not help
    // Four triggers give three pages: the contents, 4000, and 5555 falling back to the contents;
    // Ctrl+F1 adds none.
    EXPECT_EQ(pages, (std::vector<std::string>{"index.html", "edit.html", "index.html"}));
    EXPECT_TRUE(sink.boxes.empty());

    // A dialog's Help button shows the dialog's context (the options dialog: 1928).
    pages.clear();
    // Declared after the window, so it is destroyed first and leaves its parent's children;
    // otherwise the window would delete an object on the stack.
    TKySolEnvOpt dialog(&window, nullptr);
    dialog.show();
    QApplication::processEvents();
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    buttons->button(QDialogButtonBox::Help)->click();
    EXPECT_EQ(pages, (std::vector<std::string>{"options.html"}));
  }
  KyProgramSettings().HelpFile = kept;
  SetKyMessageSink(previous);
  std::error_code ec;
  fs::remove_all(folder, ec);
}

}  // namespace main_window_help_test
}  // namespace ky
