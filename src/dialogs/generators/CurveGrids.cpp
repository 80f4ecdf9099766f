/*
 * Fills, checks and reads back the two curve grids as plain cell texts. The bid curve goes from
 * the point chain through FillBidCurveGrid into cells, and on a save CheckAndSortBidCurveGrid has
 * to run before ReadBidCurveGrid, which skips rows that are out of order. The capability curve is
 * filled and read by column, and its columns shift inside a grid of fixed size. Cells hold display
 * values and the element holds per unit, so each fill multiplies by a power base and each read
 * divides by the same one.
 */
#include "dialogs/generators/CurveGrids.h"

#include <algorithm>

#include "foundation/CaptionLookup.h"
#include "foundation/CaptionPlaceholders.h"
#include "foundation/LocaleSettings.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "dialogs/ObjectDialogKit.h"
#include "network/buses/GenBid.h"
#include "network/buses/GenVarLim.h"
#include "options/EnvironmentOptions.h"
#include "options/SolutionOptions.h"

namespace ky {

namespace {

// Cell answers a reference, so the blank for a place outside the grid has to outlive the call.
const std::string kBlank;

// A blank or unreadable cell counts as 0 here; callers that must tell the two apart ask
// CurveCellBlank first.
double CellNumber(const TCurveCells& grid, int column, int row) {
  return ReadEntryNumberDef(grid.Cell(column, row), 0);
}

}  // namespace

// The cells move to a new vector because a cell's index depends on the column count: going from 2
// to 3 columns, cell (1, 1) moves from index 3 to index 4. The members change last, since the copy
// still needs the old counts. Negative sizes count as 0.
void TCurveCells::Resize(int columns, int rows) {
  columns = std::max(columns, 0);
  rows = std::max(rows, 0);
  std::vector<std::string> cells(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
  for (int r = 0; r < std::min(rows, rows_); ++r)
    for (int c = 0; c < std::min(columns, columns_); ++c)
      cells[static_cast<std::size_t>(r * columns + c)] = std::move(cells_[static_cast<std::size_t>(r * columns_ + c)]);
  cells_ = std::move(cells);
  columns_ = columns;
  rows_ = rows;
}

// The reference holds until the next Resize, which replaces the cells.
const std::string& TCurveCells::Cell(int column, int row) const {
  if (column < 0 || row < 0 || column >= columns_ || row >= rows_) return kBlank;
  return cells_[static_cast<std::size_t>(row * columns_ + column)];
}

// A place outside the grid is ignored, so the fills below need a grid that already has the right
// size.
void TCurveCells::SetCell(int column, int row, std::string text) {
  if (column < 0 || row < 0 || column >= columns_ || row >= rows_) return;
  cells_[static_cast<std::size_t>(row * columns_ + column)] = std::move(text);
}

// Both rows must be inside the grid; unlike Cell and SetCell, this does no range check.
void TCurveCells::SwapRows(int a, int b) {
  for (int c = 0; c < columns_; ++c)
    std::swap(cells_[static_cast<std::size_t>(a * columns_ + c)], cells_[static_cast<std::size_t>(b * columns_ + c)]);
}

// The separator after each cell keeps different grids apart: the cells "1", "23" and "12", "3"
// would otherwise give the same text.
std::string CurveCellsText(const TCurveCells& grid) {
  std::string text;
  for (int r = 0; r < grid.Rows(); ++r)
    for (int c = 0; c < grid.Columns(); ++c) text += grid.Cell(c, r) + '\x1f';
  return text;
}

// No number comes back both for an entry left as shown and for a refused one, so the caller has to
// ask Refused() after its reads, before it writes.
std::optional<double> TEditedNumberReader::Read(std::string_view control, const std::string& text,
                                                std::u16string_view caption) {
  if (refused_ || !loaded_.Edited(control, text)) return std::nullopt;
  const auto value = ReadEntryNumber(text);
  if (!value) {
    port_.ShowMessage(InvalidFieldText(unit_, caption) + UTF8ToWide(TrimBlank(text)));
    refused_ = true;
  }
  return value;
}

// An empty text is blank; a tab or any other character is not.
bool CurveCellBlank(const std::string& text) {
  // A no-break blank is U+00A0: 0xC2 0xA0 in UTF-8 (a lone 0xA0 from a Latin-1 paste too).
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto ch = static_cast<unsigned char>(text[i]);
    if (ch == ' ' || ch == 0xA0) continue;
    if (ch == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xA0) {
      ++i;
      continue;
    }
    return false;
  }
  return true;
}

std::string BidMWHeader() { return "MW"; }

std::string BidPriceHeader() {
  // The stored prices are per MWh whatever unit the rest of the program shows.
  return LocaleFormatSettings().CurrencyString + "/MWh";
}

// The grid keeps at least two rows, the header and one data row: no points give 2 rows, three
// points give 4. MW is stored in per unit, so 0.5 at a base of 100 shows as 50.0; the price is
// shown as stored.
void FillBidCurveGrid(const TGenBid* bids, TCurveCells& grid, const std::string& defaultPrice) {
  const int count = TGenBid::ChainCount(bids);
  grid.Resize(2, std::max(count + 1, 2));
  if (count == 0) {
    grid.SetCell(0, 1, "    0.0");
    grid.SetCell(1, 1, defaultPrice);
  }
  grid.SetCell(0, 0, BidMWHeader());
  grid.SetCell(1, 0, BidPriceHeader());
  const double base = GetSBase();
  int row = 1;
  for (const TGenBid* p = bids; p; p = p->Next(), ++row) {
    grid.SetCell(0, row, FormatRealWithDecimals(8, 1, p->GetMW() * base));
    grid.SetCell(1, row, FormatRealWithDecimals(8, 2, p->GetStoredPrice()));
  }
}

bool CheckAndSortBidCurveGrid(TCurveCells& grid, bool increasing) {
  const int rows = grid.Rows();
  bool sorted = true;
  // A blank MW reads as 0, so a blank row below a positive one also calls for the sort.
  for (int r = 1; r + 1 < rows; ++r)
    if (CellNumber(grid, 0, r + 1) < CellNumber(grid, 0, r)) sorted = false;
  if (!sorted) {
    // A bubble sort in which blank rows move down past their neighbour. The MW cells 30, blank, 10
    // become 30, 10, blank in the first pass and 10, 30, blank in the second. Only a smaller MW
    // swaps, so rows of equal MW keep the order the user gave them.
    for (int last = rows - 1; last >= 2; --last)
      for (int r = 1; r < last; ++r) {
        if (CurveCellBlank(grid.Cell(0, r)))
          grid.SwapRows(r, r + 1);
        else if (!CurveCellBlank(grid.Cell(0, r + 1)) && CellNumber(grid, 0, r + 1) < CellNumber(grid, 0, r))
          grid.SwapRows(r, r + 1);
      }
  }
  for (int r = 1; r < grid.Rows(); ++r)
    if (CurveCellBlank(grid.Cell(0, r))) {
      // Rows 0 to r - 1 stay. A blank first data row leaves the header alone, which passes the
      // price check and reads back as an empty chain.
      grid.Resize(grid.Columns(), r);
      break;
    }
  bool result = true;
  for (int r = 2; r < grid.Rows(); ++r) {
    const double price = CellNumber(grid, 1, r), before = CellNumber(grid, 1, r - 1);
    if (increasing ? price < before : price > before) result = false;
  }
  return result;
}

// The points are owned by the chain and linked both ways. The old chain is freed before the grid
// is read, so a caller has to refuse a bad grid before it calls this.
void ReadBidCurveGrid(TKyObject* owner, TGenBid*& bids, const TCurveCells& grid, bool increasing) {
  TGenBid::FreeGenBidList(bids);
  bids = nullptr;
  const double base = GetSBase();
  TGenBid* last = nullptr;
  for (int r = 1; r < grid.Rows(); ++r) {
    const auto mw = static_cast<float>(CellNumber(grid, 0, r) / base);
    const auto price = static_cast<float>(CellNumber(grid, 1, r));
    // Each row is compared with the last point kept, not with the row above: of the rising prices
    // 10, 8, 12 the 8 is skipped and 12 is kept, measured against 10.
    const bool fits = !last || (last->GetMW() <= mw && (increasing ? last->GetStoredPrice() <= price
                                                                   : last->GetStoredPrice() >= price));
    if (!fits) continue;
    auto* point = new TGenBid(owner, mw, price, nullptr);
    if (last) {
      last->SetNext(point);
      point->SetPrevious(last);
    } else {
      bids = point;
    }
    last = point;
  }
}

// Does not size the grid: the caller gives it three rows and one column more than the points it
// should hold. Points that do not fit are not shown.
void FillCapabilityCurveGrid(const TGenVarLimList* points, TCurveCells& grid) {
  const std::u16string mvar = ReactivePowerUnitText();
  grid.SetCell(0, 0, WideToUTF8(RealPowerUnitText()));
  grid.SetCell(0, 1, WideToUTF8(GetBmcText("GenDOpt", "KYS_BMC_MinMW") + mvar));
  grid.SetCell(0, 2, WideToUTF8(GetBmcText("GenDOpt", "KYS_BMC_MaxMW") + mvar));
  for (int c = 1; c < grid.Columns(); ++c)
    for (int r = 0; r < 3; ++r) grid.SetCell(c, r, std::string());
  if (!points) return;
  const double base = GetDisplaySBase();
  for (int i = 0; i < points->Count() && i + 1 < grid.Columns(); ++i) {
    const TGenVarLim* p = points->GetItem(i);
    grid.SetCell(i + 1, 0, FormatRealWithDecimals(7, 1, p->GetMW() * base));
    grid.SetCell(i + 1, 1, FormatRealWithDecimals(7, 1, p->GetMvarMin() * base));
    grid.SetCell(i + 1, 2, FormatRealWithDecimals(7, 1, p->GetMvarMax() * base));
  }
}

namespace {
bool ColumnEmpty(const TCurveCells& grid, int column) {
  for (int r = 0; r < grid.Rows(); ++r)
    if (!CurveCellBlank(grid.Cell(column, r))) return false;
  return true;
}
}  // namespace

bool InsertCapabilityColumn(TCurveCells& grid, int column) {
  const int last = grid.Columns() - 1;
  if (column < 1 || column > last || !ColumnEmpty(grid, last)) return false;
  // Runs from the right so that each column is copied before it is overwritten.
  for (int c = last; c > column; --c)
    for (int r = 0; r < grid.Rows(); ++r) grid.SetCell(c, r, grid.Cell(c - 1, r));
  for (int r = 0; r < grid.Rows(); ++r) grid.SetCell(column, r, std::string());
  return true;
}

void DeleteCapabilityColumn(TCurveCells& grid, int column) {
  const int last = grid.Columns() - 1;
  if (column < 1 || column > last) return;
  // Runs from the left for the same reason; the last column then holds a copy and is blanked.
  for (int c = column; c < last; ++c)
    for (int r = 0; r < grid.Rows(); ++r) grid.SetCell(c, r, grid.Cell(c + 1, r));
  for (int r = 0; r < grid.Rows(); ++r) grid.SetCell(last, r, std::string());
}

// At a display base of 100 the column 50, -20, 30 gives the point 0.5, -0.2, 0.3. The two Mvar
// values keep their row order and are not compared.
std::vector<TCapabilityPoint> ReadCapabilityCurveGrid(const TCurveCells& grid) {
  std::vector<TCapabilityPoint> points;
  const double base = GetDisplaySBase();
  for (int c = 1; c < grid.Columns(); ++c) {
    double v[3] = {0, 0, 0};
    bool complete = true;
    for (int r = 0; r < 3 && complete; ++r) {
      const auto n = ReadEntryNumber(grid.Cell(c, r));
      complete = n.has_value();
      if (complete) v[r] = *n / base;
    }
    if (complete) points.push_back({v[0], v[1], v[2]});
  }
  return points;
}

}  // namespace ky
