// The shape list of the GIS shapefile dialog: one row per shape of a shapefile, its record
// number, type and display settings, then one column per attribute field headed by the
// field's name. Settings are edited in place; a deleted row marks its shape and, after the
// deletion, every marked shape leaves the file (so do the shapes a transfer marked).
#pragma once

#include <string>
#include <vector>

#include "grids/stringgrid/KyStringGrid.h"

namespace ky {

class TShapeFileObject;

class TKyShapeFileShapeGrid : public TKyStringGrid {
 public:
  TKyShapeFileShapeGrid(int defaultColumnWidth, TShapeFileObject* shapeFile);

  // The file shown (not owned); the default columns are rebuilt and the rows refreshed.
  void SetShapeFile(TShapeFileObject* shapeFile);
  TShapeFileObject* ShapeFile() const { return shapeFile_; }

  const TKyObjectClass* GetRecordClass() const override;
  std::string PasteID() const override { return "Shape File Data"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;
  std::u16string GetColHeader(int col) const override;
  bool DeleteRecord(TKyObject* record) override;
  void AfterDelete() override;
  // A pasted row with a "Record Number" column edits the shape of that number (none for a
  // text that is no number).
  TKyObject* PasteGetObject(const std::vector<std::string>* values, int& keyKind, std::string& reason,
                            bool& created, bool& found) override;

 protected:
  std::vector<TKyObject*> SourceRecords() override;

 private:
  TShapeFileObject* shapeFile_;
  int columnWidth_;
};

}  // namespace ky
