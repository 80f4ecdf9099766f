// Every window and dialog of the program opens below the main window's ribbon and whole on
// the screen: when a window of its own (an information dialog, the options, a chart, a file
// dialog) shows over the ribbon or past the screen's edges, it moves into the work area below
// the ribbon (TKyMainWindow::WindowWorkArea), shrinking where it is larger, never below its
// least size. Popups, tool tips and the splash window stay where they are.
#pragma once

class QWidget;

namespace ky {

class TKyMainWindow;

// Installs the rule for the program while the main window lives.
void KeepWindowsBelowRibbon(TKyMainWindow& window);

// The window's frame moved (and shrunk) into the main window's work area; false when it was
// already there or is no window the rule places.
bool PlaceWindowBelowRibbon(TKyMainWindow& main, QWidget& window);

}  // namespace ky
