// The record windows of the case's groups and tables (see GroupGridForms.h).
#include "grids/forms/GroupGridForms.h"

#include <QApplication>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <unordered_map>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "grids/CaseGridLayouts.h"
#include "grids/CapabilityPointGrid.h"
#include "grids/CaseInfoDisplays.h"
#include "grids/CorrectionTableGrid.h"
#include "grids/filters/DisplayFilterGrids.h"
#include "grids/GroupGrids.h"
#include "grids/stringgrid/KyGridFrontEnd.h"
#include "grids/RemoteRegBusGrid.h"
#include "grids/StudyTransGrid.h"
#include "grids/ThreeWindingGrid.h"
#include "grids/forms/CaseGridForms.h"
#include "grids/forms/IslandRunOptionsForm.h"
#include "grids/forms/KyStringGridView.h"
#include "grids/forms/SubstationAutoInsertDialog.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "network/branches/XFCorrection.h"
#include "network/buses/Bus.h"
#include "network/buses/GenVarLim.h"
#include "network/groups/Area.h"
#include "network/groups/BusHub.h"
#include "network/groups/Island.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/StudyTrans.h"
#include "network/groups/Substation.h"
#include "network/groups/SuperArea.h"
#include "network/groups/Zone.h"
#include "objects/ModeFlags.h"
#include "ui/MessageSink.h"
#include "ui/forms/ContainerPlacement.h"
#include "ui/forms/MultChoice.h"

namespace ky {

namespace {

QString GroupGridFormsBmc(std::string_view section, std::string_view key) {
  return QString::fromStdU16String(GetBmcText(section, key));
}

// The help number travels as a dynamic property, so whatever reads it must ask for exactly the
// name "helpContext"; Qt reports no error for a misspelt property name.
void SetHelp(QWidget* form, int helpContext) { form->setProperty("helpContext", helpContext); }

// The tab each case's filter window showed last.
std::unordered_map<const TPowerSystem*, int>& FilterTabs() {
  // Built on first use and kept until the program ends, so a filter window opened later still
  // finds the tab although the earlier window is gone. The case pointer serves as a key and is not
  // followed here.
  static std::unordered_map<const TPowerSystem*, int> tabs;
  return tabs;
}

// The page owns the view, but the view works on a grid that stays with the calling form. The grid
// must therefore outlive the tab widget, which the destructors of the two tabbed forms see to.
QWidget* AddGridTab(QTabWidget* pages, TKyStringGrid& grid, const QString& caption) {
  auto* page = new QWidget(pages);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new TKyStringGridView(grid, page));
  pages->addTab(page, caption);
  return page;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Single-grid windows

TAreaRecList::TAreaRecList(QWidget* owner, TPowerSystem& ps)
    : TKyStringGridContainerForm(owner, KyMakeGrid<TKyAreaStringGrid>(&ps, 75, KyProgramLayout(KyGridArea)),
                                 QStringLiteral("Area Records")) {
  // The number comes from the grid itself, which the base constructor has already taken over when
  // this body runs. The other forms that read Grid().HelpContext rely on the same order.
  SetHelp(this, Grid().HelpContext);
}

TZoneRecList::TZoneRecList(QWidget* owner, TPowerSystem& ps)
    : TKyStringGridContainerForm(owner, KyMakeGrid<TKyZoneStringGrid>(&ps, 75, KyProgramLayout(KyGridZone)),
                                 QStringLiteral("Zone Records")) {
  SetHelp(this, Grid().HelpContext);
}

TSuperAreaRecList::TSuperAreaRecList(QWidget* owner, TPowerSystem& ps)
    : TKyStringGridContainerForm(owner, KyMakeGrid<TKySuperAreaStringGrid>(&ps, 80, KyProgramLayout(KyGridSuperArea)),
                                 QStringLiteral("Super Area Records")) {
  SetHelp(this, Grid().HelpContext);
}

// Unlike the neighbouring lists, the island grid is made from the case alone, with no program
// layout passed in.
TIslandRecList::TIslandRecList(QWidget* owner, TPowerSystem& ps)
    : TKyStringGridContainerForm(owner, KyMakeGrid<TKyIslandStringGrid>(&ps), QStringLiteral("Case Islands")) {
  SetHelp(this, Grid().HelpContext);
}

TOwnerDataList::TOwnerDataList(QWidget* owner, TPowerSystem& ps)
    : TKyStringGridContainerForm(owner, KyMakeGrid<TKyOwnerGrid>(&ps, 85, KyProgramLayout(KyGridOwner)),
                                 QStringLiteral("Owner Data")) {
  SetHelp(this, Grid().HelpContext);
}

TBusHubDataList::TBusHubDataList(QWidget* owner, TPowerSystem& ps)
    : TKyStringGridContainerForm(owner, KyMakeGrid<TKyBusHubGrid>(&ps, 85, KyProgramLayout(KyGridBusHub)),
                                 QStringLiteral("Bus Hub Data")) {
  SetHelp(this, Grid().HelpContext);
}

TfrmSubstationList::TfrmSubstationList(QWidget* owner, TPowerSystem& ps)
    : TKyStringGridContainerForm(owner, KyMakeGrid<TKySubstationStringGrid>(&ps, 75, KyProgramLayout(KyGridSubstation)),
                                 GroupGridFormsBmc("lisSubstation", "KYS_BMC_SubstationRecords")) {
  SetHelp(this, Grid().HelpContext);
  // The view is a separate widget, so its focus events do not reach the form by themselves; the
  // filter routes them through eventFilter below.
  View().installEventFilter(this);
}

// A filter runs before the watched widget handles the event, so GridEntered has finished by the
// time the view processes its new focus. The event is not consumed: it goes on to the base class,
// whose answer is returned. The static cast holds because the constructor makes this form's grid
// as a TKySubstationStringGrid.
bool TfrmSubstationList::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &View() && event->type() == QEvent::FocusIn)
    static_cast<TKySubstationStringGrid&>(Grid()).GridEntered();
  return TKyStringGridContainerForm::eventFilter(watched, event);
}

TXF3WCaseInfo::TXF3WCaseInfo(QWidget* owner, TPowerSystem& ps)
    : TKyStringGridContainerForm(owner,
                                 KyMakeGrid<TKy3WXFGrid>(&ps, 75, KyProgramLayout(KyGridThreeWindingTransformer)),
                                 QStringLiteral("Three Winding Transformer Records (per-unit values displayed using "
                                                "system base)")) {
  // A fixed help number here, not the one the grid carries.
  SetHelp(this, 2052);
}

namespace {
// Linking has to come before the grid is built, and the grid is built in the form's initializer
// list, where the constructor body would be too late. This helper puts both steps into that one
// expression. In Run mode the links are left as they are.
std::unique_ptr<TKyStringGrid> RemoteRegGrid(TPowerSystem& ps) {
  if (!IsRunMode()) ps.LinkRemoteRegulationEntries();
  return KyMakeGrid<TKyGRBusStringGrid>(&ps, 75, nullptr);
}
}  // namespace

TBusRemoteRegRecList::TBusRemoteRegRecList(QWidget* owner, TPowerSystem& ps)
    : TKyStringGridContainerForm(owner, RemoteRegGrid(ps), QStringLiteral("Remotely Regulated Buses")) {
  SetHelp(this, 2039);
}

TVarLim::TVarLim(QWidget* owner, TPowerSystem& ps)
    : TKyStringGridContainerForm(owner, KyMakeGrid<TGenVarLimStringGrid>(&ps, 80, KyProgramLayout(KyGridAllGenVarLims)),
                                 QStringLiteral("Generator Reactive Capability Curve Points")) {
  SetHelp(this, 0);
}

TXFCorRecList::TXFCorRecList(QWidget* owner, TPowerSystem& ps)
    : TKyStringGridContainerForm(owner,
                                 KyMakeGrid<TKyXFCorStringGrid>(&ps, 75, KyProgramLayout(KyGridTransformerCorrection)),
                                 QStringLiteral("Transformer Impedance Correction Tables")) {
  SetHelp(this, 1240);
}

// ---------------------------------------------------------------------------------------
// Study transactions

TKyAreaStudyTransGridForm::TKyAreaStudyTransGridForm(QWidget* owner, TPowerSystem& ps) : TRootDialogNonKyForm(owner) {
  setWindowTitle(GroupGridFormsBmc("lisStudyTrans", "KYS_BMC_MWTransactions"));
  SetHelp(this, 2059);
  // Both grids must exist before the tabs are added, because each view is constructed on a
  // reference to its grid.
  list_ = KyMakeGrid<TKyAreaStudyTransGrid>(&ps, 80, KyProgramLayout(KyGridAllAreaTransactions));
  matrix_ = KyMakeGrid<TKyAreaStudyTransMatrix>(&ps, 80, KyProgramLayout(KyGridAreaTransactions));
  // A plain pointer without ownership: the list can reach the matrix, while the form's matrix_
  // member keeps it alive.
  list_->Matrix = matrix_.get();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  pages_ = new QTabWidget(this);
  pages_->setObjectName(QStringLiteral("PageControl1"));
  layout->addWidget(pages_);
  AddGridTab(pages_, *list_, QStringLiteral("List of Transactions"));
  AddGridTab(pages_, *matrix_, QStringLiteral("Matrix of Transactions"));
  pages_->setCurrentIndex(0);
  // Connected after the tabs are in place, so the currentChanged signal that adding the first tab
  // emits causes no refresh of a half-built form. The direct call below does the first refresh
  // instead.
  connect(pages_, &QTabWidget::currentChanged, this, [this] { TabChanged(); });
  TabChanged();
}

// Without the explicit delete the order would be wrong: the grid members are destroyed right after
// this body, whereas child widgets are deleted later, in the QWidget base destructor. Deleting a
// child also detaches it from its parent, so it is not deleted twice.
TKyAreaStudyTransGridForm::~TKyAreaStudyTransGridForm() {
  // The views go before the grids they show.
  delete pages_;
}

// Refreshes both grids whichever tab is showing, so an edit made on one tab appears on the other
// when the user switches.
void TKyAreaStudyTransGridForm::TabChanged() {
  matrix_->RefreshDisplay();
  list_->RefreshDisplay();
}

// ---------------------------------------------------------------------------------------
// Display filters

TFilterListForm::TFilterListForm(QWidget* owner, TPowerSystem& ps) : TRootDialogNonKyForm(owner), ps_(ps) {
  setWindowTitle(QStringLiteral("Area/Zone/Owner Filters"));
  SetHelp(this, 2005);
  areas_ = KyMakeGrid<TKyAreaFilterStringGrid>(&ps, 100, KyProgramLayout(KyGridAreaFilter));
  zones_ = KyMakeGrid<TKyZoneFilterStringGrid>(&ps, 100, KyProgramLayout(KyGridZoneFilter));
  owners_ = KyMakeGrid<TKyOwnerFilterStringGrid>(&ps, 100, KyProgramLayout(KyGridOwnerFilter));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 6);
  pages_ = new QTabWidget(this);
  pages_->setObjectName(QStringLiteral("PageControl1"));
  layout->addWidget(pages_, 1);
  // The order of these three calls fixes the tab numbers: 0 areas, 1 zones, 2 owners. ActiveGrid
  // and the remembered tab number both depend on it.
  AddGridTab(pages_, *areas_, QStringLiteral("Areas"));
  AddGridTab(pages_, *zones_, QStringLiteral("Zones"));
  AddGridTab(pages_, *owners_, QStringLiteral("Owners"));
  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(6, 0, 6, 0);
  setAll_ = new QPushButton(QStringLiteral("Set all Area/Zone/Owners to \"Yes\""), this);
  buttons->addWidget(setAll_);
  buttons->addStretch(1);
  layout->addLayout(buttons);
  // A case without an entry opens on tab 0. If the window was last left on Owners, the map holds 2
  // and the new window starts there. The index can be set at this point because the tabs already
  // exist.
  const auto remembered = FilterTabs().find(&ps_);
  pages_->setCurrentIndex(remembered == FilterTabs().end() ? 0 : remembered->second);
  // Must stay below the lookup. Adding the first tab emits currentChanged, and an earlier
  // connection would have stored 0 over the remembered tab before it was read.
  connect(pages_, &QTabWidget::currentChanged, this, [this] { TabChanged(); });
  connect(setAll_, &QPushButton::clicked, this, [this] { SetAllShown(); });
  TabChanged();
}

// Same order as in the transactions form: the tab widget goes in the body, before the three grid
// members are released.
TFilterListForm::~TFilterListForm() {
  // The views go before the grids they show.
  delete pages_;
}

// Maps the tab number to its grid. The default branch covers tab 0 and also -1, which QTabWidget
// reports when it has no current tab.
TKyStringGrid& TFilterListForm::ActiveGrid() const {
  switch (pages_->currentIndex()) {
    case 1: return *zones_;
    case 2: return *owners_;
    default: return *areas_;
  }
}

// Stores the tab for the case and refreshes just the grid on show; the other two are refreshed
// when their tab is selected. Windows open on the same case share one entry, so the latest change
// counts.
void TFilterListForm::TabChanged() {
  FilterTabs()[&ps_] = pages_->currentIndex();
  ActiveGrid().RefreshDisplay();
}

// The filters change first, then the grid on show is redrawn through TabChanged, then the other
// displays are asked to refresh. Refreshing earlier would show the old settings.
void TFilterListForm::SetAllShown() {
  KySetAllDisplayFiltersShown(ps_);
  TabChanged();
  RequestRefreshAllDisplays();
}

// ---------------------------------------------------------------------------------------
// New owner and new bus hub

TInsertGroupNumberDlg::TInsertGroupNumberDlg(QWidget* owner, TPowerSystem& ps, bool hub)
    : TRootDialogForm(owner), ps_(ps), hub_(hub) {
  setWindowTitle(hub ? QStringLiteral("New Bus Hub") : QStringLiteral("New Owner"));
  if (!hub) SetHelp(this, 2063);
  auto* layout = new QVBoxLayout(this);
  auto* fields = new QFormLayout;
  number_ = new QLineEdit(this);
  number_->setObjectName(QStringLiteral("edNumber"));
  // A suggestion only: the user may overwrite it, and TryInsert checks whatever stands in the
  // field when Insert is pressed.
  number_->setText(QString::number(hub ? ps.BusHubs().NextFreeNumber() : KyNextFreeOwnerNumber(ps)));
  name_ = new QLineEdit(this);
  name_->setObjectName(QStringLiteral("edName"));
  name_->setMinimumWidth(220);
  fields->addRow(QStringLiteral("Number"), number_);
  fields->addRow(QStringLiteral("Name"), name_);
  layout->addLayout(fields);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  insert_ = new QPushButton(QStringLiteral("Insert"), this);
  insert_->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  buttons->addWidget(insert_);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  // The dialog closes only after a successful insertion; otherwise it stays open with the typed
  // number and name kept.
  connect(insert_, &QPushButton::clicked, this, [this] {
    if (TryInsert()) accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  CompleteCreation();
}

// Parses the number, asks the matching check whether it is refused, and then inserts. A false
// result leaves the dialog open.
bool TInsertGroupNumberDlg::TryInsert() {
  bool ok = false;
  // Surrounding blanks are tolerated. Empty text, "12a" or a value too large for an int sets ok to
  // false and yields 0.
  const int number = number_->text().trimmed().toInt(&ok);
  const std::string name = name_->text().toStdString();
  const std::string_view unit = hub_ ? "BusHubInsertDlg" : "InsOwnDg";
  // Holds the key of the refusal message, or nothing when the number is acceptable. The parse
  // result is tested first, so the 0 of a failed parse does not reach the number checks.
  const std::optional<std::string> refused =
      !ok ? std::optional<std::string>(hub_ ? "KYS_Msg_InvalidBusHubNumberMustbebetweenandError"
                                            : "KYS_Msg_InvalidOwnerNumberError")
          : hub_ ? KyRefuseBusHubNumber(ps_, number)
                 : KyRefuseOwnerNumber(ps_, number);
  // One key gives two texts: typing "abc" for an owner looks up
  // "KYS_Msg_InvalidOwnerNumberError:1" and then the same key with ":2", both in the "InsOwnDg"
  // section.
  if (refused) {
    KyMessageBoxNormalized(GetMsgText(unit, *refused + ":1"), GetMsgText(unit, *refused + ":2"));
    return false;
  }
  // The new hub is handed over as a unique_ptr, so this dialog keeps no claim on it. A null result
  // counts as not inserted.
  if (hub_) return ps_.BusHubs().InsertSorted(std::make_unique<TBusHub>(&ps_, name, number)) != nullptr;
  return KyInsertOwner(ps_, number, name) != nullptr;
}

// ---------------------------------------------------------------------------------------
// Registration

void RegisterGroupGridForms() {
  using TMake = QWidget* (*)(QWidget*, TPowerSystem&);
  // Make is a plain function pointer. The lambdas in the table convert to it because they capture
  // nothing and declare QWidget* as their return type; without that, each would return its own
  // form type and not match.
  struct TEntry {
    int Id;
    const char* Key;
    const TKyObjectClass* Class;
    TMake Make;
  };
  const TEntry entries[] = {
      {13, "GenVarLim", &TGenVarLim::StaticClass(), [](QWidget* o, TPowerSystem& ps) -> QWidget* { return new TVarLim(o, ps); }},
      {28, "3WXFormer", &T3WXFormer::StaticClass(), [](QWidget* o, TPowerSystem& ps) -> QWidget* { return new TXF3WCaseInfo(o, ps); }},
      {31, "Area", &TArea::StaticClass(), [](QWidget* o, TPowerSystem& ps) -> QWidget* { return new TAreaRecList(o, ps); }},
      {36, "Islands", &TIsland::StaticClass(), [](QWidget* o, TPowerSystem& ps) -> QWidget* { return new TIslandRecList(o, ps); }},
      {40, "Owner", &TOwnerObject::StaticClass(), [](QWidget* o, TPowerSystem& ps) -> QWidget* { return new TOwnerDataList(o, ps); }},
      {42, "Substation", &TSubstation::StaticClass(),
       [](QWidget* o, TPowerSystem& ps) -> QWidget* { return new TfrmSubstationList(o, ps); }},
      {46, "Zone", &TZone::StaticClass(), [](QWidget* o, TPowerSystem& ps) -> QWidget* { return new TZoneRecList(o, ps); }},
      {47, "SuperArea", &TSuperArea::StaticClass(),
       [](QWidget* o, TPowerSystem& ps) -> QWidget* { return new TSuperAreaRecList(o, ps); }},
      {21, "XFCorrection", &TXFCorrection::StaticClass(),
       [](QWidget* o, TPowerSystem& ps) -> QWidget* { return new TXFCorRecList(o, ps); }},
      {56, "RemotelyRegulatedBus", &TBus::StaticClass(),
       [](QWidget* o, TPowerSystem& ps) -> QWidget* { return new TBusRemoteRegRecList(o, ps); }},
      {129, "StudyTransOPF", &TStudyTrans::StaticClass(),
       [](QWidget* o, TPowerSystem& ps) -> QWidget* { return new TKyAreaStudyTransGridForm(o, ps); }},
  };
  for (const TEntry& e : entries) {
    // Copied out so that the callback holds the function pointer itself; the entries array is
    // local and gone once registration returns.
    const TMake make = e.Make;
    RegisterCaseInfoDisplay(e.Id, e.Key, e.Class,
                            [make](void* owner, TKyGenericDataModel* model, void*, TGUINodeObject*) -> void* {
                              // A model that is not a power system gives null, and no window is
                              // made. The owner arrives as void*, so the caller must have
                              // converted it from a QWidget*; likewise the returned pointer has to
                              // be cast back to QWidget* first.
                              auto* ps = dynamic_cast<TPowerSystem*>(model);
                              return ps ? make(static_cast<QWidget*>(owner), *ps) : nullptr;
                            });
  }
  // The two insert dialogs; every other dialog goes to the hook installed before.
  KyCaseGridHooks().ShowDialog = [previous = KyCaseGridHooks().ShowDialog](const TKyCaseDialogRequest& request) {
    // The island's information window stays open beside the grid until it is closed.
    if (request.Dialog == "Island Information" && request.Case) {
      // Allocated on the heap because it outlives this call; WA_DeleteOnClose frees it. The OK
      // returned below means the window was opened, not that the user confirmed something.
      auto* form = new TIslandRunOptions(QApplication::activeWindow(), *request.Case);
      form->setAttribute(Qt::WA_DeleteOnClose);
      // A record of another class arrives in ShowIsland as null.
      form->ShowIsland(dynamic_cast<TIsland*>(request.Record));
      PlaceFormInContainer(form);
      form->show();
      return KyResultOK;
    }
    if (request.Dialog == "Auto Insertion of Substations" && request.Case) {
      // This dialog and the insert dialog below are modal: exec waits for the user, so they can
      // live on the stack, and their outcome becomes the result.
      TfrmAutoInsertionSubstations dialog(QApplication::activeWindow(), *request.Case);
      return dialog.exec() == QDialog::Accepted ? KyResultOK : KyResultCancel;
    }
    if ((request.Dialog == "New Owner" || request.Dialog == "New Bus Hub") && request.Case) {
      TInsertGroupNumberDlg dialog(QApplication::activeWindow(), *request.Case, request.Dialog == "New Bus Hub");
      return dialog.exec() == QDialog::Accepted ? KyResultOK : KyResultCancel;
    }
    // Reached by other dialog names, and also by the names above when the request carries no case.
    // With no earlier hook the answer is Cancel.
    return previous ? previous(request) : KyResultCancel;
  };
  KyBusIdentifierQuestion() = [](std::string_view unit, int preselected) -> std::optional<int> {
    TfrmMultipleChoice choice(QApplication::activeWindow());
    // The order is part of the contract: the preselected value and the result are positions in
    // this list, 0 for number, 1 for name and nominal kV, 2 for label. Reordering would change
    // what callers receive.
    choice.SetChoices({{u"Number"}, {u"Name and Nominal kV"}, {u"Label (Use Number if no label)"}});
    choice.SetUseRadioGroup(true);
    choice.SetCaptionAndExplanation(
        QString::fromStdU16String(GetBmcText(unit, "KYS_BMC_ChooseIdentifiersForBuses:1")),
        QString::fromStdU16String(GetBmcText(unit, "KYS_BMC_ChooseIdentifiersForBuses:2")));
    choice.SetChoiceIndex(preselected);
    if (choice.exec() != QDialog::Accepted) return std::nullopt;
    const int index = choice.GetChoiceIndex();
    // Accepting with nothing chosen is treated like Cancel, so the caller gets either a valid
    // position or no value, not -1.
    return index >= 0 ? std::optional<int>(index) : std::nullopt;
  };
  // Each call opens a new window that deletes itself when closed, and the command returns without
  // waiting for it.
  KyCaseGridHooks().ShowAreaZoneOwnerFilters = [](TPowerSystem& ps) {
    auto* form = new TFilterListForm(KyMainWindow(), ps);
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->show();
  };
}

}  // namespace ky
