/*
 * Ties the one-line symbols of generators, loads and switched shunts to their records in the power
 * system case. One class template holds the shared behaviour, and a small struct per device
 * supplies what differs, so the choice between devices is made at compile time. DeviceNumber and
 * DeviceID are the symbol's keys; LinkObject turns them into the record link that the drawing,
 * stream, menu and toggle methods read. A move or a key change therefore sets both keys first and
 * relinks afterwards. A missing link is an ordinary state, answered with defaults such as 0,
 * closed or in service. A status toggle leaves here as an event and does not write the record's
 * status itself.
 */
#include "oneline/casesymbols/CaseDeviceSymbols.h"

#include <cstdlib>
#include <string>
#include <string_view>
#include <type_traits>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/TextToNumber.h"
#include "ui/MessageSink.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "oneline/OnelineFileCodes.h"
#include "oneline/OnelineRecord.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/casesymbols/OnelineMenus.h"
#include "oneline/casesymbols/SymbolStreams.h"
#include "oneline/symbols/BranchSymbols.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/casesymbols/CaseDeviceFields.h"
#include "oneline/casesymbols/CaseFieldSupport.h"
#include "oneline/casesymbols/DeviceFieldPlacement.h"
#include "oneline/defaults/DDAnaType.h"
#include "oneline/OnelineWindow.h"
#include "network/events/TimedEvent.h"
#include "options/EnvironmentOptions.h"

namespace ky {

namespace {

// IdField is more than message data: the field methods below compare against it to recognise the
// ID field of their own class, so a wrong number here would send ID reads and edits to the base
// class.
constexpr TDeviceSymbolMessages kMessages[] = {
    {"TGenObject", 91, "KYS_Msg_AgeneratormusthaveabusnumbergreaterthanzeroTryagai",
     "KYS_Msg_GenatbusnumberiddoesnotexistinthiscaseDisplayLinkE"},
    {"TLoadObject", 70, "KYS_Msg_AloadmusthaveabusnumbergreaterthanzeroTryagain",
     "KYS_Msg_LoadatbusnumberiddoesnotexistinthiscaseDisplayLink"},
    {"TSwitchedShuntObject", 957, "KYS_Msg_AswitchedshuntmusthaveabusnumbergreaterthanzeroTry",
     "KYS_Msg_ShuntatbusnumberdoesnotexistinthiscaseDisplayLinkE"},
};

// An ID as a two-character key field holds it (cut, padded with blanks).
std::string CaseDeviceSymbolsStoredID(std::string_view id) {
  // "1" becomes "1 " and "ABC" becomes "AB"; an empty ID becomes two blanks, so two keys built
  // here have equal length and compare directly.
  std::string key(id.substr(0, 2));
  key.resize(2, ' ');
  return key;
}

}  // namespace

namespace {

// A value of the record's field for the value kind, in display units.
float ValueOf(const TKyObject& record, std::uint16_t field, int kind) {
  // The validity answer is dropped, so the stream writers put out a number for each field in their
  // list and the layout does not depend on which values the record has.
  bool valid = false;
  return static_cast<float>(record.SGGetValue(field, 0, kind, valid));
}

// Bus number, ID and status of the Java record and of the 3D record (the ID with an int16
// length there).
template <class Record>
void JavaKeys(TKyStream& stream, const Record& record) {
  // A record without a bus writes 0 here, which keeps the ID and status at their usual place in
  // the sequence.
  JavaInt32(stream, record.GetBus() ? record.GetBus()->GetBusNum() : 0);
  JavaText(stream, record.GetID());
  JavaByte(stream, record.GetStatus() ? 1 : 0);
}
template <class Record>
void Keys3D(TKyStream& stream, const Record& record) {
  NativeValue<std::int32_t>(stream, record.GetBus() ? record.GetBus()->GetBusNum() : 0);
  const std::string& id = record.GetID();
  // The length goes before the characters because the ID is written as raw bytes with no
  // terminator.
  NativeValue<std::int16_t>(stream, static_cast<std::int16_t>(id.size()));
  stream.Write(id.data(), id.size());
  NativeValue<std::uint8_t>(stream, record.GetStatus() ? 1 : 0);
}

// Generator values of the records: MW, Mvar, minimum and maximum MW and Mvar.
constexpr std::uint16_t kGenValues[] = {93, 96, 94, 95, 97, 98};
// Kept out of the array above because the Java record writes the MVA base between those six values
// and this one.
constexpr std::uint16_t kCaseDeviceSymbolsGenVoltSet = 100;

}  // namespace

// The reference points into a static table, so callers may hold it for the life of the program.
const TDeviceSymbolMessages& DeviceSymbolMessages(const TKyObjectClass& cls) {
  for (const TDeviceSymbolMessages& entry : kMessages)
    if (cls.ClassName() == entry.ClassName) return entry;
  // A class without a row gets the generator's row, so the caller has a usable reference without
  // testing for failure, but its IdField is then 91.
  return kMessages[0];
}

// The custom floating-point value every device draws with.
constexpr std::uint16_t kCustomSingle = 351;

// Compile-time parameters for the template; nothing creates an object of this type. Record is the
// type every dynamic_cast in the template aims at, and Field is the type AddDeviceFields creates.
// The load and shunt structs must offer the same names and signatures.
struct TGenSymbolKind {
  using Field = TGenAnaObject;
  using Record = TGen;
  static constexpr const char* ClassName = "TGenObject";
  // The kind caption of the window's common menu items.
  static constexpr const char* MenuKindKey = "KYS_PMI_Generator";
  static constexpr std::uint8_t EventKind = 5;
  // With false, ToggleStatus gives the event an empty ID; the record pointer and the bus table
  // index go with it in either case.
  static constexpr bool EventCarriesID = false;
  // MW, Mvar, participation, fault current, rotor angle.
  static bool DrawsField(std::uint16_t field) {
    // Acts as the gate of GetRecordValue: a field not listed here yields 0 without the record
    // being asked. A new value drawn by the base symbol has to be added here as well.
    return field == 93 || field == 96 || field == 112 || field == 650 || field == 2184 || field == kCustomSingle;
  }
  static Record* Find(const TPowerSystem& system, std::int32_t bus, const std::string& id) {
    // Blanks around the ID are dropped for the search, so a padded "1 " looks for "1".
    return system.GetGenByBusAndID(bus, TrimBlankView(id));
  }
  static void Delete(TPowerSystem& system, Record& record) { system.DeleteGen(&record); }
  static void Java(TKyStream& stream, const Record& record, int kind) {
    JavaKeys(stream, record);
    // The values go out without field numbers, so their order is the format: six values, MVA base,
    // voltage setpoint, bus voltage per unit, nominal voltage. The last two are 0 when the
    // generator has no bus.
    for (const std::uint16_t field : kGenValues) JavaSingle(stream, ValueOf(record, field, kind));
    JavaSingle(stream, record.GetMVABase());
    JavaSingle(stream, ValueOf(record, kCaseDeviceSymbolsGenVoltSet, kind));
    const TBus* bus = record.GetBus();
    JavaSingle(stream, bus ? bus->GetVoltPUOf(kind) : 0.0);
    JavaSingle(stream, bus ? bus->GetNomVolt() : 0.0F);
  }
  // Shorter than the Java record: after the keys come the six values and the voltage setpoint,
  // seven floats in all, without the MVA base and the bus voltages.
  static void ThreeD(TKyStream& stream, const Record& record, int kind) {
    Keys3D(stream, record);
    for (const std::uint16_t field : kGenValues) NativeValue<float>(stream, ValueOf(record, field, kind));
    NativeValue<float>(stream, ValueOf(record, kCaseDeviceSymbolsGenVoltSet, kind));
  }
  static bool Move(TPowerSystem& system, TBus& bus, Record& record, TDeviceMoveRequest& request) {
    // Ask and Several go in with the call and the answer comes back through the pointer, which
    // VerifyOverlappingBus reads afterwards to detect No to All.
    return system.MoveGenerator(&bus, &record, request.Ask, &request.Answer, request.Several);
  }
};

struct TLoadSymbolKind {
  using Field = TLoadAnaObject;
  using Record = TBusLoad;
  static constexpr const char* ClassName = "TLoadObject";
  // The kind caption of the window's common menu items.
  static constexpr const char* MenuKindKey = "KYS_PMI_Load";
  static constexpr std::uint8_t EventKind = 2;
  static constexpr bool EventCarriesID = false;
  // The same two fields make up the load's part of both streams.
  static bool DrawsField(std::uint16_t field) { return field == 71 || field == 72 || field == kCustomSingle; }
  static Record* Find(const TPowerSystem& system, std::int32_t number, const std::string& id) {
    const TBus* bus = system.GetBusByNumber(number);
    // The ID goes in as the symbol holds it, without the trimming used for generators and shunts.
    // An unknown bus number gives null, as a missing load does.
    return bus ? bus->FindLoad(id) : nullptr;
  }
  static void Delete(TPowerSystem& system, Record& record) { system.DeleteLoad(&record); }
  static void Java(TKyStream& stream, const Record& record, int kind) {
    JavaKeys(stream, record);
    JavaSingle(stream, ValueOf(record, 71, kind));
    JavaSingle(stream, ValueOf(record, 72, kind));
  }
  static void ThreeD(TKyStream& stream, const Record& record, int kind) {
    Keys3D(stream, record);
    NativeValue<float>(stream, ValueOf(record, 71, kind));
    NativeValue<float>(stream, ValueOf(record, 72, kind));
  }
  static bool Move(TPowerSystem& system, TBus& bus, Record& record, TDeviceMoveRequest& request) {
    return system.MoveLoad(&bus, &record, request.Ask, &request.Answer, request.Several);
  }
};

// Differs from the other two kinds in more than names: its events carry the device ID, its stream
// parts are shorter, and Delete does nothing.
struct TShuntSymbolKind {
  using Field = TShuntAnaObject;
  using Record = TSwitchedSHunt;
  static constexpr const char* ClassName = "TSwitchedShuntObject";
  // The kind caption of the window's common menu items.
  static constexpr const char* MenuKindKey = "KYS_PMI_SwitchedShunt";
  static constexpr std::uint8_t EventKind = 4;
  static constexpr bool EventCarriesID = true;
  // Actual, nominal, maximum and minimum Mvar.
  static bool DrawsField(std::uint16_t field) {
    return field == 83 || field == 84 || field == 283 || field == 284 || field == kCustomSingle;
  }
  static Record* Find(const TPowerSystem& system, std::int32_t number, const std::string& id) {
    const TBus* bus = system.GetBusByNumber(number);
    return bus ? bus->FindSwitchedShunt(TrimBlankView(id)) : nullptr;
  }
  // The case has no deletion of a single switched shunt: the record stays.
  static void Delete(TPowerSystem& /*system*/, Record& /*record*/) {}
  static void Java(TKyStream& stream, const Record& record, int kind) {
    // Just the bus number and the actual Mvar are written, with no ID or status, so the shared key
    // writers cannot be used here.
    JavaInt32(stream, record.GetBus() ? record.GetBus()->GetBusNum() : 0);
    JavaSingle(stream, ValueOf(record, 83, kind));
  }
  static void ThreeD(TKyStream& stream, const Record& record, int kind) {
    NativeValue<std::int32_t>(stream, record.GetBus() ? record.GetBus()->GetBusNum() : 0);
    NativeValue<float>(stream, ValueOf(record, 83, kind));
  }
  static bool Move(TPowerSystem& system, TBus& bus, Record& record, TDeviceMoveRequest& request) {
    return system.MoveSwitchedShunt(&bus, &record, request.Ask, &request.Answer, request.Several);
  }
};

template <class Base, class Kind>
const TKyObjectClass& TCaseDeviceSymbol<Base, Kind>::StaticClass() {
  // The local static is set up on the first call, once for each of the three instantiations, so
  // later calls return the same class object and comparisons by address hold.
  static const TKyObjectClass& cls = CaseBoundClass(Kind::ClassName, Base::StaticClass(), Kind::Record::StaticClass());
  return cls;
}

template <class Base, class Kind>
bool TCaseDeviceSymbol<Base, Kind>::LinkObject() {
  const TPowerSystem* system = CaseOfSymbolWindow(*this);
  typename Kind::Record* record = system ? Kind::Find(*system, this->DeviceNumber, this->DeviceID) : nullptr;
  // Runs on failure too: with no case or no match the link becomes null, so a pointer from earlier
  // keys does not linger.
  this->SetLinkedObject(record);
  return record != nullptr;
}

// Naming an unlinked load calls LinkObject through a const_cast, so this const method can change
// the load symbol's link. Generators and shunts are named without any lookup.
template <class Base, class Kind>
std::string TCaseDeviceSymbol<Base, Kind>::whoAmI(int style, int width) const {
  if constexpr (std::is_same_v<typename Kind::Record, TSwitchedSHunt>) return Base::whoAmI(style, width);
  // A load symbol that lost its record looks it up again before it names itself.
  if constexpr (std::is_same_v<typename Kind::Record, TBusLoad>)
    if (!LinkedRecord()) const_cast<TCaseDeviceSymbol*>(this)->LinkObject();
  return this->LinkedObjectWhoAmI(style, width);
}

template <class Base, class Kind>
bool TCaseDeviceSymbol<Base, Kind>::IsDeviceClosed() const {
  // The cast gives null for a missing link and also for a record of another class, so both count
  // as unlinked. The other methods that cast the link rely on the same rule.
  const auto* record = dynamic_cast<const typename Kind::Record*>(LinkedRecord());
  return record ? record->GetStatus() : true;
}

template <class Base, class Kind>
bool TCaseDeviceSymbol<Base, Kind>::DeleteLinkedRecord() {
  auto* record = dynamic_cast<typename Kind::Record*>(LinkedRecord());
  TPowerSystem* system = record ? CaseOfSymbolWindow(*this) : nullptr;
  if (record && system) {
    // The link is cleared before the case deletes the record, so the symbol does not point at a
    // destroyed object while the deletion runs. A shunt symbol loses its link as well, although
    // its record stays.
    this->SetLinkedObject(nullptr);
    Kind::Delete(*system, *record);
  }
  return true;
}

template <class Base, class Kind>
void TCaseDeviceSymbol<Base, Kind>::GetTerminalBuses(TKyObject*& from, TKyObject*& to, TKyObject*& third) const {
  const auto* record = dynamic_cast<const typename Kind::Record*>(LinkedRecord());
  // These devices hang on a single bus, so just the first terminal is filled; the other two are
  // set to null explicitly because the caller's pointers may hold old values.
  from = record ? record->GetBus() : nullptr;
  to = nullptr;
  third = nullptr;
}

template <class Base, class Kind>
double TCaseDeviceSymbol<Base, Kind>::GetNominalVoltage(float& kv) const {
  kv = 0;
  const auto* record = dynamic_cast<const typename Kind::Record*>(LinkedRecord());
  return record && record->GetBus() ? record->GetBus()->GetNomVolt() : 0.0;
}

template <class Base, class Kind>
bool TCaseDeviceSymbol<Base, Kind>::MoveToBus(TBus& bus, TBusObject* busSymbol, TDeviceMoveRequest& request) {
  auto* record = dynamic_cast<typename Kind::Record*>(LinkedRecord());
  TPowerSystem* system = record ? CaseOfSymbolWindow(*this) : nullptr;
  // The system is looked up only for a linked record, so testing it covers the unlinked case too.
  // A refused move returns before the keys are touched, and the symbol stays with its old bus.
  if (!system || !Kind::Move(*system, bus, *record, request)) return false;
  // Both keys must be in place before LinkObject, which searches with them. The ID is read back
  // from the record after the move, not kept from before.
  this->DeviceNumber = bus.GetBusNum();
  this->DeviceID = CutDeviceID(record->GetID());
  LinkObject();
  // A symbol that was not anchored stays free, and a null bus symbol is allowed: the record moves
  // and no anchor changes.
  if (this->IsAnchored() && busSymbol) this->AttachToAnchor(busSymbol, true);
  return true;
}

template <class Base, class Kind>
void TCaseDeviceSymbol<Base, Kind>::WriteJavaStream(TKyStream& stream, int detail) const {
  // At detail 0 or below the device part is left out altogether, including the int32 0 that stands
  // for an unlinked device.
  if (detail > 0) {
    if (const auto* record = dynamic_cast<const typename Kind::Record*>(LinkedRecord()))
      Kind::Java(stream, *record, CaseFieldValueKind(*this));
    else
      JavaInt32(stream, 0);
  }
  JavaSymbolCommonPart(stream, *this);
}

template <class Base, class Kind>
void TCaseDeviceSymbol<Base, Kind>::Write3DStream(TKyStream& stream) const {
  // The common part leads here, while the Java record puts it last; a reader of one layout cannot
  // be used for the other.
  Symbol3DCommonPart(stream, *this);
  if (const auto* record = dynamic_cast<const typename Kind::Record*>(LinkedRecord()))
    Kind::ThreeD(stream, *record, CaseFieldValueKind(*this));
  else
    NativeValue<std::int32_t>(stream, 0);
}

template <class Base, class Kind>
long double TCaseDeviceSymbol<Base, Kind>::SGGetValue(std::uint16_t fieldType, int location, int mode,
                                                      bool& valid) const {
  // The number comes from the symbol's own key, not from the record, so it is valid even when
  // unlinked; location and mode play no part.
  if (fieldType != KyFieldTypeBusNum) return Base::SGGetValue(fieldType, location, mode, valid);
  valid = true;
  return this->DeviceNumber;
}

template <class Base, class Kind>
int TCaseDeviceSymbol<Base, Kind>::EnterAuthorityLevel(std::uint16_t fieldType, int location) const {
  // This guards entry through the grid alone: PutDataText below still accepts both fields, which
  // is how the keys can be set from text.
  if (fieldType == KyFieldTypeBusNum || fieldType == DeviceSymbolMessages(StaticClass()).IdField) return -1;
  return Base::EnterAuthorityLevel(fieldType, location);
}

// The number and ID come from the symbol's keys and so appear even when the device is not in the
// case. Just the bus name with its voltage needs the record.
template <class Base, class Kind>
std::string TCaseDeviceSymbol<Base, Kind>::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                                          std::uint8_t decimals, int reserved) const {
  if (fieldType == KyFieldTypeBusNum) return IntToStrWidth(this->DeviceNumber, width);
  if (fieldType == DeviceSymbolMessages(StaticClass()).IdField) return this->DeviceID;
  if (fieldType == KyFieldTypeBusNameNomVolt) {
    const TKyObject* record = LinkedRecord();
    return record ? record->SGGetField(fieldType, location, width, decimals) : std::string();
  }
  return Base::SGGetFieldText(fieldType, location, width, decimals, reserved);
}

// Answers true for either key even when the value is turned down, which tells the caller that the
// field was handled here. An edit of the ID does not relink: the link follows the new ID at the
// next LinkObject.
template <class Base, class Kind>
bool TCaseDeviceSymbol<Base, Kind>::PutDataText(std::uint16_t fieldType, const std::string& value,
                                                const std::string& extraText, int location) {
  const TDeviceSymbolMessages& messages = DeviceSymbolMessages(StaticClass());
  if (fieldType != KyFieldTypeBusNum && fieldType != messages.IdField)
    return Base::PutDataText(fieldType, value, extraText, location);
  if (fieldType == KyFieldTypeBusNum) {
    PutPositiveBusNumber(*this, this->DeviceNumber, value, messages.BadBusNumber);
    return true;
  }
  // Undo is cleared even if the text turns out blank and the ID stays. For " ABC " the trimmed
  // text is "ABC" and the symbol keeps "AB".
  if (this->Window) this->Window->ClearUndo();
  if (const std::string_view id = TrimBlankView(value); !id.empty()) {
    this->DeviceID = CutDeviceID(id);
  }
  return true;
}

namespace {
constexpr std::uint8_t kEventActionClose = 14;
constexpr std::uint8_t kEventActionOpen = 49;
}  // namespace

template <class Base, class Kind>
bool TCaseDeviceSymbol<Base, Kind>::ToggleStatus(bool fromMouse) {
  auto* record = dynamic_cast<typename Kind::Record*>(LinkedRecord());
  const TPowerSystem* system = record ? CaseOfSymbolWindow(*this) : nullptr;
  // The system is null for an unlinked symbol, so the record is known to exist past this line.
  // Edit mode and base case values refuse the toggle.
  if (!system || !this->Window || this->Window->IsEditMode() || system->GetModelMode() == KyModelModeBaseCase)
    return false;
  // Read once before anything is sent, because the event's action is the opposite of this state:
  // closed sends open (49), open sends close (14).
  const bool closed = IsDeviceClosed();
  if constexpr (std::is_same_v<typename Kind::Record, TGen>) {
    if (fromMouse && !closed && TTesEnvironmentOptions::getSetGenMWToMinWhenOpenedFromOneline())
      record->SetMW(record->GetMWMin());
  }
  const TBus* bus = record->GetBus();
  IKyFieldCaseEvents& events = FieldCaseEvents();
  // Ownership of the event passes with the call. A device without a bus sends table index 0, and
  // both roles of the event use the same record pointer and present time.
  events.SendEventToMainForm(
      std::make_unique<TEvent>(Kind::EventKind, bus ? bus->GetTableIndex() : 0, 0, 0,
                               Kind::EventCarriesID ? std::string_view(this->DeviceID) : std::string_view(), record,
                               events.PresentTime(), closed ? kEventActionOpen : kEventActionClose, 0.0F, 0.0F,
                               nullptr, false),
      true);
  return true;
}

template <class Base, class Kind>
void TCaseDeviceSymbol<Base, Kind>::MouseDown(TKyMouseButton button, std::uint32_t shift, int px, int py) {
  // The base sees each click first, whatever the button or mode, so its own mouse handling still
  // runs when the click also toggles the breaker.
  Base::MouseDown(button, shift, px, py);
  if (button != TKyMouseButton::Left || !this->Window || this->Window->IsEditMode()) return;
  // The click arrives in pixels, while the square is tested in world coordinates, hence the
  // conversion.
  if (this->StatusBoxContainsPoint(this->Window->PixelToX(px), this->Window->PixelToY(py))) ToggleStatus(true);
}

template <class Base, class Kind>
bool TCaseDeviceSymbol<Base, Kind>::Poke(double x, double y) {
  // No mode check is needed here, since ToggleStatus refuses Edit mode itself. A point outside the
  // square returns false without reaching it.
  return this->StatusBoxContainsPoint(x, y) && ToggleStatus(false);
}

template <class Base, class Kind>
std::vector<TKyAnalogGenericObject*> TCaseDeviceSymbol<Base, Kind>::AddDeviceFields(const TDDAnaTypeList& list) {
  std::vector<TKyAnalogGenericObject*> added;
  TNWin* window = this->Window;
  if (list.Count() == 0 || !LinkedRecord() || !window) return added;
  // The sign is dropped because a font height may be negative, the Windows way of giving a
  // character height.
  const int fontSize = std::abs(window->GetFontHeight());
  // Rows stand one and a half text heights apart: if the font measures 2.0 in world units, the
  // step is 3.0.
  const double rowStep = 1.5 * window->TextSizeFromPixels(fontSize);
  double dx = 0;
  double dy = 0;
  this->GetTopLeftOffset(dx, dy);
  for (const TDDAnaType& entry : list.Items()) {
    double px = 0;
    double py = 0;
    DeviceFieldSlotPoint(DeviceFieldSlot(entry.Position, this->Orientation), this->Orientation, this->X, this->Y,
                         this->GetScaledWidth(), this->GetScaledHeight(), dx, dy, rowStep, px, py);
    // The field is given the device's bus number and ID, not its record, so it can find the record
    // by key just as the symbol does.
    auto field = std::make_unique<typename Kind::Field>(
        window, px, py, this->DeviceNumber, this->DeviceID, entry.FieldType,
        static_cast<std::int16_t>(entry.TotalDigits), static_cast<std::int16_t>(entry.Decimals), entry.DeltaPerClick);
    // The field is handed over here, so the list returned to the caller holds plain pointers that
    // must not be deleted.
    added.push_back(AddDefaultField(*window, std::move(field), entry, fontSize, *this));
  }
  return added;
}

template <class Base, class Kind>
std::vector<TKyCaseMenuItem> TCaseDeviceSymbol<Base, Kind>::MenuItems() {
  std::vector<TKyCaseMenuItem> items;
  TNWin* window = this->Window;
  if (!window) return items;
  // Taken once, so the whole list fits one mode. The commands hold the symbol's and the window's
  // addresses, so both must still exist when an item is run.
  const bool run = !window->IsEditMode();
  TKyObject* record = LinkedRecord();
  if constexpr (std::is_same_v<typename Kind::Record, TGen>) {
    items.push_back({"PowerObj", "KYS_PMI_GeneratorInformationDialog", [this] { CaseObjectUi().ShowSymbolDialog(*this); }});
    if (run) {
      struct TCurve {
        const char* Key;
        int CurveKind;
        const char* Caption;
      };
      // CurveKind is passed on to ShowGeneratorCurve as it stands. The numbers skip 5, so the
      // row's index cannot replace them.
      static constexpr TCurve kCurves[] = {
          {"KYS_PMI_InputOutputCurve", 1, "KYS_Cap_GeneratorInputOutputCurve"},
          {"KYS_PMI_FuelCostCurve", 2, "KYS_Cap_GeneratorFuelCostCurve"},
          {"KYS_PMI_IncrementalCostICCurve", 3, "KYS_Cap_GeneratorIncrementalCostCurve"},
          {"KYS_PMI_HeatRateCurve", 4, "KYS_Cap_GeneratorHeatRateCurve"},
          {"KYS_PMI_ReactivePowerCapability", 6, "KYS_Cap_GeneratorReactiveCapability"},
      };
      // Each command asks for the generator again: the menu runs its item later, when the
      // generator may be gone.
      for (const TCurve& curve : kCurves)
        items.push_back({"PowerObj", curve.Key, [this, window, curve] {
                           if (TKyObject* gen = LinkedRecord())
                             CaseObjectUi().ShowGeneratorCurve(*window, *gen, curve.CurveKind, curve.Caption);
                         }});
      // The last argument separates the two area commands: false for the curves of all generators,
      // true for the supply curve below, which is outside the Run mode block and so offered in
      // both modes.
      items.push_back({"PowerObj", "KYS_PMI_AllAreaGenICCurves", [this, window] {
                         if (TKyObject* gen = LinkedRecord()) CaseObjectUi().ShowAreaCurves(*window, *gen, false);
                       }});
    }
    items.push_back({"PowerObj", "KYS_PMI_AreaSupplyCurve", [this, window] {
                       if (TKyObject* gen = LinkedRecord()) CaseObjectUi().ShowAreaCurves(*window, *gen, true);
                     }});
  } else if (!run) {
    const char* key = std::is_same_v<typename Kind::Record, TBusLoad> ? "KYS_PMI_LoadInformationDialog"
                                                                       : "KYS_PMI_SwitchedShuntInformationDialog";
    items.push_back({"PowerObj", key, [this] { CaseObjectUi().ShowSymbolDialog(*this); }});
  }
  // A linked device's bus, where its own items show; then the window's common items.
  const auto* device = dynamic_cast<const typename Kind::Record*>(record);
  if (device && device->GetBus() && (!run || std::is_same_v<typename Kind::Record, TGen>))
    CaseObjectUi().AddBusInformationMenu(*window, *device->GetBus(), nullptr, items);
  // Comes last so that the device's own items stay on top. The record may be null here, as an
  // unlinked symbol still gets a menu.
  CaseObjectUi().AddCommonMenuItems(*window, record, Kind::MenuKindKey, true, WindowMenuMode(*window), items);
  return items;
}

template <class Base, class Kind>
void TCaseDeviceSymbol<Base, Kind>::RightButtonDown(TKyMouseButton button, std::uint32_t shift, int px, int py) {
  TNWin* window = this->Window;
  if (!window) return;
  const bool run = !window->IsEditMode();
  // A load or shunt returns from this block with or without a record, so an unlinked one shows
  // nothing in Run mode; a generator goes on to its menu.
  if (run && !std::is_same_v<typename Kind::Record, TGen>) {
    if (TKyObject* record = LinkedRecord()) CaseObjectUi().ShowRunModeDialog(*window, *record, {});
    return;
  }
  (void)button;
  (void)shift;
  PopupSymbolMenu(*window, *this, MenuItems(), px, py);
}

template <class Base, class Kind>
bool TCaseDeviceSymbol<Base, Kind>::IsInService() const {
  const TKyObject* record = LinkedRecord();
  if (!record) return true;
  // Reads the online field as text, whereas IsDeviceClosed reads the status directly, so the two
  // answers come from different sources and should not be swapped for each other.
  return TextToBoolean(TrimBlankView(record->SGGetField(KyFieldOnline, 0, 0, 0)));
}

template <class Base, class Kind>
double TCaseDeviceSymbol<Base, Kind>::GetRecordValue(std::uint16_t fieldType, int location) const {
  const auto* record = dynamic_cast<const typename Kind::Record*>(LinkedRecord());
  if (!record) return 0;
  if constexpr (std::is_same_v<typename Kind::Record, TGen>) {
    const TBus* bus = record->GetBus();
    // The bus fields 3 and 6 must be answered before the DrawsField test, which does not list them
    // and would turn them into 0. They use the bus's plain values, not the case's value kind.
    if (fieldType == 3) return bus ? bus->GetVoltPU() : 0.0;
    if (fieldType == 6) return bus ? bus->GetAngleRad() : 0.0;
  }
  if (!Kind::DrawsField(fieldType)) return 0;
  bool valid = false;
  return static_cast<double>(record->SGGetValue(fieldType, location, CaseFieldValueKind(*this), valid));
}

template <class Base, class Kind>
bool TCaseDeviceSymbol<Base, Kind>::GetRecordFlag(std::uint16_t fieldType, int location) const {
  if constexpr (std::is_same_v<typename Kind::Record, TGen>) {
    // The slack mark belongs to the bus, not the generator, so every generator on a slack bus
    // answers true; one without a bus answers false.
    if (fieldType == KyFieldBusSlack) {
      const auto* record = dynamic_cast<const TGen*>(LinkedRecord());
      return record && record->GetBus() && record->GetBus()->GetBusType() == KyBusTypeSlack;
    }
  }
  return Base::GetRecordFlag(fieldType, location);
}

template <class Base, class Kind>
bool TCaseDeviceSymbol<Base, Kind>::MatchesRecord(const TOnelineKeyChange& change) {
  // The class test comes first because a generator and a load may share a bus number and ID;
  // without it, renaming one would rekey the symbol of the other.
  if (!dynamic_cast<const typename Kind::Record*>(change.Record) || !change.BusMatches(this->DeviceNumber))
    return false;
  // Loads compare the IDs as stored (two characters), generators and shunts trimmed.
  const bool same = std::is_same_v<typename Kind::Record, TBusLoad>
                        ? CaseDeviceSymbolsStoredID(change.OldID) == CaseDeviceSymbolsStoredID(this->DeviceID)
                        : TrimBlankView(change.OldID) == TrimBlankView(this->DeviceID);
  // "1" and "1 " match for all three devices. " 1" and "1" match for a generator or shunt, but not
  // for a load, whose stored forms are " 1" and "1 ".
  if (!same) return false;
  // Must come before the next line, since the claim is made with the old number.
  change.Claim(this->DeviceNumber);
  this->DeviceNumber = change.NewBus;
  this->DeviceID = CutDeviceID(change.NewID);
  LinkObject();
  return true;
}

template <class Base, class Kind>
bool TCaseDeviceSymbol<Base, Kind>::VerifyOverlappingBus(TBusObject* busSymbol, TDeviceMoveRequest& request) {
  if (!busSymbol || IgnoreOverlappingObject()) return false;
  // Relinking first makes sure the record exists, which the bus comparison below depends on: it
  // uses the record pointer without a null test.
  if (!LinkObject()) return false;
  auto* bus = dynamic_cast<TBus*>(busSymbol->GetLinkedObject());
  if (!bus) return false;
  const auto* record = dynamic_cast<const typename Kind::Record*>(LinkedRecord());
  // Generators and shunts already on this bus stop here without a question. A load passes on to
  // MoveToBus whichever bus it is on.
  if (!std::is_same_v<typename Kind::Record, TBusLoad> && record->GetBus() == bus) return false;
  request.Several = true;
  const bool moved = MoveToBus(*bus, busSymbol, request);
  // Two flags are set: one on this symbol and the program-wide one, which makes later calls return
  // at the first test of this method.
  if (request.Answer == KyResultNoToAll) {
    this->SkipOverlapCheck = true;
    SetIgnoreOverlappingObject(true);
  }
  return moved;
}

template <class Base, class Kind>
void TCaseDeviceSymbol<Base, Kind>::VerifyOverlappingObject() {
  if (!this->GenericWindow() || IgnoreOverlappingObject()) return;
  TScreenObject* found = FindObjectUnder(
      *this, [](const TScreenObject& object) { return dynamic_cast<const TBusObject*>(&object) != nullptr; });
  // The request is local, so the answer ends with this call; a No to All lives on through the
  // flags set by VerifyOverlappingBus.
  TDeviceMoveRequest request;
  // The cast is sound because the search accepts bus symbols alone; when none is found the pointer
  // is null and the call returns false at once.
  VerifyOverlappingBus(static_cast<TBusObject*>(found), request);
}

// The member functions are defined in this source file, so these lines are what produce their code
// for other files. A further device kind needs its own line here and a matching extern declaration
// in the header.
template class TCaseDeviceSymbol<TGenGenericObject, TGenSymbolKind>;
template class TCaseDeviceSymbol<TLoadGenericObject, TLoadSymbolKind>;
template class TCaseDeviceSymbol<TSwitchedShuntGenericObject, TShuntSymbolKind>;

namespace {

// The factory makes an empty idle symbol with zero position and size and no keys, so it is
// unlinked until its number and ID are set and LinkObject runs.
template <class T>
void RegisterDevice() {
  RegisterCaseDisplayClass(T::StaticClass(), [](TNWin& window) {
    return std::make_unique<T>(&window, KyObjectModeIdle, 0, 0.0, 0.0, 0.0, 0.0, std::int16_t{1}, std::int16_t{1});
  });
}

}  // namespace

void RegisterCaseDeviceSymbolClasses() {
  RegisterDevice<TGenObject>();
  RegisterDevice<TLoadObject>();
  RegisterDevice<TSwitchedShuntObject>();
}

}  // namespace ky
