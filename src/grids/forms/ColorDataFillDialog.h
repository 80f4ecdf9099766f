// The confirmation of a range fill from a colour cell: shows the colour itself, not its
// number. Yes (result 6) lets the fill go on; anything else, closing by the frame too, stops it.
#pragma once

#include <QFrame>
#include <QPushButton>

#include "ui/forms/RootDialogNonKyForm.h"

namespace ky {

class TKyStringGridColorDataFillDlg : public TRootDialogNonKyForm {
  Q_OBJECT

 public:
  // Colour: 0x00BBGGRR as a colour cell holds it.
  TKyStringGridColorDataFillDlg(QWidget* owner, int colour);

  QFrame* ColorPanel = nullptr;
  QPushButton* BitBtn1 = nullptr;  // Yes
  QPushButton* BitBtn2 = nullptr;  // No
};

// The colour of a colour value (0x00BBGGRR).
QColor KyColorOfValue(int value);

}  // namespace ky
