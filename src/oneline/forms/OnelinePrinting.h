// Printing a diagram: each selected page of the page grid is rendered at the page's part of
// the view and scaled onto the paper, with the title block below it when asked and the
// paper outside the page masked white (framed when the border is on). The view, the size
// factor, the window colour and the printer's orientation are restored afterwards, also
// when the printer fails; a failure is reported.
#pragma once

#include <string>
#include <vector>

class QPrinter;

namespace ky {

class TNWin;
class TPrintOptions;

struct TOnelinePrintResult {
  bool Ok = false;
  // The labels of the pages printed, in order.
  std::vector<std::string> Pages;
  std::string Error;
};

TOnelinePrintResult PrintOnelineDiagram(TNWin& window, QPrinter& printer, TPrintOptions& options);

}  // namespace ky
