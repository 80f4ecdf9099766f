// TBus, the node of the network model. Every device, branch and DC line of the case ends at
// a bus, and the power flow solves for the voltage of every bus.
//
// A bus holds its keys (number; name and nominal kV), its grouping (area, zone, owner,
// substation, limit group), its solved voltage (polar and rectangular), its fixed shunt,
// its OPF marginal costs, its geographic position, several flag bytes, and the references
// that the topology, regulation and consolidation code keep on it. The case
// (TPowerSystem) owns every bus and keeps them in a table sorted by number.
//
// The bus writes and reads its record of the native case file for every file version
// (see SaveToStream and CreateFromStream); texts in the record are Windows-1252.
#pragma once

#include <array>
#include <cmath>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "network/LimitDataStamp.h"
#include "network/LoadGatherStamp.h"
#include "network/PSElement.h"
#include "network/TSLoadModelHolder.h"
#include "network/buses/RegulatingDeviceList.h"
#include "network/ge/GERecords.h"
#include "objects/BCKyObject.h"
#include "options/QVCurveConstraints.h"

namespace ky {

class TBus;
class TPowerSystem;
class TGEMotor;
class TArea;
class TZone;
class TSubstation;
class TBusHub;
class TOwnerObject;
class TIsland;
class TSuperbus;
class TSubnet;
class TGen;
class TXFormer;
class TBusLoad;
class TSwitchedSHunt;
class TContingencyObjectViolList;
class TYBus;
class TLimitSet;
struct TBusFieldAnswer;
class TTRLine;
class TSubDataLineSource;
class IKyLogSink;
class TDCLine;
class TMSLine;
class T3WXFormer;

// Bus types.
inline constexpr std::int16_t KyBusTypeLoad = 0;
inline constexpr std::int16_t KyBusTypeGenerator = 2;
inline constexpr std::int16_t KyBusTypeSlack = 3;
inline constexpr std::int16_t KyBusTypeDisconnected = 4;

// The long name a bus gets without one (a native record before KyBusVersionLongName keeps
// none): the name, a blank and the nominal kV.
std::string BusDefaultLongName(const std::string& name, float nomKV);

// Case-file versions at which the bus record changed.
inline constexpr int KyBusVersionDoubleVoltage = 6;      // singles in 2-5, extended in 0-1
inline constexpr int KyBusVersionNoShuntByte = 2;
inline constexpr int KyBusVersionMarker = 9;
inline constexpr int KyBusVersionOwner = 12;
inline constexpr int KyBusVersionMarginalCosts = 24;     // before: legacy values after the marker
inline constexpr int KyBusVersionLimitGroup = 28;
inline constexpr int KyBusVersionLongName = 30;
inline constexpr int KyBusVersionLongBusName = 60;       // before: a length byte and 8 characters
inline constexpr int KyBusVersionFlagBytes = 68;
inline constexpr int KyBusVersionSecondBus = 88;
inline constexpr int KyBusVersionOwnLimits = 113;
inline constexpr int KyBusVersionGERecords = 123;
inline constexpr int KyBusVersionGeography = 124;
inline constexpr int KyBusVersionReservedBytes = 156;
inline constexpr int KyBusVersionAreaZone32 = 173;
inline constexpr int KyBusVersionFrequency = 209;
inline constexpr int KyBusVersionPriority = 218;

// Latitude and longitude of a bus whose position is not given.
inline constexpr double KyBusNoLatitude = 100.0;
inline constexpr double KyBusNoLongitude = 200.0;

// One branch end at a bus: the kind (0 AC branch, 1 DC line, 5 multi-terminal DC), the bus
// at the far end and the element.
struct TConnection {
  std::uint8_t Kind = 0;
  TBus* FarBus = nullptr;
  TPSElement* Element = nullptr;

  // The AC branch of the record; null for the other kinds.
  TTRLine* GetBranch() const;
  // AC branch: its status is closed (StatusOnly) or it is energized; DC line: in service;
  // multi-terminal DC record: status 1.
  bool IsClosed(bool statusOnly) const;
  // The element's terminal index of the bus.
  int GetTerminalIndex(const TBus* bus) const;
};

// The equation a bus's second Newton-Raphson row holds (the first is always its P
// balance): none (dead bus), its Q balance, P only, its own voltage, the voltage of the bus
// it regulates remotely, or none at all (slack bus).
enum class TPowerFlowEquationType : std::uint8_t { pfetD, pfetQ, pfetP, pfetV, pfetR, pfetS };

// Connection kinds.
inline constexpr std::uint8_t KyConnectionACBranch = 0;
inline constexpr std::uint8_t KyConnectionDCLine = 1;
inline constexpr std::uint8_t KyConnectionMultiTerminalDC = 5;

// Sums over the online generators of a bus (per unit).
struct TBusGenSums {
  double MW = 0;
  double Mvar = 0;
  double MvarMin = 0;
  double MvarMax = 0;
};

// The sums of the MW limits of the online generators of a bus; Usable is false when a
// generator has both limits 0 or when the two sums are equal.
struct TBusGenMWLimitSums {
  double Max = 0;
  double Min = 0;
  bool Usable = false;
};

// The six load parts (constant power, current and impedance; MW and Mvar), per unit.
struct TBusLoadParts {
  double SMW = 0;
  double IMW = 0;
  double ZMW = 0;
  double SMvar = 0;
  double IMvar = 0;
  double ZMvar = 0;
};

// The base-case record of a bus (the case tools make and fill it). Powers per unit of the
// system MVA base, the angle in radians.
class TBCBus : public TBCKyDataObject {
 public:
  static const TBCKyDataObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  // The area and zone records of the bus's groups in the same snapshot (null without).
  const TBCKyDataObject* AreaRecord = nullptr;
  const TBCKyDataObject* ZoneRecord = nullptr;
  // By the present groups its area and zone records are linked to.
  bool MeetsAreaZoneFilter() const override;
  std::int32_t BusNum = 0;
  std::string Name;
  float NomVolt = 0;
  std::int32_t AreaNum = 0;
  std::string AreaName;
  std::int32_t ZoneNum = 0;
  std::string ZoneName;
  std::int32_t OwnerNum = 0;
  std::string OwnerName;
  // Connected, and (only when connected) an online generator, a closed load and an
  // in-service switched shunt.
  bool Connected = true;
  bool HasOnlineGen = false;
  bool HasClosedLoad = false;
  bool HasInServiceShunt = false;
  double VoltPU = 1.0;
  double Angle = 0.0;
  float GenericSensP = 0;
  float GenericSensQ = 0;
  float LossSensMW = 0;
  float LossSensMvar = 0;
  // The fixed shunt: actual (at the voltage, 0 when disconnected) and nominal.
  double ShuntGActual = 0;
  double ShuntBActual = 0;
  double ShuntGNominal = 0;
  double ShuntBNominal = 0;
  // The switched shunts: actual and nominal totals, and the limit sums.
  double SwitchedMvar = 0;
  double SwitchedMW = 0;
  double SwitchedNominalMvar = 0;
  double SwitchedNominalMW = 0;
  double SwitchedMaxMvar = 0;
  double SwitchedMinMvar = 0;
  double MCMW = 0;
  double MCMvar = 0;
  double MCVolt = 0;
  float MWMCEnergy = 0;
  float MWMCCongestion = 0;
  float MWMCLosses = 0;
  float MvarMCCongestion = 0;
  float MvarMCLosses = 0;
  double Frequency = 0;
  // Half the absolute MW and Mvar of every injection and flow at the bus.
  double LineMW = 0;
  double LineMvar = 0;
  // 0 "valid", 100 "No Label", any other status "No Bus".
  std::string GetLinkStatusText() const override;

 protected:
  // The stored values of the record's own fields (BaseCaseRecordFields.cpp).
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
};

// The descriptor of the bus type ("Bus").
class TBusClass : public TPSElementClass {
 public:
  using TPSElementClass::TPSElementClass;
  const TTSResultInputClass* TSResultInputClass() const override;
  std::string objectName() const override;
  bool IsNetworkElement() const override;

  // ---- Extra fields and related classes (see BusAccessors.cpp) ----

  // The inherited list plus BusNomVolt and SubNum (location 0): a record that sets several
  // fields of a bus applies these first.
  TSGFieldList NewExtraFieldList() const override;
  // Generator, load, switched shunt, branch, substation, superbus, area, zone, owner,
  // interface, injection group, multi-section line, DC line, multi-terminal DC record,
  // three-winding transformer, in that order (the classes that exist).
  void AddRelatedObjects(std::vector<const TKyObjectClass*>& classes) const override;
  bool HasRelatedClasses() const override;
  // The marginal cost blocks: MWMarginalCostValues, MvarMarginalCostValues,
  // LPOPFMarginalControls (BusSubData.cpp).
  std::vector<const TKyObjectClass*> GetSubDataClasses() const override;

  // ---- Field protocol of the type (BusFields.cpp) ----
  std::u16string SGGetFieldAvail(std::uint16_t fieldType, int location, int& highestLocation,
                                 const IKyObjectDataModel* model) const override;
  std::u16string SGGetColHeader(std::uint16_t fieldType, int location,
                                const IKyObjectDataModel* model) const override;
  std::u16string sgGetFieldDescription(std::uint16_t fieldType, int location) const override;
  bool AllowsAnyLocation(std::uint16_t fieldType) const override;
  void GetListOfCommonlyUsedFieldTypes(TSGFieldList& list) const override;
  // Required and file-format fields (ElementKeyFields.cpp).
  TSGFieldList NewRequiredFieldList() const override;
  void addFileFormatFields(TSGFieldList& list) const override;
};

// The zero-sequence data of the switched shunts of a bus for fault analysis: their
// conductance and the susceptance per step of blocks 1 to 8 (per unit at 1 per unit
// voltage), for the first BlockCount blocks.
struct TSShuntSeqData {
  float G0 = 0;
  std::array<float, 8> BlockB0{};
  std::uint8_t BlockCount = 0;
  bool operator==(const TSShuntSeqData&) const = default;
};

// A bus's voltage exactly as the bus holds it: the rectangular parts, the magnitude, the
// angle and whether the angle is still to be worked out from the parts (TBus::HeldVoltage).
struct TBusHeldVoltage {
  double E = 0;
  double F = 0;
  double V = 0;
  double Angle = 0;
  bool AnglePending = false;
};

// Results an analysis keeps on a bus (the QV curves); the analysis defines the class.
class TBusAnalysisResults {
 public:
  virtual ~TBusAnalysisResults() = default;
};

// The values only some analyses, the OPF and the fault records leave on a bus. Most buses
// of a large case never hold one of them, so they live in a record of their own that the
// bus makes on the first write of a value other than its default.
struct TBusAnalysisValues {
  float LossSensMW = 0;
  float LossSensMvar = 0;
  float GenericSensP = 0;
  float GenericSensQV = 0;
  float ETLR = 0;
  float WTLR = 0;
  double LODFAngle = 0;
  // The base case's dV/dQ the contingency set stored.
  float RefdVdQ = 0;
  // Marginal costs and their components.
  float MWMCEnergy = 0;
  float MWMCCongestion = 0;
  float MWMCLosses = 0;
  float MvarMCCongestion = 0;
  float MvarMCLosses = 0;
  double MCMW = 0;
  double MCMvar = 0;
  double MCVolt = 0;
  std::array<float, 5> ReservePrices{};
  // The two legacy values carried through the record.
  float Legacy1 = 0;
  float Legacy2 = 0;
  std::vector<float> VoltSens;
  std::vector<float> MultTLR;
  // The marginal cost values of the OPF blocks (MW, Mvar, marginal controls).
  std::array<std::vector<float>, 3> MarginalValues;
  // The sequence conductances and susceptances of the fault load record (G2, G0, B2, B0).
  std::optional<std::array<float, 4>> SeqGB;
};

// A bus's geographic position, which few cases give.
struct TBusGeography {
  double Latitude = KyBusNoLatitude;
  double Longitude = KyBusNoLongitude;
  std::string Datum;
};

// What few buses hold: their own voltage limits, the equipment-model record and motors,
// their own QV curve settings and the curves computed, the switched shunts' fault data, the
// contingency violations and two work lists. The bus makes the record on the first write;
// without it every reader answers none or empty.
struct TBusRareMembers {
  TBusRareMembers();
  ~TBusRareMembers();
  TBusRareMembers(const TBusRareMembers&) = delete;
  TBusRareMembers& operator=(const TBusRareMembers&) = delete;
  std::optional<std::array<float, 4>> OwnLow;
  std::optional<std::array<float, 4>> OwnHigh;
  std::unique_ptr<TGEBus> GEBus;
  std::vector<std::unique_ptr<TGEMotor>> GEMotors;
  std::unique_ptr<TQVCurveConstraints> QVConstraints;
  std::unique_ptr<TBusAnalysisResults> QVResults;
  std::unique_ptr<TSShuntSeqData> SeqShunt;
  std::unique_ptr<std::vector<TKyObject*>> WorkList1;
  std::unique_ptr<std::vector<TKyObject*>> WorkList2;
  std::unique_ptr<TContingencyObjectViolList> Violations;
};

// What few buses hold: the symbol of a diagram that shows the bus, its hub, the superbus and
// subnet of the breaker model, the bus whose switched shunt regulates it, the fault shunt, the
// second bus number, the priority, the linear mark, a DC loss multiplier of its own and its
// geographic position. A bus makes the record on the first write of a value other than its
// default and drops it once every value is back at its default (the position, once made, is
// kept until the bus's values are reset or read again).
struct TBusRareValues {
  std::unique_ptr<TBusGeography> Geography;
  TKyObject* DiagramSymbol = nullptr;
  TBusHub* Hub = nullptr;
  TSuperbus* SuperBus = nullptr;
  TSubnet* Subnet = nullptr;
  TBus* ShuntRegulator = nullptr;
  double FaultB = 0;
  std::int32_t SecondBusNum = 0;
  std::int32_t Priority = 0;
  float LinearMark = 0;
  float DCLossMultiplier = 1.0F;

  // A stored -0 is not the default 0: it reads back as -0.
  bool IsDefault() const {
    return !Geography && !DiagramSymbol && !Hub && !SuperBus && !Subnet && !ShuntRegulator && FaultB == 0 &&
           !std::signbit(FaultB) && SecondBusNum == 0 && Priority == 0 && LinearMark == 0 &&
           !std::signbit(LinearMark) && DCLossMultiplier == 1.0F;
  }
};

class TBus : public TPSElement {
 public:
  // A new bus of the case (not yet in its table: the case's InsertBus puts it there).
  // AngleDeg in degrees; G and B per unit of the system MVA base.
  TBus(TPowerSystem* ownerCase, const std::string& name, std::int32_t number,
       std::int32_t areaNum, std::int32_t zoneNum, std::int16_t busType, double voltPU,
       double angleDeg, float nomKV, float g, float b);
  ~TBus() override;

  static const TBusClass& StaticClass();
  const TKyObjectClass& Class() const override;

  // ---- Case stream ----

  // Reads a bus record of the version (without the label trailer). Null with the reason
  // when the record is damaged or ends early; the case is not touched.
  static std::unique_ptr<TBus> CreateFromStream(TKyStream& stream, TPowerSystem* ownerCase,
                                                int version, std::string* errorText);
  // Reads a bus record and its labels, then inserts the bus into the case. With
  // ReturnExisting a bus whose number the case already holds is dropped and the existing
  // one answered. Null with the reason when the record is damaged or the case refuses the
  // bus; the case is then unchanged.
  static TBus* CreateFromCaseStream(TKyStream& stream, int version, bool returnExisting,
                                    TPowerSystem& ownerCase, std::string* errorText);
  // Writes the element base record, the bus record and the labels for the version. False
  // with the reason when the bus cannot be written in that version (nothing is written
  // then): a text longer than 65535 bytes, an area or zone number beyond 16 bits for a
  // version before 173, contingency violations (not written yet). A version before 60
  // keeps the first 8 bytes of the name.
  bool SaveToStream(TKyStream& stream, int version, std::string* errorText) const override;
  // A copy of the bus in the case (through the stream of the current version), inserted
  // there; null with the reason when that fails.
  TBus* CreateCopy(TPowerSystem& targetCase, std::string* errorText) const;
  // Copies another bus's keys, voltage, shunt, grouping numbers, texts, position, marginal
  // costs, flags, limit group and own limits, and joins the substation of the same number
  // in its own case. The connection list and the generator chain are emptied (branches and
  // generators are linked by their own copies). Any other source changes nothing.
  void AssignData(const TKyObject& source) override;

  // ---- Keys and texts ----

  std::int32_t GetBusNum() const { return busNum_; }
  // The case renumbers buses through its own operations (the table is sorted by number).
  void SetBusNum(std::int32_t number) {
    if (number == busNum_) return;
    busNum_ = number;
    NoteConnectionKeysChanged();
  }
  const std::string& GetName() const { return busName_; }
  // An all-blank name makes the number the name.
  void SetName(const std::string& name);
  // The long name: the default of the name and the nominal kV (BusDefaultLongName) unless
  // another was given.
  std::string GetLongName() const { return longName_ ? *longName_ : BusDefaultLongName(busName_, busNomVolt_); }
  void SetLongName(const std::string& name);
  float GetNomVolt() const { return busNomVolt_; }
  void SetNomVolt(float kv) {
    if (kv != busNomVolt_) KeepLongName();
    busNomVolt_ = kv;
    nomVoltGiven_ = true;
  }
  // The nominal kV that the case was given: 0 for a bus whose file gave none, where a reader
  // put a default kV in its place (a PTI RAW BASKV below 0.01 reads as 1 kV). Currents in
  // amperes are given only at a known kV.
  float GetKnownNomVolt() const { return nomVoltGiven_ ? busNomVolt_ : 0.0F; }
  // A reader's default stands in for the nominal kV (until the next SetNomVolt).
  void SetNomVoltDefaulted() { nomVoltGiven_ = false; }

  // Style 0 name, 1 number, 2 name (number), 3 number (name), 4 name_kV, 5 number_kV,
  // 6 name_kV (number), 7 number (name_kV).
  std::string whoAmI(int style, int width) const override;
  // Finds a bus of the case from a description of the style; see Bus.cpp.
  TKyObject* FindByDescription(std::string& text, TKyObject*& found,
                               IKyObjectDataModel* model) const override;
  static TBus* FindByDescription(std::string& text, int& style, TPowerSystem* inCase);
  int CompareTo(const TKyObject& other) const override;
  // Kind 0 the number, 1 the name_kV text, 2 the label (the number without one); name and
  // label texts quoted with Quote (inner quotes doubled).
  std::string GetIdentifierKeyText(int kind, char quote) const;
  // "name_kV" with the kV in 2 decimals in 6 characters (the secondary key).
  std::string GetNameNomVoltText() const;
  std::string DescribeWithKV(bool withArea, bool numberFirst, bool withKV) const;
  std::string GetNameWithKV(bool withKV) const;

  // ---- Grouping ----

  std::int32_t GetAreaNum() const { return areaNum_; }
  std::int32_t GetZoneNum() const { return zoneNum_; }
  // A new number leaves the case's area and zone links stale (they are made again on their
  // next use).
  void SetAreaNum(std::int32_t number);
  void SetZoneNum(std::int32_t number);
  // Marks the case's area and zone links stale: a number or a device list of the bus changed.
  void MarkGroupLinksStale() const;
  TArea* GetArea() const { return area_; }
  TZone* GetZone() const { return zone_; }
  void SetArea(TArea* area) {
    if (area != area_) NoteLoadGatherWrite();
    area_ = area;
  }
  void SetZone(TZone* zone) {
    if (zone != zone_) NoteLoadGatherWrite();
    zone_ = zone;
  }
  TSubstation* GetSubstation() const { return substation_; }
  void SetSubstation(TSubstation* substation) { substation_ = substation; }
  // The bus hub the bus belongs to (at most one; the hub sets it).
  TBusHub* GetHub() const { return RareValues().Hub; }
  void SetHub(TBusHub* hub) { SetRareValue(&TBusRareValues::Hub, hub); }
  std::int16_t GetOwnerNum() const { return ownerNum_; }
  // Stores the number; 0 sounds the system beep.
  void SetOwnerNumber(std::int16_t number);
  TOwnerObject* GetOwner() const { return owner_; }
  void SetOwner(TOwnerObject* owner) { owner_ = owner; }
  // The limit group number; its absolute value names the limit set. The case file keeps it
  // in one signed byte, so only -128 to 127 are accepted: a number outside is refused
  // (false, nothing changed).
  // The fixed shunt conductance with the nominal MW of the closed switched shunts, as a
  // case-file version without a shunt's own MW holds it.
  float GetShuntGWithClosedSwitchedShuntMW() const;
  // Whether a load of the bus in service has constant-current or constant-impedance parts
  // (which a format holding a bus's load as MW and Mvar writes as constant power).
  bool HasVoltageDependentLoadInService() const;
  std::int16_t GetLimitGroup() const { return limitGroup_; }
  bool SetLimitGroup(std::int16_t group);
  static bool IsStorableLimitGroup(std::int16_t group);
  // Stores the limit group and gives it to every AC branch of the connection list; refused
  // like SetLimitGroup.
  bool SetLimitGroupWithBranches(std::int16_t group);
  std::int32_t GetSecondBusNum() const { return RareValues().SecondBusNum; }
  void SetSecondBusNum(std::int32_t number) { SetRareValue(&TBusRareValues::SecondBusNum, number); }
  // True when the object is the bus's area, zone, substation or owner, or its area's super
  // area.
  bool IsRelatedGroup(const TKyObject* object) const;

  // ---- Type and status ----

  std::int16_t GetBusType() const { return busType_; }
  void SetBusType(std::int16_t type) { busType_ = type; }
  // The type the power flow and the record use: the island's slack type when the bus is its
  // island's slack bus, else its own.
  std::int16_t GetBusTypeCode() const;
  std::uint8_t GetBusStatus() const { return busStatus_; }
  void SetBusStatus(std::uint8_t status) {
    if (status != busStatus_) NoteLoadGatherWrite();
    busStatus_ = status;
  }
  bool IsConnected() const { return busStatus_ != 0; }
  bool GetStatus() const override { return busStatus_ != 0; }
  // Status 0, magnitude, angle and both rectangular parts 0, type 4.
  void SetDisconnectedState();

  // ---- Voltage ----

  double GetVoltPU() const { return voltPU_; }
  // (An angle left for later by SetVoltRectAngleLater is worked out from the parts here.)
  double GetAngleRad() const { return anglePending_ ? AngleOfParts() : angleRad_; }
  double GetBusE() const { return busE_; }
  double GetBusF() const { return busF_; }
  // Kind 0 present, 1 base case, 2 present minus base case (present without a base case).
  double GetVoltPUOf(int kind) const;
  double GetVoltAngleOf(int kind) const;
  double GetVoltEOf(int kind) const;
  double GetVoltFOf(int kind) const;
  void CalcRectVoltage();

  // ---- Fault sequence data of the bus's loads and switched shunts ----
  // Loads: G2, G0, B2, B0 (the order of the BusSeqG and BusSeqB locations); none when all
  // four are 0.
  const std::optional<std::array<float, 4>>& GetFaultLoadData() const { return Analysis().SeqGB; }
  void SetFaultLoadData(float g2, float b2, float g0, float b0);
  // Switched shunts: none when the data need no record (G0 0 and every step value 0).
  const TSShuntSeqData* GetFaultShuntData() const { return rare_ ? rare_->SeqShunt.get() : nullptr; }
  void SetFaultShuntData(const TSShuntSeqData* data);
  // Admittances per unit of the old base to the new one.
  void ScaleFaultDataToBase(double oldBase, double newBase);

  void CalcPolarVoltage();
  void SetVoltPolar(double magnitude, double angle);
  // Sets the rectangular parts and recomputes magnitude and angle from them.
  void SetVoltRect(double e, double f);
  // Sets the rectangular parts and the magnitude from them; until SettleAngle or the next
  // writer of the voltage stores it, the angle is worked out from the parts whenever asked
  // for, with the same value. (A solution's steps set every bus in every pass, and only the
  // last step's angles are read.)
  void SetVoltRectAngleLater(double e, double f) {
    NoteVoltageWrite();
    busE_ = e;
    busF_ = f;
    voltPU_ = std::sqrt(busE_ * busE_ + busF_ * busF_);
    anglePending_ = true;
  }
  // Asks for the memory of the bus's voltage (the angle mark, magnitude, angle and parts that
  // follow it) ahead of its use: a walk over many buses calls it kPrefetchAhead buses ahead
  // so that their memory is fetched while it works, rather than waiting on each bus in turn.
  // Nothing is read or changed.
  void PrefetchVoltage() const {
    __builtin_prefetch(&anglePending_, 1);
    __builtin_prefetch(&busF_, 1);
  }
  // How many buses ahead a walk over the bus table asks for a bus's voltage: far enough for
  // the fetch to arrive before the bus is reached.
  static constexpr std::size_t kPrefetchAhead = 16;
  // How many times this thread wrote the rectangular parts of a bus voltage, of any bus of any
  // case: while it stands, no bus voltage was written on the thread (what is worked out from
  // the voltages still holds for them, as far as this thread's writes go).
  static std::uint64_t VoltageWritesOnThread() { return tVoltageWrites_; }
  // The voltage as held, and the same put back: every reading of the voltage afterwards
  // (an angle left for later included) gives what it gave when it was taken, and no angle is
  // worked out for it.
  TBusHeldVoltage HeldVoltage() const { return {busE_, busF_, voltPU_, angleRad_, anglePending_}; }
  void SetHeldVoltage(const TBusHeldVoltage& v) {
    NoteVoltageWrite();
    busE_ = v.E;
    busF_ = v.F;
    voltPU_ = v.V;
    angleRad_ = v.Angle;
    anglePending_ = v.AnglePending;
  }
  // Stores an angle left for later (nothing without one).
  void SettleAngle() {
    if (!anglePending_) return;
    angleRad_ = AngleOfParts();
    anglePending_ = false;
  }
  // Sets the rectangular parts only (magnitude and angle as they were).
  void SetRectParts(double e, double f) {
    SettleAngle();
    NoteVoltageWrite();
    busE_ = e;
    busF_ = f;
  }
  void SetVoltageOfGroupMembers(double magnitude, double angle);
  float GetFrequencyDeviation() const { return freqDeviation_; }
  void SetFrequencyDeviation(float hz) { freqDeviation_ = hz; }

  // ---- Fixed shunt ----

  float GetShuntG() const { return g_; }
  float GetShuntB() const { return b_; }
  // Plain setters (the Y-bus corrections belong to the case).
  void SetShuntGValue(float g) { g_ = g; }
  void SetShuntBValue(float b) { b_ = b; }
  // The susceptance of a bolted fault applied at the bus (negative while a fault is on, 0
  // else). It is no part of the fixed shunt or of the case file; the network solution takes
  // it in through GetTotalShuntB, and taking the fault off again restores the total exactly.
  double GetFaultB() const { return RareValues().FaultB; }
  void AddFaultB(double b) { SetFaultB(GetFaultB() + b); }
  void SetFaultB(double b) { SetRareValue(&TBusRareValues::FaultB, b); }
  // Stores B and G; with AdjustTotals the entry Index of the totals (B, G pairs) moves by
  // the differences.
  void SetShunt(int index, std::vector<std::array<double, 2>>* totals, float b, float g,
                bool adjustTotals);
  // 0 MVA, 1 MW, 2 Mvar; nominal or at the bus voltage (0 when disconnected).
  double GetShuntPower(int which, bool nominal) const;
  bool HasFixedShunt() const;
  void ScaleShuntToBase(double oldBase, double newBase);

  // ---- Marginal costs ----

  double GetMCMW() const { return Analysis().MCMW; }
  double GetMCMvar() const { return Analysis().MCMvar; }
  double GetMCVolt() const { return Analysis().MCVolt; }
  void SetMarginalCosts(double mw, double mvar, double volt);
  void SetMarginalCostComponents(float mwEnergy, float mwCongestion, float mwLosses,
                                 float mvarCongestion, float mvarLosses);
  float GetMWMCEnergy() const { return Analysis().MWMCEnergy; }
  float GetMWMCCongestion() const { return Analysis().MWMCCongestion; }
  float GetMWMCLosses() const { return Analysis().MWMCLosses; }
  float GetMvarMCCongestion() const { return Analysis().MvarMCCongestion; }
  float GetMvarMCLosses() const { return Analysis().MvarMCLosses; }
  std::uint8_t GetMarginalCostFlags() const { return mcFlags_; }
  void SetMarginalCostFlags(std::uint8_t flags) { mcFlags_ = flags; }
  bool HasMarginalCost() const { return (mcFlags_ & 0x01) != 0; }
  // The OPF's reserve prices at the bus: 0 operating, 1 regulating up, 2 regulating down,
  // 3 contingency, 4 spinning percent (0 for any other kind).
  float GetReservePrice(int kind) const {
    return kind >= 0 && kind < 5 ? Analysis().ReservePrices[static_cast<std::size_t>(kind)] : 0.0F;
  }
  void SetReservePrice(int kind, float price) {
    if (kind >= 0 && kind < 5 && (analysis_ || !SameValue(price, 0.0F)))
      EditAnalysis().ReservePrices[static_cast<std::size_t>(kind)] = price;
  }

  // ---- Other stored values ----

  // A mark the linear analyses set on the buses whose injections they keep fixed (not 0:
  // injection changes leave the bus's devices alone).
  float GetLinearMark() const { return RareValues().LinearMark; }
  void SetLinearMark(float value) { SetRareValue(&TBusRareValues::LinearMark, value); }

  float GetDCLossMultiplier() const { return RareValues().DCLossMultiplier; }
  void SetDCLossMultiplier(float value) { SetRareValue(&TBusRareValues::DCLossMultiplier, value); }
  std::uint8_t GetTopologyBusType() const { return topologyBusType_; }
  void SetTopologyBusType(std::uint8_t type) { topologyBusType_ = type; }
  std::int32_t GetPriority() const { return RareValues().Priority; }

  // ---- GE EPC data (network/ge/GERecords.h) ----
  // The bus's GE record; null while the bus has none.
  TGEBus* GetGEBus() const { return rare_ ? rare_->GEBus.get() : nullptr; }
  // The record, made with its defaults when missing.
  TGEBus& EnsureGEBus();
  void SetGEBus(std::unique_ptr<TGEBus> record) {
    if (record || rare_) EditRare().GEBus = std::move(record);
  }
  // The bus's GE motors (network/ge/GEMotor.h) in the order added (BusGEMotors.cpp).
  const std::vector<std::unique_ptr<TGEMotor>>& GEMotors() const { return Rare().GEMotors; }
  // For adding motors: makes the bus's record of rare members.
  std::vector<std::unique_ptr<TGEMotor>>& GEMotorList() { return EditRare().GEMotors; }
  // Adds a motor of the ID (its first 2 characters); false, nothing added, when a motor of
  // the bus has that ID (trimmed, with regard to case).
  bool AddGEMotor(std::string_view id);
  // The motor whose ID, trimmed and upper-cased, equals ID's; null when none.
  TGEMotor* FindGEMotor(std::string_view id) const;
  void FreeGEMotors();
  void SetPriority(std::int32_t priority) { SetRareValue(&TBusRareValues::Priority, priority); }
  double GetLatitude() const { return Geography().Latitude; }
  double GetLongitude() const { return Geography().Longitude; }
  void SetLatitude(double value) { SetGeographyValue(&TBusGeography::Latitude, value); }
  void SetLongitude(double value) { SetGeographyValue(&TBusGeography::Longitude, value); }
  bool HasValidLatitude() const;
  bool HasValidLongitude() const;
  const std::string& GetDatum() const { return Geography().Datum; }
  void SetDatum(const std::string& datum) { SetGeographyValue(&TBusGeography::Datum, datum); }
  // The own voltage limits A to D (none unless set); used with the use-own-limits flag.
  const std::optional<std::array<float, 4>>& GetOwnLowLimits() const { return Rare().OwnLow; }
  const std::optional<std::array<float, 4>>& GetOwnHighLimits() const { return Rare().OwnHigh; }
  // Index 1 to 4; creates the vector with the defaults (0.9 low, 1.1 high) first.
  void SetOwnLowLimit(int index, float value);
  void SetOwnHighLimit(int index, float value);
  void ClearOwnLimits();

  // ---- Flag bytes ----

  std::uint8_t GetFlags1() const { return flags1_; }
  std::uint8_t GetFlags2() const { return flags2_; }
  std::uint8_t GetFlags3() const { return flags3_; }
  std::uint8_t GetFlags4() const { return flags4_; }
  void SetFlags1(std::uint8_t value) { flags1_ = value; }
  void SetFlags2(std::uint8_t value) { flags2_ = value; }
  void SetFlags4(std::uint8_t value) { flags4_ = value; }
  // Bits 1 to 8 from the least significant.
  static bool FlagBit(std::uint8_t flags, int bit) { return ((flags >> (bit - 1)) & 1U) != 0; }
  static void SetFlagBit(std::uint8_t& flags, int bit, bool on);

  bool GetDeviceChangedMark() const { return FlagBit(flags1_, 1); }
  void SetDeviceChangedMark(bool on) { SetFlagBit(flags1_, 1, on); }
  bool GetSkipLoadToShunt() const { return FlagBit(flags1_, 2); }
  void SetSkipLoadToShunt(bool on) { SetFlagBit(flags1_, 2, on); }
  bool GetRemoteRegVisited() const { return FlagBit(flags1_, 3); }
  void SetRemoteRegVisited(bool on) { SetFlagBit(flags1_, 3, on); }
  bool GetRemoteRegChecked() const { return FlagBit(flags1_, 4); }
  void SetRemoteRegChecked(bool on) { SetFlagBit(flags1_, 4, on); }
  // The bus's generators can regulate their regulated bus (a slack bus always can).
  bool GetRegulationAllowed() const;
  void SetRegulationAllowed(bool on) { SetFlagBit(flags1_, 5, on); }
  bool IsExternal() const { return FlagBit(flags1_, 6); }
  void SetExternal(bool on) { SetFlagBit(flags1_, 6, on); }
  bool GetBusScale() const { return FlagBit(flags1_, 7); }
  void SetBusScale(bool on) { SetFlagBit(flags1_, 7, on); }
  bool GetAutoInsertMark() const { return FlagBit(flags1_, 8); }
  void SetAutoInsertMark(bool on) { SetFlagBit(flags1_, 8, on); }
  int GetLegacyTwoBitValue() const { return flags2_ & 0x03; }
  bool GetGEMarker() const { return FlagBit(flags2_, 3); }
  void SetGEMarker(bool on) { SetFlagBit(flags2_, 3, on); }
  bool GetVoltLPUnenforce() const { return FlagBit(flags2_, 4); }
  void SetVoltLPUnenforce(bool on) { SetFlagBit(flags2_, 4, on); }
  // 0 no, 1 high limit, 2 low limit.
  int GetLPOPFConstraint() const { return (flags2_ >> 4) & 0x03; }
  void SetLPOPFConstraint(int value);
  bool GetHasOnlineGenMark() const { return FlagBit(flags2_, 7); }
  void SetHasOnlineGenMark(bool on) { SetFlagBit(flags2_, 7, on); }
  bool IsStarBus() const { return FlagBit(flags2_, 8); }
  void SetStarBus(bool on) { SetFlagBit(flags2_, 8, on); }
  bool GetUseOwnLimits() const { return FlagBit(flags3_, 1); }
  void SetUseOwnLimits(bool on) {
    NoteLimitDataWrite();
    SetFlagBit(flags3_, 1, on);
  }
  bool IsAngleReference() const { return FlagBit(flags3_, 2); }
  void SetAngleReference(bool on) { SetFlagBit(flags3_, 2, on); }
  bool GetNewlyEnergized() const { return FlagBit(flags3_, 3); }
  // Setting the bit on a bus without it notes the bus in the case
  // (TPowerSystem::NoteBusChangeMark).
  void SetNewlyEnergized(bool on);
  // The voltage was entered (a field of the bus's voltage written, the magnitude not 0): it
  // is kept when the bus is energised and it is the measured voltage that real-time
  // population spreads over the bus's superbus. Case files store it; a batch of changes
  // leaves it as it is.
  bool GetVoltageEntered() const { return FlagBit(flags3_, 4); }
  // Refused (the mark cleared) while the magnitude is 0.
  void SetVoltageEntered(bool on);
  // The bus changed in the present batch of changes (a field written, a branch at it
  // switched). The case's refresh at the end of the batch marks the summaries of its area,
  // super area and island stale and clears the bit. Refused (cleared) while the magnitude
  // is 0; not stored.
  bool GetChangeBit() const { return changeBit_; }
  void SetChangeBit(bool on) { changeBit_ = on && voltPU_ != 0; }
  bool IsQVCurveBus() const { return FlagBit(flags4_, 1); }
  void SetQVCurveBus(bool on) { SetFlagBit(flags4_, 1, on); }
  // PV monitoring flags: bits 2 to 8 of the fourth byte (index 0 to 6).
  bool GetPVMonitorFlag(int index) const;
  void SetPVMonitorFlag(int index, bool on);
  bool GetPVMonBusSensVP() const { return pvMonBusSensVP_; }
  void SetPVMonBusSensVP(bool on) { pvMonBusSensVP_ = on; }

  // ---- Marginal cost blocks of auxiliary files (BusSubData.cpp) ----
  // The OPF's marginal cost values per LP row: 0 MW, 1 Mvar, 2 marginal controls.
  const std::vector<float>& GetMarginalValues(int kind) const;
  void SetMarginalValues(int kind, std::vector<float> values);
  // 1: the blocks are written only when the caller names them.
  int SubDataWriteMode(const TKyObjectClass& cls) const;
  // Replaces the block's values by its lines up to "</SUBDATA>": the first item of each line
  // as a number; a line that is not one is logged and skipped. False for another block or
  // without the closing line.
  bool ReadSubData(const TKyObjectClass& cls, TSubDataLineSource& source, char delimiter,
                   IKyLogSink* log);
  bool ReadSubDataFromList(const TKyObjectClass&, const std::vector<std::string>&, char,
                           IKyLogSink*) {
    return false;
  }
  // One line per row of the case's LP tableau; nothing without a tableau or values.
  std::vector<std::string> WriteSubData(const TKyObjectClass& cls, char delimiter,
                                        int indent) const;

  // ---- QV curve settings of the bus (minimum voltage, maximum voltage, step) ----
  // The bus's own record after dropping one that equals the QV options; null without one.
  const TQVCurveConstraints* GetQVConstraints();
  // The same, with its three values, or the QV options' values without a record.
  const TQVCurveConstraints* GetQVConstraintValues(float& minVolt, float& maxVolt, float& step);
  // Kind 0 minimum voltage, 1 maximum voltage, 2 step (the record made when missing); any
  // other kind changes nothing.
  void SetQVConstraint(int kind, double value);
  // A number in full sets the kind's value; a blank text puts an existing record's value
  // back to the QV options'; any other text changes nothing.
  void SetQVConstraintFromText(std::string_view text, int kind);
  // Drops a record whose three values lie within 1e-4 of the QV options'.
  void PurgeQVConstraints();
  void FreeQVConstraints() {
    if (rare_) rare_->QVConstraints.reset();
  }
  // The QV curves computed for the bus (null until the first; the bus owns them).
  TBusAnalysisResults* GetQVResults() const { return rare_ ? rare_->QVResults.get() : nullptr; }
  void SetQVResults(std::unique_ptr<TBusAnalysisResults> results) {
    if (results || rare_) EditRare().QVResults = std::move(results);
  }
  void FreeQVResults() {
    if (rare_) rare_->QVResults.reset();
  }
  // Places the fictitious generator of a QV curve here: the first free ID of "1", "2", ...,
  // closed, 0 MW, Mvar limits -9999.9 and 9999.9, set point the present voltage, regulating
  // this bus, which becomes a PV bus.
  TGen* AddQVFictitiousGen();
  // The two legacy values carried through the record.
  float GetLegacyValue(int which) const { return which == 1 ? Analysis().Legacy1 : Analysis().Legacy2; }

  // ---- Case, topology and regulation references ----

  TPowerSystem* GetCase() const { return case_; }
  void SetCase(TPowerSystem* ownerCase) { case_ = ownerCase; }
  // The 1-based slot in the case's bus table (0 while not in the table).
  std::int32_t GetTableIndex() const { return tableIndex_; }
  void SetTableIndex(std::int32_t index) { tableIndex_ = index; }
  TIsland* GetIsland() const { return island_; }
  void SetIsland(TIsland* island) { island_ = island; }
  // The bus's superbus and subnet in the case's lists (a group the lists keep as a record
  // of the bus alone is made first); the links alone, without making one.
  TSuperbus* GetSuperBus() const { return case_ ? SuperbusOfCase() : LinkedSuperbus(); }
  void SetSuperBus(TSuperbus* group) { SetRareValue(&TBusRareValues::SuperBus, group); }
  TSubnet* GetSubnet() const { return case_ ? SubnetOfCase() : LinkedSubnet(); }
  void SetSubnet(TSubnet* group) { SetRareValue(&TBusRareValues::Subnet, group); }
  TSuperbus* LinkedSuperbus() const { return RareValues().SuperBus; }
  TSubnet* LinkedSubnet() const { return RareValues().Subnet; }
  // The bus that stands for this one while buses are consolidated (itself by default).
  TBus* GetRepresentativeBus() const { return representative_; }
  void SetRepresentativeBus(TBus* bus) { representative_ = bus ? bus : this; }
  // Zero-impedance group: the head bus and the members (on the head).
  TBus* GetZBRHead() const { return zbrHead_; }
  void SetZBRHead(TBus* bus) { zbrHead_ = bus; }
  const std::vector<TBus*>& ZBRMembers() const { return Lists().ZBRMembers; }
  std::vector<TBus*>& EditZBRMembers() { return EditLists().ZBRMembers; }
  void ClearZBRMembers() {
    if (lists_) lists_->ZBRMembers.clear();
  }
  // Regulation bookkeeping (set by the case's regulation set-up).
  TBus* GetRegHeadBus() const { return regHead_; }
  void SetRegHeadBus(TBus* bus) { regHead_ = bus; }
  bool GetRegSlave() const { return regSlave_; }
  void SetRegSlave(bool on) { regSlave_ = on; }
  std::int16_t GetNumRegControls() const { return numRegControls_; }
  void SetNumRegControls(std::int16_t count) { numRegControls_ = count; }
  std::int8_t GetSignFlipCount() const { return signFlipCount_; }
  void SetSignFlipCount(std::int8_t count) { signFlipCount_ = count; }
  // Buses whose generators regulate this bus, ascending by number, without duplicates.
  const std::vector<TBus*>& RegulatingBuses() const { return Lists().RegulatingBuses; }
  void AddRegulatingBus(TBus* bus);
  void ClearRegulatingBuses() {
    if (lists_) lists_->RegulatingBuses.clear();
  }
  // ---- Links and ranks the case's solution set-up keeps on the bus ----
  // The block of the bus Jacobian that couples this bus to the bus it regulates remotely
  // (-1 when none or when the structure is not built).
  std::int32_t GetRemoteRegJacobianBlock() const { return remoteRegJacobianBlock_; }
  void SetRemoteRegJacobianBlock(std::int32_t block) { remoteRegJacobianBlock_ = block; }
  // The bus's rank as the representative of a zero-impedance or topology group (0 to 19).
  std::uint32_t GetNodeRank() const { return nodeRank_; }
  void SetNodeRank(std::uint32_t rank) { nodeRank_ = rank; }
  // True when this bus is the better representative of a group than Current: a higher
  // Priority (unsigned), then a higher NodeRank, then a number not above Current's.
  bool IsBetterPrimary(const TBus* current) const;
  // The bus whose switched shunt regulates this bus remotely (null when none).
  TBus* GetShuntRegulator() const { return RareValues().ShuntRegulator; }
  void SetShuntRegulator(TBus* bus) { SetRareValue(&TBusRareValues::ShuntRegulator, bus); }
  // The rectangular voltage when the Jacobian was last filled.
  float GetPreviousE() const { return previousE_; }
  float GetPreviousF() const { return previousF_; }
  void StorePreviousVoltage() {
    previousE_ = static_cast<float>(busE_);
    previousF_ = static_cast<float>(busF_);
  }
  // The island label of the case's island determination (valid between determinations).
  std::int32_t GetIslandLabel() const { return islandLabel_; }
  void SetIslandLabel(std::int32_t label) { islandLabel_ = label; }

  // Switched shunts, transformers and generators that regulate this bus.
  const std::vector<TKyObject*>& RegulatingDevices() const { return Lists().RegulatingDevices.Items(); }
  void RegisterRegulator(TKyObject* device);
  void UnregisterRegulator(TKyObject* device);
  // Every generator and switched shunt of the regulating-device list stops regulating
  // this bus (their regulated bus becomes none).
  void DetachRegulators();

  // ---- Regulating devices and device queries (BusRegulators.cpp) ----
  bool HasLoad() const { return !loads_.empty(); }
  // No generator, load or switched shunt, and a single connection: an open AC branch
  // (ElementQueries.cpp).
  bool IsIsolatedStub() const;
  // Object is the far bus of a connection or that bus's substation (never the bus itself or
  // its own substation).
  bool IsNeighbourOf(const TKyObject* object) const;
  bool HasGens() const { return !generators_.empty(); }
  // The nominal Mvar total of the closed switched shunts; false (and 0) without shunts.
  bool GetSwitchedShuntNominalMvar(double& mvar) const;
  // A closed switched shunt in Discrete or Continuous mode.
  bool HasRegulatingSwitchedShunt() const;
  void FixSwitchedShunts();
  // The control mode of each switched shunt in list order (empty without shunts), and
  // their restoring by position.
  std::vector<std::uint8_t> SaveSwitchedShuntModes() const;
  void RestoreSwitchedShuntModes(const std::vector<std::uint8_t>& modes);
  // The regulating devices of one kind that act on the bus: generators with AVR on and
  // closed; transformers whose automatic control is on and whose branch is closed;
  // switched shunts in Discrete or Continuous mode and closed.
  std::vector<TGen*> GetRegulatingGens() const;
  std::vector<TXFormer*> GetRegulatingXFormers() const;
  std::vector<TSwitchedSHunt*> GetRegulatingShunts() const;
  // The buses of the node (the zero-impedance group) as its head keeps them: the bus alone
  // when it stands alone.
  std::vector<TBus*> NodeBuses() const;
  // On the node's head only: the K-th (from 1) of the buses whose generators regulate a bus
  // of the node (AVR on, closed), by number; null otherwise. List (when given) receives them
  // all.
  TBus* GetRegulatingGenBus(std::vector<TBus*>* list, int k) const;
  // A bus of the node is regulated by a closed AVR generator (with WindOnly one whose wind
  // control mode is Constant Power Factor or Follow Min Mvar Capability), and those
  // generators' Mvar output summed over the node.
  bool NodeHasRegulatingGen(bool windOnly) const;
  double GetNodeRegulatingGenMvar(bool windOnly) const;
  // Marks for a re-check every switched shunt of the node's regulating-device lists that
  // regulates wind Mvar.
  void MarkWindShuntsForRecheck() const;
  // Before the bus goes away: each regulating device that regulates it from elsewhere
  // regulates its own place again (a switched shunt becomes Fixed at its bus, a
  // transformer regulates its branch's to bus without automatic control, a generator its
  // own bus with AVR off); then every generator of the case that regulates this bus.
  void ReleaseRegulatingDevices();
  // The load throw-over bus (field BusNum:1), found by number in the case.
  TBus* GetThrowOverBus() const;
  void SetThrowOverBus(const TBus* bus) { SetSecondBusNum(bus ? bus->busNum_ : 0); }
  // When the throw-over bus is energized, the bus's loads move to it (each remembering
  // where it came from, TBusLoad::ReturnFromThrowOver) and true is answered; false, nothing
  // moved, without one or when it is dead.
  bool ThrowOverLoad();
  // Item I (1 to 10) of the voltage sensitivities; 0 before any write. Writing makes all ten.
  float GetVoltSens(int i) const;
  void SetVoltSens(int i, float value);
  // The dV/dQ (item 4 of the voltage sensitivities) the contingency set stored for the base
  // case; contingency results report changes against it.
  float GetRefdVdQ() const { return Analysis().RefdVdQ; }
  void SetRefdVdQ(float value) { SetAnalysisValue(&TBusAnalysisValues::RefdVdQ, value); }
  // The bus's own dV/dQ from the power flow's Jacobian (the negated response of the case's
  // voltage sensitivity at the bus to a unit right-hand side at itself); 0 for a slack,
  // voltage-controlled or disconnected bus, or without a case.
  double GetSelfdVdQ() const;

  // ---- Device chains and connections (BusChains.cpp) ----
  // Device IDs and circuits are compared trimmed and upper-cased, in text order.

  // Generator chain: ordered by ID, one generator per ID; the case owns the generators.
  const std::vector<TGen*>& Generators() const { return generators_; }
  // The chains open to change mark the case's area and zone links stale; what only reads
  // them takes Generators(), Loads() or SwitchedShunts().
  std::vector<TGen*>& GeneratorChain() {
    MarkGroupLinksStale();
    return generators_;
  }
  // Inserts the generator at its place; a generator of the same ID already in the chain is
  // answered unchanged (Gen is not added). A bus of type 0 becomes type 2.
  TGen* AddGen(TGen* gen);
  // Unlinks and answers the generator of that ID (null when none); an emptied chain makes
  // a bus of type 2 type 0.
  TGen* RemoveGen(std::string_view id);
  // Unlinks exactly this generator (nothing when absent); the bus type as RemoveGen.
  void UnlinkGen(const TGen* gen);
  TGen* FindGen(std::string_view id) const;
  // FindGen, else the first generator.
  TGen* GetGenByIDOrFirst(std::string_view id) const;
  TGen* FirstOnlineGen(bool allowFastStart) const;
  // The smallest of 1, 2, 3 ... not used as an ID at the bus.
  std::string GetNextNumericGenID() const;
  // ID when no generator has it; else the ID after the highest in use, stepped on until
  // it is free (empty when every two-character ID is taken).
  std::string GetUniqueGenID(std::string_view id) const;
  // Forgets the generators (the case frees them).
  void FreeGenChain() {
    MarkGroupLinksStale();
    generators_.clear();
  }
  int CountOnlineGens(bool allowFastStart) const;
  int CountOnlineAGCGens(bool allowFastStart) const;
  // Sum of the MW of the online generators.
  double GetGenMW() const;
  // Sum of the Mvar of the online generators, only those with AVR unless IncludeAll.
  double GetGenMvar(bool includeAll) const;
  // Sums over the online generators; false (all 0) without one.
  bool GetGenSums(TBusGenSums& sums) const;
  double SumGenParFac(bool all, bool agcOnly) const;
  TBusGenMWLimitSums GetGenMWLimitSums() const;
  // Without All only the non-negative minimums count.
  double SumGenMWMin(bool all) const;
  double SumGenMWMax(bool useMWIfHigher, bool agcOnly) const;
  void SetGensVoltSetpoint(float value);
  void SetGensRMPCT(float value);
  // Sums of the online generators' room to move Mvar up and down (Up first).
  std::array<double, 2> GetGenVarRoom() const;
  // Over all generators: their cost of the value kind, and their profit at Price at their
  // present MW.
  double SumGenCost(int kind, bool withExtras) const;
  double SumGenProfit(bool withExtras, double price) const;

  // Load chain: in the order added; the bus owns its loads.
  const std::vector<TBusLoad*>& Loads() const { return loads_; }
  std::vector<TBusLoad*>& LoadChain() {
    MarkGroupLinksStale();
    return loads_;
  }
  // A load with the same ID: replaced in its place (the old one freed) with Replace,
  // else refused (null, nothing added). Otherwise appended. Answers Load when kept.
  TBusLoad* AddLoad(TBusLoad* load, bool replace);
  // An empty ID, or two blanks while the bus has one load, answers the first load.
  TBusLoad* FindLoad(std::string_view id) const;
  // The load with exactly that ID (no first-load rule).
  TBusLoad* FindLoadWithID(std::string_view id) const;
  TBusLoad* RemoveLoad(std::string_view id);
  // Unlinks and frees the load; false when it is not in the chain.
  bool DeleteLoad(TBusLoad* load);
  TBusLoad* FirstInServiceLoad() const;
  void FreeLoads();
  int CountLoads(bool closedOnly) const;
  TBusLoad* LastLoad() const;
  // ID when the bus has no load; otherwise the ID after the highest in use, even when ID
  // itself is free; stepped on until it is free (empty when none is).
  std::string GetUniqueLoadID(std::string_view id) const;
  // Sets the constant-power MW (Mvar) part of the first load; without a load, load "1 "
  // with that part only is created.
  void SetFirstLoadMW(float mw);
  void SetFirstLoadMvar(float mvar);
  // Adds the parts to the first load (an open one is closed and cleared first unless
  // KeepOpen); without a load, load "1 " with these parts is created.
  void AddToFirstLoad(bool keepOpen, const TBusLoadParts& parts);
  void SetLoadsMWScale(float value);
  void SetLoadsMvarScale(float value);
  void ClearLoadParts();
  double GetFirstLoadMWScale() const;
  double GetFirstLoadMvarScale() const;
  void ScaleLoads(bool includeOpen, bool agcOnly, double mwFactor, double mvarFactor);
  void ScaleLoadPartsByPercent(bool mw, bool mvar, double percent);
  // Takes Percent of the parts of the loads (closed only when asked) and answers them.
  TBusLoadParts TakeLoadParts(bool closedOnly, bool mw, bool mvar, double percent);
  // Load sums (0 for a disconnected bus where noted in BusChains.cpp).
  double GetLoadMW(bool dc) const;
  double GetLoadMvar(bool dc) const;
  // GetLoadMW(false) and GetLoadMvar(false) in one pass over the loads.
  void GetLoadMWMvar(double& mw, double& mvar) const;
  double SumLoadMWEvenIfOpen(bool dc, bool absolute) const;
  double SumLoadMvarEvenIfOpen(bool dc, bool absolute) const;
  double SumLoadMWAtVoltage(bool dc, bool includeOpen, bool withThresholds) const;
  double SumLoadMvarAtVoltage(bool dc, bool includeOpen, bool withThresholds) const;
  double SumLoadNominalMW(bool dc, bool force) const;
  double SumLoadNominalMvar(bool dc, bool force) const;
  double SumLoadMWOverV2(bool divide) const;
  double SumLoadMvarOverV2(bool divide) const;
  double SumLoadVoltageDerivative(int which) const;
  // SumLoadVoltageDerivative of the kinds First .. First + Count - 1 in one pass.
  void SumLoadVoltageDerivatives(int first, int count, double* sums) const;

  // Switched shunts: in the order added; the bus owns them and frees them when it goes.
  const std::vector<TSwitchedSHunt*>& SwitchedShunts() const { return switchedShunts_; }
  std::vector<TSwitchedSHunt*>& SwitchedShuntList() {
    MarkGroupLinksStale();
    return switchedShunts_;
  }
  int SwitchedShuntCount() const { return static_cast<int>(switchedShunts_.size()); }
  TSwitchedSHunt* GetSwitchedShunt(int index) const;
  TSwitchedSHunt* FindSwitchedShunt(std::string_view id) const;
  // The first shunt for an empty ID, one blank or two blanks.
  TSwitchedSHunt* FindSwitchedShuntOrFirst(std::string_view id) const;
  // Frees the shunt of that ID; false when there is none.
  bool RemoveSwitchedShunt(std::string_view id);
  // ID when free at the bus; else the ID after the highest in use, stepped on until it is
  // free (empty when none is).
  std::string GetUniqueSwitchedShuntID(std::string_view id) const;
  // The first closed shunt while the bus is connected.
  TSwitchedSHunt* FirstInServiceShunt() const;
  // True for status 1; any other status is set to 0.
  static bool IsShuntClosed(TSwitchedSHunt& shunt);
  bool HasSwitchedShunts() const { return !switchedShunts_.empty(); }
  // Frees every switched shunt of the bus.
  void FreeSwitchedShunts();
  // Which 0 MVA, 1 MW, 2 Mvar over the closed shunts (all with IncludeOpen), controlling
  // ones (mode 1 or 2) only when asked; nominal or at the bus voltage.
  double GetSwitchedShuntTotal(int which, bool nominal, bool controllingOnly,
                               bool includeOpen) const;
  // Which 0 or 2: the sum of the shunts' maximum (minimum) Mvar; 0 for Which 1.
  double GetSwitchedShuntLimitTotal(int which, bool max, bool controllingOnly,
                                    bool includeOpen) const;
  // Nominal Mvar and MW sums (Mvar first).
  std::array<double, 2> GetSwitchedShuntNominalSums(bool includeOpen) const;
  // The totals of every switched shunt of the bus in a value kind (1 the base-case record's,
  // 2 present minus it, otherwise and without a record present): Which 1 MW, 2 Mvar, 0 the
  // magnitude of the two; actual or nominal. The limit totals: the maximum or minimum Mvar
  // (0 for Which 1).
  double GetSwitchedShuntTotalOf(int kind, int which, bool nominal) const;
  double GetSwitchedShuntLimitTotalOf(int kind, int which, bool maximum) const;
  // The sum over the generators (the online ones in the kind when asked) of their MW maximum
  // (Which 0), MW minimum (1), Mvar maximum (2) or Mvar minimum (3) in a value kind.
  double SumGenLimitOf(int which, int kind, bool onlineOnly) const;
  // Makes the nominal totals of the closed shunts Mvar and MW through the first closed
  // shunt (set fixed); without shunts the amounts go to the first load's impedance parts.
  void SetSwitchedShuntTotal(double mvar, double mw);
  void AddToSwitchedShuntTotal(double dMvar, double dMW);
  // BusB plus the nominal Mvar of the closed switched shunts and the applied fault; BusG plus
  // their nominal MW.
  double GetTotalShuntB() const;
  double GetTotalShuntG() const;
  // Minus the actual fixed-shunt Mvar and minus each switched shunt's actual Mvar.
  double GetNetShuntInjection() const;
  // A generator, a load, a switched shunt or a non-zero fixed shunt.
  bool HasAnyDevice() const;

  // Connections: ordered by far bus number; AC branches to one far bus by circuit; a DC
  // record goes before the records to its far bus that exist when it is added.
  const std::vector<TConnection>& Connections() const { return connections_; }
  void AddConnection(std::uint8_t kind, TBus* farBus, TPSElement* element);
  // Removes the record of the element; false when it has none here.
  bool RemoveConnection(const TPSElement* element);
  void ClearConnections();
  void FreeConnections() { ClearConnections(); }
  // A number that moves on whenever a connection list of any bus in the process is written:
  // lists a case built at one stamp are still those lists while the stamp stays.
  static std::uint64_t ConnectionsStamp();
  // Moves the stamp on when what orders or fills the lists changed without a list being
  // written: a bus number, a branch's terminal, circuit or section.
  static void NoteConnectionKeysChanged();
  // The element's terminal that is not the far bus (null for other elements).
  TBus* GetNearBus(const TConnection& connection) const;
  // The first AC branch to FarBus with the circuit (any circuit when empty).
  TTRLine* FindBranch(const TBus* farBus, std::string_view circuit) const;
  TTRLine* FirstOtherBranch(const TTRLine* branch) const;
  // The multi-section line that one of the bus's AC branches is a section of and that joins
  // this bus and FarBus (either way) under the circuit; null when none.
  TMSLine* FindMSLine(const TBus* farBus, std::string_view circuit) const;
  // The first such line whatever its circuit, with its circuit (empty and null when none).
  TMSLine* FindMSLineTo(const TBus* farBus, std::string& circuit) const;
  // The first multi-section line met in the connection list of which this bus is an
  // internal (dummy) bus; null otherwise.
  TMSLine* GetMSLineOfInternalBus() const;
  // The first three-winding transformer met in the connection list whose winding does not
  // start at this bus, that is, whose star bus this is; null otherwise.
  T3WXFormer* Get3WXFormerOfStarBus() const;
  // The first DC line to FarBus whose circuit equals Circuit (trimmed, upper-cased; any
  // circuit when empty); null when none.
  TDCLine* FindDCLine(const TBus* farBus, std::string_view circuit) const;
  // '1' without a DC line to FarBus; else the first circuit after the first such line's
  // that no DC line to FarBus has.
  char GetUniqueDCCircuitID(const TBus* farBus) const;
  // "1" without an AC branch to FarBus; else the first free circuit after the first
  // branch's circuit (trimmed).
  std::string GetUniqueCircuitID(const TBus* farBus) const;
  // The elements of the records of the kind to FarBus; when FarBus is a substation, the
  // elements of that kind that join the substation's buses to this bus.
  std::vector<TPSElement*> GetConnectedElements(const TKyObject* farBus, std::uint8_t kind) const;
  int CountConnectionsOfKind(std::uint8_t kind, bool closedOnly) const;
  // The far bus when every record has the same one; else null.
  TBus* GetSingleNeighbour() const;
  int CountNeighbours(bool all, bool statusOnly) const;
  // The distinct far bus numbers (kinds 0, 1, 5) in record order.
  std::vector<std::string> GetNeighbourNumbers() const;
  // Exactly two records, both AC branches.
  bool IsRadialPassThrough() const;
  bool HasPassThroughNeighbour() const;
  // One text per radial chain that starts at the bus (bus texts in Style joined by ", "),
  // with the bus where it ends; sorted by text. See BusChains.cpp.
  struct TRadialChainText {
    std::string Text;
    TBus* End = nullptr;
  };
  std::vector<TRadialChainText> GetRadialChainTexts(int style, const TBus* target) const;
  bool IsRadialBus(bool all, int levels, bool statusOnly) const;
  // The bus and every bus within Levels records, without duplicates.
  std::vector<TBus*> GetBusesWithinLevels(int levels) const;
  // Island search marks: 1 candidate, 2 queued, 10 visited, below 1 excluded.
  // Set while a switched shunt regulating generators' Mvar regulates the bus (the case's
  // CollectShuntRegulatedBuses).
  bool GetShuntRegulatedMark() const { return shuntRegulatedMark_; }
  void SetShuntRegulatedMark(bool on) { shuntRegulatedMark_ = on; }
  std::int8_t GetSearchMark() const { return searchMark_; }
  void SetSearchMark(std::int8_t mark) { searchMark_ = mark; }
  // Breadth-first over closed records from this root: false when a slack bus is reached.
  bool IsSearchRootIsolated(bool statusOnly);
  // From a visited bus: collects (mark 0) or releases (mark 1) the island; with Collect the
  // AC branches passed are collected and opened.
  void MarkIsolatedBuses(bool collect, std::vector<TBus*>& buses,
                         std::vector<TTRLine*>& branches);

  // Topology consolidation: generators, switched shunts (last first), loads and branch
  // ends of a bus that is not its own representative move there (remembering their
  // originals when asked); restoring on the representative brings them back.
  void MoveDevicesToRepresentative(bool remember);
  void RestoreDevicesFromRepresentative();

  // Kind 1 answers the flags of the base-case record (present without one); other kinds
  // the present view. What 1 an online generator, 2 a closed load, 3 an in-service
  // switched shunt, else connected.
  bool IsOnlineOf(int kind, int what) const;
  // The bus of the case's table with this bus's number.
  TBus* FindInCase() const;
  // The bus's snapshot in the stored base case; null without one.
  const TBCKyDataObject* GetBaseCaseRecord() const override { return baseCase_; }
  const TBCBus* GetBCRecord() const { return baseCase_; }
  void SetBaseCaseRecord(const TBCBus* record) { baseCase_ = record; }

  // ---- Voltage control and regulation (BusVoltageControl.cpp) ----
  // Powers per unit. An AVR generator is an online generator with AVR on; a regulating
  // generator one whose RegulatesVoltage holds; an LDC generator an online AVR generator
  // that uses line-drop compensation. A generator whose Mvar maximum is below its minimum
  // counts with the mean of the two as both.

  // The slack bus answers itself; else the regulated bus of the generators (the head of
  // its zero-impedance group unless UseRegulatedBus), this bus when one regulates it.
  TBus* GetRegulatedBus(bool useRegulatedBus) const;
  void RemoveRegulatingBus(const TBus* bus);
  bool FindRegulatingBus(const TBus* bus) const;
  void FreeRegulatingBuses() { ClearRegulatingBuses(); }
  // The last regulating bus that is not a remote-regulation slave.
  TBus* GetLastNonSlaveRegBus() const;
  bool HasSharedRegulation() const;
  // 0 no online generator of the regulating buses has AVR, 1 all have, 2 some have.
  int GetRemoteRegAVRState() const;
  void SetRemoteRegAVR(bool on);
  double GetRemoteRegVars(bool includeAll) const;
  // Sums of the var limits over the regulating buses; answers Max - Min.
  double GetRemoteRegLimitSums(double& max, double& min, bool regulatingOnly) const;
  // Sums of the var limits of the online regulating AVR generators; answers Max - Min.
  double GetRegulatingGenLimits(double& max, double& min) const;
  double GetRemoteRegFactor(bool regulatingOnly) const;
  bool HasRemoteRegFactor() const;
  double GetRegulatingFactorSum() const;
  double GetRegulatingShare(const TBus* bus) const;
  double GetRemoteRegShareFactor(const TBus* bus) const;
  // Sum of the required Mvar injections of the regulating buses.
  double GetRemoteRegInjection(bool regulatingOnly, const TYBus& yBus) const;
  // This regulating bus's share of its head bus's remote-regulation Mvar.
  double GetRemoteRegMvarShare(const TYBus& yBus) const;
  void SetRemoteRegVoltSetpoint(float value);
  // The head bus: the regulating bus whose generators lead the remote regulation.
  void AssignRegulationMaster();

  bool IsVoltageControlled() const;
  bool IsPQ() const { return !IsVoltageControlled(); }
  // Whether the power flow keeps the buses of a superbus apart and puts the flows of the
  // branches inside it into the bus mismatches: the case is not consolidated and the
  // solution option SEOUseConsolidation is on.
  bool UsesConsolidationTerms() const;
  // What the bus's second equation holds in the Newton-Raphson solution: a dead bus or a
  // slack bus none; a bus whose generators (or regulating switched shunt) hold a voltage
  // that voltage (its own, or the remote one it regulates), unless it only shares Mvar (a
  // remote-regulation slave, line-drop compensation, a PQ bus, superbuses kept apart);
  // every other bus its Q balance. Bus types other than 0, 2, 3, 4 and 5 count as dead.
  TPowerFlowEquationType GetPowerFlowEquationType() const;
  double GetRegulatedVoltSetpoint() const;
  TBus* GetControlledBus() const;
  TBus* GetControlledBusAny(bool useRegulatedBus) const;
  // 1 without online generators; else the setpoint of the last online regulating (else
  // online) generator.
  double GetGenVoltSetpoint() const;
  TGen* GetRegulatingGen() const;
  bool HasOnlineAVRGen() const;
  bool IsRegulatingItself() const;
  // 0 dead, 1 PQ, 3 PV, 4 remotely regulated, 5 slack.
  int GetControlCategory() const;
  static std::string GetControlCategoryText(int category);
  std::string GetControlText() const;
  std::string GetBusCatText() const;

  // Continuous switched shunts that regulate in the power flow's inner loop.
  bool HasRegulatingContinuousShunt(bool& notAtLimit) const;
  TSwitchedSHunt* GetRegulatingContinuousShunt(bool atLimitToo) const;
  TSwitchedSHunt* FirstRegulatingShunt() const;
  // Sets the regulation mark of the first regulating shunt (nothing without one).
  void MarkShuntForRegulation();
  double GetShuntRegulatedVoltage() const;
  void SetShuntRegulatedVoltage(float value);
  bool KeepOneRegulatingShunt();
  bool KeepShuntAsOnlyRegulator(TSwitchedSHunt* shunt);
  // True when a limit state of the regulating continuous shunt changed; Text gets the log
  // text.
  bool CheckContinuousShuntLimits(bool apply, std::string& text);
  // The Mvar of the required injection goes, as a susceptance change, to the regulating
  // continuous shunt (away from its limits) through its control step.
  void ApplyShuntChangeToRegulators(const TYBus* yBus);

  // The regulating-device list: a closed AVR generator, an in-service controlling switched
  // shunt or an in-service transformer on automatic control.
  bool HasActiveRegulator() const;
  // -1 without an active regulator; else the first such shunt's setpoint, or the last
  // transformer's or generator's.
  double GetActiveRegulatorSetpoint() const;
  // "Generator(s): ...; LTC(s): ...; Switched Shunt(s): ..." of the regulating devices, and
  // the same as lines.
  std::string GetRegulatingDevicesText(bool generators, bool ltcs, bool switchedShunts) const;
  std::vector<std::string> GetRegulatingDevicesLines(int style) const;

  // Var limits and sharing.
  double GetGenVarRange(double& max, double& min) const;
  bool GensHaveNoVarRange();
  bool HasGenAtVarLimit(bool atMax) const;
  void SetGensToVarLimit(int direction);
  bool ClearGenVarLimitFlags();
  void SetGensAVR();
  void SetGensAtLimitFlag(bool value, bool zeroRegulating);
  void TurnOffAVR(bool includeRemote);
  void TurnOffVoltageControl();
  void ShareMvar(double total);
  static void ShareMvarOverList(const std::vector<TGen*>& gens, double total);
  void ShareMvarUnlessLDC(bool tryLDC, double total);
  struct TVarLimitCheck {
    double Limit = 0;
    bool AtMin = false;
    bool AtMax = false;
    std::string Text;
    double Mismatch = 0;
  };
  // True when the limit state of the bus's generators changed (see BusVoltageControl.cpp).
  bool CheckGenVarLimits(int kind, bool allowBackOff, TVarLimitCheck& result, bool squaredForm);
  bool CheckRemoteRegBackOff(double value, bool apply);
  bool ReleaseRemoteRegLimits();

  // Line-drop / reactive-current compensation.
  std::vector<TGen*> GetLDCGens(bool notAtLimitOnly) const;
  bool HasLDCGens(bool notAtLimitOnly) const;
  double GetLDCControlledVoltage() const;
  double GetLDCTargetMvar() const;
  double GetLDCVoltSensitivity() const;
  double GetLDCTargetSensitivity() const;
  double GetLDCGenMvar() const;
  double GetLDCGenLimits(double& max, double& min) const;
  void SetLDCGenSetpoints();
  bool GetLDCVoltSensitivityChecked(double& value) const;
  bool DistributeLDCMvar();
  // False when the compensated setpoint can be reached (or without LDC generators); else
  // the generators share the limiting Mvar, AVR goes off and a red log line is written.
  bool CheckLDCFeasible();
  bool SetLDCVoltSetpoints();

  // Generation allocation and injections.
  struct TRequiredInjection {
    double P = 0;
    double Q = 0;
  };
  TRequiredInjection GetRequiredInjection(const TYBus* yBus, bool dc) const;
  void AllocateSlackAndPVGeneration(int kind, const TYBus* yBus, bool dc);
  double DistributeMWChange(double change, bool noLimit, double timeSpan);
  void FoldGenerationIntoShunt(int index, std::vector<std::array<double, 2>>* totals,
                               bool adjustTotals);

  // Energizing and voltage estimates.
  void DisconnectBus(TYBus* yBus);
  void ReconnectBus(TYBus* yBus);
  void EnergizeBus(double angle, double magnitude);
  bool EstimateVoltageFromNeighbours();

  // ---- Solution data ----

  // Recomputes the rectangular voltage, makes a new violation list when asked and clears
  // the solution values, marks and regulation counters.
  void InitSolutionData(bool createViolationList);
  // Null until a violation list is first asked for (GetViolationList).
  const TContingencyObjectViolList* ViolationList() const { return rare_ ? rare_->Violations.get() : nullptr; }
  // The list of the bus's contingency violations, made when first asked for.
  TContingencyObjectViolList& GetViolationList();
  // The number of contingency violations held (0 without a list).
  int ViolationCount() const;

  // ---- Geography ----

  // With a valid latitude and longitude the bus's own position (converted to map
  // coordinates of the projection); else its substation's when that has one (not when a
  // substation asks); else none.
  TGeographicPosition GetGeographicPosition(int projectionKind,
                                            const TKyObject* asking) const override;
  // The same in degrees (X longitude, Y latitude), without the projection.
  TGeographicPosition GetCentroidPosition(int projectionKind,
                                          const TKyObject* asking) const override;

  // ---- Model ----

  // The case that holds the bus (its data model).
  IKyObjectDataModel* GetDataModel() const override;

  // ---- Fixed shunt with the Y-bus, filters, linked objects, work lists ----
  // (implemented in BusAccessors.cpp)

  // The diagram symbol that stands for the bus while a diagram is linked (its bus symbol,
  // or the symbol of its substation); not owned, null when none.
  TKyObject* GetDiagramSymbol() const { return RareValues().DiagramSymbol; }
  void SetDiagramSymbol(TKyObject* symbol) { SetRareValue(&TBusRareValues::DiagramSymbol, symbol); }

  // Store the fixed shunt B (G), per unit. With Adjust and a built Y-bus that holds the
  // bus (null when the case has none), the bus's diagonal moves by new - old: B in its
  // imaginary part, G in its real part. Nothing else changes.
  void SetShuntB(TYBus* yBus, bool adjust, float value);
  void SetShuntG(TYBus* yBus, bool adjust, float value);

  // A filter object of a device or branch class passes the bus when one of the bus's
  // devices (branches) of that class meets it; a group passes it when it is (or meets) the
  // bus's own group of that class. Anything else: the inherited test.
  bool MeetsFilter(const TKyObject* filter, bool flag) const override;
  std::uint16_t GetDefaultTSResultField() const override { return 1178; }  // Frequency
  // Lists for an equipment transfer: the bus's own shunt (when not 0), its switched shunts,
  // loads and generators, then the branch-like elements of its connections with their
  // terminal at this bus (ElementTransfer.cpp).
  void TransferEquipment(int mode, TKyEquipmentTransferList& transferList) override;
  // The objects of the class linked to the bus that meet the filter (all without one):
  // Objects is filled from its start; answers their count.
  int GetLinkedObjectsOfClass(const TKyObjectClass& cls, const TKyObject* filter,
                              std::vector<TKyObject*>& objects) const;
  // Appends the linked objects of the class that meet the filter at Count (Count grows by
  // one for each; the vector grows as needed). With a nonzero Count on entry, objects the
  // first Count entries already hold are not added again.
  void AddLinkedObjectsOfClass(const TKyObjectClass& cls, const TKyObject* filter, int& count,
                               std::vector<TKyObject*>& objects) const;
  // Sets the display filter flag of the bus's area and of its zone (each when present).
  void SetAreaZoneShown(bool shown);
  // The bus's slot in the case's bus table, and its number.
  std::int32_t GetObjectIndex() const { return tableIndex_; }
  std::int32_t GetObjectNumber() const { return busNum_; }
  // False for a disconnected bus; else kind 1: an online generator, 2: a closed load,
  // 3: a switched shunt in service; any other kind true.
  bool IsConnectedWith(int kind) const;
  // The Mvar of the online generators, minus the load Mvar with Loads, plus the actual
  // Mvar of the fixed and switched shunts with Shunts (per unit, sign of injection).
  float GetNetMvarInjection(bool shunts, bool loads) const;

  // The two work lists of the bus. NewWorkList makes both afresh (dropping old ones),
  // answers the first and gives the second; GetWorkList answers them (null when none);
  // FreeWorkList frees both.
  using TWorkList = std::vector<TKyObject*>;
  TWorkList* NewWorkList(TWorkList*& second);
  TWorkList* GetWorkList(TWorkList*& second) const;
  void FreeWorkList();

  // ---- Voltage limits and limit monitoring (BusLimits.cpp) ----

  // The limit group whose limits apply (group 1 for number 0; the sign plays no part);
  // null when the case has no such group.
  const TLimitSet* GetEffectiveLimitSet() const;
  // Effective normal and contingency limits (per unit).
  float GetVoltLimitLow() const;
  float GetVoltLimitHigh() const;
  float GetCtgVoltLimitLow() const;
  float GetCtgVoltLimitHigh() const;
  // An own limit; a column outside 1 to 4 reads column 1; -1 without the own vector.
  float GetOwnVoltLimitLow(int column) const;
  float GetOwnVoltLimitHigh(int column) const;
  // Creates the vector with its defaults when missing; stores for columns 1 to 4 only.
  void SetOwnVoltLimitLow(int column, float value);
  void SetOwnVoltLimitHigh(int column, float value);
  // Turning the flag on creates each missing own vector with its defaults.
  void SetUseOwnVoltLimits(bool flag);
  bool HasOwnVoltLimitsLow() const { return rare_ && rare_->OwnLow.has_value(); }
  bool HasOwnVoltLimitsHigh() const { return rare_ && rare_->OwnHigh.has_value(); }
  void ResetOwnVoltLimitsLow();
  void ResetOwnVoltLimitsHigh();
  void FreeOwnVoltLimitsLow() {
    if (rare_) rare_->OwnLow.reset();
  }
  void FreeOwnVoltLimitsHigh() {
    if (rare_) rare_->OwnHigh.reset();
  }
  // The own column the group selects for the normal limit; -1 without own limits or for a
  // group column outside 1 to 4.
  int GetOwnLimitColumnLow() const;
  int GetOwnLimitColumnHigh() const;
  // The connections of the bus, whatever their status, reach exactly one distinct bus.
  bool IsRadial() const;
  // Context 1 normal monitoring, 4 contingency analysis; 2 and 3 add the OPF condition.
  // The limit group is left out (callers add it).
  bool IsMonitored(int context, bool ignoreRadial) const;
  // Group number above 0, the group enabled and IsMonitored(1, LMS_IgnoreRadial).
  bool IsMonitoredInFact() const;

  // ---- Field protocol (BusFields.cpp, BusResultFields.cpp) ----

  long double SGGetValue(std::uint16_t fieldType, int location, int mode,
                         bool& valid) const override;
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;
  bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
              std::u16string& yesCaption, std::u16string& noCaption,
              const std::string& text) override;
  int CheckValidity(int mode, std::uint16_t fieldType, int location,
                    std::string& reason) const override;
  int GetFieldTypeKind(std::uint16_t fieldType) const override;
  bool MeetsAreaZoneFilter() const override;
  // Switches the bus's area, zone and owner into the display filter.
  void IncludeInDisplayFilter(bool include) override;
  // An emptied grid cell is applied to these fields.
  bool AcceptsBlankEntry(std::uint16_t fieldType, int location) const override;
  // A grid colours the value as a violation.
  bool IsFieldAtLimit(std::uint16_t fieldType, int location) const override;
  // A nominal voltage is stored only when greater than 0 (the IEEE Common Format, and files
  // made from it, give 0: a file's 0 is passed over, a negative one refused), and a hub is a
  // bus that a later record of the file may make: a file's value it does not take is passed
  // over.
  bool PassesOverRefusedFileValue(std::uint16_t fieldType, int location, std::string_view value) const override;
  // True when connected and its area (or the area's super area) is on OPF control.
  bool IsOnOPFControl() const;
  int CountConnections() const;
  // An online generator with AVR on switched its var limit enforcement 5 times or more.
  bool HasOscillatingGen() const;
  // Folds the bus's total load into its fixed shunt at the present voltage (through
  // SetShunt with the totals when given); skipped for type 6, a disconnected bus and a bus
  // marked to skip the conversion.
  void ConvertLoadToShunt(int index, std::vector<std::array<double, 2>>* totals);
  // "Dead", "PQ Bus", "PV Bus", "Remotely Regulated" or "Slack Bus".
  std::string GetModelText() const;
  // A line of the bus's power-flow report (BusPout).
  std::string GetReportLine(int location, int kind) const;
  // Report line 19: the bus's mismatch as a load bus with its generation added back, when
  // it exceeds the convergence tolerance; empty otherwise or without solution structures.
  std::string GetMismatchReportLine() const;

  // ---- Matrix grids and group collection (BusResultFields.cpp) ----

  // For the matrix fields (YBus, the sequence matrices, JacElement, B' and B''): the bus
  // type when column Location (Location mod 1000000 for JacElement) is a position 1 to the
  // bus count of the case's table, null otherwise; other fields as the base.
  const TKyObjectClass* GetFieldObject(std::uint16_t fieldType, int location) const override;
  // The bus of that column; null outside 1 to the bus count or for other fields.
  TBus* GetFieldObjectBus(std::uint16_t fieldType, int location) const;
  // Writes the bus's row of a matrix field at once: for every stored non-zero element the
  // formatted value (or an empty text when Blank) goes to the column of the other bus's
  // position plus FirstColumn. Only the Y-bus of the present solution is held; the other
  // matrices write nothing.
  void FillGridColumns(std::uint16_t fieldType, int firstColumn, bool blank, int width,
                       int decimals,
                       const std::function<void(int column, const std::string& text)>& setCell)
      const override;
  // The bus of the column for the matrix fields (GetFieldObjectBus).
  TKyObject* GetFieldObjectInstance(std::uint16_t fieldType, int location) const override;
  // For BGNominalkvRange adds BusNomVolt to the values and answers true; false for other
  // fields (a bus group collects the range of its buses' nominal voltages).
  bool AddFieldValuesToVector(std::uint16_t fieldType, int location,
                              std::vector<double>& values) const override;
  // The MW (per unit) leaving the bus on its AC branches and DC lines and taken by its
  // multi-terminal DC converters, for the value kind.
  double GetBranchFlowSum(int kind, bool dc) const;
  // Counts the bus's transient-stability load characteristic and load relay records by
  // model type index (1 to the length of Classes): Classes takes the record's model type,
  // CountsOn grows for a record of status 1, CountsOff for others. The bus holds no such
  // records yet, so nothing is counted.
  void CountLoadModels(std::vector<std::string>& classes, std::vector<int>& countsOn,
                       std::vector<int>& countsOff) const;

  // Values the analyses leave on the bus (the analyses write them).
  float GetLossSensMW() const { return Analysis().LossSensMW; }
  float GetLossSensMvar() const { return Analysis().LossSensMvar; }
  void SetLossSens(float mw, float mvar) {
    SetAnalysisValue(&TBusAnalysisValues::LossSensMW, mw);
    SetAnalysisValue(&TBusAnalysisValues::LossSensMvar, mvar);
  }
  bool GetTimeDomainSelected() const { return timeDomainSelected_; }
  void SetTimeDomainSelected(bool on) { timeDomainSelected_ = on; }
  float GetGenericSensP() const { return Analysis().GenericSensP; }
  float GetGenericSensQV() const { return Analysis().GenericSensQV; }
  void SetGenericSens(float p, float qv) {
    SetAnalysisValue(&TBusAnalysisValues::GenericSensP, p);
    SetAnalysisValue(&TBusAnalysisValues::GenericSensQV, qv);
  }
  // The angle change (radians) of the last single outage's unit injection pair.
  double GetLODFAngle() const { return Analysis().LODFAngle; }
  void SetLODFAngle(double value) { SetAnalysisValue(&TBusAnalysisValues::LODFAngle, value); }
  float GetETLR() const { return Analysis().ETLR; }
  float GetWTLR() const { return Analysis().WTLR; }
  void SetTLR(float etlr, float wtlr) {
    SetAnalysisValue(&TBusAnalysisValues::ETLR, etlr);
    SetAnalysisValue(&TBusAnalysisValues::WTLR, wtlr);
  }
  // The lists for writing make the bus's analysis record.
  std::vector<float>& VoltageSensitivities() { return EditAnalysis().VoltSens; }
  std::vector<float>& MultipleTLR() { return EditAnalysis().MultTLR; }

  // Whether the bus holds its record of analysis values (or of geography); a bus that never
  // had one reads every such value at its default.
  bool HoldsAnalysisValues() const { return analysis_ != nullptr; }
  bool HoldsRareMembers() const { return rare_ != nullptr; }
  bool HoldsGeography() const { return rareValues_ && rareValues_->Geography; }

 private:
  // Field entries with rules of their own (BusFields.cpp).
  bool PutFieldEntry(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                     int location);
  bool PutAreaEntry(std::uint16_t fieldType, const std::string& value);
  bool PutZoneEntry(std::uint16_t fieldType, const std::string& value);
  bool PutOwnerEntry(std::uint16_t fieldType, const std::string& value);
  bool PutSubstationEntry(std::uint16_t fieldType, const std::string& value);
  bool PutSlackEntry(const std::string& value);
  bool PutMarginalCostEntry(std::uint16_t fieldType, const std::string& value);
  bool PutLimitEntry(std::uint16_t fieldType, const std::string& value, int location);
  // PV, QV and fault entries (BusResultFields.cpp); false when the field is not one of them.
  bool PutResultEntry(std::uint16_t fieldType, const std::string& value, int location);
  // The answer of a field; false when the bus does not answer the field type itself.
  bool AnswerField(std::uint16_t fieldType, int location, int kind,
                   TBusFieldAnswer& answer) const;
  bool AnswerResultField(std::uint16_t fieldType, int location, int kind,
                         TBusFieldAnswer& answer) const;
  int CheckLimitValidity(std::uint16_t fieldType, int location, std::string& reason) const;
  // The text is what the field shows in the base-case or difference view (no change then).
  bool ShowsBaseCaseText(std::uint16_t fieldType, int location, const std::string& trimmed) const;
  // A file restates the voltage in kV, radians and rectangular parts beside the per-unit
  // magnitude and degrees; such a restatement at four or more decimals that equals the
  // present value at its own precision must not round the voltage it restates.
  bool RestatesShownVoltage(std::uint16_t fieldType, const std::string& trimmed,
                            double number) const;

  // The record read when the bus holds none: every value at its default.
  static const TBusAnalysisValues& NoAnalysisValues() {
    static const TBusAnalysisValues none;
    return none;
  }
  static const TBusGeography& NoGeography() {
    static const TBusGeography none;
    return none;
  }
  const TBusAnalysisValues& Analysis() const { return analysis_ ? *analysis_ : NoAnalysisValues(); }
  const TBusGeography& Geography() const { return HoldsGeography() ? *rareValues_->Geography : NoGeography(); }
  TBusAnalysisValues& EditAnalysis() {
    if (!analysis_) analysis_ = std::make_unique<TBusAnalysisValues>();
    return *analysis_;
  }
  TBusGeography& EditGeography() {
    if (!rareValues_) rareValues_ = std::make_unique<TBusRareValues>();
    if (!rareValues_->Geography) rareValues_->Geography = std::make_unique<TBusGeography>();
    return *rareValues_->Geography;
  }
  // The bus's values are reset or read again: it holds no position.
  void FreeGeography() {
    if (!rareValues_) return;
    rareValues_->Geography.reset();
    if (rareValues_->IsDefault()) rareValues_.reset();
  }
  // Equal, and for numbers of the same sign (a stored -0 reads back as -0).
  template <class V>
  static bool SameValue(const V& a, const V& b) {
    if constexpr (std::is_floating_point_v<V>)
      return a == b && std::signbit(a) == std::signbit(b);
    else
      return a == b;
  }
  // Stores a value; a bus without its record makes one only for a value other than the
  // default.
  template <class V>
  void SetAnalysisValue(V TBusAnalysisValues::*member, const V& value) {
    if (!analysis_ && SameValue(value, NoAnalysisValues().*member)) return;
    EditAnalysis().*member = value;
  }
  template <class V>
  void SetGeographyValue(V TBusGeography::*member, const V& value) {
    if (!HoldsGeography() && SameValue(value, NoGeography().*member)) return;
    EditGeography().*member = value;
  }

  static const TBusRareMembers& NoRareMembers() {
    static const TBusRareMembers none;
    return none;
  }
  const TBusRareMembers& Rare() const { return rare_ ? *rare_ : NoRareMembers(); }
  TBusRareMembers& EditRare() {
    if (!rare_) rare_ = std::make_unique<TBusRareMembers>();
    return *rare_;
  }

  static const TBusRareValues& NoRareValues() {
    static const TBusRareValues none;
    return none;
  }
  const TBusRareValues& RareValues() const { return rareValues_ ? *rareValues_ : NoRareValues(); }
  template <class V>
  void SetRareValue(V TBusRareValues::*member, const std::type_identity_t<V>& value) {
    if (!rareValues_) {
      if (SameValue(value, NoRareValues().*member)) return;
      rareValues_ = std::make_unique<TBusRareValues>();
    }
    (*rareValues_).*member = value;
    if (rareValues_->IsDefault()) rareValues_.reset();
  }

  std::unique_ptr<TBusAnalysisValues> analysis_;
  std::unique_ptr<TBusRareMembers> rare_;
  std::unique_ptr<TBusRareValues> rareValues_;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
  // The QV curve settings read the QV options' values where the bus has none of its own.
  std::string SGGetFieldExtendedText(std::uint16_t fieldType, int location, std::uint8_t width,
                                     std::uint8_t decimals, int reserved) const override;
  // A field taken sets the change bit.
  bool PutDataText(std::uint16_t fieldType, const std::string& value,
                   const std::string& extraText, int location) override;

 public:
  // ---- Transient-stability load models ----
  // The element's load characteristic and load relay lists (made on first use).
  TTSLoadModelLists& TSLoadModels() { return TSLoadModelListsOf(tsLoadModels_); }
  const TTSLoadModelLists* GetTSLoadModels() const { return tsLoadModels_.get(); }

 private:
  // The stream constructor's defaults.
  explicit TBus(TPowerSystem* ownerCase);
  void InitDefaults();
  bool ReadRecord(TKyStream& stream, int version, std::string* errorText);
  bool WriteRecord(TKyStream& stream, int version, std::string* errorText) const;
  // With the newly-energised bit set, notes a change mark in the case.
  void NoteNewlyEnergizedMark() const;

  // The load model lists.
  TTSLoadModelListsHolder tsLoadModels_;
  // Keys and grouping.
  std::int32_t busNum_ = 0;
  std::int16_t ownerNum_ = 1;
  std::int16_t limitGroup_ = 1;
  std::string busName_;
  // The long name when it is not the default of the name and the nominal kV (most buses keep
  // none); before either changes, KeepLongName keeps the one the bus had.
  std::unique_ptr<std::string> longName_;
  void KeepLongName() {
    if (!longName_) longName_ = std::make_unique<std::string>(BusDefaultLongName(busName_, busNomVolt_));
  }
  // The name SetName gives (an all-blank name: the number).
  std::string NameFrom(const std::string& name) const;
  float busNomVolt_ = 0;
  std::int32_t areaNum_ = 0;
  std::int32_t zoneNum_ = 0;
  float freqDeviation_ = 0;
  TArea* area_ = nullptr;
  TZone* zone_ = nullptr;
  TSubstation* substation_ = nullptr;
  TOwnerObject* owner_ = nullptr;

  TSuperbus* SuperbusOfCase() const;
  TSubnet* SubnetOfCase() const;

  // The angle of the rectangular parts (as CalcPolarVoltage works it out).
  double AngleOfParts() const { return (busE_ == 0 && busF_ == 0) ? 0.0 : std::atan2(busF_, busE_); }
  // Every writer of the rectangular parts counts its write (VoltageWritesOnThread).
  static void NoteVoltageWrite() { ++tVoltageWrites_; }
  static inline thread_local std::uint64_t tVoltageWrites_ = 0;
  // Type, status and voltage.
  std::int16_t busType_ = KyBusTypeLoad;
  std::uint8_t busStatus_ = 1;
  // Whether the angle is still to be worked out from the rectangular parts (angleRad_ is
  // then out of date); every writer of angleRad_ clears it.
  bool anglePending_ = false;
  std::int32_t islandLabel_ = 0;
  double voltPU_ = 1.0;
  double angleRad_ = 0.0;
  double busE_ = 1.0;
  double busF_ = 0.0;
  float g_ = 0;
  float b_ = 0;

  // Other stored values.
  // The validity bits of the marginal costs (the values are in the analysis record).
  mutable std::uint8_t mcFlags_ = 0;
  std::uint8_t topologyBusType_ = 0;
  std::uint8_t flags1_ = 0;
  std::uint8_t flags2_ = 0;
  std::uint8_t flags3_ = 0;
  std::uint8_t flags4_ = 0;
  bool nomVoltGiven_ = true;
  bool pvMonBusSensVP_ = false;
  bool changeBit_ = false;
  bool timeDomainSelected_ = false;
  std::int16_t numRegControls_ = 0;
  std::int32_t tableIndex_ = 0;

  // Case, topology and regulation.
  TPowerSystem* case_ = nullptr;
  TIsland* island_ = nullptr;
  TBus* representative_ = this;
  TBus* zbrHead_ = nullptr;
  TBus* regHead_ = nullptr;
  // The regulation and zero-impedance group lists, made when one is first written (most
  // buses have none).
  struct TLists {
    std::vector<TBus*> ZBRMembers;
    std::vector<TBus*> RegulatingBuses;
    TRegulatingDeviceList RegulatingDevices;
  };
  std::unique_ptr<TLists> lists_;
  static const TLists& NoLists();
  const TLists& Lists() const { return lists_ ? *lists_ : NoLists(); }
  TLists& EditLists() {
    if (!lists_) lists_ = std::make_unique<TLists>();
    return *lists_;
  }
  std::int32_t remoteRegJacobianBlock_ = -1;
  std::uint32_t nodeRank_ = 0;
  float previousE_ = 0;
  float previousF_ = 0;
  std::int8_t signFlipCount_ = 0;

  // Devices and connections.
  std::int8_t searchMark_ = 0;
  bool shuntRegulatedMark_ = false;
  bool regSlave_ = false;
  std::vector<TConnection> connections_;
  std::vector<TGen*> generators_;
  std::vector<TBusLoad*> loads_;
  std::vector<TSwitchedSHunt*> switchedShunts_;

  const TBCBus* baseCase_ = nullptr;
};

}  // namespace ky
