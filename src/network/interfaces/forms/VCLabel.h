// A label whose text is written turned by 90 degrees, reading upwards: the caption of a
// vertical axis.
#pragma once

#include <QLabel>

namespace ky {

class TVCLabel : public QLabel {
  Q_OBJECT

 public:
  explicit TVCLabel(QWidget* parent = nullptr);

  // The size of the turned text.
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  // The text's top side lies on the label's left edge, the text centred on the middle of the
  // label's height.
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace ky
