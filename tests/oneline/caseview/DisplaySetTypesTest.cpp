// The case's display option sets as records of auxiliary files.
#include "oneline/caseview/DisplaySetTypes.h"

#include <gtest/gtest.h>

#include <sstream>

#include "case/PowerSystem.h"
#include "files/CustomAuxFileData.h"
#include "objects/FieldTypeTable.h"
#include "oneline/DisplayObjectCondition.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/io/DisplayListBlocks.h"
#include "oneline/options/CriteriaSets.h"
#include "oneline/options/DisplayOptionSets.h"
#include "support/TestCaptions.h"
#include "support/TestLogSinks.h"

namespace ky {
namespace {

// Writes the display option sets, the criteria sets and the shapefile export descriptions as
// auxiliary file text, empties the lists, loads the text back and compares the results field by
// field. The three lists are shared by the whole program, so the fixture clears them before and
// after each test. Write and Load use different cases, and the Texts helpers turn a set into
// strings, which can still be compared after the set itself is gone.
class DisplaySetTypesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCaseOnelineRecords();
    RegisterDisplaySetObjectTypes();
    ClearLists();
  }
  void TearDown() override { ClearLists(); }
  static void ClearLists() {
    ResetDisplayOptionSets();
    KyDisplayObjectConditions().Clear();
    KyShapefileExportDescriptions().Clear();
  }

  // The sets come from the shared lists; the case made here is empty and only serves the writer.
  static std::string Write() {
    TPowerSystem ps("written");
    std::ostringstream out;
    std::string error;
    // The option sets come first, so a filter they name stands later in the text than the name
    // that refers to it.
    const TKyClassList classes = {&DisplayOptionSetClass(), &TDisplayObjectConditionPS::StaticClass(),
                                  &TShapeFileExportDescription::StaticClass()};
    EXPECT_TRUE(TCustomAuxFileData::WriteAllDataSections(out, ps, error, {}, &classes)) << error;
    return out.str();
  }
  // Sets made by a record keep the case they were read into.
  TAuxLoadResult Load(const std::string& text, IKyLogSink* log = nullptr) {
    TKyGenericDataModel* model = &read_;
    std::string error;
    TAuxLoadResult result;
    EXPECT_TRUE(LoadAuxDataText(text, model, error, log, {}, &result)) << error;
    return result;
  }
  // Every field of the set as its text.
  static std::vector<std::string> Texts(const TKyFormOptions& set) {
    std::vector<std::string> out;
    for (const auto& [variable, highest] : set.FileFields())
      for (int location = 0; location <= highest; ++location) {
        std::string text;
        set.GetField(variable, location, text);
        out.push_back(variable + ":" + std::to_string(location) + "=" + text);
      }
    return out;
  }
  // Every field and SUBDATA line of a criteria set.
  static std::vector<std::string> Texts(TDisplayObjectConditionPS& set) {
    std::vector<std::string> out;
    // Walks the field codes as numbers, so it relies on the codes from the name to the layers flag
    // being consecutive.
    for (std::uint16_t field = KyFieldTypeDOCName; field <= KyFieldTypeDOCUseAllLayers; ++field) {
      std::string text;
      set.GetField(field, text);
      out.push_back(std::to_string(field) + "=" + text);
    }
    for (const char* block : {"SelectByCriteriaSetType", "Area", "Zone", "ScreenLayer"})
      for (const std::string& line : set.WriteSubData(block, ',', 3)) out.push_back(line);
    return out;
  }

  test::TProgramCaptions captions_;
  TPowerSystem read_{"read"};
};

// The changes cover plain fields, fields with a location above 0, and pies of two kinds, one with
// its own colour and one linked to other settings. The second set is left at its defaults to show
// that the changes of the first do not spill over.
TEST_F(DisplaySetTypesTest, SetsWithTheirPieBlocksReadBackIntoAFreshCaseFieldForField) {
  TNWinOptionsList& sets = KyDisplayOptionSets();
  TKyFormOptions& night = *sets.Add(std::make_unique<TKyFormOptions>("Night"));
  const struct {
    const char* Variable;
    int Location;
    const char* Text;
  } changes[] = {{"SOOrientation", 0, "LM"}, {"OOFlowViz", 0, "MW/PTDF"}, {"SOScalar", 0, "37.25"},
                 {"TextToHeightRatio", 5, "0.125"}, {"OOCBUseFillColor", 2, "NO"}, {"OOPieShowExtra", 1, "NO"},
                 {"SOFillColor", 0, "-1"}, {"OOPieTextSizeScalar", 0, "0.1"}};
  for (const auto& c : changes)
    ASSERT_TRUE(night.PutData(c.Variable, c.Text, c.Location, false, nullptr)) << c.Variable;
  night.Pies.GetSettings(KyPieKindLine, 0)->NormalColor = 0x123456;
  night.Pies.GetSettings(KyPieKindInterface, 1)->SetLink(KyPieOwnSettings, KyPieKindInterface);
  sets.Add(std::make_unique<TKyFormOptions>("Day"));
  // Taken before the reset, which removes the set that night refers to.
  const std::vector<std::string> nightTexts = Texts(night);
  const std::vector<std::string> nightPies = night.WritePieSubData(',', 3);
  const std::string text = Write();
  ASSERT_NE(text.find("<SUBDATA PieSizeColorOptions>"), std::string::npos) << text;

  // With the list emptied, what is found afterwards can only have come from the text.
  ResetDisplayOptionSets();
  const TAuxLoadResult result = Load(text);
  EXPECT_EQ(result.Created, 2);
  EXPECT_EQ(result.SubDataRefused, 0);
  ASSERT_EQ(sets.Count(), 2);
  EXPECT_EQ(sets.GetItem(0)->Name, "Night");
  EXPECT_EQ(Texts(*sets.GetItem(0)), nightTexts);
  EXPECT_EQ(sets.GetItem(0)->WritePieSubData(',', 3), nightPies);
  // The comparison set bears the same name, because the name is itself one of the fields compared.
  EXPECT_EQ(Texts(*sets.GetItem(1)), Texts(TKyFormOptions("Day")));

  // Read again, the records find their sets and make none.
  EXPECT_EQ(Load(text).Created, 0);
  EXPECT_EQ(sets.Count(), 2);
}

// The text names the filter before it defines it, so the link has to be made without relying on
// the order of the sections. Both kinds of criteria set are written and read back along with the
// option set.
TEST_F(DisplaySetTypesTest, OptionSetsFindTheCriteriaSetsTheyNameWhateverTheSectionOrder) {
  const TKyClassList classes = CriteriaDisplayClasses();
  ASSERT_FALSE(classes.empty());
  auto criteria = std::make_unique<TDisplayObjectConditionPS>(nullptr, classes, "High voltage");
  criteria->KVRestricted = true;
  criteria->KVRange = TMaxMin(69, 138);
  criteria->AllExceptCriteria = true;
  criteria->OnlyVisible = false;
  criteria->LayersRestricted = true;
  criteria->AddLayerName("Ties");
  criteria->Managers.Get(0)->Selected = true;
  // The reference stays good after the move below: the pointer changes hands, the object stays
  // where it is.
  TDisplayObjectConditionPS& high = *criteria;
  KyDisplayObjectConditions().Add(std::move(criteria));
  auto exportSet = std::make_unique<TShapeFileExportDescription>(nullptr, classes, "Map");
  exportSet->Managers.Get(0)->Selected = true;
  TDisplayObjectConditionPS& map = *exportSet;
  KyShapefileExportDescriptions().Add(std::move(exportSet));
  TKyFormOptions& set = *KyDisplayOptionSets().Add(std::make_unique<TKyFormOptions>("Filtered"));
  set.Values.DisplayDetailFilter = &high;
  set.Values.UseDisplayDetailFilter = true;
  // Clearing the lists ends the sets behind high, map and set, so their contents are kept as text
  // and the references are not used again after that.
  const std::vector<std::string> highTexts = Texts(high), mapTexts = Texts(map), setTexts = Texts(set);
  const std::string text = Write();  // the option sets first

  ClearLists();
  const TAuxLoadResult result = Load(text);
  // One option set, one criteria set and one export description. A filter name met early must not
  // add a fourth, empty set.
  EXPECT_EQ(result.Created, 3);
  EXPECT_EQ(result.SubDataRefused, 0);
  ASSERT_EQ(KyDisplayObjectConditions().Count(), 1);
  ASSERT_EQ(KyShapefileExportDescriptions().Count(), 1);
  ASSERT_EQ(KyDisplayOptionSets().Count(), 1);
  auto* readHigh = dynamic_cast<TDisplayObjectConditionPS*>(KyDisplayObjectConditions().Item(0));
  auto* readMap = dynamic_cast<TShapeFileExportDescription*>(KyShapefileExportDescriptions().Item(0));
  ASSERT_TRUE(readHigh && readMap);
  EXPECT_EQ(Texts(*readHigh), highTexts);
  EXPECT_EQ(Texts(*readMap), mapTexts);
  EXPECT_EQ(Texts(*KyDisplayOptionSets().GetItem(0)), setTexts);
  // Compares addresses, so a copy with equal fields would not pass: the option set must use the
  // very set that is in the list.
  EXPECT_EQ(KyDisplayOptionSets().GetItem(0)->Values.DisplayDetailFilter, readHigh);

  // A same-named set takes the record's values; an inverted kV range is dropped.
  EXPECT_EQ(Load("DATA (SelectByCriteriaSet, [DOCName, DOCUseAllkV, DOCMinkV, DOCMaxkV], AUXDEF)\n{\n"
                 "\" high VOLTAGE\" NO 200 100\n}\n")
                .Created,
            0);
  // The record's name has a leading blank and other capitals, yet it finds "High voltage", so the
  // list still holds one set.
  ASSERT_EQ(KyDisplayObjectConditions().Count(), 1);
  // The NO asks for a restriction, but a range from 200 down to 100 cannot hold, so the set ends
  // with no kV restriction in place of its former 69 to 138.
  EXPECT_FALSE(readHigh->KVRestricted);
}

// The first record mixes values that are refused, shortened and out of bounds, and the others in
// it must still be taken. The second bears the reserved name of the current display's options, in
// small letters and with blanks around it.
TEST_F(DisplaySetTypesTest, RecordsSkipRefusedValuesAndTheCurrentDisplaySetNeverStays) {
  test::TRecordingLog log;
  const TAuxLoadResult result = Load(
      "DATA (KyFormOptions, [OOName, SOOrientation:0, SOType:0, OOFlowViz, SOScalar], AUXDEF)\n"
      "{\n"
      "\"Edge\" \"X\" \"Q\" \"MWP\" 250\n"
      "\" these_options_are_applied_to_the_current_display \" \"ulx\" \"mvar\" \"PTDF\" 20\n"
      "}\n",
      &log);
  // Both records count as read, although just one of them leaves a set in the list.
  EXPECT_EQ(result.Records, 2);
  TNWinOptionsList& sets = KyDisplayOptionSets();
  ASSERT_EQ(sets.Count(), 1);
  const TKyFormOptions& edge = *sets.GetItem(0);
  // A refused value leaves the field at its default, so an untouched set serves as the measure.
  const TKyFormOptions fresh("Fresh");
  EXPECT_EQ(edge.Values.Thumb.Location, fresh.Values.Thumb.Location);  // "X" refused
  EXPECT_EQ(edge.Pies.LinePieStyle, fresh.Pies.LinePieStyle);          // "Q" refused
  EXPECT_EQ(edge.Form.FlowVisualization, 4);                           // MW/PTDF
  // The record asks for 250 and the field stops at 100.
  EXPECT_FLOAT_EQ(edge.Form.GenFieldScalar, 100);                      // bounded
  EXPECT_EQ(sets.FindByName(KyCurrentDisplayOptionsName), nullptr);
}

// An empty filter name and a missing filter field mean different things: the first clears the
// filter, the second leaves it alone.
TEST_F(DisplaySetTypesTest, ARecordWithNoFilterNameTakesTheFilterAway) {
  Load("DATA (SelectByCriteriaSet, [DOCName], AUXDEF)\n{\n\"High\"\n}\n"
       "DATA (KyFormOptions, [OOName, OOEmphasisFilter, OODisplayDetailFilter], AUXDEF)\n{\n"
       "\"Edge\" \"High\" \"High\"\n}\n");
  const TKyFormOptions* set = KyDisplayOptionSets().FindByName("Edge");
  ASSERT_NE(set, nullptr);
  // Checked before the second load, so that a null afterwards shows a filter taken away and not
  // one that was never found.
  ASSERT_NE(set->Values.EmphasisFilter, nullptr);
  Load("DATA (KyFormOptions, [OOName, OOEmphasisFilter], AUXDEF)\n{\n\"Edge\" \"\"\n}\n");
  // Read through the pointer from the first load: the second record changes the same set in place.
  EXPECT_EQ(set->Values.EmphasisFilter, nullptr);
  EXPECT_NE(set->Values.DisplayDetailFilter, nullptr);  // a field the record leaves out stays
}

// Covers the toggle with each forced value, with neither and with both, and then what is left of
// the object through which a set is reached once that set is deleted.
TEST_F(DisplaySetTypesTest, AToggleWithAForcedValueSetsItAndWithoutOneFlips) {
  TKyFormOptions& set = *KyDisplayOptionSets().Add(std::make_unique<TKyFormOptions>("Toggled"));
  TKyObject& object = DisplayOptionSetObject(set);
  const std::uint16_t snap = FindFieldTypeByVariableName("OOSnapToGrid").value_or(0);
  // With neither forced the value flips, so true becomes false. With both forced, as in the last
  // row, off wins.
  const struct {
    bool Before, ForceOn, ForceOff, After;
  } rows[] = {{true, true, false, true}, {true, false, true, false}, {false, false, true, false},
              {false, true, false, true}, {true, false, false, false}, {false, true, true, false}};
  for (const auto& r : rows) {
    set.Values.SnapToGrid = r.Before;
    // Starts as true, so the check below shows that the toggle itself has cleared it and no
    // question is put to the user.
    bool ask = true;
    std::u16string yes, no;
    EXPECT_TRUE(object.Toggle(snap, 0, r.ForceOn, r.ForceOff, ask, yes, no, ""));
    EXPECT_EQ(set.Values.SnapToGrid, r.After) << r.Before << r.ForceOn << r.ForceOff;
    EXPECT_FALSE(ask);
  }
  // The object of a set that left the list answers nothing.
  KyDisplayOptionSets().Delete(&set);
  // The object outlives its set and may still be held by others, so it must answer without
  // reaching for the set that has gone.
  EXPECT_EQ(object.EnterAuthorityLevel(snap, 0), KyAuthorityNever);
  EXPECT_EQ(std::string(object.SGGetField(snap, 0, 0, 0)), "");
  // Nor once a later set takes the place (and, as a rule, the address) of the one that went.
  TKyFormOptions& later = *KyDisplayOptionSets().Add(std::make_unique<TKyFormOptions>("Later"));
  // Finding an object by the set's address alone would hand out the old one whenever the address
  // is used again.
  EXPECT_NE(&DisplayOptionSetObject(later), &object);
  EXPECT_EQ(object.EnterAuthorityLevel(snap, 0), KyAuthorityNever);
  // The new set's own object does answer, so the refusal above belongs to the deleted set and not
  // to the field.
  EXPECT_NE(DisplayOptionSetObject(later).EnterAuthorityLevel(snap, 0), KyAuthorityNever);
}

}  // namespace
}  // namespace ky
