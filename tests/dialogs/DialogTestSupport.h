// What the object dialog tests share: the shared 14-bus case, a user who answers only the
// questions a test scripted (any other question fails the test), and the case's branches
// written as auxiliary data for a before/after comparison.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "dialogs/ObjectDialogKit.h"
#include "files/AuxFullPrecisionWriter.h"
#include "foundation/FileStringList.h"
#include "foundation/StringClass.h"
#include "formats/pti/PTIRawFormat.h"
#include "grids/stringgrid/GridContainers.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFormer.h"
#include "objects/CustomFieldDescriptions.h"
#include "support/TestLogSinks.h"
#include "ui/MessageSink.h"

namespace ky::test {

// An open grid window, registered while it lives, that counts the refreshes asked of the open
// grid windows.
class TCountingGridWindow : public IKyGridContainer {
 public:
  TCountingGridWindow() { RegisterGridContainer(this); }
  ~TCountingGridWindow() override { UnregisterGridContainer(this); }
  TCountingGridWindow(const TCountingGridWindow&) = delete;
  TCountingGridWindow& operator=(const TCountingGridWindow&) = delete;
  std::vector<TKyStringGrid*> ContainedGrids() const override { return {}; }
  void RefreshGrids() override { ++Refreshed; }
  int Refreshed = 0;
};

// One custom field of the first kind for the class while the scope lives; the typed
// descriptions go with it.
class TCustomFieldScope {
 public:
  explicit TCustomFieldScope(const TKyObjectClass& type) {
    KyCustomFieldDescriptionList().EnsureCount(&type, KyCustomFieldKinds[0].FieldType, 1);
  }
  ~TCustomFieldScope() { KyCustomFieldDescriptionList().RemoveTypedEntries(); }
  TCustomFieldScope(const TCustomFieldScope&) = delete;
  TCustomFieldScope& operator=(const TCustomFieldScope&) = delete;
};

inline bool ReadIeee14(TPowerSystem& ps) {
  const std::string file = SharedDataFolder() + "/cases/raw/ieee14_v32_andes.raw";
  EXPECT_TRUE(SharedDataFile(file));
  TFileStringList lines;
  if (!lines.LoadFromFile(file)) return false;
  TRawReadOptions options;
  options.Revision = 32;
  options.LoadTransactionOption = 2;
  TRawReadResult result;
  const bool ok = ReadPTIRawFile(lines, ps, options, result);
  EXPECT_TRUE(ok) << result.ErrorText;
  return ok;
}

// The branch and transformer records as auxiliary data, every field at full precision.
inline std::string BranchAux(TPowerSystem& ps) {
  const TKyClassList classes = {&TTRLine::StaticClass(), &TXFormer::StaticClass()};
  return WriteFullPrecisionSections(ps, 0, classes);
}

// The lines of After that Before does not hold, and the other way round.
inline std::vector<std::string> ChangedLines(const std::string& before, const std::string& after) {
  auto lines = [](const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  };
  const auto a = lines(before), b = lines(after);
  std::vector<std::string> changed;
  for (const auto& l : b)
    if (std::find(a.begin(), a.end(), l) == a.end()) changed.push_back("+" + l);
  for (const auto& l : a)
    if (std::find(b.begin(), b.end(), l) == b.end()) changed.push_back("-" + l);
  return changed;
}

// One scripted answer: the question's text must contain Expect.
struct TScriptedAnswer {
  std::string Expect;
  int Answer = 0;  // Confirm: 1 Yes, 0 No (Yes / No / Yes to All: 2 Yes to All, 3 No to All); the add/move
                   // question: 0 add, 1 move, 2 cancel
};

// A port that answers from a script and fails the test on a question the script did not
// hold; messages are recorded.
class TScriptedPort : public IObjectDialogPort {
 public:
  void ShowMessage(const std::u16string& text) override { messages.push_back(WideToUTF8(text)); }
  bool Confirm(const std::u16string& text) override { return Next(text) == 1; }
  TYesNoAll ConfirmYesNoAll(const std::u16string& text) override {
    const int a = Next(text);
    return a == 2 ? TYesNoAll::YesToAll : a == 1 ? TYesNoAll::Yes : TYesNoAll::No;
  }
  // 3 answers No to All.
  TYesNoAll ConfirmYesNoToAll(const std::u16string& text) override {
    const int a = Next(text);
    return a == 3 ? TYesNoAll::NoToAll : a == 2 ? TYesNoAll::YesToAll : a == 1 ? TYesNoAll::Yes : TYesNoAll::No;
  }
  TKeyChoice ChooseAddOrMove(const std::u16string& text, const std::u16string&, const std::u16string&) override {
    const int a = Next(text);
    return a == 0 ? TKeyChoice::Add : a == 1 ? TKeyChoice::Move : TKeyChoice::Cancel;
  }
  std::deque<TScriptedAnswer> script;
  std::vector<std::string> messages;
  std::vector<std::string> asked;

 private:
  int Next(const std::u16string& text) {
    const std::string t = WideToUTF8(text);
    asked.push_back(t);
    if (script.empty()) {
      ADD_FAILURE() << "a question the test did not script: " << t;
      return 2;
    }
    const TScriptedAnswer a = script.front();
    script.pop_front();
    EXPECT_NE(t.find(a.Expect), std::string::npos) << t;
    return a.Answer;
  }
};

// The message sink of the widgets' tests: boxes are recorded and answered OK; a Yes/No box
// or a three-option question must be scripted.
class TStrictSink : public IKyMessageSink {
 public:
  int ShowMessageBox(const TKyMessageBoxRequest& request) override {
    boxes.push_back(WideToUTF8(request.Text));
    if ((request.Buttons & (KyBtnYes | KyBtnNo)) == 0) return KyResultOK;
    if (answers.empty()) {
      ADD_FAILURE() << "a question the test did not script: " << boxes.back();
      return KyResultNo;
    }
    const int a = answers.front();
    answers.pop_front();
    return a;
  }
  std::optional<std::string> InputQuery(const WideString& c, const WideString&, const std::string&) override {
    boxes.push_back(WideToUTF8(c));
    if (inputs.empty()) {
      ADD_FAILURE() << "an input query the test did not script: " << boxes.back();
      return std::nullopt;
    }
    std::optional<std::string> a = inputs.front();
    inputs.pop_front();
    return a;
  }
  std::optional<std::string> InputString(const WideString& c, const WideString&, const std::string&) override {
    ADD_FAILURE() << "an input box the test did not script: " << WideToUTF8(c);
    return std::nullopt;
  }
  std::optional<int> ThreeOptionDlg(const TKyThreeOptionRequest& request) override {
    boxes.push_back(WideToUTF8(request.Message));
    if (choices.empty()) {
      ADD_FAILURE() << "a question the test did not script: " << boxes.back();
      return std::nullopt;
    }
    const int a = choices.front();
    choices.pop_front();
    return a;
  }
  std::vector<std::string> boxes;
  std::deque<int> answers;  // KyResultYes / KyResultNo
  std::deque<int> choices;  // three-option answers
  std::deque<std::optional<std::string>> inputs;  // input query answers (none: Cancel)
};

}  // namespace ky::test
