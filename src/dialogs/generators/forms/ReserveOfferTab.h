// The "OPF Reserve Market Bids" page of the generator and load dialogs: filled from the
// element, and written back after an accepted save only when the user changed it, so that
// an untouched page never rewrites the offer at the spin boxes' decimals.
#pragma once

#include "analysis/economics/ReservePages.h"

class QTabWidget;

namespace ky {

class TfrmOPFReserveBids;
class TPSShuntObjectWithOPFReserve;

class TReserveOfferTab {
 public:
  // Adds the page as the last tab.
  void Add(QTabWidget& pages);
  void Load(const TPSShuntObjectWithOPFReserve* element);
  // Writes a changed page into the element; true when it wrote.
  bool StoreIfChanged(TPSShuntObjectWithOPFReserve* element) const;
  TfrmOPFReserveBids* Page() const { return page_; }

 private:
  TfrmOPFReserveBids* page_ = nullptr;
  TKyReserveOfferPageValues loaded_;
};

}  // namespace ky
