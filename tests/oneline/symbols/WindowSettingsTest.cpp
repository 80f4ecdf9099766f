// The window settings record of the generic case window, built by hand on both sides of its
// version gates, and its tagged options.
#include <gtest/gtest.h>

#include <optional>

#include "oneline/DisplayObjectCondition.h"
#include "oneline/symbols/SymbolTestSupport.h"

namespace ky {
namespace {

using oneline_test::TBytes;
using symbols_test::NewCaseWindow;

// Turns a calendar day into the version code stored in a record, so that gates given as dates and
// gates given as bare numbers such as 35640 compare on one scale.
constexpr std::int32_t V(int y, int m, int d) { return OnelineVersionFromDate(y, m, d); }

// What a hand-built record holds besides its version.
struct TRecordSpec {
  // Tests that leave this alone build the newest layout. One above it makes BuildRecord stop right
  // after the version field.
  std::int32_t Version = KyOnelineCurrentVersionCode;
  // Counts only from 2007-08-22, when the record gained the flag. Before that BuildRecord ignores
  // it and writes the blocks their own gates call for.
  bool Compact = true;
  // -1 stands for no fill. 0 is a real colour and leaves the fill on.
  std::int32_t MWFill = 0x00FF00;
  // At most 31 characters, the size of the fixed field. BuildRecord would store the full length of
  // a longer name but only its first 31 characters.
  std::string FontName = "Arial";
  std::int32_t FontColor = 0x0000FF;
  // The window holds a different figure from the stored one: 50 reads back as 2.0, while 0 and -4
  // both give 100.0.
  std::int16_t XScale = 100;
  // The tagged options, without the closing code 0.
  TBytes Options;
  // The bytes in place of the dBase table names (from 2006-01-10): one table by default.
  std::optional<TBytes> TableNames;
  // What follows the record in its file.
  TBytes After;
};

// The owners' blocks in these tests: an int32 count and that many bytes.
void InstallCountedBlockReaders() {
  // Registration takes no window, so it outlasts the test's window and has to be undone by
  // RemoveBlockReaders. The values read are dropped, because these readers only have to find where
  // a block ends. The window's block records keep the raw bytes, count included.
  for (TKyWindowBlock block : {TKyWindowBlock::Filter, TKyWindowBlock::Contour, TKyWindowBlock::PieChartOptions,
                               TKyWindowBlock::SavedViews, TKyWindowBlock::GeoViewStyles,
                               TKyWindowBlock::ThreeDViewOption})
    SetWindowBlockReader(block, [](TOnelineReader& reader, TKyFormGeneric&, std::int32_t, std::int32_t, std::int16_t) {
      // The count is checked before the loop, so a garbled one ends the block instead of driving
      // the loop.
      const std::int32_t n = reader.Int32();
      if (!reader.CheckCount(n, 1, "test block bytes")) return;
      for (std::int32_t i = 0; i < n; ++i) reader.Byte();
    });
}

// Must name the same blocks as InstallCountedBlockReaders. One left out here would keep its test
// reader registered for whatever runs next in the process.
void RemoveBlockReaders() {
  for (TKyWindowBlock block : {TKyWindowBlock::Filter, TKyWindowBlock::Contour, TKyWindowBlock::PieChartOptions,
                               TKyWindowBlock::SavedViews, TKyWindowBlock::GeoViewStyles,
                               TKyWindowBlock::ThreeDViewOption})
    SetWindowBlockReader(block, nullptr);
}

// A counted test block of n bytes 1, 2, 3 ...
void Block(TBytes& b, int n) {
  // Block(b, 3) gives 03 00 00 00 01 02 03, seven bytes. The values rise from 1, so a block kept
  // from the wrong offset shows up in a byte comparison.
  b.I32(n);
  for (int i = 1; i <= n; ++i) b.I8(static_cast<std::uint8_t>(i));
}

// Writes the fields in file order, each behind the version gate that introduced, changed or
// dropped it. The layout is spelled out here apart from the reader, so a gate moved on one side
// alone leaves the two out of step and the tests fail.
std::vector<std::uint8_t> BuildRecord(const TRecordSpec& s) {
  const std::int32_t v = s.Version;
  TBytes b;
  // These six fields take 4 + 4 + 2 + 4 + 2 + 4 = 20 bytes and have no gate, so a reader of any
  // version finds the version code at the same place.
  b.I32(0).I32(0).I16(0).I32(0x00C0FFEE).I16(0).I32(v);
  // The layout of a newer record is unknown, so there is nothing further to build. The reader has
  // to refuse it on the version alone.
  if (v > KyOnelineCurrentVersionCode) return b.Data();
  if (v >= V(2007, 8, 22)) b.I8(s.Compact ? 1 : 0);
  // Both conditions are needed: a record from before the flag existed holds the full blocks even
  // when the spec asks for compact.
  const bool compact = v >= V(2007, 8, 22) && s.Compact;
  if (v >= V(2005, 2, 17)) b.I32(3);
  if (v >= V(2007, 8, 22)) b.I16(1);
  if (v >= V(2005, 2, 17)) Block(b, 3);  // filter block
  b.I16(-13);
  if (v < V(1996, 1, 18)) b.I16(0).I16(0).I8(0);
  b.I8(1).I8(1).I16(s.XScale).I16(50).I16(768);
  // Present only for codes 35640 to 35752. The first byte ends up lowest in the window's colour:
  // 10 20 30 reads back with 302010 in the low three bytes.
  if (v >= 35640 && v < 35753) b.I8(0x10).I8(0x20).I8(0x30);
  if (v >= 35681) b.I8(2);
  if (v >= V(1996, 1, 1)) {
    // A length byte and then a field of exactly 31 bytes, padded with zeros. "Arial" gives 5, five
    // letters and 26 zeros, so the fields after it do not shift with the name.
    b.I8(static_cast<std::uint8_t>(s.FontName.size()));
    for (int i = 0; i < 31; ++i) b.I8(i < static_cast<int>(s.FontName.size()) ? s.FontName[i] : 0);
    b.I32(s.FontColor);
  }
  if (v >= 35878) {
    // The same three numbers change width on 2005-02-10, from 12 bytes in all to 24. A reader with
    // the wrong gate would be 12 bytes off from here on.
    if (v < V(2005, 2, 10))
      b.F32(1.0F).F32(10.0F).F32(90.0F);
    else
      b.F64(1.0).F64(10.0).F64(90.0);
  }
  if (v >= 35930) b.I16(99);
  if (v >= 36118) b.I32(77);
  if (v >= V(1997, 8, 21)) {
    // The leading 5 is deliberately not 0 or 1: the gate test expects it to be read as 1. The 6.0
    // and the closing 3 are also checked there.
    b.I16(5).F32(20.0F).F32(30.0F).I8(1).I8(0).I8(0).F32(6.0F).I8(0).I32(s.MWFill).I16(3);
    b.I8(1).I8(2);
    if (v >= V(2004, 12, 14)) b.I8(4);
    b.I8(1);
    // Nested in the 1997-08-21 part, so a record has contour options only if it has that part and
    // is not compact.
    if (!compact) Block(b, 5);  // contour options
  }
  if (v >= V(2004, 12, 28) && !compact) Block(b, 4);  // pie chart options
  if (v >= V(2005, 4, 6)) b.I8(0);
  if (v >= V(2005, 2, 23)) b.I32(0);  // no formatting sets
  std::vector<std::uint8_t> bytes = b.Data();
  // From here on the record is a plain byte vector, since the remaining pieces come as finished
  // TBytes that may be malformed on purpose.
  const auto append = [&bytes](const TBytes& more) { bytes.insert(bytes.end(), more.Data().begin(), more.Data().end()); };
  if (v >= V(2006, 1, 10)) append(s.TableNames ? *s.TableNames : TBytes().I16(1).Str("roads.dbf"));
  // Options is copied because the spec is const and the closing code 0 must not become part of it.
  // Before 1997-10-07 the options are left out without notice, which lets the gate test set them
  // for every version.
  if (v >= V(1997, 10, 7)) append(TBytes(s.Options).I16(0));
  append(s.After);
  return bytes;
}

// Reads the record; answers the reader's success and the record's answer.
struct TReadResult {
  // Answer is what ReadWindowSettings returned and Failed is the state of the reader. They are
  // kept apart so that a test can check either one.
  bool Answer = false;
  bool Failed = false;
  std::string Error;
  // Bytes not consumed. Comparing it with the size of After shows that the read stopped exactly at
  // the record's end, which a true Answer alone does not prove.
  std::int64_t Left = 0;
};

// The window belongs to the caller and is not reset here, so a test may read two records into one
// window to see what the second one clears.
TReadResult ReadRecord(TKyFormGeneric& window, const std::vector<std::uint8_t>& bytes) {
  TKyMemoryStream stream(bytes);
  TOnelineReader reader(stream);
  TReadResult r;
  r.Answer = window.ReadWindowSettings(reader, true);
  // Failure, text and remaining bytes are taken after the read, since they describe the state it
  // left behind.
  r.Failed = reader.Failed();
  r.Error = reader.ErrorText();
  r.Left = stream.Remaining();
  return r;
}

// The readers are installed afresh for each test, so a test may remove one without affecting the
// next. TearDown also runs when an ASSERT has ended the test body early.
class WindowSettingsRecord : public ::testing::Test {
 protected:
  void SetUp() override { InstallCountedBlockReaders(); }
  void TearDown() override { RemoveBlockReaders(); }
};

// Reads a record on both sides of each gate, compact and not: 23 gates, two versions and two flag
// values make 92 records. A field gated one day off leaves bytes over, or runs short, in at least
// one of them.
TEST_F(WindowSettingsRecord, EveryVersionGateReadsToTheRecordsEnd) {
  // Each gate's day and the day before it.
  const std::int32_t gates[] = {35640,           35681,           V(1996, 1, 1),    35753,
                                V(1996, 1, 18),  35878,           35930,            36118,
                                V(1997, 8, 21),  V(1997, 10, 7),  V(2004, 6, 22),   V(2004, 12, 14),
                                V(2004, 12, 28), V(2005, 2, 10),  V(2005, 2, 17),   V(2005, 2, 23),
                                V(2005, 3, 17),  V(2005, 4, 6),   V(2005, 9, 28),   V(2006, 1, 10),
                                V(2006, 2, 8),   V(2007, 8, 22),  KyOnelineCurrentVersionCode};
  // Four gates, 2004-06-22, 2005-03-17, 2005-09-28 and 2006-02-08, have no branch in BuildRecord.
  // For them the loop shows that the record's length does not change on that day.
  for (std::int32_t gate : gates) {
    for (std::int32_t v : {gate - 1, gate}) {
      for (bool compact : {false, true}) {
        TRecordSpec spec;
        spec.Version = v;
        spec.Compact = compact;
        // One option with a known colour. It reaches the window only from 1997-10-07, hence the
        // condition on the check below.
        spec.Options.I16(6400).I32(0x123456);
        auto window = NewCaseWindow();
        const TReadResult r = ReadRecord(*window, BuildRecord(spec));
        // An ASSERT, so the first record that cannot be read ends the whole loop; the checks after
        // it would only repeat the failure.
        ASSERT_TRUE(r.Answer) << v << " " << r.Error;
        EXPECT_EQ(r.Left, 0) << v;
        EXPECT_EQ(window->RecordVersion, v);
        const bool hasFont = v >= V(1996, 1, 1);
        EXPECT_EQ(window->DefaultFontName, hasFont ? "Arial" : "Courier New") << v;
        EXPECT_EQ(window->DefaultFontColor, hasFont ? 0x0000FF : 0) << v;
        if (v >= V(1997, 10, 7)) {
          EXPECT_EQ(window->Display.MvarFillColor, 0x123456) << v;
        }
        if (v >= V(1997, 8, 21)) {
          EXPECT_EQ(window->Display.ShowAnimatedFlows, 1) << "5 reads as 1";
          EXPECT_FLOAT_EQ(window->Display.MaxFlowGenerators, 6.0F);
          EXPECT_EQ(window->Display.SymbolKind, 3);
        } else {
          EXPECT_EQ(window->LinePieChartStyle, 3) << v;
        }
        // Before 2007-08-22 the spec's compact value has no effect on the record, so the block is
        // expected for both values.
        const bool blocks = v >= V(1997, 8, 21) && !(compact && v >= V(2007, 8, 22));
        EXPECT_EQ(window->ContourOptionsBlock.Present, blocks) << v;
        if (blocks) {
          // The length 9 is passed because the text holds zero bytes, at which a plain C string
          // would end. It is the count 5, low byte first, and then 1 to 5.
          EXPECT_EQ(window->ContourOptionsBlock.Bytes, std::string("\x05\0\0\0\x01\x02\x03\x04\x05", 9));
        }
        EXPECT_EQ(window->DBaseTables().size(), v >= V(2006, 1, 10) ? 1u : 0u) << v;
      }
    }
  }
}

// Earlier builds of this program wrote one 0 byte where the dBase table names stand; their
// records read as the same window as the defined form without names, and the read stops at
// the record's end (a symbol record follows). A garbled count is refused.
TEST_F(WindowSettingsRecord, TableNamesReadInTheDefinedAndTheEarlierBuildsForm) {
  const TBytes names0 = TBytes().I16(0);
  struct TCase {
    const char* Name;
    TBytes TableNames;
    bool WithOptions;
    std::vector<std::string> Tables;  // empty with Refused: the record is refused
    bool Refused = false;
  };
  // The one-byte form cannot be read as an int16 count. With options, the 0 is followed by code
  // 1050, stored as 1A 04, and the first two bytes 00 1A would give a count of 6656. Without
  // options, the 0 and the closing code 00 00 would give a count of 0 and then a code put together
  // from the last zero and the next record's first byte.
  const TCase cases[] = {
      {"earlier one byte, no options", TBytes().I8(0), false, {}},
      {"earlier one byte, options", TBytes().I8(0), true, {}},
      {"defined, no names, no options", names0, false, {}},
      {"defined, no names, options", names0, true, {}},
      {"defined, two names", TBytes().I16(2).Str("roads.dbf").Str("parcels.dbf"), true, {"roads.dbf", "parcels.dbf"}},
      {"negative count", TBytes().I16(-3), true, {}, true},
      {"count past the record", TBytes().I16(0x4000).Str("roads.dbf"), true, {}, true},
  };
  // The first version with table names and the newest, as the two forms must be told apart at both
  // ends of the range.
  for (const std::int32_t v : {V(2006, 1, 10), KyOnelineCurrentVersionCode}) {
    for (const TCase& c : cases) {
      SCOPED_TRACE(std::string(c.Name) + " " + std::to_string(v));
      TRecordSpec spec;
      spec.Version = v;
      // Three options that each move the window off its default, so the checks below can tell
      // options that were read from options that were skipped.
      if (c.WithOptions) spec.Options.I16(1050).I16(2).I16(6400).I32(0x123456).I16(6656).I8(0);
      spec.TableNames = c.TableNames;
      // Six bytes. With data after the record, the reader cannot tell the two forms apart by
      // running into the end of the stream.
      spec.After.I16(10110).I32(0x01020304);  // the next record's code and a little of it
      auto window = NewCaseWindow();
      const TReadResult r = ReadRecord(*window, BuildRecord(spec));
      if (c.Refused) {
        EXPECT_FALSE(r.Answer);
        // The text must name the table names. A bad count taken as valid could also fail later, at
        // some option code, and that would not count as a refusal here.
        EXPECT_NE(r.Error.find("dBase table names of the window settings record"), std::string::npos) << r.Error;
        continue;
      }
      ASSERT_TRUE(r.Answer) << r.Error;
      EXPECT_EQ(r.Left, 6) << "the read ends where the record does";
      std::vector<std::string> tables;
      for (const auto& t : window->DBaseTables()) tables.push_back(t->Name);
      EXPECT_EQ(tables, c.Tables);
      // Without options the colour is compared with that of a fresh window, so the test does not
      // depend on what the default is.
      EXPECT_EQ(window->Display.MvarFillColor, c.WithOptions ? 0x123456 : NewCaseWindow()->Display.MvarFillColor);
      EXPECT_EQ(window->LineOnlyMonitored, c.WithOptions);
      EXPECT_EQ(window->GenFieldFit, !c.WithOptions) << "on by default, off in the options";
      EXPECT_EQ(window->Options.Has(6400), c.WithOptions);
    }
  }
}

// 35700 lies after 35681 and inside 35640 to 35752 but before 1996-01-01, so the record has the
// colour bytes and the byte after them, but no font name or font colour. The window must then fall
// back to Courier New and colour 0.
TEST_F(WindowSettingsRecord, Version35700HasNoFontPartAndKeepsItsColourBytes) {
  TRecordSpec spec;
  spec.Version = 35700;
  auto window = NewCaseWindow();
  const TReadResult r = ReadRecord(*window, BuildRecord(spec));
  ASSERT_TRUE(r.Answer) << r.Error;
  EXPECT_EQ(window->DefaultFontName, "Courier New");
  EXPECT_EQ(window->DefaultFontColor, 0);
  EXPECT_EQ(window->BackgroundColor, 0x02302010);
  EXPECT_DOUBLE_EQ(window->StoredTop, 100);
}

TEST_F(WindowSettingsRecord, NewerRecordStopsTheReadAndTheFile) {
  TRecordSpec spec;
  spec.Version = KyOnelineCurrentVersionCode + 1;
  auto window = NewCaseWindow();
  EXPECT_FALSE(ReadRecord(*window, BuildRecord(spec)).Answer);

  // The same record inside a whole file: the header words, the record's code, then the record. The
  // refusal has to end the load and reach the caller as an error text.
  TBytes file;
  for (std::int16_t word : KyOnelineFileHeader) file.I16(word);
  file.I16(KyCodeWindowSettings);
  std::vector<std::uint8_t> bytes = file.Data();
  const std::vector<std::uint8_t> record = BuildRecord(spec);
  bytes.insert(bytes.end(), record.begin(), record.end());
  TKyMemoryStream stream(bytes);
  std::string error;
  EXPECT_FALSE(window->LoadFromFile("", false, &stream, &error));
  EXPECT_NE(error.find("10105"), std::string::npos) << error;
}

TEST_F(WindowSettingsRecord, ScalesFillAndFontName) {
  struct {
    std::int16_t XScale;
    std::int32_t Fill;
    double Scale;
    bool FillOn;
    std::int32_t MWColour;
  } cases[] = {{50, 0x00AA00, 2.0, true, 0x00AA00}, {0, -1, 100.0, false, 0xFFFFFF}, {-4, 0, 100.0, true, 0}};
  // Fill -1 turns the fill off and leaves the colour at FFFFFF, while fill 0 is taken as black
  // with the fill on. A test for "not zero" in the reader would mix these two up.
  for (const auto& c : cases) {
    TRecordSpec spec;
    spec.XScale = c.XScale;
    spec.MWFill = c.Fill;
    auto window = NewCaseWindow();
    ASSERT_TRUE(ReadRecord(*window, BuildRecord(spec)).Answer);
    EXPECT_DOUBLE_EQ(window->XScale, c.Scale) << c.XScale;
    EXPECT_EQ(window->Display.UseFillColors != 0, c.FillOn) << c.Fill;
    EXPECT_EQ(window->Display.MWFillColor, c.MWColour) << c.Fill;
  }
  TRecordSpec longName;
  // The longest name that fits, which leaves no zero at the end of the field. The reader has to go
  // by the length byte.
  longName.FontName = std::string(31, 'x');
  std::vector<std::uint8_t> bytes = BuildRecord(longName);
  auto window = NewCaseWindow();
  ASSERT_TRUE(ReadRecord(*window, bytes).Answer);
  EXPECT_EQ(window->DefaultFontName, std::string(31, 'x'));
  // A name length beyond the field is refused rather than read out of step.
  // Fields 1-6 (20 bytes), compact flag, filter count and flag, the filter block (7 bytes),
  // font height, two bytes, three int16 and the font style.
  const std::size_t lengthAt = 20 + 1 + 4 + 2 + 7 + 2 + 2 + 6 + 1;
  // The offsets add up to 45. If a field before the name changes in BuildRecord, this stops the
  // test before it patches some other byte.
  ASSERT_EQ(bytes[lengthAt], 31);
  bytes[lengthAt] = 40;
  const TReadResult r = ReadRecord(*window, bytes);
  EXPECT_TRUE(r.Failed);
  EXPECT_NE(r.Error.find("font name"), std::string::npos) << r.Error;
}

TEST_F(WindowSettingsRecord, BlockWithoutItsReaderStopsTheReadByName) {
  SetWindowBlockReader(TKyWindowBlock::PieChartOptions, nullptr);
  TRecordSpec spec;
  // Needed for the test to mean anything: a compact record leaves the pie chart block out, so its
  // missing reader would go unnoticed.
  spec.Compact = false;
  auto window = NewCaseWindow();
  const TReadResult r = ReadRecord(*window, BuildRecord(spec));
  EXPECT_FALSE(r.Answer);
  EXPECT_TRUE(r.Failed);
  EXPECT_NE(r.Error.find("pie chart options"), std::string::npos) << r.Error;
}

// ---- Tagged options ----

TEST_F(WindowSettingsRecord, ReservedCodesAreSkippedAndTheLastValueWins) {
  // Each option is an int16 code and a value whose size depends on the code. Even a dropped option
  // must be consumed at its exact size, such as 8 bytes for 3501, or the next code is read from
  // the middle of a value.
  TRecordSpec spec;
  spec.Options.I16(6028).I32(-1)          // reserved, 4 bytes
      .I16(6401).I32(0x000011)
      .I16(7500).I32(-1)                  // reserved int32
      .I16(3501).F64(1.5)                 // dropped float64
      .I16(7100).Str("dropped")           // reserved text
      .I16(6401).I32(0x000022)            // repeated: the last wins
      .I16(6415).I32(0x0000AA)            // breaker outline sets its fill too
      .I16(6431).I32(0x0000BB)
      .I16(6649).I8(1)
      .I16(6439).I32(4000)                // field type beyond the table
      .I16(6027).F32(75.0F)
      .I16(6828).I8(3)                    // no valid default breaker shape
      .I16(4500).I8(1)
      .I16(1090).I16(-5)
      .I16(17000).Str("memo")
      .I16(14001).I32(2).I8(9).I8(8);     // a 3D view option, kept by code
  auto window = NewCaseWindow();
  const TReadResult r = ReadRecord(*window, BuildRecord(spec));
  ASSERT_TRUE(r.Answer) << r.Error;
  EXPECT_EQ(r.Left, 0);
  EXPECT_EQ(window->Display.PTDFFillColor, 0x000022);
  EXPECT_FALSE(window->Options.Has(6028));
  EXPECT_FALSE(window->Options.Has(7500));
  EXPECT_EQ(window->BreakerOutlineColors[0], 0x0000AA);
  // Code 6415 sets both colours of entry 0, while 6431 sets only the fill of entry 1, whose use is
  // switched on by 6649.
  EXPECT_EQ(window->BreakerFillColors[0], 0x0000AA);
  EXPECT_EQ(window->BreakerFillColors[1], 0x0000BB);
  EXPECT_TRUE(window->BreakerUseFill[1]);
  // Values outside the known range fall back to 0 instead of failing the read: field type 4000
  // here, and below it breaker shape 3 and the -5 of code 1090.
  EXPECT_EQ(window->GenFieldType, 0);
  EXPECT_DOUBLE_EQ(window->GetGenFieldSizeScale(), 2.0);
  EXPECT_EQ(window->DefaultBreakerShape, 0);
  EXPECT_TRUE(window->IsAnimationOn());
  EXPECT_EQ(window->FlowQuantity(), 0);
  EXPECT_EQ(window->Options.Text(17000), "memo");
  // The ASSERT keeps the next line from dereferencing null. The kept bytes include the count: 02
  // 00 00 00 09 08.
  ASSERT_NE(window->ThreeDView.Options.Raw(14001), nullptr);
  EXPECT_EQ(*window->ThreeDView.Options.Raw(14001), std::string("\x02\0\0\0\x09\x08", 6));
}

// The filter names of codes 7001 and 7002 find the program's display conditions (trimmed,
// any case); a name the list does not hold, or a condition deleted since, leaves the window
// without that filter.
TEST_F(WindowSettingsRecord, FilterNamesFindTheProgramsConditions) {
  // This list is shared by the whole program, so the condition added here must be gone again when
  // the test ends.
  TDisplayObjectConditionList& list = KyDisplayObjectConditions();
  TDisplayObjectCondition* heavy =
      list.Add(std::make_unique<TDisplayObjectCondition>(nullptr, TKyClassList{}, "Heavy"));
  TRecordSpec spec;
  spec.Options.I16(7001).Str(" heavy ").I16(7002).Str("Missing");
  auto window = NewCaseWindow();
  const TReadResult r = ReadRecord(*window, BuildRecord(spec));
  ASSERT_TRUE(r.Answer) << r.Error;
  EXPECT_EQ(window->EmphasisFilter(), heavy);
  EXPECT_EQ(window->DisplayDetailFilter(), nullptr);
  // Removes the condition from the shared list and also sets up the last check: the window must
  // not go on handing out a pointer to a deleted condition.
  list.Delete(heavy);
  EXPECT_EQ(window->EmphasisFilter(), nullptr);
}

TEST_F(WindowSettingsRecord, UnknownOptionCodeStopsTheRead) {
  TRecordSpec spec;
  // The size of an unknown code's value is not known, so the reader cannot step over it as it does
  // for a reserved code and has to stop.
  spec.Options.I16(6401).I32(1).I16(6614).I8(1).I16(6400).I32(2);
  auto window = NewCaseWindow();
  const TReadResult r = ReadRecord(*window, BuildRecord(spec));
  EXPECT_FALSE(r.Answer);
  EXPECT_TRUE(r.Failed);
  EXPECT_NE(r.Error.find("6614"), std::string::npos) << r.Error;
  // Options take effect as they are read and are not rolled back, so a window whose read failed is
  // left partly changed.
  EXPECT_EQ(window->Display.PTDFFillColor, 1) << "options before it were read";
}

TEST_F(WindowSettingsRecord, OnlyMonitoredFollowsTheLastCode1050) {
  const struct {
    const char* Name;
    std::vector<std::int16_t> Values;
    bool Set;
  } cases[] = {{"2 sets", {2}, true}, {"0 clears", {0}, false}, {"absent clears", {}, false},
               {"the last wins", {2, 0}, false}, {"6 is odd halves", {6}, true}, {"4 is not", {4}, false}};
  // The flag is set when half the value is odd: 2 / 2 = 1 and 6 / 2 = 3 set it, 4 / 2 = 2 and 0 do
  // not.
  for (const auto& c : cases) {
    TRecordSpec spec;
    for (std::int16_t value : c.Values) spec.Options.I16(1050).I16(value);
    auto window = NewCaseWindow();
    // Set beforehand, so the case without the code proves that the read itself clears the flag.
    window->LineOnlyMonitored = true;
    ASSERT_TRUE(ReadRecord(*window, BuildRecord(spec)).Answer) << c.Name;
    EXPECT_EQ(window->LineOnlyMonitored, c.Set) << c.Name;
  }
}

TEST_F(WindowSettingsRecord, StylesAreReplacedOnlyWhenTheRecordCarriesThem) {
  TKyPieChartGaugeStyleVector styles;
  styles.Add(styles.CreateStyle("Alpha", false));
  TKyMemoryStream stylesStream;
  TOnelineWriter writer(stylesStream);
  // Yields the bytes of a style record holding only "Alpha", to be spliced into the built record
  // below.
  styles.WriteToStream(writer, KyOnelineCurrentFormatIndex, 0);

  for (bool carried : {false, true}) {
    TRecordSpec spec;
    spec.Options.I16(6635).I8(carried ? 1 : 0);
    std::vector<std::uint8_t> bytes = BuildRecord(spec);
    // The last two bytes are the closing code, as After is empty here. The styles must come before
    // it, directly behind the flag that announces them.
    if (carried) {
      // The style record follows the flag, before the closing code.
      bytes.insert(bytes.end() - 2, stylesStream.Bytes().begin(), stylesStream.Bytes().end());
    }
    auto window = NewCaseWindow();
    // Marks the window's own list: "Kept" survives when the flag is 0 and disappears when the
    // record brings its own styles.
    window->PieGaugeStyles.Add(window->PieGaugeStyles.CreateStyle("Kept", false));
    const TReadResult r = ReadRecord(*window, bytes);
    ASSERT_TRUE(r.Answer) << r.Error;
    EXPECT_EQ(window->PieGaugeStyles.FindByName("Kept") != nullptr, !carried);
    EXPECT_EQ(window->PieGaugeStyles.FindByName("Alpha") != nullptr, carried);
    EXPECT_NE(window->PieGaugeStyles.FindByName("Default_Style"), nullptr);
    // A list read without the pies' default styles gains them, in name order.
    EXPECT_EQ(window->PieGaugeStyles.FindByName("Default_SwitchedShuntStyle") != nullptr, carried);
    EXPECT_TRUE(window->PieGaugeStyles.IsSorted());
  }
}

TEST_F(WindowSettingsRecord, RecordStartClearsTheWritersMarker) {
  auto window = NewCaseWindow();
  // A new window starts with this option on. The next read lacks the code and must switch it off,
  // so the value cannot be carried over from before the read.
  EXPECT_TRUE(window->Options.Bool(6605));
  TRecordSpec without;
  ASSERT_TRUE(ReadRecord(*window, BuildRecord(without)).Answer);
  EXPECT_FALSE(window->Options.Bool(6605));
  // Read into the same window, to show that the option can be switched on again after it was
  // cleared.
  TRecordSpec with;
  with.Options.I16(6605).I8(1);
  ASSERT_TRUE(ReadRecord(*window, BuildRecord(with)).Answer);
  EXPECT_TRUE(window->Options.Bool(6605));
}

// ---- Writing back ----

std::vector<std::uint8_t> SavedFile(TKyFormGeneric& window, bool* ok = nullptr, std::string* error = nullptr) {
  // The bytes come back even when saving failed, so a caller that cares has to pass ok. Both
  // pointers may be left null.
  TKyMemoryStream stream;
  const bool saved = window.SaveToFile("", KyOnelineCurrentFormatIndex, 1, &stream, error);
  if (ok) *ok = saved;
  return stream.Bytes();
}

TEST_F(WindowSettingsRecord, KeptBlocksAndOptionsAreWrittenBackByteForByte) {
  TRecordSpec spec;
  // A full record, so that the window holds contour and pie chart blocks to write back.
  spec.Compact = false;
  spec.Options.I16(6401).I32(0x000022)
      .I16(6431).I32(0x0000BB)
      .I16(1050).I16(2)
      .I16(6027).F32(75.0F)
      .I16(7003).Str("kept text")
      .I16(1150).I32(3).I8(7).I8(8).I8(9)
      .I16(14001).I32(2).I8(9).I8(8);
  auto window = NewCaseWindow();
  const TReadResult r = ReadRecord(*window, BuildRecord(spec));
  ASSERT_TRUE(r.Answer) << r.Error;
  bool ok = false;
  std::string error;
  // The reference for both checks that follow: it is loaded into a second window, and that
  // window's own save must match it byte for byte.
  const std::vector<std::uint8_t> first = SavedFile(*window, &ok, &error);
  ASSERT_TRUE(ok) << error;

  auto copy = NewCaseWindow();
  TKyMemoryStream stream(first);
  ASSERT_TRUE(copy->LoadFromFile("", false, &stream, &error)) << error;
  EXPECT_EQ(copy->Display.PTDFFillColor, 0x000022);
  EXPECT_EQ(copy->BreakerFillColors[1], 0x0000BB);
  EXPECT_TRUE(copy->LineOnlyMonitored);
  EXPECT_DOUBLE_EQ(copy->GetGenFieldSizeScale(), 2.0);
  EXPECT_EQ(copy->Options.Text(7003), "kept text");
  EXPECT_EQ(copy->DefaultFontName, "Arial");
  EXPECT_EQ(copy->DefaultFontColor, 0x0000FF);
  for (const auto& [name, a, b] :
       {std::tuple{"contour", &window->ContourOptionsBlock, &copy->ContourOptionsBlock},
        std::tuple{"pie chart options", &window->PieChartOptionsBlock, &copy->PieChartOptionsBlock},
        std::tuple{"filter", &window->FilterBlock, &copy->FilterBlock},
        std::tuple{"saved views", &window->SavedViewsBlock, &copy->SavedViewsBlock}}) {
    // Checked apart from the bytes, because two absent blocks would also compare equal.
    EXPECT_TRUE(b->Present) << name;
    EXPECT_EQ(a->Bytes, b->Bytes) << name;
  }
  EXPECT_EQ(*copy->ThreeDView.Options.Raw(14001), *window->ThreeDView.Options.Raw(14001));
  // Compares whole files, so it also covers fields not checked one by one above. It shows that
  // saving is stable, not that the file equals the record built by hand.
  EXPECT_EQ(SavedFile(*copy), first) << "a second round gives the same bytes";
}

// A window that holds no blocks of other owners is written compact in the present format,
// which needs none of them, but not in a format before the compact record.
TEST_F(WindowSettingsRecord, WindowWithoutANeededBlockIsNotSaved) {
  auto window = NewCaseWindow();
  bool ok = false;
  std::string error;
  SavedFile(*window, &ok, &error);
  EXPECT_TRUE(ok) << error;
  TKyMemoryStream stream;
  // Cleared so that the text found below can only come from the second save.
  error.clear();
  // Format 88 predates the compact record, so the save would need blocks this window lacks. It
  // must fail with a message.
  EXPECT_FALSE(window->SaveToFile("", 88, 1, &stream, &error));
  EXPECT_NE(error.find("that this window does not hold"), std::string::npos) << error;
}

}  // namespace
}  // namespace ky
