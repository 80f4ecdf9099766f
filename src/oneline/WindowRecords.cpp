/*
 * Holds the helpers behind a diagram window's printing, thumbnail, saved view, paste changes and
 * size conversions. These groups share no state with one another. In the print part,
 * FillTitleBlocks has to run before TitleBlockWidths, which measures the text blocks it leaves in
 * the object.
 */
#include "oneline/WindowRecords.h"

#include <algorithm>
#include <cmath>

#include "foundation/DateTime.h"
#include "foundation/DateTimeText.h"
#include "foundation/KyStream.h"
#include "foundation/NumericHelpers.h"
#include "objects/KyObjectText.h"
#include "oneline/OnelineWindow.h"

namespace ky {

// ---- Print options ----

TPrintOptions::TPrintOptions() : Date(ShortDateText(NowAsDateTime())) {
  for (auto& row : PrintPage) row.fill(true);
}

void TPrintOptions::FillTitleBlocks() {
  OwnerBlock.clear();
  DescriptionBlock.clear();
  DrawingBlock.clear();
  PageBlock.clear();
  // Blank entries are dropped here and in the drawing block, while the description keeps its three
  // lines even when they are empty.
  for (const std::string* text : {&Company, &Department, &Author})
    if (!TrimCopy(*text).empty()) OwnerBlock.push_back(*text);
  DescriptionBlock = {Description1, Description2, Description3};
  for (const std::string* text : {&DrawingTitle, &DrawingNumber, &Date})
    if (!TrimCopy(*text).empty()) DrawingBlock.push_back(*text);
  // A fixed sample, so the measured width does not change with the page being printed.
  PageBlock = {"Page", "A-10"};
}

void TPrintOptions::TitleBlockWidths(const std::function<int(const std::string&)>& textWidth,
                                     double& owner, double& page, double& drawing,
                                     double& description) const {
  auto widest = [&textWidth](const std::vector<std::string>& block) {
    int w = 0;
    for (const std::string& line : block) w = std::max(w, textWidth(line));
    return static_cast<double>(w);
  };
  owner = widest(OwnerBlock);
  // The page block takes no room when at most one page is selected.
  page = SelectedPageCount() > 1 ? widest(PageBlock) : 0;
  drawing = widest(DrawingBlock);
  description = widest(DescriptionBlock);
  const double sum = owner + page + drawing + description;
  // Avoids dividing by zero when no block has any width. Otherwise the results are shares of 1:
  // widths of 100, 0, 60 and 40 become 0.5, 0, 0.3 and 0.2.
  if (sum == 0) {
    owner = page = drawing = description = 0;
    return;
  }
  owner /= sum;
  page /= sum;
  drawing /= sum;
  description /= sum;
}

int TPrintOptions::SelectedPageCount() const {
  // Keeps the loops inside the PrintPage array whatever GridSize holds; a negative size counts no
  // pages.
  const int n = std::clamp(GridSize, 0, kMaxGrid);
  int count = 0;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      if (PrintPage[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]) ++count;
  return count;
}

std::string TPrintOptions::PageLabel() const {
  // Both indexes count from zero: letter 1 and number 2 give "B-3".
  return std::string(1, static_cast<char>('A' + PageLetterIndex)) + "-" +
         std::to_string(PageNumberIndex + 1);
}

// ---- Thumbnail ----

double TThumbNailView::ZoomDivisor(double windowZoom) const {
  // Type 1 follows the window: a zoom of 50 at level 25 gives 200. Other types use the fixed
  // ZoomOut.
  if (ZoomOutType == 1) return windowZoom * 100 / ZoomLevel;
  return ZoomOut;
}

bool TThumbNailView::ContainsPoint(int x, int y) const {
  return Show && Left <= x && x <= Right && Top <= y && y <= Bottom;
}

// ---- Last display ----

void TNWinLastDisplay::Capture(const TNWin& window, std::int32_t value) {
  Zoom = window.Zoom;
  XMin = window.XMin();
  XMax = window.XMax();
  YMin = window.GetViewYMin();
  YMax = window.YMax();
  XScale = static_cast<float>(window.XPixelsPerUnit());
  YScale = static_cast<float>(window.YPixelsPerUnit());
  Value = value;
}

bool TNWinLastDisplay::WriteToStream(TKyStream& stream, bool withValue) const {
  // The order of the writes is the stream layout, and the first failure stops the rest.
  bool ok = stream.WriteValue(Zoom) && stream.WriteValue(XMin) && stream.WriteValue(XMax) &&
            stream.WriteValue(YMin) && stream.WriteValue(YMax) && stream.WriteValue(XScale) &&
            stream.WriteValue(YScale);
  if (ok && withValue) ok = stream.WriteValue(Value);
  return ok;
}

// ---- Paste changes ----

TPasteChange* AddPasteChange(std::unique_ptr<TPasteChange>& first, TPasteChange*& last,
                             TKyObject* device, std::string text, std::int32_t value,
                             const std::string& identifier) {
  auto change = std::make_unique<TPasteChange>();
  change->Device = device;
  change->Text = std::move(text);
  change->Value = value;
  // Keeps at most two characters: "ABC" becomes "AB", and a shorter identifier stays whole.
  change->Identifier = identifier.substr(0, 2);
  TPasteChange* raw = change.get();
  // The first pointer owns the head and each Next owns its successor, while last only observes. If
  // either is null the chain starts over, releasing what first held.
  if (!first || !last) {
    first = std::move(change);
  } else {
    last->Next = std::move(change);
  }
  last = raw;
  return raw;
}

// ---- Window sizes ----

bool SizeToScreenPercent(int width, int height, int referenceWidth, int referenceHeight,
                         double& percentX, double& percentY) {
  // Refuses a reference that cannot be divided by, leaving the percentages untouched.
  if (referenceWidth <= 0 || referenceHeight <= 0) return false;
  percentX = width * 100.0 / referenceWidth;
  percentY = height * 100.0 / referenceHeight;
  return true;
}

void ScreenPercentToSize(int& width, int& height, int referenceWidth, int referenceHeight,
                         double percentX, double percentY) {
  width = RoundHalfEvenToInt32(percentX * referenceWidth / 100);
  // Only the height is kept from going negative: -5 percent of 1080 gives 0.
  height = std::max(0, RoundHalfEvenToInt32(percentY * referenceHeight / 100));
}

}  // namespace ky
