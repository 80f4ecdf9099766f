// "Default Drawing Values for New Objects": the kinds on the left, the chosen kind's sets in
// a grid (one row per level), the positions of the fields around a new object, and the
// program-wide drawing settings. Edits go straight into the program's store; Close gives the
// open bus and substation views the chosen background.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "oneline/defaults/DefaultDrawingEditor.h"
#include "ui/forms/RootDialogForm.h"

class QCheckBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QVBoxLayout;
class QWidget;

namespace ky {

class TDefaultDrawingValues;
class THintValues;
class TKyForm;
class TKyStringGridView;
class TfrmHintPositions;
class TPowerSystem;

// The numbered positions around a new object of the kind and the field each holds; a click
// edits the position of the set shown.
class TDDFieldPositionsPanel : public QWidget {
 public:
  explicit TDDFieldPositionsPanel(QWidget* parent);
  void ShowEntry(TDDBaseOption* option);
  // Position (1-based) clicked: the set's field dialog for it, then Changed.
  void ClickPosition(int position);
  std::function<void()> Changed;
  QLabel* PositionLabel(int position) const;

 private:
  TDDBaseOption* option_ = nullptr;
  QGridLayout* layout_ = nullptr;
  QLabel* none_ = nullptr;
  std::vector<QLabel*> labels_;
};

class TfrmNewObjectInsertOptions : public TRootDialogForm {
 public:
  TfrmNewObjectInsertOptions(QWidget* owner, TDefaultDrawingValues& values, TPowerSystem* ps);
  // Hint mode: where the hints of each kind appear, and the hint window's settings.
  TfrmNewObjectInsertOptions(QWidget* owner, THintValues& hints, TPowerSystem* ps);
  ~TfrmNewObjectInsertOptions() override;
  bool IsHintMode() const { return hints_ != nullptr; }
  // The case oneline whose window opened the editor: "Set Default Font " edits its default
  // font (else the store's).
  void SetOwningOneline(TKyForm* oneline) { owningOneline_ = oneline; }

  // Chooses the kind of the list's row.
  void ChooseKind(int row);
  TKyDDObjectOptionListGrid* MainGrid() const { return main_.get(); }
  TKyDDObjectOptionListGrid* SecondaryGrid() const { return secondary_.get(); }
  std::int32_t BackgroundColour() const { return background_; }
  void SetBackgroundColour(std::int32_t colour);
  void SaveAll();
  void LoadAll();
  // Close: the open views rebuilt in the chosen background, then OK.
  void CloseEditor();

  QListWidget* ScreenObjListBox = nullptr;
  QTabWidget* PageControl = nullptr;
  QWidget* tabDefValuesGrid = nullptr;
  QWidget* tabFieldPositions = nullptr;
  QLabel* labInjectionGroupNote = nullptr;
  QPushButton* btnBackground = nullptr;
  QPushButton* btnChangeBackground = nullptr;
  QCheckBox* cbOnlyCutObjects = nullptr;
  QCheckBox* cbUseDefaultFontSize = nullptr;
  QPushButton* btnSetDefaultFont = nullptr;
  QPushButton* btnMultiLevel = nullptr;
  QPushButton* btnSingleLevel = nullptr;
  QPushButton* btnClose = nullptr;
  QPushButton* btnHelp = nullptr;
  QPushButton* btnSaveAll = nullptr;
  QPushButton* btnLoadAll = nullptr;
  TDDFieldPositionsPanel* FieldPositions = nullptr;
  // Hint mode.
  QWidget* tabHintPositions = nullptr;
  TfrmHintPositions* HintPositions = nullptr;
  QSpinBox* edShowDelay = nullptr;
  QSpinBox* edHideDelay = nullptr;
  QSpinBox* edMaxWidth = nullptr;
  std::array<QRadioButton*, 4> rgHintIdentifier{};
  QPushButton* btnRecommendedHints = nullptr;
  QPushButton* btnRemoveAllHints = nullptr;
  QPushButton* btnWindowsHintFont = nullptr;
  QPushButton* btnSetHintFont = nullptr;

 private:
  // The kinds' list (left of the pages) and the row of Save All, Load All, Close and Help.
  void AddKindList(QHBoxLayout& body);
  void AddBottomButtons(QVBoxLayout& top);
  void ChooseHintKind(int row);
  void SetHintFont();
  void SaveAllHints(const std::string& file);
  void PageChanged();
  void RefreshGrids();
  void ResetAll(bool multiLevel);
  void SetDefaultFont();
  TDefaultDrawingValues& values_;
  TPowerSystem* ps_;
  std::vector<TDDEditorKind> kinds_;
  std::unique_ptr<TKyDDObjectOptionListGrid> main_;
  std::unique_ptr<TKyDDObjectOptionListGrid> secondary_;
  TKyStringGridView* mainView_ = nullptr;
  TKyStringGridView* secondaryView_ = nullptr;
  QWidget* gridHolder_ = nullptr;
  QWidget* secondaryHolder_ = nullptr;
  bool fieldColumnsAdded_ = false;
  std::int32_t background_ = 0xFFFFFF;
  THintValues* hints_ = nullptr;  // hint mode
  TKyForm* owningOneline_ = nullptr;
};

// Opens the editor modally on the program's store and the case (from a oneline window: that
// oneline's default font is the one "Set Default Font " edits); OK stores the cut/copy
// setting. Installed as the insertion dialogs' "Default Drawing Values".
void ShowDefaultDrawingValuesDialog(QWidget* owner, TPowerSystem* ps, TKyForm* owningOneline = nullptr);
// Opens the editor modally in hint mode on the program's hint values and the case.
void ShowCustomHintValuesDialog(QWidget* owner, TPowerSystem* ps);

}  // namespace ky
