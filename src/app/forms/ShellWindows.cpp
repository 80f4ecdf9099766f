#include "app/forms/ShellWindows.h"

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

#include <cmath>

#include "foundation/DateTime.h"
#include "foundation/ProgramTitle.h"
#include "options/SimulationOptions.h"

namespace ky {

TKySplashScreen::TKySplashScreen(QWidget* owner)
    : QWidget(owner, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setAttribute(Qt::WA_DeleteOnClose, true);
  auto* layout = new QVBoxLayout(this);
  auto* name = new QLabel(QString::fromUtf8(KyProgramTitle), this);
  QFont big = name->font();
  big.setPointSize(big.pointSize() * 3);
  big.setBold(true);
  name->setFont(big);
  name->setAlignment(Qt::AlignCenter);
  layout->addWidget(name);
  auto* line = new QLabel(tr("Power system analysis and simulation"), this);
  line->setAlignment(Qt::AlignCenter);
  layout->addWidget(line);
  layout->setContentsMargins(40, 30, 40, 30);
  adjustSize();
  if (const QScreen* screen = QApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.center() - rect().center());
  }
}

QString SimulationClockText(int weekday, long double secondsOfWeek) {
  // Whole days of the week move the weekday on.
  const long long total = static_cast<long long>(std::floor(secondsOfWeek));
  const long long days = total / 86400;
  const long long seconds = total - days * 86400;
  const int day = static_cast<int>(((weekday + days) % 7 + 7) % 7);
  return QString::fromStdString(WeekdayName(day, false)) +
         QStringLiteral(" %1:%2:%3")
             .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
             .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
             .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

TKyClockForm::TKyClockForm(QWidget* owner) : TRootDialogNonKyForm(owner) {
  DoNotSavePlacement = true;
  setWindowTitle(tr("Simulation Clock"));
  setModal(false);
  auto* layout = new QVBoxLayout(this);
  time_ = new QLabel(this);
  QFont big = time_->font();
  big.setPointSize(big.pointSize() * 2);
  time_->setFont(big);
  time_->setAlignment(Qt::AlignCenter);
  layout->addWidget(time_);
  span_ = new QLabel(this);
  span_->setAlignment(Qt::AlignCenter);
  layout->addWidget(span_);
  RefreshClock();
}

void TKyClockForm::RefreshClock() {
  const int startDay = TTesSimulationOptions::getStartDay();
  time_->setText(SimulationClockText(TTesSimulationOptions::getCurrentDay(), TTesSimulationOptions::getCurrentTime()));
  span_->setText(tr("From %1 to %2")
                     .arg(SimulationClockText(startDay, TTesSimulationOptions::getStartTime()),
                          SimulationClockText(startDay, TTesSimulationOptions::getEndTime())));
}

QString TKyClockForm::ClockText() const { return time_->text(); }

}  // namespace ky
