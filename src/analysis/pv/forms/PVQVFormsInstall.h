// How the program opens the PV and QV windows: the PV curve tool window of the program's one
// PV study, the PV studies dialog and the voltage-stability test dialog. The main window calls
// InstallPVQVForms once; the windows it opens later are owned by it.
#pragma once

#include <string>
#include <utility>
#include <vector>

class QWidget;

namespace ky {

class TPowerSystem;
class TfrmPVCurve;

// The PV study of the case under Name (made when there is none, else renamed), with its tool
// window shown.
TfrmPVCurve* ShowPVCurveTool(TPowerSystem& ps, const std::string& name);
// The tool window of the present study (null when none is open).
TfrmPVCurve* PVCurveToolWindow();
// Closes the tool window and frees the program's PV study.
void DestroyPVStudyAndTool();

void ShowPVStudiesDialog(TPowerSystem& ps, bool newStudy);
void ShowTestVStabDialog(TPowerSystem& ps);

// The ten energised buses that are not slack buses with the largest voltage-stability
// indicator (their own dV/dQ), largest first, as (bus slot, value); places without a bus hold
// (0, 0).
std::vector<std::pair<int, double>> TopVoltageStabilityBuses(const TPowerSystem& ps);

// The windows opened through the functions above are owned by MainWindow.
void InstallPVQVForms(QWidget* mainWindow);
// The main window given to InstallPVQVForms (null before).
QWidget* PVQVMainWindow();

}  // namespace ky
