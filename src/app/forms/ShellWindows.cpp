/*
 * Builds the splash, welcome and about windows and supplies two helpers: the simulation clock's
 * text and the width a log window needs. Each window is put together in its constructor from the
 * same small builders, which turn lists of text lines into labels and read-only memos. The build
 * year is taken from the build date text and handed to the rights notice, so the windows agree on
 * it. After construction the about box still reacts to focus, through an event filter on its
 * packages memo. The two helpers keep no state and work only from their arguments and the screen.
 */
#include "app/forms/ShellWindows.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/shell/AboutTexts.h"
#include "ui/forms/CircularListBox.h"
#include "foundation/CaptionLookup.h"
#include "foundation/SystemHelpers.h"

#include "foundation/DateTime.h"
#include "options/SimulationOptions.h"

namespace ky {

namespace {

// Line feeds go only between the lines, so the result has none at its end and an empty list gives
// an empty string. A caller that appends more text adds its own line feed first, as the welcome
// page does before the warranty line.
QString Lines(const std::vector<std::string>& lines) {
  QStringList list;
  for (const std::string& line : lines) list << QString::fromStdString(line);
  return list.join(QLatin1Char('\n'));
}

int ProgramBuildYear() { return BuildYearOf(GetBuildDateText()); }

// A read-only memo of lines.
QPlainTextEdit* Memo(const QString& text, QWidget* parent) {
  auto* memo = new QPlainTextEdit(text, parent);
  memo->setReadOnly(true);
  memo->setFrameShape(QFrame::NoFrame);
  return memo;
}

// "Edition:" above the memo of the edition's analysis packages: where the window offers each
// and which it hides.
QPlainTextEdit* AddOnsPanel(QBoxLayout* layout, QWidget* parent) {
  auto* caption = new QLabel(QObject::tr("Edition:"), parent);
  QFont bold = caption->font();
  bold.setBold(true);
  caption->setFont(bold);
  layout->addWidget(caption);
  const std::vector<std::string> lines = EditionPackageLines();
  QPlainTextEdit* memo = Memo(Lines(lines), parent);
  // Wide enough that no line breaks, as high as its lines.
  int widest = 0;
  // Measured in the memo's own font, since a plain text edit wraps at its width by default and a
  // narrower memo would break a package's line in two.
  for (const std::string& line : lines)
    widest = std::max(widest, memo->fontMetrics().horizontalAdvance(QString::fromStdString(line)));
  // The document's margin counts once for each side, plus 8 pixels to spare: with a margin of 4
  // this gives 2 * 4 + 8 = 16.
  const int margin = 2 * static_cast<int>(memo->document()->documentMargin()) + 8;
  memo->setMinimumWidth(widest + margin + memo->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
  // One line more than the list holds: 5 lines at a spacing of 16 with a margin of 16 need 6 * 16
  // + 16 = 112 pixels. This is only a minimum, and the stretch given below lets the memo grow.
  memo->setMinimumHeight(memo->fontMetrics().lineSpacing() * static_cast<int>(lines.size() + 1) + margin);
  layout->addWidget(memo, 1);
  return memo;
}

// The label's own font is copied and enlarged, so the family stays the application's: a 9 point
// font at scale 3 becomes 27 points.
QLabel* TitleLabel(const QString& text, int scale, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QFont big = label->font();
  big.setPointSize(big.pointSize() * scale);
  big.setBold(true);
  label->setFont(big);
  return label;
}

}  // namespace

TKySplashScreen::TKySplashScreen(QWidget* owner)
    : QWidget(owner, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  // Closing the window deletes it, so it has to be created with new, and a plain pointer to it is
  // dead after the close.
  setAttribute(Qt::WA_DeleteOnClose, true);
  setWindowTitle(QString::fromUtf8(KySplashCaption));
  setAutoFillBackground(true);
  QPalette white = palette();
  // Window colours the form and its labels, Base the background of the memo; the children inherit
  // both from this palette.
  white.setColor(QPalette::Window, Qt::white);
  white.setColor(QPalette::Base, Qt::white);
  setPalette(white);
  auto* layout = new QVBoxLayout(this);
  QLabel* name = TitleLabel(QString::fromUtf8(KySplashCaption), 3, this);
  name->setAlignment(Qt::AlignCenter);
  layout->addWidget(name);
  QLabel* version = TitleLabel(QString::fromUtf8(KyVersionText), 2, this);
  version->setObjectName(QStringLiteral("panVersion"));
  version->setAlignment(Qt::AlignCenter);
  layout->addWidget(version);
  auto* caption = new QLabel(tr("Edition:"), this);
  layout->addWidget(caption);
  QPlainTextEdit* addOns = Memo(QStringLiteral("USER"), this);
  addOns->setObjectName(QStringLiteral("memoAddOns"));
  addOns->setFixedHeight(addOns->fontMetrics().lineSpacing() * 2);
  layout->addWidget(addOns);
  auto* usage = new QLabel(Lines(UsageNotice()), this);
  usage->setObjectName(QStringLiteral("memoVersion"));
  layout->addWidget(usage);
  auto* rights = new QLabel(Lines(RightsNotice(ProgramBuildYear())), this);
  rights->setObjectName(QStringLiteral("LabelCR"));
  layout->addWidget(rights);
  layout->setContentsMargins(40, 30, 40, 30);
  // The size must be final before the window is centred, because rect() is read below.
  adjustSize();
  if (const QScreen* screen = QApplication::primaryScreen()) {
    // The available geometry leaves out task bars and docks. In a work area of 1920 by 1040 at the
    // origin, a 400 by 300 window moves to (959 - 199, 519 - 149) = (760, 370).
    const QRect area = screen->availableGeometry();
    move(area.center() - rect().center());
  }
}

TKyWelcomeScreen::TKyWelcomeScreen(QWidget* owner) : TRootDialogNonKyForm(owner, Qt::FramelessWindowHint) {
  DoNotSavePlacement = true;
  setWindowTitle(tr("Welcome"));
  // Not modal, so the main window around the page still takes input.
  setModal(false);
  auto* layout = new QHBoxLayout(this);
  auto* edition = new QWidget(this);
  edition->setObjectName(QStringLiteral("NimPanelWelcome"));
  auto* left = new QVBoxLayout(edition);
  left->addWidget(TitleLabel(QStringLiteral("Welcome to the ") + QString::fromUtf8(KyEditionTitle), 2, edition));
  QPlainTextEdit* memo = Memo(tr("Choose File / Open Case to open an existing case.") + QStringLiteral("\n\n") +
                                  tr("Press F1 or choose Window > Contents for the user guide."),
                              edition);
  memo->setObjectName(QStringLiteral("memoNim"));
  left->addWidget(memo, 1);
  QPlainTextEdit* rights = Memo(Lines(RightsNotice(ProgramBuildYear())) + QLatin1Char('\n') +
                                    tr("Korvanto comes with no warranty."),
                                edition);
  rights->setObjectName(QStringLiteral("memoCRNim"));
  left->addWidget(rights);
  layout->addWidget(edition, 3);
  auto* side = new QWidget(this);
  side->setObjectName(QStringLiteral("tntpanAdd0ns"));
  auto* right = new QVBoxLayout(side);
  addOns_ = AddOnsPanel(right, side);
  addOns_->setObjectName(QStringLiteral("memoAddOns"));
  // The stretches of 3 and 1 share out spare width: the welcome text gets three quarters of it,
  // the packages one quarter.
  layout->addWidget(side, 1);
  // Each dimension takes the larger value: a size hint of 700 by 250 opens at 700 by 320.
  resize(sizeHint().expandedTo(QSize(640, 320)));
}

TKyAboutBox::TKyAboutBox(QWidget* owner) : TRootDialogNonKyForm(owner) {
  const QString title = QString::fromUtf8(KyEditionTitle);
  setWindowTitle(QString::fromStdU16String(GetBmcText("MainForm", "KYS_Cap_About")) + QLatin1Char(' ') + title);
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  QLabel* name = TitleLabel(title, 2, this);
  name->setObjectName(QStringLiteral("ProgTitle"));
  layout->addWidget(name);
  auto* version = new QLabel(QString::fromStdU16String(GetBmcText("MainForm", "KYS_Cap_Version")) +
                                 QString::fromUtf8(KyVersionText),
                             this);
  version->setObjectName(QStringLiteral("Version"));
  layout->addWidget(version);
  auto* built = new QLabel(QString::fromStdU16String(GetBmcText("MainForm", "KYS_Cap_Build")) +
                               QString::fromStdString(GetBuildDateText()),
                           this);
  built->setObjectName(QStringLiteral("BuildDate"));
  layout->addWidget(built);
  auto* rights = new QLabel(Lines(RightsNotice(ProgramBuildYear())), this);
  rights->setWordWrap(true);
  layout->addWidget(rights);
  addOns_ = AddOnsPanel(layout, this);
  addOns_->setObjectName(QStringLiteral("memoAddOns"));
  // The filter uses ok_, which is set just below; the memo can get the focus only once the box is
  // shown, and by then the button exists.
  addOns_->installEventFilter(this);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  ok_ = buttons->button(QDialogButtonBox::Ok);
  ok_->setObjectName(QStringLiteral("btnOK"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
  resize(sizeHint().expandedTo(QSize(460, 420)));
}

// The focus moves from a zero timer, after the current focus event has been fully handled, instead
// of from inside it. With ok_ as the timer's context, the call is dropped if the button is gone by
// then.
bool TKyAboutBox::eventFilter(QObject* watched, QEvent* event) {
  // The packages memo never keeps the focus: entering it goes on to OK.
  if (watched == addOns_ && event->type() == QEvent::FocusIn) QTimer::singleShot(0, ok_, [this] { ok_->setFocus(); });
  return TRootDialogNonKyForm::eventFilter(watched, event);
}

QString SimulationClockText(int weekday, long double secondsOfWeek) {
  // Whole days of the week move the weekday on.
  const long long total = static_cast<long long>(std::floor(secondsOfWeek));
  // For weekday 0 and 117000.7 seconds, the total is 117000, so days is 1 and 30600 seconds
  // remain: day 1 at 08:30:00.
  const long long days = total / 86400;
  const long long seconds = total - days * 86400;
  // Adding 7 and taking the remainder again keeps the day within 0 to 6 even for a negative sum:
  // -1 becomes 6, and 6 + 2 wraps round to 1.
  const int day = static_cast<int>(((weekday + days) % 7 + 7) % 7);
  return QString::fromStdString(WeekdayName(day, false)) +
         QStringLiteral(" %1:%2:%3")
             .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
             .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
             .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

TPSCircularListFormDummy::TPSCircularListFormDummy(QWidget* owner) : TCircularListForm(owner, true, true) {
  setProperty("helpContext", 810);
}

int LogWholeLineWidth(const TCircularListForm& log) {
  const TCircularListBox* box = log.LogBox();
  // Without a list box there is nothing to measure, so the window's present width is returned and
  // a caller that applies it changes nothing.
  if (!box) return log.width();
  // A run of 80 zeros stands for 80 characters: at 7 pixels a digit that is 560 pixels, which wins
  // over a widest line of 500. The frame on both sides and the scroll bar come on top.
  const int characters = box->fontMetrics().horizontalAdvance(QString(80, QLatin1Char('0')));
  int wanted = std::max(box->MaxTextWidth(), characters) + 2 * box->frameWidth() +
               box->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, box);
  if (const QScreen* screen = log.screen() ? log.screen() : QApplication::primaryScreen())
    wanted = std::min(wanted, screen->availableGeometry().width());
  return wanted;
}

}  // namespace ky
