// The program's front end of the core: every hook and request interface the core offers a
// front end (questions and notices, file dialogs, the grids' front end and their requests,
// the diagram windows' services and dialogs, the choosers, the case's tool windows and the
// timed events of case diagrams) installed for the main window by one call, which the main
// window's creation makes. Tests that start the program's own start-up and make a main
// window get exactly the registrations the program runs with.
#pragma once

namespace ky {

class TKyMainWindow;
class TKyProgram;

// Installs every hook (the window's and program's for those that need them); once per
// window, before its commands are built.
void InstallFrontEndHooks(TKyMainWindow& window, TKyProgram& program);
// Takes back the hooks that point at the window (its destruction).
void RemoveFrontEndHooks(TKyMainWindow& window);

}  // namespace ky
