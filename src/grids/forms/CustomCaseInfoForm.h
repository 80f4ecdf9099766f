// The custom case information window: a tab per sheet of the case, the grid of the selected
// sheet, the display mode, and the commands to add, rename, delete, reorder (drag a tab) and
// save sheets; the sheet menu also holds the mode and the plain-text colour of Change Field
// Data. An only, untouched default sheet goes when the window closes.
#pragma once

#include <memory>
#include <string>

#include <QPointer>

#include "ui/forms/RootDialogNonKyForm.h"

class QAction;
class QButtonGroup;
class QMenu;
class QPushButton;
class QTabBar;

namespace ky {

class IKyEventResponder;
class TCustomCaseInfo;
class TKyCustomGridObjectListGrid;
class TKyStringGridView;
class TPowerSystem;

class TfrmCaseInfoCustom : public TRootDialogNonKyForm {
  Q_OBJECT

 public:
  TfrmCaseInfoCustom(QWidget* owner, TPowerSystem& ps);
  ~TfrmCaseInfoCustom() override;

  // Refills the tabs from the case's sheets and selects the named one (the first when none
  // has the name); with Show the grid shows it.
  void FillSheetTabs(const std::string& name, bool show);
  std::string CurrentSheetName() const;
  void ShowSheet(const std::string& name);
  void SetMode(int mode);
  // The sheet commands (names asked through the message sink).
  void NewSheet();
  void RenameSheet();
  void DeleteSheet();
  // Save All Sheets: every sheet and its rows into one auxiliary file.
  void SaveAllSheets();
  // The plain-text colour of Change Field Data: the setting flipped, or chosen (colour dialog).
  void ToggleUsePlainTextColor();
  void ChoosePlainTextColor();
  // The sheet menu over a tab (-1: outside the tabs, where Rename and Delete are hidden); a
  // tab other than the selected one is shown first. PopupWithoutWaiting opens it without
  // waiting for a choice (tests).
  void OpenSheetMenu(const QPoint& globalPos, int tab);
  bool PopupWithoutWaiting = false;
  // A change of the case's data (a paste, a load): the tabs are refilled on the present
  // sheet and the grid repainted.
  void RefreshAfterChange();

  TKyCustomGridObjectListGrid& Grid() const { return *grid_; }
  TKyStringGridView& View() const { return *view_; }
  QTabBar* tcMatrixNames = nullptr;
  QButtonGroup* rgMatrixMode = nullptr;
  QPushButton* btnNew = nullptr;
  QPushButton* btnDelete = nullptr;
  QPushButton* btnRename = nullptr;
  QPushButton* btnClose = nullptr;
  QMenu* tcPopupMenu = nullptr;
  QAction* menuRenameSheet = nullptr;
  QAction* menuDeleteSheet = nullptr;
  QAction* menuNewSheet = nullptr;
  QAction* menuSaveSheets = nullptr;
  QMenu* menuModeCustomInfoOptions = nullptr;
  QMenu* menuPasteModeOption = nullptr;
  QMenu* menuPlainTextColor = nullptr;
  QAction* menuUsePlainTextColor = nullptr;
  QAction* menuChoosePlainTextColor = nullptr;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  TPowerSystem& ps_;
  TCustomCaseInfo& info_;
  std::unique_ptr<TKyCustomGridObjectListGrid> grid_;
  TKyStringGridView* view_ = nullptr;
  bool filling_ = false;
  std::shared_ptr<IKyEventResponder> responder_;
  void BuildSheetMenu();
  void UpdatePlainTextColorImage();
};

// Registers the window as case information display 65.
void RegisterCustomCaseInfoForm();

}  // namespace ky
