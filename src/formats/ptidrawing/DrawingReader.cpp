// The reading loop of drawing files and the records that set up the window and the options:
// the header (the drawing's size, the zoom, the view and the font), the view and colour
// options, and limit group 1 of the case (branch percentage, voltage limits).
#include "formats/ptidrawing/DrawingReader.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

#include "case/LimitSet.h"
#include "case/PowerSystem.h"
#include "foundation/FileStringList.h"
#include "foundation/NumericHelpers.h"
#include "foundation/StringClass.h"
#include "oneline/caseview/ActiveOneline.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/defaults/DefaultDrawingValues.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

// Fonts of any size the window can draw (a damaged header may ask for any).
constexpr int kLargestFontHeight = 32767;

// Converting a double beyond the range of float is undefined, so 1e300 from a damaged record
// becomes FLT_MAX first.
float ToFloat(double value) {
  return static_cast<float>(std::clamp(value, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX)));
}

void DrawingReaderLog(const std::string& text) { AddMessageToLog(UTF8ToWide(text), true); }

}  // namespace

// The height of a character in drawing units. Unless the texts follow the zoom, the measured
// height is divided by it. The test is written as a negation so that a zoom of zero or NaN counts
// as 1 and never divides.
double DrawingCharacterSize(const TKyForm& form) {
  const double zoom = form.TextsFollowZoom || !(form.Zoom > 0) ? 1.0 : form.Zoom;
  // The font height may be negative, as ReadHeader stores it, hence the absolute value.
  return form.TextHeightWorld(nullptr, 1.0, std::abs(form.GetFontHeight())) / zoom;
}

// The form and the result are held by reference and must outlive the reader. The form may have no
// case, so case_ is tested before each use.
TDrawingReader::TDrawingReader(TKyForm& form, const std::string& fileName, TPtiDrawingReadResult& result)
    : form_(form), case_(form.GetPowerSystem()), fileName_(fileName), result_(result) {}

// Drawing units are ten to one of the file's, so "12.5" becomes 125. A value that isn't finite,
// even if only after the multiplication, becomes 0 and can't spoil the coordinates.
double TDrawingReader::Scaled(std::string_view line, int& position) const {
  const double value = DrawingNumber(NextDrawingToken(line, position)) * 10;
  return std::isfinite(value) ? value : 0;
}

int TDrawingReader::FontHeightOfSize(double size) const {
  const double client = form_.GetScaledClientHeight();
  // Without a drawing height, which the header sets, or a window height there is no scale to work
  // with.
  if (!(h_ > 0) || !(client > 0)) return form_.DefaultFontSize;
  // A size of 60 in a drawing 5000 high, on a window 400 high, gives 400 * 0.012 * 2 + 0.5 = 10.1
  // and so a font of 10. Size 0 still gives 1.
  return std::clamp(RoundHalfEvenToInt32(client * (size / h_) * 2 + 0.5), 1, kLargestFontHeight);
}

// The position is the column after the keyword. It is passed by value to each record's method, so
// no method affects the next record.
void TDrawingReader::ReadDrawingRecord(std::string_view line, TDrawingRecordType type, int position) {
  using T = TDrawingRecordType;
  switch (type) {
    case T::Header: ReadHeader(line, position); break;
    case T::ViewOptions: ReadViewOptions(line, position); break;
    case T::ColourOptions: ReadColourOptions(line, position); break;
    case T::Rating: ReadRating(line, position); break;
    case T::VoltageLimits: ReadVoltageLimits(line, position); break;
    case T::Annotation: ReadAnnotation(line, position); break;
    case T::Bus:
    case T::BusNode: ReadBus(line, position); break;
    case T::Line: ReadLine(line, position, false); break;
    case T::Transformer: ReadLine(line, position, true); break;
    case T::DCLine: ReadDCLine(line, position); break;
    case T::MultiTerminalDC: ReadMultiTerminalDC(line, position); break;
    case T::Load:
    case T::LoadP:
    case T::LoadC:
    case T::LoadY:
    case T::Shunt:
    case T::Generator: ReadDevice(line, position, type); break;
    case T::StraightLine: ReadStraightLine(line, position); break;
    case T::Text: ReadText(line, position); break;
    default: break;  // the end and text blocks are the loop's; the rest is ignored
  }
}

void TDrawingReader::ReadHeader(std::string_view line, int position) {
  const std::string code = NextDrawingToken(line, position);
  SkipCommaAfterOneCharacter(code, line, position);
  // The order of the steps below matters: size, zoom, font, and only then the character size that
  // the fields are spaced by.
  w_ = Scaled(line, position);
  h_ = Scaled(line, position);
  c_ = Scaled(line, position);
  m_ = std::max(w_, h_);
  // The whole drawing in view: zoom 1 shows 100 units across, so the drawing's larger side
  // takes a zoom of 100 / M.
  form_.SetZoom(false, true, 1.0, true);
  // ZoomBy multiplies, so it needs the zoom of 1 set just before. A larger side of 5000 gives 50;
  // a drawing without size stays at 1.
  if (m_ > 0) form_.ZoomBy(false, true, m_ / 100, true);
  form_.CenterOn(false, w_ / 2, h_ / 2);
  // The stored view is the whole drawing, with its upper left corner at (0, h_) as Y grows
  // upwards.
  form_.StoredZoom = form_.Zoom;
  form_.StoredLeft = 0;
  form_.StoredTop = h_;
  // The font that shows the drawing's characters at their size on this window.
  const double client = form_.GetScaledClientHeight();
  if (h_ > 0 && client > 0) {
    // Here c_ is still the header's character size. The upper limit also lets the font fit the 16
    // bits of BaseFontHeight.
    const int font = std::clamp(RoundHalfEvenToInt32(client * (c_ / h_) * 2 + 0.5), 1, kLargestFontHeight);
    form_.BaseFontHeight = static_cast<std::int16_t>(font);
    form_.FontHeight = -font;
    form_.DefaultFontSize = static_cast<std::uint16_t>(font);
    // These defaults outlast the drawing; ReadDrawingLines puts the old height back at the end.
    if (form_.DrawingDefaults) form_.DrawingDefaults->SetDefaultFontHeight(font);
  }
  form_.UpdateDrawingArea();
  // From here on c_ is the size the window really draws, which rounding and the limits of the font
  // can make differ from the header's. The fields placed later are spaced by it, so it must be
  // measured after the font is set.
  c_ = DrawingCharacterSize(form_);
  result_.Width = w_;
  result_.Height = h_;
  result_.CharacterSize = c_;
}

void TDrawingReader::ReadViewOptions(std::string_view line, int position) {
  TPTIDrawingOptions& options = result_.Options;
  options.Text = NextDrawingToken(line, position);
  // After a single character the comma is still ahead and is stepped over here.
  if (options.Text.size() == 1) ++position;
  for (double& value : options.ViewValues) value = DrawingNumber(NextDrawingToken(line, position));
}

void TDrawingReader::ReadColourOptions(std::string_view line, int position) {
  const std::string code = NextDrawingToken(line, position);
  SkipCommaAfterOneCharacter(code, line, position);
  for (double& value : result_.Options.ColourValues) value = DrawingNumber(NextDrawingToken(line, position));
}

void TDrawingReader::ReadRating(std::string_view line, int position) {
  const std::string code = NextDrawingToken(line, position);
  SkipCommaAfterOneCharacter(code, line, position);
  // The second field is five characters wide.
  const std::string field = NextDrawingToken(line, position);
  // The token comes back without its padding, so a field of two characters moves the position on
  // by the three that are left.
  if (field.size() < 5) position += static_cast<int>(5 - field.size());
  const double percent = DrawingNumber(NextDrawingToken(line, position));
  // Without a case or its limit group 1 the value is read and dropped.
  if (TLimitSet* set = case_ ? case_->GetLimitSet(1) : nullptr) set->SetLinePercent(ToFloat(percent));
}

void TDrawingReader::ReadVoltageLimits(std::string_view line, int position) {
  const std::string code = NextDrawingToken(line, position);
  SkipCommaAfterOneCharacter(code, line, position);
  const double low = DrawingNumber(NextDrawingToken(line, position));
  const double high = DrawingNumber(NextDrawingToken(line, position));
  if (TLimitSet* set = case_ ? case_->GetLimitSet(1) : nullptr) set->SetPULimits(ToFloat(low), ToFloat(high));
}

void TDrawingReader::ReadAnnotation(std::string_view line, int position) {
  const std::string kind = NextDrawingToken(line, position);
  const int more = kind == "LI" || kind == "BU" || kind == "AC" ? 2 : 1;
  for (int i = 0; i < more; ++i) NextDrawingToken(line, position);
}

namespace {

// Both ways of loading a drawing end here. Records are handled in file order, since later ones
// build on the header and on symbols made before.
TPtiDrawingReadResult ReadDrawingLines(TKyForm& form, const TFileStringList& lines, const std::string& fileName) {
  TPtiDrawingReadResult result;
  result.Read = true;
  // The header sets the font of the default drawing values for the objects of this drawing
  // only.
  TDefaultDrawingValues* defaults = form.DrawingDefaults;
  // Saved before the first record, as a header overwrites it.
  const std::int16_t fontHeight = defaults ? defaults->GetDefaultFontHeight() : 0;
  TDrawingReader reader(form, fileName, result);
  const std::int32_t count = lines.Count();
  for (std::int32_t i = 0; i < count; ++i) {
    const std::string_view line = lines.Strings(i);
    // Columns count from 1; DrawingKeywordToType moves the position past the keyword.
    int position = 1;
    const TDrawingRecordType type = DrawingKeywordToType(line, position);
    if (type == TDrawingRecordType::End) {
      result.EndRecordFound = true;
      break;
    }
    if (type == TDrawingRecordType::TextBlock) {
      // Skipped up to and with the next EN line, which does not end the drawing.
      const std::int32_t start = i;
      for (++i; i < count; ++i) {
        int at = 1;
        if (DrawingKeywordToType(lines.Strings(i), at) == TDrawingRecordType::End) break;
      }
      // The outer loop ends as well in this case, so the message about the missing EN record
      // follows.
      if (i >= count)
        DrawingReaderLog("The text block at line " + std::to_string(start + 1) + " of the drawing file " + fileName +
            " has no EN line: it runs to the end of the file.");
      continue;
    }
    reader.ReadDrawingRecord(line, type, position);
  }
  // A missing end is only logged: Read stays true and the finishing pass still runs.
  if (!result.EndRecordFound)
    DrawingReaderLog("The drawing file " + fileName + " ends at line " + std::to_string(count) +
        " without its EN record: the records read are shown.");
  // Lines are complete only when the last record has been merged, so this can't be done during the
  // loop.
  reader.Finish();
  // Only after Finish, so that its fields and symbols are still made under the drawing's own font.
  if (defaults) defaults->SetDefaultFontHeight(fontHeight);
  form.RepaintView();
  return result;
}

}  // namespace

TPtiDrawingReadResult ReadPtiDrawingText(TKyForm& form, std::string_view text, const std::string& fileName) {
  TFileStringList lines;
  // On failure the form is left untouched and the result carries only the error text.
  if (!lines.LoadFromText(text, fileName)) {
    TPtiDrawingReadResult result;
    result.ErrorText = "The drawing file " + fileName + " is too large to be read.";
    return result;
  }
  return ReadDrawingLines(form, lines, fileName);
}

TPtiDrawingReadResult ReadPtiDrawingInto(TKyForm& form, const std::string& fileName) {
  TFileStringList lines;
  std::string error;
  if (!lines.LoadFromFile(fileName, &error)) {
    TPtiDrawingReadResult result;
    // The loader's own message is preferred, as it can tell the cause.
    result.ErrorText = error.empty() ? "The drawing file " + fileName + " could not be read." : error;
    return result;
  }
  return ReadDrawingLines(form, lines, fileName);
}

TPtiDrawingReadResult ReadPtiDrawingFile(const std::string& fileName) {
  // Asked before the file is opened: without an active window there is nothing to draw into.
  TKyForm* form = GetActiveOnelineForm();
  if (!form) {
    TPtiDrawingReadResult result;
    result.ErrorText = "The drawing file " + fileName + " was not read: no case oneline is active.";
    return result;
  }
  return ReadPtiDrawingInto(*form, fileName);
}

}  // namespace ky
