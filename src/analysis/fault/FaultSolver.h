// The fault (short-circuit) solver of a case, TPowerSystemSC.
//
// A case holds at most one solver (TPowerSystem::GetFaultSolver); GetOrCreateFaultSolver
// makes it on first use. The sequence data that users enter live with the elements (the
// generator's fault record, the branch's sequence data, the bus's load and switched-shunt
// sequence data); the solver keeps the mutual couplings between branches, and around a
// calculation one working record per bus, generator, branch, bus with loads and bus with
// switched shunts. A working record made from an element without data of its own is a
// default record (IsDefault); ClearFault and RemoveDefaultRecords take the working records
// away again.
//
// A calculation (FaultCalculation.cpp) builds the positive, negative and zero sequence
// admittance matrices (SequenceMatrices.cpp), solves one column of each impedance matrix
// for the faulted bus with the sparse LU of foundation/SparMat.h, applies the fault type's
// symmetrical-component formulas and stores per bus the post-fault phase and sequence
// voltages; every element record then computes its currents (FaultElementResults.cpp) with
// the same admittance terms that built the matrices, so that the currents at every bus
// balance the fault current. A fault along a branch is solved at a temporary bus
// "FaultPt" that splits the branch (FaultPoint.cpp).
//
// All values are per unit on the system MVA base; complex results are kept as complex
// singles, angles in radians.
#pragma once

#include <array>
#include <complex>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "network/records/MutualImpedance.h"
#include "case/FaultSolverHook.h"

namespace ky {

class TBus;
class TBusLoad;
class TGen;
class TKyObject;
class TPowerSystem;
class TSparMat;
class TSwitchedSHunt;
class TTRLine;
class TYBus;
class TPowerSystemSC;

using TFaultComplexS = std::complex<float>;
using TComplexD = std::complex<double>;

// Fault types.
inline constexpr int KyFaultSLG = 0;   // single line-to-ground (phase A)
inline constexpr int KyFaultLL = 1;    // line-to-line (phases B and C)
inline constexpr int KyFault3PH = 2;   // balanced three-phase
inline constexpr int KyFaultDLG = 3;   // double line-to-ground (phases B and C)
// Pre-fault profiles.
inline constexpr int KyProfileSolvedPF = 0;
inline constexpr int KyProfileIEC909 = 1;
inline constexpr int KyProfileFlatClassic = 2;
// Shunt options of the flat profiles.
inline constexpr int KyShuntNormal = 0;
inline constexpr int KyShuntPosSeqZero = 1;
inline constexpr int KyShuntAllSeqZero = 2;

// The operator a = -0.5 + j0.8660254 and the phase currents of three sequence values.
TComplexD FaultOperatorA();
std::array<TComplexD, 3> SequenceToPhase(const TComplexD& v1, const TComplexD& v2, const TComplexD& v0);
// Magnitude and angle (radians; 0 when both parts are below 0.001 in magnitude).
double ComplexMag(const TComplexD& z);
double ComplexAngle(const TComplexD& z);

// The profile settings a calculation reads (the fault options at its start).
struct TFaultProfile {
  int Profile = KyProfileSolvedPF;
  bool RatioOne = true;
  bool ChargingZero = true;
  int ShuntMode = KyShuntPosSeqZero;
  double IECVoltage = 1.0;
  double IECPowerFactorAngle = 0;  // radians
  bool Flat() const { return Profile != KyProfileSolvedPF; }
};

// The two-port admittance terms of a branch in one sequence network: Yff and Ytt on the
// diagonals of its from and to bus, Yft in the from bus's row, Ytf in the to bus's row.
struct TBranchTerms {
  TComplexD Yff, Yft, Ytf, Ytt;
};

// ---- Per-bus results ----

struct TBusSC {
  explicit TBusSC(TBus* bus) : Bus(bus) {}
  TBus* Bus;
  std::optional<std::array<TFaultComplexS, 3>> PhaseVoltages;       // A, B, C
  std::optional<std::array<TFaultComplexS, 3>> SeqVoltages;         // positive, negative, zero
  std::optional<std::array<TFaultComplexS, 3>> TransferImpedances;  // Z1(i,f), Z2(i,f), Z0(i,f)

  double GetPhaseVoltageMag(int phase) const;
  double GetPhaseVoltageAngle(int phase) const;
  void ChangeSystemBase(double newBase, double oldBase);
};

// ---- Generators ----

class TGenSCRecord {
 public:
  TGenSCRecord(TGen* gen, bool isDefault, bool grounded, float r0, float x0, float r2, float x2,
               float rn, float xn);
  TGen* Gen;
  bool IsDefault;
  bool NeutralGrounded;
  float R0, X0, R2, X2, Rn, Xn;
  std::optional<std::array<TFaultComplexS, 3>> FaultCurrents;  // positive, negative, zero; out of the machine
  TFaultComplexS InternalVoltage;

  // Adds (never assigns) the machine's admittance of the sequence (0, 1, 2) to G, B.
  void AddSeqAdmittance(double& g, double& b, bool ratioOne, int profile, int sequence) const;
  TComplexD CalcInternalVoltage(const TPowerSystemSC& solver) const;
  void CalcFaultCurrents(const TPowerSystemSC& solver);
  TComplexD GetPhaseCurrent(int phase, const TPowerSystemSC& solver) const;
  TComplexD GetSeqCurrent(int sequence) const;
  void ChangeSystemBase(double newBase, double oldBase);
};

// ---- Branches ----

class TTRLineSC {
 public:
  TTRLineSC(TTRLine* line, bool isDefault, int configuration, bool openInZero, float r0, float x0,
            float b0, float g0From, float b0From, float g0To, float b0To, float rg1, float xg1,
            float rg2, float xg2);
  TTRLine* Line;
  bool IsDefault;
  float R0, X0, B0, G0From, B0From, G0To, B0To;
  std::uint8_t Configuration;
  // The ground paths of the windings at the from end (Rg1, Xg1) and at the to end (Rg2, Xg2):
  // a connection grounding its from winding through a path takes the first, one grounding its
  // to winding the second.
  float Rg1, Xg1, Rg2, Xg2;
  bool OpenInZeroSeq;
  std::optional<std::array<TFaultComplexS, 3>> FromCurrents, ToCurrents;  // into the branch

  // The configuration texts ("Wye - Wye" ... "Shunt Gwye - Gwye Shunt").
  static const char* ConfigurationText(int code);
  // Adds the branch's zero-sequence terms; a coupled line adds its shunts and charging only.
  void AddZeroSeqAdmittance(TBranchTerms& t, const TFaultProfile& p, bool coupled) const;
  void CalcFaultCurrents(const TPowerSystemSC& solver);
  // 1-3 from end, 4-6 to end.
  TComplexD GetPhaseCurrent(int index, const TPowerSystemSC& solver) const;
  TComplexD GetSeqCurrent(int index) const;
  void ChangeSystemBase(double newBase, double oldBase);
};

// ---- Loads and switched shunts (one record per bus) ----

class TLoadSC {
 public:
  TLoadSC(TBus* bus, bool isDefault, float g2, float b2, float g0, float b0)
      : Bus(bus), IsDefault(isDefault), G2(g2), B2(b2), G0(g0), B0(b0) {}
  TBus* Bus;
  bool IsDefault;
  float G2, B2, G0, B0;
  std::optional<std::array<TFaultComplexS, 3>> FaultCurrents;

  // The positive-sequence admittance of the bus's loads at the pre-fault voltage.
  TComplexD PositiveAdmittance() const;
  void AddSeqAdmittance(double& g, double& b, int profile, int sequence) const;
  void CalcFaultCurrents(const TPowerSystemSC& solver);
  // Of the bus's loads, or of one of them by its share.
  TComplexD GetPhaseCurrent(int phase, const TBusLoad* load, const TPowerSystemSC& solver) const;
  void ChangeSystemBase(double newBase, double oldBase);
};

class TSShuntSC {
 public:
  TSShuntSC(TBus* bus, bool isDefault, int blockCount, const std::array<float, 8>& blocks, float g0)
      : Bus(bus), IsDefault(isDefault), G0(g0), BlockB0(blocks),
        BlockCount(static_cast<std::uint8_t>(blockCount)) {}
  TBus* Bus;
  bool IsDefault;
  float G0;
  std::array<float, 8> BlockB0;
  std::uint8_t BlockCount;
  std::optional<std::array<TFaultComplexS, 3>> FaultCurrents;

  double GetZeroSeqB() const;
  void AddSeqAdmittance(double& g, double& b, int shuntMode, int profile, int sequence) const;
  void CalcFaultCurrents(const TPowerSystemSC& solver);
  TComplexD GetPhaseCurrent(int phase, const TSwitchedSHunt* shunt, const TPowerSystemSC& solver) const;
  void ChangeSystemBase(double newBase, double oldBase);
};

// ---- The mutual impedance matrix of the coupled branches ----

class TMutImpSparMat {
 public:
  TMutImpSparMat();
  ~TMutImpSparMat();
  // The branches in any usable coupling; branch k is matrix row k.
  std::vector<TTRLine*> CoupledBranches;
  // After a calculation: the zero-sequence series current of coupled branch k (from its
  // from bus to its to bus).
  std::vector<TComplexD> ZeroSeqCurrents;
  std::unique_ptr<TSparMat> Matrix;
  int PositionOf(const TTRLine* branch) const;
  // Solves Zbranch * I = dV (complex, by coupled branch).
  std::vector<TComplexD> Solve(const std::vector<TComplexD>& dv);
  void CalcBranchCurrents(const TPowerSystemSC& solver);
};

// ---- The solver ----

class TPowerSystemSC : public IKyFaultSolver {
 public:
  explicit TPowerSystemSC(TPowerSystem& ownerCase);
  ~TPowerSystemSC() override;
  TPowerSystemSC(const TPowerSystemSC&) = delete;
  TPowerSystemSC& operator=(const TPowerSystemSC&) = delete;

  TPowerSystem& Case() const { return case_; }

  // Settings (the fault options for the profile, the case for type and impedance).
  void Reset();
  void StoreSettingsInCase();
  int FaultType() const { return faultType_; }
  void SetFaultType(int type) { faultType_ = type; }
  int FaultLocation() const { return faultLocation_; }
  void SetFaultLocation(int location) { faultLocation_ = location; }
  TFaultComplexS FaultImpedance() const { return faultImpedance_; }
  float FaultImpedancePart(bool resistance) const { return resistance ? faultImpedance_.real() : faultImpedance_.imag(); }
  TFaultComplexS GetFaultCurrent() const { return faultCurrent_; }
  void SetFaultCurrent(float re, float im) { faultCurrent_ = {re, im}; }
  bool ResultsValid() const { return resultsValid_; }
  void SetResultsValid(bool valid) { resultsValid_ = valid; }
  int FaultPointBusNumber() const override { return faultPointBusNumber_; }
  TTRLine* FaultedBranch() const { return faultedBranch_; }
  TBus* FaultedBus() const { return faultedBus_; }
  float FaultedBusNominalKV() const;
  // The fault options.
  static bool ShowCurrentsInAmps();
  static void SetShowCurrentsInAmps(bool value);
  static int PreFaultProfile();
  static void SetPreFaultProfile(int profile);
  static void GetProfileOptions(bool& ratioOne, bool& chargingZero, int& shuntMode);
  static void SetProfileOptions(bool ratioOne, bool chargingZero, int shuntMode);
  static double IECVoltage();
  static void SetIECVoltage(double value);
  static double IECPowerFactorAngle();
  static void SetIECPowerFactorAngle(double radians);
  static TFaultProfile CurrentProfile();
  // The profile of the running (or last) calculation.
  const TFaultProfile& Profile() const { return profile_; }

  // ---- Records ----
  TBusSC* AddBusSC(TBus* bus, bool sort);
  TGenSCRecord* AddGenSC(TGen* gen, bool isDefault, bool grounded, float r0, float x0, float r2,
                         float x2, float rn, float xn, float r1, float x1, bool sort);
  TTRLineSC* AddLineSC(TTRLine* line, bool isDefault, int configuration, bool openInZero, float r0,
                       float x0, float b0, float g0From, float b0From, float g0To, float b0To,
                       float rg1, float xg1, float rg2, float xg2, bool sort);
  TLoadSC* AddLoadSC(TBus* bus, bool isDefault, float g2, float b2, float g0, float b0, bool sort);
  TSShuntSC* AddShuntSC(TBus* bus, bool isDefault, int blockCount, const std::array<float, 8>& blocks,
                        float g0, bool sort);
  TMutualImpSC* AddMutualImpSC(int l1From, int l1To, std::string_view l1Circuit, int l2From, int l2To,
                               std::string_view l2Circuit, float r, float x, float s1, float e1,
                               float s2, float e2, bool sort);
  // Working records for every element from its own data (or the defaults).
  void CreateDefaultRecords();
  // The working record of one element, kept by nobody; null for a bus without loads or
  // without switched shunts.
  static std::unique_ptr<TGenSCRecord> MakeGenRecord(TGen& gen);
  static std::unique_ptr<TTRLineSC> MakeLineRecord(TTRLine& branch);
  static std::unique_ptr<TLoadSC> MakeLoadRecord(TBus& bus);
  static std::unique_ptr<TSShuntSC> MakeShuntRecord(TBus& bus);
  bool DefaultsCreated() const { return defaultsCreated_; }
  // Drops the working records (mutual couplings stay).
  void RemoveDefaultRecords();
  // Drops the working records, every element's sequence data and the mutual couplings.
  void ClearAllRecords();
  // Elements with sequence data of their own, or mutual couplings.
  bool HasSequenceData() const;

  const std::vector<std::unique_ptr<TBusSC>>& BusList() const { return buses_; }
  const std::vector<std::unique_ptr<TGenSCRecord>>& GenList() const { return gens_; }
  const std::vector<std::unique_ptr<TTRLineSC>>& LineList() const { return lines_; }
  const std::vector<std::unique_ptr<TLoadSC>>& LoadList() const { return loads_; }
  const std::vector<std::unique_ptr<TSShuntSC>>& ShuntList() const { return shunts_; }
  // The case's mutual couplings.
  TSCMutualImpList& MutualList() const;

  TBusSC* FindBusSC(const TBus* bus) const;
  TGenSCRecord* FindGenSC(const TGen* gen) const;
  TTRLineSC* FindLineSC(const TTRLine* line) const;
  TLoadSC* FindLoadSC(const TBus* bus) const;
  // Removes and frees the bus's load record; false when it has none.
  bool RemoveLoadSC(const TBus* bus);
  TSShuntSC* FindShuntSC(const TBus* bus) const;
  // Removes and frees the bus's switched shunt record; false when it has none.
  bool RemoveShuntSC(const TBus* bus);

  // ---- Calculation (FaultCalculation.cpp) ----
  // Object: a bus or a branch; location in percent from the branch's from bus. False when
  // the calculation stopped before results (the reason logged or shown).
  bool CalculateFault(TKyObject* object, int location, int type, float rf, float xf);
  // The logged reason of the last calculation that stopped before results; empty when it
  // gave results or its reason was shown already.
  const std::u16string& FailureText() const { return failureText_; }
  void ClearFault();
  // Pre-fault voltage of a bus by the profile of the calculation.
  TComplexD PreFaultVoltage(const TBus& bus) const;
  // Post-fault sequence voltage (0 positive, 1 negative, 2 zero) of a bus; 0 without results.
  TComplexD SeqVoltage(const TBus* bus, int sequence) const;

  // ---- Sequence matrices (SequenceMatrices.cpp) ----
  // Positive or negative sequence terms of a closed branch as the matrices use them.
  TBranchTerms PosNegTerms(TTRLine& branch, int sequence) const;
  void BuildSequenceMatrices();
  void FreeSequenceMatrices();
  // Column of the impedance matrix of a sequence for the bus (index 1..n: Z(i, k)).
  std::vector<TComplexD> SolveImpedanceColumn(int sequence, const TBus& bus);
  const TYBus* SequenceMatrix(int sequence) const;
  TMutImpSparMat* MutualMatrix() const { return mutualMatrix_.get(); }
  // The coupled line the mutual list names usably (closed, not open in the zero sequence).
  bool IsCoupled(const TTRLine& branch) const;

  // ---- Temporary fault point (FaultPoint.cpp) ----
  TBus* InsertFaultPoint(int fromNumber, int toNumber, std::string_view circuit);
  void RemoveFaultPoint();

  // ---- Base change ----
  void ChangeSystemBase(double newBase, double oldBase) override;

  // ---- IKyFaultSolver ----
  bool FaultResultsValid() const override { return resultsValid_; }
  bool FaultCurrentsInAmps() const override { return ShowCurrentsInAmps(); }
  bool BusFaultVoltage(const TBus& bus, bool phase, int index, std::complex<double>& v) const override;
  bool GenFaultCurrent(const TGen& gen, bool phase, int index, std::complex<double>& i) const override;
  bool BranchFaultCurrent(const TTRLine& branch, bool phase, int index, std::complex<double>& i) const override;
  bool LoadFaultCurrent(const TBus& bus, const TBusLoad* load, int phase, std::complex<double>& i) const override;
  bool ShuntFaultCurrent(const TBus& bus, const TSwitchedSHunt* shunt, int phase,
                         std::complex<double>& i) const override;
  std::complex<double> TotalFaultCurrent() const override;
  const TYBus* SequenceMatrixOf(int sequence) const override { return SequenceMatrix(sequence); }
  void ClearFaultResults() override {
    ClearFault();
    SetFaultCurrent(0, 0);
  }
  const TBus* FaultedBusOfResults() const override { return resultsValid_ ? faultedBus_ : nullptr; }
  void BranchDeleted(const TTRLine& branch) override;
  void ElementDeleted(const TKyObject& element) override;
  void AddReferencedObjects(std::vector<const TKyObject*>& objects) const override;

 private:
  void SortLists();
  TSCMutualImpList& mutuals() const { return MutualList(); }
  void FreeResults();
  void StoreResults(const std::array<std::vector<TComplexD>, 3>& dv);
  // One line of the log for the solved fault: the current at the faulted bus, its size in per
  // unit and amperes and its angle.
  void LogFaultSummary(const TComplexD& current) const;

  TPowerSystem& case_;
  bool resultsValid_ = false;
  int faultPointBusNumber_ = 0;
  TFaultComplexS faultCurrent_{0, 0};
  TBus* faultPointBus_ = nullptr;
  TTRLine* faultedBranch_ = nullptr;
  int faultType_ = 0;
  std::u16string failureText_;
  int faultLocation_ = 0;
  TFaultComplexS faultImpedance_{0, 0};
  TBus* faultedBus_ = nullptr;
  TFaultProfile profile_;
  bool defaultsCreated_ = false;
  bool busy_ = false;  // while the solver inserts or removes its own fault point

  std::vector<std::unique_ptr<TBusSC>> buses_;
  std::vector<std::unique_ptr<TGenSCRecord>> gens_;
  std::vector<std::unique_ptr<TTRLineSC>> lines_;
  std::vector<std::unique_ptr<TLoadSC>> loads_;
  std::vector<std::unique_ptr<TSShuntSC>> shunts_;
  // The couplings a fault point split, out of the list until the point goes.
  std::vector<std::unique_ptr<TMutualImpSC>> splitOrigins_;
  std::unordered_map<const void*, void*> links_[5];  // bus, gen, line, load bus, shunt bus

  std::array<std::unique_ptr<TYBus>, 3> matrices_;
  std::unique_ptr<TMutImpSparMat> mutualMatrix_;
};

// What the solver tells the front end (the core shows no window): refresh every display
// (after the power flow of a Solved-PF fault), and a temporary fault bus was inserted or
// removed (bus views and the onelines that show the faulted branch draw it).
enum class TFaultDisplayNotice : std::uint8_t { RefreshDisplays, FaultPointInserted, FaultPointRemoved };
using TFaultDisplayHook = std::function<void(TFaultDisplayNotice, const TPowerSystemSC&)>;
// Installs the hook (an empty one removes it) and answers the one before.
TFaultDisplayHook SetFaultDisplayHook(TFaultDisplayHook hook);
void NotifyFaultDisplays(TFaultDisplayNotice notice, const TPowerSystemSC& solver);

// The case's solver, made (with the case's fault settings) when the case has none.
TPowerSystemSC& GetOrCreateFaultSolver(TPowerSystem& ownerCase);
// The case's solver when it has one.
TPowerSystemSC* FaultSolverOf(const TPowerSystem& ownerCase);

struct TTSSequenceValues;
// The values of every element of the case in a sequence network as the transient-stability
// engine input stream carries them (StreamSequenceValues.cpp); the zero sequence only,
// false for another.
bool SequenceValues(TPowerSystem& ps, int sequence, TTSSequenceValues& values);

// Registers the native case file's fault block and the stability stream's sequence values
// (start-up; later calls do nothing).
void RegisterFaultAnalysis();

}  // namespace ky
