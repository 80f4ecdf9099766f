/*
 * Lets the user describe which display objects of a oneline window are wanted, by area, zone,
 * voltage, layer, object type, field and filter, or in export mode one object type and its fields.
 * Types, fields and filters are kept in a working copy, entries_ (with groups_ when rows are
 * grouped); the other criteria stay in the widgets until Values() collects them. ShowCondition
 * copies a stored set into both; Commit, Save and SaveAs go the other way, through RowsToEntries
 * and Values(). Code that changes widgets sets filling_, so that most signal handlers do not take
 * the change for a user's edit. It is a plain flag, not a counter: a method that clears it also
 * ends its caller's guard.
 */
#include "oneline/geography/forms/SelectByCriteriaDialog.h"

#include <algorithm>
#include <sstream>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "foundation/CaptionLookup.h"
#include "grids/filters/Filter.h"
#include "grids/filters/FilterList.h"
#include "grids/forms/FilterDialog.h"
#include "foundation/SafeFileWrite.h"
#include "foundation/StringClass.h"
#include "objects/BasicObj.h"
#include "objects/KeyIdentifierChoiceScope.h"
#include "objects/KyGenericDataModel.h"
#include "objects/KyObjectText.h"
#include "objects/SGFieldList.h"
#include "oneline/DisplayObjectCondition.h"
#include "oneline/GeographyOptions.h"
#include "oneline/OnelineWindow.h"
#include "oneline/ScreenLayer.h"
#include "oneline/ScreenObject.h"
#include "oneline/SelectionGroup.h"
#include "oneline/io/DisplayListBlocks.h"
#include "oneline/options/CriteriaSets.h"
#include "ui/MessageSink.h"
#include "ui/forms/MultChoice.h"
#include "ui/forms/QtText.h"

namespace ky {

namespace {

// The section in which Msg looks up its keys; AskSaveAux also takes the text of its identifier
// question from it.
constexpr const char* kSection = "MulSelctPS";
std::u16string Msg(std::string_view key) { return GetMsgText(kSection, key); }

// Stands in the Filter column when no filter is set. A group row whose type has no link class
// shows an empty cell instead, because no filter can be set there at all.
constexpr const char* kNoFilter = "- - - -";

// The link class of a display type, null when it shows no case records.
const TKyObjectClass* SelectByCriteriaDialogLinkOf(const TKyObjectClass* cls) {
  // The cast gives null both for a null cls and for a class that is no screen object class, so
  // callers need to test only the result.
  const auto* screen = dynamic_cast<const TScreenObjectClass*>(cls);
  return screen ? screen->LinkClass() : nullptr;
}

// The name depends on the class it is asked for: rows of single types pass the display type, group
// rows the link class. Null, or an object that is no TFilter, gives the "no filter" text.
QString SelectByCriteriaDialogFilterName(TKyObject* filter, const TKyObjectClass* cls) {
  if (const auto* f = dynamic_cast<const TFilter*>(filter)) return Q(f->GetNameForClass(cls));
  return kNoFilter;
}

// Range and decimals must be set before the value, because a new QDoubleSpinBox ends at 99.99 and
// would cut 9999 down to that. The value is rounded to one decimal as well, so 13.84 is kept as
// 13.8.
QDoubleSpinBox* VoltageEdit(double value) {
  auto* edit = new QDoubleSpinBox;
  edit->setRange(0, 9999);
  edit->setDecimals(1);
  edit->setSingleStep(0.1);
  edit->setValue(value);
  return edit;
}

}  // namespace

// list may be null: the set buttons are then disabled and Commit keeps the criteria in own_. With
// previousSetMode and a list the dialog opens on the set called PreviousName(), and Commit goes
// through CommitCriteria. exportDescriptions fixes the kind of set for the dialog's whole life,
// and with it which widgets are created.
TDisplayObjectConditionDialog::TDisplayObjectConditionDialog(QWidget* owner, bool exportDescriptions, TNWin& window,
                                                             bool previousSetMode, TDisplayObjectConditionList* list)
    : TRootDialogNonKyForm(owner),
      export_(exportDescriptions),
      window_(window),
      previousMode_(previousSetMode),
      list_(list),
      entries_(std::make_unique<TDOCScreenObjectManagerList>(CriteriaTypesOfWindow(window))) {
  setWindowTitle(tr("Select by Criteria Dialog"));
  setObjectName("TDisplayObjectConditionDialog");
  entries_->ResetAll(export_);
  entries_->SetTestByFieldKind(!export_);
  // Has to happen before any row is built: the rows and shownEntry_ hold positions in entries_,
  // which a later sort would make point at other types.
  entries_->SortByTypeName();
  groups_ = CriteriaTypeGroups();
  auto* layout = new QVBoxLayout(this);

  // The set row.
  auto* setRow = new QHBoxLayout;
  setRow->addWidget(new QLabel(SetKindCaption()));
  names_ = new QComboBox;
  names_->setMinimumContentsLength(40);
  names_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  setRow->addWidget(names_, 1);
  for (const char* caption : {"Save", "Save As", "Rename", "Delete", "Save Aux", "Load Aux"}) {
    auto* b = new QPushButton(tr(caption));
    // The handler compares this untranslated caption. Comparing the button's own text would fail
    // as soon as tr() returns another language.
    const std::string which = caption;
    connect(b, &QPushButton::clicked, this, [this, which] {
      if (which == "Save") Save();
      else if (which == "Save As") SaveAs();
      else if (which == "Rename") Rename();
      else if (which == "Delete") Delete();
      else if (which == "Save Aux") AskSaveAux();
      else AskLoadAux();
    });
    b->setEnabled(list_ != nullptr);
    // The auxiliary-file buttons only with a list.
    if (which == "Save Aux" || which == "Load Aux") b->setVisible(list_ != nullptr);
    setRow->addWidget(b);
  }
  layout->addLayout(setRow);
  // activated is sent only for a choice by the user, so FillNames can refill the box and set its
  // index without loading a set over the present criteria.
  connect(names_, &QComboBox::activated, this, [this](int index) {
    if (!list_) return;
    ShowCondition(dynamic_cast<TDisplayObjectConditionPS*>(list_->FindByName(names_->itemText(index).toStdString())));
  });

  auto* tabs = new QTabWidget;
  layout->addWidget(tabs, 1);
  auto* general = new QWidget;
  tabs->addTab(general, tr("General"));
  auto* grid = new QGridLayout(general);
  // The next free grid row; the last widget of each row advances it. Areas take row 0, zones 1,
  // the voltages 2 and 3, layers 4, the three check boxes 5 to 7 and the coordinates box 8, which
  // leaves row 9 for the stretch.
  int row = 0;
  grid->addWidget(new QLabel(tr("Area Numbers")), row, 0);
  areaText_ = new QLineEdit;
  grid->addWidget(areaText_, row, 1);
  allAreas_ = new QCheckBox(tr("All Areas"));
  allAreas_->setChecked(true);
  grid->addWidget(allAreas_, row++, 2);
  grid->addWidget(new QLabel(tr("Zone Numbers")), row, 0);
  zoneText_ = new QLineEdit;
  grid->addWidget(zoneText_, row, 1);
  allZones_ = new QCheckBox(tr("All Zones"));
  allZones_->setChecked(true);
  grid->addWidget(allZones_, row++, 2);
  // Text and "All" box exclude each other. Typing a number unchecks the box and emptying the text
  // checks it again, while checking the box clears the text. This does not run in a circle:
  // clear() sends textChanged, not the textEdited that is connected here.
  for (const auto& pair : {std::pair{areaText_, allAreas_}, std::pair{zoneText_, allZones_}}) {
    QLineEdit* text = pair.first;
    QCheckBox* all = pair.second;
    connect(text, &QLineEdit::textEdited, all, [all](const QString& t) { all->setChecked(t.trimmed().isEmpty()); });
    connect(all, &QCheckBox::toggled, text, [text](bool on) {
      if (on) text->clear();
    });
  }
  // Any change of the text or the box, typed or made by code, checks the rows of the Areas or
  // Zones page anew. OwnerListToText does the reverse and sets filling_, so that the two do not
  // answer each other.
  for (bool zones : {false, true}) {
    QLineEdit* text = zones ? zoneText_ : areaText_;
    QCheckBox* all = zones ? allZones_ : allAreas_;
    connect(text, &QLineEdit::textChanged, this, [this, zones] {
      if (!filling_) FillOwnerList(zones);
    });
    connect(all, &QCheckBox::toggled, this, [this, zones] {
      if (!filling_) FillOwnerList(zones);
    });
  }
  grid->addWidget(new QLabel(tr("Max kV")), row, 0);
  vMax_ = VoltageEdit(9999);
  grid->addWidget(vMax_, row, 1);
  allVoltages_ = new QCheckBox(tr("All Voltages"));
  allVoltages_->setChecked(true);
  grid->addWidget(allVoltages_, row++, 2);
  grid->addWidget(new QLabel(tr("Min kV")), row, 0);
  vMin_ = VoltageEdit(0);
  grid->addWidget(vMin_, row++, 1);
  // Editing either limit turns "All Voltages" off. Checking the box again leaves the numbers
  // standing, and Values() passes on the box and both limits.
  for (QDoubleSpinBox* edit : {vMax_, vMin_})
    connect(edit, &QDoubleSpinBox::valueChanged, this, [this] {
      if (!filling_) allVoltages_->setChecked(false);
    });
  grid->addWidget(new QLabel(tr("Layers")), row, 0);
  allLayers_ = new QRadioButton(tr("All"));
  rangeLayers_ = new QRadioButton(tr("Range"));
  allLayers_->setChecked(true);
  auto* layerRow = new QHBoxLayout;
  layerRow->addWidget(allLayers_);
  layerRow->addWidget(rangeLayers_);
  layerRow->addStretch(1);
  grid->addLayout(layerRow, row++, 1, 1, 2);
  everythingBut_ = new QCheckBox(tr("Select All Except what meets the above criteria"));
  onlyVisible_ = new QCheckBox(tr("Select only objects in layers that are currently visible"));
  onlyVisible_->setChecked(true);
  presentOnly_ = new QCheckBox(tr("Use as a filter on presently selected objects"));
  // The box follows the number of objects selected now; it is set here and in ResetToDefaults.
  // ShowCondition leaves it alone, since Values() carries no such choice and no set stores one
  // from there.
  const TPresentSelectionBox box = PresentSelectionBoxFor(window_.Selection().Count());
  presentOnly_->setEnabled(box.Enabled);
  presentOnly_->setChecked(box.Checked);
  for (QCheckBox* check : {everythingBut_, onlyVisible_, presentOnly_}) grid->addWidget(check, row++, 0, 1, 3);
  everythingBut_->setVisible(!export_);
  lonLat_ = new QCheckBox;
  // With a MapProjection of 3 the box stays unchecked and disabled, and ExportLonLat() then
  // answers false. The std::min limits the index into the names to 3, so a value of 5 would read
  // entry 3.
  if (export_ && window_.MapProjection != 3) {
    lonLat_->setText(tr("Export coordinates in longitude,latitude using ") +
                     Q(std::string(KyMapProjectionNames[std::min<std::size_t>(window_.MapProjection, 3)])) +
                     tr(" Projection"));
    lonLat_->setChecked(true);
  } else {
    lonLat_->setText(tr("Export coordinates in longitude,latitude"));
    lonLat_->setEnabled(false);
  }
  lonLat_->setVisible(export_);
  grid->addWidget(lonLat_, row++, 0, 1, 3);
  grid->setRowStretch(row, 1);

  // The types and their fields.
  auto* typesPage = new QWidget;
  // This page is built after "General" but goes in front of it. Inserting before the current tab
  // leaves the current page as it was, hence the explicit setCurrentIndex(0).
  tabs->insertTab(0, typesPage, export_ ? tr("Type of Drawing Object") : tr("Types of Drawing Objects"));
  tabs->setCurrentIndex(0);
  auto* typesLayout = new QHBoxLayout(typesPage);
  auto* left = new QVBoxLayout;
  // An export has exactly one type, chosen in a combo box; otherwise a tree takes several. The
  // tree, its buttons, groupByType_ and onlyOnDisplay_ are created only in the second branch, so
  // code that serves both modes must test export_ or the pointer before using them.
  if (export_) {
    singleType_ = new QComboBox;
    left->addWidget(singleType_);
    connect(singleType_, &QComboBox::currentIndexChanged, this, [this](int) {
      if (!filling_) RowsToEntries();
      ShowFieldsOf(singleType_->currentData().toInt());
    });
    left->addStretch(1);
  } else {
    types_ = new QTreeWidget;
    types_->setColumnCount(2);
    types_->setHeaderLabels({tr("Type of Drawing Object"), tr("Filter")});
    types_->setRootIsDecorated(false);
    types_->header()->resizeSection(0, 240);
    types_->setMinimumWidth(360);
    left->addWidget(types_, 1);
    connect(types_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem*, int) {
      if (!filling_) RowsToEntries();
    });
    // Filters can be set on any single type, but on a group only when its representative type has
    // a link class. A group row carries -1 as its entry index, so ShowFieldsOf empties the field
    // list for it. item is null when the tree loses its current row.
    connect(types_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item, QTreeWidgetItem*) {
      bool canFilter = item != nullptr;
      if (item && groupByType_->isChecked()) {
        const TCriteriaTypeGroup& g = groups_[static_cast<std::size_t>(item->data(0, Qt::UserRole + 1).toInt())];
        const TDOCScreenObjectManager* rep = RepresentativeEntry(g, *entries_);
        canFilter = rep && SelectByCriteriaDialogLinkOf(rep->ObjectClass);
      }
      addFilter_->setEnabled(canFilter);
      ShowFieldsOf(item ? item->data(0, Qt::UserRole).toInt() : -1);
    });
    types_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(types_, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& at) {
      QTreeWidgetItem* item = types_->itemAt(at);
      if (!item) return;
      // The clicked row becomes current first, because the enabled state, the caption and
      // AddModifyFilter all go by the current row.
      types_->setCurrentItem(item);
      QMenu menu(this);
      QAction* action = menu.addAction(AddModifyFilterCaption());
      action->setEnabled(addFilter_->isEnabled());
      connect(action, &QAction::triggered, this, [this] { AddModifyFilter(); });
      menu.exec(types_->viewport()->mapToGlobal(at));
    });
    // A double click on the filter column opens the filter dialog, or does nothing when no filter
    // is possible; one on the caption toggles the check.
    connect(types_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int column) {
      if (column == 1 && addFilter_->isEnabled()) AddModifyFilter();
      else if (column == 0) item->setCheckState(0, item->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });
    auto* rowButtons = new QGridLayout;
    auto* checkAll = new QPushButton(tr("Check All"));
    auto* uncheckAll = new QPushButton(tr("Uncheck All"));
    textOnly_ = new QPushButton(tr("Check Only Text Fields"));
    addFilter_ = new QPushButton(tr("Add/Modify Filter..."));
    addFilter_->setEnabled(false);
    auto* reset = new QPushButton(tr("Reset To Defaults"));
    rowButtons->addWidget(checkAll, 0, 0);
    rowButtons->addWidget(uncheckAll, 0, 1);
    rowButtons->addWidget(textOnly_, 0, 2);
    rowButtons->addWidget(addFilter_, 1, 0);
    rowButtons->addWidget(reset, 1, 2);
    left->addLayout(rowButtons);
    connect(checkAll, &QPushButton::clicked, this, [this] { CheckAllRows(true); });
    connect(uncheckAll, &QPushButton::clicked, this, [this] { CheckAllRows(false); });
    // Works on the entries and rebuilds the rows from them, the reverse of the check handlers. The
    // rows are then rows of types, not groups, as FillTypes disables this button while grouping is
    // on.
    connect(textOnly_, &QPushButton::clicked, this, [this] {
      CheckOnlyTextTypes(*entries_);
      FillTypes();
    });
    connect(addFilter_, &QPushButton::clicked, this, [this] { AddModifyFilter(); });
    connect(reset, &QPushButton::clicked, this, [this] { ResetToDefaults(); });
    groupByType_ = new QCheckBox(tr("Group by Type"));
    connect(groupByType_, &QCheckBox::toggled, this, [this](bool on) {
      if (!filling_) SetGroupByType(on);
    });
    left->addWidget(groupByType_);
    onlyOnDisplay_ = new QCheckBox(tr("List Only Types on Display or Already Selected Above"));
    onlyOnDisplay_->setChecked(true);
    // Rebuilding loses no check, since the row handler has already brought the entries up to date.
    // Checked types stay listed even when the window shows no object of theirs.
    connect(onlyOnDisplay_, &QCheckBox::toggled, this, [this] { FillTypes(); });
    left->addWidget(onlyOnDisplay_);
  }
  typesLayout->addLayout(left, 1);
  auto* fieldsBox = new QGroupBox(tr("Fields"));
  auto* fieldsLayout = new QVBoxLayout(fieldsBox);
  // The two buttons mirror RestrictToFields of the entry being shown. Until there is one,
  // "Specified" is set for an export and "All" otherwise.
  allFields_ = new QRadioButton(tr("All"));
  specifiedFields_ = new QRadioButton(tr("Specified"));
  (export_ ? specifiedFields_ : allFields_)->setChecked(true);
  auto* radios = new QHBoxLayout;
  radios->addWidget(allFields_);
  radios->addWidget(specifiedFields_);
  fieldsLayout->addLayout(radios);
  fields_ = new QListWidget;
  fields_->setMinimumWidth(200);
  fieldsLayout->addWidget(fields_, 1);
  auto* fieldButtons = new QHBoxLayout;
  for (bool check : {true, false}) {
    auto* b = new QPushButton(check ? tr("Check All") : tr("Uncheck All"));
    connect(b, &QPushButton::clicked, this, [this, check] {
      TDOCScreenObjectManager* e = entries_->Get(shownEntry_);
      if (!e) return;
      // Without the guard the itemChanged handler would run for each row, changing FieldList and
      // setting RestrictToFields while this loop is rebuilding the list.
      filling_ = true;
      e->FieldList.Clear();
      for (int i = 0; i < fields_->count(); ++i) {
        QListWidgetItem* item = fields_->item(i);
        item->setCheckState(check ? Qt::Checked : Qt::Unchecked);
        if (check)
          e->FieldList.AddField(static_cast<std::uint16_t>(item->data(Qt::UserRole).toInt()), item->data(Qt::UserRole + 1).toInt());
      }
      filling_ = false;
      // "Uncheck All" thus leaves a restriction to an empty list. For a select-by-criteria type
      // with a field test, the next RowsToEntries unchecks the type itself; an export keeps its
      // type.
      e->RestrictToFields = !check;
      (check ? allFields_ : specifiedFields_)->setChecked(true);
    });
    fieldButtons->addWidget(b);
  }
  fieldsLayout->addLayout(fieldButtons);
  commonOnly_ = new QCheckBox(tr("Show Only Commonly Used Fields"));
  commonOnly_->setChecked(true);
  fieldsLayout->addWidget(commonOnly_);
  connect(commonOnly_, &QCheckBox::toggled, this, [this](bool on) {
    TDOCScreenObjectManager* e = entries_->Get(shownEntry_);
    if (filling_ || !e) return;
    // Set before ShowFieldsOf, which reads it to decide which fields to offer.
    e->CommonFieldsOnly = on;
    // Has to run before FieldList is cleared, because it takes the checks from that list.
    // FieldList is then rebuilt from the rows still offered. If A and B were specified and only A
    // is commonly used, turning the option on drops B, and turning it off again lists B unchecked.
    ShowFieldsOf(shownEntry_);
    // Fields no longer listed are dropped.
    e->FieldList.Clear();
    for (int i = 0; i < fields_->count(); ++i)
      if (fields_->item(i)->checkState() == Qt::Checked)
        e->FieldList.AddField(static_cast<std::uint16_t>(fields_->item(i)->data(Qt::UserRole).toInt()),
                              fields_->item(i)->data(Qt::UserRole + 1).toInt());
  });
  typesLayout->addWidget(fieldsBox, 1);
  connect(allFields_, &QRadioButton::clicked, this, [this] {
    if (TDOCScreenObjectManager* e = entries_->Get(shownEntry_)) {
      e->RestrictToFields = false;
      for (int i = 0; i < fields_->count(); ++i) fields_->item(i)->setCheckState(Qt::Checked);
    }
  });
  // clicked comes from the user alone, so the setChecked calls in ShowFieldsOf do not touch the
  // entry. The row checks and FieldList stay as they are.
  connect(specifiedFields_, &QRadioButton::clicked, this, [this] {
    if (TDOCScreenObjectManager* e = entries_->Get(shownEntry_)) e->RestrictToFields = true;
  });
  connect(fields_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
    TDOCScreenObjectManager* e = entries_->Get(shownEntry_);
    if (filling_ || !e) return;
    // A field is known by its type together with its location; the same type at another location
    // is a different row and a different list entry.
    const auto field = static_cast<std::uint16_t>(item->data(Qt::UserRole).toInt());
    const int location = item->data(Qt::UserRole + 1).toInt();
    if (item->checkState() == Qt::Checked) {
      // Looked up first, so that a field already in the list is not entered a second time.
      if (e->FieldList.IndexOfField(field, location) < 0) e->FieldList.AddField(field, location);
    } else {
      e->FieldList.RemoveField(field, location);
    }
    e->RestrictToFields = true;
    specifiedFields_->setChecked(true);
  });

  // Areas and zones: one checked row per record of the case, kept in line with the text.
  for (bool zones : {false, true}) {
    auto* page = new QWidget;
    tabs->addTab(page, zones ? tr("Zones") : tr("Areas"));
    auto* pageLayout = new QVBoxLayout(page);
    auto* owners = new QListWidget;
    pageLayout->addWidget(owners, 1);
    auto* pageButtons = new QHBoxLayout;
    auto* byName = new QRadioButton(tr("Sort by Name"));
    auto* byNumber = new QRadioButton(tr("Sort by Number"));
    byNumber->setChecked(true);
    pageButtons->addWidget(byName);
    pageButtons->addWidget(byNumber);
    pageButtons->addStretch(1);
    for (bool check : {true, false}) {
      auto* b = new QPushButton(check ? tr("Check All") : tr("Uncheck All"));
      connect(b, &QPushButton::clicked, this, [this, owners, zones, check] {
        // Holds back the handler for the single rows, so the text is written once after the loop
        // and not once for each row.
        filling_ = true;
        for (int i = 0; i < owners->count(); ++i) owners->item(i)->setCheckState(check ? Qt::Checked : Qt::Unchecked);
        filling_ = false;
        OwnerListToText(zones);
      });
      pageButtons->addWidget(b);
    }
    pageLayout->addLayout(pageButtons);
    (zones ? zoneList_ : areaList_) = owners;
    (zones ? zonesByName_ : areasByName_) = byName;
    // The two sort buttons exclude each other, so this one toggles whichever is clicked and a
    // single connection covers both orders.
    connect(byName, &QRadioButton::toggled, this, [this, zones] { FillOwnerList(zones); });
    connect(owners, &QListWidget::itemChanged, this, [this, zones] {
      if (!filling_) OwnerListToText(zones);
    });
  }
  FillOwnerList(false);
  FillOwnerList(true);

  // Layers.
  auto* layersPage = new QWidget;
  tabs->addTab(layersPage, tr("Layers"));
  auto* layersLayout = new QVBoxLayout(layersPage);
  layers_ = new QListWidget;
  std::vector<std::string> names;
  // The names are copied so that sorting them for the page leaves the window's own layer order
  // alone.
  for (const auto& layer : window_.Layers().Items()) names.push_back(layer->Name);
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    auto* item = new QListWidgetItem(Q(name), layers_);
    item->setCheckState(Qt::Checked);
  }
  // Unlike the other handlers this one ignores filling_, so loading a set or resetting also moves
  // the buttons: "Range" while any layer is unchecked, "All" once none is.
  connect(layers_, &QListWidget::itemChanged, this, [this] {
    bool any = false;
    for (int i = 0; i < layers_->count(); ++i) any |= layers_->item(i)->checkState() != Qt::Checked;
    (any ? rangeLayers_ : allLayers_)->setChecked(true);
  });
  layersLayout->addWidget(layers_);

  auto* buttons = new QDialogButtonBox;
  auto* ok = buttons->addButton(export_ ? tr("OK") : tr("OK, Select by this Criteria"), QDialogButtonBox::AcceptRole);
  ok->setDefault(true);
  okButton_ = ok;
  cancelButton_ = buttons->addButton(QDialogButtonBox::Cancel);
  // The dialog closes only when Commit succeeds; after a failed check it stays open with the
  // user's input.
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    if (Commit()) accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);

  FillTypes();
  // Opens on the set called PreviousName(), which PreviousCriteriaSet returns by reference; the
  // factory lets it make a set of this dialog's kind. In the other case the dialog keeps its start
  // values and no name is chosen.
  if (previousMode_ && list_) {
    const TCriteriaSetFactory make = [this](const std::string& name) { return MakeSet(name); };
    TDisplayObjectConditionPS& previous = PreviousCriteriaSet(*list_, make, PreviousName());
    ShowCondition(&previous);
  } else {
    FillNames(QString());
  }
}

TDisplayObjectConditionDialog::~TDisplayObjectConditionDialog() = default;

void TDisplayObjectConditionDialog::SetButtonCaptions(const QString& ok, const QString& cancel) {
  okButton_->setText(ok);
  cancelButton_->setText(cancel);
}

// A reserved name, one for each kind of set. SaveAs and Rename refuse it for other sets, Rename
// and Delete refuse to touch the set that has it, and FillNames lists it only in previous-set
// mode, ahead of the sorted names.
std::string TDisplayObjectConditionDialog::PreviousName() const {
  return export_ ? "Previous Shape File Export Description Used" : "Previous Select By Criteria Set Used";
}

QString TDisplayObjectConditionDialog::SetKindCaption() const {
  return export_ ? tr("Shapefile Export Description") : tr("Select By Criteria Set");
}

// The class made here is what marks the kind of a set: HasSetsOfKind tells exports from the others
// by the type alone. The caller owns the result until it hands it to a list.
std::unique_ptr<TDisplayObjectConditionPS> TDisplayObjectConditionDialog::MakeSet(const std::string& name) const {
  TKyGenericDataModel* model = window_.GetCaseModel();
  if (export_) return std::make_unique<TShapeFileExportDescription>(model, CriteriaTypesOfWindow(window_), name);
  return std::make_unique<TDisplayObjectConditionPS>(model, CriteriaTypesOfWindow(window_), name);
}

// Rebuilds the rows from the entries or groups, so whatever changes those directly has to call
// this afterwards. In export mode it also writes back, because the combo box must always stand for
// one selected entry.
void TDisplayObjectConditionDialog::FillTypes() {
  filling_ = true;
  if (export_) {
    singleType_->clear();
    int chosen = -1;
    for (int i = 0; i < entries_->Count(); ++i) singleType_->addItem(Q(entries_->Get(i)->ObjectClass->objectNamePretty()), i);
    singleType_->model()->sort(0);
    for (int row = 0; row < singleType_->count(); ++row)
      if (chosen < 0 && entries_->Get(singleType_->itemData(row).toInt())->Selected) chosen = row;
    // With no entry selected chosen is still -1 and the first row is taken. RowsToEntries then
    // marks that entry, so the entries agree with the box.
    singleType_->setCurrentIndex(std::max(chosen, 0));
    filling_ = false;
    RowsToEntries();
    ShowFieldsOf(singleType_->currentData().toInt());
    return;
  }
  types_->clear();
  textOnly_->setEnabled(!groupByType_->isChecked());
  if (groupByType_->isChecked()) {
    FillGroupRows();
    filling_ = false;
    return;
  }
  for (int i = 0; i < entries_->Count(); ++i) {
    const TDOCScreenObjectManager* e = entries_->Get(i);
    if (onlyOnDisplay_ && onlyOnDisplay_->isChecked() && !e->Selected) {
      bool shown = false;
      // Compares the class objects by address, so a type counts as shown only through objects of
      // exactly that class.
      window_.Objects().ForEach([&](TScreenObject* o) { shown |= &o->Class() == e->ObjectClass; });
      if (!shown) continue;
    }
    QString caption = Q(e->ObjectClass->objectNamePretty());
    // Marks a type that has a field test. CheckType cuts this same suffix off again before
    // comparing captions, so the two must be changed together.
    if (e->UsesFieldTest()) caption += " ...->";
    auto* item = new QTreeWidgetItem(types_, {caption, e->Filter() ? SelectByCriteriaDialogFilterName(e->Filter(), e->ObjectClass) : kNoFilter});
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, e->Selected ? Qt::Checked : Qt::Unchecked);
    // The rows are sorted by caption below, so a row's place says nothing about its entry: entry 7
    // may well stand in row 0. The index has to travel with the row.
    item->setData(0, Qt::UserRole, i);
  }
  types_->sortItems(0, Qt::AscendingOrder);
  filling_ = false;
}

// Picks a type by its caption and returns false when no such row is listed, which includes a type
// hidden by "List Only Types on Display". In export mode choosing the type is all there is to do,
// and checked is ignored.
bool TDisplayObjectConditionDialog::CheckType(const QString& caption, bool checked) {
  if (!types_) {
    const int at = singleType_->findText(caption);
    if (at >= 0) singleType_->setCurrentIndex(at);
    return at >= 0;
  }
  for (int i = 0; i < types_->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = types_->topLevelItem(i);
    if (item->text(0).section(" ...->", 0, 0).trimmed().compare(caption, Qt::CaseInsensitive) != 0) continue;
    // Checked before it becomes current: the change handler stores Selected in the entry, and
    // ShowFieldsOf, run by the change of row, lists fields only for a selected type.
    item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    types_->setCurrentItem(item);
    return true;
  }
  return false;
}

// Only listed rows are read. A type or group that is not listed keeps its state, so hiding rows
// does not change the criteria. Every path that applies the criteria calls this first.
void TDisplayObjectConditionDialog::RowsToEntries() {
  if (export_) {
    const int chosen = singleType_->currentData().toInt();
    for (int i = 0; i < entries_->Count(); ++i) entries_->Get(i)->Selected = i == chosen;
    return;
  }
  if (groupByType_->isChecked()) {
    for (int i = 0; i < types_->topLevelItemCount(); ++i) {
      QTreeWidgetItem* item = types_->topLevelItem(i);
      groups_[static_cast<std::size_t>(item->data(0, Qt::UserRole + 1).toInt())].Checked = item->checkState(0) == Qt::Checked;
    }
    CriteriaGroupsToEntries(groups_, *entries_);
    return;
  }
  for (int i = 0; i < types_->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = types_->topLevelItem(i);
    TDOCScreenObjectManager* e = entries_->Get(item->data(0, Qt::UserRole).toInt());
    e->Selected = item->checkState(0) == Qt::Checked;
    // A field choice restricted to no field cannot stay checked.
    if (e->Selected && e->UsesFieldTest() && e->RestrictToFields && e->FieldList.Count() == 0) {
      e->Selected = false;
      // Unchecking the row sends itemChanged again; the guard keeps this method from being entered
      // a second time from inside its own loop.
      filling_ = true;
      item->setCheckState(0, Qt::Unchecked);
      filling_ = false;
    }
  }
}

// Fills the field list for one entry and records it in shownEntry_, which the field handlers then
// write to. A call with -1, or outside export for a type that is unchecked or has no field test,
// leaves the list empty and disabled.
void TDisplayObjectConditionDialog::ShowFieldsOf(int index) {
  filling_ = true;
  fields_->clear();
  shownEntry_ = -1;
  TDOCScreenObjectManager* e = entries_->Get(index);
  if (e && (export_ || (e->Selected && e->UsesFieldTest()))) {
    shownEntry_ = index;
    if (!export_) MakeEntryCurrent(*e);
    // A select-by-criteria set offers the fields the type shows (the commonly used ones, else
    // every one it may show, sorted by caption); an export the fields of the case records the
    // type shows (the commonly used ones, else every one). Captions are the type's own (an
    // export's field the type does not show, its record's).
    const TKyObjectClass* link = SelectByCriteriaDialogLinkOf(e->ObjectClass);
    const auto* display = dynamic_cast<const TScreenObjectClass*>(e->ObjectClass);
    const IKyObjectDataModel* model = window_.GetCaseModel();
    const bool common = e->CommonFieldsOnly;
    commonOnly_->setChecked(common);
    // Null for an export type without a link class; the field list is disabled in that case.
    const TKyObjectClass* source = export_ ? link : display;
    TSGFieldList offered;
    if (source && common)
      source->GetListOfCommonlyUsedFieldTypes(offered);
    else if (export_ && link)
      AddAllAvailableFields(*link, offered);
    else if (display)
      display->GetListOfFieldTypeBusLocsAllowed(offered, model);
    fields_->setEnabled(source != nullptr);
    for (const TSGFieldTypeBusLoc& f : offered) {
      int highest = 0;
      std::u16string caption = display ? display->GetFieldAvailForLinkObjectClass(f.FieldType, f.Location, model)
                                       : std::u16string();
      if (caption.empty() && export_) caption = source->SGGetFieldAvail(f.FieldType, f.Location, highest, nullptr);
      // A field for which no caption is found is not offered, and so cannot be chosen here.
      if (caption.empty()) continue;
      // Commonly used fields keep the order of the class. The full list is ordered by inserting
      // each field before the first row that does not sort ahead of it: with "Angle" and "Name"
      // present, "MW" goes to position 1.
      if (!common) {
        // Sorted by caption.
        int at = 0;
        while (at < fields_->count() && fields_->item(at)->text().compare(Q(caption), Qt::CaseInsensitive) < 0) ++at;
        auto* item = new QListWidgetItem(Q(caption));
        fields_->insertItem(at, item);
        item->setData(Qt::UserRole, f.FieldType);
        item->setData(Qt::UserRole + 1, f.Location);
        // Only a restricted entry depends on its FieldList. Without a restriction each row shows
        // as checked, whether listed or not.
        const bool listed = e->FieldList.IndexOfField(f.FieldType, f.Location) >= 0;
        item->setCheckState(!e->RestrictToFields || listed ? Qt::Checked : Qt::Unchecked);
        continue;
      }
      auto* item = new QListWidgetItem(Q(caption), fields_);
      item->setData(Qt::UserRole, f.FieldType);
      item->setData(Qt::UserRole + 1, f.Location);
      const bool listed = e->FieldList.IndexOfField(f.FieldType, f.Location) >= 0;
      item->setCheckState(!e->RestrictToFields || listed ? Qt::Checked : Qt::Unchecked);
    }
    (e->RestrictToFields ? specifiedFields_ : allFields_)->setChecked(true);
  }
  if (shownEntry_ < 0) fields_->setEnabled(false);
  commonOnly_->setEnabled(shownEntry_ >= 0);
  filling_ = false;
}

// Reads the widgets only. Types, fields and filters are missing from the result and travel in
// entries_, so callers run RowsToEntries first and pass both to the check. Limits and checked
// layers are filled in even when the matching "All" is set.
TCriteriaDialogValues TDisplayObjectConditionDialog::Values() const {
  TCriteriaDialogValues v;
  v.AllAreas = allAreas_->isChecked();
  v.AreaText = areaText_->text().toStdString();
  v.AllZones = allZones_->isChecked();
  v.ZoneText = zoneText_->text().toStdString();
  v.LayersRange = rangeLayers_->isChecked();
  for (int i = 0; i < layers_->count(); ++i)
    if (layers_->item(i)->checkState() == Qt::Checked) v.CheckedLayers.push_back(layers_->item(i)->text().toStdString());
  v.AllVoltages = allVoltages_->isChecked();
  v.VoltageMax = vMax_->value();
  v.VoltageMin = vMin_->value();
  v.OnlyTypesOnDisplay = onlyOnDisplay_ ? onlyOnDisplay_->isChecked() : false;
  v.GroupByType = groupByType_ && groupByType_->isChecked();
  v.AllExceptCriteria = !export_ && everythingBut_->isChecked();
  v.OnlyVisible = onlyVisible_->isChecked();
  return v;
}

// Loads copies, so editing in the dialog leaves the set unchanged until it is saved or committed.
// A null set only clears the chosen name; the criteria on screen stay.
void TDisplayObjectConditionDialog::ShowCondition(const TDisplayObjectConditionPS* set) {
  if (!set) {
    FillNames(QString());
    return;
  }
  filling_ = true;
  const TCriteriaDialogValues v = CriteriaValuesOf(*set);
  // Each "All" box is set before its text, because checking it clears the text.
  allAreas_->setChecked(v.AllAreas);
  areaText_->setText(Q(v.AreaText));
  allZones_->setChecked(v.AllZones);
  zoneText_->setText(Q(v.ZoneText));
  vMax_->setValue(v.VoltageMax);
  vMin_->setValue(v.VoltageMin);
  allVoltages_->setChecked(v.AllVoltages);
  (v.LayersRange ? rangeLayers_ : allLayers_)->setChecked(true);
  for (int i = 0; i < layers_->count(); ++i) {
    // Layer names are compared through UpperTrim on both sides, as set names are elsewhere in this
    // dialog.
    const std::string name = layers_->item(i)->text().toStdString();
    const bool checked = !v.LayersRange || std::any_of(v.CheckedLayers.begin(), v.CheckedLayers.end(),
                                                       [&name](const std::string& n) { return UpperTrim(n) == UpperTrim(name); });
    layers_->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
  }
  everythingBut_->setChecked(v.AllExceptCriteria);
  onlyVisible_->setChecked(v.OnlyVisible);
  CopyCriteriaEntries(set->Managers, *entries_);
  // The groups are derived from the entries, so they must be redone after the entries were
  // replaced and before FillTypes draws the group rows.
  if (groupByType_ && groupByType_->isChecked()) CriteriaEntriesToGroups(*entries_, groups_);
  // Released before the calls below, which each set and clear the flag themselves.
  filling_ = false;
  FillOwnerList(false);
  FillOwnerList(true);
  FillTypes();
  FillNames(Q(set->Name));
}

// An empty select, or a name not in the box, leaves no set chosen, which Save and Commit take as a
// request for a new name where they need one. Names sort without regard to letter case, so "a"
// comes before "B".
void TDisplayObjectConditionDialog::FillNames(const QString& select) {
  names_->clear();
  if (!list_) return;
  std::vector<std::string> names;
  for (int i = 0; i < list_->Count(); ++i) {
    const std::string& name = list_->Item(i)->Name;
    if (UpperTrim(name) != UpperTrim(PreviousName())) names.push_back(name);
  }
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return UpperTrim(a) < UpperTrim(b); });
  if (previousMode_ && list_->FindByName(PreviousName())) names.insert(names.begin(), PreviousName());
  for (const std::string& n : names) names_->addItem(Q(n));
  names_->setCurrentIndex(select.isEmpty() ? -1 : names_->findText(select.trimmed()));
}

// Asks again as long as the name is reserved or taken. An empty name ends it with a message, and
// so do criteria that fail the check; in both cases nothing is added to the list.
void TDisplayObjectConditionDialog::SaveAs() {
  if (!list_) return;
  for (;;) {
    const std::string name = TrimCopy(
        InputStringBox(Msg("KYS_Msg_SaveAsEnterANewName:1") + SetKindCaption().toStdU16String() +
                           Msg("KYS_Msg_SaveAsEnterANewName:2"),
                       Msg("KYS_Msg_SaveAsEnterANewName:3") + SetKindCaption().toStdU16String() + u".", ""));
    if (name.empty()) {
      KyShowMessage(Msg("KYS_Msg_NoNameSpecifiedSoWasNotSaved:1") + SetKindCaption().toStdU16String() +
                        Msg("KYS_Msg_NoNameSpecifiedSoWasNotSaved:2"),
                    false);
      return;
    }
    if (UpperTrim(name) == UpperTrim(PreviousName()) || list_->FindByName(name)) {
      KyShowMessage(Msg("KYS_Msg_AlreadyExistsWithNamePlease:1") + SetKindCaption().toStdU16String() +
                        Msg("KYS_Msg_AlreadyExistsWithNamePlease:2") + UTF8ToWide(name) +
                        Msg("KYS_Msg_AlreadyExistsWithNamePlease:3"),
                    false);
      continue;
    }
    RowsToEntries();
    // The set is filled while still outside the list and is added only after the check has passed,
    // so a failure leaves no half-filled set behind.
    std::unique_ptr<TDisplayObjectConditionPS> set = MakeSet(name);
    const TCriteriaCheck check = ApplyCriteriaValues(Values(), *entries_, *set, true);
    if (!check.Passed()) {
      KyShowMessage(Msg(check.MessageKey), false);
      return;
    }
    // The list owns the set from here on; working_ merely points into it, which is why Delete has
    // to reset it.
    working_ = static_cast<TDisplayObjectConditionPS*>(list_->Add(std::move(set)));
    FillNames(Q(name));
    return;
  }
}

void TDisplayObjectConditionDialog::Rename() {
  if (!list_ || names_->currentIndex() < 0) return;
  TDisplayObjectCondition* set = list_->FindByName(names_->currentText().toStdString());
  if (!set || UpperTrim(set->Name) == UpperTrim(PreviousName())) return;
  const std::string name = TrimCopy(InputStringBox(Msg("KYS_Msg_RenameTheEnterANewName:1"),
                                                   Msg("KYS_Msg_RenameTheEnterANewName:2"), set->Name));
  // Names that differ only in letter case count as equal, so changing "North" to "NORTH" ends here
  // without a change.
  if (name.empty() || UpperTrim(name) == UpperTrim(set->Name)) return;
  if (UpperTrim(name) == UpperTrim(PreviousName()) || list_->FindByName(name)) {
    KyShowMessage(Msg("KYS_Msg_AlreadyExistsWithNamePlease:1") + SetKindCaption().toStdU16String() +
                      Msg("KYS_Msg_AlreadyExistsWithNamePlease:2") + UTF8ToWide(name) +
                      Msg("KYS_Msg_AlreadyExistsWithNamePlease:3"),
                  false);
    return;
  }
  set->Name = name;
  FillNames(Q(name));
}

void TDisplayObjectConditionDialog::Delete() {
  if (!list_ || names_->currentIndex() < 0) return;
  TDisplayObjectCondition* set = list_->FindByName(names_->currentText().toStdString());
  if (!set) return;
  if (UpperTrim(set->Name) == UpperTrim(PreviousName())) {
    KyShowMessage(Msg("KYS_Msg_NotAllowedDeleteSet"), false);
    return;
  }
  const std::u16string question =
      Msg("KYS_Msg_SurePermanentlyRemove") + UTF8ToWide(set->Name) + u" " + SetKindCaption().toStdU16String() + u" ?";
  if (KyMessageDlg(question, KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultNo, false) != KyResultYes) return;
  // Must come before the deletion, or working_ would keep pointing at a set that is gone.
  if (working_ == set) working_ = nullptr;
  list_->Delete(set);
  // The criteria on screen belonged to the deleted set, so they are replaced by those of the
  // previous set or by the defaults. Either way the names are refilled.
  auto* previous = previousMode_ ? dynamic_cast<TDisplayObjectConditionPS*>(list_->FindByName(PreviousName())) : nullptr;
  if (previous)
    ShowCondition(previous);
  else
    ResetToDefaults();
}

// Writes the criteria into the set that WorkingSet() hands to the caller: own_ without a list, the
// result of CommitCriteria in previous-set mode, or else the chosen set. AllowNoObjectTypes has
// its effect only here; Save and SaveAs pass true whatever its value.
bool TDisplayObjectConditionDialog::Commit() {
  RowsToEntries();
  TCriteriaCheck check;
  if (!list_) {
    // Made once and reused when the user corrects the input and tries again. The dialog owns it,
    // so a caller must take what it needs from the working set before the dialog is destroyed.
    if (!own_) own_ = MakeSet("NoName");
    check = ApplyCriteriaValues(Values(), *entries_, *own_, !AllowNoObjectTypes);
    working_ = check.Passed() ? own_.get() : nullptr;
  } else if (previousMode_) {
    const TCriteriaSetFactory make = [this](const std::string& name) { return MakeSet(name); };
    working_ = CommitCriteria(*list_, make, PreviousName(), names_->currentText().toStdString(), Values(), *entries_, check,
                              !AllowNoObjectTypes);
  } else if (auto* set = dynamic_cast<TDisplayObjectConditionPS*>(list_->FindByName(names_->currentText().toStdString()))) {
    check = ApplyCriteriaValues(Values(), *entries_, *set, !AllowNoObjectTypes);
    working_ = check.Passed() ? set : nullptr;
  } else {
    SaveAs();
  }
  if (!check.Passed()) {
    if (check.Beep) QApplication::beep();
    KyShowMessage(Msg(check.MessageKey), false);
    return false;
  }
  return working_ != nullptr;
}

// Draws one row for each group, in the order of groups_, since FillTypes returns before its sort.
// With the "on display" option an unchecked group appears only if the window holds an object whose
// class name is among its members.
void TDisplayObjectConditionDialog::FillGroupRows() {
  // Called with filling_ on.
  for (std::size_t g = 0; g < groups_.size(); ++g) {
    const TCriteriaTypeGroup& group = groups_[g];
    if (onlyOnDisplay_->isChecked() && !group.Checked) {
      bool shown = false;
      window_.Objects().ForEach([&](TScreenObject* o) {
        shown |= std::find(group.Members.begin(), group.Members.end(), o->Class().ClassName()) != group.Members.end();
      });
      if (!shown) continue;
    }
    const TDOCScreenObjectManager* rep = RepresentativeEntry(group, *entries_);
    const TKyObjectClass* link = rep ? SelectByCriteriaDialogLinkOf(rep->ObjectClass) : nullptr;
    const QString filter = !link ? QString() : group.Filter ? SelectByCriteriaDialogFilterName(group.Filter, link) : kNoFilter;
    auto* item = new QTreeWidgetItem(types_, {Q(CriteriaGroupCaption(group)), filter});
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, group.Checked ? Qt::Checked : Qt::Unchecked);
    // The -1 marks a group row: ShowFieldsOf shows no fields for it, and RefreshFilterColumn uses
    // it to tell the two kinds of row apart. The group's index is kept in the next role.
    item->setData(0, Qt::UserRole, -1);
    item->setData(0, Qt::UserRole + 1, static_cast<int>(g));
  }
}

// Affects the listed rows only. The entries are updated once at the end, and that step may uncheck
// a type again when its field choice is restricted to no field.
void TDisplayObjectConditionDialog::CheckAllRows(bool checked) {
  filling_ = true;
  for (int i = 0; i < types_->topLevelItemCount(); ++i) types_->topLevelItem(i)->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
  filling_ = false;
  RowsToEntries();
}

void TDisplayObjectConditionDialog::SetGroupByType(bool on) {
  // The method is also called from code, with the box still in its old state. Without the guard
  // the box's toggled signal would then call it a second time.
  filling_ = true;
  groupByType_->setChecked(on);
  filling_ = false;
  if (on) {
    RowsToEntries();
    CriteriaEntriesToGroups(*entries_, groups_);
  } else {
    CriteriaGroupsToEntries(groups_, *entries_);
  }
  // The rows are about to be replaced, so no entry may remain the target of the field handlers,
  // and the filter button waits until a new row becomes current.
  ShowFieldsOf(-1);
  addFilter_->setEnabled(false);
  FillTypes();
}

// Names the records the filter would apply to: a link class called "Bus" gives "Add/Modify Bus
// Filter". Without a current row, a possible filter or a link class the general caption is used.
QString TDisplayObjectConditionDialog::AddModifyFilterCaption() const {
  QTreeWidgetItem* item = types_ ? types_->currentItem() : nullptr;
  if (!item || !addFilter_->isEnabled()) return tr("Add/Modify Filter");
  const TDOCScreenObjectManager* entry =
      groupByType_->isChecked()
          ? RepresentativeEntry(groups_[static_cast<std::size_t>(item->data(0, Qt::UserRole + 1).toInt())], *entries_)
          : entries_->Get(item->data(0, Qt::UserRole).toInt());
  const TKyObjectClass* link = entry ? SelectByCriteriaDialogLinkOf(entry->ObjectClass) : nullptr;
  if (!link) return tr("Add/Modify Filter");
  return tr("Add/Modify ") + Q(link->objectName()) + tr(" Filter");
}

// Overwrites the chosen set without asking and keeps the dialog open; with no name chosen it
// becomes SaveAs. Criteria that fail the check are reported.
void TDisplayObjectConditionDialog::Save() {
  if (!list_) return;
  if (names_->currentText().trimmed().isEmpty()) {
    SaveAs();
    return;
  }
  auto* set = dynamic_cast<TDisplayObjectConditionPS*>(list_->FindByName(names_->currentText().toStdString()));
  if (!set) return;
  RowsToEntries();
  const TCriteriaCheck check = ApplyCriteriaValues(Values(), *entries_, *set, true);
  if (!check.Passed()) KyShowMessage(Msg(check.MessageKey), false);
}

bool TDisplayObjectConditionDialog::HasSetsOfKind() const {
  if (!list_) return false;
  for (int i = 0; i < list_->Count(); ++i) {
    const auto* set = dynamic_cast<const TDisplayObjectConditionPS*>(list_->Item(i));
    // A list can hold both kinds, and an export description is a TDisplayObjectConditionPS too.
    // Comparing the outcome of the second cast with export_ accepts exports in export mode and
    // only the others outside it.
    if (set && (dynamic_cast<const TShapeFileExportDescription*>(set) != nullptr) == export_) return true;
  }
  return false;
}

void TDisplayObjectConditionDialog::AskSaveAux() {
  // Brings the criteria on screen into the list before writing it; with no name chosen this asks
  // for one.
  Save();
  if (!HasSetsOfKind()) {
    KyShowMessage(Msg("KYS_Msg_ThereAreNotAnyToBeSavedInto:1") + SetKindCaption().toStdU16String() +
                      Msg("KYS_Msg_ThereAreNotAnyToBeSavedInto:2"),
                  false);
    return;
  }
  const QString file =
      QFileDialog::getSaveFileName(this, tr("Save Aux"), QString(), tr("Auxiliary files (*.aux)"));
  if (file.isEmpty()) return;
  TfrmMultipleChoice choice(this);
  choice.SetChoices({{u"Number"}, {u"Name"}, {u"Label (Use Number if no label)"}});
  choice.SetUseRadioGroup(true);
  choice.SetCaptionAndExplanation(Q(GetBmcText(kSection, "KYS_BMC_ChooseIdentifiersForAreasAndZones:1")),
                                  Q(GetBmcText(kSection, "KYS_BMC_ChooseIdentifiersForAreasAndZones:2")));
  choice.SetChoiceIndex(KeyIdentifierChoice.load());
  // Starts from the choice in force at present. Cancelling the question does not cancel the
  // saving: the file is then written with this value.
  int key = KeyIdentifierChoice.load();
  if (choice.exec() == QDialog::Accepted && choice.GetChoiceIndex() >= 0) key = choice.GetChoiceIndex();
  std::string error;
  if (!SaveAux(file.toStdString(), key, error)) KyShowMessageOK(UTF8ToWide(error));
}

bool TDisplayObjectConditionDialog::SaveAux(const std::string& fileName, int keyChoice, std::string& error) {
  TKyGenericDataModel* model = window_.GetCaseModel();
  if (!list_ || !model) return false;
  // The whole text is built in memory first, so a failure in writing the sets leaves the file
  // untouched.
  std::ostringstream text;
  {
    // The identifier choice applies to the writing of the sets only; the braces end its scope
    // before the file is written.
    const TKeyIdentifierChoiceScope scope(keyChoice);
    if (!WriteCriteriaSetsAux(text, *model, *list_, export_, error)) return false;
  }
  return WriteFileSafely(fileName, text.str(), error);
}

void TDisplayObjectConditionDialog::AskLoadAux() {
  const QString file =
      QFileDialog::getOpenFileName(this, tr("Load Aux"), QString(), tr("Auxiliary files (*.aux *.AUX)"));
  if (file.isEmpty()) return;
  std::string error;
  // A load that fails without giving a text ends without a message.
  if (!LoadAux(file.toStdString(), error) && !error.empty()) KyShowMessageOK(UTF8ToWide(error));
}

bool TDisplayObjectConditionDialog::LoadAux(const std::string& fileName, std::string& error) {
  TKyGenericDataModel* model = window_.GetCaseModel();
  if (!list_ || !model) return false;
  const bool loaded = LoadCriteriaSetsAux(fileName, model, error);
  update();
  // The names are refilled whether or not the load succeeded, with none chosen; the criteria on
  // screen stay as they were.
  FillNames(QString());
  return loaded;
}

void TDisplayObjectConditionDialog::AddModifyFilter() {
  QTreeWidgetItem* item = types_ ? types_->currentItem() : nullptr;
  if (!item) return;
  TKyGenericDataModel* model = window_.GetCaseModel();
  const bool grouped = groupByType_->isChecked();
  TCriteriaTypeGroup* group = grouped ? &groups_[static_cast<std::size_t>(item->data(0, Qt::UserRole + 1).toInt())] : nullptr;
  // In a group the representative type stands for all members: its link class decides which
  // records the filter is for.
  TDOCScreenObjectManager* entry = grouped ? RepresentativeEntry(*group, *entries_) : entries_->Get(item->data(0, Qt::UserRole).toInt());
  if (!entry) return;
  const TKyObjectClass* link = SelectByCriteriaDialogLinkOf(entry->ObjectClass);
  const TKyObjectClass* cls = link ? link : entry->ObjectClass;
  if (grouped && !link) return;
  TKyObject* present = grouped ? group->Filter : entry->Filter();
  const std::optional<TKyObject*> chosen = KyShowFilterDialog(this, *cls, present, model);
  // No value means the dialog was cancelled and nothing changes. A value that is no TFilter, null
  // included, removes the filter.
  if (!chosen) return;
  TKyObject* filter = dynamic_cast<TFilter*>(*chosen) ? *chosen : nullptr;
  if (grouped) {
    group->Filter = filter;
    // The filter was stored in the group; this hands the groups on to the entries, which are what
    // gets applied.
    RowsToEntries();
  } else {
    entry->SetFilter(filter);
  }
  RefreshFilterColumn();
}

void TDisplayObjectConditionDialog::RefreshFilterColumn() {
  // A filter the dialog removed drops out of its row.
  filling_ = true;
  // All rows are redone, not just the current one, because a filter changed in the dialog may be
  // in use by others. Setting the text sends itemChanged, hence the guard around the loop.
  for (int i = 0; i < types_->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = types_->topLevelItem(i);
    const int index = item->data(0, Qt::UserRole).toInt();
    if (index >= 0) {
      const TDOCScreenObjectManager* e = entries_->Get(index);
      item->setText(1, e->Filter() ? SelectByCriteriaDialogFilterName(e->Filter(), e->ObjectClass) : kNoFilter);
      continue;
    }
    TCriteriaTypeGroup& g = groups_[static_cast<std::size_t>(item->data(0, Qt::UserRole + 1).toInt())];
    const TDOCScreenObjectManager* rep = RepresentativeEntry(g, *entries_);
    const TKyObjectClass* link = rep ? SelectByCriteriaDialogLinkOf(rep->ObjectClass) : nullptr;
    if (!link) g.Filter = nullptr;
    else if (g.Filter && !KyFilterList().FindByName(link, SelectByCriteriaDialogFilterName(g.Filter, link).toStdString())) g.Filter = nullptr;
    item->setText(1, !link ? QString() : g.Filter ? SelectByCriteriaDialogFilterName(g.Filter, link) : kNoFilter);
  }
  filling_ = false;
}

// Lists the areas or zones of the case and checks those that the text covers. Without a case model
// or the record class the list stays empty.
void TDisplayObjectConditionDialog::FillOwnerList(bool zones) {
  QListWidget* list = zones ? zoneList_ : areaList_;
  if (!list) return;
  const bool all = (zones ? allZones_ : allAreas_)->isChecked();
  TIntegerRangeList numbers;
  // Text that cannot be parsed checks no row, unless "All" is set, in which case the text does not
  // matter. Text covering 3 to 5 checks the rows 3, 4 and 5 as far as the case has them.
  const bool parsed = numbers.ParseText((zones ? zoneText_ : areaText_)->text().toStdString(), true);
  const bool byName = (zones ? zonesByName_ : areasByName_)->isChecked();
  filling_ = true;
  list->clear();
  TKyGenericDataModel* model = window_.GetCaseModel();
  const TKyObjectClass* cls = model ? model->FindObjectClass(zones ? "Zone" : "Area", false) : nullptr;
  const std::optional<std::vector<TKyObject*>> records = cls ? model->GetObjectList(*cls) : std::nullopt;
  struct Row {
    int Number;
    QString Name;
  };
  std::vector<Row> rows;
  if (records)
    for (const TKyObject* r : *records) {
      // The first primary key field supplies the number and the first secondary one the name. A
      // record without a key, or with one that is no whole number such as "12A", is left out; a
      // missing name only leaves the name blank.
      const std::vector<TKyFieldAddress> keys = r->Class().GetPrimaryKeyFields();
      const std::vector<TKyFieldAddress> names = r->Class().GetSecondaryKeyFields();
      if (keys.empty()) continue;
      bool ok = false;
      const int number = Q(r->SGGetField(keys[0].FieldType, keys[0].Location, 0, 0)).trimmed().toInt(&ok);
      if (!ok) continue;
      rows.push_back({number, names.empty() ? QString() : Q(r->SGGetField(names[0].FieldType, names[0].Location, 0, 0)).trimmed()});
    }
  std::sort(rows.begin(), rows.end(), [byName](const Row& a, const Row& b) {
    // Equal names fall through to the number: "North" with 4 and "north" with 2 are listed as 2,
    // then 4.
    if (byName && a.Name.compare(b.Name, Qt::CaseInsensitive) != 0) return a.Name.compare(b.Name, Qt::CaseInsensitive) < 0;
    return a.Number < b.Number;
  });
  for (const Row& row : rows) {
    auto* item = new QListWidgetItem(byName ? QString("%1 (%2)").arg(row.Name).arg(row.Number) : QString("%1 %2").arg(row.Number).arg(row.Name), list);
    // Kept apart from the caption, whose layout depends on the sort order, so that OwnerListToText
    // need not take it apart.
    item->setData(Qt::UserRole, row.Number);
    const bool checked = all || (parsed && numbers.IndexOfValue(row.Number) >= 0);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
  }
  filling_ = false;
}

// Turns the checks into text. With 1, 2 and 5 listed and 5 unchecked, 1 and 2 go into the text and
// "All" is cleared; with every row checked the text is empty and "All" is set. An empty list also
// counts as every row.
void TDisplayObjectConditionDialog::OwnerListToText(bool zones) {
  QListWidget* list = zones ? zoneList_ : areaList_;
  TIntegerRangeList numbers;
  bool every = true;
  for (int i = 0; i < list->count(); ++i) {
    if (list->item(i)->checkState() == Qt::Checked) {
      const int n = list->item(i)->data(Qt::UserRole).toInt();
      numbers.AddRange(n, n, true);
    } else {
      every = false;
    }
  }
  // Without the guard the changed text and box would call FillOwnerList, which deletes the rows
  // while the signal of one of them is still being handled.
  filling_ = true;
  (zones ? allZones_ : allAreas_)->setChecked(every);
  (zones ? zoneText_ : areaText_)->setText(every ? QString() : Q(numbers.ToText()));
  filling_ = false;
}

// Restores the criteria and unchooses the name, but changes no stored set. "Group by Type" and the
// "on display" option are ways of viewing and stay as they are.
void TDisplayObjectConditionDialog::ResetToDefaults() {
  filling_ = true;
  areaText_->clear();
  zoneText_->clear();
  allAreas_->setChecked(true);
  allZones_->setChecked(true);
  allLayers_->setChecked(true);
  for (int i = 0; i < layers_->count(); ++i) layers_->item(i)->setCheckState(Qt::Checked);
  allVoltages_->setChecked(true);
  vMax_->setValue(9999);
  vMin_->setValue(0);
  if (everythingBut_) everythingBut_->setChecked(false);
  onlyVisible_->setChecked(true);
  entries_->ResetAll(export_);
  for (TCriteriaTypeGroup& g : groups_) {
    g.Checked = g.DerivedChecked = false;
    g.Filter = g.DerivedFilter = nullptr;
  }
  const TPresentSelectionBox box = PresentSelectionBoxFor(window_.Selection().Count());
  presentOnly_->setEnabled(box.Enabled);
  presentOnly_->setChecked(box.Checked);
  filling_ = false;
  FillNames(QString());
  // The handlers that normally follow the area and zone boxes were held back by filling_, so both
  // lists have to be redone here.
  FillOwnerList(false);
  FillOwnerList(true);
  ShowFieldsOf(-1);
  FillTypes();
}

bool TDisplayObjectConditionDialog::OnlyPresentSelection() const { return presentOnly_->isChecked(); }

// A disabled box counts as no, so the answer is true only for an export whose projection offers
// the choice.
bool TDisplayObjectConditionDialog::ExportLonLat() const { return lonLat_->isEnabled() && lonLat_->isChecked(); }

}  // namespace ky
