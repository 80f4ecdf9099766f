// The message log window: one list box (TCircularListBox) filling the window.
//
// The case's log window of the scripts subsystem derives from it. A derived window that
// brings its own list box passes createLogBox = false and calls SetLogBox(its box) and
// ApplySharedLogFont() in its constructor.
#pragma once

#include "foundation/StringClass.h"
#include "ui/forms/RootDialogNonKyForm.h"

namespace ky {

class TCircularListBox;

class TCircularListForm : public TRootDialogNonKyForm {
  Q_OBJECT

 public:
  TCircularListForm(QWidget* owner, bool createLogBox, bool notifyMainOnClose);
  ~TCircularListForm() override;

  TCircularListBox* LogBox() const { return logBox_; }
  // The window shows `box` (it fills the client area and the window owns it); the box shown
  // before is given back, unparented (null when there was none).
  TCircularListBox* SetLogBox(TCircularListBox* box);
  // The box leaves the window, unparented, and is given back; the window is then empty.
  TCircularListBox* TakeLogBox();
  // A new multi-select list box for this window.
  virtual TCircularListBox* CreateLogBox();
  // The shared log font (LogWindowSettings) on the list box, and its rows fitted to it.
  void ApplySharedLogFont();
  void SetPlacement(int top, int left, int height, int width);

  // Closing the window emits MainNotifiedOfClose (the main window hides its log).
  bool NotifyMainOnClose = false;
  // The caption at creation.
  WideString BaseCaption;

  bool TakesPartInWindowModes() const override { return false; }

 signals:
  void MainNotifiedOfClose();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  bool StoresSharedPlacement() const;

  TCircularListBox* logBox_ = nullptr;
};

}  // namespace ky
