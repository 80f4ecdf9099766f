// Interfaces: the descriptor, life and copies, the element list, the cycle check of nested
// interfaces, relinking of unlinked elements and the key texts.
#include "network/interfaces/Interface.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <utility>

#include "case/Direction.h"
#include "case/PowerSystem.h"
#include "foundation/FullMatrix.h"
#include "foundation/KyVector.h"
#include "foundation/NumberFormat.h"
#include "network/ContingencyObjectViolList.h"
#include "network/branches/MSLine.h"
#include "network/branches/TRLine.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/dc/DCLine.h"
#include "network/groups/Area.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/Zone.h"
#include "network/interfaces/InterfaceElementText.h"
#include "network/interfaces/InterfaceSubDataText.h"
#include "objects/KyObjectText.h"

namespace ky {

namespace {

// A function-local static is built on first use, so a function can be installed even while other
// static objects are still being initialized. It stays empty until SetOutageFactorFunction fills
// it.
TOutageFactorFunction& OutageFactorFunctionSlot() {
  static TOutageFactorFunction function;
  return function;
}

// The whole trimmed text as an integer.
std::optional<int> WholeNumber(std::string_view text) {
  const std::string t = TrimCopy(text);
  if (t.empty()) return std::nullopt;
  int value = 0;
  // std::from_chars accepts a minus sign but no plus sign, so a leading plus is stepped over:
  // "+12" reads as 12. A lone "+" leaves an empty range, which from_chars reports as an error.
  const char* begin = t.data() + (t.front() == '+' ? 1 : 0);
  const char* end = t.data() + t.size();
  const auto [ptr, ec] = std::from_chars(begin, end, value);
  // The parse must use up the whole text. "12a" stops before the end and is refused, and so is a
  // number too large for int.
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

// Whether a keyword names elements of the object's class.
bool KeywordFitsObject(std::uint8_t type, const TKyObject& object) {
  // The three branch keywords share one class. An unknown or unlinked type code fits no object, so
  // Relink passes over such lines when it is given an object.
  switch (type) {
    case KyIntElemBranch:
    case KyIntElemBranchOpen:
    case KyIntElemBranchClose:
      return dynamic_cast<const TTRLine*>(&object) != nullptr;
    case KyIntElemDCLine: return dynamic_cast<const TDCLine*>(&object) != nullptr;
    case KyIntElemMSLine: return dynamic_cast<const TMSLine*>(&object) != nullptr;
    case KyIntElemArea: return dynamic_cast<const TArea*>(&object) != nullptr;
    case KyIntElemZone: return dynamic_cast<const TZone*>(&object) != nullptr;
    case KyIntElemInjGroup: return dynamic_cast<const TInjectionGroup*>(&object) != nullptr;
    case KyIntElemGen: return dynamic_cast<const TGen*>(&object) != nullptr;
    case KyIntElemLoad: return dynamic_cast<const TBusLoad*>(&object) != nullptr;
    case KyIntElemInterface: return dynamic_cast<const TInterface*>(&object) != nullptr;
    default: return false;
  }
}

}  // namespace

TOutageFactorFunction SetOutageFactorFunction(TOutageFactorFunction function) {
  // The previous function is moved out before the slot is overwritten. The caller gets it back and
  // can install it again later.
  TOutageFactorFunction old = std::move(OutageFactorFunctionSlot());
  OutageFactorFunctionSlot() = std::move(function);
  return old;
}

const TOutageFactorFunction& GetOutageFactorFunction() { return OutageFactorFunctionSlot(); }

// ---------------------------------------------------------------------------------------
// Descriptor names

TInterfaceClass::TInterfaceClass(TKyObjectClassSpec spec, std::string typeName,
                                 std::u16string prettyName)
    : TPSElementClass(std::move(spec)),
      typeName_(std::move(typeName)),
      prettyName_(std::move(prettyName)) {}

std::string TInterfaceClass::objectName() const { return typeName_; }
std::u16string TInterfaceClass::objectNamePretty() const { return prettyName_; }
std::u16string TInterfaceClass::objectPathPretty() const { return u"Aggregations"; }

bool TInterfaceClass::SupportsLabels(const TKyStream* stream, int version) const {
  // Segment interfaces keep no labels: they are made from their nomogram.
  if (typeName_ == "NomogramInterface") return false;
  return TPSElementClass::SupportsLabels(stream, version);
}

// ---------------------------------------------------------------------------------------
// Life

TInterface::TInterface(TPowerSystem* ownerCase, std::int32_t number, std::string_view name,
                       const std::array<float, 8>& limits)
    : number_(number < 0 ? -number : number), name_(name), case_(ownerCase), limits_(limits) {}

TContingencyObjectViolList& TInterface::GetViolationList() {
  if (!violationList_) violationList_ = std::make_unique<TContingencyObjectViolList>(this);
  return *violationList_;
}

// Defined here rather than in the header because the unique_ptr members point to classes the
// header only forward-declares, and deleting them needs the full types. BeforeDestruction runs
// while the elements are still in the list.
TInterface::~TInterface() {
  BeforeDestruction();
  elements_.clear();
}

IKyObjectDataModel* TInterface::GetDataModel() const { return case_; }

void TInterface::SetNumber(std::int32_t number) { number_ = number < 0 ? -number : number; }

float TInterface::GetLimit(int index) const {
  // Limits are numbered from 1 while the array starts at 0, so limit 1 (A) is slot 0 and limit 8
  // (H) is slot 7.
  if (index < 1 || index > 8) return 0;
  return limits_[static_cast<std::size_t>(index - 1)];
}

void TInterface::SetLimit(int index, double value) {
  if (index < 1 || index > 8) return;
  limits_[static_cast<std::size_t>(index - 1)] = static_cast<float>(value);
}

bool TInterface::SetLimitGroup(std::int16_t group) {
  if (group < -128 || group > 127) return false;
  limitGroup_ = group;
  return true;
}

void TInterface::SetFromToDirection(bool value) {
  // The bit stands for the reversed direction, so true clears it: a byte of 0x03 becomes 0x02.
  // SetMonitorDirection works the other way round, with true setting its bit.
  if (value)
    directionByte_ &= static_cast<std::uint8_t>(~KyInterfaceReverseDirection);
  else
    directionByte_ |= KyInterfaceReverseDirection;
}

void TInterface::SetMonitorDirection(bool value) {
  if (value)
    directionByte_ |= KyInterfaceBothDirections;
  else
    directionByte_ &= static_cast<std::uint8_t>(~KyInterfaceBothDirections);
}

void TInterface::SetOPFFlag(std::uint8_t mask, bool on) {
  if (on)
    opfFlags_ |= mask;
  else
    opfFlags_ &= static_cast<std::uint8_t>(~mask);
}

void TInterface::SetDirectionPTDF(TDirection* direction, double value) {
  // The value is kept as a float, so GetDirectionPTDF may return a slightly rounded number rather
  // than the exact double passed in.
  SetResultValue(directionResults_, direction, static_cast<float>(value));
}

bool TInterface::GetDirectionPTDF(const TDirection* direction, double& value) const {
  float v = 0;
  // Without a stored result the caller's value is left as it was, so the return value must be
  // tested before using it.
  if (!GetResultValue(directionResults_.get(), direction, v)) return false;
  value = v;
  return true;
}

void TInterface::ForgetDirection(const TDirection* direction) {
  if (directionResults_) directionResults_->RemoveReferencesTo(direction);
}

// ---------------------------------------------------------------------------------------
// Copies

void TInterface::AssignData(const TKyObject& source) {
  const auto* from = dynamic_cast<const TInterface*>(&source);
  // A source of another class returns here, before any member and the base part are touched.
  if (!from) return;
  number_ = from->number_;
  name_ = from->name_;
  limits_ = from->limits_;
  opfFlags_ = from->opfFlags_;
  readFromFlowgateFile_ = from->readFromFlowgateFile_;
  constraintState_ = from->constraintState_;
  directionByte_ = from->directionByte_;
  marginalCost_ = from->marginalCost_;
  // Only the pointer is copied. Both interfaces then refer to the same base-case values, which
  // neither of them owns.
  baseCase_ = from->baseCase_;
  limitGroup_ = from->limitGroup_;
  // The list has to be emptied first, because AddElement merges into matching elements and would
  // otherwise mix the old ones with those of the source.
  ClearElements();
  for (const auto& e : from->elements_) {
    TInterfaceElement* copy =
        AddElement(e->GetElementType(), e->GetElement(), e->GetOtherGroup(),
                   e->GetMeasureFarEnd(), e->GetDirection(), e->GetWeight());
    // AddElement gives null only for a type code it refuses; such an element is left out of the
    // copy.
    if (!copy) continue;
    copy->SetContingentFlow(e->GetContingentFlow());
    // An unlinked element is identified by its texts rather than by an object, so the stored line
    // and text items 1 to 4 must be carried over for a later Relink to work on.
    if (e->GetElementType() == KyIntElemUnlinked)
      copy->SetUnlinkedTexts(e->GetStoredLine(),
                             {e->Texts()[1], e->Texts()[2], e->Texts()[3], e->Texts()[4]});
  }
  TPSElement::AssignData(source);
}

void TInterface::CopyDefinitionFrom(const TInterface& source) {
  number_ = source.number_;
  name_ = source.name_;
  limits_ = source.limits_;
  opfFlags_ = source.opfFlags_;
  constraintState_ = source.constraintState_;
  directionByte_ = source.directionByte_;
  marginalCost_ = source.marginalCost_;
  // The list is not cleared here. Elements already present stay, and one with the same type,
  // object and second group takes over the source's flags and weight.
  for (const auto& e : source.elements_)
    AddElement(e->GetElementType(), e->GetElement(), e->GetOtherGroup(), e->GetMeasureFarEnd(),
               e->GetDirection(), e->GetWeight());
}

void TInterface::ChangeMVABase(double newBase, double oldBase) {
  if (newBase == 0) return;
  // Per-unit values shrink as the base grows, so that the MW they stand for stay the same. Going
  // from base 100 to 200 gives a ratio of 0.5, and a limit of 5.0 (500 MW) becomes 2.5, still 500
  // MW. A new base of zero changes nothing.
  const double ratio = oldBase / newBase;
  for (float& limit : limits_) limit = static_cast<float>(limit * ratio);
  flowOffset_ = static_cast<float>(flowOffset_ * ratio);
  // Only slot 0 is per unit. Slot 1 holds the same flow in MW, which does not depend on the base.
  preCtgFlow_[0] = static_cast<float>(preCtgFlow_[0] * ratio);
  for (auto& e : elements_) e->ScaleContingentFlow(newBase, oldBase);
}

// ---------------------------------------------------------------------------------------
// The element list

TInterfaceElement* TInterface::GetElement(int index) const {
  if (index < 0 || index >= ElementCount()) return nullptr;
  return elements_[static_cast<std::size_t>(index)].get();
}

TInterfaceElement* TInterface::FindElement(std::uint8_t type, const TKyObject* element,
                                           const TKyObject* otherGroup) const {
  // Searching from the back makes the last match win. Objects are compared by address, not by name
  // or number.
  for (auto it = elements_.rbegin(); it != elements_.rend(); ++it)
    if ((*it)->GetElementType() == type && (*it)->GetElement() == element &&
        (*it)->GetOtherGroup() == otherGroup)
      return it->get();
  return nullptr;
}

TInterfaceElement* TInterface::AddElement(std::uint8_t type, TKyObject* element,
                                          TBusGroup* otherGroup, bool measureFarEnd,
                                          bool direction, float weight) {
  // Cleared even when an existing element is only updated, since its flags and weight may change
  // too, and matrices built earlier must not be taken as current.
  matricesBuilt_ = false;
  // Unlinked elements are told apart by their texts, which FindElement does not compare. Searching
  // for them would merge different unresolved lines into one, so each is appended.
  if (type != KyIntElemUnlinked) {
    if (TInterfaceElement* found = FindElement(type, element, otherGroup)) {
      found->SetMeasureFarEnd(measureFarEnd);
      found->SetDirection(direction);
      found->SetWeight(weight);
      return found;
    }
  }
  // Refuses codes 11 to 254. The range check alone would also turn away the unlinked code 255,
  // hence the exception.
  if (type > KyIntElemInterface && type != KyIntElemUnlinked) return nullptr;
  elements_.push_back(std::make_unique<TInterfaceElement>(this, type, element, otherGroup,
                                                          measureFarEnd, direction, weight));
  // The pointer stays valid when the vector grows, because the vector moves the owning pointers
  // and not the elements themselves. It ends with RemoveElement, ClearElements or the interface.
  TInterfaceElement* added = elements_.back().get();
  // Run after the element is in the list so that the check can see it. The check covers the whole
  // case because one new nesting can close a cycle through other interfaces as well.
  if (type == KyIntElemInterface && case_) case_->CheckInterfaceReferences();
  return added;
}

bool TInterface::RemoveElement(TInterfaceElement* element) {
  const auto it = std::find_if(elements_.begin(), elements_.end(),
                               [element](const auto& e) { return e.get() == element; });
  if (it == elements_.end()) return false;
  // The type must be read before the erase, which frees the element. It is needed afterwards
  // because removing a nested interface can break a cycle and so change the flags.
  const bool nested = (*it)->GetElementType() == KyIntElemInterface;
  elements_.erase(it);
  matricesBuilt_ = false;
  if (nested && case_) case_->CheckInterfaceReferences();
  return true;
}

bool TInterface::RemoveElementsOf(const TKyObject* object) {
  bool all = true;
  if (!object) return all;
  // Walking backwards keeps the index right: erasing an element shifts only those behind it, which
  // have already been looked at.
  for (int i = ElementCount() - 1; i >= 0; --i) {
    TInterfaceElement* e = GetElement(i);
    // RemoveElement stands first in the expression so that it still runs after an earlier removal
    // has failed. The result is true when nothing matched.
    if (e->GetElement() == object || e->GetOtherGroup() == object) all = RemoveElement(e) && all;
  }
  return all;
}

void TInterface::ClearElements() {
  elements_.clear();
  matricesBuilt_ = false;
}

bool TInterface::HasUnlinkedElements() const {
  return std::any_of(elements_.begin(), elements_.end(), [](const auto& e) {
    return e->GetElementType() == KyIntElemUnlinked;
  });
}

bool TInterface::HasElement(const TInterfaceElement* element) const {
  return std::any_of(elements_.begin(), elements_.end(),
                     [element](const auto& e) { return e.get() == element; });
}

// ---------------------------------------------------------------------------------------
// Cycles

bool TInterface::CheckCircularReference() {
  circular_ = false;
  // Marks are -1 for not reached, 0 for the starting interface and 1 for reached. All are reset
  // first, and the start gets its 0 afterwards because it may itself be in the case's list.
  if (case_)
    for (const auto& i : case_->Interfaces()) i->SetVisitMark(-1);
  visitMark_ = 0;
  // Depth first over the nested interfaces, whatever flags they carry from earlier checks;
  // an explicit stack keeps deep nesting off the call stack.
  std::vector<TInterface*> stack{this};
  bool found = false;
  while (!stack.empty() && !found) {
    TInterface* at = stack.back();
    stack.pop_back();
    for (const auto& e : at->elements_) {
      TInterface* nested = e->GetNestedInterface();
      if (!nested) continue;
      // Only the starting interface carries 0, so meeting it again proves that it lies on a cycle;
      // an interface that nests itself is found in the same way. With A holding B, and B and C
      // holding each other, a check from A finds nothing, while checks from B and C do.
      if (nested->visitMark_ == 0) {
        found = true;
        break;
      }
      // Each interface is pushed at most once, so the walk ends even when it runs into a cycle
      // that does not pass through the start.
      if (nested->visitMark_ < 0) {
        nested->visitMark_ = 1;
        stack.push_back(nested);
      }
    }
  }
  circular_ = found;
  return found;
}

// ---------------------------------------------------------------------------------------
// Relinking

int TInterface::Relink(const TKyObject* object) {
  int linked = 0;
  bool nestedLinked = false;
  for (auto& e : elements_) {
    if (e->GetElementType() != KyIntElemUnlinked) continue;
    const TElementLineParts parts = SplitElementLine(e->GetStoredLine(), " ,");
    if (parts.Keyword.empty()) continue;
    const std::uint8_t keywordType = InterfaceElementTypeOfKeyword(parts.Keyword);
    // With an object given, a line whose keyword names another class cannot refer to it and is
    // passed over before the texts are resolved.
    if (object && !KeywordFitsObject(keywordType, *object)) continue;
    const TResolvedElement r = ResolveElementText(parts.Keyword, parts.Id[0], parts.Id[1],
                                                  parts.Id[2], parts.FarEndText,
                                                  parts.WeightText, object);
    // The element keeps its type and texts, so a later call can try it again.
    if (r.NotFound) continue;
    // The element is changed in place and keeps its position and address. This bypasses
    // AddElement, so the cycle check has to be run separately below.
    e->SetElementData(r.Type, r.Element, r.OtherGroup, r.FarEnd, r.Direction);
    e->SetWeight(r.Weight);
    e->ClearTexts();
    matricesBuilt_ = false;
    ++linked;
    if (r.Type == KyIntElemInterface) nestedLinked = true;
  }
  // One check after the loop covers every nested interface linked in this call.
  if (nestedLinked && case_) case_->CheckInterfaceReferences();
  return linked;
}

// ---------------------------------------------------------------------------------------
// Keys and texts

std::string TInterface::whoAmI(int style, int width) const {
  // Number 12 named "West" gives "West" for style 0, "West (12)" for 2 and 6, and "12 (West)" for
  // 3 and 7. The width matters only to style 1, and any other style gives an empty text.
  switch (style) {
    case 0: return TrimCopy(name_);
    case 1: return BlankPadLeft(std::to_string(number_), width);
    case 2:
    case 6: return name_ + " (" + std::to_string(number_) + ")";
    case 3:
    case 7: return std::to_string(number_) + " (" + name_ + ")";
    default: return {};
  }
}

TInterface* TInterface::FindByDescriptionText(std::string_view text, int& style,
                                              TPowerSystem* inCase) {
  if (!inCase) return nullptr;
  const std::string t = TrimCopy(text);
  TInterface* found = nullptr;
  // The requested style is tried first and, when it succeeds, is left unchanged. Failing that, the
  // whole text is tried as a number and then as a name.
  switch (style) {
    case 0: found = inCase->FindInterfaceByName(t); break;
    case 1:
      if (const auto n = WholeNumber(t)) found = inCase->FindInterfaceByNumber(*n);
      break;
    case 2: {
      // The last parentheses are taken because the name may contain some itself: "Path (A) (12)"
      // yields 12.
      const std::size_t open = t.rfind('(');
      const std::size_t close = t.rfind(')');
      if (open != std::string::npos && close != std::string::npos && close > open)
        if (const auto n = WholeNumber(std::string_view(t).substr(open + 1, close - open - 1)))
          found = inCase->FindInterfaceByNumber(*n);
      break;
    }
    case 3: {
      // Here the number comes first, so the first parenthesis ends it: "12 (Path (A))" yields 12.
      // WholeNumber trims the blank in between.
      const std::size_t open = t.find('(');
      if (open != std::string::npos)
        if (const auto n = WholeNumber(std::string_view(t).substr(0, open)))
          found = inCase->FindInterfaceByNumber(*n);
      break;
    }
    default: break;
  }
  if (found) return found;
  // The number goes before the name. With style 0, the text "12" finds an interface named "12"
  // above, and only without one the interface numbered 12, reporting style 1. When nothing is
  // found the style keeps its value.
  if (const auto n = WholeNumber(t))
    if ((found = inCase->FindInterfaceByNumber(*n))) {
      style = 1;
      return found;
    }
  if ((found = inCase->FindInterfaceByName(t))) style = 0;
  return found;
}

TKyObject* TInterface::FindByDescription(std::string& text, TKyObject*& found,
                                         IKyObjectDataModel* model) const {
  TKyObject::FindByDescription(text, found, model);
  // The general lookup of the base class has precedence; the interface's own text styles are tried
  // only when it finds nothing.
  if (found) return found;
  int style = 0;
  // A model that is not a TPowerSystem casts to null, for which the lookup answers null.
  found = FindByDescriptionText(text, style, dynamic_cast<TPowerSystem*>(model));
  return found;
}

std::string TInterface::GetQuotedName(char quote) const {
  const std::string t = TrimCopy(name_);
  std::string out(1, quote);
  for (const char c : t) {
    out += c;
    // A quote character inside the name is doubled so that it does not end the text: it's becomes
    // 'it''s'. Between single quotes a double quote is doubled as well, though not the other way
    // round.
    if (c == quote || (quote == '\'' && c == '"')) out += c;
  }
  out += quote;
  return out;
}

TInterface* TInterface::FindNamesakeIn(const TPowerSystem& otherCase) const {
  // Only the name decides; the interface found may have a different number.
  return otherCase.FindInterfaceByName(name_);
}

void TInterface::MarkCaseModified() const {
  // Callable from const methods because the change is made to the case, not to the interface.
  // Without a case it does nothing.
  if (case_) case_->SetModified(true);
}

}  // namespace ky
