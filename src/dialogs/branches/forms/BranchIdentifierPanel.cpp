#include "dialogs/branches/forms/BranchIdentifierPanel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "dialogs/forms/DialogWidgets.h"

namespace ky {

TBranchIdentifierPanel MakeBranchIdentifierPanel(QWidget* parent, const char* title, const char* findNumbersText,
                                                 const char* findNamesText) {
  TBranchIdentifierPanel p;
  p.Box = new QGroupBox(title, parent);
  p.Box->setObjectName("Identifiers");
  QGroupBox* ids = p.Box;
  auto* grid = new QGridLayout(ids);
  p.From = NamedEdit(ids, "EfBusNum");
  p.To = NamedEdit(ids, "EtBusNum");
  p.FromName = NamedEdit(ids, "fBusName");
  p.ToName = NamedEdit(ids, "tBusName");
  p.Circuit = NamedEdit(ids, "ECircuit");
  p.Circuit->setMaxLength(2);
  p.Circuit->setMaximumWidth(50);
  p.FromKV = NamedLabel(ids, "fBusKV");
  p.ToKV = NamedLabel(ids, "tBusKV");
  p.FromArea = NamedLabel(ids, "FromAreaName");
  p.ToArea = NamedLabel(ids, "ToAreaName");
  grid->addWidget(new QLabel("From Bus", ids), 0, 1);
  grid->addWidget(new QLabel("To Bus", ids), 0, 2);
  grid->addWidget(new QLabel("Number", ids), 1, 0);
  grid->addWidget(p.From, 1, 1);
  grid->addWidget(p.To, 1, 2);
  grid->addWidget(new QLabel("Circuit", ids), 1, 3);
  grid->addWidget(p.Circuit, 1, 4);
  grid->addWidget(new QLabel("Name", ids), 2, 0);
  grid->addWidget(p.FromName, 2, 1);
  grid->addWidget(p.ToName, 2, 2);
  grid->addWidget(new QLabel("Nominal kV", ids), 3, 0);
  grid->addWidget(p.FromKV, 3, 1);
  grid->addWidget(p.ToKV, 3, 2);
  grid->addWidget(new QLabel("Area", ids), 4, 0);
  grid->addWidget(p.FromArea, 4, 1);
  grid->addWidget(p.ToArea, 4, 2);
  p.Metered = new QCheckBox("From End Metered", ids);
  p.Metered->setObjectName("fFromEndMetered");
  grid->addWidget(p.Metered, 2, 3, 1, 2);
  auto* nav = new QHBoxLayout;
  p.FindNumbers = new QPushButton(findNumbersText, ids);
  p.Down = new QToolButton(ids);
  p.Down->setArrowType(Qt::LeftArrow);
  p.Down->setObjectName("SpinDown");
  p.Up = new QToolButton(ids);
  p.Up->setArrowType(Qt::RightArrow);
  p.Up->setObjectName("SpinUp");
  p.FindNames = new QPushButton(findNamesText, ids);
  p.Find = new QPushButton("Find ...", ids);
  p.Find->setObjectName("btnFind");
  nav->addWidget(p.FindNumbers);
  nav->addWidget(p.FindNames);
  nav->addWidget(p.Find);
  nav->addWidget(p.Down);
  nav->addWidget(p.Up);
  nav->addStretch();
  grid->addLayout(nav, 5, 0, 1, 5);
  return p;
}

}  // namespace ky
