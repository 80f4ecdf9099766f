// The run summaries of a time-step run (see TimeStepResultsSummary.h).
#include "analysis/timestep/TimeStepResultsSummary.h"

#include <cmath>
#include <unordered_map>

#include "analysis/timestep/TimePoint.h"
#include "analysis/timestep/TimePointList.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"

namespace ky {

namespace {

constexpr int kBusMWMarginalCost = 29;

// One binding entry of a branch: its contingency and marginal cost magnitude.
struct TEntry {
  // Points into the Text of a point's own record, so an entry is valid only while the list's
  // points stay unchanged.
  const std::string* Name;
  float Value;
};

}  // namespace

TKySummaryRecords BindingLineSummaryMatrixRecords(const TKyOPFTimePointList* list) {
  TKySummaryRecords records;
  if (!list) return records;
  const TKyCompactDataList& lines = list->Union(TKyTimePointUnion::BindingBranches);
  for (int i = 0; i < lines.Count(); ++i)
    records.push_back(std::make_unique<TKyTimePointSummaryObject>(lines.Item(i)->Object, 0.0F, 0.0F, 0.0F, 0,
                                                                  std::string(), list));
  return records;
}

TKySummaryRecords BindingLineSummaryListRecords(const TKyOPFTimePointList* list) {
  TKySummaryRecords records;
  if (!list) return records;
  const TKyCompactDataList& lines = list->Union(TKyTimePointUnion::BindingBranches);
  if (lines.Count() == 0) return records;
  // One pass over the points groups the entries by branch address, so the loops below need not go
  // through the points again for each pair of branch and contingency.
  std::unordered_map<const TKyObject*, std::vector<TEntry>> entries;
  // Points count from 1, while the items of a data list count from 0.
  for (int p = 1; p <= list->Count(); ++p) {
    const TKyOPFTimePoint* point = list->TimePointAt(p);
    const TKyCompactDataList& binding = point->BindingBranches;
    for (int i = 0; i < binding.Count(); ++i) {
      // The cast is unchecked: the items of a point's BindingBranches must be of this type, with
      // the branch in Object, the contingency in Text and the cost in Value.
      const auto* e = static_cast<const TKyOneSingleOneStringObject*>(binding.Item(i));
      entries[e->Object].push_back({&e->Text, e->Value});
    }
  }
  // Names that differ only in letter case are one contingency, under its first spelling.
  std::vector<std::string> names;
  for (const std::string& name : list->BindingContingencyNames) {
    bool seen = false;
    for (const std::string& earlier : names) seen = seen || AsciiSameText(earlier, name);
    if (!seen) names.push_back(name);
  }
  for (int i = 0; i < lines.Count(); ++i) {
    TKyObject* branch = lines.Item(i)->Object;
    const auto found = entries.find(branch);
    if (found == entries.end()) continue;
    for (const std::string& name : names) {
      int count = 0;
      // The start values lie far outside the expected costs, so the first entry replaces both.
      // Costs 3, 5 and 4 give count 3, average 4, maximum 5 and minimum 3.
      float sum = 0, maximum = -1e10F, minimum = 1e10F;
      for (const TEntry& e : found->second) {
        // An entry whose name is not in BindingContingencyNames matches no turn of the outer loop
        // and so adds to no record.
        if (!AsciiSameText(*e.Name, name)) continue;
        ++count;
        sum += e.Value;
        if (e.Value > maximum) maximum = e.Value;
        if (e.Value < minimum) minimum = e.Value;
      }
      // A contingency that never bound this branch gives no record, and the test also keeps the
      // average from dividing by zero.
      if (count > 0)
        records.push_back(std::make_unique<TKyTimePointSummaryObject>(
            branch, sum / static_cast<float>(count), maximum, minimum, count, name, list));
    }
  }
  return records;
}

// Keeps one running value per object of the definition, feeds it from the points, then writes the
// buses in a last pass, so no bus changes before its statistic is complete.
int TransferBusCustomResults(TKyOPFTimePointList& list, int column, const std::vector<TKyOPFTimePoint*>& points,
                             TKyCustomTransferKind kind, double threshold) {
  const TKyCustomResultDefinition& d = list.CustomResults[static_cast<int>(TKyCustomResultKind::Bus)];
  TKyObject* object = nullptr;
  int fieldType = 0, location = 0;
  if (!list.CustomResultCell(column, d, object, fieldType, location) || !object) return 1;
  // A column of another field writes nothing, yet the answer is still the number of points.
  if (fieldType != kBusMWMarginalCost) return static_cast<int>(points.size());
  // Used as a position that counts from 1, hence the k - 1 below.
  const int k = TKyOPFTimePointList::FieldPosition(fieldType, d.FieldTypes);
  const auto fields = d.FieldTypes.size();
  std::vector<double> values(d.Objects.size(), kind == TKyCustomTransferKind::Minimum   ? 1e10
                                               : kind == TKyCustomTransferKind::Maximum ? -1e10
                                                                                        : 0.0);
  for (const TKyOPFTimePoint* point : points) {
    const std::vector<float>& stored = point->CustomResults[static_cast<int>(TKyCustomResultKind::Bus)];
    for (std::size_t i = 0; i < values.size(); ++i) {
      // The vector is flat, with the fields of one object side by side. With 3 fields and k = 2,
      // objects 0, 1 and 2 are read at 1, 4 and 7.
      const std::size_t at = static_cast<std::size_t>(k - 1) + i * fields;
      // The 0 for a missing value takes full part in the statistic: it can become the minimum, and
      // it counts as below a threshold of 0 or more.
      const double v = at < stored.size() ? stored[at] : 0.0;
      double& m = values[i];
      switch (kind) {
        case TKyCustomTransferKind::Average: m += v; break;
        case TKyCustomTransferKind::Minimum: m = v < m ? v : m; break;
        case TKyCustomTransferKind::Maximum: m = v > m ? v : m; break;
        // Both threshold tests include equality, so a value equal to the threshold counts for
        // TimesAbove as well as for TimesBelow.
        case TKyCustomTransferKind::TimesAbove: m += v >= threshold ? 1 : 0; break;
        case TKyCustomTransferKind::TimesBelow: m += v <= threshold ? 1 : 0; break;
      }
    }
  }
  if (kind == TKyCustomTransferKind::Average && !points.empty())
    for (double& m : values) m /= static_cast<double>(points.size());
  // An object that is not a bus is passed over but keeps its place in values, so index i stays
  // right for the buses after it.
  for (std::size_t i = 0; i < values.size(); ++i)
    if (auto* bus = dynamic_cast<TBus*>(d.Objects[i])) {
      // The setter takes all three costs, so the Mvar and voltage costs are read back and handed
      // over unchanged.
      bus->SetMarginalCosts(values[i], bus->GetMCMvar(), bus->GetMCVolt());
      // Sets only the lowest bit and keeps the others: flags 0x04 become 0x05.
      bus->SetMarginalCostFlags(static_cast<std::uint8_t>(bus->GetMarginalCostFlags() | 0x01));
    }
  return static_cast<int>(points.size());
}

std::u16string TransferConfirmationText(TKyCustomTransferKind kind, int rows) {
  const std::string key = "KYS_Msg_Transfercustomresultfieldstopowersystemfortheselec";
  // Any kind other than Minimum and Maximum takes part 4.
  const char* part = kind == TKyCustomTransferKind::Minimum ? ":5" : kind == TKyCustomTransferKind::Maximum ? ":6" : ":4";
  return GetMsgText("TimeDomainOPF", key + ":1") + GetMsgText("TimeDomainOPF", key + part) +
         GetMsgText("TimeDomainOPF", key + ":2") + UTF8ToWide(std::to_string(rows)) +
         GetMsgText("TimeDomainOPF", key + ":3");
}

std::u16string TransferLogText(int count) {
  return UTF8ToWide(std::to_string(count)) + GetLogText("TimeDomainOPF", "KYS_Log_fieldstransferred");
}

long long CustomResultsMemoryMB(const std::vector<long long>& objects, const std::vector<long long>& fields,
                                long long points) {
  long double values = 0;
  // Stops at the shorter vector, and multiplies in floating point so that large counts cannot
  // overflow an integer. Objects 100 and 50 with fields 3 and 2 give 400 values; over 1000 points
  // that is 1.6 MB, rounded to 2.
  for (std::size_t t = 0; t < objects.size() && t < fields.size(); ++t)
    values += static_cast<long double>(objects[t]) * static_cast<long double>(fields[t]);
  return std::llrint(static_cast<double>(values * 4 * static_cast<long double>(points) / 1e6L));
}

bool CustomResultsMemoryNeedsQuestion(long long megabytes, unsigned long long freeBytes) {
  const double freeMB = static_cast<double>(std::llrint(static_cast<double>(freeBytes) / 1e6));
  // Exactly half does not ask: with 1000 MB free, 500 passes and 501 needs the question.
  return static_cast<double>(megabytes) > freeMB * 0.5;
}

}  // namespace ky
