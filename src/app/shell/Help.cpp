#include "app/shell/Help.h"

#include <filesystem>
#include <fstream>
#include <cstdint>
#include <map>

#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

namespace fs = std::filesystem;

// At most this many lines of a map are read.
constexpr int kMaxMapLines = 100000;

bool Exists(const std::string& file) {
  std::error_code ec;
  return !file.empty() && fs::is_regular_file(file, ec);
}

bool ShowTopicOrContents(const std::string& helpFile, int context, const TKyHelpHooks& hooks) {
  if (!Exists(helpFile) || !hooks.ShowPage) return false;
  const std::optional<std::string> page = HelpPageOf(helpFile, context);
  if (page && hooks.ShowPage(*page)) return true;
  const std::optional<std::string> contents = HelpPageOf(helpFile, 0);
  return contents && hooks.ShowPage(*contents);
}

}  // namespace

std::optional<std::string> HelpPageOf(const std::string& helpFile, int context) {
  std::ifstream in(helpFile, std::ios::binary);
  if (!in) return std::nullopt;
  std::map<int, std::string> pages;
  std::string line;
  for (int n = 0; n < kMaxMapLines && std::getline(in, line); ++n) {
    const std::string_view text = TrimBlankView(line);
    if (text.empty() || text.front() == '#') continue;
    const std::size_t cut = text.find_first_of(" \t");
    if (cut == std::string_view::npos) continue;
    const std::optional<std::int64_t> number = WholeTextToInt64(text.substr(0, cut));
    const std::string_view page = TrimBlankView(text.substr(cut));
    if (number && !page.empty()) pages.emplace(static_cast<int>(*number), std::string(page));
  }
  const fs::path folder = fs::path(helpFile).parent_path();
  auto at = pages.find(context);
  if (at == pages.end()) at = pages.find(0);
  return (folder / (at == pages.end() ? std::string("index.html") : at->second)).string();
}

bool ShowHelpContext(std::string& helpFile, int context, const TKyHelpHooks& hooks) {
  if (ShowTopicOrContents(helpFile, context, hooks)) return true;
  const std::u16string text = GetMsgText("MainForm", "KYS_Msg_UnableOpenHelpFile") + UTF8ToWide(helpFile) + u"\n" +
                              GetMsgText("MainForm", "KYS_Msg_WouldLikeBrowseAnotherHTML");
  if (KyMessageDlg(text, KyDlgInformation, KyBtnYes | KyBtnNo, 0, KyResultNo, false) != KyResultYes) return false;
  SetHelpFile(helpFile, hooks);
  return ShowTopicOrContents(helpFile, context, hooks);
}

bool SetHelpFile(std::string& helpFile, const TKyHelpHooks& hooks) {
  if (!hooks.ChooseHelpFile) return false;
  const std::optional<std::string> chosen = hooks.ChooseHelpFile(Exists(helpFile) ? helpFile : std::string());
  if (!chosen) return false;
  if (!Exists(*chosen)) {
    KyShowMessageOK(GetMsgText("MainForm", "KYS_Msg_FileSpecifiedDoesNotExist"));
    return false;
  }
  helpFile = *chosen;
  return true;
}

}  // namespace ky
