// The file names the Y-bus and Jacobian save dialog offers for a case: the working folder
// with "YBus.m", "Jacobian.m" and "JacID.Txt" until the dialog gives back what the user chose.
// The case keeps them (CaseToolTables.h) and they go with it.
#pragma once

#include <string>

namespace ky {

class TPowerSystem;

struct TMatrixSaveFileNames {
  std::string YBus;
  std::string Jacobian;
  std::string JacobianID;
};

// The case's names, made from the working folder the first time they are asked for.
TMatrixSaveFileNames& MatrixSaveFileNames(const TPowerSystem& ps);

}  // namespace ky
