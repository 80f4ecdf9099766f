// The user's keyboard shortcuts in the main window: the program-wide key hook (the user's
// bindings, then the standard keys; never while a modal dialog is open), Esc stopping the
// rotation, and the rotation timer through the diagram shortcuts (the table is core:
// app/shell/ShortCuts.h).
#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

#include "app/forms/MainWindow.h"
#include "app/forms/Ribbon.h"
#include "app/forms/ShortCutDialog.h"
#include "app/forms/ShortCutDiagrams.h"
#include "app/shell/ShortCuts.h"
#include "case/PowerSystem.h"
#include "files/CaseFileDispatch.h"
#include "grids/forms/KyStringGridView.h"
#include "options/EnvironmentOptions.h"
#include "ui/forms/CircularListBox.h"
#include "ui/forms/CircularListForm.h"

namespace ky {

namespace {

// The shortcut value of a key press: function keys (plain F1 is the help's), letters and
// digits with their modifiers; none for other keys.
std::optional<std::uint16_t> ShortCutOfKey(const QKeyEvent& key) {
  const Qt::KeyboardModifiers m = key.modifiers();
  const bool shift = (m & Qt::ShiftModifier) != 0, ctrl = (m & Qt::ControlModifier) != 0, alt = (m & Qt::AltModifier) != 0;
  const int code = key.key();
  if (code >= Qt::Key_F1 && code <= Qt::Key_F24) return FunctionKeyShortCut(code - Qt::Key_F1 + 1, shift, ctrl, alt);
  if ((code >= Qt::Key_A && code <= Qt::Key_Z) || (code >= Qt::Key_0 && code <= Qt::Key_9))
    return CharacterKeyShortCut(static_cast<char>(code), shift, ctrl, alt);
  return std::nullopt;
}

bool FocusInGrid() {
  for (const QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
    if (qobject_cast<const TKyStringGridView*>(w)) return true;
  return false;
}

// The program-wide key hook: a key the user's table binds runs its binding (with a case
// open), else a standard key runs its action; both take the key before any shortcut of a
// window sees it, and its release too, so that the focused control does not act on it as
// well. Ctrl+F in a grid is the grid's own; Ctrl+Tab cycles the windows. Nothing while a modal dialog is open; Esc stops
// the rotation and goes on to the focused control.
class TShortCutKeyFilter : public QObject {
 public:
  explicit TShortCutKeyFilter(TKyMainWindow& window) : QObject(&window), window_(window) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::WindowActivate && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->isWindow())
      window_.NoteWindowActivated(static_cast<QWidget*>(watched));
    if (event->type() == QEvent::KeyRelease && taken_ != 0 && watched->isWidgetType()) {
      const auto* release = static_cast<QKeyEvent*>(event);
      if (release->key() != taken_ || release->isAutoRepeat()) return false;
      taken_ = 0;
      return true;
    }
    const bool press = event->type() == QEvent::KeyPress;
    if ((!press && event->type() != QEvent::ShortcutOverride) || !watched->isWidgetType()) return false;
    if (QApplication::activeModalWidget()) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // Ctrl+Tab (Ctrl alone) brings up the window furthest behind, whatever has the focus.
    if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::ControlModifier) {
      if (!press) {
        key->accept();
        return true;
      }
      taken_ = key->key();
      window_.CycleWindows();
      return true;
    }
    if (press && key->key() == Qt::Key_Escape) {
      if (window_.RotationTimer()) window_.RotationTimer()->stop();
      return false;
    }
    const std::optional<std::uint16_t> value = ShortCutOfKey(*key);
    if (!value) return false;
    const bool bound = GetPowerSystem() && KyShortCuts().Find(*value);
    const std::string standard = StandardKeyAction(window_.StandardKeyTable(), *value);
    if (!bound && standard.empty()) return false;
    if (!press) {
      // The key comes as a key press, not as another window's shortcut.
      key->accept();
      return true;
    }
    if (standard == KyFindInActiveGridAction && !bound && FocusInGrid()) return false;
    taken_ = key->key();
    if (key->isAutoRepeat()) return true;
    if (bound && window_.RunShortCut(*value)) return true;
    window_.RunStandardKey(*value);
    return true;
  }

 private:
  TKyMainWindow& window_;
  int taken_ = 0;  // the key whose press the hook took; its release goes nowhere
};

// The environment options' rotation fields read and set the table's rotation and the timer.
class TRotationHook : public QObject, public IKyOnelineRotation {
 public:
  TRotationHook(QObject* parent, QTimer& timer) : QObject(parent), timer_(timer) {
    previous_ = SetKyOnelineRotation(this);
  }
  ~TRotationHook() override {
    IKyOnelineRotation* present = SetKyOnelineRotation(previous_);
    if (present != this) SetKyOnelineRotation(present);  // another was installed after this one
  }
  int RotationDelaySeconds() const override { return KyShortCuts().RotationDelaySeconds(); }
  void SetRotationDelaySeconds(int seconds) override {
    KyShortCuts().SetRotationDelaySeconds(seconds);
    timer_.setInterval(KyShortCuts().RotationDelaySeconds() * 1000);
  }
  bool RotationEnabled() const override { return KyShortCuts().RotationEnabled(); }
  void SetRotationEnabled(bool enabled) override {
    KyShortCuts().SetRotationEnabled(enabled);
    if (enabled) timer_.start();
    else timer_.stop();
  }

 private:
  QTimer& timer_;
  IKyOnelineRotation* previous_ = nullptr;
};

}  // namespace

IKyShortCutDiagrams* TKyMainWindow::ShortCutDiagrams() {
  if (!shortCutDiagrams_)
    shortCutDiagrams_ = new TKyShortCutDiagrams(
        *mdi_, [] { return GetPowerSystem(); }, [this] { return ActiveOnelineWidget(); }, this);
  return shortCutDiagrams_;
}

bool TKyMainWindow::RunShortCut(std::uint16_t key) {
  TKyShortCutHost host;
  host.Case = GetPowerSystem();
  host.Log = &log_->LogBox()->Log();
  host.Diagrams = ShortCutDiagrams();
  return RunShortCutAction(key, host);
}

void TKyMainWindow::LoadShortCuts() {
  if (!settings_) return;
  KyShortCuts().Load(*settings_);
  rotation_->setInterval(KyShortCuts().RotationDelaySeconds() * 1000);
  if (KyShortCuts().RotationEnabled()) rotation_->start();
  else rotation_->stop();
}

void TKyMainWindow::InstallShortCuts() {
  rotation_ = new QTimer(this);
  rotation_->setInterval(KyShortCuts().RotationDelaySeconds() * 1000);
  new TRotationHook(rotation_, *rotation_);
  connect(rotation_, &QTimer::timeout, this, [this] {
    if (const std::optional<std::uint16_t> key = KyShortCuts().NextRotation()) RunShortCut(*key);
  });
  qApp->installEventFilter(new TShortCutKeyFilter(*this));
  commands_->Bind("dxBarBtnKeyBoardShortCuts", [this] {
    TfrmKyShortCuts dialog(this, GetPowerSystem(), &log_->LogBox()->Log());
    dialog.SetFileAsker([this](bool save) -> std::optional<std::string> {
      TFileDialogRequest request;
      request.Save = save;
      request.Title = save ? tr("Save Shortcuts") : tr("Load Shortcuts");
      request.Filters = {tr("Auxiliary files (*.aux *.AUX)")};
      const std::optional<TFileDialogAnswer> answer = RunFileDialog(request);
      if (!answer) return std::nullopt;
      return answer->FileName.toStdString();
    });
    dialog.exec();
    rotation_->setInterval(KyShortCuts().RotationDelaySeconds() * 1000);
    if (KyShortCuts().RotationEnabled()) rotation_->start();
    else rotation_->stop();
  });
}

}  // namespace ky
