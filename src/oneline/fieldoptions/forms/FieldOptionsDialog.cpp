/*
 * Builds and runs one options dialog that serves every kind of analog field on a oneline, with
 * controls chosen from the kind's table entry. It works in two modes. Attach loads a live field,
 * control changes are previewed through AnalogTypeClick, and Values is applied to the field after
 * OK. In the definition mode, SetFieldSpecification and GetFieldSpecification carry a stored field
 * definition in and out, with no case and no field. The flag filling_ is shared by both: while it
 * is set, change handlers ignore what the code itself writes into the controls. The end of the
 * file registers the dialogs by symbol class and by definition kind.
 */
#include "oneline/fieldoptions/forms/FieldOptionsDialog.h"

#include "oneline/caseview/ElementChoices.h"
#include "oneline/fieldoptions/forms/ElementPieDialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

#include "case/PowerSystem.h"
#include "dialogs/forms/ModalRunner.h"
#include "foundation/StringClass.h"
#include "grids/GroupGrids.h"
#include "network/buses/Bus.h"
#include "network/groups/Area.h"
#include "network/groups/BusGroup.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/Substation.h"
#include "network/groups/SuperArea.h"
#include "network/groups/Zone.h"
#include "network/interfaces/Interface.h"
#include "oneline/fields/FieldFieldTypes.h"
#include "objects/SGFieldList.h"
#include "oneline/OnelineWindow.h"
#include "oneline/casegroups/GroupFields.h"
#include "oneline/casegroups/InterfaceObjects.h"
#include "oneline/casegroups/OwnerSubstationFields.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/caseview/SymbolDialogs.h"
#include "oneline/fieldoptions/forms/BreakerOptionsDialog.h"
#include "oneline/fieldoptions/forms/FieldPositionsDialog.h"
#include "oneline/fieldoptions/forms/InterfacePieDialog.h"
#include "oneline/casesymbols/CaseBranchSymbols.h"
#include "oneline/casesymbols/CaseBranchFields.h"
#include "oneline/casesymbols/CaseBusField.h"
#include "oneline/casesymbols/CaseDeviceFields.h"
#include "oneline/casesymbols/CaseMultiLineFields.h"
#include "oneline/defaults/DDOptions.h"
#include "ui/forms/FieldChooser.h"
#include "ui/forms/QtText.h"
#include "ui/forms/ReturnKyObject.h"

namespace ky {

namespace {

using K = TFieldDialogKind;
using I = TFieldDialogIdentity;

// A combo box filled on its first drop-down only.
class TFieldOptionsLazyCombo : public QComboBox {
 public:
  std::function<void(QComboBox&)> FillOnce;
  // Raised before FillOnce runs, so a fill that adds nothing, as with no case open, still counts
  // and is not tried again.
  int Fills = 0;
  // The text is saved and put back because adding the first items to an empty editable combo makes
  // the first one current and overwrites what the box showed. An empty FillOnce, as from
  // combo({}), leaves the list as it is.
  void showPopup() override {
    if (FillOnce && Fills == 0) {
      ++Fills;
      const QString text = currentText();
      FillOnce(*this);
      setCurrentText(text);
    }
    QComboBox::showPopup();
  }
};

// A null box reads as an empty string, so Values can read every identity control without asking
// which ones the kind has built.
std::string FieldOptionsText(const QComboBox* box) { return box ? box->currentText().toStdString() : std::string(); }
std::string FieldOptionsText(const QLineEdit* box) { return box ? box->text().toStdString() : std::string(); }

}  // namespace

// The order matters: BuildIdentity and BuildType create the panels laid out here, and
// UpdateDeltaControls comes last because it uses Incvalue and the optional power factor box. With
// a null case the dialog still builds, but lists drawn from the case stay empty.
TFieldOptionsDialog::TFieldOptionsDialog(QWidget* owner, TPowerSystem* ps, TFieldDialogKind kind)
    : TSpecifyAnalogForm(owner), ps_(ps), kind_(kind) {
  const TFieldDialogInfo& info = FieldDialogInfo(kind);
  setWindowTitle(info.Caption);
  if (info.HelpTopic > 0) setProperty("helpContext", info.HelpTopic);
  setObjectName(QString("FieldOptions%1").arg(static_cast<int>(kind)));
  auto* layout = new QVBoxLayout(this);
  BuildIdentity();
  layout->addWidget(panTop);
  BuildType();
  layout->addWidget(AnalogTypeBox);

  auto* format = new QGridLayout;
  Width = new QLineEdit;
  Digits = new QLineEdit;
  FieldValue = new QLineEdit;
  FieldValueLabel = new QLabel("Field Value");
  Label4 = new QLabel("Delta per Mouse Click");
  Incvalue = new QLineEdit;
  PrefixLabel = new QLabel("Field Prefix       ");
  fFieldPrefix = new QLineEdit;
  RotationLabel = new QLabel("Rotation Angle in Degree");
  seRotationAngle = new QSpinBox;
  // A spin box holds 0 to 99 by default and clamps anything else, so without this range an angle
  // such as -90 or 270 would be changed merely by showing it.
  seRotationAngle->setRange(-32768, 32767);
  format->addWidget(new QLabel("Total Digits in Field"), 0, 0);
  format->addWidget(Width, 0, 1);
  format->addWidget(new QLabel("Digits to Right of Decimal"), 1, 0);
  format->addWidget(Digits, 1, 1);
  format->addWidget(FieldValueLabel, 2, 0);
  format->addWidget(FieldValue, 2, 1);
  format->addWidget(Label4, 3, 0);
  format->addWidget(Incvalue, 3, 1);
  format->addWidget(PrefixLabel, 0, 2);
  format->addWidget(fFieldPrefix, 0, 3);
  format->addWidget(RotationLabel, 1, 2);
  format->addWidget(seRotationAngle, 1, 3);
  IncludeSuffixCB = new QCheckBox("Include Suffix");
  Anchored = new QCheckBox("Anchored");
  Anchored->setChecked(true);
  format->addWidget(IncludeSuffixCB, 2, 2);
  format->addWidget(Anchored, 2, 3);
  // Only these two kinds get the box; for the others the pointer is tested before each use.
  if (kind == K::Bus || kind == K::Load) {
    ConstantLoadPF = new QCheckBox("Maintain Constant Load Power Factor  ");
    format->addWidget(ConstantLoadPF, 3, 2, 1, 2);
  }
  format->setColumnStretch(1, 1);
  format->setColumnStretch(3, 1);
  layout->addLayout(format);
  // The delta edit is hidden rather than left out, because State and UpdateDeltaControls use
  // Incvalue for every kind.
  const bool noDelta = info.Delta == TFieldDeltaRule::None;
  Label4->setVisible(!noDelta);
  Incvalue->setVisible(!noDelta);
  if (kind == K::Interface) {
    FieldValue->hide();
    FieldValueLabel->hide();
  }
  if (info.Identity == I::Branch) FieldValue->setReadOnly(true);

  // "&Remove Field" sits apart from OK and Cancel, shown in field-definition mode only.
  auto* row = new QHBoxLayout;
  btnRemoveField = new QPushButton("&Remove Field");
  btnRemoveField->setVisible(false);
  row->addWidget(btnRemoveField);
  row->addStretch(1);
  auto* buttons = new QDialogButtonBox;
  OK = buttons->addButton(QDialogButtonBox::Ok);
  OK->setDefault(true);
  buttons->addButton(QDialogButtonBox::Cancel);
  buttons->addButton(QDialogButtonBox::Help);
  QObject::connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Closes with a third result besides accepted and rejected, which Execute turns into Remove.
  QObject::connect(btnRemoveField, &QPushButton::clicked, this, [this] { done(KyFieldDialogRemove); });
  row->addWidget(buttons);
  layout->addLayout(row);

  // textChanged also fires when code sets the text, so SetFieldSpecification and Attach raise
  // filling_ before they write Width and Digits.
  QObject::connect(Width, &QLineEdit::textChanged, this, [this] { AnalogTypeClick(); });
  QObject::connect(Digits, &QLineEdit::textChanged, this, [this] { AnalogTypeClick(); });
  // textEdited fires for typing only, not for setText. The two edited flags therefore tell a value
  // the user entered from one that a fill or the preview wrote.
  QObject::connect(Incvalue, &QLineEdit::textEdited, this, [this] { deltaEdited_ = true; });
  QObject::connect(FieldValue, &QLineEdit::textEdited, this, [this] { valueEdited_ = true; });
  // The type controls are offered only while the case is editable (always without a case).
  const bool editable = KyIsEditMode(ps_, false);
  AnalogTypeBox->setEnabled(editable);
  if (btnFindOther) btnFindOther->setEnabled(editable);
  UpdateDeltaControls();
}

// Creates just the identity controls the kind needs. The other methods test these pointers, and
// FindElement even tells the kinds apart by which ones exist, so adding a control to a case here
// can change the path taken there.
void TFieldOptionsDialog::BuildIdentity() {
  const TFieldDialogInfo& info = FieldDialogInfo(kind_);
  panTop = new QWidget;
  auto* grid = new QGridLayout(panTop);
  grid->setContentsMargins(0, 0, 0, 0);
  // Makes an editable combo whose list is filled at its first drop-down, which keeps opening the
  // dialog quick in a case with many buses. Passing {} gives a combo without a deferred fill.
  auto combo = [](std::function<void(QComboBox&)> fill) {
    auto* box = new TFieldOptionsLazyCombo;
    box->setEditable(true);
    box->setMaxVisibleItems(16);
    box->FillOnce = std::move(fill);
    return box;
  };
  TPowerSystem* ps = ps_;
  auto busNumbers = [ps](QComboBox& box) {
    if (!ps) return;
    for (const TBus* bus : ps->Buses()) box.addItem(Q(FieldDialogNumberText(bus->GetBusNum(), 6)));
  };
  auto busNames = [ps](QComboBox& box) {
    if (!ps) return;
    QStringList names;
    for (const TBus* bus : ps->Buses()) names << Q(bus->GetName());
    // Sorting means a row here does not match the same row in the number list. The two boxes are
    // therefore linked by looking the bus up, not by index as the owner lists are.
    names.sort();
    box.addItems(names);
  };
  btnFind = new QPushButton("Find ...");
  QObject::connect(btnFind, &QPushButton::clicked, this, [this] { FindElement(); });
  switch (info.Identity) {
    case I::Bus:
    case I::Device: {
      BusNumber = combo(busNumbers);
      BusName = combo(busNames);
      grid->addWidget(new QLabel("Bus Number"), 0, 0);
      grid->addWidget(BusNumber, 0, 1);
      grid->addWidget(new QLabel("Bus Name"), 1, 0);
      grid->addWidget(BusName, 1, 1);
      if (info.Identity == I::Device) {
        ID = new QLineEdit;
        ID->setMaxLength(2);
        grid->addWidget(new QLabel("ID"), 2, 0);
        grid->addWidget(ID, 2, 1);
      }
      grid->addWidget(btnFind, 0, 2);
      // activated fires for the user's own choice and not for setCurrentText, so these two
      // handlers do not set each other off. Text that is no integer is looked up as bus 0, and an
      // empty name leaves the name box alone.
      QObject::connect(BusNumber, &QComboBox::activated, this, [this] {
        const std::string name = FieldDialogBusName(ps_, FieldDialogInteger(FieldOptionsText(BusNumber)).value_or(0));
        if (!name.empty()) BusName->setCurrentText(Q(name));
      });
      QObject::connect(BusName, &QComboBox::activated, this, [this] {
        const std::int32_t number = FieldDialogBusNumber(ps_, FieldOptionsText(BusName));
        if (number > 0) BusNumber->setCurrentText(Q(FieldDialogNumberText(number, 6)));
      });
      break;
    }
    case I::Branch: {
      BusNumber = combo({});
      FarBus = new QLineEdit;
      ID = new QLineEdit;
      ID->setMaxLength(2);
      NearName = new QLabel;
      FarName = new QLabel;
      grid->addWidget(new QLabel("Near Bus"), 0, 0);
      grid->addWidget(BusNumber, 0, 1);
      grid->addWidget(NearName, 0, 2);
      grid->addWidget(new QLabel("Far Bus"), 1, 0);
      grid->addWidget(FarBus, 1, 1);
      grid->addWidget(FarName, 1, 2);
      grid->addWidget(new QLabel("Circuit"), 2, 0);
      grid->addWidget(ID, 2, 1);
      if (kind_ != K::SeriesCap) grid->addWidget(btnFind, 2, 2);
      // Refreshes both labels whichever box changed. It hangs on the text-changed signals, which
      // also fire for text set by code, so the names follow when Attach or FindElement fills the
      // bus boxes.
      auto names = [this] {
        NearName->setText(Q(FieldDialogBusName(ps_, FieldDialogInteger(FieldOptionsText(BusNumber)).value_or(0))));
        FarName->setText(Q(FieldDialogBusName(ps_, FieldDialogInteger(FieldOptionsText(FarBus)).value_or(0))));
      };
      QObject::connect(BusNumber, &QComboBox::currentTextChanged, this, names);
      QObject::connect(FarBus, &QLineEdit::textChanged, this, names);
      break;
    }
    case I::AreaGroup:
    case I::ZoneGroup: {
      const bool area = info.Identity == I::AreaGroup;
      // One filler serves both boxes, and each box fills at its own first drop-down. Entries read
      // like "7 (North)", the same form FindElement writes for a chosen group.
      auto groups = [ps, area](QComboBox& box) {
        if (!ps) return;
        if (area)
          for (const TArea* a : ps->Areas()) box.addItem(Q(std::to_string(a->GetNumber()) + " (" + a->GetName() + ")"));
        else
          for (const TZone* z : ps->Zones()) box.addItem(Q(std::to_string(z->GetNumber()) + " (" + z->GetName() + ")"));
      };
      BusNumber = combo(groups);
      OtherNumber = combo(groups);
      grid->addWidget(new QLabel(area ? "Area Number" : "Zone Number "), 0, 0);
      grid->addWidget(BusNumber, 0, 1);
      grid->addWidget(btnFind, 0, 2);
      grid->addWidget(new QLabel(area ? "Other Area Number " : "Other Zone Number  "), 1, 0);
      grid->addWidget(OtherNumber, 1, 1);
      if (area) {
        cbTransactionID = new QComboBox;
        grid->addWidget(new QLabel("Other Area Transaction ID   "), 2, 0);
        grid->addWidget(cbTransactionID, 2, 1);
        // The transaction list depends on the other area, so a new one refills it with no ID
        // preselected. During Attach this is held back, because Attach refills the list itself
        // once both areas are in place and passes the field's own ID.
        QObject::connect(OtherNumber, &QComboBox::currentTextChanged, this, [this] {
          if (!filling_) RefillTransactions({});
        });
      }
      break;
    }
    case I::NamedGroup: {
      const bool superArea = kind_ == K::SuperArea;
      // Super areas and interfaces are identified by name alone, so BusNumber is not built;
      // FindElement recognises these kinds by that.
      BusName = combo([ps, superArea](QComboBox& box) {
        if (!ps) return;
        if (superArea) {
          for (int i = 0; i < ps->SuperAreaCount(); ++i) box.addItem(Q(ps->GetSuperArea(i)->GetName()));
          return;
        }
        TKyChoiceBox names;
        FillInterfaceComboBox(*ps, &names, 2);
        for (const TKyChoiceItem& item : names.Items) box.addItem(Q(item.Text));
      });
      grid->addWidget(new QLabel(superArea ? "Super Area Name    " : "Interface Name"), 0, 0);
      grid->addWidget(BusName, 0, 1);
      grid->addWidget(btnFind, 0, 2);
      break;
    }
    case I::Owner: {
      // The owner lists are filled at once, not at the first drop-down, because Attach looks the
      // linked owner up in them before the user has opened either one. Both are filled in the same
      // loop, so equal rows mean the same owner.
      BusNumber = combo({});
      BusName = combo({});
      if (ps_)
        for (int i = 0; i < ps_->Owners().Count(); ++i) {
          const TOwnerObject* owner = ps_->Owners().GetOwner(i);
          BusNumber->addItem(Q(std::to_string(owner->GetNumber()) + " (" + owner->GetName() + ")"));
          BusName->addItem(Q(owner->GetName() + " (" + std::to_string(owner->GetNumber()) + ")"));
        }
      grid->addWidget(new QLabel("Owner Number"), 0, 0);
      grid->addWidget(BusNumber, 0, 1);
      grid->addWidget(new QLabel("Owner Name    "), 1, 0);
      grid->addWidget(BusName, 1, 1);
      // Linking by row relies on the two owner lists keeping the same order; sorting either one
      // would pair a number with the wrong name.
      QObject::connect(BusNumber, &QComboBox::activated, this, [this](int index) { BusName->setCurrentIndex(index); });
      QObject::connect(BusName, &QComboBox::activated, this, [this](int index) { BusNumber->setCurrentIndex(index); });
      break;
    }
    case I::Substation: {
      BusNumber = combo({});
      cbSubName = new QLineEdit;
      cbSubName->setReadOnly(true);
      cbSubID = new QLineEdit;
      cbSubID->setReadOnly(true);
      SpinUp = new QToolButton;
      SpinUp->setArrowType(Qt::UpArrow);
      SpinDown = new QToolButton;
      SpinDown->setArrowType(Qt::DownArrow);
      auto* spin = new QVBoxLayout;
      spin->setSpacing(0);
      spin->addWidget(SpinUp);
      spin->addWidget(SpinDown);
      grid->addWidget(new QLabel("Substation Number"), 0, 0);
      grid->addWidget(BusNumber, 0, 1);
      grid->addLayout(spin, 0, 2);
      grid->addWidget(btnFind, 0, 3);
      grid->addWidget(new QLabel("Substation Name"), 1, 0);
      grid->addWidget(cbSubName, 1, 1);
      grid->addWidget(new QLabel("Substation ID"), 2, 0);
      grid->addWidget(cbSubID, 2, 1);
      // Steps from the current substation, 1 for up and -1 for down. With no substation to step to
      // it beeps, through the Beep hook when one is set, and keeps the current one.
      auto step = [this](int direction) {
        TSubstation* next = FieldDialogStepSubstation(ps_, substation_, direction);
        if (!next) {
          if (Beep) Beep(); else QApplication::beep();
          return;
        }
        ShowSubstation(next);
      };
      QObject::connect(SpinUp, &QToolButton::clicked, this, [step] { step(1); });
      QObject::connect(SpinDown, &QToolButton::clicked, this, [step] { step(-1); });
      // Looks the substation up at each change of the text. Text that is not an integer changes
      // nothing, while an integer with no substation clears the name and ID and disables OK.
      // ShowSubstation writes this box under filling_, so its formatted number does not come back
      // through here.
      QObject::connect(BusNumber, &QComboBox::editTextChanged, this, [this] {
        if (filling_) return;
        const auto number = FieldDialogInteger(FieldOptionsText(BusNumber));
        if (!number) return;
        int index = 0;
        TSubstation* found = ps_ ? ps_->GetSubstationByNumber(*number, index) : nullptr;
        substation_ = found;
        cbSubName->setText(found ? Q(found->GetName()) : QString());
        cbSubID->setText(found ? Q(found->GetSubID()) : QString());
        OK->setEnabled(found != nullptr);
      });
      break;
    }
  }
  grid->setColumnStretch(1, 1);
}

// Lays the plain items out in three columns, filled downwards, with the "select a field" item on a
// row of its own below. The arithmetic takes that item to be the last one. With 10 plain items,
// rows is (10 + 2) / 3 = 4, so item 5 lands in row 1 of column 1 and the columns hold 4, 4 and 2.
// Each kind needs at least one item, since button 0 is checked without a test.
void TFieldOptionsDialog::BuildType() {
  const TFieldDialogInfo& info = FieldDialogInfo(kind_);
  AnalogTypeBox = new QGroupBox("Type of Field");
  auto* grid = new QGridLayout(AnalogTypeBox);
  AnalogType = new QButtonGroup(this);
  const int count = static_cast<int>(info.Items.size());
  const int select = FieldDialogSelectItem(kind_);
  const int plain = select < 0 ? count : select;
  const int rows = (plain + 2) / 3;
  for (int i = 0; i < count; ++i) {
    auto* button = new QRadioButton(Q(FieldDialogItemCaption(kind_, i)));
    // The button's id is the item index, which is what lets CheckedItem return checkedId directly.
    AnalogType->addButton(button, i);
    if (i == select)
      grid->addWidget(button, rows, 0);
    else
      grid->addWidget(button, i % rows, i / rows);
  }
  // Checked before idToggled is connected below. A toggle now would run AnalogTypeClick and reach
  // Incvalue, which the constructor creates only after BuildType returns.
  AnalogType->button(0)->setChecked(true);
  if (select >= 0) {
    comboOtherFields = new QComboBox;
    comboOtherFields->setEnabled(false);
    if (const TKyObjectClass* cls = FieldDialogOtherClass(kind_)) {
      QStringList captions;
      for (const std::u16string& caption : KyFillFieldComboBox(*cls, false, ps_))
        captions << QString::fromStdU16String(caption);
      // Sorted for reading, so a caption's row says nothing about its field; the other methods
      // find and report the choice by its text.
      captions.sort();
      comboOtherFields->addItems(captions);
    }
    // Adding items made the first one current. Clearing that keeps State from reporting a field
    // nobody chose, and doing it before the connect below avoids an early AnalogTypeClick.
    comboOtherFields->setCurrentIndex(-1);
    btnFindOther = new QPushButton("Find Field ...");
    grid->addWidget(comboOtherFields, rows, 1);
    grid->addWidget(btnFindOther, rows, 2);
    QObject::connect(comboOtherFields, &QComboBox::currentIndexChanged, this, [this] { AnalogTypeClick(); });
    QObject::connect(btnFindOther, &QPushButton::clicked, this, [this] { FindOtherField(); });
  }
  // Changing the choice toggles two buttons, the old one off and the new one on; acting only on
  // the second runs the update once.
  QObject::connect(AnalogType, &QButtonGroup::idToggled, this, [this](int, bool on) {
    if (on) AnalogTypeClick();
  });
}

int TFieldOptionsDialog::CheckedItem() const { return AnalogType->checkedId() < 0 ? 0 : AnalogType->checkedId(); }

// An item without a button is ignored, such as the negative index of a kind that has no select
// item. Checking a button that is already checked emits nothing, so callers cannot count on
// AnalogTypeClick running.
void TFieldOptionsDialog::CheckItem(int item) {
  if (QAbstractButton* button = AnalogType->button(item)) button->setChecked(true);
}

// Collects the controls as text, without parsing them. OtherField stays empty while no caption is
// chosen, and the delta counts as enabled only if its edit is enabled and the kind has a delta
// rule.
TFieldDialogState TFieldOptionsDialog::State() const {
  TFieldDialogState state;
  state.Item = CheckedItem();
  if (comboOtherFields && comboOtherFields->currentIndex() >= 0)
    state.OtherField = comboOtherFields->currentText().toStdU16String();
  state.Width = FieldOptionsText(Width);
  state.Digits = FieldOptionsText(Digits);
  state.Delta = FieldOptionsText(Incvalue);
  state.DeltaEdited = deltaEdited_;
  state.DeltaEnabled = Incvalue->isEnabled() && FieldDialogInfo(kind_).Delta != TFieldDeltaRule::None;
  state.IncludeSuffix = IncludeSuffixCB->isChecked();
  state.Prefix = fFieldPrefix->text().toStdU16String();
  return state;
}

// The edit's present enabled state is one of the inputs to the new one, so the result can depend
// on earlier calls. The method ends with filling_ false for transformers, so it must not be called
// from inside a section that still needs the flag; Attach lowers it first for that reason.
void TFieldOptionsDialog::UpdateDeltaControls() {
  const int item = CheckedItem();
  const bool editMode = KyIsEditMode(ps_, true);
  const bool enabled = FieldDeltaEnabled(kind_, item, editMode, Incvalue->isEnabled());
  Incvalue->setEnabled(enabled);
  Label4->setEnabled(enabled);
  // The transformer's delta is blanked while it does not apply, so the text has to come back from
  // the attached field when it applies again. With no field attached the text is left alone.
  if (kind_ == K::Transformer && field_) {
    filling_ = true;
    Incvalue->setText(enabled ? Q(FieldDialogDeltaText(kind_, 0, field_->IncrementValue)) : QString());
    filling_ = false;
  }
  if (ConstantLoadPF) ConstantLoadPF->setEnabled(FieldConstantPFEnabled(kind_, item, editMode));
}

// The common handler for the type, the other field, the width and the digits. It previews the
// value from the current controls, then updates what is enabled. In the definition mode field_
// stays null, so no preview is made.
void TFieldOptionsDialog::AnalogTypeClick() {
  if (filling_) return;
  const int select = FieldDialogSelectItem(kind_);
  if (comboOtherFields) comboOtherFields->setEnabled(CheckedItem() == select);
  // setText does not raise textEdited, so a previewed value is not mistaken for one the user
  // typed.
  if (field_) FieldValue->setText(Q(PreviewFieldObject(*field_, Values())));
  UpdateDeltaControls();
  if (kind_ == K::Area && OtherNumber) {
    // The tests use the field code, not the item's position among the buttons. For an area, codes
    // 9 to 11 need the other area, and 11 alone also needs the transaction: code 9 enables one
    // box, code 11 both. For a zone, codes 8 and 9 need the other zone.
    const int code = FieldDialogCodeOfItem(kind_, CheckedItem());
    OtherNumber->setEnabled(code == 9 || code == 10 || code == 11);
    cbTransactionID->setEnabled(code == 11);
  } else if (kind_ == K::Zone && OtherNumber) {
    const int code = FieldDialogCodeOfItem(kind_, CheckedItem());
    OtherNumber->setEnabled(code == 8 || code == 9);
  }
}

// Rebuilds the list from the texts of both area boxes, so they must be set first. The id picks the
// entry to show; with no IDs at all, nothing is selected. Kinds without the box return at once.
void TFieldOptionsDialog::RefillTransactions(const std::string& id) {
  if (!cbTransactionID) return;
  const std::vector<std::string> ids =
      FieldDialogTransactionIDs(ps_, FieldOptionsText(BusNumber), FieldOptionsText(OtherNumber));
  cbTransactionID->clear();
  for (const std::string& each : ids) cbTransactionID->addItem(Q(each));
  cbTransactionID->setCurrentIndex(ids.empty() ? -1 : FieldDialogTransactionIndex(ids, id));
}

// Makes a substation current and shows it; the spin buttons, the chooser and Attach all come
// through here. Null is accepted: it shows number 0 and "No Substation" and disables OK.
void TFieldOptionsDialog::ShowSubstation(TSubstation* substation) {
  substation_ = substation;
  filling_ = true;
  BusNumber->setCurrentText(Q(FieldDialogNumberText(substation ? substation->GetNumber() : 0, 8)));
  filling_ = false;
  cbSubName->setText(substation ? Q(substation->GetName()) : QString("No Substation"));
  cbSubID->setText(substation ? Q(substation->GetSubID()) : QString());
  OK->setEnabled(substation != nullptr);
  if (field_) FieldValue->setText(Q(field_->FieldTextPlusSuffixText()));
}

// Opens the chooser for the kind's class and writes the chosen record into the identity controls
// only; the field itself is not touched here. Without a case or a class it does nothing.
void TFieldOptionsDialog::FindElement() {
  const TKyObjectClass* cls = FieldDialogOtherClass(kind_);
  if (!ps_ || !cls) return;
  TKyObject* chosen = TfrmReturnKyObject::ChooseObject(TfrmReturnKyObject::Factory(), ps_, cls, nullptr, this);
  // Handled ahead of the null test below, so for this kind a null choice is passed on and shown as
  // no substation.
  if (kind_ == K::Substation) {
    ShowSubstation(dynamic_cast<TSubstation*>(chosen));
    return;
  }
  if (!chosen) return;
  // BusNumber and OtherNumber exist together only for areas and zones. The chosen group goes into
  // the first box; the other one keeps its text.
  if (auto* group = dynamic_cast<TBusGroup*>(chosen); group && BusNumber && OtherNumber) {
    BusNumber->setCurrentText(Q(std::to_string(group->GetNumber()) + " (" + group->GetName() + ")"));
    return;
  }
  if (BusName && !BusNumber) {
    if (auto* superArea = dynamic_cast<TSuperArea*>(chosen)) BusName->setCurrentText(Q(superArea->GetName()));
    if (auto* interface = dynamic_cast<TInterface*>(chosen)) BusName->setCurrentText(Q(interface->GetName()));
    return;
  }
  // A device or a branch: its bus (the branch's ends) and its ID.
  const std::string number = chosen->SGGetField(KyFieldTypeBusNum, 0, 0, 0);
  if (BusNumber) BusNumber->setCurrentText(Q(FieldDialogNumberText(FieldDialogInteger(number).value_or(0), 6)));
  if (BusName) BusName->setCurrentText(Q(FieldDialogBusName(ps_, FieldDialogInteger(number).value_or(0))));
  // The second argument selects the end of the branch: 0 above gave the near bus, 1 gives the far
  // one.
  if (FarBus) FarBus->setText(Q(TrimBlank(chosen->SGGetField(KyFieldTypeBusNum, 1, 0, 0))));
  if (ID) ID->setText(Q(TrimBlank(chosen->SGGetField(kind_ == K::Generator ? KyFieldTypeGenID : KyFieldTypeLineCircuit, 0, 0, 0))));
}

void TFieldOptionsDialog::FindOtherField() {
  const TKyObjectClass* cls = FieldDialogOtherClass(kind_);
  if (!cls || !comboOtherFields) return;
  int treeIndex = -1;
  std::uint16_t fieldType = 0;
  int location = 0;
  // If the field chooser is left without a choice, the type and the other field stay as they were.
  if (!ChooseField(*cls, KyAllFieldKinds, this, ps_, treeIndex, false, fieldType, location)) return;
  CheckItem(FieldDialogSelectItem(kind_));
  comboOtherFields->setCurrentText(QString::fromStdU16String(FieldDialogOtherCaption(kind_, fieldType, location, ps_)));
  // Called outright because the two lines above emit no signal when the item and caption were
  // already selected, and the combo's enabled state and the preview still have to be right.
  AnalogTypeClick();
}

// Switches the dialog to defining a field rather than editing one: whatever belongs to a placed
// field is hidden, and Remove Field appears. A caption that is not in the list gives findText -1,
// which clears the selection.
void TFieldOptionsDialog::SetFieldSpecification(const TFieldSpecification& spec) {
  const TFieldDialogState state = FieldSpecificationToState(kind_, spec, nullptr);
  filling_ = true;
  panTop->hide();
  if (ConstantLoadPF) ConstantLoadPF->hide();
  Anchored->hide();
  FieldValue->hide();
  FieldValueLabel->hide();
  RotationLabel->hide();
  seRotationAngle->hide();
  // The area, zone, super area and substation dialogs also hide the prefix (kept all the
  // same in the definition).
  if (kind_ == K::Area || kind_ == K::Zone || kind_ == K::SuperArea || kind_ == K::Substation ||
      kind_ == K::Interface) {
    PrefixLabel->hide();
    fFieldPrefix->hide();
  }
  btnRemoveField->show();
  Width->setText(Q(state.Width));
  Digits->setText(Q(state.Digits));
  Incvalue->setText(Q(state.Delta));
  IncludeSuffixCB->setChecked(state.IncludeSuffix);
  fFieldPrefix->setText(QString::fromStdU16String(state.Prefix));
  CheckItem(state.Item);
  if (comboOtherFields) {
    comboOtherFields->setEnabled(state.Item == FieldDialogSelectItem(kind_));
    comboOtherFields->setCurrentIndex(comboOtherFields->findText(QString::fromStdU16String(state.OtherField)));
  }
  filling_ = false;
  deltaEdited_ = false;
  // Set by hand, since filling_ kept CheckItem from reaching UpdateDeltaControls.
  Incvalue->setEnabled(state.DeltaEnabled);
  Label4->setEnabled(state.DeltaEnabled);
}

// The caller passes in the specification it already has, so anything the conversion does not write
// keeps its earlier value.
void TFieldOptionsDialog::GetFieldSpecification(TFieldSpecification& spec) const {
  TFieldDialogState state = State();
  state.DeltaEnabled = Incvalue->isEnabled() && FieldDialogInfo(kind_).Delta != TFieldDeltaRule::None;
  FieldStateToSpecification(kind_, state, nullptr, spec);
}

// Loads a live field into the controls. The field is kept by pointer, so it must outlive the
// dialog's use. Substations and owners are left out of the plain text fill: the first goes through
// ShowSubstation, the second selects a list row.
void TFieldOptionsDialog::Attach(TKyAnalogGenericObject& field) {
  const TFieldObjectDialogValues v = FieldObjectDialogValues(field, kind_);
  filling_ = true;
  if (BusNumber && kind_ != K::Substation && kind_ != K::Owner) BusNumber->setCurrentText(Q(v.Number));
  if (BusName && kind_ != K::Owner) BusName->setCurrentText(Q(v.Name));
  if (kind_ == K::Owner && ps_) {
    // The linked owner's entry; an unlinked field shows the first.
    int index = field.GetLinkedObject() ? BusNumber->findText(Q(v.Number + " ("), Qt::MatchStartsWith) : -1;
    // The search text ends in " (", so owner 1 is looked for as "1 (" and does not match "12
    // (East)". If the list is empty the index stays -1 and both boxes show no owner.
    if (index < 0 && BusNumber->count() > 0) index = 0;
    BusNumber->setCurrentIndex(index);
    BusName->setCurrentIndex(index);
  }
  if (ID) ID->setText(Q(v.ID));
  if (FarBus) FarBus->setText(Q(v.FarBus));
  if (OtherNumber) OtherNumber->setCurrentText(Q(v.Other));
  Width->setText(Q(v.State.Width));
  Digits->setText(Q(v.State.Digits));
  Incvalue->setText(Q(v.State.Delta));
  IncludeSuffixCB->setChecked(v.State.IncludeSuffix);
  fFieldPrefix->setText(QString::fromStdU16String(v.State.Prefix));
  CheckItem(v.State.Item);
  if (comboOtherFields)
    comboOtherFields->setCurrentIndex(comboOtherFields->findText(QString::fromStdU16String(v.State.OtherField)));
  Anchored->setChecked(v.Anchored);
  if (ConstantLoadPF) ConstantLoadPF->setChecked(v.ConstantLoadPF);
  seRotationAngle->setValue(v.Rotation);
  FieldValue->setText(Q(v.FieldValue));
  filling_ = false;
  // Stored only after the controls are complete, so no preview can be made from a half-filled
  // dialog.
  field_ = &field;
  // Comes after both area boxes are filled, because the IDs are looked up from their texts.
  if (kind_ == K::Area) RefillTransactions(v.TransactionID);
  if (kind_ == K::Substation) {
    int index = 0;
    TSubstation* shown =
        ps_ ? ps_->GetSubstationByNumber(FieldDialogInteger(v.Number).value_or(field.DeviceNumber), index) : nullptr;
    ShowSubstation(shown);
  }
  // From here the enabled states are set as AnalogTypeClick would set them, since filling_ held it
  // back while the item was checked.
  if (comboOtherFields) comboOtherFields->setEnabled(v.State.Item == FieldDialogSelectItem(kind_));
  if (kind_ == K::Area || kind_ == K::Zone) {
    const int code = FieldDialogCodeOfItem(kind_, v.State.Item);
    OtherNumber->setEnabled(kind_ == K::Area ? (code >= 9 && code <= 11) : (code == 8 || code == 9));
    if (cbTransactionID) cbTransactionID->setEnabled(code == 11);
  }
  UpdateDeltaControls();
  // Outside edit mode the identity and the type are locked, and the value, delta and prefix become
  // read-only. Disabling AnalogTypeBox also covers the buttons and the field list inside it.
  // Width, digits, suffix and rotation stay open. Null entries are controls this kind does not
  // have.
  if (!v.EditMode) {
    for (QWidget* w : std::initializer_list<QWidget*>{BusNumber, BusName, ID, FarBus, AnalogTypeBox, Anchored})
      if (w) w->setEnabled(false);
    FieldValue->setReadOnly(true);
    Incvalue->setReadOnly(true);
    fFieldPrefix->setReadOnly(true);
  }
  // Only what the user types after this point counts as edited.
  deltaEdited_ = false;
  valueEdited_ = false;
}

// Gathers everything the dialog holds, for the preview on each change and for the final apply
// after OK, so both work from the same values.
TFieldObjectDialogValues TFieldOptionsDialog::Values() const {
  TFieldObjectDialogValues v;
  v.Kind = kind_;
  v.State = State();
  v.State.DeltaEnabled = Incvalue->isEnabled() && FieldDialogInfo(kind_).Delta != TFieldDeltaRule::None;
  v.Number = FieldOptionsText(BusNumber);
  v.Name = FieldOptionsText(BusName);
  // Taken from the substation found, not from the text in the box; "0" stands for none.
  if (kind_ == K::Substation) v.Number = substation_ ? std::to_string(substation_->GetNumber()) : std::string("0");
  v.ID = FieldOptionsText(ID);
  v.FarBus = FieldOptionsText(FarBus);
  v.Other = FieldOptionsText(OtherNumber);
  // Index 0 is treated like no selection: the first entry's text is not passed on, and
  // TransactionID stays empty.
  if (cbTransactionID && cbTransactionID->currentIndex() > 0) v.TransactionID = FieldOptionsText(cbTransactionID);
  v.Anchored = Anchored->isChecked();
  v.ConstantLoadPF = ConstantLoadPF && ConstantLoadPF->isChecked();
  v.Rotation = seRotationAngle->value();
  v.FieldValue = FieldOptionsText(FieldValue);
  v.FieldValueEdited = valueEdited_;
  v.EditMode = KyIsEditMode(ps_, false);
  return v;
}

// Runs the dialog on a live field. It returns true only if the values were applied: a field of no
// known kind, a cancelled dialog and a failed apply all give false. Remove Field is never shown on
// this path, so any result other than accepted is a cancel.
bool ShowFieldOptionsDialog(TKyAnalogGenericObject& field) {
  const std::optional<TFieldDialogKind> kind = FieldDialogKindOf(field);
  if (!kind) return false;
  TFieldOptionsDialog dialog(QApplication::activeWindow(), FieldDialogCase(field), *kind);
  dialog.Attach(field);
  if (RunModalDialog(dialog) != QDialog::Accepted) {
    field.UpdateUnitSuffix();
    return false;
  }
  const bool applied = ApplyFieldObjectDialogValues(field, dialog.Values());
  if (applied && field.Window) field.Window->RepaintView();
  return applied;
}

// The null case marks the definition mode: lists drawn from a case stay empty and FindElement
// returns at once.
TFieldOptionsSpecification::TFieldOptionsSpecification(TFieldDialogKind kind)
    : dialog_(std::make_unique<TFieldOptionsDialog>(QApplication::activeWindow(), nullptr, kind)) {}

// Defined here, where the dialog's type is complete, as deleting it through the unique_ptr
// requires.
TFieldOptionsSpecification::~TFieldOptionsSpecification() = default;

namespace {
TFieldSpecification FieldOptionsSpecOf(const TDDAnaType& entry) {
  TFieldSpecification spec;
  spec.Code = entry.FieldType;
  spec.Location = entry.Location;
  spec.Prefix = entry.Prefix;
  spec.IncludeSuffix = entry.IncludeSuffix;
  spec.Delta = entry.DeltaPerClick;
  spec.TotalDigits = entry.TotalDigits;
  spec.Decimals = entry.Decimals;
  return spec;
}
}  // namespace

// The whole entry is kept, so members the specification does not carry are still there when
// GetFieldSpecification builds its result.
void TFieldOptionsSpecification::SetFieldSpecification(const TDDAnaType& entry) {
  entry_ = entry;
  dialog_->SetFieldSpecification(FieldOptionsSpecOf(entry));
}

// Starts from the stored entry, lets the dialog overwrite the specification part and copies that
// back. It can be called again, as entry_ itself does not change.
TDDAnaType TFieldOptionsSpecification::GetFieldSpecification() const {
  TFieldSpecification spec = FieldOptionsSpecOf(entry_);
  dialog_->GetFieldSpecification(spec);
  TDDAnaType entry = entry_;
  entry.FieldType = spec.Code;
  // Narrowed to 16 bits, so a location survives only within -32768 to 32767.
  entry.Location = static_cast<std::int16_t>(spec.Location);
  entry.Prefix = spec.Prefix;
  entry.IncludeSuffix = spec.IncludeSuffix;
  entry.DeltaPerClick = spec.Delta;
  entry.TotalDigits = spec.TotalDigits;
  entry.Decimals = spec.Decimals;
  return entry;
}

// Call SetFieldSpecification first, since that is what fills the controls and shows Remove Field.
// Escape and the close box come out as Cancel. The dialog lives on after closing, so the controls
// can still be read.
TDDFieldSpecResult TFieldOptionsSpecification::Execute() {
  const int result = RunModalDialog(*dialog_);
  if (result == QDialog::Accepted) return TDDFieldSpecResult::OK;
  return result == KyFieldDialogRemove ? TDDFieldSpecResult::Remove : TDDFieldSpecResult::Cancel;
}

namespace {

// Lines and transformers share one definition kind, which gets the line dialog. Background has no
// fields to define and gives none. With no default label, a compiler can warn when a new kind is
// not handled; the final return covers values outside the enumeration.
std::optional<TFieldDialogKind> FieldOptionsKindOfDD(TDDKind kind) {
  switch (kind) {
    case TDDKind::Area: return K::Area;
    case TDDKind::Zone: return K::Zone;
    case TDDKind::SuperArea: return K::SuperArea;
    case TDDKind::Bus: return K::Bus;
    case TDDKind::Generator: return K::Generator;
    case TDDKind::Interface: return K::Interface;
    case TDDKind::LineXFMR: return K::Line;
    case TDDKind::Load: return K::Load;
    case TDDKind::Shunt: return K::Shunt;
    case TDDKind::Substation: return K::Substation;
    case TDDKind::MSLine: return K::MSLine;
    case TDDKind::Background: return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

std::unique_ptr<IDDFieldSpecification> MakeFieldSpecificationDialog(TFieldDialogKind kind) {
  return std::make_unique<TFieldOptionsSpecification>(kind);
}

// Has to run before symbols or definitions ask for their dialogs. One opener serves all the field
// classes, because ShowFieldOptionsDialog works out the kind from the field itself; a symbol of
// another type fails the cast and reports false.
void InstallFieldOptionDialogs() {
  const auto opener = [](TScreenObject& symbol) {
    auto* field = dynamic_cast<TKyAnalogGenericObject*>(&symbol);
    return field && ShowFieldOptionsDialog(*field);
  };
  for (const TKyObjectClass* cls :
       {&TBusAnaObject::StaticClass(), &TGenAnaObject::StaticClass(), &TLoadAnaObject::StaticClass(),
        &TShuntAnaObject::StaticClass(), &TLineAnaObject::StaticClass(), &TTransAnaObject::StaticClass(),
        &TSeriesCapAnaObject::StaticClass(), &TDCLineAnaObject::StaticClass(), &TMSLineAnaObject::StaticClass(),
        &TAreaAnaObject::StaticClass(), &TZoneAnaObject::StaticClass(), &TSuperAreaAnaObject::StaticClass(),
        &TOwnerAnaObject::StaticClass(), &TSubstationAnaObject::StaticClass(),
        &TInterfaceFieldObject::StaticClass()})
    RegisterSymbolDialog(*cls, opener);
  RegisterSymbolDialog(TCBObject::StaticClass(), [](TScreenObject& symbol) {
    auto* breaker = dynamic_cast<TCBObject*>(&symbol);
    return breaker && ShowBreakerOptionsDialog(*breaker);
  });
  RegisterSymbolDialog(TInterfacePieObject::StaticClass(), [](TScreenObject& symbol) {
    auto* pie = dynamic_cast<TInterfacePieObject*>(&symbol);
    return pie && ShowInterfacePieDialog(*pie);
  });
  InstallElementPieDialogs();
  TKyForm::SetFieldsAroundSelectionDialog(ShowFieldPositionsDialog);
  // A null result tells the caller that the kind has no field dialog, as for Background.
  SetDDFieldSpecificationFactory([](TDDKind kind) -> std::unique_ptr<IDDFieldSpecification> {
    const std::optional<TFieldDialogKind> dialog = FieldOptionsKindOfDD(kind);
    if (!dialog) return nullptr;
    return MakeFieldSpecificationDialog(*dialog);
  });
}

}  // namespace ky
