// The script commands of the case tools and the analyses whose subsystems the program does
// not have yet: each is registered in its place and refuses its statements with a message
// that names what is missing. Also the time-step commands that run the case's time points.
#include <array>
#include <optional>

#include "analysis/timestep/TSBFile.h"
#include "analysis/timestep/TimePointList.h"
#include "analysis/timestep/TimeStepResultsFiles.h"
#include "analysis/timestep/TimeStepRun.h"
#include "grids/stringgrid/SpreadsheetSend.h"
#include "case/InterfaceAutoInsert.h"
#include "case/PowerSystem.h"
#include "case/tools/TieLineTransactions.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "objects/ModeFlags.h"
#include "options/SolutionOptions.h"
#include "script/ScriptAction.h"
#include "script/ScriptCommands.h"

namespace ky {

namespace {

// Goes to the base class together with TScriptModeRule::Run, so every word served by
// TTimeStepAction is held to the same mode and submode.
constexpr int kTimeStepSubmode = 7;

// TIMESTEPLoadTSB(file[, append]), TIMESTEPSaveTSB(file), TIMESTEPDoSinglePoint(time),
// TIMESTEPDoRun([start, end]), TIMESTEPResetRun: Run mode, submode TIMESTEP.
class TTimeStepAction final : public TScriptCommandClass {
 public:
  // One class serves all these words: the kind picks the argument checks and the branch of Run. A
  // new kind needs its own case in Run, because the return after the switch answers true without
  // having done anything.
  enum class TKind : std::uint8_t { LoadTSB, SaveTSB, SinglePoint, DoRun, ResetRun, WriteResults, WriteToExcel };
  TTimeStepAction(std::string word, TKind kind, int minArguments, int maxArguments)
      : TScriptCommandClass(std::move(word), TScriptModeRule::Run, minArguments, maxArguments,
                            kTimeStepSubmode),
        kind_(kind) {}
  // Judges the texts alone, without the model. Run depends on it: it dereferences the parsed times
  // without testing them again, so a time argument that Run reads must have been parsed here
  // first.
  bool CheckArguments(TKyGenericDataModel*, const std::vector<std::string>& arguments,
                      std::string& errorText) const override {
    const bool file = kind_ == TKind::SaveTSB || kind_ == TKind::LoadTSB || kind_ == TKind::WriteResults ||
                      kind_ == TKind::WriteToExcel;
    if (file && !CheckScriptFileArgument(arguments, 0, errorText))
      return false;
    // The append word may be left out, as LoadTSB takes one or two arguments; Run then reads it as
    // false.
    if (kind_ == TKind::LoadTSB && !CheckScriptYesNoArgument(arguments, 1, errorText)) return false;
    // DoRun has its times checked only as a pair, which matches Run: it reads them only when both
    // are given and otherwise runs the whole list.
    const bool times = kind_ == TKind::SinglePoint || (kind_ == TKind::DoRun && arguments.size() == 2);
    if (times)
      for (const std::string& a : arguments)
        if (!ParseScriptDateTime(a)) {
          errorText = std::string(KyInvalidDateTimeText);
          return false;
        }
    return true;
  }
  // Answers false for a statement that failed, with the reason in errorText. The texts that the
  // called functions leave are put behind the prefix made from the command's name, so that the
  // message tells which command failed.
  bool Run(TKyGenericDataModel*& model, const std::vector<std::string>& arguments,
           std::string& errorText) const override {
    TPowerSystem* ps = ScriptCaseOrError(model, objectName(), errorText);
    if (!ps) return false;
    // Cleared because the branches below hand errorText on to the functions they call, and
    // SinglePoint returns true with whatever text its solve left there.
    errorText.clear();
    switch (kind_) {
      case TKind::LoadTSB:
        if (!ReadTSBFile(*ps, ScriptFileArgument(arguments, 0), ScriptYesNoArgument(arguments, 1, false),
                         TKyTSBOrigin::Chosen, errorText)) {
          errorText = ScriptActionPrefix(objectName()) + errorText;
          return false;
        }
        return true;
      case TKind::SaveTSB:
        if (!ScriptSaveTSB(ScriptFileArgument(arguments, 0), *ps, errorText)) {
          errorText = ScriptActionPrefix(objectName()) + errorText;
          return false;
        }
        return true;
      case TKind::WriteResults:
        // The pair of the base name: name.tsb and name.tsa.
        if (!WriteResultsFiles(*ps, ScriptFileArgument(arguments, 0), ScriptRunTSAInfo(*ps), errorText)) {
          errorText = ScriptActionPrefix(objectName()) + errorText;
          return false;
        }
        return true;
      // The tables are first gathered into one book in memory, one sheet for each, and the file is
      // written by a single call after the loop. A failed write therefore fails the statement as a
      // whole.
      case TKind::WriteToExcel: {
        // The custom result tables as the sheets of a new workbook.
        TKySpreadsheetBook book;
        book.Path = ScriptFileArgument(arguments, 0);
        for (TKyCustomResultTable& table : ScoringResultTables(KyCaseTimePoints(*ps))) {
          TKySpreadsheetSheet sheet;
          sheet.Name = table.SheetName;
          // One entry only, so just the first column is marked as text; the columns after it get
          // no entry here.
          sheet.TextColumns.push_back(true);
          // Moves the rows instead of copying them, so the table's rows must not be read after
          // this line.
          sheet.Cells = std::move(table.Rows);
          book.Sheets.push_back(std::move(sheet));
        }
        if (!WriteSpreadsheetBook(book, errorText)) {
          errorText = ScriptActionPrefix(objectName()) + errorText;
          return false;
        }
        return true;
      }
      // The result of the solve does not become the result of the statement. The unchecked
      // dereference holds because CheckArguments has parsed the same text and the registration
      // demands exactly one argument.
      case TKind::SinglePoint:
        // A point that fails is reported; the script goes on.
        ScriptSolveSinglePoint(*ps, errorText, *ParseScriptDateTime(arguments[0]));
        return true;
      // A case without a list and a case with an empty one are refused alike, before the times are
      // looked at.
      case TKind::DoRun: {
        // A run of nothing is no run.
        if (const TKyOPFTimePointList* list = ps->TimePointList(); !list || list->Count() == 0) {
          errorText = ScriptActionPrefix(objectName()) +
                      "found no time points in the case: read them with TIMESTEPLoadTSB or open a case or "
                      "project whose time data loads with it.";
          return false;
        }
        // With fewer than two arguments the run covers everything: both times are then 0.0 as mere
        // fillers, and the flag passed last to ScriptRunRange tells it so.
        const bool whole = arguments.size() < 2;
        const double start = whole ? 0.0 : *ParseScriptDateTime(arguments[0]);
        // ScriptRunRange takes the end before the start. Both are doubles, so the compiler would
        // not notice if the two were swapped in the call below.
        const double end = whole ? 0.0 : *ParseScriptDateTime(arguments[1]);
        // A run whose points fail is no success: the statement fails with the run's end line.
        if (ScriptRunRange(*ps, errorText, end, start, whole)) return true;
        // The text left by the run is kept as the tail of the message, after the prefix and
        // "failed: ".
        errorText = ScriptActionPrefix(objectName()) + "failed: " + errorText;
        return false;
      }
      case TKind::ResetRun: ScriptResetRun(*ps); return true;
    }
    return true;
  }

 private:
  // Set by the constructor and not changed afterwards; Run and CheckArguments are const, so one
  // registered object can serve any number of statements.
  TKind kind_;
};

// AutoInsertTieLineTransactions: the study transactions of the case replaced by one per
// pair of areas joined by tie lines.
class TAutoInsertTieLineTransactions final : public TScriptCommandClass {
 public:
  // Takes no arguments, hence no CheckArguments of its own; the statement is allowed in Edit mode,
  // since it changes the case.
  TAutoInsertTieLineTransactions() : TScriptCommandClass("AutoInsertTieLineTransactions", TScriptModeRule::Edit, 0, 0) {}
  bool Run(TKyGenericDataModel*& model, const std::vector<std::string>&, std::string& errorText) const override {
    // The cast gives null both when there is no model and when the model is of another type, so
    // one message answers both.
    auto* ps = dynamic_cast<TPowerSystem*>(model);
    if (!ps) {
      errorText = "needs a case.";
      return false;
    }
    AutoInsertTieLineTransactions(*ps);
    return true;
  }
};

// InterfacesAutoInsert(type [, delete existing = NO, only filtered = NO, prefix = "",
// limits = AUTO]): one interface per pair of areas (type AREA) or zones (ZONE) joined by tie
// lines. Limits AUTO sums the tie lines' ratings; otherwise a list of up to eight limits in
// MVA (missing ones 0).
class TInterfacesAutoInsert final : public TScriptCommandClass {
 public:
  // At least one argument, so arguments[0] can be read without a test; the other four may be
  // missing, and each reader below has to allow for that.
  TInterfacesAutoInsert() : TScriptCommandClass("InterfacesAutoInsert", TScriptModeRule::Edit, 1, 5) {}
  // Case and surrounding blanks do not matter: " AreaToArea " becomes "AREATOAREA" and gives the
  // area kind. Any other word gives no value, which CheckArguments turns into the refusal.
  static std::optional<TAutoInterfaceKind> Kind(std::string_view text) {
    const std::string word = AsciiUpperText(TrimBlankView(text));
    if (word == "AREA" || word == "AREATOAREA") return TAutoInterfaceKind::AreaToArea;
    if (word == "ZONE" || word == "ZONETOZONE") return TAutoInterfaceKind::ZoneToZone;
    return std::nullopt;
  }
  // The limits in MVA; none for AUTO (or nothing given); false when an item is no number.
  static bool Limits(const std::vector<std::string>& arguments, std::optional<std::array<double, 8>>& limits) {
    // Emptied first, because an empty result together with true is what means AUTO to the callers.
    limits.reset();
    if (arguments.size() < 5) return true;
    const std::string_view text = TrimBlankView(arguments[4]);
    if (text.empty() || AsciiUpperText(text) == "AUTO") return true;
    const std::vector<std::string> items = ParseScriptList(text);
    // Also keeps the loop below inside the array, which has eight places.
    if (items.size() > 8) return false;
    // Starts as zeros, so a short list is filled up: the two items 100 and 80 give 100, 80 and six
    // times 0.
    std::array<double, 8> values{};
    for (std::size_t i = 0; i < items.size(); ++i) {
      const std::optional<double> v = WholeTextToReal(TrimBlankView(items[i]));
      if (!v) return false;
      values[i] = *v;
    }
    // Assigned only after every item has been read, so a list with a bad item leaves limits empty
    // rather than half filled.
    limits = values;
    return true;
  }
  // Runs the same Kind and Limits that Run calls again later. Run dereferences the kind and
  // ignores the answer of Limits, so whatever they refuse has to be stopped here.
  bool CheckArguments(TKyGenericDataModel*, const std::vector<std::string>& arguments,
                      std::string& errorText) const override {
    if (!Kind(arguments[0])) {
      errorText = "inserts AREA or ZONE interfaces, not \"" + arguments[0] + "\".";
      return false;
    }
    std::optional<std::array<double, 8>> limits;
    if (!Limits(arguments, limits)) {
      // Reading arguments[4] is in range: Limits answers true at once for fewer than five
      // arguments, so a refusal means that the fifth is there.
      errorText = "needs AUTO or a list of at most eight numbers as the limits, not \"" +
                  arguments[4] + "\".";
      return false;
    }
    return CheckScriptYesNoArgument(arguments, 1, errorText) &&
           CheckScriptYesNoArgument(arguments, 2, errorText);
  }
  // Translates the arguments into one request and leaves the work to AutoInsertInterfaces. Both
  // yes/no options count as NO when they are left out.
  bool Run(TKyGenericDataModel*& model, const std::vector<std::string>& arguments,
           std::string& errorText) const override {
    TPowerSystem* ps = ScriptCaseOrError(model, objectName(), errorText);
    if (!ps) return false;
    TAutoInsertInterfacesRequest request;
    request.Kind = *Kind(arguments[0]);
    request.DeleteExisting = ScriptYesNoArgument(arguments, 1, false);
    request.OnlyFiltered = ScriptYesNoArgument(arguments, 2, false);
    // Without a fourth argument the request keeps the prefix it was created with.
    if (arguments.size() > 3) request.Prefix = arguments[3];
    std::optional<std::array<double, 8>> limits;
    Limits(arguments, limits);
    // The two sources of limits exclude each other: the ratings are used exactly when no list was
    // given.
    request.LimitsFromRatings = !limits;
    // The script gives MVA, while the request holds the limits divided by the system base: with a
    // GetSBase() of 100, a limit of 250 is stored as 2.5. All eight places are filled, zeros
    // included.
    if (limits)
      for (std::size_t i = 0; i < 8; ++i)
        request.Limits[i] = static_cast<float>((*limits)[i] / GetSBase());
    AutoInsertInterfaces(*ps, request);
    return true;
  }
};

}  // namespace

// Appends the Edit mode commands to the caller's vector, which owns them through its unique_ptr
// items. The commands of this file are pushed between the calls that add the others, so the order
// of the lines is the order in the list.
void RegisterEditModeScriptCommands(std::vector<std::unique_ptr<TScriptActionClass>>& classes) {
  RegisterEquivalencingScriptCommands(classes);
  RegisterScaleScriptCommand(classes);
  RegisterCombineScriptCommand(classes);
  RegisterMoveScriptCommand(classes);
  classes.push_back(std::make_unique<TInterfacesAutoInsert>());
  RegisterSplitBusScriptCommand(classes);
  RegisterMergeBusesScriptCommand(classes);
  RegisterMergeLineTerminalsScriptCommand(classes);
  RegisterTapLineScriptCommand(classes);
  RegisterInternalBusRenumberingScriptCommands(classes);
  RegisterAppendCaseScriptCommand(classes);
  classes.push_back(std::make_unique<TAutoInsertTieLineTransactions>());
}

// Appends the commands of the analyses in the same way. The two numbers given to each
// TTimeStepAction are its least and greatest argument counts, and they must fit the indexes that
// its CheckArguments and Run read for that kind.
void RegisterAnalysisScriptCommands(std::vector<std::unique_ptr<TScriptActionClass>>& classes) {
  RegisterContingencyRunScriptCommands(classes);
  RegisterContingencyFileScriptCommands(classes);
  RegisterContingencyOTDFScriptCommand(classes);
  RegisterFaultScriptCommand(classes);
  RegisterStabilityScriptCommands(classes);
  RegisterPVScriptCommands(classes);
  RegisterRefineModelScriptCommand(classes);
  RegisterPVQVTrackScriptCommand(classes);
  RegisterQVScriptCommands(classes);
  classes.push_back(std::make_unique<TTimeStepAction>("TIMESTEPLoadTSB", TTimeStepAction::TKind::LoadTSB, 1, 2));
  classes.push_back(std::make_unique<TTimeStepAction>("TIMESTEPSaveTSB", TTimeStepAction::TKind::SaveTSB, 1, 1));
  classes.push_back(std::make_unique<TTimeStepAction>("TIMESTEPDoSinglePoint", TTimeStepAction::TKind::SinglePoint, 1, 1));
  // None or two times are meant, but the counts can only state a range; Run sorts out the cases by
  // the number of arguments.
  classes.push_back(std::make_unique<TTimeStepAction>("TIMESTEPDoRun", TTimeStepAction::TKind::DoRun, 0, 2));
  classes.push_back(std::make_unique<TTimeStepAction>("TIMESTEPResetRun", TTimeStepAction::TKind::ResetRun, 0, 0));
  classes.push_back(std::make_unique<TTimeStepAction>("TIMESTEPWriteVectorizedResults",
                                                     TTimeStepAction::TKind::WriteResults, 1, 1));
  classes.push_back(std::make_unique<TTimeStepAction>("TIMESTEPWriteToExcel", TTimeStepAction::TKind::WriteToExcel, 1, 1));
}

void RegisterDiagramScriptCommands(std::vector<std::unique_ptr<TScriptActionClass>>& classes) {
  RegisterOnelineScriptCommands(classes);
}

}  // namespace ky
