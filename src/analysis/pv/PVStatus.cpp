/*
 * Turns the numeric status of a PV run into its message and its error flag. Both text and flag
 * come from one constant table indexed by the code, and both go through the same range-checked
 * lookup, so an unknown number gives a harmless default and never reads past the table. Nothing
 * here changes at run time, so the functions keep no state between calls.
 */
#include "analysis/pv/PVStatus.h"

namespace ky {

namespace {

// The position of an entry is its code, so the order must match the constants in the header: the
// sixth entry is KyPVNoseReached, 5, and "Successful." sits at 40. Put new entries at the end and
// raise KyPVStatusCount with them; one inserted in the middle would shift every later message. Too
// many entries do not compile, but too few do, and leave a null Message from which PVCStatusText
// could not build a string.
const TPVCStatusRecord kStatus[KyPVStatusCount] = {
    {"No message", false},
    {"No case in memory", true},
    {"Unable to disable area control", true},
    {"Base case could not be solved", true},
    {"Solved case could not be restored", true},
    {"Nose point of curve was reached", false},
    {"One or more options are invalid", true},
    {"PV curve for the base case could not be traced", true},
    {"An unexpected state occurred.", true},
    {"PV curve activity finished, but the present case is unsolved.", false},
    {"PV curve activity finished because maximum transfer level was reached.", false},
    {"PV curve activity finished because the source group has reached its maximum transfer.", false},
    {"PV curve activity finished because the sink group has reached its maximum transfer.", false},
    {"PV curve activity finished because an inadequate voltage was detected.", false},
    {"Both the source and sink must be specified.", true},
    {"The source and sink must be different.", true},
    {"The power factor must be numeric.", true},
    {"The initial step must be numeric.", true},
    {"The reduction factor must be a number greater than 0.", true},
    {"The magnitude of the minimum step must be specified as a number greater than 0.", true},
    {"The magnitude of the maximum shift must be specified as a number greater than 0.", true},
    {"The specified output file name is invalid.", true},
    {"The output file name cannot be blank.", true},
    {"The PV curve process has been terminated.", true},
    {"The interval for saving state information must be a number.", true},
    {"The state archive directory cannot be blank.", true},
    {"The specified state archive directory could not be created.", true},
    {"The specified state archive directory is not valid.", true},
    {"The QV options file must be specified.", true},
    {"The specified QV options file does not exist.", true},
    {"The name of the QV options file is invalid.", true},
    {"Both the maximum voltage increase and decrease for the subsequent QV study must be specified.", true},
    {"The QV accelerator settings must be numeric.", true},
    {"An error occurred while writing the results.", false},
    {"The PV curve trace is currently running.", false},
    {"The PV curve trace is currently paused.", false},
    {"The PV curve trace has been aborted.", true},
    {"The PV curve trace has been successfully completed.", false},
    {"The PV curve trace has completed because it has reached an unrecoverable critical point.", false},
    {"The PV curve trace has terminated due to an unexpected condition.  Please report this error to Korvantine "
     "Corporation.",
     false},
    {"Successful.", false},
    {"The designated output file could not be opened.", true},
    {"The output file could not be closed.", false},
    {"There are no more limiting cases left to find.", false},
    {"The minimum step size has been reached.", false},
    {"A required reference state could not be restored. The PV curve trace cannot continue.", true},
    {"Error: a nil reference case cannot be restored.  Please report this error to Korvantine Corporation.", true},
    {"Last solved reference could not be restored.", true},
    {"A PV study with that name already exists.  Enter another name.", true},
    {"Base case reached critical transfer level.", false},
    {"Base case transfer not solvable.", false},
    {"Source and sink are not in the same island.", true},
    {"Source points are not all in the same island.", true},
    {"Sink points are not all in the same island.", true},
    {"Slack bus is contained in both the source and sink.", true},
    {"Base case could not be solved with special PV solution options.", true},
    {"Base case transfer cannot be implemented when iterating on a critical scenario.", false},
    {"System slack cannot be identified.", true},
    {"Cannot run PV analysis while in DC power flow mode.", true},
    {"At least one post-contingency auxiliary file does not exist.  See log for details.", true},
    {"The directory for the results file is not valid.", true},
    {"Base case could not be solved after switching to Island-Based AGC dispatch using an injection group.", true},
};

}  // namespace

// Takes an int, so negative and too large values can be caught here: 61 gives the last entry,
// while 62 or -1 gives entry 0. The reference is to a static table and stays valid for the whole
// program.
const TPVCStatusRecord& PVCStatusRecord(int code) {
  return code >= 0 && code < KyPVStatusCount ? kStatus[code] : kStatus[0];
}

// Returns a copy as a std::string, which the caller may change or extend.
std::string PVCStatusText(int code) { return PVCStatusRecord(code).Message; }

// False does not mean success. Codes 5 and 50, the nose point and an unsolvable base case
// transfer, end a trace without counting as errors, and an unknown code gives false as well. To
// learn whether a run may go on, compare with KyPVSuccess.
bool PVCStatusIsError(int code) { return PVCStatusRecord(code).Error; }

}  // namespace ky
