// The case information windows in the program: the record windows registered at start-up,
// the windows of other subsystems that the case grids open (generator curves, mutual
// impedances), and the menu that lists the windows.
#pragma once

#include <functional>

class QMenu;
class QWidget;

namespace ky {

class TPowerSystem;

// Registers the record windows and installs the hooks of the case grids that open windows
// of other subsystems (once).
void InstallCaseGridWindows(QWidget* mainWindow);
// Fills the menu with one command per registered display, the case information plots and
// the GE motor records; Show
// gets each window made for the present case.
void FillCaseInformationMenu(QMenu& menu, QWidget* owner, const std::function<TPowerSystem*()>& currentCase,
                             const std::function<void(QWidget*)>& show);

}  // namespace ky
