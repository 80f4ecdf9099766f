// What the fuzz targets share: the process set up once (a scratch folder as the current
// folder and as the home of the settings, the captions loaded, every service registered, a
// log that keeps nothing), the rich case that readers which change an open case are given,
// and small helpers over the input bytes.
//
// Every target is a libFuzzer program built with AddressSanitizer and
// UndefinedBehaviorSanitizer (CMake option KY_FUZZ, clang only); scripts/fuzz.sh runs them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ky {

class IKyLogSink;
class TFileStringList;
class TOPFSystem;

namespace fuzz {

// Once per process, before the first input: the scratch folder (KY_FUZZ_SCRATCH, else a new
// folder under the system's temporary folder) becomes the current folder, the script
// folder and HOME and the XDG folders, so that nothing a target writes lands elsewhere;
// then the captions are loaded and the program's start-up registrations run. Later calls
// do nothing.
void Initialise();

// The scratch folder (absolute).
const std::string& ScratchFolder();
// Goes back to the scratch folder and, every few hundred calls, empties it.
void TidyScratch();
// Goes back to the scratch folder and empties it now, the settings folder in it too.
void EmptyScratch();

// A log that counts its lines and keeps nothing.
IKyLogSink* Log();

// The input as text.
inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}
// The input made safe to run as a script: a "//" comment outside double quotes is dropped
// to the end of its line (comments stay comments, and what is dropped cannot name a file),
// other path separators become '_' (but for the '/' of "</", which closing tags need) and
// ".." loses its second dot, so that no file name a command is given can leave the scratch
// folder.
std::string ConfinedText(std::string_view text);
// The input's lines, named as a file of the extension in messages.
void LoadLines(TFileStringList& lines, std::string_view text, const std::string& extension);
// Writes the bytes to a file of the name in the scratch folder; its path.
std::string WriteScratchFile(const std::string& name, std::string_view bytes);

// The rich case (fuzz/data/rich_case.aux: every kind of element, composite branches, DC and
// FACTS, groups, interfaces, contingencies), loaded from its text. Null with the reason when
// the text cannot be read.
std::unique_ptr<TOPFSystem> LoadRichCase(std::string& errorText);
// A fresh copy of the rich case, read from its native bytes (made once).
std::unique_ptr<TOPFSystem> BaseCase();

// The body of a target whose input's first byte picks the kind of file: once set up and in a
// tidy scratch folder, Read(kind byte, the rest of the input, a fresh copy of the rich case);
// an empty input reads nothing.
template <class F>
int ReadKindIntoFreshCase(const std::uint8_t* data, std::size_t size, F&& read) {
  Initialise();
  TidyScratch();
  if (size < 1) return 0;
  std::unique_ptr<TOPFSystem> ps = BaseCase();
  read(data[0], Text(data + 1, size - 1), *ps);
  return 0;
}

}  // namespace fuzz
}  // namespace ky
