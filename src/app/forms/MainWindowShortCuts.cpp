// The user's keyboard shortcuts in the main window: the program-wide key hook (function keys
// other than plain F1, never while a modal dialog is open), Esc stopping the rotation, and the
// rotation timer through the diagram shortcuts (the table is core: app/shell/ShortCuts.h).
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
#include "options/EnvironmentOptions.h"
#include "ui/forms/CircularListBox.h"
#include "ui/forms/CircularListForm.h"

namespace ky {

namespace {

class TShortCutKeyFilter : public QObject {
 public:
  explicit TShortCutKeyFilter(TKyMainWindow& window) : QObject(&window), window_(window) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    if (QApplication::activeModalWidget()) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->isAutoRepeat()) return false;
    if (key->key() == Qt::Key_Escape) {
      if (window_.RotationTimer()) window_.RotationTimer()->stop();
      return false;
    }
    if (key->key() < Qt::Key_F1 || key->key() > Qt::Key_F24) return false;
    const Qt::KeyboardModifiers m = key->modifiers();
    const std::optional<std::uint16_t> value =
        FunctionKeyShortCut(key->key() - Qt::Key_F1 + 1, (m & Qt::ShiftModifier) != 0, (m & Qt::ControlModifier) != 0,
                            (m & Qt::AltModifier) != 0);
    return value && window_.RunShortCut(*value);
  }

 private:
  TKyMainWindow& window_;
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
    TfrmKyShortCuts dialog(this);
    dialog.exec();
    rotation_->setInterval(KyShortCuts().RotationDelaySeconds() * 1000);
    if (KyShortCuts().RotationEnabled()) rotation_->start();
    else rotation_->stop();
  });
}

}  // namespace ky
