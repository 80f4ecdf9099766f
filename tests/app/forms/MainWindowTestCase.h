// A main window over a program of its own, with the message sink of the tests, for tests that
// drive the window by its commands; OpenCase opens a case of the shared data.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/forms/MainWindow.h"
#include "app/shell/AppStartup.h"
#include "app/shell/Program.h"
#include "support/ScriptTestServices.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"
#include "ui/MessageSink.h"

namespace ky::test {

class MainWindowTestCase : public ::testing::Test {
 protected:
  void SetUp() override {
    RunProgramStartup();
    ResetScriptCaseState();
    previousSink_ = SetKyMessageSink(&sink_);
    program_ = std::make_unique<TKyProgram>();
    window_ = std::make_unique<TKyMainWindow>(*program_);
    SetKyMessageSink(&sink_);  // over the window's own
  }
  void TearDown() override {
    window_.reset();
    program_.reset();
    SetKyMessageSink(previousSink_);
    ResetScriptCaseState();
  }
  // A case of the shared data (a path below its folder) opened as the open command does.
  void OpenCase(const std::string& relative, int fileType) {
    const std::string file = SharedDataFolder() + "/" + relative;
    ASSERT_TRUE(SharedDataFile(file));
    std::string error;
    ASSERT_TRUE(program_->Session().OpenCaseFile(file, fileType, true, error)) << error;
    window_->RefreshAllDisplays();
  }

  TProgramCaptions captions_;
  TQueuedAnswerSink sink_;
  IKyMessageSink* previousSink_ = nullptr;
  std::unique_ptr<TKyProgram> program_;
  std::unique_ptr<TKyMainWindow> window_;
};

}  // namespace ky::test
