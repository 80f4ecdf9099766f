#include "oneline/insert/InsertTools.h"
#include "oneline/insert/InsertSupport.h"
#include "oneline/insert/BusLayoutGraph.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <optional>
#include <set>
#include <typeinfo>

#include "case/MainWindowRequests.h"
#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "network/branches/MSLine.h"
#include "network/branches/TRLine.h"
#include "network/dc/DCLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/groups/BusGroup.h"
#include "network/groups/Substation.h"
#include "objects/KyDataModel.h"
#include "foundation/FontStyles.h"
#include "network/buses/PSShuntObject.h"
#include "oneline/DisplayFieldTypes.h"
#include "oneline/DocumentLink.h"
#include "oneline/caseview/OnelineUtilities.h"
#include "oneline/OnelineLink.h"
#include "oneline/Picture.h"
#include "oneline/Polyline.h"
#include "oneline/ScreenLayer.h"
#include "oneline/SelectionGroup.h"
#include "oneline/Shapes.h"
#include "oneline/TextObject.h"
#include "oneline/UndoStack.h"
#include "oneline/autoinsert/AutoInsert.h"
#include "oneline/casegroups/AreaZoneSymbols.h"
#include "oneline/casegroups/GroupFields.h"
#include "oneline/casegroups/OwnerSubstationFields.h"
#include "oneline/casesymbols/CaseBranchFields.h"
#include "oneline/casesymbols/CaseDeviceFields.h"
#include "oneline/casegroups/SubstationSymbol.h"
#include "oneline/casesymbols/CaseBranchSymbols.h"
#include "oneline/casesymbols/CaseMultiLineSymbols.h"
#include "oneline/casegroups/InterfaceObjects.h"
#include "oneline/casesymbols/CaseBusField.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/caseview/ActiveOneline.h"
#include "oneline/casesymbols/CaseDeviceSymbols.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/caseview/SymbolDialogs.h"
#include "oneline/defaults/DDOptions.h"
#include "oneline/defaults/DefaultDrawingValues.h"
#include "ui/MessageSink.h"
#include "ui/ProgressLog.h"

namespace ky {

TKyInsertionHooks& KyInsertionHooks() {
  static TKyInsertionHooks hooks;
  return hooks;
}

bool IsDispatchedToolCode(int code) { return code == 2 || (code >= 7 && code <= 74); }

// The new symbol's dialog: the front end's, else OK with the defaults.
bool InsertRunSymbolDialog(TKyForm& window, TScreenObject& symbol) {
  const TKyInsertionHooks& hooks = KyInsertionHooks();
  if (!hooks.SymbolDialog || RemotixServerMode.load()) return true;
  return hooks.SymbolDialog(window, symbol);
}

// The new object's dialog; with UndoOff the window records nothing while it is open, so
// that the settings made there leave no undo records of their own.
bool InsertRunDialogOf(TKyForm& window, TScreenObject& object, bool undoOff) {
  const bool recording = window.UndoRecording;
  if (undoOff) window.UndoRecording = false;
  const bool ok = InsertRunSymbolDialog(window, object);
  window.UndoRecording = recording;
  return ok;
}

// The new object becomes the only selected one, the case is modified, the object linked and
// the window repainted.
void InsertFinish(TKyForm& window, TScreenObject& object) {
  window.Selection().Clear();
  window.Selection().Add(&object, false);
  if (TKyDataModel* model = window.GetCaseModel()) model->SetModified(true);
  object.LinkObject();
  window.Modified = true;
  window.RepaintView();
}

// Cancel: the newest undo group (the insertion's own) goes, and the object with it, without
// any undo record; the main window updates its commands.
void InsertCancel(TKyForm& window, TScreenObject* object) {
  const auto& entries = window.UndoStack().Entries();
  if (window.IsUndoGroupOpen() && !entries.empty() && entries.back().GroupId == window.UndoGroupId)
    window.DiscardLastUndoGroup();
  if (object) {
    const bool recording = window.UndoRecording;
    window.UndoRecording = false;
    window.DeleteObject(object, true, false);
    window.UndoRecording = recording;
  }
  window.RepaintView();
  SendMainWindowMessage(KyMsgUpdateCommands, 0, 0);
}

void InsertRemember(std::string_view cls, std::uint16_t field, double value, double kV) {
  KyDefaultDrawingValues().SetDefaultValue(cls, field, TDDValue(value), kV);
}

double InsertStoredValue(std::string_view cls, std::uint16_t field, double kV, double fallback) {
  const auto stored = KyDefaultDrawingValues().GetDefaultValue(cls, field, kV);
  return stored && std::holds_alternative<double>(*stored) ? std::get<double>(*stored) : fallback;
}

void InsertAddDefaultFields(TBasicPwrflowObject& symbol, double kV) {
  const TDDAnaTypeList* list =
      KyDefaultDrawingValues().GetFieldPositions(TDefaultDrawingValues::DefaultDrawClassOf(symbol), kV);
  if (list) symbol.AddFields(*list, true);
}


namespace {

constexpr std::int16_t kRight = 1;
constexpr std::int16_t kDown = 4;

std::string Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

std::u16string Piece(std::string_view section, std::string_view key, int n, bool log = false) {
  const std::string full = std::string(key) + ":" + std::to_string(n);
  return log ? GetLogText(section, full) : GetMsgText(section, full);
}

// ---- Device choice ----

struct TDeviceRef {
  std::string Description;
  TBus* Bus = nullptr;
  std::string ID;
};

struct TDeviceKind {
  const char* Choose;
  const char* NotDrawn;
  const char* AddNew;
  const char* Already;
  const char* InitialID;
};
constexpr std::array<TDeviceKind, 3> kDeviceKinds{{
    {"KYS_BMC_ChooseaGenerator", "KYS_BMC_GensThatHaveNotAlreadyBeenDrawnOnTheOneline", "Add a new generator at ",
     "KYS_Msg_alreadydrawnontheonelineWouldyouliketocreateanewge", "1"},
    {"KYS_BMC_ChooseaLoad", "KYS_BMC_LoadsThatHaveNotAlreadyBeenDrawnOnTheOneline", "Add a new load at ",
     "KYS_Msg_alreadydrawnontheonelineWouldyouliketocreateanewlo", "1 "},
    {"KYS_BMC_ChooseaShunt", "KYS_BMC_ShuntsThatHaveNotAlreadyBeenDrawnOnTheOneline", "Add a new Switched Shunt at ",
     "KYS_Msg_alreadydrawnontheonelineWouldyouliketocreateanewSw", "1"},
}};

// The devices of the kind at the bus: (record, ID).
std::vector<std::pair<TKyObject*, std::string>> DevicesAt(TBus& bus, int kind) {
  std::vector<std::pair<TKyObject*, std::string>> devices;
  if (kind == 1)
    for (TGen* gen : bus.Generators()) {
      if (gen) devices.emplace_back(gen, gen->GetID());
    }
  else if (kind == 2)
    for (TBusLoad* load : bus.Loads()) {
      if (load) devices.emplace_back(load, load->GetID());
    }
  else
    for (int i = 0; i < bus.SwitchedShuntCount(); ++i)
      if (TSwitchedSHunt* shunt = bus.GetSwitchedShunt(i)) devices.emplace_back(shunt, shunt->GetID());
  return devices;
}

bool DeviceDrawn(const TKyForm& window, const TScreenObject& fresh, int kind, std::int32_t busNumber,
                 const std::string& id) {
  return DeviceSymbolDrawn(window, kind, busNumber, id, &fresh);
}

std::string UniqueID(const TBus& bus, int kind) {
  const TDeviceKind& k = kDeviceKinds[static_cast<std::size_t>(kind - 1)];
  if (kind == 1) return bus.GetUniqueGenID(k.InitialID);
  if (kind == 2) return bus.GetUniqueLoadID(k.InitialID);
  return bus.GetUniqueSwitchedShuntID(k.InitialID);
}

// The user picks one of the buses (the only one directly); null when none is picked.
TBus* ChooseABus(TKyForm& window, const std::vector<TBus*>& buses) {
  if (buses.empty()) return nullptr;
  if (buses.size() == 1) return buses.front();
  // The choices sorted by their texts. Closing the chooser without a choice cancels (it is
  // not asked again, which would hold automation and scripts forever).
  std::vector<std::pair<std::u16string, TBus*>> choices;
  for (TBus* bus : buses) choices.emplace_back(UTF8ToWide(bus->GetDescription(2, true)), bus);
  std::stable_sort(choices.begin(), choices.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::u16string> names;
  for (const auto& choice : choices) names.push_back(choice.first);
  const int pick = CaseOnelineEvents().ChooseFromList(window, GetBmcText("KyBuild", "KYS_BMC_ChooseABus:1"),
                                                      GetBmcText("KyBuild", "KYS_BMC_ChooseABus:2"), names);
  // Nobody to answer (automation): the first bus, so that no question waits.
  if (pick < 0) return RemotixServerMode.load() ? choices.front().second : nullptr;
  return pick < static_cast<int>(choices.size()) ? choices[static_cast<std::size_t>(pick)].second : nullptr;
}

std::unique_ptr<TSwitchedBusObject> NewDeviceSymbol(TKyForm& window, int kind, double x, double y) {
  if (kind == 1) return std::make_unique<TGenObject>(&window, KyObjectModeIdle, 0, "1", x, y, 10.0, 7.5, 1, kDown);
  if (kind == 2) return std::make_unique<TLoadObject>(&window, KyObjectModeIdle, 0, "1 ", x, y, 5.0, 7.5, 1, kRight);
  return std::make_unique<TSwitchedShuntObject>(&window, KyObjectModeIdle, 0, "1", x, y, 10.0, 3.0, 1, kDown);
}

}  // namespace

// ---- Buses ----

TBusObject* InsertBusSymbol(TKyForm& window, std::int32_t busNumber) {
  TPowerSystem* ps = window.GetPowerSystem();
  if (ps && ps->BusCount() >= KyMaxBuses) {
    KyShowMessage(GetMsgText("KyBuild", "KYS_Msg_Errorattempttoexceedmaximumnumberofbusescurrentlys") +
                      UTF8ToWide(std::to_string(KyMaxBuses)),
                  false);
    return nullptr;
  }
  auto* bus = InsertPlace(window, std::make_unique<TBusObject>(&window, KyObjectModeIdle, busNumber, window.LastClickX,
                                                          window.LastClickY, 0.2, 10.0, 1, kRight, 0));
  bus->SnapToGrid();
  bus->NewSymbol = true;
  if (busNumber > 0) bus->LinkObject();
  if (!InsertRunSymbolDialog(window, *bus)) {
    InsertCancel(window, bus);
    return nullptr;
  }
  InsertFinish(window, *bus);
  if (TBus* linked = bus->LinkedBus()) {
    const double kV = linked->GetNomVolt();
    const std::string cls = TDefaultDrawingValues::DefaultDrawClassOf(*bus);
    // The symbol's own size (along its orientation) and width (across it).
    InsertRemember(cls, KyFieldTypeSOSize, bus->GetExtentAlong(), kV);
    InsertRemember(cls, KyFieldTypeSOWidth, bus->GetExtentAcross(), kV);
    InsertRemember(cls, KyFieldTypeSOThickness, bus->Thickness, kV);
    // The orientation is kept under its text.
    static constexpr const char* kOrientations[] = {"Right", "Up", "Left", "Down"};
    if (const int orientation = bus->Orientation; orientation >= 1 && orientation <= 4)
      KyDefaultDrawingValues().SetDefaultValue(cls, KyFieldTypeSOOrientation,
                                               TDDValue(std::string(kOrientations[orientation - 1])), kV);
    InsertAddDefaultFields(*bus, kV);
  }
  return bus;
}

// ---- Generators, loads, switched shunts ----

TScreenObject* InsertDeviceSymbol(TKyForm& window, int kind) {
  if (kind < 1 || kind > 3) return nullptr;
  const TDeviceKind& k = kDeviceKinds[static_cast<std::size_t>(kind - 1)];
  TSwitchedBusObject* symbol = InsertPlace(window, NewDeviceSymbol(window, kind, window.LastClickX, window.LastClickY));
  symbol->SnapToGrid();
  const double x = window.LastClickX, y = window.LastClickY;

  // The nearest bus symbol and linked substation symbol: the bus on a tie.
  TBusGenericObject* busSymbol = nullptr;
  TBasicPwrflowObject* substationSymbol = nullptr;
  double busDistance = 1e10, substationDistance = 1e10;
  auto* nearBus = dynamic_cast<TBus*>(window.FindClosestBus(true, busSymbol, busDistance, x, y));
  TKyObject* nearSubstation = window.FindClosestSubstation(substationSymbol, substationDistance, x, y);
  std::vector<TBus*> candidates;
  TKyObject* place = nullptr;
  if (nearBus && (!nearSubstation || busDistance <= substationDistance)) {
    candidates.push_back(nearBus);
    place = nearBus;
  } else if (nearSubstation) {
    place = nearSubstation;
    if (TPowerSystem* ps = window.GetPowerSystem())
      for (int slot = 1; slot <= ps->BusCount(); ++slot)
        if (TBus* bus = ps->GetBus(slot); bus && bus->GetSubstation() && static_cast<TKyObject*>(bus->GetSubstation()) == nearSubstation)
          candidates.push_back(bus);
  }

  TBus* chosen = nullptr;
  bool cancelled = false;
  if (candidates.empty()) {
    KyDefaultDrawingValues().ApplyDefaults(*symbol, 0);
  } else {
    const std::u16string placeName = UTF8ToWide(place->GetDescription(2, true));
    std::vector<TDeviceRef> undrawn;
    int total = 0;
    for (TBus* bus : candidates)
      for (const auto& [record, id] : DevicesAt(*bus, kind)) {
        ++total;
        if (!DeviceDrawn(window, *symbol, kind, bus->GetBusNum(), id))
          undrawn.push_back({record->GetDescription(2, true), bus, id});
      }
    bool newDevice = false;
    if (undrawn.size() == 1) {
      chosen = undrawn.front().Bus;
      symbol->DeviceID = undrawn.front().ID;
    } else if (undrawn.size() > 1) {
      std::sort(undrawn.begin(), undrawn.end(),
                [](const TDeviceRef& a, const TDeviceRef& b) { return a.Description < b.Description; });
      std::vector<std::u16string> choices;
      for (const TDeviceRef& d : undrawn) choices.push_back(UTF8ToWide(d.Description));
      choices.push_back(UTF8ToWide(k.AddNew) + placeName);
      const std::u16string explanation = UTF8ToWide(std::to_string(undrawn.size())) +
                                         Piece("KyBuild", k.NotDrawn, 1) + u"    " + placeName + u".\n" +
                                         Piece("KyBuild", k.NotDrawn, 2);
      const int answer =
          std::max(0, CaseOnelineEvents().ChooseFromList(window, GetBmcText("KyBuild", k.Choose), explanation, choices));
      if (answer < static_cast<int>(undrawn.size())) {
        chosen = undrawn[static_cast<std::size_t>(answer)].Bus;
        symbol->DeviceID = undrawn[static_cast<std::size_t>(answer)].ID;
      } else {
        newDevice = true;
      }
    } else if (total == 0) {
      newDevice = true;
    } else {
      const auto piece = [&k](int n) { return Piece("KyBuild", k.Already, n); };
      std::u16string text = total == 1 ? piece(1) + placeName + piece(2)
                                       : piece(3) + UTF8ToWide(std::to_string(total)) + piece(4) + placeName + piece(5);
      text += piece(6) + u"\n" + piece(7) + u"\n\n" + piece(8) + u"\n" + piece(9);
      const int answer = KyMessageDlg(text, KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultNo, false);
      if (answer == KyResultYes) {
        newDevice = true;
      } else {
        chosen = candidates.front();
        const auto devices = DevicesAt(*chosen, kind);
        symbol->DeviceID = devices.empty() ? std::string(k.InitialID) : devices.front().second;
      }
    }
    if (newDevice) {
      chosen = ChooseABus(window, candidates);
      if (!chosen) cancelled = true;
      else symbol->DeviceID = UniqueID(*chosen, kind);
    }
    if (chosen) {
      KyDefaultDrawingValues().ApplyDefaults(*symbol, chosen->GetNomVolt());
      symbol->DeviceNumber = chosen->GetBusNum();
    }
  }
  if (cancelled || !InsertRunSymbolDialog(window, *symbol)) {
    InsertCancel(window, symbol);
    return nullptr;
  }
  InsertFinish(window, *symbol);
  double kV = 138.0;
  if (symbol->GetLinkedObject() && chosen) {
    float unused = 0;
    kV = symbol->GetNominalVoltage(unused);
    const std::string cls = TDefaultDrawingValues::DefaultDrawClassOf(*symbol);
    InsertRemember(cls, KyFieldTypeSOSize, symbol->GetExtentAlong(), kV);
    InsertRemember(cls, KyFieldTypeSOThickness, symbol->Thickness, kV);
    InsertRemember(cls, KyFieldTypeSOOrientation, symbol->Orientation, kV);
  }
  if (symbol->GetLinkedObject()) InsertAddDefaultFields(*symbol, kV);
  return symbol;
}

// ---- Substations, areas and zones ----

TScreenObject* InsertGroupSymbol(TKyForm& window, int kind) {
  const double x = window.LastClickX, y = window.LastClickY;
  TBasicPwrflowObject* symbol = nullptr;
  if (kind == 0) symbol = InsertPlace(window, std::make_unique<TSubstationObject>(&window, 0, x, y, 10.0, 20.0));
  else if (kind == 1) symbol = InsertPlace(window, std::make_unique<TAreaObject>(&window, 0, x, y, 10.0, 20.0));
  else symbol = InsertPlace(window, std::make_unique<TZoneObject>(&window, 0, x, y, 10.0, 20.0));
  symbol->Thickness = 1;
  if (kind != 0) InsertApplyGroupLook(static_cast<TLinkedShapeTextObject&>(*symbol));
  // Selected once it stays (FinishInsertion), so that a cancel leaves the selection as it was.
  if (!InsertRunDialogOf(window, *symbol, kind != 0)) {
    InsertCancel(window, symbol);
    return nullptr;
  }
  InsertFinish(window, *symbol);
  float unused = 0;
  const double kV = kind == 0 ? symbol->GetNominalVoltage(unused) : 0;
  if (kind != 0) InsertRememberGroupLook(static_cast<const TLinkedShapeTextObject&>(*symbol));
  if (symbol->GetLinkedObject()) InsertAddDefaultFields(*symbol, kV);
  return symbol;
}

// ---- Fields ----

TScreenObject* InsertBusField(TKyForm& window) {
  TKyBuildingOptions& digits = KyBuildingOptions();
  auto* field = InsertPlace(window, std::make_unique<TBusAnaObject>(
                                  &window, window.LastClickX, window.LastClickY, 0, std::int16_t{0},
                                  static_cast<std::int16_t>(digits.BusFieldDigits1),
                                  static_cast<std::int16_t>(digits.BusFieldDigits2), 0.0F));
  field->Prefix = "   ";
  field->SnapToGrid();
  if (!InsertRunDialogOf(window, *field, true)) {
    InsertCancel(window, field);
    return nullptr;
  }
  field->LinkObject();
  if (const auto* bus = dynamic_cast<const TBus*>(field->GetLinkedObject()))
    KyDefaultDrawingValues().ApplyDefaults(*field, bus->GetNomVolt());
  digits.BusFieldDigits1 = field->Digits;
  digits.BusFieldDigits2 = field->Decimals;
  InsertFinish(window, *field);
  return field;
}

// ---- Breakers ----

TScreenObject* InsertBreakerSymbol(TKyForm& window) {
  TBranchObject* branchSymbol = nullptr;
  double angle = 0;
  bool nearFrom = true;
  auto* branch = dynamic_cast<TTRLine*>(
      window.FindBranchUnderPoint(branchSymbol, angle, nearFrom, window.LastClickX, window.LastClickY));
  std::int32_t from = 0, to = 0;
  std::string circuit = " 1";
  double size = 1;
  if (branch && branch->GetFromBus() && branch->GetToBus()) {
    from = (nearFrom ? branch->GetFromBus() : branch->GetToBus())->GetBusNum();
    to = (nearFrom ? branch->GetToBus() : branch->GetFromBus())->GetBusNum();
    circuit = branch->GetCircuit();
    const double kV = std::min(branch->GetFromBus()->GetNomVolt(), branch->GetToBus()->GetNomVolt());
    const auto stored = KyDefaultDrawingValues().GetDefaultValue("TACTransmissionLineObject", KyDDFieldCBSize, kV);
    if (stored && std::holds_alternative<double>(*stored) && std::get<double>(*stored) > 0) size = std::get<double>(*stored);
  }
  TScreenObject* breaker =
      window.CreateBreakerSymbol(from, to, circuit, branchSymbol, window.LastClickX, window.LastClickY, size);
  if (!breaker) return nullptr;
  if (!InsertRunDialogOf(window, *breaker, true)) {
    InsertCancel(window, breaker);
    return nullptr;
  }
  InsertFinish(window, *breaker);
  if (const auto* graphic = dynamic_cast<const TGraphicObject*>(breaker);
      graphic && branch && breaker->GetLinkedObject() && branch->GetFromBus() && branch->GetToBus())
    InsertRemember("TACTransmissionLineObject", KyDDFieldCBSize, graphic->GetSize(),
             std::min(branch->GetFromBus()->GetNomVolt(), branch->GetToBus()->GetNomVolt()));
  return breaker;
}

// ---- Text ----

TScreenObject* InsertText(TKyForm& window) {
  auto* text = InsertPlace(window, std::make_unique<TTextObject>(&window, KyObjectModeIdle, window.LastClickX,
                                                            window.LastClickY, std::string()));
  text->SnapToGrid();
  if (!InsertRunDialogOf(window, *text, true) || Trimmed(text->Text).empty()) {
    InsertCancel(window, text);
    return nullptr;
  }
  KyDefaultDrawingValues().ApplyDefaults(*text, 0);
  InsertFinish(window, *text);
  return text;
}

// ---- Background shapes ----

TScreenObject* InsertBackgroundShape(TKyForm& window, int shape) {
  const double zoom = window.Zoom > 0 ? window.Zoom : 1.0;
  const double side = 10 / zoom;
  std::unique_ptr<TGraphicObject> made;
  if (shape == 0)
    made = std::make_unique<TRectangleObject>(&window, KyObjectModeIdle, window.LastClickX, window.LastClickY, side, side,
                                              1, 6);
  else if (shape == 1)
    made = std::make_unique<TEllipseObject>(&window, KyObjectModeIdle, window.LastClickX, window.LastClickY, side, side,
                                            1, 6);
  else
    made = std::make_unique<TArcObject>(&window, KyObjectModeIdle, window.LastClickX, window.LastClickY, side, side, 1,
                                        5, 0.7853982F, 2.3561945F);
  TGraphicObject* object = InsertPlace(window, std::move(made));
  KyDefaultDrawingValues().ApplyDefaults(*object, 0);
  window.Selection().SelectOnly(object);
  window.RepaintView();
  return object;
}

// ---- Lines drawn vertex by vertex ----

TScreenObject* InsertDrawnLine(TKyForm& window, int kind) {
  const std::int32_t contrast = [&window] {
    const std::int32_t c = window.BackgroundColor;
    const int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
    const double lightness = (std::max({r, g, b}) + std::min({r, g, b})) / 510.0;
    return lightness >= 0.5 ? 0 : 0xFFFFFF;
  }();
  std::unique_ptr<TScreenObject> made;
  const double x = window.LastClickX, y = window.LastClickY;
  if (kind == 0) {
    made = std::make_unique<TLine>(&window, KyObjectModeResizing, 0, 1, 0);
    KyDefaultDrawingValues().ApplyDefaults(*made, 0);
  } else if (kind == 1) {
    made = std::make_unique<TMeasureLine>(&window);
  } else if (kind == 8) {
    made = std::make_unique<TSelectingObjectsLine>(&window, KyObjectModeResizing, 0, 1, contrast);
  } else if (kind >= 5) {
    // Multi-section lines take no default drawing values; interfaces the contrasting colour.
    std::unique_ptr<TMultiLineGenericObject> symbol;
    if (kind == 5) symbol = std::make_unique<TMSLineObject>(&window, x, y, 0, 0, " 1");
    else if (kind == 6) symbol = std::make_unique<TDCLineObject>(&window, x, y, 0, 0, "1");
    else symbol = std::make_unique<TInterfaceObject>(&window, x, y, "");
    symbol->Thickness = 1;
    if (kind != 5) KyDefaultDrawingValues().ApplyDefaults(*symbol, 0);
    if (kind == 7) {
      symbol->SetColor(contrast);
      if (TLine* body = symbol->GetLineBody()) body->SetColor(contrast);
    }
    if (TKyDataModel* model = window.GetCaseModel()) model->SetModified(true);
    made = std::move(symbol);
  } else {
    std::unique_ptr<TACLineGenericObject> symbol;
    if (kind == 2) symbol = std::make_unique<TACTransmissionLineObject>(&window, x, y, 0, 0, " 1");
    else if (kind == 3) symbol = std::make_unique<TTransformerObject>(&window, x, y, 0, 0, " 1");
    else symbol = std::make_unique<TSeriesCapacitorObject>(&window, x, y, 0, 0, " 1");
    symbol->SetColor(contrast);
    if (TLine* body = symbol->GetLineBody()) body->SetColor(contrast);
    KyDefaultDrawingValues().ApplyDefaults(*symbol, 0);
    if (TKyDataModel* model = window.GetCaseModel()) model->SetModified(true);
    made = std::move(symbol);
  }
  TScreenObject* drawn = made.get();
  window.BeginVertexDrawing(std::move(made));
  return drawn;
}

TScreenObject* InsertPictureBytes(TKyForm& window, std::vector<std::uint8_t> bitmap) {
  if (bitmap.empty() || static_cast<std::int64_t>(bitmap.size()) > KyMaxEmbeddedPictureBytes) return nullptr;
  auto picture = std::make_unique<TImageObject>(&window, KyObjectModeIdle, window.LastClickX, window.LastClickY);
  picture->SetPicture(std::move(bitmap), TImageObject::Bitmap);
  if (picture->Pixels.Width <= 0 || picture->Pixels.Height <= 0) return nullptr;
  picture->SnapToGrid();
  picture->StackLevel = KyStackLevelBackground;
  window.BeginUndoGroup();
  TImageObject* placed = InsertPlace(window, std::move(picture));
  InsertFinish(window, *placed);
  window.EndUndoGroup();
  return placed;
}

// ---- Connected objects ----

namespace {

// A substation (kind 0), area (1) or zone (2) symbol of the group's number at the point, in
// black, 20 by 10.
TBasicPwrflowObject* InsertToolsGroupSymbol(TKyForm& window, int kind, std::int32_t number, double x, double y) {
  if (kind == 0) return InsertPlace(window, std::make_unique<TSubstationObject>(&window, number, x, y, 10.0, 20.0));
  if (kind == 1) return InsertPlace(window, std::make_unique<TAreaObject>(&window, number, x, y, 10.0, 20.0));
  return InsertPlace(window, std::make_unique<TZoneObject>(&window, number, x, y, 10.0, 20.0));
}

int InsertToolsGroupKind(const TScreenObject* symbol) {
  if (!symbol) return -1;
  if (typeid(*symbol) == typeid(TSubstationObject)) return 0;
  if (typeid(*symbol) == typeid(TAreaObject)) return 1;
  if (typeid(*symbol) == typeid(TZoneObject)) return 2;
  return -1;
}

// Insert Connected on a substation, area or zone symbol: the groups of its kind tied to its
// group that the window shows no symbol of, around it; substations then take the lines
// among them (and with Devices their devices) by automatic insertion.
int InsertToolsConnectedGroups(TKyForm& window, TBasicPwrflowObject& selected, int kind, bool lines, bool devices) {
  auto* group = dynamic_cast<TBusGroup*>(selected.GetLinkedObject());
  if (!group) return 0;
  window.BeginUndoGroup();
  std::set<const TKyObject*> drawn;
  window.Objects().ForEach([&](TScreenObject* o) {
    if (InsertToolsGroupKind(o) == kind && o->GetLinkedObject()) drawn.insert(o->GetLinkedObject());
  });
  std::vector<TBusGroup*> candidates;
  for (TBusGroup* neighbour : group->GetNeighbourGroups())
    if (neighbour && drawn.insert(neighbour).second) candidates.push_back(neighbour);
  const double radius = 2 * std::max(selected.GetScaledWidth(), selected.GetScaledHeight());
  std::vector<TBasicPwrflowObject*> made;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    const double angle = 2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(candidates.size());
    TBasicPwrflowObject* symbol = InsertToolsGroupSymbol(window, kind, candidates[i]->GetNumber(),
                                                         selected.X + radius * std::cos(angle),
                                                         selected.Y + radius * std::sin(angle));
    symbol->SetColor(0);
    symbol->LinkObject();
    float unused = 0;
    const double kV = symbol->GetLinkedObject() ? symbol->GetNominalVoltage(unused) : 0;
    if (symbol->GetLinkedObject()) KyDefaultDrawingValues().ApplyDefaults(*symbol, kV);
    symbol->SetPokeRegion();
    if (symbol->GetLinkedObject()) InsertAddDefaultFields(*symbol, kV);
    window.Selection().Add(symbol, false);
    made.push_back(symbol);
  }
  if (!made.empty() && kind == 0 && (lines || devices)) {
    // The new substations with the substations tied to them that the window shows.
    window.Selection().Clear();
    window.Objects().ForEach([&](TScreenObject* o) {
      auto* station = dynamic_cast<TBusGroup*>(o->GetLinkedObject());
      if (InsertToolsGroupKind(o) != 0 || !station) return;
      const bool takesPart = std::any_of(made.begin(), made.end(), [&](TBasicPwrflowObject* fresh) {
        auto* freshGroup = dynamic_cast<TBusGroup*>(fresh->GetLinkedObject());
        return fresh == o || (freshGroup && station->IsTiedTo(freshGroup).Tied);
      });
      if (takesPart) window.Selection().Add(o, false);
    });
    TAutoInsertSettings settings = KyAutoInsertSettings();
    settings.AIUseOnlySelected = true;
    TAutoInsertKinds kinds;
    kinds.Branches = true;
    kinds.Generators = kinds.Loads = kinds.SwitchedShunts = devices;
    AutoInsertOnWindow(window, kinds, settings, KyDefaultDrawingValues());
  }
  window.EndUndoGroup();
  window.Modified = true;
  window.RepaintView();
  return static_cast<int>(made.size());
}

}  // namespace

int InsertConnectedObjects(TKyForm& window, bool lines, bool devices) {
  if (const int kind = InsertToolsGroupKind(window.Selection().Current()); kind >= 0)
    return InsertToolsConnectedGroups(window, *static_cast<TBasicPwrflowObject*>(window.Selection().Current()), kind,
                                      lines, devices);
  auto* selected = dynamic_cast<TBusObject*>(window.Selection().Current());
  TBus* bus = selected ? selected->LinkedBus() : nullptr;
  if (!bus) return 0;
  window.BeginUndoGroup();
  std::set<const TBus*> drawn;
  window.Objects().ForEach([&drawn](TScreenObject* o) {
    if (auto* symbol = dynamic_cast<TBusObject*>(o); symbol && symbol->LinkedBus()) drawn.insert(symbol->LinkedBus());
  });
  std::vector<TBus*> candidates;
  for (const TConnection& connection : bus->Connections())
    if (connection.FarBus && drawn.insert(connection.FarBus).second) candidates.push_back(connection.FarBus);
  const double radius = 2 * std::max(selected->GetScaledWidth(), selected->GetScaledHeight());
  const double x0 = selected->X, y0 = selected->Y;
  std::vector<TBusObject*> made;
  const double n = static_cast<double>(candidates.size());
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    const double angle = 2 * std::numbers::pi * static_cast<double>(i) / n;
    auto* symbol = InsertPlace(window, std::make_unique<TBusObject>(&window, KyObjectModeIdle, candidates[i]->GetBusNum(),
                                                               x0 + radius * std::cos(angle), y0 + radius * std::sin(angle),
                                                               0.2, 10.0, 1, kRight, 0));
    symbol->LinkObject();
    const double kV = symbol->LinkedBus() ? symbol->LinkedBus()->GetNomVolt() : 0;
    if (symbol->LinkedBus()) KyDefaultDrawingValues().ApplyDefaults(*symbol, kV);
    symbol->SetPokeRegion();
    if (symbol->LinkedBus()) InsertAddDefaultFields(*symbol, kV);
    window.Selection().Add(symbol, false);
    made.push_back(symbol);
  }
  if (!made.empty() && (lines || devices)) {
    // The new buses with the buses next to them that the window shows take part.
    window.Selection().Clear();
    window.Objects().ForEach([&](TScreenObject* o) {
      auto* symbol = dynamic_cast<TBusObject*>(o);
      if (!symbol || !symbol->LinkedBus()) return;
      const bool takesPart = std::any_of(made.begin(), made.end(), [&](TBusObject* fresh) {
        return fresh == symbol || (fresh->LinkedBus() && symbol->LinkedBus()->IsNeighbourOf(fresh->LinkedBus()));
      });
      if (takesPart) window.Selection().Add(symbol, false);
    });
    TAutoInsertSettings settings = KyAutoInsertSettings();
    settings.AIUseOnlySelected = true;
    TAutoInsertKinds kinds;
    kinds.Branches = true;
    kinds.Generators = kinds.Loads = kinds.SwitchedShunts = devices;
    AutoInsertOnWindow(window, kinds, settings, KyDefaultDrawingValues());
  }
  window.EndUndoGroup();
  window.Modified = true;
  window.RepaintView();
  return static_cast<int>(made.size());
}

// ---- Transmission lines to background lines ----

namespace {

bool OnWindow(const TKyForm& window, const TScreenObject* object) {
  bool found = false;
  window.Objects().ForEach([&](TScreenObject* o) { found = found || o == object; });
  return found;
}

bool Selected(TKyForm& window, const TScreenObject* object) {
  bool found = false;
  window.Selection().ForEach([&](TScreenObject* o) { found = found || o == object; });
  return found;
}

}  // namespace

int ConvertACLinesToBackground(TKyForm& window, bool selectAllFirst, bool onlyUnlinked, int level) {
  if (selectAllFirst) window.SelectAll();
  std::vector<TScreenObject*> before;
  window.Selection().ForEach([&before](TScreenObject* o) { before.push_back(o); });
  window.BeginNamedUndoGroup(GetBmcText("KyBuild", "KYS_BMC_UndoConvertACLinetoBackgroundLine"));
  std::vector<TScreenObject*> replaced;
  std::vector<TLine*> lines;
  for (TScreenObject* object : before) {
    auto* symbol = dynamic_cast<TACTransmissionLineObject*>(object);
    const TLine* body = symbol ? symbol->GetLineBody() : nullptr;
    if (!body || (onlyUnlinked && symbol->GetLinkedObject())) continue;
    auto line = std::make_unique<TLine>(&window, KyObjectModeIdle, 0, symbol->Thickness, symbol->GetColor());
    line->Vertices = body->Vertices;
    line->StackLevel = level < 0 ? symbol->StackLevel : level;
    line->SetPokeRegion();
    lines.push_back(InsertPlace(window, std::move(line)));
    replaced.push_back(symbol);
  }
  bool confirmed = true;
  if (!replaced.empty()) {
    window.Selection().Clear();
    for (TScreenObject* symbol : replaced) window.Selection().Add(symbol, false);
    window.DeleteSelection(true);
    // A refused delete leaves the symbols on the window.
    confirmed = !OnWindow(window, replaced.front());
    window.Selection().Clear();
    if (confirmed) {
      for (TLine* line : lines) window.Selection().Add(line, false);
    } else {
      const auto& entries = window.UndoStack().Entries();
      while (!entries.empty() && entries.back().GroupId == window.UndoGroupId) window.DiscardLastUndoGroup();
      const bool recording = window.UndoRecording;
      window.UndoRecording = false;
      for (TLine* line : lines) window.DeleteObject(line, true, false);
      window.UndoRecording = recording;
      for (TScreenObject* symbol : replaced) window.Selection().Add(symbol, false);
    }
  }
  window.EndUndoGroup();
  for (TScreenObject* object : before)
    if (OnWindow(window, object) && !Selected(window, object)) window.Selection().Add(object, false);
  window.RepaintView();
  SendMainWindowMessage(KyMsgUpdateCommands, 0, 0);
  window.Selection().Clear();
  return confirmed ? static_cast<int>(replaced.size()) : 0;
}

}  // namespace ky

// ---- Fields of elements and groups, links ----

namespace ky {


// The nominal kV of the record a new field shows: its bus's, the lower of a branch's two
// terminals, the highest of a substation's buses; 0 for anything else.
double InsertFieldKV(const TKyObject* record) {
  if (const auto* bus = dynamic_cast<const TBus*>(record)) return bus->GetNomVolt();
  if (const auto* device = dynamic_cast<const TPSShuntObject*>(record))
    return device->GetBus() ? device->GetBus()->GetNomVolt() : 0.0;
  const auto lower = [](const TBus* a, const TBus* b) {
    return a && b ? std::min(a->GetNomVolt(), b->GetNomVolt()) : 0.0;
  };
  if (const auto* branch = dynamic_cast<const TTRLine*>(record)) return lower(branch->GetFromBus(), branch->GetToBus());
  if (const auto* dc = dynamic_cast<const TDCLine*>(record)) return lower(dc->GetRectifierBus(), dc->GetInverterBus());
  if (const auto* ms = dynamic_cast<const TMSLine*>(record)) return lower(ms->GetFromBus(), ms->GetToBus());
  return 0.0;
}

// The common steps of a new field: placed, snapped when asked, its dialog with the undo
// recording off; on OK linked, styled at its record's kV (or 0), and finished.
TScreenObject* InsertPlaceField(TKyForm& window, std::unique_ptr<TKyAnalogGenericObject> made,
                                     std::string prefix, bool snap, bool styleByRecord,
                                     std::int32_t* digits1, std::int32_t* digits2) {
  TKyAnalogGenericObject* field = InsertPlace(window, std::move(made));
  field->Prefix = std::move(prefix);
  if (snap) field->SnapToGrid();
  if (!InsertRunDialogOf(window, *field, true)) {
    InsertCancel(window, field);
    return nullptr;
  }
  field->LinkObject();
  if (digits1) *digits1 = field->Digits;
  if (digits2) *digits2 = field->Decimals;
  KyDefaultDrawingValues().ApplyDefaults(*field, styleByRecord ? InsertFieldKV(field->GetLinkedObject()) : 0.0);
  InsertFinish(window, *field);
  return field;
}


TScreenObject* InsertElementField(TKyForm& window, int kind) {
  TKyBuildingOptions& d = KyBuildingOptions();
  const double x = window.LastClickX, y = window.LastClickY;
  const auto bus1 = static_cast<std::int16_t>(d.BusFieldDigits1), bus2 = static_cast<std::int16_t>(d.BusFieldDigits2);
  const auto line1 = static_cast<std::int16_t>(d.LineFieldDigits1), line2 = static_cast<std::int16_t>(d.LineFieldDigits2);
  const std::string blanks = "   ";
  switch (kind) {
    case 1:
      return InsertPlaceField(window, std::make_unique<TGenAnaObject>(&window, x, y, 0, "1", 0, bus1, bus2, 0.0F),
                                   blanks, true, true, &d.BusFieldDigits1, &d.BusFieldDigits2);
    case 2:
      return InsertPlaceField(window, std::make_unique<TLoadAnaObject>(&window, x, y, 0, "1", 0, bus1, bus2, 0.0F),
                                   blanks, true, true, &d.BusFieldDigits1, &d.BusFieldDigits2);
    case 3:
      return InsertPlaceField(window, std::make_unique<TShuntAnaObject>(&window, x, y, 0, "1", 0, bus1, bus2, 0.0F),
                                   blanks, true, true, &d.BusFieldDigits1, &d.BusFieldDigits2);
    case 4:
      return InsertPlaceField(window,
                                   std::make_unique<TLineAnaObject>(&window, x, y, 0, 0, " 1", 0, line1, line2, 0.0F),
                                   blanks, true, true, &d.LineFieldDigits1, &d.LineFieldDigits2);
    case 5:
      return InsertPlaceField(window, std::make_unique<TTransAnaObject>(&window, x, y, 0, 0, " 1", 0, 6, 2, 0.0F),
                                   "Tap", true, true, nullptr, nullptr);
    case 6:
      return InsertPlaceField(window,
                                   std::make_unique<TSeriesCapAnaObject>(&window, x, y, 0, 0, " 1", 0, 6, 2), " ",
                                   true, true, nullptr, nullptr);
    default:
      return InsertPlaceField(window, std::make_unique<TSubstationAnaObject>(&window, x, y, 0, 0, bus1, bus2), "",
                                   true, false, &d.BusFieldDigits1, &d.BusFieldDigits2);
  }
}

TScreenObject* InsertGroupField(TKyForm& window, int kind) {
  TKyBuildingOptions& d = KyBuildingOptions();
  const double x = window.LastClickX, y = window.LastClickY;
  const auto d1 = static_cast<std::int16_t>(d.BusFieldDigits1), d2 = static_cast<std::int16_t>(d.BusFieldDigits2);
  std::unique_ptr<TKyAnalogGenericObject> field;
  // A new area or zone field names no group yet (-1): its dialog proposes the nearest one.
  if (kind == 1) field = std::make_unique<TAreaAnaObject>(&window, x, y, -1, 0, d1, d2, 0.0F);
  else if (kind == 2) field = std::make_unique<TZoneAnaObject>(&window, x, y, -1, 0, d1, d2, 0.0F);
  else if (kind == 3) field = std::make_unique<TSuperAreaAnaObject>(&window, x, y, "", 0, d1, d2);
  else field = std::make_unique<TOwnerAnaObject>(&window, x, y, 0, 0, d1, d2);
  return InsertPlaceField(window, std::move(field), "   ", false, false, &d.BusFieldDigits1, &d.BusFieldDigits2);
}

TScreenObject* InsertLink(TKyForm& window, bool document) {
  TTextObject* link = nullptr;
  if (document) {
    link = InsertPlace(window, std::make_unique<THTMLLinkObject>(&window, KyObjectModeIdle, window.LastClickX, window.LastClickY));
    link->FontName = window.DefaultFontName;
    link->FontSize = window.DefaultFontSize;
    link->FontStyle = static_cast<std::uint8_t>(window.DefaultFontStyle | KyFontUnderline);
  } else {
    link = InsertPlace(window, std::make_unique<TOnelinePokeObject>(&window, KyObjectModeIdle, window.LastClickX, window.LastClickY));
  }
  link->SnapToGrid();
  if (!InsertRunDialogOf(window, *link, true)) {
    InsertCancel(window, link);
    return nullptr;
  }
  KyDefaultDrawingValues().ApplyDefaults(*link, 0.0);
  InsertFinish(window, *link);
  return link;
}

}  // namespace ky

// ---- A drawn shape becomes a bus ----

namespace ky {

TBusObject* ConvertShapeToBus(TKyForm& window, TScreenObject& shape, const TKyBusPlacement& at) {
  TPowerSystem* ps = window.GetPowerSystem();
  if (ps && ps->BusCount() > KyMaxBuses - 1) {
    char count[8];
    std::snprintf(count, sizeof count, "%5d", KyMaxBuses);
    KyShowMessage(GetMsgText("KyBuild", "KYS_Msg_Errorattempttoexceedmaximumnumberofbusescurrentlys") +
                      UTF8ToWide(count),
                  false);
    return nullptr;
  }
  window.BeginUndoGroup();
  auto* bus = InsertPlace(window, std::make_unique<TBusObject>(&window, KyObjectModeIdle, 0, at.X, at.Y, at.Height, at.Width,
                                                          1, static_cast<std::int16_t>(at.Orientation),
                                                          static_cast<std::uint8_t>(at.ShapeType)));
  bus->NewSymbol = true;
  const bool made = InsertRunSymbolDialog(window, *bus);
  bus->SetPokeRegion();
  if (!made) {
    InsertCancel(window, bus);
    window.EndUndoGroup();
    return nullptr;
  }
  window.DeleteObject(&shape, true, true);
  InsertFinish(window, *bus);
  if (TBus* linked = bus->LinkedBus()) InsertAddDefaultFields(*bus, linked->GetNomVolt());
  window.EndUndoGroup();
  return bus;
}

namespace {

// The selection's current object when it is a background line, rectangle or ellipse, and
// where a bus or substation symbol takes its place.
struct TInsertToolsShapePlacing {
  TScreenObject* Shape = nullptr;
  TKyBusPlacement Bus;
  TKyBoxPlacement Box;
};

std::optional<TInsertToolsShapePlacing> InsertToolsSelectedShape(TKyForm& window) {
  TScreenObject* current = window.Selection().Current();
  if (!current) return std::nullopt;
  if (auto* line = dynamic_cast<TLine*>(current); line && typeid(*line) == typeid(TLine) && !line->Vertices.empty()) {
    double xMin = line->Vertices.front().X, xMax = xMin, yMin = line->Vertices.front().Y, yMax = yMin;
    for (const auto& v : line->Vertices) {
      xMin = std::min(xMin, v.X);
      xMax = std::max(xMax, v.X);
      yMin = std::min(yMin, v.Y);
      yMax = std::max(yMax, v.Y);
    }
    // The thickness counts in pixels.
    const double thickness = line->Thickness * window.XUnitsPerPixel();
    return TInsertToolsShapePlacing{line, BusFromBackgroundLine(xMin, yMin, xMax, yMax, thickness),
                                    SubstationFromBackgroundLine(xMin, yMin, xMax, yMax, thickness)};
  }
  auto* shape = dynamic_cast<TGraphicObject*>(current);
  const bool rectangle = typeid(*current) == typeid(TRectangleObject);
  const bool ellipse = typeid(*current) == typeid(TEllipseObject);
  if (!shape || (!rectangle && !ellipse)) return std::nullopt;
  return TInsertToolsShapePlacing{shape, BusFromShape(shape->X, shape->Y, shape->Width, shape->Height, ellipse),
                                  {shape->X, shape->Y, shape->Width, shape->Height}};
}

std::u16string InsertToolsUndoName(const char* key, const TScreenObject& shape) {
  return GetBmcText("KyBuild", std::string(key) + ":1") + shape.Class().objectNamePretty() +
         GetBmcText("KyBuild", std::string(key) + ":2");
}

}  // namespace

TBusObject* ConvertSelectedShapeToBus(TKyForm& window) {
  const std::optional<TInsertToolsShapePlacing> placing = InsertToolsSelectedShape(window);
  return placing ? ConvertShapeToBus(window, *placing->Shape, placing->Bus) : nullptr;
}

TScreenObject* ConvertShapeToSubstation(TKyForm& window, TScreenObject& shape, const TKyBoxPlacement& at) {
  window.BeginNamedUndoGroup(InsertToolsUndoName("KYS_BMC_UndoConvertToSubstation", shape));
  auto* symbol =
      InsertPlace(window, std::make_unique<TSubstationObject>(&window, 0, at.X, at.Y, at.Height, at.Width));
  symbol->SetColor(0x808080);
  symbol->Thickness = 1;
  const bool made = InsertRunDialogOf(window, *symbol, true);
  symbol->SetPokeRegion();
  if (!made) {
    InsertCancel(window, symbol);
    window.EndUndoGroup();
    return nullptr;
  }
  window.DeleteObject(&shape, true, true);
  InsertFinish(window, *symbol);
  float unused = 0;
  if (symbol->GetLinkedObject()) InsertAddDefaultFields(*symbol, symbol->GetNominalVoltage(unused));
  window.EndUndoGroup();
  return symbol;
}

TScreenObject* ConvertSelectedShapeToSubstation(TKyForm& window) {
  const std::optional<TInsertToolsShapePlacing> placing = InsertToolsSelectedShape(window);
  return placing ? ConvertShapeToSubstation(window, *placing->Shape, placing->Box) : nullptr;
}

TScreenObject* ConvertBackgroundLineToACLine(TKyForm& window) {
  auto* line = dynamic_cast<TLine*>(window.Selection().Current());
  if (!line || typeid(*line) != typeid(TLine)) return nullptr;
  window.BeginNamedUndoGroup(GetBmcText("KyBuild", "KYS_BMC_UndoConvertBackgroundLinetoACLine"));
  auto* symbol = InsertPlace(window, std::make_unique<TACTransmissionLineObject>(&window, window.LastClickX,
                                                                                 window.LastClickY, 0, 0, " 1"));
  if (TLine* body = symbol->GetLineBody()) body->Vertices = line->Vertices;
  symbol->InConstruction = false;
  window.Selection().Add(symbol, false);
  if (TKyDataModel* model = window.GetCaseModel()) model->SetModified(true);
  if (symbol->FromBus == 0 && symbol->ToBus == 0) symbol->ConnectEnds();
  const bool extras = KyMessageDlg(GetMsgText("KyBuild", "KYS_Msg_Showcircuitbreakerspiechartsandlinefieldsaccording"),
                                   KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultNo, false) == KyResultYes;
  if (extras) symbol->PendingAutoInsertCBs = symbol->PendingAutoInsertPies = true;
  if (!InsertRunSymbolDialog(window, *symbol)) {
    InsertCancel(window, symbol);
    window.EndUndoGroup();
    return nullptr;
  }
  window.DeleteObject(line, true, true);
  symbol->LinkObject();
  symbol->InsertPendingBreakersAndPies();
  if (extras) {
    if (const auto* branch = dynamic_cast<const TTRLine*>(symbol->GetLinkedObject()))
      InsertAddDefaultFields(*symbol, InsertFieldKV(branch));
  }
  window.Modified = true;
  window.EndUndoGroup();
  window.RepaintView();
  SendMainWindowMessage(KyMsgUpdateCommands, 0, 0);
  return symbol;
}

}  // namespace ky

// ---- The bus of a tapped line ----

namespace ky {

namespace {

TBusObject* InsertToolsBusSymbolOf(TKyForm& window, std::int32_t number) {
  TBusObject* found = nullptr;
  window.Objects().ForEach([&](TScreenObject* o) {
    auto* symbol = dynamic_cast<TBusObject*>(o);
    if (!found && symbol && symbol->LinkedBus() && symbol->LinkedBus()->GetBusNum() == number) found = symbol;
  });
  return found;
}

// The lines among the selected bus symbols, inserted automatically without a question.
void InsertToolsLinesAmongSelection(TKyForm& window) {
  TAutoInsertSettings settings = KyAutoInsertSettings();
  settings.AIUseOnlySelected = true;
  TAutoInsertKinds kinds;
  kinds.Branches = true;
  AutoInsertOnWindow(window, kinds, settings, KyDefaultDrawingValues());
}

}  // namespace

TKyMergedBusPlace MeasureMergedBusSymbols(const TKyForm& window) {
  TKyMergedBusPlace place;
  double larger = 0;
  window.Selection().ForEach([&](TScreenObject* o) {
    const auto* symbol = dynamic_cast<const TBusObject*>(o);
    if (!symbol) return;
    larger += std::max(symbol->GetScaledWidth(), symbol->GetScaledHeight());
    place.X += symbol->X;
    place.Y += symbol->Y;
    place.Numbers.push_back(symbol->DeviceNumber);
  });
  if (const auto n = static_cast<double>(place.Numbers.size()); n > 0) {
    place.Size = larger / 2 / n;
    place.X /= n;
    place.Y /= n;
  }
  return place;
}

TBusObject* InsertMergedBusSymbol(TKyForm& window, const TKyMergedBusPlace& place, TBus& merged) {
  if (place.Numbers.empty()) return nullptr;
  const bool recording = window.UndoRecording;
  window.UndoRecording = false;
  std::vector<TScreenObject*> gone;
  window.Objects().ForEach([&](TScreenObject* o) {
    if (std::any_of(place.Numbers.begin(), place.Numbers.end(),
                    [o](std::int32_t number) { return SymbolKeysNameBus(*o, number); }))
      gone.push_back(o);
  });
  window.Selection().Clear();
  for (TScreenObject* o : gone) window.DeleteObject(o, true, false);
  auto* bus = InsertPlace(window, std::make_unique<TBusObject>(&window, KyObjectModeIdle, merged.GetBusNum(), place.X,
                                                               place.Y, 0.2, 10.0, 1, kRight, 0));
  bus->LinkObject();
  const double kV = merged.GetNomVolt();
  if (bus->LinkedBus()) KyDefaultDrawingValues().ApplyDefaults(*bus, kV);
  const TKyOffset shift = TapBusShift(bus->Orientation, place.Size);
  bus->X += shift.DX;
  bus->Y += shift.DY;
  bus->SetPokeRegion();
  if (bus->LinkedBus()) InsertAddDefaultFields(*bus, kV);
  // Its branches are drawn again to the far buses the window shows.
  window.Selection().Add(bus, false);
  for (const TConnection& connection : merged.Connections()) {
    const TTRLine* branch = connection.GetBranch();
    if (!branch || !connection.FarBus) continue;
    if (TBusObject* far = InsertToolsBusSymbolOf(window, connection.FarBus->GetBusNum()))
      window.Selection().Add(far, false);
    window.DeleteObjectsLinkedTo(branch, nullptr, true, false);
  }
  TAutoInsertSettings settings = KyAutoInsertSettings();
  settings.AIUseOnlySelected = true;
  TAutoInsertKinds lines;
  lines.Branches = true;
  AutoInsertOnWindow(window, lines, settings, KyDefaultDrawingValues());
  window.Selection().SelectOnly(bus);
  TAutoInsertKinds devices;
  devices.Generators = devices.Loads = devices.SwitchedShunts = true;
  AutoInsertOnWindow(window, devices, settings, KyDefaultDrawingValues());
  window.UndoRecording = recording;
  window.Modified = true;
  window.RepaintView();
  return bus;
}

TBusObject* InsertTapBusSymbol(TKyForm& window, std::int32_t fromBus, std::int32_t toBus, std::int32_t tapBus,
                               double x, double y) {
  window.BeginUndoGroup();
  std::vector<TScreenObject*> tapped;
  window.Selection().ForEach([&tapped](TScreenObject* o) { tapped.push_back(o); });
  for (TScreenObject* symbol : tapped) window.DeleteObject(symbol, true, true);
  window.Selection().Clear();
  double d = 0;
  for (std::int32_t end : {fromBus, toBus})
    if (TBusObject* symbol = InsertToolsBusSymbolOf(window, end)) {
      window.Selection().Add(symbol, false);
      d += std::max(symbol->GetScaledWidth(), symbol->GetScaledHeight()) / 4;
    }
  auto* bus = InsertPlace(window, std::make_unique<TBusObject>(&window, KyObjectModeIdle, tapBus, x, y, 0.2, 10.0, 1, kRight, 0));
  bus->LinkObject();
  const double kV = bus->LinkedBus() ? bus->LinkedBus()->GetNomVolt() : 0;
  if (bus->LinkedBus()) KyDefaultDrawingValues().ApplyDefaults(*bus, kV);
  const TKyOffset shift = TapBusShift(bus->Orientation, d);
  bus->X += shift.DX;
  bus->Y += shift.DY;
  bus->SetPokeRegion();
  if (bus->LinkedBus()) InsertAddDefaultFields(*bus, kV);
  window.Selection().Add(bus, false);
  InsertToolsLinesAmongSelection(window);
  window.EndUndoGroup();
  window.Modified = true;
  window.RepaintView();
  return bus;
}

// ---- The bus a split made ----

TBusObject* AddSplitBusSymbol(TKyForm& window, const TBus& existing, const TBus& newBus) {
  window.Selection().Clear();
  TBusObject* beside = InsertToolsBusSymbolOf(window, existing.GetBusNum());
  if (!beside) return nullptr;
  window.BeginUndoGroup();
  window.Selection().Add(beside, false);
  const double width = beside->GetScaledWidth(), height = beside->GetScaledHeight();
  const double x = beside->X + (beside->Orientation == kRight ? 1.2 * width : 0);
  const double y = beside->Y + (beside->Orientation == kRight ? 0 : 1.2 * height);
  auto* bus = InsertPlace(window, std::make_unique<TBusObject>(&window, KyObjectModeIdle, newBus.GetBusNum(), x, y,
                                                               beside->Height, beside->Width, beside->Thickness,
                                                               beside->Orientation, beside->GetShapeStyle()));
  bus->SetScaledWidth(width);
  bus->SetScaledHeight(height);
  const double kV = newBus.GetNomVolt();
  if (bus->LinkObject()) KyDefaultDrawingValues().ApplyDefaults(*bus, kV);
  bus->SetPokeRegion();
  if (bus->LinkedBus()) InsertAddDefaultFields(*bus, kV);
  // The lines among the two, the bus tie among them, without a question.
  window.Selection().Add(bus, false);
  InsertToolsLinesAmongSelection(window);
  window.EndUndoGroup();
  window.Modified = true;
  window.RepaintView();
  return bus;
}

// ---- New buses in a rectangle ----

int InsertBusesInRectangle(TKyForm& window, double x1, double y1, double x2, double y2) {
  TKyBusLayoutGraph built = BuildGraphAroundSelection(window, window.Selection(), KyBusLayoutOptions(), x1, y1, x2, y2);
  if (!built.Graph) return 0;
  TGraph& graph = *built.Graph;
  window.BeginUndoGroup();
  graph.Layout();
  TKyProgressLog progress(GetMsgText("KyBuild", "KYS_Cap_AddingInTheNewBusesOnOne"), graph.VertexCount());
  window.Selection().Clear();
  const TKyBusLayoutOptions& options = KyBusLayoutOptions();
  int made = 0;
  for (int i = 0; i < graph.VertexCount(); ++i) {
    progress.Step(i + 1);
    const TVertex& vertex = graph.Vertex(i);
    if (vertex.Fixed) {
      if (const auto symbol = built.SymbolOf.find(&vertex); symbol != built.SymbolOf.end())
        window.Selection().Add(symbol->second, false);
      continue;
    }
    TBus* bus = built.BusOf[&vertex];
    if (!bus || (options.Filter && !options.Filter(*bus))) continue;
    auto* symbol = InsertPlace(window, std::make_unique<TBusObject>(&window, KyObjectModeIdle, bus->GetBusNum(), vertex.X,
                                                                    vertex.Y, 0.2, 10.0, 1, kRight, 0));
    symbol->LinkObject();
    const double kV = bus->GetNomVolt();
    if (symbol->LinkedBus()) KyDefaultDrawingValues().ApplyDefaults(*symbol, kV);
    symbol->SetPokeRegion();
    if (symbol->LinkedBus()) InsertAddDefaultFields(*symbol, kV);
    window.Selection().Add(symbol, false);
    ++made;
  }
  InsertToolsLinesAmongSelection(window);
  window.EndUndoGroup();
  window.Modified = true;
  window.RepaintView();
  return made;
}

}  // namespace ky
