// Forms taken into a diagram window ("Embed") and given back their own window ("Release").
// The diagram library installs how its views hold forms; the form bases, the grids and the
// plot windows ask through here, so they need not know that library. Without an
// installation no diagram is active and nothing is ever embedded.
#pragma once

#include <QWidget>

#include <functional>

namespace ky {

class TRootDialogNonKyForm;

struct TKyDiagramEmbedding {
  // The view of the active diagram window; null when none is active.
  std::function<QWidget*()> ActiveDiagram;
  // Whether the widget is the view of a diagram window.
  std::function<bool(const QWidget& widget)> IsDiagram;
  // Whether the view holds the form as one of its embedded forms.
  std::function<bool(QWidget& diagram, const QWidget& form)> Holds;
  // Takes the form, at its place on the screen, into the view; it then follows the
  // diagram's zoom and pan.
  std::function<void(QWidget& diagram, QWidget& form)> Embed;
  // Drops the form from the view's embedded forms and gives it back its window and owner.
  std::function<void(QWidget& diagram, QWidget& form)> Release;
};
void SetKyDiagramEmbedding(TKyDiagramEmbedding embedding);
const TKyDiagramEmbedding& KyDiagramEmbedding();

// The form a widget belongs to: the outermost form of the form base found climbing the
// parents below the main window, stopping at a diagram's view; null when there is none.
TRootDialogNonKyForm* FindOwningForm(QWidget& widget);
// The diagram view the form is embedded in; null when it is in none.
QWidget* EmbeddingDiagram(const QWidget& form);

enum class TKyEmbedResult { Nothing, Embedded, Released };
// The Embed/Release command: a form embedded in a diagram is released from it (shown where
// it was on the screen); otherwise it is taken into the active diagram. Nothing happens
// without an active diagram when the form is not embedded.
TKyEmbedResult EmbedOrReleaseForm(QWidget& form);

}  // namespace ky
