// TPSSubsystem, the common base of the case elements that gather network members under a
// name and a number and report totals over them: injection groups, owners and bus hubs.
//
// The subsystem keeps four member lists (buses, loads, generators, branches) but not the
// members, which belong to the case. Every total is asked for with a value kind: 0 the
// present case, 1 the stored base case (the snapshot's value), 2 present minus base case;
// without a snapshot every kind reads the present case. Totals are per unit of the system
// MVA base unless said otherwise.
//
// Derived classes choose how they count: in bus mode (TotalsFromBuses) the power totals
// are taken over the member buses, otherwise over the member devices, each device weighed
// by GetLoadWeight, GetGenWeight or GetBranchWeight (an owner's share of it).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "network/NamedElementClass.h"
#include "network/groups/DeviceOwnerList.h"
#include "objects/BCKyObject.h"
#include "objects/KyObject.h"

namespace ky {

class TBus;
class TBusLoad;
class TGen;
class TKyStream;
class TPowerSystem;
class TTRLine;

// Field type ids of subsystems.
inline constexpr std::uint16_t KyFieldBusMCMW = 29;
inline constexpr std::uint16_t KyFieldBGShuntMW = 44;
inline constexpr std::uint16_t KyFieldBGShuntMVR = 45;
inline constexpr std::uint16_t KyFieldBGDisplayFilter = 51;
inline constexpr std::uint16_t KyFieldBGMinBusNum = 63;
inline constexpr std::uint16_t KyFieldBGMaxBusNum = 64;
inline constexpr std::uint16_t KyFieldGenMWMin = 94;
inline constexpr std::uint16_t KyFieldGenMWMax = 95;
inline constexpr std::uint16_t KyFieldGenMVRMin = 97;
inline constexpr std::uint16_t KyFieldGenMVRMax = 98;
inline constexpr std::uint16_t KyFieldGenProdCost = 108;
inline constexpr std::uint16_t KyFieldLineLossMW = 130;
inline constexpr std::uint16_t KyFieldLineLossMVR = 131;
inline constexpr std::uint16_t KyFieldOwnerNum = 304;
inline constexpr std::uint16_t KyFieldOwnerName = 305;
inline constexpr std::uint16_t KyFieldNumItemsOwned = 306;
inline constexpr std::uint16_t KyFieldNumBusesOwned = 307;
inline constexpr std::uint16_t KyFieldNumLoadsOwned = 308;
inline constexpr std::uint16_t KyFieldNumGensOwned = 309;
inline constexpr std::uint16_t KyFieldNumLinesOwned = 310;
inline constexpr std::uint16_t KyFieldBGLambdaAvg = 395;
inline constexpr std::uint16_t KyFieldBGLambdaSD = 396;
inline constexpr std::uint16_t KyFieldBGLambdaMax = 397;
inline constexpr std::uint16_t KyFieldBGLambdaMin = 398;
inline constexpr std::uint16_t KyFieldBGScale = 406;
inline constexpr std::uint16_t KyFieldGenLMPProfitUnscaled = 649;
inline constexpr std::uint16_t KyFieldTimeDomainSelected = 1036;
inline constexpr std::uint16_t KyFieldGenProdCostUnscaled = 1253;
inline constexpr std::uint16_t KyFieldGenLMPProfitScaled = 1397;

// The base-case snapshot of a subsystem: the value each total had when the base case was
// stored (the case tools fill it).
class TBCPSSubsystem : public TBCKyDataObject {
 public:
  static const TBCKyDataObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  // "valid" while linked, else "Missing".
  std::string GetLinkStatusText() const override;

  std::int32_t Number = 0;
  std::string Name;
  // HasActiveMembers with no flag, generators, loads, shunts.
  std::array<bool, 4> Active{};
  double NumBuses = 0, NumLoads = 0, NumGens = 0, NumLines = 0;
  // Part 1 MW, 2 Mvar at index part - 1.
  std::array<double, 2> Load{}, Loss{}, Gen{};
  double GenMWMax = 0, GenMWMin = 0, GenMvarMax = 0, GenMvarMin = 0;
  // Scaled, unscaled.
  std::array<double, 2> ProductionCost{}, Profit{};
  // [MW, Mvar][switched, bus, line].
  std::array<std::array<double, 3>, 2> Shunt{};
  // Switched-shunt maximum and minimum Mvar.
  double SSMaxMvar = 0, SSMinMvar = 0;
  // [average, deviation, maximum, minimum][buses, loads' buses, generators' buses].
  std::array<std::array<double, 3>, 4> Lambda{};
  // Weighted by load, by generation.
  std::array<double, 2> BusMCMW{};
};

// The descriptor of a subsystem type: the field captions that name the summed device class.
class TPSSubsystemClass : public TNamedElementClass {
 public:
  using TNamedElementClass::TNamedElementClass;
  std::u16string SGGetFieldAvail(std::uint16_t fieldType, int location, int& highestLocation,
                                 const IKyObjectDataModel* model) const override;
  std::u16string SGGetColHeader(std::uint16_t fieldType, int location,
                                const IKyObjectDataModel* model) const override;
  std::u16string sgGetFieldDescription(std::uint16_t fieldType, int location) const override;
  void GetListOfCommonlyUsedFieldTypes(TSGFieldList& list) const override;
};

// The values of the three marginal-cost locations.
inline constexpr int KyLambdaBuses = 0;
inline constexpr int KyLambdaLoads = 1;
inline constexpr int KyLambdaGens = 2;

class TPSSubsystem : public TPSElement {
 public:
  ~TPSSubsystem() override;

  static const TPSSubsystemClass& StaticClass();
  const TKyObjectClass& Class() const override;
  IKyObjectDataModel* GetDataModel() const override;
  int GetModelMode() const override;

  TPowerSystem* GetCase() const { return case_; }
  void SetCase(TPowerSystem* ownerCase) { case_ = ownerCase; }
  const std::string& GetName() const { return name_; }
  void SetName(std::string_view name) { name_ = std::string(name); }
  std::int32_t GetNumber() const { return number_; }
  // An owner's number decides which elements it lists: a change moves the ownership stamp on.
  void SetNumber(std::int32_t number) {
    if (number != number_) TDeviceOwnerList::NoteOwnershipChanged();
    number_ = number;
  }
  bool GetTimeDomainSelected() const { return timeDomainSelected_; }
  void SetTimeDomainSelected(bool value) { timeDomainSelected_ = value; }
  bool GetScale() const { return scale_; }
  void SetScale(bool value) { scale_ = value; }

  // The base-case snapshot (not owned); null while no base case is stored.
  const TBCKyDataObject* GetBaseCaseRecord() const override { return baseCase_; }
  const TBCPSSubsystem* GetSnapshot() const { return baseCase_; }
  void SetSnapshot(const TBCPSSubsystem* snapshot) { baseCase_ = snapshot; }

  // ---- Virtual questions of the derived classes ----

  // BGDisplayFilter: true here (the owner keeps its own).
  virtual bool GetShown() const;
  virtual void SetShown(bool value);
  // Totals over the member buses rather than the member devices; false here.
  virtual bool TotalsFromBuses() const;
  // The first flag set decides: a member generator online, a member load in service, a
  // member bus with a closed switched shunt while connected; without a flag a member bus
  // connected.
  virtual bool HasActiveMembers(bool gens, bool loads, bool shunts) const;
  // Kind 1 asks the snapshot; other kinds HasActiveMembers.
  bool HasActiveMembersOf(bool gens, bool loads, bool shunts, int kind) const;
  double GetNumDevices(int kind) const;
  double GetNumBuses(int kind) const;
  double GetNumLoads(int kind) const;
  // The sums of the generator (branch) weights.
  double GetNumGens(int kind) const;
  double GetNumLines(int kind) const;
  // Removes the bus from the member buses; its former 1-based index, 0 when absent.
  virtual int RemoveBus(const TBus* bus);
  // The weights of the i-th (1-based) member load, generator and branch; 1 here.
  virtual double GetLoadWeight(int i) const;
  virtual double GetGenWeight(int i) const;
  virtual double GetBranchWeight(int i) const;
  // Generation and load MW of the kind times the display MVA base, each with whether it is
  // not 0.
  struct TGenAndLoad {
    double GenMW = 0;
    double LoadMW = 0;
    bool HasGen = false;
    bool HasLoad = false;
  };
  virtual TGenAndLoad GetGenAndLoadMW(int kind) const;

  // ---- Members ----

  // Sorted: at the place of its number (before a bus of the same number); else appended.
  // Answers the 1-based index.
  int AddBus(TBus* bus, bool sorted);
  int AddLoad(TBusLoad* load);
  int AddGen(TGen* gen);
  int AddBranch(TTRLine* branch);
  // The former 1-based index; 0 when absent.
  int RemoveLoad(const TBusLoad* load);
  int RemoveGen(const TGen* gen);
  int RemoveBranch(const TTRLine* branch);
  void ClearMembers();
  // 1-based; null outside.
  TBus* GetBus(int i) const;
  TBusLoad* GetLoad(int i) const;
  TGen* GetGen(int i) const;
  TTRLine* GetBranch(int i) const;
  int BusCount() const { return static_cast<int>(buses_.size()); }
  int LoadCount() const { return static_cast<int>(loads_.size()); }
  int GenCount() const { return static_cast<int>(gens_.size()); }
  int BranchCount() const { return static_cast<int>(branches_.size()); }
  int GetMemberCount() const { return BusCount() + LoadCount() + GenCount() + BranchCount(); }
  // The 1-based index of the member bus of the number (binary search; the members in bus
  // number order); -1 when absent. Position is where the number belongs.
  int FindBus(std::int32_t number) const;
  int FindBusPosition(std::int32_t number, int& position) const;
  // int32 count, then each member bus's number; the reader appends the buses the case
  // has (unknown numbers skipped).
  bool WriteBusNumbers(TKyStream& stream) const;
  bool ReadBusNumbers(TKyStream& stream, std::string* errorText);

  // ---- Totals (per unit unless said) ----

  // Part 1 MW, 2 Mvar.
  double GetLoadOf(int part, int kind) const;
  double GetGenOf(int part, int kind) const;
  // Over online generators.
  double GetGenMWMaxOf(int kind) const;
  double GetGenMWMinOf(int kind) const;
  double GetGenMvarMaxOf(int kind) const;
  double GetGenMvarMinOf(int kind) const;
  // Currency per hour.
  double GetProductionCostOf(int kind, bool scaled) const;
  double GetProfitOf(int kind, bool scaled) const;
  double GetLossOf(int part, int kind) const;
  // The total and its three parts (switched, bus, line) of part 1 MW, 2 Mvar.
  struct TShuntParts {
    double Total = 0;
    double Switched = 0;
    double Bus = 0;
    double Line = 0;
  };
  TShuntParts GetShuntOf(int part, int kind) const;
  double GetSwitchedShuntLimitSum(int kind, bool maximum) const;
  // Marginal-cost statistics over location 0 the member buses, 1 the buses of the member
  // loads, 2 those of the member generators.
  double GetLambdaAvgOf(int kind, int location) const;
  double GetLambdaSDOf(int kind, int location) const;
  double GetLambdaMaxOf(int kind, int location) const;
  double GetLambdaMinOf(int kind, int location) const;
  // BusMCMW: the member loads' (0) or generators' (1) bus marginal costs weighed by the
  // devices' present MW.
  double GetWeightedMarginalCostOf(int kind, int location) const;
  std::int32_t GetMinBusNumber() const;
  std::int32_t GetMaxBusNumber() const;
  // Every member bus and every member device's bus in the island of one slack bus (that
  // bus returned; null and true without members).
  bool AllInOneIsland(TBus*& slackBus) const;
  bool AnyMarginalCostKnown() const;
  // Multiplies the MW and Mvar parts of the member loads that pass the filters.
  void ScaleLoads(bool allStatuses, bool agcOnly, double mwFactor, double mvarFactor);

  // ---- Texts ----

  std::string GetNumberText() const;
  bool HasDefaultName() const;
  std::string whoAmI(int style, int width) const override;

  // Which device class a field sums: 1 generators, 2 loads, 3 shunts, 0 none.
  int GetFieldTypeKind(std::uint16_t fieldType) const override;

  // Copies the subsystem's own values (name, number, flags), then the element base's, when
  // the source is a subsystem; ignored otherwise.
  void AssignSubsystem(const TPSSubsystem& source);

  // ---- Field protocol ----

  long double SGGetValue(std::uint16_t fieldType, int location, int mode,
                         bool& valid) const override;
  bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
              std::u16string& yesCaption, std::u16string& noCaption,
              const std::string& text) override;

 protected:
  TPSSubsystem(TPowerSystem* ownerCase, std::int32_t number, std::string_view name);
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value,
                   const std::string& extraText, int location) override;
  // The value kind of the case's display mode.
  int DisplayKind() const;
  // Kind 1 the snapshot's value, kind 2 the present value minus it; the present value
  // otherwise and whenever there is no snapshot.
  template <class Present, class Stored>
  double OfKind(int kind, Present present, Stored stored) const {
    if (!baseCase_ || (kind != 1 && kind != 2)) return present();
    const double base = stored(*baseCase_);
    return kind == 1 ? base : present() - base;
  }

 private:
  double LambdaStatistic(int which, int kind, int location) const;
  std::vector<const TBus*> LambdaBuses(int location) const;
  void MarkModified() const;

  std::vector<TBus*> buses_;
  std::vector<TBusLoad*> loads_;
  std::vector<TGen*> gens_;
  std::vector<TTRLine*> branches_;
  std::string name_;
  std::int32_t number_ = 0;
  bool timeDomainSelected_ = false;
  bool scale_ = false;
  TPowerSystem* case_ = nullptr;
  const TBCPSSubsystem* baseCase_ = nullptr;
};

}  // namespace ky
