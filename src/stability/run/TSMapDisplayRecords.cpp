// The field protocol of the map's display records: grids, files and scripts read a record's
// own minimum and maximum values, the engine's values and the case element's fields through
// it.
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/dc/DCLine.h"
#include "network/dc/MultiTerminalDC.h"
#include "objects/FieldTypeTable.h"
#include "stability/engine/Buses.h"
#include "stability/engine/Generators.h"
#include "stability/run/TSMapPowerSystem.h"

namespace ky {

namespace {

// Describes a record class by its name, with TKyObject's class as parent; the other settings keep
// the spec's defaults.
TKyObjectClassSpec RecordSpec(std::string className) {
  TKyObjectClassSpec s;
  s.ClassName = std::move(className);
  s.Parent = &TKyObject::StaticClass();
  return s;
}

// The engine classes answer which fields they give on any of their objects; one object of
// each, never read, stands for its class.
bool EngineBusLists(int fieldType) {
  static const TTxBusObject prototype(nullptr, nullptr);
  return prototype.FieldAvailable(fieldType, 0);
}
bool EngineGenLists(int fieldType) {
  static const TTxGenObject prototype(nullptr, nullptr);
  return prototype.FieldAvailable(fieldType, 0);
}

// Fits the state header, which has no use for a location, to the signature the class constructor
// takes.
std::string StateHeader(std::uint16_t fieldType, int) { return TKyTxState::Header(fieldType); }
// An empty header means no own field, so a class given this function goes straight on to the
// engine or case fields.
std::string NoHeader(std::uint16_t, int) { return {}; }

bool IsTimeField(std::uint16_t fieldType) { return fieldType == 2998 || fieldType == 2996 || fieldType == 2997; }

}  // namespace

// ---- the record classes ----

TKyTxObjectClass::TKyTxObjectClass(std::string className, std::string typeName, THeader ownHeader,
                                   TEngineLists engineLists, const TKyObjectClass* caseClass)
    : TKyObjectClass(RecordSpec(std::move(className))),
      typeName_(std::move(typeName)),
      ownHeader_(ownHeader),
      engineLists_(engineLists),
      caseClass_(caseClass) {}

// The header text is also the membership test: a field belongs to the record itself when its
// header function returns a text for that location. A location out of range gives an empty text,
// and the field is then looked for in the engine and case classes.
bool TKyTxObjectClass::IsOwnField(std::uint16_t fieldType, int location) const {
  return !ownHeader_(fieldType, location).empty();
}

bool TKyTxObjectClass::EngineLists(std::uint16_t fieldType) const {
  return engineLists_ != nullptr && engineLists_(fieldType);
}

// Sources are asked in a fixed order: the record's own fields, the engine's, then the case
// element's, with the base class when there is no case class. SGGetColHeader, SGGetFieldText and
// SGGetValue go through them in the same order. They must agree, or a column would show one
// field's heading over another's value.
std::u16string TKyTxObjectClass::SGGetFieldAvail(std::uint16_t fieldType, int location, int& highestLocation,
                                                 const IKyObjectDataModel* model) const {
  highestLocation = 0;
  if (IsOwnField(fieldType, location)) {
    // The time fields answer locations 0 and 1 alike but offer only 0.
    if (fieldType == 2764 || fieldType == 2766) highestLocation = 5;
    else if (fieldType == 2765) highestLocation = 2;
    else if (fieldType == 3031) highestLocation = 1;
    return UTF8ToWide(ownHeader_(fieldType, location));
  }
  if (EngineLists(fieldType)) return UTF8ToWide(TxFieldName(fieldType));
  if (caseClass_ == nullptr) return TKyObjectClass::SGGetFieldAvail(fieldType, location, highestLocation, model);
  const std::u16string caption = caseClass_->SGGetFieldAvail(fieldType, location, highestLocation, model);
  // A case caption gets its class name ahead, which tells it from the record's own fields in a
  // list. An empty one stays empty, since a prefix alone would make an unavailable field look
  // available.
  return caption.empty() ? caption : caseClass_->objectNamePretty() + u"\\" + caption;
}

std::u16string TKyTxObjectClass::SGGetColHeader(std::uint16_t fieldType, int location,
                                                const IKyObjectDataModel* model) const {
  if (IsOwnField(fieldType, location)) return UTF8ToWide(ownHeader_(fieldType, location));
  if (EngineLists(fieldType)) return UTF8ToWide(TxFieldName(fieldType));
  return caseClass_ != nullptr ? caseClass_->SGGetColHeader(fieldType, location, model)
                               : TKyObjectClass::SGGetColHeader(fieldType, location, model);
}

// A state record has neither an engine field list nor a case class behind it, so a field without a
// state header goes to the base class.
const TKyTxObjectClass& TKyTxState::StaticClass() {
  static const TKyTxObjectClass cls("TKyTxState", "KYTXSTATE", StateHeader, nullptr, nullptr);
  return cls;
}
const TKyTxObjectClass& TKyTxBus::StaticClass() {
  static const TKyTxObjectClass cls("TKyTxBus", "KYTXBUS", TKyTxBus::Header, EngineBusLists, &TBus::StaticClass());
  return cls;
}
const TKyTxObjectClass& TKyTXGen::StaticClass() {
  static const TKyTxObjectClass cls("TKyTXGen", "KYTXGEN", TKyTXGen::Header, EngineGenLists, &TGen::StaticClass());
  return cls;
}
// The engine's loads, branches and DC objects list no fields: their records answer from the
// case element.
template <>
const TKyTxObjectClass& TKyTXLoad::StaticClass() {
  static const TKyTxObjectClass cls("TKyTXLoad", "KYTXLOAD", NoHeader, nullptr, &TBusLoad::StaticClass());
  return cls;
}
template <>
const TKyTxObjectClass& TKyTXBranch::StaticClass() {
  static const TKyTxObjectClass cls("TKyTXBranch", "KYTXBRANCH", NoHeader, nullptr, &TTRLine::StaticClass());
  return cls;
}
template <>
const TKyTxObjectClass& TKyTXDCLine::StaticClass() {
  static const TKyTxObjectClass cls("TKyTXDCLine", "KYTXDCLINE", NoHeader, nullptr, &TDCLine::StaticClass());
  return cls;
}
template <>
const TKyTxObjectClass& TKyTXMTDCLine::StaticClass() {
  static const TKyTxObjectClass cls("TKyTXMTDCLine", "KYTXMTDCLINE", NoHeader, nullptr,
                                    &TMultiTerminalDC::StaticClass());
  return cls;
}
template <>
const TKyTxObjectClass& TKyTXMTDCConverter::StaticClass() {
  static const TKyTxObjectClass cls("TKyTXMTDCConverter", "KYTXMTDCConvertBus", NoHeader, nullptr,
                                    &TMTDCConverter::StaticClass());
  return cls;
}

// ---- values ----

std::string TKyTxObject::OwnText(std::uint16_t fieldType, int location, int width, int decimals) const {
  // A value that cannot be had shows as blank text, not as 0.
  double value = 0.0;
  return OwnValue(fieldType, location, value) ? FormatRealWithDecimals(width, decimals, value) : std::string();
}

std::string TKyTxObject::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                        std::uint8_t decimals, int reserved) const {
  const TKyTxObjectClass& cls = TxClass();
  if (cls.HoldsOwnValue(fieldType, location)) return OwnText(fieldType, location, width, decimals);
  if (cls.EngineLists(fieldType)) {
    // The class decides the source, not the single record. When the engine lists a field but the
    // record has no twin, the text is blank; the case element is not asked instead, although it
    // may know the same field.
    TTxGenericObject* twin = EngineTwin();
    return twin != nullptr ? FormatRealWithDecimals(width, decimals, twin->FieldValue(fieldType, location))
                           : std::string();
  }
  if (cls.CaseClass() == nullptr) return TKyObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
  TKyObject* element = CaseObject();
  return element != nullptr ? element->SGGetField(fieldType, location, width, decimals, reserved) : std::string();
}

// Takes the same path as SGGetFieldText but answers the number; valid tells a true 0 from a value
// that is not there.
long double TKyTxObject::SGGetValue(std::uint16_t fieldType, int location, int mode, bool& valid) const {
  valid = false;
  const TKyTxObjectClass& cls = TxClass();
  if (cls.HoldsOwnValue(fieldType, location)) {
    double value = 0.0;
    valid = OwnValue(fieldType, location, value);
    return valid ? value : 0.0;
  }
  if (cls.EngineLists(fieldType)) {
    TTxGenericObject* twin = EngineTwin();
    valid = twin != nullptr;
    return valid ? twin->FieldValue(fieldType, location) : 0.0;
  }
  if (cls.CaseClass() == nullptr) return TKyObject::SGGetValue(fieldType, location, mode, valid);
  TKyObject* element = CaseObject();
  return element != nullptr ? element->SGGetValue(fieldType, location, mode, valid) : 0.0L;
}

// Times take the map's decimals, one in cycles and three otherwise, whatever the caller asks for.
std::string TKyTxBus::OwnText(std::uint16_t fieldType, int location, int width, int decimals) const {
  return TKyTxObject::OwnText(fieldType, location, width, IsTimeField(fieldType) ? Map->TimeDecimals() : decimals);
}

std::string TKyTXGen::OwnText(std::uint16_t fieldType, int location, int width, int decimals) const {
  const TTSGenSummary& s = Summary;
  switch (fieldType) {
    // Counts are whole numbers, so the decimals asked for are dropped.
    case 3029:
    case 3030: return TKyTxObject::OwnText(fieldType, location, width, 0);
    case 3031: {
      // Locations start at 1: with four eigenvalues, 1 to 4 give a text and 0 or 5 a blank. The
      // pair of real and imaginary part is offered as text; MinMaxValue has no number for this
      // field.
      if (location < 1 || location > static_cast<int>(s.Eigenvalues.size())) return {};
      const std::complex<double>& e = s.Eigenvalues[static_cast<std::size_t>(location - 1)];
      return ComplexToStr(width, decimals, e.real(), e.imag());
    }
    // The trailing space gives both answers three characters.
    case 3032: return s.EigenCalculated ? "YES" : "NO ";
    default:
      return TKyTxObject::OwnText(fieldType, location, width,
                                  IsTimeField(fieldType) ? Map->TimeDecimals() : decimals);
  }
}

}  // namespace ky
