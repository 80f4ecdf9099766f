/*
 * Exercises plot objects through the generic field interface that grids and auxiliary files use: a
 * field number and a location select a value, which is then written, read, validated or toggled as
 * text. File round trips run through two helpers that walk the same field list of a class, one to
 * write and one to read. Toggling either steps an enumerated value or asks a chooser, which a fake
 * replaces so that no dialog is needed. Several tests contrast the TKySGPlotList family with the
 * plain TKyPlotList, which refuses object types, filters and sort fields.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "objects/SGFieldList.h"
#include "plots/PlotChoosers.h"
#include "plots/CaseInfoPlots.h"
#include "plots/PlotFields.h"

namespace ky {
namespace {

using namespace plot_field;

// Every file field of the object as text, the way an auxiliary file writes them.
std::vector<std::string> FileTexts(const TKyObject& o) {
  TSGFieldList list;
  o.Class().addFileFormatFields(list);
  std::vector<std::string> out;
  for (int i = 0; i < list.Count(); ++i) {
    const TSGFieldTypeBusLoc* f = list.GetField(i);
    // A negative count becomes 0 first, because the cast to an unsigned byte would turn -1 into
    // 255 decimals.
    const int decimals = f->Decimals < 0 ? 0 : f->Decimals;
    out.push_back(o.SGGetField(f->FieldType, f->Location, 0, static_cast<std::uint8_t>(decimals)));
  }
  return out;
}

// Reads the texts into the object (keys are skipped, as a reader finds objects by them).
void ReadTexts(TKyObject& o, const std::vector<std::string>& texts) {
  // The list is built as in FileTexts, so index i means the same field in both. The texts must
  // therefore come from an object of the same class.
  TSGFieldList list;
  o.Class().addFileFormatFields(list);
  for (int i = 0; i < list.Count(); ++i) {
    const TSGFieldTypeBusLoc* f = list.GetField(i);
    // Skipped fields still use up their index, which keeps the later texts aligned with their
    // fields.
    if (o.EnterAuthorityLevel(f->FieldType, f->Location) >= KyAuthorityEditable) {
      EXPECT_TRUE(o.PutData(f->FieldType, texts[static_cast<std::size_t>(i)], f->Location))
          << o.Class().ClassName() << " " << f->FieldType << ":" << f->Location;
    }
  }
}

TEST(PlotFields, TextsAreParsedByTheirRules) {
  TKyPlotList list(nullptr);
  TKyPlotSeries* s = list.GetSeries("P", "1", 0, 3, nullptr, "1");
  TKySubPlot* sub = s->AxisGroup()->SubPlot();
  struct TCase {
    TKyObject* Object;
    std::uint16_t Field;
    const char* Text;
    std::string Shown;
  };
  // The shown text is the setting's own name, not what was typed. Dash style "9" is accepted,
  // stored as the default and read back as "Solid".
  const TCase cases[] = {
      {s, PLStyle, "points", "Point"},  {s, PLStyle, "", "Line"},
      {s, SODashed, "dash dot", "Dash Dot"}, {s, SODashed, "DASHED", "Dash"}, {s, SODashed, "9", "Solid"},
      {s, SymbolType, "Cross", "Circle"}, {s, SymbolType, "hexagon", "Hexagon"},
      {s, PLStairs, "inv", "InvStair"},  {s, PLVisible, "no", "NO "},
      {sub->Plot(), PLAutoTileSubPlots, "down", "Down then Right"},
      {sub->Plot(), PLAutoShow, "manual", "Manual"},
  };
  // PutData must report success even for the texts that fall back to a default. It refuses a field
  // or location, as further down, not an odd spelling.
  for (const TCase& c : cases) {
    EXPECT_TRUE(c.Object->PutData(c.Field, c.Text, 0)) << c.Text;
    EXPECT_EQ(c.Object->SGGetField(c.Field, 0, 0, 0), c.Shown) << c.Text;
  }
  EXPECT_EQ(sub->Plot()->TileMode, 1);
  // A stored symbol without a name shows nothing.
  s->SymbolType = 4;
  EXPECT_EQ(s->SGGetField(SymbolType, 0, 0, 0), "");
  // SOX has locations 0 and 1 only; a family without object filters has no object type.
  EXPECT_FALSE(sub->PutData(SOX, "5", 2));
  // Reading an unknown location yields empty text, while writing to it reports failure.
  EXPECT_EQ(sub->SGGetField(SOX, 2, 0, 2), "");
  EXPECT_TRUE(sub->PutData(SOX, "5", 1));
  EXPECT_FALSE(sub->PutData(ObjectType, "Bus", 0));
  EXPECT_EQ(sub->EnterAuthorityLevel(ObjectType, 0), KyAuthorityNever);
  // The sort order is refused here, yet a sub-plot of a TKySGPlotList takes the same text in the
  // next test.
  EXPECT_FALSE(sub->PutData(ConditionType, "high to low", 0));
  // Keys are read-only.
  EXPECT_FALSE(sub->PutData(SubPlotNum, "4", 0));
  EXPECT_EQ(sub->Number, 1);
}

TEST(PlotFields, SortOrderTextsOfCaseInformationSubPlots) {
  TKySGPlotList list(nullptr);
  TKySubPlot* sub = list.GetSubPlot("P", "1");
  for (const auto& [text, order] : std::vector<std::pair<const char*, int>>{
           {"high to low abs", 3}, {"absolute", 2}, {"", 0}, {"High To Low", 1}}) {
    EXPECT_TRUE(sub->PutData(ConditionType, text, 0));
    EXPECT_EQ(sub->SortOrder, order) << text;
  }
}

// Each level gets its values directly, is written as texts, read into a counterpart in a second
// list and written again. Equal texts prove that no field is lost or altered on the way; the
// comparisons at the end look at the stored values themselves.
TEST(PlotFields, EveryLevelWritesItsFileFieldsAndReadsThemBackEqual) {
  TKySGPlotList list(nullptr);
  TKyPlot* plot = list.NewPlot("Voltages");
  plot->AutoShow = 1;
  plot->SetTileMode(2);
  TKySubPlot* sub = plot->AddSubPlotNumbered(2);
  plot->AddSubPlotNumbered(1);
  sub->SetVisible(false);
  sub->BackgroundColor = 0x123456;
  sub->AdvancedOptionsFile = "look.chart";
  // 100/3 has no exact binary form, so it shows whether the text carries enough digits to restore
  // the same float.
  sub->SetRectangle(12.5f, 100.0f / 3.0f, 0.1f, 99.9f);
  sub->HorizontalAxis = {false, true, true, 0.25f, false, -2.75f, true, true, 0, false, {false, "x axis", 9}};
  sub->Title = {true, "Title", 14};
  sub->Footer = {false, "Foot", 7};
  sub->SortOrder = 3;
  TKyVertAxisGroup* group = sub->AddAxisGroupNumbered(3);
  group->Axis = {true, false, true, 5, true, 0, false, false, 1e-3f, true, {true, "MW", 11}};
  TKyPlotSeries* series = group->AddSeries(nullptr, 3, nullptr, 0);
  series->Style = 0;
  series->Visible = false;
  series->Color = 0x00FF00;
  series->Thickness = 4;
  series->DashStyle = 4;
  series->Stairs = 1;
  series->SymbolEvery = 6;
  series->SymbolType = 11;
  series->SymbolWidth = 8;
  series->SymbolHeight = 3;

  TKySGPlotList copy(nullptr);
  // The counterpart is made with the same keys, sub-plot 2, axis group 3 and field 3, because
  // ReadTexts leaves keys alone. Without that the key texts would differ in the final comparison.
  TKyPlotSeries* twin = copy.GetSeries("Voltages", "2", 0, 3, nullptr, "3");
  ASSERT_NE(twin, nullptr);
  copy.GetSubPlot("Voltages", "1");
  // Parents come before children, so the copied plot already has tile mode 2 when the rectangle of
  // its sub-plot is read.
  const std::vector<std::pair<TKyObject*, TKyObject*>> pairs = {
      {plot, copy.FindPlotByName("Voltages")}, {sub, twin->AxisGroup()->SubPlot()}, {group, twin->AxisGroup()}, {series, twin}};
  for (const auto& [original, read] : pairs) {
    SCOPED_TRACE(original->Class().ClassName());
    const std::vector<std::string> texts = FileTexts(*original);
    ReadTexts(*read, texts);
    EXPECT_EQ(FileTexts(*read), texts);
  }
  EXPECT_EQ(FileTexts(*sub)[6], "33.3333321");  // SOX:1 keeps single precision
  // Exact equality is intended: nine significant digits are enough to bring back any float
  // unchanged.
  EXPECT_EQ(twin->AxisGroup()->SubPlot()->StoredRight(), 100.0f / 3.0f);
  EXPECT_EQ(twin->AxisGroup()->Axis, group->Axis);
  EXPECT_EQ(twin->AxisGroup()->SubPlot()->HorizontalAxis, sub->HorizontalAxis);
}

TEST(PlotFields, DisabledFieldsGiveTheirReason) {
  TKyPlotList list(nullptr);
  TKyPlotSeries* s = list.GetSeries("P", "1", 0, 3, nullptr, "1");
  TKyVertAxisGroup* g = s->AxisGroup();
  TKySubPlot* sub = g->SubPlot();
  std::string reason;
  // CheckValidity returns -1 for a field that has no effect at present and puts the cause into
  // reason; 1 means the field is open. Line and point styles exclude each other's fields: the
  // symbol width is shut for a line, the thickness for points.
  EXPECT_EQ(s->CheckValidity(0, SOWidth, 0, reason), -1);  // a line without symbols
  EXPECT_NE(reason.find("= Line"), std::string::npos) << reason;
  s->Style = 0;
  EXPECT_EQ(s->CheckValidity(0, PLThickness, 0, reason), -1);
  EXPECT_NE(reason.find("= Point"), std::string::npos) << reason;
  EXPECT_EQ(s->CheckValidity(0, SOWidth, 0, reason), 1);
  g->Axis.Visible = false;
  // Hiding the axis shuts its scale values but leaves the visibility field open, as otherwise the
  // axis could not be shown again through its fields.
  EXPECT_EQ(g->CheckValidity(0, PLScaleValue, 1, reason), -1);
  EXPECT_EQ(g->CheckValidity(0, PLAxisVisible, 0, reason), 1);
  // The position field has two gates, checked one after the other. A lone sub-plot is refused
  // first; with two of them automatic tiling is the reason; tile mode 2 finally opens the field.
  EXPECT_EQ(sub->CheckValidity(0, SOX, 0, reason), -1);
  EXPECT_EQ(reason, "Only one SubPlot exists so it will fill the entire plot space");
  sub->Plot()->AddSubPlot();
  EXPECT_EQ(sub->CheckValidity(0, SOX, 0, reason), -1);
  EXPECT_EQ(reason, "The plot \"P\" is set to automatically tile subplots");
  sub->Plot()->SetTileMode(2);
  EXPECT_EQ(sub->CheckValidity(0, SOX, 0, reason), 1);
}


// Toggles a field as a grid does; the captions and the many-valued mark come back.
struct TToggled {
  bool Handled = false;
  bool MultiValued = false;
  std::string Next;
};
TToggled Toggle(TKyObject& o, std::uint16_t field, int location, bool forceOn, bool forceOff,
                const std::string& text = "") {
  TToggled t;
  // Both captions start as "x", so an empty Next afterwards shows that the call cleared it and did
  // not merely leave it alone.
  std::u16string next = u"x", other = u"x";
  // The text matters when a value is forced on; a plain step is called with it empty.
  t.Handled = o.Toggle(field, location, forceOn, forceOff, t.MultiValued, next, other, text);
  t.Next = WideToUTF8(next);
  return t;
}

TEST(PlotFields, EnumeratedFieldsToggleThroughTheirCycles) {
  TKyPlotList list(nullptr);
  TKyPlotSeries* s = list.GetSeries("P", "1", 0, 3, nullptr, "1");
  TKyPlot* plot = s->GetPlot();
  // A probe (both forces) tells the next value and changes nothing.
  TToggled probe = Toggle(*s, PLStyle, 0, true, true);
  EXPECT_TRUE(probe.Handled);
  EXPECT_TRUE(probe.MultiValued);
  EXPECT_EQ(probe.Next, "Point");
  EXPECT_EQ(s->Style, 1);
  // Force-on alone stores the given text; no force steps on.
  Toggle(*s, PLStyle, 0, true, false, "Point");
  EXPECT_EQ(s->Style, 0);
  Toggle(*s, PLStyle, 0, false, false);
  EXPECT_EQ(s->Style, 1);
  struct TStep {
    TKyObject* Object;
    std::uint16_t Field;
    int Steps;
    std::string Shown;
  };
  s->SymbolType = 4;  // no name: the next is Circle
  // The rows run in order on the same objects, so each starts where the last one on its field
  // ended. Five dash steps go 1, 2, 3, 4, 0 and return to Solid; four more reach 4, Dash Dot Dot.
  // The symbol goes from the unnamed 4 to Circle, then over Diamond to DownTriangle.
  const TStep steps[] = {{s, SODashed, 5, "Solid"},       {s, SODashed, 4, "Dash Dot Dot"}, {s, PLStairs, 2, "InvStair"},
                         {s, SymbolType, 1, "Circle"},    {s, SymbolType, 2, "DownTriangle"},
                         {plot, PLAutoShow, 2, "Manual"}, {plot, PLAutoTileSubPlots, 1, "Down then Right"}};
  for (const TStep& step : steps) {
    const std::string before = step.Object->SGGetField(step.Field, 0, 0, 0);
    for (int i = 0; i < step.Steps; ++i)
      Toggle(*step.Object, step.Field, 0, false, false);
    EXPECT_EQ(step.Object->SGGetField(step.Field, 0, 0, 0), step.Shown) << step.Field << " from " << before;
  }
  EXPECT_TRUE(plot->LayoutChanged);  // the tile mode went through SetTileMode
  // Booleans toggle by the base rule; the sort order does not toggle.
  Toggle(*s, PLVisible, 0, false, false);
  EXPECT_FALSE(s->Visible);
  TKySGPlotList sg(nullptr);
  TKySubPlot* sub = sg.GetSubPlot("P", "1");
  EXPECT_FALSE(Toggle(*sub, ConditionType, 0, false, false).Handled);
  Toggle(*sub, PLVisible, 0, false, false);
  EXPECT_FALSE(sub->Visible());
}

// Answers the choosers from what the test set and counts the calls.
class TFakeChoosers : public IKyPlotChoosers {
 public:
  // An empty optional means the user cancelled, while one that holds a null pointer means "no
  // filter" was chosen. The caller has to keep the two apart.
  std::optional<TKyObject*> ChooseFilter(const TKyObjectClass&, TKyObject*, TKyGenericDataModel*) override {
    ++calls;
    return filter;
  }
  std::optional<TKyFieldAddress> ChooseField(const TKyObjectClass&, TKyGenericDataModel*) override {
    ++calls;
    return field;
  }
  std::optional<std::unique_ptr<TKyObject>> DefineAdvancedSort(const TKyObjectClass&, const TKyObject*,
                                                               TKyGenericDataModel*) override {
    ++calls;
    return std::nullopt;
  }
  std::optional<std::string> ChooseOpenFile(const std::string& fileFilter, const std::string&) override {
    ++calls;
    // Kept so that a test can check which file filter the field passed on.
    lastFilter = fileFilter;
    return file;
  }
  // Always cancels, and unlike the others does not add to calls.
  std::optional<std::int32_t> ChooseColor(std::int32_t) override { return std::nullopt; }
  std::optional<TKyObject*> filter;
  std::optional<TKyFieldAddress> field;
  std::optional<std::string> file;
  std::string lastFilter;
  int calls = 0;
};

// Installs the fake choosers around each test and gives the sub-plot an object type, without which
// the field choosers have no class to offer fields from.
class PlotDialogFields : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = SetKyPlotChoosers(&choosers_);
    sub_->SetObjectType(&TBus::StaticClass(), nullptr);
  }
  // The chooser pointer is shared beyond the fixture. Left in place, it would point to a fake that
  // is destroyed with the test.
  void TearDown() override { SetKyPlotChoosers(previous_); }
  TFakeChoosers choosers_;
  IKyPlotChoosers* previous_ = nullptr;
  // Must stay above sub_, whose initializer uses the list; members are initialized in the order of
  // their declaration.
  TKySGPlotList list_{nullptr};
  TKySubPlot* sub_ = list_.GetSubPlot("P", "1");
};

TEST_F(PlotDialogFields, ToggleOpensTheChooserAndACancelChangesNothing) {
  // A probe opens nothing but says the field is handled.
  EXPECT_TRUE(Toggle(*sub_, VariableName, 1, true, true).Handled);
  EXPECT_EQ(choosers_.calls, 0);
  // Cancelled: the sort field stays.
  sub_->SortField = 3;
  EXPECT_TRUE(Toggle(*sub_, VariableName, 1, false, false).Handled);
  EXPECT_EQ(choosers_.calls, 1);
  EXPECT_EQ(sub_->SortField, 3);
  // From here on the fake answers with field 5. Location 1 stores it as the sort field and
  // location 0 as the horizontal field, and force-on alone opens the chooser just as a plain
  // toggle does.
  choosers_.field = TKyFieldAddress{5, 0};
  Toggle(*sub_, VariableName, 1, false, false);
  EXPECT_EQ(sub_->SortField, 5);
  Toggle(*sub_, VariableName, 0, true, false);
  EXPECT_EQ(sub_->HorizontalField, 5);
  // The filter: a chosen "none" clears it.
  TKyPlot other("other", nullptr);
  sub_->ObjectFilter = &other;
  // This assignment makes the optional hold a null pointer; it does not empty it. The answer is
  // therefore a choice of none, not a cancel.
  choosers_.filter = nullptr;
  Toggle(*sub_, FilterName, 0, false, false);
  EXPECT_EQ(sub_->ObjectFilter, nullptr);
  // The object type is not chosen here (nor single objects, whose field is shut): nothing
  // opens, yet the open field counts as handled.
  const int before = choosers_.calls;
  EXPECT_FALSE(Toggle(*sub_, WhoAmI, 0, false, false).Handled);
  EXPECT_TRUE(Toggle(*sub_, ObjectType, 0, false, false).Handled);
  EXPECT_EQ(choosers_.calls, before);
  EXPECT_EQ(sub_->ObjectType, &TBus::StaticClass());
  // The options file: both captions cleared, many-valued, the file taken.
  choosers_.file = "look.kct";
  const TToggled file = Toggle(*sub_, FileName, 0, false, false);
  EXPECT_TRUE(file.Handled && file.MultiValued);
  EXPECT_EQ(file.Next, "");
  EXPECT_EQ(sub_->AdvancedOptionsFile, "look.kct");
  EXPECT_EQ(choosers_.lastFilter, kKyChartOptionsFileFilter);
  // Without a type there is nothing to choose from.
  sub_->SetObjectType(nullptr, nullptr);
  EXPECT_FALSE(sub_->ChooseSortField());
  // A family without object filters keeps its gates shut.
  TKyPlotList plain(nullptr);
  // This sub-plot belongs to a plain TKyPlotList, so the fake's prepared answers are never taken.
  TKySubPlot* closed = plain.GetSubPlot("P", "1");
  EXPECT_FALSE(Toggle(*closed, FilterName, 0, false, false).Handled);
  EXPECT_FALSE(Toggle(*closed, VariableName, 1, false, false).Handled);
}

TEST_F(PlotDialogFields, NamesFlagsAndEmptyValuesOfEachLevel) {
  TKyPlotSeries* s = list_.GetSeries("Volts", "2", 0, 3, nullptr, "2");
  TKySubPlot* sub = s->GetSubPlot();
  EXPECT_EQ(s->GetPlot()->whoAmI(0, 0), "Volts");
  // The short form names just the object itself; the full form appends each parent up to the plot,
  // nearest first.
  EXPECT_EQ(sub->whoAmI(kKyPlotWhoAmIShort, 0), "2");
  EXPECT_EQ(sub->whoAmI(0, 0), "2 \\ Plot : Volts");
  EXPECT_EQ(s->whoAmI(0, 0), s->FieldCaption() + " \\ Axis Group : 2 \\ SubPlot : 2 \\ Plot : Volts");
  EXPECT_EQ(s->whoAmI(kKyPlotWhoAmIShort, 0), s->FieldCaption());
  EXPECT_TRUE(sub->GetFieldFlag(PLColor, 0));
  EXPECT_TRUE(s->GetFieldFlag(PLColor, 0));
  EXPECT_FALSE(s->GetFieldFlag(PLThickness, 0));
  struct TEmpty {
    std::uint16_t Field;
    int Location;
    bool Accepted;
  };
  // A blank is accepted where it can mean "none": both field choices, the filter and the options
  // file. The object's own name, a colour and a caption text are refused.
  for (const TEmpty& e : {TEmpty{VariableName, 0, true}, TEmpty{VariableName, 1, true}, TEmpty{FilterName, 0, true},
                          TEmpty{FileName, 0, true}, TEmpty{WhoAmI, 0, false}, TEmpty{PLColor, 0, false},
                          TEmpty{PLCaptionText, 1, false}})
    EXPECT_EQ(sub->AcceptsBlankEntry(e.Field, e.Location), e.Accepted) << e.Field << ":" << e.Location;
}

}  // namespace
}  // namespace ky
