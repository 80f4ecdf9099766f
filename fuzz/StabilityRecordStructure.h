// The transient-stability records target's input as a machine model list, for the fuzzer's
// mutator (fuzz/StructureMutator.h): the first byte picks the case version and the record
// count (fuzz_tsrecords.cpp), the rest are the model records as the program frames them
// (stability/records/TSGenericObject.h: a 16-bit model id, the body's size, 16 or 32 bits by
// the version, and the body). An input that is not such a list of as many records as its
// first byte counts (a stability section, load characteristic records, a machine card) is
// mutated as bytes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "fuzz/StabilityCases.h"
#include "fuzz/StructureMutator.h"
#include "stability/records/TSGenericObject.h"

namespace ky::fuzz {

struct TStabilityRecordStructure {
  static constexpr std::size_t kVersions = kStabilityRecordVersions.size();
  // The most records the first byte counts.
  static constexpr std::size_t kMostRecords = 255 / kVersions;

  struct TRecord {
    std::uint16_t Id = 0;
    TBytes Body;
  };
  struct TModel {
    std::size_t Pick = 0;  // the version's place in kStabilityRecordVersions
    std::vector<TRecord> Records;
  };

  static bool LongSizes(std::size_t pick) { return kStabilityRecordVersions[pick] >= KyTSVersionLongRecordSize; }

  static std::optional<TModel> Parse(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return std::nullopt;
    TModel model;
    model.Pick = data[0] % kVersions;
    const std::size_t count = data[0] / kVersions;
    TByteCursor in(data + 1, size - 1);
    while (in.Remaining() > 0) {
      TRecord record;
      std::int64_t bytes = 0;
      if (!in.Get(record.Id)) return std::nullopt;
      if (LongSizes(model.Pick)) {
        std::int32_t large = 0;
        if (!in.Get(large) || large < 0) return std::nullopt;
        bytes = large;
      } else {
        std::uint16_t small = 0;
        if (!in.Get(small)) return std::nullopt;
        bytes = small;
      }
      if (!in.Take(static_cast<std::size_t>(bytes), record.Body)) return std::nullopt;
      model.Records.push_back(std::move(record));
    }
    if (model.Records.size() != count || count == 0) return std::nullopt;
    return model;
  }

  static TBytes Write(const TModel& model, TFuzzRandom* disagree) {
    // Left disagreeing: the count of the first byte, or a record's size.
    const std::size_t wrong = disagree ? Below(*disagree, model.Records.size() + 1) : SIZE_MAX;
    const std::size_t records = std::min(model.Records.size(), kMostRecords);
    std::size_t counted = records;
    if (wrong == model.Records.size()) counted = counted > 0 && OneIn(*disagree, 2) ? counted - 1 : std::min(counted + 1, kMostRecords);
    TBytes out;
    out.push_back(static_cast<std::uint8_t>(model.Pick + kVersions * counted));
    for (std::size_t i = 0; i < records; ++i) {
      const TRecord& record = model.Records[i];
      const std::int64_t by = wrong == i ? (OneIn(*disagree, 2) ? 1 : -1) * static_cast<std::int64_t>(1 + Below(*disagree, 8)) : 0;
      PutValue(out, record.Id);
      const auto bytes = static_cast<std::int64_t>(record.Body.size()) + by;
      if (LongSizes(model.Pick)) PutValue(out, static_cast<std::int32_t>(bytes));
      else PutValue(out, static_cast<std::uint16_t>(bytes));
      PutBytes(out, record.Body);
    }
    return out;
  }

  static void Mutate(TModel& model, TFuzzRandom& random, std::size_t room) {
    std::vector<TRecord>& records = model.Records;
    const std::size_t action = Below(random, 12);
    if (action == 0 || records.empty()) {
      // Another version: the records' sizes are written in its width.
      model.Pick = Below(random, kVersions);
      return;
    }
    const std::size_t at = Below(random, records.size());
    TRecord& record = records[at];
    switch (action) {
      case 1:  // a second model of the record's kind
        if (records.size() < kMostRecords && record.Body.size() + 6 <= room)
          records.insert(records.begin() + static_cast<std::ptrdiff_t>(at) + 1, record);
        break;
      case 2:
        if (records.size() > 1) records.erase(records.begin() + static_cast<std::ptrdiff_t>(at));
        break;
      case 3:
        std::swap(record, records[Below(random, records.size())]);
        break;
      case 4:  // the body read as another model's: its id taken from another record, or a neighbour
        record.Id = OneIn(random, 2) ? records[Below(random, records.size())].Id
                                     : static_cast<std::uint16_t>(record.Id + Below(random, 11) - 5);
        break;
      default: {  // the parameters: mostly in place, the body keeping the size its model's reader takes
        const std::size_t bytes = record.Body.size();
        MutatePayload(record.Body, random, room);
        if (!OneIn(random, 8)) record.Body.resize(bytes);
        break;
      }
    }
  }

  static void CrossOver(TModel& model, const TModel& other, TFuzzRandom& random) {
    if (other.Records.empty() || model.Records.size() >= kMostRecords) return;
    model.Records.insert(model.Records.begin() + static_cast<std::ptrdiff_t>(Below(random, model.Records.size() + 1)),
                         other.Records[Below(random, other.Records.size())]);
  }
};

}  // namespace ky::fuzz
