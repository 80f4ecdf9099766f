// The record grid bound to a data model: it lists the model's objects of one class (through
// the model's filtered list), answers its authority level from the model, finds or creates
// pasted records by their key fields, deletes records through the model, saves its rows as an
// auxiliary file or CSV text and hands auxiliary loads to the program.
//
// TKyDataModelStringGrid is the variant for full data models (the case); it is the base of the
// case information displays.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "grids/stringgrid/KyStringGrid.h"
#include "objects/ColorMap.h"
#include "objects/KyGenericDataModel.h"

namespace ky {

// The authority level of a grid without a data model: no field reaches it.
inline constexpr int KyNoModelAuthorityLevel = 10001;

class TKyGenericDataModelStringGrid : public TKyStringGrid {
 public:
  TKyGenericDataModelStringGrid(int defaultColumnWidth, TKyStringGridCust* layout,
                                const TKyObjectClass* recordClass, void* ownerData,
                                TKyGenericDataModel* model);

  const TKyObjectClass* GetRecordClass() const override { return gridRecordClass_; }
  TKyGenericDataModel* GetDataModel() const override { return dataModel_; }
  // The model whose objects the grid shows (not owned; may be null).
  void SetDataModel(TKyGenericDataModel* model) { dataModel_ = model; }
  // Whether the reload applies the area/zone filter: the layout's flag (a grid may add its own
  // condition).
  virtual bool AppliesAreaZoneFilter() const { return UsesAreaZoneFilter(); }
  // 10001 without a model, else the model's level.
  int RequiredAuthorityLevel() const override;
  // Without a model nothing happens (the rows stay as they were).
  void RefreshData() override;
  void SetLocalMenuOptions() override;
  // Find: the model's objects of the class that pass the grid's filter, one chosen; it is made
  // visible (the user may drop a filter that hides it) and becomes the current record.
  void DoFind() override;
  // Without a saved layout: the row header, the class's key fields and its commonly used
  // fields (its file-format fields when it names none).
  void SetDefaultData(TKyStringGridCust& layout) override;

  // Paste: the pasted columns' key fields (a label, else every primary key field, else every
  // secondary key field) address the record, which the model finds or, when its authority
  // allows, creates.
  TKyObject* PasteGetObject(const std::vector<std::string>* values, int& keyKind, std::string& reason,
                            bool& created, bool& found) override;
  void BeforePaste() override;
  // Through the model's DeleteObject.
  void DiscardPastedRecord(TKyObject* record) override;
  void AfterPaste(int pasted, int created) override;
  // The key kind of the last pasted row: 0 primary key, 1 secondary key, 2 label.
  int LastPasteKeyKind = 0;

  // Define Expression: the custom expression dialog for the grid's record class.
  void DoDefineExpression() override;
  void BeforeDeleteRecords(std::vector<TKyObject*>& records) override;
  bool DeleteRecord(TKyObject* record) override;
  void CellEdited(int col, int row) override;

  // ---- Contour Column ----
  // The column's contour settings (made with breakpoints from the column's statistics when it
  // has none) edited in the contour dialog; Cancel drops settings made for this dialog, No
  // drops them in any case. False when there is no model to edit them for.
  void DoContourColumn(int col) override;
  // The five breakpoints of a new numeric column's contour from its statistics: the mean and
  // half and whole standard deviations around it.
  virtual void ContourBreakpoints(const TKyColumnStatistics& stats, TSGColumnContourInfo& contour) const;

  // The colour map a column's contour names: a copy of the model's map of that name (a full
  // data model's), else the built-in map of that name; null when neither exists.
  std::unique_ptr<TColorMap> GetColumnColorMap(std::string_view name) const;
  // A data cell of a contoured column: its value (the cell's text or the contour's own field,
  // absolute when the contour says so) looked up in the contour's colour map with its five
  // range values; -1 without a contour, its colour map or a number.
  int GetCellColor(int col, int row) const override;
  void ShowColumnColorKey(int col) override;

  // ---- Saving ----
  // Writes the rows (the selection's or all) with the columns (the selection's or all layout
  // columns) as an auxiliary file (format 0 or 1) or CSV (2 or 3) to the file. Refuses, with a
  // message, rows of another class than the grid's. False when nothing was written.
  bool SaveRecords(const std::string& fileName, bool selectedRows, bool selectedColumns,
                   const TKyClassList* classes, int format);
  // The field list a save writes: fixed columns first when the range starts after them, then
  // each column's field with its width and decimals.
  TSGFieldList SaveFieldList(bool selectedRows, bool selectedColumns) const;
  // Asks for the file (through the front end) and saves; the aux command warns first for a
  // type that cannot be read back as a DATA section.
  void SaveAsAuxFile() override;
  // The SUBDATA classes the aux command writes with each record (null: as the file writer
  // decides for the class).
  const TKyClassList* AuxSubDataClasses = nullptr;
  void SaveAsCSV() override;
  void SaveSelectedAsCSV() override;
  virtual void BeforeAuxSave() {}

  // ---- Loading ----
  // Hands a load request (file, model, classes) to the program; when it has been carried out
  // the grid and the program's displays refresh.
  virtual void LoadAuxFile(const std::string& fileName, const TKyClassList* classes);
  void LoadAuxFileAnyData() override;
  void LoadAuxFileObjectData() override;
  // The request has been carried out.
  void AuxLoadFinished();

 protected:
  std::vector<TKyObject*> SourceRecords() override;

 private:
  bool SaveWithDialog(bool selectedRows, bool selectedColumns, const TKyClassList* classes, int format);

  TKyGenericDataModel* dataModel_;
  const TKyObjectClass* gridRecordClass_;
};

class TKyDataModelStringGrid : public TKyGenericDataModelStringGrid {
 public:
  using TKyGenericDataModelStringGrid::TKyGenericDataModelStringGrid;
  TKyGenericDataModel* GetModel() const { return GetDataModel(); }
  // Minimum and maximum at the ends, the mean in the middle, between them the nearer of the
  // midpoint and one standard deviation.
  void ContourBreakpoints(const TKyColumnStatistics& stats, TSGColumnContourInfo& contour) const override;
};

// What a container form of data-model grids does for its grids: the models they show (each
// once), rebinding the grids shown on a model of the same identifier to a new model (a case
// read anew) with a refresh when asked, and refreshing them all.
std::vector<TKyGenericDataModel*> GetGridDataModels(const std::vector<TKyGenericDataModelStringGrid*>& grids);
void RebindGridsToModel(const std::vector<TKyGenericDataModelStringGrid*>& grids, TKyGenericDataModel* model,
                        bool refresh);
void RefreshGridModelViews(const std::vector<TKyGenericDataModelStringGrid*>& grids);

// The caption of a form that holds a grid of the model: a consolidated model's grid says so in
// front of it, once.
std::u16string KyDataModelGridCaption(const TKyGenericDataModel* model, const std::u16string& caption);

// The contour dialog of a grid column (the contour windows install it); it answers
// KyResultOK, KyResultCancel or KyResultNo. Without it the settings are kept as made.
using TKyGridContourDialog = std::function<int(TKyStringGrid& grid, TSGColumnContourInfo& contour,
                                               TKyGenericDataModel& model, bool matrix)>;
void SetGridContourDialog(TKyGridContourDialog dialog);

}  // namespace ky
