// The clock window on the screen (see ClockForm.h).
#include "analysis/simulation/forms/ClockForm.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include "options/EnvironmentOptions.h"

namespace ky {

TClock::TClock(TKyGenericDataModel* caseModel, QWidget* owner)
    : QWidget(owner, Qt::Tool), document_(std::make_unique<TClockWin>(caseModel)) {
  setObjectName(QStringLiteral("TClock"));
  setWindowTitle(QStringLiteral("Clock"));
  // Closing only hides the window; the object stays alive and can be shown again, so whoever
  // created it still has to destroy it.
  setAttribute(Qt::WA_DeleteOnClose, false);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::white);
  p.setColor(QPalette::WindowText, Qt::black);
  setPalette(p);
  setAutoFillBackground(true);
  QFont f = font();
  f.setBold(true);
  setFont(f);
}

TClock::~TClock() = default;

void TClock::ShowCase(const TPowerSystem& ps, const std::string& presentText) {
  SetClockTimesFromCase(*document_, ps, presentText);
  update();
}

std::vector<TClockWin::TLine> TClock::Lines() const { return document_->Lines(-QFontMetrics(font()).height()); }

void TClock::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setFont(font());
  // drawText places text by its baseline. Adding the ascent makes line.Y the top of the text, so a
  // line with Y 0 is fully visible.
  const QFontMetrics metrics(font());
  for (const TClockWin::TLine& line : Lines())
    painter.drawText(0, line.Y + metrics.ascent(), QString::fromStdString(line.Text));
}

void TClock::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  const QFontMetrics metrics(font());
  resize(300, 8 * metrics.boundingRect(QStringLiteral(" ")).height());
  // QRect's right() and bottom() name the last pixel inside, hence the + 1: for an area 1920 wide
  // starting at 0, right() is 1919, and a frame 300 wide goes to x = 1620. This runs at every
  // show, so a window the user moved returns to the corner.
  if (const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen()) {
    const QRect area = s->availableGeometry();
    const QSize outer = frameGeometry().size();
    move(area.right() + 1 - outer.width(), area.bottom() + 1 - outer.height());
  }
}

void TClock::closeEvent(QCloseEvent* event) {
  // The message is required by the call but is not shown to the user.
  std::string message;
  TTesEnvironmentOptions::setClockStyle(0, message);
  QWidget::closeEvent(event);
}

}  // namespace ky
