/*
 * Builds the explorer over one diagram's display objects, and the grid forms that list those
 * objects. The only-selected box filters the counts in the tree, and together with the group
 * buttons it sets the list options of the shown grid. The explorer listens for the closing of its
 * diagram so that it can drop its pointers and delete itself. OpenDisplayExplorer is the entry
 * point and reuses an explorer that already shows the same window.
 */
#include "oneline/forms/DisplayExplorerForm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "grids/stringgrid/KyGridFrontEnd.h"
#include "objects/ExplorerNodeTable.h"
#include "objects/GridLayoutContainer.h"
#include "oneline/GroupObject.h"
#include "oneline/NWinDataModel.h"
#include "oneline/OnelineWindow.h"
#include "oneline/ScreenObject.h"
#include "oneline/io/DisplayAuxFile.h"
#include "oneline/io/OnelineObjectGrids.h"
#include "ui/MessageSink.h"
#include "ui/forms/KeyIdentifierChoice.h"

namespace ky {

namespace {

std::unique_ptr<TKyStringGrid> MakeObjectGrid(const TKyObjectClass& cls, TNWin* window) {
  IKyGridLayout* primary = KyGridLayouts().GetPrimaryLayout(&cls);
  // The layout stays null when the class has no primary layout or when its layout object is of
  // another kind; the grid is built either way.
  auto* layout = primary ? dynamic_cast<TKyStringGridCust*>(&primary->LayoutObject()) : nullptr;
  TKyGenericDataModel* model = window ? window->GetDisplayModel() : nullptr;
  std::unique_ptr<TScreenObjectStringGrid> grid;
  // The test compares addresses, so only the screen object class itself matches, not a class
  // derived from it.
  if (&cls == &TScreenObject::StaticClass())
    grid = std::make_unique<TAllScreenObjectStringGrid>(layout, window, model);
  else
    grid = std::make_unique<TScreenObjectStringGrid>(layout, cls, window, model);
  // A second construction step that make_unique does not run; it comes before the grid is handed
  // to a form.
  grid->AfterConstruction();
  return grid;
}

QString CaptionFor(const QString& caption, const TKyObjectClass& cls) {
  if (&cls == &TScreenObject::StaticClass()) return QString::fromStdU16String(GetBmcText("Lisoneob", "KYS_BMC_All"));
  return caption.isEmpty() ? QString::fromStdU16String(cls.objectNamePretty()) : caption;
}

}  // namespace

TDisplayObjectSimpleGridForm::TDisplayObjectSimpleGridForm(QWidget* owner, const QString& caption,
                                                           const TKyObjectClass& cls, TNWin* window)
    : TKySingleStringGridContainerForm(owner, MakeObjectGrid(cls, window), CaptionFor(caption, cls)) {}

TScreenObjectStringGrid& TDisplayObjectSimpleGridForm::ObjectGrid() const {
  // The cast holds because the constructor takes its grid from MakeObjectGrid, which makes only
  // this type or one derived from it.
  return static_cast<TScreenObjectStringGrid&>(Grid());
}

TfrmModelExplorerDisplay::TfrmModelExplorerDisplay(QWidget* owner, TNWin* window, int nodeID, bool onlySelected)
    : TfrmModelExplorerModel(owner, nullptr, window, nodeID, nullptr, false, true), diagram_(window) {
  // The panel under the tree: how grouped objects are listed and the only-selected choice.
  groupPanel_ = new QWidget(this);
  auto* panel = new QVBoxLayout(groupPanel_);
  auto* box = new QGroupBox("How to list grouped objects", groupPanel_);
  auto* boxLayout = new QVBoxLayout(box);
  groups_ = new QButtonGroup(this);
  // The ids 0, 1 and 2 follow the order of the texts and are passed on as the grid's listing
  // option, so reordering the texts would change what a choice means.
  int id = 0;
  for (const char* text : {"List objects only", "List groups only", "List both objects and groups"}) {
    auto* button = new QRadioButton(text, box);
    groups_->addButton(button, id++);
    boxLayout->addWidget(button);
  }
  groups_->button(2)->setChecked(true);
  panel->addWidget(box);
  onlySelected_ = new QCheckBox("Show Only Objects Selected", groupPanel_);
  panel->addWidget(onlySelected_);
  saveComplete_ = new QPushButton("Save Complete Display to AXD", groupPanel_);
  panel->addWidget(saveComplete_);
  ExploreLayout()->addWidget(groupPanel_);
  connect(saveComplete_, &QPushButton::clicked, this, &TfrmModelExplorerDisplay::SaveCompleteDisplayClick);
  connect(groups_, &QButtonGroup::idClicked, this, [this] { ApplyListOptions(); });
  connect(onlySelected_, &QCheckBox::clicked, this, &TfrmModelExplorerDisplay::OnlySelectedClick);
  // setChecked does not emit clicked, so the handler is called by hand to bring counts and grid in
  // line with the starting choice.
  onlySelected_->setChecked(onlySelected);
  OnlySelectedClick();
  // Paired with the removal in the destructor; without that the listener list would keep a
  // dangling pointer.
  AddOnelineWindowListener(this);
  RebuildUserDefined();  // over the diagram's model, which the base could not ask for yet
}

TKyGenericDataModel* TfrmModelExplorerDisplay::GetUserDefinedModel() const {
  return diagram_ ? diagram_->GetDisplayModel() : nullptr;
}

TfrmModelExplorerDisplay::~TfrmModelExplorerDisplay() { RemoveOnelineWindowListener(this); }

void TfrmModelExplorerDisplay::OnelineWindowClosing(TNWin& window) {
  // The notice names the window that closes, which may be another diagram than this one.
  if (&window != diagram_) return;
  // The embedded display's grids refer to the window too: they go with it now.
  ForgetWindow();
  // Until the deferred deletion runs, the count, save and model methods see null here and leave
  // the diagram alone.
  diagram_ = nullptr;
  // The explorer is still inside its own callback here, so it only disappears now and is deleted
  // later by the event loop.
  hide();
  deleteLater();
}

void TfrmModelExplorerDisplay::UpdateCounts() {
  if (!diagram_) return;
  std::vector<TKyObject*> objects;
  bool anyGroup = false;
  // The null tests on the controls let this run before they are built; the count then covers the
  // unselected objects too.
  for (TScreenObject* o : DiagramObjects(*diagram_, onlySelected_ && onlySelected_->isChecked())) {
    objects.push_back(o);
    anyGroup = anyGroup || dynamic_cast<TMultiplePokeObject*>(o) != nullptr;
  }
  if (groups_) {
    for (QAbstractButton* button : groups_->buttons()) button->setEnabled(anyGroup);
    // Without a grouped object the buttons are disabled, so the choice goes back to listing both;
    // otherwise a groups-only choice would stay in force with no way to change it.
    if (!anyGroup) groups_->button(2)->setChecked(true);
  }
  UpdateDisplayExplorerCounts(diagram_->GetDisplayModel(), &objects);
  RefreshNodeTexts();
}

void TfrmModelExplorerDisplay::ApplyListOptions() {
  // Nothing happens while no grid form of this kind is shown; DisplayShown calls this again when a
  // display appears.
  if (auto* form = dynamic_cast<TDisplayObjectSimpleGridForm*>(DisplayForm()))
    form->ObjectGrid().SetListOptions(onlySelected_->isChecked(), static_cast<std::uint8_t>(groups_->checkedId()));
}

void TfrmModelExplorerDisplay::OnlySelectedClick() {
  // The counts come first because they may reset the group choice, which ApplyListOptions then
  // reads.
  UpdateCounts();
  ApplyListOptions();
}

void TfrmModelExplorerDisplay::SaveCompleteDisplayClick() {
  if (!diagram_) return;
  std::string error;
  if (diagram_->Objects().IsEmpty()) {  // said before any file is asked for
    // The empty file name is never used: the call stops at the empty diagram and only supplies the
    // message.
    SaveCompleteDisplay({}, error);
    KyMessageDlg(UTF8ToWide(error), KyDlgError, KyBtnOK, 0, KyResultOK, false);
    return;
  }
  const std::optional<std::string> file =
      PromptForAuxOutputFile(KyDisplayAuxFileFilter, ".axd");
  if (!file || file->empty()) return;
  KyChooseKeyIdentifier(true, this);
  // A failure that leaves the error text empty passes without a message.
  if (!SaveCompleteDisplay(*file, error) && !error.empty())
    KyMessageDlg(UTF8ToWide(error), KyDlgError, KyBtnOK, 0, KyResultOK, false);
}

bool TfrmModelExplorerDisplay::SaveCompleteDisplay(const std::string& fileName, std::string& errorText) {
  TNWinDataModel* model = diagram_ ? diagram_->GetDisplayModel() : nullptr;
  if (!model || diagram_->Objects().IsEmpty()) {
    errorText = "The oneline is empty: nothing was saved.";
    return false;
  }
  return WriteDisplayAuxFile(*model, fileName, onlySelected_->isChecked(), errorText);
}

QWidget* NewDisplayObjectGridForm(QWidget* owner, const TGUINodeObject* node, TNWin* window) {
  if (!window) return nullptr;
  // A missing node and a node without a class both lead to the grid over all display objects.
  const TKyObjectClass& cls = node && node->ObjectClass ? *node->ObjectClass : TScreenObject::StaticClass();
  return new TDisplayObjectSimpleGridForm(owner, QString(), cls, window);
}

void RegisterDisplayExplorerGrids() {
  RegisterDisplayExplorerNode(
      149,
      [](void* owner, TKyGenericDataModel*, void* window, TGUINodeObject* node) -> void* {
        // A cast from void* adjusts no address, so the caller must have passed exactly a QWidget*
        // and a TNWin*, and must read the result as a QWidget*.
        return NewDisplayObjectGridForm(static_cast<QWidget*>(owner), node, static_cast<TNWin*>(window));
      },
      &TScreenObject::StaticClass());
}

TfrmModelExplorerDisplay* OpenDisplayExplorer(int nodeID, QWidget* owner, TNWin* window, bool onlySelected) {
  if (RemotixServerMode.load() || !window) return nullptr;  // no window without a user
  // A reused explorer keeps the node it shows; nodeID counts only for a new one.
  for (IKyExplorer* open : DisplayExplorerHistory().Explorers())
    if (auto* explorer = dynamic_cast<TfrmModelExplorerDisplay*>(open); explorer && explorer->DiagramWindow() == window) {
      // setChecked emits no clicked signal, so the handler has to be called explicitly.
      explorer->OnlySelected()->setChecked(onlySelected);
      explorer->OnlySelectedClick();
      explorer->show();
      explorer->raise();
      return explorer;
    }
  auto* explorer = new TfrmModelExplorerDisplay(owner, window, nodeID, onlySelected);
  // Closing the explorer deletes it, so a caller must not keep the returned pointer beyond that.
  explorer->setAttribute(Qt::WA_DeleteOnClose, true);
  explorer->show();
  explorer->raise();
  return explorer;
}

}  // namespace ky
