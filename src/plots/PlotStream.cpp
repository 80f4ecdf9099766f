// The binary plot list block of the case file. Fields that later versions added are read
// only from files of those versions: 221 added the tile mode, a sub-plot's background colour
// and template file, 222 the horizontal object and field, 223 the object block (object type,
// filter and sort).

#include <cmath>

#include "foundation/KyStream.h"
#include "foundation/StringClass.h"
#include "foundation/TaggedRecordStream.h"
#include "objects/KyGenericDataModel.h"
#include "plots/PlotList.h"

namespace ky {

namespace {

// The highest field type a stored sort field may name.
constexpr std::uint16_t kHighestSortField = 3334;

// Writes the block field by field in the order TReader expects. The first failure clears ok_, and
// the later writes then do nothing, so the methods can run on without testing each result.
class TWriter {
 public:
  TWriter(TKyStream& stream, const TKyPlotList& list, int version)
      : s_(stream), list_(list), version_(version) {}

  // The && skips the stream call once ok_ is false, so nothing more is appended after a failed
  // write.
  bool Byte(std::uint8_t v) { return ok_ = ok_ && s_.WriteValue(v); }
  bool Word(std::uint16_t v) { return ok_ = ok_ && s_.WriteValue(v); }
  bool Int(std::int32_t v) { return ok_ = ok_ && s_.WriteValue(v); }
  bool Single(float v) { return ok_ = ok_ && s_.WriteValue(v); }
  // Text goes through a wide string, while Short passes its string on unconverted. The two use
  // different stream functions, so a field must be read back with the method of the same name.
  bool Text(const std::string& v) { return ok_ = ok_ && WriteWideStringUTF8(UTF8ToWide(v), s_, &error_); }
  bool Short(const std::string& v) { return ok_ = ok_ && WriteString16(v, s_, &error_); }

  void Header(const TKyPlotHeader& h) {
    Byte(h.Visible);
    Text(h.Text);
    Int(h.FontSize);
  }

  void Axis(const TKyAxis& a) {
    // One bit for each switch: a visible axis with automatic minimum and maximum gives 1 + 8 + 32
    // = 41. TReader::Axis tests the same bits.
    const std::uint8_t flags = static_cast<std::uint8_t>(
        (a.Visible ? 1 : 0) | (a.Inverted ? 2 : 0) | (a.Logarithmic ? 4 : 0) |
        (a.AutoMinimum ? 8 : 0) | (a.MinimumRound ? 16 : 0) | (a.AutoMaximum ? 32 : 0) |
        (a.MaximumRound ? 64 : 0));
    Byte(flags);
    Byte(0);
    Single(a.Increment);
    Single(a.Minimum);
    Single(a.Maximum);
    Header(a.Caption);
  }

  // A null object becomes an empty key, which TReader::ByKey turns back into null.
  static std::string Key(const TKyObject* object) {
    return object ? object->BuildTaggedKeyText(true) : std::string();
  }

  // Writes two independent optional parts, first type and filter, then sorting. Each starts with a
  // presence byte, so the reader needs no knowledge of the plot family here. The sub-plot is not
  // const because saving may replace its ObjectType.
  void ObjectBlock(TKySubPlot& sub) {
    const TKyPlotFamily& family = sub.GetPlot()->PlotFamily();
    const IKyPlotFilterAccess* filters = list_.FilterAccess();
    if (family.HasObjectFilter() && (sub.ObjectType || sub.ObjectFilter)) {
      Byte(1);
      // The type is looked up again in the model written, and the result kept.
      if (sub.ObjectType && list_.DataModel())
        sub.ObjectType = list_.DataModel()->FindObjectClass(sub.ObjectType->objectName(), false);
      Short(sub.ObjectType ? sub.ObjectType->objectName() : std::string());
      // A filter found among the global ones is stored by its index (kind 1), any other by its
      // identifier text (kind 2). An index of -1, also used when there is no filter access, leads
      // to kind 2.
      const int index = sub.ObjectFilter && filters ? filters->GlobalFilterIndex(sub.ObjectFilter)
                                                    : -1;
      if (!sub.ObjectFilter) {
        Byte(0);
      } else if (index >= 0) {
        Byte(1);
        Int(index);
      } else {
        Byte(2);
        Short(sub.ObjectFilter->GetIdentifierText());
      }
    } else {
      Byte(0);
    }
    // A sort field of 0 means no sorting, and the sort object, location, order and filter are then
    // not stored either.
    if (family.HasObjectSort() && sub.SortField != 0) {
      Byte(1);
      Short(sub.SortObject ? sub.SortObject->GetIdentifierText() : std::string());
      Word(sub.SortField);
      Int(sub.SortLocation);
      Byte(sub.SortOrder);
      // The class name goes before the filter because TReader must hand the class to ReadFilter. A
      // filter whose type cannot be determined is left out, marked by a 0 byte.
      const TKyObjectClass* filterType =
          sub.SortFilter && filters ? filters->FilterObjectType(sub.SortFilter.get()) : nullptr;
      if (filterType) {
        Byte(1);
        Short(filterType->objectName());
        // WriteFilter writes to the stream itself, so its result is joined to ok_ by hand. It sets
        // no error_, and SaveToStream then supplies its general message.
        ok_ = ok_ && filters->WriteFilter(*sub.SortFilter, s_, version_);
      } else {
        Byte(0);
      }
    } else {
      Byte(0);
    }
  }

  // For a family without objects the key is written empty rather than omitted, so the record keeps
  // the same fields in the same order.
  void Series(const TKyPlotSeries& p, bool hasObject) {
    Text(hasObject ? Key(p.Object) : std::string());
    Word(p.FieldType);
    Int(p.Location);
    Byte(p.Style);
    Byte(p.Visible);
    Int(p.Color);
    Byte(p.DashStyle);
    Int(p.Thickness);
    Byte(p.Stairs);
    Int(p.SymbolEvery);
    Byte(p.SymbolType);
    Int(p.SymbolWidth);
    Int(p.SymbolHeight);
    // The family decides how many zero bytes end the record. TReader::Series skips the same
    // number, so changing that number for a family breaks reading of files already written.
    for (int k = p.AxisGroup()->SubPlot()->Plot()->PlotFamily().SeriesRecordTailBytes(); k > 0; --k) Byte(0);
  }

  void SubPlot(TKySubPlot& sub) {
    const TKyPlotFamily& family = sub.GetPlot()->PlotFamily();
    Int(sub.Number);
    Byte(sub.Visible());
    Header(sub.Title);
    Header(sub.Footer);
    Single(sub.StoredLeft());
    Single(sub.StoredRight());
    Single(sub.StoredTop());
    Single(sub.StoredBottom());
    // Each version test here needs its twin in TReader::SubPlot; a field written under one
    // condition and read under another shifts everything after it.
    if (version_ > 220) {
      Int(sub.BackgroundColor);
      Text(sub.AdvancedOptionsFile);
    }
    Axis(sub.HorizontalAxis);
    if (version_ > 221) {
      // The key is present for every family, empty where single objects are not used, so the
      // reader can take it unconditionally.
      Text(family.UsesSingleObjects() ? Key(sub.HorizontalObject) : std::string());
      Word(sub.HorizontalField);
      Int(sub.HorizontalLocation);
    }
    if (version_ > 222) ObjectBlock(sub);
    Int(sub.AxisGroupCount());
    for (const auto& group : sub.AxisGroups()) {
      Int(group->Number);
      Axis(group->Axis);
      Int(group->SeriesCount());
      for (const auto& series : group->Series()) Series(*series, family.HasObject());
    }
  }

  void Plot(TKyPlot& plot) {
    Byte(plot.AutoShow);
    if (version_ > 220) Byte(plot.TileMode);
    Text(plot.Name);
    Int(plot.SubPlotCount());
    for (const auto& sub : plot.SubPlots()) SubPlot(*sub);
  }

  // Public because SaveToStream reads both after the last plot.
  bool ok_ = true;
  std::string error_;

 private:
  TKyStream& s_;
  const TKyPlotList& list_;
  int version_;
};

// Reads what TWriter wrote and builds the plots in the list as it goes. The first failure is
// remembered in ok_ and error_, and later reads return false without touching the stream. Callers
// therefore test ok_ only before creating something, looping or using what was read.
class TReader {
 public:
  TReader(TKyStream& stream, TKyPlotList& list, int version)
      : s_(stream), list_(list), model_(list.DataModel()), version_(version) {}

  template <class T>
  bool Value(T& v, const char* what) {
    if (!ok_) return false;
    if (!s_.ReadValue(v)) Fail(std::string("the plot block ends inside ") + what);
    return ok_;
  }
  // Any non-zero byte counts as true; on failure v keeps the value the caller gave it.
  bool Flag(bool& v, const char* what) {
    std::uint8_t b = 0;
    if (!Value(b, what)) return false;
    v = b != 0;
    return true;
  }
  // Infinities and NaN fail the whole load, so no such position or axis limit comes out of a
  // successful one.
  bool Single(float& v, const char* what) {
    if (!Value(v, what)) return false;
    if (!std::isfinite(v)) Fail(std::string("the plot block holds a number that is not finite in ") + what);
    return ok_;
  }
  bool Text(std::string& v, const char* what) {
    if (!ok_) return false;
    WideString wide;
    std::string why;
    if (!ReadWideStringUTF8(s_, wide, &why)) return Fail(std::string("bad text in ") + what + (why.empty() ? "" : ": " + why));
    v = WideToUTF8(wide);
    return true;
  }
  bool Short(std::string& v, const char* what) {
    if (!ok_) return false;
    std::string why;
    if (!ReadString16(s_, v, &why)) return Fail(std::string("bad text in ") + what + (why.empty() ? "" : ": " + why));
    return true;
  }
  // A count of records that each take at least MinBytes.
  bool Count(std::int32_t& v, const char* what, std::int64_t minBytes) {
    // The count is checked against the bytes left before any loop trusts it. With 100 bytes left
    // and at least 35 for each series, 2 pass (70) and 3 fail (105). The product is taken in 64
    // bits so that a huge count cannot overflow it.
    if (!Value(v, what)) return false;
    if (v < 0 || static_cast<std::int64_t>(v) * minBytes > s_.Remaining())
      return Fail(std::string("the plot block gives an impossible count of ") + what + " (" +
                  std::to_string(v) + ")");
    return true;
  }
  // Only the first reason is kept, since later ones would merely follow from it. The constant
  // false lets callers write return Fail(...).
  bool Fail(std::string why) {
    if (ok_) error_ = std::move(why);
    ok_ = false;
    return false;
  }

  void Header(TKyPlotHeader& h, const char* what) {
    Flag(h.Visible, what);
    Text(h.Text, what);
    Value(h.FontSize, what);
  }

  void Axis(TKyAxis& a, const char* what) {
    std::uint8_t flags = 0;
    std::uint8_t reserved = 0;
    Value(flags, what);
    // Read and dropped; it only keeps the position in step with the zero byte the writer puts
    // after the flags.
    Value(reserved, what);
    a.Visible = flags & 1;
    a.Inverted = flags & 2;
    a.Logarithmic = flags & 4;
    a.AutoMinimum = flags & 8;
    a.MinimumRound = flags & 16;
    a.AutoMaximum = flags & 32;
    a.MaximumRound = flags & 64;
    Single(a.Increment, what);
    Single(a.Minimum, what);
    Single(a.Maximum, what);
    Header(a.Caption, what);
  }

  // An empty key, or a list without a data model, gives null and is not an error, so a plot can
  // load without its objects.
  TKyObject* ByKey(const std::string& key) {
    return key.empty() || !model_ ? nullptr : model_->FindObjectByLabelText(key);
  }
  TKyObject* ByIdentifier(const std::string& text) {
    return text.empty() || !model_ ? nullptr : model_->FindObjectByIdentifier(text);
  }
  const TKyObjectClass* ClassByName(const std::string& name) {
    return name.empty() || !model_ ? nullptr : model_->FindObjectClass(name, false);
  }

  void ObjectBlock(TKySubPlot& sub) {
    const IKyPlotFilterAccess* filters = list_.FilterAccess();
    std::uint8_t has = 0;
    if (Value(has, "a sub-plot's object block") && has) {
      std::string typeName;
      std::uint8_t kind = 0;
      Short(typeName, "a sub-plot's object type");
      sub.ObjectType = ClassByName(typeName);
      Value(kind, "a sub-plot's filter kind");
      if (kind == 1) {
        std::int32_t index = 0;
        Value(index, "a sub-plot's filter index");
        sub.ObjectFilter = filters ? filters->GlobalFilterAt(index) : nullptr;
        // The stored index is noted with the sub-plot even when there is no filter access and
        // ObjectFilter stays null.
        list_.NoteFilterIndex(&sub, index);
      } else if (kind == 2) {
        std::string identifier;
        Short(identifier, "a sub-plot's filter");
        sub.ObjectFilter = ByIdentifier(identifier);
      } else if (kind != 0) {
        // What follows an unknown kind has an unknown length, so reading cannot go on.
        Fail("a sub-plot's filter kind is unknown (" + std::to_string(kind) + ")");
      }
    }
    if (Value(has, "a sub-plot's sort block") && has) {
      std::string identifier;
      Short(identifier, "a sub-plot's sort object");
      sub.SortObject = ByIdentifier(identifier);
      Value(sub.SortField, "a sub-plot's sort field");
      // An out-of-range field becomes 0, which stands for no sorting, instead of failing the load.
      // The remaining sort fields are still read to keep the stream in step.
      if (sub.SortField > kHighestSortField) sub.SortField = 0;
      Value(sub.SortLocation, "a sub-plot's sort location");
      Value(sub.SortOrder, "a sub-plot's sort order");
      if (sub.SortOrder > 3) sub.SortOrder = 0;
      std::uint8_t hasFilter = 0;
      if (Value(hasFilter, "a sub-plot's sort filter") && hasFilter) {
        std::string typeName;
        Short(typeName, "a sub-plot's sort filter type");
        if (!ok_) return;
        // When the names match, the class already found for the sub-plot is used and no second
        // lookup is made.
        const TKyObjectClass* type = sub.ObjectType && sub.ObjectType->objectName() == typeName
                                         ? sub.ObjectType
                                         : ClassByName(typeName);
        // Only the filter access can read a filter's bytes, so without it the filter cannot even
        // be skipped and the load has to fail.
        if (!filters) {
          Fail("a sub-plot's sort filter cannot be read here");
          return;
        }
        std::string why;
        sub.SortFilter = filters->ReadFilter(type, s_, version_, why);
        if (!sub.SortFilter) Fail("bad sort filter of a sub-plot: " + why);
      }
    }
  }

  // Key, field and location are read into locals first because the constructor takes them; if one
  // of them fails, no series is created. The other fields go straight into the new series.
  void Series(TKyVertAxisGroup& group) {
    std::string key;
    std::uint16_t fieldType = 0;
    std::int32_t location = 0;
    Text(key, "a series' object");
    Value(fieldType, "a series' field");
    Value(location, "a series' location");
    if (!ok_) return;
    auto* p = new TKyPlotSeries(ByKey(key), &group, model_, location, fieldType);
    Value(p->Style, "a series' style");
    Flag(p->Visible, "a series' visibility");
    Value(p->Color, "a series' colour");
    Value(p->DashStyle, "a series' dash style");
    Value(p->Thickness, "a series' thickness");
    Value(p->Stairs, "a series' stairs");
    Value(p->SymbolEvery, "a series' symbol spacing");
    Value(p->SymbolType, "a series' symbol type");
    Value(p->SymbolWidth, "a series' symbol width");
    Value(p->SymbolHeight, "a series' symbol height");
    for (int k = group.GetPlot()->PlotFamily().SeriesRecordTailBytes(); k > 0; --k) {
      std::uint8_t kept = 0;
      Value(kept, "the end of a series' record");
    }
  }

  void SubPlot(TKyPlot& plot) {
    std::int32_t number = 0;
    if (!Value(number, "a sub-plot's number")) return;
    // The sub-plot joins the plot before the rest of its record is read, so a failure further on
    // leaves it there partly filled.
    TKySubPlot* sub = plot.AddSubPlotNumbered(number);
    bool visible = true;
    Flag(visible, "a sub-plot's visibility");
    sub->SetVisible(visible);
    Header(sub->Title, "a sub-plot's title");
    Header(sub->Footer, "a sub-plot's footer");
    // The order is left, right, top, bottom, as the writer stores them. The initial values are
    // used only if reading has already failed.
    float rect[4] = {0, 100, 0, 100};
    for (float& f : rect) Single(f, "a sub-plot's position");
    sub->SetRectangle(rect[0], rect[1], rect[2], rect[3]);
    if (version_ > 220) {
      Value(sub->BackgroundColor, "a sub-plot's background colour");
      Text(sub->AdvancedOptionsFile, "a sub-plot's template file");
    }
    Axis(sub->HorizontalAxis, "a sub-plot's horizontal axis");
    if (version_ > 221) {
      std::string key;
      Text(key, "a sub-plot's horizontal object");
      // The key has been read in any case; only the lookup depends on the family.
      if (plot.PlotFamily().UsesSingleObjects()) sub->HorizontalObject = ByKey(key);
      Value(sub->HorizontalField, "a sub-plot's horizontal field");
      Value(sub->HorizontalLocation, "a sub-plot's horizontal location");
    }
    if (version_ > 222) ObjectBlock(*sub);
    std::int32_t groups = 0;
    // The 20 is a lower bound: an axis group's fixed fields take 27 bytes even before its caption
    // text. A bound above the real minimum would reject good files.
    if (!Count(groups, "axis groups", 20)) return;
    for (std::int32_t g = 0; g < groups && ok_; ++g) {
      std::int32_t groupNumber = 0;
      if (!Value(groupNumber, "an axis group's number")) return;
      TKyVertAxisGroup* group = sub->AddAxisGroupNumbered(groupNumber);
      Axis(group->Axis, "an axis group's axis");
      std::int32_t series = 0;
      if (!Count(series, "series", 35)) return;
      for (std::int32_t i = 0; i < series && ok_; ++i) Series(*group);
    }
  }

  void Plot() {
    std::uint8_t autoShow = 0;
    std::uint8_t tileMode = 0;
    std::string name;
    Value(autoShow, "a plot's auto show");
    if (version_ > 220) Value(tileMode, "a plot's tile mode");
    Text(name, "a plot's name");
    // Nothing is added to the list until the plot's own leading fields have been read.
    if (!ok_) return;
    TKyPlot* plot = list_.NewPlot(name);
    // Values above 2 fall back to 0 rather than failing the load; the tile mode is treated alike
    // and is also 0 for files that do not store it.
    plot->AutoShow = autoShow <= 2 ? autoShow : 0;
    plot->TileMode = tileMode <= 2 ? tileMode : 0;
    std::int32_t subPlots = 0;
    if (!Count(subPlots, "sub-plots", 40)) return;
    for (std::int32_t i = 0; i < subPlots && ok_; ++i) SubPlot(*plot);
    plot->LayoutChanged = true;
  }

  bool ok_ = true;
  std::string error_;

 private:
  TKyStream& s_;
  TKyPlotList& list_;
  // May be null; the three lookup methods test it before use.
  TKyGenericDataModel* model_;
  int version_;
};

}  // namespace

bool TKyPlotList::SaveToStream(TKyStream& stream, int version, std::string* errorText) const {
  TWriter w(stream, *this, version);
  // The block opens with a zero word, then the plot count, then the plots in list order.
  w.Word(0);
  w.Int(Count());
  for (const auto& plot : plots_) w.Plot(*plot);
  // Text writes can fill error_, but a failed plain value only clears ok_, hence the general
  // message.
  if (!w.ok_ && errorText)
    *errorText = w.error_.empty() ? "the plot block could not be written" : w.error_;
  return w.ok_;
}

bool TKyPlotList::LoadFromStream(TKyStream& stream, int version, std::string& errorText) {
  // Drops the filter indexes held from before, ahead of the notes ObjectBlock makes while reading.
  filterIndexes_.clear();
  TReader r(stream, *this, version);
  std::uint16_t reserved = 0;
  std::int32_t plots = 0;
  r.Value(reserved, "the plot list");
  // A plot takes at least 9 bytes: 1 for auto show, 4 for the sub-plot count and the rest for its
  // name. After a failure the loop stops, and nothing here removes the plots already created.
  if (r.Count(plots, "plots", 9))
    for (std::int32_t i = 0; i < plots && r.ok_; ++i) r.Plot();
  if (!r.ok_) errorText = r.error_;
  return r.ok_;
}

}  // namespace ky
