/*
 * Builds the widget groups that the load dialogs share and moves texts between these controls and
 * plain entry structs. The builders give the controls object names, and the Show and Read
 * functions find the edits again by those names under the dialog, so a name has to agree on both
 * sides. ShowLoadModel and ReadLoadModel mirror each other: a field added to one needs its
 * counterpart in the other. No load record is touched here; clicks go to callbacks that the dialog
 * passes in, and texts are handed over unchecked.
 */
#include "dialogs/loads/forms/LoadDialogPages.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "dialogs/forms/DialogWidgets.h"
#include "dialogs/generators/forms/CurveGridWidgets.h"
#include "dialogs/loads/LoadRunEditor.h"
#include "foundation/CaptionLookup.h"
#include "foundation/CaptionPlaceholders.h"

namespace ky {

namespace {
// Captions carry placeholders such as ppp, qqq or $$$, which are expanded before the text becomes
// a QString.
QString Power(const char16_t* caption) { return QString::fromStdU16String(ExpandCaptionPlaceholders(caption)); }
// findChild searches the whole tree below the dialog, so the edit may sit in a nested group or tab
// page. It gives null for an unknown name and the callers use the result at once: the pages must
// be built under the dialog before any Show or Read.
QLineEdit* EditOf(const QWidget& dialog, const char* name) { return dialog.findChild<QLineEdit*>(name); }
}  // namespace

QGroupBox* BuildBaseLoadModel(QWidget* parent, const QString& title) {
  auto* box = new QGroupBox(title, parent);
  auto* grid = new QGridLayout(box);
  const char* columns[3] = {"Constant Power", "Constant Current", "Constant Impedance"};
  for (int c = 0; c < 3; ++c) grid->addWidget(new QLabel(columns[c], box), 0, c + 1);
  grid->addWidget(new QLabel(Power(u"ppp Value"), box), 1, 0);
  grid->addWidget(new QLabel(Power(u"qqq Value"), box), 2, 0);
  // The control names run down each column first: i = 3 gives row 1 + 1 = 2 and column 1 + 1 = 2,
  // the second value under "Constant Current". Reordering KyLoadPartControls would move the edits
  // under other headings.
  for (int i = 0; i < 6; ++i) grid->addWidget(NamedEdit(box, KyLoadPartControls[i]), 1 + i % 2, 1 + i / 2);
  return box;
}

// The returned struct holds plain pointers; the widgets belong to their Qt parents, with Page
// under the given parent.
TBenefitPage BuildBenefitPage(QWidget* parent, QObject* context, std::function<void()> onModel) {
  TBenefitPage p;
  p.Page = new QWidget(parent);
  auto* ol = new QGridLayout(p.Page);
  p.ModelBox = new QGroupBox("Benefit Model", p.Page);
  auto* ml = new QVBoxLayout(p.ModelBox);
  auto* models = new QButtonGroup(p.Page);
  const char* names[2] = {"None", "Piecewise Linear"};
  for (int i = 0; i < 2; ++i) {
    p.Model[i] = new QRadioButton(names[i], p.ModelBox);
    p.Model[i]->setObjectName(QString("BenefitModel%1").arg(i));
    models->addButton(p.Model[i], i);
    ml->addWidget(p.Model[i]);
  }
  ml->addStretch();
  // idClicked comes from a user's click, not from setChecked. Code that selects a model itself, as
  // ShowLoadModel does, must therefore update the dependent controls on its own.
  QObject::connect(models, &QButtonGroup::idClicked, context, [onModel] { onModel(); });
  ol->addWidget(p.ModelBox, 0, 0);
  p.MWBox = new QGroupBox("MW Control", p.Page);
  auto* mf = new QFormLayout(p.MWBox);
  mf->addRow(Power(u"Min. ppp Output"), NamedEdit(p.MWBox, "rseMinMW"));
  mf->addRow(Power(u"Max. ppp Output"), NamedEdit(p.MWBox, "rseMaxMW"));
  p.AGC = new QCheckBox("Available for AGC", p.MWBox);
  p.AGC->setObjectName("cbAGC");
  mf->addRow(p.AGC);
  mf->addRow(Power(u"Fixed Benefit ($$$/hr)"), NamedEdit(p.MWBox, "rseFixedCost"));
  ol->addWidget(p.MWBox, 0, 1);
  p.CurveBox = new QGroupBox("Piece-wise Linear Benefit Curve", p.Page);
  auto* cl = new QVBoxLayout(p.CurveBox);
  cl->addWidget(new QLabel("Note: The benefit function must be strictly decreasing.", p.CurveBox));
  p.Bids = new QTableWidget(p.CurveBox);
  p.Bids->setObjectName("BenefitGrid");
  p.Bids->horizontalHeader()->hide();
  p.Bids->verticalHeader()->hide();
  p.Bids->verticalHeader()->setDefaultSectionSize(20);
  p.Bids->setColumnWidth(0, 100);
  p.Bids->setColumnWidth(1, 120);
  cl->addWidget(p.Bids);
  ol->addWidget(p.CurveBox, 1, 0, 1, 2);
  ol->setRowStretch(1, 1);
  return p;
}

void ShowLoadModel(const QWidget& dialog, const TBenefitPage& page, QComboBox& status, const TLoadModelEntries& e) {
  status.setCurrentIndex(e.Status);
  for (int i = 0; i < 6; ++i)
    EditOf(dialog, KyLoadPartControls[i])->setText(ToQ(e.Parts[static_cast<std::size_t>(i)]));
  // A value other than 1 selects "None", so a 2 would be read back by ReadLoadModel as 0. Checking
  // one button unchecks the other, as they share an exclusive group.
  page.Model[e.BenefitModel == 1 ? 1 : 0]->setChecked(true);
  EditOf(dialog, "rseMinMW")->setText(ToQ(e.MinMW));
  EditOf(dialog, "rseMaxMW")->setText(ToQ(e.MaxMW));
  EditOf(dialog, "rseFixedCost")->setText(ToQ(e.FixedCost));
  page.AGC->setChecked(e.AGC);
  ShowCurveCells(*page.Bids, e.Bids);
}

// Overwrites just the fields that have a control on these pages and leaves the rest of the entries
// as the caller filled them.
void ReadLoadModel(const QWidget& dialog, const TBenefitPage& page, const QComboBox& status, TLoadModelEntries& e) {
  e.Status = status.currentIndex();
  for (int i = 0; i < 6; ++i) e.Parts[static_cast<std::size_t>(i)] = EditText(EditOf(dialog, KyLoadPartControls[i]));
  e.BenefitModel = page.Model[1]->isChecked() ? 1 : 0;
  e.MinMW = EditText(EditOf(dialog, "rseMinMW"));
  e.MaxMW = EditText(EditOf(dialog, "rseMaxMW"));
  e.FixedCost = EditText(EditOf(dialog, "rseFixedCost"));
  e.AGC = page.AGC->isChecked();
  e.Bids = CurveCellsOf(*page.Bids);
}

QWidget* BuildLoadSpin(QWidget* parent, QObject* context, std::function<void(bool)> onSpin) {
  auto* spin = new QWidget(parent);
  auto* sl = new QVBoxLayout(spin);
  sl->setContentsMargins(0, 0, 0, 0);
  sl->setSpacing(0);
  // The order of the list puts the up arrow on top. Each button's lambda keeps its own copy of the
  // direction and the callback, and the connection ends when the context object is destroyed.
  for (bool up : {true, false}) {
    auto* b = new QToolButton(spin);
    b->setObjectName(up ? "SpinUp" : "SpinDown");
    b->setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
    b->setFixedSize(18, 12);
    QObject::connect(b, &QToolButton::clicked, context, [onSpin, up] { onSpin(up); });
    sl->addWidget(b);
  }
  return spin;
}

std::u16string LoadNotFoundText(const char* unit, const QString& where, const QString& id) {
  const auto m = [unit](const char* key) { return GetMsgText(unit, key); };
  return m("KYS_Msg_LoadatbuswithIDnotfoundError:1") + where.trimmed().toStdU16String() +
         m("KYS_Msg_LoadatbuswithIDnotfoundError:2") + id.toStdU16String() +
         m("KYS_Msg_LoadatbuswithIDnotfoundError:3");
}

// Takes four grid rows: with row = 2 they are 2 to 5. The number and name share one cell that
// spans columns 1 to 4, which leaves column 5 free for buttons beside them. For i = 2 (Owner) the
// controls are entries 4 and 5 of KyLoadPlaceControls.
void AddLoadPlaceRows(QWidget* parent, QGridLayout& grid, int row) {
  const char* captions[4] = {"Area", "Zone", "Owner", "Substation"};
  for (int i = 0; i < 4; ++i) {
    grid.addWidget(new QLabel(captions[i], parent), row + i, 0);
    auto* number = NamedEdit(parent, KyLoadPlaceControls[2 * i], true);
    number->setMaximumWidth(80);
    auto* pair = new QHBoxLayout;
    pair->addWidget(number);
    pair->addWidget(NamedEdit(parent, KyLoadPlaceControls[2 * i + 1], true), 1);
    grid.addLayout(pair, row + i, 1, 1, 4);
  }
}

void ShowLoadPlaceEntries(const QWidget& dialog, const TLoadPlaceEntries& e) {
  // The order must match KyLoadPlaceControls, since the two arrays are paired by index alone.
  const std::string* places[8] = {&e.AreaNumber,  &e.AreaName,  &e.ZoneNumber, &e.ZoneName,
                                  &e.OwnerNumber, &e.OwnerName, &e.SubNumber,  &e.SubName};
  for (int i = 0; i < 8; ++i) EditOf(dialog, KyLoadPlaceControls[i])->setText(QString::fromStdString(*places[i]));
}

}  // namespace ky
