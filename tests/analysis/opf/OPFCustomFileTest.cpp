// The OPF customisation file: options with their fall-backs, area, generator, line and phase
// shifter records, and a read error that names its physical line.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "analysis/opf/OPFCustomFile.h"
#include "analysis/opf/OPFTestSupport.h"
#include "case/OPFSystem.h"
#include "network/CaseBuilder.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "options/OPFOptions.h"
#include "support/TestCaptions.h"
#include "support/TestLogSinks.h"
#include "ui/LogSink.h"

namespace ky {
namespace opf_custom_file_test {

// Each test gets a fresh two-bus case with one line and one generator, and reads its customisation
// text from memory.
class OPFCustomFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The earlier sink is kept because the log sink is global and TearDown has to put it back.
    previousLog_ = SetKyLogSink(&log_);
    test::AddTestBus(ps_, 1);
    test::AddTestBus(ps_, 2);
    line_ = test::AddTestLine(ps_, ps_.GetBusByNumber(1), ps_.GetBusByNumber(2), 0.1);
    // A non-zero group is needed for the line records to show: they change only its sign.
    line_->SetLimitGroup(3);
    gen_ = test::AddTestGen(ps_, ps_.GetBusByNumber(2), "1", 0.5F);
  }
  // Runs before the fixture's members are destroyed, so the global sink never points at a dead
  // log_.
  void TearDown() override { SetKyLogSink(previousLog_); }
  TKyOPFFileResult Read(const std::string& text) {
    std::istringstream in(text);
    return ReadOPFCustomization(in, "case.kyo", ps_);
  }

  test::TOPFOptionScope options_;
  test::TProgramCaptions captions_;
  test::TRecordingLog log_;
  IKyLogSink* previousLog_ = nullptr;
  TOPFSystem ps_{"OPFFile"};
  TTRLine* line_ = nullptr;
  TGen* gen_ = nullptr;
};

TEST_F(OPFCustomFileTest, ValueKeywordsSetOptionsAndFallBackWhenRefused) {
  struct Row {
    const char* Line;
    // A plain function pointer is enough, as the getters are static and the lambdas capture
    // nothing.
    double (*Get)();
    double Want;
  };
  // A refused number gives the option's fall-back, not its previous value: -5 yields 9999 although
  // the row before it set 500.
  const Row rows[] = {
      {"MAXITR = 500", [] { return double(TOPFOptions::getOPF_MaxLPIterations()); }, 500},
      {"MAXITR = -5", [] { return double(TOPFOptions::getOPF_MaxLPIterations()); }, 9999},
      {"MINMWPHASESENS = 1", [] { return double(TOPFOptions::getOPF_MinPhaseShiftSense()); }, 0.01},
      {"GENCOSTCONVERSION = 7", [] { return double(TOPFOptions::getOPF_GenCostModel()); }, 1},
      {"GENCOSTCONVERSION = 0", [] { return double(TOPFOptions::getOPF_GenCostModel()); }, 0},
      {"Branch Viol Auto Release = 60   anything after the value", [] { return double(TOPFOptions::getOPF_LineMVARelease()); }, 60},
      {"DISABLEGENMW = 2", [] { return double(TOPFOptions::getOPF_DisGenMW(0)); }, 1},
  };
  for (const Row& row : rows) {
    // The unknown first line must neither fail the read nor keep the keyword after it from being
    // applied.
    ASSERT_TRUE(Read(std::string("SOMETHING UNKNOWN\n") + row.Line + "\n").Ok()) << row.Line;
    EXPECT_NEAR(row.Get(), row.Want, 1e-7) << row.Line;
  }
  // These two keywords are checked in the case's own settings, not in the static options.
  ASSERT_TRUE(Read("BUSVOLTSLACKCOST = 2500.5\nBRANCHVIOLONLYAREAS = 0\n").Ok());
  EXPECT_DOUBLE_EQ(ps_.OPFSettings().BusVoltageSlackCost, 2500.5);
  EXPECT_FALSE(ps_.OPFSettings().BranchViolationsOnlyInOPFAreas);
  EXPECT_TRUE(log_.Has("Case OPF customizations loaded from file case.kyo"));
}

TEST_F(OPFCustomFileTest, RecordsSetTheElements) {
  TArea* area = ps_.GetAreaByNumber(1);
  // Version 0: three numbers an area record.
  ASSERT_TRUE(Read("OPFAREARECORDS\n1 1 0\n0\n").Ok());
  // After area number 1 come the branch flag, 1, and the phase shifter flag, 0.
  EXPECT_EQ(area->GetOPFOption(TArea::OPFBranchMVA), 1);
  EXPECT_EQ(area->GetOPFOption(TArea::OPFXFPhase), 0);
  // Version 2: seven, with the AGC status and marginal losses.
  ASSERT_TRUE(Read("LPOPFOPTIONS = 2\nOPFAREARECORDS\n1 4 0 1 1 1 1\n0\n").Ok());
  // The second number is now the AGC status, 4, where version 0 had the branch flag.
  EXPECT_EQ(area->GetAGCStatus(), KyAGCOPF);
  EXPECT_EQ(area->GetOPFOption(TArea::OPFBranchMVA), 0);
  EXPECT_EQ(area->GetOPFOption(TArea::OPFInterfaceMW), 1);
  EXPECT_EQ(area->GetOPFOption(TArea::OPFXFPhase), 1);
  EXPECT_EQ(area->GetIncludeMarginalLosses(), 1);

  // A generator of a missing bus is skipped; a lone comma stands for ID "1".
  ASSERT_TRUE(Read("OPFGENRECORDS\n99 '1' 2\n2 , 0\n0\n").Ok());
  // The 0 comes from the second record, so the skipped one must be consumed whole.
  EXPECT_EQ(gen_->GetLPMW(), 0);

  ASSERT_TRUE(Read("OPFLINERECORDS\n1 2 '1' 0\n0\n").Ok());
  // Flag 0 makes the limit group negative and keeps its size, so 3 becomes -3 and flag 1 can bring
  // it back.
  EXPECT_EQ(line_->GetLimitGroup(), -3);
  ASSERT_TRUE(Read("OPFLINERECORDS\n1 2 , 1\n0\n").Ok());
  EXPECT_EQ(line_->GetLimitGroup(), 3);
}

// The reading stops at a number it cannot read, names the physical line, keeps what came
// before and reports the error instead of raising it.
TEST_F(OPFCustomFileTest, AReadErrorNamesItsLineAndKeepsTheEarlierValues) {
  const TKyOPFFileResult result = Read("MAXITR = 321\n\n# a note\nOPFLINERECORDS\n1 2 '1' 0\nx 2 '1' 1\n0\nMAXITR = 5\n");
  EXPECT_FALSE(result.Ok());
  EXPECT_EQ(result.ErrorLine, 6);
  // The later MAXITR = 5 is never reached.
  EXPECT_EQ(TOPFOptions::getOPF_MaxLPIterations(), 321);
  EXPECT_EQ(line_->GetLimitGroup(), -3);
  EXPECT_TRUE(log_.Has("Error in OPF file case.kyo on line 6"));
  // A word in place of a number is an error, unlike an out-of-range number, which falls back.
  EXPECT_EQ(Read("OBJFUNC = one\n").ErrorLine, 1);

  // A file that cannot be opened also comes back as a failed result.
  SetOPFCustomizationFileName("/nonexistent/dir/none.kyo");
  EXPECT_FALSE(ReadOPFCustomizationFile(ps_).Ok());
  SetOPFCustomizationFileName("");
}

}  // namespace opf_custom_file_test
}  // namespace ky
