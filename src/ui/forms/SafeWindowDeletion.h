// Windows freed only once no menu or dialog that may have been opened from them is still up.
//
// A local menu, a modal dialog or a chooser runs an event loop of its own inside the handler
// that opened it. A window closed meanwhile (its close button, a shortcut, the case explorer
// closing its display) would be freed inside that loop, since a deletion asked for there is
// carried out there, and the handler would go on with a freed window when the loop ends. So
// while a popup menu or a modal dialog is up, a closed window (one with its own frame, or
// the form in a frame of the main window's work area) is hidden at once and freed once none
// is up any more, after the loop that waited for it has returned.
#pragma once

class QWidget;

namespace ky {

// Frees the widget now when no popup menu or modal dialog is up; else hides it and frees it
// once none is (not before the event loop that waited for the last one has returned).
void KyDeleteWhenSafe(QWidget* widget);

// Every window's deferred deletion (deleteLater, a closed window that frees itself) goes
// through KyDeleteWhenSafe from now on. Installed once, by SetKyMainWindow.
void InstallSafeWindowDeletion();

}  // namespace ky
