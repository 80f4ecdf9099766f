// The window "Contingency Violation Matrices": the results of the open contingency list as
// four grids on pages (contingencies against violated elements, and violated branches, buses
// and interfaces against the contingencies that violate them), made afresh by "Process
// Contingency Results" with the window's choices.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "analysis/contingency/CTGViolationMatrices.h"
#include "grids/CaseGridPS.h"
#include "objects/KyObject.h"
#include "ui/forms/RootDialogNonKyForm.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace ky {

// A group of value columns: one field, one column per name of its list (location i heads
// with the i-th name), shown with the decimals given.
struct TViolationMatrixColumns {
  std::uint16_t FieldType;
  const std::vector<std::string>* Names;
  int Decimals;
};

// The type of the rows of one matrix: the name field (WhoAmI) headed by NameHeader and the
// value fields of its column groups, whose headers and highest locations follow their lists.
class TViolationMatrixRowClass : public TKyObjectClass {
 public:
  TViolationMatrixRowClass(std::string className, std::u16string nameHeader,
                           std::vector<TViolationMatrixColumns> columns);
  std::u16string SGGetFieldAvail(std::uint16_t fieldType, int location, int& highestLocation,
                                 const IKyObjectDataModel* model) const override;
  std::u16string SGGetColHeader(std::uint16_t fieldType, int location,
                                const IKyObjectDataModel* model) const override;
  const std::vector<TViolationMatrixColumns>& Columns() const { return columns_; }

 private:
  std::u16string nameHeader_;
  std::vector<TViolationMatrixColumns> columns_;
};

// A row of a matrix: its name and one list of cells per column group.
class TObjectViolationTableRow : public TKyObject {
 public:
  TObjectViolationTableRow(const TViolationMatrixRowClass& cls, std::string name,
                           std::vector<std::vector<double>> values);
  const TKyObjectClass& Class() const override { return *class_; }
  const std::string& Name() const { return name_; }
  // The cell of a value field at a location; KyViolationMatrixNoValue beyond the list.
  double Cell(std::uint16_t fieldType, int location) const;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;

 private:
  const TViolationMatrixRowClass* class_;
  std::string name_;
  std::vector<std::vector<double>> values_;
};

// The grid of one matrix: it owns its rows and refers to the case.
class TObjectViolationTableViewerStringGrid : public TKyStringGridPS {
 public:
  TObjectViolationTableViewerStringGrid(TPowerSystem* ps, std::unique_ptr<TViolationMatrixRowClass> rowClass,
                                        int nameWidth);
  ~TObjectViolationTableViewerStringGrid() override;
  // Its rows made afresh from the matrices, the value columns reset and the grid redrawn.
  void Rebuild(const TCTGViolationMatrices& matrices);
  // With at most one column: the fixed column and the name. Otherwise the columns after the
  // second go and, when there are rows, one value column per name of each group follows.
  void SetDefaultData(TKyStringGridCust& layout) override;
  void ApplyLayout(bool fillHeaders) override;
  void SetLocalMenuOptions() override;
  std::u16string GetPrintTitle() const override;
  const TObjectViolationTableRow* Row(int row) const;

 protected:
  virtual std::vector<std::unique_ptr<TObjectViolationTableRow>> BuildRows(const TCTGViolationMatrices& m) const = 0;
  std::vector<TKyObject*> SourceRecords() override;
  const TViolationMatrixRowClass& RowClass() const { return *rowClass_; }

 private:
  std::unique_ptr<TViolationMatrixRowClass> rowClass_;
  int nameWidth_;
  std::vector<std::unique_ptr<TObjectViolationTableRow>> rows_;
};

class TContingencyViolationTableViewerStringGrid : public TObjectViolationTableViewerStringGrid {
 public:
  TContingencyViolationTableViewerStringGrid(TPowerSystem* ps, const TCTGViolationMatrices& m);

 protected:
  std::vector<std::unique_ptr<TObjectViolationTableRow>> BuildRows(const TCTGViolationMatrices& m) const override;
};

class TBranchContingencyViolationStringGrid : public TObjectViolationTableViewerStringGrid {
 public:
  TBranchContingencyViolationStringGrid(TPowerSystem* ps, const TCTGViolationMatrices& m);

 protected:
  std::vector<std::unique_ptr<TObjectViolationTableRow>> BuildRows(const TCTGViolationMatrices& m) const override;
};

class TBusContingencyViolationStringGrid : public TObjectViolationTableViewerStringGrid {
 public:
  TBusContingencyViolationStringGrid(TPowerSystem* ps, const TCTGViolationMatrices& m);

 protected:
  std::vector<std::unique_ptr<TObjectViolationTableRow>> BuildRows(const TCTGViolationMatrices& m) const override;
};

class TInterfaceContingencyViolationStringGrid : public TObjectViolationTableViewerStringGrid {
 public:
  TInterfaceContingencyViolationStringGrid(TPowerSystem* ps, const TCTGViolationMatrices& m);

 protected:
  std::vector<std::unique_ptr<TObjectViolationTableRow>> BuildRows(const TCTGViolationMatrices& m) const override;
};

class TfrmContingencyViolationTableViewer : public TRootDialogNonKyForm {
  Q_OBJECT

 public:
  TfrmContingencyViolationTableViewer(QWidget* owner, TPowerSystem& ps);
  ~TfrmContingencyViolationTableViewer() override;

  // "Process Contingency Results": all four matrices from the case's contingency results.
  void btnProcessResultsClick();
  TCTGViolationMatrixChoices Choices() const;

  QRadioButton* Percentage() const { return percentage_; }
  QRadioButton* ActualFlow() const { return actualFlow_; }
  QCheckBox* ProcessBranches() const { return branchesBox_; }
  QCheckBox* ProcessBuses() const { return busesBox_; }
  QCheckBox* ProcessInterfaces() const { return interfacesBox_; }
  QPushButton* ProcessButton() const { return process_; }
  QTabWidget* Pages() const { return pages_; }
  TObjectViolationTableViewerStringGrid& Contingencies() const { return *contingencies_; }
  TObjectViolationTableViewerStringGrid& Branches() const { return *branches_; }
  TObjectViolationTableViewerStringGrid& Buses() const { return *buses_; }
  TObjectViolationTableViewerStringGrid& Interfaces() const { return *interfaces_; }
  TPowerSystem& Case() const { return *ps_; }

 private:
  TPowerSystem* ps_;
  TCTGViolationMatrices matrices_;  // the column-name lists the grids' headers read
  std::unique_ptr<TObjectViolationTableViewerStringGrid> contingencies_, branches_, buses_, interfaces_;
  QRadioButton* percentage_ = nullptr;
  QRadioButton* actualFlow_ = nullptr;
  QCheckBox* branchesBox_ = nullptr;
  QCheckBox* busesBox_ = nullptr;
  QCheckBox* interfacesBox_ = nullptr;
  QPushButton* process_ = nullptr;
  QTabWidget* pages_ = nullptr;
};

}  // namespace ky
