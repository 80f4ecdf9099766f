// The figures of the transformer parameters dialog: the transformer's model on its own
// bases, the simplified model on the system bases, and the equations that convert taps and
// impedances from the one to the other. Drawn with the widget's palette and font, so they
// follow the desktop's colours and scale with its font.
#pragma once

#include <QWidget>

class QPainter;

namespace ky {

class TXFModelFigure : public QWidget {
  Q_OBJECT

 public:
  enum class TKind { TransformerBase, SystemBase, TapEquations, ImpedanceEquations };
  TXFModelFigure(TKind kind, QWidget* parent);
  TKind Kind() const { return kind_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void DrawModel(QPainter& p, bool onTransformerBase) const;
  void DrawEquations(QPainter& p, bool taps) const;

  TKind kind_;
};

}  // namespace ky
