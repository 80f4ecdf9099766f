// The descriptors of the interface element types and the elements' field protocol. An
// element of a specific class (branch, DC line, generator ...) also offers every field of
// its element's class, so that a grid of branch elements can show branch fields: those go
// to the element object.
#include <cmath>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/ElementFieldRow.h"
#include "network/ElementKeyFields.h"
#include "network/branches/MSLine.h"
#include "network/branches/TRLine.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/dc/DCLine.h"
#include "network/groups/InjectionGroup.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/InterfaceElement.h"
#include "network/interfaces/InterfaceFieldIds.h"
#include "objects/BasicObj.h"
#include "objects/KyObjectText.h"
#include "options/EnvironmentOptions.h"

namespace ky {

using namespace interfacefield;

namespace {

constexpr int N = KyAuthorityNever;
constexpr std::u16string_view kPath = u"Aggregations\\Interface Elements";

// Builds the spec that all element descriptors in these sources start from. Without a parent the
// result is the root: its parent becomes TKyObject and it gets the six field rows. With a parent
// only the name and the parent are set, so a new row belongs in the root branch and must also be
// added to IsOwnField.
TKyObjectClassSpec ElementSpec(const char* className, const TKyObjectClass* parent) {
  TKyObjectClassSpec spec;
  spec.ClassName = className;
  spec.Parent = parent;
  if (!parent) {
    spec.Parent = &TKyObject::StaticClass();
    // The third argument is the highest location of the field. The two rows with 1,
    // fIntElementDesc and fIntElementFlow, are the ones whose getters below answer at both
    // location 0 and location 1.
    spec.Fields = {ElementFieldRow(fFGName, TKyFieldValueType::Text, 0, N),
                   ElementFieldRow(fIntElementDesc, TKyFieldValueType::Text, 1, N),
                   ElementFieldRow(fIntElementFlow, TKyFieldValueType::Real, 1, N),
                   ElementFieldRow(fLPConWeight, TKyFieldValueType::Real, 0, KyAuthorityEditable),
                   ElementFieldRow(fLineMeter, TKyFieldValueType::Text, 0, N),
                   ElementFieldRow(fGEEPCModificationStatus, TKyFieldValueType::Text, 0, N)};
  }
  return spec;
}

// These small functions hand out a descriptor only when called. The table in ClassOfType can
// therefore hold plain function pointers, and no network class descriptor has to exist before
// GetElementClass asks for it.
const TKyObjectClass* BranchClass() { return &TTRLine::StaticClass(); }
const TKyObjectClass* DCLineClass() { return &TDCLine::StaticClass(); }
const TKyObjectClass* MSLineClass() { return &TMSLine::StaticClass(); }
const TKyObjectClass* InjectionGroupClass() { return &TInjectionGroup::StaticClass(); }
const TKyObjectClass* GenClass() { return &TGen::StaticClass(); }
const TKyObjectClass* LoadClass() { return &TBusLoad::StaticClass(); }
const TKyObjectClass* InterfaceClass() { return &TInterface::StaticClass(); }

// The key style of written identifiers.
int WrittenKeyStyle() { return AuxKeyIdentifierStyle(); }

}  // namespace

// ---------------------------------------------------------------------------------------
// Descriptors

TInterfaceElementClass::TInterfaceElementClass(TKyObjectClassSpec spec, std::string typeName,
                                               std::u16string prettyName, std::u16string path,
                                               int typeCode,
                                               const TKyObjectClass* (*elementClass)())
    : TKyObjectClass(std::move(spec)),
      typeName_(std::move(typeName)),
      prettyName_(std::move(prettyName)),
      path_(std::move(path)),
      typeCode_(typeCode),
      elementClass_(elementClass) {}

std::string TInterfaceElementClass::objectName() const { return typeName_; }
std::u16string TInterfaceElementClass::objectNamePretty() const { return prettyName_; }
std::u16string TInterfaceElementClass::objectPathPretty() const { return path_; }

// Null when the descriptor was built without an element function, as with the root and the two
// nomogram element classes. Callers have to test the result before using it.
const TKyObjectClass* TInterfaceElementClass::GetElementClass() const {
  return elementClass_ ? elementClass_() : nullptr;
}

bool TInterfaceElementClass::UsesAreaZoneFilter() const { return true; }

// An element is identified by its interface's name together with fIntElementDesc at location 1,
// which is the identifier text from BuildIdentifierText. Location 0 is the readable description
// and is no part of the key.
std::vector<TKyFieldAddress> TInterfaceElementClass::GetPrimaryKeyFields() const {
  return {{fFGName, 0}, {fIntElementDesc, 1}};
}

// Decides whether a field stays with the interface element or goes to the object it refers to. The
// list must hold the same ids as the rows in ElementSpec: a row missing here would be sent to the
// element object by the specific classes.
bool TInterfaceElementClass::IsOwnField(std::uint16_t fieldType) {
  switch (fieldType) {
    case fFGName:
    case fIntElementDesc:
    case fIntElementFlow:
    case fLPConWeight:
    case fLineMeter:
    case fGEEPCModificationStatus:
      return true;
    default:
      return false;
  }
}

// Caption of an own field in a specific class: the base class's caption or header with this
// class's pretty name and a backslash in front. For the branch class the result begins with
// "Interface Element Branch\". highestLocation is touched only when a field caption, not a header,
// is asked for.
std::u16string TInterfaceElementClass::OwnCaption(std::uint16_t fieldType, int location,
                                                  int& highestLocation,
                                                  const IKyObjectDataModel* model,
                                                  bool header) const {
  std::u16string text = header ? TKyObjectClass::SGGetColHeader(fieldType, location, model)
                               : TKyObjectClass::SGGetFieldAvail(fieldType, location,
                                                                 highestLocation, model);
  // An empty text has to stay empty. With the prefix added, a caller could no longer tell that
  // there is no caption.
  if (text.empty()) return text;
  std::u16string prefix = prettyName_ + u"\\";
  if (fieldType == fIntElementDesc) prefix += u' ';
  if (fieldType == fIntElementFlow || fieldType == fLPConWeight) {
    const std::u16string stored = GetFieldCaption("InterfaceElement", "InterfaceElement");
    // A looked-up caption that starts with "FLD::" is not shown. In that case the prefix stays the
    // pretty name and the backslash alone.
    if (stored.rfind(u"FLD::", 0) != 0) prefix += stored;
  }
  return prefix + text;
}

// Classes that are not specific answer from the base. A specific class splits the fields: its own
// go through OwnCaption, the others are asked of the element's class and filed under that class's
// pretty name.
std::u16string TInterfaceElementClass::SGGetFieldAvail(std::uint16_t fieldType, int location,
                                                       int& highestLocation,
                                                       const IKyObjectDataModel* model) const {
  if (!IsSpecific())
    return TKyObjectClass::SGGetFieldAvail(fieldType, location, highestLocation, model);
  if (IsOwnField(fieldType)) return OwnCaption(fieldType, location, highestLocation, model, false);
  // Reset first, so that the caller gets a defined highest location even when there is no element
  // class to ask.
  highestLocation = 0;
  const TKyObjectClass* element = GetElementClass();
  if (!element) return {};
  const std::u16string caption =
      element->SGGetFieldAvail(fieldType, location, highestLocation, model);
  // An empty caption from the element's class is passed on bare, so a field that class does not
  // offer is not offered here either.
  if (caption.empty()) return caption;
  return element->objectNamePretty() + u"\\" + caption;
}

// Uses the same split as SGGetFieldAvail, but a header from the element's class is returned
// without that class's name in front.
std::u16string TInterfaceElementClass::SGGetColHeader(std::uint16_t fieldType, int location,
                                                      const IKyObjectDataModel* model) const {
  if (!IsSpecific()) return TKyObjectClass::SGGetColHeader(fieldType, location, model);
  // OwnCaption needs a variable for the highest location; for a header the value is not used.
  int highest = 0;
  if (IsOwnField(fieldType)) return OwnCaption(fieldType, location, highest, model, true);
  const TKyObjectClass* element = GetElementClass();
  if (!element) return {};
  return element->SGGetColHeader(fieldType, location, model);
}

std::u16string TInterfaceElementClass::sgGetFieldDescription(std::uint16_t fieldType, int location) const {
  // The element's class is looked up only for a specific class and a field that is not its own.
  // All other cases leave the pointer null and end in the base class's description.
  const TKyObjectClass* element = IsSpecific() && !IsOwnField(fieldType) ? GetElementClass() : nullptr;
  if (!element) return TKyObjectClass::sgGetFieldDescription(fieldType, location);
  return element->sgGetFieldDescription(fieldType, location);
}

void TInterfaceElementClass::GetUniqueKeyFieldList(TSGFieldList& list,
                                                   std::string& message) const {
  // The base fills both the list and the message. A specific class keeps the list and replaces
  // only the message, so that it names the element's class next to InterfaceElement.
  TKyObjectClass::GetUniqueKeyFieldList(list, message);
  if (!IsSpecific()) return;
  const TKyObjectClass* element = GetElementClass();
  message = "The combination of the fields for " +
            (element ? element->objectName() : std::string("MultiSectionLine")) + " and " +
            "InterfaceElement";
}

// The root descriptor. It is built on first use and lives until the program ends, which the Parent
// pointers of the derived descriptors rely on.
const TInterfaceElementClass& TInterfaceElement::StaticClass() {
  static const TInterfaceElementClass cls(ElementSpec("TInterfaceElement", nullptr),
                                          "InterfaceElement", u"Interface Element",
                                          std::u16string(kPath), -1);
  return cls;
}

// Maps an element's type code to its descriptor. Codes 1 and 2, and codes of 11 or more, have no
// specific class and get the root descriptor, so the returned reference can always be used.
const TInterfaceElementClass& TInterfaceElement::ClassOfType(std::uint8_t type) {
  struct TSpecific {
    const char* ClassName;
    const char* TypeName;
    const char16_t* Pretty;
    const TKyObjectClass* (*Element)();
  };
  // The position in this table is the type code: index 0 is the branch element and index 10 the
  // interface element. The null rows hold the places of codes 1 and 2; removing them would shift
  // all later codes.
  static const TSpecific specifics[11] = {
      {"TInterfaceBranchElement", "InterfaceElementBranch", u"Interface Element Branch",
       &BranchClass},
      {nullptr, nullptr, nullptr, nullptr},
      {nullptr, nullptr, nullptr, nullptr},
      {"TInterfaceBranchOpenElement", "InterfaceElementBranchOpen",
       u"Interface Element Branch Open", &BranchClass},
      {"TInterfaceBranchCloseElement", "InterfaceElementBranchClose",
       u"Interface Element Branch Close", &BranchClass},
      {"TInterfaceDCLineElement", "InterfaceElementDCLine", u"Interface Element DC Line",
       &DCLineClass},
      {"TInterfaceInjGroupElement", "InterfaceElementInjectionGroup",
       u"Interface Element Injection Group", &InjectionGroupClass},
      {"TInterfaceGenElement", "InterfaceElementGen", u"Interface Element Generator", &GenClass},
      {"TInterfaceLoadElement", "InterfaceElementLoad", u"Interface Element Load", &LoadClass},
      {"TInterfaceMSLineElement", "InterfaceElementMSLine",
       u"Interface Element Multi-Section Line", &MSLineClass},
      {"TInterfaceInterfaceElement", "InterfaceElementInterface", u"Interface Element Interface",
       &InterfaceClass},
  };
  // Built once, on the first call. Taking the address of the root's StaticClass inside the loop
  // makes sure that the parent exists before a derived descriptor points to it.
  static const auto classes = [] {
    std::array<std::unique_ptr<TInterfaceElementClass>, 11> list;
    for (int code = 0; code < 11; ++code) {
      const TSpecific& s = specifics[code];
      // A null row leaves its slot in the list empty, and the test before the final return turns
      // that into the root descriptor.
      if (!s.ClassName) continue;
      list[static_cast<std::size_t>(code)] = std::make_unique<TInterfaceElementClass>(
          ElementSpec(s.ClassName, &TInterfaceElement::StaticClass()), s.TypeName, s.Pretty,
          std::u16string(kPath), code, s.Element);
    }
    return list;
  }();
  // The range test must come first, because type is used as an index right after it.
  if (type < 11 && classes[type]) return *classes[type];
  return StaticClass();
}

// The A and B element classes hang below the root and carry no rows of their own. They differ from
// each other only in their names, and both are shown under the nomograms path.
const TInterfaceElementClass& TInterfaceAElement::StaticClass() {
  static const TInterfaceElementClass cls(
      ElementSpec("TInterfaceAElement", &TInterfaceElement::StaticClass()), "InterfaceAElement",
      u"Interface A Element", u"Aggregations\\Nomograms", -1);
  return cls;
}

const TInterfaceElementClass& TInterfaceBElement::StaticClass() {
  static const TInterfaceElementClass cls(
      ElementSpec("TInterfaceBElement", &TInterfaceElement::StaticClass()), "InterfaceBElement",
      u"Interface B Element", u"Aggregations\\Nomograms", -1);
  return cls;
}

// ---------------------------------------------------------------------------------------
// Field protocol

bool TInterfaceElement::PassesToElement(std::uint16_t fieldType) const {
  // The cast relies on interface elements returning a TInterfaceElementClass from Class(). A
  // derived element class with another kind of descriptor would break it.
  const auto& cls = static_cast<const TInterfaceElementClass&>(Class());
  // The one test that the getters, writes, toggles and entry levels below begin with. What passes
  // it goes to element_, which may be null, so each of them handles that case itself.
  return cls.IsSpecific() && !TInterfaceElementClass::IsOwnField(fieldType);
}

// Flow in display units: the per-unit flow for the case's model mode times the display base. An
// unlinked element, or one without a case, has flow 0.
double TInterfaceElement::ElementFlowValue(int location) const {
  const TPowerSystem* ps = GetCase();
  if (type_ == KyIntElemUnlinked || !ps) return 0;
  double flow = GetFlow(ps->GetModelMode(), ps->UseContingentInterfaceElements(1), KyFlowMW,
                        TPowerSystem::UseDCApprox()) *
                GetDisplaySBase();
  // Location 1 takes the weight back out: a flow of 120 with weight 2 is shown as 60. With weight
  // 0 the division is skipped and both locations give the same number.
  if (location == 1 && weight_ != 0) flow /= weight_;
  return flow;
}

long double TInterfaceElement::SGGetValue(std::uint16_t fieldType, int location, int mode,
                                          bool& valid) const {
  if (PassesToElement(fieldType)) {
    // Set before the call, so that an element without an object reports an invalid value and not
    // whatever the caller had in the variable.
    valid = false;
    return element_ ? element_->SGGetValue(fieldType, location, mode, valid) : 0.0L;
  }
  switch (fieldType) {
    case fIntElementFlow:
      valid = location == 0 || location == 1;
      return valid ? ElementFlowValue(location) : 0.0;
    case fLPConWeight: {
      valid = location == 0;
      // A contingent or unlinked element reports a weight of 0 that still counts as valid at
      // location 0. The text getter returns an empty text for the same elements.
      if (!valid || IsContingentElementType(type_) || type_ == KyIntElemUnlinked) return 0;
      bool direction = false;
      float weight = 0;
      bool farEnd = false;
      // The weight is read through LabelStyleView in the style of written identifiers and not
      // straight from weight_. Only the weight is used here; the direction and the far end are
      // by-products of the call.
      LabelStyleView(WrittenKeyStyle(), direction, weight, farEnd);
      return weight;
    }
    default:
      valid = false;
      return 0;
  }
}

// Text counterpart of SGGetValue, which also answers the fields that have no number. Own fields
// give an empty text at locations they do not serve.
std::string TInterfaceElement::SGGetFieldText(std::uint16_t fieldType, int location,
                                              std::uint8_t width, std::uint8_t decimals,
                                              int reserved) const {
  if (PassesToElement(fieldType))
    return element_ ? element_->SGGetField(fieldType, location, width, decimals, reserved)
                    : std::string();
  switch (fieldType) {
    case fFGName:
      return location == 0 && interface_ ? BlankPadRight(interface_->GetName(), width)
                                         : std::string();
    case fIntElementDesc:
      // Location 0 describes the element in the style chosen for display, while location 1 gives
      // the identifier in the key style used for writing. The two can differ for the same element.
      if (location == 0) return BlankPadRight(DescribeElement(InterfaceElementIdentifierStyle()), width);
      if (location == 1) return BlankPadRight(BuildIdentifierText(WrittenKeyStyle()), width);
      return {};
    case fIntElementFlow:
      if (location != 0 && location != 1) return {};
      return FormatRealWithDecimalsDot(width, decimals, ElementFlowValue(location));
    case fLPConWeight: {
      if (location != 0 || IsContingentElementType(type_) || type_ == KyIntElemUnlinked) return {};
      bool direction = false;
      float weight = 0;
      bool farEnd = false;
      LabelStyleView(WrittenKeyStyle(), direction, weight, farEnd);
      return FormatRealWithDecimalsDot(width, decimals, weight);
    }
    case fLineMeter: {
      if (location != 0) return {};
      bool direction = false;
      float weight = 0;
      bool farEnd = false;
      LabelStyleView(WrittenKeyStyle(), direction, weight, farEnd);
      // The far-end flag comes from the same view as the weight, so both agree with the identifier
      // text in the current key style.
      return KyBooleanToYesNo(farEnd);
    }
    case fGEEPCModificationStatus:
      return {};
    default:
      return TKyObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
  }
}

int TInterfaceElement::EnterAuthorityLevel(std::uint16_t fieldType, int location) const {
  // For a passed field the element object decides. Without an object there is nothing to write to,
  // so entry is barred.
  if (PassesToElement(fieldType))
    return element_ ? element_->EnterAuthorityLevel(fieldType, location) : KyAuthorityNever;
  // The weight at location 0 is the one own field that can be entered, and only when the type is
  // not contingent.
  if (fieldType == fLPConWeight && location == 0 && !IsContingentElementType(type_))
    return KyAuthorityEditable;
  return KyAuthorityNever;
}

// Returns false when a write is refused. Fields of the element object are written there, and own
// fields change this element directly.
bool TInterfaceElement::PutDataText(std::uint16_t fieldType, const std::string& value,
                                    const std::string& extraText, int location) {
  if (PassesToElement(fieldType)) {
    if (!element_ || !element_->PutData(fieldType, value, extraText, location)) return false;
    // The value went into another object, so the case is marked as modified here, and only after
    // that object has accepted the write.
    if (TPowerSystem* ps = GetCase()) ps->SetModified(true);
    return true;
  }
  switch (fieldType) {
    case fLPConWeight: {
      if (location != 0) return false;
      double weight = 0;
      // Two readers are tried in turn. If neither can read the text, weight_ keeps its value and
      // the call still returns true.
      if (StringClass::TryValToDouble(TrimCopy(value), weight) ||
          StringClass::TryStrToDouble(TrimCopy(value), weight))
        weight_ = static_cast<float>(weight);
      // Interface factors held by the case depend on the weights, so they are invalidated and not
      // used on with the old weight.
      if (TPowerSystem* ps = GetCase()) ps->InvalidateInterfaceFactors();
      return true;
    }
    case fLineMeter:
      if (location != 0) return false;
      measureFarEnd_ = TextToBoolean(value);
      return true;
    default:
      // The fields of GE EPC files have no record here yet.
      return false;
  }
}

bool TInterfaceElement::Toggle(std::uint16_t fieldType, int location, bool forceOn,
                               bool forceOff, bool& ask, std::u16string& yesCaption,
                               std::u16string& noCaption, const std::string& text) {
  if (PassesToElement(fieldType)) {
    // Given a defined value before the null test, so a caller never sees an old ask flag when
    // there is no object to toggle.
    ask = false;
    if (!element_) return false;
    const bool done =
        element_->Toggle(fieldType, location, forceOn, forceOff, ask, yesCaption, noCaption, text);
    // A query only asks what a toggle would do. Marking the case as modified for it would report a
    // change that did not take place.
    if (done && !KyToggleIsQuery(forceOn, forceOff))
      if (TPowerSystem* ps = GetCase()) ps->SetModified(true);
    return done;
  }
  return TKyObject::Toggle(fieldType, location, forceOn, forceOff, ask, yesCaption, noCaption,
                           text);
}

}  // namespace ky
