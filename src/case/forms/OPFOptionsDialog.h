// The dialog "Optimal Power Flow Options": the OPF parameters the case holds and the power
// flow tolerance (in MVA). It loads its controls from the case when made; OK (or Apply)
// writes every control back: numbers that do not read keep the present value, the
// tolerance goes through its option setter (which keeps the old value for one not above 0),
// the nominal load price is kept per unit of power and its slope per unit squared.
#pragma once

#include "ui/forms/RootDialogNonKyForm.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace ky {

class TPowerSystem;

class TOPFOptionsDialog : public TRootDialogNonKyForm {
  Q_OBJECT

 public:
  TOPFOptionsDialog(QWidget* owner, TPowerSystem& ownerCase);

  // Writes the controls into the case.
  void Apply();
  // Shows the dialog; writes back on OK. True when the user confirmed.
  static bool Edit(QWidget* owner, TPowerSystem& ownerCase);

  QLineEdit* OPFCtrlTol() const { return ctrlTol_; }
  QLineEdit* OPFMxItr() const { return maxItr_; }
  QLineEdit* OPFMXOuter() const { return maxOuter_; }
  QCheckBox* OnOPFFail() const { return onFail_; }
  QComboBox* OPFObFunc() const { return objective_; }
  QLineEdit* MVASK() const { return mvaSK_; }
  QLineEdit* BusVK() const { return busVK_; }
  QLineEdit* GenMWK() const { return genMWK_; }
  QCheckBox* OPFFlatStart() const { return flatStart_; }
  QComboBox* LinConType() const { return linConType_; }
  QComboBox* BusVoltConType() const { return busVoltConType_; }
  QCheckBox* GenVoltRange() const { return genVoltRange_; }
  QCheckBox* EnableXFTaps() const { return enableXFTaps_; }
  QCheckBox* EnableXFPhase() const { return enableXFPhase_; }
  QLineEdit* LoadNominalPrice() const { return nominalPrice_; }
  QLineEdit* LoadLambdaScaler() const { return priceSlope_; }
  QLineEdit* Bqo() const { return bqo_; }
  QLineEdit* opfcostvalue() const { return costValue_; }
  QLineEdit* OPFPFTol() const { return pfTol_; }
  QPushButton* OKButton() const { return ok_; }

 private:
  void Load();

  TPowerSystem& case_;
  QLineEdit* ctrlTol_;
  QLineEdit* maxItr_;
  QLineEdit* maxOuter_;
  QCheckBox* onFail_;
  QComboBox* objective_;
  QLineEdit* mvaSK_;
  QLineEdit* busVK_;
  QLineEdit* genMWK_;
  QCheckBox* flatStart_;
  QComboBox* linConType_;
  QComboBox* busVoltConType_;
  QCheckBox* genVoltRange_;
  QCheckBox* enableXFTaps_;
  QCheckBox* enableXFPhase_;
  QLineEdit* nominalPrice_;
  QLineEdit* priceSlope_;
  QLineEdit* bqo_;
  QLineEdit* costValue_;
  QLineEdit* pfTol_;
  QPushButton* ok_;
};

}  // namespace ky
