/*
 * Edits one super area in a working copy, work_, and writes it to the case on a save, a rename or
 * OK. LoadFromWork paints the controls from the copy, and ReadFactors brings a typed tolerance and
 * grid factor back into it, so a handler that repaints while keeping the edits calls ReadFactors
 * first. The reserve and custom field pages bypass the copy: LoadReserves fills them from the
 * super area in the case and Save stores them straight into it. The super area is found by name
 * each time, and a copy whose name is not in the case counts as new.
 */
#include "dialogs/zones/forms/SuperAreaDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "analysis/economics/forms/ReservePageForms.h"
#include "case/PowerSystem.h"
#include "case/forms/ChooseKyObject.h"
#include "dialogs/forms/CustomFieldsFrame.h"
#include "dialogs/forms/DialogWidgets.h"
#include "dialogs/groups/SuperAreaAreasGrid.h"
#include "dialogs/zones/forms/SubstationPages.h"
#include "foundation/CaptionLookup.h"
#include "foundation/CaptionPlaceholders.h"
#include "foundation/StringClass.h"
#include "grids/forms/KyStringGridView.h"
#include "network/buses/Bus.h"
#include "network/groups/Area.h"
#include "objects/ModeFlags.h"
#include "network/groups/BusGroupReserves.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/SuperArea.h"
#include "options/EnvironmentOptions.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// Control type for each radio button, by button id. The ids run 0 to 3 but the types do not: the
// fourth button, id 3, stands for type 4.
constexpr std::uint8_t kControlTypes[] = {0, 1, 2, 4};

std::u16string Msg(std::string_view key) { return GetMsgText("SupARDlg", key); }

// Puts the name between two message pieces: for a super area "East" the result is the text of key
// ":1", then East, then the text of key ":2".
std::u16string NamedQuestion(std::string_view key, const std::string& name) {
  return Msg(std::string(key) + ":1") + UTF8ToWide(name) + Msg(std::string(key) + ":2");
}

}  // namespace

// Builds all controls first, connects them next and loads last, so no handler runs on a half-built
// dialog. A position outside the case's list starts with a blank name, as AddNewClick does.
TSuperAreaDialog::TSuperAreaDialog(TPowerSystem& ps, int position, QWidget* owner)
    : TKyMultipleStringGridContainerForm(owner), ps_(ps) {
  setWindowTitle("Super Area Information");
  auto* top = new QVBoxLayout(Content());

  auto* nameRow = new QHBoxLayout;
  names_ = new QComboBox(this);
  names_->setObjectName("SAName");
  names_->setMinimumWidth(200);
  auto* up = new QPushButton("<", this);
  auto* down = new QPushButton(">", this);
  for (QPushButton* spin : {up, down}) spin->setFixedWidth(32);
  auto* addNew = new QPushButton("Add New", this);
  rename_ = new QPushButton("Rename", this);
  rename_->setObjectName("btnRename");
  delete_ = new QPushButton("Delete", this);
  delete_->setObjectName("btnDelete");
  save_ = new QPushButton("Save", this);
  save_->setObjectName("btnSave");
  nameRow->addWidget(new QLabel("Name", this));
  nameRow->addWidget(names_, 1);
  nameRow->addWidget(up);
  nameRow->addWidget(down);
  nameRow->addWidget(addNew);
  nameRow->addWidget(rename_);
  nameRow->addWidget(delete_);
  nameRow->addWidget(save_);
  top->addLayout(nameRow);

  auto* body = new QHBoxLayout;
  membersBox_ = new QGroupBox("Areas in Super Area", this);
  QWidget* membersHolder = AddToolbarDockHolder(membersBox_);
  members_ = std::make_unique<TSuperAreaAreasStringGrid>(&ps_);
  // make_unique runs only the constructor, so this second stage of the grid's setup has to be
  // called by hand before a view is put on it.
  members_->AfterConstruction();
  // Runs when the grid asks for areas to insert. A cancelled chooser leaves the text blank, which
  // InsertAreas ignores.
  members_->ChooseAreasToInsert = [this] {
    std::string numbers;
    ChooseObjectNumbers(&ps_, &TArea::StaticClass(), this, "", numbers);
    InsertAreas(numbers);
  };
  // The grid edits work_.Members directly, so this callback is how the copy learns that it no
  // longer matches what was stored.
  members_->ListChanged = [this] { work_.Stored = false; };
  // The view refers to the grid but belongs to the holder widget; the destructor has to settle
  // which of the two goes first.
  membersView_ = new TKyStringGridView(*members_, membersHolder);
  membersView_->setObjectName("SuperAreaAreas");
  membersView_->setMinimumWidth(360);
  membersHolder->layout()->addWidget(membersView_);
  AddGridView(membersView_);
  body->addWidget(membersBox_, 1);

  auto* right = new QVBoxLayout;
  auto* controlBox = new QGroupBox("Super Area Control Options", this);
  auto* cl = new QVBoxLayout(controlBox);
  control_ = new QButtonGroup(this);
  control_->setObjectName("AreaControl");
  // Ids are given in list order from 0 and must match the positions in kControlTypes, which both
  // AreaControlClick and LoadFromWork index by them.
  int id = 0;
  for (const char* item : {"No Super Area Control", "Participation Factor Control", "Economic Dispatch Control",
                           "Optimal Power Flow Control"}) {
    auto* button = new QRadioButton(item, controlBox);
    control_->addButton(button, id++);
    cl->addWidget(button);
  }
  right->addWidget(controlBox);
  useAreaPF_ = new QCheckBox("Use Area Participation Factors", this);
  useAreaPF_->setObjectName("cbUseAreaPF");
  right->addWidget(useAreaPF_);

  auto* addBox = new QGroupBox("Add New Areas by Name or Number", this);
  auto* al = new QGridLayout(addBox);
  addAreas_ = new QComboBox(addBox);
  addAreas_->setObjectName("AddAreas");
  // The area number travels as item data, so an entry shown as "5 (East)" gives back 5 without its
  // text being parsed. The list is filled once, here.
  for (const TArea* area : ps_.Areas())
    addAreas_->addItem(ToQ(std::to_string(area->GetNumber()) + " (" + area->GetName() + ")"), area->GetNumber());
  addAreaNums_ = NamedEdit(addBox, "AddAreaNums");
  auto* byName = new QPushButton("Add New Area by Name", addBox);
  auto* byNumber = new QPushButton("Add New Areas by Number", addBox);
  al->addWidget(new QLabel("New Area Name", addBox), 0, 0);
  al->addWidget(addAreas_, 0, 1);
  al->addWidget(byName, 1, 1);
  al->addWidget(new QLabel("New Area #'s", addBox), 2, 0);
  al->addWidget(addAreaNums_, 2, 1);
  al->addWidget(byNumber, 3, 1);
  right->addWidget(addBox);
  right->addStretch(1);
  body->addLayout(right);
  pages_ = new QTabWidget(this);
  mainPage_ = new QWidget(pages_);
  // Until now the layout had no widget; setting it makes mainPage_ the parent of the boxes that
  // were created with the dialog as parent.
  mainPage_->setLayout(body);
  pages_->addTab(mainPage_, "Area in Super Area");
  // Totals of the super area in the case; the ACE tolerance is the page's one entry.
  summary_ = new QWidget(pages_);
  auto* sl = new QGridLayout(summary_);
  // Each row holds a caption and up to two object names, for the real and the reactive column; a
  // null leaves that cell empty. LoadSummary finds the edits by these names and does not check for
  // a missing one, so a name changed here must change there too.
  const char* const summaryRows[][3] = {
      {"Total Scheduled Transactions", "TotalSchedTrans", nullptr}, {"ACE", "TheACE", nullptr},
      {"Load", "LoadMW", "LoadMVR"},         {"Generation", "GenMW", "GenMVR"},
      {"Shunts", "Shuntmw", "shuntmvr"},     {"Losses", "LossMW", "LossMVR"},
      {"Interchange", "IntMW", "IntMVR"},    {"ACE Tolerance", "TheTolerance", nullptr},
      {"Lambda", "TheLambda", nullptr},      {"Hourly Cost ($/hr)", "HourlyCostVoz", nullptr}};
  sl->addWidget(new QLabel(QString::fromStdU16String(RealPowerUnitText()), summary_), 0, 1);
  sl->addWidget(new QLabel(QString::fromStdU16String(ReactivePowerUnitText()), summary_), 0, 2);
  int summaryRow = 1;
  for (const auto& row : summaryRows) {
    sl->addWidget(new QLabel(row[0], summary_), summaryRow, 0);
    for (int col = 1; col <= 2; ++col)
      if (const char* name = row[col]) {
        // The last argument makes the edit read-only, for every name but the tolerance.
        QLineEdit* edit = NamedEdit(summary_, name, std::string_view(name) != "TheTolerance");
        edit->setAlignment(Qt::AlignRight);
        sl->addWidget(edit, summaryRow, col);
      }
    ++summaryRow;
  }
  sl->setRowStretch(summaryRow, 1);
  sl->setColumnStretch(3, 1);
  pages_->addTab(summary_, "Summary Information");
  reserves_ = new TfrmOPFBGReservesForm(pages_);
  // The cost reference comes first on the OPF page, above the reserve requirements.
  auto* costBox = new QGroupBox("Cost of Energy, Loss, and Congestion Reference", reserves_);
  auto* cb = new QGridLayout(costBox);
  // Here the button ids are the stored reference types themselves, 0 to 3, with no table between
  // as for the control types.
  costRef_ = new QButtonGroup(costBox);
  costRef_->setObjectName("rgCostOfEnergyAndLossesReferenceType");
  int costItem = 0;
  for (const char* item :
       {"Existing loss sensitivities directly", "Area's Bus' Loads", "Injection Group", "Specific Bus"}) {
    auto* button = new QRadioButton(item, costBox);
    costRef_->addButton(button, costItem);
    cb->addWidget(button, costItem++, 0);
  }
  costRefFind_ = new QPushButton("Find...", costBox);
  costRefFind_->setObjectName("btnFindEnergyAndLossesReference");
  costRefText_ = NamedEdit(costBox, "edCostOfEnergyAndLossesReferenceString", true);
  // Find stands in row 2 beside "Injection Group" and the chosen text in row 3 beside "Specific
  // Bus"; both serve the two types that name an object.
  cb->addWidget(costRefFind_, 2, 1);
  cb->addWidget(costRefText_, 3, 1);
  cb->setColumnStretch(1, 1);
  if (auto* opfLayout = qobject_cast<QBoxLayout*>(reserves_->layout())) opfLayout->insertWidget(0, costBox);
  pages_->addTab(reserves_, "OPF");
  // The super area's custom fields and memo.
  custom_ = AddCustomPage(*pages_, TSuperArea::StaticClass());
  top->addWidget(pages_, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* ok = new QPushButton("OK", this);
  auto* cancel = new QPushButton("Cancel", this);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  AddPrintButton(this, buttons);
  top->addLayout(buttons);

  // activated and the clicked signals below come only from the user, not from setCurrentIndex or
  // setChecked, so repainting the controls does not run these handlers.
  connect(names_, &QComboBox::activated, this, [this](int index) { SelectName(index); });
  connect(up, &QPushButton::clicked, this, [this] { SpinUp(); });
  connect(down, &QPushButton::clicked, this, [this] { SpinDown(); });
  connect(addNew, &QPushButton::clicked, this, [this] { AddNewClick(); });
  connect(rename_, &QPushButton::clicked, this, [this] { RenameClick(); });
  connect(delete_, &QPushButton::clicked, this, [this] { DeleteClick(); });
  connect(save_, &QPushButton::clicked, this, [this] { SaveClick(); });
  connect(control_, &QButtonGroup::idClicked, this, [this](int item) { AreaControlClick(item); });
  connect(useAreaPF_, &QCheckBox::clicked, this, [this](bool checked) { UseAreaPFClick(checked); });
  connect(byName, &QPushButton::clicked, this, [this] { AddAreaByNameClick(); });
  connect(byNumber, &QPushButton::clicked, this, [this] { AddAreasByNumberClick(); });
  connect(addAreaNums_, &QLineEdit::returnPressed, this, [this] { AddAreasByNumberClick(); });
  connect(costRef_, &QButtonGroup::idClicked, this, [this](int item) { CostReferenceClick(item); });
  connect(costRefFind_, &QPushButton::clicked, this, [this] {
    // The type is read at the moment of the click. LoadFromWork enables the button only from type
    // 2 upwards, so whatever is not an injection group here is a bus.
    const bool group = work_.CostRefType == 2;
    // The cast gives both branches of the conditional one pointer type.
    const TKyObjectClass* cls = group ? static_cast<const TKyObjectClass*>(&TInjectionGroup::StaticClass())
                                      : &TBus::StaticClass();
    CostReferenceChosen(ChooseObjectOfClass(&ps_, cls, this));
  });
  // Connected after all tabs were added, since adding the first one already changes the current
  // page; the first ShowPage is therefore called by hand at the end of the constructor.
  connect(pages_, &QTabWidget::currentChanged, this, [this](int index) { ShowPage(index); });
  connect(ok, &QPushButton::clicked, this, [this] { OKClick(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  const TSuperArea* shown = position >= 0 && position < ps_.SuperAreaCount() ? ps_.GetSuperArea(position) : nullptr;
  work_ = LoadSuperAreaWork(ps_, shown ? shown->GetName() : std::string());
  LoadFromWork();
  LoadReserves();
  ShowPage(pages_->currentIndex());
  resize(sizeHint().expandedTo(QSize(640, 380)));
}

// The view must go while the grid still exists. Left to its parent widget it would be deleted by
// the base class, after the member members_ had already been destroyed.
TSuperAreaDialog::~TSuperAreaDialog() { delete membersView_; }

void TSuperAreaDialog::ShowPage(int index) {
  // The bars stay docked at the members box whichever page is shown, as it holds the only grid; on
  // the other pages there is just no active grid for them.
  SetToolbarDockParent(membersBox_, nullptr);
  const bool areas = pages_->widget(index) == mainPage_;
  if (areas) members_->RefreshDisplay();
  SetActiveGrid(areas ? members_.get() : nullptr);
}

QLineEdit* TSuperAreaDialog::Summary(const char* name) const { return summary_->findChild<QLineEdit*>(name); }

void TSuperAreaDialog::LoadSummary() {
  // The totals come from the case by name, so pending member changes do not show in them; only the
  // tolerance below comes from the working copy.
  const TSuperAreaSummary s = SuperAreaSummary(ps_, work_.Name);
  const std::pair<const char*, const std::string*> entries[] = {
      {"TotalSchedTrans", &s.SchedTrans}, {"TheACE", &s.ACE},        {"LoadMW", &s.LoadMW},
      {"LoadMVR", &s.LoadMvar},           {"GenMW", &s.GenMW},        {"GenMVR", &s.GenMvar},
      {"Shuntmw", &s.ShuntMW},            {"shuntmvr", &s.ShuntMvar}, {"LossMW", &s.LossMW},
      {"LossMVR", &s.LossMvar},           {"IntMW", &s.IntMW},        {"IntMVR", &s.IntMvar},
      {"TheLambda", &s.Lambda},           {"HourlyCostVoz", &s.HourCost}};
  for (const auto& [name, text] : entries) Summary(name)->setText(ToQ(*text));
  // The tolerance the working copy holds (pending until saved).
  toleranceShown_ = TrimBlank(EntryText(8, 2, work_.AGCTolerance * GetDisplaySBase()));
  Summary("TheTolerance")->setText(ToQ(toleranceShown_));
  Summary("TheTolerance")->setReadOnly(!DialogWritesCase(ps_));
}

// Fills the custom and OPF pages from the case and so drops what was typed there. It is called
// when another super area is shown or after a save, while handlers that only change the copy call
// LoadFromWork alone.
void TSuperAreaDialog::LoadReserves() {
  int index = 0;
  TSuperArea* shown = ps_.FindSuperAreaByName(TrimBlank(work_.Name), index);
  custom_->LoadFromObject(shown);
  // Custom fields are stored in the super area object, so a new one has nowhere to keep them until
  // it has been saved.
  custom_->setEnabled(DialogWritesCase(ps_) && shown);
  if (const TSuperArea* sa = shown) {
    reserves_->Load(sa->ReserveConstraint(), sa);
  } else {
    // A super area not yet in the case shows an empty constraint.
    const TOPFReserveMarketConstraint none;
    reserves_->Load(none, nullptr);
  }
}

bool TSuperAreaDialog::InCase() const {
  int index = 0;
  // Looks up the trimmed name; the position found is not needed.
  return ps_.FindSuperAreaByName(TrimBlank(work_.Name), index) != nullptr;
}

void TSuperAreaDialog::LoadFromWork() {
  // Makes the handlers that test loading_ ignore changes while the controls are being filled.
  loading_ = true;
  const bool writes = DialogWritesCase(ps_);
  names_->clear();
  // An unsaved copy gets the first entry and moves the others down: with two super areas in the
  // case it is entry 0 and they are 1 and 2. List positions are therefore not case positions.
  if (!InCase()) names_->addItem(ToQ(work_.Name));
  for (int i = 0; i < ps_.SuperAreaCount(); ++i) names_->addItem(ToQ(ps_.GetSuperArea(i)->GetName()));
  // MatchFixedString ignores upper and lower case. A name that is not found gives -1, which is
  // raised to the first entry.
  names_->setCurrentIndex(std::max(0, names_->findText(ToQ(work_.Name), Qt::MatchFixedString)));

  // Turns the stored type back into a button id, so type 4 checks button 3. A type missing from
  // the table leaves the buttons as they were.
  const auto* type = std::find(std::begin(kControlTypes), std::end(kControlTypes), work_.ControlType);
  if (type != std::end(kControlTypes)) control_->button(static_cast<int>(type - kControlTypes))->setChecked(true);
  useAreaPF_->setChecked(work_.UseAreaPF);
  // Area participation factors matter only under control type 1, so this box and editing in the
  // members grid are both tied to it.
  useAreaPF_->setEnabled(writes && work_.ControlType == 1);

  // The grid works on the copy's own list. When work_ is replaced the list stays at the same
  // address with other contents, so the grid must be refreshed after every replacement.
  members_->SetMemberList(&work_.Members, writes && work_.ControlType == 1);
  members_->RefreshDisplay();
  save_->setVisible(writes);
  delete_->setVisible(writes);
  rename_->setVisible(writes);
  // Overwrites the tolerance box with the copy's value, which is why a typed one has to be read in
  // before this method runs.
  LoadSummary();
  // A type above 3 is shown as the last button instead of asking for one that does not exist.
  if (QAbstractButton* item = costRef_->button(std::min<int>(work_.CostRefType, 3))) item->setChecked(true);
  costRefText_->setText(ToQ(work_.CostRefText));
  for (QAbstractButton* item : costRef_->buttons()) item->setEnabled(writes);
  // Find needs write permission and a type that names an object; the text box below stays enabled
  // without the permission, as it is read-only anyway.
  costRefFind_->setEnabled(writes && work_.CostRefType >= 2);
  costRefText_->setEnabled(work_.CostRefType >= 2);
  for (QAbstractButton* button : control_->buttons()) button->setEnabled(writes);
  loading_ = false;
}

void TSuperAreaDialog::ReadFactors() {
  // An edited tolerance goes into the working copy (an unedited one keeps its exact value).
  // A text that is no number stays edited: the save refuses it.
  if (const std::string typed = TrimBlank(EditText(Summary("TheTolerance")));
      typed != toleranceShown_ && ReadSuperAreaTolerance(work_, typed))
    toleranceShown_ = typed;
  // The areas grid writes a typed factor into the member list itself.
  members_->CommitEdit();
}

bool TSuperAreaDialog::ToleranceRefused() {
  ReadFactors();
  // ReadFactors makes the remembered text equal to the typed one when it could read it, so a
  // difference left now means a refused entry. "12" is taken over and passes; "abc" still differs
  // from the old text and is refused, with the summary page brought up for correction.
  if (TrimBlank(EditText(Summary("TheTolerance"))) == toleranceShown_) return false;
  port_->ShowMessage(InvalidFieldText("SupARDlg", u"ACE Tolerance"));
  pages_->setCurrentWidget(summary_);
  return true;
}

// Returns false when any check refuses, and the callers then keep the dialog and its edits. All
// three page checks come before the first write.
bool TSuperAreaDialog::Save() {
  if (ToleranceRefused()) return false;
  // A refused reserve requirement curve stops the save before anything is written.
  int index = 0;
  if (ReservesRefused(*reserves_, ps_.FindSuperAreaByName(TrimBlank(work_.Name), index), *port_)) return false;
  // The custom page is checked only for a super area already in the case, as for a new one it is
  // disabled.
  if (InCase() && !CustomPageAccepts(*custom_, *pages_, [this](const std::u16string& m) { port_->ShowMessage(m); }))
    return false;
  if (!SaveSuperAreaWork(ps_, work_, *port_)) return false;
  // Looked up again because the save may just have created the super area; the pointer from before
  // could be null.
  if (TSuperArea* sa = ps_.FindSuperAreaByName(TrimBlank(work_.Name), index)) {
    reserves_->Store(sa->ReserveConstraint(), sa);
    // The modified flag is set here only when the custom page really wrote something.
    if (StoreCustomPage(*custom_, sa)) ps_.SetModified(true);
  }
  return true;
}

// Shared by the name list and the two spin buttons. The index refers to the list as it stands, so
// the name is taken from it before anything can rebuild the list.
void TSuperAreaDialog::SelectName(int index) {
  if (loading_ || index < 0 || index >= names_->count()) return;
  const std::string name = names_->itemText(index).toStdString();
  const bool inCase = InCase();
  if (!inCase && name == work_.Name) return;  // the unsaved working copy itself
  // The question is asked only for a copy that is not in the case yet, and only when the dialog
  // may write.
  if (!inCase && DialogWritesCase(ps_) &&
      port_->Confirm(NamedQuestion("KYS_Msg_SaveSuperAreatoPowerSystemNewInformationwillbeLOST", work_.Name)))
    Save();
  work_ = LoadSuperAreaWork(ps_, name);
  LoadFromWork();
  LoadReserves();
}

void TSuperAreaDialog::SpinUp() {
  if (names_->currentIndex() > 0) SelectName(names_->currentIndex() - 1);
}

void TSuperAreaDialog::SpinDown() {
  // At the last entry, or with an empty list where the index is -1 and the count 0, nothing
  // happens.
  if (names_->currentIndex() + 1 < names_->count()) SelectName(names_->currentIndex() + 1);
}

void TSuperAreaDialog::AddNewClick() {
  // The control type of the super area shown is carried over to the new one; everything else
  // starts from a blank name.
  const std::uint8_t type = work_.ControlType;
  work_ = LoadSuperAreaWork(ps_, std::string());
  work_.ControlType = type;
  LoadFromWork();
  LoadReserves();
}

void TSuperAreaDialog::RenameClick() {
  if (!DialogWritesCase(ps_)) return;
  const std::optional<std::string> entry =
      KyInputQuery(u"Enter new name for SuperArea " + names_->currentText().toStdU16String() + u": ", u"Name", work_.Name);
  // No value means the input was cancelled, which differs from an empty name: that one is passed
  // on to the rename.
  if (!entry) return;
  // A super area of the case is saved by its rename: a refused tolerance or reserve curve
  // stops it first.
  if (ToleranceRefused()) return;
  int index = 0;
  if (ReservesRefused(*reserves_, ps_.FindSuperAreaByName(TrimBlank(work_.Name), index), *port_)) return;
  const TSuperAreaRename outcome = RenameSuperAreaWork(ps_, work_, *entry, *port_);
  if (outcome == TSuperAreaRename::Refused) return;
  if (outcome == TSuperAreaRename::InCase) {
    // The lookup uses the copy's name after the rename, so it relies on the rename having put the
    // new name into work_.
    if (TSuperArea* sa = ps_.FindSuperAreaByName(TrimBlank(work_.Name), index)) reserves_->Store(sa->ReserveConstraint(), sa);
  }
  // LoadReserves is left out on purpose of the flow here: the super area is the same one, and what
  // was typed on the custom page stays.
  LoadFromWork();
}

void TSuperAreaDialog::DeleteClick() {
  const int index = names_->currentIndex();
  // Only the case has changed after this call; the name list still holds the old entries until
  // LoadFromWork, and the choice of the next name depends on that.
  if (!DeleteSuperAreaWork(ps_, work_.Name, *port_)) return;
  // The entry below when the first one was shown, else the one above.
  const int next = index <= 0 ? 1 : index - 1;
  // With A, B and C listed, deleting B (1) shows A (0) and deleting A (0) shows B (1). With a
  // single entry, position 1 is past the end and the name stays blank.
  const std::string name = next < names_->count() ? names_->itemText(next).toStdString() : std::string();
  work_ = LoadSuperAreaWork(ps_, ps_.SuperAreaCount() > 0 ? name : std::string());
  LoadFromWork();
  LoadReserves();
}

void TSuperAreaDialog::SaveClick() {
  if (!DialogWritesCase(ps_)) return;
  // Reads the typed values before the question, so they are in the copy whatever the answer.
  ReadFactors();
  // Answered No, or refused by the question about other super areas' areas, the pending
  // edits stay in the dialog for the user to change and save again.
  if (!port_->Confirm(NamedQuestion("KYS_Msg_SaveSuperAreatoPowerSystem", work_.Name))) return;
  if (!Save()) return;
  // Takes a fresh copy from the case, so the dialog goes on from the values as stored.
  work_ = LoadSuperAreaWork(ps_, work_.Name);
  LoadFromWork();
  LoadReserves();
}

void TSuperAreaDialog::OKClick() {
  // A save refused by the question about other super areas keeps the dialog open with its edits.
  if (DialogWritesCase(ps_) && !Save()) return;
  accept();
}

void TSuperAreaDialog::AreaControlClick(int item) {
  if (loading_ || item < 0 || item > 3) return;
  // Needed because LoadFromWork at the end repaints the tolerance and the grid from the copy.
  ReadFactors();
  const std::uint8_t chosen = kControlTypes[item];
  // In Run mode the type must suit the areas' generation at once; a conflict leaves none.
  ChooseSuperAreaControl(ps_, work_, chosen, IsRunMode());
  work_.Stored = false;
  // The type left in the copy may differ from the one clicked, so the buttons are set again from
  // it, along with everything enabled by type 1.
  LoadFromWork();
}

void TSuperAreaDialog::UseAreaPFClick(bool checked) {
  if (loading_) return;
  // No repaint is needed, as no other control in LoadFromWork depends on this flag.
  work_.UseAreaPF = checked;
  work_.Stored = false;
}

void TSuperAreaDialog::CostReferenceClick(int item) {
  if (loading_ || item < 0 || item > 3) return;
  ReadFactors();
  work_.CostRefType = static_cast<std::uint8_t>(item);
  // The loads and the loss sensitivities need no object.
  if (item < 2) work_.CostRefText.clear();
  work_.Stored = false;
  // Repaints so that Find and the text box are enabled for types 2 and 3 and disabled for 0 and 1.
  LoadFromWork();
}

// Takes the chooser's result, null when nothing was chosen. The object must fit the current type,
// a bus for 3 and an injection group for 2; otherwise the copy stays unchanged.
void TSuperAreaDialog::CostReferenceChosen(const TKyObject* chosen) {
  if (!chosen || work_.CostRefType < 2) return;
  if (const auto* bus = dynamic_cast<const TBus*>(chosen); bus && work_.CostRefType == 3)
    work_.CostRefText = CostReferenceBusText(*bus);
  else if (const auto* group = dynamic_cast<const TInjectionGroup*>(chosen); group && work_.CostRefType == 2)
    work_.CostRefText = group->GetName();
  else
    return;
  // The new text is already in the copy; the typed tolerance and factor follow before the repaint.
  ReadFactors();
  work_.Stored = false;
  LoadFromWork();
}

void TSuperAreaDialog::AddAreaByNameClick() {
  // No entry is selected when the case has no areas.
  if (addAreas_->currentIndex() < 0) return;
  ReadFactors();
  const int number = addAreas_->currentData().toInt();
  // An area that is already a member is not added again; the repaint below runs in either case.
  const bool member = std::any_of(work_.Members.begin(), work_.Members.end(),
                                  [&](const TSuperAreaMemberCopy& m) { return m.Area == number; });
  if (!member) AddAreasByNumbers(ps_, work_, std::to_string(number), *port_);
  LoadFromWork();
}

void TSuperAreaDialog::InsertAreas(const std::string& numbers) {
  if (TrimBlank(numbers).empty()) return;  // the chooser was cancelled or nothing chosen
  // Pending edits go into the copy before the list grows, since the repaint starts from the copy.
  ReadFactors();
  AddAreasByNumbers(ps_, work_, numbers, *port_);
  LoadFromWork();
}

void TSuperAreaDialog::AddAreasByNumberClick() {
  if (TrimBlank(EditText(addAreaNums_)).empty()) return;
  ReadFactors();
  AddAreasByNumbers(ps_, work_, EditText(addAreaNums_), *port_);
  // The numbers stay in the box, selected, so the next typing replaces them.
  addAreaNums_->selectAll();
  LoadFromWork();
}

}  // namespace ky
