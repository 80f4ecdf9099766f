// "Auto Insertion of Directions": the type of directions to insert (areas, zones or
// injection groups, each to the slack or pairwise), the starting number and increment, and
// whether existing directions go first and only areas or zones with their display filter
// set take part. Insert Directions asks first, then inserts through AutoInsertDirections
// and tells the host (the direction grid, the PTDF window) to refresh.
#pragma once

#include "ui/forms/RootDialogForm.h"

class QButtonGroup;
class QCheckBox;
class QPushButton;

namespace ky {

class TKyLongUpDownEdit;
class TPowerSystem;

class TAutoInsertDirections : public TRootDialogForm {
  Q_OBJECT

 public:
  // Starting number: the largest direction number + 1; increment 1.
  TAutoInsertDirections(QWidget* owner, TPowerSystem& ownerCase);

  // The chosen type (0 area to slack ... 5 injection group pairs).
  int DirectionType() const;
  // For tests, which choose the type as a click would.
  void SetDirectionType(int type);
  // Asks (deleting existing ones or not) and inserts on Yes; the number inserted, -1 when
  // the question was answered No (the dialog stays open).
  int InsertDirections();

  QButtonGroup* TypeGroup() const { return types_; }
  TKyLongUpDownEdit* StartEdit() const { return start_; }
  TKyLongUpDownEdit* IncrementEdit() const { return increment_; }
  QCheckBox* DeleteExistingBox() const { return deleteExisting_; }
  QCheckBox* OnlyFilteredBox() const { return onlyFiltered_; }
  QPushButton* InsertButton() const { return insert_; }

 signals:
  // Directions were inserted: the host refreshes its displays.
  void DirectionsInserted(int count);

 private:
  void TypeChanged();

  TPowerSystem& case_;
  QButtonGroup* types_;
  TKyLongUpDownEdit* start_;
  TKyLongUpDownEdit* increment_;
  QCheckBox* deleteExisting_;
  QCheckBox* onlyFiltered_;
  QPushButton* insert_;
};

}  // namespace ky
