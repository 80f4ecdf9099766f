/*
 * Turns the ribbon's command table into Qt actions and lays them out as tabs, groups and a
 * quick-access bar. The registry makes one action per command and routes its triggers to bound
 * handlers; its Sync copies captions, enabled states and visibility from the model onto the
 * actions. The ribbon places those shared actions in its groups. Its own Sync first runs the
 * registry's, then shows or hides tabs, groups and controls, and last fits the groups to the width
 * by reducing them from the right. State therefore flows from model to actions to widgets, and
 * user input flows back through the handlers.
 */
#include "app/forms/Ribbon.h"

#include <QAction>
#include <QColor>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QStyle>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <algorithm>
#include <set>

#include "app/forms/RibbonIcons.h"
#include "foundation/StringClass.h"
#include "ui/forms/QtText.h"

namespace ky {

namespace {

// Names are indexed in upper case, so the lookups by name ignore ASCII case.
std::string Key(std::string_view name) { return AsciiUpperText(std::string(name)); }

// These kinds get a TKyValueAction with an editor of its own; the others get a plain QAction.
bool IsValueKind(TKyCommandKind kind) {
  return kind == TKyCommandKind::Combo || kind == TKyCommandKind::Spin || kind == TKyCommandKind::Color ||
         kind == TKyCommandKind::Text || kind == TKyCommandKind::Progress;
}

// The width of a status text: room for a time point's date, time and result.
int StatusTextWidth(const QFontMetrics& metrics) {
  return metrics.horizontalAdvance(QStringLiteral("12/31/2027 12:00:00 AM Solved Correctly Paused")) + 4;
}

// A command shown as a value control: a caption beside a combo box, an edit, a colour swatch,
// a text or a progress bar (one per place the command stands in).
class TKyValueAction : public QWidgetAction {
 public:
  TKyValueAction(const TKyCommandData& data, QObject* parent) : QWidgetAction(parent), kind_(data.Kind) {}

  // Receives the item index and its text from a combo box, or -1 and the text from an edit. The
  // other editors do not call it. It may be unset, so it is tested before each call.
  std::function<void(int, const QString&)> Changed;

  // The state is kept as well as applied, so that a widget created later for another place starts
  // with the same content.
  void Show(const TKyRibbonModel::TItemState& state) {
    state_ = state;
    for (QWidget* widget : createdWidgets()) Apply(widget);
  }

 protected:
  // Qt calls this for each container the action is added to. The box holds two children named
  // "caption" and "editor", and Apply finds them again by those names.
  QWidget* createWidget(QWidget* parent) override {
    auto* box = new QWidget(parent);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(4);
    auto* caption = new QLabel(box);
    caption->setObjectName("caption");
    layout->addWidget(caption);
    QWidget* editor = nullptr;
    switch (kind_) {
      case TKyCommandKind::Combo: {
        auto* combo = new QComboBox(box);
        combo->setMinimumContentsLength(8);
        // activated is emitted for a choice by the user, not for setCurrentIndex, so a state
        // applied from the model does not come back as a change.
        QObject::connect(combo, &QComboBox::activated, combo, [this, combo](int index) {
          if (Changed) Changed(index, combo->itemText(index));
        });
        editor = combo;
        break;
      }
      case TKyCommandKind::Spin: {
        auto* edit = new QLineEdit(box);
        edit->setMaximumWidth(70);
        // editingFinished comes on Return or when the edit loses the focus. setText does not emit
        // it, so Apply causes no call to Changed.
        QObject::connect(edit, &QLineEdit::editingFinished, edit, [this, edit] {
          if (Changed) Changed(-1, edit->text());
        });
        editor = edit;
        break;
      }
      case TKyCommandKind::Color: {
        // A click opens the colour dialog: the command's handler.
        auto* swatch = new QToolButton(box);
        swatch->setFixedSize(28, 16);
        QObject::connect(swatch, &QToolButton::clicked, this, [this] { trigger(); });
        editor = swatch;
        break;
      }
      case TKyCommandKind::Progress: {
        auto* bar = new QProgressBar(box);
        bar->setMaximumWidth(100);
        editor = bar;
        break;
      }
      default: {
        // A status text keeps one width whatever it says, so the buttons beside it stay
        // where the mouse is; a longer text is cut with an ellipsis and shown whole as hint.
        auto* label = new QLabel(box);
        label->setFixedWidth(StatusTextWidth(label->fontMetrics()));
        editor = label;
        break;
      }
    }
    editor->setObjectName("editor");
    layout->addWidget(editor);
    // Applies the last state shown, or a default one if Show has not been called yet.
    Apply(box);
    return box;
  }

 private:
  // Works from the type of the editor that createWidget made. The swatch is the only tool button
  // among the editors, so the cast is enough to recognise it.
  void Apply(QWidget* box) {
    box->setEnabled(state_.Enabled);
    if (auto* caption = box->findChild<QLabel*>("caption")) caption->setText(Q(state_.Caption).remove('&'));
    QWidget* editor = box->findChild<QWidget*>("editor");
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
      QStringList items;
      for (const std::u16string& item : state_.Items) items << Q(item);
      if (combo->count() != items.size()) {
        combo->clear();
        combo->addItems(items);
      }
      // A valid index wins over the text. The text is used only when no item is indicated, and
      // setEditText has an effect only on an editable box.
      if (state_.ItemIndex >= 0 && state_.ItemIndex < combo->count()) combo->setCurrentIndex(state_.ItemIndex);
      else if (!state_.Text.empty()) combo->setEditText(Q(state_.Text));
      // With no items there is nothing to select that could show the text, so the box is made
      // editable and the text is put in its edit.
      if (!state_.Text.empty() && combo->count() == 0) {
        combo->setEditable(true);
        combo->setEditText(Q(state_.Text));
      }
    } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
      edit->setText(Q(state_.Text));
    } else if (auto* swatch = qobject_cast<QToolButton*>(editor)) {
      // The text is a colour value 0x00BBGGRR; system colours show no swatch.
      bool ok = false;
      // The text is read as a decimal number: "255" has only its low byte set and gives pure red.
      const qlonglong value = Q(state_.Text).toLongLong(&ok);
      if (ok && value >= 0 && value <= 0xFFFFFF)
        swatch->setStyleSheet(QStringLiteral("background-color: %1")
                                  .arg(QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF))
                                           .name()));
    } else if (auto* bar = qobject_cast<QProgressBar*>(editor)) {
      // Text that is not a number converts to 0.
      bar->setValue(QString::fromStdU16String(state_.Text).toInt());
    } else if (auto* label = qobject_cast<QLabel*>(editor)) {
      // A status text that only names its field ("Last Result" before any result) is
      // shown once, by the caption beside it; a text wider than the field's fixed width is
      // cut, and shown whole as its hint.
      const QString given = Q(state_.Text);
      const QString text = given.trimmed() == Q(state_.Caption).remove('&').trimmed() ? QString() : given;
      const QString shown = label->fontMetrics().elidedText(text, Qt::ElideRight, label->width());
      label->setText(shown);
      label->setToolTip(shown == text ? QString() : text);
    }
  }

  TKyCommandKind kind_;
  TKyRibbonModel::TItemState state_;
};

}  // namespace

// ---------------------------------------------------------------------------------------
// Commands

TKyCommandRegistry::TKyCommandRegistry(TKyRibbonModel& model, QObject* parent) : QObject(parent), model_(model) {
  // Two passes are needed: the first creates an action for each command and the second fills the
  // submenus, because a submenu may hold commands that stand later in the table.
  const TKyRibbonData& data = model.Data();
  entries_.reserve(data.Commands().size());
  for (const TKyCommandData& command : data.Commands()) {
    TEntry entry;
    // The entry points into the model's table rather than copying it, so the table has to stay in
    // place as long as the registry.
    entry.Data = &command;
    if (IsValueKind(command.Kind)) entry.Action = new TKyValueAction(command, this);
    else entry.Action = new QAction(this);
    entry.Action->setObjectName(QString::fromStdString(command.Name));
    entry.Action->setText(Q(command.Caption));
    entry.Action->setProperty("helpContext", command.HelpContext);
    entry.Action->setIcon(KyThemeIcon(KyCommandIconName(command.Name, command.Category)));
    entry.Action->setCheckable(command.Kind == TKyCommandKind::Check);
    if (command.Kind == TKyCommandKind::SubMenu || command.Kind == TKyCommandKind::List) {
      // The menu has no parent and an action does not own its menu, so the registry's destructor
      // deletes it.
      entry.Menu = new QMenu(nullptr);
      entry.Menu->setTitle(Q(command.Caption));
      entry.Action->setMenu(entry.Menu);
      // Lists have a menu too, but theirs is filled only on opening, so an empty one tells
      // nothing. This mark lets Sync hide submenus alone.
      entry.Action->setProperty("kySubMenu", command.Kind == TKyCommandKind::SubMenu);
    }
    // Taken before the push_back, the size is the position the entry is about to get.
    index_[Key(command.Name)] = entries_.size();
    entries_.push_back(std::move(entry));
  }
  // Submenus hold the commands placed in them, in the table's order.
  for (TEntry& entry : entries_) {
    if (entry.Data->Kind == TKyCommandKind::SubMenu)
      for (const TKyCommandData* item : data.ItemsOf(entry.Data->Name))
        if (const TEntry* child = Find(item->Name)) entry.Menu->addAction(child->Action);
    // The handlers keep the entry's position and look it up when they run, so they do not depend
    // on its address.
    const std::size_t at = static_cast<std::size_t>(&entry - entries_.data());
    connect(entry.Action, &QAction::triggered, this, [this, at] { Triggered(entries_[at]); });
    if (entry.Data->Kind == TKyCommandKind::List)
      connect(entry.Menu, &QMenu::aboutToShow, this, [this, at] { FillList(entries_[at]); });
  }
  Sync();
}

TKyCommandRegistry::~TKyCommandRegistry() {
  for (TEntry& entry : entries_) delete entry.Menu;
}

// Returns null for an unknown name. The methods built on this treat that as nothing to do or an
// empty answer.
TKyCommandRegistry::TEntry* TKyCommandRegistry::Find(std::string_view name) {
  const auto at = index_.find(Key(name));
  return at == index_.end() ? nullptr : &entries_[at->second];
}

const TKyCommandRegistry::TEntry* TKyCommandRegistry::Find(std::string_view name) const {
  return const_cast<TKyCommandRegistry*>(this)->Find(name);
}

QAction* TKyCommandRegistry::Action(std::string_view name) const {
  const TEntry* entry = Find(name);
  return entry ? entry->Action : nullptr;
}

QMenu* TKyCommandRegistry::Menu(std::string_view name) const {
  const TEntry* entry = Find(name);
  return entry ? entry->Menu : nullptr;
}

// A second call replaces the first handler. A name not in the table is ignored without notice.
void TKyCommandRegistry::Bind(std::string_view name, std::function<void()> handler) {
  if (TEntry* entry = Find(name)) entry->Handler = std::move(handler);
}

bool TKyCommandRegistry::IsBound(std::string_view name) const {
  const TEntry* entry = Find(name);
  if (!entry) return false;
  // For a value command a bound Changed is enough. For a list, Click counts and a bound Fill alone
  // does not.
  if (const auto* value = dynamic_cast<const TKyValueAction*>(entry->Action); value && value->Changed) return true;
  return entry->Handler || entry->Click;
}

void TKyCommandRegistry::BindList(std::string_view name, std::function<std::vector<QString>()> fill,
                                  std::function<void(int, const QString&)> click) {
  if (TEntry* entry = Find(name)) {
    entry->Fill = std::move(fill);
    entry->Click = std::move(click);
  }
}

// Has no effect on a command that is not shown as a value control.
void TKyCommandRegistry::BindValue(std::string_view name, std::function<void(int, const QString&)> changed) {
  if (TEntry* entry = Find(name))
    if (auto* value = dynamic_cast<TKyValueAction*>(entry->Action)) value->Changed = std::move(changed);
}

// Runs the handler as if the user had changed the control, but does not touch the control itself,
// which follows when the model's state is next shown.
void TKyCommandRegistry::ChangeValue(std::string_view name, int index, const QString& text) {
  if (TEntry* entry = Find(name))
    if (auto* value = dynamic_cast<TKyValueAction*>(entry->Action); value && value->Changed) value->Changed(index, text);
}

int TKyCommandRegistry::HelpContext(std::string_view name) const {
  const TEntry* entry = Find(name);
  return entry ? entry->Data->HelpContext : 0;
}

void TKyCommandRegistry::Triggered(TEntry& entry) {
  // The general observer hears of the command before its handler runs, and also when no handler is
  // bound.
  if (onAny_) onAny_(entry.Data->Name);
  if (entry.Handler) entry.Handler();
}

void TKyCommandRegistry::FillList(TEntry& entry) {
  // The item actions belong to this menu, so clear deletes those of the last opening. A list
  // without a Fill opens empty.
  entry.Menu->clear();
  if (!entry.Fill) return;
  const std::vector<QString> items = entry.Fill();
  for (std::size_t i = 0; i < items.size(); ++i) {
    QAction* item = entry.Menu->addAction(items[i]);
    const int index = static_cast<int>(i);
    const QString text = items[i];
    const std::size_t at = static_cast<std::size_t>(&entry - entries_.data());
    // The index and text are copied because the items vector is gone by the time of the click.
    // Click gets the position in the list as it was filled for this opening.
    connect(item, &QAction::triggered, this, [this, at, index, text] {
      if (entries_[at].Click) entries_[at].Click(index, text);
    });
  }
}

void TKyCommandRegistry::Sync() {
  // An unchanged revision means the actions already show the model's state, so repeated calls cost
  // little. A change in the model has to raise its revision to be seen here.
  if (shownRevision_ == model_.Revision()) return;
  shownRevision_ = model_.Revision();
  for (TEntry& entry : entries_) {
    const TKyRibbonModel::TItemState* state = model_.Item(entry.Data->Name);
    if (!state) continue;
    entry.Action->setEnabled(state->Enabled);
    entry.Action->setVisible(model_.Shown(entry.Data->Name));
    // setChecked emits toggled but not triggered, so bringing the state across does not run the
    // command's handler.
    if (entry.Action->isCheckable()) entry.Action->setChecked(state->Down);
    entry.Action->setText(Q(state->Caption));
    entry.Action->setStatusTip(Q(state->Hint));
    entry.Action->setToolTip(Q(state->Hint.empty() ? state->Caption : state->Hint).remove('&'));
    if (entry.Menu) entry.Menu->setTitle(Q(state->Caption));
    if (auto* value = dynamic_cast<TKyValueAction*>(entry.Action)) value->Show(*state);
  }
  // A submenu all of whose commands are hidden (the edition's set-up withholds them) would
  // open nothing: it is hidden with them. Submenus inside it are decided first.
  std::function<bool(QMenu&)> showsAny = [&showsAny](QMenu& menu) {
    // A menu shows when at least one item other than a separator is visible. If an inner submenu
    // holds only hidden commands, it is hidden first and then no longer counts for the outer one.
    bool any = false;
    for (QAction* item : menu.actions()) {
      if (item->isSeparator()) continue;
      if (QMenu* inner = item->menu(); inner && item->isVisible() && item->property("kySubMenu").toBool())
        item->setVisible(showsAny(*inner));
      any = any || item->isVisible();
    }
    return any;
  };
  // Submenus with no actions at all are left as they are. Hiding is not permanent: on the next
  // revision the loop above sets visibility from the model again before this check.
  for (TEntry& entry : entries_)
    if (entry.Data->Kind == TKyCommandKind::SubMenu && entry.Action->isVisible() && !entry.Menu->actions().isEmpty())
      entry.Action->setVisible(showsAny(*entry.Menu));
}

// ---------------------------------------------------------------------------------------
// The ribbon

TKyRibbon::TKyRibbon(TKyCommandRegistry& commands, QWidget* parent) : QWidget(parent), commands_(commands) {
  // The widgets are stacked as quick-access bar, top row with menu button and tabs, then pages.
  // The groups are made along with their pages, and the closing Sync gives everything its first
  // state and fit.
  setObjectName("ribbon");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  quick_ = new QToolBar(this);
  quick_->setObjectName("quickAccess");
  quick_->setIconSize(QSize(16, 16));
  quick_->setToolButtonStyle(Qt::ToolButtonIconOnly);
  top_ = new QWidget(this);
  auto* topLayout = new QHBoxLayout(top_);
  topLayout->setContentsMargins(0, 0, 0, 0);
  topLayout->setSpacing(2);
  appButton_ = new QToolButton(top_);
  appButton_->setObjectName("applicationMenu");
  appButton_->setText(tr("&File"));
  appButton_->setPopupMode(QToolButton::InstantPopup);
  appButton_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  auto* appMenu = new QMenu(appButton_);
  for (const TKyCommandData* item : commands.Data().ItemsOf("dxBarApplicationMenu1"))
    appMenu->addAction(commands.Action(item->Name));
  appButton_->setMenu(appMenu);
  tabs_ = new QTabBar(top_);
  tabs_->setObjectName("ribbonTabs");
  tabs_->setDrawBase(false);
  tabs_->setExpanding(false);
  topLayout->addWidget(appButton_);
  topLayout->addWidget(tabs_, 1);
  pages_ = new QStackedWidget(this);
  pages_->setObjectName("ribbonPages");
  for (const TKyRibbonTabData& tab : commands.Data().Tabs()) {
    QString caption = Q(tab.Caption);
    const int at = caption.indexOf(QChar::fromLatin1(tab.KeyTip), 0, Qt::CaseInsensitive);
    if (at >= 0) caption.insert(at, '&');
    tabs_->addTab(caption);
    auto* scroll = new QScrollArea(pages_);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* page = new QWidget(scroll);
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(4);
    for (const std::string& groupName : tab.Groups) {
      const TKyRibbonGroupData* group = commands.Data().FindGroup(groupName);
      if (!group) continue;
      TGroupWidget made;
      made.Tab = tab.Name;
      made.Group = group->Name;
      // The page is added to the stack after its groups are made, so the count at this point is
      // the index it will get.
      made.Page = pages_->count();
      // MakeGroup fills in the widget pointers of made, which is why it is stored only afterwards.
      row->addWidget(MakeGroup(*group, made));
      groups_.push_back(made);
    }
    row->addStretch(1);
    scroll->setWidget(page);
    pages_->addWidget(scroll);
  }
  // Connected once all tabs are in, so building them emits no TabChanged. An index of -1 means no
  // current tab, and the page then stays.
  connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
    if (index >= 0) pages_->setCurrentIndex(index);
    emit TabChanged(index);
  });
  // Small buttons show their icons at the size of the text beside them.
  for (TGroupWidget& g : groups_) SetGroupMode(g, TGroupMode::Full);
  layout->addWidget(quick_);
  // The bar stays hidden until SetQuickAccessCommands gives it a command.
  quick_->setVisible(false);
  layout->addWidget(top_);
  layout->addWidget(pages_);
  Relayout();
  Sync();
}

QWidget* TKyRibbon::MakeGroup(const TKyRibbonGroupData& group, TGroupWidget& made) {
  auto* frame = new QFrame(this);
  frame->setObjectName(QString::fromStdString(group.Name));
  frame->setFrameShape(QFrame::StyledPanel);
  auto* outer = new QVBoxLayout(frame);
  outer->setContentsMargins(3, 2, 3, 1);
  outer->setSpacing(1);
  auto* cells = new QWidget(frame);
  auto* grid = new QGridLayout(cells);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(2);
  grid->setVerticalSpacing(0);
  int slot = 0;
  std::set<std::string> icons;
  int buttons = 0;
  for (const TKyCommandData* item : commands_.Data().ItemsOf(group.Name)) {
    QAction* action = commands_.Action(item->Name);
    QWidget* control = nullptr;
    if (auto* value = dynamic_cast<QWidgetAction*>(action)) {
      // requestWidget leads to createWidget above and makes a separate control for this place.
      // Value controls are left out of the icon count below.
      control = value->requestWidget(cells);
    } else {
      // The two counts decide IconsTell: at least three quarters of the buttons' icons must
      // differ. Three icons on four buttons pass (12 >= 12), two do not (8 >= 12). A group without
      // buttons passes with 0 >= 0.
      ++buttons;
      icons.insert(KyCommandIconName(item->Name, item->Category));
      auto* button = new QToolButton(cells);
      button->setDefaultAction(action);
      button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
      button->setAutoRaise(true);
      if (action->menu()) button->setPopupMode(QToolButton::InstantPopup);
      control = button;
    }
    if (!control) continue;
    // Sync finds the controls of a group by this property and reads the command's visibility
    // through it; SetGroupMode uses it to pick out the command buttons.
    control->setProperty("command", QString::fromStdString(item->Name));
    // Cells fill downwards, three to a column: slot 4 goes to row 1, column 1.
    grid->addWidget(control, slot % 3, slot / 3, Qt::AlignLeft);
    made.Controls.push_back(control);
    made.Placed.push_back(true);
    ++slot;
  }
  outer->addWidget(cells, 1);
  // The group as one button: its commands drop down (those the edition shows).
  auto* dropDown = new QToolButton(frame);
  dropDown->setObjectName(QString::fromStdString(group.Name) + QStringLiteral("DropDown"));
  dropDown->setText(Q(group.Caption));
  dropDown->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  dropDown->setPopupMode(QToolButton::InstantPopup);
  dropDown->setAutoRaise(true);
  std::string iconName = KyGroupIconName(group.Name);
  const std::vector<const TKyCommandData*> items = commands_.Data().ItemsOf(group.Name);
  // A group with no icon of its own borrows that of its first command.
  if (iconName.empty() && !items.empty()) iconName = KyCommandIconName(items.front()->Name, items.front()->Category);
  dropDown->setIcon(KyThemeIcon(iconName));
  auto* menu = new QMenu(dropDown);
  connect(menu, &QMenu::aboutToShow, menu, [this, menu, items] {
    // The menu is rebuilt at each opening, so it follows the current visibility. clear deletes
    // only actions the menu owns; these belong to the registry and survive.
    menu->clear();
    for (const TKyCommandData* item : items)
      if (QAction* action = commands_.Action(item->Name); action && action->isVisible()) menu->addAction(action);
  });
  dropDown->setMenu(menu);
  dropDown->hide();
  outer->addWidget(dropDown, 1);
  auto* captionRow = new QWidget(frame);
  auto* row = new QHBoxLayout(captionRow);
  row->setContentsMargins(0, 0, 0, 0);
  auto* caption = new QLabel(Q(group.Caption), captionRow);
  caption->setAlignment(Qt::AlignCenter);
  caption->setEnabled(false);
  row->addWidget(caption, 1);
  if (QAction* launcher = commands_.Action(group.Name + "CaptionButtons0")) {
    // The group's caption button stands at the right of its caption.
    auto* button = new QToolButton(captionRow);
    button->setText(QStringLiteral("\u2198"));
    button->setAutoRaise(true);
    // The button copies the launcher's state by hand: making the launcher its default action would
    // replace the arrow with the command's caption.
    const auto follow = [button, launcher] {
      button->setEnabled(launcher->isEnabled());
      button->setVisible(launcher->isVisible());
      button->setToolTip(launcher->toolTip());
    };
    // changed reports later changes only, so the state at the start is copied once here.
    follow();
    connect(launcher, &QAction::changed, button, follow);
    connect(button, &QToolButton::clicked, launcher, &QAction::trigger);
    // With this property the caption button counts in Sync like any command, so it can keep a
    // group visible by itself.
    button->setProperty("command", QString::fromStdString(group.Name + "CaptionButtons0"));
    row->addWidget(button, 0, Qt::AlignRight);
  }
  outer->addWidget(captionRow);
  // A row of one icon repeated tells nothing: such a group drops down rather than lose its captions.
  made.IconsTell = 4 * static_cast<int>(icons.size()) >= 3 * buttons;
  made.Widget = frame;
  made.Cells = cells;
  made.CaptionRow = captionRow;
  made.DropDown = dropDown;
  return frame;
}

// Closes the gaps that hidden controls would leave. isHidden tells whether a control was hidden
// itself, so the answer is right even while its page is not on screen.
void TKyRibbon::PlaceControls(TGroupWidget& group) {
  std::vector<bool> shown;
  for (const QWidget* control : group.Controls) shown.push_back(!control->isHidden());
  if (shown == group.Placed) return;
  auto* grid = static_cast<QGridLayout*>(group.Cells->layout());
  // removeWidget only takes the control out of the layout; it stays a child of the cells.
  for (QWidget* control : group.Controls) grid->removeWidget(control);
  int slot = 0;
  // With five controls and the second hidden, the shown ones take slots 0 to 3 and the hidden one
  // gets 5 + 1 = 6, row 0 of column 2. Hidden slots start at the number of controls, so the two
  // ranges can not meet.
  for (std::size_t i = 0; i < group.Controls.size(); ++i) {
    // A hidden control keeps a cell past the shown ones, so that the grid still owns it.
    const int at = shown[i] ? slot++ : static_cast<int>(group.Controls.size() + i);
    grid->addWidget(group.Controls[i], at % 3, at / 3, Qt::AlignLeft);
  }
  group.Placed = std::move(shown);
}

void TKyRibbon::SetGroupMode(TGroupWidget& group, TGroupMode mode) {
  group.Mode = mode;
  const int text = fontMetrics().height();
  for (QToolButton* button : group.Cells->findChildren<QToolButton*>()) {
    // Leaves out the tool buttons inside value controls: a colour swatch has neither the property
    // nor a default action.
    if (!button->property("command").isValid() || !button->defaultAction()) continue;
    // A button without an icon keeps its text even in small mode, since it would otherwise be
    // blank.
    const bool iconOnly = mode == TGroupMode::Small && !button->icon().isNull();
    button->setToolButtonStyle(iconOnly ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    button->setIconSize(QSize(text, text));
  }
  group.DropDown->setIconSize(QSize(2 * text, 2 * text));
  // Either the cells with their caption row are shown or the drop-down button is, not both.
  group.Cells->setVisible(mode != TGroupMode::DropDown);
  group.CaptionRow->setVisible(mode != TGroupMode::DropDown);
  group.DropDown->setVisible(mode == TGroupMode::DropDown);
  // The layouts keep the sizes their items had: each part asks again.
  for (QLayout* layout : group.Widget->findChildren<QLayout*>()) layout->invalidate();
  for (QWidget* part : {group.Cells, group.CaptionRow, static_cast<QWidget*>(group.DropDown), group.Widget})
    part->updateGeometry();
  group.Widget->layout()->invalidate();
}

TKyRibbon::TGroupMode TKyRibbon::GroupMode(std::string_view tab, std::string_view group) const {
  for (const TGroupWidget& g : groups_)
    if (AsciiSameText(g.Tab, tab) && AsciiSameText(g.Group, group)) return g.Mode;
  // An unknown tab or group is reported as Full.
  return TGroupMode::Full;
}

QToolButton* TKyRibbon::GroupDropDown(std::string_view tab, std::string_view group) const {
  for (const TGroupWidget& g : groups_)
    if (AsciiSameText(g.Tab, tab) && AsciiSameText(g.Group, group)) return g.DropDown;
  return nullptr;
}

void TKyRibbon::FitGroups() {
  // Changing modes and the height of the pages can bring a resize back to this method; the flag
  // stops the nested call.
  if (fitting_) return;
  fitting_ = true;
  const int available = pages_->width();
  for (int page = 0; page < pages_->count(); ++page) {
    auto* scroll = qobject_cast<QScrollArea*>(pages_->widget(page));
    QLayout* row = scroll && scroll->widget() ? scroll->widget()->layout() : nullptr;
    if (!row) continue;
    std::vector<TGroupWidget*> shown;
    for (TGroupWidget& g : groups_)
      if (g.Page == page && !g.Widget->isHidden()) shown.push_back(&g);
    const QMargins margins = row->contentsMargins();
    // Sums the margins, the gaps between the groups and the groups' size hints. Groups of 100, 120
    // and 80 with margins of 2 on each side and a spacing of 4 need 4 + 8 + 300 = 312. It is
    // computed afresh at each call, because every mode change alters a hint.
    const auto total = [&shown, &margins, row] {
      int width = margins.left() + margins.right() + row->spacing() * std::max(0, static_cast<int>(shown.size()) - 1);
      for (const TGroupWidget* g : shown) width += g->Widget->sizeHint().width();
      return width;
    };
    // Starting from full groups makes the result depend on the width and content alone, not on the
    // modes left by an earlier fit.
    for (TGroupWidget* g : shown)
      if (g->Mode != TGroupMode::Full) SetGroupMode(*g, TGroupMode::Full);
    // From the right end on, each group gives up its captions (a group whose icons do not
    // tell its commands apart becomes one drop-down button instead), then each becomes a
    // drop-down button, so that the groups at the left keep their captions longest.
    for (const TGroupMode mode : {TGroupMode::Small, TGroupMode::DropDown})
      for (auto g = shown.rbegin(); g != shown.rend() && total() > available; ++g)
        if ((*g)->Mode < mode) SetGroupMode(**g, (*g)->IconsTell ? mode : TGroupMode::DropDown);
    // Then, from the left end on, each group takes back what room is left.
    for (TGroupWidget* g : shown) {
      // A group goes back one step at a time, from drop-down to small to full; one whose icons do
      // not tell skips small. The first step that no longer fits is undone and ends this group's
      // turn, but groups further right are still tried.
      while (g->Mode != TGroupMode::Full) {
        const TGroupMode was = g->Mode;
        SetGroupMode(*g, was == TGroupMode::DropDown && g->IconsTell ? TGroupMode::Small : TGroupMode::Full);
        if (total() <= available) continue;
        SetGroupMode(*g, was);
        break;
      }
    }
  }
  // Remembered so that resizeEvent can tell whether the pages have changed width since this fit.
  fittedWidth_ = available;
  FixPagesHeight();
  fitting_ = false;
}

void TKyRibbon::FixPagesHeight() {
  // The pages are as high as the highest one, with room for the scroll bar that a page wider
  // than the window would show, so that no group loses its caption.
  int height = 0;
  for (int i = 0; i < pages_->count(); ++i)
    if (auto* scroll = qobject_cast<QScrollArea*>(pages_->widget(i)); scroll && scroll->widget())
      height = std::max(height, scroll->widget()->sizeHint().height());
  // The height covers the pages of all tabs, so it does not change when another tab is chosen.
  pages_->setFixedHeight(height + style()->pixelMetric(QStyle::PM_ScrollBarExtent));
}

void TKyRibbon::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // A change of height alone needs no new fit. The second test catches a fit made while the pages
  // still had another width, such as during construction.
  if (event->size().width() != event->oldSize().width() || fittedWidth_ != pages_->width()) FitGroups();
}

// The index serves the tab bar, the pages and the data alike, because the constructor adds one tab
// and one page per table entry in that order. An unknown name gives -1.
int TKyRibbon::TabIndex(std::string_view name) const {
  const std::vector<TKyRibbonTabData>& tabs = commands_.Data().Tabs();
  for (std::size_t i = 0; i < tabs.size(); ++i)
    if (AsciiSameText(tabs[i].Name, name)) return static_cast<int>(i);
  return -1;
}

std::string TKyRibbon::TabName(int index) const {
  const std::vector<TKyRibbonTabData>& tabs = commands_.Data().Tabs();
  return index >= 0 && index < static_cast<int>(tabs.size()) ? tabs[static_cast<std::size_t>(index)].Name : std::string();
}

void TKyRibbon::SetActiveTab(std::string_view name) {
  const int index = TabIndex(name);
  // An unknown or hidden tab leaves the current one active. A real change switches the page
  // through currentChanged.
  if (index >= 0 && tabs_->isTabVisible(index)) tabs_->setCurrentIndex(index);
}

void TKyRibbon::SetGroupsShown(bool shown) {
  groupsShown_ = shown;
  // The tab row stays visible; only the groups below it fold away.
  pages_->setVisible(shown);
}

void TKyRibbon::SetQuickAccessBelow(bool below) {
  quickBelow_ = below;
  Relayout();
}

void TKyRibbon::Relayout() {
  auto* layout = static_cast<QVBoxLayout*>(this->layout());
  // Once the bar is taken out, the layout holds the top row at 0 and the pages at 1, so inserting
  // at 2 puts the bar below the pages and at 0 above the tabs.
  layout->removeWidget(quick_);
  layout->insertWidget(quickBelow_ ? 2 : 0, quick_);
}

void TKyRibbon::SetQuickAccessCommands(const std::vector<std::string>& names) {
  // Clearing the bar removes the actions from it but does not delete them, since they belong to
  // the registry.
  quick_->clear();
  quickNames_.clear();
  for (const std::string& name : names)
    if (QAction* action = commands_.Action(name)) {
      quick_->addAction(action);
      // Names without an action are dropped, so QuickAccessCommands returns what the bar really
      // holds, in its order.
      quickNames_.push_back(name);
    }
  // An empty quick-access bar takes no room.
  quick_->setVisible(!quickNames_.empty());
}

std::vector<std::string> TKyRibbon::QuickAccessCommands() const { return quickNames_; }

QWidget* TKyRibbon::Group(std::string_view tab, std::string_view group) const {
  for (const TGroupWidget& g : groups_)
    if (AsciiSameText(g.Tab, tab) && AsciiSameText(g.Group, group)) return g.Widget;
  return nullptr;
}

void TKyRibbon::Sync() {
  // The registry goes first, because the visibility of the groups below is read from its actions.
  // It returns early on an unchanged revision, but the rest of this method still runs.
  commands_.Sync();
  const TKyRibbonModel& model = commands_.Model();
  const std::vector<TKyRibbonTabData>& tabs = commands_.Data().Tabs();
  for (std::size_t i = 0; i < tabs.size(); ++i) tabs_->setTabVisible(static_cast<int>(i), model.TabVisible(tabs[i].Name));
  // A group shows when its bar is visible and it holds a command that is.
  for (TGroupWidget& g : groups_) {
    bool any = false;
    for (QWidget* control : g.Widget->findChildren<QWidget*>()) {
      const QVariant name = control->property("command");
      if (!name.isValid()) continue;
      // The command's own visibility: a submenu of nothing but hidden commands is hidden too.
      const QAction* action = commands_.Action(name.toString().toStdString());
      const bool shown = action && action->isVisible();
      control->setVisible(shown);
      any = any || shown;
    }
    g.Widget->setVisible(any && model.BarVisible(g.Group));
    // Runs after the controls have been shown or hidden, since it packs the cells by that state.
    PlaceControls(g);
    // Captions change with the state: the group's cells take their new widths.
    for (QLayout* layout : g.Widget->findChildren<QLayout*>()) layout->invalidate();
    if (g.Widget->layout()) g.Widget->layout()->invalidate();
  }
  // The fit comes after visibility and captions are settled, because it leaves out hidden groups
  // and measures the rest.
  FitGroups();
  // If the current tab has just been hidden, the first visible one takes over. With none visible
  // the index stays as it is.
  if (tabs_->currentIndex() >= 0 && !tabs_->isTabVisible(tabs_->currentIndex()))
    for (int i = 0; i < tabs_->count(); ++i)
      if (tabs_->isTabVisible(i)) {
        tabs_->setCurrentIndex(i);
        break;
      }
}

}  // namespace ky
