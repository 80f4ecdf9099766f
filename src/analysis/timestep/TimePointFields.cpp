// The field protocol of a time point. Per-element fields address the list's object unions
// by 1-based location: location n of a load field is the n-th load of the union of loads,
// so that one grid row per point shows one column per load of the whole run.
#include <algorithm>
#include <cmath>

#include "analysis/timestep/TimePoint.h"
#include "analysis/timestep/TimePointList.h"
#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/DateTimeText.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/groups/Area.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/SuperArea.h"
#include "network/groups/Zone.h"
#include "network/interfaces/Interface.h"
#include "objects/BasicObj.h"
#include "objects/KyObjectText.h"
#include "options/EnvironmentOptions.h"
#include "options/SolutionOptions.h"

namespace ky {

namespace {

using U = TKyTimePointUnion;

// Field types.
enum : std::uint16_t {
  // The numbers are the field types under which callers ask the point for a value. They serve as
  // case labels in the switches below, so two fields that meet in one switch need different
  // numbers, and changing a number changes what every caller of that field type gets.
  kLoadMW = 12, kLoadMvar = 13, kGenMW = 14, kBusMC = 29, kSumLoadMW = 40, kSumLoadMvar = 41,
  kSumGenMW = 42, kInterchange = 46, kGenMWPlain = 93, kGenMax = 95, kLineStatus = 119,
  kTieMW = 132, kLineMC = 140, kFinalGenMW = 254, kUnconstrainedGenMW = 255, kDeltaGenMW = 256,
  kSkip = 205, kProcessed = 206, kSolved = 207, kHourCost = 375, kInterfaceMC = 386,
  kDate = 774, kHour = 775, kNumLoads = 777, kNumGens = 778, kNumTies = 779, kTieMode = 801,
  kStoredGenMW = 802, kSolType = 808, kResults = 811, kGenMaxTotal = 863, kNumBuses = 875,
  kAreaLoad = 900, kZoneLoad = 2496, kLPIterations = 933, kFlowSum = 934, kFlowError = 935,
  kBranchViol = 938, kInterfaceViol = 939, kVoltViol = 940, kViol = 941, kShuntMvar = 942,
  kTap = 943, kPhase = 944, kStoredGenMvar = 945, kTimePointFieldsBindCtg = 950, kUnenforce = 960,
  kLineUnenforce = 961, kInterfaceUnenforce = 962, kVoltUnenforce = 963, kAreaUnenforce = 964,
  kUnsolvable = 966, kTieActual = 989, kTieError = 990, kCRArea = 1041, kCRBus = 1042,
  kCRGen = 1043, kCRInterface = 1044, kCRLine = 1045, kCRSuperArea = 1047, kCRZone = 1048,
  kCRTransformer = 1060, kCRInjectionGroup = 1081, kCROwner = 1264, kPreScript = 1375,
  kPostScript = 1376, kRunCtgs = 2171
};

// Membership here decides whether the point answers a field itself. The descriptor builds its
// field definitions from this table and IsOwnField searches it, so a constant added to the enum
// but left out here goes to the TKyObject versions of the read and write methods, even if the
// switches below handle it.
constexpr std::uint16_t kAllFields[] = {
    kLoadMW, kLoadMvar, kGenMW, kFinalGenMW, kUnconstrainedGenMW, kDeltaGenMW, kBusMC,
    kSumLoadMW, kSumLoadMvar, kSumGenMW, kInterchange, kGenMWPlain, kGenMax, kLineStatus, kTieMW,
    kTieActual, kTieError, kLineMC, kInterfaceMC, kSkip, kProcessed, kSolved, kHourCost, kDate,
    kHour, kNumLoads, kNumGens, kNumTies, kTieMode, kStoredGenMW, kSolType, kResults,
    kGenMaxTotal, kNumBuses, kAreaLoad, kZoneLoad, kLPIterations, kFlowSum, kFlowError,
    kBranchViol, kInterfaceViol, kVoltViol, kViol, kShuntMvar, kTap, kPhase, kStoredGenMvar,
    kTimePointFieldsBindCtg, kUnenforce, kLineUnenforce, kInterfaceUnenforce, kVoltUnenforce, kAreaUnenforce,
    kUnsolvable, kCRArea, kCRBus, kCRGen, kCRInterface, kCRLine, kCRSuperArea, kCRZone,
    kCRTransformer, kCRInjectionGroup, kCROwner, kPreScript, kPostScript, kRunCtgs};

// Fields the point answers but does not offer.
bool NotOffered(std::uint16_t f) {
  // These fields stay in kAllFields, so reading them works as usual. SGGetFieldAvail is the one
  // place that asks this function, and it answers them with an empty text.
  switch (f) {
    case kGenMWPlain: case kLineStatus: case kTieMode: case kTimePointFieldsBindCtg: case kUnenforce:
    case kLineUnenforce: case kInterfaceUnenforce: case kVoltUnenforce: case kAreaUnenforce:
    case kUnsolvable: case kTieActual: case kTieError:
      return true;
    default:
      return false;
  }
}

// A linear search over a short fixed table. The field methods of the point start with this test,
// or reach it through the inherited call, before they look at the field number in their own
// switch.
bool IsOwnField(std::uint16_t f) {
  return std::find(std::begin(kAllFields), std::end(kAllFields), f) != std::end(kAllFields);
}

// Fields that a grid, file or script may write.
bool IsEditable(std::uint16_t f) {
  // Three places rely on this list: the authority level in the descriptor, EnterAuthorityLevel and
  // the early refusal in PutDataText. A field added here also needs a branch in PutDataText, or
  // its text goes through the general number path and ends in a default that stores nothing.
  switch (f) {
    case kLoadMW: case kLoadMvar: case kGenMW: case kGenMWPlain: case kGenMax: case kLineStatus:
    case kTieMW: case kSkip: case kTieMode: case kSolType: case kAreaLoad: case kPreScript:
    case kPostScript: case kRunCtgs: case kZoneLoad:
      return true;
    default:
      return false;
  }
}

// The custom result kind of a field; -1 for another field.
int CustomKind(std::uint16_t f) {
  // The result doubles as an index into CustomResults, both in the list, where it picks the column
  // definitions, and in the point, where it picks the values. Callers must therefore test for a
  // negative result before they use it.
  switch (f) {
    case kCRArea: return static_cast<int>(TKyCustomResultKind::Area);
    case kCRBus: return static_cast<int>(TKyCustomResultKind::Bus);
    case kCRGen: return static_cast<int>(TKyCustomResultKind::Gen);
    case kCRInterface: return static_cast<int>(TKyCustomResultKind::Interface);
    case kCRLine: return static_cast<int>(TKyCustomResultKind::Line);
    case kCRSuperArea: return static_cast<int>(TKyCustomResultKind::SuperArea);
    case kCRZone: return static_cast<int>(TKyCustomResultKind::Zone);
    case kCRTransformer: return static_cast<int>(TKyCustomResultKind::Transformer);
    case kCRInjectionGroup: return static_cast<int>(TKyCustomResultKind::InjectionGroup);
    case kCROwner: return static_cast<int>(TKyCustomResultKind::Owner);
    default: return -1;
  }
}

// The union whose n-th object a per-element field's location names.
bool UnionOf(std::uint16_t f, U& which) {
  // Fields that share a union share their column numbering: location 3 of kLoadMW and of kLoadMvar
  // is the same load, and the four generator output fields line up in the same way. When the
  // result is false, which is left as it was, so callers must not use it then.
  switch (f) {
    case kLoadMW: case kLoadMvar: which = U::Loads; return true;
    case kGenMW: case kFinalGenMW: case kUnconstrainedGenMW: case kDeltaGenMW:
      which = U::GenMW; return true;
    case kBusMC: which = U::BusLMP; return true;
    case kGenMax: which = U::GenMaxMW; return true;
    case kLineStatus: which = U::LineStatus; return true;
    case kTieMW: case kTieActual: case kTieError: which = U::TieFlows; return true;
    case kLineMC: which = U::BindingBranches; return true;
    case kInterfaceMC: which = U::BindingInterfaces; return true;
    case kStoredGenMW: which = U::StoredGenMW; return true;
    case kAreaLoad: which = U::AreaLoads; return true;
    case kZoneLoad: which = U::ZoneLoads; return true;
    case kShuntMvar: which = U::StoredShuntMvar; return true;
    case kTap: which = U::StoredTaps; return true;
    case kPhase: which = U::StoredPhases; return true;
    case kStoredGenMvar: which = U::StoredGenMvar; return true;
    default: return false;
  }
}

// Power values are held in per unit and shown in MW or Mvar. Reading multiplies by this base and
// writing divides by it: with a base of 100, a typed 150 is stored as 1.5 and comes back as 150.
double SBase() { return GetSBase(); }

// The entry of Object in List (its first one for a list that may hold several).
const TKyCompactDataListObject* EntryOf(const TKyCompactDataList& list, const TKyObject* object) {
  // A null object is what ColumnObject gives for a location outside the union. Answering null here
  // lets such a cell read as zero through ValueOf, without a test at each caller.
  if (!object) return nullptr;
  // Sorted lists are searched by Find, which sets at to the position of a hit. That hit may be any
  // one of several equal entries, hence the walk back to the first.
  if (list.Sorted()) {
    int at = 0;
    if (!list.Find(object, at)) return nullptr;
    // A list of binding entries may hold an object more than once: its first entry.
    while (at > 0 && list.ObjectAt(at - 1) == object) --at;
    return list.Item(at);
  }
  // An unsorted list is scanned from the front, so here too the first entry of the object wins.
  for (int i = 0; i < list.Count(); ++i)
    if (list.ObjectAt(i) == object) return list.Item(i);
  return nullptr;
}

// The cast is unchecked, so the entry must come from a list whose entries carry a single value.
// BranchStatuses holds integer entries and is read through LineStatusClosed instead. A missing
// entry counts as 0.
float ValueOf(const TKyCompactDataListObject* e) {
  return e ? static_cast<const TKyOneSingleObject*>(e)->Value : 0.0F;
}
// Two unrelated entry classes carry a second value: that of the loads, where it is the Mvar part,
// and that of the tie flows, where it is the actual flow. Both are tried in turn, and an entry of
// another class gives 0.
float Value2Of(const TKyCompactDataListObject* e) {
  if (!e) return 0.0F;
  if (const auto* two = dynamic_cast<const TKyTwoSingleObject*>(e)) return two->Value2;
  if (const auto* tie = dynamic_cast<const TKyTwoSingleObjectSecondKyObject*>(e)) return tie->Value2;
  return 0.0F;
}

std::string YesNo(bool value) { return KyBooleanToYesNo(value); }

// The text read as a real, thousand separators removed; none when it is no number.
std::optional<double> ReadReal(const std::string& text) {
  // Separators go first, then blanks, so " 1,250.5 " is read as 1250.5. An empty result keeps
  // unreadable text apart from a genuine 0, which PutDataText depends on to leave the stored value
  // alone.
  double value = 0;
  if (!StringClass::TryValToDouble(TrimCopy(RemoveThousandSeparators(text)), value))
    return std::nullopt;
  return value;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Descriptor

const TKyOPFTimePointClass& TKyOPFTimePoint::StaticClass() {
  // The descriptor is a function-local static: the lambda fills the specification on the first
  // call, and later calls return the same object. Calling the parent's StaticClass inside the
  // lambda makes sure the parent descriptor exists before this one is built.
  static const TKyOPFTimePointClass cls([] {
    TKyObjectClassSpec spec;
    spec.ClassName = "TKyOPFTimePoint";
    spec.Parent = &TKyObject::StaticClass();
    for (const std::uint16_t f : kAllFields) {
      TKyFieldDef d;
      d.FieldType = f;
      d.ValueType = TKyFieldValueType::Text;
      // The limits match the cases in NumericValue: interchange has locations 0 to 2 (desired,
      // actual, difference) and the hour cost 0 to 4. A new location in either switch needs a new
      // limit here.
      d.HighestLocation = f == kInterchange ? 2 : f == kHourCost ? 4 : 0;
      // The number of columns of a per-element field depends on the unions of the loaded list,
      // which are not known when this static descriptor is built, so no fixed limit is enforced.
      d.AllowsAnyLocation = true;
      d.AuthorityLevel = IsEditable(f) ? KyAuthorityEditable : KyAuthorityNever;
      spec.Fields.push_back(std::move(d));
    }
    return spec;
  }());
  return cls;
}

std::u16string TKyOPFTimePointClass::SGGetFieldAvail(std::uint16_t fieldType, int location,
                                                     int& highestLocation,
                                                     const IKyObjectDataModel* model) const {
  // The ownership test comes first so that a field of the parent class is passed on with its own
  // answer.
  if (IsOwnField(fieldType) && NotOffered(fieldType)) {
    highestLocation = 0;
    return {};
  }
  return TKyObjectClass::SGGetFieldAvail(fieldType, location, highestLocation, model);
}

namespace {

// A header part of the time point's captions.
std::string H(std::string_view key) { return WideToUTF8(GetFieldHeader("KyOPFTimePoint", key)); }

// The text by which headers name an element (numbers, as the look-ups read them).
std::string ElementText(const TKyObject& object) { return object.whoAmI(1, 0); }

// The leading blank matters: the column text look-ups cut " MW" and " MVAR" including the blank,
// from an upper-cased copy of the header. Changing these texts means changing the look-ups too.
const char* kMW = " MW";
const char* kMvar = " Mvar";

}  // namespace

std::u16string TKyOPFTimePointClass::SGGetColHeader(std::uint16_t fieldType, int location,
                                                    const IKyObjectDataModel* model) const {
  // A model that is not a power system, or has no time point list, leaves list null. The headers
  // then come from the parent class, except for the contingency columns, which are empty.
  const auto* ps = dynamic_cast<const TPowerSystem*>(model);
  const TKyOPFTimePointList* list = ps ? ps->TimePointList() : nullptr;
  // Each location stands for one name in the list's BindingContingencyNames, counted from 1, and
  // the header is that name alone. NumericValue uses the same numbering to count the entries under
  // it.
  if (fieldType == kTimePointFieldsBindCtg) {
    if (list && location >= 1 &&
        location <= static_cast<int>(list->BindingContingencyNames.size()))
      return UTF8ToWide(list->BindingContingencyNames[static_cast<std::size_t>(location - 1)]);
    return {};
  }
  // A custom result column shows one field of one object. The list resolves the location to the
  // object, its field and that field's location, and the object's own class then supplies the
  // second half of the header.
  if (const int kind = CustomKind(fieldType); kind >= 0 && list) {
    TKyObject* object = nullptr;
    int field = 0;
    int fieldLocation = 0;
    if (!list->CustomResultCell(location, list->CustomResults[kind], object, field,
                                fieldLocation) || !object)
      return {};
    std::string id;
    // The user's choice of identification picks the whoAmI style; a value other than 1 or 2 falls
    // back to the style that ElementText uses as well.
    switch (list->ResultsIdentifyBy) {
      case 1: id = object->whoAmI(0, 0); break;
      case 2: id = object->whoAmI(3, 0); break;
      default: id = object->whoAmI(1, 0); break;
    }
    return UTF8ToWide(id + " ") +
           object->Class().SGGetColHeader(static_cast<std::uint16_t>(field), fieldLocation, model);
  }
  U which{};
  const TKyObject* object = nullptr;
  // Locations count from 1 and the union from 0, so location 1 becomes index 0. The range test at
  // the low end comes first, as location 0 would otherwise ask for index -1.
  if (list && location >= 1 && UnionOf(fieldType, which))
    object = list->Union(which).ObjectAt(location - 1);
  // With no element to name, whether the field is not per element or the location lies outside the
  // union, the parent's general header is used.
  if (!object) return TKyObjectClass::SGGetColHeader(fieldType, location, model);
  const std::string text = ElementText(*object);
  std::string header;
  switch (fieldType) {
    case kLoadMW: header = H("Bus") + text + kMW; break;
    case kLoadMvar: header = H("Bus") + text + kMvar; break;
    case kGenMW: case kFinalGenMW: case kUnconstrainedGenMW: case kDeltaGenMW: case kStoredGenMW:
      header = H("Gen") + text + kMW;
      break;
    case kStoredGenMvar: header = H("Gen") + text + kMvar; break;
    case kBusMC: header = H("Bus") + text; break;
    case kGenMax: header = H("Gen") + text + H("GenMax") + "MW"; break;
    case kLineStatus: case kLineMC: case kInterfaceMC: header = text; break;
    case kTieMW: case kTieActual: case kTieError: {
      const std::string prefix = fieldType == kTieActual ? H("LineSolved")
                                 : fieldType == kTieError ? H("LineError")
                                                          : std::string();
      // For tie flows the union keeps a second object beside each element: the bus at which the
      // flow is measured. It decides from which end the branch is described.
      const TKyObject* bus = list->Union(which).SecondObjectAt(location - 1);
      if (const auto* branch = dynamic_cast<const TTRLine*>(object)) {
        // Written from the measurement bus's side.
        const bool fromEnd = !bus || bus == branch->GetFromBus();
        // When the bus is unknown or is the from bus, the normal text stands; otherwise the branch
        // is asked for its text seen from the other end. The direction matters because
        // FindBranchByColumnText recovers the measurement bus from it.
        header = prefix + H("Tie") + (fromEnd ? text : branch->whoAmI(1, -1));
      } else {
        // This cast is unchecked: an object in the tie flow union that is no branch must be an
        // interface.
        header = prefix + H("LineTieInterface") + static_cast<const TInterface*>(object)->GetName();
      }
      break;
    }
    case kAreaLoad: case kZoneLoad: header = text + H("Load") + "MW"; break;
    case kShuntMvar: header = H("SwitchedShunt") + text + kMvar; break;
    case kTap: header = H("Transformer") + text + H("TransformerTap"); break;
    case kPhase: header = H("Transformer") + text + H("TransformerPhase"); break;
    default: return TKyObjectClass::SGGetColHeader(fieldType, location, model);
  }
  return UTF8ToWide(header);
}

std::u16string TKyOPFTimePointClass::sgGetFieldDescription(std::uint16_t fieldType,
                                                           int location) const {
  return TKyObjectClass::sgGetFieldDescription(fieldType, location);
}

// ---------------------------------------------------------------------------------------
// Elements from column texts

namespace {

// The text after the first Word (upper-cased text), or the whole text without it.
std::string After(const std::string& upper, std::string_view word) {
  // The word must be given in upper case, as the search is exact. A text without the word comes
  // back whole, so "BUS 5#1 MW" and "5#1 MW" lead to the same load.
  const std::size_t at = upper.find(word);
  return at == std::string::npos ? upper : upper.substr(at + word.size());
}

// Cuts a trailing unit word; true when it was there.
bool CutSuffix(std::string& text, std::string_view suffix) {
  // The size is tested first because the subtraction below it is unsigned and would wrap for a
  // text shorter than the suffix.
  if (text.size() < suffix.size() || text.compare(text.size() - suffix.size(), suffix.size(),
                                                  suffix) != 0)
    return false;
  text.erase(text.size() - suffix.size());
  return true;
}

// "bus#ID" (the bus in any of its description styles).
TBus* BusOfDescription(std::string text, TPowerSystem& ps) {
  text = TrimCopy(text);
  // The style follows from the shape of the text: "12" has no parenthesis and gives style 1,
  // "NORTH (12)" gives 2, and "12 (NORTH)", which starts with a digit, gives 3.
  int style = 1;
  if (const std::size_t open = text.find('('); open != std::string::npos)
    style = (open > 0 && text[0] >= '0' && text[0] <= '9') ? 3 : 2;
  return TBus::FindByDescription(text, style, &ps);
}

}  // namespace

TKyObject* FindLoadByColumnText(std::string_view text, TPowerSystem& ps, bool* mvar) {
  // As an example, "Bus 5#1 MW" becomes "5#1 MW" here and "5#1" once the unit is cut; the bus is
  // then looked up from "5" and the load from "1". Working in upper case makes the prefix and unit
  // match in any spelling of case.
  std::string rest = TrimCopy(After(UpperTrim(text), "BUS "));
  const bool isMvar = CutSuffix(rest, " MVAR");
  if (!isMvar) CutSuffix(rest, " MW");
  // The unit is reported even when no load is found later, because it is set before the look-ups.
  // PutDataText uses it to choose between the MW and Mvar half of the load entry.
  if (mvar) *mvar = isMvar;
  const std::size_t hash = rest.find('#');
  TBus* bus = BusOfDescription(rest.substr(0, hash), ps);
  if (!bus) return nullptr;
  // Without an ID the first load of the bus is meant, and a bus without loads gives null.
  if (hash == std::string::npos) return bus->Loads().empty() ? nullptr : bus->Loads().front();
  // At most two characters after the '#' are taken as the ID, so further text behind them is
  // ignored. A one-character ID may bring a blank along, which the trim removes.
  return bus->FindLoad(TrimCopy(rest.substr(hash + 1, 2)));
}

TKyObject* FindGenByColumnText(std::string_view text, TPowerSystem& ps) {
  std::string rest = TrimCopy(After(UpperTrim(text), "GEN "));
  // At most one unit is cut: MW is tried when the text did not end in Mvar. What remains is the
  // generator's description.
  if (!CutSuffix(rest, " MVAR")) CutSuffix(rest, " MW");
  return TGen::FindByDescription(rest, &ps);
}

TKyObject* FindBranchByColumnText(std::string_view text, TPowerSystem& ps, TKyObject** measured) {
  // FindByDescription is called on a branch object, so some branch is needed to start from; it
  // need not be the one looked for. A case without branches cannot hold a match.
  TTRLine* any = ps.FirstBranch();
  if (!any) return nullptr;
  std::string t(text);
  TKyObject* first = nullptr;
  TKyObject* branch = any->FindByDescription(t, first, &ps);
  // The bus named first in the text counts as the measurement bus. It is cleared when no branch
  // was found, so the caller does not keep a bus without its branch.
  if (measured) *measured = branch ? first : nullptr;
  return branch;
}

TKyObject* FindInterfaceByColumnText(std::string_view text, TPowerSystem& ps) {
  int style = 0;
  return TInterface::FindByDescriptionText(TrimCopy(text), style, &ps);
}

TKyObject* FindAreaByColumnText(std::string_view text, TPowerSystem& ps) {
  const std::string upper = UpperTrim(text);
  const std::size_t at = upper.find("LOAD MW");
  // The search for the unit ignores case, but the key is cut from the text as given, so the area's
  // name keeps its spelling: "North Load MW" gives "North".
  const std::string key = TrimCopy(at == std::string::npos ? std::string(text) : std::string(text).substr(0, at));
  int style = 0;
  return TArea::FindByDescription(key, style, &ps);
}

TKyObject* FindZoneByColumnText(std::string_view text, TPowerSystem& ps) {
  const std::string upper = UpperTrim(text);
  const std::size_t at = upper.find("LOAD MW");
  const std::string key = TrimCopy(at == std::string::npos ? std::string(text) : std::string(text).substr(0, at));
  std::int32_t number = 0;
  // A key that reads as a whole number is taken as the zone number and is not tried as a name
  // afterwards, so a zone whose name is all digits is not reached by that name.
  if (StringClass::TryValToInt(key, number)) return ps.GetZoneByNumber(number);
  return ps.GetZoneByName(key);
}

// ---------------------------------------------------------------------------------------
// Values

namespace {

// The object of a per-element field at a location; null outside the union.
TKyObject* ColumnObject(const TKyOPFTimePoint& p, std::uint16_t f, int location) {
  U which{};
  const TKyOPFTimePointList* list = p.Owner();
  // The order of the tests matters: UnionOf sets which, and the line below may use it just when
  // all three conditions let the call through.
  if (!list || location < 1 || !UnionOf(f, which)) return nullptr;
  return list->Union(which).ObjectAt(location - 1);
}

// The numeric value of a field; false for a text-only field or one the point does not own.
bool NumericValue(const TKyOPFTimePoint& p, std::uint16_t f, int location, double& value) {
  const double base = SBase();
  // The object is null for fields without columns and for locations outside the union. The
  // per-element cases then find no entry and yield 0, so a grid cell for an element this point
  // lacks still has a value.
  TKyObject* object = ColumnObject(p, f, location);
  value = 0;
  switch (f) {
    case kLoadMW: value = ValueOf(EntryOf(p.Loads, object)) * base; return true;
    case kLoadMvar: value = Value2Of(EntryOf(p.Loads, object)) * base; return true;
    case kGenMW: value = ValueOf(EntryOf(p.GenOutputs, object)) * base; return true;
    case kFinalGenMW: value = ValueOf(EntryOf(p.FinalGenMW, object)) * base; return true;
    case kUnconstrainedGenMW:
      value = ValueOf(EntryOf(p.UnconstrainedGenMW, object)) * base;
      return true;
    case kDeltaGenMW: {
      const auto* final = EntryOf(p.FinalGenMW, object);
      const auto* initial = EntryOf(p.UnconstrainedGenMW, object);
      // Both entries must exist; otherwise the difference stays 0 instead of showing the whole
      // output as a change. With 1.5 final, 1.25 unconstrained and a base of 100 the value is 25.
      if (final && initial && ValueOf(final) != ValueOf(initial))
        value = (static_cast<double>(ValueOf(final)) - ValueOf(initial)) * base;
      return true;
    }
    case kBusMC: value = ValueOf(EntryOf(p.BusMarginalCosts, object)); return true;
    case kSumLoadMW: value = p.Loads.SumValues() * base; return true;
    case kSumLoadMvar: value = p.Loads.SumSecondValues() * base; return true;
    case kSumGenMW: value = p.GenOutputs.SumValues() * base; return true;
    case kInterchange: {
      // The desired total is the sum of the tie entries' first values. For entries of 1.0 and 0.5,
      // an ActualTieTotal of 1.25 and a base of 100, location 0 gives 150, location 1 gives 125
      // and a higher one gives -25.
      double desired = 0;
      for (int i = 0; i < p.TieFlows.Count(); ++i) desired += ValueOf(p.TieFlows.Item(i));
      value = (location <= 0 ? desired
               : location == 1 ? p.ActualTieTotal
                               : p.ActualTieTotal - desired) * base;
      return true;
    }
    case kGenMax: {
      int kind = 0;
      value = p.GenMaxMWAt(static_cast<const TGen*>(object), true, kind);
      // GenMaxMWAt reports through kind how the limit is set. A derated limit is a fraction, not a
      // power, so it must not be multiplied by the base.
      if (kind != KyGenMaxKindDerated) value *= base;
      return true;
    }
    case kLineStatus: {
      const auto* e = EntryOf(p.BranchStatuses, object);
      // The list holds just the branches given a status at this point; a branch without an entry
      // counts as closed.
      value = !e || TKyOPFTimePoint::LineStatusClosed(*e) ? 1 : 0;
      return true;
    }
    case kTieMW: value = ValueOf(EntryOf(p.TieFlows, object)) * base; return true;
    case kTieActual: value = Value2Of(EntryOf(p.TieFlows, object)) * base; return true;
    case kTieError: {
      const auto* e = EntryOf(p.TieFlows, object);
      // The written flow minus the second value, so 100 MW wanted against 95 MW actual gives 5.
      // Widening to double before the subtraction keeps the result from being rounded to float
      // first.
      value = (static_cast<double>(ValueOf(e)) - Value2Of(e)) * base;
      return true;
    }
    case kLineMC: value = ValueOf(EntryOf(p.BindingBranches, object)); return true;
    case kInterfaceMC: value = ValueOf(EntryOf(p.BindingInterfaces, object)); return true;
    case kSolved: value = p.SolvedState; return true;
    case kHourCost: {
      // A final cost above zero marks that one has been stored. Until then locations 2 and 4 give
      // 0 instead of a large negative saving; with 1200 final and 1000 initial, location 2 gives
      // 200.
      const bool final = p.FinalCost > 0;
      switch (location) {
        case 0: value = p.InitialCost; break;
        case 1: value = p.FinalCost; break;
        case 2: value = final ? static_cast<double>(p.FinalCost) - p.InitialCost : 0; break;
        case 3: value = p.UnconstrainedCost; break;
        default: value = final ? static_cast<double>(p.FinalCost) - p.UnconstrainedCost : 0; break;
      }
      return true;
    }
    // The time stamp carries the date in its whole part and the time of day in its fraction:
    // 45000.75 gives 45000 here and 0.75 for kHour.
    case kDate: value = std::floor(p.TimeStamp); return true;
    case kHour: value = p.TimeStamp - std::floor(p.TimeStamp); return true;
    case kNumLoads: value = p.Loads.Count(); return true;
    case kNumGens: value = p.GenOutputs.Count(); return true;
    case kNumTies: value = p.TieFlows.Count(); return true;
    case kTieMode: value = p.TieFlowMode; return true;
    case kStoredGenMW: value = ValueOf(EntryOf(p.StoredGenMW, object)) * GetDisplaySBase(); return true;
    case kSolType: value = p.SolutionType; return true;
    case kResults:
      // The locations are a fixed numbering with gaps. Those not listed, 4 for instance, all fall
      // to the default and show CtgsWithViolations.
      switch (location) {
        case 0: value = p.LambdaAvg; break;
        case 1: value = p.LambdaSD; break;
        case 2: value = p.LambdaMin; break;
        case 3: value = p.LambdaMax; break;
        case 5: value = p.ReservedResult; break;
        case 10: value = p.ResultSlot10; break;
        case 11: value = p.ResultSlot11; break;
        case 12: value = p.ResultSlot12; break;
        case 20: value = p.LineBinding; break;
        case 22: value = p.InterfaceBinding; break;
        case 24: value = p.VoltBinding; break;
        case 26: value = p.AreaBinding; break;
        case 28: value = p.BindingCount(); break;
        default: value = p.CtgsWithViolations; break;
      }
      return true;
    case kGenMaxTotal: value = p.TotalGenMaxMW() * base; return true;
    case kNumBuses: value = p.BusMarginalCosts.Count(); return true;
    case kAreaLoad: value = ValueOf(EntryOf(p.AreaLoads, object)) * base; return true;
    case kZoneLoad: value = ValueOf(EntryOf(p.ZoneLoads, object)) * base; return true;
    case kLPIterations: value = p.LPIterations; return true;
    case kFlowSum: value = p.TotalAbsFlow * base; return true;
    case kFlowError: value = p.TotalFlowError * base; return true;
    case kBranchViol: value = p.BranchViolations; return true;
    case kInterfaceViol: value = p.InterfaceViolations; return true;
    case kVoltViol: value = p.VoltageViolations; return true;
    case kViol:
      value = static_cast<double>(p.BranchViolations) + p.InterfaceViolations + p.VoltageViolations;
      return true;
    case kShuntMvar: value = ValueOf(EntryOf(p.StoredShuntMvar, object)) * base; return true;
    case kTap: value = ValueOf(EntryOf(p.StoredTaps, object)); return true;
    case kPhase: value = ValueOf(EntryOf(p.StoredPhases, object)); return true;
    case kStoredGenMvar:
      value = ValueOf(EntryOf(p.StoredGenMvar, object)) * GetDisplaySBase();
      return true;
    case kTimePointFieldsBindCtg: {
      const TKyOPFTimePointList* list = p.Owner();
      // A location past the names is still a field of the point, so the answer is true with the
      // value 0 set at the top.
      if (!list || location < 1 ||
          location > static_cast<int>(list->BindingContingencyNames.size()))
        return true;
      const std::string& name = list->BindingContingencyNames[static_cast<std::size_t>(location - 1)];
      // Branch and interface entries are counted together, as one contingency may bind both.
      value = p.BindingBranches.CountText(name) + p.BindingInterfaces.CountText(name);
      return true;
    }
    case kUnenforce: value = p.UnenforceableCount(); return true;
    case kLineUnenforce: value = p.LineUnenforceable; return true;
    case kInterfaceUnenforce: value = p.InterfaceUnenforceable; return true;
    case kVoltUnenforce: value = p.VoltUnenforceable; return true;
    case kAreaUnenforce: value = p.AreaUnenforceable; return true;
    case kUnsolvable: value = p.CtgsUnsolvable; return true;
    default: break;
  }
  const int kind = CustomKind(f);
  // Fields whose value is text or a flag, such as kSkip or the script names, reach this return, as
  // does a field that the point does not own. SGGetValue passes the false on as "not valid".
  if (kind < 0) return false;
  const std::vector<float>& vector = p.CustomResults[kind];
  const TKyOPFTimePointList* list = p.Owner();
  if (location >= 1 && location <= static_cast<int>(vector.size())) {
    // The shown column need not be the stored one: the list maps the location to the position in
    // the value vector. The mapped column is range-checked again, since it is the one that indexes
    // the vector.
    const int column = list ? list->CustomResultColumn(location, list->CustomResults[kind]) : location;
    if (column >= 1 && column <= static_cast<int>(vector.size()))
      value = vector[static_cast<std::size_t>(column - 1)];
  }
  return true;
}

bool IsIntegerField(std::uint16_t f) {
  // These values are counts or states, which SGGetFieldText prints without decimals and pads on
  // the left to the asked width.
  switch (f) {
    case kSolved: case kNumLoads: case kNumGens: case kNumTies: case kNumBuses:
    case kLPIterations: case kBranchViol: case kInterfaceViol: case kVoltViol: case kViol:
    case kTimePointFieldsBindCtg: case kUnenforce: case kLineUnenforce: case kInterfaceUnenforce:
    case kVoltUnenforce: case kAreaUnenforce: case kUnsolvable:
      return true;
    default:
      return false;
  }
}

}  // namespace

std::string TKyOPFTimePoint::SGGetFieldText(std::uint16_t f, int location, std::uint8_t width,
                                            std::uint8_t decimals, int reserved) const {
  if (!IsOwnField(f)) return TKyObject::SGGetFieldText(f, location, width, decimals, reserved);
  // Fields with a wording or layout of their own are answered in this switch. The rest fall
  // through to NumericValue, so text and number of such a field come from the same calculation.
  switch (f) {
    // Pause is tested first because it is shown in place of yes or no; the field thus has three
    // texts, which PutDataText reads back by their first letter.
    case kSkip: return Pause ? "Pause" : YesNo(Skip);
    case kProcessed: return YesNo(Processed);
    case kDate: return ShortDateText(TimeStamp);
    case kHour: return LongTimeText(TimeStamp);
    case kTieMode: return TieFlowModeText(TieFlowMode);
    case kSolType: return SolutionTypeText(SolutionType);
    case kPreScript: return PreScript;
    case kPostScript: return PostScript;
    case kRunCtgs: return YesNo(RunContingencies);
    case kGenMWPlain: return {};
    case kLineStatus: {
      const auto* e = EntryOf(BranchStatuses, ColumnObject(*this, f, location));
      if (!e) return FormatRealWithDecimalsDot(width, decimals, 0);
      return LineStatusClosed(*e) ? "Closed" : "Open  ";
    }
    case kGenMax: {
      const auto* gen = static_cast<const TGen*>(ColumnObject(*this, f, location));
      int kind = 0;
      double value = GenMaxMWAt(gen, true, kind);
      if (kind != KyGenMaxKindDerated) value *= SBase();
      // The prefix tells how the limit is set, and PutDataText looks for the same letters: M, A
      // and D, with a bare number for a specific MW limit. The table is indexed by kind, so
      // GenMaxMWAt must report 0 to 3 and the order here must follow its constants.
      static const char* const kPrefix[] = {"M ", "A ", "", "D "};
      return kPrefix[kind] + FormatRealWithDecimalsDot(width, decimals, value);
    }
    case kUnsolvable: {
      std::string text = std::to_string(CtgsUnsolvable);
      // Padded to two characters whatever the width asked for: 5 becomes " 5", while 12 and longer
      // numbers stay as they are.
      if (text.size() < 2) text.insert(0, 2 - text.size(), ' ');
      return text;
    }
    default: break;
  }
  double value = 0;
  NumericValue(*this, f, location, value);
  if (IsIntegerField(f)) {
    // The value passed through a double, so it is rounded to the nearest whole number and not cut
    // off. Text already wider than the column is left at full length.
    std::string text = std::to_string(static_cast<long long>(std::llround(value)));
    if (text.size() < width) text.insert(0, width - text.size(), ' ');
    return text;
  }
  return FormatRealWithDecimalsDot(width, decimals, value);
}

long double TKyOPFTimePoint::SGGetValue(std::uint16_t f, int location, int mode,
                                        bool& valid) const {
  if (!IsOwnField(f)) return TKyObject::SGGetValue(f, location, mode, valid);
  double value = 0;
  valid = NumericValue(*this, f, location, value);
  // NumericValue does not know these five and has left valid false. The three flags are turned
  // into valid values of 0 or 1; the script names stay invalid, and the number returned for them
  // has no meaning.
  if (f == kSkip || f == kProcessed || f == kRunCtgs || f == kPreScript || f == kPostScript) {
    valid = f == kSkip || f == kProcessed || f == kRunCtgs;
    value = f == kSkip ? Skip : f == kProcessed ? Processed : RunContingencies;
  }
  return value;
}

// ---------------------------------------------------------------------------------------
// Writing

bool TKyOPFTimePoint::PutDataText(std::uint16_t f, const std::string& text,
                                  const std::string& extraText, int location) {
  if (!IsOwnField(f)) return TKyObject::PutDataText(f, text, extraText, location);
  if (!IsEditable(f)) return false;
  MarkModified();
  const double base = SBase();
  // Looked up for every field, though the plain ones ignore it. It is null for location 0, which
  // is the sign further down that the element must be found from extraText.
  TKyObject* object = ColumnObject(*this, f, location);
  const std::string upper = UpperTrim(text);
  switch (f) {
    case kSkip:
      // An empty cell keeps the present state and counts as accepted.
      if (upper.empty()) return true;
      // Skip and Pause are kept exclusive here: each path sets one and clears or decides the
      // other. Text starting with P means pause; anything else is read as a boolean for Skip.
      if (upper[0] == 'P') {
        Pause = true;
        Skip = false;
      } else {
        Pause = false;
        Skip = TextToBoolean(upper);
      }
      return true;
    case kTieMode:
      // The first letter decides, and other text leaves the mode unchanged while the write still
      // succeeds. The numbers 0 to 2 must agree with TieFlowModeText and with the cycle of three
      // in Toggle.
      if (!upper.empty() && upper[0] == 'I') TieFlowMode = 0;
      if (!upper.empty() && upper[0] == 'S') TieFlowMode = 1;
      if (!upper.empty() && upper[0] == 'U') TieFlowMode = 2;
      return true;
    case kSolType: {
      // Two letters are needed, as SI, SS and SC begin alike. Two spellings lead to 0 and two to
      // 1; unknown text keeps the type. Taking the first two characters of an empty text is valid
      // and gives an empty one.
      const std::string two = upper.substr(0, 2);
      if (two == "SI" || two == "SS") SolutionType = 0;
      if (two == "UN" || two == "ED") SolutionType = 1;
      if (two == "OP") SolutionType = 2;
      if (two == "SC") SolutionType = 3;
      return true;
    }
    case kPreScript: PreScript = TrimCopy(text); return true;
    case kPostScript: PostScript = TrimCopy(text); return true;
    case kRunCtgs: RunContingencies = TextToBoolean(upper); return true;
    // Accepted without storing anything, just as reading this field gives an empty text, so input
    // that contains such a column is not refused.
    case kGenMWPlain: return true;
    default: break;
  }
  // Per-element values; an element the point has no entry for gets one. At location 0 the
  // column text names the element; a location outside the union names none and the write
  // is refused.
  TKyObject* measured = nullptr;
  bool textNamesMvar = false;
  TPowerSystem* ps = Case();
  if (!object && location == 0 && ps) {
    switch (f) {
      case kLoadMW: case kLoadMvar: object = FindLoadByColumnText(extraText, *ps, &textNamesMvar); break;
      case kGenMW: case kGenMax: object = FindGenByColumnText(extraText, *ps); break;
      case kLineStatus: object = FindBranchByColumnText(extraText, *ps); break;
      case kAreaLoad: object = FindAreaByColumnText(extraText, *ps); break;
      case kZoneLoad: object = FindZoneByColumnText(extraText, *ps); break;
      case kTieMW: {
        const std::string upperColumn = UpperTrim(extraText);
        // Interfaces are tried first, since the remaining texts are taken as branches. The 9 is
        // the length of "INTERFACE", so the search gets what follows the word, in its given
        // spelling.
        if (const std::size_t at = upperColumn.find("INTERFACE"); at != std::string::npos)
          object = FindInterfaceByColumnText(extraText.substr(at + 9), *ps);
        else
          object = FindBranchByColumnText(After(upperColumn, "TIE "), *ps, &measured);
        break;
      }
      default: break;
    }
  }
  // Nothing has been stored for an element at this point, so an unknown element is the case that
  // makes a per-element write return false; an unreadable number further down does not.
  if (!object) return false;
  if (owner_) owner_->Track(object);
  if (f == kLineStatus) {
    const bool closed = TextToBoolean(upper);
    int at = 0;
    // An existing entry has just its status bit changed, so whatever else its integer holds is
    // left to SetLineStatusBit. A new entry starts as plain 1 or 0.
    if (TKyCompactDataListObject* e = BranchStatuses.Find(object, at))
      SetLineStatusBit(*e, closed);
    else
      BranchStatuses.AddInteger(object, closed ? 1 : 0, true);
    return true;
  }
  if (f == kGenMax) {
    // The letter is tested before the number, as each letter selects a way to set the limit. A
    // stores a marker value, so digits after it, as in a displayed "A 50.0", are ignored.
    if (!upper.empty() && upper[0] == 'A') {
      GenMaxMW.AddSingle(object, true, KyGenMaxAsGenerated);
    } else if (!upper.empty() && upper[0] == 'M') {
      // M means no special limit at this point, which is expressed by having no entry at all.
      GenMaxMW.RemoveObject(object);
    } else if (!upper.empty() && upper[0] == 'D') {
      // A derated limit is kept as the base constant plus the fraction, which sets it apart from a
      // MW limit in the same list. The fraction is held between 0 and 1, so "D 1.3" is stored like
      // "D 1". Without a readable number the old limit stays.
      const std::optional<double> fraction = ReadReal(upper.substr(1));
      if (fraction)
        GenMaxMW.AddSingle(object, true,
                           static_cast<float>(std::clamp(*fraction, 0.0, 1.0) + KyGenMaxDerateBase));
    } else if (const std::optional<double> mw = ReadReal(text)) {
      GenMaxMW.AddSingle(object, true, static_cast<float>(*mw / base));
    }
    return true;
  }
  const std::optional<double> read = ReadReal(text);
  // Unreadable text leaves the stored value alone and still returns true, so a stray word in a
  // cell neither clears the value nor fails the write.
  if (!read) return true;
  const auto value = static_cast<float>(*read / base);
  int at = 0;
  switch (f) {
    case kLoadMW:
    case kLoadMvar: {
      // At location 0 the column text says MW or Mvar.
      const bool isMvar = location == 0 ? textNamesMvar : f == kLoadMvar;
      // One entry holds both halves of a load. Writing the MW value leaves the Mvar value as it
      // was and the reverse; a new entry gets 0 for the half not given.
      if (auto* e = static_cast<TKyTwoSingleObject*>(Loads.Find(object, at)))
        (isMvar ? e->Value2 : e->Value) = value;
      else
        Loads.AddTwoSingles(object, true, isMvar ? value : 0, isMvar ? 0 : value);
      if (owner_) owner_->Track(object);
      return true;
    }
    case kGenMW: GenOutputs.AddSingle(object, true, value); break;
    case kAreaLoad: AreaLoads.AddSingle(object, true, value); break;
    case kZoneLoad: ZoneLoads.AddSingle(object, true, value); break;
    case kTieMW: {
      // For an existing entry just the wanted flow is replaced; its measurement bus and its actual
      // flow are kept.
      if (auto* e = static_cast<TKyTwoSingleObjectSecondKyObject*>(TieFlows.Find(object, at))) {
        e->Value = value;
      } else {
        const TKyOPFTimePointList* list = Owner();
        // A new entry needs a measurement bus. By column text it is the bus found with the branch;
        // by location it is the one the union keeps beside the element, so the flow has the
        // direction shown in the header.
        TKyObject* bus = location == 0 ? measured
                         : list        ? list->Union(U::TieFlows).SecondObjectAt(location - 1)
                                       : nullptr;
        TieFlows.AddWithSecondObject(object, bus, true, 0, true, value);
        if (owner_) owner_->Track(bus);
      }
      break;
    }
    default: break;
  }
  if (owner_) owner_->Track(object);
  return true;
}

int TKyOPFTimePoint::EnterAuthorityLevel(std::uint16_t f, int location) const {
  if (!IsOwnField(f)) return TKyObject::EnterAuthorityLevel(f, location);
  if (!IsEditable(f)) return KyAuthorityNever;
  const TPowerSystem* ps = Case();
  // The case can take away the right to edit: below form mode 10 even editable fields are closed.
  // A point without a case is judged by the field alone.
  if (ps && ps->GetFormMode() < 10) return KyAuthorityNever;
  return KyAuthorityEditable;
}

bool TKyOPFTimePoint::IsFreeTextField(std::uint16_t f, int location) const {
  // Script names may be any text.
  if (f == kPreScript || f == kPostScript) return true;
  return TKyObject::IsFreeTextField(f, location);
}

bool TKyOPFTimePoint::Toggle(std::uint16_t f, int location, bool forceOn, bool forceOff,
                             bool& ask, std::u16string& yesCaption, std::u16string& noCaption,
                             const std::string& text) {
  // The parent gets the first try; when it has handled the toggle, nothing more is done here.
  if (TKyObject::Toggle(f, location, forceOn, forceOff, ask, yesCaption, noCaption, text))
    return true;
  if (f != kLineStatus && f != kSkip && f != kTieMode && f != kSolType && f != kRunCtgs)
    return false;
  ask = false;
  // Both flags together change nothing: the call returns before the point is marked as modified
  // and before the captions are set, but it still reports the field as one that can be toggled.
  if (forceOn && forceOff) return true;
  MarkModified();
  switch (f) {
    case kLineStatus: {
      yesCaption = u"&Closed";
      noCaption = u"&Open";
      if (forceOn || forceOff) {
        // A forced state goes through PutDataText, which also creates the entry when the branch
        // has none at this point.
        PutDataText(f, forceOn ? "Closed" : "Open  ", {}, location);
      } else if (TKyCompactDataListObject* e = const_cast<TKyCompactDataListObject*>(
                     EntryOf(BranchStatuses, ColumnObject(*this, f, location)))) {
        // EntryOf returns a const pointer because it also serves the const read methods. Casting
        // that away is legitimate here, since the entry belongs to this point's own list and
        // Toggle is not const.
        SetLineStatusBit(*e, !LineStatusClosed(*e));
      }
      return true;
    }
    case kSkip:
      if (forceOn || forceOff) {
        Skip = KyToggledBoolean(Skip, forceOn, forceOff);
      } else if (Pause) {
        Pause = false;
        Skip = false;
      } else if (Skip) {
        Skip = false;
        Pause = true;
      } else {
        Skip = true;
      }
      return true;
    case kTieMode:
      // The caption is worked out before the mode changes, so it names the state that follows the
      // present one. The remainder closes the circle: from 2 the next mode is 0.
      yesCaption = UTF8ToWide(TieFlowModeText((TieFlowMode + 1) % 3));
      if (forceOn)
        PutDataText(f, text, {}, location);
      else
        TieFlowMode = static_cast<std::uint8_t>((TieFlowMode + 1) % 3);
      return true;
    case kSolType:
      // The same scheme with four types, so 3 is followed by 0. The count must grow with the types
      // that PutDataText and SolutionTypeText know.
      yesCaption = UTF8ToWide(SolutionTypeText((SolutionType + 1) % 4));
      if (forceOn)
        PutDataText(f, text, {}, location);
      else
        SolutionType = static_cast<std::uint8_t>((SolutionType + 1) % 4);
      return true;
    default:
      RunContingencies = KyToggledBoolean(RunContingencies, forceOn, forceOff);
      return true;
  }
}

const TKyObjectClass* TKyOPFTimePoint::GetFieldObject(std::uint16_t f, int location) const {
  if (!IsOwnField(f)) return TKyObject::GetFieldObject(f, location);
  // Tells which class of object a column of the field stands for, without needing a list or an
  // existing element. Fields that describe the point itself give the point's own class.
  switch (f) {
    case kLoadMW: case kLoadMvar: return &TBusLoad::StaticClass();
    case kGenMW: case kFinalGenMW: case kUnconstrainedGenMW: case kDeltaGenMW: case kGenMWPlain:
    case kGenMax: case kStoredGenMW: case kStoredGenMvar: case kCRGen:
      return &TGen::StaticClass();
    case kBusMC: case kCRBus: return &TBus::StaticClass();
    case kLineStatus: case kTieMW: case kTieActual: case kTieError: case kLineMC: case kTap:
    case kPhase: case kCRLine: case kCRTransformer:
      return &TTRLine::StaticClass();
    case kInterfaceMC: case kCRInterface: return &TInterface::StaticClass();
    case kAreaLoad: case kCRArea: return &TArea::StaticClass();
    case kZoneLoad: case kCRZone: return &TZone::StaticClass();
    case kShuntMvar: return &TSwitchedSHunt::StaticClass();
    case kCRSuperArea: return &TSuperArea::StaticClass();
    case kCRInjectionGroup: return &TInjectionGroup::StaticClass();
    case kCROwner: return &TOwnerObject::StaticClass();
    default: return &StaticClass();
  }
}

TKyObject* TKyOPFTimePoint::GetFieldObjectInstance(std::uint16_t f, int location) const {
  if (!IsOwnField(f)) return TKyObject::GetFieldObjectInstance(f, location);
  // Custom results have no union; the list's column definitions name the object instead. The field
  // and its location are filled in as well but not needed here.
  if (const int kind = CustomKind(f); kind >= 0) {
    const TKyOPFTimePointList* list = Owner();
    TKyObject* object = nullptr;
    int field = 0;
    int fieldLocation = 0;
    if (list && list->CustomResultCell(location, list->CustomResults[kind], object, field,
                                       fieldLocation))
      return object;
    return nullptr;
  }
  // Null for a field about the point as a whole and for a location outside the union, so callers
  // must test the result.
  return ColumnObject(*this, f, location);
}

}  // namespace ky
