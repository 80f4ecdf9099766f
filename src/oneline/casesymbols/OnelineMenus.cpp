/*
 * Builds the right-click and selection menus of case diagrams and runs the commands chosen from
 * them. The builders for branch, multi-section line, DC line and background shape menus put their
 * own items first, then pass the list to AddCommonMenuItems, which appends the isolation, format,
 * shapefile, vertex and memo items that suit the mode. Because a menu may outlive the records it
 * was built from, many commands keep a bus number, a section index or the symbol and look the
 * record up when chosen. Results leave as main window messages, case dialog requests or case
 * events. The selection menu instead uses integer commands: RegisterCaseSelectionMenu installs one
 * function that appends them and one that runs them.
 */
#include "oneline/casesymbols/OnelineMenus.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>

#include "case/CTGSet.h"
#include "case/FaultSolverHook.h"
#include "case/MainWindowRequests.h"
#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "grids/BranchGrids.h"
#include "grids/CaseElementGrids.h"
#include "grids/CaseGridPS.h"
#include "network/branches/MSLine.h"
#include "network/ContingencyObjectViolList.h"
#include "network/PSElement.h"
#include "network/branches/TRLine.h"
#include "network/dc/DCLine.h"
#include "network/buses/Bus.h"
#include "network/groups/Substation.h"
#include "network/events/TimedEvent.h"
#include "objects/GridLayoutContainer.h"
#include "objects/KyDataObject.h"
#include "objects/ModeFlags.h"
#include "oneline/OpenWindows.h"
#include "oneline/Polyline.h"
#include "oneline/ScreenObjectList.h"
#include "oneline/Shapes.h"
#include "oneline/casesymbols/CaseBranchSymbols.h"
#include "oneline/casesymbols/CaseDeviceFields.h"
#include "oneline/symbols/BusSymbol.h"
#include "oneline/symbols/DeviceSymbols.h"
#include "oneline/casesymbols/CaseMultiLineSymbols.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// Scope passed to the caption lookup together with a key, so the same key under another scope is a
// different entry. The edit items of background shapes use the scope "BasicScreenObj" instead.
constexpr const char* kWindow = "frmPwrFlowOneline";
// Object kind of a branch in case events, and the branch's close and open actions.
constexpr std::uint8_t kEventKindBranch = 6;
constexpr std::uint8_t kOnelineMenusEventActionClose = 14;
constexpr std::uint8_t kOnelineMenusEventActionOpen = 49;

// An item without a command; RegisterCaseSelectionMenu recognises it by this key when it decides
// whether a menu has anything to offer.
TKyCaseMenuItem Separator() { return {kWindow, KyMenuSeparatorKey, {}}; }

// Null when the symbol has no linked record or the record is of another type, so callers must test
// the result, even for a branch symbol.
TTRLine* LinkedBranch(const TScreenObject& symbol) { return dynamic_cast<TTRLine*>(symbol.GetLinkedObject()); }

// Whether the bus of the present fault is a terminal of the branch.
bool FaultAtTerminal(const TTRLine& branch) {
  // Each step may yield null: no case, no solver or no faulted bus all end in false, which leaves
  // the Fault item of BranchMenuItems enabled.
  const TPowerSystem* system = branch.GetCase();
  const IKyFaultSolver* solver = system ? system->GetFaultSolver() : nullptr;
  const TBus* faulted = solver ? solver->FaultedBusOfResults() : nullptr;
  return faulted && (faulted == branch.GetFromBus() || faulted == branch.GetToBus());
}

// Tells whether the symbol is drawn in the branch's own direction, by bus number. A branch without
// a from bus counts as drawn in its direction, so percents are then not mirrored and ends not
// swapped.
bool StartsAtBranchFromBus(const TMultiLineGenericObject& symbol, const TTRLine& branch) {
  return !branch.GetFromBus() || branch.GetFromBus()->GetBusNum() == symbol.FromBus;
}

// The long line voltage profile of the branch, or why there is none.
void ShowBranchVoltageProfile(TNWin& window, TTRLine& branch) {
  // Receives the second result of IsMSLineSection, which is not used here; the call's return value
  // is what matters.
  bool touchesEnd = false;
  // A section of a multi-section line skips both tests below, because the profile is then drawn
  // for the whole line: the member function of the same name replaces the section by its
  // multi-section line.
  const bool section = branch.IsMSLineSection(&touchesEnd) || branch.GetMSLine() != nullptr;
  std::string reason;
  if (!section && (branch.IsTransformer() || branch.GetBranchDeviceType() != KyBranchDeviceLine))
    reason = " is not a transmission line.";
  else if (!section && !branch.IsEnergized())
    reason = " is not energized.";
  // An empty reason means that the profile can be shown; otherwise the reason is joined to the
  // branch's description to form the message.
  if (reason.empty()) {
    CaseObjectUi().ShowBranchVoltageProfile(window, branch);
    return;
  }
  KyMessageDlg(UTF8ToWide(branch.whoAmI(3, 0) + reason + "\nThe voltage profile can not be calculated."), KyDlgError,
               KyBtnOK, 0, KyResultOK, false);
}

// The caption of a bus's item of the bus information menus: "Bus", its description and the
// key's text.
std::u16string BusItemCaption(const TKyObject& bus, const char* key) {
  return GetPmiText(kWindow, "KYS_PMI_Bus") + u" " + UTF8ToWide(bus.whoAmI(3, 0)) + GetPmiText(kWindow, key);
}

// The case window's commands of the selection menu.
enum : int {
  // The first three values must stay consecutive and in this order: RunCaseSelectionCommand
  // subtracts the first from the command to get the insertion kind, so the breakers command gives
  // 2. Starting at CmdFirstAddedCommand places them in the range for added commands.
  kCmdAutoInsertLineFlows = TNWin::CmdFirstAddedCommand,
  kCmdAutoInsertLinePies,
  kCmdAutoInsertBreakers,
  kCmdCreateInjectionGroup,
  kCmdCreateInterface,
  kCmdMergeBuses,
};

// Generators and loads count as devices here. Their presence decides whether the injection group
// item is visible.
bool IsDeviceSymbol(const TScreenObject& o) {
  return dynamic_cast<const TGenGenericObject*>(&o) || dynamic_cast<const TLoadGenericObject*>(&o);
}

bool IsOtherElementSymbol(const TScreenObject& o) {
  if (dynamic_cast<const TBusGenericObject*>(&o) || dynamic_cast<const TSwitchedShuntGenericObject*>(&o) ||
      dynamic_cast<const TInterfaceGenericObject*>(&o))
    return true;
  // Areas, zones, super areas and substations are recognised by class name through the object's
  // own class information rather than by a cast. The result matters for the add-fields item alone.
  const TKyObjectClass& cls = o.Class();
  return cls.InheritsFromNamed("TAreaZoneObject") || cls.InheritsFromNamed("TSuperAreaObject") ||
         cls.InheritsFromNamed("TSubstationObject");
}

// The records linked to the selected symbols that pass the test.
template <class Test>
std::vector<TKyObject*> LinkedRecordsOfSelection(TNWin& window, Test test) {
  // Symbols without a linked record are skipped, but a record drawn by two selected symbols
  // appears twice. A caller that needs distinct records must remove duplicates itself, as the bus
  // merge does.
  std::vector<TKyObject*> records;
  window.Selection().ForEach([&](TScreenObject* o) {
    if (TKyObject* linked = test(*o) ? o->GetLinkedObject() : nullptr) records.push_back(linked);
  });
  return records;
}

// One pass over the selection gathers what kinds of symbols it holds; the flags then set the
// visibility of the items. Hidden items are still appended, so the list has the same added entries
// for each selection in a case window.
void AppendCaseSelectionItems(TNWin& window, std::vector<TOnelineMenuItem>& items) {
  if (!dynamic_cast<TPowerSystem*>(window.GetCaseModel())) return;
  bool devices = false;
  bool lines = false;
  bool any = false;
  bool buses = false;
  window.Selection().ForEach([&](const TScreenObject* o) {
    const bool device = IsDeviceSymbol(*o);
    const bool line = dynamic_cast<const TACLineGenericObject*>(o) != nullptr;
    devices = devices || device;
    lines = lines || line;
    any = any || device || line || IsOtherElementSymbol(*o);
    buses = buses || dynamic_cast<const TBusGenericObject*>(o) != nullptr;
  });
  // This item is already in the list the window supplies, so its visibility is changed in place
  // rather than a second item being added.
  for (TOnelineMenuItem& item : items)
    if (item.Command == TNWin::CmdAddFieldsAroundSelection) item.Visible = any;
  TOnelineMenuItem separator;
  separator.Separator = true;
  items.push_back(separator);
  const struct {
    const char* Key;
    int Command;
    bool Visible;
  } added[] = {
      {"KYS_PMI_AutoInsertLineFlowObjectsonSelection", kCmdAutoInsertLineFlows, lines},
      {"KYS_PMI_AutoInsertLineFlowPieChartObjectsonSelect", kCmdAutoInsertLinePies, lines},
      {"KYS_PMI_AutoInsertCircuitBreakerObjectsonSelection", kCmdAutoInsertBreakers, lines},
      {"KYS_PMI_CreateInjectionGroupFromSelection", kCmdCreateInjectionGroup, devices},
      {"KYS_PMI_CreateInterfaceFromSelection", kCmdCreateInterface, lines},
      {"KYS_PMI_Mergeselectedbuses", kCmdMergeBuses, buses},
  };
  for (const auto& a : added) {
    TOnelineMenuItem item;
    item.CaptionKey = a.Key;
    item.Caption = GetPmiText(kWindow, a.Key);
    item.Command = a.Command;
    item.Visible = a.Visible;
    items.push_back(std::move(item));
  }
}

// A case dialog over the records, then every open grid form is told to refresh.
void ShowSelectionDialog(TNWin& window, std::string_view dialog, std::vector<TKyObject*> records) {
  // The menu shows an item by symbol type, not by link, so a selection of unlinked symbols can
  // reach this point with no records. No dialog opens then and the grids are not refreshed.
  if (records.empty()) return;
  TKyCaseDialogRequest request;
  request.Dialog = std::string(dialog);
  request.Case = dynamic_cast<TPowerSystem*>(window.GetCaseModel());
  request.OnelineForm = &window;
  request.Records = std::move(records);
  KyShowCaseDialog(request);
  // The refresh comes after the dialog call has returned, so that grids can pick up records the
  // dialog created. There may be no notice receiver.
  if (IKyDisplayNotices* notices = KyDisplayNotices()) notices->RefreshAllGridForms();
}

void RunCaseSelectionCommand(TNWin& window, int command) {
  switch (command) {
    case kCmdAutoInsertLineFlows:
    case kCmdAutoInsertLinePies:
    case kCmdAutoInsertBreakers:
      // The difference is the insertion kind: 0 for line flows, 1 for pie charts, 2 for circuit
      // breakers.
      AutoInsertOnSelection(window, command - kCmdAutoInsertLineFlows);
      break;
    case kCmdCreateInjectionGroup:
      // Switched shunts are collected as well, although they do not make the item visible. A
      // generator and a shunt selected together both go to the dialog, while a shunt alone leaves
      // the item hidden.
      ShowSelectionDialog(window, case_dialog::InjectionGroups, LinkedRecordsOfSelection(window, [](const TScreenObject& o) {
                            return IsDeviceSymbol(o) || dynamic_cast<const TSwitchedShuntGenericObject*>(&o);
                          }));
      break;
    case kCmdCreateInterface:
      ShowSelectionDialog(window, case_dialog::NewInterfaceFromBranches,
                          LinkedRecordsOfSelection(window, [](const TScreenObject& o) {
                            return dynamic_cast<const TACLineGenericObject*>(&o) != nullptr;
                          }));
      break;
    case kCmdMergeBuses: {
      // A bus drawn by several selected symbols must be listed once, so duplicates are dropped
      // while the selection order is kept. For symbols of buses 5, 7 and 5 the list is 5, 7.
      std::vector<TBus*> buses;
      for (TKyObject* record : LinkedRecordsOfSelection(
               window, [](const TScreenObject& o) { return dynamic_cast<const TBusGenericObject*>(&o) != nullptr; }))
        if (auto* bus = dynamic_cast<TBus*>(record); bus && std::find(buses.begin(), buses.end(), bus) == buses.end())
          buses.push_back(bus);
      // The message carries the address of this local vector, which is valid only until this case
      // block ends. The receiver must copy what it wants to keep.
      SendMainWindowMessage(KyMsgMergeBuses, 0, MessageParameter(&buses));
      break;
    }
    default:
      break;
  }
}

// The items without the shapefile fields item when the symbol carries no shapefile record.
std::vector<TKyCaseMenuItem> WithoutUnrecordedShapefileItem(const TScreenObject& symbol,
                                                            std::vector<TKyCaseMenuItem> items) {
  // AddCommonMenuItems appends the shapefile item without looking at the symbol, so it is removed
  // here, just before the menu is shown or checked for content.
  if (!symbol.ShapeFileTable)
    std::erase_if(items, [](const TKyCaseMenuItem& item) { return item.CaptionKey == "KYS_PMI_ShowShapefileFields"; });
  return items;
}

}  // namespace

void RegisterCaseSelectionMenu() {
  SetOnelineSelectionMenuAddition({AppendCaseSelectionItems, RunCaseSelectionCommand});
  SetOnelineObjectMenu([](TNWin& window, TScreenObject& object, int px, int py) {
    // Returning false reports that no menu was popped up; a window whose model is not a power
    // system takes this way out.
    if (!dynamic_cast<TPowerSystem*>(window.GetCaseModel())) return false;
    const std::vector<TKyCaseMenuItem> items =
        WithoutUnrecordedShapefileItem(object, BackgroundShapeMenuItems(window, object));
    // A menu of separators alone is not shown.
    const auto separator = [](const TKyCaseMenuItem& item) { return item.CaptionKey == KyMenuSeparatorKey; };
    // True for an empty list too, which covers shapes that have no menu. Outside Edit mode a line
    // without a shapefile record keeps just the separator of the common tail and so shows nothing.
    if (std::all_of(items.begin(), items.end(), separator)) return false;
    CaseObjectUi().PopupObjectMenu(window, object, items, px, py);
    return true;
  });
}

std::function<void(TNWin& window)>& KyConvertShapeToBusCommand() {
  // The command lives in a function-local static, so the returned reference stays valid for the
  // rest of the program and menu items may hold it. It is empty until somebody assigns to it; the
  // two functions below work the same way.
  static std::function<void(TNWin & window)> command;
  return command;
}

std::function<void(TNWin& window)>& KyConvertShapeToSubstationCommand() {
  static std::function<void(TNWin & window)> command;
  return command;
}

std::function<void(TNWin& window)>& KyConvertLineToACLineCommand() {
  static std::function<void(TNWin & window)> command;
  return command;
}

std::vector<TKyCaseMenuItem> BackgroundShapeMenuItems(TNWin& window, TScreenObject& shape) {
  std::vector<TKyCaseMenuItem> items;
  TNWin* w = &window;
  // Wraps a window command as a menu action. The window is captured by pointer and must still
  // exist when the action runs.
  auto command = [w](TNWin::TMenuCommand c) { return [w, c] { w->RunMenuCommand(c); }; };
  const int mode = WindowMenuMode(window);
  const bool edit = mode == KyMenuModeEdit;
  const char* kind = nullptr;
  // The order of the type tests matters: the first match decides, so an object that is both an arc
  // and an ellipse gets no menu, and one that is both an ellipse and a rectangle is treated as an
  // ellipse.
  if (dynamic_cast<const TLine*>(&shape)) {
    kind = "KYS_PMI_BackgroundLine";
    // The window's object menu (empty outside Edit mode).
    if (edit)
      for (const TOnelineMenuItem& item : window.ObjectMenu())
        items.push_back({"BasicScreenObj", item.CaptionKey, command(static_cast<TNWin::TMenuCommand>(item.Command))});
  } else if (dynamic_cast<const TArcObject*>(&shape)) {
    return items;
  } else if (dynamic_cast<const TEllipseObject*>(&shape)) {
    kind = "KYS_PMI_BackgroundEllipse";
  } else if (dynamic_cast<const TRectangleObject*>(&shape) && edit) {
    // Outside Edit mode a rectangle keeps its own Run-mode handling.
    kind = "KYS_PMI_BackgroundRectangle";
  } else {
    return items;
  }
  // Ellipses and rectangles arrive here with an empty list. A line does so just when the window's
  // own object menu has no items, and then still gets a way to its dialog.
  if (edit && items.empty())
    items.push_back({"BasicScreenObj", "KYS_PMI_OpenDialog", command(TNWin::CmdOpenCurrentObjectDialog)});
  // The conversions run on the shape made the selection's only object.
  TScreenObject* target = &shape;
  // Adds nothing while the conversion is not installed. The reference to the command is kept, not
  // a copy, so the action tests and calls whatever is installed at the moment of choosing.
  const auto conversion = [&items, w, target](const char* key, std::function<void(TNWin&)>& convert) {
    if (!convert) return;
    items.push_back({"BasicScreenObj", key, [w, target, &convert] {
                       // Must come before the selection is touched: the shape may have been
                       // deleted or the window closed since the menu was built, and the target
                       // pointer would then be stale.
                       if (!MenuObjectStillShown(w, target) || !convert) return;
                       w->Selection().Clear();
                       w->Selection().Add(target, false);
                       convert(*w);
                     }});
  };
  if (edit) {
    if (dynamic_cast<const TLine*>(&shape))
      conversion("KYS_PMI_ConverttoacTransmissionLine", KyConvertLineToACLineCommand());
    conversion("KYS_PMI_ConverttoBus", KyConvertShapeToBusCommand());
    conversion("KYS_PMI_ConverttoSubstation", KyConvertShapeToSubstationCommand());
  }
  // A background shape has no case element, so the null element rules out the isolation and memo
  // items, and the false flag leaves out the add-fields item.
  CaseObjectUi().AddCommonMenuItems(window, nullptr, kind, false, mode, items);
  return items;
}

// Works on the linked list of the selection directly. Objects that are neither background lines
// nor branch symbols with a polyline are passed over, and the window is redrawn once at the end.
void ReverseSelectedVertices(TNWin& window) {
  for (TScreenLListRec* link = window.Selection().First(); link; link = link->Next) {
    TScreenObject* object = link->Item;
    if (auto* line = dynamic_cast<TLine*>(object)) {
      line->ReverseVertices();
    } else if (auto* symbol = dynamic_cast<TMultiLineGenericObject*>(object); symbol && symbol->LineBody) {
      symbol->LineBody->ReverseVertices();
      // Bus numbers and bus references must swap together with the vertices, or the symbol would
      // name the wrong bus at each end. With distinct end buses the click percent then stays the
      // same: a point at 0.26 moves to 0.74, the symbol no longer starts at the from bus, and 100
      // - 74 gives 26 again.
      std::swap(symbol->FromBus, symbol->ToBus);
      std::swap(symbol->FromBusRef, symbol->ToBusRef);
      // The anchors and sizes depend on the vertices, so they are recalculated after the reversal.
      symbol->SetAnchorFromList();
      symbol->UpdateSizes();
    }
  }
  window.Refresh();
}

// Both pointers may be stale. They are only compared until the window is found among the open
// ones; after that the window is used, but the object is still never dereferenced.
bool MenuObjectStillShown(const TNWin* window, const TScreenObject* object) {
  const std::vector<TNWin*> open = OpenOnelineWindows();
  if (!object || std::find(open.begin(), open.end(), window) == open.end()) return false;
  bool found = false;
  window->Objects().ForEach([&](TScreenObject* shown) { found = found || shown == object; });
  return found;
}

int WindowMenuMode(const TNWin& window) {
  // Edit mode wins over the program's submode, so a window being edited gets the Edit menu even
  // during Real-Time. Without a submode record the result is Run.
  if (window.IsEditMode()) return KyMenuModeEdit;
  const TAppSubModeRecord* submode = KyCurrentAppSubModeRecord();
  return submode && submode->Mode == KyAppModeRealTime ? KyMenuModeRealTime : KyMenuModeRun;
}

void PopupSymbolMenu(TNWin& window, const TScreenObject& symbol, std::vector<TKyCaseMenuItem> items, int px, int py) {
  CaseObjectUi().PopupObjectMenu(window, symbol, WithoutUnrecordedShapefileItem(symbol, std::move(items)), px, py);
}

void AutoInsertOnSelection(TNWin& window, int kind) {
  CaseObjectUi().AutoInsertOnSelection(window, kind);
  SendMainWindowMessage(KyMsgUpdateCommands, 0, 0);
}

int BranchCommandPercent(double fraction, bool startsAtBranchFromBus) {
  // Rounding comes before the clamp, so neither end of the branch can be sent: 0.004 rounds to 0
  // and becomes 1, and 0.998 rounds to 100 and becomes 99.
  const double percent = std::clamp(std::round(fraction * 100.0), 1.0, 99.0);
  const int p = static_cast<int>(percent);
  // Mirroring keeps the range 1 to 99. A fraction of 0.256 gives 26 from the from bus and 74 when
  // the symbol starts at the other end.
  return startsAtBranchFromBus ? p : 100 - p;
}

int BranchClickPercent(const TMultiLineGenericObject& symbol) {
  const TTRLine* branch = LinkedBranch(symbol);
  double fraction = 0;
  // Without a polyline or window the fraction stays 0, which gives 1 percent, or 99 for a symbol
  // drawn from the to bus. The click is the window's last press, so this must run before another
  // press replaces it.
  if (symbol.LineBody && symbol.Window)
    fraction = symbol.LineBody->GetNearestPoint(symbol.Window->LastDownX, symbol.Window->LastDownY).LineFraction;
  return BranchCommandPercent(fraction, !branch || StartsAtBranchFromBus(symbol, *branch));
}

bool SendBranchStatusEvent(TTRLine& branch, bool closed) {
  // The return time blocks closing only; a closed branch is opened whatever its return time.
  if (!closed && branch.GetReturnTime() > 0) return false;
  IKyFieldCaseEvents& events = FieldCaseEvents();
  // The action is the opposite of the present state: closed sends the open action. The event is
  // stamped with the present time and its ownership passes to the receiver.
  events.SendEventToMainForm(std::make_unique<TEvent>(kEventKindBranch, 0, 0, 0, "", &branch, events.PresentTime(),
                                                      closed ? kOnelineMenusEventActionOpen : kOnelineMenusEventActionClose, 0.0F, 0.0F,
                                                      nullptr, false),
                             true);
  return true;
}

// The symbol is captured by reference in the commands, so it must outlive the menu; the linked
// branch need not. The list depends on three things: the mode, the symbol's type and whether a
// branch is linked at the time of building.
std::vector<TKyCaseMenuItem> BranchMenuItems(TMultiLineGenericObject& symbol, int mode) {
  std::vector<TKyCaseMenuItem> items;
  TNWin* window = symbol.Window;
  if (!window) return items;
  TTRLine* branch = LinkedBranch(symbol);
  const bool edit = mode == KyMenuModeEdit;
  const bool transformer = dynamic_cast<const TTransformerObject*>(&symbol) != nullptr;
  const bool seriesCap = dynamic_cast<const TSeriesCapacitorObject*>(&symbol) != nullptr;
  // Each command asks for the branch again: the menu may outlive the record.
  auto withBranch = [&symbol](auto act) {
    return [&symbol, act] {
      if (TTRLine* b = LinkedBranch(symbol)) act(*b);
    };
  };
  items.push_back({kWindow, "KYS_PMI_LineInformationDialog", [&symbol] { CaseObjectUi().ShowSymbolDialog(symbol); }});
  if (edit) {
    static constexpr const char* kAutoInsert[] = {"KYS_PMI_AutoInsertLineFlowObjectsonLineXFMR",
                                                  "KYS_PMI_AutoInsertLineFlowPieChartObjectsonLineXFMR",
                                                  "KYS_PMI_AutoInsertCircuitBreakerObjectsonLineXFMR"};
    for (int kind = 0; kind < 3; ++kind)
      items.push_back({kWindow, kAutoInsert[kind], [window, kind] { AutoInsertOnSelection(*window, kind); }});
  }
  // These conditions leave Run mode alone. The item is disabled while the present fault is at one
  // of the branch's terminals; that is decided now, whereas the percent is calculated when the
  // item is chosen.
  if (!edit && branch && !seriesCap && mode != KyMenuModeRealTime)
    items.push_back({kWindow, "KYS_PMI_Fault", [&symbol] {
                       if (TTRLine* b = LinkedBranch(symbol))
                         SendMainWindowMessage(KyMsgShowFault, BranchClickPercent(symbol), MessageParameter(b));
                     },
                     !FaultAtTerminal(*branch)});
  // Offered even without a linked branch, in which case choosing it does nothing. Transformers are
  // left out, series capacitors are not.
  if (edit && !transformer)
    items.push_back({kWindow, "KYS_PMI_InsertLineTap", [&symbol, window] {
                       if (TTRLine* b = LinkedBranch(symbol)) {
                         // The branch's symbols are selected before the message goes out, so the
                         // receiver finds the window's selection already on that branch.
                         window->SelectLinkedTo(b);
                         SendMainWindowMessage(KyMsgTapLine, BranchClickPercent(symbol), MessageParameter(b));
                       }
                     }});
  if (mode != KyMenuModeRealTime) {
    // The caption reflects the status at building time, but the command reads it again. If the
    // branch changed while the menu was open, the event follows the new status and not the
    // caption. Without a branch the neutral caption is shown and the item disabled.
    const bool closed = branch && branch->GetStatusByte() != 0;
    const char* toggleKey = !branch ? "KYS_PMI_ToggleLineStatus" : closed ? "KYS_PMI_OpenLine" : "KYS_PMI_CloseLine";
    items.push_back({kWindow, toggleKey, withBranch([](TTRLine& b) { SendBranchStatusEvent(b, b.GetStatusByte() != 0); }),
                     branch != nullptr});
    items.push_back({kWindow, "KYS_PMI_ShowLongLineVoltageProfile",
                     withBranch([window](TTRLine& b) { ShowBranchVoltageProfile(*window, b); })});
  }
  if (!edit && branch)
    items.push_back({kWindow, "KYS_PMI_CorrectLineOverloads",
                     withBranch([window](TTRLine& b) { CaseObjectUi().CorrectLineOverloads(*window, b); })});
  if (branch && branch->GetFromBus()) {
    // The symbol's own ends in its order.
    TBus* first = branch->GetFromBus();
    TBus* second = branch->GetToBus();
    // Swapped so that the first bus item belongs to the end where the symbol starts. With no
    // second bus the order stays, because the first bus must not be null.
    if (!StartsAtBranchFromBus(symbol, *branch) && second) std::swap(first, second);
    CaseObjectUi().AddBusInformationMenu(*window, *first, second, items);
  }
  if (!edit && branch) {
    if (branch->ViolationList() && branch->ViolationList()->Count() > 0)
      items.push_back({kWindow, "KYS_PMI_ShowContingencyViolations", withBranch([](TTRLine& b) {
                         // The same message serves two commands, told apart by the parameter that
                         // carries the branch: the second one here for its violations, the first
                         // one below for finding contingency records.
                         SendMainWindowMessage(KyMsgShowContingencies, 0, MessageParameter(&b));
                       })});
    TPowerSystem* system = branch->GetCase();
    if (system && system->HasCTGSet() && system->CTGSet().Count() > 0)
      items.push_back({kWindow, "KYS_PMI_LookforContingencyRecord", withBranch([](TTRLine& b) {
                         SendMainWindowMessage(KyMsgShowContingencies, MessageParameter(&b), 0);
                       })});
  }
  // The tail comes last and accepts a null branch: a symbol without a link still gets its format
  // items, but no isolation or memo item.
  CaseObjectUi().AddCommonMenuItems(*window, branch, "KYS_PMI_LineTransformer", true, mode, items);
  return items;
}

std::vector<TKyCaseMenuItem> MSLineMenuItems(TMSLineObject& symbol, int mode) {
  std::vector<TKyCaseMenuItem> items;
  TNWin* window = symbol.Window;
  if (!window) return items;
  items.push_back(
      {kWindow, "KYS_PMI_MultiSectionLineInformationDialog", [&symbol] { CaseObjectUi().ShowSymbolDialog(symbol); }});
  TMSLine* line = symbol.LinkedMSLine();
  if (line && line->GetDummyBusCount() > 0) {
    // The intermediate buses plus the two end buses. With 2 intermediate buses, positions 0 to 3
    // are read; a position without a bus is skipped.
    const int buses = line->GetDummyBusCount() + 2;
    TKyCaseMenuItem info{kWindow, "KYS_PMI_BusInformation", {}};
    // The items keep bus numbers: the menu may outlive the records.
    for (int k = 0; k < buses; ++k)
      if (const TBus* bus = line->GetSequenceBus(k)) {
        const std::int32_t number = bus->GetBusNum();
        TKyCaseMenuItem item{kWindow, "KYS_PMI_BusView", [number] { SendMainWindowMessage(KyMsgShowBusView, number, 0); }};
        item.Caption = BusItemCaption(*bus, "KYS_PMI_BusView");
        info.SubItems.push_back(std::move(item));
      }
    items.push_back(std::move(info));
    TKyCaseMenuItem sections{kWindow, "KYS_PMI_LineSectionInformation", {}};
    // Sections count from 1, unlike the bus positions above. The index is kept in the command, so
    // it must mean the same section when it is looked up again.
    for (int i = 1; i <= line->GetSectionCount(); ++i) {
      const TTRLine* section = line->GetSection(i);
      if (!section) continue;
      // The section is looked up again when chosen.
      TKyCaseMenuItem item{kWindow, "KYS_PMI_LineInformationDialogBroken:1", [&symbol, window, mode, i] {
                             TMSLine* ms = symbol.LinkedMSLine();
                             TTRLine* branch = ms ? ms->GetSection(i) : nullptr;
                             if (!branch) return;
                             const bool edit = mode == KyMenuModeEdit;
                             TKyCaseDialogRequest request;
                             // The mode captured at building decides the dialog. Edit mode opens
                             // the options and redraws the window afterwards, since the edit may
                             // change what is drawn.
                             request.Dialog =
                                 std::string(edit ? case_dialog::BranchOptions : case_dialog::BranchInformation);
                             request.Case = dynamic_cast<TPowerSystem*>(window->GetCaseModel());
                             request.Record = branch;
                             request.OnelineForm = window;
                             KyShowCaseDialog(request);
                             if (edit) window->Refresh();
                           }};
      item.Caption = GetPmiText(kWindow, "KYS_PMI_LineInformationDialogBroken:1") + UTF8ToWide(section->whoAmI(3, 0)) +
                     GetPmiText(kWindow, "KYS_PMI_LineInformationDialogBroken:2");
      sections.SubItems.push_back(std::move(item));
    }
    items.push_back(std::move(sections));
  }
  items.push_back({kWindow, "KYS_PMI_ShowLongLineVoltageProfile", [&symbol, window] {
                     if (TMSLine* ms = symbol.LinkedMSLine()) CaseObjectUi().ShowBranchVoltageProfile(*window, *ms);
                   }});
  CaseObjectUi().AddCommonMenuItems(*window, line, "KYS_PMI_MultiSectionLine", true, mode, items);
  return items;
}

std::vector<TKyCaseMenuItem> DCLineMenuItems(TDCLineObject& symbol, int mode) {
  std::vector<TKyCaseMenuItem> items;
  TNWin* window = symbol.Window;
  if (!window) return items;
  items.push_back({kWindow, "KYS_PMI_DCLineInformationDialog", [&symbol] { CaseObjectUi().ShowSymbolDialog(symbol); }});
  // The linked record may be null, with the same effect as for a branch symbol. The allow flag
  // offers the add-fields item in Edit mode.
  CaseObjectUi().AddCommonMenuItems(*window, symbol.LinkedDCLine(), "KYS_PMI_DCLine", true, mode, items);
  return items;
}

TKyCaseMenuItem SubstationBusViewMenu(TNWin& window, TSubstation& substation) {
  constexpr std::size_t kShown = 5;
  TKyCaseMenuItem menu{kWindow, "KYS_PMI_BusViewfor", {}};
  // Descriptions and numbers are copied, so neither the commands nor the chooser need the
  // substation or its buses after this function returns.
  std::vector<std::pair<std::string, std::int32_t>> buses;
  for (const TBus* bus : substation.GetBusList())
    if (bus) buses.emplace_back(bus->whoAmI(2, 0), bus->GetBusNum());
  // These items are made before the sort below and therefore follow the substation's own bus
  // order. With 7 buses the menu has 5 items and "More", whose list shows all 7 sorted.
  for (std::size_t k = 0; k < buses.size() && k < kShown; ++k) {
    const std::int32_t number = buses[k].second;
    TKyCaseMenuItem item{kWindow, "KYS_PMI_BusViewfor", [number] { SendMainWindowMessage(KyMsgShowBusView, number, 0); }};
    item.Caption = UTF8ToWide(buses[k].first);
    menu.SubItems.push_back(std::move(item));
  }
  if (buses.size() > kShown) {
    // Pairs sort by description and then by number, so buses with equal descriptions keep a
    // definite order.
    std::sort(buses.begin(), buses.end());
    const std::u16string caption = GetBmcText(kWindow, "KYS_BMC_ChooseTheBusToView:1");
    const std::u16string prompt = GetBmcText(kWindow, "KYS_BMC_ChooseTheBusToView:2") + UTF8ToWide(substation.whoAmI(2, 0)) +
                                  GetBmcText(kWindow, "KYS_BMC_ChooseTheBusToView:3");
    menu.SubItems.push_back({kWindow, "KYS_PMI_More", [&window, buses, caption, prompt] {
                               std::vector<std::u16string> choices;
                               // The choices are built in the order of the captured vector, so the
                               // returned index selects the matching bus number. An index outside
                               // the list, such as a negative one, sends nothing.
                               for (const auto& bus : buses) choices.push_back(UTF8ToWide(bus.first));
                               const int chosen = CaseObjectUi().ChooseFromList(window, caption, prompt, choices);
                               if (chosen >= 0 && chosen < static_cast<int>(buses.size()))
                                 SendMainWindowMessage(KyMsgShowBusView, buses[chosen].second, 0);
                             }});
  }
  return menu;
}

bool EditElementMemo(TKyObject& element) {
  auto* data = dynamic_cast<TKyDataObject*>(&element);
  if (!data) return false;
  // The dialog works on a copy, so cancelling leaves the record as it was. Confirming without a
  // change also returns true but stores nothing.
  std::string memo = data->GetMemo();
  const std::u16string caption = UTF8ToWide(element.whoAmI(3, 0) + " Memo");
  if (!CaseObjectUi().EditMemo(caption, memo)) return false;
  if (memo != data->GetMemo()) data->SetMemo(std::move(memo));
  return true;
}

// ---- The window's parts of every symbol menu ----

void IKyCaseObjectUi::ShowBranchVoltageProfile(TNWin& window, TKyObject& branch) {
  // Accepts either a branch or a multi-section line. A section is replaced by the line it belongs
  // to, so the dialog gets one record that covers the whole line; other elements are ignored.
  auto* line = dynamic_cast<TTRLine*>(&branch);
  auto* ms = line ? line->GetMSLine() : dynamic_cast<TMSLine*>(&branch);
  if (!line && !ms) return;
  TKyCaseDialogRequest request;
  request.Dialog = std::string(case_dialog::LineVoltageProfile);
  request.Case = dynamic_cast<TPowerSystem*>(window.GetCaseModel());
  request.Records = {ms ? static_cast<TKyObject*>(ms) : line};
  KyShowCaseDialog(request);
}

void IKyCaseObjectUi::AddBusInformationMenu(TNWin& window, TKyObject& bus, TKyObject* secondBus,
                                            std::vector<TKyCaseMenuItem>& items) {
  TKyCaseMenuItem info{kWindow, "KYS_PMI_BusInformation", {}};
  TKyObject* buses[] = {&bus, secondBus};
  // The items keep the bus numbers: the menu may outlive the records.
  auto busOf = [&window](std::int32_t number) -> TBus* {
    auto* system = dynamic_cast<TPowerSystem*>(window.GetCaseModel());
    return system ? system->GetBusByNumber(number) : nullptr;
  };
  // The command is the outer loop, so items are grouped by command: for buses 1 and 2 the order is
  // view 1, view 2, list 1, list 2. A null second bus fails the cast and is skipped.
  for (const char* key : {"KYS_PMI_BusView", "KYS_PMI_QuickPowerFlowList"})
    for (TKyObject* b : buses) {
      const auto* record = dynamic_cast<const TBus*>(b);
      if (!record) continue;
      const std::int32_t number = record->GetBusNum();
      std::function<void()> act;
      // Compared by content, because equal string literals need not share one address.
      if (key == std::string_view("KYS_PMI_BusView"))
        act = [number] { SendMainWindowMessage(KyMsgShowBusView, number, 0); };
      else
        act = [this, &window, busOf, number] {
          if (TBus* found = busOf(number)) ShowQuickPowerFlowList(window, *found);
        };
      TKyCaseMenuItem item{kWindow, key, std::move(act)};
      item.Caption = BusItemCaption(*record, key);
      info.SubItems.push_back(std::move(item));
    }
  // The submenu is added only when at least one bus produced an item, so no empty submenu appears.
  if (!info.SubItems.empty()) items.push_back(std::move(info));
}

void IKyCaseObjectUi::AddCommonMenuItems(TNWin& window, TKyObject* element, const std::string& kindKey,
                                         bool allowAddFields, int mode, std::vector<TKyCaseMenuItem>& items) {
  auto* system = dynamic_cast<TPowerSystem*>(window.GetCaseModel());
  if (element && mode != KyMenuModeRealTime && system && system->HasBreakers() &&
      TPowerSystem::SupportsIsolation(element)) {
    const auto* device = dynamic_cast<const TPSElement*>(element);
    // Devices are enabled by their status, but for a branch the next line replaces this with
    // whether it is energized. An element that is neither stays disabled.
    bool enabled = device && device->GetStatus();
    if (const auto* branch = dynamic_cast<const TTRLine*>(element)) enabled = branch->IsEnergized();
    TKyCaseMenuItem isolate{kWindow, "KYS_PMI_OpenBreakersToIsolate",
                            [system, element] { system->IsolateDevice(element, true); }, enabled};
    items.push_back(std::move(isolate));
  }
  // Added in each mode, even when few items follow; the check for menus of separators alone relies
  // on this being its own recognisable entry.
  items.push_back(Separator());
  const std::u16string kind = GetPmiText(kWindow, kindKey);
  // Items made here get a finished caption that already contains the kind of object, so the key no
  // longer determines the shown text but still identifies the item, as the shapefile filter
  // requires.
  auto add = [&items](const char* key, std::u16string caption, std::function<void()> act, bool enabled = true) {
    TKyCaseMenuItem item{kWindow, key, std::move(act), enabled};
    item.Caption = std::move(caption);
    items.push_back(std::move(item));
  };
  auto text = [](const char* key) { return GetPmiText(kWindow, key); };
  TNWin* w = &window;
  if (mode == KyMenuModeEdit) {
    add("KYS_PMI_Format", text("KYS_PMI_Format") + kind + u"...", [w] { w->FormatSelection(); });
    if (allowAddFields)
      add("KYS_PMI_AddNewFieldsAround", text("KYS_PMI_AddNewFieldsAround") + kind + u"...",
          [w] { w->AddFieldsAroundSelection(); });
    add("KYS_PMI_ApplyDefaultDrawValuesTo", text("KYS_PMI_ApplyDefaultDrawValuesTo") + kind + u"...",
        [w] { w->ApplyDefaultDrawValues(); });
    add("KYS_PMI_CopyFormatFrom", text("KYS_PMI_CopyFormatFrom") + kind, [w] { w->CopyFormat(); });
    // Whether a format has been copied is read once, while the menu is built.
    add("KYS_PMI_PasteFormatInto", text("KYS_PMI_PasteFormatInto") + kind, [w] { w->PasteFormat(); },
        window.FormatCopied());
    add("KYS_PMI_Snap:1", text("KYS_PMI_Snap:1") + kind + text("KYS_PMI_Snap:2"), [w] { w->SnapSelectionToGrid(); });
  }
  add("KYS_PMI_ShowShapefileFields", text("KYS_PMI_ShowShapefileFields"), [w] { w->ShowShapefileRecord(); });
  // Kinds that ReverseSelectedVertices may act on. The comparison uses the caption key of the
  // kind, so a caller must pass exactly one of these keys to get the item.
  static constexpr const char* kReversible[] = {"KYS_PMI_LineTransformer", "KYS_PMI_Interface",
                                                "KYS_PMI_BackgroundLine", "KYS_PMI_MultiSectionLine",
                                                "KYS_PMI_DCLine"};
  if (mode == KyMenuModeEdit &&
      std::any_of(std::begin(kReversible), std::end(kReversible), [&](const char* key) { return kindKey == key; }))
    add("KYS_PMI_Reverseverticesin", text("KYS_PMI_Reverseverticesin") + kind, [w] { ReverseSelectedVertices(*w); });
  // Casting a null element gives null, so shapes without a record need no separate test. An empty
  // memo offers no item here.
  const auto* data = dynamic_cast<const TKyDataObject*>(element);
  if (data && !data->GetMemo().empty()) {
    // The memo command finds its element again by the selection's current object.
    add("KYS_PMI_View:1", text("KYS_PMI_View:1") + kind + text("KYS_PMI_View:2"), [w] {
      // Uses the selection's current object instead of the captured element, so the selection must
      // still be on the symbol when the command runs. With nothing selected or linked, nothing
      // opens.
      if (TScreenObject* current = w->Selection().Current())
        if (TKyObject* linked = current->GetLinkedObject()) EditElementMemo(*linked);
    });
  }
}

}  // namespace ky
