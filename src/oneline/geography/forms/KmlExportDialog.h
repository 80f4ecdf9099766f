// "Export One-Line to KML Format": which display object types go into the KML file, which of
// their objects (all, the selected ones, those of the area/zone filter) and which record
// fields each placemark lists, with the default number format of the fields.
#pragma once

#include <vector>

#include <QDialog>

#include "oneline/geography/KmlExport.h"

class QSpinBox;
class QTableWidget;

namespace ky {

class TKyObjectClass;

class TKMLExportFormatForm : public QDialog {
  Q_OBJECT

 public:
  explicit TKMLExportFormatForm(QWidget* owner);

  // The display object types offered, in the dialog's order.
  static const std::vector<const TKyObjectClass*>& KMLObjectClasses();
  // The blocks of the checked rows; fields that are no field of the type's records are
  // passed over and listed in Unknown.
  std::vector<TKMLExportBlock> Blocks(std::vector<std::string>* unknown = nullptr) const;
  int Digits() const;
  int Decimals() const;

  QTableWidget* Grid = nullptr;
  QSpinBox* TotalDigits = nullptr;
  QSpinBox* DecimalPlaces = nullptr;
};

}  // namespace ky
