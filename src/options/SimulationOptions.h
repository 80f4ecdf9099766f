// The simulation options (the clock of the time-step simulation within a week, its speed-up,
// the system frequency, the case load multiplier, transaction and tap-delay settings, the
// default time-step results file; object type "Tes_Simulation_Options", sub-mode 11) and the
// miscellaneous options (template contents, limit colours and highlighting of oneline
// analogs, heating checks, ramp-limit enforcement; "Tes_Misc_Options", sub-mode 12).
//
// The simulation clock and the case load multiplier are read by every element through the
// getters below.
#pragma once

#include <cstdint>
#include <string>

#include "options/ApplicationOptions.h"

namespace ky {

// Seconds in a week: times run from 0 up to (not including) this value.
inline constexpr long double KySecondsPerWeek = 604800.0L;

struct TTesSimulationDefaults {
  bool UseFixedTimeStep = false;
  bool UseTapDelays = true;
  std::int16_t StartDay = 0;   // 0 to 6
  std::int32_t CurrentDay = 0;
  std::int32_t EndDay = 0;
  float PowerBlockSize = 0.5f;  // MW
  float TimeSpeedUp = 60.0f;
  float TransRampTime = 600.0f;  // seconds
  float CostUnservedEnergy = 0.0f;
  float CaseLoadMult = 1.0f;
  float TapDelay = 30.0f;  // seconds
  long double FreqModel = 60.0L;  // Hz, the system frequency
  long double StartTime = 0.0L;   // seconds within the week
  long double CurrentTime = 0.0L;
  long double EndTime = 86399.0L;
  bool NeverEnds = true;
  bool TSBFileAutoLoad = true;
  bool TSBFileUpdateDefault = true;
  std::string TSBFileDefault;
  bool TSBAutoRun = false;
  // The number of the training simulation's home area.
  std::int32_t HomeAreaNum = 1;
};
using TTesSimulationFactory = TTesSimulationDefaults;

extern const TTesSimulationFactory TesSimulationFactory;

class TTesSimulationOptions : public TApplicationOptions {
 public:
  static constexpr int SubMode = 11;

  TTesSimulationOptions();
  static const TApplicationOptionsClass& ClassInfo();
  static const TTesSimulationDefaults& Values();

  static bool getUseFixedTimeStep();
  static bool getUseTapDelays();
  static int getStartDay();
  static int getCurrentDay();
  static int getEndDay();
  static float getPowerBlockSize();
  static float getTimeSpeedUp();
  static float getTransRampTime();
  static float getCostUnservedEnergy();
  static float getCaseLoadMult();
  static float getTapDelay();
  static long double getFreqModel();
  static long double getStartTime();
  static long double getCurrentTime();
  static long double getEndTime();
  static bool getNeverEnds();
  static bool getTSBFileAutoLoad();
  static bool getTSBFileUpdateDefault();
  static std::string getTSBFileDefault();
  static bool getTSBAutoRun();
  static int getHomeAreaNum();

  static bool setUseFixedTimeStep(bool value);
  static bool setUseTapDelays(bool value);
  // Days 0 to 6.
  static bool setStartDay(int value, std::string& message);
  static bool setCurrentDay(int value, std::string& message);
  static bool setEndDay(int value, std::string& message);
  static bool setPowerBlockSize(double value, std::string& message);
  static bool setTimeSpeedUp(double value, std::string& message);
  static bool setTransRampTime(double value, std::string& message);
  static bool setCostUnservedEnergy(double value, std::string& message);
  static bool setCaseLoadMult(double value, std::string& message);
  static bool setTapDelay(double value, std::string& message);
  static bool setFreqModel(long double value, std::string& message);
  // Times within the week: 0 up to 604800 seconds (excluded).
  static bool setStartTime(long double value, std::string& message);
  static bool setCurrentTime(long double value, std::string& message);
  static bool setEndTime(long double value, std::string& message);
  static bool setNeverEnds(bool value);
  static bool setTSBFileAutoLoad(bool value);
  static bool setTSBFileUpdateDefault(bool value);
  static bool setTSBFileDefault(const std::string& value);
  static bool setTSBAutoRun(bool value);
  static bool setHomeAreaNum(std::int32_t value);
};

struct TTesMiscDefaults {
  bool SaveSchedToKYT = false;  // stored, but always answered and kept False
  bool SaveCaseInfoToKYT = true;
  bool SaveOptionstoKYT = true;
  bool UseDefaultKYT = false;
  std::u16string TemplateAuxDataFile;
  std::u16string DefaultKYT;
  bool EnforceRampLimits = false;
  bool ChkHeating = false;
  bool HighlightAnalogs = false;
  std::int32_t HighLimitColor = 16711680;  // blue
  std::int32_t LowLimitColor = 255;        // red
};
using TTesMiscFactory = TTesMiscDefaults;

extern const TTesMiscFactory TesMiscFactory;

// The colours that the limit colour setters accept: 0 to this value.
inline constexpr std::int32_t KyMaxLimitColor = 50331647;

class TTesMiscOptions : public TApplicationOptions {
 public:
  static constexpr int SubMode = 12;

  TTesMiscOptions();
  static const TApplicationOptionsClass& ClassInfo();
  static const TTesMiscDefaults& Values();

  // Always False.
  static bool getSaveSchedToKYT();
  static bool getSaveCaseInfoToKYT();
  static bool getSaveOptionstoKYT();
  static bool getUseDefaultKYT();
  static std::u16string getTemplateAuxDataFile();
  static std::u16string getDefaultKYT();
  static bool getEnforceRampLimits();
  static bool getChkHeating();
  static bool getHighlightAnalogs();
  static std::int32_t getHighLimitColor();
  static std::int32_t getLowLimitColor();

  // Stores False whatever it is given.
  static bool setSaveSchedToKYT(bool value);
  static bool setSaveCaseInfoToKYT(bool value);
  static bool setSaveOptionstoKYT(bool value);
  static bool setUseDefaultKYT(bool value);
  static bool setTemplateAuxDataFile(const std::u16string& value);
  static bool setDefaultKYT(const std::u16string& value);
  static bool setEnforceRampLimits(bool value);
  static bool setChkHeating(bool value);
  static bool setHighlightAnalogs(bool value);
  static bool setHighLimitColor(std::int64_t value, std::string& message);
  static bool setLowLimitColor(std::int64_t value, std::string& message);
};

}  // namespace ky
