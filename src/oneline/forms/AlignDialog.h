// "Align Dialog": how the selection is aligned horizontally and vertically (no change, left
// sides / tops, centres, right sides / bottoms, space equally) and whether it snaps to the
// grid each way. After OK the window aligns its selection.
#pragma once

#include "ui/forms/RootDialogNonKyForm.h"

class QButtonGroup;
class QCheckBox;

namespace ky {

class TNWin;

class TAlignDlg : public TRootDialogNonKyForm {
 public:
  explicit TAlignDlg(QWidget* owner);
  int Horizontal() const;
  int Vertical() const;
  // Aligns the window's selection with the choices.
  void ApplyTo(TNWin& window) const;

  QButtonGroup* grpHorizontal = nullptr;
  QButtonGroup* grpVertical = nullptr;
  QCheckBox* chkSnapHorizontal = nullptr;
  QCheckBox* chkSnapVertical = nullptr;
};

// Shows the dialog over the owner; after OK the selection is aligned. True on OK.
bool AlignOnelineSelection(QWidget* owner, TNWin& window);

}  // namespace ky
