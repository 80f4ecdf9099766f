// The multi-section line's one SUBDATA block of auxiliary files, "Bus": its dummy buses in
// order, one per line, each named by number, by name and nominal kV or by label. The block
// carries no section circuits: a line read from a file finds each section as the first
// branch between its two buses.
#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "network/ElementKeyFields.h"
#include "network/branches/MSLine.h"
#include "network/buses/Bus.h"
#include "objects/BasicObj.h"
#include "objects/KyLabels.h"
#include "objects/KyObjectText.h"
#include "objects/SGFieldList.h"
#include "objects/SubDataLineSource.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

constexpr std::string_view kSection = "Globals";

bool IsBusBlock(const TKyObjectClass& cls) { return &cls == &TBus::StaticClass(); }

// "<piece 1>MultiSectionLine <description><piece 2>", the form of the block's errors.
void LogLineError(IKyLogSink* log, const std::string& key, const std::string& description) {
  if (!log) return;
  WideString text = GetLogText(kSection, key + ":1");
  text += u"MultiSectionLine ";
  text += UTF8ToWide(description);
  text += GetLogText(kSection, key + ":2");
  log->AddLine(text, false);
}

}  // namespace

int TMSLine::SubDataWriteMode(const TKyObjectClass& cls) const { return IsBusBlock(cls) ? 0 : 1; }

std::vector<std::string> TMSLine::WriteSubData(const TKyObjectClass& cls, char /*delimiter*/,
                                               int indent) const {
  if (!IsBusBlock(cls)) return {};
  const std::string pad(static_cast<std::size_t>(std::max(indent, 0)), ' ');
  std::vector<std::string> lines;
  lines.push_back(pad + "<SUBDATA Bus>");
  for (const TBus* bus : dummyBuses_) lines.push_back(pad + "  " + SubDataBusItemText(bus));
  lines.push_back(pad + "</SUBDATA>");
  return lines;
}

bool TMSLine::ReadSubData(const TKyObjectClass& cls, TSubDataLineSource& source,
                          char /*delimiter*/, IKyLogSink* log) {
  if (!IsBusBlock(cls)) return false;
  return ReadBusBlock(source, log);
}

bool TMSLine::ReadSubDataFromList(const TKyObjectClass& cls, const std::vector<std::string>& lines,
                                  char /*delimiter*/, IKyLogSink* log) {
  if (!IsBusBlock(cls)) return false;
  TSubDataLineList source(lines);
  return ReadBusBlock(source, log);
}

bool TMSLine::ReadBusBlock(TSubDataLineSource& source, IKyLogSink* log) {
  const std::string me = whoAmI(2, 0);
  std::vector<TBus*> found;
  bool closed = false;
  std::string raw;
  while (source.ReadStatement(raw)) {
    const std::string line = TrimCopy(raw);
    if (IsSubDataEndLine(line)) {
      closed = true;
      break;
    }
    const std::vector<std::string> items =
        KyParseDelimitedValues(StaticClass(), line, ' ').value_or(std::vector<std::string>{});
    if (items.empty()) continue;
    if (items.size() != 1) {
      LogSubDataLineWarning(log, "Globals", "KYS_Log_WarningInsubdatathelinehasaninvalidsyntax",
                            objectName(), me, line);
      continue;
    }
    TBus* bus = FindSubDataBusItem(case_, items[0]);
    if (bus) found.push_back(bus);
  }
  if (!closed) return false;
  if (found.empty()) {
    LogLineError(log, "KYS_Log_ErrorInMultisectionlinemusthaveatleastonesection", me);
    return false;
  }
  if (static_cast<int>(found.size()) > KyMSLineMaxDummyBuses) {
    // The count is a byte of the case file: a longer chain is refused, the line unchanged.
    LogLineError(log, "KYS_Log_ErrorInMultisectionlinehastoomanysections", me);
    return false;
  }
  UnlinkSections();
  dummyBuses_ = std::move(found);
  sections_.clear();
  // Each section takes the circuit of the first branch between its buses.
  sectionCircuits_.clear();
  if (!SectionsAvailable()) {
    LogLineError(log, "KYS_Log_ErrorInAlinesectionhasalreadybeenassignedtoanother", me);
    return false;
  }
  LinkSections();
  MarkModified();
  return true;
}

}  // namespace ky
