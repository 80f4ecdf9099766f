// The transient-stability data window (see TSDataForm.h).
#include "stability/forms/TSDataForm.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "case/PowerSystem.h"
#include "foundation/StringClass.h"
#include "grids/forms/KyStringGridView.h"
#include "stability/forms/TSBlockDiagram.h"
#include "stability/forms/TSModelGrids.h"
#include "stability/records/TSGenericObject.h"
#include "stability/run/TSGenModelEditing.h"
#include "ui/MessageSink.h"
#include "ui/forms/QtText.h"

namespace ky {

namespace {

// Default width handed to MakeTSModelGrid, both for the first grid and for the grid of each node
// shown later.
constexpr int kTSDataFormColumnWidth = 70;
// The tree's items keep their node's Image number under this role, next to the bare text, so the
// delegate and NodeLook can read it back.
constexpr int kTSDataFormImageRole = Qt::UserRole + 1;
// The filter boxes: caption and bit.
constexpr std::pair<const char*, std::uint8_t> kTSDataFormFilters[] = {
    {"Ky Only", KyTSFilterOwn}, {"BPA", KyTSFilterBPA}, {"PTI", KyTSFilterPTI}, {"GE", KyTSFilterGE}};
// Object names of the filter boxes, index for index with kTSDataFormFilters. The constructor walks
// both arrays with one counter, so a reordering has to be made in both.
constexpr const char* kTSDataFormFilterNames[] = {"tntcbShowModelsSupportedByKy", "tntcbShowModelsSupportedByBPA",
                                                  "tntcbShowModelsSupportedByPTI", "tntcbShowModelsSupportedByGE"};

// Each node as the tree paints it: its count, or grey without records.
class TSDataFormTreeDelegate final : public QStyledItemDelegate {
 public:
  // The form is held by reference and asked on each paint. The delegate is parented to the form's
  // own tree, so it does not outlive the form.
  TSDataFormTreeDelegate(const TfrmTransientStabilityData& form, QObject* parent)
      : QStyledItemDelegate(parent), form_(form) {}

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    // The top ancestor's text goes along with the node's own, because the same type name can stand
    // under several roots and mean different records there.
    QModelIndex root = index;
    while (root.parent().isValid()) root = root.parent();
    const TfrmTransientStabilityData::TNodeLook look =
        form_.NodeLook(root.data().toString().toStdString(), index.data().toString().toStdString(),
                       index.data(kTSDataFormImageRole).toInt());
    // Only the painted option is changed. The item keeps its bare text, which ResolveNode and
    // FindNode depend on, and the count is worked out afresh at each paint.
    option->text = Q(look.Text);
    if (look.Grey) {
      const QColor grey = option->palette.color(QPalette::Disabled, QPalette::Text);
      option->palette.setColor(QPalette::Text, grey);
      // The highlighted colour is greyed too, otherwise a node without records would look like a
      // filled one while selected.
      option->palette.setColor(QPalette::HighlightedText, grey);
    }
  }

 private:
  const TfrmTransientStabilityData& form_;
};

// Adds the nodes depth first, in the order given. A null parent makes top-level items; the
// recursion passes the new item as parent, so the tree argument matters only at the first level.
void TSDataFormAddNodes(QTreeWidgetItem* parent, QTreeWidget* tree, const std::vector<TTSDataTreeNode>& nodes) {
  for (const TTSDataTreeNode& node : nodes) {
    auto* item = parent != nullptr ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    item->setText(0, Q(node.Text));
    item->setData(0, kTSDataFormImageRole, node.Image);
    TSDataFormAddNodes(item, tree, node.Children);
  }
}

}  // namespace

// One command shared by all windows of this class. The static is made at the first call and starts
// empty, so LoadClick and SaveClick test it before calling.
std::function<void(QWidget*, TPowerSystem&, int, bool)>& TfrmTransientStabilityData::DataFileCommand() {
  static std::function<void(QWidget*, TPowerSystem&, int, bool)> command;
  return command;
}

// Builds the widgets with both locks on, as the members are initialised. The first grid covers the
// whole family, so one can be on show before any node is chosen; the tree's selection takes effect
// only in showEvent.
TfrmTransientStabilityData::TfrmTransientStabilityData(QWidget* owner, const TTSModelClass& family, TPowerSystem& ps)
    : TRootDialogNonKyForm(owner), ps_(ps), family_(family) {
  setObjectName(QStringLiteral("frmTransientStabilityData"));
  const QString kind = Q(family_.ModelKindName());
  setWindowTitle(QStringLiteral("Transient Stability Data - ") + kind);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* main = new QSplitter(Qt::Horizontal, this);
  main->setObjectName(QStringLiteral("panMain"));
  main->setChildrenCollapsible(false);
  layout->addWidget(main);

  // The left: the tree and the filter.
  listBox_ = new QGroupBox(kind, main);
  listBox_->setObjectName(QStringLiteral("gbListBox"));
  auto* listLayout = new QVBoxLayout(listBox_);
  tree_ = new QTreeWidget(listBox_);
  tree_->setObjectName(QStringLiteral("TSTreeView"));
  tree_->setHeaderHidden(true);
  tree_->setFrameShape(QFrame::NoFrame);
  tree_->setIndentation(19);
  tree_->setRootIsDecorated(true);
  tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // setItemDelegate does not take ownership, hence the tree as the delegate's parent.
  tree_->setItemDelegate(new TSDataFormTreeDelegate(*this, tree_));
  listLayout->addWidget(tree_, 1);
  auto* bottom = new QWidget(listBox_);
  bottom->setObjectName(QStringLiteral("TntPanel1"));
  auto* bottomGrid = new QGridLayout(bottom);
  bottomGrid->setContentsMargins(0, 0, 0, 0);
  auto* supported = new QLabel(QStringLiteral("Show Models Supported By"), bottom);
  supported->setObjectName(QStringLiteral("tntlabShowModelsSupportedBy"));
  bottomGrid->addWidget(supported, 0, 0, 1, 2);
  for (int i = 0; i < 4; ++i) {
    filters_[i] = new QCheckBox(QString::fromLatin1(kTSDataFormFilters[i].first), bottom);
    filters_[i]->setObjectName(QString::fromLatin1(kTSDataFormFilterNames[i]));
    // The four boxes fill rows 1 and 2 of the grid in pairs: box 3 goes to row 1 + 3 / 2 = 2,
    // column 3 % 2 = 1. Row 0 holds the label and row 3 the buttons.
    bottomGrid->addWidget(filters_[i], 1 + i / 2, i % 2);
    // clicked is emitted for the user's clicks and not for setChecked, so setting the boxes from
    // code does not rebuild the tree.
    connect(filters_[i], &QCheckBox::clicked, this, &TfrmTransientStabilityData::ApplySupportFilter);
  }
  auto* save = new QPushButton(QStringLiteral("Save"), bottom);
  save->setObjectName(QStringLiteral("tntbuttonSave"));
  auto* load = new QPushButton(QStringLiteral("Load"), bottom);
  load->setObjectName(QStringLiteral("tntbuttonLoad"));
  bottomGrid->addWidget(save, 3, 0);
  bottomGrid->addWidget(load, 3, 1);
  listLayout->addWidget(bottom);
  loadMenu_ = new QMenu(this);
  loadMenu_->setObjectName(QStringLiteral("TntPopupMenuLoad"));
  saveMenu_ = new QMenu(this);
  saveMenu_->setObjectName(QStringLiteral("TntPopupMenuSave"));
  const char* kinds[][3] = {{"Auxiliary...", "mnuLoadAux", "mnuSaveAux"},
                            {"PTI DYR...", "mnuLoadPTIDYR", "mnuSavePTIDYR"},
                            {"GE DYD...", "mnuLoadGEDYD", "mnuSaveGEDYD"},
                            {"BPA SWI...", "mnuLoadBPASWI", "mnuSaveBPASWI"}};
  // The menus list auxiliary, GE, PTI, BPA; the kinds are 0 auxiliary, 1 PTI, 2 GE, 3 BPA.
  for (int kindIndex : {0, 2, 1, 3}) {
    // The lambdas capture the kind and not the position in the menu: the second entry is GE and
    // passes 2 to LoadClick or SaveClick.
    const auto& k = kinds[kindIndex];
    QAction* loadItem = loadMenu_->addAction(QStringLiteral("Load ") + QString::fromLatin1(k[0]),
                                             this, [this, kindIndex] { LoadClick(kindIndex); });
    loadItem->setObjectName(QString::fromLatin1(k[1]));
    QAction* saveItem = saveMenu_->addAction(QStringLiteral("Save ") + QString::fromLatin1(k[0]),
                                             this, [this, kindIndex] { SaveClick(kindIndex); });
    saveItem->setObjectName(QString::fromLatin1(k[2]));
  }
  load->setMenu(loadMenu_);
  save->setMenu(saveMenu_);
  main->addWidget(listBox_);

  // The right: the grid's page and the block diagram button beside its tab.
  auto* gridPanel = new QWidget(main);
  gridPanel->setObjectName(QStringLiteral("panStringGrid"));
  auto* gridLayout = new QVBoxLayout(gridPanel);
  gridLayout->setContentsMargins(0, 0, 0, 0);
  pages_ = new QTabWidget(gridPanel);
  pages_->setObjectName(QStringLiteral("pagconData"));
  dataTab_ = new QWidget(pages_);
  dataTab_->setObjectName(QStringLiteral("tabTSDataGrid"));
  auto* tabLayout = new QVBoxLayout(dataTab_);
  tabLayout->setContentsMargins(0, 0, 0, 0);
  pages_->addTab(dataTab_, QStringLiteral("All"));
  blockButton_ = new QPushButton(QStringLiteral("Show Block Diagram"), pages_);
  blockButton_->setObjectName(QStringLiteral("tntbuttonBlockDiagram"));
  pages_->setCornerWidget(blockButton_, Qt::TopRightCorner);
  connect(blockButton_, &QPushButton::clicked, this, &TfrmTransientStabilityData::BlockDiagramClick);
  gridLayout->addWidget(pages_);
  main->addWidget(gridPanel);
  main->setStretchFactor(0, 0);
  main->setStretchFactor(1, 1);
  main->setSizes({260, 740});

  localMenu_ = new QMenu(this);
  localMenu_->setObjectName(QStringLiteral("TntPopupMenu1"));
  QAction* insert = localMenu_->addAction(QStringLiteral("Insert"), this, &TfrmTransientStabilityData::InsertModelClick);
  insert->setObjectName(QStringLiteral("menuInsertModel"));
  for (QMenu* menu : {localMenu_, loadMenu_, saveMenu_})
    connect(menu, &QMenu::aboutToShow, this, [this, insert] { insert->setText(QStringLiteral("Insert ") + Q(family_.ModelKindName())); });
  connect(tree_, &QTreeWidget::currentItemChanged, this, [this] { TreeChange(); });

  ReplaceGrid(MakeTSModelGrid(&ps_, family_, family_, TTSLoadOwners::All, kTSDataFormColumnWidth),
              QStringLiteral("All"));
  // The boxes take their state from the shared filter before ApplySupportFilter runs, since that
  // call writes the boxes back into the filter. With the lock off just for that call the tree is
  // filled once; the lock then returns until the first show.
  filterLock_ = true;
  for (int i = 0; i < 4; ++i) filters_[i]->setChecked((ModelTypeSupportFilter() & kTSDataFormFilters[i].second) != 0);
  filterLock_ = false;
  ApplySupportFilter();
  filterLock_ = true;
  // treeLock_ is still on, so this selects the first root without building a grid for it.
  if (tree_->topLevelItemCount() > 0) tree_->setCurrentItem(tree_->topLevelItem(0));
  resize(1000, 560);
  RegisterGridContainer(this);
}

// The locks go on first, so that a tree signal arriving during the teardown returns at once from
// TreeChange. The callback of the diagram is cleared before the delete because its lambda uses
// blockButton_. The view needs its explicit delete: as a child widget it would otherwise live
// until the base destructor, after grid_ is gone.
TfrmTransientStabilityData::~TfrmTransientStabilityData() {
  treeLock_ = true;
  filterLock_ = true;
  UnregisterGridContainer(this);
  if (blockDiagram_) {
    blockDiagram_->ClosedCallback = nullptr;
    delete blockDiagram_;
  }
  // The view goes before the grid it shows.
  delete view_;
}

std::vector<TKyStringGrid*> TfrmTransientStabilityData::ContainedGrids() const {
  if (!grid_) return {};
  return {grid_.get()};
}

// Takes effect at the first show only, when both locks are still on; later shows return early.
// TreeChange is called directly because the selection made in the constructor was ignored under
// the lock.
void TfrmTransientStabilityData::showEvent(QShowEvent* event) {
  TRootDialogNonKyForm::showEvent(event);
  if (!treeLock_ || !filterLock_) return;
  treeLock_ = false;
  filterLock_ = false;
  if (tree_->currentItem() == nullptr && tree_->topLevelItemCount() > 0) tree_->setCurrentItem(tree_->topLevelItem(0));
  TreeChange();
}

void TfrmTransientStabilityData::contextMenuEvent(QContextMenuEvent* event) { localMenu_->exec(event->globalPos()); }

// Collects the ticked boxes into one mask, stores it in the shared filter and rebuilds the tree
// from it. With "Ky Only" and "PTI" ticked, the mask is KyTSFilterOwn | KyTSFilterPTI. No box
// ticked gives mask 0.
void TfrmTransientStabilityData::ApplySupportFilter() {
  if (filterLock_) return;
  // Clearing the tree changes its current item, which would reach TreeChange while the nodes are
  // being replaced. The former lock state is restored and not simply switched off, because the
  // constructor calls this with the lock on and needs it to stay on.
  const bool locked = treeLock_;
  treeLock_ = true;
  std::uint8_t mask = 0;
  for (int i = 0; i < 4; ++i)
    if (filters_[i]->isChecked()) mask |= kTSDataFormFilters[i].second;
  ModelTypeSupportFilter() = mask;
  tree_->clear();
  TSDataFormAddNodes(nullptr, tree_, BuildTSDataTree(family_, mask));
  treeLock_ = locked;
}

// A node is identified by two texts, its root's and its own. For a top-level node the two are the
// same.
TTSDataNodeTarget TfrmTransientStabilityData::ResolveNode(const QTreeWidgetItem& item) const {
  const QTreeWidgetItem* root = &item;
  while (root->parent() != nullptr) root = root->parent();
  return ResolveTSDataNode(ps_, family_, root->text(0).toStdString(), item.text(0).toStdString());
}

// Resolves the two texts to a model class and counts the records for it. A node that resolves to
// no class keeps its bare text, is not greyed and has the plain image. A type with 3 records gets
// the 3 added to its text; with 0 records the text stays bare and Grey is set.
TfrmTransientStabilityData::TNodeLook TfrmTransientStabilityData::NodeLook(const std::string& rootText,
                                                                           const std::string& nodeText,
                                                                           int image) const {
  TNodeLook look;
  look.Text = StripTSDataCount(nodeText);
  const TTSDataNodeTarget target = ResolveTSDataNode(ps_, family_, rootText, nodeText);
  if (target.Class == nullptr) return look;
  look.Image = image;
  // Group nodes and "All" keep the image they came with; a node for a single type shows whether
  // its class is fully supported.
  if (image != KyTSNodeImageGroup && look.Text != "All")
    look.Image = target.Class->FullySupported() ? KyTSNodeImageSupported : KyTSNodeImageNotSupported;
  const int count = CountTSDataNodeRecords(ps_, family_, target);
  if (count == 0)
    look.Grey = true;
  else
    look.Text = WithTSDataCount(look.Text, count);
  return look;
}

TfrmTransientStabilityData::TNodeLook TfrmTransientStabilityData::NodeLook(const QTreeWidgetItem& item) const {
  const QTreeWidgetItem* root = &item;
  while (root->parent() != nullptr) root = root->parent();
  return NodeLook(root->text(0).toStdString(), item.text(0).toStdString(), item.data(0, kTSDataFormImageRole).toInt());
}

// Without a root text only the top-level nodes are compared; with one, only the direct children of
// roots of that text, never the root itself. Returns null when nothing matches.
QTreeWidgetItem* TfrmTransientStabilityData::FindNode(const std::string& text, const std::string& rootText) const {
  for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
    QTreeWidgetItem* root = tree_->topLevelItem(i);
    if (rootText.empty()) {
      if (root->text(0).toStdString() == text) return root;
      continue;
    }
    if (root->text(0).toStdString() != rootText) continue;
    for (int k = 0; k < root->childCount(); ++k)
      if (root->child(k)->text(0).toStdString() == text) return root->child(k);
  }
  return nullptr;
}

// Choosing a node with children leaves the present grid, and an open diagram, as they are.
void TfrmTransientStabilityData::TreeChange() {
  if (treeLock_) return;
  const QTreeWidgetItem* item = tree_->currentItem();
  if (item != nullptr && item->childCount() == 0) ShowNode(*item);
}

void TfrmTransientStabilityData::ShowNode(const QTreeWidgetItem& node) {
  const TTSDataNodeTarget target = ResolveNode(node);
  // Comes before the test for a class, so that an open diagram also reacts to a node that resolves
  // to none; the grid stays in that case.
  UpdateBlockDiagram();
  if (target.Class == nullptr) return;
  const std::string text = StripTSDataCount(node.text(0).toStdString());
  const std::string owner = TSLoadOwnersCaption(target.Owners);
  // The tab's caption puts the owner group before the type when there is one, and is the bare type
  // otherwise.
  ReplaceGrid(MakeTSModelGrid(&ps_, family_, *target.Class, target.Owners, kTSDataFormColumnWidth),
              Q(owner.empty() ? text : owner + " " + text));
}

// Swaps grid and view as a pair; a null grid changes nothing. The old view refers to the old grid,
// so it must be deleted before grid_ is assigned. The new grid gets AfterConstruction and its
// callback before a view is made on it, and is refreshed last, when the view is in place. Updates
// are off meanwhile, so the empty tab is not painted.
void TfrmTransientStabilityData::ReplaceGrid(std::unique_ptr<TTransientStabilityStringGrid> grid, const QString& caption) {
  if (!grid) return;
  setUpdatesEnabled(false);
  delete view_;
  view_ = nullptr;
  grid_ = std::move(grid);
  grid_->AfterConstruction();
  grid_->ModelsChanged = [this] { RepaintTree(); };
  view_ = new TKyStringGridView(*grid_, dataTab_);
  dataTab_->layout()->addWidget(view_);
  pages_->setTabText(0, caption);
  grid_->RefreshDisplay();
  setUpdatesEnabled(true);
}

// A repaint is enough to renew the counts, as the delegate asks NodeLook again for each node it
// paints.
void TfrmTransientStabilityData::RepaintTree() { tree_->viewport()->update(); }

void TfrmTransientStabilityData::InsertModelClick() {
  if (!grid_) return;
  grid_->DoInsert();
  RepaintTree();
}

// Loading may add records, so the tree is repainted afterwards; saving leaves the counts alone and
// SaveClick omits this.
void TfrmTransientStabilityData::LoadClick(int kind) {
  if (DataFileCommand()) DataFileCommand()(this, ps_, kind, false);
  RepaintTree();
}

void TfrmTransientStabilityData::SaveClick(int kind) {
  if (DataFileCommand()) DataFileCommand()(this, ps_, kind, true);
}

// Works as a toggle. With no diagram open it creates one, connects the callback that restores the
// button's caption, and shows the window only if UpdateBlockDiagram could fill it. In all other
// cases control falls to the final delete, which closes an open diagram or drops the one just
// made.
void TfrmTransientStabilityData::BlockDiagramClick() {
  if (!blockDiagram_) {
    blockDiagram_ = TfrmTSBlockDiagram::CreateAtOffset(this);
    blockDiagram_->ClosedCallback = [this] { blockButton_->setText(QStringLiteral("Show Block Diagram")); };
    if (UpdateBlockDiagram()) {
      blockDiagram_->show();
      blockDiagram_->raise();
      return;
    }
  }
  delete blockDiagram_;
}

// Brings an open diagram in line with the tree's current node and returns whether it now shows a
// model. ShowNode calls it at each change of node and ignores the result; BlockDiagramClick uses
// it to decide whether the new window stays.
bool TfrmTransientStabilityData::UpdateBlockDiagram() {
  if (!blockDiagram_) return false;
  blockButton_->setText(QStringLiteral("Hide Block Diagram"));
  const QTreeWidgetItem* item = tree_->currentItem();
  const TTSDataNodeTarget target = item != nullptr ? ResolveNode(*item) : TTSDataNodeTarget{};
  if (target.Class == nullptr) {
    KyMessageDlg(u"No model is inserted", KyDlgError, KyBtnOK, 0, KyResultOK, false);
    // blockDiagram_ is a QPointer and turns null here, so the delete that follows in
    // BlockDiagramClick has nothing left to act on.
    delete blockDiagram_;
    return false;
  }
  // An "All" node stands for no single model. A diagram that is already open keeps its former
  // model, and a newly made one is dropped by the caller.
  if (AsciiUpperText(item->text(0).toStdString().substr(0, 3)) == "ALL") return false;
  if (!blockDiagram_->ShowModel(target.Class->objectName())) return false;
  blockDiagram_->setWindowTitle(Q("Block Diagram: " + target.Class->objectName()));
  return true;
}

}  // namespace ky
