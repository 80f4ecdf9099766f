// The system scaling window (see ScaleForm.h).
#include "case/forms/ScaleForm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QVBoxLayout>

#include <cmath>
#include <fstream>
#include <sstream>
#include <functional>

#include "case/PowerSystem.h"
#include "case/forms/SelectObjectsDialog.h"
#include "files/OptionsAux.h"
#include "foundation/CaptionLookup.h"
#include "foundation/IntegerRangeList.h"
#include "foundation/SafeFileWrite.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/OwnerObject.h"
#include "options/EnvironmentOptions.h"
#include "options/ScalingOptions.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// The order matters: the box rounds to its decimals and clamps to its range when a value is set,
// so both must be in place first. A fresh box has a maximum of 99.99, which would cut larger
// values.
QDoubleSpinBox* NumberEdit(QWidget* owner, int decimals, double minimum, double maximum, double step, double value) {
  auto* edit = new QDoubleSpinBox(owner);
  edit->setDecimals(decimals);
  edit->setRange(minimum, maximum);
  edit->setSingleStep(step);
  edit->setValue(value);
  edit->setKeyboardTracking(false);
  return edit;
}

// Enter in a number-range edit applies it.
class TRangeEnterFilter : public QObject {
 public:
  // The parent owns the filter. Passing the watched edit as parent makes both go away together.
  TRangeEnterFilter(QObject* parent, std::function<void()> action) : QObject(parent), action_(std::move(action)) {}
  // Returning true swallows the key, so Enter does not travel on to the dialog, where it would
  // press the default button and could start a scaling or close the window.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        action_();
        return true;
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> action_;
};

}  // namespace

// Builds the controls, connects the handlers, loads the stored options, then fills the lists and
// sets up the first tab. The handlers are connected before the options are loaded, so they already
// run while the window is incomplete; created_ holds back their recalculation until the end.
TKyScaleForm::TKyScaleForm(QWidget* owner, TPowerSystem& ownerCase) : TRootDialogForm(owner), case_(ownerCase) {
  setWindowTitle("System Scaling");
  // The window deletes itself once closed, so it must be created with new, and the creator must
  // not keep using its pointer after that.
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(false);
  setMinimumSize(640, 450);

  scaleBy_ = new QTabBar(this);
  // The tab order must match the values of TScaleGroupKind, because Kind casts the tab index
  // straight to it.
  for (const char* tab : {"Bus", "Area", "Zone", "Injection Group", "Owners"}) scaleBy_->addTab(tab);

  // Totals: caption, original, factor, new value.
  totalsBox_ = new QGroupBox("Total for Selected Buses", this);
  auto* totalsLayout = new QVBoxLayout(totalsBox_);
  auto* loadGrid = new QGridLayout;
  // The generation and shunt rows share this widget, so SetScaleByMode can hide them in one step
  // for injection groups, leaving the two load rows.
  busShunts_ = new QWidget(totalsBox_);
  auto* shuntGrid = new QGridLayout(busShunts_);
  shuntGrid->setContentsMargins(0, 0, 0, 0);
  const char* rowCaptions[RowCount] = {"Load ppp", "Load qqq", "Generation ppp", "ppp (G)", "qqq (Cap)",
                                       "qqq (Reactor)"};
  for (int r = 0; r < RowCount; ++r) {
    QGridLayout* grid = r < GenMW ? loadGrid : shuntGrid;
    QWidget* parent = r < GenMW ? static_cast<QWidget*>(totalsBox_) : busShunts_;
    const int line = r < GenMW ? r : r - GenMW;
    captions_[r] = new QLabel(rowCaptions[r], parent);
    originals_[r] = new QLineEdit(parent);
    originals_[r]->setReadOnly(true);
    // The factor keeps four decimals and starts at 1.0, meaning no change. The minimum of 0 is
    // lowered for the load rows in injection group mode.
    factors_[r] = NumberEdit(parent, 4, 0, 9999, 0.01, 1.0);
    newValues_[r] = NumberEdit(parent, 2, -1e9, 1e9, 1.0, 0.0);
    grid->addWidget(captions_[r], line, 0);
    grid->addWidget(originals_[r], line, 1);
    grid->addWidget(factors_[r], line, 2);
    grid->addWidget(newValues_[r], line, 3);
    const auto row = static_cast<TRow>(r);
    // editingFinished comes from the user's Enter or loss of focus, not from setValue. The factor
    // and the new value can therefore set each other without starting an endless loop;
    // valueChanged would not allow that.
    connect(factors_[r], &QDoubleSpinBox::editingFinished, this, [this, row] { FactorEntered(row); });
    connect(newValues_[r], &QDoubleSpinBox::editingFinished, this, [this, row] { NewValueEntered(row); });
  }
  totalsLayout->addLayout(loadGrid);
  totalsLayout->addWidget(busShunts_);

  // Options.
  auto* options = new QGroupBox("Options", this);
  auto* optionsLayout = new QVBoxLayout(options);
  auto check = [&](const char* caption) {
    auto* box = new QCheckBox(caption, options);
    optionsLayout->addWidget(box);
    return box;
  };
  constantPQ_ = check("Constant P/Q Ratio");
  enforceLimits_ = check("Enforce Gen ppp Limits");
  keepACE_ = check("Scale Gen to Keep ACE Constant");
  meritOrder_ = check("Scale In Merit Order");
  outOfService_ = check("Scale Out-Of-Service Loads");
  onlyAGC_ = check("Scale Only AGCable Generation and Load");
  agcForScalingOnly_ =
      check("Ignore AGC flag to calculate participation but use AGC flag to scale individual loads or generators");
  // Ids follow the item order from 0, and later code tests for id 1: "Scale from Zero" in the
  // first group, modeled values in the second.
  auto radios = [&](const char* caption, std::initializer_list<const char*> items, QButtonGroup*& group) {
    auto* box = new QGroupBox(caption, options);
    auto* layout = new QVBoxLayout(box);
    group = new QButtonGroup(box);
    int id = 0;
    for (const char* item : items) {
      auto* button = new QRadioButton(item, box);
      group->addButton(button, id++);
      layout->addWidget(button);
    }
    optionsLayout->addWidget(box);
    return box;
  };
  startingBox_ = radios("Scale Starting Point", {"Scale from Present Value", "Scale from Zero"}, startingPoint_);
  loadFieldBox_ = radios("Scale Load Field", {"Actual ppp (ppp Column)", "Modeled ppp (ignore load and bus status)"},
                         loadField_);

  // Marks by number ranges.
  extractBox_ = new QGroupBox("Select Buses to be Scaled", this);
  auto* extract = new QGridLayout(extractBox_);
  const char* kinds[3] = {"Buses", "Areas", "Zones"};
  // k is the grid row, the caption index and the group kind at once, so Buses, Areas and Zones
  // must stay in the order of the enum.
  for (int k = 0; k < 3; ++k) {
    addEdits_[k] = new QLineEdit(extractBox_);
    removeEdits_[k] = new QLineEdit(extractBox_);
    extract->addWidget(new QLabel(QString("Add to Scaling (%1)").arg(kinds[k]), extractBox_), k, 0);
    extract->addWidget(addEdits_[k], k, 1);
    extract->addWidget(new QLabel(QString("Remove from Scaling (%1)").arg(kinds[k]), extractBox_), k, 2);
    extract->addWidget(removeEdits_[k], k, 3);
    const auto kind = static_cast<TScaleGroupKind>(k);
    for (const bool value : {true, false}) {
      QLineEdit* edit = value ? addEdits_[k] : removeEdits_[k];
      // Enter on blank text does nothing but is still swallowed. The edit is cleared after use, so
      // pressing Enter again does not apply the same numbers twice.
      edit->installEventFilter(new TRangeEnterFilter(edit, [this, kind, value, edit] {
        if (edit->text().trimmed().isEmpty()) return;
        ApplyNumberText(kind, value, edit->text());
        edit->clear();
      }));
    }
  }
  setAllYes_ = new QPushButton("Set All to Yes", extractBox_);
  setAllNo_ = new QPushButton("Set All to No ", extractBox_);
  extract->addWidget(setAllYes_, 3, 0);
  extract->addWidget(setAllNo_, 3, 1);
  networkCut_ = new QPushButton("Select buses using a network cut", extractBox_);
  extract->addWidget(networkCut_, 3, 2, 1, 2);

  groupPanel_ = new QGroupBox("Select Injection Groups to be Scaled", this);
  groupList_ = new QListWidget(groupPanel_);
  (new QVBoxLayout(groupPanel_))->addWidget(groupList_);
  ownerPanel_ = new QGroupBox("Select Owners to be Scaled", this);
  ownerList_ = new QListWidget(ownerPanel_);
  (new QVBoxLayout(ownerPanel_))->addWidget(ownerList_);

  doScaling_ = new QPushButton("Do Scaling", this);
  ok_ = new QPushButton("OK", this);
  cancel_ = new QPushButton("Cancel", this);
  saveToAux_ = new QPushButton("Save To Aux", this);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {doScaling_, ok_, cancel_, saveToAux_}) buttons->addWidget(b);

  auto* columns = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  left->addWidget(totalsBox_);
  left->addWidget(extractBox_);
  left->addWidget(groupPanel_);
  left->addWidget(ownerPanel_);
  columns->addLayout(left, 1);
  columns->addWidget(options);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(scaleBy_);
  layout->addLayout(columns);
  layout->addLayout(buttons);

  // From the scaling options (their handlers run).
  connect(constantPQ_, &QCheckBox::toggled, this, &TKyScaleForm::ConstantPQToggled);
  connect(enforceLimits_, &QCheckBox::toggled, this, [](bool on) { TScaleOptions::setEnforceGenMWLimits(on); });
  connect(keepACE_, &QCheckBox::toggled, this, &TKyScaleForm::KeepACEToggled);
  connect(meritOrder_, &QCheckBox::toggled, this, [](bool on) { TScaleOptions::setUseMeritOrder(on); });
  connect(outOfService_, &QCheckBox::toggled, this,
          [](bool on) { TScaleOptions::setIncludeOutOfServiceLoads(on); });
  // Restricting the elements to AGC ones changes what is counted, so the totals are taken again,
  // though not while the constructor is still loading options.
  connect(onlyAGC_, &QCheckBox::toggled, this, [this](bool on) {
    TScaleOptions::setGenAGCAble(0, on);
    if (created_) RecalcTotals();
  });
  connect(agcForScalingOnly_, &QCheckBox::toggled, this, [this](bool on) {
    TScaleOptions::setGenAGCAble(1, on);
    // In injection group mode the second AGC option takes over from the first, which is then
    // greyed out. SetScaleByMode repeats this test when the tab changes.
    onlyAGC_->setEnabled(!(on && Kind() == TScaleGroupKind::InjectionGroup));
  });
  connect(startingPoint_, &QButtonGroup::idClicked, this, &TKyScaleForm::StartingPointClicked);
  connect(loadField_, &QButtonGroup::idClicked, this, [this](int id) {
    TScaleOptions::setScaleUseModeledMW(id == 1);
    if (created_) RecalcTotals();
  });
  const TScaleDefaults& o = TScaleOptions::Values();
  constantPQ_->setChecked(o.VaryLoadConstantPF);
  // toggled is emitted only on a change, and a new check box starts unchecked. Loading a false
  // option would therefore skip the handler, so it is called directly to set the enabled state of
  // the Mvar boxes. The same holds for KeepACEToggled below.
  ConstantPQToggled(o.VaryLoadConstantPF);
  enforceLimits_->setChecked(o.EnforceGenMWLimits);
  keepACE_->setChecked(o.BGAGC);
  KeepACEToggled(o.BGAGC);
  meritOrder_->setChecked(o.UseMeritOrder);
  outOfService_->setChecked(o.IncludeOutOfServiceLoads);
  onlyAGC_->setChecked(o.GenAGCAble[0]);
  agcForScalingOnly_->setChecked(o.GenAGCAble[1]);
  loadField_->button(o.ScaleUseModeledMW ? 1 : 0)->setChecked(true);
  int marked = 0;
  for (const auto& g : case_.InjectionGroups()) marked += g->GetScale() ? 1 : 0;
  // Scaling from zero goes with a single injection group. If two are marked, the window starts at
  // "Scale from Present Value" even when the stored option is 1.
  const int start = marked > 1 ? 0 : (o.ScaleStartingPoint == 1 ? 1 : 0);
  startingPoint_->button(start)->setChecked(true);
  // setChecked does not emit idClicked, so StartingPointClicked does not run here, and a start
  // value changed above has to be stored by hand.
  TScaleOptions::setScaleStartingPoint(static_cast<std::uint8_t>(start));

  connect(setAllYes_, &QPushButton::clicked, this, [this] {
    SetAllScaleFlags(case_, true);
    RecalcTotals();
  });
  connect(setAllNo_, &QPushButton::clicked, this, [this] {
    SetAllScaleFlags(case_, false);
    RecalcTotals();
  });
  connect(networkCut_, &QPushButton::clicked, this, [this] {
    // The dialog runs modally and may change the scaling marks, so the totals are taken again
    // however it ended.
    TfrmSelectObjects cut(this, case_, TCutField::Scaling);
    cut.exec();
    RecalcTotals();
  });
  connect(scaleBy_, &QTabBar::currentChanged, this, [this](int) { SetScaleByMode(); });
  connect(groupList_, &QListWidget::itemChanged, this, &TKyScaleForm::GroupItemChanged);
  connect(ownerList_, &QListWidget::itemChanged, this, &TKyScaleForm::GroupItemChanged);
  connect(doScaling_, &QPushButton::clicked, this, &TKyScaleForm::DoScaling);
  connect(ok_, &QPushButton::clicked, this, &TKyScaleForm::OK);
  connect(cancel_, &QPushButton::clicked, this, &QWidget::close);
  connect(saveToAux_, &QPushButton::clicked, this, [this] {
    const QString name = QFileDialog::getSaveFileName(this, "Save Scaling Options", QString(),
                                                      "Auxiliary files (*.aux);;All files (*)");
    // An empty name means the file dialog was cancelled.
    if (name.isEmpty()) return;
    std::string error;
    if (!SaveToAux(name.toStdString(), error))
      KyMessageDlg(UTF8ToWide(error), KyDlgError, KyBtnOK, 0, KyResultOK, false);
  });

  FillGroupLists();
  // Brings visibility, captions and totals in line with the first tab, since no tab change has
  // been signalled to do it.
  SetScaleByMode();
  // Set last: from here on, option changes recalculate the totals themselves.
  created_ = true;
}

TScaleGroupKind TKyScaleForm::Kind() const { return static_cast<TScaleGroupKind>(scaleBy_->currentIndex()); }

double TKyScaleForm::Factor(TRow row) const { return factors_[row]->value(); }

// Reads the factor back from its box instead of using the argument, because the box rounds and
// clamps. With a total of 200, 1.23456 becomes 1.2346 and the new value 246.92, so the two boxes
// agree.
void TKyScaleForm::SetFactor(TRow row, double value) {
  factors_[row]->setValue(value);
  newValues_[row]->setValue(factors_[row]->value() * totals_[row]);
}

// Keeps the P/Q ratio by giving Mvar the factor of MW; without the constant ratio option the Mvar
// factor stays independent.
void TKyScaleForm::FollowLoadFactor() {
  if (!constantPQ_->isChecked()) return;
  SetFactor(LoadMvar, Factor(LoadMW));
}

// The factor leads and the new value follows: 1.1 on a load of 500 gives 550. A MW factor is also
// passed on to Mvar and to generation when their options ask for it.
void TKyScaleForm::FactorEntered(TRow row) {
  newValues_[row]->setValue(Factor(row) * totals_[row]);
  if (row == LoadMW) {
    FollowLoadFactor();
    if (keepACE_->isChecked()) SetFactor(GenMW, Factor(LoadMW));
  }
  // A separate Mvar factor contradicts a constant ratio, so the option gives way. Unchecking it
  // runs ConstantPQToggled, which stores the option and unlocks the Mvar boxes.
  if (row == LoadMvar && constantPQ_->isChecked()) constantPQ_->setChecked(false);
}

// The reverse of FactorEntered: 550 typed against a total of 500 gives the factor 1.1, and the
// dependent rows follow in the same way.
void TKyScaleForm::NewValueEntered(TRow row) {
  // No factor can turn a total of 0 into anything else, so the factor is kept and the typed value
  // simply stands. DoScaling uses that value directly for injection groups.
  if (totals_[row] != 0) factors_[row]->setValue(newValues_[row]->value() / totals_[row]);
  if (row == LoadMW) {
    FollowLoadFactor();
    if (keepACE_->isChecked()) SetFactor(GenMW, Factor(LoadMW));
  }
  if (row == LoadMvar && constantPQ_->isChecked()) constantPQ_->setChecked(false);
}

// While the ratio is constant the Mvar boxes are locked, as they merely repeat the MW factor.
// Unchecking unlocks them and leaves the last factor in place.
void TKyScaleForm::ConstantPQToggled(bool checked) {
  TScaleOptions::setVaryLoadConstantPF(checked);
  if (checked) SetFactor(LoadMvar, Factor(LoadMW));
  factors_[LoadMvar]->setEnabled(!checked);
  newValues_[LoadMvar]->setEnabled(!checked);
}

// When checked, the generation row is locked and its factor goes back to 1.0. For buses, areas and
// zones RecalcTotals then sets it to the load factor; DoScaling does not scale generation itself
// in this state.
void TKyScaleForm::KeepACEToggled(bool checked) {
  TScaleOptions::setBGAGC(checked);
  if (checked) SetFactor(GenMW, 1.0);
  for (QWidget* w : {static_cast<QWidget*>(originals_[GenMW]), static_cast<QWidget*>(factors_[GenMW]),
                     static_cast<QWidget*>(newValues_[GenMW])})
    w->setEnabled(!checked);
  if (created_) RecalcTotals();
}

// Choosing id 1, scaling from zero, with several groups marked shows a warning and cuts the marks
// down to one. The choice itself is stored in either case.
void TKyScaleForm::StartingPointClicked(int id) {
  if (id == 1) {
    int marked = 0;
    for (const auto& g : case_.InjectionGroups()) marked += g->GetScale() ? 1 : 0;
    if (marked > 1) {
      KyMessageDlg(GetMsgText("Scale", "KYS_Msg_OnlyASingleIGCanBeSelected:1") +
                       GetMsgText("Scale", "KYS_Msg_OnlyASingleIGCanBeSelected:2") +
                       GetMsgText("Scale", "KYS_Msg_OnlyASingleIGCanBeSelected:3"),
                   KyDlgWarning, KyBtnOK, 0, KyResultOK, true);
      bool first = true;
      for (const auto& g : case_.InjectionGroups())
        if (g->GetScale()) {
          // first is true for one group only: with the second, fifth and seventh groups marked,
          // the second keeps its mark and the other two lose theirs.
          g->SetScale(first);
          first = false;
        }
      // The marks were changed in the case, not in the list, so the check boxes have to be rebuilt
      // before the totals are taken.
      FillGroupLists();
      RecalcTotals();
    }
  }
  TScaleOptions::setScaleStartingPoint(static_cast<std::uint8_t>(id));
}

// Rows are added in the order of the case, and GroupItemChanged finds the object by row number
// alone, so neither list may be sorted or filtered.
void TKyScaleForm::FillGroupLists() {
  // Setting flags and check states emits itemChanged. Without this guard each new row would write
  // back to the case and recalculate the totals.
  filling_ = true;
  groupList_->clear();
  for (const auto& g : case_.InjectionGroups()) {
    auto* item = new QListWidgetItem(QString::fromStdString(g->GetName()), groupList_);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(g->GetScale() ? Qt::Checked : Qt::Unchecked);
  }
  ownerList_->clear();
  for (int i = 0; i < case_.Owners().Count(); ++i) {
    const TOwnerObject* owner = case_.Owners().GetOwner(i);
    auto* item = new QListWidgetItem(
        QString("%1 %2").arg(owner->GetNumber()).arg(QString::fromStdString(owner->GetName())), ownerList_);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(owner->GetScale() ? Qt::Checked : Qt::Unchecked);
  }
  filling_ = false;
}

// Serves both lists; the item's own list tells which kind of object the row stands for. The mark
// goes straight into the case, so closing the window does not take it back.
void TKyScaleForm::GroupItemChanged(QListWidgetItem* item) {
  if (filling_) return;
  const bool on = item->checkState() == Qt::Checked;
  if (item->listWidget() == groupList_) {
    const int row = groupList_->row(item);
    // The bounds check covers a list that has gone out of step with the case's groups since it was
    // filled.
    if (row >= 0 && row < case_.InjectionGroupCount()) case_.InjectionGroups()[static_cast<std::size_t>(row)]->SetScale(on);
  } else {
    if (TOwnerObject* owner = case_.Owners().GetOwner(ownerList_->row(item))) owner->SetScale(on);
  }
  RecalcTotals();
}

// The kind is that of the edit, not of the tab: in bus mode the area and zone edits are shown too
// and mark by their own numbers. Existing marks outside the given numbers are not cleared by this
// method.
void TKyScaleForm::ApplyNumberText(TScaleGroupKind kind, bool value, const QString& text) {
  const TIntegerRangeList numbers = TIntegerRangeList::CreateFromText(text.toStdString(), true);
  SetScaleByNumbers(case_, kind, numbers, value);
  RecalcTotals();
}

// Takes the totals of the marked objects again and derives the new values from the factors, which
// stay as entered. It has to run after each change of marks, mode or counting options, since the
// entry handlers and DoScaling work from totals_.
void TKyScaleForm::RecalcTotals() {
  const TScaleGroupKind kind = Kind();
  TScaleTotals t;
  if (kind == TScaleGroupKind::InjectionGroup) {
    GetInjectionGroupScaleTotals(case_, t.LoadMW, t.LoadMvar, TScaleOptions::getScaleUseModeledMW());
  } else {
    // Has to come before the loop below, so that the new generation value is already worked out
    // with the load's factor.
    if (kind != TScaleGroupKind::Owner && keepACE_->isChecked()) factors_[GenMW]->setValue(Factor(LoadMW));
    t = GetScaleTotals(case_, kind);
  }
  const double base = GetDisplaySBase();
  // The totals come per unit and are kept in display units: 1.5 at a base of 100 is 150. The order
  // must be that of the rows.
  totals_ = {t.LoadMW * base, t.LoadMvar * base, t.GenMW * base, t.ShuntG * base, t.CapacitorB * base,
             t.ReactorB * base};
  for (int r = 0; r < RowCount; ++r) {
    totals_[r] = static_cast<float>(totals_[r]);
    originals_[r]->setText(QString("%1").arg(totals_[r], 9, 'f', 2));
    // A factor of 1.1 on a total of 150 gives 165; a total of 0 gives 0, replacing whatever was
    // typed there.
    newValues_[r]->setValue(Factor(static_cast<TRow>(r)) * totals_[r]);
  }
}

// Runs on each tab change and once from the constructor. It arranges the window for the chosen
// kind, then refreshes lists and totals; the marks in the case are not touched.
void TKyScaleForm::SetScaleByMode() {
  const TScaleGroupKind kind = Kind();
  const bool groups = kind == TScaleGroupKind::InjectionGroup;
  ownerPanel_->setVisible(kind == TScaleGroupKind::Owner);
  groupPanel_->setVisible(groups);
  extractBox_->setVisible(kind == TScaleGroupKind::Bus || kind == TScaleGroupKind::Area ||
                          kind == TScaleGroupKind::Zone);
  busShunts_->setVisible(!groups);
  keepACE_->setVisible(!groups);
  outOfService_->setVisible(!groups);
  for (QWidget* w : {static_cast<QWidget*>(startingBox_), static_cast<QWidget*>(loadFieldBox_),
                     static_cast<QWidget*>(meritOrder_), static_cast<QWidget*>(agcForScalingOnly_)})
    w->setVisible(groups);
  // Leaving injection group mode makes the first AGC option available again, even if the second is
  // still checked.
  onlyAGC_->setEnabled(!(groups && agcForScalingOnly_->isChecked()));
  // Factors may be negative only for injection groups.
  for (TRow r : {LoadMW, LoadMvar}) factors_[r]->setMinimum(groups ? -9999 : 0);
  captions_[LoadMW]->setText(groups ? "Gen/Load ppp" : "Load ppp");
  captions_[LoadMvar]->setText(groups ? "Load/Shunt qqq" : "Load qqq");
  switch (kind) {
    case TScaleGroupKind::Bus:
      extractBox_->setTitle("Select Buses to be Scaled");
      totalsBox_->setTitle("Total for Selected Buses");
      break;
    case TScaleGroupKind::Area:
      extractBox_->setTitle("Select Areas to be Scaled");
      totalsBox_->setTitle("Total for Selected Areas");
      break;
    case TScaleGroupKind::Zone:
      extractBox_->setTitle("Select Zones to be Scaled");
      totalsBox_->setTitle("Total for Selected Zones");
      break;
    case TScaleGroupKind::InjectionGroup: totalsBox_->setTitle("Total for Selected Injection Groups"); break;
    case TScaleGroupKind::Owner: totalsBox_->setTitle("Total for Selected Owners"); break;
  }
  // Bus mode shows every number edit; area and zone mode only their own.
  for (int k = 0; k < 3; ++k) {
    // Relies on the first three kinds being 0, 1 and 2: in area mode just k = 1 is shown, in bus
    // mode all three.
    const bool shown = kind == TScaleGroupKind::Bus || static_cast<int>(kind) == k;
    addEdits_[k]->setVisible(shown);
    removeEdits_[k]->setVisible(shown);
  }
  setAllYes_->setVisible(kind == TScaleGroupKind::Bus);
  setAllNo_->setVisible(kind == TScaleGroupKind::Bus);
  networkCut_->setVisible(kind == TScaleGroupKind::Bus);
  // The captions set above bring ppp and qqq back in, so the placeholders are expanded after them
  // on every switch.
  ExpandPlaceholdersOf(this);
  // The lists are filled anew on entering their tab, so they show the marks and the set of objects
  // as they are now.
  if (groups || kind == TScaleGroupKind::Owner) FillGroupLists();
  // Needed even when the marks are unchanged: raising the minimum may have clamped a factor. A
  // factor of -2 from injection group mode becomes 0 on the bus tab, and the new value has to
  // follow.
  RecalcTotals();
}

// Asks first, then scales the marked objects of the current kind. Loads, generation and shunts are
// separate calls, while injection groups take a single one.
void TKyScaleForm::DoScaling() {
  const int answer = KyMessageDlg(GetMsgText("Scale", "KYS_Msg_ScaleAllSelectedValues"), KyDlgConfirmation,
                                  KyBtnYes | KyBtnCancel, 0, KyResultYes, false);
  if (answer == KyResultYes) {
    const TScaleGroupKind kind = Kind();
    if (kind == TScaleGroupKind::InjectionGroup) {
      const bool fromZero = startingPoint_->checkedId() == 1;
      // Injection groups can be scaled by factor only when both totals are non-zero and the start
      // is the present value. If one of these fails, both quantities go by target value instead.
      if (totals_[LoadMW] != 0 && totals_[LoadMvar] != 0 && !fromZero) {
        ScaleSelection(case_, TScaleElementKind::InjectionGroup, kind, false, false, 1.0, Factor(LoadMvar),
                       Factor(LoadMW));
      } else {
        const double base = GetDisplaySBase();
        // Target values are passed per unit: a new value of 50 at base 100 goes in as 0.5. The
        // fourth argument, true here, is what sets this call apart from the one by factor.
        ScaleSelection(case_, TScaleElementKind::InjectionGroup, kind, true, false, 1.0,
                       newValues_[LoadMvar]->value() / base, newValues_[LoadMW]->value() / base);
      }
    } else {
      ScaleSelection(case_, TScaleElementKind::Load, kind, false, false, 1.0, Factor(LoadMvar), Factor(LoadMW));
      // With constant ACE kept, no generation factor is applied here, although the locked row may
      // show one.
      if (!keepACE_->isChecked())
        ScaleSelection(case_, TScaleElementKind::Gen, kind, false, false, 1.0, 1.0, Factor(GenMW));
      // The last three arguments run reactor, capacitor, G. This matches the other calls, where
      // Mvar is the last but one and MW the last.
      ScaleSelection(case_, TScaleElementKind::BusShunt, kind, false, false, Factor(ShuntReactor), Factor(ShuntCap),
                     Factor(ShuntG));
    }
    // The factors have been used up: the scaled case is the new original. Back at 1.0, a second
    // press or a following OK does not apply them again.
    for (int r = 0; r < RowCount; ++r) factors_[r]->setValue(1.0);
    RecalcTotals();
    AddMessageToLog(GetLogText("Scale", "KYS_Log_Casesuccessfullyscaled"), false);
  }
  // Sent after a cancelled question too, so displays also pick up marks changed in this window.
  SendMainWindowMessage(KyMsgRefreshAllDisplays, 0, 0);
}

// Scales only if some factor differs from 1.0; otherwise it closes without a question. Pressing Do
// Scaling first resets the factors, so OK then just closes. The window also closes when the
// question is cancelled, and as closing schedules its deletion, close stays the last step.
void TKyScaleForm::OK() {
  bool any = false;
  for (int r = 0; r < RowCount; ++r) any = any || Factor(static_cast<TRow>(r)) != 1.0;
  if (any) DoScaling();
  close();
}

// The whole text is built in memory first. If that fails, the file is not touched, because the
// second call is skipped, and errorText comes from the step that failed.
bool TKyScaleForm::SaveToAux(const std::string& fileName, std::string& errorText) {
  std::ostringstream out;
  return WriteScalingOptionsToAux(out, case_, errorText) && WriteFileSafely(fileName, out.str(), errorText);
}

}  // namespace ky
