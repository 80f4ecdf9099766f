#pragma once

#include <cstdint>

namespace ky {

// Requests other windows send the main window (SendMainWindowMessage): its options dialog on a
// page (WParam), a case information display (LParam, its explorer node), the contingency
// analysis window of a case (WParam) and its limit monitoring window (WParam) on a page
// (LParam, low byte).
inline constexpr std::uint32_t KyMsgShowOptionsDialog = 1024 + 124;
inline constexpr std::uint32_t KyMsgOpenCaseInfoDisplay = 1024 + 133;
inline constexpr std::uint32_t KyMsgManageContingencies = 1024 + 169;
inline constexpr std::uint32_t KyMsgLimitMonitoring = 1024 + 170;

}  // namespace ky
