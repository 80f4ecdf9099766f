// The interface element dialog without Qt: what it shows for an element, and the insert,
// replace and delete of one element of an interface from the user's choice.
#pragma once

#include <cstdint>
#include <string>

#include "dialogs/ObjectDialogKit.h"

namespace ky {

class TBus;
class TBusGroup;
class TInterface;
class TInterfaceElement;
class TKyObject;
class TKyObjectClass;

// The element type last chosen in any element dialog (0 when the program starts); a new
// element starts with it.
std::uint8_t RememberedInterfaceElementType();
void RememberInterfaceElementType(std::uint8_t type);

// The class of the objects the chooser offers for a type (a branch for 0, 3, 4 and any
// other value).
const TKyObjectClass& InterfaceElementChooserClass(std::uint8_t type);
// The chooser takes an object with a bus or a second group (types 0 to 5 and 9).
bool InterfaceElementChooserPaired(std::uint8_t type);
// "Monitor Flow at Far End" shows (types 0, 5 and 9).
bool InterfaceElementFarEndShown(std::uint8_t type);

// What the dialog shows, or what the user chose: the type, the object (branch, DC line,
// multi-section line, group, generator, load, injection group or interface), the bus or
// second group it is paired with, and the far-end box.
struct TInterfaceElementChoice {
  std::uint8_t Type = 0;
  TKyObject* Object = nullptr;
  TBus* Bus = nullptr;
  TBusGroup* SecondGroup = nullptr;
  bool FarEnd = false;
  // An unlinked element: its stored description, shown in the chooser's text box.
  std::string UnlinkedText;
};

// The choice an element shows when the dialog loads it; for an unlinked element the type of
// its stored keyword and its stored line.
TInterfaceElementChoice ChoiceOfInterfaceElement(const TInterfaceElement& element);

// Replace (Target set) or insert (Target null) from the choice. A replaced element keeps
// its weight; an inserted one weighs 1.0, and one equal to an element the interface holds
// updates that element instead. Target then names the element written. An incomplete
// choice (a missing object, bus or second group, a bus that is no terminal) writes nothing,
// shows the message and answers false, so that the dialog stays open with the choice.
bool SaveInterfaceElement(TInterface& interface, TInterfaceElement*& target,
                          const TInterfaceElementChoice& choice, IObjectDialogPort& port);

// Deletes the element after the Yes/No question; false when it is not the interface's or the
// answer was No.
bool DeleteInterfaceElement(TInterface& interface, TInterfaceElement*& element,
                            IObjectDialogPort& port);

}  // namespace ky
