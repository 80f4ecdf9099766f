/*
 * Keeps the contingency analysis options in one process-wide structure, gCtg, and describes them
 * as numbered rows for display, entry and storage. Entered text is turned into a value by a row's
 * own reader where it has one, then goes to a static setter, which stores it or refuses it with a
 * message. Options that come in variants share a field number and are told apart by a location,
 * and the rows, captions, getters and setters must agree on those locations. The private solution
 * options are held as two parallel blank-separated lists, names and values, which must keep the
 * same number of items. ClassInfo assembles the rows and captions once, on first use.
 */
#include "options/CTGOptions.h"

#include <memory>
#include <optional>
#include <string_view>

#include "foundation/FieldNumbers.h"
#include "foundation/NumericHelpers.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyObjectText.h"
#include "objects/PutDataRefusals.h"
#include "options/FieldTypeCaptionOptionsClass.h"
#include "options/OptionRowHelpers.h"
#include "options/SolutionOptionBlock.h"
#include "options/SolutionOptions.h"

namespace ky {

const TCTGFactorySettings CTGFactorySettings{};

namespace {

TCTGDefaults gCtg;

using R = TCTGDefaults;
using O = TCTGOptions;
using namespace option_rows;

// The position in this table is the threshold number used throughout: it also indexes
// kThresholdRefusals and the three threshold arrays in gCtg. Position 1, for example, is field 698
// and the low voltage decrease, so a reordering must be made in all of them.
constexpr std::uint16_t kThresholdFields[KyCtgThresholdCount] = {697, 698, 699, 700};
constexpr const char* kThresholdRefusals[KyCtgThresholdCount] = {
    "Base Case Flow Increase must be non-negative", "Low Voltage Decrease must be non-negative",
    "High Voltage Increase must be non-negative", "Interface Flow Increase must be non-negative"};
// The refusal text in setCTG_ReportFieldSeparator spells out the same characters, so the two must
// change together.
constexpr std::string_view kSeparators = "!@#$%^&*,;~";

// "CHECK", "ALWAYS" or "NEVER" by the first letter; a number is the option's own; another word
// is none.
std::optional<int> ReadActionStatus(const std::string& text) {
  const std::string u = UpperTrim(text);
  // An empty entry means CHECK, and only the first letter is compared, so "c" and "Check" both
  // give 0.
  if (u.empty() || u[0] == 'C') return 0;
  if (u[0] == 'A') return 1;
  if (u[0] == 'N') return 2;
  // The number is returned without a range test: "7" gives 7 here and is refused by the row that
  // called.
  if (const std::optional<std::int32_t> n = StrictIntText(u)) return *n;
  return std::nullopt;
}

// Decides by the first letter alone, and an empty or unmatched text becomes 0. Every path returns
// a value, which the row for field 981 relies on when it dereferences the result without a test; a
// path returning nullopt would make that undefined.
std::optional<int> ReadMakeUpPower(const std::string& text) {
  const std::string u = UpperTrim(text);
  if (u.empty()) return 0;
  switch (u[0]) {
    case 'G':
    case 'N':
      return 1;
    case 'P':
    case 'S':
      return 2;
    default:
      return 0;
  }
}

// The position of a name is the option value it stands for, so the lists passed in must follow the
// numbering: 1 with {"CHECK", "ALWAYS", "NEVER"} gives "ALWAYS". A value outside the list gives an
// empty text instead of reading past its end.
std::string NameOf(std::int64_t value, std::initializer_list<const char*> names) {
  if (value < 0 || value >= static_cast<std::int64_t>(names.size())) return {};
  return *(names.begin() + value);
}

// Returns a reference so that the same lookup serves reading and writing. Neither argument is
// checked: the threshold must lie in 0 to KyCtgThresholdCount - 1, and any location other than 1
// or 2 lands on the base thresholds. The public accessors test both before they call.
float& Threshold(int threshold, int location) {
  const auto t = static_cast<std::size_t>(threshold);
  if (location == 1) return gCtg.CTG_BCNeverLessBounds[t];
  if (location == 2) return gCtg.CTG_BCAlwaysMoreBounds[t];
  return gCtg.CTG_BCThresholds[t];
}

std::vector<TOptionFieldDef> BuildRows() {
  // Rows are given as member pointers, so one pointer picks out the same option in the live values
  // and in the factory settings.
  TOptionDefs<R> d(gCtg, CTGFactorySettings);
  using enum TOptionReset;
  // Marks a yes/no row as one that toggles through its setter. ClassInfo sets the class default to
  // Never, so a new row that should toggle has to be wrapped in this.
  const auto toggled = [](TOptionFieldDef& row) -> TOptionFieldDef& {
    return row.Toggling(TOptionToggle::AnswerSetter);
  };
  d.Add(757, 0, &R::CTG_CalculationMethod, Case)
      .SetterInteger(IntSetter(&O::setCTG_CalculationMethod));
  d.Add(1832, 0, &R::RTCTGAnaMode, Case);
  d.Add(769, 0, &R::ReactivePowerModel, Init)
      .SetterInteger(IntSetter(&O::setReactivePowerModel));
  d.Add(789, 0, &R::ActionStatus, Init)
      .SetterInteger(IntSetter(&O::setActionStatus))
      .Shown([](int, int) { return NameOf(gCtg.ActionStatus, {"CHECK", "ALWAYS", "NEVER"}); })
      .Entered([](const std::string& text, std::string& m) {
        const std::optional<int> status = ReadActionStatus(text);
        // Unknown words and numbers outside 0 to 2 both stop here with a message naming the
        // choices, so the setter below receives only a valid value: " never " arrives as 2, "7"
        // does not arrive.
        if (!status || *status < 0 || *status > 2) {
          m = "Action Status takes \"CHECK\", \"ALWAYS\" or \"NEVER\" (0, 1 or 2)";
          return false;
        }
        return O::setActionStatus(*status, m);
      });
  toggled(d.Add(770, 0, &R::AllowAmpLimits, Init));
  toggled(d.Add(1167, 0, &R::RetryRobustSolutionProcess, Init));
  d.Add(981, 0, &R::UseAreaPartsMakeUpPower, Init)
      .SetterInteger(IntSetter(&O::setUseAreaPartsMakeUpPower))
      .Shown([](int, int) {
        return NameOf(gCtg.UseAreaPartsMakeUpPower,
                      {"Area Part Factors", "Gen Part Factors", "Same as Power Flow"});
      })
      .Entered([](const std::string& text, std::string& m) {
        return O::setUseAreaPartsMakeUpPower(*ReadMakeUpPower(text), m);
      });
  d.Add(600, 0, &R::ConvergenceTol, Init).SetterReal([](long double v, std::string&) {
    return O::setConvergenceTol(static_cast<double>(v));
  });
  // The private solution options as "name = value, ..." (entered by files and scripts).
  d.Add(3098, 0, &R::SolutionOptionNames, Init)
      .Authority(KyAuthorityKeyField)
      .Shown([](int, int) { return O::SolutionOptionsText(); })
      .Entered([](const std::string& text, std::string& m) {
        // The entry counts as accepted even if some items were bad: the good ones are stored and
        // the message lists the others.
        m = O::SetSolutionOptionsText(text);
        return true;
      });
  // Has no field number and is identified by its name. Its items pair by position with those of
  // SolutionOptionNames, so changing one list alone breaks the pairing.
  d.Add(0, 0, &R::SolutionOptionValues, Init, "CTGSolutionOptionValues");
  toggled(d.Add(695, 0, &R::CTG_AlwaysSaveResults, Init));
  d.Add(696, 0, &R::CTG_WhatToDoWithBC, Case)
      .SetterInteger(IntSetter(&O::setCTG_WhatToDoWithBC));
  // Location 0 of each threshold field is the base threshold. The lambda captures t by value
  // because it is called long after the loop variable is gone; a reference would dangle.
  for (int t = 0; t < KyCtgThresholdCount; ++t)
    d.Add(kThresholdFields[t], 0, &R::CTG_BCThresholds, static_cast<std::size_t>(t), Case)
        .SetterReal([t](long double v, std::string& m) {
          return O::setCTG_BCThreshold(t, 0, static_cast<double>(v), m);
        });
  // Field 696 holds an integer choice at location 0 and yes/no flags at 1 to 3. The numbering is
  // repeated in getCTG_WhatToDoWithBCFlag and setCTG_WhatToDoWithBCFlag.
  d.Add(696, 1, &R::CTG_BCNeverLess, Case);
  d.Add(696, 2, &R::CTG_BCAlwaysMore, Case);
  d.Add(696, 3, &R::CTG_BCVoltageInPercent, Case);
  toggled(d.Add(1619, 0, &R::CTG_BCVoltSensReporting, Case));
  toggled(d.Add(2124, 0, &R::CTG_BCDiscBusReporting, Case));
  // The location in the row and the one passed to the setter must be the same: field 698 at
  // location 2 shows CTG_BCAlwaysMoreBounds[1], and setCTG_BCThreshold(1, 2, ...) writes that same
  // element.
  for (int t = 0; t < KyCtgThresholdCount; ++t) {
    const auto i = static_cast<std::size_t>(t);
    d.Add(kThresholdFields[t], 1, &R::CTG_BCNeverLessBounds, i, Case)
        .SetterReal([t](long double v, std::string& m) {
          return O::setCTG_BCThreshold(t, 1, static_cast<double>(v), m);
        });
    d.Add(kThresholdFields[t], 2, &R::CTG_BCAlwaysMoreBounds, i, Case)
        .SetterReal([t](long double v, std::string& m) {
          return O::setCTG_BCThreshold(t, 2, static_cast<double>(v), m);
        });
  }
  d.Add(1620, 0, &R::CTG_BCVoltSensThreshold, Case)
      .SetterReal(RealSetter(&O::setCTG_BCVoltSensThreshold));
  d.Add(1621, 0, &R::CTG_BCVoltSensMonitorFilter, Case);
  // Read with the low 7 bits as the default; 0 to 7 stored, anything else refused.
  d.Add(701, 0, &R::CTG_ReportIDBusBy, Case)
      .ReadInteger([] { return static_cast<std::int64_t>(gCtg.CTG_ReportIDBusBy & 0x7F); })
      .Entered([](const std::string& text, std::string& message) {
        // Text that is no number falls back to the masked present value, so with 133 stored it
        // yields 5 (133 & 0x7F), which passes the range test and is stored as 5.
        const int v = ShortStrToIntDef(std::string_view(text).substr(0, 255),
                                       gCtg.CTG_ReportIDBusBy & 0x7F);
        if (v < 0 || v > 7) {
          message = "the option is a whole number from 0 to 7";
          return false;
        }
        return O::setCTG_ReportIDBusBy(v);
      });
  toggled(d.Add(702, 0, &R::CTG_ReportAll, Case));
  toggled(d.Add(703, 0, &R::CTG_ReportOptionSettings, Case));
  toggled(d.Add(704, 0, &R::CTG_ReportMonitoredAreas, Case));
  toggled(d.Add(705, 0, &R::CTG_ReportMonitoredZones, Init));
  toggled(d.Add(706, 0, &R::CTG_ReportCaseSummary, Case));
  toggled(d.Add(707, 0, &R::CTG_ReportBaseCaseOutages, Case));
  toggled(d.Add(708, 0, &R::CTG_ReportBusVoltageExtremes, Init));
  toggled(d.Add(709, 0, &R::CTG_ReportLargestBranchFlow, Init));
  toggled(d.Add(710, 0, &R::CTG_ReportLargestInterfaceFlow, Init));
  toggled(d.Add(711, 0, &R::CTG_ReportCondense, Init));
  toggled(d.Add(712, 0, &R::CTG_ReportOnlyViolations, Init));
  toggled(d.Add(713, 0, &R::CTG_ReportCreateTables, Init));
  // One character of the untrimmed text; an empty text is refused like a wrong character.
  d.Add(714, 0, &R::CTG_ReportFieldSeparator, Init)
      .SetterText([](const std::string& v, std::string& m) {
        // Only the first character counts: ",;" stores a comma, while " ," is refused because the
        // blank comes first.
        return O::setCTG_ReportFieldSeparator(v.empty() ? '\0' : v[0], m);
      })
      .Entered([](const std::string& text, std::string& m) {
        return O::setCTG_ReportFieldSeparator(text.empty() ? '\0' : text[0], m);
      });
  toggled(d.Add(1046, 0, &R::CTG_ReportInactiveViolations, Init));
  toggled(d.Add(1087, 0, &R::CTG_ReportLineFlow, Case));
  toggled(d.Add(1088, 0, &R::CTG_ReportInterfaceFlow, Case));
  toggled(d.Add(1089, 0, &R::CTG_ReportBusHighVolt, Case));
  toggled(d.Add(1090, 0, &R::CTG_ReportBusLowVolt, Case));
  toggled(d.Add(1091, 0, &R::CTG_ReportOnlyNonZero, Case));
  toggled(d.Add(1140, 0, &R::CTG_ReportBranchChangeFlowVio, Case));
  toggled(d.Add(1143, 0, &R::CTG_ReportInterfaceChangeFlowVio, Case));
  toggled(d.Add(1141, 0, &R::CTG_ReportVoltDecreaseVio, Case));
  toggled(d.Add(1142, 0, &R::CTG_ReportVoltIncreaseVio, Case));
  d.Add(1144, 0, &R::CTG_ReportMaxVioPerType, Case)
      .FixedWidth(10)
      .SetterInteger(IntSetter(&O::setCTG_ReportMaxVioPerType));
  // Location 0 holds nothing: an empty text, and any entry is accepted and ignored.
  d.AddExternal(625, 0, TOptionKind::Text)
      .ReadText([] { return std::string(); })
      .SetterText([](const std::string&, std::string&) { return true; });
  // Location 1 is also the only one getCtgFileName and setCtgFileName act on.
  d.Add(625, 1, &R::CtgPostAuxFile, Case);
  d.Add(920, 0, &R::CTGFullSave, Case)
      .FixedWidth(4)
      .SetterInteger(IntSetter(&O::setCTGFullSave));
  d.Add(921, 0, &R::CTGFullSaveTypes, Case).FixedWidth(8).SetterInteger(
      [](std::int64_t v, std::string&) {
        if (v < 0 || v > 65535)
          NoteKyValueRefusal("the result types saved are the bits of a 16-bit word: a whole number from 0 to 65535");
        return O::setCTGFullSaveTypes(ClampToInt(v));
      });
  toggled(d.Add(1126, 0, &R::CTGSaveInKYB, Case));
  d.Add(1129, 0, &R::CTGStoreLODFS, Case)
      .FixedWidth(2)
      .SetterInteger(IntSetter(&O::setCTGStoreLODFS));
  d.Add(868, 0, &R::Thread, Init).FixedWidth(1).SetterInteger(IntSetter(&O::setThread));
  return d.Take();
}

// Supplies captions for rows at locations above 0, building most of them from the field's own
// caption plus a suffix. Each field and location pair here has to match a row added in BuildRows.
std::vector<TOptionFieldTexts> Captions() {
  std::vector<TOptionFieldTexts> texts;
  for (std::uint16_t ft : kThresholdFields) {
    texts.push_back({ft, 1, FieldTypeCaption(ft) + u" Never Less", u"", u""});
    texts.push_back({ft, 2, FieldTypeCaption(ft) + u" Always More", u"", u""});
  }
  texts.push_back({696, 1, FieldTypeCaption(696) + u" Never Less", u"", u""});
  texts.push_back({696, 2, FieldTypeCaption(696) + u" Always More", u"", u""});
  texts.push_back({696, 3, u"Treat Voltage Changes in Percentage", u"", u""});
  texts.push_back({625, 1, u"CTG Post Auxiliary File", u"", u""});
  return texts;
}

}  // namespace

// The base class is handed the two solution option lists of gCtg, the same strings that the row
// for field 3098 and SetSolutionOptionsText work on.
TCTGOptions::TCTGOptions()
    : TOptionsWithSolutionBlock(ClassInfo(), gCtg.SolutionOptionNames,
                                gCtg.SolutionOptionValues) {}

const TApplicationOptionsClass& TCTGOptions::ClassInfo() {
  // Initialized once, on the first call, with rows and captions together; later calls return the
  // same object. Create is only stored here, because constructing a TCTGOptions calls ClassInfo
  // again and must not happen during this initialization.
  static const TFieldTypeCaptionOptionsClass cls(
      [] {
        TApplicationOptionsClassSpec spec;
        spec.ClassName = "TCTGOptions";
        spec.Options = BuildRows();
        spec.Create = [] { return std::make_unique<TCTGOptions>(); };
        // Applies to rows that do not choose a toggle themselves; the ones wrapped in toggled in
        // BuildRows do.
        spec.DefaultToggle = TOptionToggle::Never;
        // A function rather than a ready list, so SolutionOptionBlockClass is called when the list
        // is asked for and not while this class is being set up.
        spec.SubDataClasses = [] {
          return std::vector<const TKyObjectClass*>{&SolutionOptionBlockClass()};
        };
        return spec;
      }(),
      Captions());
  return cls;
}

const TCTGDefaults& TCTGOptions::Values() { return gCtg; }
// Replaces all options at once and bypasses the setters, so no range is tested: the caller must
// pass values the setters would have accepted.
void TCTGOptions::SetValues(const TCTGDefaults& values) { gCtg = values; }

// ---- Getters ----

#define KY_GETTER(Type, Name) \
  Type O::get##Name() { return gCtg.Name; }
// The text getters return references into gCtg. A reference kept across a later set or SetValues
// shows the new text, so a caller that needs the old one must copy it.
KY_GETTER(int, CTG_CalculationMethod)
KY_GETTER(bool, RTCTGAnaMode)
KY_GETTER(int, ReactivePowerModel)
KY_GETTER(int, ActionStatus)
KY_GETTER(bool, AllowAmpLimits)
KY_GETTER(bool, RetryRobustSolutionProcess)
KY_GETTER(int, UseAreaPartsMakeUpPower)
KY_GETTER(float, ConvergenceTol)
KY_GETTER(const std::string&, SolutionOptionNames)
KY_GETTER(const std::string&, SolutionOptionValues)
KY_GETTER(bool, CTG_AlwaysSaveResults)
KY_GETTER(int, CTG_WhatToDoWithBC)
KY_GETTER(bool, CTG_BCVoltSensReporting)
KY_GETTER(bool, CTG_BCDiscBusReporting)
KY_GETTER(float, CTG_BCVoltSensThreshold)
KY_GETTER(const std::string&, CTG_BCVoltSensMonitorFilter)
KY_GETTER(int, CTG_ReportIDBusBy)
KY_GETTER(bool, CTG_ReportAll)
KY_GETTER(bool, CTG_ReportOptionSettings)
KY_GETTER(bool, CTG_ReportMonitoredAreas)
KY_GETTER(bool, CTG_ReportMonitoredZones)
KY_GETTER(bool, CTG_ReportCaseSummary)
KY_GETTER(bool, CTG_ReportBaseCaseOutages)
KY_GETTER(bool, CTG_ReportBusVoltageExtremes)
KY_GETTER(bool, CTG_ReportLargestBranchFlow)
KY_GETTER(bool, CTG_ReportLargestInterfaceFlow)
KY_GETTER(bool, CTG_ReportCondense)
KY_GETTER(bool, CTG_ReportOnlyViolations)
KY_GETTER(bool, CTG_ReportCreateTables)
KY_GETTER(bool, CTG_ReportInactiveViolations)
KY_GETTER(bool, CTG_ReportLineFlow)
KY_GETTER(bool, CTG_ReportInterfaceFlow)
KY_GETTER(bool, CTG_ReportBusHighVolt)
KY_GETTER(bool, CTG_ReportBusLowVolt)
KY_GETTER(bool, CTG_ReportOnlyNonZero)
KY_GETTER(bool, CTG_ReportBranchChangeFlowVio)
KY_GETTER(bool, CTG_ReportInterfaceChangeFlowVio)
KY_GETTER(bool, CTG_ReportVoltDecreaseVio)
KY_GETTER(bool, CTG_ReportVoltIncreaseVio)
KY_GETTER(int, CTG_ReportMaxVioPerType)
KY_GETTER(int, CTGFullSave)
KY_GETTER(int, CTGFullSaveTypes)
KY_GETTER(bool, CTGSaveInKYB)
KY_GETTER(int, CTGStoreLODFS)
KY_GETTER(int, Thread)
#undef KY_GETTER

bool O::getCTG_WhatToDoWithBCFlag(int location) {
  // Location 0 of the field is the integer choice and not a flag, so it answers false here, as
  // does any location above 3.
  if (location == 1) return gCtg.CTG_BCNeverLess;
  if (location == 2) return gCtg.CTG_BCAlwaysMore;
  return location == 3 && gCtg.CTG_BCVoltageInPercent;
}

float O::getCTG_BCThreshold(int threshold, int location) {
  // The test protects the array access in Threshold, which would also answer a location of 3 with
  // the base threshold. A bad index reads as 0, which looks the same as a threshold set to 0.
  if (threshold < 0 || threshold >= KyCtgThresholdCount || location < 0 || location > 2)
    return 0.0f;
  return Threshold(threshold, location);
}

char O::getCTG_ReportFieldSeparator() {
  // setCTG_ReportFieldSeparator never stores an empty text, but SetValues can bring one in; '$'
  // then stands in, where reading the first character would give a null character.
  return gCtg.CTG_ReportFieldSeparator.empty() ? '$' : gCtg.CTG_ReportFieldSeparator[0];
}

std::string O::getCtgFileName(int location) {
  return location == 1 ? gCtg.CtgPostAuxFile : std::string();
}

// ---- Setters ----

#define KY_PLAIN_SETTER(Name, Type) \
  bool O::set##Name(Type value) {   \
    gCtg.Name = value;              \
    return true;                    \
  }
// These options have no invalid values, so the setters answer true without a test. They return
// bool to follow the same convention as the setters that can refuse.
KY_PLAIN_SETTER(RTCTGAnaMode, bool)
KY_PLAIN_SETTER(AllowAmpLimits, bool)
KY_PLAIN_SETTER(RetryRobustSolutionProcess, bool)
KY_PLAIN_SETTER(SolutionOptionNames, const std::string&)
KY_PLAIN_SETTER(SolutionOptionValues, const std::string&)
KY_PLAIN_SETTER(CTG_AlwaysSaveResults, bool)
KY_PLAIN_SETTER(CTG_BCVoltSensReporting, bool)
KY_PLAIN_SETTER(CTG_BCDiscBusReporting, bool)
KY_PLAIN_SETTER(CTG_BCVoltSensMonitorFilter, const std::string&)
KY_PLAIN_SETTER(CTG_ReportAll, bool)
KY_PLAIN_SETTER(CTG_ReportOptionSettings, bool)
KY_PLAIN_SETTER(CTG_ReportMonitoredAreas, bool)
KY_PLAIN_SETTER(CTG_ReportMonitoredZones, bool)
KY_PLAIN_SETTER(CTG_ReportCaseSummary, bool)
KY_PLAIN_SETTER(CTG_ReportBaseCaseOutages, bool)
KY_PLAIN_SETTER(CTG_ReportBusVoltageExtremes, bool)
KY_PLAIN_SETTER(CTG_ReportLargestBranchFlow, bool)
KY_PLAIN_SETTER(CTG_ReportLargestInterfaceFlow, bool)
KY_PLAIN_SETTER(CTG_ReportCondense, bool)
KY_PLAIN_SETTER(CTG_ReportOnlyViolations, bool)
KY_PLAIN_SETTER(CTG_ReportCreateTables, bool)
KY_PLAIN_SETTER(CTG_ReportInactiveViolations, bool)
KY_PLAIN_SETTER(CTG_ReportLineFlow, bool)
KY_PLAIN_SETTER(CTG_ReportInterfaceFlow, bool)
KY_PLAIN_SETTER(CTG_ReportBusHighVolt, bool)
KY_PLAIN_SETTER(CTG_ReportBusLowVolt, bool)
KY_PLAIN_SETTER(CTG_ReportOnlyNonZero, bool)
KY_PLAIN_SETTER(CTG_ReportBranchChangeFlowVio, bool)
KY_PLAIN_SETTER(CTG_ReportInterfaceChangeFlowVio, bool)
KY_PLAIN_SETTER(CTG_ReportVoltDecreaseVio, bool)
KY_PLAIN_SETTER(CTG_ReportVoltIncreaseVio, bool)
KY_PLAIN_SETTER(CTGSaveInKYB, bool)
#undef KY_PLAIN_SETTER

// An enumeration of 0 to 2: stores the value when it lies there, else refuses with Text.
#define KY_RANGE_SETTER(Name, Text)                                  \
  bool O::set##Name(int value, std::string& message) {               \
    if (value < 0 || value > 2) return Refuse(message, Text);        \
    gCtg.Name = static_cast<decltype(gCtg.Name)>(value);             \
    return true;                                                     \
  }
KY_RANGE_SETTER(CTG_CalculationMethod, "Calculation Method must be between 0 and 2")
KY_RANGE_SETTER(ReactivePowerModel, "Reactive Power Model must be between 0 and 2")
KY_RANGE_SETTER(ActionStatus, "")
KY_RANGE_SETTER(UseAreaPartsMakeUpPower, "Makeup power option must be between 0 and 2")
KY_RANGE_SETTER(CTG_WhatToDoWithBC,
                std::to_string(value) +
                    " not a valid setting for what to do with Base Case Violations (0, 1 or 2)")
KY_RANGE_SETTER(CTGStoreLODFS, "StoreLODFs must be between 0 and 2")
#undef KY_RANGE_SETTER

bool O::setThread(int value, std::string& message) {
  // The range is tested on the int, before the narrowing to one byte: 257 would otherwise wrap to
  // 1 and pass.
  if (value < 1 || value > 2) return Refuse(message, "Thread must be 1 or 2");
  gCtg.Thread = static_cast<std::uint8_t>(value);
  return true;
}

bool O::setConvergenceTol(double value) {
  // Zero, negative numbers and a value that is not a number all fail this comparison and leave the
  // tolerance as it was. The answer is still true, so the recorded note is the only sign that
  // nothing was stored.
  if (value > 0) gCtg.ConvergenceTol = static_cast<float>(value);
  else
    NoteKyValueRefusal("the make-up power tolerance is a number greater than 0 (per unit of the system MVA base); "
                       "0 or below keeps the present one");
  return true;
}

bool O::setCTG_WhatToDoWithBCFlag(int location, bool value) {
  // A location outside 1 to 3 changes nothing and still answers true.
  if (location == 1) gCtg.CTG_BCNeverLess = value;
  if (location == 2) gCtg.CTG_BCAlwaysMore = value;
  if (location == 3) gCtg.CTG_BCVoltageInPercent = value;
  return true;
}

bool O::setCTG_BCThreshold(int threshold, int location, double value, std::string& message) {
  // An unknown threshold or location is ignored and reported as accepted. This has to come first,
  // since the refusal below uses the threshold as an index.
  if (threshold < 0 || threshold >= KyCtgThresholdCount || location < 0 || location > 2)
    return true;
  // The refusal names the threshold concerned: threshold 2 with -1 gives "High Voltage Increase
  // must be non-negative". The negated form also refuses a value that is not a number.
  if (!(value >= 0))
    return Refuse(message, kThresholdRefusals[static_cast<std::size_t>(threshold)]);
  Threshold(threshold, location) = static_cast<float>(value);
  return true;
}

bool O::setCTG_BCVoltSensThreshold(double value, std::string& message) {
  if (!(value >= 0)) return Refuse(message, "Voltage Sensitivity Change must be non-negative");
  gCtg.CTG_BCVoltSensThreshold = static_cast<float>(value);
  return true;
}

bool O::setCTG_ReportIDBusBy(int value) {
  // Stores without a test; the limit of 0 to 7 is applied where text is entered for field 701, so
  // code calling this directly must keep to it.
  gCtg.CTG_ReportIDBusBy = static_cast<std::uint8_t>(value);
  return true;
}

bool O::setCTG_ReportIDBusBy(int style, bool withNominalVoltage) {
  // The nominal voltage choice is carried by adding 4 to the style, so styles 0 to 3 become 4 to
  // 7: style 2 with the voltage is stored as 6. A style above 3 would leave the range that field
  // 701 accepts.
  return setCTG_ReportIDBusBy(withNominalVoltage ? style + 4 : style);
}

bool O::setCTG_ReportFieldSeparator(char value, std::string& message) {
  if (value == '\0' || kSeparators.find(value) == std::string_view::npos)
    return Refuse(message,
                  "The only Report Fields Separators allowed are ! @ # $ % ^ & * , ; ~");
  gCtg.CTG_ReportFieldSeparator = std::string(1, value);
  return true;
}

// Both ends get their own message. 65535 is the largest count accepted; 65536 would become 0 in 16
// bits.
bool O::setCTG_ReportMaxVioPerType(int value, std::string& message) {
  // The count is used as an unsigned 16-bit number: larger ones are refused, never wrapped.
  if (value <= 0 || value > 65535)
    return Refuse(message, value > 65535
                               ? "The maximum number of violations to report for each type "
                                 "must not exceed 65535"
                               : "The maximum number of violations to report for each type "
                                 "must be greater than 0");
  gCtg.CTG_ReportMaxVioPerType = value;
  return true;
}

bool O::setCtgFileName(int location, const std::string& value) {
  if (location == 1) gCtg.CtgPostAuxFile = value;
  return true;
}

bool O::setCTGFullSave(int value, std::string& message) {
  if (value < 0) return Refuse(message, "FullSave must be greater than zero");
  // Large numbers are capped at 255 instead of wrapping in the one-byte field: 300 is stored as
  // 255, where a bare cast would give 44.
  gCtg.CTGFullSave = static_cast<std::uint8_t>(value > 255 ? 255 : value);
  return true;
}

bool O::setCTGFullSaveTypes(int value) {
  gCtg.CTGFullSaveTypes = static_cast<std::uint16_t>(value);
  return true;
}

// ---- Module operations ----

bool O::IsDCCalculationMethod() {
  // Methods 1 and 2 both count as DC, so method 2 answers true here and in
  // IsDCWithPhaseShiftersMethod.
  return gCtg.CTG_CalculationMethod == 1 || gCtg.CTG_CalculationMethod == 2;
}

bool O::IsDCWithPhaseShiftersMethod() { return gCtg.CTG_CalculationMethod == 2; }

bool O::SavesFullBusVoltages() { return WordBitIsSet(gCtg.CTGFullSaveTypes, 1); }

// Lifts the "never less" and "always more" bounds to the base threshold where they lie below it,
// and never lowers one. With a base of 5, a never-less bound of 3 becomes 5 and an always-more
// bound of 10 stays. Does nothing while CTG_BCNeverLess is off, even for the always-more bounds.
void O::RaiseBaseCaseBounds() {
  if (!gCtg.CTG_BCNeverLess) return;
  // Needed only for the setter's signature: a base above a non-negative bound is itself
  // non-negative, so the setter has nothing to refuse.
  std::string message;
  for (int t = 0; t < KyCtgThresholdCount; ++t) {
    const float base = Threshold(t, 0);
    if (base > Threshold(t, 1)) setCTG_BCThreshold(t, 1, base, message);
    if (base > Threshold(t, 2)) setCTG_BCThreshold(t, 2, base, message);
  }
}

// Joins the two lists by position into text that SetSolutionOptionsText can read back: names "A B"
// with values "1 2" give "A = 1, B = 2".
std::string O::SolutionOptionsText() {
  if (TrimCopy(gCtg.SolutionOptionNames).empty()) return {};
  const std::vector<std::string> names = SplitOptionItems(gCtg.SolutionOptionNames, " ");
  const std::vector<std::string> values = SplitOptionItems(gCtg.SolutionOptionValues, " ");
  // With unequal counts the pairing is unknown, so the result is empty rather than values shown
  // under the wrong names.
  if (names.size() != values.size()) return {};
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += ", ";
    text += names[i] + " = " + values[i];
  }
  return text;
}

// Parses "name = value, ..." into local lists and replaces the stored ones at the end. Bad items
// are skipped and collected in the returned message, while the good ones still take effect; an
// empty result means nothing was wrong. Blank text clears both lists.
std::string O::SetSolutionOptionsText(const std::string& text) {
  if (TrimCopy(text).empty()) {
    gCtg.SolutionOptionNames.clear();
    gCtg.SolutionOptionValues.clear();
    return {};
  }
  const std::vector<std::string> items = SplitOptionItems(text, ",");
  // Leaves before anything is assigned, so the present options stay.
  if (items.empty()) return "Incorrect format. CTG solution options will not change.";
  std::string names;
  std::string values;
  std::string messages;
  const auto note = [&messages](const std::string& m) {
    if (!messages.empty()) messages += ", ";
    messages += m;
  };
  for (const std::string& item : items) {
    const std::size_t eq = item.find('=');
    // Without an equals sign eq is npos and this takes the whole item. The value must be guarded
    // separately, because npos + 1 wraps to 0 and would take the whole item as the value.
    const std::string name = TrimCopy(item.substr(0, eq));
    std::string value = eq == std::string::npos ? std::string() : TrimCopy(item.substr(eq + 1));
    // Exactly one equals sign with text on both sides is required: "A", "A =" and "A = 1 = 2" are
    // all reported and skipped.
    if (eq == std::string::npos || item.find('=', eq + 1) != std::string::npos || name.empty() ||
        value.empty()) {
      note("Incorrect Format: " + item);
      continue;
    }
    // The name must be a variable of the solution options class. The value is not checked against
    // that variable here.
    if (!TKyObject::VariableNameToFieldType(TTesSolutionOptions::ClassInfo(), name).Ok) {
      note("Unknown Variable: " + name);
      continue;
    }
    // A value holding a blank stays one item of the blank-separated values.
    if (value.find(' ') != std::string::npos && !(value.size() > 1 && value.front() == '"' &&
                                                  value.back() == '"'))
      value = KyQuoteText(value, '"');
    // Both lists grow together, and only after the checks above, so their counts stay equal as
    // SolutionOptionsText requires. Appending a name before a check that can skip the item would
    // shift all later pairs.
    names += (names.empty() ? "" : " ") + name;
    values += (values.empty() ? "" : " ") + value;
  }
  // The new lists replace the old ones and are not merged into them: an option absent from the
  // text is dropped, and if each item was skipped both lists end up empty.
  gCtg.SolutionOptionNames = names;
  gCtg.SolutionOptionValues = values;
  return messages;
}

}  // namespace ky
