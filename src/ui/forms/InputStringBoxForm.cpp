/*
 * Asks the user for one line of text in a modal box whose height follows its prompt.
 * RunInputStringBox builds the form on the stack, fills in the prompt, caption and text, then runs
 * it; the constructor's height is a placeholder until showEvent measures the prompt. The prompt
 * must therefore be set before exec.
 */
#include "ui/forms/InputStringBoxForm.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTextBlock>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

namespace ky {

TInputStringBoxForm::TInputStringBoxForm(QWidget* owner) : TRootDialogNonKyForm(owner) {
  setObjectName(QStringLiteral("InputStringBoxForm"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(0);

  Prompt = new QPlainTextEdit(this);
  Prompt->setObjectName(QStringLiteral("Prompt"));
  Prompt->setReadOnly(true);
  Prompt->setFrameShape(QFrame::NoFrame);
  Prompt->setFocusPolicy(Qt::NoFocus);
  Prompt->setLineWrapMode(QPlainTextEdit::NoWrap);
  layout->addWidget(Prompt, 1);

  panButtons = new QWidget(this);
  panButtons->setObjectName(QStringLiteral("panButtons"));
  panButtons->setFixedHeight(57);
  EditBox = new QLineEdit(panButtons);
  EditBox->setObjectName(QStringLiteral("EditBox"));
  EditBox->setGeometry(0, 0, 281, 21);
  BitBtn1 = new QPushButton(tr("OK"), panButtons);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn1->setGeometry(60, 28, 75, 25);
  BitBtn1->setDefault(true);
  BitBtn2 = new QPushButton(tr("Cancel"), panButtons);
  BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
  BitBtn2->setGeometry(150, 28, 75, 25);
  layout->addWidget(panButtons);
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

  // A fixed dialog frame of 288 by 97 as designed; the height follows the prompt on showing.
  setFixedSize(288 + 8, 97);
}

void TInputStringBoxForm::showEvent(QShowEvent* event) {
  TRootDialogNonKyForm::showEvent(event);
  // Spontaneous show events come from the window system, for instance on restoring a minimised
  // window, and need no new measuring.
  if (event->spontaneous()) return;
  // Client height: the prompt's lines, the button panel and 20 pixels.
  const int lines = std::max(1, Prompt->document()->blockCount());
  // Wrapping is off, so one text block is one line on screen. Three lines of 15 pixels give 45 +
  // 57 + 20 = 122.
  const int lineHeight = std::abs(Prompt->fontMetrics().height());
  setFixedSize(width(), lines * lineHeight + panButtons->height() + 20);
}

std::optional<std::string> RunInputStringBox(const QString& caption, const QString& prompt,
                                             const std::string& initialText, QWidget* owner) {
  TInputStringBoxForm form(owner != nullptr ? owner : KyMainWindow());
  form.Prompt->setPlainText(prompt);
  form.setWindowTitle(caption);
  form.EditBox->setText(QString::fromStdString(initialText));
  form.EditBox->setFocus();
  // An empty text confirmed with OK comes back as an empty string, distinct from the nullopt of a
  // cancelled box.
  if (form.exec() != QDialog::Accepted) return std::nullopt;
  return form.EditBox->text().toStdString();
}

}  // namespace ky
