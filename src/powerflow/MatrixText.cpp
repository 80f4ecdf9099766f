/*
 * Turns the case's admittance matrix and Jacobian into text, numbering rows and columns by bus
 * position from 1 to n. In the Jacobian the second half, n + 1 to 2n, holds the Q/V rows and the
 * second variable of each bus. WriteJacobianText first fills the matrix in the case, then writes
 * the bus table, and only then the entries. The save functions build the whole text in memory
 * before they touch the matrix file, so a failed build leaves that file as it was.
 */
#include "powerflow/MatrixText.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "case/BusJacobianMatrix.h"
#include "case/PowerSystem.h"
#include "case/YBus.h"
#include "foundation/NumberFormat.h"
#include "foundation/SafeFileWrite.h"
#include "foundation/SparMat.h"
#include "network/buses/Bus.h"
#include "powerflow/BusMismatches.h"
#include "powerflow/DCMatrices.h"

namespace ky {

namespace {

// Half a unit of the last printed decimal: 0.000005 for the five decimals of the script and
// 0.0000005 for the six of the list. Smaller values would print as zero and are left out, so the
// two must change together with the formats.
constexpr double kMatlabThreshold = 5e-6;
constexpr double kAsciiThreshold = 5e-7;

// Each text is five characters wide to keep the columns aligned; type 1 and unknown types are
// blank.
std::string TypeText(int busType) {
  switch (busType) {
    case 0: return " PQ  ";
    case 1: return "     ";
    case 2: return " PV  ";
    case 3: return "Slack";
    case 4: return "Dead ";
    default: return "     ";
  }
}

// The bus table of the Jacobian rows.
std::string JacobianIdText(const TPowerSystem& ps, int n) {
  std::string text =
      " ---------------- Bus -------------------     ---- Jacobian ---\n"
      " Number   Name     Type  Voltage   Angle(Deg)    P Row     Q/V Row\n";
  for (int p = 1; p <= n; ++p) {
    const TBus* bus = ps.GetBus(p);
    // A position without a bus is skipped but keeps its numbers. With n = 100, position 7 has rows
    // 7 and 107 whatever is missing before it.
    if (!bus) continue;
    text += IntToStrWidth(bus->GetBusNum(), 6) + "    " + bus->GetName() + " " +
            TypeText(bus->GetBusType()) + " " + FormatRealStr(7, 4, bus->GetVoltPU()) + "  " +
            FormatRealStr(7, 2, bus->GetAngleRad() * 180.0 / std::numbers::pi) + "    " +
            IntToStrWidth(p, 8) + "   " + IntToStrWidth(n + p, 8) + "\n";
  }
  return text;
}

}  // namespace

std::string YBusMatlabText(TPowerSystem& ps, bool includeVoltages) {
  if (!ps.GetYBus()) ps.BuildYBus(true);
  if (const TYBus* yBus = ps.GetYBus()) return YBusMatlabText(ps, *yBus, includeVoltages);
  // If the build leaves no Y-bus, an empty matrix of size 0 is written, without entries or
  // voltages.
  return YBusMatlabText(ps, TYBus(0), includeVoltages);
}

std::string YBusMatlabText(const TPowerSystem& ps, const TYBus& yBus, bool includeVoltages) {
  // The size comes from the matrix passed in, not from the case, so a position the case has no bus
  // for gets a voltage of 0.
  const int n = yBus.Size();
  std::string text = "j = sqrt(-1);\nYbus = sparse(" + std::to_string(n) + ");\n";
  for (int i = 1; i <= n; ++i)
    for (const TYBusEntry* e : yBus.Entries(i))
      text += "Ybus(" + IntToStrWidth(i, 5) + "," + IntToStrWidth(e->Column, 5) + ") =  " +
              FormatRealStr(10, 4, e->G) + "+ j*(" + FormatRealStr(10, 4, e->B) + ");\n";
  if (includeVoltages)
    for (int i = 1; i <= n; ++i) {
      const TBus* bus = ps.GetBus(i);
      text += "V(" + IntToStrWidth(i, 5) + ") = " + FormatRealStr(9, 6, bus ? bus->GetBusE() : 0.0) +
              " + j*(" + FormatRealStr(9, 6, bus ? bus->GetBusF() : 0.0) + ");\n";
    }
  return text;
}

bool WriteJacobianText(std::ostream& out, const std::string& idFileName, TPowerSystem& ps, int kind,
                       int format, std::string& errorText) {
  const int n = ps.BusCount();
  if (kind == KyJacobianDCBMatrix) {
    // The DC form needs only the solution matrices; the Jacobian structure is neither built nor
    // required.
    if (!ps.GetBPMatrix()) ps.BuildSolutionMatrices(true, false, true);
    BuildDCBMatrix(ps, 1, true, 0);
  } else {
    if (!ps.BuildJacobianStructure()) {
      errorText = "The Jacobian of the case cannot be built.";
      return false;
    }
    // A kind that is none of the named constants falls through to BuildJacobian.
    if (kind == KyJacobianPolar)
      BuildPolarJacobian(ps, false);
    else if (kind == KyJacobianDecoupled)
      BuildDecoupledExportJacobian(n, ps);
    else
      BuildJacobian(ps);
  }
  // Written before the first character goes to out, so a failure here leaves the stream untouched.
  if (!idFileName.empty() && !WriteFileSafely(idFileName, JacobianIdText(ps, n), errorText))
    return false;

  const bool matlab = format == KyMatrixTextMatlab;
  if (kind == KyJacobianDCBMatrix) {
    const TSparMat* b = ps.GetBPMatrix();
    if (!b) {
      errorText = "The B matrix of the case cannot be built.";
      return false;
    }
    b->WriteToText(out, matlab ? "Jac" : "", 12, 6, true, kAsciiThreshold);
    return static_cast<bool>(out);
  }

  const TBusJacobianMatrix& jacobian = ps.Jacobian();
  if (matlab) {
    out << "Jac = sparse(" << 2 * n << ");\n";
  } else if (const TBus* slack = ps.GetMainSlackBus()) {
    // The list gets ones on the diagonal for the main slack: at index 5 of 100 buses these are the
    // entries 5,5 and 105,105.
    const int s = ps.GetYBus() ? ps.GetYBus()->IndexOf(slack) : 0;
    out << IntToStrWidth(s, 5) << " " << IntToStrWidth(s, 5) << " 1.000000\n"
        << IntToStrWidth(s + n, 5) << " " << IntToStrWidth(s + n, 5) << " 1.000000\n";
  }
  for (int r = 1; r <= n; ++r) {
    // Rows are stored by step, not by bus position, so the step is looked up to write them in bus
    // order. Step 0 means the bus has no row.
    const int step = jacobian.StepOfBus(r);
    if (step == 0) continue;
    // The row's blocks in column order.
    std::vector<std::pair<int, const TJacobianBlock*>> row;
    for (std::int32_t k = jacobian.RowBegin(step); k < jacobian.RowEnd(step); ++k)
      row.emplace_back(jacobian.ColumnBus(k), &jacobian.Block(k));
    std::sort(row.begin(), row.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [c, block] : row) {
      // B and C lie crosswise. With n = 100, r = 2 and c = 7, A goes to (2,7), C to (2,107), B to
      // (102,7) and D to (102,107).
      const std::pair<std::pair<int, int>, double> values[] = {
          {{r, c}, block->A}, {{r, n + c}, block->C}, {{n + r, c}, block->B}, {{n + r, n + c}, block->D}};
      if (!matlab && block->A == 0 && block->B == 0 && block->C == 0 && block->D == 0) continue;
      for (const auto& [at, value] : values) {
        if (std::abs(value) <= (matlab ? kMatlabThreshold : kAsciiThreshold)) continue;
        if (matlab)
          out << "Jac(" << at.first << "," << at.second << ")=" << FormatRealStr(10, 5, value) << ";\n";
        else
          out << IntToStrWidth(at.first, 5) << " " << IntToStrWidth(at.second, 5) << " "
              << FormatRealStr(12, 6, value) << "\n";
      }
    }
  }
  return static_cast<bool>(out);
}

std::string JacobianFileNameForType(const std::string& fileName, int fileType) {
  // The file name is cut at its first dot; a dot in a folder's name stays.
  const std::size_t folder = fileName.find_last_of("\\/");
  // For the script type, "v1.2\net.a.b" becomes "v1.2\net.M". Without a dot the whole name is kept
  // and the extension added.
  const std::size_t dot = fileName.find('.', folder == std::string::npos ? 0 : folder + 1);
  return fileName.substr(0, dot) + (fileType == 0 ? ".M" : ".TXT");
}

// Items 0, 1 and 2 give kinds 1, 2 and 10; the decoupled form cannot be reached from here.
int JacobianKindOfFormItem(int item) { return item > 1 ? KyJacobianDCBMatrix : item + 1; }

bool SaveYBusTextFile(TPowerSystem& ps, const TYBus* yBus, const std::string& fileName, bool includeVoltages,
                      std::string& errorText) {
  if (!yBus && !ps.GetYBus()) ps.BuildYBus(true);
  const std::string text = yBus ? YBusMatlabText(ps, *yBus, includeVoltages) : YBusMatlabText(ps, includeVoltages);
  return WriteFileSafely(fileName, text, errorText);
}

bool SaveJacobianTextFile(TPowerSystem& ps, const std::string& fileName, const std::string& idFileName, int kind,
                          int format, std::string& errorText) {
  // The ASCII list looks up the slack's index in the Y-bus, so it has to exist before the text is
  // written.
  if (!ps.GetYBus()) ps.BuildYBus(true);
  std::ostringstream text;
  if (!WriteJacobianText(text, idFileName, ps, kind, format, errorText)) return false;
  return WriteFileSafely(fileName, text.str(), errorText);
}

}  // namespace ky
