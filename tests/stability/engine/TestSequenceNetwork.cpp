// The network seen from a bus or a generator: unbalanced faults from the sequence matrix
// and the admittance matrix against hand-solved two-bus matrices, buses the sequence
// network does not reach, the sequence matrix following a line that opens, faults that
// cannot be placed; the equivalent behind a generator; a machine's admittance change; and
// the angle reference turning the whole system without changing its motion.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

#include "foundation/KyStream.h"
#include "stability/engine/Network.h"
#include "stability/engine/SolutionObject.h"
#include "stability/engine/TxNetworkStreamBuilder.h"

namespace ky {
namespace sequence_tests {
namespace {

using test::TTxLineRecord;
using test::TTxStreamBuilder;

struct TEngine {
  TTxSolutionObject Engine{nullptr};
  bool Ok = false;
  explicit TEngine(const std::vector<std::uint8_t>& bytes) : Ok(test::ReadStream(Engine, bytes)) {}
  TTxPowerSystem& Ps() { return Engine.PowerSystemOf(); }
  TTxBusObject& Bus(std::int32_t n) { return *Ps().BusByNumber(n); }
};

// A bus record with the second admittance pair when given.
void PutBus(TTxStreamBuilder& b, std::int32_t number, const TComplex& v, bool infinite, const TComplex* pair) {
  b.I16(1).I32(number).TextI16("B" + std::to_string(number)).I32(1).I32(0).I32(0);
  b.Single(230.0F).Single(0.0F).Single(0.0F).Double(v.Re).Double(v.Im).I32(0).I32(0);
  b.I16(static_cast<std::int16_t>((infinite ? 1 : 0) | (pair != nullptr ? 4 : 0)));
  if (pair != nullptr) b.Single(static_cast<float>(pair->Re)).Single(static_cast<float>(pair->Im));
}

// A line with its sequence entries (to-to, to-from, from-to, from-from), those of a series
// admittance y0 with a shunt at the from end, when y0 is not 0.
void PutSequenceLine(TTxStreamBuilder& b, const TTxLineRecord& l, const TComplex& y0, const TComplex& fromShunt = {}) {
  test::PutLine(b, l);
  if (ComplexIsZero(y0)) return;
  b.Bytes.back() = 4;
  const TComplex m = ComplexNeg(y0);
  for (const TComplex& v : {y0, m, m, ComplexAdd(y0, fromShunt)})
    b.Single(static_cast<float>(v.Re)).Single(static_cast<float>(v.Im));
}

struct TEvent {
  std::int32_t Micros;
  std::uint8_t Kind;  // 1 bus, 2 generator, 5 AC line
  std::int32_t Number1;
  std::uint8_t Action;
  std::int16_t FaultCode = 0;
  std::int32_t Number2 = 0;
  double Value1 = 0.0;
};

void PutEvents(TTxStreamBuilder& b, const std::vector<TEvent>& events) {
  b.U16(1000).I32(static_cast<std::int32_t>(events.size())).U16(0);
  for (const TEvent& e : events) {
    b.U16(1).Time(e.Micros).Byte(e.Kind).I32(e.Number1).I32(e.Number2).Text16(e.Kind == 1 ? "" : "1").Byte(e.Action);
    b.Double(e.Value1).Double(0).Double(0).I16(e.FaultCode).I32(0);
  }
}

// Bus 1 infinite; lines 1-2 and 2-3 with zero-sequence series admittances; bus 3 grounded
// in the zero sequence; bus 4 hangs on a line without sequence data.
const TComplex kY12{0.0, -10.0};
const TComplex kY012{0.0, -1.0 / 0.3}, kY023{0.0, -1.0 / 0.6}, kShunt3{0.0, -5.0}, kShunt23{0.01, -0.5};

std::vector<std::uint8_t> SequenceStream(std::uint8_t method, bool sequenceNetwork, const std::vector<TEvent>& events = {}) {
  TTxStreamBuilder b;
  b.Header(230).RunOptions(10000, 1000000);
  b.U16(5010).Byte(method).U16(4012).Byte(sequenceNetwork ? 1 : 0);
  b.EndOptions();
  b.Section(50, 1).Island(1, 1);
  b.Section(100, 4);
  PutBus(b, 1, {1.0, 0.0}, true, nullptr);
  PutBus(b, 2, {1.0, 0.0}, false, nullptr);
  PutBus(b, 3, {1.0, 0.0}, false, &kShunt3);
  PutBus(b, 4, {1.0, 0.0}, false, nullptr);
  b.Section(500, 3);
  PutSequenceLine(b, {1, 2, "1", 0.0F, 0.1F}, kY012);
  PutSequenceLine(b, {2, 3, "1", 0.0F, 0.2F}, kY023, kShunt23);
  PutSequenceLine(b, {3, 4, "1", 0.0F, 0.1F}, {});
  b.EndSections();
  PutEvents(b, events);
  b.EndTrailer();
  return b.Bytes;
}

// Entry (0, 0) of the inverse of [[a, c], [c, d]].
TComplex FirstOfInverse(const TComplex& a, const TComplex& c, const TComplex& d) {
  return ComplexDiv(d, ComplexSub(ComplexMul(a, d), ComplexMul(c, c)));
}

double Distance(const TComplex& a, const TComplex& b) { return ComplexAbs(ComplexSub(a, b)); }

TEST(TxSequenceNetworkTest, UnbalancedFaultsTakeTheirImpedancesFromTheMatrices) {
  // Negative sequence (taken as the positive): buses 3 and 4 float behind line 2-3, so
  // bus 2 sees line 1-2 to the infinite bus alone. Zero sequence: line 2-3 to bus 3's
  // grounding beside line 1-2; bus 4 adds nothing.
  const TComplex z2 = ComplexInvert(kY12);
  const TComplex z0 =
      FirstOfInverse(ComplexAdd(ComplexAdd(kY012, kY023), kShunt23), ComplexNeg(kY023), ComplexAdd(kY023, kShunt3));
  const TComplex zf{0.01, 0.02};
  struct TRow {
    const char* Name;
    int Kind;
    TComplex Expected;
  };
  const TRow rows[] = {
      {"line to ground", 0, ComplexInvert(ComplexAdd(ComplexAdd(ComplexScale(zf, 3.0), z0), z2))},
      {"line to line", 1, ComplexInvert(ComplexAdd(zf, z2))},
      {"double line to ground", 3, ComplexAdd(ComplexInvert(ComplexAdd(z0, ComplexScale(zf, 3.0))), ComplexInvert(z2))},
  };
  for (std::uint8_t method : {0, 1})
    for (const TRow& r : rows) {
      SCOPED_TRACE(std::string(r.Name) + (method == 0 ? ", direct" : ", Newton"));
      TEngine e(SequenceStream(method, true));
      ASSERT_TRUE(e.Ok) << e.Engine.ErrorText();
      TTxPowerSystem& ps = e.Ps();
      TComplex z;
      ASSERT_TRUE(ps.DrivingPointImpedance(e.Bus(2), 2, z));
      EXPECT_LT(Distance(z, z0), 1e-6);
      ASSERT_TRUE(ps.DrivingPointImpedance(e.Bus(2), 1, z));
      EXPECT_LT(Distance(z, z2), 1e-6);
      bool accepted = false;
      e.Bus(2).ApplyUnbalancedFault(r.Kind, accepted, zf.Re, zf.Im);
      EXPECT_TRUE(accepted);
      EXPECT_LT(Distance(e.Bus(2).FaultAdmittance, r.Expected), 1e-6 * ComplexAbs(r.Expected));
      e.Bus(2).ClearFault();
      // The same fault at the to end of line 1-2 sits at bus 2.
      TTxACLineObject* line = ps.FindACLine(1, 2, "1");
      ASSERT_NE(line, nullptr);
      EXPECT_TRUE(line->ApplyUnbalancedFault(r.Kind, zf.Re, zf.Im, 1.0));
      EXPECT_LT(Distance(line->FaultY, r.Expected), 1e-6 * ComplexAbs(r.Expected));
      line->ClearFault();
      // And at the from end of line 2-3.
      TTxACLineObject* next = ps.FindACLine(2, 3, "1");
      EXPECT_TRUE(next->ApplyUnbalancedFault(r.Kind, zf.Re, zf.Im, 0.0));
      EXPECT_LT(Distance(next->FaultY, r.Expected), 1e-6 * ComplexAbs(r.Expected));
      // Without the sequence matrix only the line-to-line fault can be placed.
      TEngine plain(SequenceStream(method, false));
      ASSERT_TRUE(plain.Ok);
      plain.Bus(2).ApplyUnbalancedFault(r.Kind, accepted, zf.Re, zf.Im);
      EXPECT_EQ(accepted, r.Kind == 1);
      EXPECT_EQ(plain.Bus(2).FaultFlag, r.Kind == 1);
    }
}

TEST(TxSequenceNetworkTest, UnreachedBusesAreIsolatedAndAnOpenedLineRefillsTheMatrix) {
  TEngine e(SequenceStream(0, true));
  ASSERT_TRUE(e.Ok) << e.Engine.ErrorText();
  TTxPowerSystem& ps = e.Ps();
  TTxNetwork& net = *ps.Network;
  ASSERT_TRUE(net.HasSequenceMatrix());
  const std::vector<bool> isolated = net.SequenceIsolated();
  EXPECT_EQ(isolated, (std::vector<bool>{true, false, false, true})) << "the infinite bus and bus 4";
  TComplex z;
  for (std::int32_t bus : {1, 4}) {
    ASSERT_TRUE(ps.DrivingPointImpedance(e.Bus(bus), 2, z));
    EXPECT_EQ(z.Re, 1e10);
    EXPECT_EQ(z.Im, 0.0);
  }
  // A line-to-ground fault at bus 4 draws next to nothing.
  bool accepted = false;
  e.Bus(4).ApplyUnbalancedFault(0, accepted, 0.0, 0.0);
  EXPECT_TRUE(accepted);
  EXPECT_LT(ComplexAbs(e.Bus(4).FaultAdmittance), 1e-9);
  e.Bus(4).ClearFault();
  const int fills = net.SequenceFills;
  ps.DrivingPointImpedance(e.Bus(2), 2, z);
  EXPECT_EQ(net.SequenceFills, fills + 1) << "the cleared fault marked the network changed";
  ps.DrivingPointImpedance(e.Bus(3), 2, z);
  EXPECT_EQ(net.SequenceFills, fills + 1) << "nothing changed since";
  // With line 2-3 open, bus 2 sees line 1-2 to ground at the infinite bus and bus 3 its
  // own grounding; the open line's shunt goes with it.
  ps.FindACLine(2, 3, "1")->SetEnabled(false);
  ASSERT_TRUE(ps.DrivingPointImpedance(e.Bus(2), 2, z));
  EXPECT_LT(Distance(z, ComplexInvert(kY012)), 1e-6);
  ASSERT_TRUE(ps.DrivingPointImpedance(e.Bus(3), 2, z));
  EXPECT_LT(Distance(z, ComplexInvert(kShunt3)), 1e-6);
  // Opened, the positive sequence leaves bus 3 floating with bus 4: its pivot is floored.
  EXPECT_FALSE(ps.DrivingPointImpedance(e.Bus(3), 1, z));
  EXPECT_FALSE(ps.EnsureFactorized());
}

TEST(TxSequenceNetworkTest, AFaultThatCannotBePlacedIsLoggedAndChangesNothing) {
  // Without the sequence matrix a line-to-ground fault at a bus has no zero sequence; a
  // line-to-line fault half way along a line is refused by the line.
  TEngine e(SequenceStream(0, false, {{100000, 1, 2, 1, 2840}, {100000, 5, 1, 1, 2841, 2, 50.0}}));
  ASSERT_TRUE(e.Ok) << e.Engine.ErrorText();
  ASSERT_TRUE(e.Engine.PrepareEngine());
  TTxTime end;
  end.Micros = 200000;
  e.Engine.RunToTime(false, end, 0);
  EXPECT_FALSE(e.Bus(2).FaultFlag);
  EXPECT_FALSE(e.Ps().FindACLine(1, 2, "1")->Faulted);
  int logged = 0;
  for (const std::string& m : e.Engine.Messages())
    if (m.find("cannot be placed") != std::string::npos) {
      ++logged;
      EXPECT_TRUE(m.find("at bus 2 at 0.1") != std::string::npos || m.find("line from bus 1 to 2 #1 at 0.1") != std::string::npos)
          << m;
    }
  EXPECT_EQ(logged, 2);
}

// ---- generators ----

struct TGen {
  std::int32_t Bus;
  TComplex S;  // P0 + jQ0, system base
  float MBase = 100.0F;
  float H = 3.0F, Xdp = 0.3F;
};

// A generator with a classical machine.
void PutGen(TTxStreamBuilder& b, const TGen& g) {
  b.I16(1).I32(g.Bus).Text16("1").Single(static_cast<float>(g.S.Re)).Single(static_cast<float>(g.S.Im));
  b.Single(g.MBase).Single(0.0F).Single(0.0F).Single(1.0F).U16(1);
  TTxStreamBuilder m = test::ModelHeader(g.Bus, "1");
  m.I32(0).Single(g.H).Single(0.0F).Single(0.0F).Single(0.0F).Single(g.Xdp).Single(0.0F).I32(0).Text16("MC");
  b.I16(1005).I32(static_cast<std::int32_t>(m.Bytes.size()));
  b.Bytes.insert(b.Bytes.end(), m.Bytes.begin(), m.Bytes.end());
}

// Buses 1 and 2 at v1 and v2 joined by lines of reactances xs, each bus with its
// generator (bus 1 infinite when asked, then without one) carrying the flow exactly.
std::vector<std::uint8_t> MachineStream(const TComplex& v1, const TComplex& v2, const std::vector<float>& xs,
                                        bool infinite, const std::function<void(TTxStreamBuilder&)>& options,
                                        const std::vector<TEvent>& events = {}) {
  TComplex y;
  for (float x : xs) y = ComplexAdd(y, ComplexInvert({0.0, x}));
  const TComplex s1 = ComplexMul(v1, ComplexConj(ComplexMul(y, ComplexSub(v1, v2))));
  const TComplex s2 = ComplexMul(v2, ComplexConj(ComplexMul(y, ComplexSub(v2, v1))));
  TTxStreamBuilder b;
  b.Header(230).RunOptions(1000, 1000000);
  b.U16(5010).Byte(0).U16(4017).Byte(1);
  if (options) options(b);
  b.EndOptions();
  b.Section(50, 1).Island(1, 1);
  b.Section(100, 2);
  PutBus(b, 1, v1, infinite, nullptr);
  PutBus(b, 2, v2, false, nullptr);
  std::vector<TGen> gens;
  if (!infinite) gens.push_back({1, s1, 100.0F, 5.0F, 0.25F});
  gens.push_back({2, s2, 200.0F, 3.0F, 0.3F});
  b.Section(200, static_cast<std::int32_t>(gens.size()));
  for (const TGen& g : gens) PutGen(b, g);
  b.Section(500, static_cast<std::int32_t>(xs.size()));
  for (std::size_t k = 0; k < xs.size(); ++k)
    test::PutLine(b, {1, 2, std::to_string(k + 1), 0.0F, xs[k]});
  b.EndSections();
  PutEvents(b, events);
  b.EndTrailer();
  return b.Bytes;
}

TEST(TxSequenceNetworkTest, TheEquivalentBehindAGeneratorIsTheNetworkToTheInfiniteBus) {
  // On the generator's base of 200 MVA the lines' impedance doubles; behind it stands the
  // infinite bus.
  struct TRow {
    const char* Name;
    std::vector<float> Lines;
    double X;
  };
  for (const TRow& r : {TRow{"one line", {0.2F}, 0.2}, TRow{"two lines", {0.2F, 0.4F}, 0.2 * 0.4 / 0.6}}) {
    SCOPED_TRACE(r.Name);
    TEngine e(MachineStream({1.0, 0.0}, ComplexFromPolar(1.01, 0.08), r.Lines, true, {}));
    ASSERT_TRUE(e.Ok) << e.Engine.ErrorText();
    ASSERT_TRUE(e.Engine.PrepareEngine());
    TTxPowerSystem& ps = e.Ps();
    TComplex z;
    TComplex v;
    ASSERT_TRUE(ps.DeviceEquivalent(ps.Generators.ByIndex(1), z, v));
    EXPECT_LT(Distance(z, {0.0, 2.0 * static_cast<double>(static_cast<float>(r.X))}), 1e-6);
    EXPECT_LT(Distance(v, {1.0, 0.0}), 1e-6);
  }
  TEngine e(MachineStream({1.0, 0.0}, {1.0, 0.0}, {0.2F}, true, {}));
  TComplex z{1.0, 1.0};
  TComplex v{1.0, 1.0};
  EXPECT_FALSE(e.Ps().DeviceEquivalent(nullptr, z, v));
  EXPECT_TRUE(ComplexIsZero(z) && ComplexIsZero(v));
}

// A machine that draws no current and, once armed, reports a susceptance step at its bus.
class TSusceptanceStep : public TTxGenericMachineModel {
 public:
  using TTxGenericMachineModel::TTxGenericMachineModel;
  void CheckAdmittanceChange(bool& changed, TComplex& entry) override {
    if (!Armed) return;
    entry = ComplexAddParts(entry, 0.0, Step);
    changed = true;
    Armed = false;
  }
  bool Armed = false;
  double Step = 0.0;
};

TEST(TxSequenceNetworkTest, AnAdmittanceChangeAMachineReportsEntersTheNextSolution) {
  // Bus 2 hangs on the infinite bus through j0.2; the machine's step puts a shunt there.
  for (std::uint8_t method : {0, 1}) {
    SCOPED_TRACE(method == 0 ? "direct" : "Newton");
    TEngine e(MachineStream({1.0, 0.0}, {1.0, 0.0}, {0.2F}, true, [&](TTxStreamBuilder& b) { b.U16(5010).Byte(method); }));
    ASSERT_TRUE(e.Ok) << e.Engine.ErrorText();
    TTxPowerSystem& ps = e.Ps();
    TTxGenObject& gen = *ps.Generators.ByIndex(1);
    gen.SetModel(TTxGenModelPlace::Machine, std::make_unique<TSusceptanceStep>(&ps, &gen));
    auto* machine = dynamic_cast<TSusceptanceStep*>(gen.Machine());
    ASSERT_NE(machine, nullptr);
    TTxTime t;
    ASSERT_EQ(ps.SolveNetwork(t, true), 0);
    EXPECT_LT(Distance(e.Bus(2).V, {1.0, 0.0}), 1e-9);
    machine->Armed = true;
    machine->Step = -1.0;
    const TComplex y12 = ComplexInvert({0.0, static_cast<double>(0.2F)});
    const TComplex expected = ComplexDiv(y12, ComplexAdd(y12, {0.0, -1.0}));
    for (int solution = 0; solution < 2; ++solution) {
      ASSERT_EQ(ps.SolveNetwork(t, true), 0);
      EXPECT_LT(Distance(e.Bus(2).V, expected), 1e-6) << "solution " << solution;
    }
  }
}

TEST(TxSequenceNetworkTest, TheAngleReferenceTurnsTheWholeSystemWithoutChangingItsMotion) {
  // Two machines swing apart after a fault at bus 2 (and one may trip); every reference
  // but the synchronous one keeps its own angle where it started, a tripped machine's last
  // angle turning with the system (also when it is the reference), and the machines' angle
  // difference is the same under every reference.
  struct TRun {
    double Spread, Drift, Total, Initial;
  };
  auto run = [](std::uint8_t reference, std::int32_t trip, bool atStart) {
    auto options = [&](TTxStreamBuilder& b) {
      b.U16(5003).Byte(reference).U16(3001).I32(2).U16(6000).Text16("1").U16(4002).Byte(atStart ? 1 : 0);
    };
    std::vector<TEvent> events{{100000, 1, 2, 1}, {150000, 1, 2, 4}};
    if (trip != 0) events.push_back({300000, 2, trip, 5});
    TEngine e(MachineStream({1.0, 0.0}, ComplexFromPolar(1.0, -0.1), {0.2F}, false, options, events));
    EXPECT_TRUE(e.Ok) << e.Engine.ErrorText();
    EXPECT_TRUE(e.Engine.PrepareEngine());
    TTxPowerSystem& ps = e.Ps();
    EXPECT_EQ(ps.AngleReference, reference);
    TTxTime end;
    end.Micros = 600000;
    e.Engine.RunToTime(false, end, 0);
    auto angle = [](const TTxGenObject& g) { return g.GetEnabled() ? g.RotorAngle() : g.PreTripRotorAngle; };
    EXPECT_EQ(ps.Generators.ByIndex(1)->GetEnabled(), trip != 1);
    return TRun{angle(*ps.Generators.ByIndex(1)) - angle(*ps.Generators.ByIndex(2)),
                ps.ReferenceAngle() - ps.InitialReferenceAngle, ps.TotalAngleShift, ps.InitialReferenceAngle};
  };
  // The reference generator is the one at bus 2; trip names the bus of a generator
  // tripped; referred at the start, the reference starts at 0.
  struct TRow {
    std::uint8_t Reference;
    std::int32_t Trip;
    bool AtStart = false;
  };
  for (const TRow& r : {TRow{0, 0}, TRow{1, 0}, TRow{2, 0}, TRow{3, 0}, TRow{0, 1}, TRow{1, 1}, TRow{2, 2}, TRow{3, 2},
                        TRow{3, 0, true}, TRow{0, 1, true}}) {
    SCOPED_TRACE(std::to_string(r.Reference) + ", trip at bus " + std::to_string(r.Trip) + (r.AtStart ? ", at start" : ""));
    const TRun synchronous = run(4, r.Trip, r.AtStart);
    EXPECT_EQ(synchronous.Total, 0.0);
    const TRun turned = run(r.Reference, r.Trip, r.AtStart);
    EXPECT_NEAR(turned.Drift, 0.0, 1e-9);
    EXPECT_GT(std::abs(turned.Total), 1e-3);
    EXPECT_NEAR(turned.Spread, synchronous.Spread, 1e-9);
    if (r.AtStart)
      EXPECT_NEAR(turned.Initial, 0.0, 1e-12);
    else
      EXPECT_GT(std::abs(turned.Initial), 1e-3);
  }
}

// A terminal angle is read in (-pi, pi]: a reference generator standing just inside either
// end turns the system by the small step its angle takes across pi, never by a whole turn,
// so the machines' angles move smoothly and the shifts add up to the drift alone.
TEST(TxSequenceNetworkTest, ATerminalReferenceCrossingPiTurnsTheSystemByTheSmallStep) {
  for (const double side : {1.0, -1.0}) {
    SCOPED_TRACE(side);
    const double at = side * (std::numbers::pi - 1e-4);
    auto options = [](TTxStreamBuilder& b) { b.U16(5003).Byte(2).U16(3001).I32(2).U16(6000).Text16("1"); };
    TEngine e(MachineStream(ComplexFromPolar(1.0, at + 0.1), ComplexFromPolar(1.0, at), {0.2F}, false, options,
                            {{100000, 1, 1, 1}, {150000, 1, 1, 4}}));
    ASSERT_TRUE(e.Ok) << e.Engine.ErrorText();
    ASSERT_TRUE(e.Engine.PrepareEngine());
    TTxPowerSystem& ps = e.Ps();
    ASSERT_EQ(ps.AngleReference, 2);
    const TTxGenObject& machine = *ps.Generators.ByIndex(1);
    double previous = machine.RotorAngle();
    double largestStep = 0.0;
    for (int k = 1; k <= 400; ++k) {
      TTxTime t;
      t.Micros = k * 1000;
      e.Engine.RunToTime(false, t, 0);
      largestStep = std::max(largestStep, std::abs(machine.RotorAngle() - previous));
      previous = machine.RotorAngle();
    }
    EXPECT_LT(largestStep, 0.5);
    EXPECT_LT(std::abs(ps.TotalAngleShift), 1.0);
  }
}

}  // namespace
}  // namespace sequence_tests
}  // namespace ky
