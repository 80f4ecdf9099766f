#include "foundation/ChildProgram.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

extern char** environ;

namespace ky {

namespace {

class TChildProgramFd {
 public:
  TChildProgramFd() = default;
  explicit TChildProgramFd(int fd) : fd_(fd) {}
  ~TChildProgramFd() { Close(); }
  TChildProgramFd(const TChildProgramFd&) = delete;
  TChildProgramFd& operator=(const TChildProgramFd&) = delete;
  int Get() const { return fd_; }
  int* Ptr() { return &fd_; }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

std::string ChildProgramReason(const char* what, int error) { return std::string(what) + ": " + std::strerror(error); }

}  // namespace

TKyChildRun RunChildProgram(const std::vector<std::string>& arguments, const std::string& input,
                            int timeoutMilliseconds) {
  TKyChildRun run;
  if (arguments.empty()) {
    run.Error = "no program named";
    return run;
  }
  // The input goes through a socket, so that a write to a program that has ended fails with
  // EPIPE instead of raising SIGPIPE (MSG_NOSIGNAL).
  int in[2] = {-1, -1};
  int out[2] = {-1, -1};
  int err[2] = {-1, -1};
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, in) != 0) {
    run.Error = ChildProgramReason("no socket for the input", errno);
    return run;
  }
  TChildProgramFd inParent(in[0]), inChild(in[1]);
  if (::pipe2(out, O_CLOEXEC) != 0) {
    run.Error = ChildProgramReason("no pipe for the output", errno);
    return run;
  }
  TChildProgramFd outParent(out[0]), outChild(out[1]);
  if (::pipe2(err, O_CLOEXEC) != 0) {
    run.Error = ChildProgramReason("no pipe for the errors", errno);
    return run;
  }
  TChildProgramFd errParent(err[0]), errChild(err[1]);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, inChild.Get(), STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, outChild.Get(), STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, errChild.Get(), STDERR_FILENO);
  // Nothing else of this process's: no other file it has open, no signal it blocks or ignores.
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  // A group of its own: a program killed at the end of its time takes the programs it
  // started along.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  posix_spawnattr_setpgroup(&attributes, 0);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  sigset_t defaults;
  sigfillset(&defaults);
  sigdelset(&defaults, SIGKILL);
  sigdelset(&defaults, SIGSTOP);
  posix_spawnattr_setsigdefault(&attributes, &defaults);

  std::vector<std::string> all(arguments);
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  inChild.Close();
  outChild.Close();
  errChild.Close();
  if (spawned != 0) {
    run.Error = ChildProgramReason(("\"" + arguments[0] + "\" cannot be started").c_str(), spawned);
    return run;
  }
  run.Started = true;

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
  std::size_t written = 0;
  if (input.empty()) inParent.Close();
  char buffer[65536];
  while (outParent.Get() >= 0 || errParent.Get() >= 0) {
    pollfd fds[3];
    nfds_t n = 0;
    auto watch = [&](TChildProgramFd& fd, short events) {
      if (fd.Get() >= 0) fds[n++] = {fd.Get(), events, 0};
    };
    watch(outParent, POLLIN);
    watch(errParent, POLLIN);
    watch(inParent, POLLOUT);
    int wait = -1;
    if (timeoutMilliseconds > 0) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) {
        run.TimedOut = true;
        break;
      }
      wait = static_cast<int>(left.count());
    }
    const int ready = ::poll(fds, n, wait);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) break;
    for (nfds_t i = 0; i < n; ++i) {
      if (fds[i].revents == 0) continue;
      if (fds[i].fd == inParent.Get()) {
        const ssize_t sent = ::send(inParent.Get(), input.data() + written, input.size() - written,
                                     MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) written += static_cast<std::size_t>(sent);
        if (sent < 0 && errno != EAGAIN && errno != EINTR) inParent.Close();
        else if (written == input.size()) inParent.Close();
        continue;
      }
      TChildProgramFd& source = fds[i].fd == outParent.Get() ? outParent : errParent;
      const ssize_t got = ::read(source.Get(), buffer, sizeof buffer);
      if (got > 0) (&source == &outParent ? run.Output : run.Error).append(buffer, static_cast<std::size_t>(got));
      else if (got == 0 || (errno != EINTR && errno != EAGAIN)) source.Close();
    }
  }
  inParent.Close();
  if (run.TimedOut) ::kill(-pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!run.TimedOut && WIFEXITED(status)) run.ExitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.Signal = WTERMSIG(status);
  return run;
}

}  // namespace ky
