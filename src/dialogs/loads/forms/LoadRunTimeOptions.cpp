#include "dialogs/loads/forms/LoadRunTimeOptions.h"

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
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "case/PowerSystem.h"
#include "dialogs/forms/DialogWidgets.h"
#include "dialogs/generators/forms/CurveGridWidgets.h"
#include "dialogs/loads/forms/LoadDialogPages.h"
#include "foundation/CaptionPlaceholders.h"
#include "foundation/StringClass.h"
#include "network/buses/BusLoad.h"

namespace ky {

namespace {
QString Power(const char16_t* caption) { return QString::fromStdU16String(ExpandCaptionPlaceholders(caption)); }
constexpr const char* kParts[6] = {"smw", "smvr", "imw", "imvr", "zmw", "zmvr"};
}  // namespace

TLoadRunTimeOptions::TLoadRunTimeOptions(QWidget* owner) : QDialog(owner) {
  setObjectName("LoadRunTimeOptions");
  setWindowTitle("Load Options");
  auto* top = new QVBoxLayout(this);
  auto* ids = new QGridLayout;
  ids->addWidget(new QLabel("Bus Number", this), 0, 0);
  ids->addWidget(NamedEdit(this, "BusNumber", true), 0, 1);
  ids->addWidget(new QLabel("ID", this), 0, 2);
  ids->addWidget(NamedEdit(this, "tLoadID", true), 0, 3);
  status_ = new QComboBox(this);
  status_->setObjectName("LStatus");
  status_->addItems({"Open", "Closed"});
  ids->addWidget(new QLabel("Status", this), 0, 4);
  ids->addWidget(status_, 0, 5);
  top->addLayout(ids);

  auto* pages = new QTabWidget(this);
  auto* info = new QWidget(pages);
  auto* il = new QVBoxLayout(info);
  auto* baseBox = BuildBaseLoadModel(info, "Base Load Model");
  il->addWidget(baseBox);
  auto* current = new QGroupBox("Current Load", info);
  auto* cf = new QFormLayout(current);
  cf->addRow(Power(u"ppp Value"), NamedEdit(current, "mw", true));
  cf->addRow(Power(u"qqq Value"), NamedEdit(current, "mvr", true));
  cf->addRow("Load Multiplier", NamedEdit(current, "loadmultiplier", true));
  cf->addRow("Bus Voltage Magnitude", NamedEdit(current, "voltmag", true));
  il->addWidget(current);
  note_ = new QLabel(info);
  note_->setObjectName("memoMinVolt");
  note_->setWordWrap(true);
  il->addWidget(note_);
  il->addStretch();
  pages->addTab(info, "Load Information");

  TBenefitPage opf = BuildBenefitPage(pages, this, [this] { BenefitModelClick(); });
  modelBox_ = opf.ModelBox;
  mwBox_ = opf.MWBox;
  curveBox_ = opf.CurveBox;
  model_[0] = opf.Model[0];
  model_[1] = opf.Model[1];
  agc_ = opf.AGC;
  bids_ = opf.Bids;
  pages->addTab(opf.Page, "OPF Load Dispatch");
  top->addWidget(pages, 1);

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(QDialogButtonBox::Ok);
  buttons->addButton(QDialogButtonBox::Cancel);
  save_ = buttons->addButton("Save", QDialogButtonBox::ApplyRole);
  save_->setObjectName("Save");
  connect(ok, &QPushButton::clicked, this, &TLoadRunTimeOptions::OKClick);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(save_, &QPushButton::clicked, this, [this] { SaveToLoad(); });
  top->addWidget(buttons);
}

TLoadRunTimeOptions::~TLoadRunTimeOptions() = default;

QLineEdit* TLoadRunTimeOptions::Edit(const char* name) const { return findChild<QLineEdit*>(name); }

void TLoadRunTimeOptions::LoadFromLoad(TBusLoad* load, TPowerSystem& ps) {
  ps_ = &ps;
  if (load) {
    shown_ = {load->GetBusNumber(), TrimBlank(load->GetID())};
    entries_ = LoadLoadRunEntries(ps, *load, loaded_);
    const TLoadRunEntries& e = entries_;
    Edit("BusNumber")->setText(QString::number(shown_.Bus));
    Edit("tLoadID")->setText(ToQ(e.ID));
    status_->setCurrentIndex(e.Status);
    for (int i = 0; i < 6; ++i) Edit(kParts[i])->setText(ToQ(e.Parts[static_cast<std::size_t>(i)]));
    Edit("mw")->setText(ToQ(e.MW));
    Edit("mvr")->setText(ToQ(e.Mvar));
    Edit("loadmultiplier")->setText(ToQ(e.LoadMultiplier));
    Edit("voltmag")->setText(ToQ(e.VoltMag));
    QStringList lines;
    for (const std::u16string& line : e.MinVoltNote) lines << QString::fromStdU16String(line);
    note_->setText(lines.join('\n'));
    note_->setVisible(!lines.isEmpty());
    model_[e.BenefitModel == 1 ? 1 : 0]->setChecked(true);
    Edit("rseMinMW")->setText(ToQ(e.MinMW));
    Edit("rseMaxMW")->setText(ToQ(e.MaxMW));
    Edit("rseFixedCost")->setText(ToQ(e.FixedCost));
    agc_->setChecked(e.AGC);
    ShowCurveCells(*bids_, e.Bids);
    BenefitModelClick();
  }
  ApplyViewRule();
}

TLoadRunEntries TLoadRunTimeOptions::Read() const {
  TLoadRunEntries e = entries_;
  e.Status = status_->currentIndex();
  for (int i = 0; i < 6; ++i) e.Parts[static_cast<std::size_t>(i)] = EditText(Edit(kParts[i]));
  e.BenefitModel = model_[1]->isChecked() ? 1 : 0;
  e.MinMW = EditText(Edit("rseMinMW"));
  e.MaxMW = EditText(Edit("rseMaxMW"));
  e.FixedCost = EditText(Edit("rseFixedCost"));
  e.AGC = agc_->isChecked();
  e.Bids = CurveCellsOf(*bids_);
  return e;
}

void TLoadRunTimeOptions::ApplyViewRule() {
  const bool writes = ps_ && DialogWritesCase(*ps_);
  save_->setVisible(writes);
  status_->setEnabled(writes);
  for (const char* name : kParts) Edit(name)->setReadOnly(!writes);
  modelBox_->setEnabled(writes);
  if (!writes) {
    mwBox_->setEnabled(false);
    curveBox_->setEnabled(false);
  }
}

void TLoadRunTimeOptions::BenefitModelClick() {
  const bool piecewise = model_[1]->isChecked() && (!ps_ || DialogWritesCase(*ps_));
  mwBox_->setEnabled(piecewise);
  curveBox_->setEnabled(piecewise);
}

bool TLoadRunTimeOptions::SaveToLoad() {
  if (!ps_) return false;
  TLoadRunEntries e = Read();
  const TLoadSaveResult r = SaveLoadRunEntries(*ps_, shown_, e, loaded_, *port_);
  ShowCurveCells(*bids_, e.Bids);  // sorted and cut by the check whatever the result
  if (r.Applied) LoadFromLoad(FindLoadOfKey(*ps_, shown_), *ps_);
  return r.Accepted;
}

void TLoadRunTimeOptions::OKClick() {
  if (SaveToLoad()) accept();
}

}  // namespace ky
