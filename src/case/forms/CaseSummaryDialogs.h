// The "Case Description" dialog: edits the free text lines kept with the case, one memo
// line per description line, and the "Case Summary" dialog: the case's device counts and
// totals (in the case's display mode), its slack buses and its path, all read from the
// case information object.
#pragma once

#include <string>
#include <vector>

#include "ui/forms/RootDialogForm.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace ky {

class TKyCaseInformation;
class TPowerSystem;

class TCaseDescription : public TRootDialogForm {
  Q_OBJECT

 public:
  explicit TCaseDescription(QWidget* owner = nullptr);

  static constexpr int HelpContext() { return 2030; }

  // The "Version" label: the program's version and build date after their captions.
  void SetVersion(const std::string& version, const std::string& buildDate);
  // The memo from the description lines (empty for none).
  void LoadLines(const std::vector<std::string>* lines);
  // The memo's lines in order, blank lines included.
  std::vector<std::string> Lines() const;

  QPlainTextEdit* Memo() const { return memo_; }
  QLabel* VersionLabel() const { return version_; }
  QPushButton* OKButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }

 private:
  QPlainTextEdit* memo_;
  QLabel* version_;
  QPushButton* ok_;
  QPushButton* cancel_;
};

// The "Case Description..." command: shows the dialog modally on the case's description and,
// on OK, replaces the description lines by the memo's lines. True when they were replaced.
bool EditCaseDescription(QWidget* owner, TPowerSystem& ps, const std::string& version, const std::string& buildDate);

class TPFCaseSummary : public TRootDialogForm {
  Q_OBJECT

 public:
  explicit TPFCaseSummary(QWidget* owner = nullptr);

  static constexpr int HelpContext() { return 2031; }

  // Every memo from the case information object, the slack buses, the path and the script
  // label.
  void Fill(TPowerSystem& ps, bool usesScript, const std::string& path);
  // "Get Memory Usage": the heap in use, in thousands of bytes, width 6, then " KB".
  void ShowMemoryUsage();
  // Shows or hides the memory-usage edit and button.
  void ShowMemoryControls(bool visible);

  // The memo of a caption of the table ("Buses", "Load MW", "Negative Gen Mvar" ...); null
  // for an unknown caption.
  QLineEdit* Memo(const QString& caption) const;
  QListWidget* SlackBuses() const { return slack_; }
  QLineEdit* PathMemo() const { return path_; }
  QLabel* ScriptLabel() const { return script_; }
  QLineEdit* MemoryEdit() const { return memory_; }
  QPushButton* MemoryButton() const { return memoryButton_; }
  QPushButton* PrintButton() const { return print_; }
  QPushButton* CloseButton() const { return close_; }

 private:
  std::vector<std::pair<QString, QLineEdit*>> memos_;
  QListWidget* slack_;
  QLineEdit* path_;
  QLabel* script_;
  QLineEdit* memory_;
  QPushButton* memoryButton_;
  QPushButton* print_;
  QPushButton* close_;
};

// The case summary command: fills the dialog, titles it with the caption prefix and the
// display mode's caption, hides the memory-usage controls and shows it modally.
void ShowCaseSummary(QWidget* owner, TPowerSystem& ps, bool usesScript, const std::string& path,
                     const QString& captionPrefix);

}  // namespace ky
