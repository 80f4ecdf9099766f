// "Browse Oneline Environment": every display object of every open case diagram, tab by tab
// per kind of linked case element, in one grid. For browsing only.
#pragma once

#include <memory>

#include "ui/forms/RootDialogNonKyForm.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTabBar;

namespace ky {

class TKyScreenObjectLinksGrid;
class TKyStringGridView;
class TPowerSystem;

class TBrowseOnelineFrm : public TRootDialogNonKyForm {
 public:
  TBrowseOnelineFrm(QWidget* owner, TPowerSystem* ps);
  ~TBrowseOnelineFrm() override;

  TKyScreenObjectLinksGrid& Grid() const { return *grid_; }
  TKyStringGridView& View() const { return *view_; }
  TPowerSystem* Case() const { return ps_; }

  QLabel* lblExplanation = nullptr;
  QTabBar* TabBrowseOneline = nullptr;
  QCheckBox* cbKeepOnTop = nullptr;
  QPushButton* btnClose = nullptr;

 private:
  void TabBrowseOnelineChange(int index);

  TPowerSystem* ps_;
  std::unique_ptr<TKyScreenObjectLinksGrid> grid_;
  TKyStringGridView* view_ = nullptr;
};

// The main window's "Browse Open Onelines..." command: the dialog for the open case, shown
// and freed when closed.
TBrowseOnelineFrm* ShowBrowseOnelineForm(QWidget* owner, TPowerSystem* ps);

}  // namespace ky
