// The OPF customisation file: a text file of keyword lines that sets OPF options and the
// OPF settings of areas, super areas, generators, branches, interfaces and phase shifters.
//
//   MAXITR = 500
//   LPOPFOPTIONS = 2
//   OPFAREARECORDS
//   1 4 1 1 0 1 0        <- area, AGC status, branch, interface, voltage limits, PS, losses
//   0
//   OPFGENRECORDS
//   31 '1' 2              <- bus, ID (a lone comma for "1 "), OPF MW control
//   0
//
// Value keywords take "= value" on their line; section keywords stand alone and are
// followed by one record per line, ended by a record whose first number is 0 (or, for
// named sections, by a line without a quoted name). Unknown keywords and text are skipped;
// a record that names no element is skipped. Numbers always use '.'.
#pragma once

#include <istream>
#include <string>

namespace ky {

class TPowerSystem;

// The file filter of the dialogs that open such files.
inline constexpr const char* KyOPFFileFilter = "Korvanto OPF Format (*.kyo)";

// The file the LP OPF dialog chose (the main window reads it again for a new case when it
// is not empty).
const std::string& GetOPFCustomizationFileName();
void SetOPFCustomizationFileName(const std::string& name);

struct TKyOPFFileResult {
  // 0 after a complete read; else the physical line (1-based) where reading stopped.
  int ErrorLine = 0;
  std::string ErrorText;
  bool Ok() const { return ErrorLine == 0 && ErrorText.empty(); }
};

// Reads the customisation text into the case and its OPF options. A read error stops the
// reading and is logged ("Error in OPF file ... on line n") and returned; what was read
// before it stays applied.
TKyOPFFileResult ReadOPFCustomization(std::istream& in, const std::string& fileName,
                                      TPowerSystem& ps);
// Reads the file named by GetOPFCustomizationFileName.
TKyOPFFileResult ReadOPFCustomizationFile(TPowerSystem& ps);

}  // namespace ky
