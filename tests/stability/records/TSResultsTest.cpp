// The results store: its columns from the object sections, the results stream, results file
// and case block read back to the same store, later blocks, display conversions, damage.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "stability/engine/TxStreamBuilder.h"
#include "case/OPFSystem.h"
#include "foundation/KyStream.h"
#include "network/CaseBuilder.h"
#include "network/TSResultInput.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/groups/Area.h"
#include "network/groups/Zone.h"
#include "stability/EngineFromCase.h"
#include "stability/engine/SolutionObject.h"
#include "stability/records/TSEvents.h"
#include "stability/records/StabilityRecords.h"
#include "stability/records/TSResults.h"
#include "stability/records/TSSolution.h"
#include "support/TestTempPath.h"

namespace ky {
namespace ts_results_test {

using test::TTxStreamBuilder;

// Buses 1 and 2 (area 1, zone 1), generators "1" and "2" at bus 1, line 1-2 circuit "1".
struct TResultsCase {
  TOPFSystem Ps{"Results"};
  TBus* Bus1;
  TBus* Bus2;
  TGen* Gen1;
  TGen* Gen2;
  TTRLine* Line;
  TResultsCase() {
    RegisterStabilityRecords();
    Bus1 = test::AddTestBus(Ps, 1);
    Bus2 = test::AddTestBus(Ps, 2);
    Gen1 = test::AddTestGen(Ps, Bus1, "1", 0.5F);
    Gen2 = test::AddTestGen(Ps, Bus1, "2", 0.5F);
    Line = test::AddTestLine(Ps, Bus1, Bus2, 0.1);
  }
};

void Header(TTxStreamBuilder& b) {
  b.I32(0).Double(46000.5).Single(1.25F).Double(0.5).Time(100000).I32(4).I32(5).I32(6).I32(7);
  // The map-system block: flags, one bus and no generator.
  b.U16(3).I32(1).Byte(1).Single(1.0F).Single(0.9F).Single(1.1F).Time(0).Time(0).I32(0);
}

// The object sections: generators 1/"1" and 1/"2" with the rotor angle, bus 1 with its
// voltage, no load, the line 1-2 with its from-end MW, a DC line without an element (its
// key written as it is written for any missing element), area 1 and zone 1 with their
// generation.
void Objects(TTxStreamBuilder& b, int kinds = 7) {
  b.I32(2).I32(1).Text16("1").U16(2184).U16(0).U16(0).I32(1).Text16("2").U16(2184).U16(0).U16(0);
  b.I32(1).I32(1).U16(2229).U16(0).U16(0);
  b.I32(0);
  if (kinds < 5) return;
  b.I32(1).I32(1).I32(2).Text16("1").U16(2845).U16(0).U16(0);
  b.I32(1).I32(0).I32(0).Text16("").U16(2857).U16(0).U16(0);
  if (kinds < 7) return;
  b.I32(1).I32(1).U16(2967).U16(0).U16(0);
  b.I32(1).I32(1).U16(2975).U16(0).U16(0);
}

void Points(TTxStreamBuilder& b, int first, int count, int values) {
  b.I32(count);
  for (int p = first; p < first + count; ++p) {
    b.Time(p * 10000).I32(values);
    for (int v = 1; v <= values; ++v) b.Single(static_cast<float>(p * 100 + v));
  }
}

void Events(TTxStreamBuilder& b) {
  b.I32(2);
  b.U16(0).Time(100000).Byte(1).Byte(4).Byte(1).I32(2).I32(0).Text16("").Utf8("Bus").Utf8("Bus").Utf8("Apply Solid Fault");
  b.U16(0).Time(180000).Byte(0).Byte(5).Byte(5).I32(1).I32(2).Text16("1").Utf8("").Utf8("").Utf8("Open");
}

// A first block of a run with all seven kinds: 7 columns.
std::vector<std::uint8_t> FirstBlock(int points = 3) {
  TTxStreamBuilder b;
  b.Byte(1).I32(230);
  Header(b);
  Objects(b);
  Points(b, 0, points, 7);
  Events(b);
  return b.Bytes;
}

std::unique_ptr<TTSResults> Read(const std::vector<std::uint8_t>& bytes, TResultsCase& c, std::string& error) {
  TKyMemoryViewStream s(bytes.data(), bytes.size());
  return TTSResults::CreateFromEngine(s, &c.Ps, &c.Ps.TSSolution(), error);
}

std::vector<std::uint8_t> Written(const TTSResults& r) {
  TKyMemoryStream out;
  r.WriteToResultStream(out);
  return {out.Memory(), out.Memory() + out.Size()};
}

void ExpectSameStore(const TTSResults& a, const TTSResults& b) {
  ASSERT_EQ(a.ColumnCount(), b.ColumnCount());
  for (int c = 1; c <= a.ColumnCount(); ++c) {
    EXPECT_EQ(a.ColumnElement(c), b.ColumnElement(c)) << c;
    EXPECT_EQ(a.ColumnField(c), b.ColumnField(c)) << c;
    EXPECT_EQ(a.ColumnLocation(c), b.ColumnLocation(c)) << c;
    EXPECT_EQ(a.ColumnValues(c), b.ColumnValues(c)) << c;
  }
  EXPECT_EQ(a.TimesSeconds(), b.TimesSeconds());
  ASSERT_EQ(a.EventCount(), b.EventCount());
  for (int e = 1; e <= a.EventCount(); ++e) EXPECT_EQ(TTSResults::EventText(*a.Event(e)), TTSResults::EventText(*b.Event(e)));
}

TEST(TSResultsTest, ColumnsFollowTheObjectSectionsInKindOrder) {
  TResultsCase c;
  std::string error;
  auto r = Read(FirstBlock(), c, error);
  ASSERT_TRUE(r) << error;
  // Two generators' rotor angles, then the bus voltage, ... the area and the zone last.
  const std::vector<std::uint16_t> fields{2184, 2184, 2229, 2845, 2857, 2967, 2975};
  ASSERT_EQ(r->ColumnCount(), 7);
  for (int col = 1; col <= 7; ++col) EXPECT_EQ(r->ColumnField(col), fields[static_cast<std::size_t>(col - 1)]) << col;
  EXPECT_EQ(r->ColumnElement(1), c.Gen1);
  EXPECT_EQ(r->ColumnElement(2), c.Gen2);
  EXPECT_EQ(r->ColumnElement(3), c.Bus1);
  EXPECT_EQ(r->ColumnElement(4), c.Line);
  // The DC line is not in the case: its column stays, without an element.
  EXPECT_EQ(r->ColumnElement(5), nullptr);
  EXPECT_EQ(r->ColumnKind(5), TTSResultKind::DCLine);
  EXPECT_EQ(r->ColumnElement(6), c.Bus1->GetArea());
  EXPECT_EQ(r->ColumnElement(7), c.Bus1->GetZone());
  EXPECT_EQ(r->ColumnKind(7), TTSResultKind::Zone);
  // The value positions: the second generator's pair is at base 1 + 1.
  const TTSResultObject* g2 = r->FindResultObject(c.Gen2);
  ASSERT_NE(g2, nullptr);
  EXPECT_EQ(g2->IndexOf(2184, 0), 2);
  EXPECT_EQ(g2->IndexOf(2229, 0), 0);
  EXPECT_EQ(r->FindResultObject(c.Bus2), nullptr);
  // One row per point; a position outside the values reads 0.
  ASSERT_EQ(r->TimePointCount(), 3);
  EXPECT_EQ(r->TimesSeconds(), (std::vector<double>{0.0, 0.01, 0.02}));
  EXPECT_EQ(r->ColumnValues(3), (std::vector<double>{3, 103, 203}));
  EXPECT_EQ(r->TimePoint(2)->ValueAt(9), 0.0F);
  EXPECT_EQ(r->TimePoint(2)->ValueAt(0), 0.0F);
  EXPECT_EQ(r->TimePoint(4), nullptr);
  // The header and the events with their elements.
  EXPECT_NEAR(r->MaxAngleDifferenceDegrees(), 28.64788975654116, 1e-12);
  EXPECT_DOUBLE_EQ(r->TimeOfMaxAngleDifference(), 0.1);
  EXPECT_EQ(r->Header().NetworkSolutions, 7);
  ASSERT_EQ(r->EventCount(), 2);
  EXPECT_EQ(r->Event(1)->Element, c.Bus2);
  EXPECT_EQ(r->Event(2)->Element, c.Line);
  EXPECT_EQ(TTSResults::EventText(*r->Event(2)).rfind("Time:     0.180 Event: Open ", 0), 0U)
      << TTSResults::EventText(*r->Event(2));
}

TEST(TSResultsTest, TheStreamTheFileAndTheCaseBlockGiveTheSameStore) {
  TResultsCase c;
  std::string error;
  const std::vector<std::uint8_t> bytes = FirstBlock();
  auto fromEngine = Read(bytes, c, error);
  ASSERT_TRUE(fromEngine) << error;
  // Written back as a results stream it is the stream that was read.
  EXPECT_EQ(Written(*fromEngine), bytes);

  const std::string file = ky::test::UniqueTempPath("ts_results_test.kyz").string();
  ASSERT_TRUE(fromEngine->SaveToFile(file, error)) << error;
  auto fromFile = TTSResults::LoadFromFile(file, &c.Ps, &c.Ps.TSSolution(), error);
  std::filesystem::remove(file);
  ASSERT_TRUE(fromFile) << error;
  ExpectSameStore(*fromEngine, *fromFile);

  TKyMemoryStream block;
  ASSERT_TRUE(fromEngine->WriteToCaseStream(block, 230));
  block.SetPosition(0);
  auto fromCase = TTSResults::CreateFromCase(block, 230, &c.Ps, &c.Ps.TSSolution(), error);
  ASSERT_TRUE(fromCase) << error;
  EXPECT_EQ(block.Remaining(), 0);
  ExpectSameStore(*fromEngine, *fromCase);
  EXPECT_EQ(Written(*fromCase), bytes);
}

TEST(TSResultsTest, CaseBlocksOfOlderVersionsHoldFewerSections) {
  struct TRow {
    int Version;
    int Kinds;
    bool Events;
  };
  for (const TRow& row : {TRow{216, 3, false}, TRow{224, 5, false}, TRow{227, 7, false}, TRow{228, 7, true}}) {
    TResultsCase c;
    TTxStreamBuilder b;
    Header(b);
    Objects(b, row.Kinds);
    const int columns = row.Kinds == 3 ? 3 : row.Kinds == 5 ? 5 : 7;
    Points(b, 0, 2, columns);
    if (row.Events) Events(b);
    TKyMemoryViewStream s(b.Bytes.data(), b.Bytes.size());
    std::string error;
    auto r = TTSResults::CreateFromCase(s, row.Version, &c.Ps, &c.Ps.TSSolution(), error);
    ASSERT_TRUE(r) << row.Version << ": " << error;
    EXPECT_EQ(s.Remaining(), 0) << row.Version;
    EXPECT_EQ(r->ColumnCount(), columns) << row.Version;
    EXPECT_EQ(r->EventCount(), row.Events ? 2 : 0) << row.Version;
    // Written at the same version it is the same block.
    TKyMemoryStream out;
    r->WriteToCaseStream(out, row.Version);
    EXPECT_EQ(std::vector<std::uint8_t>(out.Memory(), out.Memory() + out.Size()), b.Bytes) << row.Version;
  }
}

TEST(TSResultsTest, LaterBlocksAppendPointsAndEventsAndKeepTheColumns) {
  TResultsCase c;
  std::string error;
  auto r = Read(FirstBlock(2), c, error);
  ASSERT_TRUE(r) << error;
  TTxStreamBuilder later;
  later.Byte(0).I32(230);
  Header(later);
  Points(later, 2, 2, 7);
  Events(later);
  TKyMemoryViewStream s(later.Bytes.data(), later.Bytes.size());
  ASSERT_TRUE(r->AppendBlock(s, error)) << error;
  EXPECT_EQ(r->ColumnCount(), 7);
  EXPECT_EQ(r->ColumnElement(1), c.Gen1);
  EXPECT_EQ(r->TimesSeconds(), (std::vector<double>{0.0, 0.01, 0.02, 0.03}));
  EXPECT_EQ(r->ColumnValues(1), (std::vector<double>{1, 101, 201, 301}));
  EXPECT_EQ(r->EventCount(), 4);
  EXPECT_EQ(r->FirstNewEvent(), 2);

  // A later block that carries objects, or a damaged one, changes nothing.
  const std::vector<std::uint8_t> before = Written(*r);
  std::vector<std::uint8_t> withObjects = FirstBlock(1);
  std::vector<std::uint8_t> cut(later.Bytes.begin(), later.Bytes.end() - 3);
  for (const std::vector<std::uint8_t>* bad : {&withObjects, &cut}) {
    TKyMemoryViewStream bs(bad->data(), bad->size());
    error.clear();
    EXPECT_FALSE(r->AppendBlock(bs, error));
    EXPECT_NE(error.find("damaged"), std::string::npos) << error;
    EXPECT_EQ(Written(*r), before);
  }

  // Clear empties the store (points, events, objects and the columns that describe them).
  ASSERT_GT(r->ColumnCount(), 0);
  r->Clear();
  EXPECT_TRUE(r->IsEmpty());
  EXPECT_EQ(r->FindResultObject(c.Gen1), nullptr);
  EXPECT_EQ(r->ColumnCount(), 0);
}

TEST(TSResultsTest, DisplayConversions) {
  struct TRow {
    std::uint16_t Field;
    double Stored;
    TTSResultDisplay Display;
    double Shown;
  };
  TTSResultDisplay radians;
  radians.AnglesInRadians = true;
  TTSResultDisplay hzAbsolute;
  hzAbsolute.SpeedAbsolute = true;
  hzAbsolute.SpeedInHz = true;
  TTSResultDisplay radAbsolute;
  radAbsolute.SpeedAbsolute = true;
  TTSResultDisplay kw;
  kw.DisplaySBase = 100000.0;
  const TTSResultDisplay plain;
  const TRow rows[] = {
      {2184, 57.29578, radians, 1.0000},  // rotor angle
      {2230, 57.29578, radians, 1.0000},  // bus angle
      {2184, 57.29578, plain, 57.29578},
      {2185, 0.0, hzAbsolute, 60.0},       // zero deviation reads the nominal frequency
      {2185, 0.0, radAbsolute, 376.99111843077515},
      {2185, 0.5, plain, 0.5},             // a deviation as it is
      {2225, 0.5, plain, 50.0},            // MW on a 100 MVA base
      {2225, 0.5, kw, 50000.0},            // and in kW
      {2975, 0.5, plain, 50.0},            // zone generation
      {2857, 0.25, plain, 250.0},          // DC current, kA to A
      {2229, 0.98, kw, 0.98},              // a voltage is never scaled
      {2251, 3.0, radians, 3.0},           // nor a state
  };
  for (const TRow& row : rows)
    EXPECT_NEAR(TSResultDisplayValue(row.Stored, row.Field, row.Display), row.Shown, 1e-5) << row.Field;
}

// An event's element is found by its kind's keys; a switched shunt (kind 4) through its bus
// and ID.
TEST(TSResultsTest, EventsFindTheirElementsByKind) {
  TResultsCase c;
  std::array<float, 10> blocks{};
  std::array<std::int16_t, 10> steps{};
  auto* shunt =
      new TSwitchedSHunt(c.Bus2, c.Bus2, 1, 0, 1, 0.0F, 0.0F, 0.25F, blocks, steps, false, "7", 0, 0.0F, 0.0F, 0.0F);
  TSwitchedShuntList(*c.Bus2).AddShunt(shunt);
  const std::string shuntId = shunt->GetID();
  struct TRow {
    std::uint8_t Kind;
    std::int32_t Number1, Number2;
    const char* Id;
    const TKyObject* Element;
  };
  const TRow rows[] = {
      {1, 2, 0, "", c.Bus2},      {2, 1, 0, "2", c.Gen2},      {4, 2, 0, shuntId.c_str(), shunt},
      {4, 1, 0, "7", nullptr},    {4, 3, 0, "7", nullptr},     {5, 1, 2, "1", c.Line},
      {0, 1, 0, "1", nullptr},
  };
  TTxStreamBuilder b;
  b.Byte(1).I32(230);
  Header(b);
  Objects(b);
  Points(b, 0, 0, 7);
  b.I32(static_cast<std::int32_t>(std::size(rows)));
  for (const TRow& r : rows)
    b.U16(0).Time(100000).Byte(1).Byte(5).Byte(r.Kind).I32(r.Number1).I32(r.Number2).Text16(r.Id).Utf8("").Utf8("").Utf8(
        "Open");
  std::string error;
  auto results = Read(b.Bytes, c, error);
  ASSERT_TRUE(results) << error;
  ASSERT_EQ(results->EventCount(), static_cast<int>(std::size(rows)));
  for (int i = 1; i <= results->EventCount(); ++i)
    EXPECT_EQ(results->Event(i)->Element, rows[i - 1].Element) << i;
}

// A column on another time grid: linear between points, the first of two points stored at
// one time (the value before an event), the end values held outside the run.
TEST(TSResultsTest, AColumnOnAnotherTimeGrid) {
  TResultsCase c;
  TTxStreamBuilder b;
  b.Byte(1).I32(230);
  Header(b);
  Objects(b);
  const std::pair<std::int32_t, float> points[] = {{0, 1.0F}, {10000, 2.0F}, {10000, 4.0F}, {20000, 8.0F}};
  b.I32(static_cast<std::int32_t>(std::size(points)));
  for (const auto& [micros, value] : points) {
    b.Time(micros).I32(7);
    for (int v = 1; v <= 7; ++v) b.Single(v == 3 ? value : 0.0F);
  }
  b.I32(0);
  std::string error;
  auto results = Read(b.Bytes, c, error);
  ASSERT_TRUE(results) << error;
  EXPECT_EQ(results->ColumnOnTimeGrid(3, {-0.01, 0.0, 0.005, 0.01, 0.015, 0.02, 0.5}),
            (std::vector<double>{1.0, 1.0, 1.5, 2.0, 6.0, 8.0, 8.0}));
  TTSResults empty(nullptr, nullptr);
  EXPECT_TRUE(empty.ColumnOnTimeGrid(1, {0.0}).empty());
}

TEST(TSResultsTest, EventLogOptions) {
  TResultsCase c;
  std::string error;
  auto r = Read(FirstBlock(), c, error);
  ASSERT_TRUE(r) << error;
  for (auto [option, lines] : {std::pair<int, int>{0, 2}, {1, 1}, {2, 0}}) {
    std::vector<std::string> log;
    r->LogEvents(1, static_cast<std::uint8_t>(option), [&log](const std::string& s) { log.push_back(s); });
    EXPECT_EQ(static_cast<int>(log.size()), lines) << option;
    if (option == 1) {
      EXPECT_NE(log[0].find("Event: Open"), std::string::npos);
    }
  }
}

TEST(TSResultsTest, DamagedStreamsAreRefusedWithTheirReason) {
  TResultsCase c;
  const std::vector<std::uint8_t> good = FirstBlock();
  // Every cut of the stream is refused.
  for (std::size_t n = 0; n < good.size(); ++n) {
    std::string error;
    EXPECT_EQ(Read(std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<long>(n)), c, error), nullptr)
        << n;
    EXPECT_FALSE(error.empty()) << n;
  }
  // Counts the bytes left cannot hold are refused before anything is made.
  TTxStreamBuilder huge;
  huge.Byte(1).I32(230);
  Header(huge);
  huge.I32(0x7FFFFFFF);
  std::string error;
  EXPECT_EQ(Read(huge.Bytes, c, error), nullptr);
  EXPECT_NE(error.find("result objects"), std::string::npos) << error;
  TTxStreamBuilder values;
  values.Byte(1).I32(230);
  Header(values);
  for (int k = 0; k < 7; ++k) values.I32(0);
  values.I32(1).Time(0).I32(-1);
  EXPECT_EQ(Read(values.Bytes, c, error), nullptr);
  EXPECT_NE(error.find("values"), std::string::npos) << error;
}

// A run of the engine from the case: a fault on bus 1 from 1.0 s to 1.1 s, the voltages of
// both buses selected. The first block makes the store, the second is appended; the case
// file's results block gives the same store back.
TEST(TSResultsTest, AnEngineRunFillsTheStoreBlockByBlock) {
  TOPFSystem ps{"Run"};
  RegisterStabilityRecords();
  TBus* bus1 = test::AddTestBus(ps, 1, test::TTestBus().AtVoltage(1.0, 0.0).OfType(KyBusTypeSlack));
  TBus* bus2 = test::AddTestBus(ps, 2, test::TTestBus().AtVoltage(0.98, -5.0).OfType(KyBusTypeSlack));
  ps.DetermineIslands(false, false);
  for (auto [text, seconds] : {std::pair<const char*, double>{"FAULT 3PB SOLID", 1.0}, {"CLEARFAULT", 1.1}}) {
    TTSEventAct act;
    std::string warning;
    ASSERT_TRUE(ParseTSEventText(text, &bus1->Class(), warning, act)) << warning;
    auto event = std::make_unique<TTSEventObject>(&ps.TSSolution().Events(), act.SubOption, act.SubCode, act.Action,
                                                  bus1, seconds);
    ASSERT_TRUE(ps.TSSolution().Events().InsertSorted(event));
  }
  bus1->SetResultSavingFlag(KyFieldTypeTSSaveBusVPU, true);
  bus2->SetResultSavingFlag(KyFieldTypeTSSaveBusVPU, true);

  TTxSolutionObject engine(nullptr);
  ASSERT_TRUE(test::StartEngineFromCase(ps, engine));
  ASSERT_EQ(engine.ResultSelections().size(), 2U);
  std::string error;
  TTSSolution& solution = ps.TSSolution();
  // What the engine sampled, block by block.
  std::vector<double> sampledTimes;
  std::vector<std::vector<float>> sampled;
  for (auto [until, first] : {std::pair<std::int32_t, bool>{1050000, true}, {1200000, false}}) {
    EXPECT_EQ(engine.RunToTime(false, TTxTime{until, 0}, 0), 0);
    for (std::size_t p = 0; p < engine.TimePoints().size(); ++p) {
      sampledTimes.push_back(TimeToSeconds(engine.TimePoints()[p]));
      sampled.push_back(engine.TimePointValues()[p]);
    }
    TKyMemoryStream block;
    ASSERT_TRUE(engine.WriteResults(block, 230, true, first, false));
    block.SetPosition(0);
    ASSERT_TRUE(solution.ReadResults(block, first, true, error)) << error;
    EXPECT_EQ(block.Remaining(), 0);
  }
  const TTSResults& r = *solution.Results();
  ASSERT_EQ(r.ColumnCount(), 2);
  EXPECT_EQ(r.ColumnElement(1), bus1);
  EXPECT_EQ(r.ColumnElement(2), bus2);
  const std::vector<double> times = r.TimesSeconds();
  EXPECT_EQ(times, sampledTimes);
  ASSERT_GE(times.size(), 3U);
  EXPECT_EQ(times.front(), 0.0);
  EXPECT_NEAR(times.back(), 1.2, 1e-9);
  const std::vector<double> v1 = r.ColumnValues(1);
  const std::vector<double> v2 = r.ColumnValues(2);
  for (std::size_t i = 0; i < times.size(); ++i) {
    ASSERT_EQ(sampled[i].size(), 2U);
    EXPECT_EQ(v1[i], sampled[i][0]) << times[i];
    EXPECT_EQ(v2[i], sampled[i][1]) << times[i];
    // The steady state before the fault, the faulted bus at 0 while the fault is on.
    if (times[i] < 1.0 - 1e-9) {
      EXPECT_NEAR(v1[i], 1.0, 1e-6) << times[i];
      EXPECT_NEAR(v2[i], 0.98, 1e-6) << times[i];
    } else if (times[i] > 1.0 + 1e-9 && times[i] < 1.1 - 1e-9) {
      EXPECT_NEAR(v1[i], 0.0, 1e-6) << times[i];
    }
  }
  ASSERT_EQ(r.EventCount(), 2);
  EXPECT_EQ(r.Event(1)->Element, bus1);

  // Saved with the case (results and parameters) and read back: the same store.
  solution.Options().StorageOption = 1;
  TKyMemoryStream section;
  ASSERT_TRUE(solution.WriteTSOptions(section, 230, error)) << error;
  section.SetPosition(0);
  TOPFSystem copy{"Copy"};
  TBus* copy1 = test::AddTestBus(copy, 1, test::TTestBus().OfType(KyBusTypeSlack));
  test::AddTestBus(copy, 2, test::TTestBus().OfType(KyBusTypeSlack));
  ASSERT_TRUE(copy.TSSolution().ReadTSOptions(section, 230, error)) << error;
  ASSERT_NE(copy.TSSolution().Results(), nullptr);
  const TTSResults& back = *copy.TSSolution().Results();
  ASSERT_EQ(back.ColumnCount(), 2);
  EXPECT_EQ(back.ColumnElement(1), copy1);
  EXPECT_EQ(back.TimesSeconds(), times);
  EXPECT_EQ(back.ColumnValues(1), v1);
  EXPECT_EQ(back.ColumnValues(2), v2);
  EXPECT_EQ(back.EventCount(), 2);
}

}  // namespace ts_results_test
}  // namespace ky
