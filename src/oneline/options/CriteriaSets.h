// Select-by-criteria sets: display object conditions that restrict by area and zone
// numbers, nominal kV and screen layer, besides the chosen display object types with their
// advanced filters and fields. Auxiliary files, scripts and grids know them as the object
// type "SelectByCriteriaSet". A shapefile export description is such a set that chooses
// the objects of an export (one type, every field offered by default; fields choose the
// attribute columns, not the objects).
//
// The test reads the elements the display objects link to through TCriteriaElementHooks,
// which the network side installs; the display classes take part in the group test by
// their class name (RegisterCriteriaGroupKind).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/IntegerRangeList.h"
#include "oneline/DisplayObjectCondition.h"

namespace ky {

class IKyLogSink;
class TOnelineReader;
class TOnelineWriter;

// How a display class's objects are tested against the area, zone and kV restrictions.
enum class TCriteriaGroupKind {
  Pass,          // every other class
  Area,          // the object's area number
  Zone,          // the object's zone number
  SuperArea,     // a member area of the linked super area
  Substation,    // any bus of the substation
  Injection,     // load, generator, switched shunt: its area, zone and terminal bus kV
  Bus,           // the linked bus
  Branch,        // either terminal bus of a branch, DC line or multi-section line; others fail
  ThreeWinding,  // any winding's terminal bus; others fail
  LineField,     // end buses of a branch or DC line; others fail
  MSLineField,   // end buses of a multi-section line; others: no group criteria
  DCLineField,   // terminal buses of a DC line; others: no group criteria
  LineGauge,     // end buses of a branch; others: no group criteria
};

// The group kinds of the standard display classes by class name (made on first use).
void RegisterCriteriaGroupKind(std::string_view className, TCriteriaGroupKind kind);
TCriteriaGroupKind CriteriaGroupKindOf(const TKyObjectClass& cls);

// Where the case's elements lie. Absent functions give "no element".
struct TCriteriaElementLocation {
  std::int32_t Area = 0;
  std::int32_t Zone = 0;
  double NominalKV = 0;
};
struct TCriteriaElementHooks {
  // A bus, or an injection (its own area and zone when set, else its bus's; the kV of its
  // terminal bus); none for elements of other classes.
  std::function<std::optional<TCriteriaElementLocation>(const TKyObject&)> Location;
  // The buses the kind tests; none when the element is of a class the kind does not know.
  std::function<std::optional<std::vector<const TKyObject*>>(const TKyObject&, TCriteriaGroupKind)> Buses;
  // Area or zone number of an area or zone object; the member area numbers of a super area.
  std::function<std::optional<std::int32_t>(const TKyObject&)> AreaNumber;
  std::function<std::optional<std::int32_t>(const TKyObject&)> ZoneNumber;
  std::function<std::optional<std::vector<std::int32_t>>(const TKyObject&)> SuperAreaMembers;
  // Advanced filters by name for a display type (failing that its linked class), and a
  // filter's name for a type.
  std::function<TKyObject*(const TKyObjectClass&, const std::string&)> FindFilter;
  std::function<std::string(const TKyObject&, const TKyObjectClass&)> FilterName;
  // The areas (Zones false) or zones of a model, in the case's table order, as number and
  // name; none when the model is not a case.
  std::function<std::optional<std::vector<std::pair<std::int32_t, std::string>>>(TKyGenericDataModel*, bool zones)>
      AreasOrZones;
};
TCriteriaElementHooks& KyCriteriaElementHooks();

inline constexpr std::uint16_t KyFieldTypeDOCUseAllkV = 1491;
inline constexpr std::uint16_t KyFieldTypeDOCMinkV = 1492;
inline constexpr std::uint16_t KyFieldTypeDOCMaxkV = 1493;
inline constexpr std::uint16_t KyFieldTypeDOCUseAllAreas = 1496;
inline constexpr std::uint16_t KyFieldTypeDOCUseAllZones = 1497;
inline constexpr std::uint16_t KyFieldTypeDOCUseAllLayers = 1498;

class TDisplayObjectConditionPS : public TDisplayObjectCondition {
 public:
  TDisplayObjectConditionPS(TKyGenericDataModel* caseModel, const TKyClassList& displayClasses, std::string_view name);

  // The object type "SelectByCriteriaSet": fields 1490 to 1498 keyed by the name, and the
  // four SUBDATA blocks.
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  virtual const char* SetObjectName() const { return "SelectByCriteriaSet"; }
  std::string PreviousConditionName() const override { return "Previous Select By Criteria Set Used"; }
  virtual bool SingleTypeOnly() const { return false; }

  // The element test, bounds included.
  bool ElementMeets(std::int32_t area, std::int32_t zone, double nominalKV) const;
  bool MeetsDisplayObject(const TScreenObject& object) const;
  bool ScreenObjectMeetsCondition(const TScreenObject& object) const override { return MeetsDisplayObject(object); }
  void Reset(TKyGenericDataModel* caseModel) override;

  // Fields 1490 to 1498 by field type (1490, 1494 and 1495 as the base holds them).
  bool GetField(std::uint16_t fieldType, std::string& text) const;
  bool PutData(std::uint16_t fieldType, std::string_view text);
  // Flips (or forces) a YES/NO field; false for other fields.
  bool Toggle(std::uint16_t fieldType, bool forceOn, bool forceOff);
  int EnterAuthorityLevel(std::uint16_t fieldType) const;
  // After a record or script set fields: an inverted kV range is dropped.
  void AfterDataChanged();

  // The field protocol over the fields above (the name is the key).
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;
  bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
              std::u16string& yesCaption, std::u16string& noCaption, const std::string& text) override;
  void AfterValuesApplied() override { AfterDataChanged(); }

  // SUBDATA blocks ("SelectByCriteriaSetType", "Area", "Zone", "ScreenLayer"): the lines
  // of one block (nothing when the set keeps nothing of it), and reading the lines of one
  // block up to its closing line. Reading answers false for another block name; every
  // line that does not fit is logged (when a log is given) and reading goes on. With
  // Refusal, a type line whose filter does not exist stops the reading instead, saying why
  // there: the type would be chosen without its filter, every object of it.
  std::vector<std::string> WriteSubData(std::string_view block, char delimiter, int indent);
  bool ReadSubData(std::string_view block, const std::vector<std::string>& lines, char delimiter,
                   IKyLogSink* log, std::string* refusal = nullptr);

  // The binary record; LoadFromStream starts after the name.
  void SaveToStream(TOnelineWriter& writer) const;
  void LoadFromStream(TOnelineReader& reader);

  bool AreasRestricted = false;
  TIntegerRangeList AreaNumbers;
  bool ZonesRestricted = false;
  TIntegerRangeList ZoneNumbers;
  bool LayersRestricted = false;
  std::vector<std::string> LayerNames;  // sorted without regard to case
  bool KVRestricted = false;
  TMaxMin KVRange{0, 9999};
  bool GroupByType = false;
  bool OnlyTypesOnDisplay = false;

  void AddLayerName(std::string_view name);

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width, std::uint8_t decimals,
                             int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;

 private:
  bool NoGroupCriteria() const;
  bool BusMeets(const TKyObject* bus) const;
  bool GroupTest(const TScreenObject& member) const;
  bool MemberMeets(const TScreenObject& member) const;
};

class TShapeFileExportDescription : public TDisplayObjectConditionPS {
 public:
  TShapeFileExportDescription(TKyGenericDataModel* caseModel, const TKyClassList& displayClasses,
                              std::string_view name);
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  const char* SetObjectName() const override { return "ShapefileExportDescription"; }
  std::string PreviousConditionName() const override { return "Previous Shape File Export Description Used"; }
  bool SingleTypeOnly() const override { return true; }
  bool DefaultRestrictToFields() const override { return true; }
  bool PassesFieldRestriction(const TScreenObject&, const TDOCScreenObjectManager*) const override { return true; }
};

// The binary form of a list: a count and one record per set.
void SaveCriteriaSetsToStream(TOnelineWriter& writer, const std::vector<const TDisplayObjectConditionPS*>& sets);
// Reads the records: a set of the same name (trimmed, without case) in Target is reset to
// the model and reads its record; others are made by Make and appended. False, with the
// list unchanged, when the data is damaged.
using TCriteriaSetMaker = std::function<std::unique_ptr<TDisplayObjectConditionPS>(const std::string& name)>;
bool LoadCriteriaSetsFromStream(TOnelineReader& reader, TDisplayObjectConditionList& target,
                                TKyGenericDataModel* model, const TCriteriaSetMaker& make);

// The program's shapefile export descriptions (the select-by-criteria sets live in the
// program's condition list); made on first use.
TDisplayObjectConditionList& KyShapefileExportDescriptions();

}  // namespace ky
