// The binding lines and interfaces that one time point stored with its results: one row per
// binding branch, then per binding interface, with the element, the contingency and the
// marginal cost.
#pragma once

#include <memory>
#include <vector>

#include "analysis/timestep/TimePointBinding.h"
#include "grids/CaseGridPS.h"

namespace ky {

class TKyOPFTimePoint;

class TTimeDomainOPFBindGrid : public TKyStringGridPS {
 public:
  TTimeDomainOPFBindGrid(TPowerSystem* ps, TKyStringGridCust* layout = nullptr);
  std::string PasteID() const override { return "Timepoint Binding Line Values"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
  // The point shown (null: none); the rows are made again.
  void SetTimePoint(TKyOPFTimePoint* point);
  TKyOPFTimePoint* TimePoint() const { return point_; }

 protected:
  std::vector<TKyObject*> SourceRecords() override;

 private:
  TKyOPFTimePoint* point_ = nullptr;
  std::vector<std::unique_ptr<TKyTimePointBindingObject>> records_;
};

}  // namespace ky
