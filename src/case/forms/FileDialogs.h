// The front end's file dialogs on Qt: what core code asks through FileClass::BrowseForFile
// (the record's own post-contingency auxiliary file a contingency grid's click chooses,
// among others) is shown in a Qt file dialog owned by the given window.
#pragma once

#include <optional>
#include <string>

#include <QStringList>

#include "objects/FileClass.h"

class QWidget;

namespace ky {

class TQtFileDialogs : public IKyFileDialogs {
 public:
  explicit TQtFileDialogs(QWidget* owner = nullptr) : owner_(owner) {}
  std::optional<std::string> BrowseForFile(bool open, const std::string& defaultExt, const std::string& fileName,
                                           const std::string& title, const std::string& filter) override;

 private:
  QWidget* owner_;
};

// Qt name filters from "text|pattern|text|pattern..." pairs: the text as it stands when
// it names its patterns in brackets, else the text followed by the patterns in brackets
// (patterns split at ';' are joined with blanks). A pair without a pattern is dropped.
QStringList QtNameFilters(const std::string& filter);

// Installs one process-wide set of dialogs owned by the window (replacing the dialogs
// installed before).
void InstallQtFileDialogs(QWidget* owner);

}  // namespace ky
