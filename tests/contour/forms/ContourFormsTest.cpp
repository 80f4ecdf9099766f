// The windows of colour maps: the colour bar painted with red in the low byte, the colour-map
// editor (predefined maps are saved as new ones, percentages are checked, edits re-sort, the last
// row stays), the point grids (a repeated percent is refused, an edited one re-sorts, a value map
// takes the next whole field value) and the pictures of bar, editor and key at pixel ratios 1
// and 2.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QRadioButton>
#include <QTableWidget>

#include <filesystem>

#include "contour/forms/ColorBarImage.h"
#include "contour/forms/ColorMapDialog.h"
#include "grids/forms/ColorPointGrids.h"
#include "objects/KyDataModel.h"
#include "objects/forms/ColorKeyForm.h"
#include "support/TestMessageSinks.h"
#include "support/TestTempPath.h"

namespace ky {
namespace contour_forms_test {

// The widget rendered at the pixel ratio into build/test-tmp/contour/<name>@<ratio>x.png;
// a widget never sized takes its size hint.
QImage Picture(QWidget& widget, const std::string& name, double ratio) {
  if (!widget.testAttribute(Qt::WA_Resized)) widget.adjustSize();
  QPixmap pixmap(widget.size() * ratio);
  pixmap.setDevicePixelRatio(ratio);
  pixmap.fill(Qt::white);
  widget.render(&pixmap);
  const std::filesystem::path folder = ky::test::TestFolder() / "contour";
  std::filesystem::create_directories(folder);
  const std::string file = (folder / (name + "@" + std::to_string(static_cast<int>(ratio)) + "x.png")).string();
  EXPECT_TRUE(pixmap.save(QString::fromStdString(file), "PNG")) << file;
  return pixmap.toImage();
}

TEST(ContourFormsTest, TheBarKeepsRedInTheLowByte) {
  TColorMap red;
  red.Clear();
  red.AddPoint(0x0000FF, 100);
  red.AddPoint(0x0000FF, 0);
  QImage bar(20, 50, QImage::Format_RGB888);
  DrawColorMapImage(red, bar, nullptr);
  EXPECT_EQ(bar.pixelColor(15, 25), QColor(255, 0, 0));
  EXPECT_EQ(KyColorOf(QColor(1, 2, 3)), 0x030201u);
}

class TEditorTest : public ::testing::Test {
 protected:
  test::TQueuedInputSink sink;
  IKyMessageSink* previous = SetKyMessageSink(&sink);
  void TearDown() override { SetKyMessageSink(previous); }
  TKyDataModel model;
};

TEST_F(TEditorTest, APredefinedMapIsNeverChangedAndBecomesANewMap) {
  TColorMapDialog editor(nullptr, &model);
  ASSERT_EQ(editor.ColorMaps->count(), KyPreDefinedColorMapCount);
  EXPECT_FALSE(editor.IsUserMapSelected());
  ASSERT_TRUE(editor.DeleteRow(1));
  EXPECT_TRUE(editor.IsModified());
  // Save asks; Yes saves it as a new map under the name given.
  sink.answers = {KyResultYes};
  sink.inputs = {"Mine"};
  editor.SaveColorMapClick();
  ASSERT_EQ(model.ColorMaps().Count(), 1);
  EXPECT_EQ(model.ColorMaps().GetItem(0)->GetName(), "Mine");
  EXPECT_EQ(model.ColorMaps().GetItem(0)->GetPointCount(), 4);
  EXPECT_TRUE(editor.IsUserMapSelected());
  TColorMap predefined;
  predefined.LoadPreDefined(0);
  EXPECT_EQ(predefined.GetPointCount(), 5);
  // Deleting a predefined map is refused.
  editor.SelectMap(1);
  sink.boxes.clear();
  editor.DeleteColorMapClick();
  EXPECT_EQ(sink.boxes.size(), 1u);
}

TEST_F(TEditorTest, PercentagesAreCheckedEditsReSortAndTheLastRowStays) {
  TColorMapDialog editor(nullptr, &model);
  editor.SelectMap(0);  // Blue=low, Red=High: 100 75 50 25 0
  EXPECT_FALSE(editor.CommitEdit(2, "150"));
  EXPECT_EQ(editor.Rows.GetItem(1).Percent, 75.0F);
  EXPECT_TRUE(editor.CommitEdit(2, "10"));
  EXPECT_EQ(editor.Rows.GetItem(3).Percent, 10.0F);
  EXPECT_EQ(editor.Rows.GetItem(1).Percent, 50.0F);
  // By value a point may stand at 150; back to percentage it is refused with a message.
  editor.rbValue->click();
  EXPECT_TRUE(editor.CommitEdit(1, "150"));
  sink.boxes.clear();
  editor.rbPercentage->click();
  EXPECT_TRUE(editor.rbValue->isChecked());
  EXPECT_EQ(sink.boxes.size(), 1u);
  // Two level boxes at least.
  editor.CommitEdit(1, "100");
  editor.rbPercentage->click();
  ASSERT_TRUE(editor.rbPercentage->isChecked());
  editor.LevelBoxes[0]->click();
  editor.LevelBoxes[2]->click();
  EXPECT_TRUE(editor.LevelBoxes[2]->isChecked());
  // Add After on the last row puts copies of it before it; the only row cannot go.
  const int rows = editor.Rows.Count();
  editor.AddPoints(rows, true, 2);
  EXPECT_EQ(editor.Rows.Count(), rows + 2);
  EXPECT_EQ(editor.Rows.GetItem(rows - 1).Percent, editor.Rows.GetItem(rows + 1).Percent);
  while (editor.Rows.Count() > 1) ASSERT_TRUE(editor.DeleteRow(1));
  sink.boxes.clear();
  EXPECT_FALSE(editor.DeleteRow(1));
  EXPECT_EQ(sink.boxes.size(), 1u);
}

TEST_F(TEditorTest, ThePointGridsRefuseRepeatsAndKeepTheirMapsInOrder) {
  TColorMap map;
  map.LoadPreDefined(0);
  TColorPointStringGrid grid(75, false);
  grid.AfterConstruction();
  grid.SetMap(&map);
  TColorPoint repeated(50, 1, 2, 3);
  EXPECT_FALSE(grid.AddPoint(repeated));
  EXPECT_EQ(map.GetPointCount(), 5);
  TColorPoint added(60, 1, 2, 3);
  EXPECT_TRUE(grid.AddPoint(added));
  EXPECT_EQ(map.GetPointPercent(2), 60.0F);
  // An edited percent goes to its place.
  grid.RefreshData();
  grid.GridSetEditText(grid.FindColumn(KyFieldTypeColorPointPercent, 0), 1, "5");
  grid.CommitEdit();
  EXPECT_EQ(map.GetPointPercent(0), 75.0F);
  EXPECT_EQ(map.GetPointPercent(4), 5.0F);

  TIntegerValueMap sizes;
  TIntegerValuePointStringGrid values(75, &sizes);
  values.AfterConstruction();
  values.DoInsert();
  ASSERT_EQ(sizes.Count(), 1);
  EXPECT_EQ(sizes.GetPoint(0)->FieldValue, "1");
  EXPECT_EQ(sizes.GetPoint(0)->MapValue, 99999.0F);
  TValueColorMap colours;
  TValueColorPointStringGrid colourGrid(75);
  colourGrid.AfterConstruction();
  colourGrid.SetMap(&colours);
  TColorPoint value;
  value.SetFieldValue("2");
  EXPECT_TRUE(colourGrid.AddPoint(value));
  EXPECT_FALSE(colourGrid.AddPoint(value));
}

TEST_F(TEditorTest, PicturesOfTheBarTheEditorAndTheKey) {
  model.ColorMaps().Add(std::make_unique<TColorMap>("By value"));
  TColorMap* byValue = model.ColorMaps().GetItem(0);
  byValue->Clear();
  byValue->AddPointRGB(30, 255, 0, 0);
  byValue->AddPointRGB(20, 0, 255, 0);
  byValue->AddPointRGB(10, 0, 0, 255);
  byValue->SetUseDirectValues(true);
  for (double ratio : {1.0, 2.0}) {
    TColorMapDialog editor(nullptr, &model);
    editor.resize(720, 520);
    // Shown, as its owners show it: the layout keeps it at least its contents' size.
    editor.show();
    QApplication::processEvents();
    editor.SelectMap(editor.ColorMaps->findText("Discrete 10 color"));
    Picture(editor, "ColorMapEditor", ratio);
    editor.SelectMap(0);
    const QImage labels = Picture(editor, "ColorMapEditorByValue", ratio);
    EXPECT_FALSE(labels.isNull());
    QLabel bar;
    QImage image(40, 200, QImage::Format_RGB888);
    QImage text(60, 200, QImage::Format_RGB888);
    DrawColorMapImage(*byValue, image, &text);
    QImage both(100, 200, QImage::Format_RGB888);
    QPainter painter(&both);
    painter.drawImage(0, 0, image);
    painter.drawImage(40, 0, text);
    painter.end();
    bar.setPixmap(QPixmap::fromImage(both));
    Picture(bar, "ColorBar", ratio);
    TColorKeyForm key(nullptr, nullptr);
    TColorMap volts;
    volts.LoadPreDefined(0);
    key.resize(160, 260);
    key.SetKeyData(volts, QStringLiteral("Bus Voltage (pu)"), {0.9, 0.95, 1.0, 1.05, 1.1}, QStringLiteral("pu"), 8,
                   3, 1, false);
    key.show();
    QApplication::processEvents();
    Picture(key, "ColorKey", ratio);
    key.close();
  }
}

}  // namespace contour_forms_test
}  // namespace ky
