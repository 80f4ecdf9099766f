// The custom case information window: a tab per sheet of the case, the grid of the selected
// sheet, the display mode, and the commands to add, rename, delete and reorder sheets. An
// only, untouched default sheet goes when the window closes.
#pragma once

#include <memory>
#include <string>

#include "ui/forms/RootDialogNonKyForm.h"

class QButtonGroup;
class QPushButton;
class QTabBar;

namespace ky {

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

  TKyCustomGridObjectListGrid& Grid() const { return *grid_; }
  TKyStringGridView& View() const { return *view_; }
  QTabBar* tcMatrixNames = nullptr;
  QButtonGroup* rgMatrixMode = nullptr;
  QPushButton* btnNew = nullptr;
  QPushButton* btnDelete = nullptr;
  QPushButton* btnRename = nullptr;
  QPushButton* btnClose = nullptr;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  TPowerSystem& ps_;
  TCustomCaseInfo& info_;
  std::unique_ptr<TKyCustomGridObjectListGrid> grid_;
  TKyStringGridView* view_ = nullptr;
  bool filling_ = false;
};

}  // namespace ky
