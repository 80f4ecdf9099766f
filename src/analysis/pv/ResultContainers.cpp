/*
 * Keeps the numbers a curve study produces and turns them into text. Sets own containers and
 * containers own results through unique_ptr, while each child holds only a plain pointer back, so
 * a parent has to outlive the use of that pointer. Values reach a monitored result either from
 * RecordCurrentValues, which reads the monitored objects live, or from direct append, insert and
 * put calls. Value lists are columns that stand beside the results and are reached by list index.
 * The free functions at the end look results up and convert them to and from lines of text.
 */
#include "analysis/pv/ResultContainers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "objects/FieldTypeTable.h"
#include "case/PowerSystem.h"
#include "objects/KyDataModel.h"
#include "objects/KyObject.h"
#include "objects/KyObjectText.h"

namespace ky {

// ---- Result objects ----

TBasicResultObject::TBasicResultObject(TResultListContainer* container) : container_(container) {}

// A kind that keeps this default is left out when a container is copied, because
// TResultListContainer::Assign passes over a result that yields null here.
std::unique_ptr<TBasicResultObject> TBasicResultObject::CreateFor(TResultListContainer*) const { return nullptr; }

void TBasicResultObject::Assign(const TBasicResultObject&) {}

// The fallback equals the format a new container starts with, so a result without a container
// prints like one in a fresh container.
int TBasicResultObject::FormatWidth() const { return container_ ? container_->FormatWidth() : 7; }

int TBasicResultObject::FormatDecimals() const { return container_ ? container_->FormatDecimals() : 4; }

TMonitoredResultObject::TMonitoredResultObject(TResultListContainer* container, TKyObject* object,
                                               std::uint16_t field, int location, bool manual)
    : TBasicResultObject(container), object_(object), field_(field), location_(location), manual_(manual) {}

std::unique_ptr<TBasicResultObject> TMonitoredResultObject::CreateFor(TResultListContainer* container) const {
  return std::make_unique<TMonitoredResultObject>(container, object_, field_, location_, manual_);
}

// The container pointer is not taken over: a copy keeps belonging to the container it was created
// for.
void TMonitoredResultObject::Assign(const TBasicResultObject& source) {
  const auto* m = dynamic_cast<const TMonitoredResultObject*>(&source);
  // A source of another kind, or the object itself, leaves everything here as it was.
  if (!m || m == this) return;
  object_ = m->object_;
  field_ = m->field_;
  location_ = m->location_;
  manual_ = m->manual_;
  values_ = m->values_;
}

std::string TMonitoredResultObject::GetDescription() const {
  const std::string caption = WideToUTF8(FieldTypeCaption(field_));
  // Without an object the text is just a blank and the caption.
  return (object_ ? object_->whoAmI(7, 0) : std::string()) + " " + caption;
}

bool TMonitoredResultObject::ValueAt(int index, double& value) const {
  // On a bad index the caller's variable keeps what it held, so the return value must be tested
  // before it is used.
  if (index < 0 || index >= ValueCount()) return false;
  value = values_[static_cast<std::size_t>(index)];
  return true;
}

void TMonitoredResultObject::InsertValue(int index, double value) {
  // Out-of-range positions are pulled to the nearest end: with 4 values, index -3 inserts at the
  // front and index 9 appends at position 4.
  const auto at = static_cast<std::size_t>(std::clamp(index, 0, ValueCount()));
  values_.insert(values_.begin() + static_cast<std::ptrdiff_t>(at), value);
}

void TMonitoredResultObject::PutValue(double value, int index) {
  if (index >= 0 && index < ValueCount()) values_[static_cast<std::size_t>(index)] = value;
}

// ---- Containers ----

TResultListContainer::TResultListContainer() = default;
TResultListContainer::~TResultListContainer() = default;

// A container that has not been added to a set has no owner and therefore no model.
TKyDataModel* TResultListContainer::GetDataModel() const { return owner_ ? owner_->Model() : nullptr; }

void TResultListContainer::ClearAll() {
  results_.clear();
  // This also turns HasValueLists off, so CreateValueLists has to run again before columns can be
  // filled.
  DropValueLists();
}

void TResultListContainer::ClearValues() {
  for (auto& r : results_)
    if (r) r->ClearValues();
  // The columns themselves stay, only emptied, so list indexes remain valid for the next run.
  // ClearAll, in contrast, removes them.
  for (auto& list : valueLists_) list.clear();
}

TBasicResultObject* TResultListContainer::ResultAt(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return results_[static_cast<std::size_t>(index)].get();
}

void TResultListContainer::Assign(const TResultListContainer& source) {
  if (&source == this) return;
  format_ = source.format_;
  for (const auto& r : source.results_) {
    if (!r) continue;
    // Copying takes two virtual steps: CreateFor(this) builds the right kind with its back pointer
    // set to this container, then Assign fills it. Null entries and kinds that cannot be copied
    // are passed over, so positions here can differ from those in the source. The value lists are
    // not copied.
    std::unique_ptr<TBasicResultObject> copy = r->CreateFor(this);
    if (!copy) continue;
    copy->Assign(*r);
    AddResult(std::move(copy));
  }
}

TBasicResultObject* TResultListContainer::AddResult(std::unique_ptr<TBasicResultObject> result) {
  results_.push_back(std::move(result));
  // The pointer stays good while more results are added, since the vector moves its unique_ptrs
  // and not the objects. It ends with ClearAll or the container.
  return results_.back().get();
}

void TResultListContainer::CreateValueLists(int count) {
  hasValueLists_ = true;
  // Columns that existed before are replaced by empty ones. A count of zero or less gives no
  // columns although HasValueLists is then true.
  valueLists_.assign(static_cast<std::size_t>(std::max(count, 0)), {});
}

void TResultListContainer::DropValueLists() {
  hasValueLists_ = false;
  valueLists_.clear();
}

std::vector<double>* TResultListContainer::ValueList(int listIndex) {
  if (listIndex < 0 || listIndex >= ValueListCount()) return nullptr;
  return &valueLists_[static_cast<std::size_t>(listIndex)];
}

const std::vector<double>* TResultListContainer::ValueList(int listIndex) const {
  if (listIndex < 0 || listIndex >= ValueListCount()) return nullptr;
  return &valueLists_[static_cast<std::size_t>(listIndex)];
}

int TResultListContainer::FindIndexOfValue(int listIndex, double value) const {
  const std::vector<double>* list = ValueList(listIndex);
  if (!list) return -1;
  // A linear search, so the column need not be sorted. With 0, 50, 100 stored, 50.00005 finds
  // index 1, while 50.1 gives -1.
  for (std::size_t i = 0; i < list->size(); ++i)
    if (std::fabs((*list)[i] - value) < 1e-4) return static_cast<int>(i);
  return -1;
}

int TResultListContainer::FindFirstAtLeast(int listIndex, double value, double& found) const {
  const std::vector<double>* list = ValueList(listIndex);
  if (!list) return -1;
  // The first hit in stored order wins, which is the smallest fitting value only in an ascending
  // column. With 0, 50, 100 stored, asking for 60 returns index 2 and sets found to 100; on -1
  // found is not touched.
  for (std::size_t i = 0; i < list->size(); ++i)
    if (!((*list)[i] < value)) {
      found = (*list)[i];
      return static_cast<int>(i);
    }
  return -1;
}

double TResultListContainer::ValueAt(int listIndex, int index) const {
  const std::vector<double>* list = ValueList(listIndex);
  // A stored 0 looks the same as a missing entry; a caller that must tell them apart should take
  // the list from ValueList and check its size.
  if (!list || index < 0 || index >= static_cast<int>(list->size())) return 0;
  return (*list)[static_cast<std::size_t>(index)];
}

void THomogeneousResultListContainer::Assign(const TResultListContainer& source) {
  if (&source == this) return;
  TResultListContainer::Assign(source);
  const auto* h = dynamic_cast<const THomogeneousResultListContainer*>(&source);
  // The field list is replaced, not merged, although the results copied by the base are appended.
  // A source without fields leaves the present list in place.
  if (h && !h->fields_.empty()) fields_ = h->fields_;
}

void THomogeneousResultListContainer::AddResultField(std::uint16_t field, int location) {
  if (IndexOfResultField(field, location) < 0) fields_.emplace_back(field, location);
}

// Field and location must both match, since one field may be held at several locations.
int THomogeneousResultListContainer::IndexOfResultField(std::uint16_t field, int location) const {
  for (std::size_t i = 0; i < fields_.size(); ++i)
    if (fields_[i].first == field && fields_[i].second == location) return static_cast<int>(i);
  return -1;
}

bool THomogeneousResultListContainer::HasValue(std::uint16_t field, int location, int index) const {
  return Count() > 0 && IndexOfResultField(field, location) >= 0 && index < Count();
}

bool THomogeneousResultListContainer::PlotResults(std::uint16_t xField, int xLocation, std::uint16_t yField,
                                                  int yLocation, const void* chart, std::string& errorText) const {
  static const std::string report = "Please report this error to Korvantine Corporation.";
  const std::string logic = "Logic error in TResultListContainer.plotResults: ";
  if (!chart) {
    errorText = logic + "chartSeries parameter is nil. " + report;
    return false;
  }
  if (IndexOfResultField(xField, xLocation) < 0) {
    errorText = logic + "specified x field not included in list of result fields. " + report;
    return false;
  }
  if (IndexOfResultField(yField, yLocation) < 0) {
    errorText = logic + "specified y field not included in list of result fields. " + report;
    return false;
  }
  // Only the checks happen here and nothing is drawn. The first failing check decides the text,
  // and success wipes any text left from an earlier call.
  errorText.clear();
  return true;
}

void TMonitoredResultListContainer::RecordCurrentValues() {
  for (int i = 0; i < Count(); ++i) {
    auto* r = dynamic_cast<TMonitoredResultObject*>(ResultAt(i));
    // Manual results get their values from elsewhere, so their value count may differ from that of
    // the recorded ones.
    if (!r || r->Manual()) continue;
    bool valid = false;
    long double v = 0;
    if (TKyObject* o = r->GetMonitoredObject()) v = o->SGGetValue(r->Field(), r->Location(), 0, valid);
    // Something is appended even when the object is missing or has no valid value. Skipping it
    // would shift later values, and index i would no longer mean the same point in each recorded
    // result.
    r->AppendValue(valid ? static_cast<double>(v) : 0.0);
  }
}

// ---- Sets ----

TResultListContainerSet::TResultListContainerSet(TKyDataModel* model) {
  MakeName(name_);
  model_ = model;
}

TResultListContainerSet::~TResultListContainerSet() = default;

TResultListContainer* TResultListContainerSet::ContainerAt(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return containers_[static_cast<std::size_t>(index)].get();
}

TResultListContainer* TResultListContainerSet::AddContainer(std::unique_ptr<TResultListContainer> container) {
  container->SetOwner(this);
  containers_.push_back(std::move(container));
  return containers_.back().get();
}

void TResultListContainerSet::MakeName(std::string& text) const {
  if (const auto* ps = dynamic_cast<const TPowerSystem*>(model_)) text = " for model \"" + ps->GetModelName() + "\"";
}

// ---- Node monitors ----

void TPNodeMonitorObject::AddField(std::uint16_t field, int location) {
  // A monitor created without field lists ignores the request; otherwise a pair is stored once.
  if (!HasFields) return;
  const std::pair<std::uint16_t, int> pair{field, location};
  if (std::find(Fields.begin(), Fields.end(), pair) == Fields.end()) Fields.push_back(pair);
}

TPNodeMonitorObject* TPNodeMonitorObjectList::Find(std::uint32_t key, int& index) const {
  index = 0;
  if (items_.empty() || key == 0) return nullptr;
  const auto at = std::lower_bound(items_.begin(), items_.end(), key,
                                   [](const std::unique_ptr<TPNodeMonitorObject>& m, std::uint32_t k) {
                                     return m->Key < k;
                                   });
  // The lower bound is also the place where a missing key belongs: with keys 3, 7, 9, searching
  // for 8 returns null and index 2.
  index = static_cast<int>(at - items_.begin());
  return at != items_.end() && (*at)->Key == key ? at->get() : nullptr;
}

TPNodeMonitorObject* TPNodeMonitorObjectList::FindOrAdd(std::uint32_t key) {
  int index = 0;
  if (TPNodeMonitorObject* found = Find(key, index)) return found;
  auto m = std::make_unique<TPNodeMonitorObject>(key, createFieldLists_);
  TPNodeMonitorObject* raw = m.get();
  // Inserting at the position from Find keeps the keys ascending, which the binary search relies
  // on. The returned pointer survives later insertions because only the unique_ptrs move.
  items_.insert(items_.begin() + index, std::move(m));
  return raw;
}

// ---- Free operations ----

std::string MonitoredResultKey(const TMonitoredResultObject& result) {
  const TKyObject* o = result.GetMonitoredObject();
  return (o ? o->GetIdentifierText() : std::string()) + "?f=" +
         KyObjectFieldVariableName(result.Field(), result.Location());
}

TMonitoredResultObject* FindMonitoredResult(const TResultListContainer& container, const TKyObject* object,
                                            std::uint16_t field, int location) {
  for (int i = 0; i < container.Count(); ++i) {
    auto* r = dynamic_cast<TMonitoredResultObject*>(container.ResultAt(i));
    // Objects are compared by address, not by identifier, and the first match is returned.
    if (r && r->GetMonitoredObject() == object && r->Field() == field && r->Location() == location) return r;
  }
  return nullptr;
}

void ReverseResults(TResultListContainer& container) {
  // Turns round the order of the result objects; the values inside each one keep their order.
  std::reverse(container.Results().begin(), container.Results().end());
}

std::string FormatScientific7(double value) {
  char buffer[48];
  // The C library writes at least two exponent digits, and the steps below strip the leading
  // zeros. 123.4 prints as 1.234000E+02, the text up to and including the sign is kept, 02 becomes
  // 2, and the result is 1.234000E+2. An exponent of 00 becomes a single 0.
  std::snprintf(buffer, sizeof buffer, "%.6E", value);
  std::string text(buffer);
  const std::size_t e = text.find('E');
  // Infinity and NaN print without an E and are returned as they are.
  if (e == std::string::npos || e + 2 > text.size()) return text;
  std::string digits = text.substr(e + 2);
  const std::size_t first = digits.find_first_not_of('0');
  digits = first == std::string::npos ? "0" : digits.substr(first);
  return text.substr(0, e + 2) + digits;
}

std::string MonitoredValuesLine(const TMonitoredResultObject& result, int width, int decimals,
                                const std::string& prefix, const std::string& separator) {
  if (result.ValueCount() == 0) return {};
  std::string line = prefix;
  for (int i = 0; i < result.ValueCount(); ++i) {
    const double v = result.Values()[static_cast<std::size_t>(i)];
    if (i > 0) line += separator;
    // The signed value is compared, not its magnitude, so -250 is written as -2.500000E+2 while
    // 250 takes the fixed form.
    line += v < 10 ? FormatScientific7(v) : FormatRealStr(width, decimals, v);
  }
  return line;
}

void AppendValuesFromLines(TMonitoredResultObject& result, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    bool ok = false;
    const double v = DotOrLocaleStrToRealCheck(line, ok, 0);
    // Lines that do not read as a number add nothing, so fewer values than lines may be appended.
    if (ok) result.AppendValue(v);
  }
}

std::string StudyTimeStamp() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buffer[64];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &tm);
  return buffer;
}

std::string ResultDataSectionHeader(std::string_view objectType, const std::vector<std::pair<std::uint16_t, int>>& fields,
                                    char delimiter) {
  std::string header = "DATA (" + std::string(objectType) + ", [";
  for (std::size_t i = 0; i < fields.size(); ++i)
    header += (i ? "," : "") + KyObjectFieldVariableName(fields[i].first, fields[i].second);
  return header + (delimiter == ' ' ? "], AUXDEF)" : "])");
}

}  // namespace ky
