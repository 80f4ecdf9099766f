/*
 * Shows areas, zones and super areas on a oneline as shapes linked to their case records.
 * TAreaZoneObject serves the three kinds through its LinkKind, while the derived classes fix one
 * kind and add its own key fields. A symbol stores a key, DeviceNumber for areas and zones or
 * LinkName for super areas, and LinkObject turns it into the linked record that captions, menus
 * and field placement read. Editing a key in PutDataText does not look the record up again, so
 * LinkObject has to run before the symbol shows the new one. Registration supplies the makers, the
 * conversion between combined and per-kind symbols, and the anchors for pie charts.
 */
#include "oneline/casegroups/AreaZoneSymbols.h"

#include <cstdlib>
#include <vector>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "objects/KyObject.h"
#include "foundation/TextToNumber.h"
#include "network/buses/Bus.h"
#include "network/groups/Area.h"
#include "network/groups/SuperArea.h"
#include "network/groups/Zone.h"
#include "oneline/DisplayFieldTypes.h"
#include "oneline/OnelineFileCodes.h"
#include "oneline/OnelineWindow.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/casesymbols/CaseFieldSupport.h"
#include "oneline/casesymbols/OnelineMenus.h"
#include "oneline/casesymbols/OnelineExport.h"
#include "oneline/casegroups/GroupFields.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/defaults/DDAnaType.h"
#include "oneline/fields/PieChartKinds.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// The group under which the messages and menu captions of these symbols are looked up.
constexpr const char* kUnit = "PowerObj";

// Strips blanks but not tabs. " North " has its first letter at 1 and its last at 5, so 5
// characters are kept; a text of nothing but blanks gives an empty one.
std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Informs with a single OK button and returns nothing, so the caller decides what happens to the
// refused value.
void TellInput(const char* key) {
  KyMessageDlg(GetMsgText(kUnit, key), KyDlgInformation, KyBtnOK, 0, KyResultOK, false);
}

}  // namespace

// ---- Generic ----

const TKyObjectClass& TAreaZoneGenericObject::StaticClass() {
  // The static makes the class once, on the first call, and later calls give the same object. That
  // identity matters: IsCombined compares class addresses.
  static const TKyObjectClass& cls = NewSymbolClass("TAreaZoneGenericObject", "AreaZoneGenericObject",
                                                    TLinkedShapeTextObject::StaticClass(),
                                                    KyLinkedShapeFormatKinds);
  return cls;
}
const TKyObjectClass& TAreaZoneGenericObject::Class() const { return StaticClass(); }
// Each symbol class overrides this so that a copy has the class of its source; an inherited
// version would produce a symbol of the base class.
std::unique_ptr<TScreenObject> TAreaZoneGenericObject::CreateCopy() const {
  return std::unique_ptr<TScreenObject>(new TAreaZoneGenericObject(*this));
}

// ---- Combined symbol ----

TAreaZoneObject::TAreaZoneObject(TNWin* window, std::int32_t key, double x, double y, double height, double width,
                                 std::uint8_t linkKind)
    : TAreaZoneGenericObject(window, key, x, y, height, width, linkKind, KyShapeRectangle, 0, 0xFFFFFF) {}

const TKyObjectClass& TAreaZoneObject::StaticClass() {
  static const TKyObjectClass& cls = NewSymbolClass("TAreaZoneObject", "AreaZoneObject",
                                                    TAreaZoneGenericObject::StaticClass(),
                                                    KyLinkedShapeFormatKinds);
  return cls;
}
const TKyObjectClass& TAreaZoneObject::Class() const { return StaticClass(); }
std::unique_ptr<TScreenObject> TAreaZoneObject::CreateCopy() const {
  return std::unique_ptr<TScreenObject>(new TAreaZoneObject(*this));
}

TPowerSystem* TAreaZoneObject::Case() const { return CaseOfSymbolWindow(*this); }

// Finds the record by number for areas and zones and by trimmed name for super areas. The result
// is stored even when it is null, so a symbol whose key no longer matches loses its old link.
// False means that it is unlinked, for want of a case, a known link kind or a matching record.
bool TAreaZoneObject::LinkObject() {
  TPowerSystem* system = Case();
  TKyObject* record = nullptr;
  if (system) {
    switch (LinkKind) {
      case KyLinkKindArea: record = system->GetAreaByNumber(DeviceNumber); break;
      case KyLinkKindZone: record = system->GetZoneByNumber(DeviceNumber); break;
      case KyLinkKindName: {
        int index = 0;
        record = system->FindSuperAreaByName(Trimmed(LinkName), index);
        // Super areas are keyed by name, so DeviceNumber just takes the index that the search
        // reports. It keeps its old value when nothing is found.
        if (record) DeviceNumber = index;
        break;
      }
      default: break;
    }
  }
  SetLinkedObject(record);
  return record != nullptr;
}

std::string TAreaZoneObject::GetShapeText() const {
  const TKyObject* record = GetLinkedObject();
  if (!record) return "????";
  std::string text = PrefixText;
  if (ShowTypePrefix) text += LinkKind == KyLinkKindArea ? "Area " : LinkKind == KyLinkKindZone ? "Zone " : "Superarea ";
  // CaptionKind has no effect on a super area, which is captioned by name alone.
  if (LinkKind == KyLinkKindName) {
    if (const auto* superArea = dynamic_cast<const TSuperArea*>(record)) text += superArea->GetName();
  } else if (const auto* group = dynamic_cast<const TBusGroup*>(record)) {
    const std::string name = Trimmed(group->GetName());
    const std::string number = IntToStrWidth(group->GetNumber(), 3);
    if (CaptionKind == 0) text += name;
    else if (CaptionKind == 1) text += number;
    else text += name + " (" + number + ")";
  }
  // The caption is cut to 255 characters, prefix included.
  return text.substr(0, 255);
}

std::string TAreaZoneObject::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                            std::uint8_t decimals, int reserved) const {
  switch (fieldType) {
    case KyFieldTypeSOPrefix: return PrefixText;
    // The blank after NO gives both answers the same width of three characters.
    case KyFieldTypeSOShowTypePrefix: return ShowTypePrefix ? "YES" : "NO ";
    default: return TAreaZoneGenericObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
  }
}

// Takes the two caption fields that the kinds share and leaves other fields to the base class;
// true means that the field was handled. The undo list is emptied before the value changes, so
// that an earlier step cannot be undone across this edit.
bool TAreaZoneObject::PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                                  int location) {
  if (fieldType == KyFieldTypeSOPrefix) {
    if (Window) Window->ClearUndo();
    PrefixText = value;
    return true;
  }
  if (fieldType == KyFieldTypeSOShowTypePrefix) {
    if (Window) Window->ClearUndo();
    ShowTypePrefix = TextToBoolean(value);
    return true;
  }
  return TAreaZoneGenericObject::PutDataText(fieldType, value, extraText, location);
}

bool TAreaZoneObject::Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
                 std::u16string& yesCaption, std::u16string& noCaption, const std::string& text) {
  // The base class is asked only when the type prefix did not take the field, so the question flag
  // and captions set by the first call are not overwritten.
  return ToggleTypePrefix(fieldType, forceOn, forceOff, ask, yesCaption, noCaption) ||
         TAreaZoneGenericObject::Toggle(fieldType, location, forceOn, forceOff, ask, yesCaption, noCaption, text);
}

std::string TAreaZoneObject::GetHintText() const { return LinkedRecordHint(); }

// Puts the symbol's kind in front of the record's own description. Without a record the text is
// empty rather than a kind with nothing after it.
std::string TAreaZoneObject::whoAmI(int style, int width) const {
  const TKyObject* record = GetLinkedObject();
  if (!record) return {};
  const char* kind = LinkKind == KyLinkKindArea   ? "AREA OBJ "
                     : LinkKind == KyLinkKindZone ? "ZONE OBJ "
                                                  : "SUPER AREA OBJ ";
  return kind + record->whoAmI(style, width);
}

bool TAreaZoneObject::ShowRunModeDialog() {
  TKyObject* record = GetLinkedObject();
  // The dialog needs both a window and a record; lacking either, the answer is false and nothing
  // opens.
  return Window && record && CaseObjectUi().ShowRunModeDialog(*Window, *record, {});
}

// Builds the menu for the window's current mode. Run mode offers the supply curve for areas and
// super areas; edit mode offers the palette and the insertion of connected groups for areas and
// zones. The information item and the common items appear in both modes. The actions hold bare
// pointers to the symbol and its window, so they must not run after either is gone.
std::vector<TKyCaseMenuItem> TAreaZoneObject::MenuItems() {
  std::vector<TKyCaseMenuItem> items;
  TNWin* window = Window;
  if (!window) return items;
  items.push_back({kUnit, "KYS_PMI_InformationDialog", [this] { ShowRunModeDialog(); }});
  // The record is asked for when an item runs: the menu may outlive a link.
  if (!window->IsEditMode()) {
    if (LinkKind == KyLinkKindArea || LinkKind == KyLinkKindName)
      items.push_back({kUnit, "KYS_PMI_AreaSupplyCurve", [this, window] {
                         if (TKyObject* group = GetLinkedObject()) CaseObjectUi().ShowGroupSupplyCurve(*window, *group);
                       }});
  } else if (LinkKind == KyLinkKindArea || LinkKind == KyLinkKindZone) {
    const bool area = LinkKind == KyLinkKindArea;
    items.push_back({kUnit, area ? "KYS_PMI_AreaPalette" : "KYS_PMI_ZonePalette", [this, window] {
                       if (GetLinkedObject()) CaseObjectUi().ShowGroupPalette(*window, *this);
                     }});
    items.push_back({kUnit, area ? "KYS_PMI_InsertConnectedAreas" : "KYS_PMI_InsertConnectedZones", [this, window] {
                       if (GetLinkedObject()) CaseObjectUi().InsertConnectedGroups(*window, *this);
                     }});
  }
  const char* kind = LinkKind == KyLinkKindArea   ? "KYS_PMI_Area"
                     : LinkKind == KyLinkKindZone ? "KYS_PMI_Zone"
                                                  : "KYS_PMI_SuperArea";
  // Unlike the actions above, which ask for the record when they run, this call passes the one
  // linked now, which may be null.
  CaseObjectUi().AddCommonMenuItems(*window, GetLinkedObject(), kind, false, WindowMenuMode(*window), items);
  return items;
}

void TAreaZoneObject::RightButtonDown(TKyMouseButton /*button*/, std::uint32_t /*shift*/, int px, int py) {
  if (Window) PopupSymbolMenu(*Window, *this, MenuItems(), px, py);
}

void TAreaZoneObject::AddFields(const TDDAnaTypeList& list, bool drawNow) {
  // The pointers to the new fields are dropped here; code that needs them calls AddGroupFields
  // itself.
  if (IsArea() || IsZone() || IsSuperArea()) AddGroupFields(list, drawNow);
}

// Places a field beside the symbol for each entry of the list and returns them in list order.
// Positions 1 to 4 fill a column on the left and 5 to 8 one on the right. The maker decides the
// class of the field, so the layout is the same for the different kinds. An empty list, an
// unlinked symbol or one without a window adds nothing.
std::vector<TKyAnalogGenericObject*> PlaceGroupFields(TScreenObject& symbol, const TDDAnaTypeList& list, bool drawNow,
                                                      const TGroupFieldMaker& make) {
  std::vector<TKyAnalogGenericObject*> added;
  const TKyObject* record = symbol.GetLinkedObject();
  TNWin* window = symbol.Window;
  if (list.Count() == 0 || !record || !window) return added;
  double kv = 0;
  if (const auto* group = dynamic_cast<const TBusGroup*>(record)) {
    // The highest nominal voltage among the group's buses selects the default font. The start
    // value lies far below real voltages, so the first bus replaces it; a group without buses
    // keeps it. A record that is no bus group stays at 0.
    kv = -9999.9;
    for (const TBus* bus : group->GetBusList())
      if (bus->GetNomVolt() > kv) kv = bus->GetNomVolt();
  }
  const int fontSize = DefaultFieldFontPixels(symbol, kv, window->DefaultFontSize);
  // The distances scale with the font. The absolute value is needed because a negative size would
  // swap the sides and turn the rows over.
  const double step = TNWin::SizeFromPixels(std::abs(fontSize)) * 1.5;
  double centreX = 0, centreY = 0;
  symbol.GetCenterPoints(centreX, centreY);
  const double top = centreY + 2.75 * step;
  // X is the left edge, so twice the distance to the centre is the full width, and X plus this
  // width is where the right column starts.
  const double width = 2 * (centreX - symbol.X);
  double px = 0, py = 0;
  for (const TDDAnaType& entry : list.Items()) {
    if (entry.Position >= 1 && entry.Position <= 8) {
      // Position 6 gives (6 - 1) % 4 = 1, the second row on the right, at 2.75 - 1.5 = 1.25 steps
      // from the centre. The four rows lie at 2.75, 1.25, -0.25 and -1.75 steps.
      const int row = (entry.Position - 1) % 4;
      px = entry.Position <= 4 ? symbol.X - 3 * step : symbol.X + width;
      py = top - 1.5 * step * row;
    }
    // The new field is handed over by unique_ptr and comes back as a bare pointer, so the returned
    // vector owns nothing.
    TKyAnalogGenericObject* raw = AddDefaultField(*window, make(px, py, entry), entry, fontSize, symbol);
    if (drawNow) {
      raw->SetPokeRegion();
      raw->Redraw(false, true);
    }
    added.push_back(raw);
  }
  return added;
}

// Supplies the maker that PlaceGroupFields calls for each entry. Area and zone fields are tied to
// their record by number and take the delta per click; super area fields are tied by the trimmed
// name and take no delta.
std::vector<TKyAnalogGenericObject*> TAreaZoneObject::AddGroupFields(const TDDAnaTypeList& list, bool drawNow) {
  const auto make = [this](double px, double py, const TDDAnaType& entry) -> std::unique_ptr<TKyAnalogGenericObject> {
    const auto digits = static_cast<std::int16_t>(entry.TotalDigits);
    const auto decimals = static_cast<std::int16_t>(entry.Decimals);
    if (LinkKind == KyLinkKindArea)
      return std::make_unique<TAreaAnaObject>(Window, px, py, DeviceNumber, entry.FieldType, digits, decimals,
                                              entry.DeltaPerClick);
    if (LinkKind == KyLinkKindZone)
      return std::make_unique<TZoneAnaObject>(Window, px, py, DeviceNumber, entry.FieldType, digits, decimals,
                                              entry.DeltaPerClick);
    return std::make_unique<TSuperAreaAnaObject>(Window, px, py, Trimmed(LinkName), entry.FieldType, digits,
                                                 decimals);
  };
  return PlaceGroupFields(*this, list, drawNow, make);
}

// Copies just the TAreaZoneObject part of the source, so a per-kind symbol becomes a combined one
// while its key, link kind and caption settings carry over.
std::unique_ptr<TAreaZoneObject> TAreaZoneObject::CombinedFrom(const TAreaZoneObject& source) {
  return std::unique_ptr<TAreaZoneObject>(new TAreaZoneObject(source));
}

// The reverse of CombinedFrom: the link kind selects the derived class, which is built from the
// combined symbol. Null for another link kind tells ReplaceSymbols to leave the symbol in place.
std::unique_ptr<TAreaZoneObject> TAreaZoneObject::SplitFrom(const TAreaZoneObject& source) {
  switch (source.LinkKind) {
    case KyLinkKindArea: return std::make_unique<TAreaObject>(source);
    case KyLinkKindZone: return std::make_unique<TZoneObject>(source);
    case KyLinkKindName: return std::make_unique<TSuperAreaObject>(source);
    default: return nullptr;
  }
}

// ---- Areas ----

const TKyObjectClass& TAreaObject::StaticClass() {
  static const TKyObjectClass& cls =
      NewGroupSymbolClass("TAreaObject", "DisplayArea", u"Area", TAreaZoneObject::StaticClass(), &TArea::StaticClass());
  return cls;
}
const TKyObjectClass& TAreaObject::Class() const { return StaticClass(); }
std::unique_ptr<TScreenObject> TAreaObject::CreateCopy() const {
  return std::unique_ptr<TScreenObject>(new TAreaObject(*this));
}

// The class itself settles the kind, so the number is looked up among areas without consulting
// LinkKind. As in the base class, a failed search clears the link.
bool TAreaObject::LinkObject() {
  TPowerSystem* system = Case();
  TArea* area = system ? system->GetAreaByNumber(DeviceNumber) : nullptr;
  SetLinkedObject(area);
  return area != nullptr;
}

std::string TAreaObject::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                        std::uint8_t decimals, int reserved) const {
  // The number is the symbol's own key and shows even while unlinked; the name comes from the
  // record and is empty without one.
  if (fieldType == KyFieldTypeAreaNum) return IntToStrWidth(DeviceNumber, width);
  if (fieldType == KyFieldTypeAreaName) {
    const TKyObject* area = GetLinkedObject();
    return area ? area->SGGetField(fieldType, location, width, decimals) : std::string();
  }
  return TAreaZoneObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
}

bool TAreaObject::PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                              int location) {
  if (fieldType != KyFieldTypeAreaNum) return TAreaZoneObject::PutDataText(fieldType, value, extraText, location);
  if (Window) Window->ClearUndo();
  // 0 is an area number too; a negative number or a text that is none keeps the old one.
  const std::int32_t number = ShortStrToLongIntDef(value, -1);
  if (number >= 0)
    DeviceNumber = number;
  else
    TellInput("KYS_Msg_AnareamusthaveapositiveareanumberTryagain");
  // True after a refusal as well: the field belongs to this class and the user has been told, so
  // the base class need not try it.
  return true;
}

// ---- Zones ----

const TKyObjectClass& TZoneObject::StaticClass() {
  static const TKyObjectClass& cls =
      NewGroupSymbolClass("TZoneObject", "DisplayZone", u"Zone", TAreaZoneObject::StaticClass(), &TZone::StaticClass());
  return cls;
}
const TKyObjectClass& TZoneObject::Class() const { return StaticClass(); }
std::unique_ptr<TScreenObject> TZoneObject::CreateCopy() const {
  return std::unique_ptr<TScreenObject>(new TZoneObject(*this));
}

bool TZoneObject::LinkObject() {
  TPowerSystem* system = Case();
  TZone* zone = system ? system->GetZoneByNumber(DeviceNumber) : nullptr;
  SetLinkedObject(zone);
  return zone != nullptr;
}

// Follows the same split as the area symbol: the number from the stored key, the name from the
// linked zone.
std::string TZoneObject::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                        std::uint8_t decimals, int reserved) const {
  if (fieldType == KyFieldTypeZoneNum) return IntToStrWidth(DeviceNumber, width);
  if (fieldType == KyFieldTypeZoneName) {
    const TKyObject* zone = GetLinkedObject();
    return zone ? zone->SGGetField(fieldType, location, width, decimals) : std::string();
  }
  return TAreaZoneObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
}

bool TZoneObject::PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                              int location) {
  if (fieldType != KyFieldTypeZoneNum) return TAreaZoneObject::PutDataText(fieldType, value, extraText, location);
  if (Window) Window->ClearUndo();
  // Zone numbers start at 1, so the default of 0 puts unreadable text on the refused side. "12" is
  // stored, while "0", "-3" and "abc" bring the message and keep the old number.
  const std::int32_t number = ShortStrToLongIntDef(value, 0);
  if (number > 0)
    DeviceNumber = number;
  else
    TellInput("KYS_Msg_AnzonemusthaveazonenumbergreaterthanzeroTryagain");
  return true;
}

// ---- Super areas ----

const TKyObjectClass& TSuperAreaObject::StaticClass() {
  static const TKyObjectClass& cls = NewGroupSymbolClass("TSuperAreaObject", "DisplaySuperArea", u"Super Area",
                                                         TAreaZoneObject::StaticClass(), &TSuperArea::StaticClass());
  return cls;
}
const TKyObjectClass& TSuperAreaObject::Class() const { return StaticClass(); }
std::unique_ptr<TScreenObject> TSuperAreaObject::CreateCopy() const {
  return std::unique_ptr<TScreenObject>(new TSuperAreaObject(*this));
}

// Searches by name with the outer blanks ignored. On a match the index goes to DeviceNumber, which
// the pie chart anchors later read along with the name; on a miss it is left alone.
bool TSuperAreaObject::LinkObject() {
  TPowerSystem* system = Case();
  int index = 0;
  TSuperArea* superArea = system ? system->FindSuperAreaByName(Trimmed(LinkName), index) : nullptr;
  if (superArea) DeviceNumber = index;
  SetLinkedObject(superArea);
  return superArea != nullptr;
}

std::string TSuperAreaObject::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                             std::uint8_t decimals, int reserved) const {
  // The key itself is shown, so the name stays readable when no such super area is in the case.
  if (fieldType == KyFieldTypeSAName) return LinkName;
  return TAreaZoneObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
}

bool TSuperAreaObject::PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                                   int location) {
  if (fieldType != KyFieldTypeSAName) return TAreaZoneObject::PutDataText(fieldType, value, extraText, location);
  if (Window) Window->ClearUndo();
  // Whatever the text, it is stored without a check or a message; a name that matches no super
  // area shows up when LinkObject next fails.
  LinkName = Trimmed(value);
  return true;
}

// ---- Registration ----

namespace {

// Registers a maker that creates the symbol at zero position and size. The key is a number for
// areas and zones and a text for super areas, hence the parameter pack. It is captured by copy
// because the maker outlives this call.
template <class T, class... Key>
void RegisterGroupSymbol(Key... key) {
  RegisterCaseDisplayClass(T::StaticClass(), [key...](TNWin& window) {
    return std::make_unique<T>(&window, key..., 0.0, 0.0, 0.0, 0.0);
  });
}

constexpr int kPerKindCodesFrom = 40;

// Replaces every symbol the test picks by what Make gives for it.
template <class Pick, class Make>
void ReplaceSymbols(TKyForm& window, Pick pick, Make make) {
  // The symbols are collected first and replaced afterwards, because replacing them inside ForEach
  // would change the list being walked.
  std::vector<TAreaZoneObject*> found;
  window.Objects().ForEach([&](TScreenObject* object) {
    if (auto* symbol = dynamic_cast<TAreaZoneObject*>(object); symbol && pick(*symbol)) found.push_back(symbol);
  });
  for (TAreaZoneObject* symbol : found)
    if (auto replacement = make(*symbol)) window.ReplaceConvertedObject(symbol, std::move(replacement));
}

// Compares the exact class. A dynamic_cast would also accept the per-kind symbols, which derive
// from the combined one.
bool IsCombined(const TAreaZoneObject& symbol) { return &symbol.Class() == &TAreaZoneObject::StaticClass(); }

}  // namespace

void RegisterAreaZoneSymbolClasses() {
  // The conversion below is appended to a shared list, so a second run would add it twice.
  static bool registered = false;
  if (registered) return;
  registered = true;
  FormatConversions().push_back(TKyFormatConversion{
      kPerKindCodesFrom,
      [](TKyForm& window) {
        // One direction turns the per-kind symbols into combined ones, the other splits combined
        // ones by link kind. The two tests are opposites, so a symbol already in the wanted form
        // is not touched.
        ReplaceSymbols(window, [](const TAreaZoneObject& s) { return !IsCombined(s); }, &TAreaZoneObject::CombinedFrom);
      },
      [](TKyForm& window) { ReplaceSymbols(window, IsCombined, &TAreaZoneObject::SplitFrom); }});
  RegisterCaseDisplayClass(TAreaZoneObject::StaticClass(), [](TNWin& window) {
    // A new combined symbol starts as an area with number 0.
    return std::make_unique<TAreaZoneObject>(&window, 0, 0.0, 0.0, 0.0, 0.0, KyLinkKindArea);
  });
  RegisterGroupSymbol<TAreaObject>(0);
  RegisterGroupSymbol<TZoneObject>(0);
  RegisterGroupSymbol<TSuperAreaObject>(std::string());
  for (const TKyObjectClass* cls :
       {&TAreaObject::StaticClass(), &TZoneObject::StaticClass(), &TSuperAreaObject::StaticClass()})
    KeepClassNameAsFormerName(*cls);
  // Area, zone and super area pies anchor to the symbols of their group, the combined one by
  // its link kind.
  const auto registerAnchor = [](TElementPieChartGaugeObject::TKind kind, std::uint8_t linkKind) {
    TElementPieChartGaugeObject::RegisterAnchorSymbol(
        kind, TAreaZoneObject::StaticClass(), [linkKind](const TScreenObject& symbol, TAnchorKey& key) {
          const auto& group = static_cast<const TAreaZoneObject&>(symbol);
          // The combined class is registered once for each of the three pie kinds, so the link
          // kind must be checked: an area pie asking a zone symbol gets false and no key.
          if (group.LinkKind != linkKind) return false;
          // Both parts of the key are filled for each kind; for a super area the number is the
          // index found when it was last linked.
          key.Number = group.DeviceNumber;
          key.Name = group.LinkName;
          return true;
        });
  };
  registerAnchor(TElementPieChartGaugeObject::Area, KyLinkKindArea);
  registerAnchor(TElementPieChartGaugeObject::Zone, KyLinkKindZone);
  registerAnchor(TElementPieChartGaugeObject::SuperArea, KyLinkKindName);
  // Only the combined symbol has a code in the Java-compatible oneline.
  RegisterJavaRecordWriter("TAreaZoneObject", [](const TScreenObject& object, TKyStream& stream, int /*version*/) {
    // The cast is unchecked and rests on the writer being registered under the combined class's
    // name.
    static_cast<const TAreaZoneObject&>(object).WriteJavaStream(stream);
  });
}

}  // namespace ky
