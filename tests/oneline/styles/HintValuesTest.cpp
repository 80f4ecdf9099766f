/*
 * Checks hint definitions from the single item up to the whole set and its stored forms. Items sit
 * in lists, a list belongs to the definition of a display class, and THintValues finds the
 * definition for an object's class and builds the hint text from it. The settings are also sent
 * through the registry, the versioned case record and the SUBDATA text and read into other
 * objects, so that what was stored can be compared with what comes back. Small test classes and an
 * element with given field texts serve as the diagram objects.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "foundation/KyRegistry.h"
#include "foundation/KyStream.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyObject.h"
#include "objects/SubDataLineSource.h"
#include "oneline/OnelineRecord.h"
#include "oneline/styles/HintValues.h"
#include "support/TestLogSinks.h"

namespace ky {
namespace hint_values_test {

std::uint16_t Field(std::string_view variable) { return FindFieldTypeByVariableName(variable).value_or(0); }

// Creates a class description once per name and keeps it until the program ends, so references and
// parent pointers to it stay valid from test to test. The first call for a name fixes its parent;
// a later call with another parent gets the existing class. A null parent means TKyObject.
const TKyObjectClass& NamedClass(const std::string& name, const TKyObjectClass* parent) {
  static std::map<std::string, std::unique_ptr<TKyObjectClass>> classes;
  auto& slot = classes[name];
  if (!slot) {
    TKyObjectClassSpec spec;
    spec.ClassName = name;
    spec.Parent = parent ? parent : &TKyObject::StaticClass();
    slot = std::make_unique<TKyObjectClass>(std::move(spec));
  }
  return *slot;
}

const TKyObjectClass& TransformerSymbol() {
  return NamedClass("TTransformerTestObject", &NamedClass("TACLineGenericObject", nullptr));
}

// An element whose field texts are given.
class TTextElement : public TKyObject {
 public:
  std::string whoAmI(int style, int) const override { return "Bus 7 style " + std::to_string(style); }
  std::map<int, std::string> texts;

 protected:
  // Looks at nothing but the field type, so a given text comes back unformatted. A field without a
  // text yields an empty string, which is the case BuildHintText has to leave out.
  std::string SGGetFieldText(std::uint16_t fieldType, int, std::uint8_t, std::uint8_t, int) const override {
    const auto it = texts.find(fieldType);
    return it == texts.end() ? std::string() : it->second;
  }
};

TEST(HintObjectTest, TextFormReadsBackOnlyWithFiveParts) {
  THintObject item{Field("BusPUVolt"), 2, 7, 3, false, "V ="};
  const std::string text = item.ToText();
  // The location follows the field name after a colon; then come width, digits, the suffix switch
  // as 0 or 1, and the prefix.
  EXPECT_EQ(text, "BusPUVolt:2@7@3@0@V =");
  THintObject back;
  ASSERT_TRUE(back.FromText(text));
  EXPECT_EQ(back.FieldType, item.FieldType);
  EXPECT_EQ(back.Location, 2);
  EXPECT_EQ(back.Width, 7);
  EXPECT_FALSE(back.IncludeSuffix);
  EXPECT_EQ(back.Prefix, "V =");

  THintObject kept;
  EXPECT_FALSE(kept.FromText("BusPUVolt@7@3@0"));     // four parts
  EXPECT_FALSE(kept.FromText("BusPUVolt@7@3@0@a@b"));  // a prefix with an at sign
  EXPECT_FALSE(kept.FromText("NoSuchField@7@3@0@x"));
  THintObject partly;
  EXPECT_TRUE(partly.FromText("BusAngle@9@x@0@P ="));  // digits no integer: the rest keep theirs
  // The width was stored before the x ended the parse, and the call still returned true, so true
  // does not mean that all five parts were taken.
  EXPECT_EQ(partly.Width, 9);
  EXPECT_EQ(partly.Digits, 2);
  EXPECT_EQ(partly.Prefix, "");
}

TEST(HintObjectListTest, ItemsAreUniqueAndMoveWithinRange) {
  THintObjectList list;
  EXPECT_TRUE(list.AddHint(1, 0, 6, 2, true, "a"));
  EXPECT_FALSE(list.AddHint(1, 0, 4, 1, true, "dup"));
  // Field type and location together make the key: field 1 at location 1 is a new item, while the
  // differing width and prefix above did not save the second one at location 0.
  EXPECT_TRUE(list.AddHint(1, 1, 6, 2, true, "b"));
  list.SetHint(5, {2, 0, 6, 2, true, "c"});  // no item there: appended
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.IndexOfField(2, 0), 2);
  EXPECT_FALSE(list.MoveUp(0));
  EXPECT_FALSE(list.MoveDown(2));
  // The order goes from a, b, c to a, c, b here, and to c, a, b after MoveDown(0).
  EXPECT_TRUE(list.MoveUp(2));
  EXPECT_EQ(list.GetItem(1)->Prefix, "c");
  EXPECT_TRUE(list.MoveDown(0));
  EXPECT_EQ(list.GetItem(0)->Prefix, "c");
  EXPECT_EQ(list.GetItem(3), nullptr);
}

TEST(HintValuesTest, DisplayClassesMapToTheirDefinitions) {
  THintValues values;
  EXPECT_EQ(values.Count(), 15);
  THintObject item;
  // A transformer takes the AC line items and the line pie chart's identifier switch.
  ASSERT_TRUE(values.GetHintSettings(TransformerSymbol(), 0, false, item));
  EXPECT_EQ(item.FieldType, Field("LineMaxMW"));
  EXPECT_EQ(item.Prefix, "Max P =");
  values.FindByClass(hint_class::LinePie)->GetHints().ShowObjectID = false;
  EXPECT_FALSE(values.GetShowObjectID(TransformerSymbol()));
  values.FindByClass(hint_class::LinePie)->GetHints().ShowObjectID = true;
  // With the AC line's own switch off and the pie chart's on, the answer must stay true. The check
  // before this one would also pass if the two switches were combined.
  values.FindByClass(hint_class::ACLine)->GetHints().ShowObjectID = false;
  EXPECT_TRUE(values.GetShowObjectID(TransformerSymbol()));

  // A line pie chart takes its items from its own definition when asked for pie hints.
  const TKyObjectClass& pie = NamedClass(std::string(hint_class::LinePie), nullptr);
  ASSERT_TRUE(values.GetHintSettings(pie, 1, true, item));
  EXPECT_EQ(item.FieldType, Field("LineLimitPercent"));
  EXPECT_EQ(item.Location, 2);
  EXPECT_EQ(item.Width, 6);
  // No definition: the outputs keep the starting values.
  EXPECT_FALSE(values.GetHintSettings(NamedClass("TUnknownThing", nullptr), 0, true, item));
  // The item still held width 6 and LineLimitPercent from the call before, so a failed lookup
  // resets the outputs instead of leaving them untouched.
  EXPECT_EQ(item.Width, 8);
  EXPECT_EQ(item.FieldType, 0);

  THintOptionObject* primary = nullptr;
  THintOptionObject* pieList = nullptr;
  ASSERT_TRUE(values.GetHintListsForClass(TransformerSymbol(), primary, pieList));
  EXPECT_EQ(primary, values.FindByClass(hint_class::ACLine));
  EXPECT_EQ(pieList, values.FindByClass(hint_class::LinePie));
  EXPECT_EQ(values.FindByPrettyName(" line pie CHART "), values.FindByClass(hint_class::LinePie));

  values.ClearAll();
  EXPECT_FALSE(values.GetHintSettings(TransformerSymbol(), 0, false, item));
  values.ResetAllToDefaults();
  EXPECT_TRUE(values.GetHintSettings(TransformerSymbol(), 0, false, item));
}

TEST(HintValuesTest, HintTextLeavesOutEmptyValues) {
  THintValues values;
  const TKyObjectClass& bus = NamedClass(std::string(hint_class::Bus), nullptr);
  TTextElement element;
  element.texts[Field("BusPUVolt")] = "1.02";
  values.HintType = 3;
  const std::string text = values.BuildHintText(bus, &element, false);
  // The Bus definition supplies the items, while the heading names the element's own class and
  // HintType is handed to whoAmI as the style. The definition's second item has no text here, so
  // it leaves no line, not even its prefix.
  EXPECT_EQ(text, WideToUTF8(element.Class().objectNamePretty()) + ": Bus 7 style 3\r\nPU Volt = 1.02 pu");
  EXPECT_EQ(values.BuildHintText(bus, nullptr, false), "unlinked");
  values.FindByClass(hint_class::Bus)->GetHints().ShowObjectID = false;
  element.texts.clear();
  EXPECT_EQ(values.BuildHintText(bus, &element, false), "");
}

TEST(HintValuesTest, SettingsFileKeepsDefinitionsAndHintWindowValues) {
  TKyRegistry registry;
  const std::string base = "Software\\Korvanto";
  THintValues written;
  written.HintType = 5;
  written.MaxHintWidth = 321;
  written.FindByClass(hint_class::Bus)->GetHints().AddHint(Field("BusAngle"), 1, 5, 0, false, "B =");
  written.SetFontName("Serif");
  // This first write puts the font name into the registry, so the None found after the second
  // write shows a removal and not a value that was never there.
  written.WriteToRegistry(registry, base);
  const std::string key = TKyRegistry::JoinKey(base, "Default Hints");
  EXPECT_NE(registry.GetDataType(key, "Hint Font Name"), TKyRegDataType::None);

  // The system font in use removes the three font values.
  written.SetUseSystemHintFont(true);
  written.WriteToRegistry(registry, base);
  EXPECT_EQ(registry.GetDataType(key, "Hint Font Name"), TKyRegDataType::None);
  EXPECT_EQ(registry.GetDataType(key, "Hint Font Size"), TKyRegDataType::None);
  EXPECT_EQ(registry.GetDataType(key, "Hint Font Style"), TKyRegDataType::None);

  // A type above 7 keeps the present one; an item of four parts and a second item for a field
  // already listed are passed over.
  registry.WriteInteger(key, "Hint Type", 8);
  const std::string busKey = TKyRegistry::JoinKey(key, "Bus");
  // HPos holds the number of entries, which are numbered from HPos0. The three written items fill
  // HPos0 to HPos2, and the number has to be 5 for the two added entries to be looked at; 5 less
  // the 2 passed over gives the 3 expected below.
  registry.WriteInteger(busKey, "HPos", 5);
  registry.WriteString(busKey, "HPos3", "BusPUVolt@4@1@1");
  registry.WriteString(busKey, "HPos4", "BusPUVolt@9@9@1@again");
  THintValues read;
  read.HintType = 4;
  read.ReadFromRegistry(registry, nullptr, base);
  EXPECT_EQ(read.HintType, 4);
  EXPECT_EQ(read.MaxHintWidth, 321);
  EXPECT_TRUE(read.GetUseSystemHintFont());
  const THintObjectList& hints = read.FindByClass(hint_class::Bus)->GetHints();
  ASSERT_EQ(hints.Count(), 3);
  EXPECT_EQ(hints.GetItem(2)->Prefix, "B =");
  EXPECT_EQ(hints.GetItem(0)->Prefix, "PU Volt =");

  // Without the user's key the system settings stand in.
  TKyRegistry empty, system;
  written.WriteToRegistry(system, base);
  THintValues fromSystem;
  fromSystem.ReadFromRegistry(empty, &system, base);
  EXPECT_EQ(fromSystem.HintType, 5);
}

std::vector<std::uint8_t> Record(const THintValues& values, int version) {
  TKyMemoryStream stream;
  TOnelineWriter writer(stream);
  values.WriteToStream(writer, version);
  return stream.Bytes();
}

TEST(HintValuesTest, CaseRecordByVersion) {
  THintValues written;
  // The omega takes two bytes in UTF-8 but comes back from version 182 as one question mark, so
  // the replacement goes by character and not by byte.
  written.FindByClass(hint_class::Gen)->GetHints().SetHint(0, {Field("GenMW"), 0, 6, 2, true, "Ω ="});
  written.FindByClass(hint_class::Zone)->GetHints().ShowObjectID = false;
  for (const auto& [version, prefix] : std::vector<std::pair<int, std::string>>{{183, "Ω ="}, {182, "? ="}}) {
    SCOPED_TRACE(version);
    TKyMemoryStream stream(Record(written, version));
    TOnelineReader reader(stream);
    THintValues read;
    read.ReadFromStream(reader, version);
    ASSERT_FALSE(reader.Failed()) << reader.ErrorText();
    EXPECT_EQ(reader.Remaining(), 0);
    EXPECT_EQ(read.Count(), 15);  // read definitions go into the existing ones
    EXPECT_EQ(read.FindByClass(hint_class::Gen)->GetHints().GetItem(0)->Prefix, prefix);
    EXPECT_FALSE(read.FindByClass(hint_class::Zone)->GetShowObjectID());
    EXPECT_EQ(read.FindByClass(hint_class::Bus)->GetHints().Count(), 2);
  }
  // A type above 7 in a case file gives 2.
  std::vector<std::uint8_t> bytes = Record(written, 183);
  // The offset counts from the end and hits the hint type in a version 183 record, so it moves
  // when the end of the record changes.
  bytes[bytes.size() - 4] = 8;
  TKyMemoryStream stream(bytes);
  TOnelineReader reader(stream);
  THintValues read;
  // Starts at a value other than 2 so that the fallback is visible. The registry read differs:
  // there a type above 7 leaves the present value.
  read.HintType = 5;
  read.ReadFromStream(reader, 183);
  EXPECT_EQ(read.HintType, 2);

  // A garbled definition count fails the read.
  TKyMemoryStream garbled(std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF, 0x7F});
  TOnelineReader bad(garbled);
  read.ReadFromStream(bad, 183);
  EXPECT_TRUE(bad.Failed());
}

TEST(HintValuesTest, SubDataBlockRoundTripsAndWarns) {
  THintOptionObject bus{hint_class::Bus};
  bus.GetHints().SetHint(0, {Field("BusPUVolt"), 0, 6, 2, true, "say \"hi\""});
  const std::vector<std::string> lines = bus.WriteSubData(2);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "  <SUBDATA HintObject>");
  EXPECT_EQ(lines[3], "  </SUBDATA>");
  THintOptionObject read{hint_class::Bus};
  // A new definition starts with its default items; without this the count of 2 below could not be
  // put down to the block.
  read.ClearHints();
  // ReadSubData starts behind the opening line, so that one is dropped while the closing line
  // stays in.
  std::vector<std::string> block(lines.begin() + 1, lines.end());
  block.insert(block.begin(), "// a comment");
  block.insert(block.begin() + 1, "two entries");
  block.insert(block.begin() + 2, "\"NoSuchField@1@1@1@x\"");
  TSubDataLineList source(block);
  test::TRecordingLog log;
  read.ReadSubData(source, &log);
  ASSERT_EQ(read.GetHints().Count(), 2);
  EXPECT_EQ(read.GetHints().GetItem(0)->Prefix, "say \"hi\"");
  // The three added lines bring no item and leave one log line between them.
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_TRUE(log.Has("HintObject Bus")) << log.lines[0];
}

}  // namespace hint_values_test
}  // namespace ky
