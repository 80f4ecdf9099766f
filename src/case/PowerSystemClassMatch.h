// Telling object types apart in the case's type-driven code (object lists, object types,
// creation by type): the same descriptor, and the application class of a tool.
#pragma once

#include "objects/KyObject.h"
#include "options/ApplicationClass.h"

namespace ky {

// True when the descriptor is the one wanted (types are compared by their descriptor).
inline bool IsClass(const TKyObjectClass& cls, const TKyObjectClass& wanted) {
  return &cls == &wanted;
}

// The application class of a tool when the type is one (the class registered for its
// sub-mode), else null.
inline const TApplicationObjectClass* AsApplicationClass(const TKyObjectClass& cls) {
  const auto* application = dynamic_cast<const TApplicationObjectClass*>(&cls);
  if (!application || ApplicationClassForSubMode(application->SubMode()) != application)
    return nullptr;
  return application;
}

}  // namespace ky
