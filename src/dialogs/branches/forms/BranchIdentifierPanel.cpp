/*
 * Builds three sets of widgets for branch dialogs and moves texts between two of them and
 * TBranchEntries. Each Make function creates its widgets under the given parent and returns a
 * struct of plain pointers; Qt's parent ownership deletes the widgets, so the struct must not be
 * used once the parent is gone. Show copies entries into the owner or fault page, and the fault
 * page's Read copies them back as typed, without parsing. The identifier panel is returned with no
 * signals connected, while the fault page reports user edits through a callback.
 */
#include "dialogs/branches/forms/BranchIdentifierPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "analysis/fault/FaultSolver.h"
#include "dialogs/branches/BranchEditor.h"
#include "dialogs/forms/DialogWidgets.h"

namespace ky {

// The grid has a label column, then one column for each end of the branch, then two columns at the
// right for the circuit and the metered box. The two find captions come from the caller;
// connecting the buttons and filling the fields is left to it as well.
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
  // Limits typing to two characters, so a longer circuit identifier cannot be entered.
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
  // Down points left and Up points right because the two buttons sit side by side in the
  // navigation row.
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

// With readOnly set, the owner numbers and percents are locked as well; the names are locked in
// either case, since they are shown and not typed.
TBranchOwnerPage MakeBranchOwnerPage(QWidget* parent, const char* groupTitle, bool readOnly, bool withPTDF) {
  TBranchOwnerPage p;
  p.Page = new QWidget(parent);
  auto* ol = new QGridLayout(p.Page);
  static const char* const rows[4] = {"First Owner", "Second Owner", "Third Owner", "Fourth Owner"};
  ol->addWidget(new QLabel("Number", p.Page), 0, 1);
  ol->addWidget(new QLabel("Name", p.Page), 0, 2);
  ol->addWidget(new QLabel("Percent", p.Page), 0, 3);
  for (std::size_t i = 0; i < 4; ++i) {
    const std::string n = std::to_string(i + 1);
    p.Number[i] = NamedEdit(p.Page, ("Owner" + n + "Number").c_str(), readOnly);
    p.Name[i] = NamedEdit(p.Page, ("Owner" + n + "Name").c_str(), true);
    p.Percent[i] = NamedEdit(p.Page, ("Owner" + n + "Percent").c_str(), readOnly);
    p.RowLabel[i] = new QLabel(rows[i], p.Page);
    const int row = static_cast<int>(i) + 1;
    ol->addWidget(p.RowLabel[i], row, 0);
    ol->addWidget(p.Number[i], row, 1);
    ol->addWidget(p.Name[i], row, 2);
    ol->addWidget(p.Percent[i], row, 3);
  }
  p.DefaultOwner = new QCheckBox("Default Owner (Same as From Bus)", p.Page);
  p.DefaultOwner->setObjectName("fDefaultOwner");
  // The box is for display: the user cannot change it, and Show sets it from the entries.
  p.DefaultOwner->setEnabled(false);
  ol->addWidget(p.DefaultOwner, 5, 0, 1, 4);
  auto* groups = new QGroupBox(groupTitle, p.Page);
  auto* azs = new QGridLayout(groups);
  azs->addWidget(new QLabel("From Bus", groups), 0, 1);
  azs->addWidget(new QLabel("To Bus", groups), 0, 2);
  static const char* const kinds[3] = {"Area", "Zone", "Substation"};
  for (int k = 0; k < 3; ++k) {
    azs->addWidget(new QLabel(kinds[k], groups), k + 1, 0);
    for (int end = 0; end < 2; ++end) {
      QLabel* label = NamedLabel(groups, (std::string(end == 0 ? "FromBus" : "ToBus") + kinds[k]).c_str());
      // The labels are stored end by end, three to an end: 0 to 2 are the from bus's area, zone
      // and substation, 3 to 5 the to bus's. The to bus's zone, for instance, is 1 * 3 + 1 = 4.
      // Show fills them by this index, so TBranchEntries must keep the same order.
      p.AreaZoneSub[static_cast<std::size_t>(end * 3 + k)] = label;
      azs->addWidget(label, k + 1, end + 1);
    }
  }
  // Without PTDF no labels are created for it, so a caller that passed false must not use p.PTDF.
  // Show does not fill these labels; the caller does.
  if (withPTDF) {
    azs->addWidget(new QLabel("PTDF (%)", groups), 4, 0);
    for (int end = 0; end < 2; ++end) {
      p.PTDF[static_cast<std::size_t>(end)] = NamedLabel(groups, end == 0 ? "FromPTDF" : "ToPTDF");
      azs->addWidget(p.PTDF[static_cast<std::size_t>(end)], 4, end + 1);
    }
  }
  azs->setColumnStretch(1, 1);
  azs->setColumnStretch(2, 1);
  ol->addWidget(groups, 6, 0, 1, 4);
  // The empty last row takes the spare height, which keeps the rows above together at the top.
  ol->setRowStretch(7, 1);
  return p;
}

void TBranchOwnerPage::Show(const TBranchEntries& e) const {
  std::size_t owners = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    Number[i]->setText(QString::fromStdString(e.OwnerNumber[i]));
    Name[i]->setText(QString::fromStdString(e.OwnerName[i]));
    Percent[i]->setText(QString::fromStdString(e.OwnerPercent[i]));
    // Ends as the position of the last row with an owner number, not as a count of the filled
    // rows. Blanks alone do not make an owner.
    if (!QString::fromStdString(e.OwnerNumber[i]).trimmed().isEmpty()) owners = i + 1;
  }
  // Greys the captions of the rows after the last owner and leaves the first caption alone. With
  // numbers in rows 1 and 3, owners is 3, so the second and third captions stay enabled and the
  // fourth is greyed.
  for (std::size_t i = 1; i < 4; ++i) RowLabel[i]->setEnabled(owners > i);
  DefaultOwner->setChecked(e.DefaultOwner);
  for (std::size_t i = 0; i < AreaZoneSub.size(); ++i) AreaZoneSub[i]->setText(QString::fromStdString(e.AreaZoneSub[i]));
}

// The callback is copied into each connection and called without a test, so it must not be empty,
// and whatever it refers to must live as long as the page.
TBranchFaultPage MakeBranchFaultPage(QWidget* parent, std::function<void()> defaultsLeft) {
  TBranchFaultPage p;
  p.Page = new QWidget(parent);
  QWidget* fault = p.Page;
  auto* fl = new QGridLayout(fault);
  p.Layout = fl;
  p.Configuration = new QComboBox(fault);
  p.Configuration->setObjectName("XFConfigCombo");
  // Items are added in code order, so an item's index is its configuration code. Show and Read
  // rely on this; sorting or inserting items would change the stored codes.
  for (int code = 0; code < 16; ++code) p.Configuration->addItem(TTRLineSC::ConfigurationText(code));
  p.ConfigurationLabel = new QLabel("Configuration", fault);
  fl->addWidget(p.ConfigurationLabel, 0, 0);
  fl->addWidget(p.Configuration, 0, 1, 1, 3);
  // Names, labels, p.Values and the Fault entries share one index, whose order also decides the
  // group box: up to kC0 the impedance, up to kToB the shunts, the rest the ground. A new field
  // has to be added at the same place in each of them.
  static const char* const names[kFaultEdits] = {"ZerREdit",   "ZerXEdit",   "ZerCEdit",    "FromGShunt",
                                                 "FromBShunt", "ToGShunt",   "ToBShunt",    "GroundREdit",
                                                 "GroundXEdit", "GroundR2Edit", "GroundX2Edit"};
  static const char* const labels[kFaultEdits] = {"R :", "X :", "C :", "From G:", "From B:", "To G:",
                                                  "To B:", "R :", "X :", "R2 :", "X2 :"};
  auto* impedance = new QGroupBox("Zero Sequence Impedance", fault);
  auto* shuntBox = new QGroupBox("Zero Sequence Line Shunt Admittance", fault);
  p.Ground = new QGroupBox("Ground Impedance", fault);
  p.Ground->setObjectName("GroundImpedance");
  auto* il = new QFormLayout(impedance);
  auto* sl = new QGridLayout(shuntBox);
  auto* gl = new QGridLayout(p.Ground);
  for (int i = 0; i < kFaultEdits; ++i) {
    QWidget* box = i <= kC0 ? static_cast<QWidget*>(impedance) : i <= kToB ? static_cast<QWidget*>(shuntBox) : p.Ground;
    QLineEdit* edit = NamedEdit(box, names[i]);
    p.Values[static_cast<std::size_t>(i)] = edit;
    if (i <= kC0) {
      il->addRow(labels[i], edit);
    } else {
      QGridLayout* grid = i <= kToB ? sl : gl;
      // Counts from the first field of the group, then places two fields to a row, each as a label
      // and an edit. From B has k = 1 and lands in row 0, columns 2 and 3; To G has k = 2 and
      // starts row 1.
      const int k = i - (i <= kToB ? kFromG : kGroundR);
      grid->addWidget(new QLabel(labels[i], box), k / 2, (k % 2) * 2);
      grid->addWidget(edit, k / 2, (k % 2) * 2 + 1);
    }
    // The textEdited signal comes from typing and not from setText, so filling the page through
    // Show does not count as leaving the defaults. The activated and clicked signals below are
    // chosen for the same reason.
    QObject::connect(edit, &QLineEdit::textEdited, fault, [defaultsLeft] { defaultsLeft(); });
  }
  fl->addWidget(impedance, 1, 0, 2, 2);
  fl->addWidget(shuntBox, 1, 2, 1, 2);
  fl->addWidget(p.Ground, 2, 2, 1, 2);
  p.OpenInZero = new QCheckBox("Treat as open circuit in zero sequence", fault);
  p.OpenInZero->setObjectName("OpenZeroSeqCheckBox");
  fl->addWidget(p.OpenInZero, 3, 0, 1, 4);
  // The spare height goes to row 10, which leaves rows 4 to 9 free for controls added through
  // p.Layout.
  fl->setRowStretch(10, 1);
  QObject::connect(p.Configuration, &QComboBox::activated, fault, [defaultsLeft] { defaultsLeft(); });
  // Checking the box leaves the defaults; unchecking it does not bring them back.
  QObject::connect(p.OpenInZero, &QCheckBox::clicked, fault, [defaultsLeft](bool checked) {
    if (checked) defaultsLeft();
  });
  return p;
}

// Sets the widgets without calling the defaults callback, so it can be used both for loading a
// branch and for showing recalculated defaults.
void TBranchFaultPage::Show(const TBranchEntries& e) const {
  Configuration->setCurrentIndex(e.Configuration);
  for (std::size_t i = 0; i < Values.size(); ++i) Values[i]->setText(QString::fromStdString(e.Fault[i]));
  OpenInZero->setChecked(e.OpenInZero);
}

void TBranchFaultPage::Read(TBranchEntries& e) const {
  // A combo box with nothing selected answers -1, which is stored as code 0, so the entry never
  // becomes negative.
  e.Configuration = std::max(0, Configuration->currentIndex());
  for (std::size_t i = 0; i < Values.size(); ++i) e.Fault[i] = Values[i]->text().toStdString();
  e.OpenInZero = OpenInZero->isChecked();
}

}  // namespace ky
