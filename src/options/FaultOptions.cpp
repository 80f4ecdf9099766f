/*
 * Keeps the current fault options in one file-level record and offers them two ways: as option
 * rows found by field type through the class descriptor, and as static getters and setters called
 * by name. The rows are built on the first call of ClassInfo, over the live record and a constant
 * record of defaults. Option objects add no values of their own, so a change made through one is
 * seen through every other.
 */
#include "options/FaultOptions.h"

#include <memory>
#include <optional>

#include "options/FieldTypeCaptionOptionsClass.h"
#include "options/OptionRowHelpers.h"

namespace ky {

// Takes its values from the member initialisers in the header, as the live record does at start.
// The extern declaration there gives this const object external linkage.
const TFaultFactorySettings FaultFactorySettings{};

namespace {

TFaultDefaults gFault;

using R = TFaultDefaults;
using O = TFaultOptions;
using namespace option_rows;

// The value named by the first character of the text as given (case-sensitive).
std::optional<int> ReadProfile(const std::string& text) {
  // Empty text and an unknown first letter both give no value: "Flat Classic" gives 2, "flat"
  // gives none.
  if (text.empty()) return std::nullopt;
  if (text[0] == 'F') return 2;
  if (text[0] == 'I') return 1;
  if (text[0] == 'S') return 0;
  return std::nullopt;
}

// Judges the first character only, so "+ Seq 0" gives 1 and a leading blank gives no value.
std::optional<int> ReadShuntElements(const std::string& text) {
  if (text.empty()) return std::nullopt;
  if (text[0] == '+') return 1;
  if (text[0] == 'A') return 2;
  if (text[0] == 'N') return 0;
  return std::nullopt;
}

// The numbers the two readers return are positions in the caption lists: "IEC-909" stands at
// position 1, which is what 'I' gives. A new choice therefore needs its caption, its reader case
// and the Cycle count changed together.
std::vector<TOptionFieldDef> BuildRows() {
  TOptionDefs<R> d(gFault, FaultFactorySettings);
  using enum TOptionReset;
  d.Add(3165, 0, &R::FAFaultCurDisplayAmps, Init);
  d.Add(3166, 0, &R::FAPreFaultProfile, Init)
      .Enumeration({"Solved PF", "IEC-909", "Flat Classic"}, nullptr)
      .Entered(AcceptedEntry(ReadProfile, [](int v) { O::setFAPreFaultProfile(v); }))
      .Cycle(3)
      .Toggling(TOptionToggle::Step);
  d.Add(3167, 0, &R::FASetTRRatio, Init);
  d.Add(3168, 0, &R::FASetLineCharging, Init);
  d.Add(3169, 0, &R::FASetShuntElements, Init)
      .Enumeration({"Normal", "+ Seq 0", "All Seq 0"}, nullptr)
      .Entered(AcceptedEntry(ReadShuntElements, [](int v) { O::setFASetShuntElements(v); }))
      .Cycle(3)
      .Toggling(TOptionToggle::Step);
  d.Add(3170, 0, &R::FAIECVolt, Init);
  d.Add(3171, 0, &R::FAIECPowerFactor, Init);
  return d.Take();
}

}  // namespace

TFaultOptions::TFaultOptions() : TApplicationOptions(ClassInfo()) {}

const TApplicationOptionsClass& TFaultOptions::ClassInfo() {
  // The empty list of literal texts leaves captions to the field-type table and headers and
  // descriptions to the base class.
  static const TFieldTypeCaptionOptionsClass cls(
      [] {
        TApplicationOptionsClassSpec spec;
        spec.ClassName = "TFaultOptions";
        spec.Options = BuildRows();
        spec.Create = [] { return std::make_unique<TFaultOptions>(); };
        // The booleans flip, the two choices step on; the answer stays the inherited one.
        spec.DefaultToggle = TOptionToggle::AnswerFalse;
        return spec;
      }(),
      {});
  return cls;
}

const TFaultDefaults& TFaultOptions::Values() { return gFault; }

// The return type is named apart from the field's own, so the 8-bit and 16-bit choices come back
// as int.
#define KY_GETTER(Type, Name) \
  Type O::get##Name() { return gFault.Name; }
KY_GETTER(bool, FAFaultCurDisplayAmps)
KY_GETTER(int, FAPreFaultProfile)
KY_GETTER(bool, FASetTRRatio)
KY_GETTER(bool, FASetLineCharging)
KY_GETTER(int, FASetShuntElements)
KY_GETTER(float, FAIECVolt)
KY_GETTER(float, FAIECPowerFactor)
#undef KY_GETTER

#define KY_PLAIN_SETTER(Name, Type)                              \
  bool O::set##Name(Type value) {                                \
    gFault.Name = static_cast<decltype(gFault.Name)>(value);     \
    return true;                                                 \
  }
KY_PLAIN_SETTER(FAFaultCurDisplayAmps, bool)
KY_PLAIN_SETTER(FAPreFaultProfile, int)
KY_PLAIN_SETTER(FASetTRRatio, bool)
KY_PLAIN_SETTER(FASetLineCharging, bool)
KY_PLAIN_SETTER(FASetShuntElements, int)
KY_PLAIN_SETTER(FAIECVolt, float)
KY_PLAIN_SETTER(FAIECPowerFactor, float)
#undef KY_PLAIN_SETTER

}  // namespace ky
