// Schedules and their points: the step and interpolation rules, the field protocol, the
// SchedPoint SUBDATA block and the binary records.
#include "network/schedules/TimeSchedule.h"

#include <algorithm>
#include <cmath>

#include "foundation/CaptionLookup.h"
#include "foundation/DateTimeText.h"
#include "foundation/KyStream.h"
#include "foundation/NumberFormat.h"
#include "foundation/OwnedVector.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/ElementKeyFields.h"
#include "network/ElementRecordReader.h"
#include "objects/BasicObj.h"
#include "objects/KyObjectText.h"
#include "objects/PutDataRefusals.h"
#include "objects/SGFieldList.h"
#include "objects/SubDataLineSource.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

constexpr const char* kTimeScheduleSection = "TimeActions";
// In days, so about 0.09 second. It is ten times KyTimeMatchTolerance, and it lets a time that
// arithmetic has moved slightly off a point or a validity bound still count as lying on it.
constexpr double kInterpolationTolerance = 1e-6;

// The message that a point of that time exists: piece 1, the time as weekday and date, two
// blanks and the time, piece 2.
void ReportPointExists(double time) {
  // A time that cannot be split into date parts leaves the moment empty, and the message is still
  // shown with its two pieces joined around nothing.
  const std::optional<TDateTimeParts> parts = DecodeDateTime(time);
  std::string when;
  if (parts) {
    const TFormatSettings& fs = LocaleFormatSettings();
    when = FormatDatePattern("dddd, MM/dd/yyyy", time, *parts, fs) + "  " + LongTimeText(time);
  }
  std::u16string text = GetMsgText(kTimeScheduleSection, "KYS_Msg_SchedulePointAlreadyExists:1");
  text += UTF8ToWide(when);
  text += GetMsgText(kTimeScheduleSection, "KYS_Msg_SchedulePointAlreadyExists:2");
  KyMessageDlg(text, KyDlgInformation, KyBtnOK, 0, KyResultOK, false);
}

// Builds a field row whose value travels as text. Without a setter SetText stays empty, as for a
// point's date and hour, whose input TSchedPoint::PutDataText takes itself. The highest location
// is the last valid index, not a count: the four parts of a period give 3.
TKyFieldDef TextRow(std::uint16_t fieldType, int level,
                    std::function<std::string(const TKyObject&, int)> get,
                    std::function<void(TKyObject&, int, const std::string&)> set = {},
                    int highest = 0) {
  TKyFieldDef d;
  d.FieldType = fieldType;
  d.ValueType = TKyFieldValueType::Text;
  d.AuthorityLevel = level;
  d.HighestLocation = highest;
  d.GetText = std::move(get);
  d.SetText = std::move(set);
  return d;
}

// ---- Point rows ----

std::vector<TKyFieldDef> TimeSchedulePointRows() {
  // The getters and setters cast the object to TSchedPoint without a check, so these rows may
  // serve that class alone.
  std::vector<TKyFieldDef> rows;
  rows.push_back(TextRow(KyFieldTypeDate, KyAuthorityNever, [](const TKyObject& o, int) {
    const double t = static_cast<const TSchedPoint&>(o).Time();
    const std::optional<TDateTimeParts> p = DecodeDateTime(t);
    if (!p) return std::string();
    const TFormatSettings& fs = LocaleFormatSettings();
    return FormatDatePattern("dddd", t, *p, fs) + ", " + ShortDateText(t);
  }));
  rows.push_back(TextRow(KyFieldTypeHour, KyAuthorityNever, [](const TKyObject& o, int) {
    return LongTimeText(static_cast<const TSchedPoint&>(o).Time());
  }));
  TKyFieldDef value;
  value.FieldType = KyFieldSchedSValue;
  value.ValueType = TKyFieldValueType::Real;
  value.GetReal = [](const TKyObject& o, int) { return static_cast<const TSchedPoint&>(o).SValue; };
  // The value arrives as a double and is stored as a float, so digits beyond single precision are
  // lost here.
  value.SetReal = [](TKyObject& o, int, double v) {
    static_cast<TSchedPoint&>(o).SValue = static_cast<float>(v);
  };
  rows.push_back(std::move(value));
  TKyFieldDef yes;
  yes.FieldType = KyFieldSchedBValue;
  yes.ValueType = TKyFieldValueType::Boolean;
  yes.GetBoolean = [](const TKyObject& o, int) { return static_cast<const TSchedPoint&>(o).BValue; };
  yes.SetBoolean = [](TKyObject& o, int, bool v) { static_cast<TSchedPoint&>(o).BValue = v; };
  rows.push_back(std::move(yes));
  rows.push_back(KyTextField<TSchedPoint>(KyFieldSchedText, &TSchedPoint::TValue));
  rows.push_back(KyTextField<TSchedPoint>(KyFieldSchedAudio, &TSchedPoint::AValue));
  rows.push_back(TextRow(KyFieldTypeWhoAmI, KyAuthorityNever, [](const TKyObject& o, int) {
    return DateTimeCText(static_cast<const TSchedPoint&>(o).Time());
  }));
  return rows;
}

// ---- Schedule rows ----

TTSSchedule& S(TKyObject& o) { return static_cast<TTSSchedule&>(o); }
// The cast is unchecked: rows that go through S must be used with TTSSchedule objects, since an
// object of another class would be misread without an error.
const TTSSchedule& S(const TKyObject& o) { return static_cast<const TTSSchedule&>(o); }

TKyFieldDef FlagRow(std::uint16_t fieldType, bool TTSSchedule::*member) {
  return KyBooleanField<TTSSchedule>(fieldType, member);
}

// Replaces the date (or the time of day) of a moment by the one the text gives.
void SetDatePart(double& moment, const std::string& text, bool date) {
  const double day = std::floor(moment);
  if (date) {
    const std::optional<TDateTime> value = ParseDateTimeText(text);
    // The floor drops a time of day that came with the date text, so the moment keeps its own.
    if (value) moment = std::floor(*value) + (moment - day);
  } else {
    const std::optional<double> time = ParseTimeOfDayText(text);
    if (time) moment = day + *time;
  }
}

// Dates and times of a schedule: the locale's forms for a person, the fixed forms while an
// auxiliary file is written (files read the same under any settings).
std::string DateText(double moment) {
  return AuxFileWriteActive() ? FileDateText(moment) : ShortDateText(moment);
}
std::string TimeText(double moment) {
  return AuxFileWriteActive() ? FileTimeText(moment) : LongTimeText(moment);
}

std::vector<TKyFieldDef> ScheduleRows() {
  std::vector<TKyFieldDef> rows;
  rows.push_back(TextRow(KyFieldSchedNameTS, KyAuthorityNever,
                         [](const TKyObject& o, int) { return S(o).Name; },
                         [](TKyObject& o, int, const std::string& v) { S(o).Name = v; }));
  rows.push_back(TextRow(KyFieldSchedSuffix, KyAuthorityNever,
                         [](const TKyObject& o, int) { return S(o).Suffix; },
                         [](TKyObject& o, int, const std::string& v) { S(o).Suffix = v; }));
  rows.push_back(TextRow(
      KyFieldSchedTypeTS, KyAuthorityKeyField,
      [](const TKyObject& o, int) -> std::string {
        // A schedule of the audio type has no word here and reads as empty text.
        switch (S(o).ValueType) {
          case KySchedNumeric: return "Numeric";
          case KySchedBoolean: return "Boolean";
          case KySchedText: return "Text";
          default: return {};
        }
      },
      [](TKyObject& o, int, const std::string& v) {
        // The empty test must come first, because the next lines read the first character. That
        // letter alone decides, and it must be a capital; TTSSchedule::PutDataText passes its text
        // on in capitals. Another letter leaves the type unchanged.
        if (v.empty()) return;
        if (v[0] == 'B') S(o).ValueType = KySchedBoolean;
        if (v[0] == 'N') S(o).ValueType = KySchedNumeric;
        if (v[0] == 'T') S(o).ValueType = KySchedText;
      }));
  rows.push_back(FlagRow(KyFieldSchedPeriodic, &TTSSchedule::Periodic));
  rows.push_back(TextRow(
      KyFieldSchedPeriod, KyAuthorityEditable,
      [](const TKyObject& o, int location) {
        // The period is split anew on each read, with the location choosing the part: 1.5 days
        // reads as 1, 12, 0 and 0. A location outside 0 to 3 is clamped here, while SetSpanPart
        // refuses it on writing.
        const TKySpanParts p = SplitSpan(S(o).Period);
        const int parts[4] = {p.Days, p.Hours, p.Minutes, p.Seconds};
        return std::to_string(parts[std::clamp(location, 0, 3)]);
      },
      [](TKyObject& o, int location, const std::string& v) {
        SetSpanPart(S(o).Period, location, v);
      },
      3));
  rows.push_back(FlagRow(KyFieldSchedValidFrom, &TTSSchedule::ValidFrom));
  rows.push_back(TextRow(
      KyFieldSchedStartDate, KyAuthorityKeyField,
      [](const TKyObject& o, int) { return DateText(S(o).Start); },
      [](TKyObject& o, int, const std::string& v) { SetDatePart(S(o).Start, v, true); }));
  rows.push_back(TextRow(
      KyFieldSchedStartHour, KyAuthorityKeyField,
      [](const TKyObject& o, int) { return TimeText(S(o).Start); },
      [](TKyObject& o, int, const std::string& v) { SetDatePart(S(o).Start, v, false); }));
  rows.push_back(FlagRow(KyFieldSchedValidUntil, &TTSSchedule::ValidUntil));
  rows.push_back(TextRow(
      KyFieldSchedEndDate, KyAuthorityKeyField,
      [](const TKyObject& o, int) { return DateText(S(o).End); },
      [](TKyObject& o, int, const std::string& v) { SetDatePart(S(o).End, v, true); }));
  rows.push_back(TextRow(
      KyFieldSchedEndHour, KyAuthorityKeyField,
      [](const TKyObject& o, int) { return TimeText(S(o).End); },
      [](TKyObject& o, int, const std::string& v) { SetDatePart(S(o).End, v, false); }));
  rows.push_back(FlagRow(KyFieldSchedInterpolate, &TTSSchedule::Interpolate));
  return rows;
}

// The points of a list in time order (the list's own order when it is in order).
std::vector<const TSchedPoint*> PointsInTimeOrder(const TSchedPointList& list) {
  // The result borrows the points, so it is good until the list frees one of them. The list itself
  // keeps its order. The sort is stable so that points of equal time stay in list order, which
  // decides whose value comes first or last.
  std::vector<const TSchedPoint*> points;
  points.reserve(static_cast<std::size_t>(list.Count()));
  for (int i = 0; i < list.Count(); ++i) points.push_back(list.Item(i));
  if (!list.InTimeOrder())
    std::stable_sort(points.begin(), points.end(), [](const TSchedPoint* a, const TSchedPoint* b) {
      return a->Time() < b->Time();
    });
  return points;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Spans

TKySpanParts SplitSpan(double days) {
  // The sign is dropped, and the fraction of a day is rounded to whole seconds before it is split,
  // so that hours, minutes and seconds agree with one another.
  TKySpanParts p;
  days = std::fabs(days);
  p.Days = static_cast<int>(std::floor(days));
  long long seconds = std::llround((days - p.Days) * 86400.0);
  // Rounding can fill up the day: 1.999999 days leaves 86399.91 seconds, which rounds to 86400.
  // Without the carry the result would be 1 day and 24 hours; with it, it is 2 days and 0 hours.
  if (seconds >= 86400) {
    ++p.Days;
    seconds -= 86400;
  }
  p.Hours = static_cast<int>(seconds / 3600);
  p.Minutes = static_cast<int>(seconds / 60 % 60);
  p.Seconds = static_cast<int>(seconds % 60);
  return p;
}

// The inverse of SplitSpan for parts in their ranges. Nothing is checked or limited here: 36 hours
// simply add 1.5 days, which is why SetSpanPart limits the parts beforehand.
double JoinSpan(const TKySpanParts& p) {
  return p.Days + p.Hours / 24.0 + p.Minutes / 1440.0 + p.Seconds / 86400.0;
}

bool SetSpanPart(double& days, int location, std::string_view text) {
  std::string t = TrimCopy(text);
  if (!t.empty() && t.front() == '-') t.erase(0, 1);
  double number = 0;
  if (location < 0 || location > 3 || !StringClass::TryValToDouble(t, number)) return false;
  const int value = static_cast<int>(std::trunc(std::fabs(number)));
  // What the part keeps of another number is said to a caller that names the refusal.
  static constexpr const char* kParts[] = {"days", "hours", "minutes", "seconds"};
  // Days have no upper limit, which -1 marks for the wording and for the comparison below.
  const int highest = location == 0 ? -1 : location == 1 ? 23 : 59;
  const std::string part = std::string("the ") + kParts[location] + " of a time span are a whole number " +
                           (highest < 0 ? std::string("of 0 or more") : "from 0 to " + std::to_string(highest));
  // At most one note is made, the sign before the fraction and the fraction before the limit. Text
  // "-30" for the hours is noted for its sign, though it is also stored as 23. A note does not
  // stop the change.
  if (TrimCopy(text).front() == '-') NoteKyValueRefusal(part + " (the sign is dropped)");
  else if (number != std::trunc(number)) NoteKyValueRefusal(part + " (the fraction is dropped)");
  else if (highest >= 0 && value > highest) NoteKyValueRefusal(part + " (a larger one is taken as " + std::to_string(highest) + ")");
  // The other three parts come from the present span, so setting one part also rounds the span to
  // whole seconds and makes it non-negative. Hours "30" on a span of 1.5 days give 1 day and 23
  // hours.
  TKySpanParts p = SplitSpan(days);
  switch (location) {
    case 0: p.Days = value; break;
    case 1: p.Hours = std::min(value, 23); break;
    case 2: p.Minutes = std::min(value, 59); break;
    default: p.Seconds = std::min(value, 59); break;
  }
  days = JoinSpan(p);
  return true;
}

// ---------------------------------------------------------------------------------------
// Points

const TKyObjectClass& TSchedPoint::StaticClass() {
  // The specification is filled in by a lambda that runs once, on the first call. The same object
  // is returned from then on, so a class can be recognised by its address, as AcceptsSubData does.
  static const TKyObjectClass cls([] {
    TKyObjectClassSpec spec;
    spec.ClassName = "TSchedPoint";
    spec.Parent = &TKyObject::StaticClass();
    spec.Fields = TimeSchedulePointRows();
    // Date and hour together identify a point, since both are views of its one time.
    spec.PrimaryKeyFields = {{KyFieldTypeDate, 0}, {KyFieldTypeHour, 0}};
    return spec;
  }());
  return cls;
}

const TKyObjectClass& TSchedPoint::Class() const { return StaticClass(); }

std::string TSchedPoint::whoAmI(int, int) const { return DateTimeCText(time_); }

void TSchedPoint::AssignValues(const TSchedPoint& other) {
  time_ = other.time_;
  PointType = other.PointType;
  SValue = other.SValue;
  BValue = other.BValue;
  TValue = other.TValue;
  AValue = other.AValue;
}

std::string TSchedPoint::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                        std::uint8_t decimals, int reserved) const {
  return TKyObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
}

bool TSchedPoint::PutDataText(std::uint16_t fieldType, const std::string& value,
                              const std::string& extraText, int location) {
  if (fieldType == KyFieldTypeDate || fieldType == KyFieldTypeHour) {
    if (const std::optional<TDateTime> t = ParseDateTimeText(value)) time_ = *t;
    return true;
  }
  return TKyObject::PutDataText(fieldType, value, extraText, location);
}

// ---------------------------------------------------------------------------------------
// Point lists

TSchedPoint* TSchedPointList::Item(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return points_[static_cast<std::size_t>(index)].get();
}

// Equal neighbours count as in order. FindPoint and PointsInTimeOrder ask this on every call
// instead of keeping a flag, because SetTime and Append can change the order without the list
// noticing.
bool TSchedPointList::InTimeOrder() const {
  for (std::size_t i = 1; i < points_.size(); ++i)
    if (points_[i]->Time() < points_[i - 1]->Time()) return false;
  return true;
}

TSchedPoint* TSchedPointList::FindPoint(double time, int& index) const {
  const int count = Count();
  index = 0;
  if (count == 0) return nullptr;
  if (!InTimeOrder()) {
    // A block read out of order: look at every point; a new point goes to the end.
    for (int i = 0; i < count; ++i)
      if (std::fabs(points_[static_cast<std::size_t>(i)]->Time() - time) <= KyTimeMatchTolerance) {
        index = i;
        return points_[static_cast<std::size_t>(i)].get();
      }
    // With no order to keep, the end is as good a place as another, and the points already there
    // hold their indices.
    index = count;
    return nullptr;
  }
  // The first point not before Time - tolerance.
  const auto it = std::lower_bound(points_.begin(), points_.end(), time,
                                   [](const std::unique_ptr<TSchedPoint>& p, double t) {
                                     // The tolerance is taken off the wanted time so that a point
                                     // slightly before it is not skipped. With points at 1.0 and
                                     // 2.0, asking for 2.00000005 stops at index 1 and matches;
                                     // asking for 1.5 also stops at index 1, finds no match and
                                     // gives the place to insert.
                                     return p->Time() < t - KyTimeMatchTolerance;
                                   });
  index = static_cast<int>(it - points_.begin());
  if (it != points_.end() && std::fabs((*it)->Time() - time) <= KyTimeMatchTolerance)
    return it->get();
  return nullptr;
}

// The caller gets a point in both cases and must look at the created flag to tell a new one from
// one that may already carry values. The list owns the point; its address stays the same when
// later insertions shift the vector.
TSchedPoint* TSchedPointList::AddPoint(double time, bool& created) {
  int index = 0;
  if (TSchedPoint* existing = FindPoint(time, index)) {
    ReportPointExists(time);
    created = lastAddCreated_ = false;
    return existing;
  }
  auto point = std::make_unique<TSchedPoint>(time);
  point->Owner = this;
  TSchedPoint* raw = point.get();
  points_.insert(points_.begin() + index, std::move(point));
  created = lastAddCreated_ = true;
  return raw;
}

// The duplicate test comes before a change is made, so a refused move leaves the list as it was.
// The point object itself is kept and only changes place, so pointers to it stay good.
bool TSchedPointList::MovePoint(TSchedPoint* point, int currentIndex, double newTime) {
  int index = 0;
  if (FindPoint(newTime, index)) {
    ReportPointExists(newTime);
    return false;
  }
  // The index must still belong to this point. A stale or foreign pair is refused here without a
  // message, unlike a time that is taken.
  if (currentIndex < 0 || currentIndex >= Count() ||
      points_[static_cast<std::size_t>(currentIndex)].get() != point)
    return false;
  std::unique_ptr<TSchedPoint> moved = std::move(points_[static_cast<std::size_t>(currentIndex)]);
  points_.erase(points_.begin() + currentIndex);
  // The target index was found while the point was still in the list, so removing it from an
  // earlier place shifts the target down by one. With times 1, 2, 3 and 4, moving the first to 3.5
  // finds index 3, which becomes 2 in the remaining 2, 3, 4 and gives 2, 3, 3.5, 4.
  if (currentIndex < index) --index;
  moved->SetTime(newTime);
  points_.insert(points_.begin() + std::min(index, Count()), std::move(moved));
  return true;
}

// The time is worked out from the start for each step instead of being added up, so rounding
// errors do not grow. From 100 with steps of 6 hours, the fourth point is at 100.75. A time that
// is already taken keeps its point and brings up the message of AddPoint; a count of zero or less
// adds nothing.
void TSchedPointList::AddRegularPoints(int count, double stepHours, double start) {
  bool created = false;
  for (int k = 0; k < count; ++k) AddPoint(start + k * stepHours / 24.0, created);
}

TSchedPoint* TSchedPointList::Append(std::unique_ptr<TSchedPoint> point) {
  point->Owner = this;
  points_.push_back(std::move(point));
  return points_.back().get();
}

void TSchedPointList::CopyFrom(const TSchedPointList& other) {
  // Clearing the points would empty the source too if a list were copied onto itself.
  if (&other == this) return;
  points_.clear();
  lastAddCreated_ = other.lastAddCreated_;
  for (const auto& p : other.points_) {
    auto copy = std::make_unique<TSchedPoint>();
    copy->AssignValues(*p);
    // Append makes this list the owner of the copy, since AssignValues leaves the owner out.
    Append(std::move(copy));
  }
}

std::vector<std::string> TSchedPointList::WriteSubData(char delimiter, int indent) const {
  if (points_.empty()) return {};
  // A negative indent becomes zero; turned into an unsigned size it would ask for an enormous
  // string.
  const std::string pad(static_cast<std::size_t>(std::max(indent, 0)), ' ');
  std::vector<std::string> lines;
  lines.push_back(pad + "<SUBDATA SchedPoint>");
  lines.push_back(pad + "  //Date   Hour  PointType  Value  BValue  TValue  AValue");
  for (const auto& p : points_) {
    std::string line = pad + "  ";
    // Date and hour share one quoted item, so a line has six items although the heading above
    // names seven columns. ReadSubData counts on those six and on their order.
    line += KyQuoteText(FileDateTimeText(p->Time()), '"');
    line += delimiter;
    line += KyQuoteText(std::to_string(p->PointType), '"');
    line += delimiter;
    // Every digit the value needs to read back equal, right-aligned in eight characters.
    std::string value = FormatSingleRoundTrip(p->SValue);
    if (value.size() < 8) value.insert(0, 8 - value.size(), ' ');
    line += value;
    line += delimiter;
    line += KyQuoteText(KyBooleanToYesNo(p->BValue), '"');
    line += delimiter;
    line += KyQuoteText(p->TValue, '"');
    line += delimiter;
    line += KyQuoteText(p->AValue, '"');
    lines.push_back(std::move(line));
  }
  lines.push_back(pad + "</SUBDATA>");
  return lines;
}

bool TSchedPointList::ReadSubData(TSubDataLineSource& source, char delimiter, IKyLogSink* log,
                                  const std::string& description) {
  // The old points go before the first line is read, so a block that breaks off leaves the points
  // read up to there, not the former ones.
  points_.clear();
  static const std::string typeName = "SchedPointList";
  std::string raw;
  while (source.ReadStatement(raw)) {
    const std::string line = TrimCopy(raw);
    if (IsSubDataEndLine(line)) return true;
    const auto items = KyParseDelimitedValues(TSchedPoint::StaticClass(), line, delimiter);
    // Fewer than two items are reported as missing parameters. From two to five, the line goes on
    // to the test below and is reported as bad syntax.
    if (!items || items->size() < 2) {
      LogSubDataLineWarning(log, kTimeScheduleSection,
                            "KYS_Log_WarningInsubdatathelinedoesnothaveenoughparameters",
                            description, typeName, line);
      continue;
    }
    const std::vector<std::string>& v = *items;
    std::optional<TDateTime> time;
    std::int32_t type = 0;
    double value = 0;
    if (v.size() >= 6) time = ParseDateTimeText(v[0]);
    // The item count is tested first because the items are read by index. The type must fit the
    // signed byte it is stored in: 127 is taken, while 128 makes the line invalid instead of
    // wrapping to -128.
    if (v.size() < 6 || !time || !StringClass::TryValToInt(TrimCopy(v[1]), type) ||
        type < -128 || type > 127 || !StringClass::TryValToDouble(TrimCopy(v[2]), value)) {
      LogSubDataLineWarning(log, kTimeScheduleSection, "KYS_Log_WarningInsubdatathelinehasaninvalidsyntax",
                            description, typeName, line);
      continue;
    }
    auto point = std::make_unique<TSchedPoint>(*time);
    point->PointType = static_cast<std::int8_t>(type);
    point->SValue = static_cast<float>(value);
    point->BValue = TextToBoolean(TrimCopy(v[3]));
    point->TValue = v[4];
    point->AValue = v[5];
    // Points are added as they come, without a look at duplicates or order, which is why the
    // searches in this class cope with a list out of order.
    Append(std::move(point));
  }
  return false;
}

bool TSchedPointList::LoadFromStream(TKyStream& stream, int version, std::string* errorText) {
  TElementRecordReader in(stream, errorText, "Schedule point list");
  std::int32_t count = 0;
  if (!in.Get(count, "point count")) return false;
  // A point holds at least a time, a type, a value and a flag.
  if (count < 0 || !in.Room(count, 14, "point count")) return false;
  // The points are gathered apart and replace the list after the last one has been read, so a
  // failure halfway leaves the list untouched.
  std::vector<std::unique_ptr<TSchedPoint>> read;
  read.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    double time = 0;
    std::int8_t type = 0;
    float value = 0;
    std::uint8_t flag = 0;
    if (!in.Get(time, "point time") || !in.Get(type, "point type") ||
        !in.Get(value, "point value") || !in.Get(flag, "point flag"))
      return false;
    auto point = std::make_unique<TSchedPoint>(time);
    point->PointType = type;
    point->SValue = value;
    point->BValue = flag != 0;
    if (version >= KyTSBVersionPointTexts &&
        (!in.GetText16(point->TValue, "point text") || !in.GetText16(point->AValue, "point audio")))
      return false;
    read.push_back(std::move(point));
  }
  points_.clear();
  for (auto& p : read) Append(std::move(p));
  return true;
}

// The order and widths must match LoadFromStream value by value, since the record carries no field
// marks. The same version must also be given on both sides, or the two texts of a point would be
// read as the start of the next one.
void TSchedPointList::SaveToStream(TKyStream& stream, int version) const {
  TElementRecordWriter out(stream, nullptr, "Schedule point list");
  out.Put(static_cast<std::int32_t>(points_.size()));
  for (const auto& p : points_) {
    out.Put(p->Time());
    out.Put(p->PointType);
    out.Put(p->SValue);
    out.PutByte(p->BValue ? 1 : 0);
    if (version >= KyTSBVersionPointTexts) {
      out.PutText16(p->TValue);
      out.PutText16(p->AValue);
    }
  }
}

// ---------------------------------------------------------------------------------------
// Schedules

TSGFieldList TTSScheduleClass::NewRequiredFieldList() const {
  TSGFieldList list;
  list.AddField(KyFieldSchedTypeTS, 0);
  return list;
}

std::vector<const TKyObjectClass*> TTSScheduleClass::GetSubDataClasses() const {
  // Must name the same classes that TTSSchedule::AcceptsSubData takes.
  return {&TSchedPoint::StaticClass()};
}

const TTSScheduleClass& TTSSchedule::StaticClass() {
  static const TTSScheduleClass cls([] {
    TKyObjectClassSpec spec;
    spec.ClassName = "TTSSchedule";
    spec.Parent = &TKyObject::StaticClass();
    spec.Fields = ScheduleRows();
    spec.PrimaryKeyFields = {{KyFieldSchedNameTS, 0}, {KyFieldSchedSuffix, 0}};
    return spec;
  }());
  return cls;
}

const TKyObjectClass& TTSSchedule::Class() const { return StaticClass(); }

TTSSchedule::TTSSchedule() = default;

TTSSchedule::TTSSchedule(std::string_view name, std::string_view suffix)
    : Name(name), Suffix(suffix) {}

// BeforeDestruction is called here, while the members and overrides of this class still exist; in
// the base destructor they would already be gone.
TTSSchedule::~TTSSchedule() { BeforeDestruction(); }

std::string TTSSchedule::whoAmI(int, int) const { return Name + "." + Suffix; }

// Derives the suffix from type, period and number of points: a numeric schedule with a period of
// 1.5 days and 24 points gets "Num.PER1d12h0m0s.N24", a Yes/No one without a period and with 3
// points gets "Y/N.NPER.N3". An existing suffix is overwritten. Changes made directly through
// Points() or the public fields do not call this, so the caller has to.
void TTSSchedule::RebuildSuffix() {
  static const char* const kTypes[] = {"Num", "Y/N", "Txt", "Aud"};
  // ValueType is a public byte, so it is limited to the last entry before it indexes the table.
  std::string text = kTypes[std::min<int>(ValueType, 3)];
  text += '.';
  if (Periodic) {
    const TKySpanParts p = SplitSpan(Period);
    text += "PER" + std::to_string(p.Days) + "d" + std::to_string(p.Hours) + "h" +
            std::to_string(p.Minutes) + "m" + std::to_string(p.Seconds) + "s";
  } else {
    text += "NPER";
  }
  text += ".N" + std::to_string(points_.Count());
  Suffix = std::move(text);
}

void TTSSchedule::Assign(const TTSSchedule& other) {
  if (&other == this) return;
  Interpolate = other.Interpolate;
  ValueType = other.ValueType;
  Periodic = other.Periodic;
  ValidFrom = other.ValidFrom;
  ValidUntil = other.ValidUntil;
  Start = other.Start;
  End = other.End;
  Name = other.Name;
  Suffix = other.Suffix;
  Period = other.Period;
  points_.CopyFrom(other.points_);
}

int TTSSchedule::FindPointInWindow(double shift, double upper, double lower, double& time) const {
  time = KyNoTime;
  // A period that is not positive is turned away here, before the division by PeriodHours below.
  if (points_.Count() == 0 || HasBadPeriod()) return -1;
  // Start and end move with the shift and can only narrow the window. If that leaves the upper
  // bound at or below the lower one, no point fits and the result is -1.
  if (ValidFrom && Start + shift > lower) lower = Start + shift;
  if (ValidUntil && End + shift < upper) upper = End + shift;
  double g = 0;
  if (Periodic) {
    const double first = PointsInTimeOrder(points_).front()->Time();
    const double e = first + shift;
    // Picks the latest repetition whose first point is not after the upper bound. With a first
    // point at 100.25, a period of 1 day, no shift and an upper bound of 103.5, the floor of 3.25
    // gives an offset of 3 days, and the first point falls at 103.25.
    g = Period * std::floor((upper - e) * 24.0 / PeriodHours());
  }
  for (int i = 0; i < points_.Count(); ++i) {
    const double t = points_.Item(i)->Time() + shift + g;
    if (t > lower && t <= upper) {
      time = t;
      return i;
    }
  }
  return -1;
}

// Finds the two points around the time and takes the value on the straight line between them. A
// schedule without a period has no value outside its first and last point; a periodic one also
// runs from its last point to the first of the next repetition.
bool TTSSchedule::InterpolatedValueAt(double shift, double time, float& value) const {
  value = 0;
  if (points_.Count() == 0 || HasBadPeriod()) return false;
  if (ValidFrom && time + kInterpolationTolerance < Start + shift) return false;
  if (ValidUntil && time - kInterpolationTolerance > End + shift) return false;
  const std::vector<const TSchedPoint*> points = PointsInTimeOrder(points_);
  const double first = points.front()->Time() + shift;
  const double last = points.back()->Time() + shift;
  double g = 0;
  if (Periodic) {
    // Chooses the repetition that the time falls into, so that the time lies between the shifted
    // first point and one period later.
    g = Period * std::floor((time - first) * 24.0 / PeriodHours());
  } else if (!(time + kInterpolationTolerance > first && time - kInterpolationTolerance < last)) {
    return false;
  }
  std::size_t i = 0;
  while (i < points.size() && !(points[i]->Time() + shift + g > time - kInterpolationTolerance))
    ++i;
  double t0 = 0;
  double t1 = 0;
  float v0 = 0;
  float v1 = 0;
  if (i == points.size()) {
    // The time is past the last point of this repetition, so the line leads to the first point of
    // the next. With values 10 at 0.25 and 20 at 0.75, a period of 1 and time 2.0, the offset is
    // 1, the ends are 1.75 and 2.25, and the value is 15.
    t0 = last + g;
    v0 = points.back()->SValue;
    t1 = first + g + Period;
    v1 = points.front()->SValue;
  } else if (i == 0) {
    // The time lies on the first point within the tolerance; there is no earlier point to draw a
    // line from.
    value = points.front()->SValue;
    return true;
  } else {
    t0 = points[i - 1]->Time() + shift + g;
    v0 = points[i - 1]->SValue;
    t1 = points[i]->Time() + shift + g;
    v1 = points[i]->SValue;
  }
  // Two points at one time: the later one's value holds from there on.
  if (t1 == t0) {
    value = v1;
    return true;
  }
  value = static_cast<float>(v0 + (v1 - v0) * (time - t0) / (t1 - t0));
  return true;
}

bool TTSSchedule::LoadFromStream(TKyStream& stream, int version, std::string* errorText) {
  TElementRecordReader in(stream, errorText, "Schedule record");
  std::uint8_t type = 0;
  std::uint8_t periodic = 0;
  if (!in.Get(type, "value type") || !in.Get(periodic, "periodic flag")) return false;
  double period = 0;
  if (version >= KyTSBVersionPeriodAsDouble) {
    if (!in.Get(period, "period")) return false;
  } else {
    std::int32_t days = 0;
    std::int32_t hours = 0;
    if (!in.Get(days, "period days") || !in.Get(hours, "period hours")) return false;
    // Older records hold whole days and hours: 2 days and 12 hours give 2.5. Just the low 16 bits
    // of the days count, so a stored -1 reads as 65535.
    period = static_cast<std::uint16_t>(days) + hours / 24.0;
  }
  std::uint8_t from = 0;
  std::uint8_t until = 0;
  double start = 0;
  double end = 0;
  std::string name;
  std::string suffix;
  if (!in.Get(from, "valid-from flag") || !in.Get(until, "valid-until flag") ||
      !in.Get(start, "start") || !in.Get(end, "end") || !in.GetText16(name, "name") ||
      !in.GetText16(suffix, "suffix"))
    return false;
  in.SetSubject("Schedule record \"" + name + "\"");
  TSchedPointList points;
  if (!points.LoadFromStream(stream, version, errorText)) return false;
  std::uint8_t flags = 0;
  if (version >= KyTSBVersionScheduleFlags && !in.Get(flags, "flag byte")) return false;
  // Nothing in the schedule is changed before this line, so a record that fails earlier leaves it
  // as it was. A type byte above the last known type is taken as audio.
  ValueType = std::min<std::uint8_t>(type, KySchedAudio);
  Periodic = periodic != 0;
  Period = period;
  ValidFrom = from != 0;
  ValidUntil = until != 0;
  Start = start;
  End = end;
  Name = name;
  Suffix = suffix;
  // The points are copied rather than moved so that their owner becomes this schedule's list and
  // not the local one, which ends with this call.
  points_.CopyFrom(points);
  // Interpolation is kept for numeric schedules alone: a flag byte of 3 on a Yes/No schedule sets
  // just ApplyAsEvents. Versions without the byte leave both flags off.
  Interpolate = (flags & 0x01) != 0 && ValueType == KySchedNumeric;
  ApplyAsEvents = (flags & 0x02) != 0;
  return true;
}

void TTSSchedule::SaveToStream(TKyStream& stream, int version) const {
  TElementRecordWriter out(stream, nullptr, "Schedule record");
  out.Put(ValueType);
  out.PutByte(Periodic ? 1 : 0);
  if (version >= KyTSBVersionPeriodAsDouble) {
    out.Put(Period);
  } else {
    const TKySpanParts p = SplitSpan(Period);
    // In the older form minutes and seconds are lost, so a period of 90 minutes comes back as 1
    // hour. Days are cut to 16 bits, as the reader does.
    out.Put(static_cast<std::int32_t>(static_cast<std::uint16_t>(p.Days)));
    out.Put(static_cast<std::int32_t>(p.Hours));
  }
  out.PutByte(ValidFrom ? 1 : 0);
  out.PutByte(ValidUntil ? 1 : 0);
  out.Put(Start);
  out.Put(End);
  out.PutText16(Name);
  out.PutText16(Suffix);
  points_.SaveToStream(stream, version);
  if (version >= KyTSBVersionScheduleFlags)
    out.PutByte((Interpolate ? 0x01U : 0U) | (ApplyAsEvents ? 0x02U : 0U));
}

bool TTSSchedule::AcceptsSubData(const TKyObjectClass& cls) const {
  // Comparing addresses is enough because StaticClass returns one static object.
  return &cls == &TSchedPoint::StaticClass();
}

std::vector<std::string> TTSSchedule::WriteSubData(char delimiter, int indent) const {
  return points_.WriteSubData(delimiter, indent);
}

bool TTSSchedule::ReadSubData(TSubDataLineSource& source, char delimiter, IKyLogSink* log) {
  const bool ended = points_.ReadSubData(source, delimiter, log, GetDescription(0, true));
  // The number of points is part of the suffix, so it is rebuilt even when the block broke off
  // before its end line.
  RebuildSuffix();
  return ended;
}

bool TTSSchedule::Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff,
                         bool& ask, std::u16string& yesCaption, std::u16string& noCaption,
                         const std::string& text) {
  const bool done =
      TKyObject::Toggle(fieldType, location, forceOn, forceOff, ask, yesCaption, noCaption, text);
  // A toggle can change the Periodic flag, which the suffix spells out.
  RebuildSuffix();
  return done;
}

std::string TTSSchedule::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                        std::uint8_t decimals, int reserved) const {
  return TKyObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
}

bool TTSSchedule::PutDataText(std::uint16_t fieldType, const std::string& value,
                              const std::string& extraText, int location) {
  // The value is passed on trimmed and in capitals, so a name put as " sched1 " arrives as
  // "SCHED1". The extra text is passed on as it stands.
  const bool done =
      TKyObject::PutDataText(fieldType, UpperTrim(value), extraText, location);
  RebuildSuffix();
  return done;
}

// ---------------------------------------------------------------------------------------
// The case's list

TTSSchedule* TTSScheduleList::Item(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return items_[static_cast<std::size_t>(index)].get();
}

TTSSchedule* TTSScheduleList::Add(std::unique_ptr<TTSSchedule> schedule) {
  items_.push_back(std::move(schedule));
  return items_.back().get();
}

bool TTSScheduleList::Remove(const TTSSchedule* schedule) { return EraseOwned(items_, schedule); }

TTSSchedule* TTSScheduleList::FindByNameAndSuffix(std::string_view name,
                                                  std::string_view suffix) const {
  const std::string wanted = UpperTrim(name);
  for (const auto& s : items_)
    if (UpperTrim(s->Name) == wanted && (suffix.empty() || s->Suffix == suffix)) return s.get();
  return nullptr;
}

// Goes one above the highest number in use and does not fill gaps. With "Sched3", "SCHED7.5" and
// "SchedA", the first leads to 4, the second counts as 7 and leads to 8, and the third is passed
// over, so the answer is "8". With no such names it is "1".
std::string TTSScheduleList::NextDefaultNumber() const {
  long long n = 1;
  for (const auto& s : items_) {
    const std::string& name = s->Name;
    if (name.size() <= 5 || UpperTrim(name.substr(0, 5)) != "SCHED") continue;
    const std::string rest = name.substr(5);
    // Letters, signs and blanks rule a name out before the conversion; a rest made of digits and
    // points can still fail there and is then passed over too.
    if (rest.find_first_not_of("0123456789.") != std::string::npos) continue;
    double number = 0;
    if (!StringClass::TryValToDouble(rest, number)) continue;
    const long long whole = static_cast<long long>(std::trunc(number));
    if (whole >= n) n = whole + 1;
  }
  return std::to_string(n);
}

void TTSScheduleList::RefusePeriodsNotPositive(IKyLogSink* log) {
  for (const auto& s : items_) {
    if (!s->HasBadPeriod()) continue;
    std::u16string text = GetLogText(kTimeScheduleSection, "KYS_Log_PeriodicScheduleWithoutPeriod:1");
    // The name for the log is taken before the suffix is rebuilt, so the line shows the schedule
    // with the suffix it had until now.
    text += UTF8ToWide(s->whoAmI(0, 0));
    text += GetLogText(kTimeScheduleSection, "KYS_Log_PeriodicScheduleWithoutPeriod:2");
    if (log)
      log->AddLine(text, false);
    else
      AddMessageToLog(text, false);
    // The flag must be cleared before the rebuild, so that the new suffix says NPER. Period keeps
    // its value, which no longer matters to the step and interpolation rules.
    s->Periodic = false;
    s->RebuildSuffix();
  }
}

bool TTSScheduleList::LoadFromStream(TKyStream& stream, int version, std::string* errorText) {
  TElementRecordReader in(stream, errorText, "Schedule list");
  std::int32_t count = 0;
  if (!in.Get(count, "schedule count")) return false;
  // A schedule record holds at least 34 bytes.
  if (count < 0 || !in.Room(count, 34, "schedule count")) return false;
  for (std::int32_t i = 0; i < count; ++i) {
    auto schedule = std::make_unique<TTSSchedule>();
    if (!schedule->LoadFromStream(stream, version, errorText)) return false;
    // The record has to be read in full before this test, as the next one starts right behind it.
    // The search also covers schedules added earlier in this loop, so of two equal records in one
    // stream the first stays.
    if (!FindByNameAndSuffix(schedule->Name, schedule->Suffix)) Add(std::move(schedule));
  }
  return true;
}

void TTSScheduleList::SaveToStream(TKyStream& stream, int version) const {
  stream.WriteValue(static_cast<std::int32_t>(items_.size()));
  for (const auto& s : items_) s->SaveToStream(stream, version);
}

}  // namespace ky
