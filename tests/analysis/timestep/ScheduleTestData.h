// Schedules and subscriptions for the time-step tests, made through the dialogs' rules.
#pragma once

#include <string>

#include "analysis/timestep/ScheduleEditing.h"
#include "analysis/timestep/TimeStepTestCase.h"
#include "objects/FieldTypeTable.h"

namespace ky::test {

// A new schedule of the name with the four points of the day; null when it was refused.
inline TTSSchedule* AddTestSchedule(TTimeStepCase& c, const std::string& name, double day) {
  TKyScheduleEditor editor(c.ps, true, 0, day);
  editor.Name = name;
  TKyScheduleEditor::TFocus focus{};
  return editor.Save(focus) ? const_cast<TTSSchedule*>(editor.Edited()) : nullptr;
}

// The case's generator subscribing its MW to the schedule; the number added.
inline int SubscribeGenMW(TTimeStepCase& c, TTSSchedule* schedule) {
  TKySubscriptionChoice choice;
  choice.ObjectType = "Generator";
  choice.Objects = {c.gen};
  choice.Field = *FindFieldTypeByVariableName("GenMW");
  choice.Schedule = schedule;
  return TKySubscriptionEditor(c.ps, nullptr).Save(choice);
}

}  // namespace ky::test
