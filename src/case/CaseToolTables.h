// What the tools keep with a case between their runs, held by the case and gone with it (so
// that two cases open at once, the stored base case and the present one, never share them):
// the file names the matrix save dialog offers, the sensitivity tools' choices and the
// overload correction's proposed generation changes. The look-ups are in the tools' own
// headers (MatrixSaveFileNames.h, LODFChoice.h, ProposedGenChange.h).
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "case/LODFChoice.h"
#include "case/MatrixSaveFileNames.h"
#include "case/ProposedGenChange.h"

namespace ky {

struct TCaseToolTables {
  // Guards the members (the tools may ask from a worker thread).
  std::mutex Lock;
  std::optional<TMatrixSaveFileNames> MatrixSaveNames;
  TCaseLODFChoice LODF;
  TCaseFlowSenseChoice Flow;
  TCaseTLRChoice TLR;
  std::vector<std::string> TLRFlowgates;
  std::unique_ptr<TProposedGenChange> ProposedGenChange;
};

}  // namespace ky
