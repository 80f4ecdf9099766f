// The load schedules of old area and zone records: look-up, freeing, and their conversion
// into periodic time-step schedules.
#include <cmath>

#include "case/PowerSystem.h"
#include "foundation/DateTime.h"
#include "foundation/StringClass.h"
#include "network/schedules/TimeSchedule.h"
#include "objects/Schedule.h"

namespace ky {

namespace {

// Monday 1 .. Sunday 7 (day 0 of the calendar was a Saturday).
int IsoDayOfWeek(double date) {
  const auto day = static_cast<long long>(std::floor(date));
  // The second modulo keeps negative days in range: day 2 gives 7 % 7 + 1 = 1, a Monday, and day
  // -1 gives 4 + 1 = 5, a Friday.
  return static_cast<int>(((day + 5) % 7 + 7) % 7) + 1;
}

}  // namespace

TSchedule* TPowerSystem::FindLegacySchedule(std::string_view name, int& index) const {
  // Names are compared trimmed and in upper case, and the first match in list order wins, so a
  // later schedule with the same name is not found.
  const std::string wanted = AsciiUpperText(TrimBlankView(name));
  const TScheduleList& list = Schedules();
  for (int k = 0; k < list.Count(); ++k)
    if (AsciiUpperText(TrimBlankView(list.Item(k)->GetName())) == wanted) {
      index = k;
      return list.Item(k);
    }
  index = -1;
  return nullptr;
}

// An index obtained earlier from FindLegacySchedule no longer refers to anything after this.
void TPowerSystem::FreeLegacySchedules() { Schedules().Clear(); }

// Reads the old list without emptying it, so a second call before FreeLegacySchedules converts the
// same schedules again. An empty today function falls back to the clock.
int TPowerSystem::ConvertLegacySchedules(const std::function<double()>& today) {
  int converted = 0;
  const double date = std::floor(today ? today() : NowAsDateTime());
  for (const auto& legacy : Schedules().Items()) {
    if (legacy->PointCount() == 0) continue;
    const std::uint8_t kind = legacy->GetScheduleType();
    const bool daily = kind != KyScheduleWeekly && kind != KyScheduleWeekdayWeekend;
    const double start = daily ? date : date - IsoDayOfWeek(date) - 1;
    auto schedule = std::make_unique<TTSSchedule>(legacy->GetName(), "");
    schedule->Periodic = true;
    schedule->Period = daily ? 1 : 7;
    schedule->Start = start;
    schedule->End = start + (daily ? 1 : 6);
    int added = 0;
    auto add = [&](int day, double seconds, float value) {
      bool created = false;
      // When the time already has a point, created stays false: the value is overwritten but the
      // count is not raised.
      if (TSchedPoint* point = schedule->Points().AddPoint(start + day + seconds / 86400.0, created)) {
        point->SValue = value;
        if (created) ++added;
      }
    };
    for (const auto& point : legacy->Points()) {
      const double time = static_cast<double>(point->GetTime());
      // Floor, not truncation, keeps the seconds within 0 to 86400: -3600 gives day -1 and 82800
      // seconds, and 90000 gives day 1 and 3600 seconds.
      const auto wholeDays = static_cast<long long>(std::floor(time / 86400.0));
      const double seconds = time - static_cast<double>(wholeDays) * 86400.0;
      const int d = static_cast<int>(((wholeDays % 7) + 7) % 7);
      if (kind == KyScheduleWeekdayWeekend) {
        if (d == 0)
          for (int day = 0; day <= 4; ++day) add(day, seconds, point->GetScale());
        else
          for (int day : {5, 6}) add(day, seconds, point->GetScale());
      } else {
        add(daily ? static_cast<int>(wholeDays) : d, seconds, point->GetScale());
      }
    }
    // The suffix carries the number of distinct points, so it can be built only after the loop
    // above.
    schedule->Suffix = std::string(daily ? "NUM.PER1d0h.N" : "NUM.PER7d0h.N") + std::to_string(added);
    TimeSchedules().Add(std::move(schedule));
    ++converted;
  }
  return converted;
}

}  // namespace ky
