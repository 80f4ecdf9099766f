/*
 * Shows power system records on a geographic view as linked shapes whose size, shape, colours and
 * text come from a shared style. A shared base holds the keys (a number, a second number and a
 * text), the style and the file format, and each member class supplies its key table and lookup.
 * Reading a file fills only the keys and perhaps a style name or index. LinkObject then turns the
 * keys into a record, and SetLinkedObject uses that moment to look up the held style. From then on
 * each Draw applies the style again, so the style must be in place before sizes and colours mean
 * anything.
 */
#include "oneline/casegroups/GeoDataViewObjects.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/GenTSModels.h"
#include "network/buses/SwitchedShunt.h"
#include "network/groups/Area.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/Substation.h"
#include "network/groups/SuperArea.h"
#include "network/groups/Zone.h"
#include "objects/CustomFieldDescriptions.h"
#include "oneline/OnelineFileCodes.h"
#include "oneline/OnelineRecord.h"
#include "oneline/OnelineWindow.h"
#include "oneline/casegroups/AreaZoneSymbols.h"
#include "oneline/casegroups/OwnerSubstationFields.h"
#include "oneline/casegroups/SubsystemSymbols.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/casesymbols/CaseFieldSupport.h"
#include "oneline/casesymbols/OnelineMenus.h"
#include "oneline/fields/FieldFieldTypes.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/styles/GeoDataViewStyle.h"
#include "stability/records/TSAttachments.h"

namespace ky {

// ---- Base ----

const TKyObjectClass& TGDVGenericObject::StaticClass() {
  // The style decides what these would: anchoring, the shown data, the shape file record,
  // the highlight, the group and the shape file.
  static const TKyObjectClass& cls = *new TScreenObjectClass(
      [] {
        TKyObjectClassSpec spec;
        spec.ClassName = "TGDVGenericObject";
        spec.Parent = &TLinkedShapeTextObject::StaticClass();
        // The style's name; written through PutDataText, which looks it up in the case's styles.
        TKyFieldDef style;
        style.FieldType = KyFieldTypeGeoDataViewStyleName;
        style.ValueType = TKyFieldValueType::Text;
        style.AuthorityLevel = KyAuthorityEditable;
        style.GetText = [](const TKyObject& o, int) {
          return static_cast<const TGDVGenericObject&>(o).GetGeoDataViewStyleName();
        };
        spec.Fields.push_back(std::move(style));
        return spec;
      }(),
      TScreenObjectClassSpec{KyLinkedShapeFormatKinds, nullptr, "GeoGDVGenericObject", false,
                             {KyFieldTypeGeoDataViewStyleName}, {229, 489, 1442, 1487, 1787, 1837}});
  return cls;
}
const TKyObjectClass& TGDVGenericObject::Class() const { return StaticClass(); }
std::unique_ptr<TScreenObject> TGDVGenericObject::CreateCopy() const {
  return std::unique_ptr<TScreenObject>(new TGDVGenericObject(*this));
}

// The link kind handed to the base is the area kind whatever the record is; which record is shown
// depends on RecordClass and LinkObject of the member, not on this argument. Note that height
// comes before width in the argument list.
TGDVGenericObject::TGDVGenericObject(TNWin* window, std::int32_t key, std::int32_t secondKey,
                                     const std::string& keyText, double x, double y, double height, double width)
    : TLinkedShapeTextObject(window, key, x, y, height, width, KyLinkKindArea, KyShapeRectangle, 0, -1),
      SecondKey(secondKey),
      KeyText(keyText) {}

TPowerSystem* TGDVGenericObject::Case() const { return CaseOfSymbolWindow(*this); }

// Taking a style ends any waiting lookup, so the held name and index are both cleared, also when
// the style is null. The stack level is copied here and not in ApplyStyle, so a later change of
// the style's level arrives only when the style is set again.
void TGDVGenericObject::SetGeoDataViewStyle(TGeoDataViewStyle* style) {
  Style_ = style;
  ReadStyleName_.clear();
  ReadStyleIndex_ = -1;
  if (Style_) StackLevel = Style_->StackLevel;
  TakeStyleLayer();
}

// Runs on every ApplyStyle, so the layer is set only when it differs from the current one. Without
// a style, a window or a layer found under the style's name, the object stays on the layer it has.
void TGDVGenericObject::TakeStyleLayer() {
  if (!Style_ || !Window) return;
  if (TScreenLayer* layer = Window->FindLayer(Style_->LayerName, true); layer && GetLayer(0) != layer)
    SetLayer(0, layer);
}

// The index counts through styles of all classes, so the style found there is taken only if it is
// meant for this record class. If index 4 holds a bus style and this is an area object, the first
// area style is used instead; with no area style at all the object ends up without a style.
void TGDVGenericObject::SelectGeoDataViewStyle(const TGeoDataViewStyleList& styles, int index) {
  TGeoDataViewStyle* style = styles.GetItem(index);
  SetGeoDataViewStyle(style && style->ObjectClass == RecordClass() ? style : styles.FindFirstForClass(RecordClass()));
}

// The lookup covers only styles of the record class, so a style of the same name for another class
// is not picked up. An unknown name falls back to the first style of the class, which may be null.
void TGDVGenericObject::SetGeoDataViewStyleByName(const TGeoDataViewStyleList& styles, const std::string& name) {
  TGeoDataViewStyle* style = styles.FindByNameAndClass(TrimBlank(name), RecordClass());
  SetGeoDataViewStyle(style ? style : styles.FindFirstForClass(RecordClass()));
}

// Copies the style's current values into the shape's own fields. The answer is true only when the
// size, pie fraction or shape changed; a change of colour, border or font alone answers false.
bool TGDVGenericObject::ApplyStyle() {
  if (!Style_) return false;
  const TKyObject* record = GetLinkedObject();
  bool changed = false;
  // The style works in scaled sizes, while Width and Height hold unscaled ones. The comparison
  // therefore uses the scaled getters and the result is divided by the factor: a style width of 30
  // at a factor of 2 is stored as 15.
  const TGeoSize size = Style_->GetSize(record);
  if (size.Width != GetScaledWidth() || size.Height != GetScaledHeight() || size.KiteFraction != PieFraction) {
    // A size factor of zero counts as 1, which keeps the divisions below from giving infinite
    // sizes.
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
  // A fill colour of -1 is set when the style does not fill or no record is linked, because the
  // style's fill colour is worked out from the record.
  FillColor = Style_->UseFill && record ? Style_->GetFillColor(record) : -1;
  // The toggle counts only while the style allows selection, so a state left over from an earlier
  // style does not show the selected border.
  const bool toggled = Style_->CanBeSelected && ToggleState;
  Color = toggled ? Style_->SelectedBorderColor : Style_->GetLineColor(record, nullptr);
  Thickness = static_cast<std::int16_t>(toggled ? Style_->SelectedBorderThickness
                                                : Style_->GetLineThickness(record, nullptr));
  PenStyle = Style_->Dashed;
  // An empty font name in the style keeps the font the object already has; the font style and
  // colour are taken regardless.
  if (!Style_->FontName.empty()) FontName = Style_->FontName;
  FontStyle = Style_->FontStyles;
  FontColor = Style_->FontColor;
  TakeStyleLayer();
  // The clickable region follows from the size and shape set above, so it is renewed after them
  // and only when one of them changed.
  if (changed) SetPokeRegion();
  return changed;
}

// Unlike the first fill colour, this one is not stored by ApplyStyle but asked from the style at
// each call. The record passed on may be null.
std::int32_t TGDVGenericObject::GetSecondFillColor() const {
  if (!Style_ || !Style_->UseFill) return TLinkedShapeTextObject::GetSecondFillColor();
  return Style_->GetSecondFillColor(GetLinkedObject());
}

// The style's choice of text replaces CaptionKind, which matters only for an object without a
// style. A choice of None returns before the type prefix is added, so the prefix never stands
// alone. The result is cut to 255 bytes, prefix included.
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

// Applying the style before painting lets a changed style or record value show at the next paint,
// without the style having to know its users.
void TGDVGenericObject::Draw(TKyCanvas& canvas, bool erase) {
  ApplyStyle();
  TLinkedShapeTextObject::Draw(canvas, erase);
}

// The style's own visibility test comes after the base test and is told whether the window is in
// run mode; an object without a window counts as not in run mode.
bool TGDVGenericObject::IsInView() const {
  if (!TLinkedShapeTextObject::IsInView()) return false;
  return !Style_ || Style_->IsVisible(GetLinkedObject(), Window && !Window->IsEditMode());
}

bool TGDVGenericObject::GetImmobilized() const {
  return Style_ ? Style_->Immobile : TLinkedShapeTextObject::GetImmobilized();
}

// Only holds the index for a later lookup. Dropping the current style is needed because
// SetLinkedObject looks up a held index or name only while there is no style. Index and name
// exclude each other, so setting one clears the other.
void TGDVGenericObject::SetGeoDataViewStyleIndex(std::int32_t index) {
  Style_ = nullptr;
  ReadStyleIndex_ = index;
  ReadStyleName_.clear();
}

void TGDVGenericObject::SetGeoDataViewStyleName(const std::string& name) {
  Style_ = nullptr;
  ReadStyleName_ = name;
  ReadStyleIndex_ = -1;
}

// A held name that has not been matched to a style is still given out, so saving the object does
// not lose it. An object that holds only an index answers an empty text.
std::string TGDVGenericObject::GetGeoDataViewStyleName() const {
  return Style_ ? Style_->GetName() : ReadStyleName_;
}

// A name goes before an index. The local copy of the name is needed because setting a style clears
// ReadStyleName_, and the last line must still be able to put it back. An index that leads to no
// style is not kept.
void TGDVGenericObject::ResolveGeoDataViewStyle(const TGeoDataViewStyleList& styles) {
  const std::string name = ReadStyleName_;
  if (!name.empty())
    SetGeoDataViewStyleByName(styles, name);
  else if (ReadStyleIndex_ >= 0)
    SelectGeoDataViewStyle(styles, ReadStyleIndex_);
  // With no style of the class at all the name stays held, so it is written again.
  if (!Style_ && !name.empty()) ReadStyleName_ = name;
}

// LinkObject of each member ends up here, with null when the lookup failed, and the held style is
// looked up in that case too. Once a style is set, later links leave it alone.
void TGDVGenericObject::SetLinkedObject(TKyObject* object) {
  TLinkedShapeTextObject::SetLinkedObject(object);
  // A style named (or placed) by the file is looked up once the object meets its case.
  if (!Style_ && (!ReadStyleName_.empty() || ReadStyleIndex_ >= 0)) ResolveGeoDataViewStyle(KyGeoDataViewStyles());
}

// Handles the writable keys first, then the style name, and leaves other fields to the base. True
// is answered here only when a key was stored; the style name answers false whether or not a style
// was taken.
bool TGDVGenericObject::PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                                    int location) {
  // The keys of the record shown, as a file gives them; the link follows at the next
  // LinkObject. A number that is none keeps the key.
  for (const TKeyField& key : KeyFields()) {
    // Fields that come from the linked record are no keys of this object, so they are passed over
    // and reach the base class.
    if (key.FieldType != fieldType || key.Source == TKeySource::Record) continue;
    if (key.Source == TKeySource::Text) {
      KeyText = TrimBlank(value);
      return true;
    }
    // For a branch the location picks the end: the bus number field with "42" at location 1 sets
    // SecondKey to 42, and at location 0 it sets DeviceNumber. Members with a single number ignore
    // the location and set DeviceNumber.
    const std::optional<std::int32_t> number = WholeTextToInt(TrimBlank(value));
    if (!number) return false;
    (key.Source == TKeySource::BranchEnds && location == 1 ? SecondKey : DeviceNumber) = *number;
    return true;
  }
  if (fieldType != KyFieldTypeGeoDataViewStyleName)
    return TLinkedShapeTextObject::PutDataText(fieldType, value, extraText, location);
  if (Window) Window->ClearUndo();
  // Only a style of the record class is taken; a name the case's styles lack changes nothing.
  if (TGeoDataViewStyle* style = KyGeoDataViewStyles().FindByNameAndClass(TrimBlank(value), RecordClass()))
    SetGeoDataViewStyle(style);
  return false;
}

// The common course of the dialog; members adapt it through the record, page, waiting and unlinked
// answer methods. TGDVTSGenObject, for example, hands over the generator instead of the model.
bool TGDVGenericObject::ShowRunModeDialog() {
  TKyObject* record = RunModeDialogRecord();
  if (!Window || !record) return RunModeDialogUnlinkedAnswer();
  const bool answer = CaseObjectUi().ShowRunModeDialog(*Window, *record, RunModeDialogPage());
  // When the dialog is not waited for, its answer is dropped and the view is not repainted here.
  if (!RunModeDialogWaits()) return true;
  Window->RepaintView();
  return answer;
}

// In run mode a click on a selectable object flips its toggle, and applying the style at once
// brings in the selected border. The base class still gets the click afterwards, in every mode.
void TGDVGenericObject::MouseDown(TKyMouseButton button, std::uint32_t shift, int px, int py) {
  if (Window && !Window->IsEditMode() && Style_ && Style_->CanBeSelected) {
    ToggleState = !ToggleState;
    ApplyStyle();
    Window->RepaintView();
  }
  TLinkedShapeTextObject::MouseDown(button, shift, px, py);
}

// The menu actions keep a pointer to this object, so the items must not be used after it is gone.
// The information entry needs a linked record and the options entry a style, so an object with
// neither gives an empty menu.
std::vector<TKyCaseMenuItem> TGDVGenericObject::MenuItems() {
  std::vector<TKyCaseMenuItem> items;
  TNWin* window = Window;
  if (!window) return items;
  if (const TKyObject* record = GetLinkedObject()) {
    TKyCaseMenuItem info("PowerObj", "KYS_PMI_InformationDialog", [this] { ShowRunModeDialog(); });
    info.Caption = UTF8ToWide(record->objectName()) + u" " + GetPmiText("PowerObj", "KYS_PMI_InformationDialog");
    items.push_back(std::move(info));
  }
  if (Style_)
    items.push_back({"PowerObj", "KYS_PMI_ViewGeographicDataViewOptions",
                     [this, window] { CaseObjectUi().ShowGeoDataViewOptions(*window, *this); }});
  return items;
}

void TGDVGenericObject::RightButtonDown(TKyMouseButton /*button*/, std::uint32_t /*shift*/, int px, int py) {
  if (Window) PopupSymbolMenu(*Window, *this, MenuItems(), px, py);
}

// The order must match WriteToStream exactly: base data, a 16-bit value that is skipped, the
// second key, then the key text. No record is looked up here; the keys wait for LinkObject.
bool TGDVGenericObject::ReadRecord(TOnelineReader& reader) {
  if (!TLinkedShapeTextObject::ReadRecord(reader)) return false;
  reader.Int16();
  SecondKey = reader.Int32();
  KeyText = reader.ShortString();
  return !reader.Failed();
}

void TGDVGenericObject::WriteToStream(TOnelineWriter& writer, int formatIndex) {
  TLinkedShapeTextObject::WriteToStream(writer, formatIndex);
  // This zero fills the 16-bit place that ReadRecord skips; leaving it out would shift the keys
  // after it.
  writer.Int16(0);
  writer.Int32(SecondKey);
  writer.ShortString(KeyText);
}

// Key fields are answered from the held keys, so they can be read even when no record was found.
// Number keys go through SGGetValue, which keeps text and value the same: for a branch from 101 to
// 205, the bus number at location 1 gives "205".
std::string TGDVGenericObject::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                              std::uint8_t decimals, int reserved) const {
  if (fieldType == KyFieldTypeGeoDataViewStyleName) return GetGeoDataViewStyleName();
  for (const TKeyField& key : KeyFields()) {
    if (key.FieldType != fieldType) continue;
    switch (key.Source) {
      case TKeySource::Number:
      case TKeySource::BranchEnds: {
        bool valid = false;
        return std::to_string(static_cast<std::int32_t>(SGGetValue(fieldType, location, 0, valid)));
      }
      case TKeySource::Text: return KeyText;
      // Such a field has no copy in this object, so without a linked record its text is empty.
      case TKeySource::Record: {
        const TKyObject* record = GetLinkedObject();
        return record ? record->SGGetField(fieldType, location, width, decimals) : std::string();
      }
    }
  }
  return TLinkedShapeTextObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
}

// Only number keys are answered here; text keys and fields of the record go on to the base class.
// A branch gives its first bus at location 0, its second at location 1 and a valid 0 at other
// locations.
long double TGDVGenericObject::SGGetValue(std::uint16_t fieldType, int location, int mode, bool& valid) const {
  for (const TKeyField& key : KeyFields()) {
    if (key.FieldType != fieldType) continue;
    if (key.Source == TKeySource::Number) {
      valid = true;
      return DeviceNumber;
    }
    if (key.Source == TKeySource::BranchEnds) {
      valid = true;
      return location == 0 ? DeviceNumber : location == 1 ? SecondKey : 0;
    }
  }
  return TLinkedShapeTextObject::SGGetValue(fieldType, location, mode, valid);
}

std::string TGDVGenericObject::whoAmI(int style, int width) const { return LinkedObjectWhoAmI(style, width); }

// ---- Members ----

namespace {

TBus* BusOf(const TPowerSystem* system, std::int32_t number) {
  return system ? system->GetBusByNumber(number) : nullptr;
}

// A device's bus number and ID as the keys.
template <class Device>
void DeviceKeys(const TKyObject* record, std::int32_t& number, std::string& id) {
  // A record that is null or of another class leaves both keys untouched. A device without a bus
  // keeps the old number but still hands over its ID.
  if (const auto* device = dynamic_cast<const Device*>(record)) {
    if (device->GetBus()) number = device->GetBus()->GetBusNum();
    id = device->GetID();
  }
}

// The class of a member: its object type name is "Geo" before the record's screen object
// name ("GeoDisplayArea"), its pretty name the view's word and the record type's pretty name
// ("Geographic Display Area"), its path the view's.
class TGDVMemberClass : public TLinkedShapeClass {
 public:
  TGDVMemberClass(const char* className, const TKyObjectClass& parent, const TKyObjectClass& record)
      : TLinkedShapeClass(className, ("GeoDisplay" + record.objectName()).c_str(), u"", parent, &record),
        record_(record) {}
  // The fixed English words stand in when no caption is found for the view.
  std::u16string objectNamePretty() const override {
    const std::u16string caption = GetDisplayObjectNameCaption("GDVPSObject");
    return (caption.empty() ? u"Geographic Display" : caption) + u" " + record_.objectNamePretty();
  }
  std::u16string objectPathPretty() const override {
    const std::u16string caption = GetDisplayObjectPathCaption(objectName());
    return caption.empty() ? u"Geographic Data View" : caption;
  }

 private:
  // Held by reference, so the record's class object must live as long as this one. The callers
  // pass StaticClass results.
  const TKyObjectClass& record_;
};

const TKyObjectClass& NewGeoDataViewMemberClass(const char* className, const TKyObjectClass& parent,
                                                const TKyObjectClass& record) {
  // Class objects are created once for each StaticClass and never freed, because references to
  // them are handed out for the rest of the run.
  return *new TGDVMemberClass(className, parent, record);
}

}  // namespace

// Writes the class object, the copy method and the record class of a member. RecordClass decides
// which styles fit the object, so the record named here must be the class that the member's
// LinkObject finds. A new member also needs KeyFields, LinkObject, UpdateKeysFromRecord and its
// registration below.
#define KY_GDV_CLASS(Name, Record)                                                                            \
  const TKyObjectClass& Name::StaticClass() {                                                                 \
    static const TKyObjectClass& cls =                                                                        \
        NewGeoDataViewMemberClass(#Name, TGDVGenericObject::StaticClass(), Record::StaticClass());            \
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

// The key fields each member offers.
namespace {

using TKeySource = TGDVGenericObject::TKeySource;
using TKeyField = TGDVGenericObject::TKeyField;
// Field type codes of the device IDs and the bus name field, used in the key tables below.
constexpr std::uint16_t kGenID = 91;
constexpr std::uint16_t kLoadID = 70;
constexpr std::uint16_t kShuntID = 957;
constexpr std::uint16_t kBusNameNomVolt = 980;

// A Number entry is held in DeviceNumber and a Text entry in KeyText, and both can be written. A
// Record entry is only read from the linked record, so the area name here cannot serve to find the
// area.
constexpr TKeyField kAreaKeys[] = {{KyFieldTypeAreaNum, TKeySource::Number},
                                   {KyFieldTypeAreaName, TKeySource::Record}};
constexpr TKeyField kBusKeys[] = {{KyFieldTypeBusNum, TKeySource::Number}, {kBusNameNomVolt, TKeySource::Record}};
constexpr TKeyField kGenKeys[] = {{KyFieldTypeBusNum, TKeySource::Number},
                                  {kGenID, TKeySource::Text},
                                  {kBusNameNomVolt, TKeySource::Record}};
constexpr TKeyField kInjectionGroupKeys[] = {{KyFieldTypeInjGrpName, TKeySource::Text}};
constexpr TKeyField kLoadKeys[] = {{KyFieldTypeBusNum, TKeySource::Number},
                                   {kLoadID, TKeySource::Text},
                                   {kBusNameNomVolt, TKeySource::Record}};
constexpr TKeyField kSubstationKeys[] = {{KyFieldTypeSubNum, TKeySource::Number}};
constexpr TKeyField kSuperAreaKeys[] = {{KyFieldTypeSAName, TKeySource::Text}};
constexpr TKeyField kSwitchedShuntKeys[] = {{KyFieldTypeBusNum, TKeySource::Number},
                                            {kShuntID, TKeySource::Text},
                                            {kBusNameNomVolt, TKeySource::Record}};
// Both ends share one field type, and the location tells them apart; the circuit completes the
// key.
constexpr TKeyField kBranchKeys[] = {{KyFieldTypeBusNum, TKeySource::BranchEnds},
                                     {KyFieldTypeLineCircuit, TKeySource::Text},
                                     {kBusNameNomVolt, TKeySource::Record}};
constexpr TKeyField kZoneKeys[] = {{KyFieldTypeZoneNum, TKeySource::Number},
                                   {KyFieldTypeZoneName, TKeySource::Record}};

}  // namespace

// The spans point into the constant tables above, which exist for the whole run, so callers may
// keep them.
std::span<const TKeyField> TGDVAreaObject::KeyFields() const { return kAreaKeys; }
std::span<const TKeyField> TGDVBusObject::KeyFields() const { return kBusKeys; }
std::span<const TKeyField> TGDVGenObject::KeyFields() const { return kGenKeys; }
std::span<const TKeyField> TGDVInjectionGroupObject::KeyFields() const { return kInjectionGroupKeys; }
std::span<const TKeyField> TGDVLoadObject::KeyFields() const { return kLoadKeys; }
std::span<const TKeyField> TGDVSubstationObject::KeyFields() const { return kSubstationKeys; }
std::span<const TKeyField> TGDVSuperAreaObject::KeyFields() const { return kSuperAreaKeys; }
std::span<const TKeyField> TGDVSwitchedShuntObject::KeyFields() const { return kSwitchedShuntKeys; }
std::span<const TKeyField> TGDVTRLineSymbolObject::KeyFields() const { return kBranchKeys; }
// A generator model's keys are its generator's; the type text answers the object type.
std::span<const TKeyField> TGDVTSGenObject::KeyFields() const { return kGenKeys; }
std::span<const TKeyField> TGDVZoneObject::KeyFields() const { return kZoneKeys; }

// The members' LinkObject methods follow one pattern: look the record up by the keys and pass the
// result on even when it is null, so that a record linked earlier is let go when the keys no
// longer match. The answer tells whether a record is linked.
bool TGDVAreaObject::LinkObject() {
  TPowerSystem* system = Case();
  SetLinkedObject(system ? system->GetAreaByNumber(DeviceNumber) : nullptr);
  return GetLinkedObject() != nullptr;
}
// The reverse of LinkObject: renews the key after the record was renumbered. Without a linked area
// the key stays as it was, so a later link can still try it.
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

// Blanks around the name are removed only for the search; KeyText itself stays as it was read.
bool TGDVInjectionGroupObject::LinkObject() {
  TPowerSystem* system = Case();
  SetLinkedObject(system ? system->FindInjectionGroupByName(TrimBlank(KeyText)) : nullptr);
  return GetLinkedObject() != nullptr;
}
void TGDVInjectionGroupObject::UpdateKeysFromRecord() {
  if (const auto* group = dynamic_cast<const TInjectionGroup*>(GetLinkedObject())) {
    KeyText = group->GetName();
    // The base class's link name is kept equal to the key text, so both follow a renamed group.
    LinkName = KeyText;
  }
}

// A load is found through its bus, so an unknown bus number leaves the object unlinked without
// looking at the ID.
bool TGDVLoadObject::LinkObject() {
  const TBus* bus = BusOf(Case(), DeviceNumber);
  SetLinkedObject(bus ? bus->FindLoad(KeyText) : nullptr);
  return GetLinkedObject() != nullptr;
}
void TGDVLoadObject::UpdateKeysFromRecord() { DeviceKeys<TBusLoad>(GetLinkedObject(), DeviceNumber, KeyText); }

bool TGDVSubstationObject::LinkObject() {
  TPowerSystem* system = Case();
  // The lookup also reports a list position, which is not needed here.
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
// Renews only the name. DeviceNumber keeps the list position found by the last successful
// LinkObject.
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
// Takes the ends in the branch's own from and to order. An end without a bus keeps its old number,
// while the circuit is always taken.
void TGDVTRLineSymbolObject::UpdateKeysFromRecord() {
  if (const auto* branch = dynamic_cast<const TTRLine*>(GetLinkedObject())) {
    if (branch->GetFromBus()) DeviceNumber = branch->GetFromBus()->GetBusNum();
    if (branch->GetToBus()) SecondKey = branch->GetToBus()->GetBusNum();
    KeyText = branch->GetCircuit();
  }
}

// Replaces the common course: no page is chosen, and the view is repainted only when the branch's
// status differs after the dialog. That is why the status is read before the dialog opens.
bool TGDVTRLineSymbolObject::ShowRunModeDialog() {
  auto* branch = dynamic_cast<TTRLine*>(GetLinkedObject());
  if (!Window || !branch) return false;
  const bool closed = branch->GetStatus();
  const bool answer = CaseObjectUi().ShowRunModeDialog(*Window, *branch, {});
  if (branch->GetStatus() != closed) Window->RepaintView();
  return answer;
}

bool TGDVZoneObject::LinkObject() {
  TPowerSystem* system = Case();
  SetLinkedObject(system ? system->GetZoneByNumber(DeviceNumber) : nullptr);
  return GetLinkedObject() != nullptr;
}
void TGDVZoneObject::UpdateKeysFromRecord() {
  if (const auto* zone = dynamic_cast<const TZone*>(GetLinkedObject())) DeviceNumber = zone->GetNumber();
}

// ---- Transient-stability models ----

const TKyObjectClass& TGDVTSBusShuntObject::StaticClass() {
  // The step between the common base and the generator model object; it adds the model type text
  // that is stored after the common keys.
  static const TKyObjectClass& cls = NewSymbolClass("TGDVTSBusShuntObject", "GeoGDVTSBusShuntObject",
                                                    TGDVGenericObject::StaticClass(), KyLinkedShapeFormatKinds);
  return cls;
}
const TKyObjectClass& TGDVTSBusShuntObject::Class() const { return StaticClass(); }
std::unique_ptr<TScreenObject> TGDVTSBusShuntObject::CreateCopy() const {
  return std::unique_ptr<TScreenObject>(new TGDVTSBusShuntObject(*this));
}

namespace {

// A model's type text is its record's object name: a short run of printable ASCII. Longer
// text, control characters or the '?' that stands for bytes that were no UTF-8 mean the
// record is garbled.
constexpr std::size_t kMaxModelTypeLength = 255;

// An empty text passes. "GEN 1" passes as well, since blanks are printable, while "GEN?1" is
// refused for its question mark.
bool IsModelTypeText(const std::string& text) {
  if (text.size() > kMaxModelTypeLength) return false;
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= ' ' && c <= '~' && c != '?'; });
}

}  // namespace

bool TGDVTSBusShuntObject::ReadRecord(TOnelineReader& reader) {
  if (!TGDVGenericObject::ReadRecord(reader)) return false;
  ModelType = reader.Utf8String();
  if (!reader.Failed() && !IsModelTypeText(ModelType)) {
    // Marking the reader as failed makes this method answer false. The message needs the length of
    // the text, so it is built before the text is cleared.
    reader.Fail("The model type of a geographic data view model object is no model name (" +
                std::to_string(ModelType.size()) + " characters)");
    ModelType.clear();
  }
  return !reader.Failed();
}

// The model type goes last, where ReadRecord expects it after the common part.
void TGDVTSBusShuntObject::WriteToStream(TOnelineWriter& writer, int formatIndex) {
  TGDVGenericObject::WriteToStream(writer, formatIndex);
  writer.Utf8String(ModelType);
}

const TKyObjectClass& TGDVTSGenObject::StaticClass() {
  static const TKyObjectClass& cls =
      NewGeoDataViewMemberClass("TGDVTSGenObject", TGDVTSBusShuntObject::StaticClass(), TTSGenObject::StaticClass());
  return cls;
}
const TKyObjectClass& TGDVTSGenObject::Class() const { return StaticClass(); }
std::unique_ptr<TScreenObject> TGDVTSGenObject::CreateCopy() const {
  return std::unique_ptr<TScreenObject>(new TGDVTSGenObject(*this));
}
const TKyObjectClass* TGDVTSGenObject::RecordClass() const { return &TTSGenObject::StaticClass(); }

// The bus number and ID lead to the generator, and the type text then picks one of its models. The
// families are searched in order and the first match wins, so of two models with the same type
// name the earlier one is linked.
bool TGDVTSGenObject::LinkObject() {
  TPowerSystem* system = Case();
  const TGen* gen = system ? system->GetGenByBusAndID(DeviceNumber, KeyText) : nullptr;
  const TGenTSModelLists* lists = gen ? gen->GetTSModels() : nullptr;
  TTSGenericObject* found = nullptr;
  const std::string type = TrimBlank(ModelType);
  // Testing the lists first covers a missing generator and one without models: the loop is not
  // entered and null is linked. The cast below relies on the families being numbered from 0
  // without gaps.
  for (int f = 0; lists && !found && f < KyTSGenModelFamilyCount; ++f) {
    const TTSGenericObjectList& list = lists->Of(static_cast<TTSGenModelFamily>(f));
    for (int i = 0; !found && i < list.GetCount(); ++i)
      if (AsciiSameText(list.GetItem(i)->objectName(), type)) found = list.GetItem(i);
  }
  SetLinkedObject(found);
  return found != nullptr;
}
// The first two keys come from the model's generator, the type from the model itself. If the model
// has no generator, the number and ID stay as they were and only the type is renewed.
void TGDVTSGenObject::UpdateKeysFromRecord() {
  if (const auto* model = dynamic_cast<const TTSGenObject*>(GetLinkedObject())) {
    DeviceKeys<TGen>(model->GetGen(), DeviceNumber, KeyText);
    ModelType = model->objectName();
  }
}

// The dialog opens for the generator that carries the model. A null answer makes ShowRunModeDialog
// give its unlinked answer.
TKyObject* TGDVTSGenObject::RunModeDialogRecord() const {
  const auto* model = dynamic_cast<const TTSGenObject*>(GetLinkedObject());
  return model ? model->GetGen() : nullptr;
}

std::string TGDVTSGenObject::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                            std::uint8_t decimals, int reserved) const {
  // Answered from the held text, so the type can be read even when no model was found.
  if (fieldType == KyFieldTypeObjectType) return ModelType;
  return TGDVTSBusShuntObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
}

// ---- Registration ----

namespace {

template <class T>
void RegisterMember() {
  // The factory makes a blank object with zero keys and sizes, to be filled in later. Each member
  // must therefore have a constructor that takes these eight arguments.
  RegisterCaseDisplayClass(T::StaticClass(), [](TNWin& window) {
    return std::make_unique<T>(&window, 0, 0, "", 0.0, 0.0, 0.0, 0.0);
  });
  KeepClassNameAsFormerName(T::StaticClass());
}

}  // namespace

// The flag makes a second call do nothing, so the classes are not registered twice.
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
  RegisterMember<TGDVTSGenObject>();
  // These two classes serve as parents of the members: their names are kept as former names, but
  // no factory is registered for them here.
  KeepClassNameAsFormerName(TGDVGenericObject::StaticClass());
  KeepClassNameAsFormerName(TGDVTSBusShuntObject::StaticClass());
}

std::vector<TGDVGenericObject*> GDVObjectsWithStyle(TNWin& window, const TGeoDataViewStyle* style) {
  std::vector<TGDVGenericObject*> out;
  // Without this test a null style would match every object that has no style.
  if (!style) return out;
  window.Objects().ForEach([&out, style](TScreenObject* o) {
    // Styles are compared by pointer, so an object that still holds only a style name or index is
    // not found.
    if (auto* g = dynamic_cast<TGDVGenericObject*>(o); g && g->GetGeoDataViewStyle() == style) out.push_back(g);
  });
  return out;
}

// Answers false and changes nothing when no style was chosen or the choice is the old one. Sizes
// and colours are not touched here; they follow when the requested repaint draws the objects.
bool ApplyGDVStyleChoice(TNWin& window, const std::vector<TGDVGenericObject*>& users, const TGeoDataViewStyle* before,
                         TGeoDataViewStyle* chosen) {
  if (!chosen || chosen == before) return false;
  for (TGDVGenericObject* user : users) user->SetGeoDataViewStyle(chosen);
  window.RequestRepaint();
  return true;
}

}  // namespace ky
