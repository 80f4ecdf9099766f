/*
 * Compares the box's entries with the points' texts and rebuilds the box only when they differ.
 */
#include "analysis/timestep/forms/TimeBox.h"

#include <QComboBox>
#include <QStringList>

#include "analysis/timestep/TimePoint.h"
#include "analysis/timestep/TimePointList.h"

namespace ky {

void KyFillTimeBox(QComboBox& box, const TKyOPFTimePointList* list) {
  QStringList texts;
  if (list)
    for (int i = 1; i <= list->Count(); ++i) texts << QString::fromStdString(list->TimePointAt(i)->DateHourText());
  bool same = box.count() == texts.size();
  // Runs only on equal counts, so no index passes either end.
  for (int i = 0; same && i < texts.size(); ++i) same = box.itemText(i) == texts[i];
  if (same) return;
  box.clear();
  box.addItems(texts);
}

}  // namespace ky
