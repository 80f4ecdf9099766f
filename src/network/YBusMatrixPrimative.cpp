// The base of the case's admittance matrices (see YBusMatrixPrimative.h).
#include "network/YBusMatrixPrimative.h"

namespace ky {

TYBusMatrixPrimative::TYBusMatrixPrimative(int size)
    : rows_(static_cast<std::size_t>(size > 0 ? size : 0) + 1),
      diagonals_(static_cast<std::size_t>(size > 0 ? size : 0) + 1),
      size_(size > 0 ? size : 0) {}

// Clear is called by name: a subclass's records are gone by the time the base is destroyed.
TYBusMatrixPrimative::~TYBusMatrixPrimative() { TYBusMatrixPrimative::Clear(); }

void TYBusMatrixPrimative::Clear() {
  std::fill(rows_.begin(), rows_.end(), nullptr);
  std::fill(diagonals_.begin(), diagonals_.end(), nullptr);
  built_ = false;
}

void TYBusMatrixPrimative::Build(TPowerSystem& /*ownerCase*/) { built_ = true; }

void TYBusMatrixPrimative::Refresh(TPowerSystem& /*ownerCase*/) {}

void* TYBusMatrixPrimative::GetRow(int i) const {
  return i >= 1 && i <= size_ ? rows_[static_cast<std::size_t>(i)] : nullptr;
}

void* TYBusMatrixPrimative::GetDiagonal(int i) const {
  return i >= 1 && i <= size_ ? diagonals_[static_cast<std::size_t>(i)] : nullptr;
}

}  // namespace ky
