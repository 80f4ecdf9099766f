// The window's commands on the selection and on the object list: undoing and discarding
// undo groups, removing, deleting and cutting objects, merging and splitting background
// lines, snapping, selecting all, saved selections, unlinked objects, layer moves and the
// unique names of sorted lists.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>

#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "oneline/GroupObject.h"
#include "oneline/OnelineWindow.h"
#include "oneline/Polyline.h"
#include "oneline/UndoStack.h"
#include "ui/MessageSink.h"
#include "ui/ProgressWindow.h"

namespace ky {

// Hands out a reference to one process-wide flag, so an answer given in one window holds for all
// of them. DeleteSelection sets it on the third answer, and UndoLastGroup borrows it for the
// length of an undo.
bool& OnelineAlwaysDeleteObjectsOnly() {
  static bool always = false;
  return always;
}

// Applies to cuts only: when set, DeleteSelection asks nothing and leaves the records alone if the
// objects go to the clipboard, while a plain delete still asks.
bool OnlyCutCopyDisplayObjects = false;

namespace {

// Marks of the removal walk.
constexpr std::int32_t kMarkToRemove = 99;

std::string Upper(std::string_view text) {
  std::string s(text);
  // The cast matters: toupper is undefined for negative values, which a plain char can hold for
  // bytes above 127.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Lists searched by FindInSortedList must be sorted by this upper-case order. It differs from a
// lower-case one for characters between the two alphabets: "_" comes after "Z" here, but would
// come before "z".
int CompareNoCase(std::string_view a, std::string_view b) {
  const std::string ua = Upper(a);
  const std::string ub = Upper(b);
  return ua < ub ? -1 : (ua > ub ? 1 : 0);
}

// Hands every entry of the newest group to the visitor, newest first.
template <class F>
void PopNewestUndoGroup(TUndoStack& stack, F&& visit) {
  // Lives outside the loop so that every Pop of the walk gets the same variable; a null object
  // from Pop ends the walk.
  std::int32_t group = -1;
  for (;;) {
    TScreenObject* object = nullptr;
    std::unique_ptr<TUndoFormatGeneric> payload;
    const std::uint8_t kind = stack.Pop(object, group, payload);
    if (!object) return;
    // The payload passes to the visitor, so one that the visitor does not use is freed as soon as
    // the visitor returns.
    visit(kind, object, std::move(payload));
  }
}

// Holds the installed question. While it is empty, DeleteSelection asks through
// AskDeleteThroughSink instead.
TOnelineDeleteQuestion& DeleteQuestion() {
  static TOnelineDeleteQuestion question;
  return question;
}

// The answer is the index of the button, so the order of the captions is part of the contract with
// DeleteSelection: 0 deletes records too, 1 deletes objects only, 2 does the same and stops later
// questions. An empty result means that nothing is deleted.
std::optional<int> AskDeleteThroughSink() {
  TKyThreeOptionRequest request;
  request.Caption = GetBmcText("DeleteConfirm", "KYS_BMC_ConfirmDeleteCaption");
  request.Message = GetMsgText("DeleteConfirm", "KYS_Msg_DeleteObjectsAndRecords") +
                    GetBmcText("DeleteConfirm", "KYS_BMC_SelectOneOption");
  request.ButtonCaptions[0] = GetBmcText("DeleteConfirm", "KYS_BMC_DeleteObjectsAndRecords");
  request.ButtonCaptions[1] = GetBmcText("DeleteConfirm", "KYS_BMC_DeleteObjectsOnly");
  request.ButtonCaptions[2] = GetBmcText("DeleteConfirm", "KYS_BMC_AlwaysDeleteObjectsOnly");
  return KyThreeOptionDlg(request);
}

}  // namespace

void SetOnelineDeleteQuestion(TOnelineDeleteQuestion question) { DeleteQuestion() = std::move(question); }

// ---------------------------------------------------------------------------------------
// Undo groups

void TNWin::UndoLastGroup() {
  // An undo while an object is being drawn drops the drawing: nothing of it is left to undo.
  if (CancelVertexDrawing()) {
    // The drawing's own undo groups are already gone here; going on to the pop below would undo an
    // older action as well.
    ResetDrawingTool();
    RequestRepaint();
    return;
  }
  // The selection serves below as the collection of objects to delete, so anything still selected
  // by the user would be deleted with them.
  selection_->Clear();
  bool& always = OnelineAlwaysDeleteObjectsOnly();
  const bool savedAlways = always;
  // Keeps the DeleteSelection call below from asking and from deleting case records; the user's
  // own setting comes back at the end.
  always = true;
  const bool recording = UndoRecording;
  std::vector<TScreenObject*> noted;
  // A long undo shows its progress: one step for each record after the first.
  constexpr int kUndoProgressFrom = 200;
  // With 201 entries this is 200 and no progress shows; with 202 it is 201, and the window gets
  // exactly 201 steps because the first entry does not step.
  const int following = undoStack_->TopGroupSize() - 1;
  std::optional<TKyProgress> progress;
  if (following > kUndoProgressFrom) progress.emplace(u"Undo", u"Please wait while the undo completes.", following);
  bool first = true;
  PopNewestUndoGroup(*undoStack_, [&](std::uint8_t kind, TScreenObject* object,
                                      std::unique_ptr<TUndoFormatGeneric> payload) {
    if (progress && !first) progress->StepBy(1);
    first = false;
    if (kind == KyUndoRemoved) {
      // Recording is off while the object goes back into the list, so the undo does not record
      // itself as a new action. The same object returns, since a recorded removal keeps it alive
      // in its entry.
      UndoRecording = false;
      objects_->Add(object, false);
      object->Detached = false;
      object->MakeAuxiliaryIDUnique();
      UndoRecording = recording;
      // An object can occur in several entries of one group; noting it once means it is linked
      // once.
      if (std::find(noted.begin(), noted.end(), object) == noted.end()) noted.push_back(object);
    } else if (kind == KyUndoAdded) {
      // Only collected here and deleted after the walk, because an unrecorded removal also calls
      // Forget on the very stack being popped.
      selection_->Add(object, true);
    } else if (payload) {
      UndoRecording = false;
      // From here on the code works with target rather than object, and skips the entry's
      // follow-up work if Undo fails or leaves target null.
      TScreenObject* target = object;
      std::string error;
      if (payload->Undo(target, error) && target) {
        if (dynamic_cast<TMultiplePokeObject*>(target)) target->MakeAuxiliaryIDUnique();
        if (auto* poke = dynamic_cast<TPokeObject*>(target)) poke->SetPokeRegion();
        if (std::find(noted.begin(), noted.end(), target) == noted.end()) noted.push_back(target);
      }
      UndoRecording = recording;
    }
  });
  // Linking waits until the whole group is undone, and objects that are not in the window's list
  // are passed over.
  for (TScreenObject* object : noted)
    if (objects_->FindRecord(object)) object->LinkObject();
  if (!selection_->IsEmpty()) {
    // Objects the undone action had added go again, without a question.
    UndoRecording = false;
    // True leaves the clipboard as it is. With recording off, RemoveObjects frees these objects
    // instead of pushing a new removal entry.
    DeleteSelection(true);
    UndoRecording = recording;
  }
  selection_->Clear();
  always = savedAlways;
  // Must follow both the re-adding and the deletion, as the lists are rebuilt from the objects
  // present now and those held by removal entries.
  RebuildAnchoredLists();
  Modified = true;
  RequestRepaint();
}

// Drops the newest group without undoing it. Objects that were added or changed stay in the window
// and lose only their entry; removed ones exist only through theirs and are freed.
void TNWin::DiscardLastUndoGroup() {
  PopNewestUndoGroup(*undoStack_, [](std::uint8_t kind, TScreenObject* object,
                                     std::unique_ptr<TUndoFormatGeneric> /*payload*/) {
    // A removed object belongs to its entry.
    if (kind != KyUndoRemoved) return;
    object->ReleaseAnchored(true, false);
    object->Detached = true;
    delete object;
  });
}

// ---------------------------------------------------------------------------------------
// Drawing vertex by vertex

void TNWin::BeginVertexDrawing(std::unique_ptr<TScreenObject> object) {
  if (!object) return;
  selection_->Clear();
  BeginUndoGroup();
  // Remembered so that DropDrawnObject can find this group, and those recorded after it, if the
  // drawing is abandoned.
  DrawingUndoGroup = UndoGroupId;
  TScreenObject* drawn = AddObject(std::move(object));
  EndUndoGroup();
  // This mode together with being the current selection is what ObjectBeingDrawn recognizes; no
  // separate pointer to the drawing is kept.
  drawn->SetMode(KyObjectModeResizing);
  selection_->SelectOnly(drawn);
  // Presses go to the object being drawn rather than select.
  ClickSelects = false;
}

TScreenObject* TNWin::ObjectBeingDrawn() const {
  TScreenObject* current = selection_->Current();
  return current && current->Mode == KyObjectModeResizing ? current : nullptr;
}

// Settles the drawing: a line with fewer than two vertices is dropped, and so is a line that acts
// on completion when its SetDisplayOptions returns false. Otherwise the object and its undo groups
// stay. The caller must not use the object afterwards, since it may have been deleted.
void TNWin::EndVertexDrawing(TScreenObject& object) {
  object.EndEdit();
  const TScreenObject* line = object.DrawingLine();
  auto* acting = dynamic_cast<TLine*>(&object);
  if (line && line->VertexCount() < 2)
    DropDrawnObject(object);
  else if (acting && acting->ActsOnCompletion() && !acting->SetDisplayOptions(0))
    DropDrawnObject(object);
  else
    DrawingUndoGroup = -1;
}

void TNWin::DropDrawnObject(TScreenObject& object) {
  const bool recording = UndoRecording;
  UndoRecording = false;
  // Groups are numbered upwards: every group from the drawing's own on belongs to it.
  const auto& entries = undoStack_->Entries();
  // With the drawing begun in group 12 and entries of groups 10, 12 and 13 on the stack, 13 and 12
  // are discarded and 10 remains. A value of -1 discards nothing.
  while (DrawingUndoGroup >= 0 && !entries.empty() && entries.back().GroupId >= DrawingUndoGroup)
    DiscardLastUndoGroup();
  DrawingUndoGroup = -1;
  DeleteObject(&object, true, false);
  UndoRecording = recording;
  ClickSelects = true;
}

bool TNWin::CancelVertexDrawing() {
  TScreenObject* drawn = ObjectBeingDrawn();
  if (!drawn) return false;
  DropDrawnObject(*drawn);
  return true;
}

// ---------------------------------------------------------------------------------------
// Removing objects

void TNWin::RemoveObjects(TGroup& group) {
  // ListPosition doubles as position index and removal mark. Old positions must be gone first,
  // because only objects at -1 receive the mark below.
  objects_->ResetPositionIndex();
  const bool recording = UndoRecording;
  if (recording) {
    BeginUndoGroup();
    group.ForEach([&](TScreenObject* o) {
      undoStack_->Push(o, nullptr, KyUndoRemoved, nullptr, UndoGroupId, UndoGroupText);
    });
  }
  group.ForEach([](TScreenObject* o) {
    // An object that already carries another mark, such as KyListMarkNotKept, keeps it, because
    // that mark decides below that it is freed even when recording.
    if (o->ListPosition == -1) o->ListPosition = kMarkToRemove;
  });
  // The marks now carry the set. Clearing the group first also keeps it from holding pointers to
  // objects deleted in the walk.
  group.Clear();
  for (TScreenLListRec* link = objects_->First(); link;) {
    TScreenObject* o = link->Item;
    const std::int32_t mark = o ? o->ListPosition : -1;
    if (mark != kMarkToRemove && mark != KyListMarkNotKept) {
      link = link->Next;
      continue;
    }
    link = objects_->UnlinkRecord(link);
    selection_->Remove(o, false);
    o->ListPosition = -1;
    // Ownership is decided here: a recorded removal leaves the object to its undo entry, while any
    // other removal must take it out of the history before it is freed.
    if (mark == KyListMarkNotKept || !recording) {
      undoStack_->Forget(o);
      o->ReleaseAnchored(true, false);
      o->Detached = true;
      delete o;
    }
  }
  Modified = true;
  if (recording) EndUndoGroup();
}

// Takes the objects off the window's list without deleting or recording them, and leaves the
// selection alone. The group still points at them, so the caller decides what becomes of them.
void TNWin::ExtractObjects(TGroup& group) {
  objects_->ResetPositionIndex();
  group.ForEach([](TScreenObject* o) { o->ListPosition = kMarkToRemove; });
  for (TScreenLListRec* link = objects_->First(); link;) {
    if (link->Item && link->Item->ListPosition == kMarkToRemove)
      link = objects_->UnlinkRecord(link);
    else
      link = link->Next;
  }
  // A leftover 99 would later read as a list position or as a removal mark.
  group.ForEach([](TScreenObject* o) { o->ListPosition = -1; });
  Modified = true;
}

int TNWin::DeleteObjectsLinkedTo(const TKyObject* record, const TScreenObject* except, bool fromSelection,
                                 bool withUndo) {
  if (!record) return 0;
  // Both the record's address and its exact class must match for an object to count as showing it.
  const TKyObjectClass* cls = &record->Class();
  const auto shows = [&](const TScreenObject* o) {
    return o && o != except && o->GetLinkedObject() == record && o->GetLinkObjectClass() == cls;
  };
  // The symbols are taken first: deleting one may take others off the list with it (the
  // objects anchored to it), and a symbol no longer listed is not reached again.
  std::vector<TScreenObject*> symbols;
  objects_->ForEach([&](TScreenObject* o) {
    if (shows(o)) symbols.push_back(o);
  });
  // Looked up by address alone: a symbol that went with another is not touched.
  const auto listed = [&](const TScreenObject* o) {
    for (const TScreenLListRec* link = objects_->First(); link; link = link->Next)
      if (link->Item == o) return true;
    return false;
  };
  // Counts only the symbols deleted by this loop; anchored objects that go along with one are not
  // included.
  int deleted = 0;
  for (TScreenObject* o : symbols)
    if (listed(o)) {
      DeleteObject(o, fromSelection, withUndo);
      ++deleted;
    }
  // Symbols the history keeps (removed, or deleted with undo) forget the record.
  for (const TUndoStackRec& entry : undoStack_->Entries())
    if (shows(entry.Object)) entry.Object->LinkedObject = nullptr;
  if (deleted > 0) NotifySelectionChanged(0);
  return deleted;
}

void TNWin::DeleteSelection(bool withoutCopy) {
  if (selection_->IsEmpty()) return;
  // Done before the question, so that case objects among the anchored ones also count in deciding
  // whether to ask.
  selection_->AddAnchoredObjects(false);
  bool deleteRecords = false;
  const bool onlyObjects = OnelineAlwaysDeleteObjectsOnly() || (OnlyCutCopyDisplayObjects && !withoutCopy);
  if (!onlyObjects && SelectionHasCaseObjects(*selection_)) {
    const std::optional<int> answer = DeleteQuestion() ? DeleteQuestion()() : AskDeleteThroughSink();
    if (!answer) return;  // Cancel, or no user to answer
    deleteRecords = *answer == 0;
    if (*answer == 2) OnelineAlwaysDeleteObjectsOnly() = true;
  }
  CutGroup(*selection_, withoutCopy, deleteRecords);
}

void TNWin::CutGroup(TGroup& group, bool withoutCopy, bool deleteRecords) {
  if (group.IsEmpty()) return;
  BeginUndoGroup();
  // The copy comes first because the steps below remove the records and objects it is made from.
  // Clipboard extras are written only when the records are deleted too.
  if (!withoutCopy) CopyToClipboard(group, deleteRecords);
  if (deleteRecords) DeleteLinkedRecords(group);
  BeforeDeleteObjects(group, deleteRecords);
  RemoveObjects(group);
  group.Clear();
  EndUndoGroup();
  // Objects still in the window may have shown a deleted record, so all links are resolved anew
  // once the removal is complete.
  if (deleteRecords) RelinkAllObjects();
  NotifySelectionChanged(0);
  RequestRepaint();
}

// ---------------------------------------------------------------------------------------
// Lines

void TNWin::MergeBackgroundLines() {
  if (selection_->Count() != 2) return;
  auto* first = dynamic_cast<TLine*>(selection_->First()->Item);
  auto* second = dynamic_cast<TLine*>(selection_->Last()->Item);
  if (!first || !second || first->Vertices.empty() || second->Vertices.empty()) return;
  const TLinePoint& s1 = first->Vertices.front();
  const TLinePoint& e1 = first->Vertices.back();
  const TLinePoint& s2 = second->Vertices.front();
  const TLinePoint& e2 = second->Vertices.back();
  // The distances are start to start, start to end, end to start and end to end. The smallest
  // picks the joint, and on a tie the earlier one wins.
  const double d[4] = {std::hypot(s1.X - s2.X, s1.Y - s2.Y), std::hypot(s1.X - e2.X, s1.Y - e2.Y),
                       std::hypot(e1.X - s2.X, e1.Y - s2.Y), std::hypot(e1.X - e2.X, e1.Y - e2.Y)};
  int best = 0;
  for (int i = 1; i < 4; ++i)
    if (d[i] < d[best]) best = i;
  // Copies are reversed and joined, so the original lines stay intact for the undo entry that will
  // hold them.
  std::vector<TLinePoint> a = first->Vertices;
  std::vector<TLinePoint> b = second->Vertices;
  std::vector<TLinePoint> joined;
  switch (best) {
    // For a first line A-B and a second C-D with A nearest to C, the result is B, A, C, D. Both
    // points of the joint are kept, even if they coincide.
    case 0: std::reverse(a.begin(), a.end()); joined = a; joined.insert(joined.end(), b.begin(), b.end()); break;
    case 1: joined = b; joined.insert(joined.end(), a.begin(), a.end()); break;
    case 2: joined = a; joined.insert(joined.end(), b.begin(), b.end()); break;
    default: std::reverse(b.begin(), b.end()); joined = a; joined.insert(joined.end(), b.begin(), b.end()); break;
  }
  // The merged line starts as a copy of the first selected line, so whatever the copy carries
  // besides vertices comes from that line, not from the second.
  std::unique_ptr<TScreenObject> copy = first->CreateCopy();
  auto* merged = dynamic_cast<TLine*>(copy.get());
  if (!merged) return;
  merged->Vertices = std::move(joined);
  merged->SetPokeRegion();
  BeginNamedUndoGroup(GetBmcText("OnelineCommands", "KYS_BMC_UndoMergeBackgroundLines"));
  AddObject(std::move(copy));
  selection_->Add(merged, true);
  TGroup old(this);
  old.Add(first, false);
  old.Add(second, false);
  selection_->Remove(first, false);
  selection_->Remove(second, false);
  RemoveObjects(old);
  EndUndoGroup();
  NotifySelectionChanged(0);
  RequestRepaint();
}

void TNWin::OpenSelectedLineDialog() {
  auto* line = dynamic_cast<TLine*>(selection_->Current());
  if (!line) return;
  if (line->Mode == KyObjectModeIdle || line->Mode == 9) {
    line->SetDisplayOptions(0);
    Refresh();
    NotifySelectionChanged(0);
  } else if (line->Mode == KyOnelineRunMode) {
    SetCursor(TOnelineCursor::Default);
    line->RunModeRightClick(0);
  }
}

void TNWin::SplitBackgroundLine() {
  auto* line = dynamic_cast<TLine*>(selection_->Current());
  if (!line || line->DrawingInProgress || line->SplitVertex < 0) return;
  const int count = line->VertexCount();
  // A split at the last vertex would leave a second part of one point.
  if (line->SplitVertex >= count - 1) return;
  std::vector<TLinePoint> points = line->Vertices;
  const int split = line->SplitVertex;
  if (split < 1) return;  // a split at the first vertex leaves a one-point line
  auto makePart = [&](int from, int to) {
    std::unique_ptr<TScreenObject> copy = line->CreateCopy();
    auto* part = dynamic_cast<TLine*>(copy.get());
    // The upper bound is inclusive, hence the + 1. Five vertices split at 2 give 0 to 2 and 2 to
    // 4: both parts contain the split vertex, so no gap opens between them.
    part->Vertices.assign(points.begin() + from, points.begin() + to + 1);
    part->SplitVertex = -1;
    part->SetPokeRegion();
    return copy;
  };
  std::unique_ptr<TScreenObject> firstPart = makePart(0, split);
  std::unique_ptr<TScreenObject> secondPart = makePart(split, count - 1);
  if (!firstPart || !secondPart) return;
  BeginNamedUndoGroup(GetBmcText("OnelineCommands", "KYS_BMC_UndoBackgroundLineSplit"));
  TScreenObject* a = AddObject(std::move(firstPart));
  TScreenObject* b = AddObject(std::move(secondPart));
  TGroup old(this);
  old.Add(line, false);
  selection_->Remove(line, false);
  RemoveObjects(old);
  selection_->Add(a, true);
  (void)b;
  EndUndoGroup();
  Modified = true;
  NotifySelectionChanged(0);
  RequestRepaint();
}

// ---------------------------------------------------------------------------------------
// Selection

void TNWin::SnapSelectionToGrid() {
  const bool was = SnapToGrid;
  // Forced on for the length of the command, so it also works for a user who has grid snapping
  // turned off.
  SnapToGrid = true;
  selection_->ForEach([](TScreenObject* o) { o->SnapToGrid(); });
  SnapToGrid = was;
  RequestRepaint();
}

void TNWin::SelectAll() {
  selection_->Clear();
  objects_->ForEach([&](TScreenObject* o) { selection_->Add(o, false); });
  objects_->ResetPositionIndex();
}

void TNWin::RestoreSelection() {
  if (savedSelections_ <= 0) return;
  const bool notices = selection_->NotifyMainWindow;
  selection_->NotifyMainWindow = false;
  selection_->Clear();
  objects_->ForEach([&](TScreenObject* o) {
    // Every object must pop its flag, selected or not, so that all flag stacks keep the same depth
    // for the next saved selection.
    if (o->PopFlagStack()) selection_->Add(o, true);
  });
  selection_->NotifyMainWindow = notices;
  NotifySelectionChanged(3);
  --savedSelections_;
}

int TNWin::CountUnlinkable(const TKyObject* filter) {
  const bool was = Relinking;
  Relinking = true;
  int count = 0;
  objects_->ForEach([&](TScreenObject* o) {
    // LinkObject is an attempt and not a mere query, so counting can link objects that were
    // unlinked before.
    if (o->IsSupplementalDataLink() || o->LinkObject()) return;
    if (filter && !o->MeetsFilter(filter, false)) return;
    ++count;
  });
  Relinking = was;
  return count;
}

int TNWin::DeleteUnlinkedObjects(const TKyObject* filter) {
  return DeleteUnlinkedObjectsWhere(
      [filter](const TScreenObject& o) { return !filter || o.MeetsFilter(filter, false); });
}

int TNWin::DeleteUnlinkedObjectsOfClass(const TKyObjectClass& cls) {
  return DeleteUnlinkedObjectsWhere([&cls](const TScreenObject& o) { return o.Class().InheritsFrom(cls); });
}

int TNWin::DeleteUnlinkedObjectsWhere(const std::function<bool(const TScreenObject&)>& candidate) {
  RelinkEnabled = false;
  Relinking = true;
  int removed = 0;
  for (TScreenLListRec* link = objects_->First(); link;) {
    TScreenObject* o = link->Item;
    // The candidate test runs only for objects that could not be linked; the others stay, whatever
    // the filter or class says.
    if (o->IsSupplementalDataLink() || o->LinkObject() || !candidate(*o)) {
      link = link->Next;
      continue;
    }
    link = objects_->UnlinkRecord(link);
    selection_->Remove(o, false);
    o->ReleaseAnchored(true, false);
    o->Detached = true;
    delete o;
    ++removed;
  }
  EndRelink();
  RelinkEnabled = true;
  // These deletions cannot be undone, and the whole undo history goes with them. When nothing was
  // removed, the history stays.
  if (removed > 0) {
    // Freed objects may not stay on the undo stack.
    undoStack_->Clear();
    Modified = true;
  }
  return removed;
}

void TNWin::MoveObjectsToDefaultLayer(std::string_view layerName) {
  TScreenLayer* fallback = DefaultLayer();
  if (!fallback) return;
  objects_->ForEach([&](TScreenObject* o) {
    if (!o->SupportsFormatKind(KyFormatLayer)) return;
    const TScreenLayer* layer = o->GetLayer(0);
    if (layer && CompareNoCase(layer->Name, layerName) == 0) o->SetLayer(0, fallback);
  });
}

// ---------------------------------------------------------------------------------------
// Sorted lists

bool TNWin::FindInSortedList(std::string_view text, const std::vector<std::string>& sorted, int& index) {
  // On true, index is a match, though with equal entries not necessarily the first; on false, it
  // is where the text has to be inserted to keep the order.
  const int count = static_cast<int>(sorted.size());
  if (count == 0) {
    index = 0;
    return false;
  }
  // Testing the ends first answers a text that belongs at the end with one comparison, and leaves
  // the search only texts strictly between the first and last entries.
  const int last = CompareNoCase(text, sorted.back());
  if (last == 0) {
    index = count - 1;
    return true;
  }
  if (last > 0) {
    index = count;
    return false;
  }
  const int first = CompareNoCase(text, sorted.front());
  if (first <= 0) {
    index = 0;
    return first == 0;
  }
  int low = 0, high = count - 1;
  while (low <= high) {
    const int mid = (low + high) / 2;
    const int c = CompareNoCase(sorted[static_cast<std::size_t>(mid)], text);
    if (c == 0) {
      index = mid;
      return true;
    }
    if (c < 0)
      low = mid + 1;
    else
      high = mid - 1;
  }
  // Searching {A, C, E} for D moves low to 2 past C, then high to 1 before E; low is 2, the place
  // between C and E.
  index = low;
  return false;
}

// The number is always added, even if the base itself is free: with "Bus_1" and "BUS_2" taken,
// "Bus" gives "Bus_3". The name is not entered into the list, so a caller that needs several must
// insert each one, in order, before asking again.
std::string TNWin::UniqueName(const std::string& base, const std::vector<std::string>& sorted) {
  for (int n = 1;; ++n) {
    std::string name = base + "_" + std::to_string(n);
    int index = 0;
    if (!FindInSortedList(name, sorted, index)) return name;
  }
}

}  // namespace ky
