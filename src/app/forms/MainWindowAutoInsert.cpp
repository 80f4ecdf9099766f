// The main window's automatic insertion commands: each works on the active case diagram
// (nothing without one) through its settings dialog.
#include "app/forms/MainWindow.h"
#include "app/forms/Ribbon.h"
#include "oneline/autoinsert/forms/AutoInsertDialogs.h"
#include "oneline/autoinsert/forms/LineFlowObjectDisplayOptions.h"
#include "oneline/caseview/KyForm.h"

namespace ky {

// Fills the command registry with handlers that find their diagram when they run and hand it to a
// dialog function. Two local tables pair command names with the enum value that tells a shared
// dialog function what to insert, while interfaces have a function of their own and are bound
// singly.
void TKyMainWindow::BindAutoInsertCommands() {
  TKyCommandRegistry& c = *commands_;
  // The cast runs at each trigger, not at binding, so a command follows whichever window is active
  // then and does nothing when that is null or no TKyForm.
  const auto onDiagram = [this](auto run) {
    return [this, run] {
      if (auto* window = dynamic_cast<TKyForm*>(ActiveOneline())) run(*window);
    };
  };
  const std::pair<const char*, TAutoInsertCommand> insertions[] = {
      {"AutoInsertLines1", TAutoInsertCommand::Lines},
      {"AutoInsertGeneratorsonOneline1", TAutoInsertCommand::Generators},
      {"AutoInsertLoadsonOneline1", TAutoInsertCommand::Loads},
      {"AutoInsertSwitchedShuntsonOneline1", TAutoInsertCommand::SwitchedShunts},
      {"dxBarBtnAutoInsertLinesGensLoadsShunts", TAutoInsertCommand::All}};
  for (const auto& [name, command] : insertions)
    c.Bind(name, onDiagram([this, command = command](TKyForm& window) { AutoInsertWithDialog(this, window, command, true); }));
  c.Bind("AutoInsertInterfaces1",
         onDiagram([this](TKyForm& window) { AutoInsertInterfacesWithDialog(this, window, true); }));
  const std::pair<const char*, TLineFlowDialogMode> decorations[] = {
      {"dxBarBtnAutoInsertLineFlowObjects", TLineFlowDialogMode::InsertFlows},
      {"dxBarBtnAutoInsertLineFlowPieCharts", TLineFlowDialogMode::InsertPies},
      {"dxBarBtnAutoInsertCircuitBreakerObjects", TLineFlowDialogMode::InsertBreakers}};
  // The mode is copied into the handler because the table is gone by the time the command runs.
  for (const auto& [name, mode] : decorations)
    c.Bind(name, onDiagram([this, mode = mode](TKyForm& window) { AutoInsertLineDecorations(this, window, mode, false); }));
}

}  // namespace ky
