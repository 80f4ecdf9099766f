// The main window's project commands (Open Project, Save As Project), New Oneline, the
// incremental topology expansion and the topology step message (the rules are core:
// app/shell/CaseSession.h; the topology commands: TopologyProcessingCommands.h).
#include <QApplication>
#include <QFileDialog>

#include "app/forms/MainWindow.h"
#include "app/forms/ProjectDialog.h"
#include "app/forms/Ribbon.h"
#include "app/forms/TopologyProcessingCommands.h"
#include "app/shell/AppModes.h"
#include "app/shell/Program.h"
#include "app/shell/ProjectFile.h"
#include "app/shell/SolveStep.h"
#include "case/PowerSystem.h"
#include "files/CaseFileDispatch.h"
#include "options/EnvironmentOptions.h"

namespace ky {

namespace {

constexpr std::uint32_t kMsgTopologyStep = 1024 + 264;

}  // namespace

void TKyMainWindow::BindProjectAndTopologyCommands() {
  TKyCommandRegistry& c = Commands();
  c.Bind("mnuOpenProject", [this] {
    const QString name = QFileDialog::getOpenFileName(this, tr("Open Project"),
                                                      QString::fromStdString(program_.Session().CurrentFolder()),
                                                      tr("Korvantine Tessarine Project Files (*.kyp)"));
    if (!name.isEmpty()) OpenProjectCommand(name.toStdString());
  });
  c.Bind("mnuMakeArchive", [this] { SaveProjectCommand(); });
  c.Bind("NewOneline1", [this] {
    program_.Session().NewOneline();
    CaseCommandDone();
  });
  c.Bind("dxBarBtnIncTPExpansion", [this] {
    if (TPowerSystem* ps = GetPowerSystem()) {
      ps->IncrementalTopologyProcessing(false, true);
      RefreshAllDisplays();
    }
  });
}

bool TKyMainWindow::OpenProjectCommand(const std::string& fileName) {
  std::string error;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const bool wasAutoStart = TTesEnvironmentOptions::getAutoStart();
  const bool ok = program_.Session().OpenCaseFile(fileName, 12, false, error);
  QApplication::restoreOverrideCursor();
  CaseCommandDone();
  // A project that asks to start switched the case's auto-start on and went to Run mode.
  if (ok && !wasAutoStart && TTesEnvironmentOptions::getAutoStart() && program_.Modes().Mode() == 1)
    StartSolveAndAnimate();
  return ok;
}

void TKyMainWindow::SaveProjectCommand() {
  TKyCaseSession& session = program_.Session();
  std::string error;
  if (!GetPowerSystem() || session.CaseFileName().empty()) {
    session.SaveProject(TKyProjectSaveRequest{}, error);  // says why
    return;
  }
  TfrmCreateProject dialog(this, session.CaseFileName());
  if (dialog.exec() != QDialog::Accepted) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  session.SaveProject(dialog.Request(), error);
  QApplication::restoreOverrideCursor();
  CaseCommandDone();
}

void TKyMainWindow::CaseCommandMessage(std::uint32_t message, std::intptr_t wParam, std::intptr_t) {
  switch (message) {
    case kMsgTopologyStep:
      RunTopologyProcessingAction(this, static_cast<int>(wParam));
      break;
    default:
      break;
  }
}

}  // namespace ky
