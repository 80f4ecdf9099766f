/*
 * Stores the options of the PV curve tool in one program-wide set and translates them between
 * typed values, field texts and files. ClassInfo builds a table of rows once; a row ties a field
 * number and location to a member of the live set and, where needed, to a checking setter or its
 * own text conversion. Text entered for such a row is parsed, passed to the setter and either
 * stored or refused with a message. Getters read the live set directly. Several values are held
 * per unit of the system base, so a change of base has to be followed by
 * RescalePVOptionsForMVABase.
 */
#include "options/PVOptions.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "foundation/BufferedMemoryStream.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "objects/FileClass.h"
#include "objects/KyObjectText.h"
#include "objects/PutDataRefusals.h"
#include "objects/ModeFlags.h"
#include "options/OptionRowHelpers.h"
#include "options/SolutionOptions.h"

namespace ky {

// Besides supplying the reset values, this set is consulted by setPVCMaxShift, which recognises
// the factory maximum shift as "no cap".
const TPVFactorySettings PVFactorySettings{};

namespace {

// The live values, shared by the rows, the static getters and setters and the operations at the
// end.
TPVDefaults gPV;

using R = TPVDefaults;
using O = TPVOptions;
using namespace option_rows;

constexpr const char* kPrefixInvalid = "The specified file prefix is invalid.";

// Tests a copy of the name and leaves the caller's text alone, so the file setters store what was
// typed, separators included. On refusal the message lists the forbidden characters and ends with
// the given closing sentence.
bool CheckFileName(const std::string& value, bool allowDots, bool allowPath,
                   const char* closing, std::string& message) {
  // Where a path is allowed, its separator on this platform ('/') is as good as '\\'.
  std::string text = value;
  // With a path allowed, "/tmp/out.csv" is tested as "\tmp\out.csv". Without one the slash stays
  // as it is and is judged like any other character.
  if (allowPath) std::replace(text.begin(), text.end(), '/', '\\');
  if (StringClass::IsValidFileNameText(text, allowDots, allowPath)) return true;
  return Refuse(message, FileNameRefusal(true, closing));
}

// A location 0 to 9 of the tracked limits: the index of its pair.
bool TrackIndex(int location, std::size_t& index) {
  // The test for negatives must come before the division: -1 / 2 is 0 in C++, so location -1 would
  // otherwise reach the first pair.
  if (location < 0 || location > 9) return false;
  // Two neighbouring locations share an index: 0 and 1 give 0, 8 and 9 give 4. In the rows the
  // even one is the flag and the odd one the filter.
  index = static_cast<std::size_t>(location / 2);
  return true;
}

// Joins the two flags into one word; element 0 is the source and element 1 the sink. The blank
// after "NO" belongs to the field's text, and the row compares what it reads after UpperTrim,
// against "NO" without the blank.
std::string MeritOrderText() {
  const bool source = gPV.PVCUseGenMeritOrder[0];
  const bool sink = gPV.PVCUseGenMeritOrder[1];
  if (source && sink) return "YES";
  if (source) return "SOURCE";
  if (sink) return "SINK";
  return "NO ";
}

// Unknown text gives 0 rather than no value, so an entry always stores something: a misspelt "ALL"
// sets the state to None.
std::optional<int> ReadArchiveState(const std::string& text) {
  const std::string u = UpperTrim(text);
  if (u == "CRITICAL BASE") return 1;
  if (u == "ALL") return 2;
  return 0;
}

// Only the first two characters count, so "PTI" is read through "PT" as 2. Text that is shorter or
// unknown gives 0, shown as "None".
std::optional<int> ReadCtgFileType(const std::string& text) {
  const std::string u = UpperTrim(text).substr(0, 2);
  if (u == "KY") return 1;
  if (u == "PT") return 2;
  return 0;
}

// Compares the whole word, because "AUX" is also the start of "AUX_KYB". Text that matches
// neither, including an empty one, gives 1, which is shown as "KYB".
std::optional<int> ReadArchiveStateFormat(const std::string& text) {
  const std::string u = UpperTrim(text);
  if (u == "AUX") return 0;
  if (u == "AUX_KYB") return 2;
  return 1;
}

// Decides by the first letter, so the shown words and plain yes or no are both accepted:
// "CONSTPOWER" and "NO" give 1, "EXISTINGRATIOS" gives 2, "SPECIFY" and "YES" give 0. Empty or
// other text names no value, and the stored one is kept.
std::optional<int> ReadZipFactors(const std::string& text) {
  const std::string u = UpperTrim(text);
  if (u.empty()) return std::nullopt;
  switch (u[0]) {
    case 'C':
    case 'N':
      return 1;
    case 'E':
      return 2;
    case 'S':
    case 'Y':
      return 0;
    default:
      return std::nullopt;
  }
}

// Reads by the first letter as well: "Limit" gives 1, "Set" 2 and "Value" 0. Other text leaves the
// option as it is, unlike the archive readers, which fall back to a default.
std::optional<int> ReadInadequateVoltType(const std::string& text) {
  const std::string u = UpperTrim(text);
  if (u.empty()) return std::nullopt;
  if (u[0] == 'L') return 1;
  if (u[0] == 'S') return 2;
  if (u[0] == 'V') return 0;
  return std::nullopt;
}

// The value is the position in the list, so the order of the names must follow the stored numbers.
// A number outside the list gives an empty text instead of a read past its end.
std::string NameOrEmpty(std::int64_t value, std::initializer_list<const char*> names) {
  if (value < 0 || value >= static_cast<std::int64_t>(names.size())) return {};
  return *(names.begin() + value);
}

// Makes the table that ClassInfo keeps. A row with limits names its checking setter, so that
// values arriving through the field protocol meet the same test as direct calls. Shown and Entered
// are a pair: the words one writes must be words the other reads.
std::vector<TOptionFieldDef> BuildRows() {
  TOptionDefs<R> d(gPV, PVFactorySettings);
  using enum TOptionReset;
  // The injection groups of the transfer: stored as given, never reset.
  d.Add(887, 0, &R::PVCSource, Never);
  d.Add(888, 0, &R::PVCSink, Never);
  d.Add(833, 0, &R::PVCMinStep, Init).SetterReal(RealSetter(&O::setPVCMinStep));
  d.Add(896, 0, &R::PVCIniStep, Init).SetterReal(RealSetter(&O::setPVCIniStep));
  // setPVCMaxShift takes a location before the value, which RealSetter cannot supply, so a lambda
  // fixes it at 0 here and at 1 for the reverse transfer.
  d.Add(834, 0, &R::PVCMaxShift, Init).SetterReal([](long double v, std::string& m) {
    return O::setPVCMaxShift(0, static_cast<double>(v), m);
  });
  // The maximum reverse transfer: held per unit, its text in MW.
  d.Add(834, 1, &R::PVCMaxReverseShift, Init)
      .SetterReal([](long double v, std::string& m) {
        return O::setPVCMaxShift(1, static_cast<double>(v), m);
      })
      .Shown([](int width, int decimals) {
        // With a system base of 100 MVA, a stored 2.5 is shown as 250. Entered must divide by the
        // same base, or a value would change each time it is written and read back.
        return FormatRealWithDecimalsDot(width, decimals,
                                         static_cast<double>(gPV.PVCMaxReverseShift) * GetSBase());
      })
      .Entered([](const std::string& text, std::string& m) {
        const double base = GetSBase();
        // The present value in MW is passed as the default, so that the division below returns it
        // to per unit. At most 255 characters of the text are looked at.
        const double mw = DotOrLocaleStrToRealDef(std::string_view(text).substr(0, 255),
                                                  gPV.PVCMaxReverseShift * base);
        // "250" on a base of 100 is stored as 2.5. A base of zero or less cannot divide, so the
        // number is then taken as it stands.
        return O::setPVCMaxShift(1, base > 0 ? mw / base : mw, m);
      });
  d.Add(835, 0, &R::PVCReduceFactor, Init).SetterReal(RealSetter(&O::setPVCReduceFactor));
  // A value above 1 is a percentage.
  d.Add(836, 0, &R::PVCPowerFac, Init).SetterReal([](long double v, std::string& m) {
    // The note is given only where the conversion leads to an acceptable factor: 95 is noted and
    // stored as 0.95. A value of 150 becomes 1.5, which the setter refuses with its own message.
    if (v > 1.0L && v <= 100.0L)
      NoteKyValueRefusal("a power factor is a number from 0 to 1; one above 1 is read as a percentage (" +
                         FormatRealRoundTrip(static_cast<double>(v)) + " as " +
                         FormatRealRoundTrip(static_cast<double>(v / 100)) + ")");
    // Exactly 1 stays a factor of 1 and is not read as one percent, whereas 1.5 becomes 0.015.
    return O::setPVCPowerFac(static_cast<double>(v > 1.0L ? v / 100 : v), m);
  });
  d.Add(507, 0, &R::qvMinVolt, Init).NotOffered().SetterReal(RealSetter(&O::setqvMinVolt));
  d.Add(508, 0, &R::qvMaxVolt, Init).NotOffered().SetterReal(RealSetter(&O::setqvMaxVolt));
  d.Add(837, 0, &R::PVCSaveStateItr, Init)
      .NotOffered()
      .SetterInteger(IntSetter(&O::setPVCSaveStateItr));
  d.Add(838, 0, &R::PVCStoreStatesWhere, Init).SetterText(&O::setPVCStoreStatesWhere);
  d.Add(889, 0, &R::PVCOutFile, Init).SetterText(&O::setPVCOutFile);
  d.Add(839, 0, &R::PVCStateArchivePrefix, Init).SetterText(&O::setPVCStateArchivePrefix);
  d.Add(841, 0, &R::PVCSaveToFile, Init);
  d.Add(2597, 0, &R::PVCUseSingleHeaderFile, Init);
  d.Add(3056, 0, &R::PVCTranspose, Init);
  d.Add(842, 0, &R::PVCPauseBetweenItr, Init).NotOffered();
  d.Add(890, 0, &R::PVCEnforceAGC, Init);
  d.Add(891, 0, &R::PVCEnforceGenMWLimits, Init);
  d.Add(843, 0, &R::PVCEnforcePosLoad, Init);
  // Both sides in one field: "YES", "NO ", "SOURCE" or "SINK".
  d.Add(1373, 0, &R::PVCUseGenMeritOrder, 0, Init)
      .Shown([](int, int) { return MeritOrderText(); })
      .Entered([](const std::string& text, std::string&) {
        const std::string u = UpperTrim(text);
        // Both sides are written together, so "SOURCE" also clears the sink. A word outside the
        // four changes neither side, and the entry still counts as accepted.
        if (u == "YES" || u == "NO" || u == "SOURCE" || u == "SINK") {
          O::setPVCUseGenMeritOrder(0, u == "YES" || u == "SOURCE");
          O::setPVCUseGenMeritOrder(1, u == "YES" || u == "SINK");
        }
        return true;
      });
  // The row above is bound to element 0 only. This one gives element 1 its own reset and, having
  // no field number, a name.
  d.Add(0, 0, &R::PVCUseGenMeritOrder, 1, Init, "PVCUseGenMeritOrderSink");
  d.Add(840, 0, &R::PVCArchiveState, Init)
      .Shown([](int, int) {
        return NameOrEmpty(gPV.PVCArchiveState, {"None", "Critical Base", "All"});
      })
      .Entered(AcceptedEntry(ReadArchiveState, [](int v) { O::setPVCArchiveState(v); }));
  d.Add(844, 0, &R::PVCCTGFileType, Init)
      .NotOffered()
      .SetterInteger(IntSetter(&O::setPVCCTGFileType))
      .Shown([](int, int) {
        const std::string name = NameOrEmpty(gPV.PVCCTGFileType, {"None", "KY", "PTI"});
        // A stored number without a name is shown as "None", which the reader turns into 0.
        return name.empty() ? std::string("None") : name;
      })
      .Entered(AcceptedEntry(ReadCtgFileType, [](int v) {
        // The text is dropped because the reader yields only 0, 1 or 2, and the setter accepts
        // those three.
        std::string m;
        O::setPVCCTGFileType(v, m);
      }));
  d.Add(1428, 0, &R::PVCArchiveStateFormat, Init)
      .Shown([](int, int) {
        // Tests for 0 and 2 and lets the rest be "KYB", the same default that the reader uses.
        if (gPV.PVCArchiveStateFormat == 0) return std::string("AUX");
        if (gPV.PVCArchiveStateFormat == 2) return std::string("AUX_KYB");
        return std::string("KYB");
      })
      .Entered(AcceptedEntry(ReadArchiveStateFormat,
                             [](int v) { O::setPVCArchiveStateFormat(v); }));
  d.Add(625, 0, &R::CtgFileName, Init).NotOffered().SetterText(&O::setCtgFileName);
  d.Add(898, 0, &R::PVCUseConstantPF, Init);
  d.Add(1839, 0, &R::PVCInadequateVoltType, Init)
      .SetterInteger(IntSetter(&O::setPVCInadequateVoltType))
      .Shown([](int, int) {
        if (gPV.PVCInadequateVoltType == 1) return std::string("Limit");
        if (gPV.PVCInadequateVoltType == 2) return std::string("Set");
        return std::string("Value");
      })
      .Entered(AcceptedEntry(ReadInadequateVoltType, [](int v) {
        std::string m;
        O::setPVCInadequateVoltType(v, m);
      }));
  // Letters A to H are read; the setter refuses E to H without a word.
  d.Add(1840, 0, &R::PVCInadequateVoltLimitSet, Init)
      .SetterInteger(IntSetter(&O::setPVCInadequateVoltLimitSet))
      .Shown([](int, int) { return KyIndexToLetter(gPV.PVCInadequateVoltLimitSet, 4); })
      .Entered([](const std::string& text, std::string&) {
        // The setter's refusal ends in this local text and the entry answers true. "C" is stored
        // as 3; "F" is read as 6, exceeds the setter's limit of 4 and leaves the old set in place.
        std::string m;
        O::setPVCInadequateVoltLimitSet(KyLetterToIndex(text, gPV.PVCInadequateVoltLimitSet, 8),
                                        m);
        return true;
      });
  d.Add(845, 0, &R::PVCInadequateVolt, Init).SetterReal(RealSetter(&O::setPVCInadequateVolt));
  d.Add(846, 0, &R::PVCCollapseCushion, Init)
      .NotOffered()
      .SetterReal(RealSetter(&O::setPVCCollapseCushion));
  d.Add(847, 0, &R::PVCLowVCushion, Init)
      .NotOffered()
      .SetterReal(RealSetter(&O::setPVCLowVCushion));
  d.Add(848, 0, &R::PVCStopWhenInadequate, Init);
  d.Add(901, 0, &R::PVCFlagInadequate, Init);
  d.Add(3333, 0, &R::PVCInterpolateInadequate, Init);
  d.Add(849, 0, &R::PVCFlagLowVolt, 0, Init);
  d.Add(850, 0, &R::PVCFlagHighVolt, Init);
  // Shares field 849 with the first low-voltage flag; the location alone separates them.
  d.Add(849, 1, &R::PVCFlagLowVolt, 1, Init);
  d.Add(2755, 0, &R::PVCDoNotConsiderRadialBuses, Init);
  d.Add(851, 0, &R::PVCLockControls, Init)
      .NotOffered()
      .SetterInteger(IntSetter(&O::setPVCLockControls));
  d.Add(852, 0, &R::PVCAutoLaunchQV, Init);
  d.Add(884, 0, &R::PVCSkipCtg, Init);
  d.Add(1075, 0, &R::PVCRunBaseToCompletion, Init);
  d.Add(886, 0, &R::PVCNumLimitCases, Init);
  d.Add(892, 0, &R::PVCQVCtgPolicy, Init)
      .Shown([](int, int) {
        return std::string(gPV.PVCQVCtgPolicy ? "Just Unsolved" : "All Ctgs");
      })
      .Entered([](const std::string& text, std::string&) {
        // Only "ALL CTGS" turns the flag off. Other text, even an empty one, turns it on, which is
        // shown as "Just Unsolved".
        return O::setPVCQVCtgPolicy(UpperTrim(text) != "ALL CTGS");
      });
  d.Add(893, 0, &R::PVCQVAccel, Init);
  d.Add(894, 0, &R::PVCQVMaxVInc, Init);
  d.Add(895, 0, &R::PVCQVMaxVDec, Init);
  d.Add(897, 0, &R::PVCCapped, Init);
  d.Add(899, 0, &R::PVCQVOptionsFile, Init).SetterText(&O::setPVCQVOptionsFile);
  d.Add(1077, 0, &R::PVDoCOISplit, Init);
  d.Add(1078, 0, &R::PVCOIPercent, Init);
  d.Add(1080, 0, &R::PVCOIPDCIMaxMW, Init);
  // Pair 2, for example, puts its flag at location 4 and its filter at 5. This numbering must
  // agree with TrackIndex, which divides the location by two, and the limit of five with its upper
  // bound of 9.
  for (int pair = 0; pair < 5; ++pair) {
    const auto i = static_cast<std::size_t>(pair);
    d.Add(1617, 2 * pair, &R::PVTrackLimitsFlags, i, Init);
    d.Add(1617, 2 * pair + 1, &R::PVTrackLimitsFilters, i, Init);
  }
  d.Add(1701, 0, &R::PVCUseZIPFactors, Init)
      .Shown([](int, int) {
        return NameOrEmpty(gPV.PVCUseZIPFactors, {"SPECIFY", "CONSTPOWER", "EXISTINGRATIOS"});
      })
      .Entered(AcceptedEntry(ReadZipFactors, [](int v) { O::setPVCUseZIPFactors(v); }));
  // The limit of six is repeated in the getters and setters of both factor arrays; a longer array
  // needs the change in each of them.
  for (int loc = 0; loc < 6; ++loc) {
    d.Add(1703, loc, &R::PVCSellerPartFact, static_cast<std::size_t>(loc), Init);
    d.Add(1704, loc, &R::PVCBuyerPartFact, static_cast<std::size_t>(loc), Init);
  }
  d.Add(1702, 0, &R::PVCQPowerFactMult, Init);
  d.Add(2837, 0, &R::PVCApplyReverseTransfer, Init);
  d.Add(2844, 0, &R::PVCIncludeATCExtraMonitor, Init);
  return d.Take();
}

}  // namespace

TPVOptions::TPVOptions() : TApplicationOptions(ClassInfo()) {}

const TApplicationOptionsClass& TPVOptions::ClassInfo() {
  // Built on the first call and kept until the program ends, so the reference handed out stays
  // valid and the rows are not built again.
  static const TApplicationOptionsClass cls([] {
    TApplicationOptionsClassSpec spec;
    spec.ClassName = "TPVOptions";
    spec.ObjectName = "PVCurve_Options";
    spec.Options = BuildRows();
    // A new object brings no values of its own: it works on the same live set as the others.
    spec.Create = [] { return std::make_unique<TPVOptions>(); };
    // The PV options toggle nothing.
    spec.DefaultToggle = TOptionToggle::Never;
    return spec;
  }());
  return cls;
}

const TPVDefaults& TPVOptions::Values() { return gPV; }

// ---- Getters ----

#define KY_GETTER(Type, Name) \
  Type O::get##Name() { return gPV.Name; }
// The text getters return references into the live set, so what a caller holds changes with the
// next store; copy it to keep the old text. Numbers and flags come back by value, with byte fields
// widened to int.
KY_GETTER(const std::string&, PVCSource)
KY_GETTER(const std::string&, PVCSink)
KY_GETTER(float, PVCMinStep)
KY_GETTER(float, PVCIniStep)
KY_GETTER(float, PVCReduceFactor)
KY_GETTER(float, PVCPowerFac)
KY_GETTER(float, qvMinVolt)
KY_GETTER(float, qvMaxVolt)
KY_GETTER(int, PVCSaveStateItr)
KY_GETTER(const std::string&, PVCStoreStatesWhere)
KY_GETTER(const std::string&, PVCOutFile)
KY_GETTER(const std::string&, PVCStateArchivePrefix)
KY_GETTER(bool, PVCSaveToFile)
KY_GETTER(bool, PVCUseSingleHeaderFile)
KY_GETTER(bool, PVCTranspose)
KY_GETTER(bool, PVCPauseBetweenItr)
KY_GETTER(bool, PVCEnforceAGC)
KY_GETTER(bool, PVCEnforceGenMWLimits)
KY_GETTER(bool, PVCEnforcePosLoad)
KY_GETTER(int, PVCArchiveState)
KY_GETTER(int, PVCCTGFileType)
KY_GETTER(int, PVCArchiveStateFormat)
KY_GETTER(const std::string&, CtgFileName)
KY_GETTER(bool, PVCUseConstantPF)
KY_GETTER(int, PVCInadequateVoltType)
KY_GETTER(int, PVCInadequateVoltLimitSet)
KY_GETTER(float, PVCInadequateVolt)
KY_GETTER(float, PVCCollapseCushion)
KY_GETTER(float, PVCLowVCushion)
KY_GETTER(bool, PVCStopWhenInadequate)
KY_GETTER(bool, PVCFlagInadequate)
KY_GETTER(bool, PVCInterpolateInadequate)
KY_GETTER(bool, PVCFlagHighVolt)
KY_GETTER(bool, PVCDoNotConsiderRadialBuses)
KY_GETTER(int, PVCLockControls)
KY_GETTER(bool, PVCAutoLaunchQV)
KY_GETTER(bool, PVCSkipCtg)
KY_GETTER(bool, PVCRunBaseToCompletion)
KY_GETTER(int, PVCNumLimitCases)
KY_GETTER(bool, PVCQVCtgPolicy)
KY_GETTER(bool, PVCQVAccel)
KY_GETTER(float, PVCQVMaxVInc)
KY_GETTER(float, PVCQVMaxVDec)
KY_GETTER(bool, PVCCapped)
KY_GETTER(const std::string&, PVCQVOptionsFile)
KY_GETTER(bool, PVDoCOISplit)
KY_GETTER(float, PVCOIPercent)
KY_GETTER(float, PVCOIPDCIMaxMW)
KY_GETTER(int, PVCUseZIPFactors)
KY_GETTER(float, PVCQPowerFactMult)
KY_GETTER(bool, PVCApplyReverseTransfer)
KY_GETTER(bool, PVCIncludeATCExtraMonitor)
#undef KY_GETTER

float O::getPVCMaxShift(int location) {
  // Location 1 is the reverse transfer; any other number gives the forward shift, and both are per
  // unit.
  return location == 1 ? gPV.PVCMaxReverseShift : gPV.PVCMaxShift;
}
bool O::getPVCUseGenMeritOrder(int side) { return gPV.PVCUseGenMeritOrder[side == 1 ? 1 : 0]; }
bool O::getPVCFlagLowVolt(int location) { return gPV.PVCFlagLowVolt[location == 1 ? 1 : 0]; }
bool O::getPVTrackLimitsFlag(int location) {
  std::size_t i = 0;
  // The index is used only after TrackIndex has accepted the location; otherwise the answer is
  // false and the array is not touched.
  return TrackIndex(location, i) && gPV.PVTrackLimitsFlags[i];
}
std::string O::getPVTrackLimitsFilter(int location) {
  std::size_t i = 0;
  // Returned by value, since a refused location has no stored text to refer to and gets a new
  // empty one.
  return TrackIndex(location, i) ? gPV.PVTrackLimitsFilters[i] : std::string();
}
float O::getPVCSellerPartFact(int location) {
  // A location outside 0 to 5 answers 0 instead of reading beyond the array.
  return location >= 0 && location < 6 ? gPV.PVCSellerPartFact[static_cast<std::size_t>(location)]
                                       : 0.0f;
}
float O::getPVCBuyerPartFact(int location) {
  return location >= 0 && location < 6 ? gPV.PVCBuyerPartFact[static_cast<std::size_t>(location)]
                                       : 0.0f;
}

// ---- Setters ----

#define KY_PLAIN_SETTER(Name, Type) \
  bool O::set##Name(Type value) {   \
    gPV.Name = value;               \
    return true;                    \
  }
// These setters store without a check and answer true, so any limit on such a value is the
// caller's business. An option that needs a refusal belongs with the checking setters further
// down.
KY_PLAIN_SETTER(PVCSource, const std::string&)
KY_PLAIN_SETTER(PVCSink, const std::string&)
KY_PLAIN_SETTER(PVCSaveToFile, bool)
KY_PLAIN_SETTER(PVCUseSingleHeaderFile, bool)
KY_PLAIN_SETTER(PVCTranspose, bool)
KY_PLAIN_SETTER(PVCPauseBetweenItr, bool)
KY_PLAIN_SETTER(PVCEnforceAGC, bool)
KY_PLAIN_SETTER(PVCEnforceGenMWLimits, bool)
KY_PLAIN_SETTER(PVCEnforcePosLoad, bool)
KY_PLAIN_SETTER(PVCUseConstantPF, bool)
KY_PLAIN_SETTER(PVCStopWhenInadequate, bool)
KY_PLAIN_SETTER(PVCFlagInadequate, bool)
KY_PLAIN_SETTER(PVCInterpolateInadequate, bool)
KY_PLAIN_SETTER(PVCFlagHighVolt, bool)
KY_PLAIN_SETTER(PVCDoNotConsiderRadialBuses, bool)
KY_PLAIN_SETTER(PVCAutoLaunchQV, bool)
KY_PLAIN_SETTER(PVCSkipCtg, bool)
KY_PLAIN_SETTER(PVCRunBaseToCompletion, bool)
KY_PLAIN_SETTER(PVCNumLimitCases, int)
KY_PLAIN_SETTER(PVCQVCtgPolicy, bool)
KY_PLAIN_SETTER(PVCQVAccel, bool)
KY_PLAIN_SETTER(PVCQVMaxVInc, float)
KY_PLAIN_SETTER(PVCQVMaxVDec, float)
KY_PLAIN_SETTER(PVCCapped, bool)
KY_PLAIN_SETTER(PVDoCOISplit, bool)
KY_PLAIN_SETTER(PVCOIPercent, float)
KY_PLAIN_SETTER(PVCOIPDCIMaxMW, float)
KY_PLAIN_SETTER(PVCQPowerFactMult, float)
KY_PLAIN_SETTER(PVCApplyReverseTransfer, bool)
KY_PLAIN_SETTER(PVCIncludeATCExtraMonitor, bool)
#undef KY_PLAIN_SETTER

bool O::setPVCUseGenMeritOrder(int side, bool value) {
  gPV.PVCUseGenMeritOrder[side == 1 ? 1 : 0] = value;
  return true;
}

bool O::setPVCFlagLowVolt(int location, bool value) {
  gPV.PVCFlagLowVolt[location == 1 ? 1 : 0] = value;
  return true;
}

bool O::setPVTrackLimitsFlag(int location, bool value) {
  std::size_t i = 0;
  // Either location of a pair reaches the same flag: 6 and 7 both set element 3. A location
  // outside 0 to 9 stores nothing, yet the answer is still true.
  if (TrackIndex(location, i)) gPV.PVTrackLimitsFlags[i] = value;
  return true;
}

bool O::setPVTrackLimitsFilter(int location, const std::string& value) {
  std::size_t i = 0;
  if (TrackIndex(location, i)) gPV.PVTrackLimitsFilters[i] = value;
  return true;
}

bool O::setPVCSellerPartFact(int location, float value) {
  // A location outside 0 to 5 is ignored and reported as success, so the return value does not
  // show whether something was stored.
  if (location >= 0 && location < 6) gPV.PVCSellerPartFact[static_cast<std::size_t>(location)] = value;
  return true;
}

bool O::setPVCBuyerPartFact(int location, float value) {
  if (location >= 0 && location < 6) gPV.PVCBuyerPartFact[static_cast<std::size_t>(location)] = value;
  return true;
}

bool O::setPVCArchiveState(int value) {
  // Keeps the low eight bits without a range check. The field's own reader supplies only 0 to 2; a
  // direct caller has to stay within a byte, as 257 would be stored as 1.
  gPV.PVCArchiveState = static_cast<std::uint8_t>(value);
  return true;
}

bool O::setPVCArchiveStateFormat(int value) {
  gPV.PVCArchiveStateFormat = static_cast<std::uint8_t>(value);
  return true;
}

bool O::setPVCUseZIPFactors(int value) {
  // The field's reader supplies 0, 1 or 2 and does not lead here when the text names no value.
  gPV.PVCUseZIPFactors = static_cast<std::uint8_t>(value);
  return true;
}

// A checking setter over a single: stores the value when Ok holds, else refuses with Text.
#define KY_REAL_SETTER(Name, Member, Ok, Text)               \
  bool O::set##Name(double value, std::string& message) {    \
    if (!(Ok)) return Refuse(message, Text);                 \
    gPV.Member = static_cast<float>(value);                  \
    return true;                                             \
  }
// The field holds per unit of the system base: the bound is said in both.
KY_REAL_SETTER(PVCMinStep, PVCMinStep, value * GetSBase() >= 0.1,
               "Minimum Step Size must be 0.1 MW or greater. The field holds per unit of the " +
                   FormatRealRoundTrip(GetSBase()) + " MVA system base: " + FormatRealRoundTrip(0.1 / GetSBase()) +
                   " or greater.")
KY_REAL_SETTER(PVCIniStep, PVCIniStep, value > 0, "Initial Step Size must be larger than zero.")
KY_REAL_SETTER(PVCReduceFactor, PVCReduceFactor, value > 1, "Reduce Factor must be larger than 1.")
KY_REAL_SETTER(PVCPowerFac, PVCPowerFac, value >= 0.0 && value <= 1.0,
               "Power Factor value must be between 0.0 and 1.0")
KY_REAL_SETTER(qvMinVolt, qvMinVolt, value > 0, "Minimum KV must be larger than zero.")
KY_REAL_SETTER(qvMaxVolt, qvMaxVolt, value > 0, "Maximum KV must be larger than zero.")
KY_REAL_SETTER(PVCInadequateVolt, PVCInadequateVolt, value >= 0,
               "Inadequate voltage must be larger than or equal to zero.")
KY_REAL_SETTER(PVCCollapseCushion, PVCCollapseCushion, value >= 0,
               "Collapse Cushion must be larger than or equal to zero.")
KY_REAL_SETTER(PVCLowVCushion, PVCLowVCushion, value >= 0,
               "Low Voltage Cushion must be larger than or equal to zero.")
#undef KY_REAL_SETTER

bool O::setPVCMaxShift(int location, double value, std::string& message) {
  if (location == 1) {
    // Written as a negated comparison so that a NaN is refused too: it fails every ordered
    // comparison, whereas a test for value <= 0 would let it through.
    if (!(value > 0)) return Refuse(message, "Maximum Reverse Transfer must be larger than zero.");
    gPV.PVCMaxReverseShift = static_cast<float>(value);
    return true;
  }
  // The factory value, written to files as it stands, says "no cap" and reads back as such.
  const bool noCap = static_cast<float>(value) == PVFactorySettings.PVCMaxShift;
  // The factory value passes even if it would fail the range test. It is compared as a single
  // because the field is one: a double read from a file may differ from it in digits that a single
  // cannot hold. A NaN meets neither condition and is refused.
  if (!(value >= 0) && !noCap) return Refuse(message, "Maximum Shift must be larger than zero.");
  gPV.PVCMaxShift = static_cast<float>(value);
  return true;
}

bool O::setPVCSaveStateItr(int value, std::string& message) {
  // Zero is refused as well, so code that reads the interval can divide by it.
  if (value <= 0) return Refuse(message, "Save State Iterations must be larger than zero.");
  gPV.PVCSaveStateItr = value;
  return true;
}

bool O::setPVCCTGFileType(int value, std::string& message) {
  // The range is tested on the int before the cast; as a byte, 256 would pass for 0.
  if (value < 0 || value > 2) return Refuse(message, "CTG File Types must be 0, 1, or 2");
  gPV.PVCCTGFileType = static_cast<std::uint8_t>(value);
  return true;
}

bool O::setPVCInadequateVoltType(int value, std::string& message) {
  if (value < 0 || value > 2)
    return Refuse(message, "Inadequate Voltage Type must be 0, 1, or 2.");
  gPV.PVCInadequateVoltType = static_cast<std::uint8_t>(value);
  return true;
}

bool O::setPVCInadequateVoltLimitSet(int value, std::string& message) {
  // Counts from 1, not 0: 1 to 4 stand for the letters A to D that the field shows, so code using
  // it as an array index must subtract one.
  if (value < 1 || value > 4)
    return Refuse(message, "Inadequate Voltage Limit Set must be 1, 2, 3, or 4.");
  gPV.PVCInadequateVoltLimitSet = static_cast<std::uint8_t>(value);
  return true;
}

bool O::setPVCLockControls(int value, std::string& message) {
  // The upper bound is inclusive, which gives eight accepted values.
  if (value < 0 || value > 7) return Refuse(message, "Lock Controls must be between 0 and 7");
  gPV.PVCLockControls = static_cast<std::uint8_t>(value);
  return true;
}

// File names: path characters and dots allowed, except the archive prefix (neither).
#define KY_FILE_SETTER(Name, Dots, Path, Closing)                               \
  bool O::set##Name(const std::string& value, std::string& message) {          \
    if (!CheckFileName(value, Dots, Path, Closing, message)) return false;     \
    gPV.Name = value;                                                          \
    return true;                                                               \
  }
// In these setters the check comes first, so a refused name leaves the previous one in force. A
// path option passes true for both switches; the archive prefix passes false for both.
KY_FILE_SETTER(PVCStoreStatesWhere, true, true, kPrefixInvalid)
KY_FILE_SETTER(PVCOutFile, true, true, "The specified output file is invalid.")
KY_FILE_SETTER(PVCStateArchivePrefix, false, false, kPrefixInvalid)
KY_FILE_SETTER(CtgFileName, true, true, kPrefixInvalid)
KY_FILE_SETTER(PVCQVOptionsFile, true, true, kPrefixInvalid)
#undef KY_FILE_SETTER

// ---- Module operations ----

std::string O::PVLogFileName() {
  // Derives the log's name from the output file, so the two lie in the same folder: "out/pv.csv"
  // gives "out/pv_LOG.txt". An empty answer means that there is no log, either because saving is
  // off or because no output file is named.
  const std::string name = TrimCopy(gPV.PVCOutFile);
  if (name.empty() || !gPV.PVCSaveToFile) return {};
  // The extension: from the last dot after the last folder separator.
  const std::size_t folder = name.find_last_of("\\/:");
  const std::size_t dot = name.rfind('.');
  // A dot counts only when it follows the last separator. In "runs.v2/out" the dot belongs to the
  // folder, so the result is "runs.v2/out_LOG.txt" and not "runs_LOG.txt".
  const bool hasExtension = dot != std::string::npos && (folder == std::string::npos || dot > folder);
  return (hasExtension ? name.substr(0, dot) : name) + "_LOG.txt";
}

bool O::CheckOutputFolder(std::u16string& errorText) {
  // Cleared first, so that a success does not leave the text of an earlier failure behind.
  errorText.clear();
  const std::string name = TrimCopy(gPV.PVCOutFile);
  const std::size_t folder = name.find_last_of("\\/:");
  // A bare file name has no folder part to look for or create.
  if (folder == std::string::npos) return true;
  // The separator is kept, so "out/pv.csv" passes "out/" and "/pv.csv" passes "/" rather than an
  // empty text.
  return CheckOrCreateDirectory(UTF8ToWide(name.substr(0, folder + 1)), true, errorText);
}

// Keeps the megawatts unchanged when the system base changes. A step of 0.1 per unit on 100 MVA is
// 10 MW; on 200 MVA it has to become 0.05. Call it once for each change, with the new base first:
// swapped arguments scale the wrong way.
void RescalePVOptionsForMVABase(double newBase, double oldBase) {
  // Does nothing unless both bases are positive and finite. The negated tests catch NaN and the
  // finite tests infinity, either of which would spoil the four values for good.
  if (!(newBase > 0) || !(oldBase > 0) || !std::isfinite(newBase) || !std::isfinite(oldBase))
    return;
  const double ratio = oldBase / newBase;
  // Writes to the fields directly. The setter of the minimum step multiplies by the base that
  // GetSBase answers at that moment, so the result would depend on whether the base had already
  // been switched.
  for (float* value : {&gPV.PVCMinStep, &gPV.PVCIniStep, &gPV.PVCMaxShift,
                       &gPV.PVCMaxReverseShift})
    *value = static_cast<float>(*value * ratio);
}

}  // namespace ky
