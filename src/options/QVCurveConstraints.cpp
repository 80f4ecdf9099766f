/*
 * Keeps one bus's QV voltage limits as copies taken from the QV options at construction, or when a
 * setter is given a value meaning "not set". A later change of the options does not reach an
 * existing object, so IsDefault can turn false without any setter having run.
 */
#include "options/QVCurveConstraints.h"

#include <cmath>

#include "options/QVOptions.h"

namespace ky {

namespace {
constexpr double kDefaultTolerance = 1e-4;
}  // namespace

TQVCurveConstraints::TQVCurveConstraints()
    : minVoltage_(TQVOptions::getqvMinVolt()),
      maxVoltage_(TQVOptions::getqvMaxVolt()),
      voltageStep_(TQVOptions::getqvStepSize()) {}

void TQVCurveConstraints::SetMinVoltage(double value) {
  // NaN fails this test too and so takes the options' value.
  minVoltage_ = value >= 0 ? static_cast<float>(value) : TQVOptions::getqvMinVolt();
}

void TQVCurveConstraints::SetMaxVoltage(double value) {
  maxVoltage_ = value >= 0 ? static_cast<float>(value) : TQVOptions::getqvMaxVolt();
}

void TQVCurveConstraints::SetVoltageStep(double value) {
  voltageStep_ = value != 0 ? static_cast<float>(std::fabs(value)) : TQVOptions::getqvStepSize();
}

bool TQVCurveConstraints::IsDefault() const {
  auto near = [](float a, float b) {
    return std::fabs(static_cast<double>(a) - static_cast<double>(b)) < kDefaultTolerance;
  };
  return near(minVoltage_, TQVOptions::getqvMinVolt()) &&
         near(maxVoltage_, TQVOptions::getqvMaxVolt()) &&
         near(voltageStep_, TQVOptions::getqvStepSize());
}

}  // namespace ky
