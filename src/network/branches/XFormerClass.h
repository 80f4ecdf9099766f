// TXFormerClass, the descriptor of the transformer record type ("Transformer").
//
// Grids, auxiliary files and scripts list a transformer's control record as an object of
// its own, but most of what it shows belongs to its branch: the record's type answers the
// field captions, headers and descriptions of the branch type, and its key fields are the
// branch's (from bus, to bus, circuit).
#pragma once

#include "network/PSElement.h"

namespace ky {

class TXFormerClass : public TPSElementClass {
 public:
  using TPSElementClass::TPSElementClass;
  // Control records carry no labels of their own.
  bool SupportsLabels(const TKyStream*, int) const override { return false; }

  // ---- Field descriptions: the branch type's answers ----
  std::u16string SGGetFieldAvail(std::uint16_t fieldType, int location, int& highestLocation,
                                 const IKyObjectDataModel* model) const override;
  std::u16string SGGetColHeader(std::uint16_t fieldType, int location,
                                const IKyObjectDataModel* model) const override;
  std::u16string sgGetFieldDescription(std::uint16_t fieldType, int location) const override;

  // ---- Key, required and file-format fields (ElementKeyFields.h) ----
  std::vector<TKyFieldAddress> GetPrimaryKeyFields() const override;
  std::vector<TKyFieldAddress> GetSecondaryKeyFields() const override;
  TSGFieldList NewRequiredFieldList() const override;
  void addFileFormatFields(TSGFieldList& list) const override;
};

}  // namespace ky
