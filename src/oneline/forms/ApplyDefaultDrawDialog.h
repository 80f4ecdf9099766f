// "Default Drawing Values": which of the default drawing values (thickness, size, colours,
// fill, font) the selected objects of a oneline take.
#pragma once

#include <QDialog>

#include <array>

#include "oneline/caseview/ApplyDefaultDrawing.h"

class QCheckBox;
class QPushButton;

namespace ky {

class TfrmApplyDefaultDraw : public QDialog {
 public:
  explicit TfrmApplyDefaultDraw(QWidget* owner);
  TApplyDefaultDrawChoice Choice() const;
  void SetAll(bool on);

  QCheckBox* chkThickness = nullptr;
  QCheckBox* chkFont = nullptr;
  QCheckBox* chkSize = nullptr;
  QCheckBox* chkColor = nullptr;
  QCheckBox* chkFillColor = nullptr;
  QCheckBox* chkFontName = nullptr;
  QCheckBox* chkFontSize = nullptr;
  QCheckBox* chkFontStyles = nullptr;
  QCheckBox* chkFontColor = nullptr;
  QPushButton* btnSelectAll = nullptr;
  QPushButton* btnUnselectAll = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;

 private:
  void FontPartClicked();
  std::array<QCheckBox*, 4> fontParts() const { return {chkFontName, chkFontSize, chkFontStyles, chkFontColor}; }
  bool reacting_ = true;
};

}  // namespace ky
