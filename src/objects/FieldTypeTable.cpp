#include "objects/FieldTypeTable.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

#include "foundation/CaptionPlaceholders.h"
#include "foundation/StringClass.h"

namespace ky {

namespace {

struct TNameEntry {
  std::string_view Name;
  std::uint16_t FieldType;
};

std::once_flag gIndexOnce;
std::vector<TNameEntry>* gIndex = nullptr;

void BuildIndex() {
  // Kept for the life of the process: look-ups may run until the very end.
  static std::vector<TNameEntry> index;
  index.reserve(KyFieldTypeCount - 1);
  for (int fieldType = 1; fieldType <= KyMaxFieldType(); ++fieldType) {
    index.push_back({KyFieldCapTable[fieldType].VariableName, static_cast<std::uint16_t>(fieldType)});
  }
  std::sort(index.begin(), index.end(), [](const TNameEntry& a, const TNameEntry& b) {
    return AsciiCompareText(a.Name, b.Name) < 0;
  });
  gIndex = &index;
}

const std::vector<TNameEntry>& NameIndex() {
  std::call_once(gIndexOnce, BuildIndex);
  return *gIndex;
}

}  // namespace

const TSGFieldCapRec& KyFieldCapRec(int fieldType) {
  if (fieldType < 0 || fieldType > KyMaxFieldType()) return KyFieldCapTable[0];
  return KyFieldCapTable[fieldType];
}

void InitFieldTypeNameIndex() { NameIndex(); }

std::optional<std::uint16_t> FindFieldTypeByVariableName(std::string_view name) {
  const std::vector<TNameEntry>& index = NameIndex();
  const auto it = std::lower_bound(index.begin(), index.end(), name,
                                   [](const TNameEntry& entry, std::string_view key) {
                                     return AsciiCompareText(entry.Name, key) < 0;
                                   });
  if (it == index.end() || AsciiCompareText(it->Name, name) != 0) return std::nullopt;
  return it->FieldType;
}

std::u16string FieldTypeCaption(int fieldType) {
  return ExpandCaptionPlaceholders(UTF8ToWide(KyFieldCapRec(fieldType).Caption));
}

int KySortFieldsByVariableName(std::uint16_t fieldType1, int location1, std::uint16_t fieldType2,
                               int location2) {
  const int byName =
      KyFieldCapRec(fieldType1).VariableName.compare(KyFieldCapRec(fieldType2).VariableName);
  if (byName != 0) return byName < 0 ? -1 : 1;
  if (location1 == location2) return 0;
  return location1 < location2 ? -1 : 1;
}

}  // namespace ky
