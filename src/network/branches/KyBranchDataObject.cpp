/*
 * Backs the branch base class with one process-wide counter that each real status change moves on,
 * so a cache can compare two stamps instead of walking the branches again.
 */
#include "network/branches/KyBranchDataObject.h"

#include <atomic>

namespace ky {

namespace {

// Relaxed order is enough for counting, but it orders no other memory: a reader on another thread
// cannot take a new stamp as proof that it also sees the new status.
std::atomic<std::uint64_t> kyBranchDataObjectEndsStamp{0};

}  // namespace

std::uint64_t TKyBranchDataObject::EndsStamp() { return kyBranchDataObjectEndsStamp.load(std::memory_order_relaxed); }

void TKyBranchDataObject::NoteEndsChanged() { kyBranchDataObjectEndsStamp.fetch_add(1, std::memory_order_relaxed); }

const TPSElementClass& TKyBranchDataObject::StaticClass() {
  static const TPSElementClass cls([] {
    TKyObjectClassSpec spec;
    spec.ClassName = "TKyBranchDataObject";
    spec.Parent = &TPSElement::StaticClass();
    return spec;
  }());
  return cls;
}

const TKyObjectClass& TKyBranchDataObject::Class() const { return StaticClass(); }

int TKyBranchDataObject::GetTerminalIndex(const TKyObject* /*bus*/) const { return -1; }

}  // namespace ky
