// Load schedules: a named table of (time of day, scale) points that scales load over a day,
// with one day for every day, one per weekday, or one for weekdays and one for the weekend.
// The case keeps a list of schedules; they come from older load-schedule text files and from
// the load-change lists of old area and zone records, are saved in the native case file, and
// are an object type of auxiliary files ("Schedule"), whose points travel as a SUBDATA block
// ("LoadScale"). A schedule can be disabled.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/DateTime.h"
#include "objects/KyObject.h"

namespace ky {

class IKyLogSink;
class TKyStream;
class TSubDataLineSource;

inline constexpr std::uint16_t KyFieldTypeSchedName = 239;
inline constexpr std::uint16_t KyFieldTypeSchedStatus = 240;
inline constexpr std::uint16_t KyFieldTypeSchedValue = 241;
inline constexpr std::uint16_t KyFieldTypeSchedType = 242;
inline constexpr std::uint16_t KyFieldTypeSchedCount = 243;

// Schedule types.
inline constexpr std::uint8_t KyScheduleDaily = 0;
inline constexpr std::uint8_t KyScheduleWeekly = 1;
inline constexpr std::uint8_t KyScheduleWeekdayWeekend = 2;

// The longest schedule name (the native record holds 24 characters).
inline constexpr std::size_t KyScheduleNameLength = 24;

// One point: seconds since the start of the day and the scale. It offers no fields.
class TLoadScale : public TKyObject {
 public:
  TLoadScale(long double time, float scale) : time_(time), scale_(scale) {}

  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;

  long double GetTime() const { return time_; }
  float GetScale() const { return scale_; }

 private:
  long double time_;
  float scale_;
};

using TLoadScaleList = std::vector<std::unique_ptr<TLoadScale>>;

class TSchedule : public TKyObject {
 public:
  // Named "Default", value 1, enabled, daily, without points.
  TSchedule();
  explicit TSchedule(std::string_view name);

  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;

  // Reads the native record (points appended in file order). Null with the reason when the
  // record is short or its point count runs past the stream.
  static std::unique_ptr<TSchedule> CreateFromStream(TKyStream& stream, std::string* errorText);
  // The native record: the name as a 25-byte short text (length byte and 24 characters), the
  // value (double), disabled and type (bytes), the int32 point count, then per point the time
  // as a 10-byte extended real and the scale as a single.
  bool WriteToStream(TKyStream& stream, std::string* errorText) const;

  const std::string& GetName() const { return name_; }
  // Cut to 24 characters (not inside a UTF-8 sequence).
  void SetName(std::string_view name);
  double GetValue() const { return value_; }
  void SetValue(double value) { value_ = value; }
  bool GetDisabled() const { return disabled_; }
  void SetDisabled(bool disabled) { disabled_ = disabled; }
  std::uint8_t GetScheduleType() const { return type_; }
  void SetScheduleType(std::uint8_t type) { type_ = type; }
  int GetNumber() const { return number_; }
  void SetNumber(int number) { number_ = number; }

  const TLoadScaleList& Points() const { return points_; }
  int PointCount() const { return static_cast<int>(points_.size()); }
  void AddPoint(float scale, long double time);
  void ClearPoints() { points_.clear(); }
  // Day starts: Daily the first point; Weekly for d = 0..6 the point at d x (count div 7);
  // Weekday/Weekend for d = 0, 1 the point at d x (count div 2); null where there is none.
  void IndexDays();
  // Inspection, for tests and diagnostics: the indexed start of a day.
  const TLoadScale* DayStart(int day) const;
  // A point (0 s, 1.0) first when the first point is after midnight; a point (86400 s, 1.0)
  // last when the last point is before the end of the day.
  void CompleteDay();
  // "Daily", "Weekly", "Weekday/Weekend".
  static std::string TypeText(std::uint8_t type);

  // ---- SUBDATA ----
  // The LoadScale block: the opening line, each point's time (width 16, no decimals) and
  // scale (width 12, 4 decimals) after two blanks, the closing line. Nothing for another type.
  std::vector<std::string> WriteSubData(const TKyObjectClass& cls, char delimiter,
                                        int indent) const;
  // Reads a LoadScale block up to its closing line: the first valid line replaces the points;
  // a line whose values are no numbers is logged and skipped; the points end sorted by time.
  // False when the source ends before the closing line or for another type.
  bool ReadSubData(const TKyObjectClass& cls, TSubDataLineSource& source, char delimiter,
                   IKyLogSink* log);
  bool AcceptsSubData(const TKyObjectClass& cls) const override;
  // 0 for the points (written with every schedule without asking), 1 for any other type.
  int SubDataWriteMode(const TKyObjectClass& cls) const;

  // ---- Protocol ----
  std::string whoAmI(int style, int width) const override;
  int CheckValidity(int mode, std::uint16_t fieldType, int location,
                    std::string& reason) const override;

 private:
  TLoadScaleList points_;
  std::uint8_t type_ = KyScheduleDaily;
  std::string name_ = "Default";
  double value_ = 1.0;
  bool disabled_ = false;
  std::array<const TLoadScale*, 7> dayStarts_{};
  int number_ = 0;
};

// The case's schedules; frees them when destroyed.
class TScheduleList {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  // Null outside 0..Count-1.
  TSchedule* Item(int index) const;
  const std::vector<std::unique_ptr<TSchedule>>& Items() const { return items_; }
  TSchedule* Add(std::unique_ptr<TSchedule> schedule);
  // Frees the schedule; false when it is not in the list.
  bool Remove(const TSchedule* schedule);
  void Clear() { items_.clear(); }
  // The first schedule whose trimmed name equals the trimmed name without regard to case.
  TSchedule* FindByName(std::string_view name) const;
  // Each schedule's 1-based position becomes its number.
  void Renumber();

  // The list in the native case file: an int32 count, then the records.
  bool WriteToStream(TKyStream& stream, std::string* errorText) const;
  // Appends the schedules of such a block; false with the reason (the schedules read before
  // the damage are kept) when it is damaged.
  bool ReadFromStream(TKyStream& stream, std::string* errorText);

 private:
  std::vector<std::unique_ptr<TSchedule>> items_;
};

}  // namespace ky
