/*
 * Checks a schedule, which is a list of times in seconds with a scale for each, together with the
 * ways it is read and written. Points are added directly, read from SUBDATA text blocks or loaded
 * from a binary record, and the helpers Times and Scales turn them into plain vectors for
 * comparison. The text form skips bad lines with a warning, while a damaged binary list is refused
 * as a whole.
 */
#include "objects/Schedule.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/KyStream.h"
#include "objects/SubDataLineSource.h"
#include "support/TestCaptions.h"
#include "support/TestLogSinks.h"

namespace ky {
namespace schedule_test {

std::vector<double> Times(const TSchedule& s) {
  std::vector<double> times;
  // Times are held in a wider type; the whole seconds used here convert to double without loss.
  for (const auto& p : s.Points()) times.push_back(static_cast<double>(p->GetTime()));
  return times;
}
std::vector<float> Scales(const TSchedule& s) {
  std::vector<float> scales;
  for (const auto& p : s.Points()) scales.push_back(p->GetScale());
  return scales;
}

// Reads a SUBDATA block (the lines after its opening line) into the schedule.
bool ReadBlock(TSchedule& s, const std::vector<std::string>& lines, IKyLogSink* log) {
  TSubDataLineList source(lines);
  return s.ReadSubData(TLoadScale::StaticClass(), source, ' ', log);
}

TEST(ScheduleTest, CompleteDayAndDayStarts) {
  TSchedule s("Peak");
  s.AddPoint(0.8F, 3600);
  s.AddPoint(1.2F, 72000);
  s.CompleteDay();
  // Points at 0 and 86400 seconds, the two ends of the day, were missing and are added with scale
  // 1.0.
  EXPECT_EQ(Times(s), (std::vector<double>{0, 3600, 72000, 86400}));
  EXPECT_EQ(Scales(s), (std::vector<float>{1.0F, 0.8F, 1.2F, 1.0F}));

  TSchedule weekly;
  weekly.SetScheduleType(KyScheduleWeekly);
  // One point for each hour of the week, 7 * 24 = 168, so day d must start at point d * 24.
  for (int h = 0; h < 168; ++h) weekly.AddPoint(1, h * 3600.0L);
  weekly.IndexDays();
  for (int d = 0; d < 7; ++d)
    EXPECT_EQ(weekly.DayStart(d), weekly.Points()[static_cast<std::size_t>(d * 24)].get());
  weekly.SetScheduleType(KyScheduleWeekdayWeekend);
  // The index has to be built again after the type changes. Two kinds of day split the 168 points
  // in half, so the second starts at 84 and there is no third.
  weekly.IndexDays();
  EXPECT_EQ(weekly.DayStart(1), weekly.Points()[84].get());
  EXPECT_EQ(weekly.DayStart(2), nullptr);
}

TEST(ScheduleTest, FieldsTypesAndValidity) {
  TSchedule s;
  EXPECT_EQ(s.GetName(), "Default");
  EXPECT_EQ(s.SGGetField(KyFieldTypeSchedStatus, 0, 0, 0), "YES");
  struct TTypeCase {
    const char* Text;
    std::uint8_t Type;
  } const types[] = {{"weekly", KyScheduleWeekly},
                     {"Weekday/Weekend", KyScheduleWeekdayWeekend},
                     {"weekend", KyScheduleDaily},
                     {"DAILY", KyScheduleDaily}};
  for (const TTypeCase& c : types) {
    // Set back to weekly before each case, so that "weekend", which is no type name, is seen to
    // give Daily and not just to keep the last result.
    s.SetScheduleType(KyScheduleWeekly);
    EXPECT_TRUE(s.PutData(KyFieldTypeSchedType, c.Text));
    EXPECT_EQ(s.GetScheduleType(), c.Type) << c.Text;
  }
  EXPECT_EQ(s.SGGetField(KyFieldTypeSchedType, 0, 0, 0), "Daily");
  EXPECT_EQ(s.EnterAuthorityLevel(KyFieldTypeSchedType, 0), KyAuthorityKeyField);
  // The name cannot be changed through PutData, which answers false here.
  EXPECT_FALSE(s.PutData(KyFieldTypeSchedName, "Other"));
  // Text that is not a number is still answered with true, so the result does not tell whether a
  // value was taken.
  EXPECT_TRUE(s.PutData(KyFieldTypeSchedValue, "abc"));
  EXPECT_DOUBLE_EQ(s.GetValue(), 1.0);
  EXPECT_TRUE(s.PutData(KyFieldTypeSchedValue, "0.75"));
  EXPECT_EQ(s.SGGetField(KyFieldTypeSchedValue, 0, 6, 3), " 0.750");
  // Only the schedule's fields, only at location 0.
  int highest = -1;
  EXPECT_TRUE(TSchedule::StaticClass().SGGetFieldAvail(KyFieldTypeSelected, 0, highest, nullptr).empty());
  EXPECT_TRUE(TSchedule::StaticClass().SGGetFieldAvail(KyFieldTypeSchedValue, 1, highest, nullptr).empty());
  EXPECT_FALSE(TSchedule::StaticClass().SGGetFieldAvail(KyFieldTypeSchedValue, 0, highest, nullptr).empty());

  std::string reason;
  // The answer 1 means valid. A disabled schedule gives 0 and fills in the reason.
  EXPECT_EQ(s.CheckValidity(0, 0, 0, reason), 1);
  bool ask = false;
  std::u16string yes;
  std::u16string no;
  EXPECT_TRUE(s.Toggle(KyFieldTypeSchedStatus, 0, false, false, ask, yes, no, {}));
  EXPECT_TRUE(s.GetDisabled());
  // The field shows the opposite of the disabled flag, and "NO " is padded to the three characters
  // of "YES".
  EXPECT_EQ(s.SGGetField(KyFieldTypeSchedStatus, 0, 0, 0), "NO ");
  EXPECT_EQ(s.CheckValidity(0, 0, 0, reason), 0);
  EXPECT_EQ(reason, "Schedule is disabled");
}

TEST(ScheduleTest, SubDataBlocks) {
  test::TProgramCaptions captions;
  TSchedule s("Peak");
  s.AddPoint(5, 100);
  test::TRecordingLog log;

  // An empty block leaves the points; so does a block of short lines only.
  EXPECT_TRUE(ReadBlock(s, {"</SUBDATA>"}, &log));
  // The line has a time but no scale, so it is passed over without a warning. The closing line is
  // recognised in either case.
  EXPECT_TRUE(ReadBlock(s, {"7200", "</subdata>"}, &log));
  EXPECT_EQ(Times(s), (std::vector<double>{100}));
  EXPECT_TRUE(log.lines.empty());

  // One bad line: the other points replace the old ones, sorted by time; one warning.
  EXPECT_TRUE(ReadBlock(s, {"7200 1.1", "abc 0.5", "3600 0.9 // comment", "</SUBDATA>"}, &log));
  EXPECT_EQ(Times(s), (std::vector<double>{3600, 7200}));
  EXPECT_EQ(Scales(s), (std::vector<float>{0.9F, 1.1F}));
  ASSERT_EQ(log.lines.size(), 1U);
  EXPECT_EQ(log.lines[0], "Warning: in Schedule Peak the line \"abc 0.5\" has an invalid syntax and was skipped.");

  // Without its closing line the block answers false; another SUBDATA type reads nothing.
  EXPECT_FALSE(ReadBlock(s, {"0 1"}, &log));
  TSubDataLineList other({"0 1", "</SUBDATA>"});
  EXPECT_FALSE(s.ReadSubData(TSchedule::StaticClass(), other, ' ', &log));

  const std::vector<std::string> written = s.WriteSubData(TLoadScale::StaticClass(), ' ', 3);
  // One opening line, one line for the single point and one closing line, with the markers
  // indented by the 3 passed in.
  ASSERT_EQ(written.size(), 3U);
  EXPECT_EQ(written[0], "   <SUBDATA LoadScale>");
  EXPECT_EQ(written[1], "                    0       1.0000");
  EXPECT_EQ(written[2], "   </SUBDATA>");
  EXPECT_TRUE(s.WriteSubData(TSchedule::StaticClass(), ' ', 3).empty());
  EXPECT_EQ(s.SubDataWriteMode(TLoadScale::StaticClass()), 0);
  EXPECT_EQ(s.SubDataWriteMode(TSchedule::StaticClass()), 1);
}

// The native record with the times 3600 s and 86400 s as 10-byte extended reals.
TEST(ScheduleTest, NativeRecordBytes) {
  TSchedule s("Area North");
  s.SetValue(0.5);
  s.SetDisabled(true);
  s.SetScheduleType(KyScheduleWeekly);
  s.AddPoint(0.75F, 3600);
  s.AddPoint(1.0F, 86400);
  // The name field has a fixed size of 25 bytes: one length byte and 24 characters, with zeros
  // after the name.
  std::vector<std::uint8_t> expected(25, 0);
  expected[0] = 10;
  std::memcpy(expected.data() + 1, "Area North", 10);
  const std::uint8_t tail[] = {
      0, 0, 0, 0, 0, 0, 0xE0, 0x3F,                            // 0.5
      1, 1,                                                    // disabled, weekly
      2, 0, 0, 0,                                              // two points
      0, 0, 0, 0, 0, 0, 0, 0xE1, 0x0A, 0x40, 0, 0, 0x40, 0x3F,  // 3600, 0.75
      0, 0, 0, 0, 0, 0, 0xC0, 0xA8, 0x0F, 0x40, 0, 0, 0x80, 0x3F,  // 86400, 1.0
  };
  expected.insert(expected.end(), std::begin(tail), std::end(tail));

  TKyMemoryStream out;
  ASSERT_TRUE(s.WriteToStream(out, nullptr));
  // Compares every byte, so a changed field order, width or padding shows up here at once.
  EXPECT_EQ(out.Bytes(), expected);

  TKyMemoryStream in(expected);
  std::unique_ptr<TSchedule> back = TSchedule::CreateFromStream(in, nullptr);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetName(), "Area North");
  EXPECT_DOUBLE_EQ(back->GetValue(), 0.5);
  EXPECT_TRUE(back->GetDisabled());
  EXPECT_EQ(back->GetScheduleType(), KyScheduleWeekly);
  EXPECT_EQ(Times(*back), (std::vector<double>{3600, 86400}));
  // Nothing may remain unread, because in a list the next schedule would start at the wrong byte.
  EXPECT_EQ(in.Remaining(), 0);
}

// Bounded counts and lengths: a damaged block adds nothing to the list.
TEST(ScheduleTest, DamagedRecordsAreRefused) {
  TScheduleList list;
  list.Add(std::make_unique<TSchedule>("Kept"));
  list.Item(0)->AddPoint(1, 0);
  TKyMemoryStream good;
  ASSERT_TRUE(list.WriteToStream(good, nullptr));
  std::vector<std::uint8_t> bytes = good.Bytes();

  std::vector<std::vector<std::uint8_t>> damaged;
  // One byte short is enough: the last point is incomplete, so the whole list must be refused.
  damaged.emplace_back(bytes.begin(), bytes.end() - 1);  // cut inside the last point
  std::vector<std::uint8_t> hugePoints = bytes;
  // The point count starts at byte 4 + 25 + 8 + 2 = 39, after the list count, name field, value
  // and the two bytes for disabled and type. Byte 42 is the highest of its four bytes.
  hugePoints[4 + 25 + 8 + 2] = 0xFF;  // point count 0x7FFF...: far beyond the block
  hugePoints[4 + 25 + 8 + 5] = 0x7F;
  damaged.push_back(hugePoints);
  std::vector<std::uint8_t> hugeCount = bytes;
  // Announces at least 65535 schedules where the data holds one.
  hugeCount[0] = 0xFF;
  hugeCount[1] = 0xFF;
  damaged.push_back(hugeCount);
  std::vector<std::uint8_t> longName = bytes;
  // Tested apart from the damaged blocks because it is accepted: the name is shortened and reading
  // goes on.
  longName[4] = 200;  // a length byte beyond the field: cut to 24 characters
  for (const auto& d : damaged) {
    TScheduleList target;
    TKyMemoryStream in(d);
    std::string error;
    EXPECT_FALSE(target.ReadFromStream(in, &error));
    EXPECT_FALSE(error.empty());
    // The target stays empty even when a schedule could be read before the fault was met.
    EXPECT_EQ(target.Count(), 0);
  }
  TScheduleList target;
  TKyMemoryStream in(longName);
  ASSERT_TRUE(target.ReadFromStream(in, nullptr));
  EXPECT_EQ(target.Item(0)->GetName().size(), KyScheduleNameLength);

  // The search ignores case and surrounding blanks, so "  kept " finds "Kept".
  EXPECT_EQ(list.FindByName("  kept "), list.Item(0));
  // Numbers start at 1, while Item counts from 0.
  list.Renumber();
  EXPECT_EQ(list.Item(0)->GetNumber(), 1);
}

}  // namespace schedule_test
}  // namespace ky
