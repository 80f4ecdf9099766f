/*
 * Offers the captions of a class's fields in an editable combo box and turns the text left there
 * back into a field address. The same class serves for filling the list and for the lookup; it is
 * held by reference, so it must outlive the dialog.
 */
#include "oneline/autoinsert/forms/DataMemoDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QVBoxLayout>

#include "objects/Criteria.h"
#include "oneline/autoinsert/forms/AutoInsertControls.h"

namespace ky {

using autoinsert_forms::Named;
using autoinsert_forms::OkCancel;

TfrmDataMemo::TfrmDataMemo(QWidget* owner) : TfrmDataMemo(owner, TKySession::StaticClass()) {}

TfrmDataMemo::TfrmDataMemo(QWidget* owner, const TKyObjectClass& sessionClass)
    : TRootDialogNonKyForm(owner), sessionClass_(sessionClass) {
  setWindowTitle(QStringLiteral("Data memo"));
  auto* layout = new QVBoxLayout(this);
  auto* field = new QFormLayout;
  comboField = Named(new QComboBox, "comboField");
  comboField->setEditable(true);
  comboField->setMinimumWidth(260);
  TKyFieldCaptionList captions;
  KyFillFieldCaptionList(sessionClass_, captions, KyAllFieldKinds, false, nullptr);
  for (const TKyFieldCaptionItem& caption : captions) comboField->addItem(QString::fromStdU16String(caption.Caption));
  // Must follow the filling: the first item added to an empty combo box becomes current and would
  // replace this text.
  comboField->setEditText(QStringLiteral("<SELECT>"));
  field->addRow(QStringLiteral("Field"), comboField);
  layout->addLayout(field);
  chkIncludeFieldName =
      Named(new QCheckBox(QStringLiteral("Include field name as the first line of the memo")), "chkIncludeFieldName");
  layout->addWidget(chkIncludeFieldName);
  layout->addWidget(OkCancel(this));
}

TKyFieldAddress TfrmDataMemo::GetSelectedField() const {
  // Goes by the text, not the index, so a caption typed by hand works like one picked.
  return KyFieldTypeFromCaption(sessionClass_, comboField->currentText().toStdU16String(), nullptr);
}

}  // namespace ky
