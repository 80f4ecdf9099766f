// The check of a filter a record names by the object type it tests and its name.
#pragma once

#include <string>
#include <string_view>

#include "objects/KyDataModelHooks.h"
#include "objects/KyObject.h"
#include "objects/KyObjectText.h"
#include "objects/PutDataRefusals.h"

namespace ky {

// Notes why a filter name that found no filter of the type (or was given before the type) is
// refused, and answers false.
inline bool KyRefuseFilterName(const TKyObjectClass* objectClass, const std::string& name) {
  if (!objectClass)
    NoteKyValueRefusal("the filter \"" + name + "\" is named before the object type it tests");
  else
    NoteKyValueRefusal("the filter \"" + name + "\" of " + objectClass->objectName() + " objects does not exist");
  return false;
}

// Whether a record that names a filter for objects of the type can take the name: a blank
// (no filter) or the name of a filter of the type. Otherwise the reason is noted
// (NoteKyValueRefusal) and the answer is false: a record that kept the name without its
// filter would reach every object of the type.
inline bool KyFilterNameResolves(const TKyObjectClass* objectClass, std::string_view name) {
  const std::string trimmed = TrimCopy(name);
  if (trimmed.empty()) return true;
  const IKyFilterRecords* filters = KyFilterRecords();
  if (objectClass && filters && filters->FindFilter(*objectClass, trimmed)) return true;
  return KyRefuseFilterName(objectClass, trimmed);
}

}  // namespace ky
