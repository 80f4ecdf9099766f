// The operating point of a two-terminal DC line, its terminal powers, the tap and angle
// adjustment and the derivatives the power flow takes.
#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "network/dc/DCTestCase.h"
#include "options/SolutionOptions.h"

namespace ky {
namespace dc_line_operating_point_test {

constexpr double kK = 1.3504744742356595;   // 3 sqrt(2) / pi
constexpr double kK3 = 0.9549296585513720;  // 3 / pi
constexpr double kDegree = std::numbers::pi / 180.0;

class DCLineOperatingPointTest : public test::DCCaseTest {
 protected:
  void SetUp() override {
    DCCaseTest::SetUp();
    rectifier_ = Bus(1);
    inverter_ = Bus(2);
    line_ = Line(rectifier_, inverter_);
  }

  void SetVoltages(double vr, double vi) {
    rectifier_->SetVoltPolar(vr, 0);
    inverter_->SetVoltPolar(vi, 0);
  }

  // The rectifier's current capability, from the converter data of the fixture.
  double Imax(double vr, double remaining) const {
    return (kK * vr * 230 * std::cos(5 * kDegree) / 0.9 - 500.0 / 2) /
           (kK3 * 6.2 + 2 * 0.1 + remaining / 2);
  }

  TBus* rectifier_ = nullptr;
  TBus* inverter_ = nullptr;
  TDCLine* line_ = nullptr;
};

TEST_F(DCLineOperatingPointTest, OperatingPointOfTheControlModes) {
  struct Row {
    const char* what;
    std::uint8_t mode;
    double setpoint;       // signed
    double compounding;    // ohms
    double margin;
    double vr;
    double expectedIdc;    // kA; NaN: Imax at vr
    double expectedVdcr;   // kV; NaN: not checked
    double expectedVdci;
  };
  const double nan = std::nan("");
  const double rowImaxHigh = 0.8175;  // Imax about 2.8 kA, above 0.85 of 3 kA
  const double rowImaxLow = 0.7916;   // Imax about 2.0 kA, below 0.85 of 3 kA
  const Row rows[] = {
      // R' = 0: Idc = P / Vs and Vdcr = Vdci + Rc Idc.
      {"rectifier order, R' = 0", KyDCLineModePower, 1000, 10, 0.15, 1.0, 2.0, 500, 480},
      {"inverter order, Rc = 0", KyDCLineModePower, -1000, 0, 0.15, 1.0, 2.0, 520, 500},
      {"rectifier order, Rc = 0", KyDCLineModePower, 1000, 0, 0.15, 1.0,
       (std::sqrt(500.0 * 500 + 4 * 10 * 1000) - 500) / 20, nan, 500},
      {"current order below Imax", KyDCLineModeCurrent, 1500, 0, 0.15, 1.0, 1.5, 515, 500},
      {"current order above Imax, Imax above the margin", KyDCLineModeCurrent, 3000, 0, 0.15,
       rowImaxHigh, nan, nan, nan},
      {"current order above Imax, the margin binds", KyDCLineModeCurrent, 3000, 0, 0.15,
       rowImaxLow, 0.85 * 3.0, nan, nan},
      // V^2 - 4 a P < 0: not a number, replaced by the current capability.
      {"inverter order beyond the voltage", KyDCLineModePower, -7000, 10, 0.0, 1.0, nan, nan, nan},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    line_->SetMode(row.mode);
    line_->SetSignedSetpoint(row.setpoint);
    line_->SetCompoundingResistance(row.compounding);
    line_->SetMargin(row.margin);
    SetVoltages(row.vr, 1.0);
    line_->ComputeOperatingPoint(false);
    const double idc = std::isnan(row.expectedIdc)
                           ? Imax(row.vr, 10 - std::min(row.compounding, 10.0))
                           : row.expectedIdc;
    // The converter data are kept in single precision.
    ASSERT_TRUE(std::isfinite(line_->GetDCCurrent()));
    EXPECT_NEAR(line_->GetDCCurrent(), idc, 1e-6 * idc);
    if (!std::isnan(row.expectedVdcr)) {
      EXPECT_NEAR(line_->GetRectifierDCVoltage(), row.expectedVdcr, 1e-9);
    }
    if (!std::isnan(row.expectedVdci)) {
      EXPECT_NEAR(line_->GetInverterDCVoltage(), row.expectedVdci, 1e-9);
    }
    // At the current capability the rectifier's voltage limit is met exactly, not passed.
    if (std::isnan(row.expectedIdc)) {
      EXPECT_EQ(line_->GetLimitState(), KyDCLineLimitNone);
    }
    EXPECT_NEAR(line_->GetCompoundedVoltage(),
                std::min(row.compounding, 10.0) * line_->GetDCCurrent() +
                    line_->GetInverterDCVoltage(),
                1e-9);
  }
  // With a margin the reduced order has no solution at the rectifier's limit either: the line
  // keeps a finite operating point.
  line_->SetMargin(0.15);
  line_->ComputeOperatingPoint(false);
  EXPECT_TRUE(std::isfinite(line_->GetDCCurrent()));
  EXPECT_TRUE(std::isfinite(line_->GetRectifierDCVoltage()));
}

TEST_F(DCLineOperatingPointTest, BlockedLineIsOpenedAndCarriesNothing) {
  line_->SetMode(KyDCLineModeBlocked);
  line_->ComputeTerminalPowers(false);
  EXPECT_TRUE(line_->IsOpen());
  EXPECT_EQ(line_->GetDCCurrent(), 0);
  for (double flow : line_->GetFlows()) EXPECT_EQ(flow, 0);
  double mw = 1;
  double mvar = 1;
  line_->GetTerminalPQ(rectifier_, false, mw, mvar);
  EXPECT_EQ(mw, 0);
  EXPECT_EQ(mvar, 0);
}

TEST_F(DCLineOperatingPointTest, TerminalPowersAndTheDCApproximation) {
  double pr = 0, qr = 0, pi = 0, qi = 0;
  line_->GetTerminalPQ(rectifier_, false, pr, qr);
  line_->GetTerminalPQ(inverter_, false, pi, qi);
  const double s = GetSBase();
  EXPECT_NEAR(pr, line_->GetDCCurrent() * line_->GetRectifierDCVoltage() / s, 1e-12);
  EXPECT_NEAR(pi, -line_->GetDCCurrent() * line_->GetInverterDCVoltage() / s, 1e-12);
  EXPECT_NEAR(pr * s, 1000, 1e-6);  // the order, measured at the rectifier
  EXPECT_GT(qr, 0);
  EXPECT_GT(qi, 0);  // both converters draw Mvar
  // The losses are R Idc^2.
  EXPECT_NEAR((pr + pi) * s, 10 * line_->GetDCCurrent() * line_->GetDCCurrent(), 1e-6);

  // The DC approximation: Idc Vs at the rectifier, minus that at the inverter, no Mvar.
  line_->GetTerminalPQ(rectifier_, true, pr, qr);
  line_->GetTerminalPQ(inverter_, true, pi, qi);
  EXPECT_NEAR(pr * s, 1000, 1e-9);
  EXPECT_NEAR(pi, -pr, 1e-12);
  EXPECT_EQ(qr, 0);

  // A converter without commutating reactance has no overlap: its MW still flow and its
  // power factor is that of its angle.
  line_->SetCommutatingReactance(KyDCRectifier, 0);
  line_->GetTerminalPQ(rectifier_, false, pr, qr);
  EXPECT_NEAR(pr * s, 1000, 1e-6);
  EXPECT_NEAR(qr, pr * std::tan(line_->GetAlpha()), 1e-9);
}

TEST_F(DCLineOperatingPointTest, LimitTransitionsAreLoggedOnce) {
  const std::string hit = "KYS_Log_DCLineRectifierhashitalimitNotabletomeetcontrolset";
  const std::string restored = "KYS_Log_DCLineisnolongeratalimitControlrestored";
  SetVoltages(0.75, 1.0);  // the rectifier cannot carry 1000 MW even at alpha minimum
  line_->AdjustControls();
  EXPECT_EQ(line_->GetLimitState(), KyDCLineLimitRectifier);
  line_->AdjustControls();
  EXPECT_EQ(log_.Count(hit), 1);
  EXPECT_EQ(log_.Count(restored), 0);
  SetVoltages(1.0, 1.0);
  line_->AdjustControls();
  line_->AdjustControls();
  EXPECT_EQ(line_->GetLimitState(), KyDCLineLimitNone);
  EXPECT_EQ(log_.Count(hit), 1);
  EXPECT_EQ(log_.Count(restored), 1);
}

TEST_F(DCLineOperatingPointTest, AdjustmentSettlesBelowTheChangeOfOneHundredth) {
  // Taps solved exactly (no step): a second step reproduces the same flows.
  line_->SetTapStep(KyDCRectifier, 0);
  line_->SetTapStep(KyDCInverter, 0);
  EXPECT_FALSE(line_->AdjustControls());  // from zero flows
  const TDCLineFlows adjusted = line_->GetFlows();
  struct Row {
    double offset;
    bool settled;
  };
  for (const Row row : {Row{0.009, true}, Row{0.011, false}}) {
    TDCLineFlows stored = adjusted;
    stored[KyDCFlowMvarInverter] += row.offset;
    line_->SetFlows(stored);
    EXPECT_EQ(line_->AdjustControls(), row.settled) << row.offset;
    EXPECT_EQ(line_->GetFlows(), row.settled ? stored : adjusted) << row.offset;
  }
  // The rectifier holds alpha minimum; a continuous tap may end outside its limits.
  EXPECT_NEAR(line_->GetAlpha(), 5 * kDegree, 1e-12);
  EXPECT_NEAR(line_->GetFiringAngleAtTap(line_->GetTap(KyDCRectifier)), 5 * kDegree, 1e-6);
  SetVoltages(1.2, 1.0);
  line_->AdjustControls();
  EXPECT_GT(line_->GetTap(KyDCRectifier), line_->GetTapMax(KyDCRectifier));
}

TEST_F(DCLineOperatingPointTest, SteppedTapsKeepTheAnglesInTheirBands) {
  SetVoltages(0.9, 0.95);
  for (int pass = 0; pass < 5 && !line_->AdjustControls(); ++pass) {
  }
  const double amin = 5 * kDegree;
  const double band =
      std::min(std::fabs(line_->GetFiringAngleTapSensitivity(line_->GetTap(KyDCRectifier)) *
                         0.00625),
               (90.0 - 5.0) * std::numbers::pi / 900.0);
  EXPECT_GT(line_->GetAlpha(), amin + band);
  // One step further up would bring alpha below the band.
  EXPECT_LT(line_->GetFiringAngleAtTap(line_->GetTap(KyDCRectifier) + 0.00625), amin + band);
  EXPECT_GT(line_->GetGamma(), 17.5 * kDegree);
  EXPECT_LT(line_->GetExtinctionAngleAtTap(line_->GetTap(KyDCInverter) + 0.00625),
            17.5 * kDegree);
}

// Every derivative the power flow takes matches central differences of the terminal powers
// over a grid of voltages, in each control mode (kinks of the limits are skipped).
TEST_F(DCLineOperatingPointTest, DerivativesMatchFiniteDifferences) {
  struct Mode {
    const char* what;
    std::uint8_t mode;
    double setpoint;
  };
  const Mode modes[] = {{"power at the rectifier", KyDCLineModePower, 1000},
                        {"power at the inverter", KyDCLineModePower, -1000},
                        {"current", KyDCLineModeCurrent, 2000}};
  const double voltages[] = {0.74, 0.78, 0.85, 0.95, 1.0, 1.08};
  const double h = 1e-6;
  int compared = 0;
  int limited = 0;
  for (const Mode& mode : modes) {
    line_->SetMode(mode.mode);
    line_->SetSignedSetpoint(mode.setpoint);
    for (double vr : voltages)
      for (double vi : voltages) {
        for (TBus* bus : {rectifier_, inverter_}) {
          SCOPED_TRACE(std::string(mode.what) + " vr " + std::to_string(vr) + " vi " +
                       std::to_string(vi) + (bus == rectifier_ ? " rectifier" : " inverter"));
          SetVoltages(vr, vi);
          line_->ComputeOperatingPoint(false);
          if (line_->GetLimitState() != KyDCLineLimitNone) ++limited;
          const TDCTerminalDerivatives d = line_->GetTerminalDerivatives(bus);
          for (TBus* varied : {rectifier_, inverter_}) {
            auto powers = [&](double dv) {
              SetVoltages(vr + (varied == rectifier_ ? dv : 0), vi + (varied == inverter_ ? dv : 0));
              double p = 0;
              double q = 0;
              line_->GetTerminalPQ(bus, false, p, q);
              return std::pair<double, double>(p, q);
            };
            const auto plus = powers(h);
            const auto centre = powers(0);
            const auto minus = powers(-h);
            const bool own = varied == bus;
            const double dp = own ? d.dPdVOwn : d.dPdVFar;
            const double dq = own ? d.dQdVOwn : d.dQdVFar;
            auto check = [&](double fPlus, double f, double fMinus, double derivative) {
              const double forward = (fPlus - f) / h;
              const double backward = (f - fMinus) / h;
              // A limit or capability switches between the two points: not differentiable.
              if (std::fabs(forward - backward) > 1e-4 * std::max(1.0, std::fabs(forward))) return;
              ++compared;
              EXPECT_NEAR(derivative, (fPlus - fMinus) / (2 * h),
                          2e-6 * std::max(1.0, std::fabs(derivative)));
            };
            check(plus.first, centre.first, minus.first, dp);
            check(plus.second, centre.second, minus.second, dq);
          }
          // Back at the same voltages, the derivative is the same: the perturbed solutions
          // leave nothing behind.
          SetVoltages(vr, vi);
          EXPECT_DOUBLE_EQ(line_->GetTerminalDerivatives(bus).dQdVOwn, d.dQdVOwn);
        }
      }
  }
  EXPECT_GT(limited, 20);    // the grid reaches the voltage limits
  EXPECT_GT(compared, 800);  // and almost every point is compared (864 at most)
}

TEST_F(DCLineOperatingPointTest, SetpointSensitivityAndOPFAvailability) {
  line_->SetIncludeMarginalLosses(true);
  const double vdcr = (line_->ComputeOperatingPoint(false), line_->GetRectifierDCVoltage());
  EXPECT_EQ(line_->GetSetpointSensitivity(rectifier_, false), -1.0);
  EXPECT_NEAR(line_->GetSetpointSensitivity(inverter_, false), 1 - 2 * 10 * 1000 / (vdcr * vdcr),
              1e-12);
  EXPECT_EQ(line_->GetSetpointSensitivity(inverter_, true), 1.0);
  EXPECT_EQ(line_->GetSetpointSensitivity(Bus(7), false), 0.0);

  EXPECT_FALSE(line_->IsAvailableForOPF());
  line_->SetLPControl(true);
  line_->SetMaxSetpoint(1200);
  line_->SetMinSetpoint(200);
  EXPECT_TRUE(line_->IsAvailableForOPF());
  line_->SetMaxSetpoint(100);
  EXPECT_FALSE(line_->IsAvailableForOPF());
}

}  // namespace dc_line_operating_point_test
}  // namespace ky
