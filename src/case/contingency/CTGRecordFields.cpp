// The fields of contingency records, blocks and the global actions (see CTGRecords.h).
#include <cmath>

#include "case/CTGSet.h"
#include "case/PowerSystem.h"
#include "case/contingency/CTGRecords.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/ElementFieldRow.h"
#include "network/NamedElementClass.h"
#include "objects/FileClass.h"
#include "objects/KyObjectText.h"
#include "options/ApplicationOptions.h"
#include "objects/KyObjectText.h"
#include "options/EnvironmentOptions.h"

namespace ky {

namespace {

namespace ctg_record_field {
// The numbers are matched together with a location, so one number can carry several values:
// CTGNItr gives the iterations at location 0, the number of actions at 1 and the unlinked actions
// at 2, and CTGRANK two ranks at 0 and 1. The class tables, the text readers and the text writers
// below must agree on these pairs.
inline constexpr std::uint16_t LoadMW = 71;
inline constexpr std::uint16_t GenMW = 93;
inline constexpr std::uint16_t CTGLabel = 204;
inline constexpr std::uint16_t CTGSkip = 205;
inline constexpr std::uint16_t CTGProc = 206;
inline constexpr std::uint16_t CTGSolved = 207;
inline constexpr std::uint16_t CTGViol = 208;
inline constexpr std::uint16_t CTGViolMaxLine = 209;
inline constexpr std::uint16_t CTGViolMinVolt = 210;
inline constexpr std::uint16_t CTGViolMaxVolt = 211;
inline constexpr std::uint16_t CTGVoltBin = 528;
inline constexpr std::uint16_t CTGBranchBin = 529;
inline constexpr std::uint16_t CTGIntBin = 530;
inline constexpr std::uint16_t CTGNItr = 557;
inline constexpr std::uint16_t CtgFileName = 625;
inline constexpr std::uint16_t CTGRANK = 762;
inline constexpr std::uint16_t CTGViolMaxInterface = 860;
inline constexpr std::uint16_t PVCritical = 1166;
inline constexpr std::uint16_t QVAutoplot = 1168;
inline constexpr std::uint16_t CTGUseMonExcept = 2706;
inline constexpr std::uint16_t CTGIgnoreSolutionOptions = 3045;
inline constexpr std::uint16_t AggrPercentOverload = 1015;
inline constexpr std::uint16_t AggrMVAOverload = 1230;
}  // namespace ctg_record_field

using V = TKyFieldValueType;
// These short names hold the authority put in the field tables below. In TCtgRec, the rows marked
// CTGRecordFieldsN are those for which PutDataText has no case of its own.
constexpr int CTGRecordFieldsE = KyAuthorityEditable;
constexpr int CTGRecordFieldsK = KyAuthorityKeyField;
constexpr int CTGRecordFieldsN = KyAuthorityNever;


// The blank after NO gives both answers three characters. IsYes trims its text first, so a padded
// "NO " read back is judged without the blank.
std::string YesNo(bool value) { return value ? "YES" : "NO "; }
bool IsYes(std::string_view text) { return TextToBoolean(TrimCopy(text)); }

// A negative width becomes 0 and negative decimals become 2 before formatting, while 0 decimals is
// kept as a real request for a whole number.
std::string Real(double value, int width, int decimals) {
  return FormatRealWithDecimals(width < 0 ? 0 : width, decimals < 0 ? 2 : decimals, value);
}

// The descriptor of the action records: their SUBDATA blocks and the fields their file
// records carry.
class TCTGRecordClass : public TNamedObjectClass {
 public:
  // The string arguments and the field list are taken by value and moved on, so the descriptor
  // owns its copies and callers can pass temporaries, as the StaticClass methods do.
  TCTGRecordClass(TKyObjectClassSpec spec, std::string typeName, std::u16string pretty, std::u16string path,
                  bool contingency, std::vector<TKyFieldAddress> fileFields)
      : TNamedObjectClass(std::move(spec), std::move(typeName), std::move(pretty), std::move(path)),
        contingency_(contingency), fileFields_(std::move(fileFields)) {}
  // The flag given at construction decides which SUBDATA blocks are returned. In this code it is
  // true for TCtgRec and false for the global actions and the element blocks.
  std::vector<const TKyObjectClass*> GetSubDataClasses() const override {
    return CTGRecordSubDataClasses(contingency_);
  }
  // A field already in the list at the same location is left alone, so calling this twice or with
  // a list that is partly filled adds no duplicates. The same field at another location still
  // counts as new, which lets CTGRANK enter at both 0 and 1.
  void addFileFormatFields(TSGFieldList& list) const override {
    for (const TKyFieldAddress& f : fileFields_)
      if (list.IndexOfField(f.FieldType, f.Location) < 0) list.AddField(f.FieldType, f.Location);
  }

 private:
  bool contingency_;
  std::vector<TKyFieldAddress> fileFields_;
};

}  // namespace

// The descriptor is a function-local static: it is built on the first call, by one thread only,
// and lives on afterwards. The spec asks for the parent's StaticClass while it is being built, so
// the parent exists first whatever the order in which source files are initialised.
const TKyObjectClass& TCTGRecNaked::StaticClass() {
  static const TCTGRecordClass cls(
      [] {
        TKyObjectClassSpec spec;
        spec.ClassName = "TCTGRecNaked";
        spec.Parent = &TKyDataObject::StaticClass();
        spec.Fields = {ElementFieldRow(ctg_record_field::CTGSkip, V::Text, 0, CTGRecordFieldsE)};
        return spec;
      }(),
      "GlobalContingencyActions", u"Global Contingency Actions", u"Contingency", false, {{ctg_record_field::CTGSkip, 0}});
  return cls;
}

// A block adds a label to the skip field of its parent and uses that label as its primary key. The
// key must name a field and location that the class can answer, here CTGLabel at 0, which
// SGGetFieldText returns from name_.
const TKyObjectClass& TCTGElementBlock::StaticClass() {
  static const TCTGRecordClass cls(
      [] {
        TKyObjectClassSpec spec;
        spec.ClassName = "TCTGElementBlock";
        spec.Parent = &TCTGRecNaked::StaticClass();
        spec.Fields = {ElementFieldRow(ctg_record_field::CTGLabel, V::Text, 0, CTGRecordFieldsE)};
        spec.PrimaryKeyFields = {{ctg_record_field::CTGLabel, 0}};
        return spec;
      }(),
      "CTGElementBlock", u"Contingency Element Block", u"Contingency", false,
      {{ctg_record_field::CTGLabel, 0}, {ctg_record_field::CTGSkip, 0}});
  return cls;
}

// Editable rows are the contingency's own settings, and the CTGRecordFieldsK rows are results that
// PutDataText can still take in, for example from a file. The third argument of a row follows the
// highest location that SGGetFieldText tells apart: 2 for CTGNItr, 1 for CTGRANK. A new field
// needs its row here and a case in the methods below.
const TKyObjectClass& TCtgRec::StaticClass() {
  static const TCTGRecordClass cls(
      [] {
        TKyObjectClassSpec spec;
        spec.ClassName = "TCtgRec";
        spec.Parent = &TCTGElementBlock::StaticClass();
        spec.Fields = {ElementFieldRow(ctg_record_field::CTGProc, V::Text, 0, CTGRecordFieldsK),
                       ElementFieldRow(ctg_record_field::CTGSolved, V::Text, 0, CTGRecordFieldsK),
                       ElementFieldRow(ctg_record_field::CTGViol, V::Integer, 0, CTGRecordFieldsN),
                       ElementFieldRow(ctg_record_field::CTGViolMaxLine, V::Real, 0, CTGRecordFieldsN),
                       ElementFieldRow(ctg_record_field::CTGViolMinVolt, V::Real, 0, CTGRecordFieldsN),
                       ElementFieldRow(ctg_record_field::CTGViolMaxVolt, V::Real, 0, CTGRecordFieldsN),
                       ElementFieldRow(ctg_record_field::CTGViolMaxInterface, V::Real, 0, CTGRecordFieldsN),
                       ElementFieldRow(ctg_record_field::CTGVoltBin, V::Integer, 0, CTGRecordFieldsN),
                       ElementFieldRow(ctg_record_field::CTGBranchBin, V::Integer, 0, CTGRecordFieldsN),
                       ElementFieldRow(ctg_record_field::CTGIntBin, V::Text, 0, CTGRecordFieldsN),
                       ElementFieldRow(ctg_record_field::CTGNItr, V::Integer, 2, CTGRecordFieldsK),
                       ElementFieldRow(ctg_record_field::CTGRANK, V::Real, 1, CTGRecordFieldsK),
                       ElementFieldRow(ctg_record_field::LoadMW, V::Real, 0, CTGRecordFieldsK),
                       ElementFieldRow(ctg_record_field::GenMW, V::Real, 0, CTGRecordFieldsK),
                       ElementFieldRow(ctg_record_field::CtgFileName, V::Text, 0, CTGRecordFieldsE),
                       ElementFieldRow(ctg_record_field::CTGUseMonExcept, V::Text, 0, CTGRecordFieldsE),
                       ElementFieldRow(ctg_record_field::CTGIgnoreSolutionOptions, V::Text, 0, CTGRecordFieldsE),
                       ElementFieldRow(ctg_record_field::PVCritical, V::Text, 0, CTGRecordFieldsN),
                       ElementFieldRow(ctg_record_field::QVAutoplot, V::Text, 0, CTGRecordFieldsE),
                       ElementFieldRow(ctg_record_field::AggrPercentOverload, V::Real, 0, CTGRecordFieldsN),
                       ElementFieldRow(ctg_record_field::AggrMVAOverload, V::Real, 0, CTGRecordFieldsN)};
        spec.PrimaryKeyFields = {{ctg_record_field::CTGLabel, 0}};
        return spec;
      }(),
      "Contingency", u"Contingency", u"Contingency", true,
      {{ctg_record_field::CTGLabel, 0}, {ctg_record_field::CTGSkip, 0}, {ctg_record_field::CTGNItr, 0}, {ctg_record_field::CTGProc, 0}, {ctg_record_field::CTGSolved, 0},
       {ctg_record_field::CtgFileName, 0}, {ctg_record_field::LoadMW, 0}, {ctg_record_field::GenMW, 0}, {ctg_record_field::CTGRANK, 0}, {ctg_record_field::CTGRANK, 1},
       {ctg_record_field::QVAutoplot, 0}});
  return cls;
}

// This one uses TNamedObjectClass directly and not TCTGRecordClass, so it takes its SUBDATA blocks
// and file fields from that base. Its parent is still TCTGRecNaked, whose skip field it builds on.
const TKyObjectClass& TPostPowerFlowSolutionActions::StaticClass() {
  static const TNamedObjectClass cls(
      [] {
        TKyObjectClassSpec spec;
        spec.ClassName = "TPostPowerFlowSolutionActions";
        spec.Parent = &TCTGRecNaked::StaticClass();
        return spec;
      }(),
      "PostPowerFlowActions", u"Post Power Flow Actions", u"Options");
  return cls;
}

// ---- Global actions ----

std::string TCTGRecNaked::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                         std::uint8_t decimals, int reserved) const {
  if (fieldType == ctg_record_field::CTGSkip && location == 0) return YesNo(Skip);
  return TKyDataObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
}

// The skip flag is stored and reported as handled whatever the text is, since text that IsYes does
// not accept simply means no. Other fields and locations go to the base class, whose answer is
// passed on.
bool TCTGRecNaked::PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                               int location) {
  if (fieldType == ctg_record_field::CTGSkip && location == 0) {
    Skip = IsYes(value);
    return true;
  }
  return TKyDataObject::PutDataText(fieldType, value, extraText, location);
}

// The skip flag flips without a question to the user: ask is cleared and the captions stay as they
// were given. Other fields are left wholly to the base class, including what it does with ask.
bool TCTGRecNaked::Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
                          std::u16string& yesCaption, std::u16string& noCaption, const std::string& text) {
  if (fieldType != ctg_record_field::CTGSkip)
    return TKyDataObject::Toggle(fieldType, location, forceOn, forceOff, ask, yesCaption, noCaption, text);
  ask = false;
  // Both forced: a probe whether the cell toggles (the grids ask it while painting).
  Skip = KyToggledBoolean(Skip, forceOn, forceOff);
  return true;
}

// A comment made of blanks only counts as empty and is replaced by the action's own text for field
// 499. Comments with other text are kept, so the method can be called again without overwriting
// them.
void TCTGRecNaked::FillBlankComments() {
  for (const auto& a : Actions().All())
    if (TrimCopy(a->Comment).empty()) a->Comment = a->SGGetField(499, 0, 0, 0);
}

// ---- Blocks ----

std::string TCTGElementBlock::whoAmI(int /*style*/, int /*width*/) const { return TrimCopy(name_); }

// The label is returned as it is stored, while whoAmI trims it; code that compares the two must
// allow for outer blanks.
std::string TCTGElementBlock::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                             std::uint8_t decimals, int reserved) const {
  if (fieldType == ctg_record_field::CTGLabel && location == 0) return name_;
  return TCTGRecNaked::SGGetFieldText(fieldType, location, width, decimals, reserved);
}

// The label goes through PutLabel and is not written to name_ directly, and ShowPutDataMessages
// decides whether that call may show messages. The value is handed over untrimmed.
bool TCTGElementBlock::PutDataText(std::uint16_t fieldType, const std::string& value,
                                   const std::string& extraText, int location) {
  if (fieldType == ctg_record_field::CTGLabel && location == 0) {
    PutLabel(value, ShowPutDataMessages());
    return true;
  }
  return TCTGRecNaked::PutDataText(fieldType, value, extraText, location);
}

// ---- Contingencies ----

int TCtgRec::CountViolations(bool branch, bool interface, bool disconnected, bool voltage) const {
  return (branch ? NBranchViol : 0) + (interface ? NInterfaceViol : 0) +
         (disconnected ? NDisconnectedViol : 0) + (voltage ? NVoltViol : 0);
}

namespace {

// The fields a worker never writes: the contingency's name and its own settings, and how
// many actions it has.
bool IsDefinitionField(std::uint16_t fieldType, int location) {
  switch (fieldType) {
    case ctg_record_field::CTGLabel:
    case ctg_record_field::CTGSkip:
    case ctg_record_field::CtgFileName:
    case ctg_record_field::CTGUseMonExcept:
    case ctg_record_field::CTGIgnoreSolutionOptions:
    case ctg_record_field::QVAutoplot: return true;
    // Location 1 is the number of actions, which belongs to the definition. Location 0, the
    // iterations, is a result, and location 2, the unlinked actions, is also answered from the
    // blank record while a worker holds this one.
    case ctg_record_field::CTGNItr: return location == 1;
    default: return false;
  }
}

// What a record without results shows; never changed after it is made.
const TCtgRec& RecordWithoutResults() {
  // The record is made on first use and deliberately kept for the life of the process, so no
  // destructor runs at exit and the returned reference stays valid.
  static const TCtgRec* const blank = new TCtgRec("");
  return *blank;
}

}  // namespace

std::string TCtgRec::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                    std::uint8_t decimals, int reserved) const {
  // While a worker holds the record its results are the worker's: they show as not solved.
  if (HeldForWorker() && !IsDefinitionField(fieldType, location))
    return RecordWithoutResults().SGGetFieldText(fieldType, location, width, decimals, reserved);
  switch (fieldType) {
    case ctg_record_field::CTGProc: return YesNo(Processed);
    case ctg_record_field::CTGSolved: return YesNo(Solved);
    case ctg_record_field::CTGViol:
      // Three states are told apart: nothing before processing, "Unsolved" after a failed
      // solution, and a number after a good one. A "0" therefore means solved without violations,
      // not a missing result.
      if (!Processed) return {};
      return Solved ? std::to_string(CountViolations(true, true, true, true)) : "Unsolved";
    // Loadings are kept as a fraction of the limit and shown in percent, so 1.05 becomes 105.
    // RecomputeViolationSummaries leaves -1 when there is no such violation, which shows as empty
    // here.
    case ctg_record_field::CTGViolMaxLine: return MaxBranchLoading > 0 ? Real(MaxBranchLoading * 100.0, width, decimals) : "";
    case ctg_record_field::CTGViolMaxInterface:
      return MaxInterfaceLoading > 0 ? Real(MaxInterfaceLoading * 100.0, width, decimals) : "";
    // Unlike the loadings, a voltage of 0 is shown, since only the negative start value -1 stands
    // for no violation.
    case ctg_record_field::CTGViolMinVolt: return MinVolt >= 0 ? Real(MinVolt, width, decimals) : "";
    case ctg_record_field::CTGViolMaxVolt: return MaxVolt >= 0 ? Real(MaxVolt, width, decimals) : "";
    case ctg_record_field::CTGVoltBin:
    case ctg_record_field::CTGBranchBin: {
      // The record's violations within the overview's bins of the owning set.
      if (!Processed) return {};
      if (!Solved) return "Unsolved";
      // The bins belong to the contingency set of the case, so a record without a case cannot be
      // counted and shows nothing.
      if (!GetCase()) return {};
      const int kind = fieldType == ctg_record_field::CTGVoltBin ? 0 : 1;
      return std::to_string(GetCase()->CTGSet().VisualBins().CountInBin(kind, -1, *this));
    }
    // No number is given for this field: it is empty except when the solution failed.
    case ctg_record_field::CTGIntBin: return Processed && !Solved ? "Unsolved" : "";
    case ctg_record_field::CTGNItr:
      if (location == 0) return Processed ? std::to_string(NIterations) : std::string();
      if (location == 1) return std::to_string(Actions().Count());
      return std::to_string(Actions().CountKind(ctg_kind::Unlinked));
    case ctg_record_field::CTGRANK: return Real(location == 0 ? RankValue0 : RankValue1, width, decimals);
    case ctg_record_field::LoadMW:
    case ctg_record_field::GenMW: {
      const double value = fieldType == ctg_record_field::LoadMW ? LoadMWLost : GenMWLost;
      // A loss of at most 0.00001 in stored units is treated as none and left empty. Larger values
      // are multiplied by the display base: 0.5 with a base of 100 shows as 50.
      return std::fabs(value) <= 1e-5 ? std::string() : Real(value * GetDisplaySBase(), width, decimals);
    }
    // An empty name is written as "none", which PutDataText turns back into an empty name, so the
    // text survives a round trip through a file.
    case ctg_record_field::CtgFileName: return CtgFileName.empty() ? "none" : CtgFileName;
    case ctg_record_field::CTGUseMonExcept: {
      static constexpr const char* kUse[] = {"Use", "Ignore", "Only"};
      // The array has three entries, so the test keeps a stored value of 3 or more from reading
      // past its end.
      return UseMonitoringExceptions < 3 ? kUse[UseMonitoringExceptions] : "";
    }
    case ctg_record_field::CTGIgnoreSolutionOptions: return YesNo(IgnoreSolutionOptions);
    case ctg_record_field::PVCritical: return YesNo(PVCritical);
    case ctg_record_field::QVAutoplot: return YesNo(QVAutoplot);
    // The two aggregate values are not stored: each request walks the violation chain again, so
    // they follow the present kinds and limits but cost more on long chains.
    case ctg_record_field::AggrPercentOverload: return Real(AggrPercentOverload(), width, decimals);
    case ctg_record_field::AggrMVAOverload: return Real(AggrMVAOverload(), width, decimals);
    default: return TCTGElementBlock::SGGetFieldText(fieldType, location, width, decimals, reserved);
  }
}

bool TCtgRec::PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                          int location) {
  const std::string text = TrimCopy(value);
  bool ok = false;
  switch (fieldType) {
    case ctg_record_field::CTGProc: Processed = IsYes(text); return true;
    case ctg_record_field::CTGSolved: Solved = IsYes(text); return true;
    case ctg_record_field::CTGNItr:
      // Locations 1 and 2 are counted from the action list and have nothing to store, so the write
      // is refused.
      if (location != 0) return false;
      // The present count is passed as the default, so text that is not a number leaves it
      // unchanged.
      NIterations = ShortStrToLongIntDef(text, NIterations);
      return true;
    case ctg_record_field::CTGRANK: {
      // The returned number is used only when ok is set. Unreadable text keeps the old rank and
      // the field still counts as handled.
      const double v = DotOrLocaleStrToRealCheck(text, ok, 0);
      if (ok) (location == 0 ? RankValue0 : RankValue1) = static_cast<float>(v);
      return true;
    }
    case ctg_record_field::LoadMW:
    case ctg_record_field::GenMW: {
      const double v = DotOrLocaleStrToRealCheck(text, ok, 0);
      // This undoes the scaling in SGGetFieldText: 50 entered with a display base of 100 is stored
      // as 0.5. Both sides must use the same base, or a saved value would change when it is read
      // again.
      if (ok) (fieldType == ctg_record_field::LoadMW ? LoadMWLost : GenMWLost) = static_cast<float>(v / GetDisplaySBase());
      return true;
    }
    case ctg_record_field::CtgFileName:
      CtgFileName = UpperTrim(text) == "NONE" ? std::string() : text;
      return true;
    case ctg_record_field::CTGUseMonExcept:
      if (!text.empty()) {
        // Only the first letter decides, in either case, so "only" and "O" both give 2, and
        // another letter keeps the present choice. The cast to unsigned char is needed because
        // std::toupper is undefined for negative character values.
        const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
        if (c == 'U') UseMonitoringExceptions = 0;
        if (c == 'I') UseMonitoringExceptions = 1;
        if (c == 'O') UseMonitoringExceptions = 2;
      }
      return true;
    case ctg_record_field::CTGIgnoreSolutionOptions: IgnoreSolutionOptions = IsYes(text); return true;
    case ctg_record_field::QVAutoplot: QVAutoplot = IsYes(text); return true;
    // The base class gets the original value, not the trimmed text, so a label keeps the blanks it
    // was given.
    default: return TCTGElementBlock::PutDataText(fieldType, value, extraText, location);
  }
}

bool TCtgRec::Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
                     std::u16string& yesCaption, std::u16string& noCaption, const std::string& text) {
  ask = false;
  switch (fieldType) {
    case ctg_record_field::CtgFileName:
      yesCaption = u"None";
      // With both flags forced the call is only a probe, so it must return before the dialog opens
      // or the name changes.
      if (forceOn && forceOff) return true;
      if (!forceOn && !forceOff) {
        // A click: the record's own post-contingency file is chosen in the front end's
        // file dialog; Cancel (or no front end) keeps the present one.
        std::string chosen = CtgFileName;
        if (FileClass::BrowseForFile(true, "aux", chosen, "Post-Contingency Auxiliary File",
                                     "Auxiliary File (*.aux)|*.aux|All Files (*.*)|*.*"))
          PutData(fieldType, chosen, location);
      } else {
        // Forcing in just one direction clears the file name without a dialog, by way of PutData
        // and the word "none".
        PutData(fieldType, "none", location);
      }
      return true;
    case ctg_record_field::QVAutoplot: QVAutoplot = KyToggledBoolean(QVAutoplot, forceOn, forceOff); return true;
    case ctg_record_field::CTGIgnoreSolutionOptions:
      IgnoreSolutionOptions = KyToggledBoolean(IgnoreSolutionOptions, forceOn, forceOff);
      return true;
    case ctg_record_field::CTGUseMonExcept:
      if (forceOn && forceOff) return true;
      // The choice moves on in a circle, 0 to 1 to 2 and back to 0, that is Use, Ignore, Only. The
      // caption is read after the step, so it names the new choice; a probe returns earlier and
      // changes nothing.
      UseMonitoringExceptions = static_cast<std::uint8_t>((UseMonitoringExceptions + 1) % 3);
      yesCaption = UTF8ToWide(SGGetField(fieldType, 0, 0, 0));
      return true;
    default: return TCTGElementBlock::Toggle(fieldType, location, forceOn, forceOff, ask, yesCaption, noCaption, text);
  }
}

int TCtgRec::EnterAuthorityLevel(std::uint16_t fieldType, int location) const {
  // Locations above 0 are counts of actions, which PutDataText refuses to store, so they must not
  // be offered for entry.
  if (fieldType == ctg_record_field::CTGNItr && location > 0) return KyAuthorityNever;
  return TCTGElementBlock::EnterAuthorityLevel(fieldType, location);
}

int TCtgRec::CheckValidity(int mode, std::uint16_t fieldType, int location, std::string& reason) const {
  // Skipping is tested first, so a skipped contingency gives this reason even if the base class
  // would have found another one.
  if (Skip) {
    reason = "Contingency is set to be skipped";
    return 0;
  }
  return TCTGElementBlock::CheckValidity(mode, fieldType, location, reason);
}

}  // namespace ky
