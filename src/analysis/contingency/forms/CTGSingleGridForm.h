// The base of the contingency windows that are one grid filling the window: the window owns
// the grid (made whole and loaded here) and its view, and lets go of the view first.
#pragma once

#include <QSize>
#include <QString>

#include <memory>
#include <string>

#include "case/PowerSystem.h"
#include "grids/CaseInfoDisplays.h"
#include "ui/forms/RootDialogNonKyForm.h"

namespace ky {

class TKyObjectClass;
class TKyStringGrid;

class TCTGSingleGridForm : public TRootDialogNonKyForm {
 public:
  ~TCTGSingleGridForm() override;

 protected:
  TCTGSingleGridForm(QWidget* owner, std::unique_ptr<TKyStringGrid> grid, const QString& caption, QSize size);
  TKyStringGrid& BaseGrid() const { return *grid_; }

 private:
  std::unique_ptr<TKyStringGrid> grid_;
  QWidget* view_ = nullptr;
};

// Registers a window made from (owner, case) as a case information display.
template <class TForm>
void RegisterSingleGridDisplay(int id, std::string key, const TKyObjectClass* recordClass) {
  RegisterCaseInfoDisplay(id, std::move(key), recordClass,
                          [](void* owner, TKyGenericDataModel* model, void*, TGUINodeObject*) -> void* {
                            auto* ps = dynamic_cast<TPowerSystem*>(model);
                            if (!ps) return nullptr;
                            return new TForm(static_cast<QWidget*>(owner), *ps);
                          });
}

}  // namespace ky
