// The transient-stability section of the native case file.
#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "case/PowerSystem.h"
#include "foundation/KyStream.h"
#include "network/buses/Gen.h"
#include "network/buses/GenTSModels.h"
#include "network/dc/DCLine.h"
#include "stability/records/DCLineModels.h"
#include "stability/records/LoadModels.h"
#include "stability/records/TSResultSelection.h"
#include "stability/records/TSResults.h"
#include "stability/records/TSSnapShot.h"
#include "stability/records/TSSolution.h"

namespace ky {

namespace {

// The tagged blocks after the records; none of them carries a length.
const char* BlockName(std::uint16_t tag) {
  // A name makes ReadTSOptions report the kind of block it cannot take; nullptr makes it call the
  // block unknown and give the number alone. Only tags that none of its branches took are looked
  // up here.
  switch (tag) {
    case 1000: return "events";
    case 1200: return "generator result selections";
    case 1202: return "bus result selections";
    case 1204: return "load result selections";
    case 1206: return "AC line result selections";
    case 1208: return "DC line result selections";
    case 1220: return "area result selections";
    case 1222: return "zone result selections";
    case 2000: return "stored results";
    case 2010: return "plot list";
    default: return nullptr;
  }
}

// The count of a DC line's records is stored in one byte. A count of 256 would be cast to 0, and
// the reader would take the first record's bytes for the next line's count.
constexpr int kMaxDCLineRecords = 255;
// Tags are 16 bits wide, and 0 is kept for the end of the section, so no block may use it.
constexpr std::uint16_t kEventsTag = 1000;
constexpr std::uint16_t kResultsTag = 2000;
constexpr std::uint16_t kSnapShotTag = 2005;
constexpr std::uint16_t kPlotsTag = 2010;
// Stored results and the snapshot go into files above this version.
constexpr int kResultsAboveVersion = 208;
// The plot definitions go into files from this version.
constexpr int kPlotsFromVersion = 219;
// The load relay records, with a length (this program's own block).
constexpr std::uint16_t kRelaysTag = 1100;

// Skips one generator's model block (count bytes and framed records, each by its size).
bool SkipGenModelBlock(TKyStream& stream, int version, std::string& errorText) {
  std::array<std::uint8_t, KyTSGenModelFamilyCount> counts{};
  // Files before KyTSVersionOtherModels carry four lists per generator. Reading a fifth count from
  // such a file would take the first byte of whatever follows this generator's block.
  const std::size_t lists = version >= KyTSVersionOtherModels ? 5 : 4;
  // Passes over count framed records. The factory answers null for each model id, so no model
  // object is made for a generator that has no place in the case.
  auto skip = [&](int count) {
    for (int i = 0; i < count; ++i) {
      std::unique_ptr<TTSGenericObject> record;
      if (!ReadFramedModelRecord(
              stream, version, [](int) { return std::unique_ptr<TTSGenericObject>(); }, [](int) {},
              record, errorText))
        return false;
    }
    return true;
  };
  // The first four counts stand together ahead of all their records, but the fifth stands after
  // them. With counts 1, 0, 2, 0 the stream holds four bytes, three records, and then the count of
  // the fifth list.
  for (std::size_t k = 0; k < 4; ++k)
    if (!stream.ReadValue(counts[k])) {
      errorText = "the block ends early";
      return false;
    }
  for (std::size_t k = 0; k < 4; ++k)
    if (!skip(counts[k])) return false;
  if (lists == 5) {
    if (!stream.ReadValue(counts[4])) {
      errorText = "the block ends early";
      return false;
    }
    if (!skip(counts[4])) return false;
  }
  return true;
}

}  // namespace

// Writes the option records, generator blocks, load models and DC line records without tags, so
// the reader finds them only by this order and the same version tests. The relay block and the
// other tagged blocks follow, each only when there is something to store, and tag 0 closes the
// section. On failure the bytes already written stay in the stream.
bool TTSSolution::WriteTSOptions(TKyStream& stream, int version, std::string& errorText) const {
  if (!WriteOptionRecords(stream)) {
    errorText = "the stream did not take the transient stability options";
    return false;
  }
  if (version >= KyTSVersionGenModelBlock)
    for (const TGen* gen : case_->Gens())
      if (!gen->WriteModelRecords(stream, version, &errorText)) return false;
  if (version >= KyTSVersionLoadModels && !case_->WriteLoadCharacteristicRecords(stream, version, errorText))
    return false;
  if (version >= KyTSVersionDCLineModels) {
    // Each line writes its count, even 0, since the reader walks the case's lines in step and
    // nothing here names the line.
    for (const TDCLine* line : case_->DCLines()) {
      const TTSGenericObjectList& list = line->TSModels();
      if (list.GetCount() > kMaxDCLineRecords) {
        errorText = "a DC line has more than 255 model records, which the case file cannot hold";
        return false;
      }
      if (!stream.WriteValue(static_cast<std::uint8_t>(list.GetCount())) ||
          !list.WriteRecords(stream, version, &errorText)) {
        // The general message fills in only when WriteRecords gave no reason of its own.
        if (errorText.empty()) errorText = "the stream did not take the DC line model records";
        return false;
      }
    }
  }
  // The collected list only decides whether there is a block at all; the writer of the block is
  // handed the case, not this list.
  std::vector<TTSGenericObject*> relays;
  case_->GetTSModelRecords(TTSGenericLoadRelayModel::StaticClass(), relays);
  if (!relays.empty()) {
    // The relay block carries its length, so that a reader without relays can pass it.
    TKyMemoryStream block;
    // The records go to memory first because their length must stand in front of them in the
    // stream.
    if (!WriteLoadRelayModelsToCase(block, version, *case_, errorText)) return false;
    if (!stream.WriteValue(kRelaysTag) || !stream.WriteValue(static_cast<std::int32_t>(block.Size())) ||
        !stream.WriteExact(block.Memory(), static_cast<std::size_t>(block.Size()))) {
      errorText = "the stream did not take the load relay records";
      return false;
    }
  }
  // Without events no tag is written, and the reader is left with the empty list it started from.
  if (events_.Count() > 0 &&
      (!stream.WriteValue(kEventsTag) || !events_.SaveToStream(stream, version))) {
    errorText = "the stream did not take the transient stability events";
    return false;
  }
  // The result selections of the kinds the version carries, each kind only when one of its
  // elements has a selection.
  for (int k = 0; k < KyTSResultInputKindCount; ++k) {
    const auto kind = static_cast<TTSResultInputKind>(k);
    // A kind the version cannot carry is left out without an error, so saving to an older version
    // can drop selections and still succeed.
    if (!TSResultSelectionInCaseVersion(kind, version)) continue;
    const std::vector<TPSElement*> elements = TSResultSelectionElements(*case_, kind);
    if (std::none_of(elements.begin(), elements.end(), [](const TPSElement* e) { return e->TSResultInput(); }))
      continue;
    stream.WriteValue(TSResultSelectionTag(kind));
    WriteTSResultSelectionCaseBlock(stream, *case_, kind);
  }
  // The conditions run from left to right, so the tag is written only once there are plots to
  // store and the version takes them. A tag without its block would put the reader out of step.
  if (plots_ && !plots_->IsEmpty() && version >= kPlotsFromVersion &&
      (!stream.WriteValue(kPlotsTag) || !plots_->Save(stream, version, errorText))) {
    if (errorText.empty()) errorText = "the stream did not take the transient stability plot definitions";
    return false;
  }
  // Storage options 1 and 3 keep the results, and only 3 also keeps the snapshot below. At version
  // 209 option 3 can write both and option 1 the results alone; at version 208 neither is written.
  if (results_ && version > kResultsAboveVersion &&
      (options_.StorageOption == 1 || options_.StorageOption == 3) &&
      (!stream.WriteValue(kResultsTag) || !results_->WriteToCaseStream(stream, version))) {
    errorText = "the stream did not take the stored transient stability results";
    return false;
  }
  // The live engine's state; without an engine, a paused run read with the case and not yet
  // resumed, which a save must not drop.
  const bool heldRun = !engineSnapShotWriter_ && snapshot_ && snapshot_->HoldsPausedRun();
  // heldRun is true only when no engine writer is set, so a live engine's state wins over the held
  // one, and the choice below never calls an empty writer.
  if ((engineSnapShotWriter_ || heldRun) && version > kResultsAboveVersion && options_.StorageOption == 3 &&
      (!stream.WriteValue(kSnapShotTag) ||
       !(heldRun ? snapshot_->WriteToStream(stream, version) : engineSnapShotWriter_(stream, version)))) {
    errorText = "the stream did not take the snapshot of the paused transient stability run";
    return false;
  }
  // The end tag is written even when no tagged block came before it, because the reader's loop
  // stops at nothing else.
  if (!stream.WriteValue(std::uint16_t{0})) {
    errorText = "the stream did not take the end of the transient stability section";
    return false;
  }
  return true;
}

// Reads in the order WriteTSOptions writes, gathering everything in locals that are put in place
// together after the end tag. With gensInFileOrder the generator blocks are matched to that list
// instead of the case's own order; a null entry stands for a generator in the file that the case
// does not have.
bool TTSSolution::ReadTSOptions(TKyStream& stream, int version, std::string& errorText,
                                const std::vector<TGen*>* gensInFileOrder) {
  TTSOptionValues options;
  if (!ReadOptionRecords(stream, options, errorText)) return false;

  // The generators' blocks are read into fresh lists and take their places at the end.
  struct TGenBlock {
    TGen* Gen;
    TGenTSModelLists Lists;
    std::array<bool, KyTSGenModelFamilyCount> Present{};
  };
  std::vector<std::unique_ptr<TGenBlock>> blocks;
  if (version >= KyTSVersionGenModelBlock) {
    // Filled only when no file order is given. It is a named local so that the loop can refer to
    // it, and it is a copy of the case's list.
    const std::vector<TGen*> caseOrder =
        gensInFileOrder ? std::vector<TGen*>() : std::vector<TGen*>(case_->Gens().begin(), case_->Gens().end());
    for (TGen* gen : gensInFileOrder ? *gensInFileOrder : caseOrder) {
      // The block of a generator left out must still be consumed, or the next generator would read
      // its records.
      if (!gen) {
        std::string reason;
        if (!SkipGenModelBlock(stream, version, reason)) {
          errorText = "the model records of a generator left out: " + reason;
          return false;
        }
        continue;
      }
      auto block = std::make_unique<TGenBlock>();
      block->Gen = gen;
      std::string reason;
      if (!gen->ReadModelBlock(stream, version, *case_, block->Lists, block->Present, &reason)) {
        errorText = "the model records of generator " + gen->whoAmI(2, 0) + ": " + reason;
        return false;
      }
      blocks.push_back(std::move(block));
    }
  }
  // Collects both the load characteristics and the relay records, which are applied together at
  // the end.
  TTSLoadCharacteristicBlock loadModels;
  if (version >= KyTSVersionLoadModels &&
      !ReadLoadCharacteristicModelsFromCase(stream, version, *case_, loadModels, errorText))
    return false;
  // A DC line whose count is not 0 loses the records it had: its records are read into a
  // fresh list that takes the place of its own at the end.
  std::vector<std::pair<TDCLine*, std::unique_ptr<TTSDCLineList>>> dcLists;
  if (version >= KyTSVersionDCLineModels) {
    for (TDCLine* line : case_->DCLines()) {
      std::uint8_t count = 0;
      if (!stream.ReadValue(count)) {
        errorText = "the DC line model records of " + line->whoAmI(2, 0) + " end early";
        return false;
      }
      // No record bytes follow a count of 0, and the line stays out of dcLists, so it keeps the
      // records it has.
      if (count == 0) continue;
      auto list = std::make_unique<TTSDCLineList>();
      std::string reason;
      if (!ReadDCLineModelsFromCase(stream, version, count, *case_, *line, *list, reason)) {
        errorText = "the DC line model records of " + line->whoAmI(2, 0) + ": " + reason;
        return false;
      }
      dcLists.emplace_back(line, std::move(list));
    }
  }
  std::uint16_t tag = 0;
  if (!stream.ReadValue(tag)) {
    errorText = "the transient stability section ends before its last block";
    return false;
  }
  // The relay block is accepted only as the first tagged block, where the writer puts it. Later
  // on, tag 1100 would end in the unknown block error.
  if (tag == kRelaysTag) {
    std::int32_t length = 0;
    // The length is checked before it sizes the buffer: -1 cast to size_t would ask for an
    // enormous allocation.
    if (!stream.ReadValue(length) || length < 0 || length > stream.Remaining()) {
      errorText = "the load relay block of the section claims more bytes than are left";
      return false;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
    if (length > 0 && !stream.ReadExact(bytes.data(), bytes.size())) {
      errorText = "the load relay block of the section ends early";
      return false;
    }
    // The view ends where the block ends, so the relay reader cannot run on into the next tag, and
    // bytes it leaves over are refused as damage.
    TKyMemoryViewStream view(bytes.data(), bytes.size());
    if (!ReadLoadRelayModelsFromCase(view, version, *case_, loadModels, errorText)) return false;
    if (view.Remaining() != 0) {
      errorText = "the load relay block of the section holds bytes after its records";
      return false;
    }
    // Replaces the relay tag with the one after the block, which may already be 0.
    if (!stream.ReadValue(tag)) {
      errorText = "the transient stability section ends before its last block";
      return false;
    }
  }
  // The tagged blocks, in any order, up to tag 0.
  TTSEventObjectVector events;
  std::vector<std::pair<TTSResultInputKind, std::vector<TTSResultSelectionRead>>> selections;
  std::unique_ptr<TTSResults> results;
  TTSSnapShot snapshot;
  std::unique_ptr<ITSPlotDefinitions> plots;
  while (tag != 0) {
    TTSResultInputKind kind{};
    if (tag == kEventsTag) {
      if (!events.ReadFromStream(stream, *case_, version, errorText)) return false;
    } else if (TSResultSelectionKindOfTag(tag, kind)) {
      std::vector<TTSResultSelectionRead> read;
      if (!ReadTSResultSelectionCaseBlock(stream, *case_, kind, read, errorText)) return false;
      // Blocks are kept in file order and applied in that order below, including two of the same
      // kind.
      selections.emplace_back(kind, std::move(read));
    } else if (tag == kResultsTag) {
      results = TTSResults::CreateFromCase(stream, version, case_, this, errorText);
      if (!results) return false;
    } else if (tag == kSnapShotTag) {
      if (!snapshot.ReadFromStream(stream, version, errorText)) return false;
    } else if (tag == kPlotsTag && (plots || (plots = NewTSPlotDefinitions(*this)))) {
      if (!plots->Load(stream, version, errorText)) {
        errorText = "the transient stability plot definitions: " + errorText;
        return false;
      }
    } else {
      // With no length to step over, an unread block hides where the next tag starts, so reading
      // must stop here. The plot tag also comes here when no plot definitions object could be
      // made.
      const char* name = BlockName(tag);
      errorText = name ? std::string("the section holds the ") + name + " (block " + std::to_string(tag) +
                             "), which this program does not read yet"
                       : "the section holds an unknown block " + std::to_string(tag);
      return false;
    }
    if (!stream.ReadValue(tag)) {
      errorText = "the transient stability section ends before its last block";
      return false;
    }
  }

  // Every failing return lies above this line, so the options, events, results, plots and snapshot
  // held here are replaced only after the whole section has been read.
  options_ = std::move(options);
  events_.TakeFrom(events);
  for (const auto& [kind, read] : selections) ApplyTSResultSelections(kind, read);
  // A section without stored results or plots leaves these null, which drops those of an earlier
  // read.
  results_ = std::move(results);
  plots_ = std::move(plots);
  // In place: a run's services hold the case's snapshot.
  SnapShot() = std::move(snapshot);
  for (auto& block : blocks) block->Gen->ApplyModelBlock(block->Lists, block->Present);
  ApplyLoadCharacteristicModels(*case_, loadModels);
  // The line's former records move into the local list, which is destroyed on return.
  for (auto& [line, list] : dcLists) line->TSModels().Swap(*list);
  return true;
}

}  // namespace ky
