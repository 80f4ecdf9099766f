// TDCLine, a two-terminal (point-to-point) HVDC line of the case: a rectifier converter at
// one AC bus, an inverter converter at another AC bus and the DC line between them, with
// the line-commutated converter model (bridges, commutating resistance and reactance,
// converter transformer ratio and tap, firing and extinction angles) and a control mode
// (blocked, constant power, constant current).
//
// The case owns every DC line in its DC line table (case/PowerSystemDC.cpp), which also
// adds the line to the connection lists of its terminal buses and to the tie lists of
// their areas and zones. The line's own code is split by concern:
//   DCLine.cpp                the record, its identity, filters and topology moves;
//   DCLineOperatingPoint.cpp  the operating point, terminal powers, tap and angle
//                             adjustment and the derivatives the power flow uses;
//   DCLineRecord.cpp          the record of the native case file;
//   DCLineFields.cpp          the field protocol of grids, files and scripts.
//
// Units: resistances and reactances in ohms, DC voltages in kV, the DC current in kA,
// angles in radians (their limits are kept in degrees, as entered), terminal flows in per
// unit of the system MVA base, each as the power taken from the AC bus into the line (the
// inverter's MW is therefore negative in normal operation).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "network/branches/KyBranchDataObject.h"
#include "network/buses/GenTSModels.h"
#include "objects/BCKyObject.h"

namespace ky {

class TBus;
class TGEDCBus;
class TGEDCConverter;
class TGEDCLine;
class TKyStream;
class TPowerSystem;
class TTRLine;
template <class T>
struct TDCLineEquations;

// Control modes.
inline constexpr std::uint8_t KyDCLineModeBlocked = 0;
inline constexpr std::uint8_t KyDCLineModePower = 1;
inline constexpr std::uint8_t KyDCLineModeCurrent = 2;

// Limit states of the operating point.
inline constexpr std::uint8_t KyDCLineLimitNone = 0;
inline constexpr std::uint8_t KyDCLineLimitRectifier = 1;
inline constexpr std::uint8_t KyDCLineLimitInverter = 2;

// The two ends (also the field locations of two-ended values).
inline constexpr int KyDCRectifier = 0;
inline constexpr int KyDCInverter = 1;

// The smallest resistance magnitude a DC line keeps (ohms).
inline constexpr double KyDCMinResistance = 1e-7;

// The four terminal flows: rectifier MW and Mvar, inverter MW and Mvar.
inline constexpr int KyDCFlowMWRectifier = 0;
inline constexpr int KyDCFlowMvarRectifier = 1;
inline constexpr int KyDCFlowMWInverter = 2;
inline constexpr int KyDCFlowMvarInverter = 3;
using TDCLineFlows = std::array<double, 4>;

// The converter constants: 3 sqrt(2) / pi and 3 / pi.
inline constexpr double KyDCConverterK = 1.3504744742356595;
inline constexpr double KyDCConverterK3 = 0.9549296585513720;

// The derivatives of the power a DC line takes from one of its terminal buses against the
// voltage magnitudes of that bus (Own) and of the other terminal bus (Far); per unit of the
// system MVA base per per-unit voltage.
struct TDCTerminalDerivatives {
  double dPdVOwn = 0;
  double dQdVOwn = 0;
  double dPdVFar = 0;
  double dQdVFar = 0;
};

// The snapshot of a DC line in the stored base case (the case tools fill it).
class TBCDCLine : public TBCKyDataObject {
 public:
  static const TBCKyDataObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  // 0 "valid", any other status "No DC Line".
  std::string GetLinkStatusText() const override;
  // The records of its rectifier and inverter buses in the same snapshot (null without).
  const TBCKyDataObject* RectifierRecord = nullptr;
  const TBCKyDataObject* InverterRecord = nullptr;
  // When either end's bus record meets the filter.
  bool MeetsAreaZoneFilter() const override;

  std::uint8_t Mode = KyDCLineModeBlocked;
  float SetpointMag = 0;
  bool SetpointAtRectifier = false;
  float MinSetpoint = 0;
  float MaxSetpoint = 0;
  float TransmissionCharge = 0;
  bool IsOPFControl = false;
  TDCLineFlows Flows{};

  // The signed setpoint of the snapshot (negative for an inverter power order).
  double GetSignedSetpoint() const;

 protected:
  // The stored values of the record's own fields (BaseCaseRecordFields.cpp).
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
};

// Native record versions of DC lines.
inline constexpr int KyDCLineVersionSpareWord = 10;
inline constexpr int KyDCLineVersionSpareTexts = 57;
inline constexpr int KyDCLineVersionOPF = 106;
inline constexpr int KyDCLineVersionIsOPFControl = 111;
inline constexpr int KyDCLineVersionGERecords = 123;
inline constexpr int KyDCLineVersionTapBases = 131;
inline constexpr int KyDCLineVersionElement = 137;
inline constexpr int KyDCLineVersionNameBytes = 205;  // 205-212: four bytes without a name
inline constexpr int KyDCLineVersionName = 213;
inline constexpr int KyDCLineVersionGEBusNames = 216;

// The descriptor of the DC line type ("DCTransmissionLine").
class TDCLineClass : public TPSElementClass {
 public:
  using TPSElementClass::TPSElementClass;
  const TTSResultInputClass* TSResultInputClass() const override;
  std::string objectName() const override;
  // The caption of the type, or "DC Transmission Line".
  std::u16string objectNamePretty() const override;
  bool IsNetworkElement() const override;
  bool UsesAreaZoneFilter() const override;
  // The inherited classes, then bus, generator, load, switched shunt, branch, multi-section
  // line, superbus, area, zone, substation, owner, injection group, multi-terminal DC
  // record and interface (the classes that exist).
  void AddRelatedObjects(std::vector<const TKyObjectClass*>& classes) const override;
  bool HasRelatedClasses() const override;
  // Field lists (DCLineFields.cpp).
  TSGFieldList NewRequiredFieldList() const override;
  void addFileFormatFields(TSGFieldList& list) const override;
  void GetListOfCommonlyUsedFieldTypes(TSGFieldList& list) const override;
};

class TDCLine : public TKyBranchDataObject {
 public:
  // A closed line from Rectifier to Inverter with the one-character circuit ID: name
  // "DC Line " + ID, metered at the inverter, taps and tap bases 1, everything else 0.
  TDCLine(TBus* rectifier, char id, TBus* inverter);
  ~TDCLine() override;

  static const TDCLineClass& StaticClass();
  const TKyObjectClass& Class() const override;

  // Copies another DC line's status, circuit, flows, control data, converter data, taps,
  // angles, the operating point and the element data; not the name, the OPF fields or the
  // GE data. Any other source changes nothing.
  void AssignData(const TKyObject& source) override;

  // ---- Native case file (DCLineRecord.cpp) ----

  // Writes the record of the version (the element part from version 137), ending with the
  // labels. False with the reason when the stream does not take it or a text does not fit
  // (nothing is then written).
  bool SaveToStream(TKyStream& stream, int version, std::string* errorText) const override;
  // Reads a record without its labels; the terminal bus numbers are handed back for the
  // case to attach. Null with the reason for a damaged or short record, or one that holds
  // GE EPC records (their layout is read by the GE format).
  static std::unique_ptr<TDCLine> CreateFromStream(TKyStream& stream, int version,
                                                   std::int32_t& rectifierNumber,
                                                   std::int32_t& inverterNumber,
                                                   std::string* errorText);
  // Reads a record and its labels and adds the line to the case with its terminals, its
  // measuring buses and controlling transformers resolved. False with the reason for a
  // damaged record (the case unchanged). A line whose terminal bus the case lacks, or that
  // a full table refuses, is dropped: true with Added null and the reason in ErrorText.
  static bool ReadIntoCase(TKyStream& stream, int version, TPowerSystem& ownerCase,
                           TDCLine** added, std::string* errorText);

  // ---- Identity ----

  char GetCircuitID() const { return circuitID_; }
  // A new identifier leaves the area and zone links of the terminals' case stale (the ties
  // stand in the order of their elements' keys).
  void SetCircuitID(char id);
  const std::string& GetName() const { return name_; }
  void SetName(std::string_view name) { name_ = std::string(name); }
  std::uint8_t GetCreatedFlag() const { return createdFlag_; }
  // "Rec: " rectifier bus, "; Inv : " inverter bus, " CKT " circuit; the buses named in the
  // style (a negative style asks them for the positive one). While the case is
  // consolidated the original terminals are named.
  std::string whoAmI(int style, int width) const override;
  // By type name, then lower and higher terminal bus number, then circuit.
  int CompareTo(const TKyObject& other) const override;
  // The rectifier bus's label quoted, then the inverter bus's label and the circuit.
  std::string GetLabelKeyText() const override;
  IKyObjectDataModel* GetDataModel() const override;
  // 0 the rectifier bus, 1 the inverter bus, otherwise the inherited answer.
  int GetTerminalIndex(const TKyObject* bus) const override;

  // ---- Terminals ----

  TBus* GetRectifierBus() const { return rectifier_; }
  TBus* GetInverterBus() const { return inverter_; }
  // The terminal of an end (0 rectifier, 1 inverter); null for another end.
  TBus* GetTerminal(int end) const;
  // Sets both terminals (the case keeps the connection lists).
  void SetTerminals(TBus* rectifier, TBus* inverter);
  // The other terminal of a terminal bus; null for another bus.
  TBus* GetFarBus(const TBus* bus) const;
  // Rule 0 always; 1 both terminals in the external system of an equivalencing study;
  // 2 either of them.
  bool MeetsExternalRule(int rule) const;
  // Moves a terminal to another bus through the case's reconnection: the inverter when
  // Terminal is 1, otherwise the rectifier, under the first circuit from '1' on that no
  // other DC line between the two buses uses. False when nothing moved.
  bool ChangeTerminal(int terminal, TKyObject* target);

  // The terminals the line had before topology consolidation moved it (null when not
  // moved) and the circuit kept with them.
  TBus* GetOriginalRectifierBus() const { return originalRectifier_; }
  TBus* GetOriginalInverterBus() const { return originalInverter_; }
  char GetOriginalCircuitID() const { return originalCircuitID_; }
  // Which end: 0 rectifier, 1 inverter, 2 both, 3 or more neither. Moves the terminals that
  // are not their own primary buses to their primary buses (remembering them with Save);
  // nothing when the rectifier bus is its own primary bus and the inverter's. True.
  bool MoveToPrimaryBuses(bool save, int which);
  // Only when both original terminals are remembered: the ends return to them and the
  // circuit to the remembered one.
  void RestoreOriginalBuses(int which);
  // Remembers both present terminals and the circuit as the originals.
  void RememberTerminals();
  // Forgets the remembered originals.
  void ClearOriginalBuses();
  // Takes the terminals and moves the line's connection records to them.
  void Reattach(TBus* rectifier, TBus* inverter);

  // ---- Status ----

  // Closed and both terminal buses present and connected.
  bool IsInService() const override;
  // The control mode's text: "Blocked", "Power (MW)", "Current (Amps)"; Text is left as it
  // is for another code.
  static void ModeText(int mode, std::string& text);

  // ---- Control data ----

  std::uint8_t GetMode() const { return mode_; }
  void SetMode(std::uint8_t mode) { mode_ = mode; }
  // Resistance R, floored: a magnitude below 1e-7 reads and is stored as 1e-7.
  double GetResistance() const;
  void SetResistance(double ohms);
  // The smaller of the compounding resistance and R, and R minus that.
  double GetEffectiveCompoundingResistance() const;
  double GetRemainingResistance() const;
  // Setpoint magnitude: MW in power mode, amperes in current mode.
  double GetSetpointMag() const { return setpointMag_; }
  void SetSetpointMag(double value) { setpointMag_ = static_cast<float>(value); }
  bool GetSetpointAtRectifier() const { return setpointAtRectifier_; }
  void SetSetpointAtRectifier(bool value) { setpointAtRectifier_ = value; }
  // The magnitude, negative when not in current mode and measured at the inverter. Setting
  // stores the magnitude and measures at the rectifier for a value of 0 or more.
  double GetSignedSetpoint() const;
  void SetSignedSetpoint(double value);
  double GetScheduledVoltage() const { return scheduledVoltage_; }
  void SetScheduledVoltage(double kV) { scheduledVoltage_ = static_cast<float>(kV); }
  double GetModeSwitchVoltage() const { return modeSwitchVoltage_; }
  void SetModeSwitchVoltage(double kV) { modeSwitchVoltage_ = static_cast<float>(kV); }
  double GetCompoundingResistance() const { return compoundingResistance_; }
  void SetCompoundingResistance(double ohms) { compoundingResistance_ = static_cast<float>(ohms); }
  double GetMargin() const { return margin_; }
  void SetMargin(double fraction) { margin_ = static_cast<float>(fraction); }
  // 'R' or 'I'.
  // The line's 1-based place in the case's table, set whenever the case lists DC lines.
  std::int32_t GetSequenceNumber() const { return sequenceNumber_; }
  void SetSequenceNumber(std::int32_t number) { sequenceNumber_ = number; }
  char GetMeteredEnd() const { return meteredEnd_; }
  void SetMeteredEnd(char end) { meteredEnd_ = end; }
  double GetMinCompoundedVoltage() const { return minCompoundedVoltage_; }
  void SetMinCompoundedVoltage(double kV) { minCompoundedVoltage_ = static_cast<float>(kV); }

  // ---- Converter data by end (0 rectifier, 1 inverter; another end reads 0) ----

  std::int16_t GetBridges(int end) const;
  void SetBridges(int end, std::int16_t bridges);
  double GetCommutatingResistance(int end) const;
  void SetCommutatingResistance(int end, double ohms);
  double GetCommutatingReactance(int end) const;
  void SetCommutatingReactance(int end, double ohms);
  double GetBaseAC(int end) const;
  void SetBaseAC(int end, double kV);
  // The transformer ratio; a value below 0.01 is stored as 1.
  double GetRatio(int end) const;
  void SetRatio(int end, double ratio);
  double GetTapStep(int end) const;
  void SetTapStep(int end, double step);
  // Tap, its maximum and minimum as real values: each is stored as value - tap base + 1.
  double GetTap(int end) const;
  void SetTap(int end, double tap);
  double GetTapMax(int end) const;
  void SetTapMax(int end, double tap);
  double GetTapMin(int end) const;
  void SetTapMin(int end, double tap);
  double GetTapBase(int end) const;
  void SetTapBase(int end, double base);
  // The two further factors kept beside the tap base (Which 1 or 2).
  double GetTapFactor(int end, int which) const;
  void SetTapFactor(int end, int which, double value);
  // The stored forms of the tap values (for the case file).
  double GetStoredTap(int end) const;
  double GetStoredTapMax(int end) const;
  double GetStoredTapMin(int end) const;
  void SetStoredTaps(int end, double tap, double tapMax, double tapMin);
  // Angle limits in degrees: alpha at the rectifier, gamma at the inverter.
  double GetAngleMax(int end) const;
  void SetAngleMax(int end, double degrees);
  double GetAngleMin(int end) const;
  void SetAngleMin(int end, double degrees);
  // The converter base kV: primary AC base voltage times transformer ratio.
  double GetConverterBaseKV(int end) const;

  // Firing-angle measuring bus and controlling transformer of an end: the stored numbers
  // and the references the case resolves from them.
  std::int32_t GetMeasuringBusNumber(int end) const;
  void SetMeasuringBusNumber(int end, std::int32_t number);
  TBus* GetMeasuringBus(int end) const;
  void SetMeasuringBus(int end, TBus* bus);
  std::int32_t GetWindingFromNumber(int end) const;
  std::int32_t GetWindingToNumber(int end) const;
  std::int16_t GetWindingCircuit(int end) const;
  void SetWinding(int end, std::int32_t fromNumber, std::int32_t toNumber, std::int16_t circuit);
  TTRLine* GetControllingTransformer(int end) const;
  void SetControllingTransformer(int end, TTRLine* branch);
  // Rewrites the bus numbers the line stores (measuring and winding buses) through Map.
  template <class TMap>
  void RenumberStoredBuses(const TMap& map) {
    for (TEnd& e : ends_) {
      e.MeasuringBusNumber = map(e.MeasuringBusNumber);
      e.WindingFrom = map(e.WindingFrom);
      e.WindingTo = map(e.WindingTo);
    }
  }

  // ---- Operating point (written by the calculations) ----

  double GetAlpha() const { return alpha_; }
  void SetAlpha(double radians) { alpha_ = radians; }
  double GetGamma() const { return gamma_; }
  void SetGamma(double radians) { gamma_ = radians; }
  double GetRectifierDCVoltage() const { return vdcr_; }
  double GetInverterDCVoltage() const { return vdci_; }
  double GetDCCurrent() const { return idc_; }
  void SetOperatingPoint(double vdcr, double vdci, double idc);
  std::uint8_t GetLimitState() const { return limitState_; }
  void SetLimitState(std::uint8_t state) { limitState_ = state; }
  double GetCompoundedVoltage() const { return compoundedVoltage_; }
  const TDCLineFlows& GetFlows() const { return flows_; }
  void SetFlows(const TDCLineFlows& flows) { flows_ = flows; }

  // ---- Values kept for the PTI RAW round trip ----

  std::int16_t GetCCCIterationLimit() const { return cccIterationLimit_; }
  void SetCCCIterationLimit(std::int16_t value) { cccIterationLimit_ = value; }
  double GetCCCAcceleration() const { return cccAcceleration_; }
  void SetCCCAcceleration(double value) { cccAcceleration_ = static_cast<float>(value); }
  // The commutating capacitor reactance of an end.
  double GetCapacitorReactance(int end) const;
  void SetCapacitorReactance(int end, double value);

  // ---- GE data kept with the line ----

  const std::string& GetGEBusName(int end) const;
  void SetGEBusName(int end, std::string_view name);
  std::int32_t GetGEBusNumber(int end) const;
  void SetGEBusNumber(int end, std::int32_t number);
  // The GE records (network/ge/GEDCRecords.h): the DC bus and converter records of an end
  // and the DC line record; null while the line has none.
  TGEDCBus* GetGEDCBus(int end) const;
  void SetGEDCBus(int end, std::unique_ptr<TGEDCBus> record);
  TGEDCConverter* GetGEConverter(int end) const;
  void SetGEConverter(int end, std::unique_ptr<TGEDCConverter> record);
  TGEDCLine* GetGEDCLine() const { return geLine_.get(); }
  void SetGEDCLine(std::unique_ptr<TGEDCLine> record);

  // ---- OPF ----

  bool GetLPControl() const { return lpControl_; }
  void SetLPControl(bool value) { lpControl_ = value; }
  bool GetIncludeMarginalLosses() const { return includeMarginalLosses_; }
  void SetIncludeMarginalLosses(bool value) { includeMarginalLosses_ = value; }
  bool GetIsOPFControl() const { return isOPFControl_; }
  void SetIsOPFControl(bool value) { isOPFControl_ = value; }
  double GetMinSetpoint() const { return minSetpoint_; }
  void SetMinSetpoint(double value) { minSetpoint_ = static_cast<float>(value); }
  double GetMaxSetpoint() const { return maxSetpoint_; }
  void SetMaxSetpoint(double value) { maxSetpoint_ = static_cast<float>(value); }
  double GetTransmissionCharge() const { return transmissionCharge_; }
  void SetTransmissionCharge(double value) { transmissionCharge_ = static_cast<float>(value); }

  // ---- Values by kind (0 present, 1 base case, 2 present minus base case; without a
  //      base-case record every kind is the present value) ----

  double GetSignedSetpointOf(int kind) const;
  double GetSetpointMagOf(int kind) const;
  double GetMinSetpointOf(int kind) const;
  double GetMaxSetpointOf(int kind) const;
  double GetTransmissionChargeOf(int kind) const;
  // In current mode with a non-zero compounded voltage the display power base times 1000
  // over the compounded voltage, otherwise the display power base: the setpoint, minimum and
  // maximum divided by it are their per-unit forms.
  double GetSetpointScale() const;

  const TBCKyDataObject* GetBaseCaseRecord() const override { return baseCase_; }
  const TBCDCLine* GetBCRecord() const { return baseCase_; }
  void SetBaseCaseRecord(const TBCDCLine* record) { baseCase_ = record; }

  // ---- Transient-stability models ----

  TTSDCLineList& TSModels() { return tsModels_; }
  const TTSDCLineList& TSModels() const { return tsModels_; }
  // Enters the line's model records by model id: the type text and one active or inactive
  // count each.
  void CollectModelUsage(TTSModelUsage& usage) const;

  // ---- Filters and linked objects ----

  // Either terminal bus passes its area/zone test (both, while BranchAreaZoneEitherEnd is
  // off).
  bool MeetsAreaZoneFilter() const override;
  // A filter of a bus, group, device, branch or multi-terminal DC class is met when either
  // terminal bus meets it; a line missing a terminal meets nothing.
  bool MeetsFilter(const TKyObject* filter, bool flag) const override;
  // The objects of the class linked to the line (rectifier side first) that meet the
  // filter, appended to Objects; answers how many were added.
  int GetLinkedObjectsOfClass(const TKyObjectClass& cls, const TKyObject* filter,
                              std::vector<TKyObject*>& objects) const;
  // Valid when closed (for base-case values: when the snapshot is not blocked); otherwise
  // "DC line is not in-service".
  int CheckValidity(int mode, std::uint16_t fieldType, int location,
                    std::string& reason) const override;

  // ---- Field protocol (DCLineFields.cpp) ----

  long double SGGetValue(std::uint16_t fieldType, int location, int mode,
                         bool& valid) const override;
  bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
              std::u16string& yesCaption, std::u16string& noCaption,
              const std::string& text) override;
  bool IsFieldAtLimit(std::uint16_t fieldType, int location) const override;

  // ==== Operating point and converter equations (DCLineOperatingPoint.cpp) ====

  // The operating point (Idc, Vdcr, Vdci, the limit state and the compounded voltage) for
  // the present control data and terminal voltages; DCApprox uses the DC approximation. A
  // blocked line is opened.
  void ComputeOperatingPoint(bool dcApprox);
  // The operating point, then the four terminal flows and the angles.
  void ComputeTerminalPowers(bool dcApprox);
  // The MW and Mvar taken from the terminal bus (per unit): 0 when the line is out of
  // service or blocked or the bus is no terminal; otherwise computed first, unless the case
  // shows the values a transient-stability run left.
  void GetTerminalPQ(const TBus* bus, bool dcApprox, double& mw, double& mvar);
  // The same by value kind (0 present, 1 base case, 2 present minus base case).
  void GetTerminalFlowOf(int kind, const TBus* bus, bool dcApprox, double& mw, double& mvar);
  double GetTerminalMWOf(int kind, const TBus* bus, bool dcApprox);
  double GetTerminalMvarOf(int kind, const TBus* bus, bool dcApprox);
  // One tap and angle adjustment step of the Newton power flow; true when the line has
  // settled. Logs a change of the limit state once.
  bool AdjustControls();
  // Firing angle at a rectifier tap and extinction angle at an inverter tap for the present
  // operating point (radians); the sensitivity of the firing angle to the rectifier tap.
  double GetFiringAngleAtTap(double tap) const;
  double GetExtinctionAngleAtTap(double tap) const;
  double GetFiringAngleTapSensitivity(double tap) const;
  // The derivatives of the power taken at the terminal bus against the terminal voltages,
  // at the present operating point and voltages (all 0 when the line is out of service or
  // blocked, the bus is no terminal, its voltage is not positive or the equations fail).
  TDCTerminalDerivatives GetTerminalDerivatives(const TBus* bus) const;
  // In service, not blocked, on OPF control, its rectifier area lets the OPF move DC lines,
  // the OPF options do not switch DC lines off and the maximum setpoint exceeds the minimum.
  bool IsAvailableForOPF() const;
  // The sensitivity of the injection at the terminal bus to the setpoint.
  double GetSetpointSensitivity(const TBus* bus, bool dcApprox);

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value,
                   const std::string& extraText, int location) override;

 private:
  std::int32_t sequenceNumber_ = 0;
  std::array<std::unique_ptr<TGEDCBus>, 2> geBuses_;
  std::array<std::unique_ptr<TGEDCConverter>, 2> geConverters_;
  std::unique_ptr<TGEDCLine> geLine_;
  template <class T>
  friend struct TDCLineEquations;

  // The own part of the record (after the element part, before the labels).
  bool ReadRecord(TKyStream& stream, int version, std::int32_t& rectifierNumber,
                  std::int32_t& inverterNumber, std::string* errorText);
  bool WriteRecord(TKyStream& stream, int version, std::string* errorText) const;
  // The flow text of BusPout seen from the terminal Near (value kind Kind).
  std::string FlowText(const TBus* near, int kind) const;

  struct TEnd {
    std::int16_t Bridges = 0;
    float Rc = 0;
    float Xc = 0;
    float BaseAC = 0;
    float Ratio = 0;
    float Step = 0;
    float Tap = 1;  // stored forms
    float TapMax = 1;
    float TapMin = 1;
    float TapBase = 1;
    std::array<float, 2> Factors{1.0F, 1.0F};
    float AngleMax = 0;  // degrees
    float AngleMin = 0;
    std::int32_t MeasuringBusNumber = 0;
    TBus* MeasuringBus = nullptr;
    std::int32_t WindingFrom = 0;
    std::int32_t WindingTo = 0;
    std::int16_t WindingCircuit = 0;
    TTRLine* Transformer = nullptr;
    float CapacitorReactance = 0;
    std::string GEBusName;
    std::int32_t GEBusNumber = 0;
  };
  TEnd* End(int end);
  const TEnd* End(int end) const;
  // The case of the rectifier bus (null without one).
  TPowerSystem* OwnerCase() const;
  // The limit-state transition line of the log.
  void LogLimitState() const;
  // Moves the tap of an end (0 rectifier, 1 inverter) until its angle lies just above the
  // band over its minimum angle (a continuous tap holds the minimum exactly); answers the
  // angle at the new tap.
  double AdjustTap(int end, double band);

  std::uint8_t createdFlag_ = 1;
  std::uint8_t limitState_ = KyDCLineLimitNone;
  double compoundedVoltage_ = 0;
  char circuitID_ = '1';
  std::string name_;
  TDCLineFlows flows_{};
  TBus* rectifier_ = nullptr;
  TBus* inverter_ = nullptr;
  TBus* originalRectifier_ = nullptr;
  TBus* originalInverter_ = nullptr;
  char originalCircuitID_ = '1';
  std::uint8_t mode_ = KyDCLineModeBlocked;
  float resistance_ = 0;
  float setpointMag_ = 0;
  bool setpointAtRectifier_ = false;
  float scheduledVoltage_ = 0;
  float modeSwitchVoltage_ = 0;
  float compoundingResistance_ = 0;
  float margin_ = 0;
  char meteredEnd_ = 'I';
  float minCompoundedVoltage_ = 0;
  std::array<TEnd, 2> ends_{};
  double alpha_ = 0;
  double gamma_ = 0;
  double vdcr_ = 0;
  double vdci_ = 0;
  double idc_ = 0;
  std::int16_t cccIterationLimit_ = 0;
  float cccAcceleration_ = 0;
  const TBCDCLine* baseCase_ = nullptr;
  bool lpControl_ = false;
  bool includeMarginalLosses_ = false;
  bool isOPFControl_ = false;
  float minSetpoint_ = 0;
  float maxSetpoint_ = 0;
  float transmissionCharge_ = 0;
  TTSDCLineList tsModels_;
};

}  // namespace ky
