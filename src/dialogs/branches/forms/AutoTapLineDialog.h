// "Auto Tap Transmission Line": the line to tap, the near end, the position from the near
// end, the new bus's number, name, area and zone, and how the line's charging is carried
// over. "Tap" taps the line through TapTransmissionLine; a refused tap keeps the dialog
// open with everything as entered and the case unchanged.
#pragma once

#include <QDialog>

#include "dialogs/ObjectDialogKit.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace ky {

class TPowerSystem;
class TTRLine;

class TAutoTapLineDlg : public QDialog {
  Q_OBJECT

 public:
  TAutoTapLineDlg(TPowerSystem& ps, QWidget* owner = nullptr);

  // The line (may be null) and the position in percent from its from bus.
  void SetInitial(TTRLine* line, double percent);
  // The chosen line and near end (0 from bus, 1 to bus).
  void ChooseLine(TTRLine* line, int nearEnd = 0);

  // The commands.
  void TapBtnClick();
  void FindLineClick();
  void AreaGroupClick();
  void ZoneGroupClick();
  void TreatMSClick();

  bool TapDone() const { return tapDone_; }
  // After a tap: the new bus and the two end buses of the tapped line (numbers).
  std::int32_t TapBusNumber() const { return tapBus_; }
  std::int32_t TappedFromBus() const { return tappedFrom_; }
  std::int32_t TappedToBus() const { return tappedTo_; }
  void SetPort(IObjectDialogPort* port) { port_ = port ? port : &sinkPort_; }

  QSpinBox* BusNumber() const { return busNum_; }
  QLineEdit* BusName() const { return busName_; }
  QDoubleSpinBox* Percent() const { return percent_; }
  QComboBox* NearEnd() const { return near_; }
  QRadioButton* AreaChoice(int i) const { return area_[i]; }
  QRadioButton* ZoneChoice(int i) const { return zone_[i]; }
  QSpinBox* AreaNumber() const { return areaNum_; }
  QSpinBox* ZoneNumber() const { return zoneNum_; }
  QRadioButton* ShuntModel(int i) const { return shunt_[i]; }
  QCheckBox* TreatAsMSLine() const { return treatMS_; }

 private:
  TTRLine* ChosenLine() const;
  void ShowLine();

  TPowerSystem& ps_;
  int from_ = 0, to_ = 0;
  std::string circuit_;
  bool tapDone_ = false;
  std::int32_t tapBus_ = 0, tappedFrom_ = 0, tappedTo_ = 0;
  bool rememberedMS_ = false;
  TMessageSinkDialogPort sinkPort_;
  IObjectDialogPort* port_ = &sinkPort_;

  QLabel* line_ = nullptr;
  QComboBox* near_ = nullptr;
  QSpinBox* busNum_ = nullptr;
  QLineEdit* busName_ = nullptr;
  QDoubleSpinBox* percent_ = nullptr;
  QRadioButton* area_[3] = {};
  QRadioButton* zone_[3] = {};
  QSpinBox *areaNum_ = nullptr, *zoneNum_ = nullptr;
  QWidget *findArea_ = nullptr, *findZone_ = nullptr;
  QRadioButton* shunt_[2] = {};
  QCheckBox* treatMS_ = nullptr;
};

}  // namespace ky
