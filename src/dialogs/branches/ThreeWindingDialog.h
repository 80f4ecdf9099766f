// The three-winding transformer dialog without Qt: the texts it shows for a transformer,
// the save of its entries into the transformer and its windings, and the creation (or
// re-creation) of the transformer, its star bus, a missing tertiary bus and its winding
// branches from what the dialog shows.
#pragma once

#include <array>
#include <string>

#include "dialogs/ObjectDialogKit.h"
#include "dialogs/branches/ThreeWindingEditors.h"

namespace ky {

class T3WXFormer;
class TPowerSystem;

// The dialog's entries; winding index 0 primary, 1 secondary, 2 tertiary.
struct T3WDialogTexts {
  std::string ID;
  bool Status = true;
  std::array<std::string, 3> BusNum, NomKV, FixedTap;
  std::string LTC;
  std::string StarNum, StarVolt, StarAngle;
  T3WPairTexts Pairs;
  std::string MagG, MagB;
};

// The texts of the transformer (null: the entries of a new one).
T3WDialogTexts Load3WDialogTexts(const T3WXFormer* xf);
// Remembers every entry, so a later save writes only what the user changed.
void Remember3WDialogTexts(const T3WDialogTexts& texts, TLoadedTexts& loaded);
// The user changed an entry or the status.
bool Any3WEntryEdited(const T3WDialogTexts& texts, const TLoadedTexts& loaded, bool loadedStatus);

// Writes the edited entries into the transformer and recomputes its windings; the
// magnetizing totals are shared over the windings present. Nothing is written without an
// edit or in a view that does not write the case. True when something was written.
bool Apply3WEntries(TPowerSystem& ps, T3WXFormer& xf, const T3WDialogTexts& texts, const TLoadedTexts& loaded,
                    bool loadedStatus);

// "Status" clicked: every winding present takes the state at once (no solution update) and
// the case is marked modified. Nothing in a view that does not write the case. True when a
// winding changed.
bool Set3WWindingStatus(TPowerSystem& ps, T3WXFormer& xf, bool closed);

// Sets the two-winding equivalents from the entries: the transformer (Shown, or a new one),
// the tertiary bus when its number names none, the star bus and the windings with the insert
// dialog's control data on the primary. Every check comes first, so a refused request
// creates nothing. The case's list of three-winding transformers is then ordered by terminal
// bus numbers. Returns the transformer the dialog shows afterwards (Shown, the new one,
// or the existing one that refused a duplicate); null when there is none.
T3WXFormer* Set3WEquivalents(TPowerSystem& ps, T3WXFormer* shown, const T3WDialogTexts& texts,
                             const TLoadedTexts& loaded, bool loadedStatus, const TInsert3WXFValues& control,
                             IObjectDialogPort& port);

// The control data a set gives the primary winding when no insert dialog supplies them: the
// present primary winding's limits, phase and control data on the winding base (the
// defaults without one).
TInsert3WXFValues Insert3WXFValuesOf(const T3WXFormer* xf);

// The first free bus number above Number.
int FirstFreeBusNumberAbove(const TPowerSystem& ps, int number);

}  // namespace ky
