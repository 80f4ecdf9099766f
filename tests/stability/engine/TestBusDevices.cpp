// The loads and lines each bus knows after set-up, the power system's device look-ups,
// the bus's network injection and the powers it reports from it, restoring the switching
// state of loads and lines, and the state records the engine writes for the case side.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "foundation/KyStream.h"
#include "stability/engine/LoadModels.h"
#include "stability/engine/Network.h"
#include "stability/engine/SolutionObject.h"
#include "stability/engine/TxNetworkStreamBuilder.h"

namespace ky {
namespace {

using test::TTxLineRecord;
using test::TTxStreamBuilder;

// Three buses in area 1, bus 1 infinite. Lines 1-2 circuits 1 and 2, 2-3 out of service,
// and 3-1 (so that bus 3 lists bus 1 in front of bus 2). Loads: bus 2 "1" and "AB" (out of
// service), bus 3 "1"; all constant impedance.
std::vector<std::uint8_t> ThreeBusStream() {
  TTxStreamBuilder b;
  b.Header(230).RunOptions(10000, 1000000);
  b.EndOptions();
  b.Section(50, 1).Island(1, 1);
  b.Section(60, 1).Group(1);
  b.Section(100, 3);
  b.Bus(1, "ONE", 1, 1, 0, 138.0F, 1.02, 0.0, 1);
  b.Bus(2, "TWO", 1, 1, 0, 138.0F, 0.99, -0.04);
  b.Bus(3, "THREE", 1, 1, 0, 138.0F, 0.98, -0.06);
  b.Section(250, 3);
  test::PutLoad(b, 2, "1", 0.4F, 0.1F, {{1, 5002, {}}});
  test::PutLoad(b, 2, "AB", 0.2F, 0.05F, {{1, 5002, {}}}, 230, false);
  test::PutLoad(b, 3, "1", 0.3F, 0.1F, {{1, 5002, {}}});
  TTxLineRecord a{1, 2, "1", 0.01F, 0.1F, 0.02F};
  TTxLineRecord c = a;
  c.Circuit = "2";
  c.X = 0.12F;
  TTxLineRecord off{2, 3, "1", 0.02F, 0.15F};
  off.Enabled = false;
  TTxLineRecord back{3, 1, "1", 0.015F, 0.11F, 0.01F};
  b.Section(500, 4);
  for (const TTxLineRecord& l : {a, c, off, back}) test::PutLine(b, l);
  b.EndSections();
  b.Events({}, 230).EndTrailer();
  return b.Bytes;
}

struct TThreeBusEngine {
  TTxSolutionObject Engine{nullptr};
  TThreeBusEngine() {
    const std::vector<std::uint8_t> bytes = ThreeBusStream();
    TKyMemoryStream s;
    s.Write(bytes.data(), bytes.size());
    s.SetPosition(0);
    int status = -1;
    EXPECT_TRUE(Engine.ReadTxInputStream(s, status)) << Engine.ErrorText();
  }
  TTxPowerSystem& Ps() { return Engine.PowerSystemOf(); }
  TTxBusObject& Bus(std::int32_t n) { return *Ps().BusByNumber(n); }
  TTxACLineObject* Line(std::int32_t from, std::int32_t to, const char* circuit) {
    return Ps().FindACLine(from, to, circuit);
  }
  void Solve() { ASSERT_EQ(Ps().SolveNetwork(TTxTime{}, true), 0); }
};

TEST(TxBusDevicesTest, EveryBusListsItsLoadsAndItsLinesInOrder) {
  TThreeBusEngine e;
  struct TRow {
    std::int32_t Bus;
    std::vector<std::pair<std::int32_t, std::string>> Connections;
    std::vector<std::string> Loads;
  };
  const TRow rows[] = {
      {1, {{2, "1"}, {2, "2"}, {3, "1"}}, {}},
      // The line out of service is listed, so that switching it on finds it.
      {2, {{1, "1"}, {1, "2"}, {3, "1"}}, {"1", "AB"}},
      // 3-1 comes after 2-3 in the line list, yet bus 1 goes in front of bus 2.
      {3, {{1, "1"}, {2, "1"}}, {"1"}},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Bus);
    const TTxBusObject& bus = e.Bus(row.Bus);
    ASSERT_EQ(bus.ConnectionCount(), static_cast<int>(row.Connections.size()));
    for (int i = 1; i <= bus.ConnectionCount(); ++i) {
      const TTxBusConnection* c = bus.ConnectionByIndex(i);
      EXPECT_EQ(c->Kind, 0);
      EXPECT_EQ(c->OtherBus->Number, row.Connections[static_cast<std::size_t>(i - 1)].first);
      EXPECT_EQ(c->Branch->Circuit, row.Connections[static_cast<std::size_t>(i - 1)].second);
    }
    EXPECT_EQ(bus.ConnectionByIndex(0), nullptr);
    EXPECT_EQ(bus.ConnectionByIndex(bus.ConnectionCount() + 1), nullptr);
    ASSERT_EQ(bus.LoadCount(), static_cast<int>(row.Loads.size()));
    for (int i = 1; i <= bus.LoadCount(); ++i) EXPECT_EQ(bus.LoadByIndex(i)->Id, row.Loads[static_cast<std::size_t>(i - 1)]);
    EXPECT_EQ(bus.LoadByIndex(bus.LoadCount() + 1), nullptr);
  }
}

TEST(TxBusDevicesTest, LookUpsByKeyTrimAndUpperCaseTheFirstTwoCharacters) {
  TThreeBusEngine e;
  TTxPowerSystem& ps = e.Ps();
  TTxLoadObject* load21 = ps.LoadByIndex(1);
  TTxLoadObject* load2ab = ps.LoadByIndex(2);
  ASSERT_EQ(ps.LoadCount(), 3);
  ASSERT_EQ(load2ab->Id, "AB");
  struct TLoadRow {
    std::int32_t Bus;
    const char* Id;
    TTxLoadObject* Expected;
  };
  for (const TLoadRow& row : {TLoadRow{2, "1", load21}, TLoadRow{2, " 1 ", load21}, TLoadRow{2, "ab", load2ab},
                              TLoadRow{2, "abc", load2ab}, TLoadRow{2, "2", nullptr}, TLoadRow{2, "", nullptr},
                              TLoadRow{9, "1", nullptr}, TLoadRow{0, "1", nullptr}}) {
    SCOPED_TRACE(std::to_string(row.Bus) + " '" + row.Id + "'");
    EXPECT_EQ(ps.FindLoad(row.Bus, row.Id), row.Expected);
  }
  TTxACLineObject* c1 = ps.ACLineByIndex(1);
  TTxACLineObject* c2 = ps.ACLineByIndex(2);
  TTxACLineObject* off = ps.ACLineByIndex(3);
  ASSERT_EQ(ps.ACLineCount(), 4);
  EXPECT_EQ(ps.ACLineByIndex(0), nullptr);
  EXPECT_EQ(ps.ACLineByIndex(5), nullptr);
  struct TBranchRow {
    std::int32_t Bus, Other;
    const char* Circuit;
    TTxBranchObject* Expected;
  };
  for (const TBranchRow& row :
       {TBranchRow{2, 1, "1", c1}, TBranchRow{2, 1, "2 ", c2}, TBranchRow{1, 2, " 2", c2}, TBranchRow{3, 2, "1", off},
        TBranchRow{2, 1, "3", nullptr}, TBranchRow{2, 9, "1", nullptr}, TBranchRow{1, 1, "1", nullptr}}) {
    SCOPED_TRACE(std::to_string(row.Bus) + "-" + std::to_string(row.Other) + " '" + row.Circuit + "'");
    EXPECT_EQ(e.Bus(row.Bus).FindBranch(row.Other, row.Circuit), row.Expected);
  }
  // The power system's line key is directed: from, to, circuit.
  EXPECT_EQ(e.Line(1, 2, "2"), c2);
  EXPECT_EQ(e.Line(2, 1, "2"), nullptr);
  EXPECT_EQ(e.Line(2, 3, "1"), off);
  EXPECT_EQ(ps.DCLineCount(), 0);
  EXPECT_EQ(ps.FindDCLine(1, 2, "1"), nullptr);
  EXPECT_EQ(ps.MTDCLineByIndex(1), nullptr);
}

TEST(TxBusDevicesTest, TheInfiniteBusGeneratesTheLoadInServicePlusTheLosses) {
  TThreeBusEngine e;
  e.Solve();
  const TTxBusObject& slack = e.Bus(1);
  double losses = 0.0;
  for (int i = 1; i <= e.Ps().ACLineCount(); ++i) {
    const TTxACLineObject* l = e.Ps().ACLineByIndex(i);
    if (l->GetEnabled()) losses += l->BranchFlow(true).Re + l->BranchFlow(false).Re;
  }
  const double load = e.Bus(2).LoadP() + e.Bus(3).LoadP();
  EXPECT_NEAR(e.Bus(2).LoadP(), e.Ps().FindLoad(2, "1")->TotalP(), 1e-15) << "the load out of service draws nothing";
  EXPECT_GT(losses, 0.0);
  EXPECT_NEAR(slack.GenerationP(), load + losses, 1e-6);
  EXPECT_NEAR(slack.FieldValue(2603, 1), 100.0 * slack.GenerationP(), 1e-9);
  EXPECT_NEAR(e.Bus(2).FieldValue(2605, 1), 100.0 * e.Bus(2).LoadP(), 1e-9);
  EXPECT_NEAR(e.Bus(2).FieldValue(2606, 0), e.Bus(2).LoadQ(), 1e-15);
  EXPECT_EQ(e.Bus(2).GenerationP(), 0.0) << "a bus that is not infinite generates through its generators only";
  EXPECT_NEAR(e.Ps().AreaByNumber(1)->FieldValue(2969, 0), load, 1e-12);
  // The injection at a bus is the flow into its lines in service at their ends there.
  const TComplex s31 = e.Line(3, 1, "1")->BranchFlow(true);
  // A line out of service carries nothing.
  EXPECT_TRUE(ComplexIsZero(e.Line(2, 3, "1")->BranchFlow(false)));
  TComplex s = e.Bus(3).NetworkInjection();
  EXPECT_NEAR(s.Re, s31.Re, 1e-12);
  EXPECT_NEAR(s.Im, s31.Im, 1e-12);
  e.Ps().SetLineState(2, 3, "1", 0, 0, {}, false, true);
  const TComplex s23 = e.Line(2, 3, "1")->BranchFlow(false);
  EXPECT_FALSE(ComplexIsZero(s23));
  s = e.Bus(3).NetworkInjection();
  EXPECT_NEAR(s.Re, s31.Re + s23.Re, 1e-12);
  EXPECT_NEAR(s.Im, s31.Im + s23.Im, 1e-12);
}

TEST(TxBusDevicesTest, ASavedSwitchingStateIsRestoredAndUnknownKeysAreIgnored) {
  TThreeBusEngine e;
  TTxPowerSystem& ps = e.Ps();
  EXPECT_EQ(ps.DisabledLoadCount(), 0) << "out of service as the stream says";
  EXPECT_EQ(ps.DisabledACLineCount(), 0);
  ps.MatrixChanged = false;
  ps.SetLoadEnabled(2, "ab", true);
  EXPECT_TRUE(ps.FindLoad(2, "AB")->GetEnabled());
  EXPECT_EQ(ps.DisabledLoadCount(), 1);
  EXPECT_TRUE(ps.MatrixChanged);
  ps.SetLineState(1, 2, "2", 7, 9, {0.5, -20.0}, true, true);
  const TTxACLineObject* c2 = e.Line(1, 2, "2");
  EXPECT_TRUE(c2->Faulted);
  EXPECT_EQ(c2->FaultY.Re, 0.5);
  EXPECT_EQ(c2->FaultY.Im, -20.0);
  EXPECT_EQ(c2->SavedValues[0], 7);
  EXPECT_EQ(c2->SavedValues[1], 9);
  EXPECT_EQ(ps.DisabledACLineCount(), 1) << "a faulted line differs from the stream";
  ps.SetLineState(1, 2, "2", 0, 0, {}, false, false);
  EXPECT_FALSE(c2->GetEnabled());
  EXPECT_FALSE(c2->Faulted);
  // Keys that are not found change nothing.
  ps.SetLoadEnabled(9, "1", false);
  ps.SetLoadEnabled(3, "7", false);
  ps.SetLineState(2, 1, "1", 1, 1, {1.0, 1.0}, true, false);
  EXPECT_TRUE(ps.FindLoad(3, "1")->GetEnabled());
  EXPECT_TRUE(e.Line(1, 2, "1")->GetEnabled());
  EXPECT_FALSE(e.Line(1, 2, "1")->Faulted);
  EXPECT_EQ(ps.DisabledLoadCount(), 1);
  EXPECT_EQ(ps.DisabledACLineCount(), 1);
}

template <class T>
T ValueAt(const TKyMemoryStream& s, std::size_t at) {
  T v{};
  std::memcpy(&v, s.Memory() + at, sizeof(T));
  return v;
}

TEST(TxBusDevicesTest, StateRecordsCarryTheFlagsTheExtremesTheVoltagesAndTheMatrix) {
  TThreeBusEngine e;
  e.Solve();
  TTxPowerSystem& ps = e.Ps();
  struct TRow {
    bool Started;
    std::uint16_t Flags;
  };
  for (const TRow& row : {TRow{false, 3}, TRow{true, 7}}) {
    e.Engine.MinMaxStarted = row.Started;
    TKyMemoryStream s;
    ps.WriteStateRecord(s);
    // Flags, the bus count, then per bus a valid byte, three singles and two times; then the
    // generator count (none here).
    ASSERT_EQ(s.Size(), 2 + 4 + 3 * (1 + 12 + 16) + 4);
    EXPECT_EQ(ValueAt<std::int32_t>(s, 2 + 4 + 3 * (1 + 12 + 16)), 0);
    EXPECT_EQ(ValueAt<std::uint16_t>(s, 0), row.Flags);
    EXPECT_EQ(ValueAt<std::int32_t>(s, 2), 3);
    EXPECT_EQ(ValueAt<float>(s, 7), static_cast<float>(e.Bus(1).V0Mag));
  }
  TKyMemoryStream matrix;
  ps.Network->WriteMatrix(matrix);
  TKyMemoryStream s;
  e.Engine.WriteNetworkState(s, 230);
  const std::size_t voltages = 4 + 3 * (4 + 16);
  ASSERT_EQ(s.Size(), static_cast<std::int64_t>(4 + voltages) + matrix.Size());
  EXPECT_EQ(ValueAt<std::int32_t>(s, 0), 230);
  EXPECT_EQ(ValueAt<std::int32_t>(s, 4), 3);
  EXPECT_EQ(ValueAt<std::int32_t>(s, 8 + 2 * 20), 3) << "the buses by number";
  EXPECT_EQ(ValueAt<double>(s, 8 + 2 * 20 + 4), e.Bus(3).V.Re);
  EXPECT_EQ(std::memcmp(s.Memory() + 4 + voltages, matrix.Memory(), static_cast<std::size_t>(matrix.Size())), 0);
}

// Bus 2 of an infinite bus and a line, with a ZIP load and a constant-power load out of
// service, and a generator without a machine injecting its power as a voltage-dependent
// current (the Newton method's constant injection).
std::vector<std::uint8_t> DeviceBusStream() {
  TTxStreamBuilder b;
  b.Header(230).RunOptions(10000, 1000000);
  b.U16(5010).Byte(1);
  b.EndOptions();
  b.Section(50, 1).Island(1, 1);
  b.Section(100, 2);
  b.Bus(1, "ONE", 1, 0, 0, 138.0F, 1.0, 0.0, 1);
  b.Bus(2, "TWO", 1, 0, 0, 138.0F, 0.99, -0.04);
  b.Section(200, 1);
  b.I16(1).I32(2).Text16("1").Single(0.2F).Single(0.05F).Single(100.0F).Single(0.0F).Single(0.0F).Single(1.0F).U16(16);
  b.Section(250, 2);
  test::PutLoad(b, 2, "1", 0.5F, 0.2F, {test::ZipEntry(0.2F, 0.3F, 0.3F, 0.3F, 0.5F, 0.4F)});
  test::PutLoad(b, 2, "2", 0.3F, 0.1F, {test::ZipEntry(0, 0, 0, 0, 1, 1)}, 230, false);
  b.Section(500, 1);
  test::PutLine(b, {1, 2, "1", 0.01F, 0.1F});
  b.EndSections();
  b.Events({}, 230).EndTrailer();
  return b.Bytes;
}

TEST(TxBusDevicesTest, ABusSumsItsDevicesInServiceAndItsJacobianIsTheirCurrentsDerivative) {
  TTxSolutionObject engine(nullptr);
  ASSERT_TRUE(test::ReadStream(engine, DeviceBusStream())) << engine.ErrorText();
  TTxPowerSystem& ps = engine.PowerSystemOf();
  TTxBusObject& bus = *ps.BusByNumber(2);
  const TTxLoadObject& in = *ps.FindLoad(2, "1");
  EXPECT_FALSE(ps.FindLoad(2, "2")->GetEnabled());
  EXPECT_EQ(ComplexAbs(ComplexSub(bus.LoadConstantAdmittance(), in.ConstantAdmittance())), 0.0);
  EXPECT_EQ(ComplexAbs(ComplexSub(bus.LoadEquivalentAdmittance(), in.EquivalentAdmittance(bus.V0Mag))), 0.0);
  EXPECT_TRUE(ComplexIsZero(bus.SourceCurrent())) << "no machine";
  const TTxGenObject& gen = *ps.FindGenerator(2, "1");
  ASSERT_TRUE(gen.IsVoltageDependentInjection());
  // The current the bus's devices draw: the load's less the generator's injection.
  auto drawn = [&](const TComplex& v) {
    bus.PutVoltage(v);
    double lr = 0.0, li = 0.0, gr = 0.0, gi = 0.0;
    bus.LoadCurrentInjection(lr, li);
    gen.InjectionCurrent(gr, gi);
    return TComplex{lr - gr, li - gi};
  };
  // Above both thresholds, between them (constant power reduced) and below both.
  for (double magnitude : {1.0, 0.6, 0.4}) {
    SCOPED_TRACE(magnitude);
    const TComplex v = ComplexFromPolar(magnitude, -0.3);
    bus.PutVoltage(v);
    TTxCurrentJacobian j;
    ASSERT_TRUE(bus.InjectionJacobian(j));
    const double h = 1e-6;
    const TComplex dr = ComplexScale(ComplexSub(drawn(ComplexAddParts(v, h, 0.0)), drawn(ComplexAddParts(v, -h, 0.0))), 0.5 / h);
    const TComplex di = ComplexScale(ComplexSub(drawn(ComplexAddParts(v, 0.0, h)), drawn(ComplexAddParts(v, 0.0, -h))), 0.5 / h);
    EXPECT_NEAR(j.IrVr, dr.Re, 1e-5);
    EXPECT_NEAR(j.IiVr, dr.Im, 1e-5);
    EXPECT_NEAR(j.IrVi, di.Re, 1e-5);
    EXPECT_NEAR(j.IiVi, di.Im, 1e-5);
  }
}

// The network's mismatch at bus 2 takes the machineless unit's injection current once the
// unit is switched in, follows each switching of it and of its bus, and takes it again once
// both are back: the difference with the unit out is its current at the bus voltage.
TEST(TxBusDevicesTest, TheMismatchFollowsAMachinelessUnitAndItsBusSwitched) {
  TTxSolutionObject engine(nullptr);
  ASSERT_TRUE(test::ReadStream(engine, DeviceBusStream())) << engine.ErrorText();
  TTxPowerSystem& ps = engine.PowerSystemOf();
  TTxBusObject& bus = *ps.BusByNumber(2);
  TTxGenObject& gen = *ps.FindGenerator(2, "1");
  ASSERT_TRUE(gen.DrawsInjectionCurrent());
  std::size_t row = 0;
  while (ps.BusByIndex(static_cast<int>(row) + 1) != &bus) ++row;
  bus.SetVoltage(ComplexFromPolar(0.97, -0.05));
  std::vector<TComplex> m;
  auto atBus = [&] {
    ps.Network->ComputeMismatch(m);
    return m[row];
  };
  double gr = 0.0, gi = 0.0;
  ASSERT_TRUE(gen.InjectionCurrent(gr, gi));
  ASSERT_GT(std::hypot(gr, gi), 0.1);
  gen.SetEnabled(false);
  const TComplex without = atBus();
  gen.SetEnabled(true);
  const TComplex with = atBus();
  EXPECT_NEAR(with.Re - without.Re, gr, 1e-12);
  EXPECT_NEAR(with.Im - without.Im, gi, 1e-12);
  bus.SetEnabled(false);
  EXPECT_EQ(ComplexAbs(atBus()), 0.0) << "a bus out of service has no mismatch";
  bus.SetEnabled(true);
  const TComplex again = atBus();
  EXPECT_EQ(again.Re, with.Re);
  EXPECT_EQ(again.Im, with.Im);
}

}  // namespace
}  // namespace ky
