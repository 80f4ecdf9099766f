// Joins a TOGLScene to a Qt widget. InitGL builds the context, then the device and the optional
// GPU contour renderer, and hands the device to the scene. The scene calls back through the host
// methods: Present reads the finished frame into frame_, and painting, export, copy and print all
// work from that image. Qt input goes the other way, turned into scene keys, shift bits and device
// pixels. The scene's GL resources need a current context, so ReleaseGL has to run while the
// context still exists.
#define GL_GLEXT_PROTOTYPES 1
#include "contour/scene/forms/OGLSceneWidget.h"

#include <GL/gl.h>

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QPrintDialog>
#include <QSlider>
#include <QTimer>
#include <QWheelEvent>

#include "contour/scene/forms/GpuContour.h"
#include "contour/scene/forms/SceneGLDevice.h"
#include "contour/scene/forms/SceneRenderContext.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "options/BasicObjOptions.h"
#include "ui/MessageSink.h"
#include "ui/forms/JpegOptions.h"
#include "ui/forms/PictureFiles.h"

namespace ky {

namespace {

// A function-local static is built on first use, so a chooser can be installed even during static
// initialisation. It stays empty until one is set, and ExportImage tests for that.
TSceneExportChooser& ExportChooser() {
  static TSceneExportChooser chooser;
  return chooser;
}
TSceneOptionsRunner& OptionsRunner() {
  static TSceneOptionsRunner runner;
  return runner;
}

QString Pmi(const char* key) { return QString::fromStdU16String(GetPmiText("OGLScene", key)); }

// Arrow and page keys give the same result from the main block and the keypad; only the digits
// look at the keypad flag. Keys without a scene meaning become Other, which keyPressEvent treats
// specially.
TSceneKey SceneKey(const QKeyEvent& e) {
  const bool pad = e.modifiers() & Qt::KeypadModifier;
  switch (e.key()) {
    case Qt::Key_Up: return TSceneKey::Up;
    case Qt::Key_Down: return TSceneKey::Down;
    case Qt::Key_Left: return TSceneKey::Left;
    case Qt::Key_Right: return TSceneKey::Right;
    case Qt::Key_PageUp: return TSceneKey::PageUp;
    case Qt::Key_PageDown: return TSceneKey::PageDown;
    case Qt::Key_W: return TSceneKey::W;
    case Qt::Key_A: return TSceneKey::A;
    case Qt::Key_S: return TSceneKey::S;
    case Qt::Key_D: return TSceneKey::D;
    case Qt::Key_Q: return TSceneKey::Q;
    case Qt::Key_E: return TSceneKey::E;
    case Qt::Key_Space: return TSceneKey::Space;
    // Qt reports both shift keys as Key_Shift, so the native scan code decides; any code but 62
    // counts as the left one.
    case Qt::Key_Shift: return e.nativeScanCode() == 62 ? TSceneKey::RightShift : TSceneKey::LeftShift;
    default: break;
  }
  // Keypad digits are reached by offset, so Pad1 to Pad9 must stay consecutive in TSceneKey:
  // keypad 7 gives n = 6 and Pad1 + 6. On the main row only 1 and 2 have a scene key; 3 to 9 fall
  // through to Other.
  if (e.key() >= Qt::Key_1 && e.key() <= Qt::Key_9) {
    const int n = e.key() - Qt::Key_1;
    if (pad) return static_cast<TSceneKey>(static_cast<int>(TSceneKey::Pad1) + n);
    if (n == 0) return TSceneKey::Key1;
    if (n == 1) return TSceneKey::Key2;
  }
  return TSceneKey::Other;
}

}  // namespace

void SetSceneExportChooser(TSceneExportChooser chooser) { ExportChooser() = std::move(chooser); }
void SetSceneOptionsRunner(TSceneOptionsRunner runner) { OptionsRunner() = std::move(runner); }

TOGLSceneWidget::TOGLSceneWidget(TOGLScene& scene, QWidget* parent) : QWidget(parent), scene_(scene) {
  setObjectName(QStringLiteral("OGLScene"));
  setFocusPolicy(Qt::StrongFocus);
  // Delivers mouse moves to the scene even while no button is held.
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  // The scene gets its host here, but the context is not made until the first show or an explicit
  // InitGL.
  scene_.SetHost(this);
  menu_ = new QMenu(this);
  menu_->addAction(Pmi("KYS_PMI_DisplayOptions"), this, [this] { ShowDisplayOptions(); });
  menu_->addAction(Pmi("KYS_PMI_ExportImagetoFile"), this, [this] { ExportImage(); });
  menu_->addAction(Pmi("KYS_PMI_CopyImagetoClipboard"), this, [this] { CopyImageToClipboard(); });
  menu_->addAction(Pmi("KYS_PMI_Print"), this, [this] { PrintImage(); });
  objectOptions_ = menu_->addAction(Pmi("KYS_PMI_ObjectOptions"), this, [this] { ShowObjectOptions(); });
  objectOptions_->setVisible(false);
}

// The timer stops first so that no tick can render during the teardown. The host is cleared only
// if it is still this widget, as another may have taken the scene over.
TOGLSceneWidget::~TOGLSceneWidget() {
  if (animation_) animation_->stop();
  ReleaseGL();
  if (scene_.Host() == this) scene_.SetHost(nullptr);
}

// The timer and the clock are made on the first call with true and then kept. Switching off stops
// only the timer; the clock runs on through the pause.
void TOGLSceneWidget::SetAnimated(bool on) {
  if (!on) {
    if (animation_) animation_->stop();
    return;
  }
  if (!animation_) {
    animation_ = new QTimer(this);
    animation_->setInterval(40);
    clock_ = std::make_unique<QElapsedTimer>();
    clock_->start();
    connect(animation_, &QTimer::timeout, this, [this] {
      // A hidden widget skips the drawing but keeps ticking, so animation resumes by itself when
      // it is shown again.
      if (!isVisible() || !scene_.ContextReady) return;
      // The scene receives the total milliseconds since the clock started, not the time since the
      // last tick. The 32-bit value wraps after about 49.7 days.
      scene_.Render(scene_.GetAnimationStep(static_cast<std::uint32_t>(clock_->elapsed())));
    });
  }
  animation_->start();
}


// Does nothing when the context is ready. Either early failure leaves context_ empty and
// ContextReady false, with the cause in reason_, so a later call can try again from the start.
bool TOGLSceneWidget::InitGL() {
  if (scene_.ContextReady) return true;
  initialising_ = true;
  context_ = TSceneRenderContext::Create(reason_);
  if (!context_) {
    initialising_ = false;
    return false;
  }
  const qreal dpr = devicePixelRatioF();
  // Sizes are clamped to 1 before scaling because a widget without a layout may have no area. At a
  // pixel ratio of 1.5, 640 x 480 becomes a 960 x 720 buffer.
  if (!context_->Resize(qRound(std::max(width(), 1) * dpr), qRound(std::max(height(), 1) * dpr))) {
    reason_ = QStringLiteral("the graphics driver made no frame buffer");
    context_.reset();
    initialising_ = false;
    return false;
  }
  device_ = std::make_unique<TSceneGLDevice>();
  device_->Init();
  scene_.SetDevice(device_.get());
  scene_.Extensions = context_->Extensions().toStdString();
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Brings normals back to unit length after the matrix is applied; without it, scaled objects
  // would be lit too brightly or too darkly.
  glEnable(GL_NORMALIZE);
  // Only chooses which material colours follow the current colour; it takes effect while the
  // ColorMaterial capability is enabled.
  glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
  // Light state belongs to a GL context, so a flag left from an earlier context must not carry
  // over to this one.
  scene_.LightsCreated = false;
  scene_.CreateLights();
  scene_.LightsInUse = 1;
  scene_.ApplyLighting();
  // The GPU path is optional: if its Init fails, gpu_ is dropped, set-up still succeeds and
  // RenderGpuContour answers false.
  if (GpuContourAvailable() && TBasicObjOptions::getContourUseGPUAcceleration()) {
    gpu_ = std::make_unique<TGpuContourRenderer>(*context_);
    if (!gpu_->Init()) gpu_.reset();
  }
  // Switches off the shared option itself, not just this widget's use of it.
  if (!GpuContourAvailable()) TBasicObjOptions::setContourUseGPUAcceleration(false);
  // A new context holds no textures, so those from before must be made again.
  scene_.GpuTexturesDirty = true;
  scene_.MarkColormapDirty();
  scene_.ContextReady = true;
  initialising_ = false;
  // Sets the size without drawing; showEvent renders once InitGL has returned.
  UpdateViewport(false);
  return true;
}

// The order matters. The context is made current first, and the scene drops its lists, objects and
// tracker while the device is still installed. The GPU renderer was built on *context_ and goes
// before it, as does the device with its GLU objects. ContextLost comes last. The scene's objects
// are cleared too, so a later InitGL does not bring them back.
void TOGLSceneWidget::ReleaseGL() {
  if (!context_) return;
  context_->MakeCurrent();
  scene_.DeleteSymbolLists();
  scene_.ClearObjects();
  scene_.NewTracker();
  gpu_.reset();
  scene_.SetDevice(nullptr);
  device_.reset();
  context_.reset();
  scene_.ContextLost();
}

// Also binds the target that suits the current pass, so a call in the middle of picking does not
// send the drawing to the shown buffer. Answers false before InitGL and after ReleaseGL.
bool TOGLSceneWidget::MakeCurrent() {
  if (!context_ || !context_->MakeCurrent()) return false;
  // A pick pass draws into the plain buffer, without multisampling.
  if (scene_.PickPass)
    context_->BindPickTarget();
  else
    context_->BindDrawTarget();
  return true;
}

// Copies the finished frame out of the context and only schedules a repaint; the widget shows it
// when Qt delivers the paint event.
void TOGLSceneWidget::Present() {
  if (!context_) return;
  frame_ = context_->ReadFrame();
  // Lets paintEvent draw at logical size: 960 pixels at a ratio of 1.5 cover 640 units.
  frame_.setDevicePixelRatio(devicePixelRatioF());
  update();
}

void TOGLSceneWidget::BeginPickPass() {
  if (context_) context_->BindPickTarget();
}

void TOGLSceneWidget::EndPickPass() {
  if (context_) context_->BindDrawTarget();
}

bool TOGLSceneWidget::RenderGpuContour(TOGLScene& scene, bool withObjects) {
  if (!gpu_) return false;
  const bool ok = gpu_->Render(scene, withObjects);
  // One failed render drops the GPU renderer for the rest of this context's life; later calls
  // return false at once until InitGL builds a new one.
  if (!ok) gpu_.reset();
  return ok;
}

std::unique_ptr<TPixelBuffer> TOGLSceneWidget::ReadGpuContour() {
  if (!gpu_ || !MakeCurrent()) return nullptr;
  return gpu_->ReadInterpolationResult(scene_);
}

void TOGLSceneWidget::FrameDone() {
  if (OnFrame) OnFrame();
}

// The scene works in device pixels and Qt places menus in logical ones, so at a ratio of 1.5 x =
// 300 becomes 200.
void TOGLSceneWidget::ShowPopupMenu(int x, int y) {
  const qreal dpr = devicePixelRatioF();
  menu_->popup(mapToGlobal(QPoint(qRound(x / dpr), qRound(y / dpr))));
}

void TOGLSceneWidget::ShowMessage(const std::string& text) { KyShowMessage(UTF8ToWide(text), false); }

void TOGLSceneWidget::UpdateViewport(bool render) {
  const qreal dpr = devicePixelRatioF();
  const int w = std::max(1, qRound(width() * dpr)), h = std::max(1, qRound(height() * dpr));
  // The buffer is resized before the scene hears of the new size, because SetViewport may draw
  // straight away.
  if (context_) context_->Resize(w, h);
  scene_.SetViewport(w, h, render);
}

// Never renders the scene; it shows the last presented frame, or white before there is one.
void TOGLSceneWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (frame_.isNull()) {
    painter.fillRect(rect(), Qt::white);
    return;
  }
  painter.drawImage(QPoint(0, 0), frame_);
}

void TOGLSceneWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Resizes before the context exists are skipped, as InitGL and showEvent read the current size
  // themselves.
  if (scene_.ContextReady && !initialising_) UpdateViewport(true);
}

void TOGLSceneWidget::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A failed attempt leaves ContextReady false, so the next show tries again.
  if (!scene_.ContextReady) InitGL();
  if (scene_.ContextReady) UpdateViewport(true);
}

std::uint32_t TOGLSceneWidget::ShiftState(Qt::KeyboardModifiers m, Qt::MouseButtons b) const {
  std::uint32_t s = 0;
  if (m & Qt::ShiftModifier) s |= kSceneShift;
  if (m & Qt::AltModifier) s |= kSceneAlt;
  if (m & Qt::ControlModifier) s |= kSceneCtrl;
  if (b & Qt::LeftButton) s |= kSceneLeftButton;
  if (b & Qt::RightButton) s |= kSceneRightButton;
  return s;
}

void TOGLSceneWidget::keyPressEvent(QKeyEvent* event) {
  const TSceneKey key = SceneKey(*event);
  // In control mode 0 an unknown key goes to QWidget, so a parent can still act on it. In other
  // modes the scene receives even Other.
  if (key == TSceneKey::Other && scene_.ControlMode == 0) {
    QWidget::keyPressEvent(event);
    return;
  }
  scene_.KeyDown(key, ShiftState(event->modifiers(), Qt::NoButton));
}

void TOGLSceneWidget::mousePressEvent(QMouseEvent* event) {
  setFocus(Qt::MouseFocusReason);
  const qreal dpr = devicePixelRatioF();
  // The scene's button numbers are 1 for left, 2 for right and 3 for the rest.
  const int button = event->button() == Qt::LeftButton ? 1 : event->button() == Qt::RightButton ? 2 : 3;
  // Hidden first so that a choice from the previous press does not linger. The popup call does not
  // block, so the visibility set after MouseDown still reaches a menu opened during it.
  objectOptions_->setVisible(false);
  scene_.MouseDown(button, ShiftState(event->modifiers(), event->buttons()), qRound(event->position().x() * dpr),
                   qRound(event->position().y() * dpr));
  objectOptions_->setVisible(scene_.ObjectOptionsVisible);
}

void TOGLSceneWidget::mouseMoveEvent(QMouseEvent* event) {
  const qreal dpr = devicePixelRatioF();
  scene_.MouseMove(ShiftState(event->modifiers(), event->buttons()), qRound(event->position().x() * dpr),
                   qRound(event->position().y() * dpr));
}

void TOGLSceneWidget::mouseReleaseEvent(QMouseEvent*) { scene_.MouseUp(); }

void TOGLSceneWidget::wheelEvent(QWheelEvent* event) {
  bool handled = false;
  const std::uint32_t shift = ShiftState(event->modifiers(), event->buttons());
  if (event->angleDelta().y() > 0)
    scene_.MouseWheelUp(shift, handled);
  else if (event->angleDelta().y() < 0)
    scene_.MouseWheelDown(shift, handled);
  // A wheel event that is purely horizontal, or that the scene leaves unhandled, is ignored and
  // passes on to the parent.
  event->setAccepted(handled);
}

// ---- Menu items ----

void TOGLSceneWidget::ShowDisplayOptions() {
  // The widget's own runner takes precedence over the installed one; with neither, the item does
  // nothing.
  const TSceneOptionsRunner& runner = DisplayOptionsRunner ? DisplayOptionsRunner : OptionsRunner();
  if (!runner) return;
  if (runner(this, scene_)) {
    // Lighting is GL state, so it is applied only once the context is current.
    if (MakeCurrent()) scene_.ApplyLighting();
    scene_.Render(-1);
    scene_.Render(-1);
  }
}

void TOGLSceneWidget::ShowObjectOptions() {
  if (scene_.PickedObject) scene_.PickedObject->ShowOptions(this);
}

// The extension outranks the filter: "a.bmp" with filter 1 gives format 0. "a" with filter 1
// becomes "a.jpg", format 1. "a.png" with filter 0 keeps its name but is written as a bitmap. An
// empty choice, or an unknown extension with a filter other than 0 or 1, gives an empty name and
// format -1.
QString TOGLSceneWidget::ExportFileName(const QString& chosen, int filter, int& format) {
  format = -1;
  if (chosen.isEmpty()) return {};
  QString name = chosen;
  if (QFileInfo(name).suffix().isEmpty()) name += filter == 1 ? QStringLiteral(".jpg") : QStringLiteral(".bmp");
  const QString suffix = QStringLiteral(".") + QFileInfo(name).suffix();
  // The extension test is exact: ".BMP" chosen with the JPEG filter is saved as JPEG.
  if (suffix == QStringLiteral(".bmp") || (filter == 0 && suffix != QStringLiteral(".jpg")))
    format = 0;
  else if (suffix == QStringLiteral(".jpg") || filter == 1)
    format = 1;
  return format < 0 ? QString() : name;
}

void TOGLSceneWidget::ExportImage() {
  QString chosen;
  int filter = 0;
  if (ExportChooser()) {
    if (!ExportChooser()(this, chosen, filter)) return;
  } else {
    QFileDialog dialog(this, QString(), QString(), QStringLiteral("Bitmap (*.bmp);;Jpeg (*.jpg)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    chosen = dialog.selectedFiles().front();
    filter = dialog.selectedNameFilter().startsWith(QStringLiteral("Jpeg")) ? 1 : 0;
  }
  int format = -1;
  const QString name = ExportFileName(chosen, filter, format);
  if (name.isEmpty()) return;
  if (format == 1) {
    // An installed chooser also suppresses the quality dialog; the quality stored in the scene is
    // then used as it is.
    if (!ExportChooser()) {
      TfrmJpegOptions options(this, 0, 0, 1);
      options.HideResolution();
      options.AlwaysUse()->hide();
      options.trkbarQuality()->setValue(scene_.JpegQuality);
      if (options.exec() != QDialog::Accepted) return;
      scene_.JpegQuality = static_cast<std::uint8_t>(options.trkbarQuality()->value());
    }
    // Draws again after the dialogs so that frame_ holds the scene's present state.
    scene_.Render(-1);
    SaveJpeg(name, scene_.JpegQuality);
  } else {
    scene_.Render(-1);
    SaveBitmap(name);
  }
}

bool TOGLSceneWidget::SaveBitmap(const QString& fileName) {
  std::string error;
  if (WriteImageFile(fileName.toStdString(), frame_, "BMP", -1, error)) return true;
  KyShowMessage(UTF8ToWide(error), false);
  return false;
}

bool TOGLSceneWidget::SaveJpeg(const QString& fileName, int quality) {
  std::string error;
  if (WriteImageFile(fileName.toStdString(), frame_, "JPG", quality, error)) return true;
  KyShowMessage(UTF8ToWide(error), false);
  return false;
}

void TOGLSceneWidget::CopyImageToClipboard() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Copies the last presented frame without a new render; the conversion drops the alpha channel.
  QApplication::clipboard()->setImage(frame_.convertToFormat(QImage::Format_RGB888));
  QApplication::restoreOverrideCursor();
}

void TOGLSceneWidget::PrintImage() {
  QPrinter printer;
  QPrintDialog dialog(&printer, this);
  if (dialog.exec() != QDialog::Accepted) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Declared after the printer, so it is destroyed first, which ends the print job while the
  // printer still exists.
  QPainter painter(&printer);
  painter.drawImage(QPoint(0, 0), frame_);
  QApplication::restoreOverrideCursor();
}

}  // namespace ky
