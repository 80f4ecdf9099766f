// The case's two-terminal DC lines and multi-terminal DC records: the DC line table (at most
// 256 lines), the list of records, their connection records at the buses, their tie
// elements in areas and zones, and their terminals during topology consolidation.
#include <algorithm>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/dc/DCLine.h"
#include "network/dc/MultiTerminalDC.h"
#include "network/groups/Area.h"
#include "network/groups/BusGroup.h"
#include "network/groups/Zone.h"
#include "objects/KyObjectText.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

constexpr std::string_view kPowerSystemDCUnit = "DCGlobals";

// Looks up one numbered piece of a message, so that names can be set between the pieces. Key
// "KYS_Msg_ChangeLine" with n = 2 reads "KYS_Msg_ChangeLine:2".
std::u16string PowerSystemDCPiece(std::string_view key, int n) {
  return GetMsgText(kPowerSystemDCUnit, std::string(key) + ":" + std::to_string(n));
}

// An ID as the look-ups compare it: trimmed and upper-cased.
std::string IDKey(std::string_view id) { return AsciiUpperText(TrimBlankView(id)); }

// Direction does not matter: a line from A to B also joins B and A.
bool JoinsBuses(const TDCLine& line, const TBus* first, const TBus* second) {
  return (line.GetRectifierBus() == first && line.GetInverterBus() == second) ||
         (line.GetRectifierBus() == second && line.GetInverterBus() == first);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Two-terminal DC lines

TDCLine* TPowerSystem::GetDCLine(int slot) const {
  // Slots count from 1, so slot 1 is the first entry of the vector and 0 is free to mean "no
  // line".
  if (slot < 1 || slot > DCLineCount()) return nullptr;
  return dcLines_[static_cast<std::size_t>(slot - 1)];
}

// Takes ownership of the line and returns its slot, or 0 if it was not added. The bus connections
// are made here. The tie elements are made only on request, so a caller may leave them to
// RelinkDCTies.
int TPowerSystem::AddDCLine(TDCLine* line, bool registerTies) {
  if (!line) return 0;
  if (DCLineCount() >= KyMaxDCLines) {
    AddColoredMessageToLog(GetLogText(kPowerSystemDCUnit, "KYS_Log_DCLineTableFull:1") +
                               UTF8ToWide(line->GetDescription(2, true)) +
                               GetLogText(kPowerSystemDCUnit, "KYS_Log_DCLineTableFull:2"),
                           255, false);
    // Ownership passed with the call, so a line that finds the table full is freed here, after its
    // description went into the log. The caller must not use the pointer after a result of 0.
    delete line;
    return 0;
  }
  dcLines_.push_back(line);
  TBus* rectifier = line->GetRectifierBus();
  TBus* inverter = line->GetInverterBus();
  // Each terminal's record names the other terminal as the far bus, which is null if that end has
  // no bus.
  if (rectifier) rectifier->AddConnection(KyConnectionDCLine, inverter, line);
  if (inverter) inverter->AddConnection(KyConnectionDCLine, rectifier, line);
  if (registerTies) RegisterDCLineTies(line);
  return DCLineCount();
}

// The slot counts only when no line is given. A line that is not in the table yields index 0 and
// is refused.
bool TPowerSystem::DeleteDCLine(TDCLine* line, int slot) {
  const int at = line ? GetDCLineIndex(line) : slot;
  if (at < 1 || at > DCLineCount()) return false;
  TDCLine* gone = dcLines_[static_cast<std::size_t>(at - 1)];
  // References, connections and ties are withdrawn while the line still knows its terminals, and
  // the deletion comes last.
  RemoveInterfaceReferencesTo(gone);
  if (TBus* bus = gone->GetRectifierBus()) bus->RemoveConnection(gone);
  if (TBus* bus = gone->GetInverterBus()) bus->RemoveConnection(gone);
  UnregisterDCLineTies(gone);
  // Later lines move down one slot: after deleting slot 2, the former slot 3 is slot 2. Slots
  // remembered elsewhere go stale.
  dcLines_.erase(dcLines_.begin() + (at - 1));
  delete gone;
  return true;
}

// Enters the line in the groups at both ends where the group numbers differ. With the rectifier in
// area 1, the inverter in area 2 and both in zone 7, each area gets an element with its own
// terminal and the zone gets none. A line lacking a terminal is no tie.
void TPowerSystem::RegisterDCLineTies(TDCLine* line) {
  TBus* rectifier = line->GetRectifierBus();
  TBus* inverter = line->GetInverterBus();
  if (!rectifier || !inverter) return;
  if (rectifier->GetAreaNum() != inverter->GetAreaNum()) {
    AddGroupTieElement(rectifier->GetArea(), KyTieKindDCLine, line, rectifier);
    AddGroupTieElement(inverter->GetArea(), KyTieKindDCLine, line, inverter);
  }
  if (rectifier->GetZoneNum() != inverter->GetZoneNum()) {
    AddGroupTieElement(rectifier->GetZone(), KyTieKindDCLine, line, rectifier);
    AddGroupTieElement(inverter->GetZone(), KyTieKindDCLine, line, inverter);
  }
}

// Finds the groups through the line's present terminals, so it has to run before these change.
// Numbers are not compared, and both groups of both ends are asked.
void TPowerSystem::UnregisterDCLineTies(TDCLine* line) {
  for (TBus* bus : {line->GetRectifierBus(), line->GetInverterBus()}) {
    if (!bus) continue;
    RemoveGroupTieElement(bus->GetArea(), line);
    RemoveGroupTieElement(bus->GetZone(), line);
  }
}

// Moves the line to other terminals under a new ID. All changes come after the question, so a
// refusal or a null argument leaves the line as it was.
bool TPowerSystem::MoveDCLineTerminals(TDCLine* line, TBus* rectifierBus, bool registerTies,
                                       bool ask, char id, TBus* inverterBus) {
  if (!line || !rectifierBus || !inverterBus) return false;
  if (ask) {
    const std::string_view key = "KYS_Msg_ChangeLine";
    const std::u16string text =
        PowerSystemDCPiece(key, 1) + UTF8ToWide(line->GetDescription(2, false)) + PowerSystemDCPiece(key, 2) +
        UTF8ToWide(rectifierBus->whoAmI(2, 0)) + PowerSystemDCPiece(key, 3) +
        UTF8ToWide(inverterBus->whoAmI(2, 0)) + PowerSystemDCPiece(key, 4) +
        UTF8ToWide(std::string(1, id)) + PowerSystemDCPiece(key, 5);
    // Any answer other than Yes counts as a refusal.
    if (KyMessageDlg(text, KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultYes, false) !=
        KyResultYes)
      return false;
  }
  // The old ties are found through the old buses, the new ones through the new buses, so the
  // reattachment must lie between the two steps.
  UnregisterDCLineTies(line);
  line->Reattach(rectifierBus, inverterBus);
  line->SetCircuitID(id);
  if (registerTies) RegisterDCLineTies(line);
  FreeSolutionStructures(false, false);
  return true;
}

// Starts with '1' and steps on until no other line between the two buses, in either direction, has
// the ID. The line given as except is ignored, so a line being edited may keep its own.
char TPowerSystem::GetFreeDCCircuitID(const TBus* first, const TBus* second,
                                      const TDCLine* except) const {
  std::string id = "1";
  for (int tries = 0; tries < 36; ++tries) {
    const bool used = std::any_of(dcLines_.begin(), dcLines_.end(), [&](const TDCLine* line) {
      return line != except && JoinsBuses(*line, first, second) && line->GetCircuitID() == id[0];
    });
    if (!used) return id[0];
    id = TrimCopy(StringClass::IncrementID(id, 1));
    if (id.empty()) break;
  }
  // Reached when the tries run out or no next ID exists. The '1' returned then is one already in
  // use.
  return '1';
}

// The two numbers may come in either order. A blank ID accepts the first line between the buses.
TDCLine* TPowerSystem::FindDCLine(int rectifierNumber, int inverterNumber,
                                  std::string_view id) const {
  const std::string key = IDKey(id);
  for (TDCLine* line : dcLines_) {
    const TBus* r = line->GetRectifierBus();
    const TBus* i = line->GetInverterBus();
    if (!r || !i) continue;
    const bool ends = (r->GetBusNum() == rectifierNumber && i->GetBusNum() == inverterNumber) ||
                      (r->GetBusNum() == inverterNumber && i->GetBusNum() == rectifierNumber);
    if (!ends) continue;
    // A circuit ID of a DC line is a single character, so only the first character of the wanted
    // ID counts: " a2 " becomes "A2" and is compared as "A".
    if (key.empty() || IDKey(std::string(1, line->GetCircuitID())) == key.substr(0, 1))
      return line;
  }
  return nullptr;
}

// The rectifier name is tested before the inverter name of the same line. When null is returned,
// isRectifier keeps the value the caller gave it.
TDCLine* TPowerSystem::FindDCLineByGEBusName(std::string_view name, bool& isRectifier) const {
  for (TDCLine* line : dcLines_) {
    if (AsciiSameText(line->GetGEBusName(KyDCRectifier), name)) {
      isRectifier = true;
      return line;
    }
    if (AsciiSameText(line->GetGEBusName(KyDCInverter), name)) {
      isRectifier = false;
      return line;
    }
  }
  return nullptr;
}

// Returns the slot counted from 1, with 0 for a line that is not in the table. Pointers alone are
// compared, and the argument is not followed.
int TPowerSystem::GetDCLineIndex(const TDCLine* line) const {
  const auto it = std::find(dcLines_.begin(), dcLines_.end(), line);
  return it == dcLines_.end() ? 0 : static_cast<int>(it - dcLines_.begin()) + 1;
}

// Turns stored bus numbers into pointers, so the buses must be in the case before this is called.
void TPowerSystem::ResolveDCLineMeasuringBuses(TDCLine& line) const {
  for (int end : {KyDCRectifier, KyDCInverter})
    line.SetMeasuringBus(end, GetBusByNumber(line.GetMeasuringBusNumber(end)));
}

void TPowerSystem::ResolveDCLineTransformers(TDCLine& line) {
  for (int end : {KyDCRectifier, KyDCInverter}) {
    TBus* from = GetBusByNumber(line.GetWindingFromNumber(end));
    TBus* to = GetBusByNumber(line.GetWindingToNumber(end));
    TTRLine* branch =
        from && to ? from->FindBranch(to, std::to_string(line.GetWindingCircuit(end))) : nullptr;
    // An end without a matching branch is set to null, which also drops a link from an earlier
    // call.
    line.SetControllingTransformer(end, branch);
    // A transformer tied to a converter end has its own automatic control switched off.
    if (branch && branch->XFData()) branch->XFData()->SetXFAuto(0);
  }
}

// ---------------------------------------------------------------------------------------
// Multi-terminal DC records

TMTDCList& TPowerSystem::MTDCRecords() {
  // The list is created on first use. MTDCCount and GetMTDCByNumber look at the pointer instead,
  // so asking does not create an empty list.
  if (!mtdc_) mtdc_ = std::make_shared<TMTDCList>();
  return *mtdc_;
}

int TPowerSystem::MTDCCount() const { return mtdc_ ? mtdc_->Count() : 0; }

TMultiTerminalDC* TPowerSystem::AddMTDC(std::unique_ptr<TMultiTerminalDC> record) {
  if (!record) return nullptr;
  // The list owns the record from here on, and the raw pointer serves the remaining steps and the
  // caller.
  TMultiTerminalDC* added = MTDCRecords().Add(std::move(record));
  added->SetHeldByCase(true);
  added->AttachConnections();
  ElementListsChanged();
  return added;
}

TMultiTerminalDC* TPowerSystem::GetMTDCByNumber(int number) const {
  return mtdc_ ? mtdc_->FindByNumber(number) : nullptr;
}

// Removes the record from the buses and the list, then destroys it. The connections are detached
// before it is known whether the record is the case's, which is why a foreign record gets them
// back.
bool TPowerSystem::DeleteMTDC(TMultiTerminalDC* record) {
  if (!mtdc_ || !record) return false;
  record->DetachConnections();
  std::unique_ptr<TMultiTerminalDC> taken = mtdc_->Extract(record);
  if (!taken) {
    // Not the case's: its connections stay as they were.
    record->AttachConnections();
    return false;
  }
  // The areas' and zones' tie lists are rebuilt before they are used again.
  ClearGroupTieLists(true, true);
  // The record is destroyed after the tie lists are cleared, because their elements point to its
  // converters and lines.
  taken.reset();
  mtdc_->Pack();
  return true;
}

// ---------------------------------------------------------------------------------------
// Connection lists, tie lists, consolidation, destruction

void TPowerSystem::AddDCConnections() {
  // Does not look for records that are already there, so it belongs after the buses' connection
  // lists were emptied.
  for (TDCLine* line : dcLines_) {
    TBus* rectifier = line->GetRectifierBus();
    TBus* inverter = line->GetInverterBus();
    if (rectifier) rectifier->AddConnection(KyConnectionDCLine, inverter, line);
    if (inverter) inverter->AddConnection(KyConnectionDCLine, rectifier, line);
  }
  if (mtdc_)
    for (const auto& record : *mtdc_) record->AttachConnections();
}

// Adds tie elements for the requested kinds of group without removing earlier ones. Areas and
// zones are judged apart, so a line can be a tie between areas while it lies within one zone.
void TPowerSystem::RelinkDCTies(bool areas, bool zones) {
  for (TDCLine* line : dcLines_) {
    TBus* rectifier = line->GetRectifierBus();
    TBus* inverter = line->GetInverterBus();
    if (!rectifier || !inverter) continue;
    if (areas && rectifier->GetAreaNum() != inverter->GetAreaNum()) {
      AddGroupTieElement(rectifier->GetArea(), KyTieKindDCLine, line, rectifier);
      AddGroupTieElement(inverter->GetArea(), KyTieKindDCLine, line, inverter);
    }
    if (zones && rectifier->GetZoneNum() != inverter->GetZoneNum()) {
      AddGroupTieElement(rectifier->GetZone(), KyTieKindDCLine, line, rectifier);
      AddGroupTieElement(inverter->GetZone(), KyTieKindDCLine, line, inverter);
    }
  }
  if (!mtdc_) return;
  for (const auto& record : *mtdc_) {
    // Converters whose AC bus and DC bus lie in different groups.
    for (const auto& converter : record->Converters()) {
      TBus* ac = converter->GetACBus();
      TMTDCBus* dc = converter->FindDCBus();
      // A converter needs both buses to be placed on a border between groups.
      if (!ac || !dc) continue;
      if (areas && ac->GetAreaNum() != dc->GetAreaNum()) {
        AddGroupTieElement(ac->GetArea(), KyTieKindMTDCConverter, converter.get(), ac);
        // A DC bus carries just the number of its area, so the area is looked up. The AC bus
        // argument stays null and the DC bus is passed in its place.
        AddGroupTieElement(GetAreaByNumber(dc->GetAreaNum()), KyTieKindMTDCConverter,
                           converter.get(), nullptr, dc);
      }
      if (zones && ac->GetZoneNum() != dc->GetZoneNum()) {
        AddGroupTieElement(ac->GetZone(), KyTieKindMTDCConverter, converter.get(), ac);
        AddGroupTieElement(GetZoneByNumber(dc->GetZoneNum()), KyTieKindMTDCConverter,
                           converter.get(), nullptr, dc);
      }
    }
    // DC lines between DC buses of different groups.
    for (const auto& line : record->Lines()) {
      // Both ends are DC buses here, so both groups are found by number.
      TMTDCBus* from = line->GetFromBus();
      TMTDCBus* to = line->GetToBus();
      if (!from || !to) continue;
      if (areas && from->GetAreaNum() != to->GetAreaNum()) {
        AddGroupTieElement(GetAreaByNumber(from->GetAreaNum()), KyTieKindMTDCLine, line.get(),
                           nullptr, from);
        AddGroupTieElement(GetAreaByNumber(to->GetAreaNum()), KyTieKindMTDCLine, line.get(),
                           nullptr, to);
      }
      if (zones && from->GetZoneNum() != to->GetZoneNum()) {
        AddGroupTieElement(GetZoneByNumber(from->GetZoneNum()), KyTieKindMTDCLine, line.get(),
                           nullptr, from);
        AddGroupTieElement(GetZoneByNumber(to->GetZoneNum()), KyTieKindMTDCLine, line.get(),
                           nullptr, to);
      }
    }
  }
}

void TPowerSystem::ConsolidateDCLines() {
  for (TDCLine* line : dcLines_) {
    // The terminals are remembered before the move, otherwise ExpandDCLines would have nothing to
    // go back to.
    line->RememberTerminals();
    line->MoveToPrimaryBuses(false, 2);
  }
}

// Marks the AC branches at each converter's AC bus. The mark is set here and not taken back.
void TPowerSystem::MarkBranchesAtConvertersExplicit() {
  if (!mtdc_) return;
  for (const auto& record : *mtdc_)
    for (const auto& converter : record->Converters())
      if (const TBus* bus = converter->GetACBus())
        for (const TConnection& c : bus->Connections())
          if (TTRLine* branch = c.GetBranch()) branch->SetKeepExplicitMark(true);
}

void TPowerSystem::ExpandDCLines() {
  for (TDCLine* line : dcLines_) {
    // The counterpart of ConsolidateDCLines: the remembered buses are put back first and forgotten
    // afterwards, so the next consolidation starts afresh.
    line->RestoreOriginalBuses(2);
    line->ClearOriginalBuses();
  }
}

// The DC line table holds raw owning pointers, so its lines are deleted one by one, while the
// records go with their list. Connections at buses and tie elements are not withdrawn here, so
// they must not be followed afterwards.
void TPowerSystem::FreeDCElements() {
  for (TDCLine* line : dcLines_) delete line;
  dcLines_.clear();
  mtdc_.reset();
}

}  // namespace ky
