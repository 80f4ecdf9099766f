/*
 * Implements the base of the objects placed on a diagram window: saving and loading their record,
 * moving, following an anchor, layers, formatting with undo, and hints. The version code steers
 * both WriteToStream and ReadRecord, which must take the same fields in the same order. A move
 * goes from MoveTo through the window to the followers' AnchorMoved and FollowAnchor, which may
 * call MoveTo again on the follower. Anchor pointers and the list of followers live on the object
 * that GetFormatSource returns, and both sides must be kept in step. Format setters record the old
 * value before they change it.
 */
#include "oneline/ScreenObject.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "foundation/NumberFormat.h"
#include "foundation/NumericHelpers.h"
#include "foundation/StringClass.h"
#include "objects/FieldTypeTable.h"
#include "oneline/PokeObject.h"
#include "oneline/ScreenObjectStyle.h"
#include "options/EnvironmentOptions.h"
#include "objects/KyObjectText.h"
#include "oneline/GroupObject.h"
#include "oneline/OnelineRecord.h"
#include "oneline/OnelineWindow.h"
#include "oneline/ScreenLayer.h"
#include "oneline/UndoStack.h"

namespace ky {

namespace {

// Version codes at which items of the record came or changed.
constexpr std::int32_t kZoomOldFormFrom = 35904;
constexpr std::int32_t kAnchoredFrom = 35923;
constexpr std::int32_t kLayersFrom = 38571;
constexpr std::int32_t kSecondColorFrom = 38649;
constexpr std::int32_t kZoomRangeFrom = 38725;
constexpr std::int32_t kViewFlagsFrom = 38740;
constexpr std::int32_t kColorFlagsFrom = 38903;
// From this code on the record repeats X and Y as doubles after the version code, and its zoom
// values are doubles instead of singles.
constexpr std::int32_t kScreenObjectDoublesFrom = 39132;
// Before this code the record holds one layer index; from it on, a count followed by that many
// indices.
constexpr std::int32_t kLayerListFrom = 39137;
constexpr std::int32_t kFormatNamesFrom = 39145;
constexpr std::int32_t kAuxiliaryIDFrom = 39340;
constexpr std::int32_t kShapeFileFrom = 39473;
// Between this code and the next one the style is stored as an Int32 index; from the next one on,
// as a name. Both sit at the very end of the record.
constexpr std::int32_t kGeoStyleFrom = 39845;
constexpr std::int32_t kGeoStyleNameFrom = 40037;

// Saturates instead of wrapping, so 40000 becomes 32767 and not a negative number; -1, used for
// "not found", passes unchanged.
std::int16_t ClampToInt16(std::int32_t v) {
  return static_cast<std::int16_t>(
      std::clamp<std::int32_t>(v, std::numeric_limits<std::int16_t>::min(),
                               std::numeric_limits<std::int16_t>::max()));
}

}  // namespace

std::string OnelineTextLine(const std::string& name, const std::string& value) {
  return name + value;
}

// ---------------------------------------------------------------------------------------
// Basic point

const TKyObjectClass& TBasicPoint::StaticClass() {
  // The descriptor is built once, on the first call, and lives until the program ends, so its
  // address can serve as the identity of the class, as FindAnchoredOfClass does.
  static const TKyObjectClass cls([] {
    TKyObjectClassSpec spec;
    spec.ClassName = "TBasicPoint";
    spec.Parent = &TKyObject::StaticClass();
    return spec;
  }());
  return cls;
}

const TKyObjectClass& TBasicPoint::Class() const { return StaticClass(); }

// Only single precision is kept here. TScreenObject does not call this method but begins its own
// record with the same two singles, and adds doubles for newer versions.
void TBasicPoint::WriteToStream(TOnelineWriter& writer, int /*formatIndex*/) {
  writer.Single(static_cast<float>(X));
  writer.Single(static_cast<float>(Y));
}

void TBasicPoint::WriteText(std::vector<std::string>& lines) const {
  lines.push_back(OnelineTextLine("X: ", FormatRealWithDecimalsDot(9, 4, X)));
  lines.push_back(OnelineTextLine("Y: ", FormatRealWithDecimalsDot(9, 4, Y)));
}

// The factor goes to each Y that ForEachStretchedY visits, and StretchedYChanged runs once
// afterwards, when the values agree with each other again.
void TBasicPoint::ScaleY(double factor) {
  ForEachStretchedY([factor](double& y) { y *= factor; });
  StretchedYChanged();
}

// Undoes ScaleY when given the same factor, up to rounding. The factor must not be zero, since it
// is divided by.
void TBasicPoint::UnscaleY(double factor) {
  ForEachStretchedY([factor](double& y) { y /= factor; });
  StretchedYChanged();
}

// ---------------------------------------------------------------------------------------
// Screen object: life

const TKyObjectClass& TScreenObject::Class() const { return StaticClass(); }

// With a window the object starts on its default layer and takes the version code of the window's
// current format. Without one it has no layer, so GetLayer(0) is null and the layer tests fail
// unless ForcedVisible is set.
TScreenObject::TScreenObject(TNWin* window, int mode, double x, double y)
    : TBasicPoint(x, y), Window(window), Mode(static_cast<std::uint8_t>(mode)) {
  if (window) {
    if (TScreenLayer* layer = window->DefaultLayer()) Layers.push_back(layer);
    VersionCode = OnelineVersionByIndex(window->CurrentFormatIndex());
  } else {
    VersionCode = KyOnelineCurrentVersionCode;
  }
}

// Copies the plain state but leaves out GroupOwner, MousePressed and the list of followers: a copy
// is not a member of the source's group, and no object hangs on it yet.
TScreenObject::TScreenObject(const TScreenObject& source)
    : TBasicPoint(source.X, source.Y),
      IKyLinkedDisplay(),
      DrawEnabled(source.DrawEnabled),
      Color(source.Color),
      SecondColor(source.SecondColor),
      FontColor(source.FontColor),
      MinZoom(source.MinZoom),
      MaxZoom(source.MaxZoom),
      StayOnScreen(source.StayOnScreen),
      FixedZoom(source.FixedZoom),
      FixedZoomValue(source.FixedZoomValue),
      HighlightedByCondition(source.HighlightedByCondition),
      PenStyle(source.PenStyle),
      Thickness(source.Thickness),
      ForcedVisible(source.ForcedVisible),
      HiddenByFilter(source.HiddenByFilter),
      Window(source.Window),
      VersionCode(source.VersionCode),
      Mode(source.Mode),
      Detached(source.Detached),
      HandlesDrawn(source.HandlesDrawn),
      ActiveHandle(source.ActiveHandle),
      StackLevel(source.StackLevel),
      PaintPass(source.PaintPass),
      RecordLayerIndex(source.RecordLayerIndex),
      PendingAnchorIndex1(source.PendingAnchorIndex1),
      PendingAnchorIndex2(source.PendingAnchorIndex2),
      MovingAnchored(source.MovingAnchored),
      Parent(source.Parent),
      SymbolKind(source.SymbolKind),
      SkipOverlapCheck(source.SkipOverlapCheck),
      ListPosition(source.ListPosition),
      AuxiliaryID(source.AuxiliaryID),
      ShapeFileTable(source.ShapeFileTable),
      ShapeFileRecordNumber(source.ShapeFileRecordNumber) {
  const TScreenObject* from = source.FormatSource();
  // The copy hangs on the source's anchors and the anchors know it, so that neither side
  // keeps a reference the other outlives. The objects anchored to the source stay with the
  // source until the copy takes its place (the undo stack's replacement moves them).
  Anchored = from->Anchored;
  // The anchor fields are read from the source's format source, where AttachToAnchor stores them,
  // and not from the source itself, whose own fields may not be the ones in use.
  MovedWithAnchor = from->MovedWithAnchor;
  AnchorObject = from->AnchorObject;
  SecondAnchorObject = from->SecondAnchorObject;
  // AddAnchored ignores an object that is already listed, so one object serving as both anchors
  // lists the copy once.
  if (AnchorObject) AnchorObject->AddAnchored(this);
  if (SecondAnchorObject) SecondAnchorObject->AddAnchored(this);
  // The copy takes the main layer only, the one at index 0 that drawing and selection ask for.
  if (!source.Layers.empty()) Layers.push_back(source.Layers.front());
  // The direct form registers the copy with the linked object but leaves AuxiliaryID as copied;
  // SetLinkedObject could give it a new one.
  SetLinkedObjectDirect(source.LinkedObject);
}

// Removes this object from each place that holds a pointer to it: the window's key index, its
// group, its followers, its anchors and the linked object. The followers are released but not
// deleted. A new kind of back reference needs its own step here, or it would dangle.
TScreenObject::~TScreenObject() {
  if (Window) Window->UnindexObjectKey(this);
  if (GroupOwner) GroupOwner->RemoveMember(this, false);
  ReleaseAnchored(true, false);
  DetachAnchors();
  if (LinkedObject) LinkedObject->RemoveLinkedDisplay(this);
  LinkedObject = nullptr;
}

// Makes a plain TScreenObject whatever the dynamic type is, so a derived class has to override
// this to keep its own fields in the copy.
std::unique_ptr<TScreenObject> TScreenObject::CreateCopy() const {
  return std::unique_ptr<TScreenObject>(new TScreenObject(*this));
}

bool TScreenObject::InheritsFromClass(const TKyObjectClass& cls) const {
  return Class().InheritsFrom(cls);
}

// Keeps both directions of the link in step: the old object forgets this display before the new
// one learns of it. Null unlinks. Setting the same object again does nothing, so the display is
// not registered twice.
void TScreenObject::SetLinkedObjectDirect(TKyObject* object) {
  if (object == LinkedObject) return;
  if (LinkedObject) LinkedObject->RemoveLinkedDisplay(this);
  LinkedObject = object;
  if (LinkedObject) LinkedObject->AddLinkedDisplay(this);
}

// Besides linking, makes the auxiliary ID unique again, because the ID was chosen against the
// former object's displays. This happens only while the window keeps a key index and relinking is
// enabled.
void TScreenObject::SetLinkedObject(TKyObject* object) {
  if (object == LinkedObject) return;
  SetLinkedObjectDirect(object);
  if (Window && Window->HasKeyIndex() && Window->RelinkEnabled) MakeAuxiliaryIDUnique();
}

// ---------------------------------------------------------------------------------------
// Record

void TScreenObject::WriteToStream(TOnelineWriter& writer, int formatIndex) {
  const std::int32_t c = OnelineVersionByIndex(formatIndex);
  VersionCode = c;
  writer.Single(static_cast<float>(X));
  writer.Single(static_cast<float>(Y));
  writer.Int16(Thickness);
  // Before the colour flags a record had a single colour slot for text, and ReadRecord sets
  // FontColor from it; a text object therefore puts its font colour there.
  writer.Int32(c < kColorFlagsFrom && IsTextObject() ? FontColor : Color);
  // Two bytes share one Int16: the pen style in the high byte, the mode in the low one. Pen style
  // 2 with mode 1 gives 0x0201, that is 513.
  writer.Int16(static_cast<std::int16_t>(static_cast<std::uint16_t>(PenStyle) << 8 | Mode));
  writer.Int32(c);
  // The singles above stay in the record for layout; a reader of these versions overwrites them
  // with the exact doubles.
  if (c >= kScreenObjectDoublesFrom) {
    writer.Double(X);
    writer.Double(Y);
  }
  const TScreenLayer* main = GetLayer(0);
  // Versions without layers keep the zoom range in the object itself, so the main layer's range is
  // written out here. ReadRecord turns it back into a layer.
  if (c >= kZoomOldFormFrom && c < kLayersFrom) {
    const bool use = main && main->UseZoomRange;
    writer.Byte(use ? 1 : 0);
    if (use) {
      writer.Single(static_cast<float>(main->LowZoom));
      writer.Single(static_cast<float>(main->HighZoom));
    }
  }
  bool geoStyle = false;
  if (c >= kViewFlagsFrom) {
    // The style travels by name; the older form (an index into a list of styles) is read
    // but never written, so the flag is only set where the name follows.
    geoStyle = c >= kGeoStyleNameFrom && IsGeoDataView();
    // Bit 1 is StayOnScreen, bit 2 FixedZoom, bit 4 the style name. FixedZoom with a style gives
    // 6. The fixed zoom value follows only when its bit is set; the style name comes last in the
    // record.
    writer.Byte(static_cast<std::uint8_t>((StayOnScreen ? 1 : 0) | (FixedZoom ? 2 : 0) |
                                          (geoStyle ? 4 : 0)));
    if (FixedZoom) {
      if (c < kScreenObjectDoublesFrom)
        writer.Single(static_cast<float>(FixedZoomValue));
      else
        writer.Double(FixedZoomValue);
    }
  }
  if (c >= kZoomRangeFrom) {
    if (c < kScreenObjectDoublesFrom) {
      writer.Single(static_cast<float>(MinZoom));
      writer.Single(static_cast<float>(MaxZoom));
    } else {
      writer.Double(MinZoom);
      writer.Double(MaxZoom);
    }
  }
  if (c >= kLayersFrom) {
    const TScreenLayerList* list = Window ? &Window->Layers() : nullptr;
    // Layers are stored by position in the window's list, found by name; -1 stands for no window
    // or no such name.
    auto indexOf = [list](const TScreenLayer* layer) {
      return list ? list->IndexOfLayerName(layer) : -1;
    };
    if (c < kLayerListFrom) {
      writer.Int16(ClampToInt16(indexOf(main)));
    } else {
      writer.Int32(static_cast<std::int32_t>(Layers.size()));
      // In the list form a layer that is not found is written as 0, the first layer, whereas the
      // single index above can be -1.
      for (const TScreenLayer* layer : Layers) writer.Int16(ClampToInt16(std::max(0, indexOf(layer))));
    }
  }
  std::uint8_t colorFlags = 0;
  if (c >= kColorFlagsFrom) {
    // A colour of 0 is left out and its bit stays clear; the reader then puts 0 back. With
    // SecondColor 255 and FontColor 0 the flags are 1 and only the second colour follows.
    colorFlags = static_cast<std::uint8_t>((SecondColor != 0 ? 1 : 0) | (FontColor != 0 ? 2 : 0));
    writer.Byte(colorFlags);
  }
  // Versions between the two codes have no flag byte, so there the second colour is written even
  // when it is 0.
  if ((c >= kSecondColorFrom && c < kColorFlagsFrom) || (colorFlags & 1) != 0)
    writer.Int32(SecondColor);
  const bool anchored = IsAnchored();
  writer.Byte(anchored ? 1 : 0);
  if (anchored) {
    // Anchors travel as positions in the window's object list. An anchor that is not in the list
    // itself but has a parent is represented by the parent's position; otherwise -1 is written.
    auto positionOf = [this](const TScreenObject* anchor) -> std::int32_t {
      if (!anchor || !Window) return -1;
      const int p = Window->Objects().PositionOf(anchor);
      if (p < 0 && anchor->Parent) return Window->Objects().PositionOf(anchor->Parent);
      return p;
    };
    writer.Int32(positionOf(GetAnchorObject()));
    writer.Int32(positionOf(GetSecondAnchorObject()));
  }
  // The font colour is announced by the flag byte but stands after the anchor data, and the reader
  // expects it there.
  if ((colorFlags & 2) != 0) writer.Int32(FontColor);
  if (c >= kFormatNamesFrom) {
    const std::vector<std::string> names = OwnConditionalFormatNames();
    writer.Int32(static_cast<std::int32_t>(names.size()));
    for (const std::string& name : names) writer.ShortString(name);
    // These versions have one more number after the names, with a string behind it when it is not
    // negative; -1 says that no string follows.
    if (c < kShapeFileFrom) writer.Int32(-1);
  }
  if (c >= kAuxiliaryIDFrom) writer.ShortString(AuxiliaryID);
  if (c >= kShapeFileFrom) {
    writer.Int32(ShapeFileRecordNumber);
    // The table index is present only for a positive record number. An index of -1 tells the
    // reader that the table is not among the window's tables.
    if (ShapeFileRecordNumber > 0) {
      std::int32_t index = -1;
      if (Window && ShapeFileTable) {
        const auto& tables = Window->DBaseTables();
        for (std::size_t i = 0; i < tables.size(); ++i)
          if (tables[i].get() == ShapeFileTable) index = static_cast<std::int32_t>(i);
      }
      writer.Int16(ClampToInt16(index));
    }
  }
  if (geoStyle) writer.ShortString(GetGeoDataViewStyleName());
}

// Reads what WriteToStream writes, plus older forms. It returns false at once for an invalid
// version code, a refused count or a failure seen before the layer step; other reader failures
// show in the final result. The object may then be partly filled, so a caller should not use it
// after false.
bool TScreenObject::ReadRecord(TOnelineReader& reader) {
  X = reader.Single();
  Y = reader.Single();
  Thickness = reader.Int16();
  Color = reader.Int32();
  // Taken as unsigned first, so that a pen style of 128 or more does not smear its sign into the
  // high byte when it is shifted down.
  const auto modeAndPen = static_cast<std::uint16_t>(reader.Int16());
  Mode = static_cast<std::uint8_t>(modeAndPen & 0xFF);
  PenStyle = static_cast<std::uint8_t>(modeAndPen >> 8);
  std::int32_t c = reader.Int32();
  // The doubles follow the version code directly and replace the singles read above.
  if (c >= kScreenObjectDoublesFrom) {
    X = reader.Double();
    Y = reader.Double();
  }
  if (c < 0) {
    // The smallest Int32 has no positive counterpart, so negating it below would overflow.
    if (c == std::numeric_limits<std::int32_t>::min()) {
      reader.Fail("The diagram record holds an invalid version code");
      return false;
    }
    // A negative code marks a form with one extra Int16, which is read only to get past it; the
    // magnitude is the version used from here on.
    c = -c;
    reader.Int16();
  }
  VersionCode = c;

  // Defaults for what an older record lacks. They are set before the optional fields are read, so
  // that a reused object keeps no layers, zoom limits or auxiliary ID from before.
  Layers.clear();
  MinZoom = 0;
  MaxZoom = 9999;
  ActiveHandle = 0;
  AuxiliaryID = "1";
  DrawEnabled = true;
  MousePressed = false;

  bool geoStyle = false;
  if (c < kLayersFrom) {
    bool use = false;
    double low = 0;
    double high = 99;
    if (c >= kZoomOldFormFrom && reader.Byte() != 0) {
      use = true;
      low = reader.Single();
      high = reader.Single();
    }
    // Checked before a layer is looked up or made, so that a truncated record does not leave a
    // layer with a made-up range in the window.
    if (reader.Failed()) return false;
    if (Window) {
      // Objects with the same old zoom range end up sharing a layer: the first one creates it and
      // later ones find it. Without a stored range the search uses 0 to 99.
      TScreenLayer* layer = Window->LayerByZoomRange(low, high);
      if (!layer) {
        // The name uses the present count, so in a window with 3 layers the new one is "Layer 3".
        // It is shown and selectable, and the window's list owns it.
        auto made = std::make_unique<TScreenLayer>(
            "Layer " + std::to_string(Window->Layers().Count()), true, true, use, low, high,
            Window, false);
        layer = Window->Layers().Add(std::move(made));
      }
      Layers.push_back(layer);
    }
  } else {
    if (c >= kViewFlagsFrom) {
      const std::uint8_t flags = reader.Byte();
      StayOnScreen = (flags & 1) != 0;
      FixedZoom = (flags & 2) != 0;
      geoStyle = c >= kGeoStyleFrom && (flags & 4) != 0;
      if (FixedZoom) FixedZoomValue = c < kScreenObjectDoublesFrom ? reader.Single() : reader.Double();
    }
    if (c >= kZoomRangeFrom) {
      MinZoom = c < kScreenObjectDoublesFrom ? reader.Single() : reader.Double();
      MaxZoom = c < kScreenObjectDoublesFrom ? reader.Single() : reader.Double();
    }
    auto layerAt = [this](int index) -> TScreenLayer* {
      if (!Window) return nullptr;
      return Window->Layers().Item(index);
    };
    if (c < kLayerListFrom) {
      RecordLayerIndex = reader.Int16();
      if (TScreenLayer* layer = layerAt(RecordLayerIndex)) Layers.push_back(layer);
    } else {
      const std::int32_t n = reader.Int32();
      // The count comes from the file, so it is checked before it drives the loop.
      if (!reader.CheckCount(n, 2, "layer indices")) return false;
      for (std::int32_t i = 0; i < n; ++i) {
        // A negative index counts as 0, and a layer already taken is skipped, so the object never
        // lists a layer twice after loading.
        RecordLayerIndex = std::max<std::int16_t>(0, reader.Int16());
        TScreenLayer* layer = layerAt(RecordLayerIndex);
        if (layer && !IsOnLayer(layer)) Layers.push_back(layer);
      }
    }
    // An index the window's list does not hold puts the object on the default layer.
    if (Layers.empty() && Window)
      if (TScreenLayer* layer = Window->DefaultLayer()) Layers.push_back(layer);
  }

  std::uint8_t colorFlags = 0;
  // Before a second colour existed, the one colour served for both.
  if (c < kSecondColorFrom) {
    SecondColor = Color;
  } else if (c < kColorFlagsFrom) {
    SecondColor = reader.Int32();
  } else {
    colorFlags = reader.Byte();
    SecondColor = (colorFlags & 1) != 0 ? reader.Int32() : 0;
  }
  if (c >= kAnchoredFrom) {
    const bool anchored = reader.Byte() != 0;
    SetAnchored(anchored);
    if (anchored) {
      // Only the positions are kept here, since an anchor may stand later in the file than the
      // object that hangs on it and so have no pointer yet.
      PendingAnchorIndex1 = reader.Int32();
      PendingAnchorIndex2 = reader.Int32();
    }
  }
  // The counterpart of the single colour slot in WriteToStream: for these versions the font colour
  // is the colour read at the top.
  if (c < kColorFlagsFrom)
    FontColor = Color;
  else
    FontColor = (colorFlags & 2) != 0 ? reader.Int32() : 0;
  if (c >= kFormatNamesFrom) {
    const std::int32_t n = reader.Int32();
    if (!reader.CheckCount(n, 2, "format names")) return false;
    // The names are read to move the stream forward and then dropped; the object does not take its
    // formats from them.
    for (std::int32_t i = 0; i < n; ++i) reader.ShortString();
    if (c < kShapeFileFrom && reader.Int32() >= 0) reader.ShortString();
  }
  if (c >= kAuxiliaryIDFrom) AuxiliaryID = reader.ShortString();
  ShapeFileTable = nullptr;
  ShapeFileRecordNumber = -1;
  if (c >= kShapeFileFrom) {
    ShapeFileRecordNumber = reader.Int32();
    if (ShapeFileRecordNumber > 0) {
      // The index is read even without a window, to keep the stream in step. If it fits no table,
      // the table stays null while the record number is kept.
      const std::int16_t index = reader.Int16();
      if (Window && index >= 0 && index < static_cast<int>(Window->DBaseTables().size()))
        ShapeFileTable = Window->DBaseTables()[static_cast<std::size_t>(index)].get();
    }
  }
  if (geoStyle) {
    if (c >= kGeoStyleNameFrom)
      SetGeoDataViewStyleName(reader.ShortString());
    else
      SetGeoDataViewStyleIndex(reader.Int32());
  }
  // State of the running window is not part of the record, so it starts afresh. The stale mark
  // makes the first FollowAnchor along a line look the place up again instead of relying on an
  // unset one.
  ListPosition = -1;
  SuspendAnchoredUpdate = false;
  ForcedVisible = false;
  HiddenByFilter = false;
  AnchorPositionStale = true;
  Parent = nullptr;
  return !reader.Failed();
}

void TScreenObject::WriteText(std::vector<std::string>& lines) const {
  TBasicPoint::WriteText(lines);
  lines.push_back(OnelineTextLine("THICKNESS: ", IntToStrWidth(Thickness, 3)));
  lines.push_back(OnelineTextLine("COLOR: ", IntToStrWidth(Color, 8)));
}

// ---------------------------------------------------------------------------------------
// Mode, filters, groups

void TScreenObject::ApplyDisplayFilters() {
  HiddenByFilter = false;
  HighlightedByCondition = false;
  if (!Window) return;
  if (Window->DisplayFilterOn && Window->DisplayFilter)
    HiddenByFilter = !Window->DisplayFilter->ObjectMeets(*this, true);
  if (Window->HighlightOn && Window->HighlightCondition)
    HighlightedByCondition = Window->HighlightCondition->ObjectMeets(*this, false);
}

// This implementation takes any owner, null included, and does not touch the owner's member list.
// The destructor uses the pointer to leave the group.
bool TScreenObject::SetGroupOwner(TMultiplePokeObject* owner, bool /*check*/) {
  GroupOwner = owner;
  return true;
}

// ---------------------------------------------------------------------------------------
// Geometry and moving

bool TScreenObject::IntersectsRect(const TIntRect& rect) const {
  TIntRect own;
  if (!GetScreenRect(own)) return false;
  // The object's rectangle is widened by one pixel on each side and compared strictly. With a
  // right edge of 10, a rectangle starting at 10 still meets it and one starting at 11 does not.
  return own.Left - 1 < rect.Right && rect.Left < own.Right + 1 && own.Top - 1 < rect.Bottom &&
         rect.Top < own.Bottom + 1;
}

// A fixed zoom wins over the window's zoom and over the limits. Otherwise the window's zoom is
// held between MinZoom and MaxZoom; a negative limit switches that side off.
double TScreenObject::GetEffectiveZoom() const {
  if (FixedZoom) return FixedZoomValue;
  const double z = Window ? Window->Zoom : 1.0;
  if (MaxZoom >= 0 && z > MaxZoom) return MaxZoom;
  if (MinZoom >= 0 && z < MinZoom) return MinZoom;
  return z;
}

// The factor by which the object's size departs from the window's scale. With MaxZoom 200 and the
// window at 400, the effective zoom is 200 and the factor 0.5. A window zoom of 0 gives 1, which
// avoids a division by zero.
double TScreenObject::GetSizeFactor() const {
  if (!Window || Window->Zoom == 0) return 1.0;
  return GetEffectiveZoom() / Window->Zoom;
}

void TScreenObject::Redraw(bool /*erase*/, bool repaint) {
  // Drawing itself is the widget's; the core asks for the rectangle to be painted again.
  if (!repaint || !Window) return;
  TIntRect rect;
  if (!GetScreenRect(rect)) return;
  // One pixel of margin, the same as in IntersectsRect.
  rect.Left -= 1;
  rect.Top -= 1;
  rect.Right += 1;
  rect.Bottom += 1;
  // Drawing is off only while the window repaints the rectangle. The former value is put back
  // rather than true, so a caller that had switched drawing off finds it still off.
  const bool was = DrawEnabled;
  DrawEnabled = false;
  Window->RepaintRect(rect, true);
  DrawEnabled = was;
}

// Switching on freezes the zoom of that moment, also when it was on already; switching off leaves
// the stored value, which GetEffectiveZoom then ignores.
void TScreenObject::SetFixedZoom(bool value) {
  FixedZoom = value;
  if (value) FixedZoomValue = Window ? Window->Zoom : 1.0;
}

// With force the move ignores the immobilized state, and followers are told even while a handle is
// active or anchors are disabled. Without it an immobilized object stays put, and the user gets a
// hint only while the mouse button is held on it. A move to the same point does nothing, which
// also ends chains of notifications.
void TScreenObject::MoveTo(bool redrawFollowers, bool force, double x, double y) {
  if (x == X && y == Y) return;
  if (force || !GetImmobilized()) {
    // The shift must be taken before X and Y change, because followers that are not on a line move
    // by it.
    const double dx = x - X;
    const double dy = y - Y;
    X = x;
    Y = y;
    if (Window && (force || (ActiveHandle < 1 && !Window->DisableAnchors)))
      Window->NotifyAnchoredMoved(this, redrawFollowers, dx, dy);
  } else if (Window && MousePressed) {
    Window->ShowHintAt(
        u"Immobilized. To move or resize this object, you must change its \"Immobilized\" "
        u"property to false.",
        Window->XToPixel(x + GetDragOffsetX()), Window->YToPixel(y + GetDragOffsetY()));
  }
}

// A bare shift: it neither checks the immobilized state nor tells followers. FollowAnchor uses it
// for anchors that are not lines.
void TScreenObject::MoveBy(double dx, double dy) {
  X += dx;
  Y += dy;
}

void TScreenObject::SnapPoint(double& x, double& y) const {
  if (!Window) return;
  x = Window->SnapX(x);
  y = Window->SnapY(y);
}

void TScreenObject::SnapToGrid() {
  double x = GetX();
  double y = GetY();
  SnapPoint(x, y);
  // MoveTo without force tells followers only when no handle is active, so a handle left from
  // dragging is cleared first. An immobilized object is not snapped.
  ActiveHandle = 0;
  MoveTo(false, false, x, y);
}

// ---------------------------------------------------------------------------------------
// Mouse

namespace {
// One switch for the whole process, shared by the windows and not kept per object.
bool gIgnoreOverlappingObject = false;
}  // namespace

bool IgnoreOverlappingObject() { return gIgnoreOverlappingObject; }
void SetIgnoreOverlappingObject(bool on) { gIgnoreOverlappingObject = on; }

void TScreenObject::MouseDown(TKyMouseButton /*button*/, std::uint32_t /*shift*/, int /*px*/,
                              int /*py*/) {
  MousePressed = true;
  SkipOverlapCheck = true;
}

void TScreenObject::MouseUp(TKyMouseButton /*button*/, std::uint32_t /*shift*/, int /*px*/,
                            int /*py*/) {
  MousePressed = false;
}

void TScreenObject::MouseDrag(std::uint32_t /*shift*/, int /*px*/, int /*py*/, bool& redraw) {
  redraw = true;
}

// ---------------------------------------------------------------------------------------
// Anchoring

void TScreenObject::AttachToAnchor(TScreenObject* anchor, bool setFlag) {
  TScreenObject* self = GetFormatSource();
  if (self->AnchorObject) self->AnchorObject->RemoveAnchored(this);
  self->AnchorObject = anchor;
  if (anchor) anchor->AddAnchored(this);
  if (setFlag) self->Anchored = anchor != nullptr;
}

void TScreenObject::AttachToSecondAnchor(TScreenObject* anchor) {
  TScreenObject* self = GetFormatSource();
  if (self->SecondAnchorObject) self->SecondAnchorObject->RemoveAnchored(this);
  self->SecondAnchorObject = anchor;
  if (anchor) anchor->AddAnchored(this);
}

// Puts the newest follower first and ignores null and duplicates, so each follower is moved once
// per notification.
void TScreenObject::AddAnchored(TScreenObject* object) {
  if (!object) return;
  std::vector<TScreenObject*>& list = GetFormatSource()->AnchoredList;
  if (std::find(list.begin(), list.end(), object) == list.end()) list.insert(list.begin(), object);
}

bool TScreenObject::RemoveAnchored(TScreenObject* object) {
  std::vector<TScreenObject*>& list = GetFormatSource()->AnchoredList;
  const auto it = std::find(list.begin(), list.end(), object);
  if (it == list.end()) return false;
  list.erase(it);
  return true;
}

// Clears the flag and both pointers, and takes this object out of the anchors' lists. If both
// anchors are the same object it is asked only once, as it lists the follower once.
void TScreenObject::DetachAnchors() {
  TScreenObject* self = GetFormatSource();
  self->Anchored = false;
  if (self->AnchorObject) self->AnchorObject->RemoveAnchored(this);
  if (self->SecondAnchorObject && self->SecondAnchorObject != self->AnchorObject)
    self->SecondAnchorObject->RemoveAnchored(this);
  self->AnchorObject = nullptr;
  self->SecondAnchorObject = nullptr;
}

// Lets go of the followers. With clearBackReferences they forget this object as either anchor, but
// lose the Anchored flag only if it was their first. With deleteObjects they are removed from the
// window too.
void TScreenObject::ReleaseAnchored(bool clearBackReferences, bool deleteObjects) {
  std::vector<TScreenObject*> released;
  TScreenObject* source = GetFormatSource();
  // The list is emptied by the swap before the loop, so a follower that detaches itself while it
  // is being deleted does not change the vector being walked.
  released.swap(source->AnchoredList);
  for (TScreenObject* object : released) {
    if (clearBackReferences) {
      // The list is the format source's: an object anchored to it (a line symbol's body)
      // forgets it as well as one anchored to this object.
      TScreenObject* other = object->GetFormatSource();
      if (other->AnchorObject == this || other->AnchorObject == source) {
        other->AnchorObject = nullptr;
        other->Anchored = false;
      }
      if (other->SecondAnchorObject == this || other->SecondAnchorObject == source) other->SecondAnchorObject = nullptr;
    }
    // Only an object that the window still holds is deleted; the window's undo setting decides
    // whether the deletion is recorded.
    if (deleteObjects && Window && Window->Objects().FindRecord(object))
      Window->DeleteObject(object, true, Window->UndoRecording);
  }
}

// The class must match exactly, a derived class does not count. The first match is returned, null
// if there is none.
TScreenObject* TScreenObject::FindAnchoredOfClass(const TKyObject* record, const TKyObjectClass& cls) const {
  for (TScreenObject* o : GetAnchoredList())
    if (&o->Class() == &cls && o->GetLinkedObject() == record) return o;
  return nullptr;
}

// Reacts to the first anchor only; a call from the second anchor, or from an object that is no
// longer the anchor, is ignored.
void TScreenObject::AnchorMoved(TScreenObject* anchor, bool redraw, double dx, double dy) {
  if (!anchor || anchor != GetAnchorObject()) return;
  // An object that is itself carrying its followers along is not carried back by them
  // (anchors that hang on each other would never come to rest).
  if (MovingAnchored) return;
  // Marks the anchor as carrying followers, so that a notification coming back to it during this
  // move stops at the test above. It has to be cleared after FollowAnchor, or the anchor would
  // stop following its own anchor.
  anchor->MovingAnchored = true;
  if (redraw) {
    // Asked for before the move, while the coordinates still give the old place, so that the old
    // image is cleared away.
    Redraw(true, true);
    if (HandlesDrawn) RedrawSelectionHandles(true);
  }
  FollowAnchor(dx, dy);
  anchor->MovingAnchored = false;
  if (redraw) Redraw(false, false);
}

// Beside an ordinary anchor the object moves by the same shift. On a line it keeps its place
// instead: a segment, the fraction T along it and the distance D from it, from which the new
// centre is worked out. AfterMove runs on each way out.
void TScreenObject::FollowAnchor(double dx, double dy) {
  TScreenObject* anchor = GetAnchorObject();
  if (!anchor || !anchor->IsLine()) {
    MoveBy(dx, dy);
    AfterMove();
    return;
  }
  TLinePosition p;
  if (!GetLinePosition(p)) {
    AfterMove();
    return;
  }
  const int n = anchor->VertexCount();
  // A line whose vertex count changed, or a place marked stale (a new or loaded object, a
  // place that an edit of the line could not carry over), is looked up again.
  if (n != p.VertexCount || AnchorPositionStale) {
    // The new lookup measures D against the line as it is now. When the vertex count changed, the
    // earlier D is put back, so the object keeps its former distance from the line.
    const long double d = p.D;
    const bool countChanged = n != p.VertexCount;
    AnchorPositionStale = true;
    RecomputeLinePosition();
    AnchorPositionStale = false;
    // The lookup may have changed the anchor or dropped the place, so both are checked again
    // before they are used.
    if (GetAnchorObject() != anchor || !GetLinePosition(p)) {
      AfterMove();
      return;
    }
    if (countChanged) p.D = d;
  }
  p.VertexCount = n;
  SetLinePosition(p);
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  // A line without the segment's two vertices (one vertex, a stale segment) leaves the
  // object where it is.
  if (!anchor->GetVertex(p.Segment, x1, y1) || !anchor->GetVertex(p.Segment + 1, x2, y2)) {
    AfterMove();
    return;
  }
  double cx = 0, cy = 0;
  // The place on the line is that of the object's centre, while MoveTo sets X and Y, so the offset
  // between them is kept and added back.
  GetCenterPoints(cx, cy);
  const double ox = X - cx;
  const double oy = Y - cy;
  const long double ex = x2 - x1;
  const long double ey = y2 - y1;
  const long double length = std::sqrt(ex * ex + ey * ey);
  // The unit normal is the segment's direction turned by a quarter. For a segment from (0,0) to
  // (10,0) it is (0,1), so T 0.5 and D 2 give the centre (5,2). A segment of length 0 has no
  // direction and uses (0,1) as well.
  const long double nx = length > 0 ? -ey / length : 0;
  const long double ny = length > 0 ? ex / length : 1;
  const double newX = static_cast<double>(x1 + p.T * ex + p.D * nx);
  const double newY = static_cast<double>(y1 + p.T * ey + p.D * ny);
  // A place that is infinite or not a number is dropped, and the object stays where it was.
  if (std::isfinite(newX) && std::isfinite(newY)) {
    // Forced, so that an immobilized object still follows its line and passes the move on to its
    // own followers.
    MoveTo(true, true, newX + ox, newY + oy);
    if (auto* poke = dynamic_cast<TPokeObject*>(this)) poke->SetPokeRegion();
  }
  AfterMove();
}

namespace {

// Sets ok to false when a vertex is missing but never back to true, so several calls can share one
// flag that is tested at the end.
double VertexDistance(const TScreenObject& line, int a, int b, bool& ok) {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  if (!line.GetVertex(a, x1, y1) || !line.GetVertex(b, x2, y2)) {
    ok = false;
    return 0;
  }
  return Distance2D(x1, y1, x2, y2);
}

}  // namespace

// Moves the stored place to the segment that remains when vertex k goes. The distances are
// measured with vertex k still in the line, so this has to run before the vertex is removed. A
// vertex beyond the segment's end changes only the count.
void TScreenObject::AdjustForDeletedVertex(int k) {
  TLinePosition p;
  const TScreenObject* line = GetAnchorObject();
  if (!line || !GetLinePosition(p)) return;
  const TLinePosition before = p;
  p.VertexCount -= 1;
  bool ok = true;
  // A fraction over a zero length (coincident vertices) has no meaning: the place along the
  // line stays as it was.
  auto ratio = [&](long double numerator, double denominator) {
    if (!ok || !(denominator > 0)) {
      ok = false;
      return 0.0L;
    }
    return numerator / denominator;
  };
  const int s = p.Segment;
  // The vertex lies before the segment, so the segment moves down by one and the fraction stays.
  if (k < s) {
    p.Segment -= 1;
  } else if (k == s) {
    const double e = VertexDistance(*line, s, s + 1, ok);
    if (s > 0) {
      const double g = VertexDistance(*line, s - 1, s, ok);
      // The segment's start vanishes and the segment merges with the one before it. With g 30, e
      // 10 and T 0.5 the place is 35 of 40 along, so T becomes 0.875 on segment s - 1.
      p.T = ratio(p.T * e + g, g + e);
      p.Segment -= 1;
    } else {
      const double g = VertexDistance(*line, s + 1, s + 2, ok);
      // The line loses its first vertex, so the next segment becomes segment 0 and the distance is
      // carried over to it: T 0.5 of length 10 on a segment of length 20 gives 0.25.
      p.T = ratio(p.T * e, g);
    }
  } else if (k == s + 1) {
    const double e = VertexDistance(*line, s, s + 1, ok);
    // The segment's end is the last vertex of the line, so the whole segment disappears and the
    // distance from its start is laid on the segment before it.
    if (s + 1 == line->VertexCount() - 1) {
      const double h = VertexDistance(*line, s - 1, s, ok);
      p.T = ratio(p.T * e, h);
      p.Segment -= 1;
    } else {
      const double h = VertexDistance(*line, s + 1, s + 2, ok);
      // The segment merges with the one after it and keeps its start: T 0.5 with e 10 and h 30 is
      // 5 of 40, so T becomes 0.125.
      p.T = ratio(p.T * e, e + h);
    }
  }
  if (!ok) {
    // Keep the segment and fraction; only the vertex count follows the line.
    p = before;
    p.VertexCount -= 1;
    // Holds the segment within the shortened line: with 3 vertices left the last segment is 1. The
    // stale mark then makes the next FollowAnchor look the place up again.
    p.Segment = std::clamp(p.Segment, 0, std::max(0, p.VertexCount - 2));
    AnchorPositionStale = true;
  }
  SetLinePosition(p);
}

// The reverse of AdjustForDeletedVertex, but it runs when the line already holds the new vertex k,
// since it measures the distances to it. Raising the count here keeps FollowAnchor from taking the
// line as changed and looking the place up anew.
void TScreenObject::AdjustForInsertedVertex(int k) {
  TLinePosition p;
  const TScreenObject* line = GetAnchorObject();
  if (!line || !GetLinePosition(p)) return;
  p.VertexCount += 1;
  if (p.Segment >= k) {
    p.Segment += 1;
  } else if (k == p.Segment + 1) {
    bool ok = true;
    const int s = p.Segment;
    // The new vertex splits the segment: l is its former length, a and b are the two parts. With a
    // 4, b 6 and l 10, T 0.7 lies in the second part and becomes (7 - 4) / 6 = 0.5 there; T 0.2
    // stays in the first and becomes 2 / 4 = 0.5.
    const double l = VertexDistance(*line, s, s + 2, ok);
    const double a = VertexDistance(*line, s, s + 1, ok);
    const double b = VertexDistance(*line, s + 1, s + 2, ok);
    if (ok && a + b > 0) {
      if (p.T >= a / (a + b)) {
        if (b > 0) {
          p.T = (p.T * l - a) / b;
          p.Segment += 1;
        }
      } else if (a > 0) {
        p.T = p.T * l / a;
      }
    }
  }
  SetLinePosition(p);
}

void TScreenObject::SetAnchoredPositionStale(bool value) {
  for (TScreenObject* o : GetAnchoredList()) o->AnchorPositionStale = value;
}

// To be called before the line drops the vertex. It walks a copy of the list, so changes to the
// list do not disturb the loop, and skips objects that have this line only as second anchor.
void TScreenObject::NotifyVertexDeleted(int k) {
  const std::vector<TScreenObject*> list = GetAnchoredList();
  for (TScreenObject* o : list)
    if (o->GetAnchorObject() == this) o->AdjustForDeletedVertex(k);
}

// To be called after the line has taken the vertex in, unlike NotifyVertexDeleted.
void TScreenObject::NotifyVertexInserted(int k) {
  const std::vector<TScreenObject*> list = GetAnchoredList();
  for (TScreenObject* o : list)
    if (o->GetAnchorObject() == this) o->AdjustForInsertedVertex(k);
}

// ---------------------------------------------------------------------------------------
// Layers

TScreenLayer* TScreenObject::GetLayer(int index) const {
  if (index < 0 || index >= static_cast<int>(Layers.size())) return nullptr;
  return Layers[static_cast<std::size_t>(index)];
}

// An index outside the list appends, whatever its value: index 5 on an object with one layer puts
// the layer at position 1.
void TScreenObject::SetLayer(int index, TScreenLayer* layer) {
  if (index < 0 || index >= static_cast<int>(Layers.size()))
    Layers.push_back(layer);
  else
    Layers[static_cast<std::size_t>(index)] = layer;
}

bool TScreenObject::IsOnLayer(const TScreenLayer* layer) const {
  return std::find(Layers.begin(), Layers.end(), layer) != Layers.end();
}

// A filter hides the object even when ForcedVisible is set, whereas ForcedVisible overrules a
// hidden layer or a zoom outside its range. Without a window the zoom counts as 1.
bool TScreenObject::IsLayerVisible() const {
  if (HiddenByFilter) return false;
  const TScreenLayer* main = GetLayer(0);
  return (main && main->IsVisibleAtZoom(Window ? Window->Zoom : 1.0)) || ForcedVisible;
}

// Like IsLayerVisible, but asks only whether the layer is shown, leaving its zoom range and
// animation level aside.
bool TScreenObject::IsLayerShown() const {
  if (HiddenByFilter) return false;
  const TScreenLayer* main = GetLayer(0);
  return (main && main->Shown) || ForcedVisible;
}

bool TScreenObject::IsSelectableByLayer() const {
  const TScreenLayer* main = GetLayer(0);
  return main && main->IsSelectable();
}

// ---------------------------------------------------------------------------------------
// Formats

bool TScreenObject::SupportsFormatKind(int kind) const {
  return kind >= 0 && kind < 32 && (SupportedFormatKinds() & (1u << kind)) != 0;
}

// True means that the kind is supported, not that value was written: digits asked of an object
// that is no field leave it as it was. Callers should set value beforehand. The getters below work
// the same way.
bool TScreenObject::GetFormatInteger(int kind, std::int32_t& value) const {
  if (!SupportsFormatKind(kind)) return false;
  switch (kind) {
    case KyFormatThickness: value = Thickness; break;
    case KyFormatColor: value = GetColor(); break;
    case KyFormatStackLevel: value = StackLevel; break;
    case KyFormatPenStyle: value = PenStyle; break;
    case KyFormatSecondColor: value = SecondColor; break;
    case KyFormatFieldDigits:
      if (IsFieldObject()) value = GetFieldDigits();
      break;
    case KyFormatFieldDecimals:
      if (IsFieldObject()) value = GetFieldDecimals();
      break;
    case KyFormatTextRotation:
      if (IsTextObject()) value = GetTextRotation();
      break;
    case KyFormatShapeStyle:
      if (IsGraphicObject()) value = GetShapeStyle();
      break;
    default: break;
  }
  return true;
}

bool TScreenObject::GetFormatDouble(int kind, double& value) const {
  if (!SupportsFormatKind(kind)) return false;
  if (kind == KyFormatMinZoom) value = MinZoom;
  if (kind == KyFormatMaxZoom) value = MaxZoom;
  return true;
}

bool TScreenObject::GetFormatBoolean(int kind, bool& value) const {
  if (!SupportsFormatKind(kind)) return false;
  switch (kind) {
    case KyFormatAnchored: value = IsAnchored(); break;
    case KyFormatImmobilized: value = GetImmobilized(); break;
    case KyFormatStayOnScreen: value = StayOnScreen; break;
    case KyFormatFixedZoom: value = FixedZoom; break;
    case KyFormatIncludeSuffix:
      if (IsFieldObject()) value = GetIncludeSuffix();
      break;
    case KyFormatTransparent: value = GetTransparent(); break;
    default: break;
  }
  return true;
}

bool TScreenObject::GetFormatString(int kind, std::string& value) const {
  if (!SupportsFormatKind(kind)) return false;
  if (kind == KyFormatLayer)
    if (const TScreenLayer* main = GetLayer(0)) value = main->Name;
  return true;
}

bool TScreenObject::GetFormatWideString(int kind, std::u16string& value) const {
  if (!SupportsFormatKind(kind)) return false;
  if (kind == KyFormatPrefix && IsFieldObject()) value = GetPrefix();
  return true;
}

// The record is kept only while the window records undo steps and is freed otherwise. Since it
// carries the old value, it has to be made before the change.
void TScreenObject::RecordFormatUndo(std::unique_ptr<TUndoFormatGeneric> record) {
  if (Window && Window->UndoRecording) Window->AddUndoRecord(this, KyUndoFormat, std::move(record));
}

// The flag is set in any case; anchors are sought or dropped only if the window anchors
// automatically. Otherwise switching off leaves the present anchor pointers in place.
void TScreenObject::ChangeAnchored(bool on) {
  SetAnchored(on);
  if (!Window || !Window->AutomaticAnchoring) return;
  if (on)
    SetAnchorFromList();
  else
    DetachAnchors();
}

// Records the old value and then sets the new one; a kind that is not supported, or does not suit
// the object, does neither.
void TScreenObject::SetFormatInteger(std::int32_t value, int kind) {
  if (!SupportsFormatKind(kind)) return;
  auto record = [&](std::int32_t old) {
    RecordFormatUndo(std::make_unique<TUndoFormatInteger>(Window, kind, old));
  };
  switch (kind) {
    case KyFormatThickness:
      record(Thickness);
      // Raised to the object's minimum first, then limited to 16 bits, so 40000 is stored as
      // 32767.
      Thickness = ClampToInt16(std::max(value, GetMinThickness()));
      break;
    case KyFormatColor:
      record(Color);
      Color = value;
      break;
    case KyFormatStackLevel:
      record(StackLevel);
      StackLevel = ClampToInt16(value);
      break;
    case KyFormatPenStyle:
      record(PenStyle);
      PenStyle = static_cast<std::uint8_t>(value);
      break;
    case KyFormatSecondColor:
      record(SecondColor);
      SecondColor = value;
      break;
    case KyFormatFieldDigits:
      if (!IsFieldObject()) break;
      record(GetFieldDigits());
      SetFieldDigits(ClampToInt16(value));
      break;
    case KyFormatFieldDecimals:
      if (!IsFieldObject()) break;
      record(GetFieldDecimals());
      SetFieldDecimals(ClampToInt16(value));
      break;
    case KyFormatTextRotation:
      if (!IsTextObject()) break;
      record(GetTextRotation());
      SetTextRotation(value);
      break;
    case KyFormatShapeStyle:
      if (!IsGraphicObject()) break;
      // The undo record is kept even when the style is refused.
      record(GetShapeStyle());
      // The style must be one the object's kind mask allows. The limits 0 to 15 are tested first,
      // so that the shift is defined.
      if (value >= 0 && value <= 15 && (GetKindMask() & (1u << value)) != 0)
        SetShapeStyle(static_cast<std::uint8_t>(value));
      break;
    default: break;
  }
}

void TScreenObject::SetFormatDouble(int kind, double value) {
  if (!SupportsFormatKind(kind)) return;
  if (kind == KyFormatMinZoom) {
    RecordFormatUndo(std::make_unique<TUndoFormatDouble>(Window, kind, MinZoom));
    MinZoom = value;
  } else if (kind == KyFormatMaxZoom) {
    RecordFormatUndo(std::make_unique<TUndoFormatDouble>(Window, kind, MaxZoom));
    MaxZoom = value;
  }
}

void TScreenObject::SetFormatBoolean(bool value, int kind) {
  if (!SupportsFormatKind(kind)) return;
  switch (kind) {
    case KyFormatAnchored:
      RecordFormatUndo(std::make_unique<TUndoFormatBoolean>(Window, kind, IsAnchored()));
      ChangeAnchored(value);
      break;
    case KyFormatImmobilized:
      RecordFormatUndo(std::make_unique<TUndoFormatBoolean>(Window, kind, GetImmobilized()));
      SetImmobilized(value);
      break;
    case KyFormatStayOnScreen:
      RecordFormatUndo(std::make_unique<TUndoFormatBoolean>(Window, kind, StayOnScreen));
      SetStayOnScreen(value);
      break;
    case KyFormatFixedZoom:
      RecordFormatUndo(std::make_unique<TUndoFormatBoolean>(Window, kind, FixedZoom));
      SetFixedZoom(value);
      break;
    case KyFormatIncludeSuffix:
      if (!IsFieldObject()) break;
      RecordFormatUndo(std::make_unique<TUndoFormatBoolean>(Window, kind, GetIncludeSuffix()));
      SetIncludeSuffix(value);
      break;
    case KyFormatTransparent:
      RecordFormatUndo(std::make_unique<TUndoFormatBoolean>(Window, kind, GetTransparent()));
      SetTransparent(value);
      break;
    default: break;
  }
}

// Changes only the main layer; further layers of the object stay. The undo record holds the
// layer's name, not a pointer, so it does not depend on the layer still existing, and is empty if
// there was none.
void TScreenObject::SetFormatString(const std::string& value, int kind) {
  if (!SupportsFormatKind(kind) || kind != KyFormatLayer || !Window) return;
  const TScreenLayer* main = GetLayer(0);
  RecordFormatUndo(std::make_unique<TUndoFormatString>(Window, kind, main ? main->Name : std::string()));
  SetLayer(0, Window->LayerByNameOrDefault(value));
}

void TScreenObject::SetFormatWideString(const std::u16string& value, int kind) {
  if (!SupportsFormatKind(kind) || kind != KyFormatPrefix || !IsFieldObject()) return;
  RecordFormatUndo(std::make_unique<TUndoFormatWideString>(Window, kind, GetPrefix()));
  SetPrefix(value);
}

// The getter serves as the test and also delivers the old name for undo: an object without a font
// name is left alone and records nothing. The three methods below follow the same pattern.
void TScreenObject::ApplyFontName(const std::string& name) {
  std::string old;
  if (!SupportsFormatKind(KyFormatFontName) || !GetTextFontName(old)) return;
  RecordFormatUndo(std::make_unique<TUndoFormatFontName>(Window, old));
  SetTextFontName(name);
}

void TScreenObject::ApplyFontSize(std::int16_t height) {
  std::int16_t old = 0;
  if (!SupportsFormatKind(KyFormatFontSize) || !GetTextFontSize(old)) return;
  RecordFormatUndo(std::make_unique<TUndoFormatFontHeight>(Window, old));
  SetTextFontSize(height);
}

void TScreenObject::ApplyFontStyle(std::uint8_t style, std::uint8_t change) {
  std::uint8_t old = 0;
  if (!SupportsFormatKind(KyFormatFontStyle) || !GetTextFontStyle(old)) return;
  RecordFormatUndo(std::make_unique<TUndoFormatFontStyle>(Window, old));
  SetTextFontStyle(style, change);
}

void TScreenObject::ApplyFontColor(std::int32_t colour) {
  std::int32_t old = 0;
  if (!SupportsFormatKind(KyFormatFontColor) || !GetTextFontColor(old)) return;
  RecordFormatUndo(std::make_unique<TUndoFormatFontColor>(Window, old));
  SetTextFontColor(colour);
}

// ---------------------------------------------------------------------------------------
// Fonts over a selection

bool TScreenObject::CollectFontName(bool& first, std::string& name, bool& allSame) const {
  std::string own;
  if (!SupportsFormatKind(KyFormatFontName) || !GetTextFontName(own)) return false;
  if (!first && own != name) allSame = false;
  name = own;
  first = false;
  return true;
}

bool TScreenObject::CollectFontSize(bool& first, std::int16_t& height, int& points, bool& sameHeight,
                                    bool& samePoints) const {
  std::int16_t own = 0;
  if (!SupportsFormatKind(KyFormatFontSize) || !GetTextFontSize(own)) return false;
  // Height and points are compared apart, since different heights can round to the same size: 13
  // pixels are 9.75 points and 14 are 10.5, and both give 10 when ties go to the even number.
  const int ownPoints = PixelsToPoints(own);
  if (!first) {
    if (own != height) sameHeight = false;
    if (ownPoints != points) samePoints = false;
  }
  height = own;
  points = ownPoints;
  first = false;
  return true;
}

bool TScreenObject::CollectFontStyle(bool& first, std::uint8_t& style, std::uint8_t& sameMask) const {
  std::uint8_t own = 0;
  if (!SupportsFormatKind(KyFormatFontStyle) || !GetTextFontStyle(own)) return false;
  // Clears the bits in which this style differs from the one before. Style 3 followed by style 1
  // differs in bit 2, so a mask of 255 becomes 253; a cleared bit stays cleared for the rest of
  // the walk.
  if (!first) sameMask = static_cast<std::uint8_t>(sameMask & ~(own ^ style));
  style = own;
  first = false;
  return true;
}

bool TScreenObject::CollectFontColor(bool& first, std::int32_t& colour, bool& allSame) const {
  std::int32_t own = 0;
  if (!SupportsFormatKind(KyFormatFontColor) || !GetTextFontColor(own)) return false;
  if (!first && own != colour) allSame = false;
  colour = own;
  first = false;
  return true;
}

// Converts at 96 pixels and 72 points to the inch, so 16 pixels are 12 points. Rounding loses
// detail: 14 pixels become 10 points, which convert back to 13 pixels.
int PixelsToPoints(int pixels) { return RoundHalfEvenToInt32(pixels * 72.0 / 96.0); }
int PointsToPixels(int points) { return RoundHalfEvenToInt32(points * 96.0 / 72.0); }

// ---------------------------------------------------------------------------------------
// Display values

std::int32_t TScreenObject::GetDisplayColor() const {
  int v = 0;
  return ConditionalFormatAttribute(TKyFormatAttribute::Color, v) ? v : GetColor();
}

std::int32_t TScreenObject::GetDisplaySecondColor() const {
  int v = 0;
  // Asks for the same Color attribute as the main colour, so a conditional colour replaces both.
  return ConditionalFormatAttribute(TKyFormatAttribute::Color, v) ? v : SecondColor;
}

std::int32_t TScreenObject::GetDisplayThickness() const {
  int v = 0;
  return ConditionalFormatAttribute(TKyFormatAttribute::Thickness, v) ? v : Thickness.Value();
}

std::int32_t TScreenObject::GetDisplayPenStyle() const {
  int v = 0;
  return ConditionalFormatAttribute(TKyFormatAttribute::LineStyle, v) ? v : PenStyle;
}

std::int32_t TScreenObject::GetDisplayFontColor() const {
  int v = 0;
  return ConditionalFormatAttribute(TKyFormatAttribute::FontColor, v) ? v : GetFontColor();
}

bool TScreenObject::HasDynamicFillColor() const {
  int v = -1;
  // A negative value counts as no fill colour, even if a format supplied it.
  return ConditionalFormatAttribute(TKyFormatAttribute::FillColor, v) && v >= 0;
}

// Appends to the list without clearing it: first the displays attached to this object, then the
// formats of the window's display model, then those of the case model if the window uses them.
void TScreenObject::GetFormattingTargets(std::vector<IKyFormattingSource*>& list, std::uint16_t fieldType,
                                         int location) const {
  // Field type 0 means that the caller named no field; the object's own field and location are
  // used if it has one.
  if (fieldType == 0) {
    std::uint16_t ft = 0;
    int loc = 0;
    if (GetSGFieldTypeAndBusloc(ft, loc)) {
      fieldType = ft;
      location = loc;
    }
  }
  if (const std::vector<IKyFormattingSource*>* attached = AttachedDisplays())
    list.insert(list.end(), attached->begin(), attached->end());
  if (!Window) return;
  if (const TNWinDataModel* display = Window->GetDisplayModel())
    if (const IKyConditionalFormatList* formats = display->ConditionalFormats())
      formats->AddApplicableFormats(list, *this, fieldType, location);
  if (Window->UseCaseFormats)
    if (const TKyGenericDataModel* model = Window->CaseModelReference())
      if (const IKyConditionalFormatList* formats = model->ConditionalFormats())
        formats->AddApplicableFormats(list, *this, fieldType, location);
}

// Paired with EndDynamicFormat. The formats must be rebuilt before HasFormatConditions asks them.
// A format that makes the object visible then shows it on a hidden layer too, through
// ForcedVisible. In Edit mode nothing is done.
void TScreenObject::BeginDynamicFormat() {
  if (IsEditMode()) return;
  RebuildConditionalFormats(true);
  ForcedVisible = HasFormatConditions();
}

void TScreenObject::EndDynamicFormat() {
  FreeConditionalFormats();
  ForcedVisible = false;
}

bool TScreenObject::HasFormatConditions() const {
  int v = 0;
  return ConditionalFormatAttribute(TKyFormatAttribute::Visible, v) && v != 0;
}

// ---------------------------------------------------------------------------------------
// Hints

std::string TScreenObject::GetLinkDescription() const {
  if (!HasHint()) return {};
  const TKyObject* record = GetLinkedObject();
  if (!record || !HasValidLink()) return "unlinked";
  std::string text = GetHintText();
  TOnelineHintLine line;
  for (int i = 0; GetHintSettings(i, line); ++i) {
    // Width and decimals are passed on as bytes, so they are limited first: 300 becomes 255
    // instead of wrapping to 44.
    const std::string value = TrimCopy(record->SGGetField(
        line.FieldType, line.Location, static_cast<std::uint8_t>(std::clamp(line.Width, 0, 255)),
        static_cast<std::uint8_t>(std::clamp(line.Decimals, 0, 255))));
    // A field without a value gets no line, so no bare caption appears.
    if (value.empty()) continue;
    std::string entry = line.Caption + " " + value;
    if (line.ShowUnit) {
      const std::string unit = ExpandCaptionPlaceholdersAnsi(std::string(KyFieldCapRec(line.FieldType).Unit));
      if (!unit.empty()) entry += " " + unit;
    }
    text += (text.empty() ? "" : "\r\n") + entry;
  }
  return text;
}

// Has to be called before the move, because it stores the present X and Y as the place to return
// to.
std::unique_ptr<TUndoFormatGeneric> TScreenObject::CreateMoveUndo() const {
  return std::make_unique<TUndoFormatMoveResizeGeneric>(Window, X, Y, 0);
}

// An unknown level gives an empty text rather than an error.
std::string TScreenObject::StackLevelName(int level) {
  switch (level) {
    case KyStackLevelMiddle: return "Middle";
    case KyStackLevelTop: return "Top";
    case KyStackLevelBase: return "Base";
    case KyStackLevelBackground: return "Background";
    default: return {};
  }
}

TOnelineCursor TScreenObject::GetRunModeCursor() const { return TOnelineCursor::Default; }

// Goes one replacement further per call and returns false when there is none, so a chain of
// replaced styles takes several calls.
bool TScreenObject::UpdateStyle() {
  TScreenObjectStyle* style = GetScreenStyle();
  if (!style || !style->ReplacementStyle) return false;
  SetScreenStyle(style->ReplacementStyle);
  return true;
}

}  // namespace ky
