// Transfer limiters: the elements that stop a transfer of power in the case's transfer
// direction, and the sorted, bounded list that keeps the most limiting of them.
//
// A limiter names its element (an area, zone, super area, branch, injection group, bus,
// interface or nomogram interface, or one of three marker objects that stand for a
// diverged power flow, an oscillating iteration and an achieved base-case ramp), the
// contingency under which it limits (none: the base case), the transfer level at which the
// limit is reached and its distribution factors. Power values are per unit of the system
// MVA base; texts show them in the display unit (MW).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/atc/ATCFlowEstimator.h"
#include "ui/Persistent.h"

namespace ky {

class TCtgRec;
class TKyObject;
class TPowerSystem;
class TTransferLimiterList;

enum class TTransferLimiterKind : std::uint8_t {
  Area,
  Zone,
  SuperArea,
  Branch,
  InjectionGroup,
  Bus,
  NomogramInterface,
  Interface,
  PowerFlowDivergence,
  Oscillating,
  BaseCaseRamping,
};

// The marker objects limiters refer to; one instance each for the process.
TKyObject& ATCPowerFlowMarker();
TKyObject& ATCOscillatingMarker();
TKyObject& ATCBaseCaseRampingMarker();

// The kind of limiter an element gives; none for any other object.
std::optional<TTransferLimiterKind> TransferLimiterKindOf(const TKyObject* element);

// Iterative states: how the iterated search found a limiter.
inline constexpr std::uint8_t KyATCStateNo = 0;
inline constexpr std::uint8_t KyATCStateYes = 1;
inline constexpr std::uint8_t KyATCStateFull = 2;
inline constexpr std::uint8_t KyATCStateCtgFailInFull = 3;
inline constexpr std::uint8_t KyATCStateRampFailInFull = 4;
inline constexpr std::uint8_t KyATCStateRampFailInBase = 5;
inline constexpr std::uint8_t KyATCStateCtgFailInBase = 6;

std::string_view ATCStateText(std::uint8_t state);

// The values a limiter is made with (per unit, fractions).
struct TTransferLimiterValues {
  double TransLim = 0;
  double PreTransEst = 0;
  double PTDF = 0;
  double OTDF = 0;
  double LimitUsed = 0;
  double Rating = 0;
};

class TTransferLimiter {
 public:
  TTransferLimiter(TTransferLimiterKind kind, TKyObject* element, TCtgRec* contingency,
                   const TTransferLimiterValues& values, TTransferLimiterList* owner);

  TTransferLimiterKind GetKind() const { return kind_; }
  TKyObject* GetElement() const { return element_; }
  TCtgRec* GetContingency() const { return contingency_; }
  void SetContingency(TCtgRec* contingency) { contingency_ = contingency; }
  TTransferLimiterList* GetOwner() const { return owner_; }
  void SetOwner(TTransferLimiterList* owner) { owner_ = owner; }

  double GetTransLim() const { return transLim_; }
  void SetTransLim(double value) { transLim_ = static_cast<float>(value); }
  double GetTransLimLastIter() const { return transLimLastIter_; }
  void SetTransLimLastIter(double value) { transLimLastIter_ = static_cast<float>(value); }
  double GetPreTransEst() const { return preTransEst_; }
  void SetPreTransEst(double value) { preTransEst_ = static_cast<float>(value); }
  double GetPTDF() const { return ptdf_; }
  double GetOTDF() const { return otdf_; }
  void SetFactors(double ptdf, double otdf) {
    ptdf_ = static_cast<float>(ptdf);
    otdf_ = static_cast<float>(otdf);
  }
  double GetLimitUsed() const { return limitUsed_; }
  void SetLimitUsed(double value) { limitUsed_ = static_cast<float>(value); }
  double GetRating() const { return rating_; }
  void SetRating(double value) { rating_ = static_cast<float>(value); }

  std::uint8_t GetState() const { return state_; }
  void SetState(std::uint8_t state) { state_ = state; }
  std::string_view GetStateText() const { return ATCStateText(state_); }
  // Only the trimmed text's first character counts: C (6 with BASE in the text, else 3), F
  // 2, R (5 with BASE, else 4), Y 1, anything else 0; an empty text changes nothing.
  void SetStateFromText(std::string_view text);

  // Branches, interfaces and nomogram interfaces: the kinds the iteration refines.
  bool IsFlowLimiter() const;
  // "BRANCH 1 2 1", "AREA 7", "NOMOGRAM north_2", "POWERFLOW DIVERGENCE" ...
  std::string GetElementText() const;
  // The element's own description with the kind's additions.
  std::string GetElementDescription() const;
  // The contingency's name; empty for the base case.
  std::string GetContingencyName() const;
  // The colour a grid shows for a non-zero display kind (BGR; -1 none).
  std::int32_t GetHighlightColor(int displayKind) const;

  // The initial MW flow of a flow limiter (kept with a scenario's limiters).
  std::optional<double> GetInitialValue() const { return initialValue_; }
  void SetInitialValue(double mw) {
    if (IsFlowLimiter()) initialValue_ = mw;
  }

  // Keeps the MW values when the system base changes.
  void Rescale(double oldBase, double newBase);
  // Factors 0, both limits 1e6 (nothing limits).
  void ResetValues();
  void CopyFrom(const TTransferLimiter& source, bool withFactorsAndContingency, bool withLastIteration);
  void CopyTransferLimits(const TTransferLimiter& source, bool withLastIteration);

 private:
  TTransferLimiterKind kind_;
  TKyObject* element_;
  TCtgRec* contingency_;
  TTransferLimiterList* owner_;
  float preTransEst_ = 0;
  float ptdf_ = 0;
  float otdf_ = 0;
  float limitUsed_ = 0;
  float rating_ = 0;
  float transLimLastIter_ = 0;
  float transLim_ = 0;
  std::uint8_t state_ = KyATCStateNo;
  std::optional<double> initialValue_;
};

// -1, 0, 1: none first, then by TransLim.
int CompareLimitersByTransLim(const TTransferLimiter* a, const TTransferLimiter* b);

// The element a limiter text names ("AREA 1", "BRANCH 1 2 A" ...); none when it names no
// element of the case, or when a number in it is no integer.
TKyObject* ParseLimitingElement(TPowerSystem& ps, std::string_view text);
// The contingency of the upper-cased, trimmed name; none for an empty name. With Create a
// missing contingency is made (and logged).
TCtgRec* FindContingency(TPowerSystem& ps, std::string_view name, bool create);

// The list follows its limiters' elements and contingencies: when one of them is destroyed
// the whole list is cleared, so no limiter keeps a freed object.
class TTransferLimiterList : private IReferenceNotificationSubscriber {
 public:
  TTransferLimiterList(TPowerSystem* ps, int maxLimiters, int maxPerContingency, int maxPerElement,
                       double maxMWLimit);
  ~TTransferLimiterList() override;
  // The limits of the ATC options.
  static std::unique_ptr<TTransferLimiterList> FromOptions(TPowerSystem* ps);
  TTransferLimiterList(const TTransferLimiterList&) = delete;
  TTransferLimiterList& operator=(const TTransferLimiterList&) = delete;

  TPowerSystem* GetCase() const { return case_; }
  void SetLimits(int maxLimiters, int maxPerContingency, int maxPerElement, double maxMWLimit);
  int GetMaxLimiters() const { return maxLimiters_; }
  int GetMaxPerContingency() const { return maxPerContingency_; }
  int GetMaxPerElement() const { return maxPerElement_; }
  double GetMaxMWLimit() const { return maxMWLimit_; }
  bool GetAcceptAll() const { return acceptAll_; }
  void SetAcceptAll(bool value) { acceptAll_ = value; }

  int Count() const { return static_cast<int>(items_.size()); }
  bool Empty() const { return items_.empty(); }
  TTransferLimiter* Items(int index) const { return items_[static_cast<std::size_t>(index)].get(); }
  void Clear();

  // Adds a limiter of the element's kind in ascending TransLim (after equal ones) when the
  // list's rules keep it; answers it, or none when it was refused.
  TTransferLimiter* Add(TKyObject* element, TCtgRec* contingency, const TTransferLimiterValues& values);
  TTransferLimiter* AddByText(std::string_view elementText, std::string_view contingencyName,
                              bool createContingency, const TTransferLimiterValues& values);
  TTransferLimiter* AddCopy(const TTransferLimiter& limiter);
  TTransferLimiter* AddCopyWithContingency(const TTransferLimiter& limiter, TCtgRec* contingency);
  // Appends without any rule (the list stays in the caller's order).
  TTransferLimiter* Append(std::unique_ptr<TTransferLimiter> limiter);
  // Takes the limiter out (its owner cleared).
  std::unique_ptr<TTransferLimiter> Extract(int index);

  int IndexOf(const TKyObject* element, const TCtgRec* contingency) const;
  int FindByText(std::string_view elementText, std::string_view contingencyName) const;

  // Among the limiters of a non-zero state the first of the smallest TransLim; the first
  // limiter when all states are 0; none for an empty list.
  TTransferLimiter* MostLimiting() const;
  double MostLimitingTransLim() const;
  // The same with the limiter's colour for display kind 1 (-1 for an empty list).
  double MostLimitingTransLimAndColor(std::int32_t& color) const;
  // From the first limiter above Level, up to Count limiters in order (flow limiters only
  // when asked).
  std::vector<TTransferLimiter*> LimitersAbove(int count, bool flowOnly, double level) const;
  TTransferLimiter* FirstAbove(double level) const;
  // The TransLim of FirstAbove (Level - 1 when there is none) and that limiter.
  double NextTransLimAbove(TTransferLimiter*& limiter, double level) const;
  void ShiftTransLim(double delta);
  void Rescale(double oldBase, double newBase);
  // Orders the limiters by TransLim (after reading stored limiters).
  void Sort();
  bool ReferencesObject(const TKyObject* object) const;

  // The extra monitors' estimators as they stood when the run ended; their points are then
  // freed on the monitors.
  void CaptureExtraMonitorEstimates();
  const std::vector<std::unique_ptr<TATCFlowEstimator>>* GetEstimates() const {
    return estimates_ ? &*estimates_ : nullptr;
  }

  // ---- Text form (the TransferLimiter block of a scenario) ----
  // The comment line that names the columns.
  static std::string HeaderLine(char delimiter);
  // One limiter's line.
  static std::string LimiterLine(const TTransferLimiter& limiter, char delimiter, int indent);
  // Reads one line and adds its limiter with accept-all on; none (with the reason) when the
  // line has fewer than nine columns or names no element or contingency.
  TTransferLimiter* ReadLine(std::string_view line, char delimiter, bool createContingency, std::string* reason);

 private:
  TTransferLimiter* InsertAt(int position, TTransferLimiterKind kind, TKyObject* element, TCtgRec* contingency,
                             const TTransferLimiterValues& values);
  void Follow(const TTransferLimiter& limiter);
  void StopFollowing();
  void ElementFreed(TKyPersistentObject* controller) override;

  TPowerSystem* case_;
  std::vector<std::unique_ptr<TTransferLimiter>> items_;
  std::optional<std::vector<std::unique_ptr<TATCFlowEstimator>>> estimates_;
  int maxLimiters_;
  int maxPerContingency_;
  int maxPerElement_;
  double maxMWLimit_;
  bool acceptAll_ = false;
  std::vector<TKyObject*> followed_;
};

// Splits a delimited line whose items may be enclosed in double quotes (an inner quote
// doubled); a blank delimiter takes runs of blanks as one. Quotes are taken off.
std::vector<std::string> SplitQuotedLine(std::string_view line, char delimiter);

}  // namespace ky
