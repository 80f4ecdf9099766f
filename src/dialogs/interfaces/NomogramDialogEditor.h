// The "Nomogram Dialog" without Qt: the case's nomograms made, edited, renamed and deleted.
// The dialog edits copies of a nomogram's interfaces A and B and the texts of its breakpoint
// table (TDEGridData); a nomogram changes only by Save, Save As, Rename and OK, after the
// breakpoints passed their check. Names are asked through a hook, messages go through the
// port.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/ObjectDialogKit.h"
#include "network/interfaces/Nomogram.h"
#include "ui/DataEntryGrid.h"

namespace ky {

class TElementStringGrid;
class TInterface;
class TPowerSystem;

class TNomogramDialogEditor {
 public:
  TNomogramDialogEditor(TPowerSystem& ps, IObjectDialogPort& port, TNomogram* nomogram);
  ~TNomogramDialogEditor();
  TNomogramDialogEditor(const TNomogramDialogEditor&) = delete;
  TNomogramDialogEditor& operator=(const TNomogramDialogEditor&) = delete;

  TNomogram* Nomogram() const { return nomogram_; }
  TInterface& WorkingA() const { return *a_; }
  TInterface& WorkingB() const { return *b_; }
  TElementStringGrid& GridA() const { return *gridA_; }
  TElementStringGrid& GridB() const { return *gridB_; }
  // The breakpoint texts the table shows and edits.
  TDEGridData& Breakpoints() { return breakpoints_; }
  // The names the list shows, in the case's order; the note "No nomograms defined" shows
  // when it is empty.
  std::vector<std::string> Names() const;
  bool NoteShown() const { return Names().empty(); }
  // The list entry of the loaded nomogram; -1 for none.
  int Selected() const;

  // The nomogram (or none) to the copies and the table.
  void Load(TNomogram* nomogram);
  void Choose(int index);
  // The breakpoint check (blank rows go).
  TNomogramValidation Check();
  // The operating point of the two copies' flows (display units).
  TNomogramOperatingPoint OperatingPoint() const;

  // The name question: caption, prompt and initial text; none when cancelled.
  std::function<std::optional<std::string>(const std::u16string&, const std::u16string&, const std::string&)>
      AskName;

  // The commands; false when refused or cancelled (the message shown).
  bool Save();
  bool SaveAs();
  bool Rename();
  bool Delete();
  // OK: Save; true when the dialog may close.
  bool Ok();
  // The copy of A or B takes a full copy of the interface.
  void CloneInto(bool a, const TInterface& source);

 private:
  // The breakpoint check; a refusal is shown. True when the table is valid.
  bool CheckShown();
  void Store(TNomogram& nomogram);
  // A name no other nomogram has (letter case ignored), asked again after a taken one.
  std::optional<std::string> AskFreeName(std::string_view key, const std::string& initial, const TNomogram* self,
                                         std::string_view emptyKey);

  TPowerSystem& ps_;
  IObjectDialogPort& port_;
  TNomogram* nomogram_ = nullptr;
  std::unique_ptr<TInterface> a_, b_;
  std::unique_ptr<TElementStringGrid> gridA_, gridB_;
  TDEGridData breakpoints_;
};

}  // namespace ky
