/*
 * Turns the result selections of network elements into two binary forms and reads one of them
 * back. In both writers TSResultSelectionElements supplies the candidates, a first pass picks
 * those to write because the count stands ahead of the records, and WriteKey identifies each one.
 * Reading is split in two: ReadTSResultSelectionCaseBlock only collects elements and words, and
 * ApplyTSResultSelections changes the elements, so a caller can discard a damaged block before
 * anything is altered. The engine form works on copies of the selections, which lets plotted
 * fields add flags for one run.
 */
#include "stability/records/TSResultSelection.h"

#include "case/PowerSystem.h"
#include "foundation/KyStream.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/GenTSModels.h"
#include "network/dc/DCLine.h"
#include "network/groups/Area.h"
#include "network/groups/Zone.h"
#include "stability/records/TSEngineClasses.h"
#include "stability/records/TSEvents.h"
#include "stability/records/TSGenericObject.h"
#include "stability/records/TSModelLists.h"

namespace ky {

namespace {

using K = TTSResultInputKind;

// Save flags that ask for model states. WriteStatePairs tests them, but writes the states under
// the separate field numbers that it hands to WriteModelPairs.
constexpr std::uint16_t kMachineStates = 2243, kExciterStates = 2242, kGovernorStates = 2244,
                        kStabilizerStates = 2245, kDCLineStates = 2904;

// The length prefix has 16 bits, so longer text is cut to match it: 70000 bytes are written as the
// length 65535 and the first 65535 bytes.
void PutText16(TKyStream& s, const std::string& text) {
  const std::size_t n = std::min<std::size_t>(text.size(), 0xFFFF);
  s.WriteValue(static_cast<std::uint16_t>(n));
  if (n > 0) s.WriteExact(text.data(), n);
}

// A missing bus is written as 0, which keeps the key at its full size so that the fields behind it
// stay in place.
std::int32_t TSResultSelectionBusNumberOf(const TBus* bus) { return bus ? bus->GetBusNum() : 0; }

// The static casts trust the kind, so it must be the one the element was listed under. The order
// and widths here are what ReadTSResultSelectionCaseBlock expects; change both together.
void WriteKey(TKyStream& s, const TPSElement& element, K kind) {
  switch (kind) {
    case K::Gen:
    case K::Load: {
      const auto& device = static_cast<const TPSShuntObject&>(element);
      s.WriteValue(TSResultSelectionBusNumberOf(device.GetBus()));
      PutText16(s, device.GetID());
      break;
    }
    case K::Bus: s.WriteValue(static_cast<const TBus&>(element).GetBusNum()); break;
    case K::ACLine: {
      const auto& line = static_cast<const TTRLine&>(element);
      s.WriteValue(TSResultSelectionBusNumberOf(line.GetFromBus()));
      s.WriteValue(TSResultSelectionBusNumberOf(line.GetToBus()));
      PutText16(s, line.GetCircuit());
      break;
    }
    case K::DCLine: {
      const auto& line = static_cast<const TDCLine&>(element);
      s.WriteValue(TSResultSelectionBusNumberOf(line.GetRectifierBus()));
      s.WriteValue(TSResultSelectionBusNumberOf(line.GetInverterBus()));
      // The length is written as 16 bits although it is constant, because the reader takes DC line
      // IDs through the same length-prefixed path as AC circuits.
      s.WriteValue(std::uint16_t{1});
      const char id = line.GetCircuitID();
      s.WriteExact(&id, 1);
      break;
    }
    case K::Area:
    case K::Zone: s.WriteValue(static_cast<const TBusGroup&>(element).GetNumber()); break;
  }
}

// Pairs (field, k) for the states and then the other outputs of the record's engine class.
void WriteModelPairs(TKyStream& s, const TTSGenericObject* record, std::uint16_t field, int firstState) {
  if (record == nullptr) return;
  const std::string& engineClass = record->ModelClass().TxDynamicModelObjectClass();
  if (engineClass.empty()) return;
  const int states = TxModelStateCount(engineClass);
  const int others = TxModelOtherOutputCount(engineClass);
  // Locations count from 1, with the other outputs numbered on from the states. With 4 states, 2
  // other outputs and a first state of 3, the pairs carry 3, 4, 5 and 6; a first state past the
  // total writes nothing.
  for (int k = firstState; k <= states + others; ++k) {
    s.WriteValue(field);
    s.WriteValue(static_cast<std::uint16_t>(k));
  }
}

// Runs after the plain pairs and before the ending 0 of the same element. Only generators and DC
// lines have model states here; other kinds add nothing.
void WriteStatePairs(TKyStream& s, const TPSElement& element, K kind, const TTSResultInputObject& sel, bool saveAll) {
  if (kind == K::Gen) {
    const TGenTSModelLists* lists = static_cast<const TGen&>(element).GetTSModels();
    if (lists == nullptr) return;
    // The rotor angle and speed of a machine are result fields of their own.
    if (saveAll || sel.GetFlag(kMachineStates)) WriteModelPairs(s, lists->Machines.GetActiveModel(), 2251, 3);
    if (saveAll || sel.GetFlag(kExciterStates)) WriteModelPairs(s, lists->Exciters.GetActiveModel(), 2252, 1);
    if (saveAll || sel.GetFlag(kGovernorStates)) WriteModelPairs(s, lists->Governors.GetActiveModel(), 2253, 1);
    if (saveAll || sel.GetFlag(kStabilizerStates))
      WriteModelPairs(s, lists->Stabilizers.GetActiveModel(), 2254, 1);
  } else if (kind == K::DCLine) {
    if (saveAll || sel.GetFlag(kDCLineStates))
      WriteModelPairs(s, static_cast<const TDCLine&>(element).TSModels().GetActiveModel(), 2862, 1);
  }
}

std::string ReadText(TKyStream& s, std::uint16_t length, bool& ok) {
  // The length is compared with the bytes left before the string is allocated. An earlier failure
  // passes straight through, so the caller can chain reads and test the flag once.
  if (!ok || length > s.Remaining()) {
    ok = false;
    return {};
  }
  std::string text(length, '\0');
  if (length > 0 && !s.ReadExact(text.data(), length)) ok = false;
  return text;
}

std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(' ');
  return b == std::string::npos ? std::string() : s.substr(b, s.find_last_not_of(' ') - b + 1);
}

}  // namespace

std::uint16_t TSResultSelectionTag(TTSResultInputKind kind) {
  // The enumerator's value is the index into this table, so the entries must stay in the order of
  // the enumeration, and a new kind needs its entry here.
  static constexpr std::uint16_t tags[] = {1200, 1202, 1204, 1206, 1208, 1220, 1222};
  return tags[static_cast<int>(kind)];
}

bool TSResultSelectionKindOfTag(std::uint16_t tag, TTSResultInputKind& kind) {
  // Searching through TSResultSelectionTag keeps the two directions in agreement from one table.
  // The output kind is left untouched when no tag matches.
  for (int k = 0; k < KyTSResultInputKindCount; ++k)
    if (TSResultSelectionTag(static_cast<K>(k)) == tag) {
      kind = static_cast<K>(k);
      return true;
    }
  return false;
}

bool TSResultSelectionInCaseVersion(TTSResultInputKind kind, int version) {
  switch (kind) {
    case K::Gen:
    case K::Bus: return true;
    case K::Load: return version > 213;
    case K::ACLine:
    case K::DCLine: return version > 216;
    case K::Area:
    case K::Zone: return version > 224;
  }
  return false;
}

std::vector<TPSElement*> TSResultSelectionElements(const TPowerSystem& ps, TTSResultInputKind kind) {
  std::vector<TPSElement*> out;
  switch (kind) {
    case K::Gen: out.assign(ps.Gens().begin(), ps.Gens().end()); break;
    case K::Bus: out.assign(ps.Buses().begin(), ps.Buses().end()); break;
    case K::Load:
      // Loads are gathered bus by bus, so their order follows the buses first and then each bus's
      // own list.
      for (const TBus* bus : ps.Buses()) out.insert(out.end(), bus->Loads().begin(), bus->Loads().end());
      break;
    case K::ACLine:
      for (TTRLine* line = ps.FirstBranch(); line != nullptr; line = line->NextBranch()) out.push_back(line);
      break;
    case K::DCLine: out.assign(ps.DCLines().begin(), ps.DCLines().end()); break;
    case K::Area: out.assign(ps.Areas().begin(), ps.Areas().end()); break;
    case K::Zone: out.assign(ps.Zones().begin(), ps.Zones().end()); break;
  }
  return out;
}

bool TSResultSelectionInService(const TPSElement& element, TTSResultInputKind kind) {
  switch (kind) {
    case K::Gen: return static_cast<const TGen&>(element).IsOnline(false);
    case K::Bus: return static_cast<const TBus&>(element).IsConnected();
    case K::Load: return static_cast<const TBusLoad&>(element).IsInService();
    case K::ACLine: return static_cast<const TTRLine&>(element).IsEnergized();
    case K::DCLine: return static_cast<const TDCLine&>(element).IsInService();
    case K::Area:
    case K::Zone: return true;
  }
  return true;
}

void WriteTSResultSelectionCaseBlock(TKyStream& stream, const TPowerSystem& ps, TTSResultInputKind kind) {
  // A selection object is enough to be included here, even with no flag on, unlike in the engine
  // form.
  std::vector<const TPSElement*> included;
  for (const TPSElement* e : TSResultSelectionElements(ps, kind))
    if (e->TSResultInput() != nullptr) included.push_back(e);
  stream.WriteValue(static_cast<std::int32_t>(included.size()));
  stream.WriteValue(std::uint16_t{0});
  for (const TPSElement* e : included) {
    WriteKey(stream, *e, kind);
    e->TSResultInput()->WriteFlagWords(stream);
  }
}

bool ReadTSResultSelectionCaseBlock(TKyStream& stream, const TPowerSystem& ps, TTSResultInputKind kind,
                                    std::vector<TTSResultSelectionRead>& out, std::string& errorText) {
  const char* name = TTSResultInputClassOf(kind).Name().c_str();
  std::int32_t count = 0;
  std::uint16_t unused = 0;
  if (!stream.ReadValue(count) || !stream.ReadValue(unused)) {
    errorText = std::string("the ") + name + " block ends early";
    return false;
  }
  // The smallest record: a number and the two words.
  if (count < 0 || count > stream.Remaining() / 8) {
    errorText = std::string("the ") + name + " block claims " + std::to_string(count) +
                " records, more than its bytes can hold";
    return false;
  }
  bool ok = true;
  for (std::int32_t i = 0; i < count && ok; ++i) {
    std::int32_t n1 = 0, n2 = 0;
    std::uint16_t length = 0;
    std::string id;
    ok = stream.ReadValue(n1);
    if (ok && (kind == K::ACLine || kind == K::DCLine)) ok = stream.ReadValue(n2);
    if (ok && (kind == K::Gen || kind == K::Load || kind == K::ACLine || kind == K::DCLine)) {
      ok = stream.ReadValue(length);
      id = ReadText(stream, length, ok);
    }
    std::uint16_t w1 = 0, w2 = 0;
    // Both words are read before the element is looked up, so a record whose element is gone still
    // leaves the stream at the start of the next one.
    ok = ok && stream.ReadValue(w1) && stream.ReadValue(w2);
    if (!ok) break;
    TPSElement* element = nullptr;
    switch (kind) {
      case K::Gen: element = ps.GetGenByBusAndID(n1, id); break;
      case K::Bus: element = ps.GetBusByNumber(n1); break;
      case K::Load:
        if (TBus* bus = ps.GetBusByNumber(n1)) element = bus->FindLoad(id);
        break;
      case K::ACLine: element = ps.FindBranch(n1, n2, id); break;
      case K::DCLine:
        // A blank circuit ID finds no line, and its record is dropped like that of a missing
        // element. Otherwise only the first character after leading blanks counts.
        if (const std::string t = Trim(id); !t.empty()) element = ps.FindDCLine(n1, n2, t.substr(0, 1));
        break;
      case K::Area: element = ps.GetAreaByNumber(n1); break;
      case K::Zone: element = ps.GetZoneByNumber(n1); break;
    }
    if (element != nullptr) out.push_back({element, w1, w2});
  }
  if (!ok) {
    errorText = std::string("the ") + name + " block ends within a record";
    return false;
  }
  return true;
}

void ApplyTSResultSelections(TTSResultInputKind kind, const std::vector<TTSResultSelectionRead>& read) {
  for (const TTSResultSelectionRead& r : read) {
    // The elements read must still exist. When a block names one element twice, the later record
    // replaces the earlier selection.
    auto selection = std::make_unique<TTSResultInputObject>(TTSResultInputClassOf(kind), r.Element);
    selection->SetWords(r.Word1, r.Word2);
    r.Element->SetTSResultInput(std::move(selection));
  }
}

void WriteTSResultSelectionEngineBlock(TKyStream& stream, const TPowerSystem& ps, TTSResultInputKind kind,
                                       const TTSEventObjectVector* events, bool saveForOpenDevices,
                                       const std::vector<TTSPlottedField>* plotted) {
  // Holds selections by value: flags switched on for plots live in these copies and last only for
  // this write.
  std::vector<std::pair<const TPSElement*, TTSResultInputObject>> written;
  for (TPSElement* e : TSResultSelectionElements(ps, kind)) {
    const TTSResultInputClass* cls = e->GetTSResultInputClass();
    if (cls == nullptr) continue;
    // The element's flags, with those of its plotted fields on.
    TTSResultInputObject sel(*cls, e, e->TSResultInput());
    if (plotted != nullptr)
      for (const TTSPlottedField& p : *plotted)
        if (p.Element == e)
          if (const std::uint16_t save = cls->ResultFieldToSaveField(p.ResultField); save != 0) sel.SetFlag(save, true);
    // Tested after the plotted fields were added, so an element whose only flags come from a plot
    // is still written.
    if (!sel.HasAnyFlag()) continue;
    // Any one of the three conditions is enough. An element that is out of service is kept when an
    // event uses it, even if open devices are not asked for.
    if (saveForOpenDevices || TSResultSelectionInService(*e, kind) || (events && events->IsElementUsed(e)))
      written.emplace_back(e, sel);
  }
  stream.WriteValue(static_cast<std::int32_t>(written.size()));
  stream.WriteValue(std::uint16_t{0});
  for (const auto& [e, sel] : written) {
    WriteKey(stream, *e, kind);
    // Taken from the copy, so that both the plain pairs and the state pairs follow the same
    // answer.
    const bool saveAll = sel.GetFlag(KyFieldTypeTSSaveAll);
    sel.WriteSelectedFields(stream, saveAll);
    WriteStatePairs(stream, *e, kind, sel, saveAll);
    // A field number of 0 ends the element's pairs, so no pair may use 0 as its field.
    stream.WriteValue(std::uint16_t{0});
  }
}

void SetSaveAllForKind(const TPowerSystem& ps, TTSResultInputKind kind, bool on) {
  // Elements without a selection object are passed over, so switching Save All off or on does not
  // touch them.
  for (TPSElement* e : TSResultSelectionElements(ps, kind))
    if (e->TSResultInput() != nullptr) e->SetResultSavingFlag(KyFieldTypeTSSaveAll, on);
}

}  // namespace ky
