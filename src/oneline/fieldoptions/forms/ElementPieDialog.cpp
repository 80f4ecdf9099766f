#include "oneline/fieldoptions/forms/ElementPieDialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "case/PowerSystem.h"
#include "dialogs/forms/ModalRunner.h"
#include "options/EnvironmentOptions.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/Substation.h"
#include "network/groups/SuperArea.h"
#include "network/groups/Zone.h"
#include "objects/SGFieldList.h"
#include "oneline/OnelineWindow.h"
#include "oneline/PieChartGaugeStyle.h"
#include "oneline/fields/PieChartOptionsSource.h"
#include "oneline/caseview/SymbolDialogs.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/forms/PieChartGaugeDialog.h"
#include "oneline/symbols/KyFormGeneric.h"
#include "ui/MessageSink.h"
#include "ui/forms/QtText.h"

namespace ky {

namespace {

using PDK = TPieKind;

QString Expand(const std::string& caption) { return Q(ExpandCaptionPlaceholdersAnsi(caption)); }

QCheckBox* Box(const char* text) { return new QCheckBox(text); }

QLineEdit* ReadOnlyEdit() {
  auto* e = new QLineEdit;
  e->setReadOnly(true);
  return e;
}

bool BusKeyed(PDK kind) { return kind == PDK::Generator || kind == PDK::Bus || kind == PDK::SwitchedShunt; }
bool NameKeyed(PDK kind) { return kind == PDK::SuperArea || kind == PDK::InjectionGroup; }

}  // namespace

TElementPieGaugeDialog::TElementPieGaugeDialog(QWidget* owner, TCaseElementPie& pie, bool editMode)
    : QDialog(owner), pie_(pie), shown_(TakePieSnapshot(pie)) {
  setWindowTitle(Q(PieDialogCaption(pie.Kind)));
  setProperty("helpTopic", PieDialogHelpTopic(pie.Kind));
  auto* layout = new QVBoxLayout(this);
  auto* columns = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  auto* right = new QVBoxLayout;
  columns->addLayout(left);
  columns->addLayout(right);
  layout->addLayout(columns);

  // The element's key.
  auto* keyGroup = new QGroupBox("Element");
  auto* key = new QFormLayout(keyGroup);
  const PDK kind = pie.Kind;
  if (kind == PDK::Line) {
    FromBus = new QLineEdit;
    ToBus = new QLineEdit;
    CircuitEdit = new QLineEdit;
    CircuitEdit->setMaxLength(2);
    key->addRow("Near Bus", FromBus);
    key->addRow("Far Bus", ToBus);
    key->addRow("Circuit", CircuitEdit);
    for (QLineEdit* e : {FromBus, ToBus, CircuitEdit}) QObject::connect(e, &QLineEdit::editingFinished, this, [this] { KeyChosen(); });
  } else {
    if (!NameKeyed(kind)) {
      BusNumber = new QComboBox;
      BusNumber->setEditable(true);
      BusNumber->setMaxVisibleItems(16);
      key->addRow(BusKeyed(kind) ? "Bus Number" : "Number", BusNumber);
    }
    BusName = new QComboBox;
    BusName->setEditable(true);
    BusName->setMaxVisibleItems(16);
    key->addRow(kind == PDK::SuperArea        ? "Super Area Name   "
                : kind == PDK::InjectionGroup ? "Injection Group Name"
                : BusKeyed(kind)            ? "Bus Name"
                                            : "Name",
                BusName);
    if (kind == PDK::Generator || kind == PDK::SwitchedShunt) {
      ID = new QLineEdit;
      ID->setMaxLength(2);
      key->addRow(kind == PDK::Generator ? "Gen ID   " : "Shunt ID", ID);
      QObject::connect(ID, &QLineEdit::editingFinished, this, [this] { KeyChosen(); });
    }
    FillKeyLists();
    if (BusNumber) QObject::connect(BusNumber, &QComboBox::activated, this, [this](int index) {
      if (BusName && index >= 0 && index < BusName->count()) BusName->setCurrentIndex(index);
      KeyChosen();
    });
    QObject::connect(BusName, &QComboBox::activated, this, [this](int index) {
      if (BusNumber && index >= 0 && index < BusNumber->count()) BusNumber->setCurrentIndex(index);
      KeyChosen();
    });
  }
  left->addWidget(keyGroup);

  // The field.
  auto* fieldGroup = new QGroupBox("Type of Field");
  auto* fieldGrid = new QGridLayout(fieldGroup);
  radioField = new QButtonGroup(this);
  const std::vector<TPieFieldItem>& items = PieFieldItems(kind);
  const int rows = static_cast<int>((items.size() + 2) / 2);
  for (std::size_t i = 0; i <= items.size(); ++i) {
    auto* button = new QRadioButton(i < items.size() ? Expand(items[i].Caption) : QString("Select a Field:"));
    radioField->addButton(button, static_cast<int>(i));
    if (i < items.size())
      fieldGrid->addWidget(button, static_cast<int>(i) % rows, static_cast<int>(i) / rows);
    else
      fieldGrid->addWidget(button, rows, 0);
    if (i == items.size()) Controls.SelectField = button;
  }
  Controls.OtherFields = new QComboBox;
  for (const std::u16string& caption : KyFillFieldComboBox(CasePieRecordClass(kind), false, CaseOfSymbolWindow(pie)))
    Controls.OtherFields->addItem(QString::fromStdU16String(caption));
  Controls.OtherFields->model()->sort(0);
  Controls.OtherFields->setCurrentIndex(-1);
  Controls.OtherFields->setEnabled(false);
  fieldGrid->addWidget(Controls.OtherFields, rows, 1);
  left->addWidget(fieldGroup);

  auto* current = new QGroupBox("Current Value");
  auto* currentForm = new QFormLayout(current);
  Controls.Percent = ReadOnlyEdit();
  Controls.Value = ReadOnlyEdit();
  Controls.InService = Box("In-Service");
  Controls.InService->setEnabled(false);
  currentForm->addRow("Percent     ", Controls.Percent);
  currentForm->addRow("Value", Controls.Value);
  currentForm->addRow(Controls.InService);
  left->addWidget(current);

  // Type, size and style.
  auto* typeRow = new QHBoxLayout;
  // A group of two radio items.
  const auto pair = [typeRow](const char* title, QRadioButton*& first, const char* a, QRadioButton*& second,
                              const char* b) {
    auto* group = new QGroupBox(title);
    auto* column = new QVBoxLayout(group);
    column->addWidget(first = new QRadioButton(a));
    column->addWidget(second = new QRadioButton(b));
    typeRow->addWidget(group);
  };
  pair("Type", Controls.PieChart, "Pie Chart", Controls.Gauge, "Gauge");
  pair("Gauge Orientation", Controls.Vertical, "Vertical", Controls.Horizontal, "Horizontal");
  right->addLayout(typeRow);
  auto* display = new QFormLayout;
  Controls.Anchored = Box("Anchored");
  display->addRow(Controls.Anchored);
  Controls.Size = new QLineEdit;
  Controls.Width = new QLineEdit;
  Controls.WidthLabel = new QLabel("Width");
  display->addRow("Size      ", Controls.Size);
  display->addRow(Controls.WidthLabel, Controls.Width);
  Controls.Style = new QComboBox;
  btnShowStyleDialog = new QPushButton("Show Style Dialog");
  auto* styleRow = new QHBoxLayout;
  styleRow->addWidget(Controls.Style, 1);
  styleRow->addWidget(btnShowStyleDialog);
  display->addRow("Style      ", styleRow);
  right->addLayout(display);
  Controls.AlwaysShowValue = Box("Always Show Value (Percent)  ");
  Controls.IgnoreDynamicSizing = Box("Ignore Dynamic Sizing   ");
  Controls.IgnoreDynamicOpenSizing = Box("Ignore Dynamic Open Sizing  ");
  Controls.FixedRatio = Box("Use Fixed Gauge Width/Size Ratio (set on Style Dialog)");
  Controls.FixedRatio->setEnabled(false);
  for (QCheckBox* b : {Controls.AlwaysShowValue, Controls.IgnoreDynamicSizing, Controls.IgnoreDynamicOpenSizing,
                       Controls.FixedRatio})
    right->addWidget(b);

  // Limits and deadband.
  auto* limits = new QGroupBox("Limits");
  auto* limitsForm = new QFormLayout(limits);
  Controls.LowLimit = new QLineEdit;
  Controls.HighLimit = new QLineEdit;
  Controls.UseStyleLimits = Box("Override With Limits From Style");
  Controls.UseDeviceHigh = Box("Use Device High Limit   ");
  Controls.UseDeviceLow = Box("Use Device Low Limit");
  limitsForm->addRow("Low Limit   ", Controls.LowLimit);
  limitsForm->addRow("High Limit    ", Controls.HighLimit);
  limitsForm->addRow(Controls.UseStyleLimits);
  limitsForm->addRow(Controls.UseDeviceHigh);
  limitsForm->addRow(Controls.UseDeviceLow);
  left->addWidget(limits);
  auto* deadband = new QGroupBox("Zero Percent Deadband");
  auto* deadbandForm = new QFormLayout(deadband);
  Controls.UseStyleDeadband = Box("Use Style Zero Percent Deadband");
  Controls.DeadbandLow = new QLineEdit;
  Controls.DeadbandHigh = new QLineEdit;
  Controls.DeadbandOutOfRange = new QLabel("Deadband is Out of Limit Range   ");
  Controls.DeadbandOutOfRange->setStyleSheet("color: red");
  deadbandForm->addRow(Controls.UseStyleDeadband);
  deadbandForm->addRow("Zero Percent Low Limit    ", Controls.DeadbandLow);
  deadbandForm->addRow("Zero Percent High Limit    ", Controls.DeadbandHigh);
  deadbandForm->addRow(Controls.DeadbandOutOfRange);
  right->addWidget(deadband);
  right->addStretch(1);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help);
  btnOK = buttons->button(QDialogButtonBox::Ok);
  QObject::connect(btnOK, &QPushButton::clicked, this, [this] { OKClicked(); });
  QObject::connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);

  // Fill from the pie, then follow the controls.
  const TPieKeyTexts texts = PieKeyTexts(pie);
  if (BusNumber) BusNumber->setCurrentText(Q(texts.Number));
  if (BusName) {
    const TKyObject* linked = pie.GetLinkedObject();
    if (NameKeyed(kind)) BusName->setCurrentText(Q(texts.Name));
    else if (BusNumber && BusNumber->findText(Q(texts.Number)) >= 0)
      BusName->setCurrentIndex(BusNumber->findText(Q(texts.Number)));
    else if (!linked)
      BusName->setCurrentText({});
  }
  if (ID) ID->setText(Q(texts.Id));
  if (FromBus) {
    FromBus->setText(Q(texts.From));
    ToBus->setText(Q(texts.To));
    CircuitEdit->setText(Q(texts.Circuit));
  }
  if (!editMode)
    for (QWidget* w : std::initializer_list<QWidget*>{BusNumber, BusName, ID, FromBus, ToBus, CircuitEdit})
      if (w) w->setEnabled(false);
  std::uint16_t field = 0;
  int location = 0;
  pie.GetSGFieldTypeAndBusloc(field, location);
  const int item = SelectPieFieldItem(kind, field);
  radioField->button(item)->setChecked(true);
  if (item == static_cast<int>(items.size())) {
    int highest = 0;
    const std::u16string caption = CasePieRecordClass(kind).SGGetFieldAvail(field, location, highest, nullptr);
    Controls.OtherFields->setCurrentIndex(Controls.OtherFields->findText(QString::fromStdU16String(caption)));
  }
  const int mode = CaseOfSymbolWindow(pie) ? CaseOfSymbolWindow(pie)->GetModelMode() : 0;
  FillDialogControls(pie, mode, editMode, Controls);
  ready_ = true;

  QObject::connect(radioField, &QButtonGroup::idClicked, this, [this] { Refresh(); });
  for (QCheckBox* b : {Controls.UseStyleLimits, Controls.UseDeviceHigh, Controls.UseDeviceLow, Controls.UseStyleDeadband})
    QObject::connect(b, &QCheckBox::clicked, this, [this] { Refresh(); });
  QObject::connect(Controls.OtherFields, &QComboBox::currentIndexChanged, this, [this] { Refresh(); });
  const auto display_ = [this] {
    EnableDialogControls(pie_, Controls);
    Refresh();
  };
  QObject::connect(Controls.PieChart, &QRadioButton::clicked, this, display_);
  QObject::connect(Controls.Gauge, &QRadioButton::clicked, this, display_);
  QObject::connect(Controls.Style, &QComboBox::currentIndexChanged, this, display_);
  QObject::connect(Controls.Size, &QLineEdit::textEdited, this, [this] {
    if (!Controls.Width->isEnabled() && Controls.Gauge->isChecked()) EnableDialogControls(pie_, Controls);
  });
  // Live own limits: what is typed is tried on the pie at once.
  const auto live = [this](QLineEdit* edit, float TGenericPiechartGaugeObject::*value, bool style, QCheckBox* device) {
    QObject::connect(edit, &QLineEdit::textEdited, this, [this, edit, value, style, device] {
      if ((style ? Controls.UseStyleDeadband : Controls.UseStyleLimits)->isChecked()) return;
      if (device && device->isChecked() && device->isEnabled()) return;
      pie_.*value = static_cast<float>(ShortStrToRealDef(TrimBlank(edit->text().remove(',').toStdString()), pie_.*value));
      Controls.Percent->clear();
    });
  };
  live(Controls.LowLimit, &TGenericPiechartGaugeObject::OwnLowLimit, false, Controls.UseDeviceLow);
  live(Controls.HighLimit, &TGenericPiechartGaugeObject::OwnHighLimit, false, Controls.UseDeviceHigh);
  live(Controls.DeadbandLow, &TGenericPiechartGaugeObject::OwnDeadbandLow, true, nullptr);
  live(Controls.DeadbandHigh, &TGenericPiechartGaugeObject::OwnDeadbandHigh, true, nullptr);
  QObject::connect(btnShowStyleDialog, &QPushButton::clicked, this, [this] {
    auto* window = dynamic_cast<TKyFormGeneric*>(pie_.Window);
    if (!window) return;
    const QString name = Controls.Style->currentText();
    TPieChartGaugeDialog styles(this, pie_.FindWindowStyle(name.toStdString()), *window);
    RunModalDialog(styles);
    SelectStyleAgain(name);
    pie_.Window->RepaintView();
  });
}

void TElementPieGaugeDialog::SelectStyleAgain(const QString& name) {
  Controls.Style->blockSignals(true);
  Controls.Style->clear();
  if (TKyPieChartGaugeStyleVector* styles = PieChartStylesOf(pie_.Window))
    for (int i = 1; i <= styles->Count(); ++i) Controls.Style->addItem(Q(styles->GetStyle(i)->Name));
  Controls.Style->setCurrentIndex(Controls.Style->findText(name));
  Controls.Style->blockSignals(false);
  EnableDialogControls(pie_, Controls);
  Refresh();
}

void TElementPieGaugeDialog::FillKeyLists() {
  TPowerSystem* ps = CaseOfSymbolWindow(pie_);
  if (!ps) return;
  const auto add = [this](std::int32_t number, const std::string& name) {
    if (BusNumber) BusNumber->addItem(QString::number(number));
    BusName->addItem(Q(name));
  };
  switch (pie_.Kind) {
    case PDK::Generator:
    case PDK::Bus:
    case PDK::SwitchedShunt:
      for (const TBus* bus : ps->Buses()) {
        if (pie_.Kind == PDK::Generator && bus->Generators().empty()) continue;
        if (pie_.Kind == PDK::SwitchedShunt && bus->SwitchedShunts().empty()) continue;
        add(bus->GetObjectNumber(), bus->GetName());
      }
      break;
    case PDK::Area:
      for (const TArea* a : ps->Areas()) add(a->GetNumber(), a->GetName());
      break;
    case PDK::Zone:
      for (const TZone* z : ps->Zones()) add(z->GetNumber(), z->GetName());
      break;
    case PDK::Substation:
      for (int i = 0; i < ps->Substations().Count(); ++i)
        if (const TSubstation* s = ps->Substations().GetSubstation(i)) add(s->GetNumber(), s->GetName());
      break;
    case PDK::Owner:
      for (int i = 0; i < ps->Owners().Count(); ++i)
        if (const TOwnerObject* o = ps->Owners().GetOwner(i)) add(o->GetNumber(), o->GetName());
      break;
    case PDK::SuperArea:
      for (int i = 1; i <= ps->SuperAreaCount(); ++i)
        if (const TSuperArea* s = ps->GetSuperArea(i)) BusName->addItem(Q(s->GetName()));
      BusName->model()->sort(0);
      break;
    case PDK::InjectionGroup:
      for (int i = 1; i <= ps->InjectionGroupCount(); ++i)
        if (const TInjectionGroup* g = ps->GetInjectionGroup(i)) BusName->addItem(Q(g->GetName()));
      BusName->model()->sort(0);
      break;
    case PDK::Line: break;
  }
  if (BusNumber) BusNumber->setCurrentIndex(-1);
  BusName->setCurrentIndex(-1);
}

int TElementPieGaugeDialog::GetFieldType(int& location) const {
  const std::vector<TPieFieldItem>& items = PieFieldItems(pie_.Kind);
  const int item = radioField->checkedId();
  if (item >= 0 && item < static_cast<int>(items.size())) {
    location = items[static_cast<std::size_t>(item)].Location;
    return items[static_cast<std::size_t>(item)].Field;
  }
  const std::u16string text = Controls.OtherFields->currentText().toStdU16String();
  const TPowerSystem* ps = CaseOfSymbolWindow(pie_);
  location = KyLocationOfComboText(CasePieRecordClass(pie_.Kind), text, ps);
  return KyFieldTypeOfComboText(CasePieRecordClass(pie_.Kind), text, ps);
}

void TElementPieGaugeDialog::Refresh() {
  if (!ready_) return;
  int location = 0;
  const int field = GetFieldType(location);
  // The field chosen is tried on the pie (a negative one shows no field).
  pie_.SetSGFieldTypeAndBusloc(field < 0 ? std::uint16_t{0} : static_cast<std::uint16_t>(field), field < 0 ? 0 : location);
  const TPowerSystem* ps = CaseOfSymbolWindow(pie_);
  UpdateDialogLimits(pie_, ps ? ps->GetModelMode() : 0, Controls);
}

TPieKeyTexts TElementPieGaugeDialog::KeyTexts() const {
  TPieKeyTexts t;
  if (BusNumber) t.Number = BusNumber->currentText().toStdString();
  if (BusName) t.Name = BusName->currentText().toStdString();
  if (ID) t.Id = ID->text().toStdString();
  if (FromBus) {
    t.From = FromBus->text().toStdString();
    t.To = ToBus->text().toStdString();
    t.Circuit = CircuitEdit->text().toStdString();
  }
  return t;
}

void TElementPieGaugeDialog::KeyChosen() {
  TPowerSystem* ps = CaseOfSymbolWindow(pie_);
  if (!ps) return;
  const TPieKeyTexts texts = KeyTexts();
  if (BusKeyed(pie_.Kind)) {
    const std::optional<std::int32_t> number = WholeTextToInt(TrimBlank(texts.Number));
    TBus* bus = number ? ps->GetBusByNumber(*number) : nullptr;
    if (!bus) return;
    if (BusName) BusName->setCurrentText(Q(bus->GetName()));
    const std::string id = LinkPieToBusDevice(pie_, *bus, texts.Id);
    if (ID) ID->setText(Q(id));
  } else {
    ApplyPieKeyTexts(pie_, texts);
    pie_.LinkObject();
  }
  Controls.InService->setChecked(pie_.IsInService());
  Refresh();
}

void TElementPieGaugeDialog::OKClicked() {
  Refresh();
  TPieOKState s;
  s.DeadbandCorrected = pie_.DeadbandRepaired;
  s.LimitsCorrected = pie_.LimitsRepaired;
  s.UseStyleDeadband = Controls.UseStyleDeadband->isChecked();
  s.UseStyleLimits = Controls.UseStyleLimits->isChecked();
  s.UseDeviceHigh = Controls.UseDeviceHigh->isChecked();
  s.UseDeviceLow = Controls.UseDeviceLow->isChecked();
  const std::string message = PieCorrectionMessage(s);
  if (!message.empty()) {
    LastMessage = Q(message);
    KyMessageDlg(WideString(message.begin(), message.end()), KyDlgInformation, KyBtnOK, 0, KyResultOK, false);
    return;
  }
  accept();
}

void TElementPieGaugeDialog::RestoreShown() { RestorePieSnapshot(pie_, shown_); }

void TElementPieGaugeDialog::reject() {
  RestoreShown();
  QDialog::reject();
}

void TElementPieGaugeDialog::ApplyToPie() {
  // What the pie was when shown goes into the undo record; then the controls are stored.
  const TPieKeyTexts texts = KeyTexts();
  RestorePieSnapshot(pie_, shown_);
  pie_.RecordFormatUndo();
  ApplyPieKeyTexts(pie_, texts);
  int location = 0;
  const int field = GetFieldType(location);
  if (field < 0)
    pie_.SetSGFieldTypeAndBusloc(0, 0);
  else
    pie_.SetSGFieldTypeAndBusloc(static_cast<std::uint16_t>(field), location);
  ApplyDialogControls(pie_, Controls);
}

bool ShowElementPieDialog(TCaseElementPie& pie) {
  TElementPieGaugeDialog dialog(QApplication::activeWindow(), pie, pie.IsEditMode());
  if (RunModalDialog(dialog) != QDialog::Accepted) {
    dialog.RestoreShown();  // however the dialog was closed
    return false;
  }
  dialog.ApplyToPie();
  if (pie.Window) pie.Window->RepaintView();
  return true;
}

void InstallElementPieDialogs() {
  const auto opener = [](TScreenObject& symbol) {
    auto* pie = dynamic_cast<TCaseElementPie*>(&symbol);
    return pie && ShowElementPieDialog(*pie);
  };
  for (int k = 0; k <= static_cast<int>(PDK::Zone); ++k)
    RegisterSymbolDialog(TCaseElementPie::ClassOfKind(static_cast<PDK>(k)), opener);
}

}  // namespace ky
