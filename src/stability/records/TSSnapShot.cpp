/*
 * Reads and writes a run's snapshot as a tagged binary stream. A layout number and the fixed run
 * values come first, then three counted lists of doubles (states, bus voltage magnitudes and
 * angles), then sections that each open with a tag and a count, and last an end tag. The reader
 * and the writer spell out the same field order separately, so a change to one needs the same
 * change in the other. Both carry a failure along in a helper object, and the result is judged
 * once at the end.
 */
#include "stability/records/TSSnapShot.h"

#include <cmath>

#include "foundation/KyStream.h"
#include "stability/records/TSStreamReader.h"

namespace ky {

namespace {

// These numbers are part of the stored form: a snapshot already written is read by them, and a tag
// the reader does not list fails the whole read.
enum : std::uint16_t {
  kTagEnd = 0,
  kTagBuses = 1000,
  kTagExtraPairs = 1001,
  kTagLoads = 1100,
  kTagGenerators = 1200,
  kTagACLines = 1300,
  kTagDelayBlocks = 2000,
};

// The snapshot's own items over the stability streams' reader.
class TReader : public TTSStreamReader {
 public:
  using TTSStreamReader::TTSStreamReader;
  // An int32 count followed by that many doubles; 8 is the size of one value in the stream.
  std::vector<double> Doubles(const char* what) {
    std::vector<double> v(static_cast<std::size_t>(Count(8, what)));
    for (double& d : v) d = Value<double>(what);
    return v;
  }
  // An int16 length and its text, of which the first two characters are kept.
  std::string Id(const char* what) { return Text(Value<std::int16_t>(what), what).substr(0, 2); }
  // The real part is read into a local first, which fixes the order of the two reads to that of
  // the writer.
  std::complex<double> Complex(const char* what) {
    const double re = Value<double>(what);
    return {re, Value<double>(what)};
  }
};

// After the first write that fails, ok_ stays false and later calls write nothing, so callers need
// to test Ok() only once, after the last item.
class TWriter {
 public:
  explicit TWriter(TKyStream& s) : s_(s) {}
  bool Ok() const { return ok_; }
  // The argument's type decides the width in the stream. Sizes are therefore cast to int32 or
  // int16 before the call, to match what the reader takes.
  template <class T>
  void Put(const T& v) {
    ok_ = ok_ && s_.WriteValue(v);
  }
  void Time(const MinuteMicroTime& t) {
    Put(t.Micros);
    Put(t.Minutes);
  }
  void Doubles(const std::vector<double>& v) {
    Put(static_cast<std::int32_t>(v.size()));
    for (double d : v) Put(d);
  }
  // The length written is that of the cut text: "ABC" goes out as 2 and "AB", an empty ID as 0
  // with no characters.
  void Id(const std::string& id) {
    const std::string text = id.substr(0, 2);
    Put(static_cast<std::int16_t>(text.size()));
    ok_ = ok_ && s_.WriteExact(text.data(), text.size());
  }
  void Complex(const std::complex<double>& c) {
    Put(c.real());
    Put(c.imag());
  }
  void Section(std::uint16_t tag, std::size_t count) {
    Put(tag);
    Put(static_cast<std::int32_t>(count));
  }

 private:
  TKyStream& s_;
  bool ok_ = true;
};

std::uint8_t Byte(bool b) { return b ? 1 : 0; }

}  // namespace

// RunState is set after the assignment, which would otherwise overwrite it with the default.
void TTSSnapShot::Clear() {
  *this = TTSSnapShot();
  RunState = 1;
}

// The int argument is not used; the layout word in the stream decides what is read. Values are
// gathered in a local snapshot and moved here only when all of it was read, so a damaged stream
// leaves this object cleared, not half filled and not with its earlier content.
bool TTSSnapShot::ReadFromStream(TKyStream& stream, int, std::string& errorText) {
  Clear();
  TTSSnapShot s;
  TReader r(stream);
  const auto layout = r.Value<std::uint16_t>("the layout");
  if (r.Ok() && layout > KyTSSnapShotLayout)
    r.Fail("layout " + std::to_string(layout) + ", which this program does not know,");
  s.StartTime = r.Time("the start time");
  s.PresentTime = r.Time("the present time");
  s.RunState = r.Value<std::uint8_t>("the run state");
  s.StateChangeTime = r.Value<double>("the state change time");
  s.TimeStep = r.Value<std::int32_t>("the time step");
  s.StepMode = r.Value<std::uint8_t>("the step mode");
  s.StepCount = r.Value<std::int32_t>("the step count");
  s.AppliedEventCount = r.Value<std::int32_t>("the applied event count");
  s.StateCount = r.Value<std::int32_t>("the state count");
  // Layout 0 has no angle shift, so the member's default stays. Infinity and NaN are refused.
  if (layout >= 1) {
    s.TotalAngleShift = r.Value<double>("the angle shift");
    if (r.Ok() && !std::isfinite(s.TotalAngleShift)) r.Fail("an angle shift that is not a number");
  }
  s.States = r.Doubles("states");
  s.BusVoltageMagnitudes = r.Doubles("bus voltage magnitudes");
  s.BusVoltageAngles = r.Doubles("bus voltage angles");
  // Sections are accepted in any order, and one that is absent leaves its list empty.
  while (r.Ok()) {
    const std::uint16_t tag = r.Value<std::uint16_t>("a section tag");
    if (!r.Ok() || tag == kTagEnd) break;
    switch (tag) {
      case kTagBuses: {
        // The smallest entry in bytes: 4 for the number, 1 + 1 for the flags and 16 for the
        // admittance make 22.
        const std::int32_t n = r.Count(22, "buses");
        for (std::int32_t i = 0; i < n && r.Ok(); ++i) {
          TTSSnapShotBus b;
          b.Number = r.Value<std::int32_t>("a bus");
          b.Enabled = r.Value<std::uint8_t>("a bus") != 0;
          b.Faulted = r.Value<std::uint8_t>("a bus") != 0;
          b.FaultAdmittance = r.Complex("a bus");
          s.Buses.push_back(b);
        }
        break;
      }
      case kTagLoads:
      case kTagGenerators: {
        // 4 for the number, 2 for the length of an empty ID and 1 for the flag make 7.
        const std::int32_t n = r.Count(7, tag == kTagLoads ? "loads" : "generators");
        auto& list = tag == kTagLoads ? s.Loads : s.Generators;
        for (std::int32_t i = 0; i < n && r.Ok(); ++i) {
          TTSSnapShotBusShunt d;
          d.Number = r.Value<std::int32_t>("a device");
          d.Id = r.Id("device id");
          d.Enabled = r.Value<std::uint8_t>("a device") != 0;
          list.push_back(d);
        }
        break;
      }
      case kTagACLines: {
        // 4 + 4 for the buses, 2 for an empty circuit's length, 1 + 1 for the flags, 16 for the
        // admittance and 8 for the location make 36.
        const std::int32_t n = r.Count(36, "AC lines");
        for (std::int32_t i = 0; i < n && r.Ok(); ++i) {
          TTSSnapShotACLine l;
          l.From = r.Value<std::int32_t>("an AC line");
          l.To = r.Value<std::int32_t>("an AC line");
          l.Circuit = r.Id("AC line circuit");
          const std::uint8_t enabled = r.Value<std::uint8_t>("an AC line");
          l.Enabled = enabled != 0;
          // One byte holds both the status and the open end: 0 is disabled, 3 is open end 1, 5 is
          // open end 2, and any other value is enabled with no open end.
          l.OpenEnd = enabled == 3 ? 1 : enabled == 5 ? 2 : 0;
          l.Faulted = r.Value<std::uint8_t>("an AC line") != 0;
          l.FaultAdmittance = r.Complex("an AC line");
          l.FaultLocation = r.Value<double>("an AC line");
          s.ACLines.push_back(l);
        }
        break;
      }
      case kTagDelayBlocks: {
        const std::int32_t n = r.Count(12, "delay blocks");
        for (std::int32_t i = 0; i < n && r.Ok(); ++i) {
          TTSDelayBlockState d;
          // The index is not in the stream; it is the 1-based position in the section, so the
          // order of the blocks matters.
          d.BlockIndex = i + 1;
          d.HeldValue = r.Value<double>("a delay block");
          const std::int32_t points = r.Count(16, "delay block points");
          for (std::int32_t p = 0; p < points && r.Ok(); ++p) {
            TTSDelayBlockTimePoint point;
            point.Value = r.Value<double>("a delay block point");
            point.Time = r.Time("a delay block point");
            d.Points.push_back(point);
          }
          s.DelayBlocks.push_back(std::move(d));
        }
        break;
      }
      case kTagExtraPairs: {
        const std::int32_t n = r.Count(16, "pairs");
        for (std::int32_t i = 0; i < n && r.Ok(); ++i) {
          s.ExtraPairsA.push_back(r.Value<double>("a pair"));
          s.ExtraPairsB.push_back(r.Value<double>("a pair"));
        }
        break;
      }
      // A section carries a count but no byte length, so an unknown one cannot be skipped.
      default: r.Fail("section " + std::to_string(tag) + ", which this program does not know,");
    }
  }
  if (!r.Ok()) {
    errorText = "The snapshot is damaged: " + r.Failure() + ".";
    return false;
  }
  *this = std::move(s);
  return true;
}

bool TTSSnapShot::WriteToStream(TKyStream& stream, int) const {
  TWriter w(stream);
  w.Put(KyTSSnapShotLayout);
  w.Time(StartTime);
  w.Time(PresentTime);
  w.Put(RunState);
  w.Put(StateChangeTime);
  w.Put(TimeStep);
  w.Put(StepMode);
  w.Put(StepCount);
  w.Put(AppliedEventCount);
  w.Put(StateCount);
  w.Put(TotalAngleShift);
  w.Doubles(States);
  w.Doubles(BusVoltageMagnitudes);
  w.Doubles(BusVoltageAngles);
  if (!Buses.empty()) {
    w.Section(kTagBuses, Buses.size());
    for (const TTSSnapShotBus& b : Buses) {
      w.Put(b.Number);
      w.Put(Byte(b.Enabled));
      w.Put(Byte(b.Faulted));
      w.Complex(b.FaultAdmittance);
    }
  }
  // Loads and generators share one entry form and differ only in the tag.
  const std::pair<std::uint16_t, const std::vector<TTSSnapShotBusShunt>*> devices[] = {{kTagLoads, &Loads},
                                                                                       {kTagGenerators, &Generators}};
  for (const auto& [tag, list] : devices) {
    if (list->empty()) continue;
    w.Section(tag, list->size());
    for (const TTSSnapShotBusShunt& d : *list) {
      w.Put(d.Number);
      w.Id(d.Id);
      w.Put(Byte(d.Enabled));
    }
  }
  if (!ACLines.empty()) {
    w.Section(kTagACLines, ACLines.size());
    for (const TTSSnapShotACLine& l : ACLines) {
      w.Put(l.From);
      w.Put(l.To);
      w.Id(l.Circuit);
      // The inverse of the reader's decoding: OpenEnd 2 gives 1 + 2 * 2 = 5. A disabled line is
      // written as 0, which drops its OpenEnd.
      w.Put(static_cast<std::uint8_t>(l.Enabled ? 1 + 2 * (l.OpenEnd == 1 || l.OpenEnd == 2 ? l.OpenEnd : 0) : 0));
      w.Put(Byte(l.Faulted));
      w.Complex(l.FaultAdmittance);
      w.Put(l.FaultLocation);
    }
  }
  if (!DelayBlocks.empty()) {
    w.Section(kTagDelayBlocks, DelayBlocks.size());
    for (const TTSDelayBlockState& d : DelayBlocks) {
      w.Put(d.HeldValue);
      w.Put(static_cast<std::int32_t>(d.Points.size()));
      for (const TTSDelayBlockTimePoint& p : d.Points) {
        w.Put(p.Value);
        w.Time(p.Time);
      }
    }
  }
  // Written even when no section came before it, because the reader's loop ends normally only at
  // this tag.
  w.Put(std::uint16_t{kTagEnd});
  return w.Ok();
}

}  // namespace ky
