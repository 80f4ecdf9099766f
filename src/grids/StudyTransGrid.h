// The list of the case's study MW transactions between areas: one row per side held by an
// area. Insert proposes the next identifier toward the row's other area (or the first two
// areas when the list is empty; a case of one area is refused with a warning); Delete removes
// the transaction in both directions.
#pragma once

#include <string>

#include "grids/CaseElementGrids.h"

namespace ky {

class TArea;

// The identifier a new transaction from A to B gets: the largest present one stepped on at
// its own length, "1" when there is none.
std::string KyNextStudyTransactionID(const TArea& from, const TArea& to);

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
  // Deletes every study transaction and inserts those of the tie lines.
  void ClearAndAutoInsert();

 protected:
  std::vector<TKyObject*> Candidates() const override;
};

}  // namespace ky
