// The exciter records: the family's descriptor (parameter matching, headers and
// descriptions), the records' defaults, checks and GE record defaults (from the sheet of
// each model), the factory by model id and the class lists.
#include "stability/records/ExciterRecords.h"

#include <algorithm>
#include <initializer_list>
#include <map>
#include <optional>
#include <utility>

#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "objects/FieldTypeTable.h"
#include "stability/records/ExciterFieldTexts.h"
#include "stability/records/ExciterSheets.h"
#include "stability/records/MachineModels.h"

namespace ky {

namespace {

using namespace exciter_sheets;

// ---- Sheets ----

const std::vector<TExciterSheet>& Sheets() {
  // The table is built once, on the first call, and is not changed afterwards. Descriptors keep
  // the address of their sheet (sheet_) and ListedParameter hands out pointers into its Params, so
  // adding or removing sheets after this initialiser has run would leave those pointers dangling.
  static const std::vector<TExciterSheet> sheets = [] {
    // The Generic sheet has to stay first, because SheetOf falls back on the front element. New
    // sheets belong after it, in one of the four Add functions or following them.
    std::vector<TExciterSheet> all = {{"Generic", "", 2000, KyTSSupportOwn, false, "", -1, {}}};
    AddDCExciterSheets(all);
    AddACExciterSheets(all);
    AddStaticExciterSheets(all);
    AddBPAExciterSheets(all);
    return all;
  }();
  return sheets;
}

// A linear search by id in which the first sheet with the id wins. An id without a sheet gets the
// Generic sheet rather than an error, so a descriptor with a mistyped id would still work but with
// the Generic parameters. The result is a reference into the table of Sheets and can be kept by
// address.
const TExciterSheet& SheetOf(int id) {
  for (const TExciterSheet& sheet : Sheets())
    if (sheet.Id == id) return sheet;
  return Sheets().front();
}

// Turns a variable name such as TSKa into its numeric field type. An unknown name gives 0 without
// any message, so a misspelt name in a sheet or a text table shows up only as a field that is
// never matched under its intended type.
std::uint16_t FieldOf(const char* name) {
  const std::optional<std::uint16_t> type = FindFieldTypeByVariableName(name);
  return type ? *type : 0;
}

// ---- Field texts ----

const std::map<std::uint16_t, const TExciterFieldText*>& FieldTexts() {
  // Indexes the shared text rows by field type on first use. The map holds pointers to the rows,
  // so the vector behind ExciterFieldTexts must live on unchanged. Since emplace does not
  // overwrite, the earlier of two rows with the same field type is the one kept.
  static const std::map<std::uint16_t, const TExciterFieldText*> byField = [] {
    std::map<std::uint16_t, const TExciterFieldText*> map;
    for (const TExciterFieldText& row : ExciterFieldTexts()) map.emplace(FieldOf(row.Field), &row);
    return map;
  }();
  return byField;
}

// The text of a cell at a sub-index (empty for a sub-index it does not list).
std::u16string CellText(const TExciterFieldText::TCell& cell, int sub) {
  // The order of the tests decides the text: one text for all sub-indexes comes before the listed
  // ones, and Other is the last resort. FromBase is not looked at here, so callers have to test it
  // first, as SGGetColHeader and sgGetFieldDescription do for the rows of the shared table.
  if (cell.All) return UTF8ToWide(cell.All);
  for (const auto& [at, text] : cell.Subs)
    if (at == sub) return UTF8ToWide(text);
  return cell.Other ? UTF8ToWide(cell.Other) : std::u16string();
}

// ---- The descriptions a family gives itself ----

// The families whose records describe some fields in their own words; a field they do not
// describe is described by the family's base (AC, for EXBAS), then by the shared table.
enum class TTextFamily : std::uint8_t { Base, AC, Static, DC, REX, TEXS, EXBAS, EXWTGE, BPA, BPAF };

// The family whose texts a family falls back on before the shared table.
TTextFamily FallbackOf(TTextFamily family) {
  // The fallback is a single step and is not followed further: EXBAS tries its own texts, then AC,
  // then the shared table. For a family without a fallback the answer is Base, whose own texts are
  // an empty map, so the second lookup in sgGetFieldDescription simply finds nothing.
  if (family == TTextFamily::EXBAS) return TTextFamily::AC;
  if (family == TTextFamily::BPAF) return TTextFamily::BPA;
  return TTextFamily::Base;
}

using TOwnTexts = std::map<std::uint16_t, TExciterFieldText::TCell>;

// The braces fill TCell in its declared order: FromBase, All, Subs, Other. The cell keeps the bare
// pointer, and the cells end up in tables that live as long as the program, so the text has to be
// a string literal or something equally long-lived.
TExciterFieldText::TCell All(const char* text) { return {false, text, {}, nullptr}; }
// Other stays null, so a sub-index that is not in the list gets an empty text. The cell still
// counts as found, which means that such a sub-index does not fall through to the shared table.
TExciterFieldText::TCell ExciterRecordsSubs(std::vector<std::pair<int, const char*>> subs) {
  return {false, nullptr, std::move(subs), nullptr};
}

// Builds one family's table, keyed by field type instead of by name. If two rows lead to the same
// field type, the first one stays and the later one is dropped silently.
TOwnTexts Texts(std::initializer_list<std::pair<const char*, TExciterFieldText::TCell>> rows) {
  TOwnTexts texts;
  for (const auto& [field, cell] : rows) texts.emplace(FieldOf(field), cell);
  return texts;
}

// All the tables below are built together on the first call, whichever family is asked for,
// because control passes every static declaration before it reaches the switch. The field type
// table must therefore be ready to answer FieldOf by then. Later calls only pick a reference,
// which stays valid for the rest of the program.
const TOwnTexts& OwnTexts(TTextFamily family) {
  static const TOwnTexts none;
  // These texts serve two families: AC itself, and EXBAS for fields missing from its own table.
  // For EXBAS, TSTr is found here as "Filter time constant, sec", while TSKe is taken from the
  // EXBAS table. Changing a row here can therefore change the EXBAS description as well.
  static const TOwnTexts ac = Texts({{"TSKe", All("Exciter field resistance constant, pu")},
                                     {"TSKr", All("Field voltage feedback gain, pu")},
                                     {"TSTr", All("Filter time constant, sec")},
                                     {"TSVrMax", All("Maximum exciter control signal, pu")},
                                     {"TSVrMin", All("Minimum exciter control signal, pu")}});
  static const TOwnTexts st = Texts({{"TSKa", All("Gain, pu")},
                                     {"TSKe", All("Exciter field resistance time constant, pu")},
                                     {"TSTb", ExciterRecordsSubs({{0, "Lead time constant, sec"}, {1, "Lead time constant, sec"}})},
                                     {"TSTc", ExciterRecordsSubs({{0, "Lag time constant, sec"}, {1, "Lag time constant, sec"}})},
                                     {"TSTr", All("Filter time constant, sec")}});
  // TSTf lists the sub-indexes 1 and 2 and leaves out 0. Asking for TSTf at sub-index 0 in this
  // family gives an empty description, not the shared one.
  static const TOwnTexts dc = Texts(
      {{"TSTa", All("Time constant, sec")},
       {"TSTb", All("Lag time constant, sec")},
       {"TSTc", All("Lead time constant, sec")},
       {"TSTe", All("Exciter time constant, sec")},
       {"TSTf", ExciterRecordsSubs({{1, "Rate feedback time constant, sec"},
                      {2, "Second rate feedback time constant, zero for a pure IEEE EX DC2 model, sec"}})},
       {"TSTr", All("Filter time constant, sec")}});
  static const TOwnTexts rex = Texts({{"TSE", ExciterRecordsSubs({{0, "Exciter flux at knee of curve, pu"}, {1, "Maximum exciter, pu"}})},
                                      {"TSKe", All("Exciter field proportional constant")},
                                      {"TSRcomp", All("")},
                                      {"TSXcomp", All("")},
                                      {"TSKd", All("Exciter regulation factor, pu")},
                                      {"TSKh", All("Field voltage controller feedback gain")},
                                      {"TSViMax", All("Voltage regulator input limit, pu")},
                                      {"TSFbf", All("Rate feedback signal flag")},
                                      {"TSFlimf", All("Limit type flag")}});
  static const TOwnTexts texs = Texts({{"TSKg", All("Field current regulator feedback gain")},
                                       {"TSViMax", All("Voltage regulator input limit, pu")},
                                       {"TSFlag", All("Excitation power source flag")},
                                       {"TSTg", All("Field current feedback time constant, sec")}});
  static const TOwnTexts exbas = Texts({{"TSKa", All("Gain")},
                                        {"TSKe", All("Exciter field proportional constant")},
                                        {"TSKi", All("Proportional gain")},
                                        {"TSKp", All("Integral (reset) gain")},
                                        {"TSTa", All("Bridge time constant, sec")},
                                        {"TSTb", All("Lag time constant, sec")},
                                        {"TSTc", All("Lead time constant, sec")},
                                        {"TSKc", All("Rectifier regulation factor, pu")},
                                        {"TSKd", All("Exciter regulation factor, pu")}});
  // The fields with several points (TSTh, TSTl, TSQl, TSQh) and the single-point TSVl and TSVh
  // number their sub-indexes from 1 here, not from 0 as the saturation fields do. TSQl, for
  // instance, has texts at 1, 2 and 3 and none at 0.
  static const TOwnTexts exwtge = Texts(
      {{"TSTc", All("Lag between WindVar output and wind turbine, sec")},
       {"TSTr", All("WindVar voltage measurement lag, sec")},
       {"TSTV", All("Time constant in proportional path of WindVAR emulator, sec")},
       {"TSVmax", All("Max. V at regulated bus, pu")},
       {"TSVmin", All("Min. V at regulated bus, pu")},
       {"TSKvi", All("V control integral gain")},
       {"TSTh", ExciterRecordsSubs({{1, "Open loop control: first high voltage time, sec"},
                      {2, "Open loop control: second high voltage time, sec"}})},
       {"TSvarflg", All("1=Qord from WindVar emulation; -1=Qord from vref; 0=constant")},
       {"TSvltflg", All("Not used")},
       {"TSKqi", All("Q control integral gain")},
       {"TSQmax", All("Max. Q command, pu")},
       {"TSQmin", All("Min. Q command, pu")},
       {"TSXIqmax", All("(+Vterm)=max. Eq\"(flux) command, pu")},
       {"TSXIqmin", All("(+Vterm)=min. Eq\"(flux) command, pu")},
       {"TSVl", ExciterRecordsSubs({{1, "Open loop control: low voltage limit, pu"}})},
       {"TSVh", ExciterRecordsSubs({{1, "Open loop control: high voltage limit, pu"}})},
       {"TSTl", ExciterRecordsSubs({{1, "Open loop control: first low voltage time, sec"},
                      {2, "Open loop control: second low voltage time, sec"}})},
       {"TSQl", ExciterRecordsSubs({{1, "Open loop control: first low voltage Q command, pu"},
                      {2, "Open loop control: second low voltage Q command, pu"},
                      {3, "Open loop control: third low voltage Q command, pu"}})},
       {"TSQh", ExciterRecordsSubs({{1, "Open loop control: first high voltage Q command, pu"},
                      {2, "Open loop control: second high voltage Q command, pu"},
                      {3, "Open loop control: third high voltage Q command, pu"}})},
       {"TSVhyst", All("Open loop control: voltage hysterisis, pu")},
       {"TSfn", All("Fraction of WTGs in wind farm that are on-line")},
       {"TSTpwr", All("Time constant in power measurement for PFA control, sec")},
       {"TSIpmax", All("Max. Ip command, pu")},
       {"TSKpv", All("WindVar regulator proportional gain")},
       {"TSKiv", All("WindVar regulator integral gain")}});
  // This table is the BPA family's own and also the fallback of BPAF. A BPAF record asked for
  // TSVbMax, which the BPAF table lacks, gets "Maximum exciter voltage" from here. For TSKa it
  // gets the BPAF wording, because the own table is searched first.
  static const TOwnTexts bpa = Texts({{"TSKa", All("Regulator gain")},
                                      {"TSKe", All("Exciter constant related to self-excited field")},
                                      {"TSKf", All("Regulator stabilizing circuit gain")},
                                      {"TSKi", All("Current circit gain")},
                                      {"TSKp", All("Potential circuit gain")},
                                      {"TSKv", All("Fast raise/lower contact setting")},
                                      {"TSTa", All("Regulator amplifier time constant")},
                                      {"TSTe", All("Exciter time constant")},
                                      {"TSTf", All("Regulator stabilizing circuit time constant")},
                                      {"TSTr", All("Regulator input filter time constant")},
                                      {"TSTrh", All("Rheostat time constant")},
                                      {"TSVbMax", All("Maximum exciter voltage")},
                                      {"TSVrMin", All("Minimum regulator voltage")},
                                      {"TSX1", All("Commutating reactance")},
                                      {"TSEfdMax", All("Maximum field voltage")},
                                      {"TSXc", All("Reactive component of load compensation, pu")},
                                      {"TSSEmax", All("Exciter saturation at maximum field voltage")},
                                      {"TSSEmax75", All("Exciter saturation at 75% of maximum field voltage")},
                                      {"TSVrMinMult", All("Multiplier on Vrmax to determine Vrmin (default = -1)")},
                                      {"TSRc", All("Resistive component of load compensation, pu")}});
  // A row here hides the BPA row of the same field completely, for all its sub-indexes. TSSE has
  // texts at 0 and 1 that speak of the voltage E1, in line with the column headers SGGetColHeader
  // gives this family.
  static const TOwnTexts bpaf = Texts(
      {{"TSE", All("Field voltage in pu used to specify exciter saturation")},
       {"TSKa", All("Voltage regulator gain, pu")},
       {"TSKe", All("Exciter constant related to self-exciter field, pu")},
       {"TSKf", All("Exictation control system stabilizer gain, pu")},
       {"TSKi", All("Current circuit gain coefficient, pu")},
       {"TSKp", All("Potential circuit gain coefficient, pu")},
       {"TSKr", All("Constant associated with regulator and alternator field power supply, pu")},
       {"TSKv", All("Fast raise/lower constact setting, pu")},
       {"TSSE", ExciterRecordsSubs({{0, "Exciter saturation (pu) with exciter voltage at value given by E1"},
                      {1, "Exciter saturation (pu) with exciter voltage at 75% of E1 value"}})},
       {"TSTa", All("Voltage regulator lag time constant, sec")},
       {"TSTb", All("Voltage regulator lag time constant, sec")},
       {"TSTc", All("Voltage regulator lead time constant, sec")},
       {"TSTe", All("Exciter constant in per unit sec")},
       {"TSTf", All("Excitation control system stabilizer gain, pu")},
       {"TSTr", All("Regulator input filter time constant, sec")},
       {"TSTrh", All("Rheostat travel time, sec")},
       {"TSVrMax", All("Maximum voltage regulator output, pu")},
       {"TSVrMin", All("Minimum voltage regulator output, pu")},
       {"TSX1", All("Reactance associated with potential source, pu")},
       {"TSEfdn", All("Value of field voltage (pu) at with the stabilizer feedback gain changes")},
       {"TSEfdMax", All("Maximum field voltage, pu")},
       {"TSEfdMin", All("Minimum exciter output voltage, pu")},
       {"TSKb", All("Second stage regulator gain, pu")},
       {"TSKc", All("Rectifier loading facter (pu) related to commutating reactance")},
       {"TSKd", All("Demagnetizing factor, pu")},
       {"TSKg", All("Inner loop feedback contant, pu")},
       {"TSKh", All("Exciter field current feedback gain, pu")},
       {"TSKj", All("First state regulator gain, pu")},
       {"TSKl", All("Exciter field current limit gain, pu")},
       {"TSKlv", All("Exciter low voltage limit signal gain, pu")},
       {"TSKn", All("Upper excitation control system stabilizer gain")},
       {"TSAngleP", All("Potential circuit phase angle in degrees")},
       {"TSVaMax", All("Maximum regulator internal voltage, pu")},
       {"TSVaMin", All("Minimum regulator internal voltage, pu")},
       {"TSVgMax", All("Maximum inner loop feedback voltage")},
       {"TSViMax", All("Maximum internal signal within voltage regulator, pu")},
       {"TSViMin", All("Minimum internal signal within voltage regulator, pu")},
       {"TSVlv", All("Exciter low voltage limit reference, pu")},
       {"TSXc", All("Reactive component of load compensation, pu")},
       {"TSRc", All("Resistive component of load compensation, pu")}});
  // Each family of the enum has its own case and there is no default, so compilers that warn about
  // unhandled enum values point here when a family is added. A family forgotten here would get no
  // texts of its own and be described by its fallback or the shared table.
  switch (family) {
    case TTextFamily::BPA: return bpa;
    case TTextFamily::BPAF: return bpaf;
    case TTextFamily::Base: return none;
    case TTextFamily::AC: return ac;
    case TTextFamily::Static: return st;
    case TTextFamily::DC: return dc;
    case TTextFamily::REX: return rex;
    case TTextFamily::TEXS: return texs;
    case TTextFamily::EXBAS: return exbas;
    case TTextFamily::EXWTGE: return exwtge;
  }
  return none;
}

// ---- The descriptor ----

class TTSExciterClass : public TTSModelClass {
 public:
  // The sheet of the model id and the field types of its names are looked up when the type
  // is first read, with its description (Info): the field protocol asks HasParameter for
  // every field of every model class.
  TTSExciterClass(TKyObjectClassSpec spec, TTSModelInfo (*makeInfo)(const TExciterSheet&), int id, TTextFamily family,
                  const char* modelType)
      : TTSModelClass(std::move(spec), "Exciter", modelType,
                      [this, makeInfo, id] {
                        // This runs inside the base class's description, not in the constructor
                        // body. The lambda is handed to the base constructor before sheet_ and the
                        // vectors below exist, so it must not be called until the object is
                        // complete. If it were called earlier, it would write to members that have
                        // not been constructed yet.
                        const TExciterSheet& sheet = SheetOf(id);
                        sheet_ = &sheet;
                        // paramFields_ runs parallel to sheet.Params: entry k is the field type of
                        // Params[k], which is parameter k + 1 of the record. The loops over it
                        // rely on this, so no parameter may be skipped, not even one whose name
                        // gives field type 0. The three loops append, so a second run would double
                        // the entries.
                        for (const auto& param : sheet.Params) paramFields_.push_back(FieldOf(param.Field));
                        for (const auto& [field, index] : sheet.Aliases) aliases_.emplace_back(FieldOf(field), index);
                        for (const char* field : sheet.WithoutHighest) withoutHighest_.push_back(FieldOf(field));
                        // The description comes last and from the same sheet, so the parameter
                        // numbers in Info().Parameters agree with the positions in paramFields_.
                        return makeInfo(sheet);
                      }),
        family_(family) {}
  const TExciterSheet& Sheet() const {
    // Called for its side effect: the first Info() runs the lambda of the constructor, which sets
    // sheet_. Without it the dereference below would hit a null pointer on a descriptor that has
    // not been read yet. The other methods that use sheet_ or the vectors begin the same way.
    Info();
    return *sheet_;
  }
  // The parameter of the first Listed ones of the sheet that holds the field type at the
  // sub-index; null when none does.
  const TParam* ListedParameter(std::uint16_t t, int sub, std::size_t listed) const {
    Info();
    // Bounded by the caller's limit as well as by the number of parameters, so a limit that is too
    // large does no harm. The sub-index must match exactly; the looser matching of HasParameter
    // does not apply here.
    for (std::size_t k = 0; k < listed && k < paramFields_.size(); ++k)
      if (paramFields_[k] == t && sheet_->Params[k].Sub == sub) return &sheet_->Params[k];
    return nullptr;
  }

  // A field type held at sub-index 0 only is found at any sub-index (the static exciters:
  // only at sub-index 0); with both E and SE held at 0 and 1 (the two points of the
  // saturation curve), sub-index 0 finds the first point and any other the second; other
  // field types match their exact sub-index. A field type the model finds at another
  // parameter's index (EXST3A's EFDMAX) answers that index; a parameter the record holds
  // but does not list is not found.
  int HasParameter(std::uint16_t t, int sub, int& count) const override {
    // Answers the 1-based number of the parameter, or 0 when the model does not have the field.
    // count returns the highest sub-index at which the field is held, so a field held at 0, 1 and
    // 2 gives 2, and a field held at 0 alone gives 0, the same as one that is not held.
    Info();
    count = 0;
    std::vector<int> at;
    for (std::size_t i = 0; i < paramFields_.size(); ++i)
      if (paramFields_[i] == t) {
        // Collects the holders in sheet order. Parameter numbers start at 1, so the field at
        // paramFields_[0] is parameter 1 and 0 stays free to mean not found.
        at.push_back(static_cast<int>(i) + 1);
        count = std::max(count, sheet_->Params[i].Sub);
      }
    // Aliases are tried only when no parameter of the model holds the field type itself, so an
    // alias can never hide a real parameter. The alias index is returned as it stands in the
    // sheet, for any sub-index and without the test against the listed parameters at the end;
    // count is still 0 here.
    if (at.empty()) {
      for (const auto& [field, index] : aliases_)
        if (field == t) return index;
      return 0;
    }
    int index = 0;
    // A count of 0 at this point means that all holders sit at sub-index 0. If the field is
    // parameter 4 and the caller asks for sub-index 3, the answer is 4 for most families. For the
    // Static family the exact match below applies and the answer is 0.
    if (count == 0 && family_ != TTextFamily::Static)
      index = at.front();
    else if ((t == kE() || t == kSE()) && HoldsSaturationPair())
      index = sub == 0 ? IndexOf(t, 0) : IndexOf(t, 1);
    else
      index = IndexOf(t, sub);
    // Must follow the choice of the index. The test for count == 0 above needs the true highest
    // sub-index; clearing it earlier would make such a field match at any sub-index instead of at
    // its own. This step changes what the caller is told about the range, not which parameter is
    // found.
    for (const std::uint16_t field : withoutHighest_)
      if (field == t) count = 0;
    // Info().Parameters holds the listed parameters, which come first in the sheet. With 12
    // parameters of which 10 are listed, index 10 is answered and index 11 becomes 0. The count is
    // left as computed, so it can still reflect a parameter that is not listed.
    return index > static_cast<int>(Info().Parameters.size()) ? 0 : index;
  }

  // Headers do not use the families' own texts: apart from the saturation fields of BPAF, they
  // come straight from the shared table, or from the base class when the table has no row or
  // leaves the field to it.
  std::u16string SGGetColHeader(std::uint16_t t, int l, const IKyObjectDataModel* model) const override {
    // The F types of layout A name their saturation values by the field voltage E1.
    if (family_ == TTextFamily::BPAF && t == kSE())
      return l == 0 ? u"SE(E1)" : (l == 1 ? u"SE(0.75*E1)" : u"");
    // The end test has to come first, since a missing field has no row to ask for FromBase. Both
    // cases lead to the base class, so a field absent from the table still gets a header.
    const auto it = FieldTexts().find(t);
    if (it == FieldTexts().end() || it->second->Header.FromBase) return TTSModelClass::SGGetColHeader(t, l, model);
    return CellText(it->second->Header, l);
  }

  // Searches from the most specific text to the most general: the family's own table, its
  // fallback's, the shared table, and finally the base class. The first table that has the field
  // settles the answer, even if its cell has no text for this sub-index and the description comes
  // out empty.
  std::u16string sgGetFieldDescription(std::uint16_t t, int l) const override {
    for (const TTextFamily family : {family_, FallbackOf(family_)}) {
      const TOwnTexts& own = OwnTexts(family);
      if (const auto it = own.find(t); it != own.end()) return CellText(it->second, l);
    }
    const auto it = FieldTexts().find(t);
    if (it == FieldTexts().end() || it->second->Description.FromBase) return TTSModelClass::sgGetFieldDescription(t, l);
    return CellText(it->second->Description, l);
  }

 private:
  // Looked up on the first call instead of at program start, so the field type table only has to
  // exist once a model is queried. The value is shared by all exciter descriptors, as is that of
  // kSE.
  static std::uint16_t kE() {
    static const std::uint16_t type = FieldOf("TSE");
    return type;
  }
  static std::uint16_t kSE() {
    static const std::uint16_t type = FieldOf("TSSE");
    return type;
  }
  // Exact match of field type and sub-index, answering the 1-based parameter number or 0. When the
  // same pair occurs twice in a sheet, the first one is found. Parameters that are held but not
  // listed are found too; HasParameter filters them out afterwards.
  int IndexOf(std::uint16_t t, int sub) const {
    Info();
    for (std::size_t i = 0; i < paramFields_.size(); ++i)
      if (paramFields_[i] == t && sheet_->Params[i].Sub == sub) return static_cast<int>(i) + 1;
    return 0;
  }
  // All four values must be present: E and SE, each at 0 and 1. If one is missing, HasParameter
  // treats both fields like any other, so sub-index 2 no longer finds the second point. With the
  // full pair, sub-indexes 1, 2 and 5 all lead to the point held at 1.
  bool HoldsSaturationPair() const {
    return IndexOf(kE(), 0) > 0 && IndexOf(kE(), 1) > 0 && IndexOf(kSE(), 0) > 0 && IndexOf(kSE(), 1) > 0;
  }

  // Made with the description (the class is a constant made before it is first read).
  mutable const TExciterSheet* sheet_ = nullptr;
  // The family decides three things: which texts describe the fields, whether a field held at
  // sub-index 0 matches other sub-indexes (not for Static), and the headers of the saturation
  // fields (for BPAF).
  TTextFamily family_;
  // Field types of all the sheet's parameters in sheet order, including those that are held but
  // not listed; position k belongs to parameter k + 1.
  mutable std::vector<std::uint16_t> paramFields_;
  // Pairs of a field type and the 1-based parameter number that answers for it when the model has
  // no parameter of that type.
  mutable std::vector<std::pair<std::uint16_t, int>> aliases_;
  // Field types for which HasParameter reports a highest sub-index of 0, whatever sub-indexes the
  // model really holds.
  mutable std::vector<std::uint16_t> withoutHighest_;
};

// The parameters a sheet lists (the others are held without a field).
std::size_t ListedOf(const TExciterSheet& sheet) {
  // A negative Listed means that all parameters are listed, while 0 means that none is. A sheet's
  // Listed must not exceed the number of its Params, because ExciterInfo indexes Params up to this
  // count without a further test.
  return sheet.Listed >= 0 ? static_cast<std::size_t>(sheet.Listed) : sheet.Params.size();
}

// Turns a sheet into the description the base class works with. T matters only for Make;
// everything else comes from the sheet, which is why the descriptor can pass this as a plain
// function pointer, with one instance for each record class.
template <class T>
TTSModelInfo ExciterInfo(const TExciterSheet& sheet) {
  TTSModelInfo info;
  info.ModelType = sheet.Type;
  info.ModelTypeInGEorPTI = sheet.Foreign;
  info.KindName = "Exciter";
  info.ModelId = sheet.Id;
  info.Support = sheet.Support;
  info.FullySupported = sheet.Fully;
  info.GEModelIsDifferent = sheet.GEDifferent;
  info.EngineClass = sheet.Engine;
  info.Attachment = TTSAttachment::Gen;
  info.IntegerParameters = sheet.Integers;
  // Params contains the integer parameters as well, so they are subtracted here. A sheet with 14
  // parameters, 2 of them integers, has 12 singles. Integers must not be larger than the number of
  // Params, or the count becomes negative.
  info.SingleParameters = static_cast<int>(sheet.Params.size()) - sheet.Integers;
  info.MinSingleParameters = sheet.MinSingles;
  const std::size_t listed = ListedOf(sheet);
  // An explicit ListedCount takes precedence. Otherwise the number follows from Listed, which
  // counts the integers too: 10 listed parameters with 2 integers give 8 listed singles. If the
  // sheet sets neither, the field keeps the default of TTSModelInfo.
  if (sheet.ListedCount >= 0)
    info.ListedSingles = sheet.ListedCount;
  else if (sheet.Listed >= 0)
    info.ListedSingles = sheet.Listed - sheet.Integers;
  // The position in this list is the parameter number less one, so the order of the sheet must be
  // kept. Parameters beyond the listed ones get no entry, and HasParameter uses the length of this
  // list to hide them.
  for (std::size_t k = 0; k < listed; ++k) info.Parameters.push_back({FieldOf(sheet.Params[k].Field), sheet.Params[k].Sub, ""});
  info.GEPositions = sheet.GEPositions;
  info.GEMinParameters = sheet.GEMin;
  // The F types of layout A show their compensation and commutating reactances on the
  // display base like a machine impedance.
  if (sheet.CardLayout == 'A') info.ImpedanceBaseFields = {FieldOf("TSX1"), FieldOf("TSXc"), FieldOf("TSRc")};
  // The lambda captures nothing, so it does not depend on the sheet or the descriptor. Each record
  // class needs a constructor that takes the power system and the owner; without one the template
  // does not compile for it. The caller receives ownership of the new record.
  info.Make = [](TPowerSystem* s, TKyObject* o) { return std::unique_ptr<TTSGenericObject>(std::make_unique<T>(s, o)); };
  return info;
}

}  // namespace

// The way from a record to its sheet for code that cannot see TTSExciterClass, which is local to
// this source file. The answer is null when the record's class is not one of these descriptors,
// and callers have to test for that. The first call on a class also makes its description.
const TExciterSheet* exciter_sheets::SheetOfRecord(const TTSGenericObject& record) {
  const auto* cls = dynamic_cast<const TTSExciterClass*>(&record.ModelClass());
  return cls ? &cls->Sheet() : nullptr;
}

// Type is the model type of the sheet of the id (answered before the sheets are made).
#define KY_TS_EXCITER_DESCRIPTOR(Cls, Parent, Id, Family, Type)                                               \
  const TTSModelClass& Cls::StaticClass() {                                                                  \
    static const TTSExciterClass cls(TKyObjectClassSpec{#Cls, &Parent::StaticClass(), {}, {}, {}},            \
                                     &ExciterInfo<Cls>, Id, TTextFamily::Family, Type);                        \
    return cls;                                                                                              \
  }                                                                                                          \
  const TKyObjectClass& Cls::Class() const { return StaticClass(); }

// A descriptor is a function-local static that asks for its parent's StaticClass while it is being
// built, so parents are made first whatever the order of these lines. The generic classes share id
// 2000 and the Generic sheet and differ in parent and text family. A new model needs a sheet with
// the same id, a line here, a case in ExciterClassOfId and, to be offered, an entry in
// ListExciterClasses.
KY_TS_EXCITER_DESCRIPTOR(TIEEETXGenericExciter, TTSGenericExciter, 2000, Base, "Generic")
KY_TS_EXCITER_DESCRIPTOR(TEXACGenericExciter, TTSGenericExciter, 2000, AC, "Generic")
KY_TS_EXCITER_DESCRIPTOR(TEXSTTSGenericExciter, TTSGenericExciter, 2000, Static, "Generic")
KY_TS_EXCITER_DESCRIPTOR(TEXDCGenericExciter, TTSGenericExciter, 2000, DC, "Generic")
KY_TS_EXCITER_DESCRIPTOR(TSimplifiedExciter, TTSGenericExciter, 2005, Base, "SEXS_PTI")
KY_TS_EXCITER_DESCRIPTOR(TSimplifiedExciterGE, TTSGenericExciter, 2006, Base, "SEXS_GE")
KY_TS_EXCITER_DESCRIPTOR(TSCRXExciter, TTSGenericExciter, 2007, Base, "SCRX")
KY_TS_EXCITER_DESCRIPTOR(TESDCGenericExciter, TTSGenericExciter, 2500, Base, "ESDC")
KY_TS_EXCITER_DESCRIPTOR(TESDC1AExciter, TESDCGenericExciter, 2505, Base, "ESDC1A")
KY_TS_EXCITER_DESCRIPTOR(TESDC2AExciter, TESDCGenericExciter, 2510, Base, "ESDC2A")
KY_TS_EXCITER_DESCRIPTOR(TIEEET1Exciter, TIEEETXGenericExciter, 2010, Base, "IEEET1")
KY_TS_EXCITER_DESCRIPTOR(TIEET1AExciter, TIEEETXGenericExciter, 2011, Base, "IEET1A")
KY_TS_EXCITER_DESCRIPTOR(TIEET1BExciter, TIEEETXGenericExciter, 2012, Base, "IEET1B")
KY_TS_EXCITER_DESCRIPTOR(TIEEET2Exciter, TIEEETXGenericExciter, 2020, Base, "IEEET2")
KY_TS_EXCITER_DESCRIPTOR(TIEEET3Exciter, TIEEETXGenericExciter, 2030, Base, "IEEET3")
KY_TS_EXCITER_DESCRIPTOR(TIEEET4Exciter, TIEEETXGenericExciter, 2040, Base, "IEEET4")
KY_TS_EXCITER_DESCRIPTOR(TIEEET5Exciter, TIEEETXGenericExciter, 2050, Base, "IEEET5")
KY_TS_EXCITER_DESCRIPTOR(TIEET5AExciter, TIEEETXGenericExciter, 2051, Base, "IEET5A")
KY_TS_EXCITER_DESCRIPTOR(TIEEEX1Exciter, TIEEETXGenericExciter, 2110, Base, "IEEEX1")
KY_TS_EXCITER_DESCRIPTOR(TIEEEX2Exciter, TIEEEX1Exciter, 2120, Base, "IEEEX2")
KY_TS_EXCITER_DESCRIPTOR(TIEEX2AExciter, TIEEETXGenericExciter, 2121, Base, "IEEX2A")
KY_TS_EXCITER_DESCRIPTOR(TIEEEX3Exciter, TIEEETXGenericExciter, 2130, Base, "IEEEX3")
KY_TS_EXCITER_DESCRIPTOR(TIEEEX4Exciter, TIEEETXGenericExciter, 2140, Base, "IEEEX4")
KY_TS_EXCITER_DESCRIPTOR(TEXAC1Exciter, TEXACGenericExciter, 2210, AC, "EXAC1")
KY_TS_EXCITER_DESCRIPTOR(TEXAC1AExciter, TEXAC1Exciter, 2211, AC, "EXAC1A")
KY_TS_EXCITER_DESCRIPTOR(TEXAC2Exciter, TEXACGenericExciter, 2220, AC, "EXAC2")
KY_TS_EXCITER_DESCRIPTOR(TEXAC3Exciter, TEXACGenericExciter, 2230, AC, "EXAC3")
KY_TS_EXCITER_DESCRIPTOR(TEXAC3AExciter, TEXAC3Exciter, 2231, AC, "EXAC3A")
KY_TS_EXCITER_DESCRIPTOR(TEXAC4Exciter, TEXACGenericExciter, 2240, AC, "EXAC4")
KY_TS_EXCITER_DESCRIPTOR(TESAC4AExciter, TEXAC4Exciter, 2640, AC, "ESAC4A")
KY_TS_EXCITER_DESCRIPTOR(TEXAC6AExciter, TEXACGenericExciter, 2260, AC, "EXAC6A")
KY_TS_EXCITER_DESCRIPTOR(TEXAC8BExciter, TEXACGenericExciter, 2280, AC, "EXAC8B")
KY_TS_EXCITER_DESCRIPTOR(TESAC1AExciter, TEXACGenericExciter, 2610, AC, "ESAC1A")
KY_TS_EXCITER_DESCRIPTOR(TESAC2AExciter, TEXACGenericExciter, 2620, AC, "ESAC2A")
KY_TS_EXCITER_DESCRIPTOR(TESAC3AExciter, TEXACGenericExciter, 2630, AC, "ESAC3A")
KY_TS_EXCITER_DESCRIPTOR(TESAC5AExciter, TEXACGenericExciter, 2650, AC, "ESAC5A")
KY_TS_EXCITER_DESCRIPTOR(TESAC6AExciter, TEXACGenericExciter, 2660, AC, "ESAC6A")
KY_TS_EXCITER_DESCRIPTOR(TAC7BExciter, TEXACGenericExciter, 2671, AC, "AC7B")
KY_TS_EXCITER_DESCRIPTOR(TESAC7BExciter, TEXACGenericExciter, 2670, AC, "ESAC7B")
KY_TS_EXCITER_DESCRIPTOR(TESAC8BExciter, TEXACGenericExciter, 2680, AC, "ESAC8B_PTI")
KY_TS_EXCITER_DESCRIPTOR(TAC8BExciter, TEXACGenericExciter, 2685, AC, "AC8")
KY_TS_EXCITER_DESCRIPTOR(TESAC8BGEExciter, TAC8BExciter, 2686, AC, "ESAC8B_GE")
KY_TS_EXCITER_DESCRIPTOR(TEXBASExciter, TEXACGenericExciter, 2265, EXBAS, "EXBAS")
KY_TS_EXCITER_DESCRIPTOR(TEX2000Exciter, TEXACGenericExciter, 2270, AC, "EX2000")
KY_TS_EXCITER_DESCRIPTOR(TEXBBCExciter, TEXACGenericExciter, 2290, AC, "EXBBC")
KY_TS_EXCITER_DESCRIPTOR(TEXELIExciter, TTSGenericExciter, 2295, Base, "EXELI")
KY_TS_EXCITER_DESCRIPTOR(TEXWTG1Exciter, TTSGenericExciter, 2296, Base, "EXWTG1")
KY_TS_EXCITER_DESCRIPTOR(TEXWTGEExciter, TTSGenericExciter, 2297, EXWTGE, "EXWTGE")
KY_TS_EXCITER_DESCRIPTOR(TEXPIC1Exciter, TTSGenericExciter, 2298, Base, "EXPIC1")
KY_TS_EXCITER_DESCRIPTOR(TEXST1Exciter, TEXSTTSGenericExciter, 2310, Static, "EXST1_PTI")
KY_TS_EXCITER_DESCRIPTOR(TEXST1GEExciter, TEXST1Exciter, 2311, Static, "EXST1_GE")
KY_TS_EXCITER_DESCRIPTOR(TEXST2Exciter, TEXSTTSGenericExciter, 2320, Static, "EXST2")
KY_TS_EXCITER_DESCRIPTOR(TEXST2AExciter, TEXST2Exciter, 2321, Static, "EXST2A")
KY_TS_EXCITER_DESCRIPTOR(TEXST3Exciter, TEXSTTSGenericExciter, 2330, Static, "EXST3")
KY_TS_EXCITER_DESCRIPTOR(TEXST3AExciter, TEXST3Exciter, 2331, Static, "EXST3A")
KY_TS_EXCITER_DESCRIPTOR(TEXST4BExciter, TEXSTTSGenericExciter, 2342, Static, "EXST4B")
KY_TS_EXCITER_DESCRIPTOR(TESST1AExciter, TEXSTTSGenericExciter, 2360, Static, "ESST1A")
KY_TS_EXCITER_DESCRIPTOR(TESST2AExciter, TEXSTTSGenericExciter, 2365, Static, "ESST2A")
KY_TS_EXCITER_DESCRIPTOR(TESST3AExciter, TEXSTTSGenericExciter, 2370, Static, "ESST3A")
KY_TS_EXCITER_DESCRIPTOR(TESST4BExciter, TEXSTTSGenericExciter, 2375, Static, "ESST4B")
KY_TS_EXCITER_DESCRIPTOR(TURST5TExciter, TEXSTTSGenericExciter, 2380, Static, "URST5T")
KY_TS_EXCITER_DESCRIPTOR(TEXDC1Exciter, TEXDCGenericExciter, 2410, DC, "EXDC1")
KY_TS_EXCITER_DESCRIPTOR(TEXDC2Exciter, TEXDCGenericExciter, 2420, DC, "EXDC2_PTI")
KY_TS_EXCITER_DESCRIPTOR(TEXDC2GEExciter, TEXDCGenericExciter, 2422, DC, "EXDC2_GE")
KY_TS_EXCITER_DESCRIPTOR(TEXDC2AGEExciter, TEXDC2GEExciter, 2421, DC, "EXDC2A")
KY_TS_EXCITER_DESCRIPTOR(TEXDC4Exciter, TEXDCGenericExciter, 2430, DC, "EXDC4")
KY_TS_EXCITER_DESCRIPTOR(TREXSExciter, TTSGenericExciter, 2490, REX, "REXS")
KY_TS_EXCITER_DESCRIPTOR(TREXSYSExciter, TTSGenericExciter, 2491, REX, "REXSYS")
KY_TS_EXCITER_DESCRIPTOR(TREXSY1Exciter, TREXSYSExciter, 2492, REX, "REXSY1")
KY_TS_EXCITER_DESCRIPTOR(TTEXSExciter, TTSGenericExciter, 2493, TEXS, "TEXS")
KY_TS_EXCITER_DESCRIPTOR(TBPAGenericExciter, TTSGenericExciter, 2000, BPA, "Generic")
KY_TS_EXCITER_DESCRIPTOR(TBPAAExciter, TBPAGenericExciter, 2900, BPA, "BPA_EA")
KY_TS_EXCITER_DESCRIPTOR(TBPABExciter, TBPAGenericExciter, 2905, BPA, "BPA_EB")
KY_TS_EXCITER_DESCRIPTOR(TBPACExciter, TBPAGenericExciter, 2910, BPA, "BPA_EC")
KY_TS_EXCITER_DESCRIPTOR(TBPADExciter, TBPAGenericExciter, 2915, BPA, "BPA_ED")
KY_TS_EXCITER_DESCRIPTOR(TBPAEExciter, TBPAGenericExciter, 2920, BPA, "BPA_EE")
KY_TS_EXCITER_DESCRIPTOR(TBPAFExciter, TBPAGenericExciter, 2925, BPA, "BPA_EF")
KY_TS_EXCITER_DESCRIPTOR(TBPAGExciter, TBPAGenericExciter, 2930, BPA, "BPA_EG")
KY_TS_EXCITER_DESCRIPTOR(TBPAJExciter, TBPAGenericExciter, 2935, BPA, "BPA_EJ")
KY_TS_EXCITER_DESCRIPTOR(TBPAKExciter, TBPAGenericExciter, 2940, BPA, "BPA_EK")
KY_TS_EXCITER_DESCRIPTOR(TBPAF_ALGenericExciter, TBPAGenericExciter, 2000, BPAF, "Generic")
KY_TS_EXCITER_DESCRIPTOR(TBPAFAExciter, TBPAF_ALGenericExciter, 2950, BPAF, "BPA_FA")
KY_TS_EXCITER_DESCRIPTOR(TBPAFBExciter, TBPAF_ALGenericExciter, 2951, BPAF, "BPA_FB")
KY_TS_EXCITER_DESCRIPTOR(TBPAFCExciter, TBPAF_ALGenericExciter, 2952, BPAF, "BPA_FC")
KY_TS_EXCITER_DESCRIPTOR(TBPAFDExciter, TBPAF_ALGenericExciter, 2953, BPAF, "BPA_FD")
KY_TS_EXCITER_DESCRIPTOR(TBPAFEExciter, TBPAF_ALGenericExciter, 2954, BPAF, "BPA_FE")
KY_TS_EXCITER_DESCRIPTOR(TBPAFFExciter, TBPAF_ALGenericExciter, 2955, BPAF, "BPA_FF")
KY_TS_EXCITER_DESCRIPTOR(TBPAFGExciter, TBPAF_ALGenericExciter, 2956, BPAF, "BPA_FG")
KY_TS_EXCITER_DESCRIPTOR(TBPAFHExciter, TBPAF_ALGenericExciter, 2957, BPAF, "BPA_FH")
KY_TS_EXCITER_DESCRIPTOR(TBPAFJExciter, TBPAF_ALGenericExciter, 2958, BPAF, "BPA_FJ")
KY_TS_EXCITER_DESCRIPTOR(TBPAFKExciter, TBPAF_ALGenericExciter, 2959, BPAF, "BPA_FK")
KY_TS_EXCITER_DESCRIPTOR(TBPAFLExciter, TBPAF_ALGenericExciter, 2960, BPAF, "BPA_FL")
KY_TS_EXCITER_DESCRIPTOR(TBPAF_MVGenericExciter, TBPAGenericExciter, 2000, BPA, "Generic")
KY_TS_EXCITER_DESCRIPTOR(TBPAFMExciter, TBPAF_MVGenericExciter, 2970, BPA, "BPA_FM")
KY_TS_EXCITER_DESCRIPTOR(TBPAFNExciter, TBPAF_MVGenericExciter, 2971, BPA, "BPA_FN")
KY_TS_EXCITER_DESCRIPTOR(TBPAFOExciter, TBPAF_MVGenericExciter, 2972, BPA, "BPA_FO")
KY_TS_EXCITER_DESCRIPTOR(TBPAFPExciter, TBPAF_MVGenericExciter, 2973, BPA, "BPA_FP")
KY_TS_EXCITER_DESCRIPTOR(TBPAFQExciter, TBPAF_MVGenericExciter, 2974, BPA, "BPA_FQ")
KY_TS_EXCITER_DESCRIPTOR(TBPAFRExciter, TBPAF_MVGenericExciter, 2975, BPA, "BPA_FR")
KY_TS_EXCITER_DESCRIPTOR(TBPAFSExciter, TBPAF_MVGenericExciter, 2976, BPA, "BPA_FS")
KY_TS_EXCITER_DESCRIPTOR(TBPAFTExciter, TBPAF_MVGenericExciter, 2977, BPA, "BPA_FT")
KY_TS_EXCITER_DESCRIPTOR(TBPAF_UV_GenericExciter, TBPAF_MVGenericExciter, 2000, BPA, "Generic")
KY_TS_EXCITER_DESCRIPTOR(TBPAFUExciter, TBPAF_UV_GenericExciter, 2978, BPA, "BPA_FU")
KY_TS_EXCITER_DESCRIPTOR(TBPAFVExciter, TBPAF_UV_GenericExciter, 2979, BPA, "BPA_FV")

#undef KY_TS_EXCITER_DESCRIPTOR

// ---- The records ----

void TTSExciterSheetRecord::SetDefaultValues() {
  // The base defaults go first so that the sheet's values win where both set the same parameter. A
  // record without a sheet keeps the base defaults alone.
  TTSGenericExciter::SetDefaultValues();
  const TExciterSheet* sheet = SheetOfRecord(*this);
  if (!sheet) return;
  // Runs over all parameters of the sheet, not just the listed ones, so values held without a
  // field get their defaults too. Params[0] is parameter 1.
  for (std::size_t k = 0; k < sheet->Params.size(); ++k)
    SetParameterValue(static_cast<int>(k) + 1, sheet->Params[k].Default);
}

// Applies the rule the sheet gives for a parameter. A parameter with no rule, one that is not
// listed and a record whose class is no exciter descriptor are all reported as in range. The
// actual comparison, the correction and the message are left to CheckParameterRange.
int TTSExciterSheetRecord::ParameterCheck(int index, std::uint16_t t, int sub, double value, double timeStep,
                                          bool autoCorrect, bool& notZero, std::string& message) {
  // Both outputs are cleared before the first return, so a caller that reuses its variables never
  // sees the result of an earlier check.
  notZero = false;
  message.clear();
  const auto* cls = dynamic_cast<const TTSExciterClass*>(&ModelClass());
  if (!cls) return KyTSCheckInRange;
  // The rule is looked up by field type and exact sub-index among the listed parameters; index is
  // merely passed on to CheckParameterRange and plays no part in choosing the rule.
  const TParam* param = cls->ListedParameter(t, sub, ListedOf(cls->Sheet()));
  if (!param) return KyTSCheckInRange;
  const TCheck& c = param->Check;
  switch (c.Kind) {
    case TCheckKind::None: return KyTSCheckInRange;
    case TCheckKind::Step:
    case TCheckKind::StepZero:
      // The arguments line up with those of the Range case below: 2 stands in the place of Steps,
      // then come the zero-allowed flag, a lower limit of 0 that is in use and an upper limit that
      // is not. Step and StepZero differ solely in the zero-allowed flag.
      return CheckParameterRange(index, t, sub, value, timeStep, 2, c.Kind == TCheckKind::StepZero, autoCorrect, true,
                                 false, 0, 0, notZero, message, true, true);
    case TCheckKind::Positive:
      // The same form with 0 steps and zero not allowed: a lower limit of 0, no upper limit, and
      // no dependence on a number of time steps from the sheet.
      return CheckParameterRange(index, t, sub, value, timeStep, 0, false, autoCorrect, true, false, 0, 0, notZero,
                                 message, true, true);
    case TCheckKind::Range:
      // Here all the settings come from the sheet. A limit whose Has flag is false is passed along
      // with its value, so the flag and not the number tells whether it counts.
      return CheckParameterRange(index, t, sub, value, timeStep, c.Steps, c.ZeroAllowed, autoCorrect, c.HasLower,
                                 c.HasUpper, c.Lower, c.Upper, notZero, message, true, true);
  }
  return KyTSCheckInRange;
}

// Fills in one GE position that was not given and returns a note about it. An empty answer means
// that nothing was set, either because the record has no sheet or because the sheet has no entry
// for this position.
std::string TTSExciterSheetRecord::GEDYD_SetMissingParameterDefault(int geIndex) {
  const TExciterSheet* sheet = SheetOfRecord(*this);
  if (!sheet) return {};
  for (const TGEMissing& m : sheet->Missing) {
    if (m.Position != geIndex) continue;
    // Positions to copy from are therefore counted from 1, and 0 marks an entry with a fixed
    // value. Its note is returned as it stands.
    if (m.CopyFrom == 0) {
      SetParameterValueByGEIndex(geIndex, m.Value);
      return m.Note;
    }
    // Takes what the other position holds at this moment, so that position has to be set before
    // this call; otherwise the copy receives its old or default value. If the source can be
    // missing too, it must be handled first.
    const double value = GetParameterValueByGEIndex(m.CopyFrom);
    SetParameterValueByGEIndex(geIndex, value);
    // For a copied value the sheet's Note is the beginning of the text: the number and the closing
    // bracket are added here. A Note that already ends with a bracket would get a second one.
    return std::string(m.Note) + FormatRealWithDecimals(8, 6, value) + "]";
  }
  return {};
}

// ---- Factory and lists ----

const TTSModelClass* ExciterClassOfId(int modelId) {
  // Maps a model id to its class, or to null for an id without a case. StaticClass runs just for
  // the id asked for, so a lookup creates that descriptor and its parents and no others.
  // ReadExciterList and the card factories both depend on these numbers.
  switch (modelId) {
    // Several descriptors carry id 2000, but the id leads to the family base. The generic classes
    // such as TEXACGenericExciter cannot be reached through this function.
    case 2000: return &TTSGenericExciter::StaticClass();
    case 2005: return &TSimplifiedExciter::StaticClass();
    case 2006: return &TSimplifiedExciterGE::StaticClass();
    case 2007: return &TSCRXExciter::StaticClass();
    case 2010: return &TIEEET1Exciter::StaticClass();
    case 2011: return &TIEET1AExciter::StaticClass();
    case 2012: return &TIEET1BExciter::StaticClass();
    case 2020: return &TIEEET2Exciter::StaticClass();
    case 2030: return &TIEEET3Exciter::StaticClass();
    case 2040: return &TIEEET4Exciter::StaticClass();
    case 2050: return &TIEEET5Exciter::StaticClass();
    case 2051: return &TIEET5AExciter::StaticClass();
    case 2110: return &TIEEEX1Exciter::StaticClass();
    case 2120: return &TIEEEX2Exciter::StaticClass();
    case 2121: return &TIEEX2AExciter::StaticClass();
    case 2130: return &TIEEEX3Exciter::StaticClass();
    case 2140: return &TIEEEX4Exciter::StaticClass();
    case 2210: return &TEXAC1Exciter::StaticClass();
    case 2211: return &TEXAC1AExciter::StaticClass();
    case 2220: return &TEXAC2Exciter::StaticClass();
    case 2230: return &TEXAC3Exciter::StaticClass();
    case 2231: return &TEXAC3AExciter::StaticClass();
    case 2240: return &TEXAC4Exciter::StaticClass();
    case 2260: return &TEXAC6AExciter::StaticClass();
    case 2265: return &TEXBASExciter::StaticClass();
    case 2270: return &TEX2000Exciter::StaticClass();
    case 2280: return &TEXAC8BExciter::StaticClass();
    case 2290: return &TEXBBCExciter::StaticClass();
    case 2295: return &TEXELIExciter::StaticClass();
    case 2296: return &TEXWTG1Exciter::StaticClass();
    case 2297: return &TEXWTGEExciter::StaticClass();
    case 2298: return &TEXPIC1Exciter::StaticClass();
    case 2310: return &TEXST1Exciter::StaticClass();
    case 2311: return &TEXST1GEExciter::StaticClass();
    case 2320: return &TEXST2Exciter::StaticClass();
    case 2321: return &TEXST2AExciter::StaticClass();
    case 2330: return &TEXST3Exciter::StaticClass();
    case 2331: return &TEXST3AExciter::StaticClass();
    case 2342: return &TEXST4BExciter::StaticClass();
    case 2360: return &TESST1AExciter::StaticClass();
    case 2365: return &TESST2AExciter::StaticClass();
    case 2370: return &TESST3AExciter::StaticClass();
    case 2375: return &TESST4BExciter::StaticClass();
    case 2380: return &TURST5TExciter::StaticClass();
    case 2410: return &TEXDC1Exciter::StaticClass();
    case 2420: return &TEXDC2Exciter::StaticClass();
    case 2421: return &TEXDC2AGEExciter::StaticClass();
    case 2422: return &TEXDC2GEExciter::StaticClass();
    case 2430: return &TEXDC4Exciter::StaticClass();
    case 2490: return &TREXSExciter::StaticClass();
    case 2491: return &TREXSYSExciter::StaticClass();
    case 2492: return &TREXSY1Exciter::StaticClass();
    case 2493: return &TTEXSExciter::StaticClass();
    case 2500: return &TESDCGenericExciter::StaticClass();
    case 2505: return &TESDC1AExciter::StaticClass();
    case 2510: return &TESDC2AExciter::StaticClass();
    case 2610: return &TESAC1AExciter::StaticClass();
    case 2620: return &TESAC2AExciter::StaticClass();
    case 2630: return &TESAC3AExciter::StaticClass();
    case 2640: return &TESAC4AExciter::StaticClass();
    case 2650: return &TESAC5AExciter::StaticClass();
    case 2660: return &TESAC6AExciter::StaticClass();
    case 2670: return &TESAC7BExciter::StaticClass();
    case 2671: return &TAC7BExciter::StaticClass();
    case 2680: return &TESAC8BExciter::StaticClass();
    case 2685: return &TAC8BExciter::StaticClass();
    case 2686: return &TESAC8BGEExciter::StaticClass();
    case 2900: return &TBPAAExciter::StaticClass();
    case 2905: return &TBPABExciter::StaticClass();
    case 2910: return &TBPACExciter::StaticClass();
    case 2915: return &TBPADExciter::StaticClass();
    case 2920: return &TBPAEExciter::StaticClass();
    case 2925: return &TBPAFExciter::StaticClass();
    case 2930: return &TBPAGExciter::StaticClass();
    case 2935: return &TBPAJExciter::StaticClass();
    case 2940: return &TBPAKExciter::StaticClass();
    // The ids 2950 to 2960 must follow the letter order A to H, then J, K, L: FCardClass adds the
    // position of the letter in that string to 2950. There is no I, so H (position 7) is 2957 and
    // J (position 8) is 2958.
    case 2950: return &TBPAFAExciter::StaticClass();
    case 2951: return &TBPAFBExciter::StaticClass();
    case 2952: return &TBPAFCExciter::StaticClass();
    case 2953: return &TBPAFDExciter::StaticClass();
    case 2954: return &TBPAFEExciter::StaticClass();
    case 2955: return &TBPAFFExciter::StaticClass();
    case 2956: return &TBPAFGExciter::StaticClass();
    case 2957: return &TBPAFHExciter::StaticClass();
    case 2958: return &TBPAFJExciter::StaticClass();
    case 2959: return &TBPAFKExciter::StaticClass();
    case 2960: return &TBPAFLExciter::StaticClass();
    // From here to 2979 the ids are consecutive from M to V, since FCardClass computes them as
    // 2970 plus the distance from M. Q, for example, is 4 letters on and gives 2974. Renumbering a
    // case would make cards create the wrong record.
    case 2970: return &TBPAFMExciter::StaticClass();
    case 2971: return &TBPAFNExciter::StaticClass();
    case 2972: return &TBPAFOExciter::StaticClass();
    case 2973: return &TBPAFPExciter::StaticClass();
    case 2974: return &TBPAFQExciter::StaticClass();
    case 2975: return &TBPAFRExciter::StaticClass();
    case 2976: return &TBPAFSExciter::StaticClass();
    case 2977: return &TBPAFTExciter::StaticClass();
    case 2978: return &TBPAFUExciter::StaticClass();
    case 2979: return &TBPAFVExciter::StaticClass();
    // Null is a normal answer that RecordForCard tests for. ListExciterClasses does not test for
    // it, so an id written there without a case here would put a null pointer in the list.
    default: return nullptr;
  }
}

// Appends to the list and does not clear it, so calling it twice on one vector gives every class
// twice. The order of the entries is the order of the list and deliberately not that of the ids.
// The bases 2000 and 2500 are not among them.
void ListExciterClasses(std::vector<const TTSModelClass*>& list) {
  // The family's order, then the E-card and the F-card records in letter order.
  for (const int id : {2005, 2006, 2007, 2210, 2211, 2220, 2230, 2231, 2240, 2410, 2420, 2421, 2422, 2430, 2310, 2311,
                        2320, 2321, 2330, 2331, 2342, 2260, 2265, 2270, 2280, 2290, 2010, 2011, 2012, 2020, 2030, 2040,
                        2050, 2051, 2110, 2120, 2121, 2130, 2140, 2490, 2491, 2492, 2493, 2610, 2620, 2630, 2640, 2650,
                        2660, 2670, 2680, 2685, 2686, 2505, 2510, 2295, 2298, 2296, 2297, 2360, 2365, 2370, 2375, 2380})
    list.push_back(ExciterClassOfId(id));
  // The E-card ids go up in steps of 5, so they are written out rather than counted through.
  for (const int id : {2900, 2905, 2910, 2915, 2920, 2925, 2930, 2935, 2940})
    list.push_back(ExciterClassOfId(id));
  // Two loops are needed because 2961 to 2969 have no class; one loop from 2950 to 2979 would add
  // nine null pointers.
  for (int id = 2950; id <= 2960; ++id) list.push_back(ExciterClassOfId(id));
  for (int id = 2970; id <= 2979; ++id) list.push_back(ExciterClassOfId(id));
}

// Gives the same classes as ListExciterClasses, in the same order, with the family base in front.
// A class added there appears here as well.
void ListExciterGroup(std::vector<const TKyObjectClass*>& list) {
  // The family base first: the record class of the exciter listings.
  list.push_back(&TTSGenericExciter::StaticClass());
  // A separate vector is needed because the two lists hold different pointer types and a vector of
  // one cannot be passed as the other. The insert below converts the pointers one by one to the
  // base class.
  std::vector<const TTSModelClass*> classes;
  ListExciterClasses(classes);
  list.insert(list.end(), classes.begin(), classes.end());
}

// Hands the work to the shared reader and supplies what is specific to exciters: the generator the
// records belong to, the lookup from id to class and the word for the model kind. An id stored in
// a case file can therefore become a record here only if ExciterClassOfId has a case for it, so
// existing ids should not be removed or reused.
bool ReadExciterList(TKyStream& stream, int version, int count, TPowerSystem& ps, TGen& generator,
                     TTSGenericObjectList& list, std::string& errorText) {
  return ReadFramedModelList(stream, version, count, ps, generator, list, ExciterClassOfId, "exciter", errorText);
}

}  // namespace ky
