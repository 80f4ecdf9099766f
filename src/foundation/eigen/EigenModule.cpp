/*
 * Copies the caller's flat matrix into ALGLIB's arrays, runs the decomposition and copies the
 * results back row by row.
 */
#include "foundation/eigen/EigenModule.h"

#include <linalg.h>

#include <exception>

extern "C" int KyEigenDecompose(int n, const double* a, int wanted, double* wr, double* wi, double* vl,
                                double* vr) {
  // Exceptions from ALGLIB or the standard library end here as a 0 result, so none of them crosses
  // the C interface.
  try {
    alglib::real_1d_array re;
    alglib::real_1d_array im;
    alglib::real_2d_array left;
    alglib::real_2d_array right;
    alglib::real_2d_array matrix;
    matrix.setlength(n, n);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) matrix[i][j] = a[i * n + j];
    if (!alglib::rmatrixevd(matrix, n, wanted, re, im, left, right)) return 0;
    // The sizes are checked before the first write to the caller's arrays. vr and vl are touched
    // only when wanted asks for them.
    if (re.length() < n || im.length() < n) return 0;
    const bool wantRight = wanted == 1 || wanted == 3;
    const bool wantLeft = wanted == 2 || wanted == 3;
    if (wantRight && (right.rows() < n || right.cols() < n)) return 0;
    if (wantLeft && (left.rows() < n || left.cols() < n)) return 0;
    for (int i = 0; i < n; ++i) {
      wr[i] = re[i];
      wi[i] = im[i];
      for (int j = 0; j < n; ++j) {
        if (wantRight) vr[i * n + j] = right[i][j];
        if (wantLeft) vl[i * n + j] = left[i][j];
      }
    }
    return 1;
  } catch (const alglib::ap_error&) {
    return 0;
  } catch (const std::exception&) {
    return 0;
  }
}
