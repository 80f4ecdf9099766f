// Entries of the default drawing sets: checks and messages while a person types, silence
// from files, the kinds' own fields, copies between sets, and the position field with its
// all-levels question and its double-click.
#include <gtest/gtest.h>

#include <memory>

#include "objects/KyObject.h"
#include "oneline/defaults/DefaultDrawingValues.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"

namespace ky {
namespace {

// Enters values into the sets of each drawing kind as text and reads them back as text. The same
// PutData serves a person typing and a file being read; a TKyUnknownValueMessagesOff object in
// scope makes it the latter, without messages or questions. Messages go to a sink that records the
// boxes and gives queued answers. The store, the sink and the dialog factory are shared by the
// program, so TearDown puts them back.
class DDOptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetDefaultDrawingValues();
    previous_ = SetKyMessageSink(&sink_);
  }
  void TearDown() override {
    // The installed sink is a member of this fixture and ends with it, so the earlier one must
    // return first.
    SetKyMessageSink(previous_);
    // A test's factory refers to that test's locals, which are already gone here.
    SetDDFieldSpecificationFactory(nullptr);
    ResetDefaultDrawingValues();
  }
  TDDObjectOptionList& List(TDDKind kind) { return KyDefaultDrawingValues().GetList(kind); }
  TDDBaseOption& First(TDDKind kind) { return *List(kind).GetOption(0); }
  // Gives the form the checks compare: "10.00" for a size, "1" for a thickness. The location
  // matters for the position field, where it counts from 0.
  static std::string Text(const TDDBaseOption& o, std::uint16_t field, int location = 0) {
    return o.SGGetField(field, location, 0, 2);
  }

  test::TProgramCaptions captions_;
  // Answers are queued before the call that asks; the recorded boxes show how often a question or
  // message came up.
  test::TQueuedAnswerSink sink_;
  IKyMessageSink* previous_ = nullptr;
};

TEST_F(DDOptionsTest, RefusedEntriesKeepTheValueAndSpeakOnlyWhileTyped) {
  struct Row {
    TDDKind Kind;
    std::uint16_t Field;
    const char* Entry;
    const char* Before;
  };
  // Each row is an entry just outside its field's range, with the default that must survive it.
  const Row rows[] = {
      {TDDKind::Background, KyDDFieldThickness, "0", "1"},
      {TDDKind::Background, KyDDFieldFontSize, "-3", "14"},
      {TDDKind::Background, KyDDFieldLimitHighlightMagnification, "-1", "0"},
      {TDDKind::Generator, KyDDFieldSize, "0", "10.00"},
      {TDDKind::LineXFMR, KyDDFieldXFMRSize, "-2", "1.00"},
      {TDDKind::MSLine, KyDDFieldPercent, "0", "4.00"},
      {TDDKind::MSLine, KyDDFieldPercent, "100", "4.00"},
      {TDDKind::Substation, KyDDFieldHeight, "0", "3.00"},
  };
  for (const Row& row : rows) {
    TDDBaseOption& o = First(row.Kind);
    sink_.boxes.clear();
    // PutData returns true for a refused value as well, so only reading the field back shows the
    // refusal.
    EXPECT_TRUE(o.PutData(row.Field, row.Entry, 0)) << row.Entry;
    EXPECT_EQ(Text(o, row.Field), row.Before) << row.Field;
    EXPECT_EQ(sink_.boxes.size(), 1u) << "typed: one message, field " << row.Field;
    {
      // Messages are off until this block closes, so the next row counts as typed again.
      const TKyUnknownValueMessagesOff fromFile;
      o.PutData(row.Field, row.Entry, 0);
    }
    EXPECT_EQ(sink_.boxes.size(), 1u) << "from a file: silent, field " << row.Field;
    EXPECT_EQ(Text(o, row.Field), row.Before);
  }
  TDDBaseOption& ms = First(TDDKind::MSLine);
  // Together with the rows for 0 and 100 this shows that a percentage must lie strictly between
  // the two.
  ms.PutData(KyDDFieldPercent, "99.5", 0);
  EXPECT_EQ(Text(ms, KyDDFieldPercent), "99.50");
}

TEST_F(DDOptionsTest, FillAndHighlightSwitchesRememberTheValue) {
  TDDBaseOption& o = First(TDDKind::Background);
  // Switching off stores the colour negated so that switching on can bring it back. Colour 0 has
  // no negative and is kept as -1: 0 becomes -1 and then 0 again, while 255 becomes -255 and then
  // 255.
  o.FillColor = 0;
  o.PutData(KyDDFieldUseFillColor, "NO", 0);
  EXPECT_EQ(o.FillColor, -1);
  o.PutData(KyDDFieldUseFillColor, "YES", 0);
  EXPECT_EQ(o.FillColor, 0);
  o.FillColor = 255;
  o.PutData(KyDDFieldUseFillColor, "NO", 0);
  EXPECT_EQ(o.FillColor, -255);
  // "NO" is padded with a blank to the length of "YES".
  EXPECT_EQ(Text(o, KyDDFieldUseFillColor), "NO ");
  o.PutData(KyDDFieldUseFillColor, "YES", 0);
  EXPECT_EQ(o.FillColor, 255);
  bool ask = true;
  std::u16string yes, no;
  o.Toggle(KyDDFieldUseFillColor, 0, false, false, ask, yes, no, "");
  EXPECT_EQ(o.FillColor, -255);
  o.Toggle(KyDDFieldUseFillColor, 0, true, true, ask, yes, no, "");
  EXPECT_EQ(o.FillColor, -255) << "both forces keep it";
  // The magnification starts at 0, which has nothing to restore, so the first switching on gives
  // 1. After that the sign works as for the colour: 1, -1, 1.
  o.Toggle(KyDDFieldLimitHighlightingUsed, 0, false, false, ask, yes, no, "");
  EXPECT_EQ(o.LimitHighlightMagnification, 1);
  o.PutData(KyDDFieldLimitHighlightingUsed, "NO", 0);
  EXPECT_EQ(o.LimitHighlightMagnification, -1);
  o.PutData(KyDDFieldLimitHighlightingUsed, "YES", 0);
  EXPECT_EQ(o.LimitHighlightMagnification, 1);
}

TEST_F(DDOptionsTest, NominalKVIsTheKeyAndMustDifferWithinTheKind) {
  TDDObjectOptionList& bus = List(TDDKind::Bus);
  TDDBaseOption& level200 = *bus.FindOption(200);
  // Key 100 belongs to another set of the kind, so the level stays at 200 and one message is
  // given.
  level200.PutData(KyDDFieldNomKV, "100", 0);
  EXPECT_EQ(level200.Key(), 200);
  EXPECT_EQ(sink_.boxes.size(), 1u);
  // A leading ">" is accepted and dropped.
  level200.PutData(KyDDFieldNomKV, ">250", 0);
  EXPECT_EQ(level200.Key(), 250);
  EXPECT_EQ(Text(level200, KyDDFieldNomKV), "250.00");
  EXPECT_EQ(First(TDDKind::Area).SGGetField(KyDDFieldNomKV, 0, 0, 2), "") << "one-set kinds have no key field";
}

TEST_F(DDOptionsTest, KindsShowTheirOwnFields) {
  EXPECT_EQ(Text(First(TDDKind::Generator), KyDDFieldWidth), "7.50");
  EXPECT_EQ(Text(First(TDDKind::Load), KyDDFieldWidth), "3.75");
  EXPECT_EQ(Text(First(TDDKind::Shunt), KyDDFieldWidth), "3.00");
  // The width is shown but cannot be entered; for a generator of size 10 it is 7.50.
  EXPECT_EQ(First(TDDKind::Generator).EnterAuthorityLevel(KyDDFieldWidth, 0), KyAuthorityNever);
  EXPECT_EQ(First(TDDKind::Load).EnterAuthorityLevel(KyDDFieldFillColor, 0), KyAuthorityNever);
  EXPECT_EQ(First(TDDKind::Area).EnterAuthorityLevel(KyDDFieldFontSize, 0), KyAuthorityNever);
  int highest = 0;
  EXPECT_TRUE(First(TDDKind::Load).Class().SGGetFieldAvail(KyDDFieldUseFillColor, 0, highest, nullptr).empty());
  // Locations run from 0, so 5 is the last of six positions and 6 is already refused. The call
  // also reports the highest location.
  EXPECT_FALSE(First(TDDKind::Generator).Class().SGGetFieldAvail(KyDDFieldPosition, 5, highest, nullptr).empty());
  EXPECT_EQ(highest, 5);
  EXPECT_TRUE(First(TDDKind::Generator).Class().SGGetFieldAvail(KyDDFieldPosition, 6, highest, nullptr).empty());
  for (int k = 0; k < KyDDKindCount; ++k)
    EXPECT_EQ(DDOptionClass(static_cast<TDDKind>(k)).objectPathPretty(), u"Options\\Default Drawing");
  EXPECT_EQ(DDOptionClass(TDDKind::LineXFMR).objectName(), "DefDrawLineTransformer");

  TDDBaseOption& bus = First(TDDKind::Bus);
  // A thickness and a colour that differ from the expected end state, so the checks below show
  // what entering an orientation changes.
  bus.Thickness = 5;
  bus.Color = 255;
  bus.PutData(KyDDFieldOrientation, "VERTICAL", 0);
  // "VERTICAL" is understood as Up. The entry also makes the bus a rectangle of thickness 1 and
  // fills it with its line colour, 255.
  EXPECT_EQ(Text(bus, KyDDFieldOrientation), "Up");
  EXPECT_EQ(Text(bus, KyDDFieldStyle), "Rectangle");
  EXPECT_EQ(Text(bus, KyDDFieldWidth), "0.50");
  EXPECT_EQ(bus.Thickness, 1);
  EXPECT_EQ(bus.FillColor, 255);
  // One entry drives two fields: "oval" sets the style to Ellipse and the direction to Right.
  bus.PutData(KyDDFieldOrientation, "oval", 0);
  EXPECT_EQ(Text(bus, KyDDFieldOrientation), "Right");
  EXPECT_EQ(Text(bus, KyDDFieldStyle), "Ellipse");
  // The first letter of a direction is enough.
  bus.PutData(KyDDFieldOrientation, "l", 0);
  EXPECT_EQ(Text(bus, KyDDFieldOrientation), "Left");

  struct Row {
    TDDKind Kind;
    std::uint16_t Field;
    const char* Entry;
    const char* Shown;
  };
  // The rows run in order on the same sets without a reset. "hexagon" and "x" match nothing and
  // show what the row before them left, so moving rows can change the expected values. For sizes,
  // "none" and "n" are both stored as -1.
  const Row rows[] = {
      {TDDKind::Substation, KyDDFieldStyle, "rounded rectangle", "Rectangle"},
      {TDDKind::Substation, KyDDFieldStyle, "ROUNDEDRECT", "RoundedRect"},
      {TDDKind::Substation, KyDDFieldStyle, "hexagon", "RoundedRect"},
      {TDDKind::Area, KyDDFieldData, "Number/Name", "Num/Name"},
      {TDDKind::Zone, KyDDFieldData, "2", "Num/Name"},
      {TDDKind::Zone, KyDDFieldData, "x", "Num/Name"},
      {TDDKind::Zone, KyDDFieldData, "number", "Number"},
      {TDDKind::SuperArea, KyDDFieldOrientation, "oval", "Ellipse"},
      {TDDKind::LineXFMR, KyDDFieldCBSize, "none", "-1.00"},
      {TDDKind::Interface, KyDDFieldPieSize, "n", "-1.00"},
      {TDDKind::Interface, KyDDFieldPieSize, "12.5", "12.50"},
  };
  for (const Row& row : rows) {
    TDDBaseOption& o = First(row.Kind);
    o.PutData(row.Field, row.Entry, 0);
    EXPECT_EQ(Text(o, row.Field), row.Shown) << row.Entry;
  }
}

TEST_F(DDOptionsTest, StubSpacingNeedsAStubSizeOnlyWhenTyped) {
  TDDBaseOption& line = First(TDDKind::LineXFMR);
  line.PutData(KyDDFieldStubSize, "none", 0);
  // With the stub size at none a typed spacing is refused and the field keeps 1.00.
  line.PutData(KyDDFieldStubSpace, "3", 0);
  EXPECT_EQ(Text(line, KyDDFieldStubSpace), "1.00");
  ASSERT_EQ(sink_.boxes.size(), 1u);
  EXPECT_NE(sink_.boxes[0].Text.find(u"Set StubSize to a value before setting StubSpace."), std::u16string::npos);
  // From here to the end of the test entries count as read from a file, and the spacing is taken
  // although the stub size is still none.
  const TKyUnknownValueMessagesOff fromFile;
  line.PutData(KyDDFieldStubSpace, "3", 0);
  EXPECT_EQ(Text(line, KyDDFieldStubSpace), "3.00");
}

TEST_F(DDOptionsTest, CopiesBetweenSetsFollowTheKind) {
  TDDObjectOptionList& interfaces = List(TDDKind::Interface);
  // A second set of the kind, created outside the list's own sets, as the target of the copy.
  auto other = NewDDOption(TDDKind::Interface, &interfaces);
  First(TDDKind::Interface).PutData(KyDDFieldPieSize, "33", 0);
  First(TDDKind::Interface).PutData(KyDDFieldPosition, "Name@6@2@0@0@1@", 0);
  First(TDDKind::Interface).ApplyTo(*other);
  EXPECT_EQ(Text(*other, KyDDFieldPieSize), "33.00");
  // The pie size is copied, but the source's new field at position 1 is not.
  EXPECT_EQ(other->GetFieldPositions()->Count(), 0) << "a one-set kind keeps the target's fields";

  TDDObjectOptionList& areas = List(TDDKind::Area);
  auto area = NewDDOption(TDDKind::Area, &areas);
  // Differs from the source, so that a copied font size would show.
  area->FontSize = 9;
  First(TDDKind::Area).ApplyTo(*area);
  EXPECT_EQ(area->FontSize, 9);
  EXPECT_EQ(area->FillColor, First(TDDKind::Area).FillColor);

  TDDObjectOptionList& bus = List(TDDKind::Bus);
  TDDBaseOption* copy = bus.AddNewOption(bus.FindOption(100));
  ASSERT_NE(copy, nullptr);
  // The key must be unique within the kind: 100 is taken, so the copy gets 101 and the next one
  // 102.
  EXPECT_EQ(copy->Key(), 101);
  EXPECT_EQ(Text(*copy, KyDDFieldSize), "5.00");
  // Unlike ApplyTo on a one-set kind, a new bus level made from another takes over its field
  // positions.
  EXPECT_EQ(*copy->GetFieldPositions(), *bus.FindOption(100)->GetFieldPositions());
  EXPECT_EQ(bus.AddNewOption(bus.FindOption(100))->Key(), 102);
}

TEST_F(DDOptionsTest, PositionsOnAllLevelsAskOnceThenFollowYesToAll) {
  TDDObjectOptionList& bus = List(TDDKind::Bus);
  auto& level0 = static_cast<TDDBaseAnaTypesOption&>(*bus.FindOption(0));
  // Position 6 holds Name on every level: the question.
  sink_.answers = {KyResultNo};
  // Location 5 is position 6. The question comes up because all levels hold the same entry there
  // before the change.
  level0.PutData(KyDDFieldPosition, "Angle@6@2@0@0@1@", 5);
  ASSERT_EQ(sink_.boxes.size(), 1u);
  // Type 12 is Angle and -2 is Name, so the next two checks tell the changed level from an
  // unchanged one.
  EXPECT_EQ(level0.GetFieldPositions()->FindByPosition(6)->FieldType, 12);
  EXPECT_EQ(bus.FindOption(100)->GetFieldPositions()->FindByPosition(6)->FieldType, -2) << "No: this level only";
  // Position 2 is empty everywhere: the question again; Yes to all.
  sink_.answers = {KyResultYesToAll};
  // The answer does two things: it writes the entry to every level and sets the flag that silences
  // later questions.
  level0.PutData(KyDDFieldPosition, "Voltage@6@3@0@0@1@", 1);
  EXPECT_EQ(sink_.boxes.size(), 2u);
  for (int i = 0; i < bus.Count(); ++i) EXPECT_EQ(bus.GetOption(i)->GetFieldPositions()->FindByPosition(2)->FieldType, 0);
  EXPECT_TRUE(ApplyToAllLevelsWithoutAsking);
  // Dashes clear a position, here on all levels at once, because they agreed before the change.
  level0.PutData(KyDDFieldPosition, "- - -", 1);
  EXPECT_EQ(sink_.boxes.size(), 2u) << "no more questions";
  for (int i = 0; i < bus.Count(); ++i) EXPECT_EQ(bus.GetOption(i)->GetFieldPositions()->FindByPosition(2), nullptr);
  // Position 6 differs now: only this level, no question.
  level0.PutData(KyDDFieldPosition, "Name@6@2@0@0@1@", 5);
  // After the earlier No, level 0 had Angle where the others had Name. Despite the flag the change
  // stays on level 0: level 300 keeps 0 decimals and does not get the 2 entered here.
  EXPECT_EQ(bus.FindOption(300)->GetFieldPositions()->FindByPosition(6)->Decimals, 0);
}

TEST_F(DDOptionsTest, EntriesFromFilesChangeOnlyTheirSet) {
  TDDObjectOptionList& bus = List(TDDKind::Bus);
  {
    const TKyUnknownValueMessagesOff fromFile;
    // Typed, this would raise the question about all levels; read from a file it goes to the set
    // keyed 100 alone.
    bus.FindOption(100)->PutData(KyDDFieldPosition, "Angle@6@2@0@0@1@", 0);
    // A text that does not parse leaves position 2 empty and gives no message.
    bus.FindOption(100)->PutData(KyDDFieldPosition, "garbled", 1);
  }
  EXPECT_TRUE(sink_.boxes.empty());
  EXPECT_EQ(bus.FindOption(100)->GetFieldPositions()->FindByPosition(1)->FieldType, 12);
  EXPECT_EQ(bus.FindOption(200)->GetFieldPositions()->FindByPosition(1), nullptr);
  EXPECT_EQ(bus.FindOption(100)->GetFieldPositions()->FindByPosition(2), nullptr);
  // An empty position is shown as dashes, not as an empty text.
  EXPECT_EQ(Text(*bus.FindOption(200), KyDDFieldPosition, 1), " - - - ");
}

// The kind's field dialog as a test drives it.
class TFakeSpecification : public IDDFieldSpecification {
 public:
  // Kept apart from the dialog because the factory hands out a new dialog object for each run. The
  // test sets the answer here beforehand and afterwards reads what the dialog was given.
  struct TScript {
    TDDAnaType Given;
    TDDAnaType Answer;
    TDDFieldSpecResult Result = TDDFieldSpecResult::Cancel;
    TDDKind Kind = TDDKind::Area;
    int Runs = 0;
  };
  TFakeSpecification(TScript& script) : script_(script) {}
  void SetFieldSpecification(const TDDAnaType& entry) override { script_.Given = entry; }
  TDDAnaType GetFieldSpecification() const override { return script_.Answer; }
  // Returns at once with the scripted result and counts the run, so a test can also prove that no
  // dialog was opened.
  TDDFieldSpecResult Execute() override {
    ++script_.Runs;
    return script_.Result;
  }

 private:
  // A reference, so the script must outlive each dialog made from it.
  TScript& script_;
};

TEST_F(DDOptionsTest, DoubleClickOnAPositionRunsTheFieldDialog) {
  TFakeSpecification::TScript script;
  SetDDFieldSpecificationFactory([&](TDDKind kind) {
    script.Kind = kind;
    return std::make_unique<TFakeSpecification>(script);
  });
  // Keeps the question about all levels out of this test; only the dialog decides.
  ApplyToAllLevelsWithoutAsking = true;
  TDDBaseOption& gen = *List(TDDKind::Generator).GetOption(0);
  bool ask = true;
  // Filled in advance to show that Toggle empties both texts.
  std::u16string yes = u"x", no = u"x";
  // An empty position starts from the kind's default entry.
  script.Result = TDDFieldSpecResult::Cancel;
  gen.Toggle(KyDDFieldPosition, 0, false, false, ask, yes, no, "");
  EXPECT_EQ(script.Kind, TDDKind::Generator);
  // Type 0 with 6 digits and 1 decimal is the starting entry for a generator. The position handed
  // over is 1, from location 0.
  EXPECT_EQ(script.Given.FieldType, 0);
  EXPECT_EQ(script.Given.Decimals, 1);
  EXPECT_EQ(script.Given.TotalDigits, 6);
  EXPECT_EQ(script.Given.Position, 1);
  EXPECT_TRUE(yes.empty() && no.empty());
  EXPECT_EQ(gen.GetFieldPositions()->FindByPosition(1), nullptr) << "Cancel changes nothing";
  // OK sets the position from the dialog, whatever position it names.
  script.Result = TDDFieldSpecResult::OK;
  script.Answer.FieldType = 4;
  // The dialog names position 9, but the entry must land at position 1, the one that was clicked.
  script.Answer.Position = 9;
  gen.Toggle(KyDDFieldPosition, 0, false, false, ask, yes, no, "");
  ASSERT_NE(gen.GetFieldPositions()->FindByPosition(1), nullptr);
  EXPECT_EQ(gen.GetFieldPositions()->FindByPosition(1)->FieldType, 4);
  // A filled position starts from its entry; Remove Field removes it.
  script.Result = TDDFieldSpecResult::Remove;
  gen.Toggle(KyDDFieldPosition, 2, false, false, ask, yes, no, "");
  EXPECT_EQ(script.Given.FieldType, 0);
  // The 4 digits tell the stored entry from the starting one, which has the same type but 6
  // digits.
  EXPECT_EQ(script.Given.TotalDigits, 4) << "Gen MW at position 3";
  EXPECT_EQ(gen.GetFieldPositions()->FindByPosition(3), nullptr);
  const int runs = script.Runs;
  gen.Toggle(KyDDFieldPosition, 0, true, true, ask, yes, no, "");
  EXPECT_EQ(script.Runs, runs) << "both forces open nothing";
}

TEST_F(DDOptionsTest, FontSizeIsInvalidWhileTheDefaultFontSizeIsUsed) {
  std::string reason;
  // A result of 1 means valid and anything lower means invalid. The same field on the same set
  // changes from one to the other with the program-wide switch alone.
  EXPECT_LT(First(TDDKind::Bus).CheckValidity(0, KyDDFieldFontSize, 0, reason), 1);
  UseDefaultFontSize = false;
  EXPECT_EQ(First(TDDKind::Bus).CheckValidity(0, KyDDFieldFontSize, 0, reason), 1);
}

}  // namespace
}  // namespace ky
