// TLODFData, the line outage distribution factors of one outaged branch: one entry
// (TLODFLineObject) per monitored element, in the order of the monitored list that filled
// the record, so that entry k belongs to monitored element k. A branch owns up to three
// such records (the factors of its outage, of its closure and its row of the LODF matrix);
// the sensitivity and contingency tools fill them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace ky {

class TKyObject;
class TTRLine;

class TLODFLineObject {
 public:
  TLODFLineObject(TKyObject* monitoredBranch, float value)
      : MonitoredBranch(monitoredBranch), LODFValue(value) {}

  // The monitored element (a branch or another monitored record); not owned.
  TKyObject* MonitoredBranch = nullptr;
  // The factor as a fraction (already negated by a caller that wants the reversed sign).
  float LODFValue = 0;
};

class TLODFData {
 public:
  TLODFData(TTRLine* outagedBranch, std::int32_t tag) : Tag(tag), OutagedBranch(outagedBranch) {}
  ~TLODFData() { ClearEntries(); }
  TLODFData(const TLODFData&) = delete;
  TLODFData& operator=(const TLODFData&) = delete;

  // Frees every entry, last to first; clearing an empty record does nothing.
  void ClearEntries();
  // Appends the entry; the record owns it from then on (a null entry is ignored).
  void AddEntry(std::unique_ptr<TLODFLineObject> entry);
  void AddEntry(TKyObject* monitoredBranch, float value);

  int Count() const { return static_cast<int>(entries_.size()); }
  // The entry at a 0-based position; null outside the list.
  const TLODFLineObject* GetEntry(int index) const;
  // The factor at a 0-based position; 0 outside the list.
  float GetValue(int index) const;

  // Stored by the creator; the record itself does not use it.
  std::int32_t Tag = 0;
  // The branch whose outage the record describes; not owned.
  TTRLine* OutagedBranch = nullptr;

 private:
  std::vector<std::unique_ptr<TLODFLineObject>> entries_;
};

}  // namespace ky
