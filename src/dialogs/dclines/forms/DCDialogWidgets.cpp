/*
 * Builds two small groups of Qt widgets for the DC line dialogs and hands the buttons back through
 * reference parameters, so that the caller can connect them.
 */
#include "dialogs/dclines/forms/DCDialogWidgets.h"

#include <QRadioButton>

namespace ky {

QGroupBox* RadioBox(QWidget* parent, const char* caption, const char* name, std::initializer_list<const char*> items,
                    QButtonGroup*& group) {
  auto* box = new QGroupBox(QString::fromUtf8(caption), parent);
  auto* layout = new QHBoxLayout(box);
  group = new QButtonGroup(box);
  group->setObjectName(name);
  // Ids follow the order of the items: {"Open", "Closed"} gives 0 and 1, which callers can use
  // directly as stored values, so reordering items changes their meaning.
  int id = 0;
  for (const char* item : items) {
    auto* button = new QRadioButton(QString::fromUtf8(item), box);
    group->addButton(button, id++);
    layout->addWidget(button);
  }
  return box;
}

QHBoxLayout* SpinButtons(QWidget* parent, QToolButton*& down, QToolButton*& up) {
  auto* row = new QHBoxLayout;
  down = new QToolButton(parent);
  down->setObjectName("SpinDown");
  down->setArrowType(Qt::LeftArrow);
  up = new QToolButton(parent);
  up->setObjectName("SpinUp");
  up->setArrowType(Qt::RightArrow);
  row->addWidget(down);
  row->addWidget(up);
  return row;
}

}  // namespace ky
