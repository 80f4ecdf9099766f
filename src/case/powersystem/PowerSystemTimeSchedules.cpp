// The case's time-step schedules and subscriptions, and deleting a generator.
#include <algorithm>
#include <memory>

#include "case/PowerSystem.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "network/schedules/SchedSubscription.h"
#include "network/schedules/TimeSchedule.h"
#include "objects/Schedule.h"

namespace ky {

// Keeps the schedule and subscription lists, each made empty on first access so that callers get a
// reference without testing for null, and removes generators on request. Area subscriptions tie an
// area to a schedule from the first list by an entry in the second.
TTSScheduleList& TPowerSystem::TimeSchedules() {
  if (!timeSchedules_) timeSchedules_ = std::make_shared<TTSScheduleList>();
  return *timeSchedules_;
}

// Reading through a const case makes the list too.
const TTSScheduleList& TPowerSystem::TimeSchedules() const {
  if (!timeSchedules_) timeSchedules_ = std::make_shared<TTSScheduleList>();
  return *timeSchedules_;
}

TSchedSubscriptionList& TPowerSystem::SchedSubscriptions() {
  if (!schedSubscriptions_) schedSubscriptions_ = std::make_shared<TSchedSubscriptionList>();
  return *schedSubscriptions_;
}

const TSchedSubscriptionList& TPowerSystem::SchedSubscriptions() const {
  if (!schedSubscriptions_) schedSubscriptions_ = std::make_shared<TSchedSubscriptionList>();
  return *schedSubscriptions_;
}

bool TPowerSystem::AddAreaScheduleSubscriptions(int scheduleIndex, TArea* area) {
  TTSSchedule* schedule = TimeSchedules().Item(scheduleIndex);
  // A missing schedule or area leaves the subscriptions untouched.
  if (!schedule || !area) return false;
  TSchedSubscriptionList& list = SchedSubscriptions();
  // One call adds two subscriptions, alike except for location 0 and 1.
  for (int location = 0; location <= 1; ++location)
    list.Add(TSchedSubscription::CreateWith("Area", area, KyFieldTypeSchedValue, schedule, true,
                                            false, 0, 0, 1.0F, 0, location, 0, &list));
  return true;
}

bool TPowerSystem::DeleteGen(TGen* gen) {
  // The search compares addresses only, so a generator foreign to this case is refused without
  // being read.
  if (!gen || std::find(gens_.begin(), gens_.end(), gen) == gens_.end()) return false;
  DeleteGen(gen, true);
  SetModified(true);
  return true;
}

}  // namespace ky
