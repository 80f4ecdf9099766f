// blockdiagrams: makes the block-diagram document, one page per model type the engine runs,
// each reachable by its named destination.
//
//   blockdiagrams --out "Block Diagrams.pdf"
#include <cstdio>
#include <string>
#include <vector>

#include "DiagramPage.h"
#include "PdfPages.h"
#include "foundation/CaptionList.h"
#include "foundation/SafeFileWrite.h"
#include "stability/records/StabilityRecords.h"
#include "stability/run/TSBlockDiagrams.h"

// Collects the diagram pages in one PDF object and writes the output file only after the last page
// is drawn, so a page that fails leaves an existing file as it was. Captions are loaded and
// records registered before the pages are built. A step that reports failure prints its message
// and ends the run with 1; wrong arguments end it with 2.
int main(int argc, char** argv) {
  std::string out;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // As the last argument, "--out" has no value to take, so it falls to the branch below and is
    // reported as unknown.
    if (arg == "--out" && i + 1 < argc)
      out = argv[++i];
    else {
      std::fprintf(stderr, "blockdiagrams: unknown argument \"%s\"\nusage: blockdiagrams --out FILE\n", arg.c_str());
      return 2;
    }
  }
  if (out.empty()) {
    std::fprintf(stderr, "usage: blockdiagrams --out FILE\n");
    return 2;
  }
  const ky::TCaptionFileLoadResult captions = ky::InitializeCaptionStore();
  if (!captions.Ok) {
    std::fprintf(stderr, "blockdiagrams: no caption file: %s\n", captions.Message.c_str());
    return 1;
  }
  ky::RegisterStabilityRecords();
  std::vector<ky::TTSBlockDiagramPage> pages;
  std::string error;
  if (!ky::BuildTSBlockDiagramPages(pages, error)) {
    std::fprintf(stderr, "blockdiagrams: %s\n", error.c_str());
    return 1;
  }
  ky::blockdiagrams::TPdfPages pdf;
  int drawn = 0;
  for (const ky::TTSBlockDiagramPage& page : pages) {
    if (!ky::blockdiagrams::DrawDiagramPage(pdf, page, error)) {
      std::fprintf(stderr, "blockdiagrams: %s: %s\n", page.Destination.c_str(), error.c_str());
      return 1;
    }
    // Outline pages count in PageCount() but not here, so the two printed numbers can differ.
    if (!page.Diagram.Outline) ++drawn;
  }
  if (!ky::WriteFileSafely(out, pdf.Document(), error)) {
    std::fprintf(stderr, "blockdiagrams: %s\n", error.c_str());
    return 1;
  }
  std::printf("blockdiagrams: %d pages (%d drawn block by block) in %s\n", pdf.PageCount(), drawn, out.c_str());
  return 0;
}
