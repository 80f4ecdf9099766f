/*
 * Fills a combo box with styles and reads them back through untyped pointers in the item data, so
 * the styles must outlive the items.
 */
#include "oneline/forms/StyleComboBox.h"

#include <QComboBox>
#include <QVariant>

#include "oneline/ScreenObjectStyle.h"

namespace ky {

void FillStyleComboBox(QComboBox* box, const TScreenObjectStyleVector& styles, std::string_view selectName) {
  if (!box) return;
  box->clear();
  // Styles are numbered from 1: with three styles the loop asks for 1, 2 and 3.
  for (int i = 1; i <= styles.Count(); ++i) {
    TScreenObjectStyle* style = styles.GetStyle(i);
    if (!style) continue;
    box->addItem(QString::fromStdString(style->Name), QVariant::fromValue(static_cast<void*>(style)));
  }
  if (styles.Count() == 0 || selectName.empty()) return;
  // An unknown name gives index -1, which clears the selection.
  box->setCurrentIndex(
      box->findText(QString::fromUtf8(selectName.data(), static_cast<int>(selectName.size())), Qt::MatchFixedString));
}

TScreenObjectStyle* StyleOfComboItem(const QComboBox* box, int index) {
  if (!box || index < 0 || index >= box->count()) return nullptr;
  return static_cast<TScreenObjectStyle*>(box->itemData(index).value<void*>());
}

}  // namespace ky
