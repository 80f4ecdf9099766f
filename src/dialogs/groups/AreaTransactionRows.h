// The rows of the area dialog's study-transaction grid, without Qt: one row per study
// transaction of the shown area, and (when every area is to be listed) one empty row for
// each other area without one. An empty row is edited in place: an amount makes the pair,
// and a pair that ends up empty is removed at once.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dialogs/ObjectDialogKit.h"

namespace ky {

class TArea;
class TPowerSystem;
class TStudyTrans;

struct TAreaTransactionRow {
  TArea* Other = nullptr;
  TStudyTrans* Transaction = nullptr;  // null for an empty row
};

class TAreaTransactionRows {
 public:
  TAreaTransactionRows(TPowerSystem& ps, IObjectDialogPort& port) : ps_(ps), port_(port) {}

  // The rows of the area: the other areas in table order (those of the area filter only,
  // when asked), each with its transactions, or one empty row with ShowAll.
  void Refresh(TArea* shown, bool showAll, bool onlyFiltered = false);
  const std::vector<TAreaTransactionRow>& Rows() const { return rows_; }
  TArea* Shown() const { return shown_; }

  // Why the row's amount cannot be edited (an area without buses); empty when it can.
  std::u16string AmountRefusal(int row) const;
  // The "Export" cell typed (display power unit): makes the pair with ID "1" on an empty
  // row, writes the amount (the mirror negated) and removes a pair left empty. False with
  // the message for an area without buses or a text that is no number.
  bool PutAmount(int row, std::string_view text);
  // A new pair with the next free ID toward the row's other area (the first other area
  // without a row); null with the message in a case of fewer than two areas.
  TStudyTrans* Insert(int row);
  // Deletes the row's pair in both directions; false for an empty row.
  bool Delete(int row);

 private:
  TPowerSystem& ps_;
  IObjectDialogPort& port_;
  TArea* shown_ = nullptr;
  std::vector<TAreaTransactionRow> rows_;
};

}  // namespace ky
