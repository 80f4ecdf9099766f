// The page plan of printing a diagram: which pages of the page grid are printed, in which
// order and around which world centre; how a page is scaled and placed on the paper; and
// where the title block's columns stand. The front end renders each page and talks to the
// printer.
#pragma once

#include <string>
#include <vector>

#include "foundation/Geometry.h"

namespace ky {

class TNWin;
class TPrintOptions;

struct TOnelinePrintPage {
  int Column = 0;  // the page's letter index (A, B, ...)
  int Row = 0;     // the page's number index (1, 2, ...)
  double CenterX = 0, CenterY = 0;
  std::string Label;
};

// The pages to print, row by row from the top and column by column from the left, for the
// view extent (left, right, bottom, top); each shows 1 / GridSize of the view each way.
std::vector<TOnelinePrintPage> OnelinePrintPages(const TPrintOptions& options, double left, double right,
                                                 double bottom, double top);

// Where a page lands on the paper (printer pixels).
struct TOnelinePageLayout {
  // The picture's scale in percent of its pixel size, each way.
  double Kx = 100, Ky = 100;
  // The picture's top-left corner and its pixel size on the paper.
  int Left = 0, Top = 0, Width = 0, Height = 0;
  // The rectangle outside which the page is masked (and which the border frames).
  TIntRect PageRect;
  int TitleHeight = 0;
};

// Proportional (Scaling 0) or fit to page (1): the scaled client picture (plus the title
// block of TitleFontHeight x 6 when printed) scaled into the page within its margins and
// centred.
TOnelinePageLayout OnelineScaledPageLayout(const TPrintOptions& options, int pageWidth, int pageHeight,
                                           double printerDpiX, double printerDpiY, int clientWidth,
                                           int clientHeight, int titleFontHeight);

// The x positions of the title block's column edges (left edge first) for a block of the
// width at the left offset; the page column only when more than one page is printed.
std::vector<int> OnelineTitleColumnEdges(int width, int left, double owner, double description, double drawing,
                                         bool pageColumn);

}  // namespace ky
