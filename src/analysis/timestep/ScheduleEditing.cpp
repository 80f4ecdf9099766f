// The rules of the schedule pages and dialogs (see ScheduleEditing.h).
#include "analysis/timestep/ScheduleEditing.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

#include "analysis/timestep/TimePointList.h"
#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/dc/DCLine.h"
#include "network/groups/Area.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/StudyTrans.h"
#include "network/groups/Zone.h"
#include "network/interfaces/Interface.h"
#include "objects/FieldTypeTable.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// Sections of the message store that Msg looks in. Deleting a schedule takes its texts from the
// grid section, TKyScheduleEditor from the schedule section and TKySubscriptionEditor from the
// subscription section, so a key has to be paired with its own section.
constexpr const char* kGridSection = "TimeDomainOPF";
constexpr const char* kScheduleSection = "ScheduleDlg";
constexpr const char* kSubscriptionSection = "SchedSubscriptionDlg";
// These two field types count as text in SubscriptionFieldValueKind before the field table is
// asked for their kind.
constexpr std::uint16_t kFieldCustomString = 1176;
constexpr std::uint16_t kFieldObjectMemo = 1115;

std::u16string Msg(const char* section, const std::string& key) { return GetMsgText(section, key); }
std::u16string Wide(const std::string& text) { return UTF8ToWide(text); }

void Inform(const std::u16string& text) { KyMessageDlg(text, KyDlgInformation, KyBtnOK, 0, KyResultOK, false); }

// Schedules and subscriptions have no modified flag of their own here: a change to either marks
// the case's time point list. Each routine below that changes them has to call this itself.
void MarkTimeDataModified(TPowerSystem& ps) { KyCaseTimePoints(ps).SetModified(true); }

}  // namespace

// ---------------------------------------------------------------------------------------
// Deleting

bool DeleteScheduleWithSubscriptions(TPowerSystem& ps, const TTSSchedule* schedule) {
  TTSScheduleList& schedules = ps.TimeSchedules();
  if (!schedule || schedules.Count() == 0) return false;
  TSchedSubscriptionList& subscriptions = ps.SchedSubscriptions();
  // The users are gathered before any removal, because removing from the list while walking its
  // Items would upset the loop. Their number also goes into the question.
  std::vector<const TSchedSubscription*> users;
  for (const auto& s : subscriptions.Items())
    if (s->Schedule() == schedule) users.push_back(s.get());
  if (!users.empty()) {
    const char* key = "KYS_Msg_SchedulehasSubscriptionsDeleteAllSubscriptionstoth";
    const std::u16string text = Msg(kGridSection, std::string(key) + ":1") + Wide(schedule->Name + " " + schedule->Suffix) +
                                Msg(kGridSection, std::string(key) + ":2") + Wide(std::to_string(users.size())) +
                                Msg(kGridSection, std::string(key) + ":3");
    // Any answer but Yes returns before the first removal, so a refusal leaves both the schedule
    // and its subscriptions as they were.
    if (KyMessageDlg(text, KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultYes, false) != KyResultYes) return false;
    // Subscriptions go before the schedule they point to, so none is left holding a pointer to a
    // removed schedule.
    for (auto it = users.rbegin(); it != users.rend(); ++it) subscriptions.Remove(*it);
  }
  const bool removed = schedules.Remove(schedule);
  MarkTimeDataModified(ps);
  return removed;
}

bool DeleteSubscription(TPowerSystem& ps, const TSchedSubscription* subscription) {
  TSchedSubscriptionList& subscriptions = ps.SchedSubscriptions();
  if (!subscription || subscriptions.Count() == 0) return false;
  const bool removed = subscriptions.Remove(subscription);
  MarkTimeDataModified(ps);
  return removed;
}

// With no subscription to judge, or none in the case, the row counts as editable; otherwise its
// Active flag decides.
bool SubscriptionRowEditable(const TPowerSystem& ps, const TSchedSubscription* subscription) {
  if (ps.SchedSubscriptions().Count() == 0 || !subscription) return true;
  return subscription->Active;
}

// ---------------------------------------------------------------------------------------
// The schedule dialog

TKyScheduleEditor::TKyScheduleEditor(TPowerSystem& ps, bool isNew, int index, double today)
    : ps_(ps), isNew_(isNew) {
  // The index counts from 1 while the list counts from 0, so index 1 is Item(0).
  if (!isNew) edited_ = ps.TimeSchedules().Item(index - 1);
  if (!edited_) {
    // A new schedule, also for an index that names none.
    isNew_ = true;
    // Times are in days, so the floor drops the time of day and the points start from midnight of
    // today.
    points_.AddRegularPoints(4, 6, std::floor(today));
    Name = "Sched" + ps.TimeSchedules().NextDefaultNumber();
    Start = *TryEncodeDate(2000, 1, 1);
    End = *TryEncodeDate(2030, 12, 31);
    return;
  }
  // The dialog works on its own values and points, and the case's schedule stays unchanged until
  // Save writes them back. The period is held as days, hours, minutes and seconds while it is
  // edited, and JoinSpan turns it back into days.
  Periodic = edited_->Periodic;
  Period = SplitSpan(edited_->Period);
  ValidFrom = edited_->ValidFrom;
  ValidUntil = edited_->ValidUntil;
  Start = edited_->Start;
  End = edited_->End;
  Name = edited_->Name;
  valueType_ = edited_->ValueType;
  points_.CopyFrom(edited_->Points());
  Interpolate = edited_->Interpolate;
}

void TKyScheduleEditor::SetValueType(std::uint8_t type) {
  valueType_ = type;
  // Only numeric values can be interpolated, so changing to another type drops the setting, and
  // returning to numeric does not bring it back.
  if (type != KySchedNumeric) Interpolate = false;
}

// The suffix is derived, not typed: a scratch schedule gets the value type, the period settings
// and the points, and TTSSchedule builds the text from them. Save calls this too, so the text
// shown and the text stored follow the same rule.
std::string TKyScheduleEditor::Suffix() const {
  TTSSchedule s;
  s.ValueType = valueType_;
  s.Periodic = Periodic;
  s.Period = JoinSpan(Period);
  s.Points().CopyFrom(points_);
  s.RebuildSuffix();
  return s.Suffix;
}

void TKyScheduleEditor::AddPoint(double today) {
  bool created = false;
  const int n = points_.Count();
  // A new point comes one hour (1/24 day) after the last one: after 23:00 it falls on 00:00 of the
  // next day. In an empty list it is 01:00 of today.
  points_.AddPoint(n == 0 ? std::floor(today) + 1.0 / 24 : points_.Item(n - 1)->Time() + 1.0 / 24, created);
}

// Positions may come in any order and repeat. They are sorted for the binary search, and one that
// names no point has no effect. The points to keep are rebuilt in a separate list, so the
// positions stay valid throughout the loop.
void TKyScheduleEditor::DeletePoints(std::vector<int> positions) {
  std::sort(positions.begin(), positions.end());
  positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
  TSchedPointList kept;
  for (int i = 0; i < points_.Count(); ++i) {
    if (std::binary_search(positions.begin(), positions.end(), i)) continue;
    const TSchedPoint* p = points_.Item(i);
    // The time comes with the constructor and the rest of the point with AssignValues; both are
    // needed for a full copy.
    auto copy = std::make_unique<TSchedPoint>(p->Time());
    copy->AssignValues(*p);
    kept.Append(std::move(copy));
  }
  points_.CopyFrom(kept);
  // Interpolation needs two points to run between.
  if (points_.Count() < 2) Interpolate = false;
}

// Moves the chosen points by the step and returns their new positions, sorted, so the caller can
// select the same points again. A point never lands on a taken time: it goes on by further steps
// until a free one is found.
std::vector<int> TKyScheduleEditor::ShiftPoints(std::vector<int> positions, double step) {
  std::vector<int> moved;
  if (step == 0) return moved;
  // Pointers are kept instead of positions, since each move can change the order of the list.
  std::vector<TSchedPoint*> chosen;
  std::sort(positions.begin(), positions.end());
  for (const int at : positions)
    if (TSchedPoint* p = points_.Item(at)) chosen.push_back(p);
  // Moving later starts with the latest point, so that a chosen point makes room for the one
  // before it. With points at 1:00, 2:00 and 3:00 and the first two moved by an hour, 2:00 skips
  // 3:00 and goes to 4:00, then 1:00 takes the freed 2:00. In the other order they would end at
  // 4:00 and 5:00.
  if (step > 0) std::reverse(chosen.begin(), chosen.end());
  for (TSchedPoint* p : chosen) {
    double time = p->Time() + step;
    int index = 0;
    while (points_.FindPoint(time, index)) time += step;
    // The present position is looked up just before the move, because earlier moves may have
    // shifted it.
    int present = 0;
    points_.FindPoint(p->Time(), present);
    points_.MovePoint(p, present, time);
  }
  // New positions are read only after the last move, when the order is final.
  for (TSchedPoint* p : chosen) {
    int at = 0;
    if (points_.FindPoint(p->Time(), at)) moved.push_back(at);
  }
  std::sort(moved.begin(), moved.end());
  return moved;
}

// Checks the period, the name, the uniqueness of name and suffix, and the points, in that order,
// and stops at the first failure with a message. The case is written only after all checks pass.
// The focus tells the dialog which field to go to; it stays None on success and when points are
// lacking.
bool TKyScheduleEditor::Save(TFocus& focus) {
  focus = TFocus::None;
  const double period = JoinSpan(Period);
  if (Periodic) {
    if (Period.Days == 0 && Period.Hours == 0 && Period.Minutes == 0 && Period.Seconds == 0) {
      Inform(Msg(kScheduleSection, "KYS_Msg_PeriodicSpancannotbeDaysHoursMinSec"));
      focus = TFocus::Hours;
      return false;
    }
    const int n = points_.Count();
    const double span = n > 0 ? points_.Item(n - 1)->Time() - points_.Item(0)->Time() : 0;
    // A period must cover the time from the first to the last point: points from 0:00 to 18:00
    // span 0.75 day, so a period of 12 hours is refused. A period equal to the span passes, and
    // the tolerance keeps rounding of the day fractions from refusing it. A single point has span
    // 0.
    if (n > 0 && period < span - KyTimeMatchTolerance) {
      const std::string key = "KYS_Msg_PeriodSpanDaysHoursMinutesSecondsCannotbesmallerth";
      // The message is stored in six pieces. Pieces 2 to 5 follow the days, hours, minutes and
      // seconds and are used twice, once for the period entered and once for the span of the
      // points.
      auto piece = [&](int k) { return Msg(kScheduleSection, key + ":" + std::to_string(k)); };
      auto parts = [&](const TKySpanParts& p) {
        return Wide(std::to_string(p.Days)) + piece(2) + Wide(std::to_string(p.Hours)) + piece(3) +
               Wide(std::to_string(p.Minutes)) + piece(4) + Wide(std::to_string(p.Seconds)) + piece(5);
      };
      Inform(piece(1) + parts(Period) + piece(6) + parts(SplitSpan(span)));
      focus = TFocus::Hours;
      return false;
    }
  }
  const std::string name = TrimBlank(Name);
  if (name.empty()) {
    Inform(Msg(kScheduleSection, "KYS_Msg_PleasespecifyaScheduleName"));
    focus = TFocus::Name;
    return false;
  }
  const std::string suffix = Suffix();
  for (const auto& other : ps_.TimeSchedules().Items()) {
    // The schedule being edited is passed over, so it can be saved again under its own name. The
    // same name with a different suffix is allowed.
    if (other.get() == edited_ || other->Name != Name || other->Suffix != suffix) continue;
    // Another schedule bears this name and suffix: saving would make two schedules that
    // subscriptions cannot tell apart, so the save is refused with the message.
    Inform(Msg(kScheduleSection, "KYS_Msg_ASchedulewithNamealreadyexists:1") + Wide(Name + "." + suffix) +
           Msg(kScheduleSection, "KYS_Msg_ASchedulewithNamealreadyexists:2"));
    focus = TFocus::Name;
    return false;
  }
  if (points_.Count() == 0) {
    Inform(Msg(kScheduleSection, "KYS_Msg_NopointsspecifiedPleaseaddschedulepoints"));
    return false;
  }
  // One routine fills both an existing and a new schedule; a setting added to the dialog has to be
  // added here and in the constructor to survive an edit.
  auto fill = [&](TTSSchedule& s) {
    s.ValueType = valueType_;
    s.Periodic = Periodic;
    s.ValidFrom = ValidFrom;
    s.ValidUntil = ValidUntil;
    s.Start = Start;
    s.End = End;
    s.Name = Name;
    s.Suffix = suffix;
    s.Points().CopyFrom(points_);
    s.Interpolate = Interpolate;
    s.Period = period;
  };
  if (edited_) {
    fill(*edited_);
    edited_->ApplyAsEvents = ApplyAsEvents;
  } else {
    auto made = std::make_unique<TTSSchedule>();
    fill(*made);
    // The list takes over the new schedule and the editor keeps a pointer to it, so a second Save
    // changes that schedule instead of adding another.
    edited_ = ps_.TimeSchedules().Add(std::move(made));
  }
  MarkTimeDataModified(ps_);
  isNew_ = false;
  return true;
}

// ---------------------------------------------------------------------------------------
// The subscription dialog

namespace {

// A type the subscription dialog offers: its name, its key column's caption key, the record
// class of its objects and the caption of its page in the subscribers picker.
struct TScheduleEditingType {
  std::string Type;
  std::string KeyCaptionKey;
  const TKyObjectClass* Class;
  std::string Page;
};

// In the dialog's order. Injection groups carry subscriptions like the others (the time
// actions apply them).
const std::vector<TScheduleEditingType>& ScheduleEditingTypes() {
  // Built once and kept for the life of the program, so the pointers that ScheduleEditingTypeOf
  // hands out stay valid. The Type texts are also the ones SubscriptionObjects compares with; a
  // new type needs an entry here and a branch there.
  static const std::vector<TScheduleEditingType> kTypes = {
      {"Generator", "KYS_Cap_BusNumGenID", &TGen::StaticClass(), "Gens"},
      {"Load", "KYS_Cap_BusNumLoadID", &TBusLoad::StaticClass(), "Loads"},
      {"Line/Transformer", "KYS_Cap_FromToNumCircID", &TTRLine::StaticClass(), "Lines"},
      {"Shunt", "KYS_Cap_BusNumShuntID", &TSwitchedSHunt::StaticClass(), "Shunts"},
      {"Area", "KYS_Cap_AreaNum", &TArea::StaticClass(), "Areas"},
      {"Transaction", "KYS_Cap_AreaNumID", &TStudyTrans::StaticClass(), "Transactions"},
      {"Zone", "KYS_Cap_ZoneNum", &TZone::StaticClass(), "Zones"},
      {"Interface", "KYS_Cap_InterfaceNum", &TInterface::StaticClass(), "Interfaces"},
      {"DC Line", "KYS_Cap_DCLine", &TDCLine::StaticClass(), "DC Lines"},
      {"Injection Group", "KYS_Cap_InjectionGroupName", &TInjectionGroup::StaticClass(), "Injection Groups"}};
  return kTypes;
}

// The name must match exactly, including case; an unknown one gives null, which the lookups below
// turn into an empty text or a null class.
const TScheduleEditingType* ScheduleEditingTypeOf(const std::string& objectType) {
  const std::vector<TScheduleEditingType>& types = ScheduleEditingTypes();
  const auto it = std::find_if(types.begin(), types.end(), [&](const TScheduleEditingType& t) { return t.Type == objectType; });
  return it == types.end() ? nullptr : &*it;
}

}  // namespace

const std::vector<std::string>& SubscriptionObjectTypes() {
  // Taken from the type table, so the names keep its order and cannot differ from it.
  static const std::vector<std::string> kNames = [] {
    std::vector<std::string> names;
    for (const TScheduleEditingType& t : ScheduleEditingTypes()) names.push_back(t.Type);
    return names;
  }();
  return kNames;
}

std::string SubscriptionKeyCaptionKey(const std::string& objectType) {
  const TScheduleEditingType* type = ScheduleEditingTypeOf(objectType);
  return type ? type->KeyCaptionKey : std::string();
}

const TKyObjectClass* SubscriptionObjectClass(const std::string& objectType) {
  const TScheduleEditingType* type = ScheduleEditingTypeOf(objectType);
  return type ? type->Class : nullptr;
}

std::string SubscriptionPageCaption(const std::string& objectType) {
  const TScheduleEditingType* type = ScheduleEditingTypeOf(objectType);
  return type ? type->Page : std::string();
}

namespace {

// A missing bus shows as 0, so the key text keeps its number of parts.
std::string ScheduleEditingBusNumber(const TBus* bus) { return bus ? std::to_string(bus->GetBusNum()) : std::string("0"); }

// A device at a bus: its bus number and its ID.
std::string ScheduleEditingDeviceText(const TPSShuntObject& device) {
  // For bus 12 and ID "1 " the text is "12, 1".
  return ScheduleEditingBusNumber(device.GetBus()) + ", " + TrimBlank(device.GetID());
}

std::string ScheduleEditingGroupText(const TBusGroup& group) {
  return std::to_string(group.GetNumber()) + " " + TrimBlank(group.GetName());
}

std::string ScheduleEditingAreaNumber(const TArea* area) {
  return area ? std::to_string(area->GetNumber()) : std::string("0");
}

}  // namespace

// Lists the case's objects of one type with the key text shown for each. The pointers still belong
// to the case, and an unknown type gives an empty list.
std::vector<TKySubscriptionObject> SubscriptionObjects(const TPowerSystem& ps, const std::string& objectType) {
  std::vector<TKySubscriptionObject> objects;
  auto add = [&](TKyObject* o, std::string text) {
    if (o) objects.push_back({o, std::move(text)});
  };
  if (objectType == "Generator") {
    for (TGen* g : ps.Gens()) add(g, ScheduleEditingDeviceText(*g));
  } else if (objectType == "Load") {
    for (TBus* b : ps.Buses())
      for (TBusLoad* l : b->Loads()) add(l, ScheduleEditingDeviceText(*l));
  } else if (objectType == "Line/Transformer") {
    for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch())
      add(b, ScheduleEditingBusNumber(b->GetFromBus()) + ", " + ScheduleEditingBusNumber(b->GetToBus()) + ", " +
                 TrimBlank(b->GetCircuit()));
  } else if (objectType == "Shunt") {
    for (TBus* b : ps.Buses())
      for (TSwitchedSHunt* s : b->SwitchedShunts()) add(s, ScheduleEditingDeviceText(*s));
  } else if (objectType == "Area") {
    for (TArea* a : ps.Areas()) add(a, ScheduleEditingGroupText(*a));
  } else if (objectType == "Transaction") {
    // Transactions are reached through the areas that hold them; the text gives the exporting
    // area, the importing area and the ID.
    for (TArea* a : ps.Areas())
      for (TStudyTrans* t : a->StudyTransactions())
        add(t, ScheduleEditingAreaNumber(t->GetExportingArea()) + ", " + ScheduleEditingAreaNumber(t->GetImportingArea()) +
                   ", " + TrimBlank(t->GetID()));
  } else if (objectType == "Zone") {
    for (TZone* z : ps.Zones()) add(z, ScheduleEditingGroupText(*z));
  } else if (objectType == "Interface") {
    // The null test stands before the call because the text is built from the object before add
    // can look at it.
    for (const auto& i : ps.Interfaces())
      if (i) add(i.get(), std::to_string(i->GetNumber()) + " " + i->whoAmI(0, 0));
  } else if (objectType == "DC Line") {
    for (TDCLine* d : ps.DCLines())
      add(d, ScheduleEditingBusNumber(d->GetRectifierBus()) + ", " + ScheduleEditingBusNumber(d->GetInverterBus()) + ", " +
                 std::string(1, d->GetCircuitID()));
  } else if (objectType == "Injection Group") {
    for (const auto& g : ps.InjectionGroups())
      if (g) add(g.get(), g->whoAmI(0, 0));
  }
  return objects;
}

// Works in two stages: the fields and locations the class offers, kept for later calls, and then
// those this object lets the user set. The second depends on the object, so it is worked out on
// each call.
std::vector<TKySubscriptionField> SubscriptionFields(const TKyObject& object) {
  // What a class offers does not change while the program runs: the scan over every field
  // type is made once per class.
  static std::mutex mutex;
  static std::map<const TKyObjectClass*, std::vector<TKySubscriptionField>> offered;
  const TKyObjectClass& cls = object.Class();
  std::vector<TKySubscriptionField> candidates;
  {
    const std::lock_guard<std::mutex> lock(mutex);
    auto it = offered.find(&cls);
    if (it == offered.end()) {
      std::vector<TKySubscriptionField> fields;
      for (int f = 1; f <= KyMaxFieldType(); ++f) {
        int highest = 0;
        const auto type = static_cast<std::uint16_t>(f);
        // The call at location 0 also reports the highest location. A field with no caption there
        // is passed over whole.
        if (cls.SGGetFieldAvail(type, 0, highest, nullptr).empty()) continue;
        // Both ends are included: a highest location of 2 tries 0, 1 and 2, and a field without
        // further locations is tried at 0 alone.
        for (int location = 0; location <= std::max(highest, 0); ++location) {
          int ignored = 0;
          std::u16string caption = cls.SGGetFieldAvail(type, location, ignored, nullptr);
          if (caption.empty()) continue;
          // A caption the store lacks shows as the field table's.
          if (caption.rfind(u"FLD::", 0) == 0) {
            caption = FieldTypeCaption(type);
            // The table's caption is the same for all locations, so the number is added to tell
            // them apart: location 2 ends in ":2", while location 0 has no ending.
            if (location > 0) caption += UTF8ToWide(":" + std::to_string(location));
          }
          fields.push_back({type, location, std::move(caption)});
        }
      }
      it = offered.emplace(&cls, std::move(fields)).first;
    }
    // A copy is taken under the lock, so the filter below runs without it and can move entries out
    // without emptying the stored list.
    candidates = it->second;
  }
  std::vector<TKySubscriptionField> settable;
  for (TKySubscriptionField& f : candidates)
    if (object.EnterAuthorityLevel(f.Field, f.Location) >= 1000) settable.push_back(std::move(f));
  return settable;
}

// Tells which kind of schedule fits a field. Field kinds other than the two text kinds are
// numeric. The table does not mark yes/no fields, so a text field counts as boolean only when the
// object's present value is one of four words: "Closed" gives boolean, "Closed 1" gives text.
// Without an object it is text.
std::uint8_t SubscriptionFieldValueKind(std::uint16_t field, int location, const TKyObject* object) {
  if (field == kFieldCustomString || field == kFieldObjectMemo) return KySchedText;
  const std::uint16_t kind = KyFieldCapRec(field).Kind;
  if (kind != KyFieldKindText && kind != KyFieldKindComplexText) return KySchedNumeric;
  if (!object) return KySchedText;
  const std::string value = AsciiUpperText(TrimBlank(object->SGGetField(field, location, 0, 0, 0)));
  return value == "YES" || value == "NO" || value == "CLOSED" || value == "OPEN" ? KySchedBoolean : KySchedText;
}

// The pointers belong to the case's schedule list and are good only while their schedules stay in
// it.
std::vector<TTSSchedule*> SchedulesOfKind(const TPowerSystem& ps, std::uint8_t kind) {
  std::vector<TTSSchedule*> schedules;
  for (const auto& s : ps.TimeSchedules().Items())
    if (s->ValueType == kind) schedules.push_back(s.get());
  return schedules;
}

// An advance is a negative shift: 1 day and 6 hours gives 1.25, or -1.25 with Advance set.
double TKySubscriptionEditor::TimeShiftOf(const TKySubscriptionChoice& choice) {
  const double days = JoinSpan(choice.Shift);
  return choice.Advance ? -days : days;
}

// Returns the number of messages shown, one for each character that is neither a digit nor a
// point, so "1a2b" gives 2. Blanks at the ends are ignored and an empty text gives 0.
int TKySubscriptionEditor::CheckNumberText(const std::string& text) {
  int shown = 0;
  for (const char c : TrimBlank(text))
    if ((c < '0' || c > '9') && c != '.') {
      Inform(Msg(kSubscriptionSection, "KYS_Msg_ValueMustBeNumber"));
      ++shown;
    }
  return shown;
}

// Returns the number of subscriptions added. Zero is therefore not a sign of failure: it is also
// the result when the edited subscription was changed in place.
int TKySubscriptionEditor::Save(const TKySubscriptionChoice& choice) {
  if (choice.Objects.empty()) {
    Inform(Msg(kSubscriptionSection, "KYS_Msg_ObjectNotFound"));
    return 0;
  }
  if (choice.Field == 0) {
    Inform(Msg(kSubscriptionSection, "KYS_Msg_NoFieldsDefined"));
    return 0;
  }
  if (!choice.Schedule) {
    Inform(Msg(kSubscriptionSection, "KYS_Msg_NoSchedulesForFieldDefined"));
    return 0;
  }
  const double shift = TimeShiftOf(choice);
  TSchedSubscriptionList& list = ps_.SchedSubscriptions();
  // Only a choice of exactly one object changes the edited subscription. With several objects it
  // is left as it is and new subscriptions are made.
  if (edited_ && choice.Objects.size() == 1) {
    edited_->ObjectType = choice.ObjectType;
    edited_->SetObject(choice.Objects.front());
    edited_->FillObjectIDs();
    edited_->Field = choice.Field;
    edited_->SetSchedule(choice.Schedule);
    edited_->Active = choice.Active;
    edited_->Relative = choice.Relative;
    // The day and hour fields hold the shift without its sign; the direction is in TimeShift
    // alone. An advance of 6 hours stores ShiftHour 6 and TimeShift -0.25.
    edited_->ShiftDay = choice.Shift.Days;
    edited_->ShiftHour = choice.Shift.Hours;
    edited_->Multiplier = choice.Multiplier;
    edited_->ValueShift = choice.ValueShift;
    edited_->Location = static_cast<std::uint8_t>(choice.Location);
    edited_->TimeShift = shift;
    MarkTimeDataModified(ps_);
    return 0;
  }
  int added = 0;
  for (TKyObject* object : choice.Objects) {
    std::unique_ptr<TSchedSubscription> s = TSchedSubscription::CreateWith(
        choice.ObjectType, object, choice.Field, choice.Schedule, choice.Active, choice.Relative, choice.Shift.Days,
        choice.Shift.Hours, choice.Multiplier, choice.ValueShift, choice.Location, shift, &list);
    // The identity text decides what counts as the same subscription. It is compared with those
    // this editor has added before and with those in the list, which grows during the loop, so an
    // object chosen twice is added once.
    const std::string identity = s->IdentityText();
    bool duplicate = std::find(added_.begin(), added_.end(), identity) != added_.end();
    for (const auto& other : list.Items()) duplicate = duplicate || other->IdentityText() == identity;
    if (duplicate) {
      const std::string key = "KYS_Msg_AlreadySubscribesToSchedule";
      Inform(Msg(kSubscriptionSection, key + ":1") + FieldTypeCaption(choice.Field) + Msg(kSubscriptionSection, key + ":2") +
             Wide(choice.ObjectType + " " + object->whoAmI(0, 0)) + Msg(kSubscriptionSection, key + ":3") +
             Wide(choice.Schedule->Name + "." + choice.Schedule->Suffix));
      // A duplicate is reported and dropped, and the remaining objects are still handled.
      continue;
    }
    added_.push_back(identity);
    // The list takes ownership here, so s must not be used afterwards.
    list.Add(std::move(s));
    ++added;
    MarkTimeDataModified(ps_);
  }
  return added;
}

}  // namespace ky
