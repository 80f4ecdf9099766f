// The linear side of the transfer capability: the direction's distribution factors and the
// limiters they give at the present transfer level (one linear step), and the iterated
// linear method, which moves the real transfer toward the linear limit with solved power
// flows until the next step is below the transfer tolerance.
#pragma once

#include <string>

#include "analysis/atc/TransferLimiter.h"
#include "analysis/atc/TransferRamping.h"

namespace ky {

class IKyLogSink;
class TPowerSystem;
class TTransactionDistributionFactor;

// Computes the run direction's factors and fills the list with the limiters at the present
// level. False (with a message when asked) when the factors cannot be computed.
bool DetermineLinearATC(TATCRun& run, TTransferLimiterList& list, bool takeExtraMonitorBase, bool reportBaseCase,
                        bool includeContingencies, bool withLog, bool showMessages);

// The single-linear-step method on the direction; a failure's reason goes to Failure when
// given (TATCRun::FailureText).
bool RunLinearATC(TPowerSystem& ps, const TTransactionDistributionFactor& direction, TTransferLimiterList& list,
                  bool reportBaseCase, bool includeContingencies, IKyLogSink* log, bool showMessages,
                  std::string* failure = nullptr);

struct TIteratedStepsResult {
  bool ReserveLimited = false;
  bool LastRampSolved = true;
  bool MaximumReached = false;
};

// The iterated linear method from transfer level Level (MW, updated). The list ends with
// the limiters of the last linear step as absolute levels from the run's start; the one the
// iteration reached carries the level reached.
TIteratedStepsResult IterateLinearATCSteps(TATCRun& run, TTransferLimiterList& list, bool takeExtraMonitorBase,
                                           bool abortOnReserve, double& level, bool includeContingencies,
                                           bool reportBaseCase);

// Bus limiters (base case, TransLim given) for the N buses of the largest absolute value;
// among equal values the later bus ranks first. Each carries its value as PTDF and OTDF.
void AddTopBusLimiters(TTransferLimiterList& list, const std::vector<TBus*>& buses, const std::vector<float>& values,
                       int n, TCtgRec* contingency, double transLim, std::uint8_t state);

}  // namespace ky
