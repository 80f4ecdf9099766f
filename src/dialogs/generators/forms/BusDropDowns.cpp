/*
 * Keeps a pair of editable bus lists that are filled on first use and start a find when another
 * item is picked. The handlers capture this object, so it must stay at its address while the boxes
 * can still call them.
 */
#include "dialogs/generators/forms/BusDropDowns.h"

#include <QComboBox>
#include <QLineEdit>

#include "case/PowerSystem.h"
#include "oneline/caseview/ElementChoices.h"
#include "ui/forms/ChooseBaseObject.h"
#include "ui/forms/QtText.h"

namespace ky {

TKyBusDropDowns::TKyBusDropDowns(QWidget* parent, const char* numberName, const char* nameName) {
  const auto make = [this, parent](const char* name, bool numbers) {
    auto* box = new TKyChooserComboBox(parent);
    box->setObjectName(name);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->lineEdit()->setObjectName(name);
    // The current item is noted after Fill, which may move it; picking that same item again then
    // starts no find.
    box->BeforePopup = [this, box] {
      Fill();
      droppedItem_ = box->currentIndex();
    };
    QObject::connect(box, &QComboBox::activated, box, [this, numbers](int item) {
      if (item == droppedItem_) return;
      droppedItem_ = item;
      const std::function<void()>& find = numbers ? FindByNumber : FindByName;
      if (find) find();
    });
    return box;
  };
  numbers_ = make(numberName, true);
  names_ = make(nameName, false);
  names_->setMinimumWidth(160);
}

QLineEdit* TKyBusDropDowns::NumberEdit() const { return numbers_->lineEdit(); }
QLineEdit* TKyBusDropDowns::NameEdit() const { return names_->lineEdit(); }

void TKyBusDropDowns::Fill() {
  TPowerSystem* ps = Case ? Case() : nullptr;
  // With no case yet, filled_ stays false, so a later drop-down tries again.
  if (filled_ || !ps) return;
  filled_ = true;
  TKyChoiceBox names, numbers;
  FillBusComboBoxes(*ps, TKyBusChoiceFilter{}, &names, &numbers, nullptr, false);
  for (const auto& [box, choices] : {std::pair{numbers_, &numbers}, std::pair{names_, &names}}) {
    const QString typed = box->currentText();
    for (const TKyChoiceItem& item : choices->Items) box->addItem(Q(item.Text));
    // Selecting an item changes the edit text, so the typed text is put back last; text that
    // matches no item selects -1.
    box->setCurrentIndex(box->findText(typed));
    box->setEditText(typed);
  }
}

void TKyBusDropDowns::Show(const QString& number, const QString& name) {
  for (const auto& [box, text] : {std::pair{numbers_, number}, std::pair{names_, name}}) {
    if (filled_) box->setCurrentIndex(box->findText(text));
    box->setEditText(text);
  }
}

}  // namespace ky
