// The case-side record of a paused transient-stability run, so that the run can be saved
// with the case and resumed after the case is opened again: the engine's clock and
// counters, its integration states, the bus voltages, the elements whose status differs
// from the start or that carry a fault, and the contents of every pure time-delay block.
//
// The snapshot stream (little-endian): the layout (uint16: 0 the first layout, 1 with the
// angle shift; a layout above 1 is refused); start time and present time (int32
// microseconds, int32 minutes each); run state byte; the time of the last run-state change
// (float64 days); time step (int32 microseconds); step mode byte; step count, applied event
// count and state count (int32 each); from layout 1 the engine's total angle shift (float64
// radians, finite); the states, the bus voltage magnitudes and the bus voltage angles (each
// an int32 count and its float64 values); then sections, each a uint16 tag and an int32
// count, ended by tag 0 without count:
//   1000 buses: number int32, enabled byte, faulted byte, fault admittance (two float64);
//   1100 loads and 1200 generators: bus number int32, id (int16 length and text), enabled;
//   1300 AC lines: from and to numbers (int32), circuit (int16 length and text), enabled,
//        faulted, fault admittance, fault location (float64);
//   2000 delay blocks: held value float64, point count int32, per point value float64 and
//        time (two int32);
//   1001 (read, never written): count pairs of float64, kept.
// Every count is bounded by the bytes left; a damaged stream leaves the snapshot cleared.
// The engine's side (taking a snapshot of a live engine, applying one to a fresh engine) is
// stability/run/TSSnapShotEngine.h.
#pragma once

#include <complex>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/DateTime.h"

namespace ky {

class TKyStream;

struct TTSSnapShotBus {
  bool Enabled = true;
  std::int32_t Number = 0;
  bool Faulted = false;
  std::complex<double> FaultAdmittance;
};

// A generator or a load.
struct TTSSnapShotBusShunt {
  bool Enabled = true;
  std::int32_t Number = 0;
  std::string Id;  // at most two characters
};

struct TTSSnapShotACLine {
  bool Enabled = true;
  // The end open while the line is in service: 0 none, 1 from, 2 to (the record's enabled
  // byte carries it as 1 + 2 x the end).
  std::uint8_t OpenEnd = 0;
  std::int32_t From = 0, To = 0;
  std::string Circuit;  // at most two characters
  bool Faulted = false;
  std::complex<double> FaultAdmittance;
  double FaultLocation = 0;
};

struct TTSDelayBlockTimePoint {
  double Value = 0;
  MinuteMicroTime Time;
};

struct TTSDelayBlockState {
  double HeldValue = 0;
  std::vector<TTSDelayBlockTimePoint> Points;
  std::int32_t BlockIndex = 0;  // 1-based in the integrator's delay-block list
};

// The layout this program writes.
inline constexpr std::uint16_t KyTSSnapShotLayout = 1;

class TTSSnapShot {
 public:
  void Clear();
  // Clears, then reads the snapshot stream; false with the reason (and cleared) when it is
  // damaged.
  bool ReadFromStream(TKyStream& stream, int version, std::string& errorText);
  // Writes the snapshot stream of what the snapshot holds (sections only when not empty;
  // section 1001 is never written).
  bool WriteToStream(TKyStream& stream, int version) const;
  bool HoldsPausedRun() const { return RunState == 3; }

  MinuteMicroTime StartTime, PresentTime;
  std::uint8_t RunState = 1;
  double StateChangeTime = 0;
  std::int32_t TimeStep = 0;
  std::uint8_t StepMode = 0;
  std::int32_t StepCount = 0;
  std::int32_t AppliedEventCount = 0;
  std::int32_t StateCount = 0;
  // The angle the engine has turned the whole system by since the start of the run (the
  // bus voltages are held turned): what the measurements that follow the unturned angles
  // need to go on without a jump. 0 from a snapshot of the first layout.
  double TotalAngleShift = 0;
  std::vector<double> States, BusVoltageMagnitudes, BusVoltageAngles;
  std::vector<TTSSnapShotBus> Buses;
  std::vector<TTSSnapShotBusShunt> Loads, Generators;
  std::vector<TTSSnapShotACLine> ACLines;
  std::vector<TTSDelayBlockState> DelayBlocks;
  std::vector<double> ExtraPairsA, ExtraPairsB;
};

}  // namespace ky
