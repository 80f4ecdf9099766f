// Flowgate files into the rich case's interfaces: the input read as a PROMOD interface file,
// as the NERC book in CSV, as the NERC book in a workbook and as interface records of the
// older text format.
#include "case/OPFSystem.h"
#include "formats/flowgates/Flowgates.h"
#include "fuzz/FuzzSupport.h"
#include "grids/OlderTextRecords.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ky;
  fuzz::Initialise();
  fuzz::TidyScratch();
  const std::string_view bytes = fuzz::Text(data, size);
  const std::string text(bytes);
  std::unique_ptr<TOPFSystem> ps = fuzz::BaseCase();
  std::string error;
  ReadPROMODFlowgates(fuzz::ScratchFolder() + "/input.txt", &text, *ps, fuzz::Log(), error);
  // Keep every flowgate, whatever its elements.
  const TFlowgateKeepQuestion keep = [](const std::string&) { return 2; };
  TNERCReadResult csv;
  ReadNERCFlowgatesFromCSV(fuzz::WriteScratchFile("input.csv", bytes), *ps, fuzz::Log(), csv, keep);
  TNERCReadResult book;
  ReadNERCFlowgatesFromWorkbook(fuzz::WriteScratchFile("input.xlsx", bytes), *ps, fuzz::Log(), book, keep);
  ReadOlderTextRecords(fuzz::WriteScratchFile("input.inf", bytes), *ps, KyOlderTextInterfaces, error);
  return 0;
}
