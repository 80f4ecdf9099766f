/*
 * Decides whether an object passes a named set of conditions, and keeps such sets ordered,
 * comparable and copyable. A condition may refer to another filter, so one test can run through
 * several filters. ResolveReferencedFilters must link the conditions first; CheckCircularReference
 * then follows the links and marks a filter that leads back to itself, and MeetsCriteria rejects
 * everything for a marked filter. Each filter owns its conditions, which AddCondition keeps sorted
 * by number. Field texts leave through the getters of FilterRows and come in through PutDataText.
 */
#include "grids/filters/Filter.h"

#include <algorithm>

#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "grids/filters/FilterList.h"
#include "objects/KyObjectText.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

constexpr std::string_view kFilterSection = "Filter";
constexpr std::string_view kDevicePrefix = "<DEVICE>";

// How deep filters may refer to each other while an object is tested. A circle is marked
// by the list's check; this bound keeps a circle made since then from recursing without
// end (it then matches nothing).
constexpr int kMaxNesting = 64;
// Counted per thread, so tests running at the same time on different threads do not use up each
// other's depth.
thread_local int gNesting = 0;

// Ties the count to a scope: it drops again on every way out of MeetsCriteria, including an
// exception from a condition. A missed decrement would shorten the allowed depth for all later
// tests on the thread.
class TNestingGuard {
 public:
  TNestingGuard() { ++gNesting; }
  ~TNestingGuard() { --gNesting; }
  TNestingGuard(const TNestingGuard&) = delete;
  TNestingGuard& operator=(const TNestingGuard&) = delete;
};

// The cast is unchecked and holds only because these rows belong to the TFilter descriptor.
const TFilter& AsFilter(const TKyObject& o) { return static_cast<const TFilter&>(o); }

std::vector<TKyFieldDef> FilterRows() {
  std::vector<TKyFieldDef> rows;
  TKyFieldDef d = KyCriteriaFieldRow(KyFieldObjectType, TKyFieldValueType::Text, KyAuthorityKeyField);
  d.GetText = [](const TKyObject& o, int) { return AsFilter(o).ObjectTypeName(); };
  rows.push_back(d);
  // Assigning a fresh row replaces the whole of d, so the accessors of the previous row do not
  // carry over into this one.
  d = KyCriteriaFieldRow(KyFieldFilterName, TKyFieldValueType::Text, KyAuthorityKeyField);
  d.GetText = [](const TKyObject& o, int) { return AsFilter(o).GetName(); };
  rows.push_back(d);
  d = KyCriteriaFieldRow(KyFieldFilterLogic, TKyFieldValueType::Text, KyAuthorityKeyField);
  d.GetText = [](const TKyObject& o, int) {
    return std::string(KyFilterLogicName(AsFilter(o).GetLogic()));
  };
  rows.push_back(d);
  d = KyCriteriaFieldRow(KyFieldFilterPre, TKyFieldValueType::Boolean, KyAuthorityKeyField);
  d.GetBoolean = [](const TKyObject& o, int) { return AsFilter(o).GetPreFilter(); };
  d.SetBoolean = [](TKyObject& o, int, bool v) { static_cast<TFilter&>(o).SetPreFilter(v); };
  rows.push_back(d);
  d = KyCriteriaFieldRow(KyFieldEnabled, TKyFieldValueType::Boolean, KyAuthorityEditable);
  d.GetBoolean = [](const TKyObject& o, int) { return AsFilter(o).GetEnabled(); };
  d.SetBoolean = [](TKyObject& o, int, bool v) { static_cast<TFilter&>(o).SetEnabled(v); };
  rows.push_back(d);
  return rows;
}

}  // namespace

std::string_view KyFilterLogicName(std::uint8_t logic) {
  switch (logic) {
    case KyFilterLogicAND: return "AND";
    case KyFilterLogicOR: return "OR";
    case KyFilterLogicNAND: return "NAND";
    case KyFilterLogicNOR: return "NOR";
    // MeetsCriteria treats such a value in the same spirit: a logic without a name passes no
    // object.
    default: return {};
  }
}

// ---------------------------------------------------------------------------------------
// Descriptor

TSGFieldList TFilterClass::NewRequiredFieldList() const {
  TSGFieldList list;
  list.AddField(KyFieldFilterLogic, 0);
  list.AddField(KyFieldFilterPre, 0);
  return list;
}

void TFilterClass::addFileFormatFields(TSGFieldList& list) const {
  list.AddField(KyFieldObjectType, 0);
  list.AddField(KyFieldFilterName, 0);
  list.AddField(KyFieldFilterLogic, 0);
  list.AddField(KyFieldFilterPre, 0);
  list.AddField(KyFieldEnabled, 0);
}

std::vector<const TKyObjectClass*> TFilterClass::GetSubDataClasses() const {
  return {&TCondition::StaticClass()};
}

const TFilterClass& TFilter::StaticClass() {
  // Built once, on first use, so the parent descriptor is ready whatever order the program's
  // static objects start in.
  static const TFilterClass cls([] {
    TKyObjectClassSpec spec;
    spec.ClassName = "TFilter";
    spec.Parent = &TCriteria::StaticClass();
    spec.Fields = FilterRows();
    // The object type is part of the key, so two filters may share a name as long as their types
    // differ.
    spec.PrimaryKeyFields = {{KyFieldObjectType, 0}, {KyFieldFilterName, 0}};
    return spec;
  }(), u"Filter");
  return cls;
}

const TKyObjectClass& TFilter::Class() const { return StaticClass(); }

// ---------------------------------------------------------------------------------------
// Life and state

TFilter::TFilter() = default;

TFilter::TFilter(const TKyObjectClass* objectClass, std::string_view name, std::uint8_t logic)
    : objectClass_(objectClass), name_(TrimCopy(name)), logic_(logic) {}

TFilter::~TFilter() = default;

// Name, object type, enabled_ and preFilter_ survive. An enabled filter passes every object right
// after this call, because AND over no conditions is true.
void TFilter::Clear() {
  logic_ = KyFilterLogicAND;
  inError_ = false;
  errorText_.clear();
  conditions_.clear();
}

void TFilter::SetName(std::string_view name) { name_ = TrimCopy(name); }

std::string TFilter::ObjectTypeName() const {
  return objectClass_ ? objectClass_->objectName() : std::string();
}

std::string TFilter::whoAmI(int /*style*/, int /*width*/) const {
  return ObjectTypeName() + " " + KyQuoteKeyValue(name_);
}

void TFilter::SetError(bool inError, std::u16string text) {
  inError_ = inError;
  errorText_ = std::move(text);
}

// ---------------------------------------------------------------------------------------
// Conditions

TCondition* TFilter::Condition(int index) const {
  // The index is a zero-based place in the sorted list and not a condition number: with conditions
  // 1 and 3, index 1 returns number 3.
  if (index < 0 || index >= ConditionCount()) return nullptr;
  return conditions_[static_cast<std::size_t>(index)].get();
}

TCondition* TFilter::FindConditionByNumber(int number) const {
  for (const auto& c : conditions_)
    if (c->GetNumber() == number) return c.get();
  return nullptr;
}

// Takes ownership. The returned pointer stays valid while the condition remains in the filter,
// since inserting others moves only the owning pointers and not the conditions themselves.
TCondition* TFilter::AddCondition(std::unique_ptr<TCondition> condition) {
  if (!condition) return nullptr;
  condition->filter_ = this;
  const int number = condition->GetNumber();
  // Finds the first larger number, so an equal number goes after those already present. Adding a 3
  // to 1, 3, 5 puts it just before 5, and FindConditionByNumber(3) still returns the older one.
  auto at = std::find_if(conditions_.begin(), conditions_.end(),
                         [number](const auto& c) { return c->GetNumber() > number; });
  return conditions_.insert(at, std::move(condition))->get();
}

bool TFilter::RemoveCondition(TCondition* condition) {
  auto it = std::find_if(conditions_.begin(), conditions_.end(),
                         [condition](const auto& c) { return c.get() == condition; });
  if (it == conditions_.end()) return false;
  // This destroys the condition, so the caller's pointer must not be used after a result of true.
  conditions_.erase(it);
  return true;
}

void TFilter::ClearConditions() { conditions_.clear(); }

// Returns the lowest unused number: 3 for conditions 1, 2 and 4, and 1 for an empty filter. The
// loop ends because a filter with n conditions leaves a gap no later than n + 1.
int TFilter::FreeConditionNumber() const {
  for (int n = 1;; ++n)
    if (!FindConditionByNumber(n)) return n;
}

// ---------------------------------------------------------------------------------------
// The test

std::string TFilter::UnusableText() const {
  // A marked error comes first; the conditions are examined only when there is none.
  if (inError_) return WideToUTF8(errorText_);
  return DefinitionProblem();
}

std::string TFilter::DefinitionProblem() const {
  // Stops at the first condition with a problem, so further ones show up only after that one is
  // resolved.
  for (const auto& c : conditions_)
    if (const std::string problem = c->Problem(true); !problem.empty())
      return "condition " + std::to_string(c->GetNumber()) + " (" + c->SubDataLine(' ') + "): " + problem;
  return {};
}

bool TFilter::MeetsCriteria(const TKyObject& object, bool context) const {
  // This precedes the enabled test, so a filter marked as an error passes nothing even while
  // disabled.
  if (inError_) return false;
  if (!enabled_) return true;
  // A condition that meets a filter that does not exist makes the filter pass nothing (it
  // would pass every object its other conditions let through).
  for (const auto& c : conditions_)
    if (c->UsesAnotherFilter() && !c->ReferencedFilter()) return false;
  // The call that raises the count from 63 to 64 still runs its conditions; one nested deeper
  // returns here before it is counted.
  if (gNesting >= kMaxNesting) return false;
  const TNestingGuard guard;
  // With no conditions all_of is true and any_of is false, so an empty AND or NOR passes every
  // object and an empty NAND or OR passes none.
  switch (logic_) {
    case KyFilterLogicAND:
    case KyFilterLogicNAND: {
      const bool all = std::all_of(conditions_.begin(), conditions_.end(), [&](const auto& c) {
        return c->MeetsCriteria(object, context);
      });
      return logic_ == KyFilterLogicAND ? all : !all;
    }
    case KyFilterLogicOR:
    case KyFilterLogicNOR: {
      const bool any = std::any_of(conditions_.begin(), conditions_.end(), [&](const auto& c) {
        // A disabled filter passes everything; under OR it never decides for an object.
        if (const TFilter* other = c->ReferencedFilter(); other && !other->GetEnabled())
          return false;
        return c->MeetsCriteria(object, context);
      });
      // If all conditions refer to disabled filters, any stays false: OR then rejects the object
      // and NOR accepts it.
      return logic_ == KyFilterLogicOR ? any : !any;
    }
    default:
      return false;
  }
}

// ---------------------------------------------------------------------------------------
// References

std::string TFilter::GetNameForClass(const TKyObjectClass* objectClass) const {
  // An empty result means the filter cannot be used for that class. The same class gives the bare
  // name, and a related class gets the type in front: a filter Big for type Bus becomes
  // "<Bus>Big".
  if (!objectClass || !objectClass_) return {};
  if (objectClass == objectClass_) return name_;
  std::vector<const TKyObjectClass*> related;
  objectClass->AddRelatedObjects(related);
  if (std::find(related.begin(), related.end(), objectClass_) == related.end()) return {};
  return "<" + objectClass_->objectName() + ">" + name_;
}

std::string TFilter::DescribeFilterLink(const TKyObject* item, const TKyObjectClass* objectClass,
                                        int identifierKind) {
  if (!item) return {};
  if (const auto* filter = dynamic_cast<const TFilter*>(item))
    return filter->GetNameForClass(objectClass);
  std::string identifier;
  if (identifierKind == 1) {
    identifier = item->GetKeyText();
  } else if (identifierKind == 2) {
    identifier = item->GetLabelIdentifier();
    // An object without a label falls back to its ordinary identifier, so that the link does not
    // shrink to the bare prefix.
    if (identifier.empty()) identifier = item->GetIdentifierText();
  } else {
    identifier = item->GetIdentifierText();
  }
  return std::string(kDevicePrefix) + identifier;
}

bool TFilter::ParseDeviceReference(std::string_view text, std::string& rest) {
  // The prefix is matched without regard to case, so "<Device> 12" leaves "12" in rest. When it is
  // absent, rest is not touched.
  if (text.size() < kDevicePrefix.size() ||
      !AsciiSameText(text.substr(0, kDevicePrefix.size()), kDevicePrefix))
    return false;
  rest = TrimCopy(text.substr(kDevicePrefix.size()));
  return true;
}

void TFilter::ResolveReferencedFilters() {
  // Has to run before CheckCircularReference, because Search passes over conditions whose filter
  // is not linked.
  for (const auto& c : conditions_) c->ResolveReferencedFilter(objectClass_);
}

void TFilter::CheckCircularReference(const std::vector<TFilter*>& list) {
  inError_ = false;
  errorText_.clear();
  // The list should hold every filter that can be reached from here. One left out keeps the mark
  // of an earlier check, and Search would then skip it along with whatever lies behind it.
  for (TFilter* f : list)
    if (f) f->visit_ = TVisit::Unvisited;
  visit_ = TVisit::Start;
  // Only members of a circle are marked. With A referring to B, B to A and C to A, the check gives
  // an error for A and B but not for C; HasErrorDeep finds the error from C.
  inError_ = Search(this);
  visit_ = TVisit::Unvisited;
  if (inError_) errorText_ = GetLogText(kFilterSection, "KYS_Log_ConditionFiltersLoopBackToThisFilter");
}

bool TFilter::Search(const TFilter* start) const {
  for (const auto& c : conditions_) {
    TFilter* other = c->ReferencedFilter();
    if (!other) continue;
    // This test must come before the mark is looked at: the start filter is not Unvisited, so the
    // next line would skip it and no circle would be found.
    if (other == start) return true;
    // A filter already entered needs no second walk. This also ends the search in circles that do
    // not include the start filter.
    if (other->visit_ != TVisit::Unvisited) continue;
    other->visit_ = TVisit::Visited;
    if (other->Search(start)) return true;
  }
  return false;
}

bool TFilter::HasErrorDeep() const {
  std::vector<const TFilter*> seen;
  return HasErrorDeep(seen);
}

bool TFilter::HasErrorDeep(std::vector<const TFilter*>& seen) const {
  if (inError_) return true;
  // A filter met before adds nothing new, and stopping here ends the recursion in a circle. The
  // local list leaves the visit_ marks alone.
  if (std::find(seen.begin(), seen.end(), this) != seen.end()) return false;
  seen.push_back(this);
  for (const auto& c : conditions_)
    if (const TFilter* other = c->ReferencedFilter(); other && other->HasErrorDeep(seen))
      return true;
  return false;
}

void TFilter::ReportUnresolvedFields(IKyLogSink* log, const std::string& description,
                                     const IKyObjectDataModel* model) const {
  if (!log || !objectClass_) return;
  bool headed = false;
  // The position reported is the place in the list, counted from 1: of conditions 1 and 4, the
  // second is logged as 2.
  for (int position = 1; position <= ConditionCount(); ++position) {
    const std::string text =
        Condition(position - 1)->DescribeUnresolvedFields(*objectClass_, model);
    if (text.empty()) continue;
    // The heading waits for the first finding, so a filter with nothing to report adds no lines to
    // the log.
    if (!headed) {
      std::u16string desc = UTF8ToWide(description);
      if (desc.empty()) desc = GetLogText(kFilterSection, "KYS_Log_Filter") + u" \"" + UTF8ToWide(name_) + u"\"";
      const std::string key = "KYS_Log_WarningInforobjecttypethefollowingerrorswerefound";
      log->AddLine(GetLogText(kFilterSection, key + ":1") + desc + GetLogText(kFilterSection, key + ":2") +
                       UTF8ToWide(ObjectTypeName()) + GetLogText(kFilterSection, key + ":3"),
                   false);
      headed = true;
    }
    log->AddLine(GetLogText(kFilterSection, "KYS_Log_Condition") + UTF8ToWide(std::to_string(position)) +
                     u": " + UTF8ToWide(text),
                 false);
  }
}

void TFilter::RenameModelExpression(std::string_view oldName, std::string_view newName) {
  for (const auto& c : conditions_) c->RenameModelExpression(oldName, newName);
}

// Changes what the conditions refer to and not this filter's own name. SetName in turn updates no
// references, so a rename needs both.
void TFilter::RenameFilterReferences(std::string_view oldName, std::string_view newName) {
  for (const auto& c : conditions_) c->RenameFilterReference(oldName, newName);
}

void TFilter::ConditionLines(std::vector<std::string>& lines) const {
  for (const auto& c : conditions_) lines.push_back(c->SubDataLine(' '));
}

bool TFilter::IsSameAs(const TFilter& other, bool comparePreFilter) const {
  // The enabled flag and the error state play no part in the comparison.
  if (name_ != other.name_ || objectClass_ != other.objectClass_ || logic_ != other.logic_)
    return false;
  if (comparePreFilter && preFilter_ != other.preFilter_) return false;
  // Equal sizes must be established first, since the loop uses this filter's count to index both
  // lists.
  if (conditions_.size() != other.conditions_.size()) return false;
  for (std::size_t i = 0; i < conditions_.size(); ++i)
    if (!conditions_[i]->IsSameAs(*other.conditions_[i])) return false;
  return true;
}

void TFilter::Assign(const TFilter& source) {
  // Without this, conditions_.clear() below would destroy the very conditions that are to be
  // copied.
  if (&source == this) return;
  name_ = source.name_;
  objectClass_ = source.objectClass_;
  logic_ = source.logic_;
  preFilter_ = source.preFilter_;
  enabled_ = source.enabled_;
  conditions_.clear();
  int number = 0;
  for (const auto& c : source.conditions_) {
    // Copies are created with the numbers 1, 2, 3 and so on in source order, and with this filter
    // as their owner, so the two filters share no condition objects. The error mark of the target
    // is left as it was.
    auto copy = std::make_unique<TCondition>(this, ++number);
    copy->Assign(*c);
    AddCondition(std::move(copy));
  }
}

// ---------------------------------------------------------------------------------------
// Field protocol

bool TFilter::PutDataText(std::uint16_t fieldType, const std::string& value,
                          const std::string& extraText, int location) {
  // The upper-case text serves only for decisions; SetName gets the original value, so a name
  // keeps its case.
  const std::string text = AsciiUpperText(TrimCopy(value));
  switch (fieldType) {
    case KyFieldObjectType:
      // The object type cannot be changed through this field: an empty value is accepted and
      // anything else is refused.
      return text.empty();
    case KyFieldFilterName:
      if (!text.empty()) SetName(value);
      return true;
    case KyFieldFilterLogic:
      if (text.empty()) return true;
      // Only the leading letters count, so "a" and "And" both give AND, while N needs its second
      // letter to separate NAND from NOR. Other text returns false and leaves logic_ unchanged.
      if (text[0] == 'A') {
        logic_ = KyFilterLogicAND;
      } else if (text[0] == 'O') {
        logic_ = KyFilterLogicOR;
      } else if (text[0] == 'N' && text.size() > 1 && (text[1] == 'A' || text[1] == 'O')) {
        logic_ = text[1] == 'A' ? KyFilterLogicNAND : KyFilterLogicNOR;
      } else {
        return false;
      }
      return true;
    case KyFieldFilterPre:
      // A text that does not begin with Y switches the flag off: "yes" sets it, "No" and "1" clear
      // it, and an empty value keeps it. The enabled flag below is read the same way.
      if (!text.empty()) preFilter_ = text[0] == 'Y';
      return true;
    case KyFieldEnabled:
      if (!text.empty()) enabled_ = text[0] == 'Y';
      return true;
    default:
      return TCriteria::PutDataText(fieldType, value, extraText, location);
  }
}

}  // namespace ky
