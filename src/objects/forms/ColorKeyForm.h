// The small "Color Key" window that explains a colour map: a vertical colour bar with value
// labels (objects/ColorKey.h works the picture out). An owner (a grid window, a diagram
// window) makes one, feeds it whenever what it colours changes and shows or hides it by its
// show option. With an owner window the key stays inside that window's client area and the
// owner remembers where it was (its "kyColorKeyBounds" property). Closing the window only
// hides it and clears the show option. A key made a child of its owner (a diagram's contour
// key) shows its caption in a band of its own above the key.
#pragma once

#include <QImage>
#include <QPointer>

#include <functional>

#include "objects/ColorKey.h"
#include "ui/forms/RootDialogNonKyForm.h"

class QAction;
class QLabel;
class QMenu;

namespace ky {

class TColorKeyForm : public TRootDialogNonKyForm, public IKyColorKeyWindow {
  Q_OBJECT

 public:
  TColorKeyForm(QWidget* owner, QWidget* ownerWindow);
  ~TColorKeyForm() override;

  void SetKeyData(const TColorMap& map, const QString& caption, const TKyColorLevels& levels, const QString& unitText,
                  int precision, int digits, double scale, bool equalBands);
  const TColorKey& Key() const { return key_; }
  // Draws the key at scale 1 and shows it.
  void Redraw();
  // The key at scale s for the present client size (white without a map).
  QImage DrawKey(double s) const;
  // The bitmap shown (drawn afresh whenever the visible key changes, and on showing).
  const QImage& Bitmap() const { return bitmap_; }

  // The window's picture with the key freshly drawn at the scale over its client part.
  QImage GetFormImage(double scale) override;
  void CopyImage1Click();
  void ExportImageClick();

  // Moves the window back inside its owner window's client area.
  void KeepInsideOwner();
  QWidget* OwnerWindow() const { return ownerWindow_; }

  // ---- IKyColorKeyWindow ----
  void SetupKey(const TColorMap& map, const std::string& caption, int decimals, int digits,
                const std::string& unitText, const TKyColorLevels& levels) override;
  void SetKeyData(const TColorMap& map, const std::string& caption, const TKyColorLevels& levels,
                  const std::string& unitText, int precision, int digits, double scale, bool equalBands) override;
  bool ShowKeyOption() const override { return ShowKey; }
  void SetShowKeyOption(bool show) override { ShowKey = show; }
  void ShowKeyWindow(bool show) override;
  bool KeyWindowVisible() const override { return isVisible(); }
  bool KeyBounds(int& left, int& top, int& width, int& height) const override;
  void MoveKey(int left, int top) override { MoveInOwner(left, top); }

  // The window's place relative to its owner's client area; moving it there.
  QRect BoundsInOwnerRect() const { return BoundsInOwner(); }
  void MoveInOwner(int left, int top);

  bool ShowKey = true;
  std::function<void()> OnKeyClose;

  QLabel* Image1 = nullptr;
  // The caption band of a key shown inside its owner (a window has its own title).
  QLabel* CaptionBand = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QAction* CopyImage1 = nullptr;
  QAction* ExportImage = nullptr;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // Escape closes the key as its close button does.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // The window's place relative to its owner's client area, and back.
  QRect BoundsInOwner() const;
  void PlaceInOwner(const QRect& bounds);
  void StoreBounds();

  TColorKey key_;
  QImage bitmap_;
  QPointer<QWidget> ownerWindow_;
  bool placing_ = false;
};

}  // namespace ky
