// The program's help: HTML pages and a map from help context numbers to pages. The help file
// the program keeps (its name ends in ".CHM") is that map: one line per context, the number
// and the page's file name relative to the map's folder; blank lines and lines starting with
// '#' are skipped, and context 0 names the contents page ("index.html" when the map has no
// line 0). The pages are shown by the desktop's browser (a hook).
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace ky {

// The page that shows a context: the context's page, or the contents page when the map lacks
// the context. None when the map cannot be read.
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

}  // namespace ky
