// The program's tool windows (Qt::Tool windows of an owner: the block-diagram window of a
// model dialog, the colour key of a grid, the clock, chart and progress windows, the
// transferred objects of a diagram) stay in front of their owner. A window manager keeps a
// window above the window it is transient for; without one, or where one raises the owner
// over it (a click on a window that a modal dialog blocks brings the dialog forward), the
// program raises the tool windows again whenever their owner becomes active or shows.
#pragma once

#include <vector>

class QObject;
class QWidget;

namespace ky {

// Installs the rule for the whole program while Holder lives (the main window).
void KeepToolWindowsInFront(QObject* holder);

// The shown tool windows whose owner window is the window (its own, not those of its
// children's windows).
std::vector<QWidget*> ToolWindowsOf(const QWidget& window);

// How many times the rule raised the tool window (tests read it).
int ToolWindowRaiseCount(const QWidget& tool);

}  // namespace ky
