// What a model refuses once a section of a file is read: records whose references are
// resolved only at the section's end (a schedule subscription's schedule and object). The
// model notes each such refusal while it ends the section's load, and the reader takes them
// and fails the load with them, as it does for a record it refused itself.
#pragma once

#include <string>
#include <vector>

namespace ky {

// Notes a refusal (a whole sentence without its final stop, naming the record, the field and
// why) on this thread.
void NoteKyClassLoadRefusal(std::string text);
// The refusals noted on this thread since they were last taken; they are forgotten.
std::vector<std::string> TakeKyClassLoadRefusals();

}  // namespace ky
