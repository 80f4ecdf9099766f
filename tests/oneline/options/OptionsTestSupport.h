// Helpers of the display-set tests: little-endian record bytes built by hand from the
// record tables, and a log that keeps its lines.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "oneline/ScreenObjectStyle.h"
#include "ui/LogSink.h"

namespace ky::test {

struct TBytes {
  std::vector<std::uint8_t> b;
  TBytes& U8(std::uint8_t v) {
    b.push_back(v);
    return *this;
  }
  TBytes& I16(std::int16_t v) { return Raw(&v, 2); }
  TBytes& I32(std::int32_t v) { return Raw(&v, 4); }
  TBytes& F32(float v) { return Raw(&v, 4); }
  TBytes& F64(double v) { return Raw(&v, 8); }
  TBytes& Text(const char* s) {
    I16(static_cast<std::int16_t>(std::strlen(s)));
    return Raw(s, std::strlen(s));
  }
  TBytes& Raw(const void* p, std::size_t n) {
    const auto* c = static_cast<const std::uint8_t*>(p);
    b.insert(b.end(), c, c + n);
    return *this;
  }
  // A colour map record (versions 2 and later) with the given points.
  TBytes& Map(bool discrete, std::uint8_t marker, const std::vector<TScalarColorPoint>& points) {
    Text("").F32(0).I32(0).U8(discrete ? 2 : 0).U8(0).U8(0).U8(0).U8(0).U8(marker);
    I32(static_cast<std::int32_t>(points.size()));
    for (const TScalarColorPoint& p : points) F32(p.Percent).I32(p.Red).I32(p.Green).I32(p.Blue).F32(p.Scalar);
    return *this;
  }
};

class TLinesLog : public IKyLogSink {
 public:
  void AddLine(const WideString& text, bool) override { lines.push_back(text); }
  void AddLineEx(const WideString& text, std::int32_t, std::int32_t, bool) override { lines.push_back(text); }
  void RaiseNestingLevel() override {}
  void LowerNestingLevel() override {}
  void AppendToLastLine(const WideString&, bool) override {}
  std::vector<WideString> lines;
};

}  // namespace ky::test
