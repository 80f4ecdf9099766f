/*
 * Binds the bus symbol of a oneline diagram to a bus record of the case, and holds helpers that
 * other case-bound symbols use too. A symbol keeps its own bus number; linking finds the window's
 * case, looks that number up and stores the record or null. Field reads and edits, the menu, the
 * added fields and the exports start from the symbol and ask for the linked bus when they need it,
 * so they cope with an unlinked symbol. The class objects are built once on first use, and one
 * registration routine ties them to functions that make blank symbols.
 */
#include "oneline/casesymbols/CaseBusSymbol.h"

#include "oneline/casesymbols/OnelineMenus.h"

#include "case/FaultSolverHook.h"
#include "case/MainWindowRequests.h"
#include "oneline/OnelineLink.h"
#include "oneline/casesymbols/CaseConnStatusSymbol.h"
#include "oneline/casesymbols/CaseFieldSupport.h"
#include "oneline/casesymbols/CaseGenericField.h"
#include "oneline/casesymbols/CaseInformationBox.h"
#include "oneline/casesymbols/CaseThreeWindingSymbol.h"
#include "oneline/casesymbols/CaseDeviceFields.h"
#include "oneline/casesymbols/OnelineExport.h"

#include <bit>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <set>
#include <string_view>
#include <utility>

#include "case/PowerSystem.h"
#include "objects/FieldTypeTable.h"
#include "foundation/CaptionLookup.h"
#include "foundation/KyStream.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/buses/Bus.h"
#include "oneline/casesymbols/CaseBranchFields.h"
#include "oneline/casesymbols/CaseBusField.h"
#include "oneline/casesymbols/CaseBranchSymbols.h"
#include "oneline/casesymbols/CaseDeviceSymbols.h"
#include "oneline/casesymbols/CaseMultiLineFields.h"
#include "oneline/casesymbols/CaseMultiLineSymbols.h"
#include "oneline/casesymbols/SymbolStreams.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/fields/ElementFieldKinds.h"
#include "oneline/DisplayFieldTypes.h"
#include "oneline/OnelineFileCodes.h"
#include "oneline/OnelineRecord.h"
#include "oneline/OnelineWindow.h"
#include "oneline/defaults/DDAnaType.h"
#include "oneline/symbols/DeviceSymbols.h"
#include "oneline/styles/HintValues.h"
#include "oneline/symbols/KyFormGeneric.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

constexpr const char* kUnit = "PowerObj";

// A message kept in pieces ":1", ":2" ...
std::u16string Piece(std::string_view key, int n) {
  // The pieces are numbered from 1, so key "K" and n 2 ask for "K:2".
  return GetMsgText(kUnit, std::string(key) + ":" + std::to_string(n));
}

// Windows that already told that they hold no case (told once each).
std::set<const TNWin*>& WindowsToldNoCase() {
  static std::set<const TNWin*> told;
  return told;
}

// Only the first character counts: "Right", "r" and "1" all give 1. Valid orientations start at 1,
// which leaves 0 free to mean that the text names none.
int OrientationOfText(const std::string& text) {
  if (text.empty()) return 0;
  switch (text[0]) {
    case '1': case 'R': case 'r': return 1;
    case '2': case 'U': case 'u': return 2;
    case '3': case 'L': case 'l': return 3;
    case '4': case 'D': case 'd': return 4;
    default: return 0;
  }
}

// Style 0 is a real style here, so unreadable text gives -1 rather than the 0 that
// OrientationOfText uses.
int StyleOfText(const std::string& text) {
  if (text.empty()) return -1;
  switch (text[0]) {
    case '0': case 'R': case 'r': return 0;
    case '1': case 'E': case 'e': return 1;
    default: return -1;
  }
}

// The first letters, R and E, are the ones StyleOfText reads back, so a renamed style must keep
// them or that function must change too. Other style numbers give empty text.
const char* StyleName(int style) { return style == 0 ? "Rectangle" : style == 1 ? "Ellipse" : ""; }

}  // namespace

// Finds the case by two routes: a TKyForm answers for itself, and its answer is final even when
// null; another window is asked for its case model, which counts only if it is a TPowerSystem.
// Null comes back for a symbol without a window, with no message.
TPowerSystem* CaseOfSymbolWindow(const TScreenObject& symbol) {
  if (!symbol.Window) return nullptr;
  if (const auto* window = dynamic_cast<const TKyForm*>(symbol.Window)) return window->GetPowerSystem();
  if (auto* system = dynamic_cast<TPowerSystem*>(symbol.Window->GetCaseModel())) return system;
  // A case-bound symbol on a window without a case: tell once and stay unlinked.
  if (WindowsToldNoCase().insert(symbol.Window).second) {
    constexpr std::string_view key = "KYS_Msg_TBasicPwrflowObjectisnotlinkedtoavalidpowersystemF";
    KyMessageBoxNormalized(Piece(key, 1), Piece(key, 2));
  }
  return nullptr;
}

// Turns the symbol's anchor and size into the frame that BusFieldPoint measures from. The anchor
// lies at a different place for each orientation, hence the separate cases. Where 1.5 row steps
// are added, the four rows centre on y + height / 2: with y 10, height 2 and step 1 the top is
// 12.5, the rows lie at 12.5, 11.5, 10.5 and 9.5, and their mean is 11.
TBusFieldFrame BusFieldFrame(int orientation, double x, double y, double width, double height, double rowStep) {
  switch (orientation) {
    case 1: return {x, y + height / 2 + 1.5 * rowStep, width};
    case 2: return {x - width / 2, y + height, width};
    case 3: return {x - width, y + height / 2 + 1.5 * rowStep, width};
    case 4: return {x - width / 2, y, width};
    // Orientation 5 is centred on x. A symbol wider than it is tall gets its rows centred on y +
    // height / 2; a tall or square one starts them there and runs down beside the bar.
    case 5: return {x - width / 2, y + height / 2 + (width > height ? 1.5 * rowStep : 0.0), width};
    default: return {x, y, width};
  }
}

// Codes 1-4 run down the left column and 5-8 down the right one. With Left 10, Top 20, Extent 5
// and step 1, code 3 gives (7, 18) and code 6 gives (15, 19). For a code outside 1-8 the result is
// false and px and py keep what they held.
bool BusFieldPoint(const TBusFieldFrame& frame, int positionCode, double rowStep, double& px, double& py) {
  if (positionCode < 1 || positionCode > 8) return false;
  const double column = 3 * rowStep;
  px = positionCode <= 4 ? frame.Left - column : frame.Left + frame.Extent;
  // The remainder restarts the rows for the right column, so codes 1 and 5 share the top row.
  py = frame.Top - ((positionCode - 1) % 4) * rowStep;
  return true;
}

// ---- TBusObject ----

std::string CaseSymbolHintText(const TScreenObject& symbol) {
  // The record is tested before use because a symbol may be unlinked; a class whose hints are
  // switched off gives empty text as well.
  const TKyObject* record = symbol.GetLinkedObject();
  const THintValues& hints = KyHintValues();
  if (!record || !hints.GetShowObjectID(symbol.Class())) return {};
  return WideToUTF8(record->Class().objectNamePretty()) + ": " + record->whoAmI(hints.HintType, 0);
}

namespace {

// The object type names that files carry for the case-bound types whose element type alone
// does not tell them apart (a field from its symbol, a transformer from a line).
const char* CaseBoundObjectName(std::string_view className) {
  // The names are matched exactly and are carried by files, so an entry here must follow any
  // change of the class name it stands for.
  static const std::pair<std::string_view, const char*> names[] = {
      {"TACTransmissionLineObject", "DisplayTransmissionLine"},
      {"TTransformerObject", "DisplayTransformer"},
      {"TSeriesCapacitorObject", "DisplaySeriesCapacitor"},
      {"TCBObject", "DisplayCircuitBreaker"},
      {"TBusAnaObject", "DisplayBusField"},
      {"TGenAnaObject", "DisplayGenField"},
      {"TLoadAnaObject", "DisplayLoadField"},
      {"TShuntAnaObject", "DisplayShuntField"},
      {"TLineAnaObject", "DisplayTransmissionLineField"},
      {"TTransAnaObject", "DisplayTransformerField"},
      {"TSeriesCapAnaObject", "DisplaySeriesCapacitorField"},
      {"TDCLineAnaObject", "DisplayDCTransmissionLineField"},
      {"TMSLineAnaObject", "DisplayMultiSectionLineField"},
      {"TSuperAreaAnaObject", "DisplaySuperAreaField"},
      {"TInterfaceFieldObject", "DisplayInterfaceField"},
      {"TInterfacePieObject", "DisplayInterfacePie"},
  };
  for (const auto& [cls, name] : names)
    if (cls == className) return name;
  // Null means that the type needs no name of its own, as with TBusObject; NewCaseBoundClass turns
  // it into empty text.
  return nullptr;
}

}  // namespace

namespace {

// Builds a class object of the chosen type. The parent must be a TScreenObjectClass, since the
// static_cast below does not check it; the new class takes over the parent's format kinds. The
// link argument is the class of record that the symbols stand for.
template <class ClassType>
const TKyObjectClass& NewCaseBoundClass(const char* name, const TKyObjectClass& parent, const TKyObjectClass& link,
                                        std::vector<TKyFieldDef> fields, std::vector<std::uint16_t> fileFields,
                                        const TDisplayFieldChoice* choice = nullptr) {
  const char* objectName = CaseBoundObjectName(name);
  TScreenObjectClassSpec screen{static_cast<const TScreenObjectClass&>(parent).FormatKinds(), &link,
                                objectName ? objectName : "", false, std::move(fileFields)};
  screen.FieldChoice = choice;
  // Allocated and never freed, so references to the class stay good until the program ends. Each
  // call makes another object; callers should keep the result in a static, as
  // TBusObject::StaticClass does.
  return *new ClassType(
      [&] {
        TKyObjectClassSpec spec;
        spec.ClassName = name;
        spec.Parent = &parent;
        spec.Fields = std::move(fields);
        return spec;
      }(),
      std::move(screen));
}

// The bus symbol's class: a record's orientation is applied before its other fields.
class TBusObjectClass : public TScreenObjectClass {
 public:
  using TScreenObjectClass::TScreenObjectClass;
  // Extends the inherited list instead of replacing it, so extra fields of the base class stay in.
  TSGFieldList NewExtraFieldList() const override {
    TSGFieldList list = TScreenObjectClass::NewExtraFieldList();
    list.AddField(KyFieldTypeSOOrientation, 0);
    return list;
  }
};

}  // namespace

const TKyObjectClass& CaseBoundClass(const char* name, const TKyObjectClass& parent, const TKyObjectClass& link,
                                     std::vector<TKyFieldDef> fields, std::vector<std::uint16_t> fileFields,
                                     const TDisplayFieldChoice* choice) {
  return NewCaseBoundClass<TScreenObjectClass>(name, parent, link, std::move(fields), std::move(fileFields), choice);
}

const TKyObjectClass& TBusObject::StaticClass() {
  // The static is set up on the first call, and its arguments call the parent's and the record's
  // StaticClass first, so both exist before this class refers to them.
  static const TKyObjectClass& cls =
      NewCaseBoundClass<TBusObjectClass>("TBusObject", TBusGenericObject::StaticClass(), TBus::StaticClass(), {}, {});
  return cls;
}
const TKyObjectClass& TBusObject::Class() const { return StaticClass(); }

TBusObject::TBusObject(TNWin* window, int mode, std::int32_t busNumber, double x, double y, double height,
                       double width, std::int16_t thickness, std::int16_t orientation, std::uint8_t shape)
    : TBusGenericObject(window, mode, busNumber, x, y, height, width, thickness, orientation, shape) {}

// A hand-written copy constructor copies only what it lists: a field added to TBusObject must be
// added here too, or CreateCopy will lose it.
TBusObject::TBusObject(const TBusObject& source) : TBusGenericObject(source), HelpContext(source.HelpContext) {}

std::unique_ptr<TScreenObject> TBusObject::CreateCopy() const {
  return std::unique_ptr<TScreenObject>(new TBusObject(*this));
}

bool TBusObject::LinkObject() {
  TPowerSystem* system = CaseOfSymbolWindow(*this);
  TBus* bus = system ? system->GetBusByNumber(DeviceNumber) : nullptr;
  // Stored even when null, so a failed lookup also clears an earlier link.
  SetLinkedObject(bus);
  return bus != nullptr;
}

TBus* TBusObject::LinkedBus() const { return dynamic_cast<TBus*>(GetLinkedObject()); }

std::string TBusObject::whoAmI(int style, int width) const { return LinkedObjectWhoAmI(style, width); }

// Number, orientation and style come from the symbol itself and so read the same when unlinked.
// Only the name with nominal voltage needs the record, and is empty without it.
std::string TBusObject::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                       std::uint8_t decimals, int reserved) const {
  switch (fieldType) {
    case KyFieldTypeBusNum: return IntToStrWidth(DeviceNumber, width);
    case KyFieldTypeSOOrientation: return OrientationText(Orientation);
    case KyFieldTypeBusNameNomVolt: {
      const TBus* bus = LinkedBus();
      return bus ? bus->SGGetField(fieldType, location, width, decimals) : std::string();
    }
    case KyFieldTypeSOStyle: return StyleName(Style);
    default: return TBusGenericObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
  }
}

// Covers the same symbol fields as SGGetFieldText except the name with nominal voltage, which goes
// to the base class here.
long double TBusObject::SGGetValue(std::uint16_t fieldType, int location, int mode, bool& valid) const {
  switch (fieldType) {
    case KyFieldTypeBusNum: valid = true; return DeviceNumber;
    case KyFieldTypeSOOrientation: valid = true; return Orientation;
    case KyFieldTypeSOStyle: valid = true; return Style;
    default: return TBusGenericObject::SGGetValue(fieldType, location, mode, valid);
  }
}

int TBusObject::EnterAuthorityLevel(std::uint16_t fieldType, int location) const {
  return fieldType == KyFieldTypeBusNum ? -1 : TBusGenericObject::EnterAuthorityLevel(fieldType, location);
}

// Takes over the three fields kept on the symbol and passes the others to the base class. For
// these three the result is true even when the text is not understood; the orientation or style
// then stays as it was.
bool TBusObject::PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                             int location) {
  if (fieldType != KyFieldTypeBusNum && fieldType != KyFieldTypeSOOrientation && fieldType != KyFieldTypeSOStyle)
    return TBusGenericObject::PutDataText(fieldType, value, extraText, location);
  if (fieldType == KyFieldTypeBusNum) {
    PutPositiveBusNumber(*this, DeviceNumber, value, "KYS_Msg_AbusmusthaveabusnumbergreaterthanzeroTryagain");
    return true;
  }
  // Runs before the text is read, so the undo state is dropped even if the text turns out to name
  // no orientation or style.
  if (Window) Window->ClearUndo();
  if (fieldType == KyFieldTypeSOOrientation) {
    if (const int orientation = OrientationOfText(value)) SetOrientation(static_cast<std::int16_t>(orientation));
  } else if (const int style = StyleOfText(value); style >= 0) {
    Style = static_cast<std::uint8_t>(style);
  }
  return true;
}

bool TBusObject::Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
                        std::u16string& yesCaption, std::u16string& noCaption, const std::string& text) {
  if (fieldType != KyFieldTypeSOOrientation && fieldType != KyFieldTypeSOStyle)
    return TBusGenericObject::Toggle(fieldType, location, forceOn, forceOff, ask, yesCaption, noCaption, text);
  // List fields: the caption carries the next value's text.
  ask = false;
  const bool orientation = fieldType == KyFieldTypeSOOrientation;
  // Orientation steps 1, 2, 3, 4 and back to 1; a value outside 1-3, such as 5, also goes to 1.
  // Style swaps 0 and 1, and any other style goes to 0.
  const int next = orientation ? (Orientation >= 1 && Orientation <= 3 ? Orientation + 1 : 1) : (Style == 0 ? 1 : 0);
  const std::string nextText = orientation ? OrientationText(next) : StyleName(next);
  // Widens character by character, which is right for plain ASCII text such as "Ellipse" but would
  // garble multi-byte UTF-8.
  yesCaption = std::u16string(nextText.begin(), nextText.end());
  noCaption.clear();
  // Both flags together only ask for the caption, so nothing is changed. forceOn alone stores the
  // given text; forceOff alone steps to the next value, as a call with neither flag does.
  if (forceOn && forceOff) return true;
  if (forceOn) return PutData(fieldType, text, location);
  if (Window) Window->ClearUndo();
  if (orientation)
    SetOrientation(static_cast<std::int16_t>(next));
  else
    Style = static_cast<std::uint8_t>(next);
  return true;
}

bool TBusObject::DeleteLinkedRecord() {
  if (TBus* bus = LinkedBus()) {
    if (TPowerSystem* system = CaseOfSymbolWindow(*this)) {
      // The link is cleared before the bus is deleted, so the symbol never points at a destroyed
      // record; the local pointer still names the bus for the call. Without a case neither step
      // happens.
      SetLinkedObject(nullptr);
      system->DeleteBus(bus);
    }
  }
  return true;
}

void TBusObject::GetTerminalBuses(TKyObject*& from, TKyObject*& to, TKyObject*& third) const {
  from = LinkedBus();
  to = nullptr;
  third = nullptr;
}

double TBusObject::GetNominalVoltage(float& kv) const {
  kv = 0;
  const TBus* bus = LinkedBus();
  return bus ? bus->GetNomVolt() : 0.0;
}

// Codes -2 to 14 pass without a lookup and 15 to 100 are refused. Above that, code - 100 is a
// field type of the bus record, accepted when the class returns a non-empty text for it.
bool TBusObject::AcceptsFieldTypeCode(int code) const {
  if (code >= -2 && code <= 14) return true;
  // The upper bound keeps the cast below from wrapping: 65635 becomes field type 65535, while
  // 65636 would turn into 0 and test the wrong field.
  if (code < 101 || code - 100 > 0xFFFF) return false;
  int highest = 0;
  return !TBus::StaticClass()
              .SGGetFieldAvail(static_cast<std::uint16_t>(code - 100), 0, highest, Window ? GetDataModel() : nullptr)
              .empty();
}

namespace {

// The temporary bus that a fault along a line is solved at.
bool IsFaultPointBus(const TBus& bus) {
  const IKyFaultSolver* solver = bus.GetCase() ? bus.GetCase()->GetFaultSolver() : nullptr;
  // The test for a number above 0 keeps a solver without a fault point from matching a bus
  // numbered 0.
  return solver && solver->FaultPointBusNumber() > 0 && solver->FaultPointBusNumber() == bus.GetBusNum();
}
}  // namespace

// Builds the list anew from the window's mode and the link at that moment. The linked flag given
// to the items is a snapshot, whereas withBus looks again when a command runs and does nothing if
// the bus has gone.
std::vector<TKyCaseMenuItem> TBusObject::MenuItems() {
  std::vector<TKyCaseMenuItem> items;
  TNWin* window = Window;
  if (!window) return items;
  const bool run = !window->IsEditMode();
  TBus* bus = LinkedBus();
  const bool linked = bus != nullptr;
  // Each command asks for the bus again: the menu may outlive the record.
  auto withBus = [this](auto act) {
    return [this, act] {
      if (TBus* linkedBus = LinkedBus()) act(*linkedBus);
    };
  };
  // Works on the symbol, not the record, so it needs neither withBus nor the linked flag.
  items.push_back({kUnit, "KYS_PMI_BusInformationDialog", [this] { CaseObjectUi().ShowSymbolDialog(*this); }});
  items.push_back({kUnit, "KYS_PMI_BusView",
                   withBus([](TBus& b) { SendMainWindowMessage(KyMsgShowBusView, b.GetBusNum(), 0); }), linked});
  items.push_back({kUnit, "KYS_PMI_QuickPowerFlowList",
                   withBus([window](TBus& b) { CaseObjectUi().ShowQuickPowerFlowList(*window, b); }), linked});
  if (!run) {
    items.push_back({kUnit, "KYS_PMI_BusPalette", [this, window] { CaseObjectUi().ShowBusPalette(*window, *this); }});
    TKyCaseMenuItem insert{kUnit, "KYS_PMI_InsertConnectedBuses", {}};
    static constexpr const char* kInsertKeys[] = {"KYS_PMI_BusesOnly", "KYS_PMI_ThenAutoInsertLines",
                                                  "KYS_PMI_ThenAutoInsertLinesGensLoadsShunts",
                                                  "KYS_PMI_AutoInsertOptions"};
    // The index picks the caption and is also the number handed to InsertConnectedBuses, so
    // reordering kInsertKeys would change what each command does.
    for (int then = 0; then < 4; ++then)
      insert.SubItems.push_back(
          {kUnit, kInsertKeys[then], [this, window, then] { CaseObjectUi().InsertConnectedBuses(*window, *this, then); }});
    items.push_back(std::move(insert));
    for (const auto& [key, message] : {std::pair{"KYS_PMI_MoveEquipment", KyMsgMoveEquipment},
                                       std::pair{"KYS_PMI_SplitBus", KyMsgSplitBus}})
      items.push_back({kUnit, key, withBus([window, message = message](TBus& b) {
                         SendMainWindowMessage(message, MessageParameter(&b), MessageParameter(window));
                       }),
                       linked});
  } else {
    // The bus is cast to TKyObject before its address becomes a message parameter, because a base
    // class address may differ from that of the full object. In the last argument, linked must be
    // tested first: it keeps a null bus from being dereferenced.
    items.push_back({kUnit, "KYS_PMI_Fault",
                     withBus([](TBus& b) { SendMainWindowMessage(KyMsgShowFault, 0, MessageParameter(static_cast<const TKyObject*>(&b))); }),
                     linked && !IsFaultPointBus(*bus)});
    // Left out of the menu altogether for a bus without violations, unlike the commands above that
    // stay listed with a flag.
    if (linked && bus->ViolationCount() > 0)
      items.push_back({kUnit, "KYS_PMI_ShowContingencyViolations",
                       withBus([](TBus& b) { SendMainWindowMessage(KyMsgShowContingencies, 0,
                                                          MessageParameter(static_cast<const TKyObject*>(&b))); })});
  }
  CaseObjectUi().AddCommonMenuItems(*window, bus, "KYS_PMI_Bus", true, WindowMenuMode(*window), items);
  return items;
}

void TBusObject::RightButtonDown(TKyMouseButton /*button*/, std::uint32_t /*shift*/, int px, int py) {
  if (Window) PopupSymbolMenu(*Window, *this, MenuItems(), px, py);
}

// Makes one field for each accepted entry of the list, in list order. The returned pointers do not
// own the fields: ownership passes to AddDefaultField. An empty list, an unlinked symbol or a
// missing window gives an empty result.
std::vector<TBusAnaObject*> TBusObject::AddBusFields(const TDDAnaTypeList& list) {
  std::vector<TBusAnaObject*> added;
  if (list.Count() == 0 || !LinkedBus() || !Window) return added;
  // A font height can be negative by the Windows convention, so the sign is dropped before it is
  // used as a size.
  const int fontSize = std::abs(Window->GetFontHeight());
  // One and a half text heights per row leave half a height free between fields. The same step
  // must go to BusFieldFrame and BusFieldPoint, or the rows lose their centring.
  const double rowStep = 1.5 * Window->TextSizeFromPixels(fontSize);
  const TBusFieldFrame frame = BusFieldFrame(Orientation, X, Y, GetScaledWidth(), GetScaledHeight(), rowStep);
  double px = 0;
  double py = 0;
  for (const TDDAnaType& entry : list.Items()) {
    BusFieldPoint(frame, entry.Position, rowStep, px, py);
    // A refused entry is skipped without notice, so the result can be shorter than the list.
    if (!AcceptsFieldTypeCode(entry.FieldType)) continue;
    auto field = std::make_unique<TBusAnaObject>(Window, px, py, DeviceNumber, entry.FieldType,
                                                 static_cast<std::int16_t>(entry.TotalDigits),
                                                 static_cast<std::int16_t>(entry.Decimals), 0.0F);
    added.push_back(AddDefaultField(*Window, std::move(field), entry, fontSize, *this));
  }
  return added;
}

// The bus part comes before the common part and only at detail above 0. Its length varies: a
// linked symbol writes number, name, per-unit voltage and nominal voltage, an unlinked one just
// the number 0.
void TBusObject::WriteJavaStream(TKyStream& stream, int detail) const {
  if (detail > 0) {
    if (const TBus* bus = LinkedBus()) {
      const TPowerSystem* system = CaseOfSymbolWindow(*this);
      JavaInt32(stream, bus->GetBusNum());
      JavaText(stream, bus->GetName());
      // The voltage is taken for the case's current model mode, with the present mode standing in
      // when no case is found.
      JavaSingle(stream, bus->GetVoltPUOf(system ? system->GetModelMode() : KyModelModePresent));
      JavaSingle(stream, bus->GetNomVolt());
    } else {
      JavaInt32(stream, 0);
    }
  }
  JavaSymbolCommonPart(stream, *this);
}

// Here the common part comes first and the bus part has a fixed layout: one integer and three
// floats, with zeros when unlinked. The number is the symbol's own, so it is written even without
// a record.
void TBusObject::Write3DStream(TKyStream& stream, int detail) const {
  Symbol3DCommonPart(stream, *this);
  if (detail < 1) return;
  NativeValue<std::int32_t>(stream, DeviceNumber);
  const TBus* bus = LinkedBus();
  NativeValue<float>(stream, bus ? bus->GetNomVolt() : 0.0F);
  NativeValue<float>(stream, bus ? static_cast<float>(bus->GetVoltPU()) : 0.0F);
  NativeValue<float>(stream, bus ? static_cast<float>(bus->GetAngleRad()) : 0.0F);
}

// An unknown variable name gives 0, so callers must treat 0 as not found.
std::uint16_t FieldTypeOfVariable(const char* variableName) {
  return FindFieldTypeByVariableName(variableName).value_or(0);
}

// ---- File codes ----

void RegisterCaseBoundSymbolClasses() {
  // Each display class is registered with a function that makes a blank object on the given
  // window. For a bus symbol that means number 0, no size, thickness 1, orientation 1 and style 0,
  // so it stands for no bus until its fields are filled.
  RegisterCaseOnelineRecords();
  RegisterElementFieldClasses();
  RegisterCaseDisplayClass(TBusObject::StaticClass(), [](TNWin& window) {
    return std::make_unique<TBusObject>(&window, KyObjectModeIdle, 0, 0.0, 0.0, 0.0, 0.0, 1, 1, 0);
  });
  RegisterCaseDisplayClass(TBusAnaObject::StaticClass(), [](TNWin& window) {
    return std::make_unique<TBusAnaObject>(&window, 0.0, 0.0, 0, 0, 0, 0, 0.0F);
  });
  RegisterCaseDeviceSymbolClasses();
  RegisterCaseBranchSymbolClasses();
  RegisterCaseDeviceFieldClasses();
  RegisterCaseBranchFieldClasses();
  RegisterThreeWindingSymbolClass();
  RegisterConnStatusSymbolClass();
  RegisterGenericModelFieldClass();
  RegisterCaseInformationBoxClass();
  RegisterCaseDisplayClass(TOnelinePokeObject::StaticClass(), [](TNWin& window) {
    return std::make_unique<TOnelinePokeObject>(&window, KyObjectModeIdle, 0.0, 0.0);
  });
  RegisterCaseMultiLineSymbolClasses();
  RegisterCaseMultiLineFieldClasses();
  RegisterCaseSymbolExportRecords();
  RegisterCaseSelectionMenu();
}

// Returns the first match in the order ForEach visits the objects, or null. The window keeps
// ownership of the symbol.
TBusObject* FirstBusSymbolOfNumber(const TNWin& window, std::int32_t number) {
  TBusObject* found = nullptr;
  window.Objects().ForEach([&](TScreenObject* object) {
    // ForEach is not stopped by the callback, so this test keeps a later symbol of the same bus
    // from replacing the first.
    if (found) return;
    if (auto* bus = dynamic_cast<TBusObject*>(object); bus && bus->DeviceNumber == number) found = bus;
  });
  return found;
}

}  // namespace ky
