// The public nine-bus case with classical machines (H and X'd of the shared dynamics file's
// machine records, D = 0) and constant-impedance loads, a bolted fault at bus 8 cleared by
// opening branch 8-9: the critical clearing time found by bisection over repeated engine
// runs agrees with an independent computation (reduced admittance matrices before, during
// and after the fault, classical swing equations, fourth-order Runge-Kutta at 0.1 ms), and a
// run repeated gives bit-identical angles. Under every angle reference the system turns as
// a whole and the angle differences stay those of the synchronous frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/KyStream.h"
#include "stability/engine/Generators.h"
#include "stability/engine/SolutionObject.h"
#include "stability/engine/TxNetworkStreamBuilder.h"

namespace ky {
namespace case9_clearing_test {
namespace {

using C = std::complex<double>;
using test::TTxStreamBuilder;
constexpr double kPi = 3.14159265358979323846;
// Synchronous speed in radians per second, about 377; it turns the per-unit speed deviation of the
// swing equation into an angle rate.
constexpr double kOmega0 = 2.0 * kPi * 60.0;

// Bus numbers count from 1 here, so code that indexes vectors subtracts one. The values stay
// single precision, so the engine stream and the reference matrices start from the same rounded
// numbers.
struct TBranch {
  int From, To;
  float R, X, B;
};

// ReadCase fills the upper fields and SolvePowerFlow then sets V and Sg, which both the stream and
// the reference computation need. Powers are per unit on 100 MVA.
struct TCase9 {
  std::vector<int> Type;  // per bus 0-based: 1 PQ, 2 PV, 3 slack
  std::vector<double> Vset, Pg, Pl, Ql;
  std::vector<TBranch> Branches;
  // Indices from 0 into the bus vectors; H, Xdp and Sg run parallel to this vector, one entry per
  // machine.
  std::vector<int> GenBus;
  std::vector<double> H, Xdp;
  // Solved.
  std::vector<C> V;
  std::vector<C> Sg;
};

// Splits at commas and blanks alike, so "1,'BUS 1', 345.0" gives 1, BUS_1 and 345.0. Two commas in
// a row yield no empty field: the fixed positions used by ReadCase hold only for records with
// every field filled.
std::vector<std::string> Fields(std::string line) {
  // Quoted names become one field without blanks.
  std::string out;
  bool quoted = false;
  for (char c : line) {
    if (c == '\'') quoted = !quoted;
    else if (quoted && c == ' ') out += '_';
    else out += c == ',' ? ' ' : c;
  }
  std::istringstream in(out);
  std::vector<std::string> f;
  for (std::string w; in >> w;) f.push_back(w);
  return f;
}

bool ReadCase(TCase9& c) {
  std::ifstream raw(std::string(KY_SHARED_DATA_DIR) + "/cases/raw/mp_case9_v33.raw");
  std::ifstream dyr(std::string(KY_SHARED_DATA_DIR) + "/cases/dyr/wscc9.dyr");
  if (!raw || !dyr) return false;
  std::string line;
  int section = 0;
  int lineNo = 0;
  while (std::getline(raw, line)) {
    // The first three lines are the case header, not bus records.
    if (++lineNo <= 3) continue;
    // A line starting with "0 /" closes a section. By this count 0 holds the buses, 1 the loads, 3
    // the machines and 4 the branches; records of other sections are passed over.
    if (line.rfind("0 /", 0) == 0) {
      ++section;
      continue;
    }
    const std::vector<std::string> f = Fields(line);
    if (f.empty()) continue;
    if (section == 0) {
      // The bus's position in the file becomes its index, while the later sections index by number
      // minus one, so the buses have to be listed as 1, 2, 3 and so on without gaps.
      c.Type.push_back(std::stoi(f[3]));
      // For a PQ bus this is only the starting magnitude of the power flow; at a machine's bus the
      // machine record replaces it with the scheduled voltage.
      c.Vset.push_back(std::stod(f[7]));
      c.Pg.push_back(0.0);
      c.Pl.push_back(0.0);
      c.Ql.push_back(0.0);
    } else if (section == 1) {
      const int b = std::stoi(f[0]) - 1;
      // Added up, so several loads at one bus count together; 125 MW becomes 1.25.
      c.Pl[static_cast<std::size_t>(b)] += std::stod(f[5]) / 100.0;
      c.Ql[static_cast<std::size_t>(b)] += std::stod(f[6]) / 100.0;
    } else if (section == 3) {
      const int b = std::stoi(f[0]) - 1;
      c.GenBus.push_back(b);
      // Assigned rather than added: the case is taken to have one machine per bus, as the power
      // flow also does when it gives a bus's whole generation to its machine.
      c.Pg[static_cast<std::size_t>(b)] = std::stod(f[2]) / 100.0;
      c.Vset[static_cast<std::size_t>(b)] = std::stod(f[6]);
    } else if (section == 4) {
      c.Branches.push_back({std::stoi(f[0]), std::stoi(f[1]), std::stof(f[3]), std::stof(f[4]), std::stof(f[5])});
    }
  }
  c.H.assign(c.GenBus.size(), 0.0);
  c.Xdp.assign(c.GenBus.size(), 0.0);
  std::string text((std::istreambuf_iterator<char>(dyr)), std::istreambuf_iterator<char>());
  std::istringstream records(text);
  std::string record;
  // A dynamics record ends at a slash and may span several lines; splitting at the slash joins
  // them, since Fields treats line ends as blanks.
  while (std::getline(records, record, '/')) {
    const std::vector<std::string> f = Fields(record);
    // Only round-rotor records are used. Field 7 is H and field 11 is X'd; the rest of the
    // detailed model is dropped because the machines run as classical ones.
    if (f.size() < 16 || f[1] != "GENROU") continue;
    const int bus = std::stoi(f[0]) - 1;
    for (std::size_t g = 0; g < c.GenBus.size(); ++g)
      if (c.GenBus[g] == bus) {
        c.H[g] = std::stof(f[7]);
        c.Xdp[g] = std::stof(f[11]);
      }
  }
  return c.GenBus.size() == 3 && c.Branches.size() == 9;
}

// The bus admittance matrix of the branches (with or without one), each with its charging.
std::vector<std::vector<C>> BusMatrix(const TCase9& c, int skipFrom, int skipTo) {
  const std::size_t n = c.Type.size();
  std::vector<std::vector<C>> y(n, std::vector<C>(n));
  for (const TBranch& b : c.Branches) {
    // Bus numbers start at 1, so the pair 0, 0 leaves nothing out. The match is directed: 8, 9
    // finds a branch written from 8 to 9, not one from 9 to 8.
    if (b.From == skipFrom && b.To == skipTo) continue;
    const auto i = static_cast<std::size_t>(b.From - 1);
    const auto j = static_cast<std::size_t>(b.To - 1);
    const C ys = 1.0 / C(b.R, b.X);
    // Half of the line charging sits at each end and so enters only the diagonal.
    const C sh(0.0, static_cast<double>(b.B) / 2.0);
    y[i][i] += ys + sh;
    y[j][j] += ys + sh;
    y[i][j] -= ys;
    y[j][i] -= ys;
  }
  return y;
}

// Newton's method on the power mismatches (finite-difference Jacobian; nine buses).
void SolvePowerFlow(TCase9& c) {
  const std::size_t n = c.Type.size();
  const auto y = BusMatrix(c, 0, 0);
  // Starts from zero angles and the set magnitudes. Magnitudes of PV and slack buses are not among
  // the unknowns and keep these values throughout.
  std::vector<double> vm(c.Vset), va(n, 0.0);
  std::vector<int> unknowns;  // 2k: angle of bus k, 2k+1: magnitude of bus k
  for (std::size_t k = 0; k < n; ++k) {
    // A PQ bus gives two unknowns, a PV bus one and the slack none; with six PQ buses and two PV
    // buses that makes 14.
    if (c.Type[k] != 3) unknowns.push_back(static_cast<int>(2 * k));
    if (c.Type[k] == 1) unknowns.push_back(static_cast<int>(2 * k + 1));
  }
  auto mismatch = [&](std::vector<double>& m) {
    std::vector<C> v(n);
    for (std::size_t k = 0; k < n; ++k) v[k] = std::polar(vm[k], va[k]);
    m.clear();
    for (int u : unknowns) {
      const auto k = static_cast<std::size_t>(u / 2);
      C i;
      for (std::size_t j = 0; j < n; ++j) i += y[k][j] * v[j];
      const C s = v[k] * std::conj(i);
      // Each angle unknown is paired with the active power balance of its bus and each magnitude
      // unknown with the reactive one, which keeps the system square. Only PQ buses get the
      // reactive equation, so no generator term appears in it.
      m.push_back(u % 2 == 0 ? s.real() - (c.Pg[k] - c.Pl[k]) : s.imag() + c.Ql[k]);
    }
  };
  // Returns a reference, so the same lookup serves both to nudge an unknown for the Jacobian and
  // to apply the Newton step.
  auto value = [&](int u) -> double& {
    return u % 2 == 0 ? va[static_cast<std::size_t>(u / 2)] : vm[static_cast<std::size_t>(u / 2)];
  };
  std::vector<double> m0, m1;
  for (int iteration = 0; iteration < 30; ++iteration) {
    mismatch(m0);
    double worst = 0.0;
    for (double x : m0) worst = std::max(worst, std::fabs(x));
    if (worst < 1e-13) break;
    const std::size_t u = unknowns.size();
    std::vector<std::vector<double>> a(u, std::vector<double>(u + 1));
    for (std::size_t col = 0; col < u; ++col) {
      // One column per nudged unknown, which is put back before the next. The error of the
      // one-sided difference slows convergence slightly but does not move the solution, because
      // the stopping test uses the exact mismatch m0.
      value(unknowns[col]) += 1e-7;
      mismatch(m1);
      value(unknowns[col]) -= 1e-7;
      for (std::size_t r = 0; r < u; ++r) a[r][col] = (m1[r] - m0[r]) / 1e-7;
    }
    // The extra column holds the right-hand side, so the elimination solves J dx = -m.
    for (std::size_t r = 0; r < u; ++r) a[r][u] = -m0[r];
    for (std::size_t p = 0; p < u; ++p) {
      std::size_t best = p;
      // Row pivoting takes the largest remaining entry of the column, which avoids dividing by a
      // zero or tiny diagonal.
      for (std::size_t r = p + 1; r < u; ++r)
        if (std::fabs(a[r][p]) > std::fabs(a[best][p])) best = r;
      std::swap(a[p], a[best]);
      // Clears the column above the pivot as well as below it, so no back substitution is needed:
      // each unknown is its right-hand side over its diagonal.
      for (std::size_t r = 0; r < u; ++r) {
        if (r == p) continue;
        const double f = a[r][p] / a[p][p];
        for (std::size_t k = p; k <= u; ++k) a[r][k] -= f * a[p][k];
      }
    }
    for (std::size_t r = 0; r < u; ++r) value(unknowns[r]) += a[r][u] / a[r][r];
  }
  c.V.resize(n);
  for (std::size_t k = 0; k < n; ++k) c.V[k] = std::polar(vm[k], va[k]);
  c.Sg.clear();
  for (int b : c.GenBus) {
    const auto k = static_cast<std::size_t>(b);
    C i;
    for (std::size_t j = 0; j < n; ++j) i += y[k][j] * c.V[j];
    // The network injection plus the local load is what the machine must generate; at the slack
    // bus this includes the losses.
    c.Sg.push_back(c.V[k] * std::conj(i) + C(c.Pl[k], c.Ql[k]));
  }
}

// The engine stream: loads as bus shunts at their power-flow voltage, classical machines,
// the fault at bus 8 at 0 and its clearing with branch 8-9 opened at the clearing time.
// With a trip time the machine at bus 3 is also tripped then.
std::vector<std::uint8_t> Stream(const TCase9& c, double clearing, double end,
                                 const std::function<void(TTxStreamBuilder&)>& options = {}, double trip = 0.0) {
  TTxStreamBuilder b;
  b.Header(230).RunOptions(1000, static_cast<std::int32_t>(std::llround(end * 1e6)));
  b.U16(5010).Byte(0);
  b.U16(4017).Byte(1);
  // Called ahead of EndOptions so that the extra options land inside the option block. An empty
  // function is skipped, since calling one would throw.
  if (options) options(b);
  b.EndOptions();
  b.Section(50, 1).Island(1, 1);
  b.Section(100, static_cast<std::int32_t>(c.Type.size()));
  for (std::size_t k = 0; k < c.Type.size(); ++k) {
    // A constant admittance drawing P + jQ at voltage V has G = P/V² and B = -Q/V². For 1.25 +
    // j0.5 at 0.99, V² is 0.9801, giving G = 1.2754 and B = -0.5102.
    const double v2 = std::norm(c.V[k]);
    b.I16(1).I32(static_cast<std::int32_t>(k + 1)).TextI16("B" + std::to_string(k + 1)).I32(1).I32(0).I32(0);
    b.Single(345.0F).Single(static_cast<float>(c.Pl[k] / v2)).Single(static_cast<float>(-c.Ql[k] / v2));
    b.Double(c.V[k].real()).Double(c.V[k].imag()).I32(0).I32(0).I16(0);
  }
  b.Section(200, static_cast<std::int32_t>(c.GenBus.size()));
  for (std::size_t g = 0; g < c.GenBus.size(); ++g) {
    const std::int32_t bus = c.GenBus[g] + 1;
    b.I16(1).I32(bus).Text16("1").Single(static_cast<float>(c.Sg[g].real())).Single(static_cast<float>(c.Sg[g].imag()));
    b.Single(100.0F).Single(0.0F).Single(0.0F).Single(1.0F).U16(1);
    // The model record is built in a builder of its own because its length in bytes has to be
    // written in front of it.
    TTxStreamBuilder r = test::ModelHeader(bus, "1");
    r.I32(0).Single(static_cast<float>(c.H[g])).Single(0.0F).Single(0.0F).Single(0.0F);
    r.Single(static_cast<float>(c.Xdp[g])).Single(0.0F).I32(0).Text16("");
    b.I16(1005).I32(static_cast<std::int32_t>(r.Bytes.size()));
    b.Bytes.insert(b.Bytes.end(), r.Bytes.begin(), r.Bytes.end());
  }
  b.Section(500, static_cast<std::int32_t>(c.Branches.size()));
  for (const TBranch& br : c.Branches) test::PutLine(b, {br.From, br.To, "1", br.R, br.X, br.B});
  b.EndSections();
  // Event times are whole microseconds, rounded to the nearest: 0.08 s becomes 80000.
  const auto tc = static_cast<std::int32_t>(std::llround(clearing * 1e6));
  struct TEvent {
    std::int32_t Micros;
    std::uint8_t Kind;
    std::int32_t N1, N2;
    std::uint8_t Action;
  };
  // Clearing the fault and opening the branch carry the same time, matching the reference
  // computation, which changes directly from the faulted matrix to the one without branch 8-9.
  std::vector<TEvent> events = {{0, 1, 8, 0, 1}, {tc, 1, 8, 0, 4}, {tc, 5, 8, 9, 5}};
  if (trip > 0.0) events.push_back({static_cast<std::int32_t>(std::llround(trip * 1e6)), 2, 3, 0, 5});
  b.U16(1000).I32(static_cast<std::int32_t>(events.size())).U16(0);
  for (const TEvent& e : events) {
    b.U16(1).Time(e.Micros).Byte(e.Kind).I32(e.N1).I32(e.N2).Text16(e.Kind == 1 ? "" : "1").Byte(e.Action);
    b.Double(0).Double(0).Double(0).I16(0).I32(0);
  }
  b.EndTrailer();
  return b.Bytes;
}

// Length in seconds over which both computations judge stability. EngineStable's 2000 steps of 1
// ms cover the same span and have to be changed along with it.
constexpr double kEnd = 2.0;

// Reads the stream into the engine and prepares it.
void Prepare(TTxSolutionObject& engine, const std::vector<std::uint8_t>& bytes) {
  TKyMemoryStream s;
  s.Write(bytes.data(), bytes.size());
  // Writing leaves the position at the end, so it is moved back for the engine to read from the
  // first byte.
  s.SetPosition(0);
  int status = 0;
  EXPECT_TRUE(engine.ReadTxInputStream(s, status));
  engine.PrepareEngine();
}

// The engine's run: false when two machines drift apart by more than pi; the angles of every
// step go to trace.
bool EngineStable(const TCase9& c, double clearing, std::vector<double>* trace = nullptr) {
  // A new engine for every run, so that no state carries over from one clearing time to the next.
  TTxSolutionObject engine(nullptr);
  Prepare(engine, Stream(c, clearing, kEnd));
  TTxGenVector& gens = engine.PowerSystemOf().Generators;
  for (int k = 1; k <= 2000; ++k) {
    TTxTime t;
    t.Micros = k * 1000;
    engine.RunToTime(false, t, 0);
    double high = -1e9;
    double low = 1e9;
    for (const auto& g : gens) {
      high = std::max(high, g->RotorAngle());
      low = std::min(low, g->RotorAngle());
      if (trace != nullptr) trace->push_back(g->RotorAngle());
    }
    // Tested after the loop over the machines, so the trace of an unstable run still ends with a
    // complete step. A stable run leaves 2000 steps of three angles, 6000 values.
    if (high - low > kPi) return false;
  }
  return true;
}

// The reduced matrix of the machines' internal nodes: the buses' matrix with the loads and
// X'd branches, bus 8 grounded during the fault or branch 8-9 left out after it.
std::vector<std::vector<C>> Reduced(const TCase9& c, bool faulted, bool cleared) {
  auto y = BusMatrix(c, cleared ? 8 : 0, cleared ? 9 : 0);
  const std::size_t n = c.Type.size();
  const std::size_t m = c.GenBus.size();
  for (std::size_t k = 0; k < n; ++k) {
    const double v2 = std::norm(c.V[k]);
    // Rounded to single precision as in the stream, so that the two computations do not differ by
    // their input data.
    y[k][k] += C(static_cast<float>(c.Pl[k] / v2), static_cast<float>(-c.Ql[k] / v2));
  }
  // Full matrix: internal nodes first.
  std::vector<std::vector<C>> f(n + m, std::vector<C>(n + m));
  // With three machines and nine buses the matrix is 12 by 12: internal nodes at 0 to 2, bus k at
  // index k + 2, so bus 8 is at 10.
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = 0; j < n; ++j) f[m + i][m + j] = y[i][j];
  for (std::size_t g = 0; g < m; ++g) {
    const C yg = 1.0 / C(0.0, static_cast<float>(c.Xdp[g]));
    const std::size_t b = m + static_cast<std::size_t>(c.GenBus[g]);
    f[g][g] += yg;
    f[b][b] += yg;
    f[g][b] -= yg;
    f[b][g] -= yg;
  }
  // These are the bus nodes to be eliminated. A bolted fault holds bus 8 at zero voltage, so its
  // column contributes no current; it is left out here and its row and column are never copied to
  // the result.
  std::vector<std::size_t> keep;
  for (std::size_t k = 0; k < n; ++k)
    if (!(faulted && k == 7)) keep.push_back(m + k);
  // Eliminate the kept bus nodes one by one (Kron reduction).
  for (std::size_t p : keep) {
    const C pivot = f[p][p];
    for (std::size_t i = 0; i < n + m; ++i) {
      // The pivot row itself must stay unchanged while the others use it; rows without a coupling
      // to the node need no work.
      if (i == p || f[i][p] == C()) continue;
      const C factor = f[i][p] / pivot;
      for (std::size_t j = 0; j < n + m; ++j) f[i][j] -= factor * f[p][j];
    }
  }
  std::vector<std::vector<C>> r(m, std::vector<C>(m));
  for (std::size_t i = 0; i < m; ++i)
    for (std::size_t j = 0; j < m; ++j) r[i][j] = f[i][j];
  return r;
}

bool ReferenceStable(const TCase9& c, double clearing) {
  const std::size_t m = c.GenBus.size();
  const auto pre = Reduced(c, false, false);
  const auto during = Reduced(c, true, false);
  const auto post = Reduced(c, false, true);
  // The state x holds the m rotor angles in radians, then the m per-unit speed deviations, which
  // start at zero. The internal voltage magnitudes e and mechanical powers pm stay constant
  // through the run.
  std::vector<double> e(m), pm(m), x(2 * m);
  for (std::size_t g = 0; g < m; ++g) {
    const C v = c.V[static_cast<std::size_t>(c.GenBus[g])];
    const C s(static_cast<float>(c.Sg[g].real()), static_cast<float>(c.Sg[g].imag()));
    // The machine current is conj(S/V), so this is the voltage behind X'd; its angle is the
    // starting rotor angle.
    const C ei = v + C(0.0, static_cast<float>(c.Xdp[g])) * std::conj(s / v);
    e[g] = std::abs(ei);
    x[g] = std::arg(ei);
  }
  for (std::size_t g = 0; g < m; ++g) {
    C i;
    // Mechanical power is taken from the pre-fault network at the starting angles, so without a
    // fault every derivative would be zero.
    for (std::size_t j = 0; j < m; ++j) i += pre[g][j] * std::polar(e[j], x[j]);
    pm[g] = (std::polar(e[g], x[g]) * std::conj(i)).real();
  }
  auto derivatives = [&](const std::vector<double>& s, const std::vector<std::vector<C>>& y) {
    std::vector<double> d(2 * m);
    for (std::size_t g = 0; g < m; ++g) {
      C i;
      for (std::size_t j = 0; j < m; ++j) i += y[g][j] * std::polar(e[j], s[j]);
      const double pe = (std::polar(e[g], s[g]) * std::conj(i)).real();
      d[g] = kOmega0 * s[m + g];
      // The swing equation 2H dw/dt = Pm - Pe, with no damping term.
      d[m + g] = (pm[g] - pe) / (2.0 * static_cast<float>(c.H[g]));
    }
    return d;
  };
  const double h = 1e-4;
  double t = 0.0;
  // All four slopes are taken from the unchanged x, which is updated only at the end; t advances
  // with it, and the loops below rely on that.
  auto step = [&](double dt, const std::vector<std::vector<C>>& y) {
    const auto k1 = derivatives(x, y);
    std::vector<double> s(2 * m);
    for (std::size_t i = 0; i < 2 * m; ++i) s[i] = x[i] + dt / 2 * k1[i];
    const auto k2 = derivatives(s, y);
    for (std::size_t i = 0; i < 2 * m; ++i) s[i] = x[i] + dt / 2 * k2[i];
    const auto k3 = derivatives(s, y);
    for (std::size_t i = 0; i < 2 * m; ++i) s[i] = x[i] + dt * k3[i];
    const auto k4 = derivatives(s, y);
    for (std::size_t i = 0; i < 2 * m; ++i) x[i] += dt / 6 * (k1[i] + 2 * k2[i] + 2 * k3[i] + k4[i]);
    t += dt;
  };
  while (t < clearing - 1e-12) step(std::min(h, clearing - t), during);
  // The last faulted step is shortened to end at the clearing time: 0.08325 s takes 832 full steps
  // and one of 0.05 ms. The 1e-12 margin keeps rounding in the summed t from adding a needless
  // step.
  while (t < kEnd - 1e-12) {
    step(h, post);
    // Only the first m entries are angles; the speeds behind them must stay out of the spread.
    const auto [low, high] = std::minmax_element(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(m));
    if (*high - *low > kPi) return false;
  }
  return true;
}

// Needs a stable run at 0.05 s, an unstable one at 0.6 s and a single change between them.
template <class F>
double Bisect(F stable) {
  double lo = 0.05;
  double hi = 0.6;
  EXPECT_TRUE(stable(lo));
  EXPECT_FALSE(stable(hi));
  // The interval of 0.55 s is halved ten times, to 0.000537 s; nine halvings would leave 0.001074
  // s, still above the limit.
  while (hi - lo > 0.001) {
    const double mid = 0.5 * (lo + hi);
    (stable(mid) ? lo : hi) = mid;
  }
  return 0.5 * (lo + hi);
}

// A run of the case cleared at 0.08 s under an angle reference: per millisecond, every
// machine's angle and its angle without the shifts (field 2832 in radians) while it is in
// service, every bus's angle without the shifts (field 2831), and the power system's
// reference angle.
struct TReferenceRun {
  std::vector<std::vector<double>> Angles, Unshifted, BusUnshifted;
  std::vector<double> Reference;
  double InitialReference = 0.0;
  double TotalShift = 0.0;
  // The mode the engine holds after preparation, which can differ from the one asked for.
  std::uint8_t Mode = 0;
};

TReferenceRun RunWithReference(const TCase9& c, std::uint8_t mode, std::int32_t bus, bool atStart, double trip) {
  TReferenceRun run;
  TTxSolutionObject engine(nullptr);
  Prepare(engine, Stream(
                      c, 0.08, 1.0,
                      [&](TTxStreamBuilder& b) {
                        b.U16(5003).Byte(mode).U16(3001).I32(bus).U16(6000).Text16("1");
                        b.U16(4002).Byte(atStart ? 1 : 0);
                      },
                      trip));
  const TTxPowerSystem& ps = engine.PowerSystemOf();
  run.Mode = ps.AngleReference;
  // Read after preparation but before the first step, as the value the reference must keep for the
  // whole run.
  run.InitialReference = ps.InitialReferenceAngle;
  for (int k = 1; k <= 1000; ++k) {
    TTxTime t;
    t.Micros = k * 1000;
    engine.RunToTime(false, t, 0);
    std::vector<double> angles, unshifted, buses;
    for (const auto& g : ps.Generators) {
      // A tripped machine drops out, so later rows are shorter. Rows of two runs still match as
      // long as both have the same trip time.
      if (!g->GetEnabled()) continue;
      angles.push_back(g->RotorAngle());
      unshifted.push_back(g->FieldValue(2832, 1));
    }
    for (const auto& b : ps.Buses) buses.push_back(b->FieldValue(2831, 1));
    run.Angles.push_back(angles);
    run.Unshifted.push_back(unshifted);
    run.BusUnshifted.push_back(buses);
    run.Reference.push_back(ps.ReferenceAngle());
  }
  run.TotalShift = ps.TotalAngleShift;
  return run;
}

}  // namespace

// Every reference but the synchronous one turns the whole system each step so that the
// reference keeps its first angle: the angle differences, and the angles with the shifts
// added back, are those of the synchronous run.
TEST(TxCase9ClearingTest, ReReferencingTurnsTheWholeSystemAndKeepsEveryAngleDifference) {
  ASSERT_TRUE(test::SharedDataFile(std::string(KY_SHARED_DATA_DIR) + "/cases/raw/mp_case9_v33.raw"));
  TCase9 c;
  ASSERT_TRUE(ReadCase(c));
  SolvePowerFlow(c);
  // Mode is what the stream asks for and ModeRun what the engine is expected to use. They differ
  // for bus 5, which has no machine: the engine falls back to mode 0.
  struct TRow {
    const char* What;
    std::uint8_t Mode;
    std::int32_t Bus;
    bool AtStart;
    std::uint8_t ModeRun;
    double Trip;
  };
  const TRow rows[] = {
      {"average", 0, 0, false, 0, 0.0},
      {"weighted average", 1, 0, false, 1, 0.0},
      {"terminal angle of the machine at bus 2", 2, 2, false, 2, 0.0},
      {"internal angle of the machine at bus 3", 3, 3, false, 3, 0.0},
      {"a reference machine that is not there", 2, 5, false, 0, 0.0},
      {"average, turned to 0 at the start", 0, 0, true, 0, 0.0},
      {"terminal angle of the machine at bus 2, turned to 0 at the start", 2, 2, true, 2, 0.0},
      {"average with the machine at bus 3 tripped at 0.3 s", 0, 0, false, 0, 0.3},
  };
  for (const TRow& row : rows) {
    // Mode 4 is the synchronous reference. It is run again for every row because the trip time has
    // to match.
    const TReferenceRun sync = RunWithReference(c, 4, 0, false, row.Trip);
    EXPECT_EQ(sync.TotalShift, 0.0);
    const TReferenceRun run = RunWithReference(c, row.Mode, row.Bus, row.AtStart, row.Trip);
    EXPECT_EQ(run.Mode, row.ModeRun) << row.What;
    // Makes sure the system was really turned; with no shift at all the comparisons below would
    // hold trivially.
    EXPECT_GT(std::fabs(run.TotalShift), 1e-3) << row.What;
    if (row.AtStart) {
      EXPECT_NEAR(run.InitialReference, 0.0, 1e-12) << row.What;
    }
    double difference = 0.0;
    double unshifted = 0.0;
    double reference = 0.0;
    for (std::size_t k = 0; k < run.Angles.size(); ++k) {
      for (std::size_t g = 0; g < run.Angles[k].size(); ++g) {
        // Taken against the first machine, so a common turn cancels: 0.1 and 0.5 turned by -0.3
        // become -0.2 and 0.2, still 0.4 apart.
        difference = std::max(difference, std::fabs((run.Angles[k][g] - run.Angles[k][0]) -
                                                     (sync.Angles[k][g] - sync.Angles[k][0])));
        unshifted = std::max(unshifted, std::fabs(run.Unshifted[k][g] - sync.Angles[k][g]));
      }
      // Bus angles are compared modulo a full turn, since 3.14 and -3.14 are nearly the same
      // direction; the remainder of 6.28 is about -0.003.
      for (std::size_t b = 0; b < run.BusUnshifted[k].size(); ++b)
        unshifted = std::max(unshifted,
                             std::fabs(std::remainder(run.BusUnshifted[k][b] - sync.BusUnshifted[k][b], 2.0 * kPi)));
      reference = std::max(reference, std::fabs(run.Reference[k] - run.InitialReference));
    }
    EXPECT_LT(difference, 1e-9) << row.What;
    EXPECT_LT(unshifted, 1e-9) << row.What;
    EXPECT_LT(reference, 1e-9) << row.What;
  }
}

TEST(TxCase9ClearingTest, CriticalClearingTimeAgreesWithTheReducedNetworkComputation) {
  ASSERT_TRUE(test::SharedDataFile(std::string(KY_SHARED_DATA_DIR) + "/cases/raw/mp_case9_v33.raw"));
  TCase9 c;
  ASSERT_TRUE(ReadCase(c));
  SolvePowerFlow(c);
  const double engine = Bisect([&](double t) { return EngineStable(c, t); });
  const double reference = Bisect([&](double t) { return ReferenceStable(c, t); });
  RecordProperty("engine", std::to_string(engine));
  RecordProperty("reference", std::to_string(reference));
  // Both searches halve the same interval, so their results lie on one grid of 0.000537 s. The
  // tolerance therefore allows them to be one grid step apart, but not two.
  EXPECT_NEAR(engine, reference, 0.001) << "engine " << engine << " reference " << reference;
  EXPECT_DOUBLE_EQ(Bisect([&](double t) { return EngineStable(c, t); }), engine);
  std::vector<double> first;
  std::vector<double> second;
  // The verdict is not needed here, only the angles. Near the critical time the motion is most
  // sensitive, so even a tiny difference between runs would grow.
  EngineStable(c, engine, &first);
  EngineStable(c, engine, &second);
  // Has to stop the test on unequal lengths, because the byte comparison reads first.size() values
  // from both vectors.
  ASSERT_EQ(first.size(), second.size());
  EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(double)), 0);
}

}  // namespace case9_clearing_test
}  // namespace ky
