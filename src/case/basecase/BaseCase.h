// The stored base case of difference flows: a snapshot of the case, one base-case record per
// element, that lives beside the case until it is cleared or replaced. Present elements point
// to their records; the records keep their element's keys (numbers, names with nominal kV,
// primary labels) rather than the element itself, so the snapshot outlives the case it was
// taken from and can be relinked to any case (LinkToCase).
//
// There is at most one base case in the process (GetBaseCase). Everything here runs on the
// main thread.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ky {

class TPowerSystem;
class TBCBus;
class TBCBusLoad;
class TBCSwitchedSHunt;
class TBCGen;
class TBCTRLine;
class TBCXFormer;
class TBCDCLine;
class TBCMTDCRecord;
class TBCKeptValues;
class TBCPSSubsystem;
class TBCInjectionGroup;
class TBCKyObject;
struct TBCInterfaceValues;
struct TBCInterfaceElementValues;

// The keys a relink matches by.
inline constexpr std::uint8_t KyBaseCaseKeyPrimary = 0;
inline constexpr std::uint8_t KyBaseCaseKeySecondary = 1;
inline constexpr std::uint8_t KyBaseCaseKeyLabel = 2;

// Link statuses shared by the kinds (0 linked).
inline constexpr int KyBCLinkValid = 0;
inline constexpr int KyBCLinkNoLabel = 100;

// The case totals the base case keeps (per unit of the system MVA base; costs per hour).
struct TBaseCaseTotals {
  double AreaHourlyCost = 0;
  double OPFTotalCost = 0;
  float LoadMultiplier = 1;
  std::array<double, 2> Load{};
  std::array<double, 2> Generation{};
  std::array<double, 2> Shunt{};
  std::array<double, 2> Losses{};
};

class TPSBaseCase {
 public:
  // The key of a bus as stored: number, name and nominal kV, primary label.
  struct TBusKey {
    std::int32_t Number = 0;
    std::string Name;
    double NomKV = 0;
  };
  // A device at a bus: its record, the index of its bus record and its 2-character ID.
  template <class Record>
  struct TDeviceEntry {
    std::unique_ptr<Record> Rec;
    int BusIndex = -1;
    std::string ID;
  };
  struct TBranchEntry {
    std::unique_ptr<TBCTRLine> Rec;
    int FromIndex = -1;
    int ToIndex = -1;
    std::string Circuit;
    // The transformer record (its link status 5 when the branch was found without a
    // transformer); null when the branch had no transformer control record.
    std::unique_ptr<TBCXFormer> XFormer;
  };
  struct TDCLineEntry {
    std::unique_ptr<TBCDCLine> Rec;
    int RectifierIndex = -1;
    int InverterIndex = -1;
    char ID = '1';
  };
  struct TInterfaceEntry {
    std::unique_ptr<TBCInterfaceValues> Values;
    std::string Name;
    std::vector<std::unique_ptr<TBCInterfaceElementValues>> Elements;
    // The record's own fields: the flow, its percentage and the limits A to H.
    std::unique_ptr<TBCKeptValues> Record;
    // One record per element, in order (its MW flow contribution).
    std::vector<std::unique_ptr<TBCKeptValues>> ElementRecords;
  };

  // Builds the records from the case, captures their values and links the case's elements
  // to them (every link status 0).
  TPSBaseCase(TPowerSystem& ps, std::uint8_t keyKind);
  // Frees the records. The case it is linked to must have dropped its references first
  // (DetachCase).
  ~TPSBaseCase();
  TPSBaseCase(const TPSBaseCase&) = delete;
  TPSBaseCase& operator=(const TPSBaseCase&) = delete;

  // Clears every base-case reference of the linked case's elements and forgets the case.
  void DetachCase();
  // Relinks every record kind to the case by the keys of KeyKind (detaching from the case
  // linked before), sets Case and clears NeedsRelink.
  void LinkToCase(TPowerSystem& ps);

  TPowerSystem* Case() const { return case_; }
  std::uint8_t KeyKind() const { return keyKind_; }
  void SetKeyKind(std::uint8_t kind) { keyKind_ = kind; }
  bool NeedsRelink() const { return needsRelink_; }
  void SetNeedsRelink(bool value) { needsRelink_ = value; }
  const std::string& CasePath() const { return casePath_; }
  const TBaseCaseTotals& Totals() const { return totals_; }

  // ---- The records, in the case's order at capture ----
  const std::vector<std::unique_ptr<TBCBus>>& Buses() const { return buses_; }
  const std::vector<TBusKey>& BusKeys() const { return busKeys_; }
  const std::vector<TDeviceEntry<TBCBusLoad>>& Loads() const { return loads_; }
  const std::vector<TDeviceEntry<TBCSwitchedSHunt>>& Shunts() const { return shunts_; }
  const std::vector<TDeviceEntry<TBCGen>>& Gens() const { return gens_; }
  const std::vector<TBranchEntry>& Branches() const { return branches_; }
  const std::vector<TDCLineEntry>& DCLines() const { return dcLines_; }
  const std::vector<std::unique_ptr<TBCMTDCRecord>>& MTDCRecords() const { return mtdc_; }
  const std::vector<std::int16_t>& MTDCNumbers() const { return mtdcNumbers_; }
  const std::vector<std::unique_ptr<TBCKeptValues>>& Areas() const { return areas_; }
  const std::vector<std::unique_ptr<TBCKeptValues>>& Zones() const { return zones_; }
  const std::vector<std::unique_ptr<TBCKeptValues>>& Substations() const { return substations_; }
  const std::vector<std::unique_ptr<TBCKeptValues>>& SuperAreas() const { return superAreas_; }
  const std::vector<std::unique_ptr<TBCPSSubsystem>>& Owners() const { return owners_; }
  const std::vector<std::unique_ptr<TBCInjectionGroup>>& InjectionGroups() const {
    return injectionGroups_;
  }
  const std::vector<TInterfaceEntry>& Interfaces() const { return interfaces_; }
  const std::vector<std::unique_ptr<TBCKeptValues>>& Nomograms() const { return nomograms_; }
  // Per area record, the records of its study transactions.
  const std::vector<std::vector<std::unique_ptr<TBCKeptValues>>>& StudyTransactions() const {
    return studyTransactions_;
  }

  // The number of records of every kind (buses, loads, shunts, generators, branches,
  // transformers, DC lines, multi-terminal DC, areas, zones, substations, super areas, owners,
  // injection groups, interfaces) whose link status is not 0.
  int UnlinkedCount() const;

 private:
  void Capture(TPowerSystem& ps);
  void CaptureTotals(TPowerSystem& ps);
  // Every present reference of the case's elements set to Null (Link false) or to the record
  // found by the keys (Link true, statuses set).
  void Relink(TPowerSystem& ps, bool link);

  TPowerSystem* case_ = nullptr;
  std::uint8_t keyKind_ = KyBaseCaseKeyPrimary;
  bool needsRelink_ = false;
  std::string casePath_;
  TBaseCaseTotals totals_;

  std::vector<std::unique_ptr<TBCBus>> buses_;
  std::vector<TBusKey> busKeys_;
  std::vector<TDeviceEntry<TBCBusLoad>> loads_;
  std::vector<TDeviceEntry<TBCSwitchedSHunt>> shunts_;
  std::vector<TDeviceEntry<TBCGen>> gens_;
  std::vector<TBranchEntry> branches_;
  std::vector<TDCLineEntry> dcLines_;
  std::vector<std::unique_ptr<TBCMTDCRecord>> mtdc_;
  std::vector<std::int16_t> mtdcNumbers_;
  std::vector<std::unique_ptr<TBCKeptValues>> areas_;
  std::vector<std::unique_ptr<TBCKeptValues>> zones_;
  std::vector<std::unique_ptr<TBCKeptValues>> substations_;
  std::vector<std::unique_ptr<TBCKeptValues>> superAreas_;
  std::vector<std::unique_ptr<TBCPSSubsystem>> owners_;
  std::vector<std::unique_ptr<TBCInjectionGroup>> injectionGroups_;
  std::vector<TInterfaceEntry> interfaces_;
  std::vector<std::unique_ptr<TBCKeptValues>> nomograms_;
  // Per area record, its study transactions' records.
  std::vector<std::vector<std::unique_ptr<TBCKeptValues>>> studyTransactions_;
};

// ---- The process's base case ----

// Null while none is stored.
TPSBaseCase* GetBaseCase();
// Replaces the stored base case by a capture of the case (keeping the stored key kind, or
// primary keys when none was stored; KeyKind >= 0 chooses it). Returns the new base case.
TPSBaseCase* SetPresentAsBaseCase(TPowerSystem& ps, int keyKind = -1);
// Frees the stored base case and sets the case's display mode to Present (notifying when
// asked). Nothing without a base case.
void ClearBaseCase(TPowerSystem* ps, bool notify);
// The display mode for Base or Difference: relinks the base case to the case first when its
// NeedsRelink flag is set. False (nothing changed) for Base or Difference without a base case.
bool SetDifferenceFlowMode(TPowerSystem& ps, int mode, bool notify);
// Stores the key kind and relinks at once; nothing when it is the stored kind. False without
// a base case.
bool SetBaseCaseKeyKind(TPowerSystem& ps, std::uint8_t keyKind);
// What the program does once a case was opened, by the environment option
// AutoSaveBaseCaseOnLoad: 0 (or 1 with a base case) keeps the snapshot and relinks it at once
// in Base or Difference mode (else marks it for relinking); 2 (or 1 without one) captures the
// opened case and logs it. Returns true when it captured.
bool BaseCaseAfterCaseOpened(TPowerSystem& ps);
// Entering Edit mode shows present values; entering Run mode relinks the base case at once in
// Base or Difference mode, else marks it for relinking.
void BaseCaseModeEntered(TPowerSystem& ps, bool run);
// What "Reset Present Case to Base Case Values" puts back.
struct TBaseCaseReset {
  bool BusVoltages = true;
  bool TransformerTaps = true;
  bool GenMW = true;
  bool GenMvar = true;
  bool GenVoltageSetpoints = true;
};
// Puts stored values back into the present case, only on elements that have a record and are
// in service both now and in the base case: connected buses (voltage and angle, then their
// rectangular parts), closed branches (tap and phase) and online units (MW, Mvar, voltage
// setpoint). Nothing is solved. Returns the number of elements changed.
int ResetPresentToBaseCase(TPowerSystem& ps, const TBaseCaseReset& what);
// Called by a case about to be freed: the base case forgets it.
void BaseCaseCaseDestroyed(TPowerSystem* ps);

// ---- Case totals by display mode (view 0 present, 1 base case, 2 present minus base) ----

// Load, generation, shunt and loss totals of the case, per unit (quantity 1 MW, else Mvar).
double CaseLoadTotal(const TPowerSystem& ps, int quantity);
double CaseGenerationTotal(const TPowerSystem& ps, int quantity);
double CaseShuntTotal(const TPowerSystem& ps, int quantity);
double CaseLossTotal(const TPowerSystem& ps, int quantity);
double CaseAreaHourlyCost(const TPowerSystem& ps);
// The totals in a view; the stored base case answers views 1 and 2 (present without one).
double CaseLoadView(const TPowerSystem& ps, int view, int quantity);
double CaseGenerationView(const TPowerSystem& ps, int view, int quantity);
double CaseShuntView(const TPowerSystem& ps, int view, int quantity);
double CaseLossView(const TPowerSystem& ps, int view, int quantity);
double CaseAreaCostView(const TPowerSystem& ps, int view);
double CaseOPFCostView(const TPowerSystem& ps, int view);
double CaseLoadMultiplierView(const TPowerSystem& ps, int view);

}  // namespace ky
