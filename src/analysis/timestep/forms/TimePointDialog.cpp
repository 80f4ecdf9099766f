/*
 * Builds a modal dialog from the caller's texts and values and writes the answer back through the
 * references after OK. Adding points and moving one point share the same controls; the second use
 * hides the count and the interval, whose values are still handed back.
 */
#include "analysis/timestep/forms/TimePointDialog.h"

#include <QDateTimeEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include "foundation/DateTime.h"

namespace ky {

bool KyTimePointDialog(QWidget* parent, const TKyTimePointDialogTexts& texts, double& first, int& count, int& hours,
                       int& minutes, int& seconds) {
  QDialog dialog(parent);
  dialog.setWindowTitle(texts.Title);
  auto* layout = new QVBoxLayout(&dialog);
  auto* number = new QSpinBox(&dialog);
  number->setRange(1, 8784);
  number->setValue(count);
  auto* top = new QFormLayout;
  top->addRow(texts.NumberLabel, number);
  layout->addLayout(top);
  auto* firstBox = new QGroupBox(texts.TimeGroup, &dialog);
  auto* firstLayout = new QFormLayout(firstBox);
  // A date that does not decode starts the controls at the current date and time.
  const std::optional<TDateTimeParts> p = DecodeDateTime(first);
  QDateTime start = p ? QDateTime(QDate(p->Year, p->Month, p->Day), QTime(p->Hour, p->Minute, p->Second))
                      : QDateTime::currentDateTime();
  auto* date = new QDateEdit(start.date(), firstBox);
  date->setDisplayFormat(QStringLiteral("MMMM dd, yyyy"));
  auto* time = new QTimeEdit(start.time(), firstBox);
  time->setDisplayFormat(QStringLiteral("hh : mm : ss AP"));
  firstLayout->addRow(QStringLiteral("Date   "), date);
  firstLayout->addRow(QStringLiteral("Time  "), time);
  layout->addWidget(firstBox);
  auto* every = new QGroupBox(texts.IntervalGroup, &dialog);
  auto* everyLayout = new QFormLayout(every);
  auto* h = new QSpinBox(every);
  h->setRange(0, 24);
  h->setValue(hours);
  auto* m = new QSpinBox(every);
  m->setRange(0, 59);
  m->setValue(minutes);
  auto* s = new QSpinBox(every);
  // The range 0 to 0 fixes this box, so an accepted dialog returns 0 seconds whatever the caller
  // passed in.
  s->setRange(0, 0);
  everyLayout->addRow(texts.HoursLabel, h);
  everyLayout->addRow(texts.MinutesLabel, m);
  everyLayout->addRow(QStringLiteral("New Timepoint Interval: Seconds"), s);
  layout->addWidget(every);
  if (texts.ChangeTime) {
    every->hide();
    number->hide();
    // The label of a form row is a widget of its own, so hiding the spin box alone would leave its
    // text standing.
    top->labelForField(number)->hide();
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  if (dialog.exec() != QDialog::Accepted) return false;
  const QDate d = date->date();
  const QTime t = time->time();
  // The date gives the whole days and the time the part of a day: 06:00 is 21,600,000 ms, which
  // divided by 86,400,000 adds 0.25.
  first = TryEncodeDate(d.year(), d.month(), d.day()).value_or(first) + t.msecsSinceStartOfDay() / 86400000.0;
  count = number->value();
  hours = h->value();
  minutes = m->value();
  seconds = s->value();
  return true;
}

}  // namespace ky
