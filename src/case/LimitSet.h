// TLimitSet, a limit set of the case: a named group of limit-monitoring settings. Buses,
// AC branches and interfaces name their set by a signed limit-group number: its absolute
// value is the set's 1-based position in the case's list, 0 means none, and a negative
// number keeps the set while monitoring of the element is switched off.
//
// A set says which rating of a branch or interface is the limit, in the base case and
// under contingencies, what fraction of it counts as a violation, the per-unit voltage
// limits of buses (or which of a bus's own four limit columns applies), whether branch
// limits are in amps or MVA, which branch end is checked, whether the set is disabled, and
// the cost curve of limits the OPF cannot enforce.
//
// The case keeps its sets (PowerSystemLimitSets.cpp); position 0 always holds "Default".
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "case/LimitCost.h"
#include "objects/KyObject.h"

namespace ky {

class TKyStream;
class TPowerSystem;
class TSubDataLineSource;
class IKyLogSink;

// Field type ids of limit sets.
inline constexpr std::uint16_t KyFieldLSNum = 459;
inline constexpr std::uint16_t KyFieldLSName = 460;
inline constexpr std::uint16_t KyFieldLSPULow = 461;
inline constexpr std::uint16_t KyFieldLSPUHigh = 462;
inline constexpr std::uint16_t KyFieldLSLinePercent = 463;
inline constexpr std::uint16_t KyFieldLSInterfacePercent = 464;
inline constexpr std::uint16_t KyFieldLSLineRateSet = 465;
inline constexpr std::uint16_t KyFieldLSInterfaceRateSet = 466;
inline constexpr std::uint16_t KyFieldLSDisabled = 467;
inline constexpr std::uint16_t KyFieldLSAmpMVA = 468;
inline constexpr std::uint16_t KyFieldLSEndMonitor = 756;
inline constexpr std::uint16_t KyFieldLSLowVSuspectCutoff = 932;
inline constexpr std::uint16_t KyFieldLSUseLimitCost = 1179;
inline constexpr std::uint16_t KyFieldLSBusLowRateSet = 1433;
inline constexpr std::uint16_t KyFieldLSBusHighRateSet = 1434;
inline constexpr std::uint16_t KyFieldLSCtgBusLowRateSet = 1668;
inline constexpr std::uint16_t KyFieldLSCtgBusHighRateSet = 1669;
inline constexpr std::uint16_t KyFieldLSCtgPULow = 1670;
inline constexpr std::uint16_t KyFieldLSCtgPUHigh = 1671;

// Native record versions.
inline constexpr int KyLimitSetVersionNomogramPercent = 69;
inline constexpr int KyLimitSetVersionLimitCost = 75;
inline constexpr int KyLimitSetVersionBusRateSets = 113;
inline constexpr int KyLimitSetVersionCtgFlagFirst = 134;  // 134-136: flag bit 4 announces
inline constexpr int KyLimitSetVersionCtgFlagLast = 136;   // the contingency block
inline constexpr int KyLimitSetVersionCtgVoltages = 137;
inline constexpr int KyLimitSetVersionSuspectCutoff = 231;

// LSAmpMVA and LSEndMonitor values.
inline constexpr std::uint8_t KyLimitAmpMVA = 0;  // amp limits as MVA at the present voltage
inline constexpr std::uint8_t KyLimitMVA = 1;
inline constexpr std::uint8_t KyLimitEndHigher = 0;
inline constexpr std::uint8_t KyLimitEndLower = 1;

// The values a set is made or reset with. The defaults are those of a set created by name:
// every rating selection A, every percentage 100, voltages 0.9 to 1.1 per unit, a
// low-voltage suspect cut-off of 0.3 per unit.
struct TLimitSetValues {
  // Rating selections 1..8 (A..H) of branches and interfaces, base case and contingencies.
  int LineRateSet = 1;
  int LineCtgRateSet = 1;
  int InterfaceRateSet = 1;
  int InterfaceCtgRateSet = 1;
  // Bus limit columns 1..4 (A..D), base case and contingencies.
  int BusLowRateSet = 1;
  int BusHighRateSet = 1;
  int CtgBusLowRateSet = 1;
  int CtgBusHighRateSet = 1;
  // Fractions of the rating (1.0 is 100 %); the nomogram one applies to nomogram interfaces.
  float LinePercent = 1.0F;
  float InterfacePercent = 1.0F;
  float NomogramInterfacePercent = 1.0F;
  // Per unit.
  float PULow = 0.9F;
  float PUHigh = 1.1F;
  float CtgPULow = 0.9F;
  float CtgPUHigh = 1.1F;
  float LowVSuspectCutoff = 0.3F;
};

// The descriptor of "LimitSet" (pretty name "Limit Set", path "Limit Monitoring").
class TLimitSetClass : public TNamedObjectClass {
 public:
  using TNamedObjectClass::TNamedObjectClass;
  TSGFieldList NewRequiredFieldList() const override;
  // LimitCost.
  std::vector<const TKyObjectClass*> GetSubDataClasses() const override;
};

class TLimitSet : public TKyObject {
 public:
  // A set of the values, enabled, limits in MVA, the higher end monitored, no cost curve.
  TLimitSet(int number, TPowerSystem* ownerCase, std::string_view name,
            const TLimitSetValues& values = {});
  ~TLimitSet() override;

  static const TLimitSetClass& StaticClass();
  const TKyObjectClass& Class() const override;
  IKyObjectDataModel* GetDataModel() const override;

  TPowerSystem* GetCase() const { return case_; }
  void SetCase(TPowerSystem* ownerCase) { case_ = ownerCase; }

  // ---- Values ----

  int GetNumber() const { return number_; }
  void SetNumber(int number) { number_ = number; }
  const std::string& GetName() const { return name_; }
  void SetName(std::string_view name) { name_ = std::string(name); }
  bool GetDisabled() const { return disabled_; }
  void SetDisabled(bool value) { disabled_ = value; }
  std::uint8_t GetAmpMVA() const { return ampMVA_; }
  void SetAmpMVA(std::uint8_t value) { ampMVA_ = value & 0x03; }
  std::uint8_t GetEndMonitor() const { return endMonitor_; }
  void SetEndMonitor(std::uint8_t value) { endMonitor_ = value; }
  float GetPULow() const { return puLow_; }
  float GetPUHigh() const { return puHigh_; }
  float GetCtgPULow() const { return ctgPULow_; }
  float GetCtgPUHigh() const { return ctgPUHigh_; }
  void SetPULimits(float low, float high) {
    puLow_ = low;
    puHigh_ = high;
  }
  void SetCtgPULimits(float low, float high) {
    ctgPULow_ = low;
    ctgPUHigh_ = high;
  }
  float GetLowVSuspectCutoff() const { return lowVSuspectCutoff_; }
  void SetLowVSuspectCutoff(float value) { lowVSuspectCutoff_ = value; }
  bool GetLowVoltIncludesDisconnected() const { return lowVoltIncludesDisconnected_; }
  void SetLowVoltIncludesDisconnected(bool value) { lowVoltIncludesDisconnected_ = value; }
  bool GetUseLimitCost() const { return useLimitCost_; }
  void SetUseLimitCost(bool value) { useLimitCost_ = value; }
  // Fractions (1.0 is 100 %); Which 0 ordinary interfaces, 1 nomogram interfaces.
  float GetLinePercent() const { return linePercent_; }
  void SetLinePercent(float value) { linePercent_ = value; }
  float GetInterfacePercent(int which) const { return interfacePercent_[Index2(which)]; }
  void SetInterfacePercent(int which, float value) { interfacePercent_[Index2(which)] = value; }
  // Rating selections 1..8: Which 0 the base case, 1 contingencies.
  int GetLineRateSet(int which) const { return lineRateSet_[Index2(which)]; }
  void SetLineRateSet(int which, int value) { lineRateSet_[Index2(which)] = value; }
  int GetInterfaceRateSet(int which) const { return interfaceRateSet_[Index2(which)]; }
  void SetInterfaceRateSet(int which, int value) { interfaceRateSet_[Index2(which)] = value; }
  // Bus limit columns 1..4.
  int GetBusLowRateSet() const { return busLowRateSet_; }
  int GetBusHighRateSet() const { return busHighRateSet_; }
  int GetCtgBusLowRateSet() const { return ctgBusLowRateSet_; }
  int GetCtgBusHighRateSet() const { return ctgBusHighRateSet_; }
  void SetBusRateSets(int low, int high) {
    busLowRateSet_ = low;
    busHighRateSet_ = high;
  }
  void SetCtgBusRateSets(int low, int high) {
    ctgBusLowRateSet_ = low;
    ctgBusHighRateSet_ = high;
  }
  // The cost curve of unenforceable limits.
  const TLimitCostList& GetLimitCosts() const { return limitCosts_; }
  TLimitCostList& LimitCosts() { return limitCosts_; }

  // Replaces the limits, percentages, rating selections and cut-off by the values.
  void SetValues(const TLimitSetValues& values);
  // Every value but the number and the name, the cost curve included.
  void AssignFrom(const TLimitSet& source);
  // 1 (MVA) when the caller's override is set, else the set's LSAmpMVA (null: MVA).
  static std::uint8_t EffectiveAmpMVA(const TLimitSet* set, bool overrideToMVA);

  // ---- Native case file ----

  // Reads one record of the version; LSEndMonitor starts at Higher and the low-voltage
  // suspect cut-off at the default of a new set, neither being part of the record. Null
  // with the reason for a damaged or short record.
  static std::unique_ptr<TLimitSet> CreateFromStream(TKyStream& stream, int version,
                                                     TPowerSystem* ownerCase,
                                                     std::string* errorText);
  // Writes the record for the version. False with the reason (nothing written) for a set
  // whose number does not fit the record's byte or whose name is too long.
  bool SaveToStream(TKyStream& stream, int version, std::string* errorText) const;

  // ---- SUBDATA ----

  bool AcceptsSubData(const TKyObjectClass& cls) const override;
  std::vector<std::string> WriteSubData(const TKyObjectClass& cls, char delimiter,
                                        int indent) const;
  bool ReadSubData(const TKyObjectClass& cls, TSubDataLineSource& source, char delimiter,
                   IKyLogSink* log);

  // ---- Field protocol ----

  long double SGGetValue(std::uint16_t fieldType, int location, int mode,
                         bool& valid) const override;
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;
  bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
              std::u16string& yesCaption, std::u16string& noCaption,
              const std::string& text) override;
  int CheckValidity(int mode, std::uint16_t fieldType, int location,
                    std::string& reason) const override;
  std::string whoAmI(int style, int width) const override;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value,
                   const std::string& extraText, int location) override;

 private:
  static std::size_t Index2(int which) { return which == 1 ? 1 : 0; }
  // The rating selection a field names (null for other fields).
  int* RateSetOf(std::uint16_t fieldType, int location);
  void MarkModified(bool monitoringChanged);

  TPowerSystem* case_ = nullptr;
  int number_ = 0;
  std::string name_;
  bool disabled_ = false;
  std::uint8_t ampMVA_ = KyLimitMVA;
  std::uint8_t endMonitor_ = KyLimitEndHigher;
  float puLow_ = 0.9F;
  float puHigh_ = 1.1F;
  float ctgPULow_ = 0.9F;
  float ctgPUHigh_ = 1.1F;
  float lowVSuspectCutoff_ = 0.3F;
  bool lowVoltIncludesDisconnected_ = false;
  bool useLimitCost_ = false;
  TLimitCostList limitCosts_;
  float linePercent_ = 1.0F;
  std::array<float, 2> interfacePercent_{1.0F, 1.0F};
  std::array<int, 2> lineRateSet_{1, 1};
  std::array<int, 2> interfaceRateSet_{1, 1};
  int busLowRateSet_ = 1;
  int busHighRateSet_ = 1;
  int ctgBusLowRateSet_ = 1;
  int ctgBusHighRateSet_ = 1;
};

}  // namespace ky
