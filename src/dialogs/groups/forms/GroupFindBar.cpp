#include "dialogs/groups/forms/GroupFindBar.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace ky {

TGroupFindBar AddGroupFindBar(QWidget* parent, QBoxLayout* layout, const QString& numberCaption,
                              const QString& nameCaption) {
  TGroupFindBar bar;
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(numberCaption, parent));
  bar.Number = new QComboBox(parent);
  bar.Number->setEditable(true);
  row->addWidget(bar.Number);
  auto* spin = new QVBoxLayout;
  bar.Up = new QToolButton(parent);
  bar.Up->setArrowType(Qt::UpArrow);
  bar.Down = new QToolButton(parent);
  bar.Down->setArrowType(Qt::DownArrow);
  spin->addWidget(bar.Up);
  spin->addWidget(bar.Down);
  row->addLayout(spin);
  bar.FindByNumber = new QPushButton(QStringLiteral("Find By Number"), parent);
  row->addWidget(bar.FindByNumber);
  row->addWidget(new QLabel(nameCaption, parent));
  bar.Name = new QComboBox(parent);
  bar.Name->setEditable(true);
  bar.Name->setMinimumWidth(150);
  row->addWidget(bar.Name, 1);
  bar.FindByName = new QPushButton(QStringLiteral("Find By Name"), parent);
  row->addWidget(bar.FindByName);
  layout->addLayout(row);
  QObject::connect(bar.Number->lineEdit(), &QLineEdit::returnPressed, bar.FindByNumber, &QPushButton::click);
  QObject::connect(bar.Name->lineEdit(), &QLineEdit::returnPressed, bar.FindByName, &QPushButton::click);
  return bar;
}

}  // namespace ky
