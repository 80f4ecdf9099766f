// Schedule subscriptions bind a schedule (TimeSchedule.h) to one field of one case object
// (a generator, load, branch, switched shunt, area, study transaction, zone, interface,
// two-terminal DC line or injection group). At each time point an active subscription asks
// its schedule for a value (the interpolation rule for an interpolating numeric schedule,
// the step rule otherwise), optionally scales and offsets it, and hands it to a time action
// (TimeAction.h) that writes it into the field.
//
// A subscription follows the destruction of its object and of its schedule: it drops the
// reference, and the list drops the subscription with a log line the next time it is
// applied (CollectTimeActions).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "network/schedules/TimeAction.h"
#include "objects/KyObject.h"

namespace ky {

class IKyLogSink;
class TKyStream;
class TPowerSystem;
class TSchedSubscriptionList;
class TTSSchedule;
class TTSScheduleList;

inline constexpr std::uint16_t KyFieldSchedSubscName = 1467;
inline constexpr std::uint16_t KyFieldSOID1 = 233;
inline constexpr std::uint16_t KyFieldSOID2 = 234;
inline constexpr std::uint16_t KyFieldSOIDString = 235;
inline constexpr std::uint16_t KyFieldSchedField = 1453;
inline constexpr std::uint16_t KyFieldSchedActive = 1461;
inline constexpr std::uint16_t KyFieldSchedRelative = 1464;
inline constexpr std::uint16_t KyFieldSchedMultiplier = 1466;
inline constexpr std::uint16_t KyFieldSchedShiftValue = 1489;
inline constexpr std::uint16_t KyFieldSchedShiftDay = 1465;
inline constexpr std::uint16_t KyFieldSchedShiftHour = 1477;
inline constexpr std::uint16_t KyFieldSchedShiftTime = 2158;
inline constexpr std::uint16_t KyFieldShiftDelayAdvance = 2159;

// From this version of the time simulation binary file a subscription record carries the
// field location; from version 12 on also its name and time shift (older records keep
// neither, and a subscription read from one gets a new name and no shift).
inline constexpr int KyTSBVersionSubscriptionLocation = 8;
inline constexpr int KyTSBVersionSubscriptionShift = 12;

class TSchedSubscriptionClass;

class TSchedSubscription : public TKyObject, public IReferenceNotificationSubscriber {
 public:
  explicit TSchedSubscription(std::string_view name = {});
  ~TSchedSubscription() override;

  // A subscription with all its values; named by MakeUniqueName in Owner, its key numbers
  // taken from the object.
  static std::unique_ptr<TSchedSubscription> CreateWith(
      std::string_view objectType, TKyObject* object, std::uint16_t field, TTSSchedule* schedule,
      bool active, bool relative, int shiftDay, int shiftHour, float multiplier,
      float valueShift, int location, double timeShift, TSchedSubscriptionList* owner);

  static const TSchedSubscriptionClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::string whoAmI(int style, int width) const override;
  IKyObjectDataModel* GetDataModel() const override { return model_; }
  void SetDataModel(IKyObjectDataModel* model) { model_ = model; }
  int CheckValidity(int mode, std::uint16_t fieldType, int location,
                    std::string& reason) const override;
  bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
              std::u16string& yesCaption, std::u16string& noCaption,
              const std::string& text) override;

  std::string ObjectType;
  std::uint16_t Field = 0;
  bool Active = false;
  bool Relative = false;
  std::int32_t ShiftDay = 0;
  std::int32_t ShiftHour = 0;
  float Multiplier = 1.0F;
  float ValueShift = 0;
  std::int32_t ID1 = 0;
  std::int32_t ID2 = 0;
  // The device ID or circuit (its first two characters count), or an injection group's name.
  std::string StringID;
  std::string Name;
  std::uint8_t Location = 0;
  double TimeShift = 0;
  TSchedSubscriptionList* Owner = nullptr;
  // As an auxiliary file gave them; resolved after loading.
  std::string FieldName;
  std::string ScheduleName;

  TKyObject* Object() const { return object_; }
  TTSSchedule* Schedule() const { return schedule_; }
  // Both follow the destruction of what they refer to.
  void SetObject(TKyObject* object);
  void SetSchedule(TTSSchedule* schedule);
  // True once the object or the schedule went away after being set.
  bool LostReference() const { return lostReference_; }

  std::string MakeUniqueName() const;
  void FillObjectIDs();
  // The subscribed element of the case; one that is missing is said in the log unless
  // ReportMissing is false (a file only checked, not taken).
  static TKyObject* FindSubscribedObject(const TPowerSystem& ps, std::string_view objectType,
                                         std::string_view stringID, int id2, int id1, bool reportMissing = true);
  // The schedule's interpolated value at Time (the subscription's shift passed in).
  bool InterpolatedValueAt(double shift, double time, float& value) const;
  std::string IdentityText() const;
  void Assign(const TSchedSubscription& other);

  // The subscription record. Reading resolves the object in the case and the schedule among
  // the schedules given (those of the same file); a schedule not there leaves its name in
  // ScheduleName and no schedule.
  bool LoadFromStream(TKyStream& stream, int version, const TPowerSystem& ps, const TTSScheduleList& schedules,
                      std::string* errorText, bool reportMissing = true);
  void SaveToStream(TKyStream& stream, int version) const;

  void ElementFreed(TKyPersistentObject* controller) override;

 protected:
  bool PutDataText(std::uint16_t fieldType, const std::string& value,
                   const std::string& extraText, int location) override;

 private:
  TKyObject* object_ = nullptr;
  TTSSchedule* schedule_ = nullptr;
  bool lostReference_ = false;
  IKyObjectDataModel* model_ = nullptr;
};

class TSchedSubscriptionClass : public TKyObjectClass {
 public:
  using TKyObjectClass::TKyObjectClass;
  std::string objectName() const override { return "SchedSubscription"; }
  std::u16string objectNamePretty() const override { return u"Schedule Subscription"; }
  std::u16string objectPathPretty() const override { return u"Time Step"; }
  TSGFieldList NewRequiredFieldList() const override;
};

// The case's subscriptions in insertion order.
class TSchedSubscriptionList {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  TSchedSubscription* Item(int index) const;
  const std::vector<std::unique_ptr<TSchedSubscription>>& Items() const { return items_; }
  TSchedSubscription* Add(std::unique_ptr<TSchedSubscription> subscription);
  bool Remove(const TSchedSubscription* subscription);
  void ClearAll();

  // Exact, case-sensitive.
  TSchedSubscription* FindByName(std::string_view name) const;
  // The first subscription of the same schedule (by name and suffix), object type, field,
  // location, key numbers and first two characters of StringID.
  TSchedSubscription* FindDuplicate(const TSchedSubscription& like) const;

  // Resolves what an auxiliary file gave by name (last to first): the field variable, the
  // schedule (any suffix) and the object; a subscription left without object or schedule is
  // deleted (an object not found is logged).
  // Drops the subscriptions whose object or schedule the case lacks, and answers why for each.
  std::vector<std::string> ResolveAfterLoad(const TPowerSystem& ps, IKyLogSink* log);
  // Drops (with a log line naming it) every subscription whose object or schedule went away.
  int DropLostSubscriptions(IKyLogSink* log);

  // For every active subscription in list order, the action of its value at the time point
  // (time Time, schedule window (Lower, Upper]); subscriptions that lost their object or
  // schedule are dropped first.
  void CollectTimeActions(double time, double lower, double upper, TTimeActionList& actions,
                          IKyLogSink* log);

  // The subscription list record, its schedules resolved among the schedules given (those
  // of the same file): records whose object is missing are dropped, and so are duplicates.
  // False with the reason when the stream is damaged or a record names a schedule that is
  // not among them (the record's number, name and the schedule named). ReportMissing: as
  // FindSubscribedObject's.
  bool LoadFromStream(TKyStream& stream, int version, const TPowerSystem& ps, const TTSScheduleList& schedules,
                      std::string* errorText, bool reportMissing = true);
  void SaveToStream(TKyStream& stream, int version) const;

 private:
  std::vector<std::unique_ptr<TSchedSubscription>> items_;
};

}  // namespace ky
