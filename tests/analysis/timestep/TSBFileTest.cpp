// The time simulation binary file: every written version byte for byte against the file
// tables (the point records, controls and schedules as their own writers give them), read
// back and written again; points merged by time; unknown tags skipped by their size; and
// refused files (a newer version, wrong markers, any truncation, counts beyond the file)
// that leave the present time data as it was. Also the options a read switches off, the
// contour name a file may give, and the case's default file that asks before its scripts.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analysis/timestep/TSBFile.h"
#include "analysis/timestep/TieFlowMatching.h"
#include "analysis/timestep/TimePointList.h"
#include "analysis/timestep/TimeStepTestCase.h"
#include "foundation/DateTime.h"
#include "foundation/KyStream.h"
#include "foundation/SystemHelpers.h"
#include "network/RecordBytes.h"
#include "network/schedules/SchedSubscription.h"
#include "network/schedules/TimeSchedule.h"
#include "analysis/timestep/TimeStepRun.h"
#include "options/SimulationOptions.h"
#include "support/TestTempPath.h"
#include "support/TestCaptions.h"
#include "support/TestLogSinks.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"

namespace ky {
namespace tsb_file_test {

using testing_records::TRecordBytes;

const double kTime = *TryEncodeDate(2026, 6, 1) + 14.0 / 24.0;

// The case's time data with every option away from its default.
void Fill(test::TTimeStepCase& c) {
  TKyOPFTimePointList& l = *c.list;
  bool added = false;
  TKyOPFTimePoint& p = *l.AddTimePoint(kTime, added);
  p.Loads.AddTwoSingles(c.load, true, 0.1F, 0.5F);
  p.SolutionType = 2;
  p.PreScript = "LogAdd(\"pre\");";
  l.TrackPoint(p);
  l.AreaZoneScaling = 1;
  l.ResetHydroPriceEachStep = false;
  l.ZeroHomeAreaLoad = true;
  l.NextIndex = 1;
  l.HomeArea = c.area;
  l.AutoContourAction = 2;
  l.ContourFileFormat = "IMGhh";
  l.LastIndex = 1;
  l.ResultsGroupBy = 1;
  l.Description = "Day";
  l.SolveUnconstrainedCase = false;
  l.ReactiveScaling = 1;
  l.StepApplyAndSolve = false;
  l.ApplyDataMask = 5;
  l.PreScriptPosition = 0;
  l.PostScriptPosition = 0;
  l.StepContinuous = false;
  l.PauseOnNonSolve = true;
  l.TimeScale = 30;
  l.AutoSaveDefaultTSB = true;
  l.TieMatchMaxIterations = 777;
  l.PriceHydroAtMarginalCost = 1;
  l.TieBreakPointCount = 2;
  l.TieMWPerBreakPoint = 0.05F;
  l.TieFlowElements.AddSingle(c.line12, true, 0.5F);
  l.TieFlowElements.AddSingle(c.iface, true, 2.0F);
  TKyCustomResultDefinition& buses = l.CustomResults[static_cast<int>(TKyCustomResultKind::Bus)];
  buses.Objects = {c.buses[1]};
  buses.FieldTypes = {3};
  buses.FieldLocations = {0};
  l.FlowControls().AddGenControl(*c.gen);
  TTSSchedule* schedule = c.ps.TimeSchedules().Add(std::make_unique<TTSSchedule>("Load", ""));
  c.ps.SchedSubscriptions().Add(TSchedSubscription::CreateWith("Area", c.area, 900, schedule, true, false, 0, 0, 1,
                                                               0, 0, 0, &c.ps.SchedSubscriptions()));
}

std::vector<std::uint8_t> Bytes(const std::function<void(TKyStream&)>& write) {
  TKyMemoryStream s;
  write(s);
  return s.Bytes();
}

// The file of Fill at version V by the tables; Schedules false ends it after the controls.
std::vector<std::uint8_t> Fixture(test::TTimeStepCase& c, int v, bool schedules = true) {
  TRecordBytes b;
  const auto text = [&b](const std::string& t) -> TRecordBytes& {
    return b.U16(static_cast<std::uint16_t>(t.size())).Text(t);
  };
  const auto tagByte = [&b](int tag, unsigned value) { b.I32(tag).U8(value); };
  const auto tagInt = [&b](int tag, int value) { b.I32(tag).I32(value); };
  b.I32(v).U8(0x01 | 0x08).U8(0);                    // version, flags (controls, whole time), store
  b.U8(0).U8(0).U8(0);                               // save flags
  if (v >= 4) {
    b.I32(777).U8(1);
    tagByte(5000, 1);
    tagByte(4000, 0);
    tagByte(4001, 0);
    tagByte(4002, 0);
    tagByte(4003, 0);
    tagByte(4004, 1);
    tagByte(4005, 0);
    tagByte(5001, 0);
    tagInt(3000, 1);
    tagInt(3001, 1);
    tagByte(5002, 2);
    b.I32(7000);
    text("IMGhh");
    tagInt(3002, 1);
    tagByte(5003, 1);
    tagByte(5004, 0);
    if (v >= 5) {
      b.I32(7001);
      text("Day");
      tagByte(4006, 1);
      b.I32(7002);
      text(GetBuildDateText());
      b.I32(7003);
      text(KyTimeStepVersionText());
      tagByte(4007, 0);
      tagByte(5007, 1);
      tagByte(4012, 0);
      tagByte(5008, 5);
      tagByte(5009, 0);
      tagByte(5010, 0);
    }
    if (v >= 7) {
      tagByte(4009, 0);
      tagByte(4010, 1);
      tagInt(3003, 30);
    }
    if (v >= 8) tagByte(4011, 1);
    b.I32(0);
  }
  b.I32(1).Append(Bytes([&](TKyStream& s) { c.list->TimePointAt(1)->WriteToStream(s, v); }));
  b.I32(2).F32(0.05F).I32(0).I32(2);                 // tie parameters, two elements
  b.I32(1).I32(2);
  text("1").F32(0.5F);
  b.I32(0);
  text("IF1").F32(2.0F);
  if (v >= 5) {
    b.I32(0x1E9A9F73).I32(0x7513D707).I32(5);
    for (int k = 0; k < KyCustomResultKinds; ++k) {
      if (k == static_cast<int>(TKyCustomResultKind::Bus)) b.I32(1).I32(2).I32(1).I32(3).I32(1).I32(0);
      else b.I32(0).I32(0).I32(0);
    }
    b.I32(0).I32(0).I32(0).I32(0);
  }
  b.U8(1).Append(Bytes([&](TKyStream& s) { c.list->FlowControls().SaveToStream(s, 0, 0, false); }));
  if (schedules) {
    b.Append(Bytes([&](TKyStream& s) { c.ps.TimeSchedules().SaveToStream(s, v); }));
    b.Append(Bytes([&](TKyStream& s) { c.ps.SchedSubscriptions().SaveToStream(s, v); }));
  }
  return b.Bytes();
}

std::vector<std::uint8_t> Written(TPowerSystem& ps, int v) {
  return Bytes([&](TKyStream& s) { WriteTSBStream(ps, s, v, "day.tsb"); });
}

bool Read(TPowerSystem& ps, const std::vector<std::uint8_t>& bytes, bool merge, std::string* error = nullptr,
          TKyTSBOrigin origin = TKyTSBOrigin::Chosen) {
  TKyMemoryStream s;
  s.Write(bytes.data(), bytes.size());
  s.SetPosition(0);
  std::string e;
  const bool ok = ReadTSBBytes(ps, s, "day.tsb", merge, origin, e);
  if (error) *error = e;
  return ok;
}

TEST(TSBFileTest, EveryVersionWritesAndReadsTheTables) {
  for (const int v : {4, 5, 7, 8, 10, 11}) {
    SCOPED_TRACE(v);
    test::TTimeStepCase c;
    Fill(c);
    const std::vector<std::uint8_t> fixture = Fixture(c, v);
    EXPECT_EQ(Written(c.ps, v), fixture);
    test::TTimeStepCase d;
    std::string error;
    ASSERT_TRUE(Read(d.ps, fixture, false, &error)) << error;
    // Files before version 5 carry schedules that are not read.
    test::TTimeStepCase e;
    Fill(e);
    if (v < 5) {
      e.ps.SchedSubscriptions().ClearAll();
      e.ps.TimeSchedules().Clear();
    }
    EXPECT_EQ(Written(d.ps, v), Fixture(e, v));
    EXPECT_EQ(d.list->Count(), 1);
    EXPECT_EQ(d.list->FlowControls().ControlCount(), 1);
    EXPECT_EQ(d.ps.TimeSchedules().Count(), v >= 5 ? 1 : 0);
    EXPECT_EQ(d.ps.SchedSubscriptions().Count(), v >= 5 ? 1 : 0);
    EXPECT_FALSE(d.list->Modified());
  }
}

// Version 5 reads its schedules when bytes follow the controls, and none when the file ends
// there; older files carry no options past version 4's.
TEST(TSBFileTest, VersionFiveReadsSchedulesOnlyWhenBytesFollow) {
  test::TTimeStepCase c;
  Fill(c);
  for (const bool schedules : {true, false}) {
    SCOPED_TRACE(schedules);
    test::TTimeStepCase d;
    ASSERT_TRUE(Read(d.ps, Fixture(c, 5, schedules), false));
    EXPECT_EQ(d.ps.TimeSchedules().Count(), schedules ? 1 : 0);
  }
  test::TTimeStepCase d;
  d.list->Description = "Kept";
  d.list->TimeScale = 45;
  ASSERT_TRUE(Read(d.ps, Fixture(c, 4), true));
  EXPECT_EQ(d.list->Description, "Kept");
  EXPECT_EQ(d.list->TimeScale, 45);
  EXPECT_EQ(d.list->VersionText, "Unknown");
}

// A file point within 1e-7 day of a present point fills it; the others are added in order;
// a next index beyond the file's points is clamped.
TEST(TSBFileTest, PointsMergeByTime) {
  test::TTimeStepCase c;
  Fill(c);
  c.list->NextIndex = 9;
  const std::vector<std::uint8_t> file = Written(c.ps, 11);
  test::TTimeStepCase d;
  bool added = false;
  TKyOPFTimePoint& same = *d.list->AddTimePoint(kTime + 5e-8, added);
  same.GenOutputs.AddSingle(d.gen, true, 0.7F);
  d.list->AddTimePoint(kTime - 1, added);
  d.list->AddTimePoint(kTime + 1, added);
  test::TProgramCaptions captions;
  test::TRecordingLog log;
  IKyLogSink* previous = SetKyLogSink(&log);
  ASSERT_TRUE(Read(d.ps, file, true));
  EXPECT_EQ(log.Count("Reading TSB file version 11"), 1);
  EXPECT_EQ(log.Count("1 time points loaded."), 1);
  EXPECT_EQ(log.Count("1 schedules loaded."), 1);
  std::vector<std::uint8_t> refused = file;
  refused[0] = 12;
  EXPECT_FALSE(Read(d.ps, refused, true));
  EXPECT_EQ(log.Count("Error reading the TSB file: its version 12 is newer than the newest version this program reads (11)."), 1);
  SetKyLogSink(previous);
  ASSERT_EQ(d.list->Count(), 3);
  EXPECT_EQ(d.list->TimePointAt(2), &same);
  EXPECT_EQ(same.Loads.Count(), 1);
  EXPECT_EQ(same.GenOutputs.Count(), 1);
  EXPECT_EQ(same.SolutionType, 2);
  EXPECT_EQ(d.list->NextIndex, 1);
}

// Tags the reader does not know are skipped by the size of their range; tags without a
// value (negative, below 1000, 8000 and up) are passed over.
TEST(TSBFileTest, UnknownTagsAreSkippedBySize) {
  test::TTimeStepCase c;
  Fill(c);
  std::vector<std::uint8_t> file = Fixture(c, 11);
  TRecordBytes extra;
  extra.I32(1500).I32(-1).I32(2500).I16(-1).I32(3999).I32(-1).I32(4999).U8(9).I32(5999).U8(9);
  extra.I32(6500).F64(1e300).I32(7999).U16(3).Text("abc").I32(-5).I32(500).I32(9000);
  // After the tie iterations and hydro byte: version, flags, store, three save flags.
  const std::size_t at = 4 + 1 + 1 + 3 + 4 + 1;
  file.insert(file.begin() + static_cast<std::ptrdiff_t>(at), extra.Bytes().begin(), extra.Bytes().end());
  test::TTimeStepCase d;
  std::string error;
  ASSERT_TRUE(Read(d.ps, file, false, &error)) << error;
  EXPECT_EQ(Written(d.ps, 11), Fixture(c, 11));
}

// A newer version, wrong markers, a record version above the newest, counts beyond the
// file and every truncation are refused, and the present time data stays as it was.
TEST(TSBFileTest, RefusedFilesLeaveTheTimeDataAsItWas) {
  test::TTimeStepCase c;
  Fill(c);
  const std::vector<std::uint8_t> good = Fixture(c, 11);
  std::vector<std::vector<std::uint8_t>> bad;
  auto version12 = good;
  version12[0] = 12;
  bad.push_back(version12);
  // The markers stand after the tie elements: find marker A in the file.
  for (const int marker : {0, 4}) {
    auto damaged = good;
    for (std::size_t k = 0; k + 4 <= damaged.size(); ++k)
      if (damaged[k] == 0x73 && damaged[k + 1] == 0x9F && damaged[k + 2] == 0x9A && damaged[k + 3] == 0x1E) {
        damaged[k + static_cast<std::size_t>(marker)] ^= 0xFF;
        break;
      }
    bad.push_back(damaged);
  }
  {
    // The point count (after the tags' end) far beyond the file.
    auto counts = good;
    const std::vector<std::uint8_t> point = Bytes([&](TKyStream& s) { c.list->TimePointAt(1)->WriteToStream(s, 11); });
    const auto found = std::search(counts.begin(), counts.end(), point.begin(), point.end());
    ASSERT_NE(found, counts.end());
    *(found - 4) = 0xFF;
    *(found - 3) = 0xFF;
    bad.push_back(counts);
    // The point's record version above the newest (it follows the time, hour and flags).
    auto record = good;
    const auto p = std::search(record.begin(), record.end(), point.begin(), point.end());
    *(p + 13) = 25;
    bad.push_back(record);
  }
  for (std::size_t cut = 0; cut < good.size(); ++cut)
    bad.emplace_back(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));

  test::TTimeStepCase d;
  Fill(d);
  d.list->Description = "Present";
  const std::vector<std::uint8_t> before = Written(d.ps, 11);
  for (std::size_t k = 0; k < bad.size(); ++k) {
    SCOPED_TRACE(k);
    for (const bool merge : {false, true}) {
      std::string error;
      EXPECT_FALSE(Read(d.ps, bad[k], merge, &error));
      EXPECT_FALSE(error.empty());
      EXPECT_EQ(Written(d.ps, 11), before);
    }
  }
  EXPECT_EQ(d.ps.TimeSchedules().Count(), 1);
}

// After any read the store and save options are off whatever the file holds; a contour name
// with a folder is not taken.
TEST(TSBFileTest, AReadSwitchesTheStoreOptionsOffAndTakesBareContourNames) {
  test::TTimeStepCase c;
  Fill(c);
  TKyOPFTimePointList& l = *c.list;
  l.StoreTieGenMW = l.SaveUnconstrainedGenMW = l.SaveFinalGenMW = l.SaveFinalBusLMP = true;
  l.StoreGenShuntMvar = l.StoreLTCTaps = l.StorePhaseShifterAngles = true;
  l.ContourFileFormat = "../../etc/IMGhh";
  const std::vector<std::uint8_t> file = Written(c.ps, 11);
  test::TTimeStepCase d;
  ASSERT_TRUE(Read(d.ps, file, false));
  const TKyOPFTimePointList& r = *d.list;
  for (const bool option : {r.StoreTieGenMW, r.SaveUnconstrainedGenMW, r.SaveFinalGenMW, r.SaveFinalBusLMP,
                            r.StoreGenShuntMvar, r.StoreLTCTaps, r.StorePhaseShifterAngles})
    EXPECT_FALSE(option);
  EXPECT_EQ(r.ContourFileFormat, "CONTOURmmddyyyyHRhh");
  for (const char* name : {"IMGhh", "CONTOURmmddyyyyHRhh"}) EXPECT_TRUE(IsBareFileName(name));
  for (const char* name : {"", ".", "..", "a/b", "a\\b", "C:x"}) EXPECT_FALSE(IsBareFileName(name)) << name;
}

// The case's default file: a run it left going does not go on, and its point scripts wait for
// a confirmation, which a program without a user answers No. A file the user chose runs them.
TEST(TSBFileTest, TheCasesDefaultFileAsksBeforeItsScripts) {
  test::TTimeStepCase c;
  Fill(c);
  c.list->RunState = 1;
  const std::vector<std::uint8_t> file = Written(c.ps, 11);
  test::TTimeStepCase d;
  ASSERT_TRUE(Read(d.ps, file, false, nullptr, TKyTSBOrigin::CaseDefault));
  EXPECT_EQ(d.list->RunState, 0);
  EXPECT_FALSE(d.list->MayRunPointScripts());
  EXPECT_NE(GeneralMessageList().Strings(0).find(u"day.tsb"), std::u16string::npos);
  EXPECT_FALSE(d.list->MayRunPointScripts());
  ASSERT_TRUE(Read(d.ps, file, false, nullptr, TKyTSBOrigin::Chosen));
  EXPECT_EQ(d.list->RunState, 1);
  EXPECT_TRUE(d.list->MayRunPointScripts());
}

// Texts up to 65535 bytes travel whole (a script of 40 000); a longer one is cut there.
TEST(TSBFileTest, LongTextsTravelUpTo65535Bytes) {
  test::TTimeStepCase c;
  Fill(c);
  c.list->TimePointAt(1)->PreScript = std::string(40000, 'a');
  c.list->Description = std::string(70000, 'b');
  test::TTimeStepCase d;
  std::string error;
  ASSERT_TRUE(Read(d.ps, Written(c.ps, 11), false, &error)) << error;
  EXPECT_EQ(d.list->TimePointAt(1)->PreScript, c.list->TimePointAt(1)->PreScript);
  EXPECT_EQ(d.list->Description, std::string(65535, 'b'));
}

// A sink whose user answers every question with Yes.
class TYesSink : public IKyMessageSink {
 public:
  int ShowMessageBox(const TKyMessageBoxRequest&) override { return KyResultYes; }
  std::optional<std::string> InputQuery(const WideString&, const WideString&, const std::string&) override {
    return std::nullopt;
  }
  std::optional<std::string> InputString(const WideString&, const WideString&, const std::string&) override {
    return std::nullopt;
  }
  std::optional<int> ThreeOptionDlg(const TKyThreeOptionRequest&) override { return std::nullopt; }
};

// The case's default time data is loaded from beside the case; a case that asks to run it
// at once runs it only when the user says Yes (a program without a user says No).
TEST(TSBFileTest, TheCasesDefaultFileRunsOnlyWhenConfirmed) {
  const bool autoLoad = TTesSimulationOptions::getTSBFileAutoLoad();
  const std::string name = TTesSimulationOptions::getTSBFileDefault();
  const bool autoRun = TTesSimulationOptions::getTSBAutoRun();
  const std::filesystem::path folder = test::UniqueTempPath("tsbdefault");
  std::filesystem::create_directories(folder);
  test::TTimeStepCase c;
  Fill(c);
  std::string error;
  ASSERT_TRUE(WriteTSBFile(c.ps, (folder / "day.tsb").string(), 11, error)) << error;
  TTesSimulationOptions::setTSBFileAutoLoad(true);
  TTesSimulationOptions::setTSBFileDefault("day.tsb");
  TTesSimulationOptions::setTSBAutoRun(true);
  for (const bool user : {false, true}) {
    SCOPED_TRACE(user);
    TYesSink yes;
    IKyMessageSink* before = SetKyMessageSink(user ? &yes : nullptr);
    test::TTimeStepCase d;
    EXPECT_TRUE(LoadCaseDefaultTimeData(d.ps, (folder / "case.kyb").string(), error)) << error;
    SetKyMessageSink(before);
    EXPECT_EQ(d.list->Count(), 1);
    EXPECT_TRUE(d.list->ScriptsNeedConfirmation);
    EXPECT_EQ(d.list->HasReferenceState(), user);
  }
  TTesSimulationOptions::setTSBFileAutoLoad(autoLoad);
  TTesSimulationOptions::setTSBFileDefault(name);
  TTesSimulationOptions::setTSBAutoRun(autoRun);
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}

}  // namespace tsb_file_test
}  // namespace ky
