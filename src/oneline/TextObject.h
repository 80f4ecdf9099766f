// TTextObject: a line of text placed at a point of a diagram (captions, labels, titles)
// and the base of every object whose face is a text (value fields, document links). The
// position is the text's top-left corner; the box is its extent, measured on the canvas
// at every draw. A rotated text keeps its four corners (anchor, bottom-left, bottom-right,
// top-right) in world units for hit tests and its frame.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "oneline/Canvas.h"
#include "oneline/GraphicObject.h"
#include "oneline/PokeObject.h"

namespace ky {

class TTextObject : public TPokeObject {
 public:
  TTextObject(TNWin* window, int mode, double x, double y, const std::string& text);

  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::int64_t GetInstanceSize() const override { return sizeof(TTextObject); }
  // The position, rotation and text size before a move, a turn or a scaling.
  std::unique_ptr<TUndoFormatGeneric> CreateMoveUndo() const override;
  std::unique_ptr<TScreenObject> CreateCopy() const override;
  bool IsTextObject() const override { return true; }

  // ---- Record ----
  bool ReadRecord(TOnelineReader& reader) override;
  void WriteToStream(TOnelineWriter& writer, int formatIndex) override;
  void WriteText(std::vector<std::string>& lines) const override;
  bool LinkObject() override { return LinkToSupplementalData(*this, LinkClassification, LinkName); }
  bool IsSupplementalDataLink() const override { return true; }

  // ---- Text ----
  // The prefix and the main text; "{no text}" in Edit mode when that is blank, else empty.
  std::string GetDisplayText() const;
  // The main text: the text itself, "?" when empty.
  virtual std::string FieldTextPlusSuffixText() const { return Text.empty() ? "?" : Text; }
  virtual std::string GetPrefixText() const { return {}; }
  virtual double GetTextScale() const { return 1.0; }
  virtual void BeforeDrawText() {}
  // Computes the rotated corners and the box after the text was drawn.
  virtual void AfterDrawText(TKyCanvas& canvas, bool erase);
  bool IsRotated() const { return Rotation != 0; }
  // Whether the anchor handle turns the object (drawn round in the rotation colour); an object
  // that cannot turn shows a plain square there.
  virtual bool CanRotate() const { return true; }
  void SetRotation(std::int16_t angle);

  // ---- Fonts (format kinds 0-3, 25) ----
  bool GetTextFontName(std::string& name) const override;
  bool GetTextFontSize(std::int16_t& height) const override;
  bool GetTextFontStyle(std::uint8_t& style) const override;
  bool GetTextFontColor(std::int32_t& colour) const override;
  void SetTextFontName(const std::string& name) override { FontName = name; }
  void SetTextFontSize(std::int16_t height) override { FontSize = static_cast<std::uint16_t>(height); }
  void SetTextFontStyle(std::uint8_t style, std::uint8_t change) override;
  void SetTextFontColor(std::int32_t colour) override { FontColor = colour; }
  std::int32_t GetTextRotation() const override { return Rotation; }
  void SetTextRotation(std::int32_t value) override { SetRotation(static_cast<std::int16_t>(value)); }
  std::int32_t GetTextSize() const override { return FontSize; }
  void SetTextSize(std::int32_t size) override { FontSize = static_cast<std::uint16_t>(size); }
  std::int32_t GetMinThickness() const override { return 0; }

  // ---- Geometry and drawing ----
  // Keeps the box measured or painted last; a box still collapsed onto the position (a text
  // never measured nor painted) is measured (MeasureBox).
  void SetPokeRegion() override;
  // The box of the text as the painter would draw it now, through the installed text measure
  // (so a text placed or changed has its extent before a paint).
  void MeasureBox();
  bool ContainsPoint(double x, double y) const override;
  // As a poke object; anywhere while rotated (the corners are worked out when drawn).
  THitBound HitBound() const override;
  // The font pixel height at the present zoom.
  int TextPixelHeight() const;
  // Sets the canvas font and brush; false when the text is too small to draw here.
  bool PrepareTextCanvas(TKyCanvas& canvas, bool erase) const;
  void Draw(TKyCanvas& canvas, bool erase) override;
  // Handle 1 (the anchor) turns the text toward the pointer; handles 5 (bottom middle),
  // 7 (right middle) and 8 (bottom-right corner) scale its font by height, width or both.
  void MouseDrag(std::uint32_t shift, int px, int py, bool& redraw) override;

  // ---- Selection handles ----
  // Classes the sides (1 short, 2 middling, 3 long for handles of n pixels; HandleColumns
  // for the top side, HandleRows for the left side) and answers the markers, the resize
  // handles and the round anchor handle they call for.
  std::vector<TOnelineHandleSquare> DrawSelectionHandles(bool erase, int n) override;
  // The handle (1, 5, 7 or 8) at the pixel by the side classes of the last layout, 0 for
  // none; it becomes ActiveHandle and sets the cursor.
  int FindTextHandleAt(int px, int py, TOnelineCursor* cursor = nullptr);

  std::uint16_t FontSize = 12;
  // (Hit tests read it: see HitState.h.)
  THitField<std::int16_t> Rotation = 0;
  std::string LinkClassification;
  std::string LinkName;
  std::string Text;
  std::string FontName = "Arial";
  std::uint8_t FontStyle = 0;
  // Anchor, bottom-left, bottom-right, top-right, each x then y (rotated texts only).
  std::optional<std::array<double, 8>> Corners;
  bool HandleDragEnabled = true;
  bool Blinking = false;
  std::int32_t BlinkColor = 0x0000FF;

 protected:
  TTextObject(const TTextObject&) = default;

 private:
  // The corners in world units: anchor (top-left), top-right, bottom-left, bottom-right.
  std::array<std::array<double, 2>, 4> HandleCorners() const;
  void ScaleByHandle(int px, int py);
  // The box (and the corners of a turned text) for a text w by h world units wide and high.
  void PlaceBox(double w, double h);

  // The last text extent measured without a paint and what it was measured for.
  std::string measuredFor_;
  TIntPoint measuredExtent_;
};

}  // namespace ky
