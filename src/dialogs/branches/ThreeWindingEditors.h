// What the three-winding transformer dialogs compute without Qt: the star-model windings from
// the pairwise impedances, the windings' taps on the system base, the star bus shunt that
// stands for a missing tertiary winding, and the insert dialog's control values with their
// corrections.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "dialogs/LimitArray.h"

namespace ky {

class TBus;

// The pairs primary-secondary, secondary-tertiary, tertiary-primary.
struct T3WPairTexts {
  std::array<std::string, 3> R, X;  // PriR, SecR, TerR; PriX, SecX, TerX
};

// The pair impedances read: R default 0; X default 0.0001, and 0 becomes 0.0001.
struct T3WPairs {
  std::array<double, 3> R{}, X{};
};
T3WPairs Read3WPairs(const T3WPairTexts& texts);

// The star windings (primary, secondary, tertiary): R1 = (Rps + Rtp - Rst) / 2 and so on; a
// negative value is kept.
struct T3WStarWindings {
  std::array<double, 3> R{}, X{};
};
T3WStarWindings StarWindings(const T3WPairs& pairs);

// A winding's tap on the system base: ratio × fixed tap × winding kV / bus kV, rounded to 4
// decimals (the bus kV taken as the winding kV when it is not positive).
double WindingTap(double ratio, double fixedTap, double windingKV, double busKV);

// The star bus's shunt change that replaces a missing tertiary winding: 1 / (R3 + jX3), as
// G increased and B decreased. None for R3 = X3 = 0, which has no admittance.
struct TShuntChange {
  double G = 0, B = 0;
};
std::optional<TShuntChange> TertiaryStarShunt(double r3, double x3);

// The insert dialog's entries: control index 0 fixed, 1 LTC, 2 Mvar control, 3 phase shifter.
struct TInsert3WXFTexts {
  int ControlIndex = 0;
  std::string TapMax, TapMin, Step, RegMax, RegMin, Phase, RegBus;
  TLimitTexts Limits;
};
struct TInsert3WXFValues {
  int ControlIndex = 0;
  int ControlType = 0;  // the transformer's code: 0, 2, 3 or 4
  double TapMax = 1.5, TapMin = 0.51, Step = 0.00625, RegMax = 1.1, RegMin = 0.9, Phase = 0;
  TLimitArray Limits{};  // per unit
  TBus* RegBus = nullptr;  // none: the primary bus is regulated
};
// Reads with the defaults and corrections; Scale is the display power unit of the limits
// and, for the Mvar and phase controls, of the regulation range.
TInsert3WXFValues ReadInsert3WXFTexts(const TInsert3WXFTexts& texts, double scale);

}  // namespace ky
