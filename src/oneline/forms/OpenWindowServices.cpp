/*
 * Registers the callbacks through which grids, dialogs and form code reach the open diagram
 * windows. InstallOnelineWindowServices fills the pan hooks, sets the relink, shapefile, delete
 * and text measuring hooks, and calls InstallDiagramEmbedding. The embedding callbacks take plain
 * widgets and cast them back to the diagram view, so a widget of another class is passed over. No
 * callback keeps a window: it is handed one, or looks it up, at the time of the call.
 */
#include "oneline/forms/OpenWindowServices.h"

#include <QApplication>
#include <QPushButton>

#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "grids/stringgrid/KyGridFrontEnd.h"
#include "oneline/OnelineWindow.h"
#include "oneline/OpenWindows.h"
#include "oneline/ScreenObject.h"
#include "oneline/caseview/ActiveOneline.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/forms/DeleteConfirmDialog.h"
#include "oneline/forms/OnelineWidget.h"
#include "oneline/forms/QtCanvas.h"
#include "oneline/forms/ShapeFileRecordDialog.h"
#include "ui/forms/DiagramEmbedding.h"
#include "ui/forms/MultChoice.h"

namespace ky {

TOnelineWidget* ActiveCaseDiagramView() {
  const TNWin* window = GetActiveOnelineForm();
  if (!window) return nullptr;
  // The search goes over all widgets of the program for the view whose window is this very object,
  // compared by address. An active window that has no view ends at the null below.
  for (QWidget* widget : QApplication::allWidgets())
    if (auto* view = qobject_cast<TOnelineWidget*>(widget); view && &view->Window() == window) return view;
  return nullptr;
}

void InstallDiagramEmbedding() {
  TKyDiagramEmbedding e;
  e.ActiveDiagram = []() -> QWidget* { return ActiveCaseDiagramView(); };
  e.IsDiagram = [](const QWidget& widget) { return qobject_cast<const TOnelineWidget*>(&widget) != nullptr; };
  e.Holds = [](QWidget& diagram, const QWidget& form) {
    auto* view = qobject_cast<TOnelineWidget*>(&diagram);
    return view && view->ManagedWindows().Find(&form);
  };
  e.Embed = [](QWidget& diagram, QWidget& form) {
    if (auto* view = qobject_cast<TOnelineWidget*>(&diagram))
      AttachManagedForm(*view, view->Window(), view->ManagedWindows(), &form);
  };
  e.Release = [](QWidget& diagram, QWidget& form) {
    if (auto* view = qobject_cast<TOnelineWidget*>(&diagram)) DetachManagedForm(view->ManagedWindows(), &form);
  };
  SetKyDiagramEmbedding(std::move(e));
}

void InstallOnelineWindowServices() {
  TKyOnelinePanHooks hooks;
  hooks.LinkedObjects = [](TKyObject& record) {
    TKyOnelinePanEntries entries;
    // The link texts arrive as UTF-8 and are widened for the chooser, while the object pointers
    // pass through unchanged.
    for (const auto& [text, object] : OnelineObjectsLinkedTo(&record)) entries.emplace_back(UTF8ToWide(text), object);
    return entries;
  };
  hooks.Choose = [](const TKyOnelinePanEntries& entries, const std::u16string& caption,
                    const std::u16string& explanation) -> TKyObject* {
    TfrmMultipleChoice dialog(QApplication::activeWindow());
    std::vector<TKyChooserItem> choices;
    for (const auto& [text, object] : entries) choices.push_back({text, object});
    dialog.SetChoices(choices);
    dialog.SetCaptionAndExplanation(QString::fromStdU16String(caption), QString::fromStdU16String(explanation));
    // Each choice is shown at once; the dialog stays open for the next.
    dialog.SetChooserCallback([](TKyObject* object) { PanToScreenObject(object); });
    dialog.btnChoose->setText(QString::fromStdU16String(GetBmcText("KyStringGrid", "KYS_BMC_Close")));
    // Any end other than an accept gives null, although choices made meanwhile have already panned
    // the view through the callback above.
    if (dialog.exec() != QDialog::Accepted) return nullptr;
    return dialog.GetChosenObject();
  };
  hooks.PanTo = [](TKyObject& object) { PanToScreenObject(&object); };
  hooks.AnyOpen = [] { return !OpenOnelineWindows().empty(); };
  SetKyOnelinePanHooks(std::move(hooks));
  SetGridRelinkOnelinesHook([] { RelinkAllOnelines(true); });
  SetOnelineShapefileRecordViewer([](TNWin& window) {
    // The dialog lives on the stack for one modal run, and the current record is loaded before
    // exec so that it opens filled.
    TfrmShapeFileDBFFields dialog(QApplication::activeWindow(), window);
    dialog.ShowCurrentObject();
    dialog.exec();
  });
  InstallOnelineDeleteConfirmation();
  InstallDiagramEmbedding();
  // Texts measured for their boxes before a paint, as the painter measures them.
  SetTextMeasure(&QtCanvasTextExtent);
}

}  // namespace ky
