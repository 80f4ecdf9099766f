/*
 * Implements the layers of a diagram, the list that owns them and the menu that shows them. The
 * list reads or writes a count and a version code, then hands that code or its format index to
 * each layer, whose record layout depends on it. Edits arrive as text through PutDataText or as
 * switches through Toggle; both go through ChangeShown and ChangeSelectable, which also keep the
 * window's selection in step. The default layer is protected in these paths, and the measurement
 * layer in some of them.
 */
#include "oneline/ScreenLayer.h"

#include <algorithm>

#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "objects/BasicObj.h"
#include "objects/KyObjectText.h"
#include "oneline/DisplayFieldTypes.h"
#include "oneline/OnelineRecord.h"
#include "oneline/OnelineWindow.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

constexpr std::uint16_t kSOSLAnimationLayer = 1557;

// Assumed for a list that starts with a plain count and so carries no code. It must stay below
// kScreenLayerFlagsFrom, or Read would expect flags that such records lack.
constexpr std::int32_t kListCodeBefore = 39062;
// The three thresholds rise, and Read and Write nest their tests on that order: a record with a
// description also has flags and doubles.
constexpr std::int32_t kScreenLayerFlagsFrom = 39066;
constexpr std::int32_t kScreenLayerDoublesFrom = 39132;
constexpr std::int32_t kDescriptionFrom = 40364;
// Name count (2), two flags and two singles: the least a layer record takes.
constexpr std::int64_t kMinLayerRecordBytes = 12;

// The match is exact, including case, whereas the list's FindLayerByName compares names through
// UpperTrim.
bool IsNamed(const std::string& name, std::string_view wanted) { return name == wanted; }

// The layer type's descriptor: its names and the display-field captions of its fields.
class TScreenLayerClass : public TKyObjectClass {
 public:
  using TKyObjectClass::TKyObjectClass;
  std::string objectName() const override { return "ScreenLayer"; }
  std::u16string objectNamePretty() const override {
    std::u16string caption = GetDisplayObjectNameCaption("ScreenLayer");
    // The English text stands in when the caption lookup finds nothing.
    return caption.empty() ? u"Screen Layer" : caption;
  }
  std::u16string objectPathPretty() const override {
    std::u16string caption = GetDisplayObjectPathCaption("ScreenLayer");
    return caption.empty() ? u"Other" : caption;
  }
  std::u16string SGGetFieldAvail(std::uint16_t fieldType, int location, int& highestLocation,
                                 const IKyObjectDataModel* model) const override {
    // The base class goes first because it receives highestLocation by reference, and its empty
    // answer must stay empty: a caption is looked up only for a field it reports as available.
    std::u16string caption = TKyObjectClass::SGGetFieldAvail(fieldType, location, highestLocation, model);
    if (caption.empty()) return caption;
    return GetDisplayFieldCaption("ScreenLayer", KyObjectFieldVariableName(fieldType, location));
  }
  std::u16string SGGetColHeader(std::uint16_t fieldType, int location,
                                const IKyObjectDataModel* /*model*/) const override {
    return GetDisplayFieldHeader("ScreenLayer", KyObjectFieldVariableName(fieldType, location));
  }
  std::u16string sgGetFieldDescription(std::uint16_t fieldType, int location) const override {
    return GetDisplayFieldDescription("ScreenLayer", KyObjectFieldVariableName(fieldType, location));
  }
};

}  // namespace

// ---------------------------------------------------------------------------------------
// Layer

TScreenLayer::TScreenLayer(std::string name, bool shown, bool selectable, bool useZoomRange,
                           double lowZoom, double highZoom, TNWin* window, bool noReassignToDefault)
    : NoReassignToDefault(noReassignToDefault),
      Name(std::move(name)),
      UseZoomRange(useZoomRange),
      Shown(shown),
      LowZoom(lowZoom),
      HighZoom(highZoom),
      Window(window),
      SelectableInEditMode(selectable) {
  // These rules override the arguments for the two special layers. They test Name, so they run in
  // the body, after it has been set.
  if (IsMeasurementLayer()) NoReassignToDefault = true;
  if (IsDefaultLayer()) SelectableInEditMode = true;
}

std::unique_ptr<TScreenLayer> TScreenLayer::NewPlain(std::string name, TNWin* window) {
  // The limits 0 and 99 have no effect until UseZoomRange is switched on.
  return std::make_unique<TScreenLayer>(std::move(name), true, true, false, 0, 99, window, false);
}

std::unique_ptr<TScreenLayer> TScreenLayer::Copy() const {
  auto copy = std::make_unique<TScreenLayer>(Name, Shown, SelectableInEditMode, UseZoomRange,
                                             LowZoom, HighZoom, Window, NoReassignToDefault);
  // The constructor takes no animation level, so it is carried over here. The copy points to the
  // same window but belongs to the caller and is in no list.
  copy->AnimationLevel = AnimationLevel;
  return copy;
}

const TKyObjectClass& TScreenLayer::StaticClass() {
  // The descriptor is built once, on the first call, and shared by every layer. Its getters cast
  // without a check, so they may only be given TScreenLayer objects.
  static const TScreenLayerClass cls([] {
    using T = TScreenLayer;
    TKyObjectClassSpec spec;
    spec.ClassName = "TScreenLayer";
    spec.Parent = &TKyObject::StaticClass();
    TKyFieldDef high;
    high.FieldType = KyFieldTypeSOZoomHigh;
    high.ValueType = TKyFieldValueType::Real;
    // Zoom limits are stored as factors but shown as percent, so 1.5 reads as 150. PutDataText
    // divides by 100 in turn; the two must change together.
    high.GetReal = [](const TKyObject& o, int) { return static_cast<const T&>(o).HighZoom * 100; };
    spec.Fields.push_back(std::move(high));
    TKyFieldDef low;
    low.FieldType = KyFieldTypeSOZoomLow;
    low.ValueType = TKyFieldValueType::Real;
    low.GetReal = [](const TKyObject& o, int) { return static_cast<const T&>(o).LowZoom * 100; };
    spec.Fields.push_back(std::move(low));
    TKyFieldDef cond;
    cond.FieldType = KyFieldTypeSOZoomCond;
    cond.ValueType = TKyFieldValueType::Boolean;
    cond.GetBoolean = [](const TKyObject& o, int) { return static_cast<const T&>(o).UseZoomRange; };
    spec.Fields.push_back(std::move(cond));
    TKyFieldDef name;
    name.FieldType = KyFieldTypeSLName;
    name.ValueType = TKyFieldValueType::Text;
    name.GetText = [](const TKyObject& o, int) { return static_cast<const T&>(o).Name; };
    spec.Fields.push_back(std::move(name));
    TKyFieldDef shown;
    shown.FieldType = KyFieldTypeSLShown;
    shown.ValueType = TKyFieldValueType::Boolean;
    shown.GetBoolean = [](const TKyObject& o, int) { return static_cast<const T&>(o).Shown; };
    spec.Fields.push_back(std::move(shown));
    TKyFieldDef animation;
    animation.FieldType = kSOSLAnimationLayer;
    animation.ValueType = TKyFieldValueType::Integer;
    animation.GetInteger = [](const TKyObject& o, int) {
      return static_cast<std::int64_t>(static_cast<const T&>(o).AnimationLevel);
    };
    spec.Fields.push_back(std::move(animation));
    TKyFieldDef selectable;
    selectable.FieldType = KyFieldTypeSelectableInEditMode;
    selectable.ValueType = TKyFieldValueType::Boolean;
    selectable.GetBoolean = [](const TKyObject& o, int) {
      return static_cast<const T&>(o).SelectableInEditMode;
    };
    spec.Fields.push_back(std::move(selectable));
    // The name alone identifies a layer, which is why PutDataText refuses a name that another
    // layer in the window holds.
    spec.PrimaryKeyFields = {{KyFieldTypeSLName, 0}};
    return spec;
  }());
  return cls;
}

const TKyObjectClass& TScreenLayer::Class() const { return StaticClass(); }

std::string TScreenLayer::GetIdentifierText() const { return "ScreenLayer '" + Name + "'"; }

bool TScreenLayer::IsDefaultLayer() const { return IsNamed(Name, KyDefaultLayerName); }
bool TScreenLayer::IsMeasurementLayer() const { return IsNamed(Name, KyMeasurementLayerName); }

bool TScreenLayer::IsVisibleAtZoom(double zoom) const {
  if (!Shown) return false;
  // The range includes its lower limit but not its upper one: with 0.5 to 2, a layer shows at 0.5
  // and is gone at 2. Two layers whose ranges meet at 2 therefore never both show there.
  if (UseZoomRange && !(LowZoom <= zoom && zoom < HighZoom)) return false;
  // Level -1 shows at every animation level. Any other level needs a window at that same level, so
  // such a layer without a window stays hidden.
  return AnimationLevel == -1 || (Window && AnimationLevel == Window->AnimationLevel);
}

bool TScreenLayer::IsSelectable() const {
  // The flag counts only in edit mode; otherwise, or without a window, the layer is selectable.
  if (Window && Window->IsEditMode()) return SelectableInEditMode;
  return true;
}

// ---- Record ----

std::unique_ptr<TScreenLayer> TScreenLayer::Read(TOnelineReader& reader, std::int32_t c,
                                                 TNWin* window) {
  // The reads must follow the order and widths used by Write, since the record has no field
  // markers and one wrong width would shift everything after it.
  std::string name = reader.ShortString();
  const bool shown = reader.Byte() != 0;
  const bool use = reader.Byte() != 0;
  double low = 0;
  double high = 99;
  if (c < kScreenLayerDoublesFrom) {
    low = reader.Single();
    high = reader.Single();
  } else {
    low = reader.Double();
    high = reader.Double();
  }
  // Records before the flags came have no selectable flag: their layers stay selectable,
  // as every layer was then.
  auto layer = std::make_unique<TScreenLayer>(std::move(name), shown, true, use, low, high, window,
                                              false);
  if (c >= kScreenLayerFlagsFrom) {
    const std::uint8_t flags = reader.Byte();
    // The reserved values have no use here but are kept so that Write can put them back.
    layer->Reserved1 = reader.Byte();
    if (c < kScreenLayerDoublesFrom) {
      // This value is dropped, but it must be read to reach the next field. Later records use the
      // same four bytes for the level and Reserved2.
      reader.Int32();
    } else {
      layer->AnimationLevel = reader.Int16();
      layer->Reserved2 = static_cast<std::uint16_t>(reader.Int16());
    }
    // The description took the place of a four-byte number, which is skipped in earlier records.
    if (c < kDescriptionFrom)
      reader.Int32();
    else
      layer->Description = reader.Utf8String();
    // Records with flags but without doubles have their flags byte read and not applied, so those
    // layers keep the values set by the constructor.
    if (c >= kScreenLayerDoublesFrom) {
      // The level just read counts only if flag 1 is set. Flags of 6, for example, give level -1,
      // no reassignment and no selection in edit mode, unless the layer is the default one, which
      // stays selectable.
      if ((flags & 1) == 0) layer->AnimationLevel = -1;
      layer->NoReassignToDefault = layer->IsMeasurementLayer() || (flags & 2) != 0;
      layer->SelectableInEditMode = layer->IsDefaultLayer() || (flags & 4) == 0;
    }
  }
  // Failure is tested once, after all the reads, and the partly filled layer is then discarded.
  if (reader.Failed()) return nullptr;
  return layer;
}

void TScreenLayer::Write(TOnelineWriter& writer, int formatIndex) const {
  const std::int32_t c = OnelineVersionByIndex(formatIndex);
  writer.ShortString(Name);
  writer.Byte(Shown ? 1 : 0);
  writer.Byte(UseZoomRange ? 1 : 0);
  if (c < kScreenLayerDoublesFrom) {
    // Older records hold singles, so the limits may lose precision when saved in such a format.
    writer.Single(static_cast<float>(LowZoom));
    writer.Single(static_cast<float>(HighZoom));
  } else {
    writer.Double(LowZoom);
    writer.Double(HighZoom);
  }
  // The oldest records end here. In the flags byte that follows, the selectable bit is inverted:
  // in a record with a level, a plain layer gives 1 and an unselectable one 5.
  if (c < kScreenLayerFlagsFrom) return;
  // Flag 1 (an animation level follows) goes with the records that carry the level.
  writer.Byte(static_cast<std::uint8_t>((c >= kScreenLayerDoublesFrom ? 1 : 0) | (NoReassignToDefault ? 2 : 0) |
                                        (SelectableInEditMode ? 0 : 4)));
  writer.Byte(Reserved1);
  if (c < kScreenLayerDoublesFrom) {
    writer.Int32(0);
  } else {
    // Level -1 is written as it is, so it survives reading although flag 1 is set.
    writer.Int16(AnimationLevel);
    writer.Int16(static_cast<std::int16_t>(Reserved2));
  }
  if (c < kDescriptionFrom)
    writer.Int32(0);
  else
    writer.Utf8String(Description);
}

// ---- Field protocol ----

int TScreenLayer::EnterAuthorityLevel(std::uint16_t fieldType, int location) const {
  const int level = TKyObject::EnterAuthorityLevel(fieldType, location);
  // A refusal by the base class is final; the cases below may not loosen it.
  if (level == KyAuthorityNever) return level;
  switch (fieldType) {
    case KyFieldTypeSLShown:
      // Of the fields listed here, this is the one that stays editable on the measurement layer,
      // so that layer can still be hidden.
      return IsDefaultLayer() ? KyAuthorityNever : KyAuthorityEditable;
    case KyFieldTypeSOZoomHigh:
    case KyFieldTypeSOZoomLow:
    case KyFieldTypeSOZoomCond:
    case KyFieldTypeSLName:
    case kSOSLAnimationLayer:
    case KyFieldTypeSelectableInEditMode:
      return IsDefaultLayer() || IsMeasurementLayer() ? KyAuthorityNever : KyAuthorityEditable;
    default:
      return level;
  }
}

int TScreenLayer::CheckValidity(int mode, std::uint16_t fieldType, int location,
                                std::string& reason) const {
  // Returning 0 with a reason refuses the change. Fields not listed, and all other layers, are
  // left to the base class.
  if (IsDefaultLayer()) {
    switch (fieldType) {
      case KyFieldTypeSOZoomHigh:
      case KyFieldTypeSOZoomLow:
      case KyFieldTypeSOZoomCond:
      case KyFieldTypeSLName:
      case KyFieldTypeSLShown:
      case KyFieldTypeSelectableInEditMode:
        reason = "Default Layer can not be modified";
        return 0;
      default:
        break;
    }
  }
  return TKyObject::CheckValidity(mode, fieldType, location, reason);
}

void TScreenLayer::ChangeShown(bool value, bool byToggle) {
  // This must be worked out before Shown is overwritten, as only a change from shown to hidden
  // affects the selection.
  const bool hiding = Shown && !value;
  Shown = value;
  if (!Window) return;
  // Hiding drops the window's whole selection, not just this layer's objects. It is kept only for
  // a toggle while LayerDialogFromChooser is set.
  if (hiding && !(byToggle && Window->LayerDialogFromChooser)) Window->Selection().Clear();
  Window->RequestRepaint();
}

void TScreenLayer::ChangeSelectable(bool value) {
  const bool turningOff = SelectableInEditMode && !value;
  SelectableInEditMode = value;
  // Only switching the flag off clears the selection. Unlike ChangeShown, this asks for no repaint
  // itself.
  if (turningOff && Window && !Window->LayerDialogFromChooser) Window->Selection().Clear();
}

bool TScreenLayer::PutDataText(std::uint16_t fieldType, const std::string& value,
                               const std::string& extraText, int location) {
  // In the cases below, false mostly means that the default layer refused the edit; true means the
  // field was handled, even if the value was left as it was.
  const bool modifiable = !IsDefaultLayer();
  switch (fieldType) {
    case KyFieldTypeSOZoomHigh:
    case KyFieldTypeSOZoomLow: {
      if (!modifiable) return false;
      double& zoom = fieldType == KyFieldTypeSOZoomHigh ? HighZoom : LowZoom;
      bool ok = false;
      const double percent = DotOrLocaleStrToRealCheck(value, ok, 0);
      // Text that is no number leaves the old limit in place, while "150" stores 1.5.
      if (ok) zoom = percent / 100;
      return true;
    }
    case KyFieldTypeSOZoomCond:
      if (!modifiable) return false;
      UseZoomRange = TextToBoolean(value);
      return true;
    case KyFieldTypeSLName: {
      if (!modifiable) return false;
      const std::string name = TrimCopy(value);
      if (name == TrimCopy(Name)) return true;
      // The search compares through UpperTrim, so changing only the case of a name finds this same
      // layer. The test for other == this lets that rename through.
      const TScreenLayer* other = Window ? Window->Layers().FindLayerByName(name) : nullptr;
      if (!other || other == this) {
        Name = name;
      } else if (ShowPutDataErrors) {
        KyMessageDlg(GetMsgText("BasicScreenObj", "KYS_Msg_Layercannotberenamedsincealayernamedalreadyexists:1") +
                         UTF8ToWide(name) +
                         GetMsgText("BasicScreenObj", "KYS_Msg_Layercannotberenamedsincealayernamedalreadyexists:2"),
                     KyDlgError, KyBtnOK, 0, KyResultOK, false);
      }
      return true;
    }
    case KyFieldTypeSLShown:
      if (!modifiable) return false;
      // Passing false marks this as an edit, so hiding the layer clears the selection even while
      // LayerDialogFromChooser is set.
      ChangeShown(TextToBoolean(value), false);
      return true;
    case kSOSLAnimationLayer:
      if (!modifiable) return false;
      // Text that is no whole number gives -1, which shows the layer at every level.
      AnimationLevel = static_cast<std::int16_t>(ShortStrToIntDef(value, -1));
      return true;
    case KyFieldTypeSelectableInEditMode:
      // On the default layer the entry is ignored but still reported as handled.
      if (modifiable) ChangeSelectable(TextToBoolean(value));
      return true;
    default:
      return TKyObject::PutDataText(fieldType, value, extraText, location);
  }
}

bool TScreenLayer::Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff,
                          bool& ask, std::u16string& yesCaption, std::u16string& noCaption,
                          const std::string& text) {
  // The output values are set before any return, so the caller has them even when the toggle is
  // refused.
  ask = false;
  yesCaption = u"&Yes";
  noCaption = u"&No";
  if (IsDefaultLayer()) return false;
  switch (fieldType) {
    case KyFieldTypeSOZoomCond:
      if (IsMeasurementLayer()) return false;
      UseZoomRange = KyToggledBoolean(UseZoomRange, forceOn, forceOff);
      return true;
    case KyFieldTypeSLShown:
      // Passing true lets ChangeShown keep the selection while LayerDialogFromChooser is set.
      ChangeShown(KyToggledBoolean(Shown, forceOn, forceOff), true);
      return true;
    case KyFieldTypeSelectableInEditMode:
      ChangeSelectable(KyToggledBoolean(SelectableInEditMode, forceOn, forceOff));
      return true;
    default:
      return TKyObject::Toggle(fieldType, location, forceOn, forceOff, ask, yesCaption, noCaption, text);
  }
}

// ---------------------------------------------------------------------------------------
// List

TScreenLayer* TScreenLayerList::Item(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return layers_[static_cast<std::size_t>(index)].get();
}

TScreenLayer* TScreenLayerList::Add(std::unique_ptr<TScreenLayer> layer) {
  layers_.push_back(std::move(layer));
  // The list owns the layer. The returned pointer stays valid as the list grows, because only the
  // owning pointers move, and ends when the layer is removed.
  return layers_.back().get();
}

TScreenLayer* TScreenLayerList::FindLayerByName(std::string_view name) const {
  const std::string wanted = UpperTrim(name);
  for (const auto& layer : layers_)
    if (UpperTrim(layer->Name) == wanted) return layer.get();
  return nullptr;
}

int TScreenLayerList::IndexOfLayerName(const TScreenLayer* layer) const {
  if (!layer) return -1;
  // Layers are matched by exact name and not by address, so a copy finds the position of its
  // original.
  for (std::size_t i = 0; i < layers_.size(); ++i)
    if (layers_[i]->Name == layer->Name) return static_cast<int>(i);
  return -1;
}

bool TScreenLayerList::IsModifiableLayer(const TScreenLayer* layer) const {
  // The layer is read before its membership is known, so the pointer must be null or refer to a
  // live layer.
  if (!layer || layer->IsDefaultLayer()) return false;
  return std::any_of(layers_.begin(), layers_.end(),
                     [layer](const auto& l) { return l.get() == layer; });
}

bool TScreenLayerList::RemoveModifiableLayer(const TScreenLayer* layer) {
  if (!IsModifiableLayer(layer)) return false;
  // The check above guarantees a match, so erase never gets the end position. Erasing destroys the
  // layer, ends pointers to it and moves later layers down one index.
  layers_.erase(std::find_if(layers_.begin(), layers_.end(),
                             [layer](const auto& l) { return l.get() == layer; }));
  return true;
}

bool TScreenLayerList::ReadLayerList(TOnelineReader& reader, TNWin* window) {
  const std::int32_t n = reader.Int32();
  if (reader.Failed()) return false;
  std::int64_t count = n;
  std::int32_t c = kListCodeBefore;
  if (n < 0) {
    // A negative number is the inverted count and announces a version code: -4 means 3 layers, and
    // -1 an empty list. Plain negation could not mark an empty list.
    count = ~static_cast<std::int64_t>(n);
    c = reader.Int32();
  }
  // The count comes from the data, so it is checked against the least size of a record before the
  // loop relies on it.
  if (!reader.CheckCount(count, kMinLayerRecordBytes, "layers")) return false;
  for (std::int64_t i = 0; i < count; ++i) {
    std::unique_ptr<TScreenLayer> layer = TScreenLayer::Read(reader, c, window);
    // Layers added before a failed record stay in the list, so a caller that gets false may hold a
    // partial list.
    if (!layer) return false;
    // The first layer of a name wins, including one already in the list before this call. A
    // duplicate is still read in full, which keeps the reader at the start of the next record.
    if (!FindLayerByName(layer->Name)) Add(std::move(layer));
  }
  return !reader.Failed();
}

void TScreenLayerList::WriteLayerList(TOnelineWriter& writer, int formatIndex) const {
  const auto count = static_cast<std::int32_t>(layers_.size());
  // The version code decides, as for the records (an index outside the table is the newest).
  if (OnelineVersionByIndex(formatIndex) >= kScreenLayerFlagsFrom) {
    // Three layers are written as -4, which tells ReadLayerList that the code follows.
    writer.Int32(~count);
    writer.Int32(OnelineVersionByIndex(formatIndex));
  } else {
    // Without a code the reader assumes kListCodeBefore, which matches the short records Write
    // produces for these versions.
    writer.Int32(count);
  }
  for (const auto& layer : layers_) layer->Write(writer, formatIndex);
}

std::vector<TOnelineMenuItem> FillLayerMenu(const TScreenLayerList& list, bool& enabled) {
  std::vector<TOnelineMenuItem> items;
  // At most ten layers are listed, so Item below cannot return null.
  const int shown = std::min(list.Count(), 10);
  for (int i = 0; i < shown; ++i) {
    const TScreenLayer* layer = list.Item(i);
    TOnelineMenuItem item;
    // The caption counts from 1, while Tag holds the list index from 0.
    item.Caption = UTF8ToWide(std::to_string(i + 1) + " " + layer->Name);
    item.Checked = layer->Shown;
    // The default layer appears but cannot be chosen, in line with Toggle, which refuses it.
    item.Enabled = !layer->IsDefaultLayer();
    item.Tag = i;
    items.push_back(std::move(item));
  }
  if (list.Count() > 10) {
    TOnelineMenuItem search;
    search.CaptionKey = "KYS_PMI_SearchLayer";
    search.Caption = GetPmiText("BasicScreenObj", "KYS_PMI_SearchLayer");
    search.Tag = -1;
    TOnelineMenuItem separator;
    separator.Caption = u"-";
    separator.Separator = true;
    separator.Tag = -1;
    // Placing these two in front shifts the layers by two positions, so a choice must be resolved
    // by Tag and not by position. Tag -1 marks entries that are no layer. Twelve layers give 13
    // items: two here, ten layers and the closing "...".
    items.insert(items.begin(), {search, separator});
    TOnelineMenuItem more;
    more.Caption = u"...";
    more.Tag = -1;
    items.push_back(std::move(more));
    enabled = true;
  } else {
    // A short list enables the menu only from two layers on.
    enabled = items.size() > 1;
  }
  return items;
}

}  // namespace ky
