// Saved grid layouts as records: the field protocol (fonts, row height, sort fields and
// directions, filters, zoom), the column accessors and their clamping, copying, and the
// DataGrid and UserDefinedDataGrid records of auxiliary files with their ColumnInfo SUBDATA
// blocks written and read back.
#include <gtest/gtest.h>

#include <list>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "case/PowerSystem.h"
#include "files/CustomAuxFileData.h"
#include "grids/filters/Filter.h"
#include "grids/filters/FilterList.h"
#include "objects/PutDataRefusals.h"
#include "grids/GridTestSupport.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "objects/SubDataLineSource.h"
#include "options/CaseInfoOptions.h"
#include "support/TestLogSinks.h"

namespace ky {
namespace grid_layout_test {

using namespace grid_test_support;

// Field types of the layout's fields.
constexpr std::uint16_t kBGDisplayFilter = 51;
// The numbers are what PutData and SGGetField take to name a field, so a wrong one makes a test
// read or write another field of the layout.
constexpr std::uint16_t kCaseInfoRowHeight = 619;
constexpr std::uint16_t kNonDefaultFont = 800;
constexpr std::uint16_t kFontName = 795;
constexpr std::uint16_t kFontStyles = 796;
constexpr std::uint16_t kSOFontSize = 488;
constexpr std::uint16_t kFontColor = 797;
// This field carries the sort: a plain field name, a name with a location such as
// BGNominalkvRange:2, or a list of signed terms for an advanced sort.
constexpr std::uint16_t kVariableName = 655;
// Holds the direction that goes with the sort field, as words such as High To Low ABS.
constexpr std::uint16_t kConditionType = 656;
constexpr std::uint16_t kFilterName = 659;
constexpr std::uint16_t kViewZoomLevel = 2149;
constexpr std::uint16_t kFrozenColumns = 2744;
constexpr std::uint16_t kRemoveTrailingZeros = 2994;

// The system's fonts for the duration.
class TFonts {
 public:
  // The tests rely on Courier New and Tahoma being in this list, and on No Such Font and Gone
  // being absent, to reach both the accepting and the fallback path whatever the machine has
  // installed.
  TFonts() { SetSystemFontList({"DejaVu Sans", "Tahoma", "Courier New"}, "DejaVu Sans"); }
  // The font list outlives the object that set it, so it is emptied here to keep one test's fonts
  // out of the next.
  ~TFonts() { ClearSystemFontList(); }
  // A copy's destructor would clear the list while the first object still counts on it.
  TFonts(const TFonts&) = delete;
  TFonts& operator=(const TFonts&) = delete;
};

// A field's text as files read it.
std::string Text(const TKyObject& object, std::uint16_t fieldType) {
  return object.SGGetField(fieldType, 0, 8, 2);
}

// Gives each test a fresh, unregistered bus layout without columns. A test that needs columns adds
// them itself, so the defaults can be checked on an untouched layout.
class GridLayoutTest : public ::testing::Test {
 protected:
  GridLayoutTest() : layout_("Buses", &TBus::StaticClass(), 7) {}

  // A layout of the bus grid: row header, number, name, voltage:2.
  void AddBusColumns(TKyStringGridCust& layout) {
    // The first argument is the field type, the second its location. The last three are the width,
    // the decimals and the number that a ColumnInfo line puts before the decimals: 80, 4, 8 for
    // field 3 is written as BusPUVolt 80 8 4.
    layout.AddColumn(0, 0, false, 0, 0, 0);
    layout.AddColumn(1, 0, false, 60, 0, 6);
    layout.AddColumn(2, 0, false, 120, 0, 12);
    layout.AddColumn(3, 0, false, 80, 4, 8);
  }

  // Members are built in this order and destroyed in reverse, so the environment and the fonts
  // exist before the layout is made and until it is gone.
  TGridEnvironment environment_;
  TFonts fonts_;
  TKyStringGridCust layout_;
};

// The font name, size and row height are compared with the options instead of literals, so the
// test holds whatever the options contain.
TEST_F(GridLayoutTest, DefaultsComeFromTheCaseInformationOptions) {
  EXPECT_EQ(layout_.Name(), "Buses");
  EXPECT_EQ(layout_.GridTypeID(), 7);
  EXPECT_FALSE(layout_.Customized());
  EXPECT_TRUE(layout_.UseDisplayFilter());
  EXPECT_FALSE(layout_.NonDefaultFont());
  EXPECT_EQ(layout_.FontName(), TKyCaseInfoOptions::getFontName());
  EXPECT_EQ(layout_.FontSize(), TKyCaseInfoOptions::getSOFontSize());
  EXPECT_EQ(layout_.RowHeight(), TKyCaseInfoOptions::getCaseInfoRowHeight());
  // Field type 0 means no sort. The direction still has a value then, High To Low, which is why
  // the two are checked apart.
  EXPECT_EQ(layout_.GetSortFieldType(), 0);
  EXPECT_EQ(layout_.GetSortDirection(), KySortHighToLow);
  EXPECT_EQ(layout_.GetZoomLevel(), 1.0);
  // -1 is not a column count; it marks a layout on which no number of frozen columns was set.
  EXPECT_EQ(layout_.FrozenColumns(), -1);
  EXPECT_EQ(layout_.ColumnCount(), 0);
  EXPECT_FALSE(layout_.VisualState().Valid);
}

TEST_F(GridLayoutTest, AFontThatIsNotInstalledGivesTheDefaultName) {
  {
    // A load does not switch the layout's own font on.
    const TKyUnknownValueMessagesOff load;
    // While the object above lives, PutData treats values as loaded: the name is taken but the own
    // font stays off. The closing brace ends that state for the second half of the test.
    EXPECT_TRUE(layout_.PutData(kFontName, "Courier New"));
    EXPECT_EQ(layout_.FontName(), "Courier New");
    // A missing font is no refusal: PutData still returns true and the name from the options takes
    // its place.
    EXPECT_TRUE(layout_.PutData(kFontName, "No Such Font"));
    EXPECT_EQ(layout_.FontName(), TKyCaseInfoOptions::getFontName());
    EXPECT_FALSE(layout_.NonDefaultFont());
    // Loaded values do mark the layout as customised, unlike the own font switch.
    EXPECT_TRUE(layout_.Customized());
  }
  // A typed font name does.
  EXPECT_TRUE(layout_.PutData(kFontName, "Tahoma"));
  EXPECT_EQ(layout_.FontName(), "Tahoma");
  EXPECT_TRUE(layout_.NonDefaultFont());
}

// Heights below 2 are no usable row height. PutData answers true for both values, so only the
// layout's state tells whether the value was taken.
TEST_F(GridLayoutTest, RowHeightOneIsIgnoredAndTwoIsTakenWithTheOwnFont) {
  const int before = layout_.RowHeight();
  EXPECT_TRUE(layout_.PutData(kCaseInfoRowHeight, "1"));
  EXPECT_EQ(layout_.RowHeight(), before);
  EXPECT_FALSE(layout_.NonDefaultFont());
  // An ignored value leaves no trace: neither the own font nor the customised mark is switched on
  // by it.
  EXPECT_FALSE(layout_.Customized());
  EXPECT_TRUE(layout_.PutData(kCaseInfoRowHeight, "2"));
  EXPECT_EQ(layout_.RowHeight(), 2);
  // The row height belongs to the own font settings, so entering a valid one switches them on, as
  // a typed font name does.
  EXPECT_TRUE(layout_.NonDefaultFont());
  EXPECT_TRUE(layout_.Customized());
  EXPECT_EQ(Text(layout_, kCaseInfoRowHeight), "2");
}

// The setters run while the own font is off, with values that are not valid for display. Switching
// it on through PutData corrects each one: the missing font becomes the default name, height 1
// becomes 2, size 0 becomes 1 and the colour becomes 0.
TEST_F(GridLayoutTest, SwitchingTheOwnFontOnMakesItsValuesValid) {
  layout_.SetFontName("Gone");
  layout_.SetRowHeight(1);
  layout_.SetFontSize(0);
  layout_.SetFontColor(0xFFFFFFFFu);
  EXPECT_TRUE(layout_.PutData(kNonDefaultFont, "YES"));
  EXPECT_EQ(layout_.FontName(), TKyCaseInfoOptions::getFontName());
  EXPECT_EQ(layout_.RowHeight(), 2);
  EXPECT_EQ(layout_.FontSize(), 1);
  EXPECT_EQ(layout_.FontColor(), 0U);
  std::string reason;
  // CheckValidity answers 1 when the font size applies and -1 when the default fonts are in use,
  // in which case it also fills in the reason.
  EXPECT_EQ(layout_.CheckValidity(0, kSOFontSize, 0, reason), 1);
  layout_.PutData(kNonDefaultFont, "NO");
  EXPECT_EQ(layout_.CheckValidity(0, kSOFontSize, 0, reason), -1);
  EXPECT_EQ(reason, "Using default fonts and row height");
}

// The style words are read in any case and order but written in a fixed form, so italic Bold comes
// back as BOLD ITALIC.
TEST_F(GridLayoutTest, FontStylesAndColourReadAndWrite) {
  EXPECT_TRUE(layout_.PutData(kFontStyles, "italic Bold"));
  EXPECT_EQ(layout_.FontStyles(), 3);
  EXPECT_EQ(Text(layout_, kFontStyles), "BOLD ITALIC");
  // Numbers below the range are raised to its lower end instead of refused: colour -5 gives 0 and
  // size -3 gives 1.
  EXPECT_TRUE(layout_.PutData(kFontColor, "-5"));
  EXPECT_EQ(layout_.FontColor(), 0U);
  EXPECT_TRUE(layout_.PutData(kSOFontSize, "-3"));
  EXPECT_EQ(layout_.FontSize(), 1);
  // Text that is no number is also answered with true, and the size reads 1 as before.
  EXPECT_TRUE(layout_.PutData(kSOFontSize, "x"));
  EXPECT_EQ(layout_.FontSize(), 1);
}

TEST_F(GridLayoutTest, TheSortFieldIsAVariableNameOrAnAdvancedSort) {
  // A name without a suffix means location 0, and location 0 is left out again when the field is
  // written.
  EXPECT_TRUE(layout_.PutData(kVariableName, "BusNum"));
  EXPECT_EQ(layout_.GetSortFieldType(), 1);
  EXPECT_EQ(layout_.GetSortFieldLocation(), 0);
  EXPECT_EQ(Text(layout_, kVariableName), "BusNum");
  // A field with a location; a name the class does not offer gives no sort.
  TKyStringGridCust located("Located", &TGridRecord::StaticClass(), 0);
  // The part after the colon is the location, so this gives field kList at location 2.
  EXPECT_TRUE(located.PutData(kVariableName, "BGNominalkvRange:2"));
  EXPECT_EQ(located.GetSortFieldType(), kList);
  EXPECT_EQ(located.GetSortFieldLocation(), 2);
  EXPECT_EQ(Text(located, kVariableName), "BGNominalkvRange:2");
  // An unknown name does not keep the former sort: it returns true and sets the field type to 0.
  EXPECT_TRUE(located.PutData(kVariableName, "NoSuchField"));
  EXPECT_EQ(located.GetSortFieldType(), 0);

  // Terms with a sign make an advanced sort. The field type then holds the marker KySortAdvanced
  // in place of a real field, and the terms live in a definition object of their own.
  EXPECT_TRUE(layout_.PutData(kVariableName, "BusName:+, BusNum:-"));
  EXPECT_EQ(layout_.GetSortFieldType(), KySortAdvanced);
  ASSERT_NE(layout_.AdvancedSort(), nullptr);
  EXPECT_EQ(layout_.AdvancedSort()->ConditionCount(), 2);
  // The field's text is produced from the definition, so what is written follows its form and not
  // the text that was entered.
  EXPECT_EQ(Text(layout_, kVariableName), layout_.AdvancedSort()->SortDefinitionText(','));

  // An emptied cell clears the sort.
  EXPECT_TRUE(layout_.AcceptsBlankEntry(kVariableName, 0));
  // Clearing must also end the advanced sort set above, so both the field type and the text are
  // checked.
  EXPECT_TRUE(layout_.PutData(kVariableName, ""));
  EXPECT_EQ(layout_.GetSortFieldType(), 0);
  EXPECT_EQ(Text(layout_, kVariableName), "");
}

TEST_F(GridLayoutTest, TheSortDirectionReadsItsWords) {
  EXPECT_EQ(Text(layout_, kConditionType), "High To Low");
  // Each pair shows one reading rule: case does not matter, a leading blank is skipped, a single h
  // is enough for high, and ABS adds 2 to the direction, so h abs gives 1 + 2 = 3. Unknown text
  // such as x gives 0, low to high.
  for (const auto& [text, direction] : std::vector<std::pair<std::string, int>>{
           {"low to high", 0}, {"High", 1}, {" h abs", 3}, {"Low To High ABS", 2}, {"x", 0}}) {
    EXPECT_TRUE(layout_.PutData(kConditionType, text));
    EXPECT_EQ(layout_.GetSortDirection(), direction) << text;
  }
  // The direction is written even though the sort field is 0, since the two are independent
  // fields.
  layout_.SetSort(0, 0, 3);
  EXPECT_EQ(Text(layout_, kConditionType), "High To Low ABS");
}

TEST_F(GridLayoutTest, TheFilterNameFindsAnAdvancedFilterOrKeepsADeviceReference) {
  // The filter list takes ownership of the filter; the pointer kept here is only for comparing and
  // is not valid after the list is cleared.
  TFilter* high = KyFilterList().Add(std::make_unique<TFilter>(&TBus::StaticClass(), "High"));
  EXPECT_TRUE(layout_.PutData(kFilterName, "high"));
  // The lookup ignores case, and the text written is the filter's own name, High, not the entered
  // one.
  EXPECT_EQ(layout_.RowFilter(), high);
  EXPECT_EQ(Text(layout_, kFilterName), "High");
  // An unknown name is refused, saying why, and the filter stays.
  TakeKyValueRefusal();
  EXPECT_FALSE(layout_.PutData(kFilterName, "None Such"));
  // The reason is handed over through a separate store that Take empties. It is taken once before
  // the refused call as well, so that an older reason cannot be mistaken for this one.
  EXPECT_EQ(TakeKyValueRefusal(), "the filter \"None Such\" of Bus objects does not exist");
  EXPECT_EQ(layout_.RowFilter(), high);
  // The prefix marks a reference to a device instead of a named filter. No filter is looked up:
  // the row filter becomes null, the rest of the text is kept as pending, and the prefix is put
  // back when the field is written.
  EXPECT_TRUE(layout_.PutData(kFilterName, "<DEVICE>Area '2'"));
  EXPECT_EQ(layout_.RowFilter(), nullptr);
  EXPECT_EQ(layout_.PendingFilterName(), "Area '2'");
  EXPECT_EQ(Text(layout_, kFilterName), "<DEVICE>Area '2'");
  // Sets a real filter again, so that clearing the list below has something to take away.
  EXPECT_TRUE(layout_.PutData(kFilterName, "High"));
  // A filter that goes is forgotten.
  KyFilterList().Clear();
  // The layout does not own its filter, so it must drop the pointer when the filter is destroyed;
  // otherwise it would point to freed memory.
  EXPECT_EQ(layout_.RowFilter(), nullptr);
  // Blank text is a valid entry meaning no filter, unlike an unknown name.
  EXPECT_TRUE(layout_.PutData(kFilterName, " "));
  EXPECT_EQ(Text(layout_, kFilterName), "");
}

TEST_F(GridLayoutTest, ZoomFrozenColumnsAndTrailingZeros) {
  // The field is in percent and the layout keeps a factor: 150 is stored as 1.5.
  EXPECT_TRUE(layout_.PutData(kViewZoomLevel, "150"));
  EXPECT_DOUBLE_EQ(layout_.GetZoomLevel(), 1.5);
  // Unreadable text keeps the former value and still returns true; the frozen columns below behave
  // the same way with z.
  EXPECT_TRUE(layout_.PutData(kViewZoomLevel, "abc"));
  EXPECT_DOUBLE_EQ(layout_.GetZoomLevel(), 1.5);
  EXPECT_TRUE(layout_.PutData(kFrozenColumns, "3"));
  EXPECT_TRUE(layout_.PutData(kFrozenColumns, "z"));
  EXPECT_EQ(layout_.FrozenColumns(), 3);
  EXPECT_TRUE(layout_.PutData(kRemoveTrailingZeros, "Yes"));
  EXPECT_TRUE(layout_.RemoveTrailingZeros());
  EXPECT_EQ(Text(layout_, kRemoveTrailingZeros), "YES");
  EXPECT_EQ(Text(layout_, kBGDisplayFilter), "YES");
  bool ask = false;
  std::u16string yes;
  std::u16string no;
  // The display filter is on by default, so one toggle turns it off.
  EXPECT_TRUE(layout_.Toggle(kBGDisplayFilter, 0, false, false, ask, yes, no, ""));
  EXPECT_FALSE(layout_.UseDisplayFilter());
}

// The first argument chooses the form: 0 the name, 1 the type ID, 2 the name with the ID, 3 the ID
// with the name. The second pads the ID on the left, so ID 10 with width 4 becomes two blanks and
// 10.
TEST_F(GridLayoutTest, WhoAmIOfBranchRun) {
  TKyStringGridCust branch("BranchRun", nullptr, 10);
  EXPECT_EQ(branch.whoAmI(3, 3), " 10 (BranchRun)");
  EXPECT_EQ(branch.whoAmI(2, 0), "BranchRun (10)");
  EXPECT_EQ(branch.whoAmI(1, 4), "  10");
  EXPECT_EQ(branch.whoAmI(0, 0), "BranchRun");
}

TEST_F(GridLayoutTest, ColumnAccessorsClampOrIgnoreIndexesOutside) {
  AddBusColumns(layout_);
  // Reading past the end gives the last column, here the voltage with width 80, while a negative
  // index reads 0.
  EXPECT_EQ(layout_.GetColumnWidth(99), 80);  // past the end: the last column
  EXPECT_EQ(layout_.GetColumnWidth(-1), 0);
  // Gives the last column location 2 so that the locations past the end can be told from a
  // constant. Index 5 lies two columns after index 3, so it reads 2 + 2 = 4.
  layout_.SetColumnLocation(3, 2);
  EXPECT_EQ(layout_.GetColumnLocation(3), 2);
  EXPECT_EQ(layout_.GetColumnLocation(5), 4);  // extrapolated as matrix columns
  // The setters differ: a field type for an index outside is dropped, while a width goes to the
  // last column. The difference matters to callers that pass unchecked indexes.
  layout_.SetColumnFieldType(10, 5);           // ignored
  EXPECT_EQ(layout_.GetColumnFieldType(3), 3);
  layout_.SetColumnWidth(10, 99);  // clamped to the last
  EXPECT_EQ(layout_.GetColumnWidth(3), 99);
  // With no column at all there is no last one to fall back on, so the accessors give fixed
  // answers.
  TKyStringGridCust empty("", nullptr, 0);
  EXPECT_EQ(empty.GetColumnLocation(4), 0);
  EXPECT_TRUE(empty.GetColumnHeaderFilled(0));
  // A column is found by field type and location together, so field 3 at location 0 is not found
  // while the column stands at location 2.
  EXPECT_EQ(layout_.IndexOfField(3, 2), 3);
  EXPECT_EQ(layout_.IndexOfField(3, 0), -1);
  layout_.SetColumnLocation(3, 0);
  // The field types go from 0, 1, 2, 3 to 0, 3, 1, 2. Deleting index 1 then leaves 0, 1, 2.
  layout_.MoveColumn(3, 1);
  EXPECT_EQ(layout_.GetColumnFieldType(1), 3);
  layout_.DeleteColumn(1);
  EXPECT_EQ(layout_.ColumnCount(), 3);
  // An insert position past the end appends: with three columns, index 50 becomes index 3.
  layout_.InsertColumn(50, 5, 70, 1, 6, 0);
  EXPECT_EQ(layout_.GetColumnFieldType(3), 5);
}

TEST_F(GridLayoutTest, KeyMarksOfColumnsComeFromTheRecordClass) {
  AddBusColumns(layout_);
  // The key marks are not stored by AddBusColumns; they follow from the field type and the class
  // given to the layout.
  EXPECT_EQ(layout_.GetColumnPrimaryKeyIndex(1), 1);  // BusNum
  EXPECT_EQ(layout_.GetColumnPrimaryKeyIndex(2), 0);
  EXPECT_TRUE(layout_.IsColumnRequired(1));
  // Here the third argument is true and a field type unknown to the class adds nothing and returns
  // null. The options editor test passes false with the same number and gets a column.
  EXPECT_EQ(layout_.AddColumn(9999, 0, true, 10, 0, 0), nullptr);  // not a field of buses
}

// Without the flag the direction flips between the two plain ones. With it, the values are stepped
// through: from 1, high to low, to 2 and then 3, the two ABS directions.
TEST_F(GridLayoutTest, ToggleColumnSortDirectionSteps) {
  AddBusColumns(layout_);
  EXPECT_EQ(layout_.GetColumnSortDirection(1), KySortHighToLow);
  layout_.ToggleColumnSortDirection(1, false);
  EXPECT_EQ(layout_.GetColumnSortDirection(1), KySortLowToHigh);
  layout_.ToggleColumnSortDirection(1, false);
  EXPECT_EQ(layout_.GetColumnSortDirection(1), KySortHighToLow);
  layout_.ToggleColumnSortDirection(1, true);
  EXPECT_EQ(layout_.GetColumnSortDirection(1), KySortLowToHighAbs);
  layout_.ToggleColumnSortDirection(1, true);
  EXPECT_EQ(layout_.GetColumnSortDirection(1), KySortHighToLowAbs);
  // 9 is no direction. The next step from it starts again at 0, low to high, instead of counting
  // on to 10.
  layout_.SetColumnSortDirection(1, 9);
  layout_.ToggleColumnSortDirection(1, true);
  EXPECT_EQ(layout_.GetColumnSortDirection(1), KySortLowToHigh);
}

// Assign takes the advanced sort out of its source, while the other settings are copied. Use
// CopyFrom where the source has to keep its sort.
TEST_F(GridLayoutTest, AssignMovesTheSortsAndLeavesTheSourceValid) {
  AddBusColumns(layout_);
  layout_.PutData(kVariableName, "BusName:+");
  // Ownership passes to the column with the move below, so contour is null from then on. The limit
  // 42 serves to recognise its copy.
  auto contour = std::make_unique<TSGColumnContourInfo>();
  contour->LimMax = 42;
  layout_.SetColumnContour(2, std::move(contour));
  layout_.SetCustomized(true);
  TKyStringGridCust target("Other", &TBus::StaticClass(), 0);
  target.Assign(layout_);
  EXPECT_TRUE(target.SameDisplayAs(layout_));
  // The type ID comes along with the assignment, from 0 to 7, but the name stays the target's own.
  EXPECT_EQ(target.GridTypeID(), 7);
  EXPECT_EQ(target.Name(), "Other");
  ASSERT_NE(target.AdvancedSort(), nullptr);
  EXPECT_EQ(target.GetSortFieldType(), KySortAdvanced);
  ASSERT_NE(target.GetColumnContour(2), nullptr);
  EXPECT_EQ(target.GetColumnContour(2)->LimMax, 42);
  // The contour must be a separate object, since each layout owns the contours of its columns and
  // would otherwise delete the same one twice.
  EXPECT_NE(target.GetColumnContour(2), layout_.GetColumnContour(2));
  // The source lost its sort definition and stays usable: its sort field reads empty.
  EXPECT_EQ(layout_.AdvancedSort(), nullptr);
  // With the definition gone the sort text must be empty; a text made from the missing definition
  // would follow a null pointer.
  EXPECT_EQ(Text(layout_, kVariableName), "");
  // A copy keeps the source's definitions.
  TKyStringGridCust copy("Copy", &TBus::StaticClass(), 0);
  // Copies from target, as layout_ no longer has a sort definition to give.
  copy.CopyFrom(target);
  EXPECT_NE(copy.AdvancedSort(), nullptr);
  EXPECT_NE(target.AdvancedSort(), nullptr);
}

// The two layouts differ in name and type ID from the start and still compare equal, so neither
// counts as part of the display.
TEST_F(GridLayoutTest, SameDisplayAsComparesWhatAGridShows) {
  TKyStringGridCust other("Other", &TBus::StaticClass(), 0);
  AddBusColumns(layout_);
  AddBusColumns(other);
  EXPECT_TRUE(layout_.SameDisplayAs(other));
  other.SetColumnDecimals(3, 5);
  EXPECT_FALSE(layout_.SameDisplayAs(other));
  // Puts the decimals back, so that the font size is the only difference left for the next
  // comparison.
  other.SetColumnDecimals(3, 4);
  other.SetFontSize(22);  // only compared with an own font
  EXPECT_TRUE(layout_.SameDisplayAs(other));
  // Now one layout uses its own font and the other does not, which is a visible difference.
  other.SetNonDefaultFont(true);
  EXPECT_FALSE(layout_.SameDisplayAs(other));
}

// ---- ColumnInfo SUBDATA ----

// Lines of a block that the source keeps.
class TLines : public TSubDataLineList {
 public:
  // The base is constructed before any member could be, so the lines cannot be a member passed to
  // it; they are put into static storage first and the base receives a reference to them.
  explicit TLines(std::vector<std::string> lines)
      : TSubDataLineList(Keep(std::move(lines))) {}

 private:
  static const std::vector<std::string>& Keep(std::vector<std::string> lines) {
    // A list never moves its elements when it grows, so references handed out earlier stay valid.
    // The stored lines live until the program ends.
    static std::list<std::vector<std::string>> kept;
    kept.push_back(std::move(lines));
    return kept.back();
  }
};

TEST_F(GridLayoutTest, ABadColumnInfoLineIsLoggedAndTheRestLoads) {
  AddBusColumns(layout_);
  test::TRecordingLog log;
  TLines lines({"BusNum 50 6 0", "NoSuchField 10 6 2", "BusName 100 12", "BusPUVolt:1 x 8 4",
                "BusNomVolt 70 8 2 // kV", "</SUBDATA>", "BusNum 1 1 1"});
  // Of the lines before the end tag, only BusNum and BusNomVolt become columns. The unknown field
  // and the width x are logged, and BusName with a number too few is passed over without a
  // message. The trailing comment after BusNomVolt does no harm.
  EXPECT_TRUE(layout_.ReadSubData(lines, ' ', &log));
  // The four former columns are replaced, not extended: the row header, which the text does not
  // list, plus the two valid lines.
  ASSERT_EQ(layout_.ColumnCount(), 3);
  EXPECT_EQ(layout_.GetColumnFieldType(0), 0);
  EXPECT_EQ(layout_.GetColumnFieldType(1), 1);
  // 50 and not 1 shows that the BusNum line after the end tag was not read.
  EXPECT_EQ(layout_.GetColumnWidth(1), 50);
  EXPECT_EQ(layout_.GetColumnFieldType(2), 5);
  EXPECT_EQ(layout_.GetColumnDecimals(2), 2);
  ASSERT_EQ(log.lines.size(), 2U) << ::testing::PrintToString(log.lines);
  EXPECT_EQ(log.lines[0],
            "Warning: In grid Buses (7) the line NoSuchField 10 6 2 has an invalid syntax and was "
            "skipped.");
  EXPECT_TRUE(log.Has("BusPUVolt:1 x 8 4"));
}

// The old columns are given up only once a valid line is found. An empty block therefore leaves
// all four, while a single valid line leaves two: the row header and that column.
TEST_F(GridLayoutTest, ABlockWithoutAValidLineLeavesTheColumns) {
  AddBusColumns(layout_);
  TLines onlyEnd({"</SUBDATA>"});
  EXPECT_TRUE(layout_.ReadSubData(onlyEnd, ' ', nullptr));
  EXPECT_EQ(layout_.ColumnCount(), 4);
  // The end tag is recognised in lower case too.
  TLines one({"BusName 90 10 0", "</subdata>"});
  EXPECT_TRUE(layout_.ReadSubData(one, ' ', nullptr));
  ASSERT_EQ(layout_.ColumnCount(), 2);
  EXPECT_EQ(layout_.GetColumnFieldType(1), 2);
}

// Index 0, the row header, is left out, matching the reader, which adds it by itself. The second
// argument indents the tags by 3 blanks, and the column lines stand 2 further in.
TEST_F(GridLayoutTest, WriteSubDataWritesColumnsFromOne) {
  AddBusColumns(layout_);
  EXPECT_EQ(layout_.WriteSubData(' ', 3),
            (std::vector<std::string>{"   <SUBDATA ColumnInfo>", "     BusNum 60 6 0",
                                      "     BusName 120 12 0", "     BusPUVolt 80 8 4",
                                      "   </SUBDATA>"}));
}

// ---- Auxiliary files ----

class GridLayoutAuxTest : public GridLayoutTest {
 protected:
  GridLayoutAuxTest() : ps_("LayoutCase") {}

  // Returns the text of one DATA section for the given objects. A failure is reported with the
  // writer's error but does not stop the test, so the text may then be incomplete.
  std::string Write(const std::vector<TKyObject*>& objects, const TKyObjectClass& cls) {
    std::ostringstream out;
    std::string error;
    EXPECT_TRUE(TCustomAuxFileData::WriteDataSection(out, ps_, error, TAuxWriteOptions{}, objects,
                                                     nullptr, cls))
        << error;
    return out.str();
  }
  // The assertion inside ends only this helper, not the calling test, which goes on to its own
  // checks.
  void Load(std::string_view text) {
    TKyGenericDataModel* model = &ps_;
    std::string error;
    ASSERT_TRUE(LoadAuxDataText(text, model, error, &log_)) << error;
  }
  // A load that fails on a record naming no object, with the message.
  void LoadFails(std::string_view text, const std::string& said) {
    TKyGenericDataModel* model = &ps_;
    std::string error;
    EXPECT_FALSE(LoadAuxDataText(text, model, error, &log_));
    // Looks for the message anywhere in the error, so that text around it does not matter.
    EXPECT_NE(error.find(said), std::string::npos) << error;
  }
  // Everything a layout file carries.
  static void ExpectSameLayout(const TKyStringGridCust& a, const TKyStringGridCust& b) {
    // SameDisplayAs alone is too weak here: it leaves out the name, for example, and the font size
    // when no own font is used. Those fields are compared one by one below.
    EXPECT_TRUE(a.SameDisplayAs(b));
    EXPECT_EQ(a.Name(), b.Name());
    EXPECT_EQ(a.NonDefaultFont(), b.NonDefaultFont());
    EXPECT_EQ(a.FontName(), b.FontName());
    EXPECT_EQ(a.FontSize(), b.FontSize());
    EXPECT_EQ(a.FontStyles(), b.FontStyles());
    EXPECT_EQ(a.FontColor(), b.FontColor());
    EXPECT_EQ(a.RowHeight(), b.RowHeight());
    EXPECT_EQ(a.GetSortFieldType(), b.GetSortFieldType());
    EXPECT_EQ(a.GetSortFieldLocation(), b.GetSortFieldLocation());
    EXPECT_EQ(a.GetSortDirection(), b.GetSortDirection());
    // Compares pointers, so both layouts must refer to the same filter object in the list, not
    // just to filters of equal name.
    EXPECT_EQ(a.RowFilter(), b.RowFilter());
    EXPECT_DOUBLE_EQ(a.GetZoomLevel(), b.GetZoomLevel());
    EXPECT_EQ(a.FrozenColumns(), b.FrozenColumns());
    EXPECT_EQ(a.RemoveTrailingZeros(), b.RemoveTrailingZeros());
    // Stops before the loop if the counts differ, because accessors past the end answer for the
    // last column and would give misleading comparisons.
    ASSERT_EQ(a.ColumnCount(), b.ColumnCount());
    for (int i = 0; i < a.ColumnCount(); ++i) {
      EXPECT_EQ(a.GetColumnFieldType(i), b.GetColumnFieldType(i)) << i;
      EXPECT_EQ(a.GetColumnLocation(i), b.GetColumnLocation(i)) << i;
    }
  }
  // A layout with everything a file carries set away from its defaults.
  void Customize(TKyStringGridCust& layout) {
    AddBusColumns(layout);
    layout.SetUseDisplayFilter(false);
    // Switched on before the font values are set, so they are compared by SameDisplayAs and none
    // is corrected by the switch afterwards.
    layout.SetNonDefaultFont(true);
    layout.SetFontName("Courier New");
    layout.SetFontSize(11);
    layout.SetFontStyles(5);
    layout.SetFontColor(255);
    layout.SetRowHeight(18);
    layout.SetSort(3, 0, KySortLowToHighAbs);
    // The file holds only the filter's name, so the filter has to stay in the list until the text
    // has been loaded again.
    layout.SetRowFilter(KyFilterList().Add(std::make_unique<TFilter>(&TBus::StaticClass(), "High")));
    layout.SetZoomLevel(1.25);
    layout.SetFrozenColumns(2);
    layout.SetRemoveTrailingZeros(true);
    layout.SetCustomized(true);
  }

  TPowerSystem ps_;
  test::TRecordingLog log_;
};

TEST_F(GridLayoutAuxTest, ADataGridRecordWritesAndReadsBackEqual) {
  // A DataGrid record is matched by name to a layout the program has registered, so a layout local
  // to the test would not be found by the load.
  TKyStringGridCust* registered = RegisteredLayout("TestBusGrid", 9001, &TBus::StaticClass());
  Customize(*registered);
  TKyStringGridCust saved("TestBusGrid", &TBus::StaticClass(), 9001);
  // Keeps the expected state in a separate layout, since the registered one is reset and then
  // overwritten by the load. CopyFrom leaves its source intact for the writing.
  saved.CopyFrom(*registered);
  const std::string text = Write({registered}, TKyStringGridCust::StaticClass());
  EXPECT_NE(text.find("DATA (DataGrid, [DataGridName BGDisplayFilter"), std::string::npos) << text;
  EXPECT_NE(text.find("<SUBDATA ColumnInfo>"), std::string::npos) << text;
  EXPECT_NE(text.find("BusPUVolt 80 8 4"), std::string::npos) << text;

  // Without the reset the comparison would succeed even if the load changed nothing. The filter is
  // cleared as well, so that the one found later comes from the file.
  registered->ResetToDefaults();
  registered->SetRowFilter(nullptr);
  Load(text);
  EXPECT_TRUE(registered->Customized());
  ExpectSameLayout(*registered, saved);
  // A text written by the program must load without a single message.
  EXPECT_TRUE(log_.lines.empty()) << ::testing::PrintToString(log_.lines);
  // The case lists the customised layouts.
  const auto listed = ps_.GetObjectList(TKyStringGridCust::StaticClass());
  ASSERT_TRUE(listed);
  // The case's list holds the registered layout itself, not a copy.
  EXPECT_NE(std::find(listed->begin(), listed->end(), registered), listed->end());
}

// A DataGrid record can change a layout but not create one, in contrast to the user-defined kind
// below.
TEST_F(GridLayoutAuxTest, ADataGridRecordOfAnUnknownNameMakesNoLayout) {
  const int before = KyGridLayouts().LayoutCount();
  LoadFails("DATA (DataGrid, [DataGridName, BGDisplayFilter])\n{\n\"Nowhere\", \"NO\"\n}\n",
            "Could not find DataGrid 'Nowhere' (line 3)");
  EXPECT_EQ(KyGridLayouts().LayoutCount(), before);
  // The failure is reported twice: in the load's error and in the log.
  EXPECT_TRUE(log_.Has("Nowhere")) << ::testing::PrintToString(log_.lines);
}

TEST_F(GridLayoutAuxTest, AUserDefinedDataGridRecordWritesAndReadsBackEqual) {
  // User-defined displays are identified by name and record class together, which is why the
  // lookup after the load gives both.
  TKyStringGridCustUserDefined* display = UserDefinedDisplay("My Gens", &TGen::StaticClass());
  ASSERT_NE(display, nullptr);
  display->AddColumn(0, 0, false, 0, 0, 0);
  display->AddColumn(1, 0, false, 60, 0, 6);
  display->SetSort(1, 0, KySortLowToHigh);
  display->SetCustomized(true);
  TKyStringGridCustUserDefined saved("My Gens", &TGen::StaticClass());
  saved.CopyFrom(*display);
  const std::string text = Write({display}, TKyStringGridCustUserDefined::StaticClass());
  EXPECT_NE(text.find("DATA (UserDefinedDataGrid, [DataGridName BGDisplayFilter"), std::string::npos)
      << text;
  // The record class has to be in the text, because the load creates the display from it.
  EXPECT_NE(text.find("\"Gen\""), std::string::npos) << text;
  // Empties the list, so the load has to create the display anew. The pointer display is not used
  // after this.
  KyUserDefinedDisplays().ClearUserDefinedDisplays();
  Load(text);
  ASSERT_EQ(KyUserDefinedDisplays().UserDefinedCount(), 1);
  IKyGridLayout* found = KyUserDefinedDisplays().FindUserDefinedDisplay("My Gens", &TGen::StaticClass());
  ASSERT_NE(found, nullptr);
  // The lookup gives the layout's interface; the comparison needs the concrete type behind it.
  auto* read = dynamic_cast<TKyStringGridCustUserDefined*>(&found->LayoutObject());
  ASSERT_NE(read, nullptr);
  ExpectSameLayout(*read, saved);
  EXPECT_EQ(Text(*read, 469), "Gen");  // ObjectType
  // A type the case does not know makes nothing, and the load fails on it.
  LoadFails("DATA (UserDefinedDataGrid, [DataGridName, ObjectType])\n{\n\"X\", \"Nothing\"\n}\n",
            "Could not find UserDefinedDataGrid 'X' 'Nothing' (line 3)");
  // The count is still 1: the display loaded before, with nothing added by the failed record.
  EXPECT_EQ(KyUserDefinedDisplays().UserDefinedCount(), 1);
  // The case deletes a user-defined display.
  EXPECT_TRUE(ps_.DeleteObject(read));
  // The deletion through the case removes the display from the program's list too, so read is not
  // valid any more.
  EXPECT_EQ(KyUserDefinedDisplays().UserDefinedCount(), 0);
}

// Overwrites characters of a valid text at random and loads the result. The load may succeed or
// fail; what is checked is that it comes through and that its messages lead to the damaged place.
TEST_F(GridLayoutAuxTest, DamagedLayoutAndSheetTextsAreReportedWithTheirPlace) {
  TKyStringGridCust* registered = RegisteredLayout("TestBusGrid", 9001, &TBus::StaticClass());
  Customize(*registered);
  const std::string text =
      Write({registered}, TKyStringGridCust::StaticClass()) +
      "DATA (CustomCaseInfo, [DataGridName])\n{\n\"Sheet\"\n   <SUBDATA ColumnInfo>\n"
      "   SheetCol:1 50\n   </SUBDATA>\n}\n"
      "DATA (CustomCaseInfoRow, [DataGridName, SheetRow, SheetCol, SheetCol:1])\n{\n"
      "\"Sheet\" 1 \"Title\" \"'Bus<KEY1>1</KEY1>' BusName 6 4 NO \"\n}\n";
  // Holds the intact settings from which the registered layout is restored after each round.
  TKyStringGridCust saved("", nullptr, 0);
  saved.CopyFrom(*registered);
  // The fixed seed gives the same damage in every run, so a failing round number can be repeated.
  std::mt19937 random(38);
  // Mostly characters that have a meaning in the file format, so that the damage hits quotes,
  // tags, braces and separators and not only values.
  const std::string junk = "\"<>/{}:, x9";
  for (int round = 0; round < 200; ++round) {
    std::string damaged = text;
    // Changes one to three characters, since the remainder by 3 is 0 to 2. They are overwritten in
    // place, so the text keeps its length.
    for (int k = 1 + static_cast<int>(random() % 3); k > 0; --k)
      damaged[random() % damaged.size()] = junk[random() % junk.size()];
    // A new case per round keeps objects loaded from one damaged text out of the next.
    TPowerSystem fresh("Damaged");
    TKyGenericDataModel* model = &fresh;
    std::string error;
    // The log belongs to the fixture, so it is emptied to hold this round's messages only.
    log_.Clear();
    LoadAuxDataText(damaged, model, error, &log_);
    // A refused record or block line says which line; a damaged header names the word
    // that is wrong and its section is read without it (or skipped).
    for (const std::string& line : log_.lines) {
      // These four messages name the wrong word or block instead of a line number; any other
      // message has to mention its line.
      const bool header = line.find("is not defined for") != std::string::npos ||
                          line.find("Unknown object type") != std::string::npos ||
                          line.find("lacks the key fields") != std::string::npos ||
                          line.find("Invalid SUBDATA block") != std::string::npos;
      EXPECT_TRUE(header || line.find("line") != std::string::npos) << round << ": " << line;
    }
    // The load writes into the registered layout, which outlasts the round, so it is put back to
    // the intact settings before the next damage.
    registered->CopyFrom(saved);
  }
}

}  // namespace grid_layout_test
}  // namespace ky
