/*
 * Edits export format descriptions through a working copy, shown_, which the block grid, the field
 * lists and the number boxes read and change directly. TExportFormatNames knows nothing of those
 * widgets: it reaches the dialog through hooks, Store copying shown_ into a description and Show
 * copying a description into shown_. The case's list therefore changes only through the name bar's
 * operations, while Execute and "Save AUX" write what is shown, stored or not. Changes to the
 * order or number of blocks end in FillBlockGrid, which rebuilds the rows and then calls ShowBlock
 * for the panel on the right.
 */
#include "grids/forms/ExportFormatDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>

#include "files/AuxGrammar.h"
#include "files/CustomAuxFileData.h"
#include "files/ExportFormatsAux.h"
#include "foundation/StringClass.h"
#include "grids/forms/FieldSelectionDialogs.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyDataModel.h"
#include "objects/KyGenericDataModel.h"
#include "objects/KyObjectText.h"
#include "ui/MessageSink.h"
#include "ui/forms/ObjectTypeChooser.h"
#include "ui/forms/QtText.h"

namespace ky {

namespace {

// The order matters: ExportFormatDialogFilterText and SetBlockFilter address these by index, 0 for
// all, 1 for selected and 2 for a filter without a name, and the filter boxes offer them in this
// order.
const char* const kExportFormatDialogFilters[] = {"All", "Selected", "Area/Zone Filter"};

// Copies the content but leaves the name alone, so storing the working copy into a named
// description cannot rename it, and showing one does not carry its name into shown_.
void ExportFormatDialogCopy(const TAuxFileExportFormatData& from, TAuxFileExportFormatData& to) {
  to.TotalDigits = from.TotalDigits;
  to.DecimalPlaces = from.DecimalPlaces;
  to.Blocks = from.Blocks;
}

// The counterpart of SetBlockFilter: a filter block named "North" reads "North", one without a
// name reads "Area/Zone Filter", and a kind that is neither selected nor filter reads "All".
QString ExportFormatDialogFilterText(const TDataBlockDescription& block) {
  if (block.FilterKind == KyFilterKindSelected) return QString::fromLatin1(kExportFormatDialogFilters[1]);
  if (block.FilterKind == KyFilterKindFilter)
    return block.FilterName.empty() ? QString::fromLatin1(kExportFormatDialogFilters[2]) : Q(block.FilterName);
  return QString::fromLatin1(kExportFormatDialogFilters[0]);
}

}  // namespace

// The family is kept as a reference and later compared by address, so the class object must
// outlive this widget. Without a case the buttons are disabled and the operations below return
// early.
TExportFormatNames::TExportFormatNames(QWidget* parent, TKyDataModel* caseModel, const TKyObjectClass& family,
                                       THooks hooks)
    : QWidget(parent), caseModel_(caseModel), family_(family), hooks_(std::move(hooks)) {
  auto* named = new QHBoxLayout(this);
  named->setContentsMargins(0, 0, 0, 0);
  named->addWidget(new QLabel(tr("Name:  "), this));
  FormatName = new QComboBox(this);
  FormatName->setMinimumWidth(180);
  named->addWidget(FormatName, 1);
  auto* saveAs = new QPushButton(tr("Save As"), this);
  auto* rename = new QPushButton(tr("Rename"), this);
  auto* remove = new QPushButton(tr("Delete"), this);
  auto* save = new QPushButton(tr("Save"), this);
  auto* fresh = new QPushButton(tr("New"), this);
  auto* saveAux = new QPushButton(tr("Save AUX"), this);
  auto* loadAux = new QPushButton(tr("Load AUX"), this);
  saveAs->setObjectName("SaveAs");
  fresh->setObjectName("New");
  saveAux->setObjectName("SaveAUX");
  loadAux->setObjectName("LoadAUX");
  for (QPushButton* button : {saveAs, rename, remove, save, fresh, saveAux, loadAux}) {
    button->setEnabled(caseModel_ != nullptr);
    named->addWidget(button);
  }
  // Gives no value when the question is cancelled, which the slots test before acting. They
  // capture it by value because this local is gone by the time a button is clicked.
  const auto askName = [](const QString& present) {
    return KyInputQuery(u"Export Format Description", u"Name of the export format", present.toStdString());
  };
  connect(saveAs, &QPushButton::clicked, this, [this, askName] {
    if (const std::optional<std::string> name = askName(FormatName->currentText())) SaveFormatAs(*name);
  });
  // Overwrites the chosen description under its own name. With none chosen, as after "New", it
  // asks for a name first and then does the same as "Save As".
  connect(save, &QPushButton::clicked, this, [this, askName] {
    if (ChosenFormat()) {
      SaveFormatAs(FormatName->currentText().toStdString());
    } else if (const std::optional<std::string> name = askName(QString())) {
      SaveFormatAs(*name);
    }
  });
  connect(rename, &QPushButton::clicked, this, [this, askName] {
    if (!ChosenFormat()) return;
    // The name is asked first and RenameFormat runs only when one was given, so a cancelled
    // question shows no message.
    if (const std::optional<std::string> name = askName(FormatName->currentText()); name && !RenameFormat(*name))
      KyShowMessage(u"An export format of that name exists already, or the name is blank.", false);
  });
  connect(remove, &QPushButton::clicked, this, [this] { DeleteFormat(); });
  connect(fresh, &QPushButton::clicked, this, [this] { NewFormat(); });
  connect(saveAux, &QPushButton::clicked, this, [this, askName] {
    std::string name = FormatName->currentText().toStdString();
    if (TrimBlankView(name).empty()) {
      const std::optional<std::string> asked = askName(QString());
      if (!asked) return;
      name = *asked;
    }
    // The file is asked for only once there is a name. An empty file name means cancelled and ends
    // the slot silently, and a failure without a reason shows nothing either.
    const std::string file = hooks_.AskFileName(true);
    std::string error;
    if (!file.empty() && !SaveFormatToAux(name, file, error) && !error.empty()) KyShowMessage(UTF8ToWide(error), false);
  });
  connect(loadAux, &QPushButton::clicked, this, [this] {
    const std::string file = hooks_.AskFileName(false);
    std::string error;
    if (!file.empty() && !LoadFormatsFromAux(file, error)) KyShowMessage(UTF8ToWide(error), false);
  });
  // Choosing another name replaces the dialog's working copy with that description. Code that
  // changes the box itself blocks this signal and calls the hooks on its own, so the dialog is
  // refreshed once, after the box is complete.
  connect(FormatName, &QComboBox::currentTextChanged, this, [this] {
    if (const TAuxFileExportFormatData* format = ChosenFormat()) hooks_.Show(*format);
  });
}

void TExportFormatNames::NewFormat() {
  {
    const QSignalBlocker quiet(FormatName);
    // With index -1 ChosenFormat returns null, so the next "Save" asks for a name instead of
    // overwriting the description chosen before.
    FormatName->setCurrentIndex(-1);
  }
  hooks_.ShowNew();
}

// Rebuilds the box from the case's list and shows the chosen description, which overwrites the
// dialog's working copy; anything to be kept must be stored before this call. A name that is not
// in the list leaves the box without a choice, and then Show is not called and the dialog keeps
// what it had.
void TExportFormatNames::FillFormatNames(const std::string& chosen) {
  const QSignalBlocker quiet(FormatName);
  FormatName->clear();
  if (caseModel_) {
    // The family is recognised by the address of its class object. Whatever is neither the KML nor
    // the display family uses the data export list.
    const bool kml = &family_ == &TKMLExportFormatData::StaticClass();
    const bool display = &family_ == &TAuxFileExportFormatDisplay::StaticClass();
    const TKyDataModel::TExportFormatList& list = kml       ? caseModel_->KMLExportFormats()
                                                  : display ? caseModel_->DisplayExportFormats()
                                                            : caseModel_->DataExportFormats();
    for (const auto& format : list) FormatName->addItem(Q(format->GetName()));
  }
  // Three cases: no name asked for picks the first entry, or -1 when the list is empty; a name
  // asked for picks its entry, or -1 when findText does not find it.
  FormatName->setCurrentIndex(chosen.empty() ? (FormatName->count() > 0 ? 0 : -1) : FormatName->findText(Q(chosen)));
  if (const TAuxFileExportFormatData* format = ChosenFormat()) hooks_.Show(*format);
}

// Looks the description up by name on each call instead of keeping a pointer, which would dangle
// after a delete or could go stale after a load. The false argument keeps the lookup from creating
// one.
TAuxFileExportFormatData* TExportFormatNames::ChosenFormat() const {
  if (!caseModel_ || FormatName->currentIndex() < 0) return nullptr;
  return caseModel_->FindExportFormat(family_, FormatName->currentText().toStdString(), false);
}

bool TExportFormatNames::SaveFormatAs(const std::string& name) {
  // The true argument makes the description when the name is new; a null result is how a missing
  // case or a refused name reaches the caller.
  TAuxFileExportFormatData* format = caseModel_ ? caseModel_->FindExportFormat(family_, name, true) : nullptr;
  if (!format) return false;
  // Store must come before FillFormatNames, which shows the description again: the other way
  // round, its old content would replace the user's edits before they were saved.
  hooks_.Store(*format);
  FillFormatNames(format->GetName());
  return true;
}

bool TExportFormatNames::RenameFormat(const std::string& name) {
  TAuxFileExportFormatData* format = ChosenFormat();
  if (!format || TrimBlankView(name).empty()) return false;
  const TAuxFileExportFormatData* other = caseModel_->FindExportFormat(family_, name, false);
  // Finding the chosen description itself is no clash, so giving it the name it already has
  // succeeds.
  if (other && other != format) return false;
  format->SetName(TrimBlankView(name));
  FillFormatNames(format->GetName());
  return true;
}

bool TExportFormatNames::DeleteFormat() {
  const TAuxFileExportFormatData* format = ChosenFormat();
  if (!format || !caseModel_->RemoveExportFormat(family_, format->GetName())) return false;
  // Chooses the first remaining description. When the last one has been deleted the box is empty,
  // and the dialog keeps showing its working copy, which can still be saved under a new name.
  FillFormatNames(std::string());
  return true;
}

bool TExportFormatNames::SaveFormatToAux(const std::string& name, const std::string& fileName,
                                         std::string& errorText) {
  errorText.clear();
  if (!caseModel_ || TrimBlankView(name).empty()) return false;
  const std::string trimmed(TrimBlankView(name));
  // A temporary description takes the shown content, so the case's list is not touched; it is
  // freed on return. Its class has to match the family, since the writer is given both.
  std::unique_ptr<TAuxFileExportFormatData> written;
  if (&family_ == &TKMLExportFormatData::StaticClass()) written = std::make_unique<TKMLExportFormatData>(trimmed);
  else if (&family_ == &TAuxFileExportFormatDisplay::StaticClass())
    written = std::make_unique<TAuxFileExportFormatDisplay>(trimmed);
  else written = std::make_unique<TAuxFileExportFormatData>(trimmed);
  hooks_.Store(*written);
  return WriteExportFormatsAuxFile(fileName, *caseModel_, {written.get()}, family_, errorText);
}

bool TExportFormatNames::LoadFormatsFromAux(const std::string& fileName, std::string& errorText) {
  errorText.clear();
  if (!caseModel_) return false;
  // The options hold only a pointer to this list, so it must live until LoadAuxDataFile has
  // returned.
  const TKyClassList only = {&family_};
  TAuxLoadOptions options;
  options.SectionKinds = AuxSectionData;
  options.Classes = &only;
  TKyGenericDataModel* model = caseModel_;
  if (!LoadAuxDataFile(fileName, model, errorText, nullptr, options)) return false;
  const std::string chosen = FormatName->currentText().toStdString();
  // Tries to keep the name that was chosen, now with the content the file may have given it. If
  // nothing is chosen afterwards, the second call falls back to the first description.
  FillFormatNames(chosen);
  if (FormatName->currentIndex() < 0) FillFormatNames(std::string());
  return true;
}

// Builds the widgets, connects them, installs the default choosers and only then shows a
// description. A null typeModel falls back to the case for the object types and field captions.
TAuxFileExportFormatForm::TAuxFileExportFormatForm(QWidget* owner, TKyDataModel* caseModel,
                                                   const TKyObjectClass& family, const TKyGenericDataModel* typeModel,
                                                   TKyGenericDataModel* displayModel)
    : QDialog(owner),
      caseModel_(caseModel),
      family_(family),
      typeModel_(typeModel ? typeModel : caseModel),
      displayModel_(displayModel),
      shown_(std::string()) {
  setObjectName(IsDisplayFamily() ? "TDisplayAuxFileExportFormatForm" : "TAuxFileExportFormatForm");
  setWindowTitle(IsDisplayFamily() ? tr("Display Objects Export Format Description")
                                   : tr("AUX Export Format Description"));
  auto* layout = new QVBoxLayout(this);

  // The named descriptions.
  TExportFormatNames::THooks hooks;
  hooks.Show = [this](const TAuxFileExportFormatData& format) { ShowFormat(format); };
  hooks.Store = [this](TAuxFileExportFormatData& format) { ExportFormatDialogCopy(shown_, format); };
  hooks.ShowNew = [this] {
    const TAuxFileExportFormatData defaults{std::string()};
    ShowFormat(defaults);
  };
  // Calls the member when a button is clicked, not now: AskFileName is assigned further down, and
  // a caller may replace it later. Both the name bar and Execute then use the replacement.
  hooks.AskFileName = [this](bool saving) { return AskFileName(saving); };
  names_ = new TExportFormatNames(this, caseModel_, family_, std::move(hooks));
  layout->addWidget(names_);

  // The blocks on the left, the chosen block's fields and SUBDATA types on the right.
  auto* body = new QHBoxLayout;
  auto* blocks = new QGroupBox(tr("Object Types"), this);
  auto* blocksLayout = new QVBoxLayout(blocks);
  BlockGrid = new QTableWidget(0, 2, blocks);
  BlockGrid->setHorizontalHeaderLabels({tr("Object Type"), tr("Filter")});
  BlockGrid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  BlockGrid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Interactive);
  BlockGrid->setColumnWidth(1, 150);
  BlockGrid->verticalHeader()->setVisible(false);
  BlockGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  BlockGrid->setSelectionMode(QAbstractItemView::SingleSelection);
  BlockGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  BlockGrid->setMinimumSize(320, 300);
  blocksLayout->addWidget(BlockGrid, 1);
  auto* blockButtons = new QHBoxLayout;
  InsertObjectType = new QPushButton(tr("Insert Object Type"), blocks);
  MoveUp = new QPushButton(tr("Move Up"), blocks);
  MoveDown = new QPushButton(tr("Move Down"), blocks);
  DeleteObjectType = new QPushButton(tr("Delete Object Type"), blocks);
  for (QPushButton* button : {InsertObjectType, MoveUp, MoveDown, DeleteObjectType}) blockButtons->addWidget(button);
  blocksLayout->addLayout(blockButtons);
  body->addWidget(blocks, 1);

  auto* fieldsPanel = new QWidget(this);
  auto* fieldsLayout = new QVBoxLayout(fieldsPanel);
  fieldsLayout->setContentsMargins(0, 0, 0, 0);
  ObjectTypeLabel = new QLabel(tr("Object Type and Filter"), fieldsPanel);
  ObjectTypeLabel->setWordWrap(true);
  fieldsLayout->addWidget(ObjectTypeLabel);
  auto* fieldsBox = new QGroupBox(tr("Fields"), fieldsPanel);
  auto* fieldsBoxLayout = new QVBoxLayout(fieldsBox);
  FieldsList = new QListWidget(fieldsBox);
  FieldsList->setMinimumSize(260, 180);
  ModifyFields = new QPushButton(tr("Modify..."), fieldsBox);
  ModifyFields->setObjectName("ModifyFields");
  fieldsBoxLayout->addWidget(FieldsList, 1);
  fieldsBoxLayout->addWidget(ModifyFields, 0, Qt::AlignLeft);
  fieldsLayout->addWidget(fieldsBox, 2);
  auto* subDataBox = new QGroupBox(tr("SubData"), fieldsPanel);
  auto* subDataLayout = new QVBoxLayout(subDataBox);
  SubDataList = new QListWidget(subDataBox);
  SubDataList->setMinimumHeight(80);
  ModifySubData = new QPushButton(tr("Modify..."), subDataBox);
  ModifySubData->setObjectName("ModifySubData");
  subDataLayout->addWidget(SubDataList, 1);
  subDataLayout->addWidget(ModifySubData, 0, Qt::AlignLeft);
  fieldsLayout->addWidget(subDataBox, 1);
  body->addWidget(fieldsPanel, 1);
  layout->addLayout(body, 1);

  // The number format, the whole-case format, the execute button.
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(new QLabel(tr("Total Digits"), this));
  Digits = new QSpinBox(this);
  Digits->setRange(1, 30);
  bottom->addWidget(Digits);
  bottom->addWidget(new QLabel(tr("Dec Places"), this));
  ROD = new QSpinBox(this);
  ROD->setRange(0, 15);
  bottom->addWidget(ROD);
  bottom->addStretch(1);
  CompleteCase = new QPushButton(tr("Create Format for Complete Case"), this);
  CompleteCase->setVisible(!IsDisplayFamily());
  bottom->addWidget(CompleteCase);
  layout->addLayout(bottom);
  auto* buttons = new QDialogButtonBox(this);
  ExecuteButton = buttons->addButton(tr("Create the AUX File..."), QDialogButtonBox::ActionRole);
  // The display family has nothing to write without a diagram, and Execute returns false in that
  // case as well.
  ExecuteButton->setEnabled(!IsDisplayFamily() || displayModel_ != nullptr);
  buttons->addButton(QDialogButtonBox::Ok);
  layout->addWidget(buttons);
  // Accepting only closes the dialog. Edits reach the case's list through the name bar's "Save"
  // and "Save As", not through this button.
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

  connect(BlockGrid, &QTableWidget::currentCellChanged, this, [this](int row) { ShowBlock(row); });
  connect(InsertObjectType, &QPushButton::clicked, this, [this] {
    int treeIndex = -1;
    if (const TKyObjectClass* cls = ChooseObjectType(typeModel_, this, treeIndex)) InsertBlock(*cls);
  });
  connect(MoveUp, &QPushButton::clicked, this, [this] { MoveBlock(-1); });
  connect(MoveDown, &QPushButton::clicked, this, [this] { MoveBlock(1); });
  connect(DeleteObjectType, &QPushButton::clicked, this, [this] { DeleteBlock(); });
  connect(ModifyFields, &QPushButton::clicked, this, [this] {
    const int row = ChosenRow();
    if (row < 0) return;
    TDataBlockDescription& block = shown_.Blocks[static_cast<std::size_t>(row)];
    // The chooser is given the block's own field list by reference. ShowBlock then lists the new
    // fields, and runs only when the chooser reports acceptance.
    if (block.ObjectClass && ChooseFields(block.Fields, *block.ObjectClass)) ShowBlock(row);
  });
  connect(ModifySubData, &QPushButton::clicked, this, [this] {
    const int row = ChosenRow();
    if (row < 0) return;
    TDataBlockDescription& block = shown_.Blocks[static_cast<std::size_t>(row)];
    if (block.ObjectClass && ChooseSubData(block.SubData, *block.ObjectClass)) ShowBlock(row);
  });
  connect(Digits, &QSpinBox::valueChanged, this, [this] { StoreNumberFormat(); });
  connect(ROD, &QSpinBox::valueChanged, this, [this] { StoreNumberFormat(); });
  connect(CompleteCase, &QPushButton::clicked, this, [this] { CreateFormatForCompleteCase(); });
  connect(ExecuteButton, &QPushButton::clicked, this, [this] {
    std::string error;
    if (!Execute(error) && !error.empty()) KyShowMessage(UTF8ToWide(error), false);
  });

  AskFileName = [this](bool saving) {
    const QString filter = tr("Korvanto Auxiliary Files (*.aux)");
    const QString file = saving ? QFileDialog::getSaveFileName(this, tr("Save Data To"), QString(), filter)
                                : QFileDialog::getOpenFileName(this, tr("Load AUX"), QString(), filter);
    std::string name = file.toStdString();
    // Adds the extension only when saving and only when there is none: "export" becomes
    // "export.aux", while "export.txt" stays as typed.
    if (saving && !name.empty() && std::filesystem::path(name).extension().empty()) name += ".aux";
    return name;
  };
  ChooseFields = [this](TSGFieldList& fields, const TKyObjectClass& cls) {
    TKySelectFields chooser(this, typeModel_, fields, cls);
    return chooser.exec() == QDialog::Accepted;
  };
  ChooseSubData = [this](std::vector<const TKyObjectClass*>& subData, const TKyObjectClass& cls) {
    std::vector<std::string> offered;
    for (const TKyObjectClass* sub : cls.GetSubDataClasses())
      if (sub) offered.push_back(sub->objectName());
    // The chooser works on a copy of the names, so Cancel leaves the block's own list untouched.
    // On acceptance the chosen names are joined with commas and turned back into classes against
    // cls, replacing the whole list.
    std::vector<std::string> chosen;
    for (const TKyObjectClass* sub : subData) chosen.push_back(sub->objectName());
    TKySelectSubData chooser(this, chosen, offered);
    if (chooser.exec() != QDialog::Accepted) return false;
    std::string text;
    for (const std::string& name : chosen) text += (text.empty() ? "" : ",") + name;
    subData = ExportBlockSubDataFromText(cls, text, nullptr);
    return true;
  };

  // Has to come last, because showing a description touches the grid, the lists and the number
  // boxes. The start values go in first and stay if the case has no description of the family;
  // otherwise the first one replaces them.
  names_->NewFormat();
  names_->FillFormatNames(std::string());
}

bool TAuxFileExportFormatForm::IsDisplayFamily() const {
  return &family_ == &TAuxFileExportFormatDisplay::StaticClass();
}

void TAuxFileExportFormatForm::ShowFormat(const TAuxFileExportFormatData& format) {
  ExportFormatDialogCopy(format, shown_);
  {
    // StoreNumberFormat reads both boxes, so without the blockers setting the first would write
    // the second's old value into shown_. Blocking also keeps a value outside a box's range intact
    // in shown_: 40 total digits displays as 30 but stays 40 until the user changes either box.
    const QSignalBlocker quietDigits(Digits);
    const QSignalBlocker quietDecimals(ROD);
    Digits->setValue(format.TotalDigits);
    ROD->setValue(format.DecimalPlaces);
  }
  FillBlockGrid(shown_.Blocks.empty() ? -1 : 0);
}

void TAuxFileExportFormatForm::StoreNumberFormat() {
  shown_.TotalDigits = Digits->value();
  shown_.DecimalPlaces = ROD->value();
}

// Rebuilds the rows from shown_.Blocks, keeping row i equal to block i, which the other methods
// rely on. It has to run after each insertion, move or deletion, because the filter boxes remember
// the row they were made for.
void TAuxFileExportFormatForm::FillBlockGrid(int chosenRow) {
  {
    const QSignalBlocker quiet(BlockGrid);
    BlockGrid->setRowCount(0);
    for (std::size_t i = 0; i < shown_.Blocks.size(); ++i) {
      const TDataBlockDescription& block = shown_.Blocks[i];
      const int row = static_cast<int>(i);
      BlockGrid->insertRow(row);
      BlockGrid->setItem(row, 0,
                         new QTableWidgetItem(block.ObjectClass ? QString::fromStdU16String(
                                                                      block.ObjectClass->objectNamePretty())
                                                                : QString()));
      auto* filter = new QComboBox(BlockGrid);
      filter->setEditable(true);
      for (const char* text : kExportFormatDialogFilters) filter->addItem(QString::fromLatin1(text));
      // Set before the signal is connected. Filling the box and setting its text both change the
      // current text, and with the connection in place the first item, "All", would be written
      // over the block's filter.
      filter->setCurrentText(ExportFormatDialogFilterText(block));
      connect(filter, &QComboBox::currentTextChanged, this,
              [this, row](const QString& text) { SetBlockFilter(row, text); });
      BlockGrid->setCellWidget(row, 1, filter);
    }
    if (chosenRow >= 0 && chosenRow < BlockGrid->rowCount()) BlockGrid->setCurrentCell(chosenRow, 0);
  }
  // Called directly because the blocker held back currentCellChanged; the panel would otherwise
  // still describe the block chosen before.
  ShowBlock(ChosenRow());
}

int TAuxFileExportFormatForm::ChosenRow() const {
  const int row = BlockGrid->currentRow();
  // Checks the grid's row against the blocks, so a result other than -1 can be used as an index
  // into shown_.Blocks.
  return row >= 0 && row < static_cast<int>(shown_.Blocks.size()) ? row : -1;
}

// Runs on each change of the text, so also on each key typed: on the way to "All", the text "Al"
// briefly makes a filter named "Al". The fixed texts are compared with case, so "selected" is
// taken as the name of a filter.
void TAuxFileExportFormatForm::SetBlockFilter(int row, const QString& text) {
  if (row < 0 || row >= static_cast<int>(shown_.Blocks.size())) return;
  TDataBlockDescription& block = shown_.Blocks[static_cast<std::size_t>(row)];
  const std::string chosen(TrimBlankView(text.toStdString()));
  // Cleared first, so that switching from a named filter to one of the fixed choices leaves no old
  // name behind.
  block.FilterName.clear();
  if (chosen.empty() || chosen == kExportFormatDialogFilters[0]) {
    block.FilterKind = KyFilterKindAll;
  } else if (chosen == kExportFormatDialogFilters[1]) {
    block.FilterKind = KyFilterKindSelected;
  } else {
    block.FilterKind = KyFilterKindFilter;
    if (chosen != kExportFormatDialogFilters[2]) block.FilterName = chosen;
  }
  // A filter box can change in a row that is not the current one; the panel is refreshed only when
  // it describes this block.
  if (row == ChosenRow()) ShowBlock(row);
}

// Fills the panel from the block at the row and sets which buttons apply. A row outside the
// blocks, such as -1 for an empty description, or a block without an object type clears and
// disables the panel.
void TAuxFileExportFormatForm::ShowBlock(int row) {
  FieldsList->clear();
  SubDataList->clear();
  const TDataBlockDescription* block =
      row >= 0 && row < static_cast<int>(shown_.Blocks.size()) ? &shown_.Blocks[static_cast<std::size_t>(row)] : nullptr;
  const bool shown = block && block->ObjectClass;
  ObjectTypeLabel->setEnabled(shown);
  FieldsList->setEnabled(shown);
  ModifyFields->setEnabled(shown);
  // The test of shown comes first because block may be null here.
  const bool offersSubData = shown && !block->ObjectClass->GetSubDataClasses().empty();
  SubDataList->setEnabled(offersSubData);
  ModifySubData->setEnabled(offersSubData);
  MoveUp->setEnabled(shown && row > 0);
  // With three blocks, row 2 gives 3 < 3, so the last block cannot move down, just as row 0 cannot
  // move up.
  MoveDown->setEnabled(shown && row + 1 < static_cast<int>(shown_.Blocks.size()));
  DeleteObjectType->setEnabled(shown);
  if (!shown) {
    ObjectTypeLabel->setText(tr("Object Type and Filter"));
    return;
  }
  const TKyObjectClass& cls = *block->ObjectClass;
  ObjectTypeLabel->setText(QString::fromStdU16String(cls.objectNamePretty()) + tr(" (Filter: ") +
                           ExportFormatDialogFilterText(*block) + ")");
  if (block->Fields.Empty()) {
    FieldsList->addItem(tr("Click on ") + ModifyFields->text() + tr(" to add fields"));
  } else {
    for (const TSGFieldTypeBusLoc& field : block->Fields) {
      int highest = 0;
      const std::u16string caption = cls.SGGetFieldAvail(field.FieldType, field.Location, highest, typeModel_);
      // The caption is resolved against the type model. When it comes back empty, the field's
      // variable name is listed instead, so the list keeps one entry per field.
      FieldsList->addItem(caption.empty() ? Q(std::string(KyFieldCapRec(field.FieldType).VariableName))
                                          : QString::fromStdU16String(caption));
    }
  }
  for (const TKyObjectClass* sub : block->SubData) SubDataList->addItem(Q(sub->objectName()));
}

void TAuxFileExportFormatForm::InsertBlock(const TKyObjectClass& cls) {
  const int row = ChosenRow();
  // With row 1 chosen the new block goes in at index 2, directly after it. With none chosen it
  // goes to the end, which is also index 0 of an empty description.
  const std::size_t at = row < 0 ? shown_.Blocks.size() : static_cast<std::size_t>(row) + 1;
  TDataBlockDescription block;
  block.ObjectClass = &cls;
  shown_.Blocks.insert(shown_.Blocks.begin() + static_cast<std::ptrdiff_t>(at), std::move(block));
  FillBlockGrid(static_cast<int>(at));
}

bool TAuxFileExportFormatForm::MoveBlock(int delta) {
  const int row = ChosenRow();
  const int to = row + delta;
  // Row has to be tested on its own: with none chosen, -1 + 1 gives 0, which would pass as a
  // target.
  if (row < 0 || to < 0 || to >= static_cast<int>(shown_.Blocks.size())) return false;
  std::swap(shown_.Blocks[static_cast<std::size_t>(row)], shown_.Blocks[static_cast<std::size_t>(to)]);
  FillBlockGrid(to);
  return true;
}

bool TAuxFileExportFormatForm::DeleteBlock() {
  const int row = ChosenRow();
  if (row < 0) return false;
  shown_.Blocks.erase(shown_.Blocks.begin() + row);
  // Keeps the choice at the same position, now the next block. Deleting row 2 of three gives
  // min(2, 1) = 1, the new last block; deleting the only one gives min(0, -1) = -1, no choice.
  FillBlockGrid(std::min(row, static_cast<int>(shown_.Blocks.size()) - 1));
  return true;
}

void TAuxFileExportFormatForm::CreateFormatForCompleteCase() {
  if (!caseModel_ || IsDisplayFamily()) return;
  // Works on the copy being edited, so a named description that is chosen stays as it was until it
  // is saved.
  FillExportFormatForCompleteCase(shown_, *caseModel_);
  FillBlockGrid(shown_.Blocks.empty() ? -1 : 0);
}

bool TAuxFileExportFormatForm::Execute(std::string& errorText) {
  errorText.clear();
  TKyGenericDataModel* model = IsDisplayFamily() ? displayModel_ : caseModel_;
  // Returns with errorText still empty, as a cancelled file question does, so the button's slot
  // shows no message in either case.
  if (!model || !SaveData) return false;
  const std::string file = AskFileName(true);
  if (file.empty()) return false;
  return SaveData(*model, shown_, file, errorText);
}

}  // namespace ky
