/*
 * Turns a help context number into an HTML page by way of a text map and has a hook show it.
 * ShowHelpContext tries the topic, then the contents page; when that fails it either reports that
 * the browser did not open an existing page or offers to choose another help file and tries once
 * more. The map is read afresh on each lookup, so a changed file takes effect at once. The caller
 * owns the help file's name, and SetHelpFile is what replaces it. IsWebPageAddress stands apart as
 * a filter for addresses.
 */
#include "app/shell/Help.h"

#include <cctype>

#include <filesystem>
#include <fstream>
#include <cstdint>
#include <map>
#include <vector>

#include "foundation/CaptionList.h"
#include "foundation/CaptionLookup.h"
#include "foundation/FileStringList.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

namespace fs = std::filesystem;

// At most this many lines of a map are read.
constexpr int kMaxMapLines = 100000;

// A folder, an empty name or a path that cannot be examined all count as not there, without an
// exception.
bool Exists(const std::string& file) {
  std::error_code ec;
  return !file.empty() && fs::is_regular_file(file, ec);
}

bool ShowTopicOrContents(const std::string& helpFile, int context, const TKyHelpHooks& hooks) {
  if (!Exists(helpFile) || !hooks.ShowPage) return false;
  const std::optional<std::string> page = HelpPageOf(helpFile, context);
  // HelpPageOf already falls back to the contents for an unknown topic; the second try below
  // serves the case where the hook could not show the topic's page.
  if (page && hooks.ShowPage(*page)) return true;
  const std::optional<std::string> contents = HelpPageOf(helpFile, 0);
  return contents && hooks.ShowPage(*contents);
}

}  // namespace

std::string DefaultHelpFile() { return (fs::path(ProgramFolder()) / "KORVANTO.CHM").string(); }

std::optional<std::string> HelpPageOf(const std::string& helpFile, int context) {
  std::ifstream in(helpFile, std::ios::binary);
  if (!in) return std::nullopt;
  // A mark left in place would stick to the first line's number and make that line unreadable as a
  // context.
  SkipByteOrderMark(in);
  struct TRange {
    std::int64_t First, Last;
    std::string Page;
  };
  std::map<std::int64_t, std::string> pages;
  std::vector<TRange> ranges;
  std::string line;
  // Blank lines and remarks count towards the limit too.
  for (int n = 0; n < kMaxMapLines && std::getline(in, line); ++n) {
    const std::string_view text = TrimBlankView(line);
    if (text.empty() || text.front() == '#') continue;
    const std::size_t cut = text.find_first_of(" \t");
    if (cut == std::string_view::npos) continue;
    const std::string_view numbers = text.substr(0, cut);
    const std::string_view page = TrimBlankView(text.substr(cut));
    if (page.empty()) continue;
    // The search starts at the second character so that a leading minus stays a sign: "-5" is one
    // context, while "2005-2073" is cut at position 4.
    const std::size_t dash = numbers.find('-', 1);
    const std::optional<std::int64_t> first = WholeTextToInt64(numbers.substr(0, dash));
    if (!first) continue;
    if (dash == std::string_view::npos) {
      // emplace keeps the first entry, so a repeated context number does not replace the earlier
      // page.
      pages.emplace(*first, std::string(page));
      continue;
    }
    const std::optional<std::int64_t> last = WholeTextToInt64(numbers.substr(dash + 1));
    // A range whose end is unreadable or lies below its start is dropped.
    if (last && *last >= *first) ranges.push_back({*first, *last, std::string(page)});
  }
  const fs::path folder = fs::path(helpFile).parent_path();
  // A page of the map as a path below the map's folder, with its section; none when the page
  // is not there.
  const auto there = [&folder](const std::string& page) -> std::optional<std::string> {
    // The section is cut off for the file test and put back afterwards: "help/grids.html#find"
    // looks for "help/grids.html".
    const std::size_t hash = page.find('#');
    const fs::path file = folder / page.substr(0, hash);
    if (!Exists(file.string())) return std::nullopt;
    return file.string() + (hash == std::string::npos ? std::string() : page.substr(hash));
  };
  std::optional<std::string> found;
  // An own line whose page is missing leaves found empty, so the ranges still get their turn.
  if (const auto at = pages.find(context); at != pages.end()) found = there(at->second);
  for (std::size_t i = 0; !found && i < ranges.size(); ++i)
    if (context >= ranges[i].First && context <= ranges[i].Last) found = there(ranges[i].Page);
  if (found) return found;
  const auto contents = pages.find(0);
  // The contents path is returned without a look at the disk, so a result does not prove that the
  // page exists; ShowHelpContext tests that itself.
  return (folder / (contents == pages.end() ? std::string("index.html") : contents->second)).string();
}

bool ShowHelpContext(std::string& helpFile, int context, const TKyHelpHooks& hooks) {
  if (ShowTopicOrContents(helpFile, context, hooks)) return true;
  // The map and the page it names are there: what failed is the browser, not the help file.
  if (const std::optional<std::string> page = Exists(helpFile) && hooks.ShowPage ? HelpPageOf(helpFile, context)
                                                                                 : std::nullopt;
      page && Exists(page->substr(0, page->find('#')))) {
    KyShowMessageOK(GetMsgText("MainForm", "KYS_Msg_NoBrowserForHelp:1") + UTF8ToWide(*page) +
                    GetMsgText("MainForm", "KYS_Msg_NoBrowserForHelp:2"));
    return false;
  }
  const std::u16string text = GetMsgText("MainForm", "KYS_Msg_UnableOpenHelpFile") + UTF8ToWide(helpFile) + u"\n" +
                              GetMsgText("MainForm", "KYS_Msg_WouldLikeBrowseAnotherHTML");
  if (KyMessageDlg(text, KyDlgInformation, KyBtnYes | KyBtnNo, 0, KyResultNo, false) != KyResultYes) return false;
  // The result is not needed: after a cancelled or refused choice the name is unchanged and the
  // retry uses the old file.
  SetHelpFile(helpFile, hooks);
  return ShowTopicOrContents(helpFile, context, hooks);
}

bool SetHelpFile(std::string& helpFile, const TKyHelpHooks& hooks) {
  if (!hooks.ChooseHelpFile) return false;
  // The dialog is given the present file only while it exists, otherwise an empty name.
  const std::optional<std::string> chosen = hooks.ChooseHelpFile(Exists(helpFile) ? helpFile : std::string());
  if (!chosen) return false;
  if (!Exists(*chosen)) {
    KyShowMessageOK(GetMsgText("MainForm", "KYS_Msg_FileSpecifiedDoesNotExist"));
    return false;
  }
  helpFile = *chosen;
  return true;
}

bool IsWebPageAddress(std::string_view address) {
  std::string lower;
  for (const char c : address) {
    // The cast matters where char is signed: bytes of UTF-8 letters would be negative there and be
    // refused as control characters.
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7F) return false;
    lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  // The scheme must be followed by something other than a slash, so a bare scheme or one with a
  // third slash has no host and is refused.
  for (const std::string_view scheme : {std::string_view("http://"), std::string_view("https://")})
    if (lower.rfind(scheme, 0) == 0) return lower.size() > scheme.size() && lower[scheme.size()] != '/';
  return false;
}

}  // namespace ky
