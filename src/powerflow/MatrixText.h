// The Y-bus and the power flow Jacobian of the case as text that MATLAB reads: a script of
// assignments (".m") or, for the Jacobian, a three-column list for MATLAB's ASCII load,
// with an optional table of the buses and their Jacobian rows. Numbers are written with '.'.
#pragma once

#include <ostream>
#include <string>

#include "case/MatrixSaveFileNames.h"

namespace ky {

class TPowerSystem;
class TYBus;

// Jacobian forms and text formats.
inline constexpr int KyJacobianRectangular = 1;
inline constexpr int KyJacobianPolar = 2;
inline constexpr int KyJacobianDecoupled = 3;
inline constexpr int KyJacobianDCBMatrix = 10;
inline constexpr int KyMatrixTextMatlab = 1;
inline constexpr int KyMatrixTextAscii = 2;

// "j = sqrt(-1);", "Ybus = sparse(n);", one "Ybus(i,k) =  G+ j*(B);" per entry row by row in
// column order, then with IncludeVoltages "V(i) = e + j*(f);" per bus. The Y-bus is built
// when the case has none.
std::string YBusMatlabText(TPowerSystem& ps, bool includeVoltages);
// The same for another admittance matrix of the case's buses (a fault sequence matrix).
std::string YBusMatlabText(const TPowerSystem& ps, const TYBus& yBus, bool includeVoltages);

// Fills the Jacobian of the form (building the Y-bus and the Jacobian structure when
// missing) and writes it in the format (any format other than KyMatrixTextMatlab is the
// ASCII list); with an ID file name also writes the bus table there. False with the reason
// when the structure cannot be built or the ID file cannot be written.
bool WriteJacobianText(std::ostream& out, const std::string& idFileName, TPowerSystem& ps, int kind,
                       int format, std::string& errorText);

// ---- What the save dialog does ----
// The Jacobian file name for the file type (0 the MATLAB script, else the ASCII list): the
// name up to the first "." of its file name (not of a folder's) followed by ".M" or ".TXT".
std::string JacobianFileNameForType(const std::string& fileName, int fileType);
// The Jacobian kind of the dialog's form item: 0 rectangular, 1 polar, above that the DC B
// matrix.
int JacobianKindOfFormItem(int item);
// Writes the Y-bus text (of the case, or of another matrix of its buses) to the file; false
// with the reason when the file cannot be written.
bool SaveYBusTextFile(TPowerSystem& ps, const TYBus* yBus, const std::string& fileName, bool includeVoltages,
                      std::string& errorText);
// Writes the Jacobian text to the file and the bus table to the ID file (none when it is
// empty); false with the reason, and no Jacobian file, when either cannot be written.
bool SaveJacobianTextFile(TPowerSystem& ps, const std::string& fileName, const std::string& idFileName, int kind,
                          int format, std::string& errorText);

}  // namespace ky
