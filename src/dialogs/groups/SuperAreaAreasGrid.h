// The "Areas in Super Area" grid of the super area dialog: one row per area of the dialog's
// pending member list, as records of the field protocol (the area's number and name and its
// participation factor in the super area). Edits, Insert and Delete change that list only;
// the case changes when the dialog saves.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/groups/SuperAreaEditor.h"
#include "grids/CaseGridPS.h"

namespace ky {

// One member of the list; found again by its area number, so that a delete of several rows
// and a re-sort keep every record on its own area.
class TSuperAreaAreaRecord : public TKyObject {
 public:
  TSuperAreaAreaRecord(const TPowerSystem& ps, std::vector<TSuperAreaMemberCopy>& list, int area, const bool& factorEditable)
      : ps_(ps), list_(list), area_(area), factorEditable_(factorEditable) {}
  // "TSuperAreaArea": AreaNum, AreaName (read-only) and GenParFac.
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override { return StaticClass(); }
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;

  int Area() const { return area_; }
  std::string AreaName() const;
  // The member in the list (null once it has left it).
  TSuperAreaMemberCopy* Member() const;

 private:
  const TPowerSystem& ps_;
  std::vector<TSuperAreaMemberCopy>& list_;
  int area_;
  const bool& factorEditable_;
};

class TSuperAreaAreasStringGrid : public TKyStringGridPS {
 public:
  explicit TSuperAreaAreasStringGrid(TPowerSystem* ps);
  // The list shown (not owned; null: none, as without a working copy). The factor column
  // may be edited only with FactorEditable (participation factor control).
  void SetMemberList(std::vector<TSuperAreaMemberCopy>* list, bool factorEditable);
  std::vector<TSuperAreaMemberCopy>* MemberList() const { return list_; }

  // The dialog's part of Insert: the area chooser of the case, whose areas join the list.
  std::function<void()> ChooseAreasToInsert;
  // Told after an edit or a delete changed the list.
  std::function<void()> ListChanged;

  std::string PasteID() const override { return "SuperAreaArea"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;
  void DoInsert() override;
  int DisabledReason(int row, std::uint16_t fieldType, int location, std::string& reason) const override;
  // The list is the dialog's working copy: the case is not modified before a save.
  void MarkModified() override {}
  void CellEdited(int col, int row) override;

 protected:
  std::vector<TKyObject*> SourceRecords() override;
  bool DeleteRecord(TKyObject* record) override;

 private:
  std::vector<TSuperAreaMemberCopy>* list_ = nullptr;
  bool factorEditable_ = false;
  std::vector<std::unique_ptr<TSuperAreaAreaRecord>> records_;
};

}  // namespace ky
