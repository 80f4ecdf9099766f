/*
 * Builds the widgets the group dialogs have in common and hands back pointers to them, leaving the
 * figures and the find handling to the caller. AddGroupFindBar returns its controls in a struct,
 * while the other two functions write the labels they make into a span the caller provides. The
 * widgets belong to their Qt parents, so these pointers own nothing.
 */
#include "dialogs/groups/forms/GroupFindBar.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "dialogs/forms/DialogWidgets.h"

namespace ky {

TGroupFindBar AddGroupFindBar(QWidget* parent, QBoxLayout* layout, const QString& numberCaption,
                              const QString& nameCaption) {
  TGroupFindBar bar;
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(numberCaption, parent));
  bar.Number = new TKyLazyComboBox(parent);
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
  bar.Name = new TKyLazyComboBox(parent);
  bar.Name->setEditable(true);
  bar.Name->setMinimumWidth(150);
  row->addWidget(bar.Name, 1);
  bar.FindByName = new QPushButton(QStringLiteral("Find By Name"), parent);
  row->addWidget(bar.FindByName);
  layout->addLayout(row);
  // A combo box has a line edit only once it is editable, so setEditable(true) above must come
  // before these connections. Enter clicks the button, so a caller that handles the button's
  // clicked signal covers both ways.
  QObject::connect(bar.Number->lineEdit(), &QLineEdit::returnPressed, bar.FindByNumber, &QPushButton::click);
  QObject::connect(bar.Name->lineEdit(), &QLineEdit::returnPressed, bar.FindByName, &QPushButton::click);
  return bar;
}

QGroupBox* AddMWMvarBox(QWidget* parent, const QString& title, std::span<const char* const> captions,
                        std::span<std::array<QLabel*, 2>> labels) {
  auto* box = new QGroupBox(title, parent);
  auto* grid = new QGridLayout(box);
  grid->addWidget(new QLabel(QStringLiteral("MW"), box), 0, 1, Qt::AlignRight);
  grid->addWidget(new QLabel(QStringLiteral("Mvar"), box), 0, 2, Qt::AlignRight);
  // Stops at the shorter span. Row 0 holds the headings, so entry r goes to row r + 1: the fifth
  // caption, r = 4, lands on row 5, with MW in column 1 and Mvar in column 2.
  for (std::size_t r = 0; r < captions.size() && r < labels.size(); ++r) {
    const int row = static_cast<int>(r) + 1;
    grid->addWidget(new QLabel(QString::fromLatin1(captions[r]), box), row, 0);
    for (std::size_t c = 0; c < 2; ++c) {
      labels[r][c] = new QLabel(box);
      labels[r][c]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      labels[r][c]->setMinimumWidth(70);
      grid->addWidget(labels[r][c], row, static_cast<int>(c) + 1);
    }
  }
  return box;
}

void AddFigureRows(QFormLayout* form, QWidget* parent, std::span<const char* const> captions,
                   std::span<QLabel*> labels) {
  // The labels start without text; the caller fills them later through the span.
  for (std::size_t i = 0; i < captions.size() && i < labels.size(); ++i) {
    labels[i] = new QLabel(parent);
    form->addRow(QString::fromLatin1(captions[i]), labels[i]);
  }
}

}  // namespace ky
