/*
 * Decides what a right click on a pie offers in Run mode and carries out the choice.
 * CasePieRightClick builds the menu from the object's type and link, lets the registered front end
 * show it, and then either runs the command on the object or looks up the bus the item names. The
 * dialogs themselves belong to the front end, a single shared pointer that must be set before any
 * command can work. Record dialogs are described by a request that is derived from the record's
 * type.
 */
#include "oneline/casepies/CasePieMenus.h"

#include "case/MainWindowRequests.h"
#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "grids/CaseElementGrids.h"
#include "grids/PowerFlowList.h"
#include "network/ContingencyObjectViolList.h"
#include "network/branches/MSLine.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/groups/Area.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/Substation.h"
#include "network/groups/SuperArea.h"
#include "network/groups/Zone.h"
#include "oneline/OnelineWindow.h"
#include "oneline/PokeObject.h"
#include "oneline/casepies/CaseElementPies.h"
#include "oneline/casepies/CaseGauges.h"
#include "oneline/casepies/CaseLinePies.h"
#include "oneline/casepies/CaseMSLinePie.h"
#include "oneline/casesymbols/CaseFieldSupport.h"

namespace ky {

namespace {

// Returns a reference to the static pointer, so the setter can assign through it; it is null until
// a front end is registered.
IKyCasePieFrontEnd*& FrontEnd() {
  static IKyCasePieFrontEnd* frontEnd = nullptr;
  return frontEnd;
}

using TKind = TElementPieChartGaugeObject::TKind;

std::vector<TCasePieMenuItem> ElementPieMenu(const TCaseElementPie& pie) {
  struct TItems {
    const char* Options;
    const char* Record;
  };
  TItems items{};
  switch (pie.Kind) {
    case TKind::Bus: items = {"KYS_PMI_BusPiechartDialog", "KYS_PMI_BusDialog"}; break;
    case TKind::Generator: items = {"KYS_PMI_GeneratorPiechartDialog", "KYS_PMI_GeneratorDialog"}; break;
    case TKind::SwitchedShunt: items = {"KYS_PMI_SwitchedShuntPiechartDialog", "KYS_PMI_SwitchedShuntDialog"}; break;
    case TKind::Area: items = {"KYS_PMI_AreaPiechartDialog", "KYS_PMI_AreaDialog"}; break;
    // The zone's item opens the zone's information dialog, as the area's does for areas.
    case TKind::Zone: items = {"KYS_PMI_ZonePiechartDialog", "KYS_PMI_ZoneDialog"}; break;
    case TKind::SuperArea: items = {"KYS_PMI_SuperAreaPiechartDialog", "KYS_PMI_SuperAreaDialog"}; break;
    case TKind::Substation:
      items = {"KYS_PMI_SubstationPieChartDialog", "KYS_PMI_SubstationInformationDialog"};
      break;
    case TKind::Owner: items = {"KYS_PMI_OwnerPieChartDialog", "KYS_PMI_OwnerInformationDialog"}; break;
    case TKind::InjectionGroup:
      // Only this kind leaves out the record item when unlinked. The others keep it, and
      // RunCasePieCommand then answers false for want of a record.
      items = {"KYS_PMI_InjectionGroupPieChartDialog",
               pie.GetLinkedObject() ? "KYS_PMI_InjectionGroupInformationDialog" : nullptr};
      break;
    case TKind::Line: items = {"KYS_PMI_LinePieChartDialog", "KYS_PMI_LineInformationDialog"}; break;
  }
  std::vector<TCasePieMenuItem> menu{{items.Options, TCasePieCommand::Options}};
  if (items.Record) menu.push_back({items.Record, TCasePieCommand::RecordDialog});
  return menu;
}

// The window's bus items for a branch's two end buses: the bus views, then the quick power
// flow lists (captions of the window's menus).
void AppendBusItems(std::vector<TCasePieMenuItem>& menu, const TBus* from, const TBus* to) {
  constexpr const char* kWindow = "frmPwrFlowOneline";
  const std::pair<const char*, TCasePieCommand> kinds[] = {{"KYS_PMI_BusView", TCasePieCommand::BusView},
                                                           {"KYS_PMI_QuickPowerFlowList", TCasePieCommand::QuickPowerFlowList}};
  // The command is the outer loop, so the items come grouped by command: bus view for the from and
  // to bus, then the list for the from and to bus.
  for (const auto& [key, command] : kinds)
    for (const TBus* bus : {from, to}) {
      if (!bus) continue;
      TCasePieMenuItem item{key, command};
      // The command's caption follows the bus name with no blank put between them, so any gap has
      // to come from the caption text.
      item.Caption = GetPmiText(kWindow, "KYS_PMI_Bus") + u" " + UTF8ToWide(bus->whoAmI(3, 0)) + GetPmiText(kWindow, key);
      // A number other than 0 is what marks an item as belonging to a bus; CasePieRightClick
      // branches on it.
      item.BusNumber = bus->GetBusNum();
      menu.push_back(std::move(item));
    }
}

// The keys and link of an object, to put back after a cancelled dialog.
struct TKeys {
  std::int32_t Number = 0, Near = 0, Far = 0;
  std::string Id, Name, Circuit;
  TKyObject* Link = nullptr;
};

// The struct gives one layout to several key sets: FromBus or NearBus goes to Near, ToBus or
// FarBus to Far, and Text to Name. RestoreKeys must test the types in the same order, or it would
// write keys back into the wrong fields.
TKeys KeysOf(const TScreenObject& object) {
  TKeys k;
  k.Link = object.GetLinkedObject();
  if (const auto* e = dynamic_cast<const TCaseElementPie*>(&object)) {
    // The assignment replaces the whole struct, so the link stored above is passed through again
    // as the last member.
    k = {e->DeviceNumber, e->FromBus, e->ToBus, e->DeviceID, e->Text, e->Circuit, k.Link};
  } else if (const auto* l = dynamic_cast<const TLinePieChartObject*>(&object)) {
    k = {0, l->NearBus, l->FarBus, "", "", l->Circuit, k.Link};
  } else if (const auto* g = dynamic_cast<const TLineGaugeObject*>(&object)) {
    // The line gauge is tested before the plain gauge, whose branch would save the device number
    // alone and lose the buses and the circuit.
    k = {g->DeviceNumber, g->NearBus, g->FarBus, "", "", g->Circuit, k.Link};
  } else if (const auto* b = dynamic_cast<const TKyGaugeObject*>(&object)) {
    k.Number = b->DeviceNumber;
  }
  return k;
}

void RestoreKeys(TScreenObject& object, const TKeys& k) {
  if (auto* e = dynamic_cast<TCaseElementPie*>(&object)) {
    e->DeviceNumber = k.Number;
    e->FromBus = k.Near;
    e->ToBus = k.Far;
    e->DeviceID = k.Id;
    e->Text = k.Name;
    e->Circuit = k.Circuit;
  } else if (auto* l = dynamic_cast<TLinePieChartObject*>(&object)) {
    l->NearBus = k.Near;
    l->FarBus = k.Far;
    l->Circuit = k.Circuit;
  } else if (auto* g = dynamic_cast<TLineGaugeObject*>(&object)) {
    g->DeviceNumber = k.Number;
    g->NearBus = k.Near;
    g->FarBus = k.Far;
    g->Circuit = k.Circuit;
  } else if (auto* b = dynamic_cast<TKyGaugeObject*>(&object)) {
    b->DeviceNumber = k.Number;
  }
  // Sets the saved link directly rather than calling LinkObject, so an object that was unlinked
  // before becomes unlinked again even if its keys match a record.
  object.SetLinkedObject(k.Link);
}

}  // namespace

// Hands back the former front end so that a caller can reinstate it later. Passing null switches
// the menus off: CasePieRightClick then answers false.
IKyCasePieFrontEnd* SetCasePieFrontEnd(IKyCasePieFrontEnd* frontEnd) {
  IKyCasePieFrontEnd* before = FrontEnd();
  FrontEnd() = frontEnd;
  return before;
}

IKyCasePieFrontEnd* CasePieFrontEnd() { return FrontEnd(); }

std::vector<TCasePieMenuItem> CasePieRunModeMenu(const TScreenObject& object) {
  if (const auto* e = dynamic_cast<const TCaseElementPie*>(&object)) return ElementPieMenu(*e);
  // A multi-section line pie: its options and the line's dialog, no branch commands.
  if (dynamic_cast<const TMSLinePieChartObject*>(&object)) {
    std::vector<TCasePieMenuItem> menu{{"KYS_PMI_PieChartInformationDialog", TCasePieCommand::Options},
                                       {"KYS_PMI_MultiSectionLineDialog", TCasePieCommand::RecordDialog}};
    // The bus items need the linked line for its end buses; without a link the menu has just its
    // first two entries.
    if (const auto* line = dynamic_cast<const TMSLine*>(object.GetLinkedObject()))
      AppendBusItems(menu, line->GetFromBus(), line->GetToBus());
    return menu;
  }
  // Must come after the multi-section test, because that pie is a TLinePieChartObject too and
  // would get the branch commands here. The flow arrow derives from the same class and does take
  // this menu.
  if (const auto* l = dynamic_cast<const TLinePieChartObject*>(&object)) {
    std::vector<TCasePieMenuItem> menu{{"KYS_PMI_PieChartInformationDialog", TCasePieCommand::Options},
                                       {"KYS_PMI_LineTransformerDialog", TCasePieCommand::RecordDialog}};
    // IsInService is virtual, so each kind of chart answers by its own rule.
    if (l->IsInService()) menu.push_back({"KYS_PMI_CorrectLineOverloads", TCasePieCommand::CorrectOverloads});
    const auto* branch = dynamic_cast<const TTRLine*>(l->GetLinkedObject());
    if (branch && branch->ViolationList() && branch->ViolationList()->Count() > 0)
      menu.push_back({"KYS_PMI_ShowContingencyViolations", TCasePieCommand::ContingencyViolations});
    if (branch) AppendBusItems(menu, branch->GetFromBus(), branch->GetToBus());
    return menu;
  }
  return {};
}

// The dialog follows from the type of the record, not from the kind of pie that asks. There is no
// request without a window holding a case, for a record type not listed here, or for a super area
// that the case does not find by name.
std::optional<TKyCaseDialogRequest> CasePieRecordDialogRequest(const TScreenObject& object, TKyObject& record) {
  TKyCaseDialogRequest request;
  request.Case = object.Window ? dynamic_cast<TPowerSystem*>(object.Window->GetCaseModel()) : nullptr;
  request.Record = &record;
  if (!request.Case) return std::nullopt;
  if (dynamic_cast<TBus*>(&record)) {
    request.Dialog = case_dialog::BusInformation;
  } else if (auto* gen = dynamic_cast<TGen*>(&record)) {
    request.Dialog = case_dialog::GenInformation;
    // The generator is also given by its index in the case, since its dialog request carries a
    // position besides the record.
    request.Position = request.Case->GetGenIndex(gen);
  } else if (dynamic_cast<TSwitchedSHunt*>(&record)) {
    request.Dialog = case_dialog::ShuntInformation;
  } else if (dynamic_cast<TArea*>(&record)) {
    request.Dialog = "Area Dialog";
  } else if (dynamic_cast<TZone*>(&record)) {
    request.Dialog = "Zone Information";
  } else if (auto* superArea = dynamic_cast<TSuperArea*>(&record)) {
    request.Dialog = "Super Area Information";
    // The lookup fills in Position as it searches, so success means the request is complete.
    if (!request.Case->FindSuperAreaByName(superArea->GetName(), request.Position)) return std::nullopt;
  } else if (dynamic_cast<TSubstation*>(&record)) {
    request.Dialog = case_dialog::SubstationInformation;
  } else if (dynamic_cast<TOwnerObject*>(&record)) {
    request.Dialog = "Owner Dialog";
  } else if (dynamic_cast<TInjectionGroup*>(&record)) {
    request.Dialog = case_dialog::InjectionGroups;
  } else if (dynamic_cast<TMSLine*>(&record)) {
    request.Dialog = case_dialog::MSLineInformation;
  } else if (dynamic_cast<TTRLine*>(&record)) {
    request.Dialog = case_dialog::BranchInformation;
  } else {
    return std::nullopt;
  }
  return request;
}

// Answers false with nothing shown when no request can be made. After the dialog a repaint is
// asked for regardless of what was done in it, as no result is read.
bool ShowCasePieRecordDialog(TScreenObject& object, TKyObject& record) {
  const std::optional<TKyCaseDialogRequest> request = CasePieRecordDialogRequest(object, record);
  if (!request) return false;
  KyShowCaseDialog(*request);
  if (object.Window) object.Window->RequestRepaint();
  return true;
}

// For the record commands true means that the front end was called, and false that there is none
// or that the object has no link. For the options false can also mean that the dialog was
// cancelled.
bool RunCasePieCommand(TScreenObject& object, TCasePieCommand command) {
  IKyCasePieFrontEnd* frontEnd = FrontEnd();
  if (!frontEnd) return false;
  switch (command) {
    case TCasePieCommand::Options:
      return ShowCasePieOptions(object);
    case TCasePieCommand::RecordDialog:
      // The link is read when the command runs, not when the menu was built.
      if (TKyObject* record = object.GetLinkedObject()) {
        frontEnd->ShowRecordDialog(object, *record);
        return true;
      }
      return false;
    case TCasePieCommand::CorrectOverloads:
      if (TKyObject* record = object.GetLinkedObject()) {
        frontEnd->ShowOverloadCorrection(object, *record);
        return true;
      }
      return false;
    case TCasePieCommand::ContingencyViolations:
      if (TKyObject* record = object.GetLinkedObject()) {
        frontEnd->ShowContingencyViolations(object, *record);
        return true;
      }
      return false;
    case TCasePieCommand::BusView:
    case TCasePieCommand::QuickPowerFlowList:
      return false;  // items of a bus: CasePieRightClick runs them with their bus
  }
  return false;
}

bool CasePieRightClick(TScreenObject& object, int px, int py) {
  IKyCasePieFrontEnd* frontEnd = FrontEnd();
  // False leaves the click to the caller; once a menu has been shown the answer is true whatever
  // follows.
  if (!frontEnd || !object.Window || object.Window->IsEditMode()) return false;
  const std::vector<TCasePieMenuItem> items = CasePieRunModeMenu(object);
  if (items.empty()) return false;
  const int chosen = frontEnd->PopUpMenu(object, items, px, py);
  object.MousePressed = false;
  // An answer outside the list means that nothing was chosen: with four items 0 to 3 are valid,
  // and -1 or 4 ends here.
  if (chosen < 0 || chosen >= static_cast<int>(items.size())) return true;
  const TCasePieMenuItem& item = items[static_cast<std::size_t>(chosen)];
  if (item.BusNumber == 0) {
    RunCasePieCommand(object, item.Command);
    return true;
  }
  // The bus is looked up again: the menu's records may have gone meanwhile.
  auto* ps = dynamic_cast<TPowerSystem*>(object.Window->GetCaseModel());
  // The item carries a number instead of a pointer for this reason; a bus that is no longer found
  // ends the click quietly.
  TBus* bus = ps ? ps->GetBusByNumber(item.BusNumber) : nullptr;
  if (!bus) return true;
  if (item.Command == TCasePieCommand::BusView)
    SendMainWindowMessage(KyMsgShowBusView, item.BusNumber, 0);
  else
    CaseObjectUi().ShowQuickPowerFlowList(*object.Window, *bus);
  return true;
}

bool ShowCasePieOptions(TScreenObject& object) {
  IKyCasePieFrontEnd* frontEnd = FrontEnd();
  if (!frontEnd) return false;
  // The keys must be saved before LinkObject runs, since that call may already change the link and
  // a cancel has to return to the state before it.
  const TKeys before = KeysOf(object);
  // Linking first lets the dialog open on the record that the present keys name.
  object.LinkObject();
  if (frontEnd->ShowOptions(object)) {
    // The accepted keys may name another record, so the link is made anew before the poke region
    // and the repaint rely on it.
    object.LinkObject();
    if (auto* poke = dynamic_cast<TPokeObject*>(&object)) poke->SetPokeRegion();
    if (object.Window) object.Window->RequestRepaint();
    return true;
  }
  // Cancel leaves the object as it was: neither the keys nor the link the dialog found stay.
  RestoreKeys(object, before);
  // The region may have been set for the abandoned link or keys, so it is worked out again from
  // the restored ones.
  if (auto* poke = dynamic_cast<TPokeObject*>(&object)) poke->SetPokeRegion();
  return false;
}

}  // namespace ky
