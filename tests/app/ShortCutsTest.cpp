// The user's keyboard shortcuts without a window: key texts, the table, its settings form,
// the rotation and running a binding.
#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <fstream>

#include "app/shell/AppStartup.h"
#include "app/shell/ShortCutEditor.h"
#include "app/shell/ShortCuts.h"
#include "files/CustomAuxFileData.h"
#include "files/AuxFileLoader.h"
#include "case/CaseObjectTypes.h"
#include "app/shell/ShortCutObjects.h"
#include "case/PowerSystem.h"
#include "foundation/KyRegistry.h"
#include "foundation/StringClass.h"
#include "support/TestCaptions.h"
#include "support/TestLogSinks.h"
#include "support/TestMessageSinks.h"
#include "support/TestTempPath.h"

namespace ky {
namespace shortcuts_test {

namespace fs = std::filesystem;

// Function key codes run on from KyKeyF1, so F(5) is KyKeyF1 + 4. The sum is an int, hence the
// cast back to the 16 bits of a key. The number is not checked against a range.
constexpr std::uint16_t F(int n) { return static_cast<std::uint16_t>(KyKeyF1 + n - 1); }

// Each row is converted from text to key, and where the spelling is the canonical one also back
// again. The text "F1" does convert to a key here; it is FunctionKeyShortCut that turns plain F1
// down.
TEST(ShortCutTextTest, TextsAndKeysConvertBothWaysAndPlainF1IsNeverAShortCut) {
  const struct {
    const char* text;
    // An empty optional marks a text that must name no shortcut, such as "F25" or "Ctrl+Tab".
    std::optional<std::uint16_t> key;
  } rows[] = {
      {"Ctrl+F5", KyShortCutCtrl | F(5)},
      {"Shift+Ctrl+F12", KyShortCutShift | KyShortCutCtrl | F(12)},
      {"Alt+F24", KyShortCutAlt | F(24)},
      {"F1", F(1)},
      {"ctrl + f1", KyShortCutCtrl | F(1)},
      {"F25", std::nullopt},
      {"Ctrl+X", KyShortCutCtrl | 'X'},
      {"Shift+Ctrl+S", KyShortCutShift | KyShortCutCtrl | 'S'},
      {"Alt+7", KyShortCutAlt | '7'},
      {"Ctrl+%", std::nullopt},
      {"Ctrl+Tab", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(TextToShortCut(row.text), row.key) << row.text;
    // A row with blanks, "ctrl + f1", is only read. Written back it would be spelled without them
    // and could not equal the row's own text.
    if (row.key && std::string(row.text).find(' ') == std::string::npos) {
      EXPECT_EQ(ShortCutToText(*row.key), row.text);
    }
  }
  EXPECT_EQ(FunctionKeyShortCut(1, false, false, false), std::nullopt);
  // The third argument is Ctrl: with it F1 becomes a valid shortcut, while the call above without
  // a modifier gives none.
  EXPECT_EQ(FunctionKeyShortCut(1, false, true, false), KyShortCutCtrl | F(1));
  EXPECT_EQ(FunctionKeyShortCut(25, true, false, false), std::nullopt);
  // A letter is stored as its capital, so 'o' with Ctrl gives the same key as a typed "Ctrl+O".
  EXPECT_EQ(CharacterKeyShortCut('o', false, true, false), KyShortCutCtrl | 'O');
  EXPECT_EQ(CharacterKeyShortCut('-', false, true, false), std::nullopt);
}

// Holds a table of its own, so these tests work on list_ and leave the program-wide KyShortCuts()
// alone.
class ShortCutListTest : public ::testing::Test {
 protected:
  // The key beneath which Save and Load keep the table. With it a test can plant or inspect single
  // values without going through the list.
  void SetUp() override { root_ = TKyRegistry::JoinKey(KyRegistryRootKey, "KeyboardShortCuts"); }
  TKyShortCut& Add(std::uint16_t key, const char* type, std::vector<std::string> arguments = {}) {
    // Set hands out the entry of this key to be filled in. For a key that is already bound it is
    // the same single entry, so type and arguments are both overwritten below.
    TKyShortCut& item = list_.Set(key);
    item.ActionType = type;
    item.Arguments = std::move(arguments);
    return item;
  }
  // Gives the keys in table order, so that a comparison checks the sorting as well as the
  // contents.
  std::vector<std::uint16_t> Keys() const {
    std::vector<std::uint16_t> keys;
    for (const TKyShortCut& item : list_.Items()) keys.push_back(item.Key);
    return keys;
  }
  TKyShortCutList list_;
  TKyRegistry registry_;
  std::string root_;
};

// The order is that of the key values, where a modifier outweighs the function number: F3 comes
// before Shift+F1, and that before Ctrl+F2, whatever the order of adding.
TEST_F(ShortCutListTest, OneEntryPerKeyInKeyOrder) {
  Add(KyShortCutCtrl | F(2), "SCRIPTEXEC");
  Add(F(3), "ONELINEVIEW");
  Add(KyShortCutShift | F(1), "ONELINEVIEW");
  // Binds F3 a second time: the table must still hold three entries, with the later type in place
  // of the first.
  Add(F(3), "SCRIPTEXEC");
  EXPECT_EQ(Keys(), (std::vector<std::uint16_t>{F(3), KyShortCutShift | F(1), KyShortCutCtrl | F(2)}));
  EXPECT_EQ(list_.Find(F(3))->ActionType, "SCRIPTEXEC");
  EXPECT_TRUE(list_.Remove(F(3)));
  // Remove reports whether there was an entry to take out, so the repeated call answers false.
  EXPECT_FALSE(list_.Remove(F(3)));
}

TEST_F(ShortCutListTest, TheSettingsFormRoundTripsReplacesStaleKeysAndReadsArgumentsInNameOrder) {
  // Eleven arguments carry the index into two digits. Save pads the names to ARG00 to ARG10, which
  // keeps name order and argument order the same.
  std::vector<std::string> eleven;
  for (int i = 0; i < 11; ++i) eleven.push_back("a" + std::to_string(i));
  Add(KyShortCutCtrl | F(5), "ONELINEVIEW", eleven);
  // The empty argument in the middle has to survive, since the position of an argument gives its
  // meaning: without it "YES" would move from third to second place.
  Add(F(7), "SCRIPTEXEC", {"/data/x.aux", "", "YES"});
  Add(F(8), "SCRIPTEXEC");
  list_.SetRotationDelaySeconds(12);
  list_.SetRotationEnabled(true);
  registry_.WriteString(TKyRegistry::JoinKey(root_, "Ctrl+F9"), "Type", "SCRIPTEXEC");  // stale
  list_.Save(registry_);
  // Save has to clear keys the table no longer holds; a leftover would come back as a binding at
  // the next Load.
  EXPECT_FALSE(registry_.KeyExists(TKyRegistry::JoinKey(root_, "Ctrl+F9")));
  EXPECT_EQ(registry_.TryReadString(TKyRegistry::JoinKey(root_, "Ctrl+F5"), "ARG00"), "a0");
  EXPECT_EQ(registry_.TryReadString(TKyRegistry::JoinKey(root_, "Ctrl+F5"), "ARG10"), "a10");
  // Loading into a second list makes sure that the values checked come from the registry and not
  // from list_.
  TKyShortCutList back;
  back.Load(registry_);
  // The entries come back sorted as F7, F8, Ctrl+F5, which is the order the indexes below rely on.
  ASSERT_EQ(back.Items().size(), 3U);
  EXPECT_EQ(back.Items()[0].Key, F(7));
  EXPECT_EQ(back.Items()[0].Arguments, (std::vector<std::string>{"/data/x.aux", "", "YES"}));
  EXPECT_TRUE(back.Items()[1].Arguments.empty());
  EXPECT_EQ(back.Items()[2].Arguments, eleven);
  EXPECT_EQ(back.RotationDelaySeconds(), 12);
  EXPECT_TRUE(back.RotationEnabled());
  // Names written by hand without padding are read in their sorted order: ARG10 before ARG2.
  const std::string hand = TKyRegistry::JoinKey(root_, "F6");
  registry_.WriteString(hand, "Type", "SCRIPTEXEC");
  // Each value repeats its own name, so the loaded arguments show directly in which order the
  // names were read.
  for (const char* name : {"ARG0", "ARG1", "ARG2", "ARG10"}) registry_.WriteString(hand, name, name);
  back.Load(registry_);
  EXPECT_EQ(back.Find(F(6))->Arguments, (std::vector<std::string>{"ARG0", "ARG1", "ARG10", "ARG2"}));
}

// Only diagram shortcuts take part, whatever the case of their type; the script on F3 is skipped.
// From F2 the rotation goes to F4, wraps round to F2 and goes on to F4 again.
TEST_F(ShortCutListTest, TheRotationNeverResendsItsPosition) {
  Add(F(2), "ONELINEVIEW");
  Add(F(3), "SCRIPTEXEC");
  EXPECT_EQ(list_.NextRotation(), std::nullopt);  // the only diagram shortcut is the position
  Add(F(4), "onelineview");
  EXPECT_EQ(list_.NextRotation(), F(4));
  EXPECT_EQ(list_.NextRotation(), F(2));
  EXPECT_EQ(list_.NextRotation(), F(4));
}

// Runs bindings through the program-wide table and message sink. Both outlive a test, so they are
// set up before each one and put back after it.
class RunShortCutTest : public ShortCutListTest {
 protected:
  void SetUp() override {
    // The override replaces the base version, so the base has to be called by hand for root_ to be
    // filled.
    ShortCutListTest::SetUp();
    RunProgramStartup();
    KyShortCuts().Clear();
    // The old sink is kept for TearDown: sink_ dies with the fixture, and the global pointer must
    // not go on pointing to it.
    previous_ = SetKyMessageSink(&sink_);
    folder_ = test::UniqueTempPath("shortcuts");
    fs::create_directories(folder_ / "scripts");
    // The host only points to the case and the log, both members of the fixture. Diagrams is set
    // by the tests that need windows.
    host_.Case = &case_;
    host_.Log = &log_;
  }
  void TearDown() override {
    KyShortCuts().Clear();
    SetKyMessageSink(previous_);
    std::error_code ec;
    // The overload with an error code does not throw, so a folder that cannot be removed does not
    // fail the test.
    fs::remove_all(folder_, ec);
  }
  test::TProgramCaptions captions_;
  test::TQueuedAnswerSink sink_;
  IKyMessageSink* previous_ = nullptr;
  test::TRecordingLog log_;
  TPowerSystem case_{"shortcuts"};
  TKyShortCutHost host_;
  fs::path folder_;
};

// The result of RunShortCutAction tells whether a binding was acted on, not whether its script
// succeeded: a missing script file still answers true and reports itself in a message box.
TEST_F(RunShortCutTest, ScriptShortCutsRunInTheirFolderAndLeaveTheWorkingFolderAsItWas) {
  const fs::path before = fs::current_path();
  TKyShortCut& missing = KyShortCuts().Set(KyShortCutCtrl | F(1));
  missing.ActionType = "scriptexec";
  missing.Arguments = {(folder_ / "scripts" / "gone.aux").string()};
  EXPECT_FALSE(RunShortCutAction(F(9), host_));  // not bound
  // A copy of the host without a case: the same key that runs below must be refused here.
  TKyShortCutHost noCase = host_;
  noCase.Case = nullptr;
  EXPECT_FALSE(RunShortCutAction(KyShortCutCtrl | F(1), noCase));
  EXPECT_TRUE(RunShortCutAction(KyShortCutCtrl | F(1), host_));
  // Exactly one box also shows that the two refused calls before stayed silent.
  ASSERT_EQ(sink_.boxes.size(), 1U);
  EXPECT_NE(sink_.boxes[0].Text.find(u"gone.aux"), std::u16string::npos);
  EXPECT_EQ(fs::current_path(), before);
  // A present file runs the named section only.
  std::ofstream((folder_ / "scripts" / "run.aux").string())
      << "SCRIPT first\n{\nCaseDescriptionSet(\"first\");\n}\nSCRIPT second\n{\nCaseDescriptionSet(\"second\");\n}\n";
  TKyShortCut& present = KyShortCuts().Set(KyShortCutShift | F(3));
  present.ActionType = "SCRIPTEXEC";
  // The second argument names the section of the file to run.
  present.Arguments = {(folder_ / "scripts" / "run.aux").string(), "second"};
  EXPECT_TRUE(RunShortCutAction(KyShortCutShift | F(3), host_));
  // Still the one box of the missing file, so this run raised no message. The streamed text is
  // evaluated only if the check fails.
  EXPECT_EQ(sink_.boxes.size(), 1U) << WideToUTF8(sink_.boxes.back().Text);
  EXPECT_EQ(case_.Description(), (std::vector<std::string>{"second"}));
  EXPECT_EQ(fs::current_path(), before);
  EXPECT_FALSE(log_.lines.empty());  // each run is logged
}

// The host has no Diagrams here, so the eighth argument, EMBED, finds nothing to embed into. The
// call still counts as handled, and its message names the key.
TEST_F(RunShortCutTest, ADiagramShortCutToEmbedRefusesWithoutADiagramWindow) {
  std::ofstream((folder_ / "view.kyd").string()) << "x";
  TKyShortCut& embed = KyShortCuts().Set(F(5));
  embed.ActionType = "ONELINEVIEW";
  embed.Arguments = {(folder_ / "view.kyd").string(), "", "CLOSE", "0.0", "0.0", "0.0", "0.0", "EMBED"};
  EXPECT_TRUE(RunShortCutAction(F(5), host_));
  ASSERT_EQ(sink_.boxes.size(), 1U);
  EXPECT_NE(sink_.boxes[0].Text.find(u"F5"), std::u16string::npos);
}

// Diagram windows as a list: what a diagram shortcut finds, opens, shows and closes.
class TFakeDiagrams : public IKyShortCutDiagrams {
 public:
  // A window's number is its index plus one, and 0 stands for no window. Closing only clears Open;
  // the entry stays in the list, so numbers given out earlier remain valid.
  struct TWindow {
    std::string File;
    std::optional<std::uint16_t> Key;
    bool CaseOneline = true;
    bool Open = true;
  };
  int HostWindow(bool& isGenerated) const override {
    isGenerated = generated;
    return host;
  }
  // Compares the file name without its folder and skips closed windows. Without a key a window
  // matches whatever its shortcut is; with one, only a window marked with that key does. The
  // lowest matching number wins.
  int Find(const std::string& file, std::optional<std::uint16_t> key) const override {
    const std::string name = fs::path(file).filename().string();
    for (std::size_t i = 0; i < windows.size(); ++i) {
      const TWindow& w = windows[i];
      if (w.Open && fs::path(w.File).filename() == name && (!key || w.Key == key)) return static_cast<int>(i) + 1;
    }
    return 0;
  }
  // Takes a number from Find or Open. It must not be 0, which would turn into an index far outside
  // the list.
  bool IsCaseOneline(int window) const override { return windows[static_cast<std::size_t>(window - 1)].CaseOneline; }
  void MarkShortCut(int window, std::uint16_t key) override { windows[static_cast<std::size_t>(window - 1)].Key = key; }
  // This is the only place that records a placement, so a test that checks lastPlacement also
  // proves that the window was shown.
  void Show(int window, const TKyShortCutPlacement& placement) override {
    shown.push_back(window);
    lastPlacement = placement;
  }
  void Close(int window) override { windows[static_cast<std::size_t>(window - 1)].Open = false; }
  // The placement is ignored here on purpose of the checks on Show. A new window starts open,
  // unmarked and as a case oneline, and the size after adding is its number.
  int Open(const std::string& file, bool newCopy, const TKyShortCutPlacement&) override {
    windows.push_back({file, std::nullopt, true, true});
    newCopies += newCopy ? 1 : 0;
    return static_cast<int>(windows.size());
  }
  int OpenCount() const {
    return static_cast<int>(std::count_if(windows.begin(), windows.end(), [](const TWindow& w) { return w.Open; }));
  }
  std::vector<TWindow> windows;
  std::vector<int> shown;
  TKyShortCutPlacement lastPlacement;
  int host = 0;
  bool generated = false;
  int newCopies = 0;
};

// One list of windows is carried through all the steps, so each count builds on the one before: 1,
// 0, 1, 2, 3, and 3 again after the refused placement.
TEST_F(RunShortCutTest, DiagramShortCutsOpenBringToFrontAndClose) {
  const std::string file = (folder_ / "view.kyd").string();
  std::ofstream(file) << "x";
  TFakeDiagrams diagrams;
  host_.Diagrams = &diagrams;
  TKyShortCut& toggle = KyShortCuts().Set(F(5));
  toggle.ActionType = "ONELINEVIEW";
  // Arguments go by position: the seventh, "20", is the top edge checked below, and the eighth,
  // "MAX", asks for a maximised window.
  toggle.Arguments = {file, "", "CLOSE", "50", "40", "10", "20", "MAX"};
  // CLOSE twice: opens, then closes.
  EXPECT_TRUE(RunShortCutAction(F(5), host_));
  // Has to stop the test on failure, because the next line reads windows[0].
  ASSERT_EQ(diagrams.OpenCount(), 1);
  EXPECT_EQ(diagrams.windows[0].Key, std::optional<std::uint16_t>(F(5)));
  EXPECT_TRUE(diagrams.lastPlacement.Maximised);
  EXPECT_DOUBLE_EQ(diagrams.lastPlacement.Top, 20);
  // The first run marked the window with F5; that mark lets this run recognise it and close it
  // instead of opening another.
  RunShortCutAction(F(5), host_);
  EXPECT_EQ(diagrams.OpenCount(), 0);

  // BRINGTOFRONT adopts the window of the file opened without a shortcut.
  diagrams.windows.push_back({file, std::nullopt, true, true});
  // The closed window still holds number 1, so the one added here is number 2.
  const int adopted = static_cast<int>(diagrams.windows.size());
  TKyShortCut& front = KyShortCuts().Set(KyShortCutCtrl | F(6));
  front.ActionType = "ONELINEVIEW";
  front.Arguments = {file, "", "BRINGTOFRONT"};
  RunShortCutAction(KyShortCutCtrl | F(6), host_);
  EXPECT_EQ(diagrams.OpenCount(), 1);
  EXPECT_EQ(diagrams.windows.back().Key, std::optional<std::uint16_t>(KyShortCutCtrl | F(6)));
  EXPECT_EQ(diagrams.shown.back(), adopted);
  // A window that is not a case oneline is left alone and a new one opens.
  diagrams.windows.back().CaseOneline = false;
  // The window already carries this key, but it fails IsCaseOneline. The run therefore opens a
  // third entry and leaves the second one open.
  RunShortCutAction(KyShortCutCtrl | F(6), host_);
  EXPECT_EQ(diagrams.OpenCount(), 2);
  // NEW always opens a numbered copy.
  front.Arguments[2] = "NEW";
  // front refers to the entry in the table, so changing its argument changes what the key does at
  // the next run.
  RunShortCutAction(KyShortCutCtrl | F(6), host_);
  EXPECT_EQ(diagrams.OpenCount(), 3);
  // The earlier openings passed newCopy as false, so only the NEW run is counted.
  EXPECT_EQ(diagrams.newCopies, 1);
  // A placement that is not a number opens nothing.
  front.Arguments = {file, "", "NEW", "abc"};
  const std::size_t boxes = sink_.boxes.size();
  RunShortCutAction(KyShortCutCtrl | F(6), host_);
  EXPECT_EQ(diagrams.OpenCount(), 3);
  // The refusal is reported in one message; the count is taken relative to the boxes that were
  // there before.
  EXPECT_EQ(sink_.boxes.size(), boxes + 1);
}

// The same binding is run three times while only the answer of HostWindow changes: no window, a
// generated one, then an ordinary one. The first two runs each add a message and open nothing; the
// third embeds the diagram.
TEST_F(RunShortCutTest, EmbeddingNeedsAnActiveDiagramThatIsNotAView) {
  const std::string file = (folder_ / "inner.kyd").string();
  std::ofstream(file) << "x";
  TFakeDiagrams diagrams;
  host_.Diagrams = &diagrams;
  TKyShortCut& embed = KyShortCuts().Set(F(7));
  embed.ActionType = "ONELINEVIEW";
  embed.Arguments = {file, "", "CLOSE", "0.0", "0.0", "0.0", "0.0", "EMBED"};
  RunShortCutAction(F(7), host_);
  ASSERT_EQ(sink_.boxes.size(), 1U);
  EXPECT_NE(sink_.boxes[0].Text.find(u"F7"), std::u16string::npos);
  diagrams.host = 1;
  diagrams.generated = true;
  RunShortCutAction(F(7), host_);
  ASSERT_EQ(sink_.boxes.size(), 2U);
  EXPECT_EQ(diagrams.OpenCount(), 0);
  diagrams.generated = false;
  RunShortCutAction(F(7), host_);
  EXPECT_EQ(diagrams.OpenCount(), 1);
  EXPECT_TRUE(diagrams.lastPlacement.Embedded);
}

// Rows come in blocks of twelve function keys per modifier combination. Four blocks make 48, so
// index 12 starts the Shift block and index 47, which is 3 x 12 + 11, is the last key of the last
// block.
TEST(ShortCutEditorTest, TheRowsAndTheirTexts) {
  const std::vector<std::uint16_t> rows = ShortCutKeyRows(false);
  ASSERT_EQ(rows.size(), 48U);
  EXPECT_EQ(ShortCutToText(rows[0]), "F1");
  EXPECT_EQ(ShortCutToText(rows[12]), "Shift+F1");
  EXPECT_EQ(ShortCutToText(rows[47]), "Shift+Ctrl+F12");
  EXPECT_EQ(ShortCutKeyRows(true).size(), 96U);
  // A null entry means an unbound key, which shows its name alone. F1 is the exception and carries
  // its fixed help text.
  EXPECT_EQ(ShortCutRowText(F(1), nullptr), u"F1 Help : Opens the on-line help");
  EXPECT_EQ(ShortCutRowText(F(2), nullptr), u"F2");
  TKyShortCut view{F(3), "ONELINEVIEW", {"/cases/north/main.kyd"}};
  // The path is split for display, the file name first and its folder after it.
  EXPECT_EQ(ShortCutRowText(F(3), &view), u"F3 Oneline : main.kyd : /cases/north");
  TKyShortCut script{F(4), "scriptexec", {"/scripts/run.aux"}};
  EXPECT_EQ(ShortCutRowText(F(4), &script), u"F4 Script : run.aux : /scripts");
}

// What the editors show of a shortcut they also store back, argument for argument.
TEST_F(RunShortCutTest, TheEditorsShowAShortCutAndStoreItBack) {
  struct TRow {
    std::vector<std::string> Arguments;
    // What the table must hold after saving. It differs from Arguments where the editor
    // normalises: "N" becomes "NEW", and a missing ninth argument is stored as "NO".
    std::vector<std::string> Stored;
  };
  const TRow rows[] = {
      {{"/a.kyd", "North", "BRINGTOFRONT", "50", "40", "5", "6", "MAX", "NO"},
       {"/a.kyd", "North", "BRINGTOFRONT", "50", "40", "5", "6", "MAX", "NO"}},
      {{"/a.kyd", "", "N", "0.0", "0.0", "0.0", "0.0", "EMBED", "YES"},
       {"/a.kyd", "", "NEW", "0.0", "0.0", "0.0", "0.0", "EMBED", "YES"}},
      // Texts that are no numbers show the defaults; an unknown placement a separate window.
      {{"/a.kyd", "", "CLOSE", "abc", "x", "y", "z", "ELSEWHERE"},
       {"/a.kyd", "", "CLOSE", "80", "80", "10", "10", "NEW", "NO"}},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Arguments[2]);
    // This shortcut is a local value and not in the table, so what Find returns below can only
    // have come from the save. Each row overwrites the F6 entry of the row before.
    const TKyShortCut shown{F(6), "ONELINEVIEW", row.Arguments};
    const TKyShortCutEditorValues values = ShortCutEditorValuesOf(&shown);
    ASSERT_TRUE(SaveShortCutFromEditor(F(6), values));
    EXPECT_EQ(KyShortCuts().Find(F(6))->Arguments, row.Stored);
  }
  const TKyShortCut script{F(7), "SCRIPTEXEC", {"/s.aux", "Solve", "YES"}};
  ASSERT_TRUE(SaveShortCutFromEditor(F(7), ShortCutEditorValuesOf(&script)));
  EXPECT_EQ(KyShortCuts().Find(F(7))->Arguments, script.Arguments);
  // Plain F1 is refused with its message; an empty file stores nothing.
  EXPECT_FALSE(SaveShortCutFromEditor(F(1), ShortCutEditorValuesOf(&script)));
  EXPECT_EQ(sink_.boxes.size(), 1U);
  EXPECT_EQ(KyShortCuts().Find(F(1)), nullptr);
  EXPECT_FALSE(SaveShortCutFromEditor(F(8), ShortCutEditorValuesOf(nullptr)));
  EXPECT_EQ(KyShortCuts().Find(F(8)), nullptr);
}

// The table as a DATA section of object type "ShortCut": written and read back into an empty
// table it gives the same entries; a record of a text that names no key is refused.
TEST_F(RunShortCutTest, AShortCutDataSectionRoundTrips) {
  TKyShortCut& view = KyShortCuts().Set(KyShortCutCtrl | (KyKeyF1 + 4));
  view.ActionType = "ONELINEVIEW";
  // The comma inside the second argument must not split it into two fields when the section is
  // read back.
  view.Arguments = {"/cases/main.kyd", "North, East", "BRINGTOFRONT", "50.0"};
  TKyShortCut& script = KyShortCuts().Set(KyShortCutShift | (KyKeyF1 + 6));
  script.ActionType = "SCRIPTEXEC";
  script.Arguments = {"/scripts/run.aux", "Solve", "YES"};
  // A copy, because the table itself is cleared before the file is loaded.
  const std::vector<TKyShortCut> before = KyShortCuts().Items();
  const TKyObjectClass& cls = TKyShortCutAction::StaticClass();
  const ICaseObjectTypeProvider* provider = FindCaseObjectTypeProvider(cls);
  ASSERT_NE(provider, nullptr);
  const fs::path file = folder_ / "shortcuts.aux";
  {
    // The inner scope closes the stream before the load, so that the buffered text has reached the
    // file by then.
    std::ofstream out(file);
    std::string error;
    ASSERT_TRUE(TCustomAuxFileData::WriteDataSection(out, case_, error, TAuxWriteOptions{}, provider->ListObjects(case_, cls),
                                                     nullptr, cls))
        << error;
    out << "DATA (ShortCut, [KeyBoardShortCut, KeyBoardShortCutType])\n{\n\"Ctrl+Q\" \"SCRIPTEXEC\"\n}\n";
  }
  // With the table empty, the entries compared below can only come from the file.
  KyShortCuts().Clear();
  TKyGenericDataModel* model = &case_;
  std::string error;
  LoadAuxFile(file.string(), model, KyAuxFileKindAux, &log_, error);
  // Must hold before the loop, which reads both lists at the same index. The pairs match because
  // the table keeps itself in key order.
  ASSERT_EQ(KyShortCuts().Items().size(), before.size());
  for (std::size_t i = 0; i < before.size(); ++i) {
    const TKyShortCut& back = KyShortCuts().Items()[i];
    EXPECT_EQ(back.Key, before[i].Key);
    EXPECT_EQ(back.ActionType, before[i].ActionType);
    // Arguments come back as far as the last one that is not empty.
    std::vector<std::string> arguments = back.Arguments;
    while (!arguments.empty() && arguments.back().empty()) arguments.pop_back();
    EXPECT_EQ(arguments, before[i].Arguments);
  }
}

}  // namespace shortcuts_test
}  // namespace ky
