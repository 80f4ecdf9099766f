// "Injection Groups": the definitions seen from both sides. The page "Injection Groups"
// lists the groups with, below, the points of the current group (all points, and the points
// of each kind, optionally with those reached through nested groups); the lower panel can be
// folded away. The page "Participation Points" lists every group/point pair, then
// generators, loads, switched shunts and injection groups on tabs, with the check box that
// lists only the elements that are a point of some group, and below them the groups that
// hold the current element (hidden, with the check box, on the tab of all pairs).
#pragma once

#include <array>
#include <memory>

#include "dialogs/injection/InjectionGroupDefGroups.h"
#include "ui/forms/RootDialogNonKyForm.h"

class QCheckBox;
class QPushButton;
class QSplitter;
class QTabWidget;

namespace ky {

class TfrmInjectionGroups : public TRootDialogNonKyForm {
  Q_OBJECT
 public:
  TfrmInjectionGroups(QWidget* owner, TPowerSystem& ps);
  ~TfrmInjectionGroups() override;

  // Pages: 0 "Injection Groups", 1 "Participation Points".
  QTabWidget* pagInjGrp() const { return pages_; }
  // The element tabs of the second page: all pairs, generators, loads, shunts, groups.
  QTabWidget* pagPPointsByType() const { return byType_; }
  // The point tabs of the first page: all points, generators, loads, shunts, groups.
  QTabWidget* pagPointsOfGroup() const { return pointTabs_; }
  QCheckBox* NestedPointsBox() const { return nestedPoints_; }
  QCheckBox* OnlyMembersBox() const { return onlyMembers_; }
  QPushButton* HideShowButton() const { return hideShow_; }
  QSplitter* GroupSplitter() const { return groupSplitter_; }

  TKyDefInjectionGroupStringGrid& GroupListGrid() const { return *groupList_; }
  TKyPPointGrid& PointsGrid() const { return *points_; }
  // The point grid of a kind tab (1 generators .. 4 groups).
  TKySpecificClassPointGrid& KindPointsGrid(int tab) const { return *kindPoints_.at(static_cast<std::size_t>(tab - 1)); }
  TKyGenIGDefStringGrid& GenGrid() const { return *gens_; }
  TKyLoadIGDefStringGrid& LoadGrid() const { return *loads_; }
  TKySShuntIGDefStringGrid& ShuntGrid() const { return *shunts_; }
  TKyInjectionGroupIGDefStringGrid& InjectionGroupGrid() const { return *groupElements_; }
  TKyIGPPointDefStringGrid& GroupsGrid() const { return *groups_; }
  TKyAllPartPointStringGrid& AllPairsGrid() const { return *pairs_; }

  // Page "Participation Points": the grid of the active tab is refreshed; the groups below
  // and the check box are hidden on the tab of all pairs. Page "Injection Groups": the group
  // list is refreshed.
  void PageChanged();
  // The point grid of the active lower tab of the first page is refreshed; the nested-points
  // check box shows on the kind tabs only.
  void LowerTabChanged();
  // Folds the lower point panel away (leaving its button) or brings it back in the
  // proportion it had.
  void HideShowPoints();
  bool PointsShown() const { return pointsShown_; }

 private:
  std::unique_ptr<TKyDefInjectionGroupStringGrid> groupList_;
  std::unique_ptr<TKyPPointGrid> points_;
  std::array<std::unique_ptr<TKySpecificClassPointGrid>, 4> kindPoints_;
  std::unique_ptr<TKyGenIGDefStringGrid> gens_;
  std::unique_ptr<TKyLoadIGDefStringGrid> loads_;
  std::unique_ptr<TKySShuntIGDefStringGrid> shunts_;
  std::unique_ptr<TKyInjectionGroupIGDefStringGrid> groupElements_;
  std::unique_ptr<TKyIGPPointDefStringGrid> groups_;
  std::unique_ptr<TKyAllPartPointStringGrid> pairs_;
  QTabWidget* pages_ = nullptr;
  QSplitter* groupSplitter_ = nullptr;
  QWidget* lowerPoints_ = nullptr;
  QTabWidget* pointTabs_ = nullptr;
  QPushButton* hideShow_ = nullptr;
  QCheckBox* nestedPoints_ = nullptr;
  QWidget* lower_ = nullptr;
  QTabWidget* byType_ = nullptr;
  QCheckBox* onlyMembers_ = nullptr;
  bool pointsShown_ = true;
  double shownRatio_ = 2.0;  // whole height / group list height while the points showed
};

// Displays 32 ("InjectionGroup", the first page) and 33 ("PartPoint", the tab of all pairs).
void RegisterInjectionGroupForms();

}  // namespace ky
