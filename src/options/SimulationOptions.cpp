/*
 * Holds two separate program-wide value sets, gSim for the simulation and gMisc for the
 * miscellaneous options, and describes each as a list of option rows. A row carries a number, the
 * member it stands for and, where a limit applies, the setter that checks it, so values coming
 * through a row and direct calls meet the same limits. The checking setters test before they
 * store, which leaves the earlier value in place after a refusal. Getters are static and read the
 * sets directly, without an options object. Each class description is built on the first call of
 * its ClassInfo.
 */
#include "options/SimulationOptions.h"

#include <algorithm>
#include <memory>

#include "options/OptionRowHelpers.h"

namespace ky {

// Built from the same member initialisers as gSim and gMisc below, so EndTime starts at 86399 both
// here and in the current values.
const TTesSimulationFactory TesSimulationFactory{};
const TTesMiscFactory TesMiscFactory{};

namespace {

TTesSimulationDefaults gSim;
TTesMiscDefaults gMisc;

using S = TTesSimulationOptions;
using M = TTesMiscOptions;
using RS = TTesSimulationDefaults;
using RM = TTesMiscDefaults;

using namespace option_rows;

// Both ends are included: 6 is a day, 7 is not.
bool IsDay(int value) { return value >= 0 && value <= 6; }

// The upper end is excluded because second 604800 would already be second 0 of the next week:
// 604799.5 passes, 604800 does not. NaN fails the first comparison and is refused as well.
bool IsWithinWeek(long double seconds) { return seconds >= 0 && seconds < KySecondsPerWeek; }

// Builds the rows over gSim. A row without a setter stands for a member that takes any value of
// its type; a member with a limit must name its setter here, or the row would not go through the
// check.
std::vector<TOptionFieldDef> SimulationRows() {
  TOptionDefs<RS> d(gSim, TesSimulationFactory);
  using enum TOptionReset;
  d.Add(630, 0, &RS::UseFixedTimeStep, Case);
  d.Add(745, 0, &RS::UseTapDelays, Case);
  d.Add(628, 0, &RS::StartDay, Case).SetterInteger(IntSetter(&S::setStartDay));
  // The reset argument differs between rows: CurrentDay, EndDay, PowerBlockSize and CurrentTime
  // use Init, the others Case.
  d.Add(746, 0, &RS::CurrentDay, Init).SetterInteger(IntSetter(&S::setCurrentDay));
  d.Add(747, 0, &RS::EndDay, Init).SetterInteger(IntSetter(&S::setEndDay));
  // RealSetter adapts a setter that takes a double, as IntSetter does for one that takes an int.
  d.Add(631, 0, &RS::PowerBlockSize, Init).SetterReal(RealSetter(&S::setPowerBlockSize));
  d.Add(629, 0, &RS::TimeSpeedUp, Case).SetterReal(RealSetter(&S::setTimeSpeedUp));
  d.Add(632, 0, &RS::TransRampTime, Case).SetterReal(RealSetter(&S::setTransRampTime));
  d.Add(748, 0, &RS::CostUnservedEnergy, Case).SetterReal(RealSetter(&S::setCostUnservedEnergy));
  d.Add(749, 0, &RS::CaseLoadMult, Case).SetterReal(RealSetter(&S::setCaseLoadMult));
  d.Add(750, 0, &RS::TapDelay, Case).SetterReal(RealSetter(&S::setTapDelay));
  // This setter and those of the three times take a long double already, so they are passed
  // without an adapter and the value is not narrowed to double on the way.
  d.Add(633, 0, &RS::FreqModel, Case).SetterReal(&S::setFreqModel);
  d.Add(627, 0, &RS::StartTime, Case).SetterReal(&S::setStartTime);
  d.Add(751, 0, &RS::CurrentTime, Init).SetterReal(&S::setCurrentTime);
  d.Add(626, 0, &RS::EndTime, Case).SetterReal(&S::setEndTime);
  d.Add(780, 0, &RS::NeverEnds, Case);
  d.Add(1398, 0, &RS::TSBFileAutoLoad, Case);
  d.Add(1399, 0, &RS::TSBFileUpdateDefault, Case);
  d.Add(1400, 0, &RS::TSBFileDefault, Case);
  d.Add(2508, 0, &RS::TSBAutoRun, Case);
  // Marked as not offered, yet code can still use getHomeAreaNum and setHomeAreaNum.
  d.Add(612, 0, &RS::HomeAreaNum, Case).NotOffered();
  return d.Take();
}

std::vector<TOptionFieldDef> MiscRows() {
  TOptionDefs<RM> d(gMisc, TesMiscFactory);
  using enum TOptionReset;
  // Reading and setting both go through the class functions instead of the member, so the row
  // answers False and keeps False as they do. The lambda drops the message because this setter
  // never refuses.
  d.Add(637, 0, &RM::SaveSchedToKYT, Case)
      .NotOffered()
      .Read([] { return M::getSaveSchedToKYT(); })
      .SetterBoolean([](bool v, std::string&) { return M::setSaveSchedToKYT(v); });
  d.Add(638, 0, &RM::SaveCaseInfoToKYT, Case).NotOffered();
  d.Add(639, 0, &RM::SaveOptionstoKYT, Case).NotOffered();
  d.Add(640, 0, &RM::UseDefaultKYT, Init).NotOffered();
  d.Add(753, 0, &RM::TemplateAuxDataFile, Case).NotOffered();
  d.Add(641, 0, &RM::DefaultKYT, Init).NotOffered();
  d.Add(754, 0, &RM::EnforceRampLimits, Case).NotOffered();
  d.Add(636, 0, &RM::ChkHeating, Case);
  d.Add(616, 0, &RM::HighlightAnalogs, Case);
  // The colour setters take a 64-bit integer directly, so no IntSetter is needed and an oversized
  // number reaches the range check whole.
  d.Add(617, 0, &RM::HighLimitColor, Case).AsColour().SetterInteger(&M::setHighLimitColor);
  d.Add(618, 0, &RM::LowLimitColor, Case).AsColour().SetterInteger(&M::setLowLimitColor);
  return d.Take();
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Simulation options

TTesSimulationOptions::TTesSimulationOptions() : TApplicationOptions(ClassInfo()) {}

const TApplicationOptionsClass& TTesSimulationOptions::ClassInfo() {
  // The toggle default and the showing of refusals are not set here, so they stay as the spec has
  // them, unlike in the sensitivity classes.
  static const TApplicationOptionsClass cls([] {
    TApplicationOptionsClassSpec spec;
    spec.ClassName = "TTesSimulationOptions";
    spec.ObjectName = "Tes_Simulation_Options";
    spec.Options = SimulationRows();
    spec.Create = [] { return std::make_unique<TTesSimulationOptions>(); };
    return spec;
  }());
  return cls;
}

// Returns the live set, not a snapshot: a later setter call shows through a reference already
// held. It is const, so changes have to go through the setters.
const TTesSimulationDefaults& TTesSimulationOptions::Values() { return gSim; }

// S is an alias of TTesSimulationOptions, which the language accepts as the qualifier of a member
// definition.
bool S::getUseFixedTimeStep() { return gSim.UseFixedTimeStep; }
bool S::getUseTapDelays() { return gSim.UseTapDelays; }
int S::getStartDay() { return gSim.StartDay; }
int S::getCurrentDay() { return gSim.CurrentDay; }
int S::getEndDay() { return gSim.EndDay; }
float S::getPowerBlockSize() { return gSim.PowerBlockSize; }
float S::getTimeSpeedUp() { return gSim.TimeSpeedUp; }
float S::getTransRampTime() { return gSim.TransRampTime; }
float S::getCostUnservedEnergy() { return gSim.CostUnservedEnergy; }
float S::getCaseLoadMult() { return gSim.CaseLoadMult; }
float S::getTapDelay() { return gSim.TapDelay; }
long double S::getFreqModel() { return gSim.FreqModel; }
long double S::getStartTime() { return gSim.StartTime; }
long double S::getCurrentTime() { return gSim.CurrentTime; }

long double S::getEndTime() { return gSim.EndTime; }
bool S::getNeverEnds() { return gSim.NeverEnds; }
bool S::getTSBFileAutoLoad() { return gSim.TSBFileAutoLoad; }
bool S::getTSBFileUpdateDefault() { return gSim.TSBFileUpdateDefault; }
// Returned by value, so a text already fetched does not change when the option is set again.
std::string S::getTSBFileDefault() { return gSim.TSBFileDefault; }
bool S::getTSBAutoRun() { return gSim.TSBAutoRun; }
int S::getHomeAreaNum() { return gSim.HomeAreaNum; }

// Defines a whole setter for a field without limits. Name is used both after set and as the
// member, so the two spellings must match: UseTapDelays gives setUseTapDelays storing into
// gSim.UseTapDelays.
#define KY_PLAIN_SETTER(Name, Type) \
  bool S::set##Name(Type value) {   \
    gSim.Name = value;              \
    return true;                    \
  }
// No semicolon follows, as each use expands to a complete function. Fields with a limit are left
// out and written by hand below, since they need a message.
KY_PLAIN_SETTER(UseFixedTimeStep, bool)
KY_PLAIN_SETTER(UseTapDelays, bool)
KY_PLAIN_SETTER(NeverEnds, bool)
KY_PLAIN_SETTER(TSBFileAutoLoad, bool)
KY_PLAIN_SETTER(TSBFileUpdateDefault, bool)
KY_PLAIN_SETTER(TSBFileDefault, const std::string&)
KY_PLAIN_SETTER(TSBAutoRun, bool)
KY_PLAIN_SETTER(HomeAreaNum, std::int32_t)
#undef KY_PLAIN_SETTER

bool S::setStartDay(int value, std::string& message) {
  if (!IsDay(value))
    return Refuse(message, std::to_string(value) + " not a valid Starting Day setting (0 to 6, a day of the week)");
  // The member has 16 bits; after the check the value is 0 to 6, so the cast loses nothing.
  gSim.StartDay = static_cast<std::int16_t>(value);
  return true;
}

bool S::setCurrentDay(int value, std::string& message) {
  if (!IsDay(value))
    return Refuse(message, std::to_string(value) + " not a valid Current Day setting (0 to 6, a day of the week)");
  gSim.CurrentDay = value;
  return true;
}

bool S::setEndDay(int value, std::string& message) {
  // The days are checked singly, not against each other: end day 1 with start day 5 is accepted.
  if (!IsDay(value))
    return Refuse(message, std::to_string(value) + " not a valid End Day setting (0 to 6, a day of the week)");
  gSim.EndDay = value;
  return true;
}

bool S::setPowerBlockSize(double value, std::string& message) {
  // Zero is refused here, and so is NaN, for which value > 0 is false and the negation true.
  if (!(value > 0)) return Refuse(message, "Blocks for Transactions must be greater than 0");
  gSim.PowerBlockSize = static_cast<float>(value);
  return true;
}

bool S::setTimeSpeedUp(double value, std::string& message) {
  if (!(value > 0)) return Refuse(message, "Simulation Speedup value must be greater than 0");
  gSim.TimeSpeedUp = static_cast<float>(value);
  return true;
}

bool S::setTransRampTime(double value, std::string& message) {
  // Zero is allowed, unlike for the block size and the speed-up; NaN is still refused.
  if (!(value >= 0)) return Refuse(message, "Transaction Ramp time cannot be negative");
  gSim.TransRampTime = static_cast<float>(value);
  return true;
}

bool S::setCostUnservedEnergy(double value, std::string& message) {
  if (!(value >= 0)) return Refuse(message, "Cost of Unserved Energy cannot be negative");
  gSim.CostUnservedEnergy = static_cast<float>(value);
  return true;
}

bool S::setCaseLoadMult(double value, std::string& message) {
  if (!(value > 0)) return Refuse(message, "Case Load Multiplier must be greater than 0");
  gSim.CaseLoadMult = static_cast<float>(value);
  return true;
}

bool S::setTapDelay(double value, std::string& message) {
  if (!(value >= 0)) return Refuse(message, "Tap Delay cannot be negative");
  gSim.TapDelay = static_cast<float>(value);
  return true;
}

bool S::setFreqModel(long double value, std::string& message) {
  if (!(value > 0)) return Refuse(message, "System frequency must be greater than 0");
  // Kept in long double, so nothing is rounded, unlike the float settings above.
  gSim.FreqModel = value;
  return true;
}

bool S::setStartTime(long double value, std::string& message) {
  if (!IsWithinWeek(value)) return Refuse(message, "Invalid Start Time");
  gSim.StartTime = value;
  return true;
}

bool S::setCurrentTime(long double value, std::string& message) {
  // This is the option's own time within the week; setting it does not move the clock behind
  // SetSimulationClock.
  if (!IsWithinWeek(value)) return Refuse(message, "Invalid Current Time");
  gSim.CurrentTime = value;
  return true;
}

bool S::setEndTime(long double value, std::string& message) {
  // Only the week's bounds are tested, so an end time earlier than the start time is accepted.
  if (!IsWithinWeek(value)) return Refuse(message, "Invalid End Time");
  gSim.EndTime = value;
  return true;
}

// ---------------------------------------------------------------------------------------
// Miscellaneous options

TTesMiscOptions::TTesMiscOptions() : TApplicationOptions(ClassInfo()) {}

const TApplicationOptionsClass& TTesMiscOptions::ClassInfo() {
  static const TApplicationOptionsClass cls([] {
    TApplicationOptionsClassSpec spec;
    spec.ClassName = "TTesMiscOptions";
    spec.ObjectName = "Tes_Misc_Options";
    spec.Options = MiscRows();
    spec.Create = [] { return std::make_unique<TTesMiscOptions>(); };
    return spec;
  }());
  return cls;
}

// Like the simulation set, this is a reference to the current values, so it follows later changes.
const TTesMiscDefaults& TTesMiscOptions::Values() { return gMisc; }

// Answers without looking at gMisc, so the result does not depend on the stored member.
bool M::getSaveSchedToKYT() { return false; }
bool M::getSaveCaseInfoToKYT() { return gMisc.SaveCaseInfoToKYT; }
bool M::getSaveOptionstoKYT() { return gMisc.SaveOptionstoKYT; }
bool M::getUseDefaultKYT() { return gMisc.UseDefaultKYT; }
std::u16string M::getTemplateAuxDataFile() { return gMisc.TemplateAuxDataFile; }
std::u16string M::getDefaultKYT() { return gMisc.DefaultKYT; }
bool M::getEnforceRampLimits() { return gMisc.EnforceRampLimits; }
bool M::getChkHeating() { return gMisc.ChkHeating; }
bool M::getHighlightAnalogs() { return gMisc.HighlightAnalogs; }
std::int32_t M::getHighLimitColor() { return gMisc.HighLimitColor; }
std::int32_t M::getLowLimitColor() { return gMisc.LowLimitColor; }

// Reports success even when given true, so the caller sees no refusal while False is kept.
bool M::setSaveSchedToKYT(bool /*value*/) {
  gMisc.SaveSchedToKYT = false;
  return true;
}

// The same macro name can be used again because it was undefined above; this one stores into
// gMisc. SaveSchedToKYT and the two colours are absent from the list, as they do more than store.
#define KY_PLAIN_SETTER(Name, Type) \
  bool M::set##Name(Type value) {   \
    gMisc.Name = value;             \
    return true;                    \
  }
KY_PLAIN_SETTER(SaveCaseInfoToKYT, bool)
KY_PLAIN_SETTER(SaveOptionstoKYT, bool)
KY_PLAIN_SETTER(UseDefaultKYT, bool)
KY_PLAIN_SETTER(TemplateAuxDataFile, const std::u16string&)
KY_PLAIN_SETTER(DefaultKYT, const std::u16string&)
KY_PLAIN_SETTER(EnforceRampLimits, bool)
KY_PLAIN_SETTER(ChkHeating, bool)
KY_PLAIN_SETTER(HighlightAnalogs, bool)
#undef KY_PLAIN_SETTER

bool M::setHighLimitColor(std::int64_t value, std::string& message) {
  // Tested on the 64-bit value before narrowing: cast first, 4294967296 would become 0 and pass.
  // The limit itself fits in 32 bits, so the cast after the check is exact.
  if (value < 0 || value > KyMaxLimitColor)
    return Refuse(message, ColourRangeRefusal(value, "High"));
  gMisc.HighLimitColor = static_cast<std::int32_t>(value);
  return true;
}

bool M::setLowLimitColor(std::int64_t value, std::string& message) {
  // The same range as for the high colour; only the word in the refusal text differs.
  if (value < 0 || value > KyMaxLimitColor)
    return Refuse(message, ColourRangeRefusal(value, "Low"));
  gMisc.LowLimitColor = static_cast<std::int32_t>(value);
  return true;
}

}  // namespace ky
