// OPF constraints and rows.

#include "analysis/opf/OPFConstraint.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "analysis/opf/OPFControl.h"
#include "network/NamedElementClass.h"
#include "network/ElementFieldRow.h"
#include "analysis/opf/lp/LPFieldTypes.h"
#include "analysis/opf/OPFContingency.h"
#include "analysis/opf/OPFTableau.h"
#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/CaptionPlaceholders.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFormer.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "network/groups/BusGroupReserves.h"
#include "network/groups/SuperArea.h"
#include "network/groups/Zone.h"
#include "network/interfaces/Interface.h"
#include "options/OPFOptions.h"
#include "options/SolutionOptions.h"

namespace ky {

namespace {

// Ties the rows of the OPF's linear program to the network objects they limit. A constraint holds
// a row type, an element and an optional reference, and turns them into a text, a storable key or
// a mark on the element; ParseDescription and CreateConstraint go the other way, from text or key
// to element. Evaluate measures the present network state against the row and returns the margin
// or imbalance left. Nearly all of this branches on the row type, often by ranges and offsets, so
// a new or reordered type has to be followed through each method and table.
struct TTypeRow {
  int Type;
  int KeyKind;
};
// Types 31..40 take key kinds 7..16 in order; the others are listed.
constexpr TTypeRow kKeyKinds[] = {{KyOPFRowBranchMVA, 1}, {KyOPFRowBranchMW, 2}, {KyOPFRowInterface, 3},
                                  {KyOPFRowArea, 4},      {KyOPFRowSuperArea, 5}, {KyOPFRowRegulation, 6},
                                  {KyOPFRowGenMax, 17},   {KyOPFRowGenMin, 18},   {KyOPFRowLoadMax, 19},
                                  {KyOPFRowLoadMin, 20},  {KyOPFRowIsland, 21}};

// Indexed by the type less KyOPFRowAreaOPR, so the texts have to keep the order of the reserve
// types. ParseDescription searches for the same words in capitals, and a changed wording has to be
// changed there too.
const char* const kAreaReserveText[] = {" Area OPR ResMW Constraint", " Area REG ResMWUp Constraint",
                                        " Area REG ResMWDown Constraint", " Area CTG ResMW Constraint",
                                        " Area SPN Percent Constraint"};
// Indexed in the same way, from KyOPFRowZoneOPR.
const char* const kZoneReserveText[] = {" Zone OPR ResMW Constraint", " Zone REG ResMWUp Constraint",
                                        " Zone REG ResMWDown Constraint", " Zone CTG ResMW Constraint",
                                        " Zone SPN Percent Constraint"};

// Trimmed because the texts appended to it bring their own leading blank.
std::string GroupText(const TKyObject* element, bool shortForm) {
  return std::string(TrimBlankView(element->GetDescription(1, !shortForm)));
}

// Takes the result of a dynamic_cast directly: a missing bus becomes 0 in the key.
int OPFConstraintBusNumber(const TBus* bus) { return bus ? bus->GetBusNum() : 0; }

}  // namespace

// Returns whether the branch has a usable limit; whether the flow is over it is told by `exceeded`
// alone. A lightly loaded line with a limit thus gives true with `exceeded` false.
bool KyOPFBranchFlowAndLimit(TPowerSystem& ps, TTRLine& branch, bool dc, bool mwLimits,
                             TBus*& terminal, double& flow, double& limit, bool& exceeded) {
  exceeded = false;
  // Asked first for the terminal and for whether there is a limit at all; the flow and limit it
  // gives are replaced below.
  ps.OPFBranchLimitExceeded(&branch, 0, terminal, flow, limit);
  if (limit <= 0) return false;
  // The case's test gives an amps-rated line its limit in amperes; the OPF works in MVA.
  const TBranchLimitSet set = branch.GetLimitSet();
  // A rating of 200 MVA with a fraction of 0.9 gives a limit of 180.
  limit = branch.GetRatingMVA(set.RatingIndex) * set.HighlightFraction;
  // The flow needs an end to be measured at, so the from bus stands in when the test named none.
  if (!terminal) terminal = branch.GetFromBus();
  flow = dc || mwLimits ? branch.GetMWFlowAtBusAnyStatus(terminal, dc)
                        : branch.GetMVAFlowAtBus(terminal, false);
  // The magnitude is compared, so a flow of -190 is over a limit of 180 just as 190 is.
  exceeded = limit > 0 && std::abs(flow) > limit;
  return limit > 0;
}

bool KyOPFInterfaceFlowAndLimit(const TInterface& face, bool dc, double& flow, double& limit,
                                double& lower, bool& exceeded) {
  exceeded = false;
  flow = face.GetFlow(0, false, nullptr, KyFlowMW, dc, 0);
  // The percentage scales the rating: 500 at 90 percent gives 450.
  limit = face.GetLimit(face.GetLimitGroupRatingSet()) * face.GetLimitGroupPercent() / 100.0;
  const bool both = face.GetMonitorDirection();
  // -1e10 stands for no lower bound. Where one direction is monitored, a flow of -600 does not
  // exceed a limit of 450; where both are, it does.
  lower = both ? -limit : -1e10;
  // Written as a negated test so that a limit that is not a number is turned away along with 0 and
  // negative ones.
  if (!(limit > 0)) return false;
  exceeded = both ? std::abs(flow) > limit : flow > limit;
  return true;
}

// ---------------------------------------------------------------------------------------
// TKyLPConstraint

int TKyLPConstraint::TypeToKeyKind(int type) {
  // Type 31 gives 31 - 31 + 7 = 7 and type 40 gives 16. KeyKindToType undoes the same offset.
  if (type >= KyOPFRowAreaOPR && type <= KyOPFRowZoneSPN) return type - KyOPFRowAreaOPR + 7;
  for (const TTypeRow& row : kKeyKinds)
    if (row.Type == type) return row.KeyKind;
  // 0 is no kind in the table. KeyKindToType turns it, like every unlisted kind, into a branch MVA
  // row.
  return 0;
}

int TKyLPConstraint::KeyKindToType(int keyKind) {
  if (keyKind >= 7 && keyKind <= 16) return keyKind - 7 + KyOPFRowAreaOPR;
  for (const TTypeRow& row : kKeyKinds)
    if (row.KeyKind == keyKind) return row.Type;
  return KyOPFRowBranchMVA;
}

// The static_cast relies on each violation attached to a constraint being a TKyOPFCTGViolation;
// nothing checks it at run time. A base case row gives an empty name.
std::string TKyLPConstraint::ContingencyName() const {
  const auto* v = static_cast<const TKyOPFCTGViolation*>(ContingencyViolation());
  return v ? v->ContingencyName : std::string();
}

// Empty when there is no element, when the type is not handled, or when a branch or regulation row
// holds something other than a branch. The short form changes only the rows that go through
// GroupText; branch and interface texts are the same either way.
std::string TKyLPConstraint::Description(bool shortForm) const {
  const TKyObject* element = Element();
  if (!element) return {};
  const int type = Kind();
  // A post-contingency row names its contingency first.
  const std::string contingency = ContingencyViolation() ? ContingencyName() + " | " : std::string();
  switch (type) {
    case KyOPFRowBranchMVA:
    case KyOPFRowBranchMW:
      if (const auto* branch = dynamic_cast<const TTRLine*>(element)) return contingency + branch->GetDescription(false);
      return {};
    case KyOPFRowInterface: return contingency + element->GetDescription(1, false);
    case KyOPFRowArea:
    case KyOPFRowSuperArea: {
      std::string text = GroupText(element, shortForm) + " MW Constraint";
      // The reference follows a colon, which is one of the places where ParseDescription cuts to
      // get back to the area's name.
      if (ReferenceElement()) text += ": " + ReferenceElement()->whoAmI(1, 0);
      return text;
    }
    case KyOPFRowRegulation:
      if (const auto* branch = dynamic_cast<const TTRLine*>(element))
        return "Regulation Constraint for " + branch->GetDescription(false);
      return {};
    case KyOPFRowGenMax: return GroupText(element, shortForm) + " Gen Max Limit";
    case KyOPFRowGenMin: return GroupText(element, shortForm) + " Gen Min Limit";
    case KyOPFRowLoadMax: return GroupText(element, shortForm) + " Load Max Limit";
    case KyOPFRowLoadMin: return GroupText(element, shortForm) + " Load Min Limit";
    case KyOPFRowIsland: return "Island " + element->whoAmI(1, 0) + " MW Constraint";
    default:
      // The ranges and the index below need the five reserve types of a group to be consecutive.
      if (type >= KyOPFRowAreaOPR && type <= KyOPFRowAreaSPN)
        return GroupText(element, shortForm) + kAreaReserveText[type - KyOPFRowAreaOPR];
      if (type >= KyOPFRowZoneOPR && type <= KyOPFRowZoneSPN)
        return GroupText(element, shortForm) + kZoneReserveText[type - KyOPFRowZoneOPR];
      return {};
  }
}

// Produces the values that CreateConstraint takes to find the element again. The base class fills
// them first, so an output that no branch below sets keeps the value from there.
void TKyLPConstraint::GetKey(int& kind, int& first, int& second, std::string& text,
                             std::string& contingencyName) const {
  TLPConstraint::GetKey(kind, first, second, text, contingencyName);
  contingencyName = ContingencyName();
  const int type = Kind();
  kind = TypeToKeyKind(type);
  const TKyObject* element = Element();
  const auto* reference = dynamic_cast<const TBus*>(ReferenceElement());
  if (type == KyOPFRowBranchMVA || type == KyOPFRowBranchMW || type == KyOPFRowRegulation) {
    const auto* branch = dynamic_cast<const TTRLine*>(element);
    if (!branch) return;
    const TBus* from = reference ? reference : branch->GetFromBus();
    // The reference end goes first, so the key also tells at which end the row is measured: a
    // branch from 10 to 20 with reference 20 gives 20, 10, and without a reference 10, 20.
    const TBus* other = from == branch->GetFromBus() ? branch->GetToBus() : branch->GetFromBus();
    first = OPFConstraintBusNumber(from);
    second = OPFConstraintBusNumber(other);
    text = branch->GetCircuit();
  } else if (type == KyOPFRowArea) {
    if (const auto* area = dynamic_cast<const TArea*>(element)) first = area->GetNumber();
    second = OPFConstraintBusNumber(reference);
  } else if (type == KyOPFRowInterface) {
    if (const auto* face = dynamic_cast<const TInterface*>(element)) text = face->GetName();
  } else if (type == KyOPFRowSuperArea) {
    if (const auto* superArea = dynamic_cast<const TSuperArea*>(element)) text = superArea->GetName();
    second = OPFConstraintBusNumber(reference);
  } else if (type >= KyOPFRowAreaOPR && type <= KyOPFRowZoneSPN) {
    if (const auto* group = dynamic_cast<const TBusGroup*>(element)) first = group->GetNumber();
    // A reference that is the element itself counts as none, and `second` is left alone.
    if (ReferenceElement() && ReferenceElement() != element) second = OPFConstraintBusNumber(reference);
  } else if (type >= KyOPFRowGenMax && type <= KyOPFRowLoadMin) {
    // The four generator and load types share one branch; the class of the element decides how its
    // bus and id are read.
    if (const auto* gen = dynamic_cast<const TGen*>(element)) {
      first = OPFConstraintBusNumber(gen->GetBus());
      text = gen->GetID();
    } else if (const auto* load = dynamic_cast<const TBusLoad*>(element)) {
      first = OPFConstraintBusNumber(load->GetBus());
      text = load->GetID();
    }
  } else if (type == KyOPFRowIsland) {
    first = OPFConstraintBusNumber(dynamic_cast<const TBus*>(element));
  }
}

// Leaves a mark on the network element so that the failed row can be seen there. Branches and
// interfaces have separate marks for the base case and for a contingency; the other kinds have
// one. An element of an unexpected class is passed over.
void TKyLPConstraint::MarkUnenforceable() {
  TKyObject* element = Element();
  const int type = Kind();
  const bool contingent = ContingencyViolation() != nullptr;
  if (type == KyOPFRowBranchMVA || type == KyOPFRowBranchMW) {
    // The new flag is or-ed in, so flags set before stay.
    if (auto* branch = dynamic_cast<TTRLine*>(element))
      branch->SetOPFFlags(static_cast<std::uint8_t>(
          branch->GetOPFFlags() | (contingent ? KyBranchOPFUnenforceableCtg : KyBranchOPFUnenforceable)));
  } else if (type == KyOPFRowInterface) {
    if (auto* face = dynamic_cast<TInterface*>(element))
      face->SetOPFFlag(contingent ? KyInterfaceOPFUnenforceableCtg : KyInterfaceOPFUnenforceable, true);
  } else if (type == KyOPFRowRegulation) {
    // The mark sits on the transformer data, so a branch without it gets none.
    if (auto* branch = dynamic_cast<TTRLine*>(element); branch && branch->XFData())
      branch->XFData()->SetOPFFlag(KyXFOPFBitUnenforceable, true);
  } else if (type >= KyOPFRowAreaOPR && type <= KyOPFRowZoneSPN) {
    // The type becomes an offset of 0 to 4 within its own group, so the first area type and the
    // first zone type both give 0.
    if (auto* group = dynamic_cast<TBusGroup*>(element))
      group->ReserveConstraint().SetOPFUnenforceable(type - (type >= KyOPFRowZoneOPR ? KyOPFRowZoneOPR : KyOPFRowAreaOPR), true);
  } else if (type == KyOPFRowGenMax || type == KyOPFRowGenMin) {
    if (auto* gen = dynamic_cast<TGen*>(element)) {
      // Raised only from 0: another value already in the mark is kept.
      if (type == KyOPFRowGenMax && gen->GetReserveMaxMark() == 0) gen->SetReserveMaxMark(1);
      if (type == KyOPFRowGenMin && gen->GetReserveMinMark() == 0) gen->SetReserveMinMark(1);
    }
  } else if (type == KyOPFRowLoadMax || type == KyOPFRowLoadMin) {
    if (auto* load = dynamic_cast<TBusLoad*>(element)) {
      if (type == KyOPFRowLoadMax && load->GetReserveMaxMark() == 0) load->SetReserveMaxMark(1);
      if (type == KyOPFRowLoadMin && load->GetReserveMinMark() == 0) load->SetReserveMinMark(1);
    }
  }
  // Balance rows (areas, super areas, islands) mark nothing here.
}

// Finds the element for a text in the wording of Description. `reference` is cleared on every
// call, but `type` is written only on some paths, and for branches, areas and zones before the
// lookup; the returned pointer alone tells whether something was found. Texts that start with
// another word than those tested give null.
TKyObject* TKyLPConstraint::ParseDescription(const std::string& text, TPowerSystem* ps,
                                             TKyObject*& reference, int& type) {
  reference = nullptr;
  if (!ps) return nullptr;
  std::string upper(TrimBlankView(text));
  // Capitalised as a whole, since the patterns and first words below are in capitals. The lookups
  // get the capitalised names too.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  auto starts = [&](const char* prefix) { return upper.rfind(prefix, 0) == 0; };
  auto trimmed = [](const std::string& t) { return std::string(TrimBlankView(t)); };
  // Returns the text unchanged when the pattern is missing, so cuts can be nested without testing
  // first.
  auto cut = [](const std::string& t, const char* pattern) {
    const std::size_t at = t.find(pattern);
    return at == std::string::npos ? t : t.substr(0, at);
  };
  // A group's reserve row: the first of the patterns found gives the type.
  auto reserveType = [&](std::string& rest, const char* const* patterns, int firstType) {
    int found = 0;
    for (int k = 0; k < 5; ++k) {
      const std::size_t at = rest.find(patterns[k]);
      if (at == std::string::npos) continue;
      // Drops the pattern and all behind it, so that the name is left: " SOUTH AREA OPR RESMW
      // CONSTRAINT" becomes " SOUTH ".
      rest = rest.substr(0, at);
      found = firstType + k;
    }
    return found;
  };
  if (starts("LINE") || starts("TRANSFORMER")) {
    // MVA and MW rows have the same description, so the text cannot tell them apart; the MVA type
    // is given for both.
    type = KyOPFRowBranchMVA;
    return TTRLine::FindByDescriptionText(upper, ps);
  }
  if (starts("INTERFACE")) {
    int style = 0;
    TInterface* face = TInterface::FindByDescriptionText(trimmed(upper.substr(9)), style, ps);
    if (face) type = KyOPFRowInterface;
    return face;
  }
  if (starts("AREA")) {
    static const char* const kPatterns[] = {"AREA OPR RESMW CONSTRAINT", "AREA REG RESMWUP CONSTRAINT",
                                            "AREA REG RESMWDOWN CONSTRAINT", "AREA CTG RESMW CONSTRAINT",
                                            "AREA SPN PERCENT CONSTRAINT"};
    std::string saved = upper.substr(4);
    std::string rest = saved;
    const int reserve = reserveType(rest, kPatterns, KyOPFRowAreaOPR);
    // An area text without a reserve pattern is taken for the area's MW balance row.
    type = reserve != 0 ? reserve : KyOPFRowArea;
    if (reserve == 0) {
      // The island's bus is the first number after the word, wherever it stands.
      const std::size_t island = saved.find("ISLAND");
      if (island != std::string::npos) {
        const std::size_t digit = saved.find_first_of("0123456789", island);
        // The number is read from the first digit up to the next character that is none, so text
        // behind it does no harm.
        if (digit != std::string::npos) reference = ps->GetBusByNumber(std::atoi(saved.c_str() + digit));
      }
      // The two cuts serve texts with and without the closing words: " 3 MW CONSTRAINT: ISLAND
      // 101" and " 3: ISLAND 101" both leave the area 3.
      rest = cut(cut(saved, "MW CONSTRAINT"), ":");
    }
    int style = 0;
    return TArea::FindByDescription(trimmed(rest), style, ps);
  }
  if (starts("ZONE")) {
    static const char* const kPatterns[] = {"ZONE OPR RESMW CONSTRAINT", "ZONE REG RESMWUP CONSTRAINT",
                                            "ZONE REG RESMWDOWN CONSTRAINT", "ZONE CTG RESMW CONSTRAINT",
                                            "ZONE SPN PERCENT CONSTRAINT"};
    std::string rest = upper.substr(4);
    const int reserve = reserveType(rest, kPatterns, KyOPFRowZoneOPR);
    // Unlike areas, zones have no balance row to fall back on, so without a reserve pattern there
    // is nothing to return.
    if (reserve == 0) return nullptr;
    type = reserve;
    const std::string name = trimmed(rest);
    // Tried as a number first and then as a name; atoi gives 0 for a name that does not start with
    // a number.
    TZone* zone = ps->GetZoneByNumber(std::atoi(name.c_str()));
    return zone ? zone : ps->GetZoneByName(name);
  }
  if (starts("GEN") || starts("LOAD")) {
    const bool gen = starts("GEN");
    std::string rest = upper.substr(gen ? 3 : 4);
    const char* maxText = gen ? "GEN MAX LIMIT" : "LOAD MAX LIMIT";
    const char* minText = gen ? "GEN MIN LIMIT" : "LOAD MIN LIMIT";
    int found = 0;
    if (rest.find(maxText) != std::string::npos) found = gen ? KyOPFRowGenMax : KyOPFRowLoadMax;
    if (rest.find(minText) != std::string::npos) found = gen ? KyOPFRowGenMin : KyOPFRowLoadMin;
    if (found == 0) return nullptr;
    rest = trimmed(cut(cut(rest, maxText), minText));
    // The last # parts bus and id, so a bus name may hold one itself. "5 #2" gives bus "5" and id
    // "2"; "5" alone keeps the whole text as the bus, because substr accepts npos as its length,
    // and takes id "1".
    const std::size_t hash = rest.rfind('#');
    std::string busText = trimmed(rest.substr(0, hash));
    const std::string id = hash == std::string::npos ? "1" : trimmed(rest.substr(hash + 1));
    int style = 0;
    TBus* bus = TBus::FindByDescription(busText, style, ps);
    if (!bus) return nullptr;
    TKyObject* element = nullptr;
    if (gen) {
      const int slot = ps->FindGenIndex(bus->GetBusNum(), id, false);
      // A negative slot means that the bus has no such generator.
      element = slot >= 0 ? ps->GetGen(slot) : nullptr;
    } else {
      element = bus->FindLoad(id);
    }
    // Set only once the element is found, so a failed search leaves the caller's type as it was.
    if (element) type = found;
    return element;
  }
  return nullptr;
}

// The limit for phase shifters is fifty times the general one: a coefficient of 0.01 lies above
// the limit for other controls but below the one for a phase shifter.
double TKyLPConstraint::CoefficientThreshold(int variableKind) const {
  return variableKind == KyOPFControlPhaseShifter ? 0.05 : 0.001;
}

// ---------------------------------------------------------------------------------------
// TKyLPTabRow

TKyLPTabRow::TKyLPTabRow(TLPTableau* tableau, bool flag1, double rightHandSide,
                         std::unique_ptr<TLPConstraint> constraint)
    : TLPTabRow(tableau, flag1, rightHandSide, std::move(constraint)) {}

// Adds the contingency text to the fields of the parent class and makes it part of the key, so
// that rows for the same constraint in the base case and under a contingency stay distinct.
const TKyObjectClass& TKyLPTabRow::StaticClass() {
  static const TNamedObjectClass cls(
      [] {
        TKyObjectClassSpec spec;
        spec.ClassName = "TKyLPTabRow";
        spec.Parent = &TLPTabRow::StaticClass();
        TKyFieldDef id = ElementFieldRow(KyFieldLPOPFCTGID, TKyFieldValueType::Text, 0, KyAuthorityKeyField);
        spec.Fields = {id};
        spec.PrimaryKeyFields = {{KyFieldOPFCNID, 0}, {KyFieldLPOPFCTGID, 0}, {KyFieldOPFCNSlackVarPos, 0}};
        return spec;
      }(),
      "KyLPTabRow", u"LP Tableau Row", u"OPF");
  return cls;
}

const TKyObjectClass& TKyLPTabRow::Class() const { return StaticClass(); }

std::string TKyLPTabRow::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                        std::uint8_t decimals, int reserved) const {
  if (fieldType == KyFieldLPOPFCTGID) {
    // A contingency without a name is shown as the base case too, since the test is on the name.
    const TKyLPConstraint* c = OPFConstraint();
    const std::string name = c && c->ContingencyViolation() ? c->ContingencyName() : std::string();
    return name.empty() ? "Base Case" : name;
  }
  return TLPTabRow::SGGetFieldText(fieldType, location, width, decimals, reserved);
}

// Null when the row belongs to a tableau of another type; CreateConstraint and Evaluate test for
// that.
TPowerSystem* TKyLPTabRow::GetCase() const {
  const auto* tableau = dynamic_cast<const TKyLPTableau*>(Tableau());
  return tableau ? tableau->GetCase() : nullptr;
}

// Uses the long description if the row has an OPF constraint, otherwise the base class name.
std::string TKyLPTabRow::GetName() const {
  if (const TKyLPConstraint* c = OPFConstraint(); c && dynamic_cast<const TKyLPConstraint*>(Constraint()))
    return c->Description(false);
  return TLPTabRow::GetName();
}

// Looks up the element from a key in the form that GetKey gives. A constraint is returned even if
// nothing is found or there is no case; its element is then null, and Description gives an empty
// text and Evaluate 0 for it.
std::unique_ptr<TLPConstraint> TKyLPTabRow::CreateConstraint(int kind, int first, int second,
                                                             const std::string& text) {
  const int type = TKyLPConstraint::KeyKindToType(kind);
  const TPowerSystem* ps = GetCase();
  TKyObject* element = nullptr;
  TKyObject* reference = nullptr;
  if (ps) {
    // Both MVA and MW flow rows and the regulation rows are branches, so they share one lookup.
    if (kind == 1 || kind == 2 || kind == 6) {
      TBus* from = ps->GetBusByNumber(first);
      const TBus* to = ps->GetBusByNumber(second);
      if (from && to) {
        element = from->FindBranch(to, std::string(TrimBlankView(text)));
        // GetKey puts the measured end first, so the first bus becomes the reference again.
        reference = from;
      }
    } else if (kind == 3) {
      element = ps->FindInterfaceByName(text);
    } else if (kind == 4 || (kind >= 7 && kind <= 11)) {
      // Kinds 7 to 11 are the five area reserve rows and 12 to 16 the five zone ones, in line with
      // the offset in KeyKindToType.
      element = ps->GetAreaByNumber(first);
    } else if (kind == 5) {
      int index = 0;
      element = ps->FindSuperAreaByName(text, index);
    } else if (kind >= 12 && kind <= 16) {
      element = ps->GetZoneByNumber(first);
    } else if (kind == 17 || kind == 18) {
      const int slot = ps->FindGenIndex(first, text, false);
      element = slot >= 0 ? ps->GetGen(slot) : nullptr;
    } else if (kind == 19 || kind == 20) {
      const TBus* bus = ps->GetBusByNumber(first);
      element = bus ? bus->FindLoad(std::string(TrimBlankView(text))) : nullptr;
    }
  }
  return std::make_unique<TKyLPConstraint>(type, element, reference, nullptr);
}

// Puts together the prefix, the element's name, a phrase from the log texts, the amount and its
// unit. Empty for a row without element or with an unhandled type, so no half-finished line is
// given out for those.
std::u16string TKyLPTabRow::ViolationText(const std::u16string& prefix) const {
  const TKyLPConstraint* c = OPFConstraint();
  if (!c || !c->Element()) return {};
  auto text = [](const char* key) { return GetLogText("LPPrimal", key); };
  auto wide = [](const std::string& t) { return UTF8ToWide(t); };
  const TKyObject* e = c->Element();
  const int type = c->Kind();
  // Areas and zones share these keys, each with its own offset, so the order has to match both
  // runs of reserve types.
  static const char* const kReserveKeys[] = {"KYS_Log_OReserveViol", "KYS_Log_RReserveUpViol",
                                             "KYS_Log_RReserveDownViol", "KYS_Log_CReserveViol",
                                             "KYS_Log_SpinPercentViol"};
  std::u16string part;
  // Branch, interface and regulation rows print the right-hand side as it stands, all others with
  // the sign turned: 0.25 on a base of 100 prints as 25.0 for a branch and as -25.0 for an area.
  double sign = -1;
  const auto* group = dynamic_cast<const TBusGroup*>(e);
  const auto* branch = dynamic_cast<const TTRLine*>(e);
  switch (type) {
    case KyOPFRowBranchMVA:
      part = wide(branch ? branch->GetDescription(false) : e->GetDescription(1, true)) + text("KYS_Log_MVAViol");
      sign = 1;
      break;
    case KyOPFRowBranchMW:
      part = wide(branch ? branch->GetDescription(false) : e->GetDescription(1, true)) + text("KYS_Log_MWViol");
      sign = 1;
      break;
    case KyOPFRowInterface:
      part = wide(e->GetDescription(1, false)) + text("KYS_Log_MWViol");
      sign = 1;
      break;
    case KyOPFRowRegulation:
      part = wide(branch ? branch->GetDescription(false) : e->GetDescription(1, true)) +
             text("KYS_Log_MWRegulationViol");
      sign = 1;
      break;
    case KyOPFRowArea:
      part = u"Area " + wide(group ? group->GetName() : std::string()) + text("KYS_Log_ACEViol");
      break;
    case KyOPFRowSuperArea:
      if (const auto* superArea = dynamic_cast<const TSuperArea*>(e))
        part = u"Superarea " + wide(superArea->GetName()) + text("KYS_Log_ACEViol");
      break;
    case KyOPFRowIsland:
      part = u"Island with slack bus " + wide(e->GetDescription(1, true)) + text("KYS_Log_ACEViol");
      break;
    case KyOPFRowGenMax:
    case KyOPFRowGenMin:
      part = u"Gen " + wide(e->GetDescription(1, false)) +
             text(type == KyOPFRowGenMax ? "KYS_Log_GenMaxLimitViol" : "KYS_Log_GenMinLimitViol");
      break;
    case KyOPFRowLoadMax:
    case KyOPFRowLoadMin:
      part = u"Load " + wide(e->GetDescription(1, false)) +
             text(type == KyOPFRowLoadMax ? "KYS_Log_LoadMaxLimitViol" : "KYS_Log_LoadMinLimitViol");
      break;
    default:
      if (type >= KyOPFRowAreaOPR && type <= KyOPFRowAreaSPN)
        part = u"Area " + wide(group ? group->GetName() : std::string()) + text(kReserveKeys[type - KyOPFRowAreaOPR]);
      else if (type >= KyOPFRowZoneOPR && type <= KyOPFRowZoneSPN)
        part = u"Zone " + wide(group ? group->GetName() : std::string()) + text(kReserveKeys[type - KyOPFRowZoneOPR]);
      else
        return {};
  }
  // Only the MVA row is in apparent power.
  const std::u16string unit = type == KyOPFRowBranchMVA ? ApparentPowerUnitText() : RealPowerUnitText();
  return prefix + part + wide(FormatRealWithDecimalsDot(7, 1, sign * RightHandSide() * GetSBase())) + u" " + unit;
}

// While the tableau corrects small ACE violations, a balance row whose slack sits on its
// penalty with an ACE inside its tolerance (or that was corrected before in this run) asks for
// a small move the other way: its right-hand side becomes a value between 0.0001 and 0.005 in
// magnitude on the side that takes the slack back into its band.
double TKyLPTabRow::CorrectSmallACE(double r, double tolerance) const {
  // Outside a correction run the value passes through and the row is not marked.
  const auto* tableau = dynamic_cast<TKyLPOPFTableau*>(Tableau());
  if (!tableau || !tableau->SmallACECorrectionRunning()) return r;
  const bool violating = SlackViolating();
  // There are two ways past this test: an earlier mark, or a violating slack with a small value.
  // With a tolerance of 0.05, an unmarked violating row goes on at 0.02 and is returned unchanged
  // at 0.08.
  if (!aceMark_ && !(violating && std::abs(r) < tolerance)) return r;
  if (violating) {
    // The side of the violation sets the sign, whatever sign r came with: negative above the band,
    // positive below it. A marked row whose slack no longer violates skips this block and keeps
    // its r.
    const bool above = SlackViolatingAbove();
    if (above)
      r = -std::abs(r);
    else if (SlackViolatingBelow())
      r = std::abs(r);
    else
      r = -r;
    // Bounds the move at both ends. Above the band, 0.02 becomes -0.02 and then -0.005; below it,
    // 0.00003 becomes 0.0001. A value of exactly 0 has no sign, so it takes one from the side.
    if (r > 0.005)
      r = 0.005;
    else if (r < -0.005)
      r = -0.005;
    else if (std::abs(r) < 0.0001)
      r = r > 0 ? 0.0001 : (r < 0 ? -0.0001 : (above ? -0.0001 : 0.0001));
  }
  // Asks the tableau once for each newly marked row; a row that already has its mark does not ask
  // again.
  if (!aceMark_) const_cast<TKyLPOPFTableau*>(tableau)->SetSmallACECorrectionRequested(true);
  // Set from a const method: evaluating a row during a correction run changes how the next
  // evaluation treats it, as the mark lets it past the tolerance test.
  aceMark_ = true;
  return r;
}

// The room left before output and reserves together reach a limit; a negative result is the amount
// by which they are past it. With a maximum of 100, an output of 80 and reserves of 5, 10 and 2,
// the upper room is 100 - 97 = 3.
double KyOPFReserveHeadroom(const TPSShuntObjectWithOPFReserve& device, double mw, double mwMax, double mwMin,
                            bool maximum) {
  if (maximum)
    return mwMax - (mw + device.GetReserveMW(KyReserveRegulating) + device.GetReserveMW(KyReserveSpinning) +
                    device.GetReserveMW(KyReserveSupplemental));
  // Only regulating reserve counts against the minimum. One option lets the upward amount serve
  // for the downward one as well. An output of 30 with 4 down and a minimum of 20 leaves 30 - 4 -
  // 20 = 6.
  const double down = TOPFOptions::getUseSameRRControlForUpDown() ? device.GetReserveMW(KyReserveRegulating)
                                                                   : device.GetRegReserveMWDown();
  return mw - down - mwMin;
}

// Takes the load's MW under the DC setting in force, so the result follows the same approximation
// as the flows in Evaluate.
double KyOPFLoadReserveHeadroom(const TBusLoad& load, bool maximum) {
  return KyOPFReserveHeadroom(load, load.GetMW(TPowerSystem::UseDCApprox()), load.GetMWMax(), load.GetMWMin(), maximum);
}

// Returns the distance to the upper limit for flow rows, the headroom for generators and loads,
// and the imbalance for balance rows, with the details in `out`. 0 is also the answer for a row
// that cannot be evaluated, so it does not by itself mean that the row is met.
double TKyLPTabRow::Evaluate(TKyRowEvaluation& out) const {
  // Reset first, so that each early return leaves defaults and not the figures of the row
  // evaluated before.
  out = {};
  const TKyLPConstraint* c = OPFConstraint();
  TPowerSystem* ps = GetCase();
  if (!c || !ps || !c->Element()) return 0;
  const bool dc = TPowerSystem::UseDCApprox();
  const int type = c->Kind();
  switch (type) {
    case KyOPFRowBranchMVA:
    case KyOPFRowBranchMW: {
      auto* branch = dynamic_cast<TTRLine*>(c->Element());
      if (!branch) return 0;
      // The flow is measured from the row's reference bus.
      auto* terminal = dynamic_cast<TBus*>(c->ReferenceElement());
      bool exceeded = false;
      KyOPFBranchFlowAndLimit(*ps, *branch, dc, type == KyOPFRowBranchMW, terminal, out.Flow,
                              out.Limit, exceeded);
      // An MVA flow is a magnitude and cannot go below 0, while a MW flow is signed and may run
      // down to the negative limit. Under the DC approximation the MVA row is measured in MW as
      // well.
      out.LowerLimit = type == KyOPFRowBranchMW || dc ? -out.Limit : 0;
      // The option is a percentage of the limit: 2 on a limit of 150 allows 3.
      out.Tolerance = TOPFOptions::getOPF_LineCorrectTol() / 100.0 * out.Limit;
      out.Enforced = true;
      return out.Limit - out.Flow;
    }
    case KyOPFRowInterface: {
      const auto* face = dynamic_cast<const TInterface*>(c->Element());
      if (!face) return 0;
      bool exceeded = false;
      // The lower limit comes from the helper, which knows whether one or both directions are
      // monitored.
      KyOPFInterfaceFlowAndLimit(*face, dc, out.Flow, out.Limit, out.LowerLimit, exceeded);
      out.Tolerance = TOPFOptions::getOPF_IntCorrectTol() / 100.0 * out.Limit;
      out.Enforced = true;
      return out.Limit - out.Flow;
    }
    case KyOPFRowRegulation: {
      const auto* branch = dynamic_cast<const TTRLine*>(c->Element());
      const TXFormer* xf = branch ? branch->XFData() : nullptr;
      if (!xf) return 0;
      out.Flow = xf->GetRegulatedValue(dc);
      out.Limit = xf->GetRegMax();
      out.LowerLimit = xf->GetRegMin();
      out.Tolerance = TOPFOptions::getOPF_LineCorrectTol() / 100.0 * out.Limit;
      // The band has two ends, but the value returned is the distance to the upper one: 40 against
      // a maximum of 50 gives 10. The lower end is passed on in `out`.
      return out.Limit - out.Flow;
    }
    case KyOPFRowGenMax:
    case KyOPFRowGenMin: {
      const auto* gen = dynamic_cast<const TGen*>(c->Element());
      if (!gen) return 0;
      out.Limit = type == KyOPFRowGenMax ? gen->GetMWMax() : gen->GetMWMin();
      out.Tolerance = 0.005;
      const double headroom = KyOPFGenReserveHeadroom(*gen, type == KyOPFRowGenMax);
      // The flow is worked back from the headroom, so it includes the reserves: a maximum of 100
      // with a headroom of 3 gives 97, and a minimum of 20 with a headroom of 6 gives 26.
      out.Flow = type == KyOPFRowGenMax ? out.Limit - headroom : out.Limit + headroom;
      return headroom;
    }
    case KyOPFRowLoadMax:
    case KyOPFRowLoadMin: {
      const auto* load = dynamic_cast<const TBusLoad*>(c->Element());
      if (!load) return 0;
      out.Limit = type == KyOPFRowLoadMax ? load->GetMWMax() : load->GetMWMin();
      out.Tolerance = 0.005;
      const double headroom = KyOPFLoadReserveHeadroom(*load, type == KyOPFRowLoadMax);
      // Same reckoning as for generators: down from the maximum, up from the minimum.
      out.Flow = type == KyOPFRowLoadMax ? out.Limit - headroom : out.Limit + headroom;
      return headroom;
    }
    case KyOPFRowAreaSPN:
    case KyOPFRowZoneSPN: {
      // The spinning share: (1 - p) spinning less p supplemental, short of 0 by the shortfall.
      auto* group = dynamic_cast<TBusGroup*>(c->Element());
      if (!group) return 0;
      const double p = group->ReserveConstraint().SpinFraction;
      const double spinning = TOPFReserveMarketConstraint::SpinningTotal(*group);
      const double supplemental = TOPFReserveMarketConstraint::SupplementalTotal(*group);
      // Areas and zones return the same value but report it differently. With p 0.5, spinning 40
      // and supplemental 60, both return 20 - 30 = -10; an area shows -10 against a limit of 0, a
      // zone shows 40 against 60 * 0.5 / 0.5 = 60.
      out.Flow = type == KyOPFRowAreaSPN ? spinning * (1 - p) - supplemental * p : spinning;
      // The test on p keeps the division away from 1 - p = 0.
      out.Limit = type == KyOPFRowAreaSPN || p >= 1 ? 0.0 : supplemental * p / (1 - p);
      if (const auto* area = dynamic_cast<const TArea*>(group)) out.Tolerance = area->GetAGCTolerance();
      return spinning * (1 - p) - supplemental * p;
    }
    case KyOPFRowArea: {
      const auto* area = dynamic_cast<const TArea*>(c->Element());
      if (!area) return 0;
      out.Tolerance = area->GetAGCTolerance();
      out.Enforced = true;
      const auto* island = dynamic_cast<const TBus*>(c->ReferenceElement());
      // The sign is turned, so an ACE of 12 goes into the correction as -12. A row without a
      // reference bus passes a null island.
      return CorrectSmallACE(-area->GetTieFlowACE(island ? island->GetIsland() : nullptr, dc), out.Tolerance);
    }
    case KyOPFRowIsland: {
      // The island's scheduled export less its export over DC lines.
      const auto* bus = dynamic_cast<const TBus*>(c->Element());
      // A bus without an island leaves the row at 0, with tolerance and enforcement still at their
      // defaults.
      if (!bus || !bus->GetIsland()) return 0;
      out.Tolerance = 0.01;
      out.Enforced = true;
      return CorrectSmallACE(KyOPFIslandExchangeResidual(*bus->GetIsland(), dc), out.Tolerance);
    }
    case KyOPFRowSuperArea: {
      const auto* superArea = dynamic_cast<const TSuperArea*>(c->Element());
      if (!superArea) return 0;
      out.Tolerance = superArea->GetAGCTolerance();
      out.Enforced = true;
      const auto* island = dynamic_cast<const TBus*>(c->ReferenceElement());
      // Follows the area row: the sign is turned and the reference bus, if there is one, names the
      // island.
      return CorrectSmallACE(-KyOPFSuperAreaACE(*ps, *superArea, island ? island->GetIsland() : nullptr, dc),
                             out.Tolerance);
    }
    default:
      // Reserve requirement rows are 0 outside the small-ACE correction.
      if (type >= KyOPFRowAreaOPR && type <= KyOPFRowZoneSPN && type != KyOPFRowAreaSPN &&
          type != KyOPFRowZoneSPN) {
        // Zones have no such tolerance here, so their rows keep the default.
        if (const auto* area = dynamic_cast<const TArea*>(c->Element()))
          out.Tolerance = area->GetAGCTolerance();
        out.Enforced = true;
      }
      return 0;
  }
}

}  // namespace ky
