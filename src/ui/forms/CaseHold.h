// What a dialog that is up means for the case it was opened on. A dialog that works on
// records of the case holds it: while it is shown, nothing may replace or close the case
// beneath it (the main window refuses, as while a run holds the case). A dialog whose own
// commands may replace the case (the script command window) is free: its being up holds
// nothing. Unmarked dialogs hold the case only through the windows that wait on them.
#pragma once

class QWidget;

namespace ky {

enum class TKyCaseHold { Unmarked, Holds, Free };

void MarkCaseHold(QWidget& dialog, TKyCaseHold hold);
TKyCaseHold CaseHoldOf(const QWidget& dialog);

}  // namespace ky
