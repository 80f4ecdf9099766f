// The fields of contingency actions as grids, auxiliary files and scripts see them, their
// validity, the status toggle and the row colours of the solution stages (see CTGAction.h).
#include "case/PowerSystem.h"
#include "case/contingency/CTGAction.h"
#include "case/contingency/CTGRecords.h"
#include "foundation/CaptionLookup.h"
#include "foundation/FieldNumbers.h"
#include "objects/PutDataRefusals.h"
#include "foundation/StringClass.h"
#include "network/ElementFieldRow.h"
#include "network/ElementKeyFields.h"
#include "objects/BasicObj.h"
#include "network/NamedElementClass.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/PSShuntObject.h"
#include "network/dc/DCLine.h"
#include "network/groups/InjectionGroup.h"
#include "network/interfaces/Interface.h"
#include "objects/KyObjectText.h"
#include "options/ApplicationOptions.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

namespace ctg_action_field {
// Presents one contingency action as numbered fields that can be read, written, checked, toggled
// and coloured. SGGetFieldText reads them and PutDataText stores the editable ones, while
// CheckValidity, Toggle and GetFieldColor work from the same status, criteria and target object of
// the action. The text of the action itself comes from GetFileText, GetPTIText or
// GetDescriptionText, chosen by field location and by two settings shared by the whole program.
// The four StaticClass functions describe the action types with one key layout, which differs in
// whether the holder's label takes part.
inline constexpr std::uint16_t BusNum = 1;
inline constexpr std::uint16_t CTGLabel = 204;
inline constexpr std::uint16_t WhoAmI = 499;
inline constexpr std::uint16_t FilterName = 659;
inline constexpr std::uint16_t Comment = 718;
inline constexpr std::uint16_t ActionStatus = 789;
inline constexpr std::uint16_t ElementID = 1712;
}  // namespace ctg_action_field

// Picks the WhoAmI text at locations other than 1 and 2: 1 is the file text by numbers, 2 the
// exchange format, 3 the file text by names, and other values the description.
int gActionTextFormat = 0;
// Passed on as the description style; kinds with buses get 4 more, so the default 2 becomes 6 for
// a branch.
int gActionDescriptionStyle = 2;

// Indexed directly by ActionStatus, so the order has to agree with the ctg_status codes and with
// kNext in Toggle.
constexpr const char* kStatusNames[] = {"CHECK", "ALWAYS", "NEVER", "POSTCHECK"};
constexpr const char* kStatusWordsReason = "the field takes \"CHECK\", \"ALWAYS\", \"NEVER\" or \"POSTCHECK\"";

// An action's keys in DATA sections: the contingency or block that holds it (none for the
// case's one global and post power flow lists), its text by numbers (by names or labels as
// the secondary keys) and the name of its model criteria.
TKyObjectClassSpec ActionSpec(const char* className, bool named) {
  TKyObjectClassSpec spec;
  spec.ClassName = className;
  // The loop value is also the location of WhoAmI: 1 builds the primary keys and 2 the secondary
  // ones. A named type thus gets label, text 1 and criteria as primary keys, in that order.
  for (const int text : {1, 2}) {
    std::vector<TKyFieldAddress>& keys = text == 1 ? spec.PrimaryKeyFields : spec.SecondaryKeyFields;
    if (named) keys.push_back({ctg_action_field::CTGLabel, 0});
    keys.push_back({ctg_action_field::WhoAmI, text});
    keys.push_back({ctg_action_field::FilterName, 0});
  }
  // The three editable rows are the ones PutDataText stores here; the other four are derived from
  // the target object or the holder.
  spec.Fields = {ElementFieldRow(ctg_action_field::BusNum, TKyFieldValueType::Integer, 1, KyAuthorityNever),
                 ElementFieldRow(ctg_action_field::WhoAmI, TKyFieldValueType::Text, 2, KyAuthorityNever),
                 ElementFieldRow(ctg_action_field::FilterName, TKyFieldValueType::Text, 0, KyAuthorityEditable),
                 ElementFieldRow(ctg_action_field::Comment, TKyFieldValueType::Text, 0, KyAuthorityEditable),
                 ElementFieldRow(ctg_action_field::ActionStatus, TKyFieldValueType::Text, 0, KyAuthorityEditable),
                 ElementFieldRow(ctg_action_field::ElementID, TKyFieldValueType::Text, 0, KyAuthorityNever),
                 ElementFieldRow(ctg_action_field::CTGLabel, TKyFieldValueType::Text, 0, KyAuthorityNever)};
  return spec;
}

// Looks at the first letter only, ignoring case and outer blanks, so "a", "Always" and "ALWAYS"
// are the same. Blank or unknown text gives no value and leaves the decision to the caller:
// PutDataText refuses unknown words, Toggle leaves the status alone.
std::optional<std::uint8_t> StatusFromText(std::string_view text) {
  const std::string t = TrimCopy(text);
  if (t.empty()) return std::nullopt;
  // The cast matters because toupper is undefined for negative char values, which bytes above 127
  // can be.
  switch (std::toupper(static_cast<unsigned char>(t[0]))) {
    case 'A': return ctg_status::Always;
    case 'C': return ctg_status::Check;
    case 'N': return ctg_status::Never;
    case 'P': return ctg_status::PostCheck;
    default: return std::nullopt;
  }
}

// Kinds whose second bus number is shown at location 1 of the bus field; a three-winding
// transformer shows its first bus only.
bool IsBranchLike(std::uint8_t kind) {
  return kind == ctg_kind::Branch || kind == ctg_kind::SeriesCap || kind == ctg_kind::DCLine ||
         kind == ctg_kind::PhaseShifter;
}

// Whether the action ends a solution stage: a power flow, or a block call whose block solves.
bool EndsStage(const TCTGElement& action) {
  if (action.ObjectKind == ctg_kind::SolvePowerFlow) return true;
  if (action.ObjectKind != ctg_kind::Block) return false;
  // A call whose block is not linked fails the cast and so does not end a stage.
  const auto* block = dynamic_cast<const TCTGElementBlock*>(action.TheObject);
  return block && block->Actions().HasSolvePowerFlow();
}

}  // namespace

// Builds the columns of one action row; textLocation 1 asks for the text by numbers and 2 for the
// text by names or labels.
TSGFieldList CTGActionRowFields(bool named, int textLocation) {
  TSGFieldList fields;
  if (named) fields.AddField(ctg_action_field::CTGLabel, 0);
  fields.AddField(ctg_action_field::WhoAmI, textLocation);
  for (const std::uint16_t field : {ctg_action_field::FilterName, ctg_action_field::ActionStatus,
                                    ctg_action_field::Comment})
    fields.AddField(field, 0);
  return fields;
}

int GetActionTextFormat() { return gActionTextFormat; }
void SetActionTextFormat(int format) { gActionTextFormat = format; }
int GetActionDescriptionStyle() { return gActionDescriptionStyle; }
void SetActionDescriptionStyle(int style) { gActionDescriptionStyle = style; }

namespace {

// An action type: its file rows name the action by its keys (the secondary ones while a file
// is written by names or labels) and carry its status and comment.
class TCTGActionClass : public TNamedObjectClass {
 public:
  TCTGActionClass(const char* className, bool named, std::string typeName, std::u16string pretty)
      : TNamedObjectClass(ActionSpec(className, named), std::move(typeName), std::move(pretty), u"Contingency"),
        named_(named) {}
  void addFileFormatFields(TSGFieldList& list) const override {
    // Outside an auxiliary file write the text is by numbers; during one, the key style decides.
    const bool byNumbers = !AuxFileWriteActive() || AuxKeyIdentifierStyle() == KyKeyIdentifierPrimary;
    // Fields already in the list are skipped, so a second call adds nothing. Location is compared
    // too, hence WhoAmI at 1 and at 2 count as different fields.
    for (const TSGFieldTypeBusLoc& f : CTGActionRowFields(named_, byNumbers ? 1 : 2))
      if (list.IndexOfField(f.FieldType, f.Location) < 0) list.AddField(f.FieldType, f.Location);
  }

 private:
  bool named_;
};

}  // namespace

const TKyObjectClass& TContingencyElement::StaticClass() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const TCTGActionClass cls("TContingencyElement", true, "ContingencyElement", u"Contingency Element");
  return cls;
}
const TKyObjectClass& TCTGElementBlockElement::StaticClass() {
  static const TCTGActionClass cls("TCTGElementBlockElement", true, "CTGElementBlockElement",
                                   u"Contingency Block Element");
  return cls;
}
const TKyObjectClass& TGlobalContingencyActionsElement::StaticClass() {
  // False leaves the label out of both the keys and the row, because no named record holds these
  // actions.
  static const TCTGActionClass cls("TGlobalContingencyActionsElement", false, "GlobalContingencyActionsElement",
                                   u"Global Contingency Actions Element");
  return cls;
}
const TKyObjectClass& TPostPowerFlowActionsElement::StaticClass() {
  static const TCTGActionClass cls("TPostPowerFlowActionsElement", false, "PostPowerFlowActionsElement",
                                   u"Post Power Flow Actions Element");
  return cls;
}

// An action without criteria counts as met, and so does one whose criteria cannot be evaluated
// because the service or its IsMet hook is not set.
bool TCTGElement::CriteriaMetNow() const {
  if (!ModelCriteria) return true;
  const TKyCTGCriteriaServices* services = GetCTGCriteriaServices();
  return !services || !services->IsMet || services->IsMet(ModelCriteria);
}

std::string TCTGElement::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                        std::uint8_t decimals, int reserved) const {
  switch (fieldType) {
    case ctg_action_field::BusNum: {
      std::int32_t bus1 = 0, bus2 = 0, bus3 = 0;
      std::string id;
      // No second object is passed, so the destination of a move does not show up as a second bus.
      GetActionElementIdentifiers(TheObject, nullptr, ObjectKind, Action, bus1, bus2, bus3, id);
      // A bus number of zero means none and gives empty text. A branch from 101 to 205 gives "101"
      // at location 0 and "205" at location 1.
      if (location == 0 && bus1 != 0) return std::to_string(bus1);
      if (location == 1 && IsBranchLike(ObjectKind) && bus2 != 0) return std::to_string(bus2);
      return {};
    }
    case ctg_action_field::WhoAmI:
      if (location == 1) return GetFileText(0);
      // By labels while an auxiliary file is written with labels, else by names.
      if (location == 2) return GetFileText(AuxFileWriteActive() && AuxKeyIdentifierStyle() == KyKeyIdentifierLabel ? 2 : 1);
      switch (gActionTextFormat) {
        case 1: return GetFileText(0);
        case 3: return GetFileText(1);
        case 2: {
          // An empty result means the exchange format has no wording for this action; the
          // description is then shown behind a notice.
          std::string text = GetPTIText(false, false);
          return text.empty() ? "Event not allowed in PTI: " + GetDescriptionText(2) : text;
        }
        default: {
          // Elements with buses are described with their buses' style.
          const bool withBuses = (ObjectKind >= ctg_kind::Branch && ObjectKind <= ctg_kind::Bus) ||
                                 ObjectKind == ctg_kind::SeriesCap || ObjectKind >= ctg_kind::DCLine;
          return GetDescriptionText(withBuses ? 4 + gActionDescriptionStyle : gActionDescriptionStyle);
        }
      }
    case ctg_action_field::FilterName:
      if (ModelCriteria) return CTGCriteriaName(ModelCriteria);
      // A criteria name that has no linked object is still shown, marked as unlinked: "Peak"
      // becomes "Unlinked: Peak".
      return UnlinkedCriteriaName.empty() ? std::string() : "Unlinked: " + UnlinkedCriteriaName;
    case ctg_action_field::Comment: return Comment;
    case ctg_action_field::CTGLabel: {
      // The name of the contingency or block that holds the action.
      const auto* holder = Owner ? dynamic_cast<const TCTGElementBlock*>(Owner->Owner()) : nullptr;
      return holder ? holder->GetName() : std::string();
    }
    // The range test keeps a status outside the table from reading past its end.
    case ctg_action_field::ActionStatus: return ActionStatus < 4 ? kStatusNames[ActionStatus] : std::string();
    case ctg_action_field::ElementID: {
      // A bus has no ID of its own, and the name returned for a block is dropped below. Interfaces
      // and injection groups give their name here.
      if (dynamic_cast<const TBus*>(TheObject)) return {};
      std::int32_t bus1 = 0, bus2 = 0, bus3 = 0;
      std::string id;
      GetActionElementIdentifiers(TheObject, nullptr, ObjectKind, Action, bus1, bus2, bus3, id);
      return dynamic_cast<const TCTGElementBlock*>(TheObject) ? std::string() : id;
    }
    default: return TKyObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
  }
}

bool TCTGElement::PutDataText(std::uint16_t fieldType, const std::string& value,
                              const std::string& extraText, int location) {
  switch (fieldType) {
    case ctg_action_field::FilterName: {
      const TKyCTGCriteriaServices* services = GetCTGCriteriaServices();
      // Without a case or a look-up service the criteria stay as they are and the value is still
      // reported as taken.
      if (!ps_ || !services || !services->Find) return true;
      // The last argument selects a model condition instead of a filter. Both are looked up first
      // because one name may belong to each.
      TKyObject* filter = services->Find(*ps_, value, false);
      TKyObject* condition = services->Find(*ps_, value, true);
      if (filter && condition && ShowPutDataMessages()) {
        const WideString question = GetMsgText("CTGAna", "KYS_Msg_Amodelfilterandamodelconditionbothexistwiththisnam:1") +
                                    u"\r\n" +
                                    GetMsgText("CTGAna", "KYS_Msg_Amodelfilterandamodelconditionbothexistwiththisnam:2") +
                                    u"\r\n" +
                                    GetMsgText("CTGAna", "KYS_Msg_Amodelfilterandamodelconditionbothexistwiththisnam:3");
        const int answer =
            KyMessageDlg(question, KyDlgInformation, KyBtnYes | KyBtnNo | KyBtnCancel, 0, KyResultYes, true);
        // Yes takes the filter and No the condition; Cancel keeps the present criteria.
        if (answer == KyResultYes) SetModelCriteria(filter);
        if (answer == KyResultNo) SetModelCriteria(condition);
      } else if (filter || condition) {
        // Reached when one of them exists, or when both do and messages are off; the filter then
        // wins. If neither exists the criteria do not change.
        SetModelCriteria(filter ? filter : condition);
      }
      return true;
    }
    case ctg_action_field::Comment:
      Comment = value;
      return true;
    case ctg_action_field::ActionStatus:
      // Blank text keeps the status and succeeds, while a word such as "X" is refused with a noted
      // reason.
      if (std::optional<std::uint8_t> status = StatusFromText(value)) ActionStatus = *status;
      else if (!IsBlankFieldText(value)) {
        NoteKyValueRefusal(kStatusWordsReason);
        return false;
      }
      return true;
    default: return TKyObject::PutDataText(fieldType, value, extraText, location);
  }
}

// Returns 1 when the field is in order, 0 when the action would not act at present, and -1 when
// something is missing or contradictory. The last two set the reason.
int TCTGElement::CheckValidity(int mode, std::uint16_t fieldType, int location, std::string& reason) const {
  // Tested before the field is looked at, so every field of an unlinked action reports -1.
  if (ObjectKind == ctg_kind::Unlinked) {
    reason = "The element this action references is not in the case";
    return -1;
  }
  if (fieldType == ctg_action_field::WhoAmI) {
    // Comes ahead of the status test, so even an ALWAYS call of a skipped block reports 0.
    if (const auto* block = dynamic_cast<const TCTGElementBlock*>(TheObject); block && block->Skip) {
      reason = "The contingency block this references is set to be skipped.";
      return 0;
    }
    if (ActionStatus == ctg_status::Always) return 1;
    if (ActionStatus == ctg_status::Never) {
      reason = "The status for this element is set to NEVER.";
      return 0;
    }
    // Reached by CHECK and POSTCHECK; ALWAYS and NEVER were settled above without evaluating the
    // criteria.
    if (CriteriaMetNow()) return 1;
    reason = "The Model Criteria is not presently met.";
    return 0;
  }
  if (fieldType == ctg_action_field::FilterName) {
    if (ModelCriteria) {
      // The WhoAmI test above ignores criteria under ALWAYS and NEVER, so having both is reported
      // as a contradiction.
      if (ActionStatus == ctg_status::Always) {
        reason = "Status for element is ctgeleALWAYS";
        return -1;
      }
      if (ActionStatus == ctg_status::Never) {
        reason = "Status for element is ctgeleNEVER";
        return -1;
      }
      return 1;
    }
    if (UnlinkedCriteriaName.empty()) return 1;
    reason = "This Model Criteria is not defined.";
    return -1;
  }
  return TKyObject::CheckValidity(mode, fieldType, location, reason);
}

bool TCTGElement::Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
                         std::u16string& yesCaption, std::u16string& noCaption, const std::string& text) {
  if (fieldType != ctg_action_field::ActionStatus)
    return TKyObject::Toggle(fieldType, location, forceOn, forceOff, ask, yesCaption, noCaption, text);
  // CHECK, ALWAYS, NEVER, POSTCHECK and round again.
  static constexpr std::uint8_t kNext[] = {ctg_status::Always, ctg_status::Never, ctg_status::PostCheck,
                                           ctg_status::Check};
  ask = false;
  // Given text sets the status by its first letter and unknown text changes nothing; blank text
  // steps to the next status.
  if (!TrimCopy(text).empty()) {
    if (std::optional<std::uint8_t> status = StatusFromText(text)) ActionStatus = *status;
  } else {
    // A status outside the table starts again at CHECK.
    ActionStatus = ActionStatus < 4 ? kNext[ActionStatus] : ctg_status::Check;
  }
  // The caption names what the next toggle will give: after stepping from CHECK to ALWAYS it reads
  // "NEVER".
  yesCaption = UTF8ToWide(kStatusNames[ActionStatus < 4 ? kNext[ActionStatus] : 0]);
  noCaption.clear();
  return true;
}

// Counts the stages that end before this action and alternates the colour with that count; -1
// means no colour of its own.
std::int32_t TCTGElement::GetFieldColor(std::uint16_t fieldType) const {
  if (!Owner || fieldType == 0) return -1;
  bool anyStage = false;
  int stage = 0;
  int before = 0;
  for (const auto& action : Owner->All()) {
    // Taken before the stage is counted, so a solving action belongs to the stage it ends. In the
    // list A, solve, B the values are 0, 0 and 1, and only B turns yellow.
    if (action.get() == this) before = stage;
    if (EndsStage(*action)) {
      anyStage = true;
      ++stage;
    }
  }
  if (!anyStage) return -1;
  // These colours hold blue in the high byte and red in the low one, so 0xFFFF00 is blue plus
  // green.
  if (ObjectKind == ctg_kind::Block && EndsStage(*this)) return 0xFFFF00;  // aqua
  return before % 2 == 0 ? KyWindowColor : 0x00FFFF;                      // yellow
}

}  // namespace ky
