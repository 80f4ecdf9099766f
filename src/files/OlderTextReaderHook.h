// The reader of older text data files that the auxiliary file loader hands a file of a
// record kind other than 0 to, when the file is not an auxiliary file. The grids library
// installs it at start-up; without it such files are refused.
#pragma once

#include <functional>
#include <string>

namespace ky {

class TPowerSystem;

// The number of records read; -1 with the reason.
using TOlderTextRecordReader =
    std::function<int(const std::string& fileName, TPowerSystem& ps, int kind, std::string& errorText)>;

void SetOlderTextRecordReader(TOlderTextRecordReader reader);

}  // namespace ky
