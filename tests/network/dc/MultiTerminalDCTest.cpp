// Multi-terminal DC records: their parts, look-ups, copies, filters and validity, and the
// converter equations with their derivatives.
#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "network/dc/DCTestCase.h"
#include "network/groups/Area.h"
#include "options/SolutionOptions.h"

namespace ky {
namespace multi_terminal_dc_test {

using test::AddConverter;
using test::AddDCBus;
using test::AddDCLink;
using test::AddRecord;
using test::ConverterData;

// Angle limits are entered in degrees, but GetFiringAngle answers in radians, so expected angles
// are multiplied by this.
constexpr double kDegree = std::numbers::pi / 180.0;

class MultiTerminalDCTest : public test::DCCaseTest {};

TEST_F(MultiTerminalDCTest, RecordQuestionsAndLookUps) {
  struct Row {
    std::uint8_t status;
    std::uint8_t mode;
    bool active;
  };
  // A record is active when its status is 1 and its mode is not 0 (blocked); either one alone is
  // not enough.
  for (const Row row : {Row{0, 2, false}, Row{1, 0, false}, Row{1, 1, true}, Row{1, 2, true}}) {
    TMultiTerminalDC record(&ps_, row.status, 0, 0, 0, row.mode, 9);
    EXPECT_EQ(record.IsActive(), row.active) << int(row.status) << int(row.mode);
  }

  // A record without parts must answer look-ups with null. The last constructor argument is the
  // number that shows up in the default name.
  TMultiTerminalDC empty(&ps_, 1, 0, 0, 0, 1, 8);
  EXPECT_EQ(empty.FindDCBus(1), nullptr);
  EXPECT_EQ(empty.FindDCLine(1, 2, '1'), nullptr);
  EXPECT_EQ(empty.GetName(), "MTDC Line 8");

  TMultiTerminalDC* record = TwoTerminalRecord();
  EXPECT_EQ(ps_.GetMTDCByNumber(1), record);
  EXPECT_EQ(ps_.GetMTDCByNumber(2), nullptr);
  // The argument false asks for the bus that controls the voltage at present, true for the entered
  // one. They agree here because voltage control has not moved to another converter.
  EXPECT_EQ(record->GetControlBusNumber(false), 2);
  EXPECT_EQ(record->GetControlBusNumber(true), 2);
  EXPECT_EQ(record->GetVoltageControlConverter(), inverter_);
  EXPECT_TRUE(record->HasConverterAtBus(ps_.GetBusByNumber(1)));
  EXPECT_EQ(record->FindConverterBusByType(KyMTDCInverter), ps_.GetBusByNumber(2));
  EXPECT_EQ(record->FindDCLine(1, 2, '1'), record->Lines().GetItem(0));
  EXPECT_EQ(ps_.MTDCRecords().FindByDCBusNumber(2), record);

  // Two DC buses at the same AC bus: the converter's DC bus is the later one.
  TMTDCBus* later = AddDCBus(*record, 3, ps_.GetBusByNumber(1));
  EXPECT_EQ(rectifier_->FindDCBus(), later);

  // A resistance entered as 0 reads 1e-7.
  TMTDCLine* line = record->Lines().GetItem(0);
  line->SetR(0);
  // Compared in single precision, as 1e-7 held as a float does not equal the double 1e-7.
  EXPECT_FLOAT_EQ(static_cast<float>(line->GetR()), 1e-7F);
  EXPECT_EQ(line->GetTerminalIndex(record->FindDCBus(2)), 1);

  // Each converter's AC bus holds a connection record of the record.
  EXPECT_EQ(ps_.GetBusByNumber(1)->CountConnectionsOfKind(KyConnectionMultiTerminalDC, false), 1);
}

TEST_F(MultiTerminalDCTest, AreaZoneFilterScansTheConverters) {
  TMultiTerminalDC* record = TwoTerminalRecord();
  TMultiTerminalDC bare(&ps_, 1, 0, 0, 0, 1, 5);
  EXPECT_TRUE(bare.MeetsAreaZoneFilter());  // no converters

  // A first converter without AC bus stops the scan.
  record->Converters().GetItem(0)->SetACBus(nullptr);
  // When the scan stops at the missing bus, the flag itself decides the answer: true passes the
  // record, false rejects it, as the next two checks show.
  EXPECT_TRUE(record->MeetsAreaZoneFilter());
  BranchAreaZoneEitherEnd = false;
  EXPECT_FALSE(record->MeetsAreaZoneFilter());
  // The flag is global, so it is put back both for the last check and for tests that run later.
  BranchAreaZoneEitherEnd = true;
  record->Converters().GetItem(0)->SetACBus(ps_.GetBusByNumber(1));
  // With the flag true and the AC bus restored, excluding area 1 is what turns the answer to
  // false.
  ps_.GetAreaByNumber(1)->SetFilterIncluded(false);
  EXPECT_FALSE(record->MeetsAreaZoneFilter());
}

TEST_F(MultiTerminalDCTest, ValidityOfTheRecordAndItsParts) {
  TMultiTerminalDC* record = TwoTerminalRecord();
  TMTDCBus* dcBus = record->FindDCBus(1);
  TMTDCLine* line = record->Lines().GetItem(0);
  // Both steps are plain function pointers, so the lambdas of a row cannot capture and must reach
  // the record and its parts through their parameters.
  struct Row {
    const char* what;
    void (*arrange)(TMultiTerminalDC&, TMTDCConverter&, TMTDCBus&, TBus&);
    const TKyObject* (*part)(TMultiTerminalDC&, TMTDCConverter&, TMTDCBus&, TMTDCLine&);
    const char* reason;  // empty: valid
  };
  // The return type is spelled out because a lambda returning TMultiTerminalDC* would not convert
  // to the function pointer type of the part field. The same holds for the three selectors below.
  auto recordPart = [](TMultiTerminalDC& r, TMTDCConverter&, TMTDCBus&, TMTDCLine&) -> const TKyObject* { return &r; };
  auto converterPart = [](TMultiTerminalDC&, TMTDCConverter& c, TMTDCBus&, TMTDCLine&) -> const TKyObject* { return &c; };
  auto busPart = [](TMultiTerminalDC&, TMTDCConverter&, TMTDCBus& b, TMTDCLine&) -> const TKyObject* { return &b; };
  auto linePart = [](TMultiTerminalDC&, TMTDCConverter&, TMTDCBus&, TMTDCLine& l) -> const TKyObject* { return &l; };
  auto none = [](TMultiTerminalDC&, TMTDCConverter&, TMTDCBus&, TBus&) {};
  const Row rows[] = {
      {"record open", [](TMultiTerminalDC& r, TMTDCConverter&, TMTDCBus&, TBus&) { r.SetStatusValue(0); },
       recordPart, "Multi-terminal DC Line network is Status is Open"},
      {"record blocked", [](TMultiTerminalDC& r, TMTDCConverter&, TMTDCBus&, TBus&) { r.SetModeValue(0); },
       recordPart, "Multi-terminal DC Line network is Mode is Blocked"},
      {"bus of an open record", [](TMultiTerminalDC& r, TMTDCConverter&, TMTDCBus&, TBus&) { r.SetStatusValue(0); },
       busPart, "Multi-terminal DC Line network Status is Open"},
      {"bus out of service", [](TMultiTerminalDC&, TMTDCConverter&, TMTDCBus& b, TBus&) { b.SetOutOfService(true); },
       busPart, "DC bus is not in-service because the converter is inactive."},
      {"converter open", [](TMultiTerminalDC&, TMTDCConverter& c, TMTDCBus&, TBus&) { c.SetStatusValue(0); },
       converterPart, "Converter is not in-service because the Status is Open"},
      {"converter at a dead bus", [](TMultiTerminalDC&, TMTDCConverter&, TMTDCBus&, TBus& ac) { ac.SetVoltPolar(0, 0); },
       converterPart,
       "Converter is not in-service because the AC bus connected to converter is not in-service"},
      {"line of a blocked record", [](TMultiTerminalDC& r, TMTDCConverter&, TMTDCBus&, TBus&) { r.SetModeValue(0); },
       linePart, "Multi-terminal DC Line network is Mode is Blocked"},
      {"line to a bus out of service", [](TMultiTerminalDC&, TMTDCConverter&, TMTDCBus& b, TBus&) { b.SetOutOfService(true); },
       linePart, "DC bus is not in-service because the converter is inactive."},
      {"everything in service", none, linePart, ""},
      {"converter in service", none, converterPart, ""},
  };
  for (const Row& row : rows) {
    // Changes made by a row stay in the shared record, so everything an arrange step may touch is
    // set back first. Without this the open record of the first row would hide the reasons of the
    // later ones. A new row that alters something else needs its reset here too.
    record->SetStatusValue(1);
    record->SetModeValue(1);
    rectifier_->SetStatusValue(1);
    dcBus->SetOutOfService(false);
    ps_.GetBusByNumber(1)->SetVoltPolar(1, 0);
    row.arrange(*record, *rectifier_, *dcBus, *ps_.GetBusByNumber(1));
    std::string reason;
    // CheckValidity returns 1 and leaves the text empty for a valid part, or returns 0 and fills
    // in the reason. The string is new for each row so that old text cannot pass for a reason.
    const int valid = row.part(*record, *rectifier_, *dcBus, *line)->CheckValidity(0, 0, 0, reason);
    EXPECT_EQ(valid, std::string(row.reason).empty() ? 1 : 0) << row.what;
    EXPECT_EQ(reason, row.reason) << row.what;
  }
}

TEST_F(MultiTerminalDCTest, CopiesReferToTheTargetCaseOnly) {
  TMultiTerminalDC* source = TwoTerminalRecord();
  rectifier_->SetPQ(0.5, 0.2);
  TOPFSystem other("other");
  // The target case needs buses with the same numbers before the copy is made, since the copy
  // finds its AC buses there by number.
  for (int n : {1, 2}) test::AddTestBus(other, n);
  // Number 7, the blocked mode and the missing control bus are all different from the source, so
  // the checks below prove that AssignData replaced them.
  TMultiTerminalDC* copy = AddRecord(other, KyMTDCModeBlocked, 0, 7);
  copy->AssignData(*source);
  EXPECT_EQ(copy->GetNumber(), 1);
  EXPECT_EQ(copy->GetMode(), KyMTDCModePower);
  EXPECT_EQ(copy->GetControlBus(false), other.GetBusByNumber(2));
  ASSERT_EQ(copy->Converters().Count(), 2);
  ASSERT_EQ(copy->Buses().Count(), 2);
  ASSERT_EQ(copy->Lines().Count(), 1);
  for (const auto& c : copy->Converters()) {
    EXPECT_EQ(c->GetRecord(), copy);
    // Comparing the case and not the number matters: bus 1 exists in both cases, and a pointer
    // into the source case would dangle once that case is gone.
    EXPECT_EQ(c->GetACBus()->GetCase(), &other);
  }
  for (const auto& b : copy->Buses()) EXPECT_EQ(b->GetACBus()->GetCase(), &other);
  EXPECT_EQ(copy->Lines().GetItem(0)->GetRecord(), copy);
  // The line must point to the DC bus owned by the copy, not to the equally numbered one of the
  // source.
  EXPECT_EQ(copy->Lines().GetItem(0)->GetFromBus(), copy->FindDCBus(1));
  EXPECT_DOUBLE_EQ(copy->Converters().GetItem(0)->GetP(), 0.5);
  EXPECT_DOUBLE_EQ(copy->Converters().GetItem(1)->GetSetpoint(false), 500);
  // The copies joined the connection lists of the target's buses.
  EXPECT_EQ(other.GetBusByNumber(1)->CountConnectionsOfKind(KyConnectionMultiTerminalDC, false), 1);
}

TEST_F(MultiTerminalDCTest, ConverterEquations) {
  // Called for its side effect: it builds the record and sets rectifier_ and inverter_.
  TwoTerminalRecord();
  TMTDCConverter& c = *rectifier_;
  TBus* ac = ps_.GetBusByNumber(1);
  double angle = 0;

  // Angle range 15 to 20 degrees: 17.5 rounded to even at a dead bus; 15 to 15 is 15 either
  // way.
  struct AngleRow {
    double max;
    double min;
    double vac;
    double degrees;
  };
  // A voltage of 0 makes the bus dead, and the angle is then the middle of the range: (20 + 15) /
  // 2 and (21 + 14) / 2 are both 17.5 and give 18. The two rows with equal limits show that a
  // range without width gives the same angle at a live bus.
  for (const AngleRow row : {AngleRow{20, 15, 0, 18}, AngleRow{15, 15, 0, 15},
                             AngleRow{15, 15, 1, 15}, AngleRow{21, 14, 0, 18}}) {
    c.SetAngleMax(row.max);
    c.SetAngleMin(row.min);
    ac->SetVoltPolar(row.vac, 0);
    ASSERT_TRUE(c.GetFiringAngle(1, angle));
    EXPECT_NEAR(angle, row.degrees * kDegree, 1e-12) << row.max << " " << row.min << " " << row.vac;
  }
  // Back to a live bus and a wide range, so that the failure expected next can come from the
  // missing voltage base alone.
  ac->SetVoltPolar(1, 0);
  c.SetAngleMax(90);
  c.SetAngleMin(5);
  // A converter that can run but has no converter voltage base: reported, not raised.
  c.SetBaseAC(0);
  EXPECT_FALSE(c.GetFiringAngle(1, angle));
  // The base has to return before the later equations use this converter again.
  c.SetBaseAC(230);

  // Effective taps.
  struct TapRow {
    double tap;
    double fixed;
    double effective;
  };
  // The expected values fit tap + fixed - 1, not a product: 0.95 + 1.05 - 1 = 1.0, where the
  // product would be 0.9975. For 0.5 and 0.5 the sum gives 0, and the effective tap is then 1.0.
  for (const TapRow row : {TapRow{0.95, 1.05, 1.0}, TapRow{0.5, 0.5, 1.0}, TapRow{1.0, 0.9, 0.9}}) {
    c.SetTap(row.tap);
    c.SetFixedACTap(row.fixed);
    EXPECT_NEAR(c.GetEffectiveTap(), row.effective, 1e-6) << row.tap << " " << row.fixed;
  }

  // Power mode below the mode switch voltage holds the current it would have there.
  const double s = GetSBase();
  c.SetModeSwitchVoltageOwn(400);
  struct OrderRow {
    double v;
    double order;  // times setpoint / S
    double derivative;
  };
  // With a 500 kV base, 0.7 is 350 kV, below the 400 kV switch voltage: the order shrinks to 350 /
  // 400 = 0.875 of the setpoint and its slope per unit voltage is 500 / 400 = 1.25. At 0.9, or 450
  // kV, the full setpoint holds and the slope is 0.
  for (const OrderRow row : {OrderRow{0.7, 0.875, 1.25}, OrderRow{0.9, 1.0, 0.0}}) {
    EXPECT_NEAR(c.GetPowerOrder(500, row.v), row.order * 1000 / s, 1e-12) << row.v;
    EXPECT_NEAR(c.GetPowerOrderDerivative(500, row.v), row.derivative * 1000 / s, 1e-12) << row.v;
  }

  // Below 1e-6 kA no Mvar: P = Id Vd / S.
  c.SetDCCurrent(5e-7);
  c.SetScheduledVoltage(500);
  c.CalculatePQ();
  EXPECT_EQ(c.GetQ(), 0);
  EXPECT_NEAR(c.GetP(), 5e-7 * 500 / s, 1e-18);

  // A current order just below a limited maximum is the maximum.
  struct Row {
    double setpointAmps;
    double expected;
  };
  // In current mode the setpoint is in amperes while the order comes back in kA.
  ps_.GetMTDCByNumber(1)->SetModeValue(KyMTDCModeCurrent);
  c.SetMaxCurrent(2000);
  // With a maximum of 2000 A, 1999.6 is close enough to become 2.0, but 1999.4 stays 1.9994. An
  // order of 2100 is not cut back here, so a caller cannot rely on GetCurrentOrder to enforce the
  // maximum.
  for (const Row row : {Row{1999.6, 2.0}, Row{2100, 2.1}, Row{1999.4, 1.9994}}) {
    c.SetWorkingSetpoint(row.setpointAmps);
    EXPECT_NEAR(c.GetCurrentOrder(), row.expected, 1e-6) << row.setpointAmps;
  }
  c.SetStatusValue(0);
  // The working setpoint is still 1999.4, so the 0 comes from the open status.
  EXPECT_EQ(c.GetCurrentOrder(), 0);
}

// The derivatives the power flow takes match central differences of P and Q over a grid of
// AC voltages, for rectifiers and inverters, in power and current mode, and for a converter
// that took over voltage control at its limit.
TEST_F(MultiTerminalDCTest, DerivativesMatchFiniteDifferences) {
  TMultiTerminalDC* record = TwoTerminalRecord();
  struct Row {
    const char* what;
    TMTDCConverter* converter;
    std::uint8_t mode;
    bool moved;
  };
  // The moved flag is the condition under which MW depends on the AC voltage; the last two rows
  // cover it for both converter types.
  const Row rows[] = {{"rectifier, power", rectifier_, KyMTDCModePower, false},
                      {"inverter, power", inverter_, KyMTDCModePower, false},
                      {"rectifier, current", rectifier_, KyMTDCModeCurrent, false},
                      {"inverter holding the voltage at its limit", inverter_, KyMTDCModePower, true},
                      {"rectifier holding the voltage at its limit", rectifier_, KyMTDCModeCurrent, true}};
  // A step small enough for a central difference, whose error shrinks with its square, yet large
  // enough that rounding in P and Q stays below the tolerance.
  const double h = 1e-6;
  int compared = 0;
  for (const Row& row : rows) {
    record->SetModeValue(row.mode);
    record->SetVoltageControlMoved(row.moved);
    // The converter under test is made the control converter in every row, even where control has
    // not moved, so the flag alone makes the difference in the MW derivative.
    record->SetPresentControlBus(row.converter->GetACBus());
    // Current and DC voltage are pinned for each row, so that no row depends on what the one
    // before left in the converter.
    row.converter->SetDCCurrent(1.9);
    row.converter->SetScheduledVoltage(510);
    TBus* ac = row.converter->GetACBus();
    for (double v : {0.85, 0.92, 1.0, 1.05, 1.1}) {
      SCOPED_TRACE(std::string(row.what) + " at " + std::to_string(v));
      ac->SetVoltPolar(v, 0);
      const double dp = row.converter->GetPDerivative();
      const double dq = row.converter->GetQDerivative();
      double pPlus = 0, qPlus = 0, pMinus = 0, qMinus = 0;
      // The trial voltage is passed as an argument, and the bus itself stays at v, where the two
      // derivatives were taken.
      row.converter->GetPQAtVoltage(v + h, pPlus, qPlus);
      row.converter->GetPQAtVoltage(v - h, pMinus, qMinus);
      // The tolerance is absolute up to a derivative of 1 and relative above it: a value of 20 may
      // be off by 2e-5.
      EXPECT_NEAR(dp, (pPlus - pMinus) / (2 * h), 1e-6 * std::max(1.0, std::fabs(dp)));
      EXPECT_NEAR(dq, (qPlus - qMinus) / (2 * h), 1e-6 * std::max(1.0, std::fabs(dq)));
      // Only a converter that holds the voltage at its limit changes its MW with the voltage.
      EXPECT_EQ(dp != 0, row.moved);
      ++compared;
    }
  }
  // Five rows times five voltages. The count would expose a loop that skipped points and so passed
  // without comparing.
  EXPECT_EQ(compared, 25);

  // Without the moved control the values are those CalculatePQ stores.
  record->SetVoltageControlMoved(false);
  double p = 0;
  double q = 0;
  rectifier_->GetPQAtVoltage(rectifier_->GetACBus()->GetVoltPU(), p, q);
  // GetPQAtVoltage was asked at the present bus voltage, 1.1 from the end of the grid, so both
  // paths must agree on P and Q.
  rectifier_->CalculatePQ();
  EXPECT_DOUBLE_EQ(p, rectifier_->GetP());
  EXPECT_DOUBLE_EQ(q, rectifier_->GetQ());
  // A blocked record gives no derivatives.
  record->SetModeValue(KyMTDCModeBlocked);
  EXPECT_EQ(rectifier_->GetQDerivative(), 0);
}

TEST_F(MultiTerminalDCTest, ConverterFlowsAtABusAndScaling) {
  TMultiTerminalDC* record = TwoTerminalRecord();
  rectifier_->SetPQ(10, 4);
  inverter_->SetPQ(-9.5, 3);
  double p = 0;
  double q = 0;
  std::vector<TBus*> others;
  // Besides P and Q of the converter at the bus, the call lists the AC buses of the other
  // converters.
  EXPECT_TRUE(record->GetConverterFlowAtBus(ps_.GetBusByNumber(2), p, q, others));
  EXPECT_EQ(p, -9.5);
  EXPECT_EQ(others, std::vector<TBus*>{ps_.GetBusByNumber(1)});
  // A bus without a converter gives false and also clears the outputs, so values from the previous
  // call do not linger in p and others.
  EXPECT_FALSE(record->GetConverterFlowAtBus(Bus(3), p, q, others));
  EXPECT_TRUE(others.empty());
  EXPECT_EQ(p, 0);

  // The factor is second over first, 100 / 200 = 0.5, applied to both converters: P goes from 10
  // to 5 and Q from 3 to 1.5.
  record->ScaleConverterPQ(200, 100);
  EXPECT_EQ(rectifier_->GetP(), 5);
  EXPECT_EQ(inverter_->GetQ(), 1.5);

  ps_.GetBusByNumber(1)->SetExternal(true);
  // One external AC bus out of two is enough for the arguments 2 and 0, but not for 1.
  EXPECT_FALSE(record->IsExternal(1));
  EXPECT_TRUE(record->IsExternal(2));
  EXPECT_TRUE(record->IsExternal(0));
}

}  // namespace multi_terminal_dc_test
}  // namespace ky
