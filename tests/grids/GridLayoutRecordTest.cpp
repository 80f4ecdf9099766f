// Saved grid layouts in the native case file: the record matches bytes built by hand from the
// record's description at every version threshold (16 to 212), reads back equal, keeps the
// columns of a layout that is not customised, cuts 300 columns to 255 with a log line, drops
// out-of-range field types; the registered and user-defined layout blocks travel through the
// registry; damaged records and blocks (every cut, and bytes changed with a fixed seed) fail
// with their place and change nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "case/PowerSystem.h"
#include "foundation/KyStream.h"
#include "grids/filters/Filter.h"
#include "grids/filters/FilterList.h"
#include "files/NativeCaseFile.h"
#include "grids/GridTestSupport.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "support/TestLogSinks.h"

namespace ky {
namespace grid_layout_record_test {

using namespace grid_test_support;

// Checks the stored form of grid layouts by building the same bytes a second time, independently
// of the writer, and comparing. The builder here appends values in memory order, and each call
// returns the builder so that a line of calls reads like the record. The record tests write one
// layout at many versions, compare it with these bytes and read it back. The block tests put the
// records into a whole case file and read that, with the process-wide layout registry as the place
// where results arrive.
class TBytes {
 public:
  // Copies the value's bytes as they lie in memory, so the type must be plain data and its exact
  // width decides how many bytes are added. The named methods below cast first for that reason: a
  // bare int would add four.
  template <class T>
  TBytes& Put(T value) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(&value);
    bytes_.insert(bytes_.end(), p, p + sizeof(T));
    return *this;
  }
  // The cast keeps the low eight bits, so 300 would become 44. Callers must cap larger values
  // themselves, as the column widths in Expected do.
  TBytes& U8(unsigned value) { return Put(static_cast<std::uint8_t>(value)); }
  TBytes& I16(int value) { return Put(static_cast<std::int16_t>(value)); }
  TBytes& U16(unsigned value) { return Put(static_cast<std::uint16_t>(value)); }
  TBytes& I32(int value) { return Put(static_cast<std::int32_t>(value)); }
  TBytes& U32(std::uint32_t value) { return Put(value); }
  TBytes& F(float value) { return Put(value); }
  TBytes& D(double value) { return Put(value); }
  // Adds neither a length nor a closing zero; the caller writes the length where the format has
  // one.
  TBytes& Raw(const std::string& text) {
    bytes_.insert(bytes_.end(), text.begin(), text.end());
    return *this;
  }
  // int16 length, then the bytes.
  TBytes& Str16(const std::string& text) { return I16(static_cast<int>(text.size())).Raw(text); }
  TBytes& Append(const std::vector<std::uint8_t>& more) {
    bytes_.insert(bytes_.end(), more.begin(), more.end());
    return *this;
  }
  // The reference is good only while the builder lives and nothing more is appended; Expected
  // returns a copy of it.
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

// Writes one layout at the given version and returns the bytes. It uses EXPECT because a fatal
// assertion cannot stand in a function that returns a value, so after a failure the caller still
// gets whatever was written.
std::vector<std::uint8_t> Saved(const TKyStringGridCust& layout, int version,
                                IKyLogSink* log = nullptr) {
  TKyMemoryStream stream;
  std::string error;
  EXPECT_TRUE(layout.WriteRecord(stream, version, &error, log)) << error;
  return stream.Bytes();
}

// The versions at and around every threshold of the record.
const std::vector<int> kVersions = {15, 16, 32, 33, 34, 50, 51, 65, 66, 124, 125, 199, 200, 211, 212, 230};

// Holds one layout in which nearly every stored setting differs from its default, so a setting
// that is skipped or misplaced shows up in the bytes. Expected must be kept in step with the
// constructor: a value changed in one has to be changed in the other.
class GridLayoutRecordTest : public ::testing::Test {
 protected:
  GridLayoutRecordTest() : layout_("Records", &TGridRecord::StaticClass(), 12) {
    // The filter list takes ownership and filter_ only points to it. Expected writes its index as
    // 0, so it has to be the first filter in the list.
    filter_ = KyFilterList().Add(std::make_unique<TFilter>(&TGridRecord::StaticClass(), "Some"));
    layout_.AddColumn(0, 0, false, 0, 0, 0);
    layout_.AddColumn(kInteger, 0, false, 60, 0, 6);
    // The width of 300 does not fit into one byte, which makes the difference between the old and
    // the new column form visible. The last two numbers are decimals, then digits, while the
    // record stores them the other way round.
    layout_.AddColumn(kList, 5, false, 300, 4, 8);
    // Only some contour values are set. The others keep their defaults, and Expected spells those
    // out, so a changed default breaks the comparison.
    auto contour = std::make_unique<TSGColumnContourInfo>();
    contour->FieldType = kReal;
    contour->Location = 1;
    contour->LimMax = 42.5F;
    contour->Brightness = 0.5F;
    contour->ReverseColors = true;
    layout_.SetColumnContour(2, std::move(contour));
    // Without this only the head of the record would be written, as
    // ALayoutNotCustomisedStoresItsHeadOnly shows.
    layout_.SetCustomized(true);
    layout_.SetSort(kList, 7, KySortLowToHighAbs);
    layout_.SetUseDisplayFilter(false);
    layout_.SetNonDefaultFont(true);
    layout_.SetRowHeight(18);
    layout_.SetFontSize(11);
    layout_.SetFontStyles(5);
    layout_.SetFontColor(255);
    layout_.SetFontName("Courier New");
    layout_.SetRowFilter(filter_);
    layout_.SetColumnFilter(filter_);
    layout_.SetReservedValue(77);
    layout_.SetColumnSortActive(true);
    layout_.SetZoomLevel(1.25);
    layout_.SetFrozenColumns(2);
    layout_.SetRemoveTrailingZeros(true);
  }

  // The record of layout_ as the description builds it.
  static std::vector<std::uint8_t> Expected(int v, bool deviceFilter) {
    // Every condition on v is a threshold of the format. The order of the lines is the order in
    // the file, so a new field must go in exactly where the writer puts it.
    TBytes b;
    b.I16(12).U8(1);
    // Above version 32 the sort field stands in the head with its direction. Up to 32 it comes
    // after the head and has no direction at all, so a reader has to use the default one.
    if (v > 32) b.U8(KySortLowToHighAbs).U16(kList);
    if (v > 33) b.I32(7);
    if (v > 65) {
      // The flags tell the reader which values follow. With a filter from the list they are 0x2B;
      // with a filter known by name they are 0x2A up to version 211 and 0x6A from 212, where the
      // name is stored too.
      unsigned flags = 0x02 | 0x08 | 0x20;  // column filter, reserved value, column sort active
      if (!deviceFilter) flags |= 0x01;
      if (deviceFilter && v > 211) flags |= 0x40;
      b.U8(flags);
      if (flags & 0x01) b.I32(0);
      b.I32(0);   // the column filter's index
      b.I32(77);  // reserved value
      if (flags & 0x40) b.Str16("Area '2'");
    }
    if (v <= 32) b.U16(kList);
    b.U8(0).U8(1).U8(1);  // display filter off, ignored byte, own font
    b.I16(18).I32(11).U8(5).U32(255).U8(11).Raw("Courier New");
    b.U8(3);
    // From version 16 width and location take four bytes each, before that one byte each. A width
    // of 300 is then stored as 255.
    const auto column = [&](int width, int digits, int decimals, int field, int location) {
      if (v >= 16) b.I32(width); else b.U8(width > 255 ? 255 : width);
      b.U8(digits).U8(decimals).U16(field);
      if (v >= 16) b.I32(location); else b.U8(location);
    };
    column(0, 0, 0, 0, 0);
    column(60, 6, 0, kInteger, 0);
    column(300, 8, 4, kList, 5);
    if (v > 50) {
      // Each contour starts with the index of its column, and an index of -1 ends the list. A
      // layout without contours still writes the -1.
      b.I32(2).U16(kReal).I32(1).U8(1);
      b.F(-10000).F(-5000).F(0).F(42.5F).F(10000);
      b.Str16("Blue=low, Red=High").F(0.5F).U8(0x01);
      b.I32(-1);
    }
    // The tail begins at version 200 and is the last part of the record: 17 bytes, starting with
    // the zoom and the frozen columns.
    if (v >= 200) b.D(1.25).I32(2).I32(1).U8(1);
    return b.Bytes();
  }

  // Declared first, so the test environment is set up before the layout and the filter are made
  // and goes away after the layout.
  TGridEnvironment environment_;
  TKyStringGridCust layout_;
  TFilter* filter_ = nullptr;
};

TEST_F(GridLayoutRecordTest, TheRecordMatchesHandBuiltBytesAtEveryThreshold) {
  // Takes every listed version, so both sides of each threshold are compared and the message names
  // the one that differs.
  for (int v : kVersions) EXPECT_EQ(Saved(layout_, v), Expected(v, false)) << "version " << v;
}

TEST_F(GridLayoutRecordTest, ACaseObjectAsDisplayFilterIsStoredByIdentifierFrom212) {
  layout_.SetRowFilter(nullptr);
  layout_.SetPendingFilterName("Area '2'");
  for (int v : kVersions) EXPECT_EQ(Saved(layout_, v), Expected(v, true)) << "version " << v;
  // Read from the bytes built by hand, not from the writer's, so an error shared by writer and
  // reader cannot hide.
  TKyMemoryStream stream(Expected(212, true));
  std::string error;
  auto read = TKyStringGridCust::CreateFromStream(stream, nullptr, 212, &error);
  ASSERT_NE(read, nullptr) << error;
  // No data model is passed, so the identifier cannot be turned into a filter yet: it stays
  // pending and RowFilter stays null.
  EXPECT_EQ(read->PendingFilterName(), "Area '2'");
  EXPECT_EQ(read->RowFilter(), nullptr);
}

TEST_F(GridLayoutRecordTest, ALayoutNotCustomisedStoresItsHeadOnly) {
  layout_.SetCustomized(false);
  for (int v : kVersions) {
    std::vector<std::uint8_t> expected = Expected(v, false);
    // The head: everything before the display-filter byte of the customised part.
    const std::size_t head = 3 + (v > 32 ? 3 : 0) + (v > 33 ? 4 : 0) + (v > 65 ? 13 : 0);
    // The 13 bytes above version 65 are one flag byte and three int32 values. At version 212 the
    // head is therefore 3 + 3 + 4 + 13 = 23 bytes, at version 15 only 3.
    expected.resize(head);
    // The third byte, after the int16 grid type, says whether the layout is customised. The sort
    // and the filters in the head are written either way.
    expected[2] = 0;
    EXPECT_EQ(Saved(layout_, v), expected) << "version " << v;
  }
}

TEST_F(GridLayoutRecordTest, RecordsReadBackEqualAtEveryVersion) {
  for (int v : kVersions) {
    TKyMemoryStream stream(Saved(layout_, v));
    std::string error;
    auto read = TKyStringGridCust::CreateFromStream(stream, nullptr, v, &error);
    ASSERT_NE(read, nullptr) << "version " << v << ": " << error;
    // Bytes left over would make the next record in the same block start at the wrong place.
    EXPECT_EQ(stream.Remaining(), 0) << v;
    // The record does not contain its class, so the reader's owner has to supply it.
    read->SetRecordClass(&TGridRecord::StaticClass());
    EXPECT_EQ(read->GridTypeID(), 12);
    EXPECT_TRUE(read->Customized());
    EXPECT_EQ(read->ColumnCount(), 3);
    EXPECT_EQ(read->GetColumnFieldType(2), kList);
    EXPECT_EQ(read->GetColumnLocation(2), 5);
    // Version 15 gives back the capped 255, as the original 300 was lost when the record was
    // written.
    EXPECT_EQ(read->GetColumnWidth(2), v >= 16 ? 300 : 255);
    EXPECT_EQ(read->GetColumnDecimals(2), 4);
    EXPECT_EQ(read->GetSortFieldType(), kList) << v;
    EXPECT_EQ(read->GetSortFieldLocation(), v > 33 ? 7 : 0);
    // Where the version stores no direction the layout gets the default, high to low. The
    // expectations below follow the same pattern: the stored value above the threshold, the
    // default under it.
    EXPECT_EQ(read->GetSortDirection(), v > 32 ? KySortLowToHighAbs : KySortHighToLow);
    EXPECT_EQ(read->FontName(), "Courier New");
    EXPECT_EQ(read->RowHeight(), 18);
    EXPECT_FALSE(read->UseDisplayFilter());
    EXPECT_EQ(read->RowFilter(), v > 65 ? filter_ : nullptr);
    EXPECT_EQ(read->ColumnFilter(), v > 65 ? filter_ : nullptr);
    EXPECT_EQ(read->ReservedValue(), v > 65 ? 77 : 0);
    EXPECT_EQ(read->ColumnSortActive(), v > 65);
    if (v > 50) {
      ASSERT_NE(read->GetColumnContour(2), nullptr) << v;
      EXPECT_EQ(*read->GetColumnContour(2), *layout_.GetColumnContour(2));
    } else {
      // A layout from a version without contours answers null for the column, not an empty
      // contour.
      EXPECT_EQ(read->GetColumnContour(2), nullptr);
    }
    EXPECT_DOUBLE_EQ(read->GetZoomLevel(), v >= 200 ? 1.25 : 1.0);
    EXPECT_EQ(read->FrozenColumns(), v >= 200 ? 2 : -1);
    EXPECT_EQ(read->RemoveTrailingZeros(), v >= 200);
    // Written again, the record is the same.
    EXPECT_EQ(Saved(*read, v), Saved(layout_, v)) << v;
  }
}

TEST_F(GridLayoutRecordTest, AdvancedAndColumnSortsTravelInTheirFilterForm) {
  std::string error;
  // Two conditions, name rising and then number falling, with a comma as the separator; the same
  // separator is needed when the text is compared below.
  layout_.SetAdvancedSort(TFilter::ParseSortDefinition(&TGridRecord::StaticClass(),
                                                       "BusName:+, BusNum:-", error, ','));
  layout_.SetColumnSort(TFilter::ParseSortDefinition(&TGridRecord::StaticClass(), "BusNum:+",
                                                     error, ','));
  // The sort field is set to the special value for an advanced sort, so the layout refers to the
  // definition set above instead of to a column.
  layout_.SetSort(KySortAdvanced, 0, 0);
  TKyGenericDataModel model;
  for (int v : {125, 212}) {
    // The flag byte sits at offset 10: three bytes of type and customised mark, three of direction
    // and sort field, four of sort location. The mask 0x14 is the two bits 0x04 and 0x10.
    const std::vector<std::uint8_t> bytes = Saved(layout_, v);
    // Flags: both sorts are present.
    EXPECT_EQ(bytes[3 + 3 + 4] & 0x14, 0x14);
    TKyMemoryStream stream(bytes);
    auto read = TKyStringGridCust::CreateFromStream(stream, &model, v, &error);
    ASSERT_NE(read, nullptr) << error;
    // Checked with ASSERT because the next statement dereferences the sort.
    ASSERT_NE(read->AdvancedSort(), nullptr);
    EXPECT_EQ(read->AdvancedSort()->SortDefinitionText(','),
              layout_.AdvancedSort()->SortDefinitionText(','));
    ASSERT_NE(read->ColumnSort(), nullptr);
    EXPECT_EQ(read->ColumnSort()->ConditionCount(), 1);
    EXPECT_EQ(stream.Remaining(), 0);
  }
}

TEST_F(GridLayoutRecordTest, OutOfRangeFieldTypesAreDropped) {
  TBytes b;
  b.I16(3).U8(1).U8(0).U16(4000).I32(0).U8(0);  // sort field 4000: kept at 0
  // The last 0 says that the layout has no font of its own, so the row height and font values are
  // left out and the column count follows at once.
  b.U8(1).U8(1).U8(0);
  b.U8(3);
  // The fixed first column, with field type 0. That type is accepted here although the same 0
  // leads to a later column being dropped.
  b.I32(0).U8(0).U8(0).U16(0).I32(0);
  b.I32(50).U8(6).U8(2).U16(5000).I32(0);  // becomes 0 and is not added
  b.I32(70).U8(6).U8(2).U16(kReal).I32(0);
  b.I32(-1);
  TKyMemoryStream stream(b.Bytes());
  std::string error;
  // Version 66 is the lowest with the flag byte and still has no zoom tail, so the record ends
  // after the contour list.
  auto read = TKyStringGridCust::CreateFromStream(stream, nullptr, 66, &error);
  ASSERT_NE(read, nullptr) << error;
  EXPECT_EQ(read->GetSortFieldType(), 0);
  ASSERT_EQ(read->ColumnCount(), 2);
  // Three columns are announced and two are kept. The bytes of the dropped one must still be
  // consumed, otherwise the third would be read from the wrong place; it now has index 1.
  EXPECT_EQ(read->GetColumnFieldType(1), kReal);
}

TEST_F(GridLayoutRecordTest, AContourOfAColumnNotInTheLayoutIsReadAndDropped) {
  TBytes b;
  b.I16(3).U8(1).U8(0).U16(0).I32(0).U8(0);
  b.U8(1).U8(1).U8(0);
  b.U8(1).I32(0).U8(0).U8(0).U16(0).I32(0);
  // The contour belongs to column 4, while the layout has only column 0. It has to be read to its
  // end before it is dropped, or the closing -1 would not be found.
  b.I32(4).U16(kReal).I32(0).U8(1).F(1).F(2).F(3).F(4).F(5).Str16("x").F(0).U8(0);
  b.I32(-1);
  TKyMemoryStream stream(b.Bytes());
  std::string error;
  auto read = TKyStringGridCust::CreateFromStream(stream, nullptr, 66, &error);
  ASSERT_NE(read, nullptr) << error;
  EXPECT_EQ(read->GetColumnContour(0), nullptr);
  EXPECT_EQ(stream.Remaining(), 0);
}

TEST_F(GridLayoutRecordTest, ThreeHundredColumnsStore255AndSaySo) {
  TKyStringGridCust wide("Wide", &TGridRecord::StaticClass(), 13);
  wide.AddColumn(0, 0, false, 0, 0, 0);
  // Each column gets its own index as location, so the check on column 254 proves that the first
  // 255 were kept, in order.
  for (int i = 1; i < 300; ++i) wide.AddColumn(kList, i, false, 40, 2, 6);
  wide.SetCustomized(true);
  test::TRecordingLog log;
  TKyMemoryStream stream(Saved(wide, 212, &log));
  // Stops the test when nothing was logged, as the next line takes the first entry.
  ASSERT_EQ(log.lines.size(), 1U);
  EXPECT_EQ(log.lines[0],
            "The grid layout Wide (13) has 300 columns; the case file keeps the first 255.");
  std::string error;
  auto read = TKyStringGridCust::CreateFromStream(stream, nullptr, 212, &error);
  ASSERT_NE(read, nullptr) << error;
  // The count is stored in a single byte, which sets the limit of 255.
  EXPECT_EQ(read->ColumnCount(), 255);
  EXPECT_EQ(read->GetColumnLocation(254), 254);
}

TEST_F(GridLayoutRecordTest, EveryCutOfARecordFailsWithItsPlace) {
  for (int v : {15, 66, 212}) {
    const std::vector<std::uint8_t> full = Saved(layout_, v);
    // Runs from an empty stream to one byte short of the whole record. The customised layout has
    // no point at which a shorter record would pass for a complete one.
    for (std::size_t n = 0; n < full.size(); ++n) {
      TKyMemoryStream stream(std::vector<std::uint8_t>(full.begin(), full.begin() + static_cast<long>(n)));
      std::string error;
      EXPECT_EQ(TKyStringGridCust::CreateFromStream(stream, nullptr, v, &error), nullptr)
          << "version " << v << ", " << n << " bytes";
      EXPECT_NE(error.find("Grid layout record"), std::string::npos) << error;
      // The message names where the record starts, not where the data ran out, so it is byte 0 for
      // every cut.
      EXPECT_NE(error.find("at byte 0"), std::string::npos) << error;
    }
  }
}

// ---- The case file's block ----

class GridLayoutBlockTest : public GridLayoutRecordTest {
 protected:
  // The registry hands out pointers that the fixture does not own. Reading a case changes these
  // very objects, which is how the tests see the result.
  GridLayoutBlockTest() : ps_("Layouts") {
    registered_ = RegisteredLayout("Records", 12, &TGridRecord::StaticClass());
    other_ = RegisteredLayout("Other Records", 14, &TGridRecord::StaticClass());
  }
  // Writes the whole case, since the layouts are taken from the registry and not from ps_.
  std::vector<std::uint8_t> File() {
    TKyMemoryStream stream;
    std::string error;
    EXPECT_TRUE(WriteBinaryCase(stream, ps_, KyCaseFileVersion, TNativeCaseForm::Standard, error))
        << error;
    return stream.Bytes();
  }
  // Reads into a fresh case that is dropped on return. The layouts outlive it because they go to
  // the process-wide registry, so what one call reads is still there for the next.
  bool Read(const std::vector<std::uint8_t>& file, std::string* errorText = nullptr) {
    TPowerSystem back("Back");
    TKyMemoryStream stream(file);
    TNativeCaseReadOptions options;
    TNativeCaseReadResult result;
    const bool ok = ReadBinaryCase(stream, back, options, result);
    if (errorText) *errorText = result.ErrorText;
    return ok;
  }

  TPowerSystem ps_;
  TKyStringGridCust* registered_ = nullptr;
  TKyStringGridCust* other_ = nullptr;
};

TEST_F(GridLayoutBlockTest, OneBlockHoldsTheLayoutsAndTheNextTheUserDefinedDisplays) {
  registered_->Assign(layout_);
  UserDefinedDisplay("Mine", &TGen::StaticClass())->AddColumn(0, 0, false, 0, 0, 0);
  const std::vector<std::uint8_t> file = File();
  // Gives offset and length of the block's payload inside the file; a length of 0 would mean that
  // no layouts were stored.
  const TBlockPlace place = FindBlock(file, native_case_block::GridLayouts);
  ASSERT_GT(place.Length, 0U);
  TBytes expected;
  // The payload is an int16 count and then the records one after another, in the order of the
  // registry. The count covers all registered layouts, not just the two of this fixture.
  expected.I16(KyGridLayouts().LayoutCount());
  for (int i = 0; i < KyGridLayouts().LayoutCount(); ++i)
    expected.Append(Saved(*dynamic_cast<TKyStringGridCust*>(&KyGridLayouts().GetLayout(i)->LayoutObject()),
                          KyCaseFileVersion));
  EXPECT_EQ(std::vector<std::uint8_t>(file.begin() + static_cast<long>(place.Offset),
                                      file.begin() + static_cast<long>(place.Offset + place.Length)),
            expected.Bytes());
  // A user-defined record leads with its name and type.
  const TBlockPlace displays = FindBlock(file, native_case_block::UserDefinedDisplays);
  // An ordinary layout with grid type 0 and the same single column must give the same bytes as the
  // user-defined one, apart from the name and record type in front.
  TKyStringGridCust common("Mine", &TGen::StaticClass(), 0);
  common.AddColumn(0, 0, false, 0, 0, 0);
  TBytes expectedDisplays;
  expectedDisplays.I16(1).Str16("Mine").Str16("Gen").Append(Saved(common, KyCaseFileVersion));
  EXPECT_EQ(std::vector<std::uint8_t>(file.begin() + static_cast<long>(displays.Offset),
                                      file.begin() + static_cast<long>(displays.Offset + displays.Length)),
            expectedDisplays.Bytes());
}

TEST_F(GridLayoutBlockTest, ACaseReadWholeGivesItsLayoutsToTheRegisteredOnes) {
  registered_->Assign(layout_);
  other_->AddColumn(0, 0, false, 0, 0, 0);
  // This column never reaches the file, because other_ is not customised; only its sort does. It
  // differs from the column added before the read, so the two cases can be told apart.
  other_->AddColumn(kText, 0, false, 99, 0, 6);
  other_->SetSort(kText, 0, KySortLowToHigh);
  TKyStringGridCustUserDefined* mine = UserDefinedDisplay("Mine", &TGen::StaticClass());
  mine->AddColumn(0, 0, false, 0, 0, 0);
  mine->AddColumn(1, 0, false, 70, 0, 6);
  mine->SetCustomized(true);
  const std::vector<std::uint8_t> file = File();
  // A copy for comparison, taken before the registered layout is reset.
  TKyStringGridCust savedRegistered("", nullptr, 0);
  savedRegistered.CopyFrom(*registered_);

  // The reset makes sure that a match after the read comes from the file and not from values left
  // in the registry.
  registered_->ResetToDefaults();
  // The other layout is not customised: its columns stay as the grid made them.
  other_->ResetToDefaults();
  other_->AddColumn(0, 0, false, 0, 0, 0);
  other_->AddColumn(kReal, 0, false, 50, 2, 6);
  KyUserDefinedDisplays().ClearUserDefinedDisplays();
  std::string error;
  ASSERT_TRUE(Read(file, &error)) << error;
  EXPECT_TRUE(registered_->SameDisplayAs(savedRegistered));
  EXPECT_EQ(registered_->GetSortFieldType(), kList);
  // The filter index is resolved when a grid shows the layout.
  registered_->ResolvePendingFilter(nullptr);
  // The index 0 from the file now leads to the same filter object that the constructor put into
  // the list.
  EXPECT_EQ(registered_->RowFilter(), filter_);
  EXPECT_FALSE(other_->Customized());
  ASSERT_EQ(other_->ColumnCount(), 2);
  // The column is the kReal one added just before the read and not the kText one from before the
  // file was written.
  EXPECT_EQ(other_->GetColumnFieldType(1), kReal);
  EXPECT_EQ(other_->GetSortFieldType(), kText);  // the sort is taken
  ASSERT_EQ(KyUserDefinedDisplays().UserDefinedCount(), 1);
  IKyGridLayout* read = KyUserDefinedDisplays().GetUserDefined(0);
  EXPECT_EQ(read->LayoutName(), "Mine");
  EXPECT_EQ(read->RecordClass(), &TGen::StaticClass());
  // The cast to a reference throws when the object is of another type, so a wrong kind of layout
  // fails the test here.
  EXPECT_EQ(dynamic_cast<TKyStringGridCust&>(read->LayoutObject()).ColumnCount(), 2);
}

TEST_F(GridLayoutBlockTest, DamagedBlocksFailWithTheirPlaceAndChangeNothing) {
  registered_->Assign(layout_);
  const std::vector<std::uint8_t> file = File();
  const TBlockPlace place = FindBlock(file, native_case_block::GridLayouts);
  ASSERT_GT(place.Length, 0U);
  const std::vector<std::uint8_t> payload(file.begin() + static_cast<long>(place.Offset),
                                          file.begin() + static_cast<long>(place.Offset + place.Length));
  // What a failed read must leave alone: a layout changed since the file was written.
  registered_->ResetToDefaults();
  // Gives the registered layout a state unlike the file's, so even a partly applied record would
  // be noticed.
  registered_->AddColumn(0, 0, false, 0, 0, 0);
  registered_->AddColumn(kText, 0, false, 33, 0, 4);
  TKyStringGridCust before("", nullptr, 0);
  before.CopyFrom(*registered_);
  // Compares the display, the sort field and the customised mark with the copy, as all three are
  // set by reading a record.
  const auto unchanged = [&] {
    return registered_->SameDisplayAs(before) &&
           registered_->GetSortFieldType() == before.GetSortFieldType() &&
           registered_->Customized() == before.Customized();
  };
  // Every cut of the payload (an empty block is a file that stored no layouts).
  for (std::size_t n = 1; n < payload.size(); ++n) {
    // The shortened payload is put back into an otherwise intact file, so the failure has to come
    // from the layout block, and the message must name it.
    std::string error;
    ASSERT_FALSE(Read(WithPayload(file, place, std::vector<std::uint8_t>(payload.begin(),
                                                                         payload.begin() + static_cast<long>(n))),
                      &error))
        << n;
    EXPECT_NE(error.find("grid layouts"), std::string::npos) << error;
    EXPECT_TRUE(unchanged()) << n;
  }
  // The fixed seed gives the same sequence on every run, so a failing round can be repeated by its
  // number.
  std::mt19937 random(38);
  int failed = 0;
  for (int round = 0; round < 300; ++round) {
    std::vector<std::uint8_t> damaged = payload;
    // One to four bytes are changed, each to a random value that may happen to equal the old one.
    const int changes = 1 + static_cast<int>(random() % 4);
    for (int k = 0; k < changes; ++k)
      damaged[random() % damaged.size()] = static_cast<std::uint8_t>(random());
    std::string error;
    // A damaged payload may still read as a valid one, for example when only a width has changed,
    // so success is allowed. What is required is that a failure has a message and leaves the
    // layout as it was.
    if (!Read(WithPayload(file, place, damaged), &error)) {
      ++failed;
      EXPECT_FALSE(error.empty());
      EXPECT_TRUE(unchanged()) << round;
    }
    // A round that was read successfully has changed the layout. Restoring it keeps the check of
    // the next round independent of this one.
    registered_->CopyFrom(before);
  }
  // Shows that the branch with the real checks was entered at least once; otherwise the loop could
  // pass without testing anything.
  EXPECT_GT(failed, 0);
}

}  // namespace grid_layout_record_test
}  // namespace ky
