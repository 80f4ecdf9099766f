// "Injection Groups", the element side: every group/point pair, then generators, loads and
// switched shunts on tabs, the check box that lists only the elements that are a point of
// some group, and below them the groups that hold the current element (hidden, with the
// check box, on the tab of all pairs).
#pragma once

#include <memory>

#include "grids/InjectionGroupDefGrids.h"
#include "ui/forms/RootDialogNonKyForm.h"

class QCheckBox;
class QTabWidget;

namespace ky {

class TKyStringGridView;

class TfrmInjectionGroups : public TRootDialogNonKyForm {
  Q_OBJECT
 public:
  TfrmInjectionGroups(QWidget* owner, TPowerSystem& ps);
  ~TfrmInjectionGroups() override;
  QTabWidget* pagPPointsByType() const { return byType_; }
  QCheckBox* OnlyMembersBox() const { return onlyMembers_; }
  TKyGenIGDefStringGrid& GenGrid() const { return *gens_; }
  TKyLoadIGDefStringGrid& LoadGrid() const { return *loads_; }
  TKySShuntIGDefStringGrid& ShuntGrid() const { return *shunts_; }
  TKyIGPPointDefStringGrid& GroupsGrid() const { return *groups_; }
  TKyAllPartPointStringGrid& AllPairsGrid() const { return *pairs_; }
  // The grid of the active tab is refreshed (and with it the groups below); the groups and
  // the check box are hidden on the tab of all pairs.
  void PageChanged();

 private:
  std::unique_ptr<TKyGenIGDefStringGrid> gens_;
  std::unique_ptr<TKyLoadIGDefStringGrid> loads_;
  std::unique_ptr<TKySShuntIGDefStringGrid> shunts_;
  std::unique_ptr<TKyIGPPointDefStringGrid> groups_;
  std::unique_ptr<TKyAllPartPointStringGrid> pairs_;
  QWidget* lower_ = nullptr;
  QTabWidget* byType_ = nullptr;
  QCheckBox* onlyMembers_ = nullptr;
  QWidget* body_ = nullptr;
};

// Display 33 ("PartPoint").
void RegisterInjectionGroupForms();

}  // namespace ky
