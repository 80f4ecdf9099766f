// Writes engine input streams for the engine tests, field by field in the layout the
// engine reads: header, options, sections and trailer.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/KyStream.h"

namespace ky::test {

// Reads built bytes into an engine (any class with the engine's stream reader); false when
// it refuses them.
template <class Engine>
bool ReadStream(Engine& engine, const std::vector<std::uint8_t>& bytes) {
  TKyMemoryStream s;
  s.Write(bytes.data(), bytes.size());
  s.SetPosition(0);
  int status = 0;
  return engine.ReadTxInputStream(s, status);
}

class TTxStreamBuilder {
 public:
  std::vector<std::uint8_t> Bytes;

  template <class T>
  TTxStreamBuilder& Put(T value) {
    std::uint8_t b[sizeof(T)];
    std::memcpy(b, &value, sizeof(T));
    Bytes.insert(Bytes.end(), b, b + sizeof(T));
    return *this;
  }
  TTxStreamBuilder& I16(std::int16_t v) { return Put(v); }
  TTxStreamBuilder& U16(std::uint16_t v) { return Put(v); }
  TTxStreamBuilder& I32(std::int32_t v) { return Put(v); }
  TTxStreamBuilder& Single(float v) { return Put(v); }
  TTxStreamBuilder& Double(double v) { return Put(v); }
  TTxStreamBuilder& Byte(std::uint8_t v) { return Put(v); }
  TTxStreamBuilder& Time(std::int32_t micros, std::int32_t minutes = 0) { return I32(micros).I32(minutes); }
  TTxStreamBuilder& Text16(const std::string& s) {
    U16(static_cast<std::uint16_t>(s.size()));
    Bytes.insert(Bytes.end(), s.begin(), s.end());
    return *this;
  }
  TTxStreamBuilder& TextI16(const std::string& s) {
    I16(static_cast<std::int16_t>(s.size()));
    Bytes.insert(Bytes.end(), s.begin(), s.end());
    return *this;
  }
  TTxStreamBuilder& Utf8(const std::string& s) {
    I32(static_cast<std::int32_t>(s.size()));
    Bytes.insert(Bytes.end(), s.begin(), s.end());
    return *this;
  }

  TTxStreamBuilder& Header(std::int32_t version, bool initOnly = false) {
    for (std::uint8_t b : {0x3E, 0x5F, 0x61, 0x63}) Byte(b);
    I32(version).I32(initOnly ? 1 : 0).U16(1);
    return Text16("Transient Stability Development Format -- Not Supported");
  }
  // A run from 0 to endMicros with a step of stepMicros, 60 Hz on 100 MVA.
  TTxStreamBuilder& RunOptions(std::int32_t stepMicros, std::int32_t endMicros, std::int32_t endMinutes = 0) {
    U16(1000).Single(60.0F);
    U16(1001).Single(100.0F);
    U16(3000).I32(stepMicros);
    U16(7002).Double(1e8);
    U16(9000).Time(0);
    U16(9001).Time(endMicros, endMinutes);
    return *this;
  }
  TTxStreamBuilder& EndOptions() { return U16(0); }
  TTxStreamBuilder& Section(std::uint16_t code, std::int32_t count) { return U16(code).I32(count).U16(0); }
  TTxStreamBuilder& Island(std::int32_t number, std::int32_t slack = 0) {
    return I16(1).I32(number).I16(0).I32(slack);
  }
  TTxStreamBuilder& Group(std::int32_t number) { return I16(1).I32(number).I16(0); }
  TTxStreamBuilder& Bus(std::int32_t number, const std::string& name, std::int32_t island, std::int32_t area,
                        std::int32_t zone, float kv, double vre, double vim, std::int16_t flags = 0) {
    I16(1).I32(number).TextI16(name).I32(island).I32(area).I32(zone);
    Single(kv).Single(0.0F).Single(0.0F).Double(vre).Double(vim).I32(0).I32(0).I16(flags);
    if (flags & 2) Single(0.1F).Single(0.2F);
    if (flags & 4) Single(0.3F).Single(0.4F);
    return *this;
  }
  // A bus frequency measurement record (dynamic model header, then the bus number).
  TTxStreamBuilder& FreqModel(std::int32_t bus) { return I16(1).I32(bus).TextI16("").I32(bus); }
  TTxStreamBuilder& EndSections() { return U16(0); }
  // An event section of bus events (version 211 and later).
  struct TEvent {
    std::int32_t Micros;
    std::int32_t Bus;
    std::uint8_t Action;
    bool Enabled = true;
  };
  TTxStreamBuilder& Events(const std::vector<TEvent>& events, std::int32_t version) {
    U16(1000).I32(static_cast<std::int32_t>(events.size())).U16(0);
    for (const TEvent& e : events) {
      if (version >= 207) U16(e.Enabled ? 1 : 0);
      Time(e.Micros).Byte(1).I32(e.Bus).I32(0).Text16("").Byte(e.Action).Double(0).Double(0).Double(0);
      if (version >= 211) I16(0).I32(0);
    }
    return *this;
  }
  TTxStreamBuilder& EndTrailer() { return U16(0); }
};

}  // namespace ky::test
