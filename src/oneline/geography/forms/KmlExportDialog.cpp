#include "oneline/geography/forms/KmlExportDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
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
#include <optional>

#include "foundation/StringClass.h"
#include "objects/ExportFormats.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyDataModel.h"
#include "objects/KyGenericDataModel.h"
#include "objects/KyObjectText.h"
#include "oneline/casegroups/AreaZoneSymbols.h"
#include "oneline/casegroups/InterfaceObjects.h"
#include "oneline/casegroups/SubstationSymbol.h"
#include "oneline/casesymbols/CaseBranchSymbols.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/casesymbols/CaseDeviceSymbols.h"
#include "oneline/casesymbols/CaseMultiLineSymbols.h"
#include "oneline/casesymbols/CaseThreeWindingSymbol.h"
#include "ui/MessageSink.h"
#include "ui/forms/QtText.h"

namespace ky {

const std::vector<const TKyObjectClass*>& TKMLExportFormatForm::KMLObjectClasses() {
  static const std::vector<const TKyObjectClass*> classes = {
      &TBusObject::StaticClass(),   &TSubstationObject::StaticClass(),    &TAreaObject::StaticClass(),
      &TLoadObject::StaticClass(),  &TGenObject::StaticClass(),           &TSwitchedShuntObject::StaticClass(),
      &TACTransmissionLineObject::StaticClass(), &TDCLineObject::StaticClass(), &TTransformerObject::StaticClass(),
      &TZoneObject::StaticClass(),  &T3WXformerObject::StaticClass(),     &TInterfaceObject::StaticClass()};
  return classes;
}

TKMLExportFormatForm::TKMLExportFormatForm(QWidget* owner, TKyDataModel* caseModel)
    : QDialog(owner), caseModel_(caseModel) {
  setObjectName("TKMLExportFormatForm");
  setWindowTitle(tr("Export One-Line to KML Format"));
  auto* layout = new QVBoxLayout(this);
  auto* named = new QHBoxLayout;
  named->addWidget(new QLabel(tr("Name:  "), this));
  FormatName = new QComboBox(this);
  FormatName->setMinimumWidth(180);
  named->addWidget(FormatName, 1);
  auto* saveAs = new QPushButton(tr("Save As"), this);
  auto* rename = new QPushButton(tr("Rename"), this);
  auto* remove = new QPushButton(tr("Delete"), this);
  auto* save = new QPushButton(tr("Save"), this);
  for (QPushButton* button : {saveAs, rename, remove, save}) {
    button->setEnabled(caseModel_ != nullptr);
    named->addWidget(button);
  }
  layout->addLayout(named);
  layout->addWidget(new QLabel(tr("Object types to export, which of their objects and the fields each lists "
                                  "(variable names, separated by commas):"),
                               this));
  Grid = new QTableWidget(0, 3, this);
  Grid->setHorizontalHeaderLabels({tr("Object Type"), tr("Filter"), tr("Fields")});
  Grid->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
  Grid->verticalHeader()->setVisible(false);
  for (const TKyObjectClass* cls : KMLObjectClasses()) {
    const std::string name = cls->ClassName();
    const int row = Grid->rowCount();
    Grid->insertRow(row);
    auto* type = new QTableWidgetItem(QString::fromStdU16String(cls->objectNamePretty()));
    type->setData(Qt::UserRole, row);
    type->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    const bool byDefault = name == "TBusObject" || name == "TSubstationObject" || name == "TACTransmissionLineObject";
    type->setCheckState(byDefault ? Qt::Checked : Qt::Unchecked);
    Grid->setItem(row, 0, type);
    auto* filter = new QComboBox(Grid);
    filter->addItems({tr("All"), tr("Selected"), tr("Area/Zone Filter")});
    Grid->setCellWidget(row, 1, filter);
    Grid->setItem(row, 2, new QTableWidgetItem());
  }
  Grid->resizeColumnsToContents();
  Grid->setMinimumSize(560, 380);
  layout->addWidget(Grid);
  auto* formats = new QFormLayout;
  TotalDigits = new QSpinBox(this);
  TotalDigits->setRange(1, 30);
  TotalDigits->setValue(8);
  DecimalPlaces = new QSpinBox(this);
  DecimalPlaces->setRange(0, 15);
  DecimalPlaces->setValue(2);
  formats->addRow(tr("Total Digits"), TotalDigits);
  formats->addRow(tr("Decimal Places"), DecimalPlaces);
  layout->addLayout(formats);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
  buttons->addButton(tr("Create KML File"), QDialogButtonBox::AcceptRole);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  const auto askName = [](const QString& present) {
    return KyInputQuery(u"KML Export Format", u"Name of the export format", present.toStdString());
  };
  connect(saveAs, &QPushButton::clicked, this, [this, askName] {
    if (const std::optional<std::string> name = askName(FormatName->currentText())) SaveFormatAs(*name);
  });
  connect(save, &QPushButton::clicked, this, [this, askName] {
    if (ChosenFormat()) {
      SaveFormatAs(FormatName->currentText().toStdString());
    } else if (const std::optional<std::string> name = askName(QString())) {
      SaveFormatAs(*name);
    }
  });
  connect(rename, &QPushButton::clicked, this, [this, askName] {
    if (!ChosenFormat()) return;
    if (const std::optional<std::string> name = askName(FormatName->currentText()); name && !RenameFormat(*name))
      KyShowMessage(u"An export format of that name exists already, or the name is blank.", false);
  });
  connect(remove, &QPushButton::clicked, this, [this] { DeleteFormat(); });
  connect(FormatName, &QComboBox::currentTextChanged, this, [this] {
    if (const TAuxFileExportFormatData* format = ChosenFormat()) ShowFormat(*format);
  });
  FillFormatNames(std::string());
}

void TKMLExportFormatForm::FillFormatNames(const std::string& chosen) {
  const QSignalBlocker quiet(FormatName);
  FormatName->clear();
  if (caseModel_)
    for (const auto& format : caseModel_->KMLExportFormats()) FormatName->addItem(Q(format->GetName()));
  FormatName->setCurrentIndex(chosen.empty() ? (FormatName->count() > 0 ? 0 : -1) : FormatName->findText(Q(chosen)));
  if (const TAuxFileExportFormatData* format = ChosenFormat()) ShowFormat(*format);
}

TAuxFileExportFormatData* TKMLExportFormatForm::ChosenFormat() const {
  if (!caseModel_ || FormatName->currentIndex() < 0) return nullptr;
  return caseModel_->FindKMLExportFormat(FormatName->currentText().toStdString(), false);
}

void TKMLExportFormatForm::ShowFormat(const TAuxFileExportFormatData& format) {
  for (int row = 0; row < Grid->rowCount(); ++row) {
    const TKyObjectClass* cls = KMLObjectClasses()[static_cast<std::size_t>(row)];
    const auto block = std::find_if(format.Blocks.begin(), format.Blocks.end(),
                                    [cls](const TDataBlockDescription& b) { return b.ObjectClass == cls; });
    const bool used = block != format.Blocks.end();
    Grid->item(row, 0)->setCheckState(used ? Qt::Checked : Qt::Unchecked);
    if (auto* filter = qobject_cast<QComboBox*>(Grid->cellWidget(row, 1)))
      filter->setCurrentIndex(!used                                       ? 0
                              : block->FilterKind == KyFilterKindSelected ? 1
                              : block->FilterKind == KyFilterKindFilter   ? 2
                                                                          : 0);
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
  format.Blocks.clear();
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

bool TKMLExportFormatForm::SaveFormatAs(const std::string& name) {
  TAuxFileExportFormatData* format = caseModel_ ? caseModel_->FindKMLExportFormat(name, true) : nullptr;
  if (!format) return false;
  StoreFormat(*format);
  FillFormatNames(format->GetName());
  return true;
}

bool TKMLExportFormatForm::RenameFormat(const std::string& name) {
  TAuxFileExportFormatData* format = ChosenFormat();
  if (!format || TrimBlankView(name).empty()) return false;
  const TAuxFileExportFormatData* other = caseModel_->FindKMLExportFormat(name, false);
  if (other && other != format) return false;
  format->SetName(TrimBlankView(name));
  FillFormatNames(format->GetName());
  return true;
}

bool TKMLExportFormatForm::DeleteFormat() {
  const TAuxFileExportFormatData* format = ChosenFormat();
  if (!format || !caseModel_->RemoveKMLExportFormat(format->GetName())) return false;
  FillFormatNames(std::string());
  return true;
}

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
    while (start <= fields.size()) {
      const std::size_t comma = fields.find(',', start);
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

int TKMLExportFormatForm::Digits() const { return TotalDigits->value(); }
int TKMLExportFormatForm::Decimals() const { return DecimalPlaces->value(); }

}  // namespace ky
