// The limit group dialog (see LimitGroupDialog.h).
#include "case/forms/LimitGroupDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QShowEvent>
#include <QVBoxLayout>

#include <cstdio>

#include "case/LimitSet.h"
#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/CaptionPlaceholders.h"
#include "foundation/LocaleSettings.h"
#include "foundation/StringClass.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// The section under which this dialog's message texts are looked up.
constexpr const char* kSection = "LimitGroupDlg";

std::u16string Msg(const char* key) { return GetMsgText(kSection, key); }

// Pads to at least five characters, so 42 becomes three blanks and "42". The buffer holds any
// 32-bit count with its sign and end mark.
QString Usage(int count) {
  char text[16];
  std::snprintf(text, sizeof text, "%5d", count);
  return QString::fromLatin1(text);
}

}  // namespace

// The entry index is zero-based: a count of 8 lists A to H, a count of 4 lists A to D. Stored
// selections start at 1, so callers convert with LimitRateIndex and add 1 when storing.
QComboBox* LimitRateSetBox(QWidget* parent, int count) {
  auto* box = new QComboBox(parent);
  for (int k = 0; k < count; ++k) box->addItem(QString(QChar('A' + k)));
  return box;
}

// QDoubleSpinBox rounds to its decimals and clamps to its range, so what StoreValues reads back is
// what the box could hold: with four decimals 1.23456 becomes 1.2346.
QDoubleSpinBox* LimitNumberBox(QWidget* parent, int decimals, double step, double high) {
  auto* box = new QDoubleSpinBox(parent);
  box->setDecimals(decimals);
  box->setSingleStep(step);
  box->setRange(0, high);
  return box;
}

// With a count of 8 a stored 3 gives index 2, the entry C, while 0 and 9 both give index 0.
// Storing that index again writes 1.
int LimitRateIndex(int stored, int count) { return stored >= 1 && stored <= count ? stored - 1 : 0; }

// Builds the two pages, connects the controls and shows the group. The session holds which group
// is current, so the other methods ask it each time instead of keeping a pointer of their own. The
// case is held by reference and must outlive the dialog.
TLimitGroupDialog::TLimitGroupDialog(QWidget* owner, TLimitSet* group, TPowerSystem& ps)
    : TRootDialogNonKyForm(owner), ps_(ps), session_(ps, group) {
  setWindowTitle("Limit Group Dialog");
  auto* layout = new QVBoxLayout(this);

  auto* top = new QGridLayout;
  groups_ = new QComboBox(this);
  disabled_ = new QCheckBox("Disabled", this);
  auto* add = new QPushButton("Add New Limit Group", this);
  auto* rename = new QPushButton("Rename Limit Group", this);
  top->addWidget(new QLabel("Limit Group Name", this), 0, 0);
  top->addWidget(groups_, 0, 1);
  top->addWidget(disabled_, 0, 2);
  top->addWidget(add, 1, 1);
  top->addWidget(rename, 1, 2);
  top->setColumnStretch(1, 1);
  layout->addLayout(top);

  auto* pages = new QTabWidget(this);
  // ---- Lines/Interfaces ----
  auto* lines = new QWidget(pages);
  auto* linesLayout = new QGridLayout(lines);
  auto* interfaces = new QGroupBox("Interface Limits", lines);
  auto* interfacesForm = new QFormLayout(interfaces);
  // Percent boxes show 100 times the stored fraction; ShowValues multiplies and StoreValues
  // divides.
  interfacePercent_ = LimitNumberBox(interfaces, 1, 1, 1e6);
  interfaceRateSet_ = LimitRateSetBox(interfaces, 8);
  interfaceCtgRateSet_ = LimitRateSetBox(interfaces, 8);
  interfacesForm->addRow("% of Limit for Reporting", interfacePercent_);
  interfacesForm->addRow("Limit Set", interfaceRateSet_);
  interfacesForm->addRow("Contingency Limit Set", interfaceCtgRateSet_);
  auto* nomograms = new QGroupBox("Nomogram Limits", lines);
  auto* nomogramsForm = new QFormLayout(nomograms);
  nomogramPercent_ = LimitNumberBox(nomograms, 1, 1, 1e6);
  nomogramsForm->addRow("% of Limit for Reporting", nomogramPercent_);
  auto* branches = new QGroupBox("Transmission Lines/Transformers Limts", lines);
  auto* branchesForm = new QFormLayout(branches);
  linePercent_ = LimitNumberBox(branches, 1, 1, 1e6);
  ampMVA_ = new QCheckBox("Treat Transmission Line Limits as Equivalent Amps", branches);
  endMonitor_ = new QComboBox(branches);
  endMonitor_->addItems({"Higher Flow", "Lower Flow"});
  lineRateSet_ = LimitRateSetBox(branches, 8);
  lineCtgRateSet_ = LimitRateSetBox(branches, 8);
  branchesForm->addRow("% of Limit for Reporting", linePercent_);
  branchesForm->addRow(ampMVA_);
  branchesForm->addRow("Limiting End of Line", endMonitor_);
  branchesForm->addRow("Limit Set", lineRateSet_);
  branchesForm->addRow("Contingency Limit Set", lineCtgRateSet_);
  auto* cost = new QGroupBox("Piece-wise Linear Limit Cost", lines);
  auto* costLayout = new QVBoxLayout(cost);
  useCost_ = new QCheckBox("Use Limit Cost", cost);
  costGrid_ = new QTableWidget(0, 2, cost);
  costGrid_->verticalHeader()->setVisible(false);
  costGrid_->verticalHeader()->setDefaultSectionSize(18);
  costGrid_->horizontalHeader()->setStretchLastSection(true);
  // The cost column's unit is put together from the locale's currency and the power unit: "$" and
  // "MW" give "$/MWh".
  costGrid_->setHorizontalHeaderLabels(
      {"% Flow", QString::fromStdString(LocaleFormatSettings().CurrencyString + "/") +
                     QString::fromStdU16String(RealPowerUnitText()) + "h"});
  costLayout->addWidget(useCost_);
  costLayout->addWidget(costGrid_, 1);
  auto* note = new QLabel("Note: The cost function must be strictly increasing", cost);
  note->setWordWrap(true);
  costLayout->addWidget(note);
  linesLayout->addWidget(interfaces, 0, 0);
  linesLayout->addWidget(nomograms, 1, 0);
  linesLayout->addWidget(branches, 2, 0);
  // Spans the three rows of the group boxes on the left, so the cost grid gets the full height of
  // the page.
  linesLayout->addWidget(cost, 0, 1, 3, 1);
  pages->addTab(lines, "Lines/Interfaces");

  // ---- Buses/Summary ----
  auto* buses = new QWidget(pages);
  auto* busesLayout = new QHBoxLayout(buses);
  auto* usage = new QGroupBox("Elements using Limit Group", buses);
  auto* usageForm = new QFormLayout(usage);
  busUsage_ = new QLabel(usage);
  lineUsage_ = new QLabel(usage);
  interfaceUsage_ = new QLabel(usage);
  for (QLabel* label : {busUsage_, lineUsage_, interfaceUsage_}) label->setAlignment(Qt::AlignRight);
  usageForm->addRow("Buses", busUsage_);
  usageForm->addRow("Lines", lineUsage_);
  usageForm->addRow("Interfaces", interfaceUsage_);
  auto* volts = new QGroupBox("Bus Voltage Limits", buses);
  auto* voltsForm = new QFormLayout(volts);
  // Bus voltages have four rating sets, not the eight of lines and interfaces. The count here must
  // match the one ShowValues passes to LimitRateIndex, or an index could point past the end of the
  // list.
  busHighRateSet_ = LimitRateSetBox(volts, 4);
  busLowRateSet_ = LimitRateSetBox(volts, 4);
  puLow_ = LimitNumberBox(volts, 4, 0.01, 10);
  puHigh_ = LimitNumberBox(volts, 4, 0.01, 10);
  lowVoltageFlag_ = LimitNumberBox(volts, 4, 0.01, 10);
  includeDead_ = new QCheckBox("Include Out-of-Service Buses", volts);
  voltsForm->addRow("High Limit Set", busHighRateSet_);
  voltsForm->addRow("Low Limit Set", busLowRateSet_);
  voltsForm->addRow("Low Per Unit Limit", puLow_);
  voltsForm->addRow("High Per Unit Limit", puHigh_);
  voltsForm->addRow("Low-voltage solution flag", lowVoltageFlag_);
  voltsForm->addRow(includeDead_);
  busesLayout->addWidget(usage);
  busesLayout->addWidget(volts, 1);
  pages->addTab(buses, "Buses/Summary");
  layout->addWidget(pages, 1);

  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  auto* ok = new QPushButton("OK", this);
  auto* cancel = new QPushButton("Cancel", this);
  ok->setDefault(true);
  bottom->addWidget(ok);
  bottom->addWidget(cancel);
  layout->addLayout(bottom);

  connect(ok, &QPushButton::clicked, this, [this] { okClick(); });
  connect(cancel, &QPushButton::clicked, this, [this] { cancelClick(); });
  connect(add, &QPushButton::clicked, this, [this] { AddNewClick(false); });
  connect(rename, &QPushButton::clicked, this, [this] { AddNewClick(true); });
  // This signal comes only when the check state changes, which is why ShowValues also sets the
  // grid's enabled state itself.
  connect(useCost_, &QCheckBox::toggled, costGrid_, &QWidget::setEnabled);
  // Clearing and refilling the list emits this signal as well. The flag keeps those changes from
  // being taken for a choice by the user, which would store half-loaded controls into a group.
  connect(groups_, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (!filling_) LimitGroupNameChange(index);
  });
  ShowValues();
}

TLimitGroupDialog::~TLimitGroupDialog() = default;

// The position is set after the base class has handled the event, when the dialog's size is known.
void TLimitGroupDialog::showEvent(QShowEvent* event) {
  TRootDialogNonKyForm::showEvent(event);
  QWidget* owner = parentWidget();
  // Spontaneous show events come from the window system, as when a minimised window is restored;
  // the dialog then stays where the user put it. Without an owner there is nothing to centre on.
  if (event->spontaneous() || !owner || !isWindow()) return;
  const QPoint centre = owner->mapToGlobal(owner->rect().center());
  // The frame includes the title bar, and move() places a window by its frame, so the whole window
  // is centred and not just its contents.
  QRect frame = frameGeometry();
  frame.moveCenter(centre);
  move(frame.topLeft());
}

// Reloads the group list as well as the values, since a group may have been added or renamed.
// Without a current group the controls stay as they are.
void TLimitGroupDialog::ShowValues() {
  TLimitSet* g = session_.Current();
  if (!g) return;
  filling_ = true;
  groups_->clear();
  for (const std::string& name : ps_.GetLimitSetNames()) groups_->addItem(QString::fromStdString(name));
  // The case's index is used directly as the list index, and LimitGroupNameChange goes the other
  // way with GetLimitSetByIndex. The names must therefore be listed in the case's own order;
  // sorting this list would select the wrong group.
  groups_->setCurrentIndex(ps_.FindLimitSetIndexByName(g->GetName()));
  filling_ = false;
  disabled_->setChecked(g->GetDisabled());
  // Index 0 holds the interface fraction and index 1 the nomogram fraction; a stored 0.85 is shown
  // as 85. For the rate sets below, index 0 is the normal set and index 1 the contingency set.
  interfacePercent_->setValue(g->GetInterfacePercent(0) * 100.0);
  nomogramPercent_->setValue(g->GetInterfacePercent(1) * 100.0);
  interfaceRateSet_->setCurrentIndex(LimitRateIndex(g->GetInterfaceRateSet(0), 8));
  interfaceCtgRateSet_->setCurrentIndex(LimitRateIndex(g->GetInterfaceRateSet(1), 8));
  linePercent_->setValue(g->GetLinePercent() * 100.0);
  ampMVA_->setChecked(g->GetAmpMVA() == KyLimitAmpMVA);
  endMonitor_->setCurrentIndex(g->GetEndMonitor() == KyLimitEndLower ? 1 : 0);
  lineRateSet_->setCurrentIndex(LimitRateIndex(g->GetLineRateSet(0), 8));
  lineCtgRateSet_->setCurrentIndex(LimitRateIndex(g->GetLineRateSet(1), 8));
  busHighRateSet_->setCurrentIndex(LimitRateIndex(g->GetBusHighRateSet(), 4));
  busLowRateSet_->setCurrentIndex(LimitRateIndex(g->GetBusLowRateSet(), 4));
  puLow_->setValue(g->GetPULow());
  puHigh_->setValue(g->GetPUHigh());
  lowVoltageFlag_->setValue(g->GetLowVSuspectCutoff());
  includeDead_->setChecked(g->GetLowVoltIncludesDisconnected());
  // Users are counted by group number, not by name, each time a group is shown.
  const TPowerSystem::TLimitGroupUsers users = ps_.CountLimitGroupUsers(g->GetNumber());
  busUsage_->setText(Usage(users.Buses));
  lineUsage_->setText(Usage(users.Branches));
  interfaceUsage_->setText(Usage(users.Interfaces));
  SetCostRows(FillLimitCostGrid(g->GetLimitCosts()));
  useCost_->setChecked(g->GetUseLimitCost());
  // Needed even though the check box is connected to the grid: when the new group has the same
  // setting as the last one, no toggled signal is sent.
  costGrid_->setEnabled(useCost_->isChecked());
}

// The counterpart of ShowValues: whatever is converted there must be converted back here. It
// writes into the session's current group, so it has to run before the session switches to another
// one.
void TLimitGroupDialog::StoreValues() {
  TLimitSet* g = session_.Current();
  if (!g) return;
  g->SetDisabled(disabled_->isChecked());
  // The percentage becomes a fraction in single precision, so 85 is stored as the float nearest to
  // 0.85.
  g->SetInterfacePercent(0, static_cast<float>(interfacePercent_->value() / 100.0));
  g->SetInterfacePercent(1, static_cast<float>(nomogramPercent_->value() / 100.0));
  g->SetInterfaceRateSet(0, interfaceRateSet_->currentIndex() + 1);
  g->SetInterfaceRateSet(1, interfaceCtgRateSet_->currentIndex() + 1);
  g->SetLinePercent(static_cast<float>(linePercent_->value() / 100.0));
  g->SetAmpMVA(ampMVA_->isChecked() ? KyLimitAmpMVA : KyLimitMVA);
  g->SetEndMonitor(endMonitor_->currentIndex() == 1 ? KyLimitEndLower : KyLimitEndHigher);
  g->SetLineRateSet(0, lineRateSet_->currentIndex() + 1);
  g->SetLineRateSet(1, lineCtgRateSet_->currentIndex() + 1);
  // The low set comes first in this call although the high list stands first on the page; both are
  // plain numbers, so the compiler would not notice a swap.
  g->SetBusRateSets(busLowRateSet_->currentIndex() + 1, busHighRateSet_->currentIndex() + 1);
  g->SetPULimits(static_cast<float>(puLow_->value()), static_cast<float>(puHigh_->value()));
  g->SetLowVSuspectCutoff(static_cast<float>(lowVoltageFlag_->value()));
  g->SetLowVoltIncludesDisconnected(includeDead_->isChecked());
  // Replaces the whole curve of the group, even when the use of the cost is switched off, so the
  // rows survive switching it off.
  g->LimitCosts() = ReadLimitCostGrid(CostRows());
  g->SetUseLimitCost(useCost_->isChecked());
  // Tells the session that the group now holds the entered values, which matters to a later
  // Cancel.
  session_.Stored();
}

std::vector<TLimitCostGridRow> TLimitGroupDialog::CostRows() const {
  std::vector<TLimitCostGridRow> rows;
  const auto text = [this](int r, int c) {
    // QTableWidget returns null for a cell that never got an item; such a cell counts as empty
    // text.
    const QTableWidgetItem* item = costGrid_->item(r, c);
    return item ? item->text().toStdString() : std::string();
  };
  for (int r = 0; r < costGrid_->rowCount(); ++r) rows.push_back({text(r, 0), text(r, 1)});
  return rows;
}

// The table owns the items and deletes one that is replaced or whose row is cut off, so no item
// pointer may be kept across this call.
void TLimitGroupDialog::SetCostRows(const std::vector<TLimitCostGridRow>& rows) {
  costGrid_->setRowCount(static_cast<int>(rows.size()));
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    costGrid_->setItem(r, 0, new QTableWidgetItem(QString::fromStdString(rows[static_cast<std::size_t>(r)].Flow)));
    costGrid_->setItem(r, 1, new QTableWidgetItem(QString::fromStdString(rows[static_cast<std::size_t>(r)].Cost)));
  }
}

void TLimitGroupDialog::okClick() {
  // The check works on this copy and may change it. The rows go back into the grid before the
  // result is looked at: StoreValues reads the grid again, and after a refusal the user sees the
  // rows as checked.
  std::vector<TLimitCostGridRow> rows = CostRows();
  const bool rising = CheckLimitCostGrid(rows);
  SetCostRows(rows);
  if (!rising) {
    KyMessageDlg(Msg("KYS_Msg_PiecewiseLinearCurveisnotstrictlyincreasingPleasec"), KyDlgError, KyBtnOK, 0, KyResultOK, false);
    return;
  }
  StoreValues();
  accept();
}

// Reads nothing from the controls, so entries made since the last store are dropped.
void TLimitGroupDialog::cancelClick() {
  session_.Cancel();
  reject();
}

void TLimitGroupDialog::LimitGroupNameChange(int index) {
  TLimitSet* chosen = ps_.GetLimitSetByIndex(index);
  // Choosing the current group again, or an index without a group, neither stores nor reloads
  // anything.
  if (!chosen || chosen == session_.Current()) return;
  // The order matters: the controls still show the old group, so they are stored while it is
  // current, then the session switches, then the new group is shown. Switching first would write
  // the old group's values into the new one.
  StoreValues();
  session_.SwitchTo(chosen->GetName());
  ShowValues();
}

// One routine for both buttons, differing in the texts and in the session call. The session judges
// the name, and the dialog acts on its verdict.
void TLimitGroupDialog::AddNewClick(bool rename) {
  TLimitSet* g = session_.Current();
  const std::u16string caption = Msg(rename ? "KYS_Msg_RenameLimitGroup" : "KYS_Msg_NewLimitGroup");
  std::u16string prompt = Msg(rename ? "KYS_Msg_EnterNewNameForLimitGroup" : "KYS_Msg_EnterNewLimitGroupName");
  // For a rename the present name is appended to the prompt; the input field itself starts empty.
  if (rename && g) prompt += UTF8ToWide(g->GetName());
  const std::optional<std::string> answer = KyInputQuery(caption, prompt, std::string());
  // No answer means the question was dismissed, which is different from an empty name; an empty
  // name is passed to the session to judge.
  if (!answer) return;
  const TLimitGroupNameVerdict verdict = rename ? session_.Rename(*answer) : session_.Add(*answer);
  if (verdict == TLimitGroupNameVerdict::Duplicate) {
    const std::string key = "KYS_Msg_NewNameMustBeUniqueLimitSetAlreadyExists";
    KyMessageBox(GetMsgText(kSection, key + ":2"), GetMsgText(kSection, key + ":1"));
    return;
  }
  // The list must be filled again to show the new name. Any verdict other than a duplicate or an
  // accepted name leaves the dialog unchanged without a message.
  if (verdict == TLimitGroupNameVerdict::Accepted) ShowValues();
}

}  // namespace ky
