// The main window's option controls: the case information, power flow, log and
// difference-flow controls of the open case and the display option controls of the active
// diagram window act the moment they change (the rules are core: app/shell/OptionControls.h);
// the colour combos open the colour dialog with the program's custom colours.
#include <QAction>
#include <QApplication>
#include <QFileDialog>

#include <filesystem>
#include <optional>

#include "analysis/simulation/SimulationEvents.h"
#include "app/forms/CaseEventHost.h"
#include "app/forms/MainWindow.h"
#include "app/forms/OptionsDialog.h"
#include "app/forms/Ribbon.h"
#include "app/shell/DiagramOptionTarget.h"
#include "app/shell/OptionControls.h"
#include "app/shell/Program.h"
#include "app/shell/OptionsDialogValues.h"
#include "app/shell/SolveStep.h"
#include "app/forms/ShellWindows.h"
#include "case/PowerSystem.h"
#include "files/CaseFileDispatch.h"
#include "foundation/StringClass.h"
#include "oneline/forms/CustomColorDialog.h"
#include "oneline/CustomColors.h"
#include "oneline/forms/OnelineWidget.h"
#include "network/events/TimedEvent.h"
#include "options/EnvironmentOptions.h"
#include "options/SimulationClock.h"
#include "ui/MessageSink.h"

namespace ky {

// Bundles the case, the ribbon flags and the callbacks for the option rules. The case and both
// flags are copied at the time of the call, so the handlers below build a new host for each change
// instead of keeping one.
TKyOptionControlHost TKyMainWindow::OptionHost() {
  TKyOptionControlHost host;
  host.Case = GetPowerSystem();
  host.UpdatingRibbon = updatingRibbon_;
  host.FillingOnelineOptions = fillingOnelineOptions_;
  host.RefreshDisplays = [this] { RefreshDisplays(true); };
  host.RefreshRibbon = [this](int section) { UpdateRibbonState(section, true); };
  host.RefreshAllDisplays = [this] { RefreshAllDisplays(); };
  host.StatusBar = [this] { UpdateStatusBar(); };
  host.Busy = [](bool busy) {
    // Qt stacks override cursors, so each call with true needs a matching call with false before
    // the normal cursor returns.
    if (busy) QApplication::setOverrideCursor(Qt::WaitCursor);
    else QApplication::restoreOverrideCursor();
  };
  return host;
}

namespace {

// The display options of a diagram widget, kept with it for its life and found by name.
constexpr const char* kDiagramOptionsName = "kyDiagramOptions";
// A child of the view, so Qt deletes it together with the view and the target does not outlive the
// diagram it refers to.
class TDiagramOptionsHolder : public QObject {
 public:
  explicit TDiagramOptionsHolder(TOnelineWidget& view) : QObject(&view), target(view.Window()) {
    setObjectName(QString::fromLatin1(kDiagramOptionsName));
  }
  TKyNWinOptionTarget target;
};

}  // namespace

// Gives the option target of the active diagram, or null when there is none. The holder is made at
// the first request and reused afterwards, while Load runs on every request. The view owns the
// result, so callers use it at once and do not store it.
IKyOnelineOptionTarget* TKyMainWindow::ActiveOnelineOptions() const {
  if (activeOnelineOptions_) return activeOnelineOptions_();
  TOnelineWidget* view = ActiveOnelineWidget();
  if (!view) return nullptr;
  // Only direct children are searched: a diagram embedded in this view can have a holder of the
  // same name, and a deeper search could return that one.
  QObject* found = view->findChild<QObject*>(QString::fromLatin1(kDiagramOptionsName), Qt::FindDirectChildrenOnly);
  // The cast relies on the object name alone, so no other direct child of a diagram view may carry
  // it.
  auto* holder = found ? static_cast<TDiagramOptionsHolder*>(found) : new TDiagramOptionsHolder(*view);
  holder->target.Load();
  return &holder->target;
}

// Runs the dialog until it ends with something other than the save to an auxiliary file. That
// result applies the values, writes the file and opens the dialog again, so the value returned is
// that of the last pass. Page 0 selects no category.
int TKyMainWindow::ShowOptionsDialog(int page) {
  int result = QDialog::Rejected;
  for (bool again = true; again;) {
    again = false;
    TPowerSystem* ps = GetPowerSystem();
    TKySolEnvOpt dialog(this, ps);
    if (page != 0) dialog.SelectCategory(QString::fromLatin1(OptionsDialogPageCaption(page)));
    TKyCaseEventHost* events = CaseEventHostOf(*this);
    // The level shown at opening is kept for the comparison after the dialog; without an event
    // host it counts as 0.
    const int unexpected = events ? events->Simulation().UnexpectedEvents : 0;
    dialog.SetUnexpectedEventsLevel(unexpected);
    dialog.SetInRunMode(program_.Modes().Mode() == 1);
    // The animation's solution changes at once, as the choice is made.
    if (solver_)
      dialog.SetAnimationSolution(solver_->OPFRequested(), [this](bool opf) { solver_->SetOPFRequested(opf); });
    result = optionsRunner_ ? optionsRunner_(dialog) : dialog.exec();
    if (result == QDialog::Accepted || result == KyOptionsSaveToAux) {
      const TKySolEnvValues values = dialog.Values();
      ApplySolEnvValues(values, ps);
      // A main oneline of another name is opened from the case's folder at once.
      if (ps && !values.MainOneline.empty()) {
        const std::string folder = std::filesystem::path(ps->GetCaseFileName()).parent_path().string();
        if (const std::optional<std::string> file = ChangeMainOneline(values.MainOneline, folder))
          OpenOnelineCommand(*file, 1);
      }
      // A new unexpected-events level goes to the case as the simulation's event.
      if (const std::optional<int> level = dialog.UnexpectedEventsLevel(); level && *level != unexpected && ps) {
        RunCaseEventNow(*this, std::make_unique<TEvent>(EventKindCode("SIMULATION"), 0, 0, 0, "", nullptr,
                                                        GetSimulationClock(), EventActionCode("UNEXPECTEDEVENTS"),
                                                        static_cast<float>(*level), 0.0F, nullptr, false));
        ps->SetSysFreqModel(0);
      }
      dialog.ApplyCaseInformationPage();
      ShowMessageLog(TTesEnvironmentOptions::getShowLog());
      ApplyAutoSaveInterval();
    }
    // From here to the status bar the steps run after a cancel too.
    RefreshDisplays(true);
    if (TTesEnvironmentOptions::getClockStyle() == 1) RefreshClock();
    UpdateStatusBar();
    if (result == KyOptionsSaveToAux) {
      const std::string file =
          auxChooser_ ? auxChooser_()
                      : QFileDialog::getSaveFileName(this, tr("Save Options to Auxiliary File"), QString(),
                                                     tr("Auxiliary Files (*.aux)"))
                            .toStdString();
      std::string error;
      // An empty name, as from a cancelled file dialog, skips the writing, but the options dialog
      // still opens again.
      if (!file.empty() && ps && !WriteOptionsAuxFile(file, *ps, error) && !error.empty())
        KyShowMessageOK(UTF8ToWide(error));
      page = 0;
      again = true;
    }
  }
  UpdateRibbonState(0, true);
  return result;
}

// Binds a handler to each registered command that is an option control, chosen by its kind: checks
// and buttons react to a click, combos, spins and colours to a new value. In both cases the case
// options are tried first and the active diagram's options second.
void TKyMainWindow::BindOptionControls() {
  TKyCommandRegistry& c = *commands_;
  c.Bind("CaseOptions1", [this] { ShowOptionsDialog(0); });
  for (const TKyCommandData& command : c.Data().Commands()) {
    const std::string name = command.Name;
    if (!IsOptionControl(name)) continue;
    switch (command.Kind) {
      case TKyCommandKind::Check:
      case TKyCommandKind::Button:
        c.Bind(name, [this, name, check = command.Kind == TKyCommandKind::Check] {
          QAction* action = Command(name);
          // Only a check has a down state; a button passes false and leaves the ribbon model as it
          // is.
          const bool down = check && action && action->isChecked();
          if (check) ribbonModel_.SetDown(name, down);
          TKyOptionControlHost host = OptionHost();
          if (!CaseOptionClicked(host, name, down)) {
            IKyOnelineOptionTarget* diagram = ActiveOnelineOptions();
            // The diagram can be null here, and the rule is called all the same. OptionsWritten
            // follows only when the rule returns true and there is a diagram to tell.
            if (OnelineOptionClicked(host, ribbonModel_, diagram, name, down) && diagram) diagram->OptionsWritten();
          }
          ribbon_->Sync();
        });
        break;
      case TKyCommandKind::Combo:
      case TKyCommandKind::Spin:
      case TKyCommandKind::Color:
        c.BindValue(name, [this, name](int index, const QString& text) {
          TKyOptionControlHost host = OptionHost();
          const std::u16string value = text.toStdU16String();
          // An index of 0 or more is a list entry; a negative one means the text itself is the
          // value, as with the colours chosen below.
          if (index >= 0) ribbonModel_.SetItemIndex(name, index);
          else ribbonModel_.SetText(name, value);
          if (!CaseOptionValueChanged(host, name, index, value)) {
            IKyOnelineOptionTarget* diagram = ActiveOnelineOptions();
            if (OnelineOptionValueChanged(host, ribbonModel_, diagram, name, index, value) && diagram)
              diagram->OptionsWritten();
          }
          ribbon_->Sync();
        });
        // A custom colour combo gets this click handler besides the value handler above.
        if (IsCustomColorCombo(name))
          c.Bind(name, [this, name] {
            const TKyRibbonModel::TItemState* state = ribbonModel_.Item(name);
            // The item's text holds the colour as a decimal number, so "255" starts the dialog at
            // 255; text that is no number gives 0, as does a missing item.
            const std::int32_t initial =
                state ? static_cast<std::int32_t>(QString::fromStdU16String(state->Text).toLongLong()) : 0;
            std::function<std::optional<std::int32_t>(std::int32_t)> dialog = colorDialog_;
            if (!dialog) dialog = [this](std::int32_t value) { return KyExecuteColorDialog(this, value); };
            const std::int32_t chosen = ChooseComboColor(initial, dialog);
            // The same colour as before changes nothing. A new one goes out with index -1 and its
            // decimal text, the form the value handler stores as text.
            if (chosen != initial) commands_->ChangeValue(name, -1, QString::number(chosen));
          });
        break;
      default:
        break;
    }
  }
}

}  // namespace ky
