// "Export One-Line to KML Format": which display object types go into the KML file, which of
// their objects (all, the selected ones, those of the area/zone filter) and which record
// fields each placemark lists, with the default number format of the fields.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QDialog>

#include "grids/forms/ExportFormatDialog.h"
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
  // The case's named KML descriptions (see TExportFormatNames); "New" shows the rows,
  // digits and decimals as a new dialog shows them.
  bool SaveFormatAs(const std::string& name) { return names_->SaveFormatAs(name); }
  bool RenameFormat(const std::string& name) { return names_->RenameFormat(name); }
  bool DeleteFormat() { return names_->DeleteFormat(); }
  void NewFormat() { names_->NewFormat(); }
  bool SaveFormatToAux(const std::string& name, const std::string& fileName, std::string& errorText) {
    return names_->SaveFormatToAux(name, fileName, errorText);
  }
  bool LoadFormatsFromAux(const std::string& fileName, std::string& errorText) {
    return names_->LoadFormatsFromAux(fileName, errorText);
  }

  // The file the auxiliary buttons use (saving or not); empty when cancelled. A file dialog
  // by default.
  std::function<std::string(bool saving)> AskFileName;

  QComboBox* FormatName = nullptr;
  QTableWidget* Grid = nullptr;
  QSpinBox* TotalDigits = nullptr;
  QSpinBox* DecimalPlaces = nullptr;

 private:
  void ShowStartValues();

  TKyDataModel* caseModel_;
  TExportFormatNames* names_ = nullptr;
};

}  // namespace ky
