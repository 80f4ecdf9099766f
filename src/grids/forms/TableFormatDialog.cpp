/*
 * Lets the user edit the format of an HTML table on up to two tabs and hands the result back as a
 * TKyHtmlTableFormat. The constructor fills the controls from a given format, and GetFormat reads
 * them back, normally after the dialog was accepted. The number edits are free text, so they are
 * checked twice: by the event filter when the focus leaves one, and by the OK button for all four.
 * Both ways end in CheckInteger, whose checking_ flag keeps its own message from starting another
 * check.
 */
#include "grids/forms/TableFormatDialog.h"

#include <QApplication>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// Zero and negative values show as an empty edit, which EditInteger reads back as 0. So 5 shows as
// "5" and stays 5, while -2 shows as nothing and comes back as 0.
QString NumberText(int value) { return value > 0 ? QString::number(value) : QString(); }

// The edit's integer; 0 for an empty edit, none for any other text that is not one.
std::optional<int> EditInteger(const QLineEdit* edit) {
  // Blanks around the number are dropped: " 12 " gives 12 and a text of blanks gives 0. "1.5" and
  // a number too large for int both fail in toInt and give none.
  const QString text = edit->text().trimmed();
  if (text.isEmpty()) return 0;
  bool ok = false;
  const int value = text.toInt(&ok);
  if (!ok) return std::nullopt;
  return value;
}

}  // namespace

// Both pages and all their controls are created in every mode; the mode only decides which tabs
// are added. GetFormat relies on this, because it reads the controls of both pages.
TfrmTableProperties::TfrmTableProperties(QWidget* owner, int mode, const TKyHtmlTableFormat& format,
                                         const std::string& caption)
    : TRootDialogForm(owner) {
  setWindowTitle(QStringLiteral("Table Format"));
  auto* layout = new QVBoxLayout(this);
  PageControl = new QTabWidget(this);
  layout->addWidget(PageControl);

  tsProperties = new QWidget(PageControl);
  auto* properties = new QVBoxLayout(tsProperties);
  auto* note = new QLabel(
      QStringLiteral("Note: All settings are optionsl.  If any are left blank or zero, your browser will use its "
                     "default values."),
      tsProperties);
  note->setWordWrap(true);
  properties->addWidget(note);
  auto* numbers = new QFormLayout;
  // The event filter set here is what brings a number edit under the focus check. The caption edit
  // is made without it, since any text is allowed there.
  auto numberEdit = [&](const char* name, int value) {
    auto* edit = new QLineEdit(NumberText(value), tsProperties);
    edit->setObjectName(QString::fromLatin1(name));
    edit->installEventFilter(this);
    return edit;
  };
  eBorder = numberEdit("eBorder", format.Border);
  eCellSpacing = numberEdit("eCellSpacing", format.CellSpacing);
  eCellPadding = numberEdit("eCellPadding", format.CellPadding);
  eWidth = numberEdit("eWidth", format.Width);
  cbPercent = new QCheckBox(QStringLiteral("Percent"), tsProperties);
  cbPercent->setChecked(format.WidthPercent);
  auto* width = new QHBoxLayout;
  width->addWidget(eWidth, 1);
  width->addWidget(cbPercent);
  eCaption = new QLineEdit(QString::fromStdString(caption), tsProperties);
  numbers->addRow(QStringLiteral("Border Weight"), eBorder);
  numbers->addRow(QStringLiteral("Horizontal Cell Spacing"), eCellSpacing);
  numbers->addRow(QStringLiteral("Vertical Cell Spacing"), eCellPadding);
  numbers->addRow(QStringLiteral("Table Width"), width);
  numbers->addRow(QStringLiteral("Caption"), eCaption);
  properties->addLayout(numbers);
  properties->addStretch(1);

  tsElements = new QWidget(PageControl);
  auto* elements = new QVBoxLayout(tsElements);
  elements->addWidget(new QLabel(QStringLiteral("How should the data be centered?"), tsElements));
  auto* alignments = new QFormLayout;
  cbHorizontal = new QComboBox(tsElements);
  cbHorizontal->addItems({QStringLiteral("Default"), QStringLiteral("LEFT"), QStringLiteral("RIGHT"),
                          QStringLiteral("CENTER")});
  // The list index is itself the stored alignment value, so the order of the items must not
  // change. Values outside 0 to 3 go to the nearest end: -1 shows "Default" and 7 shows "CENTER".
  cbHorizontal->setCurrentIndex(std::clamp(format.HorizontalAlign, 0, 3));
  cbVertical = new QComboBox(tsElements);
  cbVertical->addItems({QStringLiteral("Default"), QStringLiteral("TOP"), QStringLiteral("MIDDLE"),
                        QStringLiteral("BOTTOM")});
  cbVertical->setCurrentIndex(std::clamp(format.VerticalAlign, 0, 3));
  alignments->addRow(QStringLiteral("Horizontal Alignment"), cbHorizontal);
  alignments->addRow(QStringLiteral("Vertical Alignment"), cbVertical);
  elements->addLayout(alignments);
  elements->addStretch(1);

  const QString propertiesCaption = QString::fromStdU16String(GetBmcText("HTMLTabl", "KYS_Cap_TableProperties"));
  const QString elementsCaption = QString::fromStdU16String(GetBmcText("HTMLTabl", "KYS_Cap_TableElements"));
  // Any mode other than 0 and 1 gets both tabs.
  if (mode != 1) PageControl->addTab(tsProperties, propertiesCaption);
  if (mode != 0) PageControl->addTab(tsElements, elementsCaption);
  PageControl->setCurrentIndex(0);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  btnOK = new QPushButton(QStringLiteral("OK"), this);
  btnOK->setDefault(true);
  btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  layout->addLayout(buttons);
  connect(btnOK, &QPushButton::clicked, this, [this] {
    // The loop stops at the first edit that fails, so the user sees one message at a time and the
    // dialog stays open.
    for (QLineEdit* edit : {eBorder, eCellSpacing, eCellPadding, eWidth})
      if (!CheckInteger(edit)) return;
    accept();
  });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  CompleteCreation();
}

bool TfrmTableProperties::CheckInteger(QLineEdit* edit) {
  if (EditInteger(edit)) return true;
  // The message box takes the focus from the edit, and that FocusOut would queue a second check.
  // The flag stays set until the focus has been put back.
  checking_ = true;
  KyMessageDlg(GetMsgText("HTMLTabl", "KYS_Msg_TableParameterInteger"), KyDlgError, KyBtnOK, 0, KyResultOK, false);
  if (edit->isVisible()) PageControl->setCurrentWidget(tsProperties);
  edit->setFocus();
  checking_ = false;
  return false;
}

// The event is only observed here; the base class still decides whether it is filtered.
bool TfrmTableProperties::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut && !checking_)
    if (auto* edit = qobject_cast<QLineEdit*>(watched); edit && !EditInteger(edit)) {
      // Back into the edit once the focus change has finished; OK checks the edits itself and
      // Cancel takes no values.
      QTimer::singleShot(0, this, [this, edit] {
        // By now the new focus widget is known, which it is not during FocusOut. Leaving for OK or
        // Cancel gives no message here, nor does a dialog that has been closed meanwhile.
        const QWidget* now = QApplication::focusWidget();
        if (isVisible() && now != btnOK && now != btnCancel) CheckInteger(edit);
      });
    }
  return TRootDialogForm::eventFilter(watched, event);
}

// The fallback of 0 matters when the format is read without a passed OK check, because an edit may
// then still hold a text that is not an integer.
TKyHtmlTableFormat TfrmTableProperties::GetFormat() const {
  TKyHtmlTableFormat format;
  format.Border = EditInteger(eBorder).value_or(0);
  format.CellSpacing = EditInteger(eCellSpacing).value_or(0);
  format.CellPadding = EditInteger(eCellPadding).value_or(0);
  format.Width = EditInteger(eWidth).value_or(0);
  format.WidthPercent = cbPercent->isChecked();
  // The trimming works on a temporary string that ends with this statement, so the result is
  // copied into a std::string at once.
  format.Caption = std::string(TrimBlankView(eCaption->text().toStdString()));
  format.HorizontalAlign = cbHorizontal->currentIndex();
  format.VerticalAlign = cbVertical->currentIndex();
  return format;
}

}  // namespace ky
