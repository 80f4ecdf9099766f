/*
 * Shows and edits one DC transmission line on tabbed pages, and lets the user step to, find,
 * delete or relink lines. Loading turns the line into an entries struct that fills the widgets;
 * applying reads the widgets back into a copy of that struct and passes it to the save function,
 * then loads the line again. The shown line is remembered by key and looked up when needed. The
 * stability and custom pages keep their own edits and are stored along with the rest. A diagram
 * symbol, when one is linked, follows the line until it is released.
 */
#include "dialogs/dclines/forms/DCLineDisplayOptions.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

#include "case/PowerSystem.h"
#include "case/forms/ChooseKyObject.h"
#include "dialogs/dclines/forms/DCDialogWidgets.h"
#include "dialogs/dclines/forms/DCLineStabilityTab.h"
#include "dialogs/forms/CustomFieldsFrame.h"
#include "dialogs/forms/DialogWidgets.h"
#include "dialogs/forms/LabelManagerDialog.h"
#include "dialogs/forms/ModalRunner.h"
#include "foundation/CaptionLookup.h"
#include "foundation/CaptionPlaceholders.h"
#include "foundation/StringClass.h"
#include "network/ElementUnitHelpers.h"
#include "network/dc/DCLine.h"
#include "oneline/OnelineWindow.h"
#include "oneline/casesymbols/CaseMultiLineSymbols.h"

namespace ky {

namespace {

constexpr const char* kUnit = "DCLDOpt";

QString Q16(const std::u16string& text) { return QString::fromStdU16String(text); }

// The control names of the converter rows, rectifier and inverter.
struct TConverterRow {
  // One row describes both ends: the same member pointer is applied to Conv[0] for the rectifier
  // and Conv[1] for the inverter, in Show as well as in Read.
  const char* caption;
  const char* rectifier;
  const char* inverter;
  std::string TDCLineEntries::TConverter::* field;
  bool readOnly;
};
// The table order is the row order on the page. A new row needs nothing more here, because the
// constructor, Show and Read all loop over the table.
const TConverterRow kConverterRows[] = {
    {"# of Bridges", "tNBR", "tNBI", &TDCLineEntries::TConverter::Bridges, false},
    {"Base Voltage", "tEBASR", "tEBASI", &TDCLineEntries::TConverter::BaseAC, false},
    {"Commutating XFMR Resistance", "tRCR", "tRCI", &TDCLineEntries::TConverter::Rc, false},
    {"Commutating XFMR Reactance", "tXCR", "tXCI", &TDCLineEntries::TConverter::Xc, false},
    {"XF Ratio", "tTRR", "tTRI", &TDCLineEntries::TConverter::Ratio, false},
    {"XF Tap", "tTAPR", "tTAPI", &TDCLineEntries::TConverter::Tap, false},
    {"XF Min Tap", "tTMNR", "tTMNI", &TDCLineEntries::TConverter::TapMin, false},
    {"XF Max Tap", "tTMXR", "tTMXI", &TDCLineEntries::TConverter::TapMax, false},
    {"XF Tap Step", "tSTPR", "tSTPI", &TDCLineEntries::TConverter::Step, false},
    {"Minimum Firing Angle", "tALFMN", "tGAMMN", &TDCLineEntries::TConverter::AngleMin, false},
    {"Maximum Firing Angle", "tALFMX", "tGAMMX", &TDCLineEntries::TConverter::AngleMax, false},
    {"Firing Angle", "tAlpha", "tGAMMA", &TDCLineEntries::TConverter::Angle, true},
};

// The texts of the line page, by control name.
struct TLineEdit {
  const char* name;
  const char* caption;
  std::string TDCLineEntries::* field;
};
// These texts are editable and go both ways, filled by Show and collected by Read.
const TLineEdit kLineEdits[] = {
    {"tRDC", "Resistance", &TDCLineEntries::Resistance},
    {"tSetVLMag", "Setpoint", &TDCLineEntries::Setpoint},
    {"tDelti", "Setpoint Margin", &TDCLineEntries::Margin},
    {"tVSCHD", "Sched Voltage", &TDCLineEntries::SchedVoltage},
    {"tVCMOD", "Switch Voltage", &TDCLineEntries::SwitchVoltage},
    {"tRComp", "RComp", &TDCLineEntries::RComp},
};
// These go one way, from the entries to the widgets. Their captions are blank because the
// constructor lays them out by hand, so a name added here also needs its edit made there.
const TLineEdit kShownTexts[] = {
    {"RName", "", &TDCLineEntries::RName},         {"IName", "", &TDCLineEntries::IName},
    {"RAreaName", "", &TDCLineEntries::RAreaName}, {"IAreaName", "", &TDCLineEntries::IAreaName},
    {"PR", "", &TDCLineEntries::PR},               {"QR", "", &TDCLineEntries::QR},
    {"tPI", "", &TDCLineEntries::PI},              {"QI", "", &TDCLineEntries::QI},
    {"VoltR", "", &TDCLineEntries::VoltR},         {"VoltI", "", &TDCLineEntries::VoltI},
    {"DCFlow", "", &TDCLineEntries::DCFlow},       {"RectifierLMP", "", &TDCLineEntries::RectifierLMP},
    {"InverterLMP", "", &TDCLineEntries::InverterLMP},
};

}  // namespace

// Builds the widgets and connects them without loading a line; LoadFromDCLine has to follow. Show
// looks edits up by control name and uses the result unchecked, so each name in the tables above
// must have been made here.
TDCLineDisplayOptions::TDCLineDisplayOptions(QWidget* owner) : QDialog(owner) {
  setObjectName("DCLineDisplayOptions");
  setWindowTitle("DC Transmission Line Options");
  auto* root = new QVBoxLayout(this);
  // Makes the edit and enters it in edits_ under its control name, the key by which the rest of
  // the class reaches it.
  auto edit = [this](QWidget* parent, const char* name, bool readOnly = false) {
    QLineEdit* e = NamedEdit(parent, name, readOnly);
    edits_[name] = e;
    return e;
  };

  // Identification.
  auto* top = new QGridLayout;
  top->addWidget(new QLabel("Rectifier Bus", this), 0, 1);
  top->addWidget(new QLabel("Inverter Bus", this), 0, 2);
  const char* rows[][3] = {{"Number", "RNum", "INum"}, {"Name", "RName", "IName"}, {"Area Name", "RAreaName", "IAreaName"}};
  // Only row 0, the bus numbers, can be typed in; the names and area names below are read-only.
  for (int r = 0; r < 3; ++r) {
    top->addWidget(new QLabel(rows[r][0], this), r + 1, 0);
    top->addWidget(edit(this, rows[r][1], r > 0), r + 1, 1);
    top->addWidget(edit(this, rows[r][2], r > 0), r + 1, 2);
  }
  top->addWidget(new QLabel("Circuit ID", this), 0, 3);
  QLineEdit* id = edit(this, "ID");
  // The circuit is a single character in the line's key.
  id->setMaxLength(1);
  top->addWidget(id, 1, 3);
  QToolButton *down = nullptr, *up = nullptr;
  top->addLayout(SpinButtons(this, down, up), 2, 3);
  auto* find = new QPushButton("Find By Numbers", this);
  find->setObjectName("FindByNumber");
  top->addWidget(find, 3, 3);
  top->setColumnStretch(1, 1);
  top->setColumnStretch(2, 1);
  root->addLayout(top);
  // Labels: the primary label first; DC lines have no aliases.
  QPushButton* labels = nullptr;
  root->addLayout(PrimaryLabelRow(this, primaryLabel_, labels));
  connect(labels, &QPushButton::clicked, this, &TDCLineDisplayOptions::LabelsClick);
  connect(down, &QToolButton::clicked, this, &TDCLineDisplayOptions::SpinDown);
  connect(up, &QToolButton::clicked, this, &TDCLineDisplayOptions::SpinUp);
  connect(find, &QPushButton::clicked, this, &TDCLineDisplayOptions::FindByNumberClick);

  pages_ = new QTabWidget(this);
  root->addWidget(pages_);

  // Page "Line Parameters".
  auto* linePage = new QWidget(pages_);
  auto* lineLayout = new QHBoxLayout(linePage);
  auto* params = new QGroupBox("Line Parameters", linePage);
  auto* paramsLayout = new QVBoxLayout(params);
  // The button ids made here are the entry values themselves: 0 and 1 for open and closed, 0 to 2
  // for the control mode. Show and Read pass them through without translation.
  paramsLayout->addWidget(RadioBox(params, "Status", "tStatus", {"Open", "Closed"}, status_));
  paramsLayout->addWidget(RadioBox(params, "Control Mode", "tMDC", {"Blocked", "Power", "Current"}, mode_));
  auto* form = new QFormLayout;
  for (const TLineEdit& e : kLineEdits) form->addRow(e.caption, edit(params, e.name));
  paramsLayout->addLayout(form);
  paramsLayout->addWidget(
      RadioBox(params, "Setpoint Specified at", "rSetPointAt", {"Rectifier", "Inverter"}, setpointAt_));
  paramsLayout->addWidget(RadioBox(params, "Metered End of Line", "rMeter", {"Rectifier", "Inverter"}, meter_));
  lineLayout->addWidget(params);
  auto* flow = new QGroupBox("Flow", linePage);
  auto* flowLayout = new QGridLayout(flow);
  flowLayout->addWidget(new QLabel("Rectifier", flow), 0, 1);
  flowLayout->addWidget(new QLabel("Inverter", flow), 0, 2);
  const char* flowRows[][3] = {{"MW Flow", "PR", "tPI"}, {"MVar Flow", "QR", "QI"}, {"DC Voltage (kV)", "VoltR", "VoltI"}};
  for (int r = 0; r < 3; ++r) {
    flowLayout->addWidget(new QLabel(flowRows[r][0], flow), r + 1, 0);
    flowLayout->addWidget(edit(flow, flowRows[r][1], true), r + 1, 1);
    flowLayout->addWidget(edit(flow, flowRows[r][2], true), r + 1, 2);
  }
  flowLayout->addWidget(new QLabel("DC Line Current (Amps)", flow), 4, 0);
  flowLayout->addWidget(edit(flow, "DCFlow", true), 4, 1);
  // Rows 1 to 3 hold the table and row 4 the current; the empty row 5 takes the spare height.
  flowLayout->setRowStretch(5, 1);
  lineLayout->addWidget(flow);
  pages_->addTab(linePage, "Line Parameters");

  // Page "Rectifier/Inverter Parameters".
  auto* convPage = new QWidget(pages_);
  auto* convLayout = new QGridLayout(convPage);
  convLayout->addWidget(new QLabel("Rectifier", convPage), 0, 1);
  convLayout->addWidget(new QLabel("Inverter", convPage), 0, 2);
  // Row 0 holds the headings. The twelve table rows fill 1 to 12, which leaves the counter at 13
  // for the stretch.
  int row = 1;
  for (const TConverterRow& r : kConverterRows) {
    convLayout->addWidget(new QLabel(r.caption, convPage), row, 0);
    convLayout->addWidget(edit(convPage, r.rectifier, r.readOnly), row, 1);
    convLayout->addWidget(edit(convPage, r.inverter, r.readOnly), row, 2);
    ++row;
  }
  convLayout->setRowStretch(row, 1);
  pages_->addTab(convPage, "Rectifier/Inverter Parameters");

  // Page "OPF".
  auto* opfPage = new QWidget(pages_);
  auto* opfLayout = new QVBoxLayout(opfPage);
  lmpGroup_ = new QGroupBox(Q16(ExpandCaptionPlaceholders(u"Rectifier/Inverter Bus MW Marginal Costs ($$$/ppph)")),
                            opfPage);
  lmpGroup_->setObjectName("BusLMPGroupBox");
  auto* lmpLayout = new QFormLayout(lmpGroup_);
  rLmpLabel_ = new QLabel(lmpGroup_);
  iLmpLabel_ = new QLabel(lmpGroup_);
  lmpLayout->addRow(rLmpLabel_, edit(lmpGroup_, "RectifierLMP", true));
  lmpLayout->addRow(iLmpLabel_, edit(lmpGroup_, "InverterLMP", true));
  opfLayout->addWidget(lmpGroup_);
  auto* control = new QGroupBox("OPF Control", opfPage);
  auto* controlLayout = new QFormLayout(control);
  lpControl_ = new QCheckBox("OPF Control Enabled for this DC Line", control);
  lpControl_->setObjectName("chkLPControl");
  controlLayout->addRow(lpControl_);
  controlLayout->addRow("Minimum Setpoint Value", edit(control, "eMinSetVL"));
  controlLayout->addRow("Maximum Setpoint Value", edit(control, "eMaxSetVL"));
  controlLayout->addRow("Current Setpoint Value", edit(control, "tOPFSetVLMag"));
  controlLayout->addRow(Q16(ExpandCaptionPlaceholders(u"Transmission Charge ($$$/ppph)")),
                        edit(control, "eTransmissionCharge"));
  losses_ = new QCheckBox("Include Impact of DC Line Marginal Losses", control);
  losses_->setObjectName("chkIncludeImpactOfMarginalLosses");
  controlLayout->addRow(losses_);
  warning_ = new QLabel("Warning: Maximum Setpoint must be > Minimum", control);
  warning_->setObjectName("MaxNotGreaterThanMin");
  warning_->setStyleSheet("background-color: yellow; color: black;");
  warning_->hide();
  controlLayout->addRow(warning_);
  opfLayout->addWidget(control);
  auto* options = new QGroupBox("Area and Case OPF Control Options", opfPage);
  auto* optionsLayout = new QVBoxLayout(options);
  areaControl_ = new QCheckBox("Area OPF DC Line Control Enabled", options);
  areaControl_->setObjectName("chkLPControlArea");
  caseControl_ = new QCheckBox("Case OPF DC Line Control Enabled", options);
  caseControl_->setObjectName("chkLPControlCase");
  optionsLayout->addWidget(areaControl_);
  optionsLayout->addWidget(caseControl_);
  opfLayout->addWidget(options);
  opfLayout->addStretch(1);
  pages_->addTab(opfPage, "OPF");
  custom_ = new TfrmKyDataObject(TDCLine::StaticClass(), pages_);
  pages_->addTab(custom_, "Custom");

  const TOkSaveCancelButtons buttons = AddOkSaveCancelRow(this, root, true);
  ok_ = buttons.Ok;
  save_ = buttons.Save;
  delete_ = buttons.Delete;
  link_ = NamedButton(this, "btnLinktoNewDCLine", "Link to New DC Line");
  // Stays hidden until SetLinkedSymbol gets a symbol, since without one there is nothing to link.
  link_->hide();
  buttons.Row->insertWidget(0, link_);
  connect(ok_, &QPushButton::clicked, this, &TDCLineDisplayOptions::OKClick);
  // Save keeps the dialog on the line; the symbol it was opened from is let go.
  connect(save_, &QPushButton::clicked, this, [this] {
    // ApplyChanges has already moved the symbol to the saved line by now, so releasing it
    // afterwards loses nothing. When the apply is refused, the symbol stays linked.
    if (ApplyChanges()) SetLinkedSymbol(nullptr);
  });
  connect(link_, &QPushButton::clicked, this, &TDCLineDisplayOptions::LinkToNewDCLineClick);
  connect(delete_, &QPushButton::clicked, this, &TDCLineDisplayOptions::DeleteClick);

  // The setpoint is shown twice; either copy follows the other.
  auto mirror = [this](const char* from, const char* to) {
    connect(edits_[from], &QLineEdit::textChanged, this, [this, to](const QString& text) {
      // Setting the other edit raises its own textChanged, which would come back here; the flag
      // and the comparison both end that loop. The flag also keeps the mirrors quiet while Show
      // fills the edits.
      if (mirroring_ || edits_[to]->text() == text) return;
      mirroring_ = true;
      edits_[to]->setText(text);
      mirroring_ = false;
    });
  };
  mirror("tSetVLMag", "tOPFSetVLMag");
  mirror("tOPFSetVLMag", "tSetVLMag");
  connect(lpControl_, &QCheckBox::toggled, this, &TDCLineDisplayOptions::CheckSetpointLimits);
  // A status click marks the case's topology changed at once, before any apply.
  connect(status_, &QButtonGroup::idClicked, this, [this] {
    // idClicked comes from the user's clicks and not from setChecked, so loading a line in Show
    // doesn't mark the topology. Before the first load there is no case to mark.
    if (!ps_) return;
    ps_->SetTopologyChanged(true);
    ps_->SetIslandRecheckNeeded(true);
  });
  connect(edits_["eMinSetVL"], &QLineEdit::textChanged, this, &TDCLineDisplayOptions::CheckSetpointLimits);
  connect(edits_["eMaxSetVL"], &QLineEdit::textChanged, this, &TDCLineDisplayOptions::CheckSetpointLimits);
  pages_->setCurrentIndex(0);
}

TDCLineDisplayOptions::~TDCLineDisplayOptions() = default;

void TDCLineDisplayOptions::ShowStabilityPage() {
  if (stability_) pages_->setCurrentWidget(stability_->Widget());
}

// Gives null for an unknown name, where edits_[name] would add an empty entry.
QLineEdit* TDCLineDisplayOptions::Edit(const char* name) const {
  const auto it = edits_.find(name);
  return it == edits_.end() ? nullptr : it->second;
}

// Looks the line up by its key on each call instead of holding a pointer that a deletion could
// leave dangling. Null means that a new line is being entered or that no case is loaded, so
// callers test the result.
TDCLine* TDCLineDisplayOptions::ShownLine() const {
  return ps_ && hasShown_ ? FindDCLineOfKey(*ps_, shown_) : nullptr;
}

// Replaces everything shown, including entries typed but not applied. A null line, or one that the
// case does not list, is shown as a new line; the symbol's ends, when given, go to the entry
// loader along with it.
void TDCLineDisplayOptions::LoadFromDCLine(TDCLine* line, TPowerSystem& ps, const TDCLineSymbolEnds* symbol) {
  ps_ = &ps;
  // Line indexes are 1-based, so anything above 0 means that the case holds the line.
  hasShown_ = line && ps.GetDCLineIndex(line) > 0;
  if (hasShown_) shown_ = KeyOfDCLine(*line);
  // loaded_ is filled here and handed to SaveDCLineEntries at the next apply, so it has to belong
  // to the same load as the widgets' texts.
  entries_ = LoadDCLineEntries(ps, hasShown_ ? line : nullptr, symbol, loaded_);
  Show(entries_);
  custom_->LoadFromObject(hasShown_ ? line : nullptr);
  primaryLabel_->setText(ObjectLabelText(hasShown_ ? line : nullptr));
  // The stability page is made for the first existing line shown; moving to another line
  // stores the models' pending edits first.
  if (hasShown_ && !stability_)
    if (TDCLineStabilityPageMaker maker = GetDCLineStabilityPageMaker()) {
      // The maker may also return null, and then no tab is added and the next load tries again.
      stability_ = maker(pages_, ps, line);
      if (stability_) pages_->addTab(stability_->Widget(), "Stability");
      stabilityLine_ = line;
    }
  if (stability_) {
    // The former line is looked up in the case first, so that edits are not stored to a line
    // deleted meanwhile. Reloading the same line stores nothing here.
    if (stabilityLine_ != line && ps.GetDCLineIndex(stabilityLine_) > 0) stability_->StoreSelectedModel();
    stability_->SetDCLine(hasShown_ ? line : nullptr);
    stabilityLine_ = hasShown_ ? line : nullptr;
  }
}

// The label manager works on the line itself, not on the entries, so the label text is read again
// once it closes.
void TDCLineDisplayOptions::LabelsClick() {
  TDCLine* line = ShownLine();
  if (!line) return;
  TfrmLabelManagerDialog dialog(this, line);
  RunModalDialog(dialog);
  primaryLabel_->setText(ObjectLabelText(line));
}

// Fills the widgets from the entries, then sets what may be edited. Both setpoint edits get the
// same text while the mirrors are held off.
void TDCLineDisplayOptions::Show(const TDCLineEntries& e) {
  mirroring_ = true;
  edits_["RNum"]->setText(ToQ(e.RNum));
  edits_["INum"]->setText(ToQ(e.INum));
  edits_["ID"]->setText(ToQ(e.ID));
  for (const TLineEdit& t : kLineEdits) edits_[t.name]->setText(ToQ(e.*(t.field)));
  for (const TLineEdit& t : kShownTexts) edits_[t.name]->setText(ToQ(e.*(t.field)));
  for (const TConverterRow& r : kConverterRows) {
    edits_[r.rectifier]->setText(ToQ(e.Conv[0].*(r.field)));
    edits_[r.inverter]->setText(ToQ(e.Conv[1].*(r.field)));
  }
  edits_["eMinSetVL"]->setText(ToQ(e.MinSetpoint));
  edits_["eMaxSetVL"]->setText(ToQ(e.MaxSetpoint));
  edits_["eTransmissionCharge"]->setText(ToQ(e.Charge));
  edits_["tOPFSetVLMag"]->setText(ToQ(e.Setpoint));
  mirroring_ = false;
  // Status, SetpointAt and Meter must be valid ids, because button() returns null for an unknown
  // one. The mode is clamped first: 5 selects button 2 and -1 selects button 0.
  status_->button(e.Status)->setChecked(true);
  mode_->button(std::clamp(e.Mode, 0, 2))->setChecked(true);
  setpointAt_->button(e.SetpointAt)->setChecked(true);
  meter_->button(e.Meter)->setChecked(true);
  lpControl_->setChecked(e.LPControl);
  losses_->setChecked(e.IncludeLosses);
  areaControl_->setChecked(e.AreaControl);
  areaControl_->setEnabled(e.AreaControlEnabled);
  caseControl_->setChecked(e.CaseControl);
  rLmpLabel_->setText(ToQ(e.RectifierLMPLabel));
  iLmpLabel_->setText(ToQ(e.InverterLMPLabel));
  lmpGroup_->setVisible(e.HasLine);
  warning_->hide();
  // The limit edits already ran this check while they were being filled, with one new and one old
  // text; this call settles the warning on the final pair.
  CheckSetpointLimits();
  // For a case that the dialog does not write, Save is hidden and the edits are locked below.
  const bool writes = ps_ && DialogWritesCase(*ps_);
  save_->setVisible(writes);
  delete_->setEnabled(hasShown_);
  // Keeps each edit's own read-only state from the first Show. The next loop overwrites
  // isReadOnly, so without this note an edit locked for one case could not be told from one that
  // is read-only by design.
  for (const auto& [name, widget] : edits_)
    if (widget->property("alwaysReadOnly").isNull()) widget->setProperty("alwaysReadOnly", widget->isReadOnly());
  // The two numbers and the circuit stay editable even then, because Find By Numbers reads them.
  for (const auto& [name, widget] : edits_)
    if (name != "RNum" && name != "INum" && name != "ID")
      widget->setReadOnly(widget->property("alwaysReadOnly").toBool() || !writes);
}

// The warning needs an existing line and the present model mode, so a new line shows none.
// ShownLine is tested first, and being non-null it also proves that ps_ is set.
void TDCLineDisplayOptions::CheckSetpointLimits() {
  const bool show = ShownLine() && ps_->GetModelMode() == KyModelModePresent &&
                    SetpointLimitsCrossed(EditText(edits_["eMinSetVL"]), EditText(edits_["eMaxSetVL"]));
  warning_->setVisible(show);
}

TDCLineEntries TDCLineDisplayOptions::Read() const {
  // Starting from the loaded entries carries over what has no editable widget, such as names,
  // flows and marginal costs.
  TDCLineEntries e = entries_;
  auto text = [this](const char* name) { return EditText(edits_.at(name)); };
  e.RNum = text("RNum");
  e.INum = text("INum");
  e.ID = text("ID");
  // The setpoint comes from the edit on the line page; its copy on the OPF page needs no reading,
  // as the mirrors keep the two equal.
  for (const TLineEdit& t : kLineEdits) e.*(t.field) = text(t.name);
  for (const TConverterRow& r : kConverterRows) {
    e.Conv[0].*(r.field) = text(r.rectifier);
    e.Conv[1].*(r.field) = text(r.inverter);
  }
  e.MinSetpoint = text("eMinSetVL");
  e.MaxSetpoint = text("eMaxSetVL");
  e.Charge = text("eTransmissionCharge");
  e.Status = status_->checkedId();
  e.Mode = mode_->checkedId();
  e.SetpointAt = setpointAt_->checkedId();
  e.Meter = meter_->checkedId();
  e.LPControl = lpControl_->isChecked();
  e.IncludeLosses = losses_->isChecked();
  e.AreaControl = areaControl_->isChecked();
  e.AreaControlEnabled = areaControl_->isEnabled();
  e.CaseControl = caseControl_->isChecked();
  return e;
}

// True means that the dialog may go on or close, not that something was written: it is also the
// answer for a case that is not written and for unchanged entries. False keeps the dialog open
// with the user's texts.
bool TDCLineDisplayOptions::ApplyChanges() {
  if (!ps_) return false;
  if (!DialogWritesCase(*ps_)) return true;
  // The custom page is checked with the other entries, before anything is written.
  if (const std::u16string refused = custom_->Check(); !refused.empty()) {
    port_->ShowMessage(refused);
    pages_->setCurrentWidget(custom_);
    return false;
  }
  // A null key tells the save that this is a new line.
  const TDCLineSaveResult r = SaveDCLineEntries(*ps_, hasShown_ ? &shown_ : nullptr, Read(), loaded_, *port_);
  // The numbers go back to those last loaded, and this happens before the test for refusal so that
  // a refused save can restore them too.
  if (r.ResetNumbers) {
    edits_["RNum"]->setText(ToQ(entries_.RNum));
    edits_["INum"]->setText(ToQ(entries_.INum));
  }
  if (!r.Accepted) return false;
  // Found by the key that the save returns, which need not be the key shown before if the user
  // changed a bus number or the circuit.
  TDCLine* written = r.HasShown ? FindDCLineOfKey(*ps_, r.Shown) : nullptr;
  // Pending model edits are stored once the save is accepted. Setting stabilityLine_ to the
  // written line keeps the reload below from storing them a second time.
  if (stability_ && written) {
    stability_->StoreSelectedModel();
    stabilityLine_ = written;
  }
  // An edit made only on the custom page counts as a change of its own: it marks the case modified
  // and leads to the same reload as the other entries.
  const bool customWritten = written && custom_->Edited() && custom_->SaveToObject(*written).empty();
  if (customWritten) ps_->SetModified(true);
  if (!r.Applied && !customWritten) return true;
  Applied = true;
  // Both have to be set before ShownLine is called, as it searches by them.
  shown_ = r.Shown;
  hasShown_ = r.HasShown;
  if (TDCLine* line = ShownLine(); line && symbol_) SymbolFollowsLine(*line);
  // The reload replaces the typed texts with the stored values and renews loaded_ for the next
  // save.
  LoadFromDCLine(ShownLine(), *ps_);
  return true;
}

// Null releases the symbol and hides the link button; later applies then leave the diagram alone.
void TDCLineDisplayOptions::SetLinkedSymbol(TDCLineObject* symbol) {
  symbol_ = symbol;
  link_->setVisible(symbol != nullptr);
}

// The symbol takes the line's key and link; an anchored symbol anchors to the symbols of the
// line's terminal buses again.
void TDCLineDisplayOptions::SymbolFollowsLine(TDCLine& line) {
  const TDCLineKey key = KeyOfDCLine(line);
  // The symbol keeps its circuit as text, so the key's single character becomes a one-character
  // string.
  symbol_->Circuit = std::string(1, key.Circuit);
  symbol_->FromBus = key.Rectifier;
  symbol_->ToBus = key.Inverter;
  symbol_->SetLinkedObject(&line);
  if (symbol_->IsAnchored())
    symbol_->SetAnchorFromList();
  else
    symbol_->DetachAnchors();
  if (symbol_->Window) symbol_->Window->RepaintView();
}

void TDCLineDisplayOptions::LinkToNewDCLineClick() {
  if (!symbol_ || !ps_) return;
  // A chooser set on the dialog takes the place of the selection dialog. A cancelled choice
  // arrives as null, which LinkToDCLine ignores.
  TDCLine* chosen = chooser_ ? chooser_()
                             : dynamic_cast<TDCLine*>(ChooseObjectOfClass(ps_, &TDCLine::StaticClass(), this));
  LinkToDCLine(chosen);
}

// Points the symbol at another existing line after a confirmation. The line itself is not changed;
// the symbol takes over its ends and circuit.
void TDCLineDisplayOptions::LinkToDCLine(TDCLine* line) {
  if (!symbol_ || !line || !ps_) return;
  const TDCLineKey key = KeyOfDCLine(*line);
  const std::u16string description = UTF8ToWide(line->GetDescription(2, true));
  // Direction does not count: a symbol from 10 to 20 with circuit "1 " already matches a line from
  // 20 to 10 with circuit '1', because the blank is trimmed. Such a match is reported and nothing
  // changes.
  const bool sameEnds = (symbol_->FromBus == key.Rectifier && symbol_->ToBus == key.Inverter) ||
                        (symbol_->FromBus == key.Inverter && symbol_->ToBus == key.Rectifier);
  if (sameEnds && TrimBlank(symbol_->Circuit) == std::string(1, key.Circuit)) {
    port_->ShowMessage(GetMsgText(kUnit, "KYS_Msg_ObjectAlreadyLinked") + description);
    return;
  }
  if (!port_->Confirm(GetMsgText(kUnit, "KYS_Msg_DoYouWishToChangeLineLink") + description + u" ?")) return;
  symbol_->SetLinkedObject(line);
  symbol_->FromBus = key.Rectifier;
  symbol_->ToBus = key.Inverter;
  symbol_->Circuit = std::string(1, key.Circuit);
  if (symbol_->Window) symbol_->Window->RepaintView();
  // Loads the chosen line last, replacing entries typed for the former line and not applied.
  MoveToObject(line);
}

void TDCLineDisplayOptions::OKClick() {
  if (ApplyChanges()) accept();
}

// The index is 1-based; an index without a line leaves the dialog as it is.
void TDCLineDisplayOptions::LoadIndex(int index) {
  if (TDCLine* line = ps_->GetDCLine(index)) LoadFromDCLine(line, *ps_);
}

void TDCLineDisplayOptions::SpinUp() {
  if (!ps_) return;
  const int index = ps_->GetDCLineIndex(ShownLine());
  // At the last line nothing happens: with 3 lines, index 3 stays and index 2 moves to 3. Moving
  // does not apply the typed entries first.
  if (index < ps_->DCLineCount()) LoadIndex(index + 1);
}

void TDCLineDisplayOptions::SpinDown() {
  if (!ps_) return;
  const int index = ps_->GetDCLineIndex(ShownLine());
  // Index 1 is the first line, so stepping down ends there.
  if (index > 1) LoadIndex(index - 1);
}

void TDCLineDisplayOptions::FindByNumberClick() {
  if (!ps_) return;
  // A number that can't be read becomes 0, so the search simply runs with it.
  const int r = ReadEntryInteger(EditText(edits_["RNum"])).value_or(0);
  const int i = ReadEntryInteger(EditText(edits_["INum"])).value_or(0);
  // An empty circuit matches any line between the buses.
  const std::string id = TrimBlank(EditText(edits_["ID"]));
  // At most one character is passed on, and the bound also lets an empty text through substr.
  if (TDCLine* line = ps_->FindDCLine(r, i, id.substr(0, std::min<std::size_t>(1, id.size())))) {
    LoadFromDCLine(line, *ps_);
    return;
  }
  MessageBeep();
  port_->ShowMessage(GetMsgText(kUnit, "KYS_Msg_DCLineDoesNotExist"));
  // Loading the shown line again puts its own numbers back over those that found nothing, along
  // with its other entries.
  LoadFromDCLine(ShownLine(), *ps_);
}

void TDCLineDisplayOptions::MoveToObject(TKyObject* object) {
  // Objects of other classes are ignored, as is a call made before a case is loaded.
  if (auto* line = dynamic_cast<TDCLine*>(object); line && ps_) LoadFromDCLine(line, *ps_);
}

// Deletes by key, then releases each holder of the line in turn: the stability page, then the
// symbol. symbol_ is emptied before the window deletes the symbol, so the dialog keeps no pointer
// to it. Applied is set because the dialog may then close through reject, and its opener still has
// to learn of the change.
void TDCLineDisplayOptions::DeleteClick() {
  if (!ps_ || !ShownLine()) return;
  bool deleted = false;
  TDCLineKey next;
  const bool more = DeleteDCLineOfKey(*ps_, shown_, *port_, deleted, next);
  // When nothing was deleted, the dialog stays on its line with the typed entries intact.
  if (!deleted) return;
  Applied = true;
  // The page let go of the line before anything reads it again.
  if (stability_) stability_->SetDCLine(nullptr);
  stabilityLine_ = nullptr;
  // The symbol the dialog was opened from goes with its line.
  if (TDCLineObject* symbol = std::exchange(symbol_, nullptr); symbol && symbol->Window)
    symbol->Window->DeleteObject(symbol, true, true);
  link_->hide();
  // Without another line to show, the dialog closes; otherwise it moves on to the line whose key
  // came back in next.
  if (!more) {
    hasShown_ = false;
    reject();
    return;
  }
  shown_ = next;
  LoadFromDCLine(ShownLine(), *ps_);
}

}  // namespace ky
