// The list of the case's study MW transactions between areas: one row per side held by an
// area. Insert proposes the next identifier toward the row's other area (or the first two
// areas when the list is empty; a case of one area is refused with a warning); Delete removes
// the transaction in both directions.
#pragma once

#include <string>

#include "grids/GroupGrids.h"

namespace ky {

class TArea;

class TKyAreaStudyTransMatrix;

class TKyAreaStudyTransGrid : public TKyElementStringGrid {
 public:
  explicit TKyAreaStudyTransGrid(TPowerSystem* ps, int columnWidth = 80, TKyStringGridCust* layout = nullptr);
  std::string PasteID() const override { return "Study MW Transactions"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;
  void DoInsert() override;
  void DoShowDialog() override;
  // The transaction goes in both directions; false (the list is rebuilt afterwards).
  bool DeleteRecord(TKyObject* record) override;
  void AddLocalMenuItems() override;
  // Deletes every study transaction and inserts those of the tie lines.
  void ClearAndAutoInsert();
  // The matrix of the same window (not owned), whose cells a delete blanks.
  TKyAreaStudyTransMatrix* Matrix = nullptr;

 protected:
  std::vector<TKyObject*> Candidates() const override;
};

// The areas against the areas: the cell in A's row and B's column is the MW scheduled from A
// to B, empty where A has no transaction toward B. Editing a cell changes both directions,
// so both cells of the pair are drawn anew.
class TKyAreaStudyTransMatrix : public TKyAreaStringGrid {
 public:
  explicit TKyAreaStudyTransMatrix(TPowerSystem* ps, int columnWidth = 80, TKyStringGridCust* layout = nullptr);
  std::string PasteID() const override { return "Area Transactions"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
  void ApplyLayout(bool fillHeaders) override;
  void AddLocalMenuItems() override;
  void SetLocalMenuOptions() override;
  // Every cell is blanked before the redraw, so cells without a transaction stay empty.
  void RefreshDisplay() override;
  void FieldChanged(int col, int row, TKyObject* record) override;
  // A matrix column's header: the area's number, then its name in brackets.
  std::u16string GetColHeader(int col) const override;
  // The area of a matrix column header ("12 (North)"): the text before the first "(" read
  // as an area number; null when it is none or the case has no such area.
  TArea* MatrixCellSource(std::string_view header) const;
  // A pasted matrix column: the scheduled field at the slot of the header's area.
  bool MatrixCellSource(std::string_view heading, std::uint16_t& fieldType, int& location) const override;
  // The grid column that shows the area's slot; -1 when none does.
  int ColumnOfArea(int slot) const;
  // Blanks the cells A-to-B and B-to-A (slots of the case's area table).
  void BlankPair(int slotA, int slotB);
  void BlankAllCells();
  void ClearAndAutoInsert();
  // Writes the case's study transactions to an auxiliary file the user chooses.
  void SaveAsAuxFile() override;
};

}  // namespace ky
