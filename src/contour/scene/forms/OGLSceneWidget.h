// The window control of a 3D scene: it makes the scene's rendering context, shows each drawn
// frame, hands keys, the mouse and the wheel to the scene's navigation (in device pixels),
// and offers the scene's pop-up menu: display options, image export, copy, print and the
// picked object's options. The scene itself (objects, camera, drawing order) is plain C++.
#pragma once

#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>

#include "contour/scene/OGLScene.h"

class QMenu;
class QAction;
class QTimer;
class QElapsedTimer;

namespace ky {

class TSceneGLDevice;
class TSceneRenderContext;
class TGpuContourRenderer;

class TOGLSceneWidget : public QWidget, public IOGLSceneHost {
  Q_OBJECT
 public:
  // The scene is not owned; it must outlive the widget.
  TOGLSceneWidget(TOGLScene& scene, QWidget* parent);
  ~TOGLSceneWidget() override;

  // Makes the context and sets the scene up on it; false with the reason when there is none.
  bool InitGL();
  void ReleaseGL();
  bool IsContextReady() const { return scene_.ContextReady; }
  const QString& FailureReason() const { return reason_; }
  TOGLScene& Scene() { return scene_; }
  // The last drawn frame in device pixels (its device pixel ratio set).
  const QImage& Frame() const { return frame_; }
  // The GPU contour of the last frame as a picture (none without the GPU path).
  std::unique_ptr<TPixelBuffer> ReadGpuContour();
  // Draws one frame now (the scene's Render(-1)).
  void RenderNow() { scene_.Render(-1); }
  // Animated scenes (moving flow symbols) draw a frame about every 40 ms while shown, each
  // with the time since the last as its animation step; AnimateFrame draws one such frame.
  void SetAnimated(bool on);
  void AnimateFrame(double step) { scene_.Render(step); }

  // ---- IOGLSceneHost ----
  bool MakeCurrent() override;
  void Present() override;
  void BeginPickPass() override;
  void EndPickPass() override;
  bool RenderGpuContour(TOGLScene& scene, bool withObjects) override;
  void FrameDone() override;
  void ShowPopupMenu(int x, int y) override;
  void ShowMessage(const std::string& text) override;

  // ---- Menu items ----
  void ShowDisplayOptions();
  void ExportImage();
  void CopyImageToClipboard();
  void PrintImage();
  void ShowObjectOptions();
  bool SaveBitmap(const QString& fileName);
  bool SaveJpeg(const QString& fileName, int quality);
  QMenu* PopupMenu() const { return menu_; }
  QAction* ObjectOptionsItem() const { return objectOptions_; }
  // The name and the filter (0 bitmap, 1 JPEG) the export saves under: the extension of the
  // filter is added to a name without one; empty when nothing is to be saved.
  static QString ExportFileName(const QString& chosen, int filter, int& format);

  // Called after every frame (the parent's notice).
  std::function<void()> OnFrame;
  // What this control's display options item runs in place of the installed runner (the 3D
  // oneline's stacks dialog); true: the lighting is applied and a frame drawn.
  std::function<bool(QWidget* parent, TOGLScene& scene)> DisplayOptionsRunner;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  bool focusNextPrevChild(bool) override { return false; }

 private:
  void UpdateViewport(bool render);
  std::uint32_t ShiftState(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) const;

  TOGLScene& scene_;
  std::unique_ptr<TSceneRenderContext> context_;
  std::unique_ptr<TSceneGLDevice> device_;
  std::unique_ptr<TGpuContourRenderer> gpu_;
  QImage frame_;
  QString reason_;
  QMenu* menu_ = nullptr;
  QAction* objectOptions_ = nullptr;
  bool initialising_ = false;
  QTimer* animation_ = nullptr;
  std::unique_ptr<QElapsedTimer> clock_;
};

// What the export asks the user (the name and the chosen filter); tests install an answer.
// Without one the desktop's save dialog asks.
using TSceneExportChooser = std::function<bool(QWidget* parent, QString& fileName, int& filter)>;
void SetSceneExportChooser(TSceneExportChooser chooser);

// What the display options item runs (the scene options dialog; installed by it).
using TSceneOptionsRunner = std::function<bool(QWidget* parent, TOGLScene& scene)>;
void SetSceneOptionsRunner(TSceneOptionsRunner runner);

}  // namespace ky
