// Where the program puts the windows it opens as child windows of the main window.
#pragma once

class QWidget;

namespace ky {

class TRootDialogNonKyForm;

// Finishes the form's creation and puts it in the main window's container area, unless
// windows float freely, there is no container, the form takes no part in window modes or its
// class keeps a window mode of its own. True when the form is in the container.
bool PlaceFormInContainer(TRootDialogNonKyForm* form);
// A top-level form centred on the work area of the screen it is on (a child window stays).
void CentreFormOnScreen(QWidget* form);
// Repaints every child window in the main window's container area; the count repainted
// (0 without a container).
int KyRefreshMDIChildren();

}  // namespace ky
