// Populating a full-topology (breaker-level) case with real-time data, and the reference
// state kept from before the first population.
//
// Real-time values (bus voltages and angles, device statuses) reach the case through the
// ordinary field access; the population turns them into a consistent picture: the topology
// groups are rebuilt, the islands determined again when the connectivity changed, each
// measured voltage spread over its superbus, and the branch flows and bus mismatches
// recomputed. The main window hears of it through its messages below.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace ky {

class TPowerSystem;

// The messages of the real-time population to the main window: its real-time controls and
// the topology dialog's reference buttons are brought up to date (first parameter 0), and it
// shows the case's real-time step.
inline constexpr std::uint32_t KyMsgRealTimeControls = 1024 + 268;
inline constexpr std::uint32_t KyMsgRealTimeStep = 1024 + 269;

// The real-time actions the topology processing dialog asks of the main window.
inline constexpr int KyTPRequestArchiveSequence = 0;
inline constexpr int KyTPRequestPopulate = 1;
inline constexpr int KyTPRequestSolve = 2;
inline constexpr int KyTPRequestFullCaseSave = 3;
inline constexpr int KyTPRequestSaveConsolidatedCase = 4;
inline constexpr int KyTPRequestOpenStudyMode = 5;
inline constexpr int KyTPRequestRestoreReference = 6;
inline constexpr int KyTPRequestClearReference = 7;

// Clears the status-changed mark of every switching device that consolidation may take in.
void ClearSwitchingDeviceMarks(TPowerSystem& ps);

// The population: with the reference option on and no reference held, the present state is
// kept as the reference first (later populations keep that first one); the switching marks
// are cleared, the topology groups rebuilt (contingency devices not kept apart), the islands
// determined again when the network changed since the last solution structures, the
// measured voltages spread by the options, the AC branch flows and the mismatches of every
// bus recomputed (slack buses not included). The case's real-time step becomes 3. Two log
// lines with the time.
void PopulateWithRealTimeData(TPowerSystem& ps);

// Brings back the reference after the user confirms (OK in automation); the reference stays
// for later restores. False when there is none or the user cancels.
bool RestorePrePopulationState(TPowerSystem& ps);

// Lets the reference go.
void ClearPrePopulationState(TPowerSystem& ps);

// The consolidated save, around a writer of the case's file: contingencies whose devices
// are to be kept (the options' SavePreservesCB: every contingency, the skipped ones too)
// keep their switching devices apart, the case is consolidated, non-energised branches are
// opened for the save (RTOpenDeadBranches) and given back their statuses afterwards, then
// the case is expanded again. A case consolidated already is saved as it is. Answers the
// writer's result.
bool SaveConsolidatedCaseWith(TPowerSystem& ps, const std::function<bool()>& write);

}  // namespace ky
