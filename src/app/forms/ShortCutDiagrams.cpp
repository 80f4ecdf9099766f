#include "app/forms/ShortCutDiagrams.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>

#include <filesystem>
#include <memory>

#include "app/forms/CaseOnelineHost.h"
#include "case/PowerSystem.h"
#include "foundation/StringClass.h"
#include "oneline/OnelineWindow.h"
#include "oneline/caseview/ActiveOneline.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/forms/OnelineWidget.h"
#include "oneline/symbols/KyFormGeneric.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

namespace fs = std::filesystem;

constexpr const char* kShortCutKey = "kyShortCutKey";
constexpr const char* kClosing = "kyShortCutClosing";

// The upper-cased name without its folder, and without its extension.
std::pair<std::string, std::string> NameForms(const std::string& file) {
  const fs::path path(file);
  return {AsciiUpperText(path.filename().string()), AsciiUpperText(path.stem().string())};
}

// The diagram window a shortcut opened owns its window core; it goes with the widget.
class TOwnedDiagram : public QObject {
 public:
  TOwnedDiagram(std::unique_ptr<TNWin> window, QObject* parent) : QObject(parent), window_(std::move(window)) {}

 private:
  std::unique_ptr<TNWin> window_;
};

QMdiSubWindow* FrameOf(QWidget* view) {
  for (QWidget* w = view; w; w = w->parentWidget())
    if (auto* frame = qobject_cast<QMdiSubWindow*>(w)) return frame;
  return nullptr;
}

// The diagram the view is embedded in (null for a window of its own).
TOnelineWidget* EmbeddingView(const QWidget* view) {
  return view ? qobject_cast<TOnelineWidget*>(view->parentWidget()) : nullptr;
}

}  // namespace

TKyShortCutDiagrams::TKyShortCutDiagrams(QMdiArea& area, std::function<TPowerSystem*()> currentCase,
                                         std::function<TOnelineWidget*()> activeDiagram, QObject* parent)
    : QObject(parent), area_(area), case_(std::move(currentCase)), active_(std::move(activeDiagram)) {}

std::vector<TOnelineWidget*> TKyShortCutDiagrams::Views() const {
  std::vector<TOnelineWidget*> views;
  for (QMdiSubWindow* frame : area_.subWindowList())
    if (auto* view = frame->widget() ? frame->widget()->findChild<TOnelineWidget*>() : nullptr) views.push_back(view);
    else if (auto* direct = qobject_cast<TOnelineWidget*>(frame->widget())) views.push_back(direct);
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* view = qobject_cast<TOnelineWidget*>(top)) views.push_back(view);
  // And the diagrams embedded in them.
  for (std::size_t i = 0; i < views.size(); ++i)
    for (TOnelineWidget* inner : views[i]->findChildren<TOnelineWidget*>(Qt::FindDirectChildrenOnly))
      views.push_back(inner);
  return views;
}

int TKyShortCutDiagrams::IdOf(TOnelineWidget* view) const {
  for (std::size_t i = 0; i < known_.size(); ++i)
    if (known_[i] == view) return static_cast<int>(i) + 1;
  known_.emplace_back(view);
  return static_cast<int>(known_.size());
}

TOnelineWidget* TKyShortCutDiagrams::View(int window) const {
  if (window < 1 || window > static_cast<int>(known_.size())) return nullptr;
  return known_[static_cast<std::size_t>(window - 1)].data();
}

int TKyShortCutDiagrams::HostWindow(bool& generated) const {
  generated = false;  // the program makes no bus or substation views yet
  TOnelineWidget* view = active_ ? active_() : nullptr;
  return view && IsCaseOneline(IdOf(view)) ? IdOf(view) : 0;
}

int TKyShortCutDiagrams::Find(const std::string& file, std::optional<std::uint16_t> key) const {
  const auto [name, stem] = NameForms(file);
  for (TOnelineWidget* view : Views()) {
    if (view->property(kClosing).toBool() || !IsCaseOneline(IdOf(view))) continue;
    const auto [viewName, viewStem] = NameForms(WideToUTF8(view->Window().GetFileName()));
    if (viewName != name && viewStem != stem) continue;
    if (key && view->property(kShortCutKey).toInt() != *key) continue;
    return IdOf(view);
  }
  return 0;
}

bool TKyShortCutDiagrams::IsCaseOneline(int window) const {
  TOnelineWidget* view = View(window);
  TPowerSystem* ps = case_ ? case_() : nullptr;
  return view && ps && view->Window().CaseModelReference() == ps;
}

void TKyShortCutDiagrams::MarkShortCut(int window, std::uint16_t key) {
  TOnelineWidget* view = View(window);
  if (!view) return;
  view->setProperty(kShortCutKey, static_cast<int>(key));
  const QString file = QString::fromStdString(fs::path(WideToUTF8(view->Window().GetFileName())).filename().string());
  const QString caption = QStringLiteral("%1 (%2)").arg(file, QString::fromStdString(ShortCutToText(key)));
  if (EmbeddingView(view)) view->setToolTip(caption);
  else if (QMdiSubWindow* frame = FrameOf(view)) frame->setWindowTitle(caption);
  else view->window()->setWindowTitle(caption);
}

void TKyShortCutDiagrams::Show(int window, const TKyShortCutPlacement& placement) {
  TOnelineWidget* view = View(window);
  if (!view) return;
  if (TOnelineWidget* host = EmbeddingView(view)) {
    // Percentages of the diagram it is embedded in.
    if (placement.Width != 0 || placement.Height != 0) {
      view->setGeometry(PercentRect(host->size(), placement.Left, placement.Top, placement.Width, placement.Height));
    }
    view->show();
    view->raise();
    return;
  }
  QMdiSubWindow* frame = FrameOf(view);
  QWidget* shown = frame ? static_cast<QWidget*>(frame) : view->window();
  // Full screen: a generic diagram enters the mode and keeps the size and place it gives;
  // any other placement takes every diagram out of it first.
  auto* generic = dynamic_cast<TKyFormGeneric*>(&view->Window());
  if (placement.FullScreen && generic) {
    shown->show();
    if (frame) area_.setActiveSubWindow(frame);
    generic->SetFullScreen(true);
    shown->raise();
    return;
  }
  for (TOnelineWidget* other : Views())
    if (auto* diagram = dynamic_cast<TKyFormGeneric*>(&other->Window())) diagram->SetFullScreen(false);
  if ((placement.Width != 0 || placement.Height != 0) && !shown->isMaximized()) {
    // Percentages of the area the window opens in.
    const QSize area = frame ? area_.viewport()->size() : QApplication::primaryScreen()->availableSize();
    shown->setGeometry(PercentRect(area, placement.Left, placement.Top, placement.Width, placement.Height));
  }
  shown->show();
  if (frame) area_.setActiveSubWindow(frame);
  shown->raise();
  if (placement.Maximised) shown->showMaximized();
}

void TKyShortCutDiagrams::Close(int window) {
  TOnelineWidget* view = View(window);
  if (!view) return;
  // The key press that runs the shortcut may be on its way to this very window: it goes once
  // the event is delivered, and is no longer found meanwhile.
  QWidget* frame = EmbeddingView(view) ? static_cast<QWidget*>(view) : FrameOf(view);
  if (!frame) frame = view->window();
  view->setProperty(kClosing, true);
  frame->hide();
  frame->deleteLater();
}

int TKyShortCutDiagrams::Open(const std::string& file, bool /*newCopy*/, const TKyShortCutPlacement& placement) {
  TPowerSystem* ps = case_ ? case_() : nullptr;
  if (!ps) return 0;
  // The main window's case onelines open as every case oneline does (the host says why a
  // file does not read); an embedded one inside the outermost case oneline of the active one.
  if (auto* host = dynamic_cast<TKyCaseOnelineHost*>(KyOnelineHost())) {
    if (placement.Embedded) {
      TOnelineWidget* outer = active_ ? active_() : nullptr;
      while (outer && EmbeddingView(outer)) outer = EmbeddingView(outer);
      TOnelineWidget* view = outer ? host->OpenInside(file, *outer, placement.Borderless) : nullptr;
      return view ? IdOf(view) : 0;
    }
    if (host->OpenOneline(file) != IKyOnelineHost::TOpenResult::Opened) return 0;
    TKyForm* form = GetActiveOnelineForm();
    QMdiSubWindow* frame = form ? host->FrameOf(*form) : nullptr;
    auto* view = frame ? qobject_cast<TOnelineWidget*>(frame->widget()) : nullptr;
    if (!view) return 0;
    frame->resize(area_.viewport()->size() * 0.8);
    return IdOf(view);
  }
  auto window = std::make_unique<TNWin>(std::array<float, 4>{0, 100, 0, 100}, ps);
  std::string error;
  if (!window->OpenFile(file, nullptr, &error)) {
    KyShowMessage(UTF8ToWide(error.empty() ? "The oneline " + file + " could not be read." : error), false);
    return 0;
  }
  TNWin& core = *window;
  auto* view = new TOnelineWidget(core);
  new TOwnedDiagram(std::move(window), view);
  QMdiSubWindow* frame = area_.addSubWindow(view);
  frame->setAttribute(Qt::WA_DeleteOnClose);
  frame->setWindowTitle(QString::fromStdString(fs::path(file).filename().string()));
  frame->resize(area_.viewport()->size() * 0.8);
  return IdOf(view);
}

}  // namespace ky
