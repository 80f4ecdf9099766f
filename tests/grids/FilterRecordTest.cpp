// The filter's records: the SUBDATA lines of its conditions (round trip per operator, the
// reader's warnings, the numbering of a block with a skipped line) and the binary records
// of conditions, filters and the filter list (byte for byte against hand-built fixtures at
// the versions where the layout changes; cut and hostile records refused without a change).
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "case/PowerSystem.h"
#include "files/NativeCaseFile.h"
#include "foundation/KyStream.h"
#include "grids/filters/Filter.h"
#include "grids/filters/FilterList.h"
#include "grids/FilterTestSupport.h"
#include "network/RecordBytes.h"
#include "objects/SubDataLineSource.h"
#include "support/TestLogSinks.h"

namespace ky {
namespace filter_record_test {

using namespace filter_test_support;
using testing_records::TRecordBytes;

// ---------------------------------------------------------------------------------------
// SUBDATA lines

struct TLineCase {
  // The line as a user may type it: operator aliases, any letter case in the special field name
  // and unquoted text are accepted here.
  const char* Read;
  // The one canonical form the writer gives for that line, with a space as delimiter.
  const char* Written;
};

class ConditionLineRoundTripTest : public ::testing::TestWithParam<TLineCase> {
 protected:
  TFilterEnvironment environment_;
};

// Reads a line, compares its written form with the canonical text, then feeds the written form
// back to the reader. Comparing the text alone would miss a value that is written alike but stored
// differently, so the stored parts are compared as well.
TEST_P(ConditionLineRoundTripTest, WrittenLineReadsBackTheSameCondition) {
  const TLineCase& c = GetParam();
  TFilter filter(&TBus::StaticClass(), "lines");
  const TCondition* first = AddLine(filter, c.Read);
  ASSERT_NE(first, nullptr);
  const std::string written = first->SubDataLine(' ');
  EXPECT_EQ(written, c.Written);
  // Read back (also with a comma as delimiter): the same test, numbers to 5 decimals.
  for (const char delimiter : {' ', ','}) {
    // The writer and the reader must be given the same delimiter. The log is null, so a line that
    // fails here shows up just as a null condition.
    const TCondition* second = TCondition::CreateFromSubDataLine(
        filter, filter.FreeConditionNumber(), "test", nullptr, delimiter,
        first->SubDataLine(delimiter));
    ASSERT_NE(second, nullptr) << written;
    // Written with a space whichever delimiter was read, so that both passes compare with the same
    // string.
    EXPECT_EQ(second->SubDataLine(' '), written);
    EXPECT_EQ(second->GetOperator(), first->GetOperator());
    EXPECT_EQ(second->GetFlags(), first->GetFlags());
    EXPECT_EQ(second->GetFieldType(), first->GetFieldType());
    EXPECT_EQ(second->GetLocation(), first->GetLocation());
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(second->GetText(i), first->GetText(i));
      // Five written decimals lose up to half a unit of the fifth, which is 5e-6. The row 0.123456
      // is written as 0.12346 and comes back 4e-6 away, so an exact comparison would fail.
      EXPECT_NEAR(second->GetSingle(i), first->GetSingle(i), 5e-6);
      EXPECT_EQ(second->GetInteger(i), first->GetInteger(i));
    }
  }
}

// The rows fix the canonical form: >< becomes between, == becomes =, increasing becomes ascending,
// and text gains quotes with inner quotes doubled. A zero flag is left out unless a word such as
// Field follows it, because that word stands after the flag. With two values the words go by
// position: "Constant Expression" makes the first a constant and the second an expression.
INSTANTIATE_TEST_SUITE_P(
    EveryOperator, ConditionLineRoundTripTest,
    ::testing::Values(
        TLineCase{"BusPUVolt between 0.95 1.05", "BusPUVolt between 0.95000 1.05000"},
        TLineCase{"BusPUVolt >< 0.9 1.1", "BusPUVolt between 0.90000 1.10000"},
        TLineCase{"BusPUVolt notbetween 0.9 1.1", "BusPUVolt notbetween 0.90000 1.10000"},
        TLineCase{"BusPUVolt == 1", "BusPUVolt = 1.00000"},
        TLineCase{"BusPUVolt <> -2 1", "BusPUVolt <> -2.00000 1"},
        TLineCase{"BusPUVolt greaterthan 1.05", "BusPUVolt > 1.05000"},
        TLineCase{"BusPUVolt < 0.123456", "BusPUVolt < 0.12346"},
        TLineCase{"BusPUVolt >= 1", "BusPUVolt >= 1.00000"},
        TLineCase{"BusPUVolt <= 1", "BusPUVolt <= 1.00000"},
        TLineCase{"BusName contains Two", "BusName contains \"Two\""},
        TLineCase{"BusName startswith \" NO\"", "BusName startswith \" NO\""},
        TLineCase{"BusNum inrange 1-5,7", "BusNum inrange \"1-5,7\""},
        TLineCase{"BusName notcontains x 1", "BusName notcontains \"x\" 1"},
        TLineCase{"BusName notstartswith x", "BusName notstartswith \"x\""},
        TLineCase{"BusNum notinrange 3", "BusNum notinrange \"3\""},
        TLineCase{"BusPUVolt isblank", "BusPUVolt isblank"},
        TLineCase{"BusName notisblank", "BusName notisblank"},
        TLineCase{"BusPUVolt increasing", "BusPUVolt ascending"},
        TLineCase{"BusName descreasing 1", "BusName descending 1"},
        TLineCase{"_UseAnotherFilter meets \"High Volt\"", "_UseAnotherFilter meets \"High Volt\""},
        TLineCase{"_usEanotherfilter notmeets Low", "_UseAnotherFilter notmeets \"Low\""},
        TLineCase{"BusKVVolt > BusNomVolt 0 Field", "BusKVVolt > \"BusNomVolt\" 0 Field"},
        TLineCase{"BusPUVolt between Low 1.1 0 expression",
                  "BusPUVolt between \"Low\" 1.10000 0 Expression"},
        TLineCase{"BusPUVolt between 0.9 High 1 Constant Expression",
                  "BusPUVolt between 0.90000 \"High\" 1 Constant Expression"},
        TLineCase{"AreaNum = 5", "AreaNum = 5"},
        TLineCase{"BusName = \"a \"\"quoted\"\" name\"", "BusName = \"a \"\"quoted\"\" name\""},
        TLineCase{"BusPUVolt:2 = 1", "BusPUVolt:2 = 1.00000"}));

// A line the reader must refuse, with the complete log it leaves, in order.
struct TWarningCase {
  const char* Line;
  std::vector<std::string> Log;
};

class ConditionLineWarningTest : public ::testing::TestWithParam<TWarningCase> {
 protected:
  TFilterEnvironment environment_;
};

// The whole log is compared, so an extra message fails the test as much as a missing one.
TEST_P(ConditionLineWarningTest, LineIsSkippedWithItsWarning) {
  const TWarningCase& c = GetParam();
  TFilter filter(&TBus::StaticClass(), "warnings");
  test::TRecordingLog log;
  // The text "filter Bus 'W'" is supplied by the caller and is woven into the warning, which is
  // how the user learns where the bad line stands.
  EXPECT_EQ(TCondition::CreateFromSubDataLine(filter, 1, "filter Bus 'W'", &log, ' ', c.Line),
            nullptr);
  EXPECT_EQ(log.lines, c.Log);
  // A refused line must not leave a half-made condition in the filter.
  EXPECT_EQ(filter.ConditionCount(), 0);
  // Without a log the line is skipped silently.
  EXPECT_EQ(TCondition::CreateFromSubDataLine(filter, 1, "x", nullptr, ' ', c.Line), nullptr);
}

// Too few fields give two log lines, the second quoting the input; the other faults give one line
// that names the bad word. "between 0.9" counts as too few because between needs two values, and
// in "= 1 yes" the bad word stands in the place of the flag.
INSTANTIATE_TEST_SUITE_P(
    EveryWarning, ConditionLineWarningTest,
    ::testing::Values(
        TWarningCase{"BusPUVolt",
                     {"Warning: Not enough data in Condition Subdata line for filter Bus 'W'.",
                      "The following line was skipped: BusPUVolt"}},
        TWarningCase{"BusPUVolt between 0.9",
                     {"Warning: Not enough data in Condition Subdata line for filter Bus 'W'.",
                      "The following line was skipped: BusPUVolt between 0.9"}},
        TWarningCase{"NoSuchVariable = 1",
                     {"Warning: Invalid field variable \"NoSuchVariable\" in Condition Subdata "
                      "line for filter Bus 'W'. Line skipped."}},
        TWarningCase{"BusPUVolt ~~ 1",
                     {"Warning: Invalid condition type \"~~\" in Condition Subdata line for "
                      "filter Bus 'W'. Line skipped."}},
        TWarningCase{"BusPUVolt = abc",
                     {"Warning: Invalid number \"abc\" in Condition Subdata line for filter Bus "
                      "'W'. Line skipped."}},
        TWarningCase{"BusPUVolt between 0.9 x1",
                     {"Warning: Invalid number \"x1\" in Condition Subdata line for filter Bus "
                      "'W'. Line skipped."}},
        TWarningCase{"BusPUVolt = 1 yes",
                     {"Warning: Invalid number \"yes\" in Condition Subdata line for filter Bus "
                      "'W'. Line skipped."}}));

// Reads a whole block into a filter that already has a condition, then writes it out again.
// Numbers are given to condition lines, whether they can be read or not, so a warning and a later
// condition keep the numbers the user would count.
TEST(FilterSubDataBlock, SkippedLineKeepsItsNumberAndTheBlockReplacesTheConditions) {
  TFilterEnvironment environment;
  TFilter filter(&TBus::StaticClass(), "block");
  // This condition must be gone after the read; if the block were appended, the count below would
  // be 3 instead of 2.
  AddLine(filter, "BusNum = 99");
  // The comment and the blank line take no number. "BusPUVolt > 1" is 1, the line with the wrong
  // operator uses up 2, and "BusName = X" is 3. The last entry lies beyond the end tag and must
  // stay unread.
  const std::vector<std::string> lines = {"  BusPUVolt > 1", "// a comment", "",
                                          "  BusPUVolt wrong 1", "  BusName = X",
                                          "</SUBDATA>", "BusNum = 1"};
  TSubDataLineList source(lines);
  test::TRecordingLog log;
  ASSERT_TRUE(filter.ReadSubData(TCondition::StaticClass(), source, ' ', &log));
  ASSERT_EQ(filter.ConditionCount(), 2);
  EXPECT_EQ(filter.Condition(0)->GetNumber(), 1);
  EXPECT_EQ(filter.Condition(1)->GetNumber(), 3);
  EXPECT_EQ(log.Count("Invalid condition type \"wrong\""), 1);
  // One mention of the filter in the log shows that the comment and the blank line were passed
  // over without a warning.
  EXPECT_EQ(log.Count("filter Bus 'block'"), 1);
  // Entries 0 to 5 are used up, the end tag among them, so the next one is entry 6.
  EXPECT_EQ(source.Position(), 6U);  // the line after the block is left to the reader
  // Another SUBDATA class is refused.
  TSubDataLineList other(lines);
  // The refusal must come before the old conditions are cleared, which the unchanged count of 2
  // confirms.
  EXPECT_FALSE(filter.ReadSubData(TBus::StaticClass(), other, ' ', nullptr));
  EXPECT_EQ(filter.ConditionCount(), 2);
  // The written block.
  EXPECT_EQ(filter.WriteSubData(TCondition::StaticClass(), ' ', 3),
            (std::vector<std::string>{"   <SUBDATA Condition>", "     BusPUVolt > 1.00000",
                                      "     BusName = \"X\"", "   </SUBDATA>"}));
  // For a class it has no block for, the filter gives no lines at all, not an empty pair of tags.
  EXPECT_TRUE(filter.WriteSubData(TBus::StaticClass(), ' ', 3).empty());
  std::vector<std::string> conditionLines;
  filter.ConditionLines(conditionLines);
  EXPECT_EQ(conditionLines, (std::vector<std::string>{"BusPUVolt > 1.00000", "BusName = \"X\""}));
}

// ---------------------------------------------------------------------------------------
// Binary records

std::vector<std::uint8_t> Saved(const TCondition& c, int version) {
  // Gives the record as bytes and checks on the way that StreamSize predicts the length really
  // written at that version. A change to the layout therefore has to be made in both methods.
  TKyMemoryStream stream;
  EXPECT_TRUE(c.SaveToStream(stream, version));
  EXPECT_EQ(stream.Size(), c.StreamSize(version)) << version;
  return stream.Bytes();
}

// The same check for a filter, whose predicted size has to include its conditions.
std::vector<std::uint8_t> Saved(const TFilter& f, int version) {
  TKyMemoryStream stream;
  EXPECT_TRUE(f.SaveToStream(stream, version));
  EXPECT_EQ(stream.Size(), f.StreamSize(version)) << version;
  return stream.Bytes();
}

// BusName startswith "NO" with the case flag; or BusNum between 7.5 and 2.5.
std::vector<std::uint8_t> ConditionBytes(int version, bool integers) {
  // Builds the expected record field by field, independent of SaveToStream, so that a mistake made
  // alike in saving and reading is still noticed. Up to version 32 a byte leads the record; from
  // 33 a flag byte follows the texts, and from 186 two integers follow that.
  TRecordBytes b;
  if (version <= 32) b.U8(0);
  if (integers) {
    b.U16(1).I32(0).U8(KyOpBetween).F32(7.5F).F32(2.5F).I16(0).I16(0);
  } else {
    // Texts are stored as a 16-bit length and then the characters, so "NO" takes four bytes and
    // the empty second text takes two.
    b.U16(2).I32(0).U8(KyOpStartsWith).F32(0).F32(0).I16(2).Text("NO").I16(0);
  }
  if (version >= 33) b.U8(integers ? 0 : 1);
  // The integers belonging to 7.5 and 2.5 are 8 and 2, because halves go to the even neighbour.
  if (version >= 186) b.I32(integers ? 8 : 0).I32(integers ? 2 : 0);
  return b.Bytes();
}

class BinaryRecordTest : public ::testing::Test {
 protected:
  TFilterEnvironment environment_;
};

TEST_F(BinaryRecordTest, ConditionRecordMatchesTheFixtureAtEachLayoutChange) {
  TFilter filter(&TBus::StaticClass(), "bytes");
  const TCondition* text = AddLine(filter, "BusName startswith NO 1");
  const TCondition* numbers = AddLine(filter, "BusNum between 7.5 2.5");
  ASSERT_TRUE(text && numbers);
  // The pairs 32/33 and 185/186 stand on both sides of a layout change; 230 checks a later
  // version.
  for (int version : {32, 33, 185, 186, 230}) {
    EXPECT_EQ(Saved(*text, version), ConditionBytes(version, false)) << version;
    EXPECT_EQ(Saved(*numbers, version), ConditionBytes(version, true)) << version;
    TKyMemoryStream stream(ConditionBytes(version, false));
    TCondition read(&filter, 7);
    ASSERT_TRUE(read.ReadFromStream(stream, version, nullptr)) << version;
    // Bytes left over would shift whatever is read next from the same stream.
    EXPECT_EQ(stream.Remaining(), 0);
    // The record of version 32 has no place for the flag, so the 1 that was set is lost and reads
    // as 0.
    EXPECT_EQ(read.GetFlags(), version >= 33 ? 1 : 0);
    EXPECT_EQ(read.GetText(0), "NO");
    EXPECT_EQ(read.GetOperator(), KyOpStartsWith);
  }
  // Before version 186 the integers are the singles rounded to the nearest (halves even).
  TKyMemoryStream old(ConditionBytes(185, true));
  TCondition read(&filter, 8);
  ASSERT_TRUE(read.ReadFromStream(old, 185, nullptr));
  EXPECT_EQ(read.GetInteger(0), 8);
  EXPECT_EQ(read.GetInteger(1), 2);
  // An operator code above 19 reads as 0.
  std::vector<std::uint8_t> bad = ConditionBytes(230, false);
  // At version 230 no byte leads the record, so the operator follows a 16-bit and a 32-bit field:
  // 2 + 4 gives offset 6.
  bad[6] = 77;
  TKyMemoryStream badStream(bad);
  // The unknown code does not make the read fail; the rest of the record is still taken.
  ASSERT_TRUE(read.ReadFromStream(badStream, 230, nullptr));
  EXPECT_EQ(read.GetOperator(), KyOpBetween);
}

std::vector<std::uint8_t> FilterBytes(int version) {
  TRecordBytes b;
  // From version 125 the type name stands right after the filter name, before the logic byte; up
  // to 124 it follows the logic byte. The position matters to ReadRecordHead, which needs name and
  // type together at the front.
  b.I16(9).Text("High Volt");
  if (version >= 125) b.I16(3).Text("Bus");
  b.U8(KyFilterLogicOR);
  if (version <= 124) b.I16(3).Text("Bus");
  // The value 3 is 1 for the pre-filter plus 2 for disabled.
  b.U8(version >= 210 ? 3 : 1);  // pre-filter; disabled only from 210
  b.I32(1);
  // The condition is laid out for the same version as the filter around it.
  b.Append(ConditionBytes(version, false));
  return b.Bytes();
}

// Saves and reads at both sides of the two layout changes, 124/125 and 209/210. The filter has its
// pre-filter set and is disabled, so that both bits of the flag byte are in use.
TEST_F(BinaryRecordTest, FilterRecordMatchesTheFixtureAndAnOldRecordReadsAsEnabled) {
  TFilter filter(&TBus::StaticClass(), "High Volt", KyFilterLogicOR);
  filter.SetPreFilter(true);
  filter.SetEnabled(false);
  AddLine(filter, "BusName startswith NO 1");
  for (int version : {124, 125, 209, 210}) {
    EXPECT_EQ(Saved(filter, version), FilterBytes(version)) << version;
    TKyMemoryStream stream(FilterBytes(version));
    TFilter read;
    // From 125 on reading takes two steps: the caller reads name and type, sets them on the
    // filter, and ReadFromStream continues behind them. At 124 ReadFromStream reads the name and
    // type itself, so calling ReadRecordHead first would upset the order.
    if (version >= 125) {
      std::string name;
      std::string typeName;
      ASSERT_TRUE(TFilter::ReadRecordHead(stream, name, typeName, nullptr));
      EXPECT_EQ(typeName, "Bus");
      read.SetName(name);
      read.SetObjectClass(&TBus::StaticClass());
    }
    ASSERT_TRUE(read.ReadFromStream(stream, version, nullptr)) << version;
    EXPECT_EQ(stream.Remaining(), 0);
    // This holds below 210 although one filter is enabled and the other is not, so the comparison
    // does not cover the enabled state and the next line has to check it.
    EXPECT_TRUE(read.IsSameAs(filter, true)) << version;
    EXPECT_EQ(read.GetEnabled(), version < 210) << version;
    EXPECT_EQ(read.GetObjectClass(), &TBus::StaticClass());
  }
}

TEST_F(BinaryRecordTest, CutOrHostileRecordIsRefusedAndChangesNothing) {
  const std::vector<std::uint8_t> full = FilterBytes(230);
  // Cuts the record after every possible number of bytes. The head takes 2 + 9 + 2 + 3 = 16 bytes,
  // so cuts 0 to 15 fail in ReadRecordHead and longer ones fail in ReadFromStream.
  for (std::size_t cut = 0; cut < full.size(); ++cut) {
    TFilter target(&TBus::StaticClass(), "Old");
    AddLine(target, "BusNum = 4");
    // A twin built in the same way, since the target itself may be altered by a faulty read.
    TFilter before(&TBus::StaticClass(), "Old");
    AddLine(before, "BusNum = 4");
    TKyMemoryStream stream(std::vector<std::uint8_t>(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(cut)));
    std::string name;
    std::string typeName;
    std::string error;
    if (TFilter::ReadRecordHead(stream, name, typeName, &error)) {
      EXPECT_FALSE(target.ReadFromStream(stream, 230, &error)) << cut;
    }
    EXPECT_FALSE(error.empty()) << cut;
    // ReadFromStream must therefore take over nothing until the whole record has been read.
    EXPECT_TRUE(target.IsSameAs(before, true)) << cut;
  }
  // A condition count far beyond the bytes left is refused before anything is made.
  TRecordBytes hostile;
  // No name or type is written here, because at 230 ReadFromStream starts behind them: logic, flag
  // byte, then the condition count.
  hostile.U8(0).U8(0).I32(INT32_MAX);
  TKyMemoryStream stream(hostile.Bytes());
  TFilter target(&TBus::StaticClass(), "Old");
  std::string error;
  EXPECT_FALSE(target.ReadFromStream(stream, 230, &error));
  EXPECT_NE(error.find("condition count"), std::string::npos) << error;
  TRecordBytes negative;
  // A negative count passes a plain "too large" test, so it is tried separately.
  negative.U8(0).U8(0).I32(-1);
  TKyMemoryStream negativeStream(negative.Bytes());
  EXPECT_FALSE(target.ReadFromStream(negativeStream, 230, &error));
}

TEST_F(BinaryRecordTest, ListFromAFileReplacesASameNamedFilterInPlaceAndSkipsUnknownTypes) {
  TFilterList& list = KyFilterList();
  // Differs in letter case from the "High Volt" in the file, yet has to be taken as the same
  // filter.
  TFilter* existing = AddListFilter(TBus::StaticClass(), "HIGH VOLT");
  AddLine(*existing, "BusNum = 1");
  TFilter* user = AddListFilter(TGen::StaticClass(), "User");
  AddLine(*user, "_UseAnotherFilter meets \"<Bus>High Volt\"");

  TRecordBytes file;
  file.I32(3).Append(FilterBytes(230));
  // The type NoClass is unknown, but its record must still be read to its end, or the record after
  // it would start at the wrong byte.
  file.I16(5).Text("Other").I16(7).Text("NoClass").U8(0).U8(0).I32(0);
  file.I16(3).Text("New").I16(3).Text("Gen").U8(KyFilterLogicNOR).U8(0).I32(0);
  TKyMemoryStream stream(file.Bytes());
  ASSERT_TRUE(list.LoadFromStream(stream, 230, nullptr));
  // Three filters: the replaced one, User, and New. The record of unknown type adds none.
  ASSERT_EQ(list.Count(), 3);
  // The same object is kept and refilled, so pointers held by others still point to a live filter.
  EXPECT_EQ(list.Filter(0), existing);
  EXPECT_EQ(existing->GetLogic(), KyFilterLogicOR);
  ASSERT_EQ(existing->ConditionCount(), 1);
  EXPECT_EQ(existing->Condition(0)->GetOperator(), KyOpStartsWith);
  EXPECT_FALSE(existing->GetEnabled());
  EXPECT_EQ(list.Filter(2)->GetName(), "New");
  EXPECT_EQ(list.Filter(2)->GetObjectClass(), &TGen::StaticClass());
  EXPECT_EQ(user->Condition(0)->ReferencedFilter(), existing);

  // A cut list and a hostile count change nothing.
  const std::vector<std::uint8_t>& bytes = file.Bytes();
  // The cuts fall inside the list count, right behind the head of the first record (4 + 16 = 20
  // bytes), and one byte before the end, where two records have already been read in full.
  for (std::size_t cut : {std::size_t{2}, std::size_t{20}, bytes.size() - 1}) {
    TKyMemoryStream cutStream(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut)));
    std::string error;
    EXPECT_FALSE(list.LoadFromStream(cutStream, 230, &error)) << cut;
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(list.Count(), 3);
  }
  TRecordBytes hostile;
  // A huge count with three bytes behind it must be refused, not used to reserve room.
  hostile.I32(INT32_MAX).I16(1).Text("x");
  TKyMemoryStream hostileStream(hostile.Bytes());
  EXPECT_FALSE(list.LoadFromStream(hostileStream, 230, nullptr));
  EXPECT_EQ(list.Count(), 3);
}

// Below version 125 names are not matched: the record of the same name becomes a second filter and
// the existing one keeps its empty condition list.
TEST_F(BinaryRecordTest, ListBelowVersion125AppendsEveryRecord) {
  TFilterList& list = KyFilterList();
  TFilter* existing = AddListFilter(TBus::StaticClass(), "High Volt");
  TRecordBytes file;
  file.I32(1).Append(FilterBytes(124));
  TKyMemoryStream stream(file.Bytes());
  ASSERT_TRUE(list.LoadFromStream(stream, 124, nullptr));
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(existing->ConditionCount(), 0);
  EXPECT_EQ(list.Filter(1)->GetObjectClass(), &TBus::StaticClass());
  EXPECT_TRUE(list.Filter(1)->GetEnabled());
}

TEST_F(BinaryRecordTest, CaseFileBlockKeepsTheFiltersAndReportsUnresolvedFields) {
  TFilter* high = AddListFilter(TBus::StaticClass(), "High Volt");
  AddLine(*high, "BusNomVolt >= 300");
  // Both names are accepted when the line is added, but a bus cannot resolve them, so the fault is
  // reported when the block is read.
  AddLine(*high, "GenMW > BusNoSuch 0 Field");
  TKyMemoryStream stream;
  ASSERT_TRUE(WriteFilterListBlock(stream, 230));
  // The list is emptied and the stream rewound, so that what is found afterwards can have come
  // from the block alone.
  KyFilterList().Clear();
  stream.SetPosition(0);
  test::TRecordingLog log;
  ASSERT_TRUE(ReadFilterListBlock(stream, 230, &log, nullptr, nullptr));
  // Unresolved fields cause a warning; the filter and its condition are kept.
  ASSERT_EQ(KyFilterList().Count(), 1);
  EXPECT_EQ(KyFilterList().Filter(0)->SortDefinitionText(','), "BusNomVolt:+:0,GenMW:+:0");
  EXPECT_EQ(log.lines,
            (std::vector<std::string>{
                "Warning: In Filter \"High Volt\" for object type Bus the following errors were "
                "found:",
                "Condition 2: The fields \"GenMW\", \"BusNoSuch\" cannot be resolved for object "
                "type Bus"}));
}

// A saved case keeps the program's filters; the list takes them (beside its own) only from a
// case read whole.
TEST_F(BinaryRecordTest, NativeCaseFileKeepsTheFiltersAndADamagedOneLeavesTheList) {
  AddLine(*AddListFilter(TBus::StaticClass(), "High Volt"), "BusNomVolt >= 300");
  // The system is given no filter of its own; the one expected in the file comes from the
  // program's list.
  TPowerSystem saved("Saved");
  TKyMemoryStream stream;
  std::string error;
  ASSERT_TRUE(WriteBinaryCase(stream, saved, KyCaseFileVersion, TNativeCaseForm::Standard, error))
      << error;
  const std::vector<std::uint8_t> whole(stream.Memory(), stream.Memory() + stream.Size());

  struct TRow {
    const char* Name;
    std::size_t Cut;  // bytes taken off the end
    std::vector<std::string> Filters;
  };
  // Filters from the file are placed behind those already in the list. With the last 12 bytes gone
  // the read fails, and "Other" must stand alone even though the filters themselves may have been
  // read by then.
  const TRow rows[] = {{"whole", 0, {"Other", "High Volt"}}, {"end mark missing", 12, {"Other"}}};
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    // The list is shared by the whole program, so each row has to start it afresh.
    KyFilterList().Clear();
    AddListFilter(TBusLoad::StaticClass(), "Other");
    TKyMemoryStream file(std::vector<std::uint8_t>(whole.begin(), whole.end() - row.Cut));
    TPowerSystem back("Back");
    TNativeCaseReadOptions options;
    TNativeCaseReadResult result;
    EXPECT_EQ(ReadBinaryCase(file, back, options, result), row.Cut == 0) << result.ErrorText;
    std::vector<std::string> names;
    for (const auto& f : KyFilterList().Filters()) names.push_back(f->GetName());
    EXPECT_EQ(names, row.Filters);
  }
}

}  // namespace filter_record_test
}  // namespace ky
