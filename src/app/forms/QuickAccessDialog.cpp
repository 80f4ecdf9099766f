// The quick-access bar's customisation dialog (see QuickAccessDialog.h).
#include "app/forms/QuickAccessDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "app/shell/RibbonModel.h"
#include "foundation/StringClass.h"

namespace ky {

namespace {

// This entry stands at index 0 of the category box. FillOffered recognises it by that index, not
// by its text.
constexpr const char* kAllCommands = "All Commands";

// A command as the lists show it: its caption without the accelerator marks.
QString Shown(const TKyRibbonModel& model, const std::string& name) {
  // A command unknown to the model, or one whose caption is empty once the marks are gone, is
  // shown under its own name, so no row is blank unless the name is. "&Save" is shown as "Save".
  const TKyRibbonModel::TItemState* item = model.Item(name);
  QString caption = item ? QString::fromStdU16String(item->Caption) : QString();
  caption.remove('&');
  return caption.isEmpty() ? QString::fromStdString(name) : caption;
}

}  // namespace

TKyQuickAccessDialog::TKyQuickAccessDialog(const TKyRibbonModel& model, const std::vector<std::string>& commands,
                                           bool below, QWidget* parent)
    : QDialog(parent), model_(model), commands_(KyQuickAccessKept(model, commands)) {
  // The dialog edits its own copy of the commands, first passed through KyQuickAccessKept. The
  // model is held by reference and has to outlive the dialog.
  setWindowTitle(QStringLiteral("Customize Quick Access Toolbar"));
  setObjectName(QStringLiteral("QuickAccessDialog"));
  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(QStringLiteral("Choose commands from:")), 0, 0);
  categories_ = new QComboBox;
  categories_->setObjectName(QStringLiteral("Categories"));
  categories_->addItem(QString::fromLatin1(kAllCommands));
  // The categories that hold a command the bar may take, in the table's order.
  std::vector<std::string> categories;
  // A category is entered when its first candidate turns up, so the order is that of first
  // appearance. Candidates without command data contribute none.
  for (const std::string& name : KyQuickAccessCandidates(model)) {
    const TKyCommandData* command = model.Data().FindCommand(name);
    if (command && std::find(categories.begin(), categories.end(), command->Category) == categories.end())
      categories.push_back(command->Category);
  }
  for (const std::string& category : categories) categories_->addItem(QString::fromStdString(category));
  grid->addWidget(categories_, 1, 0);
  grid->addWidget(new QLabel(QStringLiteral("Quick Access Toolbar:")), 0, 2);
  offered_ = new QListWidget;
  offered_->setObjectName(QStringLiteral("OfferedCommands"));
  onBar_ = new QListWidget;
  onBar_->setObjectName(QStringLiteral("QuickAccessCommands"));
  grid->addWidget(offered_, 2, 0);
  grid->addWidget(onBar_, 1, 2, 2, 1);
  auto* buttons = new QVBoxLayout;
  add_ = new QPushButton(QStringLiteral("&Add >>"));
  remove_ = new QPushButton(QStringLiteral("<< &Remove"));
  up_ = new QPushButton(QStringLiteral("Move &Up"));
  down_ = new QPushButton(QStringLiteral("Move &Down"));
  buttons->addStretch();
  for (QPushButton* b : {add_, remove_, up_, down_}) buttons->addWidget(b);
  buttons->addStretch();
  grid->addLayout(buttons, 2, 1);
  below_ = new QCheckBox(QStringLiteral("Show Quick Access Toolbar below the Ribbon"));
  below_->setChecked(below);
  grid->addWidget(below_, 3, 0, 1, 3);
  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  grid->addWidget(box, 4, 0, 1, 3);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(2, 1);
  connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Connected after the categories are filled: adding the first one changes the current index, and
  // FillOffered would otherwise run before the lists and buttons are ready.
  connect(categories_, &QComboBox::currentIndexChanged, this, [this] { FillOffered(); });
  connect(offered_, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
  connect(onBar_, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
  // click does nothing on a disabled button, so a double click obeys the same condition as the Add
  // button.
  connect(offered_, &QListWidget::itemDoubleClicked, add_, &QPushButton::click);
  connect(add_, &QPushButton::clicked, this, [this] {
    // Row n of offered_ shows offered_names_[n]; FillOffered fills both together. The range test
    // also covers -1, the row when nothing is chosen.
    const int row = offered_->currentRow();
    if (row < 0 || row >= static_cast<int>(offered_names_.size())) return;
    const std::string& name = offered_names_[static_cast<std::size_t>(row)];
    const auto at = std::find(commands_.begin(), commands_.end(), name);
    // A command already on the bar is not added again, but its row is selected in either case.
    if (at == commands_.end()) commands_.push_back(name);
    FillBar(static_cast<int>(std::find(commands_.begin(), commands_.end(), name) - commands_.begin()));
  });
  connect(remove_, &QPushButton::clicked, this, [this] {
    const int row = onBar_->currentRow();
    if (row < 0 || row >= static_cast<int>(commands_.size())) return;
    commands_.erase(commands_.begin() + row);
    // The selection stays on the same row, which now holds the next command, or moves to the new
    // last one. Removing row 2 of three gives min(2, 1) = 1; removing the sole command gives -1,
    // no selection.
    FillBar(std::min(row, static_cast<int>(commands_.size()) - 1));
  });
  connect(up_, &QPushButton::clicked, this, [this] { Move(-1); });
  connect(down_, &QPushButton::clicked, this, [this] { Move(1); });
  // The first fill needs both lists and all four buttons to exist, because it ends in
  // UpdateButtons.
  FillOffered();
  FillBar(commands_.empty() ? -1 : 0);
  resize(640, 420);
}

bool TKyQuickAccessDialog::Below() const { return below_->isChecked(); }

bool TKyQuickAccessDialog::ChooseOffered(const std::string& name) {
  const TKyCommandData* command = model_.Data().FindCommand(name);
  if (!command) return false;
  // If this changes the category, the connected FillOffered refills offered_names_ before the
  // search below starts. If the category is already current, the names are in place.
  categories_->setCurrentText(QString::fromStdString(command->Category));
  for (std::size_t i = 0; i < offered_names_.size(); ++i)
    if (AsciiSameText(offered_names_[i], name)) {
      offered_->setCurrentRow(static_cast<int>(i));
      return true;
    }
  return false;
}

void TKyQuickAccessDialog::FillOffered() {
  offered_->clear();
  offered_names_.clear();
  // Index 0 is the entry for all commands and -1 means no entry; both give an empty category,
  // which filters nothing.
  const std::string category = categories_->currentIndex() <= 0 ? std::string() : categories_->currentText().toStdString();
  for (const std::string& name : KyQuickAccessCandidates(model_)) {
    const TKyCommandData* command = model_.Data().FindCommand(name);
    // A command without data has no category to compare, so it can appear only in the unfiltered
    // list.
    if (!category.empty() && (!command || !AsciiSameText(command->Category, category))) continue;
    offered_names_.push_back(name);
    offered_->addItem(Shown(model_, name));
  }
  UpdateButtons();
}

// Rebuilds the right-hand list from commands_, which the handlers change first. Choosing the row
// need not emit a signal, for instance when an empty list stays at -1, so the buttons are updated
// explicitly as well.
void TKyQuickAccessDialog::FillBar(int current) {
  onBar_->clear();
  for (const std::string& name : commands_) onBar_->addItem(Shown(model_, name));
  onBar_->setCurrentRow(current);
  UpdateButtons();
}

void TKyQuickAccessDialog::Move(int by) {
  const int row = onBar_->currentRow();
  const int to = row + by;
  // Moving up from row 0 gives -1 and moving down from the last row gives the count; both are
  // refused. With no selection the row itself is -1.
  if (row < 0 || to < 0 || to >= static_cast<int>(commands_.size())) return;
  // Swapping with the neighbour is enough, since the callers pass -1 or 1. FillBar(to) then keeps
  // the moved command selected, so it can be moved again.
  std::swap(commands_[static_cast<std::size_t>(row)], commands_[static_cast<std::size_t>(to)]);
  FillBar(to);
}

void TKyQuickAccessDialog::UpdateButtons() {
  // With three commands, row 0 can only move down, row 2 only up and row 1 both ways. Row -1
  // disables Remove and both moves.
  const int row = onBar_->currentRow();
  const int count = static_cast<int>(commands_.size());
  add_->setEnabled(offered_->currentRow() >= 0);
  remove_->setEnabled(row >= 0 && row < count);
  up_->setEnabled(row > 0 && row < count);
  down_->setEnabled(row >= 0 && row + 1 < count);
}

}  // namespace ky
