/*
 * Converts percentages to pixel boxes and back, measuring against a reference rectangle chosen
 * from the stored context. The setters keep the percentage even when there is no reference,
 * whereas the inverses then measure against the desktop. A font scale is worked out separately
 * from client and screen sizes. The Alt key filter keeps its state in one shared object; Filter
 * clears the suppress flag but does not set it.
 */
#include "oneline/FormPlacement.h"

#include <cmath>

#include "foundation/NumericHelpers.h"

namespace ky {

bool TOnelineFormPlacement::Reference(TOnelineBox& reference) const {
  if (context_.Floating) {
    if (context_.HasMainForm) {
      reference.Left = context_.Monitor.Left;
      reference.Width = context_.Monitor.Width;
      reference.Top = context_.MainForm.Top + context_.MainForm.Height;
      reference.Height = context_.Monitor.Height - context_.MainForm.Top - context_.MainForm.Height;
    } else {
      reference = context_.Desktop;
    }
    return true;
  }
  if (!context_.HasMainForm) return false;
  reference = TOnelineBox{0, 0, context_.MainClient.Width, context_.MainClient.Height};
  return true;
}

TOnelineBox TOnelineFormPlacement::ReferenceOrDesktop() const {
  TOnelineBox reference;
  if (!Reference(reference)) reference = context_.Desktop;
  return reference;
}

void TOnelineFormPlacement::SetWidthPercent(TOnelineBox& box, float p) {
  WidthPercent = p;
  TOnelineBox r;
  // With a reference width of 1000, 12.25 percent is 122.5 and rounds to 122.
  if (Reference(r)) box.Width = RoundHalfEvenToInt32(r.Width * static_cast<double>(p) / 100);
}

void TOnelineFormPlacement::SetHeightPercent(TOnelineBox& box, float p) {
  HeightPercent = p;
  TOnelineBox r;
  if (Reference(r)) box.Height = RoundHalfEvenToInt32(r.Height * static_cast<double>(p) / 100);
}

void TOnelineFormPlacement::SetLeftPercent(TOnelineBox& box, float p) {
  LeftPercent = p;
  TOnelineBox r;
  // The offset is added before rounding, which can change the result: 122.5 with a left edge of 1
  // is 123.5 and gives 124, not 123.
  if (Reference(r)) box.Left = RoundHalfEvenToInt32(r.Width * static_cast<double>(p) / 100 + r.Left);
}

void TOnelineFormPlacement::SetTopPercent(TOnelineBox& box, float p) {
  TopPercent = p;
  TOnelineBox r;
  if (Reference(r)) box.Top = RoundHalfEvenToInt32(r.Height * static_cast<double>(p) / 100 + r.Top);
}

void TOnelineFormPlacement::SetPercentBounds(TOnelineBox& box, float width, float height, float left, float top) {
  // The order does not affect the box, as each setter changes one member and measures against the
  // reference, not the box.
  SetWidthPercent(box, width);
  SetHeightPercent(box, height);
  SetLeftPercent(box, left);
  SetTopPercent(box, top);
}

float TOnelineFormPlacement::WidthToPercent(int pixels) const {
  const TOnelineBox r = ReferenceOrDesktop();
  // A reference without width would mean dividing by zero; sizes then answer 100 percent and
  // positions 0.
  return r.Width > 0 ? static_cast<float>(pixels * 100.0 / r.Width) : 100.0F;
}

float TOnelineFormPlacement::HeightToPercent(int pixels) const {
  const TOnelineBox r = ReferenceOrDesktop();
  // The area below the main window may have no height at all.
  if (r.Height <= 0) return 100.0F;
  return static_cast<float>(pixels * 100.0 / r.Height);
}

float TOnelineFormPlacement::LeftPixelsToPercent(int pixels) const {
  const TOnelineBox r = ReferenceOrDesktop();
  // The left edge comes off first, reversing SetLeftPercent: pixel 300 in a reference from 100
  // with width 800 is 25 percent.
  return r.Width > 0 ? static_cast<float>((pixels - r.Left) * 100.0 / r.Width) : 0.0F;
}

float TOnelineFormPlacement::TopPixelsToPercent(int pixels) const {
  const TOnelineBox r = ReferenceOrDesktop();
  return r.Height > 0 ? static_cast<float>((pixels - r.Top) * 100.0 / r.Height) : 0.0F;
}

float OnelineFontScale(bool scaleByWidth, int scaledClientWidth, int scaledClientHeight, int frameWidth,
                       int frameHeight, int screenWidth, int screenHeight, double fontZoom) {
  if (scaleByWidth) {
    // For a client width of 500, a usable width of 1000 and a zoom of 1 the scale is 0.43. If the
    // frame leaves no usable space, the scale is 1.
    const double usable = screenWidth - frameWidth;
    return usable > 0 ? static_cast<float>(scaledClientWidth * 0.86 / usable * fontZoom) : 1.0F;
  }
  const double usable = screenHeight - frameHeight;
  return usable > 0 ? static_cast<float>(scaledClientHeight / usable) : 1.0F;
}

bool TOnelineAltKeyFilter::Filter(bool released) {
  bool swallowed = false;
  // The release that clears the flag is itself still swallowed; the next event passes. AltKeyDown
  // follows swallowed events too.
  if (SuppressAltKey) {
    swallowed = true;
    if (released) SuppressAltKey = false;
  }
  AltKeyDown = !released;
  return swallowed;
}

TOnelineAltKeyFilter& OnelineAltKeyFilter() {
  static TOnelineAltKeyFilter filter;
  return filter;
}

}  // namespace ky
