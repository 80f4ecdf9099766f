/*
 * Stores a dense matrix of doubles as separately allocated rows, and does its arithmetic, linear
 * solving, least squares, eigenvalue work and streaming. Row and column counts are a window onto
 * storage that grows but is not released by a smaller size, and element indices start at 1.
 * LUDecompose overwrites the elements with their factors and records row exchanges in FPivots,
 * which LUSolve and Inverse then use. LeastSquares runs QRDecompose and hands the factors to
 * QRSolve. Eigenvalues works in place through balancing and Hessenberg reduction, while
 * EigenDecompose sends a copy of the elements to a module loaded on demand.
 */
#include "foundation/FullMatrix.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "foundation/CaptionList.h"
#include "foundation/KyStream.h"
#include "foundation/OnDemandLibrary.h"
#include "foundation/eigen/EigenModule.h"

namespace ky {

namespace {

// These bits form the first byte of a saved matrix and tell the reader which parts follow, so
// changing a value makes existing streams unreadable.
constexpr std::uint8_t kFlagName = 0x01;
constexpr std::uint8_t kFlagScalar = 0x02;
constexpr std::uint8_t kFlagKeepSquare = 0x04;
constexpr std::uint8_t kFlagPivots = 0x08;

// Largest row or column count a stream may announce.
constexpr std::int32_t kMaxStreamDimension = 1 << 20;

// Takes the sign from the first argument and the size from the second: (-2, 3) gives -3. A zero
// first argument counts as positive.
double WithSignOf(double a, double b) { return a >= 0 ? std::abs(b) : -std::abs(b); }

// A vector of N zeros.
std::unique_ptr<TKyDVector> ZeroVector(int n) {
  auto v = std::make_unique<TKyDVector>(n);
  v->Reset(n);
  return v;
}

}  // namespace

// ---- Construction ------------------------------------------------------------------------

TKyFullMatrix::TKyFullMatrix(std::string name, bool keepSquare)
    : TKyFullMatrix(std::move(name), 1, 1, keepSquare) {}

// Negative counts become 1, but zero is kept and makes an empty matrix.
TKyFullMatrix::TKyFullMatrix(std::string name, int rowCount, int colCount, bool keepSquare)
    : Name(std::move(name)), FKeepSquare(keepSquare) {
  SetSize(rowCount < 0 ? 1 : rowCount, colCount < 0 ? 1 : colCount);
}

// Takes over the elements and the keep-square flag. The pivots are not copied, so a copy of a
// decomposed matrix cannot be passed to LUSolve until it is decomposed itself.
TKyFullMatrix::TKyFullMatrix(std::string name, const TKyFullMatrix& source)
    : Name(std::move(name)), FKeepSquare(source.FKeepSquare) {
  source.CopyTo(this);
}

TKyFullMatrix::~TKyFullMatrix() = default;
TKyFullMatrix::TKyFullMatrix(TKyFullMatrix&&) noexcept = default;
TKyFullMatrix& TKyFullMatrix::operator=(TKyFullMatrix&&) noexcept = default;

// ---- Streams -----------------------------------------------------------------------------

bool TKyFullMatrix::SaveToStream(TKyStream& stream) const {
  // The layout is the flag byte, the optional name with a 16-bit length, then either one double or
  // the two dimensions, the rows and the optional pivots. CreateFromStream must read in exactly
  // this order.
  std::uint8_t flags = 0;
  if (!Name.empty()) flags |= kFlagName;
  if (IsScalar()) flags |= kFlagScalar;
  if (FKeepSquare) flags |= kFlagKeepSquare;
  if (FPivots) flags |= kFlagPivots;
  if (!stream.WriteValue(flags)) return false;
  if (flags & kFlagName) {
    // The length field has 16 bits, so a longer name is cut to its first 65535 bytes.
    const std::uint16_t length =
        static_cast<std::uint16_t>(std::min<std::size_t>(Name.size(), 0xFFFF));
    if (!stream.WriteValue(length) || !stream.WriteExact(Name.data(), length)) return false;
  }
  // A scalar ends here, without dimensions or pivots. The reader leaves at the same point.
  if (flags & kFlagScalar) return stream.WriteValue(At(1, 1));
  if (!stream.WriteValue<std::int32_t>(FRowCount) || !stream.WriteValue<std::int32_t>(FColCount))
    return false;
  for (int i = 1; i <= FRowCount; ++i)
    if (FColCount > 0 &&
        !stream.WriteExact(FRows[static_cast<std::size_t>(i - 1)]->Data(),
                           sizeof(double) * static_cast<std::size_t>(FColCount)))
      return false;
  if (FPivots) return FPivots->SaveToStream(stream, true);
  return true;
}

// Returns null on a short read or an implausible size; the partly filled matrix is then released
// by its unique_ptr.
std::unique_ptr<TKyFullMatrix> TKyFullMatrix::CreateFromStream(TKyStream& stream) {
  std::uint8_t flags = 0;
  if (!stream.ReadValue(flags)) return nullptr;
  std::string name;
  if (flags & kFlagName) {
    std::uint16_t length = 0;
    // The announced length is compared with what is left in the stream before any memory is
    // reserved for the name.
    if (!stream.ReadValue(length) || length > stream.Remaining()) return nullptr;
    name.resize(length);
    if (!stream.ReadExact(name.data(), length)) return nullptr;
  }
  // This constructor yields a 1 by 1 matrix, so the scalar branch can write At(1, 1) without
  // sizing anything.
  auto m = std::make_unique<TKyFullMatrix>(std::move(name), (flags & kFlagKeepSquare) != 0);
  if (flags & kFlagScalar) {
    double value = 0;
    if (!stream.ReadValue(value)) return nullptr;
    m->At(1, 1) = value;
    return m;
  }
  std::int32_t rows = 0;
  std::int32_t cols = 0;
  if (!stream.ReadValue(rows) || !stream.ReadValue(cols)) return nullptr;
  if (rows < 0 || cols < 0 || rows > kMaxStreamDimension || cols > kMaxStreamDimension)
    return nullptr;
  // Computed in 64 bits because the product can exceed 32: two dimensions of 2^20 give 2^43 bytes.
  // Checking it against the remaining data keeps a short stream from causing a large allocation.
  const std::int64_t bytes = static_cast<std::int64_t>(rows) * cols * 8;
  if (bytes > stream.Remaining()) return nullptr;
  m->SetSize(rows, cols);
  for (int i = 1; i <= rows; ++i)
    if (cols > 0 && !stream.ReadExact(m->FRows[static_cast<std::size_t>(i - 1)]->Data(),
                                      sizeof(double) * static_cast<std::size_t>(cols)))
      return nullptr;
  if (flags & kFlagPivots) {
    auto pivots = std::make_unique<TKyIVector>();
    if (!pivots->LoadFromStream(stream, false)) return nullptr;
    m->FPivots = std::move(pivots);
  }
  return m;
}

// ---- Size --------------------------------------------------------------------------------

void TKyFullMatrix::GrowRowCapacity(int n) {
  while (static_cast<int>(FRows.size()) < n) FRows.push_back(ZeroVector(FColCapacity));
}

// Widens every allocated row, including spare ones past FRowCount, so that all rows keep the
// length FColCapacity. GrowRowCapacity relies on this when it adds rows of that length.
void TKyFullMatrix::GrowColCapacity(int n) {
  if (n <= FColCapacity) return;
  for (auto& row : FRows) {
    const int old = row->Count();
    row->SetCapacity(n);
    row->SetCount(n);
    // SetCount makes the new tail part of the row, and this loop gives it defined values.
    for (int k = old; k < n; ++k) row->Data()[k] = 0.0;
  }
  FColCapacity = n;
}

// Elements that stay inside the window keep their values. After shrinking and growing again, old
// values reappear rather than zeros, so a caller that needs zeros must call Zero.
bool TKyFullMatrix::SetSize(int rowCount, int colCount) {
  if (rowCount < 0 || colCount < 0) return false;
  // Columns go first so that rows added by the next call are created at the full width and need no
  // second enlargement.
  SetColCount(colCount);
  SetRowCount(rowCount);
  return true;
}

void TKyFullMatrix::SetRowCount(int n) {
  if (n < 0) return;
  GrowRowCapacity(n);
  // Lowering the count only hides rows; their storage and contents stay.
  FRowCount = n;
}

void TKyFullMatrix::SetColCount(int n) {
  if (n < 0) return;
  GrowColCapacity(n);
  FColCount = n;
}

void TKyFullMatrix::SetSizeSquare(int a, int b) {
  const int n = std::max(a, b);
  SetSize(n, n);
}

// Switching the flag on squares the matrix at once to the larger dimension: 2 by 5 becomes 5 by 5.
void TKyFullMatrix::SetKeepSquare(bool flag) {
  FKeepSquare = flag;
  if (flag) SetSizeSquare(FRowCount, FColCount);
}

// Empties the window and drops the pivots but keeps the allocated rows for reuse.
void TKyFullMatrix::Clear() {
  FRowCount = 0;
  FColCount = 0;
  FPivots.reset();
}

// Copies size and elements only; the destination keeps its own name, flag and pivots. A null
// destination or the matrix itself is ignored.
void TKyFullMatrix::CopyTo(TKyFullMatrix* dest) const {
  if (dest == nullptr || dest == this) return;
  dest->SetSize(FRowCount, FColCount);
  for (int i = 1; i <= FRowCount; ++i)
    for (int j = 1; j <= FColCount; ++j) dest->At(i, j) = At(i, j);
}

// ---- Elements ----------------------------------------------------------------------------

double TKyFullMatrix::GetValue(int i, int j) const {
  if (i < 1 || j < 1 || i > FRowCount || j > FColCount) return 0.0;
  return At(i, j);
}

// Writing past the edge enlarges the matrix just far enough; indices below 1 are ignored.
void TKyFullMatrix::SetValueGrow(int i, int j, double x) {
  if (i < 1 || j < 1) return;
  if (j > FColCount) SetColCount(j);
  if (i > FRowCount) SetRowCount(i);
  At(i, j) = x;
}

// The returned row still belongs to the matrix. Asking for a row past the end enlarges the matrix,
// and the row's own length is the column capacity, which may exceed FColCount.
TKyDVector* TKyFullMatrix::GetRow(int i) {
  if (i < 1) return nullptr;
  if (i > FRowCount) SetRowCount(i);
  return FRows[static_cast<std::size_t>(i - 1)].get();
}

double TKyFullMatrix::ScalarValue() const {
  if (FRowCount < 1 || FColCount < 1) return 0.0;
  return At(1, 1);
}

void TKyFullMatrix::Zero() {
  for (int i = 1; i <= FRowCount; ++i)
    for (int j = 1; j <= FColCount; ++j) At(i, j) = 0.0;
}

void TKyFullMatrix::SetDiagonal(double x) {
  for (int i = 1; i <= MinDim(); ++i) At(i, i) = x;
}

int TKyFullMatrix::ZeroSmall(double tolerance) {
  int n = 0;
  for (int i = 1; i <= FRowCount; ++i)
    for (int j = 1; j <= FColCapacity; ++j)
      if (std::abs(At(i, j)) < tolerance) {
        At(i, j) = 0.0;
        ++n;
      }
  return n;
}

// Returns the one-based index of the first row whose elements all lie within the tolerance, or -1.
// With no columns, the first row qualifies because nothing contradicts it. A NaN element keeps its
// row from qualifying.
int TKyFullMatrix::FirstNegligibleRow(double tolerance) const {
  for (int i = 1; i <= FRowCount; ++i) {
    bool negligible = true;
    for (int j = 1; j <= FColCount && negligible; ++j)
      negligible = std::abs(At(i, j)) <= tolerance;
    if (negligible) return i;
  }
  return -1;
}

double TKyFullMatrix::ColumnMax(int col, int& row, bool byMagnitude) const {
  row = 0;
  if (col < 1 || col > FColCount || FRowCount < 1) return 0.0;
  double kept = At(1, col);
  row = 1;
  for (int i = 2; i <= FRowCount; ++i) {
    const double v = At(i, col);
    if (v > kept || (byMagnitude && std::abs(v) > kept)) {
      kept = v;
      row = i;
    }
  }
  return kept;
}

void TKyFullMatrix::SwapColumns(int a, int b) {
  if (a < 1 || b < 1 || a > FColCount || b > FColCount || a == b) return;
  for (int i = 1; i <= FRowCount; ++i) std::swap(At(i, a), At(i, b));
}

// Scales the column to Euclidean length 1: (3, 4) becomes (0.6, 0.8). A column of zeros stays as
// it is, which avoids dividing by zero.
void TKyFullMatrix::NormalizeColumn(int col) {
  if (col < 1 || col > FColCount) return;
  double sum = 0;
  for (int i = 1; i <= FRowCount; ++i) sum += At(i, col) * At(i, col);
  const double norm = std::sqrt(sum);
  if (norm > 0)
    for (int i = 1; i <= FRowCount; ++i) At(i, col) /= norm;
}

void TKyFullMatrix::NormalizeColumns() {
  for (int j = 1; j <= FColCount; ++j) NormalizeColumn(j);
}

// NaN elements fail both comparisons and come out as 0.
std::unique_ptr<TKyFullMatrix> TKyFullMatrix::SignMatrix() const {
  auto s = std::make_unique<TKyFullMatrix>(Name, FRowCount, FColCount, FKeepSquare);
  for (int i = 1; i <= FRowCount; ++i)
    for (int j = 1; j <= FColCount; ++j) {
      const double v = At(i, j);
      s->At(i, j) = v > 0 ? 1.0 : (v < 0 ? -1.0 : 0.0);
    }
  return s;
}

// ---- Products and transposition ----------------------------------------------------------

bool TKyFullMatrix::Multiply(const TKyFullMatrix* b, TKyFullMatrix* c) {
  if (b == nullptr) return false;
  // A scalar factor scales every element whatever the column count here, and in this case a null C
  // means scaling this matrix in place. For other factors a null C is an error.
  if (b->IsScalar()) return Scale(c, b->At(1, 1));
  if (c == nullptr || FColCount != b->FRowCount) return false;
  // The product goes through a temporary so that C may be one of the factors.
  TKyFullMatrix product(std::string{}, FRowCount, b->FColCount, false);
  for (int i = 1; i <= FRowCount; ++i)
    for (int k = 1; k <= FColCount; ++k) {
      const double aik = At(i, k);
      // Skipping zeros saves the inner loop on sparse rows. It also means that a zero here cancels
      // an infinity or NaN in B instead of producing NaN.
      if (aik == 0.0) continue;
      for (int j = 1; j <= b->FColCount; ++j) product.At(i, j) += aik * b->At(k, j);
    }
  product.CopyTo(c);
  return true;
}

// A null destination scales in place; another destination is resized to match and fully
// overwritten.
bool TKyFullMatrix::Scale(TKyFullMatrix* dest, double x) {
  TKyFullMatrix* target = dest == nullptr ? this : dest;
  if (target != this) target->SetSize(FRowCount, FColCount);
  for (int i = 1; i <= FRowCount; ++i)
    for (int j = 1; j <= FColCount; ++j) target->At(i, j) = x * At(i, j);
  return true;
}

bool TKyFullMatrix::MultiplyVector(const TKyDVector* x, TKyDVector* y) const {
  if (x == nullptr || y == nullptr) return false;
  // Reset below clears Y before the sums are read, so when both pointers are the same the input
  // has to be saved first.
  TKyDVector copy;
  if (x == y) copy = *x;  // Y may be X
  const TKyDVector& source = x == y ? copy : *x;
  y->Reset(FRowCount);
  for (int i = 1; i <= FRowCount; ++i) {
    double sum = 0;
    for (int j = 1; j <= FColCount; ++j) sum += At(i, j) * source.Get(j);
    y->Data()[i - 1] = sum;
  }
  return true;
}

// The sums are kept in double and rounded to float once per result, which loses less than adding
// floats would.
bool TKyFullMatrix::MultiplyVectorSingle(const TKyDVector* x, TKySVector* y) const {
  if (x == nullptr || y == nullptr) return false;
  y->Reset(FRowCount);
  for (int i = 1; i <= FRowCount; ++i) {
    double sum = 0;
    for (int j = 1; j <= FColCount; ++j) sum += At(i, j) * x->Get(j);
    y->Data()[i - 1] = static_cast<float>(sum);
  }
  return true;
}

// Forms the transposed product without building the transpose, by adding each row times its entry
// of X to Y. This depends on Reset having filled Y with zeros.
bool TKyFullMatrix::MultiplyTransposedVector(const TKyDVector* x, TKyDVector* y) const {
  if (x == nullptr || y == nullptr) return false;
  TKyDVector copy;
  if (x == y) copy = *x;  // Y may be X
  const TKyDVector& source = x == y ? copy : *x;
  y->Reset(FColCount);
  for (int i = 1; i <= FRowCount; ++i) {
    const double xi = source.Get(i);
    for (int j = 1; j <= FColCount; ++j) y->Data()[j - 1] += At(i, j) * xi;
  }
  return true;
}

// The length of V must equal the column count. Afterwards V has as many entries as there are rows,
// so a matrix that is not square changes its length.
bool TKyFullMatrix::MultiplyVectorInPlace(TKyDVector* v) const {
  if (v == nullptr || v->Count() != FColCount) return false;
  return MultiplyVector(v, v);
}

// With null or itself as destination, the result is built in a temporary, since writing At(j, i)
// directly would destroy elements not yet read.
bool TKyFullMatrix::Transpose(TKyFullMatrix* dest) {
  if (dest == nullptr || dest == this) {
    TKyFullMatrix temp(std::string{}, FColCount, FRowCount, false);
    for (int i = 1; i <= FRowCount; ++i)
      for (int j = 1; j <= FColCount; ++j) temp.At(j, i) = At(i, j);
    temp.CopyTo(this);
    return true;
  }
  dest->SetSize(FColCount, FRowCount);
  for (int i = 1; i <= FRowCount; ++i)
    for (int j = 1; j <= FColCount; ++j) dest->At(j, i) = At(i, j);
  return true;
}

// Swaps each element below the diagonal with its mirror once; running over the full square would
// swap every pair back.
bool TKyFullMatrix::TransposeSquare() {
  if (!IsSquare()) return false;
  for (int i = 2; i <= FRowCount; ++i)
    for (int j = 1; j < i; ++j) std::swap(At(i, j), At(j, i));
  return true;
}

// ---- Solving -----------------------------------------------------------------------------

bool TKyFullMatrix::LUDecompose(bool useReplacement, double replacement) {
  // Crout factorisation with row exchanges. Afterwards U occupies the diagonal and above, and L
  // lies below with an implied diagonal of ones. On failure the elements may be partly
  // overwritten, so a caller that still needs them must keep a copy.
  if (!IsSquare()) return false;
  const int n = FRowCount;
  // A single element is its own factor, so no pivots are made and LUSolve divides directly.
  if (n == 1) return true;
  FPivots = std::make_unique<TKyIVector>(TKyIVector::CreateFilled(n));
  if (n < 1) return true;
  std::vector<double> scale(static_cast<std::size_t>(n) + 1, 0.0);
  for (int i = 1; i <= n; ++i) {
    double big = 0;
    for (int j = 1; j <= n; ++j) big = std::max(big, std::abs(At(i, j)));
    if (!(big >= 1e-9)) return false;  // a (numerically) zero row, or values not numbers
    // Weighting by the largest element of the row keeps large units from deciding the pivot. For
    // rows (1, 1000) and (1, 1) the scales are 0.001 and 1, so the first column takes row 2
    // although both candidates are 1.
    scale[static_cast<std::size_t>(i)] = 1.0 / big;
  }
  for (int j = 1; j <= n; ++j) {
    // Elements above the diagonal are final after this loop; those from the diagonal down still
    // wait for the division by the pivot.
    for (int i = 1; i < j; ++i) {
      double sum = At(i, j);
      for (int k = 1; k < i; ++k) sum -= At(i, k) * At(k, j);
      At(i, j) = sum;
    }
    double big = 0;
    int pivot = j;
    for (int i = j; i <= n; ++i) {
      double sum = At(i, j);
      for (int k = 1; k < j; ++k) sum -= At(i, k) * At(k, j);
      At(i, j) = sum;
      const double weight = scale[static_cast<std::size_t>(i)] * std::abs(sum);
      if (weight >= big) {
        big = weight;
        pivot = i;
      }
    }
    if (pivot != j) {
      SwapRows(pivot, j);
      // Only the row moved down needs its scale again. Row j is finished, so its own entry is not
      // updated.
      scale[static_cast<std::size_t>(pivot)] = scale[static_cast<std::size_t>(j)];
    }
    FPivots->Put(j, pivot);
    // The negated comparison makes a NaN pivot count as too small as well.
    if (!(std::abs(At(j, j)) >= 1e-7)) {
      if (useReplacement) {
        // Substituting a pivot lets the work continue on a slightly different matrix, so later
        // solutions are approximate.
        At(j, j) = replacement;
      } else {
        At(j, j) = 1e-15;
        return false;
      }
    }
    const double d = At(j, j);
    for (int i = j + 1; i <= n; ++i) At(i, j) /= d;
  }
  return true;
}

// Overwrites B with the solution. The elements must hold the factors from LUDecompose; only the
// presence and the count of the pivots are checked, not whether elements changed since.
bool TKyFullMatrix::LUSolve(TKyDVector* b) const {
  if (b == nullptr || b->Count() < FRowCount) return false;
  if (IsScalar()) {
    if (At(1, 1) == 0.0) return false;
    b->Data()[0] /= At(1, 1);
    return true;
  }
  const int n = FRowCount;
  if (!IsSquare() || !FPivots || FPivots->Count() != n) return false;
  double* x = b->Data() - 1;  // one-based view
  // Remembers the first nonzero entry of the right side so that forward substitution skips leading
  // zeros. For the unit columns used by Inverse this saves much of the work.
  int ii = 0;
  for (int i = 1; i <= n; ++i) {
    const int p = FPivots->Get(i);
    // Pivots may have come from a stream, so each is checked before it indexes B. On this failure
    // B may already be partly changed.
    if (p < 1 || p > n) return false;
    // Undoes the row exchanges in the order in which the decomposition made them, interleaved with
    // the forward substitution.
    double s = x[p];
    x[p] = x[i];
    if (ii > 0) {
      for (int j = ii; j < i; ++j) s -= At(i, j) * x[j];
    } else if (s != 0.0) {
      ii = i;
    }
    x[i] = s;
  }
  // Back substitution through U, from the last unknown upwards, because each one needs those after
  // it.
  for (int i = n; i >= 1; --i) {
    double s = x[i];
    for (int j = i + 1; j <= n; ++j) s -= At(i, j) * x[j];
    x[i] = s / At(i, i);
  }
  return true;
}

// Factors the target in place and solves for one unit column at a time. The result is collected
// separately because every solve still needs the factors. If it fails, the target holds altered
// elements, which with a null destination means this matrix.
bool TKyFullMatrix::Inverse(TKyFullMatrix* dest, bool useReplacement, double replacement) {
  TKyFullMatrix* work = dest == nullptr ? this : dest;
  if (work != this) CopyTo(work);
  if (!work->LUDecompose(useReplacement, replacement)) return false;
  const int n = work->FRowCount;
  TKyFullMatrix inverse(std::string{}, n, n, false);
  TKyDVector column(n);
  for (int c = 1; c <= n; ++c) {
    column.Reset(n);
    column.Data()[c - 1] = 1.0;
    // A 1 by 1 zero passes the decomposition untouched; its solve refuses it.
    if (!work->LUSolve(&column)) return false;
    for (int i = 1; i <= n; ++i) inverse.At(i, c) = column.Data()[i - 1];
  }
  inverse.CopyTo(work);
  return true;
}

bool TKyFullMatrix::Invert(bool useReplacement, double replacement) {
  return Inverse(nullptr, useReplacement, replacement);
}

// Reduces a copy to upper triangular R by plane rotations. With a permutation vector, columns are
// also reordered by remaining size, and entry k of it names the original column now at position k.
bool TKyFullMatrix::QRDecompose(bool qNotTransposed, std::unique_ptr<TKyFullMatrix>& q,
                                TKyIVector* perm, std::unique_ptr<TKyFullMatrix>& r) const {
  if (FRowCount == 0 || FColCount == 0) return false;
  const int rows = FRowCount;
  const int cols = FColCount;
  q = std::make_unique<TKyFullMatrix>("Q", rows, rows, false);
  q->SetDiagonal(1.0);
  r = std::make_unique<TKyFullMatrix>("R", *this);
  TKyFullMatrix& Q = *q;
  TKyFullMatrix& R = *r;

  std::vector<double> norm(static_cast<std::size_t>(cols) + 1, 0.0);
  if (perm != nullptr) {
    perm->Clear();
    for (int j = 1; j <= cols; ++j) {
      double sum = 0;
      for (int i = 1; i <= rows; ++i) sum += R.At(i, j) * R.At(i, j);
      // Squared column lengths, not lengths; tiny ones are set to zero so that they do not compete
      // for a pivot place.
      norm[static_cast<std::size_t>(j)] = sum < 1e-9 ? 0.0 : sum;
      perm->Add(j);
    }
  }
  const int steps = MinDim();
  for (int j = 1; j <= steps; ++j) {
    if (perm != nullptr) {
      // Bringing the largest remaining column forward pushes nearly dependent columns to the end,
      // where their small diagonals can be recognised by QRSolve.
      int best = j;
      for (int k = j + 1; k <= cols; ++k)
        if (norm[static_cast<std::size_t>(k)] > norm[static_cast<std::size_t>(best)]) best = k;
      if (best != j) {
        R.SwapColumns(j, best);
        std::swap(norm[static_cast<std::size_t>(j)], norm[static_cast<std::size_t>(best)]);
        const std::int32_t t = perm->Get(j);
        perm->Put(j, perm->Get(best));
        perm->Put(best, t);
      }
    }
    for (int b = j + 1; b <= rows; ++b) {
      const double rbj = R.At(b, j);
      if (rbj == 0.0) continue;
      // The rotation turns the pair (R(j, j), R(b, j)) into (h, 0). For 3 and 4, h is 5, c is 0.6
      // and s is 0.8, giving 0.8 * 4 + 0.6 * 3 = 5 and 0.6 * 4 - 0.8 * 3 = 0. Since rbj is not
      // zero here, neither is h.
      const double h = std::hypot(R.At(j, j), rbj);
      const double c = R.At(j, j) / h;
      const double s = rbj / h;
      for (int k = 1; k <= cols; ++k) {
        const double rjk = R.At(j, k);
        R.At(j, k) = s * R.At(b, k) + c * rjk;
        R.At(b, k) = c * R.At(b, k) - s * rjk;
      }
      // Stored as an exact zero to remove the rounding residue of the rotation.
      R.At(b, j) = 0.0;
      for (int k = 1; k <= rows; ++k) {
        const double qjk = Q.At(j, k);
        Q.At(j, k) = s * Q.At(b, k) + c * qjk;
        Q.At(b, k) = c * Q.At(b, k) - s * qjk;
      }
    }
    if (perm != nullptr)
      for (int b = j + 1; b <= cols; ++b) norm[static_cast<std::size_t>(b)] -= R.At(j, b) * R.At(j, b);
  }
  // The accumulated rotations Q satisfy Q * A = R, with the columns of A permuted. True for the
  // flag keeps that form, which QRSolve expects; false transposes it so that A = Q * R.
  if (!qNotTransposed) Q.TransposeSquare();
  return true;
}

// Must be called on the Q that QRDecompose returns with its flag true, because multiplying by it
// then gives the right side belonging to R. R is modified: its small elements are set to zero.
std::unique_ptr<TKyDVector> TKyFullMatrix::QRSolve(TKyFullMatrix* r, const TKyIVector* perm,
                                                   const TKyDVector* b) const {
  if (r == nullptr || b == nullptr || b->Count() != FRowCount || !IsSquare()) return nullptr;
  TKyDVector y;
  MultiplyVector(b, &y);
  r->ZeroSmall(1e-9);
  const int cols = r->FColCount;
  std::vector<double> x(static_cast<std::size_t>(cols) + 1, 0.0);
  for (int j = std::min(r->MinDim(), y.Count()); j >= 1; --j) {
    const double d = r->At(j, j);
    // A zero diagonal marks a dependent column; its unknown stays 0 and the others are solved
    // without it.
    if (d == 0.0) continue;
    double s = y.Get(j);
    for (int l = j + 1; l <= cols; ++l) s -= r->At(j, l) * x[static_cast<std::size_t>(l)];
    x[static_cast<std::size_t>(j)] = s / d;
  }
  auto result = std::make_unique<TKyDVector>(cols);
  result->Reset(cols);
  for (int k = 1; k <= cols; ++k) {
    // Puts each unknown back at its original column. With permutation (2, 1) and x = (5, 7) the
    // result is (7, 5).
    const int target = perm != nullptr ? perm->Get(k) : k;
    if (target >= 1 && target <= cols) result->Data()[target - 1] = x[static_cast<std::size_t>(k)];
  }
  return result;
}

// Minimises the length of A * x - b. B needs one entry per row; the result has one per column, and
// this matrix is not changed.
std::unique_ptr<TKyDVector> TKyFullMatrix::LeastSquares(const TKyDVector* b) const {
  if (b == nullptr || b->Count() != FRowCount) return nullptr;
  std::unique_ptr<TKyFullMatrix> q;
  std::unique_ptr<TKyFullMatrix> r;
  TKyIVector perm;
  if (!QRDecompose(true, q, &perm, r)) return nullptr;
  return q->QRSolve(r.get(), &perm, b);
}

// ---- Eigenvalues -------------------------------------------------------------------------

bool TKyFullMatrix::Balance() {
  if (!IsSquare() || FRowCount < 1) return false;
  constexpr double kRadix = 2.0;
  constexpr double kSquaredRadix = kRadix * kRadix;
  const int n = FRowCount;
  bool done = false;
  while (!done) {
    done = true;
    for (int i = 1; i <= n; ++i) {
      double c = 0;
      double r = 0;
      for (int j = 1; j <= n; ++j)
        if (j != i) {
          c += std::abs(At(j, i));
          r += std::abs(At(i, j));
        }
      // Sums that are not finite numbers cannot be balanced (the scaling loops would
      // never end); such a row is left as it is.
      if (!std::isfinite(c) || !std::isfinite(r) || c == 0.0 || r == 0.0) continue;
      double g = r / kRadix;
      double f = 1.0;
      const double s = c + r;
      // With c = 1 and r = 16, g is 8, so f doubles twice to 4 and c becomes 16. The test below
      // then gives 32 / 4 = 8, less than 0.95 * 17, and the scaling makes both sums 4.
      while (c < g) {
        f *= kRadix;
        c *= kSquaredRadix;
      }
      g = r * kRadix;
      while (c > g) {
        f /= kRadix;
        c /= kSquaredRadix;
      }
      // Demanding a gain of at least five percent stops the passes from going on for negligible
      // improvements.
      if ((c + r) / f < 0.95 * s) {
        done = false;
        g = 1.0 / f;
        for (int j = 1; j <= n; ++j) At(i, j) *= g;
        for (int j = 1; j <= n; ++j) At(j, i) *= f;
      }
    }
  }
  return true;
}

// Eliminates everything below the first subdiagonal by row operations, each paired with the
// inverse column operation so that the eigenvalues stay the same. The elements are overwritten,
// and the multipliers remain in the eliminated positions, so those places are not zero afterwards.
bool TKyFullMatrix::ReduceToHessenberg(bool doBalance) {
  if (!IsSquare() || FRowCount < 1) return false;
  if (doBalance) Balance();
  const int n = FRowCount;
  for (int m = 2; m < n; ++m) {
    double x = 0;
    int i = m;
    // Picks the largest candidate as pivot, which keeps every multiplier at magnitude 1 or less.
    for (int j = m; j <= n; ++j)
      if (std::abs(At(j, m - 1)) > std::abs(x)) {
        x = At(j, m - 1);
        i = j;
      }
    if (i != m) {
      for (int j = m - 1; j <= n; ++j) std::swap(At(i, j), At(m, j));
      // The matching column exchange is what makes the row exchange a similarity transformation;
      // without it the eigenvalues would change.
      for (int j = 1; j <= n; ++j) std::swap(At(j, i), At(j, m));
    }
    if (x != 0.0) {
      for (i = m + 1; i <= n; ++i) {
        double y = At(i, m - 1);
        if (y != 0.0) {
          y /= x;
          At(i, m - 1) = y;
          for (int j = m; j <= n; ++j) At(i, j) -= y * At(m, j);
          for (int j = 1; j <= n; ++j) At(j, m) += y * At(j, i);
        }
      }
    }
  }
  return true;
}

// Finds all eigenvalues by shifted QR steps, splitting off one or two at the bottom of the active
// block each time. The matrix must already be in Hessenberg form and is destroyed. Both vectors
// need at least as many entries as there are rows, since they are not resized here.
bool TKyFullMatrix::HessenbergEigenvalues(TKyDVector* re, TKyDVector* im) {
  const int n = FRowCount;
  if (re == nullptr || im == nullptr || !IsSquare() || re->Count() < n || im->Count() < n)
    return false;
  if (n == 0) return true;
  double* wr = re->Data() - 1;  // one-based views
  double* wi = im->Data() - 1;
  auto a = [this](int i, int j) -> double& { return At(i, j); };

  // The norm counts only the Hessenberg part, leaving out the multipliers stored below it. It
  // replaces a zero local scale in the test for small subdiagonals.
  double anorm = std::abs(a(1, 1));
  for (int i = 2; i <= n; ++i)
    for (int j = i - 1; j <= n; ++j) anorm += std::abs(a(i, j));

  int nn = n;
  // Sum of the exceptional shifts subtracted from the diagonal so far; it is added back to every
  // eigenvalue found.
  double t = 0.0;
  double p = 0, q = 0, r = 0, s = 0, w = 0, x = 0, y = 0, z = 0;
  while (nn >= 1) {
    int its = 0;
    int l = 0;
    do {
      for (l = nn; l >= 2; --l) {
        s = std::abs(a(l - 1, l - 1)) + std::abs(a(l, l));
        if (s == 0.0) s = anorm;
        // A subdiagonal element is negligible when adding it to its neighbours' size changes
        // nothing in double precision. The block from l to nn can then be treated on its own; l
        // ends at 1 if no such element exists.
        if (std::abs(a(l, l - 1)) + s == s) break;
      }
      x = a(nn, nn);
      if (l == nn) {
        wr[nn] = x + t;
        wi[nn] = 0.0;
        --nn;
      } else {
        y = a(nn - 1, nn - 1);
        w = a(nn, nn - 1) * a(nn - 1, nn);
        if (l == nn - 1) {
          // The last 2 by 2 block gives two eigenvalues from its quadratic equation. For (2, 1; 1,
          // 2), p is 0, w is 1 and q is 1, so z is 1 and the results are 2 + 1 = 3 and 2 - 1 / 1 =
          // 1.
          p = 0.5 * (y - x);
          q = p * p + w;
          z = std::sqrt(std::abs(q));
          x += t;
          if (q >= 0.0) {
            // Adding values of equal sign avoids cancellation; the second root then follows from
            // the product of the roots.
            z = p + WithSignOf(p, z);
            wr[nn - 1] = wr[nn] = x + z;
            if (z != 0.0) wr[nn] = x - w / z;
            wi[nn - 1] = wi[nn] = 0.0;
          } else {
            wr[nn - 1] = wr[nn] = x + p;
            // A complex pair shares its real part, and the entry with the negative imaginary part
            // comes first.
            wi[nn] = z;
            wi[nn - 1] = -z;
          }
          nn -= 2;
        } else {
          // Gives up after 30 steps without splitting off an eigenvalue. Only the entries after
          // position nn have then been filled.
          if (its == 30) return false;
          // After 10 and 20 fruitless steps an exceptional shift breaks a possible cycle. The
          // diagonal is reduced by x and t takes the same amount, so the final values are
          // unaffected.
          if (its == 10 || its == 20) {
            t += x;
            for (int i = 1; i <= nn; ++i) a(i, i) -= x;
            s = std::abs(a(nn, nn - 1)) + std::abs(a(nn - 1, nn - 2));
            y = x = 0.75 * s;
            w = -0.4375 * s * s;
          }
          ++its;
          // Searches upwards for two consecutive small subdiagonal elements, so that the step can
          // start at row m instead of working on the whole block.
          int m = nn - 2;
          for (; m >= l; --m) {
            z = a(m, m);
            r = x - z;
            s = y - z;
            p = (r * s - w) / a(m + 1, m) + a(m, m + 1);
            q = a(m + 1, m + 1) - z - r - s;
            r = a(m + 2, m + 1);
            s = std::abs(p) + std::abs(q) + std::abs(r);
            p /= s;
            q /= s;
            r /= s;
            if (m == l) break;
            const double u = std::abs(a(m, m - 1)) * (std::abs(q) + std::abs(r));
            const double v = std::abs(p) * (std::abs(a(m - 1, m - 1)) + std::abs(z) +
                                            std::abs(a(m + 1, m + 1)));
            if (u + v == v) break;
          }
          // Clears the places below the subdiagonal that the step is about to use, where
          // multipliers or earlier remainders may still lie.
          for (int i = m + 2; i <= nn; ++i) {
            a(i, i - 2) = 0.0;
            if (i != m + 2) a(i, i - 3) = 0.0;
          }
          for (int k = m; k <= nn - 1; ++k) {
            // After the first column, p, q and r are the bulge left by the previous reflection,
            // which this one pushes a row further down. The last reflection spans two rows, so r
            // is 0 there.
            if (k != m) {
              p = a(k, k - 1);
              q = a(k + 1, k - 1);
              r = 0.0;
              if (k != nn - 1) r = a(k + 2, k - 1);
              x = std::abs(p) + std::abs(q) + std::abs(r);
              if (x != 0.0) {
                p /= x;
                q /= x;
                r /= x;
              }
            }
            // Giving s the sign of p makes p + s below an addition of like signs, so no digits are
            // lost.
            s = WithSignOf(p, std::sqrt(p * p + q * q + r * r));
            if (s != 0.0) {
              if (k == m) {
                if (l != m) a(k, k - 1) = -a(k, k - 1);
              } else {
                // The column was divided by x above, so the new subdiagonal element has to be
                // multiplied by it again.
                a(k, k - 1) = -s * x;
              }
              p += s;
              x = p / s;
              y = q / s;
              z = r / s;
              q /= p;
              r /= p;
              for (int j = k; j <= nn; ++j) {
                p = a(k, j) + q * a(k + 1, j);
                if (k != nn - 1) {
                  p += r * a(k + 2, j);
                  a(k + 2, j) -= p * z;
                }
                a(k + 1, j) -= p * y;
                a(k, j) -= p * x;
              }
              // In this form no row beyond k + 3 has an element in the columns being changed.
              const int mmin = nn < k + 3 ? nn : k + 3;
              for (int i = l; i <= mmin; ++i) {
                p = x * a(i, k) + y * a(i, k + 1);
                if (k != nn - 1) {
                  p += z * a(i, k + 2);
                  a(i, k + 2) -= p * r;
                }
                a(i, k + 1) -= p * q;
                a(i, k) -= p;
              }
            }
          }
        }
      }
    } while (l < nn - 1);
  }
  return true;
}

// Overwrites the matrix. The vectors must be sized beforehand, and since they are checked only
// after the reduction, a refusal because of them still leaves the elements changed.
bool TKyFullMatrix::Eigenvalues(TKyDVector* re, TKyDVector* im) {
  if (!ReduceToHessenberg(true)) return false;
  return HessenbergEigenvalues(re, im);
}

// Copies a square matrix into zero-based nested vectors; a matrix that is not square is refused
// and the array stays as it was.
bool TKyFullMatrix::ToArray(std::vector<std::vector<double>>& a) const {
  if (!IsSquare()) return false;
  const int n = FRowCount;
  a.assign(static_cast<std::size_t>(n), std::vector<double>(static_cast<std::size_t>(n), 0.0));
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j)
      a[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)] = At(i, j);
  return true;
}

// Larger arrays are accepted, and only their top left N by N part is used. All row lengths are
// checked first, so a refusal leaves the matrix untouched.
bool TKyFullMatrix::FromArray(int n, const std::vector<std::vector<double>>& a) {
  if (n < 1 || a.size() < static_cast<std::size_t>(n)) return false;
  for (int i = 0; i < n; ++i)
    if (a[static_cast<std::size_t>(i)].size() < static_cast<std::size_t>(n)) return false;
  if (FRowCount != n || FColCount != n) SetSize(n, n);
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j)
      At(i, j) = a[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
  return true;
}

namespace {

bool AllFinite(const std::vector<double>& v) {
  return std::all_of(v.begin(), v.end(), [](double x) { return std::isfinite(x); });
}

// The n x n matrix of a result held row by row.
void MatrixFromRows(TKyFullMatrix& target, const std::vector<double>& source, int n) {
  target.SetSize(n, n);
  for (int i = 1; i <= n; ++i) {
    // Writes straight into the row storage; SetSize above already made the row, so GetRow does not
    // grow anything here.
    double* row = target.GetRow(i)->Data();
    for (int j = 1; j <= n; ++j) row[j - 1] = source[static_cast<std::size_t>((i - 1) * n + (j - 1))];
  }
}

struct TEigenFunctions {
  TKyEigenDecompose KyEigenDecompose = nullptr;
};

// The eigen decomposition module beside the program, loaded by the first decomposition; null
// when it cannot be loaded (every decomposition then fails).
const TEigenFunctions* EigenFunctions() {
  // A static local is initialised once, even with several threads calling. A failed load is
  // remembered too, so later calls do not try again.
  static const TOnDemandLibrary<TEigenFunctions> module = LoadOnDemandLibrary<TEigenFunctions>(
      (ProgramFolder() + KyEigenModuleFile).c_str(), [](TEigenFunctions& table, auto find) {
        table.KyEigenDecompose = reinterpret_cast<TKyEigenDecompose>(find(KyEigenModuleEntry));
      });
  return module.Loaded ? &module.Functions : nullptr;
}

}  // namespace

// Fills eigenvalues and, where the pointers are not null, eigenvectors by column and participation
// factors. Unlike Eigenvalues, it leaves this matrix unchanged and sizes the outputs itself.
bool TKyFullMatrix::EigenDecompose(TKyDVector* re, TKyDVector* im,
                                   TKyFullMatrix* participation, TKyFullMatrix* right,
                                   TKyFullMatrix* left) const {
  if (re == nullptr || im == nullptr || !IsSquare() || FRowCount < 1) return false;
  // The failure path clears the output matrices, so none of them may be this one. Argument errors
  // return here before any output is touched.
  if (participation == this || right == this || left == this) return false;
  const int n = FRowCount;
  // Every output is emptied on failure, so that nothing of a failed decomposition can be
  // read as a result.
  auto fail = [&]() {
    re->Reset(0);
    im->Reset(0);
    for (TKyFullMatrix* out : {participation, right, left})
      if (out != nullptr) out->Clear();
    return false;
  };
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j)
      if (!std::isfinite(At(i, j))) return fail();

  // Participation factors need both sets of vectors, even if the caller asked for neither. The
  // code adds 1 for right and 2 for left: left alone gives 2, participation alone gives 3.
  const bool wantBoth = participation != nullptr || (right != nullptr && left != nullptr);
  const int wanted = wantBoth ? 3 : (left != nullptr ? 2 : (right != nullptr ? 1 : 0));
  const bool wantRight = wanted == 1 || wanted == 3;
  const bool wantLeft = wanted == 2 || wanted == 3;

  const TEigenFunctions* module = EigenFunctions();
  if (module == nullptr) return fail();
  const auto size = static_cast<std::size_t>(n);
  std::vector<double> wr(size), wi(size), vl(wantLeft ? size * size : 0), vr(wantRight ? size * size : 0);
  // The module works on this row-by-row copy, not on the matrix's own storage.
  std::vector<double> a(size * size);
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) a[static_cast<std::size_t>((i - 1) * n + (j - 1))] = At(i, j);
  if (module->KyEigenDecompose(n, a.data(), wanted, wr.data(), wi.data(), vl.data(), vr.data()) != 1) return fail();
  // Results are checked before any output is written, so a bad value ends in emptied outputs and
  // not in half-filled ones.
  if (!AllFinite(wr) || !AllFinite(wi)) return fail();
  if (wantRight && !AllFinite(vr)) return fail();
  if (wantLeft && !AllFinite(vl)) return fail();
  const auto at = [n](const std::vector<double>& m, int i, int j) {
    return m[static_cast<std::size_t>(i * n + j)];
  };

  re->Reset(n);
  im->Reset(n);
  for (int i = 0; i < n; ++i) {
    re->Data()[i] = wr[static_cast<std::size_t>(i)];
    im->Data()[i] = wi[static_cast<std::size_t>(i)];
  }
  if (right != nullptr) MatrixFromRows(*right, vr, n);
  if (left != nullptr) MatrixFromRows(*left, vl, n);

  if (participation != nullptr) {
    TKyFullMatrix& P = *participation;
    P.SetSize(n, n);
    P.Zero();
    int i = 1;
    while (i <= n) {
      // An imaginary part below 1e-12 is treated as real. The bound i < n keeps the pair branch
      // from reaching past the last column.
      const bool complexPair = std::abs(wi[static_cast<std::size_t>(i - 1)]) >= 1e-12 && i < n;
      if (!complexPair) {
        for (int k = 1; k <= n; ++k) P.At(k, i) = std::abs(at(vr, k - 1, i - 1) * at(vl, k - 1, i - 1));
        ++i;
        continue;
      }
      // The k-th components of the pair's right and left vectors are complex numbers
      // (real part in column i, imaginary part in column i + 1).
      for (int k = 1; k <= n; ++k) {
        // The magnitude of a complex product is the product of the magnitudes: 3 + 4i on the right
        // and a left component of magnitude 2 give 10. Both columns of the pair receive the same
        // value.
        const double magnitude = std::hypot(at(vr, k - 1, i - 1), at(vr, k - 1, i)) *
                                 std::hypot(at(vl, k - 1, i - 1), at(vl, k - 1, i));
        P.At(k, i) = magnitude;
        P.At(k, i + 1) = magnitude;
      }
      i += 2;
    }
    // Each column is scaled to Euclidean length 1, so the factors are comparable within a column
    // but do not in general add up to 1.
    P.NormalizeColumns();
  }
  return true;
}

}  // namespace ky
