/*
 * Turns the program's questions into modal Qt dialogs and hands the user's answer back as a result
 * code or an optional value. Each request builds its dialog on the stack, runs it with its own
 * event loop and reads the answer before the dialog goes, so nothing is kept between calls. The
 * methods first check that a dialog may be shown and otherwise return the same "no answer" value
 * as a dismissed question. One shared sink object serves the whole program, and the install and
 * remove functions register and unregister its address.
 */
#include "ui/forms/WidgetMessageSink.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

#include <utility>
#include <vector>

#include "ui/forms/InputStringBoxForm.h"
#include "ui/forms/QtText.h"
#include "ui/forms/RootDialogNonKyForm.h"
#include "ui/forms/ThreeOptionDlg.h"

namespace ky {

namespace {

// A message box that goes where it is told when it is shown: the left and top edges given
// (each when 0 or more), else centred on the screen.
class PlacedMessageBox : public QMessageBox {
 public:
  PlacedMessageBox(int left, int top) : left_(left), top_(top) {}

 protected:
  void showEvent(QShowEvent* event) override {
    // The base class goes first because it sizes the box and may place it itself; the position set
    // below has to come last to hold.
    QMessageBox::showEvent(event);
    // Spontaneous show events come from the window system, for instance on restoring a minimised
    // box. Skipping them leaves a box where the user has dragged it.
    if (event->spontaneous()) return;
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    QPoint position = pos();
    if (left_ < 0 && top_ < 0) {
      const QSize size = frameGeometry().size();
      // The area's origin is added because a taskbar or panel can shift it from 0. A 400x200 box
      // in a 1920x1040 area at (0, 30) goes to (760, 450).
      position = QPoint(area.x() + (area.width() - size.width()) / 2,
                        area.y() + (area.height() - size.height()) / 2);
    } else {
      // With one edge given, the other keeps the coordinate from the base class: left 100 and top
      // -1 change x alone.
      if (left_ >= 0) position.setX(left_);
      if (top_ >= 0) position.setY(top_);
    }
    move(position);
  }

 private:
  int left_;
  int top_;
};

struct ButtonMap {
  int bit;
  QMessageBox::StandardButton standard;  // NoButton: a button of our own
  int result;
};

// The buttons in the order the platform shows them; Help is left out (there is no help to
// open from a box).
const std::vector<ButtonMap>& Buttons() {
  static const std::vector<ButtonMap> map = {
      {KyBtnYes, QMessageBox::Yes, KyResultYes},
      {KyBtnNo, QMessageBox::No, KyResultNo},
      {KyBtnOK, QMessageBox::Ok, KyResultOK},
      {KyBtnCancel, QMessageBox::Cancel, KyResultCancel},
      {KyBtnAbort, QMessageBox::Abort, KyResultAbort},
      {KyBtnRetry, QMessageBox::Retry, KyResultRetry},
      {KyBtnIgnore, QMessageBox::Ignore, KyResultIgnore},
      {KyBtnAll, QMessageBox::NoButton, KyResultAll},
      {KyBtnNoToAll, QMessageBox::NoToAll, KyResultNoToAll},
      {KyBtnYesToAll, QMessageBox::YesToAll, KyResultYesToAll},
  };
  return map;
}

QMessageBox::Icon IconOf(int dialogType) {
  switch (dialogType) {
    case KyDlgWarning: return QMessageBox::Warning;
    case KyDlgError: return QMessageBox::Critical;
    case KyDlgInformation: return QMessageBox::Information;
    case KyDlgConfirmation: return QMessageBox::Question;
    default: return QMessageBox::NoIcon;
  }
}

}  // namespace

std::u16string MessageBoxCaption(int dialogType) {
  switch (dialogType) {
    case KyDlgWarning: return u"Warning";
    case KyDlgError: return u"Error";
    case KyDlgInformation: return u"Information";
    case KyDlgConfirmation: return u"Confirm";
    default: {
      const QString name = QGuiApplication::applicationDisplayName();
      return (name.isEmpty() ? QStringLiteral("Korvanto") : name).toStdU16String();
    }
  }
}

int TKyWidgetMessageSink::ShowMessageBox(const TKyMessageBoxRequest& request) {
  if (RemotixServerMode.load()) return KyResultNone;
  PlacedMessageBox box(request.Left, request.Top);
  box.setIcon(IconOf(request.DialogType));
  box.setWindowTitle(Q(request.Caption.empty() ? MessageBoxCaption(request.DialogType)
                                               : request.Caption));
  box.setText(Q(request.Text));
  // Stay-on-top windows must never hide a box: every box of ours stays on top while it is up.
  if (request.StayOnTop || request.LowerTopMostWindows) {
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  }

  // Pairs each added button with its result code. The box owns the buttons, so these pointers hold
  // only while it lives.
  std::vector<std::pair<QAbstractButton*, int>> answers;
  // An empty mask, or Help alone, becomes OK. Yes with Help passes unchanged, and the Help bit
  // then matches no row of the table.
  const int buttons = (request.Buttons & ~KyBtnHelp) != 0 ? request.Buttons : KyBtnOK;
  for (const ButtonMap& entry : Buttons()) {
    if ((buttons & entry.bit) == 0) continue;
    QAbstractButton* button = entry.standard != QMessageBox::NoButton
                                  ? static_cast<QAbstractButton*>(box.addButton(entry.standard))
                                  : box.addButton(QObject::tr("All"), QMessageBox::AcceptRole);
    answers.emplace_back(button, entry.result);
  }
  // Gives null for a button that was not offered, which lets the two loops below move on to their
  // next preference.
  const auto find = [&](int result) -> QAbstractButton* {
    for (const auto& [button, answer] : answers) {
      if (answer == result) return button;
    }
    return nullptr;
  };
  // Default: OK, else Yes, else Retry. Escape: Cancel, else No, else OK.
  for (int result : {KyResultOK, KyResultYes, KyResultRetry}) {
    // The cast of a null pointer is null again, so an absent button is passed over. With Yes, No
    // and Cancel, Yes becomes the default and Cancel the escape button.
    if (auto* button = qobject_cast<QPushButton*>(find(result))) {
      box.setDefaultButton(button);
      break;
    }
  }
  for (int result : {KyResultCancel, KyResultNo, KyResultOK}) {
    if (QAbstractButton* button = find(result)) {
      box.setEscapeButton(button);
      break;
    }
  }
  box.exec();
  // Qt reports the escape button here when the box is closed with Escape, so a Yes/No box then
  // answers KyResultNo.
  QAbstractButton* clicked = box.clickedButton();
  for (const auto& [button, answer] : answers) {
    if (button == clicked) return answer;
  }
  return KyResultNone;
}

std::optional<std::string> TKyWidgetMessageSink::InputQuery(const WideString& caption,
                                                            const WideString& prompt,
                                                            const std::string& text) {
  if (RemotixServerMode.load()) return std::nullopt;
  QDialog form(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint);
  form.setObjectName(QStringLiteral("InputQueryForm"));
  form.setWindowTitle(Q(caption));
  // Dialog units: W the average width of the letters, H their height.
  const QFontMetrics metrics = form.fontMetrics();
  // Averages over the 52 letters: an advance of 364 pixels gives 7. The lower bound of 1 keeps the
  // sizes below from collapsing to 0.
  const int w = std::max(1, metrics.horizontalAdvance(
                                QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) /
                                52);
  const int h = std::max(1, metrics.height());
  // A horizontal unit is w / 4 and a vertical one h / 8. Multiplying first rounds just once: w = 7
  // and h = 16 give 315 x 126 pixels.
  form.setFixedSize(180 * w / 4, 63 * h / 8);

  // The form is the parent of its widgets and deletes them on every return path.
  auto* label = new QLabel(Q(prompt), &form);
  label->move(8 * w / 4, 8 * h / 8);
  label->adjustSize();
  auto* edit = new QLineEdit(QString::fromStdString(text), &form);
  edit->setObjectName(QStringLiteral("InputQueryEdit"));
  // This also cuts a longer starting text to 255 characters, which drops any selection, so
  // selectAll comes afterwards.
  edit->setMaxLength(255);
  edit->setGeometry(label->x(), 19 * h / 8, 164 * w / 4, edit->sizeHint().height());
  edit->selectAll();
  auto* ok = new QPushButton(QObject::tr("OK"), &form);
  ok->setGeometry(38 * w / 4, 41 * h / 8, 50 * w / 4, 14 * h / 8);
  ok->setDefault(true);
  auto* cancel = new QPushButton(QObject::tr("Cancel"), &form);
  cancel->setGeometry(92 * w / 4, 41 * h / 8, 50 * w / 4, 14 * h / 8);
  QObject::connect(ok, &QPushButton::clicked, &form, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, &form, &QDialog::reject);
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    form.move(area.center() - QPoint(form.width() / 2, form.height() / 2));
  }
  edit->setFocus();
  // Cancel, Escape and closing the window give nullopt, while OK on an empty field gives an empty
  // string; callers can tell the two apart.
  if (form.exec() != QDialog::Accepted) return std::nullopt;
  return edit->text().toStdString();
}

std::optional<std::string> TKyWidgetMessageSink::InputString(const WideString& caption,
                                                             const WideString& prompt,
                                                             const std::string& initialText) {
  if (RemotixServerMode.load()) return std::nullopt;
  return RunInputStringBox(Q(caption), Q(prompt), initialText);
}

std::optional<int> TKyWidgetMessageSink::ThreeOptionDlg(const TKyThreeOptionRequest& request) {
  if (!Tfrm3OptionDlg::MayShow()) return std::nullopt;
  Tfrm3OptionDlg dialog(KyMainWindow(), Q(request.ButtonCaptions[0]),
                        Q(request.ButtonCaptions[1]), Q(request.ButtonCaptions[2]),
                        request.ButtonKinds[0], request.ButtonKinds[1], request.ButtonKinds[2],
                        request.ShowButtonTwo, Q(request.Message), Q(request.Caption));
  // Choice is read only after an accepted dialog; any other ending counts as no answer.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.Choice;
}

namespace {

TKyWidgetMessageSink& WidgetSink() {
  // Built on first use and kept until the program ends, so the registered address stays valid and
  // is the same at each call.
  static TKyWidgetMessageSink sink;
  return sink;
}

}  // namespace

void InstallKyUiFrontEnd() {
  SetKyMessageSink(&WidgetSink());
}

void RemoveKyUiFrontEnd() {
  // A different sink installed in the meantime stays in place, and a second call changes nothing.
  if (GetKyMessageSink() == &WidgetSink()) SetKyMessageSink(nullptr);
}

}  // namespace ky
