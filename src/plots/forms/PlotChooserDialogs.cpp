/*
 * Answers the plot choosers' requests by running the program's dialogs and turning their results
 * into optionals, where an empty optional means nothing was chosen. The advanced sort is the one
 * request that edits an object, so it works on a copy and hands ownership of the result to the
 * caller. It also reads the control that a living TKyPlotChooserOwner has put in shared static
 * state, so the owner must be created before the call and outlive it. The other choosers take no
 * notice of that control.
 */
#include "plots/forms/PlotChooserDialogs.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

#include "grids/filters/Filter.h"
#include "grids/stringgrid/KyGridFrontEnd.h"
#include "grids/forms/FilterDialog.h"
#include "objects/KyGenericDataModel.h"
#include "oneline/forms/CustomColorDialog.h"
#include "ui/MessageSink.h"
#include "ui/forms/CenterFormOnControl.h"
#include "ui/forms/FieldChooser.h"

namespace ky {

namespace {
// The numeric fields: real, integer and numeric range values.
constexpr TKyFieldKindSet kPlotFieldKinds = 19;
// Returned by reference so that owners can replace it; the QPointer turns null by itself when the
// widget is destroyed.
QPointer<QWidget>& PlotChooserDialogsOwnerControl() {
  static QPointer<QWidget> control;
  return control;
}
}  // namespace

// The earlier control is saved before the body overwrites it, so nested owners must end in reverse
// order to restore each other's control.
TKyPlotChooserOwner::TKyPlotChooserOwner(QWidget* control) : previous_(PlotChooserDialogsOwnerControl().data()) {
  PlotChooserDialogsOwnerControl() = control;
}

TKyPlotChooserOwner::~TKyPlotChooserOwner() { PlotChooserDialogsOwnerControl() = previous_; }

QWidget* TKyPlotChooserOwner::Control() { return PlotChooserDialogsOwnerControl().data(); }

std::optional<TKyObject*> TKyQtPlotChoosers::ChooseFilter(const TKyObjectClass& objectType, TKyObject* present,
                                                          TKyGenericDataModel* model) {
  return KyShowFilterDialog(QApplication::activeWindow(), objectType, present, model);
}

std::optional<TKyFieldAddress> TKyQtPlotChoosers::ChooseField(const TKyObjectClass& objectType,
                                                              TKyGenericDataModel* model) {
  int node = -1;
  std::uint16_t fieldType = 0;
  int location = 0;
  // The ky:: qualifier is needed because this method's own name hides the free function. A
  // confirmed dialog that leaves fieldType at 0 still counts as no choice.
  if (!ky::ChooseField(objectType, kPlotFieldKinds, QApplication::activeWindow(), model, node, true, fieldType,
                       location) ||
      fieldType == 0)
    return std::nullopt;
  return TKyFieldAddress{fieldType, location};
}

std::optional<std::unique_ptr<TKyObject>> TKyQtPlotChoosers::DefineAdvancedSort(const TKyObjectClass& objectType,
                                                                                const TKyObject* present,
                                                                                TKyGenericDataModel* model) {
  // The dialog edits a private copy; the sub-plot's own sort stays untouched until it is
  // confirmed.
  auto copy = std::make_unique<TFilter>(&objectType, KyTempSortFilterName);
  // A null or non-TFilter sort fails the cast, and the dialog then starts from the new, empty
  // filter.
  if (const auto* given = dynamic_cast<const TFilter*>(present)) {
    copy->Assign(*given);
    copy->SetName(KyTempSortFilterName);
  }
  QWidget* control = TKyPlotChooserOwner::Control();
  TfrmFilter dialog(control ? control->window() : QApplication::activeWindow(), nullptr, &objectType,
                    KyFilterDialogModeSort, 2007, model);
  dialog.LoadFilter(copy.get());
  // Over the button once shown (the form's own placement comes back when it shows).
  if (control)
    QTimer::singleShot(0, &dialog, [&dialog, owner = QPointer<QWidget>(control)] {
      // The zero timer fires only once exec runs the event loop. With the dialog as its context,
      // the call is dropped if the dialog is gone, so the captured reference stays valid.
      KyCenterFormOverControlHorizontally(owner, &dialog);
    });
  const int result = dialog.exec();
  if (result != KyResultOK && result != KyResultNo) return std::nullopt;
  // The answer is the copy written from the rows, or null after Remove (which freed it).
  TKyObject* answer = dialog.GetResult();
  // Without the release, the unique_ptr would delete the object a second time.
  static_cast<void>(copy.release());
  return std::unique_ptr<TKyObject>(answer);
}

std::optional<std::string> TKyQtPlotChoosers::ChooseOpenFile(const std::string& filter,
                                                             const std::string& defaultExtension) {
  return KyGridFrontEnd().ChooseOpenFile(filter, defaultExtension);
}

std::optional<std::int32_t> TKyQtPlotChoosers::ChooseColor(std::int32_t initial) {
  return KyExecuteColorDialog(QApplication::activeWindow(), initial);
}

void RegisterPlotChooserDialogs() {
  // Static, because the registered pointer is used after this function returns.
  static TKyQtPlotChoosers choosers;
  SetKyPlotChoosers(&choosers);
}

}  // namespace ky
