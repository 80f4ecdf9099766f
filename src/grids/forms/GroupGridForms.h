// The record windows of the case's groups and tables: areas, zones, owners, substations,
// three-winding transformers, remotely regulated buses, transformer correction tables, the
// study transactions between areas (a list and a matrix on two tabs) and the area, zone and
// owner display filters (three tabs and a button that shows every group); their start-up
// registration as case information displays.
#pragma once

#include <memory>

#include "grids/forms/KyGridContainerForm.h"
#include "ui/forms/RootDialogForm.h"

class QLineEdit;
class QPushButton;
class QTabWidget;

namespace ky {

class TKyAreaFilterStringGrid;
class TKyAreaStudyTransGrid;
class TKyAreaStudyTransMatrix;
class TKyOwnerFilterStringGrid;
class TKyZoneFilterStringGrid;
class TPowerSystem;

class TAreaRecList : public TKyStringGridContainerForm {
  Q_OBJECT
 public:
  TAreaRecList(QWidget* owner, TPowerSystem& ps);
};

class TZoneRecList : public TKyStringGridContainerForm {
  Q_OBJECT
 public:
  TZoneRecList(QWidget* owner, TPowerSystem& ps);
};

class TSuperAreaRecList : public TKyStringGridContainerForm {
  Q_OBJECT
 public:
  TSuperAreaRecList(QWidget* owner, TPowerSystem& ps);
};

// "Case Islands": the island grid.
class TIslandRecList : public TKyStringGridContainerForm {
  Q_OBJECT
 public:
  TIslandRecList(QWidget* owner, TPowerSystem& ps);
};

class TOwnerDataList : public TKyStringGridContainerForm {
  Q_OBJECT
 public:
  TOwnerDataList(QWidget* owner, TPowerSystem& ps);
};

class TBusHubDataList : public TKyStringGridContainerForm {
  Q_OBJECT
 public:
  TBusHubDataList(QWidget* owner, TPowerSystem& ps);
};

// The substation grid is rebuilt when its view takes the focus after the list changed.
class TfrmSubstationList : public TKyStringGridContainerForm {
  Q_OBJECT
 public:
  TfrmSubstationList(QWidget* owner, TPowerSystem& ps);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

class TXF3WCaseInfo : public TKyStringGridContainerForm {
  Q_OBJECT
 public:
  TXF3WCaseInfo(QWidget* owner, TPowerSystem& ps);
};

// In Edit mode the case links generators to the buses they regulate first.
class TBusRemoteRegRecList : public TKyStringGridContainerForm {
  Q_OBJECT
 public:
  TBusRemoteRegRecList(QWidget* owner, TPowerSystem& ps);
};

class TVarLim : public TKyStringGridContainerForm {
  Q_OBJECT
 public:
  TVarLim(QWidget* owner, TPowerSystem& ps);
};

class TXFCorRecList : public TKyStringGridContainerForm {
  Q_OBJECT
 public:
  TXFCorRecList(QWidget* owner, TPowerSystem& ps);
};

// "List of Transactions" and "Matrix of Transactions"; a tab change refreshes both grids.
class TKyAreaStudyTransGridForm : public TRootDialogNonKyForm {
  Q_OBJECT
 public:
  TKyAreaStudyTransGridForm(QWidget* owner, TPowerSystem& ps);
  ~TKyAreaStudyTransGridForm() override;
  QTabWidget* Pages() const { return pages_; }
  TKyAreaStudyTransGrid& List() const { return *list_; }
  TKyAreaStudyTransMatrix& Matrix() const { return *matrix_; }
  void TabChanged();

 private:
  std::unique_ptr<TKyAreaStudyTransGrid> list_;
  std::unique_ptr<TKyAreaStudyTransMatrix> matrix_;
  QTabWidget* pages_ = nullptr;
};

// "Area/Zone/Owner Filters": opens on the tab the case remembers and remembers the tab shown.
class TFilterListForm : public TRootDialogNonKyForm {
  Q_OBJECT
 public:
  TFilterListForm(QWidget* owner, TPowerSystem& ps);
  ~TFilterListForm() override;
  QTabWidget* Pages() const { return pages_; }
  QPushButton* SetAllButton() const { return setAll_; }
  TPowerSystem& Case() const { return ps_; }
  TKyStringGrid& ActiveGrid() const;
  TKyAreaFilterStringGrid& AreaGrid() const { return *areas_; }
  TKyZoneFilterStringGrid& ZoneGrid() const { return *zones_; }
  TKyOwnerFilterStringGrid& OwnerGrid() const { return *owners_; }
  void TabChanged();
  // Every area, zone and owner shown; every display applies the filters.
  void SetAllShown();

 private:
  TPowerSystem& ps_;
  std::unique_ptr<TKyAreaFilterStringGrid> areas_;
  std::unique_ptr<TKyZoneFilterStringGrid> zones_;
  std::unique_ptr<TKyOwnerFilterStringGrid> owners_;
  QTabWidget* pages_ = nullptr;
  QPushButton* setAll_ = nullptr;
};

// "New Owner" and "New Bus Hub": a number (the next free one at first) and a name; Insert
// refuses a number out of range or taken with a message and stays open, else makes the
// owner (hub) in the case and closes.
class TInsertGroupNumberDlg : public TRootDialogForm {
  Q_OBJECT
 public:
  // Hub: a bus hub, else an owner.
  TInsertGroupNumberDlg(QWidget* owner, TPowerSystem& ps, bool hub);
  QLineEdit* NumberEdit() const { return number_; }
  QLineEdit* NameEdit() const { return name_; }
  QPushButton* InsertButton() const { return insert_; }
  // Insert: true when the owner (hub) was made.
  bool TryInsert();

 private:
  TPowerSystem& ps_;
  bool hub_;
  QLineEdit* number_ = nullptr;
  QLineEdit* name_ = nullptr;
  QPushButton* insert_ = nullptr;
};

// The displays 13 (capability curve points), 28 (three-winding transformers), 31 (areas), 40 (owners), 42 (substations),
// 46 (zones), 47 (super areas), 21 (correction tables), 56 (remotely regulated buses) and 129 (transactions);
// the grids' Area/Zone/Owner Filters command opens the filter window.
void RegisterGroupGridForms();

}  // namespace ky
