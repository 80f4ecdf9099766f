// The "System Scaling" window: what to scale by (buses, areas, zones, injection groups or
// owners), the marks of what is scaled (by number ranges, or in the group lists), the present
// totals of the selection with a factor and a new value for each, the scaling options, and
// the scaling itself (case/tools/Scaling.h). Totals are shown in display units.
#pragma once

#include <array>

#include "case/tools/Scaling.h"
#include "ui/forms/RootDialogForm.h"

class QButtonGroup;
class QCheckBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTabBar;

namespace ky {

class TPowerSystem;

class TKyScaleForm : public TRootDialogForm {
  Q_OBJECT

 public:
  // The six rows of totals.
  enum TRow { LoadMW = 0, LoadMvar, GenMW, ShuntG, ShuntCap, ShuntReactor, RowCount };

  TKyScaleForm(QWidget* owner, TPowerSystem& ownerCase);

  // Totals of the present selection into the originals; each new value is factor times
  // its original. With "Scale Gen to Keep ACE Constant" the generation factor follows the
  // load factor first.
  void RecalcTotals();
  // Visibility and captions for the "Scale by" kind, then the totals.
  void SetScaleByMode();
  // Asks, scales the selection by the factors (injection groups: by factors, or to the new
  // values when the totals are zero or scaling starts from zero), sets the factors back to
  // 1 and recalculates.
  void DoScaling();
  // Writes the scaling options to an auxiliary file; false with the reason.
  bool SaveToAux(const std::string& fileName, std::string& errorText);
  // An "Add to Scaling" (Value) or "Remove from Scaling" edit's Enter: the text as number
  // ranges of buses, areas or zones.
  void ApplyNumberText(TScaleGroupKind kind, bool value, const QString& text);

  double Original(TRow row) const { return totals_[row]; }
  QLineEdit* OriginalEdit(TRow row) const { return originals_[row]; }
  QDoubleSpinBox* FactorEdit(TRow row) const { return factors_[row]; }
  QDoubleSpinBox* NewValueEdit(TRow row) const { return newValues_[row]; }
  QTabBar* ScaleByTabs() const { return scaleBy_; }
  QGroupBox* TotalsBox() const { return totalsBox_; }
  QWidget* BusShuntsPanel() const { return busShunts_; }
  QGroupBox* ExtractBox() const { return extractBox_; }
  QCheckBox* ConstantPQ() const { return constantPQ_; }
  QCheckBox* EnforceLimits() const { return enforceLimits_; }
  QCheckBox* KeepACEConstant() const { return keepACE_; }
  QCheckBox* MeritOrder() const { return meritOrder_; }
  QCheckBox* OutOfServiceLoads() const { return outOfService_; }
  QCheckBox* OnlyAGC() const { return onlyAGC_; }
  QCheckBox* AGCForScalingOnly() const { return agcForScalingOnly_; }
  QButtonGroup* StartingPoint() const { return startingPoint_; }
  QButtonGroup* LoadField() const { return loadField_; }
  QLineEdit* AddEdit(TScaleGroupKind kind) const { return addEdits_[static_cast<int>(kind)]; }
  QLineEdit* RemoveEdit(TScaleGroupKind kind) const { return removeEdits_[static_cast<int>(kind)]; }
  QListWidget* InjectionGroupList() const { return groupList_; }
  QListWidget* OwnerList() const { return ownerList_; }
  QPushButton* DoScalingButton() const { return doScaling_; }
  QPushButton* OKButton() const { return ok_; }

 private:
  TScaleGroupKind Kind() const;
  double Factor(TRow row) const;
  void SetFactor(TRow row, double value);
  void FactorEntered(TRow row);
  void NewValueEntered(TRow row);
  void FollowLoadFactor();
  void ConstantPQToggled(bool checked);
  void KeepACEToggled(bool checked);
  void StartingPointClicked(int id);
  void FillGroupLists();
  void GroupItemChanged(QListWidgetItem* item);
  void OK();

  TPowerSystem& case_;
  std::array<double, RowCount> totals_{};
  std::array<QLabel*, RowCount> captions_{};
  std::array<QLineEdit*, RowCount> originals_{};
  std::array<QDoubleSpinBox*, RowCount> factors_{};
  std::array<QDoubleSpinBox*, RowCount> newValues_{};
  std::array<QLineEdit*, 3> addEdits_{};
  std::array<QLineEdit*, 3> removeEdits_{};
  QTabBar* scaleBy_;
  QGroupBox* totalsBox_;
  QWidget* busShunts_;
  QGroupBox* extractBox_;
  QGroupBox* groupPanel_;
  QGroupBox* ownerPanel_;
  QListWidget* groupList_;
  QListWidget* ownerList_;
  QCheckBox* constantPQ_;
  QCheckBox* enforceLimits_;
  QCheckBox* keepACE_;
  QCheckBox* meritOrder_;
  QCheckBox* outOfService_;
  QCheckBox* onlyAGC_;
  QCheckBox* agcForScalingOnly_;
  QGroupBox* startingBox_;
  QGroupBox* loadFieldBox_;
  QButtonGroup* startingPoint_;
  QButtonGroup* loadField_;
  QPushButton* setAllYes_;
  QPushButton* setAllNo_;
  QPushButton* networkCut_;
  QPushButton* doScaling_;
  QPushButton* ok_;
  QPushButton* cancel_;
  QPushButton* saveToAux_;
  bool created_ = false;
  bool filling_ = false;
};

}  // namespace ky
