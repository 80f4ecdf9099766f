// The program's help: HTML pages and a map from help context numbers to pages. The help file
// the program keeps (its name ends in ".CHM") is that map: one line per context or range of
// contexts ("2005-2073"), then the page's file name relative to the map's folder, with the
// section after '#' ("help/grids.html#find"); blank lines and lines starting with '#' are
// skipped. A context's own line wins over a range, an earlier range over a later one, and
// context 0 names the contents page ("index.html" when the map has no line 0). The user
// guide the build makes from docs/guide is installed beside the program with its map
// (KORVANTO.CHM). The pages are shown by the desktop's browser (a hook).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ky {

// The help map beside the program (its folder and "KORVANTO.CHM"): the help file of a program
// whose settings name none.
std::string DefaultHelpFile();

// The page that shows a context ("folder/page.html#section"): the context's page, or the
// contents page when the map lacks the context or its page is missing. None when the map
// cannot be read.
std::optional<std::string> HelpPageOf(const std::string& helpFile, int context);

struct TKyHelpHooks {
  // Shows a page; false when it could not be shown.
  std::function<bool(const std::string& page)> ShowPage;
  // The dialog that chooses another help file: the chosen name, none when cancelled.
  std::function<std::optional<std::string>(const std::string& present)> ChooseHelpFile;
};

// Every help request of the program: the topic of the context, else the contents; when the
// help cannot be shown the user is asked whether to choose another help file (then the topic
// is shown from it, without a second question). Returns whether a page was shown.
bool ShowHelpContext(std::string& helpFile, int context, const TKyHelpHooks& hooks);
// "Set Help File...": an existing chosen file becomes the help file; a missing one is
// refused with a message and the name stays. Returns whether the name changed.
bool SetHelpFile(std::string& helpFile, const TKyHelpHooks& hooks);

// Whether a web command may open the address: an http:// or https:// address (any case) with
// a host and no blanks or control characters. Anything else (a file, a program, another
// scheme) is refused.
bool IsWebPageAddress(std::string_view address);

}  // namespace ky
