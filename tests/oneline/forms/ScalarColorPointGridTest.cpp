// The grid of a scalar colour map's points and its point dialog, offscreen: lowest percent
// first, edits, insertions and deletions reaching the map in order, a repeated percent
// refused, and the dialog's limits on percent and scalar.
#include <gtest/gtest.h>

#include <QDoubleSpinBox>
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "grids/stringgrid/KyGridFrontEnd.h"
#include "grids/stringgrid/KyGridMenu.h"
#include "objects/KyObjectText.h"
#include "oneline/DisplayFieldTypes.h"
#include "oneline/ScreenObjectStyle.h"
#include "oneline/fields/FieldFieldTypes.h"
#include "grids/forms/ColorPointGrids.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"
#include "ui/MessageSink.h"

namespace ky::scalar_color_grid_test {

namespace {

// Exercises a grid and a dialog that supply points to a scalar colour map. The map keeps its
// points highest percent first while the grid shows them lowest first, so row 1 is the map's last
// point, and the tests read both sides after a change. A cell edit is entered with GridSetEditText
// and finished by CommitEdit, after which the map may have been sorted again and the row may have
// moved. Refusals go to the shared GeneralMessageList, which is cleared before messages are
// counted, or to the queued sink once one is in scope.
constexpr std::uint16_t kPercent = KyFieldTypeSOPercent;
constexpr std::uint16_t kScalar = KyFieldTypeSOScalar;
constexpr std::uint16_t kColor = KyFieldTypeSOColor;

// Returns the percents in the map's own order, so comparing the result checks the sorting as well
// as the values.
std::vector<float> MapPercents(const TScalarColorMap& map) {
  std::vector<float> percents;
  for (const TScalarColorPoint& p : map.Points()) percents.push_back(p.Percent);
  return percents;
}

// Data rows count from 1. Padding is trimmed so that the checks do not depend on how a column is
// aligned.
std::string Cell(const TKyStringGrid& grid, int row, std::uint16_t field) {
  return TrimCopy(grid.GetCellText(row, grid.FindColumn(field, 0)));
}

// A front end whose colour dialog answers green.
class TGreenFrontEnd : public TKyHeadlessGridFrontEnd {
 public:
  std::optional<int> ChooseColor(int) override { return 0x00FF00; }
};

}  // namespace

TEST(ScalarColorPointGridTest, TheGridEditsTheMapInPlaceAndKeepsItInOrder) {
  test::TProgramCaptions captions;
  // The grid receives a raw pointer to this map, so the map is declared first and outlives the
  // grid.
  std::unique_ptr<TScalarColorMap> map = TScreenObjectStyle::NewDefaultColorMap();  // 100 % red, 85 % orange
  TScalarColorPointStringGrid grid(75, false);
  // Finishes setting up the grid before SetMap gives it rows; every grid in these tests follows
  // this order.
  grid.AfterConstruction();
  grid.SetMap(map.get());
  ASSERT_EQ(grid.RecordCount(), 2);
  EXPECT_EQ(Cell(grid, 1, kPercent), "85.00");
  EXPECT_EQ(Cell(grid, 1, kScalar), "1.50");
  EXPECT_EQ(Cell(grid, 2, kColor), "255");
  EXPECT_TRUE(grid.GetRecord(1)->GetFieldFlag(kColor, 0));
  grid.PrepareLocalMenu();
  // All three items must exist, but just the insert item may be both visible and enabled.
  for (const char* key : {"KYS_PMI_Insert", "KYS_PMI_ShowDialog", "KYS_PMI_PantoObjectonOpenOnelines"}) {
    const TKyMenuItem* item = grid.MenuItem(key);
    ASSERT_NE(item, nullptr) << key;
    EXPECT_EQ(item->Visible && item->Enabled, std::string_view(key) == "KYS_PMI_Insert") << key;
  }

  // The lower point moved above the other: the map and the grid follow.
  grid.GridSetEditText(grid.FindColumn(kPercent, 0), 1, "120");
  grid.CommitEdit();
  EXPECT_EQ(MapPercents(*map), (std::vector<float>{120, 100}));
  EXPECT_EQ(Cell(grid, 2, kPercent), "120.00");
  // The colour moved along with the percent. Red is the low byte and green the next one: 255 + 256
  // * 128 is the default orange.
  EXPECT_EQ(map->Points()[0].Color(), 255 + 256 * 128);
  // A colour chosen by a double click reaches the map as well.
  TGreenFrontEnd green;
  // The front end is global and this one is a local object, so the previous one must be put back
  // before the test ends.
  IKyGridFrontEnd* previous = SetKyGridFrontEnd(&green);
  // The column comes first, then the row. Row 2 is now the 120 % point, which is point 0 of the
  // map.
  grid.SetCurrentCell(grid.FindColumn(kColor, 0), 2);
  grid.MouseIsDown = true;
  grid.DblClick();
  grid.MouseIsDown = false;
  SetKyGridFrontEnd(previous);
  EXPECT_EQ(map->Points()[0].Color(), 0x00FF00);

  GeneralMessageList().Clear();
  TScalarColorPoint repeated;
  // Already the percent of the red point, so the map must stay as it is.
  repeated.Percent = 100;
  EXPECT_FALSE(grid.AddPoint(repeated));
  ASSERT_EQ(GeneralMessageList().Count(), 1);
  EXPECT_NE(GeneralMessageList().Strings(0).find(u"already exists"), std::u16string::npos);
  EXPECT_EQ(map->Count(), 2);
  TScalarColorPoint added;
  added.Percent = 90;
  added.Scalar = 1.2f;
  added.Blue = 255;
  EXPECT_TRUE(grid.AddPoint(added));
  // 90 is the lowest percent, so the new point goes to the end of the map and to row 1 of the
  // grid.
  EXPECT_EQ(MapPercents(*map), (std::vector<float>{120, 100, 90}));
  EXPECT_EQ(Cell(grid, 1, kPercent), "90.00");
  EXPECT_EQ(Cell(grid, 1, kColor), std::to_string(255 * 65536));

  // Both records are picked before anything is deleted, because rows shift afterwards. They are
  // the 90 % and 120 % points, which leaves 100 %.
  std::vector<TKyObject*> doomed{grid.GetRecord(1), grid.GetRecord(3)};
  EXPECT_TRUE(grid.DeleteRecords(doomed));
  grid.RefreshData();
  EXPECT_EQ(MapPercents(*map), (std::vector<float>{100}));
  EXPECT_EQ(grid.RecordCount(), 1);

  // Taking the map away is allowed and empties the grid.
  grid.SetMap(nullptr);
  EXPECT_EQ(grid.RecordCount(), 0);
}

TEST(ScalarColorPointGridTest, AnEditRepeatingAPercentOrBelowTheDialogsLimitsIsPutBack) {
  test::TProgramCaptions captions;
  struct Case {
    bool allowNegative;
    std::uint16_t field;
    const char* text;
    const char16_t* message;  // null: taken
  };
  const Case cases[] = {
      {false, kPercent, "100", u"already exists"},  // the other point's percent
      {false, kPercent, "-5", u"percentage value must be"},
      {true, kPercent, "-5", nullptr},
      {false, kScalar, "-1", u"scalar value must be"},
      {false, kPercent, "90", nullptr},
  };
  // A new map and grid for each case, so an accepted edit cannot change what the next case starts
  // from.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::unique_ptr<TScalarColorMap> map = TScreenObjectStyle::NewDefaultColorMap();  // 100 %, 85 %
    TScalarColorPointStringGrid grid(75, c.allowNegative);
    grid.AfterConstruction();
    grid.SetMap(map.get());
    GeneralMessageList().Clear();
    // Row 1 is the 85 % point at the start, and both accepted percents, -5 and 90, stay below 100,
    // so the row still shows the edited point afterwards.
    grid.GridSetEditText(grid.FindColumn(c.field, 0), 1, c.text);
    grid.CommitEdit();
    ASSERT_EQ(GeneralMessageList().Count(), c.message ? 1 : 0);
    if (c.message) {
      EXPECT_NE(GeneralMessageList().Strings(0).find(c.message), std::u16string::npos);
      // A refusal restores the map's point as well as the text in the cell.
      EXPECT_EQ(MapPercents(*map), (std::vector<float>{100, 85}));
      EXPECT_FLOAT_EQ(map->Points()[1].Scalar, 1.5f);
      EXPECT_EQ(Cell(grid, 1, kPercent), "85.00");
    } else {
      EXPECT_EQ(map->Count(), 2);
      EXPECT_EQ(Cell(grid, 1, kPercent), TrimCopy(c.text) + ".00");
    }
  }
  // Only the value set is judged: a point read with a negative percent takes a new scalar.
  std::unique_ptr<TScalarColorMap> map = TScreenObjectStyle::NewDefaultColorMap();
  // Added straight to the map, past the check made by a grid that allows no negative percent. As
  // the lowest point it is row 1 and the last in the map.
  map->AddScalarPointRGB(-5, 1, 0, 0, 0);
  map->FinishPoints();
  TScalarColorPointStringGrid grid(75, false);
  grid.AfterConstruction();
  grid.SetMap(map.get());
  GeneralMessageList().Clear();
  grid.GridSetEditText(grid.FindColumn(kScalar, 0), 1, "2");
  grid.CommitEdit();
  EXPECT_EQ(GeneralMessageList().Count(), 0);
  EXPECT_FLOAT_EQ(map->Points().back().Scalar, 2);

  // A fill of one percent over every row keeps the other points and says so once.
  test::TQueuedAnswerSinkScope scope;
  const int percent = grid.FindColumn(kPercent, 0);
  grid.FillAnchorCol = percent;
  // The fill copies from the anchor, row 1 with -5 %, to rows 2 and 3. Either copy would repeat a
  // percent, so both points keep their own.
  grid.FillAnchorRow = 1;
  grid.SetSelection({percent, 1, percent, 3});
  scope.sink.answers = {KyResultYes};
  grid.FillSelection();
  EXPECT_EQ(MapPercents(*map), (std::vector<float>{100, 85, -5}));
  // Two rows are refused but one message is shown, so a long fill does not bury the user in boxes.
  ASSERT_EQ(scope.sink.boxes.size(), 2U);  // the fill's question and one refusal
  EXPECT_NE(scope.sink.boxes[1].Text.find(u"already exists"), std::u16string::npos);
}

TEST(ScalarColorPointGridTest, ThePointDialogTakesOnlyPercentsAndScalarsItAllows) {
  test::TProgramCaptions captions;
  struct Case {
    bool allowNegative;
    double percent, scalar;
    bool taken;
  };
  const Case cases[] = {
      {false, 100, 1, true},
      {false, -5, 1, true},  // the edit stops at 0
      {false, 50, -1, false},
      {true, -5, 0, true},
  };
  for (const Case& c : cases) {
    // The second argument shows the scalar edit and the third allows negative values.
    TScalarColorAddPointDialog dialog(nullptr, true, c.allowNegative);
    EXPECT_DOUBLE_EQ(dialog.sePercent->value(), 100);
    EXPECT_DOUBLE_EQ(dialog.seScalar->value(), 1);
    dialog.sePercent->setValue(c.percent);
    dialog.seScalar->setValue(c.scalar);
    // Low byte 255 and middle byte 128, the packing used by the map, which TakePoint must hand
    // back unchanged.
    dialog.SetColor(0x0080FF);
    GeneralMessageList().Clear();
    // An empty result means the values were refused and a message was given.
    const std::optional<TScalarColorPoint> point = dialog.TakePoint();
    ASSERT_EQ(point.has_value(), c.taken);
    ASSERT_EQ(GeneralMessageList().Count(), c.taken ? 0 : 1);
    if (!c.taken) {
      EXPECT_NE(GeneralMessageList().Strings(0).find(u"scalar value must be"), std::u16string::npos);
    }
    // A refused case has no point to look into.
    if (!point) continue;
    // Without negatives the edit itself raises -5 to 0, so the point is taken with 0 % and no
    // message; with them it keeps -5. The cast matches the point's float.
    EXPECT_FLOAT_EQ(point->Percent, static_cast<float>(c.allowNegative ? c.percent : std::max(c.percent, 0.0)));
    EXPECT_EQ(point->Color(), 0x0080FF);
  }
  TScalarColorAddPointDialog plain(nullptr, false, false);
  EXPECT_TRUE(plain.seScalar->isHidden());
}

}  // namespace ky::scalar_color_grid_test
