/*
 * Lets the user choose how injection groups are created automatically, and runs the insertion when
 * the dialog is accepted. The controls are filled from a rules object, and Rules() reads them back
 * into a new one, which feeds the name preview, the state of the insert button, the auxiliary file
 * and the stored options. The three Changed methods keep dependent controls consistent and call
 * each other where one choice forces another. Accepting stores the rules first, because the
 * insertion reads them back from the stored options.
 */
#include "dialogs/injection/forms/AutoInsertGroupsDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <climits>

#include "dialogs/ObjectDialogKit.h"
#include "case/PowerSystem.h"
#include "dialogs/forms/ModalRunner.h"
#include "foundation/StringClass.h"
#include "network/buses/Gen.h"
#include "objects/CustomFieldDescriptions.h"
#include "objects/KyDataObject.h"
#include "objects/KyObject.h"
#include "ui/MessageSink.h"
#include "ui/forms/QtText.h"

namespace ky {

namespace {

// The id is what checkedId() later returns, and Rules() copies it into the rules unchanged, so it
// has to be the rule's own value. The parent widget owns the button; the group only makes the
// choice exclusive.
QRadioButton* AddRadio(QButtonGroup* group, int id, const QString& caption, QWidget* parent) {
  auto* radio = new QRadioButton(caption, parent);
  group->addButton(radio, id);
  return radio;
}

// The captions of the generator class's custom fields of a kind, 0 .. highest.
QStringList CustomCaptions(std::uint16_t kind) {
  QStringList list;
  int highest = -1;
  const TCustomFieldTypeDescriptionList& d = KyCustomFieldDescriptionList();
  // This first call is made only for highest. If it stays at -1 the list is empty; if it comes
  // back as 2, the loop adds captions 0, 1 and 2.
  d.GetFieldCaption(&TGen::StaticClass(), kind, 0, false, highest);
  for (int i = 0; i <= highest; ++i) list << Q(d.GetFieldCaption(&TGen::StaticClass(), kind, i, false, highest));
  return list;
}

// The words are singular because the callers append an "s". Any value outside 0 to 4, such as the
// -1 of an unchecked button group, reads as "Area".
const char* GroupWord(int groupBy) {
  static const char* const kWords[] = {"Area", "Zone", "Super Area", "Owner", "Custom Field"};
  return kWords[groupBy >= 0 && groupBy <= 4 ? groupBy : 0];
}

}  // namespace

// Builds the controls, loads the rules into them, brings the dependent states in line and only
// then connects the signals, so loading triggers no handler halfway. The case may be null; Save To
// Aux is then hidden.
TFrmAutoInsertIGs::TFrmAutoInsertIGs(QWidget* owner, const TAutoInsertGroupsRules& rules, TPowerSystem* ps)
    : TRootDialogNonKyForm(owner), case_(ps) {
  setWindowTitle(QStringLiteral("Auto Insertion of Injection Groups"));
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;

  auto* typeBox = new QGroupBox(QStringLiteral("Element Type"), this);
  auto* typeLayout = new QVBoxLayout(typeBox);
  elementType = new QButtonGroup(this);
  typeLayout->addWidget(AddRadio(elementType, KyAutoElementGens, QStringLiteral("Generators"), typeBox));
  typeLayout->addWidget(AddRadio(elementType, KyAutoElementLoads, QStringLiteral("Loads"), typeBox));
  typeLayout->addWidget(AddRadio(elementType, KyAutoElementShunts, QStringLiteral("Switched Shunts"), typeBox));
  typeLayout->addStretch(1);
  top->addWidget(typeBox);

  auto* groupBox = new QGroupBox(QStringLiteral("Group By"), this);
  auto* groupLayout = new QGridLayout(groupBox);
  groupBy = new QButtonGroup(this);
  const char* const groupCaptions[] = {"Areas", "Zones", "Super Areas", "Owners", "Custom Field"};
  // The position of a caption is the stored GroupBy value, so this order must match GroupWord and
  // the KyAutoGroupBy constants.
  for (int i = 0; i < 5; ++i) groupLayout->addWidget(AddRadio(groupBy, i, QString::fromLatin1(groupCaptions[i]), groupBox), i, 0);
  cbGroupingField = new QComboBox(groupBox);
  // The stored GroupingField is an index into this joined list, numeric fields first. With 3
  // numeric and 2 text fields, index 3 is the first text field, so swapping the two parts would
  // change what a stored index selects.
  cbGroupingField->addItems(CustomCaptions(KyFieldTypeCustomSingle) + CustomCaptions(KyFieldTypeCustomString));
  groupLayout->addWidget(cbGroupingField, 4, 1);
  chkOnlySelected = new QCheckBox(groupBox);
  groupLayout->addWidget(chkOnlySelected, 5, 0, 1, 2);
  lblSelected = new QLabel(QStringLiteral("(SELECTED field set to YES)"), groupBox);
  groupLayout->addWidget(lblSelected, 6, 0, 1, 2);
  top->addWidget(groupBox, 1);
  layout->addLayout(top);

  auto* factorBox = new QGroupBox(QStringLiteral("Participation Factor"), this);
  auto* factorLayout = new QGridLayout(factorBox);
  factorChoice = new QButtonGroup(this);
  const char* const factorCaptions[] = {"Specify a value:",         "Use present value",     "Base on positive reserve",
                                        "Base on negative reserve", "Base on MW Capability", "Use Custom Field:"};
  // Radio i sits in row i, which puts the value entry beside the first choice and the field list
  // beside the last. The index is also the stored FactorChoice.
  for (int i = 0; i < 6; ++i)
    factorLayout->addWidget(AddRadio(factorChoice, i, QString::fromLatin1(factorCaptions[i]), factorBox), i, 0);
  edValue = new QLineEdit(factorBox);
  factorLayout->addWidget(edValue, 0, 1);
  cbFactorField = new QComboBox(factorBox);
  cbFactorField->addItems(CustomCaptions(KyFieldTypeCustomSingle));
  factorLayout->addWidget(cbFactorField, 5, 1);
  chkRecalculate = new QCheckBox(QStringLiteral("Recalculate factors dynamically"), factorBox);
  factorLayout->addWidget(chkRecalculate, 6, 0, 1, 2);
  layout->addWidget(factorBox);

  chkDeleteExisting = new QCheckBox(QStringLiteral("Delete Existing Injection Groups"), this);
  layout->addWidget(chkDeleteExisting);

  auto* nameBox = new QGroupBox(QStringLiteral("How to Name the Injection Groups"), this);
  auto* nameLayout = new QGridLayout(nameBox);
  nameLayout->addWidget(new QLabel(QStringLiteral("Use Prefix:"), nameBox), 0, 0);
  edPrefix = new QLineEdit(nameBox);
  nameLayout->addWidget(edPrefix, 0, 1);
  nameLayout->addWidget(new QLabel(QStringLiteral("Start at:"), nameBox), 1, 0);
  seStartAt = new QSpinBox(nameBox);
  // A spin box stops at 99 by default; without this range a stored start of 250 would be cut to 99
  // when the rules are loaded.
  seStartAt->setRange(0, INT_MAX);
  nameLayout->addWidget(seStartAt, 1, 1);
  auto* identify = new QGroupBox(QStringLiteral("Identify Areas By"), nameBox);
  identifyBox = identify;
  auto* identifyLayout = new QHBoxLayout(identify);
  identifyBy = new QButtonGroup(this);
  identifyLayout->addWidget(AddRadio(identifyBy, 0, QStringLiteral("Numbers"), identify));
  identifyLayout->addWidget(AddRadio(identifyBy, 1, QStringLiteral("Names"), identify));
  identifyLayout->addWidget(AddRadio(identifyBy, 2, QStringLiteral("Both"), identify));
  nameLayout->addWidget(identify, 0, 2, 2, 1);
  lblPreview = new QLabel(nameBox);
  nameLayout->addWidget(lblPreview, 2, 0, 1, 3);
  layout->addWidget(nameBox);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  btnInsert = new QPushButton(QStringLiteral("Do Insert Injection Groups"), this);
  btnInsert->setObjectName(QStringLiteral("btnInsert"));
  btnInsert->setDefault(true);
  btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
  btnSaveToAux = new QPushButton(QStringLiteral("Save To Aux"), this);
  btnSaveToAux->setVisible(case_ != nullptr);
  buttons->addWidget(btnInsert);
  buttons->addWidget(btnCancel);
  buttons->addWidget(btnSaveToAux);
  layout->addLayout(buttons);

  // The controls from the rules.
  cbGroupingField->setCurrentIndex(rules.GroupingField < cbGroupingField->count() ? rules.GroupingField : -1);
  // An index past the end of the list selects nothing: with 3 fields, 2 is kept and 3 becomes -1.
  cbFactorField->setCurrentIndex(rules.FactorField < cbFactorField->count() ? rules.FactorField : -1);
  // button() answers null for an id it does not know, so an odd stored value leaves the radios
  // unchecked and Rules() supplies its default.
  if (QAbstractButton* b = groupBy->button(rules.GroupBy)) b->setChecked(true);
  chkOnlySelected->setChecked(rules.OnlySelected);
  // A factor of 0 shows as an empty entry, which Rules() reads back as 0.
  edValue->setText(rules.SpecifiedFactor == 0 ? QString() : QString::number(rules.SpecifiedFactor).left(6));
  if (QAbstractButton* b = elementType->button(rules.ElementKind)) b->setChecked(true);
  if (QAbstractButton* b = factorChoice->button(rules.FactorChoice)) b->setChecked(true);
  chkRecalculate->setChecked(!rules.UseFixed);
  edPrefix->setText(QString::fromStdString(rules.Prefix));
  seStartAt->setValue(rules.StartAt);
  if (QAbstractButton* b = identifyBy->button(rules.IdentifyBy)) b->setChecked(true);
  chkDeleteExisting->setChecked(rules.DeleteExisting);
  // Called by hand because nothing is connected yet; without these calls the enabled states,
  // captions and preview would not match the loaded rules.
  ElementTypeChanged();
  GroupByChanged();
  FactorChoiceChanged();

  // idClicked comes only from user clicks, not from setChecked(). Code that moves a selection
  // itself must therefore call the matching handler.
  connect(elementType, &QButtonGroup::idClicked, this, [this] { ElementTypeChanged(); });
  connect(groupBy, &QButtonGroup::idClicked, this, [this] { GroupByChanged(); });
  connect(factorChoice, &QButtonGroup::idClicked, this, [this] { FactorChoiceChanged(); });
  connect(identifyBy, &QButtonGroup::idClicked, this, [this] { UpdateNamePreview(); });
  connect(edPrefix, &QLineEdit::textChanged, this, [this] { UpdateNamePreview(); });
  connect(seStartAt, &QSpinBox::valueChanged, this, [this] { UpdateNamePreview(); });
  connect(edValue, &QLineEdit::textChanged, this, [this] { UpdateInsertButton(); });
  connect(cbGroupingField, &QComboBox::currentIndexChanged, this, [this] { UpdateInsertButton(); });
  connect(cbFactorField, &QComboBox::currentIndexChanged, this, [this] { UpdateInsertButton(); });
  connect(btnInsert, &QPushButton::clicked, this, [this] {
    // Must come before the dialog closes: RunAutoInsertInjectionGroups takes its rules from the
    // stored options, not from the dialog. Cancel stores nothing.
    Rules().Store();
    accept();
  });
  connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });
  connect(btnSaveToAux, &QPushButton::clicked, this, [this] {
    const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Save To Aux"), QString(),
                                                      QStringLiteral("Auxiliary Files (*.aux)"));
    // An empty name means the file dialog was cancelled.
    if (file.isEmpty()) return;
    std::string error;
    if (!SaveToAux(file.toStdString(), error)) KyShowMessage(UTF8ToWide(error), false);
  });
}

// Writes the choices as they stand in the controls, without storing them as options or closing the
// dialog. Without a case it answers false and leaves errorText untouched.
bool TFrmAutoInsertIGs::SaveToAux(const std::string& fileName, std::string& errorText) {
  if (!case_) return false;
  return SaveAutoInsertOptionsToAux(*case_, Rules(), fileName, errorText);
}

// Reads the controls as they are now, whether stored or not. A button group with nothing checked
// gives -1, which is replaced by 0, or by 1 (the present value choice) for the factor. The two
// field lists keep their -1 for no selection.
TAutoInsertGroupsRules TFrmAutoInsertIGs::Rules() const {
  TAutoInsertGroupsRules r;
  r.GroupBy = groupBy->checkedId() < 0 ? 0 : groupBy->checkedId();
  r.OnlySelected = chkOnlySelected->isChecked();
  r.SpecifiedFactor = ReadEntryNumberDef(edValue->text().toStdString(), 0);
  r.GroupingField = cbGroupingField->currentIndex();
  r.FactorField = cbFactorField->currentIndex();
  r.ElementKind = elementType->checkedId() < 0 ? 0 : elementType->checkedId();
  r.FactorChoice = factorChoice->checkedId() < 0 ? 1 : factorChoice->checkedId();
  r.UseFixed = !chkRecalculate->isChecked();
  r.Prefix = edPrefix->text().toStdString();
  r.StartAt = seStartAt->value();
  r.IdentifyBy = identifyBy->checkedId() < 0 ? 0 : identifyBy->checkedId();
  r.DeleteExisting = chkDeleteExisting->isChecked();
  return r;
}

// Offers only the choices that fit the element type, and moves a selection that has just become
// unavailable. Loads with "Base on negative reserve" checked go to "Base on size"; shunts on the
// present value go to the positive reserve. Returning to generators does not bring the earlier
// choice back.
void TFrmAutoInsertIGs::ElementTypeChanged() {
  const int kind = elementType->checkedId();
  QAbstractButton* present = factorChoice->button(KyAutoFactorPresent);
  QAbstractButton* capability = factorChoice->button(KyAutoFactorCapability);
  const bool loads = kind == KyAutoElementLoads;
  const bool shunts = kind == KyAutoElementShunts;
  present->setText(loads ? QStringLiteral("Base on size") : QStringLiteral("Use present value"));
  present->setEnabled(!shunts);
  for (int c : {KyAutoFactorPositive, KyAutoFactorNegative, KyAutoFactorCapability}) factorChoice->button(c)->setEnabled(!loads);
  capability->setText(shunts ? QStringLiteral("Base on Mvar Capability") : QStringLiteral("Base on MW Capability"));
  const int choice = factorChoice->checkedId();
  // The range test relies on the positive, negative and capability values following one another.
  if (loads && choice >= KyAutoFactorPositive && choice <= KyAutoFactorCapability) present->setChecked(true);
  if (shunts && choice == KyAutoFactorPresent) factorChoice->button(KyAutoFactorPositive)->setChecked(true);
  groupBy->button(KyAutoGroupByOwner)->setEnabled(!shunts);
  if (shunts && groupBy->checkedId() == KyAutoGroupByOwner) {
    groupBy->button(KyAutoGroupByArea)->setChecked(true);
    // setChecked() raises no idClicked, so the captions and enabled states that depend on the
    // grouping are updated here.
    GroupByChanged();
  }
  // Runs in every case, since the factor choice may have been moved above without a signal.
  FactorChoiceChanged();
}

// Fits the captions to the grouping, for example "Only Selected Zones" and "Identify Zones By". A
// custom field has no selected-only option and no number or name choice, so those controls are
// disabled and its field list is enabled.
void TFrmAutoInsertIGs::GroupByChanged() {
  const int by = groupBy->checkedId();
  const bool custom = by == KyAutoGroupByCustom;
  const QString word = QString::fromLatin1(GroupWord(by));
  chkOnlySelected->setText(QStringLiteral("Only Selected %1s").arg(custom ? QStringLiteral("Object") : word));
  // Cleared as well as disabled, because Rules() reads the check box even when it is disabled.
  if (custom) chkOnlySelected->setChecked(false);
  chkOnlySelected->setEnabled(!custom);
  lblSelected->setEnabled(!custom);
  cbGroupingField->setEnabled(custom);
  identifyBox->setTitle(QStringLiteral("Identify %1s By").arg(custom ? QStringLiteral("Object") : word));
  identifyBox->setEnabled(!custom);
  UpdateNamePreview();
  UpdateInsertButton();
}

// Recalculation is offered only for factors derived from the elements. A specified value or custom
// field clears the box, so Rules() reports UseFixed as true. With nothing checked the choice
// counts as derived, in line with the default in Rules().
void TFrmAutoInsertIGs::FactorChoiceChanged() {
  const int choice = factorChoice->checkedId();
  edValue->setEnabled(choice == KyAutoFactorSpecified);
  cbFactorField->setEnabled(choice == KyAutoFactorCustom);
  const bool computed = choice != KyAutoFactorSpecified && choice != KyAutoFactorCustom;
  if (!computed) chkRecalculate->setChecked(false);
  chkRecalculate->setEnabled(computed);
  UpdateInsertButton();
}

void TFrmAutoInsertIGs::UpdateInsertButton() {
  // The raw text goes along because the rules alone cannot tell an empty entry from a typed 0:
  // both give a factor of 0.
  btnInsert->setEnabled(AutoInsertButtonEnabled(Rules(), edValue->text().toStdString()));
}

void TFrmAutoInsertIGs::UpdateNamePreview() {
  lblPreview->setText(QStringLiteral("Injection groups will be named as follows: ") +
                      QString::fromStdString(AutoInsertNamePreview(Rules())));
}

// Answers 0 when the dialog is not accepted, leaving the case unchanged. The second FromOptions()
// picks up what the insert button has just stored, so it must not be replaced by a copy taken
// before the dialog ran.
int RunAutoInsertInjectionGroups(QWidget* owner, TPowerSystem& ps, IObjectDialogPort& port) {
  TFrmAutoInsertIGs dialog(owner, TAutoInsertGroupsRules::FromOptions(), &ps);
  if (RunModalDialog(dialog) != QDialog::Accepted) return 0;
  return AutoInsertInjectionGroups(ps, TAutoInsertGroupsRules::FromOptions(), port);
}

}  // namespace ky
