// The time simulation binary file's structure for the fuzzer's mutator
// (fuzz/StructureMutator.h), as analysis/timestep/TSBFile.h lays it out: the version, the
// flags and the save options, the option tags with their values, the time points (time,
// hour, record) and the rest of the file (tie elements, custom results, trailer) as bytes.
// A point's record stores no length: its extent is where the program's own point reader
// stops, read into a scratch list of an empty case.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analysis/timestep/TSBFile.h"
#include "analysis/timestep/TimePoint.h"
#include "analysis/timestep/TimePointList.h"
#include "case/OPFSystem.h"
#include "foundation/KyStream.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/StructureMutator.h"

namespace ky::fuzz {

// Splits a simulation result file into fields that can be changed one at a time, and joins them up
// again. Parse fills a TModel from the input or refuses it, Mutate and CrossOver edit that model
// in place, and Write turns it back into bytes. Parse and Write must agree on the order of the
// fields and on the version and flag conditions, so a change to one needs the same change in the
// other. Record and tail bytes are carried uninterpreted.
struct TTSBStructure {
  struct TOption {
    std::int32_t Tag = 0;
    // The value's bytes; for a text tag the text.
    TBytes Value;
  };
  struct TPoint {
    double Time = 0;
    std::int32_t Hour = 0;
    TBytes Record;
  };
  // Fields that the version or flags leave out of the file keep their defaults here. Mutate can
  // therefore raise the version or set a flag, and Write still has a value to store.
  struct TModel {
    std::int32_t Version = 0;
    std::uint8_t Flags = 0;
    std::int16_t IntermediatePoints = 0;
    std::array<std::uint8_t, 4> SaveOptions{};
    std::int32_t TieIterations = 0;
    std::uint8_t HydroPricing = 0;
    std::vector<TOption> Options;
    std::vector<TPoint> Points;
    TBytes Tail;
  };

  static std::optional<TModel> Parse(const std::uint8_t* data, std::size_t size) {
    TByteCursor in(data, size);
    TModel model;
    if (!in.Get(model.Version) || model.Version < 0 || model.Version > KyTSBCurrentVersion ||
        !in.Get(model.Flags))
      return std::nullopt;
    if ((model.Flags & KyTSBFlagIntermediate) != 0 && !in.Get(model.IntermediatePoints)) return std::nullopt;
    // Version 0 stores no save option, version 1 stores one byte, and later versions store four.
    const std::size_t saveOptions = model.Version >= 2 ? 4 : model.Version >= 1 ? 1 : 0;
    for (std::size_t i = 0; i < saveOptions; ++i)
      if (!in.Get(model.SaveOptions[i])) return std::nullopt;
    if (model.Version >= 4) {
      if (!in.Get(model.TieIterations) || !in.Get(model.HydroPricing)) return std::nullopt;
      // The option list has no count; a zero tag ends it, so zero is never kept as an option.
      for (;;) {
        TOption option;
        if (!in.Get(option.Tag)) return std::nullopt;
        if (option.Tag == 0) break;
        // A positive result is a fixed width in bytes, zero means the tag stands alone, and a
        // negative one means text behind a 16-bit length.
        const int bytes = KyTSBOptionValueBytes(option.Tag);
        if (bytes > 0 && !in.Take(static_cast<std::size_t>(bytes), option.Value)) return std::nullopt;
        if (bytes < 0) {
          std::string text;
          if (!in.Text16(text)) return std::nullopt;
          option.Value.assign(text.begin(), text.end());
        }
        model.Options.push_back(std::move(option));
      }
    }
    std::int32_t points = 0;
    // A point takes at least 13 bytes: 8 of time, 4 of hour and one of record. With 130 bytes
    // left, a count of 11 is refused before any point is read.
    if (!in.Get(points) || points < 0 || static_cast<std::size_t>(points) > in.Remaining() / 13) return std::nullopt;
    Initialise();
    TOPFSystem scratch("Scratch");
    TKyOPFTimePointList list(&scratch);
    // One point serves as reader for the whole loop. What it holds is discarded; only how far it
    // advanced the stream matters.
    TKyOPFTimePoint* reader = list.InsertTimePoint(0.0);
    for (std::int32_t i = 0; i < points; ++i) {
      TPoint point;
      if (!in.Get(point.Time) || !in.Get(point.Hour)) return std::nullopt;
      const std::size_t at = in.Position();
      // The view runs from the record's start to the end of the input, because the record's length
      // is not known until it has been read.
      TKyMemoryViewStream record(data + at, size - at);
      int recordVersion = 0;
      std::string error;
      if (!reader->ReadFromStream(record, recordVersion, &error)) return std::nullopt;
      // The stream's position counts from the record's start, so it is the record's length. Taking
      // that many bytes also moves the cursor to the next point.
      if (!in.Take(static_cast<std::size_t>(record.Position()), point.Record)) return std::nullopt;
      model.Points.push_back(std::move(point));
    }
    in.Take(in.Remaining(), model.Tail);
    return model;
  }

  // With a null disagree, the counts written match the data.
  static TBytes Write(const TModel& model, TFuzzRandom* disagree) {
    // The one count left disagreeing: the point count, or a text option's length.
    const bool wrongPoints = disagree && (model.Options.empty() || OneIn(*disagree, 2));
    // SIZE_MAX equals no option index, so every text length stays true when the point count is the
    // one chosen.
    const std::size_t wrongText = disagree && !wrongPoints ? Below(*disagree, model.Options.size()) : SIZE_MAX;
    // The offset is 1 to 4 up or down. Three points with an offset of -4 are written as a count of
    // -1, which Parse refuses.
    const std::int32_t by = disagree ? (OneIn(*disagree, 2) ? 1 : -1) * static_cast<std::int32_t>(1 + Below(*disagree, 4)) : 0;
    TBytes out;
    PutValue(out, model.Version);
    PutValue(out, model.Flags);
    if ((model.Flags & KyTSBFlagIntermediate) != 0) PutValue(out, model.IntermediatePoints);
    const std::size_t saveOptions = model.Version >= 2 ? 4 : model.Version >= 1 ? 1 : 0;
    out.insert(out.end(), model.SaveOptions.begin(), model.SaveOptions.begin() + static_cast<std::ptrdiff_t>(saveOptions));
    if (model.Version >= 4) {
      PutValue(out, model.TieIterations);
      PutValue(out, model.HydroPricing);
      for (std::size_t i = 0; i < model.Options.size(); ++i) {
        const TOption& option = model.Options[i];
        PutValue(out, option.Tag);
        if (KyTSBOptionValueBytes(option.Tag) >= 0) {
          PutBytes(out, option.Value);
        } else {
          const std::size_t length = std::min<std::size_t>(option.Value.size(), 0xFFFF);
          // Only the stored length shifts, not the bytes that follow. The sum wraps to 16 bits:
          // length 2 with offset -3 is stored as 65535.
          PutValue(out, static_cast<std::uint16_t>(length + static_cast<std::size_t>(wrongText == i ? by : 0)));
          out.insert(out.end(), option.Value.begin(), option.Value.begin() + static_cast<std::ptrdiff_t>(length));
        }
      }
      PutValue(out, std::int32_t{0});
    }
    PutValue(out, static_cast<std::int32_t>(static_cast<std::int32_t>(model.Points.size()) + (wrongPoints ? by : 0)));
    for (const TPoint& point : model.Points) {
      PutValue(out, point.Time);
      PutValue(out, point.Hour);
      PutBytes(out, point.Record);
    }
    PutBytes(out, model.Tail);
    return out;
  }

  // Actions 0 to 5 edit a point. In a model without points they fall through to the second
  // switch's default and change the tail instead. The room argument limits how many bytes an edit
  // may add.
  static void Mutate(TModel& model, TFuzzRandom& random, std::size_t room) {
    std::vector<TPoint>& points = model.Points;
    const std::size_t action = Below(random, 14);
    if (action < 6 && !points.empty()) {
      const std::size_t at = Below(random, points.size());
      TPoint& point = points[at];
      switch (action) {
        case 0:  // the point again (a second point of one time)
          // The 12 bytes are the copy's time and hour, so a 100-byte record needs 112 bytes of
          // room. The insertion may move the vector's storage, so point must not be used
          // afterwards.
          if (point.Record.size() + 12 <= room) points.insert(points.begin() + static_cast<std::ptrdiff_t>(at) + 1, point);
          break;
        case 1:
          points.erase(points.begin() + static_cast<std::ptrdiff_t>(at));
          break;
        case 2:  // another point's time: the points are matched by time
          point.Time = OneIn(random, 2) ? points[Below(random, points.size())].Time : point.Time + 1.0;
          break;
        case 3:
          // Either zero or a value from -12 to 35.
          point.Hour = OneIn(random, 2) ? 0 : static_cast<std::int32_t>(Below(random, 48)) - 12;
          break;
        default:  // the record's bytes, its values mostly
          MutatePayload(point.Record, random, room);
          break;
      }
      return;
    }
    switch (action) {
      case 6:
        // The options stay in the model when the version drops below 4; Write just leaves them
        // out.
        model.Version = static_cast<std::int32_t>(Below(random, KyTSBCurrentVersion + 1));
        break;
      case 7:
        model.Flags = static_cast<std::uint8_t>(model.Flags ^ (1U << Below(random, 4)));
        break;
      case 8: {  // a tag added: one the file holds, or any tag of a value type
        TOption option;
        if (!model.Options.empty() && OneIn(random, 2)) {
          option = model.Options[Below(random, model.Options.size())];
        } else {
          // Gives tags from 1000 to 7015: draws of 2 and 5 make 3005.
          option.Tag = static_cast<std::int32_t>(1000 * (1 + Below(random, 7)) + Below(random, 16));
          const int bytes = KyTSBOptionValueBytes(option.Tag);
          option.Value.assign(static_cast<std::size_t>(bytes > 0 ? bytes : 1 + Below(random, 8)), 0);
        }
        model.Options.insert(model.Options.begin() + static_cast<std::ptrdiff_t>(Below(random, model.Options.size() + 1)),
                             std::move(option));
        break;
      }
      case 9:
        if (!model.Options.empty()) model.Options.erase(model.Options.begin() + static_cast<std::ptrdiff_t>(Below(random, model.Options.size())));
        break;
      case 10:
      case 11:
        if (!model.Options.empty()) {
          TOption& option = model.Options[Below(random, model.Options.size())];
          const std::size_t width = option.Value.size();
          MutateBytes(option.Value, std::min<std::size_t>(width + room, 256));
          // A value of a fixed width keeps it.
          if (KyTSBOptionValueBytes(option.Tag) > 0) option.Value.resize(width);
        }
        break;
      default:  // the ties, the custom results and the trailer
        MutatePayload(model.Tail, random, room);
        break;
    }
  }

  // Either copies one of the other model's points to a random place, the end included, or replaces
  // the whole tail. An empty tail is taken only when the other model has no points.
  static void CrossOver(TModel& model, const TModel& other, TFuzzRandom& random) {
    if (!other.Points.empty() && (other.Tail.empty() || OneIn(random, 2))) {
      const TPoint& taken = other.Points[Below(random, other.Points.size())];
      model.Points.insert(model.Points.begin() + static_cast<std::ptrdiff_t>(Below(random, model.Points.size() + 1)),
                          taken);
    } else {
      model.Tail = other.Tail;
    }
  }
};

}  // namespace ky::fuzz
