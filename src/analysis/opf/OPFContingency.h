// Post-contingency rows of the OPF: the violations a contingency analysis left (a branch
// beyond its limit after a contingency) become rows over the controls whose coefficients are
// the branch's flow sensitivities after the contingency, from the outage distribution factors
// of the branches the contingency opens (DC).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "objects/KyObject.h"

namespace ky {

class TCtgRec;
class TKyLPControlArray;
class TPowerSystem;

// One post-contingency violation the OPF may take into its tableau: the file object
// "KyLPOPFCTGViol" (its fields in OPFCTGViolFields.cpp).
struct TKyOPFCTGViolation : public TKyObject {
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width, std::uint8_t decimals,
                             int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;
  // Toggles the contingency's skip flag, the candidate's and the element's monitor flag.
  bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
              std::u16string& yesCaption, std::u16string& noCaption, const std::string& text) override;
  // The value times the scale as shown ("Value" the original, "New Value" the present).
  double Shown(double perUnit) const;

  TCtgRec* Contingency = nullptr;
  std::string ContingencyName;
  // The contingency's place in the set (from 1) as stored, until the candidate is relinked.
  int ContingencyNumber = 0;
  // The violated branch; null when the violation named no element of the case.
  TKyObject* Element = nullptr;
  // The post-contingency flow the contingency analysis found, then its present estimate,
  // and the limit (per unit); the scale they are shown in (0: the MVA base).
  double Value = 0;
  double OriginalValue = 0;
  double Limit = 0;
  double Scale = 0;
  // The violation category: 0 and 1 branch, 4 interface.
  int Category = 0;
  // The value may be negative and the limit holds for its magnitude (branches in DC).
  bool Signed = false;
  bool Skip = false;
  bool InTableau = false;
  bool Unenforceable = false;
  // The last security-constrained solution held it binding (must-include list).
  bool MustInclude = false;
  // The price of its row in the last OPF.
  double MarginalCost = 0;
  int RowNumber = 0;
  // Which limit of the element the violation is about (1 the first).
  int LimitIndex = 1;
  // Stored sensitivities of the post-contingency value (SUBDATA OPFControlSense, OPFBusSenseP
  // and OPFBusSenseQ; empty when absent): one per control key, one per bus data key; and the
  // outage factors of the branches the contingency opens.
  std::vector<double> ControlSense;
  std::vector<double> BusSenseP;
  std::vector<double> BusSenseQ;
  std::vector<double> OutageFactors;

  // The SUBDATA types of a candidate, in the order they are written.
  static const TKyObjectClass& ControlSenseClass();
  static const TKyObjectClass& BusSensePClass();
  static const TKyObjectClass& BusSenseQClass();
  // The stored vector of one of those types (null for another type).
  std::vector<double>* SubDataVector(const TKyObjectClass& cls);
  // The element's own monitor field (buses, branches, interfaces); 0 for other elements.
  std::uint16_t ElementMonitorField() const;
};

// The binary form of a list of candidates (OPFCTGViolStream.cpp). Reading finds each element
// by its key (a candidate whose element is gone keeps none) and keeps the sensitivity vectors
// and outage factors it holds; false with the reason, the list empty, when the data ends early or a count
// is out of range. Relinking gives each candidate the contingency at its stored place.
class TKyStream;
bool KyOPFSaveContingencyViolations(const std::vector<std::unique_ptr<TKyOPFCTGViolation>>& list, TKyStream& stream);
bool KyOPFLoadContingencyViolations(TPowerSystem& ps, TKyStream& stream,
                                    std::vector<std::unique_ptr<TKyOPFCTGViolation>>& list, std::string* errorText);
void KyOPFRelinkContingencies(std::vector<std::unique_ptr<TKyOPFCTGViolation>>& list,
                              const std::vector<TCtgRec*>& contingencies);

// |Value| / Limit (0 without a limit).
double KyOPFPercentOfLimit(const TKyOPFCTGViolation& v);
// How far the value lies beyond the limit (its magnitude when signed); never below 0.
double KyOPFViolationAmount(const TKyOPFCTGViolation& v);

// The branch violations of the contingency records' last solutions, one per branch and
// contingency, at most the option SCOPFMaxElementCTGViol per branch (those nearest their limit
// give way), sorted as KyOPFSortContingencyViolations sorts them. A violation whose branch is
// not in the case keeps no element.
std::vector<std::unique_ptr<TKyOPFCTGViolation>> KyOPFContingencyViolations(TPowerSystem& ps);
// The same into a list that may hold candidates already (emptied first with Clear): a branch
// and contingency that have a candidate get no second one. True when one was added.
bool KyOPFRebuildContingencyViolations(TPowerSystem& ps, std::vector<std::unique_ptr<TKyOPFCTGViolation>>& list,
                                       bool clear);

// Sorts the candidates by element (branches in the case's branch order, then interfaces in
// theirs) and then by the contingency's place in the set; candidates without element first.
void KyOPFSortContingencyViolations(TPowerSystem& ps, std::vector<std::unique_ptr<TKyOPFCTGViolation>>& list);

// The violation to take into the tableau next: not in it, not skipped, beyond its limit, with
// an element, and furthest beyond its limit; one whose branch already has a row in the tableau
// is marked as in it and passed over. Null when none qualifies.
TKyOPFCTGViolation* KyOPFPickWorstViolation(std::vector<std::unique_ptr<TKyOPFCTGViolation>>& list);

// The row of a violation (its coefficients are DC sensitivities in either mode): every control's coefficient (the branch's flow sensitivity
// plus each opened branch's, times its outage factor) and the post-contingency flow, both
// measured in the direction the flow takes after the contingency. False without a branch, a
// contingency or a DC matrix, or when the outage splits the system.
bool KyOPFContingentRowDC(TKyLPControlArray& controls, TPowerSystem& ps, const TKyOPFCTGViolation& v,
                          double& flow, bool& reversed);

// The post-contingency flow of a violation estimated from the present flows (DC flows, or in
// AC the MW flows) and the outage factors of the branches its contingency opens: a branch's
// at its from bus, an interface's in its direction (per unit). False as for the row. Prepared:
// outage factors already prepared on the present topology (the estimates of a whole list then
// share one factorisation); null prepares them afresh.
class TLODFCalculator;
bool KyOPFContingentFlow(TPowerSystem& ps, const TKyOPFCTGViolation& v, bool dc, double& flow,
                         TLODFCalculator* prepared = nullptr);

// The change of a violation's post-contingency flow (in that flow's direction) per unit of
// injection at each bus (by table index; the slack balances), in DC.
bool KyOPFContingentBusSensitivitiesDC(TPowerSystem& ps, const TKyOPFCTGViolation& v, std::vector<double>& byBus);

}  // namespace ky
