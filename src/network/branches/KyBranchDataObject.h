// TKyBranchDataObject, the base of branch-like elements (AC branches, DC lines): an
// element with a status byte, 0 open and 1 closed. Setting the status touches no solution
// structure; a status that changes moves the process's ends stamp on (EndsStamp).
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
  // Asks for the line of the status, to be written (a hint only).
  void PrefetchStatus() const { __builtin_prefetch(&status_, 1); }
  void SetStatus(std::uint8_t status) {
    if (status == status_) return;
    status_ = status;
    NoteEndsChanged();
    StatusWritten();
  }
  bool IsOpen() const { return status_ == KyBranchStatusOpen; }
  bool IsClosed() const { return status_ == KyBranchStatusClosed; }
  void SetOpen() { SetStatus(KyBranchStatusOpen); }
  void SetClosed() { SetStatus(KyBranchStatusClosed); }
  // A number that moves on whenever an element of this kind in the process changes its
  // status, or an AC branch one of its terminal buses: a case's array of its branches' ends
  // made at one stamp holds while the stamp, the branch list and the bus table stay as they
  // were.
  static std::uint64_t EndsStamp();
  bool GetStatus() const override { return status_ != KyBranchStatusOpen; }
  // -1: a branch-like element is not a device at one bus.
  int GetTerminalIndex(const TKyObject* bus) const override;

 protected:
  TKyBranchDataObject() = default;
  // Moves EndsStamp on.
  static void NoteEndsChanged();
  // After the status changed.
  virtual void StatusWritten() {}

 private:
  std::uint8_t status_ = KyBranchStatusClosed;
};

}  // namespace ky
