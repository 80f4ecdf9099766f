// The solution of multi-terminal DC records: the DC network, the setpoint allocation and the
// solution driver.
#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "network/dc/DCTestCase.h"
#include "options/SolutionOptions.h"

namespace ky {
namespace mtdc_solve_test {

using test::AddConverter;
using test::AddDCBus;
using test::AddDCLink;
using test::AddRecord;
using test::ConverterData;

constexpr double kK = 0.9549296585513720;   // 3 / pi
constexpr double kKv = 1.3504744742356595;  // 3 sqrt(2) / pi
constexpr double kDegree = std::numbers::pi / 180.0;

class MTDCSolveTest : public test::DCCaseTest {
 protected:
  // Rectifiers at buses 1 .. n in current mode (1000 A each), the inverter at bus 9 holding
  // 500 kV; every DC bus tied to the inverter's DC bus by a 10 ohm line.
  TMultiTerminalDC* RectifiersRecord(const std::vector<double>& factors) {
    TBus* inverterBus = Bus(9);
    TMultiTerminalDC* record = AddRecord(ps_, KyMTDCModeCurrent, 9);
    AddDCBus(*record, 9, inverterBus);
    TMTDCConverterData inverter = ConverterData(inverterBus, KyMTDCInverter, 500);
    inverter.ScheduledVoltage = 500;
    inverter_ = AddConverter(*record, inverter);
    for (std::size_t k = 0; k < factors.size(); ++k) {
      const int n = static_cast<int>(k) + 1;
      AddDCBus(*record, n, Bus(n));
      TMTDCConverterData d = ConverterData(ps_.GetBusByNumber(n), KyMTDCRectifier, 1000);
      d.ScheduledVoltage = 500;
      d.ParticipationFactor = factors[k];
      rectifiers_.push_back(AddConverter(*record, d));
      AddDCLink(*record, n, 9, 10);
    }
    return record;
  }

  std::vector<TMTDCConverter*> rectifiers_;
};

TEST_F(MTDCSolveTest, TwoTerminalNetworkConverges) {
  TMultiTerminalDC* record = TwoTerminalRecord();
  record->SolveDCNetwork(false, false);
  const double vr = record->FindDCBus(1)->GetVoltage();
  const double current = record->Lines().GetItem(0)->GetCurrent();
  EXPECT_NEAR(current, (vr - 500) / 10, 1e-12);
  EXPECT_NEAR(vr * current, 1000, 1e-6);
  EXPECT_DOUBLE_EQ(record->FindDCBus(2)->GetVoltage(), 500);
  EXPECT_NEAR(rectifier_->GetDCCurrent(), current, 1e-9);
  EXPECT_NEAR(inverter_->GetDCCurrent(), rectifier_->GetDCCurrent(), 1e-12);
  EXPECT_DOUBLE_EQ(rectifier_->GetScheduledVoltage(), vr);
  EXPECT_LE(record->GetLastIterationCount(), 6);
}

TEST_F(MTDCSolveTest, StartValuesFromTheBusVoltages) {
  // Without an order the solution is the control voltage: a start at 1.0 per unit needs one
  // iteration, any other start more.
  TMultiTerminalDC* record = TwoTerminalRecord();
  rectifier_->SetSetpoint(0);
  struct Row {
    double startKV;
    bool atOne;
  };
  for (const Row row : {Row{1.5, true}, Row{-1.9, true}, Row{495, false}, Row{500, true}}) {
    record->FindDCBus(1)->SetVoltage(row.startKV);
    record->SolveDCNetwork(false, false);
    EXPECT_EQ(record->GetLastIterationCount() == 1, row.atOne) << row.startKV;
    EXPECT_NEAR(record->FindDCBus(1)->GetVoltage(), 500, 1e-6) << row.startKV;
  }
}

TEST_F(MTDCSolveTest, DCApproximationGivesEveryLineConductanceOne) {
  TMultiTerminalDC* record = TwoTerminalRecord();
  TMTDCLine* second = AddDCLink(*record, 1, 2, 100, '2');
  TMTDCLine* first = record->Lines().GetItem(0);
  record->SolveDCNetwork(true, false);
  const double i1 = first->GetCurrent();
  const double i2 = second->GetCurrent();
  EXPECT_NE(i1, 0);
  EXPECT_NEAR(i1, i2, 1e-12);
  // The converters run at the control voltage, the control converter balancing the others.
  EXPECT_DOUBLE_EQ(rectifier_->GetScheduledVoltage(), 500);
  EXPECT_NEAR(inverter_->GetP(), -rectifier_->GetP(), 1e-12);
  EXPECT_NEAR(rectifier_->GetP() * GetSBase(), 1000, 1e-9);
  first->SetR(100);
  second->SetR(1);
  record->SolveDCNetwork(true, false);
  EXPECT_NEAR(first->GetCurrent(), i1, 1e-12);
  EXPECT_NEAR(second->GetCurrent(), i2, 1e-12);
}

TEST_F(MTDCSolveTest, TooSmallRecordsAndOpenLinesAreReported) {
  TMultiTerminalDC* record = TwoTerminalRecord();
  record->SolveDCNetwork(false, false);
  const double current = record->Lines().GetItem(0)->GetCurrent();
  // A parallel line that is open carries nothing and changes nothing.
  TMTDCLine* open = AddDCLink(*record, 1, 2, 1, '2');
  open->SetOpen();
  record->SolveDCNetwork(false, false);
  EXPECT_EQ(open->GetCurrent(), 0);
  EXPECT_NEAR(record->Lines().GetItem(0)->GetCurrent(), current, 1e-9);

  TMultiTerminalDC* small = AddRecord(ps_, KyMTDCModePower, 1, 2);
  AddDCBus(*small, 1, ps_.GetBusByNumber(1));
  small->SolveDCNetwork(false, false);
  EXPECT_EQ(log_.Count("KYS_Log_CannotCalculateMTDValues"), 1);
}

TEST_F(MTDCSolveTest, DeadSoleInverterMakesTheRecordUnsolvable) {
  TMultiTerminalDC* record = TwoTerminalRecord();
  inverter_->GetACBus()->SetVoltPolar(0, 0);
  EXPECT_FALSE(record->AllocateSetpoints(false));
  EXPECT_EQ(inverter_->GetSetpoint(false), 0);
  EXPECT_TRUE(inverter_->GetInactive());
  EXPECT_TRUE(rectifier_->GetInactive());
  EXPECT_EQ(rectifier_->GetSetpoint(false), 0);
  EXPECT_EQ(log_.Count("KYS_Log_Theconnectedtoisoutofservicebecausetheisdisconnect"), 1);
  EXPECT_EQ(log_.Count("KYS_Log_Setpointassignedtothiswillbetransferedtoothersifpo"), 1);
  EXPECT_EQ(log_.Count("KYS_Log_AllinverterterminalsofmultiterminalDCrecordareunav"), 1);
  EXPECT_TRUE(log_.Has("MTDCRecord 1"));
  // The driver answers settled with everything at 0.
  EXPECT_TRUE(record->Solve(false, false));
  EXPECT_EQ(rectifier_->GetDCCurrent(), 0);
  EXPECT_EQ(record->Lines().GetItem(0)->GetCurrent(), 0);
}

TEST_F(MTDCSolveTest, CurrentChangesAreSpreadByParticipationFactors) {
  TMultiTerminalDC* record = RectifiersRecord({1, 1, 1});
  struct Row {
    const char* what;
    std::vector<double> factors;
    std::vector<double> maxAmps;  // 0: unlimited
    double change;                // kA
    std::vector<double> expectedAmps;
    int attemptLines;
  };
  const double third = 400.0 / 3;
  const Row rows[] = {
      {"factors 1, 1, 2", {1, 1, 2}, {0, 0, 0}, 0.4, {1100, 1100, 1200}, 0},
      {"all factors 0", {0, 0, 0}, {0, 0, 0}, 0.4, {1000 + third, 1000 + third, 1000 + third}, 0},
      {"a negative change", {1, 3, 0}, {0, 0, 0}, -0.4, {900, 700, 1000}, 0},
      // 0.3 kA above a limited maximum goes to the others in a second attempt.
      {"pushed above a maximum", {1, 0, 0}, {1000, 0, 0}, 0.6, {1000, 1150, 1150}, 1},
      // Below zero: the rest comes from the others.
      {"pushed below zero", {1, 0, 0}, {0, 0, 0}, -1.3, {0, 850, 850}, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    log_.lines.clear();
    for (std::size_t k = 0; k < rectifiers_.size(); ++k) {
      rectifiers_[k]->SetSetpoint(1000);
      rectifiers_[k]->SetParticipationFactor(row.factors[k]);
      rectifiers_[k]->SetMaxCurrent(row.maxAmps[k]);
    }
    // A maximum counts as reached when the order is at it.
    if (row.maxAmps[0] > 0) rectifiers_[0]->SetSetpoint(700);
    record->DistributeCurrentChange(KyMTDCRectifier, 1, row.change);
    for (std::size_t k = 0; k < rectifiers_.size(); ++k)
      EXPECT_NEAR(rectifiers_[k]->GetSetpoint(false), row.expectedAmps[k], 1e-3) << k;
    EXPECT_EQ(log_.Count("KYS_Log_Attemptingtoallocateadditionalchangetoothersduetol"),
              row.attemptLines);
  }
}

TEST_F(MTDCSolveTest, ARemainderThatNeverSettlesStopsAfterTheTenthAttempt) {
  // A power-mode rectifier without a DC voltage can take no current: every attempt leaves
  // the remainder above its maximum.
  TMultiTerminalDC* record = TwoTerminalRecord();
  rectifier_->SetScheduledVoltage(0);
  rectifier_->SetMaxCurrent(100);
  record->DistributeCurrentChange(KyMTDCRectifier, 1, 2.0);
  EXPECT_EQ(log_.Count("KYS_Log_Exitingattemptstoallocatechangetos"), 1);
  EXPECT_EQ(log_.Count("KYS_Log_Attemptingtoallocateadditionalchangetoothersduetol"), 9);
}

TEST_F(MTDCSolveTest, MaximumCurrentsAreEnforced) {
  TMultiTerminalDC* record = RectifiersRecord({1, 1});
  rectifiers_[0]->SetMaxCurrent(800);
  record->EnforceMaxCurrent(KyMTDCRectifier);
  EXPECT_NEAR(rectifiers_[0]->GetSetpoint(false), 800, 1e-3);
  EXPECT_NEAR(rectifiers_[1]->GetSetpoint(false), 1200, 1e-3);
  EXPECT_EQ(log_.Count("KYS_Log_SetpointoftheatnowexceedsitsMaxCurrentRating"), 1);
  EXPECT_EQ(log_.Count("KYS_Log_Othersetpointswillbeincreasedsothatthesumofsetpoin"), 1);
}

TEST_F(MTDCSolveTest, SaggingRectifierVoltageStopsAtItsMargin) {
  TMultiTerminalDC* record = TwoTerminalRecord();
  rectifier_->SetSetpoint(500);
  rectifier_->SetMargin(0.1);
  // The AC voltage at which the rectifier can drive only 400 MW at its minimum angle.
  record->SolveDCNetwork(false, false);
  const double vd = rectifier_->GetScheduledVoltage();
  const double limit = 400 / vd;
  const double e0 = (limit * kK * 6.2F + vd / 2) / std::cos(5 * kDegree);
  rectifier_->GetACBus()->SetVoltPolar(e0 * 0.9 / (kKv * 230), 0);
  EXPECT_TRUE(record->AllocateSetpoints(false));
  EXPECT_NEAR(rectifier_->GetSetpoint(false), 450, 1e-3);
  EXPECT_EQ(log_.Count("KYS_Log_DuetoadropinACBusvoltageatbusthecurrentdesiredatth"), 1);
  EXPECT_EQ(log_.Count("KYS_Log_RectifiersetpointhasdroppedtoofarasspecifiedbytheM"), 1);
}

TEST_F(MTDCSolveTest, DCApproximationSkipsTheVoltageChecks) {
  TMultiTerminalDC* record = TwoTerminalRecord();
  rectifier_->SetScheduledVoltage(480);
  rectifier_->GetACBus()->SetVoltPolar(0.5, 0);  // far too low for its order
  EXPECT_TRUE(record->AllocateSetpoints(true));
  EXPECT_EQ(rectifier_->GetScheduledVoltage(), inverter_->GetScheduledVoltage());
  EXPECT_FALSE(log_.Has("KYS_Log_DuetoadropinACBusvoltageatbusthecurrentdesiredatth"));
  EXPECT_FALSE(record->GetVoltageControlMoved());
}

TEST_F(MTDCSolveTest, VoltageControlMovesToAConverterThatCannotMeetItsSchedule) {
  TMultiTerminalDC* record = TwoTerminalRecord();
  // The rectifier's AC voltage is too low for the DC voltage it runs at; without a margin
  // its order stays, so it takes over voltage control at the voltage it can reach.
  rectifier_->GetACBus()->SetVoltPolar(0.8, 0);
  rectifier_->SetTapStep(0);
  EXPECT_TRUE(record->AllocateSetpoints(false));
  EXPECT_TRUE(record->GetVoltageControlMoved());
  EXPECT_EQ(record->GetControlBus(false), rectifier_->GetACBus());
  EXPECT_EQ(record->GetControlBus(true), inverter_->GetACBus());
  EXPECT_LT(rectifier_->GetScheduledVoltage(), 519);
  EXPECT_NEAR(rectifier_->GetSetpoint(false), 1000, 1e-3);
  EXPECT_NEAR(inverter_->GetSetpoint(false),
              -inverter_->GetDCCurrent() * inverter_->GetScheduledVoltage(), 1e-2);
  EXPECT_EQ(log_.Count("KYS_Log_Theconverteratcannotmeetitsvoltageschedule"), 1);
  EXPECT_EQ(log_.Count("KYS_Log_DCSystemwillberesolved"), 1);
  // The new voltage-control converter's MW now follows its AC voltage.
  EXPECT_NE(rectifier_->GetPDerivative(), 0);
  EXPECT_EQ(inverter_->GetPDerivative(), 0);
}

// ---------------------------------------------------------------------------------------
// The driver

TEST_F(MTDCSolveTest, DriverAnswers) {
  TMultiTerminalDC* record = TwoTerminalRecord();
  // The first step moves P and Q from 0, the second finds them settled.
  EXPECT_FALSE(record->Solve(true, false));
  EXPECT_GT(rectifier_->GetP(), 0);
  EXPECT_LT(inverter_->GetP(), 0);
  EXPECT_TRUE(record->Solve(false, false));
  // Under the DC approximation the answer is always not settled.
  EXPECT_FALSE(record->Solve(false, true));
  EXPECT_FALSE(record->Solve(false, true));

  // A blocked record is settled with every result 0.
  record->SetMode(KyMTDCModeBlocked);
  EXPECT_TRUE(record->Solve(false, false));
  EXPECT_EQ(rectifier_->GetP(), 0);
  EXPECT_EQ(record->FindDCBus(1)->GetVoltage(), 0);

  // A control bus without a converter is reported on every call.
  record->SetModeValue(KyMTDCModePower);
  record->SetControlBus(Bus(5));
  EXPECT_FALSE(record->Solve(true, false));
  EXPECT_FALSE(record->Solve(true, false));
  EXPECT_EQ(log_.Count("KYS_Log_InvalidvoltagecontrollingconverterdefinedforMTDCne"), 2);
}

TEST_F(MTDCSolveTest, TapsStepUntilTheMinimumAngleOrTheMinimumTap) {
  TMultiTerminalDC* record = TwoTerminalRecord();
  EXPECT_FALSE(record->Solve(true, false));
  const double id = rectifier_->GetDCCurrent();
  const double vd = rectifier_->GetScheduledVoltage();
  struct Row {
    double cosineAtTapOne;  // the converter equation's cosine at tap 1.0
    bool reachesMinimumTap;
  };
  for (const Row row : {Row{1.02, false}, Row{1.25, true}}) {
    SCOPED_TRACE(row.cosineAtTapOne);
    rectifier_->SetTap(1.0);
    const double vac = (id * kK * 6.2F * 2 + vd) / (kKv * 230 * 2 * row.cosineAtTapOne);
    rectifier_->GetACBus()->SetVoltPolar(vac, 0);
    double before = 0;
    ASSERT_TRUE(rectifier_->GetFiringAngle(1.0, before));
    EXPECT_LT(before, 5 * kDegree);
    record->Solve(false, false);
    const double tap = rectifier_->GetTap();
    if (row.reachesMinimumTap) {
      EXPECT_FLOAT_EQ(static_cast<float>(tap), 0.9F);
    } else {
      EXPECT_LT(tap, 1.0);
      EXPECT_GT(tap, 0.9);
      double above = 0;
      ASSERT_TRUE(rectifier_->GetFiringAngle(tap + 0.00625, above));
      EXPECT_LT(above, 5 * kDegree);
      EXPECT_GE(rectifier_->GetAngle(), 5 * kDegree);
    }
  }
}

TEST_F(MTDCSolveTest, ConverterTypesFollowTheEnteredSetpoints) {
  TMultiTerminalDC* record = RectifiersRecord({1, 1});
  rectifiers_[0]->SetSetpoint(600);
  rectifiers_[1]->SetSetpoint(-200);
  inverter_->SetType(KyMTDCRectifier);
  record->Converters().AssignConverterTypes(record->GetControlBus(false));
  EXPECT_EQ(rectifiers_[0]->GetType(), KyMTDCRectifier);
  EXPECT_EQ(rectifiers_[1]->GetType(), KyMTDCInverter);
  EXPECT_EQ(inverter_->GetType(), KyMTDCInverter);

  // A new mode turns the other converters' currents into setpoints of that mode.
  record->Converters().AssignConverterTypes(record->GetControlBus(false));
  rectifiers_[1]->SetSetpoint(1000);
  rectifiers_[1]->SetType(KyMTDCRectifier);
  EXPECT_FALSE(record->Solve(true, false));
  const double current = rectifiers_[0]->GetDCCurrent();
  const double voltage = rectifiers_[0]->GetScheduledVoltage();
  record->SetMode(KyMTDCModePower);
  EXPECT_NEAR(rectifiers_[0]->GetSetpoint(true), current * voltage, 1e-2);
}

TEST_F(MTDCSolveTest, UpdateFlowsSolvesWithoutAllocation) {
  TMultiTerminalDC* record = TwoTerminalRecord();
  record->UpdateFlows();
  EXPECT_NEAR(rectifier_->GetP() * GetSBase(), 1000, 1e-6);
  EXPECT_GT(rectifier_->GetQ(), 0);
  inverter_->SetStatusValue(0);
  record->UpdateFlows();
  EXPECT_EQ(rectifier_->GetP(), 0);
  EXPECT_EQ(record->Lines().GetItem(0)->GetCurrent(), 0);
}

}  // namespace mtdc_solve_test
}  // namespace ky
