// The grid of a polyline's vertices and the line options dialog around it.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <cstdlib>

#include "foundation/Geometry.h"
#include "objects/KyObjectText.h"
#include "oneline/DisplayFieldTypes.h"
#include "oneline/OnelineTestSupport.h"
#include "oneline/Polyline.h"
#include "oneline/forms/LineOptionsDialog.h"
#include "oneline/forms/LinePointsGrid.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"

namespace ky::line_options_dialog_test {

using namespace ky::oneline_test;

using TSinkScope = test::TQueuedAnswerSinkScope;

// Drives the vertex grid and the line options dialog against a real line in a test window. Each
// test gets its line from this helper, which adds the points in order and sets the poke region
// last, once they are in. Edits and dialog entries go to copies first, so the tests compare the
// line before and after the apply or save step. The window owns the line, so the returned pointer
// is good only while the window lives.
TLine* AddLine(TNWin& window, std::vector<TLinePoint> points) {
  auto* line = window.AddObject(std::make_unique<TLine>(&window, KyObjectModeIdle, 0, 2, 0x0000FF));
  for (const TLinePoint& p : points) line->AddPoint(p.X, p.Y);
  line->SetPokeRegion();
  return line;
}

// A column that is not found fails the assertion, which leaves this helper but not the calling
// test; the test goes on with its next statement.
void EditCell(TKyStringGrid& grid, std::uint16_t fieldType, int row, const std::string& text) {
  const int col = grid.FindColumn(fieldType, 0);
  ASSERT_GT(col, 0);
  grid.GridSetEditText(col, row, text);
  grid.CommitEdit();
}

TEST(LineOptionsDialogTest, TheGridEditsCopiesThatReachTheLineOnlyWhenApplied) {
  test::TProgramCaptions captions;
  auto window = NewWindow();
  TLine* line = AddLine(*window, {{0, 0}, {10, 0}, {10, 8}});
  TKyLinePointsStringGrid grid(nullptr, 80, line);
  grid.AfterConstruction();
  grid.RefreshData();
  ASSERT_EQ(grid.RecordCount(), 3);
  EXPECT_EQ(grid.PasteID(), "Line Points");
  EXPECT_EQ(grid.GetCellText(3, grid.FindColumn(KyFieldTypeSOY, 0)), "     8.000");  // 10 digits, 3 decimals

  // The x values go 0, 10, 10 to 2.5, 10, 10 by the edit. The insert at row 2 adds (2.5 + 10) / 2
  // = 6.25, and deleting record 4 drops the old third point. The shift by 1 then gives 3.5, 7.25
  // and 11, and the scaling keeps x at factor 1 and the zero y values at 0.
  EditCell(grid, KyFieldTypeSOX, 1, "2.5");
  grid.SetCurrentCell(1, 2);
  grid.DoInsert();  // midway between the first two
  std::vector<TKyObject*> doomed{grid.GetRecord(4)};
  EXPECT_TRUE(grid.DeleteRecords(doomed));
  grid.RefreshData();
  grid.ShiftAll(1, 0);
  grid.ScaleAll(1, 2);
  const std::vector<TLinePoint> edited{{3.5, 0}, {7.25, 0}, {11, 0}};
  EXPECT_EQ(grid.Points(), edited);
  EXPECT_EQ(line->Vertices, (std::vector<TLinePoint>{{0, 0}, {10, 0}, {10, 8}}));

  std::u16string message;
  ASSERT_TRUE(grid.ApplyToLine(message));
  EXPECT_EQ(line->Vertices, edited);

  // In Run mode the cells keep their values.
  window->Mode = KyOnelineRunMode;
  // The first x is 3.5 from the edit and the shift above, so a 99 here would mean that the edit
  // got through.
  EditCell(grid, KyFieldTypeSOX, 1, "99");
  EXPECT_EQ(grid.Points().front(), (TLinePoint{3.5, 0}));
}

TEST(LineOptionsDialogTest, GeographicCellsShowLongitudeAndLatitudeAndWriteBackThroughTheProjection) {
  test::TProgramCaptions captions;
  auto window = NewWindow();
  window->MapProjection = 2;
  double x = 0, y = 0;
  // The two results come first in the argument list, then the projection, the latitude and the
  // longitude.
  ASSERT_TRUE(LatLonToMapXY(x, y, 2, 45, -90));
  TLine* line = AddLine(*window, {{x, y}, {x + 1, y}});
  TKyLinePointsStringGrid grid(nullptr, 80, line);
  grid.AfterConstruction();
  grid.RefreshData();
  EXPECT_EQ(TrimCopy(grid.GetCellText(1, grid.FindColumn(KyFieldTypeSOX, 0))), "-90.000");
  EXPECT_EQ(TrimCopy(grid.GetCellText(1, grid.FindColumn(KyFieldTypeSOY, 0))), "45.000");

  // Only the latitude is typed, yet both map coordinates may move under the projection. Converting
  // the stored point back shows that the longitude of the pair survived the edit.
  EditCell(grid, KyFieldTypeSOY, 1, "46");
  double lat = 0, lon = 0;
  ASSERT_TRUE(MapXYToLatLon(lat, lon, 2, grid.Points().front().X, grid.Points().front().Y));
  EXPECT_NEAR(lat, 46, 1e-9);
  EXPECT_NEAR(lon, -90, 1e-9);
}

TEST(LineOptionsDialogTest, TheDialogStoresItsEntriesOnlyWhenTheGridTakesTheVertices) {
  test::TProgramCaptions captions;
  TSinkScope scope;
  auto window = NewWindow();
  TLine* line = AddLine(*window, {{0, 0}, {10, 0}});
  TBackgroundLineOptions dialog(nullptr, nullptr, *line);
  // Answers the colour button at once with green, so the click further down needs no user.
  dialog.ChooseColour = [](std::int32_t) { return std::optional<std::int32_t>(0x00FF00); };
  EXPECT_EQ(dialog.Thickness->value(), 2);
  EXPECT_FALSE(dialog.chkUseFill->isChecked());
  EXPECT_FALSE(dialog.FillColor->isEnabled());
  EXPECT_TRUE(dialog.grpShift->isEnabled());
  dialog.resize(620, 480);
  dialog.show();
  if (const char* folder = std::getenv("KY_FORM_IMAGES")) dialog.grab().save(QString::fromUtf8(folder) + "/LineOptions.png");

  // Shifting asks first; No leaves the points.
  dialog.xShiftValue->setValue(5);
  // The answers are used in order: No for the first shift, Yes for the second.
  scope.sink.answers = {KyResultNo, KyResultYes};
  EXPECT_FALSE(dialog.ShiftAllValues());
  EXPECT_TRUE(dialog.ShiftAllValues());
  EXPECT_EQ(dialog.Grid().Points(), (std::vector<TLinePoint>{{5, 0}, {15, 0}}));
  EXPECT_EQ(line->Vertices.front(), (TLinePoint{0, 0}));

  // A line of one point is refused and nothing else changes.
  dialog.Thickness->setValue(6);
  dialog.btnLineColor->click();
  dialog.chkUseFill->setChecked(true);
  dialog.Grid().SetCurrentCell(1, 1);
  std::vector<TKyObject*> doomed{dialog.Grid().GetRecord(1)};
  // Takes out the shifted first point (5, 0) and leaves (15, 0) alone in the grid.
  dialog.Grid().DeleteRecords(doomed);
  dialog.Grid().RefreshData();
  // Drops the boxes of the two shift questions, so that the count below is that of the save.
  scope.sink.boxes.clear();
  EXPECT_FALSE(dialog.Save());
  ASSERT_EQ(scope.sink.boxes.size(), 1u);
  EXPECT_EQ(scope.sink.boxes[0].Caption, u"Line Not Changed");
  EXPECT_NE(scope.sink.boxes[0].Text.find(u"at least two points"), std::u16string::npos);
  EXPECT_EQ(line->Thickness, 2);
  EXPECT_EQ(line->Color, 0x0000FF);
  EXPECT_EQ(line->FillColor, -1);
  EXPECT_EQ(line->Vertices.size(), 2u);

  // With a single point there is no neighbour to lie midway to, so the insert repeats it. Two
  // equal points are enough for the save to go through.
  dialog.Grid().SetCurrentCell(1, 1);
  dialog.Grid().DoInsert();
  dialog.chkImmobile->setChecked(true);
  ASSERT_TRUE(dialog.Save());
  EXPECT_EQ(line->Thickness, 6);
  EXPECT_EQ(line->Color, 0x00FF00);
  // No fill colour was picked; ticking the fill box on a line without one gives white.
  EXPECT_EQ(line->FillColor, 0xFFFFFF);
  EXPECT_TRUE(line->Immobilized);
  EXPECT_EQ(line->Vertices, (std::vector<TLinePoint>{{15, 0}, {15, 0}}));
}

TEST(LineOptionsDialogTest, ShiftingAndScalingNeedPlainCoordinates) {
  test::TProgramCaptions captions;
  auto window = NewWindow();
  window->MapProjection = 2;
  window->ShowLonLat = true;
  TLine* line = AddLine(*window, {{0, 0}, {1, 1}});
  TBackgroundLineOptions dialog(nullptr, nullptr, *line);
  EXPECT_FALSE(dialog.grpShift->isEnabled());
  EXPECT_FALSE(dialog.grpScale->isEnabled());
}

TEST(LineOptionsDialogTest, ThePolylineOptionsCommandOpensTheInstalledDialog) {
  auto window = NewWindow();
  TLine* line = AddLine(*window, {{0, 0}, {1, 1}});
  // Needs a program in which no opener is installed: the command then reports false.
  EXPECT_FALSE(line->SetDisplayOptions(0));
  TLine* opened = nullptr;
  SetKyLineOptionsOpener([&opened](TLine& l) {
    opened = &l;
    return true;
  });
  EXPECT_TRUE(line->SetDisplayOptions(0));
  EXPECT_EQ(opened, line);
  // The opener holds a reference to a local variable of this test, so it must not stay installed
  // after it.
  SetKyLineOptionsOpener(nullptr);
}

}  // namespace ky::line_options_dialog_test
