// A run of the stability engine on case_ACTIVSg10k of the shared data (RAW revision 33) with
// a classical machine (GENCLS, H = 4 s, X'd = 0.3 pu on an MVA base of 1.25 times the unit's
// apparent power and at least 100 MVA, D = 0) at every bus that
// holds generation, the rest of each bus's power flow as a constant-impedance load in the
// bus's shunt (so the direct network solution factorises once per topology), the file's
// voltages as the start: 10 simulated seconds at half a cycle by fourth-order Runge-Kutta,
// with a bolted fault at the middle bus from 1.0 s to 1.1 s. The stream is written once,
// untimed; one iteration reads it, prepares the engine and runs the 10 seconds.
//
// Counters: buses, machines, steps, wall seconds per simulated second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/KyStream.h"
#include "stability/engine/SolutionObject.h"
#include "support/BareKLUNewton.h"
#include "support/RawCase.h"

namespace {

using namespace ky;

struct TWriter {
  std::vector<std::uint8_t> Bytes;
  template <class T>
  TWriter& Put(T v) {
    std::uint8_t b[sizeof(T)];
    std::memcpy(b, &v, sizeof(T));
    Bytes.insert(Bytes.end(), b, b + sizeof(T));
    return *this;
  }
  TWriter& Text(const std::string& s) {
    Put(static_cast<std::int16_t>(s.size()));
    Bytes.insert(Bytes.end(), s.begin(), s.end());
    return *this;
  }
};

struct TRunCase {
  std::vector<std::uint8_t> Stream;
  int Buses = 0;
  int Machines = 0;
};

const TRunCase* Prepared(benchmark::State& state) {
  static TRunCase prepared;
  if (!prepared.Stream.empty()) return &prepared;
  auto raw = ky::bench::ReadRawCase(std::string(KY_SHARED_DATA_DIR) + "/cases/raw/mp_case_ACTIVSg10k_v33.raw", state);
  if (!raw) return nullptr;
  const ky::bench::TBareCase bare = ky::bench::ExtractBareCase(*raw);
  const int n = bare.Size();
  std::vector<ky::bench::TComplex> v(static_cast<std::size_t>(n)), current(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k)
    v[static_cast<std::size_t>(k)] = std::polar(bare.Vm[static_cast<std::size_t>(k)], bare.Va[static_cast<std::size_t>(k)]);
  for (const auto& b : bare.Branches) {
    if (bare.Kind[static_cast<std::size_t>(b.From)] == 0 || bare.Kind[static_cast<std::size_t>(b.To)] == 0) continue;
    current[static_cast<std::size_t>(b.From)] += b.Yff * v[static_cast<std::size_t>(b.From)] + b.Yft * v[static_cast<std::size_t>(b.To)];
    current[static_cast<std::size_t>(b.To)] += b.Ytf * v[static_cast<std::size_t>(b.From)] + b.Ytt * v[static_cast<std::size_t>(b.To)];
  }
  TWriter w;
  for (std::uint8_t b : {0x3E, 0x5F, 0x61, 0x63}) w.Put(b);
  w.Put(std::int32_t{230}).Put(std::int32_t{0}).Put(std::uint16_t{1}).Text("Transient Stability Development Format -- Not Supported");
  w.Put(std::uint16_t{1000}).Put(60.0F).Put(std::uint16_t{1001}).Put(100.0F);
  w.Put(std::uint16_t{3000}).Put(std::int32_t{500}).Put(std::uint16_t{4006}).Put(std::uint8_t{1});
  w.Put(std::uint16_t{5010}).Put(std::uint8_t{0}).Put(std::uint16_t{4017}).Put(std::uint8_t{1});
  w.Put(std::uint16_t{7002}).Put(1e8).Put(std::uint16_t{9000}).Put(0).Put(0);
  w.Put(std::uint16_t{9001}).Put(std::int32_t{10000000}).Put(std::int32_t{0});
  w.Put(std::uint16_t{0});
  w.Put(std::uint16_t{50}).Put(std::int32_t{1}).Put(std::uint16_t{0});
  w.Put(std::int16_t{1}).Put(std::int32_t{1}).Put(std::int16_t{0}).Put(std::int32_t{0});
  w.Put(std::uint16_t{100}).Put(std::int32_t{n}).Put(std::uint16_t{0});
  std::vector<int> machines;
  for (int k = 0; k < n; ++k) {
    const auto i = static_cast<std::size_t>(k);
    const std::int8_t kind = bare.Kind[i];
    // A bus with generation gets a machine that injects what its lines and shunt draw at
    // its voltage; at any other bus a constant impedance takes the lines' current there.
    ky::bench::TComplex y = bare.Shunt[i];
    const bool generating = kind == 2 || kind == 3 || bare.S[i].real() > 0.0;
    if (kind != 0 && generating)
      machines.push_back(k);
    else if (kind != 0)
      y = -current[i] / v[i];
    w.Put(static_cast<std::int16_t>(kind == 0 ? 0 : 1)).Put(std::int32_t{k + 1}).Text("B").Put(std::int32_t{1});
    w.Put(std::int32_t{0}).Put(std::int32_t{0}).Put(230.0F).Put(static_cast<float>(y.real())).Put(static_cast<float>(y.imag()));
    w.Put(v[i].real()).Put(v[i].imag()).Put(std::int32_t{0}).Put(std::int32_t{0}).Put(std::int16_t{0});
  }
  w.Put(std::uint16_t{200}).Put(static_cast<std::int32_t>(machines.size())).Put(std::uint16_t{0});
  for (int k : machines) {
    const auto i = static_cast<std::size_t>(k);
    const ky::bench::TComplex s = v[i] * std::conj(current[i] + bare.Shunt[i] * v[i]);
    w.Put(std::int16_t{1}).Put(std::int32_t{k + 1}).Text("1").Put(static_cast<float>(s.real())).Put(static_cast<float>(s.imag()));
    // An MVA base of 1.25 times the unit's apparent power (at least 100 MVA), so that H and
    // X'd stand for a unit of its size.
    const double mbase = std::max(100.0, 125.0 * std::abs(s));
    w.Put(static_cast<float>(mbase)).Put(0.0F).Put(0.0F).Put(1.0F).Put(std::uint16_t{1});
    TWriter r;
    r.Put(std::int16_t{1}).Put(std::int32_t{k + 1}).Text("1").Put(std::int16_t{0}).Put(std::int32_t{0}).Put(std::int32_t{0});
    r.Put(std::int32_t{0}).Put(4.0F).Put(0.0F).Put(0.0F).Put(0.0F).Put(0.3F).Put(0.0F).Put(std::int32_t{0}).Text("");
    w.Put(std::int16_t{1005}).Put(static_cast<std::int32_t>(r.Bytes.size()));
    w.Bytes.insert(w.Bytes.end(), r.Bytes.begin(), r.Bytes.end());
  }
  w.Put(std::uint16_t{500}).Put(static_cast<std::int32_t>(bare.Branches.size())).Put(std::uint16_t{0});
  int count = 0;
  for (const auto& b : bare.Branches) {
    // As a line without tap: the series part from the coupling (its phase shift from the
    // ratio of the two couplings), the rest of each diagonal as an end shunt.
    const double phi = std::arg(b.Yft / b.Ytf) / 2.0;
    const ky::bench::TComplex ys = -b.Yft * std::polar(1.0, -phi);
    const ky::bench::TComplex z = 1.0 / ys;
    const std::string circuit = std::to_string(++count % 100);
    w.Put(std::int16_t{1}).Put(std::int32_t{b.From + 1}).Put(std::int32_t{b.To + 1});
    w.Put(static_cast<std::uint8_t>(circuit.size()));
    for (std::size_t c = 0; c < 2; ++c) w.Put(static_cast<std::uint8_t>(c < circuit.size() ? circuit[c] : 0));
    w.Put(static_cast<float>(z.real())).Put(static_cast<float>(z.imag())).Put(0.0F);
    w.Put(std::uint8_t{1 | 2 | 4 | 8 | 16 | 32 | 64});
    const ky::bench::TComplex sf = b.Yff - ys;
    const ky::bench::TComplex st = b.Ytt - ys;
    w.Put(0.0F).Put(static_cast<float>(sf.real())).Put(static_cast<float>(sf.imag()));
    w.Put(static_cast<float>(st.real())).Put(static_cast<float>(st.imag())).Put(1.0F);
    w.Put(static_cast<float>(phi * 57.29577951308232)).Put(std::uint8_t{0});
  }
  w.Put(std::uint16_t{0});
  // The fault at the middle bus.
  w.Put(std::uint16_t{1000}).Put(std::int32_t{2}).Put(std::uint16_t{0});
  for (const auto& [micros, action] : {std::pair{1000000, 1}, std::pair{1100000, 4}}) {
    w.Put(std::uint16_t{1}).Put(std::int32_t{micros}).Put(std::int32_t{0}).Put(std::uint8_t{1});
    w.Put(std::int32_t{n / 2}).Put(std::int32_t{0}).Text("").Put(static_cast<std::uint8_t>(action));
    w.Put(0.0).Put(0.0).Put(0.0).Put(std::int16_t{0}).Put(std::int32_t{0});
  }
  w.Put(std::uint16_t{0});
  prepared.Stream = std::move(w.Bytes);
  prepared.Buses = n;
  prepared.Machines = static_cast<int>(machines.size());
  return &prepared;
}

void BM_ClassicalRun10s(benchmark::State& state) {
  const TRunCase* c = Prepared(state);
  if (c == nullptr) return;
  double wall = 0.0;
  int steps = 0;
  double spread = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    TTxSolutionObject engine(nullptr);
    TKyMemoryStream s;
    s.Write(c->Stream.data(), c->Stream.size());
    s.SetPosition(0);
    int status = 0;
    if (!engine.ReadTxInputStream(s, status)) {
      state.SkipWithError(engine.ErrorText().c_str());
      return;
    }
    engine.PrepareEngine();
    TTxTime end;
    end.Micros = 10000000;
    const int result = engine.RunToTime(false, end, 0);
    if (result != 0) state.SkipWithError(("the run stopped with code " + std::to_string(result)).c_str());
    steps = engine.NoStepsTaken();
    double high = 0.0;
    double low = 0.0;
    engine.PowerSystemOf().Generators.RotorAngleRange(high, low);
    spread = high - low;
    wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["buses"] = c->Buses;
  state.counters["machines"] = c->Machines;
  state.counters["steps"] = steps;
  state.counters["wall_s_per_sim_s"] = wall / 10.0;
  state.counters["angle_spread_rad"] = spread;
}

BENCHMARK(BM_ClassicalRun10s)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
