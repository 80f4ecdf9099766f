// The "Interface Dialog" without Qt: one interface of the case shown and edited through a
// working copy, which reaches the case only by Save (and OK); the commands that add, delete
// and clone interfaces; the flow display; the moves between interfaces; and the clean-up
// when the dialog closes.
//
// The widgets hand their texts and choices over as TInterfaceDialogEntries and show what
// the editor answers; every message and question goes through the port. Nothing is written
// while the case shows its base-case values or differences, nor in the dialog of a
// nomogram's segment interface (modes 1 and 2).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dialogs/LimitArray.h"
#include "dialogs/ObjectDialogKit.h"

namespace ky {

class TElementStringGrid;
class TInterface;
class TInterfaceObject;
class TKyObject;
class TPowerSystem;
class TTRLine;

// What the dialog is opened for.
inline constexpr int KyInterfaceDialogInterface = 0;
inline constexpr int KyInterfaceDialogNomogram = 1;
inline constexpr int KyInterfaceDialogAny = 2;

// The choices of "Element Identifiers", in the order of the radio group.
enum class TElementIdentifiers { NameNumber = 0, NumberName = 1, Name = 2, Number = 3 };

// The entries of the dialog's controls.
struct TInterfaceDialogEntries {
  std::string Name;
  std::string Number;
  TLimitTexts Limits;
  bool FromTo = true;  // "FROM --> TO"
  bool BothDirections = false;
  TElementIdentifiers Identifiers = TElementIdentifiers::NameNumber;
  bool Enforce = false;
  bool Equality = false;
};

// The read-only boxes: the flow contributions and the OPF tab.
struct TInterfaceFlowTexts {
  std::string NonContingent, Contingent, Total, PTDF;
  // True: the PTDF caption and the two contribution boxes greyed; false: the OTDF caption.
  bool ShowsPTDF = true;
  std::string Percentage, PresentLimit, Flow, MarginalCost;
};

// A check box that may also be greyed (the flag differs between present and base case).
enum class TCheckState { Unchecked, Checked, Grayed };

// What the controls may do in the loaded state.
struct TInterfaceDialogState {
  bool Editable = true;       // the case shows its present values
  bool ShowAdd = true;        // "Add New Interface" visible
  bool SaveVisible = true;
  bool DirectionEnabled = true;
  bool PickOnlyNames = false;  // modes 1 and 2: the name list is pick-only
  bool NumberPanelVisible = true;
  bool EnforceVisible = true;
  bool EnforceEnabled = true;
  std::u16string Caption;      // empty: the form's own
  std::array<TCheckState, 4> Constraints{};  // unenforceable base/contingency, binding base/contingency
  // "Link to New Interface" and "Anchored" (enabled when Editable): shown when the oneline
  // symbol that opened the dialog was handed to the load; Anchored is the symbol's state.
  bool SymbolControlsVisible = false;
  bool Anchored = true;
};

// Where "Add New Interface" moves the focus.
enum class TAddFocus { Limits, Name };

class TInterfaceDialogEditor {
 public:
  TInterfaceDialogEditor(TPowerSystem& ps, IObjectDialogPort& port, int mode);
  ~TInterfaceDialogEditor();
  TInterfaceDialogEditor(const TInterfaceDialogEditor&) = delete;
  TInterfaceDialogEditor& operator=(const TInterfaceDialogEditor&) = delete;

  int Mode() const { return mode_; }
  TPowerSystem& Case() const { return ps_; }
  // The copy the controls edit, and the case's interface it was taken from (null after the
  // interface went).
  TInterface& Working() const { return *working_; }
  TInterface* CaseInterface() const { return caseInterface_; }
  // The element grid over the working copy.
  TElementStringGrid& ElementGrid() const { return *grid_; }

  // ---- Loading ----

  // The interface to the controls; with FillNames the name list is made anew. A oneline
  // symbol is remembered and shows its controls; a load without one (the dialog's own
  // commands, the moves) hides them while the symbol stays remembered.
  void Load(TInterface* interface, bool showAdd, bool fillNames, TInterfaceObject* symbol = nullptr);
  // The same for an interface just made from a selection: each branch becomes an element
  // of weight 1.0 measured at its from bus.
  void LoadWithNewElements(TInterface* interface, const std::vector<TTRLine*>& branches, bool showAdd,
                           bool fillNames);
  const TInterfaceDialogEntries& Entries() const { return entries_; }
  const TInterfaceDialogState& State() const { return state_; }
  const std::vector<std::string>& Names() const { return names_; }
  // The name list entry of the loaded interface; -1 when the list has none.
  int SelectedName() const { return selectedName_; }
  const std::string& LoadedName() const { return loadedName_; }
  // The flow and OPF boxes of the working copy as it stands.
  TInterfaceFlowTexts Flows() const;

  // ---- Navigation ----

  // The name typed and Enter (mode 0): false when no interface has it.
  bool GoToName(std::string_view name);
  // Up (+1) and down (-1) in the case's list, skipping what the mode does not show; false
  // (beep) at either end.
  bool Step(int delta);
  // The chooser's pick: an interface, or the segment interface of a nomogram.
  bool MoveToObject(TKyObject* object);

  // ---- Clicks that change the working copy ----

  void ChooseIdentifiers(TElementIdentifiers choice);
  void ChooseDirection(bool fromTo, bool bothDirections);

  // ---- Saving and commands ----

  // The entries are sound for a save (messages through the port when Show).
  bool ValidateEntries(const TInterfaceDialogEntries& entries, bool show);
  // Writes the entries into the working copy and the copy into the case; false (nothing
  // written) when an entry is refused. Modes 1 and 2 write nothing and succeed.
  bool Save(const TInterfaceDialogEntries& entries);
  // "Add New Interface": a new interface of the entered name and number (the largest + 1
  // when the number is 0 or taken); an existing one of the name is replaced after Yes.
  TAddFocus AddNewInterface(const TInterfaceDialogEntries& entries);
  // "Delete Interface" after Yes; true when no interface is left and the dialog closes.
  bool DeleteInterface();
  // "Clone Elements From Another Interface": the elements (and the settings) of the source
  // join the working copy, whose name and number stay; the controls show the copy.
  void CloneFrom(const TInterface& source);
  // "Link to New Interface" with the chooser's pick (none: nothing): a symbol showing it
  // already gets the message; otherwise, after Yes, the symbol's link name changes to the
  // pick in one undo group of its window (undone to the old name) and the pick is loaded.
  // True when relinked.
  bool LinkToInterface(TInterface* picked);
  // The symbol that opened the dialog; null without one.
  TInterfaceObject* Symbol() const { return symbol_; }
  // The dialog closes (any result): the interface of the dialog goes when it is left
  // without elements or without a name. An interface deleted by the dialog is unlinked
  // from every open oneline first.
  void Close();

  // A new interface "new interface" (then "new interface 1", ...) numbered after the
  // largest, added to the case.
  static TInterface* CreateInterface(TPowerSystem& ps);

  // What the widgets write into the working copy besides the entries (the custom fields),
  // after the checks and before the copy reaches the case; a message refuses the save.
  std::function<std::u16string(TInterface&)> SaveExtra;

 private:
  void LoadCommon(TInterface* interface, bool showAdd, bool fillNames, const std::vector<TTRLine*>* branches);
  void FillNames();
  bool Shows(const TInterface& interface) const;
  void EntriesFromWorking();

  TPowerSystem& ps_;
  IObjectDialogPort& port_;
  int mode_;
  std::unique_ptr<TInterface> working_;
  TInterface* caseInterface_ = nullptr;
  std::unique_ptr<TElementStringGrid> grid_;
  TInterfaceDialogEntries entries_;
  TInterfaceDialogState state_;
  std::vector<std::string> names_;
  int selectedName_ = -1;
  std::string loadedName_;
  bool identifiersChosen_ = false;
  TInterfaceObject* symbol_ = nullptr;
};

// The dialog's "Anchored" state to the symbol that opened it, after OK: in one undo group of
// its window, which is then redrawn.
void ApplyInterfaceSymbolAnchored(TInterfaceObject& symbol, bool anchored);

}  // namespace ky
