// Flowgate files into the rich case's interfaces: the input read as a PROMOD interface file,
// as the NERC book in CSV, as the NERC book in a workbook and as interface records of the
// older text format.
#include "case/OPFSystem.h"
#include "formats/flowgates/Flowgates.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"
#include "grids/OlderTextRecords.h"

KY_FUZZ_KINDS(flowgates, "PROMOD interfaces", "NERC book (CSV)", "NERC book (workbook)", "older text interfaces")

KY_FUZZ_TARGET(flowgates) {
  using namespace ky;
  fuzz::Initialise();
  fuzz::TidyScratch();
  const std::string_view bytes = fuzz::Text(data, size);
  const std::string text(bytes);
  std::unique_ptr<TOPFSystem> ps = fuzz::BaseCase();
  std::string error;
  const std::size_t interfaces = ps->Interfaces().size();
  if (ReadPROMODFlowgates(fuzz::ScratchFolder() + "/input.txt", &text, *ps, fuzz::Log(), error) &&
      ps->Interfaces().size() > interfaces)
    fuzz::Reached("PROMOD interfaces");
  // Keep every flowgate, whatever its elements.
  const TFlowgateKeepQuestion keep = [](const std::string&) { return 2; };
  TNERCReadResult csv;
  if (ReadNERCFlowgatesFromCSV(fuzz::WriteScratchFile("input.csv", bytes), *ps, fuzz::Log(), csv, keep) && csv.Added > 0)
    fuzz::Reached("NERC book (CSV)");
  TNERCReadResult book;
  if (ReadNERCFlowgatesFromWorkbook(fuzz::WriteScratchFile("input.xlsx", bytes), *ps, fuzz::Log(), book, keep) &&
      book.Added > 0)
    fuzz::Reached("NERC book (workbook)");
  if (ReadOlderTextRecords(fuzz::WriteScratchFile("input.inf", bytes), *ps, KyOlderTextInterfaces, error) > 0)
    fuzz::Reached("older text interfaces");
  return 0;
}
