// The windows of the OPF result grids (see OPFResultForms.h).
#include "analysis/scopf/forms/OPFResultForms.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <charconv>

#include "analysis/economics/forms/CostCurveForms.h"
#include "analysis/opf/OPFEntry.h"
#include "analysis/sensitivity/forms/CaseChangeResponder.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/NomogramInterface.h"
#include "options/OPFOptions.h"
#include "options/ScalingOptions.h"
#include "options/SolutionOptions.h"
#include "ui/MessageSink.h"
#include "analysis/scopf/OPFResultGrids.h"
#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "grids/CaseInfoDisplays.h"
#include "grids/forms/CaseGridForms.h"
#include "network/buses/Gen.h"
#include "network/buses/BusLoad.h"
#include "network/dc/DCLine.h"
#include "network/groups/Area.h"
#include "network/groups/SuperArea.h"
#include "network/groups/Zone.h"
#include "network/branches/TRLine.h"
#include "grids/forms/KyStringGridView.h"
#include "network/buses/Bus.h"

namespace ky {

namespace {

// Runs while the window's base-class arguments are still being evaluated, so there is no window
// object yet to capture. The callback takes the outer owner widget instead, and the curve forms
// opened from the grid get that owner as their parent.
std::unique_ptr<TKyOPFAreaStringGrid> MakeAreaGrid(QWidget* owner, TPowerSystem& ps) {
  auto grid = KyMakeGrid<TKyOPFAreaStringGrid>(&ps);
  // The owner is held as a raw pointer inside the grid, so it must stay alive for as long as the
  // grid can call back.
  grid->ShowGeneratorCurves = [owner](TArea& area, bool bidFlag) {
    KyShowAreaGeneratorCurvesForm(owner, area, bidFlag);
  };
  return grid;
}

// Same pattern as MakeAreaGrid: the hook is set before the grid is handed over, so the window
// never holds a grid without it. The title arrives as UTF-16 and is converted here for the Qt
// form.
std::unique_ptr<TKyOPFGenStringGrid> MakeGenGrid(QWidget* owner, TPowerSystem& ps) {
  auto grid = KyMakeGrid<TKyOPFGenStringGrid>(&ps);
  grid->ShowGenCurve = [owner](TGen& gen, int kind, bool bidFlag, const std::u16string& title) {
    KyShowGenCostCurveForm(owner, gen, kind, bidFlag, QString::fromStdU16String(title));
  };
  return grid;
}

}  // namespace

// The grid is made in the initializer and ownership moves straight to the container base. The
// other record windows below follow this form; they differ in the grid type, the title and whether
// a factory adds callbacks.
TOPFAreaRecList::TOPFAreaRecList(QWidget* owner, TPowerSystem& ps)
    : TKyStringGridContainerForm(owner, MakeAreaGrid(owner, ps), QStringLiteral("OPF Area Records")) {}

// The cast is unchecked. It holds because the constructor above puts exactly this grid type into
// the container; changing the type there means changing it here as well, or the reference is
// undefined behaviour. The same pairing applies to each typed accessor below.
TKyOPFAreaStringGrid& TOPFAreaRecList::AreaGrid() const { return static_cast<TKyOPFAreaStringGrid&>(Grid()); }

TOPFBusRecList::TOPFBusRecList(QWidget* owner, TPowerSystem& ps)
    : TKyStringGridContainerForm(owner, KyMakeGrid<TKyOPFBusStringGrid>(&ps), QStringLiteral("OPF Bus Records")) {}

TKyOPFBusStringGrid& TOPFBusRecList::BusGrid() const { return static_cast<TKyOPFBusStringGrid&>(Grid()); }

TOPFZoneRecList::TOPFZoneRecList(QWidget* owner, TPowerSystem& ps)
    : TKyStringGridContainerForm(owner, KyMakeGrid<TKyOPFzoneStringGrid>(&ps), QStringLiteral("OPF Zone Records")) {}

TKyOPFzoneStringGrid& TOPFZoneRecList::ZoneGrid() const { return static_cast<TKyOPFzoneStringGrid&>(Grid()); }

TOPFDCLRecList::TOPFDCLRecList(QWidget* owner, TPowerSystem& ps)
    : TKyStringGridContainerForm(owner, KyMakeGrid<TKyOPFDCLStringGrid>(&ps), QStringLiteral("OPF DC Line Records")) {}

TKyOPFDCLStringGrid& TOPFDCLRecList::DCLineGrid() const { return static_cast<TKyOPFDCLStringGrid&>(Grid()); }

// The title comes from the text catalogue by section and key, unlike the literal titles of the
// neighbouring windows, so its wording is not changed here.
TOPFLoadRecList::TOPFLoadRecList(QWidget* owner, TPowerSystem& ps)
    : TKyStringGridContainerForm(owner, KyMakeGrid<TKyOPFLoadStringGrid>(&ps),
                                 QString::fromStdU16String(GetBmcText("Lisogen", "KYS_BMC_OPFLoadRecordsData"))) {}

TKyOPFLoadStringGrid& TOPFLoadRecList::LoadGrid() const { return static_cast<TKyOPFLoadStringGrid&>(Grid()); }

// Uses MakeGenGrid rather than KyMakeGrid directly, because a plain grid would have no
// ShowGenCurve hook to open the cost curve form.
TOPFGenRecList::TOPFGenRecList(QWidget* owner, TPowerSystem& ps)
    : TKyStringGridContainerForm(owner, MakeGenGrid(owner, ps),
                                 QString::fromStdU16String(GetBmcText("Lisogen", "KYS_BMC_OPFGeneratorRecordsData"))) {}

TKyOPFGenStringGrid& TOPFGenRecList::GenGrid() const { return static_cast<TKyOPFGenStringGrid&>(Grid()); }

TOPFPSRecList::TOPFPSRecList(QWidget* owner, TPowerSystem& ps)
    : TKyStringGridContainerForm(owner, KyMakeGrid<TKyOPFPSStringGrid>(&ps),
                                 QStringLiteral("OPF Phase Shifter Records")) {}

TKyOPFPSStringGrid& TOPFPSRecList::PSGrid() const { return static_cast<TKyOPFPSStringGrid&>(Grid()); }

TOPFSuperAreaRecList::TOPFSuperAreaRecList(QWidget* owner, TPowerSystem& ps)
    : TKyStringGridContainerForm(owner, KyMakeGrid<TKyOPFSuperAreaStringGrid>(&ps),
                                 QStringLiteral("OPF Super Area Records")) {}

TKyOPFSuperAreaStringGrid& TOPFSuperAreaRecList::SuperAreaGrid() const {
  return static_cast<TKyOPFSuperAreaStringGrid&>(Grid());
}

TOPFVarList::TOPFVarList(QWidget* owner, TPowerSystem& ps)
    : TKyStringGridContainerForm(owner, KyMakeGrid<TKyOPFVarStringGrid>(&ps), QStringLiteral("OPF Variables")) {}

TKyOPFVarStringGrid& TOPFVarList::VarGrid() const { return static_cast<TKyOPFVarStringGrid&>(Grid()); }

// One tab for each kind of reserve record. A TPage value serves both as tab index and as the
// argument of Grid(), so the enum, the grid list and the captions must keep one common order.
TfrmOPFReserveResultsGridForm::TfrmOPFReserveResultsGridForm(QWidget* owner, TPowerSystem& ps, TPage page)
    : TRootDialogNonKyForm(owner) {
  setWindowTitle(QStringLiteral("OPF Reserve Requirements Results"));
  auto* layout = new QVBoxLayout(this);
  pages_ = new QTabWidget(this);
  grids_ = {KyMakeGrid<TKyOPFReserveGenStringGrid>(&ps), KyMakeGrid<TKyOPFReserveLoadStringGrid>(&ps),
            KyMakeGrid<TKyOPFReserveAreaStringGrid>(&ps), KyMakeGrid<TKyOPFReserveZoneStringGrid>(&ps),
            KyMakeGrid<TKyOPFReserveSuperAreaStringGrid>(&ps)};
  // Matched to grids_ by position: index 2 is the area grid and gets "Areas". A grid added above
  // without a caption here would make the loop read past the end of this array.
  const char* captions[] = {"Generators", "Loads", "Areas", "Zones", "Super Areas"};
  for (std::size_t k = 0; k < grids_.size(); ++k)
    pages_->addTab(new TKyStringGridView(*grids_[k], pages_), QString::fromLatin1(captions[k]));
  layout->addWidget(pages_);
  // Connected after the tabs are added, since the first addTab already makes a page current and
  // would fire the signal during construction. From then on a grid is refreshed whenever its tab
  // is opened, so its data is current at that moment.
  connect(pages_, &QTabWidget::currentChanged, this, [this](int index) {
    // Qt reports -1 when no page is current. The test for a negative index comes before the cast,
    // which would otherwise turn -1 into a huge subscript.
    if (index >= 0 && index < static_cast<int>(grids_.size())) grids_[static_cast<std::size_t>(index)]->RefreshData();
  });
  pages_->setCurrentIndex(page);
  // Needed for the first page: tab 0 is already current, so setCurrentIndex(0) emits nothing and
  // the grid would stay unfilled. For any other page the signal has already refreshed it once.
  Grid(page).RefreshData();
  resize(800, 480);
}

// Members are destroyed before the QWidget base deletes its children, so without this loop the
// views would briefly outlive grids_ and refer to freed grids. The search is recursive and returns
// its own list, so deleting during the loop does not disturb it.
TfrmOPFReserveResultsGridForm::~TfrmOPFReserveResultsGridForm() {
  // The views go before the grids they show.
  for (QWidget* view : findChildren<TKyStringGridView*>()) delete view;
}

namespace {

// A real typed into an edit; the option keeps its value when the text is no number.
bool ReadReal(const QLineEdit& edit, double& value) {
  // The edges are trimmed first because from_chars does not skip leading blanks, and trailing ones
  // would fail the end test below.
  const std::string text = edit.text().trimmed().toStdString();
  // from_chars ignores the locale and stops at the first character it can't use. "2.5" is consumed
  // whole and accepted; "2,5" stops at the comma and is rejected by the end test, yet value has
  // already become 2. Callers must therefore not use value when false is returned.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// At most seven significant digits, without trailing zeros: 0.10 shows as 0.1 and 1234567.8 as
// 1234568.
QString RealText(double value) { return QString::number(value, 'g', 7); }

}  // namespace

// Builds the controls from the global options and the case's stored view settings, then lets
// CaseChanged decide which tabs exist before a start page is chosen. Only after that are page
// changes recorded, the grids filled and the case listener started.
TOPFConstraintRecList::TOPFConstraintRecList(QWidget* owner, TPowerSystem& ps, TPage page)
    : TRootDialogForm(owner), case_(&ps) {
  setWindowTitle(QStringLiteral("OPF Constraints Records"));
  // This reference belongs to the case given at construction and is used only inside the
  // constructor. The handlers look the state up again through case_, because DataModelReplaced can
  // point the window at another case.
  TKyOPFCaseState::TConstraintView& view = KyOPFCaseState(*case_).ConstraintView;
  lines_ = KyMakeGrid<TKyOPFLineStringGrid>(case_);
  // Both grids are of one class; the flag alone separates the ordinary interfaces from the
  // nomogram ones.
  interfaces_ = KyMakeGrid<TKyOPFInterfaceStringGrid>(case_, false);
  nomograms_ = KyMakeGrid<TKyOPFInterfaceStringGrid>(case_, true);
  auto* layout = new QVBoxLayout(this);
  pages_ = new QTabWidget(this);
  // Makes a check box whose object name is its caption, which is how Control() finds it. The state
  // is set before the signal is connected, so building the window neither writes an option back
  // nor reloads a grid.
  const auto check = [this](QWidget* parent, const char* caption, bool on, auto onToggle) {
    auto* box = new QCheckBox(QString::fromLatin1(caption), parent);
    box->setObjectName(QString::fromLatin1(caption));
    box->setChecked(on);
    connect(box, &QCheckBox::toggled, this, onToggle);
    return box;
  };
  // Makes an edit that stores its value when editing finishes. The setter is a plain function
  // pointer, so it fits only static option setters that report a refusal by returning false with a
  // reason.
  const auto tolerance = [this](QWidget* parent, const char* caption, double value, bool (*set)(double, std::string&)) {
    auto* edit = new QLineEdit(RealText(value), parent);
    edit->setObjectName(QString::fromLatin1(caption));
    edit->setMaximumWidth(90);
    connect(edit, &QLineEdit::editingFinished, this, [edit, set] {
      double v = 0;
      std::string refused;
      // The setter runs only if the text parsed. For "abc" no reason is ever filled in, so the
      // message falls back to "Not a number"; when the setter refuses a real number, its own
      // reason is shown.
      if (!ReadReal(*edit, v) || !set(v, refused)) KyShowMessage(UTF8ToWide(refused.empty() ? "Not a number" : refused), false);
    });
    return edit;
  };

  // Lines and transformers.
  auto* linePage = new QWidget(pages_);
  auto* lineLayout = new QVBoxLayout(linePage);
  auto* lineGroup = new QGroupBox(QStringLiteral("Line/Transformer Constraints"), linePage);
  auto* lineForm = new QFormLayout(lineGroup);
  // The option takes effect at once, with no OK step. It is stored before the reload so that the
  // grid is refreshed under the new setting.
  lineForm->addRow(check(lineGroup, "Disable Line/Transformer MVA Limit Enforcement  ", TOPFOptions::getOPF_DisLineEnforce(),
                         [this](bool on) {
                           TOPFOptions::setOPF_DisLineEnforce(on);
                           ReloadLines();
                         }));
  lineForm->addRow(QStringLiteral("Percent Correction Tolerance  "),
                   tolerance(lineGroup, "Percent Correction Tolerance  ", TOPFOptions::getOPF_LineCorrectTol(),
                             &TOPFOptions::setOPF_LineCorrectTol));
  lineForm->addRow(check(lineGroup, "Enforce Line/Transformer MW Flow Limts (not MVA)", TOPFOptions::getOPFBranchUseMW(),
                         [](bool on) { TOPFOptions::setOPFBranchUseMW(on); }));
  auto* lineView = new QHBoxLayout();
  // The view switches are kept in the state of the case, not in this window, so a window opened
  // later on the same case starts with them. The setting must be written before ReloadLines.
  lineView->addWidget(check(linePage, "Only Show Limit Violations   ", view.LineViolationsOnly, [this](bool on) {
    KyOPFCaseState(*case_).ConstraintView.LineViolationsOnly = on;
    ReloadLines();
  }));
  lineView->addWidget(check(linePage, "Only Areas with Line MVA Enforcement", view.LineEnforcedAreasOnly, [this](bool on) {
    KyOPFCaseState(*case_).ConstraintView.LineEnforcedAreasOnly = on;
    ReloadLines();
  }));
  lineView->addWidget(check(linePage, "Use Area/Zone Filters ", view.LineAreaZoneFilters, [this](bool on) {
    KyOPFCaseState(*case_).ConstraintView.LineAreaZoneFilters = on;
    ReloadLines();
  }));
  lineView->addStretch();
  lineLayout->addWidget(lineGroup);
  lineLayout->addLayout(lineView);
  lineLayout->addWidget(new TKyStringGridView(*lines_, linePage), 1);
  pages_->addTab(linePage, QStringLiteral("Lines/Transformers"));

  // Interfaces and nomogram interfaces.
  auto* interfacePage = new QWidget(pages_);
  auto* interfaceLayout = new QVBoxLayout(interfacePage);
  interfaceGroup_ = new QGroupBox(QStringLiteral("Interface Constraints"), interfacePage);
  auto* interfaceForm = new QFormLayout(interfaceGroup_);
  interfaceForm->addRow(check(interfaceGroup_, "Disable Interface MW Limit Enforcement  ", TOPFOptions::getOPF_DisIntEnforce(),
                              [this](bool on) {
                                TOPFOptions::setOPF_DisIntEnforce(on);
                                ReloadInterfaces();
                              }));
  interfaceForm->addRow(QStringLiteral("Percent Correction Tolerance     "),
                        tolerance(interfaceGroup_, "Percent Correction Tolerance     ", TOPFOptions::getOPF_IntCorrectTol(),
                                  &TOPFOptions::setOPF_IntCorrectTol));
  auto* contingent = new QComboBox(interfaceGroup_);
  contingent->setObjectName(QStringLiteral("Monitor/Enforce Contingent Interface Elements"));
  // The position in the list is the stored option value: "Never" is 0 and the last entry is 2.
  // Reordering the entries would change what a stored value means.
  contingent->addItems({QStringLiteral("Never"), QStringLiteral("Power Flow/OPF but not CA/SCOPF"),
                        QStringLiteral("All Applications including CA/SCOPF")});
  // Set before the connection below, so showing the current value does not store it again.
  contingent->setCurrentIndex(TTesSolutionOptions::getContingentInterfaceEnforcement());
  connect(contingent, &QComboBox::currentIndexChanged, this, [](int value) {
    std::string refused;
    TTesSolutionOptions::setContingentInterfaceEnforcement(value, refused);
  });
  interfaceForm->addRow(QStringLiteral("Monitor/Enforce Contingent Interface Elements"), contingent);
  nomogramNote_ = new QLabel(QStringLiteral("   Note: These settings also apply to Nomogram Interfaces"), interfaceGroup_);
  interfaceForm->addRow(nomogramNote_);
  auto* interfaceView = new QHBoxLayout();
  interfaceView->addWidget(check(interfacePage, "Only Show Limit Violations   ", view.InterfaceViolationsOnly, [this](bool on) {
    KyOPFCaseState(*case_).ConstraintView.InterfaceViolationsOnly = on;
    ReloadInterfaces();
  }));
  QCheckBox* enforcedAreas =
      check(interfacePage, "Only Areas with Interface MW Enforcement", view.InterfaceEnforcedAreasOnly, [this](bool on) {
        KyOPFCaseState(*case_).ConstraintView.InterfaceEnforcedAreasOnly = on;
        ReloadInterfaces();
      });
  // The box is hidden but still built, named and connected, so Control() finds it and a change
  // made by code still reaches the view setting.
  enforcedAreas->setVisible(false);
  interfaceView->addWidget(enforcedAreas);
  interfaceView->addWidget(check(interfacePage, "Use Area/Zone Filters  ", view.InterfaceAreaZoneFilters, [this](bool on) {
    KyOPFCaseState(*case_).ConstraintView.InterfaceAreaZoneFilters = on;
    ReloadInterfaces();
  }));
  interfaceView->addStretch();
  interfaceLayout->addWidget(interfaceGroup_);
  interfaceLayout->addLayout(interfaceView);
  interfaceLayout->addWidget(new TKyStringGridView(*interfaces_, interfacePage), 1);
  pages_->addTab(interfacePage, QStringLiteral("Interfaces"));
  // The grid view is itself the page, without controls of its own. It must remain the third tab,
  // because index 2 is used for it here and in CaseChanged.
  nomogramPage_ = new TKyStringGridView(*nomograms_, pages_);
  pages_->addTab(nomogramPage_, QStringLiteral("Nomogram Interfaces"));
  layout->addWidget(pages_, 1);

  // The radial option and the limit monitoring settings.
  auto* bottom = new QHBoxLayout();
  QCheckBox* radial = check(this, "Do not enforce limits on radials lines and buses", TLimMonOptions::getLMS_IgnoreRadial(),
                            [](bool on) { TLimMonOptions::setLMS_IgnoreRadial(on); });
  // The user's first click explains the option (once per window; setting it here says nothing).
  connect(radial, &QCheckBox::clicked, this, [this] {
    // Hangs on clicked rather than toggled, because setChecked emits only toggled. Storing the
    // option uses toggled, so a change made by code is stored without the explanation appearing.
    if (radialInfoShown_) return;
    radialInfoShown_ = true;
    const auto text = [](const char* key) { return GetMsgText("LisOCnst", key); };
    KyMessageDlg(text("KYS_Msg_ATCInfo1") + u"\n" + text("KYS_Msg_ATCInfo2") + u"\n" + text("KYS_Msg_ATCInfo3") + u"\n\n" +
                     text("KYS_Msg_ATCInfo4"),
                 KyDlgInformation, KyBtnOK, 0, KyResultOK, false);
  });
  bottom->addWidget(radial);
  auto* monitoring = new QPushButton(QStringLiteral("Limit Monitoring Settings ..."), this);
  connect(monitoring, &QPushButton::clicked, this, [this] {
    // The hook may be unset, and calling an empty std::function throws. The case is read at the
    // time of the click, so after a replacement the new one is passed.
    if (ShowLimitMonitoring) ShowLimitMonitoring(*case_);
  });
  bottom->addStretch();
  bottom->addWidget(monitoring);
  layout->addLayout(bottom);

  // Must come before the start page is chosen, since the next line asks whether the nomogram tab
  // is visible.
  CaseChanged();
  // A request for the nomogram page in a case without nomogram interfaces opens the Interfaces tab
  // instead; other requests are used unchanged as the tab index.
  const int shown = page == NomogramInterfaces && !pages_->isTabVisible(2) ? Interfaces : page;
  pages_->setCurrentIndex(shown);
  // Written by hand because the signal that records page changes is connected only afterwards.
  // Connecting it earlier would let the building of the tabs overwrite the stored page.
  view.Page = shown;
  connect(pages_, &QTabWidget::currentChanged, this, [this](int index) {
    KyOPFCaseState(*case_).ConstraintView.Page = index;
  });
  ReloadLines();
  ReloadInterfaces();
  resize(900, 520);
  // Case data changed by grids or auxiliary files: the nomogram page follows.
  changes_ = KyListenToCaseChanges(this, [this] { CaseChanged(); });
}

TOPFConstraintRecList::~TOPFConstraintRecList() {
  // The listener calls back into this object, so it is removed first; a case change arriving later
  // would run CaseChanged on a window being torn down.
  KyStopCaseChanges(changes_);
  // The views go before the grids they show.
  for (QWidget* view : findChildren<TKyStringGridView*>()) delete view;
}

// The caption must match the object name exactly, trailing blanks included: the tolerance edit for
// lines ends in two blanks, the one for interfaces in five. The result is null when nothing
// matches.
QWidget* TOPFConstraintRecList::Control(const QString& caption) const {
  return findChild<QWidget*>(caption);
}

void TOPFConstraintRecList::ReloadLines() { lines_->RefreshData(); }

// Refreshes both grids because the interface options and view switches are shared with the
// nomogram page.
void TOPFConstraintRecList::ReloadInterfaces() {
  interfaces_->RefreshData();
  nomograms_->RefreshData();
}

// Shows the nomogram tab, the note and the longer group title only while the case has at least one
// nomogram interface. Runs at construction, on each reported case change and after the case is
// replaced.
void TOPFConstraintRecList::CaseChanged() {
  bool nomograms = false;
  // Empty slots are skipped, and the class is compared by identity, so an object of a class
  // derived from TNomogramInterface would not count. Once one match is found the flag stays true
  // for the rest of the loop.
  for (const auto& face : case_->Interfaces())
    nomograms = nomograms || (face && &face->Class() == &TNomogramInterface::StaticClass());
  pages_->setTabVisible(2, nomograms);
  nomogramNote_->setVisible(nomograms);
  interfaceGroup_->setTitle(nomograms ? QStringLiteral("Interface and Nomogram Interface Constraints")
                                      : QStringLiteral("Interface Constraints"));
}

void TOPFConstraintRecList::closeEvent(QCloseEvent* event) {
  // The tab signal records only changes of page. After DataModelReplaced the new case may not have
  // received one, so the page in view is written again at closing.
  KyOPFCaseState(*case_).ConstraintView.Page = pages_->currentIndex();
  TRootDialogForm::closeEvent(event);
}

std::vector<TKyGenericDataModel*> TOPFConstraintRecList::DataModels() const { return {case_}; }

// Follows a case that was replaced by another object of the same name: a window on model "A" moves
// to a new "A" and ignores a new "B". The old case's name is read for this, so the old object must
// still exist during the call.
void TOPFConstraintRecList::DataModelReplaced(TKyGenericDataModel* model, bool flag) {
  TRootDialogForm::DataModelReplaced(model, flag);
  auto* ps = dynamic_cast<TPowerSystem*>(model);
  if (!ps || ps == case_ || ps->GetModelName() != case_->GetModelName()) return;
  // The view settings are the new case's; the grids show its records.
  case_ = ps;
  // All three grids are moved to the new case before anything is reloaded. The list type is
  // spelled out because the pointers have different types, from which a braced list could not
  // deduce one.
  for (TKyStringGridPS* grid : std::initializer_list<TKyStringGridPS*>{lines_.get(), interfaces_.get(), nomograms_.get()})
    grid->SetPowerSystem(ps);
  CaseChanged();
  ReloadLines();
  ReloadInterfaces();
}

void RegisterOPFResultForms() {
  // Wraps a typed window factory in the untyped signature of the display registry. The factory is
  // captured by value, since the registered function is called long after this one has returned.
  auto add = [](int id, const char* key, const TKyObjectClass& cls, auto make) {
    RegisterCaseInfoDisplay(id, key, &cls,
                            [make](void* owner, TKyGenericDataModel* model, void*, TGUINodeObject*) -> void* {
                              auto* ps = dynamic_cast<TPowerSystem*>(model);
                              // The window is converted to QWidget* before it becomes void*, so
                              // the receiver must cast back to exactly QWidget*; another type
                              // could give a wrong address. A model that is not a power system
                              // yields null and no window.
                              return ps ? static_cast<QWidget*>(make(static_cast<QWidget*>(owner), *ps)) : nullptr;
                            });
  };
  add(122, "AreaOPF", TArea::StaticClass(), [](QWidget* o, TPowerSystem& ps) { return new TOPFAreaRecList(o, ps); });
  add(124, "BusOPF", TBus::StaticClass(), [](QWidget* o, TPowerSystem& ps) { return new TOPFBusRecList(o, ps); });
  add(125, "DCLineOPF", TDCLine::StaticClass(), [](QWidget* o, TPowerSystem& ps) { return new TOPFDCLRecList(o, ps); });
  add(126, "GenOPF", TGen::StaticClass(), [](QWidget* o, TPowerSystem& ps) { return new TOPFGenRecList(o, ps); });
  add(127, "LoadOPF", TBusLoad::StaticClass(), [](QWidget* o, TPowerSystem& ps) { return new TOPFLoadRecList(o, ps); });
  add(133, "ZoneOPF", TZone::StaticClass(), [](QWidget* o, TPowerSystem& ps) { return new TOPFZoneRecList(o, ps); });
  // Registered under the same object class as BranchOPF below, so the class alone does not
  // identify a display; the number and key tell the two apart.
  add(131, "BranchPhaseShifterOPF", TTRLine::StaticClass(),
      [](QWidget* o, TPowerSystem& ps) { return new TOPFPSRecList(o, ps); });
  add(132, "SuperAreaOPF", TSuperArea::StaticClass(),
      [](QWidget* o, TPowerSystem& ps) { return new TOPFSuperAreaRecList(o, ps); });
  using C = TOPFConstraintRecList;
  // This and the next two displays open the same constraints window and differ only in the start
  // tab. The nomogram one may fall back to the Interfaces tab, as the constructor decides.
  add(123, "BranchOPF", TTRLine::StaticClass(), [](QWidget* o, TPowerSystem& ps) { return new C(o, ps, C::Lines); });
  add(128, "InterfaceOPF", TInterface::StaticClass(),
      [](QWidget* o, TPowerSystem& ps) { return new C(o, ps, C::Interfaces); });
  add(130, "NomogramInterfaceOPF", TNomogramInterface::StaticClass(),
      [](QWidget* o, TPowerSystem& ps) { return new C(o, ps, C::NomogramInterfaces); });
  // Registered directly because add takes the class by reference and cannot pass null. The window
  // covers five kinds of record, so no single class fits. The start page is left to the
  // constructor's default argument.
  RegisterCaseInfoDisplay(107, "ReserveRequirementsResultsOPF", nullptr,
                          [](void* owner, TKyGenericDataModel* model, void*, TGUINodeObject*) -> void* {
                            auto* ps = dynamic_cast<TPowerSystem*>(model);
                            return ps ? static_cast<QWidget*>(new TfrmOPFReserveResultsGridForm(
                                            static_cast<QWidget*>(owner), *ps))
                                      : nullptr;
                          });
}

}  // namespace ky
