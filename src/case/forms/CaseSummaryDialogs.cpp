// The case description and case summary dialogs (see CaseSummaryDialogs.h).
#include "case/forms/CaseSummaryDialogs.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <malloc.h>

#include <cmath>
#include <cstdint>

#include "case/PowerSystem.h"
#include "case/tools/CaseInformation.h"
#include "foundation/CaptionLookup.h"
#include "network/buses/Bus.h"
#include "network/groups/Area.h"

namespace ky {

namespace {

// Field types of the case information object the summary shows.
namespace field {
// One field number can stand for several figures, told apart by the location: BranchNum is read at
// locations 0 to 7 below, and the load and generation fields at 0 for the totals and 1 for the
// negative ones.
inline constexpr std::uint16_t BusNum = 1, AreaNum = 33, ZoneNum = 36, BGLossMW = 48, BGLossMVR = 49, LoadMW = 71,
                               LoadMVR = 72, SSAMVR = 83, GenMW = 93, GenMVR = 96, IntNum = 352,
                               BGPosSpinReserve = 418, BGNegSpinReserve = 419, SubNum = 453, MTDCNum = 564,
                               SSAMW = 958, BGNIslands = 1357, GenNum = 1499, BusLoadNum = 1500, SSNum = 1501,
                               BranchNum = 1502, DCLineNum = 1503, InjGrpNum = 1504;
}  // namespace field

// One entry drives both ends of a box: the constructor creates it under Caption, and Fill finds it
// again by Caption and asks the case information for Field at Location.
struct TSummaryMemo {
  const char* Caption;
  std::uint16_t Field;
  int Location;
  std::uint8_t Width;
  std::uint8_t Decimals;
};

// The order here is the order on screen, ten rows to a column. Captions must differ from each
// other and from the names of the power and reserve boxes, as Memo returns the first match.
constexpr TSummaryMemo kDeviceMemos[] = {
    {"Buses", field::BusNum, 0, 7, 0},
    {"Generators", field::GenNum, 0, 7, 0},
    {"Loads", field::BusLoadNum, 0, 7, 0},
    {"Switched Shunts", field::SSNum, 0, 7, 0},
    {"Trans. Lines (AC)", field::BranchNum, 0, 7, 0},
    {"Series Capacitors", field::BranchNum, 1, 7, 0},
    {"LTCs (Control Volt)", field::BranchNum, 2, 7, 0},
    {"Mvar Controlling", field::BranchNum, 3, 7, 0},
    {"Phase Shifters", field::BranchNum, 4, 7, 0},
    {"Breakers", field::BranchNum, 5, 7, 0},
    {"Disconnects", field::BranchNum, 6, 7, 0},
    {"ZBRs", field::BranchNum, 7, 7, 0},
    {"2 Term. DC Lines", field::DCLineNum, 0, 7, 0},
    {"Multi-Term. DC", field::MTDCNum, 0, 7, 0},
    {"Areas", field::AreaNum, 0, 7, 0},
    {"Zones", field::ZoneNum, 0, 7, 0},
    {"Interfaces", field::IntNum, 0, 7, 0},
    {"Injection Groups", field::InjGrpNum, 0, 7, 0},
    {"Substations", field::SubNum, 0, 7, 0},
    {"Islands", field::BGNIslands, 0, 5, 0},
};

// Rows of MW and Mvar memos: the row caption, its MW and Mvar fields and location.
struct TPowerRow {
  const char* Caption;
  std::uint16_t MW;
  std::uint16_t Mvar;
  int Location;
};

constexpr TPowerRow kTotalRows[] = {{"Load", field::LoadMW, field::LoadMVR, 0},
                                    {"Generation", field::GenMW, field::GenMVR, 0},
                                    {"Shunts", field::SSAMW, field::SSAMVR, 0},
                                    {"Losses", field::BGLossMW, field::BGLossMVR, 0}};
// The same fields as in kTotalRows at location 1, and the same captions, which is why the group
// needs the "Negative " prefix.
constexpr TPowerRow kNegativeRows[] = {{"Load", field::LoadMW, field::LoadMVR, 1},
                                       {"Generation", field::GenMW, field::GenMVR, 1}};

QLineEdit* ReadOnlyMemo(QWidget* owner) {
  auto* memo = new QLineEdit(owner);
  memo->setReadOnly(true);
  memo->setAlignment(Qt::AlignRight);
  return memo;
}

}  // namespace

// ---- Case description ----

TCaseDescription::TCaseDescription(QWidget* owner) : TRootDialogForm(owner) {
  setWindowTitle("Case Description ");
  setModal(true);
  version_ = new QLabel("Version", this);
  memo_ = new QPlainTextEdit(this);
  // Without wrapping, each line on screen is one line of the stored description.
  memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
  ok_ = new QPushButton("OK", this);
  cancel_ = new QPushButton("Cancel", this);
  auto* help = new QPushButton("Help", this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  for (QPushButton* b : {ok_, cancel_, help}) buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(version_);
  layout->addWidget(memo_, 1);
  layout->addLayout(buttons);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

void TCaseDescription::SetVersion(const std::string& version, const std::string& buildDate) {
  version_->setText(QString::fromStdU16String(GetBmcText("CaseDescription", "KYS_Cap_Version")) +
                    QString::fromStdString(version) +
                    QString::fromStdU16String(GetBmcText("CaseDescription", "KYS_Cap_Build")) +
                    QString::fromStdString(buildDate));
}

// A null list empties the editor. The lines are joined by line breaks, which Lines splits again.
void TCaseDescription::LoadLines(const std::vector<std::string>* lines) {
  QStringList texts;
  if (lines)
    for (const std::string& line : *lines) texts << QString::fromStdString(line);
  memo_->setPlainText(texts.join('\n'));
}

std::vector<std::string> TCaseDescription::Lines() const {
  std::vector<std::string> lines;
  const QString text = memo_->toPlainText();
  // Splitting an empty text would give one empty line, so an emptied editor is returned as no
  // lines at all. A line break at the end does count: "a" followed by a break gives "a" and an
  // empty line.
  if (text.isEmpty()) return lines;
  for (const QString& line : text.split('\n')) lines.push_back(line.toStdString());
  return lines;
}

// The case is changed only after OK: the dialog edits its own copy of the lines, and Cancel drops
// it.
bool EditCaseDescription(QWidget* owner, TPowerSystem& ps, const std::string& version, const std::string& buildDate) {
  TCaseDescription dialog(owner);
  dialog.SetVersion(version, buildDate);
  TKyCaseInformation& info = ps.CaseInformation();
  dialog.LoadLines(info.GetCaseDescription());
  if (dialog.exec() != QDialog::Accepted) return false;
  // Fetched anew, because the dialog ran an event loop since the first call and a pointer kept
  // across it could be out of date.
  std::vector<std::string>* lines = info.GetCaseDescription();
  // Returns false although OK was pressed, so that true always means the description was written.
  if (!lines) return false;
  *lines = dialog.Lines();
  return true;
}

// ---- Case summary ----

TPFCaseSummary::TPFCaseSummary(QWidget* owner) : TRootDialogForm(owner) {
  setWindowTitle("Case Summary");
  setModal(true);
  auto* devices = new QGroupBox("Number of Devices in Case", this);
  auto* deviceGrid = new QGridLayout(devices);
  int index = 0;
  for (const TSummaryMemo& m : kDeviceMemos) {
    QLineEdit* memo = ReadOnlyMemo(devices);
    memos_.emplace_back(m.Caption, memo);
    // Each group of ten takes a pair of columns, label and box. Index 13, "Multi-Term. DC", falls
    // in row 13 % 10 = 3 with its label in column 2 and its box in column 3.
    const int row = index % 10, column = 2 * (index / 10);
    deviceGrid->addWidget(new QLabel(m.Caption, devices), row, column);
    deviceGrid->addWidget(memo, row, column + 1);
    ++index;
  }
  // A group of MW and Mvar rows; the memos are named "<row> MW" and "<row> Mvar" after a
  // prefix that keeps the groups apart.
  auto powerGroup = [this](const char* caption, const char* prefix, const TPowerRow* rows, int count) {
    auto* box = new QGroupBox(caption, this);
    auto* grid = new QGridLayout(box);
    grid->addWidget(new QLabel("ppp", box), 0, 1);
    grid->addWidget(new QLabel("qqq", box), 0, 2);
    for (int k = 0; k < count; ++k) {
      // Row 0 holds the two headings, so the entries start one row further down.
      grid->addWidget(new QLabel(rows[k].Caption, box), k + 1, 0);
      for (int part = 0; part < 2; ++part) {
        QLineEdit* memo = ReadOnlyMemo(box);
        // Fill puts the same name together again, as in "Negative " + "Load" + " MW". The two must
        // match to the letter, since Fill uses what Memo returns without a null test.
        memos_.emplace_back(QString(prefix) + rows[k].Caption + (part == 0 ? " MW" : " Mvar"), memo);
        grid->addWidget(memo, k + 1, part + 1);
      }
    }
    return box;
  };
  QGroupBox* totals =
      powerGroup("Case Totals (for in-service devices only)", "", kTotalRows, std::ssize(kTotalRows));
  QGroupBox* negative =
      powerGroup("Negative MW Loads and Generators", "Negative ", kNegativeRows, std::ssize(kNegativeRows));
  auto* reserves = new QGroupBox("Generator Spinning Reserves", this);
  auto* reserveGrid = new QGridLayout(reserves);
  for (const char* caption : {"Positive", "Negative"}) {
    QLineEdit* memo = ReadOnlyMemo(reserves);
    memos_.emplace_back(QString(caption) + " Reserve", memo);
    // Read once before the label is added, so that label and box share the new row.
    const int row = reserveGrid->rowCount();
    reserveGrid->addWidget(new QLabel(caption, reserves), row, 0);
    reserveGrid->addWidget(memo, row, 1);
  }
  slack_ = new QListWidget(this);
  path_ = new QLineEdit(this);
  path_->setReadOnly(true);
  script_ = new QLabel("Case uses a Script", this);
  memory_ = new QLineEdit(this);
  memory_->setReadOnly(true);
  memoryButton_ = new QPushButton("Get Memory Usage", this);
  auto* help = new QPushButton("Help", this);
  print_ = new QPushButton("Print", this);
  close_ = new QPushButton("Close", this);

  auto* right = new QVBoxLayout;
  right->addWidget(totals);
  right->addWidget(reserves);
  right->addWidget(negative);
  right->addWidget(new QLabel("Slack Buses:", this));
  right->addWidget(slack_, 1);
  auto* top = new QHBoxLayout;
  top->addWidget(devices);
  top->addLayout(right, 1);
  auto* memoryRow = new QHBoxLayout;
  memoryRow->addWidget(script_);
  memoryRow->addStretch(1);
  memoryRow->addWidget(memory_);
  memoryRow->addWidget(memoryButton_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  for (QPushButton* b : {help, print_, close_}) buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top, 1);
  layout->addWidget(path_);
  layout->addLayout(memoryRow);
  layout->addLayout(buttons);
  connect(memoryButton_, &QPushButton::clicked, this, &TPFCaseSummary::ShowMemoryUsage);
  connect(print_, &QPushButton::clicked, this, [this] { PrintForm(); });
  connect(close_, &QPushButton::clicked, this, &QDialog::accept);
}

// Looks through the boxes in the order they were created; a caption that none of them has gives
// null.
QLineEdit* TPFCaseSummary::Memo(const QString& caption) const {
  for (const auto& [name, memo] : memos_)
    if (name == caption) return memo;
  return nullptr;
}

// The constructor leaves the boxes empty, so this has to run before the dialog is shown. It can
// run again for fresh figures, as each text is replaced and the slack list is emptied first.
void TPFCaseSummary::Fill(TPowerSystem& ps, bool usesScript, const std::string& path) {
  const TKyCaseInformation& info = ps.CaseInformation();
  auto text = [&info](std::uint16_t f, int location, std::uint8_t width, std::uint8_t decimals) {
    return QString::fromStdString(info.SGGetField(f, location, width, decimals));
  };
  for (const TSummaryMemo& m : kDeviceMemos) Memo(m.Caption)->setText(text(m.Field, m.Location, m.Width, m.Decimals));
  auto fillRows = [&](const char* prefix, const TPowerRow* rows, int count) {
    for (int k = 0; k < count; ++k) {
      const QString name = QString(prefix) + rows[k].Caption;
      // Power figures have a width of 8 and one decimal; the device counts take theirs from
      // kDeviceMemos.
      Memo(name + " MW")->setText(text(rows[k].MW, rows[k].Location, 8, 1));
      Memo(name + " Mvar")->setText(text(rows[k].Mvar, rows[k].Location, 8, 1));
    }
  };
  fillRows("", kTotalRows, std::ssize(kTotalRows));
  fillRows("Negative ", kNegativeRows, std::ssize(kNegativeRows));
  Memo("Positive Reserve")->setText(text(field::BGPosSpinReserve, 0, 8, 1));
  Memo("Negative Reserve")->setText(text(field::BGNegSpinReserve, 0, 8, 1));
  slack_->clear();
  // A case can have several slack buses, and each gets a line. A bus without an area keeps the
  // words "; in Area " with nothing after them.
  for (const TBus* bus : ps.Buses())
    if (bus->GetBusType() == KyBusTypeSlack)
      slack_->addItem(QString::fromStdString(
          bus->GetDescription(2, false) + "; in Area " +
          (bus->GetArea() ? bus->GetArea()->GetDescription(2, false) : std::string())));
  path_->setText(QString::fromStdString(path));
  script_->setVisible(usesScript);
}

void TPFCaseSummary::ShowMemoryUsage() {
  const struct mallinfo2 heap = mallinfo2();
  // The C library counts large blocks that it maps separately in hblkhd, not in uordblks, so both
  // are added. A KB is 1000 bytes here: 12,345,678 bytes show as 12346.
  const auto kilobytes = std::llround(static_cast<double>(heap.uordblks + heap.hblkhd) / 1000.0);
  memory_->setText(QString("%1 KB").arg(kilobytes, 6));
}

// Hides or shows the memory box and its button together, as the box is filled only by that button.
void TPFCaseSummary::ShowMemoryControls(bool visible) {
  memory_->setVisible(visible);
  memoryButton_->setVisible(visible);
}

void ShowCaseSummary(QWidget* owner, TPowerSystem& ps, bool usesScript, const std::string& path,
                     const QString& captionPrefix) {
  TPFCaseSummary dialog(owner);
  dialog.Fill(ps, usesScript, path);
  // Replaces the plain "Case Summary" title set by the constructor.
  dialog.setWindowTitle(captionPrefix + QString::fromStdU16String(GetModeCaption(ps)));
  dialog.ShowMemoryControls(false);
  dialog.exec();
}

}  // namespace ky
