/*
 * Exercises option values through their whole life: entry as text, display, toggling, factory
 * reset, storage in a settings file and reading from a name/value block. The values belong to the
 * option class and not to a handle, so tests create handles freely and must undo changes through
 * the class. Most checks write with PutData and read back through Text, which covers parsing and
 * formatting together. The fixture restores factory values, message state and the outage blinking
 * before each test, and lends the options a fake rotation that it withdraws afterwards. A second
 * small option class shows that equal field numbers do not share values.
 */
#include "options/ApplicationOptions.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/CaptionPlaceholders.h"
#include "foundation/FileStringList.h"
#include "foundation/KyRegistry.h"
#include "foundation/KyStream.h"
#include "foundation/StringClass.h"
#include "objects/ModeFlags.h"
#include "options/ApplicationClass.h"
#include "options/EnvironmentOptions.h"
#include "ui/MessageSink.h"
#include "support/TestTempPath.h"

namespace ky {
namespace application_options_test {

// A second option class that shares field type 609 (KiloOrMega) and 602 with the
// environment options but keeps its own values.
struct TSharedFieldRecord {
  // The member initialisers serve as the factory values, because kSharedFactory is built from
  // them. Tests write other values, such as 5 and 4, so that a lost write cannot pass unnoticed.
  std::int32_t Units = 7;
  bool Flag = false;
};
// The live record that the option rows refer to. It has to outlive the class object below, hence
// namespace scope.
TSharedFieldRecord gShared;
const TSharedFieldRecord kSharedFactory{};

// Built on the first call and then kept, so each call returns the same object. The sub-mode
// registry test depends on this when it compares addresses.
const TApplicationOptionsClass& SharedFieldClass() {
  static const TApplicationOptionsClass cls([] {
    TOptionDefs<TSharedFieldRecord> d(gShared, kSharedFactory);
    // No check is attached to this row, so 609 takes a 5 here although the environment class
    // refuses anything but 0 and 1. The two rows also carry different reset kinds, Case and Init.
    d.Add(609, 0, &TSharedFieldRecord::Units, TOptionReset::Case);
    d.Add(602, 0, &TSharedFieldRecord::Flag, TOptionReset::Init);
    TApplicationOptionsClassSpec spec;
    spec.ClassName = "TSharedFieldOptions";
    spec.ObjectName = "Shared_Field_Options";
    spec.Options = d.Take();
    return spec;
  }());
  return cls;
}

// Width and decimals are narrowed to eight bits, so pass values from 0 to 255. Width 0 asks for no
// padding to a column, while width 4 turns a delay of 12 into two blanks and 12.
std::string Text(const TKyObject& o, std::uint16_t ft, int loc = 0, int width = 0,
                 int decimals = 2) {
  return o.SGGetField(ft, loc, static_cast<std::uint8_t>(width),
                      static_cast<std::uint8_t>(decimals));
}

// Index 0 is the latest entry. The tests also call this on a cleared list and expect empty text,
// so reading index 0 of an empty list has to be harmless.
std::string NewestMessage() { return WideToUTF8(GeneralMessageList().Strings(0)); }

// Takes the place of the main window's rotation. Its fields are public so that a test can set or
// inspect them without going through the options. The starting delay of 12 differs from the
// fallback of 30, which keeps the two apart in a result.
class FakeRotation : public IKyOnelineRotation {
 public:
  int RotationDelaySeconds() const override { return delay; }
  void SetRotationDelaySeconds(int seconds) override { delay = seconds; }
  bool RotationEnabled() const override { return enabled; }
  void SetRotationEnabled(bool e) override { enabled = e; }
  int delay = 12;
  bool enabled = false;
};

class OptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Runs before each test, so registering the same classes again has to be harmless.
    RegisterAllOptionClasses();
    // Edit mode is the starting point; the blinking test depends on it when it expects no blinking
    // although the switch is on.
    SetRunMode(false);
    SetShowPutDataMessages(true);
    TTesEnvironmentOptions::ClassInfo().initFieldsFromFactory();
    SharedFieldClass().initFieldsFromFactory();
    // Blinking is kept in an instance of its own, which can be freed and created separately, so it
    // gets its own reset.
    ResetOutageBlinking();
    GeneralMessageList().Clear();
    // Hands out a plain pointer to a fixture member. TearDown has to take it back before the
    // fixture is destroyed, or the options would keep a dangling pointer.
    SetKyOnelineRotation(&rotation);
  }
  void TearDown() override {
    SetKyOnelineRotation(nullptr);
    // A test may have installed a lambda that captures a local counter by reference. That counter
    // is gone by now, so the notifier is dropped before the reset below gets a chance to call it.
    SetKyMainWindowNotifier(nullptr);
    TTesEnvironmentOptions::ClassInfo().initFieldsFromFactory();
  }
  FakeRotation rotation;
};

// ---- Entry by field: text, accepted or refused, message, value afterwards ----

struct PutCase {
  // One row of PutDataTable. After is compared on refused rows as well, where it has to show the
  // value from before the call.
  std::uint16_t Field;
  int Location;
  const char* Input;
  bool Accepted;
  const char* Message;  // shown on refusal ("" none)
  const char* After;    // SGGetField text afterwards (width 0, 2 decimals)
};

TEST_F(OptionsTest, PutDataTable) {
  // Rows do not depend on each other, because the loop restores the starting values first.
  // Accepted does not mean changed: "zz" for 624 returns true and leaves 2.00, while "-1" returns
  // false with a message and leaves 2.00 too. Texts of Booleans have three characters, hence the
  // blank after NO.
  const PutCase cases[] = {
      // Booleans through the first letter.
      {602, 0, "no", true, "", "NO "},
      {602, 0, " yes", true, "", "YES"},
      {634, 0, "T", true, "", "YES"},
      {634, 0, "x", true, "", "NO "},
      {634, 0, "c", true, "", "YES"},
      {634, 0, "", true, "", "NO "},
      // Power units.
      {609, 0, "1", true, "", "1"},
      {609, 0, "2", false, "2 not a valid Power Units for Display setting (0 mega, 1 kilo)", "0"},
      {609, 0, "abc", true, "", "0"},
      {610, 0, "3", false, "3 not a valid Clock Style setting (0, 1 or 2)", "0"},
      {610, 0, "2", true, "", "2"},
      {605, 0, "5", false, "5 not a valid Measurement System setting (0 or 1)", "0"},
      {611, 0, "-1", false, "-1 not a valid Transformer Symbol setting (0 or 1)", "0"},
      // Reals: '.' always, refusals keep the value.
      {623, 0, "0", false, "Minimum screen font size must be greater than 0", "3.50"},
      {623, 0, "4.25", true, "", "4.25"},
      {624, 0, "-1", false, "Minimum copy font size must be greater than 0", "2.00"},
      {624, 0, "zz", true, "", "2.00"},
      // The prompt on saving onelines, by first letter.
      {622, 1, "never", true, "", "Never"},
      {622, 1, "P", true, "", "Prompt"},
      {622, 1, "xyz", true, "", "Always"},
      {622, 1, "", true, "", "Always"},
      // Texts: file names as given, the archive delimiter checked.
      {622, 0, " C:\\My Onelines\\a.pwd ", true, "", " C:\\My Onelines\\a.pwd "},
      {1566, 0, "/data/x y.aux ", true, "", "/data/x y.aux "},
      {1137, 0, "-", true, "", "-"},
      {1137, 0, ".", false, ". is not valid in file name", "_"},
      {1137, 0, "a/b", false, "a/b is not valid in file name", "_"},
      // Outage blinking: seconds in, milliseconds stored.
      {1585, 0, "3", true, "", "3"},
      {1584, 0, "255", true, "", "255"},
      // Rotation delay: no number gives 30.
      {2259, 0, "x", true, "", "30"},
      {2259, 0, "45", true, "", "45"},
      // An integer cut to the field's width.
      {1674, 0, "2", true, "", "2"},
  };
  // One handle serves all rows and stays valid across the resets, since it refers to values held
  // by the class.
  TTesEnvironmentOptions o;
  for (const PutCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.Field) + ":" + std::to_string(c.Location) + " <" + c.Input +
                 ">");
    TTesEnvironmentOptions::ClassInfo().initFieldsFromFactory();
    // Row 1585 enters 3 seconds, which is stored as 3000 ms. This reset, run for the row that
    // follows, brings it back to the 1000 ms checked after the loop.
    ResetOutageBlinking();
    // The delay sits in the fake and not in an option record, so it is put back by hand.
    rotation.delay = 12;
    // Cleared last, so that nothing posted during the resets can be mistaken for the message of
    // this row.
    GeneralMessageList().Clear();
    EXPECT_EQ(o.PutData(c.Field, c.Input, c.Location), c.Accepted);
    EXPECT_EQ(NewestMessage(), c.Message);
    EXPECT_EQ(Text(o, c.Field, c.Location), c.After);
  }
  EXPECT_EQ(GetOutageBlinkInterval(), 1000);  // reset after the last blinking row
}

TEST_F(OptionsTest, RefusalIsSilentWhileMessagesAreOffAndKeepsSetterText) {
  TTesEnvironmentOptions o;
  // Switching messages off silences the report and not the check: the 7 is still refused.
  SetShowPutDataMessages(false);
  EXPECT_FALSE(o.PutData(609, "7"));
  EXPECT_EQ(GeneralMessageList().Count(), 0);
  SetShowPutDataMessages(true);

  // Setters called directly hand the refusal text back through this argument, so the caller gets
  // it without looking at the message list.
  std::string message;
  EXPECT_FALSE(TTesEnvironmentOptions::setRecentlyUsedFiles(0, message));
  EXPECT_EQ(message, "Number of Recently Used File List Entries must be greater than 0");
  EXPECT_EQ(TTesEnvironmentOptions::getRecentlyUsedFiles(), 20);
  // Too small is refused, too large is cut: 0 returns false and leaves 20, while 80 returns true
  // and stores 50. A caller cannot take true to mean that the number was stored as given.
  EXPECT_TRUE(TTesEnvironmentOptions::setRecentlyUsedFiles(80, message));
  EXPECT_EQ(TTesEnvironmentOptions::getRecentlyUsedFiles(), 50);
  EXPECT_FALSE(TTesEnvironmentOptions::setLineNavigationTime(5.5, message));
  EXPECT_EQ(message, "Line Navigation Arrows time setting must be between 0.0 and 5.0");
  EXPECT_FALSE(TTesEnvironmentOptions::setLineNavigationPixelSize(-0.5, message));
  EXPECT_EQ(message, "Line Navigation Arrows Pixel Size setting must be between 0.0 and 20.0");
  EXPECT_FALSE(TTesEnvironmentOptions::setDefaultOnelinePrompt(3, message));
  EXPECT_EQ(message, "3 not a valid Prompt on Save Oneline setting (0, 1 or 2)");
}

// ---- Values are keyed by class and field ----

TEST_F(OptionsTest, SameFieldTypeInTwoClassesKeepsSeparateValues) {
  TTesEnvironmentOptions env;
  std::unique_ptr<TApplicationOptions> shared = SharedFieldClass().CreateOptions();
  ASSERT_TRUE(shared->PutData(609, "5"));  // unchecked in the second class
  EXPECT_EQ(Text(*shared, 609), "5");
  EXPECT_EQ(Text(env, 609), "0");
  // Each class is moved away from its own factory value, YES to NO here and NO to YES in the
  // other. With shared storage the second write would overwrite the first and the check on env
  // would fail.
  ASSERT_TRUE(env.PutData(602, "NO"));
  ASSERT_TRUE(shared->PutData(602, "YES"));
  EXPECT_EQ(Text(env, 602), "NO ");
  EXPECT_EQ(Text(*shared, 602), "YES");
  // Any handle of a class sees the same values.
  TTesEnvironmentOptions second;
  EXPECT_EQ(Text(second, 602), "NO ");
}

// ---- Factory values, reset on a new case ----

TEST_F(OptionsTest, FactoryValuesInOrder) {
  TTesEnvironmentOptions o;
  struct Expect {
    std::uint16_t Field;
    int Location;
    const char* Text;
  };
  // Location matters as much as the field number: 622 at 0 is a file name, while 622 at 1 is the
  // prompt choice. 1185 holds three separate switches at locations 0 to 2.
  const Expect expected[] = {
      {634, 0, "NO "},  {635, 0, "NO "},  {101, 0, "YES"},  {606, 0, "NO "},  {603, 0, "YES"},
      {607, 0, "YES"},  {604, 0, "NO "},  {602, 0, "YES"},  {621, 0, "NO "},  {609, 0, "0"},
      {610, 0, "0"},    {741, 0, "NO "},  {1185, 0, "NO "}, {1185, 1, "NO "}, {1185, 2, "NO "},
      {3099, 0, "NO "}, {1324, 0, "YES"}, {623, 0, "3.50"}, {624, 0, "2.00"}, {605, 0, "0"},
      {622, 1, "Always"}, {611, 0, "0"}, {620, 0, ""},     {622, 0, ""},     {1133, 0, "YES"},
      {1136, 0, "NO "}, {1138, 0, "0"},   {1137, 0, "_"},   {2096, 0, "NO "}, {1161, 0, "YES"},
      {1200, 0, "YES"}, {1565, 0, "NO "}, {1566, 0, ""},    {1572, 0, "0"},   {1674, 0, "0"},
      {2097, 0, "NO "}, {2122, 0, "YES"}, {2123, 0, ""},    {1584, 0, "16777215"},
      {1585, 0, "1"},
  };
  for (const Expect& e : expected)
    EXPECT_EQ(Text(o, e.Field, e.Location), e.Text) << e.Field << ":" << e.Location;
  // These values are read through the class getters, since the table above has no row for them.
  EXPECT_EQ(TTesEnvironmentOptions::getRecentlyUsedFiles(), 20);
  EXPECT_FLOAT_EQ(TTesEnvironmentOptions::getLineNavigationTime(), 1.0f);
  EXPECT_FLOAT_EQ(TTesEnvironmentOptions::getLineNavigationPixelSize(), 9.0f);
  EXPECT_EQ(TTesEnvironmentOptions::getUndoMemLimit(), 50);
  EXPECT_EQ(TTesEnvironmentOptions::getUpdateCheckInterval(), 3);
}

TEST_F(OptionsTest, NewCaseRestoresCaseSpecificOptionsAndKeepsPreferences) {
  TTesEnvironmentOptions o;
  std::string m;
  // Case-specific.
  ASSERT_TRUE(o.PutData(609, "1"));
  ASSERT_TRUE(o.PutData(741, "YES"));
  ASSERT_TRUE(o.PutData(1185, "YES", 2));
  ASSERT_TRUE(o.PutData(620, "case.pwd"));
  ASSERT_TRUE(o.PutData(2122, "NO"));
  TTesEnvironmentOptions::setDisplayOnlyWhileAnimating(true);
  // Preferences.
  ASSERT_TRUE(o.PutData(602, "NO"));
  ASSERT_TRUE(o.PutData(623, "6"));
  ASSERT_TRUE(o.PutData(622, "Never", 1));
  ASSERT_TRUE(TTesEnvironmentOptions::setRecentlyUsedFiles(9, m));
  // Never restored.
  ASSERT_TRUE(o.PutData(3335, "YES"));

  // Opening a case resets one group of options and leaves the user's preferences alone. An
  // option's reset kind decides its group, so changing that kind changes what survives here.
  ResetCaseSpecificOptionsOnOpen();

  EXPECT_EQ(Text(o, 609), "0");
  // Checked in addition to the field text, so that a reset which updated the option but not the
  // unit used by captions would fail.
  EXPECT_EQ(KiloOrMega(), 0);  // the caption units follow
  EXPECT_EQ(Text(o, 741), "NO ");
  EXPECT_EQ(Text(o, 1185, 2), "NO ");
  EXPECT_EQ(Text(o, 620), "");
  EXPECT_EQ(Text(o, 2122), "YES");
  EXPECT_FALSE(TTesEnvironmentOptions::getDisplayOnlyWhileAnimating());
  EXPECT_EQ(Text(o, 602), "NO ");
  EXPECT_EQ(Text(o, 623), "6.00");
  EXPECT_EQ(Text(o, 622, 1), "Never");
  EXPECT_EQ(TTesEnvironmentOptions::getRecentlyUsedFiles(), 9);
  // Neither kind of reset touches 3335, so it is still YES when this test ends. A later test in
  // the same process that reads it has to set it first.
  EXPECT_EQ(Text(o, 3335), "YES");

  // Program start restores the preferences too, but still not the one without a factory value.
  InitAllOptionsFromFactory();
  EXPECT_EQ(Text(o, 602), "YES");
  EXPECT_EQ(Text(o, 622, 1), "Always");
  EXPECT_EQ(Text(o, 3335), "YES");
}

TEST_F(OptionsTest, KiloOrMegaDrivesCaptionUnitsAndDisplayBase) {
  TTesEnvironmentOptions o;
  EXPECT_EQ(ExpandCaptionPlaceholders(u"Gen ppp"), u"Gen MW");
  ASSERT_TRUE(o.PutData(609, "1"));
  EXPECT_EQ(ExpandCaptionPlaceholders(u"Gen ppp"), u"Gen kW");
  // Both placeholders sit in one text with a character between them, which shows that each is
  // replaced on its own and the rest is kept.
  EXPECT_EQ(ExpandCaptionPlaceholdersAnsi("qqq/sss"), "kvar/kVA");
  EXPECT_EQ(PowerUnitMultiplier(), 1000);
  // The base is 100 MVA and the multiplier for kilo is 1000, so the display base is 100 * 1000 =
  // 100000.
  EXPECT_DOUBLE_EQ(GetDisplaySBase(), 100000.0);  // the factory base of 100 MVA
  // The refused 2 must leave the captions in kW, the unit chosen before it, and not fall back to
  // mega.
  EXPECT_FALSE(o.PutData(609, "2"));
  EXPECT_EQ(ExpandCaptionPlaceholders(u"Gen ppp"), u"Gen kW");
}

// ---- Toggle ----

TEST_F(OptionsTest, ToggleBooleansAndCycles) {
  TTesEnvironmentOptions o;
  // Toggle fills these three. ask comes back true for fields that step through several choices and
  // false for plain Booleans.
  bool ask = false;
  std::u16string yes, no;
  struct ToggleCase {
    std::uint16_t Field;
    int Location;
    // Neither flag set advances the value, both set keep it and just deliver the captions, and a
    // single flag forces that side.
    bool ForceOn, ForceOff;
    const char* Text;
    const char* After;
    const char16_t* YesCaption;
    bool Cycle;
  };
  // Order matters here, unlike in PutDataTable: nothing is reset between rows, so each starts from
  // the result of the row above. In the cycling rows the yes caption names the choice after the
  // one in force before the call. From Always that is Prompt, even when the forced text then sets
  // Never.
  const ToggleCase cases[] = {
      {602, 0, false, false, "", "NO ", u"&Yes", false},    // inverts
      {602, 0, false, false, "", "YES", u"&Yes", false},
      {602, 0, true, true, "", "YES", u"&Yes", false},      // both keep
      {602, 0, false, true, "", "NO ", u"&Yes", false},     // force off
      {602, 0, true, false, "", "YES", u"&Yes", false},     // force on
      {622, 1, false, false, "", "Prompt", u"Prompt", true},
      {622, 1, false, false, "", "Never", u"Never", true},
      {622, 1, false, false, "", "Always", u"Always", true},  // wraps
      {622, 1, true, true, "", "Always", u"Prompt", true},    // both: captions only
      {622, 1, true, false, "never", "Never", u"Prompt", true},  // force on applies the text
      {610, 0, false, false, "", "1", u"1", true},
      {610, 0, false, false, "", "2", u"2", true},
      {610, 0, false, false, "", "0", u"0", true},
  };
  for (const ToggleCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.Field) + " -> " + c.After);
    EXPECT_TRUE(o.Toggle(c.Field, c.Location, c.ForceOn, c.ForceOff, ask, yes, no, c.Text));
    EXPECT_EQ(Text(o, c.Field, c.Location), c.After);
    EXPECT_EQ(yes, c.YesCaption);
    EXPECT_EQ(ask, c.Cycle);
  }
  // Numbers and texts are not toggled.
  EXPECT_FALSE(o.Toggle(623, 0, false, false, ask, yes, no, ""));
  EXPECT_FALSE(o.Toggle(1566, 0, false, false, ask, yes, no, ""));
}

// ---- Field descriptions ----

TEST_F(OptionsTest, OfferedFieldsAuthorityAndColourFlag) {
  const TApplicationOptionsClass& cls = TTesEnvironmentOptions::ClassInfo();
  EXPECT_EQ(cls.objectName(), "Tes_Environment_Options");
  // Starts at a value that no location can have, so the checks below prove that the call wrote it.
  // It receives the highest location offered for the field, so three switches give 2.
  int highest = -1;
  EXPECT_FALSE(cls.SGGetFieldAvail(1185, 0, highest, nullptr).empty());
  EXPECT_EQ(highest, 2);
  EXPECT_FALSE(cls.SGGetFieldAvail(622, 1, highest, nullptr).empty());
  EXPECT_EQ(highest, 1);
  TSGFieldList fields;
  AddAllAvailableFields(cls, fields);
  // 40 fields at location 0, 622:1, 1185:1 and 1185:2, and Selected.
  EXPECT_EQ(fields.Count(), 40 + 3 + 1);
  TTesEnvironmentOptions o;
  // The level belongs to the field. The -1 for 608 stands apart from the levels of the other
  // fields asked here.
  EXPECT_EQ(o.EnterAuthorityLevel(1185, 1), 1000);
  EXPECT_EQ(o.EnterAuthorityLevel(622, 1), 1000);
  EXPECT_EQ(o.EnterAuthorityLevel(505, 0), 10000);
  EXPECT_EQ(o.EnterAuthorityLevel(608, 0), -1);
  EXPECT_TRUE(o.GetFieldFlag(1584, 0));
  EXPECT_FALSE(o.GetFieldFlag(609, 0));
  // Filled beforehand to show that a successful validation leaves the caller's text alone and does
  // not clear it.
  std::string error = "kept";
  EXPECT_TRUE(o.ValidateOptions(error));
  EXPECT_EQ(error, "kept");
}

// ---- Persistence ----

TEST_F(OptionsTest, SettingsFileRoundTrip) {
  // The process id in the name keeps test processes that run at the same time from writing to one
  // file.
  const std::string path =
      (ky::test::TestFolder() / ("ky_options_" + std::to_string(::getpid()) + ".conf"))
          .string();
  // Process ids come round again, so a leftover from an earlier run is removed before it can
  // supply values.
  std::filesystem::remove(path);
  TTesEnvironmentOptions o;
  std::string m;
  ASSERT_TRUE(o.PutData(609, "1"));
  ASSERT_TRUE(o.PutData(602, "NO"));
  ASSERT_TRUE(o.PutData(623, "4.75"));
  // Backslashes and a letter outside ASCII have to survive being written and read.
  ASSERT_TRUE(o.PutData(622, "C:\\Onelines\\Main \u00e9.pwd"));
  ASSERT_TRUE(o.PutData(622, "Prompt", 1));
  ASSERT_TRUE(TTesEnvironmentOptions::setRecentlyUsedFiles(33, m));
  // A fraction of .5 is exact in binary, so a difference after loading would come from the file
  // and not from rounding.
  ASSERT_TRUE(TTesEnvironmentOptions::setCheckUpdatesOn(45123.5));
  // Field 609 now holds 1 in one class and 4 in the other. Both go into the same file, so the
  // stored names must keep the classes apart.
  ASSERT_TRUE(SharedFieldClass().CreateOptions()->PutData(609, "4"));
  {
    // No write call appears in this block. The file has to be complete once reg goes out of scope,
    // because the next block opens the same path with a new object.
    TKyRegistry reg(path);
    SaveAllOptionsToRegistry(reg);  // the environment class is registered
    // This class is not registered, so the call for all classes does not include it and it is
    // saved by itself.
    SharedFieldClass().SaveToRegistry(reg);
  }
  // Without this reset the checks after loading would pass on values still in memory. The 0 read
  // below confirms that the 1 is really gone.
  InitAllOptionsFromFactory();
  SharedFieldClass().initFieldsFromFactory();
  EXPECT_EQ(Text(o, 609), "0");
  {
    TKyRegistry reg(path);
    // Load fills the object from the file and has to come before the options are read from it.
    ASSERT_TRUE(reg.Load().Ok);
    LoadAllOptionsFromRegistry(reg);
    SharedFieldClass().LoadFromRegistry(reg);
  }
  EXPECT_EQ(Text(o, 609), "1");
  EXPECT_EQ(KiloOrMega(), 1);  // read through the setter
  EXPECT_EQ(Text(o, 602), "NO ");
  EXPECT_EQ(Text(o, 623), "4.75");
  EXPECT_EQ(Text(o, 622), "C:\\Onelines\\Main \u00e9.pwd");
  EXPECT_EQ(Text(o, 622, 1), "Prompt");
  EXPECT_EQ(TTesEnvironmentOptions::getRecentlyUsedFiles(), 33);
  EXPECT_DOUBLE_EQ(TTesEnvironmentOptions::getCheckUpdatesOn(), 45123.5);
  EXPECT_EQ(Text(*SharedFieldClass().CreateOptions(), 609), "4");

  // A stored value that its setter refuses leaves the option alone.
  {
    TKyRegistry reg(path);
    ASSERT_TRUE(reg.Load().Ok);
    // Writes past the setter, as a hand-edited file could. Clock styles run from 0 to 2, so 9 is
    // refused on loading and 610 keeps the 0 it had.
    reg.WriteInteger(TTesEnvironmentOptions::ClassInfo().RegistryKey(), "ClockStyle", 9);
    TTesEnvironmentOptions::ClassInfo().LoadFromRegistry(reg);
  }
  EXPECT_EQ(Text(o, 610), "0");
  std::filesystem::remove(path);
}

// ---- Name/value lines of a SUBDATA block ----

TEST_F(OptionsTest, ReadOptionValueLinesChecksWithoutChangingOptions) {
  struct LinesCase {
    const char* Block;
    const char* Error;
    const char* Names;
    const char* Values;
    const char* NextLine;  // the line after the block
  };
  // Comments and blank lines are skipped and the two result lines are trimmed. The first row has
  // three names and two values and is still accepted, so equal counts are not checked here. With
  // an error both lines come back empty.
  const LinesCase cases[] = {
      {"// c\n\n KiloOrMega, ShowLog, ClockStyle \n 1, NO\n</SUBDATA>\nAFTER\n", "",
       "KiloOrMega, ShowLog, ClockStyle", "1, NO", "AFTER"},
      {"  </SUBDATA>\nAFTER\n", "No variable names were found", "", "", "AFTER"},
      {"KiloOrMega\n// only a comment\n</SUBDATA>\nAFTER\n", "No Values were found", "", "",
       "AFTER"},
      {"KiloOrMega, Bogus, Other\n1, 2, 3\nextra line\n</SUBDATA>\nAFTER\n",
       "The following unknown variable names were found: Bogus, Other", "", "", "AFTER"},
      {"KiloOrMega\n", "No Values were found", "", "", nullptr},
  };
  TTesEnvironmentOptions o;
  for (const LinesCase& c : cases) {
    SCOPED_TRACE(c.Block);
    TTextFileReader file;
    // The reader is shared with the caller, so its position afterwards is part of the result: just
    // behind the end mark, even when an error or an extra line came before it.
    file.OpenText(c.Block);
    GeneralMessageList().Clear();
    const TOptionValueLines r =
        ReadOptionValueLines(TTesEnvironmentOptions::ClassInfo(), file, ',', "</SUBDATA>");
    EXPECT_EQ(r.ErrorText, c.Error);
    EXPECT_EQ(r.NamesLine, c.Names);
    EXPECT_EQ(r.ValuesLine, c.Values);
    // The last block has no end mark and the text simply ends, so there is no following line to
    // compare.
    if (c.NextLine) {
      EXPECT_EQ(file.ReadLine(), c.NextLine);
    }
    // The first row offers 1 and NO where the options hold 0 and YES. If the values were applied
    // and not put back, these checks would show it.
    EXPECT_EQ(Text(o, 609), "0");
    EXPECT_EQ(Text(o, 602), "YES");
    EXPECT_EQ(KiloOrMega(), 0);
    // The message switch has to be as it was before the call, and the errors are returned in r
    // without being posted to the list.
    EXPECT_TRUE(ShowPutDataMessages());
    EXPECT_EQ(GeneralMessageList().Count(), 0);
  }
}

// ---- Registry by sub-mode ----

TEST_F(OptionsTest, RegistryBySubModeUsesLowSevenBits) {
  EXPECT_EQ(OptionClassRegistry(10), &TTesEnvironmentOptions::ClassInfo());
  // 138 & 127 = 10, so the high bit does not affect the lookup. Registering at 228 below works the
  // same way and lands on 100.
  EXPECT_EQ(OptionClassRegistry(10 + 128), &TTesEnvironmentOptions::ClassInfo());
  EXPECT_EQ(OptionClassRegistry(3), nullptr);
  RegisterOptionClass(100 + 128, &SharedFieldClass());
  EXPECT_EQ(OptionClassRegistry(100), &SharedFieldClass());
  // Takes the class out again, so that calls which go through all registered classes do not
  // include it in later tests.
  RegisterOptionClass(100, nullptr);
}

// ---- Outage blinking ----

TEST_F(OptionsTest, OutageBlinkingRecordAndNotifications) {
  int notifications = 0;
  // Captures the counter by reference, so it must not be called after this test has returned;
  // TearDown removes it.
  SetKyMainWindowNotifier([&](int message) {
    EXPECT_EQ(message, 1138);
    ++notifications;
  });
  // Nine bytes make a full record. The checks below read back an interval of 500, a colour of 255
  // and the switch turned on.
  TKyMemoryStream in(std::vector<std::uint8_t>{0xF4, 0x01, 0, 0, 0xFF, 0, 0, 0, 1});
  EXPECT_TRUE(ReadOutageBlinkingRecord(in));
  // One notification stands for the whole record, not one for each of its three values.
  EXPECT_EQ(notifications, 1);
  EXPECT_EQ(GetOutageBlinkInterval(), 500);
  EXPECT_EQ(GetOutageBlinkColour(), 255);
  EXPECT_TRUE(GetOutageBlinkingOn());
  // The switch is stored as on, yet blinking takes effect in run mode alone. The two getters
  // answer different questions and are not interchangeable.
  EXPECT_FALSE(IsOutageBlinkingOn());  // Edit mode
  SetRunMode(true);
  EXPECT_TRUE(IsOutageBlinkingOn());
  SetRunMode(false);

  TKyMemoryStream out;
  ASSERT_TRUE(WriteOutageBlinkingRecord(out));
  EXPECT_EQ(out.Size(), 9);

  // A short record applies nothing.
  TKyMemoryStream shortRecord(std::vector<std::uint8_t>{1, 2, 3});
  // Three bytes cannot fill the record, so nothing is taken over: no notification is sent and the
  // interval stays at 500.
  EXPECT_FALSE(ReadOutageBlinkingRecord(shortRecord));
  EXPECT_EQ(notifications, 1);
  EXPECT_EQ(GetOutageBlinkInterval(), 500);

  // The blinking switch as field 1185:1 notifies too.
  TTesEnvironmentOptions o;
  ASSERT_TRUE(o.PutData(1185, "NO", 1));
  EXPECT_EQ(notifications, 2);
  EXPECT_FALSE(GetOutageBlinkingOn());
  // Colour and interval setters do not notify.
  SetOutageBlinkColour(1);
  SetOutageBlinkInterval(2);
  EXPECT_EQ(notifications, 2);

  // Without the instance the defaults are answered.
  FreeOutageBlinkingInfo();
  EXPECT_EQ(GetOutageBlinkInterval(), 1000);
  EXPECT_EQ(GetOutageBlinkColour(), 16777215);
  EXPECT_FALSE(WriteOutageBlinkingRecord(out));
  // Created again so that later tests in this process find an instance to reset.
  CreateOutageBlinkingInfo();
}

TEST_F(OptionsTest, RotationFieldsGoThroughTheMainWindow) {
  TTesEnvironmentOptions o;
  bool ask = false;
  std::u16string yes, no;
  EXPECT_EQ(Text(o, 2259, 0, 4), "  12");
  // The toggle has to reach the fake through the interface, which is why its field is checked
  // directly.
  EXPECT_TRUE(o.Toggle(2260, 0, false, false, ask, yes, no, ""));
  EXPECT_TRUE(rotation.enabled);
  // With no rotation attached, reading gives NO although the fake is still enabled, and an entered
  // delay is accepted with nowhere to go.
  SetKyOnelineRotation(nullptr);
  EXPECT_EQ(Text(o, 2260), "NO ");
  EXPECT_TRUE(o.PutData(2259, "5"));
}

}  // namespace application_options_test
}  // namespace ky
