// The descriptor base of the records that advanced filters are made of (filters and their
// conditions): a display name and the path "Case Information", both giving way to the
// caption store's texts, and the field rows they declare.
#pragma once

#include <cstdint>
#include <string>

#include "objects/KyObject.h"

namespace ky {

class TCriteriaRecordClass : public TKyObjectClass {
 public:
  TCriteriaRecordClass(TKyObjectClassSpec spec, std::u16string prettyName);
  std::u16string objectNamePretty() const override;
  std::u16string objectPathPretty() const override;

 private:
  std::u16string prettyName_;
};

// A field row without accessors yet.
TKyFieldDef KyCriteriaFieldRow(std::uint16_t fieldType, TKyFieldValueType type, int level);

}  // namespace ky
