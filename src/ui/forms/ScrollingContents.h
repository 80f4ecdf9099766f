// Contents that scroll where their window has less room than they take (a small screen), so
// that the window's least size is not that of its tallest contents.
#pragma once

class QWidget;

namespace ky {

// The contents inside a frameless scroll area that resizes them to its width and height
// while there is room; the area is the parent's child.
QWidget* ScrollingContents(QWidget* contents, QWidget* parent);

// The contents of such an area; any other widget itself.
QWidget* ScrolledContents(QWidget* widget);

}  // namespace ky
