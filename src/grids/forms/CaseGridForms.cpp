// The record windows of the case information grids (see CaseGridForms.h).
#include "grids/forms/CaseGridForms.h"
#include "grids/forms/CustomFieldDescriptionForm.h"
#include "grids/forms/GroupGridForms.h"
#include "grids/forms/UserDefinedRecList.h"
#include "grids/forms/PowerFlowListForms.h"
#include "grids/forms/SupplementalDataForms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "grids/AnalysisElementGrids.h"
#include "grids/BusShortestPath.h"
#include "grids/CaseElementGrids.h"
#include "grids/CaseGridLayouts.h"
#include "grids/CaseInfoDisplays.h"
#include "grids/ViolationGrids.h"
#include "grids/forms/GridFrontEnd.h"
#include "grids/forms/KyStringGridView.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/GenBid.h"
#include "network/buses/LinearModelLists.h"
#include "network/buses/SwitchedShunt.h"
#include "network/dc/DCLine.h"
#include "network/dc/MultiTerminalDC.h"
#include "network/ge/GEMotor.h"

namespace ky {

namespace {

// The looked-up caption is UTF-16, while the window titles take a QString, so the conversion is
// done once here for the looked-up captions of this file.
QString Bmc(std::string_view section, std::string_view key) {
  return QString::fromStdU16String(GetBmcText(section, key));
}

// Copies the grid's HelpContext into a dynamic property of the window. The constructors call it
// from their bodies because Grid() can be used only after the base class has taken the grid.
void SetHelp(QWidget* form, const TKyStringGrid& grid) { form->setProperty("helpContext", grid.HelpContext); }

}  // namespace

// ---------------------------------------------------------------------------------------
// Single-grid windows

TBusRecList::TBusRecList(QWidget* owner, TPowerSystem& ps, void* onelineForm)
    : TKyStringGridContainerForm(owner, KyMakeGrid<TKyBusStringGrid>(&ps, 75, KyProgramLayout(KyGridBus), true, onelineForm),
                                 QStringLiteral("Bus Records")) {
  SetHelp(this, Grid());
}

// outageList does two jobs: it is handed to the grid and it picks the title. With false the title
// is the fixed "Gen Records"; with true it is looked up from the captions.
TGenRecList::TGenRecList(QWidget* owner, TPowerSystem& ps, bool outageList, void* onelineForm)
    : TKyStringGridContainerForm(owner,
                                 KyMakeGrid<TKyGenStringGrid>(&ps, 75, KyProgramLayout(KyGridGen), outageList, onelineForm),
                                 outageList ? Bmc("LisRGen", "KYS_BMC_GeneratorOutages") : QStringLiteral("Gen Records")) {
  SetHelp(this, Grid());
}

TLoadRRecList::TLoadRRecList(QWidget* owner, TPowerSystem& ps, void* onelineForm)
    : TKyStringGridContainerForm(owner, KyMakeGrid<TKyLoadStringGrid>(&ps, 75, KyProgramLayout(KyGridLoad), onelineForm),
                                 QStringLiteral("Load Records")) {
  SetHelp(this, Grid());
}

// The grid must arrive complete, with AfterConstruction already run, as KyMakeGrid leaves it.
// Ownership moves on to the base class, so the grid parameter is empty by the time the body runs
// and the grid has to be read through Grid().
TLoadRRecList::TLoadRRecList(QWidget* owner, std::unique_ptr<TKyStringGrid> grid, const QString& caption)
    : TKyStringGridContainerForm(owner, std::move(grid), caption) {
  SetHelp(this, Grid());
}

TSShuntRecList::TSShuntRecList(QWidget* owner, TPowerSystem& ps, void* onelineForm)
    : TKyStringGridContainerForm(owner, KyMakeGrid<TKySSStringGrid>(&ps, 75, KyProgramLayout(KyGridShunt), onelineForm),
                                 Bmc("Lisrssht", "KYS_BMC_SwitchedShuntRecords")) {
  SetHelp(this, Grid());
}

TGEMotorRecList::TGEMotorRecList(QWidget* owner, TPowerSystem& ps)
    : TKyStringGridContainerForm(owner, KyMakeGrid<TKyGEMotorStringGrid>(&ps, 75, KyProgramLayout(KyGridGEMotor)),
                                 QStringLiteral("GE Motor Records")) {}

namespace {
// The count goes up before the grid is made, so that its columns find the bid fields.
std::unique_ptr<TKyStringGrid> BenefitGrid(TPowerSystem& ps) {
  // This has to happen in a helper: the arguments of a base class are worked out before the
  // constructor body of TKyLoadLinearBenefitList runs, so counting there would come after the grid
  // was made.
  KyChangeOpenLinearModelLists(1);
  // The layout comes before the 75 here, the other way round from the bus, generator and load
  // grids. KyMakeGrid forwards its arguments in the order given, so the order must follow the
  // constructor of the grid class.
  return KyMakeGrid<TKyLoadLinearBenefitGrid>(&ps, KyProgramLayout(KyGridLoadLinearBenefit), 75);
}
}  // namespace

TKyLoadLinearBenefitList::TKyLoadLinearBenefitList(QWidget* owner, TPowerSystem& ps, void* /*onelineForm*/)
    : TLoadRRecList(owner, BenefitGrid(ps), Bmc("Lisrload", "KYS_BMC_LoadLinearBenefitModels")) {}

// Takes back the one count that BenefitGrid added for this window. The two must stay paired: with
// two such windows open, closing one still leaves the other's count standing, and the bid fields
// stay on offer.
TKyLoadLinearBenefitList::~TKyLoadLinearBenefitList() { KyChangeOpenLinearModelLists(-1); }

TLimRecList::TLimRecList(QWidget* owner, TPowerSystem& ps, void* /*onelineForm*/)
    : TKyStringGridContainerForm(owner, KyMakeGrid<TKyViolStringGrid>(&ps, 75, KyProgramLayout(KyGridContingencyViolation)),
                                 QStringLiteral("Limit Violations")) {}

// The cast holds because the only constructor of this window puts in a TKyViolStringGrid. A
// constructor that took another grid would break it.
TKyViolStringGrid& TLimRecList::ViolationGrid() const { return static_cast<TKyViolStringGrid&>(Grid()); }

// The new list goes in before the refresh, so that the display is built from it and not from the
// list shown before.
void TLimRecList::SetViolations(TLimitViol* head) {
  ViolationGrid().SetViolations(head);
  ViolationGrid().RefreshDisplay();
}

TKyAnalysisGridForm::TKyAnalysisGridForm(QWidget* owner, std::unique_ptr<TKyStringGrid> grid, const QString& caption)
    : TKyStringGridContainerForm(owner, std::move(grid), caption) {
  SetHelp(this, Grid());
}

// The window belongs to the owner through Qt's parent link and is returned without being shown.
// KyMakeCaseInfoDisplay ends here for ids it doesn't know itself, so a null from this function is
// also its answer for an unknown id.
TKyAnalysisGridForm* KyMakeAnalysisGridForm(QWidget* owner, TPowerSystem& ps, int displayId) {
  // Shared tail of the cases: takes over the grid, looks up the title and makes the window. The
  // unique_ptr of a derived grid class converts to the base pointer in the call.
  const auto make = [&](std::unique_ptr<TKyStringGrid> grid, std::string_view section, std::string_view key) {
    return new TKyAnalysisGridForm(owner, std::move(grid), Bmc(section, key));
  };
  // The ids have gaps: 95 and 99, for example, fall through to the default and give null. A new
  // case here also needs a row in the table of RegisterCaseGridForms, or the registry won't offer
  // it.
  switch (displayId) {
    case 82: return make(KyMakeGrid<TCTGGenMakeupGenGrid>(&ps), "LisRGen", "KYS_BMC_PostContingencyMaximumMWResponsebyGenerators");
    case 83: return make(KyMakeGrid<TCTGGenLDCRCCGrid>(&ps), "LisRGen", "KYS_BMC_GeneratorLineDropandReactiveCurrentCompens");
    case 84: return make(KyMakeGrid<TCTGGenPostCTGAGCGrid>(&ps), "LisRGen", "KYS_BMC_PostContingencyMaximumMWResponsebyGenerators");
    case 92:
      return make(KyMakeGrid<TFaultGenInputGrid>(&ps, KyProgramLayout(KyGridFaultGenInput)), "LisRGen",
                  "KYS_BMC_FaultAnalysisGeneratorsInput");
    case 93:
      return make(KyMakeGrid<TFaultBusInputGrid>(&ps, KyProgramLayout(KyGridFaultBusInput)), "LisRBus",
                  "KYS_BMC_FaultAnalysisBusesInput");
    case 94:
      return make(KyMakeGrid<TFaultSSInputGrid>(&ps, KyProgramLayout(KyGridFaultShuntInput)), "LisRSSht",
                  "KYS_BMC_FaultAnalysisSwitchedShuntsInput");
    case 96:
      return make(KyMakeGrid<TFaultGenOutputGrid>(&ps, KyProgramLayout(KyGridFaultGenOutput)), "LisRGen",
                  "KYS_BMC_FaultAnalysisGeneratorsOutput");
    case 97:
      return make(KyMakeGrid<TFaultBusOutputGrid>(&ps, KyProgramLayout(KyGridFaultBusOutput)), "LisRBus",
                  "KYS_BMC_FaultAnalysisBusesOutput");
    case 98:
      return make(KyMakeGrid<TFaultSSOutputGrid>(&ps, KyProgramLayout(KyGridFaultShuntOutput)), "LisRSSht",
                  "KYS_BMC_FaultAnalysisSwitchedShuntsOutput");
    case 100:
      return make(KyMakeGrid<TFaultLoadOutputGrid>(&ps, KyProgramLayout(KyGridFaultLoadOutput)), "LisRLoad",
                  "KYS_BMC_FaultAnalysisLoadsOutput");
    default: return nullptr;
  }
}

// ---------------------------------------------------------------------------------------
// DC lines

namespace {
// The view only refers to the grid, while Qt's parent links own the page and the view. The caller
// must therefore keep the grid alive for as long as the page exists.
void AddGridPage(QTabWidget* pages, TKyStringGrid& grid, const QString& caption) {
  auto* page = new QWidget(pages);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new TKyStringGridView(grid, page));
  pages->addTab(page, caption);
}
}  // namespace

// Builds an outer tab set with two pages, the second of which holds an inner tab set with four.
// The five grids are made first, since the views take references to them, and they stay owned by
// this window rather than by the tabs.
TfrmDCLines::TfrmDCLines(QWidget* owner, TPowerSystem& ps, void* onelineForm) : TRootDialogNonKyForm(owner) {
  setWindowTitle(QStringLiteral("DC Line Records"));
  dcLines_ = KyMakeGrid<TKyDCLStringGrid>(&ps, 75, KyProgramLayout(KyGridDCLine), onelineForm);
  records_ = KyMakeGrid<TKyMTDCStringGrid>(&ps, 75, KyProgramLayout(KyGridMultiTermDC), onelineForm);
  // The position in flat_ is the inner tab index less one, because inner tab 0 holds records_. The
  // order of these three lines, of the AddGridPage calls below and of the numbers in ShowDisplay
  // must agree.
  flat_[0] = KyMakeGrid<TAllMTDCBusStringGrid>(&ps);
  flat_[1] = KyMakeGrid<TAllMTDCConverterStringGrid>(&ps);
  flat_[2] = KyMakeGrid<TAllMTDCLineStringGrid>(&ps);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  pages_ = new QTabWidget(this);
  pages_->setObjectName(QStringLiteral("PageControl1"));
  layout->addWidget(pages_);
  AddGridPage(pages_, *dcLines_, QStringLiteral("DC Lines"));
  auto* multi = new QWidget(pages_);
  auto* multiLayout = new QVBoxLayout(multi);
  multiLayout->setContentsMargins(0, 0, 0, 0);
  mtdcPages_ = new QTabWidget(multi);
  mtdcPages_->setObjectName(QStringLiteral("pcMTDC"));
  multiLayout->addWidget(mtdcPages_);
  pages_->addTab(multi, QStringLiteral("Multi-Terminal DC Lines"));
  AddGridPage(mtdcPages_, *records_, QStringLiteral("MTDC Records"));
  AddGridPage(mtdcPages_, *flat_[0], QStringLiteral("All MTDC Buses"));
  AddGridPage(mtdcPages_, *flat_[1], QStringLiteral("All MTDC Converters"));
  AddGridPage(mtdcPages_, *flat_[2], QStringLiteral("All MTDC Lines"));
  // A case with at least one multi-terminal line opens on the second page, any other on "DC
  // Lines".
  pages_->setCurrentIndex(ps.MTDCCount() > 0 ? 1 : 0);
  // The signals are connected after the tabs are filled and the first page is chosen. Adding the
  // first tab and setting the index both change the current page, and would otherwise refresh
  // grids while the window is still being built.
  connect(pages_, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });
  connect(mtdcPages_, &QTabWidget::currentChanged, this, [this] { pcMTDCChange(); });
  // Nothing was refreshed during the building, so the page in front gets its first refresh by this
  // direct call.
  PageControl1Change();
}

// Members are destroyed before the QWidget base class deletes its children, so without this the
// views would for a while refer to grids that are gone. Deleting pages_ takes the inner tab set
// with it, as that is its descendant.
TfrmDCLines::~TfrmDCLines() {
  // The views go before the grids they show.
  delete pages_;
}

// Refreshes just the grid in front; the hidden ones wait until their tab is chosen. The count for
// "DC Lines" is refreshes_[0][0], and the inner tabs are counted in the second row.
void TfrmDCLines::PageControl1Change() {
  if (pages_->currentIndex() == 0) {
    dcLines_->RefreshDisplay();
    ++refreshes_[0][0];
  } else {
    // Coming back to the outer page changes no inner tab, so no inner signal arrives and the inner
    // grid in front has to be refreshed from here.
    pcMTDCChange();
  }
}

void TfrmDCLines::pcMTDCChange() {
  // The index is -1 when a tab widget has no current page, so the range is checked before it is
  // used as a subscript.
  const int inner = mtdcPages_->currentIndex();
  // Inner tab 2, for example, refreshes flat_[1], the converters, and adds one to
  // refreshes_[1][2].
  if (inner == 0) records_->RefreshDisplay();
  else if (inner >= 1 && inner <= 3) flat_[inner - 1]->RefreshDisplay();
  if (inner >= 0 && inner <= 3) ++refreshes_[1][inner];
}

// Turns a registry id into tab positions. Ids 24 and 25 are crossed over: the lines are 24 but sit
// on inner tab 3, the converters are 25 but sit on inner tab 2. Id 17, like an id not listed,
// leaves inner at -1 and brings up the outer "DC Lines" page.
void TfrmDCLines::ShowDisplay(int displayId) {
  int inner = -1;
  switch (displayId) {
    case 22: inner = 0; break;
    case 23: inner = 1; break;
    case 24: inner = 3; break;
    case 25: inner = 2; break;
    default: break;
  }
  // Both tab sets are kept silent until the function returns. Moving from "DC Lines" to id 23
  // changes two indexes, and each change could refresh a grid, the first perhaps for an inner tab
  // that is about to be left.
  const QSignalBlocker outer(pages_);
  const QSignalBlocker innerBlock(mtdcPages_);
  pages_->setCurrentIndex(inner < 0 ? 0 : 1);
  if (inner >= 0) mtdcPages_->setCurrentIndex(inner);
  // With the signals blocked this is the one refresh, made when both indexes are final. It also
  // covers the case where the wanted tab was in front already and no change would have been
  // signalled.
  PageControl1Change();
}

// ---------------------------------------------------------------------------------------
// The shortest path

namespace {
// The number must stay in front with a space after it: ChosenBus reads the text back by taking
// what stands before the first space.
QString BusText(const TBus& bus) {
  return QString::number(bus.GetBusNum()) + QStringLiteral(" ") + QString::fromStdString(bus.GetName());
}

// Fills an editable box with one "number name" text for each bus of the case. The list is read
// once, when the box is made; ChosenBus later works from the text, not from a position in this
// list.
QComboBox* MakeBusChooser(QWidget* parent, const TPowerSystem& ps) {
  auto* box = new QComboBox(parent);
  // This must come before the completer lines below, since a combo box has a completer only while
  // it is editable.
  box->setEditable(true);
  // Typed text is for searching and must not become a new entry of the list when Enter is pressed.
  box->setInsertPolicy(QComboBox::NoInsert);
  QStringList texts;
  texts.reserve(static_cast<int>(ps.Buses().size()));
  for (const TBus* bus : ps.Buses()) texts << BusText(*bus);
  box->addItems(texts);
  // A combo box that was empty makes its first item current when items are added. Index -1 undoes
  // that, so that no bus counts as chosen before the user picks one.
  box->setCurrentIndex(-1);
  // Matches anywhere in the text, so a bus can be found by a part of its name as well as by its
  // number.
  box->completer()->setFilterMode(Qt::MatchContains);
  box->completer()->setCompletionMode(QCompleter::PopupCompletion);
  box->setMinimumContentsLength(24);
  return box;
}
}  // namespace

TBusPathForm::TBusPathForm(QWidget* owner, TPowerSystem& ps, void* onelineForm, TBus* startBus)
    : TRootDialogForm(owner), ps_(ps) {
  setWindowTitle(QStringLiteral("Shortest Path Between Buses"));
  setProperty("helpContext", 1204);
  grid_ = KyMakeGrid<TKyBusShortPathStringGrid>(&ps, KyProgramLayout(KyGridBusShortestPath), 85, onelineForm);
  // The grid asks for the check box through this callback instead of being told about each click.
  // The box is made further down, so the callback must not run before then; the first refresh
  // stands at the end of the constructor for that reason too.
  grid_->ClosedOnlyOption = [this] { return closedOnly_->isChecked(); };
  auto* layout = new QVBoxLayout(this);
  auto* choosers = new QHBoxLayout;
  // box is a reference to the member pointer, so one call both builds the framed chooser and sets
  // start_ or end_. Both choosers get the same stretch and share the width evenly.
  const auto panel = [&](const QString& title, QComboBox*& box, const char* name) {
    auto* group = new QGroupBox(title, this);
    group->setObjectName(QString::fromLatin1(name));
    auto* inner = new QVBoxLayout(group);
    box = MakeBusChooser(group, ps);
    inner->addWidget(box);
    choosers->addWidget(group, 1);
  };
  panel(QStringLiteral("Choose Starting Bus"), start_, "panChooserStart");
  panel(QStringLiteral("Choose Ending Bus"), end_, "panChooserEnd");
  layout->addLayout(choosers);
  auto* row = new QHBoxLayout;
  closedOnly_ = new QCheckBox(QStringLiteral("Only Consider Closed Lines "), this);
  closedOnly_->setObjectName(QStringLiteral("ConsiderLineStatus"));
  calculate_ = new QPushButton(QStringLiteral("Show Shortest Path Between Buses   "), this);
  calculate_->setObjectName(QStringLiteral("CalculatePath"));
  row->addWidget(closedOnly_);
  row->addStretch(1);
  row->addWidget(calculate_);
  layout->addLayout(row);
  auto* gridPanel = new QWidget(this);
  gridPanel->setObjectName(QStringLiteral("panGrid"));
  auto* gridLayout = new QVBoxLayout(gridPanel);
  gridLayout->setContentsMargins(0, 0, 0, 0);
  gridLayout->addWidget(new TKyStringGridView(*grid_, gridPanel));
  layout->addWidget(gridPanel, 1);
  // On an editable box this only fills in the text, which is what ChosenBus reads. The grid gets
  // no start bus from it: the path is worked out after the button is pressed.
  if (startBus) start_->setCurrentText(BusText(*startBus));
  connect(calculate_, &QPushButton::clicked, this, [this] { Calculate(); });
  grid_->RefreshDisplay();
  resize(620, 420);
}

// The grid is a member and would be destroyed before the base class deletes the child widgets.
// findChildren returns a list of its own, so deleting the views while walking it is sound.
TBusPathForm::~TBusPathForm() {
  // The view goes before the grid it shows.
  for (TKyStringGridView* view : findChildren<TKyStringGridView*>()) delete view;
}

// Reads the leading number: "12 North" gives the field "12" and looks up bus 12, and a typed "12"
// does the same. "North" alone or an empty box is no number and gives null. The trimming matters,
// since a leading space would make the first field empty.
TBus* TBusPathForm::ChosenBus(const QComboBox* chooser) const {
  const QString text = chooser->currentText().trimmed();
  bool ok = false;
  const int number = text.section(QLatin1Char(' '), 0, 0).toInt(&ok);
  return ok ? ps_.GetBusByNumber(number) : nullptr;
}

// Both ends are set on every press, null included, so a box that no longer names a bus doesn't
// leave the bus of an earlier press in the grid. The closed lines option isn't passed on here; the
// grid fetches it itself.
void TBusPathForm::Calculate() {
  grid_->SetStartBus(ChosenBus(start_));
  grid_->SetEndBus(ChosenBus(end_));
  grid_->RefreshDisplay();
}

// The bus pointers belong to the case as it was. They are dropped before the base class reacts, so
// that nothing it sets off can reach them, and the refresh comes last. The chooser texts stay, and
// the next Calculate looks their numbers up again.
void TBusPathForm::DataModelReplaced(TKyGenericDataModel* model, bool flag) {
  grid_->SetStartBus(nullptr);
  grid_->SetEndBus(nullptr);
  TRootDialogForm::DataModelReplaced(model, flag);
  grid_->RefreshDisplay();
}

// Same order as in DataModelReplaced, because a change to the case may also have removed one of
// the two buses.
void TBusPathForm::DataModelChanged(TKyGenericDataModel* model) {
  grid_->SetStartBus(nullptr);
  grid_->SetEndBus(nullptr);
  TRootDialogForm::DataModelChanged(model);
  grid_->RefreshDisplay();
}

// ---------------------------------------------------------------------------------------
// "Save Data"

TfrmkygridSaveAux::TfrmkygridSaveAux(QWidget* owner, const QString& filter, int filterIndex, bool showSaveOnlyListed)
    : TRootDialogForm(owner), filter_(filter), filterIndex_(filterIndex) {
  setWindowTitle(QStringLiteral("Save Data"));
  auto* layout = new QVBoxLayout(this);
  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(new QLabel(QStringLiteral("File name:"), this));
  file_ = new QLineEdit(this);
  file_->setMinimumWidth(320);
  fileRow->addWidget(file_, 1);
  auto* browse = new QPushButton(QStringLiteral("&Browse..."), this);
  fileRow->addWidget(browse);
  layout->addLayout(fileRow);
  auto* identify = new QGroupBox(QStringLiteral("Identify objects by"), this);
  identify->setObjectName(QStringLiteral("rgIdentifyBy"));
  auto* identifyLayout = new QHBoxLayout(identify);
  byNumber_ = new QRadioButton(QStringLiteral("Number"), identify);
  byName_ = new QRadioButton(QStringLiteral("Name"), identify);
  // Radio buttons with the same parent exclude each other, so with one checked from the start
  // there is always exactly one answer to read.
  byNumber_->setChecked(true);
  identifyLayout->addWidget(byNumber_);
  identifyLayout->addWidget(byName_);
  identifyLayout->addStretch(1);
  layout->addWidget(identify);
  onlyListed_ = new QCheckBox(QStringLiteral("Save only records listed in this display"), this);
  // The box is hidden rather than left out, so chkSaveOnlyListed() never returns null; unseen, it
  // simply stays unchecked.
  onlyListed_->setVisible(showSaveOnlyListed);
  layout->addWidget(onlyListed_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  layout->addWidget(buttons);
  connect(browse, &QPushButton::clicked, this, [this] { Browse(); });
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    // With a blank name OK does nothing and the dialog stays open, so an accepted dialog has some
    // text in FileName().
    if (!file_->text().trimmed().isEmpty()) accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  CompleteCreation();
}

// Lets the user pick the file and carries the name and the filter both ways. Cancelling leaves the
// name and filterIndex_ as they were.
void TfrmkygridSaveAux::Browse() {
  QFileDialog dialog(this, windowTitle());
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  const QString filters = KyQtFileFilter(filter_.toStdString());
  dialog.setNameFilter(filters);
  // The same list serves to preselect a filter and to find the chosen one again, so both
  // directions count alike.
  const QStringList list = filters.split(QStringLiteral(";;"));
  // filterIndex_ counts from 1: a value of 2 selects list[1]. Values outside the list, 0 included,
  // leave the choice to the file dialog.
  if (filterIndex_ >= 1 && filterIndex_ <= list.size()) dialog.selectNameFilter(list[filterIndex_ - 1]);
  if (!file_->text().isEmpty()) dialog.selectFile(file_->text());
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  file_->setText(dialog.selectedFiles().front());
  // A filter that isn't found gives -1 + 1 = 0, which the range check above treats as no choice on
  // the next Browse.
  filterIndex_ = static_cast<int>(list.indexOf(dialog.selectedNameFilter())) + 1;
}

// ---------------------------------------------------------------------------------------
// Registration

QWidget* KyMakeCaseInfoDisplay(QWidget* owner, TPowerSystem& ps, int displayId, void* onelineForm) {
  // Ids 17 and 22 to 25 share one window class and differ just in the tab brought to the front.
  // Whatever isn't listed goes to KyMakeAnalysisGridForm, which may answer null.
  switch (displayId) {
    case 2: return new TBusRecList(owner, ps, onelineForm);
    case 12: return new TGenRecList(owner, ps, false, onelineForm);
    case 19: return new TLoadRRecList(owner, ps, onelineForm);
    case 20: return new TKyLoadLinearBenefitList(owner, ps, onelineForm);
    case 26: return new TSShuntRecList(owner, ps, onelineForm);
    case 17: case 22: case 23: case 24: case 25: {
      auto* form = new TfrmDCLines(owner, ps, onelineForm);
      // The constructor chose a page by what the case holds; this overrides it with the page of
      // the requested id.
      form->ShowDisplay(displayId);
      return form;
    }
    default: return KyMakeAnalysisGridForm(owner, ps, displayId);
  }
}

// Meant to run once at start-up: first the other groups of windows register themselves, then the
// table below is entered, and last the shortest path hook is set.
void RegisterCaseGridForms() {
  RegisterPowerFlowListForms();
  RegisterGroupGridForms();
  RegisterSupplementalDataForms();
  RegisterCustomFieldDescriptionForms();
  RegisterUserDefinedDisplays();
  // One row per display: the id that chooses the window, the registry key and the object class of
  // its records. Several ids may share a class, as 19 and 20 do with TBusLoad.
  struct TEntry {
    int Id;
    const char* Key;
    const TKyObjectClass* Class;
  };
  // Each id here needs its case in KyMakeCaseInfoDisplay or KyMakeAnalysisGridForm; without one
  // the display would be registered but its maker would return null.
  const TEntry entries[] = {
      {2, "Bus", &TBus::StaticClass()},
      {12, "Gen", &TGen::StaticClass()},
      {17, "DCLine", &TDCLine::StaticClass()},
      {19, "Load", &TBusLoad::StaticClass()},
      {20, "LoadBenefit", &TBusLoad::StaticClass()},
      {22, "MTDCRecord", &TMultiTerminalDC::StaticClass()},
      {23, "MTDCBus", &TMTDCBus::StaticClass()},
      {24, "MTDCLine", &TMTDCLine::StaticClass()},
      {25, "MTDCConverter", &TMTDCConverter::StaticClass()},
      {26, "SwitchedShunt", &TSwitchedSHunt::StaticClass()},
      {82, "GenCTGMaxMW", &TGen::StaticClass()},
      {83, "GenCTGLDC", &TGen::StaticClass()},
      {84, "GenCTGAGC", &TGen::StaticClass()},
      {92, "FaultAnalysisInputGen", &TGen::StaticClass()},
      {93, "FaultAnalysisInputBus", &TBus::StaticClass()},
      {94, "FaultAnalysisInputSwitchedShunt", &TSwitchedSHunt::StaticClass()},
      {96, "FaultAnalysisOutputGen", &TGen::StaticClass()},
      {97, "FaultAnalysisOutputBus", &TBus::StaticClass()},
      {98, "FaultAnalysisOutputSwitchedShunt", &TSwitchedSHunt::StaticClass()},
      {100, "FaultAnalysisOutputLoad", &TBusLoad::StaticClass()},
  };
  for (const TEntry& e : entries) {
    // The maker outlives this function, so it captures a copy of the number and not the row, which
    // is gone when the function returns.
    const int id = e.Id;
    RegisterCaseInfoDisplay(id, e.Key, e.Class,
                            [id](void* owner, TKyGenericDataModel* model, void* window, TGUINodeObject*) -> void* {
                              // Another kind of data model than a power system gives null here,
                              // and then no window is made.
                              auto* ps = dynamic_cast<TPowerSystem*>(model);
                              // The window travels as a void pointer made from a QWidget pointer,
                              // so the receiver has to cast it back to exactly QWidget*. The owner
                              // comes in under the same rule.
                              return ps ? KyMakeCaseInfoDisplay(static_cast<QWidget*>(owner), *ps, id, window) : nullptr;
                            });
  }
  // The case grids open the path window through this hook and don't need to know the form class.
  KyCaseGridHooks().ShowShortestPath = [](TPowerSystem& ps, TBus* start, void* onelineForm) {
    auto* form = new TBusPathForm(KyMainWindow(), ps, onelineForm, start);
    // Nobody keeps the pointer after show(), so the window deletes itself when it is closed.
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->show();
  };
}

}  // namespace ky
