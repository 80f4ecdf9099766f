// The search window of list displays: the owner's grid searches with the values of the
// window every time "Search Next" is pressed.
#pragma once

#include <functional>
#include <string>

#include "ui/forms/RootDialogNonKyForm.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace ky {

// (search text, direction 0 by rows or 1 by columns, match case, entire cells only,
//  ignore filters, all fields)
using TSearchTextCallback = std::function<void(const std::string& text, int direction,
                                               bool matchCase, bool entireCellsOnly,
                                               bool ignoreFilters, bool allFields)>;

class TfrmSearchText : public TRootDialogNonKyForm {
  Q_OBJECT

 public:
  // Created hidden, centred on its owner; the owner shows it. Every window opens with an
  // empty text, "By Rows" and every check box off.
  TfrmSearchText(QWidget* ownerGrid, TSearchTextCallback callback);

  QLineEdit* edSearchString() const { return edSearchString_; }
  QComboBox* cbRowsColumns() const { return cbRowsColumns_; }
  QCheckBox* cbMatchCase() const { return cbMatchCase_; }
  QCheckBox* cbFindEntireCellsOnly() const { return cbFindEntireCellsOnly_; }
  QCheckBox* cbIgnoreFilters() const { return cbIgnoreFilters_; }
  QCheckBox* cbAllFields() const { return cbAllFields_; }
  QPushButton* btnSearchNext() const { return btnSearchNext_; }
  QPushButton* btnClose() const { return btnClose_; }

  int HelpContext() const { return 2013; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void btnSearchNextClick();

  TSearchTextCallback callback_;
  QLineEdit* edSearchString_ = nullptr;
  QComboBox* cbRowsColumns_ = nullptr;
  QCheckBox* cbMatchCase_ = nullptr;
  QCheckBox* cbFindEntireCellsOnly_ = nullptr;
  QCheckBox* cbIgnoreFilters_ = nullptr;
  QCheckBox* cbAllFields_ = nullptr;
  QPushButton* btnSearchNext_ = nullptr;
  QPushButton* btnClose_ = nullptr;
  bool centred_ = false;
};

}  // namespace ky
