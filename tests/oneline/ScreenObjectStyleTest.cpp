/*
 * Checks display styles at three levels: the binary record of one style, the vector that owns the
 * styles, and the text fields and colour map block through which a style is edited. The record
 * tests write a style in a chosen format with StyleBytes, read it back by version code and compare
 * it with either the changed or the factory style. The vector tests cover sorted names, the
 * default style that is made on demand, and replaced styles, which leave the list but stay owned.
 * The field tests look up each field number by its variable name, then put text in and read text
 * out.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/KyStream.h"
#include "objects/KyObject.h"
#include "objects/SubDataLineSource.h"
#include "oneline/OnelineRecord.h"
#include "oneline/ScreenObjectStyle.h"
#include "support/TestLogSinks.h"

namespace ky {
namespace {

// A style that differs from the factory in every gated field.
std::unique_ptr<TScreenObjectStyle> ChangedStyle(const std::string& name) {
  auto style = std::make_unique<TScreenObjectStyle>(name, false);
  TScreenObjectStyle& s = *style;
  s.BackgroundColorMethod = TStyleBackgroundMethod::Specified;
  s.BackgroundColorToUse = 0x123456;
  s.BorderColor = 0x00FF00;
  s.BorderWidth = 7;
  s.FontColor = 0x0000FF;
  s.RelativeFontSize = 33.0f;
  s.MaxZoomPercent = 250.0f;
  // This field and the two flags after it are read back in every format tested, the oldest
  // included; the method, colours, width and sizes above depend on the format.
  s.NormalColor = 0x010203;
  s.HideStyleObjects = true;
  s.BorderColorSameAsFill = false;
  return style;
}

// Takes a format index, whereas reading takes a version code; callers convert with
// OnelineVersionByIndex, so both sides mean the same format.
std::vector<std::uint8_t> StyleBytes(const TScreenObjectStyle& style, int formatIndex) {
  TKyMemoryStream stream;
  TOnelineWriter writer(stream);
  style.WriteToStream(writer, formatIndex, 100);
  return stream.Bytes();
}

TEST(ScreenObjectStyleRecordTest, VersionGatesKeepFactorySettings) {
  struct Case {
    int formatIndex;
    bool background, borderAndFont;
  };
  // The pairs 63/64 and 67/68 stand on either side of the two gates: the background arrives with
  // 64, the border, font and zoom limit with 68.
  const std::vector<Case> cases = {{60, false, false}, {63, false, false}, {64, true, false},
                                   {67, true, false},  {68, true, true},   {92, true, true}};
  const TScreenObjectStyle factory("x", false);
  const auto changed = ChangedStyle("");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.formatIndex);
    TKyMemoryStream stream(StyleBytes(*ChangedStyle("Pies"), c.formatIndex));
    TOnelineReader reader(stream);
    TScreenObjectStyle read("", false);
    read.ReadFromStream(reader, OnelineVersionByIndex(c.formatIndex), 100);
    ASSERT_FALSE(reader.Failed()) << reader.ErrorText();
    EXPECT_EQ(reader.Remaining(), 0);  // reader and writer agree on the gates
    EXPECT_EQ(read.Name, "Pies");
    EXPECT_EQ(read.NormalColor, 0x010203);
    EXPECT_TRUE(read.HideStyleObjects);
    EXPECT_FALSE(read.BorderColorSameAsFill);
    // A field the format lacks must keep the factory value. At 64, for example, the background
    // comes from the changed style and the border still from the factory one.
    const TScreenObjectStyle& bg = c.background ? *changed : factory;
    EXPECT_EQ(read.BackgroundColorMethod, bg.BackgroundColorMethod);
    EXPECT_EQ(read.BackgroundColorToUse, bg.BackgroundColorToUse);
    const TScreenObjectStyle& bf = c.borderAndFont ? *changed : factory;
    EXPECT_EQ(read.BorderColor, bf.BorderColor);
    EXPECT_EQ(read.BorderWidth, bf.BorderWidth);
    EXPECT_EQ(read.FontColor, bf.FontColor);
    EXPECT_FLOAT_EQ(read.RelativeFontSize, bf.RelativeFontSize);
    EXPECT_FLOAT_EQ(read.MaxZoomPercent, bf.MaxZoomPercent);
    // The map was not changed, so it holds the factory's two points, the highest percentage first.
    ASSERT_EQ(read.ColorMap().Count(), 2);
    EXPECT_FLOAT_EQ(read.ColorMap().Points()[0].Percent, 100.0f);
  }
}

TEST(ScreenObjectStyleRecordTest, RelativeFontWithoutPercentFlagIsScaled) {
  // Second flag byte: after the name (2 + 4 bytes), field type, scalar, colour, percent and
  // the first flag byte.
  constexpr std::size_t kFlags2 = 2 + 4 + 2 + 4 + 4 + 4 + 1;
  for (bool percentFlag : {true, false}) {
    SCOPED_TRACE(percentFlag);
    TScreenObjectStyle s("Font", false);
    s.RelativeFontSize = 1.0f;
    std::vector<std::uint8_t> bytes = StyleBytes(s, 92);
    // Confirms that the offset really hits a byte with the percent bit set; if the record's layout
    // changed, the test would stop here instead of altering some other byte.
    ASSERT_TRUE(bytes[kFlags2] & 4);
    // Clears the one bit and leaves the other flags in the byte as written.
    if (!percentFlag) bytes[kFlags2] = static_cast<std::uint8_t>(bytes[kFlags2] & ~4);
    TKyMemoryStream stream(bytes);
    TOnelineReader reader(stream);
    TScreenObjectStyle read("", false);
    read.ReadFromStream(reader, KyOnelineCurrentVersionCode, 100);
    ASSERT_FALSE(reader.Failed());
    // The stored 1.0 is the same both times. With the bit it is taken as a percentage; without it,
    // it is scaled and becomes 50, which is also the factory size.
    EXPECT_FLOAT_EQ(read.RelativeFontSize, percentFlag ? 1.0f : 50.0f);
  }
}

TEST(ScreenObjectStyleRecordTest, NewerFilesWithoutCodeReadAsTheirFallbackFormat) {
  TKyMemoryStream stream(StyleBytes(*ChangedStyle("Old"), 85));
  TOnelineReader reader(stream);
  TScreenObjectStyle read("", false);
  // Code 0 names no version, so the format has to follow from the last argument, 177. The record
  // was written as format 85; reading it to its exact end and finding the border width, which
  // needs format 68 or later, shows the gates chosen were the right ones.
  read.ReadFromStream(reader, 0, 177);
  EXPECT_FALSE(reader.Failed());
  EXPECT_EQ(reader.Remaining(), 0);
  EXPECT_EQ(read.BorderWidth, 7);
}

TEST(ScreenObjectStyleRecordTest, TruncatedRecordFailsAndCountsAreBounded) {
  std::vector<std::uint8_t> bytes = StyleBytes(*ChangedStyle("Cut"), 92);
  // Three bytes are missing at the end, so the read starts well and runs out on the way. The
  // failure is kept in the reader, and the caller has to ask for it.
  bytes.resize(bytes.size() - 3);
  TKyMemoryStream stream(bytes);
  TOnelineReader reader(stream);
  TScreenObjectStyle read("", false);
  read.ReadFromStream(reader, KyOnelineCurrentVersionCode, 100);
  EXPECT_TRUE(reader.Failed());

  // A vector record claiming a huge count reads nothing but still holds the default style.
  TKyMemoryStream big;
  TOnelineWriter writer(big);
  writer.Byte(0);
  writer.Byte(4);
  // Claims 1073741824 styles with no data behind them.
  writer.Int32(1 << 30);
  // Writing leaves the position at the end, so the stream has to be rewound before it can be read.
  big.SetPosition(0);
  TOnelineReader vreader(big);
  TScreenObjectStyleVector vector;
  vector.ReadFromStream(vreader, KyOnelineCurrentVersionCode, 100);
  EXPECT_TRUE(vreader.Failed());
  // Even after a failed read the vector holds a default style, so code that asks for style 1 gets
  // one.
  ASSERT_EQ(vector.Count(), 1);
  EXPECT_TRUE(vector.GetStyle(1)->DefaultStyle);
}

TEST(ScreenObjectStyleVectorTest, DuplicateNamesAreDroppedWhenRead) {
  // Names as stored in one vector record, and the names kept (sorted, with the default).
  struct Case {
    std::vector<std::string> names;
    std::vector<std::string> kept;
  };
  // Names are compared trimmed and without case, and the first one stored wins with its own
  // spelling: "Alpha" stays and " ALPHA " goes. A stored "default_style" counts as the default, so
  // no second one is added.
  const std::vector<Case> cases = {
      {{"Alpha", " ALPHA "}, {"Alpha", "Default_Style"}},
      {{"Beta", "Alpha", " beta", "alpha  "}, {"Alpha", "Beta", "Default_Style"}},
      {{"default_style", "Zed"}, {"default_style", "Zed"}},
  };
  for (const Case& c : cases) {
    TKyMemoryStream stream;
    TOnelineWriter writer(stream);
    writer.Byte(0);
    writer.Byte(4);
    writer.Int32(static_cast<std::int32_t>(c.names.size()));
    for (const std::string& name : c.names) ChangedStyle(name)->WriteToStream(writer, 92, 100);
    stream.SetPosition(0);
    TOnelineReader reader(stream);
    TScreenObjectStyleVector vector;
    vector.ReadFromStream(reader, KyOnelineCurrentVersionCode, 100);
    ASSERT_FALSE(reader.Failed());
    std::vector<std::string> kept;
    // Styles are numbered from 1 to Count().
    for (int i = 1; i <= vector.Count(); ++i) kept.push_back(vector.GetStyle(i)->Name);
    EXPECT_EQ(kept, c.kept);
    EXPECT_TRUE(vector.IsSorted());
  }
}

TEST(ScreenObjectStyleVectorTest, DefaultStyleIsInsertedInOrderAndFoundAgain) {
  TScreenObjectStyleVector vector;
  vector.Add(std::make_unique<TScreenObjectStyle>("Alpha", false));
  vector.Add(std::make_unique<TScreenObjectStyle>("Zulu", false));
  // FindFirstDefault only searches. GetDefaultStyle below makes the style when there is none and
  // places it by name, between Alpha and Zulu, at 2.
  EXPECT_EQ(vector.FindFirstDefault(), nullptr);
  TScreenObjectStyle* first = vector.GetDefaultStyle();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->DefaultStyle);
  EXPECT_EQ(vector.GetStyle(2), first);
  EXPECT_TRUE(vector.IsSorted());
  EXPECT_EQ(vector.GetDefaultStyle(), first);  // found, not added a second time
  EXPECT_EQ(vector.Count(), 3);
  EXPECT_EQ(vector.FindFirstDefault(), first);

  int position = 0;
  EXPECT_EQ(vector.FindByName(" zulu ", position), vector.GetStyle(3));
  EXPECT_EQ(position, 3);
  // A failed search still sets the position, to where the name would be inserted: "Zz" sorts after
  // Zulu, so it gets 4, one past the last style.
  EXPECT_EQ(vector.FindByName("Zz", position), nullptr);
  EXPECT_EQ(position, 4);
  // Numbering starts at 1 and three styles exist, so 0 and 4 both lie outside and give null.
  EXPECT_EQ(vector.GetStyle(0), nullptr);
  EXPECT_EQ(vector.GetStyle(4), nullptr);
}

TEST(ScreenObjectStyleVectorTest, ReplacedStylesLeaveTheVectorButStayAlive) {
  TScreenObjectStyleVector vector;
  TScreenObjectStyle* keep = vector.Add(std::make_unique<TScreenObjectStyle>("Keep", false));
  TScreenObjectStyle* old = vector.Add(std::make_unique<TScreenObjectStyle>("Old", false));
  // Setting the replacement only marks the style; it stays in the vector until
  // RemoveReplacedStyles moves it to the replaced ones.
  old->ReplacementStyle = keep;
  vector.RemoveReplacedStyles();
  EXPECT_EQ(vector.Count(), 1);
  EXPECT_EQ(vector.FindByName("Old"), nullptr);
  EXPECT_EQ(vector.ReplacedCount(), 1);
  EXPECT_EQ(old->Name, "Old");  // still owned, so objects pointing at it stay valid
}

TEST(ScreenObjectStyleVectorTest, ApplyReplacementsSwitchesObjectsToTheEndOfTheChain) {
  TScreenObjectStyleVector vector;
  TScreenObjectStyle* a = vector.Add(std::make_unique<TScreenObjectStyle>("A", false));
  TScreenObjectStyle* b = vector.Add(std::make_unique<TScreenObjectStyle>("B", false));
  TScreenObjectStyle* c = vector.Add(std::make_unique<TScreenObjectStyle>("C", false));
  TScreenObjectStyle* x = vector.Add(std::make_unique<TScreenObjectStyle>("X", false));
  TScreenObjectStyle* y = vector.Add(std::make_unique<TScreenObjectStyle>("Y", false));
  a->ReplacementStyle = b;
  b->ReplacementStyle = c;
  x->ReplacementStyle = y;  // a chain that comes back on itself
  y->ReplacementStyle = x;
  // The objects of the window, by the style they show.
  std::vector<TScreenObjectStyle*> objects = {a, b, c, x, y, a};
  // The vector does not know which objects show a style, so the callback does the switching. It
  // compares addresses, not names, and takes each slot by reference so that the object itself
  // changes.
  vector.ApplyReplacements([&](TScreenObjectStyle& from, TScreenObjectStyle& to) {
    for (TScreenObjectStyle*& shown : objects)
      if (shown == &from) shown = &to;
  });
  // A and B both end at C. In the ring the object showing X first moves to Y, then both objects on
  // Y move to X, so the walk ends although the chain does not.
  EXPECT_EQ(objects, (std::vector<TScreenObjectStyle*>{c, c, c, x, x, c}));  // X to Y, then Y to X
  // X and Y each have a replacement, so both leave the vector, even though objects still show X.
  // With A and B that makes four replaced styles, still owned.
  EXPECT_EQ(vector.Count(), 1);
  EXPECT_EQ(vector.GetStyle(1), c);
  EXPECT_EQ(vector.ReplacedCount(), 4);
}

TEST(ScreenObjectStyleSubDataTest, ColorMapBlock) {
  struct Case {
    const char* title;
    std::vector<std::string> lines;
    bool ok;
    std::vector<float> percents;  // descending
    int warnings;
  };
  // "1 2" has no comma and so lacks fields: it is passed over with a warning and the block goes
  // on. "x, 1, 2" has all three, but the first is no number, which ends the block as failed. The
  // factory points go only when a good line arrives, so an empty block keeps 100 and 85.
  const std::vector<Case> cases = {
      {"one good line replaces the factory points",
       {"1 2", "50.0, 1.25, 255", "</SUBDATA>"}, true, {50.0f}, 1},
      {"an empty block keeps them", {"</subdata>"}, true, {100.0f, 85.0f}, 0},
      {"a line that does not parse ends the block",
       {"10, 1, 65280", "x, 1, 2", "20, 1, 3", "</SUBDATA>"}, false, {10.0f}, 1},
      {"points come out sorted", {"10, 1, 1", "90, 2, 2", "</SUBDATA>"}, true, {90.0f, 10.0f}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    TScreenObjectStyle style("Pies", false);
    TSubDataLineList source(c.lines);
    test::TRecordingLog log;
    EXPECT_EQ(style.ReadColorMapSubData(source, ',', &log), c.ok);
    // Holds for the failed block too: the lines after the bad one are consumed but not applied, so
    // 20 never becomes a point and whoever reads on starts after the block.
    EXPECT_EQ(source.Position(), c.lines.size());  // the closing line is consumed
    std::vector<float> percents;
    for (const TScalarColorPoint& p : style.ColorMap().Points()) percents.push_back(p.Percent);
    EXPECT_EQ(percents, c.percents);
    EXPECT_EQ(static_cast<int>(log.lines.size()), c.warnings);
    if (c.warnings > 0) {
      EXPECT_TRUE(log.Has("Pies")) << log.lines[0];  // the style is named
    }
  }
}

TEST(ScreenObjectStyleSubDataTest, ColorMapRoundTrips) {
  TScreenObjectStyle style("Pies", false);
  const std::vector<std::string> lines = style.WriteColorMapSubData(',', 2);
  // Two tags and two points leave one more line, lines[1], which is neither. The body read back
  // below begins with it, so the reader has to pass over it without failing.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "  <SUBDATA ColorMap>");
  EXPECT_EQ(lines[2], "          85,     1.5,33023");  // lowest point first
  EXPECT_EQ(lines[4], "  </SUBDATA>");
  TScreenObjectStyle read("Copy", false);
  // A new style already has the same two factory points; without clearing them the comparison
  // would pass even if nothing were read.
  read.ColorMap().Clear();
  // Leaves out the opening tag, because the reader expects to start on the line after it.
  std::vector<std::string> body(lines.begin() + 1, lines.end());
  TSubDataLineList source(body);
  ASSERT_TRUE(read.ReadColorMapSubData(source, ',', nullptr));
  ASSERT_EQ(read.ColorMap().Count(), 2);
  // The lines run from the lowest point up, but the points in memory are kept from the highest
  // down, so index 0 is the 100 percent point again.
  EXPECT_EQ(read.ColorMap().Points()[0].Color(), 0x0000FF);
  EXPECT_FLOAT_EQ(read.ColorMap().Points()[1].Scalar, 1.5f);
  // Points that no fixed count of decimals holds come back exactly.
  TScreenObjectStyle fine("Fine", false);
  fine.ColorMap().Clear();
  fine.ColorMap().AddScalarPoint(0x123456, 0.123456789f, 33.333333f);
  fine.ColorMap().AddScalarPoint(0x654321, 1.0e-6f, 0.1f);
  fine.ColorMap().FinishPoints();
  const std::vector<std::string> fineLines = fine.WriteColorMapSubData(',', 0);
  TScreenObjectStyle fineBack("Back", false);
  std::vector<std::string> fineBody(fineLines.begin() + 1, fineLines.end());
  TSubDataLineList fineSource(fineBody);
  ASSERT_TRUE(fineBack.ReadColorMapSubData(fineSource, ',', nullptr));
  ASSERT_EQ(fineBack.ColorMap().Count(), 2);
  for (int i = 0; i < 2; ++i) {
    // Exact equality on purpose: the text must carry enough digits to give back the same float,
    // for 33.333333 as well as for 1.0e-6.
    EXPECT_EQ(fineBack.ColorMap().Points()[i].Percent, fine.ColorMap().Points()[i].Percent) << i;
    EXPECT_EQ(fineBack.ColorMap().Points()[i].Scalar, fine.ColorMap().Points()[i].Scalar) << i;
  }
}

// The field of a variable name of the style type.
std::uint16_t StyleField(std::string_view name) {
  const TKyParsedFieldVariable v = TKyObject::VariableNameToFieldType(TKyObject::StaticClass(), name);
  // An unknown name is reported here with its text, and the test then carries on with whatever
  // field number came back.
  EXPECT_TRUE(v.Ok) << name;
  return v.FieldType;
}

TEST(ScreenObjectStyleFieldTest, PutDataKeepsWhatItMustNotChange) {
  struct Case {
    const char* field;
    const char* text;
    const char* shown;  // SGGetField afterwards (width 0, 1 decimal)
  };
  // Refused text leaves the factory value on show, such as 0 for the border colour and 2 for its
  // width. A thousands comma is dropped, "n" is enough for None, and "NO " is padded to the length
  // of "YES". The name, default flag, field type and entry count never change through this call.
  const Case cases[] = {
      {"SOSBorderColor", "255", "255"},
      {"SOSBorderColor", "-5", "0"},  // negative colours are refused
      {"SOSNormalColor", "1,234", "1234"},
      {"SOSRelativeFontSize", "abc", "50.0"},  // no number: the old value
      {"SOSRelativeFontSize", "12.5", "12.5"},
      {"SOSHighLimit", "-3", "-3.0"},
      {"SOSBorderWidth", "x", "2"},
      {"SOSBackgroundColorMethod", " specified", "Specified"},
      {"SOSBackgroundColorMethod", "n", "None"},
      {"SOSBackgroundColorMethod", "window", "Default (window)"},
      {"SOSBackgroundColorMethod", "bogus", "Default (window)"},
      {"SOSShowHeader", "no", "NO "},
      {"SOSOnlyMonitored", "T", "YES"},
      {"SOSName", "Other", "Pies"},
      {"SOSDefaultStyle", "YES", "NO "},
      {"SOSFieldType", "7", "1"},
      {"SOSColorMapEntries", "9", "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " <- '" + c.text + "'");
    // A new style for each case, so what a refusal shows is the factory value and not a leftover
    // of the case before.
    TScreenObjectStyle style("Pies", false);
    const std::uint16_t field = StyleField(c.field);
    style.PutData(field, c.text);
    EXPECT_EQ(style.SGGetField(field, 0, 0, 1), c.shown);
  }
  // The open border colour is set by name although no grid offers it.
  TScreenObjectStyle style("Pies", false);
  const std::uint16_t openBorder = StyleField("SOSOpenBorderColor");
  int highest = 0;
  EXPECT_TRUE(TScreenObjectStyle::StaticClass().SGGetFieldAvail(openBorder, 0, highest, nullptr).empty());
  EXPECT_TRUE(style.PutData(openBorder, "255"));
  EXPECT_EQ(style.OpenBorderColor, 255);
  // A negative colour is refused without an error: the call still returns true and the old 255
  // stays.
  EXPECT_TRUE(style.PutData(openBorder, "-1"));
  EXPECT_EQ(style.OpenBorderColor, 255);
}

TEST(ScreenObjectStyleFieldTest, KeyAuthorityValuesFlagsAndToggles) {
  const TKyObjectClass& cls = TScreenObjectStyle::StaticClass();
  EXPECT_EQ(cls.GetPrimaryKeyFields(), (std::vector<TKyFieldAddress>{{StyleField("SOSName"), 0}}));
  const std::vector<const TKyObjectClass*> blocks = cls.GetSubDataClasses();
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks[0]->objectName(), "ColorMap");
  int highest = 0;
  EXPECT_FALSE(cls.SGGetFieldAvail(StyleField("SOSMaxZoomPercent"), 0, highest, nullptr).empty());
  EXPECT_EQ(cls.sgGetFieldDescription(StyleField("SOSBorderWidth"), 0),
            cls.SGGetColHeader(StyleField("SOSBorderWidth"), 0, nullptr));

  // Built as a default style, which is why its name can never be edited and why the toggle at the
  // end must fail.
  TScreenObjectStyle style("Pies", true);
  EXPECT_EQ(style.EnterAuthorityLevel(StyleField("SOSName"), 0), KyAuthorityNever);
  // Editable does not mean that a value is taken: PutData leaves the default flag and the entry
  // count as they are.
  for (const char* name : {"SOSDefaultStyle", "SOSColorMapEntries", "SOSOpenSymbol", "SOSShowFooter"})
    EXPECT_EQ(style.EnterAuthorityLevel(StyleField(name), 0), KyAuthorityEditable) << name;

  // Numbers only for the scalars, limits, percentages and the open background colour.
  struct ValueCase {
    const char* field;
    bool valid;
  };
  for (const ValueCase& c : {ValueCase{"SOSNormalSizeScalar", true}, ValueCase{"SOSOpenBackgroundColor", true},
                             ValueCase{"SOSZeroDeadbandLow", true}, ValueCase{"SOSRelativeFontSize", true},
                             ValueCase{"SOSMaxZoomPercent", false}, ValueCase{"SOSBorderWidth", false},
                             ValueCase{"SOSNormalColor", false}}) {
    // Starts as the opposite of what is expected, so the check passes only if the call really sets
    // it.
    bool valid = !c.valid;
    const long double value = style.SGGetValue(StyleField(c.field), 0, 0, valid);
    EXPECT_EQ(valid, c.valid) << c.field;
    if (!c.valid) {
      EXPECT_EQ(value, 0.0L) << c.field;
    }
  }
  bool valid = false;
  EXPECT_EQ(style.SGGetValue(StyleField("SOSOpenBackgroundColor"), 0, 0, valid), 0xFFFFFF);

  for (const char* name : {"SOSNormalColor", "SOSOpenSymbolColor", "SOSOpenBackgroundColor",
                           "SOSBackgroundColorToUse", "SOSBorderColor", "SOSFontColor"})
    EXPECT_TRUE(style.GetFieldFlag(StyleField(name), 0)) << name;
  // Of the colour fields only the open border colour lacks the flag; it is also the one that no
  // grid offers.
  EXPECT_FALSE(style.GetFieldFlag(StyleField("SOSOpenBorderColor"), 0));
  EXPECT_FALSE(style.GetFieldFlag(StyleField("SOSBorderWidth"), 0));

  bool ask = true;
  std::u16string yes, no;
  // Toggling flips the value instead of setting it: this flag goes from false to true, and the
  // next one from its factory true to false.
  EXPECT_TRUE(style.Toggle(StyleField("SOSHideStyleObjects"), 0, false, false, ask, yes, no, {}));
  EXPECT_TRUE(style.HideStyleObjects);
  EXPECT_TRUE(style.Toggle(StyleField("SOSBorderColorSameAsFill"), 0, false, true, ask, yes, no, {}));
  EXPECT_FALSE(style.BorderColorSameAsFill);
  // The default flag can't be toggled: the call returns false and the style remains the default.
  EXPECT_FALSE(style.Toggle(StyleField("SOSDefaultStyle"), 0, false, false, ask, yes, no, {}));
  EXPECT_TRUE(style.DefaultStyle);
}

}  // namespace
}  // namespace ky
