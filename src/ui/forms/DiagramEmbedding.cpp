// Forms embedded in diagram windows (see DiagramEmbedding.h).
#include "ui/forms/DiagramEmbedding.h"

#include <QMdiSubWindow>

#include <utility>

#include "ui/forms/RootDialogNonKyForm.h"

namespace ky {

namespace {

// One set of hooks serves the whole program, created on first use. A hook may be empty, so callers
// test it before calling.
TKyDiagramEmbedding& Installed() {
  static TKyDiagramEmbedding embedding;
  return embedding;
}

bool IsDiagramView(const QWidget& widget) {
  const TKyDiagramEmbedding& e = Installed();
  return e.IsDiagram && e.IsDiagram(widget);
}

}  // namespace

void SetKyDiagramEmbedding(TKyDiagramEmbedding embedding) { Installed() = std::move(embedding); }

const TKyDiagramEmbedding& KyDiagramEmbedding() { return Installed(); }

TRootDialogNonKyForm* FindOwningForm(QWidget& widget) {
  QWidget* main = KyMainWindow();
  TRootDialogNonKyForm* owning = nullptr;
  for (QWidget* w = &widget; w != nullptr && w != main && !IsDiagramView(*w); w = w->parentWidget()) {
    // Keeps climbing after a match, so the outermost form wins: for a form inside another form,
    // the outer one is returned. The climb ends below the main window or a diagram, or at a
    // top-level window, which is itself still considered.
    if (auto* form = qobject_cast<TRootDialogNonKyForm*>(w)) owning = form;
    if (w->isWindow()) break;
  }
  return owning;
}

QWidget* EmbeddingDiagram(const QWidget& form) {
  const TKyDiagramEmbedding& e = Installed();
  QWidget* parent = form.parentWidget();
  // Only the direct parent counts; a diagram further up does not.
  if (!parent || !IsDiagramView(*parent) || !e.Holds) return nullptr;
  return e.Holds(*parent, form) ? parent : nullptr;
}

TKyEmbedResult EmbedOrReleaseForm(QWidget& form) {
  const TKyDiagramEmbedding& e = Installed();
  if (QWidget* host = EmbeddingDiagram(form)) {
    if (!e.Release) return TKyEmbedResult::Nothing;
    // Read while the form still sits in the diagram, so that it can reappear at the same place on
    // the screen.
    const QPoint onScreen = form.mapToGlobal(QPoint(0, 0));
    e.Release(*host, form);
    form.move(onScreen);
    form.show();
    return TKyEmbedResult::Released;
  }
  QWidget* diagram = e.ActiveDiagram ? e.ActiveDiagram() : nullptr;
  // Decided before the frame is touched, so a form with nowhere to go keeps its frame.
  if (!diagram || !e.Embed) return TKyEmbedResult::Nothing;
  // A child window of the main window's work area leaves its frame, which goes with it
  // instead of standing empty there.
  auto* frame = qobject_cast<QMdiSubWindow*>(form.parentWidget());
  if (frame) frame->setWidget(nullptr);
  e.Embed(*diagram, form);
  if (frame) frame->deleteLater();
  form.show();
  return TKyEmbedResult::Embedded;
}

}  // namespace ky
