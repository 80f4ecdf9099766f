/*
 * Shows generator, load and switched shunt quantities as diagram fields and lets clicks change
 * them. A field finds its record by bus number and two-character ID in LinkObject, and ANATYPE
 * selects the quantity: small codes are handled here, codes above 100 name a record field and go
 * mostly to the generic base. UpdateValue copies the quantity into Value, which the text methods
 * format. RunClick turns an arrow into a step, ApplySpinDelta or StepBlock changes the record, and
 * UpdateValue then refreshes the field. Generator AGC and AVR clicks instead send an event to a
 * receiver shared by the whole program.
 */
#include "oneline/casesymbols/CaseDeviceFields.h"

#include <algorithm>
#include <cmath>
#include <complex>

#include "case/FaultSolverHook.h"
#include "case/PowerSystem.h"
#include "options/SimulationClock.h"
#include "options/SolutionOptions.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/groups/Area.h"
#include "network/events/TimedEvent.h"
#include "objects/BasicObj.h"
#include "objects/KyObject.h"
#include "oneline/OnelineFileCodes.h"
#include "oneline/OnelineWindow.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/casesymbols/CaseDeviceSymbols.h"
#include "oneline/casesymbols/CaseFieldSupport.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/symbols/DeviceSymbols.h"
#include "foundation/CaptionLookup.h"
#include "options/EnvironmentOptions.h"
#include "options/OPFOptions.h"
#include "options/SolutionOptions.h"

namespace ky {

namespace {

// Stands in while no receiver is set, so senders need no null test. The event is destroyed when
// the call returns, because the parameter owns it.
class TDroppedFieldEvents : public IKyFieldCaseEvents {
 public:
  void SendEventToMainForm(std::unique_ptr<TEvent> /*event*/, bool /*refreshAllDisplays*/) override {}
};
TDroppedFieldEvents gDroppedEvents;
// Never null: it points at the dropping receiver or at one set from outside, which is not owned
// and has to outlive its use here.
IKyFieldCaseEvents* gFieldEvents = &gDroppedEvents;

// Field types of the codes.
constexpr int kGenMW = 93;
constexpr int kGenMVR = 96;
constexpr int kGenVoltSet = 100;
constexpr int kGenAGCAble = 101;
constexpr int kGenAVRAble = 102;
constexpr int kLoadMW = 71;
constexpr int kLoadMVR = 72;
constexpr int kShuntActualMvar = 83;

// Event kind of a generator and the actions of its AGC and AVR status.
constexpr std::uint8_t kEventKindGen = 5;
constexpr std::uint8_t kEventActionAGC = 2;
constexpr std::uint8_t kEventActionAVR = 10;

// Brings an ID to exactly two characters: "1" becomes "1 ", "ABC" becomes "AB" and an empty ID
// becomes two blanks.
std::string TwoCharacterID(const std::string& id) {
  std::string key = id.substr(0, 2);
  key.resize(2, ' ');
  return key;
}

// The relink question of a device field onto a device symbol of another key: the key's
// pieces around the field's and the symbol's bus number (5 characters) and trimmed ID.
void RelinkDeviceField(TGLSAnaGenericObject& field, TSwitchedBusObject* symbol, const char* key) {
  // No symbol lies under the field, so there is nothing to ask.
  if (!symbol) return;
  const std::string ownID(TrimBlankView(field.DeviceID));
  const std::string otherID(TrimBlankView(symbol->DeviceID));
  // IDs are compared trimmed, so "1" and "1 " are the same device and raise no question.
  if (symbol->DeviceNumber == field.DeviceNumber && otherID == ownID) return;
  const std::string piece(key);
  // For a field at bus 5 with ID 1 over a symbol at bus 12 with ID 2, the first message piece is
  // followed by "5 (1" and the second by "12 (2) ?", each number set to width 5.
  const std::u16string question = GetMsgText("PowerObj", piece + ":1") +
                                  UTF8ToWide(IntToStrWidth(field.DeviceNumber, 5) + " (" + ownID) +
                                  GetMsgText("PowerObj", piece + ":2") +
                                  UTF8ToWide(IntToStrWidth(symbol->DeviceNumber, 5) + " (" + otherID + ") ?");
  // A refusal leaves the key, link and anchor as they were.
  if (!AskFieldRelink(field, question)) return;
  // The new key has to be stored before LinkObject, which searches by it.
  field.DeviceNumber = symbol->DeviceNumber;
  field.DeviceID = TwoCharacterID(otherID);
  field.LinkObject();
  // A field that was anchored moves its anchor to the new symbol; a free one stays free.
  if (field.IsAnchored())
    field.AttachToAnchor(symbol, true);
  else
    field.DetachAnchors();
}

template <class Symbol>
TSwitchedBusObject* DeviceSymbolUnder(const TScreenObject& field) {
  // The filter lets only the wanted symbol class count as a hit. Casting a null result gives null
  // again, which RelinkDeviceField accepts.
  return dynamic_cast<Symbol*>(FindObjectUnder(
      field, [](const TScreenObject& object) { return dynamic_cast<const Symbol*>(&object) != nullptr; }));
}

// A key change of the record kind at the field's bus and ID (both trimmed): the field takes
// the new bus and ID and relinks.
template <class Record>
bool CaseDeviceFieldsFollowKeyChange(TGLSAnaGenericObject& field, const TOnelineKeyChange& change) {
  // The record's type is tested first, so a load's key change can't move a generator field at the
  // same bus with the same ID.
  if (!dynamic_cast<const Record*>(change.Record) || !change.BusMatches(field.DeviceNumber)) return false;
  // Kept aside because ChangeDeviceKey gives the field its new number, while Claim needs the old
  // one.
  const std::int32_t bus = field.DeviceNumber;
  if (!field.ChangeDeviceKey(bus, change.NewBus, change.NewID, change.OldID)) return false;
  change.Claim(bus);
  // The link still belongs to the old key until this search with the new one.
  field.LinkObject();
  return true;
}

}  // namespace

// Answers the receiver set before, with null standing for the dropping one. Passing the answer
// back later therefore restores the earlier state, and null switches delivery off.
IKyFieldCaseEvents* SetFieldCaseEvents(IKyFieldCaseEvents* events) {
  IKyFieldCaseEvents* before = gFieldEvents == &gDroppedEvents ? nullptr : gFieldEvents;
  gFieldEvents = events ? events : &gDroppedEvents;
  return before;
}

IKyFieldCaseEvents& FieldCaseEvents() { return *gFieldEvents; }

// The default time is the simulation clock; the dropping receiver defines none of its own.
long double IKyFieldCaseEvents::PresentTime() const { return GetSimulationClock(); }


// ---- Generator field ----

const TKyObjectClass& TGenAnaObject::StaticClass() {
  // Adds the linked bus's name and nominal kV as a text field of the class.
  static const TKyObjectClass& cls =
      CaseBoundClass("TGenAnaObject", TGenAnaGenericObject::StaticClass(), TGen::StaticClass(),
                     {LinkedRecordTextField(KyFieldTypeBusNameNomVolt)});
  return cls;
}
const TKyObjectClass& TGenAnaObject::Class() const { return StaticClass(); }

// The ID is padded here so that later lookups by bus and ID get the two-character form. The field
// is not linked yet; LinkObject does that.
TGenAnaObject::TGenAnaObject(TNWin* window, double x, double y, std::int32_t busNumber, const std::string& id,
                             std::int16_t code, std::int16_t digits, std::int16_t decimals, float step)
    : TGenAnaGenericObject(window, x, y, "", digits, decimals, step) {
  DeviceNumber = busNumber;
  DeviceID = TwoCharacterID(id);
  ANATYPE = code;
  SetStep(step);
}

std::unique_ptr<TScreenObject> TGenAnaObject::CreateCopy() const {
  return std::unique_ptr<TScreenObject>(new TGenAnaObject(*this));
}

bool TGenAnaObject::MatchesRecord(const TOnelineKeyChange& change) {
  return CaseDeviceFieldsFollowKeyChange<TGen>(*this, change);
}

bool TGenAnaObject::LinkObject() {
  TPowerSystem* system = CaseOfSymbolWindow(*this);
  TGen* gen = system ? system->GetGenByBusAndID(DeviceNumber, DeviceID) : nullptr;
  // Also called with null, so a generator that no longer exists drops the earlier link.
  SetLinkedObject(gen);
  return gen != nullptr;
}

// Null when the field is unlinked or its record is not a generator.
TGen* TGenAnaObject::LinkedGen() const { return dynamic_cast<TGen*>(GetLinkedObject()); }

void TGenAnaObject::DecodeAnaType(int anaType, bool& flag, int& location, int& fieldType) const {
  if (anaType > 100) {
    TGenAnaGenericObject::DecodeAnaType(anaType, flag, location, fieldType);
    // Set after the base call so that the field's own BUSLOC replaces the location the base
    // answered.
    location = BUSLOC;
    return;
  }
  // The AGC and AVR codes use location 1, the other small codes location 0. A code without a
  // quantity here gives field type 0.
  location = anaType == 2 || anaType == 3 ? 1 : 0;
  switch (anaType) {
    case 0: fieldType = kGenMW; break;
    case 1: fieldType = kGenMVR; break;
    case 2: fieldType = kGenAGCAble; break;
    case 3: fieldType = kGenAVRAble; break;
    case 4: fieldType = kGenVoltSet; break;
    default: fieldType = 0; break;
  }
}

// Only numeric codes need a unit. The status codes 2 and 3 spell out their state, so their suffix
// is emptied.
void TGenAnaObject::UpdateUnitSuffix() {
  switch (ANATYPE) {
    case 0: Text = ExpandCaptionPlaceholdersAnsi("ppp"); break;
    case 1: Text = ExpandCaptionPlaceholdersAnsi("qqq"); break;
    case 2:
    case 3: Text.clear(); break;
    case 4: Text = "pu"; break;
    default: TGenAnaGenericObject::UpdateUnitSuffix(); break;
  }
}

void TGenAnaObject::UpdateValue() {
  const TGen* gen = LinkedGen();
  // An unlinked field shows 0 rather than its last value.
  if (!gen) {
    Value = 0;
    return;
  }
  // The value kind belongs to the field's display, so the same code can show different kinds of
  // result.
  const int kind = CaseFieldValueKind(*this);
  switch (ANATYPE) {
    // Power is scaled by the display base: 0.5 with a base of 100 gives 50. The voltage setpoint
    // in code 4 stays unscaled. Status and record codes leave Value alone, because their text is
    // read from the record.
    case 0: Value = static_cast<float>(gen->GetMWOf(kind) * GetDisplaySBase()); break;
    case 1: Value = static_cast<float>(gen->GetMvarOf(kind) * GetDisplaySBase()); break;
    case 4: Value = static_cast<float>(gen->GetVoltSetpointOf(kind)); break;
    default: break;
  }
}

// Unlinked fields still give a text: 0 for numbers, "OFF AGC" for code 2 and "AVR ON" for code 3.
std::string TGenAnaObject::FieldTextPlusSuffixText() const {
  const TGen* gen = LinkedGen();
  switch (ANATYPE) {
    case 0:
    case 1:
    case 4: return CaseFieldWithSuffix(*this, FormatRealWithDecimals(Digits, Decimals, gen ? Value : 0.0F));
    case 2: return gen && gen->GetAGC() ? "AGC ON" : "OFF AGC";
    case 3:
      if (!gen || !gen->GetAVR()) return gen ? "OFF AVR" : "AVR ON";
      // The limit is reported only while AVR is on; with AVR off the text stays "OFF AVR".
      return gen->GetAtVarLimit() ? "AVR LIM" : "AVR ON";
    default: break;
  }
  // Codes above 100 show the record's own text. The question marks stand for a code from 5 to 100
  // or a negative one.
  return ANATYPE > 100 ? CaseFieldRecordText(*this, gen) : "?????";
}

bool TGenAnaObject::GetSGFieldTypeAndBusloc(std::uint16_t& fieldType, int& location) const {
  if (ANATYPE > 100) return TGenAnaGenericObject::GetSGFieldTypeAndBusloc(fieldType, location);
  return CaseFieldCodeFieldType(*this, fieldType, location);
}

void TGenAnaObject::SetSGFieldTypeAndBusloc(std::uint16_t fieldType, int location) {
  // At location 0 the five known field types map back to their small codes, and the unit follows
  // at once. Other types or locations go to the base.
  if (location == 0) {
    static constexpr std::pair<int, int> kIds[] = {
        {kGenMW, 0}, {kGenMVR, 1}, {kGenVoltSet, 4}, {kGenAGCAble, 2}, {kGenAVRAble, 3}};
    for (const auto& [id, code] : kIds) {
      if (id == fieldType) {
        ANATYPE = static_cast<std::int16_t>(code);
        UpdateUnitSuffix();
        return;
      }
    }
  }
  TGenAnaGenericObject::SetSGFieldTypeAndBusloc(fieldType, location);
}

// While fault results show, code 0 draws the generator's phase fault currents (pu, or amps
// when the results are shown in amps; 0 out of service or at a bus of 0 kV); other codes
// of 0 and above draw nothing.
void TGenAnaObject::Draw(TKyCanvas& canvas, bool erase) {
  // Negative codes take the ordinary path even while fault results show.
  if (ANATYPE < 0 || !CaseFieldInFaultDisplay(*this)) {
    CaseFieldDrawValue<TGenAnaGenericObject>(*this, canvas, erase);
    return;
  }
  int choice = 0;
  const IKyFaultSolver* solver = CaseFieldFaultResults(*this, choice);
  const TGen* gen = LinkedGen();
  // Without results or a generator the field stays blank.
  if (ANATYPE != 0 || !solver || !gen) return;
  const bool amps = solver->FaultCurrentsInAmps();
  const TBus* bus = gen->GetBus();
  const double kv = bus ? bus->GetNomVolt() : 0.0;
  // Current counts only when the generator is on and its bus exists and is connected; otherwise
  // each phase shows 0.
  const bool live = gen->GetStatus() && bus && bus->IsConnected();
  double values[3] = {0, 0, 0};
  for (int k = 0; k < 3; ++k) {
    std::complex<double> i;
    // Phases are numbered from 1 in the solver and from 0 in the array. If one phase has no
    // result, none of the three is drawn.
    if (!solver->GenFaultCurrent(*gen, true, k + 1, i)) return;
    double magnitude = live ? std::abs(i) : 0.0;
    // The per-unit magnitude is multiplied by the base current at the bus's nominal kV, which is
    // why a kV of 0 has to be caught before the call.
    if (amps) magnitude = kv > 0 ? magnitude * 1000.0 * TGen::CurrentFromMVA(kv, GetSBase()) : 0.0;
    values[k] = magnitude;
  }
  CaseFieldDrawPhases<TGenAnaGenericObject>(*this, canvas, erase, values, amps ? "AMP" : "pu", choice);
}

bool TGenAnaObject::RunClick(int arrow, bool repeated) {
  if (!CaseFieldClicksAllowed(*this)) return false;
  // The AGC and AVR branch uses gen without a null test, so it relies on the test above to turn
  // away unlinked fields.
  TGen* gen = LinkedGen();
  if (repeated) {
    // Held buttons repeat the MW and Mvar steps only: a setpoint moves once per click.
    if ((ANATYPE == 0 || ANATYPE == 1) && arrow != 0) ApplySpinDelta(arrow * static_cast<double>(IncrementValue));
    return true;
  }
  // Reached on the first press only, so holding a button marks the case once and not at each
  // repeat.
  CaseFieldMarkModified(*this);
  if (ANATYPE == 0 || ANATYPE == 1 || ANATYPE == 4) {
    if (arrow != 0) ApplySpinDelta(arrow * static_cast<double>(IncrementValue));
  } else if (ANATYPE == 2 || ANATYPE == 3) {
    // A status click ignores the arrow and asks for the opposite state: the event carries 0 when
    // the control is on now and 1 when it is off. The record itself is not touched here.
    const bool agc = ANATYPE == 2;
    const bool present = agc ? gen->GetAGC() : gen->GetAVR();
    auto event = std::make_unique<TEvent>(kEventKindGen, 0, 0, 0, "", gen, gFieldEvents->PresentTime(),
                                          agc ? kEventActionAGC : kEventActionAVR, present ? 0.0F : 1.0F, 0.0F,
                                          nullptr, false);
    // Ownership of the event passes to the receiver, so it can't be used after this call.
    gFieldEvents->SendEventToMainForm(std::move(event), true);
  }
  return true;
}

void TGenAnaObject::MouseDown(TKyMouseButton button, std::uint32_t shift, int px, int py) {
  CaseFieldMouseDown<TGenAnaGenericObject>(*this, button, shift, px, py);
}

void TGenAnaObject::ApplySpinDelta(double delta) {
  TGen* gen = LinkedGen();
  if (!gen) return;
  switch (ANATYPE) {
    case 0:
      // A MW step larger than the convergence tolerance takes the generator off AGC first, if the
      // environment option says so. Smaller steps leave AGC as it is.
      if (TTesEnvironmentOptions::getGenAGCAble() &&
          std::abs(delta) > static_cast<double>(TTesSolutionOptions::getConvergenceTol()))
        gen->SetAGC(false);
      gen->ChangeMW(2, true, -1, delta);
      break;
    case 1:
      // Mvar can be stepped only with AVR off, because under voltage control the output follows
      // the setpoint. With AVR on the click has no effect.
      if (!gen->GetAVR()) gen->ChangeMvar(delta);
      break;
    case 4: {
      // The new setpoint starts from this generator's own value and is then given to the others as
      // it stands. With setpoints of 1.02 and 1.00, a step of 0.01 on the first sets both to 1.03.
      const auto setpoint = static_cast<float>(gen->GetVoltSetpoint() + delta);
      TBus* own = gen->GetBus();
      TBus* regulated = gen->GetRegBus();
      // When a remote bus is regulated, the generators regulating it share the setpoint. This
      // generator is set separately as well, so it gets the value even if the list lacks it.
      if (regulated && regulated != own) {
        for (TGen* other : regulated->GetRegulatingGens()) other->SetVoltSetpoint(setpoint);
        gen->SetVoltSetpoint(setpoint);
      } else if (own) {
        // The generators of the own bus move together; one without any bus moves alone.
        for (TGen* other : own->Generators()) other->SetVoltSetpoint(setpoint);
      } else {
        gen->SetVoltSetpoint(setpoint);
      }
      break;
    }
    default: break;
  }
  // The record may have refused or limited the step, so Value is read back rather than computed
  // from delta.
  UpdateValue();
}

// ---- Load field ----

namespace {

// UseConstantPF: only a field of code 0 (MW) has the flag; writing it clears the undo stack.
TKyFieldDef ConstantPFField() {
  TKyFieldDef d;
  d.FieldType = KyFieldTypeUseConstantPF;
  d.AuthorityLevel = 1000;
  d.GetText = [](const TKyObject& o, int) {
    // The unchecked cast holds because this definition is given only to the class of
    // TLoadAnaObject.
    const auto& field = static_cast<const TLoadAnaObject&>(o);
    return field.ANATYPE == 0 ? KyBooleanToYesNo(field.ConstantLoadPF) : std::string();
  };
  d.SetText = [](TKyObject& o, int, const std::string& text) {
    auto& field = static_cast<TLoadAnaObject&>(o);
    if (field.Window) field.Window->ClearUndo();
    // For other codes the text is dropped without an error, though the undo stack has been cleared
    // by then.
    if (field.ANATYPE == 0) field.ConstantLoadPF = TextToBoolean(text);
  };
  return d;
}

}  // namespace

const TKyObjectClass& TLoadAnaObject::StaticClass() {
  // The constant power factor flag is listed twice, as a field of the class and as one written to
  // files. The bus name comes from the record and is not stored.
  static const TKyObjectClass& cls = CaseBoundClass("TLoadAnaObject", TLoadAnaGenericObject::StaticClass(),
                                                    TBusLoad::StaticClass(),
                                                    {ConstantPFField(), LinkedRecordTextField(KyFieldTypeBusNameNomVolt)},
                                                    {KyFieldTypeUseConstantPF});
  return cls;
}
const TKyObjectClass& TLoadAnaObject::Class() const { return StaticClass(); }

bool TLoadAnaObject::PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                                 int location) {
  if (fieldType != KyFieldTypeBusNum || location != 0)
    return TLoadAnaGenericObject::PutDataText(fieldType, value, extraText, location);
  // The bus number is handled here so that a bad one gives the message of load symbols.
  PutPositiveBusNumber(*this, DeviceNumber, value, DeviceSymbolMessages(TLoadObject::StaticClass()).BadBusNumber);
  return true;
}

int TLoadAnaObject::CheckValidity(int mode, std::uint16_t fieldType, int location, std::string& reason) const {
  // An answer of 0 with a reason marks the flag as unusable for this code; Toggle relies on it to
  // refuse.
  if (fieldType == KyFieldTypeUseConstantPF && ANATYPE != 0) {
    reason = "Field type does not require constant PF option";
    return 0;
  }
  return TLoadAnaGenericObject::CheckValidity(mode, fieldType, location, reason);
}

bool TLoadAnaObject::Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
                            std::u16string& yesCaption, std::u16string& noCaption, const std::string& text) {
  if (fieldType != KyFieldTypeUseConstantPF)
    return TLoadAnaGenericObject::Toggle(fieldType, location, forceOn, forceOff, ask, yesCaption, noCaption, text);
  // The switch needs no confirmation, so the captions are left untouched.
  ask = false;
  std::string reason;
  // Refuses the toggle when the field does not show MW, before the flag is changed.
  if (CheckValidity(0, fieldType, location, reason) <= 0) return false;
  ConstantLoadPF = KyToggledBoolean(ConstantLoadPF, forceOn, forceOff);
  return true;
}

TLoadAnaObject::TLoadAnaObject(TNWin* window, double x, double y, std::int32_t busNumber, const std::string& id,
                               std::int16_t code, std::int16_t digits, std::int16_t decimals, float step)
    : TLoadAnaGenericObject(window, x, y, "", digits, decimals, step) {
  DeviceNumber = busNumber;
  DeviceID = TwoCharacterID(id);
  ANATYPE = code;
  SetStep(step);
}

std::unique_ptr<TScreenObject> TLoadAnaObject::CreateCopy() const {
  return std::unique_ptr<TScreenObject>(new TLoadAnaObject(*this));
}

bool TLoadAnaObject::MatchesRecord(const TOnelineKeyChange& change) {
  return CaseDeviceFieldsFollowKeyChange<TBusLoad>(*this, change);
}

bool TLoadAnaObject::LinkObject() {
  TPowerSystem* system = CaseOfSymbolWindow(*this);
  // The search goes through the bus, so either a missing bus or an unknown ID leaves the field
  // unlinked.
  TBus* bus = system ? system->GetBusByNumber(DeviceNumber) : nullptr;
  TBusLoad* load = bus ? bus->FindLoad(DeviceID) : nullptr;
  SetLinkedObject(load);
  return load != nullptr;
}

TBusLoad* TLoadAnaObject::LinkedLoad() const { return dynamic_cast<TBusLoad*>(GetLinkedObject()); }

void TLoadAnaObject::DecodeAnaType(int anaType, bool& flag, int& location, int& fieldType) const {
  if (anaType > 100) {
    TLoadAnaGenericObject::DecodeAnaType(anaType, flag, location, fieldType);
    location = BUSLOC;
    return;
  }
  // Codes 2 to 100 and negative ones have no quantity here and give field type 0.
  location = 0;
  fieldType = anaType == 0 ? kLoadMW : anaType == 1 ? kLoadMVR : 0;
}

void TLoadAnaObject::UpdateUnitSuffix() {
  switch (ANATYPE) {
    case 0: Text = ExpandCaptionPlaceholdersAnsi("ppp"); break;
    case 1: Text = ExpandCaptionPlaceholdersAnsi("qqq"); break;
    default: TLoadAnaGenericObject::UpdateUnitSuffix(); break;
  }
}

void TLoadAnaObject::UpdateValue() {
  const TBusLoad* load = LinkedLoad();
  // An unlinked field falls to 0, while a linked one with a record code keeps Value, which its
  // text does not use.
  if (!load || (ANATYPE != 0 && ANATYPE != 1)) {
    if (!load) Value = 0;
    return;
  }
  // The DC approximation setting goes along with the request, so the load's answer can depend on
  // it. The second argument is 1 for MW and 2 for Mvar.
  const bool dc = TPowerSystem::UseDCApprox();
  Value = static_cast<float>(load->GetPowerOf(CaseFieldValueKind(*this), ANATYPE == 0 ? 1 : 2, dc) * GetDisplaySBase());
}

std::string TLoadAnaObject::FieldTextPlusSuffixText() const {
  const TBusLoad* load = LinkedLoad();
  if (ANATYPE == 0 || ANATYPE == 1) return CaseFieldWithSuffix(*this, FormatRealWithDecimals(Digits, Decimals, load ? Value : 0.0F));
  return ANATYPE > 100 ? CaseFieldRecordText(*this, load) : "?????";
}

bool TLoadAnaObject::GetSGFieldTypeAndBusloc(std::uint16_t& fieldType, int& location) const {
  if (ANATYPE > 100) return TLoadAnaGenericObject::GetSGFieldTypeAndBusloc(fieldType, location);
  return CaseFieldCodeFieldType(*this, fieldType, location);
}

void TLoadAnaObject::SetSGFieldTypeAndBusloc(std::uint16_t fieldType, int location) {
  // Only these two types at location 0 have small codes; the rest is left to the base.
  if (location == 0 && (fieldType == kLoadMW || fieldType == kLoadMVR)) {
    ANATYPE = fieldType == kLoadMW ? 0 : 1;
    UpdateUnitSuffix();
    return;
  }
  TLoadAnaGenericObject::SetSGFieldTypeAndBusloc(fieldType, location);
}

void TLoadAnaObject::Draw(TKyCanvas& canvas, bool erase) {
  // Loads have no fault quantity, so codes of 0 and above vanish while fault results show.
  if (ANATYPE >= 0 && CaseFieldInFaultDisplay(*this)) return;
  CaseFieldDrawValue<TLoadAnaGenericObject>(*this, canvas, erase);
}

bool TLoadAnaObject::RunClick(int arrow, bool repeated) {
  if (!CaseFieldClicksAllowed(*this)) return false;
  // Unlike a generator's setpoint, both load quantities keep stepping while the button is held,
  // but the case is marked at the first press only.
  if (!repeated) CaseFieldMarkModified(*this);
  if ((ANATYPE == 0 || ANATYPE == 1) && arrow != 0) ApplySpinDelta(arrow * static_cast<double>(IncrementValue));
  return true;
}

void TLoadAnaObject::MouseDown(TKyMouseButton button, std::uint32_t shift, int px, int py) {
  CaseFieldMouseDown<TLoadAnaGenericObject>(*this, button, shift, px, py);
}

// Spreads a step over the constant power, current and impedance parts by their shares. With 50, 30
// and 20 MW, a step of 10 gives 55, 33 and 22 MW. If the power factor is held and the load has 20
// Mvar in the same proportions, the ratio is 0.2 and the parts gain 1, 0.6 and 0.4 Mvar.
void TLoadAnaObject::ApplySpinDelta(double b) {
  TBusLoad* load = LinkedLoad();
  if (!load) return;
  double smw = load->GetSMW(), smvr = load->GetSMvar();
  double imw = load->GetIMW(), imvr = load->GetIMvar();
  double zmw = load->GetZMW(), zmvr = load->GetZMvar();
  if (ANATYPE == 0) {
    // The magnitudes are added, so parts of opposite sign can't cancel to a zero divisor.
    const double c = std::abs(smw) + std::abs(imw) + std::abs(zmw);
    // The stored ratio matters only when the load has no MW left to compute one from.
    double r = load->GetConstantPFRatio();
    if (!ConstantLoadPF)
      r = 0;
    else if (c != 0)
      r = (std::abs(smvr) + std::abs(imvr) + std::abs(zmvr)) / c;
    // Stored before the step, so a load taken down to zero can come back at its old ratio: 10 MW
    // with 2 Mvar keeps 0.2, and a step of 10 from zero restores 2 Mvar. With the flag off, the
    // stored ratio becomes 0.
    load->SetConstantPFRatio(static_cast<float>(r));
    if (c != 0) {
      // The constant-power part moves by the magnitude of its share, the other two by
      // their signed shares.
      const double e = b * std::abs(smw / c);
      smvr += e * r;
      smw += e;
      // The Mvar line has to come before the MW line, since it needs the current part as it was
      // before the step. The impedance part below follows the same order.
      imvr += r * b * imw / c;
      imw += b * imw / c;
      zmvr += r * b * zmw / c;
      zmw += b * zmw / c;
    } else {
      // With no MW to share by, the whole step becomes constant power.
      smw += b;
      smvr += b * r;
    }
  } else if (ANATYPE == 1) {
    // A Mvar step is shared in the same way but leaves the MW parts and the stored ratio alone.
    const double f = std::abs(smvr) + std::abs(imvr) + std::abs(zmvr);
    if (f != 0) {
      const double s = smvr, i = imvr, z = zmvr;
      smvr = s + b * std::abs(s / f);
      imvr = i + i * b / f;
      zmvr = z + z * b / f;
    } else {
      smvr += b;
    }
  } else {
    // Other codes leave the load as it was.
    return;
  }
  // The parts go back in one call, as MW and Mvar pairs of constant power, current and impedance.
  load->SetParts(static_cast<float>(smw), static_cast<float>(smvr), static_cast<float>(imw),
                 static_cast<float>(imvr), static_cast<float>(zmw), static_cast<float>(zmvr));
  UpdateValue();
}

std::int32_t TLoadAnaObject::GetFontColor() const {
  std::int32_t colour = TLoadAnaGenericObject::GetFontColor();
  const TBusLoad* load = LinkedLoad();
  // Limit colours apply only to a MW field whose load is on AGC, and the OPF option can switch
  // them off.
  if (!load || ANATYPE != 0 || !load->GetAGC() || TOPFOptions::getOPF_DisGenMW(1)) return colour;
  const TBus* bus = load->GetBus();
  const TArea* area = bus ? bus->GetArea() : nullptr;
  // The load's area also has to be under OPF control with load dispatch turned on; otherwise the
  // limits play no part in the colour.
  if (!area || area->GetAGCStatus() != KyAGCOPF || area->GetOPFLoadDispatch() == 0) return colour;
  const double mw = load->GetMW(TPowerSystem::UseDCApprox());
  // Reaching a limit counts as being at it: with a maximum of 50, a load of exactly 50 MW is at
  // its high limit.
  CaseFieldLimitColor(*this, !(load->GetMWMax() > mw), load->GetMWMin() >= mw, colour);
  return colour;
}

// ---- Switched shunt field ----

const TKyObjectClass& TShuntAnaObject::StaticClass() {
  // Besides the base's fields the class gets the bus name and nominal kV, read from the linked
  // shunt.
  static const TKyObjectClass& cls =
      CaseBoundClass("TShuntAnaObject", TShuntAnaGenericObject::StaticClass(), TSwitchedSHunt::StaticClass(),
                     {LinkedRecordTextField(KyFieldTypeBusNameNomVolt)});
  return cls;
}
const TKyObjectClass& TShuntAnaObject::Class() const { return StaticClass(); }

bool TShuntAnaObject::PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                                  int location) {
  if (fieldType != KyFieldTypeBusNum || location != 0)
    return TShuntAnaGenericObject::PutDataText(fieldType, value, extraText, location);
  // Intercepted for the same reason as in the load field, with the message of switched shunt
  // symbols.
  PutPositiveBusNumber(*this, DeviceNumber, value, DeviceSymbolMessages(TSwitchedShuntObject::StaticClass()).BadBusNumber);
  return true;
}

TShuntAnaObject::TShuntAnaObject(TNWin* window, double x, double y, std::int32_t busNumber, const std::string& id,
                                 std::int16_t code, std::int16_t digits, std::int16_t decimals, float step)
    : TShuntAnaGenericObject(window, x, y, "", digits, decimals, step) {
  DeviceNumber = busNumber;
  DeviceID = TwoCharacterID(id);
  ANATYPE = code;
  SetStep(step);
}

std::unique_ptr<TScreenObject> TShuntAnaObject::CreateCopy() const {
  return std::unique_ptr<TScreenObject>(new TShuntAnaObject(*this));
}

bool TShuntAnaObject::MatchesRecord(const TOnelineKeyChange& change) {
  return CaseDeviceFieldsFollowKeyChange<TSwitchedSHunt>(*this, change);
}

bool TShuntAnaObject::LinkObject() {
  TPowerSystem* system = CaseOfSymbolWindow(*this);
  TBus* bus = system ? system->GetBusByNumber(DeviceNumber) : nullptr;
  TSwitchedSHunt* shunt = bus ? bus->FindSwitchedShuntOrFirst(DeviceID) : nullptr;
  SetLinkedObject(shunt);
  return shunt != nullptr;
}

TSwitchedSHunt* TShuntAnaObject::LinkedShunt() const { return dynamic_cast<TSwitchedSHunt*>(GetLinkedObject()); }

void TShuntAnaObject::DecodeAnaType(int anaType, bool& flag, int& location, int& fieldType) const {
  if (anaType > 100) {
    TShuntAnaGenericObject::DecodeAnaType(anaType, flag, location, fieldType);
    location = BUSLOC;
    return;
  }
  location = 0;
  // Actual Mvar is the one quantity with a small code; other codes up to 100 give field type 0.
  fieldType = anaType == 0 ? kShuntActualMvar : 0;
}

void TShuntAnaObject::UpdateUnitSuffix() {
  if (ANATYPE == 0)
    Text = ExpandCaptionPlaceholdersAnsi("qqq");
  else
    TShuntAnaGenericObject::UpdateUnitSuffix();
}

void TShuntAnaObject::UpdateValue() {
  const TSwitchedSHunt* shunt = LinkedShunt();
  if (!shunt) {
    Value = 0;
    return;
  }
  // As with loads, 2 asks for Mvar. The result is scaled to the display base, and record codes
  // leave Value alone.
  if (ANATYPE == 0) Value = static_cast<float>(shunt->GetPower(2, false, CaseFieldValueKind(*this)) * GetDisplaySBase());
}

std::string TShuntAnaObject::FieldTextPlusSuffixText() const {
  const TSwitchedSHunt* shunt = LinkedShunt();
  if (ANATYPE == 0) return CaseFieldWithSuffix(*this, FormatRealWithDecimals(Digits, Decimals, shunt ? Value : 0.0F));
  return ANATYPE > 100 ? CaseFieldRecordText(*this, shunt) : "?????";
}

bool TShuntAnaObject::GetSGFieldTypeAndBusloc(std::uint16_t& fieldType, int& location) const {
  if (ANATYPE > 100) return TShuntAnaGenericObject::GetSGFieldTypeAndBusloc(fieldType, location);
  return CaseFieldCodeFieldType(*this, fieldType, location);
}

void TShuntAnaObject::SetSGFieldTypeAndBusloc(std::uint16_t fieldType, int location) {
  // The unit is refreshed together with the code, because the former code may have shown another
  // one.
  if (location == 0 && fieldType == kShuntActualMvar) {
    ANATYPE = 0;
    UpdateUnitSuffix();
    return;
  }
  TShuntAnaGenericObject::SetSGFieldTypeAndBusloc(fieldType, location);
}

// Code 0: at or above the shunt's maximum Mvar the high-limit colour, at or below its
// minimum the low-limit colour.
std::int32_t TShuntAnaObject::GetFontColor() const {
  const TSwitchedSHunt* shunt = LinkedShunt();
  std::int32_t colour = TShuntAnaGenericObject::GetFontColor();
  if (!shunt || ANATYPE != 0) return colour;
  // The limits are compared with the actual Mvar, even when the display's value kind makes the
  // field show something else.
  const double actual = shunt->GetActualMvar();
  CaseFieldLimitColor(*this, actual >= shunt->GetMaxMvar(false), actual <= shunt->GetMinMvar(false), colour);
  return colour;
}

void TShuntAnaObject::Draw(TKyCanvas& canvas, bool erase) {
  // Shunts, like loads, show nothing for codes of 0 and above in a fault display.
  if (ANATYPE >= 0 && CaseFieldInFaultDisplay(*this)) return;
  CaseFieldDrawValue<TShuntAnaGenericObject>(*this, canvas, erase);
}

bool TShuntAnaObject::RunClick(int arrow, bool repeated) {
  if (!CaseFieldClicksAllowed(*this)) return false;
  TSwitchedSHunt* shunt = LinkedShunt();
  // A click on another code, or on a shunt in bus shunt mode, is used up without changing
  // anything. The shunt is read without a null test, so unlinked fields have to be stopped by the
  // test above.
  if (ANATYPE != 0 || shunt->GetControlMode() == KySSModeBusShunt) return true;
  if (repeated) {
    // A held button steps a fixed shunt only (StepBlock refuses any other mode).
    if (arrow != 0) shunt->StepBlock(arrow > 0);
  } else {
    CaseFieldMarkModified(*this);
    if (arrow != 0) {
      // The mode is changed before the step, since StepBlock acts on a fixed shunt only. The first
      // press thus also makes the repeats of a held button work.
      shunt->SetControlMode(KySSModeFixed, false);
      // A single click moves away from zero on the up arrow: further out on the side the
      // shunt stands (a reactor bank absorbs more).
      const bool away = arrow > 0;
      // With a nominal value of 0 or more, an up arrow asks for StepBlock(true). At -50 Mvar the
      // same arrow asks for StepBlock(false), which leads further below zero.
      shunt->StepBlock(shunt->GetNominalMvar() >= 0 ? away : !away);
    }
  }
  // Done after a plain press too, so the shown value matches the record even when no block moved.
  UpdateValue();
  return true;
}

void TShuntAnaObject::MouseDown(TKyMouseButton button, std::uint32_t shift, int px, int py) {
  CaseFieldMouseDown<TShuntAnaGenericObject>(*this, button, shift, px, py);
}

void TGenAnaObject::VerifyOverlappingObject() {
  // The question is raised only outside selector mode and when overlaps are not being ignored. The
  // search accepts the generic symbol class, so symbols derived from it count as well.
  if (!IgnoreOverlappingObject() && IsOutsideSelectorMode())
    VerifyOverlappingSymbol(DeviceSymbolUnder<TGenGenericObject>(*this));
}
void TGenAnaObject::VerifyOverlappingSymbol(TSwitchedBusObject* symbol) {
  RelinkDeviceField(*this, symbol, "KYS_Msg_Changegenfieldlinkfromgentogen");
}

void TLoadAnaObject::VerifyOverlappingObject() {
  if (!IgnoreOverlappingObject() && IsOutsideSelectorMode())
    VerifyOverlappingSymbol(DeviceSymbolUnder<TLoadGenericObject>(*this));
}
void TLoadAnaObject::VerifyOverlappingSymbol(TSwitchedBusObject* symbol) {
  // The same question as for generators, asked with the load's message key.
  RelinkDeviceField(*this, symbol, "KYS_Msg_Changeloadfieldlinkfromloadtoload");
}

void TShuntAnaObject::VerifyOverlappingObject() {
  // Only switched shunt symbols are looked for, so a shunt field dropped on a generator or load
  // raises no question.
  if (!IgnoreOverlappingObject() && IsOutsideSelectorMode())
    VerifyOverlappingSymbol(DeviceSymbolUnder<TSwitchedShuntGenericObject>(*this));
}
void TShuntAnaObject::VerifyOverlappingSymbol(TSwitchedBusObject* symbol) {
  RelinkDeviceField(*this, symbol, "KYS_Msg_Changeshuntfieldlinkfromshunttoshunt");
}

// Codes above 1 (status, setpoint, any field) go at Minimal detail.
void TGenAnaObject::ApplyDisplayFilters() {
  // The base's filters run first; the detail rule is then applied on top of them. MW and Mvar are
  // codes 0 and 1 and are not subject to it.
  TGenAnaGenericObject::ApplyDisplayFilters();
  ApplyMinimalDetailRule(*this, ANATYPE > 1);
}

bool TGenAnaObject::RunModeRightClick(std::uint32_t /*shift*/) {
  // The menu is given the generator's captions; true tells the caller that the click has been
  // dealt with.
  ShowFieldRunModeMenu(*this, "PowerObj", "KYS_PMI_GeneratorFieldInformationDialog", "KYS_PMI_GeneratorDialog",
                       true);
  return true;
}

// Codes above 1 (any field) go at Minimal detail.
void TLoadAnaObject::ApplyDisplayFilters() {
  TLoadAnaGenericObject::ApplyDisplayFilters();
  // A load has the two small codes 0 and 1, so the limit is the same as for generators.
  ApplyMinimalDetailRule(*this, ANATYPE > 1);
}

bool TLoadAnaObject::RunModeRightClick(std::uint32_t /*shift*/) {
  ShowFieldRunModeMenu(*this, "PowerObj", "KYS_PMI_LoadFieldInformationDialog", "KYS_PMI_LoadDialog",
                       true);
  return true;
}

// Codes above 0 (any field) go at Minimal detail.
void TShuntAnaObject::ApplyDisplayFilters() {
  TShuntAnaGenericObject::ApplyDisplayFilters();
  // The limit is lower than for the other two fields because a shunt has a single small code.
  ApplyMinimalDetailRule(*this, ANATYPE > 0);
}

bool TShuntAnaObject::RunModeRightClick(std::uint32_t /*shift*/) {
  ShowFieldRunModeMenu(*this, "PowerObj", "KYS_PMI_SwitchedShuntFieldInformationDialog",
                       "KYS_PMI_SwitchedShuntDialog", true);
  return true;
}

// Registers a maker for each of the three classes. The makers build placeholders with bus 0, ID "1
// " and code 0, which match no particular device until their key is filled in and LinkObject runs.
void RegisterCaseDeviceFieldClasses() {
  RegisterCaseDisplayClass(TGenAnaObject::StaticClass(), [](TNWin& window) {
    return std::make_unique<TGenAnaObject>(&window, 0.0, 0.0, 0, "1 ", 0, 0, 0, 0.0F);
  });
  RegisterCaseDisplayClass(TLoadAnaObject::StaticClass(), [](TNWin& window) {
    return std::make_unique<TLoadAnaObject>(&window, 0.0, 0.0, 0, "1 ", 0, 0, 0, 0.0F);
  });
  RegisterCaseDisplayClass(TShuntAnaObject::StaticClass(), [](TNWin& window) {
    return std::make_unique<TShuntAnaObject>(&window, 0.0, 0.0, 0, "1 ", 0, 0, 0, 0.0F);
  });
}

}  // namespace ky
