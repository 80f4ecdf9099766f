// PROMOD interface files: names, limits and elements of the interface pairs, the contingency
// blocks, and every syntax error stopping the read with its line before the case changes.
#include <gtest/gtest.h>

#include "support/GarbledFields.h"
#include "formats/flowgates/Flowgates.h"
#include "formats/ipf/IPFCardsTest.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/InterfaceElement.h"

namespace ky {
namespace promod_flowgates_test {

// Buses A, B and C (numbered 1, 2, 3) joined by lines A-B and B-C, circuit 1.
std::string ThreeBuses() {
  std::string deck;
  for (const char* name : {"A", "B", "C"}) deck += test::Card({{1, "B "}, {7, name}, {15, " 230"}}) + "\n";
  deck += test::Card({{1, "L"}, {7, "A"}, {15, " 230"}, {20, "B"}, {28, " 230"}, {32, "1"}, {45, "01000"}}) + "\n";
  deck += test::Card({{1, "L"}, {7, "B"}, {15, " 230"}, {20, "C"}, {28, " 230"}, {32, "1"}, {45, "01000"}}) + "\n";
  return deck;
}

class PROMODFlowgatesTest : public test::IPFCaseTest {
 protected:
  void SetUp() override {
    IPFCaseTest::SetUp();
    test::ReadDeck(ThreeBuses(), ps_, &log_);
  }
  bool Read(const std::string& text, std::string& error) {
    return ReadPROMODFlowgates("gates.txt", &text, ps_, &log_, error);
  }
  TInterface* Named(const std::string& name) { return ps_.FindInterfaceByName(name); }

  TOPFSystem ps_{"PROMOD"};
};

TEST_F(PROMODFlowgatesTest, MonitoredLinesMakePairsNamedByTheirBranch) {
  std::string error;
  ASSERT_TRUE(Read("MONITORED x 1 2 1\nMONITORED x 1 2 1 ! a trailing comment\n", error)) << error;
  ASSERT_EQ(ps_.InterfaceCount(), 4);
  const std::string branch = ps_.FindBranch(1, 2, "1")->whoAmI(4, 0);
  ASSERT_NE(Named("FORWARD " + branch), nullptr);
  ASSERT_NE(Named("REVERSE " + branch + " #1"), nullptr);
  EXPECT_EQ(Named("FORWARD " + branch)->GetNumber(), 0);
  EXPECT_EQ(Named("REVERSE " + branch)->GetNumber(), 1);
  EXPECT_EQ(Named("FORWARD " + branch + " #1")->GetNumber(), 2);
  EXPECT_EQ(Named("FORWARD " + branch)->Elements().size(), 1U);
  for (int k = 0; k < ps_.InterfaceCount(); ++k) EXPECT_TRUE(ps_.GetInterfaceByIndex(k)->GetReadFromFlowgateFile()) << k;
  EXPECT_TRUE(Logged("PROMOD flowgates read successfully."));
}

TEST_F(PROMODFlowgatesTest, NamesLimitsAndContingencyBlocks) {
  const std::string file =
      "! NERCID: 17 BOF: \"GATE ONE\"\n"
      "MONITORED x 1 2 1 a b c 250 300 d e 400 500 f g\n"
      "INTERFACE 'TWO WAY' 10 20 30 40\n"
      "2 3 1\n"
      "END\n"
      "BASE\n"
      "MONITORED x 1 2 1 a b c d e 250 300 f g 400 500\n"
      "MONITORED x 2 3 1\n"
      "CONTINGENCY\n"
      "3 2 1\n"
      "END\n";
  std::string error;
  ASSERT_TRUE(Read(file, error)) << error;
  TInterface* forward = Named("FORWARD GATE ONE");
  TInterface* reverse = Named("REVERSE GATE ONE");
  ASSERT_TRUE(forward && reverse);
  EXPECT_NEAR(forward->GetLimit(1), 3.0, 1e-6);
  EXPECT_NEAR(reverse->GetLimit(1), -2.5, 1e-6);
  EXPECT_NEAR(forward->GetLimit(3), 5.0, 1e-6);
  EXPECT_NEAR(Named("FORWARD TWO WAY")->GetLimit(1), 0.2, 1e-6);
  EXPECT_NEAR(Named("REVERSE TWO WAY")->GetLimit(3), -0.3, 1e-6);
  EXPECT_EQ(Named("FORWARD TWO WAY")->GetNumber(), 2);
  // After BASE the later tokens hold the limits, and the contingency joins the first pair only.
  const std::string branch = ps_.FindBranch(1, 2, "1")->whoAmI(4, 0);
  TInterface* first = Named("FORWARD " + branch);
  ASSERT_NE(first, nullptr);
  EXPECT_NEAR(first->GetLimit(1), 3.0, 1e-6);
  ASSERT_EQ(first->Elements().size(), 2U);
  EXPECT_EQ(first->Elements()[1]->GetElementType(), 3);
  EXPECT_EQ(Named("FORWARD " + ps_.FindBranch(2, 3, "1")->whoAmI(4, 0))->Elements().size(), 1U);
}

// Each syntax error stops the read with its line; nothing of the file reaches the case.
TEST_F(PROMODFlowgatesTest, SyntaxErrorsStopWithTheLineAndChangeNothing) {
  const struct {
    const char* file;
    int line;
    const char* log;
  } cases[] = {
      {"MONITORED x 1 2 1\nMONITORED x 1\n", 2, "not enough parameters"},
      {"MONITORED x 1 2 1\nSOMETHING\n", 2, "unknown keyword"},
      {"BASE\nCONTINGENCY\n", 2, "unexpected CONTINGENCY"},
      {"INTERFACE 'A' 1 2 3 4\nINTERFACE 'B' 1 2 3 4\n", 2, "cannot be nested"},
      {"INTERFACE 'A' 1 2 3 4\nBASE\n", 2, "unexpected BASE"},
      {"MONITORED x 1 Q 1\n", 1, "a number could not be read"},
      {"INTERFACE '' 1 2 3 4\n", 1, "no interface name"},
  };
  for (const auto& c : cases) {
    std::string error;
    log_.Clear();
    messages_.boxes.clear();
    EXPECT_FALSE(Read(c.file, error)) << c.file;
    EXPECT_EQ(error.rfind("gates.txt, line " + std::to_string(c.line) + ": ", 0), 0U) << error;
    EXPECT_TRUE(Logged(c.log)) << c.file;
    ASSERT_EQ(messages_.boxes.size(), 1U) << c.file;
    EXPECT_NE(WideToUTF8(messages_.boxes[0].Text).find("Line " + std::to_string(c.line) + ": "), std::string::npos);
    EXPECT_EQ(ps_.InterfaceCount(), 0) << c.file;
  }
}

// A field that must be a number and is not one names the record kind and the field after the
// message of the format (each kind of garbage and each record that carries numbers).
TEST_F(PROMODFlowgatesTest, AFieldThatIsNoNumberIsNamed) {
  const std::string sample = "MONITORED x 1 2 1 a b c 250 300 d e 400 500 f g\nINTERFACE 'TWO WAY' 10 20 30 40\n2 3 1\nEND\n";
  const struct {
    const char* Needle;
    const char* Field;
    const char* Record;
    const char* FieldName;
  } rows[] = {
      {"MONITORED x 1 2 1", "2", "MONITORED record", "field 4"},
      {"d e 400 500", "500", "MONITORED record", "field 14"},
      {"INTERFACE 'TWO WAY' 10 20 30", "30", "INTERFACE record", "field 5"},
      {"2 3 1\n", "3", "branch record", "field 2"},
  };
  int kind = 0;
  for (const auto& row : rows) {
    const std::string& garbage = test::GarbledNumbers()[static_cast<std::size_t>(kind++) % test::GarbledNumbers().size()];
    int line = 0;
    const std::string text = test::GarbleField(sample, row.Needle, row.Field, garbage, line);
    SCOPED_TRACE(text);
    std::string error;
    EXPECT_FALSE(Read(text, error));
    test::ExpectNamesTheField(error, "gates.txt", line, row.Record, row.FieldName);
    EXPECT_EQ(ps_.InterfaceCount(), 0);
  }
}

}  // namespace promod_flowgates_test
}  // namespace ky
