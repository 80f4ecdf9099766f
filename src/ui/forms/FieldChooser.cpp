/*
 * Lets the user choose a field of an object class from a tree, and offers the tree's filling,
 * selection, hints and drawing as free functions. BuildFieldTree fills a node list and then the
 * tree, whose items point into that list. The dialog keeps the list, a flattened form of it and
 * the items side by side, so that an index found by a search leads to an item. ChooseField runs
 * the dialog and hands out field type and location, which ChooseFieldText turns into a caption or
 * variable name. The check boxes write to the shared display choices, which the delegate reads
 * when it has none of its own.
 */
#include "ui/forms/FieldChooser.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "objects/KyObject.h"
#include "ui/ChooserModel.h"
#include "ui/MessageSink.h"
#include "ui/forms/ExplorerTree.h"

namespace ky {

namespace {

constexpr int kFieldHintMilliseconds = 10000;

// A TKyColor has red in its lowest byte: 0x0000FF is red and 0xFF0000 blue, the reverse of Qt's
// packed colours.
QColor FieldChooserToQColor(TKyColor c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
TKyColor FieldChooserFromQColor(const QColor& c) {
  return static_cast<TKyColor>(c.red()) | static_cast<TKyColor>(c.green()) << 8 |
         static_cast<TKyColor>(c.blue()) << 16;
}

// The pictures of the image list: folder, floating point, integer, string.
QIcon FieldIcon(int image) {
  // Pictures are made when first asked for, as pixmaps and the style need the application to
  // exist, and are then kept.
  static QIcon icons[4];
  // An item loaded without an image gives -1 and gets an empty icon.
  if (image < 0 || image > 3) return {};
  if (icons[image].isNull()) {
    if (image == 0) {
      icons[0] = QApplication::style()->standardIcon(QStyle::SP_DirIcon);
    } else {
      QPixmap pixmap(16, 16);
      pixmap.fill(Qt::transparent);
      QPainter painter(&pixmap);
      QFont font = painter.font();
      font.setPixelSize(9);
      font.setBold(true);
      painter.setFont(font);
      const QColor colours[] = {Qt::black, QColor(0, 0, 160), QColor(0, 120, 0), QColor(150, 0, 0)};
      painter.setPen(colours[image]);
      // The pen adds one pixel to each side length, so the frame covers 16 by 14 pixels, the
      // rectangle in which the text is centred.
      painter.drawRect(0, 1, 15, 13);
      const char* texts[] = {"", "0.1", "12", "ab"};
      painter.drawText(QRect(0, 1, 16, 14), Qt::AlignCenter, QString::fromLatin1(texts[image]));
      icons[image] = QIcon(pixmap);
    }
  }
  return icons[image];
}

// The item must already be in a tree, since its image number is read through the tree's index.
void SetItemIcons(QTreeWidgetItem* item) {
  item->setIcon(0, FieldIcon(ImageOfIndex(item->treeWidget()->indexFromItem(item))));
  for (int i = 0; i < item->childCount(); ++i) SetItemIcons(item->child(i));
}

// The last text is kept as a property of the widget, so that mouse moves with an unchanged hint do
// not hide and show it again. An empty text hides the hint; otherwise the part from "###" on is
// cut off before showing.
void ShowHint(QWidget* widget, const QPoint& at, const QString& text) {
  if (widget->property("fieldHint").toString() == text) return;
  widget->setProperty("fieldHint", text);
  QToolTip::hideText();
  if (!text.isEmpty())
    QToolTip::showText(widget->mapToGlobal(at), text.left(text.indexOf(QStringLiteral("###"))),
                       widget, QRect(), kFieldHintMilliseconds);
}

// An empty text gets no time mark, so that ShowHint still sees it as empty.
QString HintWithTime(const std::u16string& text) {
  return text.empty() ? QString() : QString::fromStdU16String(text) + QStringLiteral("###10000");
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Tree helpers

void BuildFieldTree(TSGFieldNodeObjectList& list, QTreeWidget* tree, const TKyObjectClass& cls,
                    TKyFieldKindSet kinds, const IKyObjectDataModel* model) {
  // The list is filled first because the items point at its nodes, and it must outlive them. The
  // icons come last, since they read the image numbers stored with the items.
  BuildFieldTree(list, cls, kinds, model);
  FillNodeTree(&list, tree);
  for (int i = 0; i < tree->topLevelItemCount(); ++i) SetItemIcons(tree->topLevelItem(i));
}

// Looks at the direct parent alone; a null item counts as outside.
bool IsOutsideKeyGroup(const QTreeWidgetItem* item) {
  return !item || !IsKeyGroup(NodeOfItem(item->parent()));
}

// Walks the items from the bottom up, so the fields come out in reverse tree order. The iterator's
// items are gathered first to be read backwards.
TSGFieldList GetSelectedTreeFields(QTreeWidget* tree) {
  std::vector<QTreeWidgetItem*> items;
  for (QTreeWidgetItemIterator it(tree); *it; ++it) items.push_back(*it);
  TSGFieldList fields;
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    if (!(*it)->isSelected()) continue;
    const auto* node = dynamic_cast<const TSGFieldNodeObject*>(NodeOfItem(*it));
    if (!node) continue;
    // A selected node with children stands for the fields below it. A childless one must be a
    // field that still has objects, and is added if its type and location are not in the list yet.
    if (node->Children() && node->Children()->Count() > 0)
      CollectGroupFields(*node, fields, true);
    else if (!node->IsGroup() && node->HasObjects() &&
             fields.IndexOfField(node->FieldType, node->Location) < 0)
      fields.AddField(node->FieldType, node->Location);
  }
  return fields;
}

void SelectTreeFields(QTreeWidget* tree, const TSGFieldList& fields) {
  tree->clearSelection();
  for (QTreeWidgetItemIterator it(tree); *it; ++it) {
    const auto* node = dynamic_cast<const TSGFieldNodeObject*>(NodeOfItem(*it));
    // Fields directly under a key group are passed over, so a field that also stands elsewhere in
    // the tree is selected there and not in the key group.
    if (node && !node->IsGroup() && IsOutsideKeyGroup(*it) &&
        fields.IndexOfField(node->FieldType, node->Location) >= 0)
      (*it)->setSelected(true);
  }
}

void UpdateFieldTreeHint(const TKyObjectClass& cls, QTreeWidget* tree, int x, int y) {
  // Over empty space the item and so the node is null, and the empty text hides the hint.
  const auto* node = dynamic_cast<const TSGFieldNodeObject*>(NodeOfItem(tree->itemAt(x, y)));
  ShowHint(tree->viewport(), QPoint(x, y), node ? HintWithTime(FieldNodeHintText(cls, *node)) : QString());
}

void UpdateFieldListHint(const TKyObjectClass& cls, QListWidget* list, int x, int y,
                         const IKyObjectDataModel* model) {
  QString hint;
  if (const QListWidgetItem* item = list->itemAt(x, y)) {
    // The list's items hold just captions, so the field is looked up from its caption; type 0
    // means none was found. A temporary node then gives it the same hint text as in the tree.
    const TKyFieldAddress field = KyFieldTypeFromCaption(cls, item->text().toStdU16String(), model);
    if (field.FieldType != 0) {
      TSGFieldNodeObject node(item->text().toStdU16String(), 0);
      node.FieldType = field.FieldType;
      node.Location = field.Location;
      hint = HintWithTime(FieldNodeHintText(cls, node));
    }
  }
  ShowHint(list->viewport(), QPoint(x, y), hint);
}

void TKyFieldNodeDelegate::initStyleOption(QStyleOptionViewItem* option,
                                           const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  const auto* node = dynamic_cast<const TSGFieldNodeObject*>(NodeOfIndex(index));
  if (!node) return;
  const TKyFieldTreeDisplayChoices& choices = choices_ ? *choices_ : FieldTreeDisplayChoices();
  // The text is replaced when the item is drawn and the item keeps its own, so switching between
  // captions and variable names needs a repaint and no reload.
  option->text = QString::fromStdU16String(FieldNodeDisplayText(*node, choices.ShowVariableNames));
  if (!node->HasObjects()) option->palette.setColor(QPalette::Text, Qt::gray);
}

void TKyFieldNodeDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
  const auto* node = dynamic_cast<const TSGFieldNodeObject*>(NodeOfIndex(index));
  const TKyFieldTreeDisplayChoices& choices = choices_ ? *choices_ : FieldTreeDisplayChoices();
  // Without highlighting the base class paints, and takes text and grey from initStyleOption
  // above.
  if (!node || !choices.HighlightKeyFields) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  QStyleOptionViewItem opt(option);
  initStyleOption(&opt, index);
  const bool selected = opt.state & QStyle::State_Selected;
  const TKyColor background = FieldNodeBackground(
      *node, selected, FieldChooserFromQColor(opt.palette.color(QPalette::Highlight)),
      FieldChooserFromQColor(opt.palette.color(QPalette::Base)));
  // The tint is painted first. The selected state and the background brush are then cleared, or
  // the style would paint its own background over it.
  painter->fillRect(opt.rect, FieldChooserToQColor(background));
  // The text stays readable on the tints: window text, grey for fields no longer offered.
  opt.state &= ~QStyle::State_Selected;
  opt.backgroundBrush = Qt::NoBrush;
  // Grey for a field without objects comes before the selection's colour. The highlighted text
  // colour is for a selected node that neither is key or required nor has such a field below it.
  if (!node->HasObjects()) opt.palette.setColor(QPalette::Text, Qt::gray);
  else if (selected && !node->IsKey() && !node->IsRequired() && !node->HasKeyBelow &&
           !node->HasRequiredBelow)
    opt.palette.setColor(QPalette::Text, opt.palette.color(QPalette::HighlightedText));
  // Drawn through the style directly, because the base class's paint would fill the options from
  // the index again.
  QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
}

// ---------------------------------------------------------------------------------------
// The dialog

TfrmFieldChooserWithTreeView::TfrmFieldChooserWithTreeView(QWidget* owner,
                                                           const TKyObjectClass& cls,
                                                           TKyFieldKindSet kinds,
                                                           const IKyObjectDataModel* model)
    : TRootDialogNonKyForm(owner), class_(cls) {
  setObjectName(QStringLiteral("frmFieldChooserWithTreeView"));
  setWindowTitle(tr("Choose a Field"));
  auto* layout = new QVBoxLayout(this);
  auto* trees = new QHBoxLayout;
  TreeViewAvailFields = new QTreeWidget(this);
  TreeViewAvailFields->setObjectName(QStringLiteral("TreeViewAvailFields"));
  TreeViewAvailFields->setHeaderHidden(true);
  TreeViewAvailFields->setEditTriggers(QAbstractItemView::NoEditTriggers);
  TreeViewAvailFields->setItemDelegate(new TKyFieldNodeDelegate(TreeViewAvailFields));
  // Without tracking, moves would arrive only while a button is held. They go to the viewport, so
  // the event filter is installed there and not on the tree.
  TreeViewAvailFields->setMouseTracking(true);
  TreeViewAvailFields->viewport()->installEventFilter(this);
  trees->addWidget(TreeViewAvailFields, 1);
  Legend = new QTreeWidget(this);
  Legend->setHeaderHidden(true);
  Legend->setRootIsDecorated(false);
  Legend->setEnabled(false);
  Legend->setFixedWidth(120);
  // The numbers are those of FieldIcon, so the legend shows the same pictures as the tree.
  for (auto [text, image] : {std::pair{"String", 3}, {"Integer", 2}, {"Floating Point", 1}}) {
    auto* item = new QTreeWidgetItem(Legend, {tr(text)});
    item->setIcon(0, FieldIcon(image));
  }
  trees->addWidget(Legend, 0, Qt::AlignTop);
  layout->addLayout(trees, 1);

  lblSearch = new QLabel(tr("You can use wildcard characters * or ?"), this);
  layout->addWidget(lblSearch);
  auto* searchRow = new QHBoxLayout;
  memoNear = new QLineEdit(this);
  memoNear->setObjectName(QStringLiteral("memoNear"));
  btnSearch = new QPushButton(tr("Search"), this);
  btnSearch->setAutoDefault(false);
  searchRow->addWidget(memoNear, 1);
  searchRow->addWidget(btnSearch);
  layout->addLayout(searchRow);

  panOptions = new QFrame(this);
  auto* options = new QHBoxLayout(panOptions);
  options->setContentsMargins(0, 0, 0, 0);
  tntcbShowVariableNames = new QCheckBox(tr("Show Variable Names"), panOptions);
  tntcbHighlightKeyFields = new QCheckBox(tr("Highlight Key Fields"), panOptions);
  options->addWidget(tntcbShowVariableNames);
  options->addWidget(tntcbHighlightKeyFields);
  options->addStretch(1);
  layout->addWidget(panOptions);

  auto* buttons = new QHBoxLayout;
  btnCollapseAll = new QPushButton(tr("Collapse All"), this);
  btnExpandAll = new QPushButton(tr("Expand All"), this);
  btnOK = new QPushButton(tr("OK"), this);
  btnHelp = new QPushButton(tr("Help"), this);
  btnCancel = new QPushButton(tr("Cancel"), this);
  // Push buttons in a dialog are auto-default unless told otherwise and could take the Enter key.
  // With Search set above, OK is the one button left so.
  for (QPushButton* b : {btnCollapseAll, btnExpandAll, btnHelp, btnCancel}) b->setAutoDefault(false);
  buttons->addWidget(btnCollapseAll);
  buttons->addWidget(btnExpandAll);
  buttons->addStretch(1);
  buttons->addWidget(btnOK);
  buttons->addWidget(btnHelp);
  buttons->addWidget(btnCancel);
  layout->addLayout(buttons);

  // Set before the signals are connected, so that showing the present choices does not run the
  // handlers.
  tntcbShowVariableNames->setChecked(FieldTreeDisplayChoices().ShowVariableNames);
  tntcbHighlightKeyFields->setChecked(FieldTreeDisplayChoices().HighlightKeyFields);
  connect(tntcbShowVariableNames, &QCheckBox::toggled, this, [this](bool on) {
    FieldTreeDisplayChoices().ShowVariableNames = on;
    TreeViewAvailFields->viewport()->update();
  });
  connect(tntcbHighlightKeyFields, &QCheckBox::toggled, this, [this](bool on) {
    FieldTreeDisplayChoices().HighlightKeyFields = on;
    TreeViewAvailFields->viewport()->update();
  });
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnSearch, &QPushButton::clicked, this, [this] { Search(); });
  connect(memoNear, &QLineEdit::returnPressed, this, [this] {
    Search();
    memoNear->setCursorPosition(static_cast<int>(memoNear->text().size()));
  });
  connect(btnCollapseAll, &QPushButton::clicked, TreeViewAvailFields, &QTreeWidget::collapseAll);
  connect(btnExpandAll, &QPushButton::clicked, TreeViewAvailFields, &QTreeWidget::expandAll);
  // A double click on a field closes the dialog with it; on a group it does not accept.
  connect(TreeViewAvailFields, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
    const auto* node = dynamic_cast<const TSGFieldNodeObject*>(NodeOfItem(item));
    if (node && !node->IsGroup()) accept();
  });

  // Index i must mean the same node in flat_ and items_, as Search looks in one and selects in the
  // other. Sorting or reloading the tree later would break this, and a reload would leave items_
  // with dangling pointers.
  BuildFieldTree(nodes_, TreeViewAvailFields, cls, kinds, model);
  nodes_.Flatten(flat_);
  for (QTreeWidgetItemIterator it(TreeViewAvailFields); *it; ++it) items_.push_back(*it);
  resize(520, 480);
}

void TfrmFieldChooserWithTreeView::showEvent(QShowEvent* event) {
  TRootDialogNonKyForm::showEvent(event);
  memoNear->setFocus();
  memoNear->setCursorPosition(0);
}

bool TfrmFieldChooserWithTreeView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == TreeViewAvailFields->viewport() && event->type() == QEvent::MouseMove) {
    // The position is relative to the viewport, as itemAt expects.
    const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
    UpdateFieldTreeHint(class_, TreeViewAvailFields, at.x(), at.y());
  }
  // The move is passed on, so the tree still handles it.
  return TRootDialogNonKyForm::eventFilter(watched, event);
}

// The place in items_, with -1 when no item is current.
int TfrmFieldChooserWithTreeView::CurrentTreeIndex() const {
  const QTreeWidgetItem* item = TreeViewAvailFields->currentItem();
  if (!item) return -1;
  const auto at = std::find(items_.begin(), items_.end(), item);
  return at == items_.end() ? -1 : static_cast<int>(at - items_.begin());
}

const TSGFieldNodeObject* TfrmFieldChooserWithTreeView::CurrentNode() const {
  return dynamic_cast<const TSGFieldNodeObject*>(NodeOfItem(TreeViewAvailFields->currentItem()));
}

// An index out of range leaves the current item as it is.
void TfrmFieldChooserWithTreeView::SelectTreeIndex(int index) {
  if (index < 0 || index >= static_cast<int>(items_.size())) return;
  TreeViewAvailFields->setCurrentItem(items_[static_cast<std::size_t>(index)]);
}

void TfrmFieldChooserWithTreeView::Search() {
  const std::u16string text = memoNear->text().toStdU16String();
  if (IsBlankOnlyText(std::u16string_view(text))) return;
  // The search gets the present item's index, or -1 for none, and the choice between captions and
  // variable names, to match what the tree shows.
  const int hit =
      FindFieldNode(flat_, CurrentTreeIndex(), text, FieldTreeDisplayChoices().ShowVariableNames);
  if (hit >= 0) {
    SelectTreeIndex(hit);
    TreeViewAvailFields->setFocus();
    TreeViewAvailFields->viewport()->update();
    return;
  }
  // On a miss the current item stays and the user is told.
  KyTellNoTreeMatch(text);
}

bool ChooseField(const TKyObjectClass& cls, TKyFieldKindSet kinds, QWidget* owner,
                 const IKyObjectDataModel* model, int& treeIndex, bool showOptions,
                 std::uint16_t& fieldType, int& location) {
  // Reset first, so that a cancelled choice leaves -1, 0 and 0 with the caller.
  treeIndex = -1;
  fieldType = 0;
  location = 0;
  // In server mode no dialog is opened, and the result is as if the user had cancelled.
  if (RemotixServerMode) return false;
  TfrmFieldChooserWithTreeView dialog(owner, cls, kinds, model);
  dialog.panOptions->setVisible(showOptions);
  if (dialog.exec() != QDialog::Accepted) return false;
  const TSGFieldNodeObject* node = dialog.CurrentNode();
  if (!node) return false;
  // Set before the group test: OK on a group returns false but still reports the group's index.
  treeIndex = dialog.CurrentTreeIndex();
  if (node->IsGroup()) return false;
  fieldType = node->FieldType;
  location = node->Location;
  return true;
}

bool ChooseFieldText(const TKyObjectClass& cls, TKyFieldKindSet kinds, QWidget* owner,
                     const IKyObjectDataModel* model, int& treeIndex, bool showOptions,
                     bool asVariableName, std::string& text) {
  std::uint16_t fieldType = 0;
  int location = 0;
  // On false the caller's text is left untouched.
  if (!ChooseField(cls, kinds, owner, model, treeIndex, showOptions, fieldType, location))
    return false;
  if (asVariableName) {
    text = KyObjectFieldVariableName(fieldType, location);
  } else {
    // SGGetFieldAvail needs a variable for this value, which is not used here.
    int highest = 0;
    text = WideToUTF8(cls.SGGetFieldAvail(fieldType, location, highest, nullptr));
  }
  return true;
}

bool ChooseFieldVariableName(const TKyObjectClass& cls, TKyFieldKindSet kinds, QWidget* owner,
                             const IKyObjectDataModel* model, bool asVariableName,
                             std::string& text) {
  // For callers without use for the tree index; the options are shown.
  int treeIndex = -1;
  return ChooseFieldText(cls, kinds, owner, model, treeIndex, true, asVariableName, text);
}

}  // namespace ky
