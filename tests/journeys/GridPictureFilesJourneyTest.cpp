// A record grid's pictures read back by readers of this test's own, written apart from the
// program's writers, as another program reads them: Save As "Bitmap...", "Jpeg" and the
// metafile of Bus Records (mp_case118), each a picture whose header tells the size it draws.
// The raster files hold the grid's pixels at the screen's pixel ratio and say as much in
// their resolution, so that they show at the window's size; the metafile's header bounds, its
// frame, its device and its records tell one size, and every row the grid shows stands
// inside the bounds. On the screens the tests run on (1280x800, 1920x1080 and 1280x800 at a
// double pixel ratio).
#include "journeys/JourneyTestCase.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "foundation/StringClass.h"
#include "grids/forms/KyStringGridView.h"
#include "grids/stringgrid/KyStringGrid.h"

namespace ky {
namespace grid_picture_files_journey {

namespace fs = std::filesystem;

std::string Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
std::int32_t Le32(const std::string& b, std::size_t at) {
  std::int32_t v = 0;
  if (at + 4 <= b.size()) std::memcpy(&v, b.data() + at, 4);
  return v;
}
std::int16_t Le16(const std::string& b, std::size_t at) {
  std::int16_t v = 0;
  if (at + 2 <= b.size()) std::memcpy(&v, b.data() + at, 2);
  return v;
}
int Be16(const std::string& b, std::size_t at) {
  return at + 2 <= b.size() ? (static_cast<unsigned char>(b[at]) << 8) | static_cast<unsigned char>(b[at + 1]) : 0;
}

// What a picture file's header says: its size in pixels and its resolution in pixels to the
// inch (0: none stated).
struct TRasterHeader {
  bool Read = false;
  int Width = 0, Height = 0;
  double DotsPerInchX = 0, DotsPerInchY = 0;
};

TRasterHeader ReadBitmapHeader(const std::string& b) {
  TRasterHeader h;
  if (b.size() < 54 || b.compare(0, 2, "BM") != 0) return h;
  h.Read = true;
  h.Width = Le32(b, 18);
  h.Height = std::abs(Le32(b, 22));
  h.DotsPerInchX = Le32(b, 38) * 0.0254;
  h.DotsPerInchY = Le32(b, 42) * 0.0254;
  return h;
}

TRasterHeader ReadJpegHeader(const std::string& b) {
  TRasterHeader h;
  if (b.size() < 4 || static_cast<unsigned char>(b[0]) != 0xFF || static_cast<unsigned char>(b[1]) != 0xD8) return h;
  std::size_t at = 2;
  while (at + 4 <= b.size() && static_cast<unsigned char>(b[at]) == 0xFF) {
    const int marker = static_cast<unsigned char>(b[at + 1]);
    const int length = Be16(b, at + 2);
    if (marker == 0xE0 && b.compare(at + 4, 5, std::string("JFIF\0", 5)) == 0) {
      const int units = static_cast<unsigned char>(b[at + 11]);
      const double scale = units == 1 ? 1.0 : units == 2 ? 2.54 : 0.0;
      h.DotsPerInchX = Be16(b, at + 12) * scale;
      h.DotsPerInchY = Be16(b, at + 14) * scale;
    }
    if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) {
      h.Height = Be16(b, at + 5);
      h.Width = Be16(b, at + 7);
      h.Read = true;
      return h;
    }
    at += 2 + static_cast<std::size_t>(length);
  }
  return h;
}

// An enhanced metafile as another program reads it: the header's bounds (device pixels,
// inclusive), frame (hundredths of a millimetre) and reference device; the extent of what the
// drawing records draw, in the coordinates they carry, and the texts with their points.
struct TMetafile {
  bool WellFormed = false;
  std::int32_t Bounds[4] = {}, Frame[4] = {}, DevicePixels[2] = {}, DeviceMillimetres[2] = {};
  // The window and viewport extents the records set (0: none set): when both are set and
  // differ, the records' units are not the device's.
  std::int32_t WindowExtent[2] = {}, ViewportExtent[2] = {};
  bool Scaled() const {
    return WindowExtent[0] != 0 && ViewportExtent[0] != 0 &&
           (WindowExtent[0] != ViewportExtent[0] || WindowExtent[1] != ViewportExtent[1]);
  }
  int Left = INT_MAX, Top = INT_MAX, Right = INT_MIN, Bottom = INT_MIN;
  struct TText {
    std::u16string Text;
    int X = 0, Y = 0;
  };
  std::vector<TText> Texts;
  // A point of a line (the pixel it covers) or a corner of a filled shape (which covers the
  // pixels short of its right and bottom edges).
  void Take(int x, int y, bool filledCorner = false) {
    Left = std::min(Left, x);
    Top = std::min(Top, y);
    Right = std::max(Right, filledCorner ? x - 1 : x);
    Bottom = std::max(Bottom, filledCorner ? y - 1 : y);
  }
};

TMetafile ReadMetafile(const std::string& b) {
  TMetafile m;
  if (b.size() < 88 || Le32(b, 0) != 1 || Le32(b, 40) != 0x464D4520) return m;
  for (int k = 0; k < 4; ++k) {
    m.Bounds[k] = Le32(b, 8 + 4 * static_cast<std::size_t>(k));
    m.Frame[k] = Le32(b, 24 + 4 * static_cast<std::size_t>(k));
  }
  m.DevicePixels[0] = Le32(b, 72);
  m.DevicePixels[1] = Le32(b, 76);
  m.DeviceMillimetres[0] = Le32(b, 80);
  m.DeviceMillimetres[1] = Le32(b, 84);
  std::size_t at = 0;
  while (at + 8 <= b.size()) {
    const auto type = static_cast<std::uint32_t>(Le32(b, at)), size = static_cast<std::uint32_t>(Le32(b, at + 4));
    if (size < 8 || size % 4 != 0 || at + size > b.size()) return m;
    switch (type) {
      case 3:    // polygon
      case 4: {  // polyline
        const auto count = static_cast<std::uint32_t>(Le32(b, at + 24));
        for (std::uint32_t k = 0; k < count && 28 + 8 * (k + 1) <= size; ++k)
          m.Take(Le32(b, at + 28 + 8 * k), Le32(b, at + 32 + 8 * k), type == 3);
        break;
      }
      case 86:    // polygon, 16-bit points
      case 87: {  // polyline, 16-bit points
        const auto count = static_cast<std::uint32_t>(Le32(b, at + 24));
        for (std::uint32_t k = 0; k < count && 28 + 4 * (k + 1) <= size; ++k)
          m.Take(Le16(b, at + 28 + 4 * k), Le16(b, at + 30 + 4 * k), type == 86);
        break;
      }
      case 81: {  // a stretched image: its destination rectangle
        const int x = Le32(b, at + 24), y = Le32(b, at + 28), w = Le32(b, at + 72), h = Le32(b, at + 76);
        m.Take(x, y);
        m.Take(x + w - 1, y + h - 1);
        break;
      }
      case 84: {  // text: its reference point and string
        const auto count = static_cast<std::uint32_t>(Le32(b, at + 44)), offset = static_cast<std::uint32_t>(Le32(b, at + 48));
        TMetafile::TText text{std::u16string(), Le32(b, at + 36), Le32(b, at + 40)};
        if (offset + 2ULL * count <= size) {
          text.Text.resize(count);
          std::memcpy(text.Text.data(), b.data() + at + offset, 2ULL * count);
        }
        m.Texts.push_back(text);
        break;
      }
      case 9:  // window extent
        m.WindowExtent[0] = Le32(b, at + 8);
        m.WindowExtent[1] = Le32(b, at + 12);
        break;
      case 11:  // viewport extent
        m.ViewportExtent[0] = Le32(b, at + 8);
        m.ViewportExtent[1] = Le32(b, at + 12);
        break;
      default: break;
    }
    at += size;
  }
  m.WellFormed = at == b.size();
  return m;
}

class GridPictureFilesJourney : public test::JourneyTestCase {
 protected:
  void SetUp() override {
    JourneyTestCase::SetUp();
    window_->showMaximized();
    QApplication::processEvents();
  }
};

// Each picture kind of the grid's Save As, saved as a user saves it, read back apart.
TEST_F(GridPictureFilesJourney, EveryPictureOfTheGridHoldsWhatItsHeaderSays) {
  ASSERT_TRUE(OpenSharedCase("cases/raw/mp_case118_v33.raw"));
  ASSERT_TRUE(Press("BusRecords1"));
  QMdiSubWindow* frame = window_->MdiArea()->activeSubWindow();
  ASSERT_NE(frame, nullptr);
  auto* view = frame->widget()->findChild<TKyStringGridView*>();
  ASSERT_NE(view, nullptr);
  QApplication::processEvents();
  ASSERT_TRUE(view->verticalScrollBar()->isVisible());
  const QRect shown = view->ShownGridRect();
  const double ratio = view->devicePixelRatioF();
  const fs::path folder = test::TestFolder() / "grid_picture_files";
  fs::create_directories(folder);
  // The rows the grid shows, whole or cut by its bottom edge, and the first cell of each.
  const int rowHeight = view->verticalHeader()->defaultSectionSize();
  const int header = view->horizontalHeader()->height();
  const int rowsShown = (shown.height() - header + rowHeight - 1) / rowHeight;
  ASSERT_GT(rowsShown, 10);

  struct TKind {
    const char* Filter;  // the save dialog's filter a user picks
    const char* Suffix;
    const char* Item;    // the local menu's item
  };
  const TKind kinds[] = {{"Bitmap", ".bmp", "KYS_PMI_Bitmap"}, {"Jpeg", ".jpg", "KYS_PMI_Jpeg"},
                         {"Metafile", ".emf", "KYS_PMI_Jpeg"}};
  for (const TKind& kind : kinds) {
    SCOPED_TRACE(kind.Filter);
    const std::string base = std::string("buses_") + (kind.Suffix + 1);  // a name no file there begins with
    const fs::path file = folder / (base + kind.Suffix);
    // The save dialog answered with the file name and the filter as a user answers it; the
    // JPEG's options taken as they stand.
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      if (auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
        for (int i = 0; i < types->count(); ++i)
          if (types->itemText(i).startsWith(QLatin1String(kind.Filter))) {
            types->setCurrentIndex(i);
            emit types->activated(i);
            emit types->textActivated(types->itemText(i));
          }
      dialog->selectFile(QString::fromStdString((folder / base).string()));
      QMetaObject::invokeMethod(dialog, "accept");
    });
    QTimer answer;
    answer.setInterval(20);
    QObject::connect(&answer, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (modal && modal->isVisible() && !qobject_cast<QFileDialog*>(modal))
        if (auto* options = qobject_cast<QDialog*>(modal)) options->accept();
    });
    answer.start();
    view->Grid().RightMouseDown(2, 1);
    std::unique_ptr<QMenu> menu(view->BuildLocalMenu(nullptr));
    bool pressed = false;
    for (QAction* action : menu->findChildren<QAction*>())
      if (action->objectName() == QLatin1String(kind.Item) && action->isEnabled()) {
        action->trigger();
        pressed = true;
        break;
      }
    QApplication::processEvents();
    answer.stop();
    ASSERT_TRUE(pressed);
    ASSERT_TRUE(fs::exists(file)) << file << (sink_.boxes.empty() ? std::string() : " " + WideToUTF8(sink_.boxes.back().Text));
    const std::string bytes = Bytes(file);
    if (std::string(kind.Suffix) != ".emf") {
      const TRasterHeader h = std::string(kind.Suffix) == ".bmp" ? ReadBitmapHeader(bytes) : ReadJpegHeader(bytes);
      ASSERT_TRUE(h.Read);
      EXPECT_EQ(h.Width, std::lround(shown.width() * ratio));
      EXPECT_EQ(h.Height, std::lround(shown.height() * ratio));
      // Shown at its resolution, the picture is as large as the grid on the screen.
      EXPECT_NEAR(h.DotsPerInchX, 96 * ratio, 0.5);
      EXPECT_NEAR(h.DotsPerInchY, 96 * ratio, 0.5);
      continue;
    }
    const TMetafile m = ReadMetafile(bytes);
    ASSERT_TRUE(m.WellFormed);
    // The bounds are the picture: what it draws, in the units its records carry.
    EXPECT_FALSE(m.Scaled());
    EXPECT_EQ(m.Bounds[0], 0);
    EXPECT_EQ(m.Bounds[1], 0);
    EXPECT_EQ(m.Bounds[2] + 1, shown.width());
    EXPECT_EQ(m.Bounds[3] + 1, shown.height());
    EXPECT_EQ(m.Left, 0);
    EXPECT_EQ(m.Top, 0);
    EXPECT_EQ(m.Right, m.Bounds[2]);
    EXPECT_EQ(m.Bottom, m.Bounds[3]);
    // The frame and the reference device tell the same size: 96 pixels to the inch.
    ASSERT_GT(m.DeviceMillimetres[0], 0);
    ASSERT_GT(m.DeviceMillimetres[1], 0);
    EXPECT_NEAR(m.DevicePixels[0] * 25.4 / m.DeviceMillimetres[0], 96.0, 0.1);
    EXPECT_NEAR(m.DevicePixels[1] * 25.4 / m.DeviceMillimetres[1], 96.0, 0.1);
    EXPECT_NEAR(m.Frame[2] - m.Frame[0], (m.Bounds[2] + 1) * 2540.0 / 96, 30.0);
    EXPECT_NEAR(m.Frame[3] - m.Frame[1], (m.Bounds[3] + 1) * 2540.0 / 96, 30.0);
    // Every row the grid shows stands inside the bounds: its first cell's text starts there.
    for (int row = 1; row <= rowsShown; ++row) {
      const std::u16string number = UTF8ToWide(std::string(TrimBlankView(std::string_view(view->Grid().CellText(row, 1)))));
      const bool inside = std::any_of(m.Texts.begin(), m.Texts.end(), [&](const TMetafile::TText& t) {
        return t.Text.find(number) != std::u16string::npos && t.X >= m.Bounds[0] && t.X <= m.Bounds[2] &&
               t.Y - rowHeight <= m.Bounds[3] && t.Y >= m.Bounds[1];
      });
      EXPECT_TRUE(inside) << "row " << row << " (" << WideToUTF8(number) << ") of " << rowsShown;
    }
  }
  Snapshot("grid_picture_files_" + ScreenName());
}

}  // namespace grid_picture_files_journey
}  // namespace ky
