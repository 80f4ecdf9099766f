/*
 * Lets the user choose which generators get participation factors and what the factors are based
 * on, and passes that choice to SetGeneratorParticipationFactors. The constructor builds the
 * controls and preselects the scope it was given; ScopeChanged and BasisChanged then enable the
 * controls that belong to the checked radio buttons. The button group ids carry the choice, and
 * Choice() reads them together with the other controls when the factors are set. Setting the
 * factors leaves the dialog open, so several choices can be applied in turn.
 */
#include "dialogs/generators/forms/GenSetPFDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "case/PowerSystem.h"
#include "dialogs/generators/GenSetPFEditor.h"
#include "foundation/CaptionLookup.h"
#include "network/groups/Area.h"
#include "network/groups/Zone.h"

namespace ky {

namespace {
// The id is what checkedId() later returns, so it must be the value that Choice() is to report.
// The parent owns the button; the group only keeps the radios exclusive.
QRadioButton* AddRadio(QButtonGroup* group, int id, const char* caption, QWidget* parent) {
  auto* radio = new QRadioButton(QString::fromLatin1(caption), parent);
  group->addButton(radio, id);
  return radio;
}
}  // namespace

// A scopeKind of 1 preselects the area scope, 2 the zone scope and any other value the whole
// system. groupSlot counts from 1 and matters only for the first two.
TGenSetPFDlg::TGenSetPFDlg(QWidget* owner, int groupSlot, int scopeKind, TPowerSystem& ps, IObjectDialogPort& port)
    : TRootDialogNonKyForm(owner), ps_(ps), port_(port) {
  setWindowTitle(QStringLiteral("Set Generator Participation Factors"));
  auto* layout = new QVBoxLayout(this);

  scopeBox = new QGroupBox(QStringLiteral("Generators"), this);
  auto* scopeLayout = new QGridLayout(scopeBox);
  scope = new QButtonGroup(this);
  scopeLayout->addWidget(AddRadio(scope, KyParFacScopeArea, "All generators in area", scopeBox), 0, 0);
  comboAreas = new QComboBox(scopeBox);
  for (TArea* a : ps.Areas())
    if (a) comboAreas->addItem(QStringLiteral("(%1) %2").arg(a->GetNumber()).arg(QString::fromStdString(a->GetName()).trimmed()));
  scopeLayout->addWidget(comboAreas, 0, 1);
  scopeLayout->addWidget(AddRadio(scope, KyParFacScopeZone, "All generators in zone", scopeBox), 1, 0);
  comboZones = new QComboBox(scopeBox);
  for (TZone* z : ps.Zones())
    if (z) comboZones->addItem(QStringLiteral("(%1) %2").arg(z->GetNumber()).arg(QString::fromStdString(z->GetName()).trimmed()));
  scopeLayout->addWidget(comboZones, 1, 1);
  scopeLayout->addWidget(AddRadio(scope, KyParFacScopeSystem, "All generators in system", scopeBox), 2, 0, 1, 2);
  scopeLayout->addWidget(AddRadio(scope, KyParFacScopeFiltered, "All generators with area/zone filters", scopeBox), 3, 0, 1, 2);
  layout->addWidget(scopeBox);

  auto* basisBox = new QGroupBox(QStringLiteral("Set Participation Factors Based On"), this);
  auto* basisLayout = new QGridLayout(basisBox);
  basis = new QButtonGroup(this);
  // The ids 0 to 3 go into the choice as Basis, and BasisChanged tests for 2 and 3, so they must
  // change together.
  basisLayout->addWidget(AddRadio(basis, 0, "Max MW Rating of Generator", basisBox), 0, 0, 1, 3);
  basisLayout->addWidget(AddRadio(basis, 1, "Difference Between Max and Current Output", basisBox), 1, 0, 1, 3);
  basisLayout->addWidget(AddRadio(basis, 2, "Constant Value", basisBox), 2, 0);
  ConstantPF = new QDoubleSpinBox(basisBox);
  ConstantPF->setDecimals(3);
  // The default upper limit of a spin box is 99.99, which would cut off larger factors.
  ConstantPF->setRange(0, 99999);
  ConstantPF->setSingleStep(0.1);
  basisLayout->addWidget(ConstantPF, 2, 1);
  basisLayout->addWidget(AddRadio(basis, 3, "From File", basisBox), 3, 0);
  txtFromFile = new QLineEdit(basisBox);
  basisLayout->addWidget(txtFromFile, 3, 1);
  btnBrowse = new QPushButton(QStringLiteral("Browse..."), basisBox);
  basisLayout->addWidget(btnBrowse, 3, 2);
  chkSetPFControl = new QCheckBox(QStringLiteral("Set corresponding areas to participation control"), basisBox);
  chkSetPFControl->setChecked(true);
  basisLayout->addWidget(chkSetPFControl, 4, 0, 1, 3);
  layout->addWidget(basisBox);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  btnSetPF = new QPushButton(QStringLiteral("Set Factors"), this);
  btnSetPF->setDefault(true);
  btnClose = new QPushButton(QStringLiteral("Close"), this);
  buttons->addWidget(btnSetPF);
  buttons->addWidget(btnClose);
  layout->addLayout(buttons);

  const int checked = scopeKind == 1 ? KyParFacScopeArea : scopeKind == 2 ? KyParFacScopeZone : KyParFacScopeSystem;
  scope->button(checked)->setChecked(true);
  // Slots count from 1 and list entries from 0, so slot 3 selects entry 2. The -1 clears the
  // selection, because a combo box selects its first entry by itself when filled.
  comboAreas->setCurrentIndex(scopeKind == 1 && groupSlot > 0 ? groupSlot - 1 : -1);
  comboZones->setCurrentIndex(scopeKind == 2 && groupSlot > 0 ? groupSlot - 1 : -1);
  basis->button(0)->setChecked(true);
  // Checking a button in code does not emit idClicked, so the enabled states have to be set here
  // once by hand.
  ScopeChanged();
  BasisChanged();

  connect(scope, &QButtonGroup::idClicked, this, [this] { ScopeChanged(); });
  connect(basis, &QButtonGroup::idClicked, this, [this] { BasisChanged(); });
  connect(btnBrowse, &QPushButton::clicked, this, [this] {
    const QString file = QFileDialog::getOpenFileName(this, QString(), txtFromFile->text(),
                                                      QStringLiteral("Text Files (*.txt)"));
    // Cancelling the file dialog gives an empty name and leaves the field as it was.
    if (file.isEmpty()) return;
    if (QFileInfo::exists(file))
      txtFromFile->setText(file);
    else
      port_.ShowMessage(GetMsgText("GenSetPF", "KYS_Msg_ThefileyouspecifieddoesnotexistTryagain"));
  });
  // The result of SetFactors is not used: the dialog stays open whether or not the factors were
  // set.
  connect(btnSetPF, &QPushButton::clicked, this, [this] { SetFactors(); });
  connect(btnClose, &QPushButton::clicked, this, [this] { accept(); });
}

// Copies the controls whether enabled or not: a constant typed earlier is still in the choice when
// the basis is 0, so a reader must go by Scope and Basis.
TGenSetPFChoice TGenSetPFDlg::Choice() const {
  TGenSetPFChoice c;
  // checkedId() is -1 when no button is checked; the scope then falls back to the system, and the
  // basis below to 0.
  c.Scope = scope->checkedId() < 0 ? KyParFacScopeSystem : scope->checkedId();
  // Turns the list index back into a slot counted from 1; no selection, index -1, becomes slot 0.
  c.AreaSlot = comboAreas->currentIndex() + 1;
  c.ZoneSlot = comboZones->currentIndex() + 1;
  c.Basis = basis->checkedId() < 0 ? 0 : basis->checkedId();
  c.Constant = ConstantPF->value();
  c.FileName = txtFromFile->text().toStdString();
  c.SetAreaControl = chkSetPFControl->isChecked();
  return c;
}

void TGenSetPFDlg::ScopeChanged() {
  comboAreas->setEnabled(scope->checkedId() == KyParFacScopeArea);
  comboZones->setEnabled(scope->checkedId() == KyParFacScopeZone);
}

void TGenSetPFDlg::BasisChanged() {
  // Basis 3 is "From File". It enables the file controls and the area control box, and hides the
  // scope, whose checked button is kept and shows again when another basis is picked.
  const bool file = basis->checkedId() == 3;
  ConstantPF->setEnabled(basis->checkedId() == 2);
  btnBrowse->setEnabled(file);
  txtFromFile->setEnabled(file);
  chkSetPFControl->setEnabled(file);
  // The file names its generators.
  scopeBox->setVisible(!file);
}

bool TGenSetPFDlg::SetFactors() { return SetGeneratorParticipationFactors(ps_, port_, Choice()); }

}  // namespace ky
