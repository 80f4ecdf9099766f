/*
 * Translates between an interface element and the choice a dialog shows for it, and writes that
 * choice back as an insert, a replacement or a delete. Loading goes through
 * ChoiceOfInterfaceElement and saving through SaveInterfaceElement; both take a branch's ends from
 * Terminals, so the direction flag and the chosen bus convert the same way in both directions.
 * InterfaceElementChooserClass gives the class for each type, and the save checks the chosen
 * objects against it. The one state shared between calls is the remembered type.
 */
#include "dialogs/interfaces/InterfaceElementEditor.h"

#include "foundation/CaptionLookup.h"
#include "network/branches/MSLine.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/dc/DCLine.h"
#include "network/groups/Area.h"
#include "network/groups/BusGroup.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/Zone.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/InterfaceElement.h"

namespace ky {

namespace {

constexpr const char* kInterfaceElementEditorUnit = "IntOpt2";

std::uint8_t gRememberedType = 0;

// The terminals of a branch, DC line or multi-section line (first, second).
bool Terminals(const TKyObject* object, TBus*& first, TBus*& second) {
  first = second = nullptr;
  if (const auto* b = dynamic_cast<const TTRLine*>(object)) {
    first = b->GetFromBus();
    second = b->GetToBus();
  } else if (const auto* d = dynamic_cast<const TDCLine*>(object)) {
    first = d->GetRectifierBus();
    second = d->GetInverterBus();
  } else if (const auto* l = dynamic_cast<const TMSLine*>(object)) {
    first = l->GetFromBus();
    second = l->GetToBus();
  }
  return first != nullptr;
}

bool IsBranchTerminalType(std::uint8_t type) {
  return type == KyIntElemBranch || IsContingentElementType(type) || type == KyIntElemDCLine ||
         type == KyIntElemMSLine;
}

}  // namespace

std::uint8_t RememberedInterfaceElementType() { return gRememberedType; }
void RememberInterfaceElementType(std::uint8_t type) {
  // A value above the last known type is ignored and the earlier one stays.
  if (type <= KyIntElemInterface) gRememberedType = type;
}

const TKyObjectClass& InterfaceElementChooserClass(std::uint8_t type) {
  switch (type) {
    case KyIntElemArea: return TArea::StaticClass();
    case KyIntElemZone: return TZone::StaticClass();
    case KyIntElemDCLine: return TDCLine::StaticClass();
    case KyIntElemInjGroup: return TInjectionGroup::StaticClass();
    case KyIntElemGen: return TGen::StaticClass();
    case KyIntElemLoad: return TBusLoad::StaticClass();
    case KyIntElemMSLine: return TMSLine::StaticClass();
    case KyIntElemInterface: return TInterface::StaticClass();
    // The contingent types land here too, since their object is also a branch.
    default: return TTRLine::StaticClass();
  }
}

bool InterfaceElementChooserPaired(std::uint8_t type) { return type <= KyIntElemDCLine || type == KyIntElemMSLine; }
bool InterfaceElementFarEndShown(std::uint8_t type) { return IsBranchLikeElementType(type); }

TInterfaceElementChoice ChoiceOfInterfaceElement(const TInterfaceElement& element) {
  TInterfaceElementChoice c;
  c.Type = element.GetElementType();
  // An unlinked element has no object to show, so the type comes from its stored keyword and the
  // object, bus and group stay null.
  if (c.Type == KyIntElemUnlinked) {
    const std::uint8_t type = InterfaceElementTypeOfKeyword(element.Texts()[1]);
    c.Type = type <= KyIntElemMSLine ? type : 0;
    c.UnlinkedText = element.GetStoredLine();
    return c;
  }
  c.Object = element.GetElement();
  c.SecondGroup = element.GetOtherGroup();
  if (IsBranchTerminalType(c.Type)) {
    TBus* first = nullptr;
    TBus* second = nullptr;
    // Reverses the save: for a branch from bus 1 to bus 2, choosing bus 2 stores false, and false
    // loads bus 2 again.
    if (Terminals(c.Object, first, second)) c.Bus = element.GetDirection() ? first : second;
  }
  c.FarEnd = InterfaceElementFarEndShown(c.Type) && element.GetMeasureFarEnd();
  return c;
}

bool SaveInterfaceElement(TInterface& interface, TInterfaceElement*& target,
                          const TInterfaceElementChoice& choice, IObjectDialogPort& port) {
  interface.ClearMatricesBuilt();
  const std::uint8_t type = choice.Type;
  TBusGroup* first = nullptr;
  TBusGroup* second = nullptr;
  bool direction = false;
  bool complete = false;
  if (type == KyIntElemArea || type == KyIntElemZone) {
    first = dynamic_cast<TBusGroup*>(choice.Object);
    second = choice.SecondGroup;
    // The classes are compared by identity, so two areas pass but an area with a zone does not,
    // nor a group paired with itself.
    complete = first && second && first != second &&
               &first->Class() == &InterfaceElementChooserClass(type) &&
               &second->Class() == &InterfaceElementChooserClass(type);
  } else if (IsBranchTerminalType(type)) {
    TBus* from = nullptr;
    TBus* to = nullptr;
    complete = choice.Bus && &choice.Object->Class() == &InterfaceElementChooserClass(type) &&
               Terminals(choice.Object, from, to) && (choice.Bus == from || choice.Bus == to);
    direction = complete && choice.Bus == from;
  } else if (type <= KyIntElemInterface) {
    complete = choice.Object && &choice.Object->Class() == &InterfaceElementChooserClass(type) &&
               choice.Object != &interface;
  }
  if (!complete) {
    port.ShowMessage(GetMsgText(kInterfaceElementEditorUnit, "KYS_Msg_Interfaceelementnotsavedbecausesomevaluesarenotval"));
    return false;
  }
  TKyObject* object = first ? first : choice.Object;
  // A target this interface does not hold is treated as an insert.
  if (target && interface.HasElement(target)) {
    target->SetElementData(type, object, second, choice.FarEnd, direction);
    // The stored texts may still describe the object the element had before.
    target->ClearTexts();
  } else {
    target = interface.AddElement(type, object, second, choice.FarEnd, direction, 1.0F);
  }
  return target != nullptr;
}

bool DeleteInterfaceElement(TInterface& interface, TInterfaceElement*& element,
                            IObjectDialogPort& port) {
  interface.ClearMatricesBuilt();
  // Checked before the question, so the user is not asked about an element that cannot be removed
  // here.
  if (!element || !interface.HasElement(element)) return false;
  if (!port.Confirm(GetMsgText(kInterfaceElementEditorUnit, "KYS_Msg_Deleteelementfrominterface"))) return false;
  const bool removed = interface.RemoveElement(element);
  // Cleared only after a successful removal, so the caller keeps no pointer to the removed
  // element.
  if (removed) element = nullptr;
  return removed;
}

}  // namespace ky
