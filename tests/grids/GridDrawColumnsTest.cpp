// The grid's drawing decisions, its column mouse actions and zoom, and its HTML table,
// checked without widgets.
#include <gtest/gtest.h>

#include "objects/KyObjectHooks.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "grids/EditTestSupport.h"
#include "grids/filters/Filter.h"
#include "grids/stringgrid/GridContainers.h"
#include "objects/ColorKey.h"
#include "objects/FieldTypeTable.h"
#include "options/CaseInfoOptions.h"
#include "support/TestTempPath.h"

namespace ky {
namespace grid_draw_test {

using namespace grid_edit_support;
using grid_test_support::TGridEnvironment;

// Shared setup: a grid over three records, where row 0 is the header and row n shows
// model_.records[n - 1]. Tests that need a special grid class build their own over the same
// model_.
class GridDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    model_.Add(1, "One", 1.01);
    // The values rise by 0.01, so a test can tell from a value which record it came from. Only the
    // second record gets a colour: 255, or 0x000000FF, is what the colour cell of row 2 must show.
    model_.Add(2, "Two", 1.02)->color = 255;
    model_.Add(3, "Three", 1.03);
    // The grid works on the fixture's model through a plain pointer. The test grids here are all
    // brought up in the same order: construction, AfterConstruction, then RefreshData.
    grid_ = std::make_unique<TEditGrid>(&model_);
    grid_->AfterConstruction();
    grid_->RefreshData();
  }
  // Takes a snapshot of the column order as pairs of field type and location, with the index in
  // the vector equal to the column number. Tests take one before and one after a move and compare
  // them.
  std::vector<std::pair<std::uint16_t, int>> LayoutFields() const {
    std::vector<std::pair<std::uint16_t, int>> out;
    for (int c = 0; c < grid_->Layout()->ColumnCount(); ++c)
      out.push_back({grid_->Layout()->GetColumnFieldType(c), grid_->Layout()->GetColumnLocation(c)});
    return out;
  }

  // Declaration order matters: members are destroyed in reverse, so the grid goes before the model
  // it points to, and the environment goes last.
  TGridEnvironment environment_;
  TInstalledFrontEnd installed_;
  TEditModel model_;
  std::unique_ptr<TEditGrid> grid_;
};

// A grid that may not be edited.
class TReadOnlyGrid : public TEditGrid {
 public:
  using TEditGrid::TEditGrid;
  // This one answer separates the class from TEditGrid, so a different background in its cells can
  // only come from the grid not being editable.
  int CanEditCells() const override { return 0; }
};

// ---- Drawing ----

TEST(GridDrawColours, ColourArithmeticAndTags) {
  // Colours hold blue, green and red from the high byte to the low one. The contrast works per
  // channel: 0x81 turns to 00 while 0x80 turns to FF, so 0x00818080 gives 0x0000FFFF. The inverse
  // subtracts each channel from FF, as in FF - 10 = EF. A blend weight of 255 gives the second
  // colour alone.
  struct {
    TKyColor got;
    TKyColor want;
  } cases[] = {
      {KyReadOnlyTint(0x00FFFFFF), 0x00EAFFFF},
      {KyContrastColor(0x000000FF), 0x00FFFF00},
      {KyContrastColor(0x00818080), 0x0000FFFF},
      {KyInverseColor(0x00102030), 0x00EFDFCF},
      {KyBlendColor(0x00FFFFFF, 0x00000000, 255), 0x00000000},
      {KyResolveColor(0x00FF5959), 0x00FF5959},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
  // HTML wants red first, so the bytes are swapped: 0x00123456 has red 56, green 34 and blue 12
  // and becomes "563412".
  EXPECT_EQ(ColorToHtmlHex(0x000000FF), "FF0000");
  EXPECT_EQ(ColorToHtmlHex(0x00123456), "563412");
  EXPECT_EQ(KyKeyFieldTag(1, 2, true), "(1B*)");
  // With nothing to show the tag is empty, not a pair of empty brackets.
  EXPECT_EQ(KyKeyFieldTag(0, 0, false), "");
  // Sort triangles: plain sort and levels 1, 2, 3, others.
  EXPECT_DOUBLE_EQ(KySortMarkerScale(-1), 0.75);
  EXPECT_DOUBLE_EQ(KySortMarkerScale(1), 0.825);
  EXPECT_DOUBLE_EQ(KySortMarkerScale(2), 0.75);
  EXPECT_DOUBLE_EQ(KySortMarkerScale(3), 0.7);
  EXPECT_DOUBLE_EQ(KySortMarkerScale(4), 0.6);
  // Direction 3 points down (apex below) with bars; 0 points up without.
  const TKySortMarker down = KySortMarkerGeometry(0, 0, 100, 20, 3, -1);
  // Y grows downwards on the screen, so a larger Y2 puts the apex below the base.
  EXPECT_GT(down.Y2, down.Y1);
  EXPECT_TRUE(down.Bars);
  const TKySortMarker up = KySortMarkerGeometry(0, 0, 100, 20, 0, -1);
  EXPECT_LT(up.Y2, up.Y1);
  EXPECT_FALSE(up.Bars);
  // The base is 95 - 85 = 10 pixels wide and stops 5 pixels short of the right edge at 100.
  EXPECT_EQ(up.X1, 85);
  EXPECT_EQ(up.X3, 95);
}

TEST_F(GridDrawTest, CellColoursFollowTheCellKinds) {
  // The expected colours are read from the options and resolved here, so the checks compare with
  // the current settings and not with fixed numbers.
  const TKyColor enter = KyResolveColor(TKyCaseInfoOptions::getCaseInfoEnterColor());
  const TKyColor toggle = KyResolveColor(TKyCaseInfoOptions::getCaseInfoToggleColor());
  const TKyColor external = KyResolveColor(TKyCaseInfoOptions::getCaseInfoSpecialExternalColor());
  EXPECT_EQ(grid_->CellStyle(grid_->Column(kVolt), 1).Text, enter);
  EXPECT_EQ(grid_->CellStyle(grid_->Column(KyFieldTypeSelected), 1).Text, toggle);
  EXPECT_EQ(grid_->CellStyle(grid_->Column(kNumber), 1).Text, external);
  EXPECT_EQ(grid_->CellStyle(grid_->Column(kVolt), 1).Background, 0x00FFFFFFu);
  // A colour field of 255 fills the cell red; as the current cell its frame is the contrast.
  const int colour = grid_->Column(kColor);
  // The cell is made current before its style is taken, since the style depends on it. The frame
  // then follows the contrast rule: 0x000000FF has full red only, which gives 0x00FFFF00.
  grid_->SetCurrentCell(colour, 2);
  TKyCellStyle red = grid_->CellStyle(colour, 2);
  EXPECT_TRUE(red.ColourCell);
  EXPECT_EQ(red.ColourValue, 0x000000FF);
  EXPECT_TRUE(red.Current);
  EXPECT_EQ(red.FrameColour, 0x00FFFF00u);
  // -1 shows "none" in the toggle colour.
  const TKyCellStyle none = grid_->CellStyle(colour, 1);
  // The first record was added without a colour, so its field holds -1, which is kept in
  // ColourValue as "no colour" and not painted as a number.
  EXPECT_EQ(none.ColourValue, -1);
  EXPECT_EQ(none.NoneColour, toggle);
  // A selection of several cells tints them.
  grid_->SetSelection({1, 1, 3, 2});
  EXPECT_NE(grid_->CellStyle(grid_->Column(kVolt), 1).Background, 0x00FFFFFFu);
  EXPECT_EQ(grid_->CellStyle(grid_->Column(kVolt), 3).Background, 0x00FFFFFFu);
  // Headers of selected columns are marked; the key column's header has the key colour.
  EXPECT_TRUE(grid_->CellStyle(3, 0).SelectedHeader);
  EXPECT_EQ(grid_->CellStyle(3, 0).Background, KySelectedHeaderColor);
  // Column 1 is both the key column and selected, and its header shows the colour for that
  // combination. Column 4 lies outside the selection and keeps the normal heading colour.
  EXPECT_EQ(grid_->CellStyle(1, 0).Background, KySelectedKeyFieldHeaderColor());
  EXPECT_EQ(grid_->CellStyle(4, 0).Background, KyResolveColor(TKyCaseInfoOptions::getCaseInfoHeadingBackgroundColor()));
  // A disabled grid paints in the inactive colours.
  grid_->Enabled = false;
  EXPECT_EQ(grid_->CellStyle(grid_->Column(kVolt), 3).Text,
            KyResolveColor(TKyCaseInfoOptions::getCaseInfoInactiveColor()));
}

// A dynamic format attached to a record colours its cells' background and text and gives
// their font style and name; the first source that defines an attribute gives it.
TEST_F(GridDrawTest, DynamicFormatsColourTheCellsOfTheirRecord) {
  // A negative number or an empty name stands for an attribute this source does not define. The
  // methods then return false, which lets the next source attached to the record answer.
  class TFormat : public IKyFormattingSource {
   public:
    TFormat(int fill, int font, int style, std::string name = {})
        : fill_(fill), font_(font), style_(style), name_(std::move(name)) {}
    bool FormatFontName(const TKyObject&, std::string& name) const override {
      if (name_.empty()) return false;
      name = name_;
      return true;
    }
    bool FormatAttribute(TKyFormatAttribute attribute, const TKyObject&, int& value) const override {
      // An attribute other than these three ends at -1 and so counts as undefined.
      const int answer = attribute == TKyFormatAttribute::FillColor   ? fill_
                         : attribute == TKyFormatAttribute::FontColor ? font_
                         : attribute == TKyFormatAttribute::FontStyle ? style_
                                                                      : -1;
      if (answer < 0) return false;
      // The output is written only when the answer is true, so a source that declines leaves the
      // caller's value as it was.
      value = answer;
      return true;
    }

   private:
    int fill_, font_, style_;
    std::string name_;
  };
  // The two sources overlap on purpose. Both define the fill and the style, where the first must
  // win with 0x00C0FFC0 and 2; only the second defines the font colour and name.
  TFormat first(0x00C0FFC0, -1, 2);
  TFormat second(0x000000FF, 0x00800000, 1, "Courier");
  TKyObject* record = model_.records[1].get();
  // The order of attaching is the order of precedence; swapping these two lines would make the
  // fill red and the style 1.
  record->AddAttachedDisplay(&first);
  record->AddAttachedDisplay(&second);
  const int volt = grid_->Column(kVolt);
  const TKyCellStyle formatted = grid_->CellStyle(volt, 2);
  EXPECT_EQ(formatted.Background, 0x00C0FFC0u);
  EXPECT_EQ(formatted.Text, 0x00800000u) << "the second source gives the font colour";
  EXPECT_EQ(formatted.FontStyle, 2);
  EXPECT_EQ(formatted.FontName, "Courier") << "the second source gives the font name";
  // Row 1 belongs to another record, which shows that the format stays with its own record. Here
  // -1 and an empty name mean that the grid's own font applies.
  const TKyCellStyle plain = grid_->CellStyle(volt, 1);
  EXPECT_EQ(plain.Background, 0x00FFFFFFu);
  EXPECT_EQ(plain.FontStyle, -1);
  EXPECT_EQ(plain.FontName, "");
  // The sources are local to this test while the record lives on in the fixture's model, so they
  // are detached before they go out of scope.
  record->RemoveAttachedDisplay(&first);
  record->RemoveAttachedDisplay(&second);
  EXPECT_EQ(grid_->CellStyle(volt, 2).FontStyle, -1);
}

// A contoured column colours each cell by its value in the contour's colour map; an unknown
// map or a text that is no number leaves the cell plain.
TEST_F(GridDrawTest, AContouredColumnColoursItsCellsThroughItsColourMap) {
  const int volt = grid_->Column(kVolt);
  // Each call builds a new contour, because the layout takes ownership of the one it is given and
  // replaces the previous one.
  const auto contour = [&](bool cellValues, const char* map) {
    auto info = std::make_unique<TSGColumnContourInfo>();
    // "Blue=low, Red=High" uses the minimum, nominal and maximum: 1.00, 1.02 and 1.04.
    info->AbsMin = 1.0F;
    info->LimMin = 1.01F;
    info->Nominal = 1.02F;
    info->LimMax = 1.03F;
    info->AbsMax = 1.04F;
    // Chooses where the value comes from: the text of the cell, or the field named by FieldType.
    // Both point at the same voltage here, so both must give the same colour.
    info->UseCellValues = cellValues;
    info->FieldType = kVolt;
    info->ColorMapName = map;
    grid_->Layout()->SetColumnContour(volt, std::move(info));
  };
  // The value 1.01 lies at (1.01 - 1.00) / (1.04 - 1.00) = 0.25 of the range, which this map
  // paints cyan. The nominal 1.02 lies at 0.5 and gets the light green.
  constexpr TKyColor cyan = 0x00FFFF00;
  constexpr TKyColor lightGreen = 0x007FFF7F;
  for (const bool cellValues : {true, false}) {
    SCOPED_TRACE(cellValues ? "cell texts" : "the contour's field");
    contour(cellValues, "Blue=low, Red=High");
    // GetCellColor returns an int so that -1 can mean "no colour"; the casts keep both sides of
    // the comparison signed.
    EXPECT_EQ(grid_->GetCellColor(volt, 1), static_cast<int>(cyan)) << "1.01 lies at 25 %";
    EXPECT_EQ(grid_->GetCellColor(volt, 2), static_cast<int>(lightGreen)) << "1.02 is the nominal";
  }
  // The contour of the last pass is still in place, so this checks that CellStyle takes the value
  // colour over as the cell's background.
  const TKyCellStyle style = grid_->CellStyle(volt, 2);
  EXPECT_TRUE(style.ValueColoured);
  EXPECT_EQ(style.Background, lightGreen);
  contour(true, "No Such Map");
  EXPECT_EQ(grid_->GetCellColor(volt, 1), -1);
  // The valid map is put back first. Otherwise the next two checks would get -1 from the unknown
  // map and prove nothing about the other column or the header.
  contour(true, "Blue=low, Red=High");
  EXPECT_EQ(grid_->GetCellColor(grid_->Column(kName), 1), -1) << "a column without a contour";
  EXPECT_EQ(grid_->GetCellColor(volt, 0), -1) << "the header";
  // A null contour removes the one the column had.
  grid_->Layout()->SetColumnContour(volt, nullptr);
  EXPECT_EQ(grid_->GetCellColor(volt, 1), -1);
}

// A window holding the grid, with a colour key that records what it was given.
class TKeyedContainer : public IKyGridContainer, public IKyColorKeyWindow {
 public:
  // Registering in the constructor and unregistering in the destructor ties the window's presence
  // to its scope: the grid can find it only while the object exists. The object keeps a reference
  // to the grid, so the grid must outlive it.
  explicit TKeyedContainer(TKyStringGrid& grid) : grid_(grid) { RegisterGridContainer(this); }
  ~TKeyedContainer() override { UnregisterGridContainer(this); }
  std::vector<TKyStringGrid*> ContainedGrids() const override { return {&grid_}; }
  // The container is its own colour key, so one object can both be found by the grid and record
  // the calls.
  IKyColorKeyWindow* GridColorKey() override { return this; }
  void SetupKey(const TColorMap& map, const std::string& title, int places, int width,
                const std::string& unitText, const TKyColorLevels& range) override {
    // The count tells a repeated setup with the same values from no setup at all.
    ++setups;
    mapName = map.GetName();
    caption = title;
    decimals = places;
    digits = width;
    unit = unitText;
    levels = range;
  }
  // The grid asks for this option and passes the result on to ShowKeyWindow, so a test can switch
  // it and watch `shown` follow.
  bool ShowKeyOption() const override { return option; }
  void ShowKeyWindow(bool show) override { shown = show; }

  int setups = 0;
  std::string mapName, caption, unit;
  int decimals = -1, digits = -1;
  TKyColorLevels levels{};
  bool option = true;
  // Empty until ShowKeyWindow is called, so "never told" stays distinct from "told to hide".
  std::optional<bool> shown;

 private:
  TKyStringGrid& grid_;
};

// The key of a contoured column gets the column's map, header, number format, unit and range
// and is shown by its own option; selecting a cell or refreshing shows the current column's.
TEST_F(GridDrawTest, TheColourKeyOfAContouredColumnGoesToTheGridsWindow) {
  const int volt = grid_->Column(kVolt);
  auto info = std::make_unique<TSGColumnContourInfo>();
  info->AbsMin = 0.9F;
  info->LimMin = 0.95F;
  info->Nominal = 1.0F;
  info->LimMax = 1.05F;
  info->AbsMax = 1.1F;
  info->ColorMapName = "Blue=low, Red=High";
  grid_->Layout()->SetColumnContour(volt, std::move(info));
  // Without a window that keeps a key nothing happens (and nothing fails).
  grid_->ShowColumnColorKey(volt);
  // The window exists from here on; the call above ran while no container of this test was
  // registered.
  TKeyedContainer window(*grid_);
  grid_->ShowColumnColorKey(grid_->Column(kName));
  EXPECT_EQ(window.setups, 0) << "a column without contour";
  // Selecting a cell of the contoured column is enough to set up the key; no direct call is made.
  grid_->GridSelectCell(volt, 1);
  ASSERT_EQ(window.setups, 1);
  EXPECT_EQ(window.mapName, "Blue=low, Red=High");
  EXPECT_EQ(window.caption, WideToUTF8(grid_->GetColHeader(volt)));
  EXPECT_EQ(window.decimals, 3);
  EXPECT_EQ(window.digits, 8);
  EXPECT_EQ(window.unit, "pu");
  // The levels run from the lowest to the highest limit with the nominal in the middle. Exact
  // comparison is fine because the same float constants stand on both sides.
  EXPECT_EQ(window.levels, (TKyColorLevels{0.9F, 0.95F, 1.0F, 1.05F, 1.1F}));
  EXPECT_EQ(window.shown, true);
  window.option = false;
  grid_->SetCurrentCell(volt, 2);
  grid_->RefreshDisplay();
  // Moving to another cell of the same column and refreshing add one setup between them, from 1 to
  // 2.
  EXPECT_EQ(window.setups, 2);
  EXPECT_EQ(window.shown, false) << "the key's own option hides it";
  // An unknown map gives no key.
  auto unknown = std::make_unique<TSGColumnContourInfo>(*grid_->Layout()->GetColumnContour(volt));
  unknown->ColorMapName = "No Such Map";
  grid_->Layout()->SetColumnContour(volt, std::move(unknown));
  grid_->ShowColumnColorKey(volt);
  EXPECT_EQ(window.setups, 2);
}

TEST_F(GridDrawTest, AReadOnlyGridIsTintedAndHeadersKeepTheirAlignment) {
  TReadOnlyGrid readOnly(&model_);
  readOnly.AfterConstruction();
  readOnly.RefreshData();
  // White passed through the read-only tint gives 0x00EAFFFF, the same pair as in the colour
  // arithmetic test.
  EXPECT_EQ(readOnly.CellStyle(readOnly.Column(kName), 1).Background, 0x00EAFFFFu);
  // Numbers go to the right and texts to the left, but a header is centred whatever its column
  // holds. Column 0 goes to the right as well.
  EXPECT_EQ(readOnly.CellDrawKind(readOnly.Column(kVolt), 1), KyAlignRight);
  EXPECT_EQ(readOnly.CellDrawKind(readOnly.Column(kName), 1), KyAlignLeft);
  EXPECT_EQ(readOnly.CellDrawKind(readOnly.Column(kName), 0), KyAlignCentre);
  EXPECT_EQ(readOnly.CellDrawKind(0, 2), KyAlignRight);
}

TEST_F(GridDrawTest, AdvancedSortLevelsMarkTheirColumns) {
  std::string error;
  // The definition lists fields with + or - for the direction, split at the commas. Storing it
  // does not yet sort by it; the SetSort call below selects the advanced sort.
  grid_->Layout()->SetAdvancedSort(
      TFilter::ParseSortDefinition(&TEditRecord::StaticClass(), "BusName:+, BusPUVolt:-, BusNum:+", error, ','));
  ASSERT_TRUE(error.empty()) << error;
  grid_->Layout()->SetSort(KySortAdvanced, 0, 0);
  int direction = -1;
  int level = -1;
  // Levels count from 1 in the order of the definition, not in the order of the columns: the
  // number column is third because BusNum is named last.
  const std::pair<std::uint16_t, int> want[] = {{kName, 1}, {kVolt, 2}, {kNumber, 3}};
  for (const auto& [field, wantLevel] : want) {
    ASSERT_TRUE(grid_->SortMarkerOf(grid_->Column(field), direction, level)) << field;
    EXPECT_EQ(level, wantLevel);
    EXPECT_EQ(grid_->CellStyle(grid_->Column(field), 0).SortLevel, wantLevel);
  }
  // A field missing from the definition has no marker, and the call says so by returning false.
  EXPECT_FALSE(grid_->SortMarkerOf(grid_->Column(kKVolt), direction, level));
  // A sorted column's data cells take the sorted-column colour.
  EXPECT_EQ(grid_->CellStyle(grid_->Column(kName), 3).Background,
            KyResolveColor(TKyCaseInfoOptions::getCaseInfoRowTintColor()));
}

TEST_F(GridDrawTest, AHeaderTooNarrowForTwoWordsWrapsToThreeLines) {
  const int col = grid_->Column(kName);
  // SetCell takes the row first and then the column, unlike CellStyle, SetCurrentCell and
  // HeaderLines' neighbours that take the column first.
  grid_->SetCell(0, col, "Alpha Beta Gamma");
  auto width = [](const std::string& t) { return 10 * static_cast<int>(t.size()); };
  // At 10 pixels a character "Alpha Beta" and "Beta Gamma" both need 100 pixels. A column under
  // 100 therefore has to break at each space, and this guards that assumption.
  ASSERT_LT(grid_->ColWidth(col), 100);
  const auto lines = grid_->HeaderLines(col, width);
  EXPECT_EQ(lines, (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
  const int height = grid_->UpdateHeaderRowHeight(width);
  // A font height can be negative, so its size is taken without the sign.
  const int font = std::abs(grid_->Font().Height);
  const int margin = std::max(grid_->TextTopMargin(), font / 4);
  EXPECT_EQ(grid_->HeaderLineCount, 3);
  // The row holds one font height per line plus a margin above and below. With a font of 12 and a
  // margin of 3, for instance, three lines need 3 * 12 + 2 * 3 = 42 pixels.
  EXPECT_EQ(height, 3 * font + 2 * margin);
}

// A heading is laid out in the room its section leaves beside the key tag and the sort
// triangle, 2 pixels from either edge; a column widened to what it shows holds its heading's
// longest word when headings wrap, its whole text when they do not.
TEST_F(GridDrawTest, AHeadingHasItsRoomBesideItsTagAndSortTriangle) {
  // The option is shared by the whole process, so its value is kept here and put back at the end.
  const bool wrapping = TKyCaseInfoOptions::getUseColumnHeadingWordWrap();
  const int col = grid_->Column(kName);
  // Without a view the grid measures 7 pixels a character.
  auto width = [](const std::string& t) { return 7 * static_cast<int>(t.size()); };
  // "Alpha Beta" takes 70 pixels: it no longer fits on one line of a 72-pixel column.
  TKyCaseInfoOptions::setUseColumnHeadingWordWrap(true);
  grid_->SetCell(0, col, "Alpha Beta Gamma");
  grid_->SetColWidth(col, 72);
  // The column has neither tag nor triangle yet, so only the two edges count: 72 - 2 * 2 = 68,
  // just under the 70 that two words need.
  EXPECT_EQ(grid_->HeadingRoom(col, 72, width), 68);
  EXPECT_EQ(grid_->HeaderLines(col, width), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
  // The unsorted passes must come first, because the sort set by the header click stays for the
  // rest of the loop.
  for (const bool sorted : {false, true})
    for (const bool wrap : {true, false}) {
      SCOPED_TRACE(std::string(wrap ? "wrapped" : "one line") + (sorted ? ", sorted" : ""));
      TKyCaseInfoOptions::setUseColumnHeadingWordWrap(wrap);
      // The click is made only while the column is unsorted, so the second sorted pass does not
      // click again.
      if (sorted && grid_->CellStyle(col, 0).SortDirection < 0) grid_->HeaderClick(col, false, false);
      ASSERT_EQ(grid_->CellStyle(col, 0).SortDirection >= 0, sorted);
      // Text and width are set afresh for each combination, so the widening starts from 20 pixels
      // and not from the result of the pass before.
      grid_->SetCell(0, col, "Alpha Beta Gamma");
      grid_->SetColWidth(col, 20);
      grid_->WidenColumnsToContents(3, false);
      const int room = grid_->HeadingRoom(col, grid_->ColWidth(col), width);
      const std::vector<std::string> lines = grid_->HeaderLines(col, width);
      // Wrapped, the longest word sets the width: 5 characters, or 35 pixels, too few for two
      // words. Unwrapped, the whole text of 16 characters needs 112 pixels and stays on one line.
      EXPECT_EQ(lines.size(), wrap ? 3U : 1U);
      for (const std::string& line : lines) EXPECT_LE(width(line), room) << line;
    }
  TKyCaseInfoOptions::setUseColumnHeadingWordWrap(wrapping);
}

// A grid whose kV column is not used by its records, with the reason given.
class TUnusedFieldGrid : public TEditGrid {
 public:
  using TEditGrid::TEditGrid;
  // Only the kV field is treated specially; the other fields keep the answer of the base class.
  // The result -1 marks the cell as not used, and the reason goes out through the parameter.
  int DisabledReason(int row, std::uint16_t fieldType, int location, std::string& reason) const override {
    if (fieldType != kKVolt) return TEditGrid::DisabledReason(row, fieldType, location, reason);
    reason = Reason;
    return -1;
  }
  // The blanks at both ends are deliberate: the expected hint has none, so the grid has to trim
  // the reason. The member is public so that a test can replace the text.
  std::string Reason = "  Not used by this record  ";
};

TEST_F(GridDrawTest, HintsGiveTheColumnsFieldOrWhyACellIsNotUsed) {
  TUnusedFieldGrid grid(&model_);
  grid.AfterConstruction();
  grid.RefreshData();
  const int volt = grid.Column(kVolt);
  const int kv = grid.Column(kKVolt);
  const bool savedHints = TKyCaseInfoOptions::getShowCaseInfoHints();
  struct TCase {
    const char* what;
    bool hints;
    int col, row;
    bool nearBorder;
    std::u16string hint;  // "*": the column's hint
  };
  // The option governs the header's hint only: with hints off the header gives nothing, while an
  // unused cell still gives its reason. ColCount() is one past the last column and stands for a
  // position outside the grid.
  const TCase cases[] = {
      {"header", true, volt, 0, false, u"*"},
      {"header at a border", true, volt, 0, true, u""},
      {"header with hints off", false, volt, 0, false, u""},
      {"a used cell", true, volt, 1, false, u""},
      {"an unused cell", true, kv, 1, false, u"Not used by this record"},
      {"an unused cell with hints off", false, kv, 2, false, u"Not used by this record"},
      {"outside the grid", true, grid.ColCount(), 1, false, u""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TKyCaseInfoOptions::setShowCaseInfoHints(c.hints);
    // The header's text is made by the grid itself, so the table holds a mark and the real text is
    // fetched after the option has been set for the case.
    const std::u16string want = c.hint == u"*" ? grid.GetColHint(volt) : c.hint;
    EXPECT_EQ(grid.CellHint(c.col, c.row, c.nearBorder), want);
  }
  TKyCaseInfoOptions::setShowCaseInfoHints(true);
  EXPECT_FALSE(grid.GetColHint(volt).empty());
  EXPECT_TRUE(grid.GetColHint(0).empty());
  // A long reason is broken into lines of balanced length.
  grid.Reason.clear();
  // Thirty words with a blank after each make 200 characters, too long for one line of a hint.
  for (int i = 0; i < 30; ++i) grid.Reason += "word" + std::to_string(i) + " ";
  const std::u16string wrapped = grid.CellHint(kv, 1, false);
  EXPECT_NE(wrapped.find(u"\r\n"), std::u16string::npos);
  EXPECT_EQ(wrapped.find(u"  "), std::u16string::npos);
  TKyCaseInfoOptions::setShowCaseInfoHints(savedHints);
}

TEST_F(GridDrawTest, TheGridWideDisabledStateCarriesItsReason) {
  std::string text;
  // The state is off until it is set; afterwards the same call returns true and writes the reason
  // into the text.
  EXPECT_FALSE(grid_->GetGridDisabled(text));
  grid_->SetGridDisabled(true, "results of another case");
  EXPECT_TRUE(grid_->GetGridDisabled(text));
  EXPECT_EQ(text, "results of another case");
}

// A grid whose value colours fail.
class TFailingColourGrid : public TEditGrid {
 public:
  using TEditGrid::TEditGrid;
  // Only data rows throw. The header row answers -1, "no colour", so the failure is confined to
  // the cells.
  int GetCellColor(int, int row) const override {
    if (row >= 1) throw std::runtime_error("colour map gone");
    return -1;
  }
  // Counts the refreshes and still does the real one, so the grid stays usable while a test
  // watches when a refresh happens.
  void RefreshData() override {
    ++refreshes;
    TEditGrid::RefreshData();
  }
  int refreshes = 0;
};

TEST_F(GridDrawTest, AFailedCellIsPlainAndTheRefreshWaitsForTheEndOfThePaint) {
  TFailingColourGrid grid(&model_);
  grid.AfterConstruction();
  grid.RefreshData();
  grid.RecoverOnDrawError = true;
  // The refresh above has already been counted, so the checks compare with this starting value.
  const int before = grid.refreshes;
  const TKyCellStyle style = grid.CellStyle(grid.Column(kVolt), 1);
  EXPECT_EQ(style.Background, 0x00FFFFFFu);
  // The failed cell only notes that a refresh is due. RecoverAfterPaint carries it out once and
  // clears the note, so the data is not rebuilt while cells are still being drawn.
  EXPECT_EQ(grid.refreshes, before);
  EXPECT_TRUE(grid.RelinkPending());
  grid.RecoverAfterPaint();
  EXPECT_EQ(grid.refreshes, before + 1);
  EXPECT_FALSE(grid.RelinkPending());
  // Without the flag a failure is only swallowed.
  grid.RecoverOnDrawError = false;
  // The result does not matter here: the call must return without throwing and leave no refresh
  // pending.
  grid.CellStyle(grid.Column(kVolt), 1);
  EXPECT_FALSE(grid.RelinkPending());
}

// ---- Column mouse actions and zoom ----

TEST_F(GridDrawTest, BorderDragsKeepEightPixelsAndStoreWidthsAtZoomOne) {
  const int col = grid_->Column(kName);
  // Taking 500 away asks for a negative width, which is raised to the minimum of 8.
  grid_->ResizeColumn(col, grid_->ColWidth(col) - 500);
  EXPECT_EQ(grid_->ColWidth(col), 8);
  EXPECT_TRUE(grid_->Layout()->Customized());
  grid_->SetZoom(2);
  grid_->ResizeColumn(col, 150);
  // ColWidth is in screen pixels and includes the zoom, while the layout stores the width without
  // it: 150 / 2 = 75.
  EXPECT_EQ(grid_->Layout()->GetColumnWidth(col), 75);
  grid_->NoColumnResize = true;
  grid_->ResizeColumn(col, 40);
  // With resizing switched off the drag is ignored, so the width of 150 from the step before
  // remains.
  EXPECT_EQ(grid_->ColWidth(col), 150);
}

// The drag-fill handle: anchored on an enterable cell of a one-cell selection; the release
// fills what the drag selected with the anchor's value, after the question.
TEST_F(GridDrawTest, TheFillHandleFillsTheCellsDraggedOverFromTheAnchor) {
  const int volt = grid_->Column(kVolt);
  struct TCase {
    const char* what;
    int col, row;
    TKyGridRect before;  // the selection when the press comes
    TKyGridRect dragged;
    int answer;
    bool anchored, ran;  // ran: the fill asked and, answered Yes, wrote
    std::vector<double> volts;
  };
  // Anchoring needs a data cell and a selection of one cell; the last two cases each break one of
  // these. A drag that stays on its anchor has nothing to fill, so no question is asked and
  // EndFill returns false. A declined fill still returns true, with the values untouched.
  const TCase cases[] = {
      {"rows 1-3 filled", volt, 1, {volt, 1, volt, 1}, {volt, 1, volt, 3}, KyResultYes, true, true, {1.01, 1.01, 1.01}},
      {"declined", volt, 1, {volt, 1, volt, 1}, {volt, 1, volt, 3}, KyResultNo, true, true, {1.01, 1.02, 1.03}},
      {"one cell only", volt, 2, {volt, 2, volt, 2}, {volt, 2, volt, 2}, KyResultYes, true, false, {1.01, 1.02, 1.03}},
      {"a range selected already", volt, 1, {volt, 1, volt, 2}, {volt, 1, volt, 3}, KyResultYes, false, false,
       {1.01, 1.02, 1.03}},
      {"the header row", volt, 0, {volt, 0, volt, 0}, {volt, 0, volt, 3}, KyResultYes, false, false, {1.01, 1.02, 1.03}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A fill writes into the records, so each case starts by restoring 1.01, 1.02 and 1.03 and
    // refreshing the grid.
    for (int i = 0; i < 3; ++i) model_.records[static_cast<std::size_t>(i)]->volt = 1.01 + 0.01 * i;
    grid_->RefreshDisplay();
    // The list is replaced, not extended, so an answer that a case did not use up cannot reach the
    // next one.
    installed_.sink.answers = {c.answer};
    grid_->SetSelection(c.before);
    EXPECT_EQ(grid_->BeginFill(c.col, c.row), c.anchored);
    // Changing the selection between BeginFill and EndFill plays the part of the mouse drag.
    grid_->SetSelection(c.dragged);
    EXPECT_EQ(grid_->EndFill(), c.ran);
    // The anchor is cleared at the release in all cases, whether or not something was filled.
    EXPECT_EQ(grid_->FillAnchorCol, -1);
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR(model_.records[static_cast<std::size_t>(i)]->volt, c.volts[static_cast<std::size_t>(i)], 1e-9) << i;
  }
}

TEST_F(GridDrawTest, ZoomOutsideItsRangeIsLimitedWithAMessage) {
  grid_->SetZoom(20);
  // The zoom is cut to the nearest limit, 16 above and 0.02 below, and each cut shows one message.
  // A value inside the range is taken as it is without a message.
  EXPECT_DOUBLE_EQ(grid_->Zoom(), 16);
  ASSERT_EQ(installed_.sink.boxes.size(), 1u);
  EXPECT_NE(BoxTexts(installed_.sink)[0].find("Zoom level"), std::string::npos);
  grid_->SetZoom(0.01);
  EXPECT_DOUBLE_EQ(grid_->Zoom(), 0.02);
  EXPECT_EQ(installed_.sink.boxes.size(), 2u);
  grid_->SetZoom(1.5);
  EXPECT_DOUBLE_EQ(grid_->Zoom(), 1.5);
  EXPECT_EQ(installed_.sink.boxes.size(), 2u);
}

TEST_F(GridDrawTest, DroppedFieldsLandInReverseAndHeaderMovesFollowTheDropPlace) {
  auto fields = LayoutFields();
  // Each field goes in at the same position and pushes the earlier ones to the right, so locations
  // 7, 8, 9 end up as 9, 8, 7 in columns 4 to 6.
  grid_->AddFieldsAtColumn({{kName, 7}, {kName, 8}, {kName, 9}}, 4);
  auto now = LayoutFields();
  // Stops the test here if the columns are missing, since the lines below index into the list.
  ASSERT_EQ(now.size(), fields.size() + 3);
  EXPECT_EQ(now[4], (std::pair<std::uint16_t, int>{kName, 9}));
  EXPECT_EQ(now[5], (std::pair<std::uint16_t, int>{kName, 8}));
  EXPECT_EQ(now[6], (std::pair<std::uint16_t, int>{kName, 7}));
  EXPECT_EQ(grid_->Layout()->GetColumnWidth(4), 80);
  EXPECT_EQ(grid_->Layout()->GetColumnDecimals(4), 3);
  grid_->RefreshDisplay();
  // Column 5 dropped at its right neighbour's position (6): nothing changes.
  fields = LayoutFields();
  // Position 6 means "before column 6", which is where column 5 already stands.
  EXPECT_FALSE(grid_->DropDraggedColumn(5, 6));
  EXPECT_EQ(LayoutFields(), fields);
  // Dropped at 2: it moves there.
  EXPECT_TRUE(grid_->DropDraggedColumn(5, 2));
  now = LayoutFields();
  // Column 5 takes place 2 and the former column 2 moves one to the right.
  EXPECT_EQ(now[2], fields[5]);
  EXPECT_EQ(now[3], fields[2]);
  // A fixed column set moves nothing.
  grid_->ColumnEditMode = 2;
  EXPECT_FALSE(grid_->DropDraggedColumn(2, 6));
}

TEST_F(GridDrawTest, DecimalStepsStopAtZeroAndNeedANumericColumn) {
  const int volt = grid_->Column(kVolt);
  // The decimal commands take their column from the selection, not from a parameter.
  grid_->SetSelection({volt, 1, volt, 1});
  grid_->Layout()->SetColumnDecimals(volt, 0);
  // At zero the step is refused and the count stays 0; it does not go negative.
  EXPECT_FALSE(grid_->DecreaseDecimals());
  EXPECT_EQ(grid_->Layout()->GetColumnDecimals(volt), 0);
  EXPECT_TRUE(grid_->IncreaseDecimals());
  EXPECT_EQ(grid_->Layout()->GetColumnDecimals(volt), 1);
  const int name = grid_->Column(kName);
  grid_->SetSelection({name, 1, name, 1});
  EXPECT_FALSE(grid_->IncreaseDecimals());
}

// ---- HTML ----

TEST_F(GridDrawTest, TheHtmlTableIsValidEscapedAndColoured) {
  // The name holds the four characters the table has to escape: <, >, & and the double quote.
  model_.records[0]->name = "A<b> & \"c\"";
  // The grid shows just two fields, which stand in columns 1 and 2; this keeps the expected text
  // short.
  TEditGrid grid(&model_, {kNumber, kName});
  grid.AfterConstruction();
  grid.RefreshData();
  TKyHtmlTableFormat format;
  const std::string bare = grid.BuildHtmlTable(format, false);
  // Without any settings the opening tag carries no attributes at all.
  EXPECT_EQ(bare.substr(0, bare.find('\n')), "<TABLE>");
  format.Border = 1;
  format.Width = 80;
  format.WidthPercent = true;
  format.Caption = "Buses <all>";
  format.HorizontalAlign = 3;
  const std::string html = grid.BuildHtmlTable(format, false);
  // Names are cells the user can enter, so they carry a font colour; the number cells are written
  // without a FONT tag.
  const std::string enter = ColorToHtmlHex(KyResolveColor(TKyCaseInfoOptions::getCaseInfoEnterColor()));
  const std::string header0 = WideToUTF8(grid.GetColHeader(1));
  const std::string header1 = WideToUTF8(grid.GetColHeader(2));
  // The whole text is compared, line breaks included, so any change to the markup shows here. The
  // value 3 for the alignment appears as CENTER on each row.
  const std::string golden =
      "<TABLE BORDER=\"1\" WIDTH=\"80%\"> <CAPTION>Buses &lt;all&gt;</CAPTION>\n"
      "<TR ALIGN=\"CENTER\">\n<TH>" + header0 + "</TH>\n<TH>" + header1 + "</TH>\n</TR>\n"
      "<TR ALIGN=\"CENTER\">\n<TD>1</TD>\n<TD><FONT COLOR=\"#" + enter +
      "\">A&lt;b&gt; &amp; &quot;c&quot;</FONT></TD>\n</TR>\n"
      "<TR ALIGN=\"CENTER\">\n<TD>2</TD>\n<TD><FONT COLOR=\"#" + enter + "\">Two</FONT></TD>\n</TR>\n"
      "<TR ALIGN=\"CENTER\">\n<TD>3</TD>\n<TD><FONT COLOR=\"#" + enter + "\">Three</FONT></TD>\n</TR>\n"
      "</TABLE>\n";
  EXPECT_EQ(html, golden);
}

TEST_F(GridDrawTest, SaveAsHtmlAsksAboutTheSelectionAndWritesTheFile) {
  const std::filesystem::path file = ky::test::UniqueTempPath("ky_grid_html_test.htm");
  // A file left at this path is removed first, so what is read below was written by this test.
  std::filesystem::remove(file);
  // Plays the user's choice in the save dialog; the test front end hands this path to the grid.
  installed_.frontEnd.saveFile = file.string();
  // One cell selected: no question, all records.
  grid_->SetSelection({2, 1, 2, 1});
  ASSERT_TRUE(grid_->SaveAsHtml());
  EXPECT_EQ(installed_.sink.boxes.size(), 1u);  // the success note only
  std::stringstream all;
  all << std::ifstream(file).rdbuf();
  EXPECT_NE(all.str().find("Three"), std::string::npos);
  // A block: Yes saves only its cells.
  grid_->SetSelection({2, 1, 3, 2});
  // The first answer is for the question about the selection and the second for the note that
  // follows a successful save.
  installed_.sink.answers = {KyResultYes, KyResultOK};
  ASSERT_TRUE(grid_->SaveAsHtml());
  std::stringstream part;
  part << std::ifstream(file).rdbuf();
  EXPECT_NE(part.str().find("Two"), std::string::npos);
  // Row 3 lies outside the block. Its absence also shows that the second save replaced the file
  // and did not append to it.
  EXPECT_EQ(part.str().find("Three"), std::string::npos);
  // No file chosen: nothing written.
  installed_.frontEnd.saveFile.reset();
  EXPECT_FALSE(grid_->SaveAsHtml());
  std::filesystem::remove(file);
}

}  // namespace grid_draw_test
}  // namespace ky
