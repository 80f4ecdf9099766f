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
// The bus menu of a case diagram: the bus view of a bus number (WParam), the contingency
// violations and the fault dialog of a bus (LParam, as its TKyObject), the equipment mover
// and the split bus dialog of a bus (WParam) from a diagram window (LParam).
inline constexpr std::uint32_t KyMsgShowBusView = 1024 + 147;
inline constexpr std::uint32_t KyMsgShowContingencies = 1024 + 156;
inline constexpr std::uint32_t KyMsgShowFault = 1024 + 157;
inline constexpr std::uint32_t KyMsgMoveEquipment = 1024 + 165;
inline constexpr std::uint32_t KyMsgSplitBus = 1024 + 168;
// The substation view of a substation number (WParam).
inline constexpr std::uint32_t KyMsgShowSubstationView = 1024 + 150;
// The line tap dialog of a branch (LParam) at a percent of its length from its from bus
// (WParam).
inline constexpr std::uint32_t KyMsgTapLine = 1024 + 166;
// The merge buses dialog loaded with the buses (LParam, a std::vector<TBus*> that lives for
// the call).
inline constexpr std::uint32_t KyMsgMergeBuses = 1024 + 182;
// The dialogs are told of a data model (WParam 0 or 3 the case, 1 or 4 the consolidated
// model, 2 or 5 the active one): 0 to 2 it was replaced, every open dialog takes the new one;
// 3 to 5 it changed in place, every open dialog shows it anew.
inline constexpr std::uint32_t KyMsgDataModelNotice = 1024 + 189;
// The owners' element lists were rebuilt: every owner data list window refreshes, once the
// work that rebuilt them has ended.
inline constexpr std::uint32_t KyMsgOwnerListsChanged = 1024 + 186;
// The active data model: WParam 1 sets it to the slot in LParam (0 the case, 1 the
// consolidated one; any other slot is ignored); any other WParam gets it (the message's
// answer is the active slot).
inline constexpr std::uint32_t KyMsgActiveDataModel = 1024 + 127;
// The main window brings its commands up to date (what is enabled, shown and checked).
inline constexpr std::uint32_t KyMsgUpdateCommands = 1024 + 109;

}  // namespace ky
