// The choice of an older native case version (see BinaryVersionDialog.h).
#include "analysis/simulation/forms/BinaryVersionDialog.h"

#include <QDialog>
#include <QPointer>

#include "files/CaseFileDispatch.h"
#include "foundation/StringClass.h"
#include "objects/FileTypeTable.h"
#include "ui/forms/MultChoice.h"

namespace ky {

// The list, the dialog and ChosenBinaryVersion all go by position in the order of
// BinaryVersionChoices, so that call must give the same order each time for an index to mean the
// same version.
std::vector<TBinaryVersionRow> BinaryVersionRows() {
  std::vector<TBinaryVersionRow> rows;
  for (std::uint8_t code : BinaryVersionChoices()) {
    const TKyFileTypeRec* rec = KyFileTypeRec(code);
    // A code without a table record still gets a row, with an empty name. Dropping it would shift
    // the index of the rows after it.
    std::string name = rec ? std::string(rec->FilterText) : std::string();
    const auto first = name.find_first_not_of(' ');
    name = first == std::string::npos ? std::string() : name.substr(first, name.find_last_not_of(' ') - first + 1);
    rows.push_back({code, UTF8ToWide(name)});
  }
  return rows;
}

std::unique_ptr<TfrmWideMultipleChoice> NewBinaryVersionDialog(QWidget* owner) {
  auto dialog = std::make_unique<TfrmWideMultipleChoice>(owner);
  std::vector<TKyChooserItem> items;
  for (const TBinaryVersionRow& row : BinaryVersionRows()) items.push_back({row.Name, nullptr});
  dialog->SetCaptionAndExplanation(QString(), QString());
  dialog->SetUseRadioGroup(false);
  dialog->SetChoices(items);
  return dialog;
}

std::optional<std::uint8_t> ChosenBinaryVersion(const TfrmWideMultipleChoice& dialog) {
  // The dialog gives back only an index, so the rows are built again to turn it into a code. A
  // negative index, or one past the last row, gives none.
  const int index = dialog.GetChoiceIndex();
  const std::vector<TBinaryVersionRow> rows = BinaryVersionRows();
  if (index < 0 || index >= static_cast<int>(rows.size())) return std::nullopt;
  return rows[static_cast<std::size_t>(index)].Code;
}

void InstallBinaryVersionChooser(QWidget* owner) {
  // The installed chooser can outlive the owner. The QPointer then reads as null and the dialog
  // opens without a parent, where a plain pointer would dangle.
  QPointer<QWidget> guarded(owner);
  SetBinaryVersionChooser([guarded]() -> std::optional<std::uint8_t> {
    auto dialog = NewBinaryVersionDialog(guarded.data());
    if (dialog->exec() != QDialog::Accepted) return std::nullopt;
    return ChosenBinaryVersion(*dialog);
  });
}

}  // namespace ky
