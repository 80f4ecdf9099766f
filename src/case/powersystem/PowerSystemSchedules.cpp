// The case's load schedules: the list itself, and the schedules that old area and zone
// records bring as load-change lists.
#include <memory>

#include "case/PowerSystem.h"
#include "objects/Schedule.h"

namespace ky {

TScheduleList& TPowerSystem::Schedules() {
  if (!schedules_) schedules_ = std::make_shared<TScheduleList>();
  return *schedules_;
}

const TScheduleList& TPowerSystem::Schedules() const {
  if (!schedules_) schedules_ = std::make_shared<TScheduleList>();
  return *schedules_;
}

TSchedule* TPowerSystem::AddLegacySchedule(std::string_view prefix, std::string_view groupName,
                                           int kind,
                                           const std::vector<std::pair<float, float>>& points) {
  std::string name(prefix);
  name.append(groupName);
  auto schedule = std::make_unique<TSchedule>(name);
  schedule->SetScheduleType(kind == 1   ? KyScheduleWeekly
                            : kind == 2 ? KyScheduleWeekdayWeekend
                                        : KyScheduleDaily);
  for (const auto& [time, scale] : points) schedule->AddPoint(scale, time);
  return Schedules().Add(std::move(schedule));
}

}  // namespace ky
