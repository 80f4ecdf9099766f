// The base of the case's admittance matrices: a row-head and a diagonal entry per bus
// (1..n) whose records the subclasses own; Build and Refresh are the subclasses' (the base
// only marks the matrix built).
#pragma once

#include <vector>

namespace ky {

class TPowerSystem;

class TYBusMatrixPrimative {
 public:
  explicit TYBusMatrixPrimative(int size);
  virtual ~TYBusMatrixPrimative();
  TYBusMatrixPrimative(const TYBusMatrixPrimative&) = delete;
  TYBusMatrixPrimative& operator=(const TYBusMatrixPrimative&) = delete;

  // Empties both vectors and marks the matrix not built (a subclass frees its records
  // first, then calls this).
  virtual void Clear();
  virtual void Build(TPowerSystem& ownerCase);
  virtual void Refresh(TPowerSystem& ownerCase);

  // Entry I for 1 <= I <= Size, else null.
  void* GetRow(int i) const;
  void* GetDiagonal(int i) const;
  int Size() const { return size_; }
  bool IsBuilt() const { return built_; }

 protected:
  std::vector<void*> rows_;
  std::vector<void*> diagonals_;
  int size_ = 0;
  bool built_ = false;
};

}  // namespace ky
