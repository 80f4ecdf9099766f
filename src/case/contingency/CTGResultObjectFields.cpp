// The fields of the contingency objects that grids and auxiliary files show beside the
// records: the lines of what occurred during a contingency and the monitoring exceptions.
#include "case/contingency/CTGApply.h"
#include "case/contingency/CTGMonitoringExceptions.h"
#include "case/contingency/CTGRecords.h"
#include "foundation/StringClass.h"
#include "network/ElementFieldRow.h"
#include "network/NamedElementClass.h"
#include "objects/ModeFlags.h"

namespace ky {

namespace {

namespace ctg_result_field {
// The field rows, key lists and switch cases below all use these numbers, so a field keeps one
// number wherever it is declared, shown or edited. Two constants used in the same switch must
// differ, or the switch does not compile.
inline constexpr std::uint16_t CTGLabel = 204;
inline constexpr std::uint16_t CTGSkip = 205;
inline constexpr std::uint16_t LimViolID = 247;
inline constexpr std::uint16_t WhoAmI = 499;
inline constexpr std::uint16_t FilterName = 659;
inline constexpr std::uint16_t Comment = 718;
inline constexpr std::uint16_t ActionStatus = 789;
inline constexpr std::uint16_t CTGMonExceptStatus = 2668;
inline constexpr std::uint16_t CTGUseMonExcept = 2706;
inline constexpr std::uint16_t CTGWhatOccurred = 3040;
}  // namespace ctg_result_field


// Turns the exception setting of a contingency record into its display word. The number is the
// index into the table, so 0 gives "Use", 1 "Ignore" and 2 "Only", and reordering the words would
// change what stored values show.
std::string UseText(const TCtgRec* record) {
  static constexpr const char* kUse[] = {"Use", "Ignore", "Only"};
  // A null record, or a value of 3 or more, gives empty text instead of a read past the three
  // words.
  return record && record->UseMonitoringExceptions < 3 ? kUse[record->UseMonitoringExceptions] : std::string();
}

}  // namespace

const TKyObjectClass& TWhatOccurredDuringCTGRec::StaticClass() {
  // The class object is built by the lambda on the first call and kept for the rest of the run, so
  // each later call returns the same reference.
  static const TNamedObjectClass cls([] {
    TKyObjectClassSpec spec;
    spec.ClassName = "TWhatOccurredDuringCTGRec";
    spec.Fields = {ElementFieldRow(ctg_result_field::CTGLabel, 0), ElementFieldRow(ctg_result_field::CTGSkip, 0),
                   ElementFieldRow(ctg_result_field::WhoAmI, 0), ElementFieldRow(ctg_result_field::FilterName, 0),
                   ElementFieldRow(ctg_result_field::ActionStatus, 0), ElementFieldRow(ctg_result_field::Comment, 0),
                   ElementFieldRow(ctg_result_field::CTGWhatOccurred, 1)};
    // The key pairs the contingency label with the text at location 0, which SGGetFieldText
    // answers with the whole Text. Location 1 would give only Piece(5).
    spec.PrimaryKeyFields = {{ctg_result_field::CTGLabel, 0}, {ctg_result_field::CTGWhatOccurred, 0}};
    return spec;
  }(), "WhatOccurredDuringContingency", u"What Occurred During Contingency", u"Contingency");
  return cls;
}

std::string TWhatOccurredDuringCTGRec::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                                      std::uint8_t decimals, int reserved) const {
  switch (fieldType) {
    // Both links are tested before the name is read, so a line lacking its owner or contingency
    // shows an empty label.
    case ctg_result_field::CTGLabel: return Owner && Owner->Contingency ? Owner->Contingency->GetName() : std::string();
    case ctg_result_field::CTGSkip: return Skipped ? "Skipped" : "Applied";
    case ctg_result_field::WhoAmI: return Piece(1);
    case ctg_result_field::FilterName: return Piece(2);
    case ctg_result_field::ActionStatus: return Piece(3);
    case ctg_result_field::Comment: return Piece(4);
    case ctg_result_field::CTGWhatOccurred: return location == 1 ? Piece(5) : Text;
    default: return TKyObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
  }
}

const TKyObjectClass& TCTGSpecialLimitMonitoring::StaticClass() {
  static const TNamedObjectClass cls([] {
    TKyObjectClassSpec spec;
    spec.ClassName = "TCTGSpecialLimitMonitoring";
    spec.Fields = {ElementFieldRow(ctg_result_field::CTGLabel, 0), ElementFieldRow(ctg_result_field::CTGUseMonExcept, 0),
                   ElementFieldRow(ctg_result_field::LimViolID, 1),
                   ElementFieldRow(ctg_result_field::CTGMonExceptStatus, 0, KyAuthorityEditable)};
    spec.PrimaryKeyFields = {{ctg_result_field::CTGLabel, 0}, {ctg_result_field::LimViolID, 0}};
    // The two keys differ only in the location of the element field: 0 gives the identifier text,
    // 1 the label or key text chosen in SGGetFieldText.
    spec.SecondaryKeyFields = {{ctg_result_field::CTGLabel, 0}, {ctg_result_field::LimViolID, 1}};
    return spec;
  }(), "ContingencyMonitoringException", u"Contingency Monitoring Exception", u"Contingency");
  return cls;
}

std::string TCTGSpecialLimitMonitoring::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                                       std::uint8_t decimals, int reserved) const {
  switch (fieldType) {
    case ctg_result_field::CTGLabel: return Contingency ? Contingency->GetName() : std::string();
    // The setting is read from the contingency, so all exceptions of one contingency show the same
    // word. UseText accepts a null contingency.
    case ctg_result_field::CTGUseMonExcept: return UseText(Contingency);
    case ctg_result_field::LimViolID:
      if (!Element) return "UNLINKED " + UnlinkedText;
      if (location != 1) return Element->GetIdentifierText();
      // The label identifier while subdata keys are labels and the element carries one.
      if (GetSubDataKeyIdentifier() == 2)
        if (std::string label = Element->GetLabelIdentifier(); !label.empty()) return label;
      // Reached at location 1 when the subdata identifier setting is not 2, or when it is 2 but
      // the element has no label.
      return Element->GetKeyText();
    case ctg_result_field::CTGMonExceptStatus: return GetStatusText();
    default: return TKyObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
  }
}

// Only the status is stored. Text for another field is dropped and the result is still true, so
// true does not show that something changed.
bool TCTGSpecialLimitMonitoring::PutDataText(std::uint16_t fieldType, const std::string& value,
                                             const std::string& /*extraText*/, int /*location*/) {
  if (fieldType == ctg_result_field::CTGMonExceptStatus) PutStatusText(value);
  return true;
}

// The label, the use setting and the element are refused at every location, which matches
// PutDataText storing only the status. Other fields follow the base class.
int TCTGSpecialLimitMonitoring::EnterAuthorityLevel(std::uint16_t fieldType, int location) const {
  if (fieldType == ctg_result_field::CTGMonExceptStatus) return KyAuthorityEditable;
  if (fieldType == ctg_result_field::CTGLabel || fieldType == ctg_result_field::CTGUseMonExcept || fieldType == ctg_result_field::LimViolID)
    return KyAuthorityNever;
  return TKyObject::EnterAuthorityLevel(fieldType, location);
}

bool TCTGSpecialLimitMonitoring::Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff,
                                        bool& ask, std::u16string& yesCaption, std::u16string& noCaption,
                                        const std::string& text) {
  if (fieldType != ctg_result_field::CTGMonExceptStatus)
    return TKyObject::Toggle(fieldType, location, forceOn, forceOff, ask, yesCaption, noCaption, text);
  std::string caption;
  // This call has to come before the caption is converted, since it is given the string that
  // becomes yesCaption.
  ToggleStatus(forceOn, forceOff, text, caption);
  ask = false;
  yesCaption = UTF8ToWide(caption);
  noCaption.clear();
  return true;
}

// A negative result means the field is not valid, with the explanation in reason. The use setting
// is refused first, whatever the status, and the base class is asked only once the status check
// has passed.
int TCTGSpecialLimitMonitoring::CheckValidity(int mode, std::uint16_t fieldType, int location,
                                              std::string& reason) const {
  if (fieldType == ctg_result_field::CTGUseMonExcept) {
    reason = "This option is specified with the contingency record and is shown here for convience only.";
    return -1;
  }
  if (CheckStatusValidity(reason) < 0) return -1;
  return TKyObject::CheckValidity(mode, fieldType, location, reason);
}

}  // namespace ky
