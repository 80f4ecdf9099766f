/*
 * Two Qt pages stand between the reserve data of a case and its user. Load asks the KyLoad
 * functions for a plain value struct and spreads it over the controls, Values gathers the controls
 * back into such a struct, and Store hands that to the KyStore functions, so edits stay in the
 * widgets until Store is called. Each page has an UpdateEnabling that derives what can be edited
 * from the check boxes; it runs on their toggles and again at the end of each Load.
 */
#include "analysis/economics/forms/ReservePageForms.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "foundation/CaptionPlaceholders.h"
#include "foundation/StringClass.h"
#include "network/groups/BusGroupReserves.h"
#include "objects/KyObject.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// Captions holding placeholder runs such as "$$$" or "ppp" have to pass through here to be
// replaced; fixed captions are given to Qt directly.
QString Expand(const char* text) { return QString::fromStdU16String(ExpandCaptionPlaceholders(UTF8ToWide(text))); }

// The box clamps and rounds what is put in, so a loaded 12.346 reads back as 12.35 and a negative
// amount as 0.
QDoubleSpinBox* Amount() {
  auto* box = new QDoubleSpinBox;
  box->setRange(0, 99999);
  box->setSingleStep(0.1);
  box->setDecimals(2);
  return box;
}

// Read-only rather than disabled, so a result can still be selected and copied.
QLineEdit* ReadOnly() {
  auto* edit = new QLineEdit;
  edit->setReadOnly(true);
  return edit;
}

// Starts without rows; FillCurve sets their number from the loaded curve.
QTableWidget* CurveTable() {
  auto* table = new QTableWidget(0, 2);
  table->setHorizontalHeaderLabels({QStringLiteral("MW"), QStringLiteral("Price")});
  table->horizontalHeader()->setDefaultSectionSize(80);
  return table;
}

// Setting the row count first drops the surplus rows of a longer curve loaded before. The table
// owns the new items and deletes the ones they replace.
void FillCurve(QTableWidget* table, const std::vector<TKyCurveRow>& rows) {
  table->setRowCount(static_cast<int>(rows.size()));
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    table->setItem(i, 0, new QTableWidgetItem(QString::number(rows[static_cast<std::size_t>(i)].MW)));
    table->setItem(i, 1, new QTableWidgetItem(QString::number(rows[static_cast<std::size_t>(i)].Price)));
  }
}

// Keeps the row order and skips a row with a missing cell or with text that is not a number: rows
// 100/5, abc/4 and 200/3 give the two points (100, 5) and (200, 3).
std::vector<TKyCurveRow> ReadCurve(const QTableWidget* table) {
  std::vector<TKyCurveRow> rows;
  for (int i = 0; i < table->rowCount(); ++i) {
    const QTableWidgetItem* mw = table->item(i, 0);
    const QTableWidgetItem* price = table->item(i, 1);
    if (!mw || !price) continue;
    bool okMW = false;
    bool okPrice = false;
    const double m = mw->text().toDouble(&okMW);
    const double p = price->text().toDouble(&okPrice);
    if (okMW && okPrice) rows.push_back({m, p});
  }
  return rows;
}

// Only the edit triggers change, so a curve that is not enforced can still be scrolled, selected
// and read.
void SetReadOnly(QTableWidget* table, bool readOnly) {
  table->setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers : QAbstractItemView::AllEditTriggers);
}

}  // namespace

// ---------------------------------------------------------------------------------------

TfrmOPFReserveBids::TfrmOPFReserveBids(QWidget* tabSheet) : QWidget(tabSheet) {
  // The controls are made without a parent; adding them to the form layouts, and the boxes to the
  // page's layout, gives them their owners.
  setWindowTitle(QStringLiteral("OPF Reserve Market Bids"));
  regBox_ = new QGroupBox(QStringLiteral("OPF Regulating Reserves"));
  auto* reg = new QFormLayout(regBox_);
  regAvailable_ = new QCheckBox(QStringLiteral("Available for Regulating Reserves"));
  regPrice_ = Amount();
  regMaxUp_ = Amount();
  regMaxDown_ = Amount();
  regUp_ = ReadOnly();
  regDown_ = ReadOnly();
  reg->addRow(regAvailable_);
  reg->addRow(Expand("Price [$$$/ppph]"), regPrice_);
  reg->addRow(Expand("Maximum ppp Increase"), regMaxUp_);
  reg->addRow(Expand("Maximum ppp Decrease"), regMaxDown_);
  reg->addRow(Expand("Up Reserve ppp"), regUp_);
  reg->addRow(Expand("Down Reserve ppp"), regDown_);

  ctgBox_ = new QGroupBox(QStringLiteral("OPF Contingency Reserves"));
  auto* ctg = new QFormLayout(ctgBox_);
  spinAvailable_ = new QCheckBox(QStringLiteral("Available"));
  suppAvailable_ = new QCheckBox(QStringLiteral("Available"));
  spinPrice_ = Amount();
  spinMax_ = Amount();
  suppPrice_ = Amount();
  suppMax_ = Amount();
  spin_ = ReadOnly();
  supp_ = ReadOnly();
  // Both availability boxes carry the same text, so the label before each is what tells the
  // spinning rows from the supplemental ones.
  ctg->addRow(new QLabel(QStringLiteral("Spinning")), spinAvailable_);
  ctg->addRow(Expand("Price [$$$/ppph]"), spinPrice_);
  ctg->addRow(Expand("Max ppp Increase"), spinMax_);
  ctg->addRow(Expand("Reserve ppp"), spin_);
  ctg->addRow(new QLabel(QStringLiteral("Supplemental")), suppAvailable_);
  ctg->addRow(Expand("Price [$$$/ppph]"), suppPrice_);
  ctg->addRow(Expand("Max ppp Increase"), suppMax_);
  ctg->addRow(Expand("Reserve ppp"), supp_);

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(4);
  layout->addWidget(regBox_, 0, Qt::AlignTop);
  layout->addWidget(ctgBox_, 0, Qt::AlignTop);
  // Connected only after every control exists, because UpdateEnabling touches nearly all of them.
  for (QCheckBox* box : {regAvailable_, spinAvailable_, suppAvailable_})
    connect(box, &QCheckBox::toggled, this, &TfrmOPFReserveBids::UpdateEnabling);
  // A layout already on the sheet is reused, since a widget can have only one. The explicit show
  // is needed because a child added to a visible parent stays hidden otherwise.
  if (tabSheet) {
    auto* sheetLayout = tabSheet->layout() ? tabSheet->layout() : new QVBoxLayout(tabSheet);
    sheetLayout->addWidget(this);
    show();
  }
  // Gives the controls, the result texts and loaded_ a defined state before an element is chosen.
  Load(nullptr);
}

void TfrmOPFReserveBids::Load(const TPSShuntObjectWithOPFReserve* element) {
  const TKyReserveOfferPageValues v = KyLoadReserveOfferPage(element);
  // Kept whole because Values starts from this copy; the result texts are never read back from
  // their edits.
  loaded_ = v;
  regAvailable_->setChecked(v.RegAvailable);
  spinAvailable_->setChecked(v.SpinAvailable);
  suppAvailable_->setChecked(v.SuppAvailable);
  regPrice_->setValue(v.RegPrice);
  spinPrice_->setValue(v.SpinPrice);
  suppPrice_->setValue(v.SuppPrice);
  regMaxUp_->setValue(v.RegMaxUp);
  regMaxDown_->setValue(v.RegMaxDown);
  spinMax_->setValue(v.SpinMax);
  suppMax_->setValue(v.SuppMax);
  regUp_->setText(QString::fromStdString(v.RegUp));
  regDown_->setText(QString::fromStdString(v.RegDown));
  spin_->setText(QString::fromStdString(v.Spin));
  supp_->setText(QString::fromStdString(v.Supp));
  // The toggled signal fires only when a check state changes, so a load that leaves the boxes as
  // they were would not refresh the enabling by itself.
  UpdateEnabling();
}

void TfrmOPFReserveBids::Store(TPSShuntObjectWithOPFReserve* element) const {
  KyStoreReserveOfferPage(element, Values());
}

TKyReserveOfferPageValues TfrmOPFReserveBids::Values() const {
  // Fields without an editable control, such as the four results, pass through as loaded; the rest
  // are overwritten below.
  TKyReserveOfferPageValues v = loaded_;
  v.RegAvailable = regAvailable_->isChecked();
  v.SpinAvailable = spinAvailable_->isChecked();
  v.SuppAvailable = suppAvailable_->isChecked();
  v.RegPrice = regPrice_->value();
  v.SpinPrice = spinPrice_->value();
  v.SuppPrice = suppPrice_->value();
  v.RegMaxUp = regMaxUp_->value();
  v.RegMaxDown = regMaxDown_->value();
  v.SpinMax = spinMax_->value();
  v.SuppMax = suppMax_->value();
  return v;
}

// The check boxes themselves stay enabled, so a group can be switched on again. Ticking
// supplemental alone also opens the spinning price and maximum.
void TfrmOPFReserveBids::UpdateEnabling() {
  const bool reg = regAvailable_->isChecked();
  // The list type is spelled out because spin boxes and line edits are different pointer types,
  // from which a plain braced list could not be deduced.
  for (QWidget* w : std::initializer_list<QWidget*>{regPrice_, regMaxUp_, regMaxDown_, regUp_, regDown_})
    w->setEnabled(reg);
  const bool ctg = spinAvailable_->isChecked() || suppAvailable_->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{spinPrice_, spinMax_, suppPrice_, suppMax_, spin_, supp_})
    w->setEnabled(ctg);
}

// ---------------------------------------------------------------------------------------

TfrmOPFBGReservesForm::TfrmOPFBGReservesForm(QWidget* parent) : QWidget(parent) {
  auto* box = new QGroupBox(QStringLiteral("Reserve Requirement Curves"));
  auto* boxLayout = new QVBoxLayout(box);
  pages_ = new QTabWidget;
  boxLayout->addWidget(pages_);
  // Index 0, 1 and 2 means operating, regulating and contingency in both text arrays and in
  // enforce_ and grids_; Load, Values and UpdateEnabling rely on that order.
  const char* titles[] = {"Operating", "Regulating", "Contingency"};
  const char* checks[] = {"Enforce Operating Reserve Requirement in OPF",
                          "Enforce Regulating Reserve Requirements in OPF",
                          "Enforce Contingency Reserve Requirements in OPF"};
  for (int k = 0; k < 3; ++k) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    enforce_[k] = new QCheckBox(QString::fromUtf8(checks[k]));
    layout->addWidget(enforce_[k]);
    // The spinning percentage belongs to the contingency page alone. Its "%" suffix is display
    // only and not part of value().
    if (k == 2) {
      auto* row = new QHBoxLayout;
      spinPercent_ = new QCheckBox(QStringLiteral("Enforce Spinning Percentage at :"));
      percent_ = new QDoubleSpinBox;
      percent_->setRange(0, 100);
      percent_->setSingleStep(1);
      percent_->setSuffix(QStringLiteral("%"));
      row->addWidget(spinPercent_);
      row->addWidget(percent_);
      layout->addLayout(row);
      connect(spinPercent_, &QCheckBox::toggled, this, &TfrmOPFBGReservesForm::UpdateEnabling);
    }
    grids_[k] = CurveTable();
    layout->addWidget(grids_[k]);
    pages_->addTab(page, QString::fromUtf8(titles[k]));
    connect(enforce_[k], &QCheckBox::toggled, this, &TfrmOPFBGReservesForm::UpdateEnabling);
  }
  // The seven columns match the seven strings in each row that KyReserveResultRows answers.
  results_ = new QTableWidget(6, 7);
  results_->setHorizontalHeaderLabels({QString(), QStringLiteral("Enforce"), QStringLiteral("Cleared MW"),
                                       QStringLiteral("Max Reserve MW"), QStringLiteral("Hourly Cost $/hr"),
                                       QStringLiteral("Price $/MWh"), QStringLiteral("Hourly Benefit $/hr")});
  pages_->addTab(results_, QStringLiteral("Results"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(box);
  // Has to wait until the loop has made all three grids and the percentage controls.
  UpdateEnabling();
}

void TfrmOPFBGReservesForm::Load(const TOPFReserveMarketConstraint& record, const TKyObject* element) {
  const TKyReserveRequirementPageValues v = KyLoadReserveRequirementPage(record);
  enforce_[0]->setChecked(v.EnforceOperating);
  enforce_[1]->setChecked(v.EnforceRegulating);
  enforce_[2]->setChecked(v.EnforceContingency);
  spinPercent_->setChecked(v.EnforceSpinPercent);
  percent_->setValue(v.SpinPercent);
  FillCurve(grids_[0], v.Operating);
  FillCurve(grids_[1], v.Regulating);
  FillCurve(grids_[2], v.Contingency);
  UpdateEnabling();
  // The requirement comes from the record and the results from the element; without an element the
  // results table keeps what it had.
  if (!element) return;
  const std::vector<std::array<std::string, 7>> rows = KyReserveResultRows(*element);
  for (int r = 0; r < static_cast<int>(rows.size()); ++r)
    for (int c = 0; c < 7; ++c) {
      auto* item = new QTableWidgetItem(QString::fromStdString(rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]));
      item->setFlags(item->flags() & ~Qt::ItemIsEditable);
      // Column 1 is "Enforce"; on the third and fourth rows that cell is also greyed, while the
      // other cells are merely not editable.
      if (c == 1 && (r == 2 || r == 3)) item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
      results_->setItem(r, c, item);
    }
}

// Unlike the offer page, this starts from a fresh struct. Curves are read whether or not they are
// enforced, so clearing a check box does not discard its points.
TKyReserveRequirementPageValues TfrmOPFBGReservesForm::Values() const {
  TKyReserveRequirementPageValues v;
  v.EnforceOperating = enforce_[0]->isChecked();
  v.EnforceRegulating = enforce_[1]->isChecked();
  v.EnforceContingency = enforce_[2]->isChecked();
  v.EnforceSpinPercent = spinPercent_->isChecked();
  v.SpinPercent = percent_->value();
  v.Operating = ReadCurve(grids_[0]);
  v.Regulating = ReadCurve(grids_[1]);
  v.Contingency = ReadCurve(grids_[2]);
  return v;
}

// Checks the same Values that Store would write, so a dialog can ask before it stores anything.
std::vector<std::string> TfrmOPFBGReservesForm::Refusals(TKyObject* owner) const {
  return KyReserveRequirementPageRefusals(owner, Values());
}

std::vector<std::string> TfrmOPFBGReservesForm::Store(TOPFReserveMarketConstraint& record, TKyObject* owner) const {
  std::vector<std::string> messages;
  // The store finishes and collects its refusals first; the messages are shown afterwards, so no
  // message box interrupts the writing.
  KyStoreReserveRequirementPage(record, owner, Values(), messages);
  for (const std::string& m : messages) KyShowMessage(UTF8ToWide(m), false);
  return messages;
}

void TfrmOPFBGReservesForm::UpdateEnabling() {
  // The percentage needs both ticks: with contingency on and spinning off, the spinning box can be
  // ticked but the number stays disabled. Clearing contingency disables both and keeps the
  // spinning tick.
  for (int k = 0; k < 3; ++k) SetReadOnly(grids_[k], !enforce_[k]->isChecked());
  spinPercent_->setEnabled(enforce_[2]->isChecked());
  percent_->setEnabled(enforce_[2]->isChecked() && spinPercent_->isChecked());
}

}  // namespace ky
