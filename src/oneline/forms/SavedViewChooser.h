// The chooser of one saved view of a case diagram window: its views in list order under
// their names; the chosen view is shown in the window.
#pragma once

#include "ui/forms/ChooseBaseObject.h"

namespace ky {

class TKyForm;
class TNWin;
class TSaveViewListElem;

class TSaveViewListElemChooser : public TfrmBaseReturnString {
  Q_OBJECT

 public:
  explicit TSaveViewListElemChooser(QWidget* owner);

  // Keeps the window only when it is a case diagram window (else none) and refills the list;
  // choosing a view then shows it there.
  void SetUpChooser(TNWin* window);
  TKyForm* Window() const { return form_; }
  // The view of a row; null outside the rows or without a window.
  const TSaveViewListElem* ViewAt(int row) const;
  // Shows the chosen view in the window; false when nothing is chosen.
  bool ApplyChosenView();

 protected:
  void FillFirstList() override;
  void FillSecondList() override {}
  void SetModel(TKyGenericDataModel* /*model*/) override {}
  bool ListsSorted() const override { return false; }

 private:
  TKyForm* form_ = nullptr;
};

}  // namespace ky
