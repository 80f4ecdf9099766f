// The result files read back into a case, by kind, as fuzz_results reads them: the input's
// first byte picks the kind, the rest is the file. The replays of the target's findings read
// them through the same function, so that a finding replays as the target ran it.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <zip.h>

#include "analysis/qv/QVResultFiles.h"
#include "analysis/qv/QVResults.h"
#include "analysis/timestep/TSBFile.h"
#include "analysis/timestep/TimeStepResultsArchive.h"
#include "analysis/timestep/TimeStepResultsFiles.h"
#include "case/PowerSystem.h"
#include "foundation/StringClass.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"
#include "network/buses/Bus.h"

namespace ky::fuzz {

// The kinds, by the first byte of the input (modulo their count). A results pair is given as
// the TSA file's length (two bytes, little-endian), the TSA file, then the .tsb. A results
// archive is given as its bytes, or as its members (ResultArchiveOfEntries), which the
// harness packs as the program packs them, so that the member checks see archives whose
// checksums and encryption hold.
inline constexpr std::array<const char*, 7> kResultFileKinds{
    "TSA file",           "time-step results pair", "custom results file",        "QV curves (auxiliary)",
    "QV individual file", "results archive",        "results archive of members"};

inline void WriteResultFile(const std::string& name, std::string_view bytes) {
  std::ofstream(name, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The members of the text (a line with the member's name, its content, a line "--" between
// members; at most four), each encrypted under the password unless its name starts with
// '!', zipped into the archive. False when the archive cannot be made.
inline bool ResultArchiveOfEntries(std::string_view text, const std::string& archive, const std::string& password) {
  int error = 0;
  zip_t* z = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!z) return false;
  std::size_t at = 0;
  for (int members = 0; at <= text.size() && members < 4; ++members) {
    std::size_t end = text.find("\n--\n", at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view part = text.substr(at, end - at);
    at = end + 4;
    const std::size_t line = part.find('\n');
    std::string name(part.substr(0, std::min<std::size_t>(line, 40)));
    const bool plain = !name.empty() && name[0] == '!';
    if (plain) name.erase(0, 1);
    if (name.empty()) name = "member" + std::to_string(members);
    const std::string_view content = line == std::string_view::npos ? std::string_view() : part.substr(line + 1);
    zip_source_t* source = zip_source_buffer(z, content.data(), content.size(), 0);
    const zip_int64_t index = source ? zip_file_add(z, name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0) {
      if (source) zip_source_free(source);
      continue;
    }
    if (!plain) zip_file_set_encryption(z, static_cast<zip_uint64_t>(index), ZIP_EM_AES_256, password.c_str());
  }
  if (zip_close(z) == 0) return true;
  zip_discard(z);
  return false;
}

// Reads File (the input after its first byte) as the kind into the case; files go to Folder.
// The kind is reported reached (fuzz::Reached) when its reader took the file.
inline void ReadResultFile(std::uint8_t pick, std::string_view file, TPowerSystem& ps, const std::string& folder,
                           IKyLogSink* log) {
  const std::size_t kind = pick % kResultFileKinds.size();
  const std::string base = folder + "/results";
  std::string error;
  bool took = false;
  switch (kind) {
    case 0: {
      WriteResultFile(base + ".tsa", file);
      TKyTSAInfo info;
      if (ReadTSAFile(base + ".tsa", info, error)) {
        NimAdministratorFields(info, TSBFileStampMatches(base, info.TSBFileAge, info.TSBFileSize));
        took = true;
      }
      break;
    }
    case 1: {
      const std::size_t length =
          file.size() < 2 ? 0 : static_cast<std::uint8_t>(file[0]) | std::size_t{static_cast<std::uint8_t>(file[1])} << 8;
      const std::string_view rest = file.substr(std::min<std::size_t>(2, file.size()));
      WriteResultFile(base + ".tsa", rest.substr(0, std::min(length, rest.size())));
      WriteResultFile(base + ".tsb", rest.substr(std::min(length, rest.size())));
      TKyNimAdministratorFields fields;
      took = ReadResultsFiles(ps, base + ".tsb", fields, error);
      break;
    }
    case 2:
      WriteResultFile(base + ".tsc", file);
      took = ReadCustomResultsFile(ps, base + ".tsc", error);
      break;
    case 3: {
      // As the QV window reads a results file: its lines without their line ends.
      std::vector<std::string> lines = StringClass::SplitAtChar(file, '\n');
      for (std::string& line : lines)
        if (!line.empty() && line.back() == '\r') line.pop_back();
      took = ReadQVCurvesAux(lines, ps, log) > 0;
      break;
    }
    case 4: {
      // The base case curve of the case's first bus, read back from its own file.
      if (ps.Buses().empty()) break;
      TQVResultListContainer* curve =
          FindQVCurveOfRecord(ps, ps.Buses().front()->GetBusNum(), "BASECASE", [] { return true; });
      if (!curve) break;
      WriteResultFile(QVIndividualFileName(*curve, folder, std::string(), ".txt"), file);
      took = ReadQVIndividualFile(*curve, folder, error);
      break;
    }
    case 5: {
      WriteResultFile(base + ".zip", file);
      TKyNimAdministratorFields fields;
      took = ReadResultsArchive(ps, base + ".zip", fields, error);
      break;
    }
    default: {
      const std::optional<std::string> password = ResultsArchivePassword();
      if (!password || !ResultArchiveOfEntries(file, base + ".zip", *password)) break;
      TKyNimAdministratorFields fields;
      took = ReadResultsArchive(ps, base + ".zip", fields, error);
      break;
    }
  }
  if (took) Reached(kResultFileKinds[kind]);
}

}  // namespace ky::fuzz
