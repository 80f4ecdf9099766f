/*
 * Presents the shapes of one shapefile as rows of the general string grid, whose virtual calls are
 * answered here from the file and its attribute table. The rows are plain pointers to shapes the
 * file owns, so the file must outlive its use by the grid. Each use of the file pointer tests it
 * first; without a file the grid has its fixed columns and no rows. Deletion takes two steps:
 * records are marked one by one, then the marked ones leave the file together.
 */
#include "oneline/geography/ShapeGrid.h"

#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "oneline/geography/ShapeFile.h"

namespace ky {

TKyShapeFileShapeGrid::TKyShapeFileShapeGrid(int defaultColumnWidth, TShapeFileObject* shapeFile)
    : TKyStringGrid(defaultColumnWidth, nullptr), shapeFile_(shapeFile), columnWidth_(defaultColumnWidth) {}

void TKyShapeFileShapeGrid::SetShapeFile(TShapeFileObject* shapeFile) {
  shapeFile_ = shapeFile;
  // The attribute columns depend on the file's table, so a layout built for the previous file
  // can't be kept. All columns go, the last one first, before the defaults are added again.
  if (TKyStringGridCust* layout = Layout()) {
    while (layout->ColumnCount() > 0) layout->DeleteColumn(layout->ColumnCount() - 1);
    SetDefaultData(*layout);
  }
  ApplyLayout(true);
  MarkRecordsChanged();
  RefreshData();
}

const TKyObjectClass* TKyShapeFileShapeGrid::GetRecordClass() const { return &TShapeFileShape::StaticClass(); }

void TKyShapeFileShapeGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  layout.AddColumn(0, 0, false, 0, 0, 0);
  layout.AddColumn(KyFieldTypeShapeRecordNumber, 0, false, columnWidth_, 0, 5);
  layout.AddColumn(KyFieldTypeShapeObjectType, 0, false, columnWidth_, 0, 0);
  layout.AddColumn(KyFieldTypeShapeInclude, 0, false, 70, 0, 0);
  for (std::uint16_t field : {std::uint16_t{1224}, std::uint16_t{230}, std::uint16_t{485}, std::uint16_t{544},
                              std::uint16_t{486}, std::uint16_t{1553}})
    layout.AddColumn(field, 0, false, 70, 0, 0);
  const TdBaseTableObject* table = shapeFile_ ? shapeFile_->Table() : nullptr;
  // The column's location is the 1-based field number, which GetColHeader hands back to the table
  // to get the name. Without a table the loop ends at once.
  for (int k = 1; table && k <= table->DescriptorCount(); ++k)
    layout.AddColumn(KyFieldTypeShapeFileField, k, false, columnWidth_, 0, 0);
}

void TKyShapeFileShapeGrid::SetLocalMenuOptions() {
  TKyStringGrid::SetLocalMenuOptions();
  for (const auto& [key, visible] : {std::pair<const char*, bool>{"KYS_PMI_Delete", true},
                                     {"KYS_PMI_Paste", true},
                                     {"KYS_PMI_DefineExpression", false}})
    if (TKyMenuItem* item = MenuItem(key)) {
      item->Visible = visible;
      if (visible) item->Enabled = true;
    }
}

// An attribute column is headed by its field's name.
std::u16string TKyShapeFileShapeGrid::GetColHeader(int col) const {
  const TdBaseTableObject* table = shapeFile_ ? shapeFile_->Table() : nullptr;
  if (table && FieldTypeOfColumn(col) == KyFieldTypeShapeFileField) {
    const std::string name = table->FieldName(GetColumnLocation(col));
    if (!name.empty()) return UTF8ToWide(name);
  }
  return TKyStringGrid::GetColHeader(col);
}

bool TKyShapeFileShapeGrid::DeleteRecord(TKyObject* record) {
  auto* shape = dynamic_cast<TShapeFileShape*>(record);
  if (!shape) return false;
  // Only marks the shape: it stays in the file, and pointers to it stay usable, until AfterDelete
  // runs.
  shape->DeleteMark = true;
  return true;
}

void TKyShapeFileShapeGrid::AfterDelete() {
  if (shapeFile_) shapeFile_->DeleteMarkedShapes();
  MarkRecordsChanged();
}

TKyObject* TKyShapeFileShapeGrid::PasteGetObject(const std::vector<std::string>* values, int& keyKind,
                                                 std::string& reason, bool& created, bool& found) {
  TKyObject* record = TKyStringGrid::PasteGetObject(values, keyKind, reason, created, found);
  const int column = PasteFieldIndex(KyFieldTypeShapeRecordNumber, 0);
  if (column < 0 || !shapeFile_) return record;
  found = true;
  // A call without values has no row to look up; it reports found, since the column is there, and
  // returns the base grid's record.
  if (!values) return record;
  const std::size_t at = static_cast<std::size_t>(column);
  // "12" looks up shape 12. A row too short to reach the column, or a text such as "abc", looks up
  // number 0.
  const std::int32_t number = at < values->size() ? WholeTextToInt(TrimBlankView((*values)[at])).value_or(0) : 0;
  return shapeFile_->FindShapeByRecordNumber(number);
}

std::vector<TKyObject*> TKyShapeFileShapeGrid::SourceRecords() {
  std::vector<TKyObject*> shapes;
  if (shapeFile_)
    for (const auto& shape : shapeFile_->Shapes) shapes.push_back(shape.get());
  return shapes;
}

}  // namespace ky
