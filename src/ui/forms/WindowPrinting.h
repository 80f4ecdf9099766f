// The printing of a window's picture, for windows that are no root form as well: the root
// form's PrintForm and PrintFormTo go through these.
#pragma once

#include <functional>

class QImage;
class QPrinter;
class QWidget;

namespace ky {

// Asks whether to print the window (nothing is asked without a user) and, on Yes, prints the
// picture on the printer chosen in the print dialog. True when it was printed.
bool PrintWindowPicture(QWidget& window, const std::function<QImage()>& picture);
// Draws the picture on the printer as it is set up, fitted into the page. True when the
// page was drawn.
bool PrintPictureTo(const QImage& picture, QPrinter& printer);

}  // namespace ky
