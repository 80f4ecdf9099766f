#include "ui/forms/KyEdit.h"

namespace ky {

TKyEdit::TKyEdit(QWidget* parent) : QLineEdit(parent) {
  connect(this, &QLineEdit::textEdited, this, [this] { emit Change(); });
  SetAlignment(alignment_);
}

void TKyEdit::SetAlignment(TAlignment alignment) {
  alignment_ = alignment;
  // Qt::AlignLeft and Qt::AlignRight follow the layout direction, as the edit styles do.
  Qt::Alignment h = Qt::AlignLeft;
  if (alignment == TAlignment::taRightJustify) h = Qt::AlignRight;
  if (alignment == TAlignment::taCenter) h = Qt::AlignHCenter;
  setAlignment(h | Qt::AlignVCenter);
}

std::string TKyEdit::Text() const { return text().toStdString(); }

void TKyEdit::SetText(const std::string& text) {
  setText(QString::fromStdString(text));
  setModified(false);
}

}  // namespace ky
