/*
 * Runs one dialog in several modes: editing a single line flow object, or choosing how such
 * objects and other line decorations are inserted over a whole diagram. The constructor builds
 * every control and then hides those the mode has no use for, so loading and reading never depend
 * on the mode. For one object the values go from the object through LoadValues, the user and
 * Values back to the object. An insertion skips LoadValues, starts from the constructor's defaults
 * and passes Values to the inserting function. ShowMWClick keeps the enabled states in step with
 * the ticks throughout.
 */
#include "oneline/autoinsert/forms/LineFlowObjectDisplayOptions.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "case/PowerSystem.h"
#include "case/forms/ChooseKyObject.h"
#include "foundation/CaptionLookup.h"
#include "network/branches/TRLine.h"
#include "oneline/casepies/CaseLinePies.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/autoinsert/forms/AutoInsertControls.h"
#include "oneline/caseview/KyForm.h"

namespace ky {

namespace {

using autoinsert_forms::Named;
using autoinsert_forms::RealEdit;

QSpinBox* DigitsEdit(const char* name) {
  auto* edit = Named(new QSpinBox, name);
  edit->setRange(0, 255);
  return edit;
}

// Ids follow the order of the captions from 0, and LoadValues and Values use them as the stored
// choice, so reordering captions changes what a value means. The first button starts checked, so
// the list must not be empty; as the group is exclusive, one button stays checked from then on.
QButtonGroup* AddChoices(QGroupBox* box, std::initializer_list<const char*> items) {
  auto* group = new QButtonGroup(box);
  auto* layout = new QVBoxLayout(box);
  int id = 0;
  for (const char* item : items) {
    auto* button = new QRadioButton(QString::fromUtf8(item));
    group->addButton(button, id++);
    layout->addWidget(button);
  }
  group->button(0)->setChecked(true);
  return group;
}

// The default chooser, limited to branches of the given case. It answers through two channels: the
// branch as the result and the bus to treat as the near end through nearBus.
TKyObject* ChooseBranchOfCase(QWidget* owner, TPowerSystem& ps, TKyObject*& nearBus) {
  return TfrmReturnKyObject::ChooseObjectPair(TfrmReturnObject::Factory(), &ps, &TTRLine::StaticClass(), {}, owner,
                                              nearBus);
}

}  // namespace

// The case may be null; the dialog still works, but the Find button then does nothing.
TLineFlowObjectDisplayOptions::TLineFlowObjectDisplayOptions(QWidget* owner, TLineFlowDialogMode mode,
                                                             TPowerSystem* ps)
    : TRootDialogForm(owner), mode_(mode), ps_(ps), chooser_(ChooseBranchOfCase) {
  setWindowTitle(QStringLiteral("Line/Transformer Flow Object"));
  auto* layout = new QVBoxLayout(this);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // The branch: its near bus, far bus and circuit.
  panIdentifier = Named(new QGroupBox, "panIdentifier");
  auto* ids = new QGridLayout(panIdentifier);
  nBusnum = Named(new QLineEdit, "nBusnum");
  nBusName = Named(new QLineEdit, "nBusName");
  nNomkV = Named(new QLineEdit, "nNomkV");
  fBusNum = Named(new QLineEdit, "fBusNum");
  fBusName = Named(new QLineEdit, "fBusName");
  fNomkV = Named(new QLineEdit, "fNomkV");
  Circuit = Named(new QLineEdit, "Circuit");
  Circuit->setMaxLength(2);
  ids->addWidget(new QLabel(QStringLiteral("From Bus")), 0, 0);
  ids->addWidget(nBusnum, 0, 1);
  ids->addWidget(nBusName, 0, 2);
  ids->addWidget(nNomkV, 0, 3);
  ids->addWidget(new QLabel(QStringLiteral("To Bus")), 1, 0);
  ids->addWidget(fBusNum, 1, 1);
  ids->addWidget(fBusName, 1, 2);
  ids->addWidget(fNomkV, 1, 3);
  ids->addWidget(new QLabel(QStringLiteral("Circuit")), 2, 0);
  ids->addWidget(Circuit, 2, 1);
  btnFind = Named(new QPushButton(QStringLiteral("Find ...")), "btnFind");
  ids->addWidget(btnFind, 2, 3);
  connect(btnFind, &QPushButton::clicked, this, [this] { FindClick(); });
  layout->addWidget(panIdentifier);

  // What the objects show.
  panDisplayOptions = Named(new QWidget, "panDisplayOptions");
  auto* display = new QGridLayout(panDisplayOptions);
  display->setContentsMargins(0, 0, 0, 0);
  auto* flows = new QVBoxLayout;
  auto* angleRow = new QHBoxLayout;
  labAngle = new QLabel(QStringLiteral("Angle"));
  edAngle = RealEdit("edAngle", 9999, 0, 5);
  angleRow->addWidget(labAngle);
  angleRow->addWidget(edAngle);
  angleRow->addStretch();
  flows->addLayout(angleRow);
  Anchored = Named(new QCheckBox(QStringLiteral("Anchored")), "Anchored");
  cbAutoOrientArrow = Named(new QCheckBox(QStringLiteral("Auto-determine angle when anchored")), "cbAutoOrientArrow");
  cbShowMW = Named(new QCheckBox(QStringLiteral("Show ppp")), "cbShowMW");
  cbShowMVAR = Named(new QCheckBox(QStringLiteral("Show qqq")), "cbShowMVAR");
  cbShowMVA = Named(new QCheckBox(QStringLiteral("Show sss")), "cbShowMVA");
  cbShowComplexMWMvar = Named(new QCheckBox(QStringLiteral("Show Complex (ppp+jqqq)")), "cbShowComplexMWMvar");
  cbShowSuffix = Named(new QCheckBox(QStringLiteral("Show Units")), "cbShowSuffix");
  for (QCheckBox* box :
       {Anchored, cbAutoOrientArrow, cbShowMW, cbShowMVAR, cbShowMVA, cbShowComplexMWMvar, cbShowSuffix}) {
    // Everything starts ticked except the complex form, which is the alternative to the separate
    // values.
    box->setChecked(box != cbShowComplexMWMvar);
    flows->addWidget(box);
  }
  // Connected only after the ticks above are set, because toggled also fires for setChecked, and
  // the handler uses rgTextPosition, which is still null at this point.
  for (QCheckBox* box : {cbAutoOrientArrow, cbShowMW, cbShowMVAR, cbShowMVA, cbShowComplexMWMvar, cbShowSuffix})
    connect(box, &QCheckBox::toggled, this, [this] { ShowMWClick(); });
  display->addLayout(flows, 0, 0, 2, 1);
  rgTextPosition = Named(new QGroupBox(QStringLiteral("Flow Text Position ")), "rgTextPosition");
  textPosition = AddChoices(rgTextPosition, {"Above Arrow", "Below Arrow"});
  display->addWidget(rgTextPosition, 0, 1);
  auto* digits = new QFormLayout;
  TotalDigits = DigitsEdit("TotalDigits");
  TotalDigits->setValue(6);
  DecimalPlaces = DigitsEdit("DecimalPlaces");
  DecimalPlaces->setValue(2);
  digits->addRow(QStringLiteral("Total Digits in Field"), TotalDigits);
  digits->addRow(QStringLiteral("Digits to Right of Decimal"), DecimalPlaces);
  display->addLayout(digits, 1, 1);
  layout->addWidget(panDisplayOptions);

  // The insertion's choices.
  panAutoInsertStuff = Named(new QGroupBox, "panAutoInsertStuff");
  auto* insert = new QGridLayout(panAutoInsertStuff);
  rgWhereToInsertFlowObjects =
      Named(new QGroupBox(QStringLiteral("Where to insert flow objects")), "rgWhereToInsertFlowObjects");
  // The position in this list is the Where value: 0 for the middle, 1 for the 10% and 90% points,
  // 2 for after the stubs.
  whereToInsert = AddChoices(rgWhereToInsertFlowObjects,
                             {"Only in Middle", "Both Ends (10%/90% length)", "Both Ends (After stubs)"});
  insert->addWidget(rgWhereToInsertFlowObjects, 0, 0, 4, 1);
  auto* minKV = new QHBoxLayout;
  rseMinKV = RealEdit("rseMinKV", 9999999, 0, 1);
  minKV->addWidget(new QLabel(QStringLiteral("Minimum KV Level")));
  minKV->addWidget(rseMinKV);
  minKV->addStretch();
  insert->addLayout(minKV, 0, 1);
  chkAISelected = Named(new QCheckBox(QStringLiteral("Use only selected branches")), "chkAISelected");
  cbDoNotInsertIfTheyAlreadyExist =
      Named(new QCheckBox(QStringLiteral("If existing Line Flow Objects exist, do not auto insert new ones")),
            "cbDoNotInsertIfTheyAlreadyExist");
  cbInsertMSLinePies = Named(new QCheckBox(QStringLiteral("Insert Multi-Section Line Flow Objects if applicable")),
                             "cbInsertMSLinePies");
  // Row 0 of this column holds the minimum level, so the boxes take rows 1 to 3; together they
  // match the four rows the group on the left spans.
  int row = 1;
  for (QCheckBox* box : {chkAISelected, cbDoNotInsertIfTheyAlreadyExist, cbInsertMSLinePies}) {
    box->setChecked(true);
    insert->addWidget(box, row++, 1);
  }
  layout->addWidget(panAutoInsertStuff);

  panSize = Named(new QWidget, "panSize");
  auto* sizeRow = new QHBoxLayout(panSize);
  sizeRow->setContentsMargins(0, 0, 0, 0);
  size = RealEdit("size", 9999999, 2, 1);
  size->setValue(5);
  labPieCBOnly = Named(new QLabel(QStringLiteral("Set size to zero to use Default Drawing Values  ")), "labPieCBOnly");
  sizeRow->addWidget(new QLabel(QStringLiteral("Size")));
  sizeRow->addWidget(size);
  sizeRow->addWidget(labPieCBOnly);
  sizeRow->addStretch();
  layout->addWidget(panSize);

  panButtons = Named(new QWidget, "panButtons");
  auto* buttonRow = new QHBoxLayout(panButtons);
  buttonRow->setContentsMargins(0, 0, 0, 0);
  buttonRow->addWidget(autoinsert_forms::OkCancel(this));
  layout->addWidget(panButtons);

  // From here on the mode decides what shows. Hidden controls keep their values and are still read
  // by Values.
  const TLineFlowDialogLayout shown = LineFlowDialogLayout(mode);
  setWindowTitle(QString::fromStdU16String(GetBmcText("LineFlowDisplayOptions", shown.CaptionKey)));
  panIdentifier->setVisible(shown.Identifier);
  panDisplayOptions->setVisible(shown.DisplayOptions);
  panAutoInsertStuff->setVisible(shown.AutoInsert);
  cbInsertMSLinePies->setVisible(shown.MSLinePies);
  rgWhereToInsertFlowObjects->setVisible(shown.WhereToInsert);
  // The element type is spelled out because the three pointers have different types and none could
  // be deduced.
  for (QWidget* control : std::initializer_list<QWidget*>{labAngle, edAngle, Anchored})
    control->setVisible(shown.AngleAndAnchor);
  labPieCBOnly->setVisible(shown.ZeroSizeHint);
  // No toggle has reached the handler yet, so the enabled states are worked out once from the
  // starting ticks.
  ShowMWClick();
}

// Works out the states afresh from the four ticks each time, so it can be called at any moment and
// in any order. It only enables and disables: a box greyed out here keeps its tick, and Values
// still reports it.
void TLineFlowObjectDisplayOptions::ShowMWClick() {
  const TLineFlowEnabling enabling = LineFlowEnabling(cbShowMW->isChecked(), cbShowMVAR->isChecked(),
                                                      cbShowMVA->isChecked(), cbShowComplexMWMvar->isChecked());
  rgTextPosition->setEnabled(enabling.TextPosition);
  for (QCheckBox* box : {cbShowMW, cbShowMVAR, cbShowMVA}) box->setEnabled(enabling.SingleValues);
}

// Overwrites all seven fields, so a branch found with the button leaves nothing behind from the
// one before.
void TLineFlowObjectDisplayOptions::ShowIdentifier(const TLineFlowIdentifier& id) {
  const auto put = [](QLineEdit* edit, const std::string& text) { edit->setText(QString::fromStdString(text)); };
  put(nBusnum, id.NearNumber);
  put(nBusName, id.NearName);
  put(nNomkV, id.NearKV);
  put(fBusNum, id.FarNumber);
  put(fBusName, id.FarName);
  put(fNomkV, id.FarKV);
  put(Circuit, id.Circuit);
}

void TLineFlowObjectDisplayOptions::LoadValues(const TLineFlowDialogValues& v) {
  ShowIdentifier(v.Identifier);
  edAngle->setValue(v.AngleDegrees);
  Anchored->setChecked(v.Anchored);
  cbAutoOrientArrow->setChecked(v.AutoAngle);
  rseMinKV->setValue(v.MinKV);
  chkAISelected->setChecked(v.UseOnlySelected);
  cbDoNotInsertIfTheyAlreadyExist->setChecked(v.OnlyWhereNone);
  cbInsertMSLinePies->setChecked(v.MSLinePies);
  // An id without a button gives null, and the choice made earlier then stays.
  if (QAbstractButton* where = whereToInsert->button(v.Where)) where->setChecked(true);
  size->setValue(v.Size);
  TotalDigits->setValue(v.TotalDigits);
  DecimalPlaces->setValue(v.Decimals);
  textPosition->button(v.TextAbove ? 0 : 1)->setChecked(true);
  cbShowMW->setChecked(v.ShowMW);
  cbShowMVAR->setChecked(v.ShowMvar);
  cbShowMVA->setChecked(v.ShowMVA);
  cbShowComplexMWMvar->setChecked(v.ShowComplex);
  cbShowSuffix->setChecked(v.ShowUnits);
  ShowMWClick();
  loaded_ = v;
  haveLoaded_ = true;
  // Records what the edits show after rounding and clamping, not what was loaded. An angle of 33.7
  // shows as 34 and one of -45 as 0. This must come after the setValue calls, or Values could not
  // recognise an untouched edit.
  loadedAngleShown_ = edAngle->value();
  loadedSizeShown_ = size->value();
}

TLineFlowDialogValues TLineFlowObjectDisplayOptions::Values() const {
  TLineFlowDialogValues v;
  const auto text = [](const QLineEdit* edit) { return edit->text().toStdString(); };
  v.Identifier = {text(nBusnum), text(nBusName), text(nNomkV), text(fBusNum), text(fBusName), text(fNomkV),
                  text(Circuit)};
  // Comparing doubles for equality works here because both numbers come from the same edit.
  // Without a load there is no original to return to, and the shown value counts.
  const auto asLoaded = [this](double shown, double loadedShown) { return haveLoaded_ && shown == loadedShown; };
  // With 33.7 loaded and 34 shown, leaving the edit alone returns 33.7, so pressing OK doesn't
  // turn the object; entering 40 returns 40. Going to 40 and back to 34 also returns 33.7.
  v.AngleDegrees = asLoaded(edAngle->value(), loadedAngleShown_) ? loaded_.AngleDegrees : edAngle->value();
  v.Anchored = Anchored->isChecked();
  v.AutoAngle = cbAutoOrientArrow->isChecked();
  v.MinKV = rseMinKV->value();
  v.UseOnlySelected = chkAISelected->isChecked();
  v.OnlyWhereNone = cbDoNotInsertIfTheyAlreadyExist->isChecked();
  v.MSLinePies = cbInsertMSLinePies->isChecked();
  v.Where = whereToInsert->checkedId();
  // The same rule for the size, shown with two decimals: 5.128 appears as 5.13 and comes back as
  // 5.128 unless changed.
  v.Size = asLoaded(size->value(), loadedSizeShown_) ? loaded_.Size : size->value();
  v.TotalDigits = TotalDigits->value();
  v.Decimals = DecimalPlaces->value();
  v.TextAbove = textPosition->checkedId() == 0;
  v.ShowMW = cbShowMW->isChecked();
  v.ShowMvar = cbShowMVAR->isChecked();
  v.ShowMVA = cbShowMVA->isChecked();
  v.ShowComplex = cbShowComplexMWMvar->isChecked();
  v.ShowUnits = cbShowSuffix->isChecked();
  return v;
}

void TLineFlowObjectDisplayOptions::accept() {
  // The OK button is connected to QDialog::accept, which is virtual, so the click arrives here.
  // Returning without the base call keeps the dialog open for another try. The other modes hold no
  // single branch to check.
  if (mode_ == TLineFlowDialogMode::OneObject && !LineFlowIdentifierAccepted(Values())) return;
  TRootDialogForm::accept();
}

// The tick is set even when the box is disabled or hidden, since Values reads it all the same.
void TLineFlowObjectDisplayOptions::SetSelectionChoice(const TSelectionChoice& choice) {
  chkAISelected->setChecked(choice.Checked);
  chkAISelected->setEnabled(choice.Enabled);
  chkAISelected->setVisible(choice.Visible);
}

void TLineFlowObjectDisplayOptions::FindClick() {
  if (!ps_ || !chooser_) return;
  TKyObject* nearBus = nullptr;
  // The cast also covers a null result and an object that isn't a branch. In both cases, and when
  // no identifier can be made, the fields keep what they had.
  const auto* branch = dynamic_cast<const TTRLine*>(chooser_(this, *ps_, nearBus));
  const std::optional<TLineFlowIdentifier> id = branch ? LineFlowIdentifierOf(*branch, nearBus) : std::nullopt;
  if (id) ShowIdentifier(*id);
}

bool ShowLineFlowObjectOptions(QWidget* owner, TLineFlowObject& flow) {
  TLineFlowObjectDisplayOptions dialog(owner, TLineFlowDialogMode::OneObject, CaseOfSymbolWindow(flow));
  dialog.LoadValues(LineFlowObjectDialogValues(flow));
  // The object is touched only after OK, and the answer is true only if applying the values
  // succeeds too.
  return dialog.exec() == QDialog::Accepted && ApplyLineFlowObjectDialogValues(flow, dialog.Values());
}

int AutoInsertLineDecorations(QWidget* owner, TKyForm& window, TLineFlowDialogMode mode, bool forSelection) {
  // The mode for one object has nothing to insert over a diagram, so it is turned away before a
  // dialog is built, as is a window without a case.
  if (mode == TLineFlowDialogMode::OneObject || !window.GetPowerSystem()) return 0;
  TLineFlowObjectDisplayOptions dialog(owner, mode, window.GetPowerSystem());
  // Replaces the constructor's tick with one that follows from the caller's wish and the number of
  // objects selected, so it has to come before exec.
  dialog.SetSelectionChoice(LineFlowSelectionChoice(forSelection, window.Selection().Count()));
  dialog.ShowMWClick();
  if (dialog.exec() != QDialog::Accepted) return 0;
  return InsertFromLineFlowDialog(window, mode, dialog.Values());
}

}  // namespace ky
