// TNWin: the diagram document of a window. It owns its screen objects in drawing order, its
// layers, its selection and its undo stack, keeps the view (extent, zoom, pixel transform),
// the window's switches and menus, and answers the case's change events. It is plain core
// state: the diagram widget of the front end shows it and forwards input to it, and hears of
// what it must do (repaint, show a hint, pop a menu, capture the mouse) through observers.
// What the main window heard as window messages (selection changed, zoom changed) reaches
// the observers as notices. Scripts, files and tests drive a window without a screen.
//
// Window classes (the case diagrams, the graph and clock windows) derive from TNWin and
// redefine its hooks; each has a file-code table (OnelineFileCodes.h) through which its
// object classes are read and written.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Geometry.h"
#include "foundation/KyStream.h"
#include "objects/KyDataModel.h"
#include "oneline/NWinDataModel.h"
#include "oneline/OnelineFileCodes.h"
#include "oneline/ScreenLayer.h"
#include "oneline/ScreenObject.h"
#include "oneline/ScreenObjectList.h"
#include "oneline/SelectionGroup.h"
#include "oneline/UndoStack.h"
#include "oneline/WindowRecords.h"

namespace ky {

class TKyCanvas;
class TNWin;
class TOnelineHitIndex;
class TPokeObject;
class TTextBoxObject;
class IKyEvent;
class TKyOutageBlinkingInfo;
class TKyPieChartGaugeStyleVector;
enum class TOnelineCursor : std::uint8_t;

// ---- Observers ----

// What a window tells the front end that shows it (every notice is on the main thread).
class IKyOnelineWindowObserver {
 public:
  virtual ~IKyOnelineWindowObserver() = default;
  // The selection changed (What 3: also after edits, band selection and format copy; 0:
  // after copies, cuts and deletes; 4: after zoom changes).
  virtual void SelectionChanged(TNWin& /*window*/, int /*what*/) {}
  virtual void RepaintRequested(TNWin& /*window*/) {}
  // Repaint a pixel rectangle (right and bottom outside).
  virtual void RepaintRect(TNWin& /*window*/, const TIntRect& /*rect*/, bool /*flag*/) {}
  virtual void ShowHint(TNWin& /*window*/, const std::u16string& /*text*/, int /*px*/, int /*py*/) {}
  // Pop the window's selection menu up at a client pixel.
  virtual void PopupSelectionMenu(TNWin& /*window*/, int /*px*/, int /*py*/) {}
  // An object's own pop-up menu at the client pixel; a chosen item runs its window command
  // once the mouse event that asked for the menu is over.
  virtual void PopupObjectMenu(TNWin& /*window*/, const std::vector<TOnelineMenuItem>& /*items*/, int /*px*/,
                               int /*py*/) {}
  virtual void CaptureMouse(TNWin& /*window*/, bool /*capture*/) {}
  virtual void SetCursor(TNWin& /*window*/, TOnelineCursor /*cursor*/) {}
  // The objects of the selection were copied: the front end puts their picture and the
  // marker block of the program's clipboard format on the system clipboard.
  virtual void ClipboardCopied(TNWin& /*window*/, const TGroup& /*selection*/) {}
  // Draw the target marker of a flight at a world point (radius in world units).
  virtual void DrawFlightTarget(TNWin& /*window*/, double /*x*/, double /*y*/, double /*radius*/,
                                std::int32_t /*colour*/) {}
  // Move the mouse cursor to a client pixel.
  virtual void MoveCursor(TNWin& /*window*/, int /*px*/, int /*py*/) {}
  // Run the end-of-navigation timer with the interval (milliseconds), or stop it (0).
  virtual void QuickNavigationTimer(TNWin& /*window*/, int /*intervalMs*/) {}
  // The conditional-blink flag changed (the blink timer runs while it or outage blinking is on).
  virtual void ConditionalBlinkChanged(TNWin& /*window*/, bool /*active*/) {}
  // A text box is edited in place: the front end lays its editor over the box's editor
  // rectangle with the box's lines and hands the edited lines back (FinishTextEdit) when the
  // editor loses focus.
  virtual void StartInPlaceEdit(TNWin& /*window*/, TTextBoxObject& /*box*/) {}
  // The edit must end now (another box starts one): the front end hands its editor's lines
  // back through the box's FinishTextEdit.
  virtual void FinishInPlaceEdit(TNWin& /*window*/, TTextBoxObject& /*box*/) {}
  // The box's edit is over (finished, or the box goes away): the editor closes, keeping
  // nothing.
  virtual void EndInPlaceEdit(TNWin& /*window*/, TTextBoxObject& /*box*/) {}
  // Whether the user pressed a key, turned the wheel or, while the view is dragged, moved the
  // mouse over the window since a long computation of the window began (the input not yet
  // delivered): the computation gives way.
  virtual bool UserInputPending(const TNWin& /*window*/) { return false; }
};

// Told when any window goes away, before it is freed (grid forms drop their references).
class IKyOnelineWindowListener {
 public:
  virtual ~IKyOnelineWindowListener() = default;
  virtual void OnelineWindowClosing(TNWin& window) = 0;
};
void AddOnelineWindowListener(IKyOnelineWindowListener* listener);
void RemoveOnelineWindowListener(IKyOnelineWindowListener* listener);

// The front end's way to run a call on the main thread (queued, not waited for). Change
// events arrive on worker threads; without an installed call their repaints are dropped
// (a window without a screen has nothing to repaint).
using TOnelineMainThreadCall = std::function<void(std::function<void()>)>;
void SetOnelineMainThreadCall(TOnelineMainThreadCall call);
// Whether the front end installed its call.
bool OnelineMainThreadCallInstalled();

// The alignment dialog of a window's selection (the front end installs it; without one the
// command says that it is not available).
using TOnelineAlignmentDialog = std::function<void(TNWin&)>;
void SetOnelineAlignmentDialog(TOnelineAlignmentDialog dialog);
bool OnelineAlignmentDialogInstalled();

// The format dialog of a window's selection, opened on a page (-1: the page shown last in
// this run); the front end installs it, without one the command says that it is not available.
using TOnelineFormatDialog = std::function<void(TNWin&, int page)>;
void SetOnelineFormatDialog(TOnelineFormatDialog dialog);
bool OnelineFormatDialogInstalled();

// A menu item of the diagram menus: its caption under the key, running the window command.
TOnelineMenuItem OnelineMenuItem(const char* key, int command);

// The question whether deleted objects that stand for case records take the records along:
// 0 yes, 1 the objects only, 2 the objects only and never ask again in this run; none
// cancels. The front end installs its dialog; without one the message sink's three-option
// question is asked.
using TOnelineDeleteQuestion = std::function<std::optional<int>()>;
void SetOnelineDeleteQuestion(TOnelineDeleteQuestion question);

// Items another part of the program appends to the selection menu at each popup, after the
// window's own: Append adds them (commands from TNWin::CmdFirstAddedCommand on) and may show
// or hide the window's items for the selection; Run runs one of its commands.
// The target marker of a flight, in world units: a dashed circle of the radius about the
// target, the corner brackets of the circumscribed square and a cross through the target,
// their arms an eighth of the radius. Segments are x1, y1, x2, y2.
struct TFlightTargetMarker {
  double X = 0, Y = 0, Radius = 0;
  std::vector<std::array<double, 4>> Brackets;
  std::vector<std::array<double, 4>> Cross;
};
TFlightTargetMarker FlightTargetMarker(double x, double y, double radius);

struct TOnelineSelectionMenuAddition {
  std::function<void(TNWin& window, std::vector<TOnelineMenuItem>& items)> Append;
  std::function<void(TNWin& window, int command)> Run;
};
void SetOnelineSelectionMenuAddition(TOnelineSelectionMenuAddition addition);

// The menu a right press shows on an object: in Edit mode on an idle object in place of its
// dialog, in Run mode before the object's own Run-mode handling (the case symbols install one
// for background lines, rectangles and ellipses of case diagrams); true when it showed one,
// false to let the dialog or the Run-mode handling go on.
using TOnelineObjectMenu = std::function<bool(TNWin& window, TScreenObject& object, int px, int py)>;
void SetOnelineObjectMenu(TOnelineObjectMenu menu);
bool ShowOnelineObjectMenu(TNWin& window, TScreenObject& object, int px, int py);

// Shows the shapefile record of the window's current object (the front end installs it).
using TOnelineShapefileRecordViewer = std::function<void(TNWin& window)>;
void SetOnelineShapefileRecordViewer(TOnelineShapefileRecordViewer viewer);

// A display object condition as the window applies it (the conditions themselves come with
// select by criteria).
class IKyOnelineCondition {
 public:
  virtual ~IKyOnelineCondition() = default;
  // With IgnoreOnlyVisible the condition's only-visible switch is held off for the test.
  virtual bool ObjectMeets(const TScreenObject& object, bool ignoreOnlyVisible) const = 0;
};

// A dBase table that objects drew their attributes from (the shapefile reader fills it).
class TOnelineDBaseTable {
 public:
  explicit TOnelineDBaseTable(std::string name) : Name(std::move(name)) {}
  std::string Name;
};

// The program's copied diagram objects, shared by every window: the objects stream in the
// file's record framing (window text, layers, one record per object), what the window class
// added, and the number of objects. A new copy replaces it.
struct TOnelineClipboardBuffer {
  std::unique_ptr<TKyMemoryStream> Objects;
  std::unique_ptr<TKyMemoryStream> Extras;
  int Count = 0;
};
TOnelineClipboardBuffer& OnelineClipboard();

// The program-wide answer "Always Delete Object(s) Only": deleting diagram objects of case
// records keeps the records without asking, for the rest of the process.
bool& OnelineAlwaysDeleteObjectsOnly();
// Cut and copy on a oneline take only the display objects, never their records, and do
// not ask (off at start; the default drawing values editor sets it).
extern bool OnlyCutCopyDisplayObjects;

// The header words of a diagram file.
inline constexpr std::array<std::int16_t, 4> KyOnelineFileHeader{50, 0, 200, 200};

// ---- The base drawing window's view fields ----

class TBWin {
 public:
  virtual ~TBWin() = default;

  // The client area in pixels (the widget sets it on every resize) and the height of the
  // window's font (negative: a character height, as fonts give it).
  int ClientWidth = 0;
  int ClientHeight = 0;
  int FontHeight = -12;
  virtual int GetFontHeight() const { return FontHeight; }
  int GetScaledClientWidth() const;
  int GetScaledClientHeight() const;

  // The zoom factor (zooming by g divides it by g); 1.0 shows the extent as it is.
  double Zoom = 1.0;
  // The Y scale follows the X scale.
  bool EqualScale = true;
  bool VerticalStretchApplied = false;
  double VerticalStretchFactor = 0;
  // Scaled client sizes are the client sizes times this (1.0 on the screen).
  float SizeFactor = 1.0F;
  bool Modified = false;
  // Set to 1.0 by the constructor and by every load.
  double LoadFactor = 1.0;
  bool EmbeddedInMainWindow = false;
  // Texts keep their size in world units, so they grow and shrink with the zoom as the
  // drawing does (the generated views); otherwise they keep their size on the screen.
  bool TextsFollowZoom = false;
  // The extent the base window was made with (left, right, bottom, top).
  std::array<float, 4> BaseExtent{0, 0, 0, 0};
};

// ---- The window ----

class TNWin : public TBWin {
 public:
  // The commands of the window's menus.
  enum TMenuCommand : int {
    CmdFormatSelection,
    CmdAddFieldsAroundSelection,
    CmdApplyDefaultDrawValues,
    CmdCopyFormat,
    CmdPasteFormat,
    CmdMergeBackgroundLines,
    CmdSetSelectedFieldToYes,
    CmdSnapSelectionToGrid,
    CmdAlignGroupObjects,
    CmdOpenDialog,
    CmdSplitBackgroundLine,
    CmdMeasureLength,
    // The dialog of the selection's current object; its shapefile record.
    CmdOpenCurrentObjectDialog,
    CmdShowShapefileFields,
    // The first command of the items a selection menu addition appends.
    CmdFirstAddedCommand = 1000,
  };

  // Builds the window in the order of its parts (see the constructor). The case model is
  // only referred to. The constructor builds the menus with this class's builders: a window
  // class that redefines them calls them again at the end of its own constructor.
  TNWin(const std::array<float, 4>& baseExtent, TKyGenericDataModel* caseModel);
  // Tells the listeners, then frees everything it owns.
  ~TNWin() override;
  TNWin(const TNWin&) = delete;
  TNWin& operator=(const TNWin&) = delete;

  // ---- Owned parts ----
  TScreenLList& Objects() { return *objects_; }
  const TScreenLList& Objects() const { return *objects_; }
  // Where the objects can be hit (HitIndex.h): built when a hit test asks, kept while
  // nothing that hit tests read changes.
  TOnelineHitIndex& HitIndex() const;
  TGroup& Selection() { return *selection_; }
  const TGroup& Selection() const { return *selection_; }
  TUndoStack& UndoStack() { return *undoStack_; }
  const TUndoStack& UndoStack() const { return *undoStack_; }
  TScreenLayerList& Layers() { return *layers_; }
  const TScreenLayerList& Layers() const { return *layers_; }
  TPrintOptions& PrintOptions() { return *printOptions_; }
  TThumbNailView& ThumbnailView() { return *thumbnailView_; }
  TNWinLastDisplay& LastDisplay() { return *lastDisplay_; }
  std::vector<std::unique_ptr<TOnelineDBaseTable>>& DBaseTables() { return dBaseTables_; }

  // ---- Objects ----
  // Appends the object (the list owns it) and marks the window modified.
  template <class T>
  T* AddObject(std::unique_ptr<T> object) {
    T* raw = object.release();
    objects_->Add(raw, false);
    Modified = true;
    return raw;
  }
  // Takes the object out of the list (and the selection when asked) and, with undo, keeps it
  // on the stack in an undo group; otherwise, or when the stack keeps nothing, frees it.
  // Answers the link that followed.
  TScreenLListRec* DeleteObject(TScreenObject* object, bool fromSelection, bool withUndo);
  // The members of the group ungrouped last, kept for Regroup; an object the window frees
  // leaves them.
  void RememberUngroupedMembers(std::vector<TScreenObject*> members) { ungroupedMembers_ = std::move(members); }
  // At least two of those members are still on the diagram.
  bool RemembersUngroupedMembers() const;
  // Selects the members of the group ungrouped last that are still on the diagram and groups
  // them again; false when fewer than two are left or grouping refused.
  bool Regroup();

  // Objects of the window (and inside its group objects) whose identifier text equals the
  // text, compared trimmed and upper-cased; through the key index while it exists.
  std::vector<TScreenObject*> FindObjectsByIdentifier(std::string_view text) const;
  // The key index (upper-cased identifier texts to objects, sorted, duplicates kept): built
  // while a paste runs; objects keep it current as their identifiers change.
  void BuildKeyIndex();
  void FreeKeyIndex() { keyIndex_.reset(); }
  bool HasKeyIndex() const { return keyIndex_ != nullptr; }
  // (Re)registers the object under its present identifier / drops its entry.
  void IndexObjectKey(TScreenObject* object);
  void UnindexObjectKey(TScreenObject* object);

  // ---- The diagram file (.kyd) and the clipboard stream ----
  // Writes the diagram with the format index: header, window settings, window text (index
  // above 11), layers (above 20) and one record per object. Without a stream the file is
  // written through WriteFileSafely and the window's modified flag cleared. A window whose
  // vertical stretch is applied writes unstretched Y at index 30 or less and stays stretched.
  bool SaveToFile(const std::string& fileName, int formatIndex, int settings, TKyStream* stream,
                  std::string* errorText = nullptr);
  // Reads the records into the window (the file, or the stream when given). A record that
  // is cut short or has an unknown code stops the read with an error naming the code and
  // the offset where its record began; the objects read before stay; the answer is false.
  bool LoadFromFile(const std::string& fileName, bool repaint, TKyStream* stream,
                    std::string* errorText = nullptr);
  // LoadFromFile, then the loading steps: links, anchors from their stored positions,
  // bounds, anchored lists, AfterLoad, clean-up; the file becomes the window's file.
  bool OpenFile(const std::string& fileName, TKyStream* stream, std::string* errorText = nullptr);
  // Reads one record of the code and appends the object it makes; answers whether reading
  // goes on (a window-settings record may stop it). The reader tells of failures.
  bool ReadObject(TOnelineReader& reader, std::int16_t code);
  // The clipboard form of a group: window text, layers, the group's objects; the stream is
  // cut at its position afterwards.
  void WriteObject(TKyStream& stream, const TScreenLList& group, int formatIndex);
  // Reads the window text, the layers and Count objects from the clipboard stream into the
  // window and selects them: moved to the last press (unless KeepPositions), re-keyed by the
  // first of the key changes that names them, linked, given unique key texts and, for four
  // objects or fewer, asked to check what they overlap. True when at least one object was read.
  bool PasteFromStream(TKyStream& stream, int count, const std::vector<TOnelineKeyChange>* keyChanges,
                       bool keepPositions, std::string* errorText = nullptr);
  // Copies the objects of the group into the program's clipboard buffer (nothing for an
  // empty group) and tells the observers to fill the system clipboard.
  void CopyToClipboard(const TGroup& group, bool withExtras);
  // The text form of an object: its type word, its record's lines and "ENDOBJECT"; nothing
  // for an empty word. The word of the classes the window knows replaces the one given.
  static void WriteObjectText(std::vector<std::string>& lines, const TScreenObject& object,
                              const std::string& word);
  // dBase table names as window settings records carry them: a count and each name.
  // Writing first drops the tables no object refers to; reading finds or makes each table.
  void WriteDBaseTableNames(TOnelineWriter& writer);
  bool ReadDBaseTableNames(TOnelineReader& reader);
  TOnelineDBaseTable* FindOrAddDBaseTable(const std::string& name);
  // Deletes, without undo, every group object left without members (after tidying nested
  // ones).
  void DeleteEmptyGroupObjects();
  // The group object (in the list or inside another group) whose auxiliary ID equals the
  // text without regard to case; null when none.
  TMultiplePokeObject* FindGroupObject(std::string_view auxiliaryID) const;
  // Releases every anchor of every object (also of objects the undo stack keeps) and
  // anchors each object again to its anchors.
  void RebuildAnchoredLists();
  // The anchored objects take their anchors' positions again (their placement is worked out
  // anew), the anchored lists are rebuilt and the window is repainted.
  void RefreshAnchors();

  // ---- Models ----
  TKyGenericDataModel* CaseModelReference() const { return caseModel_; }
  // The case model only when it is a case (TKyDataModel).
  TKyDataModel* GetCaseModel() const;
  TNWinDataModel* GetDisplayModel() const;
  // The window's pie chart and gauge styles, which its display model offers as records; none
  // in the plain diagram window.
  virtual TKyPieChartGaugeStyleVector* GetPieChartGaugeStyles() { return nullptr; }
  const std::u16string& GetFileName() const { return FileName; }

  // ---- Modes ----
  bool IsEditMode() const { return Mode != KyOnelineRunMode; }
  // Entering Run mode (10) from another mode empties the saved selections; then every
  // object takes the mode and applies its display filters.
  virtual void SetMode(int mode);
  void ApplyDisplayFilters();
  // Clears the display filter and highlight condition where they are the condition.
  void ForgetCondition(const IKyOnelineCondition* condition);
  // The extent, both margin factors and the base extent, then SetMode.
  void SetView(int mode, double xMin, double xMax, double yMin, double yMax, float leftMargin,
               float bottomMargin, const std::array<float, 4>& baseExtent);

  // ---- Saved selections ----
  // Every object pushes its flag stack, the selection marks its members, one more level.
  void PushSelectionFlags();
  void ResetSelectionStack();
  int SavedSelectionCount() const { return savedSelections_; }
  void AddSavedSelectionLevel() { ++savedSelections_; }

  // ---- Undo groups ----
  void BeginUndoGroup();
  void BeginNamedUndoGroup(const std::u16string& text);
  // Closing the outermost group trims the stack to its memory budget.
  void EndUndoGroup();
  bool IsUndoGroupOpen() const { return UndoGroupId != -1; }
  // Pushes a record in the open group (a new group when none is open) while recording.
  void AddUndoRecord(TScreenObject* object, std::uint8_t kind,
                     std::unique_ptr<TUndoFormatGeneric> payload);
  // A change through the field protocol cannot be undone: empties the stack.
  void ClearUndo() { undoStack_->Clear(); }

  // ---- Commands on the selection and the object list ----
  // Undoes the newest undo group: removed objects come back with unique key texts and are
  // linked again, saved states are applied, and objects the undone action added are
  // deleted again without a question. While an object is being drawn, it drops the drawing
  // instead (as Escape does).
  void UndoLastGroup();
  // Drops the newest undo group without applying it (objects it kept are freed).
  void DiscardLastUndoGroup();

  // ---- Drawing an object vertex by vertex ----
  // The object (a line, or a symbol drawn along a line body) joins the window as the only
  // selected object in mode 3, recorded as added in an undo group of its own; presses then
  // go to it (each adds a vertex) until a double click ends the drawing.
  void BeginVertexDrawing(std::unique_ptr<TScreenObject> object);
  // The selection's current object while it is being drawn, else null.
  TScreenObject* ObjectBeingDrawn() const;
  // A double click ended the drawing of the object: it ends editing; one drawn along a line
  // that has fewer than two vertices is dropped (DropDrawnObject). Case diagrams add what a
  // finished symbol takes.
  virtual void EndVertexDrawing(TScreenObject& object);
  // Deletes the object being drawn together with every undo record made since its drawing
  // began, so that nothing of it can be undone.
  void DropDrawnObject(TScreenObject& object);
  // Escape while an object is being drawn: it goes (DropDrawnObject); answers whether there
  // was one.
  bool CancelVertexDrawing();
  // The pending insert tool is dropped (Escape; the end of a drawing); none in the base.
  virtual void ResetDrawingTool() {}
  // The undo group that recorded the object being drawn (-1 while none is).
  std::int32_t DrawingUndoGroup = -1;
  // Takes the group's objects out of the window; with undo recording the undo stack keeps
  // them (one group), else they are freed.
  void RemoveObjects(TGroup& group);
  // Takes the group's objects out of the list without freeing them (for objects that go
  // into a group object).
  void ExtractObjects(TGroup& group);
  // Deletes every object but Except that shows the record (linked to it, with the record's
  // class as its link class), to the undo stack when asked; objects of the record the undo
  // stack keeps lose their link. Answers how many were deleted.
  int DeleteObjectsLinkedTo(const TKyObject* record, const TScreenObject* except, bool fromSelection, bool withUndo);
  // Deletes the selection with the objects anchored to it; when it holds objects of case
  // records the user chooses whether the records go too (or stops).
  void DeleteSelection(bool withoutCopy);
  // Copies the group (unless WithoutCopy), deletes its records when asked and removes it,
  // all in one undo group.
  void CutGroup(TGroup& group, bool withoutCopy, bool deleteRecords);
  void SelectAll();
  // Selects the objects of the newest saved selection (PushSelectionFlags).
  void RestoreSelection();
  // Frees the objects that do not link to a record (supplemental-data links stay; with a
  // filter, objects that do not meet it stay); answers how many went. CountUnlinkable
  // counts them without freeing.
  int DeleteUnlinkedObjects(const TKyObject* filter);
  // The same for the objects of the class (and classes derived from it) alone.
  int DeleteUnlinkedObjectsOfClass(const TKyObjectClass& cls);
  int CountUnlinkable(const TKyObject* filter);
  // Objects whose first layer has the name move to the default layer.
  void MoveObjectsToDefaultLayer(std::string_view layerName);
  // Whether the text is in a list sorted without regard to case; Index is its entry, or
  // the place to insert it (0 before the first, the count after the last).
  static bool FindInSortedList(std::string_view text, const std::vector<std::string>& sorted,
                               int& index);
  // Base + "_1", "_2", ...: the first not in the sorted list.
  static std::string UniqueName(const std::string& base, const std::vector<std::string>& sorted);

  // ---- Look-ups over the object list (in list order; with IntoGroups the members of
  // group objects are searched too) ----
  // The first object whose identifier text (key text) equals the text without regard to case;
  // with IntoGroups a group object is searched inside, not compared itself.
  TScreenObject* FindObjectByIdentifier(std::string_view text, bool intoGroups) const;
  TScreenObject* FindObjectByKey(std::string_view text, bool intoGroups) const;
  // Appends (upper-cased identifier text, object) for the objects of exactly the class (all
  // for none).
  void IndexObjectsByIdentifier(const TKyObjectClass* cls,
                                std::vector<std::pair<std::string, TScreenObject*>>& list,
                                bool intoGroups) const;
  // Appends (upper-cased auxiliary ID, object) for the objects of exactly the class.
  void ObjectsByAuxId(const TKyObjectClass& cls, std::vector<std::pair<std::string, TScreenObject*>>& list,
                      bool intoGroups) const;
  // Appends the objects of exactly the class (all for none) of the window or of the
  // selection. OnlyOpenGroups steps only into groups that list their objects. LinkFilter 1
  // keeps labelled objects, 2 unlabelled ones, anything else all.
  void CollectObjects(const TKyObjectClass* cls, std::vector<TScreenObject*>& list, bool intoGroups,
                      bool onlyOpenGroups, bool fromSelection, int linkFilter) const;
  // The same over the source list.
  static void FilterObjectsOfClass(const TKyObjectClass* cls, const std::vector<TScreenObject*>& source,
                                   std::vector<TScreenObject*>& target, bool intoGroups, bool onlyOpenGroups);
  // Appends the other objects of the object's class whose key text equals Key; true when
  // one of them also has the identifier text (both without regard to case).
  bool FindDuplicateObjects(std::string_view identifier, std::string_view key, const TScreenObject* object,
                            std::vector<TScreenObject*>& list, bool intoGroups) const;
  // The first object of the class (or a descendant) on a visible layer that is linked to
  // the record; with no record and Any the first of the class; else none.
  TScreenObject* FindObjectOfClassLinkedTo(const TKyObjectClass& cls, const TKyObject* record, bool any) const;
  // Every object linked to the record (none for no record).
  void ObjectsLinkedTo(const TKyObject* record, std::vector<TScreenObject*>& list) const;
  // Clears the selection and selects the objects linked to the record; their number.
  int SelectLinkedTo(const TKyObject* record);
  // The background classes a user or a script may insert, in the order they are offered,
  // and the one whose type name is the name (trimmed, without regard to case).
  static const std::vector<const TKyObjectClass*>& ListInsertableClasses();
  static const TKyObjectClass* FindInsertableClass(std::string_view name);
  // Numbers the objects count, count - 1, ..., 1 from the first to the last.
  void NumberFromEnd();
  // Objects numbered 0 or above go to the front of the list in ascending order of their
  // numbers (equal numbers keep their order); the others keep their order behind them.
  void ReorderByNumbers();
  // Links again every object whose link class is the class, members of groups too, with
  // Relinking set meanwhile.
  void RelinkObjectsOfClass(const TKyObjectClass& cls);
  // The number of objects whose ends reconnect.
  int CountReconnected();
  // Every object recomputes what follows from its size.
  void UpdateAllSizes();
  // Every object whose style is replaced takes the replacement; the number that did.
  int UpdateAllStyles();
  // Whether the selection (or the window) holds a group object; whether any object shows a
  // geographic data view.
  bool HasGroupObjects(bool inSelection) const;
  bool HasGeoDataViewObjects() const;
  // The objects anchored to the moved object follow it.
  void NotifyAnchoredMoved(TScreenObject* object, bool redraw, double dx, double dy);

  // ---- Layers ----
  TScreenLayer* DefaultLayer() const;
  // The layer of that name (last match, without regard to case); with Create a missing
  // layer with a non-blank name is made plain.
  TScreenLayer* FindLayer(std::string_view name, bool create);
  TScreenLayer* LayerByNameOrDefault(std::string_view name) const;
  // The names of the layers, sorted without regard to case (the lists that offer layers).
  std::vector<std::string> LayerNames() const;
  // The last layer whose zoom range is exactly the pair.
  TScreenLayer* LayerByZoomRange(double low, double high) const;

  // ---- View and pixels ----
  double GetViewYMin() const;
  double XUnitsPerPixel() const { return xUnitsPerPixel_; }
  double YUnitsPerPixel() const { return yUnitsPerPixel_; }
  double XPixelsPerUnit() const { return xPixelsPerUnit_; }
  double YPixelsPerUnit() const { return yPixelsPerUnit_; }
  int XToPixel(double x) const;
  int YToPixel(double y) const;
  double PixelToX(int px) const;
  double PixelToY(int py) const;
  // The pixel rectangle of a world box, normalised.
  TIntRect WorldToPixelRect(double left, double bottom, double right, double top) const;
  void SetXMin(double v);
  void SetXMax(double v);
  void SetYMin(double v);
  void SetYMax(double v);
  void SetDrawWidth(int v);
  void SetDrawHeight(int v);
  void SetXPixelOffset(int v) { XPixelOffset = v; }
  void SetYPixelOffset(int v) { YPixelOffset = v; }
  double XMin() const { return xMin_; }
  double XMax() const { return xMax_; }
  double YMin() const { return yMin_; }
  double YMax() const { return yMax_; }
  int DrawWidth() const { return drawWidth_; }
  int DrawHeight() const { return drawHeight_; }
  double SnapX(double x) const;
  double SnapY(double y) const;

  // ---- View: drawing area, scales, zoom and pan ----
  // The drawing size and pixel offsets from the client size, the font height and the
  // margin factors (nothing while PixelSizeFrozen).
  void UpdateDrawingArea();
  void SetLeftMarginFactor(float factor);
  void SetBottomMarginFactor(float factor);
  int XLengthToPixels(double d) const;
  int YLengthToPixels(double d) const;
  double ViewCenterX() const { return (xMin_ + xMax_) / 2; }
  double ViewCenterY() const { return (GetViewYMin() + yMax_) / 2; }
  // Size x factor x 0.09, times the object's size factor over the zoom when given.
  double TextHeightWorld(const TScreenObject* object, double factor, double size) const;
  double TextHeightPixels(const TScreenObject* object, double factor, double size) const {
    return TextHeightWorld(object, factor, size) * yPixelsPerUnit_;
  }
  // The left X and top Y of the view that zoom z shows around the centre.
  void ViewCornerForZoom(double cx, double cy, double z, double& left, double& top) const;
  static double SizeFromPixels(double n) { return n / 14.54; }
  // The same for text at the present zoom: texts keep their size on the screen unless they
  // follow the zoom, so n pixels of text span SizeFromPixels(n) / zoom world units.
  double TextSizeFromPixels(double n) const {
    return SizeFromPixels(n) / (TextsFollowZoom || !(Zoom > 0) ? 1.0 : Zoom);
  }
  static int PixelsFromSize(double s);
  // The point (px, py) lies within Tolerance pixels of the segment.
  bool SegmentNearPoint(double tolerance, double x1, double y1, double x2, double y2, double px,
                        double py) const;
  // The base window's scale factor: 100 / (zoom x view width) with equal scales.
  double ScaleFactor() const;
  // Zooms around the view centre by g (g < 1 zooms in): the zoom factor is divided by g;
  // objects that stay on screen keep their place when MoveFixed is set.
  virtual void ZoomBy(bool repaint, bool notify, double g, bool moveFixed);
  void SetZoom(bool repaint, bool notify, double z, bool moveFixed);
  void PanBy(bool scaleByZoom, bool repaint, double dx, double dy);
  void CenterOn(bool repaint, double x, double y);
  void ScrollTopLeftTo(bool repaint, double x, double y);
  // Moves the world and every object by the offsets: the view shows the same picture.
  virtual void ShiftWorld(double dx, double dy);
  // Direction 0 up, 1 down, 2 left, 3 right; a page is a quarter of the view.
  virtual void ScrollBy(int direction, bool page);
  // Direction 0 zooms out, 1 in; a large step is 15 %, a small one 3 % (doubled while
  // FastPanDouble).
  virtual void ZoomStep(int direction, bool large);
  // Fits the visible poke objects into the view (with the fit margins).
  void ZoomToFit();
  // The box of the visible poke objects in world units; false when there is none.
  bool ShownObjectsBounds(double& left, double& right, double& bottom, double& top) const;
  // Whether that box lies whole in the view (false without one).
  bool ShowsWholeDrawing() const;
  // An animated pan from the start to the target within about Duration milliseconds,
  // zooming out on the way when the view does not show both; ends centred on the target.
  void FlyTo(int durationMs, bool drawTarget, double startX, double startY, double targetX,
             double targetY, std::int32_t targetColour);
  // Centres on the object; with FitNeighbours zooms so that its 20th nearest object of the
  // same class is at the edge.
  void FocusObject(TScreenObject* object, bool fitNeighbours);
  static void CopyView(const TNWin& from, TNWin& to);
  // Multiplies every object's Y by the factor (and pans); RemoveYStretch divides it back.
  virtual void ApplyYStretch(bool pan, double factor);
  virtual void RemoveYStretch();
  // The stretched values of every object and the view, kept across a save in an older format
  // (which takes the stretch off) and put back bit for bit.
  struct TStretchedState {
    double Factor = 0;
    std::array<double, 4> View{};
    std::vector<double> Values;
  };
  TStretchedState KeepStretchedState();
  void RestoreStretchedState(const TStretchedState& state);
  // Moves the mouse cursor to the grid point under it (when snapping) and stores it as the
  // last press.
  void SnapCursor(int px, int py);
  void MoveCursorTo(double x, double y);
  // Reduced drawing while keys or the mouse move the view (when the option is on).
  void BeginQuickNavigation(bool on);
  bool IsQuickNavigation();
  void RestartQuickNavigationTimer(bool on);
  virtual void EndQuickNavigation();
  // Runs one key's step: a key within 0.15 s of the previous one sets FastPanDouble for its
  // step (pan and zoom steps double).
  void KeyStep(const std::function<void()>& step);
  // The clock of key repeats and flights (seconds); a test installs its own.
  void SetClock(std::function<double()> clock) { clock_ = std::move(clock); }
  double Now() const;
  // Repaints the whole view.
  void RepaintView() { RequestRepaint(); }

  // ---- Notices ----
  void AddObserver(IKyOnelineWindowObserver* observer);
  void RemoveObserver(IKyOnelineWindowObserver* observer);
  // Whether input waits that a long computation of the window gives way to (its views say;
  // without one nothing waits).
  bool UserInputPending() const;
  void NotifySelectionChanged(int what);
  void RequestRepaint();
  void RepaintRect(const TIntRect& rect, bool flag);
  void ShowHintAt(const std::u16string& text, int px, int py);
  void CaptureMouse(bool capture);
  void SetCursor(TOnelineCursor cursor);
  // Builds the selection menu anew for the selection (with the installed addition) and pops it up.
  void PopupSelectionMenu(int px, int py);
  void PopupObjectMenu(const std::vector<TOnelineMenuItem>& items, int px, int py);
  // The window's in-place editor: the text box whose lines it edits (null: none). Closing
  // it for a box that is not the one edited changes nothing. FinishInPlaceEdit ends the
  // present edit with the front end's lines (the box's own when no front end takes them).
  TTextBoxObject* InPlaceEditor() const { return inPlaceEditor_; }
  void OpenInPlaceEditor(TTextBoxObject& box);
  void CloseInPlaceEditor(TTextBoxObject& box);
  void FinishInPlaceEdit();

  // ---- Menus ----
  const std::vector<TOnelineMenuItem>& SelectionMenu() const { return selectionMenu_; }
  // Inspection, for tests and diagnostics: the object menu; empty in Run mode.
  std::vector<TOnelineMenuItem> ObjectMenu() const;
  const std::vector<TOnelineMenuItem>& MeasureMenu() const { return measureMenu_; }
  const std::vector<TOnelineMenuItem>& ExtraMenu1() const { return extraMenu1_; }
  const std::vector<TOnelineMenuItem>& ExtraMenu2() const { return extraMenu2_; }
  // Runs the command of a menu item.
  void RunMenuCommand(TMenuCommand command);

  // ---- Hooks (window classes redefine them) ----
  virtual bool IsBandTool() const { return false; }
  virtual bool IsToolCapturingMouse() const { return false; }
  virtual int GetToolBandKind() const { return 0; }
  virtual void EndToolCommand() {}
  virtual bool IsToolActive() const { return false; }
  virtual const TKyOutageBlinkingInfo* GetBlinkingInfo() const { return nullptr; }
  virtual bool IsBlinkingEnabled() const { return BlinkingOn; }
  // Set while a formatting set that reaches the window's objects blinks: each blink tick then
  // draws the objects the sets make blink. The observers are told of a change.
  bool IsConditionalBlinkActive() const { return conditionalBlink_; }
  void SetConditionalBlinkActive(bool active);
  virtual std::unique_ptr<TNWinDataModel> CreateDisplayModel();
  // Puts a window class's own display model in place of the one the constructor made.
  void InstallDisplayModel(std::unique_ptr<TNWinDataModel> model) { displayModel_ = std::move(model); }
  // Clears Relinking and answers the window.
  virtual TNWin* EndRelink();
  virtual void BuildSelectionMenu();
  // Sets the items' states for the present selection.
  virtual void SelectionMenuPopup();
  virtual void BuildObjectMenu();
  virtual void BuildMeasureMenu();
  virtual void BuildExtraMenu1() { extraMenu1_.clear(); }
  virtual void BuildExtraMenu2() { extraMenu2_.clear(); }
  // The format index the window saves with.
  virtual int CurrentFormatIndex() const { return 0; }
  virtual void BeforeRedraw() {}
  // Drawn first by every paint of the whole view, under the objects and the grid (a case
  // diagram's contour layer); nothing here.
  virtual void PaintBackground(TKyCanvas& /*canvas*/) {}
  virtual int FitMarginTop() const { return 0; }
  virtual int FitMarginBottom() const { return 0; }
  virtual int FitMarginLeft() const { return 0; }
  virtual int FitMarginRight() const { return 0; }
  // Links every object to its record, with Relinking set meanwhile.
  virtual void RelinkAllObjects();
  // Every object puts its animated flow symbols back where they start.
  void ResetAnimatedFlowOffsets();
  virtual void AfterMouseDown(TKyMouseButton /*button*/, std::uint32_t /*shift*/, int /*px*/,
                              int /*py*/) {}
  // A press while an insert tool is armed: true when the tool took it and the ordinary
  // handling is to stay out (none in the base window).
  virtual bool HandleToolPress(TKyMouseButton /*button*/, std::uint32_t /*shift*/, int /*px*/, int /*py*/) {
    return false;
  }
  virtual void OpenObjectDialog(const TKyObjectClass* /*cls*/) {}
  virtual void ViewChanged() {}
  virtual void BeforeAfterLoad() {}
  virtual void AfterLoad(int /*kind*/) {}
  // The file-code table of the window class.
  virtual const TOnelineFileCodeTable& FileCodes() const { return BaseOnelineFileCodes(); }
  // The code a class is written under (0: not stored).
  virtual std::int16_t FileCodeOfClass(const TKyObjectClass& cls, int formatIndex) const;
  // Reads one record of the code: the object it makes (null for window records, unknown
  // codes and failed reads; the reader tells which). Continue false stops the file.
  virtual std::unique_ptr<TScreenObject> CreateObjectFromStream(TOnelineReader& reader,
                                                                std::int16_t code, bool& cont);
  // Writes the code and record of an object (nothing for code 0).
  void WriteObjectRecord(TOnelineWriter& writer, TScreenObject& object, int formatIndex);
  // Writes the window class's settings records (nothing in the base window).
  virtual void WriteWindowSettings(TOnelineWriter& /*writer*/, int /*settings*/, int /*formatIndex*/) {}
  virtual void WriteClipboardExtras(const TGroup& /*selection*/, TKyStream& /*stream*/) {}
  virtual void Refresh() {}
  virtual std::u16string GetDefaultImageName() const { return {}; }
  // The menu commands a window class fills in; the base window tells the user that the
  // command is not available in this build.
  virtual void FormatSelection();
  // In Edit mode only: the format dialog on the page of the index.
  void FormatSelectionOnPage(int page);
  virtual void AddFieldsAroundSelection();
  virtual void ApplyDefaultDrawValues();
  virtual void SetSelectedFieldToYes();
  // The format painter: copy format holds what the selection shares (a non-empty
  // selection); paste format applies every held kind to the selection.
  virtual void CopyFormat();
  virtual void PasteFormat();
  // Applies the held kinds of the mask to the selection as one undo group; the window is
  // repainted when anything was applied. False when nothing was.
  bool PasteFormatMasked(std::uint32_t mask);
  // Two selected lines become one, joined at their nearest ends (undoable).
  virtual void MergeBackgroundLines();
  // Each selected object snaps to the grid (with snapping on for the duration).
  virtual void SnapSelectionToGrid();
  // The alignment dialog of the selection (SetOnelineAlignmentDialog).
  virtual void AlignSelection();
  // The current line's options dialog in Edit mode (idle or state 9), its Run-mode handling
  // in Run mode; nothing for anything else.
  virtual void OpenSelectedLineDialog();
  // The current line splits at its chosen vertex (not the last) into two lines that share
  // it (undoable).
  virtual void SplitBackgroundLine();
  virtual void MeasureLength();
  // The shapefile record of the selection's current object, through the viewer the front
  // end installed (nothing without a current object or a viewer).
  virtual void ShowShapefileRecord();
  // Whether a format was copied (the format painter).
  virtual bool FormatCopied() const;
  virtual void BandCommand(const TIntRect& /*band*/) {}
  virtual bool DrawUnlinkedInRunMode() const { return true; }
  virtual void BeforeDeleteObjects(TGroup& /*selection*/, bool /*deleteRecords*/) {}
  virtual bool SelectionHasCaseObjects(const TGroup& /*selection*/) const { return false; }
  virtual void DeleteLinkedRecords(TGroup& /*selection*/) {}

  // ---- The window's state ----
  std::u16string FileName;
  std::string WindowText;
  bool UserNotices = true;
  bool PixelSizeFrozen = false;
  int XPixelOffset = 0;
  int YPixelOffset = 0;
  std::uint8_t MapProjection = 3;
  // Set once objects were placed by the projection (changing it then is warned of).
  bool MapProjectionUsed = false;
  bool ShowLonLat = true;
  bool BlinkingOn = false;
  bool RelinkEnabled = true;
  const IKyOnelineCondition* DisplayFilter = nullptr;
  bool DisplayFilterOn = false;
  bool Relinking = false;
  bool ShowCursorReadout = false;
  bool ClickSelects = true;
  bool DoubleClickEdits = true;
  bool ClickAllUnderCursor = true;
  // The cursor the window asked for last: a handle shape set over the selection makes the
  // next press act on the selection (a press on a handle's outer half, off the object).
  TOnelineCursor ScreenCursor{};
  // Set by a tool press that left a new object being sized by its handle: the press goes on
  // as a drag of the held button until its release.
  bool ToolPressDrags = false;
  float LeftMarginFactor = 0;
  float BottomMarginFactor = 0;
  double PaintRectLeft = 0, PaintRectRight = 0, PaintRectBottom = 0, PaintRectTop = 0;
  double LastDownX = 0, LastDownY = 0, LastPointX = 0, LastPointY = 0;
  // When the last press came (Now()).
  double LastClickTime = -1e9;
  // The help topic of the window itself: F1 where no object with a topic of its own is under
  // the cursor (0: none).
  int WindowHelpContext = 0;
  bool SnapToGrid = false;
  float GridX = 1.0F;
  float GridY = 1.0F;
  bool ShowGrid = false;
  std::int16_t GridEveryX = 1;
  std::int16_t GridEveryY = 1;
  std::int32_t GridColor = 0xC8C8C8;
  std::uint8_t QuickNavigation = 0;
  bool UseStackLevels = false;
  std::int16_t PaintState = 1;
  std::int32_t Mode = 0;
  bool DrawOnlyInView = false;
  bool FastPanDouble = false;
  std::array<std::int32_t, 30> FrameTimes{};
  float NominalFrameRate = 8.0F;
  float SymbolDrawFactor = 0.15F;
  double SecondsPerFrame = 0;
  bool MetafileToClipboard = false;
  bool DrawingThumbnail = false;
  bool DisableAnchors = false;
  // Handle colours: resizable pen and brush, fixed pen and brush, and the current handle.
  std::array<std::int32_t, 5> HandleColors{0xC0C0C0, 0xFFFFFF, 0, 0xFFFFFF, 0x00FF00};
  std::int32_t BackgroundColor = 0xFFFFFF;
  // Drawing state of the paint pass: printing (or exporting a picture), the blink pass that
  // paints blinking objects in their blink colour, and the screen height that sizes the
  // pick tolerance.
  bool Printing = false;
  bool PaintingBlinkColors = false;
  int ScreenHeightPixels = 1080;
  // Drawing into a picture (copy, export) rather than onto the screen.
  bool DrawingPicture = false;
  // New texts take these; records older than font scaling multiply sizes by the scale.
  std::string DefaultFontName = "Arial";
  std::uint8_t DefaultFontStyle = 0;
  std::uint16_t DefaultFontSize = 12;
  std::int32_t DefaultFontColor = 0;
  double LegacyFontScale = 1.0;
  const IKyOnelineCondition* HighlightCondition = nullptr;
  bool HighlightOn = false;
  std::uint8_t HighlightAlpha = 180;
  bool DeferDrawing = true;
  // Lines that show off-view end markers in the current paint pass, the markers' size in
  // pixels (0 shows none) and how long a click on a marker glides the view to its end.
  std::vector<TScreenObject*> LinkSymbols;
  virtual int GetLinkSymbolSize() const { return 9; }
  int MarkerGlideMs = 500;
  std::array<std::vector<TScreenObject*>, 6> DrawBuckets;
  // Animated flows (edited by the diagram options) and the level shown now.
  bool AnimateFlows = false;
  std::int32_t AnimationLevel = -1;
  std::int32_t AnimationStepMs = 100;
  std::string CacheFolder;
  bool UndoRecording = true;
  std::int32_t UndoGroupId = -1;
  std::u16string UndoGroupText;
  std::int32_t UndoNesting = 0;
  // Anchored objects follow their anchors as objects move (and set from files, scripts).
  bool AutomaticAnchoring = true;
  // The screen layers dialog runs from a layer chooser: turning selectability off keeps the
  // selection then.
  bool LayerDialogFromChooser = false;
  // Objects had been moved by the mouse since the last press.
  bool ObjectsMoved = false;

  // The list whose position index is valid (one at a time: ListPosition is shared).
  TScreenLList* IndexedList = nullptr;
  // Objects that stay on screen are also moved by zooms.
  bool MoveFixedObjects = true;
  // The field SOSameLevelDisplayPriority shows list positions.
  bool ShowDisplayPriority = false;
  // Unlinked objects are shown in Run mode.
  bool ShowUnlinkedObjects = true;
  // The objects take the case's conditional formats too (besides the window's own).
  bool UseCaseFormats = true;

 protected:
  // The view's scales after a change of the extent or the drawing size.
  void UpdateScales();

 private:
  // Frees the objects the candidate test accepts that do not link to a record.
  int DeleteUnlinkedObjectsWhere(const std::function<bool(const TScreenObject&)>& candidate);
  class TResponder;

  TKyGenericDataModel* caseModel_;
  std::unique_ptr<TScreenLList> objects_;
  mutable std::unique_ptr<TOnelineHitIndex> hitIndex_;
  std::unique_ptr<TUndoStack> undoStack_;
  std::unique_ptr<TGroup> selection_;
  std::vector<TScreenObject*> ungroupedMembers_;
  std::unique_ptr<TScreenLayerList> layers_;
  std::unique_ptr<TNWinDataModel> displayModel_;
  std::unique_ptr<TPrintOptions> printOptions_;
  std::unique_ptr<TThumbNailView> thumbnailView_;
  std::unique_ptr<TNWinLastDisplay> lastDisplay_;
  std::vector<std::unique_ptr<TOnelineDBaseTable>> dBaseTables_;
  std::vector<IKyOnelineWindowObserver*> observers_;
  bool conditionalBlink_ = false;
  TTextBoxObject* inPlaceEditor_ = nullptr;
  std::vector<TOnelineMenuItem> selectionMenu_;
  std::vector<TOnelineMenuItem> objectMenu_;
  std::vector<TOnelineMenuItem> measureMenu_;
  std::vector<TOnelineMenuItem> extraMenu1_;
  std::vector<TOnelineMenuItem> extraMenu2_;
  // Registered with the process's dispatcher for the case's change events (category 1): a
  // change of case data (kind 1) repaints the window, through the main thread; other events
  // are ignored.
  std::shared_ptr<TResponder> responder_;
  std::unique_ptr<std::vector<std::pair<std::string, TScreenObject*>>> keyIndex_;
  std::function<double()> clock_;
  double lastKeyTime_ = -1;
  int conditionListener_ = 0;
  int savedSelections_ = 0;
  double xMin_ = 0, xMax_ = 100, yMin_ = 0, yMax_ = 100;
  int drawWidth_ = 100000;
  int drawHeight_ = 100000;
  double xUnitsPerPixel_ = 0, yUnitsPerPixel_ = 0, xPixelsPerUnit_ = 0, yPixelsPerUnit_ = 0;
};

}  // namespace ky
