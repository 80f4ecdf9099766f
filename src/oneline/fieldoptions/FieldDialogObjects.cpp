/*
 * Carries the contents of a field dialog between TFieldObjectDialogValues and a field on a
 * diagram. FieldDialogKindOf picks the dialog, FieldObjectDialogValues reads the field and
 * proposes a nearby element where none is set, PreviewFieldObject gives the text the choices would
 * show, and ApplyFieldObjectDialogValues stores them with undo records. The preview works on the
 * live field: it writes the choices in, reads the text and puts the old state back, so a member it
 * changes must be on both sides. The remaining functions serve the dialog's bus, transaction and
 * substation lists and accept a null case.
 */
#include "oneline/fieldoptions/FieldDialogObjects.h"

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "grids/GroupGrids.h"
#include "network/buses/Bus.h"
#include "network/groups/Area.h"
#include "network/groups/StudyTrans.h"
#include "network/groups/BusGroup.h"
#include "network/groups/SuperArea.h"
#include "network/groups/Substation.h"
#include "oneline/OnelineWindow.h"
#include "oneline/casegroups/GroupFields.h"
#include "oneline/casegroups/InterfaceObjects.h"
#include "oneline/casegroups/OwnerSubstationFields.h"
#include "oneline/casesymbols/CaseBranchFields.h"
#include "oneline/casesymbols/CaseBusField.h"
#include "oneline/casesymbols/CaseDeviceFields.h"
#include "oneline/casesymbols/CaseMultiLineFields.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/casepies/CasePieUndo.h"
#include "oneline/fields/ElementFieldKinds.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

using K = TFieldDialogKind;
using I = TFieldDialogIdentity;

bool FieldDialogObjectsIsBranch(K kind) { return FieldDialogInfo(kind).Identity == I::Branch; }

// The field's own keys, saved by the preview and put back after it.
struct TFieldDialogObjectsKeys {
  std::int32_t Number = 0;
  // The second area or zone number; stays 0 for fields that have none.
  std::int32_t Other = 0;
  std::string LinkName;
};

// Must cover the same members as FieldDialogObjectsPutKeys, or the preview would leave a changed
// key behind.
TFieldDialogObjectsKeys FieldDialogObjectsSaveKeys(TKyAnalogGenericObject& field) {
  TFieldDialogObjectsKeys keys;
  keys.Number = field.DeviceNumber;
  keys.LinkName = field.LinkName;
  if (auto* area = dynamic_cast<TAreaAnaGenericObject*>(&field)) keys.Other = area->OtherAreaNumber;
  if (auto* zone = dynamic_cast<TZoneAnaObject*>(&field)) keys.Other = zone->OtherZoneNumber;
  return keys;
}

// Writes the keys only; callers run LinkObject afterwards where the link has to follow. The zone's
// second number is held in 16 bits, hence the cast.
void FieldDialogObjectsPutKeys(TKyAnalogGenericObject& field, const TFieldDialogObjectsKeys& keys) {
  field.DeviceNumber = keys.Number;
  field.LinkName = keys.LinkName;
  if (auto* area = dynamic_cast<TAreaAnaGenericObject*>(&field)) area->OtherAreaNumber = keys.Other;
  if (auto* zone = dynamic_cast<TZoneAnaObject*>(&field)) zone->OtherZoneNumber = static_cast<std::int16_t>(keys.Other);
}

// The keys the dialog's identity names, for the kinds whose preview takes them.
TFieldDialogObjectsKeys FieldDialogObjectsShownKeys(const TKyAnalogGenericObject& field,
                                                    const TFieldObjectDialogValues& v) {
  // Starts from the field's own keys, so identities the switch does not handle come back
  // unchanged. Owners are among them; ApplyFieldObjectDialogValues reads their number itself.
  TFieldDialogObjectsKeys keys{field.DeviceNumber, 0, field.LinkName};
  if (auto* area = dynamic_cast<const TAreaAnaGenericObject*>(&field)) keys.Other = area->OtherAreaNumber;
  if (auto* zone = dynamic_cast<const TZoneAnaObject*>(&field)) keys.Other = zone->OtherZoneNumber;
  switch (FieldDialogInfo(v.Kind).Identity) {
    case I::AreaGroup:
    case I::ZoneGroup:
      // An unreadable first number keeps the field's, but an unreadable second one becomes 0. That
      // matches FieldObjectDialogValues, which shows a second number of 0 as an empty text.
      keys.Number = FieldDialogFirstInteger(v.Number).value_or(field.DeviceNumber);
      keys.Other = FieldDialogFirstInteger(v.Other).value_or(0);
      break;
    case I::NamedGroup: keys.LinkName = v.Name; break;
    case I::Substation: keys.Number = FieldDialogFirstInteger(v.Number).value_or(field.DeviceNumber); break;
    default: break;
  }
  return keys;
}

// The field's own definition.
TFieldSpecification FieldDialogObjectsSpecOf(const TKyAnalogGenericObject& field) {
  TFieldSpecification spec;
  spec.Code = field.ANATYPE;
  spec.Location = field.BUSLOC;
  spec.Prefix = field.GetPrefix();
  spec.IncludeSuffix = field.IncludeSuffix;
  spec.Delta = field.IncrementValue;
  spec.TotalDigits = field.Digits;
  spec.Decimals = field.Decimals;
  return spec;
}

// A bus number the window's look-ups give as text; none for "0" (no symbol found).
std::optional<std::int32_t> FieldDialogObjectsNumber(const std::string& text) {
  // Zero and negative numbers count as none, so callers can fall back with value_or to the number
  // they had.
  const std::optional<std::int32_t> number = WholeTextToInt(TrimBlank(text));
  return number && *number > 0 ? number : std::nullopt;
}

// A super area field without a name takes that of the super area of the nearest super area
// symbol, else of the nearest area symbol's area, else of the nearest bus's area, and links.
void FieldDialogObjectsProposeGroup(const TKyForm& form, TKyAnalogGenericObject& field, K kind) {
  // Unlike the other proposals, which go only into the returned values, this one is written into
  // the field itself. The test for a blank name keeps it from replacing a name already there.
  if (kind != K::SuperArea || !TrimBlank(field.LinkName).empty()) return;
  if (const auto* superArea = dynamic_cast<const TSuperArea*>(form.NearestGroupOfKind(2, field.X, field.Y, true))) {
    field.LinkName = superArea->GetName();
    field.LinkObject();
  }
}

// PreviewFieldObject gives an empty text for codes below this value. The interface value lies
// above the 16-bit range in which a field keeps its code, so no storable code reaches it.
int FieldDialogObjectsLowestPreviewCode(K kind) {
  switch (kind) {
    case K::Bus:
    case K::Area: return -2;
    case K::Interface: return 1000000;  // no preview
    default: return 0;
  }
}

}  // namespace

std::optional<TFieldDialogKind> FieldDialogKindOf(const TScreenObject& object) {
  const std::pair<const TKyObjectClass*, K> kinds[] = {
      {&TBusAnaObject::StaticClass(), K::Bus},
      {&TGenAnaObject::StaticClass(), K::Generator},
      {&TLoadAnaObject::StaticClass(), K::Load},
      {&TShuntAnaObject::StaticClass(), K::Shunt},
      {&TLineAnaObject::StaticClass(), K::Line},
      {&TMSLineAnaObject::StaticClass(), K::MSLine},
      {&TDCLineAnaObject::StaticClass(), K::DCLine},
      {&TTransAnaObject::StaticClass(), K::Transformer},
      {&TSeriesCapAnaObject::StaticClass(), K::SeriesCap},
      {&TAreaAnaObject::StaticClass(), K::Area},
      {&TZoneAnaObject::StaticClass(), K::Zone},
      {&TSuperAreaAnaObject::StaticClass(), K::SuperArea},
      {&TOwnerAnaObject::StaticClass(), K::Owner},
      {&TSubstationAnaObject::StaticClass(), K::Substation},
      {&TInterfaceFieldObject::StaticClass(), K::Interface},
  };
  // Walks from the object's own class up through its parents, so the nearest listed ancestor
  // decides and the order of the table does not matter. A class derived from a listed one gets
  // that one's kind; a chain without a listed class gives none.
  for (const TKyObjectClass* cls = &object.Class(); cls; cls = cls->Parent())
    for (const auto& [fieldClass, kind] : kinds)
      if (cls == fieldClass) return kind;
  return std::nullopt;
}

// Null when the field has no window or the window's model is not a power system. The functions
// below pass that null on, so helpers they call with it have to cope with it.
TPowerSystem* FieldDialogCase(const TKyAnalogGenericObject& field) {
  return field.Window ? dynamic_cast<TPowerSystem*>(field.Window->GetCaseModel()) : nullptr;
}

// Reads the field into the dialog's values. The casts are tried as bus, device and branch, and
// what is left is treated as a group field keyed by number or name. Apart from the super area
// proposal, the proposals leave the field's keys alone until the dialog is applied.
TFieldObjectDialogValues FieldObjectDialogValues(TKyAnalogGenericObject& field, TFieldDialogKind kind) {
  TFieldObjectDialogValues v;
  v.Kind = kind;
  TPowerSystem* ps = FieldDialogCase(field);
  v.EditMode = KyIsEditMode(ps, false);
  TFieldSpecification spec = FieldDialogObjectsSpecOf(field);
  v.State = FieldSpecificationToState(kind, spec, ps);
  // Needs v.State.Item, so it has to follow the conversion of the specification into the state.
  v.State.DeltaEnabled = FieldDeltaEnabled(kind, v.State.Item, KyIsEditMode(ps, true), true);
  // A transformer item that cannot be stepped shows an empty delta; other kinds keep the text the
  // conversion gave.
  if (kind == K::Transformer && !v.State.DeltaEnabled) v.State.Delta.clear();
  v.Anchored = field.IsAnchored();
  v.Rotation = field.Rotation;
  const auto* form = dynamic_cast<const TKyForm*>(field.Window);
  bool proposed = false;
  if (auto* bus = dynamic_cast<TBusAnaGenericObject*>(&field)) {
    std::int32_t number = bus->DeviceNumber;
    // An unset bus number on a case diagram shows the bus whose symbol lies nearest.
    if (number <= 0 && form)
      number = FieldDialogObjectsNumber(form->ClosestBusText(false, field.X, field.Y)).value_or(number);
    v.Number = FieldDialogNumberText(number, 6);
    v.Name = FieldDialogBusName(ps, number);
    v.ConstantLoadPF = bus->ConstantLoadPF;
  } else if (auto* device = dynamic_cast<TGLSAnaGenericObject*>(&field)) {
    std::int32_t number = device->DeviceNumber;
    v.ID = TrimBlank(device->DeviceID);
    // An unset bus number on a case diagram shows the bus and ID of the generator, load or
    // switched shunt whose symbol lies nearest.
    const int deviceKind = kind == K::Generator ? 1 : kind == K::Load ? 2 : 3;
    // The look-up runs only for an unset number on a case diagram. Number and ID are then replaced
    // together, since the field's old ID would not belong to the bus proposed.
    if (const auto nearest = number <= 0 && form ? FieldDialogObjectsNumber(form->ClosestDeviceBusText(
                                                       deviceKind, field.X, field.Y))
                                                 : std::nullopt) {
      number = *nearest;
      v.ID = TrimBlank(form->ClosestDeviceID(deviceKind, field.X, field.Y));
    }
    v.Number = FieldDialogNumberText(number, 6);
    v.Name = FieldDialogBusName(ps, number);
    if (auto* load = dynamic_cast<TLoadAnaGenericObject*>(&field)) v.ConstantLoadPF = load->ConstantLoadPF;
  } else if (auto* branch = dynamic_cast<TLineAnaGenericObject*>(&field)) {
    v.Number = FieldDialogNumberText(branch->NearBus, 6);
    v.FarBus = FieldDialogNumberText(branch->FarBus, 6);
    v.ID = TrimBlank(branch->Circuit);
  } else {
    // Has to run before the keys and the name are read, because it may set LinkName.
    if (form) FieldDialogObjectsProposeGroup(*form, field, kind);
    const TFieldDialogObjectsKeys keys = FieldDialogObjectsSaveKeys(field);
    v.Number = std::to_string(keys.Number);
    // Only a negative number means not chosen; 0 is a valid choice, the whole case, and is left
    // alone.
    if (form && (kind == K::Area || kind == K::Zone) && field.DeviceNumber < 0) {
      // An area or zone not yet chosen: that of the nearest symbol of its kind, else of the
      // nearest bus, else the whole case.
      const auto* group = dynamic_cast<const TBusGroup*>(form->NearestGroupOfKind(kind == K::Area ? 0 : 1, field.X, field.Y, false));
      v.Number = group ? std::to_string(group->GetNumber()) : std::string("0   ");
      // The field still holds its old number, so its own text would not fit the number shown. The
      // flag makes the value come from PreviewFieldObject, which puts the proposed number in for
      // the moment.
      proposed = true;
    }
    // Judged by the link and not by the number, so a stored number that leads to no substation is
    // also replaced in the dialog.
    if (form && kind == K::Substation && !field.GetLinkedObject()) {
      // An unlinked substation field shows the substation of the nearest substation symbol.
      TBasicPwrflowObject* symbol = nullptr;
      double distance = 0;
      if (const auto* nearest = dynamic_cast<const TSubstation*>(form->FindClosestSubstation(symbol, distance, field.X, field.Y)))
        v.Number = std::to_string(nearest->GetNumber()), proposed = true;
    }
    v.Name = field.LinkName;
    // A second number of 0 or less is shown as an empty text.
    v.Other = keys.Other > 0 ? std::to_string(keys.Other) : std::string();
    if (auto* area = dynamic_cast<TAreaAnaGenericObject*>(&field)) v.TransactionID = area->TransactionID;
  }
  // A proposed group shows its value as the preview would.
  v.FieldValue = proposed ? PreviewFieldObject(field, v) : field.FieldTextPlusSuffixText();
  return v;
}

// Works in three steps: remember the members, write the dialog's choices and read the text, then
// put the members back. The early returns come before the first write, so they need no restoring.
std::string PreviewFieldObject(TKyAnalogGenericObject& field, const TFieldObjectDialogValues& v) {
  TPowerSystem* ps = FieldDialogCase(field);
  int location = field.BUSLOC;
  const int code = FieldDialogStateCode(v.Kind, v.State, ps, location);
  const TFieldDialogInfo& info = FieldDialogInfo(v.Kind);
  if (code < FieldDialogObjectsLowestPreviewCode(v.Kind)) return {};
  // Bus and device fields have a preview only in edit mode; otherwise their text stays empty.
  if ((info.Identity == I::Bus || info.Identity == I::Device) && !KyIsEditMode(ps, true)) return {};
  // What the preview changes, to be put back.
  const std::int16_t oldCode = field.ANATYPE;
  const std::int32_t oldLocation = field.BUSLOC;
  const std::int16_t oldDigits = field.Digits;
  const std::int16_t oldDecimals = field.Decimals;
  const bool oldSuffix = field.IncludeSuffix;
  const std::string oldText = field.Text;
  const float oldValue = field.Value;
  const TFieldDialogObjectsKeys oldKeys = FieldDialogObjectsSaveKeys(field);
  // Transformer and owner fields keep their link during the preview. One flag governs both
  // LinkObject calls, so a field relinked for the preview is linked again by its old keys.
  const bool relinks = v.Kind != K::Transformer && v.Kind != K::Owner;

  field.ANATYPE = static_cast<std::int16_t>(code);
  field.BUSLOC = location;
  field.UpdateUnitSuffix();
  const auto width = FieldDialogInteger(v.State.Width);
  const auto digits = FieldDialogInteger(v.State.Digits);
  // When width or decimals cannot be read, a transformer keeps the field's own and other kinds
  // take 5 and 0. With an empty width, a field of 7 digits previews with 7 if it is a
  // transformer's and with 5 if it is a bus's.
  const bool ownFallback = v.Kind == K::Transformer;
  field.Digits = static_cast<std::int16_t>(width.value_or(ownFallback ? oldDigits : 5));
  field.Decimals = static_cast<std::int16_t>(digits.value_or(ownFallback ? oldDecimals : 0));
  field.IncludeSuffix = v.State.IncludeSuffix;
  // The keys go in before LinkObject and the link before UpdateValue, so the text is read from the
  // element chosen in the dialog.
  FieldDialogObjectsPutKeys(field, FieldDialogObjectsShownKeys(field, v));
  if (relinks) field.LinkObject();
  field.UpdateValue();
  const std::string text = field.FieldTextPlusSuffixText();

  // Code, location, format and keys go back first; the suffix, link and value updates that follow
  // then work from the old state.
  field.ANATYPE = oldCode;
  field.BUSLOC = oldLocation;
  field.Digits = oldDigits;
  field.Decimals = oldDecimals;
  field.IncludeSuffix = oldSuffix;
  FieldDialogObjectsPutKeys(field, oldKeys);
  field.UpdateUnitSuffix();
  if (relinks) field.LinkObject();
  field.UpdateValue();
  // Put back last, because UpdateValue just before may have set them afresh, and the field should
  // show exactly what it did before the preview.
  field.Text = oldText;
  field.Value = oldValue;
  return text;
}

// Checks first, then records, then writes. False means that nothing was stored and no undo record
// was made.
bool ApplyFieldObjectDialogValues(TKyAnalogGenericObject& field, const TFieldObjectDialogValues& v) {
  TPowerSystem* ps = FieldDialogCase(field);
  auto* branch = dynamic_cast<TLineAnaGenericObject*>(&field);
  // A number that cannot be read becomes 0, which the check below treats as missing: near bus 101
  // with an empty far bus is refused.
  const std::int32_t nearBus = FieldDialogInteger(v.Number).value_or(0);
  const std::int32_t farBus = FieldDialogInteger(v.FarBus).value_or(0);
  if (branch && FieldDialogObjectsIsBranch(v.Kind) && (nearBus == 0 || farBus == 0 || TrimBlank(v.ID).empty())) {
    KyMessageDlg(GetMsgText("PowerOb2", "KYS_Msg_Errorbothbusnumbersandthecircuitnumbermustbe"), KyDlgError, KyBtnOK, 0,
                 KyResultOK, false);
    return false;
  }
  using A = TKyAnalogGenericObject;
  // Lives to the end of the function, so the records made further down for single kinds fall into
  // the same group as these.
  const TCasePieUndoGroup group(field.Window);
  // The records must come before the writes, while the members still hold their old values.
  RecordCasePieUndo(field, &A::Prefix, &A::IncludeSuffix, &A::IncrementValue, &A::LinkName);
  RecordCasePieUndo(field, &A::Digits, &A::Decimals, &A::ANATYPE);
  RecordCasePieUndo(field, &A::BUSLOC, &A::DeviceNumber);
  RecordCasePieUndo(field, &A::ShowSpin);

  TFieldSpecification spec = FieldDialogObjectsSpecOf(field);
  FieldStateToSpecification(v.Kind, v.State, ps, spec);

  field.SetPrefix(spec.Prefix);
  if (auto* bus = dynamic_cast<TBusAnaGenericObject*>(&field)) {
    RecordCasePieUndo(*bus, &TBusAnaGenericObject::ConstantLoadPF);
    bus->ConstantLoadPF = v.ConstantLoadPF;
    // A number that is unreadable or not above 0 keeps the stored bus, while the power factor
    // choice is stored regardless.
    if (const auto number = FieldDialogInteger(v.Number); number && *number > 0) bus->DeviceNumber = *number;
  } else if (auto* device = dynamic_cast<TGLSAnaGenericObject*>(&field)) {
    RecordCasePieUndo(*device, &TGLSAnaGenericObject::DeviceID);
    if (auto* load = dynamic_cast<TLoadAnaGenericObject*>(&field)) {
      RecordCasePieUndo(*load, &TLoadAnaGenericObject::ConstantLoadPF);
      load->ConstantLoadPF = v.ConstantLoadPF;
    }
    if (const auto number = FieldDialogInteger(v.Number); number && *number > 0) device->DeviceNumber = *number;
    // Padded and cut to the stored 2 characters: "1" becomes "1 " and "ABC" becomes "AB". A blank
    // ID keeps the old one.
    if (!TrimBlank(v.ID).empty()) device->DeviceID = (v.ID + "  ").substr(0, 2);
  } else if (branch) {
    RecordCasePieUndo(*branch, &TLineAnaGenericObject::NearBus, &TLineAnaGenericObject::FarBus);
    RecordCasePieUndo(*branch, &TLineAnaGenericObject::Circuit);
    branch->NearBus = nearBus;
    branch->FarBus = farBus;
    // For branch kinds the check at the top has already refused a blank circuit, so no fallback is
    // needed here.
    branch->Circuit = (v.ID + "  ").substr(0, 2);
  } else {
    switch (FieldDialogInfo(v.Kind).Identity) {
      case I::AreaGroup:
      case I::ZoneGroup:
      case I::Owner:
      case I::Substation: {
        // Worked out before the writes, as its fallbacks come from the field's present keys.
        TFieldDialogObjectsKeys keys = FieldDialogObjectsShownKeys(field, v);
        // FieldDialogObjectsShownKeys does not take an owner's number, so it is read here; an
        // unreadable text keeps the old number.
        if (v.Kind == K::Owner) keys.Number = FieldDialogFirstInteger(v.Number).value_or(field.DeviceNumber);
        if (auto* area = dynamic_cast<TAreaAnaGenericObject*>(&field)) {
          RecordCasePieUndo(*area, &TAreaAnaGenericObject::OtherAreaNumber);
          RecordCasePieUndo(*area, &TAreaAnaGenericObject::TransactionID);
          area->TransactionID = v.TransactionID;
        }
        if (auto* zone = dynamic_cast<TZoneAnaObject*>(&field))
          RecordCasePieUndo(*zone, &TZoneAnaObject::OtherZoneNumber);
        FieldDialogObjectsPutKeys(field, keys);
        break;
      }
      // The name is stored as given, even when empty; the LinkObject call below then works from
      // it.
      case I::NamedGroup: field.LinkName = v.Name; break;
      default: break;
    }
  }
  field.Digits = static_cast<std::int16_t>(spec.TotalDigits);
  field.Decimals = static_cast<std::int16_t>(spec.Decimals);
  field.IncludeSuffix = spec.IncludeSuffix;
  field.IncrementValue = spec.Delta;
  // The spin control follows from the delta: a delta of 0 hides it, another value shows it.
  field.ShowSpin = spec.Delta != 0;
  field.SetRotation(static_cast<std::int16_t>(v.Rotation));
  field.ANATYPE = spec.Code;
  field.BUSLOC = spec.Location;
  // Comes after keys, code and location, so that the link is made from the new definition and not
  // from the old one.
  field.LinkObject();
  // Acts only when the choice differs from the field's present state, so an anchored field left
  // anchored keeps the anchor it has.
  if (v.Anchored != field.IsAnchored()) {
    if (v.Anchored)
      field.SetAnchorFromList();
    else
      field.AttachToAnchor(nullptr, true);
  }
  // An edited value of a bus voltage or angle, or of a transformer's tap ratio or phase
  // angle, goes into the element.
  const bool writesValue = (v.Kind == K::Bus && (spec.Code == 0 || spec.Code == 12)) ||
                           (v.Kind == K::Transformer && (spec.Code == 0 || spec.Code == 1));
  // Read after LinkObject, so an edited value goes into the element just chosen and not into the
  // one linked before.
  TKyObject* element = field.GetLinkedObject();
  if (v.FieldValueEdited && v.EditMode && writesValue && element) {
    bool flag = false;
    int location = 0;
    int fieldType = 0;
    // Turns the field's code into the element's field type and location through its reference
    // arguments. A type of 0 or less means there is nothing to write.
    field.DecodeAnaType(spec.Code, flag, location, fieldType);
    // Only the text before the first blank is written, which drops a unit suffix: "1.02 pu" gives
    // "1.02". Trimming comes first, or a leading blank would leave an empty text.
    std::string number = TrimBlank(v.FieldValue);
    if (const std::size_t blank = number.find(' '); blank != std::string::npos) number.resize(blank);
    if (fieldType > 0) element->PutData(static_cast<std::uint16_t>(fieldType), number, location);
  }
  field.UpdateUnitSuffix();
  // Runs after PutData, so the field shows the value the element now holds.
  field.UpdateValue();
  return true;
}

// Empty when there is no case or no bus with the number.
std::string FieldDialogBusName(const TPowerSystem* ps, std::int32_t number) {
  const TBus* bus = ps ? ps->GetBusByNumber(number) : nullptr;
  return bus ? bus->GetName() : std::string();
}

// Answers 0 for an unknown name, the value ApplyFieldObjectDialogValues treats as no bus.
std::int32_t FieldDialogBusNumber(TPowerSystem* ps, const std::string& name) {
  const TBus* bus = ps ? ps->GetBusByName(TrimBlank(name)) : nullptr;
  return bus ? bus->GetBusNum() : 0;
}

std::vector<std::string> FieldDialogTransactionIDs(const TPowerSystem* ps, const std::string& areaText,
                                                   const std::string& otherText) {
  std::vector<std::string> ids;
  if (!ps) return ids;
  // Put in before the areas are looked up, so the list has this entry whenever there is a case,
  // even if an area text is unreadable or names no area.
  ids.push_back("Total");
  const auto first = FieldDialogFirstInteger(areaText);
  const auto second = FieldDialogFirstInteger(otherText);
  const TArea* area = first ? ps->GetAreaByNumber(*first) : nullptr;
  const TArea* other = second ? ps->GetAreaByNumber(*second) : nullptr;
  if (!area || !other) return ids;
  // Only the first area's transactions are walked, and one is listed when its two ends are the two
  // areas, in either direction. For areas 1 and 2, both an export from 1 to 2 and one from 2 to 1
  // appear, but not one from 1 to 3.
  for (const TStudyTrans* transaction : area->StudyTransactions())
    if (transaction->GetImportingArea() == other || transaction->GetExportingArea() == other)
      if (transaction->GetExportingArea() == area || transaction->GetImportingArea() == area)
        ids.push_back(transaction->GetID());
  return ids;
}

// Index 0 is the "Total" entry and also the answer for a blank or unknown ID, so the search starts
// at 1. The comparison is exact: with the list "Total", "A", "B", the ID "B" gives 2 and "C" gives
// 0.
int FieldDialogTransactionIndex(const std::vector<std::string>& ids, const std::string& id) {
  if (TrimBlank(id).empty()) return 0;
  for (std::size_t i = 1; i < ids.size(); ++i)
    if (ids[i] == id) return static_cast<int>(i);
  return 0;
}

// Moves by position in the case's list without wrapping round. With three substations and the last
// one shown, a step of 1 leads to index 3 and gives null.
TSubstation* FieldDialogStepSubstation(TPowerSystem* ps, const TSubstation* shown, int step) {
  if (!ps) return nullptr;
  TSubstationList& list = ps->Substations();
  int index = -1;
  for (int i = 0; i < list.Count(); ++i)
    if (list.GetSubstation(i) == shown) index = i;
  // When the one shown is null or not in the list, a forward step starts at the first substation
  // and a backward step finds nothing.
  if (index < 0) return step > 0 && list.Count() > 0 ? list.GetSubstation(0) : nullptr;
  const int next = index + step;
  return next >= 0 && next < list.Count() ? list.GetSubstation(next) : nullptr;
}

}  // namespace ky
