// Placement of diagram windows by percentages of a reference rectangle, the font scale that
// follows the window's size, and the Alt-key filter of Alt-drags. The front end gives the
// geometry it knows (main window, its monitor, the desktop); the rules are here.
#pragma once

#include <cstdint>

namespace ky {

struct TOnelineBox {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  bool operator==(const TOnelineBox&) const = default;
};

// What the placement of a diagram window is measured against.
struct TOnelinePlacementContext {
  // Windows float freely (or the window is neither a child of the main window's area nor a
  // stay-on-top form): the reference is the area below the main window on its monitor.
  bool Floating = true;
  bool HasMainForm = false;
  TOnelineBox MainForm;   // outer geometry of the main window
  TOnelineBox Monitor;    // the monitor that holds the main window
  TOnelineBox MainClient; // the main window's client area (origin 0, 0)
  TOnelineBox Desktop;
};

class TOnelineFormPlacement {
 public:
  explicit TOnelineFormPlacement(const TOnelinePlacementContext& context) : context_(context) {}

  // False when there is no reference (a child window without a main window): the setters
  // then store the percentage and leave the window where it is.
  bool Reference(TOnelineBox& reference) const;

  // Each stores the percentage, then moves or sizes the box (halves round to even).
  void SetWidthPercent(TOnelineBox& box, float p);
  void SetHeightPercent(TOnelineBox& box, float p);
  void SetLeftPercent(TOnelineBox& box, float p);
  void SetTopPercent(TOnelineBox& box, float p);
  // Width, height, left, top in that order.
  void SetPercentBounds(TOnelineBox& box, float width, float height, float left, float top);

  // The inverses; without a reference they measure against the desktop.
  float WidthToPercent(int pixels) const;
  float HeightToPercent(int pixels) const;
  float LeftPixelsToPercent(int pixels) const;
  float TopPixelsToPercent(int pixels) const;

  float WidthPercent = 0, HeightPercent = 0, LeftPercent = 0, TopPercent = 0;

 private:
  TOnelineBox ReferenceOrDesktop() const;
  TOnelinePlacementContext context_;
};

// The font scale of a window: by the client height over the screen's usable height, or with
// ScaleByWidth by 0.86 of the client width over the screen's usable width times the font zoom.
float OnelineFontScale(bool scaleByWidth, int scaledClientWidth, int scaledClientHeight, int frameWidth,
                       int frameHeight, int screenWidth, int screenHeight, double fontZoom);

// The Alt key of all diagram windows: while SuppressAltKey is set an Alt press or release
// is swallowed (so that an Alt-drag does not open the menu bar) and the release clears it.
class TOnelineAltKeyFilter {
 public:
  // Answers true when the event is swallowed.
  bool Filter(bool released);
  bool AltKeyDown = false;
  bool SuppressAltKey = false;
};
TOnelineAltKeyFilter& OnelineAltKeyFilter();

}  // namespace ky
