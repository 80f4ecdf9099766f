/*
 * Lists a window's saved views by name and shows the chosen one in that window. SetUpChooser sets
 * the window and refills the list; a choice then runs through the callback to ApplyChosenView,
 * which finds the view by its row.
 */
#include "oneline/forms/SavedViewChooser.h"

#include <memory>

#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/caseview/OnelineLookup.h"
#include "oneline/options/SavedViews.h"

namespace ky {

TSaveViewListElemChooser::TSaveViewListElemChooser(QWidget* owner)
    : TfrmBaseReturnString(owner, nullptr, nullptr) {
  SetCallback([this](TKyObject*) { ApplyChosenView(); });
  Initialize();
  // Views have no numbers: no choice of number or name order.
  panSort->hide();
}

void TSaveViewListElemChooser::SetUpChooser(TNWin* window) {
  form_ = dynamic_cast<TKyForm*>(window);
  RefreshLists();
}

void TSaveViewListElemChooser::FillFirstList() {
  setWindowTitle(QString::fromStdU16String(GetBmcText("PowerObj", "KYS_BMC_ChooseaView")));
  if (!form_ || !form_->SavedViews) return;
  const TSaveViewList& views = *form_->SavedViews;
  // Row k must stay view k, since ViewAt uses the row as an index into SavedViews; sorting or
  // skipping names here would show the wrong view.
  for (int k = 0; k < views.Count(); ++k) Model().FirstList().Add(UTF8ToWide(views.GetItem(k)->Name), nullptr);
}

const TSaveViewListElem* TSaveViewListElemChooser::ViewAt(int row) const {
  if (!form_ || !form_->SavedViews || row < 0 || row >= form_->SavedViews->Count()) return nullptr;
  return form_->SavedViews->GetItem(row);
}

bool TSaveViewListElemChooser::ApplyChosenView() {
  const TSaveViewListElem* view = ViewAt(GetSelectedIndex());
  if (!view) return false;
  // ViewAt returns a view only when form_ is set, so form_ needs no check of its own here.
  const std::unique_ptr<ISavedViewWindow> window = MakeSavedViewWindow(*form_);
  ApplyView(*view, *window);
  return true;
}

}  // namespace ky
