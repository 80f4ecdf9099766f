/*
 * Draws, edits and stores a block of text lines inside a frame on a diagram. Lines is the single
 * source of text: Draw paints it, the full-text field joins and splits it with "<>", and the
 * record joins and splits it with CR LF. A right click in Edit mode, or the first mouse release
 * after insertion, leads to StartTextEdit, which hands the box to the window's editor;
 * FinishTextEdit brings the lines back. ReadRecord mirrors WriteToStream field by field, so a
 * change to one needs the same change in the other.
 */
#include "oneline/TextBox.h"

#include <cmath>
#include <cstdlib>

#include "foundation/NumericHelpers.h"
#include "foundation/Windows1252Text.h"
#include "oneline/DashedDrawing.h"
#include "oneline/DisplayFieldTypes.h"
#include "oneline/OnelineRecord.h"
#include "oneline/OnelineWindow.h"

namespace ky {

namespace {

// Records with a lower version code hold the font size in another scale; ReadRecord multiplies
// those by the window's LegacyFontScale.
constexpr std::int32_t kScaledSizeFrom = OnelineVersionFromDate(2004, 6, 22);  // 38896

void WriteAnsi(TOnelineWriter& writer, const std::string& text) { writer.ShortString(text); }

}  // namespace

// The class description is a function-local static, built on the first call; asking the parent for
// its own StaticClass inside the builder ensures the parent exists first, whatever the order of
// use.
const TKyObjectClass& TTextBoxObject::StaticClass() {
  static const TScreenObjectClass cls(
      [] {
        TKyObjectClassSpec spec;
        spec.ClassName = "TTextBoxObject";
        spec.Parent = &TGraphicObject::StaticClass();
        TKyFieldDef full;
        full.FieldType = KyFieldTypeTextObjectFullText;
        full.GetText = [](const TKyObject& o, int) { return static_cast<const TTextBoxObject&>(o).GetFullTextField(); };
        full.SetText = [](TKyObject& o, int, const std::string& v) { static_cast<TTextBoxObject&>(o).SetFullTextField(v); };
        spec.Fields.push_back(std::move(full));
        return spec;
      }(),
      TScreenObjectClassSpec{0xFFFu | (1u << 13) | (1u << 14) | (1u << 18) | (1u << 19) | (1u << 21) | (1u << 22),
                             nullptr, "TextBox", false, {KyFieldTypeTextObjectFullText}});
  return cls;
}
const TKyObjectClass& TTextBoxObject::Class() const { return StaticClass(); }

TTextBoxObject::TTextBoxObject(TNWin* window, int mode, double x, double y)
    : TGraphicObject(window, mode, 0, x, y, 10, 10, 0, 6) {
  // Without a window the font members keep the defaults of their declarations. The frame colour
  // and the text colour both start as the window's font colour.
  if (window) {
    FontName = window->DefaultFontName;
    FontStyle = window->DefaultFontStyle;
    FontSize = window->DefaultFontSize;
    Color = window->DefaultFontColor;
    FontColor = window->DefaultFontColor;
  }
  // A negative fill means no fill; Draw and EditorColor both test for it.
  FillColor = -1;
}

TTextBoxObject::~TTextBoxObject() {
  if (Window) Window->CloseInPlaceEditor(*this);
}

std::unique_ptr<TScreenObject> TTextBoxObject::CreateCopy() const {
  std::unique_ptr<TTextBoxObject> copy(new TTextBoxObject(*this));
  copy->Editing = false;  // the window's editor stays with this box
  return copy;
}

std::string TTextBoxObject::GetFullTextField() const {
  std::string text;
  // The separator goes before every line but the first, so "a", "" and "b" become "a<><>b" and the
  // empty middle line survives the way back.
  for (std::size_t i = 0; i < Lines.size(); ++i) text += (i ? "<>" : "") + Lines[i];
  return text;
}

void TTextBoxObject::SetFullTextField(const std::string& value) {
  // An empty value leaves one empty line, since the piece is pushed before the end test;
  // ReadBoxContent, in contrast, leaves no lines for an empty text.
  Lines.clear();
  std::size_t from = 0;
  for (;;) {
    const std::size_t at = value.find("<>", from);
    Lines.push_back(value.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) break;
    from = at + 2;
  }
}

void TTextBoxObject::Draw(TKyCanvas& canvas, bool erase) {
  if (!Window) return;
  SetPokeRegion();
  const int height = LineHeightPixels();
  // Text under 3 pixels high is left out on screen, while in a picture 1 pixel is enough. The
  // height can be negative, hence the absolute value. Frame and fill are painted either way.
  const bool drawable = !(Window->DrawingPicture && erase) && std::abs(height) >= (Window->DrawingPicture ? 1 : 3);
  const TIntRect r{Window->XToPixel(X), Window->YToPixel(Y), Window->XToPixel(X + GetScaledWidth()),
                   Window->YToPixel(Y - GetScaledHeight())};
  // Erasing paints the whole box in the background colour, which covers the text too, so nothing
  // further needs drawing.
  if (erase) {
    canvas.SetPen({Window->BackgroundColor, 1, KyPenSolid, false});
    canvas.SetBrush({Window->BackgroundColor, false});
    canvas.Rectangle(r);
    return;
  }
  const std::int32_t fill = GetEffectiveFillColor();
  const std::int32_t t = GetDisplayThickness();
  if (t > 0) {
    canvas.SetPen({GetDisplayColor(), t, static_cast<std::uint8_t>(GetDisplayPenStyle()), false});
    // A box without fill gets a clear brush; the colour 0 given with it is only a placeholder for
    // the negative value.
    canvas.SetBrush({fill < 0 ? 0 : fill, fill < 0});
    if (NeedsDashedDrawing(canvas.Pen(), Window->Printing))
      DrawDashedRectangle(canvas, r.Left, r.Top, r.Right, r.Bottom);
    else
      canvas.Rectangle(r);
  } else {
    if (fill >= 0) {
      canvas.SetPen({fill, 1, KyPenClear, false});
      canvas.SetBrush({fill, false});
      canvas.Rectangle(r);
    }
    // A box without a frame would be invisible in Edit mode when it has neither fill nor text, so
    // a grey dotted outline marks its extent.
    if (IsEditMode()) {
      canvas.SetPen({0xC0C0C0, 1, KyPenDot, false});
      canvas.SetBrush({0, true});
      canvas.Rectangle(r);
    }
  }
  if (!drawable) return;
  TKyFont font;
  font.Name = FontName;
  font.Height = height;
  font.Style = FontStyle;
  font.Color = GetDisplayFontColor();
  canvas.SetFont(font);
  canvas.SetBrush({0, true});
  const int h = std::abs(height);
  int v = t;
  int first = 0;
  const std::string header = GetHeaderText();
  if (!header.empty()) {
    // With Top 100, thickness 2 and line height 12, b is 100 + 2 + 3 + 12 = 117 and the separator
    // lies at 117 + 3 = 120. The offset v then grows from 2 to 6, so the first line, in row 1,
    // starts at 100 + 6 + 3 + 12 = 121, below the separator.
    const int b = r.Top + v + 3 + h;
    if (r.Bottom >= b - 3) {
      if (t > 0) {
        const int y = b + RoundHalfEvenToInt32(t * 1.5);
        canvas.Polyline({{r.Left, y}, {r.Right, y}});
      }
      std::string shown = header;
      while (shown.size() > 1 && canvas.TextExtent(shown).X > r.Right - r.Left) shown.pop_back();
      canvas.TextOut(r.Left + t + 2, r.Top + v + 3, shown);
      if (t >= 1) v += 2 * t;
    }
    // Row 0 stays reserved for the header even when the box is too low to show it.
    first = 1;
  }
  for (std::size_t i = 0; i < Lines.size(); ++i) {
    const int row = first + static_cast<int>(i);
    // Stops at the first line whose bottom would pass the box; rows only go down, so no later line
    // could fit.
    if (r.Top + v + (row + 1) * h > r.Bottom) break;
    canvas.TextOut(r.Left + t + 2, r.Top + v + 3 + row * h, Lines[i]);
  }
}

void TTextBoxObject::WriteToStream(TOnelineWriter& writer, int formatIndex) {
  TGraphicObject::WriteToStream(writer, formatIndex);
  writer.Int16(1);
  const std::string defaultName = Window ? Window->DefaultFontName : "Arial";
  const std::uint8_t defaultStyle = Window ? Window->DefaultFontStyle : 0;
  // Bit 1 stands for a font name and bit 2 for a style that differ from the window's defaults.
  // Values of 2 and 3 therefore carry the style byte, and the style comes before the name. A font
  // equal to the default is not stored, so it follows the default of the window that reads it.
  const auto flags = static_cast<std::uint8_t>((FontName != defaultName ? 1 : 0) | (FontStyle != defaultStyle ? 2 : 0));
  writer.Byte(flags);
  writer.Int16(static_cast<std::int16_t>(FontSize));
  if (flags >= 2) writer.Byte(FontStyle);
  if ((flags & 1) != 0) WriteAnsi(writer, FontName);
  WriteBoxContent(writer);
}

std::string JoinBoxLines(const std::vector<std::string>& lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) text += (i ? "\r\n" : "") + lines[i];
  return text;
}

void TTextBoxObject::WriteBoxContent(TOnelineWriter& writer) const { WriteAnsi(writer, JoinBoxLines(Lines)); }

bool TTextBoxObject::ReadBoxContent(TOnelineReader& reader) {
  const std::string text = reader.ShortString();
  Lines.clear();
  std::size_t from = 0;
  // A text ending in CR LF yields a last empty line, because the search goes on after the final
  // separator and pushes the empty rest.
  while (!text.empty()) {
    const std::size_t at = text.find("\r\n", from);
    Lines.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) break;
    from = at + 2;
  }
  return !reader.Failed();
}

int TTextBoxObject::LineHeightPixels() const {
  return Window ? RoundHalfEvenToInt32(Window->TextHeightPixels(this, 1.0, FontSize)) : 0;
}

TIntRect TTextBoxObject::EditorRect() const {
  if (!Window) return {};
  const std::int32_t t = GetDisplayThickness();
  TIntRect r{Window->XToPixel(X) + t / 2, Window->YToPixel(Y) + t / 2, Window->XToPixel(X + GetScaledWidth()) - t / 2,
             Window->YToPixel(Y - GetScaledHeight()) - RoundHalfEvenToInt32(1.5 * t)};
  // The extra 2.5 thicknesses and one line correspond to the space Draw gives the header and its
  // separator; keep both in step, or the editor will not sit over the lines.
  if (!GetHeaderText().empty()) r.Top += RoundHalfEvenToInt32(2.5 * t) + std::abs(LineHeightPixels());
  return r;
}

std::int32_t TTextBoxObject::EditorColor() const {
  const std::int32_t fill = GetEffectiveFillColor();
  return fill >= 0 || !Window ? fill : Window->BackgroundColor;
}

void TTextBoxObject::StartTextEdit() {
  if (!Editable) return;
  // Opening the window's editor ends another box's edit first.
  Editing = true;
  if (Window) Window->OpenInPlaceEditor(*this);
}

void TTextBoxObject::FinishTextEdit(const std::vector<std::string>& lines) {
  // The lines are stored and Editing is cleared before the editor is closed, so the box is already
  // in its final state during that call.
  Lines = lines;
  Editing = false;
  if (Window) Window->CloseInPlaceEditor(*this);
}

void TTextBoxObject::RightButtonDown(TKyMouseButton /*button*/, std::uint32_t /*shift*/, int /*px*/, int /*py*/) {
  if (CapturesMouse && Window) Window->CaptureMouse(false);
  if (IsEditMode()) StartTextEdit();
}

void TTextBoxObject::MouseUp(TKyMouseButton button, std::uint32_t shift, int px, int py) {
  TGraphicObject::MouseUp(button, shift, px, py);
  if (!EditOnRelease) return;
  // Cleared before editing starts, so a later release on the same box does not open the editor
  // again.
  EditOnRelease = false;
  if (Window) Window->MoveCursorTo(X, Y);
  StartTextEdit();
}

bool TTextBoxObject::ReadRecord(TOnelineReader& reader) {
  if (!TGraphicObject::ReadRecord(reader)) return false;
  // Defaults go in first because the record names only what differs from them.
  FontName = Window ? Window->DefaultFontName : "Arial";
  FontStyle = Window ? Window->DefaultFontStyle : 0;
  FontSize = Window ? Window->DefaultFontSize : 12;
  const std::int16_t marker = reader.Int16();
  // Only a positive odd marker announces font fields; WriteToStream writes 1. With any other
  // marker the content follows at once and the colours fall back to the window's font colour.
  if (marker > 0 && marker % 2 == 1) {
    const std::uint8_t flags = reader.Byte();
    const std::int16_t size = reader.Int16();
    FontSize = static_cast<std::uint16_t>(
        VersionCode < kScaledSizeFrom && Window ? RoundHalfEvenToInt32(size * Window->LegacyFontScale) : size);
    if (flags >= 2) FontStyle = reader.Byte();
    if ((flags & 1) != 0) FontName = reader.ShortString();
  } else if (Window) {
    Color = Window->DefaultFontColor;
    FontColor = Window->DefaultFontColor;
  }
  Editable = true;
  return ReadBoxContent(reader) && !reader.Failed();
}

}  // namespace ky
