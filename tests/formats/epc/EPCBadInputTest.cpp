// Damaged copies of EPC files written from samples (a fixed seed) each read or fail with an
// error naming the file and a line, none crashes; a failed read leaves the case as it was.
#include <gtest/gtest.h>

#include <random>

#include "case/OPFSystem.h"
#include "files/NativeCaseFile.h"
#include "formats/DamagedText.h"
#include "support/GarbledFields.h"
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

// A field that must be a number and is not one stops the read, whatever the record: the
// error names the file, the line, the section and the field.
TEST_F(EPCBadInputTest, AFieldThatIsNoNumberStopsTheRead) {
  const std::string sample =
      "bus data [3]\n"
      "1 \"A\" 138.0 : 1\n"
      "2 \"B\" 138.0 : 1\n"
      "3 \"C\" 138.0 : -2 1.02 1.01 -5.0 1 1 1.05 0.95\n"
      "branch data [1]\n"
      "1 \"A\" 138 2 \"B\" 138 \"1\" 1 \"L1\" : 1 0.01 0.1 0.02 100 110 120 130\n"
      "generator data [1]\n"
      "3 \"C\" 138.0 \"1\" \"\" : 1 3 0 0 1.0 1.0 1 1 50.0 100.0 0.0 10.0 50.0 -50.0\n"
      "load data [1]\n"
      "2 \"B\" 138.0 \"1\" \"\" : 1 10.0 5.0 0 0 0 0 1 1\n"
      "area data [1]\n"
      "1 \"AREA1\" 3 100.0 10.0\n";
  TOPFSystem valid("EPC");
  ASSERT_EQ(ReadEPC(sample, valid), "");
  const struct {
    const char* Needle;
    const char* Field;
    const char* Garbage;
    const char* Record;
    const char* FieldName;
  } rows[] = {
      {"3 \"C\" 138.0 : -2 1.02 1.01", "1.01", nullptr, "bus data record", "field 7"},
      {"2 \"B\" 138.0 : 1", "2", "2x", "bus data record", "field 1"},
      {"\"L1\" : 1 0.01 0.1", " 0.1", nullptr, "branch data record", "field 13"},
      {"1 1 50.0 100.0", "50.0", nullptr, "generator data record", "field 15"},
      {"2 \"B\" 138.0 \"1\" \"\" : 1 10.0", "10.0", nullptr, "load data record", "field 8"},
      {"1 \"AREA1\" 3 100.0 10.0", " 10.0", nullptr, "area data record", "field 5"},
  };
  int kind = 0;
  for (const auto& row : rows) {
    const std::string garbage =
        row.Garbage ? row.Garbage : test::GarbledNumbers()[static_cast<std::size_t>(kind++) % test::GarbledNumbers().size()];
    int line = 0;
    const std::string text = test::GarbleField(sample, row.Needle, row.Field, " " + garbage, line);
    SCOPED_TRACE(text);
    TOPFSystem ps("EPC");
    test::ExpectNamesTheField(ReadEPC(text, ps), "case.epc", line, row.Record, row.FieldName);
  }
}

}  // namespace epc_bad_input_test
}  // namespace ky
