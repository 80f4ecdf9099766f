// TLimitCost, one point of the limit-cost curve of a limit set: from a loading of Percent
// of the limit on, exceeding the limit costs Cost per MWh. The OPF prices the unenforceable
// part of a limit by the curve of the element's limit set; the set owns its curve as a list
// of points in ascending percent.
//
// The curve travels in the native case file inside its limit set's record and in auxiliary
// files as the set's "LimitCost" SUBDATA block.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "network/NamedElementClass.h"

namespace ky {

class IKyLogSink;
class TKyStream;
class TSubDataLineSource;

class TLimitCost : public TKyObject {
 public:
  TLimitCost(float percent, float cost) : percent_(percent), cost_(cost) {}

  // "LimitCost" (no fields of its own; pretty name "Limit Cost", path "Limit Monitoring").
  static const TNamedObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;

  float GetPercent() const { return percent_; }
  float GetCost() const { return cost_; }
  // True for every point made (the curve is always in percent of the limit).
  bool IsPercentBased() const { return percentBased_; }

 private:
  float percent_ = 0;
  float cost_ = 0;
  bool percentBased_ = true;
};

// A curve: its points in list order (ascending percent as entered; not checked).
using TLimitCostList = std::vector<std::unique_ptr<TLimitCost>>;

// A copy of every point.
TLimitCostList CopyLimitCostList(const TLimitCostList& source);

// ---- Native case file ----

// int32 count, one byte 0, then single percent and single cost per point.
bool SaveLimitCostList(TKyStream& stream, const TLimitCostList& list, std::string* errorText);
// Replaces the list with the points of a record; the count is checked against the bytes
// left before anything is made. False with the reason (the list then empty) for a damaged
// or short record.
bool LoadLimitCostList(TKyStream& stream, TLimitCostList& list, std::string* errorText);

// ---- SUBDATA block "LimitCost" ----

// The block's lines ("<SUBDATA LimitCost>" ... "</SUBDATA>"): a caption line of "Percent"
// and "Cost [currency/MWhr]", then one line per point, the two numbers 8 wide with '.' as
// separator; none for an empty list.
std::vector<std::string> WriteLimitCostSubData(const TLimitCostList& list, char delimiter,
                                               int indent);
// Replaces the list with the points of a block read after its opening line, up to and
// including "</SUBDATA>". A line with fewer than two values or a value that is no number is
// logged (naming the owner's Description) and skipped. False when the source ends before
// "</SUBDATA>".
bool ReadLimitCostSubData(TLimitCostList& list, const std::string& description,
                          TSubDataLineSource& source, char delimiter, IKyLogSink* log);

}  // namespace ky
