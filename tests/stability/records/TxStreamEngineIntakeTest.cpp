// Hand-built cases without generators, written by the case into the engine input stream
// and read by the engine: every record is consumed to the last byte, the engine keeps the
// buses, groups and events the case holds, and a run applies the case's events at their
// times.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "foundation/KyStream.h"
#include "network/CaseBuilder.h"
#include "network/buses/Bus.h"
#include "network/groups/Island.h"
#include "stability/engine/SolutionObject.h"
#include "stability/records/StabilityRecords.h"
#include "stability/records/TSEvents.h"
#include "stability/records/TSSolution.h"

namespace ky {
namespace tx_stream_engine_intake_test {

struct TBusData {
  int Number;
  int Area;
  int Zone;
  double Volt;
  double Degrees;
  std::int16_t Type;
  float ShuntG = 0.0F;  // fixed shunt, per unit on the system base
  float ShuntB = 0.0F;
};

struct TEventData {
  const char* Text;
  double Seconds;
};

struct TRow {
  const char* Name;
  int Version;
  std::vector<TBusData> Buses;
  std::vector<TEventData> Events;
};

// The case of a row: its buses (each its own island, there are no branches) and events.
struct TIntakeCase {
  TOPFSystem Ps{"Intake"};

  explicit TIntakeCase(const TRow& row) {
    RegisterStabilityRecords();
    for (const TBusData& b : row.Buses)
      test::AddTestBus(Ps, b.Number,
                       test::TTestBus().InArea(b.Area).InZone(b.Zone).AtVoltage(b.Volt, b.Degrees).OfType(b.Type));
    for (const TBusData& b : row.Buses) {
      Ps.GetBusByNumber(b.Number)->SetShuntGValue(b.ShuntG);
      Ps.GetBusByNumber(b.Number)->SetShuntBValue(b.ShuntB);
    }
    Ps.DetermineIslands(false, false);
    for (const TEventData& e : row.Events) {
      TBus* bus = Ps.GetBusByNumber(row.Buses.front().Number);
      TTSEventAct act;
      std::string warning;
      EXPECT_TRUE(ParseTSEventText(e.Text, &bus->Class(), warning, act)) << e.Text << ": " << warning;
      auto event = std::make_unique<TTSEventObject>(&Ps.TSSolution().Events(), act.SubOption, act.SubCode,
                                                    act.Action, bus, e.Seconds);
      for (int i = 1; i <= 3; ++i) event->SetValue(i, act.Values[i - 1]);
      EXPECT_TRUE(Ps.TSSolution().Events().InsertSorted(event)) << e.Text;
    }
  }
};

TEST(TxStreamEngineIntakeTest, CaseStreamsWithoutGeneratorsAreReadToTheirLastByte) {
  const std::vector<TBusData> three = {{1, 1, 1, 1.0, 0.0, KyBusTypeSlack},
                                       {2, 1, 2, 0.98, -5.0, KyBusTypeLoad, 0.02F, 0.35F},
                                       {3, 2, 2, 1.03, 12.0, KyBusTypeLoad, 0.0F, -0.1F}};
  const std::vector<TEventData> faultAndClear = {{"CLEARFAULT", 1.1}, {"FAULT 3PB SOLID", 1.0}};
  const std::vector<TRow> rows = {
      {"one slack bus, no events", 230, {{7, 1, 1, 1.0, 0.0, KyBusTypeSlack}}, {}},
      {"buses in two areas and two zones", 230, three, {}},
      {"a bus fault and its clearing", 230, three, faultAndClear},
      {"events before the fault code (version 210)", 210, three, faultAndClear},
      {"events before the flags (version 206)", 206, three, faultAndClear},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    TIntakeCase c(row);
    TKyMemoryStream s;
    std::string error;
    ASSERT_TRUE(c.Ps.TSSolution().WriteTxInputStream(s, row.Version, false, error)) << error;
    s.SetPosition(0);

    TTxSolutionObject engine(nullptr);
    int status = -1;
    const bool read = engine.ReadTxInputStream(s, status);
    ASSERT_TRUE(read) << (engine.Messages().empty() ? std::string() : engine.Messages().back());
    EXPECT_EQ(status, 0);
    EXPECT_EQ(s.Position(), s.Size()) << "every record consumed";
    EXPECT_TRUE(engine.Messages().empty()) << engine.Messages().front();
    EXPECT_EQ(engine.Version, row.Version);
    EXPECT_FALSE(engine.InitializeOnly);

    TTxPowerSystem& ps = engine.PowerSystemOf();
    ASSERT_EQ(ps.BusCount(), static_cast<int>(row.Buses.size()));
    EXPECT_EQ(ps.Islands.Count(), static_cast<int>(row.Buses.size()));
    EXPECT_EQ(ps.Areas.Count(), c.Ps.AreaCount());
    EXPECT_EQ(ps.Zones.Count(), c.Ps.ZoneCount());
    for (const TBusData& b : row.Buses) {
      const TTxBusObject* bus = ps.BusByNumber(b.Number);
      ASSERT_NE(bus, nullptr) << b.Number;
      EXPECT_TRUE(bus->GetEnabled());
      ASSERT_NE(bus->Island, nullptr) << b.Number;
      EXPECT_NE(bus->FrequencyModel(), nullptr) << b.Number;
      ASSERT_NE(ps.Areas.ByIndex(bus->Area), nullptr) << b.Number;
      EXPECT_EQ(ps.Areas.ByIndex(bus->Area)->Number, b.Area);
      ASSERT_NE(ps.Zones.ByIndex(bus->Zone), nullptr) << b.Number;
      EXPECT_EQ(ps.Zones.ByIndex(bus->Zone)->Number, b.Zone);
      const double a = b.Degrees * std::numbers::pi / 180.0;
      EXPECT_NEAR(bus->V0.Re, b.Volt * std::cos(a), 1e-6) << b.Number;
      EXPECT_NEAR(bus->V0.Im, b.Volt * std::sin(a), 1e-6) << b.Number;
      EXPECT_NEAR(bus->NominalKV, 138.0, 1e-6);
      // The engine's bus shunt is the case's, not the voltage that once stood in its place.
      EXPECT_FLOAT_EQ(bus->G, b.ShuntG) << b.Number;
      EXPECT_FLOAT_EQ(bus->B, b.ShuntB) << b.Number;
    }
    int inAreas = 0;
    for (const auto& area : ps.Areas) inAreas += area->BusCount();
    EXPECT_EQ(inAreas, ps.BusCount());

    // The events, in time order as the case sorts them, each on its bus.
    EXPECT_TRUE(engine.HasEventSection());
    ASSERT_EQ(engine.Events().size(), row.Events.size());
    const TTxBusObject* faulted = ps.BusByNumber(row.Buses.front().Number);
    for (const TTxEventObject& e : engine.Events()) EXPECT_EQ(e.EventObject, faulted);
    if (row.Events.empty()) continue;
    EXPECT_EQ(engine.Events()[0].Time.Micros, 1000000);
    EXPECT_EQ(engine.Events()[0].EventAction, 1);
    EXPECT_EQ(engine.Events()[1].Time.Micros, 1100000);
    EXPECT_EQ(engine.Events()[1].EventAction, 4);

    // A run applies them at their times: faulted at 1.05 s, cleared by 1.2 s.
    ASSERT_TRUE(engine.PrepareEngine());
    EXPECT_EQ(engine.RunToTime(false, TTxTime{1050000, 0}, 0), 0);
    EXPECT_TRUE(faulted->FaultFlag);
    EXPECT_EQ(engine.AppliedEventCount(), 1);
    EXPECT_EQ(engine.RunToTime(false, TTxTime{1200000, 0}, 0), 0);
    EXPECT_FALSE(faulted->FaultFlag);
    EXPECT_EQ(engine.AppliedEventCount(), 2);
  }
}

}  // namespace tx_stream_engine_intake_test
}  // namespace ky
