/*
 * Builds, runs and takes down a diagram window: its objects, layers, selection, undo groups, pixel
 * scales, menus and the notices to its observers. The view's edges and the drawing size feed the
 * pixel transforms, so code that changes them calls UpdateScales before it converts a coordinate.
 * Work that belongs to the surrounding program goes out through replaceable hooks kept in
 * function-local statics. Observer lists are copied before they are walked, so that a callee may
 * add or remove itself. Case changes arrive on worker threads and come in through a responder that
 * the window can cut off.
 */
#include "oneline/OnelineWindow.h"
#include "oneline/HitIndex.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>

#include "foundation/CaptionLookup.h"
#include "foundation/KyEvent.h"
#include "foundation/NumericHelpers.h"
#include "foundation/StringClass.h"
#include "objects/KyLabels.h"
#include "objects/KyObjectText.h"
#include "oneline/DisplayObjectCondition.h"
#include "oneline/FormatCopy.h"
#include "oneline/GroupObject.h"
#include "oneline/WindowListeners.h"
#include "oneline/OnelineRecord.h"
#include "oneline/PokeObject.h"
#include "oneline/Polyline.h"
#include "oneline/TextBox.h"
#include "ui/MessageSink.h"
#include "ui/NotAvailable.h"

namespace ky {

namespace {

// A static inside a function is built at the first call, so a listener may be added while other
// static objects are still being set up.
std::vector<IKyOnelineWindowListener*>& Listeners() {
  static std::vector<IKyOnelineWindowListener*> listeners;
  return listeners;
}

struct TMainThreadCall {
  std::mutex Lock;
  TOnelineMainThreadCall Call;
};

TMainThreadCall& MainThreadCall() {
  static TMainThreadCall call;
  return call;
}

void PostToMainThread(std::function<void()> work) {
  // The hook is copied under the lock and run outside it, so it may itself use functions that take
  // the lock. With no hook installed the work is dropped.
  TOnelineMainThreadCall call;
  {
    std::lock_guard<std::mutex> guard(MainThreadCall().Lock);
    call = MainThreadCall().Call;
  }
  if (call) call(std::move(work));
}

// The folder for cached files of the user (the XDG cache folder).
std::string UserCacheFolder() {
  // A variable that is set but empty counts as unset. HOME=/home/u gives "/home/u/.cache", and
  // with neither variable the result is empty.
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg) return xdg;
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.cache";
  return {};
}

TOnelineMenuItem MenuItem(const char* key, int command) {
  TOnelineMenuItem item;
  item.CaptionKey = key;
  item.Caption = GetPmiText("BasicScreenObj", key);
  item.Command = command;
  return item;
}

TOnelineShapefileRecordViewer& ShapefileRecordViewer() {
  static TOnelineShapefileRecordViewer viewer;
  return viewer;
}

TOnelineSelectionMenuAddition& SelectionMenuAddition() {
  static TOnelineSelectionMenuAddition addition;
  return addition;
}

TOnelineObjectMenu& ObjectMenuHook() {
  static TOnelineObjectMenu menu;
  return menu;
}

}  // namespace

TOnelineMenuItem OnelineMenuItem(const char* key, int command) { return MenuItem(key, command); }

void AddOnelineWindowListener(IKyOnelineWindowListener* listener) {
  auto& list = Listeners();
  // Null is ignored and a listener added twice is still told once.
  if (listener && std::find(list.begin(), list.end(), listener) == list.end()) list.push_back(listener);
}

void RemoveOnelineWindowListener(IKyOnelineWindowListener* listener) {
  auto& list = Listeners();
  list.erase(std::remove(list.begin(), list.end(), listener), list.end());
}

void SetOnelineMainThreadCall(TOnelineMainThreadCall call) {
  std::lock_guard<std::mutex> guard(MainThreadCall().Lock);
  MainThreadCall().Call = std::move(call);
}

bool OnelineMainThreadCallInstalled() {
  std::lock_guard<std::mutex> guard(MainThreadCall().Lock);
  return static_cast<bool>(MainThreadCall().Call);
}

namespace {

TOnelineAlignmentDialog& AlignmentDialog() {
  static TOnelineAlignmentDialog dialog;
  return dialog;
}

// A menu command of the window's menus that this build does not have.
void TellNotAvailable(const char* captionKey) { KyShowNotAvailable(GetPmiText("BasicScreenObj", captionKey)); }

}  // namespace

void SetOnelineAlignmentDialog(TOnelineAlignmentDialog dialog) { AlignmentDialog() = std::move(dialog); }
bool OnelineAlignmentDialogInstalled() { return static_cast<bool>(AlignmentDialog()); }

TOnelineFormatDialog& FormatDialog() {
  static TOnelineFormatDialog dialog;
  return dialog;
}
void SetOnelineFormatDialog(TOnelineFormatDialog dialog) { FormatDialog() = std::move(dialog); }
bool OnelineFormatDialogInstalled() { return static_cast<bool>(FormatDialog()); }

void TNWin::FormatSelection() { FormatSelectionOnPage(0); }
void TNWin::FormatSelectionOnPage(int page) {
  // Outside edit mode nothing happens, not even the notice that the dialog is missing.
  if (!IsEditMode()) return;
  if (FormatDialog()) FormatDialog()(*this, page);
  else TellNotAvailable("KYS_PMI_FormatSelection");
}
void TNWin::AddFieldsAroundSelection() { TellNotAvailable("KYS_PMI_AddNewFieldsaroundSelection"); }
void TNWin::ApplyDefaultDrawValues() { TellNotAvailable("KYS_PMI_ApplyDefaultDrawValues"); }
namespace {

TOnelineSelectedFieldCommand& SelectedFieldCommand() {
  static TOnelineSelectedFieldCommand command;
  return command;
}

}  // namespace

void SetOnelineSelectedFieldCommand(TOnelineSelectedFieldCommand command) { SelectedFieldCommand() = std::move(command); }

void TNWin::SetSelectedFieldToYes() {
  if (SelectedFieldCommand())
    SelectedFieldCommand()(*this);
  else
    TellNotAvailable("KYS_PMI_SetSelectedFieldtoYES");
}
void TNWin::MeasureLength() {
  // Anything but a measuring line as the current object leaves the command without effect.
  if (const auto* line = dynamic_cast<const TMeasureLine*>(Selection().Current()))
    KyShowMessage(UTF8ToWide(line->GetLengthText()), false);
}

void TNWin::AlignSelection() {
  if (AlignmentDialog()) AlignmentDialog()(*this);
  else TellNotAvailable("KYS_PMI_AlignGroupObjects");
}

// ---------------------------------------------------------------------------------------
// The change-event responder: called on worker threads, it only passes the repaint to the
// main thread, where the window may be gone by then.

class TNWin::TResponder : public IKyEventResponder,
                          public std::enable_shared_from_this<TNWin::TResponder> {
 public:
  explicit TResponder(TNWin* window) : window_(window) {}

  void HandleEvent(const std::shared_ptr<IKyEvent>& event) override {
    // The category is compared first, then the type and kind, so other events cost no post to the
    // main thread.
    if (!event || event->GetCategory() != 1) return;
    const auto* change = dynamic_cast<const IKyPSChangeEvent*>(event.get());
    if (!change || change->GetKind() != TKyPSChangeEvent::kCaseDataChanged) return;
    // The posted work holds a shared pointer to the responder, not to the window. The responder
    // therefore outlives the window if need be, and Repaint finds out whether the window is still
    // there.
    PostToMainThread([self = shared_from_this()] { self->Repaint(); });
  }

  // On the main thread.
  void Repaint() {
    TNWin* window = nullptr;
    {
      // The lock covers just the copy of the pointer. Held during the repaint, it would deadlock
      // if an observer closed the window, because the destructor calls Detach on this same mutex.
      std::lock_guard<std::mutex> guard(lock_);
      window = window_;
    }
    if (window) window->RequestRepaint();
  }

  void Detach() {
    std::lock_guard<std::mutex> guard(lock_);
    // Repaints that are already posted find null from here on and do nothing.
    window_ = nullptr;
  }

 private:
  std::mutex lock_;
  TNWin* window_;
};

// ---------------------------------------------------------------------------------------
// Life

TNWin::TNWin(const std::array<float, 4>& baseExtent, TKyGenericDataModel* caseModel)
    : caseModel_(caseModel) {
  // 1. The window's own lists and texts, the base window's extent.
  DeferDrawing = true;
  UserNotices = true;
  HandleColors = {0xC0C0C0, 0xFFFFFF, 0, 0xFFFFFF, 0x00FF00};
  FileName.clear();
  WindowText.clear();
  thumbnailView_ = std::make_unique<TThumbNailView>();
  EqualScale = true;
  BaseExtent = baseExtent;
  LoadFactor = 1.0;
  displayModel_ = CreateDisplayModel();
  // 2. The view and the grid.
  xMin_ = 0;
  xMax_ = 100;
  yMin_ = 0;
  yMax_ = 100;
  LeftMarginFactor = 0;
  BottomMarginFactor = 0;
  MapProjection = 3;
  MapProjectionUsed = false;
  ShowLonLat = true;
  GridX = 1.0F;
  GridY = 1.0F;
  GridEveryX = 1;
  GridEveryY = 1;
  GridColor = 0xC8C8C8;
  // 3. Objects and undo.
  objects_ = std::make_unique<TScreenLList>(this);
  undoStack_ = std::make_unique<TUndoStack>(100000, false);
  UndoGroupId = -1;
  UndoGroupText.clear();
  UndoNesting = 0;
  UndoRecording = true;
  // 4. The selection and the frame times.
  selection_ = std::make_unique<TGroup>(this);
  FrameTimes.fill(0);
  NominalFrameRate = 8.0F;
  SymbolDrawFactor = 0.15F;
  // 5. Menus, print options, draw buckets, the drawing size.
  BuildSelectionMenu();
  printOptions_ = std::make_unique<TPrintOptions>();
  for (auto& bucket : DrawBuckets) bucket.clear();
  // SetDrawWidth works out the scales at once and needs the edges from step 2. Unless the pixel
  // size is frozen, 100 units on 100000 pixels make 0.001 units per pixel, and the bottom comes
  // out as 100 - 100000 * 0.001 = 0.
  SetDrawWidth(100000);
  SetDrawHeight(100000);
  // 6. The layers, with "Default Layer".
  layers_ = std::make_unique<TScreenLayerList>();
  // DefaultLayer finds this layer by its name, and LayerByNameOrDefault falls back on it.
  layers_->Add(TScreenLayer::NewPlain(std::string(KyDefaultLayerName), this));
  // 7. Animated flows, the cache folder, the highlight.
  AnimateFlows = false;
  AnimationLevel = -1;
  AnimationStepMs = 100;
  CacheFolder = UserCacheFolder();
  HighlightOn = false;
  HighlightAlpha = 180;
  // 8. The other menus and the edit switches.
  BuildObjectMenu();
  BuildMeasureMenu();
  BuildExtraMenu1();
  BuildExtraMenu2();
  RelinkEnabled = true;
  ClickSelects = true;
  DoubleClickEdits = true;
  // 9. The last-display record.
  lastDisplay_ = std::make_unique<TNWinLastDisplay>(*this, 0);
  // 10. The window answers the case's change events.
  responder_ = std::make_shared<TResponder>(this);
  // The number is the category that HandleEvent accepts. Registering comes this late because an
  // event may arrive from a worker thread as soon as the responder is known.
  if (auto dispatcher = GetEventDispatcher()) dispatcher->AddResponder(responder_, {1});
  // 11. A display object condition that the program deletes is dropped first.
  conditionListener_ = KyDisplayObjectConditions().AddDeletionListener(
      [this](TDisplayObjectCondition& condition) { ForgetCondition(&condition); });
}

TNWin::~TNWin() {
  // The objects go below: no editor is told of their end any more.
  inPlaceEditor_ = nullptr;
  // Undone early: the listener captured this window, and a condition deleted later would call into
  // freed memory.
  KyDisplayObjectConditions().RemoveDeletionListener(conditionListener_);
  if (responder_) {
    if (auto dispatcher = GetEventDispatcher()) dispatcher->RemoveResponder(responder_);
    // Leaving the dispatcher stops new events, and Detach deals with repaints already on their way
    // to the main thread. Both are needed.
    responder_->Detach();
  }
  const std::vector<IKyOnelineWindowListener*> listeners = Listeners();
  // Listeners are told while the objects, layers and selection still exist, so they can look at
  // the window one last time.
  for (IKyOnelineWindowListener* listener : listeners) listener->OnelineWindowClosing(*this);

  keyIndex_.reset();
  caseModel_ = nullptr;
  HighlightCondition = nullptr;
  DisplayFilter = nullptr;
  for (auto& bucket : DrawBuckets) bucket.clear();
  selection_->NotifyMainWindow = false;
  selection_.reset();
  // Anchors between objects go first, also of the members of groups and of the objects the
  // undo stack keeps, so that no object's destruction reaches one already freed.
  auto release = [](TScreenObject* o) {
    o->ReleaseAnchored(true, false);
    if (const auto* group = dynamic_cast<const TMultiplePokeObject*>(o)) {
      std::vector<TScreenObject*> members;
      group->CollectMembers(nullptr, members, 0);
      for (TScreenObject* m : members) m->ReleaseAnchored(true, false);
    }
  };
  objects_->ForEach(release);
  for (const TUndoStackRec& entry : undoStack_->Entries())
    if (entry.Kind == KyUndoRemoved && entry.Object) release(entry.Object);
  undoStack_.reset();
  LinkSymbols.clear();
  // The layers go after the objects, which ask their layer whether it is shown.
  objects_.reset();
  printOptions_.reset();
  thumbnailView_.reset();
  layers_.reset();
  displayModel_.reset();
  dBaseTables_.clear();
  lastDisplay_.reset();
}

TOnelineHitIndex& TNWin::HitIndex() const {
  // Built at the first request, so a window that is not hit-tested carries no index.
  if (!hitIndex_) hitIndex_ = std::make_unique<TOnelineHitIndex>();
  return *hitIndex_;
}

std::unique_ptr<TNWinDataModel> TNWin::CreateDisplayModel() {
  return std::make_unique<TNWinDataModel>(this);
}

TKyDataModel* TNWin::GetCaseModel() const { return dynamic_cast<TKyDataModel*>(caseModel_); }

TNWinDataModel* TNWin::GetDisplayModel() const { return displayModel_.get(); }

// ---------------------------------------------------------------------------------------
// Objects

TScreenLListRec* TNWin::DeleteObject(TScreenObject* object, bool fromSelection, bool withUndo) {
  if (!object) return nullptr;
  // The caller says whether the selection may still hold the object. A pointer left there would
  // dangle once the object is deleted.
  if (fromSelection) selection_->Remove(object, true);
  TScreenLListRec* link = objects_->FindRecord(object);
  if (!link) return nullptr;
  // Told before the unlinking, while the object is alive and still on the diagram.
  NotifyOnelineObjectRemoved(*this, *object);
  // The following record is returned so that a caller can delete while it walks the list. Null
  // means the end of the list, but also that the object was null or not in it.
  TScreenLListRec* next = objects_->UnlinkRecord(link);
  Modified = true;
  if (withUndo) {
    BeginUndoGroup();
    // The position serves as a reply slot: it starts at -1, and the value KyListMarkNotKept after
    // the push says that the stack did not take the object over.
    object->ListPosition = -1;
    undoStack_->Push(object, nullptr, KyUndoRemoved, nullptr, UndoGroupId, UndoGroupText);
    // Must be read before EndUndoGroup, because closing the outermost group trims the stack and an
    // object taken over may be freed there.
    const bool kept = object->ListPosition != KyListMarkNotKept;
    EndUndoGroup();
    if (kept) return next;
  }
  // Reached when the object is really to be deleted. Undo entries and the list of ungrouped
  // members must drop their pointers first, or they would refer to freed memory.
  undoStack_->Forget(object);
  std::erase(ungroupedMembers_, object);
  object->Detached = true;
  delete object;
  return next;
}

bool TNWin::RemembersUngroupedMembers() const {
  int onDiagram = 0;
  for (TScreenObject* member : ungroupedMembers_) {
    // A remembered member may have been taken off the diagram since. Just those still in the list
    // count, and a group needs two.
    if (objects_->FindRecord(member)) ++onDiagram;
  }
  return onDiagram >= 2;
}

bool TNWin::Regroup() {
  std::vector<TScreenObject*> members;
  for (TScreenObject* member : ungroupedMembers_)
    if (objects_->FindRecord(member)) members.push_back(member);
  if (members.size() < 2) return false;
  // The first member replaces the present selection and the others join it, so nothing selected
  // earlier slips into the new group.
  selection_->SelectOnlyNoRedraw(members.front());
  for (std::size_t i = 1; i < members.size(); ++i) selection_->Add(members[i], true);
  // If grouping fails the remembered members stay, and the command can be tried again.
  if (!selection_->GroupSelection()) return false;
  ungroupedMembers_.clear();
  return true;
}

// ---------------------------------------------------------------------------------------
// Modes

void TNWin::SetMode(int mode) {
  // Saved selections are dropped on entering run mode. Setting run mode again while in it leaves
  // them alone.
  if (mode == KyOnelineRunMode && Mode != KyOnelineRunMode) ResetSelectionStack();
  Mode = mode;
  objects_->ForEach([mode](TScreenObject* o) {
    o->SetMode(mode);
    o->ApplyDisplayFilters();
  });
}

void TNWin::ApplyDisplayFilters() {
  objects_->ForEach([](TScreenObject* o) { o->ApplyDisplayFilters(); });
}

void TNWin::ForgetCondition(const IKyOnelineCondition* condition) {
  if (!condition) return;
  // Conditions are compared by address and not read. A pointer kept beyond this would refer to a
  // condition about to be deleted.
  if (DisplayFilter == condition) DisplayFilter = nullptr;
  if (HighlightCondition == condition) HighlightCondition = nullptr;
}

void TNWin::SetView(int mode, double xMin, double xMax, double yMin, double yMax, float leftMargin,
                    float bottomMargin, const std::array<float, 4>& baseExtent) {
  BaseExtent = baseExtent;
  LeftMarginFactor = leftMargin;
  BottomMarginFactor = bottomMargin;
  // The edges are stored together and the scales worked out once, where the single setters would
  // do so after each edge. With EqualScale yMin_ is stored too, but GetViewYMin does not look at
  // it.
  xMin_ = xMin;
  xMax_ = xMax;
  yMin_ = yMin;
  yMax_ = yMax;
  UpdateScales();
  SetMode(mode);
}

void TNWin::PushSelectionFlags() {
  // Objects outside the selection get an entry as well, which keeps the flag stacks equally deep.
  // The second pass then marks the selected ones at the top.
  objects_->ForEach([](TScreenObject* o) { o->PushFlagStack(); });
  selection_->ForEach([](TScreenObject* o) { o->SetFlagStackTop(true); });
  ++savedSelections_;
}

void TNWin::ResetSelectionStack() {
  savedSelections_ = 0;
  objects_->ForEach([](TScreenObject* o) { o->FlagStack = 0; });
}

// ---------------------------------------------------------------------------------------
// Undo groups

void TNWin::BeginUndoGroup() {
  // Only the outermost call takes a new id, so nested commands undo as one. A command that opens a
  // group and deletes three objects makes one group, since each DeleteObject finds the nesting
  // already at 1.
  if (UndoNesting == 0) UndoGroupId = undoStack_->NewGroupId();
  ++UndoNesting;
}

void TNWin::BeginNamedUndoGroup(const std::u16string& text) {
  UndoGroupText = text;
  BeginUndoGroup();
}

void TNWin::EndUndoGroup() {
  // A closing call without an opening one is ignored, so the count cannot go below zero.
  if (UndoNesting <= 0) return;
  if (--UndoNesting > 0) return;
  UndoGroupId = -1;
  UndoGroupText.clear();
  // The stack is trimmed when the outermost group closes, not by the nested calls in between.
  undoStack_->Trim();
}

void TNWin::AddUndoRecord(TScreenObject* object, std::uint8_t kind,
                          std::unique_ptr<TUndoFormatGeneric> payload) {
  // With recording off the payload is destroyed with the call. DeleteObject does not come through
  // here: its withUndo argument decides instead.
  if (!UndoRecording) return;
  undoStack_->Push(object, nullptr, kind, std::move(payload), UndoGroupId, UndoGroupText);
}

// ---------------------------------------------------------------------------------------
// Layers

TScreenLayer* TNWin::DefaultLayer() const {
  // Gives null while the layer list does not exist, as in the early steps of the constructor.
  return layers_ ? layers_->FindLayerByName(KyDefaultLayerName) : nullptr;
}

// Both look-ups match as the layer list keeps names apart: trimmed, without regard to case.
TScreenLayer* TNWin::FindLayer(std::string_view name, bool create) {
  TScreenLayer* found = layers_->FindLayerByName(name);
  if (found || !create) return found;
  // A new layer gets the trimmed name: " Bus " becomes "Bus". A blank name gives null even when
  // create is set, so callers must be ready for null.
  const std::string trimmed = TrimCopy(name);
  if (trimmed.empty()) return nullptr;
  return layers_->Add(TScreenLayer::NewPlain(trimmed, this));
}

std::vector<std::string> TNWin::LayerNames() const {
  std::vector<std::string> names;
  for (const auto& layer : layers_->Items()) names.push_back(layer->Name);
  // Sorts the copied names, which leaves the order of the layer list itself untouched.
  std::stable_sort(names.begin(), names.end(),
                   [](const std::string& a, const std::string& b) { return KyCompareTextNoCase(a, b) < 0; });
  return names;
}

TScreenLayer* TNWin::LayerByNameOrDefault(std::string_view name) const {
  TScreenLayer* found = layers_->FindLayerByName(name);
  return found ? found : DefaultLayer();
}

TScreenLayer* TNWin::LayerByZoomRange(double low, double high) const {
  TScreenLayer* found = nullptr;
  // The limits must match exactly, without tolerance. If several layers fit, the last one wins,
  // and null means that none did.
  for (const auto& layer : layers_->Items())
    if (layer->LowZoom == low && layer->HighZoom == high) found = layer.get();
  return found;
}

// ---------------------------------------------------------------------------------------
// View and pixels

void TNWin::UpdateScales() {
  // (Hit tests widen by pixels and zoomed sizes: a new scale is a hit change.)
  NoteOnelineHitChange();
  // A view of 100 units on 800 pixels gives 0.125 units per pixel, or 8 pixels per unit. With no
  // width both become 0, which avoids a division by zero. The x scale comes first because
  // GetViewYMin needs it when EqualScale is on.
  xUnitsPerPixel_ = drawWidth_ != 0 ? (xMax_ - xMin_) / drawWidth_ : 0;
  xPixelsPerUnit_ = xUnitsPerPixel_ != 0 ? 1 / xUnitsPerPixel_ : 0;
  if (EqualScale) {
    yUnitsPerPixel_ = xUnitsPerPixel_;
    yPixelsPerUnit_ = xPixelsPerUnit_;
  } else {
    yUnitsPerPixel_ = drawHeight_ != 0 ? (yMax_ - GetViewYMin()) / drawHeight_ : 0;
    yPixelsPerUnit_ = yUnitsPerPixel_ > 0 ? 1 / yUnitsPerPixel_ : 0;
  }
}

double TNWin::GetViewYMin() const {
  // With equal scales the bottom follows from the top, the drawing height and the x scale, and
  // yMin_ is not used: 100 - 600 * 0.125 = 25.
  return EqualScale ? yMax_ - drawHeight_ * xUnitsPerPixel_ : yMin_;
}

int TNWin::XToPixel(double x) const {
  // At 8 pixels per unit and an offset of 20, x = 50 in a view that starts at 0 lands on pixel
  // 420.
  return RoundHalfEvenToInt32((x - xMin_) * xPixelsPerUnit_ + XPixelOffset);
}

int TNWin::YToPixel(double y) const {
  // The bottom edge lands on YPixelOffset and higher points on smaller rows. With the bottom at
  // 25, 8 pixels per unit and an offset of 600, y = 50 gives (25 - 50) * 8 + 600 = 400.
  return RoundHalfEvenToInt32((GetViewYMin() - y) * yPixelsPerUnit_ + YPixelOffset);
}

// The inverse of XToPixel, apart from the rounding there: a coordinate sent both ways may come
// back up to half a pixel off.
double TNWin::PixelToX(int px) const { return (px - XPixelOffset) * xUnitsPerPixel_ + xMin_; }

double TNWin::PixelToY(int py) const {
  return GetViewYMin() + (YPixelOffset - py) * yUnitsPerPixel_;
}

TIntRect TNWin::WorldToPixelRect(double left, double bottom, double right, double top) const {
  TIntRect r{XToPixel(left), YToPixel(top), XToPixel(right), YToPixel(bottom)};
  // Corners given in reverse order still make a rectangle with Left <= Right and Top <= Bottom.
  if (r.Left > r.Right) std::swap(r.Left, r.Right);
  if (r.Top > r.Bottom) std::swap(r.Top, r.Bottom);
  return r;
}

void TNWin::SetXMin(double v) {
  xMin_ = v;
  UpdateScales();
}
void TNWin::SetXMax(double v) {
  xMax_ = v;
  UpdateScales();
}
void TNWin::SetYMin(double v) {
  // With equal scales the bottom is worked out, so a value set here would have no effect on the
  // view.
  if (EqualScale) return;
  yMin_ = v;
  UpdateScales();
}
void TNWin::SetYMax(double v) {
  yMax_ = v;
  UpdateScales();
}
void TNWin::SetDrawWidth(int v) {
  // A frozen pixel size also holds against UpdateDrawingArea, so resizing the window does not
  // change it.
  if (PixelSizeFrozen) return;
  drawWidth_ = v;
  UpdateScales();
}
void TNWin::SetDrawHeight(int v) {
  if (PixelSizeFrozen) return;
  drawHeight_ = v;
  UpdateScales();
}

double TNWin::SnapX(double x) const {
  if (!SnapToGrid || GridX <= 0 || xMax_ <= xMin_) return x;
  // Rounds to the nearest grid line: with a spacing of 5, x = 12 becomes 2.4, then 2, then 10. In
  // the default rounding mode a tie goes to the even line, so 12.5 also gives 10.
  return std::nearbyint(x / GridX) * GridX;
}

double TNWin::SnapY(double y) const {
  if (!SnapToGrid || GridY <= 0 || yMax_ <= GetViewYMin()) return y;
  return std::nearbyint(y / GridY) * GridY;
}

// ---------------------------------------------------------------------------------------
// Notices

void TNWin::AddObserver(IKyOnelineWindowObserver* observer) {
  if (observer && std::find(observers_.begin(), observers_.end(), observer) == observers_.end())
    observers_.push_back(observer);
}

void TNWin::RemoveObserver(IKyOnelineWindowObserver* observer) {
  observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

bool TNWin::UserInputPending() const {
  const auto observers = observers_;
  // Stops at the first observer that says yes, so later ones may not be asked.
  return std::any_of(observers.begin(), observers.end(),
                     [this](IKyOnelineWindowObserver* o) { return o->UserInputPending(*this); });
}

void TNWin::NotifySelectionChanged(int what) {
  const auto observers = observers_;
  for (IKyOnelineWindowObserver* o : observers) o->SelectionChanged(*this, what);
}

void TNWin::SetConditionalBlinkActive(bool active) {
  // Observers hear of a change and not of each call, so callers may set the same state repeatedly.
  if (active == conditionalBlink_) return;
  conditionalBlink_ = active;
  const auto observers = observers_;
  for (IKyOnelineWindowObserver* o : observers) o->ConditionalBlinkChanged(*this, active);
}

void TNWin::RequestRepaint() {
  const auto observers = observers_;
  for (IKyOnelineWindowObserver* o : observers) o->RepaintRequested(*this);
}

void TNWin::RepaintRect(const TIntRect& rect, bool flag) {
  const auto observers = observers_;
  for (IKyOnelineWindowObserver* o : observers) o->RepaintRect(*this, rect, flag);
}

void TNWin::ShowHintAt(const std::u16string& text, int px, int py) {
  if (!UserNotices) return;
  const auto observers = observers_;
  for (IKyOnelineWindowObserver* o : observers) o->ShowHint(*this, text, px, py);
}

void TNWin::CaptureMouse(bool capture) {
  const auto observers = observers_;
  for (IKyOnelineWindowObserver* o : observers) o->CaptureMouse(*this, capture);
}

void TNWin::SetCursor(TOnelineCursor cursor) {
  ScreenCursor = cursor;
  const auto observers = observers_;
  for (IKyOnelineWindowObserver* o : observers) o->SetCursor(*this, cursor);
}

void SetOnelineSelectionMenuAddition(TOnelineSelectionMenuAddition addition) {
  SelectionMenuAddition() = std::move(addition);
}

void SetOnelineObjectMenu(TOnelineObjectMenu menu) { ObjectMenuHook() = std::move(menu); }

bool ShowOnelineObjectMenu(TNWin& window, TScreenObject& object, int px, int py) {
  return ObjectMenuHook() && ObjectMenuHook()(window, object, px, py);
}

void TNWin::PopupSelectionMenu(int px, int py) {
  // Rebuilding drops the entries added for the last popup and resets what was hidden or disabled.
  // The order matters: first the standard entries, then their state, then the additions, and the
  // observers show the finished menu.
  BuildSelectionMenu();
  SelectionMenuPopup();
  if (const auto& append = SelectionMenuAddition().Append) append(*this, selectionMenu_);
  const auto observers = observers_;
  for (IKyOnelineWindowObserver* o : observers) o->PopupSelectionMenu(*this, px, py);
}

void TNWin::PopupObjectMenu(const std::vector<TOnelineMenuItem>& items, int px, int py) {
  const auto observers = observers_;
  for (IKyOnelineWindowObserver* o : observers) o->PopupObjectMenu(*this, items, px, py);
}

void TNWin::FinishInPlaceEdit() {
  // Kept in a local because an observer that ends the edit clears inPlaceEditor_ through
  // CloseInPlaceEditor.
  TTextBoxObject* box = inPlaceEditor_;
  if (!box) return;
  const auto observers = observers_;
  for (IKyOnelineWindowObserver* o : observers) o->FinishInPlaceEdit(*this, *box);
  // If no observer closed the editor, as in a window without any, the box is finished with the
  // lines it already has.
  if (inPlaceEditor_ == box) box->FinishTextEdit(box->Lines);
}

void TNWin::OpenInPlaceEditor(TTextBoxObject& box) {
  // An edit in another box is finished before this one replaces it. Opening the same box again
  // does not finish it.
  if (inPlaceEditor_ != &box) FinishInPlaceEdit();
  inPlaceEditor_ = &box;
  const auto observers = observers_;
  for (IKyOnelineWindowObserver* o : observers) o->StartInPlaceEdit(*this, box);
}

void TNWin::CloseInPlaceEditor(TTextBoxObject& box) {
  // A late call from a box that is not being edited must not close the editor of another.
  if (inPlaceEditor_ != &box) return;
  // Cleared before the observers are told, so one that calls FinishInPlaceEdit in return finds
  // nothing open.
  inPlaceEditor_ = nullptr;
  const auto observers = observers_;
  for (IKyOnelineWindowObserver* o : observers) o->EndInPlaceEdit(*this, box);
}

// ---------------------------------------------------------------------------------------
// Menus

void TNWin::BuildSelectionMenu() {
  selectionMenu_ = {
      MenuItem("KYS_PMI_FormatSelection", CmdFormatSelection),
      MenuItem("KYS_PMI_AddNewFieldsaroundSelection", CmdAddFieldsAroundSelection),
      MenuItem("KYS_PMI_ApplyDefaultDrawValues", CmdApplyDefaultDrawValues),
      MenuItem("KYS_PMI_CopyFormat", CmdCopyFormat),
      MenuItem("KYS_PMI_PasteFormat", CmdPasteFormat),
      MenuItem("KYS_PMI_MergeBackgroundLines", CmdMergeBackgroundLines),
      MenuItem("KYS_PMI_SetSelectedFieldtoYES", CmdSetSelectedFieldToYes),
      MenuItem("KYS_PMI_SnapSelectionToGrid", CmdSnapSelectionToGrid),
      MenuItem("KYS_PMI_AlignGroupObjects", CmdAlignGroupObjects),
  };
}

void TNWin::SelectionMenuPopup() {
  int lines = 0;
  selection_->ForEach([&lines](const TScreenObject* o) {
    if (o->IsLine()) ++lines;
  });
  const int count = selection_->Count();
  // Two lines and nothing else. Two lines with a text box give a count of 3 and do not qualify.
  const bool twoLines = count == 2 && lines == 2;
  for (TOnelineMenuItem& item : selectionMenu_) {
    switch (item.Command) {
      case CmdMergeBackgroundLines:
        // Merging is shown for three or more lines as well, but greyed out, since it works on
        // exactly two.
        item.Visible = lines >= 3 || twoLines;
        item.Enabled = twoLines;
        break;
      case CmdAlignGroupObjects:
        item.Visible = count > 1;
        break;
      case CmdPasteFormat:
        item.Enabled = FormatCopied();
        break;
      default:
        break;
    }
  }
}

void SetOnelineShapefileRecordViewer(TOnelineShapefileRecordViewer viewer) {
  ShapefileRecordViewer() = std::move(viewer);
}

void TNWin::ShowShapefileRecord() {
  if (selection_->Current() && ShapefileRecordViewer()) ShapefileRecordViewer()(*this);
}

void TNWin::BuildObjectMenu() {
  objectMenu_ = {MenuItem("KYS_PMI_OpenDialog", CmdOpenDialog),
                 MenuItem("KYS_PMI_SplitBackgroundLine", CmdSplitBackgroundLine)};
}

std::vector<TOnelineMenuItem> TNWin::ObjectMenu() const {
  // The object menu exists in edit mode; elsewhere the caller gets an empty list.
  if (!IsEditMode()) return {};
  return objectMenu_;
}

void TNWin::BuildMeasureMenu() { measureMenu_ = {MenuItem("KYS_PMI_MeasureLength", CmdMeasureLength)}; }

void TNWin::RunMenuCommand(TMenuCommand command) {
  switch (command) {
    case CmdFormatSelection: FormatSelection(); break;
    case CmdAddFieldsAroundSelection: AddFieldsAroundSelection(); break;
    case CmdApplyDefaultDrawValues: ApplyDefaultDrawValues(); break;
    case CmdCopyFormat: CopyFormat(); break;
    case CmdPasteFormat: PasteFormat(); break;
    case CmdMergeBackgroundLines: MergeBackgroundLines(); break;
    case CmdSetSelectedFieldToYes: SetSelectedFieldToYes(); break;
    case CmdSnapSelectionToGrid: SnapSelectionToGrid(); break;
    case CmdAlignGroupObjects: AlignSelection(); break;
    case CmdOpenDialog: OpenSelectedLineDialog(); break;
    case CmdSplitBackgroundLine: SplitBackgroundLine(); break;
    case CmdMeasureLength: MeasureLength(); break;
    // Opens the options of the current object alone, whatever else is selected, and does nothing
    // if that is not a poke object.
    case CmdOpenCurrentObjectDialog:
      if (auto* current = dynamic_cast<TPokeObject*>(selection_->Current())) current->SetDisplayOptions(0);
      break;
    case CmdShowShapefileFields: ShowShapefileRecord(); break;
    default:
      // Commands that the program added start at CmdFirstAddedCommand and go to its own handler. A
      // lower number not listed above is ignored.
      if (const auto& run = SelectionMenuAddition().Run; run && command >= CmdFirstAddedCommand) run(*this, command);
      break;
  }
}

// ---------------------------------------------------------------------------------------
// The format painter

void TNWin::CopyFormat() {
  if (selection_->IsEmpty()) return;
  KyCopiedFormat().CopyFrom(*selection_);
  NotifySelectionChanged(3);
}

void TNWin::PasteFormat() {
  if (selection_->IsEmpty() || !FormatCopied()) return;
  // A mask with all bits set pastes the whole format. PasteFormatMasked takes a narrower choice.
  PasteFormatMasked(0xFFFFFFFFu);
}

bool TNWin::PasteFormatMasked(std::uint32_t mask) {
  if (selection_->IsEmpty()) return false;
  // The group turns the changes to all selected objects into one undo step.
  BeginUndoGroup();
  const bool applied = KyCopiedFormat().PasteTo(*selection_, mask);
  EndUndoGroup();
  // If nothing was applied the diagram is not marked as modified and is not redrawn.
  if (applied) {
    Modified = true;
    Refresh();
    RepaintView();
  }
  return applied;
}

bool TNWin::FormatCopied() const { return KyCopiedFormat().HasFormat(); }

// ---------------------------------------------------------------------------------------
// Hooks and records

TNWin* TNWin::EndRelink() {
  Relinking = false;
  return this;
}

void TNWin::ResetAnimatedFlowOffsets() {
  objects_->ForEach([](TScreenObject* o) { o->ResetAnimatedFlowOffsets(); });
}

void TNWin::RelinkAllObjects() {
  // The flag stays on during the whole pass, so that code called from LinkObject can tell a full
  // relink from a single link.
  Relinking = true;
  objects_->ForEach([](TScreenObject* o) { o->LinkObject(); });
  EndRelink();
}

std::int16_t TNWin::FileCodeOfClass(const TKyObjectClass& cls, int formatIndex) const {
  return FileCodes().CodeOfClass(cls, formatIndex);
}

std::unique_ptr<TScreenObject> TNWin::CreateObjectFromStream(TOnelineReader& reader, std::int16_t code,
                                                             bool& cont) {
  // Stays true on each path that returns from here, the failed one included, so a caller must ask
  // the reader about failure. A null result alone may mean a window text or layer list that was
  // read properly.
  cont = true;
  if (code == KyOnelineCodeWindowText) {
    WindowText = reader.ShortString();
    return nullptr;
  }
  if (code == KyOnelineCodeLayerList) {
    layers_->ReadLayerList(reader, this);
    return nullptr;
  }
  const TOnelineFileCode* entry = FileCodes().FindCode(code);
  if (!entry || !entry->Reader) {
    // Records carry no length: past an unknown code nothing can be read reliably.
    reader.Fail("Unknown diagram record code " + std::to_string(code));
    return nullptr;
  }
  return entry->Reader(reader, *this);
}

void TNWin::WriteObjectRecord(TOnelineWriter& writer, TScreenObject& object, int formatIndex) {
  const std::int16_t code = FileCodeOfClass(object.Class(), formatIndex);
  // A class without a code in this format is left out completely. Writing its data without a code
  // would make the rest of the file unreadable.
  if (code == 0) return;
  writer.Int16(code);
  object.WriteToStream(writer, formatIndex);
}

}  // namespace ky

namespace ky {

namespace {

std::map<int, TOnelineObjectRemovedListener>& RemovalListeners() {
  static std::map<int, TOnelineObjectRemovedListener> listeners;
  return listeners;
}

}  // namespace

int AddOnelineObjectRemovedListener(TOnelineObjectRemovedListener listener) {
  static int next = 0;
  // Ids start at 1 and are not used again after a removal, so an old id cannot remove a newer
  // listener.
  RemovalListeners().emplace(++next, std::move(listener));
  return next;
}

void RemoveOnelineObjectRemovedListener(int id) { RemovalListeners().erase(id); }

void NotifyOnelineObjectRemoved(TNWin& window, TScreenObject& object) {
  // A listener may remove itself while it is told.
  const std::map<int, TOnelineObjectRemovedListener> listeners = RemovalListeners();
  // Listeners are called in the order they were added, as the map is sorted by id. One that an
  // earlier listener removes during the round is still called, because the round runs on the copy.
  for (const auto& [id, listener] : listeners) listener(window, object);
}

}  // namespace ky
