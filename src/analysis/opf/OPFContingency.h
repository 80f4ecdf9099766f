// Post-contingency rows of the OPF: the violations a contingency analysis left (a branch
// beyond its limit after a contingency) become rows over the controls whose coefficients are
// the branch's flow sensitivities after the contingency, from the outage distribution factors
// of the branches the contingency opens (DC).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "objects/KyObject.h"

namespace ky {

class TBus;
class TCtgRec;
class TKyLPControlArray;
class TKyLPOPFTableau;
class TKyLPVariableKeyList;
class TTRLine;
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
  // The bus a branch's violation was measured at (null: its from bus).
  const TBus* ReferenceBus = nullptr;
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
  // Its row (in AC) took the stored control sensitivities; the value then moves with the
  // controls by them.
  bool StoredSenseRow = false;
  // No row could be made of it in this tableau (its outage splits the system, or no row kind
  // holds its category): passed over when the worst is chosen.
  bool NoRow = false;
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

// The candidates of a security-constrained run, which the tableau's contingency rows point
// to (the list owns them): the time of the list's last rebuild and the candidate examined last,
// which goes with it from the list.
class TKyLPOPFCTGViolList : public std::vector<std::unique_ptr<TKyOPFCTGViolation>> {
 public:
  // Days (0: never rebuilt).
  double TimeStamp = 0;
  TKyOPFCTGViolation* Current = nullptr;
  bool Holds(const TKyOPFCTGViolation* v) const;
  // Current goes when the list no longer holds it.
  void ForgetCurrentUnlessHeld() {
    if (Current && !Holds(Current)) Current = nullptr;
  }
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

// The candidates of one element that are furthest beyond their limits, at most a maximum
// count of them: the entries, their percents of limit and the one nearest its limit.
class TSCOPFObjectViolList {
 public:
  explicit TSCOPFObjectViolList(TKyObject* element = nullptr) : element_(element) {}
  TKyObject* Element() const { return element_; }
  int Count() const { return static_cast<int>(entries_.size()); }
  TKyOPFCTGViolation* Entry(int i) const { return entries_[static_cast<std::size_t>(i)]; }
  // With fewer than Maximum entries V joins and nothing is returned. With Maximum entries V
  // is returned when its percent of limit is below the least entry's; otherwise V takes the
  // least entry's place and the entry it replaced is returned.
  TKyOPFCTGViolation* Offer(int maximum, TKyOPFCTGViolation* v);
  TKyOPFCTGViolation* FindByContingency(const TCtgRec* contingency) const;
  void Reset();

 private:
  TKyObject* element_;
  // The entry nearest its limit (from 1; 0 none).
  int least_ = 0;
  std::vector<float> percents_;
  std::vector<TKyOPFCTGViolation*> entries_;
};

// The worst lists of the elements that have candidates (made on first use).
class TSCOPFObjectViolLists {
 public:
  TSCOPFObjectViolList& Of(TKyObject* element);
  // Empties every element's list.
  void Reset();

 private:
  std::unordered_map<const TKyObject*, std::unique_ptr<TSCOPFObjectViolList>> lists_;
};

// Every candidate takes the value and limit of its contingency's present violation of its
// element (only its limit index becomes 1 when the contingency violates it no more; vectors
// stay), and is offered again to its element's worst list (which is emptied first).
void KyOPFRefreshViolations(std::vector<std::unique_ptr<TKyOPFCTGViolation>>& list, int maximum,
                            TSCOPFObjectViolLists& lists);
// How far the value lies beyond the limit (its magnitude when signed); never below 0.
double KyOPFViolationAmount(const TKyOPFCTGViolation& v);

// The branch violations of the contingency records' last solutions, one per branch and
// contingency, at most the option SCOPFMaxElementCTGViol per branch (those nearest their limit
// give way), sorted as KyOPFSortContingencyViolations sorts them. A violation whose branch is
// not in the case keeps no element.
std::vector<std::unique_ptr<TKyOPFCTGViolation>> KyOPFContingencyViolations(TPowerSystem& ps);
// The same into a list that may hold candidates already (emptied first with Clear): a branch
// and contingency that have a candidate get no second one. True when one was added.
// With Keys, the control sensitivities the contingency run stored with a violation move to
// its new candidate, one per key.
bool KyOPFRebuildContingencyViolations(TPowerSystem& ps, std::vector<std::unique_ptr<TKyOPFCTGViolation>>& list,
                                       bool clear, const TKyLPVariableKeyList* keys = nullptr);

// Sorts the candidates by element (branches in the case's branch order, then interfaces in
// theirs, then buses by number) and then by the contingency's place in the set; candidates
// without element first.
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

// What the post-contingency rows of one security-constrained run share while the topology
// and the control array stay: each branch's DC flow sensitivities to every control (by
// control position) and to every bus (by table index), and each candidate's outage factors. The run frees them where either may change (a contingency step, a new tableau,
// the end of the run).
class TInterfaceElement;
class TLPVariables;
struct TKySCOPFSensitivityCache {
  TKySCOPFSensitivityCache();
  ~TKySCOPFSensitivityCache();
  // Rows take their sensitivities from the caches only while a run keeps them.
  bool Active = false;
  // The controls the control caches were taken on and their count then.
  const TLPVariables* Controls = nullptr;
  int ControlCount = 0;
  std::unordered_map<const TTRLine*, std::vector<double>> ControlSense;
  std::unordered_map<const TTRLine*, std::vector<double>> BusSense;
  // Each candidate's post-contingency make-up: the branches of its flow with their outage
  // factors, and the units and loads of an interface with their direction (false: none can
  // be made).
  struct TTerms {
    bool Ok = false;
    std::vector<std::pair<TTRLine*, double>> Branches;
    std::vector<std::pair<const TInterfaceElement*, double>> Injections;
  };
  std::unordered_map<const TKyOPFCTGViolation*, TTerms> Terms;
  // The branches each contingency switches.
  std::unordered_map<const TCtgRec*, std::vector<TTRLine*>> Switched;
  // Computations the caches spared and made (for measurements).
  long long Hits = 0;
  long long Misses = 0;
};

// The case's cache, null unless a security-constrained run keeps one (Active).
TKySCOPFSensitivityCache* KyOPFSensitivityCache(TPowerSystem& ps);
// Frees the control caches and/or the bus caches (the outage factors go with either).
void KyOPFFreeSensitivityCaches(TKySCOPFSensitivityCache& cache, bool controlCaches, bool busCaches);
// Fills the control caches anew for every candidate: its branch, its interface's branches and
// the branches its contingency opens (DC sensitivities on Controls).
void KyOPFCacheControlSensitivitiesDC(TPowerSystem& ps, TLPVariables& controls,
                                      const std::vector<std::unique_ptr<TKyOPFCTGViolation>>& list,
                                      TKySCOPFSensitivityCache& cache);
// Frees the bus caches and fills them for every candidate of a branch or an interface (only
// the included ones: those in the tableau, when asked): its branch, its interface's branches
// and the branches its contingency opens.
void KyOPFCacheBusSensitivities(TPowerSystem& ps, const std::vector<std::unique_ptr<TKyOPFCTGViolation>>& list,
                                bool onlyIncluded, TKySCOPFSensitivityCache& cache);

// The post-contingency flow of a violation estimated from the present flows (DC flows, or in
// AC the MW flows) and the outage factors of the branches its contingency opens: a branch's
// at its from bus, an interface's in its direction (per unit). False as for the row. Prepared:
// outage factors already prepared on the present topology (the estimates of a whole list then
// share one factorisation); null prepares them afresh.
class TLODFCalculator;
bool KyOPFContingentFlow(TPowerSystem& ps, const TKyOPFCTGViolation& v, bool dc, double& flow,
                         TLODFCalculator* prepared = nullptr);

// The candidate's stored control sensitivities fit the key list (one value per key).
bool KyOPFHasStoredSensitivities(const TKyOPFCTGViolation& v, const TKyLPVariableKeyList* keys);
// The coefficients of a candidate's row: in DC the post-contingency DC sensitivities, in AC
// the stored control sensitivities matched to the controls by their keys (every other
// control 0); without stored ones the DC sensitivities serve in AC too. False as for the
// DC row.
bool KyOPFSetContingentCoefficients(TPowerSystem& ps, TKyLPControlArray& controls, const TKyOPFCTGViolation& v,
                                    bool dc, const TKyLPVariableKeyList* keys);
// Every candidate with stored sensitivities moves by the control changes Applied (by control
// position from 1; index 0 is the first) times its sensitivities; its row, if any, then
// holds its limit less its new value.
void KyOPFRefreshViolationsAC(TKyLPOPFTableau& tableau, std::vector<std::unique_ptr<TKyOPFCTGViolation>>& list,
                              const TKyLPVariableKeyList& keys, const std::vector<double>& applied);

// The change of a violation's post-contingency flow (in that flow's direction) per unit of
// injection at each bus (by table index; the slack balances), in DC.
bool KyOPFContingentBusSensitivitiesDC(TPowerSystem& ps, const TKyOPFCTGViolation& v, std::vector<double>& byBus);

}  // namespace ky
