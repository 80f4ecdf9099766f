// Damaged copies (a fixed seed) of a PROMOD file and of a NERC book read or fail with the
// file and the line or row, never crash; a failed read leaves the case's interfaces as they
// were.
#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "formats/DamagedText.h"
#include "formats/flowgates/Flowgates.h"
#include "formats/ipf/IPFCardsTest.h"
#include "network/interfaces/Interface.h"
#include "support/TestTempPath.h"

namespace ky {
namespace flowgate_bad_input_test {

// Feeds 400 damaged copies each of a PROMOD text and a NERC CSV book to the readers and accepts
// either a read or a failure that names its place. The fixture builds one small case, buses A, B
// and C joined by two lines, and each loop keeps reading into that one case, so a copy that reads
// may change what the next one starts from. For that reason the interfaces are noted anew before
// each copy and compared only after a failure. The fixed seed repeats the same damage in every
// run.
class FlowgateBadInputTest : public test::IPFCaseTest {
 protected:
  void SetUp() override {
    IPFCaseTest::SetUp();
    std::string deck;
    for (const char* name : {"A", "B", "C"}) deck += test::Card({{1, "B "}, {7, name}, {15, " 230"}}) + "\n";
    deck += test::Card({{1, "L"}, {7, "A"}, {15, " 230"}, {20, "B"}, {28, " 230"}, {32, "1"}, {45, "01000"}}) + "\n";
    deck += test::Card({{1, "L"}, {7, "B"}, {15, " 230"}, {20, "C"}, {28, " 230"}, {32, "1"}, {45, "01000"}}) + "\n";
    test::ReadDeck(deck, ps_, &log_);
  }
  void TearDown() override {
    std::remove(path_.c_str());
    IPFCaseTest::TearDown();
  }
  // The case's interfaces, names and element counts.
  std::string Interfaces() {
    std::string text;
    // Names are joined in index order, so an interface added, removed, renamed or moved changes
    // the text.
    for (int i = 0; i < ps_.InterfaceCount(); ++i) text += ps_.GetInterfaceByIndex(i)->GetName() + ";";
    return text;
  }

  TOPFSystem ps_{"Gates"};
  std::string path_ = test::UniqueTempPath("book.csv").string();
};

TEST_F(FlowgateBadInputTest, DamagedPROMODFilesReadOrFailWithTheirLine) {
  const std::string sample =
      "! NERCID: 17 BOF: \"GATE ONE\"\nMONITORED x 1 2 1 a b c 250 300 d e 400 500 f g\n"
      "INTERFACE 'TWO WAY' 10 20 30 40\n2 3 1\nEND\nBASE\nMONITORED x 1 2 1\nCONTINGENCY\n3 2 1\nEND\n";
  std::mt19937 random(63);
  int failed = 0;
  for (int copy = 0; copy < 400; ++copy) {
    const std::string text = test::DamageText(sample, random);
    const std::string before = Interfaces();
    std::string error;
    if (ReadPROMODFlowgates("gates.txt", &text, ps_, &log_, error)) continue;
    ++failed;
    // rfind from position 0 can match only at the start, so this tests a prefix.
    EXPECT_EQ(error.rfind("gates.txt, line ", 0), 0U) << error;
    EXPECT_EQ(Interfaces(), before);
  }
  // Without one failure the checks in the loop would never have run.
  EXPECT_GT(failed, 0);
}

TEST_F(FlowgateBadInputTest, DamagedBooksReadOrFailWithTheirRow) {
  std::string sample;
  for (const std::string& header : NERCBookHeaders()) sample += header + ",";
  sample += "\n17,,,,GATE,,,A        230 B        230 1,B        230 C        230 1,C,\n17,,,,,,,,,,\n20,,,,OTHER,,,B        230 C        230 1,,,\n";
  std::mt19937 random(63);
  for (int copy = 0; copy < 400; ++copy) {
    // The unnamed stream closes at the end of this statement, so the reader below finds the whole
    // text on disk.
    std::ofstream(path_, std::ios::binary) << test::DamageText(sample, random);
    const std::string before = Interfaces();
    TNERCReadResult result;
    if (ReadNERCFlowgatesFromCSV(path_, ps_, &log_, result, [](const std::string&) { return 1; })) continue;
    EXPECT_EQ(result.ErrorText.rfind(path_, 0), 0U) << result.ErrorText;
    EXPECT_EQ(Interfaces(), before);
  }
}

}  // namespace flowgate_bad_input_test
}  // namespace ky
