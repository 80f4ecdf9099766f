// The rules of the schedule pages and dialogs without their windows: deleting schedules
// (with the subscriptions that use them) and subscriptions, the schedule dialog's editing
// of a private copy of a schedule (its points, shifts, suffix and the checks of a save), and
// the subscription dialog's choices (object types and their objects, the settable fields
// and their value kinds, the schedules of a kind) and its save of one or several
// subscriptions. Messages and the one confirmation go through the message sink.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "network/schedules/SchedSubscription.h"
#include "network/schedules/TimeSchedule.h"

namespace ky {

class TKyObjectClass;
class TPowerSystem;

// Deletes the schedule; when subscriptions use it, asks once and deletes them too (the
// other subscriptions keep their order). False when the user declined or the schedule is
// not the case's.
bool DeleteScheduleWithSubscriptions(TPowerSystem& ps, const TTSSchedule* schedule);
// Deletes the subscription; false when it is not the case's.
bool DeleteSubscription(TPowerSystem& ps, const TSchedSubscription* subscription);
// Whether the subscription grid lets a row be edited: yes without subscriptions or without
// one on the row, else when the row's subscription is active.
bool SubscriptionRowEditable(const TPowerSystem& ps, const TSchedSubscription* subscription);

// The schedule dialog's state.
class TKyScheduleEditor {
 public:
  // Index counts from 1 in the case's schedule list; a new schedule (or an index that names
  // none) starts with four points at 00, 06, 12 and 18 h of Today's date and the next
  // default name.
  TKyScheduleEditor(TPowerSystem& ps, bool isNew, int index, double today);

  // What a refused save puts the focus on.
  enum class TFocus { None, Hours, Name };

  std::string Name;
  bool Periodic = false;
  TKySpanParts Period;
  bool ValidFrom = false;
  bool ValidUntil = false;
  double Start = 0;
  double End = 0;
  bool Interpolate = false;
  bool ApplyAsEvents = true;

  std::uint8_t ValueType() const { return valueType_; }
  // Any type but numeric unchecks and disables interpolation.
  void SetValueType(std::uint8_t type);
  bool InterpolateEnabled() const { return valueType_ == KySchedNumeric; }
  bool IsNew() const { return isNew_; }
  const TTSSchedule* Edited() const { return edited_; }

  TSchedPointList& Points() { return points_; }
  // The suffix the controls make ("Num.NPER.N4" ...).
  std::string Suffix() const;

  // One hour after the last point, or today 01:00 on an empty list.
  void AddPoint(double today);
  // The points at the positions (0-based), from the last upwards; fewer than two points
  // left uncheck interpolation.
  void DeletePoints(std::vector<int> positions);
  // Moves the points at the positions by Step days: a positive step from the bottom up, a
  // negative one from the top down; a point whose new time is taken goes one more step,
  // until it is free. Answers the positions of the moved points.
  std::vector<int> ShiftPoints(std::vector<int> positions, double step);

  // Checks and writes the schedule; on a refusal the message was shown and Focus says where
  // the focus goes. True when written.
  bool Save(TFocus& focus);

 private:
  TPowerSystem& ps_;
  bool isNew_;
  TTSSchedule* edited_ = nullptr;
  std::uint8_t valueType_ = KySchedNumeric;
  TSchedPointList points_;
};

// The object types the subscription dialog offers, in its order.
const std::vector<std::string>& SubscriptionObjectTypes();

// One object the dialog lists for a type, with its entry text.
struct TKySubscriptionObject {
  TKyObject* Object;
  std::string Text;
};
std::vector<TKySubscriptionObject> SubscriptionObjects(const TPowerSystem& ps, const std::string& objectType);
// The key column caption key of a type.
std::string SubscriptionKeyCaptionKey(const std::string& objectType);
// The record class of a type's objects (null for a type not offered).
const TKyObjectClass* SubscriptionObjectClass(const std::string& objectType);
// The caption of a type's page in the subscribers picker (empty for a type not offered).
std::string SubscriptionPageCaption(const std::string& objectType);

// A settable field of a type: field type, location, caption.
struct TKySubscriptionField {
  std::uint16_t Field;
  int Location;
  std::u16string Caption;
};
// The fields that Object lets a user set (an authority level of 1000 or more), over every
// field its class offers at every location. The class's offer is worked out once per class
// and kept for the program run.
std::vector<TKySubscriptionField> SubscriptionFields(const TKyObject& object);
// The value kind of a field's schedules: numeric for fields of numeric kinds; of the text
// fields, Yes/No for a field whose present value on the object is a Yes/No text ("YES",
// "NO", "Closed", "Open"), text for every other (names, memos, custom strings).
std::uint8_t SubscriptionFieldValueKind(std::uint16_t field, int location, const TKyObject* object);
// The case's schedules of a value kind, in list order.
std::vector<TTSSchedule*> SchedulesOfKind(const TPowerSystem& ps, std::uint8_t kind);

// What the subscription dialog saves.
struct TKySubscriptionChoice {
  std::string ObjectType;
  std::vector<TKyObject*> Objects;  // one, or the objects picked together
  std::uint16_t Field = 0;
  int Location = 0;
  TTSSchedule* Schedule = nullptr;
  bool Active = true;
  bool Relative = false;
  float Multiplier = 1;
  float ValueShift = 0;
  bool Advance = false;
  TKySpanParts Shift;
};

// The subscription dialog's saves: new subscriptions, one per object (a subscription whose
// identity a subscription of the case or an earlier save of this dialog has is refused with
// its message), or the edited one changed. Answers the subscriptions added.
class TKySubscriptionEditor {
 public:
  TKySubscriptionEditor(TPowerSystem& ps, TSchedSubscription* edited) : ps_(ps), edited_(edited) {}
  int Save(const TKySubscriptionChoice& choice);
  // TimeShift of a choice: days, negative for an advance.
  static double TimeShiftOf(const TKySubscriptionChoice& choice);
  // Shows the number message once for each character of the trimmed text that is neither a
  // digit nor "." (the text is kept); answers how many were shown.
  static int CheckNumberText(const std::string& text);

 private:
  TPowerSystem& ps_;
  TSchedSubscription* edited_;
  std::vector<std::string> added_;
};

}  // namespace ky
