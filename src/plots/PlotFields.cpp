// The field protocol of the plot definitions: object type names, keys, the fields of each
// level with their texts, parsing and gates, and the fields written to files.
#include <cmath>
#include <string>

#include "foundation/NumericHelpers.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "objects/BasicObj.h"
#include "objects/FilterNameCheck.h"
#include "objects/KyGenericDataModel.h"
#include "objects/KyObjectText.h"
#include "plots/PlotFieldTexts.h"
#include "plots/PlotFields.h"
#include "plots/PlotChoosers.h"
#include "plots/PlotList.h"
#include "plots/PlotModel.h"

namespace ky {

using namespace plot_field;

namespace {

// Reals in files keep single precision exactly (the percent positions and scale values).
constexpr int kFileDecimals = 7;

// One entry of a class's file layout: a field at one location. Real marks the fields that are
// written with kFileDecimals decimals instead of the default format.
struct TFileField {
  std::uint16_t FieldType;
  int Location;
  bool Real = false;
};

// Adds to the general object class a readable name and the list of fields that go into files. The
// four plot levels differ in the data they pass here, so they share this one class.
class TPlotObjectClass : public TKyObjectClass {
 public:
  TPlotObjectClass(TKyObjectClassSpec spec, std::string pretty, std::vector<TFileField> fileFields)
      : TKyObjectClass(std::move(spec)), pretty_(std::move(pretty)), fileFields_(std::move(fileFields)) {}
  std::u16string objectNamePretty() const override { return UTF8ToWide(pretty_); }
  // A series is found below its axis group by its field (the plot hooks of a data model
  // address series without objects).
  std::optional<TSGFieldList> GetExtraKeyFieldList() const override {
    // The primary key of a series stops at its axis group, so series of one group share it. The
    // variable name is the extra key that tells them apart.
    if (ClassName() != "TPlotSeries") return std::nullopt;
    TSGFieldList list;
    list.AddField(VariableName, 0);
    return list;
  }
  // Fields are added in list order, so the order of the constructor's list is the order of the
  // file format.
  void addFileFormatFields(TSGFieldList& list) const override {
    for (const TFileField& f : fileFields_)
      if (f.Real)
        list.AddFieldWithFormat(f.FieldType, f.Location, KyFieldFormatNotGiven, kFileDecimals);
      else
        list.AddField(f.FieldType, f.Location);
  }

 private:
  std::string pretty_;
  std::vector<TFileField> fileFields_;
};

// An unchecked cast. It holds because the field rows that use it belong to the class of T and must
// be called with objects of that class alone.
template <class T>
T& As(TKyObject& o) { return static_cast<T&>(o); }
template <class T>
const T& As(const TKyObject& o) { return static_cast<const T&>(o); }

// The row gets no setter and the authority level that forbids entry. The getter ignores the
// location, so this suits fields with a single value. Key fields start from here too and then have
// their authority level replaced.
TKyFieldDef ReadOnlyText(std::uint16_t ft, std::function<std::string(const TKyObject&)> get) {
  TKyFieldDef d;
  d.FieldType = ft;
  d.ValueType = TKyFieldValueType::Text;
  d.AuthorityLevel = KyAuthorityNever;
  d.GetText = [get = std::move(get)](const TKyObject& o, int) { return get(o); };
  return d;
}

TKyFieldDef ReadOnlyInteger(std::uint16_t ft, std::function<std::int64_t(const TKyObject&)> get) {
  TKyFieldDef d;
  d.FieldType = ft;
  d.ValueType = TKyFieldValueType::Integer;
  d.AuthorityLevel = KyAuthorityNever;
  d.GetInteger = [get = std::move(get)](const TKyObject& o, int) { return get(o); };
  return d;
}

// A setting shown by its text and read by its parser.
TKyFieldDef Setting(std::uint16_t ft, TKyPlotSetting setting, std::function<int(const TKyObject&)> get,
                    std::function<void(TKyObject&, int)> set) {
  // The stored value is an integer while the row looks like text from outside. Writing "dot" to a
  // dash style stores 2 and reads back as "Dot". A text that names nothing stores the parser's
  // fallback, so the setter has no failure to report.
  TKyFieldDef d;
  d.FieldType = ft;
  d.ValueType = TKyFieldValueType::Text;
  d.GetText = [setting, get](const TKyObject& o, int) { return KyPlotSettingText(setting, get(o)); };
  d.SetText = [setting, set = std::move(set)](TKyObject& o, int, const std::string& v) {
    set(o, KyParsePlotSetting(setting, v));
  };
  return d;
}

// One accessor that returns a reference serves both reading and writing, and the location picks
// the member. Reading casts away const merely to call that accessor, so an accessor must not
// change the object itself.
TKyFieldDef Boolean(std::uint16_t ft, int highest, std::function<bool&(TKyObject&, int)> member) {
  TKyFieldDef d;
  d.FieldType = ft;
  d.ValueType = TKyFieldValueType::Boolean;
  d.HighestLocation = highest;
  d.GetBoolean = [member](const TKyObject& o, int loc) { return member(const_cast<TKyObject&>(o), loc); };
  d.SetBoolean = [member](TKyObject& o, int loc, bool v) { member(o, loc) = v; };
  return d;
}

TKyFieldDef Real(std::uint16_t ft, int highest, std::function<float&(TKyObject&, int)> member) {
  TKyFieldDef d;
  d.FieldType = ft;
  d.ValueType = TKyFieldValueType::Real;
  d.HighestLocation = highest;
  d.GetReal = [member](const TKyObject& o, int loc) { return double(member(const_cast<TKyObject&>(o), loc)); };
  d.SetReal = [member](TKyObject& o, int loc, double v) {
    // NaN and infinities are dropped without a message and the member keeps its old value, so a
    // bad number in a file cannot reach the scale calculations. Finite values are narrowed to
    // single precision.
    if (std::isfinite(v)) member(o, loc) = static_cast<float>(v);
  };
  return d;
}

TKyFieldDef Integer(std::uint16_t ft, int highest, std::function<std::int32_t&(TKyObject&, int)> member) {
  TKyFieldDef d;
  d.FieldType = ft;
  d.ValueType = TKyFieldValueType::Integer;
  d.HighestLocation = highest;
  d.GetInteger = [member](const TKyObject& o, int loc) { return std::int64_t(member(const_cast<TKyObject&>(o), loc)); };
  d.SetInteger = [member](TKyObject& o, int loc, std::int64_t v) {
    // The interface carries 64 bits but the member has 32. A value outside the range is ignored
    // instead of being cut off: 3000000000 leaves the member as it was.
    if (v >= INT32_MIN && v <= INT32_MAX) member(o, loc) = static_cast<std::int32_t>(v);
  };
  return d;
}

TKyFieldDef Text(std::uint16_t ft, int highest, std::function<std::string&(TKyObject&, int)> member) {
  TKyFieldDef d;
  d.FieldType = ft;
  d.ValueType = TKyFieldValueType::Text;
  d.HighestLocation = highest;
  d.GetText = [member](const TKyObject& o, int loc) { return member(const_cast<TKyObject&>(o), loc); };
  // Blanks at both ends are removed before storing, so a text of blanks alone is stored as empty.
  d.SetText = [member](TKyObject& o, int loc, const std::string& v) { member(o, loc) = TrimCopy(v); };
  return d;
}

// The fields of an axis; Caption rows are added by the caller (a sub-plot has three).
void AddAxisFields(std::vector<TKyFieldDef>& rows, std::function<TKyAxis&(TKyObject&)> axis) {
  // The axis accessor is copied into each row, which lets a sub-plot's horizontal axis and an axis
  // group's vertical axis share these definitions. It must return a reference into the object,
  // since the setters write through it.
  rows.push_back(Boolean(PLAxisVisible, 0, [axis](TKyObject& o, int) -> bool& { return axis(o).Visible; }));
  rows.push_back(Boolean(PLInverted, 0, [axis](TKyObject& o, int) -> bool& { return axis(o).Inverted; }));
  rows.push_back(Boolean(PLLogarithmic, 0, [axis](TKyObject& o, int) -> bool& { return axis(o).Logarithmic; }));
  rows.push_back(Real(PLScaleInc, 0, [axis](TKyObject& o, int) -> float& { return axis(o).Increment; }));
  // For the three scale rows from here on, location 0 is the minimum end of the axis and location
  // 1 the maximum end.
  rows.push_back(Boolean(PLScaleAuto, 1, [axis](TKyObject& o, int loc) -> bool& {
    return loc == 0 ? axis(o).AutoMinimum : axis(o).AutoMaximum;
  }));
  rows.push_back(Real(PLScaleValue, 1, [axis](TKyObject& o, int loc) -> float& {
    return loc == 0 ? axis(o).Minimum : axis(o).Maximum;
  }));
  rows.push_back(Boolean(PLScaleRound, 1, [axis](TKyObject& o, int loc) -> bool& {
    return loc == 0 ? axis(o).MinimumRound : axis(o).MaximumRound;
  }));
}

// Adds the visibility, text and font size of one or more headers. The accessor maps a location to
// its header and must have an answer for each location from 0 to highest: a sub-plot passes 2, an
// axis group 0.
void AddHeaderFields(std::vector<TKyFieldDef>& rows, int highest,
                     std::function<TKyPlotHeader&(TKyObject&, int)> header) {
  rows.push_back(Boolean(PLCaptionVisible, highest, [header](TKyObject& o, int loc) -> bool& {
    return header(o, loc).Visible;
  }));
  rows.push_back(Text(PLCaptionText, highest, [header](TKyObject& o, int loc) -> std::string& {
    return header(o, loc).Text;
  }));
  rows.push_back(Integer(SOFontSize, highest, [header](TKyObject& o, int loc) -> std::int32_t& {
    return header(o, loc).FontSize;
  }));
}

// The key rows of the owners: plot name, sub-plot number and, with an axis group, its
// number.
void AddOwnerKeys(std::vector<TKyFieldDef>& rows, std::function<const TKySubPlot*(const TKyObject&)> subPlot,
                  std::function<const TKyVertAxisGroup*(const TKyObject&)> group) {
  // The name and numbers are read from the owners at each call, so a renamed plot shows at once in
  // the keys of everything below it. The object must be attached to its owners, as the chain is
  // followed without a null check.
  rows.push_back(ReadOnlyText(PlotName, [subPlot](const TKyObject& o) { return subPlot(o)->Plot()->Name; }));
  // The read-only helpers set the level that forbids entry. It is replaced here, straight after
  // the row is added, because back() must still be this row.
  rows.back().AuthorityLevel = KyAuthorityKeyField;
  rows.push_back(ReadOnlyInteger(SubPlotNum, [subPlot](const TKyObject& o) { return subPlot(o)->Number; }));
  rows.back().AuthorityLevel = KyAuthorityKeyField;
  // A sub-plot passes no group accessor and so ends with two key rows. Axis groups and series go
  // on to the third.
  if (!group) return;
  rows.push_back(ReadOnlyInteger(AxisGroupNum, [group](const TKyObject& o) { return group(o)->Number; }));
  rows.back().AuthorityLevel = KyAuthorityKeyField;
}

// The shared part of the file layout of sub-plots and axis groups: four general axis fields, then
// automatic, value and rounding for the minimum, then the same three for the maximum. A change
// here alters the files of both levels.
std::vector<TFileField> AxisFileFields() {
  return {{PLAxisVisible, 0},     {PLInverted, 0},       {PLLogarithmic, 0},  {PLScaleInc, 0, true},
          {PLScaleAuto, 0},       {PLScaleValue, 0, true}, {PLScaleRound, 0}, {PLScaleAuto, 1},
          {PLScaleValue, 1, true}, {PLScaleRound, 1}};
}

// Takes the column header from the class, so that a reason names a field with the words of its
// column.
std::string HeaderOf(const TKyObjectClass& cls, std::uint16_t ft, int loc) {
  return WideToUTF8(cls.SGGetColHeader(ft, loc, nullptr));
}

// The axis rules: a hidden axis disables its other fields, a hidden caption its text and size.
int AxisValidity(const TKyObjectClass& cls, const TKyAxis& axis, std::uint16_t ft, int loc,
                 std::string& reason) {
  // Returns 1 when the axis has no objection and -1, with the reason, when it has. A field that is
  // not listed passes, which lets callers send any field through here first. PLAxisVisible is left
  // out of the list on purpose of use: a hidden axis must remain possible to show again.
  switch (ft) {
    case PLInverted: case PLLogarithmic: case PLScaleInc: case PLScaleAuto: case PLScaleValue:
    case PLScaleRound: case PLCaptionVisible: case PLCaptionText: case SOFontSize:
      break;
    default:
      return 1;
  }
  // Scale fields have two ends, the others one location. A location beyond that is none of the
  // axis's business and passes: caption text at location 2 of a sub-plot is the footer, not the
  // axis caption.
  const int highest = (ft == PLScaleAuto || ft == PLScaleValue || ft == PLScaleRound) ? 1 : 0;
  if (loc < 0 || loc > highest) return 1;
  if (!axis.Visible) {
    reason = HeaderOf(cls, PLAxisVisible, 0) + " = " + KyBooleanToYesNo(false);
    return -1;
  }
  // Reached only with a visible axis, so a hidden axis is the reason given when both are hidden.
  // The caption's own visibility field is not blocked, since it is the way to bring the caption
  // back.
  if ((ft == SOFontSize || ft == PLCaptionText) && !axis.Caption.Visible) {
    reason = HeaderOf(cls, PLCaptionVisible, 0) + " = " + KyBooleanToYesNo(false);
    return -1;
  }
  return 1;
}

// The toggle of an enumerated setting: the next value's text is reported and the field is
// many-valued; force-on alone stores the given text, no force steps on, both forces (a probe)
// change nothing.
bool ToggleSetting(TKyObject& o, std::uint16_t ft, int loc, TKyPlotSetting setting, int current, bool forceOn,
                   bool forceOff, bool& multiValued, std::u16string& nextCaption, std::u16string& otherCaption,
                   const std::string& text) {
  // The next value is worked out from the current one even when nothing is stored, because the
  // captions are wanted for a probe as well. A dash style of 4 ("Dash Dot Dot") reports "Solid".
  const int next = KyNextPlotSetting(setting, current);
  nextCaption = UTF8ToWide(KyPlotSettingText(setting, next));
  otherCaption.clear();
  multiValued = true;
  // Storing goes through PutData with a text, not into the member, so a toggle takes the same path
  // as typed input. Force-off alone matches neither branch and leaves the value alone.
  if (forceOn && !forceOff) o.PutData(ft, text, loc);
  else if (!forceOn && !forceOff) o.PutData(ft, KyPlotSettingText(setting, next), loc);
  return true;
}

std::string PrettyName(const TKyObjectClass& cls) { return WideToUTF8(cls.objectNamePretty()); }

// " \ " + the owner's pretty name + " : " + the owner's own text.
std::string OwnerPath(const TKyObject* owner, int style, int width) {
  if (!owner) return {};
  return " \\ " + PrettyName(owner->Class()) + " : " + owner->whoAmI(style, width);
}

// The shared reason for the fields that arrange sub-plots: the tile mode of a plot and the
// position of a sub-plot.
std::string OnlyOneSubPlot() {
  return "Only one " + WideToUTF8(TKySubPlot::StaticClass().objectNamePretty()) +
         " exists so it will fill the entire plot space";
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Plot

const TKyObjectClass& TKyPlot::StaticClass() {
  // Built once, on the first call, and kept for the life of the program. The lambda fills the
  // specification in place, so the class object is complete before anyone gets a reference to it.
  static const TPlotObjectClass cls(
      [] {
        TKyObjectClassSpec spec;
        spec.ClassName = "TPlot";
        spec.Parent = &TKyObject::StaticClass();
        spec.Fields.push_back(ReadOnlyText(PlotName, [](const TKyObject& o) { return As<TKyPlot>(o).Name; }));
        spec.Fields.back().AuthorityLevel = KyAuthorityKeyField;
        // Counted from the plot when asked for and not part of the file fields, because it follows
        // from the series themselves.
        spec.Fields.push_back(ReadOnlyInteger(PlotSeriesCount, [](const TKyObject& o) { return As<TKyPlot>(o).SeriesCount(); }));
        // The cast to one byte loses nothing, as the parser gives 0, 1 or 2 for this setting.
        spec.Fields.push_back(Setting(
            PLAutoShow, TKyPlotSetting::AutoShow, [](const TKyObject& o) { return As<TKyPlot>(o).AutoShow; },
            [](TKyObject& o, int v) { As<TKyPlot>(o).AutoShow = static_cast<std::uint8_t>(v); }));
        // Writes through SetTileMode where AutoShow is assigned directly. Keep the setter call, so
        // that a tile mode from a grid or a file takes the same way as one set by code.
        spec.Fields.push_back(Setting(
            PLAutoTileSubPlots, TKyPlotSetting::TileMode, [](const TKyObject& o) { return As<TKyPlot>(o).TileMode; },
            [](TKyObject& o, int v) { As<TKyPlot>(o).SetTileMode(static_cast<std::uint8_t>(v)); }));
        spec.PrimaryKeyFields = {{PlotName, 0}};
        return spec;
      }(),
      "Plot", {{PlotName, 0}, {PLAutoShow, 0}, {PLAutoTileSubPlots, 0}});
  return cls;
}

// Tiling has no meaning with fewer than two sub-plots, so the field is refused with a reason.
// Everything else is left to the base class.
int TKyPlot::CheckValidity(int mode, std::uint16_t ft, int loc, std::string& reason) const {
  if (ft == PLAutoTileSubPlots && SubPlotCount() <= 1) {
    reason = OnlyOneSubPlot();
    return -1;
  }
  return TKyObject::CheckValidity(mode, ft, loc, reason);
}

bool TKyPlot::Toggle(std::uint16_t ft, int loc, bool forceOn, bool forceOff, bool& multiValued,
                     std::u16string& nextCaption, std::u16string& otherCaption, const std::string& text) {
  // Both settings have one location, so any other location falls through to the base class. The
  // current value is handed over because ToggleSetting reads no members itself.
  if (loc == 0 && ft == PLAutoShow)
    return ToggleSetting(*this, ft, loc, TKyPlotSetting::AutoShow, AutoShow, forceOn, forceOff, multiValued,
                         nextCaption, otherCaption, text);
  if (loc == 0 && ft == PLAutoTileSubPlots)
    return ToggleSetting(*this, ft, loc, TKyPlotSetting::TileMode, TileMode, forceOn, forceOff, multiValued,
                         nextCaption, otherCaption, text);
  return TKyObject::Toggle(ft, loc, forceOn, forceOff, multiValued, nextCaption, otherCaption, text);
}

// The plot is the top of the path that OwnerPath builds, so it adds no owner and gives the same
// text for each style.
std::string TKyPlot::whoAmI(int, int) const { return Name; }

// ---------------------------------------------------------------------------------------
// Sub-plot

const TKyObjectClass& TKySubPlot::StaticClass() {
  // The second argument of the class is its readable name, the third its file layout. Both lambdas
  // run once, during this initialization.
  static const TPlotObjectClass cls(
      [] {
        using T = TKySubPlot;
        TKyObjectClassSpec spec;
        spec.ClassName = "TSubPlot";
        spec.Parent = &TKyObject::StaticClass();
        auto& rows = spec.Fields;
        // A sub-plot is its own key source, so the accessor returns the object itself, and the
        // null group accessor leaves out the axis group number.
        AddOwnerKeys(rows, [](const TKyObject& o) { return &As<T>(o); }, nullptr);
        rows.push_back(ReadOnlyInteger(PlotSeriesCount, [](const TKyObject& o) { return As<T>(o).SeriesCount(); }));
        // Built by hand because the visibility is reached through Visible and SetVisible. The
        // Boolean helper needs a reference to a member and cannot call a setter.
        TKyFieldDef visible;
        visible.FieldType = PLVisible;
        visible.ValueType = TKyFieldValueType::Boolean;
        visible.GetBoolean = [](const TKyObject& o, int) { return As<T>(o).Visible(); };
        visible.SetBoolean = [](TKyObject& o, int, bool v) { As<T>(o).SetVisible(v); };
        rows.push_back(std::move(visible));
        rows.push_back(Integer(PLColor, 0, [](TKyObject& o, int) -> std::int32_t& { return As<T>(o).BackgroundColor; }));
        rows.push_back(Text(FileName, 0, [](TKyObject& o, int) -> std::string& { return As<T>(o).AdvancedOptionsFile; }));
        // The horizontal position: location 0 is the left edge, location 1 the right. It too goes
        // through getters and setters, which is why the Real helper is not used.
        TKyFieldDef x;
        x.FieldType = SOX;
        x.ValueType = TKyFieldValueType::Real;
        x.HighestLocation = 1;
        x.GetReal = [](const TKyObject& o, int loc) {
          auto& s = const_cast<T&>(As<T>(o));
          return double(loc == 0 ? s.GetLeft() : s.GetRight());
        };
        x.SetReal = [](TKyObject& o, int loc, double v) {
          // The same rule as in the Real helper: a value that is not finite leaves the edge where
          // it was.
          if (std::isfinite(v)) loc == 0 ? As<T>(o).SetLeft(float(v)) : As<T>(o).SetRight(float(v));
        };
        rows.push_back(x);
        // Copied from the row for x to take over its value type and its two locations. The field
        // type and both accessors must then be replaced, or the row would still move the left and
        // right edges. Location 0 is the top, 1 the bottom.
        TKyFieldDef y = x;
        y.FieldType = SOY;
        y.GetReal = [](const TKyObject& o, int loc) {
          auto& s = const_cast<T&>(As<T>(o));
          return double(loc == 0 ? s.GetTop() : s.GetBottom());
        };
        y.SetReal = [](TKyObject& o, int loc, double v) {
          if (std::isfinite(v)) loc == 0 ? As<T>(o).SetTop(float(v)) : As<T>(o).SetBottom(float(v));
        };
        rows.push_back(y);
        // Texts of these come from SGGetFieldText / PutDataText (they need the data model).
        for (std::uint16_t ft : {plot_field::ObjectType, FilterName, ConditionType}) {
          TKyFieldDef d;
          d.FieldType = ft;
          d.ValueType = TKyFieldValueType::Text;
          rows.push_back(d);
        }
        // Two locations each: 0 belongs to the horizontal axis, 1 to the sort order.
        // SGGetFieldText and PutDataText use the same numbering.
        for (std::uint16_t ft : {WhoAmI, VariableName}) {
          TKyFieldDef d;
          d.FieldType = ft;
          d.ValueType = TKyFieldValueType::Text;
          d.HighestLocation = 1;
          rows.push_back(d);
        }
        AddAxisFields(rows, [](TKyObject& o) -> TKyAxis& { return As<T>(o).HorizontalAxis; });
        // One set of header fields covers three headers: location 0 is the caption of the
        // horizontal axis, 1 the title and 2 the footer. CheckValidity relies on this numbering.
        AddHeaderFields(rows, 2, [](TKyObject& o, int loc) -> TKyPlotHeader& {
          T& s = As<T>(o);
          return loc == 1 ? s.Title : loc == 2 ? s.Footer : s.HorizontalAxis.Caption;
        });
        spec.PrimaryKeyFields = {{PlotName, 0}, {SubPlotNum, 0}};
        return spec;
      }(),
      "SubPlot", [] {
        // The objects a sub-plot charts and their order travel too (before the fields that
        // are read for the object type), else a case information plot read back charts nothing.
        std::vector<TFileField> f = {{PlotName, 0}, {SubPlotNum, 0}, {PLVisible, 0}, {PLColor, 0}, {FileName, 0},
                                     {SOX, 0, true}, {SOX, 1, true}, {SOY, 0, true}, {SOY, 1, true},
                                     {plot_field::ObjectType, 0}, {FilterName, 0}, {ConditionType, 0},
                                     {WhoAmI, 0}, {VariableName, 0}, {VariableName, 1}};
        for (const TFileField& a : AxisFileFields()) f.push_back(a);
        // Goes header by header, so the three fields of the axis caption come first, then those of
        // the title, then those of the footer.
        for (int loc = 0; loc <= 2; ++loc)
          for (std::uint16_t ft : {PLCaptionVisible, PLCaptionText, SOFontSize}) f.push_back({ft, loc});
        return f;
      }());
  return cls;
}

// Tells whether the plot's family uses a field at all. The horizontal field is open for every
// family, while the second location of WhoAmI needs both single objects and sorting. A sub-plot
// without a plot is judged by the default family.
bool TKySubPlot::FieldGateOpen(std::uint16_t ft, int loc) const {
  const TKyPlotFamily& family = plot_ ? plot_->PlotFamily() : KyDefaultPlotFamily();
  switch (ft) {
    case plot_field::ObjectType: case FilterName: return family.HasObjectFilter();
    case ConditionType: return family.HasObjectSort();
    case WhoAmI: return family.UsesSingleObjects() && (loc == 0 || family.HasObjectSort());
    case VariableName: return loc == 0 || family.HasObjectSort();
    default: return true;
  }
}

// A closed gate forbids entry whatever the base class allows. An open gate never grants more than
// the base class did, as its level is returned unchanged.
int TKySubPlot::EnterAuthorityLevel(std::uint16_t ft, int loc) const {
  const int level = TKyObject::EnterAuthorityLevel(ft, loc);
  return level != KyAuthorityNever && !FieldGateOpen(ft, loc) ? KyAuthorityNever : level;
}

std::string TKySubPlot::SGGetFieldText(std::uint16_t ft, int loc, std::uint8_t width, std::uint8_t decimals,
                                       int reserved) const {
  switch (ft) {
    case plot_field::ObjectType:
      return loc == 0 && ObjectType ? ObjectType->objectName() : std::string();
    case FilterName: {
      // A filter is shown only together with its object type, because the type is needed to find
      // the filter's text.
      if (loc != 0 || !ObjectType || !ObjectFilter) return {};
      // The plot list may have no filter access, and the sub-plot may have no plot or list. The
      // filter's own label is used then.
      const IKyPlotFilterAccess* filters = plot_ && plot_->PlotList() ? plot_->PlotList()->FilterAccess() : nullptr;
      return filters ? filters->FilterText(*ObjectFilter, ObjectType) : ObjectFilter->GetLabel();
    }
    case ConditionType:
      return loc == 0 ? KyPlotSettingText(TKyPlotSetting::SortOrder, SortOrder) : std::string();
    case WhoAmI: {
      // A location other than 0 or 1 ends as a null object and gives an empty text. The base class
      // is not asked.
      const TKyObject* o = loc == 0 ? HorizontalObject : loc == 1 ? SortObject : nullptr;
      return o ? o->GetIdentifierText() : std::string();
    }
    case VariableName: {
      // Field 0 means that no field is chosen, which gives an empty text. The location is passed
      // along because a variable name stands for a field at a location.
      const std::uint16_t field = loc == 0 ? HorizontalField : loc == 1 ? SortField : 0;
      return field ? KyObjectFieldVariableName(field, loc == 0 ? HorizontalLocation : SortLocation) : std::string();
    }
    default:
      return TKyObject::SGGetFieldText(ft, loc, width, decimals, reserved);
  }
}

bool TKySubPlot::PutDataText(std::uint16_t ft, const std::string& value, const std::string& extraText, int loc) {
  // Null while the sub-plot is not attached to a plot in a list. The lookups below test for it, so
  // texts can still be put then, but names of types and objects are not resolved.
  TKyGenericDataModel* model = plot_ && plot_->PlotList() ? plot_->PlotList()->DataModel() : nullptr;
  const std::string text = TrimCopy(value);
  switch (ft) {
    case plot_field::ObjectType: case FilterName: case ConditionType: case WhoAmI: case VariableName:
      // Checks the location and the gate once for the five fields handled here, so the second
      // switch need not repeat it. FilterName at location 1 is refused, VariableName at location 1
      // passes if the family sorts.
      if (loc < 0 || loc > (ft == WhoAmI || ft == VariableName ? 1 : 0) || !FieldGateOpen(ft, loc)) return false;
      break;
    default:
      return TKyObject::PutDataText(ft, value, extraText, loc);
  }
  switch (ft) {
    case plot_field::ObjectType:
      // An empty text clears the type. The filter and the variable names are resolved against this
      // member, so the type has to be put before them when several fields are read.
      ObjectType = model && !text.empty() ? model->FindObjectClass(text, false) : nullptr;
      return true;
    case FilterName:
      if (text.empty()) {
        // An empty text is a valid entry that removes the filter. It is not passed to the search
        // for a name.
        ObjectFilter = nullptr;
      } else if (const IKyPlotFilterAccess* filters = plot_ && plot_->PlotList() ? plot_->PlotList()->FilterAccess() : nullptr) {
        // A text that names no filter is refused: the sub-plot keeps its filter.
        TKyObject* found = ObjectType ? filters->FindFilter(ObjectType, text, model) : nullptr;
        if (!found) return KyRefuseFilterName(ObjectType, text);
        ObjectFilter = found;
      }
      return true;
    case ConditionType:
      SortOrder = static_cast<std::uint8_t>(KyParsePlotSetting(TKyPlotSetting::SortOrder, text));
      return true;
    case WhoAmI: {
      // Looks the object up by its identifier, the same text that SGGetFieldText shows. An empty
      // text clears the object.
      TKyObject* found = model && !text.empty() ? model->FindObjectByIdentifier(text) : nullptr;
      (loc == 0 ? HorizontalObject : SortObject) = found;
      return true;
    }
    case VariableName: {
      // Both start at zero, so an empty text or a name that cannot be parsed clears the field and
      // still returns true. A filter name behaves differently: an unknown one is refused and the
      // old filter stays.
      std::uint16_t field = 0;
      int location = 0;
      if (!text.empty() && ObjectType) {
        const TKyParsedFieldVariable parsed = TKyObject::VariableNameToFieldType(*ObjectType, text);
        if (parsed.Ok) {
          field = parsed.FieldType;
          location = parsed.Location;
        }
      } else if (!text.empty()) {
        // Without an object type only the fields known to the base object class can be recognized,
        // since there is no other class to ask.
        const TKyParsedFieldVariable parsed = TKyObject::VariableNameToFieldType(TKyObject::StaticClass(), text);
        if (parsed.Ok) {
          field = parsed.FieldType;
          location = parsed.Location;
        }
      }
      // Field and location are replaced together. A new field with the location of the old one
      // would point at a different variable.
      if (loc == 0) {
        HorizontalField = field;
        HorizontalLocation = location;
      } else {
        SortField = field;
        SortLocation = location;
      }
      return true;
    }
  }
  return false;
}

bool TKySubPlot::Toggle(std::uint16_t ft, int loc, bool forceOn, bool forceOff, bool& multiValued,
                        std::u16string& nextCaption, std::u16string& otherCaption, const std::string& text) {
  // Both forces at once ask whether the field can be toggled. Nothing may change and no chooser
  // may open in that case.
  const bool probe = forceOn && forceOff;
  switch (ft) {
    case ConditionType:
      // The sort order has no toggle, in line with KyNextPlotSetting, which returns its value
      // unchanged.
      return false;
    case FileName:
      if (loc != 0) return false;
      // There is no next value to announce for a file name, so the captions are emptied and the
      // field is reported as many-valued.
      nextCaption.clear();
      otherCaption.clear();
      multiValued = true;
      if (!probe) BrowseAdvancedOptionsFile();
      return true;
    case plot_field::ObjectType: case FilterName: case WhoAmI: case VariableName: {
      if (loc < 0 || loc > (ft == WhoAmI || ft == VariableName ? 1 : 0) || !FieldGateOpen(ft, loc)) return false;
      if (probe) return true;
      // For these fields toggling means choosing from the family's chooser. The results of the
      // choosers are dropped, so true says that the field was handled, not that its value changed.
      if (ft == plot_field::ObjectType) ChooseObjectType();
      else if (ft == FilterName) ChooseObjectFilter();
      else if (ft == WhoAmI) loc == 0 ? ChooseHorizontalObject() : ChooseSortObject();
      else loc == 0 ? ChooseHorizontalField() : ChooseSortField();
      return true;
    }
    default:
      return TKyObject::Toggle(ft, loc, forceOn, forceOff, multiValued, nextCaption, otherCaption, text);
  }
}

// Adds the colour to the fields that the base class flags. It is flagged at any location.
bool TKySubPlot::GetFieldFlag(std::uint16_t ft, int loc) const {
  return ft == PLColor || TKyObject::GetFieldFlag(ft, loc);
}

// A blank is a real entry for these fields: it clears the variable, the filter or the file name.
// For WhoAmI that holds only in a family that uses single objects.
bool TKySubPlot::AcceptsBlankEntry(std::uint16_t ft, int loc) const {
  if (ft == VariableName || ft == FilterName || ft == FileName) return true;
  if (ft == WhoAmI) return plot_ && plot_->PlotFamily().UsesSingleObjects();
  return TKyObject::AcceptsBlankEntry(ft, loc);
}

// The short style gives the bare number. Other styles append the path of the owners.
std::string TKySubPlot::whoAmI(int style, int width) const {
  std::string text = std::to_string(Number);
  if (style != kKyPlotWhoAmIShort) text += OwnerPath(plot_, style, width);
  return text;
}

namespace {
// Gives the choosers below a family even for a sub-plot that is not attached to a plot, so none of
// them has to test for it.
const TKyPlotFamily& FamilyOf(const TKySubPlot& s) {
  return s.Plot() ? s.Plot()->PlotFamily() : KyDefaultPlotFamily();
}
}  // namespace

// This and the next six methods hand the choice to the plot family, which decides how it is made
// for its kind of plot. The result is passed back unchanged.
bool TKySubPlot::ChooseObjectType() { return FamilyOf(*this).ChooseObjectType(*this); }
bool TKySubPlot::ChooseObjectFilter() { return FamilyOf(*this).ChooseObjectFilter(*this); }
bool TKySubPlot::ChooseSortObject() { return FamilyOf(*this).ChooseSortObject(*this); }
bool TKySubPlot::ChooseSortField() { return FamilyOf(*this).ChooseSortField(*this); }
bool TKySubPlot::DefineAdvancedSort() { return FamilyOf(*this).DefineAdvancedSort(*this); }
bool TKySubPlot::ChooseHorizontalObject() { return FamilyOf(*this).ChooseHorizontalObject(*this); }
bool TKySubPlot::ChooseHorizontalField() { return FamilyOf(*this).ChooseHorizontalField(*this); }

// False covers two cases, no choosers being installed and no file being chosen. The stored file
// name is untouched in both.
bool TKySubPlot::BrowseAdvancedOptionsFile() {
  IKyPlotChoosers* choosers = KyPlotChoosers();
  if (!choosers) return false;
  const std::optional<std::string> file = choosers->ChooseOpenFile(kKyChartOptionsFileFilter, kKyChartOptionsExtension);
  if (!file) return false;
  AdvancedOptionsFile = *file;
  return true;
}

int TKySubPlot::CheckValidity(int mode, std::uint16_t ft, int loc, std::string& reason) const {
  const bool header = ft == PLCaptionVisible || ft == PLCaptionText || ft == SOFontSize;
  // The axis rule must not see the title and footer, which share their field types with the axis
  // caption. Hiding the horizontal axis would otherwise disable them too.
  if ((!header || loc == 0) && AxisValidity(StaticClass(), HorizontalAxis, ft, loc, reason) < 0) return -1;
  // Starts the following rules with an empty text, so that nothing from the axis check or the
  // caller remains in the reason.
  reason.clear();
  if ((ft == SOX || ft == SOY) && plot_) {
    if (plot_->SubPlotCount() <= 1) {
      reason = OnlyOneSubPlot();
      return -1;
    }
    // Mode 2 is "None", the one in which sub-plots are placed by hand. In modes 0 and 1 the
    // positions come from tiling, so entering them is refused.
    if (plot_->TileMode != 2) {
      reason = "The plot \"" + plot_->Name + "\" is set to automatically tile subplots";
      return -1;
    }
  }
  // The title and footer follow the same rule as the axis caption: while one is hidden, its text
  // and font size are disabled, but its visibility can still be changed.
  if ((ft == SOFontSize || ft == PLCaptionText) && (loc == 1 || loc == 2) &&
      !(loc == 1 ? Title.Visible : Footer.Visible)) {
    reason = HeaderOf(StaticClass(), PLCaptionVisible, loc) + " = " + KyBooleanToYesNo(false);
    return -1;
  }
  const TKyPlotFamily& family = plot_ ? plot_->PlotFamily() : KyDefaultPlotFamily();
  if (family.UsesSingleObjects() && loc == 0) {
    if (ft == WhoAmI && HorizontalField == 0) {
      reason = HeaderOf(StaticClass(), VariableName, 0) + " not specified";
      return -1;
    }
    if (ft == VariableName && !HorizontalObject) {
      reason = HeaderOf(StaticClass(), WhoAmI, 0) + " not specified";
      return -1;
    }
  }
  return TKyObject::CheckValidity(mode, ft, loc, reason);
}

// ---------------------------------------------------------------------------------------
// Axis group

const TKyObjectClass& TKyVertAxisGroup::StaticClass() {
  // Same construction as the sub-plot class, with the axis group number as a third key.
  static const TPlotObjectClass cls(
      [] {
        using T = TKyVertAxisGroup;
        TKyObjectClassSpec spec;
        spec.ClassName = "TPlotVertAxisGroup";
        spec.Parent = &TKyObject::StaticClass();
        auto& rows = spec.Fields;
        // The sub-plot comes from the owner while the group is the object itself. The group must
        // belong to a sub-plot before its keys are read.
        AddOwnerKeys(rows, [](const TKyObject& o) { return As<T>(o).SubPlot(); },
                     [](const TKyObject& o) { return &As<T>(o); });
        rows.push_back(ReadOnlyInteger(PlotSeriesCount, [](const TKyObject& o) { return As<T>(o).SeriesCount(); }));
        AddAxisFields(rows, [](TKyObject& o) -> TKyAxis& { return As<T>(o).Axis; });
        // The location can be ignored because the highest one is 0: an axis group has a caption
        // but no title or footer.
        AddHeaderFields(rows, 0, [](TKyObject& o, int) -> TKyPlotHeader& { return As<T>(o).Axis.Caption; });
        spec.PrimaryKeyFields = {{PlotName, 0}, {SubPlotNum, 0}, {AxisGroupNum, 0}};
        return spec;
      }(),
      "Axis Group", [] {
        // The keys of the owners come first, so the group can be found before its other fields are
        // applied. Ten axis fields and three for the caption follow, 16 in all.
        std::vector<TFileField> f = {{PlotName, 0}, {SubPlotNum, 0}, {AxisGroupNum, 0}};
        for (const TFileField& a : AxisFileFields()) f.push_back(a);
        for (std::uint16_t ft : {PLCaptionVisible, PLCaptionText, SOFontSize}) f.push_back({ft, 0});
        return f;
      }());
  return cls;
}

// Built like the text of a sub-plot, one level further down: the number, then the path through
// sub-plot and plot unless the style is short.
std::string TKyVertAxisGroup::whoAmI(int style, int width) const {
  std::string text = std::to_string(Number);
  if (style != kKyPlotWhoAmIShort) text += OwnerPath(subPlot_, style, width);
  return text;
}

int TKyVertAxisGroup::CheckValidity(int mode, std::uint16_t ft, int loc, std::string& reason) const {
  // No exception for headers is needed here as in the sub-plot, because the only header of a group
  // is the caption of its axis.
  if (AxisValidity(StaticClass(), Axis, ft, loc, reason) < 0) return -1;
  reason.clear();
  return TKyObject::CheckValidity(mode, ft, loc, reason);
}

// ---------------------------------------------------------------------------------------
// Series

const TKyObjectClass& TKyPlotSeries::StaticClass() {
  // The file layout is a plain list here, since a series has no axis or header fields to share
  // with the other levels.
  static const TPlotObjectClass cls(
      [] {
        using T = TKyPlotSeries;
        TKyObjectClassSpec spec;
        spec.ClassName = "TPlotSeries";
        spec.Parent = &TKyObject::StaticClass();
        auto& rows = spec.Fields;
        // Both owners are reached through the axis group, so a series must be in a group, and that
        // group in a sub-plot, before its keys are read.
        AddOwnerKeys(rows, [](const TKyObject& o) { return As<T>(o).AxisGroup()->SubPlot(); },
                     [](const TKyObject& o) { return As<T>(o).AxisGroup(); });
        // Object and variable identify the series, so they are read-only rows with the key level.
        // A series without an object gives an empty identifier.
        rows.push_back(ReadOnlyText(WhoAmI, [](const TKyObject& o) {
          const T& s = As<T>(o);
          return s.Object ? s.Object->GetIdentifierText() : std::string();
        }));
        rows.back().AuthorityLevel = KyAuthorityKeyField;
        rows.push_back(ReadOnlyText(VariableName, [](const TKyObject& o) {
          return KyObjectFieldVariableName(As<T>(o).FieldType, As<T>(o).Location);
        }));
        rows.back().AuthorityLevel = KyAuthorityKeyField;
        // The settings are one-byte members. The values their parsers return run from 0 to 12 at
        // most, so the casts keep them whole.
        rows.push_back(Setting(
            PLStyle, TKyPlotSetting::Style, [](const TKyObject& o) { return As<T>(o).Style; },
            [](TKyObject& o, int v) { As<T>(o).Style = static_cast<std::uint8_t>(v); }));
        rows.push_back(Boolean(PLVisible, 0, [](TKyObject& o, int) -> bool& { return As<T>(o).Visible; }));
        rows.push_back(Integer(PLColor, 0, [](TKyObject& o, int) -> std::int32_t& { return As<T>(o).Color; }));
        rows.push_back(Integer(PLThickness, 0, [](TKyObject& o, int) -> std::int32_t& { return As<T>(o).Thickness; }));
        rows.push_back(Setting(
            SODashed, TKyPlotSetting::DashStyle, [](const TKyObject& o) { return As<T>(o).DashStyle; },
            [](TKyObject& o, int v) { As<T>(o).DashStyle = static_cast<std::uint8_t>(v); }));
        rows.push_back(Setting(
            PLStairs, TKyPlotSetting::Stairs, [](const TKyObject& o) { return As<T>(o).Stairs; },
            [](TKyObject& o, int v) { As<T>(o).Stairs = static_cast<std::uint8_t>(v); }));
        rows.push_back(Integer(PLSymbolEvery, 0, [](TKyObject& o, int) -> std::int32_t& { return As<T>(o).SymbolEvery; }));
        rows.push_back(Setting(
            plot_field::SymbolType, TKyPlotSetting::SymbolType, [](const TKyObject& o) { return As<T>(o).SymbolType; },
            [](TKyObject& o, int v) { As<T>(o).SymbolType = static_cast<std::uint8_t>(v); }));
        rows.push_back(Integer(SOWidth, 0, [](TKyObject& o, int) -> std::int32_t& { return As<T>(o).SymbolWidth; }));
        rows.push_back(Integer(SOHeight, 0, [](TKyObject& o, int) -> std::int32_t& { return As<T>(o).SymbolHeight; }));
        // Names the owners only. GetExtraKeyFieldList adds the variable name that picks the series
        // within the group.
        spec.PrimaryKeyFields = {{PlotName, 0}, {SubPlotNum, 0}, {AxisGroupNum, 0}};
        return spec;
      }(),
      "Series",
      {{PlotName, 0}, {SubPlotNum, 0}, {AxisGroupNum, 0}, {WhoAmI, 0}, {VariableName, 0}, {PLStyle, 0},
       {PLVisible, 0}, {PLColor, 0}, {PLThickness, 0}, {SODashed, 0}, {PLStairs, 0}, {PLSymbolEvery, 0},
       {plot_field::SymbolType, 0}, {SOWidth, 0}, {SOHeight, 0}});
  return cls;
}

bool TKyPlotSeries::Toggle(std::uint16_t ft, int loc, bool forceOn, bool forceOff, bool& multiValued,
                           std::u16string& nextCaption, std::u16string& otherCaption, const std::string& text) {
  struct TCycled {
    std::uint16_t Field;
    TKyPlotSetting Setting;
    int Value;
  };
  // Holds the current values and is therefore built anew at each call. A further enumerated
  // setting of a series needs one more line here to be cycled.
  const TCycled cycled[] = {{PLStyle, TKyPlotSetting::Style, Style},
                            {SODashed, TKyPlotSetting::DashStyle, DashStyle},
                            {PLStairs, TKyPlotSetting::Stairs, Stairs},
                            {plot_field::SymbolType, TKyPlotSetting::SymbolType, SymbolType}};
  for (const TCycled& c : cycled)
    if (loc == 0 && ft == c.Field)
      return ToggleSetting(*this, ft, loc, c.Setting, c.Value, forceOn, forceOff, multiValued, nextCaption,
                           otherCaption, text);
  return TKyObject::Toggle(ft, loc, forceOn, forceOff, multiValued, nextCaption, otherCaption, text);
}

// As for a sub-plot, the colour is flagged in addition to what the base class flags.
bool TKyPlotSeries::GetFieldFlag(std::uint16_t ft, int loc) const {
  return ft == PLColor || TKyObject::GetFieldFlag(ft, loc);
}

// A series has no number, so its caption stands at the start of the path, with the axis group,
// sub-plot and plot after it in the longer styles.
std::string TKyPlotSeries::whoAmI(int style, int width) const {
  std::string text = GetCaption(" \\ ");
  if (style != kKyPlotWhoAmIShort) text += OwnerPath(axisGroup_, style, width);
  return text;
}

int TKyPlotSeries::CheckValidity(int mode, std::uint16_t ft, int loc, std::string& reason) const {
  // Common start of both reasons: the column header of the style, completed below with the style
  // that is in the way.
  const std::string style = HeaderOf(StaticClass(), PLStyle, 0) + " = ";
  // A line with SymbolEvery 0 has no symbols, so their type and size are disabled. With
  // SymbolEvery 5 the same line accepts them, and point style accepts them whatever the number is.
  if ((ft == SOWidth || ft == SOHeight || ft == plot_field::SymbolType) && Style == 1 && SymbolEvery == 0) {
    reason = style + "Line";
    return -1;
  }
  // Dashes, thickness, stairs and the symbol interval belong to a line and are disabled in point
  // style. The style itself is not blocked here, so the way back to a line stays open.
  if ((ft == SODashed || ft == PLThickness || ft == PLStairs || ft == PLSymbolEvery) && Style == 0) {
    reason = style + "Point";
    return -1;
  }
  return TKyObject::CheckValidity(mode, ft, loc, reason);
}

}  // namespace ky
