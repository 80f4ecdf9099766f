// The formatting lists in the program's files: the case's list in its block of the native
// case file, the SUBDATA blocks of formatting sets in auxiliary files, and the names of the
// sets' filters.
#pragma once

namespace ky {

// The record version of a formatting list in a native case file of the version: 0 before
// 127, 1 from 127, 2 from 134, 3 from 150, 4 from 158.
int FormattingListRecordVersion(int caseVersion);

// Registers the case file block, the auxiliary SUBDATA handlers and the filter names (start-up;
// repeated calls change nothing).
void RegisterFormattingListFileServices();

}  // namespace ky
