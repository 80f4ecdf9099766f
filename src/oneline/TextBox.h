// TTextBoxObject: a framed block of text lines on a diagram, its top-left corner at the
// position (orientation 6). The lines are kept here; editing them in place is the diagram
// widget's (it shows an editor over the box and hands the lines back). Only the lines that
// end inside the box are drawn.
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
  // Editing in place: the front end opens its editor over the box on the start and hands
  // the edited lines back at the finish, which closes the editor.
  virtual void StartTextEdit() { Editing = true; }
  virtual void FinishTextEdit(const std::vector<std::string>& lines);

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
