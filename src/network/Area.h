// TArea, a control area of the case: a bus group with its interchange schedule, area
// generation control settings and the study MW transactions it exports.
//
// This holds what the case needs to keep its area table: the settings given at creation,
// the super area link, the loss fraction and the area's study transactions. The dispatch,
// totals, fields and file record of areas come with the rest of the bus groups.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "network/BusGroup.h"

namespace ky {

class TBus;
class TPowerSystem;
class TStudyTrans;
class TSuperArea;

class TArea : public TBusGroup {
 public:
  // Interchange per unit of the system MVA base; Name keeps at most 255 bytes.
  TArea(std::int32_t number, TPowerSystem* ownerCase, double aceTolerance, double interchange,
        TBus* slackBus, std::uint8_t agcStatus, std::string_view name);
  ~TArea() override;

  static const TPSElementClass& StaticClass();
  const TKyObjectClass& Class() const override;

  double GetACETolerance() const { return aceTolerance_; }
  void SetACETolerance(double value) { aceTolerance_ = value; }
  // The unspecified (not transaction) interchange.
  double GetUnspecifiedInterchange() const { return interchange_; }
  void SetUnspecifiedInterchange(double value) { interchange_ = value; }
  TBus* GetSlackBus() const { return slackBus_; }
  void SetSlackBus(TBus* bus) { slackBus_ = bus; }
  std::uint8_t GetAGCStatus() const { return agcStatus_; }
  void SetAGCStatus(std::uint8_t status) { agcStatus_ = status; }
  TSuperArea* GetSuperArea() const { return superArea_; }
  void SetSuperArea(TSuperArea* superArea) { superArea_ = superArea; }
  double GetLossFraction() const { return lossFraction_; }
  void SetLossFraction(double value) { lossFraction_ = value; }

  // ---- Study MW transactions ----

  // The transactions this area holds (its exports and the mirrors of its imports), in
  // list order.
  std::vector<TStudyTrans*> StudyTransactions() const;
  int StudyTransactionCount() const { return static_cast<int>(transactions_.size()); }
  // Adds the transaction to Other with the ID (trimmed, compared upper-cased): an existing
  // one gets the amount (added to its amount with Accumulate); otherwise a new pair is made,
  // the mirror going to Other with minus the amount. Null for a missing or the same area.
  TStudyTrans* AddStudyTransaction(TArea* other, std::string_view id, double mw,
                                   bool accumulate);
  // The transaction to Other with the ID; null when none.
  TStudyTrans* FindStudyTransaction(const TBusGroup* other, std::string_view id) const;
  // Deletes the named pair between this area and Other (both halves); false when none.
  bool DeleteStudyTransaction(std::string_view id, TArea* other);
  // Deletes every transaction of the area; WithMirrors also deletes their mirrors in the
  // counter-party areas (else those lose their link only).
  void DeleteAllStudyTransactions(bool withMirrors);
  // Orders the list by counter-party number, then ID.
  void SortStudyTransactions();

 private:
  // Takes the transaction out of the list and frees it; false when it is not listed.
  bool FreeTransaction(TStudyTrans* transaction);

  double aceTolerance_ = 0.01;
  double interchange_ = 0;
  TBus* slackBus_ = nullptr;
  std::uint8_t agcStatus_ = 0;
  TSuperArea* superArea_ = nullptr;
  double lossFraction_ = 0;
  std::vector<std::unique_ptr<TStudyTrans>> transactions_;
};

}  // namespace ky
