// Saved grid layouts in the native case file: the layout record for every file version.
#include <algorithm>

#include "foundation/KyStream.h"
#include "foundation/Windows1252Text.h"
#include "grids/filters/Filter.h"
#include "grids/filters/FilterList.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "network/ElementRecordReader.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyGenericDataModel.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

// These bits are part of the stored format: each tells the reader whether an optional field
// follows, so renumbering one makes existing records unreadable. The optional fields follow in the
// order row filter index, column filter index, advanced sort, reserved value, column sort, display
// filter identifier. The bit 0x20 is a plain on/off state with no field behind it.
constexpr std::uint8_t kFlagRowFilter = 0x01;
constexpr std::uint8_t kFlagColumnFilter = 0x02;
constexpr std::uint8_t kFlagAdvancedSort = 0x04;
constexpr std::uint8_t kFlagReserved = 0x08;
constexpr std::uint8_t kFlagColumnSort = 0x10;
constexpr std::uint8_t kFlagColumnSortActive = 0x20;
constexpr std::uint8_t kFlagDeviceFilter = 0x40;

constexpr std::uint8_t kContourReverse = 0x01;
constexpr std::uint8_t kContourAbs = 0x02;

// The smallest contour record: field, location, flag, five singles, an empty name,
// brightness, flags.
constexpr std::int64_t kContourRecordMinimum = 2 + 4 + 1 + 5 * 4 + 2 + 4 + 1;

// Answers -1 for a null pointer, for an object that is not a TFilter and for a filter without an
// object class. WriteCommon then leaves the index out of the record; an object that is not a
// TFilter is stored by its identifier instead, if the version has room for one.
int FilterIndex(const TKyObject* filter) {
  const auto* f = dynamic_cast<const TFilter*>(filter);
  return f && f->GetObjectClass() ? KyFilterList().IndexOf(f) : -1;
}

// The test that decides whether a sort definition is stored at all: one without an object class
// gets neither a flag nor a body.
bool HasClass(const TFilter* f) { return f && f->GetObjectClass(); }

// A sort definition in its record form: from version 125 the owner reads name and type.
std::unique_ptr<TFilter> ReadSortDefinition(TKyStream& stream, TKyGenericDataModel* model,
                                            int version, std::string* errorText) {
  auto filter = std::make_unique<TFilter>();
  // From this version on the name and type name come ahead of the body, so they are read here and
  // the filter is built from them; earlier bodies are read into an empty filter.
  if (version >= KyFilterVersionObjectTypeFirst) {
    std::string name;
    std::string typeName;
    if (!TFilter::ReadRecordHead(stream, name, typeName, errorText)) return nullptr;
    // A missing model or an unknown type name is no error: the filter gets a null class and its
    // body is still read, which leaves the stream at the next field.
    const TKyObjectClass* cls = model ? model->FindObjectClass(typeName, false) : nullptr;
    filter = std::make_unique<TFilter>(cls, name);
  }
  if (!filter->ReadFromStream(stream, version, errorText)) return nullptr;
  return filter;
}

// A null log falls back to the program's log sink, and if there is none the line is dropped, so
// callers can pass their log on without checking it.
void LogLine(IKyLogSink* log, const std::string& text) {
  if (!log) log = GetKyLogSink();
  if (log) log->AddLine(UTF8ToWide(text), false);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Writing

bool TKyStringGridCust::WriteRecord(TKyStream& stream, int version, std::string* errorText,
                                    IKyLogSink* log) const {
  return WriteCommon(stream, version, errorText, log);
}

// Builds the whole record in a memory buffer and hands it to the stream only at the end, so a
// field that cannot be stored makes the call fail before anything reaches the stream. The order
// and width of the fields must mirror ReadCommon for every version; a change on one side needs the
// same change on the other.
bool TKyStringGridCust::WriteCommon(TKyStream& stream, int version, std::string* errorText,
                                    IKyLogSink* log) const {
  const std::string subject = "Grid layout record " + whoAmI(2, 0);
  TKyMemoryStream buffer;
  TElementRecordWriter w(buffer, errorText, subject);
  w.Put(gridTypeID_);
  w.PutByte(customized_ ? 1 : 0);
  // These versions keep the sort fields ahead of the filters, where a layout that is not
  // customized stores them too. Older versions store only the sort field, inside the customized
  // part below.
  if (version >= KyLayoutVersionSortAhead) {
    w.PutByte(sortDirection_);
    w.Put(sortFieldType_);
  }
  if (version >= KyLayoutVersionSortLocation) w.Put(sortFieldLocation_);
  if (version >= KyLayoutVersionFilters) {
    // Indexes read from a case file and not resolved yet are written as they were read.
    const int rowIndex = rowFilter_ ? FilterIndex(rowFilter_) : storedRowFilterIndex_;
    const int columnIndex = columnFilter_ ? FilterIndex(columnFilter_) : storedColumnFilterIndex_;
    // The identifier is used for a row filter object that is not a TFilter, or for a name that was
    // read earlier but not found in the model. Writing the pending name again keeps the reference
    // through a load and save in which the object was absent.
    const bool device = version >= KyLayoutVersionDeviceFilter &&
                        ((rowFilter_ && !dynamic_cast<const TFilter*>(rowFilter_)) ||
                         (!rowFilter_ && !pendingFilterName_.empty()));
    std::uint8_t flags = 0;
    // Index 0 is a valid filter, so the test is for zero or more; only a negative index means
    // there is nothing to store.
    if (rowIndex >= 0) flags |= kFlagRowFilter;
    if (columnIndex >= 0) flags |= kFlagColumnFilter;
    if (HasClass(advancedSort_.get())) flags |= kFlagAdvancedSort;
    if (reservedValue_ != 0) flags |= kFlagReserved;
    if (HasClass(columnSort_.get())) flags |= kFlagColumnSort;
    if (columnSortActive_) flags |= kFlagColumnSortActive;
    if (device) flags |= kFlagDeviceFilter;
    w.PutByte(flags);
    if (flags & kFlagRowFilter) w.Put(static_cast<std::int32_t>(rowIndex));
    if (flags & kFlagColumnFilter) w.Put(static_cast<std::int32_t>(columnIndex));
    // The filter writes straight into the same buffer that the writer fills, so the order of these
    // calls is the order of the bytes.
    if ((flags & kFlagAdvancedSort) && !advancedSort_->SaveToStream(buffer, version))
      return w.Fail("the advanced sort cannot be stored");
    if (flags & kFlagReserved) w.Put(reservedValue_);
    if ((flags & kFlagColumnSort) && !columnSort_->SaveToStream(buffer, version))
      return w.Fail("the column sort cannot be stored");
    if (device) {
      const std::string identifier = rowFilter_ ? rowFilter_->GetIdentifierText() : pendingFilterName_;
      if (!w.PutText16(identifier)) return w.Fail("the display filter's identifier is too long");
    }
  }
  if (customized_) {
    // In the older layout the sort field opens the customized part, so a layout that is not
    // customized loses it in those versions.
    if (version < KyLayoutVersionSortAhead) w.Put(sortFieldType_);
    w.PutByte(useDisplayFilter_ ? 1 : 0);
    // A fixed byte that ReadCommon reads and discards; it has to stay, or each later field would
    // shift by one byte.
    w.PutByte(1);
    w.PutByte(nonDefaultFont_ ? 1 : 0);
    if (nonDefaultFont_) {
      w.Put(rowHeight_);
      w.Put(fontSize_);
      w.PutByte(fontStyles_);
      w.Put(fontColor_);
      std::string raw = Utf8ToWindows1252(fontName_);
      // The length goes into a single byte, so the name is cut to 255 bytes, after the conversion
      // to Windows-1252 because the stored bytes are what is counted.
      if (raw.size() > 255) raw.resize(255);
      w.PutByte(static_cast<unsigned>(raw.size()));
      buffer.WriteExact(raw.data(), raw.size());
    }
    // The count is stored in one byte, so the columns past the limit are left out and logged; this
    // does not make the save fail. The contour loop below uses the same count and so cannot refer
    // to a column that was not stored.
    const int count = std::min(ColumnCount(), KyLayoutMaxStoredColumns);
    if (ColumnCount() > KyLayoutMaxStoredColumns)
      LogLine(log, "The grid layout " + whoAmI(2, 0) + " has " + std::to_string(ColumnCount()) +
                       " columns; the case file keeps the first " +
                       std::to_string(KyLayoutMaxStoredColumns) + ".");
    w.PutByte(static_cast<unsigned>(count));
    for (int i = 0; i < count; ++i) {
      const TSGColumnInfo& c = *Column(i);
      if (version >= KyLayoutVersionWideColumns) w.Put(c.Width);
      else w.PutByte(static_cast<unsigned>(std::clamp(c.Width, 0, 255)));
      w.PutByte(c.Digits);
      w.PutByte(c.Decimals);
      w.Put(c.FieldType);
      if (version >= KyLayoutVersionWideColumns) w.Put(c.Location);
      else w.PutByte(static_cast<unsigned>(std::clamp(c.Location, 0, 255)));
    }
    // Contours are a sparse list: each entry starts with its column index and -1 closes the list.
    // With contours on columns 0 and 3 only, the indexes written are 0, 3 and -1. The closing -1
    // is written even when no column has a contour, because the reader stops only there.
    if (version >= KyLayoutVersionContours) {
      for (int i = 0; i < count; ++i) {
        const TSGColumnContourInfo* k = Column(i)->Contour.get();
        if (!k) continue;
        w.Put(static_cast<std::int32_t>(i));
        w.Put(k->FieldType);
        w.Put(k->Location);
        w.PutByte(k->UseCellValues ? 1 : 0);
        for (float v : {k->AbsMin, k->LimMin, k->Nominal, k->LimMax, k->AbsMax}) w.Put(v);
        if (!w.PutText16(k->ColorMapName)) return w.Fail("a colour map name is too long");
        w.Put(k->Brightness);
        w.PutByte((k->ReverseColors ? kContourReverse : 0) | (k->UseAbsValue ? kContourAbs : 0));
      }
      w.Put(static_cast<std::int32_t>(-1));
    }
    if (version >= KyLayoutVersionZoom) {
      w.Put(zoomLevel_);
      w.Put(frozenColumns_);
      // The number of bytes that follow, here just the trailing-zero flag. ReadCommon skips what
      // it does not know by this count, so adding a byte here means raising the number with it.
      w.Put(static_cast<std::int32_t>(1));
      w.PutByte(removeTrailingZeros_ ? 1 : 0);
    }
  }
  return WriteBufferedRecord(stream, buffer, errorText, subject);
}

// Puts the name and the class name in front of the common record. WriteCommon writes into this
// method's own buffer, so a failure in either part leaves the caller's stream untouched. A layout
// without a class stores an empty class name.
bool TKyStringGridCustUserDefined::WriteRecord(TKyStream& stream, int version,
                                               std::string* errorText, IKyLogSink* log) const {
  TKyMemoryStream buffer;
  TElementRecordWriter w(buffer, errorText, "User-defined grid layout record " + whoAmI(0, 0));
  if (!w.PutText16(Name()) || !w.PutText16(RecordClass() ? RecordClass()->objectName() : ""))
    return w.Fail("the name is too long");
  if (!WriteCommon(buffer, version, errorText, log)) return false;
  return WriteBufferedRecord(stream, buffer, errorText, "User-defined grid layout record " + Name());
}

// ---------------------------------------------------------------------------------------
// Reading

bool TKyStringGridCust::ReadFromStream(TKyStream& stream, TKyGenericDataModel* model,
                                       int version, std::string* errorText, bool deferFilters) {
  return ReadCommon(stream, model, version, errorText, deferFilters);
}

// Reads the fields in the order WriteCommon stores them, with the version deciding which are
// present. Values go straight into the layout as they are read, so after a false result it may be
// partly changed; the two CreateFromStream functions discard the object in that case.
bool TKyStringGridCust::ReadCommon(TKyStream& stream, TKyGenericDataModel* model, int version,
                                   std::string* errorText, bool deferFilters) {
  const std::int64_t start = stream.Position();
  TElementRecordReader r(stream, errorText,
                         "Grid layout record at byte " + std::to_string(start),
                         TElementRecordReader::TRealRule::Any);
  std::uint8_t byte = 0;
  if (!r.Get(gridTypeID_, "grid type") || !r.Get(byte, "customised flag")) return false;
  // The grid type is known from here on, so later error messages can name it as well as the byte
  // position.
  r.SetSubject("Grid layout record of grid type " + std::to_string(gridTypeID_) + " at byte " +
               std::to_string(start));
  customized_ = byte != 0;
  auto takeSortField = [this](std::uint16_t type) {
    if (type < KyFieldTypeCount - 1) sortFieldType_ = type;
  };
  if (version >= KyLayoutVersionSortAhead) {
    std::uint16_t type = 0;
    if (!r.Get(sortDirection_, "sort direction") || !r.Get(type, "sort field")) return false;
    takeSortField(type);
  }
  if (version >= KyLayoutVersionSortLocation && !r.Get(sortFieldLocation_, "sort location"))
    return false;
  if (version >= KyLayoutVersionFilters) {
    std::uint8_t flags = 0;
    if (!r.Get(flags, "filter flags")) return false;
    std::int32_t rowIndex = -1;
    std::int32_t columnIndex = -1;
    if ((flags & kFlagRowFilter) && !r.Get(rowIndex, "display filter index")) return false;
    if ((flags & kFlagColumnFilter) && !r.Get(columnIndex, "column filter index")) return false;
    if (flags & kFlagAdvancedSort) {
      advancedSort_ = ReadSortDefinition(stream, model, version, errorText);
      // The nested reader may have left its own reason in errorText, so it is appended to the
      // message rather than lost.
      if (!advancedSort_) return r.Fail("the advanced sort is damaged" +
                                        (errorText ? ": " + *errorText : std::string()));
    }
    if ((flags & kFlagReserved) && !r.Get(reservedValue_, "reserved value")) return false;
    if (flags & kFlagColumnSort) {
      columnSort_ = ReadSortDefinition(stream, model, version, errorText);
      if (!columnSort_) return r.Fail("the column sort is damaged" +
                                      (errorText ? ": " + *errorText : std::string()));
    }
    columnSortActive_ = (flags & kFlagColumnSortActive) != 0;
    if (version >= KyLayoutVersionDeviceFilter && (flags & kFlagDeviceFilter)) {
      std::string identifier;
      if (!r.GetText16(identifier, "display filter identifier")) return false;
      // An identifier the model does not know, or a call without a model, is not a failure: the
      // name is kept as pending and WriteCommon can store it again.
      TKyObject* found = model ? model->FindObjectByIdentifier(identifier) : nullptr;
      if (found) SetRowFilter(found);
      else pendingFilterName_ = identifier;
    }
    // The record holds positions in the filter list, not filters. When filters are deferred, the
    // positions wait here until the caller runs ResolveStoredFilters, which has to happen once the
    // list holds the filters they refer to.
    storedRowFilterIndex_ = rowIndex;
    storedColumnFilterIndex_ = columnIndex;
    if (!deferFilters) ResolveStoredFilters();
  }
  // For a layout that is not customized the record ends here; reading on would consume bytes of
  // whatever follows.
  if (!customized_) return true;

  if (version < KyLayoutVersionSortAhead) {
    std::uint16_t type = 0;
    if (!r.Get(type, "sort field")) return false;
    takeSortField(type);
  }
  std::uint8_t ignored = 0;
  if (!r.Get(byte, "display filter flag") || !r.Get(ignored, "reserved byte")) return false;
  useDisplayFilter_ = byte != 0;
  if (!r.Get(byte, "own font flag")) return false;
  nonDefaultFont_ = byte != 0;
  if (nonDefaultFont_) {
    std::uint8_t length = 0;
    if (!r.Get(rowHeight_, "row height") || !r.Get(fontSize_, "font size") ||
        !r.Get(fontStyles_, "font styles") || !r.Get(fontColor_, "font colour") ||
        !r.Get(length, "font name length"))
      return false;
    std::string raw(length, '\0');
    if (!r.GetBytes(raw.data(), raw.size(), "font name")) return false;
    fontName_ = Windows1252ToUtf8(raw);
  }
  std::uint8_t count = 0;
  if (!r.Get(count, "column count")) return false;
  const bool wide = version >= KyLayoutVersionWideColumns;
  if (!r.Room(count, wide ? 12 : 5, "column count")) return false;
  // The existing columns are dropped only after the count has passed the check against the data
  // left in the stream.
  columns_.clear();
  for (int i = 0; i < count; ++i) {
    std::int32_t width = 0;
    std::int32_t location = 0;
    std::uint8_t digits = 0;
    std::uint8_t decimals = 0;
    std::uint16_t type = 0;
    if (wide) {
      if (!r.Get(width, "column width")) return false;
    } else {
      std::uint8_t w8 = 0;
      if (!r.Get(w8, "column width")) return false;
      width = w8;
    }
    if (!r.Get(digits, "column digits") || !r.Get(decimals, "column decimals") ||
        !r.Get(type, "column field"))
      return false;
    if (wide) {
      if (!r.Get(location, "column location")) return false;
    } else {
      std::uint8_t l8 = 0;
      if (!r.Get(l8, "column location")) return false;
      location = l8;
    }
    // A field number beyond the table becomes 0, and a column with field 0 is kept only when it is
    // the first one added. The bytes of a dropped column have already been consumed, so the next
    // column is read from the right place.
    if (type > KyFieldTypeCount - 1) type = 0;
    if (type == 0 && !columns_.empty()) continue;
    AddColumn(type, location, false, width, decimals, digits);
  }
  if (version >= KyLayoutVersionContours) {
    for (;;) {
      std::int32_t index = 0;
      if (!r.Get(index, "contour column")) return false;
      if (index == -1) break;
      // Checks that at least a minimal entry of 34 bytes remains before anything is allocated for
      // it, so a damaged index cannot keep the loop going past the end of the data.
      if (!r.Room(1, kContourRecordMinimum, "contour record")) return false;
      auto k = std::make_unique<TSGColumnContourInfo>();
      std::uint8_t flags = 0;
      if (!r.Get(k->FieldType, "contour field") || !r.Get(k->Location, "contour location") ||
          !r.Get(byte, "contour cell-value flag"))
        return false;
      k->UseCellValues = byte != 0;
      for (float* v : {&k->AbsMin, &k->LimMin, &k->Nominal, &k->LimMax, &k->AbsMax})
        if (!r.Get(*v, "contour breakpoints")) return false;
      if (!r.GetText16(k->ColorMapName, "colour map name") ||
          !r.Get(k->Brightness, "contour brightness") || !r.Get(flags, "contour flags"))
        return false;
      k->ReverseColors = (flags & kContourReverse) != 0;
      k->UseAbsValue = (flags & kContourAbs) != 0;
      // An index outside the columns drops the entry without an error, after all its bytes have
      // been read. A second entry for the same column replaces the first.
      if (index >= 0 && index < ColumnCount()) columns_[static_cast<std::size_t>(index)]->Contour = std::move(k);
    }
  }
  if (version >= KyLayoutVersionZoom) {
    std::int32_t extra = 0;
    if (!r.Get(zoomLevel_, "zoom") || !r.Get(frozenColumns_, "frozen columns") ||
        !r.Get(extra, "extra byte count"))
      return false;
    // The count comes from the file, so a negative value and one larger than the data left are
    // refused before it is used for skipping.
    if (extra < 0) return r.Fail("the extra byte count is negative");
    if (!r.Room(extra, 1, "extra byte count")) return false;
    if (extra > 0) {
      if (!r.Get(byte, "trailing-zero flag")) return false;
      removeTrailingZeros_ = byte != 0;
      // Only the first extra byte is understood. With a count of 5, one byte is the flag and four
      // are skipped, so a longer tail can still be read.
      if (!r.Skip(extra - 1, "extra bytes")) return false;
    }
  }
  return true;
}

// Turns the stored positions into filters and sets them back to -1, so a second call changes
// nothing. A position of -1 leaves the present filter alone, including a row filter already found
// by its identifier.
void TKyStringGridCust::ResolveStoredFilters() {
  const TFilterList& list = KyFilterList();
  if (storedRowFilterIndex_ >= 0) SetRowFilter(list.Filter(storedRowFilterIndex_));
  if (storedColumnFilterIndex_ >= 0) SetColumnFilter(list.Filter(storedColumnFilterIndex_));
  storedRowFilterIndex_ = -1;
  storedColumnFilterIndex_ = -1;
}

std::unique_ptr<TKyStringGridCust> TKyStringGridCust::CreateFromStream(
    TKyStream& stream, TKyGenericDataModel* model, int version, std::string* errorText,
    bool deferFilters) {
  auto layout = std::make_unique<TKyStringGridCust>("", nullptr, 0);
  if (!layout->ReadCommon(stream, model, version, errorText, deferFilters)) return nullptr;
  return layout;
}

std::unique_ptr<TKyStringGridCustUserDefined> TKyStringGridCustUserDefined::CreateFromStream(
    TKyStream& stream, TKyGenericDataModel* model, int version, std::string* errorText,
    const std::vector<const TKyObjectClass*>* extraClasses, bool deferFilters) {
  TElementRecordReader r(stream, errorText,
                         "User-defined grid layout record at byte " + std::to_string(stream.Position()),
                         TElementRecordReader::TRealRule::Any);
  std::string name;
  std::string typeName;
  if (!r.GetText16(name, "name") || !r.GetText16(typeName, "object type name")) return nullptr;
  // The model is searched first and the extra classes only if that gives nothing. A type name
  // found in neither still yields a layout, with a null class.
  const TKyObjectClass* cls = model ? model->FindObjectClass(typeName, false) : nullptr;
  if (!cls && extraClasses)
    cls = TKyGenericDataModel::FindObjectClassByName(*extraClasses, typeName, false);
  auto layout = std::make_unique<TKyStringGridCustUserDefined>(name, cls);
  if (!layout->ReadCommon(stream, model, version, errorText, deferFilters)) return nullptr;
  return layout;
}

}  // namespace ky
