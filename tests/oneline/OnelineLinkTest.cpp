// Oneline links: their records, fields, the dialog's file name rule and where a click finds
// its file, with the question before an auxiliary file (and its scripts) is loaded.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "OnelineTestSupport.h"
#include "foundation/KyStream.h"
#include "oneline/OnelineLink.h"
#include "oneline/OnelineRecord.h"
#include "oneline/OnelineServices.h"
#include "support/TestMessageSinks.h"
#include "support/TestTempPath.h"

namespace ky {
namespace {

namespace fs = std::filesystem;

// Records what a click hands over.
class TRecordingLinkHost : public IKyOnelineLinkHost {
 public:
  // Stands in for the folder of the open case; a test can change it through the public field.
  std::string CaseFolder(const TNWin&) const override { return Folder; }
  bool LoadAuxFile(TNWin&, const std::string& path) override { return Record("aux", path); }
  bool OpenDisplayAuxFile(TNWin&, const std::string& path) override { return Record("axd", path); }
  bool OpenOneline(TNWin&, const std::string& path, const std::string& view) override {
    // Path and view name are joined with a bar, so one string shows both in the list of calls.
    return Record("kyd", path + "|" + view);
  }
  // The answer is true for each call, so a link that reports failure in these tests was stopped
  // before it reached the host.
  bool Record(const std::string& kind, const std::string& what) {
    Calls.push_back(kind + " " + what);
    return true;
  }
  std::string Folder;
  std::vector<std::string> Calls;
};

class OnelineLink : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process number keeps test programs that run side by side out of each other's folders.
    root_ = ky::test::TestFolder() / ("kylink-" + std::to_string(::getpid()));
    fs::create_directories(root_ / "case");
    fs::create_directories(root_ / "path");
    // The host is shared by the whole program, so the one found here is kept for TearDown.
    previous_ = SetOnelineLinkHost(&host_);
    host_.Folder = (root_ / "case").string();
    window_ = oneline_test::NewWindow();
  }
  void TearDown() override {
    // The host is a member of the fixture and goes away with it, so the program must stop pointing
    // to it first. The browsing path is shared too and is emptied for the next test.
    SetOnelineLinkHost(previous_);
    SetOnelineBrowsingPath({});
    fs::remove_all(root_);
  }
  std::string Touch(const fs::path& path) {
    // The stream is a temporary that closes at the end of this statement, so the file exists when
    // its path is resolved below. The resolved form is what a link reports, even where the
    // temporary folder is reached through a symbolic link.
    std::ofstream(path) << "x";
    return fs::weakly_canonical(path).string();
  }

  fs::path root_;
  TRecordingLinkHost host_;
  IKyOnelineLinkHost* previous_ = nullptr;
  std::unique_ptr<TNWin> window_;
};

TEST_F(OnelineLink, MovedTargetIsFoundInTheCaseFolderThenAlongTheBrowsingPath) {
  TOnelinePokeObject link(window_.get(), KyObjectModeIdle, 0, 0);
  // The folder does not exist, so the link can only be found by the last part of its name,
  // "next.kyd".
  link.FileName = "/no/such/folder/next.kyd";
  link.ViewName = "North";
  EXPECT_FALSE(link.FollowLink());  // nowhere yet: nothing happens
  SetOnelineBrowsingPath({(root_ / "path").string()});
  const std::string onPath = Touch(root_ / "path" / "next.kyd");
  EXPECT_TRUE(link.FollowLink());
  // The file on the browsing path is still there, so this second follow shows that the case folder
  // goes first.
  const std::string inCase = Touch(root_ / "case" / "next.kyd");
  EXPECT_TRUE(link.FollowLink());
  // Two calls for three follows: the first one found no file and did not reach the host.
  EXPECT_EQ(host_.Calls, (std::vector<std::string>{"kyd " + onPath + "|North", "kyd " + inCase + "|North"}));
}

TEST_F(OnelineLink, NameWithoutExtensionFindsTheDiagramFile) {
  // Names kept in older files or typed into the field may lack the extension.
  const std::string inCase = Touch(root_ / "case" / "next.kyd");
  for (const char* name : {"next", "/no/such/folder/next"}) {
    TOnelinePokeObject link(window_.get(), KyObjectModeIdle, 0, 0);
    link.FileName = name;
    // It starts as None, so the value checked below must have been set by ResolvePath.
    TOnelineLinkAction action = TOnelineLinkAction::None;
    EXPECT_EQ(link.ResolvePath(action), inCase) << name;
    EXPECT_EQ(action, TOnelineLinkAction::OpenOneline) << name;
  }
  // The default extension is taken with or without its dot.
  SetOnelineBrowsingPath({(root_ / "path").string()});
  const fs::path table = root_ / "path" / "shapes.DBF";
  // The returned path is not used: the search answers with the folder as it was given plus the
  // file name, and that is what the check compares.
  Touch(table);
  for (const char* extension : {"DBF", ".DBF"})
    EXPECT_EQ(FindOnOnelineBrowsingPath("shapes", extension), table.string()) << extension;
}

TEST_F(OnelineLink, ExtensionDecidesInAnyCase) {
  const std::string display = Touch(root_ / "case" / "view.AXD");
  TOnelinePokeObject link(window_.get(), KyObjectModeIdle, 0, 0);
  link.FileName = display;
  EXPECT_TRUE(link.FollowLink());
  EXPECT_EQ(host_.Calls.back(), "axd " + display);
  struct Case {
    const char* name;
    TOnelineLinkAction action;
  };
  // These files need not exist, since the action is taken from the name alone. A path with
  // backslashes works as well, and a name without extension counts as a diagram.
  const Case cases[] = {{"a.axd", TOnelineLinkAction::OpenDisplayAux}, {"a.Aux", TOnelineLinkAction::LoadAux},
                        {"C:\\x\\a.AUX", TOnelineLinkAction::LoadAux}, {"a.kyd", TOnelineLinkAction::OpenOneline},
                        {"a", TOnelineLinkAction::OpenOneline}};
  for (const Case& c : cases) EXPECT_EQ(OnelineLinkActionOf(c.name), c.action) << c.name;
}

TEST_F(OnelineLink, AuxFileLoadsOnlyAfterTheUserAgreedAndNeverWithoutOne) {
  const std::string aux = Touch(root_ / "case" / "changes.aux");
  TOnelinePokeObject link(window_.get(), KyObjectModeIdle, 0, 0);
  // Named through a detour: the question and the loader get the resolved path.
  link.FileName = (root_ / "case" / ".." / "case" / "changes.aux").string();
  {
    // Without a message sink nobody can be asked, and that must count as a refusal. The sink is
    // put back before the next one is set up.
    IKyMessageSink* previous = SetKyMessageSink(nullptr);
    EXPECT_FALSE(link.FollowLink());
    SetKyMessageSink(previous);
  }
  test::TQueuedAnswerSinkScope scope;
  // The answers are used in order: the first follow is refused, the second agreed to.
  scope.sink.answers = {KyResultNo, KyResultYes};
  EXPECT_FALSE(link.FollowLink());
  EXPECT_TRUE(host_.Calls.empty());
  EXPECT_TRUE(link.FollowLink());
  // One question for each of the two follows; the earlier try without a sink left none here.
  ASSERT_EQ(scope.sink.boxes.size(), 2u);
  EXPECT_NE(WideToUTF8(scope.sink.boxes[1].Text).find(aux), std::string::npos);
  EXPECT_EQ(host_.Calls, (std::vector<std::string>{"aux " + aux}));
}

TEST_F(OnelineLink, DialogAddsTheDiagramExtensionAndFieldsKeepOrClear) {
  TOnelinePokeObject link(window_.get(), KyObjectModeIdle, 0, 0);
  // An empty file name is refused and leaves the link as it was.
  EXPECT_FALSE(link.TakeDialogValues("Go", "", "v"));
  EXPECT_TRUE(link.FileName.empty());
  // Only the last part of the path is searched for an extension: the dot in "dir.v2" does not
  // count, so "dir.v2/next" still gets ".kyd".
  const std::pair<const char*, const char*> names[] = {{"next", "next.kyd"}, {"next.axd", "next.axd"},
                                                       {"dir.v2/next", "dir.v2/next.kyd"}};
  for (const auto& [given, kept] : names) {
    EXPECT_TRUE(link.TakeDialogValues("Go", given, "v"));
    EXPECT_EQ(link.FileName, kept);
  }
  // A blank file name is accepted as a call but keeps the old name, whereas an empty view name
  // below does clear the view.
  EXPECT_TRUE(link.PutData(KyFieldTypeLinkFileName, "  ", 0));
  EXPECT_EQ(link.FileName, "dir.v2/next.kyd");
  EXPECT_TRUE(link.PutData(KyFieldTypeLinkViewName, "", 0));
  EXPECT_EQ(link.ViewName, "");
  EXPECT_EQ(link.SGGetField(KyFieldTypeLinkFileName, 0, 0, 0), "dir.v2/next.kyd");
}

TEST_F(OnelineLink, DialogValuesAreOneUndoStepAndTheExtensionDecidesViewAndFilter) {
  // The link belongs to the window here, unlike in the other tests, because the undo works on the
  // window's own objects.
  TOnelinePokeObject& link = *window_->AddObject(std::make_unique<TOnelinePokeObject>(window_.get(), KyObjectModeIdle, 0, 0));
  link.Text = "Old";
  link.FileName = "old.kyd";
  link.ViewName = "Far";
  EXPECT_FALSE(link.ApplyDialogValues("New", "", "Near", 90));
  // The refusal covers the whole dialog: the new text was valid but is not taken either.
  EXPECT_EQ(link.Text, "Old");
  EXPECT_TRUE(link.ApplyDialogValues("New", "next", "Near", 90));
  EXPECT_EQ(link.FileName, "next.kyd");
  EXPECT_EQ(link.Rotation, 90);
  // A single step must bring back all four values, text, file, view and rotation.
  window_->UndoLastGroup();
  EXPECT_EQ(link.Text, "Old");
  EXPECT_EQ(link.FileName, "old.kyd");
  EXPECT_EQ(link.ViewName, "Far");
  EXPECT_EQ(link.Rotation, 0);
  struct Case {
    const char* name;
    bool view;
    int filter;
  };
  // A saved view is offered only when the name really ends in ".kyd", in capitals or not. A name
  // without extension gets the diagram filter, 1, but no view.
  const Case cases[] = {{"a.kyd", true, 1}, {"C:\\x\\a.KYD", true, 1}, {"a.Aux", false, 2},
                        {"a.axd", false, 3},  {"a", false, 1},             {"", false, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(OnelineLinkOffersSavedView(c.name), c.view) << c.name;
    EXPECT_EQ(OnelineLinkFilterIndex(c.name), c.filter) << c.name;
  }
}

TEST_F(OnelineLink, ViewNameIsStoredFromFormatThirtyThree) {
  // 32 is the last index without the view name and 33 the first with it.
  for (const int index : {32, 33, KyOnelineCurrentFormatIndex}) {
    TOnelinePokeObject link(window_.get(), KyObjectModeIdle, 3, 4);
    link.FileName = "next.kyd";
    link.ViewName = "North";
    TKyMemoryStream stream;
    TOnelineWriter writer(stream);
    link.WriteToStream(writer, index);
    stream.SetPosition(0);
    TOnelineReader reader(stream);
    TOnelinePokeObject back(window_.get(), KyObjectModeIdle, 0, 0);
    // The reader is not told the index, so it has to learn from the record itself whether a view
    // name follows.
    ASSERT_TRUE(back.ReadRecord(reader)) << index;
    // Nothing may be left over: an unread view name would be taken for the start of the next
    // record.
    EXPECT_EQ(stream.Remaining(), 0) << index;
    EXPECT_EQ(back.FileName, "next.kyd");
    EXPECT_EQ(back.ViewName, index < 33 ? "" : "North") << index;
  }
  TOnelinePokeGenericObject plain(window_.get(), KyObjectModeIdle, 0, 0);
  plain.FileName = "a.kyd";
  std::vector<std::string> lines;
  plain.WriteText(lines);
  EXPECT_EQ(lines.back(), "ONELINEFILE:    a.kyd");
}

}  // namespace
}  // namespace ky
