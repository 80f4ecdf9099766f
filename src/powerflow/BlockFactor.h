// Factorisation and solves of the bus Jacobian (case/BusJacobianMatrix.h): an in-place
// block LU without pivoting in the elimination order of the structure (unit lower factor
// before each row's diagonal block, upper factor from the diagonal block on), the same
// fused with the forward substitution of one right-hand side, the forward and backward
// substitutions, one element of the inverse, and the solves along factorisation paths that
// sensitivities use to touch only the buses they need.
//
// Blocks are single precision; the factorisation works in double rows and rounds each
// finished row to single precision once. Right-hand sides are (P, Q) pairs in single
// precision by bus position (the case's mismatch vector or its second right-hand side),
// changed in place into the solution; each row is accumulated in double before it is
// stored.
//
// A pivot block whose determinant is exactly zero is inverted with a small determinant in
// its place, so that every solve completes: 5e-6 in the factorisation, 5e-7 in the
// backward substitution (with a log line) and 2e-6 in the path solves. Each replacement is
// counted in the matrix (TBusJacobianMatrix::GetPatchedPivots), so that callers can tell.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "case/SolutionData.h"

namespace ky {

class TBusJacobianMatrix;

// Work space of the kernels, kept between calls (sized on use): double work rows and the
// inverted pivots by elimination step, and the marks of the path solves.
struct TBlockWorkspace {
  std::vector<std::array<double, 4>> Rows;
  std::vector<std::array<double, 4>> PivotInverses;
  std::vector<std::uint8_t> ForwardMarks;
  std::vector<std::uint8_t> BackwardMarks;
  std::vector<std::int32_t> PathSteps;
  // Frees the work rows and the inverted pivots, which only a factorisation reads (and writes
  // before it reads them); the next one sizes them again.
  void ReleaseFactorRows() {
    std::vector<std::array<double, 4>>().swap(Rows);
    std::vector<std::array<double, 4>>().swap(PivotInverses);
  }
};

// One item of a sparse solve: a bus position and its (P, Q) pair.
struct TSparseSolveItem {
  std::int32_t Bus = 0;
  float P = 0;
  float Q = 0;
};

// Factors the blocks in place and marks the matrix factored; false (nothing done) when the
// structure is not built.
bool BlockLUFactor(TBusJacobianMatrix& jac, TBlockWorkspace& work);
// Factors the blocks when their factorisation was left pending (SetFactorPending): the
// factors the solution would have made when it filled them. Answers Factored().
bool FactorIfPending(TBusJacobianMatrix& jac);
// The same with the forward substitution of Rhs done along the way.
bool BlockLUFactorForward(TBusJacobianMatrix& jac, TBlockWorkspace& work, std::vector<TBusPQ>& rhs);
// Rhs := L^-1 Rhs.
void BlockForward(const TBusJacobianMatrix& jac, std::vector<TBusPQ>& rhs);
// Rhs := U^-1 Rhs.
void BlockBackward(TBusJacobianMatrix& jac, std::vector<TBusPQ>& rhs);
// The Q part of the solution at bus Column for a unit P right-hand side at bus Row, over
// the two buses' factorisation paths only; 0 when the paths never meet. Rhs is scratch.
double BlockInverseElement(TBusJacobianMatrix& jac, TBlockWorkspace& work, int row, int column,
                           std::vector<TBusPQ>& rhs);
// Forward substitution along the factorisation path of the bus (Rhs non-zero only there),
// then the full backward substitution.
void BlockPathForwardFullBackward(TBusJacobianMatrix& jac, TBlockWorkspace& work, int bus,
                                  std::vector<TBusPQ>& rhs);
// Solves for the values at the backward items' buses with right-hand side values at the
// forward items' buses only, along the factorisation paths of both; each backward item
// receives its pair. With Clear every pair the solve touched is zero again afterwards.
void BlockSparseSolve(TBusJacobianMatrix& jac, TBlockWorkspace& work,
                      std::vector<TSparseSolveItem>& forward, std::vector<TSparseSolveItem>& backward,
                      bool clear, std::vector<TBusPQ>& rhs);

}  // namespace ky
