// The violations of one monitored element (a bus, an AC branch or an interface) over all
// contingencies: one TViolationCTG per contingency and violation, pointing at the
// contingency record and at its violation (neither owned). The element owns its list and
// answers its contingency result fields from it: worst loading or voltage and the
// contingency that caused it, differences against a comparison list, overload direction,
// aggregate overloads and a fixed-width report line.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/KyVector.h"
#include "objects/KyObject.h"

namespace ky {

class TCtgRec;
class TKyStream;
class TLimitViol;
class TPowerSystem;

class TViolationCTG : public TKyObject {
 public:
  TViolationCTG(TCtgRec* contingency, TLimitViol* violation)
      : Contingency(contingency), Violation(violation) {}
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override { return StaticClass(); }

  // Flags byte, the contingency's number and the violation's position when present, then
  // the present vectors.
  void SaveToStream(TKyStream& stream) const;
  // Null with the reason for a damaged record; the numbers wait for RelinkAfterLoad.
  static std::unique_ptr<TViolationCTG> CreateFromStream(TKyStream& stream, std::string* errorText);
  TKyObject* GetElement() const;
  TKyObject* GetSecondElement() const;

  // ---- Values of the optimal power flow and the sensitivities (ViolationCTGValues.cpp) ----
  // HasSensitivities becomes Flag; LPValues the coefficient each LP variable of the case's
  // OPF model holds, in order (none without a model).
  void StoreLPValues(TPowerSystem& ps, bool flag);
  // ControlValues1 and 2: for each OPF control of the case in order, the first and second
  // value of the table at the control's index (0 beyond the table).
  void StoreControlValues(TPowerSystem& ps, const std::vector<std::array<double, 2>>& table);
  // The violation's PTDF and OTDF for the element under the contingency (a branch violated
  // in a known direction, negated when from the to end, or an interface); 0 for others.
  // Nothing without a contingency or a violation.
  void UpdateSensitivityFlows(TPowerSystem& ps);

  // ---- Fields: the contingency's, the violation's and the record's own (ViolationCTGFields.cpp) ----
  long double SGGetValue(std::uint16_t fieldType, int location, int mode, bool& valid) const override;
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;
  bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
              std::u16string& yesCaption, std::u16string& noCaption, const std::string& text) override;

  TCtgRec* Contingency = nullptr;
  TLimitViol* Violation = nullptr;
  std::int32_t ContingencyNumber = 0;
  std::int32_t ViolationIndex = 0;
  bool HasSensitivities = false;
  bool OPFCandidate = false;
  std::unique_ptr<TKyDVector> LPValues, ControlValues1, ControlValues2, LinearSensitivities;
  // A branch's post-contingency MW flow at the violation's bus (per unit), kept with LPValues
  // when they are MW sensitivities (the OPF enforces MW limits); not kept in files.
  bool HasLPFlowMW = false;
  double LPFlowMW = 0;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;
};

class TContingencyObjectViolList {
 public:
  explicit TContingencyObjectViolList(TKyObject* owner) : owner_(owner) {}
  TKyObject* Owner() const { return owner_; }
  TKyObject* Element() const { return owner_; }
  int Count() const { return static_cast<int>(items_.size()); }
  TViolationCTG* Items(int index) const { return items_[static_cast<std::size_t>(index)].get(); }
  void Clear() { items_.clear(); }

  // ---- Stream ----
  void SaveToStream(TKyStream& stream, int version) const;
  // Replaces the records; false with the reason for a damaged list (counts bounded).
  bool LoadFromStream(TKyStream& stream, std::string* errorText);
  // Resolves the loaded numbers against the contingencies (1-based); a record that cannot
  // be resolved is dropped.
  void RelinkAfterLoad(const std::vector<TCtgRec*>& contingencies);

  // ---- Records ----
  TViolationCTG* AddViolation(TCtgRec* contingency, TLimitViol* violation);
  // Binary search by contingency number (the records in ascending order of it).
  TViolationCTG* FindByContingency(const TCtgRec* contingency) const;
  // Removes the records of the contingency and/or violation given (the first only when both
  // are given).
  void Remove(const TCtgRec* contingency, const TLimitViol* violation);
  // The record goes behind every record of a contingency numbered no higher.
  void InsertInOrder(std::unique_ptr<TViolationCTG> record);
  // Takes every record of Other (emptied), sorted by contingency number when asked.
  void MergeFrom(TContingencyObjectViolList& other, bool sort);

  // ---- Results ----
  // Records whose violation has no compared violation.
  int CountNew() const;
  const TViolationCTG* WorstOfCategory(std::uint8_t category) const;
  const TViolationCTG* WorstComparedOfCategory(std::uint8_t category) const;
  bool WorstValue(std::uint8_t category, double& value) const;
  bool WorstComparedValue(std::uint8_t category, double& value) const;
  bool ExtremeDifference(std::uint8_t category, double& value, bool matched, bool unpaired) const;
  bool ExtremeDifferenceMatched(std::uint8_t c, double& v) const { return ExtremeDifference(c, v, true, false); }
  bool ExtremeDifferenceNew(std::uint8_t c, double& v) const { return ExtremeDifference(c, v, false, true); }
  bool ExtremeDifferenceAll(std::uint8_t c, double& v) const { return ExtremeDifference(c, v, true, true); }
  bool WorstContingencyName(std::uint8_t category, std::string& name) const;
  // The worst loading of a branch: BAMP when it is larger, else BMVA.
  const TViolationCTG* WorstBranchLoading() const;
  // Percent loading above the limit set's threshold summed over the branch (interface)
  // violations; the element's rating of its limit set (display units) times 0.01 times that
  // aggregate percent for the MVA (MW) aggregate.
  double AggregateBranchOverload(const TPowerSystem& ps) const;
  double AggregateInterfaceOverload(const TPowerSystem& ps) const;
  double AggregateOverloadPower(const TPowerSystem& ps) const;
  // "From-To-To", "To-To-From", "Both" or empty.
  std::string OverloadDirection() const;
  std::string ReportLine() const;
  // UpdateSensitivityFlows of every record.
  void UpdateSensitivityFlows(TPowerSystem& ps);

 private:
  TKyObject* owner_;
  std::vector<std::unique_ptr<TViolationCTG>> items_;
};

}  // namespace ky
