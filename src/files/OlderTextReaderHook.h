// The reader of older text data files that the auxiliary file loader hands a file of a
// record kind other than 0 to, when the file is not an auxiliary file. The grids library
// installs it at start-up; without it such files are refused. A kind that another library
// reads (the fault analysis's sequence data, kind 12) has a reader of its own, which goes
// before it.
#pragma once

#include <functional>
#include <string>

namespace ky {

class TPowerSystem;

// The number of records read; -1 with the reason.
using TOlderTextRecordReader =
    std::function<int(const std::string& fileName, TPowerSystem& ps, int kind, std::string& errorText)>;

void SetOlderTextRecordReader(TOlderTextRecordReader reader);
void SetOlderTextKindReader(int kind, TOlderTextRecordReader reader);

}  // namespace ky
