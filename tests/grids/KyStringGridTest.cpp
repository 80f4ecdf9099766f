// The record grid without widgets, over fake records: the empty grid, the refresh protocol,
// lazy cell text and its per-row cache, trailing zeros, header-click sorting by integer,
// text and real keys (a property test keeps the order a permutation), a sort column that
// disappears, matrix columns filtered by their objects, column metrics, the text search
// and records freed while the grid shows them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "grids/GridTestSupport.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "grids/filters/Filter.h"
#include "grids/stringgrid/KyStringGrid.h"
#include "options/CaseInfoOptions.h"

namespace ky {
namespace ky_string_grid_test {

using namespace grid_test_support;

// The grids get plain pointers to the records owned by records_, so a test that adds or removes
// records must assign Source() again. Each test creates its grid as a local, which is destroyed
// before records_ and environment_. In the default grid column 0 is the row header, and columns 1,
// 2 and 3 hold the integer, text and real field.
class KyStringGridTest : public ::testing::Test {
 protected:
  // Records with the texts of one field.
  void MakeRecords(std::uint16_t field, const std::vector<std::string>& texts) {
    for (std::size_t i = 0; i < texts.size(); ++i) {
      // The constructor argument is the record's integer value, so records made for another field
      // still show 1, 2, 3 in column 1. A second call appends to the earlier records and starts
      // again at 1.
      records_.push_back(std::make_unique<TGridRecord>(static_cast<int>(i) + 1));
      records_.back()->Set(field, texts[i]);
    }
  }
  // The list is a snapshot in creation order and owns nothing; it does not follow later changes to
  // records_.
  std::vector<TKyObject*> Source() const {
    std::vector<TKyObject*> list;
    for (const auto& r : records_) list.push_back(r.get());
    return list;
  }
  // The texts of a column from row 1 down.
  static std::vector<std::string> Column(TKyStringGrid& grid, int col) {
    std::vector<std::string> texts;
    // Rows are display rows, so after a sort the texts come back in the sorted order, not in the
    // order of records_.
    for (int r = 1; r <= grid.RecordCount(); ++r) texts.push_back(grid.GetCellText(r, col));
    return texts;
  }

  TGridEnvironment environment_;
  std::vector<std::unique_ptr<TGridRecord>> records_;
};

TEST_F(KyStringGridTest, AnEmptyGridShowsNoneDefined) {
  auto grid = MakeGrid();
  grid->RefreshData();
  // The two rows are the header and one placeholder row, which has a row object although there is
  // no record behind it. Its text is split over columns 1 and 2.
  EXPECT_EQ(grid->RowCount(), 2);
  EXPECT_EQ(grid->RowObjectCount(), 1);
  EXPECT_EQ(grid->Cell(1, 1), "None");
  EXPECT_EQ(grid->Cell(1, 2), "Defined");
  EXPECT_EQ(grid->Cell(1, 3), "");
  EXPECT_EQ(grid->Cell(0, 2), WideToUTF8(TGridRecord::StaticClass().SGGetColHeader(kText, 0, nullptr)));
}

TEST_F(KyStringGridTest, ARefreshWithoutTheMarkKeepsRecordsAndOrder) {
  MakeRecords(kInteger, {"3", "1", "2"});
  auto grid = MakeGrid();
  grid->source = Source();
  grid->RefreshData();
  grid->SortByColumn(1, KySortLowToHigh);
  EXPECT_EQ(Column(*grid, 1), (std::vector<std::string>{"1", "2", "3"}));
  // The new record has the value 0, so it would sort to the top if it were loaded. That the count
  // stays 3 shows that RefreshData does not take up the new source until the records are marked as
  // changed.
  records_.push_back(std::make_unique<TGridRecord>(0));
  grid->source = Source();
  grid->RefreshData();
  EXPECT_EQ(grid->RecordCount(), 3);
  EXPECT_EQ(Column(*grid, 1), (std::vector<std::string>{"1", "2", "3"}));
  // Marked, the records are reloaded and the layout's sort applied again.
  grid->MarkRecordsChanged();
  grid->RefreshData();
  EXPECT_EQ(Column(*grid, 1), (std::vector<std::string>{"0", "1", "2", "3"}));
  EXPECT_EQ(grid->RowCount(), 5);
  EXPECT_EQ(grid->GetCellText(2, 0), "2");  // the row header shows the row number
}

TEST_F(KyStringGridTest, HeaderClicksSortLowHighThenHighLowAndShiftByAbsoluteValue) {
  // The blank shows how a missing integer ranks: below -7 when sorting by value, but after 7 when
  // sorting by absolute value, as a hugely negative number would.
  MakeRecords(kInteger, {"5", "", "-7"});
  auto grid = MakeGrid();
  grid->source = Source();
  grid->RefreshData();
  grid->HeaderClick(1, false, false);
  EXPECT_EQ(Column(*grid, 1), (std::vector<std::string>{"", "-7", "5"}));
  EXPECT_EQ(grid->Layout()->GetSortDirection(), KySortLowToHigh);
  // A second click on the same column with the same kind of sort turns the direction round.
  grid->HeaderClick(1, false, false);
  EXPECT_EQ(Column(*grid, 1), (std::vector<std::string>{"5", "-7", ""}));
  grid->HeaderClick(1, true, false);
  // Changing to absolute values starts from low to high again. The resulting order 5, -7, blank is
  // the same as the one before it, so only the direction tells the two sorts apart.
  EXPECT_EQ(grid->Layout()->GetSortDirection(), KySortLowToHighAbs);
  EXPECT_EQ(Column(*grid, 1), (std::vector<std::string>{"5", "-7", ""}));
  // The layout remembers the sort by field type, not by column position; 0 stands for no sort.
  EXPECT_EQ(grid->Layout()->GetSortFieldType(), kInteger);
  // Column 0 gives back the load order and clears the sort.
  grid->HeaderClick(0, false, false);
  EXPECT_EQ(Column(*grid, 1), (std::vector<std::string>{"5", "", "-7"}));
  EXPECT_EQ(grid->Layout()->GetSortFieldType(), 0);
  // With NoHeaderSort a click does nothing.
  grid->NoHeaderSort = true;
  grid->HeaderClick(1, false, false);
  EXPECT_EQ(Column(*grid, 1), (std::vector<std::string>{"5", "", "-7"}));
}

TEST_F(KyStringGridTest, TextAndRealColumnsSortByWhatTheCellsShow) {
  MakeRecords(kText, {"beta", "Alpha", "alpha2"});
  // The rows pair up as beta with x, Alpha with -1.5 and alpha2 with 2. Column 3 then sorts to
  // -1.5, 0 for the x, 2, and by falling absolute value to 2, 1.5, 0.
  for (std::size_t i = 0; i < 3; ++i) records_[i]->Set(kReal, std::vector<std::string>{"x", "-1.5", "2"}[i]);
  auto grid = MakeGrid();
  grid->source = Source();
  grid->RefreshData();
  grid->SortByColumn(2, KySortLowToHigh);
  EXPECT_EQ(Column(*grid, 2), (std::vector<std::string>{"Alpha", "alpha2", "beta"}));
  // A real text that is no number sorts as 0.
  grid->SortByColumn(3, KySortLowToHigh);
  EXPECT_EQ(Column(*grid, 3), (std::vector<std::string>{"-1.5", "x", "2"}));
  grid->SortByColumn(3, KySortHighToLowAbs);
  EXPECT_EQ(Column(*grid, 3), (std::vector<std::string>{"2", "-1.5", "x"}));
}

TEST_F(KyStringGridTest, SortIndexStaysAPermutation) {
  // The fixed seed gives the engine the same number sequence in each run, so a failure reported by
  // round and click can be reproduced.
  std::mt19937 random(38);
  std::uniform_int_distribution<int> value(-20, 20);
  for (int round = 0; round < 30; ++round) {
    records_.clear();
    // Between 1 and 40 records. Integers from -20 to 20, about one blank in five, five different
    // letters and reals in steps of a quarter make equal keys frequent, which is where a
    // comparison that is not consistent would do damage.
    const int n = 1 + static_cast<int>(random() % 40);
    for (int i = 0; i < n; ++i) {
      records_.push_back(std::make_unique<TGridRecord>(value(random)));
      if (random() % 5 == 0) records_.back()->Set(kInteger, "");
      records_.back()->Set(kText, std::string(1, static_cast<char>('a' + random() % 5)));
      records_.back()->Set(kReal, std::to_string(value(random) / 4.0));
    }
    auto grid = MakeGrid();
    grid->source = Source();
    grid->RefreshData();
    for (int click = 0; click < 6; ++click) {
      // Column 0 is among the choices, so the run also goes back to the load order between sorts;
      // the second argument asks for absolute values.
      grid->HeaderClick(static_cast<int>(random() % 4), random() % 2 == 0, false);
      std::vector<int> order;
      // SortIndex gives the record number behind a display row. Once sorted, these numbers must be
      // exactly 1 to n: a repeated number would mean a record shown twice and another one lost.
      for (int r = 1; r <= n; ++r) order.push_back(grid->SortIndex(r));
      std::sort(order.begin(), order.end());
      std::vector<int> identity(static_cast<std::size_t>(n));
      std::iota(identity.begin(), identity.end(), 1);
      ASSERT_EQ(order, identity) << "round " << round << ", click " << click;
      // Sorted columns are in order.
      const std::uint16_t field = grid->Layout()->GetSortFieldType();
      // Only one field and direction is checked for order; the permutation check above covers all
      // the others.
      if (field == kInteger && grid->Layout()->GetSortDirection() == KySortLowToHigh) {
        for (int r = 2; r <= n; ++r) {
          // Blank cells are read as -1e200, which matches their place before the negative numbers.
          // Equal neighbours are allowed, since ties may stand in either order.
          EXPECT_LE(ShortStrToRealDef(grid->GetCellText(r - 1, 1), -1e200),
                    ShortStrToRealDef(grid->GetCellText(r, 1), -1e200));
        }
      }
    }
  }
}

TEST_F(KyStringGridTest, ASortReadIntoTheLayoutOrdersTheNextReload) {
  MakeRecords(kInteger, {"3", "1", "2"});
  auto grid = MakeGrid();
  grid->source = Source();
  // The sort is written into the layout before the first load, so no click or SortByColumn call is
  // involved; RefreshData alone has to apply it.
  ASSERT_TRUE(grid->Layout()->PutData(655, "BusNum"));        // VariableName
  ASSERT_TRUE(grid->Layout()->PutData(656, "High To Low"));   // ConditionType
  grid->RefreshData();
  EXPECT_EQ(Column(*grid, 1), (std::vector<std::string>{"3", "2", "1"}));
  // An advanced sort of "+" and "-" items orders by its fields in turn.
  records_[1]->Set(kText, "b");
  records_[0]->Set(kText, "b");
  records_[2]->Set(kText, "a");
  // The records are now 3 with b, 1 with b and 2 with a. Names ascending put 2 first; the tie
  // between the two b records is settled by number descending, so 3 comes before 1.
  ASSERT_TRUE(grid->Layout()->PutData(655, "BusName:+, BusNum:-"));
  grid->MarkRecordsChanged();
  grid->RefreshData();
  EXPECT_EQ(Column(*grid, 1), (std::vector<std::string>{"2", "3", "1"}));
}

TEST_F(KyStringGridTest, ASortColumnThatWasRemovedClearsTheSort) {
  MakeRecords(kReal, {"3", "1", "2"});
  auto grid = MakeGrid();
  grid->source = Source();
  grid->RefreshData();
  grid->SortByColumn(3, KySortLowToHigh);
  EXPECT_EQ(grid->Layout()->GetSortFieldType(), kReal);
  grid->Layout()->DeleteColumn(3);
  // The sort is dropped by the display refresh after the column is gone. While sorted, row 1 was
  // record 2 with the value 1; now it is record 1 again, the load order.
  grid->RefreshDisplay();
  EXPECT_EQ(grid->Layout()->GetSortFieldType(), 0);
  EXPECT_EQ(grid->SortIndex(1), 1);
}

TEST_F(KyStringGridTest, TrailingZerosGoWhenTheLayoutSaysSo) {
  // The three texts cover a partly trimmed fraction, a whole number whose zeros must stay because
  // it has no decimal point, and a fraction that goes entirely, point included.
  MakeRecords(kReal, {"12.500", "100", "3.000"});
  records_[0]->Set(kText, "1.500");
  auto grid = MakeGrid();
  grid->source = Source();
  grid->Layout()->SetRemoveTrailingZeros(true);
  grid->RefreshData();
  EXPECT_EQ(Column(*grid, 3), (std::vector<std::string>{"12.5", "100", "3"}));
  EXPECT_EQ(grid->GetCellText(1, 2), "1.500");  // only real columns
}

TEST_F(KyStringGridTest, RowsTurnIntoTextOnlyWhereTheyAreSeen) {
  std::vector<std::pair<std::uint16_t, int>> columns;
  for (int location = 1; location <= 12; ++location) columns.emplace_back(kList, location);
  MakeRecords(kList, {"a", "b"});
  auto grid = MakeGrid(columns);
  grid->source = Source();
  grid->RefreshData();
  // The twelve list columns plus the row header.
  ASSERT_EQ(grid->ColCount(), 13);
  const long before = TGridRecord::Reads.load();
  // The arguments are the row, the column being edited (-1 for none) and the first and last column
  // wanted. Columns 1 to 10 cost one read each, and column 11 stays empty until something asks for
  // it.
  grid->UpdateRow(1, -1, 1, 10, false);
  EXPECT_EQ(TGridRecord::Reads.load() - before, 10);
  EXPECT_EQ(grid->Cell(1, 10), "a:10");
  EXPECT_EQ(grid->Cell(1, 11), "");
  // A request inside the filled range reads nothing.
  const long filled = TGridRecord::Reads.load();
  grid->UpdateRow(1, -1, 5, 8, false);
  EXPECT_EQ(TGridRecord::Reads.load(), filled);
  // What has been filled is kept per row: filling row 1 leaves row 2 untouched.
  EXPECT_TRUE(grid->RowObject(1)->IsColumnFilled(7));
  EXPECT_FALSE(grid->RowObject(2)->IsColumnFilled(7));
  // Drawing a cell of a narrow grid fills its whole row once.
  EXPECT_EQ(grid->CellText(2, 3), "b:3");
  // The count is taken after the first draw of row 2. Column 12 then comes from the cache without
  // a read, although only column 3 had been asked for.
  const long drawn = TGridRecord::Reads.load();
  EXPECT_EQ(grid->CellText(2, 12), "b:12");
  EXPECT_EQ(TGridRecord::Reads.load(), drawn);
  // The column being edited is left alone.
  grid->SetCell(2, 4, "typing");
  // Row 2 had been filled by the draw above. After this call column 4 still holds the typed text
  // but is marked as not filled, so that text is not taken for one read from the record.
  grid->UpdateRow(2, 4, 0, 12, true);
  EXPECT_EQ(grid->Cell(2, 4), "typing");
  EXPECT_FALSE(grid->RowObject(2)->IsColumnFilled(4));
}

TEST_F(KyStringGridTest, MatrixColumnsThatFailTheColumnFilterGoToTheEnd) {
  std::vector<std::unique_ptr<TGridRecord>> columnObjects;
  MakeRecords(kList, {"m"});
  for (int location = 1; location <= 10; ++location) {
    columnObjects.push_back(std::make_unique<TGridRecord>(location));
    // Locations 3 and 7 are the ones that fail the column filter, which leaves 8 of the 10.
    columnObjects.back()->hidden = location == 3 || location == 7;
    records_[0]->columnObjects[location] = columnObjects.back().get();
  }
  auto grid = std::make_unique<TGridOfRecords>(std::vector<std::pair<std::uint16_t, int>>{{kInteger, 0}, {kList, 1}});
  // The matrix field is set before AfterConstruction, as in the other matrix tests here, so the
  // grid is put together by hand instead of through MakeGrid.
  grid->SetMatrixField(false, kList);
  grid->AfterConstruction();
  grid->source = Source();
  TGridRecord marker;
  // The layout keeps a pointer to marker, which is destroyed before the grid; the filter is set
  // back to null further down.
  grid->Layout()->SetColumnFilter(&marker);
  grid->RefreshData();
  grid->SetLvMatrixCols(10);
  EXPECT_EQ(grid->GetLvMatrixCols(), 8);
  std::vector<int> index;
  for (int p = 1; p <= 10; ++p) index.push_back(grid->MatrixColumnIndex(p));
  // Columns that pass keep their relative order. Those that fail are placed from the end
  // backwards: 3 takes position 10 and 7 takes position 9. MatrixColumnOrder is the inverse, from
  // location to display position.
  EXPECT_EQ(index, (std::vector<int>{1, 2, 4, 5, 6, 8, 9, 10, 7, 3}));
  EXPECT_EQ(grid->MatrixColumnOrder(3), 10);
  EXPECT_EQ(grid->MatrixColumnOrder(7), 9);
  // The grid shows the columns that pass: display position 3 reads location 4.
  grid->ApplyLayout(true);
  // The layout has three columns: row header, integer and one matrix column. The matrix column is
  // replaced by the 8 that pass, giving 10. The matrix starts at grid column 2, so grid column 4
  // is display position 3.
  EXPECT_EQ(grid->ColCount(), 3 + 8 - 1);
  EXPECT_EQ(grid->GetCellText(1, 4), "m:4");
  // Growing the matrix keeps the order and gives new positions their own columns.
  grid->Layout()->SetColumnFilter(nullptr);
  grid->SetLvMatrixCols(12);
  EXPECT_EQ(grid->MatrixColumnIndex(11), 11);
  EXPECT_EQ(grid->MatrixColumnIndex(12), 12);
  EXPECT_EQ(grid->GetLvMatrixCols(), 12);
}

TEST_F(KyStringGridTest, ColumnMetricsCountBlanksAsZeroOrIgnoreThem) {
  MakeRecords(kReal, {"2", "", "4"});
  auto grid = MakeGrid();
  grid->source = Source();
  grid->RefreshData();
  TKyColumnStatistics s;
  // With the blank as zero the values are 2, 0 and 4: mean 2, squared deviations 0, 4 and 4,
  // divided by the count of 3. Ignoring the blank leaves 2 and 4 with mean 3 and variance 1. The
  // variance divides by the count, not by the count less one.
  grid->ComputeColumnStatistics(3, 3, s, KyBlanksAsZero, false, 3, 1);
  EXPECT_EQ(s.Count, 3);
  EXPECT_EQ(s.NonZeroCount, 2);
  EXPECT_DOUBLE_EQ(s.Sum, 6);
  EXPECT_DOUBLE_EQ(s.Average, 2);
  EXPECT_DOUBLE_EQ(s.Variance, 8.0 / 3.0);
  EXPECT_DOUBLE_EQ(s.Maximum, 4);
  EXPECT_DOUBLE_EQ(s.Minimum, 0);
  grid->ColumnStatistics(3, false, s, KyBlanksIgnored);
  EXPECT_EQ(s.Count, 2);
  EXPECT_DOUBLE_EQ(s.Average, 3);
  EXPECT_DOUBLE_EQ(s.Variance, 1);
  EXPECT_DOUBLE_EQ(s.Minimum, 2);
  // Text columns count nothing; the column's format is as it was.
  grid->ComputeColumnStatistics(2, 2, s, KyBlanksAsZero, false, 3, 1);
  EXPECT_EQ(s.Count, 0);
  EXPECT_EQ(grid->Layout()->GetColumnDigits(3), 8);
  EXPECT_EQ(grid->Layout()->GetColumnDecimals(3), 2);
  const std::vector<std::string> lines = grid->ColumnMetricsLines(3, 3, 1, 3, false, KyBlanksAsZero);
  // The numbers are right-aligned so that the equals signs line up. The blank counts as a zero
  // here, so only 2 and 4 are nonzero items.
  EXPECT_EQ(lines[3], "            6.00 = Sum");
  EXPECT_EQ(lines.back(), "               2 = Total Nonzero Items");
}

TEST_F(KyStringGridTest, MetricsSumInDoublePrecision) {
  // Values that single precision would lose against each other.
  MakeRecords(kReal, {"16777216", "1", "1", "1", "1"});
  auto grid = MakeGrid();
  grid->source = Source();
  grid->RefreshData();
  TKyColumnStatistics s;
  grid->ColumnStatistics(3, false, s, KyBlanksAsZero);
  EXPECT_DOUBLE_EQ(s.Sum, 16777220);
}

TEST_F(KyStringGridTest, SearchFindsWildcardsAndAddsTheColumnOfAHiddenField) {
  MakeRecords(kText, {"LINE 412", "BUS 120", "BUS 12"});
  records_[1]->Set(kRealToo, "unique");
  auto grid = MakeGrid();
  grid->source = Source();
  grid->RefreshData();
  // The arguments are column and row, so this is the row header of the first record, just ahead of
  // its first cell. A search moves the current cell to its hit, which is why repeating the same
  // call finds the next one.
  grid->SetCurrentCell(0, 1);
  TKySearchResult found = grid->SearchText("bus", false, false, false, false, false);
  ASSERT_TRUE(found.Found);
  EXPECT_EQ(found.Row, 2);
  EXPECT_EQ(found.Col, 2);
  // From there on: the next hit.
  found = grid->SearchText("bus", false, false, false, false, false);
  EXPECT_EQ(found.Row, 3);
  // "*12" only matches endings: "LINE 412" and "BUS 12", not "BUS 120".
  grid->SetCurrentCell(0, 1);
  found = grid->SearchText("*12", false, false, false, false, false);
  EXPECT_EQ(found.Row, 1);
  found = grid->SearchText("*12", false, false, false, false, false);
  EXPECT_EQ(found.Row, 3);
  // Match case and entire cells.
  EXPECT_FALSE(grid->SearchText("bus 12", false, false, false, true, true).Found);
  // The last two arguments turn on matching case and entire cells. Lower case finds nothing, and
  // the entire-cell rule passes over BUS 120 in row 2.
  EXPECT_EQ(grid->SearchText("BUS 12", false, false, false, true, true).Row, 3);
  // A hit in a field that is not shown adds its column for good.
  const int columns = grid->Layout()->ColumnCount();
  // The third argument extends the search to fields without a column. The layout's count includes
  // column 0, so the old count is also the index of the appended column.
  found = grid->SearchText("UNIQUE", false, true, false, false, false);
  ASSERT_TRUE(found.Found);
  EXPECT_EQ(grid->Layout()->ColumnCount(), columns + 1);
  EXPECT_EQ(grid->Layout()->GetColumnFieldType(columns), kRealToo);
  EXPECT_EQ(found.Col, columns);
  EXPECT_NE(WideToUTF8(found.Message).find("not presently displayed"), std::string::npos);
  EXPECT_FALSE(grid->SearchText("nowhere", false, true, false, false, false).Found);
}

TEST_F(KyStringGridTest, ARecordFreedWhileShownIsNeverDrawn) {
  MakeRecords(kText, {"one", "two", "three"});
  auto grid = MakeGrid();
  grid->source = Source();
  grid->RefreshData();
  // Drawing the cell first puts its text into the row's cache, so the checks after the erase show
  // that the cached text goes too, not just the record pointer.
  EXPECT_EQ(grid->CellText(2, 2), "two");
  records_.erase(records_.begin() + 1);
  EXPECT_EQ(grid->GetRecord(2), nullptr);
  EXPECT_EQ(grid->Cell(2, 2), "");
  EXPECT_EQ(grid->CellText(2, 2), "");
  // Freeing a shown record marks the records as changed by itself, so the RefreshData below
  // reloads without a call to MarkRecordsChanged.
  EXPECT_TRUE(grid->RecordsChanged());
  grid->source = Source();
  grid->RefreshData();
  EXPECT_EQ(Column(*grid, 2), (std::vector<std::string>{"one", "three"}));
  // Sorting a grid with a freed record keeps the order a permutation.
  records_.erase(records_.begin());
  grid->source = Source();
  // No RefreshData is called after this erase. The sort itself has to pick up the new source, and
  // only "three" is left.
  grid->SortByColumn(2, KySortHighToLow);
  EXPECT_EQ(grid->RecordCount(), 1);
}

TEST_F(KyStringGridTest, TheLayoutSetsFontRowHeightAndZoomedWidths) {
  auto grid = MakeGrid();
  // Font size 8 at zoom 1 is 13 pixels high; a row height of 13 wants 14.
  std::string message;
  ASSERT_TRUE(TKyCaseInfoOptions::setSOFontSize(8, message)) << message;
  ASSERT_TRUE(TKyCaseInfoOptions::setCaseInfoRowHeight(13, message)) << message;
  grid->ApplyLayout(true);
  EXPECT_EQ(grid->Font().Height, 13);
  EXPECT_EQ(grid->RowHeight(), 14);
  EXPECT_EQ(grid->TextTopMargin(), 0);
  EXPECT_EQ(grid->ColWidth(0), 40);
  grid->Layout()->SetColumnWidth(2, 80);
  // The layout keeps widths at zoom 1 and the zoom is applied when the layout is: 80 becomes 120
  // and the row header's 40 becomes 60.
  grid->Layout()->SetZoomLevel(1.5);
  grid->Layout()->SetFrozenColumns(2);
  grid->ApplyLayout(true);
  EXPECT_EQ(grid->ColWidth(2), 120);
  EXPECT_EQ(grid->ColWidth(0), 60);
  EXPECT_EQ(grid->FixedCols(), 2);
  // Fitting stores the measured width at zoom 1.
  MakeRecords(kText, {"a rather long text"});
  grid->source = Source();
  grid->MarkRecordsChanged();
  grid->RefreshData();
  grid->AutoSizeColumns();
  EXPECT_TRUE(grid->Layout()->Customized());
  // Widths are zoomed and rounded to the nearest pixel, halves to even.
  EXPECT_EQ(grid->ColWidth(2), static_cast<int>(std::nearbyint(grid->Layout()->GetColumnWidth(2) * 1.5)));
}

TEST_F(KyStringGridTest, TheCaptionCarriesOneFilterNoteAndAnErrorRowShowsACircularFilter) {
  MakeRecords(kText, {"x"});
  auto grid = MakeGrid();
  grid->source = Source();
  grid->SetHolderCaption(u"Records");
  // The filter list takes ownership; the plain pointer it returns is used below to set the error.
  TFilter* filter = KyFilterList().Add(std::make_unique<TFilter>(&TGridRecord::StaticClass(), "A Very Long Filter Name"));
  grid->Layout()->SetRowFilter(filter);
  for (int i = 0; i < 3; ++i) {
    // Each pass is a real reload, because the records are marked every time. Were the note
    // appended and not replaced, the caption would carry three of them.
    grid->MarkRecordsChanged();
    grid->RefreshData();
  }
  const std::u16string caption = grid->HolderCaption();
  EXPECT_EQ(caption.rfind(u"Records", 0), 0U);
  // The note shortens the name to its first 13 characters and two dots.
  EXPECT_NE(caption.find(u"A Very Long F..)"), std::u16string::npos) << WideToUTF8(caption);
  // Each refresh replaces the note: there is one.
  const std::u16string note = u"(Filter: ";
  EXPECT_EQ(caption.find(note), caption.rfind(note));
  // A filter in error lets no record through, and the placeholder row reports the error in place
  // of None Defined.
  filter->SetError(true, u"loop");
  grid->MarkRecordsChanged();
  grid->RefreshData();
  EXPECT_EQ(grid->RecordCount(), 0);
  EXPECT_EQ(grid->Cell(1, 1), "ERROR");
  EXPECT_EQ(grid->Cell(1, 2), "in Row Filter");
  EXPECT_NE(grid->HolderCaption().find(u"ERROR in row filter"), std::u16string::npos);
  EXPECT_EQ(grid->HolderCaption().find(u"Long F.."), std::u16string::npos);
  // Clearing the filter brings the record back without a separate refresh.
  grid->ClearFilter();
  EXPECT_EQ(grid->RecordCount(), 1);
}

TEST_F(KyStringGridTest, MatrixColumnsSortByTheValuesOfARow) {
  MakeRecords(kRealToo, {"a", "b"});
  const std::vector<std::string> values = {"3", "-9", "1", "7"};
  for (int location = 1; location <= 4; ++location) {
    // Locations 1 to 4 hold 3, -9, 1, 7 in the first record and 1, 2, 3, 4 in the second. Sorting
    // by the second row would leave the natural order, so the expected orders can only come from
    // row 1.
    records_[0]->locatedTexts[location] = values[static_cast<std::size_t>(location - 1)];
    records_[1]->locatedTexts[location] = std::to_string(location);
  }
  auto grid = std::make_unique<TGridOfRecords>(std::vector<std::pair<std::uint16_t, int>>{{kRealToo, 1}});
  grid->SetMatrixField(false, kRealToo);
  grid->AfterConstruction();
  grid->source = Source();
  grid->RefreshData();
  grid->SetLvMatrixCols(4);
  grid->RefreshDisplay();
  // Lists the location shown at each display position, read afresh from the grid at every call.
  const auto order = [&] {
    std::vector<int> columns;
    for (int p = 1; p <= 4; ++p) columns.push_back(grid->MatrixColumnIndex(p));
    return columns;
  };
  // Real values of the matrix field: the row header click sorts the columns by row 1.
  grid->RowHeaderClick(1, false);
  // Ascending, the values -9, 1, 3, 7 sit at locations 2, 3, 1, 4. By absolute value they are 1,
  // 3, 7, 9, at locations 3, 1, 4, 2, and that sort starts from low to high again.
  EXPECT_EQ(order(), (std::vector<int>{2, 3, 1, 4}));
  EXPECT_EQ(grid->GetCellText(1, 1), "-9");
  grid->RowHeaderClick(1, false);  // the same row again: the other direction
  EXPECT_EQ(order(), (std::vector<int>{4, 1, 3, 2}));
  grid->RowHeaderClick(1, true);   // by absolute value
  EXPECT_EQ(order(), (std::vector<int>{3, 1, 4, 2}));
  // The corner cell gives back the natural order.
  grid->HeaderClick(0, false, false);
  EXPECT_EQ(order(), (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(KyStringGridTest, AMatrixRowIsFilledAtOnceIntoTheColumnsInTheirOrder) {
  MakeRecords(kText, {"a"});
  for (int location = 1; location <= 4; ++location)
    records_[0]->locatedTexts[location] = std::to_string(location * 10);
  auto grid = std::make_unique<TGridOfRecords>(std::vector<std::pair<std::uint16_t, int>>{{kText, 0}, {kRealToo, 1}});
  grid->SetMatrixField(true, kRealToo);
  grid->AfterConstruction();
  grid->source = Source();
  grid->RefreshData();
  grid->SetLvMatrixCols(4);
  grid->RefreshDisplay();
  EXPECT_EQ(grid->FirstMatrixColumn(), 2);
  const long before = TGridRecord::Reads.load();
  // Only column 0 is asked for, yet the text column and all four matrix columns are filled,
  // because this matrix field delivers its row as a whole.
  grid->UpdateRow(1, -1, 0, 0, false);
  EXPECT_EQ(grid->Cell(1, 1), "a");
  EXPECT_EQ(grid->Cell(1, 2), "10");
  EXPECT_EQ(grid->Cell(1, 5), "40");
  // One read for the fixed text column; the matrix cells came in one call.
  EXPECT_EQ(TGridRecord::Reads.load() - before, 1);
  // Sorted by their values descending, the columns take their new places.
  grid->RowHeaderClick(1, false);
  grid->RowHeaderClick(1, false);
  // Cell returns the stored text only, so the row is filled again after the sort before the new
  // places are checked.
  grid->UpdateRow(1, -1, 0, 0, false);
  EXPECT_EQ(grid->Cell(1, 2), "40");
  EXPECT_EQ(grid->Cell(1, 5), "10");
}

// A grid of layouts: their font fields are disabled while they use the default font.
class TLayoutGrid : public TKyStringGrid {
 public:
  TLayoutGrid() : TKyStringGrid(75, nullptr) {}
  const TKyObjectClass* GetRecordClass() const override { return &TKyStringGridCust::StaticClass(); }
  void SetDefaultData(TKyStringGridCust& layout) override {
    InitCustDefaults(layout);
    // This entry without a field is the row header. It has to come first so that the name becomes
    // column 1 and the font size column 2.
    layout.AddColumn(0, 0, false, 0, 0, 0);
    layout.AddColumn(794, 0, false, 80, 0, 10);  // DataGridName
    layout.AddColumn(488, 0, false, 40, 0, 4);   // SOFontSize
  }
  std::vector<TKyObject*> source;

 protected:
  std::vector<TKyObject*> SourceRecords() override { return source; }
};

TEST_F(KyStringGridTest, ACellIsDisabledWithTheReasonItsRecordGives) {
  TKyStringGridCust plain("Plain", nullptr, 1);
  TKyStringGridCust own("Own", nullptr, 2);
  // This is the one difference that matters between the two layouts: with a font of its own, the
  // font size applies and its cell is enabled.
  own.SetNonDefaultFont(true);
  auto grid = MakeGrid<TLayoutGrid>();
  grid->source = {&plain, &own};
  grid->RefreshData();
  std::string reason;
  // A true result means the cell is enabled; false means disabled, with the reason filled in. The
  // header row and the name column are enabled, and only the font size of the plain layout is not.
  EXPECT_TRUE(grid->CellDisabledText(0, 2, reason));
  EXPECT_TRUE(grid->CellDisabledText(1, 1, reason));
  EXPECT_FALSE(grid->CellDisabledText(1, 2, reason));
  EXPECT_EQ(reason, "Using default fonts and row height");
  EXPECT_TRUE(grid->CellDisabledText(2, 2, reason));
  // A row beyond the records gives 1 as well, so the absence of a record does not count as a
  // reason to disable.
  EXPECT_EQ(grid->DisabledReason(7, 488, 0, reason), 1);  // no record
}

}  // namespace ky_string_grid_test
}  // namespace ky

namespace ky::grid_pan_test {

using namespace ky::grid_test_support;

// The hooks for the test's scope.
class TPanHooksScope {
 public:
  explicit TPanHooksScope(TKyOnelinePanHooks hooks) { SetKyOnelinePanHooks(std::move(hooks)); }
  // The hooks are reset to empty, not to what was installed before, so scopes must not be nested.
  // Declare the scope after the locals that the hooks capture by reference, so that the hooks are
  // removed before those locals are gone.
  ~TPanHooksScope() { SetKyOnelinePanHooks({}); }
  // A copy would clear the hooks when it is destroyed, while the first scope still needs them.
  TPanHooksScope(const TPanHooksScope&) = delete;
  TPanHooksScope& operator=(const TPanHooksScope&) = delete;
};

TEST(GridPanToObjectTest, TheChooserGetsTheSortedObjectsAndTheChoiceIsPannedTo) {
  TGridEnvironment environment;
  TGridRecord row, first, second;
  std::vector<std::u16string> offered;
  std::u16string caption;
  TKyObject* pannedTo = nullptr;
  TKyObject* asked = nullptr;
  TKyOnelinePanHooks hooks;
  hooks.LinkedObjects = [&](TKyObject& record) {
    asked = &record;
    // The entries are handed over in the wrong order on purpose, b before a, so the sorting has to
    // happen in the grid.
    return TKyOnelinePanEntries{{u"b.pwd : Bus", &second}, {u"a.pwd : Bus", &first}};
  };
  hooks.Choose = [&](const TKyOnelinePanEntries& entries, const std::u16string& title, const std::u16string&) {
    for (const auto& entry : entries) offered.push_back(entry.first);
    caption = title;
    // The last entry after sorting is b, which belongs to second. Panning to second therefore
    // shows that each name kept its object through the sort.
    return entries.back().second;
  };
  hooks.PanTo = [&](TKyObject& object) { pannedTo = &object; };
  TPanHooksScope scope(std::move(hooks));

  auto grid = MakeGrid();
  grid->source = {&row};
  grid->RefreshData();
  grid->SetCurrentCell(1, 1);
  EXPECT_TRUE(grid->DoPanToObject());
  EXPECT_EQ(asked, &row);
  EXPECT_EQ(offered, (std::vector<std::u16string>{u"a.pwd : Bus", u"b.pwd : Bus"}));
  EXPECT_EQ(caption, u"Pan to Oneline Object");
  EXPECT_EQ(pannedTo, &second);
}

TEST(GridPanToObjectTest, NothingLinkedIsReportedAndNothingPanned) {
  TGridEnvironment environment;
  TGridRecord row;
  bool chooserShown = false;
  TKyOnelinePanHooks hooks;
  hooks.LinkedObjects = [](TKyObject&) { return TKyOnelinePanEntries{}; };
  hooks.Choose = [&](const TKyOnelinePanEntries&, const std::u16string&, const std::u16string&) -> TKyObject* {
    chooserShown = true;
    return nullptr;
  };
  TPanHooksScope scope(std::move(hooks));
  auto grid = MakeGrid();
  grid->source = {&row};
  grid->RefreshData();
  grid->SetCurrentCell(1, 1);
  // With no linked objects the call returns false before the chooser is reached.
  EXPECT_FALSE(grid->DoPanToObject());
  EXPECT_FALSE(chooserShown);
}

// Pan to Object is offered only while a oneline is open and the grid does not hide it; the
// Embed item names what it would do and hands the command to the grid's view.
TEST(GridPanToObjectTest, PanIsOfferedWithAnOpenOnelineAndEmbedFollowsTheForm) {
  TGridEnvironment environment;
  TGridRecord row;
  struct TCase {
    bool HooksInstalled;
    bool AnyOpen;
    bool Hidden;
    bool Offered;
  };
  for (const TCase& c : {TCase{false, false, false, false}, TCase{true, false, false, false},
                         TCase{true, true, false, true}, TCase{true, true, true, false}}) {
    TKyOnelinePanHooks hooks;
    // The flag is copied into the hook. In the first case AnyOpen stays unset, which must count as
    // no open oneline.
    if (c.HooksInstalled) hooks.AnyOpen = [open = c.AnyOpen] { return open; };
    TPanHooksScope scope(std::move(hooks));
    auto grid = MakeGrid();
    grid->source = {&row};
    grid->RefreshData();
    grid->SetCurrentCell(1, 1);
    // Set before PrepareLocalMenu, since that call works out which items are visible.
    grid->HidePanToObject = c.Hidden;
    grid->PrepareLocalMenu();
    const TKyMenuItem* pan = grid->MenuItem("KYS_PMI_PantoObjectonOpenOnelines");
    // The item exists in all four cases; only its visibility changes, and it stays enabled even
    // when hidden.
    ASSERT_NE(pan, nullptr);
    EXPECT_EQ(pan->Visible, c.Offered) << c.HooksInstalled << c.AnyOpen << c.Hidden;
    EXPECT_TRUE(pan->Enabled);
  }

  auto grid = MakeGrid();
  grid->PrepareLocalMenu();
  ASSERT_NE(grid->EmbedItem, nullptr);
  EXPECT_EQ(grid->EmbedItem->Caption, u"Embed");  // no view: never embedded
  grid->EmbedItem->Command();                      // and nothing happens
  bool embedded = false;
  int commands = 0;
  // The grid asks this function for the state when the menu is prepared, so the caption follows
  // only after the next PrepareLocalMenu: a command turns embedded to true, and then the item
  // reads Release.
  grid->FormEmbedded = [&] { return embedded; };
  grid->EmbedCommand = [&] {
    ++commands;
    embedded = !embedded;
  };
  grid->EmbedItem->Command();
  EXPECT_EQ(commands, 1);
  grid->PrepareLocalMenu();
  EXPECT_EQ(grid->EmbedItem->Caption, u"Release");
  grid->EmbedItem->Command();
  grid->PrepareLocalMenu();
  EXPECT_EQ(grid->EmbedItem->Caption, u"Embed");
}

}  // namespace ky::grid_pan_test
