// The rules of the contingency definition dialog: one contingency (or contingency block) is
// edited as a private working copy that reaches the case's contingency set only when it is
// saved, renamed or deleted. Questions and refusals go through the message sink.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace ky {

class TCTGElementBlock;
class TPowerSystem;

class TCTGDefinitionEditor {
 public:
  // Block: edits contingency blocks instead of contingencies.
  TCTGDefinitionEditor(TPowerSystem& ps, bool block);
  ~TCTGDefinitionEditor();
  TCTGDefinitionEditor(const TCTGDefinitionEditor&) = delete;
  TCTGDefinitionEditor& operator=(const TCTGDefinitionEditor&) = delete;

  TPowerSystem& Case() const { return ps_; }
  bool BlockMode() const { return block_; }
  TCTGElementBlock& WorkingCopy() const { return *working_; }
  bool IsNew() const { return new_; }

  // "New Contingency" or "New Contingency Block".
  std::string DefaultName() const;
  // A fresh working copy named Name, or the default name (with " 1", " 2" ... when taken).
  void NewWorkingCopy(std::string_view name = {});
  // The stored record of the name (trimmed, any letter case); null when none.
  TCTGElementBlock* FindByName(std::string_view name) const;
  // The working copy becomes a copy of Record (a fresh one when null); the fields below
  // take its values.
  void ShowRecord(const TCTGElementBlock* record);

  // The fields the dialog edits.
  std::string Label;
  std::string AuxFileName;
  bool UseSpecificSolutionOptions = false;
  bool IgnoreAllSolutionOptions = false;
  int MonitoringExceptionUse = 0;
  // The caption of the "Use specific solution options" box (part of a refusal).
  std::string UseSpecificCaption = "Use specific solution options";

  // Writes the working copy into the set (see the source); false when refused.
  bool Save();
  // Renames to the name asked for; false when nothing was renamed.
  bool Rename();
  // Deletes the stored record of the working copy's name after asking; then shows its
  // neighbour. False when nothing was deleted.
  bool Delete();

 private:
  TPowerSystem& ps_;
  bool block_;
  std::unique_ptr<TCTGElementBlock> working_;
  bool new_ = true;
  bool renamed_ = false;
  std::string oldName_;
};

}  // namespace ky
