/*
 * Implements the value fields of DC lines and multi-section lines on one template, driven by a
 * table of codes per class. ANATYPE picks what is shown: up to 100 it is a code looked up in
 * Codes(), above that a generic field type left to the base. LinkObject finds the buses and the
 * record, UpdateValue turns the record into Value through CodeValue, and FieldTextPlusSuffixText
 * formats that number or fetches the record's own text. The link must therefore come before the
 * value, and the value before the text.
 */
#include "oneline/casesymbols/CaseMultiLineFields.h"

#include <cmath>

#include "case/PowerSystem.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/branches/MSLine.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/dc/DCLine.h"
#include "oneline/OnelineRecord.h"
#include "oneline/OnelineWindow.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/casesymbols/CaseFieldSupport.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/fields/FieldFieldTypes.h"
#include "options/EnvironmentOptions.h"

namespace ky {

namespace {

// The same field types, in the same order, stand in the choice list of the class's StaticClass. A
// row that shows a number also needs its case in CodeValue, whose default is 0; a row that shows
// text needs IsTextCode to say so.
constexpr TLineKindFieldCode kDCLineCodes[] = {{0, 167, ""},   {1, 1370, "ppp"}, {2, 1369, ""},
                                               {3, 171, "kV"}, {4, 168, "ppp"},  {5, 169, "qqq"}};
constexpr TLineKindFieldCode kMSLineCodes[] = {
    {0, 315, ""}, {1, 132, "ppp"}, {2, 133, "qqq"}, {3, 134, "sss"}, {4, 136, "AMP"}};

}  // namespace

// For example, " 12 " gives "1", so circuits 1 and 12 name the same DC line ID.
std::string DCLineIDOf(const std::string& text) {
  const std::string t = TrimBlank(text);
  return t.empty() ? std::string() : t.substr(0, 1);
}

// ---- Shared ----

template <class Base>
TCaseLineKindField<Base>::TCaseLineKindField(TNWin* window, double x, double y, std::int32_t nearBus,
                                             std::int32_t farBus, const std::string& circuit, std::int16_t code,
                                             std::int16_t digits, std::int16_t decimals)
    : Base(window, x, y, "", digits, decimals, nearBus, farBus, circuit) {
  // Set after the base constructor has run, so nothing the base does while constructing sees this
  // code.
  this->ANATYPE = code;
}

// Null for a code without a row: the value then stays 0 and the text empty.
template <class Base>
const TLineKindFieldCode* TCaseLineKindField<Base>::FindCode(int code) const {
  for (const TLineKindFieldCode& row : Codes())
    if (row.Code == code) return &row;
  return nullptr;
}

// Both lookups run even when the first fails, so after a call neither pointer is left over from an
// earlier link.
template <class Base>
bool TCaseLineKindField<Base>::FindBuses() {
  const TPowerSystem* system = CaseOfSymbolWindow(*this);
  nearBus_ = system ? system->GetBusByNumber(this->NearBus) : nullptr;
  farBus_ = system ? system->GetBusByNumber(this->FarBus) : nullptr;
  return nearBus_ && farBus_;
}

// A table code has location 0 and its row's field type, or 0 without a row: code 4 of the DC line
// gives 168. For a generic type the base's location is replaced by BUSLOC. With a table code, flag
// stays as the caller passed it.
template <class Base>
void TCaseLineKindField<Base>::DecodeAnaType(int anaType, bool& flag, int& location, int& fieldType) const {
  if (anaType > 100) {
    Base::DecodeAnaType(anaType, flag, location, fieldType);
    location = this->BUSLOC;
    return;
  }
  location = 0;
  const TLineKindFieldCode* row = anaType >= 0 ? FindCode(anaType) : nullptr;
  fieldType = row ? row->FieldType : 0;
}

template <class Base>
void TCaseLineKindField<Base>::UpdateUnitSuffix() {
  // Generic types and codes without a row get their suffix from the base. An empty unit in the
  // table clears the suffix.
  const TLineKindFieldCode* row = this->ANATYPE <= 100 ? FindCode(this->ANATYPE) : nullptr;
  if (!row) {
    Base::UpdateUnitSuffix();
    return;
  }
  const std::string unit = row->Unit;
  // The three placeholders become the captions in use, while kV and AMP are shown as written.
  this->Text = unit == "ppp" || unit == "qqq" || unit == "sss" ? ExpandCaptionPlaceholdersAnsi(unit) : unit;
}

template <class Base>
void TCaseLineKindField<Base>::UpdateValue() {
  // Cleared first, so that a field without a record, or with a code that has no number, does not
  // keep the value of an earlier link.
  this->Value = 0;
  if (!this->GetLinkedObject() || this->ANATYPE > 100 || IsTextCode(this->ANATYPE) || !FindCode(this->ANATYPE))
    return;
  this->Value = static_cast<float>(CodeValue(CaseFieldValueKind(*this)));
}

// Texts and generic types are read from the record at each call, but a number comes from Value and
// is only as fresh as the last UpdateValue. Without a record a number is shown as 0 with its
// suffix, and a text code gives an empty text without one.
template <class Base>
std::string TCaseLineKindField<Base>::FieldTextPlusSuffixText() const {
  const TKyObject* record = this->GetLinkedObject();
  if (this->ANATYPE > 100) return CaseFieldRecordText(*this, record);
  const TLineKindFieldCode* row = FindCode(this->ANATYPE);
  if (!row) return {};
  if (IsTextCode(this->ANATYPE)) {
    if (!record) return {};
    return CaseFieldWithSuffix(*this, TrimBlank(record->SGGetField(row->FieldType, this->BUSLOC, 0, 0)));
  }
  return CaseFieldWithSuffix(*this, FormatRealWithDecimals(this->Digits, this->Decimals, record ? this->Value : 0.0F));
}

template <class Base>
bool TCaseLineKindField<Base>::GetSGFieldTypeAndBusloc(std::uint16_t& fieldType, int& location) const {
  if (this->ANATYPE > 100) return Base::GetSGFieldTypeAndBusloc(fieldType, location);
  return CaseFieldCodeFieldType(*this, fieldType, location);
}

// A table row wins over the generic form: field type 168 at location 0 makes a DC line field code
// 4. Other locations and types go to the base. The suffix is renewed on both paths, because it
// depends on ANATYPE.
template <class Base>
void TCaseLineKindField<Base>::SetSGFieldTypeAndBusloc(std::uint16_t fieldType, int location) {
  if (location == 0)
    for (const TLineKindFieldCode& row : Codes())
      if (row.FieldType == fieldType) {
        this->ANATYPE = static_cast<std::int16_t>(row.Code);
        UpdateUnitSuffix();
        return;
      }
  Base::SetSGFieldTypeAndBusloc(fieldType, location);
  UpdateUnitSuffix();
}

template <class Base>
void TCaseLineKindField<Base>::MouseDown(TKyMouseButton button, std::uint32_t shift, int px, int py) {
  if (!this->Window || this->Window->IsEditMode()) {
    Base::MouseDown(button, shift, px, py);
    return;
  }
  // A click shows the present value again; the case stays as it is.
  if (this->GetLinkedObject()) this->Window->RepaintView();
}

// The member functions are defined in this file and not in the header, so the instances other
// files link to must be made here. Another base needs its own line.
template class TCaseLineKindField<TDCLineAnaGenericObject>;
template class TCaseLineKindField<TMSLineAnaGenericObject>;

// ---- DC line field ----

const TKyObjectClass& TDCLineAnaObject::StaticClass() {
  // Static, so that the address handed to CaseBoundClass stays valid as long as the class itself.
  static const TDisplayFieldChoice choice{
      false, {{167, 0}, {1370, 0}, {1369, 0}, {171, 0}, {168, 0}, {169, 0}}, true, {}, nullptr};
  static const TKyObjectClass& cls =
      CaseBoundClass("TDCLineAnaObject", TDCLineAnaGenericObject::StaticClass(), TDCLine::StaticClass(), {}, {},
                     &choice);
  return cls;
}
const TKyObjectClass& TDCLineAnaObject::Class() const { return StaticClass(); }
std::unique_ptr<TScreenObject> TDCLineAnaObject::CreateCopy() const {
  return std::unique_ptr<TScreenObject>(new TDCLineAnaObject(*this));
}
std::span<const TLineKindFieldCode> TDCLineAnaObject::Codes() const { return kDCLineCodes; }

// FindBuses goes first, because the search starts at nearBus_. A missing bus or line links null,
// so an earlier record is not kept.
bool TDCLineAnaObject::LinkObject() {
  TDCLine* line = FindBuses() ? nearBus_->FindDCLine(farBus_, DCLineIDOf(Circuit)) : nullptr;
  SetLinkedObject(line);
  return line != nullptr;
}

TDCLine* TDCLineAnaObject::LinkedDCLine() const { return dynamic_cast<TDCLine*>(GetLinkedObject()); }

// Flows are read at the end where the near bus stands: with rectifier 10 and inverter 20, a near
// bus of 20 shows the flow at 20. Any number other than the rectifier's takes the inverter end.
// The flows are multiplied by the display base; the setpoint and voltage are not.
double TDCLineAnaObject::CodeValue(int kind) const {
  TDCLine* line = LinkedDCLine();
  if (!line) return 0;
  const bool dc = TPowerSystem::UseDCApprox();
  const double s = GetDisplaySBase();
  const TBus* end = line->GetRectifierBus() && line->GetRectifierBus()->GetBusNum() == NearBus
                        ? line->GetRectifierBus()
                        : line->GetInverterBus();
  switch (ANATYPE) {
    case 1: return line->GetSetpointMagOf(kind);
    case 3: {
      bool valid = false;
      return static_cast<double>(line->SGGetValue(171, 0, kind, valid));
    }
    case 4: return CaseFieldShownFlow(*this, 0, line->GetTerminalMWOf(kind, end, dc) * s);
    case 5: return CaseFieldShownFlow(*this, 1, line->GetTerminalMvarOf(kind, end, dc) * s);
    default: return 0;
  }
}

int TDCLineAnaObject::EnterAuthorityLevel(std::uint16_t fieldType, int location) const {
  if (fieldType == KyFieldTypeDCLID || fieldType == KyFieldTypeBusNum || fieldType == 118) return -1;
  return TCaseLineKindField::EnterAuthorityLevel(fieldType, location);
}

// The ID is the field's own circuit, so it can be read without a linked line.
std::string TDCLineAnaObject::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                             std::uint8_t decimals, int reserved) const {
  if (fieldType == KyFieldTypeDCLID) return Circuit;
  return TCaseLineKindField::SGGetFieldText(fieldType, location, width, decimals, reserved);
}

bool TDCLineAnaObject::PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                                   int location) {
  if (fieldType != KyFieldTypeDCLID) return TCaseLineKindField::PutDataText(fieldType, value, extraText, location);
  // The linked record stays the old one until LinkObject runs again with the new ID.
  if (const std::string id = DCLineIDOf(value); !id.empty()) Circuit = id;
  return true;
}

// ---- Multi-section line field ----

const TKyObjectClass& TMSLineAnaObject::StaticClass() {
  static const TDisplayFieldChoice choice{false, {{315, 0}, {132, 0}, {133, 0}, {134, 0}, {136, 0}}, true, {}, nullptr};
  static const TKyObjectClass& cls =
      CaseBoundClass("TMSLineAnaObject", TMSLineAnaGenericObject::StaticClass(), TMSLine::StaticClass(), {}, {},
                     &choice);
  return cls;
}
const TKyObjectClass& TMSLineAnaObject::Class() const { return StaticClass(); }
std::unique_ptr<TScreenObject> TMSLineAnaObject::CreateCopy() const {
  return std::unique_ptr<TScreenObject>(new TMSLineAnaObject(*this));
}
std::span<const TLineKindFieldCode> TMSLineAnaObject::Codes() const { return kMSLineCodes; }

// A case without multi-section lines skips the bus lookups, which is why CodeValue asks for a
// linked line before it uses nearBus_.
bool TMSLineAnaObject::LinkObject() {
  const TPowerSystem* system = CaseOfSymbolWindow(*this);
  TMSLine* line = system && system->MSLineCount() > 0 && FindBuses()
                      ? nearBus_->FindMSLine(farBus_, TrimBlankView(Circuit))
                      : nullptr;
  SetLinkedObject(line);
  return line != nullptr;
}

TMSLine* TMSLineAnaObject::LinkedMSLine() const { return dynamic_cast<TMSLine*>(GetLinkedObject()); }

// The values belong to the section that meets the near bus, as the flow can differ from section to
// section. MW and Mvar pass through CaseFieldShownFlow, while MVA is a plain magnitude. The
// current is not multiplied by the base, and is 0 unless the bus has a positive nominal voltage.
double TMSLineAnaObject::CodeValue(int kind) const {
  const TMSLine* line = LinkedMSLine();
  const TTRLine* section = line && nearBus_ ? line->GetEndSection(nearBus_) : nullptr;
  if (!section) return 0;
  const double s = GetDisplaySBase();
  switch (ANATYPE) {
    case 1: return CaseFieldShownFlow(*this, 0, section->GetMWAtBusOf(kind, nearBus_) * s);
    case 2: return CaseFieldShownFlow(*this, 1, section->GetMvarAtBusOf(kind, nearBus_) * s);
    case 3: return std::abs(section->GetMVAAtBusOf(kind, nearBus_)) * s;
    case 4: return nearBus_->GetNomVolt() > 0 ? section->GetCurrentAtBusOf(kind, nearBus_, true) : 0.0;
    default: return 0;
  }
}

// ---- Registration ----

void RegisterCaseMultiLineFieldClasses() {
  // Makes a repeated call do nothing, so each class is registered once.
  static bool registered = false;
  if (registered) return;
  registered = true;
  RegisterCaseDisplayClass(TDCLineAnaObject::StaticClass(), [](TNWin& window) {
    return std::make_unique<TDCLineAnaObject>(&window, 0.0, 0.0, 0, 0, "1", 0, 0, 0);
  });
  RegisterCaseDisplayClass(TMSLineAnaObject::StaticClass(), [](TNWin& window) {
    return std::make_unique<TMSLineAnaObject>(&window, 0.0, 0.0, 0, 0, "1", 0, 0, 0);
  });
}

}  // namespace ky
