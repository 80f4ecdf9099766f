// A record grid saved as an HTML table. Cell texts and the caption are escaped (names read
// from other programs' files may hold markup characters) and attribute values are quoted, so
// the page is valid HTML whatever the records hold.
#include <cstdio>

#include "foundation/CaptionLookup.h"
#include "foundation/SafeFileWrite.h"
#include "foundation/StringClass.h"
#include "grids/stringgrid/KyStringGrid.h"
#include "options/CaseInfoOptions.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

std::u16string KyStringGridHtmlMsg(std::string_view key) { return GetMsgText("KyStringGrid", key); }

// Replaces characters in a single pass, so the ampersand of an inserted entity is not escaped
// again. Bytes of multi-byte UTF-8 characters match no case and pass through unchanged.
std::string Escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string RowAttributes(const TKyHtmlTableFormat& f) {
  static const char* const kAlign[] = {"", " ALIGN=\"LEFT\"", " ALIGN=\"RIGHT\"", " ALIGN=\"CENTER\""};
  static const char* const kVAlign[] = {"", " VALIGN=\"TOP\"", " VALIGN=\"MIDDLE\"", " VALIGN=\"BOTTOM\""};
  std::string out;
  // 0 and values outside 1 to 3 write no attribute, and the test also keeps the index inside the
  // table. Horizontal 2 with vertical 0 gives right alignment alone.
  if (f.HorizontalAlign >= 1 && f.HorizontalAlign <= 3) out += kAlign[f.HorizontalAlign];
  if (f.VerticalAlign >= 1 && f.VerticalAlign <= 3) out += kVAlign[f.VerticalAlign];
  return out;
}

}  // namespace

TKyHtmlTableFormat& KyHtmlTableFormat() {
  // One format shared by all grids for the life of the program; SaveAsHtml writes through the
  // reference to remember the last choice.
  static TKyHtmlTableFormat format;
  return format;
}

std::string ColorToHtmlHex(TKyColor color) {
  char text[8];
  // Red is the low byte, so the bytes are written from the low end up: 0x006FC0FF gives FFC06F.
  // The masks hold each part to two digits, so text and terminator fit the buffer.
  std::snprintf(text, sizeof text, "%02X%02X%02X", color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
  return text;
}

std::string TKyStringGrid::BuildHtmlTable(const TKyHtmlTableFormat& f, bool selectionOnly) {
  int left = 1;
  int right = ColCount() - 1;
  int top = 1;
  int bottom = RecordCount();
  if (selectionOnly) {
    const TKyGridRect s = Selection();
    // A selection can reach into the header row, the fixed column or past the last record; rows 0
    // to 4 become 1 to 4. The header line is written from the column titles in either case.
    left = std::max(s.Left, 1);
    right = s.Right;
    top = std::max(s.Top, 1);
    bottom = std::min(s.Bottom, RecordCount());
  }
  std::string out = "<TABLE";
  // Zero or a negative value leaves the attribute out. The suffix goes inside the quotes, so a
  // width of 80 in percent is written as "80%".
  auto attribute = [&](const char* name, int value, const char* suffix = "") {
    if (value > 0) out += std::string(" ") + name + "=\"" + std::to_string(value) + suffix + "\"";
  };
  attribute("BORDER", f.Border);
  attribute("CELLSPACING", f.CellSpacing);
  attribute("CELLPADDING", f.CellPadding);
  attribute("WIDTH", f.Width, f.WidthPercent ? "%" : "");
  out += ">";
  const std::string caption(TrimBlankView(f.Caption));
  if (!caption.empty()) out += " <CAPTION>" + Escape(caption) + "</CAPTION>";
  out += "\n";
  const std::string rowStart = "<TR" + RowAttributes(f) + ">\n";
  out += rowStart;
  for (int c = left; c <= right; ++c)
    out += "<TH>" + Escape(TrimBlankView(WideToUTF8(GetColHeader(c)))) + "</TH>\n";
  out += "</TR>\n";
  // The three colours are worked out once and outlive the loop, which only points at them.
  const std::string limit = ColorToHtmlHex(KyResolveColor(TKyCaseInfoOptions::getCaseInfoLimitColor()));
  const std::string toggle = ColorToHtmlHex(KyResolveColor(TKyCaseInfoOptions::getCaseInfoToggleColor()));
  const std::string enter = ColorToHtmlHex(KyResolveColor(TKyCaseInfoOptions::getCaseInfoEnterColor()));
  for (int r = top; r <= bottom; ++r) {
    out += rowStart;
    const TKyObject* record = GetRecord(r);
    for (int c = left; c <= right; ++c) {
      const std::string text = Escape(TrimBlankView(GetCellText(r, c)));
      const std::uint16_t fieldType = FieldTypeOfColumn(c);
      // Null means a plain cell. The first match wins: a value at its limit is shown as such even
      // if the field also toggles or can be entered. Toggle cells are tested without the
      // permission check, so they keep their colour in a read-only grid.
      const std::string* colour = nullptr;
      if (record && fieldType != 0 && record->IsFieldAtLimit(fieldType, CellFieldLocation(r, c)))
        colour = &limit;
      else if (IsToggleCell(c, r, false))
        colour = &toggle;
      else if (IsCellEditable(c, r))
        colour = &enter;
      if (colour)
        out += "<TD><FONT COLOR=\"#" + *colour + "\">" + text + "</FONT></TD>\n";
      else
        out += "<TD>" + text + "</TD>\n";
    }
    out += "</TR>\n";
  }
  out += "</TABLE>\n";
  return out;
}

// Returns true only once the file is written; cancelling either chooser or a failed write gives
// false.
bool TKyStringGrid::SaveAsHtml() {
  IKyGridFrontEnd& frontEnd = KyGridFrontEnd();
  std::optional<TKyHtmlTableFormat> format = frontEnd.ChooseHtmlTableFormat(KyHtmlTableFormat());
  if (!format) return false;
  format->Caption = std::string(TrimBlankView(format->Caption));
  // The caption is not kept for the next export.
  KyHtmlTableFormat() = *format;
  // The settings are stored before a file is chosen, so they are remembered even if that step is
  // cancelled. Only the shared copy loses its caption; this export still uses the one in format.
  KyHtmlTableFormat().Caption.clear();
  const std::optional<std::string> file = frontEnd.ChooseSaveFile("HTML Files|*.htm", ".htm");
  if (!file) return false;
  bool selectionOnly = false;
  const TKyGridRect s = Selection();
  // The question comes up only when more than one cell is selected. Any answer but Yes saves the
  // whole table.
  if (s.Bottom > s.Top || s.Right > s.Left)
    selectionOnly = KyMessageDlg(KyStringGridHtmlMsg("KYS_Msg_DoyouwanttosaveonlytheselectedcellsashtmlOtherwise:1") + u"\r\n" +
                                     KyStringGridHtmlMsg("KYS_Msg_DoyouwanttosaveonlytheselectedcellsashtmlOtherwise:2"),
                                 KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultNo, false) == KyResultYes;
  std::string error;
  // The whole table is built in memory before the write begins, and the error text filled in by a
  // failure ends the message.
  if (!WriteFileSafely(*file, BuildHtmlTable(*format, selectionOnly), error)) {
    KyMessageDlg(KyStringGridHtmlMsg("KYS_Msg_AnerroroccurredwhiletryingtoencodethetableasHTMLTa:1") + u"\r\n" +
                     KyStringGridHtmlMsg("KYS_Msg_AnerroroccurredwhiletryingtoencodethetableasHTMLTa:2") + u" " +
                     UTF8ToWide(error),
                 KyDlgError, KyBtnOK, 0, KyResultOK, false);
    return false;
  }
  KyMessageDlg(KyStringGridHtmlMsg("KYS_Msg_ThetablewassavedasHTMLtofile") + UTF8ToWide(TrimBlankView(*file)), KyDlgInformation,
               KyBtnOK, 0, KyResultOK, false);
  return true;
}

}  // namespace ky
