#include "network/TSResultInput.h"

#include <algorithm>

#include "foundation/CaptionLookup.h"
#include "objects/FieldTypeTable.h"

namespace ky {

namespace {

std::u16string LookedUpOrTable(std::u16string text, std::uint16_t fieldType) {
  // A missing caption store entry comes back as "FLD::..." / "HDR::...".
  if (text.empty() || text.rfind(u"FLD::", 0) == 0 || text.rfind(u"HDR::", 0) == 0)
    return FieldTypeCaption(fieldType);
  return text;
}

}  // namespace

TTSResultInputClass::TTSResultInputClass(std::string name, std::vector<std::uint16_t> fields)
    : name_(std::move(name)), fields_(std::move(fields)) {}

bool TTSResultInputClass::KnowsField(std::uint16_t fieldType) const {
  return std::find(fields_.begin(), fields_.end(), fieldType) != fields_.end();
}

std::u16string TTSResultInputClass::FieldCaption(std::uint16_t fieldType) const {
  if (!KnowsField(fieldType)) return {};
  return LookedUpOrTable(GetFieldCaption(name_, KyFieldCapRec(fieldType).VariableName),
                         fieldType);
}

std::u16string TTSResultInputClass::FieldHeader(std::uint16_t fieldType) const {
  if (!KnowsField(fieldType)) return {};
  return LookedUpOrTable(GetFieldHeader(name_, KyFieldCapRec(fieldType).VariableName),
                         fieldType);
}

int TTSResultInputClass::AuthorityLevel(std::uint16_t fieldType) const {
  return KnowsField(fieldType) ? 1000 : -1;
}

TTSResultInputObject::TTSResultInputObject(const TTSResultInputClass& cls, TKyObject* owner)
    : class_(&cls), owner_(owner), flags_(cls.Fields().size(), false) {}

bool TTSResultInputObject::GetFlag(std::uint16_t fieldType) const {
  const auto& fields = class_->Fields();
  auto it = std::find(fields.begin(), fields.end(), fieldType);
  if (it == fields.end()) return false;
  return flags_[static_cast<std::size_t>(it - fields.begin())];
}

void TTSResultInputObject::SetFlag(std::uint16_t fieldType, bool value) {
  const auto& fields = class_->Fields();
  auto it = std::find(fields.begin(), fields.end(), fieldType);
  if (it == fields.end()) return;
  if (fieldType == KyFieldTypeTSSaveAll && value) {
    std::fill(flags_.begin(), flags_.end(), true);
    return;
  }
  flags_[static_cast<std::size_t>(it - fields.begin())] = value;
}

const TTSResultInputClass& TTSBusResultInputClass() {
  static const TTSResultInputClass cls(
      "TSBusResultInput",
      {KyFieldTypeTSSaveAll, KyFieldTypeTSSaveBusVPU, 2240 /*TSSaveBusDeg*/,
       2559 /*TSSaveBusFreq*/, 2599 /*TSSaveBusGenP*/, 2600 /*TSSaveBusGenQ*/,
       2601 /*TSSaveBusLoadP*/, 2602 /*TSSaveBusLoadQ*/, 2833 /*TSSaveBusDegNoshift*/});
  return cls;
}

const TTSResultInputClass& TTSGenResultInputClass() {
  static const TTSResultInputClass cls(
      "TSGenResultInput",
      {KyFieldTypeTSSaveAll, KyFieldTypeTSSaveGenDelta, 2232 /*TSSaveGenW*/,
       2233 /*TSSaveGenPAirGap*/, 2234 /*TSSaveGenPMech*/, 2235 /*TSSaveGenP*/,
       2236 /*TSSaveGenQ*/, 2237 /*TSSaveGenTermVPU*/, 2238 /*TSSaveGenFieldV*/,
       2242 /*TSSaveGenExciter*/, 2243 /*TSSaveGenMachine*/, 2244 /*TSSaveGenGovernor*/,
       2245 /*TSSaveGenStabilizer*/, 2545 /*TSSaveGenIfd*/, 2834 /*TSSaveGenDeltaNoshift*/});
  return cls;
}

}  // namespace ky
