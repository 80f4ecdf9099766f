// Saved grid layouts: how one grid type looks.
//
// A layout (object type "DataGrid") holds the ordered columns of a grid (field, width, number
// format, sort direction, key marks, contour settings), its sort (one column's field or an
// advanced sort), its display filter, its font and row height, zoom, frozen columns and the
// position the view was left at. Layouts outlive the grids that show through them: the program
// keeps one per grid type, saved with the case (the binary record below) and in auxiliary files
// (DATA records with a SUBDATA block "ColumnInfo" of columns). A user-defined display's layout
// (object type "UserDefinedDataGrid") is made by name for any object type.
//
// Column 0 is the row-header column (field type 0); it is never written to files. Widths are
// kept at zoom 1; grids multiply them by the zoom when they apply them.
//
// The display filter and the column filter are borrowed (an advanced filter of the program's
// list, or an object of the case used as a filter); the layout follows their destruction and
// forgets a filter that goes. The advanced sort and the column sort are the layout's own.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "objects/GridLayoutContainer.h"
#include "objects/KyObject.h"
#include "objects/SortDirection.h"

namespace ky {

class IKyLogSink;
class TFilter;
class TKyGenericDataModel;
class TKyStream;
class TSubDataLineSource;

// Versions of the layout record in case files.
inline constexpr int KyLayoutVersionWideColumns = 16;     // int32 widths and locations
inline constexpr int KyLayoutVersionSortAhead = 33;       // sort direction and field up front
inline constexpr int KyLayoutVersionSortLocation = 34;    // sort location
inline constexpr int KyLayoutVersionContours = 51;        // column contour records
inline constexpr int KyLayoutVersionFilters = 66;         // the flags byte and filters
inline constexpr int KyLayoutVersionZoom = 200;           // zoom, frozen columns, extra bytes
inline constexpr int KyLayoutVersionDeviceFilter = 212;   // a case object as display filter
// The most columns a layout record holds.
inline constexpr int KyLayoutMaxStoredColumns = 255;

// The sort field of an advanced sort.
inline constexpr std::uint16_t KySortAdvanced = 502;

// Sort directions.
inline constexpr std::uint8_t KySortLowToHigh = 0;
inline constexpr std::uint8_t KySortHighToLow = 1;
inline constexpr std::uint8_t KySortLowToHighAbs = 2;
inline constexpr std::uint8_t KySortHighToLowAbs = 3;

// KySortDirectionText (the texts of the directions) is in objects/SortDirection.h.

// The contour settings of one column.
struct TSGColumnContourInfo {
  std::uint16_t FieldType = 0;
  std::int32_t Location = 0;
  bool UseCellValues = true;
  float AbsMin = -10000;
  float LimMin = -5000;
  float Nominal = 0;
  float LimMax = 5000;
  float AbsMax = 10000;
  bool UseAbsValue = false;
  std::string ColorMapName = "Blue=low, Red=High";
  float Brightness = 0;
  bool ReverseColors = false;

  friend bool operator==(const TSGColumnContourInfo&, const TSGColumnContourInfo&) = default;
};

// Where a grid's view was left: top row, left column, selection and current cell.
struct TKyStringGridCustVisualState {
  std::int32_t TopRow = 0;
  std::int32_t LeftCol = 0;
  std::int32_t SelLeft = 0;
  std::int32_t SelTop = 0;
  std::int32_t SelRight = 0;
  std::int32_t SelBottom = 0;
  std::int32_t Row = 0;
  std::int32_t Col = 0;
  bool Valid = false;
};

// One column of a layout (object type "ColumnInfo"): the field shown, its width at zoom 1,
// digits and decimals, key marks, text width, header state, sort direction and contour.
// As a record it offers VariableName, SOWidth, TotalDigits and DecimalPlaces.
class TSGColumnInfo : public TKyObject {
 public:
  // The record class names the fields its variable names are read against (null: any
  // field of the field-type table).
  explicit TSGColumnInfo(const TKyObjectClass* recordClass = nullptr);
  ~TSGColumnInfo() override;

  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;

  // Stores the values and computes the key marks from the record class: the 1-based
  // positions of the field among the primary and secondary key fields (a field at position
  // p of the extra key fields takes the number of key fields + p), and whether the class
  // requires it.
  void SetUp(const TKyObjectClass* recordClass, std::uint16_t fieldType, int width, int decimals,
             int digits, int location);
  void CopyFrom(const TSGColumnInfo& source);
  bool SameDisplayAs(const TSGColumnInfo& other) const;

  const TKyObjectClass* RecordClass() const { return recordClass_; }
  void SetRecordClass(const TKyObjectClass* recordClass) { recordClass_ = recordClass; }

  std::uint16_t FieldType = 0;
  std::int32_t Location = 0;
  std::int32_t Width = 10;
  std::uint8_t Digits = 6;
  std::uint8_t Decimals = 2;
  std::uint8_t PrimaryKeyIndex = 0;
  std::uint8_t SecondaryKeyIndex = 0;
  bool IsRequired = false;
  std::uint8_t TextWidth = 0;
  bool HeaderFilled = false;
  std::uint8_t ColumnSortDirection = KySortHighToLow;
  std::unique_ptr<TSGColumnContourInfo> Contour;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
  // False for a variable name that names no field, or a number that is not an integer;
  // the value is then unchanged.
  bool PutDataText(std::uint16_t fieldType, const std::string& value,
                   const std::string& extraText, int location) override;

 private:
  const TKyObjectClass* recordClass_;
};

// The layout of one grid type (object type "DataGrid"). The program's containers
// (objects/GridLayoutContainer.h) hold the layouts of the grid types and the user-defined
// displays through IKyGridLayout.
class TKyStringGridCust : public TKyObject,
                          public IReferenceNotificationSubscriber,
                          public IKyGridLayout {
 public:
  // A layout with the defaults (a list takes it through TKyStringGridCustList::Add).
  TKyStringGridCust(std::string_view name, const TKyObjectClass* recordClass, int gridTypeID);
  ~TKyStringGridCust() override;
  // An unnamed layout of grid type 0 for the class, owned by the caller.
  static std::unique_ptr<TKyStringGridCust> CreateForClass(const TKyObjectClass* recordClass);

  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;

  // The defaults: no columns, no sort and no filters, the display filter on, the fonts and
  // row height of the case information options, zoom 1, frozen columns not set; the visual
  // state forgotten.
  void ResetToDefaults();

  // ---- Identity ----
  int GridTypeID() const override { return gridTypeID_; }
  void SetGridTypeID(int id) { gridTypeID_ = static_cast<std::int16_t>(id); }
  const std::string& Name() const { return name_; }
  void SetName(std::string_view name) { name_ = std::string(name); }
  const TKyObjectClass* RecordClass() const override { return recordClass_; }
  void SetRecordClass(const TKyObjectClass* recordClass);
  bool Customized() const { return customized_; }
  void SetCustomized(bool value) { customized_ = value; }
  // The object the layout is bound to (not owned); the data model clears it when the object
  // is deleted.
  const TKyObject* BoundObject() const override { return boundObject_; }
  void SetBoundObject(const TKyObject* object) override { boundObject_ = object; }

  // ---- Display ----
  bool UseDisplayFilter() const { return useDisplayFilter_; }
  void SetUseDisplayFilter(bool value) { useDisplayFilter_ = value; }
  bool NonDefaultFont() const { return nonDefaultFont_; }
  void SetNonDefaultFont(bool value) { nonDefaultFont_ = value; }
  const std::string& FontName() const { return fontName_; }
  void SetFontName(std::string_view name) { fontName_ = std::string(name); }
  int FontSize() const { return fontSize_; }
  void SetFontSize(int size) { fontSize_ = size; }
  std::uint8_t FontStyles() const { return fontStyles_; }
  void SetFontStyles(std::uint8_t styles) { fontStyles_ = styles; }
  std::uint32_t FontColor() const { return fontColor_; }
  void SetFontColor(std::uint32_t color) { fontColor_ = color; }
  int RowHeight() const { return rowHeight_; }
  void SetRowHeight(int height) { rowHeight_ = static_cast<std::int16_t>(height); }
  double GetZoomLevel() const { return zoomLevel_; }
  void SetZoomLevel(double zoom) { zoomLevel_ = zoom; }
  int FrozenColumns() const { return frozenColumns_; }
  void SetFrozenColumns(int count) { frozenColumns_ = count; }
  bool RemoveTrailingZeros() const { return removeTrailingZeros_; }
  void SetRemoveTrailingZeros(bool value) { removeTrailingZeros_ = value; }
  std::int32_t ReservedValue() const { return reservedValue_; }
  void SetReservedValue(std::int32_t value) { reservedValue_ = value; }

  // ---- Sort ----
  std::uint16_t GetSortFieldType() const { return sortFieldType_; }
  int GetSortFieldLocation() const { return sortFieldLocation_; }
  std::uint8_t GetSortDirection() const { return sortDirection_; }
  void SetSort(std::uint16_t fieldType, int location, std::uint8_t direction);
  TFilter* AdvancedSort() const { return advancedSort_.get(); }
  // Takes the sort definition (null drops it).
  void SetAdvancedSort(std::unique_ptr<TFilter> sort);

  // ---- Filters ----
  // The display filter: an advanced filter or an object of the case; null when none.
  TKyObject* RowFilter() const { return rowFilter_; }
  void SetRowFilter(TKyObject* filter);
  // The identifier of a case object named as display filter before it could be found.
  const std::string& PendingFilterName() const { return pendingFilterName_; }
  void SetPendingFilterName(std::string_view name) { pendingFilterName_ = std::string(name); }
  // With a pending name: the model's object of that identifier becomes the display filter
  // and the name is forgotten; the name is kept while the model does not know it. Filter
  // list indexes of a record read from a case file are resolved here too (the program's
  // filter list is complete by the time a grid shows the layout).
  void ResolvePendingFilter(TKyGenericDataModel* model);
  TKyObject* ColumnFilter() const { return columnFilter_; }
  void SetColumnFilter(TKyObject* filter);
  TFilter* ColumnSort() const { return columnSort_.get(); }
  void SetColumnSort(std::unique_ptr<TFilter> sort);
  bool ColumnSortActive() const { return columnSortActive_; }
  void SetColumnSortActive(bool value) { columnSortActive_ = value; }
  // Forgets the filter when it is the display or the column filter.
  void DropFilter(const TKyObject* filter) override;
  // Forgets both filters and frees both sort definitions.
  void ReleaseFilters();

  // ---- Visual state ----
  TKyStringGridCustVisualState& VisualState() { return visualState_; }
  const TKyStringGridCustVisualState& VisualState() const { return visualState_; }

  // ---- Columns ----
  int ColumnCount() const { return static_cast<int>(columns_.size()); }
  // Appends a column; with Check only when the record class offers the field (else null).
  TSGColumnInfo* AddColumn(std::uint16_t fieldType, int location, bool check, int width,
                           int decimals, int digits);
  // Inserts at Index (appends past the end).
  TSGColumnInfo* InsertColumn(int index, std::uint16_t fieldType, int width, int decimals,
                              int digits, int location);
  void DeleteColumn(int index);
  void MoveColumn(int from, int to);
  void ClearColumns() { columns_.clear(); }
  int IndexOfFieldType(std::uint16_t fieldType) const;
  int IndexOfField(std::uint16_t fieldType, int location) const;
  // (field type, location, width = digits, decimals) of every column.
  TSGFieldList GetFieldList() const;
  // The column at an index; an index past the last column gives the last; null for a
  // negative index or a layout without columns.
  TSGColumnInfo* Column(int index) const;
  // The index an accessor uses: past the end the last column; -1 for a negative index or no
  // columns.
  int ClampColumnIndex(int index) const;

  std::uint16_t GetColumnFieldType(int index) const;
  void SetColumnFieldType(int index, std::uint16_t fieldType);
  // Past the last column: the last column's location plus the distance past the end.
  int GetColumnLocation(int index) const;
  void SetColumnLocation(int index, int location);
  int GetColumnWidth(int index) const;
  void SetColumnWidth(int index, int width);
  int GetColumnDigits(int index) const;
  void SetColumnDigits(int index, int digits);
  int GetColumnDecimals(int index) const;
  void SetColumnDecimals(int index, int decimals);
  int GetColumnTextWidth(int index) const;
  void SetColumnTextWidth(int index, int width);
  bool GetColumnHeaderFilled(int index) const;
  void SetColumnHeaderFilled(int index, bool filled);
  std::uint8_t GetColumnSortDirection(int index) const;
  void SetColumnSortDirection(int index, std::uint8_t direction);
  const TSGColumnContourInfo* GetColumnContour(int index) const;
  void SetColumnContour(int index, std::unique_ptr<TSGColumnContourInfo> contour);
  int GetColumnPrimaryKeyIndex(int index) const;
  int GetColumnSecondaryKeyIndex(int index) const;
  bool IsColumnRequired(int index) const;
  // Descending (1, 3) becomes 2 with Absolute else 0; ascending (0, 2) becomes 3 with
  // Absolute else 1; any other value 0.
  void ToggleColumnSortDirection(int index, bool absolute);

  // The display filter flag, column count, own-font flag and (when either uses its own
  // font) the font and row height agree, and so do columns 1 on in width, digits, decimals,
  // field and location.
  bool SameDisplayAs(const TKyStringGridCust& other) const;
  // Copies everything but name and record class from another layout; the source's sort
  // definitions move here (the source keeps none). Columns are rebuilt with copies of their
  // contours.
  virtual void Assign(TKyStringGridCust& source);
  // The same, but the source keeps its sort definitions and this layout gets copies.
  void CopyFrom(const TKyStringGridCust& source);
  // Takes a layout read from a case file: a customised one whole (Assign), otherwise only
  // grid type, sort and filters, so that the columns and font stay. Then the column fields
  // are normalised.
  void AssignStored(TKyStringGridCust& stored);
  // Lets the record class normalise every column's field type and location.
  void NormalizeColumnFieldTypes();

  // ---- Files ----
  // The SUBDATA block "ColumnInfo": one line per column from 1 on (VariableName, SOWidth,
  // TotalDigits, DecimalPlaces), opening and closing lines included.
  virtual std::vector<std::string> WriteSubData(char delimiter, int indent) const;
  // Reads the block after its opening line, to "</SUBDATA>" or the end of the source. A line
  // of four or more values is a column (the first one clears the columns and adds the
  // row-header column); a line whose values are refused is logged and skipped; shorter
  // lines are skipped. A block without a valid line changes nothing.
  virtual bool ReadSubData(TSubDataLineSource& source, char delimiter, IKyLogSink* log);

  // The record of the case file for the version. More than 255 columns are cut to 255 and
  // the cut is logged (to Log, else the installed log). False with the reason when a text
  // cannot be stored.
  virtual bool WriteRecord(TKyStream& stream, int version, std::string* errorText,
                           IKyLogSink* log) const;
  // Reads the common part of a record (after what a derived layout stores first) into this
  // layout, which should be fresh. The display filter and column filter are resolved
  // against the program's filter list at once unless DeferFilters (ResolveStoredFilters
  // does it later). False with the reason where the record is damaged.
  bool ReadFromStream(TKyStream& stream, TKyGenericDataModel* model, int version,
                      std::string* errorText, bool deferFilters = false);
  // Resolves the list indexes of a record read with DeferFilters.
  void ResolveStoredFilters();
  static std::unique_ptr<TKyStringGridCust> CreateFromStream(TKyStream& stream,
                                                             TKyGenericDataModel* model,
                                                             int version, std::string* errorText,
                                                             bool deferFilters = false);

  // ---- TKyObject ----
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;
  bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
              std::u16string& yesCaption, std::u16string& noCaption,
              const std::string& text) override;
  int CheckValidity(int mode, std::uint16_t fieldType, int location,
                    std::string& reason) const override;
  bool AcceptsBlankEntry(std::uint16_t fieldType, int location) const override;
  bool GetFieldFlag(std::uint16_t fieldType, int location) const override;
  // Marks the layout customised.
  void AfterValuesApplied() override;
  // 0 the name; 1 the grid type right-justified in Width; 2 name " (" id ")"; 3 id
  // right-justified in Width, " (", name, ")".
  std::string whoAmI(int style, int width) const override;
  std::string GetDescription(int style, bool withTypeName) const override;

  void ElementFreed(TKyPersistentObject* controller) override;

  // ---- IKyGridLayout ----
  TKyObject& LayoutObject() override { return *this; }
  const std::string& LayoutName() const override { return name_; }
  bool InUse() const override { return customized_; }
  void SetInUse(bool inUse) override { customized_ = inUse; }
  void Reset() override { ResetToDefaults(); }
  void ClearCaseReferences() override { ReleaseFilters(); }
  // A layout of the same kind: AssignStored.
  void AssignStored(IKyGridLayout& stored) override;
  bool SaveToStream(TKyStream& stream, int version, std::string* errorText) const override {
    return WriteRecord(stream, version, errorText, nullptr);
  }

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value,
                   const std::string& extraText, int location) override;
  // Reads the common part of a record.
  bool ReadCommon(TKyStream& stream, TKyGenericDataModel* model, int version,
                  std::string* errorText, bool deferFilters);
  bool WriteCommon(TKyStream& stream, int version, std::string* errorText,
                   IKyLogSink* log) const;
  // The lines of a ColumnInfo block, to "</SUBDATA>" or the end of the source: Take gets the
  // values of each line with at least MinValues values and answers whether it took them; a
  // line it refuses is logged (the warning of Section, naming Description and the line).
  static void ReadColumnLines(TSubDataLineSource& source, char delimiter, IKyLogSink* log,
                              std::size_t minValues, std::string_view section,
                              const std::string& description,
                              const std::function<bool(const std::vector<std::string>&)>& take);

 private:
  // Everything Assign copies but the sort definitions.
  void CopySettings(const TKyStringGridCust& source);
  void Follow(TKyObject* filter);
  void Unfollow(TKyObject* filter);
  // The clean-up of the own-font switch: an unknown font, a row height below 2, a negative
  // colour and a size below 1 are made valid.
  void CleanUpOwnFont();

  std::int16_t gridTypeID_ = 0;
  std::string name_;
  const TKyObjectClass* recordClass_ = nullptr;
  bool customized_ = false;
  const TKyObject* boundObject_ = nullptr;
  bool useDisplayFilter_ = true;
  bool nonDefaultFont_ = false;
  std::string fontName_;
  std::int32_t fontSize_ = 8;
  std::uint8_t fontStyles_ = 0;
  std::uint32_t fontColor_ = 0;
  std::int16_t rowHeight_ = 13;
  std::uint16_t sortFieldType_ = 0;
  std::int32_t sortFieldLocation_ = 0;
  std::uint8_t sortDirection_ = KySortHighToLow;
  double zoomLevel_ = 1;
  std::int32_t frozenColumns_ = -1;
  bool removeTrailingZeros_ = false;
  std::vector<std::unique_ptr<TSGColumnInfo>> columns_;
  TKyObject* rowFilter_ = nullptr;
  std::string pendingFilterName_;
  std::unique_ptr<TFilter> advancedSort_;
  TKyObject* columnFilter_ = nullptr;
  std::unique_ptr<TFilter> columnSort_;
  bool columnSortActive_ = false;
  std::int32_t reservedValue_ = 0;
  TKyStringGridCustVisualState visualState_;
  // Filter list indexes of a record read with deferred filters (-1: none).
  std::int32_t storedRowFilterIndex_ = -1;
  std::int32_t storedColumnFilterIndex_ = -1;
};

// The layout of a user-defined display (object type "UserDefinedDataGrid"): a layout named
// for an object type; keyed by name and object type.
class TKyStringGridCustUserDefined : public TKyStringGridCust {
 public:
  TKyStringGridCustUserDefined(std::string_view name, const TKyObjectClass* recordClass);

  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;

  // A user-defined source gives its name and record class first.
  void Assign(TKyStringGridCust& source) override;
  // Name and object type name, then the common record.
  bool WriteRecord(TKyStream& stream, int version, std::string* errorText,
                   IKyLogSink* log) const override;
  // The type is looked up in the model (then in the extra classes, for display objects);
  // null with the reason when the record is damaged or names no known type.
  static std::unique_ptr<TKyStringGridCustUserDefined> CreateFromStream(
      TKyStream& stream, TKyGenericDataModel* model, int version, std::string* errorText,
      const std::vector<const TKyObjectClass*>* extraClasses = nullptr,
      bool deferFilters = false);

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value,
                   const std::string& extraText, int location) override;
};

// An owning list of layouts.
class TKyStringGridCustList {
 public:
  TKyStringGridCustList();
  ~TKyStringGridCustList();
  TKyStringGridCustList(const TKyStringGridCustList&) = delete;
  TKyStringGridCustList& operator=(const TKyStringGridCustList&) = delete;

  int Count() const { return static_cast<int>(items_.size()); }
  TKyStringGridCust* Item(int index) const;
  // Takes the layout.
  TKyStringGridCust* Add(std::unique_ptr<TKyStringGridCust> layout);
  // Removes and frees the layout; false when it is not in the list.
  bool Remove(const TKyStringGridCust* layout);
  TKyStringGridCust* FindByGridTypeID(int id) const;
  // Trimmed, without regard to case.
  TKyStringGridCust* FindByName(std::string_view name) const;
  // The user-defined layout of exactly that name and record class.
  TKyStringGridCust* FindUserDefined(std::string_view name, const TKyObjectClass* cls) const;
  void ResetAllToDefaults();
  void ReleaseFilters();
  void ClearDeletedFilterReferences(const TKyObject* filter);

 private:
  std::vector<std::unique_ptr<TKyStringGridCust>> items_;
};

// The font a double click on a font field of a layout offers: the chooser gets the present
// font and answers the chosen one (none when cancelled). The front end installs it; without
// one the font fields do not toggle.
struct TKyFontChoice {
  std::string Name;
  int Size = 8;
  std::uint8_t Styles = 0;
  std::uint32_t Color = 0;
};
using TKyFontChooser = std::function<std::optional<TKyFontChoice>(const TKyFontChoice& present)>;
TKyFontChooser SetKyFontChooser(TKyFontChooser chooser);
TKyFontChooser KyFontChooser();

// The SUBDATA "ColumnInfo" handlers of both layout types for auxiliary files, once.
void RegisterGridLayoutAuxHandlers();

}  // namespace ky
