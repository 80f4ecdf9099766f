// DC transfer distribution factors computed apart from the program's own matrices: a dense
// B' matrix of the closed branches between connected buses, the slack bus's row and column
// struck out, solved by Gaussian elimination with partial pivoting. A branch's susceptance is
// 1/x, or 1/(x tap) for the variant that also divides by its off-nominal tap (phase shifts
// and resistances are left out in both).
#pragma once

#include <cmath>
#include <cstddef>
#include <map>
#include <utility>
#include <vector>

#include "case/PowerSystem.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"

namespace ky::test {

enum class TDCTapModel { LeftOut, DividesSusceptance };

inline double IndependentDCSusceptance(const TTRLine& b, TDCTapModel taps) {
  const double tap = b.GetTap() == 0 ? 1.0 : b.GetTap();
  return 1.0 / (b.GetX() * (taps == TDCTapModel::DividesSusceptance ? tap : 1.0));
}

// The from-end factor of every branch in branch order (0 for an open one) for the
// injections (bus, per unit; the slack bus takes what they do not sum to).
inline std::vector<double> IndependentDCPTDF(TPowerSystem& ps, const std::vector<std::pair<const TBus*, double>>& injections,
                                             TDCTapModel taps) {
  std::map<const TBus*, std::size_t> index;
  const TBus* slack = nullptr;
  for (const TBus* bus : ps.Buses()) {
    if (!bus->IsConnected()) continue;
    if (!slack && bus->GetBusType() == KyBusTypeSlack) {
      slack = bus;
      continue;
    }
    const std::size_t k = index.size();
    index[bus] = k;
  }
  const std::size_t n = index.size();
  std::vector<std::vector<double>> m(n, std::vector<double>(n + 1, 0.0));
  auto row = [&](const TBus* bus) { return bus == slack ? n : index.at(bus); };
  for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) {
    if (!b->IsClosed() || !b->GetFromBus()->IsConnected() || !b->GetToBus()->IsConnected()) continue;
    const double s = IndependentDCSusceptance(*b, taps);
    const std::size_t i = row(b->GetFromBus());
    const std::size_t j = row(b->GetToBus());
    if (i < n) m[i][i] += s;
    if (j < n) m[j][j] += s;
    if (i < n && j < n) {
      m[i][j] -= s;
      m[j][i] -= s;
    }
  }
  for (const auto& [bus, p] : injections)
    if (bus != slack) m[index.at(bus)][n] += p;
  for (std::size_t c = 0; c < n; ++c) {
    std::size_t pivot = c;
    for (std::size_t r = c + 1; r < n; ++r)
      if (std::fabs(m[r][c]) > std::fabs(m[pivot][c])) pivot = r;
    std::swap(m[c], m[pivot]);
    for (std::size_t r = c + 1; r < n; ++r) {
      const double f = m[r][c] / m[c][c];
      if (f == 0) continue;
      for (std::size_t k = c; k <= n; ++k) m[r][k] -= f * m[c][k];
    }
  }
  std::vector<double> angle(n, 0.0);
  for (std::size_t r = n; r-- > 0;) {
    double sum = m[r][n];
    for (std::size_t k = r + 1; k < n; ++k) sum -= m[r][k] * angle[k];
    angle[r] = sum / m[r][r];
  }
  auto theta = [&](const TBus* bus) { return bus == slack ? 0.0 : angle[index.at(bus)]; };
  std::vector<double> ptdf;
  for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) {
    const bool live = b->IsClosed() && b->GetFromBus()->IsConnected() && b->GetToBus()->IsConnected();
    ptdf.push_back(live ? (theta(b->GetFromBus()) - theta(b->GetToBus())) * IndependentDCSusceptance(*b, taps) : 0.0);
  }
  return ptdf;
}

}  // namespace ky::test
