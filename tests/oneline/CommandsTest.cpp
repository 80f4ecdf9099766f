// Commands on the selection: merging and splitting lines, cutting and undoing, the delete
// question and its "always" answer, and unique names of sorted lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

#include "OnelineTestSupport.h"
#include "oneline/Polyline.h"
#include "oneline/SelectionGroup.h"
#include "oneline/UndoStack.h"
#include "ui/ProgressWindow.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"

namespace ky::commands_test {

using namespace ky::oneline_test;

// Builds small diagrams in memory, runs the selection commands on them and compares what is left
// in the object list, the selection, the undo stack and the clipboard. Lists are flattened to
// vectors so that the order of objects can be compared as well as their number. Small subclasses
// and a message sink take the place of case records and of the user, and count how often they are
// called. The sink, the delete question, the line options opener and the delete switches outlive a
// test, so the tests that change them put them back before they end.
TLine* AddLine(TNWin& window, std::vector<TLinePoint> points) {
  auto* line = window.AddObject(std::make_unique<TLine>(&window, KyObjectModeIdle, 0, 1, 0));
  line->Vertices = std::move(points);
  // Comes after the vertices are in place: assigning the field directly runs none of the line's
  // own code, so its region would still be that of the constructor's point.
  line->SetPokeRegion();
  return line;
}

// Keeps the order in which ForEach visits the list. The pointers are borrowed and own nothing.
std::vector<TScreenObject*> ListOf(const TScreenLList& list) {
  std::vector<TScreenObject*> objects;
  list.ForEach([&](TScreenObject* o) { objects.push_back(o); });
  return objects;
}

// A diagram whose objects stand for case records: it counts deleted records and links.
class TCaseWindow : public TNWin {
 public:
  TCaseWindow() : TNWin({0, 100, 0, 100}, nullptr) {}
  // A selection with anything in it counts as having case records, so a delete has a reason to ask
  // about them.
  bool SelectionHasCaseObjects(const TGroup& selection) const override { return !selection.IsEmpty(); }
  // Counts calls and not records: one delete of several objects adds 1.
  void DeleteLinkedRecords(TGroup& /*selection*/) override { ++recordDeletes; }
  int recordDeletes = 0;
};

// A box that counts the times it was linked.
class TLinkCountingBox : public TPokeObject {
 public:
  TLinkCountingBox(TNWin* window, double x) : TPokeObject(window, KyObjectModeIdle, 0, x, 10) {}
  bool LinkObject() override {
    ++links;
    return true;
  }
  // Expected at exactly 1 after one cut and one undo, so a second link on the way would show.
  int links = 0;
};

// A sink that answers the three-option question from a queue and counts the questions.
class TThreeOptionSink : public test::TQueuedAnswerSink {
 public:
  // The question is counted before an answer is looked for, so one that finds the queue empty
  // counts too. No value then stands for Cancel.
  std::optional<int> ThreeOptionDlg(const TKyThreeOptionRequest&) override {
    ++asked;
    if (choices.empty()) return std::nullopt;
    const int c = choices.front();
    choices.pop_front();
    return c;
  }
  // Option indexes, used from the front: 0 deletes objects and records, 1 the objects only, 2 the
  // objects only from now on.
  std::deque<int> choices;
  int asked = 0;
};

// Both lines start at (0, 0), so start to start is distance 0 while the other pairs of ends are 10
// or more apart. The first line is therefore taken backwards and the second forwards, and the
// shared point stays in twice.
TEST(CommandsTest, LinesMergeAtTheirNearestEndsAndTheMergeUndoes) {
  test::TProgramCaptions captions;
  auto window = NewWindow();
  // The two lines touch at their starts.
  TLine* a = AddLine(*window, {{0, 0}, {10, 0}});
  TLine* b = AddLine(*window, {{0, 0}, {0, 10}});
  window->Selection().Add(a, true);
  window->Selection().Add(b, true);
  window->MergeBackgroundLines();
  const std::vector<TScreenObject*> objects = ListOf(window->Objects());
  ASSERT_EQ(objects.size(), 1u);
  auto* merged = dynamic_cast<TLine*>(objects[0]);
  ASSERT_NE(merged, nullptr);
  // From the first line's end through the touching point to the second line's end.
  EXPECT_EQ(merged->Vertices, (std::vector<TLinePoint>{{10, 0}, {0, 0}, {0, 0}, {0, 10}}));
  EXPECT_EQ(ListOf(window->Selection()), std::vector<TScreenObject*>{merged});

  window->UndoLastGroup();
  std::vector<TScreenObject*> back = ListOf(window->Objects());
  // Sorted by address, so the check does not depend on the order in which the undo puts the two
  // lines back.
  std::sort(back.begin(), back.end());
  std::vector<TScreenObject*> both{a, b};
  std::sort(both.begin(), both.end());
  // The same two objects return, not copies, so a merge has to keep its source lines alive for the
  // undo.
  EXPECT_EQ(back, both);
  EXPECT_TRUE(window->Selection().IsEmpty());
  // One undo empties the stack: the merge is recorded as a single group.
  EXPECT_TRUE(window->UndoStack().IsEmpty());
}

// Vertex indexes count from 0. Index 2 is the last of three points and would leave a second part
// of one point, so nothing is split. Index 1 gives points 0 to 1 and points 1 to 2.
TEST(CommandsTest, SplittingKeepsTheSplitVertexOnBothPartsButNotAtTheLastVertex) {
  test::TProgramCaptions captions;
  auto window = NewWindow();
  TLine* line = AddLine(*window, {{0, 0}, {10, 0}, {10, 10}});
  window->Selection().SelectOnly(line);
  line->SplitVertex = 2;
  window->SplitBackgroundLine();
  // The refused split also leaves the line selected, which the second call relies on.
  EXPECT_EQ(ListOf(window->Objects()), std::vector<TScreenObject*>{line});
  line->SplitVertex = 1;
  window->SplitBackgroundLine();
  const std::vector<TScreenObject*> parts = ListOf(window->Objects());
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(static_cast<TLine*>(parts[0])->Vertices, (std::vector<TLinePoint>{{0, 0}, {10, 0}}));
  EXPECT_EQ(static_cast<TLine*>(parts[1])->Vertices, (std::vector<TLinePoint>{{10, 0}, {10, 10}}));
  EXPECT_EQ(ListOf(window->Selection()), std::vector<TScreenObject*>{parts[0]});
}

// An undo of more than 200 records after its first shows its progress, one step a record.
TEST(CommandsTest, ALongUndoShowsItsProgressAndAShortOneDoesNot) {
  // The position is written through a pointer because the window is handed over in a unique_ptr
  // and may be gone when the test reads the result.
  struct TSeen : IKyProgressWindow {
    explicit TSeen(int* last) : last_(last) {}
    void SetMessage(const WideString&) override {}
    void SetPosition(int position, int) override { *last_ = position; }
    int* last_;
  };
  // 201 boxes are 200 records after the first, which is not more than 200, so the hook is not
  // called and the maximum stays -1. 202 boxes are 201 after the first, and the window gets 201 as
  // its maximum.
  for (const auto& [boxes, shownMaximum] : {std::pair{201, -1}, {202, 201}}) {
    SCOPED_TRACE(boxes);
    auto window = NewWindow();
    for (int k = 0; k < boxes; ++k) {
      auto* box = window->AddObject(std::make_unique<TLinkCountingBox>(window.get(), k));
      window->Selection().Add(box, true);
    }
    window->DeleteSelection(false);
    ASSERT_EQ(window->UndoStack().TopGroupSize(), boxes);
    int maximum = -1, last = -1;
    WideString caption;
    const TKyProgressWindowHook before =
        SetKyProgressWindowHook([&](const WideString& c, const WideString&, int m) -> std::unique_ptr<IKyProgressWindow> {
          caption = c;
          maximum = m;
          return std::make_unique<TSeen>(&last);
        });
    window->UndoLastGroup();
    // Put back at once, since the hook refers to variables of this pass of the loop.
    SetKyProgressWindowHook(before);
    EXPECT_EQ(maximum, shownMaximum);
    if (shownMaximum > 0) {
      EXPECT_EQ(caption, u"Undo");
      EXPECT_EQ(last, shownMaximum);
    }
    EXPECT_EQ(ListOf(window->Objects()).size(), static_cast<std::size_t>(boxes));
  }
}

TEST(CommandsTest, UndoingACutBringsObjectsBackLinkedWithUniqueKeys) {
  auto window = NewWindow();
  auto* cut = window->AddObject(std::make_unique<TLinkCountingBox>(window.get(), 10));
  window->Selection().Add(cut, true);
  window->DeleteSelection(false);
  EXPECT_TRUE(window->Objects().IsEmpty());
  EXPECT_EQ(OnelineClipboard().Count, 1);
  // A new object takes the key the cut one had.
  auto* newer = window->AddObject(std::make_unique<TLinkCountingBox>(window.get(), 20));
  // The cut object can still be read here because the undo stack holds it.
  ASSERT_EQ(newer->AuxiliaryID, cut->AuxiliaryID);
  window->UndoLastGroup();
  // The returning object is appended after the newer one and does not get its former place back.
  EXPECT_EQ(ListOf(window->Objects()), (std::vector<TScreenObject*>{newer, cut}));
  EXPECT_NE(cut->AuxiliaryID, newer->AuxiliaryID);
  EXPECT_EQ(cut->links, 1);
}

TEST(CommandsTest, AlwaysDeleteObjectsOnlyStopsLaterQuestionsAndKeepsRecords) {
  RegisterOnelineObjectClasses();
  test::TProgramCaptions captions;
  TThreeOptionSink sink;
  IKyMessageSink* previous = SetKyMessageSink(&sink);
  const bool savedAlways = OnelineAlwaysDeleteObjectsOnly();
  OnelineAlwaysDeleteObjectsOnly() = false;
  TCaseWindow window;
  auto box = [&](double x) { return AddBox(window, x, 0, x + 5, 5); };
  // Cancel (no answer) deletes nothing; "and Record(s)" deletes the records too.
  window.Selection().Add(box(0), true);
  // The queue is still empty, so this is the cancelled question. The box stays selected, and the
  // next delete acts on it without a new selection.
  window.DeleteSelection(true);
  EXPECT_EQ(window.Objects().Count(), 1);
  // The 0 answers the next delete and the 2 the one after it. The last delete asks nothing, which
  // makes three questions with the cancelled one.
  sink.choices = {0, 2};
  window.DeleteSelection(true);
  EXPECT_EQ(window.Objects().Count(), 0);
  EXPECT_EQ(window.recordDeletes, 1);
  // "Always Delete Object(s) Only": this delete and every later one keep the records.
  window.Selection().Add(box(10), true);
  window.DeleteSelection(true);
  window.Selection().Add(box(20), true);
  window.DeleteSelection(true);
  EXPECT_EQ(window.Objects().Count(), 0);
  EXPECT_EQ(window.recordDeletes, 1);
  EXPECT_EQ(sink.asked, 3);
  OnelineAlwaysDeleteObjectsOnly() = savedAlways;
  // The sink is a local object, so it must be out of use before the test returns.
  SetKyMessageSink(previous);
}

TEST(CommandsTest, TheInstalledDeleteQuestionIsAskedInPlaceOfTheMessageSink) {
  RegisterOnelineObjectClasses();
  TThreeOptionSink sink;
  IKyMessageSink* previous = SetKyMessageSink(&sink);
  const bool savedAlways = OnelineAlwaysDeleteObjectsOnly();
  OnelineAlwaysDeleteObjectsOnly() = false;
  int asked = 0;
  // While a question is installed its answer is used directly, and the sink's count stays 0.
  SetOnelineDeleteQuestion([&asked]() -> std::optional<int> {
    ++asked;
    return 1;  // the objects only
  });
  TCaseWindow window;
  window.Selection().Add(AddBox(window, 0, 0, 5, 5), true);
  window.DeleteSelection(true);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(sink.asked, 0);
  EXPECT_EQ(window.Objects().Count(), 0);
  EXPECT_EQ(window.recordDeletes, 0);
  SetOnelineDeleteQuestion(nullptr);
  OnelineAlwaysDeleteObjectsOnly() = savedAlways;
  SetKyMessageSink(previous);
}

TEST(CommandsTest, WhileCutAndCopyTakeDisplayObjectsOnlyACutAsksNothingAndKeepsTheRecords) {
  RegisterOnelineObjectClasses();
  const bool savedAlways = OnelineAlwaysDeleteObjectsOnly();
  OnelineAlwaysDeleteObjectsOnly() = false;
  OnlyCutCopyDisplayObjects = true;
  int asked = 0;
  // Answers 0 on purpose: if the cut did ask, the record count would rise as well as the question
  // count.
  SetOnelineDeleteQuestion([&asked]() -> std::optional<int> {
    ++asked;
    return 0;  // the objects and their records
  });
  TCaseWindow window;
  window.Selection().Add(AddBox(window, 0, 0, 5, 5), true);
  window.DeleteSelection(false);  // cut
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(window.Objects().Count(), 0);
  EXPECT_EQ(window.recordDeletes, 0);
  EXPECT_EQ(OnelineClipboard().Count, 1);
  // A delete is no cut: it still asks.
  window.Selection().Add(AddBox(window, 10, 0, 15, 5), true);
  window.DeleteSelection(true);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(window.recordDeletes, 1);
  SetOnelineDeleteQuestion(nullptr);
  OnlyCutCopyDisplayObjects = false;
  OnelineAlwaysDeleteObjectsOnly() = savedAlways;
}

// A box that shows records of the plain object class.
class TRecordBox : public TPokeObject {
 public:
  // The record is only pointed to. It belongs to the test and has to outlive the box.
  TRecordBox(TNWin* window, double x, TKyObject* record) : TPokeObject(window, KyObjectModeIdle, 0, x, 10) {
    LinkedObject = record;
  }
  // The link alone is not enough for DeleteObjectsLinkedTo: the box must also name a class that
  // the record belongs to.
  const TKyObjectClass* GetLinkObjectClass() const override { return &TKyObject::StaticClass(); }
};

TEST(CommandsTest, ObjectsOfADeletedRecordGoButTheExceptedOneAndTheUndoStackForgetsTheRecord) {
  auto window = NewWindow();
  TKyObject record, other;
  auto* kept = window->AddObject(std::make_unique<TRecordBox>(window.get(), 0, &record));
  auto* first = window->AddObject(std::make_unique<TRecordBox>(window.get(), 10, &record));
  window->AddObject(std::make_unique<TRecordBox>(window.get(), 20, &record));
  auto* unrelated = window->AddObject(std::make_unique<TRecordBox>(window.get(), 30, &other));
  TPokeObject* plain = AddBox(*window, 40, 0, 45, 5);
  plain->LinkedObject = &record;  // links to the record but shows no records of its class
  window->Selection().Add(first, true);

  // Four objects point to the record. The excepted one and the plain box stay, so two are deleted.
  EXPECT_EQ(window->DeleteObjectsLinkedTo(&record, kept, true, true), 2);
  EXPECT_EQ(ListOf(window->Objects()), (std::vector<TScreenObject*>{kept, unrelated, plain}));
  EXPECT_TRUE(window->Selection().IsEmpty());
  ASSERT_EQ(window->UndoStack().EntryCount(), 2);
  // The deleted boxes wait on the undo stack with their link cleared, so an undo cannot bring back
  // a pointer to a record that is gone.
  for (const TUndoStackRec& entry : window->UndoStack().Entries()) EXPECT_EQ(entry.Object->LinkedObject, nullptr);
  EXPECT_EQ(kept->LinkedObject, &record);
  EXPECT_EQ(window->DeleteObjectsLinkedTo(nullptr, nullptr, true, true), 0);
}

TEST(CommandsTest, ObjectsOfADeletedRecordFreedWithoutUndoLeaveTheHistory) {
  auto window = NewWindow();
  TKyObject record;
  auto* added = window->AddObject(std::make_unique<TRecordBox>(window.get(), 0, &record));
  auto* other = AddBox(*window, 40, 0, 45, 5);
  window->UndoStack().Push(added, nullptr, KyUndoAdded, nullptr, -1, u"Add");
  window->UndoStack().Push(other, nullptr, KyUndoAdded, nullptr, -1, u"Add");
  ASSERT_EQ(window->UndoStack().EntryCount(), 2);

  // With the last argument false the box is freed at once, so its pointer must not be used after
  // this call. Its history entry has to go too, or a later undo would reach a freed object.
  EXPECT_EQ(window->DeleteObjectsLinkedTo(&record, nullptr, true, false), 1);
  ASSERT_EQ(window->UndoStack().EntryCount(), 1);
  EXPECT_EQ(window->UndoStack().Entries().front().Object, other);
  window->UndoLastGroup();  // undoes the other box's addition, never the freed one's
  EXPECT_TRUE(window->UndoStack().IsEmpty());
}

TEST(CommandsTest, ExtractedObjectsLeaveTheListAlive) {
  auto window = NewWindow();
  TPokeObject* a = AddBox(*window, 0, 0, 5, 5);
  TPokeObject* b = AddBox(*window, 10, 0, 15, 5);
  TPokeObject* c = AddBox(*window, 20, 0, 25, 5);
  const int alive = TCountedPoke::Alive();
  TGroup group(window.get());
  group.Add(a, true);
  group.Add(c, true);
  // Extracting hands the objects over without destroying them: the count of live boxes is
  // unchanged, and the test has to delete the two itself.
  window->ExtractObjects(group);
  EXPECT_EQ(ListOf(window->Objects()), (std::vector<TScreenObject*>{b}));
  EXPECT_EQ(TCountedPoke::Alive(), alive);
  EXPECT_EQ(a->ListPosition, -1);
  // The group still points to both boxes, so it is emptied before they are deleted.
  group.Clear();
  delete a;
  delete c;
}

// Case is ignored, so "bus_2" blocks "Bus_2" and the next free name is "Bus_3". A text that is not
// found gives the index where it would be inserted: "Aa" 0, "Zz" 4, past the end. Numbers compare
// as text, so "Bus_15" falls between "Bus_1" and "bus_2", at 2.
TEST(CommandsTest, UniqueNamesSkipTheFormsInTheSortedList) {
  const std::vector<std::string> sorted{"Alpha", "Bus_1", "bus_2", "Zed"};
  EXPECT_EQ(TNWin::UniqueName("Bus", sorted), "Bus_3");
  EXPECT_EQ(TNWin::UniqueName("Gen", sorted), "Gen_1");
  struct TCase {
    const char* Text;
    bool Found;
    int Index;
  };
  for (const TCase c : {TCase{"alpha", true, 0}, {"ZED", true, 3}, {"Bus_1", true, 1}, {"Aa", false, 0},
                        {"Zz", false, 4}, {"Bus_15", false, 2}}) {
    int index = -1;
    EXPECT_EQ(TNWin::FindInSortedList(c.Text, sorted, index), c.Found) << c.Text;
    EXPECT_EQ(index, c.Index) << c.Text;
  }
}

TEST(CommandsTest, OpenDialogOpensTheCurrentLinesOptionsOnlyInEditStates) {
  auto window = NewWindow();
  TLine* line = AddLine(*window, {{0, 0}, {10, 0}});
  TPokeObject* box = AddBox(*window, 20, 20, 30, 30);
  std::vector<TLine*> opened;
  SetKyLineOptionsOpener([&opened](TLine& l) {
    opened.push_back(&l);
    return true;
  });
  struct Case {
    TScreenObject* current;
    int mode;
    std::size_t opens;
  };
  // The opener runs for a selected line outside run mode. A box or an empty selection opens
  // nothing in the idle mode either.
  const Case cases[] = {{line, KyObjectModeIdle, 1}, {line, 9, 1}, {line, KyOnelineRunMode, 0}, {box, KyObjectModeIdle, 0},
                        {nullptr, KyObjectModeIdle, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    opened.clear();
    window->Selection().Clear();
    if (c.current) {
      c.current->Mode = static_cast<std::uint8_t>(c.mode);
      window->Selection().Add(c.current, true);
    }
    window->RunMenuCommand(TNWin::CmdOpenDialog);
    EXPECT_EQ(opened.size(), c.opens);
    if (c.opens) {
      EXPECT_EQ(opened.front(), line);
    }
  }
  // The opener writes to a local vector, so it is removed before that vector goes.
  SetKyLineOptionsOpener(nullptr);
}

}  // namespace ky::commands_test
