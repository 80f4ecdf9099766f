// A question with three answers (KyThreeOptionDlg of ui/MessageSink.h).
//
// Callers follow one pattern: if MayShow() and exec() returns Accepted, act on Choice (0, 1
// or 2 for the button pressed); otherwise take the path for no choice.
#pragma once

#include "ui/forms/RootDialogNonKyForm.h"

class QPlainTextEdit;
class QPushButton;

namespace ky {

class Tfrm3OptionDlg : public TRootDialogNonKyForm {
  Q_OBJECT

 public:
  // Button kinds are KyBtnKind... of ui/MessageSink.h; a kind gives the button its glyph
  // (Help and unknown kinds give a plain button). With `showButtonTwo` False the middle
  // button is hidden.
  Tfrm3OptionDlg(QWidget* owner, const QString& captionOne, const QString& captionTwo,
                 const QString& captionThree, int kindOne, int kindTwo, int kindThree,
                 bool showButtonTwo, const QString& message, const QString& caption);

  // Not in automation mode.
  static bool MayShow();

  int Choice = 0;  // the button pressed last
  QPlainTextEdit* memoMessage = nullptr;
  QPushButton* btnOne = nullptr;
  QPushButton* btnTwo = nullptr;
  QPushButton* btnThree = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
};

}  // namespace ky
