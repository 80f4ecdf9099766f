// The rules of the contingency definition dialog (see CTGDefinitionEditor.h).
#include "analysis/contingency/CTGDefinitionEditor.h"

#include <algorithm>

#include "analysis/contingency/CTGListMaintenance.h"
#include "case/CTGSet.h"
#include "case/PowerSystem.h"
#include "case/contingency/CTGRecords.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "objects/KyObjectText.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

constexpr std::string_view kCTGDefinitionEditorSection = "CTGOpt";

std::u16string Msg(std::string_view key) { return GetMsgText(kCTGDefinitionEditorSection, key); }

void Refuse(const std::u16string& text) { KyMessageDlg(text, KyDlgInformation, KyBtnOK, 0, KyResultOK, false); }

// Only an explicit Yes counts; every other way of ending the question means no.
bool AskYes(const std::u16string& text) {
  return KyMessageDlg(text, KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultNo, false) == KyResultYes;
}

std::u16string AlreadyExists(const std::string& name) {
  return Msg("KYS_Msg_ContingencyNamedAlreadyExists:1") + UTF8ToWide(TrimCopy(name)) +
         Msg("KYS_Msg_ContingencyNamedAlreadyExists:2");
}

}  // namespace

TCTGDefinitionEditor::TCTGDefinitionEditor(TPowerSystem& ps, bool block) : ps_(ps), block_(block) {
  NewWorkingCopy();
}

// Defined here, where the record classes are complete, because the header only forward declares
// the class that working_ must destroy.
TCTGDefinitionEditor::~TCTGDefinitionEditor() = default;

std::string TCTGDefinitionEditor::DefaultName() const { return block_ ? "New Contingency Block" : "New Contingency"; }

// Blocks and contingencies are searched apart, so one of each may share a name. A blank name finds
// nothing, which lets callers pass an empty oldName_.
TCTGElementBlock* TCTGDefinitionEditor::FindByName(std::string_view name) const {
  const std::string trimmed = TrimCopy(name);
  if (trimmed.empty()) return nullptr;
  if (block_) {
    const TCTGElementBlockList& blocks = ps_.CTGSet().Blocks();
    for (int k = 0; k < blocks.Count(); ++k)
      if (AsciiSameText(TrimCopy(blocks.Get(k)->GetName()), trimmed)) return blocks.Get(k);
    return nullptr;
  }
  return ps_.CTGSet().FindByName(trimmed);
}

// A given name is taken as it is, even when a stored record has it; ShowRecord relies on that.
// Only the default name is made unique: with "New Contingency" and "New Contingency 1" stored, the
// loop stops at "New Contingency 2".
void TCTGDefinitionEditor::NewWorkingCopy(std::string_view name) {
  std::string chosen(name);
  if (chosen.empty()) {
    const std::string base = DefaultName();
    chosen = base;
    for (int n = 1; FindByName(chosen); ++n) chosen = base + " " + std::to_string(n);
  }
  // The class made here decides what follows: the casts to TCtgRec in ShowRecord and Save fail for
  // a block, which skips the fields only contingencies have.
  if (block_)
    working_ = std::make_unique<TCTGElementBlock>(chosen, &ps_);
  else
    working_ = std::make_unique<TCtgRec>(chosen, &ps_);
  new_ = true;
  renamed_ = false;
  oldName_.clear();
  Label = chosen;
  AuxFileName.clear();
  UseSpecificSolutionOptions = false;
  IgnoreAllSolutionOptions = false;
  MonitoringExceptionUse = 0;
}

// Record must not be the working copy itself, because NewWorkingCopy destroys that one before
// Record is read again. The reset also drops a pending rename and clears the dialog fields, so a
// block leaves none of the previous record's options behind.
void TCTGDefinitionEditor::ShowRecord(const TCTGElementBlock* record) {
  if (!record) {
    NewWorkingCopy();
    return;
  }
  NewWorkingCopy(record->GetName());
  working_->Assign(*record);
  new_ = false;
  Label = record->GetName();
  if (const auto* r = dynamic_cast<const TCtgRec*>(record)) {
    AuxFileName = r->CtgFileName;
    UseSpecificSolutionOptions = !r->SolutionOptionNames.empty();
    IgnoreAllSolutionOptions = r->IgnoreSolutionOptions;
    MonitoringExceptionUse = r->UseMonitoringExceptions;
  }
}

// The set is not touched until every question and check has passed. A refusal can still leave
// Label and the working copy changed, so the user carries on from there.
bool TCTGDefinitionEditor::Save() {
  // 1. A record with the default name is named first.
  if (working_->GetName() == DefaultName()) {
    const std::optional<std::string> answer =
        KyInputQuery(Msg("KYS_Msg_RenameContingency"), Msg("KYS_Msg_EnterANewNameForNewCtg"), Label);
    if (!answer || TrimCopy(*answer).empty()) return false;
    if (FindByName(*answer)) {
      Refuse(AlreadyExists(*answer));
      return false;
    }
    Label = *answer;
  }
  // 2. The name.
  working_->SetName(TrimCopy(Label));
  // 3. The contingency's own fields.
  if (auto* r = dynamic_cast<TCtgRec*>(working_.get())) {
    // Clamped before narrowing to a byte: 5 is stored as 2 and -1 as 0.
    r->UseMonitoringExceptions = static_cast<std::uint8_t>(std::clamp(MonitoringExceptionUse, 0, 2));
    r->CtgFileName = TrimCopy(AuxFileName);
    // Names and values belong together and are cleared together; ShowRecord takes non-empty names
    // to mean that the box is ticked.
    if (!UseSpecificSolutionOptions) {
      r->SolutionOptionNames.clear();
      r->SolutionOptionValues.clear();
    } else if (TrimCopy(r->SolutionOptionNames).empty()) {
      const std::u16string caption = UTF8ToWide(UseSpecificCaption);
      Refuse(Msg("KYS_Msg_YouHaveChosenToButNoSolution:1") + caption + Msg("KYS_Msg_YouHaveChosenToButNoSolution:2") +
             u"\r\n" + Msg("KYS_Msg_YouHaveChosenToButNoSolution:3") + caption + u"\".");
      return false;
    }
    r->IgnoreSolutionOptions = IgnoreAllSolutionOptions;
  }
  // 4./5. Into the set.
  const std::string name = working_->GetName();
  if (name.empty()) {
    Refuse(Msg("KYS_Msg_MustFirstGiveCtgName"));
    return false;
  }
  // While a rename is pending the set still holds the record under its old name. Looking for the
  // new one would find nothing and add a second record.
  TCTGElementBlock* stored = FindByName(renamed_ ? oldName_ : name);
  if (!stored) {
    if (block_) {
      const int index = ps_.CTGSet().Blocks().AddBlock(std::make_unique<TCTGElementBlock>(name, &ps_));
      stored = ps_.CTGSet().Blocks().Get(index);
    } else {
      stored = AppendContingency(ps_, std::make_unique<TCtgRec>(name, &ps_));
    }
  }
  if (!stored) return false;
  // An existing record is overwritten in place, not replaced, so it keeps its position in the list
  // and pointers to it stay valid.
  stored->Assign(*working_);
  ps_.SetModified(true);
  new_ = false;
  renamed_ = false;
  oldName_.clear();
  return true;
}

bool TCTGDefinitionEditor::Rename() {
  const std::optional<std::string> answer =
      KyInputQuery(Msg("KYS_Msg_RenameContingency"), Msg("KYS_Msg_EnterTheNewNameForCtg"), Label);
  if (!answer || TrimCopy(*answer).empty()) return false;
  TCTGElementBlock* other = FindByName(*answer);
  // A match with the working copy's own name is allowed, so a change of letter case alone, "line
  // a" to "Line A", goes through.
  if (other && !AsciiSameText(TrimCopy(other->GetName()), TrimCopy(working_->GetName()))) {
    Refuse(AlreadyExists(*answer));
    renamed_ = false;
    return false;
  }
  // The old name is the one the set knows, so a second rename must not overwrite it. If "A" became
  // "B" but the save was refused, renaming to "C" still keeps "A" for the lookup in Save.
  if (!renamed_) oldName_ = working_->GetName();
  renamed_ = true;
  working_->SetName(TrimCopy(*answer));
  Label = working_->GetName();
  // A stored record is saved at once, together with the other pending edits, and shown again from
  // the set. One not yet stored only changes its name in the working copy and waits for Save.
  if (FindByName(oldName_)) {
    if (!Save()) return false;
    ShowRecord(FindByName(Label));
  }
  return true;
}

bool TCTGDefinitionEditor::Delete() {
  TCTGElementBlock* stored = FindByName(working_->GetName());
  if (!stored) return false;
  if (!AskYes(Msg("KYS_Msg_DeleteContingency") + UTF8ToWide(TrimCopy(stored->GetName())))) return false;
  TCTGSet& set = ps_.CTGSet();
  if (block_) {
    TCTGElementBlockList& blocks = set.Blocks();
    // The position is found before the removal, since the record can't be looked up afterwards.
    int index = 0;
    while (index < blocks.Count() && blocks.Get(index) != stored) ++index;
    blocks.RemoveBlock(stored);
    // The next block has moved into the freed position; min falls back to the last one. Deleting
    // the third of three gives min(2, 1), the second block.
    ShowRecord(blocks.Count() == 0 ? nullptr : blocks.Get(std::min(index, blocks.Count() - 1)));
  } else {
    int index = 0;
    while (index < set.Count() && set.Get(index) != stored) ++index;
    DeleteContingency(ps_, static_cast<TCtgRec*>(stored));
    // The one before it; the one after it (now at its place) when it was the first.
    const int show = index > 0 ? index - 1 : 0;
    ShowRecord(set.Count() == 0 ? nullptr : set.Get(show));
  }
  ps_.SetModified(true);
  return true;
}

}  // namespace ky
