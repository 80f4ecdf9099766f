// The grids of the violation browser of the contingency analysis window: every bus, AC branch
// and interface with its contingency results, the violations of the selected element (one row
// per contingency) and, through the definition grid, the actions of the selected row's
// contingency. With a comparison list in the case the default columns carry the comparison
// values.
#pragma once

#include <vector>

#include "analysis/contingency/CTGGrids.h"
#include "grids/BranchGrids.h"
#include "grids/CaseElementGrids.h"

namespace ky {

class TContingencyObjectViolList;
class TInterface;

// The violations of one element.
class TKyViolationCTGGrid : public TKyViolationCTGGenericStringGrid {
 public:
  explicit TKyViolationCTGGrid(TPowerSystem* ps);
  // The list shown (none: no rows); the grid reloads at once.
  void SetViolationList(const TContingencyObjectViolList* list);
  const TContingencyObjectViolList* ViolationList() const { return list_; }
  void SetDefinitionGrid(TKyCTGDefinitionGrid* grid) { definitions_ = grid; }
  // The definition grid shows the current row's contingency (nothing without one).
  void FollowCurrentRow();
  void SetDefaultData(TKyStringGridCust& layout) override;

 protected:
  std::vector<TKyObject*> SourceRecords() override;

 private:
  const TContingencyObjectViolList* list_ = nullptr;
  TKyCTGDefinitionGrid* definitions_ = nullptr;
};

// What the three element grids share: an active grid hands its current element's
// violations to the violations grid.
class TKyCTGElementViolationLink {
 public:
  void SetViolationGrid(TKyViolationCTGGrid* grid) { violations_ = grid; }
  bool Active = false;

 protected:
  void Follow(const TContingencyObjectViolList* list) const {
    if (Active && violations_) violations_->SetViolationList(list);
  }

 private:
  TKyViolationCTGGrid* violations_ = nullptr;
};

class TKyBusCTGViolationGrid : public TKyBusStringGrid, public TKyCTGElementViolationLink {
 public:
  explicit TKyBusCTGViolationGrid(TPowerSystem* ps);
  void SetDefaultData(TKyStringGridCust& layout) override;
  void FollowCurrentRow() const;
};

class TKyLineCTGViolationGrid : public TKyBasicLineStringGrid, public TKyCTGElementViolationLink {
 public:
  explicit TKyLineCTGViolationGrid(TPowerSystem* ps);
  void SetDefaultData(TKyStringGridCust& layout) override;
  void FollowCurrentRow() const;
};

class TKyInterfaceCTGViolationGrid : public TKyStringGridPS, public TKyCTGElementViolationLink {
 public:
  explicit TKyInterfaceCTGViolationGrid(TPowerSystem* ps);
  void SetDefaultData(TKyStringGridCust& layout) override;
  void FollowCurrentRow() const;

 protected:
  TKyInterfaceCTGViolationGrid(TPowerSystem* ps, const TKyObjectClass& recordClass);
  std::vector<TKyObject*> SourceRecords() override;
  // The interface the grid lists (every one here).
  virtual bool Lists(const TInterface& /*interface*/) const { return true; }
  // The location of the name and number columns.
  virtual int NameLocation() const { return 0; }
};

// The nomogram interfaces only, named and numbered at location 1.
class TKyNomogramInterfaceCTGViolationGrid : public TKyInterfaceCTGViolationGrid {
 public:
  explicit TKyNomogramInterfaceCTGViolationGrid(TPowerSystem* ps);

 protected:
  bool Lists(const TInterface& interface) const override;
  int NameLocation() const override { return 1; }
};

}  // namespace ky
