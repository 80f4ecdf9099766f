// The contour speed-up used while a diagram is zoomed or panned (a low-resolution contour
// first, the full one after a delay) and whether contours are drawn on the GPU. No tool
// application object: diagrams, the contour dialog and the 3D scene read the getters, the
// program keeps the values in the settings store. Not case-specific.
#pragma once

#include <cstdint>

#include "options/ApplicationOptions.h"

namespace ky {

struct TBasicObjDefaults {
  bool SEContourDoLowResSpeedup = true;
  float SEContourLowResPercent = 0.15f;    // fraction of the full resolution, 0.01 to 1
  float SEContourLowResTimeDelay = 1.0f;   // seconds, at least 0
  std::int32_t SEContourLowResMinPixels = 40;  // at least 1
  bool SEContourUpdateOnlyOnChange = true;
  bool ContourUseGPUAcceleration = true;
};
using TBasicObjFactorySettings = TBasicObjDefaults;

extern const TBasicObjFactorySettings BasicObjFactorySettings;

class TBasicObjOptions : public TApplicationOptions {
 public:
  TBasicObjOptions();
  static const TApplicationOptionsClass& ClassInfo();

  static bool getSEContourDoLowResSpeedup();
  static float getSEContourLowResPercent();
  static float getSEContourLowResTimeDelay();
  static int getSEContourLowResMinPixels();
  static bool getSEContourUpdateOnlyOnChange();
  static bool getContourUseGPUAcceleration();
  // The redraw timer's interval of a diagram: the delay in milliseconds, rounded.
  static int LowResTimerInterval();

  static bool setSEContourDoLowResSpeedup(bool value);
  // Kept within 0.01 to 1; never refused.
  static bool setSEContourLowResPercent(double value);
  static bool setSEContourLowResTimeDelay(double value, std::string& message);
  static bool setSEContourLowResMinPixels(int value, std::string& message);
  static bool setSEContourUpdateOnlyOnChange(bool value);
  static bool setContourUseGPUAcceleration(bool value);
};

}  // namespace ky
