// peak_resident <answers> <program> <arguments...>: runs the program with its arguments and
// writes its exit status and its peak resident set (kB, the kernel's count of the child
// alone) to the answers file. A process's count of its largest resident set carries over an
// exec from the process it was forked from, so a large benchmark process cannot start the
// program it measures itself; this small one forks it.
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: peak_resident <answers> <program> <arguments...>\n", stderr);
    return 2;
  }
  const pid_t child = ::fork();
  if (child == 0) {
    ::execv(argv[2], argv + 2);
    ::_exit(127);
  }
  if (child < 0) return 1;
  int status = 0;
  rusage usage{};
  if (::wait4(child, &status, 0, &usage) != child) return 1;
  std::FILE* answers = std::fopen(argv[1], "w");
  if (!answers) return 1;
  std::fprintf(answers, "%d %ld\n", WIFEXITED(status) ? WEXITSTATUS(status) : -1, usage.ru_maxrss);
  return std::fclose(answers) == 0 ? 0 : 1;
}
