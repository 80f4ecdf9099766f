#include "objects/Schedule.h"

#include <algorithm>
#include <cstring>

#include "foundation/CaptionLookup.h"
#include "foundation/ExtendedReal.h"
#include "foundation/KyStream.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "foundation/Windows1252Text.h"
#include "objects/KyObjectText.h"
#include "objects/SGFieldList.h"
#include "objects/SubDataLineSource.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

constexpr std::string_view kScheduleCaptionSection = "Schedule";
constexpr std::string_view kInvalidLineKey = "KYS_Log_WarningInschedulethelinehasaninvalidsyntax";
// Bytes of one point in the native record: a 10-byte extended time and a single.
constexpr std::int64_t kSchedulePointBytes = 14;

// The first Count characters of a UTF-8 text.
std::string FirstCharacters(std::string_view text, std::size_t count) {
  std::size_t chars = 0;
  std::size_t i = 0;
  for (; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0U) == 0x80U) continue;
    if (chars == count) break;
    ++chars;
  }
  return std::string(text.substr(0, i));
}

class TScheduleClass : public TKyObjectClass {
 public:
  using TKyObjectClass::TKyObjectClass;
  // Only the schedule's own fields, only at location 0.
  std::u16string SGGetFieldAvail(std::uint16_t fieldType, int location, int& highestLocation,
                                 const IKyObjectDataModel* model) const override {
    highestLocation = 0;
    if (location != 0 || fieldType < KyFieldTypeSchedName || fieldType > KyFieldTypeSchedCount)
      return {};
    return TKyObjectClass::SGGetFieldAvail(fieldType, 0, highestLocation, model);
  }
  void addFileFormatFields(TSGFieldList& list) const override {
    list.AddField(KyFieldTypeSchedName, 0);
    list.AddField(KyFieldTypeSchedType, 0);
    list.AddField(KyFieldTypeSchedStatus, 0);
  }
  std::vector<const TKyObjectClass*> GetSubDataClasses() const override {
    return {&TLoadScale::StaticClass()};
  }
};

TKyFieldDef ScheduleTextField(std::uint16_t fieldType, int level,
                              std::function<std::string(const TSchedule&)> get) {
  TKyFieldDef d;
  d.FieldType = fieldType;
  d.ValueType = TKyFieldValueType::Text;
  d.AuthorityLevel = level;
  d.GetText = [get = std::move(get)](const TKyObject& o, int) {
    return get(static_cast<const TSchedule&>(o));
  };
  return d;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Points

const TKyObjectClass& TLoadScale::StaticClass() {
  static const TKySubDataBlockClass cls(
      TKyObjectClassSpec{"TLoadScale", &TKyObject::StaticClass(), {}, {}, {}});
  return cls;
}

const TKyObjectClass& TLoadScale::Class() const { return StaticClass(); }

// ---------------------------------------------------------------------------------------
// Schedule

TSchedule::TSchedule() = default;

TSchedule::TSchedule(std::string_view name) { SetName(name); }

const TKyObjectClass& TSchedule::StaticClass() {
  static const TScheduleClass cls([] {
    using T = TSchedule;
    TKyObjectClassSpec spec;
    spec.ClassName = "TSchedule";
    spec.Parent = &TKyObject::StaticClass();
    spec.Fields.push_back(ScheduleTextField(KyFieldTypeSchedName, KyAuthorityKeyField,
                                            [](const T& s) { return s.GetName(); }));
    TKyFieldDef status;
    status.FieldType = KyFieldTypeSchedStatus;
    status.ValueType = TKyFieldValueType::Boolean;
    status.GetBoolean = [](const TKyObject& o, int) { return !static_cast<const T&>(o).GetDisabled(); };
    status.SetBoolean = [](TKyObject& o, int, bool v) { static_cast<T&>(o).SetDisabled(!v); };
    spec.Fields.push_back(std::move(status));
    TKyFieldDef value;
    value.FieldType = KyFieldTypeSchedValue;
    value.ValueType = TKyFieldValueType::Real;
    value.GetReal = [](const TKyObject& o, int) { return static_cast<const T&>(o).GetValue(); };
    value.SetReal = [](TKyObject& o, int, double v) { static_cast<T&>(o).SetValue(v); };
    spec.Fields.push_back(std::move(value));
    TKyFieldDef type = ScheduleTextField(KyFieldTypeSchedType, KyAuthorityKeyField, [](const T& s) {
      return TSchedule::TypeText(s.GetScheduleType());
    });
    type.SetText = [](TKyObject& o, int, const std::string& v) {
      const std::string text = UpperTrim(v);
      std::uint8_t kind = KyScheduleDaily;
      if (text == "WEEKLY") kind = KyScheduleWeekly;
      if (text == "WEEKDAY/WEEKEND") kind = KyScheduleWeekdayWeekend;
      static_cast<T&>(o).SetScheduleType(kind);
    };
    spec.Fields.push_back(std::move(type));
    TKyFieldDef count;
    count.FieldType = KyFieldTypeSchedCount;
    count.ValueType = TKyFieldValueType::Integer;
    count.AuthorityLevel = KyAuthorityNever;
    count.GetInteger = [](const TKyObject& o, int) {
      return static_cast<std::int64_t>(static_cast<const T&>(o).PointCount());
    };
    spec.Fields.push_back(std::move(count));
    spec.PrimaryKeyFields = {{KyFieldTypeSchedName, 0}};
    return spec;
  }());
  return cls;
}

const TKyObjectClass& TSchedule::Class() const { return StaticClass(); }

void TSchedule::SetName(std::string_view name) {
  name_ = FirstCharacters(name, KyScheduleNameLength);
}

void TSchedule::AddPoint(float scale, long double time) {
  points_.push_back(std::make_unique<TLoadScale>(time, scale));
}

void TSchedule::IndexDays() {
  dayStarts_.fill(nullptr);
  const int count = PointCount();
  if (count == 0) return;
  auto at = [this](int i) { return points_[static_cast<std::size_t>(i)].get(); };
  switch (type_) {
    case KyScheduleWeekly:
      for (int d = 0; d < 7; ++d) dayStarts_[static_cast<std::size_t>(d)] = at(d * (count / 7));
      break;
    case KyScheduleWeekdayWeekend:
      for (int d = 0; d < 2; ++d) dayStarts_[static_cast<std::size_t>(d)] = at(d * (count / 2));
      break;
    default:
      dayStarts_[0] = at(0);
      break;
  }
}

const TLoadScale* TSchedule::DayStart(int day) const {
  if (day < 0 || day >= 7) return nullptr;
  return dayStarts_[static_cast<std::size_t>(day)];
}

void TSchedule::CompleteDay() {
  if (points_.empty()) return;
  if (points_.front()->GetTime() > 0)
    points_.insert(points_.begin(), std::make_unique<TLoadScale>(0.0L, 1.0F));
  if (points_.back()->GetTime() < KySecondsPerDay)
    points_.push_back(std::make_unique<TLoadScale>(KySecondsPerDay, 1.0F));
}

std::string TSchedule::TypeText(std::uint8_t type) {
  switch (type) {
    case KyScheduleWeekly: return "Weekly";
    case KyScheduleWeekdayWeekend: return "Weekday/Weekend";
    default: return "Daily";
  }
}

std::string TSchedule::whoAmI(int /*style*/, int /*width*/) const { return name_; }

int TSchedule::CheckValidity(int /*mode*/, std::uint16_t /*fieldType*/, int /*location*/,
                             std::string& reason) const {
  if (disabled_) {
    reason = "Schedule is disabled";
    return 0;
  }
  reason.clear();
  return 1;
}

bool TSchedule::AcceptsSubData(const TKyObjectClass& cls) const {
  return &cls == &TLoadScale::StaticClass();
}

int TSchedule::SubDataWriteMode(const TKyObjectClass& cls) const {
  return AcceptsSubData(cls) ? 0 : 1;
}

// ---- SUBDATA ----

std::vector<std::string> TSchedule::WriteSubData(const TKyObjectClass& cls, char delimiter,
                                                 int indent) const {
  if (&cls != &TLoadScale::StaticClass()) return {};
  const std::string pad(static_cast<std::size_t>(std::max(indent, 0)), ' ');
  std::vector<std::string> lines;
  lines.reserve(points_.size() + 2);
  lines.push_back(pad + "<SUBDATA " + TLoadScale::StaticClass().objectName() + ">");
  for (const auto& point : points_)
    lines.push_back(pad + "  " +
                    FormatRealWithDecimalsDot(16, 0, static_cast<double>(point->GetTime())) +
                    delimiter + FormatRealWithDecimalsDot(12, 4, point->GetScale()));
  lines.push_back(pad + "</SUBDATA>");
  return lines;
}

bool TSchedule::ReadSubData(const TKyObjectClass& cls, TSubDataLineSource& source,
                            char delimiter, IKyLogSink* log) {
  if (&cls != &TLoadScale::StaticClass()) return false;
  bool replaced = false;
  bool closed = false;
  std::string raw;
  while (source.ReadStatement(raw)) {
    const std::string line = TrimCopy(raw);
    if (IsSubDataEndLine(line)) {
      closed = true;
      break;
    }
    const auto values = KyParseDelimitedValues(TLoadScale::StaticClass(), line, delimiter);
    if (!values || values->size() < 2) continue;
    bool timeOk = false;
    bool scaleOk = false;
    const double time = DotOrLocaleStrToRealCheck((*values)[0], timeOk, 0);
    const double scale = DotOrLocaleStrToRealCheck((*values)[1], scaleOk, 0);
    if (!timeOk || !scaleOk) {
      if (log) {
        const std::string key(kInvalidLineKey);
        WideString text = GetLogText(kScheduleCaptionSection, key + ":1");
        text += UTF8ToWide(GetDescription(0, true));
        text += GetLogText(kScheduleCaptionSection, key + ":2");
        text += UTF8ToWide(line);
        text += GetLogText(kScheduleCaptionSection, key + ":3");
        log->AddLine(text, false);
      }
      continue;
    }
    if (!replaced) {
      points_.clear();
      replaced = true;
    }
    AddPoint(static_cast<float>(scale), time);
  }
  std::stable_sort(points_.begin(), points_.end(), [](const auto& a, const auto& b) {
    return static_cast<float>(a->GetTime()) < static_cast<float>(b->GetTime());
  });
  return closed;
}

// ---- Native record ----

std::unique_ptr<TSchedule> TSchedule::CreateFromStream(TKyStream& stream,
                                                       std::string* errorText) {
  auto fail = [errorText](const std::string& reason) -> std::unique_ptr<TSchedule> {
    if (errorText) *errorText = "Schedule record: " + reason;
    return nullptr;
  };
  std::uint8_t name[KyScheduleNameLength + 1] = {};
  double value = 1;
  std::uint8_t disabled = 0;
  std::uint8_t type = 0;
  std::int32_t count = 0;
  if (!stream.ReadExact(name, sizeof name)) return fail("the record ends inside the name");
  if (!stream.ReadValue(value) || !stream.ReadValue(disabled) || !stream.ReadValue(type) ||
      !stream.ReadValue(count))
    return fail("the record ends before its points");
  if (count < 0 || count > stream.Remaining() / kSchedulePointBytes)
    return fail("the point count (" + std::to_string(count) + ") runs past the end of the record");
  auto schedule = std::make_unique<TSchedule>();
  const std::size_t length = std::min<std::size_t>(name[0], KyScheduleNameLength);
  schedule->SetName(Windows1252ToUtf8(std::string(reinterpret_cast<const char*>(name + 1), length)));
  schedule->value_ = value;
  schedule->disabled_ = disabled != 0;
  schedule->type_ = type;
  schedule->points_.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    TKyExtendedBytes time{};
    float scale = 0;
    if (!stream.ReadExact(time.data(), time.size()) || !stream.ReadValue(scale))
      return fail("the record ends inside its points");
    schedule->AddPoint(scale, ExtendedBytesToLongDouble(time));
  }
  return schedule;
}

bool TSchedule::WriteToStream(TKyStream& stream, std::string* errorText) const {
  std::uint8_t name[KyScheduleNameLength + 1] = {};
  std::string text = Utf8ToWindows1252(name_);
  if (text.size() > KyScheduleNameLength) text.resize(KyScheduleNameLength);
  name[0] = static_cast<std::uint8_t>(text.size());
  std::memcpy(name + 1, text.data(), text.size());
  const auto count = static_cast<std::int32_t>(points_.size());
  bool ok = stream.WriteExact(name, sizeof name) && stream.WriteValue(value_) &&
            stream.WriteValue(static_cast<std::uint8_t>(disabled_ ? 1 : 0)) &&
            stream.WriteValue(type_) && stream.WriteValue(count);
  for (const auto& point : points_) {
    if (!ok) break;
    const TKyExtendedBytes time = LongDoubleToExtendedBytes(point->GetTime());
    ok = stream.WriteExact(time.data(), time.size()) && stream.WriteValue(point->GetScale());
  }
  if (!ok && errorText) *errorText = "The stream did not take the schedule " + name_ + ".";
  return ok;
}

// ---------------------------------------------------------------------------------------
// The list

TSchedule* TScheduleList::Item(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return items_[static_cast<std::size_t>(index)].get();
}

TSchedule* TScheduleList::Add(std::unique_ptr<TSchedule> schedule) {
  items_.push_back(std::move(schedule));
  return items_.back().get();
}

bool TScheduleList::Remove(const TSchedule* schedule) {
  const auto it = std::find_if(items_.begin(), items_.end(),
                               [schedule](const auto& s) { return s.get() == schedule; });
  if (it == items_.end()) return false;
  items_.erase(it);
  return true;
}

TSchedule* TScheduleList::FindByName(std::string_view name) const {
  const std::string key = AsciiLowerText(TrimCopy(name));
  for (const auto& schedule : items_)
    if (AsciiLowerText(TrimCopy(schedule->GetName())) == key) return schedule.get();
  return nullptr;
}

void TScheduleList::Renumber() {
  int number = 0;
  for (const auto& schedule : items_) schedule->SetNumber(++number);
}

bool TScheduleList::WriteToStream(TKyStream& stream, std::string* errorText) const {
  if (!stream.WriteValue(static_cast<std::int32_t>(items_.size()))) {
    if (errorText) *errorText = "The stream did not take the schedule count.";
    return false;
  }
  for (const auto& schedule : items_)
    if (!schedule->WriteToStream(stream, errorText)) return false;
  return true;
}

bool TScheduleList::ReadFromStream(TKyStream& stream, std::string* errorText) {
  std::int32_t count = 0;
  // A record takes at least its fixed part (name, value, flags, count).
  constexpr std::int64_t kFixedBytes = KyScheduleNameLength + 1 + 8 + 1 + 1 + 4;
  if (!stream.ReadValue(count) || count < 0 || count > stream.Remaining() / kFixedBytes) {
    if (errorText) *errorText = "Schedules: the count is missing or larger than the block";
    return false;
  }
  std::vector<std::unique_ptr<TSchedule>> read;
  read.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    std::unique_ptr<TSchedule> schedule = TSchedule::CreateFromStream(stream, errorText);
    if (!schedule) return false;
    read.push_back(std::move(schedule));
  }
  for (auto& schedule : read) items_.push_back(std::move(schedule));
  return true;
}

}  // namespace ky
