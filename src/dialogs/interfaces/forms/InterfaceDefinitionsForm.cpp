/*
 * Builds a two-page browser window in which picking a row in an upper grid fills the grid or grids
 * below it. The constructor makes the grids, ties the upper ones to the lower ones, lays views
 * over them and then loads the data; the form owns the grids through unique pointers and deletes
 * the views itself. Page one drives its lower grids through interfaces_, page two through
 * ShowInterfacesOfSelected. Pane visibility and the used-elements filter live in the shared
 * InterfaceDefinitionsSettings, which the click handlers write and the constructor reads. A
 * registration function at the end makes the window available for two record classes.
 */
#include "dialogs/interfaces/forms/InterfaceDefinitionsForm.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

#include "case/PowerSystem.h"
#include "dialogs/forms/DialogWidgets.h"
#include "dialogs/interfaces/InterfaceDefinitions.h"
#include "dialogs/interfaces/InterfaceElementGrids.h"
#include "grids/CaseInfoDisplays.h"
#include "grids/forms/KyStringGridView.h"
#include "network/branches/MSLine.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/dc/DCLine.h"
#include "network/groups/InjectionGroup.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/InterfaceElement.h"

namespace ky {

namespace {

// AfterConstruction runs here, on the finished object, because a virtual call made inside a
// constructor would not reach overrides of a more derived class. Ownership passes through, so
// creating and completing a grid fit in one expression.
template <class T>
std::unique_ptr<T> Whole(std::unique_ptr<T> grid) {
  grid->AfterConstruction();
  return grid;
}

// The interfaces listed among the element types: those nested in another interface.
class TKyInterfaceFGDefStringGrid : public TKyFGStringGrid, public TUsedElementTest {
 public:
  explicit TKyInterfaceFGDefStringGrid(TPowerSystem* ps)
      : TKyFGStringGrid(ps), TUsedElementTest(TInterface::StaticClass()) {}
  // A record must pass both the base grid's filter and the used-element test. The base is asked
  // first, and a refusal there skips Accepts.
  bool IncludeRecord(const TInterface& interface) const override {
    return TKyFGStringGrid::IncludeRecord(interface) && Accepts(interface);
  }
  // The test is prepared and the records are marked as changed before the base class refreshes, so
  // an IncludeRecord call made during that refresh rests on the new preparation.
  void RefreshData() override {
    Prepare(GetPowerSystem());
    MarkRecordsChanged();
    TKyFGStringGrid::RefreshData();
  }
};

// Captions and kinds are parallel arrays of ten: entry k here names the tab of the grid built from
// kElementKinds[k]. Index 4, for example, pairs "DC Lines" with DCLine. Insert or reorder in both
// together.
const char* const kElementPages[] = {"Elements", "Branches", "Branch Open", "Branch Close", "DC Lines",
                                     "Generators", "Loads", "Injection Groups", "Multi-Section Lines", "Interfaces"};
const TInterfaceElementGridKind kElementKinds[] = {
    TInterfaceElementGridKind::All,    TInterfaceElementGridKind::Branch,      TInterfaceElementGridKind::BranchOpen,
    TInterfaceElementGridKind::BranchClose, TInterfaceElementGridKind::DCLine, TInterfaceElementGridKind::Gen,
    TInterfaceElementGridKind::Load,   TInterfaceElementGridKind::InjGroup,    TInterfaceElementGridKind::MSLine,
    TInterfaceElementGridKind::Interface};
// Seven captions in the order in which the constructor fills typeGrids_. The tab loop runs to
// typeGrids_.size(), so an eighth grid without a caption would read past this array.
const char* const kTypePages[] = {"Branches",         "DC Lines",           "Generators", "Loads",
                                  "Injection Groups", "Multi-Section Lines", "Interfaces"};

}  // namespace

// Both pages are built whatever pairsPage says; it affects just the window title and the tabs
// selected at the start.
TfrmInterfaceDefinitions::TfrmInterfaceDefinitions(QWidget* owner, TPowerSystem& ps, bool pairsPage)
    : TRootDialogNonKyForm(owner), ps_(ps) {
  setWindowTitle(pairsPage ? QStringLiteral("Interface Elements") : QStringLiteral("Interface Definitions"));
  setObjectName(QStringLiteral("frmInterfaceDefinitions"));
  setProperty("helpContext", 2056);
  setMinimumSize(180, 140);

  interfaces_ = Whole(std::make_unique<TKyFGDefStringGrid>(&ps));
  // Plain pointers for interfaces_ to drive; ownership stays with elementGrids_.
  std::vector<TElementStringGrid*> driven;
  for (TInterfaceElementGridKind kind : kElementKinds) {
    elementGrids_.push_back(Whole(std::make_unique<TElementStringGrid>(&ps, kind)));
    driven.push_back(elementGrids_.back().get());
  }
  interfaces_->SetElementGrids(driven);
  pairs_ = Whole(std::make_unique<TKyAllInterfaceElementGrid>(&ps));
  ofElement_ = Whole(std::make_unique<TKyFGEleDefStringGrid>(&ps));
  auto lines = Whole(std::make_unique<TKyLineFGDefStringGrid>(&ps));
  // One ofElement_ grid serves all seven element types. The link is set while the concrete grid
  // type is still known, since typeGrids_ stores the grids as TKyStringGrid, through which this
  // member is not reached here.
  lines->InterfacesOfElement = ofElement_.get();
  auto dcLines = Whole(std::make_unique<TKyDCLFGDefStringGrid>(&ps, TDCLine::StaticClass()));
  dcLines->InterfacesOfElement = ofElement_.get();
  auto gens = Whole(std::make_unique<TKyGenFGDefStringGrid>(&ps, TGen::StaticClass()));
  gens->InterfacesOfElement = ofElement_.get();
  auto loads = Whole(std::make_unique<TKyLoadFGDefStringGrid>(&ps, TBusLoad::StaticClass()));
  loads->InterfacesOfElement = ofElement_.get();
  auto groups = Whole(std::make_unique<TKyIGFGDefStringGrid>(&ps, TInjectionGroup::StaticClass()));
  groups->InterfacesOfElement = ofElement_.get();
  auto msLines = Whole(std::make_unique<TKyMSLineFGDefStringGrid>(&ps, TMSLine::StaticClass()));
  msLines->InterfacesOfElement = ofElement_.get();
  auto nested = Whole(std::make_unique<TKyInterfaceFGDefStringGrid>(&ps));
  nested->InterfacesOfElement = ofElement_.get();
  // The push order gives each grid its index, which selects its caption in kTypePages and is the
  // argument of ShowInterfacesOfSelected: 0 is branches, 6 is nested interfaces.
  typeGrids_.push_back(std::move(lines));
  typeGrids_.push_back(std::move(dcLines));
  typeGrids_.push_back(std::move(gens));
  typeGrids_.push_back(std::move(loads));
  typeGrids_.push_back(std::move(groups));
  typeGrids_.push_back(std::move(msLines));
  typeGrids_.push_back(std::move(nested));

  auto* layout = new QVBoxLayout(this);
  Pages = new QTabWidget(this);
  Pages->setObjectName(QStringLiteral("Pages"));
  layout->addWidget(Pages);

  // Page "Interfaces".
  SplitterHorizontal1 = new QSplitter(Qt::Vertical, Pages);
  SplitterHorizontal1->setObjectName(QStringLiteral("SplitterHorizontal1"));
  TKyStringGridView* interfaceView = View(*interfaces_, SplitterHorizontal1);
  interfaceView->setMinimumHeight(20);
  SplitterHorizontal1->addWidget(interfaceView);
  panListElesOfInterf = new QWidget(SplitterHorizontal1);
  panListElesOfInterf->setObjectName(QStringLiteral("panListElesOfInterf"));
  auto* lower1 = new QHBoxLayout(panListElesOfInterf);
  lower1->setContentsMargins(0, 0, 0, 0);
  pagListElesOfInterf = new QTabWidget(panListElesOfInterf);
  pagListElesOfInterf->setObjectName(QStringLiteral("pagListElesOfInterf"));
  for (std::size_t k = 0; k < elementGrids_.size(); ++k)
    pagListElesOfInterf->addTab(View(*elementGrids_[k], pagListElesOfInterf), QString::fromLatin1(kElementPages[k]));
  lower1->addWidget(pagListElesOfInterf, 1);
  // The button starts without a caption; ShowPane sets its text, tooltip and width near the end of
  // the constructor.
  btnHideShow = NamedButton(panListElesOfInterf, "btnHideShow", QString());
  lower1->addWidget(btnHideShow, 0, Qt::AlignTop);
  SplitterHorizontal1->addWidget(panListElesOfInterf);
  Pages->addTab(SplitterHorizontal1, QStringLiteral("Interfaces"));

  // Page "Interface Elements".
  SplitterHorizontal2 = new QSplitter(Qt::Vertical, Pages);
  SplitterHorizontal2->setObjectName(QStringLiteral("SplitterHorizontal2"));
  auto* upper2 = new QWidget(SplitterHorizontal2);
  auto* upperLayout = new QVBoxLayout(upper2);
  upperLayout->setContentsMargins(0, 0, 0, 0);
  pagElesByType = new QTabWidget(upper2);
  pagElesByType->setObjectName(QStringLiteral("pagElesByType"));
  pagElesByType->addTab(View(*pairs_, pagElesByType), QStringLiteral("All Interface/Element Pairs"));
  for (std::size_t k = 0; k < typeGrids_.size(); ++k) {
    TKyStringGridView* view = View(*typeGrids_[k], pagElesByType);
    pagElesByType->addTab(view, QString::fromLatin1(kTypePages[k]));
    // The index is copied into the lambda because the loop variable is gone when the selection
    // changes. It counts grids, not tabs: the pairs page takes tab 0, so "DC Lines" is tab 2 but
    // grid 1.
    const int index = static_cast<int>(k);
    connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this, index] { ShowInterfacesOfSelected(index); });
  }
  upperLayout->addWidget(pagElesByType, 1);
  cbShowNonEmpty = new QCheckBox(QStringLiteral("Only show elements that belong to at least one interface"), upper2);
  cbShowNonEmpty->setObjectName(QStringLiteral("cbShowNonEmpty"));
  cbShowNonEmpty->setChecked(InterfaceDefinitionsSettings().OnlyUsedElements);
  upperLayout->addWidget(cbShowNonEmpty);
  SplitterHorizontal2->addWidget(upper2);
  panListInterfofEles = new QWidget(SplitterHorizontal2);
  panListInterfofEles->setObjectName(QStringLiteral("panListInterfofEles"));
  auto* lower2 = new QHBoxLayout(panListInterfofEles);
  lower2->setContentsMargins(0, 0, 0, 0);
  auto* ofElementPages = new QTabWidget(panListInterfofEles);
  ofElementPages->setObjectName(QStringLiteral("pagListInterfOfEles"));
  ofElementPages->addTab(View(*ofElement_, ofElementPages), QStringLiteral("Interfaces"));
  lower2->addWidget(ofElementPages, 1);
  btnHideShowElements = NamedButton(panListInterfofEles, "btnHideShowElements", QString());
  lower2->addWidget(btnHideShowElements, 0, Qt::AlignTop);
  SplitterHorizontal2->addWidget(panListInterfofEles);
  Pages->addTab(SplitterHorizontal2, QStringLiteral("Interface Elements"));

  connect(interfaceView->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this] { interfaces_->ShowElementsOfSelected(); });
  connect(btnHideShow, &QPushButton::clicked, this, [this] { HideShowInterfacesPane(); });
  connect(btnHideShowElements, &QPushButton::clicked, this, [this] { HideShowElementsPane(); });
  // The clicked signal comes from the user and not from setChecked, so setting the box from code
  // does not refresh the grids.
  connect(cbShowNonEmpty, &QCheckBox::clicked, this, [this] { ShowNonEmptyClicked(); });

  interfaces_->SetCurrentCell(1, 1);
  // The master grids and the pairs grid are refreshed here. The lower grids are not: they get
  // their rows through the selection handlers connected above.
  interfaces_->RefreshData();
  pairs_->RefreshData();
  for (auto& grid : typeGrids_) grid->RefreshData();
  // Applies the stored pane states; ShowPane writes the same values back, so opening a browser
  // does not alter them.
  ShowPane(true, InterfaceDefinitionsSettings().InterfacesPaneShown);
  ShowPane(false, InterfaceDefinitionsSettings().ElementsPaneShown);
  // Tab 0 of pagElesByType holds the pairs and tab 1 the branches. Without pairsPage the first
  // main page stays in front and "Branches" is merely preselected on the second.
  if (pairsPage) {
    Pages->setCurrentIndex(1);
    pagElesByType->setCurrentIndex(0);
  } else {
    pagElesByType->setCurrentIndex(1);
  }
  resize(900, 560);
  // Registration comes last, when every grid that ContainedGrids returns exists. The destructor
  // undoes it first.
  RegisterGridContainer(this);
}

// Unregistering first keeps a reload from reaching a form that is being torn down. The views are
// deleted by hand because members are destroyed before the Qt base class deletes its children;
// left to Qt, the views would outlive their grids.
TfrmInterfaceDefinitions::~TfrmInterfaceDefinitions() {
  UnregisterGridContainer(this);
  // The views go before the grids they show.
  for (TKyStringGridView* view : views_) delete view;
  views_.clear();
}

// Returns twenty borrowed pointers: the three single grids, the ten element grids and the seven
// type grids. They stay valid as long as the form does.
std::vector<TKyStringGrid*> TfrmInterfaceDefinitions::ContainedGrids() const {
  std::vector<TKyStringGrid*> grids{interfaces_.get(), pairs_.get(), ofElement_.get()};
  for (const auto& grid : elementGrids_) grids.push_back(grid.get());
  for (const auto& grid : typeGrids_) grids.push_back(grid.get());
  return grids;
}

// Creates each view through one place so that it is also noted in views_, which the destructor
// walks. A view made elsewhere would be missed there.
TKyStringGridView* TfrmInterfaceDefinitions::View(TKyStringGrid& grid, QWidget* parent) {
  auto* view = new TKyStringGridView(grid, parent);
  views_.push_back(view);
  return view;
}

// The index must be 0 to 6, the range of typeGrids_; it is not checked.
void TfrmInterfaceDefinitions::ShowInterfacesOfSelected(int index) {
  ShowInterfacesOfCurrentRow(*typeGrids_[static_cast<std::size_t>(index)], ofElement_.get());
}

void TfrmInterfaceDefinitions::ShowPane(bool interfacesPage, bool shown) {
  QWidget* pane = interfacesPage ? panListElesOfInterf : panListInterfofEles;
  QPushButton* button = interfacesPage ? btnHideShow : btnHideShowElements;
  // The second page's tab widget has no member of its own, so it is looked up as a child of the
  // pane. This relies on the pane holding a single QTabWidget.
  QTabWidget* pages = interfacesPage ? pagListElesOfInterf : pane->findChild<QTabWidget*>();
  pages->setVisible(shown);
  button->setText(shown ? QStringLiteral("\u2715")
                        : interfacesPage ? QStringLiteral("Show Elements of Interface")
                                         : QStringLiteral("Show Interfaces of Element"));
  button->setToolTip(shown ? QStringLiteral("Hide") : QString());
  // A fixed width sets both the minimum and the maximum, so both must be released again before the
  // long caption can fit.
  if (shown) {
    button->setFixedWidth(28);
  } else {
    button->setMinimumWidth(0);
    button->setMaximumWidth(QWIDGETSIZE_MAX);
  }
  // When collapsed, the pane is capped at the button's height, which leaves the splitter's
  // remaining space to the upper grid. The height is taken after the new text is set, since the
  // size hint depends on it.
  pane->setMaximumHeight(shown ? QWIDGETSIZE_MAX : button->sizeHint().height());
  (interfacesPage ? InterfaceDefinitionsSettings().InterfacesPaneShown
                  : InterfaceDefinitionsSettings().ElementsPaneShown) = shown;
}

void TfrmInterfaceDefinitions::HideShowInterfacesPane() {
  ShowPane(true, !InterfaceDefinitionsSettings().InterfacesPaneShown);
}

void TfrmInterfaceDefinitions::HideShowElementsPane() {
  ShowPane(false, !InterfaceDefinitionsSettings().ElementsPaneShown);
}

// The setting is stored before the refresh so that the refreshing grids can see the new choice.
// Only the type grids are reloaded.
void TfrmInterfaceDefinitions::ShowNonEmptyClicked() {
  InterfaceDefinitionsSettings().OnlyUsedElements = cbShowNonEmpty->isChecked();
  for (auto& grid : typeGrids_) grid->RefreshData();
}

void RegisterInterfaceDefinitionsForm() {
  RegisterCaseInfoDisplay(34, "Interface", &TInterface::StaticClass(),
                          [](void* owner, TKyGenericDataModel* model, void*, TGUINodeObject*) -> void* {
                            // The owner arrives as void* and must have been a QWidget* when it was
                            // passed in, or the static_cast below is invalid. A model that is not
                            // a power system yields null instead of a form.
                            auto* ps = dynamic_cast<TPowerSystem*>(model);
                            return ps ? new TfrmInterfaceDefinitions(static_cast<QWidget*>(owner), *ps) : nullptr;
                          });
  RegisterCaseInfoDisplay(35, "InterfaceElement", &TInterfaceElement::StaticClass(),
                          [](void* owner, TKyGenericDataModel* model, void*, TGUINodeObject*) -> void* {
                            auto* ps = dynamic_cast<TPowerSystem*>(model);
                            return ps ? new TfrmInterfaceDefinitions(static_cast<QWidget*>(owner), *ps, true)
                                      : nullptr;
                          });
}

}  // namespace ky
