// Temporary changes of the ATC options that are undone on every path out of a scope.
#pragma once

#include <string>

#include "options/ATCOptions.h"
#include "options/CTGOptions.h"
#include "options/SolutionOptions.h"

namespace ky {

// The OTDF and PTDF cut-offs (fractions).
class TATCThresholdOverride {
 public:
  TATCThresholdOverride(double otdf, double ptdf)
      : otdf_(TATCOptions::getATC_IgnorePTDFBelow(0)), ptdf_(TATCOptions::getATC_IgnorePTDFBelow(1)) {
    Set(otdf, ptdf);
  }
  ~TATCThresholdOverride() { Set(otdf_, ptdf_); }
  TATCThresholdOverride(const TATCThresholdOverride&) = delete;
  TATCThresholdOverride& operator=(const TATCThresholdOverride&) = delete;

 private:
  static void Set(double otdf, double ptdf) {
    std::string message;
    TATCOptions::setATC_IgnorePTDFBelow(0, otdf, message);
    TATCOptions::setATC_IgnorePTDFBelow(1, ptdf, message);
  }
  double otdf_;
  double ptdf_;
};

// The options one limiter's refinement changes: limiters below -999999 MW are no longer
// ignored, the reserve limits are not reported, both cut-offs are 0.0001.
class TATCRefinementOptionsOverride {
 public:
  TATCRefinementOptionsOverride()
      : thresholds_(0.0001, 0.0001),
        ignoreBelow_(TATCOptions::getATCIgnoreLimitersBelow()),
        reserves_(TATCOptions::getGenEnforceMWLimits()) {
    TATCOptions::setATCIgnoreLimitersBelow(-999999.0F);
    TATCOptions::setGenEnforceMWLimits(false);
  }
  ~TATCRefinementOptionsOverride() {
    TATCOptions::setATCIgnoreLimitersBelow(ignoreBelow_);
    TATCOptions::setGenEnforceMWLimits(reserves_);
  }
  TATCRefinementOptionsOverride(const TATCRefinementOptionsOverride&) = delete;
  TATCRefinementOptionsOverride& operator=(const TATCRefinementOptionsOverride&) = delete;

 private:
  TATCThresholdOverride thresholds_;
  float ignoreBelow_;
  bool reserves_;
};

// With topology consolidation and contingencies, the contingency tool's incremental
// topology processing is off for a transfer run (and back on at its end).
class TRealTimeContingencyModeOff {
 public:
  explicit TRealTimeContingencyModeOff(bool contingencies)
      : changed_(contingencies && TTesSolutionOptions::getSEOUseConsolidation()), kept_(TCTGOptions::getRTCTGAnaMode()) {
    if (changed_) TCTGOptions::setRTCTGAnaMode(false);
  }
  ~TRealTimeContingencyModeOff() {
    if (changed_) TCTGOptions::setRTCTGAnaMode(kept_);
  }
  TRealTimeContingencyModeOff(const TRealTimeContingencyModeOff&) = delete;
  TRealTimeContingencyModeOff& operator=(const TRealTimeContingencyModeOff&) = delete;

 private:
  bool changed_;
  bool kept_;
};

}  // namespace ky
