// The script commands of the power flow: solving, the flat start, the matrix exports and the
// difference-flow commands, the LP OPF commands; the sensitivity commands wait for their
// subsystem.
#include <fstream>
#include <optional>
#include <sstream>

#include "analysis/opf/OPFEntry.h"
#include "analysis/opf/OPFSolve.h"
#include "analysis/scopf/SCOPF.h"
#include "case/basecase/BaseCase.h"
#include "case/PowerSystem.h"
#include "files/CustomAuxFileData.h"
#include "foundation/SafeFileWrite.h"
#include "objects/ScriptRunner.h"
#include "case/SolutionData.h"
#include "case/YBus.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "objects/ModeFlags.h"
#include "options/OPFOptions.h"
#include "options/SolutionOptions.h"
#include "powerflow/BusMismatches.h"
#include "powerflow/DCMatrices.h"
#include "powerflow/MatrixText.h"
#include "powerflow/RefineVoltageModel.h"
#include "foundation/TextToNumber.h"
#include "network/groups/Area.h"
#include "network/groups/Zone.h"
#include "powerflow/SolutionLoop.h"
#include "powerflow/SolvePowerFlow.h"
#include "script/ScriptAction.h"
#include "script/ScriptCommands.h"

namespace ky {

namespace {

// Carries out the script statements that solve the case, reset or refine it, switch its
// difference-flow display, and write its matrices and OPF results to files. Commands that take
// arguments check the texts in CheckArguments and mostly parse them again in Run, where several
// results are used without a further test, so a statement has to pass the check first. The solvers
// run inside a scope object that marks the kind of analysis; their outcome is then read from the
// case's status and turned into log lines or an error text. Three register functions hand the
// commands to the caller's list.
constexpr int kPowerFlowSubmode = 1;

// The solution methods a script names: the robust process and the five methods.
struct TMethodName {
  std::string_view Name;
  int Method;  // -1 the robust solution process
};
constexpr TMethodName kMethods[] = {
    {"ROBUST", -1}, {"RECTNEWT", 0}, {"POLARNEWTON", 1}, {"GAUSSSEIDEL", 2},
    {"FASTDEC", 3}, {"DC", 4},
};

// Blank text gives -1, the robust process, and an unknown word gives no value. Callers must test
// whether a value is present, not the number itself: RECTNEWT is 0 and ROBUST is -1, and both are
// valid. Case and surrounding blanks do not matter, so " dc " gives 4.
std::optional<int> ParseMethod(std::string_view text) {
  const std::string word = AsciiUpperText(TrimBlankView(text));
  if (word.empty()) return -1;
  for (const TMethodName& m : kMethods)
    if (word == m.Name) return m.Method;
  return std::nullopt;
}

// Marks a script's analysis of the power-flow kind for its duration (abort requests of the
// script window reach the solution through it).
class TScriptActionKindScope {
 public:
  // Remembers the kind that was set before, so scopes can be nested: the inner one puts back the
  // outer one's kind when it ends, on early returns as well.
  explicit TScriptActionKindScope(std::uint8_t kind) : former_(GetScriptActionKind()) {
    SetScriptActionKind(kind);
  }
  ~TScriptActionKindScope() { SetScriptActionKind(former_); }
  // A copy would restore the former kind a second time, at the end of its own life, so copying is
  // ruled out.
  TScriptActionKindScope(const TScriptActionKindScope&) = delete;
  TScriptActionKindScope& operator=(const TScriptActionKindScope&) = delete;

 private:
  std::uint8_t former_;
};

// ---- SolvePowerFlow [(method)] ----

class TSolvePowerFlow final : public TScriptCommandClass {
 public:
  TSolvePowerFlow() : TScriptCommandClass("SolvePowerFlow", TScriptModeRule::Run, 0, 1) {}
  bool CheckArguments(TKyGenericDataModel*, const std::vector<std::string>& arguments,
                      std::string& errorText) const override {
    if (ParseMethod(Arg(arguments, 0))) return true;
    // Blank text parses as the robust process, so this point is reached only with a word that was
    // really given, and arguments[0] exists.
    errorText = "names the solution method \"" + arguments[0] +
                "\"; use ROBUST, RECTNEWT, POLARNEWTON, GAUSSSEIDEL, FASTDEC or DC.";
    return false;
  }
  bool Run(TKyGenericDataModel*& model, const std::vector<std::string>& arguments,
           std::string& errorText) const override {
    if (!ScriptCaseOrError(model, objectName(), errorText)) return false;
    TPowerSystem& ps = *ScriptCase(model);
    // The optional is dereferenced without a test, so the text must already have passed
    // CheckArguments. ROBUST and a missing argument both give -1 here; the next step tells them
    // apart by the blank text, so a ROBUST that was written out stays robust even when the DC
    // approximation is on.
    int method = *ParseMethod(Arg(arguments, 0));
    // Without a method the DC approximation, when it is on, decides: the robust process
    // solves AC.
    if (method < 0 && TrimBlankView(Arg(arguments, 0)).empty() && TPowerSystem::UseDCApprox()) method = KyMethodDC;
    // The scope needs a name: an unnamed temporary would end on this line, and the solution would
    // run with the former kind.
    const TScriptActionKindScope kind(KyScriptActionPowerFlow);
    bool changed = false;
    // The method number is passed on only when it is 0 or more; -1 is no method of SolvePowerFlow
    // and selects the robust process instead. The iteration count from either call serves the
    // summary alone.
    const int iterations = method < 0 ? RobustSolutionProcess(ps, changed, false, true, 1)
                                      : SolvePowerFlow(method, ps, changed, false, 1, true, false, -1);
    // Success is judged by the status the solution leaves in the case, where 0 means solved, and
    // not by the iteration count.
    const int status = ps.GetSolutionStatus();
    if (status == 0) {
      for (const std::string& line : SolutionSummaryLines(ps, iterations)) ScriptLogLine(line);
      return true;
    }
    // A status without a text of its own is shown by its number: 7 would then give "did not reach
    // a solution (status 7)."; otherwise the text follows a colon.
    const std::string text = GetSolutionStatusText(status, LastSolutionMethod());
    errorText = ScriptActionPrefix(objectName()) + "did not reach a solution" +
                (text.empty() ? " (status " + std::to_string(status) + ")." : ": " + text);
    return false;
  }
};

// ---- Animate [(YES|NO)] ----
// Starts (YES, the default) or stops the main window's Solve and Animate; without a main
// window nothing happens.

class TAnimate final : public TScriptCommandClass {
 public:
  TAnimate() : TScriptCommandClass("Animate", TScriptModeRule::Run, 0, 1) {}
  bool CheckArguments(TKyGenericDataModel*, const std::vector<std::string>& arguments,
                      std::string& errorText) const override {
    return CheckScriptYesNoArgument(arguments, 0, errorText);
  }
  bool Run(TKyGenericDataModel*& model, const std::vector<std::string>& arguments,
           std::string& errorText) const override {
    if (!ScriptCaseOrError(model, objectName(), errorText)) return false;
    // Without an argument the default YES applies, so Animate alone starts the animation. The
    // command just sends the message and reports success; it does not wait to learn what the
    // window made of it.
    SendMainWindowMessage(ScriptYesNoArgument(arguments, 0, true) ? KyMsgStartSolveAndAnimate : KyMsgStopSolveAndAnimate,
                          0, 0);
    return true;
  }
};

// ---- InitializePrimalLP, SolvePrimalLP, SolveSinglePrimalLPOuterLoop ----

// The LP OPF on the open case: initialised (binding marks cleared, initial power flow), or
// solved by the primal method in full or for one outer loop. A failure reports the OPF's
// error text; a script abort asked for during the run fails the statement and so ends the
// script.
class TLPOPFAction final : public TScriptCommandClass {
 public:
  // Shares the int field with the OPF method codes, so it must stay different from each method
  // value passed at registration; an equal value would make that command initialise instead of
  // solve.
  static constexpr int kInitialize = -2;
  TLPOPFAction(std::string word, int method)
      : TScriptCommandClass(std::move(word), TScriptModeRule::Run, 0, 0), method_(method) {}
  bool Run(TKyGenericDataModel*& model, const std::vector<std::string>&,
           std::string& errorText) const override {
    if (!ScriptCaseOrError(model, objectName(), errorText)) return false;
    TPowerSystem& ps = *ScriptCase(model);
    const TScriptActionKindScope kind(KyScriptActionOPF);
    // InitializeLPOPF or SolveLPOPF, by the stored method; both answer with a bool, while the
    // reason for a failure is kept in the OPF state of the case and is read on the next line.
    const bool ok = method_ == kInitialize ? InitializeLPOPF(ps, true, true)
                                           : SolveLPOPF(ps, method_, true, true);
    const int status = KyOPFCaseState(ps).Status;
    // A run that ended well still fails the statement when an abort was requested. In that case,
    // with a status of 0, the text is "was aborted."; a status other than 0 takes precedence and
    // gives its error text.
    if (ok && !TPowerSystem::IsScriptAbortRequested(KyScriptActionOPF)) return true;
    errorText = ScriptActionPrefix(objectName()) +
                (status != 0 ? "Error = " + KyOPFErrorText(status) : std::string("was aborted."));
    return false;
  }

 private:
  int method_;
};

// ---- SolveFullSCOPF [(base case method)] ----

// The security-constrained OPF on the open case: the base case solved by the power flow
// (POWERFLOW or 0) or by the OPF (OPF or 1; without an argument the option decides), no
// parallel run, the solution made the contingency reference, the violated base-case limits
// taken at once. A failure reports the OPF's error text.
class TSolveFullSCOPF final : public TScriptCommandClass {
 public:
  TSolveFullSCOPF() : TScriptCommandClass("SolveFullSCOPF", TScriptModeRule::Run, 0, 1) {}
  // Accepts the word or its number, so "opf" and "1" both give 1. Blank text takes the option as
  // it stands at the time of the call; since CheckArguments and Run both call this, a change of
  // the option between the two counts for the run.
  static std::optional<int> ParseBaseMethod(std::string_view text) {
    const std::string word = AsciiUpperText(TrimBlankView(text));
    if (word.empty()) return TOPFOptions::getSCOPFBasecaseMethod();
    if (word == "POWERFLOW" || word == "0") return 0;
    if (word == "OPF" || word == "1") return 1;
    return std::nullopt;
  }
  bool CheckArguments(TKyGenericDataModel*, const std::vector<std::string>& arguments,
                      std::string& errorText) const override {
    if (ParseBaseMethod(Arg(arguments, 0))) return true;
    errorText = "names the base case method \"" + arguments[0] + "\"; use POWERFLOW or OPF.";
    return false;
  }
  bool Run(TKyGenericDataModel*& model, const std::vector<std::string>& arguments,
           std::string& errorText) const override {
    if (!ScriptCaseOrError(model, objectName(), errorText)) return false;
    TPowerSystem& ps = *ScriptCase(model);
    const TScriptActionKindScope kind(KyScriptActionOPF);
    // The base method is parsed again and dereferenced untested, which relies on CheckArguments
    // having accepted the same text.
    const bool ok = RunFullSCOPF(ps, nullptr, *ParseBaseMethod(Arg(arguments, 0)), false, true, true);
    const int status = KyOPFCaseState(ps).Status;
    // The same rule as for the LP OPF commands: an abort request fails the statement even if the
    // solution itself succeeded, and status 0 is then reported as an abort.
    if (ok && !TPowerSystem::IsScriptAbortRequested(KyScriptActionOPF)) return true;
    errorText = ScriptActionPrefix(objectName()) +
                (status != 0 ? "Error = " + KyOPFErrorText(status) : std::string("was aborted."));
    return false;
  }
};

// ---- OPFWriteResultsAndOptions(file) ----

// The OPF options, the solution summary and the marginal costs of buses, areas and branches
// as an auxiliary file.
class TOPFWriteResultsAndOptions final : public TScriptCommandClass {
 public:
  TOPFWriteResultsAndOptions()
      : TScriptCommandClass("OPFWriteResultsAndOptions", TScriptModeRule::Any, 1, 1) {}
  bool CheckArguments(TKyGenericDataModel*, const std::vector<std::string>& arguments,
                      std::string& errorText) const override {
    return CheckScriptFileArgument(arguments, 0, errorText);
  }
  bool Run(TKyGenericDataModel*& model, const std::vector<std::string>& arguments,
           std::string& errorText) const override {
    if (!ScriptCaseOrError(model, objectName(), errorText)) return false;
    struct TSection {
      const char* Type;
      const char* Fields;  // empty: the type's own file fields
    };
    // The sections are written in the order of this table. A new row needs a type name that
    // ParseScriptObjectType knows, or the loop passes over it without an error, and a field list
    // in brackets that ParseScriptFieldList accepts, or the whole statement fails.
    static constexpr TSection kSections[] = {
        {"OPF_Options", ""},
        {"OPFSolutionSummary", ""},
        {"Area", "[AreaNum, AreaName, BGAGC, OPFAreaMWMC]"},
        {"Bus", "[BusNum, BusName, AreaNum, BusMCMW, BusMWMCEnergy, BusMWMCCongestion, BusMWMCLosses]"},
        {"Gen", "[BusNum, GenID, GenMW, GenLPOrgMW, GenLPDeltaMW]"},
        {"Branch", "[BusNum, BusNum:1, LineCircuit, LineMCMVA]"},
    };
    // All sections are collected in this stream before the file is written, so a section that
    // fails returns with nothing written to the target file.
    std::ostringstream text;
    TAuxWriteOptions options;
    for (const TSection& section : kSections) {
      const TKyObjectClass* cls = ParseScriptObjectType(model, section.Type);
      if (!cls) continue;
      // Declared inside the loop so that a section does not inherit the fields of the one before.
      // It stays empty for a row with "", and the zero count then passes a null list to
      // WriteDataSection, which selects the type's own fields.
      TSGFieldList fields;
      if (*section.Fields && !ParseScriptFieldList(*cls, section.Fields, fields, errorText)) return false;
      // If the case returns no list, an empty one is used, so the section is still passed to the
      // writer, with no objects in it.
      const std::vector<TKyObject*> objects =
          model->GetFilteredObjectList(*cls, KyFilterKindAll, nullptr).value_or(std::vector<TKyObject*>{});
      if (!TCustomAuxFileData::WriteDataSection(text, *model, errorText, options, objects,
                                                fields.Count() > 0 ? &fields : nullptr, *cls))
        return false;
    }
    // A write that fails names the file and the reason.
    return WriteFileSafely(ScriptFileArgument(arguments, 0), text.str(), errorText);
  }
};

// ---- ResetToFlatStart [(voltages, shunts, LTC taps, phase shifters)] ----

class TResetToFlatStart final : public TScriptCommandClass {
 public:
  TResetToFlatStart() : TScriptCommandClass("ResetToFlatStart", TScriptModeRule::Run, 0, 4) {}
  bool CheckArguments(TKyGenericDataModel*, const std::vector<std::string>& arguments,
                      std::string& errorText) const override {
    // Checks as many arguments as were given, from none to four; the ones left out get their
    // defaults in Run.
    for (std::size_t i = 0; i < arguments.size(); ++i)
      if (!CheckScriptYesNoArgument(arguments, i, errorText)) return false;
    return true;
  }
  bool Run(TKyGenericDataModel*& model, const std::vector<std::string>& arguments,
           std::string& errorText) const override {
    if (!ScriptCaseOrError(model, objectName(), errorText)) return false;
    // Arguments left out take these defaults: voltages are reset, while shunts, LTC taps and phase
    // shifters are not. ResetToFlatStart() gives true, false, false, false, and
    // ResetToFlatStart(NO, YES) gives false, true, false, false.
    auto flag = [&](std::size_t i, bool def) { return ScriptYesNoArgument(arguments, i, def); };
    ScriptCase(model)->ResetToFlatStart(false, false, flag(0, true), flag(1, false), flag(2, false),
                                        flag(3, false));
    return true;
  }
};

// ---- SaveYbusInMatlabFormat(file [, include voltages]) ----

class TSaveYbusInMatlabFormat final : public TScriptCommandClass {
 public:
  TSaveYbusInMatlabFormat()
      : TScriptCommandClass("SaveYbusInMatlabFormat", TScriptModeRule::Any, 1, 2) {}
  bool CheckArguments(TKyGenericDataModel*, const std::vector<std::string>& arguments,
                      std::string& errorText) const override {
    return CheckScriptFileArgument(arguments, 0, errorText) &&
           CheckScriptYesNoArgument(arguments, 1, errorText);
  }
  bool Run(TKyGenericDataModel*& model, const std::vector<std::string>& arguments,
           std::string& errorText) const override {
    if (!ScriptCaseOrError(model, objectName(), errorText)) return false;
    TPowerSystem& ps = *ScriptCase(model);
    // The matrix is built only when the case has none; one that exists is written as it stands.
    if (!ps.GetYBus()) ps.BuildYBus(true);
    // The voltages are included unless the second argument says NO.
    const std::string text = YBusMatlabText(ps, ScriptYesNoArgument(arguments, 1, true));
    // A write that fails names the file and the reason.
    return WriteScriptTextFile(ScriptFileArgument(arguments, 0), text, false, errorText);
  }
};

// ---- ZeroOutMismatches ----

class TZeroOutMismatches final : public TScriptCommandClass {
 public:
  TZeroOutMismatches() : TScriptCommandClass("ZeroOutMismatches", TScriptModeRule::Run, 0, 0) {}
  bool Run(TKyGenericDataModel*& model, const std::vector<std::string>&,
           std::string& errorText) const override {
    TPowerSystem* ps = ScriptCaseOrError(model, objectName(), errorText);
    if (ps) ZeroOutMismatches(*ps);
    // The missing case is the one failure this command reports; ScriptCaseOrError has then filled
    // in the error text.
    return ps != nullptr;
  }
};

// ---- SaveJacobian(file, ID file, M or TXT, R, P or DC) ----

class TSaveJacobian final : public TScriptCommandClass {
 public:
  TSaveJacobian() : TScriptCommandClass("SaveJacobian", TScriptModeRule::Any, 4, 4) {}
  // 0 stands for an unknown word, which CheckArguments turns into a refusal. This works as long as
  // neither of the two format codes is 0 itself.
  static int Format(const std::string& text) {
    const std::string word = AsciiUpperText(TrimBlankView(text));
    return word == "M" ? KyMatrixTextMatlab : word == "TXT" ? KyMatrixTextAscii : 0;
  }
  // As in Format, 0 means that the word is not known, so the three codes for the Jacobian form
  // must differ from 0. The whole word has to match: "D" is refused although "DC" is accepted.
  static int Kind(const std::string& text) {
    const std::string word = AsciiUpperText(TrimBlankView(text));
    return word == "R" ? KyJacobianRectangular
           : word == "P" ? KyJacobianPolar
           : word == "DC" ? KyJacobianDCBMatrix
                          : 0;
  }
  bool CheckArguments(TKyGenericDataModel*, const std::vector<std::string>& arguments,
                      std::string& errorText) const override {
    if (!CheckScriptFileArgument(arguments, 0, errorText)) return false;
    // The ID file may be left blank, and its name is checked only when there is one. The direct
    // indexes here and below rely on the constructor's rule of exactly four arguments.
    if (!TrimBlankView(arguments[1]).empty() && !CheckScriptFileArgument(arguments, 1, errorText))
      return false;
    if (Format(arguments[2]) == 0) {
      errorText = "writes the file type M or TXT, not \"" + arguments[2] + "\".";
      return false;
    }
    if (Kind(arguments[3]) == 0) {
      errorText = "writes the Jacobian form R, P or DC, not \"" + arguments[3] + "\".";
      return false;
    }
    return true;
  }
  bool Run(TKyGenericDataModel*& model, const std::vector<std::string>& arguments,
           std::string& errorText) const override {
    TPowerSystem* ps = ScriptCaseOrError(model, objectName(), errorText);
    if (!ps) return false;
    std::ostringstream text;
    std::string error;
    // A blank argument is passed on as an empty name and is kept away from ScriptFileArgument.
    const std::string idFile =
        TrimBlankView(arguments[1]).empty() ? std::string() : ScriptFileArgument(arguments, 1);
    // The matrix goes to a stream in memory while the ID file is passed by name, so a failure here
    // returns before the matrix file is written.
    if (!WriteJacobianText(text, idFile, *ps, Kind(arguments[3]), Format(arguments[2]), error)) {
      errorText = ScriptActionPrefix(objectName()) + error;
      return false;
    }
    // A write that fails names the file and the reason.
    return WriteScriptTextFile(ScriptFileArgument(arguments, 0), text.str(), false, errorText);
  }
};

// ---- DiffFlowSetAsBase, DiffFlowClearBase, DiffFlowMode(mode), DiffFlowKeyType(key) ----

// The stored base case of difference flows: set from the present case (keeping the stored key
// kind), cleared, the display mode (P, B or D) and the key kind (P, S or L) by the first
// letter of the argument.
class TDiffFlowAction final : public TScriptCommandClass {
 public:
  enum class TKind : std::uint8_t { SetAsBase, ClearBase, Mode, KeyType };
  // The argument count follows from the kind: Mode and KeyType take exactly one argument, the
  // other two take none. The minimum and the maximum repeat the same test and must stay equal.
  TDiffFlowAction(std::string word, TKind kind)
      : TScriptCommandClass(std::move(word), TScriptModeRule::Run,
                            kind == TKind::Mode || kind == TKind::KeyType ? 1 : 0,
                            kind == TKind::Mode || kind == TKind::KeyType ? 1 : 0, kPowerFlowSubmode),
        kind_(kind) {}
  // One pair of surrounding quotes is dropped before the letter is taken, so base and "base" in
  // quotes both give 'B'. Missing or blank text, or an empty pair of quotes, gives a space, which
  // matches no mode or key and is refused; for the commands without an argument the space is
  // simply not used.
  static char FirstLetter(const std::vector<std::string>& arguments) {
    std::string word = AsciiUpperText(TrimBlankView(Arg(arguments, 0)));
    if (word.size() >= 2 && word.front() == '"' && word.back() == '"') word = word.substr(1, word.size() - 2);
    return word.empty() ? ' ' : word[0];
  }
  bool CheckArguments(TKyGenericDataModel*, const std::vector<std::string>& arguments,
                      std::string& errorText) const override {
    const char first = FirstLetter(arguments);
    // Only the first letter counts, so DIFF and DIFFERENCE are the same mode. 'P' is valid for
    // both commands but means Present here and Primary for the key type.
    if (kind_ == TKind::Mode && first != 'P' && first != 'B' && first != 'D') {
      errorText = "must specify the mode to be PRESENT, BASE, or DIFF.";
      return false;
    }
    if (kind_ == TKind::KeyType && first != 'P' && first != 'S' && first != 'L') {
      errorText = "must specify the key type to be Primary, Secondary or Label.";
      return false;
    }
    return true;
  }
  bool Run(TKyGenericDataModel*& model, const std::vector<std::string>& arguments,
           std::string& errorText) const override {
    TPowerSystem* ps = ScriptCaseOrError(model, objectName(), errorText);
    if (!ps) return false;
    const char first = FirstLetter(arguments);
    switch (kind_) {
      case TKind::SetAsBase:
        SetPresentAsBaseCase(*ps);
        return true;
      case TKind::ClearBase:
        ClearBaseCase(ps, true);
        return true;
      case TKind::Mode: {
        // 'P' needs no test of its own: after CheckArguments it is the only letter left besides
        // 'B' and 'D', so it falls to the last branch.
        const int mode = first == 'B' ? KyModelModeBaseCase
                         : first == 'D' ? KyModelModeDifference
                                        : KyModelModePresent;
        // A refused change is reported as a missing base case, so a script has to run
        // DiffFlowSetAsBase before it asks for another mode that needs one.
        if (SetDifferenceFlowMode(*ps, mode, true)) return true;
        errorText = "Can not change to BASE or DIFFERENCE mode because no Base Case has been saved.";
        return false;
      }
      case TKind::KeyType: {
        // Built like the mode above: 'S' and 'L' are tested and the remaining 'P' becomes the
        // primary key.
        const std::uint8_t key = first == 'S' ? KyBaseCaseKeySecondary
                                 : first == 'L' ? KyBaseCaseKeyLabel
                                                : KyBaseCaseKeyPrimary;
        if (SetBaseCaseKeyKind(*ps, key)) return true;
        errorText = "Can not change the base case Key Type because no Base Case has been saved.";
        return false;
      }
    }
    // Each case returns by itself; this line is left for a kind value outside the enumeration.
    return false;
  }

 private:
  TKind kind_;
};

// ---- RefineModel(Area or Zone, filter, TRANSFORMERTAPS | SHUNTS | OFFAVR, bandwidth) ----

// The areas (or zones) the filter passes; one task by the action's first letter, with the
// number as its bandwidth (per unit of voltage for taps and shunts, Mvar for AVR).
class TRefineModel final : public TScriptCommandClass {
 public:
  TRefineModel() : TScriptCommandClass("RefineModel", TScriptModeRule::Run, 4, 4) {}
  // The first letter alone selects the task: "shunts" gives 'S' and "Taps" gives 'T'. The null
  // character means no task, so the result can be tested as a condition.
  static char Task(const std::string& text) {
    const std::string word = AsciiUpperText(TrimBlankView(text));
    return word.empty() || (word[0] != 'T' && word[0] != 'S' && word[0] != 'O') ? '\0' : word[0];
  }
  bool CheckArguments(TKyGenericDataModel* model, const std::vector<std::string>& arguments,
                      std::string& errorText) const override {
    // An unknown type name gives a pointer that equals neither class, so it is refused by the same
    // test as a known type that is not an area or a zone.
    const TKyObjectClass* cls = ParseScriptObjectType(model, arguments[0]);
    if (cls != &TArea::StaticClass() && cls != &TZone::StaticClass()) {
      errorText = "refines the areas or zones of a filter, not \"" + arguments[0] + "\".";
      return false;
    }
    if (!Task(arguments[2])) {
      errorText = "performs TRANSFORMERTAPS, SHUNTS or OFFAVR, not \"" + arguments[2] + "\".";
      return false;
    }
    // The test asks whether the text is a number, not what its value is, so "0" passes.
    if (WholeTextToReal(TrimBlankView(arguments[3]))) return true;
    errorText = "needs a number as the bandwidth, not \"" + arguments[3] + "\".";
    return false;
  }
  bool Run(TKyGenericDataModel*& model, const std::vector<std::string>& arguments,
           std::string& errorText) const override {
    TPowerSystem* ps = ScriptCaseOrError(model, objectName(), errorText);
    if (!ps) return false;
    // The class is dereferenced below without a null test; the check in CheckArguments makes sure
    // that it is the area or the zone class.
    const TKyObjectClass* cls = ParseScriptObjectType(model, arguments[0]);
    std::uint8_t kind = 0;
    TKyObject* filter = nullptr;
    // The filter is resolved here and not in CheckArguments, so an unknown filter shows up when
    // the statement runs.
    if (!ResolveObjectFilter(model, *cls, arguments[1], kind, filter)) {
      errorText = FilterRefusalText(model, *cls, arguments[1]);
      return false;
    }
    // One of the two lists is filled and the other stays empty, according to the class; both go to
    // RefineVoltageModel.
    std::vector<const TArea*> areas;
    std::vector<const TZone*> zones;
    const std::vector<TKyObject*> objects =
        model->GetFilteredObjectList(*cls, kind, filter).value_or(std::vector<TKyObject*>{});
    // The casts are static and check nothing: they rely on the list holding objects of the class
    // it was asked for.
    for (TKyObject* object : objects) {
      if (cls == &TArea::StaticClass())
        areas.push_back(static_cast<const TArea*>(object));
      else
        zones.push_back(static_cast<const TZone*>(object));
    }
    const char task = Task(arguments[2]);
    const float bandwidth = static_cast<float>(*WholeTextToReal(TrimBlankView(arguments[3])));
    std::string message;
    // One of the three task flags is true, so the single number can be passed for all three
    // bandwidths. With "SHUNTS" and 0.02 the flags are false, true, false and the bandwidth is
    // 0.02 three times.
    RefineVoltageModel(*ps, areas, zones, task == 'T', task == 'S', task == 'O', bandwidth,
                       bandwidth, bandwidth, false, message);
    ScriptLogLine(message);
    return true;
  }
};

}  // namespace

std::vector<std::string> SolutionSummaryLines(TPowerSystem& ps, int iterations) {
  // The iterations of all passes; the passes named when the controls or limits asked for more
  // than one.
  const int passes = ps.Solution().SolvePasses;
  // The pass count is added from two passes on: 5 iterations in one pass give "Power flow solved
  // in 5 iterations", and in two passes " in 2 passes" follows.
  std::vector<std::string> lines{"Power flow solved in " + std::to_string(iterations) + " iterations" +
                                 (passes > 1 ? " in " + std::to_string(passes) + " passes" : std::string())};
  // Without buses there are no mismatches or voltages to look for, so the first line is the whole
  // summary.
  if (ps.BusCount() == 0) return lines;
  if (ps.UseDCApprox()) {
    // The DC power flow solves the MW balance of the DC model: its own mismatch, not that
    // of the AC equations at the DC angles.
    CalculateDCPMismatches(1, ps.BusCount(), ps);
    // The stored mismatch is multiplied by the system base to give MW: 0.00002 on a base of 100 is
    // shown as 0.002 MW. If no bus is found at the stored position, the figure is still printed,
    // without a bus number.
    if (const TSolutionData* data = ps.GetSolutionData()) {
      const TBus* at = ps.GetBus(data->MaxPMismatchBus);
      lines.push_back("  largest mismatch " + FormatRealWithDecimalsDot(0, 6, data->MaxPMismatch * GetSBase()) +
                      " MW of the DC model" + (at ? " at bus " + std::to_string(at->GetBusNum()) : std::string()));
    }
  } else if (const int method = TTesSolutionOptions::getSolutionMethod();
             ps.Solution().StandingWalkMethod != method || MismatchWalkAddsConsolidationTerms(ps)) {
    // The mismatches are calculated again when the last walk used another method or when
    // consolidation terms have to be added. Otherwise its figures are used once and the mark is
    // set to -1, so that a later summary does not take them for current after the case has
    // changed.
    CalculateBusMismatches(method, 1, ps.BusCount(), false, ps);
  } else {
    // The solve's last walk of this method stands for the case as it is: its figures are
    // the walk's again.
    ps.Solution().StandingWalkMethod = -1;
  }
  // The DC branch has already added its own mismatch line, so the null pointer keeps this block
  // from adding a second one with MW/Mvar.
  if (const TSolutionData* data = ps.UseDCApprox() ? nullptr : ps.GetSolutionData()) {
    // Names the bus of the larger of the two mismatches, with P winning a tie: 0.003 for P and
    // 0.005 for Q pick the Q bus.
    const int position =
        data->MaxPMismatch >= data->MaxQMismatch ? data->MaxPMismatchBus : data->MaxQMismatchBus;
    const TBus* at = ps.GetBus(position);
    lines.push_back("  largest mismatch " + FormatRealWithDecimalsDot(0, 6, data->MaxMismatch * GetSBase()) +
                    " MW/Mvar" + (at ? " at bus " + std::to_string(at->GetBusNum()) : std::string()));
  }
  const TBus* low = nullptr;
  const TBus* high = nullptr;
  // Positions run from 1 to BusCount() inclusive. Empty positions and unconnected buses are left
  // out, so the voltage of a dead bus does not show up as the lowest.
  for (int i = 1; i <= ps.BusCount(); ++i) {
    const TBus* bus = ps.GetBus(i);
    if (!bus || !bus->IsConnected()) continue;
    // The comparison is strict, so among buses with equal voltages the first one by position is
    // named. The first connected bus sets both low and high.
    if (!low || bus->GetVoltPU() < low->GetVoltPU()) low = bus;
    if (!high || bus->GetVoltPU() > high->GetVoltPU()) high = bus;
  }
  // Both pointers are null when no bus is connected, and the two voltage lines are then left out.
  if (low && high) {
    lines.push_back("  lowest voltage " + FormatRealWithDecimalsDot(0, 4, low->GetVoltPU()) +
                    " pu at bus " + std::to_string(low->GetBusNum()));
    lines.push_back("  highest voltage " + FormatRealWithDecimalsDot(0, 4, high->GetVoltPU()) +
                    " pu at bus " + std::to_string(high->GetBusNum()));
  }
  return lines;
}

void RegisterRefineModelScriptCommand(std::vector<std::unique_ptr<TScriptActionClass>>& classes) {
  classes.push_back(std::make_unique<TRefineModel>());
}

// These two exports, like RefineModel above, are not added by RegisterPowerFlowScriptCommands; a
// caller that wants them must call their own functions as well.
void RegisterMatrixExportScriptCommands(std::vector<std::unique_ptr<TScriptActionClass>>& classes) {
  classes.push_back(std::make_unique<TSaveYbusInMatlabFormat>());
  classes.push_back(std::make_unique<TSaveJacobian>());
}

void RegisterPowerFlowScriptCommands(std::vector<std::unique_ptr<TScriptActionClass>>& classes) {
  // Registers the real command when MakeSensitivityScriptCommand can build one for the word, and
  // otherwise a placeholder that carries the name of the missing subsystem. The word is moved only
  // after that attempt, since the placeholder still needs it.
  auto unavailable = [&](std::string word, std::string missing) {
    if (auto built = MakeSensitivityScriptCommand(word)) {
      classes.push_back(std::move(built));
      return;
    }
    classes.push_back(std::make_unique<TUnavailableScriptCommand>(std::move(word), std::move(missing)));
  };
  const std::string sensitivities = "sensitivity analysis";
  classes.push_back(std::make_unique<TAnimate>());
  unavailable("CalculatePTDF", sensitivities);
  unavailable("CalculatePTDFMultipleDirections", sensitivities);
  unavailable("CalculateLODF", sensitivities);
  unavailable("CalculateTLR", sensitivities);
  unavailable("CalculateTLRMultipleElement", sensitivities);
  unavailable("CalculateVoltSense", sensitivities);
  unavailable("CalculateFlowSense", sensitivities);
  unavailable("CalculateLossSense", sensitivities);
  unavailable("CalculateVoltToTransferSense", sensitivities);
  unavailable("CalculateVoltSelfSense", sensitivities);
  unavailable("SetSensitivitiesAtOutOfServiceToClosest", sensitivities);
  classes.push_back(std::make_unique<TZeroOutMismatches>());
  classes.push_back(MakeDoCTGActionScriptCommand());
  classes.push_back(std::make_unique<TSolvePowerFlow>());
  // Three words share one class and differ in the stored method: the first initialises, the second
  // solves in full and the third runs a single outer loop.
  classes.push_back(std::make_unique<TLPOPFAction>("InitializePrimalLP", TLPOPFAction::kInitialize));
  classes.push_back(std::make_unique<TLPOPFAction>("SolvePrimalLP", KyOPFMethodPrimal));
  classes.push_back(std::make_unique<TLPOPFAction>("SolveSinglePrimalLPOuterLoop", KyOPFMethodPrimalSingleLoop));
  classes.push_back(std::make_unique<TSolveFullSCOPF>());
  classes.push_back(std::make_unique<TResetToFlatStart>());
  classes.push_back(std::make_unique<TDiffFlowAction>("DiffFlowSetAsBase", TDiffFlowAction::TKind::SetAsBase));
  classes.push_back(std::make_unique<TDiffFlowAction>("DiffFlowClearBase", TDiffFlowAction::TKind::ClearBase));
  classes.push_back(std::make_unique<TDiffFlowAction>("DiffFlowMode", TDiffFlowAction::TKind::Mode));
  classes.push_back(std::make_unique<TDiffFlowAction>("DiffFlowKeyType", TDiffFlowAction::TKind::KeyType));
  classes.push_back(std::make_unique<TOPFWriteResultsAndOptions>());
  unavailable("CalculateLODFMatrix", sensitivities);
}

}  // namespace ky
