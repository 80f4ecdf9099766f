// The main window's help: "Contents", "Set Help File..." and the F1 key, which asks for the
// help context of the focused control or of the nearest window around it that has one (a
// grid's own context first, a diagram's object under the cursor); the Help button of any dialog's button box asks for the context
// of the dialog around it. The pages of the user guide are shown by the desktop's browser at
// their section (app/shell/Help.h holds the rules).
#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QUrl>

#include "app/forms/MainWindow.h"
#include "app/forms/Ribbon.h"
#include "app/shell/Help.h"
#include "app/shell/ProgramSettings.h"
#include "grids/forms/KyStringGridView.h"
#include "grids/stringgrid/KyStringGrid.h"
#include "oneline/forms/OnelineWidget.h"

namespace ky {

namespace {

// The help context of the widget or of the nearest widget around it that has one (a grid's
// is its own; over a diagram, that of the object under the cursor, else the diagram's own);
// 0: none.
int HelpContextAround(QWidget* widget) {
  for (QWidget* w = widget; w; w = w->parentWidget()) {
    if (auto* diagram = qobject_cast<TOnelineWidget*>(w)) {
      if (const int c = diagram->Interaction().HelpContextAtCursor(); c > 0) return c;
      if (const int c = diagram->Window().WindowHelpContext; c > 0) return c;
    }
    if (const auto* grid = qobject_cast<const TKyStringGridView*>(w); grid && grid->Grid().HelpContext > 0)
      return grid->Grid().HelpContext;
    if (const int c = w->property("helpContext").toInt(); c > 0) return c;
  }
  return 0;
}

// A page of the guide ("file#section") in the desktop's browser; false when the file is missing.
bool ShowPageInBrowser(const std::string& page) {
  const std::size_t hash = page.find('#');
  const QString file = QString::fromStdString(page.substr(0, hash));
  if (!QFileInfo(file).isFile()) return false;
  QUrl url = QUrl::fromLocalFile(file);
  if (hash != std::string::npos) url.setFragment(QString::fromStdString(page.substr(hash + 1)));
  return QDesktopServices::openUrl(url);
}

// Plain F1 anywhere in the program: the help of the focused control's context. A button box
// is linked to the help when it is first shown.
class THelpKeyFilter : public QObject {
 public:
  explicit THelpKeyFilter(TKyMainWindow& window) : QObject(&window), window_(window) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) {
      if (auto* box = qobject_cast<QDialogButtonBox*>(watched); box && !box->property("kyHelpLinked").toBool()) {
        box->setProperty("kyHelpLinked", true);
        connect(box, &QDialogButtonBox::helpRequested, this, [this, box] { window_.ShowHelp(HelpContextAround(box)); });
      }
      return false;
    }
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier || key->isAutoRepeat()) return false;
    window_.ShowHelp(HelpContextAround(QApplication::focusWidget() ? QApplication::focusWidget()
                                                                   : static_cast<QWidget*>(watched)));
    return true;
  }

 private:
  TKyMainWindow& window_;
};

}  // namespace

TKyHelpHooks TKyMainWindow::HelpHooks() {
  TKyHelpHooks hooks;
  hooks.ShowPage = helpPageShower_ ? helpPageShower_ : ShowPageInBrowser;
  hooks.ChooseHelpFile = [this](const std::string& present) -> std::optional<std::string> {
    const QString file = QFileDialog::getOpenFileName(this, tr("Set Help File"), QString::fromStdString(present),
                                                      QStringLiteral("HTML Help Files (*.chm)"));
    if (file.isEmpty()) return std::nullopt;
    return file.toStdString();
  };
  return hooks;
}

bool TKyMainWindow::ShowHelp(int context) {
  // Without settings the program's own guide answers.
  std::string& helpFile = KyProgramSettings().HelpFile;
  if (helpFile.empty()) helpFile = DefaultHelpFile();
  return ShowHelpContext(helpFile, context, HelpHooks());
}

void TKyMainWindow::BindHelpCommands() {
  commands_->Bind("HelpContents1", [this] { ShowHelp(0); });
  commands_->Bind("mnuSetHelpFile", [this] { SetHelpFile(KyProgramSettings().HelpFile, HelpHooks()); });
  qApp->installEventFilter(new THelpKeyFilter(*this));
}

}  // namespace ky
