// The limit violation grids: a chain of violation records (and an optional extra list) that
// an analysis produced, listed without their inactive categories; the contingency variant
// also knows the contingency that caused them and turns selected branch violations into
// contingent interfaces.
#pragma once

#include <string>
#include <vector>

#include "grids/CaseGridPS.h"

namespace ky {

class TCtgRec;
class TInterface;
class TLimitViol;

class TKyViolStringGrid : public TKyStringGridPS {
 public:
  explicit TKyViolStringGrid(TPowerSystem* ps, int defaultColumnWidth = 75, TKyStringGridCust* layout = nullptr);

  // The records from Head on (each links to the next) and the extra list; neither is owned
  // (the grid forgets them when it goes). The list is read again at the next refresh.
  void SetViolations(TLimitViol* head, const std::vector<TLimitViol*>* extra = nullptr);
  TLimitViol* Head() const { return head_; }

  std::string PasteID() const override { return "Limit Violations"; }
  TKyObject* GetSpecialKyObjectForPan(int row) const override;
  // Categories 5-9, 11, 13 and 15 are not listed; an error while listing leaves the grid
  // empty.
  void RefreshData() override;
  void SetDefaultData(TKyStringGridCust& layout) override;
  // The dialog of the violated branch, interface or bus (nothing for other categories).
  void DoShowDialog() override;

  // Whether a category is listed.
  static bool ListsCategory(int category);

 protected:
  std::vector<TKyObject*> SourceRecords() override;
  TLimitViol* CurrentViolation() const;

 private:
  TLimitViol* head_ = nullptr;
  const std::vector<TLimitViol*>* extra_ = nullptr;
  bool newList_ = false;
};

// The name of the contingent interface of a branch violation under a contingency: the first
// bus's name and number, "->", the second bus's, "CKT" and the circuit, "|" and the
// contingency's name, cut to 255 characters. The first bus is the to bus unless the
// violation's direction is positive.
std::string KyContingentInterfaceName(const TLimitViol& violation, const std::string& contingencyName);

// Whether every action of the contingency opens or closes a branch (true without actions).
bool KyContingencyOnlySwitchesBranches(const TCtgRec& contingency);
// The contingent interface of a branch violation under a contingency that only switches
// branches (made, or found by its name, and shown in "Interface Definitions"): the
// contingency's branches as contingent elements and the violated branch as the monitored
// one. Null for any other violation or contingency.
TInterface* KyCreateContingentInterface(TPowerSystem& ps, const TLimitViol& violation, const TCtgRec& contingency);

class TKyViolWithCTGStringGrid : public TKyViolStringGrid {
 public:
  explicit TKyViolWithCTGStringGrid(TPowerSystem* ps, int defaultColumnWidth = 80,
                                    TKyStringGridCust* layout = nullptr);
  void SetContingency(TCtgRec* contingency) { contingency_ = contingency; }
  TCtgRec* Contingency() const { return contingency_; }

  void AddLocalMenuItems() override;
  void UpdateExtraMenuItems() override;
  // Whether the grid has violations and a contingency that only opens or closes branches.
  bool CanCreateContingentInterfaces() const;
  // One interface per selected branch violation: the contingency's branches as contingent
  // elements and the violated branch as the monitored one. The interfaces made.
  int CreateContingentInterfaceForSelection();

 private:
  TCtgRec* contingency_ = nullptr;
};

}  // namespace ky
