// The induction motor's torque-speed form on the offscreen platform: the motor of a CIM5
// load model copied into the edits, the default table of 101 points, the operating point
// shown as the core computes it, a voltage of 0 that empties the table and leaves the
// operating point shown, and a power the motor cannot draw.
#include "stability/forms/TSIndMotorForm.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDoubleSpinBox>
#include <QPixmap>
#include <QSpinBox>

#include <filesystem>

#include <gtest/gtest.h>

#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "stability/records/LoadModels.h"
#include "stability/run/Case9RunFixture.h"
#include "support/TestTempPath.h"

namespace ky {
namespace ts_ind_motor_form_test {

namespace fs = std::filesystem;

class TSIndMotorFormTest : public test::Case9RunFixture {};

TEST_F(TSIndMotorFormTest, TheModelsMotorGivesTheCurveAndItsOperatingPoint) {
  auto record = TCIM5LoadCharacteristicModel::StaticClass().Create(&Ps, true, nullptr);
  ASSERT_NE(record, nullptr);
  auto& model = dynamic_cast<TCIM5LoadCharacteristicModel&>(*record);
  // A double-cage motor of type 2 with scalar 1 and load exponent 2.
  const std::pair<int, double> parameters[] = {{1, 2},     {2, 0.01}, {3, 0.1},  {4, 3.0}, {5, 0.02}, {6, 0.12},
                                               {7, 0.05},  {8, 0.08}, {14, 1.0}, {19, 2.0}};
  for (const auto& [index, value] : parameters) model.SetParameterValue(index, value);
  TTSInductionMotorData m;
  ASSERT_TRUE(model.GetInductionMotorData(m));
  TTSInductionMotorForm form(nullptr, &model, Ps);
  EXPECT_EQ(form.windowTitle().toStdString(), "Transient Stability Analysis Form");
  EXPECT_EQ(form.MotorType()->checkedId() + 1, m.MotorType);
  const std::pair<const char*, double> copied[] = {{"eRa", m.Ra}, {"eXa", m.Xa}, {"eXm", m.Xm}, {"eR1", m.R1},
                                                   {"eX1", m.X1}, {"eR2", m.R2}, {"eX2", m.X2}, {"eMechA", m.A}};
  for (const auto& [name, value] : copied) EXPECT_NEAR(form.Edit(name)->value(), value, 1e-4) << name;
  EXPECT_EQ(form.Edit("eVolt")->value(), 1.0);
  EXPECT_EQ(form.Points()->value(), 100);

  // The default table: 101 rows from slip 1 (speed 0) to slip 0 (speed 1).
  TKyTSInductMotorTorqueGrid& grid = form.Grid();
  ASSERT_EQ(grid.RecordCount(), 101);
  const char* headers[] = {"Slip", "Speed", "Telect", "Tmech", "Current", "Real Power", "Reactive Power", "Power Factor"};
  for (int col = 1; col <= 8; ++col) EXPECT_EQ(WideToUTF8(grid.GetColHeader(col)), headers[col - 1]) << col;
  EXPECT_EQ(TrimBlank(grid.CellText(1, 1)), "1.000");
  EXPECT_EQ(TrimBlank(grid.CellText(1, 2)), "0.000");
  EXPECT_EQ(TrimBlank(grid.CellText(101, 1)), "0.000");
  EXPECT_EQ(TrimBlank(grid.CellText(101, 2)), "1.000");

  // The operating point is the core's, as the form read it from its edits.
  TInductionMotorTorqueSpeedCurve core;
  TTSInductionMotorCurveInput in;
  in.Motor.MotorType = form.MotorType()->checkedId() + 1;
  for (const auto& [name, target] :
       std::initializer_list<std::pair<const char*, double*>>{{"ePUScalar", &in.Motor.LoadScalar}, {"eRa", &in.Motor.Ra},
                                                             {"eXa", &in.Motor.Xa}, {"eXm", &in.Motor.Xm},
                                                             {"eR1", &in.Motor.R1}, {"eX1", &in.Motor.X1},
                                                             {"eR2", &in.Motor.R2}, {"eX2", &in.Motor.X2},
                                                             {"eMechA", &in.Motor.A}, {"eMechB", &in.Motor.B},
                                                             {"eMechD", &in.Motor.D}, {"eMechE", &in.Motor.E}})
    *target = form.Edit(name)->value();
  in.Power = 0.5;
  form.Edit("ePower")->setValue(0.5);
  form.RecalculateCurve();
  core.Compute(in);
  ASSERT_EQ(core.Status, TTSMotorOperatingStatus::Found);
  EXPECT_EQ(TrimBlank(form.SlipText().toStdString()), TrimBlank(FormatRealWithDecimals(8, 4, core.OperatingSlip)));
  EXPECT_EQ(TrimBlank(form.QText().toStdString()), TrimBlank(FormatRealWithDecimals(8, 4, core.OperatingQ)));
  EXPECT_EQ(TrimBlank(form.TorqueText().toStdString()), TrimBlank(FormatRealWithDecimals(8, 4, core.OperatingTorque)));

  // A voltage of 0: no points, and the operating point shown before stays.
  const QString slip = form.SlipText();
  form.Edit("eVolt")->setValue(0.0);
  form.RecalculateCurve();
  EXPECT_EQ(grid.RecordCount(), 0);
  EXPECT_EQ(form.SlipText(), slip);

  // More power than the motor can draw.
  form.Edit("eVolt")->setValue(1.0);
  form.Edit("ePower")->setValue(9000.0);
  form.RecalculateCurve();
  EXPECT_EQ(form.SlipText().toStdString(), "Power too high");
  EXPECT_TRUE(form.QText().isEmpty());
  EXPECT_TRUE(form.TorqueText().isEmpty());
  EXPECT_EQ(grid.RecordCount(), 101);

  // The form as drawn at the device pixel ratios 1 and 2.
  const fs::path folder = ky::test::TestFolder() / "pictures";
  fs::create_directories(folder);
  form.show();
  QApplication::processEvents();
  for (qreal ratio : {1.0, 2.0}) {
    QPixmap picture(form.size() * ratio);
    picture.setDevicePixelRatio(ratio);
    form.render(&picture);
    const fs::path file = folder / ("ts_induction_motor_form_" + std::to_string(static_cast<int>(ratio)) + "x.png");
    EXPECT_TRUE(picture.save(QString::fromStdString(file.string()), "PNG"));
  }
}

}  // namespace ts_ind_motor_form_test
}  // namespace ky
