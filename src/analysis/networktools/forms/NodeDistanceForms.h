// The path-distance windows: "Determine Path Distances to Buses" writes every bus's distance
// from a start place (a bus or a group of buses) into a chosen bus field and shows the buses
// with that field; "Determine Shortest Path Between" lists the buses of a shortest path from
// an end place back to the start place. Both fill a request of the path-distance service
// (case/PathDistances.h) from their controls; invalid input is refused with a message and
// computes nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "case/PathDistances.h"
#include "ui/Persistent.h"
#include "ui/forms/RootDialogNonKyForm.h"

class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QButtonGroup;
class QTabWidget;

namespace ky {

class TBus;
class TKyNodeDistanceAlongPathStringGrid;
class TKyNodeDistanceBusStringGrid;
class TKyObject;
class TKyObjectClass;
class TKyStringGridView;
class TPowerSystem;
class TfrmReturnObject;

class TfrmNodeDistance : public TRootDialogNonKyForm {
  Q_OBJECT

 public:
  TfrmNodeDistance(QWidget* owner, TPowerSystem& ps);
  ~TfrmNodeDistance() override;

  // The element classes of the place choosers: bus, substation, area, zone, super area,
  // injection group.
  const std::vector<const TKyObjectClass*>& ElementClasses() const { return classes_; }
  // The request filled anew from the controls, and the bus field to populate (-999 when the
  // field text names no bus field).
  virtual void PrepareRequest();
  virtual bool InputIsValid() const;
  // "Calculate".
  virtual void Calculate() = 0;
  TDetermineShortestPath* Request() const { return request_.get(); }

  // The controls.
  QButtonGroup* StartType() const { return startType_; }
  TfrmReturnObject* StartChooser() const { return startChooser_; }
  QButtonGroup* EndType() const { return endType_; }
  TfrmReturnObject* EndChooser() const { return endChooser_; }
  QGroupBox* EndGroup() const { return endGroup_; }
  QButtonGroup* LinesToProcess() const { return lines_; }
  QComboBox* FilterChoice() const { return filter_; }
  QButtonGroup* Measure() const { return measure_; }
  QComboBox* OtherField() const { return otherField_; }
  QComboBox* BusField() const { return busField_; }
  QPushButton* CalculateButton() const { return calculate_; }
  // The object chosen in a place chooser; null when its list is empty.
  TKyObject* ChosenObject(const TfrmReturnObject* chooser) const;
  // Sets a place chooser to the objects of the class at the index of the class list.
  void FillChooser(TfrmReturnObject* chooser, int classIndex);
  // "Find..." beside the branch field: the field chooser of AC branch fields; a chosen field
  // makes the measure "Other" and is selected. "Find..." beside the bus field: the same for
  // bus fields.
  void FindDistanceField();
  void FindBusField();

 protected:
  // Shows or hides the window's own controls.
  virtual void ApplyLayout() = 0;
  QTabWidget* results_ = nullptr;
  TPowerSystem& ps_;
  std::uint16_t busFieldType_ = 0;
  int busFieldLocation_ = 0;
  bool busFieldValid_ = false;
  QGroupBox* busFieldGroup_ = nullptr;

 private:
  void FillFilters();
  std::unique_ptr<TDetermineShortestPath> request_;
  std::vector<const TKyObjectClass*> classes_;
  QButtonGroup* startType_;
  TfrmReturnObject* startChooser_;
  QButtonGroup* endType_;
  TfrmReturnObject* endChooser_;
  QGroupBox* endGroup_;
  QButtonGroup* lines_;
  QComboBox* filter_;
  QButtonGroup* measure_;
  QComboBox* otherField_;
  QComboBox* busField_;
  QPushButton* calculate_;
};

// "Determine Path Distances to Buses".
class TfrmNodeDistanceFromBusToOthers : public TfrmNodeDistance {
  Q_OBJECT

 public:
  TfrmNodeDistanceFromBusToOthers(QWidget* owner, TPowerSystem& ps);
  ~TfrmNodeDistanceFromBusToOthers() override;
  bool InputIsValid() const override;
  void Calculate() override;
  TKyNodeDistanceBusStringGrid& Grid() const { return *grid_; }

 protected:
  void ApplyLayout() override;

 private:
  std::unique_ptr<TKyNodeDistanceBusStringGrid> grid_;
  TKyStringGridView* view_ = nullptr;
};

// "Determine Shortest Path Between". The window follows the buses of the path it shows: when
// one of them goes away, the path is dropped and the grid emptied.
class TfrmNodeDistanceAlongPath : public TfrmNodeDistance, public IReferenceNotificationSubscriber {
  Q_OBJECT

 public:
  TfrmNodeDistanceAlongPath(QWidget* owner, TPowerSystem& ps);
  ~TfrmNodeDistanceAlongPath() override;
  bool InputIsValid() const override;
  void Calculate() override;
  TKyNodeDistanceAlongPathStringGrid& Grid() const { return *grid_; }
  // The path shown (end bus first); null when none.
  const std::vector<TBus*>* Path() const { return path_ ? &*path_ : nullptr; }
  void ElementFreed(TKyPersistentObject* controller) override;

 protected:
  void ApplyLayout() override;

 private:
  void DropPath();
  std::unique_ptr<TKyNodeDistanceAlongPathStringGrid> grid_;
  TKyStringGridView* view_ = nullptr;
  std::optional<std::vector<TBus*>> path_;
};

}  // namespace ky
