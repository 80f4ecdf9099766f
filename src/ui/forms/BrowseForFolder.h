// The folder browser: asks the user for an existing folder.
#pragma once

#include <string>

class QWidget;

namespace ky {

// Opens the folder browser with `title`, starting in `initialFolder` (one trailing separator
// removed), modal over the application's windows. `rootName` names the top of the tree the
// platform's browser offers (the platform's own tree is used here) and `showStatus` asks for
// the chosen path to be shown while browsing. True with the chosen folder in `folder`; False
// with `folder` empty when cancelled.
bool BrowseForFolder(const std::string& title, const std::string& initialFolder,
                     const std::string& rootName, bool showStatus, std::string& folder);

// BrowseForFolder with the title "Browse for a folder", the root "Desktop" and the status.
bool BrowseFolderDialog(QWidget* ownerForm, const std::string& initialFolder,
                        std::string& folder);

}  // namespace ky
