/*
 * Lets the user pick object types from a tree of categories and types. The constructor has a node
 * tree built from the types and walks it depth first into flat_ and items_, two parallel vectors;
 * each tree item also stores its index in them. The current node, the selection, the search and
 * selecting by type all go through that index, so the vectors and the items must stay in step. Two
 * free functions run the form modally and read the answer while it still exists.
 */
#include "ui/forms/ObjectTypeChooser.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "ui/ChooserModel.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// The length is passed along, so the text needs no terminator and may hold null characters.
QString ToQString(const std::u16string& text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// Copies the characters, since the pointer from utf16() does not outlive the QString or a change
// to it.
std::u16string FromQString(const QString& text) {
  return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()),
                        static_cast<std::size_t>(text.size()));
}

}  // namespace

TfrmObjectChooserWithTreeView::TfrmObjectChooserWithTreeView(QWidget* owner,
                                                             const TKyGenericDataModel* model,
                                                             const TKyClassList* classes)
    : TRootDialogForm(owner) {
  setObjectName(QStringLiteral("frmObjectChooserWithTreeView"));
  setWindowTitle(tr("Choose an Object Type"));
  auto* layout = new QVBoxLayout(this);

  TreeViewAvailObjectClasses = new QTreeWidget(this);
  TreeViewAvailObjectClasses->setObjectName(QStringLiteral("TreeViewAvailObjectClasses"));
  TreeViewAvailObjectClasses->setHeaderHidden(true);
  TreeViewAvailObjectClasses->setRootIsDecorated(true);
  TreeViewAvailObjectClasses->setEditTriggers(QAbstractItemView::NoEditTriggers);
  layout->addWidget(TreeViewAvailObjectClasses, 1);

  lblSearch = new QLabel(tr("You can use wildcard characters * or ?"), this);
  layout->addWidget(lblSearch);
  auto* searchRow = new QHBoxLayout;
  memoNear = new QLineEdit(this);
  memoNear->setObjectName(QStringLiteral("memoNear"));
  btnSearch = new QPushButton(tr("Search"), this);
  btnCollapseAll = new QPushButton(tr("Collapse All"), this);
  btnExpandAll = new QPushButton(tr("Expand All"), this);
  searchRow->addWidget(memoNear, 1);
  searchRow->addWidget(btnSearch);
  searchRow->addWidget(btnCollapseAll);
  searchRow->addWidget(btnExpandAll);
  layout->addLayout(searchRow);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  btnOK = new QPushButton(tr("OK"), this);
  btnCancel = new QPushButton(tr("Cancel"), this);
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  layout->addLayout(buttons);

  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnSearch, &QPushButton::clicked, this, [this] { Search(); });
  connect(memoNear, &QLineEdit::returnPressed, this, [this] { Search(); });
  connect(btnCollapseAll, &QPushButton::clicked, TreeViewAvailObjectClasses,
          &QTreeWidget::collapseAll);
  connect(btnExpandAll, &QPushButton::clicked, TreeViewAvailObjectClasses,
          &QTreeWidget::expandAll);

  // A given list wins over the model even when it is empty; with neither, the tree is empty.
  const TKyClassList types = classes ? *classes
                             : model  ? ObjectTypesOfModel(*model)
                                      : TKyClassList{};
  // Built before AddItems, which keeps raw pointers to these nodes in flat_. Rebuilding nodes_
  // later without refilling both vectors would leave them dangling.
  BuildObjectTypeTree(nodes_, types);
  AddItems(nullptr, nodes_);
  CompleteCreation();
}

TfrmObjectChooserWithTreeView::~TfrmObjectChooserWithTreeView() = default;

// Adds a level of nodes and, under each one, its children; a null parent means the top level.
void TfrmObjectChooserWithTreeView::AddItems(QTreeWidgetItem* parent,
                                             const TTreeNodeDataObjectList& list) {
  for (int i = 0; i < list.Count(); ++i) {
    TTreeNodeDataObject* node = list.GetItem(i);
    auto* item = parent ? new QTreeWidgetItem(parent)
                        : new QTreeWidgetItem(TreeViewAvailObjectClasses);
    item->setText(0, ToQString(node->GetText()));
    // The size before the push is the index this node is about to get. A category with two types
    // followed by another category gives 0, 1, 2 and 3, because the children are added before the
    // next sibling.
    item->setData(0, Qt::UserRole, static_cast<int>(flat_.size()));
    if (!node->HasObjects()) item->setForeground(0, Qt::gray);
    flat_.push_back(node);
    items_.push_back(item);
    if (node->Children()) AddItems(item, *node->Children());
  }
}

void TfrmObjectChooserWithTreeView::SetMultipleSelection(bool on) {
  TreeViewAvailObjectClasses->setSelectionMode(on ? QAbstractItemView::ExtendedSelection
                                                  : QAbstractItemView::SingleSelection);
}

int TfrmObjectChooserWithTreeView::CurrentTreeIndex() const {
  const QTreeWidgetItem* item = TreeViewAvailObjectClasses->currentItem();
  return item ? item->data(0, Qt::UserRole).toInt() : -1;
}

const TKyObjectClass* TfrmObjectChooserWithTreeView::CurrentClass() const {
  const int index = CurrentTreeIndex();
  if (index < 0) return nullptr;
  // The cast is unchecked and relies on nodes_ holding only nodes of this class. A category has a
  // null ObjectClass, which is then the answer.
  return static_cast<TObjectClassNodeObject*>(flat_[static_cast<std::size_t>(index)])->ObjectClass;
}

TKyClassList TfrmObjectChooserWithTreeView::SelectedClasses() const {
  TKyClassList classes;
  for (const QTreeWidgetItem* item : TreeViewAvailObjectClasses->selectedItems()) {
    const auto* node = static_cast<TObjectClassNodeObject*>(
        flat_[static_cast<std::size_t>(item->data(0, Qt::UserRole).toInt())]);
    // Categories are left out, so the result can be empty although nodes are selected.
    if (node->ObjectClass) classes.push_back(node->ObjectClass);
  }
  return classes;
}

void TfrmObjectChooserWithTreeView::SelectClass(const TKyObjectClass* cls) {
  // Categories have a null ObjectClass too, so a null type must be ruled out or it would match the
  // first of them. A type found under several categories gets its first node.
  for (std::size_t i = 0; i < flat_.size(); ++i)
    if (cls && static_cast<TObjectClassNodeObject*>(flat_[i])->ObjectClass == cls) {
      TreeViewAvailObjectClasses->setCurrentItem(items_[i]);
      return;
    }
}

void TfrmObjectChooserWithTreeView::Search() {
  const std::u16string text = FromQString(memoNear->text());
  // Blank input starts no search and shows no message; otherwise the text goes on untrimmed.
  if (!TrimBlankView(std::u16string_view(text)).empty()) {
    const int hit = FindObjectTypeNode(flat_, CurrentTreeIndex(), text);
    if (hit >= 0) {
      TreeViewAvailObjectClasses->setCurrentItem(items_[static_cast<std::size_t>(hit)]);
      // A hit moves the focus to the tree, so the arrow keys go on from the found node; after a
      // miss the tree is not given the focus.
      TreeViewAvailObjectClasses->setFocus();
    } else {
      KyTellNoTreeMatch(text);
    }
  }
  memoNear->setCursorPosition(memoNear->text().size());
}

void TfrmObjectChooserWithTreeView::showEvent(QShowEvent* event) {
  TRootDialogForm::showEvent(event);
  memoNear->setFocus();
  memoNear->setCursorPosition(0);
}

const TKyObjectClass* ChooseObjectType(const TKyGenericDataModel* model, QWidget* owner,
                                       int& treeIndex, const TKyClassList* classes) {
  // Set before the dialog runs, so that Cancel leaves -1.
  treeIndex = -1;
  TfrmObjectChooserWithTreeView form(owner, model, classes);
  if (form.exec() != QDialog::Accepted) return nullptr;
  // OK on a category returns null with an index of 0 or more, which tells it apart from Cancel; OK
  // without a current node looks the same as Cancel.
  treeIndex = form.CurrentTreeIndex();
  return form.CurrentClass();
}

bool ChooseObjectTypes(const TKyGenericDataModel* model, QWidget* owner, TKyClassList& result,
                       const TKyClassList* classes) {
  TfrmObjectChooserWithTreeView form(owner, model, classes);
  form.SetMultipleSelection(true);
  if (form.exec() != QDialog::Accepted) return false;
  const TKyClassList chosen = form.SelectedClasses();
  // Appended without a check for duplicates; what the caller already had stays in front, and
  // Cancel leaves the list untouched.
  result.insert(result.end(), chosen.begin(), chosen.end());
  return true;
}

}  // namespace ky
