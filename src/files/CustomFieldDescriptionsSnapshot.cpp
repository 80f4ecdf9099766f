/*
 * Serialises the program's custom field descriptions into a memory stream at construction and
 * reads them back on Restore, resolving each type name against the class pointers collected
 * alongside.
 */
#include "files/CustomFieldDescriptionsSnapshot.h"

#include <string>
#include <string_view>

#include "files/NativeCaseFile.h"
#include "objects/CustomFieldDescriptions.h"
#include "objects/KyDataObject.h"

namespace ky {

TCustomFieldDescriptionsSnapshot::TCustomFieldDescriptionsSnapshot() {
  const TCustomFieldTypeDescriptionList& list = KyCustomFieldDescriptionList();
  list.WriteToStream(saved_, KyCaseFileVersion);
  for (int i = 0; i < list.Count(); ++i)
    if (const TKyObjectClass* type = list.Entry(i)->ObjectType()) types_.push_back(type);
}

void TCustomFieldDescriptionsSnapshot::Restore() {
  // Writing left the position at the end of the stream; rewinding here also lets Restore run more
  // than once.
  saved_.SetPosition(0);
  std::string ignored;
  KyCustomFieldDescriptionList().ReadFromStream(
      saved_, KyCaseFileVersion, false,
      [this](std::string_view name) -> const TKyObjectClass* {
        for (const TKyObjectClass* type : types_)
          if (type->objectName() == name) return type;
        return nullptr;
      },
      ignored);
}

}  // namespace ky
