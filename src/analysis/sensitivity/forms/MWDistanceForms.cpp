// The MW x distance dialog and its options (see MWDistanceForms.h).
#include "analysis/sensitivity/forms/MWDistanceForms.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <array>
#include <optional>
#include <string>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "grids/CaseGridLayouts.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "grids/forms/KyStringGridView.h"
#include "network/groups/Area.h"
#include "network/groups/Zone.h"
#include "objects/GridLayoutContainer.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// Runs the MW times distance calculation from a modal dialog and shows the results by area and by
// zone. TfrmMWMile gathers the transfer size, the length table and the estimate choices, writes
// all but the size into the caller's options, calls CalculateMWDistance and redraws both grids.
// TfrmMWMileOptions edits the cutoff and flow rules in the same options object, so accepted
// changes count from the next calculation. Both dialogs hold the options by reference, so the
// object must outlive them, and cancelling the main dialog does not undo what Calculate or an
// accepted options dialog has written.
constexpr int kMWDistanceFormsHelpContext = 1916;
constexpr int kOptionsHelpContext = 1917;

// Removes blanks around a formatted number, so that an edit or a table cell starts with the
// digits.
QString Trimmed(const std::string& text) { return QString::fromStdString(text).trimmed(); }

void NoHelp() { KyShowMessage(GetMsgText("KySGStringsForm", "KYS_Msg_Errorhelptopicnotfound"), false); }

// Cancel and Help are wired here, but OK is handed back unconnected through the reference, because
// the dialogs treat it differently: the options dialog must pass Apply first, while the main
// dialog accepts at once.
QHBoxLayout* ButtonRow(QDialog* dialog, QPushButton*& ok) {
  ok = new QPushButton("OK", dialog);
  ok->setDefault(true);
  auto* cancel = new QPushButton("Cancel", dialog);
  auto* help = new QPushButton("Help", dialog);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  QObject::connect(help, &QPushButton::clicked, dialog, [] { NoHelp(); });
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(ok);
  row->addWidget(cancel);
  row->addWidget(help);
  return row;
}

}  // namespace

// The main dialog calls this before it makes its grids, whose constructors ask for the layouts by
// number. A further call finds both layouts and changes nothing.
void RegisterMWDistanceGridLayouts() {
  TKyStringGridCustContainer& layouts = KyGridLayouts();
  if (!layouts.LayoutOfGrid(KyGridAreaMWMile)) layouts.CreateLayout("AreaMWMile", KyGridAreaMWMile, &TArea::StaticClass());
  if (!layouts.LayoutOfGrid(KyGridZoneMWMile)) layouts.CreateLayout("ZoneMWMile", KyGridZoneMWMile, &TZone::StaticClass());
}

TKyAreaMWMileStringGrid::TKyAreaMWMileStringGrid(TPowerSystem* ps)
    : TKyAreaStringGrid(ps, 90, KyProgramLayout(KyGridAreaMWMile)) {}

// The entries name just a field and leave the remaining column settings at their defaults.
void TKyAreaMWMileStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  KyAddDefaultColumns(layout, {{"AreaNum"}, {"AreaName"}, {"MWDistance"}}, defaultColumnWidth_, true);
}

TKyZoneMWMileStringGrid::TKyZoneMWMileStringGrid(TPowerSystem* ps)
    : TKyZoneStringGrid(ps, 90, KyProgramLayout(KyGridZoneMWMile)) {}

void TKyZoneMWMileStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  KyAddDefaultColumns(layout, {{"ZoneNum"}, {"ZoneName"}, {"MWDistance"}}, defaultColumnWidth_, false);
}

// ---- Options ----

TfrmMWMileOptions::TfrmMWMileOptions(QWidget* owner, TMWDistanceOptions& options)
    : TRootDialogForm(owner), options_(options) {
  setWindowTitle("MW*Distance Options");
  setModal(true);
  setProperty("helpContext", kOptionsHelpContext);
  // The cutoff is stored as a fraction and edited in percent: 0.05 appears as 5 percent, and Apply
  // divides by 100 again.
  cutoff_ = new QLineEdit(Trimmed(FormatRealWithDecimals(4, 1, options.PTDFCutoff * 100)), this);
  auto* cutoffRow = new QHBoxLayout;
  cutoffRow->addWidget(new QLabel("Omit branches having PTDF <", this));
  cutoffRow->addWidget(cutoff_);
  cutoffRow->addWidget(new QLabel("%", this));
  cutoffRow->addStretch(1);
  justTies_ = new QCheckBox("Include tie lines only", this);
  justTies_->setChecked(options.JustTies);
  internal_ = new QGroupBox("Internal Flows", this);
  onlyIncreases_ = new QCheckBox("Include flow increases only", internal_);
  onlyIncreases_->setChecked(options.OnlyIncreases);
  deduct_ = new QCheckBox("Deduct flow reductions", internal_);
  deduct_->setChecked(options.DeductReductions);
  auto* internalLayout = new QVBoxLayout(internal_);
  internalLayout->addWidget(onlyIncreases_);
  internalLayout->addWidget(deduct_);
  QPushButton* ok = nullptr;
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(cutoffRow);
  layout->addWidget(justTies_);
  layout->addWidget(internal_);
  layout->addLayout(ButtonRow(this, ok));
  // The internal flow rules can be edited only while the tie-lines-only box is off. Disabling the
  // group also disables its two boxes but keeps their check marks, and Apply still stores them.
  const auto ties = [this] { internal_->setEnabled(!justTies_->isChecked()); };
  connect(justTies_, &QCheckBox::toggled, this, ties);
  // toggled is not emitted for the state set before the connection, so the first state of the
  // group is set by this call.
  ties();
  // The dialog closes only when Apply succeeds; after a refusal it stays open with the entries as
  // typed.
  connect(ok, &QPushButton::clicked, this, [this] {
    if (Apply()) accept();
  });
}

bool TfrmMWMileOptions::Apply() {
  // Parsed before anything is stored. If it came after the assignments, a refusal would leave some
  // of the options changed and the cutoff old.
  const std::optional<double> percent = WholeTextToReal(TrimBlankView(cutoff_->text().toStdString()));
  if (!percent) {
    KyShowMessage(GetMsgText("MWMileOpt", "KYS_Msg_ThePTDFcutoffyouhaveenteredisinvalidItmustbeanumbe"), false);
    cutoff_->setFocus();
    return false;
  }
  options_.JustTies = justTies_->isChecked();
  options_.OnlyIncreases = onlyIncreases_->isChecked();
  options_.DeductReductions = deduct_->isChecked();
  // Back from percent to fraction: an entry of 5 is stored as 0.05.
  options_.PTDFCutoff = *percent / 100.0;
  return true;
}

// ---- The dialog ----

TfrmMWMile::TfrmMWMile(QWidget* owner, const QString& sinkText, const QString& sourceText, TPowerSystem& ownerCase,
                       TMWDistanceOptions& options)
    : TRootDialogForm(owner), case_(ownerCase), options_(options) {
  setWindowTitle("MW * Distance Calculations");
  setModal(true);
  setProperty("helpContext", kMWDistanceFormsHelpContext);
  RegisterMWDistanceGridLayouts();
  areaGrid_ = std::make_unique<TKyAreaMWMileStringGrid>(&case_);
  areaGrid_->AfterConstruction();
  zoneGrid_ = std::make_unique<TKyZoneMWMileStringGrid>(&case_);
  zoneGrid_->AfterConstruction();

  size_ = new QLineEdit("1", this);
  source_ = new QLineEdit(sourceText, this);
  // Source and sink are shown for information. Calculate passes neither text on, so editing them
  // would have no effect on the result.
  source_->setReadOnly(true);
  sink_ = new QLineEdit(sinkText, this);
  sink_->setReadOnly(true);
  calculate_ = new QPushButton("Calculate", this);
  auto* top = new QFormLayout;
  auto* sizeRow = new QHBoxLayout;
  sizeRow->addWidget(size_);
  sizeRow->addWidget(calculate_);
  top->addRow("Size (MW):", sizeRow);
  top->addRow("Source:", source_);
  top->addRow("Sink:", sink_);

  pages_ = new QTabWidget(this);
  pages_->addTab(new TKyStringGridView(*areaGrid_, pages_), "Areas");
  pages_->addTab(new TKyStringGridView(*zoneGrid_, pages_), "Zones");

  assumptions_ = new QGroupBox("Line Length Assumptions", this);
  auto* note = new QLabel(
      "Korvanto must estimate the lengths of lines whose lengths are not provided.  Use the table below to "
      "specify the values.",
      assumptions_);
  note->setWordWrap(true);
  // Column 0 holds the captions and columns 1 to 12 one length entry each, with kV in row 0 and
  // ohms per length in row 1.
  table_ = new QTableWidget(2, 13, assumptions_);
  table_->horizontalHeader()->hide();
  table_->verticalHeader()->hide();
  table_->setColumnWidth(0, 90);
  for (int c = 1; c < 13; ++c) table_->setColumnWidth(c, 56);
  // Room for two rows of the first row's height, the frame at top and bottom and two spare pixels,
  // so the table takes no more height than it needs.
  table_->setFixedHeight(table_->rowHeight(0) * 2 + 2 * table_->frameWidth() + 2);
  auto* assumptionsLayout = new QVBoxLayout(assumptions_);
  assumptionsLayout->addWidget(note);
  assumptionsLayout->addWidget(table_);
  FillTable();

  load_ = new QPushButton("Load Line Lengths From File ...", this);
  doNotUse_ = new QCheckBox("Do not use length estimates", this);
  always_ = new QCheckBox("Always estimate length", this);
  save_ = new QCheckBox("Save estimates with case", this);
  auto* optionsButton = new QPushButton("Options ...", this);
  auto* lengthRow = new QHBoxLayout;
  lengthRow->addWidget(load_);
  lengthRow->addWidget(doNotUse_);
  lengthRow->addWidget(always_);
  lengthRow->addWidget(save_);
  lengthRow->addStretch(1);
  lengthRow->addWidget(optionsButton);

  QPushButton* ok = nullptr;
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(pages_, 1);
  layout->addWidget(assumptions_);
  layout->addLayout(lengthRow);
  layout->addLayout(ButtonRow(this, ok));

  connect(calculate_, &QPushButton::clicked, this, [this] { Calculate(); });
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(optionsButton, &QPushButton::clicked, this, [this] { ShowOptions(); });
  // This box and the next exclude each other, though both may be off. Clearing the other box emits
  // its own toggled signal, but with on false, so the exchange ends there and EstimatesChanged
  // simply runs twice.
  connect(doNotUse_, &QCheckBox::toggled, this, [this](bool on) {
    if (on) always_->setChecked(false);
    EstimatesChanged();
  });
  connect(always_, &QCheckBox::toggled, this, [this](bool on) {
    if (on) doNotUse_->setChecked(false);
    EstimatesChanged();
  });
  // The name is empty when the user cancels the file dialog, and nothing is loaded then.
  connect(load_, &QPushButton::clicked, this, [this] {
    const QString name = QFileDialog::getOpenFileName(this, "Load Line Lengths", QString(),
                                                      "Text Files (*.txt);;Auxiliary Files (*.aux)");
    if (!name.isEmpty()) LoadLineLengths(name);
  });
  // No box has been toggled yet, so the first enabled and visible states are set here.
  EstimatesChanged();
  areaGrid_->RefreshDisplay();
  zoneGrid_->RefreshDisplay();
  resize(760, 560);
}

// The grids are members and would be destroyed before the QWidget base deletes its children,
// leaving views on dead grids. findChildren searches nested children too and returns its own list,
// so deleting during the loop does not disturb it.
TfrmMWMile::~TfrmMWMile() {
  // The views go before the grids they show.
  for (TKyStringGridView* view : findChildren<TKyStringGridView*>()) delete view;
}

void TfrmMWMile::FillTable() {
  const auto cell = [this](int row, int col, const QString& text, bool header) {
    auto* item = new QTableWidgetItem(text);
    // Caption cells are enabled but neither editable nor selectable; the value cells keep the
    // default flags and can be typed into.
    if (header) item->setFlags(Qt::ItemIsEnabled);
    table_->setItem(row, col, item);
  };
  cell(0, 0, QString::fromStdU16String(GetBmcText("MWMile", "KYS_Cap_kV")), true);
  cell(1, 0, QString::fromStdU16String(GetBmcText("MWMile", "KYS_Cap_OhmsPerLength")), true);
  for (int i = 0; i < 12; ++i) {
    // Entry i goes to column i + 1, past the captions: Lengths[0] fills column 1 and Lengths[11]
    // column 12. A zero value is shown as an empty cell.
    const TMWDistanceLength& entry = options_.Lengths[static_cast<std::size_t>(i)];
    cell(0, i + 1, entry.KV == 0 ? QString() : Trimmed(FormatRealWithDecimals(3, 1, entry.KV)), false);
    cell(1, i + 1, entry.Ohms == 0 ? QString() : Trimmed(FormatRealWithDecimals(5, 3, entry.Ohms)), false);
  }
}

// Without estimates the table has no use, so it is both disabled and hidden, and saving estimates
// is disabled. Loading from a file depends on the always-estimate box instead.
void TfrmMWMile::EstimatesChanged() {
  const bool use = !doNotUse_->isChecked();
  assumptions_->setEnabled(use);
  assumptions_->setVisible(use);
  save_->setEnabled(use);
  load_->setEnabled(!always_->isChecked());
}

bool TfrmMWMile::Calculate() {
  // These three are stored before any check, so they stay in the options even when the size or the
  // table is refused below.
  options_.UseEstimates = !doNotUse_->isChecked();
  options_.AlwaysEstimate = always_->isChecked();
  options_.SaveEstimates = save_->isChecked();
  const std::optional<double> size = WholeTextToReal(TrimBlankView(size_->text().toStdString()));
  if (!size) {
    KyShowMessage(GetMsgText("MWMile", "KYS_Msg_Thesizeofthetransactionmustbespecifiedasanumber"), false);
    return false;
  }
  std::string message;
  // The table is read only when estimates are used, so a bad entry in the hidden table cannot
  // block the calculation.
  if (options_.UseEstimates) {
    // Indexed by entry first and then by row: the ohms cell in table column 3 becomes cells[2][1].
    // A cell without an item stays an empty string.
    std::array<std::array<std::string, 2>, 12> cells{};
    for (int i = 0; i < 12; ++i)
      for (int row = 0; row < 2; ++row)
        if (const QTableWidgetItem* item = table_->item(row, i + 1))
          cells[static_cast<std::size_t>(i)][static_cast<std::size_t>(row)] = item->text().toStdString();
    // A refused table stops here, before the case is calculated and with the grids not redrawn.
    if (!ReadLengthAssumptions(cells, options_.Lengths, message)) {
      KyShowMessage(UTF8ToWide(message), false);
      return false;
    }
  }
  // From here the grids are redrawn whether or not the calculation succeeded, so they show what
  // the case holds afterwards.
  const bool done = CalculateMWDistance(case_, *size, options_, message);
  if (!done) KyShowMessage(UTF8ToWide(message), false);
  areaGrid_->RefreshDisplay();
  zoneGrid_->RefreshDisplay();
  return done;
}

bool TfrmMWMile::LoadLineLengths(const QString& fileName) {
  std::string error;
  // A negative result means refusal; zero and above count as success. The grids are not redrawn,
  // since new lengths enter the results with the next Calculate.
  if (LoadLineLengthsFile(case_, fileName.toStdString(), error) < 0) {
    KyShowMessage(UTF8ToWide(error), false);
    return false;
  }
  return true;
}

// Runs modally on the shared options. OK stores them through Apply before the dialog closes,
// Cancel leaves them alone, and the results on show are not recalculated.
bool TfrmMWMile::ShowOptions() {
  TfrmMWMileOptions dialog(this, options_);
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace ky
