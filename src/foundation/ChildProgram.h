// Running another program to its end and taking what it wrote: the program gets Input on its
// standard input (then the end of the input), its standard output and standard error are
// collected, and a program that has not ended within the time given is killed. The caller
// never receives SIGPIPE from a program that stops reading early.
#pragma once

#include <string>
#include <vector>

namespace ky {

struct TKyChildRun {
  // False when the program could not be started (Output empty, Error says why).
  bool Started = false;
  // It was killed at the end of the time given.
  bool TimedOut = false;
  // The exit status; -1 when it did not end by itself (killed or ended by a signal).
  int ExitCode = -1;
  // The signal that ended it (0: none).
  int Signal = 0;
  std::string Output;
  std::string Error;
};

// Arguments[0] is the program: a path, or a name looked for in PATH. The program inherits the
// environment. TimeoutMilliseconds of 0 or less waits without end.
TKyChildRun RunChildProgram(const std::vector<std::string>& arguments, const std::string& input,
                            int timeoutMilliseconds);

}  // namespace ky
