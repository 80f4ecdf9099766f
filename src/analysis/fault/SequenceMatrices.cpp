// The positive, negative and zero sequence admittance matrices, the impedance columns and
// the zero-sequence coupling of mutually coupled lines.
//
// The positive and negative matrices hold on each diagonal the bus's shunts as the power
// flow has them and, for every closed branch, its terms of PosNegTerms: the power flow's pi
// model with Solved PF (the negative sequence with the phase shift turned the other way),
// adjusted for the flat profiles. Each branch adds its own terms, so parallel branches that
// share an entry keep each other's share. Generators, loads and switched shunts then add
// their sequence admittances. The zero matrix holds the devices' zero-sequence admittances
// and the branches' zero-sequence terms; a coupled line's series part comes from the
// inverse of the branch impedance matrix of the coupled lines.
//
// A matrix is solved in the real form of its complex values: rows 1..n = [B G] and rows
// n+1..2n = [G -B], which times [Re x; Im x] gives [Im(Yx); Re(Yx)].
#include <algorithm>
#include <cmath>

#include "analysis/fault/FaultSolver.h"
#include "case/PowerSystem.h"
#include "case/YBus.h"
#include "foundation/KyVector.h"
#include "foundation/SparMat.h"
#include "network/branches/BranchLineShunts.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"

namespace ky {

namespace {

void AddTo(TYBusEntry* e, const TComplexD& y) {
  if (!e) return;
  NoteYBusEntriesChanged();
  e->G += y.real();
  e->B += y.imag();
}

// The entry (Row, Column) of the matrix, made with its mirror when missing.
TYBusEntry* EntryAt(TYBus& m, int row, int column) {
  if (row == column) return m.Diagonal(row);
  return m.FindOrInsertPair(row, column);
}

void AddTerms(TYBus& m, const TTRLine& branch, const TBranchTerms& t) {
  const int f = m.IndexOf(branch.GetFromBus());
  const int k = m.IndexOf(branch.GetToBus());
  if (f == 0 || k == 0 || f == k) return;
  AddTo(m.Diagonal(f), t.Yff);
  AddTo(m.Diagonal(k), t.Ytt);
  TYBusEntry* ft = m.FindOrInsertPair(f, k);
  AddTo(ft, t.Yft);
  AddTo(ft ? m.Mirror(*ft) : nullptr, t.Ytf);
}

// Solves A [Re x; Im x] = [Im b; Re b] for a complex right-hand side b of n values.
std::vector<TComplexD> SolveRealForm(TSparMat& a, const std::vector<TComplexD>& b) {
  const int n = a.Dim() / 2;
  TKyDVector v = TKyDVector::CreateFilled(2 * n);
  for (int k = 1; k <= n; ++k) {
    v.Put(k, b[static_cast<std::size_t>(k)].imag());
    v.Put(n + k, b[static_cast<std::size_t>(k)].real());
  }
  a.ForwardSubstitute(v);
  a.BackwardSubstitute(v);
  std::vector<TComplexD> x(static_cast<std::size_t>(n) + 1);
  for (int k = 1; k <= n; ++k) x[static_cast<std::size_t>(k)] = {v.Get(k), v.Get(n + k)};
  return x;
}

TTRLine* FindBranchEitherWay(const TPowerSystem& ps, int from, int to, std::string_view circuit) {
  if (TTRLine* b = ps.FindBranch(from, to, circuit)) return b;
  return ps.FindBranch(to, from, circuit);
}

// A line's zero-sequence reactance kept away from 0 (its own sign).
double ClampLineX(double x) {
  if (x == 0) return 1e-5;
  if (std::fabs(x) < 1e-5) return x < 0 ? -1e-5 : 1e-5;
  return x;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Branch terms of the positive and negative sequences

TBranchTerms TPowerSystemSC::PosNegTerms(TTRLine& branch, int sequence) const {
  const TTRLine::TPiModelTerms pi = branch.GetPiModelTerms(branch.GetStatusByte());
  TBranchTerms t{{pi.Gff, pi.Bff}, {pi.Gft, pi.Bft}, {pi.Gtf, pi.Btf}, {pi.Gtt, pi.Btt}};
  const TFaultProfile& p = profile_;
  if (!p.Flat()) {
    // The negative sequence sees a phase shift the other way: the transposed terms.
    if (sequence == 1) std::swap(t.Yft, t.Ytf);
    return t;
  }
  if (!branch.IsClosed()) return t;
  const double tap = branch.GetTap() == 0 ? 1.0 : branch.GetTap();
  if (branch.GetPhase() != 0 || (tap != 1.0 && p.RatioOne)) {
    double r = 0;
    double x = 0;
    branch.GetEffectiveImpedance(r, x, 1.0, false, 0);
    const TComplexD yk = 1.0 / TComplexD(r, x);
    if (p.RatioOne) {
      // Tap 1 and no impedance correction: the branch's stored impedance alone.
      const TComplexD y0 = 1.0 / TComplexD(branch.GetR(), branch.GetX());
      t.Yft = t.Ytf = -y0;
      t.Yff += -yk / (tap * tap) + y0;
      t.Ytt += -yk + y0;
    } else {
      // The phase shift dropped in both sequences.
      t.Yft = t.Ytf = -yk / tap;
    }
  }
  if (p.ChargingZero) {
    const TComplexD yc(branch.GetG() / 2, branch.GetB() / 2);
    t.Yff -= yc;
    t.Ytt -= yc;
  }
  if (p.ShuntMode == KyShuntAllSeqZero || (p.ShuntMode == KyShuntPosSeqZero && sequence == 0)) {
    t.Yff -= TComplexD(GetFromLineShuntG(branch), GetFromLineShuntB(branch));
    t.Ytt -= TComplexD(GetToLineShuntG(branch), GetToLineShuntB(branch));
  }
  return t;
}

// ---------------------------------------------------------------------------------------
// The three matrices

bool TPowerSystemSC::IsCoupled(const TTRLine& branch) const {
  const TMutImpSparMat* m = mutualMatrix_.get();
  return m && m->PositionOf(&branch) > 0;
}

void TPowerSystemSC::BuildSequenceMatrices() {
  FreeSequenceMatrices();
  const int n = case_.BusCount();
  const TFaultProfile& p = profile_;
  for (int s = 0; s < 2; ++s) {
    auto m = std::make_unique<TYBus>(n);
    for (TBus* bus : case_.Buses()) {
      TYBusEntry* d = m->DiagonalOf(bus);
      if (!d) continue;
      d->G = bus->GetTotalShuntG();
      d->B = bus->GetTotalShuntB();
      if (p.Flat() && (p.ShuntMode == KyShuntAllSeqZero || (p.ShuntMode == KyShuntPosSeqZero && s == 0))) {
        d->G -= bus->GetShuntG();
        d->B -= bus->GetShuntB();
      }
    }
    for (TTRLine* b = case_.FirstBranch(); b; b = b->NextBranch()) {
      const int f = m->IndexOf(b->GetFromBus());
      const int k = m->IndexOf(b->GetToBus());
      if (f == 0 || k == 0 || f == k) continue;
      m->FindOrInsertPair(f, k);
      if (b->IsOpen()) continue;
      AddTerms(*m, *b, PosNegTerms(*b, s));
    }
    for (TBus* bus : case_.Buses()) {
      TYBusEntry* d = m->DiagonalOf(bus);
      if (!d) continue;
      for (TGen* gen : bus->Generators())
        if (const TGenSCRecord* r = FindGenSC(gen); r && gen->IsOnline(false))
          r->AddSeqAdmittance(d->G, d->B, p.RatioOne, p.Profile, s);
      if (const TLoadSC* r = FindLoadSC(bus)) r->AddSeqAdmittance(d->G, d->B, p.Profile, s);
      if (const TSShuntSC* r = FindShuntSC(bus); r && bus->HasSwitchedShunts())
        r->AddSeqAdmittance(d->G, d->B, p.ShuntMode, p.Profile, s);
    }
    matrices_[static_cast<std::size_t>(s)] = std::move(m);
  }
  // Zero sequence.
  auto z = std::make_unique<TYBus>(n);
  for (TBus* bus : case_.Buses()) {
    TYBusEntry* d = z->DiagonalOf(bus);
    if (!d) continue;
    for (TGen* gen : bus->Generators())
      if (const TGenSCRecord* r = FindGenSC(gen); r && gen->IsOnline(false))
        r->AddSeqAdmittance(d->G, d->B, p.RatioOne, p.Profile, 2);
    if (const TLoadSC* r = FindLoadSC(bus)) r->AddSeqAdmittance(d->G, d->B, p.Profile, 2);
    if (const TSShuntSC* r = FindShuntSC(bus); r && bus->HasSwitchedShunts())
      r->AddSeqAdmittance(d->G, d->B, p.ShuntMode, p.Profile, 2);
  }
  // The coupled lines first, so that each line knows whether its series part is its own.
  mutualMatrix_.reset();
  if (mutuals().Count() > 0) {
    auto mm = std::make_unique<TMutImpSparMat>();
    struct TPair {
      int U, V;
      const TMutualImpSC* Record;
    };
    std::vector<TPair> pairs;
    auto usable = [this](TTRLine* b) {
      // Only closed lines that take part in the zero sequence carry a coupling.
      const TTRLineSC* r = b ? FindLineSC(b) : nullptr;
      return r && b->IsClosed() && !b->IsTransformer() && !r->OpenInZeroSeq;
    };
    auto positionOf = [&mm](TTRLine* b) {
      const int at = mm->PositionOf(b);
      if (at > 0) return at;
      mm->CoupledBranches.push_back(b);
      return static_cast<int>(mm->CoupledBranches.size());
    };
    for (int k = 0; k < mutuals().Count(); ++k) {
      const TMutualImpSC* rec = mutuals().GetItem(k);
      TTRLine* b1 = FindBranchEitherWay(case_, rec->Line1From, rec->Line1To, rec->Line1Circuit);
      TTRLine* b2 = FindBranchEitherWay(case_, rec->Line2From, rec->Line2To, rec->Line2Circuit);
      if (!usable(b1) || !usable(b2) || b1 == b2) continue;
      pairs.push_back({positionOf(b1), positionOf(b2), rec});
    }
    const int nb = static_cast<int>(mm->CoupledBranches.size());
    if (nb > 0) {
      mm->Matrix = std::make_unique<TSparMat>(2 * nb);
      TSparMat& a = *mm->Matrix;
      for (int k = 1; k <= nb; ++k) {
        const TTRLineSC* r = FindLineSC(mm->CoupledBranches[static_cast<std::size_t>(k - 1)]);
        const double r0 = r->R0;
        const double x0 = ClampLineX(r->X0);
        a.SetElement(k, k, x0, true, true, true);
        a.SetElement(k, nb + k, r0, true, true, true);
        a.SetElement(nb + k, k, r0, true, true, true);
        a.SetElement(nb + k, nb + k, -x0, true, true, true);
      }
      for (const TPair& pr : pairs) {
        // A record whose two lines reverse each other's direction couples them negatively.
        const int sign1 = pr.Record->MatchBranch(*mm->CoupledBranches[static_cast<std::size_t>(pr.U - 1)]) == 1 ? -1 : 1;
        const int sign2 = pr.Record->MatchBranch(*mm->CoupledBranches[static_cast<std::size_t>(pr.V - 1)]) == 3 ? -1 : 1;
        const double sgn = sign1 * sign2;
        const double r = sgn * pr.Record->R;
        const double x = sgn * pr.Record->X;
        const int u = pr.U;
        const int v = pr.V;
        a.SetElement(u, v, x, true, true, true);
        a.SetElement(u, nb + v, r, true, true, true);
        a.SetElement(v, u, x, true, true, true);
        a.SetElement(v, nb + u, r, true, true, true);
        a.SetElement(nb + u, v, r, true, true, true);
        a.SetElement(nb + u, nb + v, -x, true, true, true);
        a.SetElement(nb + v, u, r, true, true, true);
        a.SetElement(nb + v, nb + u, -x, true, true, true);
      }
      a.ComputeOrdering();
      a.Factorize();
      mutualMatrix_ = std::move(mm);
    }
  }
  for (TTRLine* b = case_.FirstBranch(); b; b = b->NextBranch()) {
    const int f = z->IndexOf(b->GetFromBus());
    const int k = z->IndexOf(b->GetToBus());
    if (f == 0 || k == 0 || f == k) continue;
    z->FindOrInsertPair(f, k);
    const TTRLineSC* r = FindLineSC(b);
    if (!b->IsClosed() || !r) continue;
    TBranchTerms t{};
    r->AddZeroSeqAdmittance(t, p, IsCoupled(*b));
    AddTerms(*z, *b, t);
  }
  if (TMutImpSparMat* mm = mutualMatrix_.get()) {
    // The branch admittances of the coupled lines: the columns of the inverse.
    const int nb = static_cast<int>(mm->CoupledBranches.size());
    for (int i = 1; i <= nb; ++i) {
      std::vector<TComplexD> unit(static_cast<std::size_t>(nb) + 1);
      unit[static_cast<std::size_t>(i)] = 1.0;
      const std::vector<TComplexD> y = SolveRealForm(*mm->Matrix, unit);
      const TTRLine* bi = mm->CoupledBranches[static_cast<std::size_t>(i - 1)];
      const int b = z->IndexOf(bi->GetFromBus());
      const int c = z->IndexOf(bi->GetToBus());
      for (int j = 1; j <= nb; ++j) {
        const TComplexD yji = y[static_cast<std::size_t>(j)];
        // Only entries that are exactly nothing are left out (a purely reactive coupling
        // has no real part but still couples).
        if (std::abs(yji) < 1e-12) continue;
        const TTRLine* bj = mm->CoupledBranches[static_cast<std::size_t>(j - 1)];
        const int d = z->IndexOf(bj->GetFromBus());
        const int e = z->IndexOf(bj->GetToBus());
        AddTo(EntryAt(*z, d, b), yji);
        AddTo(EntryAt(*z, e, c), yji);
        AddTo(EntryAt(*z, d, c), -yji);
        AddTo(EntryAt(*z, e, b), -yji);
      }
    }
  }
  matrices_[2] = std::move(z);
}

void TPowerSystemSC::FreeSequenceMatrices() {
  for (auto& m : matrices_) m.reset();
}

const TYBus* TPowerSystemSC::SequenceMatrix(int sequence) const {
  return matrices_[static_cast<std::size_t>(std::clamp(sequence, 0, 2))].get();
}

std::vector<TComplexD> TPowerSystemSC::SolveImpedanceColumn(int sequence, const TBus& bus) {
  const TYBus* m = SequenceMatrix(sequence);
  const int n = case_.BusCount();
  if (!m || m->Size() != n) return {};
  std::vector<double> column;
  if (!TPowerSystem::ComputeImpedanceColumn(column, bus, *m, case_)) return {};
  std::vector<TComplexD> z(static_cast<std::size_t>(n) + 1);
  for (int i = 1; i <= n; ++i)
    z[static_cast<std::size_t>(i)] = {column[static_cast<std::size_t>(i)], column[static_cast<std::size_t>(n + i)]};
  return z;
}

// ---------------------------------------------------------------------------------------
// The coupled lines

TMutImpSparMat::TMutImpSparMat() = default;
TMutImpSparMat::~TMutImpSparMat() = default;

int TMutImpSparMat::PositionOf(const TTRLine* branch) const {
  const auto at = std::find(CoupledBranches.begin(), CoupledBranches.end(), branch);
  return at == CoupledBranches.end() ? 0 : static_cast<int>(at - CoupledBranches.begin()) + 1;
}

std::vector<TComplexD> TMutImpSparMat::Solve(const std::vector<TComplexD>& dv) {
  return SolveRealForm(*Matrix, dv);
}

void TMutImpSparMat::CalcBranchCurrents(const TPowerSystemSC& solver) {
  const int nb = static_cast<int>(CoupledBranches.size());
  std::vector<TComplexD> dv(static_cast<std::size_t>(nb) + 1);
  const TFaultProfile& p = solver.Profile();
  for (int k = 1; k <= nb; ++k) {
    const TTRLine* b = CoupledBranches[static_cast<std::size_t>(k - 1)];
    const TComplexD vf = solver.SeqVoltage(b->GetFromBus(), 2);
    const TComplexD vt = solver.SeqVoltage(b->GetToBus(), 2);
    const double t = b->GetTap();
    dv[static_cast<std::size_t>(k)] = (t == 0 || (p.Flat() && p.RatioOne)) ? vf - vt : vf / t - vt;
  }
  ZeroSeqCurrents = Solve(dv);
}

}  // namespace ky
