/*
 * Plans the printed pages, fits the picture with its title block onto the paper and places the
 * title columns. The functions keep no state and only read the options, so a caller can use each
 * on its own.
 */
#include "oneline/Printing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "foundation/NumericHelpers.h"
#include "oneline/WindowRecords.h"

namespace ky {

std::vector<TOnelinePrintPage> OnelinePrintPages(const TPrintOptions& options, double left, double right,
                                                 double bottom, double top) {
  std::vector<TOnelinePrintPage> pages;
  // The limit keeps the divisions by n and the PrintPage indexes valid.
  const int n = std::clamp(options.GridSize, 1, TPrintOptions::kMaxGrid);
  const double w = right - left;
  const double h = top - bottom;
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      // PrintPage is indexed column first, although the loops run row by row.
      if (!options.PrintPage[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)]) continue;
      TOnelinePrintPage page;
      page.Column = j;
      page.Row = i;
      // Half a cell leads to the first centre: a width of 300 from 0 with n = 3 gives 50, 150 and
      // 250.
      page.CenterX = left + w / (2 * n) + w * j / n;
      page.CenterY = top - h / (2 * n) - h * i / n;
      page.Label = std::string(1, static_cast<char>('A' + j)) + "-" + std::to_string(i + 1);
      pages.push_back(page);
    }
  }
  return pages;
}

TOnelinePageLayout OnelineScaledPageLayout(const TPrintOptions& options, int pageWidth, int pageHeight,
                                           double printerDpiX, double printerDpiY, int clientWidth,
                                           int clientHeight, int titleFontHeight) {
  TOnelinePageLayout layout;
  int mx = RoundHalfEvenToInt32(printerDpiX * options.MarginXInches);
  int my = RoundHalfEvenToInt32(printerDpiY * options.MarginYInches);
  const int w = pageWidth - 2 * mx;
  // The title height is in client pixels, so it is scaled with the picture below; abs accepts
  // negative font heights.
  const int t = options.PrintTitleBar ? 6 * std::abs(titleFontHeight) : 0;
  layout.TitleHeight = t;
  const int usableHeight = pageHeight - 2 * my;
  layout.Kx = clientWidth != 0 ? w * 100.0 / clientWidth : 100;
  layout.Ky = (clientHeight + t) != 0 ? usableHeight * 100.0 / std::abs(clientHeight + t) : 100;
  // The smaller scale fits both ways: 200 and 150 percent become 150 each.
  if (options.Scaling == 0) layout.Kx = layout.Ky = std::min(layout.Kx, layout.Ky);
  const int width = RoundHalfEvenToInt32(clientWidth * layout.Kx / 100);
  const int height = RoundHalfEvenToInt32((clientHeight + t) * layout.Ky / 100);
  // Half of the unused space is added to each margin, so PageRect below encloses the centred
  // picture and not the whole area within the margins.
  mx += RoundHalfEvenToInt32((w - width) / 2.0);
  my += RoundHalfEvenToInt32((usableHeight - height) / 2.0);
  layout.Left = mx;
  layout.Top = my;
  layout.Width = width;
  layout.Height = height;
  layout.PageRect = TIntRect{mx, my, pageWidth - mx, pageHeight - my};
  return layout;
}

std::vector<int> OnelineTitleColumnEdges(int width, int left, double owner, double description, double drawing,
                                         bool pageColumn) {
  // The right edge of the block is not in the list: width 1000, left 50 and shares 0.2 and 0.5
  // give 50, 250 and 750.
  std::vector<int> edges{left, RoundHalfEvenToInt32(width * owner + left),
                         RoundHalfEvenToInt32((owner + description) * width + left)};
  if (pageColumn) edges.push_back(RoundHalfEvenToInt32((owner + description + drawing) * width + left));
  return edges;
}

}  // namespace ky
