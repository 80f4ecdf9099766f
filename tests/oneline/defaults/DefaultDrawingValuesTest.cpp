// The store: levels, values by object class, the factory tables, the settings, and the
// case's auxiliary file types.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "case/PowerSystem.h"
#include "files/CustomAuxFileData.h"
#include "foundation/KyRegistry.h"
#include "oneline/defaults/DefaultDrawingAux.h"
#include "oneline/defaults/DefaultDrawingValues.h"
#include "support/TestCaptions.h"
#include "support/TestLogSinks.h"
#include "support/TestMessageSinks.h"

namespace ky {
namespace {

// Tests of the store without a grid. Every test shares the program-wide store, so it is reset on
// both sides of each test, and sink_ collects the messages so that refusals can be counted.
class DefaultDrawingValuesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetDefaultDrawingValues();
    RegisterDefaultDrawingObjectTypes();
    previous_ = SetKyMessageSink(&sink_);
  }
  void TearDown() override {
    SetKyMessageSink(previous_);
    ResetDefaultDrawingValues();
  }
  static TDefaultDrawingValues& Store() { return KyDefaultDrawingValues(); }
  static std::string AuxText() {
    // A new case is made on each call, yet the text follows the store, because the default values
    // belong to the program and not to the case.
    TPowerSystem ps("defaults");
    std::ostringstream out;
    std::string error;
    EXPECT_TRUE(WriteDefaultDrawingAux(ps, out, error)) << error;
    return out.str();
  }
  static bool LoadAux(const std::string& text, TAuxLoadResult* result = nullptr) {
    // The case is discarded on return; what the load changed stays in the program-wide store,
    // where the tests look for it.
    TPowerSystem ps("defaults");
    TKyGenericDataModel* model = &ps;
    std::string error;
    const bool ok = LoadAuxDataText(text, model, error, nullptr, {}, result);
    EXPECT_TRUE(ok) << error;
    return ok;
  }
  // -999 stands for "no value" and so fails a comparison with any expected size. std::get throws
  // if the value holds something other than a double, so this is for real-valued fields only.
  static double Real(const std::optional<TDDValue>& v) { return v ? std::get<double>(*v) : -999; }

  test::TProgramCaptions captions_;
  test::TQueuedAnswerSink sink_;
  IKyMessageSink* previous_ = nullptr;
};

TEST_F(DefaultDrawingValuesTest, TheHighestLevelNotAboveTheNominalKVServes) {
  const TDDObjectOptionList& bus = Store().GetList(TDDKind::Bus);
  ASSERT_EQ(bus.Count(), 6);
  // 150 lies between the levels 100 and 200 and takes the lower one, and 50 falls to level 0. -5
  // is below every level and still gets the lowest set, so a lookup does not come back empty.
  EXPECT_EQ(bus.OptionForLevel(150)->Key(), 100);
  EXPECT_EQ(bus.OptionForLevel(50)->Key(), 0);
  EXPECT_EQ(bus.OptionForLevel(600)->Key(), 600);
  EXPECT_EQ(bus.OptionForLevel(-5)->Key(), 0);
  EXPECT_EQ(Real(Store().GetDefaultValue("TBusObject", KyDDFieldSize, 150)), 5);
  TDDObjectOptionList& lines = Store().GetList(TDDKind::LineXFMR);
  lines.ResetToSingle();
  // The only set now has key 230, above the 69 asked for. The lowest set serves here too, which is
  // why the stub size is still found.
  lines.GetOption(0)->PutData(KyDDFieldNomKV, "230", 0);
  EXPECT_EQ(lines.OptionForLevel(69)->Key(), 230) << "a lone set serves every level";
  EXPECT_EQ(Real(Store().GetDefaultValue("TACTransmissionLineObject", KyDDFieldStubSize, 69)), 4);
}

TEST_F(DefaultDrawingValuesTest, ValuesByObjectClass) {
  // While UseDefaultFontSize is on, no level supplies a font size: the value is empty and the
  // levels count as agreeing. Turned off, level 100 gives 15 and the levels differ.
  EXPECT_FALSE(Store().GetDefaultValue("TBusObject", KyDDFieldFontSize, 100));
  EXPECT_TRUE(Store().AllValuesAgree("TBusObject", KyDDFieldFontSize));
  UseDefaultFontSize = false;
  ASSERT_TRUE(Store().GetDefaultValue("TBusObject", KyDDFieldFontSize, 100));
  EXPECT_EQ(std::get<std::int64_t>(*Store().GetDefaultValue("TBusObject", KyDDFieldFontSize, 100)), 15);
  EXPECT_FALSE(Store().AllValuesAgree("TBusObject", KyDDFieldFontSize));
  EXPECT_TRUE(Store().AllValuesAgree("TBusObject", KyDDFieldColor));

  Store().GetList(TDDKind::Background).GetOption(0)->Thickness = 3;
  // These four classes all draw on the Background kind, so one change to its single set reaches
  // each of them.
  for (const char* cls : {"TLine", "TEllipseObject", "TRectangleObject", "TDCLineObject"})
    EXPECT_EQ(std::get<std::int64_t>(*Store().GetDefaultValue(cls, KyDDFieldThickness, 0)), 3) << cls;
  EXPECT_EQ(std::get<std::string>(*Store().GetDefaultValue("TGenObject", KyDDFieldOrientation, 0)), "Down");
  // An unknown class gives an empty result and not an error, and so does a field that the kind
  // does not have.
  EXPECT_FALSE(Store().GetDefaultValue("TNoSuchObject", KyDDFieldThickness, 0));
  EXPECT_FALSE(Store().GetDefaultValue("TInterfaceObject", KyDDFieldCBSize, 0)) << "a field the kind lacks";
  // With no values to compare there is nothing to disagree, so the answer is true.
  EXPECT_TRUE(Store().AllValuesAgree("TNoSuchObject", KyDDFieldThickness));
  EXPECT_EQ(Store().GetFieldPositions("TLine", 0), nullptr);
  ASSERT_NE(Store().GetFieldPositions("TSubstationObject", 250), nullptr);
  EXPECT_EQ(Store().GetFieldPositions("TSubstationObject", 250)->GetItem(0).Position, 1);

  // A manually inserted bus writes its sizes back into its level.
  EXPECT_TRUE(Store().SetDefaultValue("TBusObject", KyDDFieldSize, TDDValue{8.25}, 230));
  EXPECT_EQ(Real(Store().GetDefaultValue("TBusObject", KyDDFieldSize, 299)), 8.25);
  EXPECT_TRUE(Store().SetDefaultValue("TBusObject", KyDDFieldThickness, TDDValue{std::int64_t{3}}, 230));
  // The type must fit the field: thickness is a whole number and refuses 2.5, and a size refuses
  // text. The false result is how the caller learns that nothing was accepted.
  EXPECT_FALSE(Store().SetDefaultValue("TBusObject", KyDDFieldThickness, TDDValue{2.5}, 230));
  EXPECT_FALSE(Store().SetDefaultValue("TBusObject", KyDDFieldSize, TDDValue{std::string("big")}, 230));
  EXPECT_FALSE(Store().SetDefaultValue("TNoSuchObject", KyDDFieldSize, TDDValue{1.0}, 230));
}

TEST_F(DefaultDrawingValuesTest, OneSetKindsRefuseASecondSetAndNoKindLosesItsLast) {
  TDDObjectOptionList& areas = Store().GetList(TDDKind::Area);
  // A one-set kind returns null in place of a new set, so callers have to check the result. The
  // refusal is also shown in a message that names the kind.
  EXPECT_EQ(areas.AddNewOption(nullptr), nullptr);
  EXPECT_EQ(areas.Count(), 1);
  // Asserted, since the next line indexes the first box.
  ASSERT_EQ(sink_.boxes.size(), 1u);
  EXPECT_NE(sink_.boxes[0].Text.find(u"Area"), std::u16string::npos);
  EXPECT_FALSE(areas.RemoveOption(areas.GetOption(0)));
  EXPECT_EQ(areas.Count(), 1);
  TDDObjectOptionList& bus = Store().GetList(TDDKind::Bus);
  EXPECT_TRUE(bus.RemoveOption(bus.FindOption(300)));
  EXPECT_EQ(bus.Count(), 5);
  EXPECT_FALSE(areas.AllowsSeveral());
  EXPECT_TRUE(bus.AllowsSeveral());
  // The single-level reset brings every kind down to one set, Bus from 5 to 1; the multi-level
  // reset gives kinds such as MSLine their six levels again.
  Store().ResetSingleLevel();
  EXPECT_EQ(Store().GetList(TDDKind::Bus).Count(), 1);
  Store().ResetMultiLevel();
  EXPECT_EQ(Store().GetList(TDDKind::MSLine).Count(), 6);
}

TEST_F(DefaultDrawingValuesTest, AFreshStoreWritesTheFactoryTablesAndReadsThemBack) {
  const std::string text = AuxText();
  std::ifstream golden(std::string(KY_TEST_DATA_DIR) + "/oneline/default_drawing.aux");
  // Without this, a missing file would show up only as a confusing text difference.
  ASSERT_TRUE(golden.good());
  std::stringstream expected;
  expected << golden.rdbuf();
  // The comparison is exact, so a change to the factory tables or to the writer's format has to be
  // carried into the data file as well.
  EXPECT_EQ(text, expected.str());

  // Changed sets read back from the file.
  TDDObjectOptionList& bus = Store().GetList(TDDKind::Bus);
  // The text was taken before these changes, so it still holds the factory values. Level 100 and
  // the Area set are found and overwritten; level 600 is gone and has to be made.
  bus.FindOption(100)->PutData(KyDDFieldSize, "9", 0);
  bus.RemoveOption(bus.FindOption(600));
  Store().GetList(TDDKind::Area).GetOption(0)->PutData(KyDDFieldData, "Number", 0);
  TAuxLoadResult result;
  ASSERT_TRUE(LoadAux(text, &result));
  // Only the level that was made counts as created, not the many that were found and updated.
  EXPECT_EQ(result.Created, 1) << "the removed level is made again";
  EXPECT_EQ(AuxText(), text);
}

TEST_F(DefaultDrawingValuesTest, AuxiliaryRecordsFindOrMakeTheirLevel) {
  // The level is the key of a record: 100 exists and is updated, 150 does not and is made, taking
  // Bus from 6 sets to 7. SOField:2 counts from 0, so it fills position 3.
  ASSERT_TRUE(LoadAux("DATA (DefDrawBus, [BusNomVolt SOSize SOField:2])\n{\n"
                      "100 9 \"- - -\"\n"
                      "150 4 \"Angle@6@2@0@0@1@\"\n"
                      "}\n"
                      "DATA (DefDrawLineTransformer, [BusNomVolt SOCBSize])\n{\n200 none\n}\n"
                      "DATA (DefDrawArea, [SOThickness])\n{\n0\n}\n"));
  const TDDObjectOptionList& bus = Store().GetList(TDDKind::Bus);
  ASSERT_EQ(bus.Count(), 7);
  EXPECT_EQ(bus.FindOption(100)->SGGetField(KyDDFieldSize, 0, 0, 1), "9.0");
  EXPECT_EQ(bus.FindOption(150)->GetFieldPositions()->FindByPosition(3)->FieldType, 12);
  EXPECT_EQ(bus.FindOption(200)->GetFieldPositions()->FindByPosition(3), nullptr);
  // The file asked for thickness 0. The value is dropped but the load as a whole still succeeds,
  // and the set keeps its 1.
  EXPECT_EQ(Store().GetList(TDDKind::Area).GetOption(0)->Thickness, 1) << "a refused value is skipped";
  // The word "none" in a file is kept as the size -1.
  EXPECT_EQ(Store().FindOption(TDDKind::LineXFMR, 200)->SGGetField(KyDDFieldCBSize, 0, 0, 1), "-1.0");
  EXPECT_TRUE(sink_.boxes.empty()) << "files ask nothing";
}

// The case deletes a level of the defaults as any other record (a script's Delete), but a
// kind keeps its last level.
TEST_F(DefaultDrawingValuesTest, TheCaseDeletesALevelButNeverAKindsLast) {
  TPowerSystem ps("defaults");
  TDDObjectOptionList& bus = Store().GetList(TDDKind::Bus);
  const int levels = bus.Count();
  ASSERT_GT(levels, 1);
  // Sets are sorted by rising key, so the last index is the highest level. The pointer passed in
  // is not to be used after the delete.
  ASSERT_TRUE(ps.DeleteObject(bus.GetOption(levels - 1)));
  EXPECT_EQ(bus.Count(), levels - 1);
  TDDObjectOptionList& area = Store().GetList(TDDKind::Area);
  ASSERT_EQ(area.Count(), 1);
  EXPECT_FALSE(ps.DeleteObject(area.GetOption(0)));
  EXPECT_EQ(area.Count(), 1);
  // Exactly one box also shows that the first, successful delete raised no message.
  EXPECT_EQ(sink_.boxes.size(), 1u) << "the refusal says why";
}

TEST_F(DefaultDrawingValuesTest, ALevelKeyMayCarryAGreaterSignButMustHoldANumber) {
  struct {
    const char* Key;
    bool Read;
  } const rows[] = {
      {"\">120\"", true}, {"\"> 120\"", true}, {"\">12x\"", false}, {"\">\"", false}, {"\"<120\"", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Key);
    // Each row needs the factory levels afresh, or the 120 made by the first row would be found
    // again in the rows that must fail.
    ResetDefaultDrawingValues();
    TPowerSystem ps("defaults");
    TKyGenericDataModel* model = &ps;
    std::string error;
    // The quotes in the key are part of the file's text. They keep "> 120" together as one value
    // in spite of its blank.
    const bool ok = LoadAuxDataText(std::string("DATA (DefDrawBus, [BusNomVolt SOSize])\n{\n") + row.Key + " 7\n}\n",
                                    model, error, nullptr, {}, nullptr);
    EXPECT_EQ(ok, row.Read) << error;
    const TDDBaseOption* level = Store().GetList(TDDKind::Bus).FindOption(120);
    // One flag covers both outcomes: a key that reads makes level 120, so 6 sets become 7, and a
    // refused key fails the load and leaves the 6 alone.
    ASSERT_EQ(level != nullptr, row.Read);
    if (level) {
      EXPECT_EQ(level->SGGetField(KyDDFieldSize, 0, 0, 1), "7.0");
    }
    EXPECT_EQ(Store().GetList(TDDKind::Bus).Count(), row.Read ? 7 : 6);
  }
}

TEST_F(DefaultDrawingValuesTest, SettingsRoundTripUserStoreFirst) {
  const std::string root = KyRegistryRootKey;
  const std::string key = TDefaultDrawingValues::StoreKey(root);
  TKyRegistry user;
  Store().GetList(TDDKind::Bus).FindOption(200)->PutData(KyDDFieldPosition, "Gen MW@5@1@0@0.5@0@kW", 2);
  Store().GetList(TDDKind::MSLine).GetOption(0)->PutData(KyDDFieldPosition, "Mvar Flow@6@1@0@0@1@", 0);
  // The height is given as -12 and reads back as 12 below: the sign is not kept.
  Store().SetDefaultFontHeight(-12);
  Store().DefaultFontStyle = 1 | 4;
  UseDefaultFontSize = false;
  Store().SaveToRegistry(user, root);
  const std::string written = AuxText();
  // Position entries are numbered from 1 in the settings, so location 0 is stored as NPos1.
  EXPECT_EQ(user.ReadString(key + "\\MSLine\\0", "NPos1", ""), "MVA Flow@6@1@0@0@1@");

  // The reset clears the changed values, so the equal text below can only come from what was
  // stored.
  ResetDefaultDrawingValues();
  TKyRegistry machine;
  // The machine's 30 differs from the user's 12, which makes it visible which of the two stores
  // was read.
  machine.WriteInteger(key, "Default Font Height", 30);
  Store().LoadFromRegistry(user, &machine, root);
  EXPECT_EQ(AuxText(), written);
  EXPECT_EQ(Store().GetDefaultFontHeight(), 12);
  EXPECT_EQ(Store().DefaultFontStyle, 1 | 4);
  EXPECT_FALSE(UseDefaultFontSize);

  // No store key for the user: the machine's.
  ResetDefaultDrawingValues();
  TKyRegistry empty;
  Store().LoadFromRegistry(empty, &machine, root);
  EXPECT_EQ(Store().GetDefaultFontHeight(), 30);
}

TEST_F(DefaultDrawingValuesTest, SettingsKeepFactoryLevelsUnlessOptionsAreStored) {
  const std::string root = KyRegistryRootKey;
  const std::string key = TDefaultDrawingValues::StoreKey(root);
  TKyRegistry user;
  // A key for the kind with no numbered options beneath it does not count as stored sets, so the
  // six factory levels stay.
  user.CreateKey(key + "\\Bus");
  Store().LoadFromRegistry(user, nullptr, root);
  EXPECT_EQ(Store().GetList(TDDKind::Bus).Count(), 6);

  // Once numbered options exist they replace the factory levels entirely: two are stored, so Bus
  // has two sets and not eight.
  user.WriteReal(key + "\\Bus\\0", "KV", 69);
  user.WriteReal(key + "\\Bus\\0", "Size", 2);
  user.WriteReal(key + "\\Bus\\1", "KV", 13.8);
  // A value of the wrong type takes the default instead of failing the load.
  user.WriteString(key + "\\Bus\\1", "Size", "large");
  user.WriteReal(key + "\\Bus\\1", "Thickness", 2.5);
  user.WriteInteger(key + "\\Bus\\1", "Shape", 4);
  user.WriteInteger(key + "\\Bus\\1", "Color", 255);
  Store().LoadFromRegistry(user, nullptr, root);
  const TDDObjectOptionList& bus = Store().GetList(TDDKind::Bus);
  ASSERT_EQ(bus.Count(), 2);
  // Option 1 in the settings comes first in the list because 13.8 is below 69; the stored
  // numbering does not decide the order. The key is a float, hence the float comparison.
  EXPECT_FLOAT_EQ(bus.GetOption(0)->Key(), 13.8f) << "sorted by key";
  // The stored size was the text "large", so the default 10.0 stands in for it.
  EXPECT_EQ(bus.GetOption(0)->SGGetField(KyDDFieldSize, 0, 0, 1), "10.0");
  EXPECT_EQ(bus.GetOption(0)->SGGetField(KyDDFieldOrientation, 0, 0, 1), "Up") << "the older form";
  EXPECT_EQ(bus.GetOption(0)->SGGetField(KyDDFieldWidth, 0, 0, 1), "0.1");
  // The value stored under "Color" ends up as the fill colour.
  EXPECT_EQ(bus.GetOption(0)->FillColor, 255);
  EXPECT_EQ(bus.GetOption(1)->SGGetField(KyDDFieldSize, 0, 0, 1), "2.0");
  // No positions were stored for this set, and it gets none; the factory ones are not filled in.
  EXPECT_EQ(bus.GetOption(1)->GetFieldPositions()->Count(), 0);
}

TEST_F(DefaultDrawingValuesTest, TheCaseSQLStatementsWriteTheProgramsSets) {
  TPowerSystem ps("sql");
  const std::vector<std::string> all = ps.GetSQLInsert("k");
  int bus = 0;
  std::string first;
  // The count goes up only on lines with the Bus prefix, since && skips bus++ otherwise, and the
  // comparison with 0 keeps just the first such line.
  for (const std::string& line : all)
    if (line.rfind("INSERT INTO DefDrawBus VALUES ('k',", 0) == 0 && bus++ == 0) first = line;
  EXPECT_EQ(bus, 6);
  // Newest (highest) level first: kV, colour, fill flag, fill, size 15, width 0.4.
  EXPECT_EQ(first.rfind("INSERT INTO DefDrawBus VALUES ('k',600.00,0,'Y',0,15.00,0.40,", 0), 0u) << first;
  for (const std::string& line : all) {
    if (line.rfind("INSERT INTO DefDrawGen", 0) == 0) {
      // The closing bracket and semicolon in the search text tie these four values to the end of
      // the row.
      EXPECT_NE(line.find(",4,'N',255,0);"), std::string::npos) << "orientation Down, highlighting off: " << line;
    }
  }
}

}  // namespace
}  // namespace ky
