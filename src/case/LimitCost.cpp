/*
 * Copies limit-cost curves and carries them between memory and two outside forms, the binary
 * record of a limit set and the text lines of a SUBDATA block. Both readers empty the target list
 * first and then append points in the order found, so order is kept but never sorted. They differ
 * on bad input: the binary reader gives up and leaves the list empty, while the text reader skips
 * the bad line and goes on.
 */
#include "case/LimitCost.h"

#include <algorithm>
#include <cstdint>

#include "foundation/KyStream.h"
#include "foundation/LocaleSettings.h"
#include "foundation/StringClass.h"
#include "network/SubDataLineSource.h"
#include "network/SubDataNumberText.h"
#include "objects/KyObjectText.h"
#include "objects/SGFieldList.h"

namespace ky {

namespace {

constexpr std::string_view kLimitCostTypeName = "LimitCost";
// The caption section of the block's warnings.
constexpr const char* kLogSection = "UnEnfConst";
// Bytes of one point in the native record.
constexpr std::int64_t kLimitCostPointBytes = 8;

}  // namespace

const TNamedObjectClass& TLimitCost::StaticClass() {
  // Made once, at the first call. TLimitSet recognises the class by this object's address, so
  // there must be only one.
  static const TNamedObjectClass cls(TKyObjectClassSpec{"TLimitCost", nullptr, {}, {}, {}},
                                     std::string(kLimitCostTypeName), u"Limit Cost", u"Limit Monitoring");
  return cls;
}

const TKyObjectClass& TLimitCost::Class() const { return StaticClass(); }

TLimitCostList CopyLimitCostList(const TLimitCostList& source) {
  TLimitCostList copy;
  copy.reserve(source.size());
  // The list owns its points through unique_ptr, so each one is made anew and the two curves share
  // nothing.
  for (const auto& point : source)
    copy.push_back(std::make_unique<TLimitCost>(point->GetPercent(), point->GetCost()));
  return copy;
}

// ---------------------------------------------------------------------------------------
// Native case file

bool SaveLimitCostList(TKyStream& stream, const TLimitCostList& list, std::string* errorText) {
  // Once a write fails, the && chain keeps every later one from being tried, so no point follows a
  // gap.
  bool ok = stream.WriteValue(static_cast<std::int32_t>(list.size())) &&
            stream.WriteValue(static_cast<std::uint8_t>(0));
  for (const auto& point : list)
    ok = ok && stream.WriteValue(point->GetPercent()) && stream.WriteValue(point->GetCost());
  if (!ok && errorText) *errorText = "Could not write a limit-cost curve";
  return ok;
}

bool LoadLimitCostList(TKyStream& stream, TLimitCostList& list, std::string* errorText) {
  list.clear();
  std::int32_t count = 0;
  std::uint8_t reserved = 0;
  if (!stream.ReadValue(count) || !stream.ReadValue(reserved)) {
    if (errorText) *errorText = "the record ends inside the limit-cost curve";
    return false;
  }
  // The product is worked out in 64 bits, so a huge count cannot wrap round and pass. With 20
  // bytes left, a count of 3 needs 24 and is refused before reserve asks for memory.
  if (count < 0 || count * kLimitCostPointBytes > stream.Remaining()) {
    if (errorText)
      *errorText = "the limit-cost curve (" + std::to_string(count) +
                   " points) runs past the end of the record";
    return false;
  }
  list.reserve(static_cast<std::size_t>(count));
  for (std::int32_t k = 0; k < count; ++k) {
    float percent = 0;
    float cost = 0;
    if (!stream.ReadValue(percent) || !stream.ReadValue(cost)) {
      // Points already read are dropped, so a failed load never leaves half a curve.
      list.clear();
      if (errorText) *errorText = "the record ends inside the limit-cost curve";
      return false;
    }
    list.push_back(std::make_unique<TLimitCost>(percent, cost));
  }
  return true;
}

// ---------------------------------------------------------------------------------------
// SUBDATA block

std::vector<std::string> WriteLimitCostSubData(const TLimitCostList& list, char delimiter,
                                               int indent) {
  std::vector<std::string> lines;
  if (list.empty()) return lines;
  // A negative indent counts as 0; converted to size_t it would become an enormous length. With an
  // indent of 2, the tags start after 2 spaces and the points after 4.
  const std::string pad(static_cast<std::size_t>(std::max(indent, 0)), ' ');
  lines.push_back(pad + "<SUBDATA " + std::string(kLimitCostTypeName) + ">");
  lines.push_back(pad + "  //Percent  Cost [" + LocaleFormatSettings().CurrencyString + "/MWhr]");
  for (const auto& point : list)
    lines.push_back(pad + "  " + KySubDataNumberText(point->GetPercent(), 1.0) + delimiter +
                    KySubDataNumberText(point->GetCost(), 1.0));
  lines.push_back(pad + "</SUBDATA>");
  return lines;
}

bool ReadLimitCostSubData(TLimitCostList& list, const std::string& description,
                          TSubDataLineSource& source, char delimiter, IKyLogSink* log) {
  list.clear();
  const std::string typeName(kLimitCostTypeName);
  std::string raw;
  while (source.ReadStatement(raw)) {
    const std::string line = TrimCopy(raw);
    // Tested before the line is parsed, since the closing tag would otherwise be logged as a line
    // with too few values.
    if (IsSubDataEndLine(line)) return true;
    const auto values = KyParseDelimitedValues(TLimitCost::StaticClass(), line, delimiter);
    if (!values || values->size() < 2) {
      LogSubDataLineWarning(log, kLogSection,
                            "KYS_Log_WarningInsubdatathelinedoesnothaveenoughparameters",
                            description, typeName, line);
      continue;
    }
    double percent = 0;
    double cost = 0;
    if (!StringClass::TryValToDouble(TrimCopy((*values)[0]), percent) ||
        !StringClass::TryValToDouble(TrimCopy((*values)[1]), cost)) {
      LogSubDataLineWarning(log, kLogSection, "KYS_Log_WarningInsubdatathelinehasaninvalidsyntax",
                            description, typeName, line);
      continue;
    }
    // Reached only when both numbers parsed, so a bad cost never leaves a point with cost 0.
    // Values after the second are ignored.
    list.push_back(
        std::make_unique<TLimitCost>(static_cast<float>(percent), static_cast<float>(cost)));
  }
  return false;
}

}  // namespace ky
