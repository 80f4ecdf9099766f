// The steady-state torque-speed curve of an induction motor from its equivalent circuit and
// mechanical load, with the operating point at which it draws a given real power: the
// points a grid lists (slip, speed, electrical and mechanical torque, current, powers and
// power factor) and the slip, reactive power and torque at that power.
#pragma once

#include <complex>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "objects/KyObject.h"
#include "stability/records/LoadModels.h"

namespace ky {

namespace tsfield {
inline constexpr std::uint16_t IndMotorCurveSlip = 2946;
inline constexpr std::uint16_t IndMotorCurveSpeed = 2947;
inline constexpr std::uint16_t IndMotorCurveElectTorque = 2948;
inline constexpr std::uint16_t IndMotorCurveMechTorque = 2949;
inline constexpr std::uint16_t IndMotorCurveP = 2950;
inline constexpr std::uint16_t IndMotorCurveQ = 2951;
inline constexpr std::uint16_t IndMotorCurveCurrentMag = 2952;
inline constexpr std::uint16_t IndMotorCurvePowerFactor = 2953;
}  // namespace tsfield

// The outcome of the operating-point search.
enum class TTSMotorOperatingStatus : std::uint8_t { Found = 0, PowerTooHigh = 1, PowerTooLow = 2 };

class TInductionMotorTorqueSpeedCurvePoint : public TKyObject {
 public:
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;

  // The field's number; Valid is False for another field and for the mechanical torque of
  // a curve without an operating point.
  double FieldNumber(std::uint16_t fieldType, bool& valid) const;
  long double SGGetValue(std::uint16_t fieldType, int location, int mode, bool& valid) const override;

  float Slip = 0.0F;
  float ElectricalTorque = 0.0F;
  float MechanicalTorque = 0.0F;
  float RealPower = 0.0F;
  float ReactivePower = 0.0F;
  float CurrentMagnitude = 0.0F;
  float PowerFactor = 0.0F;
  bool HasMechanicalTorque = false;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width, std::uint8_t decimals,
                             int reserved) const override;
};

// What the curve is computed from: the motor's data, the terminal voltage (the reference
// phasor V + j0), the real power the motor is to draw and the number of intervals.
struct TTSInductionMotorCurveInput {
  TTSInductionMotorData Motor;
  double Voltage = 1.0;
  double Power = 1.0;
  int Intervals = 100;
};

// The circuit's answers at one slip.
struct TTSMotorCircuitState {
  std::complex<double> Current;
  std::complex<double> InternalVoltage;
  double ElectricalTorque = 0.0;
  double PowerFactor = 0.0;
  double P = 0.0;
  double Q = 0.0;
};

class TInductionMotorTorqueSpeedCurve {
 public:
  static constexpr double kSearchTolerance = 1e-4;

  // Replaces the points: Intervals + 1 of them from slip 1 down to slip 0. With no interval
  // or a voltage that is not positive the curve is empty and the operating point keeps the
  // previous computation's values.
  void Compute(const TTSInductionMotorCurveInput& input);

  TTSMotorCircuitState EvaluateAtSlip(double slip) const;
  double RealPowerAtSlip(double slip) const { return EvaluateAtSlip(slip).P; }
  // The slip at which the motor draws Power within Tolerance, with Q and Te there.
  TTSMotorOperatingStatus FindOperatingSlip(double tolerance, double power);

  int Count() const { return static_cast<int>(points_.size()); }
  // 1-based; null outside.
  TInductionMotorTorqueSpeedCurvePoint* Point(int i) const;

  TTSMotorOperatingStatus Status = TTSMotorOperatingStatus::Found;
  double OperatingSlip = 0.0;
  double OperatingQ = 0.0;
  double OperatingTorque = 0.0;

 private:
  // The circuit, its impedances divided by the scalar.
  int type_ = 1;
  double v_ = 1.0;
  double ra_ = 0, xa_ = 0, xm_ = 0, r1_ = 0, x1_ = 0, r2_ = 0, x2_ = 0;
  double mechA_ = 0, mechB_ = 0, mechD_ = 0, mechE_ = 0;
  std::vector<std::unique_ptr<TInductionMotorTorqueSpeedCurvePoint>> points_;
};

}  // namespace ky
