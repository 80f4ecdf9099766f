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

#include "analysis/qv/QVResultFiles.h"
#include "analysis/qv/QVResults.h"
#include "analysis/timestep/TSBFile.h"
#include "analysis/timestep/TimeStepResultsArchive.h"
#include "analysis/timestep/TimeStepResultsFiles.h"
#include "case/PowerSystem.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"

namespace ky::fuzz {

// The kinds, by the first byte of the input (modulo their count). A results pair is given as
// the TSA file's length (two bytes, little-endian), the TSA file, then the .tsb.
inline constexpr std::array<const char*, 5> kResultFileKinds{"TSA file", "time-step results pair",
                                                             "custom results file", "QV curves (auxiliary)",
                                                             "QV individual file"};

inline void WriteResultFile(const std::string& name, std::string_view bytes) {
  std::ofstream(name, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Reads File (the input after its first byte) as the kind into the case; files go to Folder.
inline void ReadResultFile(std::uint8_t pick, std::string_view file, TPowerSystem& ps, const std::string& folder,
                           IKyLogSink* log) {
  const std::size_t kind = pick % kResultFileKinds.size();
  const std::string base = folder + "/results";
  std::string error;
  switch (kind) {
    case 0: {
      WriteResultFile(base + ".tsa", file);
      TKyTSAInfo info;
      if (ReadTSAFile(base + ".tsa", info, error))
        NimAdministratorFields(info, TSBFileStampMatches(base, info.TSBFileAge, info.TSBFileSize));
      break;
    }
    case 1: {
      const std::size_t length =
          file.size() < 2 ? 0 : static_cast<std::uint8_t>(file[0]) | std::size_t{static_cast<std::uint8_t>(file[1])} << 8;
      const std::string_view rest = file.substr(std::min<std::size_t>(2, file.size()));
      WriteResultFile(base + ".tsa", rest.substr(0, std::min(length, rest.size())));
      WriteResultFile(base + ".tsb", rest.substr(std::min(length, rest.size())));
      TKyNimAdministratorFields fields;
      ReadResultsFiles(ps, base + ".tsb", fields, error);
      break;
    }
    case 2:
      WriteResultFile(base + ".tsc", file);
      ReadCustomResultsFile(ps, base + ".tsc", error);
      break;
    case 3: {
      // As the QV window reads a results file: its lines without their line ends.
      std::vector<std::string> lines = StringClass::SplitAtChar(file, '\n');
      for (std::string& line : lines)
        if (!line.empty() && line.back() == '\r') line.pop_back();
      ReadQVCurvesAux(lines, ps, log);
      break;
    }
    default: {
      // The base case curve of the case's first bus, read back from its own file.
      if (ps.Buses().empty()) break;
      TQVResultListContainer* curve =
          FindQVCurveOfRecord(ps, ps.Buses().front()->GetBusNum(), "BASECASE", [] { return true; });
      if (!curve) break;
      WriteResultFile(QVIndividualFileName(*curve, folder, std::string(), ".txt"), file);
      ReadQVIndividualFile(*curve, folder, error);
      break;
    }
  }
}

}  // namespace ky::fuzz
