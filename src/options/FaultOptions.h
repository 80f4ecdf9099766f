// The options of fault (short-circuit) analysis: fault currents in amps, the pre-fault voltage
// profile, transformer ratios and line charging, the shunts in the sequence networks and the
// IEC-909 profile's voltage factor and power-factor angle. Sub-mode 27; the fault
// application object presents it as "Fault_Options". No fault option is case-specific.
#pragma once

#include <cstdint>

#include "options/ApplicationOptions.h"

namespace ky {

struct TFaultDefaults {
  bool FAFaultCurDisplayAmps = false;
  std::uint8_t FAPreFaultProfile = 0;  // 0 "Solved PF", 1 "IEC-909", 2 "Flat Classic"
  bool FASetTRRatio = true;            // transformer turns ratios set to 1.0
  bool FASetLineCharging = true;       // line charging set to 0
  std::uint16_t FASetShuntElements = 1;  // 0 "Normal", 1 "+ Seq 0", 2 "All Seq 0"
  float FAIECVolt = 1.0f;                // per unit
  float FAIECPowerFactor = 0.0f;         // degrees
};
using TFaultFactorySettings = TFaultDefaults;

extern const TFaultFactorySettings FaultFactorySettings;

class TFaultOptions : public TApplicationOptions {
 public:
  static constexpr int SubMode = 27;

  TFaultOptions();
  static const TApplicationOptionsClass& ClassInfo();
  static const TFaultDefaults& Values();

  static bool getFAFaultCurDisplayAmps();
  static int getFAPreFaultProfile();
  static bool getFASetTRRatio();
  static bool getFASetLineCharging();
  static int getFASetShuntElements();
  static float getFAIECVolt();
  static float getFAIECPowerFactor();

  // Every setter stores its value.
  static bool setFAFaultCurDisplayAmps(bool value);
  static bool setFAPreFaultProfile(int value);
  static bool setFASetTRRatio(bool value);
  static bool setFASetLineCharging(bool value);
  static bool setFASetShuntElements(int value);
  static bool setFAIECVolt(float value);
  static bool setFAIECPowerFactor(float value);
};

}  // namespace ky
