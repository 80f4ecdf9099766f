// The study-transaction grid of the area dialog's "Info / Interchange" page: one row per study
// transaction of the shown area toward each other area, and (when every area is to be listed)
// one row without a transaction for each other area that has none. Such a row is edited in
// place: an export amount makes the pair, and a pair that ends up empty is removed again.
// Rows with a transaction open the transaction dialog.
#pragma once

#include <memory>
#include <vector>

#include "dialogs/groups/AreaTransactionRows.h"
#include "grids/CaseGridPS.h"

namespace ky {

class TArea;
class TStudyTrans;

// One row: the shown area, the other area and the transaction between them (or none). Its
// fields are the transaction's; without one "Sched." shows 0, "ID" nothing, and the other
// fields come from the shown area at location 0 and from the other area at location 1.
class TTempStudyTransObject : public TKyObject {
 public:
  TTempStudyTransObject(TAreaTransactionRows& rows, int index) : rows_(rows), index_(index) {}
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override { return StaticClass(); }
  TStudyTrans* Transaction() const;
  TArea* Other() const;
  int Index() const { return index_; }

  // The export may be typed when both areas have buses.
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;
  bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
              std::u16string& yesCaption, std::u16string& noCaption, const std::string& text) override;
  int CheckValidity(int mode, std::uint16_t fieldType, int location, std::string& reason) const override;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width, std::uint8_t decimals,
                             int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;

 private:
  TAreaTransactionRows& rows_;
  int index_;
};

class TKyAreaStudyTransactionStringGrid : public TKyStringGridPS {
 public:
  TKyAreaStudyTransactionStringGrid(TPowerSystem* ps, IObjectDialogPort& port, int columnWidth = 85);
  // The area shown (set on every load); the rows are made again.
  void SetArea(TArea* area);
  TArea* Area() const { return rows_.Shown(); }

  std::string PasteID() const override { return "Area Transaction Records"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;
  // The transaction dialog on the row's pair (a row without one inserts a pair).
  void DoShowDialog() override;
  // A new pair toward the row's other area (the first other area without a row), then the
  // transaction dialog on it; the pair stays when the dialog is cancelled.
  void DoInsert() override;
  // A typed export may have made or removed a pair: the rows are made again.
  void CellEdited(int col, int row) override;

 protected:
  std::vector<TKyObject*> SourceRecords() override;
  bool DeleteRecord(TKyObject* record) override;

 private:
  void ShowTransactionDialog(TStudyTrans& transaction);
  TAreaTransactionRows rows_;
  TArea* area_ = nullptr;
  std::vector<std::unique_ptr<TTempStudyTransObject>> records_;
};

}  // namespace ky
