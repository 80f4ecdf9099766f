/*
 * Builds the field classes that show one value of a bus, generator, load, shunt, branch, interface
 * or area, and moves the key of that element between the object, its diagram record and its text
 * fields. Reading goes through ReadRecord: the shared base part comes first, then the kind's own
 * part, whose layout is chosen by the record's VersionCode. Writing runs in the same order, with
 * the layout chosen by formatIndex, where a negative index takes the newest form. Reader and
 * writer must stay in step byte for byte, since a record has no marks between its parts. The key
 * is exposed read-only through field definitions and changed through PutDataText or the key
 * setters.
 */
#include "oneline/fields/ElementFieldKinds.h"

#include <algorithm>
#include <optional>

#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "objects/KyObjectText.h"
#include "oneline/fields/FieldFieldTypes.h"
#include "oneline/DisplayFieldTypes.h"
#include "oneline/OnelineRecord.h"
#include "oneline/OnelineWindow.h"
#include "oneline/symbols/BusSymbol.h"
#include "oneline/symbols/DeviceSymbols.h"
#include "oneline/symbols/KyFormGeneric.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// Version codes grow with the date, so comparing a record's VersionCode with these limits tells
// which parts it holds and how wide they are. Changing a limit makes records on the wrong side of
// it read out of step.
constexpr std::int32_t kElementFieldKindsStepInBaseFrom = OnelineVersionFromDate(1996, 9, 4);   // 35995
constexpr std::int32_t kIdFrom = OnelineVersionFromDate(1996, 4, 8);           // 35844
constexpr std::int32_t kLongIdFrom = OnelineVersionFromDate(1996, 12, 16);     // 36100
constexpr std::int32_t kLargeFlagFrom = OnelineVersionFromDate(2002, 12, 31);  // 38347
constexpr std::int32_t kLineCodesFrom = OnelineVersionFromDate(1998, 2, 3);    // 36521
constexpr std::int32_t kElementFieldKindsLinkTextsTo = 38271;
constexpr std::int32_t kLongNameFrom = 36978;
constexpr std::int32_t kNameInTextFrom = OnelineVersionFromDate(2006, 8, 31);  // 39711
constexpr std::int32_t kWideNameFrom = OnelineVersionFromDate(1998, 2, 26);    // 36544
constexpr std::int32_t kAreaKeyFrom = OnelineVersionFromDate(1997, 9, 15);     // 36378
constexpr std::int32_t kAreaIdFrom = OnelineVersionFromDate(2003, 8, 11);      // 38575

// A shorter text comes back as it is, so "1" stays one character wide. Callers that need the
// two-wide form pad it themselves.
std::string FirstTwo(const std::string& text) { return text.substr(0, std::min<std::size_t>(2, text.size())); }

}  // namespace

// The parent must be a screen object class, because its format kinds are read through an unchecked
// static cast. Its address is stored in the new class, so it has to live as long as the class
// does.
const TKyObjectClass& ElementFieldKindClass(const char* name, const TKyObjectClass& parent,
                                            std::vector<TKyFieldDef> fields, const TDisplayFieldChoice* choice) {
  TScreenObjectClassSpec screen{static_cast<const TScreenObjectClass&>(parent).FormatKinds(), nullptr, "Text"};
  screen.FieldChoice = choice;
  // The class object is never deleted: the StaticClass methods keep a reference to it in a
  // function-local static, so each class is made once and stays valid until the program ends.
  return *new TScreenObjectClass(
      [&] {
        TKyObjectClassSpec spec;
        spec.ClassName = name;
        spec.Parent = &parent;
        spec.Fields = std::move(fields);
        return spec;
      }(),
      std::move(screen));
}

namespace {

// Only a getter is set, with an authority level of never. A new value for such a field has to come
// in through the kind's PutDataText.
TKyFieldDef TextGetter(std::uint16_t type, std::function<std::string(const TKyObject&, int)> get) {
  TKyFieldDef d;
  d.FieldType = type;
  d.AuthorityLevel = KyAuthorityNever;
  d.GetText = std::move(get);
  return d;
}

// The record keys a bus, generator, load or shunt field is linked by: the bus number (the
// field's device number) and the device ID, so that files write them and read them back.
bool IsDeviceIdField(std::uint16_t fieldType) {
  return fieldType == KyFieldTypeLoadID || fieldType == KyFieldTypeGenID || fieldType == KyFieldTypeShuntID;
}

// The getter casts without a check and ignores the location, so this definition may only be given
// to classes derived from TKyAnalogGenericObject.
TKyFieldDef BusNumberGetter() {
  TKyFieldDef bus;
  bus.FieldType = KyFieldTypeBusNum;
  bus.ValueType = TKyFieldValueType::Integer;
  bus.AuthorityLevel = KyAuthorityNever;
  bus.GetInteger = [](const TKyObject& o, int) -> std::int64_t {
    return static_cast<const TKyAnalogGenericObject&>(o).DeviceNumber;
  };
  return bus;
}

// Takes a bus number written into the field; false when the text is not an integer.
bool PutBusNumber(TKyAnalogGenericObject& field, const std::string& value) {
  const std::optional<std::int32_t> number = WholeTextToInt(TrimCopy(value));
  if (!number) return false;
  // The undo history is dropped only once the number has parsed, so a refused text leaves both the
  // history and the key alone. The field is not relinked here.
  if (field.Window) field.Window->ClearUndo();
  field.DeviceNumber = *number;
  return true;
}

}  // namespace

// Casts to TGLSAnaGenericObject unchecked, so only kinds derived from that class may carry this
// field.
TKyFieldDef DeviceIdField(std::uint16_t fieldType) {
  return TextGetter(fieldType, [](const TKyObject& o, int) { return static_cast<const TGLSAnaGenericObject&>(o).DeviceID; });
}

void WriteDeviceId(TOnelineWriter& writer, const std::string& id) { writer.FixedShortString(id, 2); }
std::string ReadDeviceId(TOnelineReader& reader) { return reader.FixedShortString(2); }

// Consumes three, one or no bytes, depending on the version. For example, version 35900 lies
// between the two limits, so a single byte 'A' is read and becomes "A ", while version 35000 takes
// nothing from the reader and answers "1 ".
std::string ReadDatedDeviceId(TOnelineReader& reader, std::int32_t versionCode) {
  if (versionCode >= kLongIdFrom) return ReadDeviceId(reader);
  if (versionCode < kIdFrom) return "1 ";
  return std::string(1, static_cast<char>(reader.Byte())) + " ";
}

// ---- Bus field ----

bool TBusAnaGenericObject::ShowsDevice(int anaType) {
  // Codes 3 and 10 to 13 are left out, and so are the codes of table field types, which start at
  // 100.
  return anaType == 1 || anaType == 2 || (anaType >= 4 && anaType <= 9) || anaType == 14;
}

const TKyObjectClass& TBusAnaGenericObject::StaticClass() {
  // The parent's StaticClass is evaluated as an argument, so the parent class exists before this
  // one is built, whichever kind is asked for first.
  static const TKyObjectClass& cls =
      ElementFieldKindClass("TBusAnaGenericObject", TKyAnalogGenericObject::StaticClass(),
                {TextGetter(KyFieldTypeSOID2, [](const TKyObject& o, int) {
                  const auto& f = static_cast<const TBusAnaGenericObject&>(o);
                  // DeviceID holds "1 " by default even when the field shows the bus itself, so
                  // the kind code decides whether the ID is part of the key that is answered.
                  return ShowsDevice(f.ANATYPE) ? f.DeviceID : std::string();
                }),
                 BusNumberGetter()});
  return cls;
}
const TKyObjectClass& TBusAnaGenericObject::Class() const { return StaticClass(); }

TBusAnaGenericObject::TBusAnaGenericObject(TNWin* window, double x, double y, const std::string& text,
                                           std::int16_t digits, std::int16_t decimals, float step)
    : TKyAnalogGenericObject(window, x, y, text, digits, decimals, step) {
  Anchored = true;
}

std::unique_ptr<TScreenObject> TBusAnaGenericObject::CreateCopy() const {
  // Uses new directly because the copy constructor is protected, which std::make_unique could not
  // reach.
  return std::unique_ptr<TScreenObject>(new TBusAnaGenericObject(*this));
}

bool TBusAnaGenericObject::PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                                       int location) {
  if (fieldType == KyFieldTypeBusNum && location == 0) return PutBusNumber(*this, value);
  return TKyAnalogGenericObject::PutDataText(fieldType, value, extraText, location);
}

void TBusAnaGenericObject::SetDeviceKey(std::int32_t number, const std::string& id) {
  // Both halves of the key are set before linking, so the link is never looked up with a new
  // number and an old ID. The ID is cut to two characters but not padded.
  DeviceNumber = number;
  DeviceID = FirstTwo(id);
  LinkObject();
}

namespace {
// Detaches, then anchors to the symbol found (none: unanchored where it stands).
void TakeFieldAnchor(TScreenObject& field, TScreenObject* anchor) {
  // Detaching comes first and happens even when no symbol was found, so no anchor to the symbol of
  // an earlier key is left behind.
  field.DetachAnchors();
  if (anchor) field.AttachToAnchor(anchor, true);
}
}  // namespace

void TBusAnaGenericObject::SetAnchorFromList() {
  // On a window that is not a TKyFormGeneric the cast gives null, and the field ends up detached.
  // The search starts from the field's own position; the distance it reports is not used.
  auto* window = dynamic_cast<TKyFormGeneric*>(Window);
  double distance = 0;
  TakeFieldAnchor(*this, window ? window->FindBusSymbolNear(DeviceNumber, nullptr, X, Y, distance) : nullptr);
}

void TGLSAnaGenericObject::SetAnchorFromList() {
  auto* window = dynamic_cast<TKyFormGeneric*>(Window);
  TScreenObject* found = nullptr;
  double distance = 0;
  if (window) {
    // The class test picks the search. The bus symbol is looked for only when the field is none of
    // the three device kinds: a generator field whose generator symbol is not found ends
    // unanchored and does not fall back to the bus.
    if (InheritsFromClass(TGenAnaGenericObject::StaticClass()))
      found = window->FindGenSymbolNear(DeviceNumber, DeviceID, nullptr, X, Y, distance);
    else if (InheritsFromClass(TLoadAnaGenericObject::StaticClass()))
      found = window->FindLoadSymbolNear(DeviceNumber, DeviceID, nullptr, X, Y, distance);
    else if (InheritsFromClass(TShuntAnaGenericObject::StaticClass()))
      found = window->FindShuntSymbolNear(DeviceNumber, DeviceID, nullptr, X, Y, distance);
    else
      found = window->FindBusSymbolNear(DeviceNumber, nullptr, X, Y, distance);
  }
  TakeFieldAnchor(*this, found);
}

void TBusAnaGenericObject::WriteToStream(TOnelineWriter& writer, int formatIndex) {
  // The record has no place of its own for ConstantLoadPF, so the flag is folded into ANATYPE
  // while the base part is written. The member itself has to change because the base writes it,
  // and it is restored straight after so that the live object keeps its real code.
  const std::int16_t kept = ANATYPE;
  // With code 14 and the flag set, formats 0 to 14 store 270 and the others store 5014.
  // ReadOwnPart takes the same offset off again.
  if (ConstantLoadPF) ANATYPE = static_cast<std::int16_t>(ANATYPE + (formatIndex >= 15 || formatIndex < 0 ? 5000 : 256));
  TKyAnalogGenericObject::WriteToStream(writer, formatIndex);
  ANATYPE = kept;
  WriteDeviceId(writer, DeviceID);
}

bool TBusAnaGenericObject::ReadRecord(TOnelineReader& reader) {
  return TKyAnalogGenericObject::ReadRecord(reader) && ReadOwnPart(reader);
}

bool TBusAnaGenericObject::ReadOwnPart(TOnelineReader& reader) {
  // In these records the code and the step follow the base part and stand ahead of the ID. They
  // must be read before the flag is unfolded below, which works on ANATYPE.
  if (VersionCode < kElementFieldKindsStepInBaseFrom) ReadAnaTypeAndStep(reader, true);
  DeviceID = ReadDatedDeviceId(reader, VersionCode);
  // The offset t is what the writer added, and l, a little below it, is the value from which a
  // code counts as flagged. A stored 270 in an old record passes 250 and gives back 14; a stored
  // 5014 in a newer one passes 4990 and also gives 14.
  const int t = VersionCode < kLargeFlagFrom ? 256 : 5000;
  const int l = VersionCode < kLargeFlagFrom ? 250 : 4990;
  ConstantLoadPF = ANATYPE >= l;
  // The suffix was set for the folded code: it is set again for the field's own.
  if (ConstantLoadPF) {
    ANATYPE = static_cast<std::int16_t>(ANATYPE - t);
    UpdateUnitSuffix();
  }
  return !reader.Failed();
}

// ---- Generator, load and shunt fields ----

const TKyObjectClass& TGLSAnaGenericObject::StaticClass() {
  static const TKyObjectClass& cls =
      ElementFieldKindClass("TGLSAnaGenericObject", TKyAnalogGenericObject::StaticClass(),
                {TextGetter(KyFieldTypeSOID2, [](const TKyObject& o, int) {
                  return static_cast<const TGLSAnaGenericObject&>(o).DeviceID;
                }),
                 BusNumberGetter()});
  return cls;
}
const TKyObjectClass& TGLSAnaGenericObject::Class() const { return StaticClass(); }

TGLSAnaGenericObject::TGLSAnaGenericObject(TNWin* window, double x, double y, const std::string& text,
                                           std::int16_t digits, std::int16_t decimals, float step)
    : TKyAnalogGenericObject(window, x, y, text, digits, decimals, step) {
  Anchored = true;
}

std::unique_ptr<TScreenObject> TGLSAnaGenericObject::CreateCopy() const {
  return std::unique_ptr<TScreenObject>(new TGLSAnaGenericObject(*this));
}

bool TGLSAnaGenericObject::PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                                       int location) {
  if (fieldType == KyFieldTypeBusNum && location == 0) return PutBusNumber(*this, value);
  // Only the ID field of the field's own device.
  if (IsDeviceIdField(fieldType) && location == 0 && Class().FindFieldDef(fieldType)) {
    // A blank ID is refused before anything changes, so the old ID and the undo history both stay.
    if (TrimCopy(value).empty()) return false;
    if (Window) Window->ClearUndo();
    DeviceID = FirstTwo(TrimCopy(value));
    if (DeviceID.size() < 2) DeviceID += ' ';  // stored as the records keep it, two wide
    return true;
  }
  return TKyAnalogGenericObject::PutDataText(fieldType, value, extraText, location);
}

void TGLSAnaGenericObject::SetDeviceKey(std::int32_t number, const std::string& id) {
  DeviceNumber = number;
  DeviceID = FirstTwo(id);
  LinkObject();
}

bool TGLSAnaGenericObject::ChangeDeviceKey(std::int32_t oldBus, std::int32_t newBus, const std::string& newID,
                                           const std::string& oldID) {
  // Trimming makes "1" and "1 " equal, so a padded ID matches an unpadded one. On any mismatch
  // nothing is touched.
  if (DeviceNumber != oldBus || TrimCopy(FirstTwo(DeviceID)) != TrimCopy(FirstTwo(oldID))) return false;
  DeviceNumber = newBus;
  // Trimming first and padding last gives a fixed width of two: " 7" becomes "7 " and "123"
  // becomes "12". An empty new ID becomes two blanks.
  DeviceID = FirstTwo(TrimCopy(newID));
  DeviceID.resize(2, ' ');
  return true;
}

void TGLSAnaGenericObject::WriteToStream(TOnelineWriter& writer, int formatIndex) {
  TKyAnalogGenericObject::WriteToStream(writer, formatIndex);
  WriteDeviceId(writer, DeviceID);
}

bool TGLSAnaGenericObject::ReadRecord(TOnelineReader& reader) {
  // ReadOwnPart is virtual in this branch of the classes, so a load field's extra step runs from
  // here and needs no ReadRecord of its own. A failed base part stops the read before the device
  // part.
  return TKyAnalogGenericObject::ReadRecord(reader) && ReadOwnPart(reader);
}

bool TGLSAnaGenericObject::ReadOwnPart(TOnelineReader& reader) {
  if (VersionCode < kElementFieldKindsStepInBaseFrom) ReadAnaTypeAndStep(reader, true);
  DeviceID = ReadDatedDeviceId(reader, VersionCode);
  return !reader.Failed();
}

const TKyObjectClass& TLoadAnaGenericObject::StaticClass() {
  static const TKyObjectClass& cls =
      ElementFieldKindClass("TLoadAnaGenericObject", TGLSAnaGenericObject::StaticClass(), {DeviceIdField(KyFieldTypeLoadID)});
  return cls;
}
const TKyObjectClass& TLoadAnaGenericObject::Class() const { return StaticClass(); }

std::unique_ptr<TScreenObject> TLoadAnaGenericObject::CreateCopy() const {
  return std::unique_ptr<TScreenObject>(new TLoadAnaGenericObject(*this));
}

void TLoadAnaGenericObject::WriteToStream(TOnelineWriter& writer, int formatIndex) {
  const std::int16_t kept = ANATYPE;
  // Unlike the bus field, the load field adds 5000 in every format, and its reader tests a single
  // threshold to match. Code 3 with the flag set is stored as 5003.
  if (ConstantLoadPF) ANATYPE = static_cast<std::int16_t>(ANATYPE + 5000);
  TGLSAnaGenericObject::WriteToStream(writer, formatIndex);
  ANATYPE = kept;
}

bool TLoadAnaGenericObject::ReadOwnPart(TOnelineReader& reader) {
  // The base step goes first because, for the oldest records, it is what fills ANATYPE, and the
  // flag test below needs that value.
  if (!TGLSAnaGenericObject::ReadOwnPart(reader)) return false;
  ConstantLoadPF = ANATYPE > 4989;
  if (ConstantLoadPF) {
    ANATYPE = static_cast<std::int16_t>(ANATYPE - 5000);
    // The suffix was last set for the folded code, so it is worked out again for the real one.
    UpdateUnitSuffix();
  }
  return true;
}

// ---- Branch fields ----

namespace {
std::vector<TKyFieldDef> LineFields() {
  using L = TLineAnaGenericObject;
  std::vector<TKyFieldDef> fields;
  // Bus numbers are answered as integers by location. The SOID fields below give the same key as
  // text, near bus in SOID1 and far bus in SOID2, with the circuit under two field types. Kinds
  // derived from the line field get these through the parent class.
  fields.push_back(BranchEndBusField<L>(&L::NearBus, &L::FarBus));
  auto circuit = [](const TKyObject& o, int) { return static_cast<const L&>(o).Circuit; };
  TKyFieldDef lineCircuit = TextGetter(KyFieldTypeLineCircuit, circuit);
  fields.push_back(std::move(lineCircuit));
  fields.push_back(TextGetter(KyFieldTypeSOIDString, circuit));
  fields.push_back(TextGetter(KyFieldTypeSOID1, [](const TKyObject& o, int) {
    return std::to_string(static_cast<const L&>(o).NearBus);
  }));
  fields.push_back(TextGetter(KyFieldTypeSOID2, [](const TKyObject& o, int) {
    return std::to_string(static_cast<const L&>(o).FarBus);
  }));
  return fields;
}
}  // namespace

const TKyObjectClass& TLineAnaGenericObject::StaticClass() {
  static const TKyObjectClass& cls = ElementFieldKindClass("TLineAnaGenericObject", TKyAnalogGenericObject::StaticClass(), LineFields());
  return cls;
}
const TKyObjectClass& TLineAnaGenericObject::Class() const { return StaticClass(); }

TLineAnaGenericObject::TLineAnaGenericObject(TNWin* window, double x, double y, const std::string& text,
                                             std::int16_t digits, std::int16_t decimals, std::int32_t nearBus,
                                             std::int32_t farBus, const std::string& circuit)
    : TKyAnalogGenericObject(window, x, y, text, digits, decimals, 0),
      NearBus(nearBus),
      FarBus(farBus),
      Circuit(FirstTwo(circuit)) {
  Anchored = true;
}

std::unique_ptr<TScreenObject> TLineAnaGenericObject::CreateCopy() const {
  return std::unique_ptr<TScreenObject>(new TLineAnaGenericObject(*this));
}

void TLineAnaGenericObject::WriteToStream(TOnelineWriter& writer, int formatIndex) {
  TKyAnalogGenericObject::WriteToStream(writer, formatIndex);
  // Near bus, far bus and circuit must keep this order, which ReadOwnPart relies on.
  writer.Int32(NearBus);
  writer.Int32(FarBus);
  WriteDeviceId(writer, Circuit);
}

bool TLineAnaGenericObject::ReadRecord(TOnelineReader& reader) {
  return TKyAnalogGenericObject::ReadRecord(reader) && ReadOwnPart(reader);
}

bool TLineAnaGenericObject::ReadOwnPart(TOnelineReader& reader) {
  NearBus = reader.Int32();
  FarBus = reader.Int32();
  // The oldest records hold the circuit as a 32-bit number, whose text is cut to two characters;
  // later ones hold a device ID. Four bytes against three, so the wrong choice would shift
  // everything read after it.
  Circuit = VersionCode < kIdFrom ? FirstTwo(LongIntToStrWidth(reader.Int32(), 2)) : ReadDeviceId(reader);
  // Here the code and the step stand after the key, whereas bus and device records have them
  // before the ID, so this call cannot move up.
  if (VersionCode < kElementFieldKindsStepInBaseFrom) ReadAnaTypeAndStep(reader, false);
  // Two kind codes came in below the branch codes above 3.
  if (VersionCode < kLineCodesFrom && ANATYPE > 3) ANATYPE = static_cast<std::int16_t>(ANATYPE + 2);
  return !reader.Failed();
}

void TLineAnaGenericObject::ReadObsoleteLinkTexts(TOnelineReader& reader) {
  TKyAnalogGenericObject::ReadObsoleteLinkTexts(reader);
  // The two texts and the number are read only to move the reader past them; their values are
  // dropped.
  if (VersionCode >= kElementFieldKindsLinkTextsTo) {
    reader.ShortString();
    reader.ShortString();
    reader.Int32();
  }
}

void TLineAnaGenericObject::WriteObsoleteLinkTexts(TOnelineWriter& writer) const {
  TKyAnalogGenericObject::WriteObsoleteLinkTexts(writer);
  // Tests the object's own VersionCode, as the reader does, and writes two empty texts and a zero
  // so that the same number of items is there to be skipped.
  if (VersionCode >= kElementFieldKindsLinkTextsTo) {
    writer.ShortString("");
    writer.ShortString("");
    writer.Int32(0);
  }
}

void TLineAnaGenericObject::WriteText(std::vector<std::string>& lines) const {
  TKyAnalogGenericObject::WriteText(lines);
  lines.push_back(OnelineTextLine("NEARBUS", std::to_string(NearBus)));
  lines.push_back(OnelineTextLine("FARBUS", std::to_string(FarBus)));
  lines.push_back(OnelineTextLine("CIRCUIT", Circuit));
}

bool TLineAnaGenericObject::PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                                        int location) {
  if (fieldType == KyFieldTypeBusNum) {
    if (location != 0 && location != 1) return false;
    if (Window) Window->ClearUndo();
    std::int32_t& bus = location == 0 ? NearBus : FarBus;
    // The current number is the default, so text that is not a number leaves the bus as it was.
    // The message appears only when the result is zero or less, for instance for "0", or for
    // unreadable text while the bus is still 0.
    const std::int32_t number = ShortStrToIntDef(value, bus);
    if (number > 0)
      bus = number;
    else
      KyMessageDlg(GetMsgText("PowerObjGeneric2", "KYS_Msg_AlinepiechartmusthaveabusnumbersgreaterthanzeroTry"),
                   KyDlgError, KyBtnOK, 0, KyResultOK, false);
    // A refused number still answers true: the field type was handled here, and the base is not
    // asked to try it.
    return true;
  }
  if (fieldType == KyFieldTypeLineCircuit) {
    if (Window) Window->ClearUndo();
    const std::string trimmed = TrimBlank(value);
    // A blank value keeps the old circuit and still counts as handled. The circuit may be stored
    // one character wide, as "1".
    if (!trimmed.empty()) Circuit = FirstTwo(trimmed);
    return true;
  }
  return TKyAnalogGenericObject::PutDataText(fieldType, value, extraText, location);
}

// ---- Interface field ----

const TKyObjectClass& TInterfaceFieldGenericObject::StaticClass() {
  // An interface is keyed by its name alone, so SOID1 carries the name and the other two key
  // fields answer empty texts.
  static const TKyObjectClass& cls =
      ElementFieldKindClass("TInterfaceFieldGenericObject", TKyAnalogGenericObject::StaticClass(),
                {TextGetter(KyFieldTypeSOID1,
                            [](const TKyObject& o, int) { return static_cast<const TInterfaceFieldGenericObject&>(o).LinkName; }),
                 TextGetter(KyFieldTypeSOID2, [](const TKyObject&, int) { return std::string(); }),
                 TextGetter(KyFieldTypeSOIDString, [](const TKyObject&, int) { return std::string(); })});
  return cls;
}
const TKyObjectClass& TInterfaceFieldGenericObject::Class() const { return StaticClass(); }

TInterfaceFieldGenericObject::TInterfaceFieldGenericObject(TNWin* window, double x, double y, const std::string& text,
                                                           std::int16_t digits, std::int16_t decimals,
                                                           const std::string& name)
    : TKyAnalogGenericObject(window, x, y, text, digits, decimals, 0) {
  LinkName = name;
  Anchored = true;
}

std::unique_ptr<TScreenObject> TInterfaceFieldGenericObject::CreateCopy() const {
  return std::unique_ptr<TScreenObject>(new TInterfaceFieldGenericObject(*this));
}

void TInterfaceFieldGenericObject::Draw(TKyCanvas& canvas, bool erase) {
  // This pass has to run while the object still holds what is on the screen; after UpdateValue the
  // old text could no longer be covered. The last pass then follows the caller's erase flag.
  TKyAnalogGenericObject::Draw(canvas, true);
  UpdateValue();
  TKyAnalogGenericObject::Draw(canvas, erase);
}

void TInterfaceFieldGenericObject::WriteToStream(TOnelineWriter& writer, int formatIndex) {
  TKyAnalogGenericObject::WriteToStream(writer, formatIndex);
  // Formats from 82 on, and a negative index, get no name in this part. Formats 0 and 1 take a
  // fixed field of 24 characters, and 2 to 81 a text of its own length.
  if (formatIndex < 0 || formatIndex >= 82) return;
  if (formatIndex < 2)
    writer.FixedShortString(LinkName, 24);
  else
    writer.ShortString(LinkName);
}

bool TInterfaceFieldGenericObject::ReadRecord(TOnelineReader& reader) {
  if (!TKyAnalogGenericObject::ReadRecord(reader)) return false;
  if (VersionCode < kNameInTextFrom) {
    // The limit itself still belongs to the fixed form: version 36978 reads 24 characters and
    // 36979 a variable text. Versions below 36544 have only 12.
    if (VersionCode > kLongNameFrom)
      LinkName = reader.ShortString();
    else
      LinkName = reader.FixedShortString(VersionCode < kWideNameFrom ? 12 : 24);
  }
  return !reader.Failed();
}

// ---- Area field ----

const TKyObjectClass& TAreaAnaGenericObject::StaticClass() {
  static const TKyObjectClass& cls = ElementFieldKindClass("TAreaAnaGenericObject", TKyAnalogGenericObject::StaticClass());
  return cls;
}
const TKyObjectClass& TAreaAnaGenericObject::Class() const { return StaticClass(); }

std::unique_ptr<TScreenObject> TAreaAnaGenericObject::CreateCopy() const {
  return std::unique_ptr<TScreenObject>(new TAreaAnaGenericObject(*this));
}

void TAreaAnaGenericObject::WriteToStream(TOnelineWriter& writer, int formatIndex) {
  TKyAnalogGenericObject::WriteToStream(writer, formatIndex);
  // The newer form has a 32-bit number and the transaction ID. The older one stores 16 bits of the
  // number and leaves the ID out, so neither a larger number nor an ID comes back from it.
  if (formatIndex < 0 || formatIndex >= 22) {
    writer.Int32(OtherAreaNumber);
    writer.ShortString(TransactionID);
  } else {
    writer.Int16(static_cast<std::int16_t>(OtherAreaNumber));
  }
}

bool TAreaAnaGenericObject::ReadRecord(TOnelineReader& reader) {
  if (!TKyAnalogGenericObject::ReadRecord(reader)) return false;
  // Cleared first because older records hold less: below version 36378 neither value is stored,
  // and below 38575 only a 16-bit area number is. Without this, an object read again would keep
  // values from before.
  OtherAreaNumber = 0;
  TransactionID.clear();
  if (VersionCode >= kAreaKeyFrom) {
    if (VersionCode < kAreaIdFrom) {
      OtherAreaNumber = reader.Int16();
    } else {
      OtherAreaNumber = reader.Int32();
      TransactionID = reader.ShortString();
    }
  }
  return !reader.Failed();
}

}  // namespace ky
