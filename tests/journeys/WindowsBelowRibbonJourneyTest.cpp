// Every window a command of the ribbon or the menus opens stands below the ribbon and whole on
// the screen: each command a user can press with a case open in Run mode is pressed once; the
// windows of their own it shows (a modeless window, a modal dialog while it waits) are measured
// against the ribbon the main window shows and the screen's available area. Commands that open
// only a file dialog, or that change the program's mode, are counted apart. Docked and with
// floating windows, on the 1280x800 screen of the training rooms. Every text such a window
// shows, on its shown page and on each page behind its tabs (a label's, a button's, a check
// box's, a group's title, a tab's, a column heading of a table, tree or list, an item of a
// tree, list or table in view that its view would shorten), has the room its text takes by
// its font.
#include "journeys/JourneyTestCase.h"
#include "journeys/ReachableCommands.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QListWidget>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextDocument>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "grids/forms/KyStringGridView.h"
#include "grids/stringgrid/KyStringGrid.h"

namespace ky {
namespace windows_below_ribbon_journey {

// Commands pressed apart from the table's walk: they end the program or the case, change its
// mode or start a run that goes on by itself (each has a journey of its own).
const std::map<std::string, std::string> kNotPressed = {
    {"ExitProgram1", "ends the program"},
    {"dxBarFloatingWindows", "the window mode (the floating journeys)"},
    {"dxBarBtnRunMode", "the program's mode"},
    {"dxBarBtnEditMode", "the program's mode"},
    {"Play1", "Solve and Animate runs until stopped (the trainee day's journey)"},
    {"dxBarBtnTakeNimPractice", "the study of a training project (the trainee day's journey)"},
    {"dxBarBtnTakeNimTest", "the test of a training project (the trainee day's journey)"},
    {"dxbbtnDoRun", "a timed run that goes on by itself (the time-step journeys)"},
};

// A text shown narrower (or, wrapped, lower) than it takes.
struct TCutText {
  std::string Window;
  std::string Widget;  // its class and name
  std::string Text;
  int Needs = 0;
  int Room = 0;
};

std::string Described(const QWidget& w) {
  return std::string(w.metaObject()->className()) + (w.objectName().isEmpty() ? "" : " " + w.objectName().toStdString());
}

// The width the text takes by the widget's font, its mnemonic's & not drawn.
int TextWidth(const QWidget& w, const QString& text, bool mnemonic = true) {
  return w.fontMetrics().size(mnemonic ? Qt::TextShowMnemonic : 0, text).width();
}

// The size hints Qt keeps for its views' own use: a header section's by its contents, a view's
// item style.
struct TOpenHeader : QHeaderView {
  using QHeaderView::sectionSizeFromContents;
};
struct TOpenView : QAbstractItemView {
  using QAbstractItemView::initViewItemOption;
};

// The headings of a view's columns shown (hidden sections aside): each within its section, as
// the grids of the program paint them (wrapped lines beside the sort triangle and the key
// tag, the lines within the header's height) or as the style lays out a plain header.
template <class Note>
void NoteHeadings(const QHeaderView& header, const Note& note) {
  const QAbstractItemModel* model = header.model();
  if (!model || header.orientation() != Qt::Horizontal) return;
  auto* grid = qobject_cast<const TKyGridHeaderView*>(&header);
  for (int section = 0; section < header.count(); ++section) {
    const int width = header.sectionSize(section);
    if (header.isSectionHidden(section) || width <= 0) continue;
    if (grid) {
      const TKyGridHeaderView::THeading heading = grid->Heading(section, width);
      const QString text = heading.Lines.join(QLatin1Char(' '));
      if (text.trimmed().isEmpty()) continue;
      int widest = 0;
      for (const QString& line : heading.Lines) widest = std::max(widest, header.fontMetrics().horizontalAdvance(line));
      note(header, text, widest, heading.Room);
      if (heading.Lines.size() > 1)
        note(header, text + " (its lines)", header.fontMetrics().lineSpacing() * static_cast<int>(heading.Lines.size()),
             header.height());
    } else {
      const QString text = model->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString();
      if (text.trimmed().isEmpty()) continue;
      note(header, text, (header.*&TOpenHeader::sectionSizeFromContents)(section).width(), width);
    }
  }
}

// The texts of the items in view of a view that shortens a text too long for its place (the
// program's grids clip their cells and widen their columns to what is in view): each item's
// size as its delegate lays it out against the place the view gives it, in every column shown.
template <class Note>
void NoteItems(QAbstractItemView& view, const Note& note) {
  const QAbstractItemModel* model = view.model();
  if (!model || view.textElideMode() == Qt::ElideNone || qobject_cast<TKyStringGridView*>(&view)) return;
  QStyleOptionViewItem option;
  (view.*&TOpenView::initViewItemOption)(&option);
  const QRect shown = view.viewport()->rect();
  auto noteRow = [&](const QModelIndex& first) {
    for (int column = 0; column < model->columnCount(first.parent()); ++column) {
      const QModelIndex index = first.siblingAtColumn(column);
      const QString text = index.data(Qt::DisplayRole).toString();
      const QRect place = view.visualRect(index);
      if (text.trimmed().isEmpty() || place.width() <= 0) continue;
      QStyleOptionViewItem item = option;
      item.rect = place;
      note(view, text, view.itemDelegateForIndex(index)->sizeHint(item, index).width(), place.width());
    }
  };
  auto inView = [&](const QModelIndex& index) {
    const QRect place = view.visualRect(index);
    return place.bottom() >= shown.top() && place.top() <= shown.bottom();
  };
  if (auto* tree = qobject_cast<QTreeView*>(&view)) {
    for (QModelIndex index = tree->indexAt(QPoint(0, 0)); index.isValid() && inView(index); index = tree->indexBelow(index))
      noteRow(index);
    return;
  }
  for (int row = 0; row < model->rowCount(view.rootIndex()); ++row) {
    const QModelIndex index = model->index(row, 0, view.rootIndex());
    if (inView(index)) noteRow(index);
  }
}

// Each text the window shows now whose widget gives it less room than it takes, measured as
// the style lays out each kind: a label's contents, a push button's, a check box's or radio
// button's text beside its indicator, a group's title within its frame, a tab's text beside
// its padding and a tab wholly within its bar.
std::vector<TCutText> CutTexts(QWidget& window, int& measured) {
  std::vector<TCutText> cut;
  const std::string title = window.windowTitle().toStdString();
  auto note = [&](const QWidget& w, const QString& text, int needs, int room) {
    ++measured;
    if (needs > room) cut.push_back({title, Described(w), text.toStdString(), needs, room});
  };
  QList<QWidget*> widgets = window.findChildren<QWidget*>();
  widgets.prepend(&window);
  for (QWidget* w : widgets) {
    if (!w->isVisible() || w->width() <= 0 || w->height() <= 0) continue;
    if (auto* label = qobject_cast<QLabel*>(w)) {
      const QString text = label->text();
      if (text.isEmpty()) continue;
      const bool rich = label->textFormat() == Qt::RichText ||
                        (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
      if (label->wordWrap()) {
        // A wrapped text takes the height its width leaves it.
        note(*label, text, label->heightForWidth(label->width()), label->height());
        continue;
      }
      QRect room = label->contentsRect().adjusted(label->margin(), 0, -label->margin(), 0);
      int indent = label->indent();
      if (indent < 0 && label->frameWidth() > 0) indent = label->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2;
      if (indent > 0 && (label->alignment() & (Qt::AlignLeft | Qt::AlignRight))) room.setWidth(room.width() - indent);
      int needs = 0;
      if (rich) {
        QTextDocument document;
        document.setDefaultFont(label->font());
        document.setDocumentMargin(0);
        document.setHtml(text);
        needs = static_cast<int>(document.idealWidth() + 0.5);
      } else {
        needs = TextWidth(*label, text, label->buddy() != nullptr);
      }
      note(*label, text, needs, room.width());
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      const QString text = button->text();
      if (text.isEmpty()) continue;
      QStyleOptionButton option;
      option.initFrom(button);
      option.text = text;
      option.icon = button->icon();
      option.iconSize = button->iconSize();
      const int icon = option.icon.isNull() ? 0 : option.iconSize.width() + 4;
      QStyle::SubElement contents = QStyle::SE_PushButtonContents;
      int indicator = 0;
      if (auto* push = qobject_cast<QPushButton*>(button)) {
        if (push->isFlat()) option.features |= QStyleOptionButton::Flat;
        if (push->isDefault()) option.features |= QStyleOptionButton::DefaultButton;
        if (push->menu()) {
          option.features |= QStyleOptionButton::HasMenu;
          indicator = button->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, button);
        }
      } else if (qobject_cast<QCheckBox*>(button)) {
        contents = QStyle::SE_CheckBoxContents;
      } else if (qobject_cast<QRadioButton*>(button)) {
        contents = QStyle::SE_RadioButtonContents;
      } else {
        continue;  // tool buttons show their icons
      }
      const QRect room = button->style()->subElementRect(contents, &option, button);
      note(*button, text, TextWidth(*button, text) + icon, room.width() - indicator);
    } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
      const QString text = box->title();
      if (text.isEmpty()) continue;
      const int margin = box->isFlat() ? 0 : 8;
      int check = 0;
      if (box->isCheckable())
        check = box->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, box) +
                box->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, box);
      note(*box, text, TextWidth(*box, text) + check, box->width() - 2 * margin);
    } else if (auto* bar = qobject_cast<QTabBar*>(w)) {
      const int padding = bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, bar);
      for (int i = 0; i < bar->count(); ++i) {
        const QString text = bar->tabText(i);
        if (!bar->isTabVisible(i) || text.isEmpty()) continue;
        const QRect tab = bar->tabRect(i);
        int beside = bar->tabIcon(i).isNull() ? 0 : bar->iconSize().width() + 4;
        for (auto side : {QTabBar::LeftSide, QTabBar::RightSide})
          if (const QWidget* b = bar->tabButton(i, side); b && b->isVisible()) beside += b->width();
        const bool vertical = bar->shape() == QTabBar::RoundedWest || bar->shape() == QTabBar::RoundedEast ||
                              bar->shape() == QTabBar::TriangularWest || bar->shape() == QTabBar::TriangularEast;
        note(*bar, text, TextWidth(*bar, text) + beside + padding, vertical ? tab.height() : tab.width());
        // A tab past its bar's end is whole behind the bar's scroll buttons, which bring it in.
      }
    } else if (auto* header = qobject_cast<QHeaderView*>(w)) {
      NoteHeadings(*header, note);
    } else if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
      NoteItems(*view, note);
    }
  }
  return cut;
}

struct TSeen {
  std::string Command;
  std::string Title;
  std::string Class;
  QRect Frame;
  QSize Least;  // the least size of its frame
};

// Docked (the windows of the case in the work area) and floating (every window of its own
// below the main window's strip).
class WindowsBelowRibbonJourney : public test::JourneyTestCase, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    JourneyTestCase::SetUp();
    window_->showMaximized();
    QApplication::processEvents();
  }
  // The windows of their own shown now (the main window's MDI children and popups aside).
  std::set<QWidget*> ShownWindows() const {
    std::set<QWidget*> shown;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w == window_.get() || !w->isVisible() || !w->isWindow()) continue;
      const Qt::WindowType type = w->windowType();
      if (type == Qt::Window || type == Qt::Dialog || type == Qt::Tool) shown.insert(w);
    }
    return shown;
  }
  // The window's place, and its picture for a look afterwards.
  void Measure(const std::string& command, QWidget& w) {
    const QSize frame = w.frameGeometry().size() - w.geometry().size();
    seen_.push_back({command, w.windowTitle().toStdString(), w.metaObject()->className(), w.frameGeometry(),
                     w.minimumSizeHint().expandedTo(w.minimumSize()) + frame});
    const std::filesystem::path folder = test::TestFolder() / "windows_below_ribbon";
    std::filesystem::create_directories(folder);
    w.grab().save(QString::fromStdString((folder / (command + ".png")).string()));
    Read(command, w);
  }
  // The window's texts; a window opened again (by another command) counts once.
  // Each page of its shown tabs is read, shown in turn.
  void Read(const std::string& command, QWidget& w) {
    ++read_;
    reading_ = true;
    ReadShown(command, w);
    std::vector<QPointer<QTabWidget>> tabs;
    for (QTabWidget* t : w.findChildren<QTabWidget*>())
      if (t->isVisible()) tabs.emplace_back(t);
    for (const QPointer<QTabWidget>& t : tabs) {
      if (!t) continue;
      const int shown = t->currentIndex();
      for (int i = 0; i < t->count() && t; ++i) {
        if (i == shown || !t->isTabVisible(i) || !t->isTabEnabled(i)) continue;
        t->setCurrentIndex(i);
        QApplication::processEvents();
        ++pages_;
        ReadShown(command, w);
      }
      if (t) t->setCurrentIndex(shown);
    }
    reading_ = false;
  }
  void ReadShown(const std::string& command, QWidget& w) {
    for (TCutText& c : CutTexts(w, texts_)) {
      const std::string key = c.Window + "|" + c.Widget + "|" + c.Text;
      if (cut_.count(key)) continue;
      c.Window += " (" + command + ")";
      cut_.emplace(key, std::move(c));
    }
  }
  std::vector<TSeen> seen_;
  std::map<std::string, TCutText> cut_;
  int read_ = 0, pages_ = 0, texts_ = 0;
  bool reading_ = false;  // a modal dialog's pages are shown in turn
};

TEST_P(WindowsBelowRibbonJourney, EveryWindowARibbonCommandOpensStandsBelowTheRibbonWholeOnScreen) {
  const bool floating = GetParam();
  // The program starts in the window mode it last had; the journey starts docked.
  if (window_->FloatingWindows()) {
    window_->SwitchFloatingWindows();
    window_->showMaximized();
  }
  ASSERT_FALSE(window_->FloatingWindows());
  ASSERT_TRUE(OpenSharedCase("cases/raw/mp_case14_v33.raw"));
  ASSERT_TRUE(Press("dxBarBtnRunMode"));
  if (floating) {
    ASSERT_TRUE(Press("dxBarFloatingWindows"));
    ASSERT_TRUE(window_->FloatingWindows());
  }
  const QWidget* ribbon = window_->menuWidget();
  ASSERT_NE(ribbon, nullptr);
  // Floating, the main window is the strip of its ribbon, bars and status bar.
  const int ribbonBottom =
      floating ? window_->frameGeometry().bottom() + 1 : ribbon->mapToGlobal(QPoint(0, ribbon->height())).y();
  const QRect screen = window_->screen()->availableGeometry();
  ASSERT_GT(ribbonBottom, screen.top());
  // The program's smallest screen is the training rooms' 1280x800 (CTest runs the journey on it).
  if (screen.width() < 1280 || screen.height() < 800) GTEST_SKIP() << "a screen below 1280x800";

  // A modal dialog is measured while it waits, then refused; a file dialog only counted.
  std::string pressing;
  std::set<std::string> fileDialogs;
  int modals = 0;
  QTimer watch;
  watch.setInterval(30);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (reading_) return;
    QWidget* modal = QApplication::activeModalWidget();
    auto* dialog = qobject_cast<QDialog*>(modal);
    if (!dialog || !dialog->isVisible()) return;
    if (qobject_cast<QFileDialog*>(dialog)) {
      fileDialogs.insert(pressing);
    } else {
      ++modals;
      Measure(pressing, *dialog);
    }
    dialog->reject();
  });
  watch.start();

  const std::set<std::string> pressable = test::PressableCommandsNow(*window_);
  int pressed = 0, skipped = 0, inWorkArea = 0;
  for (const std::string& name : pressable) {
    const TKyCommandData* command = window_->Commands().Data().FindCommand(name);
    ASSERT_NE(command, nullptr);
    if (command->Kind != TKyCommandKind::Button && command->Kind != TKyCommandKind::Check) continue;
    if (kNotPressed.count(name)) {
      ++skipped;
      continue;
    }
    QAction* action = window_->Command(name);
    // An earlier command may have changed what is enabled.
    window_->UpdateRibbonState(0, true);
    if (!action || !action->isEnabled()) continue;
    SCOPED_TRACE(name);
    const std::set<QWidget*> before = ShownWindows();
    const int subWindows = static_cast<int>(window_->MdiArea()->subWindowList().size());
    pressing = name;
    ++pressed;
    action->trigger();
    RunUntil([] { return false; }, 0.1);
    for (QWidget* w : ShownWindows())
      if (!before.count(w)) Measure(name, *w);
    // A window in the work area stands whole in it.
    const QList<QMdiSubWindow*> opened = window_->MdiArea()->subWindowList();
    const QRect area(window_->MdiArea()->viewport()->mapToGlobal(QPoint(0, 0)), window_->MdiArea()->viewport()->size());
    for (int i = subWindows; i < static_cast<int>(opened.size()); ++i) {
      ++inWorkArea;
      Read(name, *opened[i]);
      opened[i]->grab().save(QString::fromStdString((test::TestFolder() / (name + "_work_area.png")).string()));
      const QRect frame(opened[i]->mapToGlobal(QPoint(0, 0)), opened[i]->size());
      EXPECT_TRUE(area.contains(frame)) << name << " opens \"" << opened[i]->windowTitle().toStdString() << "\" at "
                                        << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height()
                                        << " in the work area " << area.width() << "x" << area.height();
    }
    // What the command opened closes again, so that every command starts from the case.
    for (QWidget* w : ShownWindows())
      if (!before.count(w)) w->close();
    const QList<QMdiSubWindow*> frames = window_->MdiArea()->subWindowList();
    for (int i = static_cast<int>(frames.size()) - 1; i >= subWindows; --i) frames[i]->close();
    if (command->Kind == TKyCommandKind::Check && action->isChecked() && action->isEnabled()) action->trigger();
    RunUntil([] { return false; }, 0.05);
    ASSERT_TRUE(window_->isVisible());
    ASSERT_NE(GetPowerSystem(), nullptr) << "the case went with " << name;
  }
  watch.stop();

  int below = 0;
  const QRect room(screen.left(), ribbonBottom, screen.width(), screen.bottom() + 1 - ribbonBottom);
  for (const TSeen& s : seen_) {
    // Whole below the ribbon, and no window needs more room than there is there.
    EXPECT_TRUE(s.Least.width() <= room.width() && s.Least.height() <= room.height())
        << s.Command << " opens " << s.Class << " \"" << s.Title << "\" whose least size " << s.Least.width() << "x"
        << s.Least.height() << " is larger than the room below the ribbon " << room.width() << "x" << room.height();
    const bool whole = room.contains(s.Frame);
    below += whole ? 1 : 0;
    EXPECT_TRUE(whole) << s.Command << " opens " << s.Class << " \"" << s.Title << "\" at " << s.Frame.x() << ","
                       << s.Frame.y() << " " << s.Frame.width() << "x" << s.Frame.height() << " (the ribbon ends at "
                       << ribbonBottom << ", the screen " << screen.width() << "x" << screen.height() << ", its least "
                       << s.Least.width() << "x" << s.Least.height() << ")";
  }
  std::ostringstream cutList;
  for (const auto& [key, c] : cut_)
    cutList << "\n  " << c.Window << ": " << c.Widget << " \"" << c.Text << "\" takes " << c.Needs << " px, has " << c.Room;
  EXPECT_TRUE(cut_.empty()) << cut_.size() << " texts cut:" << cutList.str();
  std::cout << (floating ? "floating: " : "docked: ") << "commands pressed " << pressed << ", not pressed " << skipped << ", file dialogs " << fileDialogs.size()
            << ", windows measured " << seen_.size() << " (modal " << modals << "), below the ribbon " << below << ", windows read " << read_ << " (and " << pages_ << " pages behind their tabs), texts measured " << texts_ << ", cut " << cut_.size()
            << ", in the work area " << inWorkArea << "\n";
  EXPECT_GT(pressed, 100);
  EXPECT_GT(seen_.size(), 20U);
}

// A grid of no records.
class THeadingGrid : public TKyStringGrid {
 public:
  THeadingGrid() : TKyStringGrid(75, nullptr) {}
  const TKyObjectClass* GetRecordClass() const override { return nullptr; }
  std::vector<TKyObject*> SourceRecords() override { return {}; }
};

// The check sees each kind of text cut where its widget is narrower than the text, and none
// where the layout gives it its room.
TEST(WindowTextsCut, EachKindOfTextIsFoundCutOnlyWhereItsWidgetIsTooNarrow) {
  const QString text = QStringLiteral("Transfer Present State to Power Flow");
  struct TKind {
    const char* Name;
    std::function<QWidget*(QWidget*)> Make;
    // A table's column: 40 pixels squeezed, else as wide as its contents.
    std::function<void(QWidget*, bool)> Column;
  };
  auto tableColumn = [](QWidget* w, bool squeezed) {
    auto* table = static_cast<QTableView*>(w);
    if (squeezed) table->setColumnWidth(0, 40);
    else table->resizeColumnToContents(0);
  };
  // A grid of the program's, of one column headed by the text.
  THeadingGrid grid;
  grid.AfterConstruction();
  const std::vector<TKind> kinds = {
      {"label", [&](QWidget* p) { return new QLabel(text, p); }, {}},
      {"rich label", [&](QWidget* p) { return new QLabel("<b>" + text + "</b>", p); }, {}},
      {"wrapped label", [&](QWidget* p) {
         auto* l = new QLabel(text + " " + text + " " + text, p);
         l->setWordWrap(true);
         return l;
       }, {}},
      {"push button", [&](QWidget* p) { return new QPushButton(text, p); }, {}},
      {"check box", [&](QWidget* p) { return new QCheckBox(text, p); }, {}},
      {"radio button", [&](QWidget* p) { return new QRadioButton(text, p); }, {}},
      {"group title", [&](QWidget* p) { return new QGroupBox(text, p); }, {}},
      {"tab", [&](QWidget* p) {
         auto* bar = new QTabBar(p);
         bar->setElideMode(Qt::ElideRight);
         bar->addTab(text);
         bar->addTab(text);
         return bar;
       }, {}},
      {"table heading", [&](QWidget* p) {
         auto* table = new QTableWidget(1, 2, p);
         table->setHorizontalHeaderLabels({text, QString()});
         return table;
       }, tableColumn},
      {"table item", [&](QWidget* p) {
         auto* table = new QTableWidget(1, 2, p);
         table->horizontalHeader()->hide();
         table->setItem(0, 0, new QTableWidgetItem(text));
         return table;
       }, tableColumn},
      {"tree item", [&](QWidget* p) {
         auto* tree = new QTreeWidget(p);
         tree->setHeaderHidden(true);
         auto* top = new QTreeWidgetItem(tree, {QStringLiteral("Steps")});
         new QTreeWidgetItem(top, {text});
         tree->expandAll();
         return tree;
       }, {}},
      {"grid heading", [&](QWidget* p) { return new TKyStringGridView(grid, p); },
       [&](QWidget* w, bool squeezed) {
         grid.SetCell(0, 0, text.toStdString());
         grid.SetColWidth(0, squeezed ? 40 : grid.MeasureHeadingWidth(0, [w](const std::string& t) {
           return w->fontMetrics().horizontalAdvance(QString::fromStdString(t));
         }));
         static_cast<TKyStringGridView*>(w)->GridStructureChanged();
       }},
  };
  for (const TKind& kind : kinds) {
    SCOPED_TRACE(kind.Name);
    for (const bool squeezed : {false, true}) {
      QWidget window;
      window.setWindowTitle(QString::fromLatin1(kind.Name));
      auto* layout = new QVBoxLayout(&window);
      QWidget* w = kind.Make(&window);
      layout->addWidget(w);
      if (kind.Column) {
        window.resize(800, 300);
        window.show();
        QApplication::processEvents();
        kind.Column(w, squeezed);
      } else if (squeezed) {
        w->setFixedWidth(60);
        if (qobject_cast<QLabel*>(w)) w->setFixedHeight(w->fontMetrics().height());
      } else {
        window.resize(window.sizeHint().expandedTo(QSize(800, 0)));
      }
      window.show();
      QApplication::processEvents();
      int measured = 0;
      const std::vector<TCutText> cut = CutTexts(window, measured);
      EXPECT_GT(measured, 0);
      EXPECT_EQ(cut.empty(), !squeezed) << (cut.empty() ? std::string() : cut.front().Widget + " " + cut.front().Text);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, WindowsBelowRibbonJourney, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& mode) { return mode.param ? "Floating" : "Docked"; });

}  // namespace windows_below_ribbon_journey
}  // namespace ky
