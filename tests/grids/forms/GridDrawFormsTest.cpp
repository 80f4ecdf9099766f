// The painted grid on the offscreen platform: the colours of the drawing rules in the
// picture (pixel checks), a border drag stored in the layout, the JPEG picture, and the
// Display/Column Options window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QSignalSpy>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QListWidget>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QCheckBox>
#include <QTreeWidget>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <filesystem>
#include <fstream>

#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "grids/EditTestSupport.h"
#include "grids/stringgrid/KyStringGridDraw.h"
#include "grids/forms/GridFrontEnd.h"
#include "grids/forms/GridOptionsDialog.h"
#include "grids/forms/KyGridContainerForm.h"
#include "grids/forms/KyStringGridView.h"
#include "grids/forms/TableFormatDialog.h"
#include "support/TestTempPath.h"
#include "ui/forms/JpegOptions.h"
#include "objects/forms/ColorKeyForm.h"
#include "options/CaseInfoOptions.h"

namespace ky {
namespace grid_draw_forms_test {

using namespace grid_edit_support;
using grid_test_support::TGridEnvironment;

constexpr TKyColor kContour = 0x0000C000;  // green

// A record at its limit in the voltage column.
class TLimitRecord : public TEditRecord {
 public:
  using TEditRecord::TEditRecord;
  bool IsFieldAtLimit(std::uint16_t fieldType, int) const override { return fieldType == kVolt; }
};

// A grid whose angle column is contoured.
class TContourGrid : public TEditGrid {
 public:
  using TEditGrid::TEditGrid;
  int GetCellColor(int col, int row) const override {
    return row >= 1 && FieldTypeOfColumn(col) == kAngle ? static_cast<int>(kContour) : -1;
  }
};

QColor Q(TKyColor c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// Whether some pixel of the rectangle is within a small distance of the colour.
bool HasColour(const QImage& image, const QRect& rect, TKyColor colour, int tolerance = 40) {
  const QColor want = Q(colour);
  for (int y = rect.top(); y <= rect.bottom(); ++y)
    for (int x = rect.left(); x <= rect.right(); ++x) {
      const QColor got = image.pixelColor(x, y);
      if (std::abs(got.red() - want.red()) + std::abs(got.green() - want.green()) +
              std::abs(got.blue() - want.blue()) <=
          tolerance)
        return true;
    }
  return false;
}

class GridDrawFormsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    model_.Add(1, "One", 1.01);
    model_.records.push_back(std::make_unique<TLimitRecord>(2, "Two", 1.02));
    model_.records.back()->color = 255;
    model_.Add(3, "Three", 1.03);
    grid_ = std::make_unique<TContourGrid>(&model_);
    grid_->AfterConstruction();
    grid_->RefreshData();
  }
  // The rectangle of a data cell (grid row >= 1) in the view's picture.
  QRect CellRect(TKyStringGridView& view, int col, int row) {
    const QRect r = view.visualRect(view.model()->index(row - 1, col));
    return r.translated(view.viewport()->mapTo(&view, QPoint(0, 0))).adjusted(2, 2, -2, -2);
  }
  QRect HeaderRect(TKyStringGridView& view, int col) {
    QHeaderView* h = view.horizontalHeader();
    const QRect r(h->sectionViewportPosition(col), 0, h->sectionSize(col), h->height());
    return r.translated(h->viewport()->mapTo(&view, QPoint(0, 0))).adjusted(2, 2, -2, -2);
  }

  TGridEnvironment environment_;
  TInstalledFrontEnd installed_;
  TEditModel model_;
  std::unique_ptr<TContourGrid> grid_;
};

TEST_F(GridDrawFormsTest, ThePictureShowsTheColoursOfEachCellKind) {
  TKyStringGridView view(*grid_);
  view.resize(760, 160);
  view.show();
  const int colour = grid_->Column(kColor);
  view.setCurrentIndex(view.model()->index(1, colour));
  QApplication::processEvents();
  const QImage image = view.grab().toImage();
  if (const char* folder = std::getenv("KY_RENDER_DIR"); folder && *folder)
    image.save(QString::fromStdString((std::filesystem::path(folder) / "grid_cells.png").string()));
  auto option = [](std::int32_t value) { return KyResolveColor(value); };
  // Enterable text, toggle text, limit text.
  EXPECT_TRUE(HasColour(image, CellRect(view, grid_->Column(kVolt), 1), option(TKyCaseInfoOptions::getCaseInfoEnterColor())));
  EXPECT_TRUE(HasColour(image, CellRect(view, grid_->Column(KyFieldTypeSelected), 1),
                        option(TKyCaseInfoOptions::getCaseInfoToggleColor())));
  EXPECT_TRUE(HasColour(image, CellRect(view, grid_->Column(kVolt), 2), option(TKyCaseInfoOptions::getCaseInfoLimitColor())));
  EXPECT_FALSE(HasColour(image, CellRect(view, grid_->Column(kVolt), 2), option(TKyCaseInfoOptions::getCaseInfoEnterColor()), 10));
  // The contoured column's background; the colour field filled red, framed in its contrast.
  EXPECT_TRUE(HasColour(image, CellRect(view, grid_->Column(kAngle), 3), kContour, 0));
  const QRect red = CellRect(view, colour, 2);
  EXPECT_EQ(image.pixelColor(red.center()), Q(0x000000FF));
  EXPECT_TRUE(HasColour(image, red.adjusted(-2, -2, 2, 2), 0x00FFFF00, 0));
  // The key column's header and the selected column's header.
  EXPECT_TRUE(HasColour(image, HeaderRect(view, grid_->Column(kNumber)), KyKeyFieldHeaderColor(), 0));
  EXPECT_TRUE(HasColour(image, HeaderRect(view, colour), KySelectedHeaderColor, 0));
}

// What the model answers for a cell's colours and alignment is what the picture shows.
TEST_F(GridDrawFormsTest, TheModelAnswersTheColoursAndAlignmentThatArePainted) {
  TKyStringGridView view(*grid_);
  view.resize(760, 160);
  view.show();
  QApplication::processEvents();
  const QImage image = view.grab().toImage();
  const TKyColor back = KyResolveColor(TKyCaseInfoOptions::getCaseInfoBackgroundColor());
  struct TCase {
    const char* what;
    std::uint16_t field;
    int row;
    TKyColor text;
    TKyColor background;
    Qt::Alignment align;
  };
  const TCase cases[] = {
      {"enterable number", kVolt, 1, KyResolveColor(TKyCaseInfoOptions::getCaseInfoEnterColor()), back, Qt::AlignRight},
      {"number at its limit", kVolt, 2, KyResolveColor(TKyCaseInfoOptions::getCaseInfoLimitColor()), back, Qt::AlignRight},
      {"toggle", KyFieldTypeSelected, 1, KyResolveColor(TKyCaseInfoOptions::getCaseInfoToggleColor()), back, Qt::AlignLeft},
      {"key number", kNumber, 3, KyResolveColor(TKyCaseInfoOptions::getCaseInfoSpecialExternalColor()), back,
       Qt::AlignRight},
      {"contoured", kAngle, 3, KyInverseColor(kContour), kContour, Qt::AlignRight},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    const QModelIndex index = view.model()->index(c.row - 1, grid_->Column(c.field));
    EXPECT_EQ(index.data(Qt::ForegroundRole).value<QColor>(), Q(c.text));
    const QVariant background = index.data(Qt::BackgroundRole);
    EXPECT_EQ(background.isValid(), c.background != back);
    if (background.isValid()) {
      EXPECT_EQ(background.value<QColor>(), Q(c.background));
    }
    EXPECT_EQ(index.data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask, c.align);
    const QRect cell = CellRect(view, grid_->Column(c.field), c.row);
    EXPECT_EQ(image.pixelColor(cell.topLeft()), Q(c.background));
    EXPECT_TRUE(HasColour(image, cell, c.text, 60));
  }
}

// The current cell's corner shows the cross; dragged from it down two rows, the release fills
// them with the cell's value.
TEST_F(GridDrawFormsTest, DraggingTheFillHandleFillsTheRowsBelow) {
  TKyStringGridView view(*grid_);
  view.resize(760, 160);
  view.show();
  QApplication::processEvents();
  const int volt = grid_->Column(kVolt);
  view.setCurrentIndex(view.model()->index(0, volt));
  QApplication::processEvents();
  const QRect first = view.visualRect(view.model()->index(0, volt));
  const QPoint corner = first.bottomRight() - QPoint(1, 1);
  QTest::mouseMove(view.viewport(), first.center());
  EXPECT_NE(view.viewport()->cursor().shape(), Qt::CrossCursor);
  QTest::mouseMove(view.viewport(), corner);
  EXPECT_EQ(view.viewport()->cursor().shape(), Qt::CrossCursor);
  installed_.sink.answers = {KyResultYes};
  QTest::mousePress(view.viewport(), Qt::LeftButton, {}, corner);
  EXPECT_EQ(grid_->FillAnchorCol, volt);
  const QPoint third = view.visualRect(view.model()->index(2, volt)).center();
  QTest::mouseMove(view.viewport(), third);
  EXPECT_EQ(grid_->Selection().Top, 1);
  EXPECT_EQ(grid_->Selection().Bottom, 3);
  QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, third);
  EXPECT_EQ(grid_->FillAnchorCol, -1);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(model_.records[static_cast<std::size_t>(i)]->volt, 1.01, 1e-9) << i;
}

// Fields dragged from a field tree onto the header become columns where they are dropped,
// the last one first; a drop on the row-header column or unreadable lines add nothing.
TEST_F(GridDrawFormsTest, FieldsDroppedOnTheHeaderBecomeColumnsThere) {
  TKyStringGridView view(*grid_);
  view.resize(760, 160);
  view.show();
  QApplication::processEvents();
  auto* header = static_cast<TKyGridHeaderView*>(view.horizontalHeader());
  const int before = grid_->ColCount();
  auto dropAt = [&](int col, QMimeData* data) {
    const int x = header->sectionViewportPosition(col) + 3;
    header->DragFieldsOver(x);
    const int marked = grid_->DropColumn;
    header->DropFields(x, *data);
    return marked;
  };
  std::unique_ptr<QMimeData> fields(KyGridFieldListMimeData({{kName, 7}, {kName, 8}}));
  EXPECT_EQ(dropAt(4, fields.get()), 4);
  EXPECT_EQ(grid_->DropColumn, -1);
  ASSERT_EQ(grid_->ColCount(), before + 2);
  EXPECT_EQ(grid_->FieldTypeOfColumn(4), kName);
  EXPECT_EQ(grid_->GetColumnLocation(4), 8);
  EXPECT_EQ(grid_->GetColumnLocation(5), 7);
  dropAt(0, fields.get());
  EXPECT_EQ(grid_->ColCount(), before + 2);
  auto garbled = std::make_unique<QMimeData>();
  garbled->setData(QString::fromLatin1(KyGridFieldListMimeType), "x:y\n5\n-3:1\n70000:0\n");
  dropAt(2, garbled.get());
  EXPECT_EQ(grid_->ColCount(), before + 2);
}

// A field drag near either end of a narrow header scrolls the grid one column a tick; in
// the middle or after the drop the scrolling stops.
TEST_F(GridDrawFormsTest, AFieldDragNearTheHeaderEndsScrollsTheGrid) {
  TKyStringGridView view(*grid_);
  view.resize(220, 160);
  view.show();
  QApplication::processEvents();
  auto* header = static_cast<TKyGridHeaderView*>(view.horizontalHeader());
  ASSERT_GT(header->length(), header->width()) << "the grid must be wider than the view";
  const int first = header->LeftColumn();
  header->DragFieldsOver(header->width() - 5);
  EXPECT_EQ(header->AutoScrollStep(), 1);
  EXPECT_TRUE(header->AutoScrolling());
  header->AutoScrollTick();
  EXPECT_EQ(header->LeftColumn(), first + 1);
  header->DragFieldsOver(header->width() / 2);
  EXPECT_EQ(header->AutoScrollStep(), 0);
  EXPECT_FALSE(header->AutoScrolling());
  header->DragFieldsOver(std::max(header->sectionViewportPosition(header->LeftColumn()), 0) + 5);
  EXPECT_EQ(header->AutoScrollStep(), -1);
  header->AutoScrollTick();
  EXPECT_EQ(header->LeftColumn(), first);
  header->AutoScrollTick();
  EXPECT_EQ(header->LeftColumn(), first) << "not before the first scrolled column";
  std::unique_ptr<QMimeData> none(KyGridFieldListMimeData({}));
  header->DropFields(header->width() / 2, *none);
  EXPECT_FALSE(header->AutoScrolling());
}

TEST_F(GridDrawFormsTest, ABorderDragIsStoredAndThePictureIsWritten) {
  TKyStringGridView view(*grid_);
  view.resize(600, 160);
  view.show();
  QApplication::processEvents();
  const int col = grid_->Column(kName);
  view.horizontalHeader()->resizeSection(col, 3);
  EXPECT_EQ(grid_->ColWidth(col), 8);
  EXPECT_EQ(view.horizontalHeader()->sectionSize(col), 8);
  view.horizontalHeader()->resizeSection(col, 120);
  EXPECT_EQ(grid_->Layout()->GetColumnWidth(col), 120);
  const std::filesystem::path file = ky::test::UniqueTempPath("ky_grid_picture.jpg");
  std::filesystem::remove(file);
  ASSERT_TRUE(view.SaveGridPicture(file.string()));
  QImage read(QString::fromStdString(file.string()));
  // The grid as it shows: its headings and cells.
  EXPECT_EQ(read.size(), view.ShownGridRect().size());
  EXPECT_GT(read.width(), view.viewport()->width());
  std::filesystem::remove(file);
}

// Answers the JPEG options dialog once it is open: the quality, then Save (a negative
// quality cancels). Counts the dialogs answered.
void AnswerJpegOptions(int quality, int& answered) {
  QTimer::singleShot(0, [quality, &answered] {
    auto* options = qobject_cast<TfrmJpegOptions*>(QApplication::activeModalWidget());
    if (!options) return;
    ++answered;
    EXPECT_TRUE(options->groupResolution()->isHidden());
    EXPECT_EQ(options->trkbarQuality()->value(), 80);
    if (quality < 0) {
      options->btnCancel()->click();
      return;
    }
    options->trkbarQuality()->setValue(quality);
    options->btnOK()->click();
  });
}

TEST_F(GridDrawFormsTest, TheJpegPictureTakesTheChosenQualityAndIsWrittenWhole) {
  TKyStringGridView view(*grid_);
  view.resize(600, 160);
  view.show();
  QApplication::processEvents();
  // A folder of this process: builds and test runs of the same machine run this test at once.
  const std::filesystem::path folder = test::UniqueTempPath("grid_jpeg_test");
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  int answered = 0;
  std::uintmax_t sizes[2] = {};
  const int qualities[2] = {10, 95};
  for (int i = 0; i < 2; ++i) {
    const std::filesystem::path file = folder / ("q" + std::to_string(qualities[i]) + ".jpg");
    AnswerJpegOptions(qualities[i], answered);
    ASSERT_TRUE(view.SaveGridAsJpeg(file.string()));
    const QImage read(QString::fromStdString(file.string()), "JPG");
    EXPECT_EQ(read.size(), view.ShownGridRect().size());
    sizes[i] = std::filesystem::file_size(file);
  }
  EXPECT_LT(sizes[0], sizes[1]);
  // Cancelled: nothing written.
  AnswerJpegOptions(-1, answered);
  EXPECT_FALSE(view.SaveGridAsJpeg((folder / "cancelled.jpg").string()));
  EXPECT_FALSE(std::filesystem::exists(folder / "cancelled.jpg"));
  EXPECT_EQ(answered, 3);
  // A bitmap asks no quality and is a bitmap.
  ASSERT_TRUE(view.SaveGridAsJpeg((folder / "grid.bmp").string()));
  EXPECT_EQ(answered, 3);
  char magic[2] = {};
  std::ifstream(folder / "grid.bmp", std::ios::binary).read(magic, 2);
  EXPECT_EQ(std::string(magic, 2), "BM");
  // A folder that does not exist: reported, false.
  const std::size_t boxes = installed_.sink.boxes.size();
  AnswerJpegOptions(80, answered);
  EXPECT_FALSE(view.SaveGridAsJpeg((folder / "missing" / "grid.jpg").string()));
  EXPECT_EQ(installed_.sink.boxes.size(), boxes + 1);
  // Save As picture proposes the grid's name; a name without a suffix takes the filter's.
  grid_->Layout()->SetName("BusRecords");
  installed_.frontEnd.saveFile = (folder / "named").string();
  AnswerJpegOptions(80, answered);
  view.SaveAsImage(3);
  EXPECT_EQ(installed_.frontEnd.proposedNames, std::vector<std::string>{"BusRecords"});
  EXPECT_TRUE(std::filesystem::exists(folder / "named.jpg"));
  std::filesystem::remove_all(folder);
}

namespace {

// An enhanced metafile read back record by record: the header's fields and, for every
// record, its type; the texts of the text records.
struct TEmfRead {
  std::uint32_t HeaderSize = 0, Signature = 0, Bytes = 0, Records = 0;
  std::int32_t FrameRight = 0, FrameBottom = 0;
  std::vector<std::uint32_t> Types;
  std::vector<std::u16string> Texts;
  bool WellFormed = false;
};

TEmfRead ReadEmf(const std::filesystem::path& file) {
  TEmfRead read;
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto u32 = [&](std::size_t at) {
    std::uint32_t v = 0;
    if (at + 4 <= bytes.size()) std::memcpy(&v, bytes.data() + at, 4);
    return v;
  };
  if (bytes.size() < 88 || u32(0) != 1) return read;  // EMR_HEADER first
  read.HeaderSize = u32(4);
  read.FrameRight = static_cast<std::int32_t>(u32(32));
  read.FrameBottom = static_cast<std::int32_t>(u32(36));
  read.Signature = u32(40);
  read.Bytes = u32(48);
  read.Records = u32(52);
  std::size_t at = 0;
  while (at + 8 <= bytes.size()) {
    const std::uint32_t type = u32(at), size = u32(at + 4);
    if (size < 8 || size % 4 != 0 || at + size > bytes.size()) return read;
    read.Types.push_back(type);
    if (type == 84) {  // EMR_EXTTEXTOUTW: the EMRTEXT at offset 36, its count and string offset
      const std::uint32_t count = u32(at + 44), offset = u32(at + 48);
      if (offset + 2ULL * count <= size) {
        std::u16string text(count, u'\0');
        std::memcpy(text.data(), bytes.data() + at + offset, 2ULL * count);
        read.Texts.push_back(text);
      }
    }
    at += size;
  }
  read.WellFormed = at == bytes.size();
  return read;
}

}  // namespace

// Save As picture with the Metafile filter: an enhanced metafile of the grid as it shows,
// with its headings and cell texts as text records and the grid's size as its frame.
TEST_F(GridDrawFormsTest, TheMetafilePictureHoldsTheGridsTextsAsRecords) {
  TKyStringGridView view(*grid_);
  view.resize(600, 160);
  view.show();
  QApplication::processEvents();
  const std::filesystem::path folder = test::UniqueTempPath("grid_emf_test");
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  installed_.frontEnd.saveFile = (folder / "picture").string();
  view.SaveAsImage(2);
  const std::filesystem::path file = folder / "picture.emf";
  ASSERT_TRUE(std::filesystem::exists(file));
  const TEmfRead emf = ReadEmf(file);
  ASSERT_TRUE(emf.WellFormed);
  EXPECT_EQ(emf.Signature, 0x464D4520u);  // " EMF"
  EXPECT_EQ(emf.Bytes, std::filesystem::file_size(file));
  EXPECT_EQ(emf.Records, emf.Types.size());
  ASSERT_FALSE(emf.Types.empty());
  EXPECT_EQ(emf.Types.back(), 14u);  // EMR_EOF
  // The frame (hundredths of a millimetre) is the view's size at 96 pixels to the inch.
  EXPECT_NEAR(emf.FrameRight, view.width() * 2540.0 / 96, 30.0);
  EXPECT_NEAR(emf.FrameBottom, view.height() * 2540.0 / 96, 30.0);
  // Every heading that shows and the number, name and voltage of every row are text records
  // of the picture (a colour cell shows its colour, not its text).
  std::vector<std::u16string> wanted;
  const auto trimmed = [](const std::string& text) { return UTF8ToWide(std::string(TrimBlankView(text))); };
  for (int col = 1; col < grid_->ColCount() &&
                   view.columnViewportPosition(col) + view.columnWidth(col) <= view.viewport()->width();
       ++col)
    wanted.push_back(trimmed(WideToUTF8(grid_->GetColHeader(col))));
  for (int row = 1; row <= grid_->RecordCount(); ++row)
    for (std::uint16_t field : {kNumber, kName, kVolt}) wanted.push_back(trimmed(grid_->GetCellText(row, grid_->Column(field))));
  wanted.erase(std::remove(wanted.begin(), wanted.end(), std::u16string()), wanted.end());
  ASSERT_FALSE(wanted.empty());
  for (const std::u16string& text : wanted) {
    const bool found = std::any_of(emf.Texts.begin(), emf.Texts.end(),
                                   [&](const std::u16string& t) { return t.find(text) != std::u16string::npos; });
    EXPECT_TRUE(found) << WideToUTF8(text);
  }
  // A folder that does not exist: reported, nothing written.
  const std::size_t boxes = installed_.sink.boxes.size();
  EXPECT_FALSE(view.SaveGridAsJpeg((folder / "missing" / "grid.emf").string()));
  EXPECT_EQ(installed_.sink.boxes.size(), boxes + 1);
  std::filesystem::remove_all(folder);
}

TEST_F(GridDrawFormsTest, TheTableFormatDialogShowsItsPagesAndWantsWholeNumbers) {
  struct {
    int mode;
    std::vector<QString> tabs;
  } modes[] = {{0, {QStringLiteral("Table Properties")}},
               {1, {QStringLiteral("Table Elements")}},
               {2, {QStringLiteral("Table Properties"), QStringLiteral("Table Elements")}}};
  for (const auto& m : modes) {
    TfrmTableProperties dialog(nullptr, m.mode, {}, {});
    std::vector<QString> tabs;
    for (int i = 0; i < dialog.PageControl->count(); ++i) tabs.push_back(dialog.PageControl->tabText(i));
    EXPECT_EQ(tabs, m.tabs) << m.mode;
    EXPECT_EQ(dialog.PageControl->currentIndex(), 0);
  }
  // The edits show the format and give it back; an empty edit is 0, the caption trimmed.
  TKyHtmlTableFormat format;
  format.Border = 2;
  format.CellPadding = 4;
  format.Width = 80;
  format.WidthPercent = true;
  format.HorizontalAlign = 3;
  format.VerticalAlign = 1;
  TfrmTableProperties dialog(nullptr, 2, format, "  Buses  ");
  EXPECT_TRUE(dialog.eCellSpacing->text().isEmpty());
  TKyHtmlTableFormat got = dialog.GetFormat();
  EXPECT_EQ(std::tie(got.Border, got.CellSpacing, got.CellPadding, got.Width, got.WidthPercent, got.Caption,
                     got.HorizontalAlign, got.VerticalAlign),
            std::make_tuple(2, 0, 4, 80, true, std::string("Buses"), 3, 1));
  dialog.show();
  dialog.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  if (const char* folder = std::getenv("KY_RENDER_DIR"); folder && *folder)
    dialog.grab().save(QString::fromStdString((std::filesystem::path(folder) / "table_format.png").string()));
  // A letter left in Border Weight: the message, and the focus goes back.
  const std::size_t boxes = installed_.sink.boxes.size();
  dialog.eBorder->setFocus();
  dialog.eBorder->setText(QStringLiteral("x"));
  dialog.eWidth->setFocus();
  QApplication::processEvents();
  ASSERT_EQ(installed_.sink.boxes.size(), boxes + 1);
  EXPECT_EQ(installed_.sink.boxes.back().Text, GetMsgText("HTMLTabl", "KYS_Msg_TableParameterInteger"));
  EXPECT_EQ(QApplication::focusWidget(), dialog.eBorder);
  // OK with it is refused the same way.
  dialog.btnOK->click();
  EXPECT_EQ(installed_.sink.boxes.size(), boxes + 2);
  EXPECT_TRUE(dialog.isVisible());
  dialog.eBorder->setText(QStringLiteral("3"));
  dialog.btnOK->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // The program's front end answers the dialog's values; Cancel answers none.
  TKyQtGridFrontEnd qt;
  QTimer::singleShot(0, [] {
    auto* shown = qobject_cast<TfrmTableProperties*>(QApplication::activeModalWidget());
    ASSERT_NE(shown, nullptr);
    shown->eWidth->setText(QStringLiteral("50"));
    shown->btnOK->click();
  });
  const std::optional<TKyHtmlTableFormat> chosen = qt.ChooseHtmlTableFormat(format);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->Width, 50);
  EXPECT_TRUE(chosen->Caption.empty());
  QTimer::singleShot(0, [] {
    if (auto* shown = qobject_cast<TfrmTableProperties*>(QApplication::activeModalWidget())) shown->btnCancel->click();
  });
  EXPECT_FALSE(qt.ChooseHtmlTableFormat(format));
}

TEST_F(GridDrawFormsTest, TheOptionsWindowRemovesZoomsAndPutsBackOnCancel) {
  const int columns = grid_->Layout()->ColumnCount();
  {
    TKyStringGridOptions dialog(nullptr, 0, *grid_);
    dialog.show();
    QApplication::processEvents();
    if (const char* folder = std::getenv("KY_RENDER_DIR"); folder && *folder)
      dialog.grab().save(QString::fromStdString((std::filesystem::path(folder) / "grid_options.png").string()));
    ASSERT_EQ(dialog.lisShowFields->count(), columns - 1);
    dialog.SelectEntries(1, 2);
    QTest::mouseClick(dialog.btnRemove, Qt::LeftButton);
    EXPECT_EQ(grid_->Layout()->ColumnCount(), columns - 2);
    EXPECT_EQ(dialog.lisShowFields->count(), columns - 3);
    dialog.cbZoomLevel->setEditText(QStringLiteral("150"));
    dialog.ApplyZoomText();
    EXPECT_DOUBLE_EQ(grid_->Zoom(), 1.5);
    QTest::mouseClick(dialog.Cancel, Qt::LeftButton);
  }
  EXPECT_EQ(grid_->Layout()->ColumnCount(), columns);
  // OK keeps the changes.
  TKyStringGridOptions dialog(nullptr, 0, *grid_);
  dialog.show();
  dialog.SelectEntries(0, 1);
  QTest::mouseClick(dialog.btnRemove, Qt::LeftButton);
  QTest::mouseClick(dialog.OK, Qt::LeftButton);
  EXPECT_EQ(grid_->Layout()->ColumnCount(), columns - 1);
}

// A contoured column's key shows in the grid window's own colour key window.
TEST_F(GridDrawFormsTest, TheGridWindowShowsTheColourKeyOfAContouredColumn) {
  auto owned = std::make_unique<TContourGrid>(&model_);
  owned->AfterConstruction();
  TContourGrid& grid = *owned;
  TKyStringGridContainerForm window(nullptr, std::move(owned), QStringLiteral("Buses"));
  window.resize(600, 300);
  window.show();
  const int volt = grid.Column(kVolt);
  auto contour = std::make_unique<TSGColumnContourInfo>();
  contour->ColorMapName = "Blue=low, Red=High";
  grid.Layout()->SetColumnContour(volt, std::move(contour));
  grid.GridSelectCell(volt, 1);
  QApplication::processEvents();
  auto* key = dynamic_cast<TColorKeyForm*>(window.GridColorKey());
  ASSERT_NE(key, nullptr);
  EXPECT_TRUE(key->isVisible());
  EXPECT_EQ(key->windowTitle().toStdString(), WideToUTF8(grid.GetColHeader(volt)));
  ASSERT_NE(key->Key().Map(), nullptr);
  EXPECT_EQ(key->Key().LabelText(1.0), "1.000 pu") << "the column's 3 decimals and the field's unit";
  EXPECT_EQ(key->OwnerWindow(), &window);
  // Closed by the user it stays away.
  key->close();
  grid.SetCurrentCell(volt, 1);
  grid.RefreshDisplay();
  EXPECT_FALSE(key->isVisible());
}

// A grid whose dialogs have a help topic.
class THelpedGrid : public TContourGrid {
 public:
  using TContourGrid::TContourGrid;
  int FindDialogHelpContext() const override { return 2075; }
};

// A fixed column set (type 2) hides the column buttons, the field tree and the defaults box:
// the frozen columns stand at the top and the window is shorter. Help asks for the grid's
// dialog topic through the window's button box.
TEST_F(GridDrawFormsTest, TheFixedColumnLayoutPutsFrozenColumnsOnTopAndHelpAsksTheGridsTopic) {
  THelpedGrid grid(&model_);
  grid.AfterConstruction();
  grid.RefreshData();
  TKyStringGridOptions full(nullptr, 0, grid);
  TKyStringGridOptions fixed(nullptr, 2, grid);
  for (TKyStringGridOptions* d : {&full, &fixed}) d->show();
  QApplication::processEvents();
  if (const char* folder = std::getenv("KY_RENDER_DIR"); folder && *folder)
    fixed.grab().save(QString::fromStdString((std::filesystem::path(folder) / "grid_options_fixed.png").string()));
  for (QWidget* w : {static_cast<QWidget*>(fixed.btnAdd), static_cast<QWidget*>(fixed.btnMoveDown),
                     static_cast<QWidget*>(fixed.TreeViewAvailFields), static_cast<QWidget*>(fixed.DefaultBox)})
    EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
  ASSERT_TRUE(fixed.panFrozenColumns->isVisible());
  const auto topInTab = [](TKyStringGridOptions& d) {
    return d.panFrozenColumns->mapTo(d.PageControl1->widget(0), QPoint(0, 0)).y();
  };
  EXPECT_LT(topInTab(fixed), 30);
  EXPECT_GT(topInTab(full), topInTab(fixed) + 60) << "below the column buttons";
  EXPECT_EQ(fixed.height(), full.height() - full.DefaultBox->sizeHint().height());
  EXPECT_FALSE(fixed.lisShowFields->dragEnabled());
  // Help: the box's help button, the grid's topic on the window.
  EXPECT_EQ(fixed.property("helpContext").toInt(), 2075);
  EXPECT_EQ(TKyStringGridOptions(nullptr, 0, *grid_).property("helpContext").toInt(), 0);
  auto* box = qobject_cast<QDialogButtonBox*>(fixed.Help->parentWidget());
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->buttonRole(fixed.Help), QDialogButtonBox::HelpRole);
  QSignalSpy asked(box, &QDialogButtonBox::helpRequested);
  QTest::mouseClick(fixed.Help, Qt::LeftButton);
  EXPECT_EQ(asked.count(), 1);
  EXPECT_TRUE(fixed.isVisible()) << "Help does not close the window";
}

}  // namespace grid_draw_forms_test
}  // namespace ky

namespace ky {
namespace grid_draw_forms_test {

namespace {
std::vector<std::string> EntryTexts(const QListWidget& list) {
  std::vector<std::string> texts;
  for (int i = 0; i < list.count(); ++i) texts.push_back(list.item(i)->text().toStdString());
  return texts;
}
}  // namespace

// The options window's lists: key tags while highlighting, entries dragged within the list
// and fields dragged from the tree, the Delete key, Find Field, the auto scroll of a drag
// above or below the list, and the font and row height made the default.
TEST_F(GridDrawFormsTest, TheOptionsWindowDragsTagsFindsAndScrollsItsLists) {
  TKyStringGridOptions dialog(nullptr, 0, *grid_);
  dialog.show();
  QApplication::processEvents();
  QListWidget& list = *dialog.lisShowFields;
  const std::vector<std::string> start = EntryTexts(list);
  ASSERT_EQ(start.size(), 7u);

  // Highlighting tags the key field; clicking a key label toggles it.
  dialog.cbHighlightKeys->setChecked(true);
  EXPECT_TRUE(list.item(0)->data(Qt::UserRole + 1).toString().startsWith(QStringLiteral("(1")));
  EXPECT_TRUE(list.item(6)->data(Qt::UserRole + 1).toString().isEmpty());
  EXPECT_EQ(dialog.tntlabKeyFields->palette().color(QPalette::Window), Q(KyKeyFieldHeaderColor()));
  dialog.SelectEntries(1, 1);
  if (const char* folder = std::getenv("KY_RENDER_DIR"); folder && *folder)
    dialog.grab().save(QString::fromStdString((std::filesystem::path(folder) / "grid_options_keys.png").string()));
  QTest::mouseClick(dialog.tntlabKeyFields, Qt::LeftButton);
  EXPECT_FALSE(dialog.cbHighlightKeys->isChecked());
  EXPECT_TRUE(list.item(0)->data(Qt::UserRole + 1).toString().isEmpty());

  // Entries 2..3 dragged onto entry 0 land at 0..1; a drop inside the block or right after
  // it has no place.
  dialog.SelectEntries(2, 2);
  const QRect third = list.visualItemRect(list.item(3));
  EXPECT_EQ(dialog.DropIndexAt(third.center(), false), -1);
  ASSERT_TRUE(dialog.DropAt(0, false));
  std::vector<std::string> moved = {start[2], start[3], start[0], start[1], start[4], start[5], start[6]};
  EXPECT_EQ(EntryTexts(list), moved);
  EXPECT_EQ(grid_->FieldTypeOfColumn(1), kVolt);
  EXPECT_EQ(dialog.SelectedEntries(), (std::vector<int>{0, 1}));

  // The Delete key removes the last entry; its field, found in the tree (its first node) and
  // dropped at entry 1, is inserted there. A shown field is not offered again.
  dialog.SelectEntries(6, 1);
  QTest::keyClick(&list, Qt::Key_Delete);
  ASSERT_EQ(list.count(), 6);
  dialog.SearchField = [] { return 0; };
  dialog.btnFindClick();
  ASSERT_NE(dialog.TreeViewAvailFields->currentItem(), nullptr);
  EXPECT_TRUE(dialog.TreeViewAvailFields->currentItem()->isSelected());
  EXPECT_EQ(dialog.TreeViewAvailFields->currentItem()->text(0).toStdString(), start[6]);
  ASSERT_TRUE(dialog.DropAt(1, true));
  moved.insert(moved.begin() + 1, start[6]);
  moved.pop_back();
  EXPECT_EQ(EntryTexts(list), moved);
  EXPECT_EQ(dialog.SelectedEntries(), std::vector<int>{1});
  dialog.SearchField = [] { return 0; };
  dialog.btnFindClick();
  EXPECT_FALSE(dialog.DropAt(3, true)) << "Angle is shown already";

  // Dragging below a list too short for its entries scrolls it a line a tick.
  dialog.resize(760, 300);
  QApplication::processEvents();
  QScrollBar* bar = list.verticalScrollBar();
  ASSERT_GT(bar->maximum(), 0) << "the list must be too short for its entries";
  const QRect area = list.viewport()->rect();
  const int index = dialog.AutoScroll().Tick(QPoint(area.center().x(), area.bottom() + 10), 3);
  EXPECT_EQ(bar->value(), 1);
  int pastVisible = 0;
  for (int i = 0; i < list.count(); ++i)
    if (list.visualItemRect(list.item(i)).intersects(area)) pastVisible = i + 1;
  EXPECT_EQ(index, pastVisible);
  EXPECT_EQ(list.indexAt(QPoint(1, 1)).row(), 1);
  const int up = dialog.AutoScroll().Tick(QPoint(area.center().x(), -10), index);
  EXPECT_EQ(bar->value(), 0);
  EXPECT_EQ(up, 0) << "the top line";
  EXPECT_EQ(dialog.AutoScroll().Tick(area.center(), 4), 4) << "inside the list the place stays";
  EXPECT_EQ(dialog.AutoScroll().Tick(QPoint(area.right() + 10, area.center().y()), 4), -1);

  // Set as Default makes the row height the options' and clears the custom font.
  const int savedHeight = TKyCaseInfoOptions::getCaseInfoRowHeight();
  dialog.PageControl1->setCurrentIndex(1);
  dialog.RowHeight->setValue(savedHeight + 7);
  EXPECT_TRUE(dialog.CustomFont->isChecked());
  installed_.sink.answers = {KyResultYes};
  dialog.SetAsDefaultClick();
  EXPECT_EQ(TKyCaseInfoOptions::getCaseInfoRowHeight(), savedHeight + 7);
  EXPECT_FALSE(dialog.CustomFont->isChecked());
  EXPECT_FALSE(grid_->Layout()->NonDefaultFont());
  std::string message;
  TKyCaseInfoOptions::setCaseInfoRowHeight(savedHeight, message);
  QTest::mouseClick(dialog.Cancel, Qt::LeftButton);
  EXPECT_EQ(grid_->FieldTypeOfColumn(1), kNumber) << "Cancel puts the order back";
}

}  // namespace grid_draw_forms_test
}  // namespace ky
