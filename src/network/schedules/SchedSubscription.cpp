// Schedule subscriptions: finding the subscribed object, the field protocol, collecting the
// time actions of a time point and the binary records.
#include "network/schedules/SchedSubscription.h"

#include <algorithm>
#include <cmath>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/KyStream.h"
#include "foundation/NumberFormat.h"
#include "foundation/OwnedVector.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/ElementRecordReader.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/groups/InjectionGroup.h"
#include "network/buses/PSShuntObject.h"
#include "network/dc/DCLine.h"
#include "network/groups/Area.h"
#include "network/groups/StudyTrans.h"
#include "network/groups/Zone.h"
#include "network/interfaces/Interface.h"
#include "network/schedules/TimeAction.h"
#include "network/schedules/TimeSchedule.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyObjectText.h"
#include "objects/PutDataRefusals.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

constexpr const char* kSchedSubscriptionSection = "TimeActions";

// An unchecked cast: the object must be a TSchedSubscription. The row functions below meet this
// because the rows belong to that class's descriptor.
TSchedSubscription& Sub(TKyObject& o) { return static_cast<TSchedSubscription&>(o); }
const TSchedSubscription& Sub(const TKyObject& o) {
  return static_cast<const TSchedSubscription&>(o);
}

// Without a sink of the caller the text goes to the program's message log, so a null log does not
// lose it.
void Log(IKyLogSink* log, const std::u16string& text) {
  if (log)
    log->AddLine(text, false);
  else
    AddMessageToLog(text, false);
}

// A device ID, circuit or transaction ID is at most two characters; an injection group is
// named in full (its name is the only key it has), so the key text keeps what it is given
// and the device kinds look at its first two characters.
std::string KeyText(std::string_view text) { return std::string(text); }
std::string DeviceKey(std::string_view text) {
  return std::string(text.substr(0, std::min<std::size_t>(text.size(), 2)));
}

// Builds a text row from a pair of functions. By default the field is editable and has the single
// location 0; a field with more locations passes its highest one, as the shift time does with 3.
TKyFieldDef TextRow(std::uint16_t fieldType, std::function<std::string(const TKyObject&, int)> get,
                    std::function<void(TKyObject&, int, const std::string&)> set,
                    int level = KyAuthorityEditable, int highest = 0) {
  TKyFieldDef d;
  d.FieldType = fieldType;
  d.ValueType = TKyFieldValueType::Text;
  d.AuthorityLevel = level;
  d.HighestLocation = highest;
  d.GetText = std::move(get);
  d.SetText = std::move(set);
  return d;
}

// An integer field read from text; a text that is no integer leaves the value.
TKyFieldDef IntegerRow(std::uint16_t fieldType, std::int32_t TSchedSubscription::*member) {
  return TextRow(
      fieldType, [member](const TKyObject& o, int) { return std::to_string(Sub(o).*member); },
      [member](TKyObject& o, int, const std::string& v) {
        std::int32_t value = 0;
        if (StringClass::TryValToInt(v, value)) Sub(o).*member = value;
        else NoteKyFractionRefusal(v);
      });
}

// Four decimals in eight characters, read back as a number.
TKyFieldDef RealRow(std::uint16_t fieldType, float TSchedSubscription::*member) {
  // The text holds four decimals, so a value that goes out and back through it is rounded: 1.23456
  // returns as 1.2346. A text that is no number leaves the value as it was.
  return TextRow(
      fieldType,
      [member](const TKyObject& o, int) {
        return FormatRealWithDecimalsDot(8, 4, Sub(o).*member);
      },
      [member](TKyObject& o, int, const std::string& v) {
        double value = 0;
        if (StringClass::TryValToDouble(v, value)) Sub(o).*member = static_cast<float>(value);
      });
}

// The setters of the object type, the keys, the field and the schedule name store what they are
// given and link nothing. ResolveAfterLoad turns these values into the object, the field number
// and the schedule, so the records can be read in an order where the things they name come later.
std::vector<TKyFieldDef> SubscriptionRows() {
  std::vector<TKyFieldDef> rows;
  rows.push_back(TextRow(
      KyFieldSchedSubscName, [](const TKyObject& o, int) { return Sub(o).Name; },
      [](TKyObject& o, int, const std::string& v) { Sub(o).Name = v; }));
  // Shows the name under the general identifier field as well. It has no setter and its authority
  // level is KyAuthorityNever, so the name is changed through KyFieldSchedSubscName.
  rows.push_back(TextRow(
      KyFieldTypeWhoAmI, [](const TKyObject& o, int) { return Sub(o).Name; }, {},
      KyAuthorityNever));
  rows.push_back(TextRow(
      KyFieldObjectType, [](const TKyObject& o, int) { return Sub(o).ObjectType; },
      [](TKyObject& o, int, const std::string& v) { Sub(o).ObjectType = v; }));
  rows.push_back(IntegerRow(KyFieldSOID1, &TSchedSubscription::ID1));
  rows.push_back(IntegerRow(KyFieldSOID2, &TSchedSubscription::ID2));
  rows.push_back(TextRow(
      KyFieldSOIDString, [](const TKyObject& o, int) { return Sub(o).StringID; },
      [](TKyObject& o, int, const std::string& v) { Sub(o).StringID = KeyText(v); }));
  rows.push_back(TextRow(
      KyFieldSchedField,
      [](const TKyObject& o, int) {
        const TSchedSubscription& s = Sub(o);
        // Field 0 means that no field has been resolved yet, so the text as entered is shown. Once
        // Field is set, the name is made from the field number and the location, and FieldName no
        // longer shows.
        if (s.Field == 0) return s.FieldName;
        return KyObjectFieldVariableName(s.Field, s.Location);
      },
      [](TKyObject& o, int, const std::string& v) { Sub(o).FieldName = v; }));
  rows.push_back(TextRow(
      KyFieldSchedNameTS,
      [](const TKyObject& o, int) {
        // A linked schedule gives its current name, so renaming the schedule shows here at once.
        // The stored text serves while no schedule is linked.
        const TTSSchedule* s = Sub(o).Schedule();
        return s ? s->Name : Sub(o).ScheduleName;
      },
      [](TKyObject& o, int, const std::string& v) { Sub(o).ScheduleName = v; }));
  rows.push_back(TextRow(
      KyFieldSchedSuffix,
      [](const TKyObject& o, int) {
        // The suffix belongs to the schedule and is shown for information; the setter does
        // nothing.
        const TTSSchedule* s = Sub(o).Schedule();
        return s ? s->Suffix : std::string();
      },
      [](TKyObject&, int, const std::string&) {}, KyAuthorityNever));
  rows.push_back(KyBooleanField<TSchedSubscription>(KyFieldSchedActive, &TSchedSubscription::Active));
  rows.push_back(
      KyBooleanField<TSchedSubscription>(KyFieldSchedRelative, &TSchedSubscription::Relative));
  rows.push_back(RealRow(KyFieldSchedMultiplier, &TSchedSubscription::Multiplier));
  rows.push_back(RealRow(KyFieldSchedShiftValue, &TSchedSubscription::ValueShift));
  rows.push_back(IntegerRow(KyFieldSchedShiftDay, &TSchedSubscription::ShiftDay));
  rows.push_back(IntegerRow(KyFieldSchedShiftHour, &TSchedSubscription::ShiftHour));
  rows.push_back(TextRow(
      KyFieldSchedShiftTime,
      [](const TKyObject& o, int location) {
        // Locations 0 to 3 are days, hours, minutes and seconds. The clamp keeps the index inside
        // the array: location 7 reads the seconds.
        const TKySpanParts p = SplitSpan(Sub(o).TimeShift);
        const int parts[4] = {p.Days, p.Hours, p.Minutes, p.Seconds};
        return std::to_string(parts[std::clamp(location, 0, 3)]);
      },
      [](TKyObject& o, int location, const std::string& v) {
        double& shift = Sub(o).TimeShift;
        // The sign is the direction of the shift and is kept apart while one part is edited, so
        // changing the hours of an advance leaves it an advance. If SetSpanPart refuses the text,
        // the shift stays as it was.
        const double sign = shift < 0 ? -1.0 : 1.0;
        double magnitude = std::fabs(shift);
        if (SetSpanPart(magnitude, location, v)) shift = sign * magnitude;
      },
      KyAuthorityEditable, 3));
  rows.push_back(TextRow(
      KyFieldShiftDelayAdvance,
      [](const TKyObject& o, int) {
        // The direction has no field of its own; it is the sign of TimeShift. Zero reads as Delay
        // even after Advance was set, so the parts of the shift must be set before the direction
        // for an Advance to last.
        return std::string(Sub(o).TimeShift >= 0 ? "Delay" : "Advance");
      },
      [](TKyObject& o, int, const std::string& v) {
        if (v.empty()) return;
        double& shift = Sub(o).TimeShift;
        // The first letter decides, and it must be a capital; PutDataText has already upper-cased
        // the value. A, F and N make the shift negative, D, T and Y positive, and another letter
        // leaves it alone. Using fabs makes a repeated setting harmless: Advance on a negative
        // shift does not flip it back.
        if (v[0] == 'A' || v[0] == 'F' || v[0] == 'N') shift = -std::fabs(shift);
        if (v[0] == 'D' || v[0] == 'T' || v[0] == 'Y') shift = std::fabs(shift);
      }));
  return rows;
}

// The number after "ss" of a name; none for another name.
std::optional<long long> AutomaticNumber(const std::string& name) {
  // At least one character must follow the prefix, because stoll throws on an empty text. "ss12"
  // gives 12; "ss" and "ss1a" give none.
  if (name.size() < 3 || name.compare(0, 2, "ss") != 0) return std::nullopt;
  const std::string digits = name.substr(2);
  // Fifteen digits fit easily in a long long, so stoll cannot go out of range and adding 1 to the
  // result cannot overflow.
  if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 15)
    return std::nullopt;
  return std::stoll(digits);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Descriptor and life

TSGFieldList TSchedSubscriptionClass::NewRequiredFieldList() const {
  // Built from an empty list, not from the base class's one, so a field that the base class
  // requires must be named here to be required.
  TSGFieldList list;
  // The key text is written with every record too, but it is blank for areas, zones and
  // interfaces, so it cannot be a field that a new record must not leave blank.
  for (const std::uint16_t f : {KyFieldObjectType, KyFieldSchedNameTS, KyFieldSOID1, KyFieldSOID2,
                                KyFieldSchedField})
    list.AddField(f, 0);
  return list;
}

const TSchedSubscriptionClass& TSchedSubscription::StaticClass() {
  // Built once, on the first call. Fetching the parent's descriptor inside the lambda makes sure
  // that it exists before this one.
  static const TSchedSubscriptionClass cls([] {
    TKyObjectClassSpec spec;
    spec.ClassName = "TSchedSubscription";
    spec.Parent = &TKyObject::StaticClass();
    spec.Fields = SubscriptionRows();
    spec.PrimaryKeyFields = {{KyFieldSchedSubscName, 0}};
    return spec;
  }());
  return cls;
}

const TKyObjectClass& TSchedSubscription::Class() const { return StaticClass(); }

TSchedSubscription::TSchedSubscription(std::string_view name) : Name(name) {}

// Both setters are called with null to unsubscribe from the object and the schedule. Otherwise
// these would keep a pointer to a freed subscription and notify it when they are freed in turn.
TSchedSubscription::~TSchedSubscription() {
  BeforeDestruction();
  SetObject(nullptr);
  SetSchedule(nullptr);
}

// The result is not in the owner's list yet; the caller has to Add it. Two subscriptions made
// before either is added get the same name: with "ss4" last in the list and "ss5" free, both
// become "ss5".
std::unique_ptr<TSchedSubscription> TSchedSubscription::CreateWith(
    std::string_view objectType, TKyObject* object, std::uint16_t field, TTSSchedule* schedule,
    bool active, bool relative, int shiftDay, int shiftHour, float multiplier, float valueShift,
    int location, double timeShift, TSchedSubscriptionList* owner) {
  auto s = std::make_unique<TSchedSubscription>();
  s->ObjectType = objectType;
  s->SetObject(object);
  s->Field = field;
  s->SetSchedule(schedule);
  s->Active = active;
  s->Relative = relative;
  s->ShiftDay = shiftDay;
  s->ShiftHour = shiftHour;
  s->Multiplier = multiplier;
  s->ValueShift = valueShift;
  // Clamped before narrowing to a byte, so 300 becomes 255 instead of wrapping to 44.
  s->Location = static_cast<std::uint8_t>(std::clamp(location, 0, 255));
  s->TimeShift = timeShift;
  s->Owner = owner;
  // The order matters: MakeUniqueName looks through the Owner set just above, and FillObjectIDs
  // needs both the object type and the object.
  s->Name = s->MakeUniqueName();
  s->FillObjectIDs();
  return s;
}

std::string TSchedSubscription::whoAmI(int, int) const { return Name; }

int TSchedSubscription::CheckValidity(int mode, std::uint16_t fieldType, int location,
                                      std::string& reason) const {
  // An inactive subscription answers 0 whatever field and location are asked about, and the base
  // class's checks are not run.
  if (!Active) {
    reason = "Subscription is not active";
    return 0;
  }
  return TKyObject::CheckValidity(mode, fieldType, location, reason);
}

bool TSchedSubscription::Toggle(std::uint16_t fieldType, int location, bool forceOn,
                                bool forceOff, bool& ask, std::u16string& yesCaption,
                                std::u16string& noCaption, const std::string& text) {
  if (fieldType == KyFieldShiftDelayAdvance) {
    ask = false;
    // Negating the shift exchanges Delay and Advance and keeps its length. A zero shift has no
    // sign to exchange and still reads as Delay.
    if (KyToggledBoolean(false, forceOn, forceOff)) TimeShift = -TimeShift;
    return true;
  }
  return TKyObject::Toggle(fieldType, location, forceOn, forceOff, ask, yesCaption, noCaption,
                           text);
}

bool TSchedSubscription::PutDataText(std::uint16_t fieldType, const std::string& value,
                                     const std::string& extraText, int location) {
  // The value is upper-cased and trimmed for the whole class before a row's setter sees it, so
  // names and object types entered this way are stored in capitals. The extra text passes
  // unchanged.
  return TKyObject::PutDataText(fieldType, UpperTrim(value), extraText, location);
}

// The pointer must be changed through this method, because the subscription is what brings
// ElementFreed when the object goes. Setting the same object again returns early and so does not
// subscribe twice.
void TSchedSubscription::SetObject(TKyObject* object) {
  if (object_ == object) return;
  if (object_) object_->Unsubscribe(this);
  object_ = object;
  if (object_) object_->Subscribe(this);
}

// Works as SetObject does, for the schedule.
void TSchedSubscription::SetSchedule(TTSSchedule* schedule) {
  if (schedule_ == schedule) return;
  if (schedule_) schedule_->Unsubscribe(this);
  schedule_ = schedule;
  if (schedule_) schedule_->Subscribe(this);
}

// The controller is being freed, so its pointer is just dropped, without an Unsubscribe. The
// subscription stays in its list, marked as having lost a reference, until DropLostSubscriptions
// removes it. The casts bring both pointers to the type of the controller before their addresses
// are compared.
void TSchedSubscription::ElementFreed(TKyPersistentObject* controller) {
  if (controller == static_cast<TKyPersistentObject*>(object_)) {
    object_ = nullptr;
    lostReference_ = true;
  }
  if (controller == static_cast<TKyPersistentObject*>(schedule_)) {
    schedule_ = nullptr;
    lostReference_ = true;
  }
}

// ---------------------------------------------------------------------------------------
// Names, keys, objects

std::string TSchedSubscription::MakeUniqueName() const {
  if (!Owner || Owner->Count() == 0) return "ss1";
  // Counting starts after the number of the last item, which in a list of automatic names is
  // usually free at once: after "ss7" comes "ss8". If the last name is not automatic, the search
  // starts at 1. The loop then steps over names taken elsewhere in the list.
  long long n = 1;
  if (const std::optional<long long> last = AutomaticNumber(Owner->Item(Owner->Count() - 1)->Name))
    n = *last + 1;
  while (Owner->FindByName("ss" + std::to_string(n))) ++n;
  return "ss" + std::to_string(n);
}

// Stores the keys by which FindSubscribedObject can find the object again after a file has been
// read. The object type must be spelled as in the branches below. If the object is not of the
// class its type calls for, the keys stay as they were.
void TSchedSubscription::FillObjectIDs() {
  if (!object_) return;
  // A device or line end without a bus gets the number 0.
  auto busNumber = [](const TBus* bus) { return bus ? bus->GetBusNum() : 0; };
  if (ObjectType == "Generator" || ObjectType == "Load" || ObjectType == "Shunt") {
    const auto* device = dynamic_cast<const TPSShuntObject*>(object_);
    if (!device) return;
    ID1 = busNumber(device->GetBus());
    ID2 = 0;
    StringID = device->GetID().substr(0, 2);
  } else if (ObjectType == "Line/Transformer") {
    const auto* branch = dynamic_cast<const TTRLine*>(object_);
    if (!branch) return;
    ID1 = busNumber(branch->GetFromBus());
    ID2 = busNumber(branch->GetToBus());
    StringID = branch->GetCircuit().substr(0, 2);
  } else if (ObjectType == "Area" || ObjectType == "Zone") {
    const auto* group = dynamic_cast<const TBusGroup*>(object_);
    if (!group) return;
    ID1 = group->GetNumber();
    ID2 = 0;
    StringID.clear();
  } else if (ObjectType == "Transaction") {
    const auto* t = dynamic_cast<const TStudyTrans*>(object_);
    if (!t) return;
    ID1 = t->GetExportingArea() ? t->GetExportingArea()->GetNumber() : 0;
    ID2 = t->GetImportingArea() ? t->GetImportingArea()->GetNumber() : 0;
    StringID = t->GetID().substr(0, 2);
  } else if (ObjectType == "Interface") {
    const auto* i = dynamic_cast<const TInterface*>(object_);
    if (!i) return;
    ID1 = i->GetNumber();
    ID2 = 0;
    StringID.clear();
  } else if (ObjectType == "DC Line") {
    // A DC line's circuit is one character, so the key text is built from that character; the
    // look-up cuts the text to one character to match.
    const auto* line = dynamic_cast<const TDCLine*>(object_);
    if (!line) return;
    ID1 = busNumber(line->GetRectifierBus());
    ID2 = busNumber(line->GetInverterBus());
    StringID = std::string(1, line->GetCircuitID());
  } else if (ObjectType == "Injection Group") {
    if (const auto* group = dynamic_cast<const TInjectionGroup*>(object_)) {
      ID1 = ID2 = 0;
      StringID = group->GetName();
    }
  }
}

// The parameters take id2 before id1. Both are integers, so exchanged arguments would compile and
// look for the wrong object.
TKyObject* TSchedSubscription::FindSubscribedObject(const TPowerSystem& ps,
                                                    std::string_view objectType,
                                                    std::string_view stringID, int id2, int id1,
                                                    bool reportMissing) {
  const std::string kind = UpperTrim(objectType);
  // A device key is cut first and trimmed afterwards, so " 12" becomes "1". An injection group is
  // looked up by its full name, since a cut one would not find it.
  const std::string id = kind == "INJECTION GROUP" ? TrimCopy(stringID) : TrimCopy(DeviceKey(stringID));
  TKyObject* found = nullptr;
  if (kind == "GENERATOR") found = ps.GetGenByBusAndID(id1, id);
  else if (kind == "LOAD") found = ps.GetLoadByBusAndID(id1, id);
  else if (kind == "LINE/TRANSFORMER") found = ps.FindBranch(id1, id2, id);
  else if (kind == "SHUNT") found = ps.GetSwitchedShuntByBusAndID(id1, id);
  else if (kind == "AREA") found = ps.GetAreaByNumber(id1);
  else if (kind == "TRANSACTION") found = ps.FindStudyTransactionByNumbers(id1, id2, id);
  else if (kind == "ZONE") found = ps.GetZoneByNumber(id1);
  else if (kind == "INTERFACE") found = ps.FindInterfaceByNumber(id1);
  else if (kind == "DC LINE") found = ps.FindDCLine(id1, id2, id.substr(0, std::min<std::size_t>(id.size(), 1)));
  else if (kind == "INJECTION GROUP") found = ps.FindInjectionGroupByName(id);
  // An unknown object type ends here as well, with nothing found. The message shows the type and
  // key text as they were passed, not the upper-cased and cut forms.
  if (!found && reportMissing) {
    std::string text(objectType);
    text += ": " + std::to_string(id1) + ", " + std::to_string(id2) + ", " + std::string(stringID);
    AddMessageToLog(UTF8ToWide(text) + GetMsgText(kSchedSubscriptionSection, "KYS_Msg_notfoundinthecase"), false);
  }
  return found;
}

bool TSchedSubscription::InterpolatedValueAt(double shift, double time, float& value) const {
  // Cleared first, so the caller gets 0 and not an old value when there is no schedule.
  value = 0;
  return schedule_ && schedule_->InterpolatedValueAt(shift, time, value);
}

std::string TSchedSubscription::IdentityText() const {
  std::string text;
  if (object_) text = object_->GetTaggedKeyTextWithName();
  text += ObjectType;
  text += WideToUTF8(FieldTypeCaption(Field));
  // Locations count from 0 in the record and from 1 in this text.
  text += " " + std::to_string(Location + 1);
  if (schedule_) text += schedule_->Name + schedule_->Suffix;
  return text;
}

void TSchedSubscription::Assign(const TSchedSubscription& other) {
  if (&other == this) return;
  ObjectType = other.ObjectType;
  // The setters register this subscription with the object and the schedule; a plain copy of the
  // pointers would leave it without notice when they are freed. Owner is not copied, so the target
  // stays in the list it belongs to.
  SetObject(other.object_);
  Field = other.Field;
  SetSchedule(other.schedule_);
  Active = other.Active;
  Relative = other.Relative;
  ShiftDay = other.ShiftDay;
  ShiftHour = other.ShiftHour;
  Multiplier = other.Multiplier;
  ValueShift = other.ValueShift;
  Location = other.Location;
  TimeShift = other.TimeShift;
  Name = other.Name;
}

// ---------------------------------------------------------------------------------------
// Binary records

bool TSchedSubscription::LoadFromStream(TKyStream& stream, int version, const TPowerSystem& ps,
                                        const TTSScheduleList& schedules, std::string* errorText,
                                        bool reportMissing) {
  // The record is read into local variables first, so one that ends early returns false and leaves
  // the subscription unchanged.
  TElementRecordReader in(stream, errorText, "Schedule subscription record");
  std::string objectType;
  std::int32_t id1 = 0;
  std::int32_t id2 = 0;
  std::string stringID;
  std::int32_t field = 0;
  std::string scheduleName;
  std::string scheduleSuffix;
  std::uint8_t active = 0;
  std::uint8_t relative = 0;
  std::int32_t shiftDay = 0;
  std::int32_t shiftHour = 0;
  float multiplier = 1;
  float valueShift = 0;
  std::uint8_t location = 0;
  std::string name;
  double timeShift = 0;
  // The reads run from left to right and stop at the first failure. Their order and types must
  // match SaveToStream, because the record has no tags to find a field by.
  if (!in.GetText16(objectType, "object type") || !in.Get(id1, "first key") ||
      !in.Get(id2, "second key") || !in.GetText16(stringID, "key text") ||
      !in.Get(field, "field") || !in.GetText16(scheduleName, "schedule name") ||
      !in.GetText16(scheduleSuffix, "schedule suffix") || !in.Get(active, "active flag") ||
      !in.Get(relative, "relative flag") || !in.Get(shiftDay, "shift days") ||
      !in.Get(shiftHour, "shift hours") || !in.Get(multiplier, "multiplier") ||
      !in.Get(valueShift, "value shift"))
    return false;
  // Fields added by later versions stand at the end and are read by version. For an earlier file
  // the local defaults remain: location 0, no shift, and an empty name that is replaced below.
  if (version >= KyTSBVersionSubscriptionLocation && !in.Get(location, "field location"))
    return false;
  if (version >= KyTSBVersionSubscriptionShift &&
      (!in.GetText16(name, "name") || !in.GetState(timeShift, "time shift")))
    return false;
  ObjectType = objectType;
  ID1 = id1;
  ID2 = id2;
  StringID = KeyText(stringID);
  // Stored in four bytes but held in two, so just the low 16 bits are kept.
  Field = static_cast<std::uint16_t>(field & 0xFFFF);
  Active = active != 0;
  Relative = relative != 0;
  ShiftDay = shiftDay;
  ShiftHour = shiftHour;
  Multiplier = multiplier;
  ValueShift = valueShift;
  Location = location;
  // NaN and infinity from the file become 0, so they do not reach the span and time calculations.
  TimeShift = std::isfinite(timeShift) ? timeShift : 0;
  Name = name.empty() ? MakeUniqueName() : name;
  // Must follow the assignment of the keys, as the search uses them. An object that is not found
  // leaves a null pointer and the method still returns true, so the caller has to check Object().
  SetObject(FindSubscribedObject(ps, ObjectType, StringID, ID2, ID1, reportMissing));
  SetSchedule(schedules.FindByNameAndSuffix(scheduleName, scheduleSuffix));
  // The name is kept just when no schedule was found, which lets the list's loader name the
  // missing schedule in its error.
  ScheduleName = Schedule() ? std::string() : scheduleName;
  return true;
}

// Writes the fields in the order LoadFromStream reads them. The version must be the one the reader
// will be given, as it decides whether the location, the name and the shift are present.
void TSchedSubscription::SaveToStream(TKyStream& stream, int version) const {
  TElementRecordWriter out(stream, nullptr, "Schedule subscription record");
  out.PutText16(ObjectType);
  out.Put(ID1);
  out.Put(ID2);
  out.PutText16(StringID);
  out.Put(static_cast<std::int32_t>(Field));
  // The linked schedule's current name is written, so a renamed schedule is found again. Without a
  // link the name as entered is kept, with an empty suffix.
  out.PutText16(schedule_ ? schedule_->Name : ScheduleName);
  out.PutText16(schedule_ ? schedule_->Suffix : std::string());
  out.PutByte(Active ? 1 : 0);
  out.PutByte(Relative ? 1 : 0);
  out.Put(ShiftDay);
  out.Put(ShiftHour);
  out.Put(Multiplier);
  out.Put(ValueShift);
  if (version >= KyTSBVersionSubscriptionLocation) out.Put(Location);
  if (version >= KyTSBVersionSubscriptionShift) {
    out.PutText16(Name);
    out.Put(TimeShift);
  }
}

// ---------------------------------------------------------------------------------------
// The list

TSchedSubscription* TSchedSubscriptionList::Item(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return items_[static_cast<std::size_t>(index)].get();
}

TSchedSubscription* TSchedSubscriptionList::Add(std::unique_ptr<TSchedSubscription> subscription) {
  // Set before the move, after which the parameter is empty. The returned pointer stays valid
  // while the list grows, since the vector moves the owning pointers and not the subscriptions.
  // Duplicates are not tested here; a caller that minds them asks FindDuplicate first.
  subscription->Owner = this;
  items_.push_back(std::move(subscription));
  return items_.back().get();
}

bool TSchedSubscriptionList::Remove(const TSchedSubscription* subscription) {
  return EraseOwned(items_, subscription);
}

void TSchedSubscriptionList::ClearAll() {
  // The whole list lets go of its schedules before the first subscription is freed; the
  // destructors then have just the objects left to leave.
  for (const auto& s : items_) s->SetSchedule(nullptr);
  items_.clear();
}

TSchedSubscription* TSchedSubscriptionList::FindByName(std::string_view name) const {
  for (const auto& s : items_)
    if (s->Name == name) return s.get();
  return nullptr;
}

// The objects are compared by type and stored keys, not by pointer, so the keys must be filled in.
// Name, active flag, multiplier and shifts are not compared: two subscriptions that differ just in
// these count as duplicates. The subscription passed in may itself be in the list and is skipped.
TSchedSubscription* TSchedSubscriptionList::FindDuplicate(const TSchedSubscription& like) const {
  for (const auto& s : items_)
    if (s.get() != &like && s->ObjectType == like.ObjectType && s->Field == like.Field &&
        s->Location == like.Location && s->ID1 == like.ID1 && s->ID2 == like.ID2 &&
        DeviceKey(s->StringID) == DeviceKey(like.StringID) && s->Schedule() == like.Schedule())
      return s.get();
  return nullptr;
}

std::vector<TSchedSubscriptionList::TDropped> TSchedSubscriptionList::ResolveAfterLoad(const TPowerSystem& ps,
                                                                                      IKyLogSink* log) {
  (void)log;
  std::vector<TDropped> dropped;
  // Runs backwards so that erasing item i does not move the items still to come. Inserting at the
  // front of the result puts the reports back in list order.
  for (int i = Count() - 1; i >= 0; --i) {
    TSchedSubscription& s = *items_[static_cast<std::size_t>(i)];
    // Copied because the stored name is cleared below, while the report of a missing schedule
    // still needs it.
    const std::string scheduleName = s.ScheduleName;
    if (!s.Object())
      s.SetObject(TSchedSubscription::FindSubscribedObject(ps, s.ObjectType, s.StringID, s.ID2,
                                                           s.ID1));
    if (!s.FieldName.empty()) {
      // Any field variable of the field table: the area and zone load fields are fields of
      // the time actions, not of the groups.
      const TKyParsedFieldVariable parsed =
          TKyObject::ParseFieldVariable(TKyObject::StaticClass(), s.FieldName);
      // A field name that cannot be parsed stays in FieldName and Field is left alone; this alone
      // does not drop the subscription.
      if (parsed.Ok) {
        s.Field = parsed.FieldType;
        s.Location = static_cast<std::uint8_t>(std::clamp(parsed.Location, 0, 255));
        s.FieldName.clear();
      }
    }
    if (!s.ScheduleName.empty()) {
      // The text record gives a name without a suffix, so the look-up passes an empty one. When
      // nothing is found the schedule becomes null and the subscription is dropped below.
      s.SetSchedule(ps.TimeSchedules().FindByNameAndSuffix(s.ScheduleName, {}));
      s.ScheduleName.clear();
    }
    // A missing object is reported in preference to a missing schedule. The flag of the report
    // tells the two apart: false for dropped, true for refused.
    if (!s.Object() || !s.Schedule()) {
      dropped.insert(dropped.begin(),
                     !s.Object() ? TDropped{"SchedSubscription \"" + s.Name + "\" is dropped: its " + s.ObjectType +
                                                " \"" + s.StringID + "\" (" + std::to_string(s.ID1) + ", " +
                                                std::to_string(s.ID2) + ") is no object of the case",
                                            false}
                                 : TDropped{"SchedSubscription \"" + s.Name + "\" is refused: SchedName: the schedule \"" +
                                                scheduleName + "\" does not exist",
                                            true});
      // The reference s is dead after this line, so the report that reads it has to be built
      // before.
      items_.erase(items_.begin() + i);
    }
  }
  return dropped;
}

int TSchedSubscriptionList::DropLostSubscriptions(IKyLogSink* log) {
  int dropped = 0;
  // Backwards, so that an erase leaves the indexes still to be visited as they are.
  for (int i = Count() - 1; i >= 0; --i) {
    const TSchedSubscription& s = *items_[static_cast<std::size_t>(i)];
    if (!s.LostReference()) continue;
    std::u16string text = GetLogText(kSchedSubscriptionSection, "KYS_Log_SubscriptionLostItsObject:1");
    text += UTF8ToWide(s.Name);
    text += GetLogText(kSchedSubscriptionSection, "KYS_Log_SubscriptionLostItsObject:2");
    // Logged before the erase, because the name in the text belongs to the subscription that is
    // freed next.
    Log(log, text);
    items_.erase(items_.begin() + i);
    ++dropped;
  }
  return dropped;
}

void TSchedSubscriptionList::CollectTimeActions(double time, double lower, double upper,
                                                TTimeActionList& actions, IKyLogSink* log) {
  // Subscriptions whose object or schedule was freed since the last call are removed and logged
  // first; the loop below would otherwise pass over them silently.
  DropLostSubscriptions(log);
  for (const auto& sp : items_) {
    const TSchedSubscription& s = *sp;
    const TTSSchedule* schedule = s.Schedule();
    // These stay in the list and take part again once they are active and linked.
    if (!s.Active || !schedule || !s.Object()) continue;
    float value = 0;
    bool yes = false;
    std::string text;
    std::string audio;
    double when = time;
    // Values between two points exist just for numeric schedules. Such a schedule gives an action
    // at exactly the asked time and ignores the window; without a value there the subscription
    // gives no action.
    if (schedule->ValueType == KySchedNumeric && schedule->Interpolate) {
      if (!s.InterpolatedValueAt(s.TimeShift, time, value)) continue;
    } else {
      // The other schedules act when one of their points falls in the window. Note the order:
      // upper is passed before lower, the reverse of this method's own parameters.
      const int index = schedule->FindPointInWindow(s.TimeShift, upper, lower, when);
      if (index < 0) continue;
      const TSchedPoint* point = schedule->Points().Item(index);
      value = point->SValue;
      yes = point->BValue;
      text = point->TValue;
      audio = point->AValue;
    }
    // Scaled first, then shifted: 50 with multiplier 2 and shift 5 gives 105. Without Relative
    // both settings are ignored.
    if (s.Relative) value = value * s.Multiplier + s.ValueShift;
    // Appended to what the list already holds, so the actions of several sources can be collected
    // in one list.
    actions.push_back(std::make_unique<TTimeAction>(schedule->ValueType, s.Location, when, audio,
                                                    text, yes, value, s.Field, s.Object()));
  }
}

bool TSchedSubscriptionList::LoadFromStream(TKyStream& stream, int version, const TPowerSystem& ps,
                                            const TTSScheduleList& schedules, std::string* errorText,
                                            bool reportMissing) {
  TElementRecordReader in(stream, errorText, "Schedule subscription list");
  // The 38 bytes used below are a record of the earliest layout with empty texts: five integers
  // (20), two singles (8), two flags (2) and four text lengths of two bytes (8). A damaged count
  // that the stream has no room for is thus refused before the loop starts.
  std::int32_t count = 0;
  if (!in.Get(count, "subscription count")) return false;
  // A record holds at least 38 bytes.
  if (count < 0 || !in.Room(count, 38, "subscription count")) return false;
  for (std::int32_t i = 0; i < count; ++i) {
    // A blank subscription to read into. It is given this list as its owner so that a record
    // without a name can get one that is free here.
    auto s = TSchedSubscription::CreateWith({}, nullptr, 0, nullptr, false, false, 0, 0, 1.0F, 0,
                                            0, 0, this);
    // The records added before a failure stay in the list; a caller that wants all or nothing has
    // to clear it.
    if (!s->LoadFromStream(stream, version, ps, schedules, errorText, reportMissing)) return false;
    // A schedule that is named but not found fails the load, whereas a missing object merely skips
    // the record below.
    if (!s->Schedule() && !s->ScheduleName.empty()) {
      if (errorText)
        *errorText = "schedule subscription " + std::to_string(i + 1) + " (\"" + s->Name + "\") names the schedule \"" +
                     s->ScheduleName + "\", which the file does not hold";
      return false;
    }
    // Skipped records are freed with s, and of duplicates the first is kept, so the list can end
    // up with fewer subscriptions than the count said.
    if (!s->Object() || !s->Schedule() || FindDuplicate(*s)) continue;
    Add(std::move(s));
  }
  return true;
}

void TSchedSubscriptionList::SaveToStream(TKyStream& stream, int version) const {
  // The count goes first because the loader sizes its loop by it; an empty list is written as a
  // plain 0.
  stream.WriteValue(static_cast<std::int32_t>(items_.size()));
  for (const auto& s : items_) s->SaveToStream(stream, version);
}

}  // namespace ky
