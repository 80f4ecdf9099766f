// Appending a file to the open case (the rich case) through the append dispatcher. The
// first byte of the input chooses the format, the rest is the file. Every input starts as the
// first did, whatever an earlier one's script sections did: an empty scratch folder, no case
// open in the program, its modes and script state idle, every option and remembered choice
// at its initial value.
#include <array>

#include "app/shell/ModuleSettings.h"
#include "case/OPFSystem.h"
#include "files/CaseFileDispatch.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"
#include "options/ApplicationOptions.h"
#include "tests/support/ScriptTestServices.h"

namespace {

struct TAppendFormat {
  std::uint8_t FileType;
  const char* File;
  const char* Kind;
};

// Auxiliary file, PTI RAW (revision detected), IEEE Common Format, GE EPC, BPA IPF, EMS.
constexpr std::array<TAppendFormat, 6> kAppendFormats{{{17, "append.aux", "auxiliary file"},
                                                       {36, "append.raw", "PTI RAW"},
                                                       {9, "append.cf", "IEEE Common Format"},
                                                       {8, "append.epc", "GE EPC"},
                                                       {35, "append.net", "BPA IPF"},
                                                       {47, "append.ems", "EMS export"}}};

}  // namespace

KY_FUZZ_KINDS(append, "auxiliary file", "PTI RAW", "IEEE Common Format", "GE EPC", "BPA IPF", "EMS export")

KY_FUZZ_TARGET(append) {
  using namespace ky;
  fuzz::Initialise();
  fuzz::EmptyScratch();
  test::ResetScriptCaseState();
  InitAllOptionsFromFactory();
  ResetCaseSpecificOptionsOnOpen();
  ApplyModuleSettingsInitialValues();
  if (size == 0) return 0;
  const TAppendFormat& format = kAppendFormats[data[0] % kAppendFormats.size()];
  // Auxiliary files run their SCRIPT sections: confined like fuzz_aux_script's.
  const std::string_view bytes = fuzz::Text(data + 1, size - 1);
  const std::string file =
      fuzz::WriteScratchFile(format.File, format.FileType == 17 ? fuzz::ConfinedText(bytes) : std::string(bytes));
  std::unique_ptr<TOPFSystem> ps = fuzz::BaseCase();
  int warnings = 0;
  std::string error;
  if (AppendCaseDispatch(file, format.FileType, *ps, fuzz::Log(), warnings, error)) fuzz::Reached(format.Kind);
  return 0;
}
