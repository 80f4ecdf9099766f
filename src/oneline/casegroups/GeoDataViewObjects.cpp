#include "oneline/casegroups/GeoDataViewObjects.h"

#include <cmath>

#include "case/PowerSystem.h"
#include "foundation/StringClass.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/groups/Area.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/Substation.h"
#include "network/groups/SuperArea.h"
#include "network/groups/Zone.h"
#include "oneline/OnelineFileCodes.h"
#include "oneline/OnelineRecord.h"
#include "oneline/OnelineWindow.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/styles/GeoDataViewStyle.h"

namespace ky {

// ---- Base ----

const TKyObjectClass& TGDVGenericObject::StaticClass() {
  static const TKyObjectClass& cls = NewSymbolClass("TGDVGenericObject", "GDVGenericObject",
                                                    TLinkedShapeTextObject::StaticClass(), KyLinkedShapeFormatKinds);
  return cls;
}
const TKyObjectClass& TGDVGenericObject::Class() const { return StaticClass(); }
std::unique_ptr<TScreenObject> TGDVGenericObject::CreateCopy() const {
  return std::unique_ptr<TScreenObject>(new TGDVGenericObject(*this));
}

TGDVGenericObject::TGDVGenericObject(TNWin* window, std::int32_t key, std::int32_t secondKey,
                                     const std::string& keyText, double x, double y, double height, double width)
    : TLinkedShapeTextObject(window, key, x, y, height, width, KyLinkKindArea, KyShapeRectangle, 0, -1),
      SecondKey(secondKey),
      KeyText(keyText) {}

TPowerSystem* TGDVGenericObject::Case() const { return CaseOfSymbolWindow(*this); }

void TGDVGenericObject::SelectGeoDataViewStyle(const TGeoDataViewStyleList& styles, int index) {
  TGeoDataViewStyle* style = styles.GetItem(index);
  Style_ = style && style->ObjectClass == RecordClass() ? style : styles.FindFirstForClass(RecordClass());
}

void TGDVGenericObject::SetGeoDataViewStyleByName(const TGeoDataViewStyleList& styles, const std::string& name) {
  TGeoDataViewStyle* style = styles.FindByNameAndClass(TrimBlank(name), RecordClass());
  Style_ = style ? style : styles.FindFirstForClass(RecordClass());
}

bool TGDVGenericObject::ApplyStyle() {
  if (!Style_) return false;
  const TKyObject* record = GetLinkedObject();
  bool changed = false;
  const TGeoSize size = Style_->GetSize(record);
  if (size.Width != GetScaledWidth() || size.Height != GetScaledHeight() || size.KiteFraction != PieFraction) {
    const double factor = GetSizeFactor() != 0 ? GetSizeFactor() : 1.0;
    Width = size.Width / factor;
    Height = size.Height / factor;
    PieFraction = size.KiteFraction;
    changed = true;
  }
  const auto shape = static_cast<std::uint8_t>(Style_->GetShape());
  if (shape != Style) {
    Style = shape;
    changed = true;
  }
  FillColor = Style_->UseFill && record ? Style_->GetFillColor(record) : -1;
  const bool toggled = Style_->CanBeSelected && ToggleState;
  Color = toggled ? Style_->SelectedBorderColor : Style_->GetLineColor(record, nullptr);
  Thickness = static_cast<std::int16_t>(toggled ? Style_->SelectedBorderThickness
                                                : Style_->GetLineThickness(record, nullptr));
  if (changed) SetPokeRegion();
  return changed;
}

std::int32_t TGDVGenericObject::GetSecondFillColor() const {
  if (!Style_ || !Style_->UseFill) return TLinkedShapeTextObject::GetSecondFillColor();
  return Style_->GetSecondFillColor(GetLinkedObject());
}

std::string TGDVGenericObject::GetShapeText() const {
  const TKyObject* record = GetLinkedObject();
  if (!record) return {};
  std::string text;
  int kind = CaptionKind;
  if (Style_) {
    if (Style_->DataText == TGeoDataText::None) return {};
    if (Style_->ShowTypePrefix) text = record->objectName() + " ";
    kind = static_cast<int>(Style_->DataText);
  }
  text += record->whoAmI(kind, 0);
  return text.substr(0, 255);
}

void TGDVGenericObject::Draw(TKyCanvas& canvas, bool erase) {
  ApplyStyle();
  TLinkedShapeTextObject::Draw(canvas, erase);
}

void TGDVGenericObject::MouseDown(TKyMouseButton button, std::uint32_t shift, int px, int py) {
  if (Window && !Window->IsEditMode() && Style_ && Style_->CanBeSelected) {
    ToggleState = !ToggleState;
    ApplyStyle();
    Window->RepaintView();
  }
  TLinkedShapeTextObject::MouseDown(button, shift, px, py);
}

bool TGDVGenericObject::ReadRecord(TOnelineReader& reader) {
  if (!TLinkedShapeTextObject::ReadRecord(reader)) return false;
  reader.Int16();
  SecondKey = reader.Int32();
  KeyText = reader.ShortString();
  return !reader.Failed();
}

void TGDVGenericObject::WriteToStream(TOnelineWriter& writer, int formatIndex) {
  TLinkedShapeTextObject::WriteToStream(writer, formatIndex);
  writer.Int16(0);
  writer.Int32(SecondKey);
  writer.ShortString(KeyText);
}

// ---- Members ----

namespace {

TBus* BusOf(const TPowerSystem* system, std::int32_t number) {
  return system ? system->GetBusByNumber(number) : nullptr;
}

// A device's bus number and ID as the keys.
template <class Device>
void DeviceKeys(const TKyObject* record, std::int32_t& number, std::string& id) {
  if (const auto* device = dynamic_cast<const Device*>(record)) {
    if (device->GetBus()) number = device->GetBus()->GetBusNum();
    id = device->GetID();
  }
}

}  // namespace

#define KY_GDV_CLASS(Name, Record)                                                                            \
  const TKyObjectClass& Name::StaticClass() {                                                                 \
    static const TKyObjectClass& cls =                                                                        \
        NewSymbolClass(#Name, #Name + 1, TGDVGenericObject::StaticClass(), KyLinkedShapeFormatKinds);         \
    return cls;                                                                                               \
  }                                                                                                           \
  const TKyObjectClass& Name::Class() const { return StaticClass(); }                                         \
  std::unique_ptr<TScreenObject> Name::CreateCopy() const { return std::unique_ptr<TScreenObject>(new Name(*this)); } \
  const TKyObjectClass* Name::RecordClass() const { return &Record::StaticClass(); }

KY_GDV_CLASS(TGDVAreaObject, TArea)
KY_GDV_CLASS(TGDVBusObject, TBus)
KY_GDV_CLASS(TGDVGenObject, TGen)
KY_GDV_CLASS(TGDVInjectionGroupObject, TInjectionGroup)
KY_GDV_CLASS(TGDVLoadObject, TBusLoad)
KY_GDV_CLASS(TGDVSubstationObject, TSubstation)
KY_GDV_CLASS(TGDVSuperAreaObject, TSuperArea)
KY_GDV_CLASS(TGDVSwitchedShuntObject, TSwitchedSHunt)
KY_GDV_CLASS(TGDVTRLineSymbolObject, TTRLine)
KY_GDV_CLASS(TGDVZoneObject, TZone)
#undef KY_GDV_CLASS

bool TGDVAreaObject::LinkObject() {
  TPowerSystem* system = Case();
  SetLinkedObject(system ? system->GetAreaByNumber(DeviceNumber) : nullptr);
  return GetLinkedObject() != nullptr;
}
void TGDVAreaObject::UpdateKeysFromRecord() {
  if (const auto* area = dynamic_cast<const TArea*>(GetLinkedObject())) DeviceNumber = area->GetNumber();
}

bool TGDVBusObject::LinkObject() {
  SetLinkedObject(BusOf(Case(), DeviceNumber));
  return GetLinkedObject() != nullptr;
}
void TGDVBusObject::UpdateKeysFromRecord() {
  if (const auto* bus = dynamic_cast<const TBus*>(GetLinkedObject())) DeviceNumber = bus->GetBusNum();
}

bool TGDVGenObject::LinkObject() {
  TPowerSystem* system = Case();
  SetLinkedObject(system ? system->GetGenByBusAndID(DeviceNumber, KeyText) : nullptr);
  return GetLinkedObject() != nullptr;
}
void TGDVGenObject::UpdateKeysFromRecord() { DeviceKeys<TGen>(GetLinkedObject(), DeviceNumber, KeyText); }

bool TGDVInjectionGroupObject::LinkObject() {
  TPowerSystem* system = Case();
  SetLinkedObject(system ? system->FindInjectionGroupByName(TrimBlank(KeyText)) : nullptr);
  return GetLinkedObject() != nullptr;
}
void TGDVInjectionGroupObject::UpdateKeysFromRecord() {
  if (const auto* group = dynamic_cast<const TInjectionGroup*>(GetLinkedObject())) {
    KeyText = group->GetName();
    LinkName = KeyText;
  }
}

bool TGDVLoadObject::LinkObject() {
  const TBus* bus = BusOf(Case(), DeviceNumber);
  SetLinkedObject(bus ? bus->FindLoad(KeyText) : nullptr);
  return GetLinkedObject() != nullptr;
}
void TGDVLoadObject::UpdateKeysFromRecord() { DeviceKeys<TBusLoad>(GetLinkedObject(), DeviceNumber, KeyText); }

bool TGDVSubstationObject::LinkObject() {
  TPowerSystem* system = Case();
  int index = 0;
  SetLinkedObject(system ? system->GetSubstationByNumber(DeviceNumber, index) : nullptr);
  return GetLinkedObject() != nullptr;
}
void TGDVSubstationObject::UpdateKeysFromRecord() {
  if (const auto* substation = dynamic_cast<const TSubstation*>(GetLinkedObject()))
    DeviceNumber = substation->GetNumber();
}

bool TGDVSuperAreaObject::LinkObject() {
  TPowerSystem* system = Case();
  int index = 0;
  TSuperArea* superArea = system ? system->FindSuperAreaByName(TrimBlank(KeyText), index) : nullptr;
  // The list position becomes the key number.
  if (superArea) DeviceNumber = index;
  SetLinkedObject(superArea);
  return superArea != nullptr;
}
void TGDVSuperAreaObject::UpdateKeysFromRecord() {
  if (const auto* superArea = dynamic_cast<const TSuperArea*>(GetLinkedObject())) KeyText = superArea->GetName();
}

bool TGDVSwitchedShuntObject::LinkObject() {
  const TBus* bus = BusOf(Case(), DeviceNumber);
  SetLinkedObject(bus ? bus->FindSwitchedShunt(KeyText) : nullptr);
  return GetLinkedObject() != nullptr;
}
void TGDVSwitchedShuntObject::UpdateKeysFromRecord() {
  DeviceKeys<TSwitchedSHunt>(GetLinkedObject(), DeviceNumber, KeyText);
}

bool TGDVTRLineSymbolObject::LinkObject() {
  TPowerSystem* system = Case();
  SetLinkedObject(system ? system->FindBranch(DeviceNumber, SecondKey, KeyText) : nullptr);
  return GetLinkedObject() != nullptr;
}
void TGDVTRLineSymbolObject::UpdateKeysFromRecord() {
  if (const auto* branch = dynamic_cast<const TTRLine*>(GetLinkedObject())) {
    if (branch->GetFromBus()) DeviceNumber = branch->GetFromBus()->GetBusNum();
    if (branch->GetToBus()) SecondKey = branch->GetToBus()->GetBusNum();
    KeyText = branch->GetCircuit();
  }
}

bool TGDVZoneObject::LinkObject() {
  TPowerSystem* system = Case();
  SetLinkedObject(system ? system->GetZoneByNumber(DeviceNumber) : nullptr);
  return GetLinkedObject() != nullptr;
}
void TGDVZoneObject::UpdateKeysFromRecord() {
  if (const auto* zone = dynamic_cast<const TZone*>(GetLinkedObject())) DeviceNumber = zone->GetNumber();
}

// ---- Registration ----

namespace {

template <class T>
void RegisterMember() {
  RegisterCaseDisplayClass(T::StaticClass(), [](TNWin& window) {
    return std::make_unique<T>(&window, 0, 0, "", 0.0, 0.0, 0.0, 0.0);
  });
}

}  // namespace

void RegisterGeoDataViewObjectClasses() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  RegisterMember<TGDVAreaObject>();
  RegisterMember<TGDVBusObject>();
  RegisterMember<TGDVGenObject>();
  RegisterMember<TGDVInjectionGroupObject>();
  RegisterMember<TGDVLoadObject>();
  RegisterMember<TGDVSubstationObject>();
  RegisterMember<TGDVSuperAreaObject>();
  RegisterMember<TGDVSwitchedShuntObject>();
  RegisterMember<TGDVTRLineSymbolObject>();
  RegisterMember<TGDVZoneObject>();
}

}  // namespace ky
