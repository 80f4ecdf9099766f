// "Insert/Scale Column Dialog": scale the current matrix column of a time point grid (all
// rows or the selected ones) or derive new columns from it for chosen objects.
#pragma once

#include <vector>

#include <QDialog>

#include "analysis/timestep/TimePointGridRules.h"

class QButtonGroup;
class QDoubleSpinBox;
class QListWidget;
class QPushButton;

namespace ky {

class TPowerSystem;

class TTimeDomainOPFDlg : public QDialog {
  Q_OBJECT

 public:
  // Kind: 0 loads, 1 generators, 2 areas, 4 zones; Scaling gives the action, the load
  // scaling and the current column's object (none: only deriving is offered).
  TTimeDomainOPFDlg(QWidget* owner, TPowerSystem& ps, int kind, const TKyColumnScaling& scaling);
  // The choice, with the chosen objects in line order.
  TKyColumnScaling Choice() const;

  QButtonGroup* Action() const { return action_; }
  QButtonGroup* LoadScaling() const { return loadScaling_; }
  QDoubleSpinBox* ScaleFactor() const { return factor_; }
  QListWidget* Chooser() const { return chooser_; }
  QListWidget* NewColumns() const { return list_; }
  QPushButton* AddButton() const { return add_; }
  QPushButton* DeleteButton() const { return delete_; }
  void AddChosen();
  void DeleteSelected();

 private:
  void ActionChanged();
  void FillList();

  TKyColumnScaling scaling_;
  std::vector<TKyObject*> objects_;
  TKyNewColumnList chosen_;
  QButtonGroup* action_ = nullptr;
  QButtonGroup* loadScaling_ = nullptr;
  QDoubleSpinBox* factor_ = nullptr;
  QListWidget* chooser_ = nullptr;
  QListWidget* list_ = nullptr;
  QPushButton* add_ = nullptr;
  QPushButton* delete_ = nullptr;
};

// The kind of the dialog for a page (-1: the page has no such command).
int KyColumnScalingKind(TKyTimePointPage page);

}  // namespace ky
