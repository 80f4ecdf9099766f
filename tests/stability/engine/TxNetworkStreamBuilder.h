// Records of the engine's network sections for the engine tests: loads with their model
// entries, AC lines, DC lines and multi-terminal DC lines, written field by field in the
// layout the engine reads (beside TxStreamBuilder.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "stability/engine/TxStreamBuilder.h"

namespace ky::test {

// The header of a bus-device model record (stream version 181 and later).
inline TTxStreamBuilder ModelHeader(std::int32_t bus, const std::string& id = "1") {
  TTxStreamBuilder m;
  m.I16(1).I32(bus).TextI16(id).I16(0).I32(0).I32(0);
  return m;
}

// One model entry of a load: place, id, size, owner kind 0, then the model record.
struct TTxLoadModelEntry {
  std::int16_t Place = 1;
  std::int16_t Id = 5004;
  std::vector<float> Values{};  // after the model header
  bool WrongSize = false;
};

inline void PutLoad(TTxStreamBuilder& b, std::int32_t bus, const std::string& id, float p0, float q0,
                    const std::vector<TTxLoadModelEntry>& entries, std::int32_t version = 230, bool enabled = true) {
  b.I16(enabled ? 1 : 0).I32(bus).Text16(id).Single(p0).Single(q0);
  for (const TTxLoadModelEntry& e : entries) {
    b.I16(e.Place);
    if (e.Place < 0) continue;
    TTxStreamBuilder m = ModelHeader(bus, id);
    for (float v : e.Values) m.Single(v);
    const auto size = static_cast<std::int32_t>(m.Bytes.size()) + (e.WrongSize ? 4 : 0);
    b.I16(e.Id);
    if (version < 230)
      b.I16(static_cast<std::int16_t>(size));
    else
      b.I32(size);
    b.I16(0);
    b.Bytes.insert(b.Bytes.end(), m.Bytes.begin(), m.Bytes.end());
    if (e.WrongSize) b.I32(0);
  }
  b.I16(0);
}

// A ZIP entry from its stream order Pz, Qz, Pi, Qi, Pp, Qp.
inline TTxLoadModelEntry ZipEntry(float pz, float qz, float pi, float qi, float pp, float qp) {
  return {1, 5004, {pz, qz, pi, qi, pp, qp}};
}

struct TTxLineRecord {
  std::int32_t From = 0, To = 0;
  std::string Circuit = "1";
  float R = 0.0F, X = 0.1F, B = 0.0F;
  float G = 0.0F;
  float ShuntGf = 0.0F, ShuntBf = 0.0F, ShuntGt = 0.0F, ShuntBt = 0.0F;
  float Tap = 1.0F;
  float Phase = 0.0F;
  bool Enabled = true;
};

inline void PutLine(TTxStreamBuilder& b, const TTxLineRecord& l) {
  b.I16(l.Enabled ? 1 : 0).I32(l.From).I32(l.To);
  b.Byte(static_cast<std::uint8_t>(l.Circuit.size()));
  for (std::size_t i = 0; i < 2; ++i) b.Byte(i < l.Circuit.size() ? static_cast<std::uint8_t>(l.Circuit[i]) : 0);
  b.Single(l.R).Single(l.X).Single(l.B);
  b.Byte(1 | 2 | 4 | 8 | 16 | 32 | 64);
  b.Single(l.G).Single(l.ShuntGf).Single(l.ShuntBf).Single(l.ShuntGt).Single(l.ShuntBt).Single(l.Tap).Single(l.Phase);
  b.Byte(0);
}

struct TTxDCLineRecord {
  std::int32_t Rectifier = 0, Inverter = 0;
  std::uint8_t Id = 1;
  double Pr = 0, Qr = 0, Pi = 0, Qi = 0;
  bool PowerAtRectifier = true;
  bool Fixed = false;
  std::uint8_t Mode = 1;
  float Order = 100.0F;  // MW, or A in mode 2
  float Margin = 0.15F;
  float Rdc = 10.0F, Vsched = 500.0F, Rcomp = 0.0F;
  std::int16_t Nr = 2, Ni = 2;
  float Rcr = 0.0F, Rci = 0.0F, Xcr = 10.0F, Xci = 10.0F;
  float F1r = 230.0F, F1i = 230.0F, F2r = 1.0F, F2i = 1.0F;
  float TapR = 1.0F, TapI = 1.0F, TapAdjR = 1.0F, TapAdjI = 1.0F;
  float AlphaMin = 5.0F, GammaMin = 15.0F;
  std::int16_t ModelId = 0;  // 0: none
  std::vector<float> ModelValues{};
};

inline void PutDCLine(TTxStreamBuilder& b, const TTxDCLineRecord& d) {
  b.I16(1).I32(d.Rectifier).I32(d.Inverter).Byte(d.Id);
  b.Double(d.Pr).Double(d.Qr).Double(d.Pi).Double(d.Qi);
  b.U16(static_cast<std::uint16_t>((d.ModelId != 0 ? 1 : 0) | (d.PowerAtRectifier ? 2 : 0) | (d.Fixed ? 4 : 0)));
  b.Byte(d.Mode).Single(d.Order).Single(d.Margin).Single(d.Rdc).Single(d.Vsched).Single(d.Rcomp).Byte(0);
  b.I16(d.Nr).I16(d.Ni);
  for (float f : {d.Rcr, d.Rci, d.Xcr, d.Xci, d.F1r, d.F1i, d.F2r, d.F2i, d.TapR, d.TapI, d.TapAdjR, d.TapAdjI})
    b.Single(f);
  b.Single(0).Single(0).Double(0).Double(0);
  b.Single(0).Single(d.AlphaMin).Single(0).Single(d.GammaMin);
  if (d.ModelId != 0) {
    TTxStreamBuilder m;
    m.I16(1).I32(d.Rectifier).TextI16("");
    // BPA_D: the integer and single counts of its values, as the case writes them.
    if (d.ModelId == 7010) m.I32(4).I32(static_cast<std::int32_t>(d.ModelValues.size()) - 4);
    for (float v : d.ModelValues) m.Single(v);
    b.I16(d.ModelId).I32(static_cast<std::int32_t>(m.Bytes.size()));
    b.Bytes.insert(b.Bytes.end(), m.Bytes.begin(), m.Bytes.end());
  }
}

struct TTxConverterRecord {
  std::int32_t Bus = 0;
  float P = 0.0F, Q = 0.0F;
};

inline void PutMTDCLine(TTxStreamBuilder& b, std::int16_t number, const std::vector<TTxConverterRecord>& converters) {
  b.I16(1).I16(number).I16(static_cast<std::int16_t>(converters.size()));
  for (const TTxConverterRecord& c : converters) b.I16(1).I32(c.Bus).Single(c.P).Single(c.Q);
}

}  // namespace ky::test
