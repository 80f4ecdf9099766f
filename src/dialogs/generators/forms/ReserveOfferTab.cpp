/*
 * Puts a reserve bids form on a tab, which must be added before any load or store.
 */
#include "dialogs/generators/forms/ReserveOfferTab.h"

#include <QTabWidget>

#include "analysis/economics/forms/ReservePageForms.h"

namespace ky {

void TReserveOfferTab::Add(QTabWidget& pages) {
  auto* sheet = new QWidget(&pages);
  page_ = new TfrmOPFReserveBids(sheet);
  page_->setObjectName("ReserveBids");
  pages.addTab(sheet, "OPF Reserve Market Bids");
}

void TReserveOfferTab::Load(const TPSShuntObjectWithOPFReserve* element) {
  page_->Load(element);
  // Taken back from the page, not the element, so rounding in the controls does not count as an
  // edit.
  loaded_ = page_->Values();
}

bool TReserveOfferTab::StoreIfChanged(TPSShuntObjectWithOPFReserve* element) const {
  if (!element || page_->Values() == loaded_) return false;
  page_->Store(element);
  return true;
}

}  // namespace ky
