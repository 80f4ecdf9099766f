// Reading a model record that travels behind its size inside a load or DC line record: the
// model is made by its id, reads its own layout, and the bytes it used are checked against
// the size (0 means "read by layout"); an id without a model is skipped by the size.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "stability/engine/EngineHelpers.h"
#include "stability/engine/Integrator.h"

namespace ky {

// The model, or null: the reader failed (a damaged stream), the id is unknown (skipped by
// its size with one line per id), or the record did not read its size (skipped, logged).
template <class M, class Make>
std::unique_ptr<M> ReadSizedModelRecord(TTxReader& reader, int version, std::int16_t id, std::int64_t size,
                                        const std::string& kind, Make make, TTxMessages& log,
                                        std::int64_t leadBytes = 0) {
  // A size may also count the leadBytes the entry read ahead of the record (the case side
  // counts a load model's owner fields in it): both readings are accepted.
  if (leadBytes > 0 && size >= leadBytes && reader.Ok()) {
    const std::int64_t at = reader.Position();
    std::unique_ptr<M> probe = make(id);
    if (probe != nullptr) {
      probe->ReadRecord(reader, version);
      const bool fits = reader.Ok() && reader.Position() - at == size - leadBytes;
      reader.ResetTo(at);
      if (fits) size -= leadBytes;
    }
  }
  if (reader.Failed()) return nullptr;
  if (size < 0 || size > reader.Left()) {
    reader.Fail("the size of " + kind + " record " + std::to_string(id) + " is out of range");
    return nullptr;
  }
  const std::int64_t start = reader.Position();
  std::unique_ptr<M> model = make(id);
  if (model == nullptr) {
    if (size == 0) {
      reader.Fail(kind + " id " + std::to_string(id) + " is unknown and its record carries no size");
      return nullptr;
    }
    reader.Skip(size, "an unknown model record");
    const std::string text = "Unknown " + kind + " id " + std::to_string(id) + " skipped by its size";
    if (std::find(log.begin(), log.end(), text) == log.end()) log.push_back(text);
    return nullptr;
  }
  model->ReadRecord(reader, version);
  if (size > 0 && (reader.Failed() || reader.Position() - start != size)) {
    log.push_back(kind + " " + model->ModelName() + " did not read its record of " + std::to_string(size) +
                  " bytes; the record is skipped");
    reader.ResetTo(start + size);
    return nullptr;
  }
  return reader.Ok() ? std::move(model) : nullptr;
}

}  // namespace ky
