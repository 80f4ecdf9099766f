/*
 * Runs automation calls by member name and turns their failures into text. Call checks the name
 * against a table built from the member list, then the argument forms, then the value of a
 * property write, then whether another call is running; only after that does Run do the work, as a
 * chain of name tests. Run uses the session it was given and the process-wide current case, and
 * the data methods build a short-lived TCustomInterfaceData per request. The same member list
 * feeds the introspection XML, so a member's type letters decide both what is announced and what
 * is accepted.
 */
#include "app/shell/AutomationServer.h"

#include "files/AuxRecordValues.h"

#include <chrono>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <unistd.h>

#include "app/shell/CaseSession.h"
#include "app/shell/InterfaceData.h"
#include "case/PowerSystem.h"
#include "case/SystemState.h"
#include "files/AuxFileLoader.h"
#include "files/CaseFileDispatch.h"
#include "files/CustomAuxFileData.h"
#include "files/NativeCaseFile.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "grids/stringgrid/SpreadsheetSend.h"
#include "objects/KyDataModelHolder.h"
#include "objects/KyGenericDataModel.h"
#include "script/ScriptAction.h"
#include "script/ScriptCommands.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"

namespace ky {

namespace fs = std::filesystem;

// The array counts from 0, so At(0) is the error text; Run depends on that when it reads the
// output of a call it made to itself.
TKyVariant AutomationOutput(const std::string& errorText) {
  return TKyVariant::FromArray({TKyVariant::FromText(errorText)}, 0);
}

// The data sits at index 1 whatever the text says, so an error text and a result can travel
// together.
TKyVariant AutomationOutput(const std::string& errorText, TKyVariant data) {
  return TKyVariant::FromArray({TKyVariant::FromText(errorText), std::move(data)}, 0);
}

namespace {

// The argument lists a member accepts, one letter per argument: s text, v any value,
// b Boolean, i integer. A property is read without arguments and written with one.
using TMemberSignature = std::vector<std::string>;

// Built once, on first use. A method has one form, a writable property two and a read-only
// property one: ChangeParameters gives {"svv"}, CurrentDir {"", "s"}, ProcessID {""}. The
// generation is not kept here, so a call is accepted whichever interface brought the member.
const std::map<std::string, TMemberSignature>& Signatures() {
  static const std::map<std::string, TMemberSignature> table = [] {
    std::map<std::string, TMemberSignature> forms;
    for (const TKyAutomationMember& m : AutomationMembers()) {
      if (!m.Property) forms[m.Name] = {m.InTypes};
      else if (m.Writable) forms[m.Name] = {"", std::string(1, m.PropertyType)};
      else forms[m.Name] = {""};
    }
    return forms;
  }();
  return table;
}

// The count must agree exactly, so there are no optional arguments: a caller who leaves one out
// has to send a placeholder value. Run indexes its arguments without further tests on the strength
// of this.
bool Matches(const std::string& form, const std::vector<TKyVariant>& a) {
  if (form.size() != a.size()) return false;
  for (std::size_t i = 0; i < form.size(); ++i) {
    const TKyVariant::TKind kind = a[i].Kind();
    switch (form[i]) {
      case 's':
        // Anything but an array passes as text, a number too; the methods convert it later with
        // Text.
        if (a[i].IsArray()) return false;
        break;
      case 'b':
        // An integer may stand for a Boolean; Flag then reads it as true unless it is 0, so -1 and
        // 1 both mean true.
        if (kind != TKyVariant::TKind::Boolean && kind != TKyVariant::TKind::Integer) return false;
        break;
      case 'i':
        if (kind != TKyVariant::TKind::Integer) return false;
        break;
      default: break;
    }
  }
  return true;
}

// A value that has no text form becomes the empty text. A method that must tell the two apart asks
// AsText itself, as GetParametersMultipleElement does for its filter.
std::string Text(const TKyVariant& v) { return v.AsText().value_or(std::string()); }
// Any kind but Boolean is read as an integer, so this is meant for arguments that Matches has let
// through under the letter b.
bool Flag(const TKyVariant& v) { return v.Kind() == TKyVariant::TKind::Boolean ? v.BoolValue() : v.IntValue() != 0; }

// Removes every occurrence of a text, without regard to letter case.
std::string RemoveAll(std::string text, const std::string& what, const std::string& by = {}) {
  // The search runs on an upper-case copy while the replacement is made in the text itself, so
  // positions agree only as long as upper-casing keeps the length.
  const std::string upperWhat = AsciiUpperText(what);
  std::size_t at = 0;
  while ((at = AsciiUpperText(text).find(upperWhat, at)) != std::string::npos) {
    text.replace(at, what.size(), by);
    // Steps over the inserted text. When the replacement contains the searched name, as
    // ChangeParametersMultipleElementFlatInput contains ChangeParametersMultipleElement, the
    // search would otherwise find it again without end.
    at += by.size();
  }
  return text;
}

// The error prefix of a member's data-object texts.
std::string PrefixOf(const std::string& member) {
  // Tests the start of the name only, so all three ListOfDevices members share one prefix. The
  // tests below compare whole names, which is why ChangeParametersMultipleElement keeps its own
  // name while ChangeParametersSingleElement reports as ChangeParameters.
  if (member.rfind("ListOfDevices", 0) == 0) return "ListOfDevices";
  if (member == "ChangeParametersSingleElement") return "ChangeParameters";
  if (member == "GetParametersSingleElement") return "GetParameters";
  if (member == "GetParametersMultipleElementFlatOutput") return "GetParametersMultipleElement";
  return member;
}

// Works on the shared prefix, so variants of a method give the same sentence. Some sentences leave
// the exception's message out; members without a sentence of their own take the last line:
// ChangeParametersSingleElement failing with "x" gives "ChangeParameters: Exception: x".
std::string ExceptionText(const std::string& member, const std::string& message) {
  const std::string prefix = PrefixOf(member);
  if (prefix == "ListOfDevices") return "ListOfDevices: An error occurred trying to retrieve the list of devices";
  if (prefix == "SendToExcel") return "SendToExcel: An error occurred trying to send data to Excel";
  if (prefix == "GetParameters" || prefix == "GetParametersMultipleElement")
    return prefix + ": An error occurred trying to retrieve the data";
  if (prefix == "WriteAuxFile") return "WriteAuxFile: An exception occurred trying to write the auxiliary file: " + message;
  if (prefix == "ProcessAuxFile") return "ProcessAuxFile: Exception occurred: " + message;
  if (prefix == "RunScriptCommand") return "RunScriptCommand: Korvanto exception error occurred - script not processed";
  if (prefix == "LoadState") return "LoadState: Error occurred loading state: " + message;
  if (prefix == "OpenCase") return "OpenCase: An error occurred - case not opened. " + message;
  if (prefix == "CloseCase") return "CloseCase: An error occurred while trying to close the case";
  return prefix + ": Exception: " + message;
}

// Takes the last write time of the running executable's file as the build date, so anything that
// gives the file a new time changes the answer. An unreadable time gives 0.
int BuildDateDays() {
  std::error_code ec;
  const auto stamp = fs::last_write_time("/proc/self/exe", ec);
  if (ec) return 0;
  // The file clock may count from an epoch of its own, hence the conversion before whole days are
  // taken. 2 January 1970, 18:00 UTC, floors to 1 day and gives 25570.
  const auto system = std::chrono::file_clock::to_sys(stamp);
  const auto days = std::chrono::floor<std::chrono::days>(system.time_since_epoch()).count();
  // Days from 30 December 1899 to 1 January 1970.
  return static_cast<int>(days + 25569);
}

}  // namespace

// The one place where members are declared. Each letter of a method's types needs a name in the
// list beside it, because the introspection text indexes the names by letter position. A new
// member also needs a branch in Run, or its calls end in "not available".
const std::vector<TKyAutomationMember>& AutomationMembers() {
  auto method = [](const char* name, int generation, const char* types, std::vector<std::string> names) {
    TKyAutomationMember m;
    m.Name = name;
    m.Generation = generation;
    m.InTypes = types;
    m.ArgNames = std::move(names);
    return m;
  };
  // Leaves Generation at its default of 110, so properties are listed in all three interfaces.
  auto property = [](const char* name, char type, bool writable) {
    TKyAutomationMember m;
    m.Name = name;
    m.Property = true;
    m.PropertyType = type;
    m.Writable = writable;
    return m;
  };
  static const std::vector<TKyAutomationMember> members = {
      method("OpenCase", 110, "s", {"FileName"}),
      method("ListOfDevices", 110, "ss", {"tObjType", "filterName"}),
      method("CloseCase", 110, "", {}),
      property("ProgVisible", 'b', true),
      method("SendToExcel", 110, "ssv", {"tObjType", "filterName", "tfieldList"}),
      method("ChangeParameters", 110, "svv", {"tObjectType", "ParamList", "Values"}),
      method("ProcessAuxFile", 110, "s", {"FileName"}),
      method("GetParameters", 110, "svv", {"tObjectType", "ParamList", "ValueList"}),
      method("WriteAuxFile", 110, "sssbv", {"FileName", "filterName", "tObjType", "tAppend", "tfieldList"}),
      method("SaveCase", 110, "svb", {"FileName", "FileType", "Overwrite"}),
      property("ExcelApp", 's', false),
      method("RunScriptCommand", 110, "s", {"CmndString"}),
      method("GetFieldList", 110, "s", {"tObjType"}),
      property("ProcessID", 'i', false),
      property("CurrentDir", 's', true),
      method("SaveState", 110, "", {}),
      method("LoadState", 110, "", {}),
      property("ThreadPriority", 's', true),
      method("GetParametersSingleElement", 110, "svv", {"tObjectType", "ParamList", "ValueList"}),
      method("GetParametersMultipleElement", 110, "svv", {"tObjectType", "ParamList", "filterName"}),
      method("ListOfDevicesAsVariantStrings", 110, "ss", {"tObjType", "filterName"}),
      method("ListOfDevicesFlatOutput", 110, "ss", {"tObjType", "filterName"}),
      method("GetParametersMultipleElementFlatOutput", 110, "svv", {"tObjectType", "ParamList", "filterName"}),
      property("RequestBuildDate", 'i', false),
      method("ChangeParametersMultipleElement", 111, "svv", {"tObjectType", "ParamList", "ValueList"}),
      method("ChangeParametersMultipleElementFlatInput", 111, "sviv",
             {"tObjectType", "ParamList", "NoOfObjects", "ValueList"}),
      method("ChangeParametersSingleElement", 111, "svv", {"tObjectType", "ParamList", "ValueList"}),
      method("GetCaseHeader", 140, "s", {"FileName"}),
  };
  return members;
}

// The whole name must agree, letter case included. The instance interface also gives 0, as it
// belongs to no generation.
int AutomationGeneration(const std::string& interfaceName) {
  if (interfaceName == KyInterface110) return 110;
  if (interfaceName == KyInterface111) return 111;
  if (interfaceName == KyInterface140) return 140;
  return 0;
}

// Gives interface elements only, with no enclosing node element; the caller has to supply that.
std::string AutomationIntrospectionXml() {
  std::string xml;
  for (const auto& [name, generation] :
       {std::pair{KyInterface110, 110}, std::pair{KyInterface111, 111}, std::pair{KyInterface140, 140}}) {
    xml += "  <interface name=\"" + std::string(name) + "\">\n";
    for (const TKyAutomationMember& m : AutomationMembers()) {
      // Keeps newer members out of older interfaces: 110 shows neither
      // ChangeParametersMultipleElement nor GetCaseHeader, 111 shows the first of them, 140 shows
      // both.
      if (m.Generation > generation) continue;
      if (m.Property) {
        // The type letters are written out unchanged because they are D-Bus type codes as well;
        // the "av" of a method's output is an array of variants.
        xml += "    <property name=\"" + m.Name + "\" type=\"" + std::string(1, m.PropertyType) + "\" access=\"" +
               (m.Writable ? "readwrite" : "read") + "\"/>\n";
        continue;
      }
      xml += "    <method name=\"" + m.Name + "\">\n";
      for (std::size_t i = 0; i < m.InTypes.size(); ++i)
        xml += "      <arg name=\"" + m.ArgNames[i] + "\" type=\"" + std::string(1, m.InTypes[i]) + "\" direction=\"in\"/>\n";
      xml += "      <arg name=\"Output\" type=\"av\" direction=\"out\"/>\n";
      xml += "    </method>\n";
    }
    xml += "  </interface>\n";
  }
  // Written by hand because these methods are not in the member list; Call would answer their
  // names with UnknownMember.
  xml += "  <interface name=\"" + std::string(KyInstanceInterface) + "\">\n";
  xml += "    <method name=\"Attach\">\n      <arg name=\"UniqueName\" type=\"s\" direction=\"out\"/>\n    </method>\n";
  xml += "    <method name=\"Release\"/>\n";
  xml += "    <method name=\"Cancel\">\n      <arg name=\"WasRunning\" type=\"b\" direction=\"out\"/>\n    </method>\n";
  xml += "  </interface>\n";
  return xml;
}

namespace {

// The thread priorities a caller may name, letter case counting.
constexpr const char* kThreadPriorities[] = {"Idle",   "Lowest",  "BelowNormal", "Normal",
                                             "AboveNormal", "Highest", "TimeCritical"};

// Why a property write is refused (empty when it may go ahead): a folder that does not exist,
// a priority with another name. Such a write would change nothing while the caller heard of
// no fault.
std::string PropertyWriteRefusal(const std::string& member, const std::vector<TKyVariant>& arguments,
                                 TKyCaseSession& session) {
  // Methods with a single text argument, such as OpenCase, come through here too and leave at the
  // end without a refusal, since only two names are tested.
  if (arguments.size() != 1 || arguments[0].Kind() != TKyVariant::TKind::Text) return {};
  const std::string& value = arguments[0].TextValue();
  if (member == "CurrentDir") {
    std::error_code ec;
    // The error-code form does not throw when the path cannot be examined, which matters because
    // Call makes this check before its try block. The path is resolved by the session, so a
    // relative folder is not taken from the process's own directory by this code.
    if (fs::is_directory(session.Resolve(value), ec)) return {};
    return "CurrentDir: the folder \"" + value + "\" does not exist; the current folder stays.";
  }
  if (member == "ThreadPriority") {
    std::string names;
    for (const char* known : kThreadPriorities) {
      // The names are gathered while searching and are used only when nothing matches: "normal" in
      // small letters runs through the list and is refused with all seven names.
      if (value == known) return {};
      names += (names.empty() ? "" : ", ") + std::string(known);
    }
    return "ThreadPriority: \"" + value + "\" is no thread priority; the priorities are " + names + ".";
  }
  return {};
}

}  // namespace

// Only a reference is kept, so the session must outlive the server.
TKyAutomationServer::TKyAutomationServer(TKyCaseSession& session) : session_(session) {}

// A true result means only that the member was run; its own failure is in the output. With false,
// the output is left as it was and failure tells the reason.
bool TKyAutomationServer::Call(const std::string& member, const std::vector<TKyVariant>& arguments, TKyVariant& output,
                               TKyCallFailure& failure, std::string& failureText) {
  failure = TKyCallFailure::None;
  failureText.clear();
  const auto found = Signatures().find(member);
  if (found == Signatures().end()) {
    failure = TKyCallFailure::UnknownMember;
    failureText = "No member " + member + " in the automation interface.";
    return false;
  }
  bool accepted = false;
  // One fitting form is enough, which lets a writable property be called both without arguments
  // and with one.
  for (const std::string& form : found->second) accepted = accepted || Matches(form, arguments);
  if (!accepted) {
    failure = TKyCallFailure::InvalidArguments;
    failureText = "Invalid arguments for " + member + ".";
    return false;
  }
  // Comes before the member is run, so a refused write leaves the folder or priority unchanged.
  if (std::string refusal = PropertyWriteRefusal(member, arguments, session_); !refusal.empty()) {
    failure = TKyCallFailure::InvalidArguments;
    failureText = std::move(refusal);
    return false;
  }
  if (busy_) {
    failure = TKyCallFailure::Busy;
    failureText = "The server is busy with another call.";
    return false;
  }
  // Set only after every refusal, so a refused call cannot disturb the running one. It is a plain
  // flag that catches a call arriving from inside a running one. Both catch blocks continue to the
  // reset below, so a member that throws does not leave the server busy.
  busy_ = true;
  try {
    output = Run(member, arguments);
  } catch (const std::exception& e) {
    output = AutomationOutput(ExceptionText(member, e.what()));
  } catch (...) {
    output = AutomationOutput(ExceptionText(member, "unknown error"));
  }
  busy_ = false;
  // After a call that succeeded only the messages of later calls are kept.
  // (A flat output counts from 1.)
  if (output.IsArray() && output.Count() > 0 && output.At(output.LowerBound()).Kind() == TKyVariant::TKind::Text &&
      output.At(output.LowerBound()).TextValue().empty())
    RemotixMessageList().Clear();
  return true;
}

// The argument count and kinds have been checked by Call. The case pointer is fetched once on
// entry and is out of date as soon as a branch opens or creates a case. Members handled before the
// data methods deal with a missing case themselves; the others share one test further down.
TKyVariant TKyAutomationServer::Run(const std::string& member, const std::vector<TKyVariant>& a) {
  TPowerSystem* ps = GetPowerSystem();
  const std::string prefix = PrefixOf(member) + ": ";
  const std::string notLoaded = prefix + "Power system case not loaded";

  if (member == "OpenCase") {
    // The session answers with an empty text on success. The prefix is added only to a real error,
    // because Call takes an empty first element as the sign of success.
    const std::string error = session_.OpenCaseForAutomation(Text(a[0]));
    return AutomationOutput(error.empty() ? error : "OpenCase: " + error);
  }
  if (member == "CloseCase") {
    // Closing when no case is open counts as success.
    if (!ps) return AutomationOutput("");
    const std::string error = session_.CloseCaseForAutomation();
    return AutomationOutput(error.empty() ? error : "CloseCase: " + error);
  }
  if (member == "ProgVisible") {
    // The value written is not looked at: each write runs the handler, if one is set, and the
    // property reads as false.
    if (a.size() == 1 && hideWindow_) hideWindow_();
    return TKyVariant::FromBool(false);
  }
  if (member == "ProcessID") return TKyVariant::FromInt(static_cast<std::int32_t>(::getpid()));
  if (member == "RequestBuildDate") return TKyVariant::FromInt(BuildDateDays());
  if (member == "ExcelApp") return TKyVariant::FromText(excelWorkbook_);
  if (member == "CurrentDir") {
    // The folder was checked before Run was reached. The answer is read back from the session, so
    // the caller sees the folder as the session holds it.
    if (a.size() == 1) session_.SetCurrentFolder(Text(a[0]));
    return TKyVariant::FromText(session_.CurrentFolder());
  }
  if (member == "ThreadPriority") {
    if (a.size() == 1) {
      const std::string name = Text(a[0]);
      for (const char* known : kThreadPriorities)
        if (name == known) threadPriority_ = name;
    }
    return TKyVariant::FromText(threadPriority_);
  }
  if (member == "SaveCase") {
    // The name tested is the name written (the type changes its extension).
    const std::string type = a[1].IsMissing() ? std::string() : Text(a[1]);
    // A missing or empty type is tested as KYB, while the session below still receives the empty
    // type. A keyword that is not known gives no code; the name is then tested as it was passed,
    // and the session has to answer for the type.
    const std::optional<std::uint8_t> code = SaveTypeOfKeyword(type.empty() ? "KYB" : type);
    const std::string written = code ? SaveFileNameForType(session_.Resolve(Text(a[0])), *code) : Text(a[0]);
    std::error_code ec;
    if (fs::exists(written, ec) && !Flag(a[2]))
      return AutomationOutput("SaveCase: File " + Text(a[0]) + " exists; will not be overwritten");
    const std::string error = session_.SaveCaseForAutomation(Text(a[0]), type);
    return AutomationOutput(error.empty() ? error : "SaveCase: " + error);
  }
  if (member == "ProcessAuxFile") {
    const std::string fileName = session_.Resolve(Text(a[0]));
    std::error_code ec;
    if (!fs::is_regular_file(fileName, ec)) return AutomationOutput("ProcessAuxFile: File " + Text(a[0]) + " not found");
    // With no case open the file is loaded into a new one. The model is fetched after this line
    // for that reason; the pointer taken on entry would still be null.
    if (!ps) session_.NewCase();
    TKyGenericDataModel* model = GetModelAt(KyFullCaseSlot);
    std::string error;
    // The object has a name so that it lives until the branch returns and spans the whole load.
    const TScriptFolderScope folder(session_.CurrentFolder());
    if (!LoadAuxDataFile(fileName, model, error, GetKyLogSink())) {
      AddMessageToLog(UTF8ToWide(error), true);
      return AutomationOutput("ProcessAuxFile: " + error);
    }
    return AutomationOutput("");
  }
  if (member == "RunScriptCommand") {
    if (!ps) session_.NewCase();
    // Asks again instead of using ps, which was read before the new case was made.
    if (!GetPowerSystem()) return AutomationOutput("RunScriptCommand: Power system case not loaded");
    std::string text(TrimBlankView(Text(a[0])));
    if (text.empty()) return AutomationOutput("RunScriptCommand: CmndString is empty: no command was given.");
    // Closes the last command when the caller did not. Blanks were trimmed first, so "A; " ends as
    // "A;" and not as "A; ;".
    if (text.back() != ';') text += ';';
    std::string error;
    const TScriptFolderScope folder(session_.CurrentFolder());
    if (!RunTypedScriptCommands(text, GetKyLogSink(), error)) return AutomationOutput("RunScriptCommand: " + error);
    return AutomationOutput("");
  }
  if (member == "GetFieldList") {
    TCustomInterfaceData data(GetModelAt(KyFullCaseSlot), Text(a[0]));
    TKyVariant table;
    if (!GetModelAt(KyFullCaseSlot)) return AutomationOutput("GetFieldList: Power system case not loaded");
    if (!data.BuildFieldTable(table)) return AutomationOutput("GetFieldList: " + data.Error(), TKyVariant());
    // The first element carries the newest message from the list, if there is one, even though the
    // table was built. Call clears the message list only when this text is empty.
    const std::string newest = RemotixMessageList().GetLastMessage(true);
    return AutomationOutput(newest, std::move(table));
  }
  if (member == "SaveState") {
    if (!ps) return AutomationOutput("SaveState: Power system not loaded, so state could not be saved.");
    // The state is stored through the case object, and LoadState asks the then current case for
    // it, so a SaveState on the same case must come first.
    ps->SaveAutomationState();
    return AutomationOutput("");
  }
  if (member == "LoadState") {
    if (!ps) return AutomationOutput("LoadState: Power system not loaded");
    if (!ps->GetAutomationState()) return AutomationOutput("LoadState: State hasn't been previously stored.");
    std::string failure;
    if (!ps->RestoreAutomationState(&failure))
      return AutomationOutput("LoadState: Error occurred loading state: " + failure);
    return AutomationOutput("");
  }
  if (member == "GetCaseHeader") {
    const std::string fileName = Text(a[0]);
    std::vector<std::string> lines;
    if (fileName.empty()) {
      // An empty name asks for the header of the open case. A case that has no file name yet is
      // answered like no case at all.
      if (!ps || session_.CaseFileName().empty()) return AutomationOutput("GetCaseHeader: No case open");
      lines = ps->Description();
    } else if (!ReadCaseDescription(session_.Resolve(fileName), lines)) {
      // The read has already failed here; these tests only choose the wording: no such path, a
      // folder, or else a file without a header.
      std::error_code ec;
      const std::string path = session_.Resolve(fileName);
      if (!fs::exists(path, ec)) return AutomationOutput("GetCaseHeader: Could not find case " + fileName + ": no such file");
      if (fs::is_directory(path, ec))
        return AutomationOutput("GetCaseHeader: " + fileName + " is a folder, not a case file");
      return AutomationOutput("GetCaseHeader: " + fileName +
                              " holds no case header: only the program's own case files (KYB) carry one");
    }
    return AutomationOutput("", TKyVariant::FromTexts(lines, 0));
  }

  // ---- The data methods: an open case first ----
  if (member == "SendToExcel" || member == "WriteAuxFile") {
    // The field list is the third argument of one method and the fifth of the other. It is tested
    // before the case, so a bad list is reported even when no case is open. SendToExcel also takes
    // the word "all", in any letter case and with blanks around it.
    const TKyVariant& list = member == "SendToExcel" ? a[2] : a[4];
    if (!list.IsArray() && !(member == "SendToExcel" && AsciiSameText(TrimBlankView(Text(list)), "all")))
      return AutomationOutput(member + ": You must specify a field list or the string 'all'.");
  }
  // Below this test ps is not null, and the model taken from it can be used without asking again.
  if (!ps) {
    if (member == "ListOfDevicesFlatOutput") return AutomationOutput("ListOfDevices: Power system case not loaded");
    return AutomationOutput(notLoaded);
  }
  TKyGenericDataModel* model = ps;
  auto firstRow = [](const TKyVariant& v) { return v.FirstRow(); };

  if (member == "ChangeParameters" || member == "ChangeParametersSingleElement") {
    // Declared before the data object and therefore destroyed after it, so the batch spans the
    // whole change.
    const TKyChangeBatch batch(model);
    TCustomInterfaceData data(model, Text(a[0]), firstRow(a[1]), firstRow(a[2]));
    if (!data.DoChangeParameters()) return AutomationOutput("ChangeParameters: " + data.Error());
    return AutomationOutput("");
  }
  if (member == "GetParameters" || member == "GetParametersSingleElement") {
    TCustomInterfaceData data(model, Text(a[0]), firstRow(a[1]), firstRow(a[2]));
    TKyVariant result;
    if (!data.DoGetParameters(result)) return AutomationOutput("GetParameters: " + data.Error());
    return AutomationOutput("", std::move(result));
  }
  if (member == "GetParametersMultipleElement" || member == "GetParametersMultipleElementFlatOutput") {
    // The argument may be of any kind, so one without a text form is refused here; Text would
    // quietly turn it into an empty filter.
    const std::optional<std::string> filter = a[2].AsText();
    if (!filter) return AutomationOutput("GetParametersMultipleElement: The filter must be a text.");
    TCustomInterfaceData data(model, Text(a[0]), firstRow(a[1]));
    TKyVariant result;
    const bool flat = member == "GetParametersMultipleElementFlatOutput";
    const bool ok = flat ? data.DoGetParametersMultipleFlat(*filter, result) : data.DoGetParametersMultiple(*filter, result);
    if (!ok) return AutomationOutput("GetParametersMultipleElement: " + data.Error());
    // The flat output carries its own empty error text in front.
    if (flat) return result;
    return AutomationOutput("", std::move(result));
  }
  if (member == "ListOfDevices" || member == "ListOfDevicesAsVariantStrings" || member == "ListOfDevicesFlatOutput") {
    TCustomInterfaceData data(model, Text(a[0]));
    TKyVariant result;
    const bool ok = data.ListKeyFields(Text(a[1]), result, member != "ListOfDevices");
    const std::string error = ok ? std::string() : "ListOfDevices: " + data.Error();
    if (member != "ListOfDevicesFlatOutput") return AutomationOutput(error, std::move(result));
    // One flat array: error, N, K, then the keys object by object.
    const int columns = result.IsArray() ? result.Count() : 0;
    // The result is held by key column, each column an array over the objects, so the first
    // column's length is the number of objects. A result that is no array, or has no columns,
    // gives 0 objects.
    const int objects = columns > 0 && result.At(0).IsArray() ? result.At(0).Count() : 0;
    std::vector<TKyVariant> flat{TKyVariant::FromText(error), TKyVariant::FromText(std::to_string(objects)),
                                 TKyVariant::FromText(std::to_string(columns))};
    // Turns columns into rows. With 3 objects and 2 key fields the output has 3 + 6 = 9 elements:
    // error, "3", "2", then both keys of the first object, both of the second and both of the
    // third.
    for (int n = 0; n < objects; ++n)
      for (int k = 0; k < columns; ++k) flat.push_back(result.At(k).At(n));
    return TKyVariant::FromArray(std::move(flat), 0);
  }
  if (member == "WriteAuxFile") {
    const std::string fileName = session_.Resolve(Text(a[0]));
    std::error_code ec;
    // Only an existing file together with a false append flag is refused; a file that does not
    // exist yet is accepted with either flag.
    if (fs::exists(fileName, ec) && !Flag(a[3]))
      return AutomationOutput("WriteAuxFile: Append set to false yet file already exists.  Aborting.");
    TCustomInterfaceData data(model, Text(a[2]));
    if (!data.WriteAuxSection(fileName, Text(a[1]), Flag(a[3]), firstRow(a[4])))
      return AutomationOutput("WriteAuxFile: " + data.Error());
    return AutomationOutput("");
  }
  if (member == "SendToExcel") {
    TCustomInterfaceData data(model, Text(a[0]));
    std::string path;
    // A list that is no array can only be the word "all" by now, and it is passed on as a missing
    // parameter.
    if (!data.SendToSpreadsheet(Text(a[1]), a[2].IsArray() ? firstRow(a[2]) : TKyVariant::MissingParameter(), path))
      return AutomationOutput("SendToExcel: " + data.Error());
    // A send that reports no path keeps the workbook remembered from an earlier one.
    if (!path.empty()) excelWorkbook_ = path;
    return AutomationOutput("");
  }
  if (member == "ChangeParametersMultipleElement") {
    if (!a[2].IsArray()) return AutomationOutput("ChangeParametersMultipleElement: The value list must be an array.");
    // One object per row, whether the rows come as an array of arrays or as a table. The rows
    // change the case as one: a row that fails puts back what the rows before it changed, and
    // every row is still tried, so that the answer names every row that fails.
    std::string report;
    // Error texts number the rows as the caller does: a table counts from 0, an array of arrays
    // from its own lower bound. The third row is object 2 in a table and object 3 in an array that
    // starts at 1.
    const int first = a[2].Dimensions() == 2 ? 0 : a[2].LowerBound();
    const TKyChangeBatch batch(model);
    // One record for all rows, declared outside the loop, so that a failing row can also undo the
    // rows before it.
    TAuxRecordUndo taken;
    for (int row = 0; row < a[2].RowCount(); ++row) {
      TCustomInterfaceData data(model, Text(a[0]), firstRow(a[1]), a[2].RowAt(row));
      const bool changed = data.DoChangeParameters(&taken);
      // Rows stay changed only while no row has failed. Take rows good, bad, good: the first is
      // kept, the second fails and PutBack undoes the first as well, the third succeeds but is put
      // back at once because the report is no longer empty. Only the second adds a line.
      if (changed && report.empty()) continue;
      taken.PutBack();
      if (changed) continue;
      // Each error is one sentence: a reason with its own full stop keeps it.
      std::string why = RemoveAll(data.Error(), "ChangeParameters: ");
      if (!why.empty() && why.back() == '.') why.pop_back();
      // One line each, without a trailing line break.
      report += (report.empty() ? "" : "\n") + ("Error in object (" + std::to_string(first + row) + "): " + why + ".");
    }
    if (!report.empty()) report += "\nNo object was changed.";
    return AutomationOutput(report.empty() ? report : "ChangeParametersMultipleElement: " + report);
  }
  if (member == "ChangeParametersMultipleElementFlatInput") {
    const TKyVariant fields = firstRow(a[1]);
    const TKyVariant values = firstRow(a.size() > 3 ? a[3] : TKyVariant());
    // A single field may come as a plain value and then counts as one.
    const int f = fields.IsArray() ? fields.Count() : 1;
    const int objects = a[2].IntValue();
    // The product is formed in 64 bits, because 70000 objects with 40000 fields make 2.8 billion,
    // more than an int holds. The count must match exactly; neither spare nor missing values are
    // accepted.
    if (!values.IsArray() || objects < 0 || static_cast<long long>(objects) * f != values.Count())
      return AutomationOutput("ChangeParametersMultipleElementFlatInput: The number of objects variable does not match "
                              "with the actual number of objects passed");
    // Both the rows and the list of rows keep the caller's lower bound, so the object numbers in
    // error texts fit the caller's counting.
    const int lower = values.LowerBound();
    std::vector<TKyVariant> grouped;
    for (int m = 0; m < objects; ++m) {
      std::vector<TKyVariant> one;
      // With 2 fields and a lower bound of 1, the second object (m = 1) takes elements 1 + 0 + 2 =
      // 3 and 1 + 1 + 2 = 4.
      for (int k = 0; k < f; ++k) one.push_back(values.At(lower + k + f * m));
      grouped.push_back(TKyVariant::FromArray(std::move(one), lower));
    }
    // Calls Run and not Call, which would refuse this as busy. The changes thus follow the same
    // all-or-nothing path as the grouped form.
    TKyVariant output =
        Run("ChangeParametersMultipleElement", {a[0], fields, TKyVariant::FromArray(std::move(grouped), lower)});
    const std::string error = output.At(0).TextValue();
    if (error.empty()) return output;
    // Puts the name of the member that was called in place of the one that did the work.
    return AutomationOutput(RemoveAll(error, "ChangeParametersMultipleElement", "ChangeParametersMultipleElementFlatInput"));
  }
  // Reached by a member that is in the list but has no branch above.
  return AutomationOutput(prefix + "not available");
}

}  // namespace ky
