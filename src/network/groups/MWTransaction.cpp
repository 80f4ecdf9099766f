// MW transactions and their wheeling entries. See MWTransaction.h.
#include "network/groups/MWTransaction.h"

#include <algorithm>
#include <cmath>

#include "case/PowerSystem.h"
#include "foundation/DateTime.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/ElementFieldRow.h"
#include "network/ElementKeyFields.h"
#include "network/groups/Area.h"
#include "objects/BasicObj.h"
#include "objects/KyObjectText.h"
#include "options/EnvironmentOptions.h"
#include "options/SimulationOptions.h"

namespace ky {

namespace {

// Added once by MWTRWeekTime when a day lies before the day it is counted from.
constexpr double kSecondsPerWeek = 7 * KySecondsPerDay;
constexpr int kAreaLevel = KyAuthorityKeyField;

// Indexed by the stored day number, so the order must stay in step with kCodes in MWTRDayFromText.
constexpr const char* kDayNames[7] = {"Monday", "Tuesday", "Wednesday", "Thursday",
                                      "Friday", "Saturday", "Sunday"};
// Indexed by the schedule kind, so the order must match the KyMWTR constants 0 to 4. PutDataText
// reads these texts back mostly by first letter; a new text needs a letter of its own there or a
// whole-word test such as "WEEKENDS" has.
constexpr const char* kKindTexts[5] = {"Specified Days", "Every Day", "Weekdays", "Weekends",
                                       "Always On"};

// The rows marked N are computed values: the present MW, the tariff sum and the wheel count.
// TMWTransaction::PutDataText has no case for them, so a row made editable here needs one there
// too.
std::vector<TKyFieldDef> TransactionRows() {
  using K = TKyFieldValueType;
  constexpr int E = KyAuthorityEditable;
  constexpr int N = KyAuthorityNever;
  return {
      ElementFieldRow(KyFieldMWTRAreaNum, K::Integer, 1, kAreaLevel),
      ElementFieldRow(KyFieldMWTRAreaName, K::Text, 1, kAreaLevel),
      ElementFieldRow(KyFieldMWTRStart, K::Text, 0, E),
      ElementFieldRow(KyFieldMWTREnd, K::Text, 0, E),
      ElementFieldRow(KyFieldMWTRSched, K::Real, 0, E),
      ElementFieldRow(KyFieldMWTRAct, K::Real, 0, N),
      ElementFieldRow(KyFieldMWTRBuy, K::Real, 0, E),
      ElementFieldRow(KyFieldMWTRSell, K::Real, 0, E),
      ElementFieldRow(KyFieldMWTRStartDay, K::Text, 0, E),
      ElementFieldRow(KyFieldMWTREndDay, K::Text, 0, E),
      ElementFieldRow(KyFieldMWTRTransType, K::Text, 0, E),
      ElementFieldRow(KyFieldMWTRDayType, K::Text, 0, E),
      ElementFieldRow(KyFieldMWTREnabled, K::Text, 0, E),
      ElementFieldRow(KyFieldMWTRRampTime, K::Real, 0, E),
      ElementFieldRow(KyFieldWheelTariff, K::Real, 0, N),
      ElementFieldRow(KyFieldWheelNumAreas, K::Integer, 0, N),
  };
}

std::vector<TKyFieldDef> WheelRows() {
  using K = TKyFieldValueType;
  return {
      ElementFieldRow(KyFieldBGNum, K::Integer, 0, KyAuthorityNever),
      ElementFieldRow(KyFieldBGName, K::Text, 0, KyAuthorityNever),
      ElementFieldRow(KyFieldWheelTariff, K::Real, 0, KyAuthorityEditable),
  };
}

// Slot 0 stands for "no area", and PutDataText likewise takes a slot of 0 or less as not found.
int SlotOf(const TArea* area) { return area ? area->GetTableIndex() : 0; }

// "hh:mm" on the 24-hour clock.
std::string ClockText(double seconds) {
  // The small addend keeps a time that floating point left a hair under a whole minute from
  // dropping to the minute before. Seconds within the minute are cut, not rounded: 5459 s gives 90
  // minutes, shown as "01:30".
  const auto minutes = static_cast<long long>(std::floor(seconds / 60.0 + 1e-9));
  const long long h = minutes / 60;
  const long long m = minutes % 60;
  std::string text;
  if (h < 10) text += '0';
  text += std::to_string(h);
  text += ':';
  if (m < 10) text += '0';
  text += std::to_string(m);
  return text;
}

}  // namespace

std::string MWTRDayName(int day) { return day >= 0 && day <= 6 ? kDayNames[day] : std::string(); }

int MWTRDayFromText(std::string_view text) {
  // A text too short for a code gives Monday, the same answer as an unknown code at the end, so a
  // caller can't tell either from a real "MO".
  if (text.size() < 2) return 0;
  const std::string two = AsciiUpperText(text.substr(0, 2));
  static constexpr const char* kCodes[7] = {"MO", "TU", "WE", "TH", "FR", "SA", "SU"};
  for (int d = 0; d < 7; ++d)
    if (two == kCodes[d]) return d;
  return 0;
}

double MWTRWeekTime(int d0, int d, double t) {
  // With d0 = 4 (Friday), d = 0 (Monday) and t = 3600, this gives 3600 - 4 days, which is
  // negative; the added week makes it 3 days and 1 hour after Friday's midnight. Without the wrap,
  // a window running over Sunday night would have its end before its start.
  double value = t + (d - d0) * KySecondsPerDay;
  if (d < d0) value += kSecondsPerWeek;
  return value;
}

// ---------------------------------------------------------------------------------------
// Wheeling entries

const TNamedObjectClass& TWheelObject::StaticClass() {
  // Built on the first call and shared by every wheeling entry, so the field rows are set up once.
  static const TNamedObjectClass cls([] {
    TKyObjectClassSpec spec;
    spec.ClassName = "TWheelObject";
    spec.Fields = WheelRows();
    return spec;
  }(), "WheelObject", u"Wheeling Area", u"Aggregations");
  return cls;
}

const TKyObjectClass& TWheelObject::Class() const { return StaticClass(); }

// The number is copied so that the entry keeps it, and its place in the sorted list, after
// ForgetArea has cleared the area pointer. Without an area the number is 0. The transaction
// pointer is a plain back link to the owner.
TWheelObject::TWheelObject(TArea* area, float tariff, TMWTransaction* transaction)
    : area_(area),
      areaNumber_(area ? area->GetNumber() : 0),
      tariff_(tariff),
      transaction_(transaction) {}

// The case is reached through the area, so an entry whose area was dropped has no data model.
IKyObjectDataModel* TWheelObject::GetDataModel() const {
  return area_ ? area_->GetCase() : nullptr;
}

int TWheelObject::GetAreaSlot() const { return SlotOf(area_); }

int TWheelObject::GetTransactionArea() const {
  return transaction_ ? transaction_->GetSecondAreaSlot() : 0;
}

long double TWheelObject::SGGetValue(std::uint16_t fieldType, int location, int mode,
                                     bool& valid) const {
  valid = true;
  switch (fieldType) {
    case KyFieldBGNum: return areaNumber_;
    case KyFieldWheelTariff: return tariff_;
    default: return TKyObject::SGGetValue(fieldType, location, mode, valid);
  }
}

std::string TWheelObject::SGGetFieldText(std::uint16_t fieldType, int location,
                                         std::uint8_t width, std::uint8_t decimals,
                                         int reserved) const {
  // The number comes from the copy made at creation and the name from the area itself. Once the
  // area is dropped, the number still shows while the name is empty.
  switch (fieldType) {
    case KyFieldBGNum: return IntToStrWidth(areaNumber_, width);
    case KyFieldBGName: return area_ ? area_->GetName() : std::string();
    case KyFieldWheelTariff: return FormatRealWithDecimalsDot(width, decimals, tariff_);
    default: return TKyObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
  }
}

bool TWheelObject::PutDataText(std::uint16_t fieldType, const std::string& value,
                               const std::string& extraText, int location) {
  if (fieldType != KyFieldWheelTariff)
    return TKyObject::PutDataText(fieldType, value, extraText, location);
  bool ok = false;
  const double v = DotOrLocaleStrToRealCheck(TrimCopy(value), ok, tariff_);
  // True here means that the field was dealt with, not that it changed: text that is no number
  // leaves the old tariff and does not mark the case.
  if (!ok) return true;
  tariff_ = static_cast<float>(v);
  if (area_ && area_->GetCase()) area_->GetCase()->SetModified(true);
  return true;
}

// ---------------------------------------------------------------------------------------
// Transactions: descriptor

void TMWTransactionClass::addFileFormatFields(TSGFieldList& list) const {
  // The key style picks which of the two area fields identifies a transaction in the file;
  // locations 0 and 1 are the first and second area.
  const std::uint16_t key = AuxKeyNameStyle() ? KyFieldMWTRAreaName : KyFieldMWTRAreaNum;
  TSGFieldList all;
  // The type's fields go to a separate list first, because the caller's list is cleared and must
  // begin with the key pair.
  TKyObjectClass::addFileFormatFields(all);
  list.Clear();
  list.AddField(key, 0);
  list.AddField(key, 1);
  // Both area fields are skipped, not just the one used as key, so the other style's names or
  // numbers don't appear as well. The index test keeps a field and location from being listed
  // twice.
  for (const TSGFieldTypeBusLoc& f : all)
    if (f.FieldType != KyFieldMWTRAreaNum && f.FieldType != KyFieldMWTRAreaName &&
        list.IndexOfField(f.FieldType, f.Location) < 0)
      list.AddFieldWithFormat(f.FieldType, f.Location, f.Width, f.Decimals);
}

const TMWTransactionClass& TMWTransaction::StaticClass() {
  static const TMWTransactionClass cls([] {
    TKyObjectClassSpec spec;
    spec.ClassName = "TMWTransaction";
    spec.Fields = TransactionRows();
    // Numbers are the primary key and names the secondary one, the same two choices that
    // addFileFormatFields writes.
    spec.PrimaryKeyFields = {{KyFieldMWTRAreaNum, 0}, {KyFieldMWTRAreaNum, 1}};
    spec.SecondaryKeyFields = {{KyFieldMWTRAreaName, 0}, {KyFieldMWTRAreaName, 1}};
    return spec;
  }(), "MWTransaction", u"MW Transaction", u"Aggregations");
  return cls;
}

const TKyObjectClass& TMWTransaction::Class() const { return StaticClass(); }

// ---------------------------------------------------------------------------------------
// Transactions: life and values

TMWTransaction::TMWTransaction(TPowerSystem* ownerCase, TArea* first, TArea* second, float mw)
    : mw_(mw), secondArea_(second), firstArea_(first), case_(ownerCase) {}

// The wheeling entries are owned and go with the list; the two areas and the case are plain
// pointers and are left alone.
TMWTransaction::~TMWTransaction() = default;

IKyObjectDataModel* TMWTransaction::GetDataModel() const { return case_; }

// Called by PutDataText and Toggle. The plain setters, AddWheel, ForgetArea and Assign don't mark
// the case, so code that calls those has to do it where it matters.
void TMWTransaction::MarkModified() const {
  if (case_) case_->SetModified(true);
}

int TMWTransaction::GetFirstAreaSlot() const { return SlotOf(firstArea_); }
int TMWTransaction::GetSecondAreaSlot() const { return SlotOf(secondArea_); }

// Keeps ascending area numbers: 5 added to 3, 7 lands between them, and a second 7 goes before the
// first. The returned pointer stays good when the list grows, since the entries live on the heap,
// but it ends with the entry, as in ForgetArea or Assign.
TWheelObject* TMWTransaction::AddWheel(TArea* area, float tariff) {
  auto wheel = std::make_unique<TWheelObject>(area, tariff, this);
  const auto at = std::find_if(wheels_.begin(), wheels_.end(), [&](const auto& w) {
    return w->GetAreaNumber() >= wheel->GetAreaNumber();
  });
  return wheels_.insert(at, std::move(wheel))->get();
}

// The sum is in displayed units, as the tariffs are, so it must be multiplied by the display base
// before it is combined with a stored price.
double TMWTransaction::GetTotalWheelingCost() const {
  double sum = 0;
  for (const auto& wheel : wheels_) sum += wheel->GetTariff();
  return sum;
}

void TMWTransaction::ForgetArea(const TArea* area) {
  // Without this test a null argument would match the wheeling entries that have no area and erase
  // them.
  if (!area) return;
  if (firstArea_ == area) firstArea_ = nullptr;
  if (secondArea_ == area) secondArea_ = nullptr;
  // Erasing destroys the entries, so pointers to them that AddWheel handed out must not be used
  // afterwards.
  std::erase_if(wheels_, [area](const auto& w) { return w->GetArea() == area; });
}

TArea* TMWTransaction::GetOtherArea(const TArea* area) const {
  if (!firstArea_ || !secondArea_ || !area) return nullptr;
  if (area == firstArea_) return secondArea_;
  if (area == secondArea_) return firstArea_;
  return nullptr;
}

std::string TMWTransaction::GetScheduleKindText(int kind) {
  return kind >= 0 && kind <= 4 ? kKindTexts[kind] : std::string();
}

std::string TMWTransaction::GetFirmText() const { return firm_ ? "Firm" : "Non-firm"; }

// Areas are carried over by slot, not by pointer, because the source may belong to another case.
// This transaction stays in its own case.
void TMWTransaction::Assign(const TMWTransaction& source) {
  // Copying onto itself would clear the very wheeling list that is about to be read.
  if (&source == this) return;
  mw_ = source.mw_;
  buyPrice_ = source.buyPrice_;
  sellPrice_ = source.sellPrice_;
  startTime_ = source.startTime_;
  endTime_ = source.endTime_;
  startDay_ = source.startDay_;
  endDay_ = source.endDay_;
  scheduleKind_ = source.scheduleKind_;
  firm_ = source.firm_;
  enabled_ = source.enabled_;
  id_ = source.id_;
  ramp_ = source.ramp_;
  const auto areaOfSlot = [this](int slot) { return case_ ? case_->GetArea(slot) : nullptr; };
  firstArea_ = areaOfSlot(source.GetFirstAreaSlot());
  secondArea_ = areaOfSlot(source.GetSecondAreaSlot());
  // Entries are appended in the source's order without sorting, and each takes its area number
  // afresh from this case's area.
  wheels_.clear();
  for (const auto& wheel : source.wheels_)
    wheels_.push_back(std::make_unique<TWheelObject>(areaOfSlot(wheel->GetAreaSlot()),
                                                     wheel->GetTariff(), this));
}

// ---------------------------------------------------------------------------------------
// Schedule

double TMWTransaction::GetScheduledMW(int day, double timeOfDay) const {
  // Comes before the other tests, so a disabled transaction gives 0 even when its kind is Always
  // On.
  if (!enabled_) return 0;
  // Both times at 0 mean that no window is set: the full amount applies, whatever the day or kind.
  if ((startTime_ == 0 && endTime_ == 0) || scheduleKind_ == KyMWTRAlwaysOn) return mw_;
  // c is the present moment and e the end of the window, on one scale: seconds of the day for the
  // daily kinds, seconds from the start day's midnight for specified days.
  double c = timeOfDay;
  double e = endTime_;
  switch (scheduleKind_) {
    case KyMWTREveryDay: break;
    case KyMWTRWeekdays:
      // On an excluded day the moment is put one second before the start, so the test after the
      // switch returns 0.
      if (day >= 5) c = startTime_ - 1;
      break;
    case KyMWTRWeekends:
      if (day <= 4) c = startTime_ - 1;
      break;
    default:
      // The start needs no shift, as its own day is the origin. Friday 22:00 to Monday 06:00 gives
      // a start of 79200 and an end of 21600 + 3 days = 280800; Sunday noon is 43200 + 2 days =
      // 216000, inside the window.
      c = MWTRWeekTime(startDay_, day, timeOfDay);
      e = MWTRWeekTime(startDay_, endDay_, endTime_);
      break;
  }
  if (c < startTime_) return 0;
  // The rise lies inside the window and the fall comes after its end. With start 3600, end 7200
  // and ramp 600, the result is half the amount at 3900, all of it from 4200 to 7200, and three
  // quarters at 7350. With a ramp of 0 neither sloped branch can be entered, so nothing is divided
  // by zero.
  const double r = ramp_;
  double result = 0;
  if (c >= startTime_ + r && c <= e) result = mw_;
  if (c < startTime_ + r) result = mw_ * (c - startTime_) / r;
  if (c > e && c < e + r) result = mw_ * (e + r - c) / r;
  return result;
}

// The amount must be above 0, so at the exact start of a ramp, where the scheduled MW is still 0,
// the transaction is not yet active.
bool TMWTransaction::IsActive(int day, double timeOfDay) const {
  return enabled_ && GetScheduledMW(day, timeOfDay) > 0;
}

double TMWTransaction::GetScheduledMWNow() const {
  const double now = static_cast<double>(TTesSimulationOptions::getCurrentTime());
  // The day is given separately, so the current time is cut down to the seconds within its day.
  return GetScheduledMW(TTesSimulationOptions::getCurrentDay(),
                        std::fmod(now, KySecondsPerDay));
}

// ---------------------------------------------------------------------------------------
// Field protocol

long double TMWTransaction::SGGetValue(std::uint16_t fieldType, int location, int mode,
                                       bool& valid) const {
  valid = true;
  // Converts between stored and displayed units: power is multiplied by the base, prices are
  // divided by it. With a base of 100, a stored 0.5 shows as 50 MW and a stored price of 2500 as
  // 25. A base of 0 shows prices as 0 instead of dividing.
  const double base = GetDisplaySBase();
  switch (fieldType) {
    case KyFieldMWTRSched: return std::fabs(mw_) * base;
    case KyFieldMWTRAct: return std::fabs(GetScheduledMWNow()) * base;
    case KyFieldMWTRBuy: return base != 0 ? buyPrice_ / base : 0;
    case KyFieldMWTRSell: return base != 0 ? sellPrice_ / base : 0;
    case KyFieldMWTRRampTime: return ramp_ / 60.0;
    case KyFieldWheelTariff: return GetTotalWheelingCost();
    case KyFieldWheelNumAreas: return GetWheelCount();
    case KyFieldMWTRAreaNum: {
      const TArea* area = AreaAt(location);
      // An area number counts as valid only while both areas are set; with one missing, neither
      // end is reported.
      if (area && firstArea_ && secondArea_) return area->GetNumber();
      valid = false;
      return 0;
    }
    default: valid = false; return TKyObject::SGGetValue(fieldType, location, mode, valid);
  }
}

std::string TMWTransaction::SGGetFieldText(std::uint16_t fieldType, int location,
                                           std::uint8_t width, std::uint8_t decimals,
                                           int reserved) const {
  switch (fieldType) {
    case KyFieldMWTRAreaNum:
    case KyFieldMWTRAreaName: {
      const TArea* area = AreaAt(location);
      // The location is checked here because AreaAt takes any value other than 0 as the second
      // area.
      if (!area || !firstArea_ || !secondArea_ || location < 0 || location > 1) return {};
      // The area formats its own number or name, which works because the same field ids are passed
      // on to it.
      return area->SGGetField(fieldType, 0, width, decimals);
    }
    case KyFieldMWTRStart: return ClockText(startTime_);
    case KyFieldMWTREnd: return ClockText(endTime_);
    case KyFieldMWTRStartDay: return MWTRDayName(startDay_);
    case KyFieldMWTREndDay: return MWTRDayName(endDay_);
    case KyFieldMWTRTransType: return GetFirmText();
    case KyFieldMWTRDayType: return GetScheduleKindText(scheduleKind_);
    case KyFieldMWTREnabled: return KyBooleanToYesNo(enabled_);
    case KyFieldWheelNumAreas: return IntToStrWidth(GetWheelCount(), width);
    case KyFieldMWTRSched:
    case KyFieldMWTRAct:
    case KyFieldMWTRBuy:
    case KyFieldMWTRSell:
    case KyFieldMWTRRampTime:
    case KyFieldWheelTariff: {
      // The flag is not looked at: SGGetValue has a case for each of these types and leaves it
      // true.
      bool valid = false;
      const long double v = SGGetValue(fieldType, location, 0, valid);
      return FormatRealWithDecimalsDot(width, decimals, static_cast<double>(v));
    }
    default: return TKyObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
  }
}

// Cases that break have dealt with the field and mark the case modified at the end. Text that
// can't be used returns true early, with the value and the mark untouched; false for an area field
// means a location other than 0 or 1, or no case.
bool TMWTransaction::PutDataText(std::uint16_t fieldType, const std::string& value,
                                 const std::string& extraText, int location) {
  const double base = GetDisplaySBase();
  const std::string trimmed = TrimCopy(value);
  auto number = [&trimmed](double current, bool& ok) {
    return DotOrLocaleStrToRealCheck(trimmed, ok, current);
  };
  bool ok = false;
  switch (fieldType) {
    case KyFieldMWTRAreaNum:
    case KyFieldMWTRAreaName: {
      if (location < 0 || location > 1 || !case_) return false;
      int slot = 0;
      if (fieldType == KyFieldMWTRAreaNum) {
        if (const std::optional<std::int32_t> n = WholeTextToInt(trimmed))
          slot = case_->FindAreaIndex(*n);
      } else {
        slot = case_->FindAreaIndexByName(trimmed);
      }
      // An unknown number or name keeps the present area, so an end can't be emptied by typing.
      if (slot <= 0) return true;
      (location == 0 ? firstArea_ : secondArea_) = case_->GetArea(slot);
      break;
    }
    case KyFieldMWTRStart:
    case KyFieldMWTREnd: {
      const std::optional<double> seconds = ParseTimeText(trimmed, true);
      if (!seconds) return true;
      (fieldType == KyFieldMWTRStart ? startTime_ : endTime_) = *seconds;
      break;
    }
    case KyFieldMWTRSched: {
      const double v = number(std::fabs(mw_) * base, ok);
      // A base of 0 leaves no way back to per unit. The sign typed is stored, though the grid
      // shows the magnitude: -50 with a base of 100 becomes -0.5.
      if (!ok || base == 0) return true;
      mw_ = static_cast<float>(v / base);
      break;
    }
    // The other price follows through the wheeling cost, which is kept as displayed: it
    // is brought to the stored unit first.
    case KyFieldMWTRBuy: {
      const double v = number(base != 0 ? buyPrice_ / base : 0, ok);
      if (!ok) return true;
      // With a base of 100 and wheeling of 2, a typed 30 stores 3000 here and 2800 for the sell
      // price, which then shows as 28.
      buyPrice_ = static_cast<float>(v * base);
      sellPrice_ = static_cast<float>(buyPrice_ - GetTotalWheelingCost() * base);
      break;
    }
    case KyFieldMWTRSell: {
      const double v = number(base != 0 ? sellPrice_ / base : 0, ok);
      if (!ok) return true;
      sellPrice_ = static_cast<float>(v * base);
      // The reverse of the buy case: a typed sell price of 28 stores 2800 and, with wheeling of 2
      // and a base of 100, a buy price of 3000.
      buyPrice_ = static_cast<float>(sellPrice_ + GetTotalWheelingCost() * base);
      break;
    }
    case KyFieldMWTRStartDay: startDay_ = static_cast<std::int16_t>(MWTRDayFromText(value)); break;
    case KyFieldMWTREndDay: endDay_ = static_cast<std::int16_t>(MWTRDayFromText(value)); break;
    case KyFieldMWTRTransType: {
      // The first letter decides, so "Firm" and "Non-firm" from GetFirmText read back; other
      // letters leave the flag as it is.
      const std::string first = KyFirstLetterUpper(trimmed);
      if (first == "F") firm_ = 1;
      else if (first == "N") firm_ = 0;
      break;
    }
    case KyFieldMWTRDayType: {
      // Weekdays and weekends share a first letter, so the whole word "WEEKENDS" is needed for the
      // latter, and any other W text means weekdays. Empty text matches no letter and keeps the
      // kind.
      const std::string upper = AsciiUpperText(trimmed);
      const char first = upper.empty() ? '\0' : upper[0];
      if (first == 'A') scheduleKind_ = KyMWTRAlwaysOn;
      else if (first == 'E') scheduleKind_ = KyMWTREveryDay;
      else if (first == 'S') scheduleKind_ = KyMWTRSpecifiedDays;
      else if (first == 'W') scheduleKind_ = upper == "WEEKENDS" ? KyMWTRWeekends : KyMWTRWeekdays;
      break;
    }
    case KyFieldMWTREnabled: enabled_ = TextToBoolean(value); break;
    case KyFieldMWTRRampTime: {
      const double minutes = number(ramp_ / 60.0, ok);
      if (!ok) return true;
      // Shown and typed in minutes, stored in seconds, the unit GetScheduledMW works in.
      ramp_ = static_cast<float>(minutes * 60.0);
      break;
    }
    default: return TKyObject::PutDataText(fieldType, value, extraText, location);
  }
  MarkModified();
  return true;
}

bool TMWTransaction::Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff,
                            bool& ask, std::u16string& yesCaption, std::u16string& noCaption,
                            const std::string& text) {
  // Defaults for the caller's prompt; the day, firm and kind cases replace the captions.
  ask = false;
  yesCaption = u"&Yes";
  noCaption = u"&No";
  switch (fieldType) {
    case KyFieldMWTRStartDay:
    case KyFieldMWTREndDay: {
      std::int16_t& day = fieldType == KyFieldMWTRStartDay ? startDay_ : endDay_;
      // Steps to the next day, with Sunday (6) or a number out of range going to Monday. The
      // caption names this next day, so a query can show what the toggle would set without setting
      // it.
      const auto next = static_cast<std::int16_t>(day >= 6 || day < 0 ? 0 : day + 1);
      yesCaption = UTF8ToWide(MWTRDayName(next));
      if (!KyToggleIsQuery(forceOn, forceOff)) day = next;
      break;
    }
    case KyFieldMWTRTransType:
      yesCaption = u"&Firm";
      noCaption = u"&Non-firm";
      firm_ = KyToggledBoolean(firm_ != 0, forceOn, forceOff) ? 1 : 0;
      break;
    case KyFieldMWTRDayType:
    {
      // Goes through the five kinds in order and from Always On back to Specified Days.
      const auto next = static_cast<std::uint8_t>(scheduleKind_ >= KyMWTRAlwaysOn ? 0 : scheduleKind_ + 1);
      yesCaption = UTF8ToWide(GetScheduleKindText(next));
      if (!KyToggleIsQuery(forceOn, forceOff)) scheduleKind_ = next;
      break;
    }
    case KyFieldMWTREnabled: enabled_ = KyToggledBoolean(enabled_, forceOn, forceOff); break;
    default:
      return TKyObject::Toggle(fieldType, location, forceOn, forceOff, ask, yesCaption,
                               noCaption, text);
  }
  // A query only asks for the captions, so it must not mark the case as changed.
  if (!KyToggleIsQuery(forceOn, forceOff)) MarkModified();
  return true;
}

int TMWTransaction::CheckValidity(int mode, std::uint16_t fieldType, int location,
                                  std::string& reason) const {
  const double now = static_cast<double>(TTesSimulationOptions::getCurrentTime());
  // Uses the same day and time of day as GetScheduledMWNow, so the verdict agrees with the present
  // MW shown. Only an active transaction goes on to the base class's checks.
  if (!IsActive(TTesSimulationOptions::getCurrentDay(), std::fmod(now, KySecondsPerDay))) {
    reason = "Transaction is not currently active";
    return 0;
  }
  return TKyObject::CheckValidity(mode, fieldType, location, reason);
}

std::string TMWTransaction::whoAmI(int style, int width) const {
  const auto part = [style, width](const TArea* area) {
    return area ? area->whoAmI(style, width) : std::string();
  };
  // A missing area leaves its part empty but the words stay, as in " to B ID 1" when the first
  // area is gone.
  return part(firstArea_) + " to " + part(secondArea_) + " ID " + std::string(1, id_);
}

}  // namespace ky
