/*
 * Runs script statement lists through the validator and the runner with two journaling commands,
 * and compares the journal, the log lines and the error text with what each list should give. A
 * command class checks a statement and creates its action, the action executes on the current
 * model, and both write to one shared journal. The command registry, run mode, abort state,
 * application submode and owed-work flag live outside the fixture, so the tests set them before a
 * run, and those that could disturb a later test are put back.
 */
#include "objects/ScriptRunner.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/CaptionLookup.h"
#include "objects/KyGenericDataModel.h"
#include "objects/ModeFlags.h"
#include "objects/KyObjectTestTypes.h"
#include "support/TestLogSinks.h"
#include "ui/LogSink.h"

namespace ky {
namespace script_runner_test {

// Expected texts are built from the same log captions as the runner's own, so a reworded caption
// does not break a test.
std::string Log(std::string_view key) { return WideToUTF8(GetLogText("KyDataModel", key)); }

// What the test commands did, in order: "<word> <first argument> @<model>".
struct TJournal {
  // Entries come from executing actions and from the settling of owed work, so one list shows the
  // order of both.
  std::vector<std::string> Runs;
  // Filled by CheckStatement alone; a list that leaves it empty never reached a command.
  std::vector<std::string> Checks;
};

// A command whose behaviour its first argument chooses: "warn" checks with a warning,
// "refuse" fails the check, "fail" fails the execution, "throw" throws while executing,
// "swap" replaces the model with the test's second model.
class TTestAction : public TScriptAction {
 public:
  TTestAction(TJournal& journal, TScriptStatement statement, TKyGenericDataModel* swapTo)
      : journal_(journal), statement_(std::move(statement)), swapTo_(swapTo) {}
  // The journal entry is written before the outcome is chosen, so a statement that fails or throws
  // still counts as run. It names the model the statement started on: "swap" on the first model is
  // journaled with "@first".
  bool Execute(TKyGenericDataModel*& model, std::string& errorText) override {
    const std::string arg = statement_.Arguments.empty() ? "" : statement_.Arguments[0];
    journal_.Runs.push_back(statement_.CommandWord + " " + arg + " @" +
                            (model ? model->GetModelIdentifier() : "none"));
    if (arg == "fail") {
      errorText = "it failed";
      return false;
    }
    if (arg == "throw") throw std::runtime_error("boom");
    // The model parameter is a reference to the caller's pointer, so this assignment also decides
    // which model the following statements get.
    if (arg == "swap") model = swapTo_;
    if (arg == "owe") owes = true;
    return true;
  }
  // Set by a statement "owe": the test's models owe work from then on.
  static inline bool owes = false;

 private:
  TJournal& journal_;
  TScriptStatement statement_;
  TKyGenericDataModel* swapTo_;
};

class TTestActionClass : public TScriptActionClass {
 public:
  TTestActionClass(std::string word, TJournal& journal) : word_(std::move(word)), journal_(journal) {}
  std::string objectName() const override { return word_; }
  // The result and the text are independent: "warn" returns true with a text, "refuse" returns
  // false with one. The runner has to tell a warning from an error by the result, not by whether a
  // text is present.
  bool CheckStatement(TKyGenericDataModel*, const std::vector<std::string>& arguments,
                      std::string& errorText, TScriptAction*) const override {
    const std::string arg = arguments.empty() ? "" : arguments[0];
    journal_.Checks.push_back(word_ + " " + arg);
    if (arg == "mode") SetAppSubMode(2);  // a mode-changing command
    if (arg == "warn") errorText = "careful";
    if (arg == "refuse") {
      errorText = "bad argument";
      return false;
    }
    return true;
  }
  // An action is returned even when the check fails; only valid tells the caller that it must not
  // be executed.
  std::unique_ptr<TScriptAction> CreateForStatement(TKyGenericDataModel* model,
                                                    const TScriptStatement& statement, bool& valid,
                                                    std::string& errorText) const override {
    auto action = std::make_unique<TTestAction>(journal_, statement, swapTo);
    valid = CheckStatement(model, statement.Arguments, errorText, action.get());
    return action;
  }
  // Copied into each action when it is created, so it has to be set before the run starts. The
  // model is borrowed, not owned.
  TKyGenericDataModel* swapTo = nullptr;
  bool keeps = false;
  bool KeepsOwedWork() const override { return keeps; }

 private:
  std::string word_;
  TJournal& journal_;
};

// An empty argument string means no argument: {"DoIt", ""} gives the text "DoIt" and an empty
// Arguments list, while {"doit", "a"} gives "doit(a)" with one argument.
TScriptStatementList Statements(std::initializer_list<std::pair<const char*, const char*>> items) {
  TScriptStatementList list;
  for (const auto& [word, arg] : items) {
    TScriptStatement s;
    s.CommandWord = word;
    if (*arg) s.Arguments.push_back(arg);
    s.Text = std::string(word) + (*arg ? "(" + std::string(arg) + ")" : "");
    list.Add(std::move(s));
  }
  return list;
}

// A model that journals each settling of the work a statement "owe" left owed.
class TOwingModel : public TKyGenericDataModel {
 public:
  explicit TOwingModel(TJournal& journal) : journal_(journal) {}
  // Settling with nothing owed writes no entry, so the journal shows only the calls that had work
  // to do. Clearing the flag first makes a second call do nothing.
  void SettleOwedWork() override {
    if (!TTestAction::owes) return;
    TTestAction::owes = false;
    journal_.Runs.push_back("settled @" + GetModelIdentifier());
  }

 private:
  TJournal& journal_;
};

class ScriptRunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    first.SetModelIdentifier("first");
    second.SetModelIdentifier("second");
    doIt.swapTo = &second;
    RegisterScriptActionClass(doIt);
    RegisterScriptActionClass(other);
  }
  // Runs while the command objects still exist, so neither stays registered after its fixture is
  // destroyed. Mode and abort state go back to neutral because the next test would otherwise start
  // with them.
  void TearDown() override {
    UnregisterScriptActionClass(doIt);
    UnregisterScriptActionClass(other);
    SetScriptRunMode(KyScriptRunNone);
    SetScriptAbortState(KyScriptIdle);
  }
  test::TCaptionsLoaded captions;
  // Must stand before the two commands, which keep a reference to it; members are built in this
  // order and destroyed in reverse.
  TJournal journal;
  TTestActionClass doIt{"DoIt", journal};
  TTestActionClass other{"Other", journal};
  TKyGenericDataModel first, second;
  // Passed by reference, so a run may leave it on another model. Each test gets a new fixture and
  // starts on the first model again.
  TKyGenericDataModel* model = &first;
  test::TRecordingLog log;
  std::string error;
};

TEST_F(ScriptRunnerTest, RunsStatementsInOrderAndLogsEach) {
  // Commands are found whatever their letter case, while journal and log keep the spelling of the
  // statement.
  const TScriptStatementList list = Statements({{"doit", "a"}, {"OTHER", "b"}, {"DoIt", "c"}});
  EXPECT_TRUE(ValidateScriptStatements(model, list, error));
  EXPECT_TRUE(journal.Runs.empty());  // validation runs nothing
  EXPECT_TRUE(RunScriptStatements(model, list, &log, error));
  EXPECT_EQ(error, "");
  EXPECT_EQ(journal.Runs, (std::vector<std::string>{"doit a @first", "OTHER b @first",
                                                    "DoIt c @first"}));
  EXPECT_EQ(log.lines, (std::vector<std::string>{"Script: doit(a)", "Script: OTHER(b)",
                                                 "Script: DoIt(c)"}));
}

// Work a statement leaves owed is settled before the next statement of a command that does
// not keep it, and at the end of the run, also one that ends in a failure.
TEST_F(ScriptRunnerTest, OwedWorkIsSettledBeforeACommandThatDoesNotKeepItAndAtTheEnd) {
  TOwingModel owing(journal);
  owing.SetModelIdentifier("owing");
  TKyGenericDataModel* at = &owing;
  doIt.keeps = true;
  TTestAction::owes = false;
  // Traced: the first "owe" leaves work, "x" belongs to the same keeping command and settles
  // nothing, "y" forces the settling before it runs. The second "owe" is still open when "fail"
  // ends the run, which gives the last "settled" entry.
  const TScriptStatementList list =
      Statements({{"DoIt", "owe"}, {"DoIt", "x"}, {"Other", "y"}, {"DoIt", "owe"}, {"DoIt", "fail"}});
  EXPECT_FALSE(RunScriptStatements(at, list, nullptr, error));
  EXPECT_EQ(journal.Runs, (std::vector<std::string>{"DoIt owe @owing", "DoIt x @owing", "settled @owing",
                                                    "Other y @owing", "DoIt owe @owing", "DoIt fail @owing",
                                                    "settled @owing"}));
  EXPECT_FALSE(TTestAction::owes);
}

TEST_F(ScriptRunnerTest, EmptyListIsValidAndRunsNothing) {
  const TScriptStatementList empty;
  EXPECT_TRUE(ValidateScriptStatements(model, empty, error));
  EXPECT_TRUE(RunScriptStatements(model, empty, nullptr, error));
  EXPECT_TRUE(journal.Checks.empty());
}

TEST_F(ScriptRunnerTest, UnknownCommandStopsWithItsMessage) {
  const TScriptStatementList list = Statements({{"DoIt", "a"}, {"NoSuch", "x"}, {"DoIt", "b"}});
  const std::string unknown = Log("KYS_Log_UnknownScriptCommand") + "\"NoSuch\".";
  EXPECT_EQ(UnknownScriptCommandText("NoSuch"), unknown);

  EXPECT_FALSE(ValidateScriptStatements(model, list, error));
  EXPECT_EQ(error, unknown);

  EXPECT_FALSE(RunScriptStatements(model, list, &log, error));
  // Validation returns the bare message, whereas a run puts the caption for a validation error
  // before it and logs the same text.
  const std::string logged = Log("KYS_Log_Errorinscriptactionvalidation") + unknown;
  EXPECT_EQ(error, logged);
  EXPECT_EQ(journal.Runs, (std::vector<std::string>{"DoIt a @first"}));
  // The unknown statement itself is not logged as run.
  EXPECT_EQ(log.lines, (std::vector<std::string>{"Script: DoIt(a)", logged}));
}

TEST_F(ScriptRunnerTest, OutcomesOfCheckAndExecution) {
  struct Row {
    const char* Arg;
    bool Result;
    bool Executed;       // the statement's command ran
    bool NextRan;        // the statement after it ran
    const char* Prefix;  // of the logged error text, empty: nothing logged
    const char* Text;
  };
  // A warning lets the run go on, the other three end it. For an exception the text is the command
  // word, a colon and what(): "DoIt: boom".
  const Row rows[] = {
      {"warn", true, true, true, "KYS_Log_Warninginscriptactionvalidation", "careful"},
      {"refuse", false, false, false, "KYS_Log_Errorinscriptactionvalidation", "bad argument"},
      {"fail", false, true, false, "KYS_Log_Errorinscriptactionexecution", "it failed"},
      {"throw", false, true, false, "KYS_Log_Errorinscriptactionexecution", "DoIt: boom"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Arg);
    journal = {};
    log.lines.clear();
    const TScriptStatementList list = Statements({{"DoIt", r.Arg}, {"Other", "next"}});
    EXPECT_EQ(RunScriptStatements(model, list, &log, error), r.Result);
    const std::string expected = Log(r.Prefix) + r.Text;
    // Must be an ASSERT, since the next check reads the second line and would run past the end of
    // a shorter log.
    ASSERT_GE(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[1], expected);
    // Two entries for "warn", none for "refuse", one each for "fail" and "throw".
    EXPECT_EQ(journal.Runs.size(), (r.Executed ? 1u : 0u) + (r.NextRan ? 1u : 0u));
    if (!r.Result) {
      EXPECT_EQ(error, expected);
    }
  }
}

TEST_F(ScriptRunnerTest, LaterStatementsWorkOnTheModelACommandLeaves) {
  const TScriptStatementList list = Statements({{"DoIt", "swap"}, {"Other", "x"}});
  EXPECT_TRUE(RunScriptStatements(model, list, nullptr, error));
  EXPECT_EQ(model, &second);
  EXPECT_EQ(journal.Runs.back(), "Other x @second");
}

TEST_F(ScriptRunnerTest, AbortCountsOnlyForInteractiveRuns) {
  const TScriptStatementList list = Statements({{"DoIt", "a"}});
  // The same pending request is ignored by the time point run and stops the interactive one, so
  // just one execution is journaled at the end. Validation refuses as well in interactive mode.
  SetScriptAbortState(KyScriptAbortRequested);
  SetScriptRunMode(KyScriptRunTimePoint);
  EXPECT_TRUE(RunScriptStatements(model, list, nullptr, error));
  SetScriptRunMode(KyScriptRunInteractive);
  EXPECT_FALSE(RunScriptStatements(model, list, nullptr, error));
  EXPECT_EQ(error, Log("KYS_Log_ScriptCommandsAborted"));
  EXPECT_FALSE(ValidateScriptStatements(model, list, error));
  EXPECT_EQ(journal.Runs.size(), 1u);

  SetScriptAbortState(5);  // out of range: ignored
  EXPECT_EQ(GetScriptAbortState(), KyScriptAbortRequested);
  // With the request still pending, only a question about the action kind now set is answered with
  // true.
  SetScriptActionKind(KyScriptActionOPF);
  EXPECT_TRUE(IsScriptAbortRequested(KyScriptActionOPF));
  EXPECT_FALSE(IsScriptAbortRequested(KyScriptActionPowerFlow));
  // TearDown does not reset the action kind, so the test does it here.
  SetScriptActionKind(KyScriptActionNone);
}

TEST_F(ScriptRunnerTest, ValidationKeepsTheApplicationSubmode) {
  // The check of "mode" sets submode 2. Validation only tries the statements out, so it has to
  // bring back the 0 set here.
  SetAppSubMode(0);
  const TScriptStatementList list = Statements({{"DoIt", "mode"}, {"Other", "x"}});
  EXPECT_TRUE(ValidateScriptStatements(model, list, error));
  EXPECT_EQ(GetAppSubMode(), 0);
}

}  // namespace script_runner_test
}  // namespace ky
