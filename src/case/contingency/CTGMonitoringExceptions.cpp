// Contingency monitoring exceptions (see CTGMonitoringExceptions.h).
#include "case/contingency/CTGMonitoringExceptions.h"

#include <algorithm>

#include "case/CTGSet.h"
#include "case/PowerSystem.h"
#include "case/contingency/CTGRecords.h"
#include "foundation/KyStream.h"
#include "foundation/TaggedRecordStream.h"
#include "network/NamedElementClass.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/interfaces/Interface.h"
#include "objects/KyObjectHooks.h"
#include "objects/KyObjectText.h"

namespace ky {

namespace {
// Edits, looks up, saves and loads the exceptions one contingency makes to limit monitoring.
// PutStatusText, ToggleStatus and SetException report a change through MarkChanged; removing,
// loading and splitting entries leave the contingency's flag alone. A list owns its entries, and
// an entry without an element lives in memory only, as it is not saved. SaveToStream and
// LoadFromStream share these kind codes and must keep the same field order.
constexpr std::uint8_t kBus = 0, kBranch = 1, kInterface = 2;

// Accepts a null contingency, so an exception that belongs to none can still change its status.
void MarkChanged(TCtgRec* contingency) {
  if (contingency) contingency->ExceptionsChanged = true;
}
}  // namespace

std::string TCTGSpecialLimitMonitoring::StatusName(std::uint8_t status) {
  // The order follows the constants in ctg_monitor, Include 0 to Default 2, because the status is
  // the index. A status of 3 or more gives an empty name.
  static constexpr const char* kNames[] = {"Include", "Exclude", "Default"};
  return status < 3 ? kNames[status] : std::string();
}

void TCTGSpecialLimitMonitoring::PutStatusText(std::string_view text) {
  const std::string t = UpperTrim(text);
  if (t.empty()) return;
  std::uint8_t status = Status;
  if (t[0] == 'D') status = ctg_monitor::Default;
  else if (t[0] == 'E') status = ctg_monitor::Exclude;
  else if (t[0] == 'I') status = ctg_monitor::Include;
  if (status != Status) {
    Status = status;
    MarkChanged(Contingency);
  }
}

void TCTGSpecialLimitMonitoring::ToggleStatus(bool setFlag, bool resetFlag, std::string_view text,
                                              std::string& caption) {
  // With both flags the status stays, yet the caption is still filled. The reset flag alone cycles
  // the status just as no flag does.
  if (setFlag && resetFlag) {
  } else if (setFlag) {
    PutStatusText(text);
  } else {
    Status = Status == ctg_monitor::Include   ? ctg_monitor::Exclude
             : Status == ctg_monitor::Exclude ? ctg_monitor::Default
                                              : ctg_monitor::Include;
    MarkChanged(Contingency);
  }
  caption = StatusName(Status == ctg_monitor::Include   ? ctg_monitor::Default
                       : Status == ctg_monitor::Exclude ? ctg_monitor::Include
                                                        : ctg_monitor::Exclude);
}

std::string TCTGSpecialLimitMonitoring::GetIdentifierText() const {
  return Element ? Element->GetIdentifierText() : "UNLINKED " + UnlinkedText;
}

int TCTGSpecialLimitMonitoring::CheckStatusValidity(std::string& reason) const {
  // The value 1 means that exceptions are ignored, the reverse of what the member's name suggests.
  // The reason is written only in this case.
  if (Contingency && Contingency->UseMonitoringExceptions == 1) {
    reason = "Contingency Record is set to Ignore Monitoring Exceptions";
    return -1;
  }
  return 1;
}

TCTGSpecialLimitMonitoring* TCTGSpecialLimitMonitoringList::Items(int index) const {
  return index >= 0 && index < Count() ? items_[static_cast<std::size_t>(index)].get() : nullptr;
}

TCTGSpecialLimitMonitoring* TCTGSpecialLimitMonitoringList::FindException(const TKyObject* element) const {
  // Unlinked entries hold a null Element, so without this check a null argument would match the
  // first of them and SetException would change it instead of appending.
  if (!element) return nullptr;
  for (const auto& e : items_)
    if (e->Element == element) return e.get();
  return nullptr;
}

TCTGSpecialLimitMonitoring* TCTGSpecialLimitMonitoringList::SetException(TCtgRec* contingency, TKyObject* element,
                                                                         std::string_view unlinkedText,
                                                                         std::uint8_t status) {
  if (TCTGSpecialLimitMonitoring* found = FindException(element)) {
    // Only the status is taken over; the existing entry keeps its own contingency and unlinked
    // text.
    if (found->Status != status) {
      found->Status = status;
      MarkChanged(contingency);
    }
    return found;
  }
  items_.push_back(std::make_unique<TCTGSpecialLimitMonitoring>(contingency, unlinkedText, status, element));
  MarkChanged(contingency);
  return items_.back().get();
}

void TCTGSpecialLimitMonitoringList::RemoveException(TCTGSpecialLimitMonitoring* exception) {
  std::erase_if(items_, [exception](const auto& e) { return e.get() == exception; });
}

int TCTGSpecialLimitMonitoringList::CountLinked() const {
  return static_cast<int>(std::count_if(items_.begin(), items_.end(), [](const auto& e) { return e->Element; }));
}

bool TCTGSpecialLimitMonitoringList::ElementFreed(const TKyObject* element) {
  // Without the null test a null element would match every unlinked entry and erase them all.
  return element && std::erase_if(items_, [element](const auto& e) { return e->Element == element; }) > 0;
}

std::unique_ptr<TCTGSpecialLimitMonitoringList> TCTGSpecialLimitMonitoringList::SplitOffLabelled(
    const IKyObjectDataModel& model, TCTGSpecialLimitMonitoringList& list) {
  std::unique_ptr<TCTGSpecialLimitMonitoringList> labelled;
  // Runs from the end so that erasing entry k leaves the indices still to visit unchanged. With
  // entries A, B and C of which A and C are labelled, the new list holds C, A and the old one
  // keeps B.
  for (std::size_t k = list.items_.size(); k-- > 0;) {
    const TKyObject* element = list.items_[k]->Element;
    std::string quoted;
    if (!element || !model.PrimaryLabelQuoted(*element, quoted)) continue;
    if (!labelled) labelled = std::make_unique<TCTGSpecialLimitMonitoringList>();
    labelled->items_.push_back(std::move(list.items_[k]));
    list.items_.erase(list.items_.begin() + static_cast<std::ptrdiff_t>(k));
  }
  return labelled;
}

void TCTGSpecialLimitMonitoringList::SaveToStream(TKyStream& stream, int /*version*/) const {
  // Must equal the number of entries the loop writes, since the reader takes exactly this many.
  stream.WriteValue(static_cast<std::int32_t>(CountLinked()));
  for (const auto& e : items_) {
    if (!e->Element) continue;
    stream.WriteValue(e->Status);
    if (auto* bus = dynamic_cast<const TBus*>(e->Element)) {
      stream.WriteValue(kBus);
      stream.WriteValue(static_cast<std::int32_t>(bus->GetBusNum()));
    } else if (auto* b = dynamic_cast<const TTRLine*>(e->Element)) {
      stream.WriteValue(kBranch);
      stream.WriteValue(static_cast<std::int32_t>(b->GetFromBus()->GetBusNum()));
      stream.WriteValue(static_cast<std::int32_t>(b->GetToBus()->GetBusNum()));
      // The circuit takes a fixed three bytes: its length, then two characters padded with zeros.
      // Circuit "1" becomes 1, '1', 0; a longer one is cut to two characters.
      const std::string circuit = b->GetCircuit().substr(0, 2);
      std::uint8_t raw[3] = {static_cast<std::uint8_t>(circuit.size()), 0, 0};
      for (std::size_t k = 0; k < circuit.size(); ++k) raw[k + 1] = static_cast<std::uint8_t>(circuit[k]);
      stream.WriteExact(raw, 3);
    } else if (auto* face = dynamic_cast<const TInterface*>(e->Element)) {
      stream.WriteValue(kInterface);
      WriteString16(face->GetName(), stream);
    }
  }
}

bool TCTGSpecialLimitMonitoringList::LoadFromStream(TKyStream& stream, int /*version*/, TPowerSystem& ps,
                                                    TCtgRec* contingency, std::string* errorText) {
  // A failure part-way leaves the entries read so far in the list, which is not emptied at the
  // start either.
  auto fail = [&](const char* what) {
    if (errorText) *errorText = std::string("monitoring exceptions: ") + what;
    return false;
  };
  std::int32_t count = 0;
  // A bus entry takes 6 bytes: status, kind and a 32-bit number. With 17 bytes left a count above
  // 2 is refused before the loop starts.
  if (!stream.ReadValue(count) || count < 0 || count > stream.Remaining() / 6) return fail("damaged count");
  for (std::int32_t k = 0; k < count; ++k) {
    std::uint8_t status = 0, kind = 0;
    if (!stream.ReadValue(status) || !stream.ReadValue(kind)) return fail("cut short");
    TKyObject* element = nullptr;
    if (kind == kBus) {
      std::int32_t number = 0;
      if (!stream.ReadValue(number)) return fail("cut short");
      element = ps.GetBusByNumber(number);
    } else if (kind == kBranch) {
      std::int32_t from = 0, to = 0;
      std::uint8_t raw[3] = {};
      if (!stream.ReadValue(from) || !stream.ReadValue(to) || !stream.ReadExact(raw, 3)) return fail("cut short");
      const std::string circuit(reinterpret_cast<const char*>(raw + 1), std::min<std::size_t>(raw[0], 2));
      element = ps.FindBranch(from, to, circuit);
    } else if (kind == kInterface) {
      std::string name;
      if (!ReadString16(stream, name, errorText)) return false;
      element = ps.FindInterfaceByName(name);
    } else {
      return fail("unknown element kind");
    }
    // Appended directly rather than through SetException, so loading neither merges entries nor
    // marks the contingency changed. A null element makes the entry an unlinked one with empty
    // text.
    items_.push_back(std::make_unique<TCTGSpecialLimitMonitoring>(contingency, "", status, element));
  }
  return true;
}

void CollectAllExceptions(std::vector<TCTGSpecialLimitMonitoring*>& list, TPowerSystem& ps) {
  // Emptied before the early return, so no old pointers remain. The new ones are borrowed from the
  // records' lists and die with their entries.
  list.clear();
  if (!ps.HasCTGSet()) return;
  for (const auto& r : ps.CTGSet().Records())
    if (r->Exceptions)
      for (int k = 0; k < r->Exceptions->Count(); ++k) list.push_back(r->Exceptions->Items(k));
}

}  // namespace ky
