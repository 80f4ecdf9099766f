// The what-occurred window (see CTGWhatOccurredForm.h).
#include "analysis/contingency/forms/CTGWhatOccurredForm.h"

#include <QApplication>
#include <QPushButton>

#include "analysis/contingency/CTGGrids.h"
#include "analysis/contingency/forms/AutoInsertCTGsDialog.h"
#include "case/PowerSystem.h"
#include "case/contingency/CTGApply.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "network/ContingencyObjectViolList.h"
#include "ui/forms/MultChoice.h"

namespace ky {

// The grid is made here and moved into the base as a unique_ptr. Grid() in the header casts the
// base's grid back to this same class without a check, so the class made here and the one in that
// cast must change together.
TWhatOccurredDuringCTGRecForm::TWhatOccurredDuringCTGRecForm(QWidget* owner, TPowerSystem& ps)
    : TCTGSingleGridForm(owner, std::make_unique<TKyWhatOccurredDuringCTGRecStringGrid>(&ps),
                         QString::fromStdU16String(TWhatOccurredDuringCTGRec::StaticClass().objectNamePretty()),
                         QSize(760, 320)) {}

TKyViolationCTGGenericStringGridForm::TKyViolationCTGGenericStringGridForm(QWidget* owner, TPowerSystem& ps)
    : TCTGSingleGridForm(owner, std::make_unique<TKyViolationCTGGenericStringGrid>(&ps),
                         QString::fromStdU16String(GetBmcText("CtgAnFrm", "KYS_BMC_AllContingencyViolations")),
                         QSize(640, 320)) {}

void RegisterCTGWhatOccurredForm() {
  RegisterSingleGridDisplay<TKyViolationCTGGenericStringGridForm>(75, "ContingencyViolations",
                                                                  &TViolationCTG::StaticClass());
  RegisterSingleGridDisplay<TWhatOccurredDuringCTGRecForm>(77, "ContingencyWhatOccurred",
                                                           &TWhatOccurredDuringCTGRec::StaticClass());
  // The contingency list grid's commands that open windows.
  KyCTGGridHooks().ShowWhatOccurred = [](const TCTGWhatOccurredView& view) {
    // The dialog lives on the stack and exec() blocks until it closes, so the view is read only
    // while this call runs. The result of exec() is dropped: picking a line and pressing the
    // button does nothing more than close the list.
    TfrmMultipleChoice dialog(QApplication::activeWindow());
    std::vector<TKyChooserItem> lines;
    for (const std::string& line : view.Lines) lines.push_back({UTF8ToWide(line), nullptr});
    dialog.SetChoices(lines);
    dialog.SetCaptionAndExplanation(QString::fromStdU16String(view.Caption),
                                    QString::fromStdU16String(view.Explanation));
    dialog.btnChoose->setText(QString::fromStdU16String(view.ButtonCaption));
    dialog.exec();
  };
  // Both hooks are assigned, so a later assignment replaces them. The active window is looked up
  // when the command runs, not at registration, so the dialog gets the window then in use as its
  // owner.
  KyCTGGridHooks().AutoInsert = [](TPowerSystem& ps) { RunAutoInsertCTGsDialog(QApplication::activeWindow(), ps); };
}

}  // namespace ky
