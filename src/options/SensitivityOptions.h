// The options of the sensitivity tools: power transfer distribution factors ("PTDF_Options",
// sub-mode 16), line outage distribution factors ("LODF_Options", 17) and transmission
// loading relief ("TLR_Options", 18). All three offer the linear calculation method, which is
// one value kept with the ATC options: whichever sets it, every tool uses it. Refusals of
// these classes are always shown.
#pragma once

#include <cstdint>

#include "options/ApplicationOptions.h"

namespace ky {

// ---- PTDF ----

struct TPTDFDefaults {
  bool PTDFAutoUpdate = false;         // recalculate after each power flow
  bool PTDFUseDisplayFilters = false;  // only the area/zone display filters' elements
  float PTDFShowAbovePercent = 2.0f;
  std::int32_t PTDFType = 0;           // 0 single direction, 1 multiple directions
  bool PTDFDiagramFlag = true;         // handed to the diagram drawing (read only)
  std::int32_t PTDFDiagramMode = 0;    // handed to the diagram drawing (read only)
};
using TPTDFFactorySettings = TPTDFDefaults;

extern const TPTDFFactorySettings PTDFFactorySettings;

class TPTDFOptions : public TApplicationOptions {
 public:
  static constexpr int SubMode = 16;

  TPTDFOptions();
  static const TApplicationOptionsClass& ClassInfo();

  static bool getPTDFAutoUpdate();
  static bool getPTDFUseDisplayFilters();
  static float getPTDFShowAbovePercent();
  static int getPTDFType();
  static bool getPTDFDiagramFlag();
  static int getPTDFDiagramMode();

  static bool setPTDFAutoUpdate(bool value);
  static bool setPTDFUseDisplayFilters(bool value);
  static bool setPTDFShowAbovePercent(double value, std::string& message);
  static bool setPTDFType(int value, std::string& message);
};

// ---- LODF ----

struct TLODFDefaults {
  bool LODFGenFreeze = false;
};
using TLODFFactorySettings = TLODFDefaults;

extern const TLODFFactorySettings LODFFactorySettings;

class TLODFOptions : public TApplicationOptions {
 public:
  static constexpr int SubMode = 17;

  TLODFOptions();
  static const TApplicationOptionsClass& ClassInfo();

  static bool getLODFGenFreeze();
  static bool setLODFGenFreeze(bool value);
};

// ---- TLR ----

struct TTLRDefaults {
  bool TLROnlyAGCGens = false;      // field BGAGC
  std::uint8_t TLRCalcOptions = 0;  // field TLRCalculationAppend: 0 CLEAR, 1 APPEND
  // Field MultDevice: 0 SL, 1 SI, 2 OL, 3 OI, 4 CL, 5 CI (selected, overloaded or
  // contingency-overloaded lines or interfaces).
  std::uint8_t TLRMultDevice = 0;
};
using TTLRFactorySettings = TTLRDefaults;

extern const TTLRFactorySettings TLRFactorySettings;

class TTLROptions : public TApplicationOptions {
 public:
  static constexpr int SubMode = 18;

  TTLROptions();
  static const TApplicationOptionsClass& ClassInfo();

  static bool getTLROnlyAGCGens();
  static int getTLRCalcOptions();
  static int getTLRMultDevice();

  static bool setTLROnlyAGCGens(bool value);
  static bool setTLRCalcOptions(int value, std::string& message);
  static bool setTLRMultDevice(int value, std::string& message);
};

}  // namespace ky
