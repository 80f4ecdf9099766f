/*
 * Fills in transfer factors on contingency violations in two passes: first the entries held by
 * each contingency record, then the stored limit violations, through the three-argument overload
 * with TransferFactorsOf as its callback.
 */
#include "analysis/atc/ViolationSensitivities.h"

#include "analysis/atc/LinearTransferLimiters.h"
#include "case/CTGSet.h"
#include "case/PowerSystem.h"
#include "case/contingency/CTGRecords.h"
#include "objects/KyObject.h"
#include "network/branches/TRLine.h"

namespace ky {

namespace {

// The factors of one element under one contingency in the form the stored violations take.
bool TransferFactorsOf(TPowerSystem& ps, TCtgRec& contingency, TKyObject* element, float& otdf, float& ptdf) {
  double p = 0;
  double o = 0;
  ContingencyElementTransferFactors(ps, &contingency, element, p, o);
  ptdf = static_cast<float>(p);
  otdf = static_cast<float>(o);
  return true;
}

}  // namespace

int DetermineViolationSensitivities(TPowerSystem& ps, const std::function<void(int done, int total)>& progress) {
  int given = 0;
  for (const auto& record : ps.CTGSet().Records()) {
    for (TCtgViolation& v : record->MutableViolations()) {
      if (v.Kind != 0) continue;
      // Cleared before the checks below, so an entry without a direction or a matching branch does
      // not keep factors from an earlier transfer.
      v.PTDF = v.OTDF = 0;
      if (v.Direction == 0) continue;
      TTRLine* branch = ps.FindBranch(v.Bus, v.ToBus, v.Circuit);
      if (!branch) continue;
      double ptdf = 0;
      double otdf = 0;
      ContingencyElementTransferFactors(ps, record.get(), branch, ptdf, otdf);
      // A factor of 0.3 on a branch with a negative direction is stored as -0.3.
      const double sign = v.Direction < 0 ? -1.0 : 1.0;
      v.PTDF = static_cast<float>(sign * ptdf);
      v.OTDF = static_cast<float>(sign * otdf);
      v.HasPTDF = true;
      ++given;
    }
  }
  // Progress covers this pass only, and its violations are not in the returned count.
  DetermineViolationSensitivities(ps, &TransferFactorsOf, progress);
  return given;
}

}  // namespace ky
