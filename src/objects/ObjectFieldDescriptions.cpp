// The listing of object types and their fields (see ObjectFieldDescriptions.h).
#include "objects/ObjectFieldDescriptions.h"

#include <algorithm>
#include <optional>

#include "foundation/SafeFileWrite.h"
#include "foundation/StringClass.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyGenericDataModel.h"
#include "objects/KyObject.h"
#include "objects/SGFieldList.h"

namespace ky {

namespace {

// The 1-based place of the field among the keys; an extra key field counts after them; 0 when
// it is none of them.
int KeyPlace(const std::vector<TKyFieldAddress>& keys, const std::optional<TSGFieldList>& extra,
             std::uint16_t fieldType, int location) {
  // The first match wins, so a field listed twice keeps its earlier place.
  for (std::size_t i = 0; i < keys.size(); ++i)
    if (keys[i].FieldType == fieldType && keys[i].Location == location) return static_cast<int>(i) + 1;
  if (extra) {
    const int at = extra->IndexOfField(fieldType, location);
    // With two keys, the extra field at index 0 gets place 3.
    if (at >= 0) return at + static_cast<int>(keys.size()) + 1;
  }
  return 0;
}

}  // namespace

std::string KyFieldKeyMark(const TKyObjectClass& cls, std::uint16_t fieldType, int location) {
  // The same extra list counts after both key lists, so an extra field that is in neither gets a
  // number and a letter: with one primary and two secondary keys it is marked *2C*.
  const std::optional<TSGFieldList> extra = cls.GetExtraKeyFieldList();
  const int p = KeyPlace(cls.GetPrimaryKeyFields(), extra, fieldType, location);
  const int s = KeyPlace(cls.GetSecondaryKeyFields(), extra, fieldType, location);
  if (p > 0 || s > 0) {
    std::string mark = "*";
    if (p > 0) mark += std::to_string(p);
    if (s > 0) mark += static_cast<char>('A' + s - 1);
    return mark + "*";
  }
  // The required list is asked just for fields that are no key, so a required key field shows its
  // key mark alone.
  return cls.NewRequiredFieldList().IndexOfField(fieldType, location) >= 0 ? "**" : "";
}

std::string KyFieldValueTypeName(std::uint16_t fieldType) {
  switch (KyFieldCapRec(fieldType).Kind) {
    case KyFieldKindReal:
    case KyFieldKindNumericRange: return "Real";
    case KyFieldKindInteger: return "Integer";
    default: return "String";
  }
}

std::vector<TSGFieldTypeBusLoc> KyDescribedFields(const TKyObjectClass& cls, const TKyGenericDataModel& model) {
  TSGFieldList fields;
  std::string note;
  cls.GetUniqueKeyFieldList(fields, note);
  std::vector<TSGFieldTypeBusLoc> sorted = fields.Items();
  // The stable sort leaves fields that compare equal in the order of the key field list.
  std::stable_sort(sorted.begin(), sorted.end(), [](const TSGFieldTypeBusLoc& a, const TSGFieldTypeBusLoc& b) {
    return KySortFieldsByVariableName(a.FieldType, a.Location, b.FieldType, b.Location) < 0;
  });
  std::vector<TSGFieldTypeBusLoc> described;
  for (const TSGFieldTypeBusLoc& f : sorted) {
    // Starts at -1 so that a call which sets no highest location puts no limit on the field. With
    // a highest of 3, location 4 is dropped even if it has a caption.
    int highest = -1;
    if (cls.SGGetFieldAvail(f.FieldType, f.Location, highest, &model).empty()) continue;
    if (highest >= 0 && f.Location > highest) continue;
    if (cls.sgGetFieldDescription(f.FieldType, f.Location).empty()) continue;
    described.push_back(f);
  }
  return described;
}

std::vector<std::string> KyListObjectFieldDescriptions(const TKyGenericDataModel& model) {
  std::vector<std::string> lines{KyObjectFieldsHeader};
  TKyClassList classes;
  model.GetObjectClasses(classes);
  std::vector<const TKyObjectClass*> types;
  // Nulls are skipped here because the sort below dereferences its entries. A type registered more
  // than once is listed once.
  for (const TKyObjectClass* cls : classes)
    if (cls && std::find(types.begin(), types.end(), cls) == types.end()) types.push_back(cls);
  std::stable_sort(types.begin(), types.end(), [](const TKyObjectClass* a, const TKyObjectClass* b) {
    return AsciiCompareText(a->objectName(), b->objectName()) < 0;
  });
  for (const TKyObjectClass* cls : types) {
    TSGFieldList fields;
    std::string note;
    cls->GetUniqueKeyFieldList(fields, note);
    // Three tabs put the note in the fourth column, under "Variable Name".
    lines.push_back(note.empty() ? cls->objectName() : cls->objectName() + "\t\t\t" + note);
    for (const TKyObjectClass* sub : cls->GetSubDataClasses())
      if (sub) lines.push_back("\t" + sub->objectName());
    for (const TSGFieldTypeBusLoc& f : KyDescribedFields(*cls, model)) {
      const std::string description = WideToUTF8(cls->sgGetFieldDescription(f.FieldType, f.Location));
      std::string name(KyFieldCapRec(f.FieldType).VariableName);
      // Location 0 is written as the bare name; location 2 adds ":2".
      if (f.Location > 0) name += ":" + std::to_string(f.Location);
      // The two leading tabs leave the type and SUBDATA columns empty, so the mark falls under
      // "Key/Required Fields".
      lines.push_back("\t\t" + KyFieldKeyMark(*cls, f.FieldType, f.Location) + "\t" + name + "\t" +
                      KyFieldValueTypeName(f.FieldType) + "\t'" + description + "'");
    }
  }
  return lines;
}

bool KyWriteObjectFieldDescriptions(const TKyGenericDataModel& model, const std::string& fileName,
                                    std::string& errorText) {
  // The whole text is built first, since WriteFileSafely takes the content in one piece.
  std::string text;
  for (const std::string& line : KyListObjectFieldDescriptions(model)) text += line + "\n";
  return WriteFileSafely(fileName, text, errorText);
}

}  // namespace ky
