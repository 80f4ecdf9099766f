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

unsigned char FoldCase(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u >= 'a' && u <= 'z') ? static_cast<unsigned char>(u - 'a' + 'A') : u;
}

// Three-way comparison without regard to (ASCII) case.
int CompareNoCase(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char ca = FoldCase(a[i]);
    const unsigned char cb = FoldCase(b[i]);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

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
    return CompareNoCase(a.Name, b.Name) < 0;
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
                                     return CompareNoCase(entry.Name, key) < 0;
                                   });
  if (it == index.end() || CompareNoCase(it->Name, name) != 0) return std::nullopt;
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
