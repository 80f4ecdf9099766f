/*
 * Loads one multi-terminal DC record of a case into dialog texts and carries out the dialog's and
 * the part grids' commands on it. The functions keep no state of their own: each works on the case
 * and record passed in, and those that change something mark the case modified themselves. The
 * part deletions first check that the part belongs to the record, then remove what depends on it
 * before the part itself. Bus and converter deletions share one helper, which also keeps the
 * controlling converter valid.
 */
#include "dialogs/dclines/MTDCRecordEditor.h"

#include <memory>
#include <utility>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "network/dc/MultiTerminalDC.h"

namespace ky {

namespace {

constexpr const char* kMTDCRecordEditorUnit = "MTDCDlg";

std::u16string MTDCRecordEditorMsg(std::string_view key) { return GetMsgText(kMTDCRecordEditorUnit, key); }

}  // namespace

TMTDCRecordEntries LoadMTDCRecordEntries(const TMultiTerminalDC& record) {
  TMTDCRecordEntries e;
  e.Number = std::to_string(record.GetNumber());
  e.DCBuses = std::to_string(record.Buses().Count());
  e.Converters = std::to_string(record.Converters().Count());
  e.DCLines = std::to_string(record.Lines().Count());
  e.Mode = record.GetMode();
  e.ControlConverter = std::to_string(record.GetControlBusNumber(false));
  e.Status = record.GetStatusValue();
  return e;
}

// Takes the number from the last list item, so a last record numbered 7 gives 8 and an empty list
// gives 1. Returns null, with the case untouched, when the number would pass 32767.
TMultiTerminalDC* InsertMTDCRecord(TPowerSystem& ps) {
  const TMTDCList& list = ps.MTDCRecords();
  const int number = list.Count() > 0 ? list.GetItem(list.Count() - 1)->GetNumber() + 1 : 1;
  // The constructor takes the number as a signed 16-bit value; a larger one would not survive the
  // cast below.
  if (number > 32767) return nullptr;
  auto record = std::make_unique<TMultiTerminalDC>(&ps, 1, 0, 0, 0, 0, static_cast<std::int16_t>(number));
  TMultiTerminalDC* added = ps.AddMTDC(std::move(record));
  ps.SetModified(true);
  return added;
}

int MTDCRecordIndex(const TPowerSystem& ps, const TMultiTerminalDC* record) {
  TMTDCList& list = const_cast<TPowerSystem&>(ps).MTDCRecords();
  for (int i = 0; i < list.Count(); ++i)
    if (list.GetItem(i) == record) return i;
  return -1;
}

// The entered values are the ones shown before editing. An out-of-range mode is skipped without a
// word, and a valid status in the same call is still written.
bool SaveMTDCRecordEntries(TPowerSystem& ps, TMultiTerminalDC& record, const TMTDCRecordEntries& entries,
                           int enteredMode, int enteredStatus) {
  bool changed = false;
  if (entries.Mode != enteredMode && entries.Mode >= 0 && entries.Mode <= 2) {
    record.SetModeValue(static_cast<std::uint8_t>(entries.Mode));
    changed = true;
  }
  if (entries.Status != enteredStatus && (entries.Status == 0 || entries.Status == 1)) {
    record.SetStatusValue(static_cast<std::uint8_t>(entries.Status));
    changed = true;
  }
  if (changed) ps.SetModified(true);
  return changed;
}

bool SetMTDCControlConverter(TPowerSystem& ps, TMultiTerminalDC& record, const std::string& text,
                             IObjectDialogPort& port) {
  // Text that is no integer counts as bus number 0 and normally ends in the message below.
  const int number = ReadEntryInteger(text).value_or(0);
  for (int i = 0; i < record.Converters().Count(); ++i) {
    TBus* bus = record.Converters().GetItem(i)->GetACBus();
    if (bus && bus->GetBusNum() == number) {
      // Naming the present controller again succeeds without marking the case modified.
      if (record.GetControlBus(false) != bus) {
        record.SetControlBus(bus);
        ps.SetModified(true);
      }
      return true;
    }
  }
  port.ShowMessage(MTDCRecordEditorMsg("KYS_Msg_ConverteratACbusnumberdoesnotexistError:1") + UTF8ToWide(TrimBlank(text)) +
                   MTDCRecordEditorMsg("KYS_Msg_ConverteratACbusnumberdoesnotexistError:2"));
  return false;
}

std::u16string MTDCRecordMissingText(const std::string& typed) {
  return MTDCRecordEditorMsg("KYS_Msg_RecordnumberdoesnotexistError:1") + UTF8ToWide(TrimBlank(typed)) +
         MTDCRecordEditorMsg("KYS_Msg_RecordnumberdoesnotexistError:2");
}

bool MTDCInsertAllowed(const TMultiTerminalDC& record, TMTDCPartKind kind) {
  switch (kind) {
    case TMTDCPartKind::Bus: return true;
    case TMTDCPartKind::Converter: return record.Buses().Count() >= 1;
    case TMTDCPartKind::Line: return record.Buses().Count() >= 2;
  }
  return false;
}

namespace {

// Takes the converter out (its connection record leaves the AC bus) and, when it controlled
// the record, hands control to the converter at the lowest AC bus number left.
void RemoveConverter(TPowerSystem& ps, TMultiTerminalDC& record, const TMTDCConverter* converter) {
  // Read before the extraction, because the converter is destroyed further down and can't be asked
  // afterwards.
  const bool controlled = converter->GetACBus() && record.GetControlBus(false) == converter->GetACBus();
  const bool held = record.GetHeldByCase();
  // A record held by the case has its connections taken off while its converter list changes, then
  // attached again for the converters that are left.
  if (held) record.DetachConnections();
  std::unique_ptr<TMTDCConverter> taken = record.Converters().Extract(converter);
  if (held) record.AttachConnections();
  taken.reset();
  // Also runs when the record has no control bus at all. With converters left at AC buses 40, 12
  // and 25, bus 12 takes control; converters without an AC bus are passed over, and with none left
  // control becomes null.
  if (controlled || !record.GetControlBus(false)) {
    TBus* lowest = nullptr;
    for (const auto& c : record.Converters())
      if (c->GetACBus() && (!lowest || c->GetACBus()->GetBusNum() < lowest->GetBusNum())) lowest = c->GetACBus();
    record.SetControlBus(lowest);
  }
  ps.ClearGroupTieLists(true, true);
}

}  // namespace

// The bus goes last, since its AC bus finds the converter and its number finds the lines.
bool DeleteMTDCBus(TPowerSystem& ps, TMultiTerminalDC& record, const TMTDCBus* bus) {
  if (!bus || bus->GetRecord() != &record) return false;
  if (bus->GetACBus())
    if (const TMTDCConverter* converter = record.Converters().FindByACBus(bus->GetACBus()))
      RemoveConverter(ps, record, converter);
  // Runs backwards because each extraction moves the later lines down one place; a forward loop
  // would skip the line after a removed one.
  for (int i = record.Lines().Count() - 1; i >= 0; --i) {
    const TMTDCLine* line = record.Lines().GetItem(i);
    if (line->GetFromBusNumber() == bus->GetNumber() || line->GetToBusNumber() == bus->GetNumber())
      record.Lines().Extract(line).reset();
  }
  record.Buses().Extract(bus).reset();
  ps.SetModified(true);
  return true;
}

bool DeleteMTDCConverter(TPowerSystem& ps, TMultiTerminalDC& record, const TMTDCConverter* converter) {
  if (!converter || converter->GetRecord() != &record) return false;
  // The DC bus is unlinked while the converter still exists, as its AC bus is the key for the
  // match. The search stops at the first DC bus found.
  for (const auto& bus : record.Buses())
    if (bus->GetACBus() && bus->GetACBus() == converter->GetACBus()) {
      bus->SetACBus(nullptr);
      break;
    }
  RemoveConverter(ps, record, converter);
  ps.SetModified(true);
  return true;
}

bool DeleteMTDCLine(TPowerSystem& ps, TMultiTerminalDC& record, const TMTDCLine* line) {
  if (!line || line->GetRecord() != &record) return false;
  record.Lines().Extract(line).reset();
  ps.SetModified(true);
  return true;
}

}  // namespace ky
