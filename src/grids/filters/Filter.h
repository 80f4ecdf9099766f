// TFilter, an advanced filter: a named list of conditions (TCondition) for one object class,
// combined by AND, OR, NAND or NOR. A condition may refer to another advanced filter, so
// filters nest; a filter that refers back to itself, directly or through others, is in
// error and matches nothing. A disabled filter lets every object pass.
//
// Objects are tested through their filter test (TKyObject::MeetsFilter), which applies the
// area, zone and owner display filter first when the filter's pre-filter flag is set, and
// through which elements meet filters of related classes (a generator a bus filter through
// its bus). The program's named filters live in the one filter list (FilterList.h); other
// objects own private filters. A filter without a name, built in code, also serves as an
// advanced sort definition (AdvancedSort.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "grids/filters/Condition.h"
#include "objects/KyObjectHooks.h"

namespace ky {

class TFilterList;
class TSubDataLineSource;

inline constexpr std::uint8_t KyFilterLogicAND = 0;
inline constexpr std::uint8_t KyFilterLogicOR = 1;
inline constexpr std::uint8_t KyFilterLogicNAND = 2;
inline constexpr std::uint8_t KyFilterLogicNOR = 3;

// The name of a filter parsed from a sort definition.
inline constexpr std::string_view KyTempSortFilterName = "TempSort";

// Record versions of filters.
inline constexpr int KyFilterVersionObjectTypeFirst = 125;  // object type name after the name
inline constexpr int KyFilterVersionDisabledFlag = 210;     // the disabled bit is kept

// "AND", "OR", "NAND", "NOR"; empty for another value.
std::string_view KyFilterLogicName(std::uint8_t logic);

class TFilterClass : public TCriteriaRecordClass {
 public:
  using TCriteriaRecordClass::TCriteriaRecordClass;
  // FilterLogic and FilterPre.
  TSGFieldList NewRequiredFieldList() const override;
  void addFileFormatFields(TSGFieldList& list) const override;
  // The condition.
  std::vector<const TKyObjectClass*> GetSubDataClasses() const override;
};

class TFilter : public TCriteria, public IKyAdvancedFilter {
 public:
  // Enabled, not in error, no conditions; AND unless given. The name is kept trimmed.
  TFilter();
  TFilter(const TKyObjectClass* objectClass, std::string_view name,
          std::uint8_t logic = KyFilterLogicAND);
  ~TFilter() override;

  static const TFilterClass& StaticClass();
  const TKyObjectClass& Class() const override;

  // Logic AND, not in error, no error text, no conditions (name, class and flags kept).
  void Clear();

  // ---- State ----
  const std::string& GetName() const { return name_; }
  void SetName(std::string_view name);
  const TKyObjectClass* GetObjectClass() const { return objectClass_; }
  void SetObjectClass(const TKyObjectClass* objectClass) { objectClass_ = objectClass; }
  // The object type name of the class; empty without one.
  std::string ObjectTypeName() const;
  std::uint8_t GetLogic() const { return logic_; }
  void SetLogic(std::uint8_t logic) { logic_ = logic; }
  bool GetEnabled() const { return enabled_; }
  void SetEnabled(bool value) { enabled_ = value; }
  bool GetPreFilter() const { return preFilter_; }
  void SetPreFilter(bool value) { preFilter_ = value; }
  bool InError() const { return inError_; }
  const std::u16string& ErrorText() const { return errorText_; }

  // ---- Conditions ----
  int ConditionCount() const { return static_cast<int>(conditions_.size()); }
  // The condition at a 0-based index; null outside the list.
  TCondition* Condition(int index) const;
  TCondition* FindConditionByNumber(int number) const;
  // Takes the condition and puts it after the last one whose number is not greater.
  TCondition* AddCondition(std::unique_ptr<TCondition> condition);
  // Takes the condition out and frees it; false when it is not one of this filter's.
  bool RemoveCondition(TCondition* condition);
  void ClearConditions();
  // The smallest positive number no condition uses.
  int FreeConditionNumber() const;

  // ---- Test ----
  bool MeetsCriteria(const TKyObject& object, bool context) const override;
  bool CriteriaHasCircularReference() const override { return inError_; }
  // Why the filter cannot be used: its error, else the first condition that cannot test
  // objects ('condition 1 (GenMW > 1ooo): "1ooo" is not a number'); empty when it can.
  std::string UnusableText() const override;
  // The first condition that cannot test objects; empty when every one can.
  std::string DefinitionProblem() const override;
  bool PrefilterByAreaZone() const override { return preFilter_; }
  bool Test(const TKyObject& object, bool flag) const override {
    return MeetsCriteria(object, flag);
  }
  const TKyObjectClass* FilterObjectClass() const override { return objectClass_; }

  // ---- References ----
  // The name under which the filter is offered for a class: its name for its own class,
  // "<" + its object type + ">" + its name for a class its class relates to, else empty.
  std::string GetNameForClass(const TKyObjectClass* objectClass) const;
  // The text of a filter reference: an advanced filter's name for the class, or "<DEVICE>"
  // and an object's identifier (kind 1 its key text, 2 its label identifier or identifier
  // text, otherwise its identifier text); empty for nothing.
  static std::string DescribeFilterLink(const TKyObject* item, const TKyObjectClass* objectClass,
                                        int identifierKind);
  // True with the trimmed rest when the text begins with "<DEVICE>" (any case).
  static bool ParseDeviceReference(std::string_view text, std::string& rest);
  // Every condition looks up the filter it refers to for this filter's class.
  void ResolveReferencedFilters();
  // Marks the filter in error when it reaches itself through its conditions' filters.
  void CheckCircularReference(const std::vector<TFilter*>& list);
  // In error itself, or through a filter its conditions refer to.
  bool HasErrorDeep() const;
  void SetError(bool inError, std::u16string text);
  // One warning block for the conditions whose fields do not resolve for the class.
  void ReportUnresolvedFields(IKyLogSink* log, const std::string& description,
                              const IKyObjectDataModel* model) const;
  void RenameModelExpression(std::string_view oldName, std::string_view newName);
  void RenameFilterReferences(std::string_view oldName, std::string_view newName);
  // Every condition's SUBDATA line, items separated by a blank.
  void ConditionLines(std::vector<std::string>& lines) const;

  // Same name (case-sensitive), class, logic, pre-filter when asked, and the same
  // conditions in order; the enabled flag is not compared.
  bool IsSameAs(const TFilter& other, bool comparePreFilter) const;
  void Assign(const TFilter& source);

  // ---- Sort definitions ----
  // A new "TempSort" filter holding one sort condition per item read before the first
  // error; null when no item was read. The error text is empty on success.
  static std::unique_ptr<TFilter> ParseSortDefinition(const TKyObjectClass* objectClass,
                                                      std::string_view text,
                                                      std::string& errorText, char delimiter);
  std::string SortDefinitionText(char delimiter) const;
  // The key of the condition at the 0-based index.
  TSortKey GetSortKey(const TKyObject& object, int index, bool& ascending) const;
  // The 1-based position and direction code of the sort condition on the field.
  bool FindSortCondition(std::uint16_t fieldType, int location, int& direction,
                         int& position) const;

  // ---- SUBDATA block ----
  // The block's lines, opening and closing lines included; none for another class.
  std::vector<std::string> WriteSubData(const TKyObjectClass& subDataClass, char delimiter,
                                        int indentation) const;
  // Reads the block after its opening line, to "</SUBDATA>" or the end of the source: all
  // conditions are replaced. False for another class. With Refusal, a line that cannot be
  // read refuses the block where it stands, leaving the conditions as they were, and
  // Refusal says which line and why ('the condition "GenMWW > 1000": "GenMWW" is not a
  // field of Gen objects'); without it such a line is logged and skipped.
  bool ReadSubData(const TKyObjectClass& subDataClass, TSubDataLineSource& source,
                   char delimiter, IKyLogSink* log, std::string* refusal = nullptr);

  // ---- Binary record ----
  bool SaveToStream(TKyStream& stream, int version) const;
  // From version 125 on the record's owner reads the name and object type name and this
  // reads from the logic byte on; below it reads the whole record and finds the class
  // through the data model holder. False with the reason when the record is cut short or a
  // count or length overruns the stream; the filter is then unchanged.
  bool ReadFromStream(TKyStream& stream, int version, std::string* errorText);
  std::int64_t StreamSize(int version) const;
  // Reads the name and object type name that lead a record of version 125 or later.
  static bool ReadRecordHead(TKyStream& stream, std::string& name, std::string& typeName,
                             std::string* errorText);

  // The object type and the quoted name ("Bus 'High Volt'").
  std::string whoAmI(int style, int width) const override;

 protected:
  bool PutDataText(std::uint16_t fieldType, const std::string& value,
                   const std::string& extraText, int location) override;

 private:
  bool Search(const TFilter* start) const;
  bool HasErrorDeep(std::vector<const TFilter*>& seen) const;

  // Used only by the circular-reference search.
  enum class TVisit : std::uint8_t { Unvisited, Visited, Start };
  mutable TVisit visit_ = TVisit::Unvisited;
  bool inError_ = false;
  std::u16string errorText_;
  std::vector<std::unique_ptr<TCondition>> conditions_;
  const TKyObjectClass* objectClass_ = nullptr;
  std::string name_;
  std::uint8_t logic_ = KyFilterLogicAND;
  bool enabled_ = true;
  bool preFilter_ = false;
};

}  // namespace ky
