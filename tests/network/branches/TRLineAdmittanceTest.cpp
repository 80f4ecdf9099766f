/*
 * Checks the admittances a TTRLine computes, and the matrix updates built on them, against results
 * reached another way. The first fixture builds small cases bus by bus and compares pi-model terms
 * with a complex-number derivation, derivatives with central differences, and DC values with
 * closed formulas. The second adds a seven-branch ring and its Y-bus, changes branches in place
 * and compares the matrix with one rebuilt from the case. Expected values must pass through single
 * precision first, because the branch stores singles. Message and log sinks are global, so tests
 * that swap them put the previous one back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <numbers>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "case/YBus.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "network/branches/LineShunts.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFCorrection.h"
#include "network/branches/XFormer.h"
#include "network/YBusCompare.h"
#include "options/SolutionOptions.h"
#include "support/TestLogSinks.h"
#include "support/TestMessageSinks.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"

namespace ky {
namespace tr_line_admittance_test {

using Cx = std::complex<double>;
constexpr double kPi = std::numbers::pi;

// ---- An independent derivation of the branch admittances with complex numbers ----

struct TBranchModel {
  // The defaults describe a closed plain line with z = 0.01 + j0.1. The mag value counts only when
  // transformer is true, and a k other than 1 also needs transformer set, since Apply then goes
  // through XFData().
  double r = 0.01, x = 0.1, g = 0, b = 0.02, tap = 1, phaseDeg = 0;
  bool notBypassed = true;
  double k = 1;  // impedance correction factor
  Cx lsFrom{}, lsTo{}, mag{};
  bool transformer = false;
};

// Terms that Derive does not assign stay zero, because a default complex is 0. That is the
// expected result for the transfer terms and the open terminal when just one end is closed.
struct TAdmittances {
  Cx ff, ft, tf, tt;
};

// Status 1 means both ends closed, 2 only the from end, 3 only the to end. Callers must pass one
// of these, as 0 would fall into the last case and be treated as closed. With one end open, what
// hangs on the open side is seen through z in series, and an empty open side contributes nothing,
// which also avoids dividing by a zero shunt.
TAdmittances Derive(const TBranchModel& m, int status) {
  // Bypassing replaces the whole impedance with a tiny fixed one, so r, x and k drop out and |y|
  // becomes about 1e5.
  const Cx z = m.notBypassed ? Cx(m.k * m.r, m.k * m.x) : Cx(1e-7, 1e-5);
  const Cx y = 1.0 / z;
  // The complex ratio sits on the from side. Its phase makes ft and tf differ: one divides by the
  // conjugate, the other by the ratio itself, so the matrix is not symmetric for a phase shifter.
  const Cx a = std::polar(m.tap, m.phaseDeg * kPi / 180);
  const Cx half = m.notBypassed ? Cx(m.g, m.b) / 2.0 : Cx{};
  const Cx mag = m.transformer ? m.mag : Cx{};
  const double t2 = m.tap * m.tap;
  // A series element whose far end is closed only by a shunt.
  auto through = [&](Cx shunt) { return shunt == Cx{} ? Cx{} : 1.0 / (z + 1.0 / shunt); };
  TAdmittances out;
  if (status == 2) {
    // Seen from the from side, the to-side remainder is divided by the squared tap.
    out.ff = m.lsFrom + half + mag + through(m.lsTo + half + mag / 2.0) / t2;
  } else if (status == 3) {
    // Seen from the to side, the from-side shunts are multiplied by the squared tap before they go
    // in series with z, the reverse of the status 2 case.
    out.tt = m.lsTo + half + mag / 2.0 + through(t2 * (m.lsFrom + half + mag));
  } else {
    out.ff = y / t2 + half + m.lsFrom + mag;
    out.tt = y + half + m.lsTo;
    out.ft = -y / std::conj(a);
    out.tf = -y / a;
  }
  return out;
}

// The single-precision values the branch stores.
double F(double v) { return static_cast<double>(static_cast<float>(v)); }

class BranchAdmittanceTest : public ::testing::Test {
 protected:
  // The angle is taken in radians and converted to degrees for the constructor. The name is "B"
  // plus the number, which a later test looks for in an error text.
  TBus* AddBus(int number, double v = 1.0, double angle = 0.0) {
    std::string name = "B";
    name += std::to_string(number);
    auto* bus = new TBus(&ps_, name, number, 1, 1, KyBusTypeLoad, v,
                         angle * 180 / kPi, 138.0F, 0, 0);
    ps_.InsertBus(bus, true);
    return ps_.GetBusByNumber(number);
  }
  TTRLine* AddBranch(TBus* from, TBus* to, const TBranchModel& m, std::string circuit = "1") {
    auto* line = new TTRLine(from, to, circuit, 1, KyBranchDeviceLine);
    Apply(*line, m);
    // EXPECT is used because ASSERT needs a function returning void. The parameters are applied
    // before insertion, so the case receives a finished branch.
    EXPECT_TRUE(ps_.InsertBranch(line));
    return line;
  }
  void Apply(TTRLine& line, const TBranchModel& m) {
    line.SetR(m.r);
    line.SetX(m.x);
    line.SetB(m.b);
    line.SetG(m.g);
    // The transformer flag goes first, since the magnetizing admittance and the correction table
    // set further down belong to transformer data.
    if (m.transformer) line.SetIsTransformer(true);
    line.SetTap(m.tap);
    line.SetPhase(m.phaseDeg);
    line.SetNotBypassed(m.notBypassed);
    if (m.transformer) line.SetMagnetizingAdmittance(m.mag.real(), m.mag.imag());
    if (m.lsFrom != Cx{})
      line.LineShunts().push_back(std::make_unique<TLineShunts>(
          &line, static_cast<float>(m.lsFrom.real()), static_cast<float>(m.lsFrom.imag()), true,
          1, "1"));
    if (m.lsTo != Cx{})
      line.LineShunts().push_back(std::make_unique<TLineShunts>(
          &line, static_cast<float>(m.lsTo.real()), static_cast<float>(m.lsTo.imag()), false, 1,
          "1"));
    if (m.k != 1) {
      // Both points of the table carry the factor k, so the correction equals k wherever the tap
      // lies between 0.9 and 1.1.
      auto table = std::make_unique<TXFCorrection>(&ps_, "T", 1);
      const std::vector<float> positions{0.9F, 1.1F};
      const std::vector<float> factors{static_cast<float>(m.k), static_cast<float>(m.k)};
      table->SetPoints(&positions, &factors);
      line.XFData()->SetCorrectionTable(1, table.get());
      // The branch is given a raw pointer, so the table is kept here to outlive this function.
      tables_.push_back(std::move(table));
    }
  }
  // The model with the values rounded as the branch stores them.
  static TBranchModel Stored(TBranchModel m) {
    // Rounding matters at the tolerances used: F(0.1) differs from 0.1 by about 1.5e-9, which
    // moves y = 10 by about 1.5e-7, while a plain line is compared within 2e-8. The floors equal
    // the bypass impedance, so a negative x becomes 1e-5. Derive ignores x for a bypassed model,
    // so the bypassed case with x = -0.05 is unaffected.
    m.r = std::max(F(m.r), 1e-7);
    m.x = std::max(F(m.x), 1e-5);
    m.g = F(m.g);
    m.b = F(m.b);
    m.tap = F(m.tap);
    m.phaseDeg = F(m.phaseDeg);
    m.k = F(m.k);
    m.lsFrom = {F(m.lsFrom.real()), F(m.lsFrom.imag())};
    m.lsTo = {F(m.lsTo.real()), F(m.lsTo.imag())};
    m.mag = {F(m.mag.real()), F(m.mag.imag())};
    return m;
  }

  TOPFSystem ps_{"test"};
  std::vector<std::unique_ptr<TXFCorrection>> tables_;
};

TEST_F(BranchAdmittanceTest, PlainLineGivesTheKnownTerms) {
  TTRLine* line = AddBranch(AddBus(1), AddBus(2), TBranchModel{});
  const auto t = line->GetPiModelTerms(1);
  // With r = 0.01 and x = 0.1, r² + x² = 0.0101, so y = 0.990099 - j9.900990. Half the charging,
  // 0.01, raises the diagonal susceptance to -9.890990 and leaves the transfer terms at plain -y.
  EXPECT_NEAR(t.Gff, 0.990099, 1e-6);
  EXPECT_NEAR(t.Gtt, 0.990099, 1e-6);
  EXPECT_NEAR(t.Bff, -9.890990, 1e-6);
  EXPECT_NEAR(t.Btt, -9.890990, 1e-6);
  EXPECT_NEAR(t.Gft, -0.990099, 1e-6);
  EXPECT_NEAR(t.Gtf, -0.990099, 1e-6);
  EXPECT_NEAR(t.Bft, 9.900990, 1e-6);
  EXPECT_NEAR(t.Btf, 9.900990, 1e-6);
}

TEST_F(BranchAdmittanceTest, PiModelAgreesWithComplexDerivation) {
  struct Case {
    const char* name;
    TBranchModel m;
  };
  std::vector<Case> cases;
  cases.push_back({"line", TBranchModel{}});
  TBranchModel lineWithShunts;
  lineWithShunts.g = 0.004;
  lineWithShunts.lsFrom = {0.01, -0.05};
  lineWithShunts.lsTo = {0.02, 0.07};
  cases.push_back({"line with shunts", lineWithShunts});
  TBranchModel ltc;
  ltc.transformer = true;
  ltc.tap = 1.05;
  ltc.r = 0.002;
  ltc.x = 0.08;
  ltc.b = 0;
  ltc.mag = {0.001, -0.03};
  cases.push_back({"tap", ltc});
  TBranchModel shifter = ltc;
  shifter.tap = 0.97;
  shifter.phaseDeg = -30;
  shifter.lsFrom = {0.0, 0.04};
  shifter.lsTo = {0.003, -0.02};
  cases.push_back({"phase shifter", shifter});
  TBranchModel bypassed;
  bypassed.x = -0.05;
  // The large charging is there to be ignored: a bypassed branch keeps its line shunts but loses
  // b, so a leak would shift the diagonals by 0.15.
  bypassed.b = 0.3;
  bypassed.notBypassed = false;
  bypassed.lsTo = {0, 0.1};
  cases.push_back({"bypassed", bypassed});
  TBranchModel corrected = shifter;
  corrected.phaseDeg = 0;
  corrected.k = 1.25;
  cases.push_back({"correction factor", corrected});

  int busNumber = 1;
  for (const Case& c : cases) {
    TBus* from = AddBus(busNumber++);
    TBus* to = AddBus(busNumber++);
    TTRLine* line = AddBranch(from, to, c.m);
    const TBranchModel stored = Stored(c.m);
    // The status is passed as an argument, so one branch serves all three cases without being
    // switched.
    for (int status : {1, 2, 3}) {
      SCOPED_TRACE(std::string(c.name) + " status " + std::to_string(status));
      const TAdmittances want = Derive(stored, status);
      const auto t = line->GetPiModelTerms(static_cast<std::uint8_t>(status));
      // Scales with the size of the terms. A bypassed branch has diagonals near 1e5, where a fixed
      // 1e-9 would ask for more digits than the calculation can hold.
      const double tol = 1e-9 * std::max(1.0, std::abs(want.ff) + std::abs(want.tt));
      EXPECT_NEAR(t.Gff, want.ff.real(), tol);
      EXPECT_NEAR(t.Bff, want.ff.imag(), tol);
      EXPECT_NEAR(t.Gtt, want.tt.real(), tol);
      EXPECT_NEAR(t.Btt, want.tt.imag(), tol);
      EXPECT_NEAR(t.Gft, want.ft.real(), tol);
      EXPECT_NEAR(t.Bft, want.ft.imag(), tol);
      EXPECT_NEAR(t.Gtf, want.tf.real(), tol);
      EXPECT_NEAR(t.Btf, want.tf.imag(), tol);
    }
  }
}

TEST_F(BranchAdmittanceTest, EffectiveImpedanceModesAndZeroTap) {
  TBranchModel m;
  m.transformer = true;
  m.tap = 1.05;
  m.k = 1.5;
  TTRLine* line = AddBranch(AddBus(1), AddBus(2), m);
  double r = 0;
  double x = 0;
  // The last argument selects where the correction factor comes from. Mode 0 takes the table's 1.5
  // and gives 0.15, mode 2 applies none and gives 0.1, and mode 3 multiplies by the factor passed
  // in, so 3.0 gives 0.3.
  line->GetEffectiveImpedance(r, x, 1.0, false, 0);
  EXPECT_NEAR(x, 0.15, 1e-7);
  line->GetEffectiveImpedance(r, x, 1.0, false, 2);
  EXPECT_NEAR(x, 0.1, 1e-7);
  line->GetEffectiveImpedance(r, x, 3.0, false, 3);
  EXPECT_NEAR(x, 0.3, 1e-7);
  line->GetEffectiveImpedance(r, x, 0.0, false, 3);  // a factor of 0 counts as 1
  EXPECT_NEAR(x, 0.1, 1e-7);
  line->SetNotBypassed(false);
  line->GetEffectiveImpedance(r, x, 1.0, false, 0);
  EXPECT_DOUBLE_EQ(r, KyBranchMinR);
  EXPECT_DOUBLE_EQ(x, KyBranchMinX);
  // A zero tap is replaced by 1 before use.
  TTRLine* plain = AddBranch(AddBus(3), AddBus(4), TBranchModel{});
  plain->SetTap(0);
  EXPECT_NEAR(plain->GetPiModelTerms(1).Gff, 0.990099, 1e-6);
  EXPECT_EQ(plain->GetTap(), 1.0);
}

TEST_F(BranchAdmittanceTest, TapAndPhaseDerivativesMatchFiniteDifferences) {
  TBranchModel m;
  m.transformer = true;
  m.tap = 1.03;
  m.phaseDeg = 12;
  m.r = 0.004;
  m.x = 0.09;
  TBus* from = AddBus(1, 1.02, 0.05);
  TBus* to = AddBus(2, 0.97, -0.08);
  TTRLine* line = AddBranch(from, to, m);
  using Terms = TTRLine::TPiModelTerms;
  auto members = [](const Terms& t) {
    return std::vector<double>{t.Gtt, t.Btt, t.Gtf, t.Btf, t.Gft, t.Bft, t.Gff, t.Bff};
  };
  // Tap: steps of a power of two keep the stored single exact enough.
  const double h = 1.0 / 1024;
  // Read back rather than taken from m.tap, so that the steps and the later restore start from the
  // stored single.
  const double t0 = line->GetTap();
  line->SetTap(t0 + h);
  const auto up = members(line->GetPiModelTerms(1));
  line->SetTap(t0 - h);
  const auto down = members(line->GetPiModelTerms(1));
  // The derivative terms are evaluated at the present tap, so it has to be restored before they
  // are requested. The phase block below does the same.
  line->SetTap(t0);
  const auto dTap = members(line->GetTapDerivativeTerms());
  for (std::size_t i = 0; i < dTap.size(); ++i)
    EXPECT_NEAR(dTap[i], (up[i] - down[i]) / (2 * h), 2e-3 * std::max(1.0, std::abs(dTap[i])))
        << "tap term " << i;

  const double p0 = line->GetPhase();
  // An exact binary fraction, so 12 ± 0.125 is stored without rounding.
  const double hd = 0.125;  // degrees
  line->SetPhase(p0 + hd);
  const auto pUp = members(line->GetPiModelTerms(1));
  line->SetPhase(p0 - hd);
  const auto pDown = members(line->GetPiModelTerms(1));
  line->SetPhase(p0);
  const auto dPhase = members(line->GetPhaseDerivativeTerms());
  // Phase is set in degrees but the derivatives are per radian, so the divisor is converted: 0.125
  // degrees is about 0.00218 rad.
  const double hr = hd * kPi / 180;
  for (std::size_t i = 0; i < dPhase.size(); ++i)
    EXPECT_NEAR(dPhase[i], (pUp[i] - pDown[i]) / (2 * hr), 1e-3 * std::max(1.0, std::abs(dPhase[i])))
        << "phase term " << i;

  // Flow derivatives against differences of the computed flows.
  for (bool byTap : {true, false}) {
    SCOPED_TRACE(byTap ? "tap" : "phase");
    const auto d = line->GetFlowDerivatives(byTap);
    // Reads the branch as it stands at the call, in the order P from, Q from, P to, Q to. The got
    // array below must keep that order.
    auto flows = [&] {
      std::array<double, 4> f{};
      line->ComputeFlowAtBus(from, f[0], false, f[1]);
      line->ComputeFlowAtBus(to, f[2], false, f[3]);
      return f;
    };
    const double step = byTap ? h : hd;
    // Turns the degree step into radians for the phase pass. The tap pass needs no conversion.
    const double scale = byTap ? 1.0 : kPi / 180;
    if (byTap) line->SetTap(t0 + step); else line->SetPhase(p0 + step);
    const auto fu = flows();
    if (byTap) line->SetTap(t0 - step); else line->SetPhase(p0 - step);
    const auto fd = flows();
    if (byTap) line->SetTap(t0); else line->SetPhase(p0);
    const std::array<double, 4> got{d.PFrom, d.QFrom, d.PTo, d.QTo};
    for (std::size_t i = 0; i < 4; ++i) {
      const double fdv = (fu[i] - fd[i]) / (2 * step * scale);
      EXPECT_NEAR(got[i], fdv, 2e-3 * std::max(1.0, std::abs(fdv))) << "flow " << i;
    }
  }
}

TEST_F(BranchAdmittanceTest, DCReactanceAndSusceptance) {
  TBranchModel m;
  m.transformer = true;
  m.phaseDeg = 90;
  TTRLine* line = AddBranch(AddBus(1), AddBus(2), m);
  TTesSolutionOptions::setDCIgnorePhaseShifterCosineTerm(false);
  // At 90 degrees the cosine is zero, which would make the reactance vanish. The expected result
  // shows a lower limit of 0.01 on the cosine factor, giving 0.001 instead of 0.1.
  EXPECT_NEAR(line->GetDCReactance(), 0.01 * F(0.1), 1e-9);
  // The option is static rather than per line, so the remaining assertions of this test run with
  // the cosine term ignored.
  TTesSolutionOptions::setDCIgnorePhaseShifterCosineTerm(true);
  EXPECT_NEAR(line->GetDCReactance(), F(0.1), 1e-9);
  double a = 0;
  double b = 0;
  line->GetDCAdmittancePair(a, b);
  EXPECT_NEAR(b, 1 / F(0.1), 1e-6);
  EXPECT_DOUBLE_EQ(a, -b);
  const double rr = F(0.01);
  const double xx = F(0.1);
  const double mm = rr * rr + xx * xx;
  // The argument selects the formula: 0 gives x/(r² + x²) = 9.90099, 1 gives 1/x = 10, and 2 a mix
  // of series conductance and susceptance, here about 9.53465.
  EXPECT_NEAR(line->GetDCSusceptance(0), xx / mm, 1e-9);
  EXPECT_NEAR(line->GetDCSusceptance(1), 1 / xx, 1e-9);
  const double gs = rr / mm;
  const double bs = xx / mm;
  EXPECT_NEAR(line->GetDCSusceptance(2), 0.3 * gs * gs / bs + bs - 0.4 * gs, 1e-9);
}

TEST_F(BranchAdmittanceTest, CorrectionTableChangeIsLoggedOnlyWhenTheImpedanceMoves) {
  struct Row {
    float lowFactor, highFactor;
    double newTap;
    int lines;
  };
  int busNumber = 1;
  // All rows start from tap 1. The first moves along a sloped table, so the impedance changes and
  // two lines are logged. The second moves along a flat table and the third does not move, so
  // neither logs anything.
  for (const Row& row : {Row{1.0F, 2.0F, 1.05, 2}, Row{1.2F, 1.2F, 1.05, 0},
                         Row{1.0F, 2.0F, 1.0, 0}}) {
    TBranchModel m;
    m.transformer = true;
    TTRLine* line = AddBranch(AddBus(busNumber), AddBus(busNumber + 1), m);
    busNumber += 2;
    auto table = std::make_unique<TXFCorrection>(&ps_, "T", 1);
    const std::vector<float> positions{0.9F, 1.1F};
    const std::vector<float> factors{row.lowFactor, row.highFactor};
    table->SetPoints(&positions, &factors);
    line->XFData()->SetCorrectionTable(1, table.get());
    test::TCountingLog log;
    IKyLogSink* previous = SetKyLogSink(&log);
    // No matrix is passed, yet the new tap must still be stored, as the check after the log count
    // shows.
    line->ChangeTapInYBus(nullptr, row.newTap);
    SetKyLogSink(previous);
    EXPECT_EQ(log.lines, row.lines) << row.highFactor << " " << row.newTap;
    EXPECT_FLOAT_EQ(static_cast<float>(line->GetTap()), static_cast<float>(row.newTap));
    tables_.push_back(std::move(table));
  }
}

// ---- Y-bus updates ----

class YBusUpdateTest : public BranchAdmittanceTest {
 protected:
  // Builds the ring 1-2-3-4-5-6-1 with a second circuit between 2 and 3. Tests pick branches by
  // index, so the order is fixed: 1 has line shunts, 3 is the transformer, 4 the phase shifter, 5
  // the series element with negative reactance. The matrix is built last, because a branch added
  // later has no element in it.
  void SetUp() override {
    for (int n = 1; n <= 6; ++n) AddBus(n);
    ps_.GetBusByNumber(3)->SetShuntBValue(0.2F);
    TBranchModel line;
    branches_.push_back(AddBranch(Bus(1), Bus(2), line));
    TBranchModel shunted = line;
    shunted.lsFrom = {0.01, 0.05};
    shunted.lsTo = {0.0, -0.04};
    branches_.push_back(AddBranch(Bus(2), Bus(3), shunted));
    branches_.push_back(AddBranch(Bus(2), Bus(3), line, "2"));  // parallel circuit
    TBranchModel xf;
    xf.transformer = true;
    xf.tap = 1.025;
    xf.r = 0.001;
    xf.x = 0.06;
    xf.b = 0;
    xf.mag = {0.002, -0.01};
    branches_.push_back(AddBranch(Bus(3), Bus(4), xf));
    TBranchModel ps = xf;
    ps.phaseDeg = 15;
    branches_.push_back(AddBranch(Bus(4), Bus(5), ps));
    TBranchModel cap = line;
    cap.x = -0.03;
    cap.r = 0.0;
    branches_.push_back(AddBranch(Bus(5), Bus(6), cap));
    branches_.push_back(AddBranch(Bus(6), Bus(1), line));
    yBus_ = TYBus::BuildFromCase(ps_);
  }
  TBus* Bus(int n) { return ps_.GetBusByNumber(n); }

  // Largest difference between the updated matrix and a rebuild of the present case.
  double DifferenceToRebuild() { return test::YBusDifferenceToRebuild(ps_, *yBus_); }
  // Flattens the matrix row by row, rows counting from 1, into G, B pairs. Two snapshots can be
  // compared by position as long as the entries and their order have not changed.
  std::vector<double> Snapshot() const {
    std::vector<double> v;
    for (int i = 1; i <= yBus_->Size(); ++i) {
      for (const TYBusEntry* e : yBus_->Entries(i)) {
        v.push_back(e->G);
        v.push_back(e->B);
      }
    }
    return v;
  }

  std::vector<TTRLine*> branches_;
  std::unique_ptr<TYBus> yBus_;
};

TEST_F(YBusUpdateTest, RandomChangeSequencesEqualARebuild) {
  // The fixed seed makes a failing step repeatable.
  std::mt19937 rng(20261216);
  std::uniform_int_distribution<int> pickBranch(0, static_cast<int>(branches_.size()) - 1);
  std::uniform_int_distribution<int> pickChange(0, 7);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int step = 0; step < 400; ++step) {
    TTRLine* line = branches_[static_cast<std::size_t>(pickBranch(rng))];
    switch (pickChange(rng)) {
      case 0:
      case 1:
        // Draws from all four statuses, including one-ended ones and the status already in force,
        // so repeated requests are covered too.
        line->ChangeLineStatus(yBus_.get(), true, static_cast<std::uint8_t>(rng() % 4), false);
        break;
      case 2:
        line->ChangeTapInYBus(yBus_.get(), 0.9 + 0.2 * unit(rng));
        break;
      case 3:
        line->ChangePhaseInYBus(yBus_.get(), -30 + 60 * unit(rng));
        break;
      case 4:
        line->ChangeRInYBus(yBus_.get(), 0.02 * unit(rng));
        break;
      case 5:
        // Stays between 0.02 and 0.22, away from zero, so admittances remain small enough for the
        // 1e-12 limit.
        line->ChangeXInYBus(yBus_.get(), 0.02 + 0.2 * unit(rng));
        break;
      case 6:
        line->ChangeBInYBus(yBus_.get(), 0.1 * unit(rng));
        break;
      default:
        line->ChangeGInYBus(yBus_.get(), 0.01 * unit(rng));
        break;
    }
    // Stops at the first mismatch, since an error left in the matrix would also show up in the
    // steps after it.
    ASSERT_LT(DifferenceToRebuild(), 1e-12) << "after step " << step;
  }
}

TEST_F(YBusUpdateTest, ParameterChangesAndBypassOfEveryKindMatchARebuild) {
  TTRLine* shifter = branches_[4];
  shifter->ChangeLineParameters(yBus_.get(), true, false, 1.01, -5, 0.003, 0.07, 0.01, 0.001, 1);
  EXPECT_LT(DifferenceToRebuild(), 1e-12);
  TTRLine* cap = branches_[5];
  EXPECT_EQ(cap->ChangeBypassStatus(yBus_.get(), false), 1);
  // Asking for the state already in force returns 0, meaning nothing was changed.
  EXPECT_EQ(cap->ChangeBypassStatus(yBus_.get(), false), 0);
  EXPECT_TRUE(cap->GetStateFlag(KyBranchStateBypassSwitched));
  // The bypassed element's admittance is 1e5: compare relative to that.
  EXPECT_LT(DifferenceToRebuild(), 1e-12 * 1e5);
  // The wider limit stays after the element is back in service: adding and removing terms near 1e5
  // can leave rounding of about 1e5 × 2.2e-16 = 2e-11, above 1e-12.
  EXPECT_EQ(cap->ChangeBypassStatus(yBus_.get(), true), 1);
  EXPECT_LT(DifferenceToRebuild(), 1e-12 * 1e5);
  // Diagonal-only removal and addition around a line-shunt change.
  TTRLine* shunted = branches_[1];
  // Line shunts enter just the diagonal terms, so the transfer entries can stay. Removal comes
  // before SetB so that what is taken out matches what was put in. Shunt 0 is the from-side one,
  // as Apply adds that first.
  shunted->RemoveFromYBus(yBus_.get(), true);
  shunted->LineShunts()[0]->SetB(0.09F);
  shunted->AddToYBus(yBus_.get(), true);
  EXPECT_LT(DifferenceToRebuild(), 1e-12 * 1e5);
}

TEST_F(YBusUpdateTest, OpenThenCloseRestoresTheMatrix) {
  const auto before = Snapshot();
  for (TTRLine* line : branches_) {
    EXPECT_EQ(line->ChangeLineStatus(yBus_.get(), true, 0, false), 1);
    EXPECT_EQ(line->ChangeLineStatus(yBus_.get(), true, 0, false), 0);
    EXPECT_TRUE(line->GetStateFlag(KyBranchStateStatusSwitched));
  }
  EXPECT_LT(DifferenceToRebuild(), 1e-12);
  EXPECT_TRUE(yBus_->GetNetworkChanged());
  for (TTRLine* line : branches_) EXPECT_EQ(line->ChangeLineStatus(yBus_.get(), true, 1, false), 1);
  const auto after = Snapshot();
  // Fatal, because the loop below indexes both vectors with the size of the first. Values are
  // compared within a tolerance since subtracting and adding back leaves rounding.
  ASSERT_EQ(before.size(), after.size());
  for (std::size_t i = 0; i < before.size(); ++i) EXPECT_NEAR(before[i], after[i], 1e-12);
}

TEST_F(YBusUpdateTest, StatusChangeWithoutAnEntryChangesNothing) {
  // A branch added after the matrix was built has no element in it.
  TTRLine* late = AddBranch(Bus(1), Bus(4), TBranchModel{});
  const auto before = Snapshot();
  struct TRecordingSink : test::TBoxOnlySink {
    int ShowMessageBox(const TKyMessageBoxRequest& request) override {
      texts.push_back(WideToUTF8(request.Text));
      return KyResultOK;
    }
    std::vector<std::string> texts;
  } sink;
  IKyMessageSink* previous = SetKyMessageSink(&sink);
  // The change must be refused as a whole: return value 0, status still 1, no switched flag, and a
  // matrix that is identical to the last bit.
  EXPECT_EQ(late->ChangeLineStatus(yBus_.get(), true, 0, false), 0);
  EXPECT_EQ(late->GetStatusByte(), 1);
  EXPECT_FALSE(late->GetStateFlag(KyBranchStateStatusSwitched));
  EXPECT_EQ(Snapshot(), before);
  // Restored before the fatal assertion, which would otherwise leave the test with the global
  // pointer still aimed at a local object.
  SetKyMessageSink(previous);
  ASSERT_EQ(sink.texts.size(), 1u);  // the error went to the user
  EXPECT_NE(sink.texts[0].find("B1"), std::string::npos);  // names the branch
}

TEST_F(YBusUpdateTest, BranchInsideASuperbusLeavesTheMatrixAlone) {
  const auto before = Snapshot();
  branches_[0]->SetInsideSuperbus(true);
  // The branch itself does open and reports 1, but the matrix is left exactly as it was.
  EXPECT_EQ(branches_[0]->ChangeLineStatus(yBus_.get(), true, 0, false), 1);
  EXPECT_EQ(branches_[0]->GetStatusByte(), 0);
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(YBusUpdateTest, ClosingToADeadBusCarriesTheVoltageAcrossThePhaseShift) {
  TTRLine* shifter = branches_[4];  // 4 -> 5, 15 degrees
  ASSERT_EQ(shifter->ChangeLineStatus(yBus_.get(), true, 0, false), 1);
  Bus(4)->SetVoltPolar(1.03, 0.2);
  Bus(5)->SetBusStatus(0);
  Bus(5)->SetVoltPolar(0, 0);
  ASSERT_EQ(shifter->ChangeLineStatus(yBus_.get(), true, 1, false), 1);
  // Bus 5 takes the magnitude of bus 4 unchanged, without dividing by the branch's tap of 1.025.
  // Its angle drops by the shift: 0.2 - 0.261799 = -0.061799 rad.
  EXPECT_DOUBLE_EQ(Bus(5)->GetVoltPU(), 1.03);
  EXPECT_NEAR(Bus(5)->GetAngleRad(), 0.2 - F(15) * kPi / 180, 1e-12);
  EXPECT_NEAR(Bus(5)->GetBusE(), 1.03 * std::cos(Bus(5)->GetAngleRad()), 1e-12);
  // With both ends alive a collapsed terminal restarts from 1 per unit.
  ASSERT_EQ(branches_[0]->ChangeLineStatus(yBus_.get(), true, 0, false), 1);
  Bus(2)->SetVoltPolar(0.0005, 0.3);
  ASSERT_EQ(branches_[0]->ChangeLineStatus(yBus_.get(), true, 1, false), 1);
  EXPECT_DOUBLE_EQ(Bus(2)->GetVoltPU(), 1.0);
  EXPECT_DOUBLE_EQ(Bus(2)->GetAngleRad(), 0.0);
}

TEST_F(YBusUpdateTest, MVABaseChangeThereAndBackRestoresEveryValue) {
  const auto before = Snapshot();
  std::vector<std::vector<double>> values;
  // Collects the per-unit data of a branch for an exact before-and-after comparison. Plain lines
  // may have no transformer data, hence the test on XFData().
  auto image = [](const TTRLine& l) {
    std::vector<double> v{l.GetR(), l.GetX(), l.GetG(), l.GetB(), l.GetEnteredX()};
    for (float r : l.GetRatings()) v.push_back(r);
    for (const auto& s : l.LineShunts()) {
      v.push_back(s->GetG());
      v.push_back(s->GetB());
    }
    if (l.XFData()) {
      v.push_back(l.XFData()->GetMagnetizingG());
      v.push_back(l.XFData()->GetMagnetizingB());
    }
    return v;
  };
  for (TTRLine* l : branches_) {
    l->SetRatingMVA(1, 1.5);
    l->SetStoredFlows(0.25, 0.5);
    values.push_back(image(*l));
  }
  const auto base = branches_[3]->GetPiModelTerms(1);
  // The arguments are the new base, then the old one. The matrix is not passed, so yBus_ keeps its
  // values on the original base until the final comparison.
  for (TTRLine* l : branches_) l->ChangeMVABase(200, 100);
  // Admittances are per unit of the new base: halved.
  const auto at200 = branches_[3]->GetPiModelTerms(1);
  EXPECT_NEAR(at200.Gff, base.Gff / 2, 1e-9);
  EXPECT_NEAR(at200.Bft, base.Bft / 2, 1e-9);
  EXPECT_NEAR(branches_[0]->GetStoredFlow(KyFlowMWFrom), 0.25, 1e-12);
  for (TTRLine* l : branches_) l->ChangeMVABase(100, 200);
  for (std::size_t i = 0; i < branches_.size(); ++i) {
    // Exact equality is possible because the bases differ by a factor of 2, and doubling and
    // halving do not round in binary floating point.
    EXPECT_EQ(image(*branches_[i]), values[i]) << "branch " << i;
    EXPECT_DOUBLE_EQ(branches_[i]->GetStoredFlow(KyFlowMvarTo), -0.25);
  }
  auto rebuilt = TYBus::BuildFromCase(ps_);
  EXPECT_LT(test::YBusDifference(*yBus_, *rebuilt), 1e-12);
  (void)before;
}

}  // namespace tr_line_admittance_test
}  // namespace ky
