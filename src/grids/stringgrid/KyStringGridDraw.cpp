// The record grid's cell drawing decisions: colours, edges, sort markers, key tags and the
// header row's height. A widget paints exactly what CellStyle answers.
#include "grids/stringgrid/KyStringGridDraw.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "foundation/CaptionPlaceholders.h"
#include "foundation/ColorHelpers.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "grids/filters/Condition.h"
#include "grids/filters/Filter.h"
#include "grids/stringgrid/KyStringGrid.h"
#include "objects/FieldChooserTree.h"
#include "objects/KyObject.h"
#include "objects/KyObjectHooks.h"
#include "objects/FieldTypeTable.h"
#include "options/CaseInfoOptions.h"

namespace ky {

namespace {

int Channel(TKyColor c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }
// Red is the lowest byte, then green, then blue, so 0x0000FFFF is full red and full green, which
// is yellow. Hex colours written in web order would come out with red and blue exchanged.
TKyColor Rgb(int r, int g, int b) {
  return static_cast<TKyColor>(r) | (static_cast<TKyColor>(g) << 8) | (static_cast<TKyColor>(b) << 16);
}
constexpr TKyColor kYellow = 0x0000FFFF;
constexpr TKyColor kBlack = 0;

// Rounds to the nearest pixel: at zoom 0.75 a length of 18 gives 13.5 and becomes 14.
int Zoomed(double zoom, int pixels) { return static_cast<int>(std::lround(zoom * pixels)); }

}  // namespace

TKyColor KyBlendColor(TKyColor a, TKyColor b, std::uint8_t w) { return BlendColors(a, b, w); }

TKyColor KyInverseColor(TKyColor c) { return InvertColor(c); }

// Pushes each channel to the far end of its range: up to 128 becomes 255, above it 0. For
// 0x00C08020 red 32 and green 128 become 255 and blue 192 becomes 0, giving 0x0000FFFF. Mid grey
// turns white, where a plain inversion would give almost the same grey again.
TKyColor KyContrastColor(TKyColor c) {
  auto pick = [&](int shift) { return Channel(c, shift) <= 128 ? 255 : 0; };
  return Rgb(pick(0), pick(8), pick(16));
}

// Weight 20 moves the colour 235/256 of the way from yellow toward the background.
TKyColor KyReadOnlyTint(TKyColor background) { return KyBlendColor(background, kYellow, 20); }

// A top byte of 0xFF marks a system colour whose number is in the lowest byte; anything else is a
// plain colour with its top byte cleared. The option -16777201 is 0xFF00000F, number 15, and gives
// the button face. System numbers not listed fall back to a mid grey.
TKyColor KyResolveColor(std::int32_t option) {
  const auto value = static_cast<std::uint32_t>(option);
  if ((value & 0xFF000000u) != 0xFF000000u) return value & 0x00FFFFFFu;
  switch (value & 0xFF) {
    case 3: return 0x00DBCDBF;   // inactive caption
    case 15: return 0x00F0F0F0;  // button face
    case 19: return 0x004D3F37;  // inactive caption text
    default: return 0x00C0C0C0;
  }
}

TKyColor KyKeyFieldHeaderColor() { return LightenColor(kYellow, 0.6); }
TKyColor KyRequiredFieldHeaderColor() { return LightenColor(0x0000FF00, 0.75); }
// Weight 128 is an even mix, so a selected key heading shows both the selection and the key
// colour.
TKyColor KySelectedKeyFieldHeaderColor() { return KyBlendColor(KySelectedHeaderColor, KyKeyFieldHeaderColor(), 128); }
TKyColor KySelectedRequiredFieldHeaderColor() {
  return KyBlendColor(KySelectedHeaderColor, KyRequiredFieldHeaderColor(), 128);
}

// Primary key 1, secondary key 2 and required give "(1B*)". Zero or a negative index means no part
// for that key, a secondary index above 26 has no letter and is left out, and with no parts the
// result is empty rather than a pair of brackets.
std::string KyKeyFieldTag(int primaryKey, int secondaryKey, bool required) {
  std::string tag;
  if (primaryKey > 0) tag += std::to_string(primaryKey);
  if (secondaryKey > 0 && secondaryKey <= 26) tag += static_cast<char>('A' + secondaryKey - 1);
  if (required) tag += '*';
  return tag.empty() ? tag : "(" + tag + ")";
}

// Level -1 is what SortMarkerOf reports for a plain one-column sort. The levels of an advanced
// sort start larger and shrink with each level; from the fourth on they share the smallest size.
double KySortMarkerScale(int level) {
  switch (level) {
    case -1: return 0.75;
    case 1: return 0.825;
    case 2: return 0.75;
    case 3: return 0.7;
    default: return 0.6;
  }
}

// Places the marker in a square of side w at the right end of the cell, and clamps each x to the
// left edge so that a narrow column does not spill over. With right 100, w 20 and level -1 the
// factor is 0.75: the x values are 85, 90 and 95, and the y values lie 5 and 15 below top.
// Directions 1 and 3 swap the two heights; 2 and 3 add the bars.
TKySortMarker KySortMarkerGeometry(int left, int top, int right, int w, int direction, int level) {
  const double q = KySortMarkerScale(level);
  TKySortMarker m;
  m.BoxLeft = std::max(left, right - w);
  auto x = [&](double f) { return std::max(left, right - static_cast<int>(std::lround(w * f))); };
  m.X1 = x(q);
  m.X2 = x(0.5);
  m.X3 = x(1 - q);
  const int low = top + static_cast<int>(std::lround(w * (1 - q)));
  const int high = top + static_cast<int>(std::lround(w * q));
  const bool descending = direction == 1 || direction == 3;
  m.Y1 = descending ? low : high;
  m.Y2 = descending ? high : low;
  m.Bars = direction == 2 || direction == 3;
  return m;
}

// Fills each line greedily and breaks only at spaces. With a width of one per character and a
// limit of 9, "Rated MVA Limit" gives "Rated MVA" and "Limit". A single word wider than the column
// keeps a line of its own and is not split, runs of spaces count as one, and blank text gives no
// lines at all.
std::vector<std::string> KyWrapHeaderText(const std::string& text, int columnWidth,
                                          const std::function<int(const std::string&)>& width) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find(' ', at), text.size());
    const std::string word = text.substr(at, end - at);
    at = end + 1;
    if (word.empty()) continue;
    if (line.empty()) {
      line = word;
    } else if (width(line + " " + word) <= columnWidth) {
      line += " " + word;
    } else {
      lines.push_back(line);
      line = word;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// ---------------------------------------------------------------------------------------
// The grid's part

int TKyStringGrid::CellDrawKind(int col, int row) const {
  if (row >= FixedRows()) {
    const int kind = ColumnKind(col);
    if (col > 0 && (kind == KyFieldKindReal || kind == KyFieldKindInteger || kind == KyFieldKindNumericRange))
      return KyAlignRight;
  }
  // Tested ahead of the heading rule, so the corner cell is right-aligned like the rest of the
  // first fixed column and not centred.
  if (col == 0 && FixedCols() > 0) return KyAlignRight;
  if (row < FixedRows()) return KyAlignCentre;
  return KyAlignLeft;
}

TKyColor TKyStringGrid::CellFontColour(int /*col*/, int /*row*/) const {
  return KyResolveColor(TKyCaseInfoOptions::getFontColor());
}

std::u16string TKyStringGrid::GetColHint(int col) const {
  const std::uint16_t fieldType = FieldTypeOfColumn(col);
  if (fieldType == 0) return {};
  const TKyObjectClass* cls = GetRecordClass();
  std::u16string hint =
      cls ? ExpandCaptionPlaceholders(cls->sgGetFieldDescription(fieldType, GetColumnLocation(col))) : std::u16string();
  // A class without a description for the field, or no class at all, falls back to the column's
  // heading text.
  if (TrimBlankView(std::u16string_view(hint)).empty()) hint = GetColHeader(col);
  return hint;
}

std::u16string TKyStringGrid::CellHint(int col, int row, bool nearBorder) {
  if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount()) return {};
  std::u16string hint;
  // A heading shows its column hint only when hints are switched on and the pointer is away from a
  // border; otherwise it shows nothing. A data cell goes through this branch whatever the option
  // says, because its hint explains why the field is disabled.
  if (!TKyCaseInfoOptions::getShowCaseInfoHints() || nearBorder || row >= FixedRows()) {
    const std::uint16_t fieldType = FieldTypeOfColumn(col);
    if (row >= FixedRows() && fieldType != 0) {
      std::string reason;
      const int disabled = DisabledReason(row, fieldType, CellFieldLocation(row, col), reason);
      // The same rule colours the text in CellStyle: -1 always counts as disabled, 0 only for a
      // cell that is not a toggle cell. Keep the two in step, or a cell could look disabled
      // without giving a reason.
      if (disabled == -1 || (disabled == 0 && !IsToggleCell(col, row, false)))
        hint = UTF8ToWide(std::string(TrimBlankView(reason)));
    }
  } else {
    hint = std::u16string(TrimBlankView(std::u16string_view(GetColHint(col))));
  }
  return hint.empty() ? hint : WideStringClass::WrapTextBalanced(hint, 40, 8);
}

// Both outputs are -1 when the column has no marker. A plain sort sets the direction and leaves
// the level at -1, while an advanced sort fills in both. Column 0 never carries a marker.
bool TKyStringGrid::SortMarkerOf(int col, int& direction, int& level) const {
  direction = -1;
  level = -1;
  if (!layout_ || col < 1 || col >= ColCount()) return false;
  const std::uint16_t fieldType = FieldTypeOfColumn(col);
  if (fieldType == 0) return false;
  const int location = GetColumnLocation(col);
  if (layout_->GetSortFieldType() == KySortAdvanced) {
    const TFilter* sort = layout_->AdvancedSort();
    if (sort && sort->FindSortCondition(fieldType, location, direction, level)) return true;
    // The search may have written to the outputs before it gave up, so they are reset; HeadingRoom
    // takes a direction of zero or more as a marker that needs space.
    direction = -1;
    level = -1;
    return false;
  }
  if (layout_->GetSortFieldType() != fieldType || layout_->GetSortFieldLocation() != location) return false;
  direction = layout_->GetSortDirection();
  return true;
}

bool TKyStringGrid::IsSortColumn(int col) const {
  int direction = -1;
  int level = -1;
  return SortMarkerOf(col, direction, level);
}

bool TKyStringGrid::GetGridDisabled(std::string& text) const {
  text = gridDisabledReason_;
  return gridDisabled_;
}

void TKyStringGrid::SetGridDisabled(bool disabled, const std::string& text) {
  gridDisabled_ = disabled;
  gridDisabledReason_ = text;
  NotifyInvalidate();
}

// The font height is taken without its sign, as a negative height is a normal way to give a font's
// size. Height -16 with a default row height of 20 gives 24.
int TKyStringGrid::SortMarkerWidth() const { return std::abs(font_.Height) / 4 + DefaultRowHeight(); }

// Decides the look of one cell in layers, where a later step overrides an earlier one, so the
// order of the blocks is the order of precedence. Text colour comes from the field's state, then
// background, selection and the disabled control, and last the marker, the tag and the
// current-cell frame. HeadingRoom calls it for row 0 too, so changes to markers or tags also alter
// heading widths.
TKyCellStyle TKyStringGrid::CellStyle(int col, int row) {
  TKyCellStyle s;
  const double zoom = Zoom();
  const bool fixed = row < FixedRows() || col < FixedCols();
  s.Fixed = fixed;
  const TKyColor fontColour = CellFontColour(col, row);
  const TKyColor headingBack = KyResolveColor(TKyCaseInfoOptions::getCaseInfoHeadingBackgroundColor());
  const TKyColor limitColour = KyResolveColor(TKyCaseInfoOptions::getCaseInfoLimitColor());
  s.MarkerColour = limitColour;
  s.EdgeColour = fixed ? fontColour : headingBack;
  s.Text = fontColour;
  TKyColor base = KyResolveColor(TKyCaseInfoOptions::getCaseInfoBackgroundColor());
  if (CanEditCells() < 1) base = KyReadOnlyTint(base);
  s.Background = s.PlainBackground = base;
  try {
    // 1. Edges.
    const TSGColumnContourInfo* lastContour =
        layout_ ? layout_->GetColumnContour(layout_->ColumnCount() - 1) : nullptr;
    // Full grid lines need the option and a zoom of at least 0.15, or at least 0.5 in a matrix
    // layout whose last column has a contour. Without them the fixed cells keep their edges and
    // the data cells draw only the outer border of the grid.
    if (TKyCaseInfoOptions::getCaseInfoShowGridLines() && zoom >= 0.15 &&
        !(matrixLayout_ && lastContour && zoom < 0.5)) {
      s.RightEdge = s.BottomEdge = true;
    } else if (fixed) {
      s.RightEdge = s.BottomEdge = true;
    } else {
      s.RightEdge = col == ColCount() - 1;
      s.BottomEdge = row == RowCount() - 1;
    }
    // 3-5. The record's field and the text colour.
    TKyObject* record = row >= 1 && RecordCount() >= 1 ? GetRecord(row) : nullptr;
    const std::uint16_t fieldType = FieldTypeOfColumn(col);
    const int location = row >= 1 ? CellFieldLocation(row, col) : GetColumnLocation(col);
    if (row >= 1) (void)CellText(row, col);
    // The record's dynamic formats for this field, collected for this cell only.
    int dynamicBackground = -1;
    int dynamicFontColour = -1;
    if (record && fieldType != 0) {
      std::vector<IKyFormattingSource*> formats;
      record->GetFormattingTargets(formats, fieldType, location);
      // The sources are asked in order and the first that answers wins, even with a negative
      // value, which then means no format of that kind. The value is set back to -1 before each
      // question so that one attribute's answer cannot pass for the next.
      const auto first = [&](TKyFormatAttribute attribute, int& value) {
        for (const IKyFormattingSource* f : formats)
          if (f && f->FormatAttribute(attribute, *record, value)) return true;
        return false;
      };
      int value = -1;
      if (first(TKyFormatAttribute::FillColor, value) && value >= 0) dynamicBackground = value;
      value = -1;
      if (first(TKyFormatAttribute::FontColor, value) && value >= 0) dynamicFontColour = value;
      value = -1;
      if (first(TKyFormatAttribute::FontStyle, value) && value >= 0) s.FontStyle = value;
      for (const IKyFormattingSource* f : formats)
        if (f && f->FormatFontName(*record, s.FontName)) break;
    }
    // Set when the text colour carries a meaning of its own: toggle, limit, dynamic or disabled.
    // Such a colour survives a value-coloured background, while the plain, external and editable
    // colours are replaced there by the inverse of the background.
    bool chosen = false;
    // The cell's editable check serves its colour and its toggle rule: asked once here.
    const bool editable = record && fieldType != 0 && IsCellEditable(col, row);
    const bool toggle = record && fieldType != 0 && ToggleAllowed(editable) && IsToggleCell(col, row, false);
    if (record && fieldType != 0) {
      if (IsSpecialExternalCell(col, row))
        s.Text = KyResolveColor(TKyCaseInfoOptions::getCaseInfoSpecialExternalColor());
      if (editable) s.Text = KyResolveColor(TKyCaseInfoOptions::getCaseInfoEnterColor());
      if (toggle) {
        s.Text = KyResolveColor(TKyCaseInfoOptions::getCaseInfoToggleColor());
        chosen = true;
      }
      if (record->IsFieldAtLimit(fieldType, location)) {
        s.Text = limitColour;
        chosen = true;
      }
      if (dynamicFontColour >= 0) {
        s.Text = static_cast<TKyColor>(dynamicFontColour) & 0x00FFFFFFu;
        chosen = true;
      }
      std::string reason;
      const int disabled = DisabledReason(row, fieldType, location, reason);
      // Comes last among the text colours, so a disabled field looks disabled even at its limit or
      // with a dynamic colour. A result of 0 spares a toggle cell, and a positive result changes
      // nothing.
      if (disabled == -1 || (disabled == 0 && !toggle)) {
        s.Text = KyResolveColor(TKyCaseInfoOptions::getCaseInfoNotUsedColor());
        chosen = true;
      }
    }
    // 6. Background.
    const TKyGridRect sel = Selection();
    if (fixed) {
      s.Background = headingBack;
      if (!IsListingGrid() && RecordCount() > 0) {
        // Highlights the row headings beside and the column headings above the selection. The
        // corner belongs to neither, because row headings start at row 1 and column headings at
        // the first column that is not fixed.
        const bool rowSelected = col < FixedCols() && row >= 1 && row >= sel.Top && row <= sel.Bottom;
        const bool colSelected = row < FixedRows() && col >= sel.Left && col <= sel.Right && col >= FixedCols();
        if (rowSelected || colSelected) {
          s.Background = KySelectedHeaderColor;
          s.Text = kBlack;
          s.SelectedHeader = true;
        }
      }
      // DropColumn is the boundary at its left edge, and the two boundaries of the dragged column
      // itself get no markers. When column 3 is dragged, positions 3 and 4 show none, while
      // position 5 marks the left of column 5 and the right of column 4.
      if (row == 0 && DropColumn >= 0 && (DragColumn < DropColumn - 1 || DropColumn < DragColumn)) {
        if (col == DropColumn && col >= FixedCols()) s.DropMarkers |= KyDropMarkerLeft;
        // The last fixed column is let in here so that a drop in front of the first movable column
        // still gets its right-hand half.
        if (col == DropColumn - 1 && col >= FixedCols() - 1) s.DropMarkers |= KyDropMarkerRight;
      }
      if (row == 0 && DropColumn >= 0 && col == DragColumn) s.DropMarkers |= KyDropMarkerFrame;
      // The option works as two bits: 1 shows the key tags set further down, 2 shows these heading
      // colours, 3 shows both. Key columns come before required ones, so a required key column
      // gets the key colour.
      const int types = TKyCaseInfoOptions::getCaseInfoColumnHeadingTypes();
      if (row == 0 && layout_ && (types == 2 || types == 3) && col < layout_->ColumnCount()) {
        if (layout_->GetColumnPrimaryKeyIndex(col) > 0 || layout_->GetColumnSecondaryKeyIndex(col) > 0) {
          s.Background = s.SelectedHeader ? KySelectedKeyFieldHeaderColor() : KyKeyFieldHeaderColor();
          s.Text = kBlack;
        } else if (layout_->IsColumnRequired(col)) {
          s.Background = s.SelectedHeader ? KySelectedRequiredFieldHeaderColor() : KyRequiredFieldHeaderColor();
          s.Text = kBlack;
        }
      }
    } else {
      // A colour from the cell's value wins over a dynamic background, and both win over the row
      // highlights and the sort tint.
      const int c = GetCellColor(col, row);
      if (c >= 0) {
        s.Background = static_cast<TKyColor>(c);
        if (!chosen) s.Text = KyInverseColor(s.Background);
        s.ValueColoured = true;
      } else if (dynamicBackground >= 0) {
        s.Background = static_cast<TKyColor>(dynamicBackground) & 0x00FFFFFFu;
      } else {
        if (TKyCaseInfoOptions::getSEOCaseInfoHighlightSelected() && record && record->GetSelected())
          s.Background = KyResolveColor(TKyCaseInfoOptions::getSEOCaseInfoHighlightSelectedColor());
        else if (IsRowHighlighted(row))
          s.Background = HighlightColor;
        // Not part of the chain above, so in a sort column the tint replaces the selected-record
        // and highlighted-row colours.
        if (IsSortColumn(col)) s.Background = KyResolveColor(TKyCaseInfoOptions::getCaseInfoRowTintColor());
      }
    }
    // 7. Selection.
    const bool severalCells = sel.Left != sel.Right || sel.Top != sel.Bottom;
    const bool inside = col >= sel.Left && col <= sel.Right && row >= sel.Top && row <= sel.Bottom;
    const bool colourField = !fixed && record && IsColorCell(col, row);
    if (severalCells && inside && !fixed) {
      s.InSelection = true;
      // An anchor of -1 means no fill is in progress, and the whole selection is just shifted in
      // lightness. During a fill only the anchor's column takes the fill colour, unless all
      // selected columns are being filled.
      if (FillAnchorCol == -1) {
        s.Background = ShiftLightness(s.Background, 0.2);
      } else if (col == FillAnchorCol || FillAllSelectedColumns) {
        s.FillRange = true;
        if (!colourField) s.Background = KyResolveColor(TKyCaseInfoOptions::getCaseInfoDataFillColor());
      }
    }
    // 8. A disabled control.
    if (!Enabled) {
      s.Text = KyResolveColor(TKyCaseInfoOptions::getCaseInfoInactiveColor());
      if (fixed) s.Background = KyResolveColor(TKyCaseInfoOptions::getCaseInfoInactiveFixedCellColor());
    }
    // 10-11. Sort marker and key tag.
    if (row == 0 && RecordCount() > 0) SortMarkerOf(col, s.SortDirection, s.SortLevel);
    if (row < FixedRows() && layout_ && col < layout_->ColumnCount() &&
        (TKyCaseInfoOptions::getCaseInfoColumnHeadingTypes() & 1))
      s.KeyTag = KyKeyFieldTag(layout_->GetColumnPrimaryKeyIndex(col), layout_->GetColumnSecondaryKeyIndex(col),
                               layout_->IsColumnRequired(col));
    s.Align = CellDrawKind(col, row);
    // 13. Colour fields.
    if (colourField && Enabled) {
      // Only text that is a whole number makes a colour cell; blank or other text leaves it an
      // ordinary cell. Any negative number is reduced to -1, meaning no colour, and is drawn with
      // NoneColour.
      const std::optional<std::int32_t> value = WholeTextToInt(TrimBlankView(Cell(row, col)));
      if (value) {
        s.ColourCell = true;
        s.ColourValue = *value < 0 ? -1 : *value;
        s.NoneColour = CanEditCells() < 1 ? fontColour : KyResolveColor(TKyCaseInfoOptions::getCaseInfoToggleColor());
        if (*value >= 0) {
          TKyColor fill = static_cast<TKyColor>(*value) & 0x00FFFFFFu;
          // The swatch covers the shaded background, so it gets the same lightness shift; without
          // it a selected colour cell would not look selected.
          if (s.InSelection && FillAnchorCol == -1) fill = ShiftLightness(fill, 0.2);
          s.ColourValue = static_cast<int>(fill);
        }
      }
    }
    // 14. The current cell.
    if (col == CurrentCol() && row == CurrentRow()) {
      s.Current = true;
      // Over a filled swatch the normal font colour might not show, so the frame takes the
      // contrast of the swatch's final colour, after any selection shift.
      s.FrameColour = s.ColourCell && s.ColourValue >= 0 ? KyContrastColor(static_cast<TKyColor>(s.ColourValue))
                                                           : fontColour;
      s.FillHandle = !fixed && IsCellEditable(col, row) && RangeSelect && !severalCells;
    }
  } catch (...) {
    // A cell that cannot be judged stays plain; the grid is refreshed after the paint.
    if (RecoverOnDrawError) relinkPending_ = true;
  }
  return s;
}

// Meant to be called once the paint is over; it does nothing unless a cell failed. The flag is
// cleared first, so a failure during the refresh can request another round instead of being wiped
// out.
void TKyStringGrid::RecoverAfterPaint() {
  if (!relinkPending_) return;
  relinkPending_ = false;
  MarkRecordsChanged();
  RefreshData();
}

namespace {

// The text stored in the heading cell wins, and the column's own header is used only when that is
// empty and the column has a field.
std::string HeadingText(const TKyStringGrid& grid, int col) {
  std::string text = grid.Cell(0, col);
  if (text.empty() && grid.FieldTypeOfColumn(col) != 0) text = WideToUTF8(grid.GetColHeader(col));
  return text;
}

}  // namespace

// Text is wrapped only when the option is on and it does not fit beside the marker and the tag.
// Text that fits is returned as it is, with its spacing untouched.
std::vector<std::string> TKyStringGrid::HeaderLines(int col, const std::function<int(const std::string&)>& width) {
  const std::string text = HeadingText(*this, col);
  if (!TKyCaseInfoOptions::getUseColumnHeadingWordWrap()) return {text};
  const int room = HeadingRoom(col, ColWidth(col), width);
  if (width(text) > room) return KyWrapHeaderText(text, room, width);
  return {text};
}

int TKyStringGrid::HeadingRoom(int col, int width, const std::function<int(const std::string&)>& textWidth) {
  const TKyCellStyle s = CellStyle(col, 0);
  int room = width;
  if (s.SortDirection >= 0) room -= SortMarkerWidth();
  if (!s.KeyTag.empty())
    if (const int w = textWidth(s.KeyTag); w < room) room -= w + Zoomed(Zoom(), 2);
  return std::max(room - 4, 1);
}

int TKyStringGrid::MeasureHeadingWidth(int col, const std::function<int(const std::string&)>& textWidth) {
  const std::string text = HeadingText(*this, col);
  int needs = 0;
  if (TKyCaseInfoOptions::getUseColumnHeadingWordWrap()) {
    // A limit of 1 puts each word on its own line, so the widest word sets the width a wrapping
    // heading needs.
    for (const std::string& line : KyWrapHeaderText(text, 1, textWidth)) needs = std::max(needs, textWidth(line));
  } else {
    needs = textWidth(text);
  }
  if (needs == 0) return 0;
  // What shares a section wide enough for all of it.
  constexpr int kWide = 1 << 20;
  // Asking for the room in a huge section and subtracting it gives exactly what the marker, tag
  // and padding take up. If they take 50 and the text needs 60, the result is 110. Using
  // HeadingRoom for this keeps the measured width in agreement with the width HeaderLines wraps
  // to.
  return needs + kWide - HeadingRoom(col, kWide, textWidth);
}

int TKyStringGrid::UpdateHeaderRowHeight(const std::function<int(const std::string&)>& width) {
  const double zoom = Zoom();
  const int fontHeight = std::abs(font_.Height);
  // The configured margin grows to a quarter of the font height when that is larger, so big fonts
  // are not cramped.
  const int margin = std::max(Zoomed(zoom, textTopMargin_), fontHeight / 4);
  int lines = 1;
  int needed = Zoomed(zoom, DefaultRowHeight()) + 2 * margin + 1;
  // Every column counts, the first too: a grid whose first column holds data heads it like the rest.
  for (int c = 0; c < ColCount(); ++c) {
    const auto wrapped = HeaderLines(c, width);
    // Wrapping can return no lines for a heading of nothing but spaces, which still counts as one
    // line.
    const int n = std::max(static_cast<int>(wrapped.size()), 1);
    lines = std::max(lines, n);
    // Only wrapped headings can raise the height. With zoom 1, row height 18, font height 12 and
    // margin 3, a single line needs 18 + 6 + 1 = 25, and a heading of three lines raises that to
    // 36 + 6 = 42.
    if (n > 1) needed = std::max(needed, fontHeight * n + 2 * margin);
  }
  HeaderLineCount = lines;
  headerRowHeight_ = needed;
  return needed;
}

}  // namespace ky
