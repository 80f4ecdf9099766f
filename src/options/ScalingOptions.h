// Four small tool option classes: scaling (object type "Scale_Options", sub-mode 14),
// equivalencing ("Equiv_Options", 15), unit commitment ("UC_Options", 25) and limit
// monitoring ("Limit_Monitoring_Options", 8).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "options/ApplicationOptions.h"

namespace ky {

// ---- Scaling ----

struct TScaleDefaults {
  bool VaryLoadConstantPF = true;
  bool EnforceGenMWLimits = true;
  bool BGAGC = false;
  bool IncludeOutOfServiceLoads = true;
  // Location 0: use the generators' AGC flag; 1: use the AGC flag only to pick the loads or
  // generators to scale, not for participation.
  std::array<bool, 2> GenAGCAble{false, false};
  bool UseMeritOrder = false;
  std::uint8_t ScaleStartingPoint = 0;  // 0 "Present", 1 "Zero"
  bool ScaleUseModeledMW = false;
};
using TScaleFactory = TScaleDefaults;

extern const TScaleFactory ScaleFactory;

class TScaleOptions : public TApplicationOptions {
 public:
  static constexpr int SubMode = 14;

  TScaleOptions();
  static const TApplicationOptionsClass& ClassInfo();
  static const TScaleDefaults& Values();

  // Toggles the boolean fields and answers False.
  bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
              std::u16string& yesCaption, std::u16string& noCaption,
              const std::string& text) override;

  static bool getVaryLoadConstantPF();
  static bool getEnforceGenMWLimits();
  static bool getBGAGC();
  static bool getIncludeOutOfServiceLoads();
  static bool getGenAGCAble(int location);
  static bool getUseMeritOrder();
  static int getScaleStartingPoint();
  static bool getScaleUseModeledMW();

  // Every setter accepts its value.
  static bool setVaryLoadConstantPF(bool value);
  static bool setEnforceGenMWLimits(bool value);
  static bool setBGAGC(bool value);
  static bool setIncludeOutOfServiceLoads(bool value);
  static bool setGenAGCAble(int location, bool value);
  static bool setUseMeritOrder(bool value);
  static bool setScaleStartingPoint(std::uint8_t value);
  static bool setScaleUseModeledMW(bool value);

 protected:
  // A refusal is shown whatever ShowPutDataMessages says.
  bool PutDataText(std::uint16_t fieldType, const std::string& value,
                   const std::string& extraText, int location) override;
};

// ---- Equivalencing ----

struct TEquivDefaults {
  float EquivRetainGen = 0.0f;  // MW
  bool DeleteAllExtGen = true;
  bool EquivConvertShuntsToLoad = false;
  float EquivMaxLineImpedance = 2.5f;  // per unit
  bool EquivRetainRemotelyRegulatedBuses = false;
  // 0 transformer terminals, 1 zero impedance ties, 2 area tie lines, 3 zone tie lines.
  std::array<bool, 4> EquivRetainOther{false, false, false, false};
  bool LMS_IgnoreRadial = false;  // remove radial systems
  std::string EquivLineID = "99";
  bool DeleteEmptyBusGroups = true;
  bool AdjustAreaUnspecifiedInterchange = false;
};
using TEquivFactorySettings = TEquivDefaults;

extern const TEquivFactorySettings EquivFactorySettings;

class TEquivOptions : public TApplicationOptions {
 public:
  static constexpr int SubMode = 15;

  TEquivOptions();
  static const TApplicationOptionsClass& ClassInfo();
  static const TEquivDefaults& Values();

  // Toggles the boolean fields; answers True, but False for LMS_IgnoreRadial.
  bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
              std::u16string& yesCaption, std::u16string& noCaption,
              const std::string& text) override;

  static float getEquivRetainGen();
  static bool getDeleteAllExtGen();
  static bool getEquivConvertShuntsToLoad();
  static float getEquivMaxLineImpedance();
  static bool getEquivRetainRemotelyRegulatedBuses();
  static bool getEquivRetainOther(int location);
  static bool getLMS_IgnoreRadial();
  static std::string getEquivLineID();
  static bool getDeleteEmptyBusGroups();
  static bool getAdjustAreaUnspecifiedInterchange();

  static bool setEquivRetainGen(double value, std::string& message);
  static bool setDeleteAllExtGen(bool value);
  static bool setEquivConvertShuntsToLoad(bool value);
  static bool setEquivMaxLineImpedance(double value, std::string& message);
  static bool setEquivRetainRemotelyRegulatedBuses(bool value);
  static bool setEquivRetainOther(int location, bool value);
  static bool setLMS_IgnoreRadial(bool value);
  // Keeps the first two characters as given; refused when both are blank.
  static bool setEquivLineID(const std::string& value, std::string& message);
  static bool setDeleteEmptyBusGroups(bool value);
  static bool setAdjustAreaUnspecifiedInterchange(bool value);

 protected:
  // A refusal is shown whatever ShowPutDataMessages says.
  bool PutDataText(std::uint16_t fieldType, const std::string& value,
                   const std::string& extraText, int location) override;
};

// ---- Unit commitment ----

struct TUCDefaults {
  std::int32_t TimeStep = 60;  // minutes
  float UCLambdaTolerance = 0.1f;
  std::int32_t UCMaxItr = 20;
  float UCDualityGapTol = 0.04f;
  bool UCStoreTPGenProfit = true;
  bool UCStoreTPGenMW = true;
};
using TUCFactory = TUCDefaults;

extern const TUCFactory UCFactory;

class TUCOptions : public TApplicationOptions {
 public:
  static constexpr int SubMode = 25;

  TUCOptions();
  static const TApplicationOptionsClass& ClassInfo();
  static const TUCDefaults& Values();

  // Toggles the two boolean fields and answers False.
  bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
              std::u16string& yesCaption, std::u16string& noCaption,
              const std::string& text) override;

  static int getTimeStep();
  static float getUCLambdaTolerance();
  static int getUCMaxItr();
  static float getUCDualityGapTol();
  static bool getUCStoreTPGenProfit();
  static bool getUCStoreTPGenMW();

  static bool setTimeStep(int value, std::string& message);
  static bool setUCLambdaTolerance(double value, std::string& message);
  static bool setUCMaxItr(int value, std::string& message);
  static bool setUCDualityGapTol(double value, std::string& message);
  static bool setUCStoreTPGenProfit(bool value);
  static bool setUCStoreTPGenMW(bool value);
};

// ---- Limit monitoring ----

// Case elements (branches, interfaces, buses) to monitor; the list is owned, the elements
// are not.
using TLimMonElementList = std::vector<TKyObject*>;

class TLimMonOptions : public TApplicationOptions {
 public:
  static constexpr int SubMode = 8;

  TLimMonOptions();
  ~TLimMonOptions() override;
  static const TApplicationOptionsClass& ClassInfo();

  // Toggles LMS_IgnoreRadial and answers False.
  bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
              std::u16string& yesCaption, std::u16string& noCaption,
              const std::string& text) override;

  // Process-wide, apart from the equivalencing option of the same field: False at program
  // start, never reset.
  static bool getLMS_IgnoreRadial();
  static bool setLMS_IgnoreRadial(bool value);

  // The only elements to monitor; null: all elements are monitored.
  TLimMonElementList* GetElementsToMonitor() const { return elementsToMonitor_.get(); }

 private:
  std::unique_ptr<TLimMonElementList> elementsToMonitor_;
};

}  // namespace ky
