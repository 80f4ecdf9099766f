// The two curve grids of the generator and load dialogs without Qt: the bid curve (one
// point per row under a header row; MW and price) and the reactive capability curve (one
// point per column right of a header column; MW, minimum and maximum Mvar). The grids are
// plain string cells; the widgets copy them in and out. Every value lives in the cells or
// in the element.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dialogs/ObjectDialogKit.h"

namespace ky {

class TGen;
class TGenBid;
class TGenVarLimList;
class TKyObject;

// A rectangle of cell texts, addressed (column, row) as the grids are.
class TCurveCells {
 public:
  TCurveCells() = default;
  TCurveCells(int columns, int rows) { Resize(columns, rows); }
  int Columns() const { return columns_; }
  int Rows() const { return rows_; }
  // Keeps the cells inside the new size; new cells are blank.
  void Resize(int columns, int rows);
  const std::string& Cell(int column, int row) const;
  void SetCell(int column, int row, std::string text);
  void SwapRows(int a, int b);
  bool operator==(const TCurveCells&) const = default;

 private:
  int columns_ = 0, rows_ = 0;
  std::vector<std::string> cells_;  // row by row
};

// Every cell in one text, for telling whether a grid was edited since it was shown.
std::string CurveCellsText(const TCurveCells& grid);

// True when nothing but blanks and no-break blanks is in the text.
bool CurveCellBlank(const std::string& text);

// ---- Bid curve (two columns; row 0 the header) ----

// The header texts: "MW" and the currency per MWh. The bid values are MW and currency per
// MWh whatever the display power unit, and so are their headers.
std::string BidMWHeader();
std::string BidPriceHeader();

// One row per point in chain order; an empty chain shows one row "    0.0" at the default
// price text.
void FillBidCurveGrid(const TGenBid* bids, TCurveCells& grid, const std::string& defaultPrice);

// Sorts the data rows by MW (blank MW rows sink), cuts the grid off at its first blank MW
// row and answers whether the prices run in the asked direction (equal prices pass). The
// sort and the cut stay in the grid whatever the answer.
bool CheckAndSortBidCurveGrid(TCurveCells& grid, bool increasing);

// Frees the chain and reads it again from the grid; a row that would break the MW or the
// price order is skipped.
void ReadBidCurveGrid(TKyObject* owner, TGenBid*& bids, const TCurveCells& grid, bool increasing);

// ---- Capability curve (three rows; column 0 the header) ----

// Points the grid holds at most (one header column besides).
inline constexpr int KyCapabilityGridPoints = 50;

// Header column, blank point columns, then one column per point (null: none).
void FillCapabilityCurveGrid(const TGenVarLimList* points, TCurveCells& grid);

// Inserts a blank point column at Column (1 or more). Refused (false, grid untouched) when
// the grid's last column holds a point, which would be pushed out of the grid and lost.
bool InsertCapabilityColumn(TCurveCells& grid, int column);
// Removes the point column at Column, shifting the later ones left.
void DeleteCapabilityColumn(TCurveCells& grid, int column);

// The complete columns as points in per unit (MW, first Mvar, second Mvar); a column with
// a blank or unreadable cell is skipped.
struct TCapabilityPoint {
  double MW = 0, MvarA = 0, MvarB = 0;
};
std::vector<TCapabilityPoint> ReadCapabilityCurveGrid(const TCurveCells& grid);

// The edited numbers of a save: an entry left as shown gives none, an edited one its
// number. The first edited entry that is no number is reported (the unit's "Invalid ...
// specified" pieces and the text) and refuses the save; later ones are not read.
class TEditedNumberReader {
 public:
  TEditedNumberReader(const TLoadedTexts& loaded, IObjectDialogPort& port, std::string_view unit)
      : loaded_(loaded), port_(port), unit_(unit) {}
  std::optional<double> Read(std::string_view control, const std::string& text, std::u16string_view caption);
  bool Refused() const { return refused_; }

 private:
  const TLoadedTexts& loaded_;
  IObjectDialogPort& port_;
  std::string unit_;
  bool refused_ = false;
};

}  // namespace ky
