/*
 * Finds the object type of a data block and works out which listed fields identify its objects;
 * the type and the field list must both be set before the keys are resolved.
 */
#include "grids/BasicDataCustom.h"

#include <algorithm>

#include "files/CustomAuxFileData.h"
#include "objects/KyGenericDataModel.h"

namespace ky {

TBasicDataCustom::TBasicDataCustom(TKyGenericDataModel* dataModel) : dataModel_(dataModel) {}

TBasicDataCustom::~TBasicDataCustom() = default;

const TKyObjectClass* TBasicDataCustom::SetObjectTypeName(std::string_view text) {
  running_ = true;
  objectClass_ = dataModel_ ? dataModel_->FindObjectClass(text, false) : nullptr;
  if (!objectClass_) running_ = false;
  return objectClass_;
}

bool TBasicDataCustom::ResolveKeyFields() {
  if (!objectClass_ || !fieldList_) return false;
  TKyKeyLayout layout;
  // The positions below are replaced even when no key set is complete, so callers must check the
  // result before using them.
  const bool resolved = MatchKeyFields(*objectClass_, *fieldList_, layout);
  keyKind_ = layout.LookupKind;
  keyFieldCount_ = static_cast<std::uint8_t>(std::max(layout.KeyCount, 0));
  keyFieldPositions_.clear();
  for (int k = 0; k < layout.KeyCount && k < 3; ++k)
    keyFieldPositions_.push_back(
        static_cast<std::uint16_t>(std::max(layout.KeyPositions[static_cast<std::size_t>(k)], 0)));
  requiredPositions_.clear();
  // Negative positions are left out of the list.
  for (int position : layout.RequiredPositions)
    if (position >= 0) requiredPositions_.push_back(position);
  otherPositions_.clear();
  return resolved;
}

}  // namespace ky
