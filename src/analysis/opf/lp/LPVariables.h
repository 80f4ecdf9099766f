// TLPVariables, the owning list of an LP tableau's variables. Besides the variables it
// carries what the simplex keeps per column set: the partial-pricing candidate list, the
// column preparation of a solve (dense copies of dense columns, filtered columns) and the
// solution trace. Indices are 1-based: variable i has Index() i.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analysis/opf/lp/LPSolutionTrace.h"
#include "analysis/opf/lp/LPVariable.h"
#include "case/LimitCost.h"

namespace ky {

class IKyObjectDataModel;
class TKyStream;

// The type code of a plain TLPVariable in the variable list's stream record.
inline constexpr std::int32_t KyLPVariableTypeCode = 20000;

class TLPVariables {
 public:
  // An empty owning list (pricing period 5, dump width 9 and decimals 4, an empty trace).
  // With TouchNow the change time is set.
  explicit TLPVariables(bool touchNow = true);
  virtual ~TLPVariables();
  TLPVariables(const TLPVariables&) = delete;
  TLPVariables& operator=(const TLPVariables&) = delete;

  // Build(True).
  virtual void Clear();
  // Sets the change time; frees every variable when AlsoClear.
  virtual void Build(bool alsoClear);
  virtual bool AnyAtStepLimit() const { return false; }
  // Reads one variable record of the type code (20000: a plain TLPVariable) and appends
  // it; False with the reason for a type code the list does not know or a damaged record.
  virtual bool ReadVariable(TKyStream& stream, int version, std::int32_t typeCode,
                            IKyObjectDataModel* model, std::string* errorText);
  // The list record: flags (1: the list has a trace list), dump width and decimals, the
  // variables written (all, or the non-slacks) each behind its type code, then for version
  // 2 and up the trace mode and the trace.
  virtual bool SaveToStream(TKyStream& stream, int version, int extra, bool includeSlacks) const;
  // Writes the variable's type code and, when it is not 0, its record.
  virtual void ItemTypeOf(TKyStream& stream, int version, int extra, std::int32_t& typeCode,
                          const TLPVariable& variable) const;
  // The sensitivity of a constrained quantity to a control; none in the base list.
  virtual double ComputeSensitivities(int kind, TKyObject* element, TLPVariable* variable,
                                      int flags, bool& found) const;
  // Replaces the list by a list record. False with the reason (the list then empty) for a
  // short or damaged record or counts beyond the bytes left.
  bool LoadFromStream(TKyStream& stream, int version, IKyObjectDataModel* model,
                      std::string* errorText);

  // ---- Items ----
  // Appends the variable, numbers it (Index = position) and returns it.
  TLPVariable* Add(std::unique_ptr<TLPVariable> variable);
  // Variable I (1-based); null outside 1..Count.
  TLPVariable* Get(int i) const {
    return i >= 1 && i <= Count() ? items_[static_cast<std::size_t>(i - 1)].get() : nullptr;
  }
  int Count() const { return static_cast<int>(items_.size()); }
  int NonSlackCount() const;
  // Frees every variable for which Remove answers True, packs the list and numbers the
  // rest again.
  int RemoveIf(const std::function<bool(const TLPVariable&)>& remove);

  // Makes Variable the slack of row RowNumber: adds it, gives it row coefficient 1 and
  // basis position RowNumber, builds its segments from the limits and penalties and places
  // it at its value. See LPLimitVariable.cpp.
  TLPVariable* AddLimitVariable(std::unique_ptr<TLPVariable> variable, int rowNumber,
                                double penalty, bool collapse, double lower, double upper,
                                int steps, double stepWidth, double stepCostFactor,
                                double rating, bool useLimitCosts,
                                const TLimitCostList* limitCosts, double targetCost,
                                double target);

  // ---- Partial pricing ----
  const std::vector<int>& Candidates() const { return candidates_; }
  bool CandidatesActive() const { return candidatesActive_; }
  void ClearCandidates(bool deactivate);
  // True when a full pricing pass is due at this iteration.
  bool IsFullPricingDue(int iteration) const;
  // Every nonbasic variable that may improve (by its present reduced costs), in index order.
  void RebuildCandidates(int iteration);
  // The same from the tableau's own copy of the reduced costs: Indices in index order.
  void SetCandidates(const std::vector<int>& indices, int iteration);
  // Adds a variable (a leaving one) to the list unless it is there already.
  void AddCandidate(int index);
  int PricingPeriod() const { return period_; }
  void SetPricingPeriod(int period) { period_ = period; }

  // ---- Column preparation of a solve ----
  // Dense copies of the columns with at least trunc(RowCount x Fraction) elements and the
  // filtered columns of all.
  void PrepareColumns(int rowCount, double fraction);
  void ReleaseColumns();

  void ComputeAllRooms();
  void InitTimesInBasis();
  void StoreStartValues();

  // ---- Slaves ----
  void ClearSlaveLinks();
  // Links each variable read with a master index to its master.
  void RelinkSlaves();
  void SlavesFollowMasters();

  // ---- Trace ----
  bool TraceOn() const { return traceMode_ != 0; }
  std::uint8_t TraceMode() const { return traceMode_; }
  void SetTraceMode(std::uint8_t mode) { traceMode_ = mode; }
  TLPSolutionTraceList& Trace() { return trace_; }
  const TLPSolutionTraceList& Trace() const { return trace_; }

  int DumpWidth() const { return dumpWidth_; }
  int DumpDecimals() const { return dumpDecimals_; }
  double ChangedAt() const { return changedAt_; }
  void Touch();

 private:
  std::vector<std::unique_ptr<TLPVariable>> items_;
  std::vector<int> candidates_;
  std::vector<char> isCandidate_;
  int period_ = 5;
  int startIteration_ = 0;
  bool candidatesActive_ = false;
  double changedAt_ = 0;
  int dumpWidth_ = 9;
  int dumpDecimals_ = 4;
  TLPSolutionTraceList trace_;
  std::uint8_t traceMode_ = 0;
};

}  // namespace ky
