// Damaged copies of EPC files written from samples (a fixed seed) each read or fail with an
// error naming the file and a line, none crashes; a failed read leaves the case as it was.
#include <gtest/gtest.h>

#include <random>

#include "case/OPFSystem.h"
#include "files/NativeCaseFile.h"
#include "formats/DamagedText.h"
#include "formats/epc/EPCCaseFixture.h"
#include "formats/pti/RawSamples.h"
#include "foundation/KyStream.h"
#include "network/buses/Bus.h"
#include "ui/MessageSink.h"

namespace ky {
namespace epc_bad_input_test {

constexpr int kCopies = 1000;

class EPCBadInputTest : public test::EPCCaseFixture {
 protected:
  std::string SampleText() {
    TOPFSystem ps("RAW");
    int warnings = 0;
    std::string error;
    const std::string raw = test::kRevision30;
    EXPECT_TRUE(ReadPTIRawCaseFile("case.raw", &raw, 30, ps, &log_, warnings, error)) << error;
    return WriteEPC(ps);
  }

  static std::vector<std::uint8_t> NativeBytes(TPowerSystem& ps) {
    TKyMemoryStream memory;
    std::string error;
    EXPECT_TRUE(WriteBinaryCase(memory, ps, KyCaseFileVersion, TNativeCaseForm::Standard, error)) << error;
    return memory.Bytes();
  }
};

TEST_F(EPCBadInputTest, DamagedCopiesReadOrFailWithTheFileAndLine) {
  const std::string sample = SampleText();
  std::mt19937 random(60);
  for (int copy = 0; copy < kCopies; ++copy) {
    const std::string text = test::DamageText(sample, random);
    TOPFSystem ps("EPC");
    // A record that fails asks whether to abort: the answer is Yes.
    messages_.answers.assign(4, KyResultYes);
    const std::string error = ReadEPC(text, ps);
    log_.Clear();
    if (error.empty()) continue;
    EXPECT_EQ(error.rfind("case.epc, line ", 0), 0U) << error << "\n" << text;
  }
  // A bus record made unusable (its number below 1) asks, and Yes aborts the read with the
  // record's line; the random copies hit such a damage only by chance.
  std::string damaged = sample;
  const std::size_t record = damaged.find("\n     101 ");
  ASSERT_NE(record, std::string::npos);
  damaged.replace(record + 6, 3, "  0");
  TOPFSystem ps("EPC");
  messages_.answers.assign(4, KyResultYes);
  const std::string error = ReadEPC(damaged, ps);
  EXPECT_EQ(error.rfind("case.epc, line ", 0), 0U) << error;
}

// An append that the user aborts leaves the case byte for byte as it was; so does an open
// that fails, which keeps the present case.
TEST_F(EPCBadInputTest, AFailedReadLeavesTheCaseAsItWas) {
  TOPFSystem ps("EPC");
  ASSERT_EQ(ReadEPC(SampleText(), ps), "");
  const std::vector<std::uint8_t> before = NativeBytes(ps);
  const std::string damaged = "bus data [2]\n7 \"SEVEN\" 138.0 : 1\n-3 \"BAD\" 138.0 : 1\nend\n";
  messages_.answers.assign(1, KyResultYes);
  TEPCReadOptions options;
  options.Log = &log_;
  std::string error;
  EXPECT_FALSE(AppendEPCCaseFile("append.epc", &damaged, options, ps, error));
  EXPECT_EQ(error, "append.epc, line 3: the read was aborted");
  EXPECT_EQ(NativeBytes(ps), before);

  // Without the question the bad record is skipped and the rest is appended.
  options.NoPrompt = true;
  ASSERT_TRUE(AppendEPCCaseFile("append.epc", &damaged, options, ps, error)) << error;
  ASSERT_NE(ps.GetBusByNumber(7), nullptr);
  EXPECT_TRUE(ps.GetBusByNumber(7)->IsExternal());
  EXPECT_EQ(ps.GetBusByNumber(7)->GetGEBus()->ModificationStatus, KyGECreated);
}

}  // namespace epc_bad_input_test
}  // namespace ky
