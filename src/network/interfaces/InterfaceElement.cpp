// Interface elements: descriptors, data, flows, PTDFs, sensitivity rows and texts. The field
// protocol is in InterfaceElementFields.cpp.
#include "network/interfaces/InterfaceElement.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>

#include "case/PowerSystem.h"
#include "network/branches/MSLine.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/dc/DCLine.h"
#include "network/groups/Area.h"
#include "network/groups/BusGroup.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/Zone.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/InterfaceElementText.h"
#include "network/interfaces/InterfaceLinks.h"
#include "objects/KyObjectText.h"

namespace ky {

namespace {

// Both texts are views of string literals, so the lookups can hand them out without copying and
// they remain valid for the life of the program.
struct TTypeRow {
  std::uint8_t Type;
  std::string_view Keyword;
  std::string_view Caption;
};

// Searched from the front by code or by keyword. KyIntElemUnlinked has no row, so its keyword and
// caption come out empty. A type added without a row would likewise get no identifier text.
constexpr std::array<TTypeRow, 11> kTypes{{
    {KyIntElemBranch, "BRANCH", "Line/Transformer"},
    {KyIntElemArea, "AREA", "Area to Area"},
    {KyIntElemZone, "ZONE", "Zone to Zone"},
    {KyIntElemBranchOpen, "BRANCHOPEN", "Line Open Contingency"},
    {KyIntElemBranchClose, "BRANCHCLOSE", "Line Close Contingency"},
    {KyIntElemDCLine, "DCLINE", "DC Line"},
    {KyIntElemInjGroup, "INJECTIONGROUP", "Injection Group"},
    {KyIntElemGen, "GEN", "Generator"},
    {KyIntElemLoad, "LOAD", "Load"},
    {KyIntElemMSLine, "MSLINE", "MS Line"},
    {KyIntElemInterface, "INTERFACE", "Interface"},
}};

// Shared by the whole process. The atomics make single reads and writes whole, but a read followed
// by a write, as in the scope below, is still two steps.
std::atomic<int> gIdentifierStyle{2};
std::atomic<bool> gSaveUnlinked{false};

bool IsSlackBus(const TBus* bus) { return bus && bus->GetBusTypeCode() == KyBusTypeSlack; }

// The row index of a bus (slot - 1), or -1.
int RowOf(const TBus* bus) { return bus ? bus->GetObjectIndex() - 1 : -1; }

// Finds the row entry of a bus and grows the vector with zeroed entries when the slot lies beyond
// its end. Returns null for a missing bus or one without a slot, so callers test the result before
// adding.
template <class Row>
Row* RowEntry(std::vector<Row>& rows, const TBus* bus) {
  const int i = RowOf(bus);
  if (i < 0) return nullptr;
  if (static_cast<std::size_t>(i) >= rows.size()) rows.resize(static_cast<std::size_t>(i) + 1);
  return &rows[static_cast<std::size_t>(i)];
}

// A branch's flow of a quantity at a terminal for a value kind.
double BranchFlowAt(TTRLine& branch, const TBus* bus, int kind, int quantity, bool dc) {
  // Wrapped in a lambda because the base value alone is enough for mode 1; the present flow is
  // then not computed.
  auto present = [&]() -> double {
    switch (quantity) {
      case KyFlowMW: return branch.GetMWFlowAtBus(bus, dc);
      case KyFlowMvar: return branch.GetMvarFlowAtBus(bus, dc);
      case KyFlowMVA: return branch.GetMVAFlowAtBus(bus, dc);
      default: return 0.0;
    }
  };
  if (quantity < 0 || quantity > 2) return 0;
  // The branch may map the requested kind to another mode. Mode 1 is the base value, 2 the change
  // from it, and anything else the present value: with 120 now and 100 in the base, the results
  // are 100, 20 and 120.
  const int m = branch.EffectiveMode(kind);
  if (m != 1 && m != 2) return present();
  const double base = quantity == KyFlowMW     ? branch.GetMWAtBusOf(1, bus)
                      : quantity == KyFlowMvar ? branch.GetMvarAtBusOf(1, bus)
                                               : branch.GetMVAAtBusOf(1, bus);
  // For MVA the change is a difference of two magnitudes, not the magnitude of the change in MW
  // and Mvar.
  return m == 1 ? base : present() - base;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Type tables and process-wide choices

std::string_view InterfaceElementKeyword(std::uint8_t type) {
  for (const TTypeRow& r : kTypes)
    if (r.Type == type) return r.Keyword;
  return {};
}

// The comparison is exact after UpperTrim, so keywords in the table have to be in upper case. Text
// that matches no row becomes KyIntElemUnlinked rather than an error.
std::uint8_t InterfaceElementTypeOfKeyword(std::string_view keyword) {
  const std::string k = UpperTrim(keyword);
  for (const TTypeRow& r : kTypes)
    if (r.Keyword == k) return r.Type;
  return KyIntElemUnlinked;
}

std::string_view InterfaceElementCaption(std::uint8_t type) {
  for (const TTypeRow& r : kTypes)
    if (r.Type == type) return r.Caption;
  return {};
}

int InterfaceElementIdentifierStyle() { return gIdentifierStyle.load(); }
void SetInterfaceElementIdentifierStyle(int style) { gIdentifierStyle.store(style); }

bool SaveUnlinkedInterfaceElements() { return gSaveUnlinked.load(); }
// Remembers the setting it replaces, so scopes nested inside one another unwind to the outer
// choice in reverse order, also when an exception leaves the block.
TSaveUnlinkedElementsScope::TSaveUnlinkedElementsScope(bool save) : saved_(gSaveUnlinked.load()) {
  gSaveUnlinked.store(save);
}
TSaveUnlinkedElementsScope::~TSaveUnlinkedElementsScope() { gSaveUnlinked.store(saved_); }

// ---------------------------------------------------------------------------------------
// Construction

TInterfaceElement::TInterfaceElement(TInterface* owner, std::uint8_t type, TKyObject* element,
                                     TBusGroup* otherGroup, bool measureFarEnd, bool direction,
                                     float weight)
    : interface_(owner),
      weight_(weight),
      type_(type),
      element_(element),
      otherGroup_(otherGroup),
      direction_(direction),
      measureFarEnd_(measureFarEnd) {}

TInterfaceElement::~TInterfaceElement() { BeforeDestruction(); }

// Follows the current type, so the class an element reports changes when SetElementData or Assign
// gives it another type.
const TKyObjectClass& TInterfaceElement::Class() const { return ClassOfType(type_); }

IKyObjectDataModel* TInterfaceElement::GetDataModel() const {
  return interface_ ? interface_->GetDataModel() : nullptr;
}

TPowerSystem* TInterfaceElement::GetCase() const {
  return interface_ ? interface_->GetCase() : nullptr;
}

// Takes over what defines the element, including the owning interface. The unlinked texts, the
// contingent flow and the base-case values of the target are left as they were.
void TInterfaceElement::Assign(const TInterfaceElement& source) {
  type_ = source.type_;
  element_ = source.element_;
  otherGroup_ = source.otherGroup_;
  measureFarEnd_ = source.measureFarEnd_;
  direction_ = source.direction_;
  weight_ = source.weight_;
  interface_ = source.interface_;
}

// Replaces the definition but leaves the weight and the owner alone, unlike Assign.
void TInterfaceElement::SetElementData(std::uint8_t type, TKyObject* element,
                                       TBusGroup* otherGroup, bool measureFarEnd,
                                       bool direction) {
  type_ = type;
  element_ = element;
  otherGroup_ = otherGroup;
  measureFarEnd_ = measureFarEnd;
  direction_ = direction;
}

void TInterfaceElement::SetUnlinkedTexts(const std::string& line,
                                         const std::vector<std::string>& tokens) {
  texts_ = {};
  texts_[0] = line;
  // Slot 0 keeps the whole line and slots 1 to 4 the first four tokens. Tokens beyond the fourth
  // survive just inside slot 0; with fewer, the remaining slots stay empty from the reset above.
  for (std::size_t k = 0; k < 4 && k < tokens.size(); ++k) texts_[k + 1] = UpperTrim(tokens[k]);
}

void TInterfaceElement::ClearTexts() { texts_ = {}; }

// ---------------------------------------------------------------------------------------
// Typed element objects

TTRLine* TInterfaceElement::GetBranch() const {
  // Checks the type before casting, so an element of another type yields null whatever object it
  // points to. The cast then also yields null for a null element or an object of another class.
  if (type_ != KyIntElemBranch && !IsContingentElementType(type_)) return nullptr;
  return dynamic_cast<TTRLine*>(element_);
}

TBusGroup* TInterfaceElement::GetGroup() const {
  if (type_ != KyIntElemArea && type_ != KyIntElemZone) return nullptr;
  return dynamic_cast<TBusGroup*>(element_);
}

TDCLine* TInterfaceElement::GetDCLine() const {
  return type_ == KyIntElemDCLine ? dynamic_cast<TDCLine*>(element_) : nullptr;
}

TInjectionGroup* TInterfaceElement::GetInjectionGroup() const {
  return type_ == KyIntElemInjGroup ? dynamic_cast<TInjectionGroup*>(element_) : nullptr;
}

TGen* TInterfaceElement::GetGen() const {
  return type_ == KyIntElemGen ? dynamic_cast<TGen*>(element_) : nullptr;
}

TBusLoad* TInterfaceElement::GetLoad() const {
  return type_ == KyIntElemLoad ? dynamic_cast<TBusLoad*>(element_) : nullptr;
}

TMSLine* TInterfaceElement::GetMSLine() const {
  return type_ == KyIntElemMSLine ? dynamic_cast<TMSLine*>(element_) : nullptr;
}

TInterface* TInterfaceElement::GetNestedInterface() const {
  return type_ == KyIntElemInterface ? dynamic_cast<TInterface*>(element_) : nullptr;
}

// Near and far follow the direction: with Direction 1 the near bus is the from bus, or the
// rectifier of a DC line, and with Direction 0 the opposite end. Types without two terminals give
// null.
TBus* TInterfaceElement::GetNearBus() const {
  if (const TTRLine* b = GetBranch()) return direction_ ? b->GetFromBus() : b->GetToBus();
  if (const TDCLine* d = GetDCLine()) return direction_ ? d->GetRectifierBus() : d->GetInverterBus();
  if (const TMSLine* l = GetMSLine()) return direction_ ? l->GetFromBus() : l->GetToBus();
  return nullptr;
}

TBus* TInterfaceElement::GetFarBus() const {
  if (const TTRLine* b = GetBranch()) return direction_ ? b->GetToBus() : b->GetFromBus();
  if (const TDCLine* d = GetDCLine()) return direction_ ? d->GetInverterBus() : d->GetRectifierBus();
  if (const TMSLine* l = GetMSLine()) return direction_ ? l->GetToBus() : l->GetFromBus();
  return nullptr;
}

// Direction and the far-end flag combine here: Direction 0 measured at the far end is the from bus
// again, the same bus as Direction 1 measured near.
TBus* TInterfaceElement::GetMeasuringBus() const {
  return measureFarEnd_ ? GetFarBus() : GetNearBus();
}

// ---------------------------------------------------------------------------------------
// Behaviour

void TInterfaceElement::ReverseDirection() {
  // Types with two ends flip the flag; area and zone elements swap their groups instead.
  // Contingent elements, generators, loads and injection groups are left as they are, as is a
  // group without a partner.
  switch (type_) {
    case KyIntElemBranch:
    case KyIntElemDCLine:
    case KyIntElemMSLine:
    case KyIntElemInterface:
      direction_ = !direction_;
      break;
    case KyIntElemArea:
    case KyIntElemZone:
      if (otherGroup_) {
        // Held aside because the next statement overwrites element_. The cast back is needed since
        // element_ is kept as a general object pointer.
        TKyObject* first = element_;
        element_ = otherGroup_;
        otherGroup_ = dynamic_cast<TBusGroup*>(first);
      }
      break;
    default:
      break;
  }
}

// With activeOnly the element counts if its switching is still to happen: an open needs a branch
// in service, a close one that is out. A contingent element without a branch counts just when
// activeOnly is off.
bool TInterfaceElement::IsContingencyElement(bool activeOnly) const {
  if (!IsContingentElementType(type_)) return false;
  if (!activeOnly) return true;
  const TTRLine* branch = GetBranch();
  if (!branch) return false;
  return type_ == KyIntElemBranchOpen ? branch->GetStatus() : !branch->GetStatus();
}

double TInterfaceElement::GetFlow(int kind, bool includeContingent, int quantity,
                                  bool useDC) const {
  // The range test turns away unlinked and unknown types before the switch; a missing element
  // object gives 0 as well.
  if (!element_ || type_ > KyIntElemInterface) return 0;
  double flow = 0;
  switch (type_) {
    case KyIntElemBranch: {
      TTRLine* branch = GetBranch();
      if (!branch) return 0;
      flow = BranchFlowAt(*branch, GetMeasuringBus(), kind, quantity, useDC);
      // A reading at the far bus has the opposite sense, so it is negated to keep near-to-far
      // positive: -98 read at the far end becomes 98.
      if (measureFarEnd_) flow = -flow;
      break;
    }
    case KyIntElemDCLine: {
      TDCLine* line = GetDCLine();
      // No MVA is formed for a DC line; MW and Mvar are read separately at the measuring terminal.
      if (!line || quantity == KyFlowMVA) return 0;
      const TBus* bus = GetMeasuringBus();
      flow = quantity == KyFlowMW     ? line->GetTerminalMWOf(kind, bus, useDC)
             : quantity == KyFlowMvar ? line->GetTerminalMvarOf(kind, bus, useDC)
                                      : 0.0;
      if (measureFarEnd_) flow = -flow;
      break;
    }
    case KyIntElemMSLine: {
      TBus* bus = nullptr;
      // The flow of a multi-section line is that of one section, the one at the measuring end,
      // taken at the bus returned with it.
      TTRLine* section = GetMeasuredMSLineSection(&bus);
      if (!section) return 0;
      flow = BranchFlowAt(*section, bus, kind, quantity, useDC);
      if (measureFarEnd_) flow = -flow;
      break;
    }
    case KyIntElemBranchOpen:
    case KyIntElemBranchClose: {
      if (!includeContingent || quantity != KyFlowMW) return 0;
      // Without base-case values the kind is ignored and the present contingent flow is returned.
      // With 30 now and 25 in the base, kind 2 gives 5. These returns bypass the weight step at
      // the end.
      const int k = baseCase_ ? kind : 0;
      if (k == 0) return contingentFlow_;
      if (k == 1) return baseCase_->MWFlow;
      if (k == 2) return contingentFlow_ - baseCase_->MWFlow;
      return 0;
    }
    case KyIntElemInjGroup:
      flow = interfacelinks::InjectionGroupNetMW(GetInjectionGroup());
      break;
    case KyIntElemGen:
      if (const TGen* gen = GetGen()) flow = gen->GetMWOf(kind);
      break;
    case KyIntElemLoad:
      // Demand is negated so that a load counts as an injection, with the same sign as a
      // generator's output.
      if (const TBusLoad* load = GetLoad()) flow = -load->GetPowerOf(kind, 1, useDC);
      break;
    case KyIntElemInterface:
      if (const TInterface* nested = GetNestedInterface())
        flow = nested->GetFlow(kind, includeContingent, nullptr, quantity, useDC, 0);
      break;
    case KyIntElemArea:
    case KyIntElemZone: {
      TBusGroup* group = GetGroup();
      if (!group) return 0;
      flow = otherGroup_ ? group->GetInterchangeWithOf(otherGroup_, quantity, useDC, kind)
                         : group->GetTieLineInterchange(quantity, useDC);
      break;
    }
    default:
      return 0;
  }
  if (weight_ != 1.0F) flow *= weight_;
  return flow;
}

double TInterfaceElement::GetPTDF() const {
  if (!element_) return 0;
  double ptdf = 0;
  switch (type_) {
    case KyIntElemBranch: {
      const TTRLine* branch = GetBranch();
      if (!branch) return 0;
      // Equal flags mean the to end: Direction 1 measured far, or Direction 0 measured near. A
      // far-end value is then negated just as in GetFlow, so PTDF and flow share one sign
      // convention.
      ptdf = direction_ == measureFarEnd_ ? branch->GetPTDFTo() : branch->GetPTDFFrom();
      if (measureFarEnd_) ptdf = -ptdf;
      break;
    }
    case KyIntElemArea:
    case KyIntElemZone: {
      TBusGroup* group = GetGroup();
      if (!group) return 0;
      ptdf = otherGroup_ ? group->GetInterchangeWithOf(otherGroup_, 3, false, 0)
                         : group->GetTieLineInterchange(3, false);
      break;
    }
    case KyIntElemGen:
      if (const TGen* gen = GetGen()) ptdf = gen->GetPTDF();
      break;
    case KyIntElemInterface:
      if (const TInterface* nested = GetNestedInterface()) ptdf = nested->GetPTDF(nullptr);
      break;
    // The remaining types, among them DC lines, loads, injection groups and the contingent
    // elements, contribute 0. TInterface::GetContingentPTDF works out the contingent part.
    default:
      return 0;
  }
  if (weight_ != 1.0F) ptdf *= weight_;
  return ptdf;
}

void TInterfaceElement::AddACFlowDerivatives(int quantity, bool useDC,
                                             std::vector<std::array<double, 2>>& rows,
                                             bool withContingent) const {
  // The branch's quantities: 0 MW, 1 Mvar, 2 MVA.
  const int branchQuantity = quantity == KyFlowMW ? 0 : quantity == KyFlowMvar ? 1 : 2;
  auto addBranch = [&](TTRLine& branch, const TBus* flowBus, bool sign, double scale) {
    std::array<double, 2>* to = RowEntry(rows, branch.GetToBus());
    std::array<double, 2>* from = RowEntry(rows, branch.GetFromBus());
    if (!to || !from) return;
    branch.AddFlowSensitivityTerms(branchQuantity, sign, scale, false, *to, *from, false,
                                   flowBus);
  };
  switch (type_) {
    case KyIntElemBranch:
      // The sign argument is false for a far-end measurement, the counterpart of the negation in
      // GetFlow; the weight goes in separately as the scale.
      if (TTRLine* branch = GetBranch())
        addBranch(*branch, GetMeasuringBus(), !measureFarEnd_, weight_);
      break;
    case KyIntElemArea:
    case KyIntElemZone:
      if (TBusGroup* group = GetGroup()) {
        // A separate zeroed accumulator is needed because the group indexes by slot while rows
        // starts at slot - 1. Position 0 is unused, hence the extra entry and the loop from 1.
        std::vector<std::array<double, 2>> slots(rows.size() + 1);
        group->AddTieFlowSensitivities(branchQuantity, false, weight_, false, slots, otherGroup_);
        // The group's accumulators are by slot; the rows by slot - 1.
        if (slots.size() > rows.size() + 1) rows.resize(slots.size() - 1);
        for (std::size_t k = 1; k < slots.size(); ++k) {
          rows[k - 1][0] += slots[k][0];
          rows[k - 1][1] += slots[k][1];
        }
      }
      break;
    case KyIntElemInterface:
      // The flag is passed on, so a nested interface adds its own contingent terms too. The DC row
      // version passes false instead.
      if (TInterface* nested = GetNestedInterface())
        nested->AddBusSensitivitiesComplex(quantity, useDC, withContingent, rows);
      break;
    default:
      break;
  }
}

void TInterfaceElement::AddDCFlowSensitivity(int quantity, bool useDC,
                                             std::vector<double>& row) const {
  const TPowerSystem* ps = GetCase();
  // Control columns follow the bus columns in the row, so the bus count is their offset. With 100
  // buses, control 3 lands at position 102.
  const int busCount = ps ? ps->BusCount() : 0;
  switch (type_) {
    case KyIntElemBranch: {
      TTRLine* branch = GetBranch();
      const TBus* bus = GetMeasuringBus();
      if (!branch || !bus || !branch->IsEnergized()) return;
      std::int32_t control = 0;
      std::array<double, 3> c{};
      // The far-end negation is folded into the weight here, so the three coefficients come back
      // ready to add.
      branch->GetDCFlowSensitivity(bus, control, measureFarEnd_ ? -weight_ : weight_, false, c);
      if (double* from = RowEntry(row, branch->GetFromBus())) *from += c[0];
      if (double* to = RowEntry(row, branch->GetToBus())) *to += c[1];
      // A control number of 0 or less means there is no control column to fill for this branch.
      if (control > 0) {
        const std::size_t at = static_cast<std::size_t>(busCount + control - 1);
        if (at >= row.size()) row.resize(at + 1);
        row[at] += c[2];
      }
      return;
    }
    case KyIntElemArea:
    case KyIntElemZone: {
      TBusGroup* group = GetGroup();
      if (!group) return;
      for (TTieLine* tie : group->GetBranchTieLines(otherGroup_)) {
        auto* branch = tie->GetBranch();
        if (!branch || !tie->IsInService() || !branch->IsEnergized()) continue;
        const double x = branch->GetX();
        // Without reactance there is no finite 1/x, so the tie is left out instead of dividing by
        // zero.
        if (x == 0) continue;
        double d = group->ContainsBus(branch->GetFromBus()) ? -1.0 : 1.0;
        if (weight_ != 1.0F) d *= weight_;
        // A slack bus gets no entry from a tie, as its angle is the fixed reference. The two ends
        // otherwise receive equal and opposite amounts: x = 0.1 and weight 1 give 10 in size at
        // each.
        if (!IsSlackBus(branch->GetFromBus()))
          if (double* e = RowEntry(row, branch->GetFromBus())) *e += d / x;
        if (!IsSlackBus(branch->GetToBus()))
          if (double* e = RowEntry(row, branch->GetToBus())) *e -= d / x;
      }
      return;
    }
    case KyIntElemInterface:
      if (TInterface* nested = GetNestedInterface()) {
        (void)quantity;
        nested->AddBusSensitivities(useDC, false, row);
      }
      return;
    default:
      return;
  }
}

// Contingent elements match as well as measured ones. The bus pointer may be null; on a match with
// a branch element it receives the near bus, even if the flow is measured at the far end.
bool TInterfaceElement::MonitorsBranch(const TTRLine* branch, TBus** bus) const {
  if (!branch) return false;
  switch (type_) {
    case KyIntElemBranch:
    case KyIntElemBranchOpen:
    case KyIntElemBranchClose:
      if (GetBranch() != branch) return false;
      if (bus) *bus = GetNearBus();
      return true;
    case KyIntElemArea:
    case KyIntElemZone:
      if (const TBusGroup* group = GetGroup()) return group->FindBranchTie(branch, otherGroup_, bus);
      return false;
    case KyIntElemInterface:
      if (const TInterface* nested = GetNestedInterface()) return nested->FindBranchEnd(branch, bus);
      return false;
    case KyIntElemMSLine: {
      TBus* at = nullptr;
      // A missing section compares as null, and the null branch was turned away at the top, so the
      // two cannot match by accident.
      if (GetMeasuredMSLineSection(&at) != branch) return false;
      if (bus) *bus = at;
      return true;
    }
    default:
      return false;
  }
}

// Sets the bus to null before anything else, so a caller that gets no line does not read an old
// value. The bus can be set while the returned section is null, so the section is what callers
// test.
TTRLine* TInterfaceElement::GetMeasuredMSLineSection(TBus** bus) const {
  if (bus) *bus = nullptr;
  const TMSLine* line = GetMSLine();
  if (!line) return nullptr;
  // Unequal flags select the from end, the same choice as GetMeasuringBus makes for a
  // multi-section line.
  TBus* measuring = direction_ != measureFarEnd_ ? line->GetFromBus() : line->GetToBus();
  if (bus) *bus = measuring;
  return line->GetEndSection(measuring);
}

// Rescales by b / a: a flow of 50 with a = 2 and b = 3 becomes 75. With a = 0 there is no ratio
// and the flow stays unchanged.
void TInterfaceElement::ScaleContingentFlow(double a, double b) {
  if (a == 0) return;
  contingentFlow_ = static_cast<float>(contingentFlow_ * b / a);
}

bool TInterfaceElement::MeetsAreaZoneFilter() const {
  // Tested before the range check, so unlinked elements pass the filter and remain visible while
  // other unknown types do not.
  if (type_ == KyIntElemUnlinked) return true;
  if (type_ > KyIntElemInterface) return false;
  if (type_ == KyIntElemArea || type_ == KyIntElemZone) {
    const TBusGroup* group = GetGroup();
    // One included group is enough, so a tie between an included and an excluded area passes.
    if (group && group->GetFilterIncluded()) return true;
    return otherGroup_ && otherGroup_->GetFilterIncluded();
  }
  return element_ && element_->MeetsFilter(nullptr, false);
}

// Writes the mark to the groups themselves, so other elements that name the same groups see it
// too. Nested interfaces are followed down to their area and zone elements; other types change
// nothing.
void TInterfaceElement::MarkAreaZoneMembership(bool value) {
  if (type_ > KyIntElemInterface) return;
  if (TBusGroup* group = GetGroup()) {
    group->SetFilterIncluded(value);
    if (otherGroup_) otherGroup_->SetFilterIncluded(value);
    return;
  }
  if (TInterface* nested = GetNestedInterface()) nested->MarkAreaZoneMembership(value);
}

// ---------------------------------------------------------------------------------------
// Texts

std::string TInterfaceElement::DescribeElement(int style) const {
  using interfacetext::ObjectText;
  // The buses come in near-to-far order, so the sentence reads in the element's direction. An
  // empty circuit leaves out the last phrase.
  auto buses = [&](std::string_view what, const std::string& circuitPart) {
    std::string text(what);
    text += " from bus " + ObjectText(GetNearBus(), style) + " to bus " +
            ObjectText(GetFarBus(), style);
    if (!circuitPart.empty()) text += " circuit " + circuitPart;
    return text;
  };
  switch (type_) {
    case KyIntElemBranch:
    case KyIntElemBranchOpen:
    case KyIntElemBranchClose: {
      const TTRLine* branch = GetBranch();
      const std::string_view what = type_ == KyIntElemBranch       ? "Line MW flow"
                                    : type_ == KyIntElemBranchOpen ? "Contingency OPEN Line"
                                                                   : "Contingency CLOSE Line";
      return buses(what, branch ? TrimCopy(branch->GetCircuit()) : std::string());
    }
    case KyIntElemArea:
    case KyIntElemZone: {
      const std::string kindWord = type_ == KyIntElemArea ? "Area" : "Zone";
      std::string text = "Tie lines from " + kindWord + " " + ObjectText(element_, style);
      if (otherGroup_) text += " to " + kindWord + " " + ObjectText(otherGroup_, style);
      return text;
    }
    case KyIntElemDCLine: {
      const TDCLine* line = GetDCLine();
      return buses("DC Line MW flow", line ? std::string(1, line->GetCircuitID()) : std::string());
    }
    case KyIntElemInjGroup:
      return "Net MW Injection of Group " + ObjectText(element_, style);
    case KyIntElemGen:
      return "MW Output of Generator " + ObjectText(element_, style);
    case KyIntElemLoad:
      return "Negative of MW Demand of Load " + ObjectText(element_, style);
    case KyIntElemInterface:
      return "MW of Interface " + ObjectText(element_, style);
    case KyIntElemMSLine:
      return "Multi-section Line Flow from bus " + ObjectText(GetNearBus(), style) + " to bus " +
             ObjectText(GetFarBus(), style);
    case KyIntElemUnlinked: {
      std::string text = "Unlinked Element:";
      // Starts at 1 because slot 0 holds the complete line, which would repeat the tokens.
      for (std::size_t k = 1; k <= 4; ++k)
        if (!texts_[k].empty()) text += " " + texts_[k];
      return text;
    }
    default:
      return {};
  }
}

// Builds the keyword followed by tokens that name the element. An empty result means there is
// nothing to write: no element object, a type without keyword, or an unlinked element while saving
// those is switched off.
std::string TInterfaceElement::BuildIdentifierText(int keyStyle) const {
  using namespace interfacetext;
  if (type_ == KyIntElemUnlinked) return SaveUnlinkedInterfaceElements() ? texts_[0] : std::string();
  const std::string_view keyword = InterfaceElementKeyword(type_);
  if (keyword.empty() || !element_) return {};
  std::string text(keyword);
  // A label replaces the bus and circuit tokens. Areas and zones skip this because one label could
  // not name both groups. An element without a label falls through to the key tokens.
  if (keyStyle == KyKeyStyleLabel && type_ != KyIntElemArea && type_ != KyIntElemZone) {
    const std::string label = PrimaryLabelOf(element_);
    if (!label.empty()) return text + " " + QuoteToken(label);
  }
  auto add = [&text](const std::string& token) { text += " " + token; };
  switch (type_) {
    case KyIntElemBranch:
    case KyIntElemBranchOpen:
    case KyIntElemBranchClose: {
      const TTRLine* branch = GetBranch();
      // Near bus before far bus, so the order of the tokens carries the direction. The label form
      // has no such order, which LabelStyleView makes up for.
      add(BusToken(GetNearBus(), keyStyle));
      add(BusToken(GetFarBus(), keyStyle));
      add(IDToken(branch ? branch->GetCircuit() : std::string()));
      return text;
    }
    case KyIntElemDCLine: {
      const TDCLine* line = GetDCLine();
      add(BusToken(GetNearBus(), keyStyle));
      add(BusToken(GetFarBus(), keyStyle));
      add(IDToken(line ? std::string(1, line->GetCircuitID()) : std::string()));
      return text;
    }
    case KyIntElemMSLine: {
      const TMSLine* line = GetMSLine();
      add(BusToken(GetNearBus(), keyStyle));
      add(BusToken(GetFarBus(), keyStyle));
      add(IDToken(line ? TrimCopy(line->GetCircuit()) : std::string()));
      return text;
    }
    case KyIntElemGen:
    case KyIntElemLoad: {
      const auto* device = dynamic_cast<const TPSShuntObject*>(element_);
      add(BusToken(device ? device->GetBus() : nullptr, keyStyle));
      add(IDToken(device ? device->GetID() : std::string()));
      return text;
    }
    case KyIntElemInjGroup:
      add(QuoteToken(interfacelinks::InjectionGroupName(GetInjectionGroup())));
      return text;
    case KyIntElemInterface: {
      const TInterface* nested = GetNestedInterface();
      add(QuoteToken(nested ? TrimCopy(nested->GetName()) : std::string()) + " ");
      return text;
    }
    case KyIntElemArea:
    case KyIntElemZone:
      add(GroupToken(GetGroup(), keyStyle));
      // The 0 stands in for an absent second group, so the text has two group tokens in either
      // case.
      add(otherGroup_ ? GroupToken(otherGroup_, keyStyle) : std::string("0"));
      return text;
    default:
      return {};
  }
}

// A label names the branch but not a bus order, so Direction 0 is restated as Direction 1 with the
// weight negated and the measuring end flipped. The bus stays the same: a reading of 100 at the to
// bus with weight 0.5 counts 50 before, and -100 times -0.5, again 50, after.
void TInterfaceElement::LabelStyleView(int keyStyle, bool& direction, float& weight,
                                       bool& farEnd) const {
  direction = direction_;
  weight = weight_;
  farEnd = measureFarEnd_;
  if (keyStyle != interfacetext::KyKeyStyleLabel || direction_ || !IsBranchLikeElementType(type_))
    return;
  // Without a label the identifier falls back to bus tokens, whose order already shows the
  // direction, so the stored values must stand.
  if (interfacetext::PrimaryLabelOf(element_).empty()) return;
  direction = true;
  weight = -weight_;
  farEnd = !measureFarEnd_;
}

}  // namespace ky
