// TKyBranchDataObject, the base of branch-like elements (AC branches, DC lines): an
// element with a status byte, 0 open and 1 closed. Setting the status touches no solution
// structure.
#pragma once

#include <cstdint>

#include "network/PSElement.h"

namespace ky {

inline constexpr std::uint8_t KyBranchStatusOpen = 0;
inline constexpr std::uint8_t KyBranchStatusClosed = 1;

class TKyBranchDataObject : public TPSElement {
 public:
  static const TPSElementClass& StaticClass();
  const TKyObjectClass& Class() const override;

  std::uint8_t GetStatusByte() const { return status_; }
  void SetStatus(std::uint8_t status) { status_ = status; }
  bool IsOpen() const { return status_ == KyBranchStatusOpen; }
  bool IsClosed() const { return status_ == KyBranchStatusClosed; }
  void SetOpen() { status_ = KyBranchStatusOpen; }
  void SetClosed() { status_ = KyBranchStatusClosed; }
  bool GetStatus() const override { return status_ != KyBranchStatusOpen; }
  // -1: a branch-like element is not a device at one bus.
  int GetTerminalIndex(const TKyObject* bus) const override;

 protected:
  TKyBranchDataObject() = default;

 private:
  std::uint8_t status_ = KyBranchStatusClosed;
};

}  // namespace ky
