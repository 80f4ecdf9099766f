// A RAW file with a field that must be a number and is not one is refused: one row per kind
// of record that carries numbers, each garbage kind in turn; the error names the file, the
// line, the record kind and the field. A blank field still takes the default of the format.
#include <gtest/gtest.h>

#include <string>

#include "case/OPFSystem.h"
#include "support/GarbledFields.h"
#include "formats/pti/PTIRawFormat.h"
#include "formats/pti/RawCaseFixture.h"
#include "formats/pti/RawSamples.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"

namespace ky {
namespace raw_garbled_numbers_test {

class RawGarbledNumbersTest : public test::RawCaseFixture {};

struct TRow {
  const char* Sample;
  int Revision;
  // A text that only the record's line holds, the field inside it, the record kind and the
  // field as the error names them.
  const char* Needle;
  const char* Field;
  const char* Record;
  const char* FieldName;
};

TEST_F(RawGarbledNumbersTest, EachRecordKindRefusesAFieldThatIsNoNumber) {
  using test::kCompositeBranches30, test::kDCLinks30, test::kRevision30, test::kRevision32;
  const TRow rows[] = {
      {kRevision30, 30, "0, 100.00 / revision 30", "100.00", "header record", "field 2"},
      {kRevision30, 30, "102,'SOUTH   ', 138.0,2, 0.0, 0.0, 2, 1,1.01", "1.01", "bus record", "field 9 (VM)"},
      {kRevision30, 30, "103,'EAST    '", "103", "bus record", "field 1 (I)"},
      {kRevision30, 30, "101,'1',1,0,0,10.0,5.0", "10.0", "load record", "field 6"},
      {kRevision30, 30, "102,'1',40.0, 5.0", "40.0", "generator record", "field 3"},
      {kRevision30, 30, "101,-102,'1',0.01,0.1", "-102", "branch record", "field 2 (bus)"},
      {kRevision30, 30, "101,-102,'1',0.01,0.1", "0.1", "branch record", "field 5"},
      {kRevision30, 30, "0.0,0.1,50.0", "50.0", "transformer record", "field 3"},
      {kRevision30, 30, "1,101,100.0,10.0", "100.0", "area record", "field 3"},
      {kRevision30, 30, "7,1,5.0,-100.0", "5.0", "two-terminal DC record", "field 3"},
      // A converter's field: the line is made by then and must not outlive the refusal.
      {kRevision30, 30, "101,2,30,5,0,10,138", "138", "two-terminal DC record", "field 7"},
      {kRevision30, 30, "0.0, 2, 25.0, 1, -10.0", " 2", "switched shunt record", "field 9 (N)"},
      {kRevision30, 30, "1, 0.9, 1.1, 1.0, 1.0, 1.1, 0.95", "0.95", "impedance correction record", "field 7"},
      {kRevision30, 30, "1,'ONE'", "1", "zone record", "field 1"},
      {kRevision30, 30, "1,2,'T',50.0", "50.0", "inter-area transfer record", "field 4"},
      {kRevision30, 30, "2,'SECOND'", "2", "owner record", "field 1"},
      {kRevision30, 30, "1,103,0,1,0.0,0.0,1.02", "1.02", "FACTS device record", "field 7"},
      {kRevision32, 32, "5,'2',3,0.0,10.0", "10.0", "fixed shunt record", "field 5"},
      {kCompositeBranches30, 30, "10,20,'&1',11,12", "12", "multi-section line record", "field 5"},
      {kDCLinks30, 30, "0.00625,500.0", "500.0", "multi-terminal DC record", "field 13"},
  };
  int kind = 0;
  for (const TRow& row : rows) {
    const std::string& garbage = test::GarbledNumbers()[static_cast<std::size_t>(kind++) % test::GarbledNumbers().size()];
    SCOPED_TRACE(std::string(row.Needle) + " <- " + garbage);
    int line = 0;
    const std::string text = test::GarbleField(row.Sample, row.Needle, row.Field, garbage, line);
    TOPFSystem ps("RAW");
    int warnings = 0;
    std::string error;
    EXPECT_FALSE(ReadPTIRawCaseFile("garbled.raw", &text, row.Revision, ps, &log_, warnings, error));
    test::ExpectNamesTheField(error, "garbled.raw", line, row.Record, row.FieldName);
  }
}

// The faults found by hand: X "0.0x24" read as 0 (then the smallest X), a to-bus "3x" that
// dropped the branch as one to bus 0; and the defaults a blank field keeps.
TEST_F(RawGarbledNumbersTest, BlankFieldsKeepTheirDefaults) {
  std::string text = test::kRevision30;
  const std::string branch = "101,-102,'1',0.01,0.1,0.02,100,110,120";
  text.replace(text.find(branch), branch.size(), "101,-102,'1',0.01,0.1,,100,,120");
  TOPFSystem ps("RAW");
  int warnings = 0;
  std::string error;
  ASSERT_TRUE(ReadPTIRawCaseFile("blank.raw", &text, 30, ps, &log_, warnings, error)) << error;
  const TTRLine* b = ps.FindBranch(101, 102, "1");
  ASSERT_NE(b, nullptr);
  EXPECT_FLOAT_EQ(static_cast<float>(b->GetX()), 0.1F);
  EXPECT_EQ(b->GetB(), 0.0);
}

// A file whose first data line is not the header of a RAW file is refused from its head.
TEST_F(RawGarbledNumbersTest, AFileThatDoesNotBeginWithTheHeaderIsRefused) {
  const std::string text = std::string("@! a heading\n\nTHE TITLE FIRST\n") + test::kRevision30;
  TOPFSystem ps("RAW");
  int warnings = 0;
  std::string error;
  EXPECT_FALSE(ReadPTIRawCaseFile("titled.raw", &text, 30, ps, &log_, warnings, error));
  EXPECT_EQ(error, "titled.raw, line 3: the file does not begin with the header line of a RAW file (IC, SBASE ...)");
}

}  // namespace raw_garbled_numbers_test
}  // namespace ky
