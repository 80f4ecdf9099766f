#include "oneline/defaults/DDOptions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "files/AuxRecordsApplying.h"
#include "foundation/CaptionLookup.h"
#include "foundation/KyRegistry.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "objects/BasicObj.h"
#include "objects/PutDataRefusals.h"
#include "objects/SGFieldList.h"
#include "oneline/GraphicObject.h"
#include "oneline/PokeObject.h"
#include "oneline/ScreenObject.h"
#include "oneline/defaults/DDOptionsInternal.h"
#include "oneline/defaults/DefaultDrawingValues.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

using namespace dd_internal;

TDDFieldSpecificationFactory& SpecificationFactory() {
  static TDDFieldSpecificationFactory factory;
  return factory;
}

}  // namespace

bool KyDDInteractiveEntry() {
  return ShowPutDataErrors.load() && TKyObject::EnableUnknownValueMessages() && !KyApplyingFileRecords();
}

TDDFieldSpecificationFactory SetDDFieldSpecificationFactory(TDDFieldSpecificationFactory factory) {
  TDDFieldSpecificationFactory before = std::move(SpecificationFactory());
  SpecificationFactory() = std::move(factory);
  return before;
}

std::string DDOrientationText(int orientation) {
  switch (orientation) {
    case 1: return "Right";
    case 2: return "Up";
    case 3: return "Left";
    case 4: return "Down";
    default: return std::to_string(orientation);
  }
}

// ---- TDDBaseOption ----

TDDBaseOption::TDDBaseOption(TDDObjectOptionList* owner) : owner_(owner) {}

const TKyObjectClass& TDDBaseOption::StaticClass() {
  static const TKyObjectClass cls(Spec("TDDBaseOption", &TKyObject::StaticClass(),
                                       {Row(KyDDFieldThickness), Row(KyDDFieldColor, KyAuthorityKeyField),
                                        Row(KyDDFieldFillColor, KyAuthorityKeyField), Row(KyDDFieldFontSize),
                                        Row(KyDDFieldUseFillColor), Row(KyDDFieldLimitHighlightColor, KyAuthorityKeyField),
                                        Row(KyDDFieldLimitHighlightingUsed), Row(KyDDFieldLimitHighlightMagnification)},
                                       false));
  return cls;
}

const TKyObjectClass& TDDBaseOption::Class() const { return DDOptionClass(Kind()); }

void dd_internal::DDRefuse(const char* messageKey) {
  // A script or a file is told the reason with its refusal; the editor shows it.
  std::string reason = WideToUTF8(GetMsgText(DDSection, messageKey));
  if (!reason.empty() && reason.back() == '.') reason.pop_back();
  NoteKyValueRefusal(std::move(reason));
  if (!KyDDInteractiveEntry()) return;
  KyMessageDlg(GetMsgText(DDSection, messageKey), KyDlgInformation, KyBtnOK, 0, KyResultOK, false);
}

void TDDBaseOption::Refuse(const char* messageKey) { dd_internal::DDRefuse(messageKey); }

bool TDDBaseOption::SetKey(bool showMessages, float kV) {
  if (owner_)
    for (int i = 0; i < owner_->Count(); ++i) {
      const TDDBaseOption* other = owner_->GetOption(i);
      if (other != this && other->Key() == kV) {
        if (showMessages) Refuse("KYS_Msg_Eachoptionmusthaveadifferent");
        return false;
      }
    }
  key_ = kV;
  if (owner_) owner_->KeyChanged();
  return true;
}

void TDDBaseOption::SetFactoryDefaults() {
  Thickness = 1;
  Color = 0;
  FillColor = -1;
  FontSize = 14;
  LimitHighlightColor = 255;
  LimitHighlightMagnification = 0;
}

void TDDBaseOption::LoadFromRegistry(const TKyRegistry& r, const std::string& key) {
  ReadIntValue(r, key, "Thickness", Thickness);
  ReadIntValue(r, key, "Color", Color);
  ReadIntValue(r, key, "Fill Color", FillColor);
  ReadIntValue(r, key, "FontSize", FontSize);
  ReadIntValue(r, key, "Limit Highlight Color", LimitHighlightColor);
  ReadIntValue(r, key, "Limit Highlight Magnification", LimitHighlightMagnification);
}

void TDDBaseOption::SaveToRegistry(TKyRegistry& r, const std::string& key) const {
  r.WriteInteger(key, "Thickness", Thickness);
  r.WriteInteger(key, "Color", Color);
  r.WriteInteger(key, "Fill Color", FillColor);
  r.WriteInteger(key, "FontSize", FontSize);
  r.WriteInteger(key, "Limit Highlight Color", LimitHighlightColor);
  r.WriteInteger(key, "Limit Highlight Magnification", LimitHighlightMagnification);
}

void TDDBaseOption::CopyTo(TDDBaseOption& target) const {
  target.Thickness = Thickness;
  target.Color = Color;
  if (HasFill()) target.FillColor = FillColor < 0 ? -1 : FillColor;
  target.FontSize = FontSize;
  if (HasLevels()) target.key_ = key_;
}

void TDDBaseOption::ApplyTo(TKyObject& target) const {
  if (auto* option = dynamic_cast<TDDBaseOption*>(&target)) {
    if (&option->Class() == &Class()) CopyTo(*option);
    return;
  }
  auto* symbol = dynamic_cast<TScreenObject*>(&target);
  if (!symbol) return;
  if (symbol->Class().InheritsFromNamed("TTextObject")) {
    if (!UseDefaultFontSize) symbol->SetTextSize(PointsToPixels(FontSize));
    return;
  }
  ApplyToSymbol(*symbol);
}

void TDDBaseOption::ApplyColours(TScreenObject& symbol) const {
  symbol.Thickness = static_cast<std::int16_t>(std::clamp(Thickness, 0, 32767));
  symbol.Color = Color;
  symbol.SecondColor = Color;
  if (HasFill())
    if (auto* poke = dynamic_cast<TPokeObject*>(&symbol)) poke->FillColor = FillColor < 0 ? -1 : FillColor;
}

void TDDBaseOption::ApplyToSymbol(TScreenObject& symbol) const { ApplyColours(symbol); }

int TDDBaseOption::EnterAuthorityLevel(std::uint16_t fieldType, int location) const {
  if (static_cast<const TDDOptionClass&>(Class()).LeavesOut(fieldType)) return KyAuthorityNever;
  return TKyObject::EnterAuthorityLevel(fieldType, location);
}

int TDDBaseOption::CheckValidity(int mode, std::uint16_t fieldType, int location, std::string& reason) const {
  if (fieldType == KyDDFieldFontSize && UseDefaultFontSize) {
    reason = WideToUTF8(GetMsgText(DDSection, "KYS_Msg_Thedefaultfontsizeisusedfornewtext"));
    return 0;
  }
  return TKyObject::CheckValidity(mode, fieldType, location, reason);
}

bool TDDBaseOption::GetFieldFlag(std::uint16_t fieldType, int location) const {
  switch (fieldType) {
    case KyDDFieldColor:
    case KyDDFieldFillColor:
    case KyDDFieldLimitHighlightColor:
    case KyDDFieldVoltGaugeColor:
    case KyDDFieldLineGaugeColor: return true;
    default: return TKyObject::GetFieldFlag(fieldType, location);
  }
}

namespace {

void SetFillUsed(std::int32_t& fill, bool on) {
  if (on) fill = fill == -1 ? 0 : std::abs(fill);
  else fill = fill == 0 ? -1 : -std::abs(fill);
}

void SetHighlightUsed(std::int32_t& magnification, bool on) {
  if (on) magnification = magnification == 0 ? 1 : std::abs(magnification);
  else if (magnification > 0) magnification = -magnification;
}

}  // namespace

std::string TDDBaseOption::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                          std::uint8_t decimals, int reserved) const {
  switch (fieldType) {
    case KyDDFieldNomKV:
      if (HasLevels()) return RealText(key_, width, decimals);
      break;
    case KyDDFieldThickness: return std::to_string(Thickness);
    case KyDDFieldColor: return std::to_string(Color);
    case KyDDFieldFillColor: return std::to_string(FillColor);
    case KyDDFieldFontSize: return std::to_string(FontSize);
    case KyDDFieldUseFillColor: return KyBooleanToYesNo(FillColor >= 0);
    case KyDDFieldLimitHighlightColor: return std::to_string(LimitHighlightColor);
    case KyDDFieldLimitHighlightingUsed: return KyBooleanToYesNo(LimitHighlightMagnification > 0);
    case KyDDFieldLimitHighlightMagnification: return std::to_string(LimitHighlightMagnification);
    default: break;
  }
  return TKyObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
}

bool TDDBaseOption::PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                                int location) {
  if (static_cast<const TDDOptionClass&>(Class()).LeavesOut(fieldType)) return false;
  switch (fieldType) {
    case KyDDFieldNomKV: {
      if (!HasLevels()) break;
      std::string_view text = TrimBlankView(value);
      if (!text.empty() && text.front() == '>') text.remove_prefix(1);
      const float kV = ReadReal(std::string(text), key_);
      if (kV != key_) SetKey(KyDDInteractiveEntry(), kV);
      return true;
    }
    case KyDDFieldThickness: {
      const std::int32_t v = ReadInt(value, Thickness);
      if (v > 0) Thickness = v;
      else Refuse("KYS_Msg_Thicknessmustbegreaterthanorequalto");
      return true;
    }
    case KyDDFieldColor: NonNegativeInt(value, Color); return true;
    case KyDDFieldFillColor: FillColor = ReadInt(value, FillColor); return true;
    case KyDDFieldFontSize: {
      const std::int32_t v = ReadInt(value, FontSize);
      if (v > 0) FontSize = v;
      else Refuse("KYS_Msg_FontSizemustbegreaterthanorequalto");
      return true;
    }
    case KyDDFieldUseFillColor: SetFillUsed(FillColor, TextToBoolean(value)); return true;
    case KyDDFieldLimitHighlightColor: LimitHighlightColor = ReadInt(value, LimitHighlightColor); return true;
    case KyDDFieldLimitHighlightingUsed: SetHighlightUsed(LimitHighlightMagnification, TextToBoolean(value)); return true;
    case KyDDFieldLimitHighlightMagnification: {
      const std::int32_t v = ReadInt(value, LimitHighlightMagnification);
      if (v >= 0) LimitHighlightMagnification = v;
      else Refuse("KYS_Msg_Thelimithighlightmagnificationfactormustbeanintege");
      return true;
    }
    default: break;
  }
  return TKyObject::PutDataText(fieldType, value, extraText, location);
}

bool TDDBaseOption::Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
                           std::u16string& yesCaption, std::u16string& noCaption, const std::string& text) {
  if (fieldType == KyDDFieldUseFillColor || fieldType == KyDDFieldLimitHighlightingUsed) {
    ask = false;
    yesCaption = u"&Yes";
    noCaption = u"&No";
    if (forceOn && forceOff) return true;
    std::int32_t& value = fieldType == KyDDFieldUseFillColor ? FillColor : LimitHighlightMagnification;
    if (forceOn || forceOff) {
      if (fieldType == KyDDFieldUseFillColor) SetFillUsed(value, forceOn);
      else SetHighlightUsed(value, forceOn);
    } else if (fieldType == KyDDFieldUseFillColor) {
      value = value == 0 ? -1 : value == -1 ? 0 : -value;
    } else {
      value = value == 0 ? 1 : -value;
    }
    return true;
  }
  return TKyObject::Toggle(fieldType, location, forceOn, forceOff, ask, yesCaption, noCaption, text);
}

// ---- TDDBaseAnaTypesOption ----

const TKyObjectClass& TDDBaseAnaTypesOption::StaticClass() {
  static const TKyObjectClass cls(
      Spec("TDDBaseAnaTypesOption", &TDDBaseOption::StaticClass(), {Row(KyDDFieldPosition, KyAuthorityEditable, 9)},
           false));
  return cls;
}

int TDDBaseAnaTypesOption::EnterAuthorityLevel(std::uint16_t fieldType, int location) const {
  if (fieldType == KyDDFieldPosition)
    return location >= 0 && location < PositionCount() ? KyAuthorityEditable : KyAuthorityNever;
  return TDDBaseOption::EnterAuthorityLevel(fieldType, location);
}

bool TDDBaseAnaTypesOption::AllLevelsSameAt(int position) const {
  const TDDObjectOptionList* list = Owner();
  if (!list || list->Count() < 2) return true;
  const TDDAnaType* first = list->GetOption(0)->GetFieldPositions()->FindByPosition(position);
  for (int i = 1; i < list->Count(); ++i) {
    const TDDAnaType* other = list->GetOption(i)->GetFieldPositions()->FindByPosition(position);
    if (!first && other) return false;
    if (first && (!other || other->FieldType != first->FieldType || other->Location != first->Location)) return false;
  }
  return true;
}

std::vector<TDDBaseAnaTypesOption*> TDDBaseAnaTypesOption::ChangedLevels(bool ask, int position) {
  TDDObjectOptionList* list = Owner();
  bool all = false;
  if (list && list->Count() > 1 && ask && AllLevelsSameAt(position)) {
    if (ApplyToAllLevelsWithoutAsking) {
      all = true;
    } else {
      const std::u16string text = GetMsgText(DDSection, "KYS_Msg_Allvoltagelevelspresentlyhavethesamefieldatthispos:1") +
                                  u"\n\n" +
                                  GetMsgText(DDSection, "KYS_Msg_Allvoltagelevelspresentlyhavethesamefieldatthispos:2");
      const int answer = KyMessageDlg(text, KyDlgConfirmation, KyBtnYes | KyBtnNo | KyBtnYesToAll, 0,
                                      KyResultYesToAll, false);
      if (answer == KyResultYesToAll) ApplyToAllLevelsWithoutAsking = true;
      all = answer != KyResultNo;
    }
  }
  std::vector<TDDBaseAnaTypesOption*> levels;
  if (all) {
    for (int i = 0; i < list->Count(); ++i)
      levels.push_back(static_cast<TDDBaseAnaTypesOption*>(list->GetOption(i)));
  } else {
    levels.push_back(this);
  }
  return levels;
}

void TDDBaseAnaTypesOption::SetPosition(bool ask, const TDDAnaType& entry) {
  for (TDDBaseAnaTypesOption* option : ChangedLevels(ask, entry.Position)) option->positions_.SetPosition(entry);
}

void TDDBaseAnaTypesOption::RemovePosition(bool ask, int position) {
  for (TDDBaseAnaTypesOption* option : ChangedLevels(ask, position)) option->positions_.RemovePosition(position);
}

void TDDBaseAnaTypesOption::SetPositionFromText(bool ask, int position, const std::string& text) {
  const std::string_view trimmed = TrimBlankView(text);
  if (trimmed == "- - -") {
    RemovePosition(ask, position);
    return;
  }
  TDDAnaType entry;
  entry.Position = static_cast<std::int16_t>(position);
  if (DDFieldPositionFromText(trimmed, NameTable(), entry)) SetPosition(ask, entry);
}

std::string TDDBaseAnaTypesOption::GetPositionText(int position) const {
  const TDDAnaType* entry = positions_.FindByPosition(position);
  return entry ? DDFieldPositionToText(*entry, NameTable()) : " - - - ";
}

std::string TDDBaseAnaTypesOption::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                                  std::uint8_t decimals, int reserved) const {
  if (fieldType == KyDDFieldPosition) return GetPositionText(location + 1);
  return TDDBaseOption::SGGetFieldText(fieldType, location, width, decimals, reserved);
}

bool TDDBaseAnaTypesOption::PutDataText(std::uint16_t fieldType, const std::string& value,
                                        const std::string& extraText, int location) {
  if (fieldType == KyDDFieldPosition) {
    if (location < 0 || location >= PositionCount()) return false;
    SetPositionFromText(KyDDInteractiveEntry(), location + 1, value);
    return true;
  }
  return TDDBaseOption::PutDataText(fieldType, value, extraText, location);
}

bool TDDBaseAnaTypesOption::Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
                                   std::u16string& yesCaption, std::u16string& noCaption, const std::string& text) {
  if (fieldType != KyDDFieldPosition)
    return TDDBaseOption::Toggle(fieldType, location, forceOn, forceOff, ask, yesCaption, noCaption, text);
  ask = false;
  yesCaption.clear();
  noCaption.clear();
  if ((forceOn && forceOff) || location < 0 || location >= PositionCount()) return true;
  if (RemotixServerMode || !SpecificationFactory()) return true;
  std::unique_ptr<IDDFieldSpecification> dialog = SpecificationFactory()(Kind());
  if (!dialog) return true;
  const int position = location + 1;
  TDDAnaType entry = DefaultEntry();
  if (const TDDAnaType* present = positions_.FindByPosition(position)) entry = *present;
  entry.Position = static_cast<std::int16_t>(position);
  dialog->SetFieldSpecification(entry);
  switch (dialog->Execute()) {
    case TDDFieldSpecResult::OK: {
      TDDAnaType chosen = dialog->GetFieldSpecification();
      chosen.Position = static_cast<std::int16_t>(position);
      SetPosition(true, chosen);
      break;
    }
    case TDDFieldSpecResult::Remove: RemovePosition(true, position); break;
    case TDDFieldSpecResult::Cancel: break;
  }
  return true;
}

void TDDBaseAnaTypesOption::CopyTo(TDDBaseOption& target) const {
  TDDBaseOption::CopyTo(target);
  // The kinds with levels copy their fields; the one-set kinds keep the target's.
  if (HasLevels()) static_cast<TDDBaseAnaTypesOption&>(target).positions_ = positions_;
}

void TDDBaseAnaTypesOption::LoadPositions(const TKyRegistry& r, const std::string& key) {
  positions_.LoadFromRegistry(r, key, PositionCount(), RegistryNameTable());
}

void TDDBaseAnaTypesOption::SavePositions(TKyRegistry& r, const std::string& key) const {
  positions_.SaveToRegistry(r, key, RegistryNameTable());
}

}  // namespace ky
