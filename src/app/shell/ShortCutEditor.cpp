#include "app/shell/ShortCutEditor.h"

#include <filesystem>

#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

std::string Upper(std::string_view text) { return AsciiUpperText(TrimBlankView(text)); }

// A placement edit's text as a number, or its default.
double NumberOr(const std::string& text, double fallback) {
  return WholeTextToReal(TrimBlankView(text)).value_or(fallback);
}

std::string NumberText(double value) { return FormatRealRoundTrip(value); }

}  // namespace

std::vector<std::uint16_t> ShortCutKeyRows(bool includeF13ToF24) {
  std::vector<std::uint16_t> rows;
  const int last = includeF13ToF24 ? 24 : 12;
  for (const std::uint16_t modifiers :
       {std::uint16_t(0), KyShortCutShift, KyShortCutCtrl, std::uint16_t(KyShortCutShift | KyShortCutCtrl)})
    for (int n = 1; n <= last; ++n) rows.push_back(static_cast<std::uint16_t>(modifiers | (KyKeyF1 + n - 1)));
  return rows;
}

std::u16string ShortCutRowText(std::uint16_t key, const TKyShortCut* shortCut) {
  std::u16string text = UTF8ToWide(ShortCutToText(key));
  if (!shortCut) {
    if (key == KyKeyF1) text += u" Help : Opens the on-line help";
    return text;
  }
  const std::string type = Upper(shortCut->ActionType);
  const std::filesystem::path file(shortCut->Argument(0));
  const std::string place = file.filename().string() + " : " + file.parent_path().string();
  if (type == "ONELINEVIEW") text += u" Oneline : " + UTF8ToWide(place);
  else if (type == "SCRIPTEXEC") text += u" Script : " + UTF8ToWide(place);
  return text;
}

TKyShortCutEditorValues ShortCutEditorValuesOf(const TKyShortCut* shortCut) {
  TKyShortCutEditorValues v;
  if (!shortCut) return v;
  const std::string type = Upper(shortCut->ActionType);
  if (type == "ONELINEVIEW") {
    v.Page = 0;
    v.OnelineFile = shortCut->Argument(0);
    v.View = shortCut->Argument(1);
    const std::string mode = Upper(shortCut->Argument(2));
    v.WindowMode = mode.empty() ? 0 : mode[0] == 'B' ? 1 : mode[0] == 'N' ? 2 : 0;
    const double width = NumberOr(shortCut->Argument(3), 80), height = NumberOr(shortCut->Argument(4), 80);
    const double left = NumberOr(shortCut->Argument(5), 10), top = NumberOr(shortCut->Argument(6), 10);
    v.ChangeSize = width > 0 || height > 0;
    if (v.ChangeSize) {
      v.Width = NumberText(width);
      v.Height = NumberText(height);
      v.Left = NumberText(left);
      v.Top = NumberText(top);
    }
    const std::string where = Upper(shortCut->Argument(7));
    v.Placement = where == "EMBED" ? 3 : where == "FULL" ? 2 : where == "MAX" ? 1 : 0;
    v.Borderless = Upper(shortCut->Argument(8)) == "YES";
  } else if (type == "SCRIPTEXEC") {
    v.Page = 1;
    v.AuxFile = shortCut->Argument(0);
    v.Section = shortCut->Argument(1);
    v.CreateObjects = Upper(shortCut->Argument(2)) == "YES";
  }
  return v;
}

bool ShortCutEditorCanSave(const TKyShortCutEditorValues& v) {
  return !(v.Page == 0 ? v.OnelineFile : v.AuxFile).empty();
}

bool SaveShortCutFromEditor(std::uint16_t key, const TKyShortCutEditorValues& v) {
  if (key == KyKeyF1) {
    KyMessageDlg(GetMsgText("KyShortCuts", "KYS_Msg_F1IsUsedAsAShortCutKey") +
                     GetMsgText("KyShortCuts", "KYS_Msg_YouAreNotAlloedToAssign"),
                 KyDlgInformation, KyBtnOK, 0, KyResultOK, false);
    return false;
  }
  if (!ShortCutEditorCanSave(v)) return false;
  std::string type;
  std::vector<std::string> arguments;
  if (v.Page == 0) {
    static const char* const kModes[] = {"CLOSE", "BRINGTOFRONT", "NEW"};
    static const char* const kPlacements[] = {"NEW", "MAX", "FULL", "EMBED"};
    type = "ONELINEVIEW";
    arguments = {v.OnelineFile, v.View, kModes[v.WindowMode >= 0 && v.WindowMode < 3 ? v.WindowMode : 0]};
    if (v.ChangeSize) arguments.insert(arguments.end(), {v.Width, v.Height, v.Left, v.Top});
    else arguments.insert(arguments.end(), {"0.0", "0.0", "0.0", "0.0"});
    arguments.push_back(kPlacements[v.Placement >= 0 && v.Placement < 4 ? v.Placement : 0]);
    arguments.push_back(v.Borderless ? "YES" : "NO");
  } else {
    type = "SCRIPTEXEC";
    arguments = {v.AuxFile, v.Section, v.CreateObjects ? "YES" : "NO"};
  }
  TKyShortCut& item = KyShortCuts().Set(key);
  item.ActionType = type;
  item.Arguments = std::move(arguments);
  return true;
}

}  // namespace ky
