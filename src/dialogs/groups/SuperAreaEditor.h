// The super area dialog's data without Qt. The dialog edits a working copy (name, control
// type, participation factor choice and members) and writes it into the case only on Save
// or OK; the working copy names its super area, which is found again through the name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dialogs/ObjectDialogKit.h"

namespace ky {

class TBus;
class TPowerSystem;

struct TSuperAreaMemberCopy {
  int Area = 0;  // area number
  float Factor = 1;
};

struct TSuperAreaWork {
  std::string Name;
  std::uint8_t ControlType = 0;  // 0 none, 1 participation factor, 2 economic dispatch, 4 OPF
  bool UseAreaPF = false;
  std::vector<TSuperAreaMemberCopy> Members;  // sorted by area number
  bool Stored = false;                        // the case holds a super area of this name
  double AGCTolerance = 0.02;                 // the ACE tolerance, per unit
  // The cost of energy, loss and congestion reference: 0 the existing loss sensitivities,
  // 1 the area's bus loads, 2 an injection group (CostRefText its name), 3 a bus
  // (CostRefText "name (number)").
  std::uint8_t CostRefType = 0;
  std::string CostRefText;
  // Switched off by an island conflict, and the type the next check restores (the memory the
  // case's super area keeps; SaveSuperAreaWork writes it back).
  bool AutoOff = false;
  std::uint8_t RestoreType = 0;
};

// The reference text of a bus for the cost reference: its name, " (", its number and ")".
std::string CostReferenceBusText(const TBus& bus);

// The "Summary Information" page of the case's super area of the name (every text empty when
// the case has none): totals over its areas for the case's value kind in the display power
// unit, the ACE tolerance (the one entry of the page), the lambda of economic dispatch control
// ("Off ED" on any other control) and the hourly cost.
struct TSuperAreaSummary {
  std::string SchedTrans, ACE, LoadMW, LoadMvar, GenMW, GenMvar, ShuntMW, ShuntMvar, LossMW, LossMvar, IntMW,
      IntMvar, Tolerance, Lambda, HourCost;
};
TSuperAreaSummary SuperAreaSummary(const TPowerSystem& ps, const std::string& name);
// The tolerance entry as the working copy keeps it: the number typed (display power unit)
// over the display MVA base; a text that is no number keeps the present tolerance and answers
// false (a save refuses it).
bool ReadSuperAreaTolerance(TSuperAreaWork& work, const std::string& text);

// "DefaultSA" and the smallest number from 1 up that no super area of the case carries.
std::string NewSuperAreaName(const TPowerSystem& ps);

// The working copy of the super area named Name, or a new one under NewSuperAreaName when
// the case has none of that name.
TSuperAreaWork LoadSuperAreaWork(const TPowerSystem& ps, const std::string& name);

// Appends the case's areas whose numbers the range list ("1-3,7") holds and that are no
// members yet, with factor 1. False with a message when the text is no range list.
bool AddAreasByNumbers(const TPowerSystem& ps, TSuperAreaWork& work, const std::string& text,
                       IObjectDialogPort& port);

// Run mode: the control type chosen for the working copy, checked against its areas as the
// case checks its super areas: when their AGC generation lies in several islands that are not
// each inside one area, the warning is logged and shown and No Super Area Control (0) is the
// answer; otherwise the type chosen. The case is not changed.
std::uint8_t CheckedSuperAreaControl(TPowerSystem& ps, const TSuperAreaWork& work, std::uint8_t type);

// The control type chosen in the dialog. A type other than none ends the memory of a control
// switched off by an earlier conflict (the type chosen is the one to keep, also past the next
// check); in Run mode a changed type is checked at once, and a conflict switches it off again
// with the type chosen as the one to restore.
void ChooseSuperAreaControl(TPowerSystem& ps, TSuperAreaWork& work, std::uint8_t type, bool runMode);

// Writes the working copy into the case (creating its super area when missing). Areas of
// another super area are moved only when the question about them is answered Yes; No
// writes nothing. Answers whether the case was written.
bool SaveSuperAreaWork(TPowerSystem& ps, TSuperAreaWork& work, IObjectDialogPort& port);

// What a rename did.
enum class TSuperAreaRename {
  Refused,  // an empty name, another super area's name or the save answered No: nothing changed
  InCase,   // the case's super area was renamed and the working copy saved into it
  Locally,  // only the working copy (not in the case) took the name
};
// Renames the working copy to Entry (trimmed), the answer of the rename input box. A super
// area of the case under the copy's name is renamed at once and the copy saved into it (as
// Save does, asking about other super areas' areas; answered No, neither happens); otherwise
// only the copy is renamed.
// Each outcome is told through the port.
TSuperAreaRename RenameSuperAreaWork(TPowerSystem& ps, TSuperAreaWork& work, const std::string& entry,
                                     IObjectDialogPort& port);

// After a Yes/No question, deletes the case's super area named Name (its areas belong to
// none afterwards). Answers whether the user agreed; the dialog then shows another one.
bool DeleteSuperAreaWork(TPowerSystem& ps, const std::string& name, IObjectDialogPort& port);

}  // namespace ky
