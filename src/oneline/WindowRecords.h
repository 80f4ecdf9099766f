// Small records a diagram window owns or uses: its print options, the settings of its
// overview inset (thumbnail), the record of the view it last showed, the devices added while
// objects were pasted, and conversions between window sizes and screen percentages.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ky {

class TNWin;
class TKyObject;
class TKyStream;

// A font as the diagram keeps it (name, height in pixels, style bits, colour).
struct TOnelineFont {
  std::string Name;
  std::int16_t Height = 0;
  std::uint8_t Style = 0;
  std::int32_t Color = 0;
};

class TPrintOptions {
 public:
  static constexpr int kMaxGrid = 10;

  TPrintOptions();

  // The owner block (company, department, author: those not blank), the description block
  // (all three lines, also empty ones), the drawing block (title, number, date: those not
  // blank) and the page block ("Page" and the widest label "A-10").
  void FillTitleBlocks();
  // Each block's widest text (by the text-width function) over the sum of the four widths;
  // the page block counts only when more than one page is printed; all 0 for a sum of 0.
  void TitleBlockWidths(const std::function<int(const std::string&)>& textWidth, double& owner,
                        double& page, double& drawing, double& description) const;
  // Pages (i, j) with i, j below GridSize whose entry is on.
  int SelectedPageCount() const;
  // 'A' + PageLetterIndex, '-', PageNumberIndex + 1.
  std::string PageLabel() const;

  std::int32_t PageLetterIndex = 0;
  std::int32_t PageNumberIndex = 0;
  std::int32_t GridSize = 1;
  std::array<std::array<bool, kMaxGrid>, kMaxGrid> PrintPage{};
  float MarginX = 0.5F;
  float MarginY = 0.5F;
  float MarginXInches = 0.5F;
  float MarginYInches = 0.5F;
  std::uint8_t MarginUnits = 0;  // 0 inches, 1 centimetres
  std::uint8_t Scaling = 0;      // 0 proportional, 1 fit to page, 2 by Dpi
  std::int32_t Dpi = 0;
  bool DrawBorder = true;
  bool PrintTitleBar = false;
  std::int32_t TitleBarHeight = 0;
  std::optional<TOnelineFont> TitleFont;
  std::string Company, Department, Author, Date, DrawingTitle, DrawingNumber;
  std::string Description1, Description2, Description3;
  std::vector<std::string> OwnerBlock, DescriptionBlock, DrawingBlock, PageBlock;
};

class TThumbNailView {
 public:
  // A stored location above 4 becomes 1.
  void ValidateLocation() {
    if (Location > 4) Location = 1;
  }
  // ZoomOutType 1: the window zoom times 100 over ZoomLevel; otherwise ZoomOut.
  double ZoomDivisor(double windowZoom) const;
  bool ContainsPoint(int x, int y) const;

  std::int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool Show = false;
  // 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-centre, 4 bottom-right.
  std::uint8_t Location = 1;
  float Size = 0.25F;
  float ZoomOut = 4.0F;
  float ZoomLevel = 10.0F;
  std::uint8_t ZoomOutType = 0;
  bool SameBackground = true;
  std::int32_t Background = 0xFFFFFF;
  std::uint8_t BorderWidth = 1;
  bool FollowMouse = false;
  // 0 opaque to 255 fully transparent.
  std::uint8_t Transparency = 0;
};

// The view of a window at its last paint; two of its streams compare byte for byte to tell
// whether the view changed.
class TNWinLastDisplay {
 public:
  TNWinLastDisplay() = default;
  TNWinLastDisplay(const TNWin& window, std::int32_t value) { Capture(window, value); }
  void Capture(const TNWin& window, std::int32_t value);
  // Zoom, XMin, XMax, YMin, YMax (8 bytes each), the two scales (4 bytes each) and, when
  // asked, the value (4 bytes).
  bool WriteToStream(TKyStream& stream, bool withValue) const;

  double Zoom = 0, XMin = 0, XMax = 0, YMin = 0, YMax = 0;
  float XScale = 0, YScale = 0;
  std::int32_t Value = 0;
};

// One device added to a bus while objects were pasted with their records.
struct TPasteChange {
  TKyObject* Device = nullptr;
  std::string Text;
  std::int32_t Value = 0;
  std::string Identifier;  // at most 2 characters
  std::unique_ptr<TPasteChange> Next;
};
// Fills a record (the identifier cut to 2 characters), links it after Last (or makes it
// First) and makes it Last.
TPasteChange* AddPasteChange(std::unique_ptr<TPasteChange>& first, TPasteChange*& last,
                             TKyObject* device, std::string text, std::int32_t value,
                             const std::string& identifier);

// Window sizes against a reference size (the main window's client area for docked
// windows, else the desktop). Nothing is computed for a reference without size.
bool SizeToScreenPercent(int width, int height, int referenceWidth, int referenceHeight,
                         double& percentX, double& percentY);
// The inverse, rounded; a negative height becomes 0.
void ScreenPercentToSize(int& width, int& height, int referenceWidth, int referenceHeight,
                         double percentX, double percentY);

}  // namespace ky
