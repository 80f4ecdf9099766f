/*
 * Holds one process-wide set of contour display options in gBasic and describes each of them as a
 * row that the base options class can show, store and set. The getters and setters are static and
 * work on gBasic, so every TBasicObjOptions object sees the same values. Entered numbers pass
 * through the setters, which clamp or refuse them before anything is stored. The class description
 * is built on the first call of ClassInfo, which the constructor makes.
 */
#include "options/BasicObjOptions.h"

#include <cmath>
#include <memory>

#include "foundation/NumberFormat.h"
#include "options/FieldTypeCaptionOptionsClass.h"
#include "options/OptionRowHelpers.h"

namespace ky {

// A namespace-scope const is private to its source file by default; the extern declaration in the
// included header is what lets other files link to this one.
const TBasicObjFactorySettings BasicObjFactorySettings{};

namespace {

TBasicObjDefaults gBasic;

using R = TBasicObjDefaults;
using O = TBasicObjOptions;
using namespace option_rows;

std::vector<TOptionFieldDef> BuildRows() {
  TOptionDefs<R> d(gBasic, BasicObjFactorySettings);
  using enum TOptionReset;
  d.Add(2153, 0, &R::SEContourDoLowResSpeedup, Init).StoredAs("ContourDoLowResSpeedUp");
  // Always in width 8 with 2 decimals, whatever is asked.
  d.Add(2154, 0, &R::SEContourLowResPercent, Init)
      .StoredAs("ContourLowResPercent")
      .SetterReal([](long double v, std::string&) {
        // This setter has no message parameter because it clamps instead of refusing, so a lambda
        // drops the unused message.
        return O::setSEContourLowResPercent(static_cast<double>(v));
      })
      .Shown([](int, int) { return FormatRealWithDecimalsDot(8, 2, gBasic.SEContourLowResPercent); });
  d.Add(2155, 0, &R::SEContourLowResTimeDelay, Init)
      .StoredAs("ContourLowResTimeDelay")
      .SetterReal(RealSetter(&O::setSEContourLowResTimeDelay))
      .Shown([](int, int) {
        return FormatRealWithDecimalsDot(8, 2, gBasic.SEContourLowResTimeDelay);
      });
  d.Add(2156, 0, &R::SEContourLowResMinPixels, Init)
      .StoredAs("ContourLowResMinPixels")
      .FixedWidth(8)
      .SetterInteger(IntSetter(&O::setSEContourLowResMinPixels));
  d.Add(2157, 0, &R::SEContourUpdateOnlyOnChange, Init).StoredAs("ContourUpdateOnlyOnChange");
  d.Add(0, 0, &R::ContourUseGPUAcceleration, Init, "ContourUseGPUAcceleration");
  return d.Take();
}

}  // namespace

TBasicObjOptions::TBasicObjOptions() : TApplicationOptions(ClassInfo()) {}

const TApplicationOptionsClass& TBasicObjOptions::ClassInfo() {
  static const TFieldTypeCaptionOptionsClass cls(
      [] {
        TApplicationOptionsClassSpec spec;
        spec.ClassName = "TBasicObjOptions";
        spec.Options = BuildRows();
        // Create must run only after the static is complete: the constructor calls ClassInfo, and
        // re-entering a static's initialization is undefined.
        spec.Create = [] { return std::make_unique<TBasicObjOptions>(); };
        spec.RegistryKey = "Display";
        return spec;
      }(),
      {});
  return cls;
}

bool O::getSEContourDoLowResSpeedup() { return gBasic.SEContourDoLowResSpeedup; }
float O::getSEContourLowResPercent() { return gBasic.SEContourLowResPercent; }
float O::getSEContourLowResTimeDelay() { return gBasic.SEContourLowResTimeDelay; }
int O::getSEContourLowResMinPixels() { return gBasic.SEContourLowResMinPixels; }
bool O::getSEContourUpdateOnlyOnChange() { return gBasic.SEContourUpdateOnlyOnChange; }
bool O::getContourUseGPUAcceleration() { return gBasic.ContourUseGPUAcceleration; }

int O::LowResTimerInterval() {
  // Rounding matters because a float is rarely exact: 0.7f is slightly below 0.7, so truncation
  // would give 699 instead of 700.
  return static_cast<int>(std::lround(gBasic.SEContourLowResTimeDelay * 1000.0));
}

bool O::setSEContourDoLowResSpeedup(bool value) {
  gBasic.SEContourDoLowResSpeedup = value;
  return true;
}

// The value is a fraction despite the name: 0.5 is stored as given, while 15 is cut to 1.
bool O::setSEContourLowResPercent(double value) {
  // Not a number counts as below the range.
  gBasic.SEContourLowResPercent =
      static_cast<float>(!(value >= 0.01) ? 0.01 : (value > 1.0 ? 1.0 : value));
  return true;
}

bool O::setSEContourLowResTimeDelay(double value, std::string& message) {
  // Written as a negated comparison so that a value that is not a number is refused too; 0 is
  // accepted.
  if (!(value >= 0)) return Refuse(message, "Value must be greater or equal to than zero");
  gBasic.SEContourLowResTimeDelay = static_cast<float>(value);
  return true;
}

bool O::setSEContourLowResMinPixels(int value, std::string& message) {
  if (value < 1) return Refuse(message, "Value must be greater than zero");
  gBasic.SEContourLowResMinPixels = value;
  return true;
}

bool O::setSEContourUpdateOnlyOnChange(bool value) {
  gBasic.SEContourUpdateOnlyOnChange = value;
  return true;
}

bool O::setContourUseGPUAcceleration(bool value) {
  gBasic.ContourUseGPUAcceleration = value;
  return true;
}

}  // namespace ky
