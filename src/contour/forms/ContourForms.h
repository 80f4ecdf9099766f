// The windows of the contours, installed at start-up: each diagram's contour gets its colour key
// window (a child of the diagram's view, kept inside it), and the point dialogs of the colour
// maps choose colours with the user's custom colours.
#pragma once

namespace ky {

// Repeated calls change nothing.
void RegisterContourForms();

}  // namespace ky
