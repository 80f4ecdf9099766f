/*
 * Sets up the process that fuzz targets run in and supplies them with fresh cases. Under
 * libFuzzer, LLVMFuzzerInitialize runs first and rewrites path arguments while the starting folder
 * is still current; Initialise then moves the process to the scratch folder. The scratch path
 * lives in one static string that the file and tidying helpers build on, so Initialise must come
 * before them. BaseCase turns the text case into native bytes once and reads those bytes anew on
 * each call.
 */
#include "fuzz/FuzzSupport.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/shell/AppStartup.h"
#include "case/OPFSystem.h"
#include "files/CustomAuxFileData.h"
#include "files/NativeCaseFile.h"
#include "foundation/CaptionList.h"
#include "foundation/FileStringList.h"
#include "foundation/KyStream.h"
#include "foundation/StringClass.h"
#include "objects/ScriptRunner.h"
#include "ui/LogSink.h"

namespace ky::fuzz {

namespace fs = std::filesystem;

namespace {

// With KY_FUZZ_VERBOSE set, the lines go to the standard error (to see what a seed does).
class TQuietLog final : public IKyLogSink {
 public:
  void AddLine(const WideString& text, bool) override { Take(text); }
  void AddLineEx(const WideString& text, std::int32_t, std::int32_t, bool) override { Take(text); }
  void RaiseNestingLevel() override {}
  void LowerNestingLevel() override {}
  void AppendToLastLine(const WideString&, bool) override {}

 private:
  void Take(const WideString& text) {
    ++lines_;
    if (verbose_) std::fprintf(stderr, "log: %s\n", WideToUTF8(text).c_str());
  }
  long long lines_ = 0;
  // Only the variable's presence counts, so an empty value or "0" also turns the output on. It is
  // read once, when Log() builds the sink.
  bool verbose_ = std::getenv("KY_FUZZ_VERBOSE") != nullptr;
};

// Empty until MakeScratchFolder fills it; a path built earlier would start at the root, as
// "/input".
std::string& Scratch() {
  static std::string folder;
  return folder;
}

void MakeScratchFolder() {
  std::string folder;
  if (const char* given = std::getenv("KY_FUZZ_SCRATCH"); given && *given) {
    // Resolved before the current folder changes, or a relative KY_FUZZ_SCRATCH would later name
    // another place.
    folder = fs::absolute(given).string();
    fs::create_directories(folder);
  } else {
    // mkdtemp overwrites the six X's in this buffer, so the pattern becomes the name of the folder
    // it made.
    std::string pattern = (fs::temp_directory_path() / "ky-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    folder = pattern;
  }
  Scratch() = folder;
  // Settings and anything a command writes by a relative name stay in the folder.
  for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
    const std::string home = folder + "/home";
    fs::create_directories(home);
    setenv(variable, home.c_str(), 1);
  }
  fs::current_path(folder);
}

}  // namespace

void Initialise() {
  static bool done = false;
  if (done) return;
  done = true;
  // Comes first so that HOME and the XDG variables already point into the scratch folder when the
  // start-up code runs.
  MakeScratchFolder();
  // The texts of the log lines, from the caption file beside the program.
  InitializeCaptionStore();
  SetKyLogSink(Log());
  RunProgramStartup();
  SetScriptFolder(Scratch());
}

const std::string& ScratchFolder() { return Scratch(); }

void TidyScratch() {
  static int calls = 0;
  std::error_code ec;
  // The previous input may have moved the current folder or the script folder, so both are put
  // back on every call.
  fs::current_path(Scratch(), ec);
  SetScriptFolder(Scratch());
  // Calls 1 to 499 stop here and the 500th sweeps, so an input can still find files left by
  // earlier ones.
  if (++calls % 500 != 0) return;
  for (const fs::directory_entry& entry : fs::directory_iterator(Scratch(), ec))
    if (entry.path().filename() != "home") fs::remove_all(entry.path(), ec);
}

void EmptyScratch() {
  std::error_code ec;
  fs::current_path(Scratch(), ec);
  SetScriptFolder(Scratch());
  for (const fs::directory_entry& entry : fs::directory_iterator(Scratch(), ec)) fs::remove_all(entry.path(), ec);
  // HOME and the XDG variables still name this folder after the sweep, so it has to exist again.
  fs::create_directories(Scratch() + "/home", ec);
}

// Built on first use and kept until the process ends; callers do not own the pointer.
IKyLogSink* Log() {
  static TQuietLog log;
  return &log;
}

std::string ConfinedText(std::string_view input) {
  std::string text;
  text.reserve(input.size());
  bool quoted = false;
  for (std::size_t k = 0; k < input.size(); ++k) {
    const char c = input[k];
    // Quotes inside a dropped comment never get here, so they cannot flip the state.
    if (c == '"') quoted = !quoted;
    // For "a//b", a line end and "c", the skip stops on "b" and the next round copies the line
    // end, giving "a" and "c" on separate lines.
    if (!quoted && c == '/' && k + 1 < input.size() && input[k + 1] == '/') {
      // A comment: dropped, its line end kept.
      while (k + 1 < input.size() && input[k + 1] != '\n') ++k;
      continue;
    }
    // "</" of the closing tags stays: no name that starts with '<' leaves the folder.
    text += c == '\\' || (c == '/' && (k == 0 || input[k - 1] != '<')) ? '_' : c;
  }
  // Runs after the separators are replaced: "../a/b" is ".._a_b" by now and ends as ".__a_b".
  // Searching again from the same place also breaks longer runs: "...." becomes "._._".
  for (std::size_t at = text.find(".."); at != std::string::npos; at = text.find("..", at)) text[at + 1] = '_';
  return text;
}

void LoadLines(TFileStringList& lines, std::string_view text, const std::string& extension) {
  lines.LoadFromText(text, Scratch() + "/input" + extension);
}

std::string WriteScratchFile(const std::string& name, std::string_view bytes) {
  const std::string path = Scratch() + "/" + name;
  // The temporary stream closes at the end of this statement, so the bytes are written out before
  // the path is returned. An existing file of the name is replaced.
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

std::unique_ptr<TOPFSystem> LoadRichCase(std::string& errorText) {
  std::ifstream in(KY_FUZZ_DATA_DIR "/rich_case.aux", std::ios::binary);
  if (!in) {
    errorText = "cannot open " KY_FUZZ_DATA_DIR "/rich_case.aux";
    return nullptr;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto ps = std::make_unique<TOPFSystem>("Rich");
  TKyGenericDataModel* model = ps.get();
  if (!LoadAuxDataText(text, model, errorText, Log())) return nullptr;
  return ps;
}

std::unique_ptr<TOPFSystem> BaseCase() {
  static const std::vector<std::uint8_t> bytes = [] {
    std::string error;
    std::unique_ptr<TOPFSystem> rich = LoadRichCase(error);
    TKyMemoryStream stream;
    // Failure aborts instead of returning null, so callers can use the case unchecked.
    if (!rich || !WriteBinaryCase(stream, *rich, KyCaseFileVersion, TNativeCaseForm::Standard, error)) {
      std::fprintf(stderr, "the base case cannot be made: %s\n", error.c_str());
      std::abort();
    }
    return stream.Bytes();
  }();
  // A new object per call keeps one input's changes out of the next input's case.
  auto ps = std::make_unique<TOPFSystem>("Base");
  TKyMemoryStream stream(bytes);
  TNativeCaseReadOptions options;
  options.ApplySettings = false;
  options.Log = Log();
  TNativeCaseReadResult result;
  if (!ReadBinaryCase(stream, *ps, options, result)) {
    std::fprintf(stderr, "the base case cannot be read: %s\n", result.ErrorText.c_str());
    std::abort();
  }
  return ps;
}

}  // namespace ky::fuzz

// Before libFuzzer reads its arguments: the targets move to the scratch folder at their first
// input, so every path libFuzzer is given (corpus folders and files, the artifact prefix, the
// dictionary, seed and control files) becomes absolute against the folder it was started in.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  namespace fs = std::filesystem;
  // Static because the argv handed back points into both vectors after this function returns.
  static std::vector<std::string> arguments;
  static std::vector<char*> pointers;
  const auto absolute = [](const std::string& path) {
    std::error_code ec;
    // An empty value stays empty, and an error leaves the path as given. A trailing slash
    // survives, "out/" becoming "/w/out/" in /w, which matters for a prefix joined straight to a
    // file name.
    const fs::path made = path.empty() ? fs::path(path) : fs::absolute(path, ec);
    return ec ? path : made.string();
  };
  const char* const pathFlags[] = {"-artifact_prefix=", "-exact_artifact_path=", "-dict=", "-merge_control_file=",
                                   "-features_dir=", "-seed_inputs="};
  arguments.assign(*argv, *argv + *argc);
  for (std::size_t k = 1; k < arguments.size(); ++k) {
    std::string& argument = arguments[k];
    if (argument.empty()) continue;
    if (argument[0] != '-') {
      argument = absolute(argument);
      continue;
    }
    for (const char* flag : pathFlags) {
      const std::string name(flag);
      // Searching backwards from position 0 can match only at the start, so this is a prefix test.
      if (argument.rfind(name, 0) != 0) continue;
      std::string value = argument.substr(name.size());
      if (name == "-seed_inputs=" && !value.empty() && value[0] != '@') {
        // A comma-separated list of files.
        std::string list;
        // For "a,b" the items start at 0 and 2; the last takes the size, 3, as its comma, and from
        // = 4 ends the loop.
        for (std::size_t from = 0; from <= value.size();) {
          const std::size_t comma = std::min(value.find(',', from), value.size());
          if (!list.empty()) list += ',';
          list += absolute(value.substr(from, comma - from));
          from = comma + 1;
        }
        value = list;
      } else if (!value.empty() && value[0] == '@') {
        // The "@" marks a file that holds the list, so it must stay in front of the absolute path.
        value = "@" + absolute(value.substr(1));
      } else {
        value = absolute(value);
      }
      argument = name + value;
    }
  }
  pointers.clear();
  // Collected only after the last edit, since changing a string can move its buffer. The closing
  // null keeps the usual argv form.
  for (std::string& argument : arguments) pointers.push_back(argument.data());
  pointers.push_back(nullptr);
  *argc = static_cast<int>(arguments.size());
  *argv = pointers.data();
  return 0;
}
