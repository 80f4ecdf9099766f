// OPF controls: keys, descriptions, scales and the control lists. The cost segments are in
// OPFControlCosts.cpp, the building of the OPF list in OPFControlBuild.cpp.

#include "analysis/opf/OPFControl.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>
#include <vector>

#include "analysis/opf/lp/LPVariableKey.h"
#include "case/PowerSystem.h"
#include "foundation/KyStream.h"
#include "foundation/StringClass.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/dc/DCLine.h"
#include "network/groups/Area.h"
#include "network/groups/StudyTrans.h"
#include "network/groups/SuperArea.h"
#include "network/groups/Zone.h"
#include "network/interfaces/Interface.h"
#include "options/EnvironmentOptions.h"
#include "options/SolutionOptions.h"

namespace ky {

namespace {

// The text of an element for a control description.
std::string ElementText(const TKyObject* element) { return element->whoAmI(1, 0); }

// The order must follow the area subtypes from OPR to SPN, because DescribeControl indexes the
// table by the distance of the subtype from KyOPFSubtypeAreaOPR.
const char* const kAreaReserveEnding[] = {" OPR MW Control", " REG MW Up Control",
                                          " REG MW Down Control", " CTG MW Control",
                                          " SPN % MW Control"};
// Indexed like the area table, from KyOPFSubtypeZoneOPR. The last text differs from the area one,
// so sharing one table would change the descriptions.
const char* const kZoneReserveEnding[] = {" OPR MW Control", " REG MW Up Control",
                                          " REG MW Down Control", " CTG MW Control",
                                          " SPN  % Control"};
// Indexed by kind, not subtype: the generator kinds and the load kinds each have to run in this
// order without gaps, starting at their RegUp kind.
const char* const kDeviceReserveEnding[] = {" REG MW Up Control", " REG MW Down Control",
                                            " SPN MW Control", " SUP MW Control"};
// Areas and zones share this table, so both subtype ranges must keep the same order of reserves.
const char* const kSlackReserveEnding[] = {" OPR", " REG Up", " REG Down", " CTG", " SPN %"};

// Builds the part of a slack's description after "Slack-" from the type of the element. An element
// that is null or of a type not tested here gives an empty text.
std::string SlackText(const TKyObject* element, const TKyObject* subElement, int subtype) {
  if (const auto* area = dynamic_cast<const TArea*>(element)) {
    std::string text = "Area " + area->GetName();
    // The range test guards the table index. Any other subtype simply leaves the area name without
    // an ending.
    if (subtype >= KyOPFSubtypeAreaOPR && subtype <= KyOPFSubtypeAreaSPN)
      text += kSlackReserveEnding[subtype - KyOPFSubtypeAreaOPR];
    if (subElement) text += ": " + subElement->whoAmI(1, 0);
    return text;
  }
  if (const auto* zone = dynamic_cast<const TZone*>(element)) {
    std::string text = "Zone " + zone->GetName();
    if (subtype >= KyOPFSubtypeZoneOPR && subtype <= KyOPFSubtypeZoneSPN)
      text += kSlackReserveEnding[subtype - KyOPFSubtypeZoneOPR];
    return text;
  }
  if (const auto* superArea = dynamic_cast<const TSuperArea*>(element)) {
    std::string text = "Superarea " + superArea->GetName();
    if (subElement) text += ": " + subElement->whoAmI(1, 0);
    return text;
  }
  if (const auto* branch = dynamic_cast<const TTRLine*>(element)) {
    // The sub-element decides what a branch slack is about: a transformer there marks it as
    // regulation, while null or any other object leaves a plain line slack.
    const auto* regulator = dynamic_cast<const TTRLine*>(subElement);
    if (regulator && regulator->IsTransformer())
      return "Regulation for Transformer " + branch->GetDescription(1, true);
    return "Line " + branch->GetDescription(1, true);
  }
  if (dynamic_cast<const TInterface*>(element))
    return "Interface " + element->GetDescription(1, false);
  if (dynamic_cast<const TGen*>(element)) {
    std::string text = "Gen " + element->GetDescription(1, false);
    if (subtype == KyOPFSubtypeGenMax) text += " Max";
    if (subtype == KyOPFSubtypeGenMin) text += " Min";
    return text;
  }
  if (dynamic_cast<const TBusLoad*>(element)) {
    std::string text = "Load " + element->GetDescription(1, false);
    if (subtype == KyOPFSubtypeLoadMax) text += " Max";
    if (subtype == KyOPFSubtypeLoadMin) text += " Min";
    return text;
  }
  if (dynamic_cast<const TStudyTrans*>(element))
    return "Area Transaction " + element->GetDescription(1, true);
  if (dynamic_cast<const TDCLine*>(element)) return "DC Line " + element->GetDescription(1, true);
  if (const auto* bus = dynamic_cast<const TBus*>(element)) {
    // A bus slack has two meanings. With a second bus as sub-element it stands for an island,
    // otherwise for the angle of the bus; DisplayScale makes the same distinction.
    if (dynamic_cast<const TBus*>(subElement)) return "Island " + bus->whoAmI(1, 0);
    return "Bus " + bus->GetDescription(1, true) + " Angle";
  }
  return {};
}

}  // namespace

// A line scheduled by current gets a current base: with a display base of 100 and a scheduled
// voltage of 500, 100 * 1000 / 500 = 200. A zero voltage would divide by zero, so it falls back on
// the display base, as the other modes do.
double DCLineControlBase(const TDCLine& line) {
  if (line.GetMode() == KyDCLineModeCurrent && line.GetScheduledVoltage() != 0)
    return GetDisplaySBase() * 1000.0 / line.GetScheduledVoltage();
  return GetDisplaySBase();
}

// ---------------------------------------------------------------------------------------
// TKyLPControl

TKyLPControl::TKyLPControl(TLPVariables* owner, std::uint8_t kind, std::uint8_t subtype,
                           TKyObject* element, int index, double value)
    : TLPVariable(owner, kind, subtype, element, index, value) {}

std::unique_ptr<TLPVariableKey> TKyLPControl::CreateKey(TLPVariableKeyList& list,
                                                        int index) const {
  int code = 0;
  int first = 0;
  int second = 0;
  std::string text;
  GetKey(code, first, second, text);
  auto key = std::make_unique<TLPVariableKey>(&list, index, Kind(), code, first, second,
                                              std::move(text));
  // The key refers back to this control and so starts out matched. The cast is needed because this
  // method is const while the key holds a pointer that can modify the control.
  key->SetMatched(const_cast<TKyLPControl*>(this));
  return key;
}

// Translates the element into numbers and text that can be looked up again in a case. The base
// class fills the fields first, so whatever a branch below does not set, and everything for an
// unlisted element type, keeps the base values. FindKeyedElement reads the same fields back, so
// the two must change together.
void TKyLPControl::GetKey(int& code, int& first, int& second, std::string& text) const {
  TLPVariable::GetKey(code, first, second, text);
  const TKyObject* element = Element();
  const TKyObject* sub = SubElement();
  const auto* island = dynamic_cast<const TBus*>(sub);
  if (const auto* area = dynamic_cast<const TArea*>(element)) {
    code = island ? KyOPFKeyAreaIsland : KyOPFKeyArea;
    first = area->GetNumber();
    // The area number already occupies first, so the island's bus goes into second, with 0 when
    // there is no island.
    second = island ? island->GetBusNum() : 0;
  } else if (const auto* superArea = dynamic_cast<const TSuperArea*>(element)) {
    code = island ? KyOPFKeySuperAreaIsland : KyOPFKeySuperArea;
    // A super area is identified by name in text, which leaves first free for the island's bus.
    // FindKeyedElement therefore reads the island from first here but from second for an area.
    first = island ? island->GetBusNum() : 0;
    text = superArea->GetName();
  } else if (const auto* branch = dynamic_cast<const TTRLine*>(element)) {
    const auto* regulator = dynamic_cast<const TTRLine*>(sub);
    // A regulator key carries the same buses and circuit as the key of its branch, so the code
    // alone tells the two apart.
    code = regulator && regulator->IsTransformer() ? KyOPFKeyRegulator : KyOPFKeyBranch;
    first = branch->GetFromBus() ? branch->GetFromBus()->GetBusNum() : 0;
    second = branch->GetToBus() ? branch->GetToBus()->GetBusNum() : 0;
    text = branch->GetCircuit();
  } else if (const auto* face = dynamic_cast<const TInterface*>(element)) {
    code = KyOPFKeyInterface;
    text = face->GetName();
  } else if (const auto* gen = dynamic_cast<const TGen*>(element)) {
    code = KyOPFKeyGen;
    first = gen->GetBus() ? gen->GetBus()->GetBusNum() : 0;
    text = gen->GetID();
  } else if (const auto* load = dynamic_cast<const TBusLoad*>(element)) {
    code = KyOPFKeyLoad;
    first = load->GetBus() ? load->GetBus()->GetBusNum() : 0;
    text = load->GetID();
  } else if (const auto* trans = dynamic_cast<const TStudyTrans*>(element)) {
    code = KyOPFKeyStudyTrans;
    first = trans->GetExportingArea() ? trans->GetExportingArea()->GetNumber() : 0;
    second = trans->GetImportingArea() ? trans->GetImportingArea()->GetNumber() : 0;
    text = trans->GetID();
  } else if (const auto* line = dynamic_cast<const TDCLine*>(element)) {
    code = KyOPFKeyDCLine;
    first = line->GetRectifierBus() ? line->GetRectifierBus()->GetBusNum() : 0;
    second = line->GetInverterBus() ? line->GetInverterBus()->GetBusNum() : 0;
    text = std::string(1, line->GetCircuitID());
  } else if (const auto* zone = dynamic_cast<const TZone*>(element)) {
    code = KyOPFKeyZone;
    first = zone->GetNumber();
  }
}

// A model that is not a TPowerSystem becomes null in the cast, and FindKeyedElement then answers
// null with subElement cleared.
TKyObject* TKyLPControl::FindKeyedObject(IKyObjectDataModel* model, int code, int first,
                                         int second, const std::string& text,
                                         TKyObject*& subElement) const {
  return FindKeyedElement(dynamic_cast<TPowerSystem*>(model), code, first, second, text,
                          subElement);
}

// The reverse of GetKey: the code selects which of first, second and text are read and how. An
// element that is not found and an unknown code both return null.
TKyObject* TKyLPControl::FindKeyedElement(const TPowerSystem* ps, int code, int first,
                                          int second, const std::string& text,
                                          TKyObject*& subElement) {
  // Cleared before any exit, so the caller does not keep a sub-element from an earlier lookup.
  subElement = nullptr;
  if (!ps) return nullptr;
  switch (code) {
    case KyOPFKeyArea:
    case KyOPFKeyAreaIsland:
      if (code == KyOPFKeyAreaIsland) subElement = ps->GetBusByNumber(second);
      return ps->GetAreaByNumber(first);
    case KyOPFKeySuperArea:
    case KyOPFKeySuperAreaIsland: {
      if (code == KyOPFKeySuperAreaIsland) subElement = ps->GetBusByNumber(first);
      // FindSuperAreaByName also reports a position through this argument; only the returned
      // object is used.
      int index = 0;
      return ps->FindSuperAreaByName(text, index);
    }
    case KyOPFKeyBranch:
    case KyOPFKeyRegulator: {
      const TBus* from = ps->GetBusByNumber(first);
      const TBus* to = ps->GetBusByNumber(second);
      // Both end buses must exist before the branch is sought, and the circuit text is trimmed so
      // that padding does not prevent a match.
      return from && to ? from->FindBranch(to, TrimBlank(text)) : nullptr;
    }
    case KyOPFKeyInterface: return ps->FindInterfaceByName(text);
    case KyOPFKeyGen: {
      const int slot = ps->FindGenIndex(first, text, false);
      // Slot 0 is a valid generator; only a negative slot means that none was found.
      return slot >= 0 ? ps->GetGen(slot) : nullptr;
    }
    // The literal codes 6, 7 and 8 are read as aliases of the load, transaction and DC line codes.
    // The element branches of GetKey assign only the named codes, so these labels matter for
    // reading, not for writing.
    case 6:
    case KyOPFKeyLoad: {
      const TBus* bus = ps->GetBusByNumber(first);
      return bus ? bus->FindLoad(TrimBlank(text)) : nullptr;
    }
    case 7:
    case KyOPFKeyStudyTrans: return ps->FindStudyTransactionByNumbers(first, second, text);
    case 8:
    case KyOPFKeyDCLine:
      // GetKey stores a one-character circuit, so only the first character counts: "12" is looked
      // up as "1", and an empty text as a blank.
      return ps->FindDCLine(first, second, text.empty() ? std::string(" ") : text.substr(0, 1));
    case KyOPFKeyZone: return ps->GetZoneByNumber(first);
    default: return nullptr;
  }
}

void TKyLPControl::Describe(int kind, TKyObject* element, TKyObject* subElement, int subtype,
                            std::string& text) const {
  text = DescribeControl(kind, element, subElement, subtype);
}

// Static, so a control can be described from its parts before it exists. A null element or an
// unknown kind gives an empty text. ParseDescription reads some of these endings back, so changed
// wording has to be matched there.
std::string TKyLPControl::DescribeControl(int kind, const TKyObject* element,
                                          const TKyObject* subElement, int subtype) {
  if (!element) return {};
  switch (kind) {
    case KyOPFControlGenMW:
      if (subtype == KyOPFSubtypeGenMax) return "Gen " + ElementText(element) + " Max Reserve Limit";
      if (subtype == KyOPFSubtypeGenMin) return "Gen " + ElementText(element) + " Min Reserve Limit";
      return "Gen " + ElementText(element) + " MW Control";
    case KyOPFControlLoadMW: return "Load " + ElementText(element) + " MW Control";
    case KyOPFControlPhaseShifter: return "PS Control " + element->GetDescription(1, true);
    case KyOPFControlAreaPurchase:
      // The same kind covers area reserves and transactions. A subtype in the reserve range
      // selects the reserve texts and keeps the index within the table; every other subtype is
      // described as a transaction.
      if (subtype >= KyOPFSubtypeAreaOPR && subtype <= KyOPFSubtypeAreaSPN) {
        const auto* area = dynamic_cast<const TArea*>(element);
        // The element need not be an area, so the cast may fail and the general element text then
        // stands in for the name.
        return "Area " + (area ? area->GetName() : ElementText(element)) +
               kAreaReserveEnding[subtype - KyOPFSubtypeAreaOPR];
      }
      return "Area Transaction Control from " + ElementText(element);
    case KyOPFControlDCLine: return "DC Line " + ElementText(element) + " Control";
    case KyOPFControlZonePurchase:
      if (subtype >= KyOPFSubtypeZoneOPR && subtype <= KyOPFSubtypeZoneSPN) {
        const auto* zone = dynamic_cast<const TZone*>(element);
        return "Zone " + (zone ? zone->GetName() : ElementText(element)) +
               kZoneReserveEnding[subtype - KyOPFSubtypeZoneOPR];
      }
      // Zones have no transaction form, so a subtype outside the reserve range has no description.
      return {};
    case KyOPFControlGenRegUp:
    case KyOPFControlGenRegDown:
    case KyOPFControlGenSpin:
    case KyOPFControlGenSupp:
      // The kind's distance from the first generator reserve kind selects the ending: a distance
      // of 2 gives " SPN MW Control".
      return "Gen " + ElementText(element) + kDeviceReserveEnding[kind - KyOPFControlGenRegUp];
    case KyOPFControlLoadRegUp:
    case KyOPFControlLoadRegDown:
    case KyOPFControlLoadSpin:
    case KyOPFControlLoadSupp:
      return "Load " + ElementText(element) + kDeviceReserveEnding[kind - KyOPFControlLoadRegUp];
    case KyOPFControlSlack: return "Slack-" + SlackText(element, subElement, subtype);
    default: return {};
  }
}

namespace {

std::string UpperText(std::string text) {
  // The cast to unsigned char is needed because std::toupper is undefined for negative values,
  // which a plain char can hold for non-ASCII text.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The text before the last of the patterns found in Text (the kind of that pattern), or the
// text before Plain (kind PlainKind) when none is found.
std::string CutBeforeEnding(const std::string& text, const std::vector<std::pair<std::string, int>>& patterns,
                            const std::string& plain, int plainKind, int& kind) {
  std::size_t at = std::string::npos;
  kind = plainKind;
  // When several patterns occur, the one latest in the list wins, not the one furthest right in
  // the text. For " 5 #1 REG MW UP CONTROL" the match is at position 6, and the trimmed result is
  // "5 #1".
  for (const auto& [pattern, patternKind] : patterns) {
    const std::size_t p = text.find(pattern);
    if (p != std::string::npos) {
      at = p;
      kind = patternKind;
    }
  }
  // If the plain ending is missing too, at stays npos and substr keeps the whole text, so a
  // description without an ending is still accepted with plainKind.
  if (at == std::string::npos) at = text.find(plain);
  return TrimBlank(text.substr(0, at));
}

// "bus#ID" (the bus by its description) and the device of that ID there.
template <typename Find>
TKyObject* DeviceByText(const std::string& text, TPowerSystem* ps, Find find) {
  // The search runs from the right, so a '#' inside the bus description does not split it. Without
  // any '#', the whole text is the bus and the ID stays empty, which the callers' lambdas replace
  // with "1".
  const std::size_t hash = text.rfind('#');
  std::string busText = TrimBlank(text.substr(0, hash));
  const std::string id = hash == std::string::npos ? std::string() : TrimBlank(text.substr(hash + 1));
  int style = 0;
  TBus* bus = TBus::FindByDescription(busText, style, ps);
  return bus ? find(*bus, id) : nullptr;
}

}  // namespace

// Recognizes generator, load and phase shifter controls by their prefix, ignoring case. The text
// between prefix and ending names the device. subElement is always null on return, since none of
// these forms carries one.
TKyObject* TKyLPControl::ParseDescription(const std::string& text, TPowerSystem* ps,
                                          TKyObject*& subElement, int& kind) {
  subElement = nullptr;
  kind = 0;
  if (!ps) return nullptr;
  const std::string upper = UpperText(TrimBlank(text));
  auto starts = [&](const char* prefix) { return upper.rfind(prefix, 0) == 0; };
  // Both the reserve endings Describe writes and the older word order read back.
  auto reserves = [](int first) {
    // The offsets must follow the order of the reserve kinds, up, down, spin and supplemental,
    // just as kDeviceReserveEnding does. Both word orders of a reserve map to the same kind.
    return std::vector<std::pair<std::string, int>>{
        {"REG MW UP CONTROL", first},      {"MW REG UP CONTROL", first},
        {"REG MW DOWN CONTROL", first + 1}, {"MW REG DOWN CONTROL", first + 1},
        {"SPN MW CONTROL", first + 2},     {"MW SPN CONTROL", first + 2},
        {"SUP MW CONTROL", first + 3},     {"MW SUP CONTROL", first + 3}};
  };
  TKyObject* element = nullptr;
  if (starts("GEN")) {
    const std::string rest = CutBeforeEnding(upper.substr(3), reserves(KyOPFControlGenRegUp), "MW CONTROL",
                                             KyOPFControlGenMW, kind);
    element = DeviceByText(rest, ps, [ps](TBus& bus, const std::string& id) -> TKyObject* {
      const int slot = ps->FindGenIndex(bus.GetBusNum(), id.empty() ? "1" : id, false);
      return slot >= 0 ? ps->GetGen(slot) : nullptr;
    });
  } else if (starts("LOAD")) {
    const std::string rest = CutBeforeEnding(upper.substr(4), reserves(KyOPFControlLoadRegUp), "MW CONTROL",
                                             KyOPFControlLoadMW, kind);
    element = DeviceByText(rest, ps, [](TBus& bus, const std::string& id) -> TKyObject* {
      return bus.FindLoad(id.empty() ? "1" : id);
    });
  } else if (starts("PS CONTROL") || starts("PS")) {
    kind = KyOPFControlPhaseShifter;
    // "PS CONTROL" also starts with "PS", so the longer prefix is tested first to drop all 10
    // characters; otherwise "CONTROL" would stay in the branch text.
    element = TTRLine::FindByDescriptionText(TrimBlank(upper.substr(starts("PS CONTROL") ? 10 : 2)), ps);
  }
  // kind was set from the wording before the device was sought. Clearing it here means that a
  // nonzero kind always comes with an element.
  if (!element) kind = 0;
  return element;
}

// The factor depends on the kind and, for DC lines and slacks, on the element too. Kinds that have
// no base of their own, such as phase shifters, get 1.
double TKyLPControl::DisplayScale() const {
  switch (Kind()) {
    case KyOPFControlGenMW:
    case KyOPFControlLoadMW:
    case KyOPFControlAreaPurchase:
    case KyOPFControlZonePurchase: return GetSBase();
    case KyOPFControlDCLine: {
      const auto* line = dynamic_cast<const TDCLine*>(Element());
      // Using DCLineControlBase keeps the scale in step with the line's mode: a line scheduled by
      // current gets the current base, not the power base.
      return line ? DCLineControlBase(*line) : GetDisplaySBase();
    }
    case KyOPFControlSlack: {
      const TKyObject* e = Element();
      // A bus slack takes the power base only when its sub-element is also a bus, the island case.
      // A bus angle slack falls through to 1.
      if (dynamic_cast<const TArea*>(e) || dynamic_cast<const TSuperArea*>(e) ||
          dynamic_cast<const TTRLine*>(e) || dynamic_cast<const TInterface*>(e) ||
          dynamic_cast<const TGen*>(e) || dynamic_cast<const TStudyTrans*>(e) ||
          dynamic_cast<const TZone*>(e) ||
          (dynamic_cast<const TBus*>(e) && dynamic_cast<const TBus*>(SubElement())))
        return GetSBase();
      return 1.0;
    }
    default:
      // This range test relies on the generator and load reserve kinds being numbered
      // consecutively, from KyOPFControlGenRegUp to KyOPFControlLoadSupp.
      return Kind() >= KyOPFControlGenRegUp && Kind() <= KyOPFControlLoadSupp ? GetSBase() : 1.0;
  }
}

double TKyLPControl::OptimalityTolerance(double /*tolerance*/) const {
  // The LP stops only where no move of any control lowers the cost by more than 1e-6 $/MWh;
  // the coarse steps serve the AC passes while their rows still move with the dispatch.
  const auto* array = dynamic_cast<const TKyLPControlArray*>(Owner());
  // The owner decides between fine and coarse steps. A control whose owner is not a
  // TKyLPControlArray always gets the fine tolerance.
  if (!array || !array->CoarseOptimality()) return kKyOPFOptimalityTolerance;
  const int kind = Kind();
  if (kind == KyOPFControlGenMW || kind == KyOPFControlLoadMW || kind == KyOPFControlDCLine ||
      (kind >= KyOPFControlGenRegUp && kind <= KyOPFControlLoadSupp))
    return 0.01;
  if (kind == KyOPFControlPhaseShifter) return 0.005;
  return 0.04;
}

// ---------------------------------------------------------------------------------------
// TKyLPControlArray

TKyLPControlArray::TKyLPControlArray(int /*capacity*/, TPowerSystem* ps) : ps_(ps) {}

TKyLPControlArray::~TKyLPControlArray() = default;

// Positions count from 1. A variable of another type gives null, which is why the loops in this
// class test each result.
TKyLPControl* TKyLPControlArray::Control(int i) const {
  return dynamic_cast<TKyLPControl*>(Get(i));
}

// With search set, the first control of the same element is returned whatever its kind or subtype,
// and kind, value and subtype are then ignored. To put a second control on an element, such as a
// reserve beside its MW control, call with search false.
TKyLPControl* TKyLPControlArray::AddOrFindControl(bool search, std::uint8_t kind, double value,
                                                  TKyObject* element, std::uint8_t subtype) {
  if (search) {
    for (int i = 1; i <= Count(); ++i)
      if (TKyLPControl* control = Control(i); control && control->Element() == element)
        return control;
  }
  // The new control takes the position it is about to get, so Count() has to be read before Add:
  // in a list of 4 it becomes 5.
  auto control = std::make_unique<TKyLPControl>(this, kind, subtype, element, Count() + 1, value);
  return static_cast<TKyLPControl*>(Add(std::move(control)));
}

// The type code has already been read from the stream and decides who reads the rest; other codes
// go to the base class.
bool TKyLPControlArray::ReadVariable(TKyStream& stream, int version, std::int32_t typeCode,
                                     IKyObjectDataModel* model, std::string* errorText) {
  if (typeCode != KyLPControlTypeCode)
    return TLPVariables::ReadVariable(stream, version, typeCode, model, errorText);
  auto control = std::make_unique<TKyLPControl>(this, 0, 0, nullptr, Count() + 1, 0.0);
  // Elements are resolved in the given model, or in the list's own case when there is none. On
  // failure the unfinished control is destroyed and the list stays as it was.
  if (!control->LoadFromStream(stream, version, model ? model : ps_, errorText)) return false;
  Add(std::move(control));
  return true;
}

// Writes the type code ahead of the variable's own data, the order ReadVariable depends on, and
// also hands the code back to the caller.
void TKyLPControlArray::ItemTypeOf(TKyStream& stream, int version, int extra,
                                   std::int32_t& typeCode, const TLPVariable& variable) const {
  if (dynamic_cast<const TKyLPControl*>(&variable) == nullptr) {
    TLPVariables::ItemTypeOf(stream, version, extra, typeCode, variable);
    return;
  }
  typeCode = KyLPControlTypeCode;
  stream.WriteValue(typeCode);
  variable.SaveToStream(stream, version, extra);
}

void TKyLPControlArray::RestoreAllStepLimits() {
  for (int i = 1; i <= Count(); ++i)
    if (TKyLPControl* control = Control(i)) {
      // The sensitivity is cleared on every control, including those without a step limit, for
      // which RestoreStep does nothing.
      control->SetOwnBranchSensitivity(0);
      control->RestoreStep();
    }
}

bool TKyLPControlArray::AnyAtStepLimit() const {
  for (int i = 1; i <= Count(); ++i)
    if (const TKyLPControl* control = Control(i); control && control->AtStepLimit()) return true;
  return false;
}

// Confines the control to a window of limit on either side of its present value by rebuilding its
// cost segments. With value 1.0, limit 0.2 and segments 0 to 0.9 and 0.9 to 2.0, the window keeps
// 0.8 to 0.9 and 0.9 to 1.2, with penalty segments outside. RestoreStep undoes this.
void TKyLPControl::LimitStep(double limit) {
  // Undoing an earlier limit first makes the new window cut the original segments; otherwise
  // repeated calls would cut ones already shrunk and the originals would be lost.
  RestoreStep();
  // Written as a negation so that a NaN limit is rejected along with zero and negative ones. The
  // control is then left without a step limit.
  if (SegmentCount() == 0 || !(limit > 0)) return;
  // The penalty of the control's own limits (its artificial segments), else the OPF's.
  double penalty = 0;
  for (int k = 0; k < SegmentCount(); ++k)
    if (const TLPVariableCostSegment* s = GetSegment(k); s->Artificial())
      penalty = std::max(penalty, std::abs(s->Cost()));
  if (penalty == 0) penalty = 4 * KyOPFViolationCostScale();
  stepLow_ = Value() - limit;
  stepHigh_ = Value() + limit;
  keptSegments_.clear();
  // The segments are copied by value before ClearSegments removes them, because the rebuilding
  // below and RestoreStep both need them.
  for (int k = 0; k < SegmentCount(); ++k) {
    const TLPVariableCostSegment* s = GetSegment(k);
    keptSegments_.push_back({s->Artificial(), s->LowerSide(), s->Cost(), s->Minimum(), s->Maximum()});
  }
  // Relies on the segments being in ascending order, so that the first minimum and the last
  // maximum bound the whole range.
  const double first = keptSegments_.front().Minimum, last = keptSegments_.back().Maximum;
  // Records how much range the window removed on each side. Where the window reaches past the
  // range the difference is negative and counts as 0: a range ending at 1.1 with a window ending
  // at 1.2 gives 0, not -0.1.
  shrunkDown_ = static_cast<float>(std::max(0.0, stepLow_ - first));
  shrunkUp_ = static_cast<float>(std::max(0.0, last - stepHigh_));
  ClearSegments();
  // The slope is negative below the window and positive above it, so leaving it on either side
  // raises the cost. The limit is thus a price, not a hard bound, and the LP can still pass it.
  AddSegment(true, true, -penalty, -KyLPInfinity, stepLow_);
  for (const TKeptSegment& s : keptSegments_) {
    // Each segment is cut to its overlap with the window. Those outside it or of zero width are
    // dropped, while the control's own artificial segments stay where they overlap.
    const double low = std::max(s.Minimum, stepLow_), high = std::min(s.Maximum, stepHigh_);
    if (high > low) AddSegment(s.Artificial, s.LowerSide, s.Cost, low, high);
  }
  AddSegment(true, false, penalty, stepHigh_, KyLPInfinity);
  stepLimited_ = true;
  // The segments were rebuilt, so the place of the value among them has to be found again.
  LocateBreakPoint(Value(), 1e-10);
}

// Puts the kept segments back in their original order and reports whether there was a limit to
// undo. The value itself is not reset, so a move made under the limit remains.
bool TKyLPControl::RestoreStep() {
  if (!stepLimited_) return false;
  ClearSegments();
  for (const TKeptSegment& s : keptSegments_) AddSegment(s.Artificial, s.LowerSide, s.Cost, s.Minimum, s.Maximum);
  keptSegments_.clear();
  stepLimited_ = false;
  shrunkDown_ = shrunkUp_ = 0;
  LocateBreakPoint(Value(), 1e-10);
  return true;
}

bool TKyLPControl::AtStepLimit() const {
  constexpr double kAtEnd = 1e-9;
  // The flag is tested first because RestoreStep leaves the old window ends in place. The
  // comparisons also catch values beyond the window, which its penalty segments permit.
  return stepLimited_ && (Value() <= stepLow_ + kAtEnd || Value() >= stepHigh_ - kAtEnd);
}

void TKyLPControlArray::RestoreAllGenBids() {
  // Each TKyLPControl is passed on whatever its kind, so telling which ones have bids to restore
  // is up to RestoreGenBids.
  for (int i = 1; i <= Count(); ++i)
    if (TKyLPControl* control = Control(i)) TKyLPControl::RestoreGenBids(*control);
}

}  // namespace ky
