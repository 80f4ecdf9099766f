// The contingency report: the results of a contingency run as a fixed-layout text file (head
// sections chosen by the report options of the contingency options, then one block per
// processed contingency with its actions and violations by category), and three
// delimiter-separated tables of the contingencies, their actions and their violations.
//
// Lines end with CR LF; numbers use the program's own locale settings, as the report is read
// by people. Writers report a file that cannot be written through their error text; the
// process's current folder is never changed.
#pragma once

#include <string>

namespace ky {

class TLimitViol;
class TPowerSystem;

// Writes the report; PrintedAt, when given, replaces the present date and time of the head.
bool WriteContingencyReport(TPowerSystem& ps, const std::string& fileName, std::string& errorText,
                            const std::string* printedAt = nullptr);
// The table files beside the report file B.E: B_ctgelem.E, B_ctgviol.E and B_ctgstats.E.
// TableFileNames gets the three full names, each preceded by 10 blanks, the first two
// followed by CR LF.
bool WriteContingencyTables(TPowerSystem& ps, const std::string& fileName, std::string& tableFileNames,
                            std::string& errorText);
// The order of violations within a category: negative when A comes first.
int CompareViolationsForReport(const TLimitViol& a, const TLimitViol& b);

}  // namespace ky
