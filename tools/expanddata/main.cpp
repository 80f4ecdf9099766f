// expanddata [--gzip] <stored file.xz> <output file>
// Expands one xz-compressed test data file of tests/data/public into the build tree. With
// --gzip the expanded bytes are written gzip-compressed as `gzip -9n` writes them (the form
// the file had when it was taken), so the output equals the original byte for byte.
// The output appears whole or not at all (written beside it, then renamed). The exit code is
// 0 on success, 1 on an error (named on stderr) and 2 on wrong arguments.
#include <fcntl.h>
#include <lzma.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

bool Fail(const std::string& text) {
  std::fprintf(stderr, "expanddata: %s\n", text.c_str());
  return false;
}

// Decodes the xz stream of `stored` into `output`.
bool Decode(const fs::path& stored, const fs::path& output) {
  std::ifstream in(stored, std::ios::binary);
  if (!in) return Fail("cannot read " + stored.string());
  std::ofstream out(output, std::ios::binary | std::ios::trunc);
  if (!out) return Fail("cannot write " + output.string());
  lzma_stream stream = LZMA_STREAM_INIT;
  if (lzma_stream_decoder(&stream, UINT64_MAX, LZMA_CONCATENATED) != LZMA_OK)
    return Fail("the xz decoder cannot start for " + stored.string());
  std::vector<char> inBuffer(1 << 16), outBuffer(1 << 16);
  lzma_action action = LZMA_RUN;
  lzma_ret ret = LZMA_OK;
  while (ret == LZMA_OK) {
    if (stream.avail_in == 0 && action == LZMA_RUN) {
      in.read(inBuffer.data(), static_cast<std::streamsize>(inBuffer.size()));
      stream.next_in = reinterpret_cast<const std::uint8_t*>(inBuffer.data());
      stream.avail_in = static_cast<std::size_t>(in.gcount());
      if (in.bad()) break;
      if (in.eof()) action = LZMA_FINISH;
    }
    stream.next_out = reinterpret_cast<std::uint8_t*>(outBuffer.data());
    stream.avail_out = outBuffer.size();
    ret = lzma_code(&stream, action);
    out.write(outBuffer.data(), static_cast<std::streamsize>(outBuffer.size() - stream.avail_out));
  }
  lzma_end(&stream);
  if (in.bad()) return Fail("cannot read " + stored.string());
  if (ret != LZMA_STREAM_END) return Fail(stored.string() + " is not a whole xz file (lzma code " + std::to_string(ret) + ")");
  out.close();
  if (!out) return Fail("cannot write " + output.string());
  return true;
}

// Runs `gzip -9n -c` over `input` into `output`.
bool Gzip(const fs::path& input, const fs::path& output) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  char gzip[] = "gzip", level[] = "-9n", toStdout[] = "-c";
  char* args[] = {gzip, level, toStdout, nullptr};
  pid_t child = 0;
  const int spawned = posix_spawnp(&child, "gzip", &actions, nullptr, args, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return Fail(std::string("cannot run gzip: ") + std::strerror(spawned));
  int status = 0;
  while (waitpid(child, &status, 0) < 0)
    if (errno != EINTR) return Fail("lost the gzip process");
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return Fail("gzip failed on " + input.string());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const bool gzip = !args.empty() && args.front() == "--gzip";
  if (gzip) args.erase(args.begin());
  if (args.size() != 2) {
    std::fprintf(stderr, "usage: expanddata [--gzip] <stored file.xz> <output file>\n");
    return 2;
  }
  const fs::path stored = args[0], output = args[1];
  std::error_code ec;
  fs::create_directories(output.parent_path(), ec);
  const fs::path part = output.string() + ".part", plain = output.string() + ".plain";
  bool ok = gzip ? Decode(stored, plain) && Gzip(plain, part) : Decode(stored, part);
  if (ok) {
    fs::rename(part, output, ec);
    if (ec) ok = Fail("cannot rename " + part.string() + " to " + output.string() + ": " + ec.message());
  }
  fs::remove(plain, ec);
  fs::remove(part, ec);
  return ok ? 0 : 1;
}
