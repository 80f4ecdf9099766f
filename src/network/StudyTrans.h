// TStudyTrans, a study MW transaction: a scheduled MW transfer from one area (exporting)
// to another (importing), named by an ID. Transactions exist in pairs: the transaction
// from A to B of S MW is mirrored by one from B to A with the same ID and -S MW; each
// links to the other and the amount setter keeps the pair consistent. The areas own their
// transactions (TArea::AddStudyTransaction makes both halves of a pair).
//
// This holds the pair, the ID, the amount and the enabled flag. The limits, charges, bid
// curve, fields and file record of transactions come with the rest of the bus devices.
#pragma once

#include <string>
#include <string_view>

#include "network/PSElement.h"

namespace ky {

class TArea;

class TStudyTrans : public TPSElement {
 public:
  // Amount per unit of the system MVA base. The mirror link is set by the area.
  TStudyTrans(TArea* exporting, std::string_view id, double scheduledMW, TArea* importing);
  ~TStudyTrans() override;

  static const TPSElementClass& StaticClass();
  const TKyObjectClass& Class() const override;

  TArea* GetExportingArea() const { return exporting_; }
  TArea* GetImportingArea() const { return importing_; }
  // The ID, trimmed.
  const std::string& GetID() const { return id_; }
  // The stored amount (not reduced for a disabled transaction).
  double GetStoredMW() const { return scheduledMW_; }
  // Sets the amount; the mirror gets minus the value.
  void SetScheduledMW(double value);
  bool GetEnabled() const { return enabled_; }
  // Sets the flag here and on the mirror.
  void SetEnabled(bool value);

  TStudyTrans* GetMirror() const { return mirror_; }
  void SetMirror(TStudyTrans* mirror) { mirror_ = mirror; }

 private:
  TArea* exporting_ = nullptr;
  TArea* importing_ = nullptr;
  std::string id_;
  double scheduledMW_ = 0;
  bool enabled_ = true;
  TStudyTrans* mirror_ = nullptr;
};

}  // namespace ky
