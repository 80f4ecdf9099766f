// Tool windows in front of their owners (see ToolWindowsInFront.h).
#include "ui/forms/ToolWindowsInFront.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace ky {

namespace {

constexpr const char* kRaisedProperty = "kyToolWindowRaised";

bool IsToolWindow(const QWidget& widget) {
  return widget.isWindow() && widget.windowType() == Qt::Tool && widget.parentWidget() != nullptr;
}

void RaiseToolWindowsOf(QWidget& owner) {
  for (QWidget* tool : ToolWindowsOf(owner)) {
    tool->raise();
    tool->setProperty(kRaisedProperty, tool->property(kRaisedProperty).toInt() + 1);
    // Its own tool windows stand in front of it in turn.
    RaiseToolWindowsOf(*tool);
  }
}

class TToolWindowsInFront : public QObject {
 public:
  explicit TToolWindowsInFront(QObject* holder) : QObject(holder) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type != QEvent::WindowActivate && type != QEvent::Show) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !widget->isWindow()) return false;
    // After the window system has put the owner where it goes.
    QTimer::singleShot(0, this, [owner = QPointer<QWidget>(widget)] {
      if (owner && owner->isVisible()) RaiseToolWindowsOf(*owner);
    });
    return false;
  }
};

}  // namespace

void KeepToolWindowsInFront(QObject* holder) {
  if (!holder || !qApp) return;
  qApp->installEventFilter(new TToolWindowsInFront(holder));
}

std::vector<QWidget*> ToolWindowsOf(const QWidget& window) {
  std::vector<QWidget*> tools;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget != &window && widget->isVisible() && IsToolWindow(*widget) && widget->parentWidget()->window() == &window)
      tools.push_back(widget);
  return tools;
}

int ToolWindowRaiseCount(const QWidget& tool) { return tool.property(kRaisedProperty).toInt(); }

}  // namespace ky
