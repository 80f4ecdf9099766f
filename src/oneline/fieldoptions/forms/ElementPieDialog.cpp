/*
 * Edits a pie chart or gauge symbol by trying choices on the symbol itself while the dialog is
 * open. The constructor takes a snapshot first, builds the key widgets that suit the pie's kind
 * and fills them; afterwards key choices go through the LinkPieTo functions, and field and limit
 * choices through Refresh. Cancel puts the snapshot back. OK only closes the dialog: the caller
 * must then run ApplyToPie, which restores the snapshot, records undo and stores the controls.
 * Widgets that a kind does not use stay null, so shared code tests them before use.
 */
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

#include <functional>
#include <optional>

#include "case/PowerSystem.h"
#include "case/forms/ChooseKyObject.h"
#include "foundation/NumberFormat.h"
#include "network/branches/TRLine.h"
#include "network/groups/BusGroup.h"
#include "network/groups/PSSubsystem.h"
#include "oneline/caseview/ElementChoices.h"
#include "ui/forms/FieldChooser.h"
#include "dialogs/forms/ModalRunner.h"
#include "options/EnvironmentOptions.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/buses/PSShuntObject.h"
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

// A key list that tells its first and every drop-down before it opens.
class TElementPieKeyCombo : public QComboBox {
 public:
  using QComboBox::QComboBox;
  std::function<void()> OnDropDown;
  // The hook runs before the base call, so items it adds are already in the list that opens.
  void showPopup() override {
    if (OnDropDown) OnDropDown();
    QComboBox::showPopup();
  }
};

// These kinds are found through a bus and have editable boxes whose long lists are filled late;
// generators and shunts add an ID.
bool BusKeyed(PDK kind) { return kind == PDK::Generator || kind == PDK::Bus || kind == PDK::SwitchedShunt; }
// These kinds have a name list only, so BusNumber stays null for them.
bool NameKeyed(PDK kind) { return kind == PDK::SuperArea || kind == PDK::InjectionGroup; }

}  // namespace

// The snapshot is taken in the initialiser list, before the body can prefill an unlinked pie or
// any control can change it. It is what both Cancel and the undo record go back to. The pie is
// held by reference and must outlive the dialog.
TElementPieGaugeDialog::TElementPieGaugeDialog(QWidget* owner, TCaseElementPie& pie, bool editMode)
    : QDialog(owner), pie_(pie), shown_(TakePieSnapshot(pie)) {
  setWindowTitle(Q(PieDialogCaption(pie.Kind)));
  setProperty("helpContext", PieDialogHelpTopic(pie.Kind));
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
  const auto list = [this](bool editable) {
    auto* box = new TElementPieKeyCombo(this);
    box->setEditable(editable);
    box->setMaxVisibleItems(16);
    box->setMinimumContentsLength(16);
    return box;
  };
  if (kind == PDK::Line) {
    // The branch is chosen only with Find.
    FromBus = ReadOnlyEdit();
    FromName = ReadOnlyEdit();
    ToBus = ReadOnlyEdit();
    ToName = ReadOnlyEdit();
    CircuitEdit = ReadOnlyEdit();
    key->addRow("Near Bus", FromBus);
    key->addRow("Near Bus Name", FromName);
    key->addRow("Far Bus", ToBus);
    key->addRow("Far Bus Name", ToName);
    key->addRow("Circuit", CircuitEdit);
  } else if (BusKeyed(kind)) {
    auto* number = list(true);
    auto* name = list(true);
    BusNumber = number;
    BusName = name;
    key->addRow("Bus Number", BusNumber);
    key->addRow("Bus Name", BusName);
    number->OnDropDown = [this] { BusNumberDropDown(); };
    name->OnDropDown = [this] { BusNameDropDown(); };
    // The activated signal reports the user's choice only; the many places that set these boxes in
    // code do not start another round of linking.
    QObject::connect(BusNumber, &QComboBox::activated, this, [this](int index) { BusNumberClick(index); });
    QObject::connect(BusName, &QComboBox::activated, this, [this](int index) { BusNameClick(index); });
    // A number typed in (and, for a generator, an ID) is taken when the box is left.
    if (QLineEdit* typed = BusNumber->lineEdit())
      QObject::connect(typed, &QLineEdit::editingFinished, this, [this] { KeyChosen(); });
    if (kind == PDK::Generator) {
      ID = new QLineEdit;
      ID->setMaxLength(2);
      key->addRow("Gen ID   ", ID);
      QObject::connect(ID, &QLineEdit::editingFinished, this, [this] { KeyChosen(); });
    } else if (kind == PDK::SwitchedShunt) {
      auto* ids = list(true);
      ssID = ids;
      key->addRow("Shunt ID", ssID);
      ids->OnDropDown = [this] { ssIDDropDown(); };
      QObject::connect(ssID, &QComboBox::activated, this, [this] { ssIDClick(); });
    }
  } else if (NameKeyed(kind)) {
    BusName = list(false);
    key->addRow(kind == PDK::SuperArea ? "Super Area Name   " : "Injection Group Name", BusName);
    // SelectElement takes the number, name and ID index in that order; -1 marks the lists that
    // were not clicked.
    QObject::connect(BusName, &QComboBox::activated, this, [this](int index) { SelectElement(-1, index, -1, nullptr); });
  } else {
    // Substations, areas, zones and owners: lists of the records, each item with its record.
    BusNumber = list(false);
    BusName = list(false);
    key->addRow("Number", BusNumber);
    key->addRow("Name", BusName);
    QObject::connect(BusNumber, &QComboBox::activated, this, [this](int index) { SelectElement(index, -1, -1, nullptr); });
    QObject::connect(BusName, &QComboBox::activated, this, [this](int index) { SelectElement(-1, index, -1, nullptr); });
    if (kind == PDK::Substation) {
      SubID = list(false);
      key->addRow("Substation ID", SubID);
      QObject::connect(SubID, &QComboBox::activated, this, [this](int index) { SelectElement(-1, -1, index, nullptr); });
    }
  }
  if (kind != PDK::InjectionGroup) {
    btnFind = new QPushButton("Find ...");
    key->addRow(btnFind);
    QObject::connect(btnFind, &QPushButton::clicked, this, [this] { btnFindClick(); });
  }
  // Needs the key boxes above to exist already, since it adds to whichever of them are not null.
  FillKeyLists();
  left->addWidget(keyGroup);

  // The field.
  auto* fieldGroup = new QGroupBox("Type of Field");
  auto* fieldGrid = new QGridLayout(fieldGroup);
  radioField = new QButtonGroup(this);
  const std::vector<TPieFieldItem>& items = PieFieldItems(kind);
  // One button more than the items, halved and rounded up. With 5 items that is (5 + 2) / 2 = 3
  // rows: items 0 to 2 in the first column, 3 and 4 in the second, and "Select a Field:" below in
  // row 3.
  const int rows = static_cast<int>((items.size() + 2) / 2);
  // Runs one past the items: the button whose id equals the item count is "Select a Field:", and
  // GetFieldType and the fill below recognise it by that id.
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
  // A filled combo has a current item; -1 takes it away so that no field seems chosen.
  Controls.OtherFields->setCurrentIndex(-1);
  Controls.OtherFields->setEnabled(false);
  fieldGrid->addWidget(Controls.OtherFields, rows, 1);
  btnFindOther = new QPushButton("Find Field ...");
  fieldGrid->addWidget(btnFindOther, rows + 1, 1);
  QObject::connect(btnFindOther, &QPushButton::clicked, this, [this] { btnFindOtherClick(); });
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
    // Radio buttons exclude each other within one parent, so each pair needs a group box of its
    // own; in a shared one, choosing "Gauge" would clear the orientation.
    auto* group = new QGroupBox(title);
    auto* column = new QVBoxLayout(group);
    // The buttons are stored through references into Controls, which the shared dialog functions
    // work on.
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
  // OK is wired to OKClicked and not to accept, since the check there may keep the dialog open.
  // Cancel goes to reject, whose override puts the pie back.
  QObject::connect(btnOK, &QPushButton::clicked, this, [this] { OKClicked(); });
  QObject::connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);

  // Fill from the pie (one that names no element yet starts at the nearest one), then
  // follow the controls.
  if (editMode) PrefillUnlinkedPie(pie);
  // Read after the prefill, so a pie that named no element shows the key it has just been given.
  const TPieKeyTexts texts = PieKeyTexts(pie);
  TPowerSystem* ps = CaseOfSymbolWindow(pie);
  if (BusKeyed(kind)) {
    const TBus* bus = ps ? ps->GetBusByNumber(pie.DeviceNumber) : nullptr;
    // The number is written to a width of 6, so it may hold blanks; NumberedBus and FillBusList
    // trim the text before they use it.
    BusNumber->setCurrentText(Q(IntToStrWidth(pie.DeviceNumber, 6)));
    BusName->setCurrentText(bus ? Q(bus->GetName()) : QString());
    if (ID) ID->setText(Q(texts.Id));
    if (ssID) {
      // The pie's shunt ID is shown only when the bus really has a shunt with it; otherwise, and
      // without a bus, the box shows "0".
      bool found = false;
      if (bus)
        for (const std::string& id : SwitchedShuntIDs(*bus)) found = found || TrimBlank(id) == texts.Id;
      ssID->setCurrentText(found ? Q(texts.Id) : QString("0"));
    }
  } else if (kind == PDK::Line) {
    // Without a linked branch ShowBranchKey falls back to the numbers and circuit stored in the
    // pie.
    const auto* branch = dynamic_cast<const TTRLine*>(pie.GetLinkedObject());
    ShowBranchKey(branch ? branch->GetFromBus() : nullptr, branch ? branch->GetToBus() : nullptr,
                  branch ? TrimBlank(branch->GetCircuit()) : std::string());
  } else {
    SelectItems(pie.GetLinkedObject());
  }
  // Outside edit mode the element and the anchoring are locked, while field, style and limits stay
  // open to change. Which of these widgets exist depends on the kind, hence the null test.
  if (!editMode)
    for (QWidget* w : std::initializer_list<QWidget*>{BusNumber, BusName, ID, ssID, SubID, btnFind, FromBus, ToBus,
                                                      CircuitEdit, Controls.Anchored})
      if (w) w->setEnabled(false);
  std::uint16_t field = 0;
  int location = 0;
  pie.GetSGFieldTypeAndBusloc(field, location);
  const int item = SelectPieFieldItem(kind, field);
  radioField->button(item)->setChecked(true);
  // The pie's field is none of the radio items, so its caption is looked up in the combo. A
  // caption the combo does not list gives -1, no selection.
  if (item == static_cast<int>(items.size())) {
    int highest = 0;
    const std::u16string caption = CasePieRecordClass(kind).SGGetFieldAvail(field, location, highest, nullptr);
    Controls.OtherFields->setCurrentIndex(Controls.OtherFields->findText(QString::fromStdU16String(caption)));
  }
  const int mode = CaseOfSymbolWindow(pie) ? CaseOfSymbolWindow(pie)->GetModelMode() : 0;
  FillDialogControls(pie, mode, editMode, Controls);
  // Refresh returns at once until this is set. It writes the chosen field into the pie, so running
  // it on half-filled controls would overwrite the pie's own field.
  ready_ = true;

  // The idClicked signal comes from real clicks only; code that checks a button, as
  // btnFindOtherClick does, has to call Refresh itself.
  QObject::connect(radioField, &QButtonGroup::idClicked, this, [this] { Refresh(); });
  for (QCheckBox* b : {Controls.UseStyleLimits, Controls.UseDeviceHigh, Controls.UseDeviceLow, Controls.UseStyleDeadband})
    QObject::connect(b, &QCheckBox::clicked, this, [this] { Refresh(); });
  QObject::connect(Controls.OtherFields, &QComboBox::currentIndexChanged, this, [this] { Refresh(); });
  // Controls are enabled for the new type or style first, then Refresh updates the limits with
  // those states in place.
  const auto display_ = [this] {
    EnableDialogControls(pie_, Controls);
    Refresh();
  };
  QObject::connect(Controls.PieChart, &QRadioButton::clicked, this, display_);
  QObject::connect(Controls.Gauge, &QRadioButton::clicked, this, display_);
  QObject::connect(Controls.Style, &QComboBox::currentIndexChanged, this, display_);
  // Typing a size matters here only for a gauge whose width box is disabled; the controls are then
  // brought up to date through EnableDialogControls. The textEdited signal leaves out texts set in
  // code.
  QObject::connect(Controls.Size, &QLineEdit::textEdited, this, [this] {
    if (!Controls.Width->isEnabled() && Controls.Gauge->isChecked()) EnableDialogControls(pie_, Controls);
  });
  // Live own limits: what is typed is tried on the pie at once.
  const auto live = [this](QLineEdit* edit, float TGenericPiechartGaugeObject::*value, bool style, QCheckBox* device) {
    QObject::connect(edit, &QLineEdit::textEdited, this, [this, edit, value, style, device] {
      // The style argument picks the check box that rules this edit: the deadband one for the
      // deadband limits, the limits one for low and high. While it is checked, typing does not
      // touch the pie's own value.
      if ((style ? Controls.UseStyleDeadband : Controls.UseStyleLimits)->isChecked()) return;
      // A device limit blocks the edit only if its box is both checked and enabled; a checked but
      // disabled box does not count.
      if (device && device->isChecked() && device->isEnabled()) return;
      // Commas are dropped, so "1,250" is read as 1250. Text that is no number, such as a lone
      // minus sign while typing, keeps the value the pie has.
      pie_.*value = static_cast<float>(ShortStrToRealDef(TrimBlank(edit->text().remove(',').toStdString()), pie_.*value));
      // The percentage shown belonged to the old limit, so it is emptied rather than left
      // standing.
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
    // The name is kept before the style dialog runs, because SelectStyleAgain clears the combo and
    // finds the style again by it.
    const QString name = Controls.Style->currentText();
    TPieChartGaugeDialog styles(this, pie_.FindWindowStyle(name.toStdString()), *window);
    RunModalDialog(styles);
    SelectStyleAgain(name);
    pie_.Window->RepaintView();
  });
}

void TElementPieGaugeDialog::SelectStyleAgain(const QString& name) {
  // Blocked because clearing and adding change the index, and each change would run
  // EnableDialogControls and Refresh on a half-filled list. Both are called once at the end
  // instead.
  Controls.Style->blockSignals(true);
  Controls.Style->clear();
  if (TKyPieChartGaugeStyleVector* styles = PieChartStylesOf(pie_.Window))
    for (int i = 1; i <= styles->Count(); ++i) Controls.Style->addItem(Q(styles->GetStyle(i)->Name));
  // A style that no longer has this name leaves the combo without a selection.
  Controls.Style->setCurrentIndex(Controls.Style->findText(name));
  Controls.Style->blockSignals(false);
  EnableDialogControls(pie_, Controls);
  Refresh();
}

void TElementPieGaugeDialog::FillKeyLists() {
  TPowerSystem* ps = CaseOfSymbolWindow(pie_);
  // Bus lists wait for their first drop-down; the line's key has no lists.
  if (!ps || BusKeyed(pie_.Kind) || pie_.Kind == PDK::Line) return;
  // The record is stored as a void pointer made from a TKyObject pointer, and ItemRecord casts it
  // back to that same type. Storing a derived pointer directly could give a wrong address on the
  // way back.
  const auto add = [](QComboBox* box, const std::string& text, TKyObject* record) {
    if (box) box->addItem(Q(text), QVariant::fromValue(static_cast<void*>(record)));
  };
  TKyChoiceBox numbers, names, ids;
  switch (pie_.Kind) {
    case PDK::Area: FillAreaComboBoxes(*ps, false, nullptr, &names, &numbers, nullptr, nullptr, true); break;
    case PDK::Zone: FillZoneComboBoxes(*ps, false, nullptr, &names, &numbers, nullptr, nullptr, true); break;
    case PDK::Substation: {
      const auto* linked = dynamic_cast<const TSubstation*>(pie_.GetLinkedObject());
      FillSubstationChoices(*ps, linked ? linked->GetNumber() : 0, &numbers, &names, &ids, true);
      break;
    }
    case PDK::Owner:
      FillOwnerComboBoxes(*ps, dynamic_cast<const TOwnerObject*>(pie_.GetLinkedObject()), &numbers, &names, nullptr,
                          nullptr, true);
      break;
    case PDK::SuperArea:
      // Super areas are listed without a record, so SelectElement and SelectItems find them by
      // name.
      for (int i = 0; i < ps->SuperAreaCount(); ++i)
        if (TSuperArea* sa = ps->GetSuperArea(i)) names.Items.push_back({sa->GetName(), nullptr});
      break;
    case PDK::InjectionGroup:
      for (int i = 0; i < ps->InjectionGroupCount(); ++i)
        if (TInjectionGroup* g = ps->GetInjectionGroup(i)) names.Items.push_back({g->GetName(), g});
      break;
    default: break;
  }
  for (const TKyChoiceItem& item : numbers.Items) add(BusNumber, item.Text, item.Object);
  for (const TKyChoiceItem& item : names.Items) add(BusName, item.Text, item.Object);
  for (const TKyChoiceItem& item : ids.Items) add(SubID, item.Text, item.Object);
  // The name list (and the substation's ID list) is sorted.
  BusName->model()->sort(0);
  if (SubID) SubID->model()->sort(0);
  // The first item added to an empty combo becomes current; cleared here so that no list shows an
  // element the pie is not linked to.
  for (QComboBox* box : {BusNumber, BusName, SubID})
    if (box) box->setCurrentIndex(-1);
}

TKyObject* TElementPieGaugeDialog::ItemRecord(const QComboBox* box, int index) {
  if (!box || index < 0 || index >= box->count()) return nullptr;
  return static_cast<TKyObject*>(box->itemData(index).value<void*>());
}

// Shows an element in the key lists without linking it. Null, or an element missing from a list,
// clears the selection there.
void TElementPieGaugeDialog::SelectItems(const TKyObject* element) {
  if (pie_.Kind == PDK::SuperArea) {
    // The super area list holds names only.
    const auto* sa = dynamic_cast<const TSuperArea*>(element);
    BusName->setCurrentIndex(sa ? BusName->findText(Q(sa->GetName())) : -1);
    return;
  }
  if (pie_.Kind == PDK::InjectionGroup) {
    const auto* group = dynamic_cast<const TInjectionGroup*>(element);
    int at = -1;
    // Names are compared without outer blanks and without regard to case; if several match, the
    // last one is selected.
    for (int i = 0; group && i < BusName->count(); ++i)
      if (BusName->itemText(i).trimmed().compare(Q(TrimBlank(group->GetName())), Qt::CaseInsensitive) == 0) at = i;
    BusName->setCurrentIndex(at);
    return;
  }
  for (QComboBox* box : {BusNumber, BusName, SubID}) {
    if (!box) continue;
    int at = -1;
    // Matched by the record and not by the row: the lists are sorted apart, so the same element
    // can sit at a different row in each.
    for (int i = 0; element && i < box->count(); ++i)
      if (ItemRecord(box, i) == element) at = i;
    box->setCurrentIndex(at);
  }
}

void TElementPieGaugeDialog::SelectElement(int numberIndex, int nameIndex, int idIndex, TKyObject* element) {
  TPowerSystem* ps = CaseOfSymbolWindow(pie_);
  // The first index not below 0 decides and replaces the element passed in; with all three at -1
  // the element itself is used, as btnFindClick does.
  if (numberIndex >= 0) element = ItemRecord(BusNumber, numberIndex);
  else if (nameIndex >= 0 && pie_.Kind == PDK::SuperArea && ps) {
    int unused = 0;
    element = ps->FindSuperAreaByName(BusName->itemText(nameIndex).toStdString(), unused);
  } else if (nameIndex >= 0) element = ItemRecord(BusName, nameIndex);
  else if (idIndex >= 0) element = ItemRecord(SubID, idIndex);
  // The other lists are brought to the same element before it is linked. A null element clears
  // them and is handed to the link as null.
  SelectItems(element);
  LinkPieToElement(pie_, element);
  Controls.InService->setChecked(pie_.IsInService());
  Refresh();
}

// The number comes from the record behind the selected item, not from its text. -1 means no number
// list, no selection or a record of neither type, and KeyTexts then leaves the number empty.
std::int32_t TElementPieGaugeDialog::GetSelectedNumber() const {
  const TKyObject* record = BusNumber ? ItemRecord(BusNumber, BusNumber->currentIndex()) : nullptr;
  if (const auto* group = dynamic_cast<const TBusGroup*>(record)) return group->GetNumber();
  if (const auto* owner = dynamic_cast<const TPSSubsystem*>(record)) return owner->GetNumber();
  return -1;
}

void TElementPieGaugeDialog::FillBusList(QComboBox* box, bool numbers, bool& filled) {
  TPowerSystem* ps = CaseOfSymbolWindow(pie_);
  if (filled || !ps) return;
  // Set before filling, so each bus list is built once per dialog, at its first drop-down.
  filled = true;
  const QString text = box->currentText();
  const TPieBusChoices choices = PieBusChoices(*ps, pie_.Kind);
  box->blockSignals(true);
  for (const std::string& t : numbers ? choices.Numbers : choices.Names) box->addItem(Q(t));
  // Names alone are sorted; the numbers stay in the order PieBusChoices returns.
  if (!numbers) box->model()->sort(0);
  box->setCurrentIndex(box->findText(text.trimmed()));
  // A text that matches no item, such as a number half typed, is put back, as filling would
  // otherwise replace it with the first item.
  if (box->currentIndex() < 0) box->setCurrentText(text);
  box->blockSignals(false);
}

void TElementPieGaugeDialog::BusNumberDropDown() {
  FillBusList(BusNumber, true, numbersFilled_);
  // The row at opening is remembered so that BusNumberClick can tell picking the same row again
  // from a real change.
  numberDropIndex_ = BusNumber->currentIndex();
}

void TElementPieGaugeDialog::BusNameDropDown() {
  FillBusList(BusName, false, namesFilled_);
  nameDropIndex_ = BusName->currentIndex();
}

void TElementPieGaugeDialog::BusNumberClick(int index) {
  if (index < 0 || index == numberDropIndex_) return;
  numberDropIndex_ = index;
  TPowerSystem* ps = CaseOfSymbolWindow(pie_);
  const std::optional<std::int32_t> number = WholeTextToInt(TrimBlank(BusNumber->itemText(index).toStdString()));
  // Text that is no whole number, or a number without a bus, changes nothing; the pie keeps its
  // link.
  if (TBus* bus = ps && number ? ps->GetBusByNumber(*number) : nullptr) BusChosen(*bus, true);
}

void TElementPieGaugeDialog::BusNameClick(int index) {
  if (index < 0 || index == nameDropIndex_) return;
  nameDropIndex_ = index;
  TPowerSystem* ps = CaseOfSymbolWindow(pie_);
  if (TBus* bus = ps ? ps->GetBusByName(BusName->itemText(index).toStdString()) : nullptr) BusChosen(*bus, false);
}

void TElementPieGaugeDialog::BusChosen(TBus& bus, bool byNumber) {
  // The user has set one of the two boxes; the other is made to follow, so that both name the same
  // bus.
  if (byNumber) BusName->setCurrentText(Q(bus.GetName()));
  else BusNumber->setCurrentText(Q(IntToStrWidth(bus.GetBusNum(), 6)));
  if (pie_.Kind == PDK::SwitchedShunt) {
    // On a bus without switched shunts the old ID list stays, and the link is tried with the ID
    // shown.
    if (!bus.SwitchedShunts().empty()) FillShuntIDs(bus);
    LinkPieToShunt(pie_, bus, ssID->currentText().toStdString());
  } else {
    // The ID that comes back is put in the box, so it shows the device the link settled on. A bus
    // pie has no ID box and passes an empty text.
    const std::string id = LinkPieToBusDevice(pie_, bus, ID ? ID->text().toStdString() : std::string());
    if (ID) ID->setText(Q(id));
  }
  Controls.InService->setChecked(pie_.IsInService());
  Refresh();
}

void TElementPieGaugeDialog::FillShuntIDs(const TBus& bus) {
  // Refills the IDs for a bus and keeps the present one if that bus has it too, else takes the
  // first. With "2" shown and a bus that has "1" and "3", the box ends on "1".
  const QString present = ssID->currentText().trimmed();
  ssID->blockSignals(true);
  ssID->clear();
  for (const std::string& id : SwitchedShuntIDs(bus)) ssID->addItem(Q(id));
  ssID->model()->sort(0);
  int at = -1;
  for (int i = 0; i < ssID->count(); ++i)
    if (ssID->itemText(i).trimmed() == present) at = i;
  ssID->setCurrentIndex(at >= 0 ? at : 0);
  ssID->blockSignals(false);
}

// The bus of the number now in the box, typed or picked; null without a case, for text that is no
// whole number, or for a number no bus has.
TBus* TElementPieGaugeDialog::NumberedBus() const {
  TPowerSystem* ps = CaseOfSymbolWindow(pie_);
  const std::optional<std::int32_t> number = WholeTextToInt(TrimBlank(BusNumber->currentText().toStdString()));
  return ps && number ? ps->GetBusByNumber(*number) : nullptr;
}

void TElementPieGaugeDialog::ssIDDropDown() {
  if (TBus* bus = NumberedBus(); bus && !bus->SwitchedShunts().empty()) FillShuntIDs(*bus);
}

void TElementPieGaugeDialog::ssIDClick() {
  TBus* bus = NumberedBus();
  if (!bus) return;
  // Kept first, because FillShuntIDs clears the list and may move the selection to another ID.
  const QString chosen = ssID->currentText();
  if (!bus->SwitchedShunts().empty()) FillShuntIDs(*bus);
  ssID->setCurrentIndex(ssID->findText(chosen));
  // The service state and limits are renewed only when the link was made.
  if (LinkPieToShunt(pie_, *bus, ssID->currentText().toStdString())) {
    Controls.InService->setChecked(pie_.IsInService());
    Refresh();
  }
}

// Shows the ends it is given, and for a missing one the number stored in the pie with an empty
// name. An empty circuit likewise falls back to the pie's.
void TElementPieGaugeDialog::ShowBranchKey(const TBus* from, const TBus* to, const std::string& circuit) {
  FromBus->setText(QString::number(from ? from->GetBusNum() : pie_.FromBus));
  FromName->setText(from ? Q(from->GetName()) : QString());
  ToBus->setText(QString::number(to ? to->GetBusNum() : pie_.ToBus));
  ToName->setText(to ? Q(to->GetName()) : QString());
  CircuitEdit->setText(Q(circuit.empty() ? TrimBlank(pie_.Circuit) : circuit));
}

void TElementPieGaugeDialog::btnFindClick() {
  TPowerSystem* ps = CaseOfSymbolWindow(pie_);
  if (!ps) return;
  TKyObject* chosen = ChooseObjectOfClass(ps, &CasePieRecordClass(pie_.Kind), this);
  switch (pie_.Kind) {
    case PDK::Generator:
    case PDK::SwitchedShunt: {
      auto* device = dynamic_cast<TPSShuntObject*>(chosen);
      // A cancelled chooser gives null, which the cast passes on; the key and the link then stay
      // as they were.
      if (!device || !device->GetBus()) return;
      BusNumber->setCurrentText(Q(IntToStrWidth(device->GetBus()->GetBusNum(), 6)));
      BusName->setCurrentText(Q(device->GetBus()->GetName()));
      if (ID) ID->setText(Q(TrimBlank(device->GetID())));
      if (ssID) {
        FillShuntIDs(*device->GetBus());
        // FillShuntIDs keeps the old ID or takes the first, so the chosen device's own ID has to
        // be selected afterwards.
        for (int i = 0; i < ssID->count(); ++i)
          if (ssID->itemText(i).trimmed() == Q(TrimBlank(device->GetID()))) ssID->setCurrentIndex(i);
      }
      LinkPieToElement(pie_, device);
      break;
    }
    case PDK::Bus: {
      auto* bus = dynamic_cast<TBus*>(chosen);
      if (!bus) return;
      BusNumber->setCurrentText(Q(IntToStrWidth(bus->GetBusNum(), 6)));
      BusName->setCurrentText(Q(bus->GetName()));
      LinkPieToElement(pie_, bus);
      break;
    }
    case PDK::Line: {
      auto* branch = dynamic_cast<TTRLine*>(chosen);
      if (!branch) return;
      ShowBranchKey(branch->GetFromBus(), branch->GetToBus(), TrimBlank(branch->GetCircuit()));
      LinkPieToElement(pie_, branch);
      break;
    }
    case PDK::SuperArea:
      if (!chosen) return;  // a cancelled chooser keeps the selection
      SelectElement(-1, -1, -1, chosen);
      return;
    default:
      // Substations, areas, zones and owners: a cancelled chooser clears the key lists.
      SelectElement(-1, -1, -1, chosen);
      return;
  }
  // Reached by the cases that linked the pie themselves; those that go through SelectElement
  // return early, as it already does these two steps.
  Controls.InService->setChecked(pie_.IsInService());
  Refresh();
}

void TElementPieGaugeDialog::btnFindOtherClick() {
  int treeIndex = -1;
  std::string caption;
  if (!ChooseFieldText(CasePieRecordClass(pie_.Kind), KyAllFieldKinds, this, CaseOfSymbolWindow(pie_), treeIndex,
                       false, false, caption) ||
      caption.empty())
    return;
  // The radio button is switched first, because GetFieldType reads the combo only when "Select a
  // Field:" is checked.
  Controls.SelectField->setChecked(true);
  Controls.OtherFields->setCurrentIndex(Controls.OtherFields->findText(Q(caption)));
  // Needed even though the combo's change signal also refreshes: if the caption was already
  // selected, the index does not change and no signal comes.
  Refresh();
}

// Returns the chosen field and its location. The ids of the radio buttons index the item table:
// with 5 items, ids 0 to 4 come from the table, and 5 (or -1, none checked) goes to the combo,
// whose text is looked up once for the location and once for the field.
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
  // Runs after the field is set on the pie, so the limits and values shown belong to the new
  // field; without a case the mode is 0.
  UpdateDialogLimits(pie_, ps ? ps->GetModelMode() : 0, Controls);
}

// Gathers the key as text for ApplyToPie, filling just the parts that the pie's kind uses and
// leaving the others empty.
TPieKeyTexts TElementPieGaugeDialog::KeyTexts() const {
  TPieKeyTexts t;
  if (BusKeyed(pie_.Kind)) {
    t.Number = BusNumber->currentText().toStdString();
    if (ID) t.Id = ID->text().toStdString();
    if (ssID) t.Id = ssID->currentText().toStdString();
  } else if (NameKeyed(pie_.Kind)) {
    t.Name = BusName->currentText().toStdString();
  } else if (pie_.Kind == PDK::Line) {
    t.From = FromBus->text().toStdString();
    t.To = ToBus->text().toStdString();
    t.Circuit = CircuitEdit->text().toStdString();
  } else if (const std::int32_t number = GetSelectedNumber(); number >= 0) {
    // No record chosen in the number list keeps the pie's key.
    t.Number = std::to_string(number);
  }
  return t;
}

void TElementPieGaugeDialog::KeyChosen() {
  // The bus of the number typed, as a click on its item.
  if (!BusKeyed(pie_.Kind)) return;
  // Serves both the number box and the generator's ID box, so leaving either links the pie again
  // with the two texts together. A number without a bus is ignored.
  if (TBus* bus = NumberedBus()) BusChosen(*bus, true);
}

void TElementPieGaugeDialog::OKClicked() {
  // Refreshed first, so that the two repair flags are read with the field now chosen already on
  // the pie.
  Refresh();
  TPieOKState s;
  s.DeadbandCorrected = pie_.DeadbandRepaired;
  s.LimitsCorrected = pie_.LimitsRepaired;
  s.UseStyleDeadband = Controls.UseStyleDeadband->isChecked();
  s.UseStyleLimits = Controls.UseStyleLimits->isChecked();
  s.UseDeviceHigh = Controls.UseDeviceHigh->isChecked();
  s.UseDeviceLow = Controls.UseDeviceLow->isChecked();
  const std::string message = PieCorrectionMessage(s);
  // Any correction message keeps the dialog open, so the user sees the corrected values before
  // pressing OK again. The text also stays in LastMessage.
  if (!message.empty()) {
    LastMessage = Q(message);
    KyMessageDlg(WideString(message.begin(), message.end()), KyDlgInformation, KyBtnOK, 0, KyResultOK, false);
    return;
  }
  // Closes the dialog without storing the controls; ApplyToPie has to follow.
  accept();
}

void TElementPieGaugeDialog::RestoreShown() { RestorePieSnapshot(pie_, shown_); }

// The pie has carried trial values since the first Refresh or typed limit, so it is restored
// before the dialog closes.
void TElementPieGaugeDialog::reject() {
  RestoreShown();
  QDialog::reject();
}

void TElementPieGaugeDialog::ApplyToPie() {
  // What the pie was when shown goes into the undo record; then the controls are stored.
  const TPieKeyTexts texts = KeyTexts();
  RestorePieSnapshot(pie_, shown_);
  // Must come between the restore and the first write: recorded earlier, undo would return to the
  // trial values of the open dialog; recorded later, it would already hold the new key.
  pie_.RecordFormatUndo();
  // The restore has also taken back the link made while the dialog was open, so the key is applied
  // again from the texts.
  ApplyPieKeyTexts(pie_, texts);
  int location = 0;
  const int field = GetFieldType(location);
  // A negative field would turn into a large number in the unsigned 16-bit type, so it is stored
  // as field 0 at location 0.
  if (field < 0)
    pie_.SetSGFieldTypeAndBusloc(0, 0);
  else
    pie_.SetSGFieldTypeAndBusloc(static_cast<std::uint16_t>(field), location);
  ApplyDialogControls(pie_, Controls);
}

bool ShowElementPieDialog(TCaseElementPie& pie) {
  TElementPieGaugeDialog dialog(QApplication::activeWindow(), pie, pie.IsEditMode());
  if (RunModalDialog(dialog) != QDialog::Accepted) {
    // After reject this writes the same snapshot a second time.
    dialog.RestoreShown();  // however the dialog was closed
    return false;
  }
  // The dialog object is still alive here, so its controls can be read although it has closed.
  dialog.ApplyToPie();
  if (pie.Window) pie.Window->RepaintView();
  return true;
}

// Registers one opener for the symbol class of each kind from 0 up to Zone. The loop counts on
// Zone having the highest value; a kind placed after it would get no dialog.
void InstallElementPieDialogs() {
  const auto opener = [](TScreenObject& symbol) {
    auto* pie = dynamic_cast<TCaseElementPie*>(&symbol);
    // A symbol that is no element pie returns false, the same as a cancelled dialog.
    return pie && ShowElementPieDialog(*pie);
  };
  for (int k = 0; k <= static_cast<int>(PDK::Zone); ++k)
    RegisterSymbolDialog(TCaseElementPie::ClassOfKind(static_cast<PDK>(k)), opener);
}

}  // namespace ky
