// The custom fields, memo and Selected flag of an element, as the "Custom" page of every
// object dialog shows and edits them, without Qt.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace ky {

class TKyDataObject;
class TKyObjectClass;

struct TCustomFieldEntry {
  int Kind = 0;   // index into KyCustomFieldKinds: 0 floating point, 1 string, 2 integer
  int Index = 0;  // the field's location
  std::u16string Caption;
  std::string Text;
};

struct TCustomFieldEntries {
  std::array<int, 3> Counts{};  // fields per kind, as the type describes them
  std::vector<TCustomFieldEntry> Fields;  // by kind, then by index
  std::string Memo;  // line breaks as '\n'
  bool Selected = false;
  std::u16string SelectedCaption;
};

// The type's fields with the object's values (none without an object): floating point to 15
// significant digits when valid, else empty.
TCustomFieldEntries LoadCustomFieldEntries(const TKyObjectClass& type, const TKyDataObject* object);

// The message for the first edited number field that does not read; empty when all read.
std::u16string CheckCustomFieldEntries(const TCustomFieldEntries& loaded, const TCustomFieldEntries& edited);

// Writes what differs from Loaded into the object: an emptied number clears the value. A
// number field that does not read refuses the whole save; the message names it and nothing
// is written. Empty when written.
std::u16string SaveCustomFieldEntries(const TCustomFieldEntries& loaded, const TCustomFieldEntries& edited,
                                      TKyDataObject& object);

}  // namespace ky
