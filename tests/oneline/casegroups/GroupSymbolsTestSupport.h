// Helpers of the group symbol tests: what a recording canvas drew.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "oneline/Canvas.h"

namespace ky::groupsymbols_test {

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
