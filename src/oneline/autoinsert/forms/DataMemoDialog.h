// The "Data memo" dialog: which field of the session object a case information memo box
// shows, and whether the memo starts with the field's name.
#pragma once

#include "objects/SGFieldList.h"
#include "ui/forms/RootDialogNonKyForm.h"

class QCheckBox;
class QComboBox;
class QWidget;

namespace ky {

class TKyObjectClass;

class TfrmDataMemo : public TRootDialogNonKyForm {
 public:
  // The captions of every field of the session class (the program's session object unless
  // another class is given), with "<SELECT>" shown.
  explicit TfrmDataMemo(QWidget* owner);
  TfrmDataMemo(QWidget* owner, const TKyObjectClass& sessionClass);

  // The field of the caption chosen; field type 0 when none is (or the caption names none).
  TKyFieldAddress GetSelectedField() const;

  QComboBox* comboField = nullptr;
  QCheckBox* chkIncludeFieldName = nullptr;

 private:
  const TKyObjectClass& sessionClass_;
};

}  // namespace ky
