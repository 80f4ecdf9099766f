// Helpers shared by the widget tests of the user-interface foundations.
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "foundation/CaptionPlaceholders.h"
#include "foundation/KyRegistry.h"
#include "ui/FormDefaultStyles.h"
#include "ui/MessageSink.h"
#include "support/TestTempPath.h"

namespace ky::testing {

// Runs `action` on the modal dialog as soon as one is up (polling the event loop that the
// dialog itself runs). Gives up after about two seconds without a dialog.
inline void WhenModal(std::function<void(QWidget*)> action) {
  auto* timer = new QTimer;
  timer->setInterval(5);
  auto tries = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, action, tries] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr && ++*tries < 6000) return;  // up to 30 s on a loaded machine
    timer->stop();
    timer->deleteLater();
    if (modal != nullptr) action(modal);
  });
  timer->start();
}

// Each test gets its own settings file, an empty style list and mega units.
class FormsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ky::test::TestFolder() /
           ("ky_forms_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    settingsFile_ = (dir_ / "Korvanto.conf").string();
    std::filesystem::remove(settingsFile_);
    SetKyRegistryFilePath(settingsFile_);
    FormDefaultStyles().ClearAll();
    FreeFloatingWindows = false;
    RemotixServerMode = false;
    SetKiloOrMega(0);
  }
  void TearDown() override {
    FormDefaultStyles().ClearAll();
    SetKiloOrMega(0);
    RemotixServerMode = false;
    SetKyMessageSink(nullptr);
    std::filesystem::remove_all(dir_);
  }

  std::filesystem::path dir_;
  std::string settingsFile_;
};

}  // namespace ky::testing
