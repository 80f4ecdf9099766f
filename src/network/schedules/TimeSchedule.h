// Schedules of the time-step simulation: a named series of dated values (schedule points)
// of one value type (numeric, Yes/No, text or audio), optionally periodic and bounded by a
// start and an end. Subscriptions (SchedSubscription.h) bind a schedule to a field of a case
// object; at each time point a schedule answers with the point that falls into the point's
// window (the step rule, FindPointInWindow) or, for an interpolating numeric schedule, with
// the value interpolated at the point's time.
//
// Times are days since 30 December 1899 (the fraction is the time of day). The case owns one
// list of schedules (TTSScheduleList); they travel in auxiliary files as "TSSchedule" objects
// with a "SchedPoint" SUBDATA block, and in the time simulation binary file as the schedule
// list record.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "objects/KyObject.h"

namespace ky {

class IKyLogSink;
class TKyStream;
class TSubDataLineSource;
class TSchedPointList;

// Two times closer than this are the same time of a point (days).
inline constexpr double KyTimeMatchTolerance = 1e-7;
// The time that stands for no time.
inline constexpr double KyNoTime = 365000.0;

// Value types of a schedule.
inline constexpr std::uint8_t KySchedNumeric = 0;
inline constexpr std::uint8_t KySchedBoolean = 1;
inline constexpr std::uint8_t KySchedText = 2;
inline constexpr std::uint8_t KySchedAudio = 3;

// Field types of schedules and their points.
inline constexpr std::uint16_t KyFieldTypeDate = 774;
inline constexpr std::uint16_t KyFieldTypeHour = 775;
inline constexpr std::uint16_t KyFieldSchedSValue = 1468;
inline constexpr std::uint16_t KyFieldSchedBValue = 1469;
inline constexpr std::uint16_t KyFieldSchedText = 1749;
inline constexpr std::uint16_t KyFieldSchedAudio = 1750;
inline constexpr std::uint16_t KyFieldSchedNameTS = 239;
inline constexpr std::uint16_t KyFieldSchedSuffix = 1476;
inline constexpr std::uint16_t KyFieldSchedTypeTS = 242;
inline constexpr std::uint16_t KyFieldSchedPeriodic = 1454;
inline constexpr std::uint16_t KyFieldSchedPeriod = 2160;
inline constexpr std::uint16_t KyFieldSchedValidFrom = 1462;
inline constexpr std::uint16_t KyFieldSchedStartDate = 1457;
inline constexpr std::uint16_t KyFieldSchedStartHour = 1458;
inline constexpr std::uint16_t KyFieldSchedValidUntil = 1463;
inline constexpr std::uint16_t KyFieldSchedEndDate = 1459;
inline constexpr std::uint16_t KyFieldSchedEndHour = 1460;
inline constexpr std::uint16_t KyFieldSchedInterpolate = 2161;

// Versions of the time simulation binary file at which the schedule records change.
inline constexpr int KyTSBVersionScheduleFlags = 8;     // interpolate and event flags
inline constexpr int KyTSBVersionPointTexts = 9;        // point texts
inline constexpr int KyTSBVersionPeriodAsDouble = 10;   // the period as days (double)

// A period split into whole days, hours, minutes and seconds (of a non-negative span).
struct TKySpanParts {
  int Days = 0;
  int Hours = 0;
  int Minutes = 0;
  int Seconds = 0;
};
TKySpanParts SplitSpan(double days);
double JoinSpan(const TKySpanParts& parts);
// Replaces part Location (0 days, 1 hours, 2 minutes, 3 seconds) of the span by the text's
// number (a leading "-" dropped; hours above 23 become 23, minutes and seconds above 59
// become 59). False, span unchanged, when the text is no number or the location is
// outside 0..3.
bool SetSpanPart(double& days, int location, std::string_view text);

class TSchedPoint : public TKyObject {
 public:
  explicit TSchedPoint(double time = 0) : time_(time) {}

  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::string whoAmI(int style, int width) const override;

  double Time() const { return time_; }
  void SetTime(double time) { time_ = time; }
  std::int8_t PointType = 0;
  float SValue = 0;
  bool BValue = false;
  std::string TValue;
  std::string AValue;
  TSchedPointList* Owner = nullptr;

  // Copies the time and the five values (not the owner).
  void AssignValues(const TSchedPoint& other);

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value,
                   const std::string& extraText, int location) override;

 private:
  double time_;
};

// The points of one schedule, kept in ascending time order by AddPoint and MovePoint
// (a SUBDATA block is taken in file order).
class TSchedPointList {
 public:
  int Count() const { return static_cast<int>(points_.size()); }
  TSchedPoint* Item(int index) const;
  void Clear() { points_.clear(); }

  // The point within KyTimeMatchTolerance of Time (and its index); otherwise null and the
  // index at which a point of that time goes. Points out of time order are searched one by
  // one, so the answer holds whatever the order.
  TSchedPoint* FindPoint(double time, int& index) const;
  // A new point of that time in its place; the existing one (Created false) when a point is
  // there already, after the message that says so.
  TSchedPoint* AddPoint(double time, bool& created);
  // False (after the message) when another point is at the new time.
  bool MovePoint(TSchedPoint* point, int currentIndex, double newTime);
  void AddRegularPoints(int count, double stepHours, double start);
  // Appends a point as it stands, without any check (file order).
  TSchedPoint* Append(std::unique_ptr<TSchedPoint> point);
  void CopyFrom(const TSchedPointList& other);
  bool InTimeOrder() const;

  // Whether the last AddPoint made a point.
  bool LastAddCreated() const { return lastAddCreated_; }

  // The block's lines (opening and closing lines included); none for an empty list.
  std::vector<std::string> WriteSubData(char delimiter, int indent) const;
  // Replaces the points by the block's lines up to "</SUBDATA>" (false when the source ends
  // first). A line that does not read is logged (with Description) and passed over.
  bool ReadSubData(TSubDataLineSource& source, char delimiter, IKyLogSink* log,
                   const std::string& description);

  // The point list record. Reading replaces the points; false with the reason when the
  // record is damaged (the list then unchanged).
  bool LoadFromStream(TKyStream& stream, int version, std::string* errorText);
  void SaveToStream(TKyStream& stream, int version) const;

 private:
  std::vector<std::unique_ptr<TSchedPoint>> points_;
  bool lastAddCreated_ = false;
};

class TTSScheduleClass;

class TTSSchedule : public TKyObject {
 public:
  TTSSchedule();
  TTSSchedule(std::string_view name, std::string_view suffix);
  ~TTSSchedule() override;

  static const TTSScheduleClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::string whoAmI(int style, int width) const override;
  IKyObjectDataModel* GetDataModel() const override { return model_; }
  void SetDataModel(IKyObjectDataModel* model) { model_ = model; }

  bool Interpolate = false;
  bool ApplyAsEvents = false;
  std::uint8_t ValueType = KySchedNumeric;
  bool Periodic = false;
  bool ValidFrom = false;
  bool ValidUntil = false;
  double Start = 0;
  double End = 0;
  std::string Name;
  std::string Suffix;
  double Period = 0;

  TSchedPointList& Points() { return points_; }
  const TSchedPointList& Points() const { return points_; }

  // True for a periodic schedule whose period is not positive: its points cannot repeat, so
  // the rules give it no value.
  bool HasBadPeriod() const { return Periodic && !(Period > 0); }
  double PeriodHours() const { return Period * 24.0; }
  void RebuildSuffix();
  // Copies every field but ApplyAsEvents, with the points.
  void Assign(const TTSSchedule& other);

  // The step rule: the earliest point (in list order) whose time + Shift (+ the period
  // offset of a periodic schedule) lies in (Lower, Upper]; Index -1 and KyNoTime when none.
  int FindPointInWindow(double shift, double upper, double lower, double& time) const;
  // The interpolation rule at Time with the shift; false when the schedule has no value
  // there.
  bool InterpolatedValueAt(double shift, double time, float& value) const;

  // The schedule record of the time simulation binary file.
  bool LoadFromStream(TKyStream& stream, int version, std::string* errorText);
  void SaveToStream(TKyStream& stream, int version) const;

  // SUBDATA SchedPoint.
  bool AcceptsSubData(const TKyObjectClass& cls) const override;
  std::vector<std::string> WriteSubData(char delimiter, int indent) const;
  bool ReadSubData(TSubDataLineSource& source, char delimiter, IKyLogSink* log);

  // Toggles and rebuilds the suffix.
  bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
              std::u16string& yesCaption, std::u16string& noCaption,
              const std::string& text) override;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value,
                   const std::string& extraText, int location) override;

 private:
  TSchedPointList points_;
  IKyObjectDataModel* model_ = nullptr;
};

class TTSScheduleClass : public TKyObjectClass {
 public:
  using TKyObjectClass::TKyObjectClass;
  std::string objectName() const override { return "TSSchedule"; }
  std::u16string objectNamePretty() const override { return u"Schedule"; }
  std::u16string objectPathPretty() const override { return u"Time Step"; }
  TSGFieldList NewRequiredFieldList() const override;
  std::vector<const TKyObjectClass*> GetSubDataClasses() const override;
};

// The case's schedules in insertion order.
class TTSScheduleList {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  TTSSchedule* Item(int index) const;
  const std::vector<std::unique_ptr<TTSSchedule>>& Items() const { return items_; }
  TTSSchedule* Add(std::unique_ptr<TTSSchedule> schedule);
  // Frees the schedule; false when the list does not hold it.
  bool Remove(const TTSSchedule* schedule);
  void Clear() { items_.clear(); }

  // The first schedule of that name (without regard to case) and exactly that suffix (any
  // suffix when Suffix is empty).
  TTSSchedule* FindByNameAndSuffix(std::string_view name, std::string_view suffix) const;
  std::string NextDefaultNumber() const;
  // A periodic schedule whose period is not positive cannot repeat: it is logged and made
  // non-periodic (auxiliary data can give one; the dialog refuses it).
  void RefusePeriodsNotPositive(IKyLogSink* log);

  // The schedule list record; records of a name and suffix the list holds are dropped.
  // False with the reason when the stream is damaged (schedules read before it are kept).
  bool LoadFromStream(TKyStream& stream, int version, std::string* errorText);
  void SaveToStream(TKyStream& stream, int version) const;

 private:
  std::vector<std::unique_ptr<TTSSchedule>> items_;
};

}  // namespace ky
