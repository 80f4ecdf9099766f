// The QV-curve limits of one bus: minimum voltage, maximum voltage and voltage step (per
// unit). A bus holds one when its QV limits are set; a value that is not given follows the
// QV options.
#pragma once

namespace ky {

class TQVCurveConstraints {
 public:
  // The QV options' present minimum voltage, maximum voltage and voltage step.
  TQVCurveConstraints();

  float GetMinVoltage() const { return minVoltage_; }
  float GetMaxVoltage() const { return maxVoltage_; }
  float GetVoltageStep() const { return voltageStep_; }
  // A negative value takes the QV options' value.
  void SetMinVoltage(double value);
  void SetMaxVoltage(double value);
  // The magnitude of the value; 0 takes the QV options' step.
  void SetVoltageStep(double value);

  // True when each value lies within 1e-4 of the QV options' value.
  bool IsDefault() const;

 private:
  float minVoltage_;
  float maxVoltage_;
  float voltageStep_;
};

}  // namespace ky
