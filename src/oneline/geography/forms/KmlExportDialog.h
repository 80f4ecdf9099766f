// "Export One-Line to KML Format": which display object types go into the KML file, which of
// their objects (all, the selected ones, those of the area/zone filter) and which record
// fields each placemark lists, with the default number format of the fields.
#pragma once

#include <vector>

#include <QDialog>

#include "oneline/geography/KmlExport.h"

class QComboBox;
class QSpinBox;
class QTableWidget;

namespace ky {

class TAuxFileExportFormatData;
class TKyDataModel;
class TKyObjectClass;

class TKMLExportFormatForm : public QDialog {
  Q_OBJECT

 public:
  // With a case model its named KML descriptions are offered: choosing one shows it, "Save
  // As", "Save", "Rename" and "Delete" keep the case's list.
  explicit TKMLExportFormatForm(QWidget* owner, TKyDataModel* caseModel = nullptr);

  // The display object types offered, in the dialog's order.
  static const std::vector<const TKyObjectClass*>& KMLObjectClasses();
  // The blocks of the checked rows; fields that are no field of the type's records are
  // passed over and listed in Unknown.
  std::vector<TKMLExportBlock> Blocks(std::vector<std::string>* unknown = nullptr) const;
  int Digits() const;
  int Decimals() const;

  // The rows, digits and decimals from the description / into it (its blocks replaced).
  void ShowFormat(const TAuxFileExportFormatData& format);
  void StoreFormat(TAuxFileExportFormatData& format) const;
  // Keeps what is shown as the case's description of that name (made when new) and chooses
  // it; false for a blank name or without a case.
  bool SaveFormatAs(const std::string& name);
  // Renames the chosen description; false when the name is blank or another one's.
  bool RenameFormat(const std::string& name);
  // Frees the chosen description; false when none is chosen.
  bool DeleteFormat();

  QComboBox* FormatName = nullptr;
  QTableWidget* Grid = nullptr;
  QSpinBox* TotalDigits = nullptr;
  QSpinBox* DecimalPlaces = nullptr;

 private:
  void FillFormatNames(const std::string& chosen);
  TAuxFileExportFormatData* ChosenFormat() const;

  TKyDataModel* caseModel_;
};

}  // namespace ky
