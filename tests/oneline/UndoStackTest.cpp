// The undo stack: its memory budget (nothing kept at 0, whole groups trimmed only when a
// group closes, limits beyond 32 bits), popping by group, a replaced object taking over its
// references, and the records that put old values back.
#include <gtest/gtest.h>

#include "OnelineTestSupport.h"
#include "oneline/Polyline.h"
#include "oneline/Shapes.h"
#include "oneline/TextObject.h"

namespace ky::undo_test {

using namespace ky::oneline_test;

// An object that counts as 300000 bytes on the stack (360000 with the stack's margin).
class TBigPoke : public TCountedPoke {
 public:
  using TCountedPoke::TCountedPoke;
  std::int64_t GetInstanceSize() const override { return 300000; }
};

TPokeObject* AddBig(TNWin& window) {
  return window.AddObject(std::make_unique<TBigPoke>(&window, 0, 0));
}

// A record that counts its destruction.
class TCountedRecord : public TUndoFormatGeneric {
 public:
  explicit TCountedRecord(int& freed) : TUndoFormatGeneric(nullptr), freed_(freed) {}
  ~TCountedRecord() override { ++freed_; }
  bool Undo(TScreenObject*&, std::string&) override { return true; }

 private:
  int& freed_;
};

TEST(UndoStackTest, LimitZeroKeepsNothingAndFreesADeletedObjectAtOnce) {
  TUndoLimit limit(0);
  auto window = NewWindow();
  TPokeObject* box = AddBox(*window, 0, 0, 1, 1);
  const int alive = TCountedPoke::Alive();
  window->DeleteObject(box, true, true);
  EXPECT_EQ(TCountedPoke::Alive(), alive - 1);
  EXPECT_TRUE(window->UndoStack().IsEmpty());

  int freed = 0;
  TPokeObject* other = AddBox(*window, 0, 0, 1, 1);
  EXPECT_EQ(window->UndoStack().Push(other, nullptr, KyUndoFormat,
                                     std::make_unique<TCountedRecord>(freed), -1, u""),
            -1);
  EXPECT_EQ(freed, 1);
  EXPECT_EQ(window->UndoStack().Push(other, nullptr, KyUndoRemoved, nullptr, -1, u""), -1);
  EXPECT_EQ(other->ListPosition, KyListMarkNotKept);
}

// Three groups of big objects under a 1 MB budget: the second pushes the first out; the
// third, larger than the budget on its own, is kept while open and goes when it closes.
TEST(UndoStackTest, ClosingAGroupTrimsWholeGroupsFromTheOldEnd) {
  TUndoLimit limit(1);
  auto window = NewWindow();
  const int alive = TCountedPoke::Alive();
  auto deleteGroup = [&window](int n) {
    std::vector<TPokeObject*> objects;
    for (int i = 0; i < n; ++i) objects.push_back(AddBig(*window));
    window->BeginUndoGroup();
    for (TPokeObject* o : objects) window->DeleteObject(o, false, true);
  };
  deleteGroup(2);
  window->EndUndoGroup();
  EXPECT_EQ(window->UndoStack().EntryCount(), 2);
  deleteGroup(2);
  window->EndUndoGroup();
  EXPECT_EQ(window->UndoStack().EntryCount(), 2);
  EXPECT_EQ(TCountedPoke::Alive(), alive + 2);
  deleteGroup(4);
  EXPECT_EQ(window->UndoStack().EntryCount(), 6);  // open: never trimmed
  EXPECT_GT(window->UndoStack().TotalSize(), window->UndoStack().GetMemoryLimit());
  window->EndUndoGroup();
  EXPECT_TRUE(window->UndoStack().IsEmpty());
  EXPECT_EQ(window->UndoStack().TotalSize(), 0);
  EXPECT_EQ(TCountedPoke::Alive(), alive);
}

TEST(UndoStackTest, LimitsBeyondThirtyTwoBitsKeepTheirEntries) {
  for (int megabytes : {2047, 2048, 4096, 100000}) {
    TUndoLimit limit(megabytes);
    auto window = NewWindow();
    window->DeleteObject(AddBig(*window), false, true);
    EXPECT_EQ(window->UndoStack().EntryCount(), 1) << megabytes;
    EXPECT_EQ(window->UndoStack().GetMemoryLimit(), std::int64_t{megabytes} << 20);
  }
}

TEST(UndoStackTest, PopTakesOnlyTheNewestGroup) {
  TUndoLimit limit(50);
  auto window = NewWindow();
  TUndoStack& stack = window->UndoStack();
  TScreenObject* object = nullptr;
  std::unique_ptr<TUndoFormatGeneric> payload;
  std::int32_t group = -1;
  EXPECT_EQ(stack.Pop(object, group, payload), 0);
  EXPECT_EQ(object, nullptr);

  TPokeObject* box = AddBox(*window, 0, 0, 1, 1);
  for (std::int32_t id : {4, 5, 5}) stack.Push(box, nullptr, KyUndoAdded, nullptr, id, u"Move");
  EXPECT_EQ(stack.TopGroupSize(), 2);
  EXPECT_EQ(stack.TopDescription(), u"Move");
  group = 4;
  EXPECT_EQ(stack.Pop(object, group, payload), 0);
  group = -1;
  EXPECT_EQ(stack.Pop(object, group, payload), KyUndoAdded);
  EXPECT_EQ(group, 5);
  EXPECT_EQ(stack.Pop(object, group, payload), KyUndoAdded);
  EXPECT_EQ(stack.Pop(object, group, payload), 0);
  EXPECT_EQ(stack.TopGroupSize(), 1);
}

// A removed object replaced by its copy: the stack's entries, its anchor and its followers
// all move to the copy, which the undo hands back.
TEST(UndoStackTest, AReplacedObjectHandsItsReferencesToItsCopy) {
  TUndoLimit limit(50);
  auto window = NewWindow();
  TPokeObject* anchor = AddBox(*window, 0, 0, 1, 1);
  TPokeObject* old = AddBox(*window, 5, 5, 6, 6);
  TPokeObject* follower = AddBox(*window, 8, 8, 9, 9);
  old->AttachToAnchor(anchor, true);
  follower->AttachToAnchor(old, true);
  TUndoStack& stack = window->UndoStack();
  const std::int32_t group = stack.Push(old, nullptr, KyUndoFormat, old->CreateMoveUndo(), -1, u"");

  window->Objects().Remove(old, false);
  std::unique_ptr<TScreenObject> copy = old->CreateCopy();
  TScreenObject* replacement = copy.release();
  stack.Push(replacement, old, KyUndoRemoved, nullptr, group, u"");
  for (const TUndoStackRec& entry : stack.Entries()) EXPECT_EQ(entry.Object, replacement);
  EXPECT_EQ(replacement->GetAnchorObject(), anchor);
  EXPECT_EQ(anchor->GetAnchoredList(), std::vector<TScreenObject*>{replacement});
  EXPECT_EQ(replacement->GetAnchoredList(), std::vector<TScreenObject*>{follower});
  EXPECT_EQ(follower->GetAnchorObject(), replacement);
  delete old;  // nothing refers to it any more

  TScreenObject* object = nullptr;
  std::unique_ptr<TUndoFormatGeneric> payload;
  std::int32_t id = -1;
  EXPECT_EQ(stack.Pop(object, id, payload), KyUndoRemoved);
  EXPECT_EQ(object, replacement);
  window->Objects().Add(object, false);
  anchor->MoveTo(false, false, 1, 0);
  EXPECT_EQ(replacement->X, 6);  // it follows its anchor
}

// Each record puts its old value back; a record of a field refuses an object of another class.
TEST(UndoStackTest, RecordsPutTheOldValueBack) {
  auto window = NewWindow();
  TPokeObject* box = AddBox(*window, 0, 0, 4, 4);
  TScreenLayer* roads = window->FindLayer("Roads", true);
  box->Layers = {roads};
  box->Color = 5;
  box->DeviceNumber = 12;
  box->Orientation = 3;
  box->AuxiliaryID = "A7";

  std::vector<std::unique_ptr<TUndoFormatGeneric>> records;
  records.push_back(std::make_unique<TUndoFormatInteger>(window.get(), KyFormatColor, 5));
  records.push_back(std::make_unique<TUndoFormatBoolean>(window.get(), KyFormatImmobilized, false));
  records.push_back(std::make_unique<TUndoFormatString>(window.get(), KyFormatLayer, "roads"));
  records.push_back(box->CreateMoveUndo());
  records.push_back(std::make_unique<TUndoFormatGenericNonChar<TPokeObject, std::int32_t>>(
      window.get(), *box, &TPokeObject::DeviceNumber));
  records.push_back(std::make_unique<TUndoFormatStringNonChar<TScreenObject>>(
      window.get(), *box, &TScreenObject::AuxiliaryID));

  window->UndoRecording = false;
  box->Color = 9;
  box->Layers = {window->DefaultLayer()};
  box->MoveTo(false, false, 50, 50);
  box->Orientation = 0;
  box->DeviceNumber = 99;
  box->AuxiliaryID = "B";
  box->Immobilized = true;
  for (auto& record : records) {
    TScreenObject* object = box;
    std::string error;
    EXPECT_TRUE(record->Undo(object, error)) << error;
  }
  EXPECT_EQ(box->Color, 5);
  EXPECT_FALSE(box->Immobilized);
  EXPECT_EQ(box->GetLayer(0), roads);
  EXPECT_EQ(box->X, 0);
  EXPECT_EQ(box->XMAX, 4);
  EXPECT_EQ(box->Orientation, 3);
  EXPECT_EQ(box->DeviceNumber, 12);
  EXPECT_EQ(box->AuxiliaryID, "A7");
  EXPECT_EQ(records[5]->GetMemorySize(), box->GetInstanceSize() + 2);

  TMultiplePokeObject group(window.get(), KyObjectModeIdle, 0, 0);
  TScreenObject* other = &group;
  std::string error;
  EXPECT_FALSE(records[4]->Undo(other, error));
  EXPECT_EQ(error, "Invalid class type");
}

// A format change through the format kinds records the old value in the open undo group.
TEST(UndoStackTest, FormatChangesJoinTheOpenGroup) {
  TUndoLimit limit(50);
  auto window = NewWindow();
  TPokeObject* box = AddBox(*window, 0, 0, 4, 4);
  window->BeginNamedUndoGroup(u"Format");
  box->SetFormatInteger(0, KyFormatThickness);
  box->SetFormatInteger(0x00FF00, KyFormatFillColor);
  window->EndUndoGroup();
  EXPECT_EQ(box->Thickness, 1);  // never below the least thickness
  EXPECT_EQ(window->UndoStack().TopGroupSize(), 2);
  EXPECT_EQ(window->UndoStack().TopDescription(), u"Format");
  TScreenObject* object = nullptr;
  std::unique_ptr<TUndoFormatGeneric> payload;
  std::int32_t id = -1;
  ASSERT_EQ(window->UndoStack().Pop(object, id, payload), KyUndoFormat);
  window->UndoRecording = false;
  std::string error;
  ASSERT_TRUE(payload->Undo(object, error));
  EXPECT_EQ(box->FillColor, -1);
}

// What a press and drag changed comes back by one undo: a shape's size, a text's turn and
// size, a polyline's vertex moved, inserted or deleted.
TEST(UndoStackTest, TheMoveRecordsPutBackSizesTurnsAndVertexEdits) {
  TUndoLimit limit(50);
  auto window = NewWindow();
  auto undo = [](std::unique_ptr<TUndoFormatGeneric> record, TScreenObject* object) {
    std::string error;
    EXPECT_TRUE(record->Undo(object, error)) << error;
  };
  window->UndoRecording = false;
  auto* box = window->AddObject(std::make_unique<TRectangleObject>(window.get(), KyObjectModeIdle, 10, 10, 4, 6, 1, 6));
  std::unique_ptr<TUndoFormatGeneric> record = box->CreateMoveUndo();
  box->MoveTo(false, false, 30, 30);
  box->SetScaledWidth(20);
  box->SetScaledHeight(1);
  undo(std::move(record), box);
  EXPECT_EQ(box->X, 10);
  EXPECT_EQ(box->GetScaledWidth(), 6);
  EXPECT_EQ(box->GetScaledHeight(), 4);

  auto* text = window->AddObject(std::make_unique<TTextObject>(window.get(), KyObjectModeIdle, 5, 5, "Caption"));
  const std::uint16_t size = text->FontSize;
  record = text->CreateMoveUndo();
  text->SetRotation(45);
  text->FontSize = static_cast<std::uint16_t>(size * 2);
  undo(std::move(record), text);
  EXPECT_EQ(text->Rotation, 0);
  EXPECT_FALSE(text->Corners.has_value());
  EXPECT_EQ(text->FontSize, size);

  auto* line = window->AddObject(std::make_unique<TLine>(window.get(), KyObjectModeIdle, 0, 1, 0));
  line->AddPoint(10, 50);
  line->AddPoint(90, 50);
  line->ActiveHandle = 1;
  line->GrabbedVertex = 1;
  record = line->CreateMoveUndo();
  line->Vertices[1] = TLinePoint{90, 80};
  undo(std::move(record), line);
  EXPECT_EQ(line->Vertices[1], (TLinePoint{90, 50}));

  // A Ctrl click on the line inserts a vertex, one on the vertex deletes it; each comes back.
  window->UndoRecording = true;
  line->ActiveHandle = 0;
  line->GrabbedVertex = -1;
  const auto ctrlClick = [&](double x, double y) {
    window->BeginUndoGroup();
    line->MouseDown(TKyMouseButton::Left, KyCtrlKey, window->XToPixel(x), window->YToPixel(y));
    window->EndUndoGroup();
  };
  ctrlClick(50, 50);
  ASSERT_EQ(line->VertexCount(), 3);
  window->UndoLastGroup();
  EXPECT_EQ(line->VertexCount(), 2);
  line->AddPoint(90, 10);
  ctrlClick(90, 50);
  ASSERT_EQ(line->VertexCount(), 2);
  window->UndoLastGroup();
  ASSERT_EQ(line->VertexCount(), 3);
  EXPECT_EQ(line->Vertices[1], (TLinePoint{90, 50}));
}

}  // namespace ky::undo_test
