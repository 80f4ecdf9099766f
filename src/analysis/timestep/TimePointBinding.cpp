// Binding and summary rows of the time points.
#include "analysis/timestep/TimePointBinding.h"

#include <cmath>

#include "analysis/timestep/TimePointList.h"
#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/branches/TRLine.h"
#include "network/interfaces/Interface.h"
#include "options/OPFOptions.h"

namespace ky {

namespace {

// Supplies the descriptors and cell text for two kinds of read-only grid row, one for a single
// binding entry and one for a branch summarised over the point list. Each descriptor is built from
// a table of field codes and adjusts names or captions where the base class is not enough. Both
// text methods work in two passes: the first switch sends foreign codes to TKyObject and blanks
// rows whose element is of the wrong kind, the second formats the value. Summary averages and
// extremes are fixed at construction, while the hour and occurrence counts are taken from the list
// at every read.
enum : std::uint16_t {
  kBusNum = 1, kBusName = 2, kCircuit = 118, kLimMVA = 129, kMVAMC = 140, kLabel = 204,
  kViolations = 208, kObjectType = 469, kAvg = 395, kMax = 397, kMin = 398, kLineViol = 938,
  kBindCtg = 950, kBindHours = 952, kUnenforceHours = 987
};

// Each pair is a field code and its highest location, so {kBusNum, 1} offers locations 0 and 1.
// Every row gets KyAuthorityNever, which keeps the fields from being edited.
std::vector<TKyFieldDef> Rows(std::initializer_list<std::pair<std::uint16_t, int>> fields) {
  std::vector<TKyFieldDef> rows;
  for (const auto& [f, highest] : fields) {
    TKyFieldDef d;
    d.FieldType = f;
    d.ValueType = TKyFieldValueType::Text;
    d.HighestLocation = highest;
    d.AuthorityLevel = KyAuthorityNever;
    rows.push_back(std::move(d));
  }
  return rows;
}

// Answers a name that differs from the spec's ClassName, which carries a leading T. The caption
// lookup in AtEnd goes by this name.
class TNamedRowClass : public TKyObjectClass {
 public:
  TNamedRowClass(TKyObjectClassSpec spec, std::string name)
      : TKyObjectClass(std::move(spec)), name_(std::move(name)) {}
  std::string objectName() const override { return name_; }

 private:
  std::string name_;
};

// The summary rows' headers: a bus number or name at a branch end names the end, and a
// contingency column its contingency.
class TSummaryRowClass : public TNamedRowClass {
 public:
  using TNamedRowClass::TNamedRowClass;
  std::u16string SGGetFieldAvail(std::uint16_t f, int location, int& highest,
                                 const IKyObjectDataModel* model) const override {
    // Bus fields ask the base for location 0, because the branch end is appended here. An empty
    // caption stays empty, so a field that is not offered does not gain one from the suffix.
    std::u16string caption = TNamedRowClass::SGGetFieldAvail(f, EndField(f) ? 0 : location, highest, model);
    return EndField(f) && !caption.empty() ? AtEnd(caption, location) : caption;
  }
  std::u16string SGGetColHeader(std::uint16_t f, int location, const IKyObjectDataModel* model) const override {
    if (f == kBindCtg) {
      const auto* ps = dynamic_cast<const TPowerSystem*>(model);
      const TKyOPFTimePointList* list = ps ? ps->TimePointList() : nullptr;
      // Contingency columns count from 1: location 3 reads index 2. Location 0, one past the last
      // name, or a model without a point list gives an empty header.
      if (!list || location < 1 || location > static_cast<int>(list->BindingContingencyNames.size())) return {};
      return UTF8ToWide(list->BindingContingencyNames[static_cast<std::size_t>(location - 1)]);
    }
    if (EndField(f)) return AtEnd(TNamedRowClass::SGGetColHeader(f, 0, model), location);
    return TNamedRowClass::SGGetColHeader(f, location, model);
  }

 private:
  static bool EndField(std::uint16_t f) { return f == kBusNum || f == kBusName; }
  std::u16string AtEnd(const std::u16string& text, int location) const {
    return text + u" " + GetFieldCaption(objectName(), location == 1 ? "AtToBus" : "AtFromBus");
  }
};

// Right-aligns by padding on the left: 42 at width 5 becomes three spaces and 42. A number longer
// than the width is kept whole.
std::string Integer(long long value, int width) {
  std::string text = std::to_string(value);
  if (static_cast<int>(text.size()) < width) text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
  return text;
}

}  // namespace

const TKyObjectClass& TKyTimePointBindingObject::StaticClass() {
  static const TNamedRowClass cls(
      [] {
        TKyObjectClassSpec spec;
        spec.ClassName = "TKyTimePointBindingObject";
        spec.Parent = &TKyObject::StaticClass();
        spec.Fields = Rows({{kCircuit, 0}, {kMVAMC, 0}, {kLabel, 0}, {kObjectType, 0}});
        return spec;
      }(),
      "KyTimePointBindingObject");
  return cls;
}

const TKyObjectClass& TKyTimePointBindingObject::Class() const { return StaticClass(); }

std::string TKyTimePointBindingObject::SGGetFieldText(std::uint16_t f, int location,
                                                      std::uint8_t width, std::uint8_t decimals,
                                                      int reserved) const {
  // Both casts give null for a null Element, so the check below also protects the whoAmI call.
  const bool branch = dynamic_cast<const TTRLine*>(Element) != nullptr;
  const bool interface = dynamic_cast<const TInterface*>(Element) != nullptr;
  switch (f) {
    case kCircuit:
    case kMVAMC:
    case kLabel:
    case kObjectType:
      if (!branch && !interface) return {};
      break;
    default:
      return TKyObject::SGGetFieldText(f, location, width, decimals, reserved);
  }
  switch (f) {
    case kCircuit: return Element->whoAmI(branch ? 1 : 0, width);
    case kMVAMC: return FormatRealWithDecimalsDot(width, decimals, Value);
    case kLabel: return Label;
    // Only kObjectType gets here, since the first switch has already returned for other codes.
    default: return branch ? "Line Flow" : "Interface Flow";
  }
}

const TKyObjectClass& TKyTimePointSummaryObject::StaticClass() {
  static const TSummaryRowClass cls(
      [] {
        TKyObjectClassSpec spec;
        spec.ClassName = "TKyTimePointSummaryObject";
        spec.Parent = &TKyObject::StaticClass();
        spec.Fields = Rows({{kBusNum, 1}, {kBusName, 1}, {kCircuit, 0}, {kLimMVA, 0},
                            {kLabel, 0}, {kViolations, 0}, {kAvg, 0}, {kMax, 0}, {kMin, 0},
                            {kLineViol, 0}, {kBindCtg, 0}, {kBindHours, 0},
                            {kUnenforceHours, 0}});
        return spec;
      }(),
      "KyTimePointSummaryObject");
  return cls;
}

const TKyObjectClass& TKyTimePointSummaryObject::Class() const { return StaticClass(); }

int TKyTimePointSummaryObject::UnenforceableHours() const {
  if (!PointList) return 0;
  // With a maximum cost of 1000 the limit is 995: values of 996 and -996 count, 994 does not.
  const double limit = 0.995 * TOPFOptions::getOPF_LineMaxViolCost();
  int count = 0;
  for (int i = 1; i <= PointList->Count(); ++i) {
    const TKyCompactDataList& list = PointList->TimePointAt(i)->BindingBranches;
    for (int k = 0; k < list.Count(); ++k) {
      if (list.ObjectAt(k) != Element) continue;
      // The cast is unchecked, so BindingBranches must hold only TKyOneSingleObject items or types
      // derived from it.
      if (std::fabs(static_cast<const TKyOneSingleObject*>(list.Item(k))->Value) > limit) ++count;
      // Leaves after the first match whether or not it counted, so a point adds at most one. With
      // a limit of 995, entries of 990 and then 1000 for the same branch add nothing.
      break;
    }
  }
  return count;
}

std::string TKyTimePointSummaryObject::SGGetFieldText(std::uint16_t f, int location,
                                                      std::uint8_t width, std::uint8_t decimals,
                                                      int reserved) const {
  const auto* branch = dynamic_cast<const TTRLine*>(Element);
  switch (f) {
    case kBusNum: case kBusName: case kCircuit: case kLimMVA: case kLabel: case kViolations:
    case kAvg: case kMax: case kMin: case kLineViol: case kBindCtg: case kBindHours:
    case kUnenforceHours:
      // Unlike the binding row, an interface gives blank text here.
      if (!branch) return {};
      break;
    default:
      return TKyObject::SGGetFieldText(f, location, width, decimals, reserved);
  }
  switch (f) {
    case kBusNum: case kBusName: case kCircuit: case kLimMVA:
      // The location goes to the branch unchanged, so its numbering of the ends has to agree with
      // the one AtEnd uses for headers.
      return Element->SGGetField(f, location, width, decimals);
    case kLabel: return Label;
    case kViolations: return Integer(Violations, width);
    case kAvg: return FormatRealWithDecimalsDot(width, decimals, LambdaAvg);
    case kMax: return FormatRealWithDecimalsDot(width, decimals, LambdaMax);
    case kMin: return FormatRealWithDecimalsDot(width, decimals, LambdaMin);
    case kLineViol:
      return Integer(PointList ? PointList->CountBindingOccurrences(Element, nullptr, false) : 0,
                     width);
    case kBindCtg: {
      // An invalid location shows a padded 0, not a blank. The index must match the one
      // SGGetColHeader uses, or counts would stand under the wrong contingency.
      if (!PointList || location < 1 ||
          location > static_cast<int>(PointList->BindingContingencyNames.size()))
        return Integer(0, width);
      const std::string& name =
          PointList->BindingContingencyNames[static_cast<std::size_t>(location - 1)];
      return Integer(PointList->CountBindingOccurrences(Element, &name, false), width);
    }
    case kBindHours:
      return Integer(PointList ? PointList->CountBindingOccurrences(Element, nullptr, true) : 0,
                     width);
    default: return Integer(UnenforceableHours(), width);
  }
}

}  // namespace ky
