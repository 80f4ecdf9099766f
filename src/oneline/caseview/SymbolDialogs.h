// The dialogs the symbols of the case diagrams open. The front end registers at start-up the
// opener of each symbol class; a double click on a symbol (and the dialog item of a symbol's
// menu) opens the one of its class, or of its nearest parent class that has one. Without an
// opener (scripts have none) and in automation mode nothing opens.
#pragma once

#include <functional>

namespace ky {

class TKyObjectClass;
class TScreenObject;

// Shows the symbol's dialog (its options in Edit mode, its record's information in Run
// mode); true when the dialog changed the case or the symbol.
using TSymbolDialogOpener = std::function<bool(TScreenObject& symbol)>;

// Registers the opener of the class (an empty one removes it).
void RegisterSymbolDialog(const TKyObjectClass& symbolClass, TSymbolDialogOpener opener);
// The opener registered for exactly the class (empty when none), for wrapping it.
TSymbolDialogOpener SymbolDialogOf(const TKyObjectClass& symbolClass);
// Opens the dialog of the symbol's class; false when none is registered or it changed nothing.
bool OpenSymbolDialog(TScreenObject& symbol);
// Whether the symbol's class (or a parent class) has a dialog registered.
bool HasSymbolDialog(const TScreenObject& symbol);

// Applies the symbol's dialog without showing it to the user: the dialog is loaded as it
// would open, its OK pressed and it is closed (a symbol placed from a palette whose dialog
// is not to be shown). True when applied.
using TSymbolDialogApplier = std::function<bool(TScreenObject& symbol)>;
// Registers the applier of the class (an empty one removes it).
void RegisterSymbolDialogApplier(const TKyObjectClass& symbolClass, TSymbolDialogApplier applier);
// The applier of the symbol's class (or of its nearest parent class that has one); true,
// with nothing done, when there is none or in automation mode.
bool ApplySymbolDialogWithoutShowing(TScreenObject& symbol);

}  // namespace ky
