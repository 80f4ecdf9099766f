/*
 * Lets the user choose what a KML export contains: which object types, which of their objects,
 * which fields and the number format. A grid has one row for each class of KMLObjectClasses(), and
 * row number and class index must stay equal. TExportFormatNames manages the named formats and
 * reaches the controls through hooks: ShowFormat fills them from a stored format, StoreFormat
 * reads them back through Blocks(), and ShowStartValues resets them. Accepting just closes the
 * dialog; the choices are then read through Blocks(), Digits() and Decimals().
 */
#include "oneline/geography/forms/KmlExportDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "files/AuxGrammar.h"
#include "files/CustomAuxFileData.h"
#include "files/ExportFormatsAux.h"
#include "foundation/StringClass.h"
#include "objects/ExplorerNodeTable.h"
#include "objects/ExportFormats.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyDataModel.h"
#include "objects/KyGenericDataModel.h"
#include "objects/KyObjectText.h"
#include "ui/MessageSink.h"
#include "ui/forms/QtText.h"

namespace ky {

namespace {

// A row's caption: the leaf of the display explorer's node for the type ("Transmission
// Lines", "Transformers"), which tells apart the types that share a display object name.
QString KmlExportDialogTypeCaption(const TKyObjectClass& cls) {
  for (const TGUINodeIDInformationRecord& node : GUINodeIDInformation()) {
    // Skips nodes outside the display range and nodes without a type name; that null test has to
    // come before the comparison. The first match wins.
    if (node.ID < KyNodeIDFirstDisplay || !node.ObjectTypeName || cls.ClassName() != node.ObjectTypeName) continue;
    const std::u16string_view path(node.DefaultPath);
    const std::size_t slash = path.rfind(u'\\');
    // Keeps what follows the last backslash: in "X\Transformers" it stands at 1, so the text from
    // 2 on, "Transformers", is returned. A path without one is used whole.
    return QString::fromStdU16String(std::u16string(slash == std::u16string_view::npos ? path : path.substr(slash + 1)));
  }
  // Fallback for a class that no display node names.
  return QString::fromStdU16String(cls.objectNamePretty());
}

}  // namespace

const std::vector<const TKyObjectClass*>& TKMLExportFormatForm::KMLObjectClasses() { return KyKMLObjectClasses(); }

TKMLExportFormatForm::TKMLExportFormatForm(QWidget* owner, TKyDataModel* caseModel)
    : QDialog(owner), caseModel_(caseModel) {
  setObjectName("TKMLExportFormatForm");
  setWindowTitle(tr("Export One-Line to KML Format"));
  auto* layout = new QVBoxLayout(this);
  TExportFormatNames::THooks hooks;
  hooks.Show = [this](const TAuxFileExportFormatData& format) { ShowFormat(format); };
  hooks.Store = [this](TAuxFileExportFormatData& format) { StoreFormat(format); };
  hooks.ShowNew = [this] { ShowStartValues(); };
  // Reads the AskFileName member when it is called, not now, so the member can be assigned further
  // down or replaced later.
  hooks.AskFileName = [this](bool saving) { return AskFileName(saving); };
  names_ = new TExportFormatNames(this, caseModel_, TKMLExportFormatData::StaticClass(), std::move(hooks));
  FormatName = names_->FormatName;
  layout->addWidget(names_);
  layout->addWidget(new QLabel(tr("Object types to export, which of their objects and the fields each lists "
                                  "(variable names, separated by commas):"),
                               this));
  Grid = new QTableWidget(0, 3, this);
  Grid->setHorizontalHeaderLabels({tr("Object Type"), tr("Filter"), tr("Fields")});
  Grid->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
  Grid->verticalHeader()->setVisible(false);
  for (const TKyObjectClass* cls : KMLObjectClasses()) {
    const int row = Grid->rowCount();
    Grid->insertRow(row);
    auto* type = new QTableWidgetItem(KmlExportDialogTypeCaption(*cls));
    // Blocks() finds the class through this number, while ShowStartValues and ShowFormat use the
    // row itself. Both agree as long as the rows keep the order in which they are added.
    type->setData(Qt::UserRole, row);
    // Leaving out the editable flag keeps the caption fixed while its check box still works.
    type->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    Grid->setItem(row, 0, type);
    auto* filter = new QComboBox(Grid);
    // The positions 0, 1 and 2 are translated to filter kinds in Blocks() and back in ShowFormat;
    // a change of order must be made in all three.
    filter->addItems({tr("All"), tr("Selected"), tr("Area/Zone Filter")});
    Grid->setCellWidget(row, 1, filter);
    Grid->setItem(row, 2, new QTableWidgetItem());
  }
  Grid->setWordWrap(false);
  Grid->resizeColumnsToContents();
  Grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  Grid->setMinimumSize(560, 380);
  layout->addWidget(Grid);
  auto* formats = new QFormLayout;
  TotalDigits = new QSpinBox(this);
  TotalDigits->setRange(1, 30);
  DecimalPlaces = new QSpinBox(this);
  DecimalPlaces->setRange(0, 15);
  formats->addRow(tr("Total Digits"), TotalDigits);
  formats->addRow(tr("Decimal Places"), DecimalPlaces);
  layout->addLayout(formats);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
  buttons->addButton(tr("Create KML File"), QDialogButtonBox::AcceptRole);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  AskFileName = [this](bool saving) {
    const QString filter = tr("Korvanto Auxiliary Files (*.aux)");
    const QString file = saving ? QFileDialog::getSaveFileName(this, tr("Save AUX"), QString(), filter)
                                : QFileDialog::getOpenFileName(this, tr("Load AUX"), QString(), filter);
    std::string name = file.toStdString();
    // Adds the extension just when saving under a name without one: "lines" becomes "lines.aux",
    // "lines.v2" stays. An empty name means cancelled and must remain empty.
    if (saving && !name.empty() && std::filesystem::path(name).extension().empty()) name += ".aux";
    return name;
  };
  // The hooks work on Grid, TotalDigits and DecimalPlaces, so this call waits until those exist.
  names_->NewFormat();
  names_->FillFormatNames(std::string());
}

// Resets every control: three common types ticked, all filters at "All", no fields, 8 digits with
// 2 decimals. Rows are visited one by one so that nothing of an earlier format remains.
void TKMLExportFormatForm::ShowStartValues() {
  for (int row = 0; row < Grid->rowCount(); ++row) {
    const std::string& name = KMLObjectClasses()[static_cast<std::size_t>(row)]->ClassName();
    const bool byDefault = name == "TBusObject" || name == "TSubstationObject" || name == "TACTransmissionLineObject";
    Grid->item(row, 0)->setCheckState(byDefault ? Qt::Checked : Qt::Unchecked);
    if (auto* filter = qobject_cast<QComboBox*>(Grid->cellWidget(row, 1))) filter->setCurrentIndex(0);
    Grid->item(row, 2)->setText(QString());
  }
  TotalDigits->setValue(8);
  DecimalPlaces->setValue(2);
}

// Counterpart of StoreFormat. Types without a block in the format are unticked, and their filter
// and fields are cleared rather than left from the format shown before.
void TKMLExportFormatForm::ShowFormat(const TAuxFileExportFormatData& format) {
  for (int row = 0; row < Grid->rowCount(); ++row) {
    const TKyObjectClass* cls = KMLObjectClasses()[static_cast<std::size_t>(row)];
    // The grid has one row for a type, so the first block of that class fills it.
    const auto block = std::find_if(format.Blocks.begin(), format.Blocks.end(),
                                    [cls](const TDataBlockDescription& b) { return b.ObjectClass == cls; });
    const bool used = block != format.Blocks.end();
    Grid->item(row, 0)->setCheckState(used ? Qt::Checked : Qt::Unchecked);
    // used is tested first because block is the end iterator otherwise. Filter kinds other than
    // the two named here show as "All".
    if (auto* filter = qobject_cast<QComboBox*>(Grid->cellWidget(row, 1)))
      filter->setCurrentIndex(!used                                       ? 0
                              : block->FilterKind == KyFilterKindSelected ? 1
                              : block->FilterKind == KyFilterKindFilter   ? 2
                                                                          : 0);
    // Joined with commas, which is the form Blocks() takes apart again; an unused type gives an
    // empty text.
    QStringList names;
    if (used)
      for (const TSGFieldTypeBusLoc& field : block->Fields)
        names << QString::fromUtf8(KyFieldCapRec(field.FieldType).VariableName.data(),
                                   static_cast<int>(KyFieldCapRec(field.FieldType).VariableName.size()));
    Grid->item(row, 2)->setText(names.join(QStringLiteral(", ")));
  }
  TotalDigits->setValue(format.TotalDigits);
  DecimalPlaces->setValue(format.DecimalPlaces);
}

void TKMLExportFormatForm::StoreFormat(TAuxFileExportFormatData& format) const {
  // Blocks are replaced, not merged, so a type unticked since the last save disappears from the
  // format.
  format.Blocks.clear();
  // Called without a list for unknown names, so a field name that isn't recognised is left out of
  // the stored format.
  for (const TKMLExportBlock& shown : Blocks()) {
    TDataBlockDescription block;
    block.ObjectClass = shown.ObjectClass;
    block.FilterKind = shown.FilterKind;
    block.Fields = shown.Fields;
    format.Blocks.push_back(std::move(block));
  }
  format.TotalDigits = Digits();
  format.DecimalPlaces = Decimals();
}

// Reads the ticked rows in grid order. Field names that match no field type are added to unknown
// when the caller passes a list and are dropped otherwise. A ticked type without fields still
// gives a block.
std::vector<TKMLExportBlock> TKMLExportFormatForm::Blocks(std::vector<std::string>* unknown) const {
  std::vector<TKMLExportBlock> blocks;
  for (int row = 0; row < Grid->rowCount(); ++row) {
    const QTableWidgetItem* type = Grid->item(row, 0);
    if (!type || type->checkState() != Qt::Checked) continue;
    TKMLExportBlock block;
    block.ObjectClass = KMLObjectClasses()[static_cast<std::size_t>(type->data(Qt::UserRole).toInt())];
    const auto* filter = qobject_cast<QComboBox*>(Grid->cellWidget(row, 1));
    const int choice = filter ? filter->currentIndex() : 0;
    block.FilterKind = choice == 1 ? KyFilterKindSelected : choice == 2 ? KyFilterKindFilter : KyFilterKindAll;
    const std::string fields = Grid->item(row, 2) ? Grid->item(row, 2)->text().toStdString() : std::string();
    std::size_t start = 0;
    // For "A,,B" the parts start at 0, 2 and 3: "A", an empty one that is skipped, and "B", which
    // ends the loop as no comma follows. The <= admits a start equal to the length, as after the
    // comma of "A,", where substr still yields an empty text.
    while (start <= fields.size()) {
      const std::size_t comma = fields.find(',', start);
      // Trimming lets the names be typed with or without spaces after the commas.
      const std::string name = TrimCopy(fields.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
      if (!name.empty()) {
        if (const auto field = FindFieldTypeByVariableName(name)) block.Fields.AddField(*field, 0);
        else if (unknown) unknown->push_back(name);
      }
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
    blocks.push_back(std::move(block));
  }
  return blocks;
}

// The spin boxes limit the results to 1 to 30 digits and 0 to 15 decimals, so callers get values
// within those ranges.
int TKMLExportFormatForm::Digits() const { return TotalDigits->value(); }
int TKMLExportFormatForm::Decimals() const { return DecimalPlaces->value(); }

}  // namespace ky
