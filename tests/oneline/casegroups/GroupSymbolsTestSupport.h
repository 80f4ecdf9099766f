// Helpers of the group symbol tests: a record written and read back through a case diagram,
// and what a recording canvas drew.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/KyStream.h"
#include "oneline/Canvas.h"
#include "oneline/OnelineRecord.h"
#include "oneline/caseview/KyForm.h"

namespace ky::groupsymbols_test {

// Writes at the format index and reads back through the window; code receives the code
// written, bytes (when given) the record; null when the read fails or leaves bytes.
inline std::unique_ptr<TScreenObject> RoundTrip(TKyForm& window, TScreenObject& object, int formatIndex,
                                                std::int16_t& code, std::string* bytes = nullptr) {
  TKyMemoryStream stream;
  TOnelineWriter writer(stream);
  window.WriteObjectRecord(writer, object, formatIndex);
  if (bytes) {
    bytes->resize(static_cast<std::size_t>(stream.Size()));
    stream.SetPosition(0);
    stream.Read(bytes->data(), bytes->size());
  }
  stream.SetPosition(0);
  TOnelineReader reader(stream);
  code = reader.Int16();
  bool cont = true;
  auto read = window.CreateObjectFromStream(reader, code, cont);
  if (reader.Failed() || stream.Remaining() != 0) return nullptr;
  return read;
}

inline int Count(const TKyRecordingCanvas& canvas, TKyCanvasCall::Kind kind) {
  return static_cast<int>(
      std::count_if(canvas.Calls.begin(), canvas.Calls.end(), [&](const TKyCanvasCall& c) { return c.What == kind; }));
}

inline std::vector<std::string> Texts(const TKyRecordingCanvas& canvas) {
  std::vector<std::string> texts;
  for (const TKyCanvasCall& c : canvas.Calls)
    if (c.What == TKyCanvasCall::TextRun) texts.push_back(c.Text);
  return texts;
}

}  // namespace ky::groupsymbols_test
