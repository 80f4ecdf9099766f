#include "oneline/forms/OpenWindowServices.h"

#include <QApplication>

#include "foundation/StringClass.h"
#include "grids/stringgrid/KyGridFrontEnd.h"
#include "oneline/OnelineWindow.h"
#include "oneline/OpenWindows.h"
#include "oneline/ScreenObject.h"
#include "oneline/forms/DeleteConfirmDialog.h"
#include "oneline/forms/ShapeFileRecordDialog.h"
#include "ui/forms/MultChoice.h"

namespace ky {

void InstallOnelineWindowServices() {
  TKyOnelinePanHooks hooks;
  hooks.LinkedObjects = [](TKyObject& record) {
    TKyOnelinePanEntries entries;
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
    if (dialog.exec() != QDialog::Accepted) return nullptr;
    return dialog.GetChosenObject();
  };
  hooks.PanTo = [](TKyObject& object) { PanToScreenObject(&object); };
  SetKyOnelinePanHooks(std::move(hooks));
  SetGridRelinkOnelinesHook([] { RelinkAllOnelines(true); });
  SetOnelineShapefileRecordViewer([](TNWin& window) {
    TfrmShapeFileDBFFields dialog(QApplication::activeWindow(), window);
    dialog.ShowCurrentObject();
    dialog.exec();
  });
  InstallOnelineDeleteConfirmation();
}

}  // namespace ky
