// The auto-insertion dialog of contingencies (see AutoInsertCTGsDialog.h).
#include "analysis/contingency/forms/AutoInsertCTGsDialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <sstream>
#include <vector>

#include "analysis/contingency/CTGListMaintenance.h"
#include "case/PowerSystem.h"
#include "case/forms/ChooseKyObject.h"
#include "files/OptionsAux.h"
#include "foundation/CaptionLookup.h"
#include "foundation/SafeFileWrite.h"
#include "grids/filters/Filter.h"
#include "grids/filters/FilterList.h"
#include "grids/forms/FilterDialog.h"
#include "grids/forms/GroupGridForms.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "objects/KyObjectText.h"
#include "options/CtgAutoInsertOptions.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

using O = TCtgAutoInsertOptions;

// The kind is the index shared by filters_, useFilter_, filterButtons_ and the tables of button
// words and messages: 0 branches, 1 generators, 2 buses. Lines and transformers have the one
// branch kind between them. Any other value falls through to buses.
const TKyObjectClass& FilterClass(int kind) {
  if (kind == 0) return TTRLine::StaticClass();
  if (kind == 1) return TGen::StaticClass();
  return TBus::StaticClass();
}

}  // namespace

// The controls are all built first and the stored options are loaded into them last. The order
// matters: checking a radio button or box fires UpdateControlStates, which reaches into nearly
// every control of the dialog, so a button checked earlier would use pointers not yet set. Whether
// the case has breakers is found out once here and holds for the dialog's lifetime.
TAutoInsertCTGs::TAutoInsertCTGs(QWidget* owner, TPowerSystem& ownerCase)
    : TRootDialogNonKyForm(owner), case_(ownerCase), hasBreakers_(CaseHasBreakers(ownerCase)) {
  setWindowTitle("Auto Insertion of Contingencies");
  setProperty("helpContext", 308);
  setModal(true);
  auto* layout = new QVBoxLayout(this);

  auto* typeBox = new QGroupBox("Element type", this);
  auto* typeGrid = new QGridLayout(typeBox);
  // The position in this array is the element type code that GetElementTypeCode returns and the
  // options store, so the order can't change without changing the meaning of stored settings. Code
  // 5, the combination, is the only one that uses the three counts below.
  const char* typeNames[] = {"Single transmission line", "Single transformer", "Single transmission line or transformer",
                             "Single generating unit",   "Single bus",         "Combination of ..."};
  for (int k = 0; k < 6; ++k) {
    elementTypes_[static_cast<std::size_t>(k)] = new QRadioButton(typeNames[k], typeBox);
    typeGrid->addWidget(elementTypes_[static_cast<std::size_t>(k)], k, 0, 1, 2);
    // Switching types fires this for the button going off and again for the one going on. That
    // does no harm, since UpdateControlStates works everything out afresh from the controls.
    connect(elementTypes_[static_cast<std::size_t>(k)], &QRadioButton::toggled, this, [this] { UpdateControlStates(); });
  }
  const char* countNames[] = {"transmission line outages", "transformer outages", "generating unit outages"};
  for (int k = 0; k < 3; ++k) {
    auto* spin = new QSpinBox(typeBox);
    spin->setRange(0, 3);
    // The value is set before valueChanged is connected, so loading it does not call
    // UpdateControlStates while the rest of the dialog is still missing. The range set above
    // clamps it to 0 to 3.
    spin->setValue(O::getCtgAutoInsCombinationVal(k));
    counts_[static_cast<std::size_t>(k)] = spin;
    countLabels_[static_cast<std::size_t>(k)] = new QLabel(countNames[k], typeBox);
    // The radio buttons take rows 0 to 5, so the counts start at row 6.
    typeGrid->addWidget(spin, 6 + k, 0);
    typeGrid->addWidget(countLabels_[static_cast<std::size_t>(k)], 6 + k, 1);
    connect(spin, &QSpinBox::valueChanged, this, [this] { UpdateControlStates(); });
  }
  layout->addWidget(typeBox);

  auto* nameBox = new QGroupBox("Names", this);
  auto* nameGrid = new QGridLayout(nameBox);
  const char* prefixNames[] = {"Identify lines using prefix", "Identify transformers using prefix",
                               "Identify generators using prefix", "Identify buses using prefix"};
  for (int k = 0; k < 4; ++k) {
    prefixLabels_[static_cast<std::size_t>(k)] = new QLabel(prefixNames[k], nameBox);
    prefixes_[static_cast<std::size_t>(k)] = new QLineEdit(QString::fromStdString(O::getCtgAutoInsPrefix(k)), nameBox);
    nameGrid->addWidget(prefixLabels_[static_cast<std::size_t>(k)], k, 0);
    nameGrid->addWidget(prefixes_[static_cast<std::size_t>(k)], k, 1);
  }
  auto* styleRow = new QHBoxLayout;
  styleRow->addWidget(new QLabel("Identify buses by", nameBox));
  const char* styleNames[] = {"Numbers", "Names", "Both"};
  for (int k = 0; k < 3; ++k) {
    // Qt makes radio buttons exclusive among those with the same parent. With nameBox as parent
    // these three form a group of their own, apart from the element types in typeBox and the
    // action types in actionBox.
    busStyles_[static_cast<std::size_t>(k)] = new QRadioButton(styleNames[k], nameBox);
    styleRow->addWidget(busStyles_[static_cast<std::size_t>(k)]);
  }
  nameGrid->addLayout(styleRow, 4, 0, 1, 2);
  nomVolt_ = new QCheckBox("Include Nominal Voltages", nameBox);
  nameGrid->addWidget(nomVolt_, 5, 0, 1, 2);
  layout->addWidget(nameBox);

  auto* filterBox = new QGroupBox("Elements", this);
  auto* filterGrid = new QGridLayout(filterBox);
  areaZone_ = new QCheckBox("Use Area/Zone Filters", filterBox);
  deleteExisting_ = new QCheckBox("Delete Existing Contingencies", filterBox);
  areaZoneButton_ = new QPushButton("Edit Area/Zone Filters", filterBox);
  auto* areaZoneRow = new QHBoxLayout;
  areaZoneRow->addWidget(areaZone_);
  areaZoneRow->addWidget(areaZoneButton_);
  areaZoneRow->addStretch(1);
  filterGrid->addLayout(areaZoneRow, 0, 0);
  filterGrid->addWidget(deleteExisting_, 0, 1);
  connect(areaZoneButton_, &QPushButton::clicked, this, [this] {
    TFilterListForm filters(this, case_);
    filters.exec();
  });
  const char* filterNames[] = {"Only include branches meeting an advanced filter",
                               "Only include generators meeting an advanced filter",
                               "Only include buses meeting an advanced filter"};
  for (int k = 0; k < 3; ++k) {
    auto* use = new QCheckBox(filterNames[k], filterBox);
    auto* choice = new QComboBox(filterBox);
    // The blank entry at index 0 means that no filter is chosen. Real filters therefore start at
    // index 1, and the tests in this class compare with 0 rather than with -1.
    choice->addItem(QString());
    std::vector<std::string> names;
    KyFilterList().GetFilterNames(&FilterClass(k), names, nullptr, false);
    for (const std::string& name : names) choice->addItem(QString::fromStdString(name));
    auto* define = new QPushButton(filterBox);
    useFilter_[static_cast<std::size_t>(k)] = use;
    filters_[static_cast<std::size_t>(k)] = choice;
    filterButtons_[static_cast<std::size_t>(k)] = define;
    filterGrid->addWidget(use, 1 + k, 0);
    filterGrid->addWidget(choice, 1 + k, 1);
    filterGrid->addWidget(define, 1 + k, 2);
    connect(define, &QPushButton::clicked, this, [this, k] { DefineFilter(k); });
    connect(choice, &QComboBox::currentIndexChanged, this, [this, k] { ShowFilterButton(k); });
  }
  within_ = new QCheckBox("Only include elements within", filterBox);
  withinCount_ = new QSpinBox(filterBox);
  withinCount_->setRange(0, 20);
  withinLabel_ = new QLabel("buses of bus", filterBox);
  auto* withinRow = new QHBoxLayout;
  // The list type is spelt out because the three pointers have different types, from which no
  // common element type could be deduced.
  for (QWidget* w : std::initializer_list<QWidget*>{within_, withinCount_, withinLabel_}) withinRow->addWidget(w);
  withinRow->addStretch();
  filterGrid->addLayout(withinRow, 4, 0, 1, 3);
  // The bus chooser's panel stays empty until the box is first checked.
  withinPanel_ = new QFrame(filterBox);
  withinPanel_->setObjectName("panBusChooser");
  withinPanel_->hide();
  filterGrid->addWidget(withinPanel_, 5, 0, 1, 3);
  // The chooser is made before the states are updated, so that a new one is enabled in the same
  // pass. Unchecking only disables it; the panel stays visible with its selection kept.
  connect(within_, &QCheckBox::toggled, this, [this](bool on) {
    if (on) MakeWithinBusChooser();
    UpdateControlStates();
  });
  layout->addWidget(filterBox);

  auto* actionBox = new QGroupBox("Action Type to Create", this);
  auto* actionRow = new QHBoxLayout(actionBox);
  open_ = new QRadioButton("Open", actionBox);
  openBreakers_ = new QRadioButton("Open Breakers", actionBox);
  actionRow->addWidget(open_);
  actionRow->addWidget(openBreakers_);
  layout->addWidget(actionBox);

  auto* insert = new QPushButton("Do Insert Contingencies", this);
  auto* save = new QPushButton("Save To Aux", this);
  auto* cancel = new QPushButton("Cancel", this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  for (QPushButton* b : {insert, save, cancel}) buttons->addWidget(b);
  buttons->addWidget(new QDialogButtonBox(QDialogButtonBox::Help, this));
  layout->addLayout(buttons);
  // The click only validates. Accepting ends exec, and RunAutoInsertCTGsDialog then stores the
  // options and inserts; a refused click leaves the dialog open with its entries intact.
  connect(insert, &QPushButton::clicked, this, [this] {
    if (AutoInsertClick()) accept();
  });
  connect(save, &QPushButton::clicked, this, [this] {
    const QString file = QFileDialog::getSaveFileName(this, "Save To Aux", QString(), "Auxiliary Files (*.aux)");
    if (file.isEmpty()) return;
    std::string error;
    if (!SaveToAux(file.toStdString(), error)) KyShowMessage(UTF8ToWide(error), false);
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  // The options into the controls.
  const int type = O::getCtgAutoInsElementType();
  // A stored code outside 0 to 5 falls back to 2, line or transformer: a stored 7 checks the third
  // button. GetElementTypeCode falls back to the same value.
  elementTypes_[static_cast<std::size_t>(type >= 0 && type <= 5 ? type : 2)]->setChecked(true);
  const int style = O::getBusIdentifier();
  // A stored style outside 0 to 2 likewise becomes 2, Both.
  busStyles_[static_cast<std::size_t>(style >= 0 && style <= 2 ? style : 2)]->setChecked(true);
  nomVolt_->setChecked(O::getIncludeNomVolt());
  areaZone_->setChecked(O::getCtgAutoInsUseAreaZoneFilters());
  deleteExisting_->setChecked(O::getCtgAutoInsDeleteExistCtgs());
  (O::getCtgAutoInsOpenBreakers() && hasBreakers_ ? openBreakers_ : open_)->setChecked(true);
  // In a case without breakers the box is disabled with Open checked, whatever the stored option
  // says, so the choice can't be changed to Open Breakers.
  actionBox->setEnabled(hasBreakers_);
  for (int k = 0; k < 3; ++k) {
    // A stored filter is selected only if it still resolves for this case and its trimmed name is
    // in the list. Otherwise the list stays on the blank entry and the box is left unticked, even
    // when the stored option says to use the filter.
    const TKyObject* filter = KyFilterList().ResolveFilter(&FilterClass(k), O::getCtgAutoInsElementFilter(k), &case_);
    const int at = filter ? filters_[static_cast<std::size_t>(k)]->findText(
                                QString::fromStdString(TrimCopy(O::getCtgAutoInsElementFilter(k))))
                          : -1;
    if (at > 0) filters_[static_cast<std::size_t>(k)]->setCurrentIndex(at);
    useFilter_[static_cast<std::size_t>(k)]->setChecked(O::getCtgAutoInsUseElementFilter(k) && at > 0);
  }
  // The buttons were made without a caption, and a list that stayed on its blank entry sent no
  // change signal, so each caption is set here once.
  for (int k = 0; k < 3; ++k) ShowFilterButton(k);
  // Checking the box fires the toggled handler, which builds the bus chooser at once. That is why
  // withinBus_ can be tested just below; with the option off it is still null and no bus is looked
  // up.
  within_->setChecked(O::getCtgAutoInsOnlyIncludeWithin());
  withinCount_->setValue(O::getCtgAutoInsOnlyIncludeWithinNum());
  if (withinBus_ && O::getCtgAutoInsOnlyIncludeWithinBus() != 0)
    if (TBus* bus = case_.GetBusByNumber(O::getCtgAutoInsOnlyIncludeWithinBus())) withinBus_->SelectObject(bus);
  UpdateControlStates();
}

// Null when the list is empty (index -1), when the blank entry is selected (index 0), or when the
// lookup finds no filter of that name. The lookup goes by name each time, so no filter pointer is
// kept that could outlive its filter.
TFilter* TAutoInsertCTGs::ChosenFilter(int kind) const {
  const QComboBox* choice = filters_[static_cast<std::size_t>(kind)];
  if (choice->currentIndex() <= 0) return nullptr;
  return KyFilterList().FindByName(&FilterClass(kind), choice->currentText().toStdString());
}

void TAutoInsertCTGs::ShowFilterButton(int kind) {
  static constexpr const char* kWhat[] = {"Branch", "Generator", "Bus"};
  const bool exists = ChosenFilter(kind) != nullptr;
  filterButtons_[static_cast<std::size_t>(kind)]->setText(
      QString::fromUtf8(exists ? "Modify " : "Define ") + QString::fromUtf8(kWhat[kind]) + QStringLiteral(" Filter"));
}

// An empty optional leaves the list and the box as they were. An optional holding null is a result
// too: the names are read again, the blank entry is selected and the box is unticked.
void TAutoInsertCTGs::DefineFilter(int kind) {
  const std::optional<TKyObject*> chosen = KyShowFilterDialog(this, FilterClass(kind), ChosenFilter(kind), &case_);
  if (!chosen) return;
  // The names again (the dialog may have made, renamed or removed filters), the chosen one
  // selected; the box is ticked exactly when a filter is chosen.
  QComboBox* choice = filters_[static_cast<std::size_t>(kind)];
  // Clearing and refilling would otherwise send index changes and look up a filter for each
  // passing state. As the signals are blocked, the button's caption has to be refreshed by hand at
  // the end.
  const QSignalBlocker blocker(choice);
  choice->clear();
  choice->addItem(QString());
  std::vector<std::string> names;
  KyFilterList().GetFilterNames(&FilterClass(kind), names, nullptr, false);
  for (const std::string& name : names) choice->addItem(QString::fromStdString(name));
  const auto* filter = dynamic_cast<const TFilter*>(*chosen);
  const int at = filter ? choice->findText(QString::fromStdString(filter->GetName())) : -1;
  // findText gives -1 when there is no match, and the max turns that into the blank entry at 0.
  choice->setCurrentIndex(std::max(0, at));
  useFilter_[static_cast<std::size_t>(kind)]->setChecked(at > 0);
  ShowFilterButton(kind);
}

int TAutoInsertCTGs::GetElementTypeCode() const {
  for (int k = 0; k < 6; ++k)
    if (elementTypes_[static_cast<std::size_t>(k)]->isChecked()) return k;
  return 2;
}

// Enables just the controls that the chosen element type uses. It changes no values, so a prefix
// or filter greyed out here keeps its content and is still stored by StoreOptions.
void TAutoInsertCTGs::UpdateControlStates() {
  const int type = GetElementTypeCode();
  const bool combination = type == 5;
  for (int k = 0; k < 3; ++k) {
    counts_[static_cast<std::size_t>(k)]->setEnabled(combination);
    countLabels_[static_cast<std::size_t>(k)]->setEnabled(combination);
  }
  const auto count = [this](int k) { return counts_[static_cast<std::size_t>(k)]->value(); };
  // An example: a combination with the counts 1, 0 and 2 sets lines and units. The line and
  // generator prefixes and the branch and generator filters are then enabled, while the
  // transformer and bus controls are greyed.
  const bool lines = type == 0 || type == 2 || (combination && count(0) > 0);
  const bool transformers = type == 1 || type == 2 || (combination && count(1) > 0);
  const bool units = type == 3 || (combination && count(2) > 0);
  const bool buses = type == 4;
  const bool wanted[] = {lines, transformers, units, buses};
  for (int k = 0; k < 4; ++k) {
    prefixes_[static_cast<std::size_t>(k)]->setEnabled(wanted[k]);
    prefixLabels_[static_cast<std::size_t>(k)]->setEnabled(wanted[k]);
  }
  // There are four prefixes but three filters, because lines and transformers share the branch
  // filter at index 0.
  const bool filterWanted[] = {lines || transformers, units, buses};
  for (int k = 0; k < 3; ++k) {
    useFilter_[static_cast<std::size_t>(k)]->setEnabled(filterWanted[k]);
    filters_[static_cast<std::size_t>(k)]->setEnabled(filterWanted[k]);
    filterButtons_[static_cast<std::size_t>(k)]->setEnabled(filterWanted[k]);
  }
  withinCount_->setEnabled(within_->isChecked());
  withinLabel_->setEnabled(within_->isChecked());
  // The chooser does not exist until the box has been checked for the first time.
  if (withinBus_) withinBus_->SetChooserEnabled(within_->isChecked());
}

// Copies every control into the options, which are static and not tied to this dialog, so they
// outlast it. The constructor reads the same options back the next time the dialog is opened.
void TAutoInsertCTGs::StoreOptions() {
  std::string m;
  O::setCtgAutoInsElementType(GetElementTypeCode());
  for (int k = 0; k < 3; ++k) O::setCtgAutoInsCombinationVal(k, counts_[static_cast<std::size_t>(k)]->value(), m);
  for (int k = 0; k < 4; ++k) O::setCtgAutoInsPrefix(k, prefixes_[static_cast<std::size_t>(k)]->text().toStdString(), m);
  for (int k = 0; k < 3; ++k)
    if (busStyles_[static_cast<std::size_t>(k)]->isChecked()) O::setBusIdentifier(k);
  O::setIncludeNomVolt(nomVolt_->isChecked());
  O::setCtgAutoInsUseAreaZoneFilters(areaZone_->isChecked());
  O::setCtgAutoInsOpenBreakers(hasBreakers_ && openBreakers_->isChecked());
  O::setCtgAutoInsDeleteExistCtgs(deleteExisting_->isChecked());
  for (int k = 0; k < 3; ++k) {
    const bool use = useFilter_[static_cast<std::size_t>(k)]->isChecked();
    const std::string name = filters_[static_cast<std::size_t>(k)]->currentText().toStdString();
    O::setCtgAutoInsUseElementFilter(k, use, m);
    // The name is stored only with its box ticked, so a filter selected but unticked is not
    // remembered for the next opening.
    O::setCtgAutoInsElementFilter(k, use ? name : std::string(), m);
  }
  O::setCtgAutoInsOnlyIncludeWithin(within_->isChecked());
  O::setCtgAutoInsOnlyIncludeWithinNum(withinCount_->value(), m);
  const TBus* bus = GetOnlyIncludeBus();
  // Bus number 0 means no bus; the constructor skips its lookup for that value.
  O::setCtgAutoInsOnlyIncludeWithinBus(bus ? bus->GetBusNum() : 0);
}

// Builds the chooser the first time it is needed and returns at once on later calls, so a
// selection already made survives unchecking and checking the box.
void TAutoInsertCTGs::MakeWithinBusChooser() {
  if (withinBus_) return;
  withinPanel_->setMinimumSize(420, 200);
  withinBus_ = new TfrmReturnObject(this, &case_, &TBus::StaticClass());
  withinBus_->EmbedInPanel(withinPanel_);
  withinBus_->Initialize();
  withinBus_->HideFilterSearchAndNumberPanels();
  withinBus_->ChangeObjectClass(&case_, &TBus::StaticClass());
  withinPanel_->show();
  // The dialog grows to hold the chooser.
  if (QLayout* own = layout()) own->activate();
  // Taking the larger of the current and the hinted size means the dialog can only grow: a dialog
  // 700 wide with a hint of 620 stays at 700, so a size the user has set is not reduced.
  resize(std::max(width(), sizeHint().width()), std::max(height(), sizeHint().height()));
}

// Null both when the chooser was never made and when its selection is not a bus.
TBus* TAutoInsertCTGs::GetOnlyIncludeBus() const {
  return withinBus_ ? dynamic_cast<TBus*>(withinBus_->GetSelectedObject()) : nullptr;
}

// Checks the entries and reports the first problem found; true lets the dialog close. It neither
// stores the options nor inserts anything.
bool TAutoInsertCTGs::AutoInsertClick() {
  // Returns false so that a failed check can show its text and refuse the click in one statement.
  // With a second text the two are joined on separate lines and shown as information; a single
  // text is shown as a warning.
  const auto message = [](const char* first, const char* second) {
    WideString text = GetMsgText("CTGAuto", first);
    if (second) text += u"\n" + GetMsgText("CTGAuto", second);
    KyMessageDlg(text, second ? KyDlgInformation : KyDlgWarning, KyBtnOK, 0, KyResultOK, true);
    return false;
  };
  // The counts matter only for the combination type, which with 0, 0 and 0 would describe no
  // outage at all.
  if (GetElementTypeCode() == 5 && counts_[0]->value() == 0 && counts_[1]->value() == 0 && counts_[2]->value() == 0)
    return message("KYS_Msg_HaveNotSelectedTypes", nullptr);
  // The entries follow the filter kinds, so the index of the ticked box picks its pair of
  // messages.
  static constexpr std::array<std::pair<const char*, const char*>, 3> kMissing{
      {{"KYS_Msg_ChosenIncludeBranches", "KYS_Msg_ClickOnDefineBranchFilter"},
       {"KYS_Msg_ChosenIncludeGenerators", "KYS_Msg_ClickOnDefineGeneratorFilter"},
       {"KYS_Msg_ChosenIncludeBuses", "KYS_Msg_ClickOnDefineBusFilter"}}};
  for (int k = 0; k < 3; ++k) {
    if (!useFilter_[static_cast<std::size_t>(k)]->isChecked()) continue;
    // Only the first checked box is looked at.
    if (filters_[static_cast<std::size_t>(k)]->currentIndex() <= 0)
      return message(kMissing[static_cast<std::size_t>(k)].first, kMissing[static_cast<std::size_t>(k)].second);
    break;
  }
  return true;
}

// The options are stored first because the writer is given only the case and the name of the
// options object, not the dialog's entries. The text is built in memory, and if that fails the &&
// keeps the file from being touched.
bool TAutoInsertCTGs::SaveToAux(const std::string& fileName, std::string& errorText) {
  StoreOptions();
  std::ostringstream out;
  return WriteOptionObjectsToAux(out, case_, "Ctg_AutoInsert_Options",
                                 "THE FOLLOWING ARE THE CONTINGENCY AUTO INSERT OPTIONS", errorText) &&
         WriteFileSafely(fileName, out.str(), errorText);
}

// Returns 0 when the dialog is cancelled, otherwise the result of the insertion. The dialog object
// is still alive after exec, so its controls can be read; they must be stored before the
// insertion, which is passed none of the dialog's choices.
int RunAutoInsertCTGsDialog(QWidget* owner, TPowerSystem& ps) {
  TAutoInsertCTGs dialog(owner, ps);
  if (dialog.exec() != QDialog::Accepted) return 0;
  dialog.StoreOptions();
  return AutoInsertContingencies(ps, true);
}

}  // namespace ky
