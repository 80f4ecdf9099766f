// "Auto Tap Transmission Line": the line to tap (chosen in the embedded chooser as a near
// bus and one of its lines), the position from the near end, the new bus's number, name, area and zone, and how the line's charging is carried
// over. "Tap" taps the line through TapTransmissionLine; a refused tap keeps the dialog
// open with everything as entered and the case unchanged.
#pragma once

#include <QDialog>

#include "dialogs/ObjectDialogKit.h"

class QCheckBox;
class QDoubleSpinBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace ky {

class TBus;
class TPowerSystem;
class TTRLine;
class TfrmReturnObject;

class TAutoTapLineDlg : public QDialog {
  Q_OBJECT

 public:
  TAutoTapLineDlg(TPowerSystem& ps, QWidget* owner = nullptr);

  // The line (may be null) and the position in percent from its from bus.
  void SetInitial(TTRLine* line, double percent);
  // Selects the line in the chooser with its from bus (0) or to bus (1) as near bus.
  void ChooseLine(TTRLine* line, int nearEnd = 0);
  // The line chosen in the chooser (null: none) and its near bus.
  TTRLine* ChosenLine(TBus** nearBus = nullptr) const;

  // The commands.
  void TapBtnClick();
  // The chooser moved to another line.
  void LineChosen();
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
  TfrmReturnObject& Chooser() const { return *chooser_; }
  QRadioButton* AreaChoice(int i) const { return area_[i]; }
  QRadioButton* ZoneChoice(int i) const { return zone_[i]; }
  QSpinBox* AreaNumber() const { return areaNum_; }
  QSpinBox* ZoneNumber() const { return zoneNum_; }
  QRadioButton* ShuntModel(int i) const { return shunt_[i]; }
  QCheckBox* TreatAsMSLine() const { return treatMS_; }

 private:
  TPowerSystem& ps_;
  bool tapDone_ = false;
  std::int32_t tapBus_ = 0, tappedFrom_ = 0, tappedTo_ = 0;
  bool rememberedMS_ = false;
  TMessageSinkDialogPort sinkPort_;
  IObjectDialogPort* port_ = &sinkPort_;

  TfrmReturnObject* chooser_ = nullptr;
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
