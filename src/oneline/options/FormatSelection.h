// Formatting a diagram window's whole selection at once: what the "Format Multiple Objects"
// dialog shows (a value where every member that has it agrees, nothing where they differ,
// a control enabled where any member supports its kind) and how the values the user changed
// go onto every member that supports them, in one undo group. Plain C++: the dialog only
// shows these values and hands back the edits.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ky {

class TKyObjectClass;
class TNWin;

// One value of the selection: Enabled when any member supports its kind; Value when every
// member that answers gives the same one (none: mixed).
template <class T>
struct TFormatShown {
  bool Enabled = false;
  std::optional<T> Value;
};

// One shape the shape list offers: its caption key (section "FORMAT") and its code.
struct TFormatShapeChoice {
  const char* CaptionKey;
  int Code;
};

// The object types among the members that show a field, and per type the fields it offers.
struct TFormatFieldType {
  const TKyObjectClass* Class = nullptr;
  std::u16string Name;
  // Field captions, sorted; Common is the one every member of the type shows (empty: none).
  std::vector<std::u16string> Captions;
  std::u16string Common;
};

struct TFormatSelectionValues {
  int Count = 0;
  // Line/Fill
  TFormatShown<std::int32_t> Thickness;
  std::int32_t ThicknessLowerLimit = 1;
  TFormatShown<std::int32_t> LineColor;
  TFormatShown<std::int32_t> LineColor2;
  TFormatShown<std::int32_t> LineStyle;
  // Fill: the colour (0 or more) or below 0 for no fill.
  TFormatShown<std::int32_t> Fill;
  // Levels/Layers: stack level 1 top, 0 middle, -1 background, -2 base; zooms as factors.
  TFormatShown<std::int32_t> StackLevel;
  TFormatShown<std::string> Layer;
  std::vector<std::string> LayerNames;
  TFormatShown<double> LowZoom;
  TFormatShown<double> HighZoom;
  TFormatShown<bool> NoPan;
  TFormatShown<bool> NoZoom;
  // Display/Size
  TFormatShown<double> Size;
  TFormatShown<double> Width;
  TFormatShown<std::int32_t> Orientation;
  TFormatShown<std::int32_t> Shape;
  std::vector<TFormatShapeChoice> Shapes;
  TFormatShown<bool> Anchored;
  TFormatShown<bool> Immobile;
  // Font: the rotation angle and the collected font parts (Enabled: some member has one).
  TFormatShown<std::int32_t> RotationAngle;
  TFormatShown<std::string> FontName;
  TFormatShown<int> FontSizePoints;
  bool StylesEnabled = false;
  std::uint8_t Style = 0;
  std::uint8_t StyleEqualMask = 0;
  TFormatShown<std::int32_t> FontColor;
  // Field
  TFormatShown<std::int32_t> TotalDigits;
  TFormatShown<std::int32_t> DecimalPlaces;
  TFormatShown<std::u16string> Prefix;
  TFormatShown<bool> IncludeSuffix;
  bool FieldEnabled = false;
  std::vector<TFormatFieldType> FieldTypes;
};

// What the user changed (each set only when changed).
struct TFormatSelectionEdits {
  std::optional<double> TotalDigits;
  std::optional<double> DecimalPlaces;
  std::optional<std::u16string> Prefix;
  std::optional<bool> IncludeSuffix;
  std::optional<std::int32_t> RotationAngle;
  std::optional<double> Thickness;
  std::optional<std::int32_t> LineStyle;
  std::optional<std::int32_t> LineColor;
  std::optional<std::int32_t> LineColor2;
  // The fill colour, -1 for no fill.
  std::optional<std::int32_t> Fill;
  std::optional<std::int32_t> StackLevel;
  // As shown: the zoom factor times 100.
  std::optional<double> LowZoomShown;
  std::optional<double> HighZoomShown;
  std::optional<bool> NoPan;
  std::optional<bool> NoZoom;
  std::optional<double> Size;
  std::optional<double> Width;
  std::optional<std::int32_t> Orientation;
  std::optional<std::int32_t> ShapeCode;
  std::optional<bool> Anchored;
  std::optional<std::string> Layer;
  std::optional<bool> Immobile;
  // The field: the object type and the caption chosen for it.
  const TKyObjectClass* FieldClass = nullptr;
  std::optional<std::u16string> FieldCaption;
  std::optional<std::string> FontName;
  std::optional<int> FontSizePoints;
  // The four styles (bits bold 1, italic 2, underline 4, strikeout 8) and which were clicked.
  std::optional<std::uint8_t> FontStyle;
  std::uint8_t FontStyleClicked = 0;
  std::optional<std::int32_t> FontColor;
};

// The shapes of the list in its order.
const std::vector<TFormatShapeChoice>& FormatShapeChoices();
// The shown values of the window's selection.
TFormatSelectionValues LoadFormatSelection(TNWin& window);
// The field captions a type allows, sorted, and the one its members share (empty: none).
void LoadFormatFieldCaptions(TNWin& window, TFormatFieldType& type);
// Applies the edits to the selection inside one undo group; true when anything was set.
bool ApplyFormatSelection(TNWin& window, const TFormatSelectionEdits& edits);
// A font size text as typed: blanks on both sides are dropped; the integer, or none when the
// rest is not one (empty included).
std::optional<int> ParseFontSizeText(std::string_view text);

}  // namespace ky
