// The element field kinds and pie chart kinds: their record parts by version, the branch
// field's bus puts, the interface name by format index, anchoring beside symbols on a case
// window, and the interface pie's selectors and percent.
#include <gtest/gtest.h>

#include "FieldsTestSupport.h"
#include "foundation/StringClass.h"
#include "oneline/Canvas.h"
#include "oneline/fields/ElementFieldKinds.h"
#include "oneline/fields/PieChartKinds.h"
#include "oneline/symbols/BusSymbol.h"
#include "oneline/symbols/DeviceSymbols.h"
#include "oneline/symbols/KyFormGeneric.h"
#include "support/TestCaptions.h"
#include "ui/MessageSink.h"

namespace ky::fields_test {

namespace {


// A symbol of the case window with a branch key or a number and name.
class TKeySymbol : public TScreenObject {
 public:
  // The base class is built first and reads vertices[0], and the vector is moved only afterwards.
  // At least one vertex must therefore be given.
  TKeySymbol(TNWin* window, std::vector<std::array<double, 2>> vertices, TAnchorKey key)
      : TScreenObject(window, KyObjectModeIdle, vertices[0][0], vertices[0][1]),
        Vertices(std::move(vertices)),
        Key(std::move(key)) {}
  // The class record is a function-local static, so it is made once, on first use, and every
  // caller gets the same address.
  static const TKyObjectClass& StaticClass() {
    static const TScreenObjectClass cls(
        [] {
          TKyObjectClassSpec spec;
          spec.ClassName = "TKeySymbol";
          spec.Parent = &TScreenObject::StaticClass();
          return spec;
        }(),
        TScreenObjectClassSpec{KyScreenObjectFormatKinds, nullptr, {}});
    return cls;
  }
  const TKyObjectClass& Class() const override { return StaticClass(); }
  int VertexCount() const override { return static_cast<int>(Vertices.size()); }
  // The index is not checked, so callers have to stay between 0 and VertexCount() - 1.
  bool GetVertex(int i, double& x, double& y) const override {
    x = Vertices[static_cast<std::size_t>(i)][0];
    y = Vertices[static_cast<std::size_t>(i)][1];
    return true;
  }
  std::vector<std::array<double, 2>> Vertices;
  TAnchorKey Key;
};

class TCaseWindow : public TKyFormGeneric {
 public:
  TCaseWindow() : TKyFormGeneric({0, 100, 0, 100}, nullptr) {}
};

// Tells the line and injection group pies to look for TKeySymbol objects and how to get a key from
// one. Bus pies are left out, which is why the bus pie tests depend on real bus symbols.
void RegisterKeySymbols() {
  for (auto kind : {TElementPieChartGaugeObject::Line, TElementPieChartGaugeObject::InjectionGroup})
    TElementPieChartGaugeObject::RegisterAnchorSymbol(kind, TKeySymbol::StaticClass(),
                                                      [](const TScreenObject& s, TAnchorKey& key) {
                                                        // The cast needs no check because the reader is
                                                        // registered together with the TKeySymbol class.
                                                        // Returning true means that every such symbol offers
                                                        // a key.
                                                        key = static_cast<const TKeySymbol&>(s).Key;
                                                        return true;
                                                      });
}

}  // namespace

TEST(FieldKindsTest, TheBusFieldCarriesTheConstantPowerFactorInItsKindCode) {
  auto window = NewWindow();
  TBusAnaGenericObject field(window.get(), 0, 0, "", 6, 2, 0);
  field.ANATYPE = 3;
  field.ConstantLoadPF = true;
  field.DeviceID = "7";
  // The flag is packed into the kind code in two ways: index 20 adds 5000, so 3 is written as
  // 5003, and index 10 adds 256, so 3 is written as 259.
  for (const auto& [index, written] : {std::pair{20, 5003}, {10, 259}}) {
    SCOPED_TRACE(index);
    const std::vector<std::uint8_t> bytes = RecordBytes(field, index);
    EXPECT_EQ(field.ANATYPE, 3);  // unchanged by writing
    // The element field base reads the coded kind; the ID closes the record.
    {
      TKyAnalogGenericObject raw(window.get(), 0, 0, "", 0, 0, 0);
      TKyMemoryStream stream(bytes);
      TOnelineReader reader(stream);
      ASSERT_TRUE(raw.ReadRecord(reader));
      EXPECT_EQ(raw.ANATYPE, written);
      // What the base leaves unread is the ID: two bytes of length and the one character "7".
      EXPECT_EQ(reader.Remaining(), 3);
    }
    TBusAnaGenericObject back(window.get(), 0, 0, "", 0, 0, 0);
    TKyMemoryStream stream(bytes);
    TOnelineReader reader(stream);
    ASSERT_TRUE(back.ReadRecord(reader));
    // The bus field takes the added amount off again and turns it into the flag, so kind 3 comes
    // back for both indexes.
    EXPECT_EQ(back.ANATYPE, 3);
    EXPECT_TRUE(back.ConstantLoadPF);
    EXPECT_EQ(back.DeviceID, "7");
  }
}

TEST(FieldKindsTest, OldRecordsReadTheirIdAndShiftedBranchCodes) {
  auto window = NewWindow();
  TBusAnaGenericObject bus(window.get(), 0, 0, "", 0, 0, 0);
  struct Case {
    std::int32_t version;
    TBytes bytes;
    std::string id;
  };
  // A record of version 36000 has a single character that is padded to "2 ", one of 35800 has no
  // ID and gets "1 ", and one of 36100 uses three bytes and yields "4" without padding. The same
  // field is read each time, so every case must also replace the ID of the one before.
  for (const Case& c : {Case{36000, TBytes().I8('2'), "2 "}, Case{35800, TBytes(), "1 "},
                        Case{36100, TBytes().I8(1).I8('4').I8(0), "4"}}) {
    SCOPED_TRACE(c.version);
    bus.VersionCode = c.version;
    bus.ANATYPE = 2;
    // Versions before 35995 carry a 16-bit number and a float here and no ID; these six bytes have
    // to be consumed all the same.
    TKyMemoryStream stream(c.version < 35995 ? TBytes().I16(2).F32(0).Data() : c.bytes.Data());
    TOnelineReader reader(stream);
    ASSERT_TRUE(bus.ReadOwnPart(reader));
    EXPECT_EQ(bus.DeviceID, c.id);
    EXPECT_EQ(reader.Remaining(), 0);
  }
  TLineAnaGenericObject line(window.get(), 0, 0, "", 0, 0, 1, 2, "1");
  // For version 36000, kind 5 is moved up to 7 while kind 3 stays, so the shift does not apply to
  // every code.
  for (const auto& [before, after] : {std::pair{5, 7}, {3, 3}}) {
    line.VersionCode = 36000;
    line.ANATYPE = static_cast<std::int16_t>(before);
    TKyMemoryStream stream(TBytes().I32(5).I32(3).I8(1).I8('A').I8(0).Data());
    TOnelineReader reader(stream);
    ASSERT_TRUE(line.ReadOwnPart(reader));
    EXPECT_EQ(line.ANATYPE, after);
    EXPECT_EQ(line.NearBus, 5);
    EXPECT_EQ(line.Circuit, "A");
  }
}

TEST(FieldKindsTest, ABranchFieldRefusesBusNumbersBelowOne) {
  test::TProgramCaptions captions;
  auto window = NewWindow();
  TLineAnaGenericObject line(window.get(), 0, 0, "", 0, 0, 1, 2, "1");
  // The list is shared by the program, so it is emptied before the single message is counted.
  GeneralMessageList().Clear();
  // The result true means that the field type was handled, not that the value was taken: -4 is
  // refused and the near bus stays 1. The last argument picks the end, 0 for the near bus and 1
  // for the far one.
  EXPECT_TRUE(line.PutData(KyFieldTypeBusNum, "-4", 0));
  EXPECT_EQ(line.NearBus, 1);
  // Kept in the message list; no sink is installed, so nothing waits for an answer.
  ASSERT_EQ(GeneralMessageList().Count(), 1);
  EXPECT_NE(GeneralMessageList().Strings(0).find(u"greater than zero"), WideString::npos);
  EXPECT_TRUE(line.PutData(KyFieldTypeBusNum, "8", 1));
  EXPECT_EQ(line.FarBus, 8);
  EXPECT_EQ(TrimBlank(line.SGGetField(KyFieldTypeBusNum, 1, 0, 0)), "8");
  // A blank circuit does not leave the field without an ID; it reads "1" afterwards.
  line.PutData(KyFieldTypeLineCircuit, "  ");
  EXPECT_EQ(line.Circuit, "1");
  // The leading blank is removed before the cut to two characters, so " XYZ" gives "XY" and not "
  // X".
  line.PutData(KyFieldTypeLineCircuit, " XYZ");
  EXPECT_EQ(line.Circuit, "XY");
}

TEST(FieldKindsTest, AnInterfaceFieldCarriesItsNameOnlyBeforeIndex82) {
  auto window = NewWindow();
  TInterfaceFieldGenericObject field(window.get(), 0, 0, "", 6, 2, "North-South");
  // Index 81: the name closes the record; 82: the text object's record alone carries it.
  const std::string tail = std::string("\x0B\x00", 2) + "North-South";
  auto endsWithName = [&](int index) {
    const std::vector<std::uint8_t> bytes = RecordBytes(field, index);
    // The length is compared first, because stepping back further than the record is long would
    // leave the buffer. The characters are compared as unsigned bytes, as the record stores them.
    return bytes.size() >= tail.size() && std::equal(tail.begin(), tail.end(), bytes.end() - static_cast<long>(tail.size()),
                                                     [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
  };
  EXPECT_TRUE(endsWithName(81));
  EXPECT_FALSE(endsWithName(82));
  TInterfaceFieldGenericObject back(window.get(), 0, 0, "", 0, 0, "");
  ASSERT_TRUE(RoundTrip(field, 81, back));
  EXPECT_EQ(back.LinkName, "North-South");
  EXPECT_EQ(TrimBlank(back.SGGetField(KyFieldTypeSOID1, 0, 0, 0)), "North-South");
}

TEST(FieldKindsTest, PiesAnchorBesideTheSymbolOfTheirKey) {
  RegisterKeySymbols();
  // The window is declared before the pies, so the symbols it holds are still there when the pies
  // are destroyed.
  TCaseWindow window;
  TAnchorKey branchKey;
  branchKey.From = 3;
  branchKey.To = 5;
  branchKey.Circuit = "1";
  // This symbol has the right key but lies far off: from the pie's position (50, 45) its nearest
  // point, (10, 90), is about 60 away.
  auto* far = window.AddObject(std::make_unique<TKeySymbol>(&window, std::vector<std::array<double, 2>>{{0, 90}, {10, 90}}, branchKey));
  // The line at y = 10 passes 35 below the pie's position, so it is the nearer of the two matching
  // symbols.
  auto* near = window.AddObject(std::make_unique<TKeySymbol>(&window, std::vector<std::array<double, 2>>{{0, 10}, {100, 10}}, branchKey));
  TAnchorKey other = branchKey;
  other.Circuit = "2";
  // The nearest symbol of all, only 5 away, belongs to circuit 2. It must be passed over, since
  // the key decides first and the distance only among equal keys.
  window.AddObject(std::make_unique<TKeySymbol>(&window, std::vector<std::array<double, 2>>{{50, 50}, {60, 50}}, other));
  TElementPieChartGaugeObject pie(TElementPieChartGaugeObject::Line, &window, 50, 45, 10);
  // The pie names the buses as 5 and 3 while the symbols have 3 and 5, so the match must hold in
  // either direction.
  pie.FromBus = 5;
  pie.ToBus = 3;
  pie.Circuit = "1";
  pie.SetAnchorFromList();
  EXPECT_EQ(pie.GetAnchorObject(), near);
  EXPECT_NE(pie.GetAnchorObject(), far);
  EXPECT_TRUE(pie.IsAnchored());

  TAnchorKey group;
  // This symbol lies exactly at the pie's position but has a key with nothing filled in; being
  // close is not enough to become the anchor.
  window.AddObject(std::make_unique<TKeySymbol>(&window, std::vector<std::array<double, 2>>{{50, 50}}, group));
  TElementPieChartGaugeObject injection(TElementPieChartGaugeObject::InjectionGroup, &window, 50, 50, 10);
  injection.SetAnchorFromList();
  EXPECT_EQ(injection.GetAnchorObject(), nullptr);
  EXPECT_FALSE(injection.IsAnchored());

  TElementPieChartGaugeObject bus(TElementPieChartGaugeObject::Bus, &window, 50, 50, 10);
  bus.DeviceNumber = 77;
  bus.SetAnchorFromList();
  EXPECT_EQ(bus.GetAnchorObject(), nullptr);
  // The pie is the one object here that found an anchor, and it lets go of it while the symbol
  // still exists.
  pie.DetachAnchors();
}

TEST(FieldKindsTest, SuperAreaPiesReadTheirNameFromRecordsBefore2006) {
  auto window = NewWindow();
  TElementPieChartGaugeObject pie(TElementPieChartGaugeObject::SuperArea, window.get(), 0, 0, 10);
  pie.Text = "North";
  // Index 81 writes the name after the pie's record, dated 39700 it is read back.
  std::vector<std::uint8_t> bytes = RecordBytes(pie, 81);
  const std::int32_t version = 39700;
  // The version code sits at byte 16 of the record. Overwriting it with 39700 makes the bytes
  // count as older than 39711, so the reader expects a name after the pie's own data.
  std::memcpy(bytes.data() + 16, &version, sizeof version);
  TElementPieChartGaugeObject back(TElementPieChartGaugeObject::SuperArea, window.get(), 0, 0, 0);
  {
    TKyMemoryStream stream(bytes);
    TOnelineReader reader(stream);
    ASSERT_TRUE(back.ReadRecord(reader));
    EXPECT_EQ(back.Text, "North");
    EXPECT_EQ(reader.Remaining(), 0);
  }
  // A record of 39711 or later has no such text: a name behind it is left unread.
  bytes = RecordBytes(pie, 82);
  // The second half only makes sense if index 82 is written with a version that no longer has the
  // name.
  ASSERT_GE(OnelineVersionByIndex(82), 39711);
  const TBytes extra = TBytes().Str("South");
  bytes.insert(bytes.end(), extra.Data().begin(), extra.Data().end());
  TKyMemoryStream stream(bytes);
  TOnelineReader reader(stream);
  ASSERT_TRUE(back.ReadRecord(reader));
  // The object is the one used above, so "North" is left from the first read; "South" here would
  // mean that the extra text had been taken.
  EXPECT_EQ(back.Text, "North");
  // The appended text is still there in full: two bytes of length and the five letters of "South".
  EXPECT_EQ(reader.Remaining(), 7);
}

TEST(FieldKindsTest, InterfacePiesShowTheirLoadingWithoutSign) {
  // The overrides replace the link and the case's values: the pie counts as linked, its percent is
  // -80 and its limit is 0.
  struct TLoadedInterfacePie : TInterfacePieGenericObject {
    using TInterfacePieGenericObject::TInterfacePieGenericObject;
    bool IsElementLinked() const override { return true; }
    int GetPieSizeColorIndex() const override { return 1; }
    double InterfaceValue(std::uint16_t fieldType, int, int, bool& valid) const override {
      valid = true;
      return fieldType == KyFieldTypeFGPercent ? -80 : fieldType == KyFieldTypeFGLim ? 0 : 0;
    }
  };
  auto window = NewWindow();
  TLoadedInterfacePie pie(window.get(), 0, 0, 10, "Flowgate");
  // Both flags start as true, so that the false expected of the first one can only come from the
  // call.
  bool keep = true, repaired = true;
  // The sign is dropped and the percent becomes a fraction: -80 gives 0.8.
  EXPECT_DOUBLE_EQ(pie.GetPercent(0, keep, repaired), 0.8);
  EXPECT_FALSE(keep);
  EXPECT_FALSE(pie.HasRelevantData());  // a limit of 0
  struct Case {
    const char* text;
    std::uint16_t type;
    int location;
  };
  // Case and outer blanks do not matter in the text. MW, MVA and Mvar share field type 139 and
  // differ only in the location, 0, 1 and 2, so both outputs are needed to tell them apart.
  for (const Case& c : {Case{"mw", 139, 0}, Case{"MVA", 139, 1}, Case{" mvar ", 139, 2}, Case{"ctg", 402, 0},
                        Case{"Default", 490, 0}, Case{"amp", 145, 0}}) {
    SCOPED_TRACE(c.text);
    std::uint16_t type = 0;
    int location = 9;
    ASSERT_TRUE(InterfaceFieldOfText(c.text, type, location));
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(location, c.location);
  }
  std::uint16_t type = 0;
  int location = 0;
  EXPECT_FALSE(InterfaceFieldOfText("xyz", type, location));
  // The selector is a small number of its own: 4 stands for field type 402, the one found for
  // "ctg" above. A selector without a field, such as 7, gives 0.
  EXPECT_EQ(FieldTypeToInterfaceSelector(402), 4);
  EXPECT_EQ(InterfaceSelectorToFieldType(7), 0);
  EXPECT_EQ(InterfaceSelectorCaption(1), "Amp/MVA");
  // Selector and name travel in the record of index 81.
  pie.Selector = 4;
  TInterfacePieGenericObject back(window.get(), 0, 0, 0, "");
  ASSERT_TRUE(RoundTrip(pie, 81, back));
  EXPECT_EQ(back.Selector, 4);
  EXPECT_EQ(back.Text, "Flowgate");
}

}  // namespace ky::fields_test

namespace ky::fields_test {

TEST(FieldKindsTest, TheCaseWindowReadsFieldsByTheirFileCodes) {
  // The classes are registered first, because both the code look-up and reading by code depend on
  // the table this fills.
  RegisterElementFieldClasses();
  TCaseWindow window;
  TGenAnaGenericObject gen(&window, 10, 20, "", 6, 2, 0);
  gen.DeviceID = "G2";
  EXPECT_EQ(CaseSymbolFileCodes().CodeOfClass(TGenAnaGenericObject::StaticClass(), KyOnelineCurrentFormatIndex), 10113);
  EXPECT_EQ(CaseSymbolFileCodes().CodeOfClass(TShuntAnaGenericObject::StaticClass(), KyOnelineCurrentFormatIndex), 10115);
  // Reading goes by the number alone: 10113 has to create a generator field before the record's
  // bytes can be read into it, so a changed code would make saved files read as another class.
  auto read = ReadObject(window, 10113, RecordBytes(gen, KyOnelineCurrentFormatIndex));
  ASSERT_NE(read, nullptr);
  auto* back = dynamic_cast<TGenAnaGenericObject*>(read.get());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->DeviceID, "G2");
  TInterfacePieGenericObject pie(&window, 0, 0, 4, "N");
  auto pieBack = ReadObject(window, 10156, RecordBytes(pie, KyOnelineCurrentFormatIndex));
  // The cast of a null pointer is null too, so this one check covers a failed read as well as a
  // wrong class, and the next line may use the object.
  ASSERT_NE(dynamic_cast<TInterfacePieGenericObject*>(pieBack.get()), nullptr);
  EXPECT_EQ(pieBack->IsKindOf(TInterfacePieGenericObject::StaticClass()), true);
}

}  // namespace ky::fields_test

namespace ky::fields_test {

TEST(FieldKindsTest, FieldsAndPiesOfBusesAndGeneratorsAnchorToTheWindowsSymbols) {
  RegisterElementFieldClasses();
  TCaseWindow window;
  auto* bus = window.AddObject(std::make_unique<TBusGenericObject>(&window, KyObjectModeIdle, 7, 20, 20, 2, 10, 1, 0, 0));
  // The generator has the same number, 7, as the bus. Class and ID, not the number alone, must
  // therefore lead each field to its symbol.
  auto* gen = window.AddObject(
      std::make_unique<TGenGenericObject>(&window, KyObjectModeIdle, 7, "2", 40, 20, 4, 4, 1, 0));
  TBusAnaGenericObject busField(&window, 21, 25, "", 6, 2, 0);
  busField.DeviceNumber = 7;
  busField.SetAnchorFromList();
  EXPECT_EQ(busField.GetAnchorObject(), bus);
  TGenAnaGenericObject genField(&window, 41, 25, "", 6, 2, 0);
  genField.SetDeviceKey(7, "2");
  genField.SetAnchorFromList();
  EXPECT_EQ(genField.GetAnchorObject(), gen);
  // Bus 7 has no generator "9". The search must also drop the anchor found before, or the field
  // would go on following generator "2".
  genField.SetDeviceKey(7, "9");
  genField.SetAnchorFromList();
  EXPECT_EQ(genField.GetAnchorObject(), nullptr);
  // A bus pie whose bus has no symbol stays unanchored.
  TElementPieChartGaugeObject pie(TElementPieChartGaugeObject::Bus, &window, 20, 30, 5);
  pie.DeviceNumber = 8;
  pie.SetAnchorFromList();
  EXPECT_FALSE(pie.IsAnchored());
  // The same pie finds its symbol once the number is right, so the failed search before leaves
  // nothing behind that blocks a later one.
  pie.DeviceNumber = 7;
  pie.SetAnchorFromList();
  EXPECT_EQ(pie.GetAnchorObject(), bus);
  // The pie and the bus field still hold the bus symbol and release it here; the generator field
  // lost its anchor in the last search.
  pie.DetachAnchors();
  busField.DetachAnchors();
}

}  // namespace ky::fields_test

namespace ky::fields_test {

TEST(FieldKindsTest, AnInterfaceFieldErasesItsOldValueBeforeTheNewOne) {
  // UpdateValue counts its calls and stores the count as the value, so the first drawing changes 7
  // to 1 and the two texts can be told apart.
  struct TCounting : TInterfaceFieldGenericObject {
    using TInterfaceFieldGenericObject::TInterfaceFieldGenericObject;
    void UpdateValue() override { Value = static_cast<float>(++updates); }
    int updates = 0;
  };
  auto window = NewWindow();
  TCounting field(window.get(), 10, 50, "", 6, 1, "N");
  field.FontSize = 200;  // 18 px
  field.Value = 7;
  TKyRecordingCanvas canvas;
  field.Draw(canvas, false);
  const auto texts = CallsOf(canvas, TKyCanvasCall::TextRun);
  // One drawing gives two texts, and their order matters: the old 7.0 goes first in the background
  // color to wipe it out, then the new 1.0. The other way round, the erasing text would be painted
  // over the new value.
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(TrimBlank(texts[0].Text), "7.0");
  EXPECT_EQ(texts[0].Font.Color, window->BackgroundColor);
  EXPECT_EQ(TrimBlank(texts[1].Text), "1.0");
  EXPECT_TRUE(field.IsOutsideSelectorMode());
}

}  // namespace ky::fields_test
