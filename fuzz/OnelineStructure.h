// The diagram file's structure for the fuzzer's mutator (fuzz/StructureMutator.h): the four
// header words, then the records, each a 16-bit code and a body whose length is not stored
// (oneline/OnelineFile.cpp). A record's extent is where the window's own reader stops: the
// records are read one at a time into a scratch window of the rich case. Bytes after a record
// that stops the read are kept as they are.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "case/OPFSystem.h"
#include "foundation/KyStream.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/PictureCodecs.h"
#include "fuzz/StructureMutator.h"
#include "oneline/OnelineRecord.h"
#include "oneline/OnelineWindow.h"
#include "oneline/ScreenObjectList.h"
#include "oneline/caseview/KyForm.h"

namespace ky::fuzz {

struct TOnelineStructure {
  static constexpr std::size_t kHeaderBytes = sizeof(KyOnelineFileHeader);

  struct TModel {
    TBytes Header;
    // Each record whole: its code and its body.
    std::vector<TBytes> Records;
    TBytes Tail;
  };

  static std::optional<TModel> Parse(const std::uint8_t* data, std::size_t size) {
    if (size < kHeaderBytes) return std::nullopt;
    Initialise();
    InstallPictureCodecs();
    static const std::unique_ptr<TOPFSystem> ps = BaseCase();
    TKyForm window(std::array<float, 4>{0, 100, 0, 100}, ps.get());
    window.Objects().Loading = true;
    TModel model;
    model.Header.assign(data, data + kHeaderBytes);
    TKyMemoryViewStream stream(data, size);
    stream.SetPosition(static_cast<std::int64_t>(kHeaderBytes));
    TOnelineReader reader(stream);
    bool more = true;
    while (more && reader.Remaining() > 0) {
      const auto at = static_cast<std::size_t>(stream.Position());
      const std::int16_t code = reader.Int16();
      if (reader.Failed()) return std::nullopt;
      more = window.ReadObject(reader, code);
      if (reader.Failed()) return std::nullopt;
      model.Records.emplace_back(data + at, data + stream.Position());
    }
    model.Tail.assign(data + stream.Position(), data + size);
    window.Objects().Loading = false;
    return model;
  }

  static TBytes Write(const TModel& model, TFuzzRandom* disagree) {
    TBytes out = model.Header;
    // Left disagreeing: a record cut short, so that the next one is read from inside it.
    const std::size_t cut = disagree ? Below(*disagree, model.Records.size()) : SIZE_MAX;
    for (std::size_t i = 0; i < model.Records.size(); ++i) {
      const TBytes& record = model.Records[i];
      if (i == cut && record.size() > 2) {
        out.insert(out.end(), record.begin(), record.end() - static_cast<std::ptrdiff_t>(1 + Below(*disagree, record.size() - 2)));
        continue;
      }
      PutBytes(out, record);
    }
    PutBytes(out, model.Tail);
    return out;
  }

  static void Mutate(TModel& model, TFuzzRandom& random, std::size_t room) {
    std::vector<TBytes>& records = model.Records;
    if (records.empty()) {
      MutatePayload(model.Tail, random, room);
      return;
    }
    const std::size_t at = Below(random, records.size());
    TBytes& record = records[at];
    switch (Below(random, 10)) {
      case 0:  // the object again (a second object of one key, on one place)
        if (record.size() <= room) records.insert(records.begin() + static_cast<std::ptrdiff_t>(at) + 1, record);
        break;
      case 1:
        records.erase(records.begin() + static_cast<std::ptrdiff_t>(at));
        break;
      case 2:  // two records change places (an anchor or a link read before its object)
        std::swap(record, records[Below(random, records.size())]);
        break;
      case 3:  // the body read by another record's class
        if (record.size() >= 2) {
          const TBytes& other = records[Below(random, records.size())];
          if (other.size() >= 2) std::copy(other.begin(), other.begin() + 2, record.begin());
        }
        break;
      default: {  // the body's values or bytes, its code kept, mostly its length too
        const std::size_t bytes = record.size();
        MutatePayload(record, random, room, 2);
        if (!OneIn(random, 8)) record.resize(bytes);
        break;
      }
    }
  }

  static void CrossOver(TModel& model, const TModel& other, TFuzzRandom& random) {
    if (other.Records.empty()) return;
    model.Records.insert(model.Records.begin() + static_cast<std::ptrdiff_t>(Below(random, model.Records.size() + 1)),
                         other.Records[Below(random, other.Records.size())]);
  }
};

}  // namespace ky::fuzz
