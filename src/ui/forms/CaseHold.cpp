/*
 * Keeps the hold mark as an integer in a dynamic property of the dialog.
 */
#include "ui/forms/CaseHold.h"

#include <QVariant>
#include <QWidget>

namespace ky {

namespace {
constexpr const char* kCaseHoldProperty = "kyCaseHold";
}  // namespace

void MarkCaseHold(QWidget& dialog, TKyCaseHold hold) { dialog.setProperty(kCaseHoldProperty, static_cast<int>(hold)); }

TKyCaseHold CaseHoldOf(const QWidget& dialog) {
  const QVariant mark = dialog.property(kCaseHoldProperty);
  // A dialog that was never marked has no such property, and Qt then returns an invalid variant.
  if (!mark.isValid()) return TKyCaseHold::Unmarked;
  switch (mark.toInt()) {
    case static_cast<int>(TKyCaseHold::Holds):
      return TKyCaseHold::Holds;
    case static_cast<int>(TKyCaseHold::Free):
      return TKyCaseHold::Free;
    default:
      return TKyCaseHold::Unmarked;
  }
}

}  // namespace ky
