// The modes of the time-step window, also kept by the case (TPowerSystem::GetFormMode): a test
// (run controls locked, nothing of a time point editable), a study (practice), and every other
// value full use (the window opened by "Time Step Simulation...", the case's own start value).
#pragma once

#include <cstdint>

namespace ky {

inline constexpr std::uint8_t KyTimeStepModeTest = 0;
inline constexpr std::uint8_t KyTimeStepModeStudy = 10;
inline constexpr std::uint8_t KyTimeStepModeFull = 100;

}  // namespace ky
