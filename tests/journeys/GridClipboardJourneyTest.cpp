// A record grid's clipboard, pictures and the case as it is now: Ctrl+C and "Copy All" give a
// text (object name, headings as the grid shows them, one line per record) that Ctrl+V and
// the local menu's Paste take back into the grid, the Name column keeping its width; every
// open grid shows the case after a stability run and after a paste in another grid; Save As
// "Bitmap..." and the metafile hold the grid as it shows. Each at the window's full size on
// the screens the tests run on (1280x800, 1920x1080 and 1280x800 at a double pixel ratio).
#include "journeys/JourneyTestCase.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>

#include "case/PowerSystem.h"
#include "foundation/StringClass.h"
#include "grids/CaseInfoDisplays.h"
#include "grids/forms/KyStringGridView.h"
#include "grids/stringgrid/KyStringGrid.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "objects/SGFieldList.h"
#include "options/SolutionOptions.h"
#include "stability/forms/TSMainForm.h"
#include "support/TestLogSinks.h"
#include "ui/LogSink.h"

namespace ky {
namespace grid_clipboard_journey {

namespace fs = std::filesystem;

std::string Trimmed(const std::string& text) { return std::string(TrimBlankView(std::string_view(text))); }

// The enhanced metafile's header (bounds in device pixels, frame in hundredths of a
// millimetre) and the texts of its text records with their reference points.
struct TEmfPicture {
  bool WellFormed = false;
  std::int32_t Bounds[4] = {}, Frame[4] = {};
  struct TText {
    std::u16string Text;
    int X = 0, Y = 0;
  };
  std::vector<TText> Texts;
};

TEmfPicture ReadEmf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  TEmfPicture read;
  const auto i32 = [&](std::size_t at) {
    std::int32_t v = 0;
    if (at + 4 <= bytes.size()) std::memcpy(&v, bytes.data() + at, 4);
    return v;
  };
  if (bytes.size() < 88 || i32(0) != 1) return read;
  for (int k = 0; k < 4; ++k) {
    read.Bounds[k] = i32(8 + 4 * static_cast<std::size_t>(k));
    read.Frame[k] = i32(24 + 4 * static_cast<std::size_t>(k));
  }
  std::size_t at = 0;
  while (at + 8 <= bytes.size()) {
    const auto type = static_cast<std::uint32_t>(i32(at)), size = static_cast<std::uint32_t>(i32(at + 4));
    if (size < 8 || size % 4 != 0 || at + size > bytes.size()) return read;
    if (type == 84) {  // the wide text record: its reference point, count and string
      const auto count = static_cast<std::uint32_t>(i32(at + 44)), offset = static_cast<std::uint32_t>(i32(at + 48));
      if (offset + 2ULL * count <= size) {
        TEmfPicture::TText text{std::u16string(count, u'\0'), i32(at + 36), i32(at + 40)};
        std::memcpy(text.Text.data(), bytes.data() + at + offset, 2ULL * count);
        read.Texts.push_back(text);
      }
    }
    at += size;
  }
  read.WellFormed = at == bytes.size();
  return read;
}

class GridClipboardJourney : public test::JourneyTestCase {
 protected:
  void SetUp() override {
    JourneyTestCase::SetUp();
    window_->showMaximized();
    QApplication::processEvents();
  }

  // "Bus Records" (Case Information), opened as a click opens it: the grid view of its window.
  TKyStringGridView* OpenBusRecords() {
    if (!Press("BusRecords1")) return nullptr;
    QMdiSubWindow* frame = window_->MdiArea()->activeSubWindow();
    if (!frame || !frame->widget()) return nullptr;
    auto* view = frame->widget()->findChild<TKyStringGridView*>();
    if (view) view->setFocus();
    QApplication::processEvents();
    return view;
  }
  // The grid's window stands whole in the work area, its view in its window.
  void ExpectInView(const TKyStringGridView& view) {
    const QWidget* placed = view.window();
    for (const QWidget* w = &view; w; w = w->parentWidget())
      if (qobject_cast<const QMdiSubWindow*>(w)) placed = w;
    if (const auto* frame = qobject_cast<const QMdiSubWindow*>(placed)) {
      const QRect area(QPoint(), window_->MdiArea()->viewport()->size());
      EXPECT_TRUE(area.contains(frame->geometry())) << frame->x() << "," << frame->y() << " " << frame->width()
                                                    << "x" << frame->height();
    } else {
      EXPECT_TRUE(placed->screen()->availableGeometry().contains(placed->frameGeometry()));
    }
    EXPECT_TRUE(view.isVisible());
    EXPECT_GT(view.viewport()->width(), 300);
  }
  static int ColumnOf(const TKyStringGrid& grid, const char* header) {
    for (int c = 1; c < grid.ColCount(); ++c)
      if (Trimmed(grid.Cell(0, c)) == header) return c;
    return -1;
  }
  static int RowOfNumber(TKyStringGrid& grid, int number) {
    for (int r = 1; r < grid.RowCount(); ++r)
      if (Trimmed(grid.CellText(r, 1)) == std::to_string(number)) return r;
    return -1;
  }
  // Every name the view shows in the column fits its cell whole.
  static void ExpectWholeTexts(TKyStringGridView& view, int column) {
    TKyStringGrid& grid = view.Grid();
    const QFontMetrics metrics(view.font());
    const int rows = std::min(grid.RowCount() - 1, 20);
    for (int r = 1; r <= rows; ++r) {
      const QString text = QString::fromStdString(Trimmed(grid.CellText(r, column)));
      EXPECT_LE(metrics.horizontalAdvance(text), view.columnWidth(column)) << text.toStdString();
    }
  }
  // The local menu of a cell as a right click opens it: the item of the key (its caption and
  // whether it is enabled), pressed when Press is set.
  static bool LocalMenuItem(TKyStringGridView& view, int col, int row, const char* key, QString* caption, bool press) {
    view.Grid().RightMouseDown(col, row);
    std::unique_ptr<QMenu> menu(view.BuildLocalMenu(nullptr));
    for (QAction* action : menu->findChildren<QAction*>()) {
      if (action->objectName() != QLatin1String(key)) continue;
      if (caption) *caption = action->text();
      if (press && action->isEnabled()) action->trigger();
      QApplication::processEvents();
      return action->isEnabled();
    }
    ADD_FAILURE() << "no item " << key;
    return false;
  }
};

// Bus 2's Number to Nom kV copied with Ctrl+C, and the whole grid with "Copy All": the
// headings are the grid's own captions, and Ctrl+V and the menu's Paste (enabled, with no
// reason shown) write the copied values back over later edits; the Name column keeps its
// width. Every grid of the case information displays reads the headings its copy writes as
// its own columns.
TEST_F(GridClipboardJourney, PasteTakesWhatTheGridsOwnCopyGives) {
  ASSERT_TRUE(OpenSharedCase("cases/raw/mp_case118_v33.raw"));
  TPowerSystem* ps = GetPowerSystem();
  TKyStringGridView* view = OpenBusRecords();
  ASSERT_NE(view, nullptr);
  TKyStringGrid& grid = view->Grid();
  ExpectInView(*view);
  const int number = ColumnOf(grid, "Number"), name = ColumnOf(grid, "Name"), kv = ColumnOf(grid, "Nom kV");
  ASSERT_EQ(number, 1);
  ASSERT_GT(name, number);
  ASSERT_GT(kv, name);
  const int row = RowOfNumber(grid, 2);
  ASSERT_GT(row, 0);
  TBus* bus2 = ps->GetBusByNumber(2);
  ASSERT_NE(bus2, nullptr);
  const std::string original = bus2->GetName();
  const int nameWidth = view->columnWidth(name);
  ExpectWholeTexts(*view, name);

  grid.SetSelection({number, row, kv, row});
  QTest::keyClick(view->viewport(), Qt::Key_C, Qt::ControlModifier);
  const std::vector<std::string> lines = [] {
    std::vector<std::string> out;
    for (const QString& line : QApplication::clipboard()->text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
      out.push_back(line.toStdString());
    return out;
  }();
  ASSERT_EQ(lines.size(), 3U);
  EXPECT_EQ(lines[0], grid.PasteID());
  std::string captions;
  for (int c = number; c <= kv; ++c) captions += (c > number ? "\t" : "") + Trimmed(grid.Cell(0, c));
  EXPECT_EQ(lines[1], captions);  // captions, not variable names
  EXPECT_EQ(lines[2].substr(0, 2), "2\t");

  // The menu offers the paste; Ctrl+V writes the copied name over a later edit.
  QString caption;
  EXPECT_TRUE(LocalMenuItem(*view, name, row, "KYS_PMI_Paste", &caption, false));
  EXPECT_FALSE(caption.contains('(')) << caption.toStdString();
  bus2->SetName("Edited");
  test::TRecordingLog log;
  IKyLogSink* const formerLog = SetKyLogSink(&log);
  QTest::keyClick(view->viewport(), Qt::Key_V, Qt::ControlModifier);
  SetKyLogSink(formerLog);
  EXPECT_EQ(bus2->GetName(), original);
  EXPECT_FALSE(log.Has("No data pasted")) << (log.lines.empty() ? "" : log.lines.back());
  EXPECT_GE(view->columnWidth(name), nameWidth);
  ExpectWholeTexts(*view, name);
  EXPECT_EQ(Trimmed(grid.CellText(row, name)), original);

  // "Copy All", later edits of five buses, the menu's Paste: every record as copied.
  EXPECT_TRUE(LocalMenuItem(*view, name, row, "KYS_PMI_CopyAll", nullptr, true));
  const QString all = QApplication::clipboard()->text();
  EXPECT_EQ(all.count(QStringLiteral("\r\n")), grid.RecordCount() + 2);
  std::map<int, std::string> names;
  for (int n = 1; n <= 5; ++n) {
    TBus* bus = ps->GetBusByNumber(n);
    ASSERT_NE(bus, nullptr);
    names[n] = bus->GetName();
    bus->SetName("Edited " + std::to_string(n));
  }
  caption.clear();
  EXPECT_TRUE(LocalMenuItem(*view, name, row, "KYS_PMI_Paste", &caption, true));
  for (const auto& [n, was] : names) EXPECT_EQ(ps->GetBusByNumber(n)->GetName(), was) << n;
  EXPECT_GE(view->columnWidth(name), nameWidth);
  ExpectWholeTexts(*view, name);
  ExpectInView(*view);
  Snapshot("grid_paste_copied_" + ScreenName());

  // The family: each grid of the case information displays takes the headings its Copy All
  // writes as its own columns, one by one.
  int grids = 0;
  for (const TKyCaseInfoDisplay* display : CaseInfoDisplays()) {
    if (!display->Create) continue;
    std::unique_ptr<QWidget> form(static_cast<QWidget*>(display->Create(window_.get(), ps, nullptr, nullptr)));
    if (!form) continue;
    for (TKyStringGridView* shown : form->findChildren<TKyStringGridView*>()) {
      TKyStringGrid& g = shown->Grid();
      g.RefreshDisplay();
      if (g.ColCount() < 2 || g.ColCount() > 256 || g.FieldTypeOfColumn(1) == 0) continue;
      const std::optional<std::string> text = g.BuildCopyText(false, false, false, false, 2);
      ASSERT_TRUE(text) << display->Key;
      const std::vector<std::string> copied = [&] {
        std::vector<std::string> out;
        std::string rest = *text;
        for (std::size_t at; (at = rest.find("\r\n")) != std::string::npos; rest.erase(0, at + 2))
          out.push_back(rest.substr(0, at));
        return out;
      }();
      ASSERT_GE(copied.size(), 2U) << display->Key;
      std::vector<std::string> headings, matched;
      for (const QString& h : QString::fromStdString(copied[1]).split('\t'))
        headings.push_back(AsciiUpperText(Trimmed(h.toStdString())));
      g.MatchPasteColumns(headings, matched);
      ASSERT_EQ(g.PasteFields().Count(), static_cast<int>(headings.size())) << display->Key;
      for (int c = g.FirstCopyColumn; c < g.ColCount(); ++c) {
        const TSGFieldTypeBusLoc* field = g.PasteFields().GetField(c - g.FirstCopyColumn);
        if (g.FieldTypeOfColumn(c) == 0 || headings[static_cast<std::size_t>(c - g.FirstCopyColumn)].empty()) continue;
        EXPECT_EQ(field->FieldType, g.FieldTypeOfColumn(c)) << display->Key << " " << headings[c - g.FirstCopyColumn];
        EXPECT_EQ(field->Location, g.GetColumnLocation(c)) << display->Key << " " << headings[c - g.FirstCopyColumn];
      }
      // Its copy pasted back leaves no value behind: the read-only columns hold what they
      // show.
      if (copied.size() > 2 && g.CanEditCells() > 0) {
        test::TRecordingLog dropLog;
        IKyLogSink* const formerDropLog = SetKyLogSink(&dropLog);
        int pasted = 0, notPasted = 0;
        std::u16string reason;
        g.PasteData(true, pasted, notPasted, copied, reason);
        SetKyLogSink(formerDropLog);
        EXPECT_EQ(g.DroppedPasteValues(), 0) << display->Key << ": "
                                              << (dropLog.lines.empty() ? "" : dropLog.lines.front());
      }
      ++grids;
    }
  }
  EXPECT_GT(grids, 40);
}

// A paste says what it did not take. The Loads grid's MW cells of two rows copied without
// their key columns and pasted over other rows: refused, the Paste item and the log saying
// which columns would name the records. A row with its keys, values changed: the set value
// taken, a read-only value and a value another column of the line overrides named with
// their reasons, and the log claims no success.
TEST_F(GridClipboardJourney, APasteNamesWhatItDidNotTakeAndWhy) {
  ASSERT_TRUE(OpenSharedCase("cases/raw/mp_case118_v33.raw"));
  ASSERT_TRUE(Press("dxBarBtnRunMode"));
  ASSERT_TRUE(Press("SingleSolution1"));
  ASSERT_TRUE(Press("LoadRecords1"));
  QMdiSubWindow* frame = window_->MdiArea()->activeSubWindow();
  ASSERT_TRUE(frame && frame->widget());
  auto* view = frame->widget()->findChild<TKyStringGridView*>();
  ASSERT_NE(view, nullptr);
  TKyStringGrid& grid = view->Grid();
  std::string headings;
  for (int c = 1; c < grid.ColCount(); ++c) headings += Trimmed(grid.Cell(0, c)) + "|";
  const int mw = ColumnOf(grid, "MW"), mva = ColumnOf(grid, "MVA"), smw = ColumnOf(grid, "SMW");
  ASSERT_TRUE(mw > 1 && mva > 1 && smw > 1) << headings;
  // The cells of the MW column alone, pasted over rows 5 and 6.
  grid.SetSelection({mw, 1, mw, 2});
  QTest::keyClick(view->viewport(), Qt::Key_C, Qt::ControlModifier);
  QString caption;
  LocalMenuItem(*view, mw, 5, "KYS_PMI_Paste", &caption, false);
  EXPECT_TRUE(caption.contains(QStringLiteral("(key fields missing)"))) << caption.toStdString();
  test::TRecordingLog log;
  IKyLogSink* const formerLog = SetKyLogSink(&log);
  grid.SetSelection({mw, 5, mw, 6});
  QTest::keyClick(view->viewport(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_TRUE(log.Has("Error: No data pasted. Please check the source. (key fields missing: the text has no column "))
      << (log.lines.empty() ? "" : log.lines.back());
  // Every column of row 1 copied and pasted with values changed.
  grid.SetSelection({1, 1, grid.ColCount() - 1, 1});
  QTest::keyClick(view->viewport(), Qt::Key_C, Qt::ControlModifier);
  const QStringList copied = QApplication::clipboard()->text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  ASSERT_EQ(copied.size(), 3);
  const auto pasteWith = [&](std::initializer_list<std::pair<int, const char*>> changes) {
    QStringList lines = copied;
    QStringList cells = lines[2].split('\t');
    for (const auto& [column, text] : changes) cells[column - 1] = QString::fromLatin1(text);
    lines[2] = cells.join('\t');
    QApplication::clipboard()->setText(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    log.lines.clear();
    QTest::keyClick(view->viewport(), Qt::Key_V, Qt::ControlModifier);
  };
  // SMW set to 99 (MW follows it), MVA (read-only: it follows from MW and Mvar) to 999.
  pasteWith({{smw, "99"}, {mva, "999"}});
  EXPECT_TRUE(log.Has("Warning: 1 value of column \"MVA\" not pasted (the field is read-only): line 3."))
      << (log.lines.empty() ? "" : log.lines.front());
  EXPECT_TRUE(log.Has("Data for 1 records pasted; 1 value not taken (named above)."));
  EXPECT_FALSE(log.Has("successfully"));
  EXPECT_EQ(grid.DroppedPasteValues(), 1);
  EXPECT_EQ(std::stod(Trimmed(grid.CellText(1, smw))), 99);
  EXPECT_EQ(std::stod(Trimmed(grid.CellText(1, mw))), 99);
  // MW set to 77 while the line's SMW (written after it) says 51.
  pasteWith({{mw, "77"}});
  EXPECT_TRUE(log.Has("Warning: 1 value of column \"MW\" not pasted (the record holds 51 once the line is written): line 3."))
      << (log.lines.empty() ? "" : log.lines.front());
  EXPECT_FALSE(log.Has("successfully"));
  // The copy as it was: every value taken.
  pasteWith({});
  EXPECT_TRUE(log.Has("Data for 1 records successfully pasted.")) << (log.lines.empty() ? "" : log.lines.front());
  SetKyLogSink(formerLog);
  Snapshot("grid_paste_named_" + ScreenName());
}

// A grid opened before a stability run shows the run's values (bus 1's generation, as the
// generator holds it and as Gen Records opened afterwards shows it); a name pasted into one
// Bus Records grid shows in a second one at once.
TEST_F(GridClipboardJourney, OpenGridsShowTheCaseAsItIsNow) {
  TPowerSystem* ps = nullptr;
  ASSERT_NO_FATAL_FAILURE(ps = OpenKundurWithDynamics());
  ASSERT_NE(ps, nullptr);
  ASSERT_TRUE(Press("dxBarBtnRunMode"));
  TKyStringGridView* buses = OpenBusRecords();
  ASSERT_NE(buses, nullptr);
  TKyStringGrid& busGrid = buses->Grid();
  const int genMW = ColumnOf(busGrid, "Gen MW");
  ASSERT_GT(genMW, 0);
  const int row1 = RowOfNumber(busGrid, 1);
  ASSERT_GT(row1, 0);
  // The generation at bus 1 in MW as its generators hold it.
  const auto generationAtBus1 = [ps] {
    double mw = 0;
    for (const TGen* gen : ps->Gens())
      if (gen->GetBus() == ps->GetBusByNumber(1)) mw += gen->GetMW(false) * GetSBase();
    return mw;
  };
  const auto shown = [&](TKyStringGrid& grid, int row, int col) { return std::stod(Trimmed(grid.CellText(row, col))); };
  const double before = generationAtBus1();
  EXPECT_NEAR(shown(busGrid, row1, genMW), before, 0.01);

  ASSERT_TRUE(Press("dxBarLargeButtonTransientStability"));
  TTSMainFrm* form = nullptr;
  for (QWidget* open : window_->CaseToolWindows())
    if (auto* f = qobject_cast<TTSMainFrm*>(open)) form = f;
  ASSERT_NE(form, nullptr);
  auto* run = form->findChild<QPushButton*>(QStringLiteral("btnTSRun"));
  ASSERT_NE(run, nullptr);
  run->click();
  ASSERT_TRUE(RunUntil([&] { return std::fabs(generationAtBus1() - before) > 0.01; }, 60));
  const double after = generationAtBus1();
  EXPECT_TRUE(RunUntil([&] { return std::fabs(shown(busGrid, row1, genMW) - after) < 0.01; }, 10))
      << shown(busGrid, row1, genMW) << " shown, " << after << " held";
  form->close();
  QApplication::processEvents();
  ASSERT_TRUE(Press("GeneratorRecords1"));
  QMdiSubWindow* gensFrame = window_->MdiArea()->activeSubWindow();
  ASSERT_NE(gensFrame, nullptr);
  auto* gens = gensFrame->widget()->findChild<TKyStringGridView*>();
  ASSERT_NE(gens, nullptr);
  const int gensMW = ColumnOf(gens->Grid(), "MW");
  ASSERT_GT(gensMW, 0);
  EXPECT_NEAR(shown(gens->Grid(), RowOfNumber(gens->Grid(), 1), gensMW), shown(busGrid, row1, genMW), 0.01);
  gensFrame->close();

  // Two Bus Records grids; a name pasted into the first shows in the second.
  TKyStringGridView* second = OpenBusRecords();
  ASSERT_NE(second, nullptr);
  ASSERT_NE(second, buses);
  TBus* bus10 = ps->GetBusByNumber(10);
  ASSERT_NE(bus10, nullptr);
  const int name = ColumnOf(busGrid, "Name");
  const int row10 = RowOfNumber(second->Grid(), 10);
  ASSERT_GT(row10, 0);
  const int nameWidth = second->columnWidth(name);
  QApplication::clipboard()->setText(
      QString::fromStdString(busGrid.PasteID() + "\r\nNumber\tName\r\n10\tRenamed Ten\r\n"));
  buses->setFocus();
  QTest::keyClick(buses->viewport(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(bus10->GetName(), "Renamed Ten");
  EXPECT_TRUE(RunUntil([&] { return Trimmed(second->Grid().CellText(row10, name)) == "Renamed Ten"; }, 10))
      << second->Grid().CellText(row10, name);
  ExpectInView(*second);
  EXPECT_GE(second->columnWidth(name), nameWidth);
  EXPECT_GE(buses->columnWidth(name), nameWidth);
  ExpectWholeTexts(*second, name);
  ExpectWholeTexts(*buses, name);
  Snapshot("grid_follows_case_" + ScreenName());
}

// Save As > "Bitmap..." asks for the file in its dialog (the bitmap filter shown) and writes
// the grid as it shows, headings and cells without the scroll bars, at the screen's pixel
// ratio; the metafile declares the frame of that picture and holds its texts within it.
TEST_F(GridClipboardJourney, GridPicturesHoldTheGridAsItShows) {
  ASSERT_TRUE(OpenSharedCase("cases/raw/mp_case118_v33.raw"));
  TKyStringGridView* view = OpenBusRecords();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->verticalScrollBar()->isVisible());  // 118 rows do not fit
  const fs::path folder = test::TestFolder() / "grid_pictures";
  fs::create_directories(folder);
  // The save dialog, answered as a user answers it: the file typed, the filter kept or chosen.
  const auto answerSaveDialog = [](const fs::path& file, const char* filter, QString* shownFilter) {
    QTimer::singleShot(0, [file, filter, shownFilter] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      if (shownFilter) *shownFilter = dialog->selectedNameFilter();
      // A filter chosen as a user chooses it, in the dialog's list of file types.
      if (auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")); types && filter)
        for (int i = 0; i < types->count(); ++i)
          if (types->itemText(i).startsWith(QLatin1String(filter))) {
            types->setCurrentIndex(i);
            emit types->activated(i);
            emit types->textActivated(types->itemText(i));
          }
      dialog->selectFile(QString::fromStdString(file.string()));
      QMetaObject::invokeMethod(dialog, "accept");
    });
  };
  const QRect shown = view->ShownGridRect();
  EXPECT_LE(shown.right(), view->verticalScrollBar()->mapTo(view, QPoint(0, 0)).x());
  EXPECT_GT(shown.width(), view->viewport()->width());  // the row headings too

  QString filter;
  answerSaveDialog(folder / "buses", nullptr, &filter);
  EXPECT_TRUE(LocalMenuItem(*view, 2, 1, "KYS_PMI_Bitmap", nullptr, true));
  EXPECT_TRUE(filter.startsWith(QStringLiteral("Bitmap"))) << filter.toStdString();
  const QImage bitmap(QString::fromStdString((folder / "buses.bmp").string()));
  ASSERT_FALSE(bitmap.isNull());
  const qreal ratio = view->devicePixelRatioF();
  EXPECT_EQ(bitmap.width(), std::lround(shown.width() * ratio));
  EXPECT_EQ(bitmap.height(), std::lround(shown.height() * ratio));
  // The grid's own header colour stands in the picture's top row, its cells' below.
  EXPECT_NE(bitmap.pixelColor(bitmap.width() / 2, 2), QColor(Qt::black));

  answerSaveDialog(folder / "buses", "Metafile", nullptr);
  EXPECT_TRUE(LocalMenuItem(*view, 2, 1, "KYS_PMI_Jpeg", nullptr, true));
  const TEmfPicture emf = ReadEmf(folder / "buses.emf");
  ASSERT_TRUE(emf.WellFormed);
  EXPECT_EQ(emf.Frame[0], 0);
  EXPECT_EQ(emf.Frame[1], 0);
  EXPECT_NEAR(emf.Frame[2], shown.width() * 2540.0 / 96, 30.0);
  EXPECT_NEAR(emf.Frame[3], shown.height() * 2540.0 / 96, 30.0);
  // The bounds are the same picture in the device's pixels: the frame's shape.
  const double boundsWidth = emf.Bounds[2] - emf.Bounds[0] + 1, boundsHeight = emf.Bounds[3] - emf.Bounds[1] + 1;
  ASSERT_GT(boundsWidth, 1.0);
  ASSERT_GT(boundsHeight, 1.0);
  EXPECT_NEAR(boundsWidth / boundsHeight, static_cast<double>(emf.Frame[2]) / emf.Frame[3], 0.02);
  // Its texts start inside the picture (a row cut by the bottom edge up to its line's height
  // below it) and span it: the headings from the left to the right.
  ASSERT_FALSE(emf.Texts.empty());
  const int line = QFontMetrics(view->font()).height();
  int right = 0;
  for (const TEmfPicture::TText& text : emf.Texts) {
    EXPECT_GE(text.X, 0);
    EXPECT_LT(text.X, shown.width()) << WideToUTF8(text.Text);
    EXPECT_GE(text.Y, 0);
    EXPECT_LE(text.Y, shown.height() + line) << WideToUTF8(text.Text);
    right = std::max(right, text.X);
  }
  EXPECT_GT(right, shown.width() / 2);
  const std::u16string number = UTF8ToWide(Trimmed(view->Grid().Cell(0, 1)));
  EXPECT_TRUE(std::any_of(emf.Texts.begin(), emf.Texts.end(),
                          [&](const TEmfPicture::TText& t) { return t.Text.find(number) != std::u16string::npos; }));
  ExpectInView(*view);
}

}  // namespace grid_clipboard_journey
}  // namespace ky
