/*
 * Shows one load's run-time data in a tabbed dialog and writes the edits back to the case. The
 * constructor builds the widgets once; LoadFromLoad fills them, and the finds, the spin buttons
 * and an applied save all end in it. Between calls the dialog finds its load again through the key
 * in shown_, while entries_ and loaded_ keep what the last fill read, as the base for the next
 * save. LoadFromLoad must run first: until it sets ps_, finding, spinning and saving have no case
 * to work on.
 */
#include "dialogs/loads/forms/LoadRunTimeOptions.h"

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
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
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "case/PowerSystem.h"
#include "dialogs/forms/CustomFieldsFrame.h"
#include "dialogs/forms/DialogWidgets.h"
#include "dialogs/forms/LabelManagerDialog.h"
#include "analysis/economics/forms/ReservePageForms.h"
#include "dialogs/generators/forms/CurveGridWidgets.h"
#include "dialogs/loads/forms/LoadDialogPages.h"
#include "foundation/CaptionPlaceholders.h"
#include "foundation/StringClass.h"
#include "case/forms/ChooseKyObject.h"
#include "dialogs/loads/LoadEditor.h"
#include "network/buses/BusLoad.h"

namespace ky {

namespace {
// The ppp and qqq marks in a caption are replaced before it becomes a QString, so the two power
// rows take their wording from the expansion.
QString LoadRunTimeOptionsPower(const char16_t* caption) { return QString::fromStdU16String(ExpandCaptionPlaceholders(caption)); }
}  // namespace

TLoadRunTimeOptions::TLoadRunTimeOptions(QWidget* owner) : QDialog(owner) {
  setObjectName("LoadRunTimeOptions");
  setWindowTitle("Load Options");
  setMinimumWidth(720);  // every page's tab in view
  auto* top = new QVBoxLayout(this);
  auto* ids = new QGridLayout;
  // The bus lists fill with the case's buses on their first drop-down.
  busLists_ = std::make_unique<TKyBusDropDowns>(this, "BusNumber", "BusName");
  // The lists ask for the case through a lambda because ps_ is still null while the constructor
  // runs; a pointer copied here would stay null after LoadFromLoad.
  busLists_->Case = [this] { return ps_; };
  busLists_->FindByNumber = [this] { FindByNumberClick(); };
  busLists_->FindByName = [this] { FindByNameClick(); };
  ids->addWidget(new QLabel("Bus Number", this), 0, 0);
  ids->addWidget(busLists_->Numbers(), 0, 1);
  ids->addWidget(BuildLoadSpin(this, this, [this](bool up) { SpinClick(up); }), 0, 2);
  ids->addWidget(new QLabel("Bus Name", this), 1, 0);
  ids->addWidget(busLists_->Names(), 1, 1);
  ids->addWidget(new QLabel("ID", this), 0, 3);
  QLineEdit* id = NamedEdit(this, "tLoadID");
  // The limit also cuts text set from code, so an ID longer than two characters would show
  // shortened after a fill.
  id->setMaxLength(2);
  ids->addWidget(id, 0, 4);
  status_ = new QComboBox(this);
  status_->setObjectName("LStatus");
  status_->addItems({"Open", "Closed"});
  ids->addWidget(new QLabel("Status", this), 1, 3);
  ids->addWidget(status_, 1, 4);
  const std::pair<const char*, const char*> finds[3] = {
      {"FindByNumber", "Find By Number"}, {"FindByName", "Find By Name"}, {"btnFind", "Find ..."}};
  for (int i = 0; i < 3; ++i) {
    auto* button = new QPushButton(finds[i].second, this);
    button->setObjectName(finds[i].first);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then press
    // a find button instead of OK.
    button->setAutoDefault(false);
    ids->addWidget(button, i, 5);
  }
  connect(findChild<QPushButton*>("FindByNumber"), &QPushButton::clicked, this, [this] { FindByNumberClick(); });
  connect(findChild<QPushButton*>("FindByName"), &QPushButton::clicked, this, [this] { FindByNameClick(); });
  connect(findChild<QPushButton*>("btnFind"), &QPushButton::clicked, this, [this] {
    // A null from the chooser, or an object of another class, comes out of the cast as null, and
    // MoveToObject then leaves the dialog as it is.
    if (ps_) MoveToObject(dynamic_cast<TBusLoad*>(ChooseObjectOfClass(ps_, &TBusLoad::StaticClass(), this)));
  });
  // Enter in the bus number or name finds, and never reaches the OK button.
  Edit("BusNumber")->installEventFilter(this);
  Edit("BusName")->installEventFilter(this);
  // The find buttons use rows 0 to 2 and the primary label sits in row 7, which leaves rows 3 to 6
  // for the place fields. Another place row would mean moving the label row down.
  AddLoadPlaceRows(this, *ids, 3);
  QPushButton* labels = nullptr;
  // The call hands back both the label widget and its button through its arguments; the lines
  // below depend on labels being set here.
  ids->addLayout(PrimaryLabelRow(this, primaryLabel_, labels), 7, 0, 1, 6);
  labels->setAutoDefault(false);
  connect(labels, &QPushButton::clicked, this, &TLoadRunTimeOptions::LabelsClick);
  top->addLayout(ids);

  auto* pages = new QTabWidget(this);
  auto* info = new QWidget(pages);
  auto* il = new QVBoxLayout(info);
  auto* baseBox = BuildBaseLoadModel(info, "Base Load Model");
  il->addWidget(baseBox);
  auto* current = new QGroupBox("Current Load", info);
  auto* cf = new QFormLayout(current);
  cf->addRow(LoadRunTimeOptionsPower(u"ppp Value"), NamedEdit(current, "mw", true));
  cf->addRow(LoadRunTimeOptionsPower(u"qqq Value"), NamedEdit(current, "mvr", true));
  cf->addRow("Load Multiplier", NamedEdit(current, "loadmultiplier", true));
  cf->addRow("Bus Voltage Magnitude", NamedEdit(current, "voltmag", true));
  il->addWidget(current);
  note_ = new QLabel(info);
  note_->setObjectName("memoMinVolt");
  note_->setWordWrap(true);
  il->addWidget(note_);
  il->addStretch();
  pages->addTab(info, "Load Information");
  // Kept as a member because LoadFromLoad hides or shows this tab, depending on whether the load
  // has fault currents to show.
  faultPage_ = new QWidget(pages);
  auto* fl = new QVBoxLayout(faultPage_);
  currents_ = PhaseValueBox(faultPage_, "Total Load Current Leaving Bus", "Load");
  fl->addWidget(currents_);
  fl->addStretch();
  pages->addTab(faultPage_, "Fault Currents");

  page_ = BuildBenefitPage(pages, this, [this] { BenefitModelClick(); });
  pages->addTab(page_.Page, "OPF Load Dispatch");
  reserves_.Add(*pages);
  custom_ = AddCustomPage(*pages, TBusLoad::StaticClass());
  pages_ = pages;
  // The test of stability_ comes first because that page does not exist until LoadFromLoad makes
  // it, while the user can change tabs before then.
  connect(pages_, &QTabWidget::currentChanged, this, [this] {
    if (stability_ && pages_->currentWidget() == stability_->Widget()) ShowStabilityPage(false);
  });
  top->addWidget(pages, 1);

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(QDialogButtonBox::Ok);
  buttons->addButton(QDialogButtonBox::Cancel);
  // A button with the apply role raises neither accepted nor rejected, so Save leaves the dialog
  // open.
  save_ = buttons->addButton("Save", QDialogButtonBox::ApplyRole);
  save_->setObjectName("Save");
  // OK is tied to OKClick and the box's accepted signal is left unconnected, so the dialog closes
  // with OK only after SaveToLoad has returned true.
  connect(ok, &QPushButton::clicked, this, &TLoadRunTimeOptions::OKClick);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(save_, &QPushButton::clicked, this, [this] { SaveToLoad(); });
  top->addWidget(buttons);
}

TLoadRunTimeOptions::~TLoadRunTimeOptions() = default;

QLineEdit* TLoadRunTimeOptions::Edit(const char* name) const { return findChild<QLineEdit*>(name); }

// Fills every page from the load. With a null load the key, the entries and the fields on the
// first pages keep their content, while the reserve, custom and stability pages and the primary
// label are handed the null.
void TLoadRunTimeOptions::LoadFromLoad(TBusLoad* load, TPowerSystem& ps) {
  ps_ = &ps;
  if (load) {
    shown_ = {load->GetBusNumber(), TrimBlank(load->GetID())};
    // The same loaded_ goes to SaveLoadRunEntries later, which ties a save to the fill it started
    // from.
    entries_ = LoadLoadRunEntries(ps, *load, loaded_);
    const TLoadRunEntries& e = entries_;
    busLists_->Show(QString::number(shown_.Bus), ToQ(e.BusName));
    Edit("tLoadID")->setText(ToQ(e.ID));
    ShowLoadPlaceEntries(*this, e);
    // The order must match the index split below: 0 to 2 take the magnitudes of phases A to C, 3
    // to 5 the angles. For k = 4, BAngLoad gets Angle[1].
    const char* currents[6] = {"AMagLoad", "BMagLoad", "CMagLoad", "AAngLoad", "BAngLoad", "CAngLoad"};
    for (std::size_t k = 0; k < 6; ++k)
      Edit(currents[k])->setText(ToQ(k < 3 ? e.FaultCurrents.Magnitude[k] : e.FaultCurrents.Angle[k - 3]));
    pages_->setTabVisible(pages_->indexOf(faultPage_), e.FaultCurrents.Shown);
    ShowLoadModel(*this, page_, *status_, e);
    Edit("mw")->setText(ToQ(e.MW));
    Edit("mvr")->setText(ToQ(e.Mvar));
    Edit("loadmultiplier")->setText(ToQ(e.LoadMultiplier));
    Edit("voltmag")->setText(ToQ(e.VoltMag));
    QStringList lines;
    for (const std::u16string& line : e.MinVoltNote) lines << QString::fromStdU16String(line);
    note_->setText(lines.join('\n'));
    note_->setVisible(!lines.isEmpty());
    // Brings the MW and curve boxes in line with the benefit model just shown, so that they do not
    // keep the state of the load shown before.
    BenefitModelClick();
  }
  reserves_.Load(load);
  custom_->LoadFromObject(load);
  // The stability page is made at the first fill, when the case is known.
  if (!stability_) {
    // With no maker installed stability_ stays null, so the next fill asks again, and a maker
    // installed later still gets its tab.
    if (TLoadStabilityPageMaker maker = GetLoadStabilityPageMaker()) {
      stability_ = maker(pages_, ps, load);
      if (stability_) pages_->addTab(stability_->Widget(), "Stability");
    }
  } else {
    // The page's edits belong to the load it showed until now, so they are stored before SetLoad
    // replaces it. A refill of the same load, as after a save, skips this because SaveToLoad has
    // stored them already.
    if (stabilityLoad_ != load) stability_->StoreSelectedModel();
    stability_->SetLoad(load);
  }
  stabilityLoad_ = load;
  primaryLabel_->setText(ObjectLabelText(load));
  // Comes last so that a view which may not write overrides the enabled states set by the fills
  // above.
  ApplyViewRule();
}

void TLoadRunTimeOptions::ShowStabilityPage(bool states) {
  if (!stability_) return;
  // Painting is held back so that the tab change, the resize and the new layout appear as one
  // step.
  setUpdatesEnabled(false);
  if (pages_->currentWidget() != stability_->Widget()) {
    // Without the block, currentChanged would call this method again with states false, laying the
    // page out for the load characteristics before the requested view is shown.
    const QSignalBlocker block(pages_);
    pages_->setCurrentWidget(stability_->Widget());
  }
  // The dialog grows but does not shrink: 720 by 500 becomes 720 by 600, and 900 by 700 stays.
  resize(std::max(width(), 550), std::max(height(), 600));
  stability_->ShowPage(states);
  setUpdatesEnabled(true);
}

TLoadRunEntries TLoadRunTimeOptions::Read() const {
  // Starts from the entries of the last fill, so values that ReadLoadModel does not take from the
  // widgets go into the save as they were loaded.
  TLoadRunEntries e = entries_;
  ReadLoadModel(*this, page_, *status_, e);
  return e;
}

void TLoadRunTimeOptions::ApplyViewRule() {
  const bool writes = ps_ && DialogWritesCase(*ps_);
  save_->setVisible(writes);
  status_->setEnabled(writes);
  for (const char* name : KyLoadPartControls) Edit(name)->setReadOnly(!writes);
  page_.ModelBox->setEnabled(writes);
  reserves_.Page()->setEnabled(writes);
  custom_->setEnabled(writes);
  // The two boxes are only switched off here. Switching them on for a writing view would open the
  // curve for a load whose model is not piecewise; BenefitModelClick decides that.
  if (!writes) {
    page_.MWBox->setEnabled(false);
    page_.CurveBox->setEnabled(false);
  }
}

void TLoadRunTimeOptions::BenefitModelClick() {
  // The view is tested here as well, so choosing a model cannot reopen boxes that ApplyViewRule
  // has closed. Before a case is known the radio button alone decides.
  const bool piecewise = page_.Model[1]->isChecked() && (!ps_ || DialogWritesCase(*ps_));
  page_.MWBox->setEnabled(piecewise);
  page_.CurveBox->setEnabled(piecewise);
}

bool TLoadRunTimeOptions::SaveToLoad() {
  if (!ps_) return false;
  // The custom page is checked with the other entries, before anything is written.
  if (DialogWritesCase(*ps_) &&
      !CustomPageAccepts(*custom_, *pages_, [this](const std::u16string& m) { port_->ShowMessage(m); }))
    return false;
  if (stability_) stability_->StoreSelectedModel();
  TLoadRunEntries e = Read();
  // Applied and Accepted are separate answers: Applied lets the reserve offer and the custom page
  // be written and the dialog refilled, while Accepted is what OKClick needs to close.
  const TLoadSaveResult r = SaveLoadRunEntries(*ps_, shown_, e, loaded_, *port_);
  ShowCurveCells(*page_.Bids, e.Bids);  // sorted and cut by the check whatever the result
  // The reserve offer is the load's own data like its benefit curve: written with the save
  // in the present-case view.
  if (r.Applied && reserves_.StoreIfChanged(FindLoadOfKey(*ps_, shown_))) ps_->SetModified(true);
  if (r.Applied && StoreCustomPage(*custom_, FindLoadOfKey(*ps_, shown_))) ps_->SetModified(true);
  // Refilling replaces entries_ and loaded_ with the values now in the case, so a second Save
  // starts from them and not from the state before the first.
  if (r.Applied) LoadFromLoad(FindLoadOfKey(*ps_, shown_), *ps_);
  return r.Accepted;
}

void TLoadRunTimeOptions::OKClick() {
  if (SaveToLoad()) accept();
}

void TLoadRunTimeOptions::SpinClick(bool up) {
  // The load is looked up by its key on each click, so one that has left the case since the last
  // fill gives null and a beep, not a stale pointer.
  const TBusLoad* load = ps_ ? FindLoadOfKey(*ps_, shown_) : nullptr;
  TBusLoad* next = load ? NeighbourLoad(*ps_, *load, up) : nullptr;
  if (!next) {
    QApplication::beep();
    return;
  }
  MoveToObject(next);
}

void TLoadRunTimeOptions::ShowFound(TBusLoad* load, const char* field) {
  if (load)
    MoveToObject(load);
  else
    port_->ShowMessage(LoadNotFoundText("LoadROpt", Edit(field)->text(), Edit("tLoadID")->text()));
}

void TLoadRunTimeOptions::FindByNumberClick(bool fromField) {
  if (ps_)
    ShowFound(FindLoadByNumberEntry(*ps_, EditText(Edit("BusNumber")), EditText(Edit("tLoadID")), fromField),
              "BusNumber");
}

void TLoadRunTimeOptions::FindByNameClick(bool fromField) {
  if (ps_)
    ShowFound(FindLoadByNameEntry(*ps_, EditText(Edit("BusName")), EditText(Edit("tLoadID")), fromField), "BusName");
}

// Null is accepted and does nothing, which lets callers pass on a search result without testing
// it.
void TLoadRunTimeOptions::MoveToObject(TBusLoad* load) {
  if (load && ps_) LoadFromLoad(load, *ps_);
}

bool TLoadRunTimeOptions::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Qt reports the main key as Key_Return and the one on the number pad as Key_Enter, so both
    // are tested.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && (watched == Edit("BusNumber") || watched == Edit("BusName"))) {
      if (watched == Edit("BusNumber"))
        FindByNumberClick(true);
      else
        FindByNameClick(true);
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TLoadRunTimeOptions::LabelsClick() {
  RunLabelManager(this, ps_ ? FindLoadOfKey(*ps_, shown_) : nullptr, *primaryLabel_);
}

}  // namespace ky
