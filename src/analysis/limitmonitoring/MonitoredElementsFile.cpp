/*
 * Turns a text list of element identifiers into monitor settings of a case and writes such a list
 * back. Loading runs in two phases: a reader resolves the lines to objects and counts the refused
 * ones, and only then are the objects it gathered switched on. Every check that can refuse the
 * whole file therefore comes before the first change to a monitor setting. Both directions use the
 * sign of the limit group, where a positive number means monitored. Saving walks the case and
 * writes only elements, so subsystem lines are not reproduced.
 */
#include "analysis/limitmonitoring/MonitoredElementsFile.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string_view>
#include <system_error>
#include <unordered_set>
#include <vector>

#include "case/FastMonitoring.h"
#include "case/PowerSystem.h"
#include "files/AuxFileLoader.h"
#include "foundation/CaptionLookup.h"
#include "foundation/FileStringList.h"
#include "foundation/SafeFileWrite.h"
#include "foundation/StringClass.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/Nomogram.h"
#include "network/interfaces/NomogramInterface.h"
#include "network/groups/Subsystem.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyGenericDataModel.h"
#include "objects/KyObjectText.h"
#include "objects/ScriptRunner.h"
#include "ui/CountedLog.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

namespace fs = std::filesystem;

// Larger files are refused before they are read.
constexpr std::uintmax_t kMaxFileSize = std::uintmax_t{64} << 20;

// One constant for each reason a line can be refused. ReadLine picks the constant and Refuse
// passes it on, so the log can gather refusals of the same reason.
constexpr TKyCountedKind kTooLong{"MonFileTooLong", u"monitored elements file lines that are too long"};
constexpr TKyCountedKind kNoIdentifier{"MonFileNoIdentifier",
                                       u"monitored elements file lines that are no object identifier"};
constexpr TKyCountedKind kOtherKind{"MonFileOtherKind",
                                    u"monitored elements file lines that name no bus, branch, interface or nomogram"};
constexpr TKyCountedKind kNotFound{"MonFileNotFound",
                                   u"monitored elements file lines that name no element of the case"};
constexpr TKyCountedKind kNoSubsystem{"MonFileNoSubsystem",
                                      u"monitored elements file lines that name no subsystem of the case"};

// The set a SUBSYSTEM (or SYSTEM) line names: the text after the word, trimmed, without
// surrounding quotes; none for a line of another kind or without a name.
std::optional<std::string> SubsystemName(std::string_view text) {
  // The caller passes trimmed text, so the first blank ends the first word. For SUBSYSTEM "North
  // Area" the word is SUBSYSTEM and the rest, once trimmed and unquoted, is North Area.
  const std::size_t end = text.find_first_of(" \t");
  if (end == std::string_view::npos) return std::nullopt;
  const std::string word = AsciiUpperText(text.substr(0, end));
  if (word != "SUBSYSTEM" && word != "SYSTEM") return std::nullopt;
  std::string_view name = TrimBlankView(text.substr(end));
  // The size test keeps a lone quote character from being taken as both the opening and the
  // closing quote.
  if (name.size() >= 2 && (name.front() == '"' || name.front() == '\'') && name.back() == name.front())
    name = TrimBlankView(name.substr(1, name.size() - 2));
  if (name.empty()) return std::nullopt;
  return std::string(name);
}

// Shown and logged; the case stays as it was.
void ReportUnread(const std::string& text) {
  KyMessageDlg(UTF8ToWide(text), KyDlgInformation, KyBtnOK, 0, KyResultOK, true);
  AddMessageToLog(UTF8ToWide(text), true);
}

// The Monitor field of the element's kind; none for other objects.
std::optional<std::uint16_t> MonitorField(const TKyObject& object) {
  // Interfaces and nomograms share one field. The casts also accept derived classes, unlike the
  // exact class comparison in IsMonitoredKind.
  const char* variable = dynamic_cast<const TBus*>(&object)                                         ? "BusMonEle"
                         : dynamic_cast<const TTRLine*>(&object)                                    ? "LineMonEle"
                         : dynamic_cast<const TInterface*>(&object) || dynamic_cast<const TNomogram*>(&object) ? "IntMonEle"
                                                                                                    : nullptr;
  if (!variable) return std::nullopt;
  return FindFieldTypeByVariableName(variable);
}

bool IsMonitoredKind(const TKyObjectClass* cls) {
  // Compares class descriptors by address, so only these four classes themselves pass. It needs
  // just the type word of a line, which lets an unsuitable kind be told apart from an element that
  // does not exist.
  return cls && (cls == &TBus::StaticClass() || cls == &TTRLine::StaticClass() || cls == &TInterface::StaticClass() ||
                 cls == &TNomogram::StaticClass());
}

// Collects what the lines name without setting any monitor field, so the loader can still give up
// after the whole file was read. It keeps references to the file name and the case, and both must
// outlive it.
class TMonitoredElementsReader {
 public:
  TMonitoredElementsReader(const std::string& fileName, TPowerSystem& ps) : fileName_(fileName), ps_(ps) {}

  // The elements of the lines in file order, each once; the refused lines counted.
  void Read(const TFileStringList& lines) {
    for (std::int32_t i = 0; i < lines.Count(); ++i) ReadLine(i + 1, lines.Strings(i));
  }
  const std::vector<TKyObject*>& Elements() const { return elements_; }
  const std::vector<TSubsystem*>& Subsystems() const { return subsystems_; }
  int Refused() const { return refused_; }

 private:
  void ReadLine(std::int32_t number, std::string_view raw) {
    const std::string line = "line " + std::to_string(number);
    // Measured on the raw line before trimming, so blanks count too: 4096 characters pass, 4097
    // are refused even when most of them are blanks.
    if (raw.size() > KyMonitoredElementsMaxLineLength) {
      Refuse(kTooLong, line, line + " is longer than " + std::to_string(KyMonitoredElementsMaxLineLength) +
                                 " characters");
      return;
    }
    const std::string text = TrimCopy(raw);
    // Tested after trimming, so an indented comment line is skipped as well. Skipped lines do not
    // count as refused.
    if (text.empty() || text.starts_with("//")) return;
    if (const std::optional<std::string> name = SubsystemName(text)) {
      TSubsystem* set = ps_.FindSubsystemByName(*name);
      if (!set) {
        Refuse(kNoSubsystem, line + " (" + *name + ")", line + ": \"" + *name + "\" names no subsystem of the case");
        return;
      }
      // A repeated name is dropped silently: it is neither added again nor counted as refused.
      if (seen_.insert(set).second) subsystems_.push_back(set);
      return;
    }
    bool closed = true;
    const std::vector<std::string> tokens = IdentifierTokens(text, &closed);
    // An identifier needs the type and at least one key value. "Bus 5" gives two tokens and goes
    // on, while "Bus" alone gives one and is refused here.
    if (!closed || tokens.size() < 2) {
      Refuse(kNoIdentifier, line + " (" + text + ")", line + ": \"" + text + "\" is no object identifier");
      return;
    }
    if (!IsMonitoredKind(ps_.FindObjectClass(tokens[0], false))) {
      Refuse(kOtherKind, line + " (" + tokens[0] + ")",
             line + ": \"" + tokens[0] + "\" is not a bus, branch, interface or nomogram");
      return;
    }
    TKyObject* element = ps_.FindObjectByIdentifier(text);
    // The field is checked here because the loader later dereferences MonitorField for each
    // collected element without testing it.
    if (!element || !MonitorField(*element)) {
      Refuse(kNotFound, line + " (" + text + ")", line + ": \"" + text + "\" names no element of the case");
      return;
    }
    if (seen_.insert(element).second) elements_.push_back(element);
  }

  void Refuse(const TKyCountedKind& kind, const std::string& subject, const std::string& detail) {
    ++refused_;
    AddCountedMessageToLog(kind, UTF8ToWide(subject), UTF8ToWide(fileName_ + ", " + detail), KyCountedLogDefaultColor);
  }

  const std::string& fileName_;
  TPowerSystem& ps_;
  std::vector<TKyObject*> elements_;
  std::vector<TSubsystem*> subsystems_;
  // Shared by elements and subsystems through their common base. The vectors beside it keep the
  // file order, which a hash set would lose.
  std::unordered_set<const TKyObject*> seen_;
  int refused_ = 0;
};

}  // namespace

TMonitoredElementsResult LoadMonitoredElementsFile(const std::string& fileName, TPowerSystem& ps, bool overwrite) {
  TMonitoredElementsResult result;
  const std::string path = ResolveScriptFileName(fileName);
  std::error_code ec;
  // The overload with an error code reports a failed lookup as false instead of throwing, so a bad
  // path ends in the missing file message.
  if (!fs::is_regular_file(path, ec)) {
    ReportUnread(MissingFileText(fileName));
    return result;
  }
  const std::uintmax_t size = fs::file_size(path, ec);
  TFileStringList lines;
  std::string error;
  // Checked before loading so that an oversized file never reaches memory. The limit is 64 shifted
  // left by 20, or 67108864 bytes, and shifting it back gives the 64 shown in the message.
  if (ec || size > kMaxFileSize) {
    ReportUnread(fileName + ": the monitored elements file is larger than " + std::to_string(kMaxFileSize >> 20) +
                 " MiB");
    return result;
  }
  if (!lines.LoadFromFile(path, &error)) {
    ReportUnread(error.empty() ? MissingFileText(fileName) : error);
    return result;
  }
  if (lines.Count() > KyMonitoredElementsMaxLines) {
    ReportUnread(fileName + ": the monitored elements file has more than " +
                 std::to_string(KyMonitoredElementsMaxLines) + " lines");
    return result;
  }

  AddMessageToLog(UTF8ToWide("Reading monitored elements file " + fileName), false);
  TMonitoredElementsReader reader(fileName, ps);
  {
    // Lives only for the inner block, so the collecting of refusals ends before the summary line
    // is logged.
    const TKyCountedLogScope collected;
    reader.Read(lines);
  }
  result.Refused = reader.Refused();
  result.Elements = static_cast<int>(reader.Elements().size());
  result.Subsystems = static_cast<int>(reader.Subsystems().size());
  const std::string refused = result.Refused > 0 ? ", " + std::to_string(result.Refused) + " lines refused" : "";
  // Stops only when nothing was recognised and something was refused. Three good lines and two
  // refused ones are still applied. A file of comments alone has no refusals and goes on too, so
  // with overwrite it leaves nothing named as monitored.
  if (reader.Elements().empty() && reader.Subsystems().empty() && result.Refused > 0) {
    ReportUnread(fileName + ": no line names a bus, branch, interface or nomogram of the case" + refused +
                 "; nothing was changed");
    return result;
  }

  // Must come before the elements of the file are switched on, or it would switch them off again.
  if (overwrite) {
    ps.FastMonitoring().ClearMonitorFlags();
    // Only the sign changes: group 3 becomes -3, so the nomogram is unmonitored but its group
    // number is kept. Negating promotes to int, hence the cast back to 16 bits.
    for (const auto& nomogram : ps.Nomograms())
      if (nomogram->GetLimitGroup() > 0) nomogram->SetLimitGroup(static_cast<std::int16_t>(-nomogram->GetLimitGroup()));
  }
  for (TKyObject* element : reader.Elements()) element->PutData(*MonitorField(*element), "YES");
  for (TSubsystem* set : reader.Subsystems()) set->SetMonitored(true);
  // Set after the last monitor change, so that monitoring data is derived again from the final
  // state.
  ps.FastMonitoring().SetNeedsRebuild(true);
  ps.SetLimitSettingsChanged(true);
  ps.SetModified(true);
  result.Read = true;
  const std::string sets =
      result.Subsystems > 0 ? ", the buses of " + std::to_string(result.Subsystems) + " subsystems with their branches" : "";
  AddMessageToLog(UTF8ToWide(fileName + ": " + std::to_string(result.Elements) + " elements monitored" + sets + refused),
                  true);
  return result;
}

// The whole text is built in memory before the target is touched. Zero is a successful result, a
// file with just the comment line, so callers must test for a negative number to detect failure.
int SaveMonitoredElementsFile(const std::string& fileName, const TPowerSystem& ps, std::string& errorText) {
  std::ostringstream out;
  out << "// Monitored elements: buses, branches, interfaces and nomograms, one a line\n";
  int written = 0;
  const auto put = [&](const TKyObject& element) {
    out << element.GetIdentifierText() << '\n';
    ++written;
  };
  for (const TBus* bus : ps.Buses())
    if (bus->GetLimitGroup() > 0) put(*bus);
  for (const TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch())
    if (b->GetLimitGroup() > 0) put(*b);
  // Segment interfaces are left out because their nomogram gets its own line in the next loop.
  for (const auto& face : ps.Interfaces())
    if (face->GetLimitGroup() > 0 && !dynamic_cast<const TNomogramInterface*>(face.get())) put(*face);
  for (const auto& nomogram : ps.Nomograms())
    if (nomogram->GetLimitGroup() > 0) put(*nomogram);
  if (!WriteFileSafely(fileName, out.str(), errorText)) return -1;
  return written;
}

bool ConfirmOverwriteMonitoredElements() {
  return KyMessageDlg(GetMsgText("MonElements", "KYS_Msg_Overwriteexistingmonitoredelements"), KyDlgConfirmation,
                      KyBtnYes | KyBtnNo, 0, KyResultYes, false) == KyResultYes;
}

}  // namespace ky
