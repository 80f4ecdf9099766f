// The fixture of the field option dialogs' tests: a two-bus case with a line (buses 1
// "North" and 2 "South"), its case window recording undo, and the message boxes recorded.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "case/PowerSystem.h"
#include "oneline/casepies/CasePiesTestSupport.h"
#include "oneline/casesymbols/CaseSymbolsTestSupport.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"

namespace ky::fieldoptions_test {

class TFieldDialogsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = SetKyMessageSink(&sink_);
    c_ = casepies_test::AddTwoBusLine(ps_, {"North", "South"});
    ASSERT_NE(c_.Line, nullptr);
    window_ = std::make_unique<casesymbols_test::TCaseWindow>(&ps_);
    window_->UndoRecording = true;
  }
  void TearDown() override { SetKyMessageSink(previous_); }
  // A field added to the window, linked, with its value and suffix.
  template <class F>
  F& Add(std::unique_ptr<F> field) {
    F* raw = window_->AddObject(std::move(field));
    raw->LinkObject();
    raw->UpdateValue();
    raw->UpdateUnitSuffix();
    return *raw;
  }
  // The object's text form: equal texts, the same object.
  static std::vector<std::string> Text(const TScreenObject& o) {
    std::vector<std::string> lines;
    o.WriteText(lines);
    return lines;
  }

  test::TProgramCaptions captions_;
  test::TQueuedAnswerSink sink_;
  IKyMessageSink* previous_ = nullptr;
  TPowerSystem ps_{"Field dialogs"};
  casepies_test::TTwoBusLine c_;
  std::unique_ptr<casesymbols_test::TCaseWindow> window_;
};

}  // namespace ky::fieldoptions_test
