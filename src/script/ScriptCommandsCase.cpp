// The script commands of the case: loading auxiliary files, the program's mode, new, open
// and saved cases, the message log, the matrix exports and the path distances.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "case/basecase/BaseCase.h"
#include "case/OPFSystem.h"
#include "case/Direction.h"
#include "case/PathDistances.h"
#include "case/PowerSystem.h"
#include "files/AuxFileLoader.h"
#include "files/AuxGrammar.h"
#include "files/CaseFileDispatch.h"
#include "files/CaseInitialScript.h"
#include "foundation/DateTime.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/buses/GenVarLim.h"
#include "network/groups/Area.h"
#include "network/groups/Zone.h"
#include "foundation/TextToNumber.h"
#include "network/branches/LineParameterCalculator.h"
#include "network/branches/TRLine.h"
#include "options/EnvironmentOptions.h"
#include "options/SolutionOptions.h"
#include "objects/FileTypeTable.h"
#include "objects/KyCaseInUse.h"
#include "objects/KyDataModelHolder.h"
#include "objects/ModeFlags.h"
#include "powerflow/RealTimePopulation.h"
#include "script/ScriptAction.h"
#include "script/ScriptCommands.h"
#include "ui/CircularListBoxGeneric.h"

namespace ky {

namespace fs = std::filesystem;

namespace {

// Carries out the script statements that load, replace, save, describe and measure the open case.
// CheckArguments refuses bad text first; Run then parses the same text again and mostly uses the
// answers untested, so the two must agree on what they accept. Run receives the model by reference
// because a statement may put another case in its place, which the following statements then work
// on. Statements that make, open, append or save a case first ask whether a contingency solution
// is using it. The project opener is shared state, set from outside and read when a project is
// opened.
TScriptProjectOpener& ProjectOpener() {
  // Being local to the function, the opener is built on first use, so it can be set from any
  // start-up code without regard to the order in which globals are constructed.
  static TScriptProjectOpener opener;
  return opener;
}

// Why a name that should be a file's cannot be opened as one.
std::string NotAFileReason(const std::string& name) {
  // The form with an error code does not throw when the path cannot be queried; such a path gets
  // the second text. Callers come here only after the name failed the test for a regular file.
  std::error_code ec;
  return fs::is_directory(name, ec) ? "it is a folder, not a file." : "the file does not exist.";
}

// The file type of a project (Korvantine Project, *.kyp).
constexpr std::uint8_t kProjectFileType = 12;

// Main window messages: Edit mode, Run mode (WM_USER + 146, + 149).
constexpr std::uint32_t kMsgEditMode = 1024 + 146;
constexpr std::uint32_t kMsgRunMode = 1024 + 149;

// While a contingency is applied to a case and solved (its post-contingency file may run
// scripts), the case must stay: opening, making, appending or saving over it would pull it
// from under the solution. True with the refusal then.
bool RefusedDuringContingency(TKyGenericDataModel* model, const std::string& word, std::string& errorText) {
  const TPowerSystem* ps = ScriptCase(model);
  const TPowerSystem* open = GetPowerSystem();
  // Both the script's model and the program's open case are asked, because a script runs on the
  // model handed to it, which need not be the open one. A missing case simply does not refuse.
  if (!(ps && ps->GetContingencyInProgress()) && !(open && open->GetContingencyInProgress())) return false;
  errorText = ScriptActionPrefix(word) + "is refused while a contingency is being solved on the case.";
  return true;
}

// A running tool that holds the case keeps it: a command that would give it up is refused.
bool RefusedWhileCaseHeld(const std::string& word, std::string& errorText) {
  std::string reason;
  // NewCase and OpenCase ask this because they swap the open case for another. Statements that
  // keep the same case object, such as SaveCase and AppendCase, ask only about a contingency.
  if (!RefusedWhileCaseInUse(reason, false)) return false;
  errorText = ScriptActionPrefix(word) + "is refused: " + reason;
  return true;
}

// The file type of a case argument: the type name when given, else the file's extension.
std::optional<std::uint8_t> CaseFileType(const std::vector<std::string>& arguments, bool save) {
  // A type given as the second argument outranks the file's extension, so a case may have any
  // extension as long as its type is named. A blank second argument counts as not given.
  const std::string typeName(TrimBlankView(arguments.size() > 1 ? arguments[1] : std::string()));
  // A project opens as File > Open Project opens it; no case is saved as one.
  if (!save && AsciiSameText(typeName, "KYP")) return kProjectFileType;
  // Opening and saving look names up separately, so a type name may be good for one and refused
  // for the other. An unknown name gives none here; the extension is not tried as a second chance.
  if (!typeName.empty()) return save ? KyParseSaveFileType(typeName) : KyParseOpenFileType(typeName);
  const std::string name = ParseScriptFileName(arguments[0]).value_or("");
  const std::optional<std::uint8_t> type =
      KyFileTypeFromExtension(fs::path(name).extension().string());
  // An extension known only as a miscellaneous file says nothing about a case format, so it is
  // answered like an unknown one and the user is asked for the type.
  if (type && *type == KyFileTypeMisc) return std::nullopt;
  return type;
}

bool CheckCaseFileArguments(const std::vector<std::string>& arguments, bool save,
                            std::string& errorText) {
  if (!CheckScriptFileArgument(arguments, 0, errorText)) return false;
  // The type itself is dropped; what matters is that there is one, because Run dereferences the
  // same call without testing it. Pass the same save flag in both places, or that guarantee is
  // lost.
  if (CaseFileType(arguments, save)) return true;
  // Two texts for two mistakes: a type that was named but does not fit the direction, and no type
  // at all with an extension that does not tell.
  errorText = arguments.size() > 1 && !TrimBlankView(arguments[1]).empty()
                  ? "names the file type \"" + arguments[1] + "\", which cases cannot be " +
                        (save ? "saved as." : "opened as.")
                  : "cannot tell the file type from the name \"" + arguments[0] +
                        "\": give the type as the second argument.";
  return false;
}

// ---- LoadAux(file [, create]) ----

class TLoadAux final : public TScriptCommandClass {
 public:
  TLoadAux() : TScriptCommandClass("LoadAux", TScriptModeRule::Any, 1, 2) {}
  bool CheckArguments(TKyGenericDataModel*, const std::vector<std::string>& arguments,
                      std::string& errorText) const override {
    return CheckScriptFileArgument(arguments, 0, errorText) &&
           CheckScriptYesNoArgument(arguments, 1, errorText);
  }
  bool Run(TKyGenericDataModel*& model, const std::vector<std::string>& arguments,
           std::string& errorText) const override {
    const bool create = ScriptYesNoArgument(arguments, 1, true);
    // The flags take in both the SCRIPT and the DATA sections, so statements of the loaded file
    // can run within this one. Create is YES unless the statement says NO.
    return LoadAuxFileSection(ScriptFileArgument(arguments, 0), model, errorText, "",
                              AuxSectionScript | AuxSectionData, ScriptLog(), nullptr, create);
  }
};

// ---- EnterMode(EDIT | RUN | submode [, submode]) ----

class TEnterMode final : public TScriptCommandClass {
 public:
  TEnterMode() : TScriptCommandClass("EnterMode", TScriptModeRule::Any, 1, 2) {}
  // The submode a statement enters; none when it names none.
  static std::optional<std::uint8_t> TargetSubmode(const std::vector<std::string>& arguments) {
    const std::string mode = AsciiUpperText(TrimBlankView(arguments[0]));
    std::optional<std::uint8_t> submode;
    // EDIT and RUN stand for the submodes 0 and 1; any other word must be the name of a submode.
    // An unknown word leaves the value empty, and the second argument is then not looked at.
    if (mode == "EDIT") submode = 0;
    else if (mode == "RUN") submode = 1;
    else submode = KyFindAppSubMode(mode);
    if (arguments.size() > 1 && submode) {
      const std::optional<std::uint8_t> second = KyFindAppSubMode(arguments[1]);
      const TAppSubModeRecord* first = KyAppSubModeRecord(*submode);
      const TAppSubModeRecord* chosen = second ? KyAppSubModeRecord(*second) : nullptr;
      // The second argument may only refine the mode of the first. EnterMode(RUN, PV) ends in the
      // PV submode, while EnterMode(EDIT, PV) gives none, because PV belongs to RUN.
      if (!chosen || chosen->Mode != first->Mode) return std::nullopt;
      submode = second;
    }
    // Real-time mode is not part of this program.
    if (submode && KyAppSubModeRecord(*submode)->Mode == KyAppModeRealTime) return std::nullopt;
    return submode;
  }
  bool CheckArguments(TKyGenericDataModel*, const std::vector<std::string>& arguments,
                      std::string& errorText) const override {
    const std::optional<std::uint8_t> submode = TargetSubmode(arguments);
    if (!submode) {
      errorText = "must enter EDIT or RUN mode (or a submode of RUN: POWERFLOW, CONTINGENCY, "
                  "ATC, FAULT, PV, QV or TIMESTEP).";
      return false;
    }
    // The statements after this one are checked in the mode it enters.
    SetAppSubMode(*submode);
    return true;
  }
  bool Run(TKyGenericDataModel*& model, const std::vector<std::string>& arguments,
           std::string& errorText) const override {
    const std::uint8_t submode = *TargetSubmode(arguments);
    // Whatever is not Edit counts as Run, so a submode such as CONTINGENCY switches the program to
    // Run mode as well.
    const bool run = KyAppSubModeRecord(submode)->Mode != KyAppModeEdit;
    if (HasMainWindowMessageHandler()) {
      // The program switches: it may refuse (a case with validation errors, a run going on).
      SendMainWindowMessage(run ? kMsgRunMode : kMsgEditMode, 0, 0);
      // The message's answer is not used; the mode flag read afterwards tells whether the window
      // agreed. On a refusal the base case is not told of a mode change that did not happen.
      if (IsRunMode() != run) {
        errorText = std::string("the program could not enter ") + (run ? "RUN" : "EDIT") + " mode.";
        return false;
      }
      if (auto* ps = dynamic_cast<TPowerSystem*>(model)) BaseCaseModeEntered(*ps, run);
      // Set after the window has switched, so that the submode named by the statement is the one
      // that stands at the end.
      SetAppSubMode(submode);
      return true;
    }
    // Without a window nobody can refuse, so the mode is set directly. The base case hears of the
    // new mode before the flag changes here, while in the branch above it hears only once the
    // switch is known to have worked.
    if (auto* ps = dynamic_cast<TPowerSystem*>(model)) BaseCaseModeEntered(*ps, run);
    SetRunMode(run);
    SetAppSubMode(submode);
    SendMainWindowMessage(run ? kMsgRunMode : kMsgEditMode, 0, 0);
    return true;
  }
};

// ---- NewCase ----

class TNewCase final : public TScriptCommandClass {
 public:
  TNewCase() : TScriptCommandClass("NewCase", TScriptModeRule::Any, 0, 0) {}
  bool Run(TKyGenericDataModel*& model, const std::vector<std::string>&,
           std::string& errorText) const override {
    // Both questions come before anything is cleared, so a refused NewCase leaves the case, its
    // lists and its initial script untouched.
    if (RefusedDuringContingency(model, objectName(), errorText)) return false;
    if (RefusedWhileCaseHeld(objectName(), errorText)) return false;
    // As the menu's New Case: the lists the last case left and its initial event script go too.
    ResetCaseBoundLists();
    // The caller's pointer must follow the new case; otherwise the next statement would go on
    // working with the one just given up.
    model = StartNewEmptyCase();
    SetCaseInitialScript({});
    SendMainWindowMessage(KyMsgRefreshAllDisplays, 0, 0);
    return true;
  }
};

// ---- OpenCase(file [, type]) ----


class TOpenCase final : public TScriptCommandClass {
 public:
  TOpenCase() : TScriptCommandClass("OpenCase", TScriptModeRule::Any, 1, 2) {}
  bool CheckArguments(TKyGenericDataModel*, const std::vector<std::string>& arguments,
                      std::string& errorText) const override {
    return CheckCaseFileArguments(arguments, false, errorText);
  }
  bool Run(TKyGenericDataModel*& model, const std::vector<std::string>& arguments,
           std::string& errorText) const override {
    if (RefusedDuringContingency(model, objectName(), errorText)) return false;
    if (RefusedWhileCaseHeld(objectName(), errorText)) return false;
    TCaseOpenRequest request;
    request.FileName = ScriptFileArgument(arguments, 0);
    request.FileType = *CaseFileType(arguments, false);
    request.ResetOptions = true;
    request.Slot = KyFullCaseSlot;
    request.Log = ScriptLog();
    std::error_code ec;
    // Tested before any reading starts, so a mistyped name is refused while the present case is
    // still open and untouched.
    if (!fs::is_regular_file(request.FileName, ec)) {
      errorText = ScriptActionPrefix(objectName()) + "cannot open \"" + request.FileName + "\": " +
                  NotAFileReason(request.FileName);
      return false;
    }
    if (request.FileType == kProjectFileType) {
      // A project opens its case, onelines, data files and time data as the window does.
      std::string error;
      const TScriptProjectOpener& opener = ProjectOpener();
      // From here on an empty error text means success. That is why a successful opener's text is
      // cleared, whatever it left there, and why a failure without a reason is given one.
      if (!opener) error = "projects open only in the program";
      else if (opener(request.FileName, error)) error.clear();
      else if (error.empty()) error = "the project was not opened";
      // Read again whether or not the project opened, since the opener may have replaced the case
      // before it failed and the old pointer could then be stale.
      model = GetModelAt(KyFullCaseSlot);
      if (error.empty()) return true;
      errorText = ScriptActionPrefix(objectName()) + "could not open \"" + request.FileName + "\": " + error;
      return false;
    }
    TCaseOpenResult result;
    if (!OpenCaseDispatch(request, result)) {
      // The reader's own text is preferred; when it gave none, the general text of the result code
      // stands in, so the message does not end after the colon.
      errorText = ScriptActionPrefix(objectName()) + "could not open \"" + request.FileName + "\": " +
                  (result.ErrorText.empty() ? WideToUTF8(CaseReadResultText(result.Code))
                                            : result.ErrorText);
      return false;
    }
    // Assigned before the warnings are looked at: with warnings the statement returns false, yet
    // the case did open and the model must already point to it.
    model = result.Case;
    SendMainWindowMessage(KyMsgRefreshAllDisplays, 0, 0);
    // A case read with records left out stays open, but the statement failed.
    if (result.Warnings == 0) return true;
    errorText = ScriptActionPrefix(objectName()) + IncompleteCaseText(request.FileName, result.Warnings);
    return false;
  }
};

// ---- SaveCase(file [, type]) ----

class TSaveCase final : public TScriptCommandClass {
 public:
  TSaveCase() : TScriptCommandClass("SaveCase", TScriptModeRule::Any, 1, 2) {}
  bool CheckArguments(TKyGenericDataModel*, const std::vector<std::string>& arguments,
                      std::string& errorText) const override {
    return CheckCaseFileArguments(arguments, true, errorText);
  }
  bool Run(TKyGenericDataModel*& model, const std::vector<std::string>& arguments,
           std::string& errorText) const override {
    if (!ScriptCaseOrError(model, objectName(), errorText)) return false;
    if (RefusedDuringContingency(model, objectName(), errorText)) return false;
    // CheckArguments accepted these same arguments with the save flag on, so the type is present
    // here.
    std::uint8_t type = *CaseFileType(arguments, true);
    std::string error;
    if (SaveCaseFile(type, ScriptFileArgument(arguments, 0), *ScriptCase(model), &error, ScriptLog()))
      return true;
    errorText = ScriptActionPrefix(objectName()) + error;
    return false;
  }
};

// ---- PopulateFullModel ----

class TTPPopulateFullModel final : public TScriptCommandClass {
 public:
  TTPPopulateFullModel() : TScriptCommandClass("PopulateFullModel", TScriptModeRule::Any, 0, 0) {}
  bool Run(TKyGenericDataModel*& model, const std::vector<std::string>&, std::string& errorText) const override {
    TPowerSystem* ps = ScriptCaseOrError(model, objectName(), errorText);
    // Either half of the test has already written its own message, so false can be returned as it
    // is. The order matters: the question about the contingency is only put when there is a case.
    if (!ps || RefusedDuringContingency(model, objectName(), errorText)) return false;
    PopulateWithRealTimeData(*ps);
    return true;
  }
};

// ---- SaveConsolidatedCase(file [, type]) ----

class TTPSaveConsolidatedCase final : public TScriptCommandClass {
 public:
  TTPSaveConsolidatedCase() : TScriptCommandClass("SaveConsolidatedCase", TScriptModeRule::Any, 1, 2) {}
  bool CheckArguments(TKyGenericDataModel*, const std::vector<std::string>& arguments,
                      std::string& errorText) const override {
    return CheckCaseFileArguments(arguments, true, errorText);
  }
  bool Run(TKyGenericDataModel*& model, const std::vector<std::string>& arguments,
           std::string& errorText) const override {
    TPowerSystem* ps = ScriptCaseOrError(model, objectName(), errorText);
    if (!ps || RefusedDuringContingency(model, objectName(), errorText)) return false;
    std::uint8_t type = *CaseFileType(arguments, true);
    const std::string fileName = ScriptFileArgument(arguments, 0);
    std::string error;
    // The save is handed over as a function, so SaveConsolidatedCaseWith decides what happens
    // around the writing. The function catches the error text by reference; a failed save
    // therefore leaves its reason in the variable used below.
    if (SaveConsolidatedCaseWith(*ps, [&] { return SaveCaseFile(type, fileName, *ps, &error, ScriptLog()); }))
      return true;
    errorText = ScriptActionPrefix(objectName()) + error;
    return false;
  }
};

// ---- LogClear, LogSave(file [, append]), LogAdd(text), LogAddDateTime(label [, d, t, ms]) ----

class TLogAction final : public TScriptCommandClass {
 public:
  // The label and the date apart: "now: January 02, 2027 ..."; a label that ends in a colon
  // or a blank gets only a blank, or nothing, and an empty label the date alone.
  static std::string DateTimeLine(const std::string& label, const std::string& when) {
    if (TrimBlankView(label).empty()) return when;
    // Looking at the last character is allowed only because an empty label has already returned
    // above. With the time T, the label "run" gives "run: T", "run:" gives "run: T" and "run "
    // gives "run T".
    if (label.back() == ' ') return label + when;
    return label + (label.back() == ':' ? " " : ": ") + when;
  }
  enum class TKind : std::uint8_t { Clear, Save, Add, AddDateTime };
  TLogAction(std::string word, TKind kind, int minArguments, int maxArguments)
      : TScriptCommandClass(std::move(word), TScriptModeRule::Any, minArguments, maxArguments),
        kind_(kind) {}
  bool CheckArguments(TKyGenericDataModel*, const std::vector<std::string>& arguments,
                      std::string& errorText) const override {
    // LogSave and LogAddDateTime have YES or NO arguments to judge. LogAdd takes any text and
    // LogClear takes nothing, so both pass.
    if (kind_ == TKind::Save) {
      if (!CheckScriptFileArgument(arguments, 0, errorText)) return false;
      return CheckScriptYesNoArgument(arguments, 1, errorText);
    }
    if (kind_ == TKind::AddDateTime)
      return CheckScriptYesNoArgument(arguments, 1, errorText) &&
             CheckScriptYesNoArgument(arguments, 2, errorText) &&
             CheckScriptYesNoArgument(arguments, 3, errorText);
    return true;
  }
  bool Run(TKyGenericDataModel*&, const std::vector<std::string>& arguments,
           std::string& errorText) const override {
    // The log can be missing. LogClear then has nothing to do and succeeds, while LogSave fails,
    // because a script that asked for a file should learn that it has none.
    TCircularListBoxGeneric* log = GetScriptMessageLog();
    switch (kind_) {
      case TKind::Add: ScriptLogLine(arguments[0]); return true;
      case TKind::AddDateTime:
        // The three switches stand for date, time and milliseconds, and each is YES when left out,
        // so a bare label gets the full time stamp.
        ScriptLogLine(DateTimeLine(arguments[0], NowAsText(ScriptYesNoArgument(arguments, 1, true),
                                                           ScriptYesNoArgument(arguments, 2, true),
                                                           ScriptYesNoArgument(arguments, 3, true))));
        return true;
      case TKind::Clear:
        if (log) log->Clear();
        return true;
      case TKind::Save: {
        if (!log) {
          errorText = ScriptActionPrefix(objectName()) + "has no message log to save.";
          return false;
        }
        std::string text;
        // Each message ends with a line break, the last one too, so text appended by a later
        // LogSave starts on a line of its own. An empty log gives an empty text, which is still
        // written.
        for (int i = 0; i < log->Count(); ++i) text += WideToUTF8(log->DisplayText(i)) + "\n";
        if (WriteScriptTextFile(ScriptFileArgument(arguments, 0), text, ScriptYesNoArgument(arguments, 1, false),
                                errorText))
          return true;
        // The writer leaves its bare reason in errorText, and the command's prefix is then put in
        // front of that same text.
        errorText = ScriptActionPrefix(objectName()) + errorText;
        return false;
      }
    }
    return true;
  }

 private:
  TKind kind_;
};

// ---- CaseDescriptionClear, CaseDescriptionSet(text [, append = NO]) ----

// The case's description lines; a text holding line breaks gives one line each.
class TCaseDescriptionAction final : public TScriptCommandClass {
 public:
  // The one flag fixes both the behaviour and the argument counts: clearing takes none, setting
  // takes the text and an optional append switch.
  TCaseDescriptionAction(std::string word, bool set)
      : TScriptCommandClass(std::move(word), TScriptModeRule::Any, set ? 1 : 0, set ? 2 : 0),
        set_(set) {}
  bool CheckArguments(TKyGenericDataModel*, const std::vector<std::string>& arguments,
                      std::string& errorText) const override {
    return CheckScriptYesNoArgument(arguments, 1, errorText);
  }
  bool Run(TKyGenericDataModel*& model, const std::vector<std::string>& arguments,
           std::string& errorText) const override {
    TPowerSystem* ps = ScriptCaseOrError(model, objectName(), errorText);
    if (!ps) return false;
    std::vector<std::string>& lines = ps->Description();
    // Clearing is shared by both words. CaseDescriptionSet replaces the old lines unless append is
    // YES, and CaseDescriptionClear is finished after this step.
    if (!set_ || !ScriptYesNoArgument(arguments, 1, false)) lines.clear();
    if (!set_) return true;
    std::string line;
    // Splits at line feeds and drops a carriage return before them: "A\r\nB" gives the lines A and
    // B. A carriage return elsewhere stays in the text.
    for (const char c : arguments[0]) {
      if (c == '\n') {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        // A string that has been moved from holds an unspecified value, so it must be cleared
        // before the next line is gathered in it.
        line.clear();
      } else {
        line += c;
      }
    }
    // The rest after the last break is added even when it is empty: a text ending in a line break
    // leaves an empty last line, and an empty text gives one empty line.
    lines.push_back(std::move(line));
    return true;
  }

 private:
  bool set_;
};

// ---- ChangeSystemMVABase(new base) ----

// Every per-unit quantity of the case is rescaled to the new base (TPowerSystem).
class TChangeSystemMVABase final : public TScriptCommandClass {
 public:
  TChangeSystemMVABase() : TScriptCommandClass("ChangeSystemMVABase", TScriptModeRule::Any, 1, 1) {}
  static std::optional<double> Base(const std::string& text) {
    const std::optional<double> value = WholeTextToReal(TrimBlankView(text));
    // Written as a negated comparison so that a value that is not a number is refused too: every
    // comparison with it is false. The last test refuses infinity, which does pass as greater than
    // 0.
    if (!value || !(*value > 0) || !std::isfinite(*value)) return std::nullopt;
    return value;
  }
  bool CheckArguments(TKyGenericDataModel*, const std::vector<std::string>& arguments,
                      std::string& errorText) const override {
    if (Base(arguments[0])) return true;
    errorText = "needs a system MVA base greater than 0, not \"" + arguments[0] + "\".";
    return false;
  }
  bool Run(TKyGenericDataModel*& model, const std::vector<std::string>& arguments,
           std::string& errorText) const override {
    TPowerSystem* ps = ScriptCaseOrError(model, objectName(), errorText);
    if (!ps) return false;
    // The case has the last word and may refuse a base that passed the check. The displays are
    // refreshed only after a change, since the per-unit figures they show have moved.
    if (ps->ChangeSystemMVABase(*Base(arguments[0]))) {
      SendMainWindowMessage(KyMsgRefreshAllDisplays, 0, 0);
      return true;
    }
    errorText = ScriptActionPrefix(objectName()) + "the system MVA base was refused.";
    return false;
  }
};

// ---- SetParticipationFactors(MAXMW | RESERVE | CONSTANT, value [, group]) and
//      SetParticipationFactors(FILE, file [, set area control = NO]) ----

// The group: empty (every generator), an area or zone ("Area 5", "Zone 2"), AREAZONE (the
// display filters) or an advanced filter of generators.
class TSetParticipationFactors final : public TScriptCommandClass {
 public:
  TSetParticipationFactors()
      : TScriptCommandClass("SetParticipationFactors", TScriptModeRule::Any, 2, 3) {}
  // The check and the run both go through this lookup, so a word accepted by one is known to the
  // other. Case and surrounding blanks do not matter.
  static std::optional<int> Rule(const std::string& text) {
    const std::string word = AsciiUpperText(TrimBlankView(text));
    if (word == "MAXMW") return TPowerSystem::KyParFacMaxMW;
    if (word == "RESERVE") return TPowerSystem::KyParFacReserve;
    if (word == "CONSTANT") return TPowerSystem::KyParFacConstant;
    if (word == "FILE") return TPowerSystem::KyParFacFromFile;
    return std::nullopt;
  }
  bool CheckArguments(TKyGenericDataModel*, const std::vector<std::string>& arguments,
                      std::string& errorText) const override {
    const std::optional<int> rule = Rule(arguments[0]);
    if (!rule) {
      errorText = "sets factors by MAXMW, RESERVE, CONSTANT or FILE, not \"" + arguments[0] + "\".";
      return false;
    }
    // With FILE the later arguments change meaning: position 1 is a file name and position 2 a YES
    // or NO. With the other rules they are the value and the group, so this test must come before
    // the number test.
    if (*rule == TPowerSystem::KyParFacFromFile)
      return CheckScriptFileArgument(arguments, 1, errorText) &&
             CheckScriptYesNoArgument(arguments, 2, errorText);
    if (*rule == TPowerSystem::KyParFacConstant && !WholeTextToReal(TrimBlankView(arguments[1]))) {
      errorText = "needs a number as the constant factor, not \"" + arguments[1] + "\".";
      return false;
    }
    return true;
  }
  bool Run(TKyGenericDataModel*& model, const std::vector<std::string>& arguments,
           std::string& errorText) const override {
    TPowerSystem* ps = ScriptCaseOrError(model, objectName(), errorText);
    if (!ps) return false;
    const int rule = *Rule(arguments[0]);
    if (rule == TPowerSystem::KyParFacFromFile) {
      if (ps->ReadParticipationFactorFile(ScriptFileArgument(arguments, 1),
                                          ScriptYesNoArgument(arguments, 2, false), errorText))
        return true;
      errorText = ScriptActionPrefix(objectName()) + errorText;
      return false;
    }
    // Only CONSTANT insists on a number. With MAXMW or RESERVE the second argument can be any
    // text, and one that is no number is passed on as 0.
    const float constant =
        static_cast<float>(WholeTextToReal(TrimBlankView(arguments[1])).value_or(0.0));
    const std::string group(TrimBlankView(Arg(arguments, 2)));
    int kind = 0;
    int position = 0;
    // The name is first resolved to an object, which is then searched by address among the areas
    // and zones. Positions count from 1, so 0 can mean not found. The zone standing third in the
    // case gives kind 2 and position 3, whatever its own number is.
    if (const TKyObject* place = group.empty() ? nullptr : model->FindObjectByIdentifier(group)) {
      for (int i = 1; i <= ps->AreaCount() && !position; ++i)
        if (static_cast<const TKyObject*>(ps->GetArea(i)) == place) kind = 1, position = i;
      // The test of the position keeps this loop from running once an area has matched, so a zone
      // cannot overwrite that answer.
      for (int i = 1; i <= ps->ZoneCount() && !position; ++i)
        if (static_cast<const TKyObject*>(ps->GetZone(i)) == place) kind = 2, position = i;
    }
    // Reached by a name that is no object, and also by an object that is neither an area nor a
    // zone; both are then tried as a generator filter.
    if (!group.empty() && position == 0) {
      std::uint8_t filterKind = 0;
      TKyObject* filter = nullptr;
      if (!ResolveObjectFilter(model, TGen::StaticClass(), group, filterKind, filter) ||
          filterKind != KyFilterKindFilter) {
        const std::string unusable = UnusableFilterText(model, TGen::StaticClass(), group);
        errorText = ScriptActionPrefix(objectName()) +
                    (!unusable.empty() ? unusable
                                       : "names the group \"" + group +
                                             "\", which is neither an area, a zone, AREAZONE nor a generator filter.");
        return false;
      }
      ps->SetParticipationFactors(true, filter, 0, 0, constant, rule);
      return true;
    }
    // An empty group arrives here with kind and position both 0, which stands for every generator.
    ps->SetParticipationFactors(false, nullptr, kind, position, constant, rule);
    return true;
  }
};

// A command over the generators of an optional filter (empty: all, SELECTED, AREAZONE or an
// advanced generator filter); ApplyTo answers whether it changed the unit.
class TGenFilterCommand : public TScriptCommandClass {
 public:
  // Subclasses give only the word and ApplyTo; the filter's check, the walk over the units and the
  // modified mark are shared. The filter is optional, hence zero to one argument.
  explicit TGenFilterCommand(std::string word) : TScriptCommandClass(std::move(word), TScriptModeRule::Any, 0, 1) {}
  bool CheckArguments(TKyGenericDataModel* model, const std::vector<std::string>& arguments,
                      std::string& errorText) const override {
    std::uint8_t kind = 0;
    TKyObject* filter = nullptr;
    if (ResolveObjectFilter(model, TGen::StaticClass(), Arg(arguments, 0), kind, filter)) return true;
    errorText = FilterRefusalText(model, TGen::StaticClass(), Arg(arguments, 0));
    return false;
  }
  bool Run(TKyGenericDataModel*& model, const std::vector<std::string>& arguments,
           std::string& errorText) const override {
    TPowerSystem* ps = ScriptCaseOrError(model, objectName(), errorText);
    if (!ps) return false;
    std::uint8_t kind = 0;
    TKyObject* filter = nullptr;
    // The filter is resolved again instead of being kept from the check: both methods are const,
    // and the one registered object serves every statement with its word.
    ResolveObjectFilter(model, TGen::StaticClass(), Arg(arguments, 0), kind, filter);
    const std::optional<std::vector<TKyObject*>> gens = ps->GetFilteredObjectList(TGen::StaticClass(), kind, filter);
    if (!gens) return true;
    bool changed = false;
    // ApplyTo must stay on the left of the "or". The other way round, the first changed unit would
    // make the test true and the remaining generators would be skipped.
    for (TKyObject* object : *gens)
      if (auto* gen = dynamic_cast<TGen*>(object)) changed = ApplyTo(*gen) || changed;
    // A run that changed no unit leaves the modified mark alone, so it does not by itself make the
    // case look edited.
    if (changed) ps->SetModified(true);
    return true;
  }

 protected:
  // Answer true only when the unit really changed, since that answer decides whether the case is
  // marked as modified.
  virtual bool ApplyTo(TGen& gen) const = 0;
};

// ---- GenForceLDC_RCC([filter]) ----

// GenForceLDC_RCC(filter): every online generator the filter passes converts its voltage
// setpoint for line-drop / reactive-current compensation, as the generator grid's command
// does.
class TGenForceLDCRCC final : public TGenFilterCommand {
 public:
  TGenForceLDCRCC() : TGenFilterCommand("GenForceLDC_RCC") {}

 protected:
  // Only zero or not zero matters here: any other answer of ActivateLDC counts as a change of the
  // unit.
  bool ApplyTo(TGen& gen) const override { return gen.ActivateLDC() != 0; }
};

// ---- SetGenPMaxFromReactiveCapabilityCurve([filter]) ----
// Every generator of the filter with a reactive capability curve gets the curve's highest
// MW as its maximum MW: the machine cannot run beyond the output its curve describes. A
// unit whose curve ends below its minimum MW is left as it is.
class TSetGenPMaxFromReactiveCapabilityCurve final : public TGenFilterCommand {
 public:
  TSetGenPMaxFromReactiveCapabilityCurve() : TGenFilterCommand("SetGenPMaxFromReactiveCapabilityCurve") {}

 protected:
  bool ApplyTo(TGen& gen) const override {
    const TGenVarLimList* curve = gen.GetCapabilityCurve();
    if (!curve || curve->Empty()) return false;
    // Starting from the first point instead of 0 keeps the result right for a curve whose MW
    // values are all negative. The curve is known to have a point because an empty one returned
    // above.
    float top = curve->GetItem(0)->GetMW();
    for (int i = 1; i < curve->Count(); ++i) top = std::max(top, curve->GetItem(i)->GetMW());
    // For points at 50, 120 and 90 MW the top is 120. A unit with limits 20 and 150 gets 120 as
    // its maximum; one with a minimum of 130 is left alone. A maximum that is already 120 answers
    // false, so the case is not marked as changed for nothing.
    if (top < gen.GetMWMin() || top == gen.GetMWMax()) return false;
    gen.SetMWMax(top);
    return true;
  }
};

// ---- CalculateRXBGFromLengthConfigCondType([filter]) ----
// Every branch of the filter that names a conductor type and a tower configuration gets R,
// X, B, G, length and ratings from the line-parameter calculator. Every answer is checked
// before the first branch changes: one refused answer leaves every branch as it was.
class TCalculateRXBGFromLengthConfigCondType final : public TScriptCommandClass {
 public:
  TCalculateRXBGFromLengthConfigCondType()
      : TScriptCommandClass("CalculateRXBGFromLengthConfigCondType", TScriptModeRule::Any, 0, 1) {}
  bool CheckArguments(TKyGenericDataModel* model, const std::vector<std::string>& arguments,
                      std::string& errorText) const override {
    // A filter that cannot be resolved is refused here, before the calculator is asked for
    // anything. Whether a calculator is installed is only found out in Run.
    std::uint8_t kind = 0;
    TKyObject* filter = nullptr;
    if (ResolveObjectFilter(model, TTRLine::StaticClass(), Arg(arguments, 0), kind, filter)) return true;
    errorText = FilterRefusalText(model, TTRLine::StaticClass(), Arg(arguments, 0));
    return false;
  }
  bool Run(TKyGenericDataModel*& model, const std::vector<std::string>& arguments,
           std::string& errorText) const override {
    TPowerSystem* ps = ScriptCaseOrError(model, objectName(), errorText);
    if (!ps) return false;
    ILineParameterCalculator& calculator = LineParameterCalculator();
    if (!calculator.Available()) {
      errorText = "no line parameter calculator is installed.";
      return false;
    }
    std::uint8_t kind = 0;
    TKyObject* filter = nullptr;
    ResolveObjectFilter(model, TTRLine::StaticClass(), Arg(arguments, 0), kind, filter);
    const auto branches = ps->GetFilteredObjectList(TTRLine::StaticClass(), kind, filter);
    if (!branches) return true;
    const double sBase = GetDisplaySBase();
    // Answers are gathered here with their branches and applied in a second loop. Setting values
    // inside the first loop would leave the earlier branches changed when a later one is refused.
    std::vector<std::pair<TTRLine*, TCheckedLineParameters>> answers;
    for (TKyObject* object : *branches) {
      auto* branch = dynamic_cast<TTRLine*>(object);
      // A branch that lacks either name is passed over without a message, so a filter may take in
      // branches that were never described by conductor and tower.
      if (!branch || branch->GetConductorType().empty() || branch->GetTowerConfiguration().empty()) continue;
      TLineParameterRequest request;
      request.ConductorType = branch->GetConductorType();
      request.TowerConfiguration = branch->GetTowerConfiguration();
      request.Length = branch->GetLength();
      request.LengthUnit = 0;
      request.KV = branch->GetFromBus()->GetNomVolt();
      request.PowerBase = GetSBase();
      // Ratings are stored per unit and sent in MVA: with a display base of 100, a rating of 1.5
      // goes out as 150. The way back below divides by the same base.
      for (std::size_t i = 0; i < 8; ++i) request.RatingsMVA[i] = static_cast<float>(branch->GetRatings()[i] * sBase);
      std::string reason;
      std::optional<TCheckedLineParameters> checked;
      // The reason is filled by whichever step fails, the calculation or the check of its result.
      // Both failures leave the checked value empty and are handled together.
      if (const auto result = calculator.Calculate(request, reason)) checked = CheckLineParameterResult(*result, 0, reason);
      if (!checked) {
        // The message names the branch, because the filter may cover many and the statement stops
        // at the first refusal.
        errorText = branch->GetDescription(false) + ": " + reason + ".";
        return false;
      }
      answers.emplace_back(branch, *checked);
    }
    for (auto& [branch, p] : answers) {
      branch->SetR(p.R);
      branch->SetX(p.X);
      branch->SetB(p.B);
      branch->SetG(p.G);
      // Length and ratings are optional in an answer, and the names further down may be empty.
      // What is missing leaves the branch's own value standing, while R, X, B and G are replaced
      // in every answered branch.
      if (p.Length) branch->SetLength(*p.Length);
      if (p.Ratings) {
        TBranchRatings ratings{};
        // The inverse of the conversion in the request: 150 MVA on a base of 100 is stored as 1.5.
        for (std::size_t i = 0; i < 8; ++i) ratings[i] = static_cast<float>((*p.Ratings)[i] / sBase);
        branch->SetRatings(ratings);
      }
      if (!p.ConductorType.empty()) branch->SetConductorType(p.ConductorType);
      if (!p.TowerConfiguration.empty()) branch->SetTowerConfiguration(p.TowerConfiguration);
    }
    if (!answers.empty()) {
      // The impedances have changed, so structures that earlier solutions built from the old ones
      // must be given up before the next solution. With no answered branch nothing changed, and
      // neither this nor the modified mark is needed.
      ps->FreeSolutionStructures(true, true);
      ps->SetModified(true);
    }
    return true;
  }
};

// ---- DirectionsAutoInsert(type [, delete existing = NO, start = 1, increment = 1,
//      only filtered = NO]) ----

// Types as the insertion dialog lists them: AreaToSlack, ZoneToSlack, InjectionGroupToSlack,
// AreaToArea, ZoneToZone, InjectionGroupToInjectionGroup (any case).
class TDirectionsAutoInsert final : public TScriptCommandClass {
 public:
  TDirectionsAutoInsert() : TScriptCommandClass("DirectionsAutoInsert", TScriptModeRule::Any, 1, 5) {}
  static int Type(const std::string& text) {
    // The position in this table is the type number handed to AutoInsertDirections, so the order
    // is part of the contract: ZoneToZone is 4. A new type also needs the bound of the loop below
    // raised.
    static const char* const kTypes[] = {"AREATOSLACK", "ZONETOSLACK", "INJECTIONGROUPTOSLACK",
                                         "AREATOAREA", "ZONETOZONE",
                                         "INJECTIONGROUPTOINJECTIONGROUP"};
    const std::string word = AsciiUpperText(TrimBlankView(text));
    for (int i = 0; i < 6; ++i)
      if (word == kTypes[i]) return i;
    return -1;
  }
  static std::optional<int> Integer(const std::vector<std::string>& arguments, std::size_t index) {
    // Serves both the starting number and the increment, as each defaults to 1. A blank argument
    // counts as left out; text that is no whole number gives none and is refused by the check.
    if (index >= arguments.size() || TrimBlankView(arguments[index]).empty()) return 1;
    return WholeTextToInt(TrimBlankView(arguments[index]));
  }
  bool CheckArguments(TKyGenericDataModel*, const std::vector<std::string>& arguments,
                      std::string& errorText) const override {
    if (Type(arguments[0]) < 0) {
      errorText = "inserts AreaToSlack, ZoneToSlack, InjectionGroupToSlack, AreaToArea, ZoneToZone "
                  "or InjectionGroupToInjectionGroup directions, not \"" + arguments[0] + "\".";
      return false;
    }
    if (!Integer(arguments, 2) || !Integer(arguments, 3)) {
      errorText = "needs whole numbers as the starting number and the increment.";
      return false;
    }
    return CheckScriptYesNoArgument(arguments, 1, errorText) &&
           CheckScriptYesNoArgument(arguments, 4, errorText);
  }
  bool Run(TKyGenericDataModel*& model, const std::vector<std::string>& arguments,
           std::string& errorText) const override {
    TPowerSystem* ps = ScriptCaseOrError(model, objectName(), errorText);
    if (!ps) return false;
    // The positions match the check: 1 and 4 are YES or NO with NO as the default, 2 and 3 are
    // whole numbers. DirectionsAutoInsert(AreaToArea, YES, 10, 5) passes type 3, delete YES, start
    // 10 and increment 5.
    AutoInsertDirections(*ps, Type(arguments[0]), ScriptYesNoArgument(arguments, 1, false),
                         *Integer(arguments, 2), *Integer(arguments, 3),
                         ScriptYesNoArgument(arguments, 4, false));
    return true;
  }
};

// ---- Path distances ----

// The start or end place: an object named as "Bus 5", "Area 1", "Substation 'North'" ...
const TKyObject* FindPlace(TKyGenericDataModel* model, std::string_view text) {
  // Without a model no place can be found, so a path statement checked with no case open is
  // refused as naming an unknown object.
  return model ? model->FindObjectByIdentifier(TrimBlankView(text)) : nullptr;
}

// Measures: X, Z, LENGTH, NODES, or a field of the branches (Other).
bool ParseMeasure(std::string_view text, std::uint8_t& measure, std::uint16_t& fieldType,
                  int& location) {
  // The fixed words are tried first, so they win over a branch field of the same name. The field
  // type and location are written only for a field; with the fixed measures the caller's values
  // stay as they were.
  const std::string word = AsciiUpperText(TrimBlankView(text));
  if (word == "X") measure = KyDistanceByX;
  else if (word == "Z" || word == "|Z|") measure = KyDistanceByZ;
  else if (word == "LENGTH") measure = KyDistanceByLength;
  else if (word == "NODES") measure = KyDistanceByNodes;
  else {
    const TKyParsedFieldVariable v =
        TKyObject::ParseFieldVariable(TTRLine::StaticClass(), std::string(TrimBlankView(text)));
    // Text that is neither a fixed word nor a branch field leaves all three outputs unset, so
    // callers may use them only after true.
    if (!v.Ok) return false;
    measure = KyDistanceByField;
    fieldType = v.FieldType;
    location = v.Location;
  }
  return true;
}

// Everything before measureIndex is a place: 1 means a start only, 2 a start and an end. The lines
// stand right after the measure and are read without a bounds test, so the calling words must be
// registered with enough arguments, as both are with fixed counts of 4 and 5.
bool CheckPathArguments(TKyGenericDataModel* model, const std::vector<std::string>& arguments,
                        std::size_t measureIndex, std::string& errorText) {
  for (std::size_t i = 0; i < measureIndex; ++i)
    if (!FindPlace(model, arguments[i])) {
      errorText = "cannot find the object \"" + arguments[i] + "\".";
      return false;
    }
  std::uint8_t measure = 0;
  std::uint16_t field = 0;
  int location = 0;
  if (!ParseMeasure(arguments[measureIndex], measure, field, location)) {
    errorText = "measures distance by X, Z, LENGTH, NODES or a branch field, not \"" +
                arguments[measureIndex] + "\".";
    return false;
  }
  // The lines: ALL, CLOSED, SELECTED or a branch filter that can be used.
  const std::string lines = AsciiUpperText(TrimCopy(arguments[measureIndex + 1]));
  // These words need no filter and are accepted by name, in upper or lower case, with a blank
  // meaning ALL. Other text must resolve to something usable for branches in this model.
  if (lines.empty() || lines == "ALL" || lines == "CLOSED" || lines == "SELECTED") return true;
  std::uint8_t kind = 0;
  TKyObject* filter = nullptr;
  if (ResolveObjectFilter(model, TTRLine::StaticClass(), arguments[measureIndex + 1], kind, filter)) return true;
  errorText = FilterRefusalText(model, TTRLine::StaticClass(), arguments[measureIndex + 1]);
  return false;
}

// The branch filter a path's lines name, for the distances of the case.
const TKyObject* PathBranchFilter(TPowerSystem& ps, std::string_view name) {
  std::uint8_t kind = 0;
  TKyObject* filter = nullptr;
  // Null means that no filter object came of the name. Whoever calls this through the resolver
  // must be ready for that answer.
  return ResolveObjectFilter(&ps, TTRLine::StaticClass(), name, kind, filter) ? filter : nullptr;
}

void FillRequest(TDetermineBaseClass& request, TKyGenericDataModel* model,
                 const std::vector<std::string>& arguments, std::size_t measureIndex) {
  // Called in Run and not in the check, so the place is looked up in the model the statement
  // really works on. Only the start is filled in; DetermineShortestPath adds its end place itself.
  request.StartPlace = FindPlace(model, arguments[0]);
  // The result is not tested because CheckPathArguments accepted the same text. The request's own
  // field type and location receive the values directly.
  ParseMeasure(arguments[measureIndex], request.DistanceMeasure, request.BranchFieldType,
               request.BranchFieldLocation);
  const std::string lines(TrimBlankView(arguments[measureIndex + 1]));
  // The path code receives the word ALL in place of a blank, so an omitted filter and an explicit
  // ALL are treated alike.
  request.LinesToProcess = lines.empty() ? "ALL" : lines;
}

// DeterminePathDistance(start, measure, lines, bus field)
class TDeterminePathDistanceAction final : public TScriptCommandClass {
 public:
  TDeterminePathDistanceAction() : TScriptCommandClass("DeterminePathDistance", TScriptModeRule::Any, 4, 4) {}
  bool CheckArguments(TKyGenericDataModel* model, const std::vector<std::string>& arguments,
                      std::string& errorText) const override {
    if (!CheckPathArguments(model, arguments, 1, errorText)) return false;
    // The distances are written into a field of the buses, so the name is parsed against the bus
    // class, while the measure is parsed against branches.
    if (TKyObject::ParseFieldVariable(TBus::StaticClass(), std::string(TrimBlankView(arguments[3]))).Ok)
      return true;
    errorText = "names the bus field \"" + arguments[3] + "\", which buses do not have.";
    return false;
  }
  bool Run(TKyGenericDataModel*& model, const std::vector<std::string>& arguments,
           std::string& errorText) const override {
    if (!ScriptCaseOrError(model, objectName(), errorText)) return false;
    TDetermineBaseClass request;
    FillRequest(request, model, arguments, 1);
    const TKyParsedFieldVariable field =
        TKyObject::ParseFieldVariable(TBus::StaticClass(), std::string(TrimBlankView(arguments[3])));
    // The request was only filled in so far; this call does the work and leaves its reason in
    // errorText, which then gets the command's prefix.
    if (request.PopulateDistanceField(*ScriptCase(model), field.FieldType, field.Location, errorText))
      return true;
    errorText = ScriptActionPrefix(objectName()) + errorText;
    return false;
  }
};

// DetermineShortestPath(start, end, measure, lines, file): the buses of the path, end first,
// one per line: number, name in quotes, distance.
class TDetermineShortestPathAction final : public TScriptCommandClass {
 public:
  TDetermineShortestPathAction() : TScriptCommandClass("DetermineShortestPath", TScriptModeRule::Any, 5, 5) {}
  bool CheckArguments(TKyGenericDataModel* model, const std::vector<std::string>& arguments,
                      std::string& errorText) const override {
    return CheckPathArguments(model, arguments, 2, errorText) &&
           CheckScriptFileArgument(arguments, 4, errorText);
  }
  bool Run(TKyGenericDataModel*& model, const std::vector<std::string>& arguments,
           std::string& errorText) const override {
    if (!ScriptCaseOrError(model, objectName(), errorText)) return false;
    TDetermineShortestPath request;
    FillRequest(request, model, arguments, 2);
    request.EndPlace = FindPlace(model, arguments[1]);
    const std::optional<std::vector<TBus*>> path =
        request.FindShortestPath(*ScriptCase(model), errorText);
    // No path at all is a failure with a reason, and the file is then not touched, so an earlier
    // result under that name survives.
    if (!path) {
      errorText = ScriptActionPrefix(objectName()) + errorText;
      return false;
    }
    std::string text;
    // The distances are asked from the same request that ran the search, so it has to stay alive
    // until the text is complete. The whole text is built before the file is written.
    for (const TBus* bus : *path)
      text += std::to_string(bus->GetBusNum()) + " \"" + bus->GetName() + "\" " +
              FormatRealWithDecimalsDot(0, 6, request.DistanceOf(bus)) + "\n";
    // Append is off, so each statement replaces the file's former contents.
    if (WriteScriptTextFile(ScriptFileArgument(arguments, 4), text, false, errorText)) return true;
    errorText = ScriptActionPrefix(objectName()) + errorText;
    return false;
  }
};

// ---- AppendCase(file [, case keyword]) ----

// Edit mode. The keyword names the format ("KYB", "PTI", "PTI23" to "PTI32", "GE", "CF",
// "AUX" ...; a keyword of no format reads the file as a native case, whose reader refuses
// any other file); without it the file's extension tells. The records of the file are added
// to the open case; a file that cannot be read leaves the case as it was (auxiliary files:
// the sections before the error stay applied).
std::optional<std::uint8_t> AppendFileType(const std::vector<std::string>& arguments) {
  // A keyword that names no format falls back to type 0, but a missing keyword with an extension
  // that does not tell stays without a type. The first is tried as a native case, the second is
  // refused before anything is read.
  if (arguments.size() > 1 && !TrimBlankView(arguments[1]).empty())
    return CaseFileType(arguments, false).value_or(std::uint8_t{0});  // the native case
  return CaseFileType(arguments, false);
}

// Registered for Edit mode, unlike the other statements here. It adds to the present case and
// leaves the model pointer alone, so a case must already be open.
class TAppendCase final : public TScriptCommandClass {
 public:
  TAppendCase() : TScriptCommandClass("AppendCase", TScriptModeRule::Edit, 1, 2) {}
  bool CheckArguments(TKyGenericDataModel*, const std::vector<std::string>& arguments,
                      std::string& errorText) const override {
    if (!CheckScriptFileArgument(arguments, 0, errorText)) return false;
    if (AppendFileType(arguments)) return true;
    // Reached only when no keyword was given and the extension did not tell. The called check then
    // finds no type either, so it returns false and supplies the message.
    return CheckCaseFileArguments(arguments, false, errorText);  // says why
  }
  bool Run(TKyGenericDataModel*& model, const std::vector<std::string>& arguments,
           std::string& errorText) const override {
    if (!ScriptCaseOrError(model, objectName(), errorText)) return false;
    if (RefusedDuringContingency(model, objectName(), errorText)) return false;
    const std::string fileName = ScriptFileArgument(arguments, 0);
    std::error_code ec;
    // Asked before the reader is called, so a missing file or a folder gets a plain reason and the
    // open case stays as it was.
    if (!fs::is_regular_file(fileName, ec)) {
      errorText = ScriptActionPrefix(objectName()) + "cannot open \"" + fileName + "\": " + NotAFileReason(fileName);
      return false;
    }
    int warnings = 0;
    std::string error;
    if (!AppendCaseDispatch(fileName, *AppendFileType(arguments), *ScriptCase(model),
                            ScriptLog(), warnings, error)) {
      errorText = ScriptActionPrefix(objectName()) + "could not append \"" + fileName + "\": " + error;
      return false;
    }
    // Comes before the warnings are judged: records were added even when some were left out, so
    // the displays must show them although the statement then fails.
    SendMainWindowMessage(KyMsgRefreshAllDisplays, 0, 0);
    if (warnings == 0) return true;
    errorText = ScriptActionPrefix(objectName()) + IncompleteCaseText(fileName, warnings);
    return false;
  }
};

}  // namespace

// Kept apart from the case commands because this word has its place among the Edit-mode tools, and
// the order of registration is fixed.
void RegisterAppendCaseScriptCommand(std::vector<std::unique_ptr<TScriptActionClass>>& classes) {
  classes.push_back(std::make_unique<TAppendCase>());
}

void RegisterCaseScriptCommands(std::vector<std::unique_ptr<TScriptActionClass>>& classes) {
  // Gives the path distances their way from a filter's name to the branch filter. It is installed
  // along with the words, so it is in place before the first path statement can run.
  SetBranchFilterResolver(PathBranchFilter);
  classes.push_back(std::make_unique<TLoadAux>());
  classes.push_back(std::make_unique<TEnterMode>());
  classes.push_back(std::make_unique<TNewCase>());
  classes.push_back(std::make_unique<TOpenCase>());
  classes.push_back(std::make_unique<TSaveCase>());
  classes.push_back(std::make_unique<TTPPopulateFullModel>());
  classes.push_back(std::make_unique<TTPSaveConsolidatedCase>());
  // One class serves the four log words; the kind chooses the action, and the counts must fit it.
  // LogAdd reads its first argument without a test, so it has to be registered with at least one.
  classes.push_back(std::make_unique<TLogAction>("LogClear", TLogAction::TKind::Clear, 0, 0));
  classes.push_back(std::make_unique<TLogAction>("LogSave", TLogAction::TKind::Save, 1, 2));
  classes.push_back(std::make_unique<TLogAction>("LogAdd", TLogAction::TKind::Add, 1, 1));
  classes.push_back(std::make_unique<TLogAction>("LogAddDateTime", TLogAction::TKind::AddDateTime, 1, 4));
  // This group and the export format further down are appended in the middle of the list, which
  // keeps their words in their fixed places. Moving either call changes the order of all the words
  // after it.
  RegisterMatrixExportScriptCommands(classes);
  classes.push_back(std::make_unique<TSetParticipationFactors>());
  classes.push_back(std::make_unique<TGenForceLDCRCC>());
  classes.push_back(std::make_unique<TCalculateRXBGFromLengthConfigCondType>());
  classes.push_back(std::make_unique<TDirectionsAutoInsert>());
  classes.push_back(std::make_unique<TCaseDescriptionAction>("CaseDescriptionClear", false));
  classes.push_back(std::make_unique<TCaseDescriptionAction>("CaseDescriptionSet", true));
  classes.push_back(std::make_unique<TDetermineShortestPathAction>());
  classes.push_back(std::make_unique<TDeterminePathDistanceAction>());
  RegisterExportFormatScriptCommands(classes);
  classes.push_back(std::make_unique<TChangeSystemMVABase>());
  classes.push_back(std::make_unique<TSetGenPMaxFromReactiveCapabilityCurve>());
}

// A later call replaces the earlier opener, and an empty function takes it away again, after which
// OpenCase refuses projects with its message.
void SetScriptProjectOpener(TScriptProjectOpener opener) { ProjectOpener() = std::move(opener); }

}  // namespace ky
