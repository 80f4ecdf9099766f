// The one function of the eigen decomposition module (KorvantoEigen.so, eigen/CMakeLists.txt).
#pragma once

// The eigenvalues (wr, wi: n each) of the n x n matrix a (row by row), with its right vectors
// (vr, n x n row by row) when wanted is 1 or 3 and its left vectors (vl) when wanted is 2 or 3,
// as ALGLIB's rmatrixevd gives them. 1 when it succeeded, 0 when it failed (the outputs are
// then not to be read).
extern "C" int KyEigenDecompose(int n, const double* a, int wanted, double* wr, double* wi, double* vl, double* vr);

namespace ky {

// The file of the module beside the program and the name of its function.
inline constexpr const char* KyEigenModuleFile = "KorvantoEigen.so";
inline constexpr const char* KyEigenModuleEntry = "KyEigenDecompose";
using TKyEigenDecompose = decltype(&::KyEigenDecompose);

}  // namespace ky
