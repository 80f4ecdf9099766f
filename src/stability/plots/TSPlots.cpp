/*
 * Makes the general plot framework work for transient-stability results. The family object decides
 * which fields can be plotted, supplies captions and default names, and reads curve points from
 * the solution's result store. Four record classes give plots, sub-plots, axis groups and series
 * their own identity in the case's object registry. A series reaches its data by walking up
 * through axis group, sub-plot and plot to the list, which holds its solution. RegisterTSPlots
 * must run first, because it installs both the maker of the list and the registry's provider.
 */
#include "stability/plots/TSPlots.h"

#include <algorithm>
#include <optional>

#include "case/CaseObjectTypes.h"
#include "case/PowerSystem.h"
#include "files/CustomAuxFileData.h"
#include "foundation/StringClass.h"
#include "network/PSElement.h"
#include "network/TSResultInput.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyObjectText.h"
#include "plots/PlotFields.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/dc/DCLine.h"
#include "stability/records/TSAttachments.h"
#include "stability/records/TSResults.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// Its caption labels the horizontal axis and the sort order where a sub-plot names no object and
// field for them.
constexpr std::uint16_t kTimeInSeconds = 2222;

std::string Header(std::uint16_t field) { return WideToUTF8(FieldTypeCaption(field)); }

// The framework's record type under the family's name, with its fields, keys and file fields;
// a series is also keyed by its field and object.
class TTSPlotRecordClass final : public TKyObjectClass {
 public:
  TTSPlotRecordClass(const TKyObjectClass& plain, TKyPlotRecordKind kind)
      : TKyObjectClass(Spec(plain)), plain_(plain), kind_(kind) {}
  std::u16string objectNamePretty() const override { return u"TS " + plain_.objectNamePretty(); }
  std::u16string objectPathPretty() const override {
    const std::u16string path = TKyObjectClass::objectPathPretty();
    return path.empty() ? u"Transient Stability\\Plot Definitions" : path;
  }
  // Two series of one axis group can differ in nothing but field and object, so the inherited keys
  // alone would not tell them apart. The other three kinds need no extra keys.
  std::optional<TSGFieldList> GetExtraKeyFieldList() const override {
    if (kind_ != TKyPlotRecordKind::Series) return std::nullopt;
    TSGFieldList list;
    list.AddField(plot_field::VariableName, 0);
    list.AddField(plot_field::WhoAmI, 0);
    return list;
  }
  void addFileFormatFields(TSGFieldList& list) const override { plain_.addFileFormatFields(list); }

 private:
  // Static because it runs while the base class is being built, before plain_ and kind_ exist. The
  // first character of the plain name gives way to "TTS", so "TAbc" becomes "TTSAbc"; the plain
  // name must not be empty, since substr(1) would throw.
  static TKyObjectClassSpec Spec(const TKyObjectClass& plain) {
    TKyObjectClassSpec spec;
    spec.ClassName = "TTS" + plain.ClassName().substr(1);
    spec.Parent = &plain;
    spec.PrimaryKeyFields = plain.GetPrimaryKeyFields();
    spec.SecondaryKeyFields = plain.GetSecondaryKeyFields();
    return spec;
  }
  const TKyObjectClass& plain_;
  TKyPlotRecordKind kind_;
};

// Null for a null object, for an object that is no network element and for an element whose type
// offers no result selection; callers treat the three alike as nothing to plot.
const TTSResultInputClass* SelectionClassOf(const TKyObject* object) {
  const auto* element = dynamic_cast<const TPSElement*>(object);
  return element != nullptr ? element->GetTSResultInputClass() : nullptr;
}

// Climbs from the series to its list and gives null as soon as a link is missing, so a series not
// yet placed in a plot simply has no data. A list of another family also ends in null through the
// cast.
const TTSResults* StoreOf(const TKyPlotSeries& series) {
  const TKyPlotList* list = series.AxisGroup() && series.AxisGroup()->SubPlot() && series.AxisGroup()->SubPlot()->Plot()
                                ? series.AxisGroup()->SubPlot()->Plot()->PlotList()
                                : nullptr;
  const auto* ts = dynamic_cast<const TKyTSPlotList*>(list);
  return ts != nullptr ? ts->Solution().Results() : nullptr;
}

// Comparing addresses is enough because KyTSPlotRecordClass hands out one static object per kind.
// The framework's plain classes give no kind, which keeps this provider from claiming them.
std::optional<TKyPlotRecordKind> KindOf(const TKyObjectClass& cls) {
  for (TKyPlotRecordKind kind : {TKyPlotRecordKind::Plot, TKyPlotRecordKind::SubPlot,
                                 TKyPlotRecordKind::VertAxisGroup, TKyPlotRecordKind::Series})
    if (&cls == &KyTSPlotRecordClass(kind)) return kind;
  return std::nullopt;
}

// The four object types in the case's registry, found and made in the solution's list.
class TTSPlotObjectTypes final : public ICaseObjectTypeProvider {
 public:
  void ListClasses(std::vector<const TKyObjectClass*>& list) const override {
    for (TKyPlotRecordKind kind : {TKyPlotRecordKind::Plot, TKyPlotRecordKind::SubPlot,
                                   TKyPlotRecordKind::VertAxisGroup, TKyPlotRecordKind::Series})
      list.push_back(&KyTSPlotRecordClass(kind));
  }
  bool OwnsClass(const TKyObjectClass& cls) const override { return KindOf(cls).has_value(); }
  int ClassAuthorityLevel(const TKyObjectClass&) const override { return KyAuthorityEditable; }
  // Runs after a class has been loaded, so the case hears of the change once per class and not
  // once per record.
  void EndClassLoad(TPowerSystem& ps, const TKyObjectClass& /*cls*/, IKyLogSink* /*log*/) const override {
    ps.NoteStabilityPlotsChanged();
  }
  std::vector<TKyObject*> ListObjects(TPowerSystem& ps, const TKyObjectClass& cls) const override {
    TKyTSPlotList* list = TSPlotList(ps.TSSolution());
    const std::optional<TKyPlotRecordKind> kind = KindOf(cls);
    return list != nullptr && kind ? list->Records(*kind) : std::vector<TKyObject*>{};
  }
  // The keys come in the order plot, sub-plot, axis group, field, object. A record that exists is
  // returned without asking mayCreate; created turns true just before a new one is made. When
  // mayCreate refuses, the result is null and errorText is left untouched, which sets a refusal
  // apart from a bad key.
  TKyObject* FindOrCreate(TPowerSystem& ps, const TKyObjectClass& cls, const std::vector<std::string>& keys,
                          const std::function<bool()>& mayCreate, bool& created, std::string& errorText) const override {
    created = false;
    TKyTSPlotList* list = TSPlotList(ps.TSSolution());
    const std::optional<TKyPlotRecordKind> kind = KindOf(cls);
    if (list == nullptr || !kind) return nullptr;
    // A key that was not supplied reads as empty text, so short key lists need no special handling
    // below.
    const auto key = [&keys](std::size_t k) { return k < keys.size() ? TrimCopy(keys[k]) : std::string(); };
    const std::string plot = key(0);
    if (plot.empty()) {
      errorText = "a stability plot needs a name";
      return nullptr;
    }
    switch (*kind) {
      case TKyPlotRecordKind::Plot:
        if (TKyPlot* found = list->FindPlotByName(plot)) return found;
        if (!mayCreate()) return nullptr;
        created = true;
        return list->AddPlot(plot);
      case TKyPlotRecordKind::SubPlot:
        if (TKySubPlot* found = list->FindSubPlot(plot, key(1))) return found;
        if (!mayCreate()) return nullptr;
        created = true;
        return list->GetSubPlot(plot, key(1));
      case TKyPlotRecordKind::VertAxisGroup:
        if (TKyVertAxisGroup* found = list->FindAxisGroup(plot, key(1), key(2))) return found;
        if (!mayCreate()) return nullptr;
        created = true;
        return list->GetAxisGroup(plot, key(1), key(2));
      case TKyPlotRecordKind::Series: {
        // Field and element are resolved before the search because a series is identified by them
        // and not by their texts. An unknown field is reported ahead of an unknown element when
        // both fail.
        const TKyParsedFieldVariable field = TKyObject::VariableNameToFieldType(TKyObject::StaticClass(), key(3));
        TKyObject* element = ps.FindObjectByIdentifier(key(4));
        if (!field.Ok || element == nullptr) {
          errorText = !field.Ok ? "the field " + key(3) + " is not known" : "no element " + key(4) + " in the case";
          return nullptr;
        }
        if (TKyPlotSeries* found = list->FindSeries(plot, key(1), field.Location, field.FieldType, element, key(2)))
          return found;
        // Tested after the search and before mayCreate: an existing series is returned as it is,
        // and the caller is not asked about one that could not be plotted anyway.
        if (!KyTSPlotFamily().AcceptsSeries(element, field.FieldType, field.Location)) {
          errorText = key(3) + " can not be plotted.";
          return nullptr;
        }
        if (!mayCreate()) return nullptr;
        created = true;
        return list->GetSeries(plot, key(1), field.Location, field.FieldType, element, key(2));
      }
    }
    return nullptr;
  }
};

}  // namespace

// ---- The family ----

std::string TSDefaultPlotName(const std::vector<TKyObject*>& objects, const std::vector<std::uint16_t>& fields) {
  // With first object "Gen 1" and captions A and B, one field gives "Gen 1_A" and two give "Gen
  // 1_A,B". From three fields on the name is the object's alone, which keeps it short. The result
  // is not unique by itself; TSMakePlot gets its name from UniquePlotName.
  std::string name = objects.empty() || objects.front() == nullptr ? std::string() : objects.front()->objectName();
  if (fields.size() == 1) name += "_" + Header(fields[0]);
  if (fields.size() == 2) name += "_" + Header(fields[0]) + "," + Header(fields[1]);
  return name.empty() ? "Initial Plot" : name;
}

std::string TTSPlotFamily::DefaultPlotName(const std::vector<TKyObject*>& objects,
                                           const std::vector<std::uint16_t>& fields) const {
  return TSDefaultPlotName(objects, fields);
}

std::string TTSPlotFamily::DefaultPlotNameForObjectType(const TKyObjectClass* objectType,
                                                        const std::vector<TKyFieldAddress>& fields,
                                                        const TKyGenericDataModel*) const {
  // Same pattern as TSDefaultPlotName, with the type's name in place of an object's.
  std::string name = objectType != nullptr ? objectType->objectName() : std::string();
  if (fields.size() == 1) name += "_" + Header(fields[0].FieldType);
  if (fields.size() == 2) name += "_" + Header(fields[0].FieldType) + "," + Header(fields[1].FieldType);
  return name.empty() ? "Initial Plot" : name;
}

// The location is ignored here: acceptance depends on the element's type and the field alone. Code
// that must refuse other locations tests them itself, as TSPlotFromResultColumns does.
bool TTSPlotFamily::AcceptsSeries(const TKyObject* object, std::uint16_t fieldType, int) const {
  const TTSResultInputClass* cls = SelectionClassOf(object);
  return cls != nullptr && cls->IsResultField(fieldType);
}

std::string TTSPlotFamily::SeriesFieldCaption(const TKyPlotSeries& series) const { return Header(series.FieldType); }

std::string TTSPlotFamily::HorizontalFieldCaption(const TKySubPlot& subPlot) const {
  // Object and field must both be set; one without the other still shows the time caption.
  return Header(subPlot.HorizontalObject != nullptr && subPlot.HorizontalField != 0 ? subPlot.HorizontalField
                                                                                     : kTimeInSeconds);
}

std::string TTSPlotFamily::SortFieldCaption(const TKySubPlot& subPlot) const {
  return Header(subPlot.SortObject != nullptr && subPlot.SortField != 0 ? subPlot.SortField : kTimeInSeconds);
}

namespace {

// A static inside a function is built on first use, so the hook can be installed during start-up
// whatever the order in which other statics are built.
TTSChooseAxisVariableHook& AxisVariableHook() {
  static TTSChooseAxisVariableHook hook;
  return hook;
}

// Null for a sub-plot outside a plot or in a list of another family; ChooseAxisObject then gives
// up without asking.
TPowerSystem* CaseOf(const TKySubPlot& subPlot) {
  const auto* list = subPlot.Plot() ? dynamic_cast<const TKyTSPlotList*>(subPlot.Plot()->PlotList()) : nullptr;
  return list != nullptr ? list->Solution().GetCase() : nullptr;
}

}  // namespace

void SetTSChooseAxisVariableHook(TTSChooseAxisVariableHook hook) { AxisVariableHook() = std::move(hook); }

bool TTSPlotFamily::ChooseAxisObject(TKySubPlot& subPlot) const {
  TPowerSystem* ps = CaseOf(subPlot);
  if (ps == nullptr) return false;
  const std::vector<const TKyObjectClass*> classes = {&TGen::StaticClass(), &TBus::StaticClass(),
                                                      &TBusLoad::StaticClass(), &TTRLine::StaticClass(),
                                                      &TDCLine::StaticClass()};
  // The present object goes in as the starting choice. The sub-plot is written after a confirmed
  // choice, so a cancelled dialog leaves it unchanged.
  TKyObject* chosen = subPlot.HorizontalObject;
  if (!TSChooseObject(*ps, classes, chosen)) return false;
  subPlot.HorizontalObject = chosen;
  return true;
}

bool TTSPlotFamily::ChooseAxisVariable(TKySubPlot& subPlot) const {
  // The axis object has to be chosen first, since its type determines which fields can be offered.
  const TTSResultInputClass* cls = SelectionClassOf(subPlot.HorizontalObject);
  if (cls == nullptr) {
    int highest = 0;
    KyMessageDlg(u"You must first specify " + subPlot.Class().SGGetFieldAvail(plot_field::WhoAmI, 0, highest, nullptr),
                 KyDlgInformation, KyBtnOK, 0, KyResultOK, false);
    return false;
  }
  std::vector<std::pair<std::string, std::uint16_t>> entries;
  for (std::uint16_t field : cls->ResultFieldsOfKind()) entries.emplace_back(Header(field), field);
  // Pairs sort by caption and then by field id, so fields sharing a caption still have a fixed
  // order. The texts are copied from the sorted entries, which lets the returned index address
  // both lists.
  std::sort(entries.begin(), entries.end());
  std::vector<std::string> texts;
  for (const auto& entry : entries) texts.push_back(entry.first);
  const TTSChooseAxisVariableHook& hook = AxisVariableHook();
  const int chosen = hook ? hook(texts) : -1;
  // Closed without a choice: the axis stays as it was.
  if (chosen < 0 || chosen >= static_cast<int>(entries.size())) return false;
  subPlot.HorizontalField = entries[static_cast<std::size_t>(chosen)].second;
  subPlot.HorizontalLocation = 0;
  return true;
}

// Reads the curve from the result store at the moment of the call and keeps no copy. A missing
// store, object, result record or stored field gives an empty curve, not an error.
std::vector<TKyPlotDataPoint> TTSPlotFamily::SeriesPoints(const TKyPlotSeries& series, bool symbolSeries) const {
  std::vector<TKyPlotDataPoint> points;
  const TTSResults* store = StoreOf(series);
  if (store == nullptr || series.Object == nullptr) return points;
  const TTSResultObject* result = store->FindResultObject(series.Object);
  if (result == nullptr) return points;
  // Positions count from 1 here; zero or less means the store does not hold this field for the
  // object.
  const int y = result->IndexOf(series.FieldType, static_cast<std::uint16_t>(series.Location));
  if (y <= 0) return points;
  // Over another stored value when the sub-plot names one that the store holds.
  int x = 0;
  const TKySubPlot* subPlot = series.AxisGroup()->SubPlot();
  if (subPlot->HorizontalObject != nullptr && subPlot->HorizontalField != 0)
    if (const TTSResultObject* axis = store->FindResultObject(subPlot->HorizontalObject))
      x = axis->IndexOf(subPlot->HorizontalField, static_cast<std::uint16_t>(subPlot->HorizontalLocation));
  // Time is the horizontal value when the sub-plot names no axis object or no axis field, or when
  // the store has no results for that object.
  const bool overTime = subPlot->HorizontalObject == nullptr || subPlot->HorizontalField == 0 ||
                        store->FindResultObject(subPlot->HorizontalObject) == nullptr;
  // Thinning applies to the symbol pass of a series of style 1; zero means that no point is
  // skipped. With SymbolEvery 5 and SymbolOffset 2 the time points 2, 7, 12 and so on are kept,
  // while the line itself still gets the full set.
  const int every = symbolSeries && series.Style == 1 && series.SymbolEvery > 0 ? series.SymbolEvery : 0;
  const int count = store->TimePointCount();
  points.reserve(static_cast<std::size_t>(count));
  // Time points are numbered from 1, so the last one is count itself.
  for (int i = 1; i <= count; ++i) {
    if (every > 0 && i % every != series.SymbolOffset) continue;
    const TTSTimePointResult* point = store->TimePoint(i);
    points.push_back({overTime ? point->TimeSeconds() : static_cast<double>(point->ValueAt(x)),
                      static_cast<double>(point->ValueAt(y))});
  }
  return points;
}

const TKyObjectClass* TTSPlotFamily::RecordClass(TKyPlotRecordKind kind) const { return &KyTSPlotRecordClass(kind); }

// One shared instance serves the lists, which receive its address in their constructor; it holds
// no state of its own.
const TTSPlotFamily& KyTSPlotFamily() {
  static const TTSPlotFamily family;
  return family;
}

// Each class is built once and returned by reference. KindOf and the registry entries depend on
// that identity, so a second instance of a kind would not be recognised. Series leaves the switch
// by break, which gives the function a return on each path.
const TKyObjectClass& KyTSPlotRecordClass(TKyPlotRecordKind kind) {
  static const TTSPlotRecordClass plot(TKyPlot::StaticClass(), TKyPlotRecordKind::Plot);
  static const TTSPlotRecordClass subPlot(TKySubPlot::StaticClass(), TKyPlotRecordKind::SubPlot);
  static const TTSPlotRecordClass group(TKyVertAxisGroup::StaticClass(), TKyPlotRecordKind::VertAxisGroup);
  static const TTSPlotRecordClass series(TKyPlotSeries::StaticClass(), TKyPlotRecordKind::Series);
  switch (kind) {
    case TKyPlotRecordKind::Plot: return plot;
    case TKyPlotRecordKind::SubPlot: return subPlot;
    case TKyPlotRecordKind::VertAxisGroup: return group;
    case TKyPlotRecordKind::Series: break;
  }
  return series;
}

// ---- The list ----

TKyTSPlotList::TKyTSPlotList(TTSSolution& solution)
    : TKyPlotList(solution.GetCase(), &KyTSPlotFamily()), solution_(solution) {}

bool TKyTSPlotList::Save(TKyStream& stream, int version, std::string& errorText) const {
  return SaveToStream(stream, version, &errorText);
}

bool TKyTSPlotList::Load(TKyStream& stream, int version, std::string& errorText) {
  return LoadFromStream(stream, version, errorText);
}

// Removes references to an element that is going away. The doomed series are gathered first and
// deleted in one call, because deleting while walking the plots would change the lists being
// walked. Sub-plots that used the element as horizontal axis lose that axis but keep their series.
void TKyTSPlotList::ElementDeleted(const TKyObject* element) {
  std::vector<TKyPlotSeries*> series;
  CollectAllSeries(series);
  std::vector<TKyPlotRelatedObject*> gone;
  for (TKyPlotSeries* s : series)
    if (s->Object == element) gone.push_back(s);
  if (!gone.empty()) DeletePlotObjects(gone);
  for (const auto& plot : Plots())
    for (const auto& subPlot : plot->SubPlots())
      if (subPlot->HorizontalObject == element) subPlot->ClearHorizontalField();
}

// Appends to out without clearing it. A field plotted in two places appears twice, so a caller
// that needs distinct pairs must remove the repeats.
void TKyTSPlotList::PlottedFields(std::vector<std::pair<const TKyObject*, std::uint16_t>>& out) const {
  std::vector<TKyPlotSeries*> series;
  CollectAllSeries(series);
  for (const TKyPlotSeries* s : series)
    if (s->Object != nullptr) out.emplace_back(s->Object, s->FieldType);
}

TKyTSPlotList* TSPlotList(TTSSolution& solution) {
  return dynamic_cast<TKyTSPlotList*>(solution.PlotDefinitions());
}

// The read-only overload goes through PlotDefinitionsIfMade, so a caller must expect null when the
// solution has no definitions yet.
const TKyTSPlotList* TSPlotList(const TTSSolution& solution) {
  return dynamic_cast<const TKyTSPlotList*>(solution.PlotDefinitionsIfMade());
}

// Group 3 goes to plot "BPA Group 3", sub-plot "1", axis group "3". The test comes before
// GetSeries so that a refused field does not leave an empty plot behind.
TKyPlotSeries* AddBPAGroupSeries(TKyTSPlotList& list, int group, TKyObject* element, int location,
                                 std::uint16_t field) {
  if (!list.Family().AcceptsSeries(element, field, location)) return nullptr;
  const std::string number = std::to_string(group);
  return list.GetSeries("BPA Group " + number, "1", location, field, element, number);
}

TKyPlotSeries* FindTSPlotSeries(const TKyTSPlotList& list, const std::vector<TKyPlotSeries*>* series,
                                const TKyObject* element, int& index, int location, std::uint16_t field) {
  // Declared outside the branch because series may point at it until the function returns.
  std::vector<TKyPlotSeries*> all;
  if (series == nullptr) {
    list.CollectAllSeries(all);
    series = &all;
  }
  for (std::size_t i = 0; i < series->size(); ++i) {
    TKyPlotSeries* s = (*series)[i];
    if (s->Object == element && s->FieldType == field && s->Location == location) {
      // The index refers to the list that was searched: the caller's own, or the collected one
      // when null was passed. It is -1 when nothing matches.
      index = static_cast<int>(i);
      return s;
    }
  }
  index = -1;
  return nullptr;
}

TTSMakePlotCommands TSMakePlotCommands(int rows, int fields) {
  // Three rows and one field allow the plain plot and the one grouped by object; one row and two
  // fields allow the plain plot and the one grouped by field.
  return {fields >= 1 && rows >= 1, fields >= 2 && rows >= 1, fields >= 1 && rows >= 2};
}

// For 2 objects and 3 accepted fields, mode 1 gives three axis groups of 2 series, mode 2 two
// groups of 3, and other modes one group of 6. The plot is made before the series are tested, so
// callers should drop unsuitable fields first, as TSAddToPlot does.
TKyPlot* TSMakePlot(TKyTSPlotList& list, const std::vector<TKyObject*>& objects,
                    const std::vector<std::uint16_t>& fields, int mode) {
  if (objects.empty() || fields.empty()) return nullptr;
  const std::string name = list.UniquePlotName(objects, fields);
  TKyPlot* plot = list.AddPlot(name);
  const auto add = [&list, &name](int group, TKyObject* object, std::uint16_t field) {
    TKyVertAxisGroup* axisGroup = list.GetAxisGroup(name, "1", std::to_string(group));
    // FindSeries keeps an object or field listed twice from producing a second, identical series.
    if (axisGroup != nullptr && list.Family().AcceptsSeries(object, field, 0) &&
        axisGroup->FindSeries(object, field, 0) == nullptr)
      axisGroup->AddSeries(object, field, list.DataModel(), 0);
  };
  for (std::size_t f = 0; f < fields.size(); ++f)
    for (std::size_t o = 0; o < objects.size(); ++o)
      add(mode == 1 ? static_cast<int>(f) + 1 : mode == 2 ? static_cast<int>(o) + 1 : 1, objects[o], fields[f]);
  list.RebuildPlotWindows();
  return plot;
}

// Builds one plot from chosen result columns, with an axis group per field. Positions that cannot
// be plotted are appended to refused for the caller to report; the rest still go into the plot.
// When nothing remains the result is null and no plot is made.
TKyPlot* TSPlotFromResultColumns(TKyTSPlotList& list, const TTSResults& store, const std::vector<int>& positions,
                                 std::vector<int>& refused) {
  struct TEntry {
    std::uint16_t Field;
    TKyObject* Element;
    std::string Variable;
  };
  std::vector<TEntry> entries;
  for (int position : positions) {
    const std::uint16_t field = store.ColumnField(position);
    auto* element = dynamic_cast<TPSElement*>(store.ColumnElement(position));
    // These field ids are refused here whatever the family would say about them.
    const bool state = (field >= 2251 && field <= 2254) || field == 2803 || field == 2862;
    if (element == nullptr) continue;  // no series can show it, and no message either
    if (state || store.ColumnLocation(position) != 0 || !list.Family().AcceptsSeries(element, field, 0)) {
      refused.push_back(position);
      continue;
    }
    entries.push_back({field, element, KyObjectFieldVariableName(field, 0)});
  }
  if (entries.empty()) return nullptr;
  // Sorting by variable name brings columns of the same field together, which the group numbering
  // below needs. The stable sort keeps the caller's column order within a field.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const TEntry& a, const TEntry& b) { return a.Variable < b.Variable; });
  // Distinct objects and fields, gathered for the name: one field over ten generators counts as
  // one field, not ten.
  std::vector<TKyObject*> objects;
  std::vector<std::uint16_t> fields;
  for (const TEntry& e : entries) {
    if (std::find(objects.begin(), objects.end(), e.Element) == objects.end()) objects.push_back(e.Element);
    if (std::find(fields.begin(), fields.end(), e.Field) == fields.end()) fields.push_back(e.Field);
  }
  const std::string name = list.UniquePlotName(objects, fields);
  TKyPlot* plot = list.AddPlot(name);
  int group = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // A new group starts where the field changes. Columns with fields A, B, A are sorted to A, A,
    // B and land in groups 1, 1 and 2.
    if (i == 0 || entries[i].Field != entries[i - 1].Field) ++group;
    TKyVertAxisGroup* axisGroup = list.GetAxisGroup(name, "1", std::to_string(group));
    if (axisGroup != nullptr && axisGroup->FindSeries(entries[i].Element, entries[i].Field, 0) == nullptr)
      axisGroup->AddSeries(entries[i].Element, entries[i].Field, list.DataModel(), 0);
  }
  list.RebuildPlotWindows();
  return plot;
}

bool WriteTSPlotDefinitionsAux(std::ostream& out, TPowerSystem& ps, std::string& errorText) {
  TKyTSPlotList* list = TSPlotList(ps.TSSolution());
  // Having no plots counts as success and writes nothing, not even the heading.
  if (list == nullptr || list->IsEmpty()) return true;
  const char* rule = "//--------------------------------------------------------------------------------";
  out << rule << "\n// THE FOLLOWING ARE THE TRANSIENT STABILITY PLOT DEFINITIONS.\n" << rule << "\n";
  TAuxWriteOptions options;
  // Containers come before their contents: plots, sub-plots, axis groups, then series. A kind
  // without records gets no section. The first failing section ends the writing with its reason in
  // errorText, and what was already written stays in the stream.
  for (TKyPlotRecordKind kind : {TKyPlotRecordKind::Plot, TKyPlotRecordKind::SubPlot,
                                 TKyPlotRecordKind::VertAxisGroup, TKyPlotRecordKind::Series}) {
    const std::vector<TKyObject*> records = list->Records(kind);
    if (!records.empty() &&
        !TCustomAuxFileData::WriteDataSection(out, ps, errorText, options, records, nullptr, KyTSPlotRecordClass(kind)))
      return false;
  }
  return true;
}

// Repeated calls do nothing after the first, so the provider is added to the registry once. The
// maker it installs creates the list type that both TSPlotList overloads cast to.
void RegisterTSPlots() {
  static bool done = false;
  if (done) return;
  done = true;
  SetTSPlotDefinitionsMaker(
      [](TTSSolution& solution) -> std::unique_ptr<ITSPlotDefinitions> { return std::make_unique<TKyTSPlotList>(solution); });
  // Static, so the provider outlives this call.
  static const TTSPlotObjectTypes provider;
  AddCaseObjectTypeProvider(provider);
}

}  // namespace ky
