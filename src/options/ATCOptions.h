// The options of the available-transfer-capability tool, with the user names of the
// scenarios of a multiple-scenario run (rating/load "RL", generation "G" and interface "I"
// scenarios) and a free memo. Sub-mode 7; the ATC application object presents it as
// "ATC_Options". The scenario names and the memo travel as SUBDATA blocks of the record.
// The linear calculation method is shared with the PTDF, LODF and TLR options, which offer
// it as their own field. Only the method and the scenario names are case-specific.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "options/ApplicationOptions.h"

namespace ky {

struct TATCDefaults {
  std::array<std::string, 2> ATCTransactor;  // seller, buyer
  std::int32_t ATC_SolMethod = 0;
  bool ATC_ForcePreContRamp = false;
  bool ATCIterateOnFailedContingency = false;
  // 0 linearized AC, 1 lossless DC, 2 lossless DC with phase shifters.
  std::int32_t ATC_LinCalcMethod = 1;
  bool ATC_IncludePSPostCont = true;
  std::uint8_t ReactivePowerModel = 0;
  bool AllowAmpLimits = false;
  std::int32_t ATC_LimitersSaved = 20;
  std::int32_t ATC_MaxLimCtg = 5;
  std::int32_t ATC_MaxLimElements = 5;
  bool ATC_IncBranchCtg = false;
  float ATC_MaxMWLimit = 99999.0f;
  // Fractions (their field texts are percentages): 0 the OTDF, 1 the PTDF cut-off.
  std::array<float, 2> ATC_IgnorePTDFBelow{0.005f, 0.005f};
  bool ATCApplyPTDFCutoffWithCTG = true;
  float ATC_TransferTol = 10.0f;  // MW
  bool ATC_MultipleScenarios = false;
  float ATCIgnoreLimitersBelow = 0.0f;
  std::int32_t ATCLimitersToIterateOn = 1;
  bool VaryLoadConstantPF = true;
  std::int32_t MaxItr = 10;
  bool GenEnforceMWLimits = true;
  bool ATC_IgnoreBaseLimitations = true;
  std::string ATCMemo;  // line breaks as CR LF
};
using TATCFactorySettings = TATCDefaults;

extern const TATCFactorySettings ATCFactorySettings;

// The three tables of scenario names.
enum class TATCScenarioTable : std::uint8_t { RL = 0, G = 1, I = 2 };
inline constexpr int KyATCScenarioCount = 1024;

class TATCOptions : public TApplicationOptions {
 public:
  static constexpr int SubMode = 7;

  TATCOptions();
  static const TApplicationOptionsClass& ClassInfo();
  static const TATCDefaults& Values();

  // The blocks of the scenario names (written by default) and of the memo (written only
  // when the writer's caller names it).
  bool AcceptsSubData(const TKyObjectClass& cls) const override;
  // A block of one of the four types: False for any other type (nothing read); otherwise
  // whether the block ended with its closing line. Malformed lines are logged and skipped.
  bool ReadSubData(const TKyObjectClass& cls, TSubDataLineSource& source, char delimiter,
                   IKyLogSink* log) override;
  std::vector<std::string> WriteSubData(const TKyObjectClass& cls, char delimiter,
                                        int indent) const override;

  // ---- Scenario names ----
  // The stored name, or the table's prefix and the index ("RL3", "G3", "I3") when none is
  // stored; empty for an index outside 0 to 1023.
  static std::string GetScenarioName(TATCScenarioTable table, int index);
  // Outside 0 to 1023 nothing happens. A name that is empty or blank, or that equals the
  // default name without regard to case, clears the entry; otherwise it is stored as given.
  // A name holding a carriage return is refused (False, entry unchanged): files could not
  // give it back.
  static bool SetScenarioName(TATCScenarioTable table, int index, const std::string& name);
  // The stored name, empty when none.
  static const std::string& StoredScenarioName(TATCScenarioTable table, int index);
  static void ClearScenarioNames();

  // ---- Getters ----
  static const std::string& getATCTransactor(int location);
  static int getATC_SolMethod();
  static bool getATC_ForcePreContRamp();
  static bool getATCIterateOnFailedContingency();
  // A stored value outside 0 to 2 (another tool's field may store one) is replaced by the
  // factory value 1, which is answered.
  static int getATC_LinCalcMethod();
  static bool getATC_IncludePSPostCont();
  static int getReactivePowerModel();
  static bool getAllowAmpLimits();
  static int getATC_LimitersSaved();
  static int getATC_MaxLimCtg();
  static int getATC_MaxLimElements();
  static bool getATC_IncBranchCtg();
  static float getATC_MaxMWLimit();
  static float getATC_IgnorePTDFBelow(int location);
  static bool getATCApplyPTDFCutoffWithCTG();
  static float getATC_TransferTol();
  static bool getATC_MultipleScenarios();
  static float getATCIgnoreLimitersBelow();
  static int getATCLimitersToIterateOn();
  static bool getVaryLoadConstantPF();
  static int getMaxItr();
  static bool getGenEnforceMWLimits();
  static bool getATC_IgnoreBaseLimitations();
  static const std::string& getATCMemo();
  // The stored method as it is, without the repair of the getter.
  static int StoredLinCalcMethod();

  // ---- Setters ----
  static bool setATCTransactor(int location, const std::string& value);
  static bool setATC_SolMethod(int value, std::string& message);
  static bool setATC_ForcePreContRamp(bool value);
  static bool setATCIterateOnFailedContingency(bool value);
  static bool setATC_LinCalcMethod(int value, std::string& message);
  static bool setATC_IncludePSPostCont(bool value);
  static bool setReactivePowerModel(int value, std::string& message);
  static bool setAllowAmpLimits(bool value);
  static bool setATC_LimitersSaved(int value, std::string& message);
  static bool setATC_MaxLimCtg(int value, std::string& message);
  static bool setATC_MaxLimElements(int value, std::string& message);
  static bool setATC_IncBranchCtg(bool value);
  static bool setATC_MaxMWLimit(double value, std::string& message);
  static bool setATC_IgnorePTDFBelow(int location, double value, std::string& message);
  static bool setATCApplyPTDFCutoffWithCTG(bool value);
  static bool setATC_TransferTol(double value, std::string& message);
  static bool setATC_MultipleScenarios(bool value);
  static bool setATCIgnoreLimitersBelow(float value);
  static bool setATCLimitersToIterateOn(int value, std::string& message);
  static bool setVaryLoadConstantPF(bool value);
  static bool setMaxItr(int value, std::string& message);
  static bool setGenEnforceMWLimits(bool value);
  static bool setATC_IgnoreBaseLimitations(bool value);
  static bool setATCMemo(const std::string& value);
};

// The SUBDATA block types of the ATC options: "RLScenarioName", "GScenarioName",
// "IScenarioName" and "ATCMemo". They only name blocks; no object of them is made.
const TKyObjectClass& RLScenarioNameClass();
const TKyObjectClass& GScenarioNameClass();
const TKyObjectClass& IScenarioNameClass();
const TKyObjectClass& ATCMemoClass();

}  // namespace ky
