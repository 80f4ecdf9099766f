// The post-contingency candidates as an object type of the case (see SCOPFObjectTypes.h).
#include "analysis/scopf/SCOPFObjectTypes.h"

#include <algorithm>
#include <charconv>

#include "analysis/opf/OPFContingency.h"
#include "analysis/opf/OPFEntry.h"
#include "analysis/opf/OPFConstraint.h"
#include "analysis/opf/OPFTableau.h"
#include "analysis/opf/lp/LPFieldTypes.h"
#include "analysis/opf/lp/LPSolutionTrace.h"
#include "analysis/opf/lp/LPTabRow.h"
#include "analysis/opf/lp/LPVariable.h"
#include "analysis/opf/lp/LPVariables.h"
#include "foundation/TextToNumber.h"
#include "case/CTGSet.h"
#include "case/CaseObjectTypes.h"
#include "case/PowerSystem.h"
#include "case/contingency/CTGRecords.h"
#include "case/contingency/LimitViol.h"
#include "files/AuxNumberWords.h"
#include "files/CustomAuxFileData.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/interfaces/Interface.h"
#include "foundation/StringClass.h"
#include "objects/KyObjectText.h"
#include "objects/SubDataLineSource.h"

namespace ky {

namespace {

// The candidates the case holds (none without an OPF state: listing makes none).
std::vector<std::unique_ptr<TKyOPFCTGViolation>>* CandidatesOf(TPowerSystem& ps) {
  // A case whose OPF state was not yet made and one whose state is of another class both end as
  // null here, because dynamic_cast passes a null pointer through. Callers have to test the
  // result.
  auto* state = dynamic_cast<TKyOPFCaseState*>(ps.OPFState().get());
  return state ? &state->SCOPF.Candidates : nullptr;
}

// The element a candidate's key names: a branch by its description, an interface by its name.
TKyObject* FindCandidateElement(TPowerSystem& ps, std::uint8_t category, const std::string& id) {
  // The lookup call needs somewhere to put the bus and the direction; only the element is used
  // here.
  TKyObject* element = nullptr;
  TBus* violBus = nullptr;
  std::int8_t direction = 0;
  TLimitViol::FindElementByReadableText(category, id, ps, element, violBus, direction);
  if (element) return element;
  // The candidate's own text of its element (its description).
  const std::string text = TrimCopy(id);
  // The category picks the one list that is searched: 4 the interfaces, 2 and 3 the buses, the
  // rest the branches. Each block returns null on a miss, so a bus text is never matched against a
  // branch that happens to have the same description. Where two descriptions agree, the first in
  // list order wins.
  if (category == 4) {
    for (const auto& face : ps.Interfaces())
      if (AsciiSameText(TrimCopy(face->GetDescription(1, false)), text)) return face.get();
    return nullptr;
  }
  if (category == 2 || category == 3) {
    for (TBus* bus : ps.Buses())
      if (AsciiSameText(TrimCopy(bus->GetDescription(1, false)), text)) return bus;
    return nullptr;
  }
  for (TTRLine* branch = ps.FirstBranch(); branch; branch = branch->NextBranch())
    if (AsciiSameText(TrimCopy(branch->GetDescription(1, false)), text)) return branch;
  return nullptr;
}

// Loads the values of the contingency's violation of the element (its category) into the
// candidate: present and original value and limit, per unit.
void LoadFromContingency(TKyOPFCTGViolation& v) {
  // A candidate whose contingency was not found keeps the values it was made with, and so does one
  // whose contingency has no matching violation.
  if (!v.Contingency) return;
  for (const TLimitViol* viol : v.Contingency->ViolationIndex) {
    // The category is compared as well as the element, since one element can be listed under more
    // than one category. The first match ends the search.
    if (!viol || viol->Element != v.Element || viol->Kind != v.Category) continue;
    v.Value = viol->GetValuePU(false, false);
    v.OriginalValue = v.Value;
    v.Limit = viol->GetLimitPU();
    return;
  }
}

// Lists, finds and makes the candidates held in the case's OPF state. The provider keeps no data
// of its own, so one instance serves whichever case is passed in.
class TSCOPFObjectTypeProvider : public ICaseObjectTypeProvider {
 public:
  void ListClasses(std::vector<const TKyObjectClass*>& list) const override {
    list.push_back(&TKyOPFCTGViolation::StaticClass());
  }
  bool OwnsClass(const TKyObjectClass& cls) const override { return &cls == &TKyOPFCTGViolation::StaticClass(); }
  int ClassAuthorityLevel(const TKyObjectClass&) const override { return KyAuthorityEditable; }
  std::vector<TKyObject*> ListObjects(TPowerSystem& ps, const TKyObjectClass&) const override {
    std::vector<TKyObject*> out;
    // The pointers handed out are still owned by the case's list and are valid only as long as
    // their candidate stays in it.
    if (auto* list = CandidatesOf(ps))
      for (const auto& v : *list) out.push_back(v.get());
    return out;
  }
  // Keys: the contingency's name, the category's text, the element's description.
  TKyObject* FindOrCreate(TPowerSystem& ps, const TKyObjectClass&, const std::vector<std::string>& keyValues,
                          const std::function<bool()>& mayCreate, bool& created, std::string& errorText) const override {
    // Cleared first, so that each early return below reports that nothing was made.
    created = false;
    if (keyValues.size() < 3) {
      errorText = "A KyLPOPFCTGViol record needs its contingency, category and element.";
      return nullptr;
    }
    const std::string name = TrimCopy(keyValues[0]);
    std::uint8_t category = 0;
    if (!TLimitViol::ParseCategoryText(TrimCopy(keyValues[1]), category)) {
      errorText = "Unknown limit violation category \"" + TrimCopy(keyValues[1]) + "\".";
      return nullptr;
    }
    // The element is resolved before the list is searched, because held candidates are compared by
    // element pointer and not by text. Two different texts that lead to the same element therefore
    // find the same candidate.
    TKyObject* element = FindCandidateElement(ps, category, keyValues[2]);
    if (!element) {
      errorText = "No element \"" + TrimCopy(keyValues[2]) + "\" for a contingency violation.";
      return nullptr;
    }
    if (auto* list = CandidatesOf(ps))
      for (const auto& v : *list)
        if (v->Element == element && v->Category == category && AsciiSameText(v->ContingencyName, name)) return v.get();
    // Permission is asked only after the key has proved valid and no held candidate fits it. A
    // refusal returns null and leaves errorText as it was, unlike the failures above.
    if (!mayCreate()) return nullptr;
    auto v = std::make_unique<TKyOPFCTGViolation>();
    v->ContingencyName = name;
    v->Element = element;
    v->Category = category;
    // Only branch flows are signed (in DC).
    v->Signed = (category == 0 || category == 1) && TPowerSystem::UseDCApprox();
    // A name without a contingency in the set still makes a candidate: it keeps the name and a
    // null Contingency, and the load below then changes nothing.
    if (ps.HasCTGSet()) {
      v->Contingency = ps.CTGSet().FindByName(name);
      if (v->Contingency) v->ContingencyNumber = v->Contingency->GetNumber();
    }
    // Has to come after the contingency, element and category are set, as the search goes by all
    // three.
    LoadFromContingency(*v);
    // Taken before the move below empties v. It points at the object itself and not at its place
    // in the list, so reordering the list does not disturb it.
    TKyOPFCTGViolation* made = v.get();
    // CandidatesOf may have given null above, so the list to add to is reached through
    // KyOPFCaseState instead.
    auto& candidates = KyOPFCaseState(ps).SCOPF.Candidates;
    candidates.push_back(std::move(v));
    KyOPFSortContingencyViolations(ps, candidates);
    created = true;
    return made;
  }
};

// The variables and rows of the LP the case's OPF last built: auxiliary files list them and
// find them by their key fields; the LP makes its own columns and rows, so a record names an
// existing one or none.
class TLPObjectTypeProvider : public ICaseObjectTypeProvider {
 public:
  void ListClasses(std::vector<const TKyObjectClass*>& list) const override {
    for (const TKyObjectClass* cls : Classes()) list.push_back(cls);
  }
  bool OwnsClass(const TKyObjectClass& cls) const override {
    // Kept in a variable because begin and end must come from the same vector; each call of
    // Classes makes a new one. The classes are told apart by address.
    const auto classes = Classes();
    return std::find(classes.begin(), classes.end(), &cls) != classes.end();
  }
  int ClassAuthorityLevel(const TKyObjectClass&) const override { return KyAuthorityEditable; }
  std::vector<TKyObject*> ListObjects(TPowerSystem& ps, const TKyObjectClass& cls) const override {
    std::vector<TKyObject*> out;
    const auto* state = dynamic_cast<const TKyOPFCaseState*>(ps.OPFState().get());
    const TKyLPOPFTableau* tableau = state ? state->Tableau.get() : nullptr;
    if (!tableau) return out;
    // Variables have their own list; both row classes fall through to the loop below and list the
    // same tableau rows.
    if (&cls == &TLPVariable::StaticClass()) {
      if (const TLPVariables* list = tableau->Variables())
        for (int i = 1; i <= list->Count(); ++i) out.push_back(list->Get(i));
      return out;
    }
    // Rows, like the variables above, are numbered from 1 up to and including the count.
    for (int i = 1; i <= tableau->RowCount(); ++i) out.push_back(tableau->GetRow(i));
    return out;
  }
  TKyObject* FindOrCreate(TPowerSystem& ps, const TKyObjectClass& cls, const std::vector<std::string>& keyValues,
                          const std::function<bool()>&, bool& created, std::string& errorText) const override {
    created = false;
    // The key fields come from the class, so one search serves variables and rows alike. It reads
    // the fields of one object after another and returns the first that agrees. The permission
    // callback is left unnamed, since nothing is made here and created stays false.
    const std::vector<TKyFieldAddress> keys = cls.GetPrimaryKeyFields();
    for (TKyObject* object : ListObjects(ps, cls)) {
      bool same = true;
      // Compares as many fields as there are both key fields and given values: with two key fields
      // and one value, the first field alone decides.
      for (std::size_t k = 0; same && k < keys.size() && k < keyValues.size(); ++k)
        same = SameKeyText(object->SGGetField(keys[k].FieldType, keys[k].Location, 0, 0), keyValues[k]);
      if (same) return object;
    }
    std::string key;
    // Joins the given values for the message: "A " and "B" give "A, B".
    for (const std::string& value : keyValues) key += (key.empty() ? "" : ", ") + TrimCopy(value);
    errorText = "The OPF's LP holds no " + cls.objectName() + " \"" + key + "\".";
    return nullptr;
  }

 private:
  static std::vector<const TKyObjectClass*> Classes() {
    return {&TLPVariable::StaticClass(), &TLPTabRow::StaticClass(), &TKyLPTabRow::StaticClass()};
  }
  // Texts the same without regard to case or blanks, or numbers of the same value.
  static bool SameKeyText(const std::string& held, const std::string& given) {
    const std::string a = TrimCopy(held), b = TrimCopy(given);
    if (AsciiSameText(a, b)) return true;
    // Both flags must come back true, so that two texts that are no numbers do not count as equal
    // through whatever value a failed conversion returns. For "12" and "12.0" the texts differ,
    // but both convert to 12 and match.
    bool okA = false, okB = false;
    const double x = ShortStrToRealCheck(a, okA, 0), y = ShortStrToRealCheck(b, okB, 0);
    return okA && okB && x == y;
  }
};

// Without a precision, to_chars writes the shortest text that from_chars turns back into exactly
// the same double, whatever the locale: 0.1 becomes "0.1". At most 24 characters are needed, so
// the buffer is large enough. No terminating zero is written, hence the end is taken from
// result.ptr.
std::string ShortestReal(double value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
  return std::string(buffer, result.ptr);
}

// Ties one sensitivity block type to the shared write and read functions. The handler refers to
// subClass after this function has returned, so the class object passed in must live as long as
// the handler is registered.
void RegisterSubData(const TKyObjectClass& subClass) {
  TAuxSubDataHandler h;
  h.OwnerClass = &TKyOPFCTGViolation::StaticClass();
  h.SubDataClass = &subClass;
  h.Write = [&subClass](const TKyObject& owner, char delimiter, int indent) {
    const auto* v = dynamic_cast<const TKyOPFCTGViolation*>(&owner);
    // An owner of another class writes no lines, and in the reader below it gives false.
    return v ? WriteCTGViolSubData(*v, subClass, delimiter, indent) : std::vector<std::string>{};
  };
  // The delimiter is not named, because the reader splits at a fixed set of separators.
  h.Read = [&subClass](TKyObject& owner, TSubDataLineSource& source, char, IKyLogSink* log) {
    auto* v = dynamic_cast<TKyOPFCTGViolation*>(&owner);
    return v && ReadCTGViolSubData(*v, subClass, source, log);
  };
  RegisterAuxSubDataHandler(std::move(h));
}

// The LP variables' cost segments (written with the run's results).
void RegisterLPVariableSubData() {
  // Here the variable writes and reads its segments itself and the handler only passes the call
  // on, with the delimiter in both directions.
  TAuxSubDataHandler h;
  h.OwnerClass = &TLPVariable::StaticClass();
  h.SubDataClass = &TLPVariableCostSegment::StaticClass();
  h.Write = [](const TKyObject& owner, char delimiter, int indent) {
    const auto* v = dynamic_cast<const TLPVariable*>(&owner);
    return v ? v->WriteSubData(TLPVariableCostSegment::StaticClass(), delimiter, indent) : std::vector<std::string>{};
  };
  h.Read = [](TKyObject& owner, TSubDataLineSource& source, char delimiter, IKyLogSink* log) {
    auto* v = dynamic_cast<TLPVariable*>(&owner);
    return v && v->ReadSubData(TLPVariableCostSegment::StaticClass(), source, delimiter, log);
  };
  RegisterAuxSubDataHandler(std::move(h));
}

}  // namespace

std::vector<std::string> WriteCTGViolSubData(const TKyOPFCTGViolation& v, const TKyObjectClass& cls, char delimiter,
                                             int indent) {
  std::vector<std::string> lines;
  // SubDataVector is called on a non-const candidate, but the vector is only read here.
  const std::vector<double>* values = const_cast<TKyOPFCTGViolation&>(v).SubDataVector(cls);
  if (!values || values->empty()) return lines;
  // A negative indent counts as 0; cast to size_t it would ask for an enormous string.
  const std::string pad(static_cast<std::size_t>(std::max(indent, 0)), ' ');
  const std::string d(1, delimiter);
  lines.push_back(pad + "<SUBDATA " + cls.objectName() + ">");
  lines.push_back(pad + "  //Var" + d + "Value");
  // The values carry no key, so their order is what identifies them. With an indent of 2 and a
  // comma, 0.5 is written as four blanks and "0.5,"; the reader cuts the token at that comma.
  for (const double x : *values) lines.push_back(pad + "  " + ShortestReal(x) + d);
  lines.push_back(pad + "</SUBDATA>");
  return lines;
}

bool ReadCTGViolSubData(TKyOPFCTGViolation& v, const TKyObjectClass& cls, TSubDataLineSource& source, IKyLogSink* log) {
  std::vector<double>* values = v.SubDataVector(cls);
  if (!values) return false;
  // Cleared before the first line is read, so a block without values leaves the vector empty
  // rather than with its former contents.
  values->clear();
  const std::string description = v.Element ? v.Element->GetDescription(1, false) : std::string();
  std::string line;
  while (source.ReadStatement(line)) {
    const std::string t = TrimCopy(line);
    if (IsSubDataEndLine(t)) return true;
    // Without a separator, end is npos and substr takes the whole text. Anything after the first
    // token is ignored: "0.5, x" gives 0.5. A line that begins with a comma gives an empty token
    // and is logged below.
    const std::size_t end = t.find_first_of(" ,\t;");
    const std::string token = t.substr(0, end);
    if (token.empty()) {
      LogSubDataLineWarning(log, "LPSCOPF", "KYS_Log_WarningInKyLPOPFCTGViolsubdatathelinedoesnothaveen", description,
                            cls.objectName(), t);
      continue;
    }
    double x = 0;
    const auto result = std::from_chars(token.data(), token.data() + token.size(), x);
    // from_chars stops at the first character it cannot use and still reports success, so the end
    // is checked too: "1.5x" converts to 1.5 but leaves the x, and the line is refused. A leading
    // plus sign is refused as well.
    if (result.ec != std::errc() || result.ptr != token.data() + token.size()) {
      LogSubDataLineWarning(log, "LPSCOPF", "KYS_Log_WarningInKyLPOPFCTGViolsubdatathelinehasaninvalids", description,
                            cls.objectName(), t);
      continue;
    }
    values->push_back(x);
  }
  // Running out of statements before the end line also counts as read, with the values gathered so
  // far.
  return true;
}

void RegisterSCOPFObjectTypes() {
  // Static, so that the provider lives on after this function returns.
  static const TSCOPFObjectTypeProvider provider;
  static bool registered = false;
  if (registered) return;
  registered = true;
  AddCaseObjectTypeProvider(provider);
  static const TLPObjectTypeProvider lp;
  AddCaseObjectTypeProvider(lp);
  // A variable at a limit writes a note in place of that side's reduced cost; reading it back
  // keeps the value.
  AddAuxNumberFieldWord(TLPVariable::StaticClass(), KyFieldOPFCNReducedCostUp, "Variable is at its maximum limit");
  AddAuxNumberFieldWord(TLPVariable::StaticClass(), KyFieldOPFCNReducedCostDown, "Variable is at its minimum limit");
  // The trace is looked up anew at each call, from the model through its OPF state and tableau to
  // the variables, so the headers follow a tableau that was made anew. A missing link anywhere on
  // that path gives null.
  SetLPTraceHeaderSource([](const IKyObjectDataModel* model) -> const TLPSolutionTraceList* {
    const auto* ps = dynamic_cast<const TPowerSystem*>(model);
    const auto* state = ps ? dynamic_cast<const TKyOPFCaseState*>(ps->GetOPFState()) : nullptr;
    const TLPVariables* list = state && state->Tableau ? state->Tableau->Variables() : nullptr;
    return list ? &list->Trace() : nullptr;
  });
  // The three sensitivity types share one pair of functions; the class given here selects which of
  // the candidate's vectors they work on.
  RegisterSubData(TKyOPFCTGViolation::ControlSenseClass());
  RegisterSubData(TKyOPFCTGViolation::BusSensePClass());
  RegisterSubData(TKyOPFCTGViolation::BusSenseQClass());
  RegisterLPVariableSubData();
}

}  // namespace ky
