// The base of the program's main window and of the diagram windows that show no case
// (plots, charts): a main window with a client area for child windows. The area is the
// window's inside less the margins that the window's own bars take (none in the base).
//
// When one of these windows or a root form is shown, the main window gives every visible
// root form that is a window of its own the rectangle it proposes for a free-floating form, as
// the bounds the form takes when maximised.
#pragma once

#include <QMainWindow>
#include <QRect>

namespace ky {

class TfrmRootDiagNonKyMDIForm : public QMainWindow {
  Q_OBJECT

 public:
  explicit TfrmRootDiagNonKyMDIForm(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

  virtual int GetClientMarginLeft() const { return 0; }
  virtual int GetClientMarginRight() const { return 0; }
  virtual int GetClientMarginTop() const { return 0; }
  virtual int GetClientMarginBottom() const { return 0; }
  // The client size less the margins (never below 0).
  int GetClientWidth() const;
  int GetClientHeight() const;
  // The rectangle proposed for a new free-floating form: in the base the whole client area
  // from its corner.
  virtual QRect SizeForOtherFormInFloatingWindows(const QWidget* form) const;

 protected:
  void showEvent(QShowEvent* event) override;
};

// Told that a window or root form was shown: when the main window is one of these windows,
// every visible root form that is a window of its own (not inside another) takes the main window's proposed rectangle as
// its maximised bounds.
void KyRootFormShown();

}  // namespace ky
