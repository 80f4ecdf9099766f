// The fixture of the journey tests: the program's own start-up, a program and its main window
// (offscreen), the message sink of the tests answering the questions a step asks, commands
// pressed by name as a click presses them, and pictures of the window for a look afterwards.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/forms/MainWindow.h"
#include "app/shell/AppStartup.h"
#include "app/shell/RibbonModel.h"
#include "app/shell/Program.h"
#include "case/PowerSystem.h"
#include "files/CaseFileDispatch.h"
#include "support/ScriptTestServices.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"
#include "support/TestTempPath.h"
#include "ui/MessageSink.h"
#include "support/TypeOfExtension.h"

namespace ky::test {

class JourneyTestCase : public ::testing::Test {
 protected:
  // The screen the journey runs on, as CTest names its screens: width x height x pixel ratio.
  static std::string ScreenName() {
    const QScreen& screen = *QGuiApplication::primaryScreen();
    return std::to_string(screen.size().width()) + "x" + std::to_string(screen.size().height()) + "x" +
           std::to_string(static_cast<int>(screen.devicePixelRatio()));
  }
  void SetUp() override {
    RunProgramStartup();
    ResetScriptCaseState();
    previousSink_ = SetKyMessageSink(&sink_);
    program_ = std::make_unique<TKyProgram>();
    window_ = std::make_unique<TKyMainWindow>(*program_);
    SetKyMessageSink(&sink_);  // over the window's own
    window_->resize(1280, 800);
    window_->show();
    QApplication::processEvents();
  }
  void TearDown() override {
    window_.reset();
    program_.reset();
    SetKyMessageSink(previousSink_);
    ResetScriptCaseState();
  }

  // The program and its window made again the way the program's own start makes them: the
  // program enters Run mode first, then its window comes (the course of a user's day).
  void StartAsTheProgramStarts() {
    window_.reset();
    program_.reset();
    program_ = std::make_unique<TKyProgram>();
    program_->Modes().Start();
    window_ = std::make_unique<TKyMainWindow>(*program_);
    SetKyMessageSink(&sink_);
    window_->resize(1280, 800);
    window_->show();
    QApplication::processEvents();
  }

  // Presses a command of the window's command table as a click does: it must exist, be
  // visible in the edition's set-up or run by name (hidden items), and be enabled.
  ::testing::AssertionResult Press(std::string_view name) {
    QAction* action = window_->Command(name);
    if (!action) return ::testing::AssertionFailure() << "no command " << name;
    if (!action->isEnabled()) return ::testing::AssertionFailure() << "command " << name << " is disabled";
    action->trigger();
    QApplication::processEvents();
    return ::testing::AssertionSuccess();
  }

  // A command this edition hides, run by name as a script or a menu elsewhere reaches it:
  // the ribbon's rules must enable it.
  ::testing::AssertionResult RunByName(const char* name) {
    const TKyRibbonModel::TItemState* state = window_->RibbonModel().Item(name);
    if (!state || !state->Enabled) return ::testing::AssertionFailure() << name << " is not enabled";
    window_->Command(name)->trigger();
    QApplication::processEvents();
    return ::testing::AssertionSuccess();
  }

  // File > Open Project with the project chosen in its dialog.
  ::testing::AssertionResult OpenProjectFile(const std::filesystem::path& project) {
    const QString file = QString::fromStdString(project.string());
    window_->SetFileDialog([file](const TKyMainWindow::TFileDialogRequest&) {
      TKyMainWindow::TFileDialogAnswer answer;
      answer.FileName = file;
      return std::optional<TKyMainWindow::TFileDialogAnswer>(answer);
    });
    return Press("mnuOpenProject");
  }

  // A case of the shared data (a path below its folder) opened as the open command opens the
  // file the user chose.
  ::testing::AssertionResult OpenSharedCase(const std::string& relative) {
    const std::string file = SharedDataFolder() + "/" + relative;
    if (::testing::AssertionResult there = SharedDataFile(file); !there) return there;
    if (!window_->OpenCaseCommand(file, TypeOfExtension(file)))
      return ::testing::AssertionFailure() << "the open command refused " << file;
    QApplication::processEvents();
    return ::testing::AssertionSuccess();
  }
  // OpenSharedCase for a helper that answers a value: false after a failure naming the file.
  bool OpenSharedCaseOrFail(const std::string& relative) {
    const ::testing::AssertionResult opened = OpenSharedCase(relative);
    if (!opened) ADD_FAILURE() << opened.message();
    return static_cast<bool>(opened);
  }

  // The four-machine case, and its dynamics through "Load PTI Data" and its file dialog.
  TPowerSystem* OpenKundurWithDynamics() {
    if (!OpenSharedCaseOrFail("cases/raw/kundur_v32_andes.raw")) return nullptr;
    QTimer::singleShot(0, [] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      dialog->selectFile(QString::fromStdString(SharedDataFolder() + "/cases/dyr/kundur_full_andes.dyr"));
      QMetaObject::invokeMethod(dialog, "accept");
    });
    EXPECT_TRUE(Press("dxBarBtnLoadTSPTIData"));
    return GetPowerSystem();
  }

  // Runs `open`, which shows a modal dialog, then `inside` on the dialog once it is up, and
  // closes it; answers the dialog's class (empty when none came up).
  static QString WithModal(const std::function<void()>& open, const std::function<void(QWidget&)>& inside = {}) {
    QString seen;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal) return;
      timer.stop();
      seen = QString::fromLatin1(modal->metaObject()->className());
      if (inside) inside(*modal);
      if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
      else modal->close();
    });
    timer.start();
    open();
    QApplication::processEvents();
    return seen;
  }

  // How long a step awaited may take before the wait gives up: far beyond what any step takes
  // alone (a second or two), since a loaded machine (two test runs at once, a build beside
  // them) may stretch it many times, and well inside the time CTest gives a test, so that a
  // step that never ends fails with its own message.
  static constexpr int kStepDeadlineSeconds = 120;

  // Lets the window run (its timers step a timed run) until the condition holds or the
  // seconds have passed. A wait for something that must happen gives no seconds: WaitFor.
  static bool RunUntil(const std::function<bool()>& done, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      QApplication::processEvents(QEventLoop::AllEvents, 20);
      QThread::msleep(5);
    }
    return true;
  }
  // Lets the window run until the condition holds: false only when the step never came.
  static bool WaitFor(const std::function<bool()>& done) { return RunUntil(done, kStepDeadlineSeconds); }

  // Renders the main window to build/test-tmp/journeys/<name>.png and answers the file's path.
  std::filesystem::path Snapshot(const std::string& name) {
    QApplication::processEvents();
    const std::filesystem::path folder = ky::test::TestFolder();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::filesystem::path file = folder / (name + ".png");
    EXPECT_TRUE(window_->grab().save(QString::fromStdString(file.string()), "PNG")) << file;
    return file;
  }

  TProgramCaptions captions_;
  TQueuedAnswerSink sink_;
  IKyMessageSink* previousSink_ = nullptr;
  std::unique_ptr<TKyProgram> program_;
  std::unique_ptr<TKyMainWindow> window_;
};

}  // namespace ky::test
