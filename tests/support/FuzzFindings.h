// The inputs with which the fuzz targets found faults, kept once mended: tests/data/fuzz/
// <target>/, one file per finding. The reader's own test program replays each as the target
// ran it (a test per file, named after it), and CI runs those replays under the sanitizers
// (ctest -L readers), where the leaks and the undefined behaviour they once showed fail.
#pragma once

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace ky::test {

// The findings of the target (their paths, sorted); empty when there are none.
inline std::vector<std::string> FuzzFindingFiles(const std::string& target) {
  std::vector<std::string> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(KY_TEST_DATA_DIR "/fuzz/" + target, ec))
    if (entry.is_regular_file()) files.push_back(entry.path().string());
  std::sort(files.begin(), files.end());
  return files;
}

inline std::string ReadFuzzFinding(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A test name of the file's name: letters and digits kept, anything else '_'.
inline std::string FuzzFindingTestName(const std::string& path) {
  std::string name = std::filesystem::path(path).filename().string();
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

// A finding of a target, for test programs that keep their replays in a map by target name.
struct TFuzzFinding {
  std::string Target;
  std::string Path;
};
inline void PrintTo(const TFuzzFinding& finding, std::ostream* out) { *out << finding.Path; }
// The findings of every target of the map (its keys), target by target.
template <class M>
std::vector<TFuzzFinding> FuzzFindingsOfTargets(const M& replays) {
  std::vector<TFuzzFinding> findings;
  for (const auto& entry : replays)
    for (const std::string& path : FuzzFindingFiles(entry.first)) findings.push_back({entry.first, path});
  return findings;
}
// The test name of a finding: its target and its file's name.
inline std::string FuzzFindingRowName(const TFuzzFinding& finding) {
  return finding.Target + "_" + FuzzFindingTestName(finding.Path);
}

}  // namespace ky::test
