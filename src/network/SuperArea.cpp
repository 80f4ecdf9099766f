/*
 * Keeps a super area's list and the back links of its areas in agreement. The areas are not owned:
 * the destructor clears their links and frees none of them.
 */
#include "network/SuperArea.h"

#include <algorithm>

#include "network/Area.h"
#include "network/NamedElementClass.h"

namespace ky {

TSuperArea::TSuperArea(TPowerSystem* ownerCase, std::string_view name) : case_(ownerCase) {
  SetName(name);
}

TSuperArea::~TSuperArea() {
  BeforeDestruction();
  for (TArea* area : areas_)
    if (area->GetSuperArea() == this) area->SetSuperArea(nullptr);
}

const TPSElementClass& TSuperArea::StaticClass() {
  static const TNamedElementClass cls([] {
    TKyObjectClassSpec spec;
    spec.ClassName = "TSuperArea";
    spec.Parent = &TPSElement::StaticClass();
    return spec;
  }(), "SuperArea", u"Super Area", u"Network");
  return cls;
}

const TKyObjectClass& TSuperArea::Class() const { return StaticClass(); }

// Keeps the first 255 bytes of a longer name.
void TSuperArea::SetName(std::string_view name) { name_ = std::string(name.substr(0, 255)); }

void TSuperArea::AddArea(TArea* area) {
  if (!area || std::find(areas_.begin(), areas_.end(), area) != areas_.end()) return;
  // Must run before the link is changed, since the former super area is found through it.
  if (area->GetSuperArea()) area->GetSuperArea()->RemoveArea(area);
  areas_.push_back(area);
  area->SetSuperArea(this);
}

bool TSuperArea::RemoveArea(TArea* area) {
  auto it = std::find(areas_.begin(), areas_.end(), area);
  if (it == areas_.end()) return false;
  areas_.erase(it);
  // A link that already points to another super area is left alone.
  if (area->GetSuperArea() == this) area->SetSuperArea(nullptr);
  return true;
}

}  // namespace ky
