// The transformer record's field protocol: the record hands every field to its branch.
#include "network/branches/XFormerClass.h"

#include "network/ElementKeyFields.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFormer.h"

namespace ky {

// ---------------------------------------------------------------------------------------
// The type

std::u16string TXFormerClass::SGGetFieldAvail(std::uint16_t fieldType, int location,
                                              int& highestLocation,
                                              const IKyObjectDataModel* model) const {
  return TTRLine::StaticClass().SGGetFieldAvail(fieldType, location, highestLocation, model);
}

std::u16string TXFormerClass::SGGetColHeader(std::uint16_t fieldType, int location,
                                             const IKyObjectDataModel* model) const {
  return TTRLine::StaticClass().SGGetColHeader(fieldType, location, model);
}

std::u16string TXFormerClass::sgGetFieldDescription(std::uint16_t fieldType,
                                                    int location) const {
  return TTRLine::StaticClass().sgGetFieldDescription(fieldType, location);
}

std::vector<TKyFieldAddress> TXFormerClass::GetPrimaryKeyFields() const {
  return ElementPrimaryKeyFields(TKyElementKeyKind::Transformer);
}

std::vector<TKyFieldAddress> TXFormerClass::GetSecondaryKeyFields() const {
  return ElementSecondaryKeyFields(TKyElementKeyKind::Transformer);
}

TSGFieldList TXFormerClass::NewRequiredFieldList() const {
  return ElementRequiredFieldList(TKyElementKeyKind::Transformer);
}

void TXFormerClass::addFileFormatFields(TSGFieldList& list) const {
  AddElementFileFormatFields(TKyElementKeyKind::Transformer, list);
}

// ---------------------------------------------------------------------------------------
// The record

long double TXFormer::SGGetValue(std::uint16_t fieldType, int location, int mode,
                                 bool& valid) const {
  if (!branch_) return TPSElement::SGGetValue(fieldType, location, mode, valid);
  return branch_->SGGetValue(fieldType, location, mode, valid);
}

std::string TXFormer::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                     std::uint8_t decimals, int reserved) const {
  if (!branch_) return {};
  return branch_->SGGetField(fieldType, location, width, decimals, reserved);
}

int TXFormer::EnterAuthorityLevel(std::uint16_t fieldType, int location) const {
  if (!branch_) return 0;
  return branch_->EnterAuthorityLevel(fieldType, location);
}

bool TXFormer::PutDataText(std::uint16_t fieldType, const std::string& value,
                           const std::string& extraText, int location) {
  if (!branch_) return false;
  return branch_->PutData(fieldType, value, extraText, location);
}

int TXFormer::CheckValidity(int mode, std::uint16_t fieldType, int location,
                            std::string& reason) const {
  if (!branch_) {
    reason.clear();
    return 0;
  }
  return branch_->CheckValidity(mode, fieldType, location, reason);
}

bool TXFormer::GetFieldFlag(std::uint16_t fieldType, int location) const {
  return branch_ && branch_->GetFieldFlag(fieldType, location);
}

std::string TXFormer::whoAmI(int style, int width) const {
  if (!branch_) return TPSElement::whoAmI(style, width);
  return branch_->whoAmI(style, width);
}

std::string TXFormer::whoAmIDirected(bool fromEnd, int style, int width) const {
  if (!branch_) return TPSElement::whoAmIDirected(fromEnd, style, width);
  return branch_->whoAmIDirected(fromEnd, style, width);
}

}  // namespace ky
