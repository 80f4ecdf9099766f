/*
 * Hooks the contour windows into the rest of the program by registering callbacks: one makes a
 * diagram's colour key, one picks a point colour, and two run the contour options dialog, for a
 * diagram and for a grid column. The key maker looks up the diagram's view, creates the key form
 * as its child and hands back an adapter owned by the caller. Either the view or the adapter may
 * go first, so the adapter reaches the form through a guarded pointer.
 */
#include "contour/forms/ContourForms.h"

#include <QApplication>
#include <QPointer>

#include <mutex>

#include "contour/Contour.h"
#include "contour/forms/ContourOptionsDialog.h"
#include "grids/stringgrid/GridContainers.h"
#include "grids/stringgrid/KyDataModelStringGrid.h"
#include "grids/stringgrid/KyStringGrid.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "objects/KyDataModel.h"
#include "oneline/caseview/KyForm.h"
#include "options/EnvironmentOptions.h"
#include "ui/MessageSink.h"
#include "grids/forms/ColorPointGrids.h"
#include "objects/forms/ColorKeyForm.h"
#include "oneline/forms/CustomColorDialog.h"
#include "oneline/forms/OnelineWidget.h"

namespace ky {

namespace {

// A contour's key window: the form lives with the diagram's view (its parent), so the
// contour reaches it only while it exists.
class TContourKeyWindow final : public IKyColorKeyWindow {
 public:
  explicit TContourKeyWindow(TColorKeyForm* form) : form_(form) {}
  // If the view was destroyed first, Qt has already deleted the form as its child and the guarded
  // pointer reads null, so this delete does nothing.
  ~TContourKeyWindow() override { delete form_.data(); }
  void SetupKey(const TColorMap& map, const std::string& caption, int decimals, int digits,
                const std::string& unitText, const TKyColorLevels& levels) override {
    if (form_) form_->SetupKey(map, caption, decimals, digits, unitText, levels);
  }
  void SetKeyData(const TColorMap& map, const std::string& caption, const TKyColorLevels& levels,
                  const std::string& unitText, int precision, int digits, double scale, bool equalBands) override {
    if (form_)
      form_->SetKeyData(map, QString::fromStdString(caption), levels, QString::fromStdString(unitText), precision,
                        digits, scale, equalBands);
  }
  bool ShowKeyOption() const override { return form_ && form_->ShowKey; }
  void ShowKeyWindow(bool show) override {
    if (!form_) return;
    if (show == form_->isVisible()) return;
    form_->ShowKeyWindow(show);
  }
  bool KeyWindowVisible() const override { return form_ && form_->isVisible(); }
  // Once the form is gone the four outputs are left untouched, so test the result before using
  // them.
  bool KeyBounds(int& left, int& top, int& width, int& height) const override {
    if (!form_) return false;
    const QRect bounds = form_->BoundsInOwnerRect();
    left = bounds.left();
    top = bounds.top();
    width = bounds.width();
    height = bounds.height();
    return true;
  }
  void MoveKey(int left, int top) override {
    if (form_) form_->MoveInOwner(left, top);
  }
  TColorKeyForm* Form() const { return form_.data(); }

 private:
  QPointer<TColorKeyForm> form_;
};

// Searches the widgets for the view whose window is this very object, by address; null while the
// diagram has no view.
TOnelineWidget* ViewOf(TNWin& window) {
  for (QWidget* widget : QApplication::allWidgets())
    if (auto* view = qobject_cast<TOnelineWidget*>(widget); view && &view->Window() == &window) return view;
  return nullptr;
}

}  // namespace

void RegisterContourForms() {
  // The flag lets the registration run once, even with calls from several threads.
  static std::once_flag once;
  std::call_once(once, [] {
    SetContourKeyMaker([](TNWin& window, std::function<void()> onClose) -> std::unique_ptr<IKyColorKeyWindow> {
      TOnelineWidget* view = ViewOf(window);
      if (!view) return nullptr;
      auto* form = new TColorKeyForm(view, view);
      form->setWindowFlags(Qt::SubWindow);
      form->OnKeyClose = std::move(onClose);
      form->move(10, 10);
      return std::make_unique<TContourKeyWindow>(form);
    });
    SetPointColorChooser([](QWidget* parent, std::int32_t initial) { return KyExecuteColorDialog(parent, initial); });
    // The contour options dialog, over the diagram's view, and in column mode for the grids.
    SetKyContourOptionsDialog([](TKyForm& window) -> std::optional<bool> {
      // An empty result means there was no contour to edit, which differs from false, the unticked
      // box.
      if (!window.Contour()) return std::nullopt;
      QWidget* owner = ViewOf(window);
      std::unique_ptr<TContourOptions> dialog(TContourOptions::CreateForContour(
          owner ? owner : QApplication::activeWindow(), TTesEnvironmentOptions::getSaveContour(), window));
      dialog->exec();
      // Read after the dialog closes, whichever button closed it.
      return dialog->chkSaveContourImageWithOneline->isChecked();
    });
    SetGridContourDialog([](TKyStringGrid& grid, TSGColumnContourInfo& contour, TKyGenericDataModel& generic,
                            bool matrix) {
      auto* model = dynamic_cast<TKyDataModel*>(&generic);
      if (!model) return KyResultCancel;
      const TKyObjectClass* cls = grid.GetRecordClass();
      // A blank record whose class supplies the field captions. The dialog keeps a plain pointer
      // to it, so it is declared first and thereby destroyed after the dialog.
      const std::unique_ptr<TKyObject> sample = cls ? cls->NewInstance() : nullptr;
      std::unique_ptr<TContourOptions> dialog(TContourOptions::CreateForColumn(
          QApplication::activeWindow(), !matrix && sample != nullptr, contour, *model, sample.get()));
      // "Draw Color Key" is the grid container's key window flag (hidden without a container).
      IKyGridContainer* container = GridContainerOf(&grid);
      IKyColorKeyWindow* key = container ? container->GridColorKey() : nullptr;
      dialog->DrawColorKey->setVisible(key != nullptr);
      if (key) dialog->DrawColorKey->setChecked(key->ShowKeyOption());
      const int result = dialog->exec();
      // Cancel and Remove leave the key flag as it was.
      if (key && result == QDialog::Accepted) key->SetShowKeyOption(dialog->DrawColorKey->isChecked());
      if (result == QDialog::Accepted) return KyResultOK;
      // KyResultNo comes from the Remove button and must reach the grid distinct from a cancel.
      return result == KyResultNo ? KyResultNo : KyResultCancel;
    });
  });
}

}  // namespace ky
