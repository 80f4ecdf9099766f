// The native case file's structure for the fuzzer's mutator (fuzz/StructureMutator.h): the
// signature, the version, the header's texts and description lines, the blocks (id, 64-bit
// payload length, payload) and the end block, as files/NativeCaseFile.h lays them out. The
// edition's form is taken apart only without an identification record (whose length the
// frame does not store).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "files/NativeCaseFile.h"
#include "fuzz/StructureMutator.h"
#include "network/PSElement.h"

namespace ky::fuzz {

struct TNativeCaseStructure {
  struct TBlock {
    std::int32_t Id = 0;
    TBytes Payload;
  };
  struct TModel {
    bool Edition = false;
    std::int32_t Version = 0;
    std::string CreatorVersion;
    std::string BuildDate;
    std::int64_t Modified = 0;
    std::vector<std::string> Description;
    std::vector<TBlock> Blocks;
    // Bytes after the end block.
    TBytes Tail;
  };

  static std::optional<TModel> Parse(const std::uint8_t* data, std::size_t size) {
    TByteCursor in(data, size);
    std::array<std::uint8_t, 4> signature{};
    if (!in.Get(signature)) return std::nullopt;
    TModel model;
    if (signature == KyNativeCaseEditionSignature) model.Edition = true;
    else if (signature != KyNativeCaseStandardSignature) return std::nullopt;
    std::int32_t lines = 0;
    if (!in.Get(model.Version) || !in.Text16(model.CreatorVersion) || !in.Text16(model.BuildDate) ||
        !in.Get(model.Modified) || !in.Get(lines) || lines < 0 ||
        static_cast<std::size_t>(lines) > in.Remaining() / 2)
      return std::nullopt;
    model.Description.resize(static_cast<std::size_t>(lines));
    for (std::string& line : model.Description)
      if (!in.Text16(line)) return std::nullopt;
    if (model.Edition) {
      std::int32_t userRecords = -1;
      if (!in.Get(userRecords) || userRecords != 0) return std::nullopt;
    }
    for (;;) {
      TBlock block;
      std::int64_t length = 0;
      if (!in.Get(block.Id) || !in.Get(length) || length < 0 ||
          static_cast<std::uint64_t>(length) > in.Remaining())
        return std::nullopt;
      if (block.Id == native_case_block::End) {
        if (length != 0) return std::nullopt;
        break;
      }
      if (!in.Take(static_cast<std::size_t>(length), block.Payload)) return std::nullopt;
      model.Blocks.push_back(std::move(block));
    }
    in.Take(in.Remaining(), model.Tail);
    return model;
  }

  static TBytes Write(const TModel& model, TFuzzRandom* disagree) {
    // The one count or length left disagreeing: a block's (or the end block's) length, or
    // the description's line count.
    const std::size_t wrong = disagree ? Below(*disagree, model.Blocks.size() + 2) : SIZE_MAX;
    const std::int64_t by = disagree ? (OneIn(*disagree, 2) ? 1 : -1) * static_cast<std::int64_t>(1 + Below(*disagree, 16)) : 0;
    TBytes out;
    const auto& signature = model.Edition ? KyNativeCaseEditionSignature : KyNativeCaseStandardSignature;
    out.insert(out.end(), signature.begin(), signature.end());
    PutValue(out, model.Version);
    PutText16(out, model.CreatorVersion);
    PutText16(out, model.BuildDate);
    PutValue(out, model.Modified);
    PutValue(out, static_cast<std::int32_t>(model.Description.size() + (wrong == model.Blocks.size() + 1 ? by : 0)));
    for (const std::string& line : model.Description) PutText16(out, line);
    if (model.Edition) PutValue(out, std::int32_t{0});
    for (std::size_t i = 0; i < model.Blocks.size(); ++i) {
      const TBlock& block = model.Blocks[i];
      PutValue(out, block.Id);
      PutValue(out, static_cast<std::int64_t>(block.Payload.size()) + (wrong == i ? by : 0));
      PutBytes(out, block.Payload);
    }
    PutValue(out, native_case_block::End);
    PutValue(out, wrong == model.Blocks.size() ? by : std::int64_t{0});
    PutBytes(out, model.Tail);
    return out;
  }

  static void Mutate(TModel& model, TFuzzRandom& random, std::size_t room) {
    std::vector<TBlock>& blocks = model.Blocks;
    const std::size_t action = Below(random, 16);
    if (blocks.empty() || action >= 14) {
      MutateHeader(model, random, room);
      return;
    }
    const std::size_t at = Below(random, blocks.size());
    TBlock& block = blocks[at];
    switch (action) {
      case 0:  // the block again after itself (records of keys the case holds already)
        if (block.Payload.size() <= room) blocks.insert(blocks.begin() + static_cast<std::ptrdiff_t>(at) + 1, block);
        break;
      case 1:  // the block left out
        blocks.erase(blocks.begin() + static_cast<std::ptrdiff_t>(at));
        break;
      case 2:  // two blocks change places (a block read before the ones it refers to)
        std::swap(block, blocks[Below(random, blocks.size())]);
        break;
      case 3: {  // the payload read as another registered block's
        RegisterNativeCaseFileBlocks();
        const std::vector<TNativeCaseBlock>& known = NativeCaseBlocks();
        block.Id = OneIn(random, 8) || known.empty() ? static_cast<std::int32_t>(random())
                                                       : known[Below(random, known.size())].Id;
        break;
      }
      case 4:  // the record count of an element block (its first word)
        MutateValueAt<std::int32_t>(block.Payload, 0, random);
        break;
      default:  // the records: a value or bytes, the count kept
        MutatePayload(block.Payload, random, room, IsElementBlock(block.Id) ? 4 : 0);
        break;
    }
  }

  static void CrossOver(TModel& model, const TModel& other, TFuzzRandom& random) {
    if (other.Blocks.empty()) return;
    // A block of the other input in place of this input's block of the same id, or added.
    const TBlock& taken = other.Blocks[Below(random, other.Blocks.size())];
    for (TBlock& block : model.Blocks)
      if (block.Id == taken.Id) {
        block.Payload = taken.Payload;
        return;
      }
    model.Blocks.insert(model.Blocks.begin() + static_cast<std::ptrdiff_t>(Below(random, model.Blocks.size() + 1)),
                        taken);
  }

 private:
  // The blocks of the case's elements, which start with their record count.
  static bool IsElementBlock(std::int32_t id) {
    return id >= native_case_block::Areas && id <= native_case_block::TransmissionCorridors;
  }

  static void MutateHeader(TModel& model, TFuzzRandom& random, std::size_t room) {
    switch (Below(random, 5)) {
      case 0:  // another version the reader takes: its blocks' records read as that version's
        model.Version = KyCaseFileOldestVersion +
                        static_cast<std::int32_t>(Below(random, KyCaseFileVersion - KyCaseFileOldestVersion + 1));
        break;
      case 1:
        model.Edition = !model.Edition;
        break;
      case 2:
        if (model.Description.empty() || OneIn(random, 2)) model.Description.emplace_back();
        else model.Description.pop_back();
        break;
      case 3:
        if (!model.Description.empty()) {
          std::string& line = model.Description[Below(random, model.Description.size())];
          MutateText(line, std::min<std::size_t>(line.size() + room, 256));
        }
        break;
      default:
        MutateText(OneIn(random, 2) ? model.CreatorVersion : model.BuildDate, 64);
        break;
    }
  }
};

}  // namespace ky::fuzz
