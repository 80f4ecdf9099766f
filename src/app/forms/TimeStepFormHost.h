// The main window's time-step window (one for the open case).
#pragma once

namespace ky {

class TKyMainWindow;

// How the window finds and makes its time-step window.
void InstallTimeStepForms(TKyMainWindow& window);

}  // namespace ky
