// Transfer analysis of a case: its transfer direction (the seller and the buyer the ATC
// options name), the direction's current limiter list and the case's scenario list, kept
// beside the case until it goes; and the routines the transfer analysis form and the script
// commands share: run the analysis, restore the initial state, change the transfer by an
// amount. Refusals answer false with their English texts; nothing is asked of a user here
// beyond what the message sink answers.
#pragma once

#include <memory>
#include <string>

#include "analysis/atc/TransferLimiter.h"
#include "analysis/transfer/ATCScenarios.h"
#include "case/Direction.h"

namespace ky {

class IKyLogSink;
class TPowerSystem;

struct TATCCaseState {
  explicit TATCCaseState(TPowerSystem* ps);
  TTransactionDistributionFactor Direction;
  std::unique_ptr<TTransferLimiterList> Limiters;
  TATCScenarioList Scenarios;
};

// The case's transfer analysis state, made at the first call; freed with the case.
TATCCaseState& ATCCaseState(TPowerSystem& ps);
// The state when one was made; none otherwise.
TATCCaseState* FindATCCaseState(const TPowerSystem& ps);
// Frees the case's state (the case is being freed).
void ATCCaseStateCaseDestroyed(const TPowerSystem* ps);

// The seller and buyer of the direction from the ATC options' texts ("Area 1",
// "InjectionGroup 'North'", empty or "SLACK" for the slack). False with the reason when a
// text names no object of the case.
bool ResolveATCDirection(TPowerSystem& ps, std::string& errorText);

inline constexpr const char* KyATCMissingPostContingencyFileText =
    "At least one Post-Contingency Auxiliary File does not exist.  See log for details.";
inline constexpr const char* KyATCNotIterableText = "Buyer and/or Seller type can not be iterated on.";
inline constexpr const char* KyATCAreaAGCText =
    "AGC control method must be on area/super area control to use iterated methods for transfer between areas.";
inline constexpr const char* KyATCNoInitialStateText = "Initial State has not been determined yet.";
// The failure text of a run that raised an error.
std::string ATCUnknownErrorText();

struct TATCAnalysisRequest {
  int SolutionMethod = 0;
  bool ReportBaseCase = true;
  bool IncludeContingencies = false;
  bool MultipleScenarios = false;
  IKyLogSink* Log = nullptr;
  bool ShowMessages = false;
  bool ForcePreContingencyRamping = false;
};

// The transfer capability of the case's direction, or of every scenario of its list.
bool RunATCAnalysis(TPowerSystem& ps, const TATCAnalysisRequest& request, std::string& errorText,
                    double* atcMW = nullptr);
bool RestoreATCInitialState(TPowerSystem& ps, IKyLogSink* log, std::string& errorText);
// Moves MW from the seller to the buyer; MW achieved is what the ramp applied.
bool ChangeATCTransferBy(TPowerSystem& ps, IKyLogSink* log, double& achievedMW, double mw, std::string& errorText);

}  // namespace ky
