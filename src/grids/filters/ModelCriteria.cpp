/*
 * Implements named tests on model objects: a model condition ties one object to an advanced
 * filter, and a model filter joins conditions and other model filters with AND, OR, NAND or NOR.
 * Filters refer to their members by name; ResolveName and Relink turn names into list-owned
 * conditions, references to filters, or unlinked placeholders that the filter owns. The two lists
 * own the criteria and know each other as siblings. After loading or changing filters,
 * RecheckAllFilters has to run so that circles are marked before evaluation follows the
 * references. Conditions must be detached from the filters before they are freed.
 */
#include "grids/filters/ModelCriteria.h"

#include <algorithm>

#include "files/AuxGrammar.h"
#include "foundation/CaptionLookup.h"
#include "foundation/KyStream.h"
#include "foundation/StringClass.h"
#include "grids/expressions/CustomExpression.h"
#include "grids/filters/Filter.h"
#include "network/ElementRecordReader.h"
#include "objects/BasicObj.h"
#include "objects/KyDataModel.h"
#include "objects/KyObjectText.h"
#include "objects/SubDataLineSource.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

constexpr std::string_view kConditionType = "ModelCondition";
constexpr std::string_view kFilterType = "ModelFilter";
constexpr std::uint16_t kModelCriteriaFilterLogic = 660;
constexpr std::uint16_t kModelCriteriaFilterPre = 661;
constexpr std::uint16_t kFilterName = 659;

// Keeps the descriptor names readable when the caption table has no entry.
std::u16string PrettyOr(std::u16string caption, const char16_t* fallback) {
  return caption.empty() ? std::u16string(fallback) : caption;
}

// The object a text names: a label text, or an identifier as people write them.
TKyObject* FindNamedObject(TKyDataModel* model, std::string_view text) {
  if (!model || TrimCopy(text).empty()) return nullptr;
  // The label is tried first, so a text that is the label of one object and the identifier of
  // another selects the labelled one.
  if (TKyObject* found = model->FindObjectByLabelText(text)) return found;
  return model->FindObjectByIdentifier(text);
}

bool ReadName(TKyStream& stream, std::string& name, std::string* errorText, const char* subject) {
  TElementRecordReader in(stream, errorText, subject, TElementRecordReader::TRealRule::Any);
  return in.GetText16(name, "name");
}

// ---- Descriptors ----

bool IsConditionOwnField(std::uint16_t fieldType) {
  // Fields the model condition answers itself. The object type is not among them, so the
  // descriptor below names it separately; other fields belong to the wrapped TFilter.
  return fieldType == KyFieldTypeWhoAmI || fieldType == kFilterName || fieldType == kModelCriteriaFilterLogic ||
         fieldType == kModelCriteriaFilterPre || fieldType == KyFieldTypeMeetsCriteria;
}

// Describes a model condition to grids and files. Its own fields are captioned under its own type
// name, and the rest are handed to TFilter's descriptor, so the fields of the wrapped filter
// appear as if they were the condition's.
class TModelConditionClass : public TKyObjectClass {
 public:
  using TKyObjectClass::TKyObjectClass;
  std::string objectName() const override { return std::string(kConditionType); }
  std::u16string objectNamePretty() const override {
    return PrettyOr(GetObjectNameCaption(kConditionType), u"Model Condition");
  }
  std::u16string objectPathPretty() const override {
    return PrettyOr(GetObjectPathCaption(kConditionType), u"Case Information");
  }
  std::u16string SGGetFieldAvail(std::uint16_t fieldType, int location, int& highestLocation,
                                 const IKyObjectDataModel* model) const override {
    if (!IsConditionOwnField(fieldType) && fieldType != KyFieldTypeObjectType)
      return TFilter::StaticClass().SGGetFieldAvail(fieldType, location, highestLocation, model);
    // The identity field has two locations, 0 for the identifier and 1 for the key or description
    // text; the other own fields have location 0 alone. SGGetFieldText answers the same locations.
    const int highest = fieldType == KyFieldTypeWhoAmI ? 1 : 0;
    highestLocation = highest;
    if (location < 0 || location > highest) return {};
    const std::string variable = KyObjectFieldVariableName(fieldType, location);
    std::u16string caption = GetFieldCaption(kConditionType, variable);
    // A text that still begins with "FLD::" counts as no caption.
    if (!caption.empty() && caption.rfind(u"FLD::", 0) != 0) return caption;
    // Without a caption of its own the field is still offered: under the filter's caption, or
    // under its variable name.
    int filterHighest = 0;
    // The filter's highest location goes into a separate variable, so that it does not overwrite
    // the one already reported for the condition.
    caption = TFilter::StaticClass().SGGetFieldAvail(fieldType, location, filterHighest, model);
    return caption.empty() ? UTF8ToWide(variable) : caption;
  }
  std::u16string SGGetColHeader(std::uint16_t fieldType, int location,
                                const IKyObjectDataModel* model) const override {
    if (IsConditionOwnField(fieldType) || fieldType == KyFieldTypeObjectType)
      return GetFieldHeader(kConditionType, KyObjectFieldVariableName(fieldType, location));
    return TFilter::StaticClass().SGGetColHeader(fieldType, location, model);
  }
  std::u16string sgGetFieldDescription(std::uint16_t fieldType, int location) const override {
    if (IsConditionOwnField(fieldType) || fieldType == KyFieldTypeObjectType)
      return GetFieldDescription(kConditionType, KyObjectFieldVariableName(fieldType, location));
    return TFilter::StaticClass().sgGetFieldDescription(fieldType, location);
  }
  TSGFieldList NewRequiredFieldList() const override {
    TSGFieldList list;
    for (std::uint16_t f : {kModelCriteriaFilterLogic, kModelCriteriaFilterPre, KyFieldTypeWhoAmI, KyFieldTypeObjectType})
      list.AddField(f, 0);
    return list;
  }
  std::vector<const TKyObjectClass*> GetSubDataClasses() const override {
    return TFilter::StaticClass().GetSubDataClasses();
  }
};

// The fields a model filter has. Unlike the condition's descriptor, this one hands nothing on to
// TFilter: field and header queries for other fields come back empty.
bool IsFilterOwnField(std::uint16_t fieldType) {
  return fieldType == kFilterName || fieldType == kModelCriteriaFilterLogic || fieldType == KyFieldTypeMeetsCriteria ||
         fieldType == KyFieldTypeNumElements;
}

class TModelFilterClass : public TKyObjectClass {
 public:
  using TKyObjectClass::TKyObjectClass;
  std::string objectName() const override { return std::string(kFilterType); }
  std::u16string objectNamePretty() const override {
    return PrettyOr(GetObjectNameCaption(kFilterType), u"Model Filter");
  }
  std::u16string objectPathPretty() const override {
    return PrettyOr(GetObjectPathCaption(kFilterType), u"Case Information");
  }
  std::u16string SGGetFieldAvail(std::uint16_t fieldType, int location, int& highestLocation,
                                 const IKyObjectDataModel*) const override {
    // Set before the refusal, so the caller learns the range even when the text is empty. The
    // element count has two locations: 0 counts all entries, 1 the unlinked ones.
    highestLocation = fieldType == KyFieldTypeNumElements ? 1 : 0;
    if (!IsFilterOwnField(fieldType) || location < 0 || location > highestLocation) return {};
    return GetFieldCaption(kFilterType, KyObjectFieldVariableName(fieldType, location));
  }
  std::u16string SGGetColHeader(std::uint16_t fieldType, int location,
                                const IKyObjectDataModel*) const override {
    if (!IsFilterOwnField(fieldType)) return {};
    return GetFieldHeader(kFilterType, KyObjectFieldVariableName(fieldType, location));
  }
  std::u16string sgGetFieldDescription(std::uint16_t fieldType, int location) const override {
    if (!IsFilterOwnField(fieldType)) return TKyObjectClass::sgGetFieldDescription(fieldType, location);
    return GetFieldDescription(kFilterType, KyObjectFieldVariableName(fieldType, location));
  }
  TSGFieldList NewRequiredFieldList() const override {
    TSGFieldList list;
    list.AddField(kModelCriteriaFilterLogic, 0);
    return list;
  }
  std::vector<const TKyObjectClass*> GetSubDataClasses() const override {
    // The conditions of a model filter are written as names in a SUBDATA block, see WriteSubData.
    return {&TModelCondition::StaticClass()};
  }
};

}  // namespace

// ---------------------------------------------------------------------------------------
// TModelCriteria

TModelCriteria::TModelCriteria(TKyDataModel* model, std::string_view name)
    : name_(name), model_(model) {}

// A blank name is ignored and the old one stays. Other names are stored as given, with any blanks
// around them.
void TModelCriteria::SetName(std::string_view name) {
  if (!TrimCopy(name).empty()) name_ = std::string(name);
}

IKyObjectDataModel* TModelCriteria::GetDataModel() const { return model_; }

bool TModelCriteria::SaveToStream(TKyStream& stream, int /*version*/) const {
  return TElementRecordWriter(stream, nullptr, "Model criteria").PutText16(name_);
}

// The text goes straight into name_ and not through SetName, so a blank name in the stream
// replaces the old one.
bool TModelCriteria::ReadFromStream(TKyStream& stream, int /*version*/, std::string* errorText) {
  return ReadName(stream, name_, errorText, "Model criteria");
}

// ---------------------------------------------------------------------------------------
// TModelCondition

TModelCondition::TModelCondition(TKyDataModel* model, std::string_view name)
    : TModelCriteria(model, name), filter_(std::make_unique<TFilter>()) {}

TModelCondition::~TModelCondition() = default;

const TKyObjectClass& TModelCondition::StaticClass() {
  // One descriptor for the life of the process. Classes are compared by address, as in
  // AcceptsSubData, so there must not be a second instance.
  static const TModelConditionClass cls(TKyObjectClassSpec{
      "TModelCondition", &TKyObject::StaticClass(), {}, {{kFilterName, 0}}, {}});
  return cls;
}

const TKyObjectClass& TModelCondition::Class() const { return StaticClass(); }

// Makes an entry that stands for another model filter. It carries just the name, which
// MeetsCriteria looks up at each evaluation, so it holds no pointer that could go stale. The entry
// belongs to the caller.
std::unique_ptr<TModelCondition> TModelCondition::FilterReference(TKyDataModel* model, std::string_view name) {
  auto c = std::make_unique<TModelCondition>(model, name);
  c->filterReference_ = true;
  return c;
}

// Makes a placeholder for a name that matched nothing. It keeps the name so that Relink can
// connect it once a condition or filter of that name exists.
std::unique_ptr<TModelCondition> TModelCondition::Unlinked(TKyDataModel* model, std::string_view name) {
  auto c = std::make_unique<TModelCondition>(model, name);
  c->unlinked_ = true;
  return c;
}

// The wrapped filter is copied into this condition's own one, while the object is shared: both
// conditions then point to the same model object, which neither of them frees.
void TModelCondition::Assign(const TModelCondition& source) {
  filter_->Assign(*source.filter_);
  SetName(source.name_);
  object_ = source.object_;
  filterReference_ = source.filterReference_;
  unlinked_ = source.unlinked_;
}

bool TModelCondition::MeetsCriteria() const {
  // An ordinary condition without an object is not met. A filter reference answers for the filter
  // of its name, and is not met when there is no such filter; its own object_ and filter_ play no
  // part.
  if (!filterReference_) return object_ && object_->MeetsFilter(filter_.get(), true);
  const TModelFilterList* filters = ModelFiltersOf(model_);
  const TModelFilter* named = filters ? filters->FindByName(name_) : nullptr;
  return named && named->MeetsCriteria();
}

int TModelCondition::EnterAuthorityLevel(std::uint16_t fieldType, int location) const {
  if (fieldType == kFilterName) return location == 0 ? KyAuthorityEditable : KyAuthorityNever;
  if (fieldType == KyFieldTypeWhoAmI) return location == 0 || location == 1 ? KyAuthorityKeyField : KyAuthorityNever;
  if (fieldType == KyFieldTypeObjectType) return location == 0 ? KyAuthorityKeyField : KyAuthorityNever;
  // What can be edited in the remaining fields is decided by the wrapped filter.
  return filter_->EnterAuthorityLevel(fieldType, location);
}

bool TModelCondition::AcceptsSubData(const TKyObjectClass& cls) const { return filter_->AcceptsSubData(cls); }

std::string TModelCondition::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                            std::uint8_t decimals, int /*reserved*/) const {
  switch (fieldType) {
    case kFilterName:
      return location == 0 ? name_ : std::string();
    case KyFieldTypeWhoAmI:
      // Without a linked object both identity texts are empty; the condition does not show the
      // identifier it failed to find.
      if (!object_) return {};
      if (location == 0) return KyExpressionObjectIdentifier(*object_);
      // The second identity text follows the program-wide key choice: the tagged secondary key
      // when that is selected, otherwise the object's description.
      if (location == 1)
        return KeyIdentifierChoice.load() == KyKeyIdentifierSecondary ? object_->BuildTaggedSecondaryKeyText(true)
                                                                       : object_->GetDescription(2, true);
      return {};
    case KyFieldTypeMeetsCriteria:
      return location == 0 ? KyBooleanToYesNo(MeetsCriteria()) : std::string();
    default:
      return filter_->SGGetField(fieldType, location, width, decimals);
  }
}

bool TModelCondition::PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                                  int location) {
  switch (fieldType) {
    case kFilterName:
      SetName(value);
      return location == 0;
    case KyFieldTypeWhoAmI:
      if (location != 0) return false;
      // A text that names no object keeps the present link and still counts as accepted.
      if (TKyObject* found = FindNamedObject(model_, value)) object_ = found;
      return true;
    case KyFieldTypeObjectType:
      if (location != 0) return false;
      // A blank type leaves the class alone. Without a model there is nowhere to look it up, and
      // the filter's class becomes null.
      if (!TrimCopy(value).empty()) filter_->SetObjectClass(model_ ? model_->FindObjectClass(value, false) : nullptr);
      return true;
    case KyFieldTypeMeetsCriteria:
      // The answer is computed, so it cannot be written.
      return false;
    default:
      return filter_->PutData(fieldType, value, extraText, location);
  }
}

// The record is the name, the object's tagged key text and the filter record, in that order. A
// missing object is written as an empty text, which FindNamedObject turns back into null.
bool TModelCondition::SaveToStream(TKyStream& stream, int version) const {
  if (!TModelCriteria::SaveToStream(stream, version)) return false;
  TElementRecordWriter out(stream, nullptr, "Model condition");
  if (!out.PutText16(object_ ? object_->BuildTaggedKeyText(true) : std::string())) return false;
  return filter_->SaveToStream(stream, version);
}

bool TModelCondition::ReadFromStream(TKyStream& stream, int version, std::string* errorText) {
  if (!TModelCriteria::ReadFromStream(stream, version, errorText)) return false;
  TElementRecordReader in(stream, errorText, "Model condition \"" + name_ + "\"",
                          TElementRecordReader::TRealRule::Any);
  std::string identifier;
  if (!in.GetText16(identifier, "object")) return false;
  // An object that is not found does not fail the read: the condition stays without a link, is not
  // met, and LogConditionLinks reports it.
  object_ = FindNamedObject(model_, identifier);
  // From this version on the filter's name and type stand ahead of the rest. They have to be taken
  // off the stream and set here, because TFilter::ReadFromStream continues behind them.
  if (version >= KyVersionCriteriaFilterHead) {
    std::string filterName;
    std::string typeName;
    if (!TFilter::ReadRecordHead(stream, filterName, typeName, errorText)) return false;
    filter_->SetName(filterName);
    filter_->SetObjectClass(model_ ? model_->FindObjectClass(typeName, false) : nullptr);
  }
  return filter_->ReadFromStream(stream, version, errorText);
}

// ---------------------------------------------------------------------------------------
// TModelFilter

TModelFilter::TModelFilter(TKyDataModel* model, std::string_view name) : TModelCriteria(model, "") {
  SetName(name);
}

TModelFilter::~TModelFilter() { ClearEntries(); }

const TKyObjectClass& TModelFilter::StaticClass() {
  static const TModelFilterClass cls(TKyObjectClassSpec{
      "TModelFilter", &TKyObject::StaticClass(), {}, {{kFilterName, 0}}, {}});
  return cls;
}

const TKyObjectClass& TModelFilter::Class() const { return StaticClass(); }

TModelFilterList* TModelFilter::Filters() const { return ModelFiltersOf(model_); }

TModelCondition* TModelFilter::Entry(int index) const {
  return index >= 0 && index < EntryCount() ? entries_[static_cast<std::size_t>(index)] : nullptr;
}

// Stores the pointer without resolving its name or checking for duplicates; null is ignored.
void TModelFilter::AddEntry(TModelCondition* entry) {
  if (entry) entries_.push_back(entry);
}

// Frees the reference and placeholder entries this filter made. Real conditions belong to the
// condition list and are merely forgotten.
void TModelFilter::ClearEntries() {
  for (TModelCondition* e : entries_)
    if (OwnsEntry(e)) delete e;
  entries_.clear();
}

// Const because Relink swaps entries during evaluation. The old entry is freed if the filter owns
// it, so a pointer taken from this slot earlier must not be used afterwards. The index must be
// valid.
void TModelFilter::ReplaceEntry(std::size_t index, TModelCondition* entry) const {
  TModelCondition* old = entries_[index];
  entries_[index] = entry;
  if (old != entry && OwnsEntry(old)) delete old;
}

int TModelFilter::UnlinkedCount() const {
  return static_cast<int>(std::count_if(entries_.begin(), entries_.end(),
                                        [](const TModelCondition* e) { return e->unlinked_; }));
}

// Turns a name into an entry: a condition of the list first, then a reference to a model filter,
// else a placeholder. The first is shared with the list, while the other two are new objects that
// pass to the calling filter's entries.
TModelCondition* TModelFilter::ResolveName(std::string_view name) const {
  const TModelFilterList* filters = Filters();
  const TModelConditionList* conditions = filters ? filters->Conditions() : nullptr;
  if (TModelCondition* c = conditions ? conditions->FindByName(name) : nullptr) {
    // The shared condition is to be tested against its object, not looked up as a filter.
    c->filterReference_ = false;
    return c;
  }
  if (const TModelFilter* f = filters ? filters->FindByName(name) : nullptr)
    return TModelCondition::FilterReference(model_, f->Name()).release();
  return TModelCondition::Unlinked(model_, name).release();
}

// Second chance for a placeholder, for example when a file's filter names one that is read later.
// If a filter has the name, the placeholder itself becomes the reference; if a condition has it,
// the placeholder is freed and the list's condition takes its slot. With no match it stays
// unlinked.
void TModelFilter::Relink(std::size_t index) const {
  TModelCondition* e = entries_[index];
  if (!e->unlinked_) return;
  const TModelFilterList* filters = Filters();
  if (!filters) return;
  if (filters->FindByName(e->name_)) {
    e->unlinked_ = false;
    e->filterReference_ = true;
    return;
  }
  if (TModelCondition* c = filters->Conditions() ? filters->Conditions()->FindByName(e->name_) : nullptr)
    ReplaceEntry(index, c);
}

void TModelFilter::Assign(const TModelFilter& source) {
  logic_ = source.logic_;
  // The check results are carried over as they stand in the source; they are not worked out again
  // for the new entries.
  visit_ = source.visit_;
  circular_ = source.circular_;
  explanation_ = source.explanation_;
  ClearEntries();
  const TModelFilterList* filters = Filters();
  for (const TModelCondition* e : source.entries_) {
    // Reference and placeholder entries are copied with their flags, since each filter frees its
    // own.
    if (OwnsEntry(e)) {
      auto copy = std::make_unique<TModelCondition>(model_, e->name_);
      copy->filterReference_ = e->filterReference_;
      copy->unlinked_ = e->unlinked_;
      entries_.push_back(copy.release());
      continue;
    }
    // Conditions are looked up by name in this filter's own model instead of sharing the source's
    // pointer. Copied to a model without such a condition, the entry becomes a placeholder of the
    // same name.
    TModelCondition* c = filters && filters->Conditions() ? filters->Conditions()->FindByName(e->name_) : nullptr;
    entries_.push_back(c ? c : TModelCondition::Unlinked(model_, e->name_).release());
  }
}

bool TModelFilter::MeetsCriteria() const {
  TModelFilterList* filters = Filters();
  std::unique_lock<std::recursive_mutex> lock;
  // The lock must be recursive: a reference to another model filter comes back into this method on
  // the same thread. It also covers Relink, which changes the entries while they are evaluated.
  if (filters) lock = std::unique_lock(filters->Lock());
  // Must come before the entries are followed, as a circle of references would recurse without
  // end. The mark is as good as the last RecheckAllFilters.
  if (circular_) return false;
  // Logic 0 is AND, 1 OR, 2 NAND and 3 NOR. The last two are evaluated as AND and OR and turned
  // round at the end; any other value meets nothing.
  const bool all = logic_ == 0 || logic_ == 2;
  const bool any = logic_ == 1 || logic_ == 3;
  if (!all && !any) return false;
  // An entry that names no model condition or filter the case has makes the filter meet
  // nothing: under NAND or NOR it would meet whatever the others leave.
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    Relink(i);
    if (entries_[i]->unlinked_) return false;
  }
  // Starts from the neutral answer and stops at the first entry that settles it. With NAND over
  // true and false the loop ends with false, and the filter answers true. Without entries AND and
  // NOR answer true, OR and NAND false.
  bool answer = all;
  for (std::size_t i = 0; i < entries_.size() && answer == all; ++i) answer = entries_[i]->MeetsCriteria();
  return logic_ >= 2 ? !answer : answer;
}

int TModelFilter::CheckValidity(int mode, std::uint16_t fieldType, int location, std::string& reason) const {
  int result = TKyObject::CheckValidity(mode, fieldType, location, reason);
  // Each problem goes on a line of its own behind the base class's reason, and any one of them
  // makes the result -1.
  auto add = [&](const char* text) {
    if (!reason.empty()) reason += "\r\n";
    reason += text;
    result = -1;
  };
  if (unlinked_) add("Model filter has unlinked conditions.");
  if (circular_) add("Model filter has a circular reference.");
  return result;
}

long double TModelFilter::SGGetValue(std::uint16_t fieldType, int location, int mode, bool& valid) const {
  // The element count is the one field with a number of its own: 5 entries of which 2 are unlinked
  // give 5 at location 0 and 2 at location 1.
  if (fieldType != KyFieldTypeNumElements) return TModelCriteria::SGGetValue(fieldType, location, mode, valid);
  valid = true;
  if (location == 0) return EntryCount();
  return location == 1 ? UnlinkedCount() : 0;
}

int TModelFilter::EnterAuthorityLevel(std::uint16_t fieldType, int location) const {
  // Locations above 0 exist for the element count alone, and that is never editable.
  if (location != 0 && fieldType != KyFieldTypeNumElements) return KyAuthorityNever;
  switch (fieldType) {
    case kFilterName:
      return KyAuthorityEditable;
    case kModelCriteriaFilterLogic:
      return KyAuthorityKeyField;
    case KyFieldTypeMeetsCriteria:
    case KyFieldTypeNumElements:
      return KyAuthorityNever;
    default:
      return TModelCriteria::EnterAuthorityLevel(fieldType, location);
  }
}

bool TModelFilter::AcceptsSubData(const TKyObjectClass& cls) const { return &cls == &TModelCondition::StaticClass(); }

std::string TModelFilter::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                         std::uint8_t decimals, int reserved) const {
  switch (fieldType) {
    case kFilterName:
      return location == 0 ? name_ : std::string();
    case kModelCriteriaFilterLogic:
      return location == 0 ? std::string(KyFilterLogicName(logic_)) : std::string();
    case KyFieldTypeMeetsCriteria:
      return location == 0 ? KyBooleanToYesNo(MeetsCriteria()) : std::string();
    case KyFieldTypeNumElements:
      if (location == 0) return std::to_string(EntryCount());
      return location == 1 ? std::to_string(UnlinkedCount()) : std::string();
    default:
      return TModelCriteria::SGGetFieldText(fieldType, location, width, decimals, reserved);
  }
}

bool TModelFilter::PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                               int location) {
  // A blank value is accepted and changes nothing, whatever the field.
  if (TrimCopy(value).empty()) return true;
  switch (fieldType) {
    case kFilterName:
      SetName(value);
      return true;
    case kModelCriteriaFilterLogic: {
      // The leading letters decide, in any case: "and" gives 0, "OR" 1, "Nand" 2 and "nor" 3. A
      // text that fits none of them leaves the logic as it was and is still accepted.
      const std::string upper = AsciiUpperText(value);
      if (upper.rfind("A", 0) == 0) logic_ = 0;
      else if (upper.rfind("O", 0) == 0) logic_ = 1;
      else if (upper.rfind("NA", 0) == 0) logic_ = 2;
      else if (upper.rfind("NO", 0) == 0) logic_ = 3;
      return true;
    }
    default:
      return TModelCriteria::PutDataText(fieldType, value, extraText, location);
  }
}

// Writes one quoted name for each entry, without saying whether it is a condition or a filter.
// Placeholders are written as well, so an unlinked name survives saving and loading.
std::vector<std::string> TModelFilter::WriteSubData(int indent) const {
  const std::string pad(static_cast<std::size_t>(std::max(indent, 0)), ' ');
  std::vector<std::string> lines;
  lines.push_back(pad + "<SUBDATA " + std::string(kConditionType) + ">");
  for (const TModelCondition* e : entries_) lines.push_back(pad + "  \"" + e->name_ + "\"");
  lines.push_back(pad + "</SUBDATA>");
  return lines;
}

// The old entries go before the first line is read. If the source ends without the end line the
// answer is false, and the entries read up to there remain.
bool TModelFilter::ReadSubData(TSubDataLineSource& source, char delimiter) {
  ClearEntries();
  std::string line;
  while (source.ReadStatement(line)) {
    const std::string trimmed = TrimCopy(line);
    if (IsSubDataEndLine(trimmed)) return true;
    const std::vector<std::string> values = AuxSplitValues(trimmed, delimiter);
    if (values.empty()) continue;
    // The first value of a line is the name; further values are not used.
    entries_.push_back(ResolveName(values.front()));
  }
  return false;
}

// Entries are saved as names without their kind, so ResolveName decides again on loading what each
// one means.
bool TModelFilter::SaveToStream(TKyStream& stream, int version) const {
  if (!TModelCriteria::SaveToStream(stream, version)) return false;
  TElementRecordWriter out(stream, nullptr, "Model filter");
  out.PutByte(logic_);
  out.Put(static_cast<std::int32_t>(entries_.size()));
  for (const TModelCondition* e : entries_)
    if (!out.PutText16(e->name_)) return false;
  return true;
}

bool TModelFilter::ReadFromStream(TKyStream& stream, int version, std::string* errorText) {
  if (!TModelCriteria::ReadFromStream(stream, version, errorText)) return false;
  TElementRecordReader in(stream, errorText, "Model filter \"" + name_ + "\"",
                          TElementRecordReader::TRealRule::Any);
  std::int32_t count = 0;
  if (!in.Get(logic_, "logic") || !in.Get(count, "entry count")) return false;
  // An entry takes at least the 2 bytes of its name's length. A count that is refused here leaves
  // the old entries in place; a failure further down does not.
  if (count < 0 || !in.Room(count, 2, "entry count")) return false;
  ClearEntries();
  for (std::int32_t k = 0; k < count; ++k) {
    std::string name;
    if (!in.GetText16(name, "entry name")) return false;
    entries_.push_back(ResolveName(name));
  }
  return true;
}

// ---------------------------------------------------------------------------------------
// Lists

template <class T>
T* TModelCriteriaList<T>::FindByName(std::string_view name) const {
  // Compares without regard to ASCII case but does not trim. Among equal names the first in the
  // list wins.
  const std::string wanted = AsciiUpperText(name);
  for (const auto& item : items_)
    if (AsciiUpperText(item->Name()) == wanted) return item.get();
  return nullptr;
}

template <class T>
bool TModelCriteriaList<T>::NameInSibling(std::string_view name) const {
  // Looks in the other list, since conditions and filters are both named in a filter's entries.
  // Without a sibling the answer is false.
  return sibling_ && sibling_->HasName(name);
}

template <class T>
T* TModelCriteriaList<T>::Add(std::unique_ptr<T> item) {
  if (!item) return nullptr;
  items_.push_back(std::move(item));
  return items_.back().get();
}

template <class T>
std::unique_ptr<T> TModelCriteriaList<T>::Take(const T* item) {
  // Hands ownership back to the caller, who frees the item by dropping the result. The order of
  // the others is kept, but their indexes behind it move down by one. An item not in the list
  // gives null.
  const auto it = std::find_if(items_.begin(), items_.end(), [&](const auto& p) { return p.get() == item; });
  if (it == items_.end()) return nullptr;
  std::unique_ptr<T> taken = std::move(*it);
  items_.erase(it);
  return taken;
}

// The member bodies are in this source file, so the list types used elsewhere have to be
// instantiated here; a list of another type would need its own line.
template class TModelCriteriaList<TModelCondition>;
template class TModelCriteriaList<TModelFilter>;

void TModelConditionList::SetFilters(TModelFilterList* filters) {
  // Kept twice: filters_ for detaching conditions from filters, the sibling for the test of names.
  filters_ = filters;
  SetSibling(filters);
}

void TModelConditionList::SaveAllConditions(TKyStream& stream, int version) const {
  stream.WriteValue(static_cast<std::int32_t>(Count()));
  for (const auto& c : items_) c->SaveToStream(stream, version);
}

bool TModelConditionList::LoadAllConditions(TKyDataModel* model, TKyStream& stream, int version,
                                            std::string* errorText) {
  TElementRecordReader in(stream, errorText, "Model conditions", TElementRecordReader::TRealRule::Any);
  std::int32_t count = 0;
  if (!in.Get(count, "count")) return false;
  // Each record takes at least a name, an identifier and a filter.
  if (count < 0 || !in.Room(count, 8, "condition count")) return false;
  for (std::int32_t k = 0; k < count; ++k) {
    auto c = std::make_unique<TModelCondition>(model, "");
    // A bad record ends the load, and the conditions read before it stay in the list.
    if (!c->ReadFromStream(stream, version, errorText)) return false;
    Add(std::move(c));
  }
  return true;
}

void TModelConditionList::RemoveConditionsForObject(const TKyObject* object) {
  if (!object) return;
  // Runs backwards because Take closes the gap: going up, the condition behind a removed one would
  // be skipped.
  for (int i = Count() - 1; i >= 0; --i) {
    TModelCondition* c = Item(i);
    if (c->Object() != object) continue;
    // Has to happen before Take, whose dropped result frees the condition; the filters' entries
    // would otherwise point to freed memory.
    if (filters_) filters_->DetachCondition(c);
    Take(c);
  }
}

bool TModelConditionList::IsObjectReferencedByConditions(const TKyObject* object) const {
  return object && std::any_of(items_.begin(), items_.end(),
                               [&](const auto& c) { return c->Object() == object; });
}

void TModelConditionList::RenameReferences(std::string_view oldName, std::string_view newName) {
  // Expression names are used inside the wrapped filters, so the rename is passed to each of them.
  for (const auto& c : items_) c->Filter().RenameModelExpression(oldName, newName);
}

void TModelConditionList::RenameFilterReferences(std::string_view oldName, std::string_view newName) {
  for (const auto& c : items_) c->Filter().RenameFilterReferences(oldName, newName);
}

void TModelConditionList::LogConditionLinks(IKyLogSink* log, const IKyObjectDataModel* model) const {
  for (const auto& c : items_) {
    c->Filter().ReportUnresolvedFields(log, "ModelFilter " + c->Name(), model);
    // Unresolved fields are reported for every condition, the missing object just for those
    // without one. The line is built from two caption parts with the quoted name between them.
    if (c->Object() || !log) continue;
    const std::u16string line = GetLogText(kConditionType, "KYS_Log_WarningLinkObjectNotFound:1") +
                                GetLogText(kConditionType, "KYS_Log_Model_Condition") + u" \"" +
                                UTF8ToWide(c->Name()) + u"\"" +
                                GetLogText(kConditionType, "KYS_Log_WarningLinkObjectNotFound:2");
    log->AddLine(line, true);
  }
}

void TModelFilterList::SetConditions(TModelConditionList* conditions) {
  conditions_ = conditions;
  SetSibling(conditions);
}

// Depth-first search for a way back to the filter being checked. Marks: 0 is that filter, 255 not
// yet seen, 1 already followed. For A to B to C to A it goes through B and C and finds mark 0. For
// A to B to C to B it meets mark 1, stops there and reports no circle through A.
bool TModelFilterList::Reaches(TModelFilter& filter) {
  for (const TModelCondition* e : filter.entries_) {
    if (!e->filterReference_) continue;
    TModelFilter* g = FindByName(e->Name());
    if (!g) continue;
    if (g->visit_ == 0) return true;
    if (g->visit_ == 255) {
      g->visit_ = 1;
      if (Reaches(*g)) return true;
    }
  }
  return false;
}

void TModelFilterList::CheckFilter(TModelFilter& filter) {
  std::lock_guard lock(lock_);
  filter.circular_ = false;
  filter.explanation_.clear();
  // Covers all filters, not just the one checked, because the search passes through the others and
  // needs fresh marks and links in each.
  for (const auto& g : items_) {
    g->visit_ = 255;
    for (std::size_t i = 0; i < g->entries_.size(); ++i) g->Relink(i);
    g->unlinked_ = g->UnlinkedCount() > 0;
  }
  // Has to follow the loop, which gives this filter mark 255 like the rest.
  filter.visit_ = 0;
  filter.circular_ = Reaches(filter);
  filter.explanation_ = std::string(KyLoopBackText);
}

// Finds a filter marked circular anywhere below this one. The list of those seen keeps it from
// running round a circle and from searching a shared branch twice.
bool TModelFilterList::DependsOnCircular(const TModelFilter& filter, std::vector<const TModelFilter*>& seen) const {
  for (const TModelCondition* e : filter.entries_) {
    if (!e->filterReference_) continue;
    const TModelFilter* g = FindByName(e->Name());
    if (!g || std::find(seen.begin(), seen.end(), g) != seen.end()) continue;
    if (g->circular_) return true;
    seen.push_back(g);
    if (DependsOnCircular(*g, seen)) return true;
  }
  return false;
}

// Two passes: the first marks the filters that lie on a circle themselves, the second those that
// merely lead to one. In A to B to C to B, B and C are marked first and A afterwards. Evaluating A
// would otherwise run into the circle.
void TModelFilterList::RecheckAllFilters() {
  std::lock_guard lock(lock_);
  for (const auto& f : items_) CheckFilter(*f);
  for (const auto& f : items_) {
    if (f->circular_) continue;
    // Begins with the filter itself, so that a way back to it is not followed.
    std::vector<const TModelFilter*> seen{f.get()};
    if (DependsOnCircular(*f, seen)) {
      f->circular_ = true;
      f->explanation_ = std::string(KyDependsOnErrorText);
    }
  }
}

void TModelFilterList::SaveAllFilters(TKyStream& stream, int version) const {
  // Collected first because the count precedes the records. Versions before
  // KyVersionModelFilterReferences leave out filters that name other filters: of three filters
  // with one such, the count is 2.
  std::vector<const TModelFilter*> written;
  for (const auto& f : items_) {
    const bool namesFilters = std::any_of(f->entries_.begin(), f->entries_.end(),
                                          [](const TModelCondition* e) { return e->IsFilterReference(); });
    if (version >= KyVersionModelFilterReferences || !namesFilters) written.push_back(f.get());
  }
  stream.WriteValue(static_cast<std::int32_t>(written.size()));
  for (const TModelFilter* f : written) f->SaveToStream(stream, version);
}

bool TModelFilterList::LoadAllFilters(TKyDataModel* model, TKyStream& stream, int version,
                                      std::string* errorText) {
  TElementRecordReader in(stream, errorText, "Model filters", TElementRecordReader::TRealRule::Any);
  std::int32_t count = 0;
  if (!in.Get(count, "count")) return false;
  // Each record takes at least a name, the logic and the entry count.
  if (count < 0 || !in.Room(count, 7, "filter count")) return false;
  // The minimum of 7 is the name's length (2), the logic (1) and the entry count (4). Filters read
  // before a bad record stay in the list.
  bool ok = true;
  for (std::int32_t k = 0; k < count && ok; ++k) {
    auto f = std::make_unique<TModelFilter>(model);
    ok = f->ReadFromStream(stream, version, errorText);
    if (ok) Add(std::move(f));
  }
  // Runs after a failed load too, since the filters already added need their state. It also links
  // names of filters that stood later in the stream: while the first was being read they were not
  // in the list yet, so it got placeholders.
  RecheckAllFilters();
  return ok;
}

// Call before the condition is freed. Each entry that points to it becomes a placeholder of the
// same name, so the filter meets nothing until a criterion of that name appears again. The
// condition itself is not freed here, as it belongs to the condition list.
void TModelFilterList::DetachCondition(const TModelCondition* condition) {
  if (!condition || condition->IsFilterReference()) return;
  std::lock_guard lock(lock_);
  for (const auto& f : items_)
    for (std::size_t i = 0; i < f->entries_.size(); ++i)
      if (f->entries_[i] == condition)
        f->ReplaceEntry(i, TModelCondition::Unlinked(f->Model(), condition->Name()).release());
}

// Unlinks the entries that carry the criterion's name, so call it while the criterion still has
// that name. The next Relink connects them again if something of the name can still be found.
void TModelFilterList::MarkNameUnlinked(const TModelCriteria& criteria) {
  std::lock_guard lock(lock_);
  for (const auto& f : items_)
    for (std::size_t i = 0; i < f->entries_.size(); ++i) {
      TModelCondition* e = f->entries_[i];
      if (e->Name() != criteria.Name()) continue;
      // An entry of the filter's own is marked in place. A condition is shared with the list and
      // perhaps other filters, so it is not marked; its slot gets a placeholder instead.
      if (TModelFilter::OwnsEntry(e))
        e->unlinked_ = true;
      else
        f->ReplaceEntry(i, TModelCondition::Unlinked(f->Model(), e->Name()).release());
    }
}

}  // namespace ky
