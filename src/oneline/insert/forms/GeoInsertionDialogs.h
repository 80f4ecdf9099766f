// The dialogs of the geography tools on a case diagram: the automatic insertion of buses or
// substations from geographic locations, the great-circle distance between two points and
// the latitude/longitude of drawn buses and substations from their symbols' positions.
#pragma once

#include <QDialog>

#include "oneline/insert/GeoInsertion.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ky {

class TKyForm;
class TPowerSystem;

class TfrmBusesInsert : public QDialog {
  Q_OBJECT

 public:
  // Object name "bus" or "substation" (the stored-with-substations choice only for buses).
  TfrmBusesInsert(QWidget* owner, const TKyForm& window, const QString& objectName);

  // The choices as a request (the window's projection follows it on OK).
  TGeoInsertionRequest Request() const;
  void UpdateEnabled();

  QRadioButton* FromFile = nullptr;
  QRadioButton* FromRecords = nullptr;
  QRadioButton* FromSubstations = nullptr;
  QLineEdit* FileName = nullptr;
  QPushButton* Browse = nullptr;
  QRadioButton* LonLat = nullptr;
  QRadioButton* XY = nullptr;
  QGroupBox* Projection = nullptr;
  QRadioButton* Conic = nullptr;
  QRadioButton* Mercator = nullptr;
  QCheckBox* OnlyNotShown = nullptr;
  QCheckBox* InsertLines = nullptr;
  QPushButton* OK = nullptr;

 private:
  QWidget* filePanel_ = nullptr;
};

class TGreatCircleDistanceDialog : public QDialog {
  Q_OBJECT

 public:
  TGreatCircleDistanceDialog(QWidget* owner, TPowerSystem* ps);

  void Calculate();
  // Takes a bus's or substation's position into location 0 (from) or 1 (to).
  void ChooseLocation(int location);

  QLineEdit* ObjectText[2] = {nullptr, nullptr};
  QLineEdit* Latitude[2] = {nullptr, nullptr};
  QLineEdit* Longitude[2] = {nullptr, nullptr};
  QRadioButton* Miles = nullptr;
  QRadioButton* Kilometers = nullptr;
  QLineEdit* Result = nullptr;
  QPushButton* CalculateButton = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TPowerSystem* ps_;
  QString remembered_[2][2];
};

class TConvertXYtoLLDialog : public QDialog {
  Q_OBJECT

 public:
  TConvertXYtoLLDialog(QWidget* owner, TKyForm* window);

  void Populate();

  QRadioButton* None = nullptr;
  QRadioButton* Conic = nullptr;
  QRadioButton* Mercator = nullptr;
  QPushButton* PopulateButton = nullptr;
  QLabel* Outcome = nullptr;

 private:
  TKyForm* window_;
};

}  // namespace ky

class QComboBox;
class QListWidget;
class QSpinBox;
class QTabWidget;

namespace ky {

struct TBorderLineOptions;

// "Auto Insert Borders": the library's state, province and region files, a user's text
// file, and the look of the new lines. The chosen files, their coordinate kind and the
// projection come from BorderFiles.
class TfrmPreDefinedBorders : public QDialog {
  Q_OBJECT

 public:
  // First page: 0 the pre-defined selections, 1 the United States.
  TfrmPreDefinedBorders(QWidget* owner, TKyForm& window, const TBorderLineOptions& options, const QString& folder,
                        int firstPage);

  // The files to read (names of the library missing from the folder are asked about: Yes
  // looks for the file, No passes it over, Cancel empties the list), the coordinate kind and
  // the projection kind.
  std::vector<std::string> BorderFiles(int& coordinateKind, int& projectionKind);
  TBorderLineOptions Options() const;
  QString Folder() const;
  // The window's projection as the page chosen gives it (the options page keeps it).
  void ApplyProjectionChoice();

  QTabWidget* Pages = nullptr;
  QTabWidget* Library = nullptr;
  QButtonGroup* Selections = nullptr;
  QListWidget* States = nullptr;
  QCheckBox* Alaska = nullptr;
  QCheckBox* Hawaii = nullptr;
  QRadioButton* County = nullptr;
  QListWidget* Provinces = nullptr;
  QListWidget* Regions = nullptr;
  QRadioButton* LibraryMercator = nullptr;
  QLineEdit* UserFile = nullptr;
  QRadioButton* UserXY = nullptr;
  QRadioButton* UserMercator = nullptr;
  QGroupBox* UserProjection = nullptr;
  QCheckBox* Immobile = nullptr;
  QSpinBox* Thickness = nullptr;
  QButtonGroup* StackLevel = nullptr;
  QComboBox* Layer = nullptr;
  QLineEdit* FilePath = nullptr;

 private:
  TKyForm& window_;
  std::int32_t lineColor_;
  std::int32_t fillColor_;
};

}  // namespace ky
