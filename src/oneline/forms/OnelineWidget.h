// The diagram window on screen: paints what the core's paint pass draws, through a buffer
// picture copied in one go, and hands mouse and key events to the core's interaction rules.
// The view's pictures (bitmap, JPEG) are rendered the same way without selection handles.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include <QImage>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "oneline/Interaction.h"
#include "oneline/OnelineWindow.h"
#include "oneline/WindowServices.h"
#include "oneline/forms/ManagedWindows.h"

class QLabel;
class QPlainTextEdit;

namespace ky {

// The view of the window as a picture of its drawing size: background, objects (and the
// selection's handles when asked), the highlight overlay, the overview inset and the window
// text box.
QImage RenderOnelineView(TNWin& window, int width, int height, bool drawHandles, int overlay);
// With the window's highlight on: the objects its highlight condition picks, painted alone on
// the window colour, blended over the picture with the weight 255 - HighlightAlpha.
void BlendHighlightOverlay(TNWin& window, QImage& image, bool drawHandles);

class TOnelineWidget;
// A right release that no object's menu took (the main window decides whether its local menu
// pops up at the client pixel); none installed: nothing.
using TOnelineRightReleaseHook = std::function<void(TOnelineWidget& view, std::uint32_t shift, int px, int py)>;
void SetOnelineRightReleaseHook(TOnelineRightReleaseHook hook);
bool OnelineRightReleaseHookInstalled();

class TOnelineWidget : public QWidget, public IKyOnelineWindowObserver {
  Q_OBJECT
 public:
  explicit TOnelineWidget(TNWin& window, QWidget* parent = nullptr);
  ~TOnelineWidget() override;

  TNWin& Window() { return window_; }
  TOnelineInteraction& Interaction() { return *interaction_; }
  // Forms kept over world boxes of the diagram (they follow every zoom and pan).
  TManagedWindowList& ManagedWindows() { return managedWindows_; }
  TOnelineBlinker& Blinker() { return *blinker_; }
  void HideHint();

  // The picture of the whole view as the screen shows it, without handles.
  QImage RenderToBitmap();
  // Bitmap (BMP), PNG, JPEG or PDF by the file's extension; written through the safe writer.
  // JPEG takes the quality (0-100) and renders at the size factor.
  bool SaveAsImage(const std::string& fileName, std::string& errorText, int quality = 80,
                   double factor = 1.0);
  // The view as a one-page vector PDF of its size, a point a pixel, with the overview inset
  // and the window text as on screen (drawn as a picture when the highlight overlay is on,
  // which blends pixels).
  bool SaveAsVectorPicture(const std::string& fileName, std::string& errorText);
  // The view onto the clipboard as a picture: the same one-page PDF (for programs that take
  // vector pictures) and the bitmap of the screen.
  bool CopyPictureToClipboard(std::string& errorText);
  // The objects of the group alone, as a picture of their bounds (PDF page, and the bitmap
  // unless a side passes 8192 pixels); with Marked the diagram copy's mark goes with them.
  bool CopyGroupPictureToClipboard(const TGroup& group, std::string& errorText, bool marked = false);
  // Asks for a picture file (bitmap, PDF picture, JPEG or PNG, the type chosen last preselected),
  // adds the type's extension when the name has none and saves; a failure is shown. False
  // when nothing was saved. The dialog opens in the folder when one is given.
  bool SaveImageAs(const std::string& folder = {});
  // JPEG with the program's stored settings when the user chose to always use them, else
  // after the JPEG options dialog (stored factor and quality; on Save both and the choice are
  // kept for the rest of the process). False when cancelled or not written (ErrorText).
  bool SaveAsJpegWithDialog(const std::string& fileName, std::string& errorText);

  // ---- IKyOnelineWindowObserver ----
  void RepaintRequested(TNWin& window) override;
  // The flight's target marker is painted over the view until the next press, key or wheel.
  void DrawFlightTarget(TNWin& window, double x, double y, double radius, std::int32_t colour) override;
  void RepaintRect(TNWin& window, const TIntRect& rect, bool flag) override;
  void QuickNavigationTimer(TNWin& window, int intervalMs) override;
  void ConditionalBlinkChanged(TNWin& window, bool active) override;
  // Starts the blink timer when the blinker wants one; stops it at an interval of 0 or less.
  void UpdateBlinkTimer();
  // The blinking settings changed: the timer starts again with the present interval.
  void RestartBlinkTimer();
  // The program ends: the blink timer stops for good.
  void StopBlinking();
  const QTimer& BlinkTimer() const { return blinkTimer_; }
  void SetCursor(TNWin& window, TOnelineCursor cursor) override;
  void ShowHint(TNWin& window, const std::u16string& text, int px, int py) override;
  // The window's selection menu at the client pixel; the chosen command runs once the mouse
  // event that asked for the menu is over.
  void PopupSelectionMenu(TNWin& window, int px, int py) override;
  void PopupObjectMenu(TNWin& window, const std::vector<TOnelineMenuItem>& items, int px, int py) override;
  // A copy of the window's objects puts their picture on the system clipboard too, for other
  // programs (the objects themselves stay in the program's own buffer).
  void ClipboardCopied(TNWin& window, const TGroup& selection) override;
  // The in-place editor of text boxes: laid over the box's editor rectangle in its colours
  // and font with its lines, word-wrapping, focused with the caret at the start. Losing
  // focus hands the lines back to the box and hides it.
  void StartInPlaceEdit(TNWin& window, TTextBoxObject& box) override;
  void FinishInPlaceEdit(TNWin& window, TTextBoxObject& box) override;
  void EndInPlaceEdit(TNWin& window, TTextBoxObject& box) override;
  // The input that arrived meanwhile, taken in and held until the computation is over.
  bool UserInputPending(const TNWin& window) override;
  // The editor (null until a box was first edited) and the box it edits.
  QPlainTextEdit* InPlaceEditor() const { return editor_; }
  TTextBoxObject* EditedBox() const { return editedBox_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  // A case oneline zooms by the wheel about the point under the cursor.
  void wheelEvent(QWheelEvent* event) override;
  // The hint goes when the form is no longer the active one.
  bool event(QEvent* event) override;

 private:
  bool ChildControlHasFocus() const;
  // The in-place editor's text as lines.
  std::vector<std::string> EditorLines() const;
  // The view as a vector picture: a one-page PDF (see SaveAsVectorPicture), or with Svg the
  // SVG drawing the clipboard takes.
  bool VectorPicture(QByteArray& bytes, std::string& errorText, bool svg = false);
  // Shows the menu at the client pixel; the chosen item's command runs once the present
  // mouse event is over.
  void ShowMenu(const std::vector<TOnelineMenuItem>& items, int px, int py);

  TNWin& window_;
  std::optional<TFlightTargetMarker> flightMarker_;
  bool blinkingStopped_ = false;
  std::int32_t flightMarkerColour_ = 0;
  void BlinkTick();

  std::unique_ptr<TOnelineInteraction> interaction_;
  std::unique_ptr<TOnelineBlinker> blinker_;
  TManagedWindowList managedWindows_;
  QTimer blinkTimer_;
  QTimer quickNavigationTimer_;
  // Ticks while a mouse button is held (the repeat of held buttons).
  QTimer holdTimer_;
  // The selection menu showed while the present press was handled.
  bool menuDuringPress_ = false;
  // Starts again at every move (with the show delay of the hint settings); when it fires the
  // hint at the cursor is asked for.
  QTimer hintTimer_;
  // Hides the hint the hide delay after it showed.
  QTimer hintHideTimer_;
  QLabel* hintWindow_ = nullptr;
  QPlainTextEdit* editor_ = nullptr;
  TTextBoxObject* editedBox_ = nullptr;
};

}  // namespace ky
