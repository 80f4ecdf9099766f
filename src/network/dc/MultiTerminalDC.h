// Multi-terminal DC records: one DC network with line-commutated converters. A record
// (TMultiTerminalDC) owns its DC buses (TMTDCBus), the converters that tie some of them to
// AC buses (TMTDCConverter) and the DC lines between DC buses (TMTDCLine). One converter,
// the voltage-control converter at the record's control bus, holds the DC voltage; the
// others follow power or current setpoints.
//
// The case keeps every record in its list (case/PowerSystemDC.cpp); each converter's AC bus
// holds a connection record (kind 5) of the record. The record's code is split by concern:
//   MultiTerminalDC.cpp  the records, their lists, look-ups, copies and validity;
//   MTDCConverter.cpp    the converter equations (orders, angles, P and Q, derivatives);
//   MTDCNetwork.cpp      the DC network solution (Newton iteration, DC approximation);
//   MTDCAllocation.cpp   the allocation of setpoints to what the AC network allows;
//   MTDCSolve.cpp        the solution driver the power flow calls;
//   MTDCExport.cpp       the preparation for foreign-format writers and the renumbering;
//   MTDCRecord.cpp       the records of the native case file;
//   MTDCSubData.cpp      the SUBDATA blocks of auxiliary files;
//   MTDCFields.cpp       the field protocol of the record and its parts.
//
// Units: DC voltages in kV, DC currents in kA (maximum currents in amperes, as entered),
// angles in radians (their limits in degrees, as entered), P and Q in per unit of the
// system MVA base, drawn from the AC bus (an inverter's P is negative).
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "network/branches/KyBranchDataObject.h"
#include "network/dc/CrossRefList.h"
#include "objects/BCKyObject.h"

namespace ky {

class IKyLogSink;
class TBus;
class TKyStream;
class TPowerSystem;
class TSparMat;
class TSubDataLineSource;
class TKyDVector;
class TMultiTerminalDC;
class TMTDCConverter;
class TGEDCBus;
class TGEDCConverter;
class TGEDCLine;
class TGEReallyBasic;
class TBCKyDataObject;
struct TDCDual;

// Modes of a record.
inline constexpr std::uint8_t KyMTDCModeBlocked = 0;
inline constexpr std::uint8_t KyMTDCModePower = 1;
inline constexpr std::uint8_t KyMTDCModeCurrent = 2;

// Converter types.
inline constexpr char KyMTDCRectifier = 'R';
inline constexpr char KyMTDCInverter = 'I';

// Native record versions of multi-terminal DC records and their parts.
inline constexpr int KyMTDCVersionOwner = 53;         // DC bus owner; converter current limit
inline constexpr int KyMTDCVersionConverterStatus = 54;
inline constexpr int KyMTDCVersionModeSwitch = 61;    // converter mode switch voltage
inline constexpr int KyMTDCVersionGEFlags = 123;
inline constexpr int KyMTDCVersionElement = 137;
inline constexpr int KyMTDCVersionSpareByte = 205;
inline constexpr int KyMTDCVersionNameBytes = 205;    // 205-212: four bytes without a name
inline constexpr int KyMTDCVersionName = 213;

// The base-case snapshot of a record: its mode and status for the difference view.
class TBCMTDCRecord : public TBCKyDataObject {
 public:
  static const TBCKyDataObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  // 0 "valid", any other status "No MTDC Record".
  std::string GetLinkStatusText() const override;
  std::uint8_t Mode = KyMTDCModeBlocked;
  std::uint8_t Status = 1;
};

// The descriptor of the three part types: object name, pretty name and the path
// "Network\MTDC Elements" when the caption store has none. The field lists of each type
// are answered by the functions given (MTDCFields.cpp).
class TMTDCPartClass : public TPSElementClass {
 public:
  struct TFieldLists {
    std::vector<TKyFieldAddress> Required;
    std::vector<TKyFieldAddress> FileFormat;
    std::vector<TKyFieldAddress> ExtraKeys;
    std::vector<const TKyObjectClass*> (*SubDataClasses)() = nullptr;
    // The class of the part's GE record, whose fields the part offers besides its own.
    const TGEReallyBasic& (*GEPrototype)() = nullptr;
  };
  TMTDCPartClass(TKyObjectClassSpec spec, std::string objectName, std::u16string prettyName,
                 TFieldLists lists);
  std::string objectName() const override;
  std::u16string objectNamePretty() const override;
  std::u16string objectPathPretty() const override;
  TSGFieldList NewRequiredFieldList() const override;
  void addFileFormatFields(TSGFieldList& list) const override;
  std::optional<TSGFieldList> GetExtraKeyFieldList() const override;
  std::vector<const TKyObjectClass*> GetSubDataClasses() const override;
  // The fields of the part's GE record (under "EPC File\", with GE data shown) where the part
  // has none of its own; a header of the record class replaces the part's.
  std::u16string SGGetFieldAvail(std::uint16_t fieldType, int location, int& highestLocation,
                                 const IKyObjectDataModel* model) const override;
  std::u16string SGGetColHeader(std::uint16_t fieldType, int location,
                                const IKyObjectDataModel* model) const override;
  std::u16string sgGetFieldDescription(std::uint16_t fieldType, int location) const override;

 private:
  std::string objectName_;
  std::u16string prettyName_;
  TFieldLists lists_;
};

// The record's descriptor: also takes part in area/zone filtering.
class TMultiTerminalDCClass : public TMTDCPartClass {
 public:
  using TMTDCPartClass::TMTDCPartClass;
  // "Network" (the parts stand under "Network\MTDC Elements").
  std::u16string objectPathPretty() const override;
  bool UsesAreaZoneFilter() const override;
  bool IsNetworkElement() const override;
};

// ---------------------------------------------------------------------------------------
// DC bus

class TMTDCBus : public TPSElement {
 public:
  TMTDCBus(TMultiTerminalDC* record, std::int16_t number, TBus* acBus, std::int32_t areaNum,
           std::int32_t zoneNum, std::string_view name, std::int16_t secondNumber,
           double groundResistance, std::int32_t ownerNum, double voltage, double baseVoltage);
  ~TMTDCBus() override;

  static const TMTDCPartClass& StaticClass();
  const TKyObjectClass& Class() const override;

  TMultiTerminalDC* GetRecord() const { return record_; }
  void SetRecord(TMultiTerminalDC* record);
  TPowerSystem* GetCase() const { return case_; }
  IKyObjectDataModel* GetDataModel() const override;

  std::int16_t GetNumber() const { return number_; }
  void SetNumber(std::int16_t number) { number_ = number; }
  TBus* GetACBus() const { return acBus_; }
  // A new AC bus leaves the case's area and zone links stale, as a new number does.
  void SetACBus(TBus* bus);
  std::int32_t GetAreaNum() const { return areaNum_; }
  // A new number leaves the case's area and zone links stale (the DC ties read it).
  void SetAreaNum(std::int32_t number);
  std::int32_t GetZoneNum() const { return zoneNum_; }
  void SetZoneNum(std::int32_t number);
  const std::string& GetName() const { return name_; }
  // Keeps the first 8 characters.
  void SetName(std::string_view name);
  std::int16_t GetSecondNumber() const { return secondNumber_; }
  void SetSecondNumber(std::int16_t number) { secondNumber_ = number; }
  double GetGroundResistance() const { return groundResistance_; }
  void SetGroundResistance(double ohms) { groundResistance_ = static_cast<float>(ohms); }
  std::int32_t GetOwnerNum() const { return ownerNum_; }
  void SetOwnerNum(std::int32_t number) { ownerNum_ = number; }
  // The DC voltage (kV), result of the solution.
  double GetVoltage() const { return voltage_; }
  void SetVoltage(double kV) { voltage_ = kV; }
  double GetBaseVoltage() const { return baseVoltage_; }
  void SetBaseVoltage(double value) { baseVoltage_ = static_cast<float>(value); }
  std::uint8_t GetGEFlag() const { return geFlag_; }
  void SetGEFlag(std::uint8_t flag) { geFlag_ = flag; }
  // The bus's GE record (network/ge/GEDCRecords.h); null while it has none.
  TGEDCBus* GetGERecord() const { return geRecord_.get(); }
  // False for a part an EPC reader added (a converter's own DC bus and its link), which the
  // EPC writer leaves out. Not stored.
  bool GetWriteToEPC() const { return writeToEPC_; }
  void SetWriteToEPC(bool value) { writeToEPC_ = value; }
  void SetGERecord(std::unique_ptr<TGEDCBus> record);
  // The row of the bus in the DC network solution; 0 for the voltage-control bus and for
  // buses out of service.
  std::int32_t GetSolutionIndex() const { return solutionIndex_; }
  void SetSolutionIndex(std::int32_t index) { solutionIndex_ = index; }
  bool GetOutOfService() const { return outOfService_; }
  void SetOutOfService(bool value) { outOfService_ = value; }

  // The number as text.
  std::string whoAmI(int style, int width) const override;
  // A copy for Record: the stored values, the AC bus of the same number in Record's case,
  // then the solution index, out-of-service flag and owner of this bus.
  std::unique_ptr<TMTDCBus> CopyFor(TMultiTerminalDC* record) const;
  int CheckValidity(int mode, std::uint16_t fieldType, int location,
                    std::string& reason) const override;

  // ---- Native case file (MTDCRecord.cpp): the bus's own fields, then its labels ----
  bool SaveToStream(TKyStream& stream, int version, std::string* errorText) const override;
  // The part of Record (its case looks up the AC bus); labels not read. Null with the reason.
  static std::unique_ptr<TMTDCBus> CreateFromStream(TKyStream& stream, TMultiTerminalDC* record,
                                                    int version, std::string* errorText);

  // ---- Field protocol (MTDCFields.cpp) ----
  long double SGGetValue(std::uint16_t fieldType, int location, int mode,
                         bool& valid) const override;
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value,
                   const std::string& extraText, int location) override;

 private:
  std::int32_t solutionIndex_ = 0;
  TMultiTerminalDC* record_ = nullptr;
  TPowerSystem* case_ = nullptr;
  std::int16_t number_ = 0;
  TBus* acBus_ = nullptr;
  std::int32_t areaNum_ = 0;
  std::int32_t zoneNum_ = 0;
  std::string name_;
  std::int16_t secondNumber_ = 0;
  float groundResistance_ = 0;
  std::int32_t ownerNum_ = 0;
  double voltage_ = 0;
  float baseVoltage_ = 0;
  std::uint8_t geFlag_ = 1;
  std::unique_ptr<TGEDCBus> geRecord_;
  bool writeToEPC_ = true;
  bool outOfService_ = false;
};

// ---------------------------------------------------------------------------------------
// Converter

// The data of a converter that its constructor takes.
struct TMTDCConverterData {
  TBus* ACBus = nullptr;
  std::int16_t Bridges = 0;
  double AngleMax = 0;  // degrees
  double AngleMin = 0;
  double Rc = 0;  // ohms per bridge
  double Xc = 0;
  double BaseAC = 0;  // kV
  double Ratio = 1;
  double Tap = 1;
  double FixedACTap = 1;
  double TapMax = 1;
  double TapMin = 1;
  double TapStep = 0;
  double Setpoint = 0;  // MW, A, or the DC voltage (kV) of the voltage-control converter
  double ScheduledVoltage = 0;  // kV
  double ParticipationFactor = 0;
  double Margin = 0;
  std::int32_t Code = 0;
  double MaxCurrent = 0;  // amperes; 0 or less: no limit
  double ModeSwitchVoltage = 0;
  char Type = KyMTDCRectifier;
  std::uint8_t Status = 1;
};

class TMTDCConverter : public TPSElement {
 public:
  TMTDCConverter(TMultiTerminalDC* record, const TMTDCConverterData& data);
  ~TMTDCConverter() override;

  static const TMTDCPartClass& StaticClass();
  const TKyObjectClass& Class() const override;

  TMultiTerminalDC* GetRecord() const { return record_; }
  void SetRecord(TMultiTerminalDC* record) { record_ = record; }
  IKyObjectDataModel* GetDataModel() const override;

  // ---- Stored values ----

  TBus* GetACBus() const { return acBus_; }
  // The converter's GE record (network/ge/GEDCRecords.h); null while it has none.
  TGEDCConverter* GetGERecord() const { return geRecord_.get(); }
  void SetGERecord(std::unique_ptr<TGEDCConverter> record);
  // A new AC bus leaves the case's area and zone links stale (the DC ties read it).
  void SetACBus(TBus* bus);
  std::int16_t GetBridges() const { return bridges_; }
  void SetBridges(std::int16_t value) { bridges_ = value; }
  double GetAngleMax() const { return angleMax_; }
  void SetAngleMax(double degrees) { angleMax_ = static_cast<float>(degrees); }
  double GetAngleMin() const { return angleMin_; }
  void SetAngleMin(double degrees) { angleMin_ = static_cast<float>(degrees); }
  double GetRc() const { return rc_; }
  void SetRc(double ohms) { rc_ = static_cast<float>(ohms); }
  double GetXc() const { return xc_; }
  void SetXc(double ohms) { xc_ = static_cast<float>(ohms); }
  double GetBaseAC() const { return baseAC_; }
  void SetBaseAC(double kV) { baseAC_ = static_cast<float>(kV); }
  double GetRatio() const { return ratio_; }
  // A value below 0.01 is stored as 1.
  void SetRatio(double ratio) { ratio_ = static_cast<float>(ratio < 0.01 ? 1.0 : ratio); }
  double GetTap() const { return tap_; }
  void SetTap(double tap) { tap_ = static_cast<float>(tap); }
  double GetFixedACTap() const { return fixedACTap_; }
  void SetFixedACTap(double tap) { fixedACTap_ = static_cast<float>(tap); }
  double GetTapMax() const { return tapMax_; }
  void SetTapMax(double tap) { tapMax_ = static_cast<float>(tap); }
  double GetTapMin() const { return tapMin_; }
  void SetTapMin(double tap) { tapMin_ = static_cast<float>(tap); }
  double GetTapStep() const { return tapStep_; }
  void SetTapStep(double step) { tapStep_ = static_cast<float>(step); }
  // The entered setpoint (Entered) or the working one the solution uses and changes.
  double GetSetpoint(bool entered) const { return entered ? enteredSetpoint_ : workingSetpoint_; }
  // Sets both.
  void SetSetpoint(double value);
  void SetWorkingSetpoint(double value) { workingSetpoint_ = static_cast<float>(value); }
  // The scheduled DC voltage; after a solution the solved DC voltage of every converter but
  // the voltage-control one.
  double GetScheduledVoltage() const { return scheduledVoltage_; }
  void SetScheduledVoltage(double kV) { scheduledVoltage_ = kV; }
  double GetParticipationFactor() const { return participationFactor_; }
  void SetParticipationFactor(double value) { participationFactor_ = static_cast<float>(value); }
  double GetMargin() const { return margin_; }
  void SetMargin(double fraction) { margin_ = static_cast<float>(fraction); }
  std::int32_t GetCode() const { return code_; }
  void SetCode(std::int32_t code) { code_ = code; }
  // The DC current (kA), result of the solution.
  double GetDCCurrent() const { return idc_; }
  void SetDCCurrent(double current) { idc_ = current; }
  double GetMaxCurrent() const { return maxCurrent_; }
  void SetMaxCurrent(double amperes) { maxCurrent_ = static_cast<float>(amperes); }
  // Alpha of a rectifier, gamma of an inverter (radians).
  double GetAngle() const { return angle_; }
  void SetAngle(double radians) { angle_ = radians; }
  double GetP() const { return p_; }
  double GetQ() const { return q_; }
  void SetPQ(double p, double q) {
    p_ = p;
    q_ = q;
  }
  char GetType() const { return type_; }
  void SetType(char type) { type_ = type; }
  bool GetInactive() const { return inactive_; }
  void SetInactive(bool value) { inactive_ = value; }
  std::uint8_t GetStatusValue() const { return status_; }
  void SetStatusValue(std::uint8_t status) { status_ = status; }
  bool IsClosed() const { return status_ == 1; }
  bool GetStatus() const override { return status_ == 1; }
  double GetModeSwitchVoltageOwn() const { return modeSwitchVoltage_; }
  void SetModeSwitchVoltageOwn(double kV) { modeSwitchVoltage_ = static_cast<float>(kV); }
  std::int32_t GetDCBusNumber() const { return dcBusNumber_; }
  void SetDCBusNumber(std::int32_t number) { dcBusNumber_ = number; }
  // +1 for a rectifier, -1 for an inverter.
  int GetSign() const { return type_ == KyMTDCInverter ? -1 : 1; }

  // ---- Record and DC bus ----

  // The record's DC bus whose AC bus is this converter's (the last such one).
  TMTDCBus* FindDCBus() const;
  // Has an AC bus whose voltage is not 0 and that lies in an energized island.
  bool IsACBusEnergized() const;
  std::uint8_t GetRecordMode() const;
  // The AC bus's description in style 2 ("" without one).
  std::string DescribeACBus(bool withTypeName) const;

  // A copy for Record: every stored value (the entered setpoint as both setpoints), the AC
  // bus of the same number in Record's case, then this converter's angle, P and Q.
  std::unique_ptr<TMTDCConverter> CopyFor(TMultiTerminalDC* record) const;
  int CheckValidity(int mode, std::uint16_t fieldType, int location,
                    std::string& reason) const override;

  // ---- Native case file (MTDCRecord.cpp): the converter's own fields, then its labels ----
  bool SaveToStream(TKyStream& stream, int version, std::string* errorText) const override;
  static std::unique_ptr<TMTDCConverter> CreateFromStream(TKyStream& stream,
                                                          TMultiTerminalDC* record, int version,
                                                          std::string* errorText);

  // ---- Field protocol (MTDCFields.cpp) ----
  long double SGGetValue(std::uint16_t fieldType, int location, int mode,
                         bool& valid) const override;
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;
  bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
              std::u16string& yesCaption, std::u16string& noCaption,
              const std::string& text) override;

  // ==== Converter equations (MTDCConverter.cpp) ====

  // Tap + fixed AC tap - 1; exactly 0 gives 1.
  double GetEffectiveTap() const;
  // Transformer ratio times AC base voltage (kV).
  double GetDCBaseVoltage() const;
  // The larger of the record's and the converter's mode switch voltage (kV).
  double GetModeSwitchVoltage() const;
  // The signed current order (kA) at the converter's present DC voltage.
  double GetCurrentOrderAtVoltage() const;
  // The magnitude of the current order (kA) the allocation works with; 0 when open. A
  // value just below a limited maximum (within 0.5 A) is the maximum.
  double GetCurrentOrder() const;
  // The per-unit DC power the converter injects into its DC bus at V per unit of Vbase kV,
  // and its derivative against V.
  double GetPowerOrder(double vBase, double v) const;
  double GetPowerOrderDerivative(double vBase, double v) const;
  // The firing angle (alpha of a rectifier, gamma of an inverter; radians) at an effective
  // tap. False when the converter equation cannot be evaluated (a zero divisor): the caller
  // decides what that means.
  bool GetFiringAngle(double tap, double& angle) const;
  // Stores the firing angle, P and Q for the present DC voltage and current.
  void CalculatePQ();
  // P and Q at the given firing angle for the present DC voltage and current (the stored
  // values unchanged); false when the equations fail.
  bool CalculatePQAtAngle(double angle, double& p, double& q) const;
  // Sets only the entered setpoint (an export's temporary change).
  void SetEnteredSetpoint(double value) { enteredSetpoint_ = static_cast<float>(value); }
  // P and Q (per unit), calculated first unless the case shows transient-stability values.
  void GetPQ(double& p, double& q);
  // The stored P and Q for kinds 0 to 2; the outputs are left as they are for others.
  void GetPQOfKind(int kind, double& p, double& q) const;
  void ScalePQ(double newBase, double oldBase);
  // The derivatives of P and Q against the AC bus voltage magnitude for the Newton power
  // flow, at the present AC voltage: the DC current held, the DC voltage held except at a
  // converter that took over voltage control at its limit, whose DC voltage follows what it
  // can reach at its minimum angle.
  double GetPDerivative() const;
  double GetQDerivative() const;
  // Inspection, for tests and diagnostics: P and Q of that model at an AC voltage (the
  // values the derivatives differentiate).
  void GetPQAtVoltage(double vac, double& p, double& q) const;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value,
                   const std::string& extraText, int location) override;

 private:
  // P, Q and the firing angle at an AC voltage; with FollowLimit the DC voltage of a
  // converter that took over voltage control follows what it can reach. False when the
  // equations fail.
  template <class T>
  bool EvaluatePQ(T vac, bool followLimit, T& p, T& q, T& angle) const;
  bool CanRun() const;

  TMultiTerminalDC* record_ = nullptr;
  float modeSwitchVoltage_ = 0;
  std::int16_t bridges_ = 0;
  float angleMax_ = 0;
  float angleMin_ = 0;
  float rc_ = 0;
  float xc_ = 0;
  float baseAC_ = 0;
  float ratio_ = 1;
  float tap_ = 1;
  float fixedACTap_ = 1;
  float tapMax_ = 1;
  float tapMin_ = 1;
  float tapStep_ = 0;
  float enteredSetpoint_ = 0;
  float workingSetpoint_ = 0;
  double scheduledVoltage_ = 0;
  float participationFactor_ = 0;
  float margin_ = 0;
  std::int32_t code_ = 0;
  TBus* acBus_ = nullptr;
  double idc_ = 0;
  float maxCurrent_ = 0;
  double angle_ = 0;
  double p_ = 0;
  double q_ = 0;
  char type_ = KyMTDCRectifier;
  bool inactive_ = false;
  std::uint8_t status_ = 1;
  std::int32_t dcBusNumber_ = 0;
  std::unique_ptr<TGEDCConverter> geRecord_;
};

// ---------------------------------------------------------------------------------------
// DC line

class TMTDCLine : public TKyBranchDataObject {
 public:
  TMTDCLine(TMultiTerminalDC* record, std::int16_t fromBus, std::int16_t toBus, char circuit,
            double resistance, double inductance, std::uint8_t status);
  ~TMTDCLine() override;
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;

  static const TMTDCPartClass& StaticClass();
  const TKyObjectClass& Class() const override;

  TMultiTerminalDC* GetRecord() const { return record_; }
  void SetRecord(TMultiTerminalDC* record);
  TPowerSystem* GetCase() const { return case_; }
  IKyObjectDataModel* GetDataModel() const override;

  std::int16_t GetFromBusNumber() const { return fromBus_; }
  std::int16_t GetToBusNumber() const { return toBus_; }
  void SetEnds(std::int16_t fromBus, std::int16_t toBus) {
    fromBus_ = fromBus;
    toBus_ = toBus;
  }
  // The end buses, resolved through the record (null when missing).
  TMTDCBus* GetFromBus() const;
  TMTDCBus* GetToBus() const;
  char GetCircuit() const { return circuit_; }
  void SetCircuit(char circuit) { circuit_ = circuit; }
  // The resistance, floored at 1e-7 in magnitude.
  double GetR() const;
  void SetR(double ohms);
  double GetInductance() const { return inductance_; }
  void SetInductance(double value) { inductance_ = static_cast<float>(value); }
  // 1 metered at the from end, 0 at the to end.
  std::uint8_t GetMeteredEnd() const { return meteredEnd_; }
  void SetMeteredEnd(std::uint8_t end) { meteredEnd_ = end; }
  std::uint8_t GetGEFlag() const { return geFlag_; }
  void SetGEFlag(std::uint8_t flag) { geFlag_ = flag; }
  // The line's GE record (network/ge/GEDCRecords.h); null while it has none.
  TGEDCLine* GetGERecord() const { return geRecord_.get(); }
  // False for a part an EPC reader added (a converter's own DC bus and its link), which the
  // EPC writer leaves out. Not stored.
  bool GetWriteToEPC() const { return writeToEPC_; }
  void SetWriteToEPC(bool value) { writeToEPC_ = value; }
  void SetGERecord(std::unique_ptr<TGEDCLine> record);
  // The current from the from bus to the to bus (kA), result of the solution.
  double GetCurrent() const { return current_; }
  void SetCurrent(double current) { current_ = current; }
  // (from bus voltage - to bus voltage) / R; 0 without a record or an end bus.
  double CalculateCurrent() const;
  // Current times the from bus voltage (location 0) or minus current times the to bus
  // voltage (location 1), in MW; 0 without a record or the end bus.
  double GetEndMW(int end) const;

  std::string whoAmI(int style, int width) const override;
  // 0 the from DC bus, 1 the to DC bus, otherwise the inherited answer (0 without a record).
  int GetTerminalIndex(const TKyObject* bus) const override;
  // Ends, circuit, resistance, inductance and status; metered end and GE flag defaults.
  std::unique_ptr<TMTDCLine> CopyFor(TMultiTerminalDC* record) const;
  int CheckValidity(int mode, std::uint16_t fieldType, int location,
                    std::string& reason) const override;

  // ---- Native case file (MTDCRecord.cpp): the line's own fields, then its labels ----
  bool SaveToStream(TKyStream& stream, int version, std::string* errorText) const override;
  static std::unique_ptr<TMTDCLine> CreateFromStream(TKyStream& stream, TMultiTerminalDC* record,
                                                     int version, std::string* errorText);

  // ---- Field protocol (MTDCFields.cpp) ----
  long double SGGetValue(std::uint16_t fieldType, int location, int mode,
                         bool& valid) const override;
  bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
              std::u16string& yesCaption, std::u16string& noCaption,
              const std::string& text) override;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value,
                   const std::string& extraText, int location) override;

 private:
  TMultiTerminalDC* record_ = nullptr;
  double current_ = 0;
  TPowerSystem* case_ = nullptr;
  std::int16_t fromBus_ = 0;
  std::int16_t toBus_ = 0;
  char circuit_ = '1';
  float resistance_ = 0;
  std::uint8_t meteredEnd_ = 1;
  float inductance_ = 0;
  std::uint8_t geFlag_ = 1;
  std::unique_ptr<TGEDCLine> geRecord_;
  bool writeToEPC_ = true;
};

// ---------------------------------------------------------------------------------------
// Lists (each owns its items)

template <class T>
class TMTDCOwnedList {
 public:
  TMTDCOwnedList() = default;
  TMTDCOwnedList(const TMTDCOwnedList&) = delete;
  TMTDCOwnedList& operator=(const TMTDCOwnedList&) = delete;
  // Frees the items from the last to the first.
  ~TMTDCOwnedList() { Clear(); }

  int Count() const { return static_cast<int>(items_.size()); }
  bool Empty() const { return items_.empty(); }
  // Null outside 0 .. Count - 1.
  T* GetItem(int index) const {
    return index >= 0 && index < Count() ? items_[static_cast<std::size_t>(index)].get() : nullptr;
  }
  T* Add(std::unique_ptr<T> item) {
    items_.push_back(std::move(item));
    return items_.back().get();
  }
  // Takes the item out of the list and answers it (null when not held).
  std::unique_ptr<T> Extract(const T* item) {
    for (auto it = items_.begin(); it != items_.end(); ++it)
      if (it->get() == item) {
        std::unique_ptr<T> taken = std::move(*it);
        items_.erase(it);
        return taken;
      }
    return nullptr;
  }
  void Clear() {
    while (!items_.empty()) items_.pop_back();
  }
  // Removes empty entries.
  void Pack() {
    std::erase_if(items_, [](const std::unique_ptr<T>& item) { return !item; });
  }
  // Sorts by the comparison (-1, 0, 1), keeping equal items in their order.
  template <class TCompare>
  void Sort(TCompare compare) {
    std::stable_sort(items_.begin(), items_.end(),
                     [&](const std::unique_ptr<T>& a, const std::unique_ptr<T>& b) {
                       return compare(*a, *b) < 0;
                     });
  }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::vector<std::unique_ptr<T>> items_;
};

class TMTDCBusList : public TMTDCOwnedList<TMTDCBus> {
 public:
  TMTDCBus* FindByNumber(int number) const;
  // Appends copies of the source's buses for Record.
  void CopyFrom(const TMTDCBusList& source, TMultiTerminalDC* record);
};

class TMTDCConvList : public TMTDCOwnedList<TMTDCConverter> {
 public:
  TMTDCConverter* FindByACBus(const TBus* bus) const;
  TMTDCConverter* FindByACBusNumber(int number) const;
  void CopyFrom(const TMTDCConvList& source, TMultiTerminalDC* record);
  // Fixes each converter's type from the signs of the entered setpoints; the converter at
  // the control bus takes the type that balances the others (MTDCSolve.cpp).
  void AssignConverterTypes(const TBus* controlBus);
};

class TMTDCLineList : public TMTDCOwnedList<TMTDCLine> {
 public:
  TMTDCLine* FindLine(int fromBus, int toBus, char circuit) const;
  void CopyFrom(const TMTDCLineList& source, TMultiTerminalDC* record);
};

// By number; by AC bus number; by from number, to number, then circuit. -1, 0 or 1.
int CompareMTDCBuses(const TMTDCBus& a, const TMTDCBus& b);
int CompareMTDCConverters(const TMTDCConverter& a, const TMTDCConverter& b);
int CompareMTDCLines(const TMTDCLine& a, const TMTDCLine& b);

// The undo data of the voltage-control swap made for a PTI RAW export.
struct TMessWithMTDCForPTI {
  TMTDCConverter* Rectifier = nullptr;
  float RectifierSetpoint = 0;
  TMTDCConverter* Inverter = nullptr;
  float InverterSetpoint = 0;
};

// ---------------------------------------------------------------------------------------
// The record

class TMultiTerminalDC : public TKyBranchDataObject {
 public:
  // Status 1 closed; the control bus is looked up by number in the case (present and
  // entered); name "MTDC Line " + number.
  TMultiTerminalDC(TPowerSystem* ownerCase, std::uint8_t status, double modeSwitchVoltage,
                   std::int32_t altControlBusNumber, std::int32_t controlBusNumber,
                   std::uint8_t mode, std::int16_t number);
  ~TMultiTerminalDC() override;

  static const TMultiTerminalDCClass& StaticClass();
  const TKyObjectClass& Class() const override;

  // Copies number, mode, control bus (by the number of the source's present control bus, in
  // this record's case), mode switch voltage, alternate control bus number and status, then
  // appends copies of the source's DC buses, converters and DC lines. Only from a record.
  void AssignData(const TKyObject& source) override;

  TPowerSystem* GetCase() const { return case_; }
  IKyObjectDataModel* GetDataModel() const override;

  // ---- Stored values ----

  std::int16_t GetNumber() const { return number_; }
  void SetNumber(std::int16_t number) { number_ = number; }
  const std::string& GetName() const { return name_; }
  void SetName(std::string_view name) { name_ = std::string(name); }
  std::uint8_t GetMode() const { return mode_; }
  // Stores the mode (SetMode also solves).
  void SetModeValue(std::uint8_t mode) { mode_ = mode; }
  std::uint8_t GetStatusValue() const { return status_; }
  void SetStatusValue(std::uint8_t status) { status_ = status; }
  bool GetStatus() const override { return status_ == 1; }
  double GetModeSwitchVoltage() const { return modeSwitchVoltage_; }
  void SetModeSwitchVoltage(double kV) { modeSwitchVoltage_ = static_cast<float>(kV); }
  std::int32_t GetAltControlBusNumber() const { return altControlBusNumber_; }
  void SetAltControlBusNumber(std::int32_t number) { altControlBusNumber_ = number; }
  bool GetVoltageControlMoved() const { return voltageControlMoved_; }
  void SetVoltageControlMoved(bool value) { voltageControlMoved_ = value; }

  // The entered control bus (Entered) or the present one, and its number (0 without one).
  TBus* GetControlBus(bool entered) const { return entered ? enteredControlBus_ : controlBus_; }
  std::int32_t GetControlBusNumber(bool entered) const;
  // Both the present and the entered control bus.
  void SetControlBusNumber(std::int32_t number);
  void SetControlBus(TBus* bus);
  // Only the present (or only the entered) control bus.
  void SetPresentControlBus(TBus* bus) { controlBus_ = bus; }
  void SetEnteredControlBus(TBus* bus) { enteredControlBus_ = bus; }

  TMTDCBusList& Buses() { return buses_; }
  const TMTDCBusList& Buses() const { return buses_; }
  TMTDCConvList& Converters() { return converters_; }
  const TMTDCConvList& Converters() const { return converters_; }
  TMTDCLineList& Lines() { return lines_; }
  const TMTDCLineList& Lines() const { return lines_; }
  // Adds a part owned by the record (its record and case set); a converter also joins the
  // connection list of its AC bus while the case holds the record.
  TMTDCBus* AddBus(std::unique_ptr<TMTDCBus> bus);
  TMTDCConverter* AddConverter(std::unique_ptr<TMTDCConverter> converter);
  TMTDCLine* AddLine(std::unique_ptr<TMTDCLine> line);
  // Frees every converter (their connection records leave the AC buses; the case's tie
  // lists are made again on their next use).
  void ClearConverters();

  const TBCKyDataObject* GetBaseCaseRecord() const override { return baseCase_; }
  void SetBaseCaseRecord(const TBCKyDataObject* record) { baseCase_ = record; }

  // ---- Questions and look-ups ----

  // Status closed and mode not blocked.
  bool IsActive() const;
  TMTDCBus* FindDCBus(int number) const;
  TMTDCLine* FindDCLine(int fromBus, int toBus, char circuit) const;
  bool HasConverterAtBus(const TBus* bus) const;
  // The AC bus of the first converter of the type ('R' or 'I'); null when none.
  TBus* FindConverterBusByType(char type) const;
  // The converter at the present control bus (null when none).
  TMTDCConverter* GetVoltageControlConverter() const;
  // P and Q (per unit) of the converter at the bus, calculated first.
  void GetConverterPQAtBus(const TBus* bus, double& p, double& q);
  // The stored P and Q of the case's value kind of the converter at the bus, the AC buses
  // of all other converters in List; false (List emptied) when no converter stands there.
  bool GetConverterFlowAtBus(const TBus* bus, double& p, double& q, std::vector<TBus*>& list);
  // Every converter's P and Q times old base / new base.
  void ScaleConverterPQ(double newBase, double oldBase);
  // Kind 1: every converter with an AC bus is external; kind 2: any is; other kinds true.
  bool IsExternal(int kind) const;
  // The record number as text.
  std::string whoAmI(int style, int width) const override;

  // ---- Connection records at the converters' AC buses ----

  // A kind-5 record of the record at every converter's AC bus (once per bus).
  void AttachConnections();
  void DetachConnections();
  // Set by the case while it holds the record.
  bool GetHeldByCase() const { return heldByCase_; }
  void SetHeldByCase(bool value) { heldByCase_ = value; }

  // ---- Filters and validity ----

  bool MeetsAreaZoneFilter() const override;
  int CheckValidity(int mode, std::uint16_t fieldType, int location,
                    std::string& reason) const override;

  // ==== Native case file (MTDCRecord.cpp) ====

  // Writes the record of the version: its own fields, its DC buses, converters and DC
  // lines (each with its labels), then its own labels. False with the reason when the
  // stream does not take it or a text does not fit (nothing is then written).
  bool SaveToStream(TKyStream& stream, int version, std::string* errorText) const override;
  // Reads a record with its parts (each part's labels with it) but without its own labels;
  // AC buses and the control bus are those of the case with the numbers read. Null with
  // the reason for a damaged or short record (the parts' GE records read with them).
  static std::unique_ptr<TMultiTerminalDC> CreateFromStream(TKyStream& stream,
                                                            TPowerSystem& ownerCase, int version,
                                                            std::string* errorText);
  // Reads a record and its labels and adds it to the case; null with the reason for a
  // damaged record (the case unchanged).
  static TMultiTerminalDC* ReadIntoCase(TKyStream& stream, int version, TPowerSystem& ownerCase,
                                        std::string* errorText);

  // ==== SUBDATA blocks "MTDCBus", "MTDCConverter", "MTDCTransmissionLine" (MTDCSubData.cpp) ====

  // 0 (always written) for the three part classes, 1 (never) for any other class.
  int SubDataWriteMode(const TKyObjectClass& cls) const;
  // The block's lines for the parts of the class (nothing for another class).
  std::vector<std::string> WriteSubData(const TKyObjectClass& cls, char delimiter,
                                        int indent) const;
  // Replaces the parts of the class with those of a block read after its opening line;
  // bad lines are logged and skipped. False at the end of the source, and for another
  // class (nothing read).
  bool ReadSubData(const TKyObjectClass& cls, TSubDataLineSource& source, char delimiter,
                   IKyLogSink* log);

  // ==== Field protocol (MTDCFields.cpp) ====

  long double SGGetValue(std::uint16_t fieldType, int location, int mode,
                         bool& valid) const override;
  bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
              std::u16string& yesCaption, std::u16string& noCaption,
              const std::string& text) override;

  // ==== DC network solution (MTDCNetwork.cpp) ====

  // The DC bus voltages, converter DC voltages and currents and the DC line currents from
  // the converters' orders (Newton iteration; DCApprox: one linear solve). AllConverters
  // lets converters at dead AC buses take part.
  void SolveDCNetwork(bool dcApprox, bool allConverters);
  // The iterations the last Newton solution took.
  int GetLastIterationCount() const { return lastIterations_; }

  // ==== Setpoint allocation (MTDCAllocation.cpp) ====

  // Makes the working setpoints consistent with what the AC network allows; true when the
  // record can be solved.
  bool AllocateSetpoints(bool dcApprox);
  // Sets the working setpoint from a current magnitude I (kA); logs a change with Log.
  void SetSetpointFromCurrent(std::string_view suffix, bool log, TMTDCConverter& converter,
                              double current);
  // Spreads a current change (kA) over the usable converters of the type.
  void DistributeCurrentChange(char type, int attempt, double change);
  // Brings the converters of the type within their maximum currents.
  void EnforceMaxCurrent(char type);

  // ==== Solution driver (MTDCSolve.cpp) ====

  // One solution step: true when the converters' P and Q moved by at most 0.01 per unit.
  bool Solve(bool restart, bool dcApprox);
  // One DC solution and new P and Q, without allocation.
  void UpdateFlows();
  void PrepareSolution();
  // Readies the record for a check of the case: the record and its parts take the case, its
  // converters stand in the order of their AC bus numbers. Answers what keeps the record
  // from being solved: an entry for each converter without an AC bus, and one when an
  // active record's control bus holds none of its converters (empty when nothing does).
  enum class TPrepareProblem : std::uint8_t { ConverterWithoutACBus = 1, ControlBusWithoutConverter = 2 };
  std::vector<TPrepareProblem> Prepare(TPowerSystem& ps);
  // A new control mode: the other converters' setpoints follow, then the record solves.
  void SetMode(std::uint8_t mode);

  // ==== Export preparation and renumbering (MTDCExport.cpp) ====

  void PrepareForPTIWrite();
  void RestoreAfterPTIWrite();
  // Gives the DC buses the numbers given, in list order (a bus beyond the list keeps its
  // own); RestoreDCBusNumbers gives them back.
  void RenumberDCBuses(const std::vector<std::int32_t>& numbers);
  void RestoreDCBusNumbers();
  void AssignConverterDCBuses();
  std::uint8_t GetSavedMode() const { return savedMode_; }
  void SetSavedMode(std::uint8_t mode) { savedMode_ = mode; }
  const TCrossRefList* GetRenumbering() const { return renumbering_.get(); }
  const TMessWithMTDCForPTI* GetPTISwap() const { return ptiSwap_.get(); }

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value,
                   const std::string& extraText, int location) override;

 private:
  // The own fields of the record (after the element part, before the parts).
  bool ReadRecord(TKyStream& stream, int version, std::string* errorText);
  // The mode or status text of the kind (the base-case snapshot's for kinds 1 and 2).
  std::string TextByKind(bool status) const;

  // The Newton iteration and its pieces.
  void CalculateDCMismatch(TKyDVector& mismatch, const TKyDVector& v, double q,
                           bool allConverters) const;
  void BuildDCJacobian(TSparMat& jacobian, const TKyDVector& v, double q,
                       bool allConverters) const;
  void SolveLinearDCNetwork();
  // Calls Visit(i, j, R) for every conducting DC line: the solution indices of its ends and
  // its resistance in per unit of the voltage base Q.
  template <class TVisit>
  void ForEachConductingLine(double q, TVisit visit) const;
  // The converter at the DC bus's AC bus (null without one).
  TMTDCConverter* ConverterAt(const TMTDCBus& bus) const;
  // Every converter's P, Q and DC current, every DC bus voltage and DC line current 0.
  void ClearResults();
  // The tap and angle step of the solution driver for one converter; false when its
  // equations fail.
  bool AdjustConverterTap(TMTDCConverter& converter) const;
  // Replaces every DC line end and DC bus number through the renumbering list.
  void ApplyRenumbering(bool toNew);

  TPowerSystem* case_ = nullptr;
  std::uint8_t savedMode_ = 0;
  std::unique_ptr<TCrossRefList> renumbering_;
  std::unique_ptr<TMessWithMTDCForPTI> ptiSwap_;
  std::int16_t number_ = 0;
  std::string name_;
  std::uint8_t mode_ = KyMTDCModeBlocked;
  bool voltageControlMoved_ = false;
  TBus* controlBus_ = nullptr;
  TBus* enteredControlBus_ = nullptr;
  float modeSwitchVoltage_ = 0;
  std::int32_t altControlBusNumber_ = 0;
  TMTDCConvList converters_;
  TMTDCBusList buses_;
  TMTDCLineList lines_;
  std::uint8_t status_ = 1;
  const TBCKyDataObject* baseCase_ = nullptr;
  bool heldByCase_ = false;
  int lastIterations_ = 0;
};

// The case's records (owned).
class TMTDCList : public TMTDCOwnedList<TMultiTerminalDC> {
 public:
  // The first record with a DC line whose from or to bus has the number.
  TMultiTerminalDC* FindByDCBusNumber(int number) const;
  TMultiTerminalDC* FindByNumber(int number) const;
  // Every record's saved mode becomes its mode.
  void SaveModes();
};

}  // namespace ky
