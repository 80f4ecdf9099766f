// The keyword tables of event scripts: object keywords (1-24) and action keywords (1-85).
// Timed events keep these codes; readers, the executor and the event texts branch on them.
// Action code 67 has no keyword (its entry is empty and never found).
#pragma once

#include <array>
#include <string_view>

namespace ky {

inline constexpr std::array<std::string_view, 25> KyEventObjectKeywords{
    "NOTFOUND", "BUS",    "LOAD",     "CAP",    "SWITCHEDSHUNT", "GEN",   "BRANCH",
    "TRANSFORMER", "AREA", "TRANSACTION", "DYNAMICS", "SIMULATION", "POUT", "SOLVE",
    "PTDF",     "WINDOW", "WRAREA",   "WRBRANCH", "WRBUS",       "WRCAP", "WRSWITCHEDSHUNT",
    "WRCASE",   "WRGEN",  "WRLOAD",   "WRTRANSFORMER"};

inline constexpr std::array<std::string_view, 86> KyEventActionKeywords{
    "NOTFOUND", "ACE", "AGC", "AMP", "ANIMATEDFLOWS", "ANNOTATE", "ANNOTATEEND", "AREA", "ARHCOST",
    "ARR", "AVR", "AWR", "BEEP", "CANCEL", "CLOSE", "CONTINUE", "COSTMODEL1", "DELETE",
    "ENFORCEGENRAMPLIMITS", "FAULTOFF", "FAULTON", "FLOW", "GEN", "IEEE", "IMPEDANCE", "INSERT",
    "JOIN", "LOAD", "LOSSES", "MAXIMIZE", "MINIMIZE", "MOVE", "MVR", "MVRBASE", "MVRDELTA",
    "MVRLIMITS", "MVRMAX", "MVRMIN", "MW", "MWBASE", "MWDELTA", "MWFIRM", "MWLIMITS", "MWMAX",
    "MWMIN", "MWNONFIRM", "MWRAMPLIMITS", "ONELINE", "ONELINEDETAIL", "OPEN", "OPFENFORCE",
    "OPFFASTSTART", "PAN", "PAUSE", "PFLIST", "PHASE", "PHASELIMITS", "PHASESTEP", "PTI", "RATING",
    "RATIO", "RATIOLIMITS", "RATIOSTEP", "REGBUS", "RESET", "RESIZE", "RESTORE", "", "SERIESCAP",
    "SETVOLT", "SHUNTS", "NEWTON", "FDPF", "SPEED", "STATUS", "SUSCEPTANCE", "TIME",
    "UNEXPECTEDEVENTS", "VIEW", "VOLTKV", "VOLTLIMITS", "VOLTPU", "VOLTRAD", "XAXISSCALE",
    "YAXISSCALE", "ZOOM"};

// The 1-based position of the text in the table, compared exactly; 0 when absent.
int FindEventObjectKeyword(std::string_view text);
int FindEventActionKeyword(std::string_view text);

}  // namespace ky
