// Recording events over the solved 9-bus case, the whole-case recordings kept inside the
// simulation folder, and the simulation's companion files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "analysis/simulation/SimulationEvents.h"
#include "analysis/simulation/SimulationFiles.h"
#include "NineBusCaseFixture.h"
#include "foundation/NumberFormat.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/events/TimedEvent.h"
#include "options/SolutionOptions.h"
#include "powerflow/SolutionLoop.h"
#include "powerflow/SolvePowerFlow.h"
#include "support/TestTempPath.h"

namespace ky::recording_events_test {

namespace fs = std::filesystem;

// These tests put recording events on chain_, hand the chain to the writer with a simulated time
// in seconds, and check the text written, the counts returned and the events left over. SetUp
// solves the case first, because the recorded megawatts and voltages are those of the solution.
// The writer takes finished events out of the chain and may move its head, and TearDown frees what
// stays. Whole-case recordings and the companion files (.inu read, .out written) all live in a
// temporary folder that is made anew for each test.
constexpr std::uint8_t Kind(std::string_view k) { return EventKindCode(k); }
constexpr std::uint8_t Act(std::string_view a) { return EventActionCode(a); }

// A file that cannot be opened gives an empty string, so a missing recording shows up as a failed
// comparison and not as an exception.
std::string FileText(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class RecordingEventsTest : public test::NineBusCaseTest {
 protected:
  void SetUp() override {
    // A failed ASSERT in the base SetUp only returns from that function; without this check the
    // test would go on to solve a case that was not read.
    ASSERT_NO_FATAL_FAILURE(test::NineBusCaseTest::SetUp());
    if (HasFatalFailure()) return;
    SolvePowerFlow(ps_);
    ASSERT_EQ(ps_.GetSolutionStatus(), KySolutionSolved);
    folder_ = test::UniqueTempPath("simulation");
    fs::create_directories(folder_);
    context_ = DefaultRecordingContext(folder_);
    context_.Text.TimeSpeedUp = 60;
    // Drops messages logged while reading and solving, since later tests compare the exact number
    // of log lines.
    log_.Clear();
  }
  void TearDown() override {
    FreeEventChain(chain_);
    std::error_code ec;
    // With an error_code, a failed cleanup does not throw out of TearDown.
    fs::remove_all(folder_, ec);
    test::NineBusCaseTest::TearDown();
  }
  // The event is due at 5 s. The chain holds it, so callers may ignore the returned pointer.
  TFileEvent* AddCaseEvent(std::string_view action, std::string_view name) {
    return new TFileEvent(Kind("WRCASE"), Act(action), 5, name, &chain_, true);
  }
  TEvent* chain_ = nullptr;
  fs::path folder_;
  TRecordingContext context_;
};

TEST_F(RecordingEventsTest, AGeneratorRecordingWritesOneTimedLineAndLeavesTheChain) {
  new TEvent(Kind("WRGEN"), 0, 2, 0, "1", nullptr, 5, Act("MW"), 0, 0, &chain_, true);
  // This event is due at 5 s as well but is no recording, so the writer must leave it for others.
  new TFormZoomPanEvent(Kind("WINDOW"), Act("PAN"), 5, "ONELINE", 0, 0, 0, 0, false, u"MAIN", &chain_, true);
  new TEvent(Kind("WRBUS"), 0, 5, 0, "", nullptr, 50, Act("VOLTPU"), 0, 0, &chain_, true);
  // A transfer within one area computes nothing; the event is done without a line.
  new TEvent(Kind("PTDF"), 0, 1, 1, "", nullptr, 5, Act("AREA"), 0, 0, &chain_, true);
  std::ostringstream out;
  const TRecordingResult result = WriteRecordingEvents(out, chain_, true, 5, ps_, context_);
  // Written counts lines and Removed counts finished events: WRGEN gives one of each, while PTDF
  // is removed without a line.
  EXPECT_EQ(result.Written, 1);
  EXPECT_EQ(result.Removed, 2);
  EXPECT_EQ(out.str(), "  0  00:00:05 GEN 2 1 MW  163.00\n");
  ASSERT_NE(chain_, nullptr);
  EXPECT_EQ(chain_->Kind, Kind("WINDOW"));
  ASSERT_NE(chain_->Next(), nullptr);
  EXPECT_EQ(chain_->Next()->Kind, Kind("WRBUS"));
  // Nothing before the first event is due; disabled events write nothing.
  EXPECT_EQ(WriteRecordingEvents(out, chain_, false, 100, ps_, context_).Written, 0);
}

TEST_F(RecordingEventsTest, RecordedFlowsAreInMegawattsLikeTheGenerators) {
  // Bus 1 holds the slack generator and the one branch to bus 4: both see the same MW.
  TTRLine* branch = ps_.FindBranch(1, 4, "1");
  ASSERT_NE(branch, nullptr);
  const TGen* slack = ps_.GetGenByBusAndID(1, "1");
  new TEvent(Kind("WRBRANCH"), 0, 1, 0, "", branch, 5, Act("MW"), 0, 0, &chain_, true);
  new TEvent(Kind("WRBUS"), 0, 9, 0, "", nullptr, 5, Act("VOLTKV"), 0, 0, &chain_, true);
  std::ostringstream out;
  EXPECT_EQ(WriteRecordingEvents(out, chain_, true, 5, ps_, context_).Written, 2);
  // Per-unit voltage times the 345 kV base gives kV, formatted like the writer's column: width 8,
  // two decimals.
  const std::string bus9 = FormatRealWithDecimalsDot(8, 2, ps_.GetBusByNumber(9)->GetVoltPU() * 345);
  // The expected flow is taken from the generator, per unit times the MVA base, so a branch
  // recorded in per unit would fail here.
  EXPECT_EQ(out.str(), "  0  00:00:05 BRANCH      1      4  1 MW " + FormatRealWithDecimalsDot(8, 1, slack->GetMW(false) * GetSBase()) +
                           "\n  0  00:00:05 BUS      9 VOLTKV " + bus9 + "\n");
  // Both events were done, so the writer has set the caller's head pointer to null.
  EXPECT_EQ(chain_, nullptr);
}

TEST_F(RecordingEventsTest, WholeCaseRecordingsStayInsideTheSimulationFolder) {
  AddCaseEvent("PFLIST", "snapshot.txt");
  AddCaseEvent("PTI", "case.raw");
  AddCaseEvent("PFLIST", "../escaped.txt");
  AddCaseEvent("IEEE", (ky::test::TestFolder() / "ky_absolute_escape.cdf").string());
  // An absolute path is accepted when it lies inside the folder; the place decides, not the form
  // of the name.
  AddCaseEvent("PFLIST", (folder_ / "inside.txt").string());
  std::ostringstream out;
  const TRecordingResult result = WriteRecordingEvents(out, chain_, true, 3725, ps_, context_);
  EXPECT_EQ(result.Refused, 2);
  EXPECT_EQ(result.Removed, 3);
  // 3725 s is 1 h (3600) + 2 min (120) + 5 s, hence 01:02:05.
  EXPECT_EQ(FileText(folder_ / "snapshot.txt"), "Korvantine Simulation at 01:02:05\n \n");
  EXPECT_TRUE(fs::exists(folder_ / "inside.txt"));
  const std::string raw = FileText(folder_ / "case.raw");
  EXPECT_NE(raw.find("BUS 9"), std::string::npos) << raw;
  // A whole-case RAW recording is the oldest revision, so any reader takes it.
  EXPECT_NE(raw.substr(0, raw.find('\n')).find("100.00, 23, "), std::string::npos) << raw;
  EXPECT_FALSE(fs::exists(folder_.parent_path() / "escaped.txt"));
  EXPECT_FALSE(fs::exists(ky::test::TestFolder() / "ky_absolute_escape.cdf"));
  // The refused events stay; each refusal is logged.
  int left = 0;
  for (const TEvent* e = chain_; e; e = e->Next()) ++left;
  EXPECT_EQ(left, 2);
  EXPECT_EQ(log_.lines.size(), 2u);
}

TEST_F(RecordingEventsTest, TheStepEventFileIsReadOnceAndALinkIsRefused) {
  const fs::path simulation = folder_ / "training.pws";
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // read.
  std::ofstream(folder_ / "training.inu") << "BUS 5 STATUS 0\n";
  std::string read;
  EXPECT_TRUE(ReadStepEventFile(simulation, [&](const std::string& text) { read = text; }));
  EXPECT_EQ(read, "BUS 5 STATUS 0\n");
  EXPECT_FALSE(fs::exists(folder_ / "training.inu"));
  // The first read erased the file, so there is nothing to hand over and the callback must not
  // run.
  EXPECT_FALSE(ReadStepEventFile(simulation, [&](const std::string&) { read = "again"; }));

  // A link planted in the folder is neither read nor removed, nor is its target.
  const fs::path outside = test::UniqueTempPath("elsewhere.txt");
  // The text differs from the first file's, so reading through the link would change the string
  // checked below.
  std::ofstream(outside) << "GEN 1 1 STATUS 0\n";
  fs::create_symlink(outside, folder_ / "training.inu");
  EXPECT_FALSE(ReadStepEventFile(simulation, [&](const std::string& text) { read = text; }));
  EXPECT_EQ(read, "BUS 5 STATUS 0\n");
  EXPECT_TRUE(fs::exists(outside));
  EXPECT_EQ(log_.lines.size(), 1u);
  // The target lies outside folder_, so TearDown would not remove it.
  fs::remove(outside);
}

TEST_F(RecordingEventsTest, TheRecordingFileGrowsStepByStepAndIsErased) {
  const fs::path simulation = folder_ / "training.pws";
  new TEvent(Kind("WRGEN"), 0, 3, 0, "1", nullptr, 5, Act("STATUS"), 0, 0, &chain_, true);
  new TEvent(Kind("WRGEN"), 0, 2, 0, "1", nullptr, 10, Act("STATUS"), 0, 0, &chain_, true);
  // At 5 s only the first event is due. It leaves the chain, so the call at 10 s adds just the
  // second line and does not repeat the first.
  AppendRecordingEvents(simulation, chain_, true, 5, ps_, context_);
  AppendRecordingEvents(simulation, chain_, true, 10, ps_, context_);
  EXPECT_EQ(FileText(folder_ / "training.out"), "  0  00:00:05 GEN 3 1 STATUS 1\n  0  00:00:10 GEN 2 1 STATUS 1\n");
  EXPECT_TRUE(EraseRecordingFile(simulation));
  EXPECT_FALSE(fs::exists(folder_ / "training.out"));
}

}  // namespace ky::recording_events_test
