// The keyboard shortcut settings: the function keys with what each does, the editors of the
// chosen key's shortcut (open a oneline, or run a section of an auxiliary file) and the
// rotation through the oneline shortcuts. The table is core (app/shell/ShortCuts.h); the
// editors' rules are app/shell/ShortCutEditor.h.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/shell/ShortCutEditor.h"
#include "ui/forms/RootDialogNonKyForm.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace ky {

class IKyLogSink;
class TPowerSystem;

class TfrmKyShortCuts : public TRootDialogNonKyForm {
  Q_OBJECT

 public:
  // With a case the table can be saved to and loaded from an auxiliary file (its records go
  // through the case, its messages to the log); without one that panel is hidden.
  explicit TfrmKyShortCuts(QWidget* owner, TPowerSystem* ownerCase = nullptr, IKyLogSink* log = nullptr);
  // Asks for the auxiliary file to save to (Save) or load; none: cancelled. The default asks
  // through the desktop's file dialog.
  using TFileAsker = std::function<std::optional<std::string>(bool save)>;
  void SetFileAsker(TFileAsker asker) { askFile_ = std::move(asker); }
  QWidget* SaveLoadPanel() const { return saveLoad_; }
  // The panel's Save and Load.
  void SaveToAuxFile();
  void LoadFromAuxFile();

  QListWidget* Keys() const { return keys_; }
  QTabWidget* Pages() const { return pages_; }
  QLineEdit* OnelineFile() const { return onelineFile_; }
  QLineEdit* AuxFile() const { return auxFile_; }
  QPushButton* SaveButton() const { return save_; }
  QPushButton* DeleteButton() const { return delete_; }
  QCheckBox* Rotate() const { return rotate_; }
  QSpinBox* RotationDelay() const { return delay_; }
  // The key of the selected row (0: none).
  std::uint16_t SelectedKey() const;
  void SelectKey(std::uint16_t key);
  // Save Shortcut, Delete Shortcut and Clear All.
  void SaveSelected();
  void DeleteSelected();
  void ClearAll();
  // Asks to save unsaved editors of the row they were edited for (leaving it, closing).
  void AskToSave();
  void done(int result) override;

 private:
  void FillRows();
  void RowChosen();
  void ShowShortCut(std::uint16_t key);
  TKyShortCutEditorValues EditorValues() const;
  void SetEdited();
  void UpdateButtons();
  std::optional<std::string> AskAuxFile(bool save);

  QListWidget* keys_ = nullptr;
  QCheckBox* highKeys_ = nullptr;
  QCheckBox* rotate_ = nullptr;
  QSpinBox* delay_ = nullptr;
  QLabel* title_ = nullptr;
  QTabWidget* pages_ = nullptr;
  QLineEdit* onelineFile_ = nullptr;
  QLineEdit* view_ = nullptr;
  QButtonGroup* mode_ = nullptr;
  QCheckBox* changeSize_ = nullptr;
  std::array<QLineEdit*, 4> sizes_{};
  QButtonGroup* placement_ = nullptr;
  QCheckBox* borderless_ = nullptr;
  QLineEdit* auxFile_ = nullptr;
  QLineEdit* section_ = nullptr;
  QCheckBox* create_ = nullptr;
  QPushButton* save_ = nullptr;
  QPushButton* delete_ = nullptr;
  QWidget* saveLoad_ = nullptr;
  TPowerSystem* case_ = nullptr;
  IKyLogSink* log_ = nullptr;
  TFileAsker askFile_;
  std::vector<std::uint16_t> rows_;
  bool loading_ = false;
  bool edited_ = false;
  std::uint16_t editedKey_ = 0;
  std::uint16_t shownKey_ = 0;
};

}  // namespace ky
