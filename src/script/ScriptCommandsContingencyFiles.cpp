// The script commands of the contingency list and its files: CTGAutoInsert,
// CTGWriteResultsAndOptions, CTGProduceReport, CTGWriteFilePTI and CTGConvertAllToDeviceCTG.
#include <memory>
#include <string>
#include <vector>

#include "analysis/contingency/CTGAuxWriter.h"
#include "analysis/contingency/CTGDeviceConversion.h"
#include "analysis/contingency/CTGListMaintenance.h"
#include "analysis/contingency/CTGPTIFiles.h"
#include "analysis/contingency/CTGReport.h"
#include "case/PowerSystem.h"
#include "options/CTGOptions.h"
#include "script/ScriptAction.h"
#include "script/ScriptCommands.h"

namespace ky {

namespace {

constexpr int kScriptCommandsContingencyFilesContingencySubmode = 2;

// ---- CTGAutoInsert: the contingencies the auto-insertion options describe, without asking ----

class TCTGAutoInsert final : public TScriptCommandClass {
 public:
  // Both argument counts are 0, so Run leaves its argument list unnamed.
  TCTGAutoInsert() : TScriptCommandClass("CTGAutoInsert", TScriptModeRule::Run, 0, 0, kScriptCommandsContingencyFilesContingencySubmode) {}
  bool Run(TKyGenericDataModel*& model, const std::vector<std::string>&, std::string& errorText) const override {
    // This test has to come first, since ScriptCase(model) is dereferenced below without a check
    // of its own.
    if (!ScriptCaseOrError(model, objectName(), errorText)) return false;
    std::string error;
    // The error text alone decides the outcome: empty means success, and any text fails the
    // command. It is passed on as it stands, without the ScriptActionPrefix that the other
    // commands here put before their reasons.
    AutoInsertContingencies(*ScriptCase(model), false, &error);
    if (!error.empty()) errorText = error;
    return error.empty();
  }
};

// ---- CTGWriteResultsAndOptions(file): the options, the contingencies and their results as
// an auxiliary file ----

// A command of one file argument that writes the file through Write; a failure names the
// reason.
class TCTGFileWriteCommand : public TScriptCommandClass {
 public:
  // Exactly one argument is taken, so a derived class supplies just its command word and its
  // Write. No submode is passed, unlike CTGAutoInsert and CTGWriteFilePTI.
  explicit TCTGFileWriteCommand(std::string word) : TScriptCommandClass(std::move(word), TScriptModeRule::Any, 1, 1) {}
  bool CheckArguments(TKyGenericDataModel*, const std::vector<std::string>& arguments,
                      std::string& errorText) const override {
    // The file argument is judged without the model, so a bad one can be refused with no case
    // open; Run tests for the case itself.
    return CheckScriptFileArgument(arguments, 0, errorText);
  }
  bool Run(TKyGenericDataModel*& model, const std::vector<std::string>& arguments,
           std::string& errorText) const override {
    if (!ScriptCaseOrError(model, objectName(), errorText)) return false;
    std::string reason;
    // Write gets a case that is present and the file name as ScriptFileArgument gives it, not the
    // raw argument.
    if (Write(*ScriptCase(model), ScriptFileArgument(arguments, 0), reason)) return true;
    errorText = ScriptActionPrefix(objectName()) + "could not write the file: " + reason;
    return false;
  }

 protected:
  // An override returns false on failure and puts the cause in reason, because Run appends that
  // text to its message; with reason left empty the user would read a message that ends at the
  // colon.
  virtual bool Write(TPowerSystem& ps, const std::string& file, std::string& reason) const = 0;
};

class TCTGWriteResultsAndOptions final : public TCTGFileWriteCommand {
 public:
  TCTGWriteResultsAndOptions() : TCTGFileWriteCommand("CTGWriteResultsAndOptions") {}

 protected:
  bool Write(TPowerSystem& ps, const std::string& file, std::string& reason) const override {
    // The choices are value-initialized, so what goes into the file follows the defaults of
    // TCTGAuxWriteChoices and no script argument can alter them.
    return WriteContingencyAuxFile(ps, file, TCTGAuxWriteChoices{}, reason);
  }
};

// ---- CTGProduceReport(file): the contingency report, and its tables when the options ask ----

class TCTGProduceReport final : public TCTGFileWriteCommand {
 public:
  TCTGProduceReport() : TCTGFileWriteCommand("CTGProduceReport") {}

 protected:
  bool Write(TPowerSystem& ps, const std::string& file, std::string& reason) const override {
    std::string tables;
    // The order matters: the tables are tried only after the report succeeded, and only with the
    // option on. With the option off the report alone decides. With it on, a failure of the tables
    // fails the whole command, with their reason, although the report step has already succeeded.
    return WriteContingencyReport(ps, file, reason) &&
           (!TCTGOptions::getCTG_ReportCreateTables() || WriteContingencyTables(ps, file, tables, reason));
  }
};

// ---- CTGWriteFilePTI(file [, bus format [, truncate names]]) ----

class TCTGWriteFilePTI final : public TScriptCommandClass {
 public:
  // One to three arguments are allowed, so index 0 can be read freely, while index 1 needs a size
  // test wherever it is indexed directly.
  TCTGWriteFilePTI() : TScriptCommandClass("CTGWriteFilePTI", TScriptModeRule::Run, 1, 3, kScriptCommandsContingencyFilesContingencySubmode) {}
  bool CheckArguments(TKyGenericDataModel*, const std::vector<std::string>& arguments,
                      std::string& errorText) const override {
    if (!CheckScriptFileArgument(arguments, 0, errorText) || !CheckScriptYesNoArgument(arguments, 2, errorText))
      return false;
    // These two only receive the parse here and are dropped; Run parses the bus format again for
    // its own use.
    bool byName = false, eight = false;
    if (arguments.size() > 1 && !ParsePTIBusFormat(arguments[1], byName, eight)) {
      errorText = "Invalid BusFormat specified";
      return false;
    }
    return true;
  }
  bool Run(TKyGenericDataModel*& model, const std::vector<std::string>& arguments,
           std::string& errorText) const override {
    if (!ScriptCaseOrError(model, objectName(), errorText)) return false;
    bool byName = false, eight = false;
    // The result is not tested because CheckArguments refuses a format that cannot be parsed, so
    // Run relies on that check having passed. With the file argument alone, both flags stay false.
    if (arguments.size() > 1) ParsePTIBusFormat(arguments[1], byName, eight);
    std::string reason;
    // Names are not truncated when the third argument is left out: false is the default handed to
    // ScriptYesNoArgument.
    if (WritePTIContingencyFile(*ScriptCase(model), ScriptFileArgument(arguments, 0), byName, eight,
                                ScriptYesNoArgument(arguments, 2, false), true, reason))
      return true;
    errorText = ScriptActionPrefix(objectName()) + "could not write the file: " + reason;
    return false;
  }
};

// ---- CTGConvertAllToDeviceCTG: breaker contingencies become device contingencies ----

class TCTGConvertAllToDeviceCTG final : public TScriptCommandClass {
 public:
  TCTGConvertAllToDeviceCTG() : TScriptCommandClass("CTGConvertAllToDeviceCTG", TScriptModeRule::Run, 0, 0) {}
  bool Run(TKyGenericDataModel*& model, const std::vector<std::string>&, std::string& errorText) const override {
    if (!ScriptCaseOrError(model, objectName(), errorText)) return false;
    TCTGConversionFiles files;
    std::string reason;
    // Success returns at once and files is not read afterwards, so the script gets no word of what
    // the conversion put there. On failure, reason follows the prefix directly.
    if (ConvertContingenciesToDevices(*ScriptCase(model), true, "", "", files, reason)) return true;
    errorText = ScriptActionPrefix(objectName()) + reason;
    return false;
  }
};

}  // namespace

// Ownership of each command passes to the list. Nothing here looks for entries already present, so
// a second call would append the same five again.
void RegisterContingencyFileScriptCommands(std::vector<std::unique_ptr<TScriptActionClass>>& classes) {
  classes.push_back(std::make_unique<TCTGProduceReport>());
  classes.push_back(std::make_unique<TCTGWriteResultsAndOptions>());
  classes.push_back(std::make_unique<TCTGAutoInsert>());
  classes.push_back(std::make_unique<TCTGConvertAllToDeviceCTG>());
  classes.push_back(std::make_unique<TCTGWriteFilePTI>());
}

}  // namespace ky
