// The "New Timepoint Dialog": how many points to add, the first one's date and time and the
// interval between them. Its captions can be replaced (the schedule dialog asks for schedule
// points with it); ChangeTime keeps only the date and time, for moving one point.
#pragma once

#include <QString>

class QWidget;

namespace ky {

struct TKyTimePointDialogTexts {
  QString Title = QStringLiteral("New Timepoint Dialog");
  QString TimeGroup = QStringLiteral("First New Timepoint");
  QString NumberLabel = QStringLiteral("Total Number of Timepoints to Enter     ");
  QString IntervalGroup = QStringLiteral("Interval for Additional Timepoints");
  QString HoursLabel = QStringLiteral("New Timepoint Interval: Hours    ");
  QString MinutesLabel = QStringLiteral("New Timepoint Interval: Minutes     ");
  bool ChangeTime = false;
};

// Modal; First, Count and the interval preset the controls and take the answer. False on
// Cancel (nothing changed).
bool KyTimePointDialog(QWidget* parent, const TKyTimePointDialogTexts& texts, double& first, int& count, int& hours,
                       int& minutes, int& seconds);

}  // namespace ky
