// TXFormer, the control data of a two-winding transformer. An AC branch is a transformer
// exactly when it owns one of these records (TTRLine's transformer data).
//
// The record holds what the tap changer or phase shifter may do and what it did: the
// automatic-control setting, the tap (or angle) limits and step, the regulated bus and the
// regulation range, line drop compensation, the link to an impedance correction table, the
// magnetizing admittance, the nameplate values and the working state of the power flow's
// control loop. The tap ratio, the phase angle and the control type are the branch's; the
// record reads them through its branch.
//
// Control types (the branch's XFType): 0 fixed, 1 behaves as fixed, 2 LTC (voltage of the
// regulated bus, per unit), 3 Mvar (Mvar flow at the from bus, per unit), 4 phase shifter
// (MW flow at the from bus, per unit; tap limits and step are angles in degrees).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "network/PSElement.h"
#include "network/ge/GEDeviceRecords.h"
#include "objects/BCKyObject.h"
#include "foundation/SparMat.h"

namespace ky {

class TBus;
class TTRLine;
class TXFCorrection;
class TYBus;

// Automatic control settings (AutoControl).
inline constexpr std::uint8_t KyXFAutoNo = 0;
inline constexpr std::uint8_t KyXFAutoYes = 1;
inline constexpr std::uint8_t KyXFAutoOPF = 2;

// Defaults of the transformer data a branch makes for itself when it becomes a transformer.
inline constexpr double KyXFDefaultTapMin = 0.51;
inline constexpr double KyXFDefaultTapMax = 1.5;
inline constexpr double KyXFDefaultRegMin = 0.51;
inline constexpr double KyXFDefaultRegMax = 1.5;
inline constexpr double KyXFDefaultTapStep = 0.00625;

// Widest tap range (TapMax - TapMin) under which an LTC or Mvar transformer may be
// controlled automatically.
inline constexpr double KyXFMaxControlTapRange = 0.9;
// Exact reversals of the tap move after which control is switched off.
inline constexpr int KyXFOscillationLimit = 3;

// Why CheckAutoControl answered false (the last check's reason, kept on the record so that
// callers and grids can tell the user why a transformer did not move).
enum class TXFControlBlock : std::uint8_t {
  None = 0,             // control may act
  NotAuto,              // XFAuto is not 1
  AreaControlOff,       // neither terminal area has automatic transformer control on
  NotEnergized,         // branch open or a terminal bus disconnected
  RegBusDisconnected,   // the regulated bus is not connected
  OptionOff,            // the solution option (ChkTaps / ChkPhaseShifters) is off
  NoTapRange,           // TapMax equals TapMin (left alone, no message)
  TapMinAboveTapMax,    // switched off: TapMin > TapMax
  TapRangeTooWide,      // switched off: TapMax - TapMin > 0.9 (LTC, Mvar)
  NoRegulatedBus,       // switched off: an LTC without regulated bus
  Oscillating,          // switched off by CheckOscillation
};

// The outputs of GetCompensatedVoltage.
struct TXFCompensatedVoltage {
  double Vc = 0;
  double dVcdV = 0;
  double dVcdP = 0;
  double dVcdQ = 0;
};

class TXFormer;

// The base-case record of a transformer control record (the stored base case makes and
// fills it): what the transformer's values by kind compare with.
class TBCTRLine;
class TBCXFormer : public TBCKyDataObject {
 public:
  static const TBCKyDataObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  // The branch record that owns it.
  const TBCTRLine* Branch = nullptr;
  // True without a branch record, else as the branch record.
  bool MeetsAreaZoneFilter() const override;
  // 0 "valid", 1 "No From Bus", 2 "No To Bus", 3 "No From or To Bus", 4 "No Branch with
  // ID", 5 "No XFMR on Branch", 100 "No Label" (the branch's statuses, and its own 5).
  std::string GetLinkStatusText() const override;
  // Takes the values of the transformer in the present view.
  void CaptureFrom(const TXFormer& xf);

  double RegMin = 0, RegMax = 0, TapMin = 0, TapMax = 0, TapStep = 0, RegulatedValue = 0,
         Sensitivity = 0, MagG = 0, MagB = 0;

 protected:
  // Its branch's end buses (BaseCaseRecordFields.cpp).
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
};

class TXFormer : public TPSElement {
 public:
  // Defaults: AutoControl 1 for types 2..4, else 0; the branch's XFType := |type|; for types
  // 2 and 3 tap limits both 0 become 0.5..1.5 and a step of 0 becomes 0.00625; for type 4 a
  // step not above 0 becomes 2 degrees. The branch may be null (a scratch record).
  TXFormer(std::int16_t type, TTRLine* branch, TBus* regBus, double tapMin, double tapMax,
           double regMin, double regMax, double step, float magG, float magB);
  ~TXFormer() override;
  TXFormer(const TXFormer&) = delete;
  TXFormer& operator=(const TXFormer&) = delete;

  static const TPSElementClass& StaticClass();
  const TKyObjectClass& Class() const override;
  // Clears the PV monitoring flags.
  void InitExtraData() override { monitorFlags_ = 0; }

  // Copies the control data from another TXFormer (not the regulated bus, the OPF flags,
  // the table link, the loop state or the grid limits); anything else is ignored. Assign
  // (of the data object) reaches it.
  void AssignData(const TKyObject& source) override;

  // ---- Field protocol: the record answers through its branch (XFormerClass.cpp); without
  // a branch it has no field text, takes no value and reports authority 0 ----
  long double SGGetValue(std::uint16_t fieldType, int location, int mode,
                         bool& valid) const override;
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;
  int CheckValidity(int mode, std::uint16_t fieldType, int location,
                    std::string& reason) const override;
  bool GetFieldFlag(std::uint16_t fieldType, int location) const override;
  std::string whoAmI(int style, int width) const override;
  std::string whoAmIDirected(bool fromEnd, int style, int width) const override;

  // ---- Branch and regulated bus ----

  TTRLine* GetBranch() const { return branch_; }
  void SetBranch(TTRLine* branch) { branch_ = branch; }
  // A control value a state snapshot's restore puts back changes: the branch takes its
  // restore mark (TTRLine::NoteRestorableWrite).
  void NoteBranchWritten() const;
  TBus* GetRegBus() const { return regBus_; }
  // Leaves the old bus's regulating-device list and joins the new one's; a new bus clears
  // ControlFlags bits 2 and 5 (the sensitivity must be found again).
  void SetRegBus(TBus* bus);
  bool RegBusIsTerminal() const;
  bool IsPhaseShifter() const;
  // The branch's control type (0 without branch).
  std::int16_t GetXFType() const;

  // ---- Automatic control ----

  std::uint8_t GetAutoControl() const { return autoControl_; }
  // AutoControl, except that 2 (OPF) reads as 0 unless the branch is a phase shifter.
  std::uint8_t GetXFAuto() const;
  void SetXFAuto(std::uint8_t value) {
    if (value != autoControl_) NoteBranchWritten();
    autoControl_ = value;
  }
  // 0 -> 1; 1 -> 2 on a phase shifter, else 0; 2 -> 0.
  void CycleXFAuto();
  // "Yes (powerflow)" / "Yes" / "OPF" / "No".
  std::string GetXFAutoText() const;
  // Whether automatic control may act now (see the .cpp); may switch AutoControl off and
  // log why. The reason of the last answer stays readable through GetControlBlock.
  bool CheckAutoControl(bool checkOption);
  // The answer CheckAutoControl would give (its reason; None: control may act), without
  // switching control off, logging or keeping the reason.
  TXFControlBlock AutoControlBlock(bool checkOption) const;
  TXFControlBlock GetControlBlock() const { return controlBlock_; }

  // ---- Tap limits, step and grid ----

  float GetTapMin() const { return tapMin_; }
  float GetTapMax() const { return tapMax_; }
  float GetTapStep() const { return tapStep_; }
  void SetTapMin(float value);
  void SetTapMax(float value);
  void SetTapStep(float value);
  // round((TapMax - TapMin) / TapStep); 0 for a step of 0.
  std::int32_t GetStepCount() const;
  void UpdateMaxTapMoveSteps();
  std::int32_t GetMaxTapMoveSteps() const { return maxTapMoveSteps_; }
  void SetMaxTapMoveSteps(std::int32_t steps) { maxTapMoveSteps_ = steps; }
  double GetTapCenter() const;
  std::int32_t GetTapPosition(double x) const;
  double SnapTapToGrid(double x) const;
  // Grid limits through the branch's present tap (angle for phase shifters).
  void ComputeTapGridLimits(bool includePS);
  // The same with the present position given.
  void ComputeTapGridLimitsAt(double position, bool includePS);
  float GetTapGridMin() const { return tapGridMin_; }
  float GetTapGridMax() const { return tapGridMax_; }
  // The branch's tap (phase angle for a phase shifter).
  double GetPresentPosition() const;

  // ---- Regulation ----

  float GetRegMin() const { return regMin_; }
  float GetRegMax() const { return regMax_; }
  void SetRegMin(float value) {
    if (value != regMin_) NoteBranchWritten();
    regMin_ = value;
  }
  void SetRegMax(float value) {
    if (value != regMax_) NoteBranchWritten();
    regMax_ = value;
  }
  std::uint8_t GetRegTargetType() const { return regTargetType_; }
  void SetRegTargetType(std::uint8_t value) {
    if (value != regTargetType_) NoteBranchWritten();
    regTargetType_ = value;
  }
  double GetMiddleOfRegRange() const;
  float GetTargetValue(float present) const;
  double GetRegulatedValue(bool dc) const;
  bool LTCNeedsMove() const;
  bool MvarNeedsMove(double mvar) const;
  bool PhaseNeedsMove(float mw) const;
  // The same tests with the regulated value and present position given (the branch's
  // values are read by the forms above).
  bool LTCNeedsMoveAt(double x, double position) const;
  bool MvarNeedsMoveAt(double mvar, double position) const;
  bool PhaseNeedsMoveAt(double mw, double position) const;
  bool AtMaxLimit() const;
  bool AtMinLimit() const;
  // Each new tap move in steps; three exact reversals in a row switch control off.
  void CheckOscillation(long double moveSteps);
  double GetInitialSensitivityMagnitude() const;
  // The sensitivity a tap changer starts from when its file keeps no control state (the
  // present one for another control type), and the same set with the side of its regulated
  // bus.
  double InitialSensitivity(std::int32_t regBusNumber, std::int32_t fromBusNumber,
                            std::int32_t toBusNumber) const;
  void InitSensitivity(std::int32_t regBusNumber, std::int32_t fromBusNumber,
                       std::int32_t toBusNumber);
  bool IsSingleRegulation() const;

  // ---- Line drop compensation ----

  bool GetUseLDC() const { return useLDC_; }
  void SetUseLDC(bool value) {
    if (value != useLDC_) NoteBranchWritten();
    useLDC_ = value;
  }
  float GetXLDC() const { return xLDC_; }
  // |x| <= 0.0001 becomes 0.0001 with the sign of x (0 gives +0.0001).
  void SetXLDC(float x);
  float GetRLDC() const { return rLDC_; }
  void SetRLDC(float value) {
    if (value != rLDC_) NoteBranchWritten();
    rLDC_ = value;
  }
  bool LDCInForce() const;
  TXFCompensatedVoltage GetCompensatedVoltage(bool valuesOnly) const;
  // The same with the regulated-bus voltage and the power delivered into it given.
  TXFCompensatedVoltage GetCompensatedVoltageAt(double v, double p, double q,
                                                bool valuesOnly) const;
  double CompensatedVoltage() const { return GetCompensatedVoltage(true).Vc; }

  // ---- Magnetizing admittance, bases, nameplate ----

  float GetMagnetizingG() const { return magG_; }
  float GetMagnetizingB() const { return magB_; }
  // Stores G and B. With Update and a Y-bus the branch's present diagonal terms are taken
  // out of the Y-bus before and its new ones put back after (nothing for an open branch).
  void SetMagnetizing(TYBus* yBus, bool update, float g, float b);
  void SetMagnetizing(float g, float b) { SetMagnetizing(nullptr, false, g, b); }
  void ChangeMVABase(double oldBase, double newBase);
  float GetMVABase() const { return mvaBase_; }
  void SetMVABase(float value) { mvaBase_ = value; }
  float GetFixedTapFrom() const { return fixedTapFrom_; }
  float GetFixedTapTo() const { return fixedTapTo_; }
  void SetFixedTapFrom(float value) { fixedTapFrom_ = value; }
  void SetFixedTapTo(float value) { fixedTapTo_ = value; }
  float GetNominalKVFrom() const { return nominalKVFrom_; }
  float GetNominalKVTo() const { return nominalKVTo_; }
  void SetNominalKVFrom(float value) { nominalKVFrom_ = value; }
  void SetNominalKVTo(float value) { nominalKVTo_ = value; }

  // ---- PV/QV monitoring ----
  // Bit 1 PVMonXFRegVal (regulated value), 2 PVMonXFTapPos (tap position), 3 PVMonXFRegErr
  // (regulation error); any other bit reads false and is not set.
  bool GetMonitorFlag(int bit) const {
    return bit >= 1 && bit <= 3 && ((monitorFlags_ >> (bit - 1)) & 1U) != 0;
  }
  void SetMonitorFlag(int bit, bool on) {
    if (bit < 1 || bit > 3) return;
    const auto mask = static_cast<std::uint8_t>(1U << (bit - 1));
    monitorFlags_ = static_cast<std::uint8_t>(on ? (monitorFlags_ | mask) : (monitorFlags_ & ~mask));
  }

  // ---- Conversions between the system base and the transformer's own base ----
  // (FixedTapTo x NominalKVTo / to-bus nominal kV)^2 x SBase / MVABase; 1 when MVABase or
  // the to-bus nominal kV is 0.
  double GetImpedanceBaseRatio() const;
  // MVABase / SBase; 1 when either is 0.
  double GetAdmittanceBaseRatio() const;
  // A tap on the transformer's base to the system base and back (WithFixedTap: the
  // from-side fixed tap is part of the tap). Factors that a zero nominal kV or fixed tap
  // would make infinite are taken as 1.
  double TapToSystem(double x, bool withFixedTap) const;
  double TapFromSystem(double t, bool withFixedTap) const;

  // ---- Correction table link (set together by the branch) ----

  std::int32_t GetCorrectionTableNumber() const { return correctionTableNumber_; }
  TXFCorrection* GetCorrectionTable() const { return correctionTable_; }
  // A number below 1 clears the link.
  void SetCorrectionTable(std::int32_t number, TXFCorrection* table);

  // ---- Control-loop state ----

  double GetSensitivity() const { return sensitivity_; }
  void SetSensitivity(double value) { sensitivity_ = value; }
  float GetSensitivitySign() const { return sensitivitySign_; }
  void SetSensitivitySign(float value) { sensitivitySign_ = value; }
  long double GetLastMoveSteps() const { return lastMoveSteps_; }
  // A value other than zero is noted in the branch's case (TPowerSystem::NoteControlCounters).
  void SetLastMoveSteps(long double value);
  std::uint8_t GetReversalCount() const { return reversalCount_; }
  void SetReversalCount(std::uint8_t value);
  std::int32_t GetControlIndex() const { return controlIndex_; }
  void SetControlIndex(std::int32_t value) { controlIndex_ = value; }
  // Bits 1..5; writing bit 1 also sets bit 5. Bit 1: the regulated bus lies on the from
  // side; 2: the sensitivity is valid; 3: control ignored for a low sensitivity; 4: Mvar
  // control marked; 5: the regulated side is determined.
  bool GetControlFlag(int bit) const;
  void SetControlFlag(int bit, bool value);
  std::uint8_t GetControlFlags() const { return controlFlags_; }
  void SetControlFlags(std::uint8_t flags) { controlFlags_ = flags; }
  // The regulation range was narrowed to the common range of parallel units (its messages
  // are written once).
  bool GetRangeNarrowed() const { return rangeNarrowed_; }
  void SetRangeNarrowed(bool value) { rangeNarrowed_ = value; }
  // Bits 1..6.
  bool GetOPFFlag(int bit) const;
  void SetOPFFlag(int bit, bool value);
  std::uint8_t GetOPFFlags() const { return opfFlags_; }
  void SetOPFFlags(std::uint8_t flags) { opfFlags_ = flags; }

  // ---- Solution set-up (the case's islands and solution matrices) ----

  // Set for a closed phase shifter on a radial branch, which cannot steer any flow.
  bool IsControlFrozen() const { return controlFrozen_; }
  void SetControlFrozen(bool value) { controlFrozen_ = value; }
  // The row of the phase-shifter angle in the case's first solution matrix (0 for none)
  // and the elements of that row: its diagonal and its couplings to the from and the to bus
  // (each linked to its mirror in the bus's row).
  std::int32_t GetAngleRow() const { return angleRow_; }
  void SetAngleRow(std::int32_t row) { angleRow_ = row; }
  struct TAngleRowElements {
    TMatEle Diagonal;
    TMatEle From;
    TMatEle To;
  };
  const TAngleRowElements& GetAngleRowElements() const { return angleElements_; }
  void SetAngleRowElements(const TAngleRowElements& elements) { angleElements_ = elements; }

  // ---- Analysis values ----

  float GetRegMarginalCost() const { return regMarginalCost_; }
  void SetRegMarginalCost(float value) { regMarginalCost_ = value; }
  float GetPhasePTDF() const { return phasePTDF_; }
  void SetPhasePTDF(float value) { phasePTDF_ = value; }
  float GetPSGenericSens() const { return psGenericSens_; }
  void SetPSGenericSens(float value) { psGenericSens_ = value; }
  float GetLTCGenericSens() const { return ltcGenericSens_; }
  void SetLTCGenericSens(float value) { ltcGenericSens_ = value; }
  float GetLPInitialPhase() const { return lpInitialPhase_; }
  void SetLPInitialPhase(float value) { lpInitialPhase_ = value; }

  // ---- Values by kind (0 present, 1 the base-case record's, 2 present minus it; the
  // present value in every kind without a record) ----

  const TBCXFormer* GetBCRecord() const { return baseCase_; }
  void SetBaseCaseRecord(const TBCXFormer* record) { baseCase_ = record; }

  double GetMagnetizingBOf(int kind) const;
  double GetMagnetizingGOf(int kind) const;
  double GetRegMinOf(int kind) const;
  double GetRegMaxOf(int kind) const;
  double GetTapMinOf(int kind) const;
  double GetTapMaxOf(int kind) const;
  double GetTapStepOf(int kind) const;
  double GetRegulatedValueOf(int kind) const;
  double GetSensitivityOf(int kind) const;
  // Value above the maximum: value - maximum; below the minimum: value - minimum; else 0.
  double GetRegulationErrorOf(int kind) const;
  // The regulation error while CheckAutoControl(true) holds; no value otherwise.
  bool GetActiveRegulationErrorOf(int kind, double& value);

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value,
                   const std::string& extraText, int location) override;

 public:
  // ---- GE EPC data (network/ge/GEDeviceRecords.h); null while there is none ----
  TGEXF* GetGEXF() const { return geXF_.get(); }
  TGEXF& EnsureGEXF() {
    if (!geXF_) geXF_ = std::make_unique<TGEXF>();
    return *geXF_;
  }
  void SetGEXF(std::unique_ptr<TGEXF> record) { geXF_ = std::move(record); }

 private:
  std::unique_ptr<TGEXF> geXF_;
  // Writes the key's pieces ":1", description, ":2" to the log in the colour.
  void LogControlMessage(const char* key, std::int32_t color) const;
  // Switches control off, remembers why and logs it.
  void SwitchOff(TXFControlBlock reason, const char* key, std::int32_t color);
  bool NeedsMove(double x, double position, double mUp, double mDown) const;
  // Notes a counter other than zero in the branch's case.
  void NoteControlCounters() const;

  TTRLine* branch_ = nullptr;
  TBus* regBus_ = nullptr;
  float tapMax_ = 0;
  float tapMin_ = 0;
  float tapStep_ = 0;
  float tapGridMin_ = 0;
  float tapGridMax_ = 0;
  std::uint8_t autoControl_ = 0;
  std::uint8_t opfFlags_ = 0;
  float regMarginalCost_ = 0;
  bool useLDC_ = false;
  float xLDC_ = 0.0001F;
  float rLDC_ = 0;
  std::int32_t controlIndex_ = 0;
  float phasePTDF_ = 0;
  double sensitivity_ = 0;
  float sensitivitySign_ = 1;
  float regMin_ = 0;
  float regMax_ = 0;
  std::uint8_t regTargetType_ = 0;
  std::int32_t maxTapMoveSteps_ = 0;
  std::int32_t correctionTableNumber_ = 0;
  TXFCorrection* correctionTable_ = nullptr;
  float psGenericSens_ = 0;
  float ltcGenericSens_ = 0;
  float lpInitialPhase_ = 0;
  long double lastMoveSteps_ = 0;
  std::uint8_t reversalCount_ = 0;
  std::uint8_t controlFlags_ = 0;
  float mvaBase_ = 100;
  float fixedTapFrom_ = 1;
  float fixedTapTo_ = 1;
  float nominalKVFrom_ = 1;
  float nominalKVTo_ = 1;
  float magG_ = 0;
  float magB_ = 0;
  TXFControlBlock controlBlock_ = TXFControlBlock::None;
  std::uint8_t monitorFlags_ = 0;
  bool controlFrozen_ = false;
  bool rangeNarrowed_ = false;
  std::int32_t angleRow_ = 0;
  TAngleRowElements angleElements_;
  const TBCXFormer* baseCase_ = nullptr;
};

}  // namespace ky
