/*
 * Reads the common format values of a window's selected objects into one value set, and writes a
 * set of optional edits back to the same selection. Both directions go through the window's
 * selection group, which is asked or told by format kind; nothing is kept here between calls.
 * Loading lists the field classes by name only, so LoadFormatFieldCaptions has to be called for a
 * class before its captions are there. A caption picked from that list travels back as text and is
 * matched to a field type and location again when the edits are applied.
 */
#include "oneline/options/FormatSelection.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "objects/KyObject.h"
#include "objects/SGFieldList.h"
#include "oneline/OnelineWindow.h"
#include "oneline/ScreenLayer.h"
#include "oneline/ScreenObject.h"
#include "oneline/SelectionGroup.h"
#include "foundation/FontStyles.h"

namespace ky {

// The list is built on the first call and the reference stays valid until the program ends. The
// codes have gaps (5 and 9 are absent), so a position in the list is not a shape code. The order
// must match kFormatSelectionShapeBits, which is read by the same index; each bit there is 1
// shifted left by the code, for example code 6 gives 64.
const std::vector<TFormatShapeChoice>& FormatShapeChoices() {
  static const std::vector<TFormatShapeChoice> shapes = {
      {"KYS_BMC_USEONELINEDEFAULT", 3}, {"KYS_BMC_RECTANGLE", 0},      {"KYS_BMC_ELLIPSE", 1},
      {"KYS_BMC_TRIANGLE", 2},          {"KYS_BMC_ROUNDEDRECTANGLE", 4}, {"KYS_BMC_DIAMOND", 6},
      {"KYS_BMC_SWITCHGEAR", 7},        {"KYS_BMC_EARTHSWITCH", 8},    {"KYS_BMC_POLETOPSWITCH", 10},
      {"KYS_BMC_AUTOPOLETOPSWITCH", 11}};
  return shapes;
}

namespace {

// The mask bit of each shape of the list, in the list's order.
constexpr std::uint32_t kFormatSelectionShapeBits[] = {8, 1, 2, 4, 16, 64, 128, 256, 1024, 2048};

// Keeps two states apart: Enabled tells that the group supports the kind, while a Value is filled
// in only when the getter also answers true. The getter is not called for an unsupported kind.
template <class T, class Get>
TFormatShown<T> FormatSelectionShown(const TGroup& group, int kind, Get get) {
  TFormatShown<T> shown;
  shown.Enabled = group.SupportsKind(kind);
  T value{};
  if (shown.Enabled && get(value)) shown.Value = value;
  return shown;
}

TFormatShown<std::int32_t> FormatSelectionInteger(const TGroup& group, int kind) {
  return FormatSelectionShown<std::int32_t>(group, kind,
                                            [&](std::int32_t& v) { return group.CommonInteger(kind, v); });
}
TFormatShown<double> FormatSelectionDouble(const TGroup& group, int kind) {
  return FormatSelectionShown<double>(group, kind, [&](double& v) { return group.CommonDouble(kind, v); });
}
TFormatShown<bool> FormatSelectionBoolean(const TGroup& group, int kind) {
  return FormatSelectionShown<bool>(group, kind, [&](bool& v) { return group.CommonBoolean(kind, v); });
}

// Compares the address of the class object, so an object matches only when it reports this very
// class. ForEach runs through the whole group; the test on found is what keeps the first match
// rather than the last.
TScreenObject* FormatSelectionFirstOfClass(TGroup& group, const TKyObjectClass& cls) {
  TScreenObject* found = nullptr;
  group.ForEach([&](TScreenObject* o) {
    if (!found && &o->Class() == &cls && o->SupportsFormatKind(KyFormatVariableName)) found = o;
  });
  return found;
}

}  // namespace

// Both results are cleared first, so a type without a class, or a class with no fitting object
// selected, ends up empty instead of keeping old captions. One selected object stands for its
// whole class when the allowed fields are listed.
void LoadFormatFieldCaptions(TNWin& window, TFormatFieldType& type) {
  type.Captions.clear();
  type.Common.clear();
  if (!type.Class) return;
  TScreenObject* sample = FormatSelectionFirstOfClass(window.Selection(), *type.Class);
  if (!sample) return;
  TSGFieldList list;
  sample->GetListOfFieldTypeBusLocsAllowed(list);
  for (const TSGFieldTypeBusLoc& f : list.Items()) {
    std::u16string caption = sample->GetFieldAvailForLinkObjectClass(f.FieldType, f.Location);
    // Several type and location pairs can give the same caption; it is listed once, and empty
    // captions are left out.
    if (!caption.empty() && std::find(type.Captions.begin(), type.Captions.end(), caption) == type.Captions.end())
      type.Captions.push_back(std::move(caption));
  }
  std::sort(type.Captions.begin(), type.Captions.end());
  std::uint16_t fieldType = 0;
  int location = 0;
  if (window.Selection().CommonFieldTypeAndBusLoc(*type.Class, fieldType, location))
    type.Common = sample->GetFieldAvailForLinkObjectClass(fieldType, location);
}

TFormatSelectionValues LoadFormatSelection(TNWin& window) {
  TGroup& group = window.Selection();
  TFormatSelectionValues v;
  v.Count = group.Count();

  // The field shown.
  v.FieldEnabled = group.SupportsKind(KyFormatVariableName);
  if (v.FieldEnabled) {
    std::vector<const TKyObjectClass*> classes;
    group.CollectFieldObjectClasses(classes);
    for (const TKyObjectClass* cls : classes) {
      TFormatFieldType type;
      type.Class = cls;
      type.Name = cls->objectNamePretty();
      v.FieldTypes.push_back(std::move(type));
    }
    std::sort(v.FieldTypes.begin(), v.FieldTypes.end(),
              [](const TFormatFieldType& a, const TFormatFieldType& b) { return a.Name < b.Name; });
  }
  v.TotalDigits = FormatSelectionInteger(group, KyFormatFieldDigits);
  v.DecimalPlaces = FormatSelectionInteger(group, KyFormatFieldDecimals);
  v.Prefix = FormatSelectionShown<std::u16string>(
      group, KyFormatPrefix, [&](std::u16string& s) { return group.CommonWideText(KyFormatPrefix, s); });
  v.IncludeSuffix = FormatSelectionBoolean(group, KyFormatIncludeSuffix);
  v.RotationAngle = FormatSelectionInteger(group, KyFormatTextRotation);

  v.Thickness = FormatSelectionInteger(group, KyFormatThickness);
  v.ThicknessLowerLimit = group.MinThickness();
  v.LineColor = FormatSelectionInteger(group, KyFormatColor);
  v.LineColor2 = FormatSelectionInteger(group, KyFormatSecondColor);
  v.LineStyle = FormatSelectionInteger(group, KyFormatPenStyle);
  v.Fill = FormatSelectionInteger(group, KyFormatFillColor);
  v.StackLevel = FormatSelectionInteger(group, KyFormatStackLevel);

  v.Layer = FormatSelectionShown<std::string>(
      group, KyFormatLayer, [&](std::string& s) { return group.CommonText(KyFormatLayer, s); });
  // Takes the names of all the window's layers, whatever is selected.
  for (const auto& layer : window.Layers().Items()) v.LayerNames.push_back(layer->Name);
  v.LowZoom = FormatSelectionDouble(group, KyFormatMinZoom);
  v.HighZoom = FormatSelectionDouble(group, KyFormatMaxZoom);
  v.NoPan = FormatSelectionBoolean(group, KyFormatStayOnScreen);
  v.NoZoom = FormatSelectionBoolean(group, KyFormatFixedZoom);

  v.Size = FormatSelectionDouble(group, KyFormatSize);
  v.Width = FormatSelectionDouble(group, KyFormatWidth);
  v.Orientation = FormatSelectionInteger(group, KyFormatOrientation);
  v.Shape = FormatSelectionInteger(group, KyFormatShapeStyle);
  // A mask of 0 leaves the shape list empty. A mask of 65 (1 + 64) gives the rectangle and the
  // diamond, in list order.
  if (const std::uint32_t mask = group.CommonShapeMask(); mask != 0) {
    const auto& shapes = FormatShapeChoices();
    for (std::size_t i = 0; i < shapes.size(); ++i)
      if ((mask & kFormatSelectionShapeBits[i]) != 0) v.Shapes.push_back(shapes[i]);
  }
  v.Anchored = FormatSelectionBoolean(group, KyFormatAnchored);
  v.Immobile = FormatSelectionBoolean(group, KyFormatImmobilized);

  bool equal = true;
  std::string name;
  // The return value decides whether the font control is enabled; the equal flag decides
  // separately whether there is one name to show.
  if (group.CommonFontName(name, equal)) {
    v.FontName.Enabled = true;
    if (equal) v.FontName.Value = name;
  }
  std::int16_t pixels = 0;
  int points = 0;
  bool pointsEqual = true;
  bool pixelsEqual = true;
  if (group.CommonFontSize(pixels, points, pointsEqual, pixelsEqual)) {
    v.FontSizePoints.Enabled = true;
    // Only the equality in points counts for the size shown; pixelsEqual is received but not used.
    if (pointsEqual) v.FontSizePoints.Value = points;
  }
  v.StylesEnabled = group.CommonFontStyle(v.Style, v.StyleEqualMask);
  std::int32_t colour = 0;
  if (group.CommonFontColor(colour, equal)) {
    v.FontColor.Enabled = true;
    if (equal) v.FontColor.Value = colour;
  }
  return v;
}

// Answers true when at least one edit was handed to the group, which does not tell whether an
// object changed. An absent optional leaves its format alone.
bool ApplyFormatSelection(TNWin& window, const TFormatSelectionEdits& e) {
  TGroup& g = window.Selection();
  bool any = false;
  auto integer = [&](const std::optional<std::int32_t>& value, int kind) {
    if (!value) return;
    g.SetFormatInteger(*value, kind);
    any = true;
  };
  // Rounds to the nearest whole number, halves away from zero: 2.5 becomes 3. It passes through
  // integer, which also sets any.
  auto rounded = [&](const std::optional<double>& value, int kind) {
    if (value) integer(static_cast<std::int32_t>(std::lround(*value)), kind);
  };
  auto real = [&](const std::optional<double>& value, int kind) {
    if (!value) return;
    g.SetFormatDouble(kind, *value);
    any = true;
  };
  auto boolean = [&](const std::optional<bool>& value, int kind) {
    if (!value) return;
    g.SetFormatBoolean(*value, kind);
    any = true;
  };

  // Everything up to EndUndoGroup belongs to one undo group, so a return added in between would
  // leave the group open. The returns in the lambdas above leave only the lambda.
  window.BeginUndoGroup();
  rounded(e.TotalDigits, KyFormatFieldDigits);
  rounded(e.DecimalPlaces, KyFormatFieldDecimals);
  if (e.Prefix) {
    g.SetFormatWideString(*e.Prefix, KyFormatPrefix);
    any = true;
  }
  boolean(e.IncludeSuffix, KyFormatIncludeSuffix);
  if (e.RotationAngle) {
    integer(e.RotationAngle, KyFormatTextRotation);
    // A turned object is drawn at its angle: orientation 8 goes with every rotation.
    integer(8, KyFormatOrientation);
  }
  rounded(e.Thickness, KyFormatThickness);
  integer(e.LineStyle, KyFormatPenStyle);
  integer(e.LineColor, KyFormatColor);
  integer(e.LineColor2, KyFormatSecondColor);
  integer(e.Fill, KyFormatFillColor);
  integer(e.StackLevel, KyFormatStackLevel);
  // The zoom edits arrive in percent and are stored as a factor: 150 becomes 1.5. Loading hands
  // out the group's value without scaling it.
  if (e.LowZoomShown) real(*e.LowZoomShown / 100.0, KyFormatMinZoom);
  if (e.HighZoomShown) real(*e.HighZoomShown / 100.0, KyFormatMaxZoom);
  boolean(e.NoPan, KyFormatStayOnScreen);
  boolean(e.NoZoom, KyFormatFixedZoom);
  real(e.Size, KyFormatSize);
  real(e.Width, KyFormatWidth);
  // Comes after the rotation step, so an orientation given together with an angle replaces the 8
  // set there.
  integer(e.Orientation, KyFormatOrientation);
  // Keeps the low seven bits of the code: 132 becomes 4. The codes in the shape list are all below
  // 128 and pass unchanged.
  if (e.ShapeCode) integer(*e.ShapeCode & 0x7F, KyFormatShapeStyle);
  boolean(e.Anchored, KyFormatAnchored);
  if (e.Layer) {
    g.SetFormatString(*e.Layer, KyFormatLayer);
    any = true;
  }
  boolean(e.Immobile, KyFormatImmobilized);
  if (e.FieldCaption && e.FieldClass) {
    // Turns the caption back into a field type and location by asking a sample object again. The
    // first match in the object's own list order wins when captions repeat, and the break keeps it
    // to one write. Without a sample or a match nothing is written and any stays as it was.
    if (TScreenObject* sample = FormatSelectionFirstOfClass(g, *e.FieldClass)) {
      TSGFieldList list;
      sample->GetListOfFieldTypeBusLocsAllowed(list);
      for (const TSGFieldTypeBusLoc& f : list.Items())
        if (sample->GetFieldAvailForLinkObjectClass(f.FieldType, f.Location) == *e.FieldCaption) {
          g.SetFieldTypeAndBusLoc(*e.FieldClass, f.FieldType, f.Location);
          any = true;
          break;
        }
    }
  }
  if (e.FontName) {
    g.ApplyFontName(*e.FontName);
    any = true;
  }
  if (e.FontSizePoints) {
    g.ApplyFontSize(static_cast<std::int16_t>(PointsToPixels(*e.FontSizePoints)));
    any = true;
  }
  // A style edit needs a non-zero clicked mask as well; with 0 it is passed over and does not
  // count as an edit.
  if (e.FontStyle && e.FontStyleClicked != 0) {
    g.ApplyFontStyle(*e.FontStyle, e.FontStyleClicked);
    any = true;
  }
  if (e.FontColor) {
    g.ApplyFontColor(*e.FontColor);
    any = true;
  }
  window.EndUndoGroup();
  return any;
}

// Gives a number only when the whole text, apart from spaces and tabs around it, is one decimal
// integer: " 12 " gives 12, while "12pt", "10.5" and blank text give nothing. The range is left to
// the caller, since 0 and negative numbers are returned too.
std::optional<int> ParseFontSizeText(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end check refuses trailing characters, and ec covers text without a leading number as well
  // as values too large for an int. from_chars takes a minus sign but no plus sign, so "+8" is
  // refused.
  if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace ky
