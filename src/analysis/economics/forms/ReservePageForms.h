// The reserve pages the element dialogs embed: the reserve offer of a generator or load
// ("OPF Reserve Market Bids") and the reserve requirement of an area, zone or super area with
// its OPF reserve results.
#pragma once

#include <QWidget>

#include "analysis/economics/ReservePages.h"

class QCheckBox;
class QDoubleSpinBox;
class QGroupBox;
class QLineEdit;
class QTabWidget;
class QTableWidget;

namespace ky {

class TOPFReserveMarketConstraint;
class TPSShuntObjectWithOPFReserve;
class TKyObject;

class TfrmOPFReserveBids : public QWidget {
  Q_OBJECT

 public:
  // With a tab sheet the page has no border, fills the sheet and is shown at once.
  explicit TfrmOPFReserveBids(QWidget* tabSheet);

  void Load(const TPSShuntObjectWithOPFReserve* element);
  void Store(TPSShuntObjectWithOPFReserve* element) const;
  // What the page shows (the results as loaded).
  TKyReserveOfferPageValues Values() const;
  // The regulating controls follow their check box; the contingency controls follow
  // spinning or supplemental availability.
  void UpdateEnabling();

  QCheckBox* RegAvailable() const { return regAvailable_; }
  QCheckBox* SpinAvailable() const { return spinAvailable_; }
  QCheckBox* SuppAvailable() const { return suppAvailable_; }
  QDoubleSpinBox* RegPrice() const { return regPrice_; }
  QDoubleSpinBox* SpinPrice() const { return spinPrice_; }
  QDoubleSpinBox* SuppPrice() const { return suppPrice_; }
  QDoubleSpinBox* RegMaxUp() const { return regMaxUp_; }
  QDoubleSpinBox* SpinMax() const { return spinMax_; }
  QLineEdit* RegUpResult() const { return regUp_; }
  QGroupBox* RegulatingBox() const { return regBox_; }
  QGroupBox* ContingencyBox() const { return ctgBox_; }

 private:
  QGroupBox* regBox_;
  QGroupBox* ctgBox_;
  QCheckBox* regAvailable_;
  QCheckBox* spinAvailable_;
  QCheckBox* suppAvailable_;
  QDoubleSpinBox* regPrice_;
  QDoubleSpinBox* regMaxUp_;
  QDoubleSpinBox* regMaxDown_;
  QDoubleSpinBox* spinPrice_;
  QDoubleSpinBox* spinMax_;
  QDoubleSpinBox* suppPrice_;
  QDoubleSpinBox* suppMax_;
  QLineEdit* regUp_;
  QLineEdit* regDown_;
  QLineEdit* spin_;
  QLineEdit* supp_;
  TKyReserveOfferPageValues loaded_;
};

class TfrmOPFBGReservesForm : public QWidget {
  Q_OBJECT

 public:
  explicit TfrmOPFBGReservesForm(QWidget* parent);

  void Load(const TOPFReserveMarketConstraint& record, const TKyObject* element);
  // Stores the flags and every curve that does not rise in price; a rising curve is refused
  // with a message and the record keeps its former curve. Answers the refusals.
  std::vector<std::string> Store(TOPFReserveMarketConstraint& record, TKyObject* owner) const;
  // The refusals Store would give, with nothing written and nothing shown.
  std::vector<std::string> Refusals(TKyObject* owner) const;
  void UpdateEnabling();

  QCheckBox* EnforceOperating() const { return enforce_[0]; }
  QCheckBox* EnforceRegulating() const { return enforce_[1]; }
  QCheckBox* EnforceContingency() const { return enforce_[2]; }
  QCheckBox* EnforceSpinPercent() const { return spinPercent_; }
  QDoubleSpinBox* Percent() const { return percent_; }
  // 0 operating, 1 regulating, 2 contingency.
  QTableWidget* CurveGrid(int k) const { return grids_[k]; }
  QTableWidget* Results() const { return results_; }

 private:
  TKyReserveRequirementPageValues Values() const;

  QTabWidget* pages_;
  QCheckBox* enforce_[3];
  QCheckBox* spinPercent_;
  QDoubleSpinBox* percent_;
  QTableWidget* grids_[3];
  QTableWidget* results_;
};

}  // namespace ky
