// The transformer record's field protocol: the record hands every field to its branch; the
// fields the branch does not answer go to the GE transformer record (that of the first
// winding for a winding of a three-winding transformer).
#include "network/branches/XFormerClass.h"

#include "network/ElementKeyFields.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFormer.h"

namespace ky {

namespace {

// The transformer data that keeps the GE record of this transformer's data.
TXFormer* GEHolder(TXFormer& xf) {
  // A winding of a three-winding transformer shares the GE record kept on the first winding, so
  // reads and writes made through any winding meet in one place. The result is never null: without
  // a branch, a three-winding transformer, a first winding or transformer data on it, the record
  // passed in is its own holder.
  const TTRLine* branch = xf.GetBranch();
  if (const T3WXFormer* t = branch ? branch->GetThreeWindingXF() : nullptr)
    if (TTRLine* first = t->GetPrimary(); first && first->XFData()) return first->XFData();
  return &xf;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The type

std::u16string TXFormerClass::SGGetFieldAvail(std::uint16_t fieldType, int location,
                                              int& highestLocation,
                                              const IKyObjectDataModel* model) const {
  // An empty caption is the sign that the branch type does not offer the field; only then is the
  // GE prototype asked, with the same highestLocation to fill.
  std::u16string caption = TTRLine::StaticClass().SGGetFieldAvail(fieldType, location, highestLocation, model);
  if (caption.empty()) caption = GEFieldAvail(TGEXF::Prototype(), fieldType, location, highestLocation);
  return caption;
}

std::u16string TXFormerClass::SGGetColHeader(std::uint16_t fieldType, int location,
                                             const IKyObjectDataModel* model) const {
  // The order is the reverse of the caption and description lookups: a GE heading wins where there
  // is one, and the branch type supplies the rest.
  std::u16string header = TGEXF::Prototype().ColHeader(fieldType, location);
  return header.empty() ? TTRLine::StaticClass().SGGetColHeader(fieldType, location, model) : header;
}

std::u16string TXFormerClass::sgGetFieldDescription(std::uint16_t fieldType,
                                                    int location) const {
  std::u16string text = TTRLine::StaticClass().sgGetFieldDescription(fieldType, location);
  return text.empty() ? TGEXF::Prototype().Description(fieldType, location) : text;
}

std::vector<TKyFieldAddress> TXFormerClass::GetPrimaryKeyFields() const {
  // Keys are not forwarded to the branch type; they come from the shared element tables under the
  // Transformer kind, as do the required and file format fields below.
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
  // There is no GE fallback for numeric values: the branch's answer and its valid flag stand as
  // they are.
  if (!branch_) return TPSElement::SGGetValue(fieldType, location, mode, valid);
  return branch_->SGGetValue(fieldType, location, mode, valid);
}

std::string TXFormer::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                     std::uint8_t decimals, int reserved) const {
  if (!branch_) return {};
  // Empty text counts as unanswered, so a field the branch knows but leaves blank is also looked
  // up in the GE record.
  std::string text = branch_->SGGetField(fieldType, location, width, decimals, reserved);
  if (!text.empty()) return text;
  // A record with GE data of its own answers from it, even as a winding; otherwise the holder is
  // searched. The const_cast only fits GEHolder's signature, since nothing is modified on this
  // path.
  const TXFormer* holder = GetGEXF() ? this : GEHolder(const_cast<TXFormer&>(*this));
  if (const TGEXF* ge = holder->GetGEXF()) return ge->FieldText(fieldType, location, width, decimals);
  return {};
}

int TXFormer::EnterAuthorityLevel(std::uint16_t fieldType, int location) const {
  if (!branch_) return 0;
  const int level = branch_->EnterAuthorityLevel(fieldType, location);
  // Only KyAuthorityNever is replaced, and only for a field of the GE record; any other level from
  // the branch is final.
  if (level == KyAuthorityNever && IsGERecordField(TGEXF::Prototype(), fieldType))
    return GEAuthority(fieldType, location);
  return level;
}

bool TXFormer::PutDataText(std::uint16_t fieldType, const std::string& value,
                           const std::string& extraText, int location) {
  if (!branch_) return false;
  // The branch has the first chance to take the value, and its success ends the call. After a
  // refusal the holder's owning pointer itself is passed on, not the record behind it, and
  // extraText is dropped.
  if (branch_->PutData(fieldType, value, extraText, location)) return true;
  return GEPutData(GEHolder(*this)->geXF_, fieldType, value, location);
}

int TXFormer::CheckValidity(int mode, std::uint16_t fieldType, int location,
                            std::string& reason) const {
  if (!branch_) {
    // Clearing the reason keeps a caller from reading text left by an earlier check.
    reason.clear();
    return 0;
  }
  return branch_->CheckValidity(mode, fieldType, location, reason);
}

bool TXFormer::GetFieldFlag(std::uint16_t fieldType, int location) const {
  return branch_ && branch_->GetFieldFlag(fieldType, location);
}

std::string TXFormer::whoAmI(int style, int width) const {
  // A scratch record without a branch still needs a name, so the base class supplies it.
  if (!branch_) return TPSElement::whoAmI(style, width);
  return branch_->whoAmI(style, width);
}

std::string TXFormer::whoAmIDirected(bool fromEnd, int style, int width) const {
  if (!branch_) return TPSElement::whoAmIDirected(fromEnd, style, width);
  return branch_->whoAmIDirected(fromEnd, style, width);
}

}  // namespace ky
