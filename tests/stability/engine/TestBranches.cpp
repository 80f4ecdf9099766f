// AC lines, DC lines and their dynamic models: the branch entries and faults, the DC line
// operating point over its modes and limits, its derivative blocks against central
// differences, and the BPA_D model's current order.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "foundation/KyStream.h"
#include "stability/engine/Branches.h"
#include "stability/engine/Buses.h"
#include "stability/engine/PowerSystem.h"
#include "stability/engine/TxNetworkStreamBuilder.h"

namespace ky {
namespace {

using test::TTxDCLineRecord;
using test::TTxStreamBuilder;

struct TBranchFixture {
  TTxPowerSystem Ps{nullptr};
  TTxMessages Log;
  TBranchFixture() {
    for (std::int32_t n : {1, 2}) {
      auto bus = std::make_unique<TTxBusObject>(&Ps, nullptr);
      bus->Number = n;
      bus->V0 = n == 1 ? TComplex{1.02, 0.05} : TComplex{0.99, -0.1};
      bus->V0Mag = ComplexAbs(bus->V0);
      bus->SetEnabled(true);
      bus->SetVoltage(bus->V0);
      Ps.Buses.Add(std::move(bus));
    }
    Ps.Buses.SetIndexes();
  }
  TTxBusObject& Bus(std::int32_t n) { return *Ps.BusByNumber(n); }
  template <class T>
  std::unique_ptr<T> Read(const std::function<void(TTxStreamBuilder&)>& write) {
    TTxStreamBuilder b;
    write(b);
    TKyMemoryStream s;
    s.Write(b.Bytes.data(), b.Bytes.size());
    s.SetPosition(0);
    TTxReader reader(s);
    auto item = std::make_unique<T>(&Ps, nullptr);
    bool ok = false;
    if constexpr (std::is_same_v<T, TTxDCLineObject>)
      ok = item->ReadLineRecord(reader, 230, Log);
    else
      ok = item->ReadRecord(reader, 230);
    EXPECT_TRUE(ok) << reader.FailureText();
    EXPECT_EQ(reader.Left(), 0);
    return item;
  }
  std::unique_ptr<TTxACLineObject> Line(const test::TTxLineRecord& r) {
    return Read<TTxACLineObject>([&](TTxStreamBuilder& b) { test::PutLine(b, r); });
  }
  std::unique_ptr<TTxDCLineObject> DCLine(const TTxDCLineRecord& r) {
    return Read<TTxDCLineObject>([&](TTxStreamBuilder& b) { test::PutDCLine(b, r); });
  }
};

double Distance(const TComplex& a, const TComplex& b) { return ComplexAbs(ComplexSub(a, b)); }

TEST(TxBranchTest, ACLineEdgeCases) {
  TBranchFixture f;
  test::TTxLineRecord r{1, 2};
  r.R = 0.01F, r.X = 0.1F, r.B = 0.2F, r.Tap = 0.0F;
  auto zeroTap = f.Line(r);
  r.Tap = 1.0F;
  auto unitTap = f.Line(r);
  EXPECT_EQ(zeroTap->Circuit, "1");
  EXPECT_EQ(zeroTap->FromBus, &f.Bus(1));
  TTxBranchEntries a;
  TTxBranchEntries b;
  zeroTap->BranchAdmittances(a, true, true);
  unitTap->BranchAdmittances(b, true, true);
  EXPECT_EQ(Distance(a.Yff, b.Yff) + Distance(a.Yft, b.Yft) + Distance(a.Ytf, b.Ytf) + Distance(a.Ytt, b.Ytt), 0.0)
      << "a tap of 0 is a tap of 1";
  // A fault in the middle of a line with charging reduces both ends alike.
  unitTap->ApplyFaultImpedance(0.0, 0.05, 0.5);
  TTxBranchEntries m;
  unitTap->BranchAdmittances(m, true, true);
  EXPECT_NEAR(Distance(ComplexSub(m.Yff, b.Yff), ComplexSub(m.Ytt, b.Ytt)), 0.0, 1e-9);
  EXPECT_NEAR(Distance(m.Yft, m.Ytf), 0.0, 1e-12);
  // A second fault is ignored until the first is cleared.
  unitTap->ApplySolidFault(0.5);
  TTxBranchEntries again;
  unitTap->BranchAdmittances(again, true, true);
  EXPECT_EQ(Distance(again.Yff, m.Yff), 0.0);
  unitTap->ClearFault();
  unitTap->ApplySolidFault(0.5);
  unitTap->BranchAdmittances(again, true, true);
  EXPECT_GT(Distance(again.Yff, m.Yff), 1.0);
  unitTap->ClearFault();
  // The charging of the two sections adds up to the line's: with a vanishing series part
  // and no fault admittance the four entries sum to the whole charging G + jB.
  r.R = 0.0F, r.X = 1e-6F, r.G = 0.01F;
  auto shortLine = f.Line(r);
  shortLine->ApplyFaultAdmittance({0.0, 0.0}, 0.3);
  TTxBranchEntries s;
  shortLine->BranchAdmittances(s, true, true);
  const TComplex total = ComplexAdd(ComplexAdd(s.Yff, s.Yft), ComplexAdd(s.Ytf, s.Ytt));
  EXPECT_NEAR(total.Re, 0.01, 1e-6);
  EXPECT_NEAR(total.Im, 0.2, 1e-6);
  // Unbalanced faults: refused inside the branch, applied at an end with the end's
  // sequence impedances.
  f.Ps.SequenceImpedance = [](const TTxBusObject& bus, int kind, TComplex& z) {
    z = kind == 2 ? TComplex{0.0, 0.1 * bus.Number} : TComplex{0.0, 0.3};
    return true;
  };
  EXPECT_FALSE(unitTap->ApplyUnbalancedFault(1, 0.0, 0.0, 0.5));
  EXPECT_FALSE(unitTap->Faulted);
  EXPECT_TRUE(unitTap->ApplyUnbalancedFault(1, 0.0, 0.0, 1.0));
  EXPECT_NEAR(Distance(unitTap->FaultY, ComplexInvert({0.0, 0.2})), 0.0, 1e-12) << "bus 2's negative sequence";
  TTxBranchEntries lg;
  unitTap->BranchAdmittances(lg, true, true);
  EXPECT_NEAR(Distance(ComplexSub(lg.Ytt, b.Ytt), unitTap->FaultY), 0.0, 1e-9);
  EXPECT_EQ(Distance(lg.Yff, b.Yff), 0.0);
  // An end of fixed voltage leaves its entries out unless asked for.
  f.Bus(1).InfiniteBus = true;
  TTxBranchEntries fixed;
  zeroTap->BranchAdmittances(fixed, false, true);
  EXPECT_TRUE(ComplexIsZero(fixed.Yff) && ComplexIsZero(fixed.Yft) && ComplexIsZero(fixed.Ytf));
  EXPECT_FALSE(ComplexIsZero(fixed.Ytt));
}

// A branch open at one end is, at its other end, one shunt: the series part in series with
// what stands at the open end (the charging half and the line shunt there), beside the
// closed end's own charging half and shunt; the open end sees nothing. Built by hand from the
// line's values, for a line, for one with line shunts, and with a fault inside the line.
TEST(TxBranchTest, AnEndOpenLeavesTheOtherEndItsShunt) {
  TBranchFixture f;
  struct TRow {
    const char* Name;
    float ShuntBf, ShuntBt;
    double FaultAt;  // the fraction from the from end, 0 without a fault
  };
  const TRow rows[] = {{"charged line", 0.0F, 0.0F, 0.0}, {"with line shunts", -0.05F, -0.08F, 0.0},
                       {"faulted at 30 %", 0.0F, 0.0F, 0.3}};
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    test::TTxLineRecord r{1, 2};
    r.R = 0.02201F, r.X = 0.22001F, r.B = 0.33F, r.ShuntBf = row.ShuntBf, r.ShuntBt = row.ShuntBt;
    auto line = f.Line(r);
    const TComplex z{r.R, r.X};
    const TComplex half{0.0, r.B / 2.0};
    const TComplex faultY = ComplexInvert({0.0, 0.1});  // the fault's j0.1 pu
    for (const int end : {1, 2}) {
      SCOPED_TRACE(end);
      line->ClearFault();
      line->OpenEnd = 0;
      if (row.FaultAt > 0.0) line->ApplyFaultImpedance(0.0, 0.1, row.FaultAt);
      ASSERT_TRUE(line->SwitchEnd(end, false));
      TTxBranchEntries e;
      line->BranchAdmittances(e, true, true);
      const TComplex openShunt{0.0, end == 1 ? r.ShuntBf : r.ShuntBt};
      const TComplex closedShunt{0.0, end == 1 ? r.ShuntBt : r.ShuntBf};
      // Seen from the closed end: its charging half and shunt beside the series part, which
      // leads to the open end's charging half and shunt; with a fault, the series part nearer
      // the closed end leads to the fault node (the fault and the rest of the charging), and
      // the farther part from there to the open end.
      TComplex shunt;
      if (row.FaultAt > 0.0) {
        const double near = end == 1 ? 1.0 - row.FaultAt : row.FaultAt;
        const double far = 1.0 - near;
        const TComplex farPart =
            ComplexInvert(ComplexAdd(ComplexScale(z, far), ComplexInvert(ComplexAdd(ComplexScale(half, far), openShunt))));
        const TComplex node = ComplexAdd(ComplexAdd(faultY, half), farPart);
        const TComplex nearPart = ComplexInvert(ComplexAdd(ComplexScale(z, near), ComplexInvert(node)));
        shunt = ComplexAdd(ComplexAdd(ComplexScale(half, near), closedShunt), nearPart);
      } else {
        shunt = ComplexAdd(ComplexAdd(half, closedShunt), ComplexInvert(ComplexAdd(z, ComplexInvert(ComplexAdd(half, openShunt)))));
      }
      const TComplex& closed = end == 1 ? e.Ytt : e.Yff;
      const TComplex& opened = end == 1 ? e.Yff : e.Ytt;
      EXPECT_NEAR(Distance(closed, shunt), 0.0, 1e-9);
      EXPECT_EQ(ComplexAbs(opened) + ComplexAbs(e.Yft) + ComplexAbs(e.Ytf), 0.0);
    }
  }
}

// The ends one at a time and both: what each switching leaves, and a switching of what is
// already so changes nothing.
TEST(TxBranchTest, EndsSwitchOneAtATime) {
  TBranchFixture f;
  auto line = f.Line(test::TTxLineRecord{1, 2});
  struct TStep {
    int End;
    bool Close;
    bool Changes;
    bool Enabled;
    int OpenEnd;
  };
  const TStep steps[] = {{1, false, true, true, 1},   {1, false, false, true, 1}, {2, false, true, false, 0},
                         {0, false, false, false, 0}, {2, true, true, true, 1},   {2, true, false, true, 1},
                         {1, true, true, true, 0},    {0, true, false, true, 0},  {0, false, true, false, 0},
                         {0, true, true, true, 0}};
  int k = 0;
  for (const TStep& step : steps) {
    SCOPED_TRACE(++k);
    EXPECT_EQ(line->SwitchEnd(step.End, step.Close), step.Changes);
    EXPECT_EQ(line->GetEnabled(), step.Enabled);
    EXPECT_EQ(line->OpenEnd, step.OpenEnd);
  }
}

TTxDCLineRecord BaseDC() {
  TTxDCLineRecord d{1, 2};
  d.Rdc = 10.0F, d.Vsched = 500.0F, d.Rcomp = 4.0F;
  d.Rcr = 0.5F, d.Rci = 0.5F;
  return d;
}

TEST(TxDCLineTest, OperatingPointsOverModesAndLimits) {
  struct TDCCase {
    const char* Name;
    std::function<void(TTxDCLineRecord&, TBranchFixture&)> Setup;
    int Limit;
    std::function<void(const TTxDCLineObject&)> Check;
  };
  const double rc = 4.0;
  const double rr = 6.0;
  const TDCCase cases[] = {
      {"power at the rectifier", [](TTxDCLineRecord&, TBranchFixture&) {}, 0,
       [&](const TTxDCLineObject& l) {
         EXPECT_NEAR(l.Vdr * l.Id, 100.0, 1e-9);
         EXPECT_NEAR(l.Vdr, 500.0 + rr * l.Id, 1e-9);
         EXPECT_NEAR(l.CompoundedVoltage, 500.0, 1e-9);
         EXPECT_NEAR(l.Sr.Re, 1.0, 1e-9);
         EXPECT_NEAR(l.Si.Re, -l.Id * l.Vdi / 100.0, 1e-12);
         EXPECT_GT(l.Sr.Im, 0.0);
         EXPECT_GT(l.Si.Im, 0.0) << "both converters draw reactive power";
         EXPECT_NEAR(l.FieldValue(2853, 1), 100.0 * l.Sr.Re, 1e-9);
         EXPECT_NEAR(l.FieldValue(2856, 0), l.Si.Im, 1e-12);
         EXPECT_NEAR(l.FieldValue(2860, 0), l.Alpha * 57.29577951308232, 1e-9);
         EXPECT_EQ(l.FieldValue(2857, 0), l.Id);
         EXPECT_EQ(l.FieldValue(2862, 1), 0.0) << "no model";
       }},
      {"power at the inverter", [](TTxDCLineRecord& d, TBranchFixture&) { d.PowerAtRectifier = false; }, 0,
       [&](const TTxDCLineObject& l) {
         EXPECT_NEAR(l.Vdi * l.Id, 100.0, 1e-9);
         EXPECT_NEAR(l.Vdi, 500.0 - rc * l.Id, 1e-9);
       }},
      {"current", [](TTxDCLineRecord& d, TBranchFixture&) { d.Mode = 2, d.Order = 300.0F; }, 0,
       [&](const TTxDCLineObject& l) {
         EXPECT_NEAR(l.Id, 0.3, 1e-7);
         EXPECT_NEAR(l.Vdi, 500.0 - rc * l.Id, 1e-6);
         EXPECT_NEAR(l.Vdr, l.Vdi + 10.0 * l.Id, 1e-6);
       }},
      {"current, the rectifier at alpha min",
       [](TTxDCLineRecord& d, TBranchFixture& f) {
         d.Mode = 2, d.Order = 300.0F, d.AlphaMin = 30.0F;
         f.Bus(1).PutVoltage(ComplexScale(f.Bus(1).V, 0.88));
       },
       1,
       [&](const TTxDCLineObject& l) {
         EXPECT_LT(l.Vdr, 500.0 - rc * 0.3 + 10.0 * 0.3 - 1.0) << "a lower Vdr";
         EXPECT_NEAR(l.Vdi, l.Vdr - 10.0 * l.Id, 1e-9);
         EXPECT_NEAR(l.Alpha * 57.29577951308232, 30.0, 0.5);
       }},
      {"power, the inverter at gamma min",
       [](TTxDCLineRecord& d, TBranchFixture& f) {
         d.GammaMin = 30.0F;
         f.Bus(2).PutVoltage(ComplexScale(f.Bus(2).V, 0.9));
       },
       2,
       [&](const TTxDCLineObject& l) {
         EXPECT_NEAR(l.Vdr * l.Id, 100.0, 1e-6) << "the power is held";
         EXPECT_LT(l.Vdi, 500.0 - rc * 0.2);
         EXPECT_NEAR(l.Gamma * 57.29577951308232, 30.0, 0.5);
       }},
      {"both limits: the inverter check runs last",
       [](TTxDCLineRecord& d, TBranchFixture& f) {
         d.Mode = 2, d.Order = 300.0F, d.AlphaMin = 30.0F, d.GammaMin = 30.0F;
         f.Bus(1).PutVoltage(ComplexScale(f.Bus(1).V, 0.88));
         f.Bus(2).PutVoltage(ComplexScale(f.Bus(2).V, 0.8));
       },
       2, [](const TTxDCLineObject& l) { EXPECT_NEAR(l.Vdr, l.Vdi + 10.0 * l.Id, 1e-9); }},
      {"blocked", [](TTxDCLineRecord& d, TBranchFixture&) { d.Mode = 0; }, 0,
       [](const TTxDCLineObject& l) {
         EXPECT_FALSE(l.GetEnabled());
         EXPECT_EQ(l.Id + l.Vdr + l.Vdi, 0.0);
         EXPECT_TRUE(ComplexIsZero(l.Sr) && ComplexIsZero(l.Si));
       }},
      {"no current: the overlap is 0 and so are the powers",
       [](TTxDCLineRecord& d, TBranchFixture&) { d.Mode = 2, d.Order = 0.0F; }, 0,
       [](const TTxDCLineObject& l) { EXPECT_TRUE(ComplexIsZero(l.Sr) && ComplexIsZero(l.Si)); }},
      {"the generic model orders no current",
       [](TTxDCLineRecord& d, TBranchFixture&) {
         d.ModelId = 7000;
         d.ModelValues = {1.0F, 2.0F};
       },
       0,
       [](const TTxDCLineObject& l) {
         ASSERT_NE(l.Model(), nullptr);
         int mode = 0;
         EXPECT_EQ(l.DCControlOrder(mode), 0.0);
         EXPECT_EQ(mode, 2);
         EXPECT_EQ(l.Id, 0.0);
       }},
  };
  for (const TDCCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TBranchFixture f;
    TTxDCLineRecord d = BaseDC();
    c.Setup(d, f);
    auto line = f.DCLine(d);
    line->UpdateDCLine();
    EXPECT_EQ(line->LimitState, c.Limit);
    c.Check(*line);
  }
}

TEST(TxDCLineTest, DerivativeBlocksAgreeWithCentralDifferences) {
  for (std::uint8_t mode : {1, 2}) {
    SCOPED_TRACE(mode == 1 ? "power" : "current");
    TBranchFixture f;
    TTxDCLineRecord d = BaseDC();
    d.Mode = mode;
    if (mode == 2) d.Order = 250.0F;
    auto line = f.DCLine(d);
    TComplex ir;
    TComplex ii;
    std::array<TTxBlock2, 4> blocks;
    line->DCInjections(ir, ii, &blocks);
    constexpr double h = 1e-6;
    for (int k = 0; k < 4; ++k) {
      TTxBusObject& bus = f.Bus(k < 2 ? 1 : 2);
      const TComplex saved = bus.V;
      auto at = [&](double delta) {
        TComplex v = saved;
        (k % 2 == 0 ? v.Re : v.Im) += delta;
        bus.PutVoltage(v);
        TComplex a;
        TComplex b;
        line->DCInjections(a, b, nullptr);
        return std::pair{a, b};
      };
      const auto [rp, ip] = at(h);
      const auto [rm, im] = at(-h);
      bus.PutVoltage(saved);
      // d(drawn current)/dV = -d(injection)/dV, column k.
      const double column[4] = {-(rp.Re - rm.Re) / (2 * h), -(rp.Im - rm.Im) / (2 * h), -(ip.Re - im.Re) / (2 * h),
                                -(ip.Im - im.Im) / (2 * h)};
      const TTxBlock2& toRect = blocks[k < 2 ? 0 : 1];
      const TTxBlock2& toInv = blocks[k < 2 ? 2 : 3];
      const double got[4] = {k % 2 == 0 ? toRect.A11 : toRect.A12, k % 2 == 0 ? toRect.A21 : toRect.A22,
                             k % 2 == 0 ? toInv.A11 : toInv.A12, k % 2 == 0 ? toInv.A21 : toInv.A22};
      for (int r = 0; r < 4; ++r) EXPECT_NEAR(got[r], column[r], 2e-3 * (1.0 + std::abs(column[r]))) << k << "," << r;
    }
    // The final update leaves the line at the unperturbed voltages.
    TComplex ir2;
    TComplex ii2;
    line->DCInjections(ir2, ii2, nullptr);
    EXPECT_EQ(Distance(ir, ir2), 0.0);
  }
}

TEST(TxDCLineTest, BPADCurrentOrder) {
  // Values after the header: 4 kept, T_IR, T_II, T_VR, T_VI, 8 block values, Imax, 5 kept,
  // 2 kept reciprocals, Kv, 1 kept.
  auto record = [](float tvr, float imax, float kv) {
    return std::vector<float>{0, 1, 0, 1, 0.02F, 0.02F, tvr, 0.05F, 1, 1, 1, 1, 1, 1, 1, 1, imax, 0, 0, 0, 0, 0, 1, 1, kv, 0};
  };
  struct TOrderCase {
    const char* Name;
    float Imax, Kv;
    double InverterMeasure;  // fraction of Vth (or kV when Kv = 0)
    std::uint8_t Mode;
    double Factor;
  };
  const TOrderCase cases[] = {
      {"Imax 1 at half of Vth", 1.0F, 0.5F, 0.5, 2, 0.55},
      {"above Vth the factor is Imax (>= 1: unchanged)", 1.2F, 0.5F, 1.2, 2, 1.0},
      {"Kv 0: Imax at every voltage", 0.8F, 0.0F, 10.0, 2, 0.8},
  };
  for (const TOrderCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TBranchFixture f;
    TTxDCLineRecord d = BaseDC();
    d.Mode = c.Mode;
    d.Order = 200.0F;
    d.ModelId = 7010;
    d.ModelValues = record(0.05F, c.Imax, c.Kv);
    auto line = f.DCLine(d);
    line->UpdateDCLine();
    auto* model = dynamic_cast<TTxDCLine_BPAD*>(line->Model());
    ASSERT_NE(model, nullptr);
    TTxIntegrationObject integrator(nullptr);
    TTxMessages log;
    ASSERT_TRUE(model->Initialize(&integrator, log, false));
    EXPECT_EQ(integrator.StateCount(), 4);
    EXPECT_NEAR(integrator.GetState(1), line->Vdr, 1e-12);
    EXPECT_NEAR(integrator.GetState(4), line->Id, 1e-12);
    EXPECT_NEAR(model->Vth, c.Kv * 500.0, 1e-9);
    integrator.SetState(3, c.Kv > 0.0F ? c.InverterMeasure * model->Vth : c.InverterMeasure);
    EXPECT_NEAR(model->DCOrder(true, 2, 0.2), 0.2 * c.Factor, 1e-7);
  }
  // A power order becomes a current through the measured voltage at the named end; a zero
  // time constant makes its measurement follow the line.
  TBranchFixture f;
  TTxDCLineRecord d = BaseDC();
  d.ModelId = 7010;
  d.ModelValues = record(0.0F, 2.0F, 0.0F);
  auto line = f.DCLine(d);
  line->UpdateDCLine();
  auto* model = dynamic_cast<TTxDCLine_BPAD*>(line->Model());
  TTxIntegrationObject integrator(nullptr);
  TTxMessages log;
  model->Initialize(&integrator, log, false);
  EXPECT_TRUE(integrator.IsAlgebraic(1));
  EXPECT_FALSE(integrator.IsAlgebraic(3));
  integrator.SetState(1, 400.0);
  integrator.SetState(3, 250.0);
  // Imax 2: a limit factor of 1 or more leaves the order as it is.
  EXPECT_NEAR(model->DCOrder(true, 1, 100.0), 100.0 / 400.0, 1e-12);
  EXPECT_NEAR(model->DCOrder(false, 1, 100.0), 100.0 / 250.0, 1e-12);
  TKyDVector& x = integrator.StateVector();
  model->UpdateAlgebraicStates(x, integrator.AlgebraicFlags);
  EXPECT_EQ(x.Get(1), line->Vdr);
  EXPECT_EQ(x.Get(3), 250.0) << "a lagged measurement is not set directly";
  // With the model the line runs in current mode on the model's order.
  int mode = 0;
  const double order = line->DCControlOrder(mode);
  EXPECT_EQ(mode, 2);
  EXPECT_NEAR(order, model->DCOrder(true, 1, 100.0), 1e-12);
}

}  // namespace
}  // namespace ky
