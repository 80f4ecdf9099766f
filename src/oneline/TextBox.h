// TTextBoxObject: a framed block of text lines on a diagram, its top-left corner at the
// position (orientation 6). The lines are kept here; editing them in place is the diagram
// widget's: a right click in Edit mode opens the window's in-place editor over the box
// (EditorRect), and the widget hands the edited lines back when its editor loses focus.
// Only the lines that end inside the box are drawn.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "oneline/GraphicObject.h"

namespace ky {

// The lines of a box as one text, joined by CR LF.
std::string JoinBoxLines(const std::vector<std::string>& lines);

class TTextBoxObject : public TGraphicObject {
 public:
  TTextBoxObject(TNWin* window, int mode, double x, double y);
  // A box that goes away while it is edited closes the window's editor.
  ~TTextBoxObject() override;
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::unique_ptr<TScreenObject> CreateCopy() const override;
  std::int32_t GetMinThickness() const override { return 0; }

  bool ReadRecord(TOnelineReader& reader) override;
  void WriteToStream(TOnelineWriter& writer, int formatIndex) override;

  // A header drawn above the lines (none here).
  virtual std::string GetHeaderText() const { return {}; }
  // The lines joined by CR LF, each CR written "<" and each LF ">"; and back.
  std::string GetFullTextField() const;
  void SetFullTextField(const std::string& value);
  void Draw(TKyCanvas& canvas, bool erase) override;

  // The box's content in its record, after the font part: the lines joined by CR LF.
  virtual void WriteBoxContent(TOnelineWriter& writer) const;
  virtual bool ReadBoxContent(TOnelineReader& reader);
  // Editing in place (only an editable box): the start makes the box the window's in-place
  // editor, which the front end shows over it; the finish takes the edited lines and closes
  // the editor.
  virtual void StartTextEdit();
  virtual void FinishTextEdit(const std::vector<std::string>& lines);
  // Edit mode: starts editing in place (no menu); Run mode: nothing.
  void RightButtonDown(TKyMouseButton button, std::uint32_t shift, int px, int py) override;
  // After the graphic object's release: with EditOnRelease (a box just inserted) the mouse
  // goes to the box's top-left corner and editing starts; the flag is cleared.
  void MouseUp(TKyMouseButton button, std::uint32_t shift, int px, int py) override;
  // The editor's client pixels: the box inside its frame (half the thickness in from the
  // left, top and right, one and a half from the bottom), below the header when there is one
  // (moved down by 2.5 thicknesses, rounded, and a line).
  TIntRect EditorRect() const;
  // The editor's colours: the fill (the window's background without one) and the text's.
  std::int32_t EditorColor() const;
  // The pixel height of the box's lines.
  int LineHeightPixels() const;

  std::vector<std::string> Lines;
  bool Editing = false;
  bool Editable = true;
  bool EditOnRelease = false;
  std::string FontName = "Arial";
  std::uint8_t FontStyle = 0;
  std::uint16_t FontSize = 12;

 protected:
  TTextBoxObject(const TTextBoxObject&) = default;
};

}  // namespace ky
