// The main window's commands on screen: one QAction per command of the program's command
// table (with a menu for each submenu and list), bound by name to its handler, and the ribbon
// that shows them: a tab bar whose pages hold the groups of each tab, a quick-access bar and
// the application menu. Everything shown follows the command model (RibbonModel.h); the
// rules write the model and Sync shows it. Further commands join by binding a handler to the
// command's name.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/shell/RibbonModel.h"

class QAction;
class QLabel;
class QMenu;
class QScrollArea;
class QStackedWidget;
class QTabBar;
class QToolBar;
class QToolButton;

namespace ky {

class TKyCommandRegistry : public QObject {
  Q_OBJECT

 public:
  TKyCommandRegistry(TKyRibbonModel& model, QObject* parent);
  ~TKyCommandRegistry() override;

  TKyRibbonModel& Model() { return model_; }
  const TKyRibbonData& Data() const { return model_.Data(); }

  // Null for a name the table does not have.
  QAction* Action(std::string_view name) const;
  // The menu of a submenu or list command; null otherwise.
  QMenu* Menu(std::string_view name) const;
  // The handler the command runs (replaces the earlier one).
  void Bind(std::string_view name, std::function<void()> handler);
  // Whether the command has a handler (a value command: its change handler).
  bool IsBound(std::string_view name) const;
  // A list command: Fill gives its entries when it drops down, Click runs for the chosen
  // entry (its index and text).
  void BindList(std::string_view name, std::function<std::vector<QString>()> fill,
                std::function<void(int, const QString&)> click);
  // A value command (combo, spin or colour): Changed runs with the chosen entry's index (-1
  // for an edit) and text when the user changes it.
  void BindValue(std::string_view name, std::function<void(int, const QString&)> changed);
  // Runs a value command's change handler as a user's change does (keys, scripts, tests).
  void ChangeValue(std::string_view name, int index, const QString& text);
  // Runs every time a command is triggered (before its handler).
  void SetOnAnyCommand(std::function<void(std::string_view)> hook) { onAny_ = std::move(hook); }
  // The command's help context (0 when none).
  int HelpContext(std::string_view name) const;

  // Shows the model: enabled, visibility, down state, caption, hint, texts and lists.
  void Sync();

 private:
  struct TEntry {
    const TKyCommandData* Data = nullptr;
    QAction* Action = nullptr;
    QMenu* Menu = nullptr;
    std::function<void()> Handler;
    std::function<std::vector<QString>()> Fill;
    std::function<void(int, const QString&)> Click;
  };
  TEntry* Find(std::string_view name);
  const TEntry* Find(std::string_view name) const;
  void Triggered(TEntry& entry);
  void FillList(TEntry& entry);

  TKyRibbonModel& model_;
  std::vector<TEntry> entries_;  // in the table's order
  std::map<std::string, std::size_t> index_;
  std::function<void(std::string_view)> onAny_;
  std::uint64_t shownRevision_ = ~0ULL;
};

// The ribbon: tabs with their groups, the quick-access bar and the application menu. The
// commands show their icons beside their captions; as the window narrows, the groups from the
// right end on show their icons alone (a group whose icons do not tell its commands apart
// becomes one button that drops them down instead), then become such a button each, so that
// every group stays in view without scrolling; room left over goes back to the groups from the
// left. A submenu whose commands are all hidden is hidden with them.
class TKyRibbon : public QWidget {
  Q_OBJECT

 public:
  TKyRibbon(TKyCommandRegistry& commands, QWidget* parent);

  QTabBar* TabBar() const { return tabs_; }
  // The tab of a name; -1 when none.
  int TabIndex(std::string_view name) const;
  void SetActiveTab(std::string_view name);
  // The groups of the present tab (false: only the tabs, a minimised ribbon).
  void SetGroupsShown(bool shown);
  bool GroupsShown() const { return groupsShown_; }
  // The quick-access bar below the ribbon (else above it) and its command names.
  void SetQuickAccessBelow(bool below);
  bool QuickAccessBelow() const { return quickBelow_; }
  void SetQuickAccessCommands(const std::vector<std::string>& names);
  std::vector<std::string> QuickAccessCommands() const;
  QToolBar* QuickAccessBar() const { return quick_; }
  QToolButton* ApplicationMenuButton() const { return appButton_; }
  // The group widget of a tab's group; null when the tab does not show it.
  QWidget* Group(std::string_view tab, std::string_view group) const;

  // Tabs, groups and the quick-access bar as the model says.
  void Sync();

  // How a group shows: its commands with captions, with their icons alone, or as one button
  // that drops them down.
  enum class TGroupMode { Full, Small, DropDown };
  // The mode of a tab's group (Full when the tab does not show it).
  TGroupMode GroupMode(std::string_view tab, std::string_view group) const;
  // Chooses the groups' modes so that each tab fits the ribbon's width.
  void FitGroups();

 signals:
  void TabChanged(int index);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct TGroupWidget;
  QWidget* MakeGroup(const TKyRibbonGroupData& group, TGroupWidget& made);
  void SetGroupMode(TGroupWidget& group, TGroupMode mode);
  // The group's visible commands in columns of three, without gaps for hidden ones.
  void PlaceControls(TGroupWidget& group);
  void FixPagesHeight();
  void Relayout();

  TKyCommandRegistry& commands_;
  QTabBar* tabs_ = nullptr;
  QStackedWidget* pages_ = nullptr;
  QToolBar* quick_ = nullptr;
  QToolButton* appButton_ = nullptr;
  QWidget* top_ = nullptr;
  bool groupsShown_ = true;
  bool quickBelow_ = false;
  std::vector<std::string> quickNames_;
  struct TGroupWidget {
    std::string Tab;
    std::string Group;
    QWidget* Widget = nullptr;
    QWidget* Cells = nullptr;        // the commands
    QWidget* CaptionRow = nullptr;   // the caption with its launcher
    QToolButton* DropDown = nullptr; // the group as one button
    TGroupMode Mode = TGroupMode::Full;
    bool IconsTell = true;  // its buttons' icons tell them apart (else it skips Small)
    std::vector<QWidget*> Controls;  // its commands' controls, in order
    std::vector<bool> Placed;        // which of them stand in the grid now
    int Page = 0;
  };
  std::vector<TGroupWidget> groups_;
  bool fitting_ = false;
  int fittedWidth_ = -1;
};

}  // namespace ky
