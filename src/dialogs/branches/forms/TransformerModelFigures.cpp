/*
 * Paints one of four figures, chosen by the kind given at construction: two one-line models of a
 * transformer or two lists of conversion equations. paintEvent passes the kind on to DrawModel or
 * DrawEquations, which take their content from ModelElements and EquationLines. sizeHint measures
 * that same content with the same slot and line formulas, so a layout change in the drawing has to
 * be repeated there. Distances derive mainly from the font height.
 */
#include "dialogs/branches/forms/TransformerModelFigures.h"

#include <QPainter>

#include <algorithm>
#include <vector>

namespace ky {

namespace {

enum class TPart { Bus, Transformer, Series, Shunt };

// The label is measured as well as drawn: its width decides how wide a slot the element gets.
struct TElement {
  TPart Part;
  QString Label;
};

// The elements of a model from left to right; a shunt hangs below the wire where it stands.
std::vector<TElement> ModelElements(bool onTransformerBase) {
  if (onTransformerBase)
    return {{TPart::Bus, "From Bus"},
            {TPart::Transformer, "Fixed Tap From : 1"},
            {TPart::Transformer, "Tap : 1"},
            {TPart::Shunt, "Gmag + jBmag"},
            {TPart::Shunt, "(G + jB) / 2"},
            {TPart::Series, "R + jX"},
            {TPart::Shunt, "(G + jB) / 2"},
            {TPart::Transformer, "1 : Fixed Tap To"},
            {TPart::Bus, "To Bus"}};
  // The two fixed-tap transformers are absent here because the equations fold their ratios into
  // the system values: Fixed Tap From into the tap, Fixed Tap To into k and z.
  return {{TPart::Bus, "From Bus"},     {TPart::Transformer, "Tap : 1"},      {TPart::Shunt, "Gmag + jBmag"},
          {TPart::Shunt, "(G + jB) / 2"}, {TPart::Series, "R + jX"},          {TPart::Shunt, "(G + jB) / 2"},
          {TPart::Bus, "To Bus"}};
}

QStringList EquationLines(bool taps) {
  // The step is a difference between two taps, so the offset Fixed Tap From − 1 cancels and k
  // alone remains. With 138/69 kV for both the nominal and the bus voltages and Fixed Tap To 1, k
  // is 1 and the taps keep their scale.
  if (taps)
    return {"k = (Nominal kV From / Nominal kV To) × (Bus kV To / Bus kV From) / Fixed Tap To",
            "Tap (system) = k × (Tap + Fixed Tap From − 1)",
            "Minimum Tap (system) = k × (Minimum Tap + Fixed Tap From − 1)",
            "Maximum Tap (system) = k × (Maximum Tap + Fixed Tap From − 1)",
            "Step Size (system) = k × Step Size"};
  return {"z = (Fixed Tap To × Nominal kV To / Bus kV To)² × System MVA Base / Transformer MVA Base",
          "y = Transformer MVA Base / System MVA Base",
          "R (system) = z × R,   X (system) = z × X",
          "G (system) = y × G,   B (system) = y × B",
          "Gmag (system) = y × Gmag,   Bmag (system) = y × Bmag"};
}

}  // namespace

TXFModelFigure::TXFModelFigure(TKind kind, QWidget* parent) : QWidget(parent), kind_(kind) {
  // The impedance name is the fallback. A kind added to TKind would get it too, and would be
  // painted as the system model, until the choices here, in sizeHint and in paintEvent are
  // extended.
  setObjectName(kind == TKind::TransformerBase ? "TransformerBaseFigure"
                : kind == TKind::SystemBase    ? "SystemModelFigure"
                : kind == TKind::TapEquations  ? "TapEquationsFigure"
                                               : "ImpedanceEquationsFigure");
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize TXFModelFigure::sizeHint() const {
  const QFontMetrics fm(font());
  if (kind_ == TKind::TapEquations || kind_ == TKind::ImpedanceEquations) {
    int width = 0;
    const QStringList lines = EquationLines(kind_ == TKind::TapEquations);
    for (const QString& line : lines) width = std::max(width, fm.horizontalAdvance(line));
    // Counts one line more than there are, for the margins: five lines at font height 16 give 6 *
    // 16 * 3 / 2 = 144, while DrawEquations ends its last line at 120.
    return {width + 2 * fm.height(), static_cast<int>(lines.size() + 1) * fm.height() * 3 / 2};
  }
  int width = 2 * fm.height();
  for (const TElement& e : ModelElements(kind_ == TKind::TransformerBase))
    width += std::max(fm.horizontalAdvance(e.Label) + fm.height(), 4 * fm.height());
  // Eleven font heights hold the deepest element and the note. At height 16 the wire is at 48, a
  // shunt's label ends near 133 and the note starts at 152.
  return {width, 11 * fm.height()};
}

void TXFModelFigure::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(QPen(palette().color(QPalette::WindowText), 1.5));
  if (kind_ == TKind::TapEquations || kind_ == TKind::ImpedanceEquations)
    DrawEquations(p, kind_ == TKind::TapEquations);
  else
    DrawModel(p, kind_ == TKind::TransformerBase);
}

void TXFModelFigure::DrawModel(QPainter& p, bool onTransformerBase) const {
  const QFontMetrics fm(font());
  const int h = fm.height();
  const int wireY = 3 * h;
  const std::vector<TElement> elements = ModelElements(onTransformerBase);
  int x = h;
  for (const TElement& e : elements) {
    // Compares addresses, which works because the loop variable is a reference into the vector; a
    // copy would never match.
    const bool first = &e == &elements.front();
    const int slot = std::max(fm.horizontalAdvance(e.Label) + h, 4 * h);
    const int centre = x + slot / 2;
    const QRect labelAbove(x, wireY - 2 * h - h / 2, slot, h);
    switch (e.Part) {
      case TPart::Bus:
        p.fillRect(QRect(centre - 2, wireY - 3 * h / 2, 4, 3 * h), palette().color(QPalette::WindowText));
        p.drawText(QRect(x, wireY + 3 * h / 2, slot, h), Qt::AlignCenter, e.Label);
        // The wire runs from the bus towards the other elements.
        if (first) p.drawLine(centre, wireY, x + slot, wireY);
        else p.drawLine(x, wireY, centre, wireY);
        break;
      case TPart::Transformer: {
        // The circles overlap, with centres r / 2 to either side, so their outer edges lie 3 * r /
        // 2 from the centre and the wire stops there. At h = 18, r is 12 and the edges are at 18.
        const int r = h * 2 / 3;
        p.drawEllipse(QPoint(centre - r / 2, wireY), r, r);
        p.drawEllipse(QPoint(centre + r / 2, wireY), r, r);
        p.drawText(labelAbove, Qt::AlignCenter, e.Label);
        p.drawLine(x, wireY, centre - 3 * r / 2, wireY);
        p.drawLine(centre + 3 * r / 2, wireY, x + slot, wireY);
        break;
      }
      case TPart::Series: {
        const QRect box(centre - 3 * h / 2, wireY - h / 2, 3 * h, h);
        p.drawRect(box);
        p.drawText(labelAbove, Qt::AlignCenter, e.Label);
        p.drawLine(x, wireY, box.left(), wireY);
        p.drawLine(box.right(), wireY, x + slot, wireY);
        break;
      }
      case TPart::Shunt: {
        // The wire passes straight through the slot, since a shunt only hangs from it. Each
        // element draws the wire to its slot's edges, which keeps the line unbroken between
        // neighbours.
        p.drawLine(x, wireY, x + slot, wireY);
        const QRect box(centre - h / 2, wireY + h, h, 2 * h);
        p.drawLine(centre, wireY, centre, box.top());
        p.drawRect(box);
        // Ground.
        const int g = box.bottom() + h / 2;
        p.drawLine(centre, box.bottom(), centre, g);
        // Three bars, each shorter by h / 6 at both ends: at h = 18 they are 18, 12 and 6 wide.
        for (int i = 0; i < 3; ++i) p.drawLine(centre - h / 2 + i * h / 6, g + i * 4, centre + h / 2 - i * h / 6, g + i * 4);
        p.drawText(QRect(x, g + h / 2 + 6, slot, h), Qt::AlignCenter, e.Label);
        break;
      }
    }
    x += slot;
  }
  const QString note = onTransformerBase ? "All values per unit of the transformer's MVA base and nominal kV"
                                         : "All values per unit of the system MVA base and the buses' nominal kV";
  p.drawText(QRect(0, height() - 3 * h / 2, width(), h), Qt::AlignCenter, note);
}

void TXFModelFigure::DrawEquations(QPainter& p, bool taps) const {
  const QFontMetrics fm(font());
  const int h = fm.height();
  int y = h / 2;
  for (const QString& line : EquationLines(taps)) {
    p.drawText(QRect(h, y, width() - 2 * h, h), Qt::AlignLeft | Qt::AlignVCenter, line);
    y += h * 3 / 2;
  }
}

}  // namespace ky
