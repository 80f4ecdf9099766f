/*
 * Answers core code's file requests with a Qt dialog: the filter text becomes Qt name filters, the
 * folder and file name are preset, and the chosen path returns as UTF-8 text, or nullopt when the
 * user cancels. InstallQtFileDialogs registers one such object through SetKyFileDialogs and keeps
 * it alive in a function static.
 */
#include "case/forms/FileDialogs.h"

#include <memory>
#include <vector>

#include <QFileDialog>
#include <QFileInfo>

#include "foundation/StringClass.h"
#include "objects/KyObjectText.h"

namespace ky {

QStringList QtNameFilters(const std::string& filter) {
  QStringList filters;
  const std::vector<std::string> parts = StringClass::SplitAtChar(filter, '|');
  // Only whole pairs are read, so a last text without a pattern part is ignored. "Aux|*.aux;*.txt"
  // gives "Aux (*.aux *.txt)".
  for (std::size_t k = 0; k + 1 < parts.size(); k += 2) {
    const QString text = QString::fromStdString(TrimCopy(parts[k]));
    QString patterns = QString::fromStdString(TrimCopy(parts[k + 1]));
    if (patterns.isEmpty()) continue;
    patterns.replace(';', ' ');
    patterns = patterns.simplified();
    filters << (text.contains('(') ? text : (text.isEmpty() ? patterns : text + " (" + patterns + ")"));
  }
  return filters;
}

std::optional<std::string> TQtFileDialogs::BrowseForFile(bool open, const std::string& defaultExt,
                                                         const std::string& fileName, const std::string& title,
                                                         const std::string& filter) {
  QFileDialog dialog(owner_, QString::fromStdString(title));
  // The program's own dialog: the same on every platform, and usable without a desktop.
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  dialog.setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  if (!defaultExt.empty()) dialog.setDefaultSuffix(QString::fromStdString(defaultExt));
  const QStringList filters = QtNameFilters(filter);
  if (!filters.isEmpty()) dialog.setNameFilters(filters);
  if (!fileName.empty()) {
    const QFileInfo start(QString::fromStdString(fileName));
    // A folder that does not exist is skipped, but the file name is still preselected.
    if (start.dir().exists()) dialog.setDirectory(start.dir());
    dialog.selectFile(start.fileName());
  }
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return std::nullopt;
  return chosen.first().toStdString();
}

void InstallQtFileDialogs(QWidget* owner) {
  static std::unique_ptr<TQtFileDialogs> installed;
  auto dialogs = std::make_unique<TQtFileDialogs>(owner);
  // The new object is registered before the assignment below destroys the old one, so the
  // registered pointer does not dangle in between.
  SetKyFileDialogs(dialogs.get());
  installed = std::move(dialogs);
}

}  // namespace ky
