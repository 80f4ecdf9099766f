// The window side of the main window's topology processing commands (their rules:
// app/shell/TopologyCommands.h): the topology processing dialog (one at a time), the steps
// over the real-time population (every save goes under a name the user confirms: the names
// the options hold may come from any auxiliary file), the "TP Status" field that shows the
// case's real-time step, and the governor power flow window (one at a time).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class QWidget;

namespace ky {

class TKyCaseSession;
class TKyCommandRegistry;
class TfrmRTStudy;

// Binds the commands; Solve runs the program's single solution, Show shows a window that
// goes with the case and ModelChanged refreshes the displays after the active data model
// changed. The commands live as long as the main window.
void InstallTopologyProcessingCommands(QWidget* mainWindow, TKyCommandRegistry& commands, TKyCaseSession& session,
                                       std::function<void()> solve, std::function<void(QWidget*)> show,
                                       std::function<void()> modelChanged);
// The real-time population's messages to the main window (controls and step).
void TopologyProcessingMessage(QWidget* mainWindow, std::uint32_t message);
// A real-time action of the dialog (KyTPRequest...).
void RunTopologyProcessingAction(QWidget* mainWindow, int action);
// Enables "Archive Now", "Populate Now" and "TP Status" and writes the open case's real-time
// step into the status (empty without a case); the ribbon's rules call it.
void ShowTopologyStatus(QWidget* mainWindow);
// Replaces the file dialog in which the user confirms the name (and type) of a real-time save
// (tests; null gives the dialog back).
void SetTopologySaveNameAsker(QWidget* mainWindow, std::function<bool(std::string&, std::uint8_t&)> ask);
// The open topology processing dialog; null when none is open.
TfrmRTStudy* OpenTopologyProcessingDialog(QWidget* mainWindow);

}  // namespace ky
