/*
 * Asks for a folder with Qt's file dialog limited to directories; both public functions only
 * choose the owner, title and status and leave the work to RunFolderBrowser.
 */
#include "ui/forms/BrowseForFolder.h"

#include <QApplication>
#include <QFileDialog>

#include "ui/DialogHelpers.h"

namespace ky {

namespace {

bool RunFolderBrowser(QWidget* owner, const std::string& title, const std::string& initialFolder,
                      bool showStatus, std::string& folder) {
  // Emptied first, so that each return of false below leaves no old folder behind.
  folder.clear();
  QFileDialog dialog(owner, QString::fromStdString(title));
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  dialog.setWindowModality(Qt::ApplicationModal);
  const QString start = QString::fromStdString(BrowseStartFolder(initialFolder));
  // With no start folder the dialog opens where Qt chooses.
  if (!start.isEmpty()) dialog.setDirectory(start);
  if (showStatus) {
    // The folder in view is shown after the title.
    auto show = [&dialog, title](const QString& path) {
      // An empty path gives the bare title, without the dash.
      dialog.setWindowTitle(QString::fromStdString(title) +
                            (path.isEmpty() ? QString() : QStringLiteral(" - ") + path));
    };
    QObject::connect(&dialog, &QFileDialog::directoryEntered, &dialog, show);
    QObject::connect(&dialog, &QFileDialog::currentChanged, &dialog, show);
    // The two signals report later changes only, so the start folder is shown by hand.
    show(start);
  }
  if (dialog.exec() != QDialog::Accepted) return false;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty() || chosen.constFirst().isEmpty()) return false;
  folder = chosen.constFirst().toStdString();
  return true;
}

}  // namespace

bool BrowseForFolder(const std::string& title, const std::string& initialFolder,
                     const std::string& /*rootName*/, bool showStatus, std::string& folder) {
  return RunFolderBrowser(QApplication::activeWindow(), title, initialFolder, showStatus, folder);
}

bool BrowseFolderDialog(QWidget* ownerForm, const std::string& initialFolder,
                        std::string& folder) {
  // Without a form the active window becomes the owner, so the dialog still opens above the
  // application.
  QWidget* owner = ownerForm != nullptr ? ownerForm : QApplication::activeWindow();
  return RunFolderBrowser(owner, "Browse for a folder", initialFolder, true, folder);
}

}  // namespace ky
