/*
 * Prints the page grid of a oneline window through one QPainter, changing the live window for each
 * page and not a copy of it. A scope guard saves the window's view and the printer's orientation,
 * then puts them back on every return path. Between those points the window is zoomed once for the
 * grid, then centred on each page in turn and rendered to an image that is scaled onto the paper.
 * The title block and then the white mask are painted over that image, so their order matters.
 * TPrintOptions carries values between the steps: the loop writes the page indexes and title bar
 * height before the title block is drawn.
 */
#include "oneline/forms/OnelinePrinting.h"

#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <cmath>

#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "oneline/OnelineWindow.h"
#include "oneline/Printing.h"
#include "oneline/WindowRecords.h"
#include "oneline/forms/OnelineWidget.h"
#include "oneline/forms/QtCanvas.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// Everything printing changes on the window and the printer, put back when it goes.
class TPrintState {
 public:
  // The members read the old values before the body changes them, so this must be constructed
  // before any zooming or centring.
  TPrintState(TNWin& window, QPrinter& printer)
      : window_(window), printer_(printer), orientation_(printer.pageLayout().orientation()),
        sizeFactor_(window.SizeFactor), colour_(window.BackgroundColor), printing_(window.Printing),
        centreX_(window.ViewCenterX()), centreY_(window.ViewCenterY()), zoom_(window.Zoom) {
    printer_.setPageOrientation(QPageLayout::Landscape);
    window_.Printing = true;
    window_.BackgroundColor = 0xFFFFFF;
  }
  ~TPrintState() {
    // The factor is the current zoom over the saved one. A grid size of 2 zooms by 0.5, which
    // doubles Zoom, so the factor here is 2 and undoes it. The centre is set afterwards, so a
    // shift caused by zooming does not remain.
    if (window_.Zoom != zoom_) window_.ZoomBy(false, true, window_.Zoom / zoom_, window_.MoveFixedObjects);
    window_.CenterOn(false, centreX_, centreY_);
    window_.SizeFactor = sizeFactor_;
    window_.BackgroundColor = colour_;
    window_.Printing = printing_;
    printer_.setPageOrientation(orientation_);
    window_.RepaintView();
  }
  // A copy would restore the window and printer a second time when it is destroyed.
  TPrintState(const TPrintState&) = delete;
  TPrintState& operator=(const TPrintState&) = delete;

 private:
  TNWin& window_;
  QPrinter& printer_;
  QPageLayout::Orientation orientation_;
  float sizeFactor_;
  std::int32_t colour_;
  bool printing_;
  double centreX_, centreY_, zoom_;
};

// Relies on the caller having set TitleBarHeight and the page indexes for the current page. Each
// text row is clipped to its own column, so long text is cut off.
void DrawTitleBlock(QPainter& painter, TPrintOptions& options, int left, int top, int width, int fontHeight,
                    bool pageColumn) {
  QFont font(KyBundledFontFamily());
  font.setPixelSize(std::max(1, fontHeight));
  painter.setFont(font);
  const QFontMetrics metrics(font);
  options.FillTitleBlocks();
  double owner = 0, page = 0, drawing = 0, description = 0;
  options.TitleBlockWidths([&](const std::string& text) { return metrics.horizontalAdvance(QString::fromStdString(text)); },
                           owner, page, drawing, description);
  const std::vector<int> edges = OnelineTitleColumnEdges(width, left, owner, description, drawing, pageColumn);
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(Qt::white);
  painter.drawRect(left, top, width, options.TitleBarHeight);
  // This order must match the order of the column edges: owner, description, drawing, then page.
  std::vector<std::vector<std::string>> blocks{options.OwnerBlock, options.DescriptionBlock, options.DrawingBlock};
  if (pageColumn) {
    std::vector<std::string> pageBlock = options.PageBlock;
    // Only the local copy gets the label; the block in options stays as filled.
    if (pageBlock.size() > 1) pageBlock[1] = options.PageLabel();
    blocks.push_back(pageBlock);
  }
  const int h = fontHeight;
  for (std::size_t c = 0; c < blocks.size(); ++c) {
    const int columnLeft = edges[c];
    const int columnRight = c + 1 < edges.size() ? edges[c + 1] : left + width;
    for (std::size_t k = 0; k < blocks[c].size(); ++k) {
      // Rows are one and a half font heights apart, starting one height down: with top 1000 and h
      // 20 the rows start at 1020, 1050 and 1080.
      const int y = static_cast<int>(std::lround(top + (1.5 * static_cast<double>(k) + 1) * h));
      const QRect clip(QPoint(columnLeft + h, y),
                       QPoint(static_cast<int>(std::lround(columnRight * 0.98)),
                              static_cast<int>(std::lround(top + (1.5 * static_cast<double>(k) + 2) * h))));
      painter.save();
      painter.setClipRect(clip);
      painter.drawText(QPoint(columnLeft + h, y + metrics.ascent()), QString::fromStdString(blocks[c][k]));
      painter.restore();
    }
  }
  for (const int x : edges) painter.drawLine(x, top, x, top + options.TitleBarHeight);
}

// Covers everything outside the page with four strips, so it must run after the picture and title
// block.
void MaskOutsidePage(QPainter& painter, const QRect& paper, const TIntRect& page, bool border) {
  painter.save();
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::white);
  const QRect outer = paper.adjusted(-10, -10, 10, 10);
  painter.drawRect(QRect(outer.left(), outer.top(), outer.width(), page.Top - outer.top()));
  // QRect::bottom() is the last row inside the rectangle, hence the + 1: an outer bottom of 1009
  // and a page bottom of 900 give 110 rows.
  painter.drawRect(QRect(outer.left(), page.Bottom, outer.width(), outer.bottom() - page.Bottom + 1));
  painter.drawRect(QRect(outer.left(), page.Top, page.Left - outer.left(), page.Bottom - page.Top));
  painter.drawRect(QRect(page.Right, page.Top, outer.right() - page.Right + 1, page.Bottom - page.Top));
  // Drawn after the strips, which would otherwise paint over the right and bottom lines.
  if (border) {
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(QPoint(page.Left, page.Top), QPoint(page.Right, page.Bottom)));
  }
  painter.restore();
}

}  // namespace

TOnelinePrintResult PrintOnelineDiagram(TNWin& window, QPrinter& printer, TPrintOptions& options) {
  TOnelinePrintResult result;
  // Taken before the grid zoom below, while the window still has the user's view.
  std::vector<TOnelinePrintPage> pages = OnelinePrintPages(options, window.XMin(), window.XMax(),
                                                           window.GetViewYMin(), window.YMax());
  // Declared before the painter, so it is destroyed after it and the orientation is restored once
  // painting has ended.
  TPrintState state(window, printer);
  printer.setDocName(QStringLiteral("Korvanto: ") + QString::fromStdU16String(window.FileName));
  QPainter painter;
  if (!painter.begin(&printer)) {
    result.Error = WideToUTF8(GetMsgText("OnelinePrinting", "KYS_Msg_PrintJobNotStarted"));
    KyShowMessage(UTF8ToWide(result.Error), false);
    return result;
  }
  const int n = std::clamp(options.GridSize, 1, TPrintOptions::kMaxGrid);
  if (n > 1) window.ZoomBy(false, true, 1.0 / n, window.MoveFixedObjects);
  // Read after the guard has set landscape, so the width and height are those of the turned page.
  const QRect paper = printer.pageLayout().paintRectPixels(printer.resolution());
  const QRect paperRect(0, 0, paper.width(), paper.height());
  const int clientWidth = window.GetScaledClientWidth() > 0 ? window.GetScaledClientWidth() : window.DrawWidth();
  const int clientHeight = window.GetScaledClientHeight() > 0 ? window.GetScaledClientHeight() : window.DrawHeight();
  const int titleFont = options.TitleFont ? options.TitleFont->Height : 12;
  bool first = true;
  for (const TOnelinePrintPage& page : pages) {
    window.CenterOn(false, page.CenterX, page.CenterY);
    // begin() already opened the first page, so a new one is requested only from the second
    // onwards.
    if (!first && !printer.newPage()) {
      result.Error = WideToUTF8(GetMsgText("OnelinePrinting", "KYS_Msg_PrinterFailedAtPage")) + page.Label;
      break;
    }
    first = false;
    options.PageLetterIndex = page.Column;
    options.PageNumberIndex = page.Row;
    const TOnelinePageLayout layout = OnelineScaledPageLayout(options, paperRect.width(), paperRect.height(),
                                                              printer.resolution(), printer.resolution(),
                                                              clientWidth, clientHeight, titleFont);
    options.TitleBarHeight = static_cast<std::int32_t>(std::lround(layout.TitleHeight * layout.Ky / 100));
    const QImage picture = RenderOnelineView(window, clientWidth, clientHeight, false, 1);
    // Ky is a percentage: a client height of 800 at 250 gives 2000 device pixels.
    const int pictureHeight = static_cast<int>(std::lround(clientHeight * layout.Ky / 100));
    painter.drawImage(QRect(layout.Left, layout.Top, layout.Width, pictureHeight), picture);
    if (options.PrintTitleBar)
      DrawTitleBlock(painter, options, layout.Left, layout.Top + pictureHeight, layout.Width,
                     static_cast<int>(std::lround(std::abs(titleFont) * layout.Ky / 100)), pages.size() > 1);
    MaskOutsidePage(painter, paperRect, layout.PageRect, options.DrawBorder);
    // Reached only after the page is drawn, so on a failure the list holds just the pages before
    // it.
    result.Pages.push_back(page.Label);
  }
  // Aborting comes before end(), which would otherwise finish the job normally.
  if (!result.Error.empty()) printer.abort();
  painter.end();
  if (!result.Error.empty()) {
    KyShowMessage(UTF8ToWide(result.Error), false);
    return result;
  }
  result.Ok = true;
  return result;
}

}  // namespace ky
