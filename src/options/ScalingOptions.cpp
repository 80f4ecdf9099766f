#include "options/ScalingOptions.h"

#include <optional>
#include <string_view>

#include "options/FieldTypeCaptionOptionsClass.h"
#include "options/OptionRowHelpers.h"

namespace ky {

const TScaleFactory ScaleFactory{};
const TEquivFactorySettings EquivFactorySettings{};
const TUCFactory UCFactory{};

namespace {

TScaleDefaults gScale;
TEquivDefaults gEquiv;
TUCDefaults gUC;

struct TLimMonDefaults {
  bool LMS_IgnoreRadial = false;
};
TLimMonDefaults gLimMon;
const TLimMonDefaults kLimMonNoFactory{};

using namespace option_rows;

const std::vector<std::string>& StartingPointNames() {
  static const std::vector<std::string> names{"Present", "Zero"};
  return names;
}

std::optional<std::int64_t> ParseStartingPoint(std::string_view u) {
  if (u[0] == '0' || u[0] == 'P') return 0;
  if (u[0] == '1' || u[0] == 'Z') return 1;
  return std::nullopt;
}

// PutData of an option row whose refusal is always shown.
bool PutShowingRefusal(const TApplicationOptionsClass& cls, std::uint16_t fieldType,
                       const std::string& value, int location, bool& handled) {
  const TOptionFieldDef* def = cls.FindOption(fieldType, location);
  handled = def != nullptr;
  if (!def) return false;
  std::string message;
  const bool ok = TApplicationOptions::PutOption(*def, value, message);
  if (!ok) KyShowRefusalAlways(message);
  return ok;
}

// The first N characters of a UTF-8 text (a character is never cut apart).
std::string FirstCharacters(const std::string& text, std::size_t count) {
  std::size_t i = 0;
  for (std::size_t n = 0; i < text.size() && n < count; ++n) {
    ++i;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
  }
  return text.substr(0, i);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Scaling

TScaleOptions::TScaleOptions() : TApplicationOptions(ClassInfo()) {}

const TApplicationOptionsClass& TScaleOptions::ClassInfo() {
  static const TFieldTypeCaptionOptionsClass cls(
      [] {
        using R = TScaleDefaults;
        TOptionDefs<R> d(gScale, ScaleFactory);
        using enum TOptionReset;
        d.Add(832, 0, &R::VaryLoadConstantPF, Init);
        d.Add(596, 0, &R::EnforceGenMWLimits, Init);
        d.Add(53, 0, &R::BGAGC, Init);
        d.Add(1261, 0, &R::IncludeOutOfServiceLoads, Init);
        d.Add(101, 0, &R::GenAGCAble, 0, Init);
        d.Add(1393, 0, &R::UseMeritOrder, Init);
        d.Add(1792, 0, &R::ScaleStartingPoint, Init)
            .Enumeration(StartingPointNames(), ParseStartingPoint);
        d.Add(1793, 0, &R::ScaleUseModeledMW, Init);
        d.Add(101, 1, &R::GenAGCAble, 1, Init);
        TApplicationOptionsClassSpec spec;
        spec.ClassName = "TScaleOptions";
        spec.ObjectName = "Scale_Options";
        spec.Options = d.Take();
        spec.Create = [] { return std::make_unique<TScaleOptions>(); };
        return spec;
      }(),
      {
          {101, 1, u"Use AGC Flag for Scale Only", u"Use AGC Flag for Scale Only",
           u"Ignore AGC flag to calculate participation but use AGC flag to scale individual "
           u"loads or generators"},
      });
  return cls;
}

const TScaleDefaults& TScaleOptions::Values() { return gScale; }

bool TScaleOptions::Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff,
                           bool& ask, std::u16string& yesCaption, std::u16string& noCaption,
                           const std::string& text) {
  const bool handled = TApplicationOptions::Toggle(fieldType, location, forceOn, forceOff, ask,
                                                   yesCaption, noCaption, text);
  return KyToggleAnsweringFalse(handled, *this, fieldType, location);
}

bool TScaleOptions::PutDataText(std::uint16_t fieldType, const std::string& value,
                                const std::string& extraText, int location) {
  bool handled = false;
  const bool ok = PutShowingRefusal(OptionsClass(), fieldType, value, location, handled);
  return handled ? ok : TApplicationOptions::PutDataText(fieldType, value, extraText, location);
}

bool TScaleOptions::getVaryLoadConstantPF() { return gScale.VaryLoadConstantPF; }
bool TScaleOptions::getEnforceGenMWLimits() { return gScale.EnforceGenMWLimits; }
bool TScaleOptions::getBGAGC() { return gScale.BGAGC; }
bool TScaleOptions::getIncludeOutOfServiceLoads() { return gScale.IncludeOutOfServiceLoads; }
bool TScaleOptions::getGenAGCAble(int location) { return gScale.GenAGCAble[location == 1 ? 1 : 0]; }
bool TScaleOptions::getUseMeritOrder() { return gScale.UseMeritOrder; }
int TScaleOptions::getScaleStartingPoint() { return gScale.ScaleStartingPoint; }
bool TScaleOptions::getScaleUseModeledMW() { return gScale.ScaleUseModeledMW; }

#define KY_PLAIN_SETTER(Class, Record, Name, Type) \
  bool Class::set##Name(Type value) {              \
    Record.Name = value;                           \
    return true;                                   \
  }
KY_PLAIN_SETTER(TScaleOptions, gScale, VaryLoadConstantPF, bool)
KY_PLAIN_SETTER(TScaleOptions, gScale, EnforceGenMWLimits, bool)
KY_PLAIN_SETTER(TScaleOptions, gScale, BGAGC, bool)
KY_PLAIN_SETTER(TScaleOptions, gScale, IncludeOutOfServiceLoads, bool)
KY_PLAIN_SETTER(TScaleOptions, gScale, UseMeritOrder, bool)
KY_PLAIN_SETTER(TScaleOptions, gScale, ScaleStartingPoint, std::uint8_t)
KY_PLAIN_SETTER(TScaleOptions, gScale, ScaleUseModeledMW, bool)
KY_PLAIN_SETTER(TEquivOptions, gEquiv, DeleteAllExtGen, bool)
KY_PLAIN_SETTER(TEquivOptions, gEquiv, EquivConvertShuntsToLoad, bool)
KY_PLAIN_SETTER(TEquivOptions, gEquiv, EquivRetainRemotelyRegulatedBuses, bool)
KY_PLAIN_SETTER(TEquivOptions, gEquiv, LMS_IgnoreRadial, bool)
KY_PLAIN_SETTER(TEquivOptions, gEquiv, DeleteEmptyBusGroups, bool)
KY_PLAIN_SETTER(TEquivOptions, gEquiv, AdjustAreaUnspecifiedInterchange, bool)
KY_PLAIN_SETTER(TUCOptions, gUC, UCStoreTPGenProfit, bool)
KY_PLAIN_SETTER(TUCOptions, gUC, UCStoreTPGenMW, bool)
KY_PLAIN_SETTER(TLimMonOptions, gLimMon, LMS_IgnoreRadial, bool)
#undef KY_PLAIN_SETTER

bool TScaleOptions::setGenAGCAble(int location, bool value) {
  gScale.GenAGCAble[location == 1 ? 1 : 0] = value;
  return true;
}

// ---------------------------------------------------------------------------------------
// Equivalencing

TEquivOptions::TEquivOptions() : TApplicationOptions(ClassInfo()) {}

const TApplicationOptionsClass& TEquivOptions::ClassInfo() {
  static const TFieldTypeCaptionOptionsClass cls(
      [] {
        using R = TEquivDefaults;
        using O = TEquivOptions;
        TOptionDefs<R> d(gEquiv, EquivFactorySettings);
        using enum TOptionReset;
        d.Add(853, 0, &R::EquivRetainGen, Init).SetterReal(RealSetter(&O::setEquivRetainGen));
        d.Add(854, 0, &R::DeleteAllExtGen, Init);
        d.Add(855, 0, &R::EquivConvertShuntsToLoad, Init);
        d.Add(857, 0, &R::EquivMaxLineImpedance, Init)
            .SetterReal(RealSetter(&O::setEquivMaxLineImpedance));
        d.Add(856, 0, &R::EquivRetainRemotelyRegulatedBuses, Init);
        for (std::size_t loc = 0; loc < 4; ++loc)
          d.Add(1062, static_cast<int>(loc), &R::EquivRetainOther, loc, Init);
        d.Add(715, 0, &R::LMS_IgnoreRadial, Init);
        d.Add(1123, 0, &R::EquivLineID, Init).SetterText(&O::setEquivLineID);
        d.Add(1374, 0, &R::DeleteEmptyBusGroups, Init);
        d.Add(2772, 0, &R::AdjustAreaUnspecifiedInterchange, Init);
        TApplicationOptionsClassSpec spec;
        spec.ClassName = "TEquivOptions";
        spec.ObjectName = "Equiv_Options";
        spec.Options = d.Take();
        spec.Create = [] { return std::make_unique<TEquivOptions>(); };
        return spec;
      }(),
      {
          {715, 0, u"Remove Radial Systems", u"", u""},
          {1062, 0, u"Retain Transformer Terminals", u"", u""},
          {1062, 1, u"Retain Zero Impedance Ties", u"", u""},
          {1062, 2, u"Retain Area Ties Lines", u"", u""},
          {1062, 3, u"Retain Zone Ties Lines", u"", u""},
      });
  return cls;
}

const TEquivDefaults& TEquivOptions::Values() { return gEquiv; }

bool TEquivOptions::Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff,
                           bool& ask, std::u16string& yesCaption, std::u16string& noCaption,
                           const std::string& text) {
  const bool handled = TApplicationOptions::Toggle(fieldType, location, forceOn, forceOff, ask,
                                                   yesCaption, noCaption, text);
  return fieldType == 715 ? KyToggleAnsweringFalse(handled, *this, fieldType, location) : handled;
}

bool TEquivOptions::PutDataText(std::uint16_t fieldType, const std::string& value,
                                const std::string& extraText, int location) {
  bool handled = false;
  const bool ok = PutShowingRefusal(OptionsClass(), fieldType, value, location, handled);
  return handled ? ok : TApplicationOptions::PutDataText(fieldType, value, extraText, location);
}

float TEquivOptions::getEquivRetainGen() { return gEquiv.EquivRetainGen; }
bool TEquivOptions::getDeleteAllExtGen() { return gEquiv.DeleteAllExtGen; }
bool TEquivOptions::getEquivConvertShuntsToLoad() { return gEquiv.EquivConvertShuntsToLoad; }
float TEquivOptions::getEquivMaxLineImpedance() { return gEquiv.EquivMaxLineImpedance; }
bool TEquivOptions::getEquivRetainRemotelyRegulatedBuses() {
  return gEquiv.EquivRetainRemotelyRegulatedBuses;
}
bool TEquivOptions::getEquivRetainOther(int location) {
  return location >= 0 && location < 4 && gEquiv.EquivRetainOther[static_cast<std::size_t>(location)];
}
bool TEquivOptions::getLMS_IgnoreRadial() { return gEquiv.LMS_IgnoreRadial; }
std::string TEquivOptions::getEquivLineID() { return gEquiv.EquivLineID; }
bool TEquivOptions::getDeleteEmptyBusGroups() { return gEquiv.DeleteEmptyBusGroups; }
bool TEquivOptions::getAdjustAreaUnspecifiedInterchange() {
  return gEquiv.AdjustAreaUnspecifiedInterchange;
}

bool TEquivOptions::setEquivRetainGen(double value, std::string& message) {
  if (!(value >= 0)) return Refuse(message, "Retain Gen MW must be larger or equal to zero.");
  gEquiv.EquivRetainGen = static_cast<float>(value);
  return true;
}

bool TEquivOptions::setEquivMaxLineImpedance(double value, std::string& message) {
  if (!(value > 0))
    return Refuse(message, "Maximum equivalence line impedance must be larger than zero.");
  gEquiv.EquivMaxLineImpedance = static_cast<float>(value);
  return true;
}

bool TEquivOptions::setEquivRetainOther(int location, bool value) {
  if (location >= 0 && location < 4) gEquiv.EquivRetainOther[static_cast<std::size_t>(location)] = value;
  return true;
}

bool TEquivOptions::setEquivLineID(const std::string& value, std::string& message) {
  const std::string id = FirstCharacters(value, 2);
  if (id.find_first_not_of(' ') == std::string::npos)
    return Refuse(message,
                  "Only first two characters are significant; at least one of these characters "
                  "must be non-blank.");
  gEquiv.EquivLineID = id;
  return true;
}

// ---------------------------------------------------------------------------------------
// Unit commitment

TUCOptions::TUCOptions() : TApplicationOptions(ClassInfo()) {}

const TApplicationOptionsClass& TUCOptions::ClassInfo() {
  static const TFieldTypeCaptionOptionsClass cls(
      [] {
        using R = TUCDefaults;
        using O = TUCOptions;
        TOptionDefs<R> d(gUC, UCFactory);
        using enum TOptionReset;
        d.Add(1396, 0, &R::TimeStep, Case).SetterInteger(IntSetter(&O::setTimeStep));
        d.Add(1406, 0, &R::UCLambdaTolerance, Case)
            .SetterReal(RealSetter(&O::setUCLambdaTolerance));
        d.Add(1407, 0, &R::UCMaxItr, Case).SetterInteger(IntSetter(&O::setUCMaxItr));
        d.Add(1408, 0, &R::UCDualityGapTol, Case).SetterReal(RealSetter(&O::setUCDualityGapTol));
        d.Add(1415, 0, &R::UCStoreTPGenProfit, Case);
        d.Add(1416, 0, &R::UCStoreTPGenMW, Case);
        TApplicationOptionsClassSpec spec;
        spec.ClassName = "TUCOptions";
        spec.ObjectName = "UC_Options";
        spec.Options = d.Take();
        spec.Create = [] { return std::make_unique<TUCOptions>(); };
        return spec;
      }(),
      {});
  return cls;
}

const TUCDefaults& TUCOptions::Values() { return gUC; }

bool TUCOptions::Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff,
                        bool& ask, std::u16string& yesCaption, std::u16string& noCaption,
                        const std::string& text) {
  const bool handled = TApplicationOptions::Toggle(fieldType, location, forceOn, forceOff, ask,
                                                   yesCaption, noCaption, text);
  return KyToggleAnsweringFalse(handled, *this, fieldType, location);
}

int TUCOptions::getTimeStep() { return gUC.TimeStep; }
float TUCOptions::getUCLambdaTolerance() { return gUC.UCLambdaTolerance; }
int TUCOptions::getUCMaxItr() { return gUC.UCMaxItr; }
float TUCOptions::getUCDualityGapTol() { return gUC.UCDualityGapTol; }
bool TUCOptions::getUCStoreTPGenProfit() { return gUC.UCStoreTPGenProfit; }
bool TUCOptions::getUCStoreTPGenMW() { return gUC.UCStoreTPGenMW; }

bool TUCOptions::setTimeStep(int value, std::string& message) {
  if (value <= 0) return Refuse(message, "Timestep must be great than zero");
  gUC.TimeStep = value;
  return true;
}

bool TUCOptions::setUCLambdaTolerance(double value, std::string& message) {
  if (!(value > 0)) return Refuse(message, "Lambda tolerance must be great than zero");
  gUC.UCLambdaTolerance = static_cast<float>(value);
  return true;
}

bool TUCOptions::setUCMaxItr(int value, std::string& message) {
  if (value <= 0) return Refuse(message, "Maximum iterations must be great than zero");
  gUC.UCMaxItr = value;
  return true;
}

bool TUCOptions::setUCDualityGapTol(double value, std::string& message) {
  if (!(value > 0)) return Refuse(message, "Duality gap tolerance must be great than zero");
  gUC.UCDualityGapTol = static_cast<float>(value);
  return true;
}

// ---------------------------------------------------------------------------------------
// Limit monitoring

TLimMonOptions::TLimMonOptions() : TApplicationOptions(ClassInfo()) {}

TLimMonOptions::~TLimMonOptions() = default;

const TApplicationOptionsClass& TLimMonOptions::ClassInfo() {
  static const TFieldTypeCaptionOptionsClass cls(
      [] {
        TOptionDefs<TLimMonDefaults> d(gLimMon, kLimMonNoFactory);
        // No factory value: False at program start and kept across cases and sessions.
        d.Add(715, 0, &TLimMonDefaults::LMS_IgnoreRadial, TOptionReset::Never).NotPersisted();
        TApplicationOptionsClassSpec spec;
        spec.ClassName = "TLimMonOptions";
        spec.ObjectName = "Limit_Monitoring_Options";
        spec.Options = d.Take();
        spec.Create = [] { return std::make_unique<TLimMonOptions>(); };
        return spec;
      }(),
      {});
  return cls;
}

bool TLimMonOptions::Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff,
                            bool& ask, std::u16string& yesCaption, std::u16string& noCaption,
                            const std::string& text) {
  const bool handled = TApplicationOptions::Toggle(fieldType, location, forceOn, forceOff, ask,
                                                   yesCaption, noCaption, text);
  return KyToggleAnsweringFalse(handled, *this, fieldType, location);
}

bool TLimMonOptions::getLMS_IgnoreRadial() { return gLimMon.LMS_IgnoreRadial; }

}  // namespace ky
