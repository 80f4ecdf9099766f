// The main window's case commands without a window: Truncate Bus Names, Load Auxiliary and
// the contingency reference commands.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>

#include "app/shell/AppStartup.h"
#include "app/shell/CaseCommands.h"
#include "app/shell/Program.h"
#include "case/LimitSet.h"
#include "case/OPFSystem.h"
#include "case/PowerSystem.h"
#include "files/CaseFileDispatch.h"
#include "case/TransientModelClasses.h"
#include "foundation/CaptionLookup.h"
#include "foundation/KyRegistry.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "stability/records/TSGenericObject.h"
#include "objects/KyDataModelHolder.h"
#include "objects/ObjectFieldDescriptions.h"
#include "ui/LogSink.h"
#include "support/ScriptTestServices.h"
#include "support/TestCaptions.h"
#include "support/TestLogSinks.h"
#include "support/TestMessageSinks.h"
#include "support/TestTempPath.h"

namespace ky {
namespace case_commands_test {

namespace fs = std::filesystem;

// A user who types the queued answers into input boxes.
class TTypingSink : public test::TQueuedAnswerSink {
 public:
  // The offered text is recorded before the queue is looked at, so a box that gets no answer still
  // leaves its entry in offered. An empty queue returns no value, which is different from
  // returning an empty string.
  std::optional<std::string> InputQuery(const WideString&, const WideString&, const std::string& text) override {
    offered.push_back(text);
    if (typed.empty()) return std::nullopt;
    std::string answer = typed.front();
    typed.pop_front();
    return answer;
  }
  // Answers are taken from the front, one per box, so their order must match the order in which
  // the commands ask.
  std::deque<std::string> typed;
  std::vector<std::string> offered;
};

// Each test gets its own folder, registry, program and message sink. The program is built on a
// pointer to registry_, so registry_ is declared before program_: members are destroyed in reverse
// order, and the registry must outlive the program.
class CaseCommandsTest : public ::testing::Test {
 protected:
  // The current folder is set to the temporary one and ieee14.aux is copied there, which lets the
  // tests load it by its bare name. The sink goes in last, so boxes holds only messages raised
  // once the setup is done.
  void SetUp() override {
    RunProgramStartup();
    test::ResetScriptCaseState();
    folder_ = test::UniqueTempPath("casecommands");
    fs::create_directories(folder_);
    program_ = std::make_unique<TKyProgram>(&registry_);
    program_->Session().SetCurrentFolder(folder_.string());
    fs::copy_file(fs::path(KY_RESOURCES_DIR) / "examples" / "ieee14.aux", folder_ / "ieee14.aux");
    previousSink_ = SetKyMessageSink(&sink_);
  }
  // The earlier sink is put back because sink_ dies with the fixture and the global pointer must
  // not outlast it. Passing an error code to remove_all keeps a failed removal from throwing.
  void TearDown() override {
    SetKyMessageSink(previousSink_);
    program_.reset();
    test::ResetScriptCaseState();
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  // Gives an empty string when no box was shown. Boxes pile up over a test, so this may return an
  // older message if the latest command showed none.
  std::string LastBox() const { return sink_.boxes.empty() ? std::string() : WideToUTF8(sink_.boxes.back().Text); }
  test::TProgramCaptions captions_;
  TKyRegistry registry_;
  fs::path folder_;
  std::unique_ptr<TKyProgram> program_;
  TTypingSink sink_;
  IKyMessageSink* previousSink_ = nullptr;
};

TEST_F(CaseCommandsTest, LoadAuxiliaryWithoutACaseMakesOneAndTruncateTellsWhatItCannotDo) {
  EXPECT_FALSE(TruncateBusNamesCommand(program_->Session()));
  EXPECT_EQ(LastBox(), "No power system is available.");
  ASSERT_EQ(program_->Session().Case(), nullptr);
  ASSERT_TRUE(LoadAuxiliaryCommand(program_->Session(), "ieee14.aux", nullptr));
  TPowerSystem* ps = program_->Session().Case();
  ASSERT_NE(ps, nullptr);
  EXPECT_EQ(ps->BusCount(), 14);

  std::size_t longest = 0;
  for (const TBus* bus : ps->Buses()) longest = std::max(longest, bus->GetName().size());
  // The answer 40 below is meant to find nothing to shorten, which holds only while every name is
  // under 40 bytes.
  ASSERT_LT(longest, 40U);
  // One answer for each of the next two calls: "abc" fails as a number, while "40" is a valid
  // width that no name exceeds.
  sink_.typed = {"abc", "40"};
  EXPECT_FALSE(TruncateBusNamesCommand(program_->Session()));
  EXPECT_EQ(LastBox(), "Invalid integer entered: abc");
  EXPECT_FALSE(TruncateBusNamesCommand(program_->Session()));
  EXPECT_EQ(LastBox(), "No bus names longer than 40 characters were found.");
  // Both boxes offered 8, so the rejected "abc" did not become the next proposal.
  EXPECT_EQ(sink_.offered, (std::vector<std::string>{"8", "8"}));
  // A width that names do pass shortens them.
  sink_.typed = {"3"};
  ASSERT_TRUE(TruncateBusNamesCommand(program_->Session()));
  for (const TBus* bus : ps->Buses()) EXPECT_LE(bus->GetName().size(), 3U) << bus->GetName();
}

TEST_F(CaseCommandsTest, AppendReadsAFileIntoTheOpenCaseOnly) {
  const std::string raw = test::SharedDataFolder() + "/cases/raw/mp_case_ieee30_v33.raw";
  ASSERT_TRUE(test::SharedDataFile(raw));
  EXPECT_FALSE(AppendCaseCommand(program_->Session(), raw, 2, nullptr));  // no case
  ASSERT_TRUE(LoadAuxiliaryCommand(program_->Session(), "ieee14.aux", nullptr));
  ASSERT_TRUE(AppendCaseCommand(program_->Session(), raw, 2, nullptr));
  // The buses are matched by number: 14 + 16 new ones gives 30. Had all 30 been added beside the
  // old ones, the count would be 44.
  EXPECT_EQ(program_->Session().Case()->BusCount(), 30);  // 1 to 14 replaced, 15 to 30 added
}

TEST_F(CaseCommandsTest, TheExternalSystemIsSavedOnlyWhenBusesAreMarkedAndTheUserNamesAFile) {
  ASSERT_TRUE(LoadAuxiliaryCommand(program_->Session(), "ieee14.aux", nullptr));
  TPowerSystem* ps = program_->Session().Case();
  int asked = 0;
  std::string proposed;
  const std::string file = (folder_ / "external.aux").string();
  bool accept = true;
  // The lambda captures by reference, so changing accept alters the outcome of later calls. It
  // fills in the name and type even when it refuses, so the Cancelled case shows that the command
  // goes by the returned bool and not by the name.
  const auto dialog = [&](std::string& fileName, std::uint8_t& fileType) {
    ++asked;
    proposed = fileName;
    fileName = file;
    fileType = 17;
    return accept;
  };
  EXPECT_EQ(SaveExternalSystemCommand(*ps, false, dialog), TKyExternalSaveResult::Empty);
  // The check for marked buses comes before the dialog, so with nothing to save the user is never
  // asked for a name.
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(LastBox(), WideToUTF8(GetMsgText("EquivNew", "KYS_Msg_SubsystemEmpty")));
  for (int number : {1, 2, 5}) ps->GetBusByNumber(number)->SetExternal(true);
  accept = false;
  EXPECT_EQ(SaveExternalSystemCommand(*ps, false, dialog), TKyExternalSaveResult::Cancelled);
  EXPECT_FALSE(fs::exists(file));
  accept = true;
  ASSERT_EQ(SaveExternalSystemCommand(*ps, false, dialog), TKyExternalSaveResult::Saved);
  // The cancelled call had already overwritten its file name, yet the next call proposes "Temp"
  // again, so nothing is carried over from a refusal.
  EXPECT_EQ(proposed, "Temp");
  // The file is read into a separate system with the same type, 17, that the dialog chose. Finding
  // 3 buses instead of 14 proves that only the marked ones were written.
  TOPFSystem back("Back");
  int warnings = 0;
  std::string error;
  ASSERT_TRUE(AppendCaseDispatch(file, 17, back, nullptr, warnings, error)) << error;
  EXPECT_EQ(back.BusCount(), 3);
  EXPECT_EQ(ps->BusCount(), 14);  // the case keeps its buses
}

// Export Case Object Fields to a text file: a file that exists is replaced only on Yes, the
// written file is offered for opening, and a failed write is told and offers nothing.
TEST_F(CaseCommandsTest, TheObjectFieldsExportAsksBeforeReplacingAFileAndOffersToOpenTheWrittenOne) {
  ASSERT_TRUE(LoadAuxiliaryCommand(program_->Session(), "ieee14.aux", nullptr));
  const TPowerSystem& ps = *program_->Session().Case();
  // Answers feeds the message boxes in order. Written is both the expected return value and
  // whether the file starts with the new header; Boxes counts every message, questions and errors
  // alike.
  struct TCase {
    const char* Name;
    const char* File;
    bool Exists;
    std::deque<int> Answers;
    bool Written;
    bool Opened;
    std::size_t Boxes;
  };
  // Replacing takes two boxes, one to confirm and one to offer opening. Answering No to the first
  // ends the export after one box, and a failed write shows a single message that needs no answer.
  const TCase cases[] = {
      {"new, not opened", "new1.txt", false, {KyResultNo}, true, false, 1},
      {"new, opened", "new2.txt", false, {KyResultYes}, true, true, 1},
      {"kept on No", "old1.txt", true, {KyResultNo}, false, false, 1},
      {"replaced on Yes", "old2.txt", true, {KyResultYes, KyResultNo}, true, false, 2},
      {"in a folder that does not exist", "missing/fields.txt", false, {}, false, false, 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const fs::path file = folder_ / c.File;
    // The stream is a temporary, closed at the end of this statement, so "old" is on disk before
    // the export looks at the file.
    if (c.Exists) std::ofstream(file) << "old\n";
    // Boxes and answers are reset for each row so that a leftover from one cannot change the count
    // or the replies of the next.
    sink_.boxes.clear();
    sink_.answers = c.Answers;
    std::vector<std::string> opened;
    EXPECT_EQ(ExportObjectFieldsToTextFile(ps, file.string(), [&](const std::string& name) { opened.push_back(name); }),
              c.Written);
    EXPECT_EQ(sink_.boxes.size(), c.Boxes);
    EXPECT_EQ(opened, c.Opened ? std::vector<std::string>{file.string()} : std::vector<std::string>{});
    // If the file was never made, the stream fails to open and first stays empty, which is what
    // the missing folder row expects.
    std::ifstream in(file);
    std::string first;
    std::getline(in, first);
    if (c.Written)
      EXPECT_EQ(first, KyObjectFieldsHeader);
    else
      EXPECT_EQ(first, c.Exists ? "old" : "");
  }
}

TEST_F(CaseCommandsTest, TheReferenceIsSetOnlyOnYesAndRestoredWithItsVoltages) {
  EXPECT_FALSE(SetAsReferenceCommand(program_->Session()));  // no case
  ASSERT_TRUE(LoadAuxiliaryCommand(program_->Session(), "ieee14.aux", nullptr));
  TPowerSystem* ps = program_->Session().Case();
  sink_.answers = {KyResultNo};
  EXPECT_FALSE(SetAsReferenceCommand(program_->Session()));
  EXPECT_EQ(ps->GetCTGReferenceState(), nullptr);
  EXPECT_NE(LastBox().find(WideToUTF8(GetMsgText("MainForm", "KYS_Msg_ActionSetCaseStoresAsStarting:5"))),
            std::string::npos);
  sink_.answers = {KyResultYes};
  ASSERT_TRUE(SetAsReferenceCommand(program_->Session()));
  ASSERT_NE(ps->GetCTGReferenceState(), nullptr);
  TBus* bus = ps->Buses().back();
  const double kept = bus->GetVoltPU();
  // The shift of 0.2 is four times the tolerance used below. From 1.0, for example, the voltage
  // becomes 1.2, well outside 0.95 to 1.05, so a restore that did nothing would fail the check.
  bus->SetVoltPolar(kept + 0.2, bus->GetAngleRad());
  // The questions from setting the reference are dropped here, so the final check shows that
  // restoring asks nothing.
  sink_.boxes.clear();
  EXPECT_TRUE(RestoreReferenceCommand(program_->Session()));
  EXPECT_NEAR(bus->GetVoltPU(), kept, 0.05);  // put back (and solved)
  EXPECT_TRUE(sink_.boxes.empty());
}

TEST_F(CaseCommandsTest, TransientStabilityDataGoOnlyOnYes) {
  ASSERT_TRUE(LoadAuxiliaryCommand(program_->Session(), "ieee14.aux", nullptr));
  TPowerSystem* ps = program_->Session().Case();
  EXPECT_FALSE(ClearAllTransientStabilityDataCommand(program_->Session()));  // none to clear: nothing asked
  EXPECT_TRUE(sink_.boxes.empty());
  std::vector<const TKyObjectClass*> models;
  ListTransientModelClasses(models);
  TGen* gen = ps->Gens().front();
  // One model of the first class that attaches to a generator is enough to give the case something
  // to clear. If no such class were listed, the assertion after the loop would stop the test.
  for (const TKyObjectClass* cls : models)
    if (const auto* model = dynamic_cast<const TTSModelClass*>(cls); model && model->Attachment() == TTSAttachment::Gen) {
      gen->AddModel(model->Create(ps, true, gen));
      break;
    }
  ASSERT_TRUE(ps->HasTSModelRecords());
  sink_.answers = {KyResultNo};
  EXPECT_FALSE(ClearAllTransientStabilityDataCommand(program_->Session()));
  EXPECT_TRUE(ps->HasTSModelRecords());
  sink_.answers = {KyResultYes};
  EXPECT_TRUE(ClearAllTransientStabilityDataCommand(program_->Session()));
  EXPECT_FALSE(ps->HasTSModelRecords());
}

TEST_F(CaseCommandsTest, TheRobustSolutionLogsItsOutcomeByTheModel) {
  // Without a case the command returns -1, while the solved runs below return 0.
  EXPECT_EQ(RobustSolutionCommand(nullptr, false), -1);
  const std::string file = test::SharedDataFolder() + "/cases/raw/mp_case_ieee30_v33.raw";
  ASSERT_TRUE(test::SharedDataFile(file));
  std::string error;
  ASSERT_TRUE(program_->Session().OpenCaseFile(file, 2, true, error)) << error;
  ASSERT_TRUE(program_->Modes().EnterRunMode());
  test::TRecordingLog log;
  // The log is a local object, so the previous sink must be back before the test returns. The
  // calls in between use EXPECT, which carries on after a failure; an ASSERT would return early
  // and leave the global pointer dangling.
  IKyLogSink* previous = SetKyLogSink(&log);
  EXPECT_EQ(RobustSolutionCommand(program_->Session().Case(), false), 0);
  EXPECT_EQ(RobustSolutionCommand(program_->Session().Case(), true), 0);
  SetKyLogSink(previous);
  EXPECT_TRUE(log.Has(WideToUTF8(GetLogText("MainForm", "KYS_Log_SuccessfulRobustConsolPFSol"))));
  EXPECT_TRUE(log.Has(WideToUTF8(GetLogText("MainForm", "KYS_Log_SuccessfulRobustConsolidated"))));
  const std::string lowVoltage = WideToUTF8(GetLogText("MainForm", "KYS_Log_ButMayHaveConvergedLowVolt"));
  EXPECT_FALSE(log.Has(lowVoltage));
  // With a cutoff above every solved voltage the solution is suspect.
  TPowerSystem* ps = program_->Session().Case();
  ASSERT_GT(ps->LimitSetCount(), 0);
  // The cutoff is raised in every limit set, so the result does not depend on which set a bus
  // belongs to.
  for (int i = 0; i < ps->LimitSetCount(); ++i) ps->GetLimitSetByIndex(i)->SetLowVSuspectCutoff(2.0F);
  // The same log can be used again because the low voltage text was just shown to be absent from
  // it.
  previous = SetKyLogSink(&log);
  EXPECT_EQ(RobustSolutionCommand(ps, false), 0);
  SetKyLogSink(previous);
  EXPECT_TRUE(log.Has(lowVoltage));
  // Only the buses monitored for the power flow are suspects: with no area reporting limits,
  // none is, however high the cutoff.
  for (TArea* area : ps->Areas())
    if (area) area->SetReportLimits(false);
  // A fresh log is needed, since the first one already holds the low voltage text.
  test::TRecordingLog unmonitored;
  previous = SetKyLogSink(&unmonitored);
  EXPECT_EQ(RobustSolutionCommand(ps, false), 0);
  SetKyLogSink(previous);
  // Finding the success message shows that the log was receiving text, which gives the missing low
  // voltage message its meaning.
  EXPECT_TRUE(unmonitored.Has(WideToUTF8(GetLogText("MainForm", "KYS_Log_SuccessfulRobustConsolPFSol"))));
  EXPECT_FALSE(unmonitored.Has(lowVoltage));
}

}  // namespace case_commands_test
}  // namespace ky
