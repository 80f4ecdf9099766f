// The contour types of case diagrams: which power-system symbols can be contoured (buses,
// branches, interfaces, areas, generators, substations, zones, injection groups), the case
// element behind each, where a symbol lies, how branch lines and multi-section lines are
// sampled, the defaults that suit each contourable field, the old numeric type codes of older
// diagram files and the rescaling of power values when the power unit changes. The types are
// records "Contour" of display auxiliary files, keyed by ObjectType and VariableName.
#pragma once

#include <cstdint>

#include "contour/ContourType.h"

namespace ky {

// Class codes of the contourable display classes.
inline constexpr std::int32_t KyContourCodeBus = 5010;
inline constexpr std::int32_t KyContourCodeBranch = 5020;
inline constexpr std::int32_t KyContourCodeInterface = 5030;
inline constexpr std::int32_t KyContourCodeArea = 5040;
inline constexpr std::int32_t KyContourCodeGen = 5050;
inline constexpr std::int32_t KyContourCodeSubstation = 5060;
inline constexpr std::int32_t KyContourCodeZone = 5070;
inline constexpr std::int32_t KyContourCodeInjectionGroup = 5080;
inline constexpr std::int32_t KyContourCodeOtherClass = 10;

class TPSContourTypeClass : public TContourTypeClass {
 public:
  const TKyObjectClass& RecordClass() const override;
  std::unique_ptr<TContourTypeInfo> MakeType(const TKyObjectClass* objectClass, int location,
                                             std::uint16_t fieldType) const override;
  void CodeToClassAndField(std::int32_t code, const TKyObjectClass*& objectClass,
                           std::uint16_t& fieldType) const override;
  std::int32_t ClassAndFieldToCode(const TKyObjectClass* objectClass, std::uint16_t fieldType) const override;
  const TKyObjectClass* GetElementClass(const TKyObjectClass* objectClass) const override;
  const TKyObjectClass* CodeToClass(std::int32_t code) const override;
  std::int32_t ClassToCode(const TKyObjectClass* objectClass) const override;
  std::vector<const TKyObjectClass*> GetContourableClasses() const override;
  void GetDefaultTypeKey(const TKyObjectClass*& objectClass, std::uint16_t& fieldType, int& location) const override;
  std::optional<std::uint16_t> DefaultFieldType(const TKyObjectClass* objectClass) const override;
  // The display class an object type text of a "Contour" record names ("LINE",
  // "ACLINEGENERICOBJECT" and "DISPLAYBRANCH", any case, name the branch class).
  const TKyObjectClass* ClassOfObjectTypeText(std::string_view text) const override;
};

// The one power-system contour-type class.
const TPSContourTypeClass& PSContourTypeClass();

class TPSContourTypeInfo : public TContourTypeInfo {
 public:
  using TContourTypeInfo::TContourTypeInfo;

  void SetTypeDefaults() override;
  std::optional<TSGFieldList> NewFilterFieldList() const override;
  bool AcceptsDisplayObject(const TScreenObject& displayObject) const override;
  bool HasUsableValue(const TScreenObject& displayObject, const TColorMap& colorMap) const override;
  void AddDataPoints(const TScreenObject& displayObject, std::vector<const TKyObject*>& elements,
                     std::vector<double>& ys, std::vector<double>& xs, const TColorMap& colorMap, const TNWin& window,
                     double margin) const override;
  bool SamplesAlongLine() const override;
  const TLine* GetLineGraphic(const TScreenObject& displayObject) const override;
  void GetPosition(const TScreenObject& displayObject, double& x, double& y) const override;
  // Rescales the values of a field in power units when the power unit changed.
  void AdjustForPowerUnits() override;
};

// Installs the power-system contour types as the case diagrams' (start-up; repeated calls
// change nothing).
void RegisterPSContourTypes();

}  // namespace ky
