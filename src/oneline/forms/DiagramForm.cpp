#include "oneline/forms/DiagramForm.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

namespace ky {

namespace {

TOnelineBox BoxOf(const QRect& r) { return TOnelineBox{r.left(), r.top(), r.width(), r.height()}; }

// Swallows Alt presses and releases while an Alt-drag asked for it (application-wide).
class TAltKeyEventFilter : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_Alt)
        return OnelineAltKeyFilter().Filter(event->type() == QEvent::KeyRelease);
    }
    return QObject::eventFilter(watched, event);
  }
};

int& FormCount() {
  static int count = 0;
  return count;
}

TAltKeyEventFilter*& AltFilter() {
  static TAltKeyEventFilter* filter = nullptr;
  return filter;
}

}  // namespace

TOnelinePlacementContext OnelinePlacementContext(const QWidget* mainWindow, bool floating) {
  TOnelinePlacementContext context;
  context.Floating = floating;
  if (QScreen* primary = QGuiApplication::primaryScreen()) context.Desktop = BoxOf(primary->virtualGeometry());
  if (mainWindow) {
    context.HasMainForm = true;
    context.MainForm = BoxOf(mainWindow->frameGeometry());
    if (QScreen* screen = mainWindow->screen()) context.Monitor = BoxOf(screen->geometry());
    context.MainClient = TOnelineBox{0, 0, mainWindow->width(), mainWindow->height()};
  }
  return context;
}

TDiagramFormBase::TDiagramFormBase(QWidget* parent, const TOnelinePlacementContext& context, int leftPercent,
                                   int topPercent, int widthPercent, int heightPercent, Qt::WindowStates state)
    : QWidget(parent), placement_(context) {
  if (FormCount()++ == 0 && qApp) {
    AltFilter() = new TAltKeyEventFilter;
    qApp->installEventFilter(AltFilter());
  }
  setWindowState(state);
  if ((state & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) == 0) {
    TOnelineBox box = BoxOf(geometry());
    placement_.SetHeightPercent(box, static_cast<float>(heightPercent));
    placement_.SetWidthPercent(box, static_cast<float>(widthPercent));
    placement_.SetLeftPercent(box, static_cast<float>(leftPercent));
    placement_.SetTopPercent(box, static_cast<float>(topPercent));
    setGeometry(box.Left, box.Top, box.Width, box.Height);
  }
}

TDiagramFormBase::~TDiagramFormBase() {
  if (--FormCount() == 0 && AltFilter()) {
    if (qApp) qApp->removeEventFilter(AltFilter());
    delete AltFilter();
    AltFilter() = nullptr;
  }
}

void TDiagramFormBase::SetPercentBounds(float width, float height, float left, float top) {
  TOnelineBox box = BoxOf(geometry());
  placement_.SetPercentBounds(box, width, height, left, top);
  setGeometry(box.Left, box.Top, box.Width, box.Height);
}

void TDiagramFormBase::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placement_.HeightPercent = placement_.HeightToPercent(height());
  placement_.WidthPercent = placement_.WidthToPercent(width());
}

void TDiagramFormBase::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  placement_.LeftPercent = placement_.LeftPixelsToPercent(x());
  placement_.TopPercent = placement_.TopPixelsToPercent(y());
}

}  // namespace ky
