// The model refinement and flat-start dialogs (see FixVoltModelForm.h).
#include "analysis/networktools/forms/FixVoltModelForm.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <set>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "network/groups/Area.h"
#include "network/groups/Zone.h"
#include "options/CaseInfoOptions.h"
#include "powerflow/RefineVoltageModel.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"
#include "ui/forms/UpDownEdit.h"

namespace ky {

namespace {

// The grids keep a row's YES or NO as caption text, not as a flag: FillGrid writes it, and
// ToggleApply and OkClicked compare against it, through this one lookup. A caption under another
// key would break those comparisons.
QString Cap(std::string_view key) { return QString::fromStdU16String(GetBmcText("FixVoltModel", key)); }

// Makes a bandwidth edit that starts disabled, matching a check box that starts unchecked; the
// box's toggled signal enables it later.
TKyRealUpDownEdit* BandEdit(QWidget* parent, int decimals, double maximum, double increment, double value) {
  auto* edit = new TKyRealUpDownEdit(parent);
  edit->SetDigits(7);
  edit->SetDecimals(decimals);
  edit->SetMaxValue(maximum);
  edit->SetIncrement(increment);
  edit->SetValue(value);
  edit->SetEnabled(false);
  return edit;
}

}  // namespace

// Builds the controls first, then fills both grids, then connects the signals. Nothing in the case
// changes here; that waits for OkClicked.
TfrmFixVoltModel::TfrmFixVoltModel(QWidget* owner, TPowerSystem& ps) : TRootDialogForm(owner), ps_(ps) {
  setWindowTitle("Modify Model for Voltage Studies");
  auto* main = new QVBoxLayout(this);
  auto* action = new QGroupBox("Action", this);
  auto* grid = new QGridLayout(action);
  // The box is a reference to the member pointer, so the call itself sets fixTaps_, fixShunts_ or
  // offAVR_. The edit comes in by value, so the three edits have to exist before the first call.
  auto row = [&](int r, QCheckBox*& box, const char* text, const char* band, TKyRealUpDownEdit* edit, const char* unit) {
    box = new QCheckBox(text, action);
    grid->addWidget(box, r, 0);
    grid->addWidget(new QLabel(band, action), r, 1);
    grid->addWidget(edit, r, 2);
    grid->addWidget(new QLabel(unit, action), r, 3);
    // The edit is the connection's context object, so the connection ends when the edit is
    // destroyed.
    connect(box, &QCheckBox::toggled, edit, [edit](bool on) { edit->SetEnabled(on); });
  };
  tapBW_ = BandEdit(action, 2, 1.0, 0.01, 0.01);
  shuntBW_ = BandEdit(action, 2, 1.0, 0.01, 0.01);
  // Starts at 0.0, so checking the third task without touching the value asks for units with Qmax
  // - Qmin <= 0.
  qBW_ = BandEdit(action, 1, 1000.0, 1.0, 0.0);
  row(0, fixTaps_, "Fix transformer taps for which", "Vmax - Vmin <= ", tapBW_, "pu.");
  row(1, fixShunts_, "Fix shunts for which", "Vmax - Vmin <= ", shuntBW_, "pu.");
  row(2, offAVR_, "Take units off AVR control for which", "Qmax - Qmin <=", qBW_, "MVR");
  main->addWidget(action);
  auto* applyBox = new QGroupBox("Apply to", this);
  auto* applyLayout = new QVBoxLayout(applyBox);
  applyTo_ = new QTabWidget(applyBox);
  areas_ = new QTableWidget(applyTo_);
  zones_ = new QTableWidget(applyTo_);
  applyTo_->addTab(areas_, "Areas");
  applyTo_->addTab(zones_, "Zones");
  applyLayout->addWidget(applyTo_);
  main->addWidget(applyBox, 1);
  auto* buttons = new QHBoxLayout;
  ok_ = new QPushButton("OK", this);
  ok_->setDefault(true);
  close_ = new QPushButton("&Close", this);
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(close_);
  main->addLayout(buttons);

  // The grids are filled once and their cells keep pointers to the areas and zones, so those
  // objects must outlive the last OK of this dialog.
  FillGrid(areas_, false);
  FillGrid(zones_, true);
  applyTo_->setCurrentIndex(0);
  for (QTableWidget* table : {areas_, zones_})
    connect(table, &QTableWidget::cellClicked, this, [this, table](int r, int col) {
      if (col == 2) ToggleApply(table, r);
    });
  connect(ok_, &QPushButton::clicked, this, [this] { OkClicked(); });
  // Close ends with KyResultOK whether or not a refinement ran, so a caller learns of a changed
  // case from Changed(), not from the result code.
  connect(close_, &QPushButton::clicked, this, [this] { done(KyResultOK); });
}

// Fills one grid with a row per area or zone, each set to NO, so that nothing is chosen until the
// user clicks.
void TfrmFixVoltModel::FillGrid(QTableWidget* grid, bool zones) {
  const int count = zones ? ps_.ZoneCount() : ps_.AreaCount();
  grid->setColumnCount(3);
  grid->setHorizontalHeaderLabels({"#", Cap("KYS_Cap_Name"), Cap("KYS_Cap_Apply")});
  grid->verticalHeader()->setVisible(false);
  // Without in-place editing the user can change an Apply cell just by clicking it, which keeps
  // its text to one of the two captions.
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->setRowCount(count);
  const std::int32_t color = TKyCaseInfoOptions::getCaseInfoToggleColor();
  // The colour is packed with red in the lowest byte: 0xFF0000 gives red 0, green 0, blue 255.
  const QColor toggle(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
  for (int i = 0; i < count; ++i) {
    // Groups are numbered from 1 and grid rows from 0, so row 0 shows group 1. Both sides are cast
    // to the base class because the conditional operator finds no common type for two sibling
    // pointers.
    const TBusGroup* group = zones ? static_cast<const TBusGroup*>(ps_.GetZone(i + 1))
                                   : static_cast<const TBusGroup*>(ps_.GetArea(i + 1));
    // A null group leaves its number and name blank but keeps its row, so the later rows stay
    // aligned with their group index.
    grid->setItem(i, 0, new QTableWidgetItem(group ? QString::number(group->GetNumber()) : QString()));
    grid->setItem(i, 1, new QTableWidgetItem(group ? QString::fromStdString(group->GetName()) : QString()));
    auto* apply = new QTableWidgetItem(Cap("KYS_Cap_NO"));
    apply->setForeground(toggle);
    // The pointer is stored as a TBusGroup* turned into void*, so it must be read back as
    // TBusGroup* before any cast to TArea or TZone.
    apply->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(const_cast<TBusGroup*>(group))));
    grid->setItem(i, 2, apply);
  }
}

// The clicked cell alone decides the new text, and the selected rows copy it instead of toggling
// one by one. With rows 2, 3 and 4 selected as NO, YES, NO, a click on row 2 sets all three to
// YES.
void TfrmFixVoltModel::ToggleApply(QTableWidget* grid, int row) {
  QTableWidgetItem* cell = grid->item(row, 2);
  if (!cell) return;
  const QString text = cell->text().compare(Cap("KYS_Cap_NO"), Qt::CaseInsensitive) == 0 ? Cap("KYS_Cap_YES")
                                                                                       : Cap("KYS_Cap_NO");
  cell->setText(text);
  std::set<int> rows;
  // Selected ranges may overlap in rows, as when single cells of several columns are selected; the
  // set keeps each row once.
  for (const QTableWidgetSelectionRange& range : grid->selectedRanges())
    for (int r = range.topRow(); r <= range.bottomRow(); ++r) rows.insert(r);
  for (int r : rows)
    if (QTableWidgetItem* other = grid->item(r, 2)) other->setText(text);
}

// Reads both grids, whichever tab is showing, and hands the chosen groups to the refinement. The
// dialog stays open, so this can run again with other settings.
void TfrmFixVoltModel::OkClicked() {
  if (!fixTaps_->isChecked() && !fixShunts_->isChecked() && !offAVR_->isChecked()) {
    KyShowMessage(GetMsgText("FixVoltModel", "KYS_Msg_YouhavenotspecifiedwhatyouwanttodoPleaseselectoneo"), false);
    return;
  }
  std::vector<const TArea*> areas;
  std::vector<const TZone*> zones;
  // Takes the group type from the list: a vector of const TArea* gives T = TArea. The grid passed
  // must therefore hold the same kind of group as the list, since the static_cast below checks
  // nothing.
  auto collect = [&](QTableWidget* grid, auto& list) {
    using T = std::remove_cv_t<std::remove_pointer_t<typename std::remove_reference_t<decltype(list)>::value_type>>;
    for (int r = 0; r < grid->rowCount(); ++r) {
      const QTableWidgetItem* cell = grid->item(r, 2);
      if (cell && cell->text().compare(Cap("KYS_Cap_YES"), Qt::CaseInsensitive) == 0)
        if (auto* group = static_cast<TBusGroup*>(cell->data(Qt::UserRole).value<void*>()))
          list.push_back(static_cast<const T*>(group));
    }
  };
  collect(areas_, areas);
  collect(zones_, zones);
  std::string message;
  // Each run overwrites changed_, while a refused OK leaves it as it was. With no row on YES the
  // call is still made, with two empty lists. The bandwidths are passed even for unchecked tasks;
  // the three flags carry the choice.
  changed_ = RefineVoltageModel(ps_, areas, zones, fixTaps_->isChecked(), fixShunts_->isChecked(),
                                offAVR_->isChecked(), static_cast<float>(tapBW_->Value()),
                                static_cast<float>(shuntBW_->Value()), static_cast<float>(qBW_->Value()), true,
                                message);
}

// ---------------------------------------------------------------------------------------
// Flat start

TfrmFlatStartOptions::TfrmFlatStartOptions(QWidget* owner) : TRootDialogForm(owner) {
  setWindowTitle("Flat Start Options");
  auto* main = new QVBoxLayout(this);
  caption_ = new QPlainTextEdit(this);
  caption_->setReadOnly(true);
  caption_->setPlainText(QString::fromStdU16String(GetBmcText("FlatStart", "KYS_Cap_ChooseOptions")));
  main->addWidget(caption_);
  voltageFlat_ = new QCheckBox("Set Voltages = Setpoints and Angles = slack angle", this);
  phaseMiddle_ = new QCheckBox("Set Phase Shifter Angles To Middle Of Range", this);
  shuntMax_ = new QCheckBox("Increase Switched Shunts MVAR half way to maximum", this);
  ltcMiddle_ = new QCheckBox("Set LTC Transformer Taps To Middle Of Range", this);
  genInRange_ = new QCheckBox("Bring Generator MVAR outputs within their limits", this);
  voltageFlat_->setChecked(true);
  genInRange_->setChecked(true);
  // Checked and disabled: the user sees that this step belongs to a flat start but can't turn it
  // off. ApplyFlatStartChoices accordingly has no parameter for it.
  genInRange_->setEnabled(false);
  for (QCheckBox* box : {voltageFlat_, phaseMiddle_, shuntMax_, ltcMiddle_, genInRange_}) main->addWidget(box);
  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton("OK", this);
  auto* cancel = new QPushButton("Cancel", this);
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  main->addLayout(buttons);
  // The dialog applies nothing itself. It ends with a result code and leaves the choices to be
  // read from the boxes.
  connect(ok, &QPushButton::clicked, this, [this] { done(KyResultOK); });
  connect(cancel, &QPushButton::clicked, this, [this] { done(KyResultCancel); });
}

// The choices arrive as voltages, phase shifters, shunts, taps but are passed on as voltages,
// shunts, taps, phase shifters. All are bool, so the compiler would not notice a swap.
void ApplyFlatStartChoices(TPowerSystem& ps, bool voltages, bool phaseShifters, bool shunts, bool ltcTaps) {
  ps.ResetToFlatStart(false, false, voltages, shunts, ltcTaps, phaseShifters);
  auto log = [](std::string_view key) { AddMessageToLog(GetLogText("FlatStart", key), true); };
  if (voltages) log("KYS_Log_CaseVoltagesSetToFlatStart");
  if (shunts) log("KYS_Log_ControllableSSSetToMaxMVAR");
  if (ltcTaps) log("KYS_Log_ControllableLTCTransfSetToMiddle");
  if (phaseShifters) log("KYS_Log_ControllablePhaseShiftersToMiddle");
  // Written without a condition: with all four choices false, this is the one line logged.
  log("KYS_Log_GenMVARBroughtToInsideLimits");
}

}  // namespace ky
