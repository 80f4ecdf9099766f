// "Default Drawing Values for New Objects": the kinds on the left, the chosen kind's sets in
// a grid (one row per level), the positions of the fields around a new object, and the
// program-wide drawing settings. Edits go straight into the program's store; Close gives the
// open bus and substation views the chosen background.
#pragma once

#include <cstdint>
#include <memory>

#include "oneline/defaults/DefaultDrawingEditor.h"
#include "oneline/fieldoptions/forms/FieldPositionsDialog.h"
#include "ui/forms/RootDialogForm.h"

class QCheckBox;
class QGridLayout;
class QLabel;
class QListWidget;
class QPushButton;
class QTabWidget;
class QWidget;

namespace ky {

class TDefaultDrawingValues;
class TKyStringGridView;
class TPowerSystem;

class TfrmNewObjectInsertOptions : public TRootDialogForm {
 public:
  TfrmNewObjectInsertOptions(QWidget* owner, TDefaultDrawingValues& values, TPowerSystem* ps);
  ~TfrmNewObjectInsertOptions() override;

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
  // The positions of the fields around a new object of the kind, for the set shown.
  TfrmFieldPositions* FieldPositions = nullptr;

 private:
  void PageChanged();
  void ShowFieldPositions(TDDBaseOption* option);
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
  TDDKind shownKind_ = TDDKind::Area;
  std::int32_t background_ = 0xFFFFFF;
};

// Opens the editor modally on the program's store and the case; OK stores the cut/copy
// setting. Installed as the insertion dialogs' "Default Drawing Values".
void ShowDefaultDrawingValuesDialog(QWidget* owner, TPowerSystem* ps);

}  // namespace ky
