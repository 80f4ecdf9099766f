// The file names the Y-bus and Jacobian save dialog offers for a case: the working folder
// with "YBus.m", "Jacobian.m" and "JacID.Txt" until the dialog gives back what the user chose.
// They are kept per case object and go with the case.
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
// The case is going: its names go with it, so a case made later at the same address starts
// from the working folder again.
void MatrixSaveFileNamesCaseDestroyed(const TPowerSystem* ps);

}  // namespace ky
