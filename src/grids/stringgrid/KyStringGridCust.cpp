// Saved grid layouts: state, columns, copying and the owning list.
#include "grids/stringgrid/KyStringGridCust.h"

#include <algorithm>
#include <mutex>

#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "grids/filters/Filter.h"
#include "objects/KyGenericDataModel.h"
#include "objects/KyObjectText.h"
#include "options/CaseInfoOptions.h"

namespace ky {

namespace {

// Keeps the display settings of a grid (columns, font, sorting, zoom, filters) and copies them
// between layouts. The row and column filters are borrowed: a layout subscribes to them and drops
// its pointer when ElementFreed reports one gone, while the two sort definitions are owned. Both
// ways of copying go through CopySettings and differ in the sorts, which Assign moves out of the
// source and CopyFrom clones. Columns past the last one use the last column's settings, so many
// accessors clamp their index. The list owns its layouts, and one font chooser, guarded by a
// mutex, serves the whole program.
std::mutex gFontChooserMutex;
TKyFontChooser gFontChooser;

}  // namespace

// Returns the former chooser, so a caller that replaces it for a while can put it back.
TKyFontChooser SetKyFontChooser(TKyFontChooser chooser) {
  std::lock_guard lock(gFontChooserMutex);
  TKyFontChooser former = std::move(gFontChooser);
  gFontChooser = std::move(chooser);
  return former;
}

// Returns a copy made under the lock. The caller runs it after the lock is released, so a chooser
// may itself call SetKyFontChooser without a deadlock.
TKyFontChooser KyFontChooser() {
  std::lock_guard lock(gFontChooserMutex);
  return gFontChooser;
}

// ---------------------------------------------------------------------------------------
// TSGColumnInfo

TSGColumnInfo::TSGColumnInfo(const TKyObjectClass* recordClass) : recordClass_(recordClass) {}

TSGColumnInfo::~TSGColumnInfo() = default;

// Fills in the field, its format and its place in the keys of the class. Text width, sort
// direction and contour are not touched, so calling it on a used column keeps them.
void TSGColumnInfo::SetUp(const TKyObjectClass* recordClass, std::uint16_t fieldType, int width,
                          int decimals, int digits, int location) {
  recordClass_ = recordClass;
  FieldType = fieldType;
  Location = location;
  Width = width;
  // Both counts are stored in one byte: 300 becomes 255 and -1 becomes 0 instead of wrapping
  // around.
  Decimals = static_cast<std::uint8_t>(std::clamp(decimals, 0, 255));
  Digits = static_cast<std::uint8_t>(std::clamp(digits, 0, 255));
  PrimaryKeyIndex = 0;
  SecondaryKeyIndex = 0;
  IsRequired = false;
  // Without a class there are no keys to look up; the column stays outside all keys and not
  // required.
  if (!recordClass) return;
  const std::vector<TKyFieldAddress> primary = recordClass->GetPrimaryKeyFields();
  const std::vector<TKyFieldAddress> secondary = recordClass->GetSecondaryKeyFields();
  const TKyFieldAddress self{fieldType, location};
  // Key positions count from 1, since 0 means the field is not in the key: the second primary key
  // field gets 2. Type and location both have to match.
  for (std::size_t i = 0; i < primary.size(); ++i)
    if (primary[i] == self) PrimaryKeyIndex = static_cast<std::uint8_t>(i + 1);
  for (std::size_t i = 0; i < secondary.size(); ++i)
    if (secondary[i] == self) SecondaryKeyIndex = static_cast<std::uint8_t>(i + 1);
  if (const std::optional<TSGFieldList> extra = recordClass->GetExtraKeyFieldList()) {
    const int p = extra->IndexOfField(fieldType, location);
    if (p >= 0) {
      // The first extra key field takes the number of the last key field, not the next.
      PrimaryKeyIndex = static_cast<std::uint8_t>(primary.size() + static_cast<std::size_t>(p));
      // The position among the extra fields counts on from the secondary key in the same way: with
      // 2 secondary fields, p = 1 gives 3. Both assignments replace what the loops above found.
      SecondaryKeyIndex =
          static_cast<std::uint8_t>(secondary.size() + static_cast<std::size_t>(p));
    }
  }
  IsRequired = recordClass->NewRequiredFieldList().IndexOfField(fieldType, location) >= 0;
}

void TSGColumnInfo::CopyFrom(const TSGColumnInfo& source) {
  recordClass_ = source.recordClass_;
  FieldType = source.FieldType;
  Location = source.Location;
  Width = source.Width;
  Digits = source.Digits;
  Decimals = source.Decimals;
  PrimaryKeyIndex = source.PrimaryKeyIndex;
  SecondaryKeyIndex = source.SecondaryKeyIndex;
  IsRequired = source.IsRequired;
  TextWidth = source.TextWidth;
  HeaderFilled = source.HeaderFilled;
  ColumnSortDirection = source.ColumnSortDirection;
  // The contour settings are cloned, because each column owns its own; a source without them
  // clears the ones held here.
  Contour = source.Contour ? std::make_unique<TSGColumnContourInfo>(*source.Contour) : nullptr;
}

// Compares only what changes the look of a column. Sort direction, contour, key positions and the
// measured text width are left out, so columns that differ in these still count as the same.
bool TSGColumnInfo::SameDisplayAs(const TSGColumnInfo& other) const {
  return Width == other.Width && Digits == other.Digits && Decimals == other.Decimals &&
         FieldType == other.FieldType && Location == other.Location;
}

// ---------------------------------------------------------------------------------------
// TKyStringGridCust

TKyStringGridCust::TKyStringGridCust(std::string_view name, const TKyObjectClass* recordClass,
                                     int gridTypeID)
    : gridTypeID_(static_cast<std::int16_t>(gridTypeID)),
      name_(name),
      recordClass_(recordClass) {
  ResetToDefaults();
}

TKyStringGridCust::~TKyStringGridCust() {
  // One object can fill both slots, and it is then unsubscribed once. The base class parts are
  // still intact here, which Unsubscribe(this) needs.
  Unfollow(rowFilter_);
  if (columnFilter_ != rowFilter_) Unfollow(columnFilter_);
  rowFilter_ = nullptr;
  columnFilter_ = nullptr;
}

std::unique_ptr<TKyStringGridCust> TKyStringGridCust::CreateForClass(
    const TKyObjectClass* recordClass) {
  return std::make_unique<TKyStringGridCust>("", recordClass, 0);
}

// Also does the constructor's set-up. Name, record class and grid type stay, and the column list
// ends up empty, so the caller has to add columns again.
void TKyStringGridCust::ResetToDefaults() {
  customized_ = false;
  useDisplayFilter_ = true;
  nonDefaultFont_ = false;
  fontName_ = TKyCaseInfoOptions::getFontName();
  fontSize_ = TKyCaseInfoOptions::getSOFontSize();
  fontStyles_ = TKyCaseInfoOptions::getFontStyles();
  fontColor_ = static_cast<std::uint32_t>(TKyCaseInfoOptions::getFontColor());
  rowHeight_ = static_cast<std::int16_t>(TKyCaseInfoOptions::getCaseInfoRowHeight());
  sortFieldType_ = 0;
  sortFieldLocation_ = 0;
  sortDirection_ = KySortHighToLow;
  zoomLevel_ = 1;
  frozenColumns_ = -1;
  removeTrailingZeros_ = false;
  columns_.clear();
  advancedSort_.reset();
  columnSort_.reset();
  columnSortActive_ = false;
  // Goes through the setters and not a plain assignment, so that the subscriptions to the former
  // filters end too.
  SetRowFilter(nullptr);
  SetColumnFilter(nullptr);
  pendingFilterName_.clear();
  reservedValue_ = 0;
  visualState_ = TKyStringGridCustVisualState();
  storedRowFilterIndex_ = -1;
  storedColumnFilterIndex_ = -1;
}

void TKyStringGridCust::SetRecordClass(const TKyObjectClass* recordClass) {
  recordClass_ = recordClass;
  for (auto& c : columns_) c->SetRecordClass(recordClass);
}

void TKyStringGridCust::SetSort(std::uint16_t fieldType, int location, std::uint8_t direction) {
  sortFieldType_ = fieldType;
  sortFieldLocation_ = location;
  sortDirection_ = direction;
}

void TKyStringGridCust::SetAdvancedSort(std::unique_ptr<TFilter> sort) {
  advancedSort_ = std::move(sort);
}

void TKyStringGridCust::SetColumnSort(std::unique_ptr<TFilter> sort) {
  columnSort_ = std::move(sort);
}

// ---- Borrowed filters ----

void TKyStringGridCust::Follow(TKyObject* filter) {
  if (filter) filter->Subscribe(this);
}

void TKyStringGridCust::Unfollow(TKyObject* filter) {
  if (filter) filter->Unsubscribe(this);
}

void TKyStringGridCust::SetRowFilter(TKyObject* filter) {
  // Setting the same filter again must not subscribe a second time.
  if (filter == rowFilter_) return;
  TKyObject* former = rowFilter_;
  rowFilter_ = filter;
  // The former filter keeps its subscription while the other slot still holds it; ending it here
  // would leave columnFilter_ without notice when that object is destroyed.
  if (former && former != columnFilter_) Unfollow(former);
  Follow(filter);
}

void TKyStringGridCust::SetColumnFilter(TKyObject* filter) {
  if (filter == columnFilter_) return;
  TKyObject* former = columnFilter_;
  columnFilter_ = filter;
  if (former && former != rowFilter_) Unfollow(former);
  Follow(filter);
}

// Both slots are tested, since one object may fill both. They are cleared directly, because
// SetRowFilter would call Unsubscribe on an object that is being destroyed.
void TKyStringGridCust::ElementFreed(TKyPersistentObject* controller) {
  // Compared by address only: the object is half destroyed.
  if (rowFilter_ && static_cast<TKyPersistentObject*>(rowFilter_) == controller)
    rowFilter_ = nullptr;
  if (columnFilter_ && static_cast<TKyPersistentObject*>(columnFilter_) == controller)
    columnFilter_ = nullptr;
}

// For a filter that still exists, as the setters unsubscribe from it. If it fills both slots, the
// first call leaves the subscription alone and the second ends it.
void TKyStringGridCust::DropFilter(const TKyObject* filter) {
  if (!filter) return;
  if (rowFilter_ == filter) SetRowFilter(nullptr);
  if (columnFilter_ == filter) SetColumnFilter(nullptr);
}

// The stored indexes and the pending name stay, so ResolvePendingFilter can still look filters up
// afterwards.
void TKyStringGridCust::ReleaseFilters() {
  SetRowFilter(nullptr);
  SetColumnFilter(nullptr);
  advancedSort_.reset();
  columnSort_.reset();
}

// Stored indexes are resolved first and need no model. A pending name, if found, then replaces the
// row filter. A name that is not found is kept, so a later call can try again.
void TKyStringGridCust::ResolvePendingFilter(TKyGenericDataModel* model) {
  if (storedRowFilterIndex_ >= 0 || storedColumnFilterIndex_ >= 0) ResolveStoredFilters();
  if (pendingFilterName_.empty() || !model) return;
  if (TKyObject* found = model->FindObjectByIdentifier(pendingFilterName_)) {
    SetRowFilter(found);
    pendingFilterName_.clear();
  }
}

// ---- Columns ----

TSGColumnInfo* TKyStringGridCust::AddColumn(std::uint16_t fieldType, int location, bool check,
                                            int width, int decimals, int digits) {
  // With check set, the column is added only if the class offers the field; otherwise the result
  // is null and the list is unchanged.
  if (check) {
    if (!recordClass_) return nullptr;
    int highest = 0;
    if (recordClass_->SGGetFieldAvail(fieldType, location, highest, nullptr).empty())
      return nullptr;
  }
  auto column = std::make_unique<TSGColumnInfo>(recordClass_);
  column->SetUp(recordClass_, fieldType, width, decimals, digits, location);
  columns_.push_back(std::move(column));
  // The list holds pointers, so this address stays valid when more columns are added or moved,
  // until the column itself is deleted.
  return columns_.back().get();
}

// Unlike AddColumn with its check, this does not ask whether the class offers the field. A
// negative index inserts at the front and one past the end appends, so a new column always
// results.
TSGColumnInfo* TKyStringGridCust::InsertColumn(int index, std::uint16_t fieldType, int width,
                                               int decimals, int digits, int location) {
  auto column = std::make_unique<TSGColumnInfo>(recordClass_);
  column->SetUp(recordClass_, fieldType, width, decimals, digits, location);
  TSGColumnInfo* added = column.get();
  if (index < 0) index = 0;
  if (index >= ColumnCount()) columns_.push_back(std::move(column));
  else columns_.insert(columns_.begin() + index, std::move(column));
  return added;
}

void TKyStringGridCust::DeleteColumn(int index) {
  if (index < 0 || index >= ColumnCount()) return;
  columns_.erase(columns_.begin() + index);
}

// to is the final position, counted after the column has been taken out: moving 0 to 2 in A B C D
// gives B C A D. An index out of range leaves the order alone.
void TKyStringGridCust::MoveColumn(int from, int to) {
  if (from < 0 || from >= ColumnCount() || to < 0 || to >= ColumnCount() || from == to) return;
  auto column = std::move(columns_[static_cast<std::size_t>(from)]);
  columns_.erase(columns_.begin() + from);
  columns_.insert(columns_.begin() + to, std::move(column));
}

// Returns the first column of the type, whatever its location; IndexOfField tells apart several
// columns of one type.
int TKyStringGridCust::IndexOfFieldType(std::uint16_t fieldType) const {
  for (int i = 0; i < ColumnCount(); ++i)
    if (columns_[static_cast<std::size_t>(i)]->FieldType == fieldType) return i;
  return -1;
}

int TKyStringGridCust::IndexOfField(std::uint16_t fieldType, int location) const {
  for (int i = 0; i < ColumnCount(); ++i) {
    const TSGColumnInfo& c = *columns_[static_cast<std::size_t>(i)];
    if (c.FieldType == fieldType && c.Location == location) return i;
  }
  return -1;
}

TSGFieldList TKyStringGridCust::GetFieldList() const {
  TSGFieldList list;
  for (const auto& c : columns_) list.AddFieldWithFormat(c->FieldType, c->Location, c->Digits, c->Decimals);
  return list;
}

// With 5 columns, index 9 gives 4, so the matrix columns beyond the list share the last column's
// settings. Negative indexes and an empty list give -1.
int TKyStringGridCust::ClampColumnIndex(int index) const {
  if (index < 0 || columns_.empty()) return -1;
  return std::min(index, ColumnCount() - 1);
}

// Null only for a negative index or an empty list. An index past the end returns the last column,
// so a setter built on this changes that one.
TSGColumnInfo* TKyStringGridCust::Column(int index) const {
  const int i = ClampColumnIndex(index);
  return i < 0 ? nullptr : columns_[static_cast<std::size_t>(i)].get();
}

std::uint16_t TKyStringGridCust::GetColumnFieldType(int index) const {
  const TSGColumnInfo* c = Column(index);
  return c ? c->FieldType : 0;
}

// Takes exact indexes only: clamping would let a write to a matrix column replace the field of the
// last column, on which all the others are based.
void TKyStringGridCust::SetColumnFieldType(int index, std::uint16_t fieldType) {
  if (index >= 0 && index < ColumnCount()) columns_[static_cast<std::size_t>(index)]->FieldType = fieldType;
}

int TKyStringGridCust::GetColumnLocation(int index) const {
  if (columns_.empty() || index < 0) return 0;
  if (index < ColumnCount()) return columns_[static_cast<std::size_t>(index)]->Location;
  // Matrix columns repeat the last column's field over consecutive locations.
  return columns_.back()->Location + (index - (ColumnCount() - 1));
}

void TKyStringGridCust::SetColumnLocation(int index, int location) {
  if (index >= 0 && index < ColumnCount()) columns_[static_cast<std::size_t>(index)]->Location = location;
}

int TKyStringGridCust::GetColumnWidth(int index) const {
  const TSGColumnInfo* c = Column(index);
  return c ? c->Width : 0;
}

void TKyStringGridCust::SetColumnWidth(int index, int width) {
  if (TSGColumnInfo* c = Column(index)) c->Width = width;
}

int TKyStringGridCust::GetColumnDigits(int index) const {
  const TSGColumnInfo* c = Column(index);
  return c ? c->Digits : 0;
}

void TKyStringGridCust::SetColumnDigits(int index, int digits) {
  if (TSGColumnInfo* c = Column(index)) c->Digits = static_cast<std::uint8_t>(std::clamp(digits, 0, 255));
}

int TKyStringGridCust::GetColumnDecimals(int index) const {
  const TSGColumnInfo* c = Column(index);
  return c ? c->Decimals : 0;
}

void TKyStringGridCust::SetColumnDecimals(int index, int decimals) {
  if (TSGColumnInfo* c = Column(index)) c->Decimals = static_cast<std::uint8_t>(std::clamp(decimals, 0, 255));
}

int TKyStringGridCust::GetColumnTextWidth(int index) const {
  const TSGColumnInfo* c = Column(index);
  return c ? c->TextWidth : 0;
}

// Not clamped to the last column, unlike the getter, so the measured width of a matrix column does
// not overwrite the last column's. Widths above 255 are stored as 255.
void TKyStringGridCust::SetColumnTextWidth(int index, int width) {
  if (index >= 0 && index < ColumnCount())
    columns_[static_cast<std::size_t>(index)]->TextWidth = static_cast<std::uint8_t>(std::clamp(width, 0, 255));
}

bool TKyStringGridCust::GetColumnHeaderFilled(int index) const {
  const TSGColumnInfo* c = Column(index);
  // Without a column there is no heading left to fill, so the answer is true.
  return c ? c->HeaderFilled : true;
}

void TKyStringGridCust::SetColumnHeaderFilled(int index, bool filled) {
  if (TSGColumnInfo* c = Column(index)) c->HeaderFilled = filled;
}

std::uint8_t TKyStringGridCust::GetColumnSortDirection(int index) const {
  const TSGColumnInfo* c = Column(index);
  return c ? c->ColumnSortDirection : 0;
}

void TKyStringGridCust::SetColumnSortDirection(int index, std::uint8_t direction) {
  if (TSGColumnInfo* c = Column(index)) c->ColumnSortDirection = direction;
}

// The pointer is borrowed and ends when the contour is replaced or the column is deleted. Null
// means no column or no contour.
const TSGColumnContourInfo* TKyStringGridCust::GetColumnContour(int index) const {
  const TSGColumnInfo* c = Column(index);
  return c ? c->Contour.get() : nullptr;
}

// Takes ownership in every case: if there is no such column, the contour is destroyed on return.
// Null removes the present one.
void TKyStringGridCust::SetColumnContour(int index, std::unique_ptr<TSGColumnContourInfo> contour) {
  if (TSGColumnInfo* c = Column(index)) c->Contour = std::move(contour);
}

int TKyStringGridCust::GetColumnPrimaryKeyIndex(int index) const {
  const TSGColumnInfo* c = Column(index);
  return c ? c->PrimaryKeyIndex : 0;
}

int TKyStringGridCust::GetColumnSecondaryKeyIndex(int index) const {
  const TSGColumnInfo* c = Column(index);
  return c ? c->SecondaryKeyIndex : 0;
}

bool TKyStringGridCust::IsColumnRequired(int index) const {
  const TSGColumnInfo* c = Column(index);
  return c && c->IsRequired;
}

// Reverses the direction and takes the absolute or plain variant from the argument, not from the
// former state: high to low by absolute value, toggled with absolute false, becomes plain low to
// high.
void TKyStringGridCust::ToggleColumnSortDirection(int index, bool absolute) {
  TSGColumnInfo* c = Column(index);
  if (!c) return;
  switch (c->ColumnSortDirection) {
    case KySortHighToLow:
    case KySortHighToLowAbs:
      c->ColumnSortDirection = absolute ? KySortLowToHighAbs : KySortLowToHigh;
      break;
    case KySortLowToHigh:
    case KySortLowToHighAbs:
      c->ColumnSortDirection = absolute ? KySortHighToLowAbs : KySortHighToLow;
      break;
    // A column not sorted so far starts here.
    default:
      c->ColumnSortDirection = KySortLowToHigh;
  }
}

// ---- Comparing and copying ----

bool TKyStringGridCust::SameDisplayAs(const TKyStringGridCust& other) const {
  if (useDisplayFilter_ != other.useDisplayFilter_ || ColumnCount() != other.ColumnCount() ||
      nonDefaultFont_ != other.nonDefaultFont_)
    return false;
  // The flags are equal at this point. With the default font on both sides the stored font fields
  // and row height are not compared, so leftovers in them do not make two layouts differ.
  if (nonDefaultFont_ || other.nonDefaultFont_) {
    if (fontSize_ != other.fontSize_ || fontStyles_ != other.fontStyles_ ||
        fontName_ != other.fontName_ || fontColor_ != other.fontColor_ ||
        rowHeight_ != other.rowHeight_)
      return false;
  }
  // Starts at 1, so a difference in column 0 does not count. The equal column counts checked above
  // keep the index valid in both lists.
  for (int i = 1; i < ColumnCount(); ++i)
    if (!columns_[static_cast<std::size_t>(i)]->SameDisplayAs(*other.columns_[static_cast<std::size_t>(i)]))
      return false;
  return true;
}

// The source gives up its advanced and column sort and is left without them, which is why it is
// not const. Use CopyFrom when the source must stay whole.
void TKyStringGridCust::Assign(TKyStringGridCust& source) {
  // Needed because CopySettings clears the columns before reading the source's, which would empty
  // a layout assigned to itself.
  if (&source == this) return;
  CopySettings(source);
  // The sort definitions move: one owner each.
  advancedSort_ = std::move(source.advancedSort_);
  columnSort_ = std::move(source.columnSort_);
}

void TKyStringGridCust::CopyFrom(const TKyStringGridCust& source) {
  if (&source == this) return;
  CopySettings(source);
  // A sort has a single owner, so a new filter with the same class and name is made and filled
  // from the old one. No sort in the source clears the one here.
  auto copy = [](const TFilter* f) -> std::unique_ptr<TFilter> {
    if (!f) return nullptr;
    auto c = std::make_unique<TFilter>(f->GetObjectClass(), f->GetName());
    c->Assign(*f);
    return c;
  };
  advancedSort_ = copy(source.advancedSort_.get());
  columnSort_ = copy(source.columnSort_.get());
}

// Leaves out the name, the record class and the visual state, which stay this layout's own. The
// sort definitions are left to the caller.
void TKyStringGridCust::CopySettings(const TKyStringGridCust& source) {
  gridTypeID_ = source.gridTypeID_;
  customized_ = source.customized_;
  sortFieldType_ = source.sortFieldType_;
  sortFieldLocation_ = source.sortFieldLocation_;
  sortDirection_ = source.sortDirection_;
  useDisplayFilter_ = source.useDisplayFilter_;
  nonDefaultFont_ = source.nonDefaultFont_;
  fontName_ = source.fontName_;
  fontSize_ = source.fontSize_;
  fontStyles_ = source.fontStyles_;
  fontColor_ = source.fontColor_;
  rowHeight_ = source.rowHeight_;
  zoomLevel_ = source.zoomLevel_;
  frozenColumns_ = source.frozenColumns_;
  removeTrailingZeros_ = source.removeTrailingZeros_;
  reservedValue_ = source.reservedValue_;
  // The filters are shared with the source, not cloned; the setters subscribe this layout to them
  // as well.
  SetRowFilter(source.rowFilter_);
  SetColumnFilter(source.columnFilter_);
  pendingFilterName_ = source.pendingFilterName_;
  storedRowFilterIndex_ = source.storedRowFilterIndex_;
  storedColumnFilterIndex_ = source.storedColumnFilterIndex_;
  columnSortActive_ = source.columnSortActive_;
  columns_.clear();
  for (const auto& c : source.columns_) {
    auto copy = std::make_unique<TSGColumnInfo>(recordClass_);
    copy->CopyFrom(*c);
    // CopyFrom has just taken over the source's class, so this layout's own class is set again to
    // keep all columns on one class.
    copy->SetRecordClass(recordClass_);
    columns_.push_back(std::move(copy));
  }
}

// A customized stored layout replaces everything. One that is not customized hands over only its
// sorting, filters and grid type, and the columns, font and zoom already here remain.
void TKyStringGridCust::AssignStored(TKyStringGridCust& stored) {
  if (stored.customized_) {
    Assign(stored);
  } else {
    gridTypeID_ = stored.gridTypeID_;
    customized_ = false;
    sortFieldType_ = stored.sortFieldType_;
    sortFieldLocation_ = stored.sortFieldLocation_;
    sortDirection_ = stored.sortDirection_;
    SetRowFilter(stored.rowFilter_);
    SetColumnFilter(stored.columnFilter_);
    pendingFilterName_ = stored.pendingFilterName_;
    storedRowFilterIndex_ = stored.storedRowFilterIndex_;
    storedColumnFilterIndex_ = stored.storedColumnFilterIndex_;
    // Moved as in Assign, so the stored layout loses its sort definitions in both branches.
    advancedSort_ = std::move(stored.advancedSort_);
    columnSort_ = std::move(stored.columnSort_);
    columnSortActive_ = stored.columnSortActive_;
    reservedValue_ = stored.reservedValue_;
  }
  // Runs for both branches, so columns that were already here are normalized as well.
  NormalizeColumnFieldTypes();
}

void TKyStringGridCust::AssignStored(IKyGridLayout& stored) {
  // Any other kind of grid layout is ignored without a message.
  if (auto* layout = dynamic_cast<TKyStringGridCust*>(&stored)) AssignStored(*layout);
}

void TKyStringGridCust::NormalizeColumnFieldTypes() {
  if (!recordClass_) return;
  for (auto& c : columns_) {
    std::uint16_t fieldType = c->FieldType;
    int location = c->Location;
    // The class may change both values through the references, so they go through local copies and
    // are written back together.
    recordClass_->NormalizeFieldType(fieldType, location);
    c->FieldType = fieldType;
    c->Location = location;
  }
}

void TKyStringGridCust::AfterValuesApplied() { customized_ = true; }

std::string TKyStringGridCust::whoAmI(int style, int width) const {
  const std::string id = LongIntToStrWidth(gridTypeID_, width);
  // For the name Bus and the number 5, style 2 gives "Bus (5)". Styles 1 and 3 use the number
  // formatted to the width, and any other style gives the name alone.
  switch (style) {
    case 1: return id;
    case 2: return name_ + " (" + std::to_string(gridTypeID_) + ")";
    case 3: return id + " (" + name_ + ")";
    default: return name_;
  }
}

std::string TKyStringGridCust::GetDescription(int /*style*/, bool withTypeName) const {
  return withTypeName ? Class().objectName() + " '" + name_ + "'" : name_;
}

// ---------------------------------------------------------------------------------------
// TKyStringGridCustUserDefined

TKyStringGridCustUserDefined::TKyStringGridCustUserDefined(std::string_view name,
                                                           const TKyObjectClass* recordClass)
    : TKyStringGridCust(name, recordClass, 0) {}

// Name and class are taken over first, because the base Assign gives the copied columns whatever
// class this layout has at that moment. A source that is not user defined leaves both as they are.
void TKyStringGridCustUserDefined::Assign(TKyStringGridCust& source) {
  if (auto* u = dynamic_cast<TKyStringGridCustUserDefined*>(&source)) {
    SetName(u->Name());
    SetRecordClass(u->RecordClass());
  }
  TKyStringGridCust::Assign(source);
}

// ---------------------------------------------------------------------------------------
// TKyStringGridCustList

TKyStringGridCustList::TKyStringGridCustList() = default;
TKyStringGridCustList::~TKyStringGridCustList() = default;

// Null for an index out of range, so callers have to test the result.
TKyStringGridCust* TKyStringGridCustList::Item(int index) const {
  return index >= 0 && index < Count() ? items_[static_cast<std::size_t>(index)].get() : nullptr;
}

// Takes ownership and returns a pointer that stays valid while the list grows, until the layout is
// removed. A null layout is not stored, so the list never holds empty entries through here.
TKyStringGridCust* TKyStringGridCustList::Add(std::unique_ptr<TKyStringGridCust> layout) {
  if (!layout) return nullptr;
  items_.push_back(std::move(layout));
  return items_.back().get();
}

// Destroys the layout, so other pointers to it end here. A layout that is not in the list is left
// alone and gives false.
bool TKyStringGridCustList::Remove(const TKyStringGridCust* layout) {
  const auto at = std::find_if(items_.begin(), items_.end(),
                               [layout](const auto& p) { return p.get() == layout; });
  if (at == items_.end()) return false;
  items_.erase(at);
  return true;
}

// Numbers are not checked for duplicates when layouts are added; the first match in list order
// wins.
TKyStringGridCust* TKyStringGridCustList::FindByGridTypeID(int id) const {
  for (const auto& l : items_)
    if (l->GridTypeID() == id) return l.get();
  return nullptr;
}

TKyStringGridCust* TKyStringGridCustList::FindByName(std::string_view name) const {
  // Both names go through UpperTrim, so case and surrounding blanks do not matter; FindUserDefined
  // compares the name exactly.
  const std::string wanted = UpperTrim(name);
  for (const auto& l : items_)
    if (UpperTrim(l->Name()) == wanted) return l.get();
  return nullptr;
}

// Name and class must both match, so layouts of different classes may share a name. The kind of
// layout is not tested.
TKyStringGridCust* TKyStringGridCustList::FindUserDefined(std::string_view name,
                                                          const TKyObjectClass* cls) const {
  for (const auto& l : items_)
    if (l->Name() == name && l->RecordClass() == cls) return l.get();
  return nullptr;
}

// Resets the layouts in place; the list keeps its length and pointers to its items stay valid.
void TKyStringGridCustList::ResetAllToDefaults() {
  for (auto& l : items_) l->ResetToDefaults();
}

void TKyStringGridCustList::ReleaseFilters() {
  for (auto& l : items_) l->ReleaseFilters();
}

// Call it while the filter still exists, since DropFilter unsubscribes from it. Layouts that do
// not use the filter are unchanged.
void TKyStringGridCustList::ClearDeletedFilterReferences(const TKyObject* filter) {
  for (auto& l : items_) l->DropFilter(filter);
}

}  // namespace ky
