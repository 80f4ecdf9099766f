#include "oneline/geography/forms/KmlExportDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include "objects/FieldTypeTable.h"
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

namespace ky {

const std::vector<const TKyObjectClass*>& TKMLExportFormatForm::KMLObjectClasses() {
  static const std::vector<const TKyObjectClass*> classes = {
      &TBusObject::StaticClass(),   &TSubstationObject::StaticClass(),    &TAreaObject::StaticClass(),
      &TLoadObject::StaticClass(),  &TGenObject::StaticClass(),           &TSwitchedShuntObject::StaticClass(),
      &TACTransmissionLineObject::StaticClass(), &TDCLineObject::StaticClass(), &TTransformerObject::StaticClass(),
      &TZoneObject::StaticClass(),  &T3WXformerObject::StaticClass(),     &TInterfaceObject::StaticClass()};
  return classes;
}

TKMLExportFormatForm::TKMLExportFormatForm(QWidget* owner) : QDialog(owner) {
  setObjectName("TKMLExportFormatForm");
  setWindowTitle(tr("Export One-Line to KML Format"));
  auto* layout = new QVBoxLayout(this);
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
