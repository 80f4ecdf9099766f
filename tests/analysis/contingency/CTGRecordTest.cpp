// Contingency records, blocks and the global actions: expansion into the applied actions,
// names and copies, following deleted and new objects, and the native case file at every
// version at which the records change.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "analysis/contingency/CTGActionCase.h"
#include "case/contingency/CTGAction.h"
#include "case/contingency/CTGRecords.h"
#include "files/AuxFileLoader.h"
#include "files/CaseCopy.h"
#include "files/CaseFileDispatch.h"
#include "files/NativeCaseFile.h"
#include "foundation/KyStream.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "objects/KyDataModelHolder.h"
#include "options/ApplicationOptions.h"
#include "options/EnvironmentOptions.h"
#include "options/ScalingOptions.h"
#include "script/ScriptCommands.h"
#include "support/TestCaptions.h"
#include "support/TestLogSinks.h"
#include "support/TestMessageSinks.h"
#include "support/TestTempPath.h"

namespace ky {
namespace ctg_record_test {

namespace fs = std::filesystem;
using Cls = TCTGElementClassKind;

// Checks contingency records, element blocks and global actions on a small test case, mostly by
// parsing action lines into a record and comparing the file texts its actions give back. For the
// native file, FillSet builds one richly filled set, Texts flattens a record into strings, and
// ExpectReadSet states what a given version must keep. NativeFile sends that set through its own
// stream, while ScriptSaveAndOpen sends the whole case through script commands and files on disk.
// Several tests change process-wide state, such as the message sink and the unlinked-action
// option, and set it again before they end.
class CTGRecordTest : public ::testing::Test {
 protected:
  // Parses the line under the record's own element class, so one helper serves contingencies,
  // blocks and global actions. The record takes ownership of the action; the returned pointer is
  // only for looking at or adjusting it while the record holds it.
  TCTGElement* Add(TCTGRecNaked& record, const std::string& line, std::uint8_t status = ctg_status::Check) {
    std::string message;
    std::unique_ptr<TCTGElement> action;
    EXPECT_TRUE(ParseActionText(record.Actions().ElementClass(), *record.GetCase(), line, false,
                                record.Actions().ElementClass() != Cls::Block, false, nullptr, message, action))
        << line;
    EXPECT_EQ(message, "") << line;
    action->ActionStatus = status;
    return record.Actions().Append(std::move(action));
  }
  TCtgRec* NewContingency(const std::string& name) {
    return c_.ps.CTGSet().Add(std::make_unique<TCtgRec>(name, &c_.ps));
  }
  // The expanded actions as texts with their status letter and whether criteria decide them.
  static std::vector<std::string> Expanded(const TCtgRec& record, TPowerSystem* ps) {
    TCTGExpandedActions out;
    record.ExpandActions(out, ps);
    std::vector<std::string> texts;
    // The status code is used as an index into "CANP", so codes must stay within 0 to 3 in that
    // order. An action with status Always that criteria decide ends in " A*".
    for (std::size_t k = 0; k < out.Actions.size(); ++k)
      texts.push_back(out.Actions[k]->GetFileText(0) + " " + "CANP"[out.Status[k]] +
                      (out.Criteria[k] ? "*" : ""));
    return texts;
  }

  test::TProgramCaptions captions_;
  test::TCTGActionCase c_;
};

// ---- Expansion ----

TEST_F(CTGRecordTest, ExpansionReplacesBlockCallsAndAppendsTheGlobalActions) {
  TKyObject criteria;
  Add(*c_.b1, "SHUNT 7 OPEN");
  Add(*c_.b1, "GEN 7 2 OPEN", ctg_status::PostCheck);
  Add(c_.ps.CTGSet().GlobalActions(), "BUS 4 OPEN");
  TCtgRec* never = NewContingency("Never");
  Add(*never, "BRANCH 5 6 1 OPEN");
  Add(*never, "CTGELEMENTBLOCK 'B1'", ctg_status::Never);
  TCtgRec* always = NewContingency("Always");
  Add(*always, "CTGELEMENTBLOCK 'B1'", ctg_status::Always)->SetModelCriteria(&criteria);
  TCtgRec* plain = NewContingency("Plain");
  Add(*plain, "CTGELEMENTBLOCK 'B1'", ctg_status::Always);
  Add(*plain, "GEN 7 1 OPEN", ctg_status::Never);

  // A block call with status Never adds nothing, while the global action still follows the
  // record's own actions.
  EXPECT_EQ(Expanded(*never, &c_.ps), (std::vector<std::string>{"BRANCH 5 6 1 OPEN C", "BUS 4 OPEN C"}));
  // A call that is Always and has criteria passes both on to the block's actions: even the
  // generator action, PostCheck in the block, comes out as A with a star.
  EXPECT_EQ(Expanded(*always, &c_.ps),
            (std::vector<std::string>{"SHUNT 7 OPEN A*", "GEN 7 2 OPEN A*", "BUS 4 OPEN C"}));
  // Without criteria on the call, the block's actions keep their own status, here C and P. The
  // record's own GEN 7 1 action is Never and drops out.
  EXPECT_EQ(Expanded(*plain, &c_.ps),
            (std::vector<std::string>{"SHUNT 7 OPEN C", "GEN 7 2 OPEN P", "BUS 4 OPEN C"}));
  // Without a case no global actions; skipped blocks and skipped global actions add nothing.
  EXPECT_EQ(Expanded(*plain, nullptr), (std::vector<std::string>{"SHUNT 7 OPEN C", "GEN 7 2 OPEN P"}));
  c_.b1->Skip = true;
  c_.ps.CTGSet().GlobalActions().Skip = true;
  // With the block and the global actions skipped, only the GEN 7 1 action is left, and its Never
  // status removes that as well.
  EXPECT_EQ(Expanded(*plain, &c_.ps), std::vector<std::string>{});
}

// ---- Names and copies ----

TEST_F(CTGRecordTest, CopiesTakeTheFirstFreeNumberRightAfterTheirSource) {
  TCtgRec* a = NewContingency("A");
  NewContingency("B");
  // Takes number 0 in advance, so the copy has to move on to number 1.
  NewContingency("A- Copy (0)");
  Add(*a, "BRANCH 5 6 1 OPEN");
  a->Processed = a->Solved = true;
  a->NBranchViol = 3;
  a->SetViolations({TCtgViolation{0, 5, 6, "1", 120, 100}});
  TCtgRec* copy = CopyContingency(c_.ps, *a);
  EXPECT_EQ(copy->GetName(), "A- Copy (1)");
  // The copy sits between A and B instead of at the end of the set.
  EXPECT_EQ(c_.ps.CTGSet().Get(1), copy);
  EXPECT_TRUE(copy->Processed && copy->Solved);
  // The processed and solved marks are copied, but the violation count of 3 and the stored
  // violation are not.
  EXPECT_EQ(copy->NBranchViol, 0);
  EXPECT_TRUE(copy->Violations().empty());
  ASSERT_EQ(copy->Actions().Count(), 1);
  EXPECT_EQ(copy->Actions().Items(0)->TheObject, c_.l56);
  TCtgRec* both = CombineContingencies(c_.ps, *a, *copy);
  EXPECT_EQ(both->GetName(), "A + A- Copy (1)");
  EXPECT_EQ(both->Actions().Count(), 1);  // the same action once
}

TEST_F(CTGRecordTest, ANameTypedForAnotherContingencyOrBlockIsRefusedWithAMessage) {
  test::TQueuedAnswerSink sink;
  IKyMessageSink* previous = SetKyMessageSink(&sink);
  TCtgRec* a = NewContingency("A");
  NewContingency("B");
  // The typed name is trimmed and compared without regard to letter case, so " b " collides with
  // the existing "B".
  a->PutLabel(" b ", true);
  EXPECT_EQ(a->GetName(), "A");
  a->PutLabel("a", true);  // the letter case of its own name
  EXPECT_EQ(a->GetName(), "a");
  a->PutLabel("B", false);  // read from a file: nothing changes, nothing asked
  EXPECT_EQ(a->GetName(), "a");
  a->PutLabel("C ", true);
  EXPECT_EQ(a->GetName(), "C");
  auto other = std::make_unique<TCTGElementBlock>("B2", &c_.ps);
  TCTGElementBlock* b2 = other.get();
  c_.ps.CTGSet().Blocks().AddBlock(std::move(other));
  b2->PutLabel("b1", true);
  EXPECT_EQ(b2->GetName(), "B2");
  // The sink is a local object, so the previous one goes back before the ASSERT below, which would
  // leave the test on failure with the global sink pointing at a destroyed object.
  SetKyMessageSink(previous);
  // Of the five labels given to A and B2, only the two typed collisions raise a box. The refused
  // file label stays silent.
  ASSERT_EQ(sink.boxes.size(), 2U);
  EXPECT_EQ(WideToUTF8(sink.boxes[0].Text), "A contingency with the name \"b\" already exists. The name was not changed.");
  EXPECT_EQ(sink.boxes[0].DialogType, KyDlgInformation);
  EXPECT_EQ(WideToUTF8(sink.boxes[1].Text),
            "A contingency element block with the name \"b1\" already exists. The name was not changed.");
}

// ---- Queries ----

TEST_F(CTGRecordTest, RecordsTellWhatTheirActionsNameAndChange) {
  TCtgRec* a = NewContingency("A");
  a->AddBranchActions({c_.l56}, {c_.l45});
  EXPECT_TRUE(a->HasExactlyBranchActions({c_.l56}, {c_.l45}));
  EXPECT_FALSE(a->HasExactlyBranchActions({c_.l45}, {c_.l56}));
  // The match is exact in both lists: leaving out the second branch fails just as swapping the two
  // does.
  EXPECT_FALSE(a->HasExactlyBranchActions({c_.l56}, {}));
  EXPECT_FALSE(a->ContainsInterfaceAction());
  Add(*c_.b1, "GEN 7 CHANGE_P_BY 10 MW");
  Add(*a, "CTGELEMENTBLOCK 'B1'");
  Add(*a, "INJECTIONGROUP 'West' SET_P_TO 10 MW");
  Add(*a, "GEN 3 SET_VOLT_TO 1.01 PU");
  EXPECT_TRUE(a->NeedsInjectionGroupDefinitions());
  // The branch actions are still there, but the further actions added since then end the exact
  // match.
  EXPECT_FALSE(a->HasExactlyBranchActions({c_.l56}, {c_.l45}));
  // Generators: both at bus 7 through the block, none through the voltage set point.
  const std::vector<TKyObject*> gens = a->GetLinkedObjectsOfClass(TGen::StaticClass(), nullptr);
  EXPECT_EQ(gens, (std::vector<TKyObject*>{c_.Bus(7)->FindGen("1"), c_.Bus(7)->FindGen("2"),
                                            c_.Bus(3)->FindGen("1")}));
  // This list is narrower than the linked objects: the generator at bus 3 is linked through its
  // voltage action but does not count as changed.
  const std::vector<TGen*> changed = a->ChangedGenerators(c_.ps);
  EXPECT_EQ(changed, (std::vector<TGen*>{c_.Bus(7)->FindGen("1"), c_.Bus(7)->FindGen("2")}));
  EXPECT_EQ(a->GetLinkedObjectsOfClass(TTRLine::StaticClass(), nullptr),
            (std::vector<TKyObject*>{c_.l56, c_.l45}));
  // The labelled objects' actions split off, last first.
  TCtgRec* b = NewContingency("B");
  Add(*b, "BRANCH 5 6 1 OPEN");
  Add(*b, "GEN 7 2 OPEN");
  Add(*b, "BUS 4 OPEN");
  const auto labelled = SplitOffLabelled(c_.ps, b->Actions());
  ASSERT_EQ(labelled.size(), 2U);
  EXPECT_EQ(labelled[0]->GetFileText(0), "BUS 4 OPEN");
  EXPECT_EQ(labelled[1]->GetFileText(0), "BRANCH 5 6 1 OPEN");
  // The split takes the actions out of B: three were added, two came back, and the generator
  // action is the one that remains.
  EXPECT_EQ(b->Actions().Count(), 1);
}

TEST_F(CTGRecordTest, AClonedRecordNamesTheObjectsOfItsOwnCase) {
  TCtgRec* a = NewContingency("A");
  Add(*a, "BRANCH 5 6 1 OPEN");
  Add(*a, "GEN 7 MOVE_P_TO 5 40 MW");
  Add(*a, "CTGELEMENTBLOCK 'B1'");
  test::TCTGActionCase other;
  // The clone comes back as the base record type, hence the cast. Its links must point into the
  // other case, so the checks below compare object addresses and not just names.
  std::unique_ptr<TCTGRecNaked> clone = CloneRecord(*a, other.ps);
  auto* copy = dynamic_cast<TCtgRec*>(clone.get());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->GetName(), "A");
  ASSERT_EQ(copy->Actions().Count(), 3);
  EXPECT_EQ(copy->Actions().Items(0)->TheObject, other.l56);
  // The line gives no generator ID, so the action is linked to the bus itself, with the receiving
  // bus as its second object.
  EXPECT_EQ(copy->Actions().Items(1)->TheObject, other.Bus(7));
  EXPECT_EQ(copy->Actions().Items(1)->SecondObject, other.Bus(5));
  // 40 MW is held as 0.4, that is, in units of 100 MVA.
  EXPECT_DOUBLE_EQ(copy->Actions().Items(1)->Amount, 0.4);
  EXPECT_EQ(copy->Actions().Items(2)->TheObject, other.b1);
  Add(*c_.b1, "SHUNT 7 OPEN");
  // The source block gained an action after the clone was made. Assigning replaces the target's
  // blocks instead of adding to them, so the count stays at 1, and the shunt is looked up in the
  // target case.
  AssignBlocksFrom(other.ps.CTGSet().Blocks(), c_.ps.CTGSet().Blocks(), other.ps);
  ASSERT_EQ(other.ps.CTGSet().Blocks().Count(), 1);
  EXPECT_EQ(other.ps.CTGSet().Blocks().Get(0)->Actions().Items(0)->TheObject, other.Bus(7)->FindSwitchedShunt("1"));
}

// ---- Fields ----

TEST_F(CTGRecordTest, ContingencyFieldsShowResultsAndTakeTheirOptions) {
  TCtgRec* a = NewContingency("A");
  Add(*a, "BRANCH 5 6 1 OPEN");
  std::string message;
  std::unique_ptr<TCTGElement> unlinked;
  // The case has no such branch, so this action stays unlinked. It counts in both figures of field
  // 557 below: 2 actions, 1 of them unlinked.
  ParseAction(Cls::Contingency, c_.ps, "BRANCH 1 9 5 OPEN", false, message, unlinked);
  a->Actions().Append(std::move(unlinked));
  EXPECT_EQ(a->objectName(), "Contingency");
  EXPECT_EQ(a->SGGetField(204, 0, 0, 0), "A");
  EXPECT_EQ(a->SGGetField(208, 0, 0, 0), "");  // not processed
  a->Processed = true;
  EXPECT_EQ(a->SGGetField(208, 0, 0, 0), "Unsolved");
  a->Solved = true;
  a->NBranchViol = 2;
  a->NVoltViol = 1;
  // Once solved, the field shows the total of the violation counts: 2 branch and 1 voltage
  // violation give 3.
  EXPECT_EQ(a->SGGetField(208, 0, 0, 0), "3");
  EXPECT_EQ(a->SGGetField(557, 1, 0, 0), "2");  // actions
  EXPECT_EQ(a->SGGetField(557, 2, 0, 0), "1");  // unlinked actions
  EXPECT_EQ(a->EnterAuthorityLevel(557, 1), KyAuthorityNever);
  EXPECT_EQ(a->SGGetField(71, 0, 0, 0), "");
  // The field is entered in MW and stored per unit, so 25 becomes 0.25.
  EXPECT_TRUE(a->PutData(71, "25"));
  EXPECT_FLOAT_EQ(a->LoadMWLost, 0.25F);
  EXPECT_EQ(a->SGGetField(625, 0, 0, 0), "none");
  a->PutData(625, " list.ctg ");
  EXPECT_EQ(a->CtgFileName, "list.ctg");
  // "None" in any letter case stands for an empty name, matching the "none" shown when no file is
  // set. It is not taken as a file called None.
  a->PutData(625, "None");
  EXPECT_EQ(a->CtgFileName, "");
  a->PutData(2706, "only");
  EXPECT_EQ(a->SGGetField(2706, 0, 0, 0), "Only");
  a->PutData(205, "YES");
  std::string reason;
  EXPECT_EQ(a->CheckValidity(0, 71, 0, reason), 0);
  EXPECT_EQ(reason, "Contingency is set to be skipped");
  EXPECT_EQ(c_.b1->objectName(), "CTGElementBlock");
  EXPECT_EQ(c_.ps.CTGSet().GlobalActions().objectName(), "GlobalContingencyActions");
}

// ---- Following the case's objects ----

TEST_F(CTGRecordTest, ADeletedBranchUnlinksItsActionsAndANewOneOfItsKeysRelinksThem) {
  RegisterAuxFileServices();
  TCtgRec* a = NewContingency("A");
  TCTGElement* open = Add(*a, "BRANCH 5 6 1 OPEN");
  Add(*a, "GEN 7 2 OPEN");
  // The branch goes: the case is told before it is freed.
  TTRLine* gone = c_.ps.RemoveBranchConnections(c_.Bus(5), c_.Bus(6), "1");
  ASSERT_EQ(gone, c_.l56);
  // Notification has to come while the branch can still be read, because the unlinked action keeps
  // its keys as text, "BRANCH 5 6 1 OPEN", and finds a later branch by them.
  c_.ps.ObjectDeleted(gone);
  EXPECT_EQ(open->ObjectKind, ctg_kind::Unlinked);
  EXPECT_EQ(open->UnlinkedText, "BRANCH 5 6 1 OPEN");
  EXPECT_FALSE(open->TheObject);
  EXPECT_TRUE(a->HasUnlinkedActions());
  EXPECT_EQ(a->Actions().Items(1)->TheObject, c_.Bus(7)->FindGen("2"));
  // An auxiliary file makes the branch again.
  const fs::path file = test::UniqueTempPath("branch") += ".aux";
  // The stream is a temporary that closes at the end of this statement, so the file is complete on
  // disk before it is loaded.
  std::ofstream(file) << "DATA (Branch, [BusNum, BusNum:1, LineCircuit, LineStatus, LineR, LineX, LineC, "
                         "LineAMVA, LineAMVA:1, LineAMVA:2], AUXDEF, CREATE)\n"
                         "{\n5 6 \"1\" \"Closed\" 0 0.1 0 100 100 100\n}\n";
  TKyGenericDataModel* model = &c_.ps;
  std::string error;
  test::TRecordingLog log;
  ASSERT_TRUE(LoadAuxFile(file.string(), model, KyAuxFileKindAux, &log, error)) << error;
  fs::remove(file);
  const TTRLine* made = c_.Bus(5)->FindBranch(c_.Bus(6), "1");
  ASSERT_TRUE(made);
  EXPECT_EQ(open->ObjectKind, ctg_kind::Branch);
  // The very same action object is linked again, now to the new branch, and it is still an open
  // action.
  EXPECT_EQ(open->TheObject, made);
  EXPECT_EQ(open->Action, ctg_action::Open);
  EXPECT_FALSE(a->HasUnlinkedActions());
}

TEST_F(CTGRecordTest, BlockCallsFollowTheirBlockByItsExactName) {
  TCtgRec* a = NewContingency("A");
  TCTGElement* call = Add(*a, "CTGELEMENTBLOCK 'B1'");
  c_.ps.CTGSet().Blocks().RemoveBlock(c_.b1);
  // Unlike a branch action, a call that loses its block keeps its kind. Only the link goes, and
  // the text holds the bare block name instead of a whole action line.
  EXPECT_EQ(call->ObjectKind, ctg_kind::Block);
  EXPECT_FALSE(call->TheObject);
  EXPECT_EQ(call->UnlinkedText, "B1");
  EXPECT_EQ(call->GetDescriptionText(), "Link to unknown block \"B1\"");
  auto lower = std::make_unique<TCTGElementBlock>("b1", &c_.ps);
  TCTGElementBlock* b1Lower = lower.get();
  c_.ps.CTGSet().Blocks().AddBlock(std::move(lower));
  EXPECT_FALSE(call->TheObject);  // another letter case does not relink ...
  EXPECT_EQ(c_.ps.CTGSet().Blocks().FindBlockByName("B1"), b1Lower);  // ... though the look-up finds it
  // The lower-case block goes first, so when "B1" is added again it is the only block with that
  // name in either letter case.
  c_.ps.CTGSet().Blocks().RemoveBlock(b1Lower);
  auto again = std::make_unique<TCTGElementBlock>("B1", &c_.ps);
  TCTGElementBlock* b1 = again.get();
  c_.ps.CTGSet().Blocks().AddBlock(std::move(again));
  EXPECT_EQ(call->TheObject, b1);
  EXPECT_EQ(call->UnlinkedText, "");
}

// ---- The native case file ----

// A set with every part of the records filled: a contingency with results, actions of
// several kinds (one unlinked, one with make-up sources, one with criteria pending), a
// block, a skipped contingency and skipped global actions.
void FillSet(test::TCTGActionCase& c) {
  TCTGSet& set = c.ps.CTGSet();
  std::string message;
  // Works like the fixture's Add but does not check the message, and returns the action so that
  // single members can be set on it.
  auto parse = [&](TCTGRecNaked& record, const std::string& line) {
    std::unique_ptr<TCTGElement> action;
    EXPECT_TRUE(ParseActionText(record.Actions().ElementClass(), c.ps, line, false,
                                record.Actions().ElementClass() != Cls::Block, false, nullptr, message, action));
    return record.Actions().Append(std::move(action));
  };
  parse(*c.b1, "SHUNT 7 OPEN");
  parse(*c.b1, "SOLVEPOWERFLOW");
  c.b1->Skip = true;
  parse(set.GlobalActions(), "INTERFACE 'Tie ''A''' OPEN");
  set.GlobalActions().Skip = true;
  TCtgRec* a = set.Add(std::make_unique<TCtgRec>("A", &c.ps));
  // The order of A's actions matters to ExpectReadSet, which counts from 0: the block call must
  // stay at index 2 and the unlinked branch at index 7.
  parse(*a, "BRANCH 5 6 1 OPEN")->Comment = "outage";
  parse(*a, "GEN 7 SET_P_TO 50 MW")->ActionStatus = ctg_status::Always;
  parse(*a, "CTGELEMENTBLOCK 'B1'")->ActionStatus = ctg_status::Never;
  parse(*a, "LOAD 3 SET_P_TO LoadMW MW");
  parse(*a, "BUS 4 OPENCBS");
  parse(*a, "3WXFORMER 1 2 3 7 OPEN");
  parse(*a, "INJECTIONGROUP 'West' CHANGE_P_BY 5 PERCENTMERITORDEROPEN");
  parse(*a, "BRANCH 1 9 5 OPEN");  // not in the case: unlinked
  TCTGElement* made = parse(*a, "GEN 1 OPEN");
  // The dispatch list and the criteria name make this action's flattened text longer than the
  // others, so losing either of them in the file shows up in the comparison.
  made->MakeUpSources = std::make_unique<TCtgDispatchList>();
  made->MakeUpSources->Add(3, 1);
  made->MakeUpSources->Add(5, 3);
  made->UnlinkedCriteriaName = "Peak";
  a->Processed = a->Solved = true;
  a->NIterations = 4;
  a->MaxBranchLoading = 1.25F;
  a->MinVolt = 0.93F;
  a->LoadMWLost = 0.5F;
  a->GenMWLost = 0.25F;
  a->NVoltViol = 2;
  a->NDisconnectedViol = 1;
  a->NBranchViol = 3;
  a->RankValue0 = 7;
  a->CtgFileName = "list.ctg";
  a->SolutionOptionNames = "'ChkTaps'";
  a->SolutionOptionValues = "'NO'";
  a->IgnoreSolutionOptions = true;
  a->UseMonitoringExceptions = 2;
  a->IslandingState = 2;
  a->Branches.push_back(c.l45);
  a->WhatOccurred = {"Opened branch 5 6 1"};
  TCtgRec* b = set.Add(std::make_unique<TCtgRec>("B", &c.ps));
  b->Skip = true;
  parse(*b, "DCLINE 1 2 1 CLOSE 100 MW");
}

// The action texts of a record (with unlinked texts) and its status codes.
std::vector<std::string> Texts(const TCTGRecNaked& record) {
  const bool saved = GetSaveUnlinkedActions();
  // The file text of an unlinked action depends on this option, so it is switched on for the
  // comparison and then put back to what the caller had. The outage action flattens to "BRANCH 5 6
  // 1 OPEN |0|outage|".
  SetSaveUnlinkedActions(true);
  std::vector<std::string> out;
  for (const auto& a : record.Actions().All())
    out.push_back(a->GetFileText(0) + " |" + std::to_string(a->ActionStatus) + "|" + a->Comment + "|" +
                  a->UnlinkedCriteriaName + (a->MakeUpSources ? "|" + a->MakeUpSources->WriteText("") : ""));
  SetSaveUnlinkedActions(saved);
  return out;
}

// What a set read back at Version keeps of FillSet's set.
void ExpectReadSet(test::TCTGActionCase& source, TPowerSystem& ps, int version, bool unlinkedSaved) {
  SCOPED_TRACE(version);
  TCTGSet& set = ps.CTGSet();
  TCTGSet& original = source.ps.CTGSet();
  // A failed ASSERT here only leaves this helper; the calling test carries on with its next
  // statement.
  ASSERT_EQ(set.Blocks().Count(), 1);
  EXPECT_EQ(set.Blocks().Get(0)->GetName(), "B1");
  EXPECT_TRUE(set.Blocks().Get(0)->Skip);
  EXPECT_EQ(Texts(*set.Blocks().Get(0)), Texts(*original.Blocks().Get(0)));
  EXPECT_TRUE(set.GlobalActions().Skip);
  EXPECT_EQ(Texts(set.GlobalActions()), Texts(original.GlobalActions()));
  ASSERT_EQ(set.Count(), 2);
  const TCtgRec& a = *set.Get(0);
  const TCtgRec& from = *original.Get(0);
  std::vector<std::string> expected = Texts(from);
  // Two conditions must hold for the unlinked action to survive: a version above the gate, and the
  // option switched on when the set was saved.
  if (version <= KyCtgActionUnlinkedTextVersion || !unlinkedSaved)
    expected.erase(expected.begin() + 7);  // the unlinked action is dropped
  EXPECT_EQ(Texts(a), expected);
  // The call must point to the block that was read, not to the one in the source set.
  EXPECT_EQ(a.Actions().Items(2)->TheObject, set.Blocks().Get(0));
  EXPECT_EQ(a.GetName(), "A");
  EXPECT_TRUE(a.Processed && a.Solved && a.IgnoreSolutionOptions);
  EXPECT_EQ(a.NIterations, 4);
  EXPECT_EQ(a.MaxBranchLoading, 1.25F);
  EXPECT_EQ(a.MinVolt, 0.93F);
  EXPECT_EQ(a.NVoltViol, 2);
  EXPECT_EQ(a.NBranchViol, 3);
  EXPECT_EQ(a.RankValue0, 7);
  EXPECT_EQ(a.SolutionOptionValues, "'NO'");
  EXPECT_EQ(a.IslandingState, 2);
  EXPECT_EQ(a.WhatOccurred, from.WhatOccurred);
  ASSERT_EQ(a.Branches.size(), 1U);
  EXPECT_EQ(a.Branches[0], ps.GetBusByNumber(4)->FindBranch(ps.GetBusByNumber(5), "1"));
  // The gates are not all of one form. For the fields tested with ">" the constant is the last
  // version without the field, while the file name's ">=" makes its constant the first version
  // with it. A field that was not stored reads back as zero or empty.
  EXPECT_EQ(a.LoadMWLost, version > KyCtgRecLoadLostVersion ? 0.5F : 0.0F);
  EXPECT_EQ(a.NDisconnectedViol, version > KyCtgRecDisconnectedVersion ? 1 : 0);
  EXPECT_EQ(a.GenMWLost, version > KyCtgRecGenLostVersion ? 0.25F : 0.0F);
  EXPECT_EQ(a.UseMonitoringExceptions, version > KyCtgRecExceptionsVersion ? 2 : 0);
  EXPECT_EQ(a.CtgFileName, version >= KyCtgRecFileNameVersion ? "list.ctg" : "");
  EXPECT_TRUE(set.Get(1)->Skip);
  EXPECT_EQ(Texts(*set.Get(1)), Texts(*original.Get(1)));
}

class NativeFile : public CTGRecordTest, public ::testing::WithParamInterface<int> {
 protected:
  // The base fixture has no SetUp of its own beyond the library's empty one, so there is nothing
  // to call first.
  void SetUp() override { FillSet(c_); }
};

// Each version on both sides of every step of the records, through the set's record.
TEST_P(NativeFile, TheSetReadsBackWhatItsVersionKeeps) {
  const int version = GetParam();
  for (bool unlinked : {false, true}) {
    std::string error;
    ASSERT_TRUE(TTesEnvironmentOptions::setSaveUnlinked(unlinked));
    TKyMemoryStream stream;
    c_.ps.CTGSet().SaveToStream(stream, version);
    stream.SetPosition(0);
    test::TCTGActionCase other;
    // The other case is created with its own B1. It is removed so that the single block counted
    // afterwards is the one from the stream.
    other.ps.CTGSet().Blocks().RemoveBlock(other.b1);
    ASSERT_TRUE(other.ps.CTGSet().LoadFromStream(stream, version, &error)) << error;
    // Nothing may be left over: a field written at this version but not read would leave bytes
    // behind, even if the values checked looked right.
    EXPECT_EQ(stream.Remaining(), 0);
    ExpectReadSet(c_, other.ps, version, unlinked);
  }
  TTesEnvironmentOptions::setSaveUnlinked(false);
}

// The numbers come in neighbouring pairs around a step, plus the current version. A field that
// begins at a further version is only covered once both neighbours of that step are listed.
INSTANTIATE_TEST_SUITE_P(Gates, NativeFile,
                         ::testing::Values(88, 89, 109, 110, 160, 161, 163, 164, 171, 172, 173, 174, 201, 202,
                                           223, 224, KyCaseFileVersion));

// A damaged record is refused with a reason, never read past its end; a count larger than
// the bytes left is refused before anything is made.
TEST_F(CTGRecordTest, TruncatedOrCorruptSetsAreRefused) {
  FillSet(c_);
  TKyMemoryStream stream;
  c_.ps.CTGSet().SaveToStream(stream, KyCaseFileVersion);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(stream.Size()));
  stream.SetPosition(0);
  stream.ReadExact(bytes.data(), bytes.size());
  test::TCTGActionCase other;
  // Every shorter prefix is tried, from the empty stream to one byte short of the whole, and each
  // must fail with a reason.
  for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
    TKyMemoryStream part(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(cut)));
    std::string reason;
    other.ps.CTGSet().Clear();
    EXPECT_FALSE(other.ps.CTGSet().LoadFromStream(part, KyCaseFileVersion, &reason)) << cut;
    EXPECT_FALSE(reason.empty()) << cut;
  }
  // Every int32 of the stream made huge: refused or read, never a crash or a huge allocation.
  for (std::size_t at = 0; at + 4 <= bytes.size(); ++at) {
    std::vector<std::uint8_t> damaged = bytes;
    // Large but still positive as an int32, so a check for negative counts alone would not stop
    // it.
    const std::int32_t huge = 0x7FFFFFF0;
    std::memcpy(damaged.data() + at, &huge, 4);
    TKyMemoryStream part(std::move(damaged));
    std::string reason;
    other.ps.CTGSet().Clear();
    // A changed value may simply be a different valid number, so success is accepted; only a
    // refusal must give its reason.
    if (!other.ps.CTGSet().LoadFromStream(part, KyCaseFileVersion, &reason)) {
      EXPECT_FALSE(reason.empty()) << at;
    }
  }
}

// The whole path a user takes: a script saves the case in each version the program writes
// and opens it again.
class ScriptSaveAndOpen : public CTGRecordTest,
                          public ::testing::WithParamInterface<std::pair<const char*, int>> {
 protected:
  static void SetUpTestSuite() {
    RegisterAllOptionClasses();
    RegisterAuxFileServices();
    RegisterScriptCommands();
  }
  void SetUp() override {
    FillSet(c_);
    folder_ = test::UniqueTempPath("ctgscript");
    fs::create_directories(folder_);
  }
  void TearDown() override {
    // The opened case lives in a global model slot, not in the fixture, so it has to be freed here
    // or the next test would start with it.
    FreeModelAt(KyFullCaseSlot);
    std::error_code ec;
    // The error-code overload keeps a failed removal from throwing out of the teardown.
    fs::remove_all(folder_, ec);
  }
  bool RunScript(const std::string& statements) {
    const fs::path file = folder_ / "script.aux";
    std::ofstream(file, std::ios::binary) << "SCRIPT\n{\n" << statements << "\n}\n";
    TKyGenericDataModel* model = GetModelAt(KyFullCaseSlot);
    TPowerSystem scratch("scratch");
    // The slot is empty until the first OpenCase, yet the loader needs a model to run on, so a
    // scratch case serves. It is gone when this returns, and callers fetch the opened case through
    // GetPowerSystem.
    if (!model) model = &scratch;
    return LoadAuxFile(file.string(), model, KyAuxFileKindAux, &log_, error_);
  }
  fs::path folder_;
  test::TRecordingLog log_;
  std::string error_;
};

TEST_P(ScriptSaveAndOpen, KeepsTheContingenciesOfTheVersion) {
  const auto [type, version] = GetParam();
  ASSERT_TRUE(TTesEnvironmentOptions::setSaveUnlinked(true));
  std::string error;
  const std::string source = (folder_ / "source.kyb").string();
  // The source is written at the current version whatever the parameter, so anything missing later
  // was dropped by SaveCase in the requested format.
  ASSERT_TRUE(WriteBinaryCaseFile(source, c_.ps, KyCaseFileVersion, TNativeCaseForm::Standard, error)) << error;
  const std::string saved = (folder_ / "saved.kyb").string();
  ASSERT_TRUE(RunScript("OpenCase(\"" + source + "\");\nSaveCase(\"" + saved + "\", " + type + ");\nOpenCase(\"" +
                        saved + "\");"))
      << error_;
  TTesEnvironmentOptions::setSaveUnlinked(false);
  TPowerSystem* opened = GetPowerSystem();
  ASSERT_TRUE(opened);
  // The native file keeps the three-winding transformer, so its action names it again.
  ExpectReadSet(c_, *opened, version, true);
  // A damaged file is refused and the open case stays.
  std::ifstream in(saved, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Binary mode on both sides keeps the bytes as they are, so the missing 40 at the end are the
  // only damage.
  std::ofstream((folder_ / "cut.kyb").string(), std::ios::binary) << bytes.substr(0, bytes.size() - 40);
  EXPECT_FALSE(RunScript("OpenCase(\"" + (folder_ / "cut.kyb").string() + "\");"));
  // The same address and both contingencies show that the failed open neither replaced nor emptied
  // the case in the slot.
  EXPECT_EQ(GetPowerSystem(), opened);
  EXPECT_EQ(opened->CTGSet().Count(), 2);
}

// Each pair joins the format name used in the script with the version number by which
// ExpectReadSet picks the fields to expect.
INSTANTIATE_TEST_SUITE_P(Versions, ScriptSaveAndOpen,
                         ::testing::Values(std::make_pair("KYB9", 61), std::make_pair("KYB10", 103), std::make_pair("KYB11", 134),
                                           std::make_pair("KYB12", 165), std::make_pair("KYB13", 196),
                                           std::make_pair("KYB14", 230)));

// Blocks and global actions are kept by a case that holds no contingency.
TEST_F(CTGRecordTest, ACaseWithoutContingenciesKeepsItsBlocksAndGlobalActions) {
  Add(*c_.b1, "SHUNT 7 OPEN");
  Add(c_.ps.CTGSet().GlobalActions(), "BUS 4 OPEN");
  std::string error;
  std::unique_ptr<TOPFSystem> copy = CopyCaseThroughStream(c_.ps, &error);
  ASSERT_TRUE(copy) << error;
  ASSERT_EQ(copy->CTGSet().Blocks().Count(), 1);
  // Status 0, an empty comment and an empty criteria name give the trailing "|0||"; without
  // make-up sources nothing follows.
  EXPECT_EQ(Texts(*copy->CTGSet().Blocks().Get(0)), std::vector<std::string>{"SHUNT 7 OPEN |0||"});
  EXPECT_EQ(Texts(copy->CTGSet().GlobalActions()), std::vector<std::string>{"BUS 4 OPEN |0||"});
}

// ---- Names from outaged elements ----

TEST(CTGNamesTest, NamesJoinGeneratorAndBranchPartsWithAmpersands) {
  TOPFSystem ps("Names");
  TBus* b12 = test::AddTestBus(ps, 12, test::TTestBus().Named("Twelve A"));
  TBus* b15 = test::AddTestBus(ps, 15);
  // Bus numbers are padded to six digits, and this seven-digit one shows that a longer number is
  // written in full.
  TBus* big = test::AddTestBus(ps, 1234567);
  b15->SetNomVolt(13.8F);
  TGen* gen = test::AddTestGen(ps, b12, "1", 0.5F);
  TTRLine* line = test::AddTestLine(ps, b12, b15, 0.1);
  TTRLine* other = test::AddTestLine(ps, b12, big, 0.1);
  std::vector<TGen*> gens{gen};
  std::vector<TTRLine*> lines{line};
  EXPECT_EQ(BuildContingencyName(&gens, &lines, nullptr, false, 0, "T_", "L_", "G_"),
            "G_000012U" + std::string(gen->GetID().size() < 2 ? "1 " : gen->GetID()) + "&T_000012-000015C1");
  // Bus 15 now has the same nominal voltage as bus 12, so the branch prefix changes from T_ to L_.
  b15->SetNomVolt(138.0F);
  std::vector<TTRLine*> two{line, other};
  std::vector<TBus*> near{b15, b12};
  EXPECT_EQ(BuildContingencyName(nullptr, &two, &near, false, 0, "T_", "L_", "G_"),
            "L_000015-000012C1&L_000012-1234567C1");
  // With these arguments the bus name without its spaces and the nominal voltage follow each
  // number: 000012, TwelveA and 138.
  EXPECT_EQ(BuildContingencyName(nullptr, &lines, nullptr, true, 2, "T_", "L_", "G_"),
            "L_000012TwelveA138-000015B15138C1");
  b15->SetNomVolt(13.8F);
  std::string name;
  AppendBranchNames(name, lines, nullptr, "T_", "L_", true, 0);
  EXPECT_EQ(name, "T_000012138-00001513.8C1");
  // A branch between kV levels under an equivalent line's circuit is named a line: the fixed
  // IDs, and the one the equivalencing options give equivalent lines.
  std::string message;
  const std::string equivID = TEquivOptions::getEquivLineID();
  ASSERT_TRUE(TEquivOptions::setEquivLineID("Q7", message)) << message;
  // The ends are at 138 and 13.8 kV, which would give T_. Circuits 99, eq and the configured Q7
  // turn that into L_, and Q8 shows that an ordinary circuit does not.
  for (const auto& [circuit, expected] : std::vector<std::pair<std::string, std::string>>{
           {"99", "L_000012-000015C99"}, {"eq", "L_000012-000015Ceq"}, {"Q7", "L_000012-000015CQ7"},
           {"Q8", "T_000012-000015CQ8"}}) {
    line->SetCircuit(circuit);
    EXPECT_EQ(BuildContingencyName(nullptr, &lines, nullptr, false, 0, "T_", "L_", "G_"), expected) << circuit;
  }
  ASSERT_TRUE(TEquivOptions::setEquivLineID(equivID, message)) << message;
}

// ---- Full save of results ----

TEST(CTGFullSaveTest, MinimumLeavesOutZeroesAndBlanksShowNoValue) {
  TCTGFSBusData data(nullptr, 1);
  EXPECT_EQ(data.GetFieldText("CTGFullSaveMinValue", 0, 6, 2), "");
  EXPECT_EQ(data.GetFieldText("CTGFullSaveMaxValue", 0, 6, 2), "");
  // The minimum passes over the 0.0 and gives 0.95, yet the zero is still stored: value 1 reads
  // 0.00. Values count from 1, so number 4 lies past the three added and shows blank.
  for (double v : {0.0, 0.95, 1.02}) data.AddValue(v);
  EXPECT_EQ(data.GetFieldText("CTGFullSaveMinValue", 0, 6, 2), "  0.95");
  EXPECT_EQ(data.GetFieldText("CTGFullSaveMaxValue", 0, 6, 2), "  1.02");
  EXPECT_EQ(data.GetFieldText("CTGFullSaveValue", 1, 6, 2), "  0.00");
  EXPECT_EQ(data.GetFieldText("CTGFullSaveValue", 4, 6, 2), "");
}

}  // namespace ctg_record_test
}  // namespace ky
