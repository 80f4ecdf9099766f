// Contingencies, blocks and the global actions in auxiliary files: written with their
// SUBDATA blocks (actions, results, solution options, what occurred, exceptions) and read by
// the script's LoadAux into a fresh case equal, in both delimiters and all three key styles;
// and the readers' edge cases.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/contingency/CTGActionCase.h"
#include "analysis/contingency/CTGAuxWriter.h"
#include "case/CTGSet.h"
#include "case/contingency/CTGMonitoringExceptions.h"
#include "case/contingency/CTGRecords.h"
#include "files/AuxFileLoader.h"
#include "files/CustomAuxFileData.h"
#include "objects/FileTypeTable.h"
#include "objects/BasicObj.h"
#include "objects/KyObjectText.h"
#include "objects/ModeFlags.h"
#include "script/ScriptCommands.h"
#include "support/TestCaptions.h"
#include "support/TestLogSinks.h"
#include "support/TestTempPath.h"

namespace ky {
namespace ctg_aux_blocks_test {

// Each line is parsed for the record's own element class, so a global, a block and a contingency
// action each get their own type. ASSERT_TRUE returns from this helper alone: after a line that
// does not parse, the caller goes on with just the actions appended so far, and an Items(n) that
// counts on the missing one has nothing to point at.
void AddActions(TCTGRecNaked& record, TPowerSystem& ps, std::initializer_list<const char*> lines) {
  for (const char* line : lines) {
    std::string message;
    std::unique_ptr<TCTGElement> action;
    ASSERT_TRUE(ParseAction(record.Actions().ElementClass(), ps, line, false, message, action)) << line;
    record.Actions().Append(std::move(action));
  }
}

// Everything a record carries, as text, to compare two cases.
std::string Describe(const TCTGRecNaked& record) {
  // The class name comes first, so a block and a contingency with the same actions still describe
  // differently. Objects are given by text and never by address, because the two cases compared
  // hold separate objects.
  std::ostringstream out;
  out << record.Class().objectName() << " skip " << record.Skip << "\n";
  // Criteria go in by name for the same reason. The cast to int prints the status as a number,
  // where a byte-sized value would be streamed as a character.
  for (const auto& a : record.Actions().All())
    out << "  " << a->GetFileText(0) << " | " << CTGCriteriaName(a->ModelCriteria) << " | " << int(a->ActionStatus)
        << " | " << a->Comment << "\n";
  // Global actions and blocks are not TCtgRec, so the cast gives null and their description ends
  // with the actions; results, options and exceptions exist on contingencies alone.
  const auto* r = dynamic_cast<const TCtgRec*>(&record);
  if (!r) return out.str();
  out << " processed " << r->Processed << " solved " << r->Solved << " counts " << r->NBranchViol << " "
      << r->NVoltViol << " " << r->NInterfaceViol << " options [" << r->SolutionOptionNames << "] ["
      << r->SolutionOptionValues << "] file " << r->CtgFileName << "\n";
  for (const TLimitViol* v = r->ViolationChain.Head(); v; v = v->Next) out << "  viol " << v->GetRecordLine(0) << "\n";
  for (const std::string& line : r->WhatOccurred) out << "  occurred " << line << "\n";
  // The list is absent until something asks for it, hence the null test. A record without a list
  // and one with an empty list describe alike.
  if (r->Exceptions)
    for (int k = 0; k < r->Exceptions->Count(); ++k)
      out << "  exception " << r->Exceptions->Items(k)->GetIdentifierText() << " "
          << r->Exceptions->Items(k)->GetStatusText() << "\n";
  return out.str();
}

// The order is fixed: global actions, blocks, records, then the set's violation total. Equal texts
// therefore also mean equal order of blocks and records, and the total at the end shows violations
// that a reader counted twice or not at all.
std::string DescribeSet(TPowerSystem& ps) {
  std::string text = Describe(ps.CTGSet().GlobalActions());
  for (int k = 0; k < ps.CTGSet().Blocks().Count(); ++k) text += Describe(*ps.CTGSet().Blocks().Get(k));
  for (const auto& r : ps.CTGSet().Records()) text += Describe(*r);
  return text + "total " + std::to_string(ps.CTGSet().GetViolationTotal());
}

// Holds what each round trip shares: a log that collects messages, a case filler, a writer and a
// loader that goes through the script command. The log sink and the subdata key style are
// program-wide state, so the fixture puts both back after each test.
class CTGAuxBlocksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The file services and the script commands must be registered before a test runs LoadAux,
    // which needs both.
    RegisterAuxFileServices();
    RegisterScriptCommands();
    previousLog_ = SetKyLogSink(&log_);
  }
  void TearDown() override {
    // log_ is a member and dies with the fixture, so the sink must stop pointing at it here. The
    // key style is reset too, since the first test leaves it at its last value, the label style.
    SetKyLogSink(previousLog_);
    SetSubDataKeyIdentifier(KySubDataKeyPrimary);
  }
  // Global actions, a block, a solved contingency with results and every block, one never
  // run and one that did not solve.
  static void Fill(test::TCTGActionCase& c) {
    TPowerSystem& ps = c.ps;
    TCTGSet& set = ps.CTGSet();
    // The statuses, comments and names below are chosen to be hard to carry: a status set away
    // from what parsing gave, and a comment with both a comma and quotes, which are the very
    // characters that delimit fields in the file.
    AddActions(set.GlobalActions(), ps, {"BRANCH 1 2 1 OPEN"});
    set.GlobalActions().Actions().Items(0)->ActionStatus = ctg_status::Never;
    AddActions(*c.b1, ps, {"GEN 1 1 OPEN"});
    c.b1->Actions().Items(0)->Comment = "unit, \"one\"";
    TCtgRec& solved = *set.Add(std::make_unique<TCtgRec>("Solved \"A\"", &ps));
    // The interface's name is in single quotes with its inner quotes doubled, so 'Tie ''A'''
    // stands for Tie 'A'. The contingency's own name holds double quotes, which covers the other
    // kind.
    AddActions(solved, ps, {"BRANCH 5 6 1 OPEN", "CTGELEMENTBLOCK B1", "LOAD 4 OPEN", "INTERFACE 'Tie ''A''' OPEN"});
    solved.Actions().Items(2)->ActionStatus = ctg_status::PostCheck;
    solved.Processed = solved.Solved = true;
    // The pointer from new is not kept: the constructor gets the chain's tail and links the
    // violation in there, and from then on it is reached through ViolationChain. Passing Tail()
    // afresh each time keeps the three in the order written here.
    new TLimitViol(&ps, c.l56, c.l56->GetFromBus(), 1, lv_kind::BranchMVA, 120.5F, 100, solved.ViolationChain.Tail());
    new TLimitViol(&ps, c.Bus(4), c.Bus(4), 0, lv_kind::VoltLow, 0.91F, 0.95F, solved.ViolationChain.Tail());
    new TLimitViol(&ps, c.tie, nullptr, 0, lv_kind::Interface, 55, 50, solved.ViolationChain.Tail());
    // Counting comes after the third violation is linked, or the record's counts would fall short
    // of its chain. The set's total is kept apart from the records and is raised by hand; its 3
    // must match the one branch, one voltage and one interface violation, because the reader's own
    // total is compared with it.
    solved.CountLimitViolations();
    set.AddViolations(3);
    solved.WhatOccurred = {"Applied:", "  OPEN Line 5 6 | Opened", "Skipped:", "  OPEN Load 4 | criteria"};
    solved.MonitoringExceptions().SetException(&solved, c.l56, "", ctg_monitor::Exclude);
    solved.MonitoringExceptions().SetException(&solved, c.Bus(4), "", ctg_monitor::Include);
    // Names and values are two parallel lists split by spaces: MaxItr goes with 30 and
    // DoOneIteration with NO. A name added to one needs a value at the same place in the other.
    solved.SolutionOptionNames = "MaxItr DoOneIteration";
    solved.SolutionOptionValues = "30 NO";
    solved.CtgFileName = "post.aux";
    set.Add(std::make_unique<TCtgRec>("Never run", &ps));
    TCtgRec& failed = *set.Add(std::make_unique<TCtgRec>("Failed", &ps));
    AddActions(failed, ps, {"BRANCH 4 5 1 OPEN"});
    // Processed without Solved is the state written as "UNSOLVED". The record "Never run" has
    // neither flag, and so differs from this one in the file by having no results block.
    failed.Processed = true;
  }
  // The set written as an auxiliary file with every block.
  static std::string Write(TPowerSystem& ps, int form) {
    TAuxWriteOptions options;
    options.Form = form;
    // options holds a pointer to this local list, so the list must live until the last of the
    // three sections is written.
    TKyClassList blocks = CTGRecordSubDataClasses(true);
    std::erase(blocks, &CTGElementAppendBlockClass());
    options.SubDataClasses = &blocks;
    std::ostringstream out;
    std::string error;
    TCTGSet& set = ps.CTGSet();
    // The sections go out as global actions, blocks, contingencies, so that block B1 already has
    // its actions when the contingency calling it is read. The checks are EXPECT and not ASSERT
    // because a function that returns a value cannot use the latter.
    std::vector<TKyObject*> objects{&set.GlobalActions()};
    EXPECT_TRUE(TCustomAuxFileData::WriteDataSection(out, ps, error, options, objects, nullptr,
                                                      TCTGRecNaked::StaticClass()))
        << error;
    objects.clear();
    for (int k = 0; k < set.Blocks().Count(); ++k) objects.push_back(set.Blocks().Get(k));
    EXPECT_TRUE(TCustomAuxFileData::WriteDataSection(out, ps, error, options, objects, nullptr,
                                                      TCTGElementBlock::StaticClass()));
    objects.clear();
    for (const auto& r : set.Records()) objects.push_back(r.get());
    EXPECT_TRUE(TCustomAuxFileData::WriteDataSection(out, ps, error, options, objects, nullptr,
                                                      TCtgRec::StaticClass()));
    return out.str();
  }
  // Loads the text through the script's LoadAux; answers the script's error.
  std::string TryLoadAux(TPowerSystem& ps, const std::string& text) {
    // The name is unique to each call, so loads that follow one another or run side by side do not
    // share a file.
    const std::filesystem::path file = test::UniqueTempPath("ctg.aux");
    // The stream is a temporary, closed at the end of this statement; its text is thus on disk
    // before the script opens the file.
    std::ofstream(file) << text;
    TKyGenericDataModel* model = &ps;
    std::string error;
    // Clearing the error on success makes an empty answer mean "loaded". The file is removed on
    // either outcome. A failed load does not empty the case: tests below look at records that were
    // read before the failure.
    if (RunScriptText(model, &log_, "LoadAux(\"" + file.string() + "\");", error)) error.clear();
    std::filesystem::remove(file);
    return error;
  }
  void LoadAux(TPowerSystem& ps, const std::string& text) { EXPECT_EQ(TryLoadAux(ps, text), ""); }

  test::TProgramCaptions captions_;
  test::TRecordingLog log_;
  IKyLogSink* previousLog_ = nullptr;
};

TEST_F(CTGAuxBlocksTest, TheSetReadsBackEqualInBothDelimitersAndEveryKeyStyle) {
  // Three styles by two forms make six rounds, each with its own source and fresh case so that
  // nothing carries over. The style is set before writing and stays in force while the text is
  // read back.
  for (const std::uint8_t style : {KySubDataKeyPrimary, KySubDataKeySecondary, KySubDataKeyLabel})
    for (const int form : {AuxFormAuxDef, AuxFormAuxCsv}) {
      SCOPED_TRACE("style " + std::to_string(style) + " form " + std::to_string(form));
      SetSubDataKeyIdentifier(style);
      test::TCTGActionCase source;
      Fill(source);
      const std::string text = Write(source.ps, form);
      test::TCTGActionCase fresh;
      LoadAux(fresh.ps, text);
      EXPECT_EQ(DescribeSet(fresh.ps), DescribeSet(source.ps)) << text;
      // Never run: no results block; not solved: "UNSOLVED" and no counts.
      std::size_t blocks = 0;
      for (std::size_t at = text.find("<SUBDATA LimitViol>"); at != std::string::npos;
           at = text.find("<SUBDATA LimitViol>", at + 1))
        ++blocks;
      // One block belongs to the solved contingency, whose three violations share it, and one to
      // "Failed".
      EXPECT_EQ(blocks, 2u);
      EXPECT_NE(text.find("UNSOLVED"), std::string::npos);
      EXPECT_EQ(fresh.ps.CTGSet().FindByName("Never run")->GetProcessed(), false);
    }
}

// The search resumes one character after each hit, so overlapping hits count too: "aa" is found
// twice in "aaa".
std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// "Replace SUBDATA with DATA": the actions leave their records' blocks for DATA rows of
// their own types and read back equal in every key style, criteria the case lacks kept by
// name; a record whose action has make-up sources, which a row cannot carry, keeps its block.
TEST_F(CTGAuxBlocksTest, ActionsWrittenAsRowsReadBackEqualInEveryKeyStyle) {
  for (const int style : {KyKeyIdentifierPrimary, KyKeyIdentifierSecondary, KyKeyIdentifierLabel}) {
    SCOPED_TRACE("style " + std::to_string(style));
    test::TCTGActionCase source;
    Fill(source);
    // This name matches no filter in the case, so there is no criteria object to link and the name
    // alone has to survive the trip.
    source.ps.CTGSet().FindByName("Failed")->Actions().Items(0)->UnlinkedCriteriaName = "Later Filter";
    TCtgRec& madeUp = test::AddParsedContingency(source.ps, {"BRANCH 4 5 1 OPEN", "GEN 1 1 OPEN"});
    madeUp.Actions().Items(1)->MakeUpSources = std::make_unique<TCtgDispatchList>();
    // One source on the second action is enough to keep the whole record in block form, its plain
    // BRANCH action included.
    madeUp.Actions().Items(1)->MakeUpSources->Add(3, 1.0F);
    TCTGAuxWriteChoices choices;
    choices.Options = false;
    choices.ActionsAsRows = true;
    choices.KeyIdentifier = style;
    std::ostringstream out;
    std::string error;
    ASSERT_TRUE(WriteContingencyAux(source.ps, out, choices, error)) << error;
    const std::string text = out.str();
    // The single block is the made-up record's. Each of the three row types has one section, so
    // the rows of several contingencies share one DATA header.
    EXPECT_EQ(Occurrences(text, "<SUBDATA CTGElement>"), 1u) << text;
    for (const char* type : {"GlobalContingencyActionsElement", "CTGElementBlockElement", "ContingencyElement"})
      EXPECT_EQ(Occurrences(text, std::string("DATA (") + type + ","), 1u) << type;
    EXPECT_FALSE(GetActionsWrittenAsRows()) << "the blocks are written again once the file is";
    test::TCTGActionCase fresh;
    LoadAux(fresh.ps, text);
    EXPECT_EQ(DescribeSet(fresh.ps), DescribeSet(source.ps)) << text;
    // Describe reads neither UnlinkedCriteriaName nor MakeUpSources, so equal descriptions do not
    // prove these two; they are checked on their own.
    EXPECT_EQ(fresh.ps.CTGSet().FindByName("Failed")->Actions().Items(0)->UnlinkedCriteriaName, "Later Filter");
    const TCTGElement* compensated = fresh.ps.CTGSet().FindByName(madeUp.GetName())->Actions().Items(1);
    ASSERT_TRUE(compensated->MakeUpSources);
    EXPECT_EQ(compensated->MakeUpSources->Count(), 1);
  }
}

// Rows of actions: the same action twice is one action that the row of a later section updates
// (one section names each action once); a block
// named by a row is made; a row of a contingency the case lacks, or a text that is no action,
// is refused with the row's place.
TEST_F(CTGAuxBlocksTest, ActionRowsFindTheirRecordAndRefuseWhatTheyCannotPlace) {
  test::TCTGActionCase c;
  // The second ContingencyElement section spells the contingency and the action in lower case.
  // Both are matched without regard to case, so the first action changes from ALWAYS and "first"
  // to NEVER and "second" and the count stays 2.
  LoadAux(c.ps, R"(DATA (Contingency, [CTGLabel])
{
"Only"
}
DATA (ContingencyElement, [CTGLabel, WhoAmI:1, FilterName, ActionStatus, Comment])
{
"Only", "BRANCH 5 6 1 OPEN", "", "ALWAYS", "first"
"Only", "LOAD 4 OPEN", "", "POSTCHECK", ""
}
DATA (ContingencyElement, [CTGLabel, WhoAmI:1, FilterName, ActionStatus, Comment])
{
"only", "branch 5 6 1 open", "", "NEVER", "second"
}
DATA (CTGElementBlockElement, [CTGLabel, WhoAmI:1, FilterName, ActionStatus, Comment])
{
"Fresh Block", "GEN 1 1 OPEN", "", "CHECK", ""
}
)");
  TCtgRec* only = c.ps.CTGSet().FindByName("Only");
  ASSERT_TRUE(only);
  ASSERT_EQ(only->Actions().Count(), 2);
  EXPECT_EQ(only->Actions().Items(0)->ActionStatus, ctg_status::Never);
  EXPECT_EQ(only->Actions().Items(0)->Comment, "second");
  EXPECT_EQ(only->Actions().Items(1)->ActionStatus, ctg_status::PostCheck);
  const TCTGElementBlock* block = c.ps.CTGSet().Blocks().FindBlockByName("Fresh Block");
  ASSERT_TRUE(block);
  EXPECT_EQ(block->Actions().Count(), 1);
  const std::string header = "DATA (ContingencyElement, [CTGLabel, WhoAmI:1, FilterName, ActionStatus])\n{\n";
  EXPECT_NE(TryLoadAux(c.ps, header + "\"Nobody\", \"BRANCH 4 5 1 OPEN\", \"\", \"CHECK\"\n}\n").find("Nobody"),
            std::string::npos);
  // A row makes a missing block but not a missing contingency.
  EXPECT_FALSE(c.ps.CTGSet().FindByName("Nobody"));
  EXPECT_NE(TryLoadAux(c.ps, header + "\"Only\", \"NOTHING AT ALL\", \"\", \"CHECK\"\n}\n"), "");
  EXPECT_EQ(only->Actions().Count(), 2);
}

TEST_F(CTGAuxBlocksTest, ReadersTakeLateBlocksCommentsStatusesAndOldResults) {
  test::TCTGActionCase c;
  // In the action lines a second field starting with // is a comment and leaves the status at
  // Check; otherwise it names the criteria. "" gives no criteria, an unknown name is kept as text,
  // and the word after POSTCHECK does not stop the line from being read. LATER finds the block
  // "Later" despite its case.
  LoadAux(c.ps, R"(DATA (Contingency, [CTGLabel])
{
"Late"
   <SUBDATA CTGElement>
     "CTGELEMENTBLOCK LATER" "" ALWAYS
     "BRANCH 5 6 1 OPEN" "//two, words"
     "BRANCH 4 5 1 OPEN" "NoSuchFilter" POSTCHECK extra
   </SUBDATA>
"Old"
   <SUBDATA LimitViol>
     NVOLTVIOL 1
     NBRANCHVIOL 1
     VLOW 4 0.95000 0.91000
     BMVA 5 6 1 5 100.00000 120.00000
     END
   </SUBDATA>
}
DATA (CTGElementBlock, [CTGLabel])
{
"Later"
   <SUBDATA CTGElement>
     "GEN 1 1 OPEN"
   </SUBDATA>
}
)");
  TCtgRec* late = c.ps.CTGSet().FindByName("Late");
  ASSERT_TRUE(late);
  ASSERT_EQ(late->Actions().Count(), 3);
  const TCTGElement* call = late->Actions().Items(0);
  EXPECT_EQ(call->ObjectKind, ctg_kind::Block);  // linked when the block came
  EXPECT_EQ(call->ActionStatus, ctg_status::Always);
  EXPECT_EQ(call->ModelCriteria, nullptr);
  EXPECT_EQ(late->Actions().Items(1)->Comment, "two, words");
  EXPECT_EQ(late->Actions().Items(1)->ActionStatus, ctg_status::Check);
  EXPECT_EQ(late->Actions().Items(2)->UnlinkedCriteriaName, "NoSuchFilter");
  EXPECT_EQ(late->Actions().Items(2)->ActionStatus, ctg_status::PostCheck);
  EXPECT_EQ(log_.lines.size() >= 2, true);
  TCtgRec* old = c.ps.CTGSet().FindByName("Old");
  ASSERT_TRUE(old);
  EXPECT_TRUE(old->GetSolved());
  EXPECT_EQ(old->NVoltViol, 1);
  EXPECT_EQ(old->NBranchViol, 1);
  EXPECT_EQ(old->ViolationChain.Count(), 2);
  // The old form gives the counts and also lists the violations. Adding both would make 4.
  EXPECT_EQ(c.ps.CTGSet().GetViolationTotal(), 2);  // counted once
}

TEST_F(CTGAuxBlocksTest, WhatOccurredAndExceptionRecordsFindTheirContingency) {
  test::TCTGActionCase c;
  // An exception of a contingency the case lacks names nothing: the load fails on it once
  // its section is read.
  EXPECT_NE(TryLoadAux(c.ps, R"(DATA (WhatOccurredDuringContingency, [CTGLabel, CTGWhatOccurred])
{
"New", "OPEN Line 5 6 | Opened"
}
DATA (ContingencyMonitoringException, [CTGLabel, LimViolID, CTGMonExceptStatus])
{
"New", "Branch '5' '6' '1'", "Exclude"
"New", "Branch '97' '98' '1'", "Include"
"Nobody", "Bus '4'", "Include"
}
)").find("Could not find ContingencyMonitoringException 'Nobody' 'Bus '4'' (line 9)"),
            std::string::npos);
  TCtgRec* record = c.ps.CTGSet().FindByName("New");
  ASSERT_TRUE(record);
  // The row holds the bare text; the reader supplies the "Applied:" heading and the two-space
  // indent.
  EXPECT_EQ(record->WhatOccurred, (std::vector<std::string>{"Applied:", "  OPEN Line 5 6 | Opened"}));
  ASSERT_TRUE(record->Exceptions);
  ASSERT_EQ(record->Exceptions->Count(), 2);
  EXPECT_EQ(record->Exceptions->Items(0)->Element, c.l56);
  EXPECT_EQ(record->Exceptions->Items(0)->Status, ctg_monitor::Exclude);
  // An element the case lacks is no error, unlike a missing contingency: the exception stays with
  // a null Element and its text as written.
  EXPECT_EQ(record->Exceptions->Items(1)->Element, nullptr);
  EXPECT_EQ(record->Exceptions->Items(1)->UnlinkedText, "Branch '97' '98' '1'");
  EXPECT_FALSE(c.ps.CTGSet().FindByName("Nobody"));
}

}  // namespace ctg_aux_blocks_test
}  // namespace ky
