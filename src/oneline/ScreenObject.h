// TBasicPoint and TScreenObject: the base of every object drawn on a diagram.
//
// A screen object belongs to one diagram window (TNWin), lies on one or more of its screen
// layers (the first is its main layer), may show a record of the case, carries colours,
// thickness, pen style, a zoom range and anchoring, and streams itself as one versioned
// record inside an object record of the diagram file. Every record carries the version
// code of the format index it was written with (OnelineVersionByIndex); readers decide by
// that code which items the record holds, so old files read and older formats are written.
//
// The object's state is a plain record: the window, its object list, the selection and the
// undo stack set these fields directly. Behaviour sits behind virtual slots; each slot's
// base answer is the neutral one, and the classes that draw (texts, graphics, element
// symbols, fields) override what they need. Slots of later diagram features (painting,
// fields in grids) join this class with those features.
//
// Ownership: a screen object is owned by exactly one of its window's object list, a group
// object (its members) or the window's undo stack (a removed object kept for undo). Every
// other reference (selection, anchors, layers, parent) does not own.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/FontStyles.h"
#include "foundation/Geometry.h"
#include "objects/KyObject.h"
#include "oneline/HitState.h"

namespace ky {

class TNWin;
class TScreenLayer;
class TKyCanvas;
class TScreenLListRec;
class TMultiplePokeObject;
class TOnelineReader;
class TOnelineWriter;
class TOnelineDBaseTable;
class TScreenObjectStyle;
enum class TOnelineCursor : std::uint8_t;
class TUndoFormatGeneric;

// Mode codes of objects and windows: 1 idle, 2 being dragged, 3 being resized, 10 Run mode.
inline constexpr int KyObjectModeIdle = 1;
inline constexpr int KyObjectModeDragging = 2;
inline constexpr int KyObjectModeResizing = 3;
inline constexpr int KyOnelineRunMode = 10;

// Stack levels.
inline constexpr int KyStackLevelBase = -2;
inline constexpr int KyStackLevelBackground = -1;
inline constexpr int KyStackLevelMiddle = 0;
inline constexpr int KyStackLevelTop = 1;

// Format kinds (numbered attributes that formatting reads and writes by number).
enum TKyFormatKind : int {
  KyFormatFontName = 0,
  KyFormatFontSize = 1,
  KyFormatFontStyle = 2,
  KyFormatFontColor = 3,
  KyFormatThickness = 4,
  KyFormatColor = 5,
  KyFormatFillColor = 6,
  KyFormatStackLevel = 7,
  KyFormatMinZoom = 8,
  KyFormatMaxZoom = 9,
  KyFormatSize = 10,
  KyFormatWidth = 11,
  KyFormatOrientation = 12,
  KyFormatAnchored = 13,
  KyFormatPenStyle = 14,
  KyFormatFieldDigits = 15,
  KyFormatFieldDecimals = 16,
  KyFormatVariableName = 17,
  KyFormatLayer = 18,
  KyFormatImmobilized = 19,
  KyFormatSecondColor = 20,
  KyFormatStayOnScreen = 21,
  KyFormatFixedZoom = 22,
  KyFormatPrefix = 23,
  KyFormatIncludeSuffix = 24,
  KyFormatTextRotation = 25,
  KyFormatShapeStyle = 26,
  KyFormatTransparent = 27,
};
// Kinds 0-7, 10, 12, 13, 14, 18 and 19.
inline constexpr std::uint32_t KyScreenObjectFormatKinds = 816383;

// Strike-out, beside the shared font styles (foundation/FontStyles.h).
inline constexpr std::uint8_t KyFontStrikeout = 8;

// Marks that removals put into ListPosition: 99 an object to take out, 999 an object that
// the undo stack did not keep and that its remover must free.
inline constexpr std::int32_t KyListMarkRemove = 99;
inline constexpr std::int32_t KyListMarkNotKept = 999;

// Mouse buttons and shift states of the mouse slots.
enum class TKyMouseButton : std::uint8_t { Left, Right, Middle };
inline constexpr std::uint32_t KyShiftKey = 1;
inline constexpr std::uint32_t KyCtrlKey = 2;
inline constexpr std::uint32_t KyAltKey = 4;

// Font points at 96 dots per inch and back (a half rounds to the even neighbour).
int PixelsToPoints(int pixels);
int PointsToPixels(int points);

// Where an object hanging on a polyline sits: on segment Segment (from vertex Segment to
// vertex Segment + 1) of a line that had VertexCount vertices, at fraction T along it and at
// signed distance D from the segment's line (along the unit normal (y1 - y2, x2 - x1) / L).
struct TLinePosition {
  int Segment = 0;
  int VertexCount = 0;
  long double T = 0;
  long double D = 1.0L;
};

// One line of an object's hint: the record's field with its width, decimals, unit switch
// and caption.
struct TOnelineHintLine {
  std::uint16_t FieldType = 0;
  int Location = 0;
  int Width = 0;
  int Decimals = 0;
  bool ShowUnit = true;
  std::string Caption;
};

// The fields a display type lists for its objects where they differ from its link class's
// (the formatting dialogs' field lists and captions). The nearest type's entry holds.
struct TDisplayFieldChoice {
  // Commonly used: the link class's commonly used fields followed by Common, or Common alone.
  bool LinkCommon = false;
  std::vector<TKyFieldAddress> Common{};
  // Allowed: every field of the link class with a caption followed by Allowed, or Allowed
  // alone.
  bool LinkAllowed = true;
  std::vector<TKyFieldAddress> Allowed{};
  // The caption of a field in the lists; nothing: the link class's caption.
  std::optional<std::u16string> (*Caption)(std::uint16_t fieldType, int location) = nullptr;
};

// The descriptor of the screen object classes: besides the field rows it answers, without
// an instance, which format kinds the class supports (fields of unsupported kinds are not
// offered) and which class of records its objects show (the display object type names and
// key fields follow from it).
struct TScreenObjectClassSpec {
  std::uint32_t FormatKinds = 0;
  const TKyObjectClass* LinkClass = nullptr;
  // The object type name (empty: "Display" and the record type's name for a class that shows
  // records, else the class name without T).
  std::string ObjectName;
  // The type's auxiliary records carry SUBDATA blocks of the type itself.
  bool OwnSubDataBlock = false;
  // Fields of the type's own written after the screen object's in files.
  std::vector<std::uint16_t> FileFields{};
  // Fields the type and its descendants do not offer, unless a descendant declares its
  // own row for one.
  std::vector<std::uint16_t> WithdrawnFields{};
  // The path caption when the type's object name has none.
  std::u16string PathFallback{};
  // SUBDATA blocks of other types that the type's records, and its descendants', carry
  // (the line body of a branch symbol).
  std::vector<const TKyObjectClass*> CarriedSubData{};
  // The conditional formatting dialog offers its X-out and its flow-arrow settings for the
  // type and its descendants.
  bool SupportsXOut = false;
  bool HasFlowArrows = false;
  // The type's own field lists (static data; null: its parent's, else its link class's).
  const TDisplayFieldChoice* FieldChoice = nullptr;
};

class TScreenObjectClass : public TKyObjectClass {
 public:
  TScreenObjectClass(TKyObjectClassSpec spec, TScreenObjectClassSpec screen);

  std::uint32_t FormatKinds() const { return screen_.FormatKinds; }
  // Whether the type or an ancestor withdraws the field and no nearer type declares it.
  bool WithdrawsField(std::uint16_t fieldType) const;
  // Whether the type or an ancestor offers X-out or flow arrows to conditional formatting.
  bool SupportsXOut() const;
  bool HasFlowArrows() const;
  bool SupportsKind(int kind) const;
  const TKyObjectClass* LinkClass() const { return screen_.LinkClass; }
  bool IsSupplementalDataLink() const;

  // "Display" and the link class's name; otherwise the class name without its T.
  std::string objectName() const override;
  std::u16string objectNamePretty() const override;
  std::u16string objectPathPretty() const override;
  // The catalogue, without the fields of kinds the class does not support, SOClass for a
  // derived class and Label without a (non-supplemental) link class.
  std::u16string SGGetFieldAvail(std::uint16_t fieldType, int location, int& highestLocation,
                                 const IKyObjectDataModel* model) const override;
  std::vector<TKyFieldAddress> GetPrimaryKeyFields() const override;
  std::vector<TKyFieldAddress> GetSecondaryKeyFields() const override;
  // The link class's extra keys, then SOAuxiliaryID.
  std::optional<TSGFieldList> GetExtraKeyFieldList() const override;
  void addFileFormatFields(TSGFieldList& list) const override;
  void AddRelatedObjects(std::vector<const TKyObjectClass*>& classes) const override;
  std::u16string DescribeAdvancedFilterLink(const TKyObjectClass& filterClass) const override;
  std::u16string DescribeDeviceFilterLink(const TKyObjectClass& filterClass) const override;
  void GetListOfCommonlyUsedFieldTypes(TSGFieldList& list) const override;
  // The fields an object of the type may show, in the order the lists show them; false for
  // a type that shows no field (the base: every field of the link class with a caption).
  bool GetListOfFieldTypeBusLocsAllowed(TSGFieldList& list, const IKyObjectDataModel* model) const;
  // The caption of a field in those lists (the link class's unless the type names its own);
  // empty for a field the type does not offer.
  std::u16string GetFieldAvailForLinkObjectClass(std::uint16_t fieldType, int location,
                                                 const IKyObjectDataModel* model) const;
  // The same with another link class (an object whose records are of any class).
  std::u16string FieldCaptionForLink(const TKyObjectClass* link, std::uint16_t fieldType, int location,
                                     const IKyObjectDataModel* model) const;
  // Whether objects of the type show a field's value (they offer a field choice).
  bool ShowsFields() const;
  bool UsesAreaZoneFilter() const override { return true; }
  std::vector<const TKyObjectClass*> GetSubDataClasses() const override;

 private:
  const TDisplayFieldChoice* NearestFieldChoice() const;
  TScreenObjectClassSpec screen_;
};

// A record whose key changed (a pasted device placed under another bus or ID): the objects
// keyed to its old bus and ID take the new ones. An old bus of 0 names a device copied
// without its bus; such a change goes with the objects of the first bus that claims it.
struct TOnelineKeyChange {
  const TKyObject* Record = nullptr;
  std::int32_t OldBus = 0;
  std::string OldID;
  std::int32_t NewBus = 0;
  std::string NewID;
  mutable std::int32_t ClaimedBus = 0;

  bool BusMatches(std::int32_t bus) const { return OldBus != 0 ? OldBus == bus : ClaimedBus == 0 || ClaimedBus == bus; }
  void Claim(std::int32_t bus) const {
    if (OldBus == 0) ClaimedBus = bus;
  }
};

// One selection handle square to paint (pixels; right and bottom outside) with its colours.
struct TOnelineHandleSquare {
  TIntRect Rect;
  std::int32_t PenColor = 0;
  std::int32_t BrushColor = 0;
  // Drawn as the circle inscribed in the rectangle (the rotation handle of texts).
  bool Round = false;
};

// A bare point that polyline vertices share.
class TBasicPoint : public TKyObject {
 public:
  TBasicPoint() = default;
  TBasicPoint(double x, double y) : X(x), Y(y) {}

  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;

  // X, Y as float32 (the point's own record).
  virtual void WriteToStream(TOnelineWriter& writer, int formatIndex);
  // "X: " and "Y: " lines, values in 9 characters with 4 decimals.
  virtual void WriteText(std::vector<std::string>& lines) const;
  // Every Y-valued member a vertical stretch scales, in a fixed order (a derived class visits
  // its base's first, then its own). The stretch, its removal and the exact restore after a
  // save in an older format all go through it.
  virtual void ForEachStretchedY(const std::function<void(double&)>& visit) { visit(Y); }
  // Called after a stretch changed the values (poke regions follow them).
  virtual void StretchedYChanged() {}
  void ScaleY(double factor);
  // Divides every stretched value by the factor: a stretch taken off again gives back each value
  // to within its last digit (a factor below 1 maps neighbouring values onto one).
  void UnscaleY(double factor);

  double X = 0;
  double Y = 0;
};

// The program-wide oneline option "Do not prompt regarding relinking objects after
// dragging": read before every relink question after a drag (for every window) and set by
// the answer No to All.
bool IgnoreOverlappingObject();
void SetIgnoreOverlappingObject(bool on);

class TScreenObject : public TBasicPoint, public IKyLinkedDisplay {
 public:
  // A new object at (x, y) of the window in the mode, on the window's "Default Layer", with
  // the record version of the window's current format index. Not yet in any list: the
  // window's AddObject puts it there.
  TScreenObject(TNWin* window, int mode, double x, double y);
  ~TScreenObject() override;

  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;

  // The bytes an object of the class takes (the undo stack's memory count).
  virtual std::int64_t GetInstanceSize() const { return sizeof(TScreenObject); }
  // A copy of the object (not in any list).
  virtual std::unique_ptr<TScreenObject> CreateCopy() const;

  // ---- Record ----
  // Reads the object's record from the reader (what the stream constructor does). False
  // when the reader failed; the object is then to be dropped.
  virtual bool ReadRecord(TOnelineReader& reader);
  // Writes the record for the version of the format index and keeps that version in
  // VersionCode. Subclasses call the base first and append their own fields.
  void WriteToStream(TOnelineWriter& writer, int formatIndex) override;
  // The point's lines, then "THICKNESS: " (3 characters) and "COLOR: " (8 characters).
  void WriteText(std::vector<std::string>& lines) const override;

  // The class-level half of the screen object protocol.
  const TScreenObjectClass& ScreenClass() const;

  // ---- Identity ----
  virtual bool IsCaseBound() const { return false; }
  // Exactly of the class.
  virtual bool IsKindOf(const TKyObjectClass& cls) const { return &Class() == &cls; }
  // Of the class or a descendant.
  virtual bool InheritsFromClass(const TKyObjectClass& cls) const;
  virtual const TKyObjectClass& GetFormatClass() const { return Class(); }
  // Polylines answer true (their classes come with the drawing objects).
  virtual bool IsLine() const { return false; }
  virtual bool IsBarShaped() const { return false; }
  // The drawing classes answer whether they are text objects (their font colour travels in
  // the colour item of old records).
  virtual bool IsTextObject() const { return false; }
  // Field objects show a value (kinds 15, 16, 23, 24); graphic objects have shape styles
  // (kind 26; orientation 8 hides their handles).
  virtual bool IsFieldObject() const { return false; }
  virtual bool IsGraphicObject() const { return false; }
  // Adds itself to the vector.
  void AddToVector(std::vector<TScreenObject*>& list) { list.push_back(this); }
  // Whether the diagram file keeps objects of the class (saving tells the user of those
  // it drops).
  virtual bool KeptInFiles() const { return true; }
  // Marked by its class while a file is read: the window deletes it after loading.
  bool RemoveAfterLoad = false;

  // ---- Mode, filters, group ----
  virtual void SetMode(int mode) { Mode = static_cast<std::uint8_t>(mode); }
  bool IsEditMode() const { return Mode != KyOnelineRunMode; }
  // HiddenByFilter and HighlightedByCondition from the window's display filter and highlight
  // condition.
  virtual void ApplyDisplayFilters();
  // Puts the animated flow symbols back where a new symbol starts them (nothing here).
  virtual void ResetAnimatedFlowOffsets() {}
  // Stores the group object; with Check a group object refuses an owner that would make a
  // cycle of groups.
  virtual bool SetGroupOwner(TMultiplePokeObject* owner, bool check);
  TMultiplePokeObject* GetGroupOwner() const { return GroupOwner; }

  // ---- Link to a record ----
  virtual bool LinkObject() { return true; }
  virtual bool HasValidLink() const { return true; }
  virtual int ReconnectEnds() { return 0; }
  // Recomputes what follows from the object's size (nothing here; a line's flow symbols and
  // a device's animation phases follow their spacing).
  virtual void UpdateSizes() {}
  // The style the object is drawn in (pie charts and gauges keep one; none here) and taking
  // another.
  virtual TScreenObjectStyle* GetScreenStyle() const { return nullptr; }
  virtual void SetScreenStyle(TScreenObjectStyle* /*style*/) {}
  // When the object's style names the style that replaces it, the object takes that one;
  // true when it did.
  virtual bool UpdateStyle();
  // The text that explains a broken link (empty in the base).
  virtual std::string LinkErrorMessage() const { return {}; }
  virtual bool IsBusSymbol() const { return false; }
  // The object as a group object (null for the others): what a dynamic cast to
  // TMultiplePokeObject answers, without the cast's walk of the class tree.
  virtual TMultiplePokeObject* AsGroupObject() { return nullptr; }
  virtual TKyObject* GetLinkedObject() const { return LinkedObject; }
  // The linked record's description in the style; empty without a link (what a symbol that
  // stands for its record answers as its own).
  std::string LinkedObjectWhoAmI(int style, int width) const {
    const TKyObject* record = GetLinkedObject();
    return record ? record->whoAmI(style, width) : std::string();
  }
  // The class of records the object shows (the descriptor's).
  virtual const TKyObjectClass* GetLinkObjectClass() const { return ScreenClass().LinkClass(); }
  // Objects that link, when at all, only to supplemental data (they are not "unlinked"
  // objects without a record).
  virtual bool IsSupplementalDataLink() const { return ScreenClass().IsSupplementalDataLink(); }
  // Links the record (the record then tells this object when it goes away). When the
  // window keeps its key index and the record changes, the auxiliary ID is made unique.
  void SetLinkedObject(TKyObject* object) override;
  void SetLinkedObjectDirect(TKyObject* object);
  void MarkElementLost() override { LinkedObject = nullptr; }
  // A record's key change (see TOnelineKeyChange): an object keyed to the record's old key
  // takes the new one and relinks; true when it did.
  virtual bool MatchesRecord(const TOnelineKeyChange& /*change*/) { return false; }
  // The record's field caption for the link class; empty without one.
  std::u16string GetFieldAvailForLinkObjectClass(std::uint16_t fieldType, int location) const;
  // The field whose caption for the link class equals the text.
  bool FindFieldListValueForLinkObjectClass(const std::u16string& caption,
                                            std::uint16_t& fieldType, int& location) const;
  // The class's list (TScreenObjectClass::GetListOfFieldTypeBusLocsAllowed) over the
  // object's data model.
  virtual bool GetListOfFieldTypeBusLocsAllowed(TSGFieldList& list) const;
  virtual bool GetDisplayFieldTypeAndBusloc(std::uint16_t& fieldType, int& location) const {
    return GetSGFieldTypeAndBusloc(fieldType, location);
  }

  // ---- Position and geometry (window pixels: client coordinates) ----
  virtual double GetX() const { return X; }
  virtual double GetY() const { return Y; }
  virtual bool ContainsPoint(double /*x*/, double /*y*/) const { return false; }
  // Where ContainsPoint can answer true (HitState.h): every class that overrides
  // ContainsPoint answers for its own reach here.
  virtual THitBound HitBound() const { return THitBound::Nowhere(); }
  virtual bool GetScreenRect(TIntRect& /*rect*/) const { return false; }
  virtual bool GetBoundsRect(TIntRect& /*rect*/) const { return false; }
  virtual bool IntersectsRect(const TIntRect& rect) const;
  virtual bool IsInView() const { return true; }
  virtual void GetCenterPoints(double& x, double& y) const { x = 0; y = 0; }
  // The window's zoom held to the object's zoom range (or the fixed zoom).
  double GetEffectiveZoom() const;
  // Effective zoom over the window's zoom (1 without a window): sizes stop following the
  // zoom outside the object's range.
  double GetSizeFactor() const;
  // With DrawEnabled the object is drawn (or erased); with Repaint the window repaints its
  // rectangle, one pixel larger, without it.
  void Redraw(bool erase, bool repaint);
  // Draws the object onto the canvas (with Erase in the window's background); nothing in the
  // base. The window's paint pass calls it in stack-level and bucket order.
  virtual void Draw(TKyCanvas& /*canvas*/, bool /*erase*/) {}
  virtual void SetStayOnScreen(bool value) { StayOnScreen = value; }
  // Turning it on takes the window's zoom as the fixed value (1.0 without a window).
  virtual void SetFixedZoom(bool value);
  virtual void SetFixedZoomValue(double value) { FixedZoomValue = value; }
  virtual bool GetImmobilized() const { return false; }
  virtual void SetImmobilized(bool /*value*/) {}
  // Moves to (x, y) unless immobilized (or forced); followers (objects anchored to it) get
  // AnchorMoved. An immobilized object shows the immobilized hint while the user drags.
  virtual void MoveTo(bool redrawFollowers, bool force, double x, double y);
  virtual void MoveBy(double dx, double dy);
  virtual void AfterMove() {}
  // The nearest grid point when the window snaps to its grid.
  virtual void SnapPoint(double& x, double& y) const;
  virtual void SnapToGrid();

  // ---- Mouse ----
  virtual void MouseDown(TKyMouseButton button, std::uint32_t shift, int px, int py);
  virtual void MouseUp(TKyMouseButton button, std::uint32_t shift, int px, int py);
  // A drag step to the pixel; Redraw tells whether the area must be repainted.
  virtual void MouseDrag(std::uint32_t shift, int px, int py, bool& redraw);
  virtual void MouseMove(std::uint32_t /*shift*/, int /*px*/, int /*py*/) {}
  // The cursor over the object in Run mode: the default one unless a class shows its own.
  virtual TOnelineCursor GetRunModeCursor() const;
  // The pointer rests at the world point (pixel px, py): an object that shows a hint of its
  // own for that spot (and sets the cursor) answers true; the others false.
  virtual bool GoTo(double /*x*/, double /*y*/, int /*px*/, int /*py*/) { return false; }
  // The window's periodic events during drags (codes 2, 4 and 5 of the selection's dispatch).
  virtual void DragTick(int /*code*/, std::uint32_t /*shift*/, int /*px*/, int /*py*/) {}
  virtual void DoubleClick(std::uint32_t /*shift*/, int /*px*/, int /*py*/) {}
  virtual void RightButtonDown(TKyMouseButton /*button*/, std::uint32_t /*shift*/, int /*px*/,
                               int /*py*/) {}
  virtual void RightButtonUp(TKyMouseButton /*button*/, std::uint32_t /*shift*/, int /*px*/,
                             int /*py*/) {}
  virtual void EndEdit() { MousePressed = false; }
  // The handles of the object for a handle size of n pixels (records HandlesDrawn := not
  // Erase); none in the base.
  virtual std::vector<TOnelineHandleSquare> DrawSelectionHandles(bool erase, int /*n*/) {
    HandlesDrawn = !erase;
    return {};
  }
  std::vector<TOnelineHandleSquare> RedrawSelectionHandles(bool erase) {
    return DrawSelectionHandles(erase, 7);
  }
  virtual double GetDragOffsetX() const { return 0; }
  virtual double GetDragOffsetY() const { return 0; }
  virtual void VerifyOverlappingObject() {}

  // ---- Anchoring (kept on the format source) ----
  virtual TScreenObject* GetFormatSource() { return this; }
  const TScreenObject* FormatSource() const {
    return const_cast<TScreenObject*>(this)->GetFormatSource();
  }
  TScreenObject* GetAnchorObject() const { return FormatSource()->AnchorObject; }
  TScreenObject* GetSecondAnchorObject() const { return FormatSource()->SecondAnchorObject; }
  bool IsAnchored() const { return FormatSource()->Anchored; }
  void SetAnchored(bool value) { GetFormatSource()->Anchored = value; }
  bool GetMovedWithAnchor() const { return FormatSource()->MovedWithAnchor; }
  void SetMovedWithAnchor(bool value) { GetFormatSource()->MovedWithAnchor = value; }
  const std::vector<TScreenObject*>& GetAnchoredList() const { return FormatSource()->AnchoredList; }
  int CountAnchored() const { return static_cast<int>(GetAnchoredList().size()); }
  // Leaves the current first anchor's list, takes the new anchor and joins its list; with
  // SetFlag, Anchored becomes whether there is an anchor.
  void AttachToAnchor(TScreenObject* anchor, bool setFlag);
  void AttachToSecondAnchor(TScreenObject* anchor);
  // Puts the object in front of this object's anchored list unless it is there.
  void AddAnchored(TScreenObject* object);
  bool RemoveAnchored(TScreenObject* object);
  // Not anchored, out of both anchors' lists, no anchors.
  void DetachAnchors();
  // Looks the anchor up (objects that know theirs override it); the base detaches.
  virtual void SetAnchorFromList() { DetachAnchors(); }
  // Empties the anchored list; with ClearBackReferences each released object forgets this
  // object as its anchor; with Delete each is also deleted from the window.
  void ReleaseAnchored(bool clearBackReferences, bool deleteObjects);
  // The same search over the display objects of the linked records only (objects that
  // know such lists override it); the base searches as SetAnchorFromList.
  virtual void FindAndSetAnchorFromShortList() { SetAnchorFromList(); }
  // The first anchored object of the class whose record is the record.
  TScreenObject* FindAnchoredOfClass(const TKyObject* record, const TKyObjectClass& cls) const;
  // The anchor moved by (dx, dy): only a first anchor carries the object along.
  virtual void AnchorMoved(TScreenObject* anchor, bool redraw, double dx, double dy);
  // Follows a moved anchor: by the same offset, or, on a polyline, to the same place along
  // its segment.
  virtual void FollowAnchor(double dx, double dy);
  // ---- Polylines and positions along them ----
  // A polyline answers its vertices (none in the base).
  virtual int VertexCount() const { return 0; }
  // The polyline an object drawn vertex by vertex grows along (a line itself, the body of a
  // symbol drawn along one); null for other objects.
  virtual const TScreenObject* DrawingLine() const { return nullptr; }
  virtual bool GetVertex(int /*index*/, double& /*x*/, double& /*y*/) const { return false; }
  // The classes that hang on lines keep their place along the line; none in the base.
  virtual bool GetLinePosition(TLinePosition& position) const {
    position = TLinePosition{};
    return false;
  }
  virtual void SetLinePosition(const TLinePosition& /*position*/) {}
  // Finds the segment nearest to the object's centre and the place on it (when the position
  // is stale); poke objects do it.
  virtual void RecomputeLinePosition() {}
  // The anchor line loses vertex K (about to be deleted) or gained vertex K: the position
  // keeps its place along the line.
  void AdjustForDeletedVertex(int k);
  void AdjustForInsertedVertex(int k);
  void SetAnchoredPositionStale(bool value);
  void NotifyVertexDeleted(int k);
  void NotifyVertexInserted(int k);
  // Line objects keep a byte of move flags that a selection move sets (bit 1 moved as a
  // member, bit 2 its first anchor moves, bit 3 its second).
  virtual void AddLineMoveFlags(std::uint8_t /*bits*/) {}
  virtual void ClearLineMoveFlags() {}

  // ---- Layers ----
  TScreenLayer* GetLayer(int index) const;
  // An index outside the list appends. A symbol drawn by a body of its own puts the body on
  // the layer too.
  virtual void SetLayer(int index, TScreenLayer* layer);
  bool IsOnLayer(const TScreenLayer* layer) const;
  // False when hidden by the display filter; true when the main layer is visible at the
  // window's zoom or the object is forced visible.
  bool IsLayerVisible() const;
  bool IsLayerShown() const;
  bool IsSelectableByLayer() const;

  // ---- Formats ----
  // The class's kinds (groups answer those of their members).
  virtual std::uint32_t SupportedFormatKinds() const { return ScreenClass().FormatKinds(); }
  bool SupportsFormatKind(int kind) const;
  // False when the kind is not supported; true otherwise, with the value filled in when the
  // kind is of that type and applies to the object.
  virtual bool GetFormatInteger(int kind, std::int32_t& value) const;
  virtual bool GetFormatDouble(int kind, double& value) const;
  virtual bool GetFormatBoolean(int kind, bool& value) const;
  virtual bool GetFormatString(int kind, std::string& value) const;
  virtual bool GetFormatWideString(int kind, std::u16string& value) const;
  // Nothing when not supported or not applicable; otherwise the old value goes to the
  // window's undo group (when it records) and the new value is set.
  virtual void SetFormatInteger(std::int32_t value, int kind);
  virtual void SetFormatDouble(int kind, double value);
  virtual void SetFormatBoolean(bool value, int kind);
  virtual void SetFormatString(const std::string& value, int kind);
  virtual void SetFormatWideString(const std::u16string& value, int kind);
  virtual std::int32_t GetMinThickness() const { return 1; }
  // The shapes objects of the class can take (graphic objects).
  virtual std::uint32_t GetKindMask() const { return 0; }
  // Fonts: none in the base (text objects answer with theirs).
  virtual bool GetTextFontName(std::string& /*name*/) const { return false; }
  virtual bool GetTextFontSize(std::int16_t& /*height*/) const { return false; }
  virtual bool GetTextFontStyle(std::uint8_t& /*style*/) const { return false; }
  virtual bool GetTextFontColor(std::int32_t& /*colour*/) const { return false; }
  virtual void SetTextFontName(const std::string& /*name*/) {}
  virtual void SetTextFontSize(std::int16_t /*height*/) {}
  virtual void SetTextFontStyle(std::uint8_t /*style*/, std::uint8_t /*change*/) {}
  virtual void SetTextFontColor(std::int32_t /*colour*/) {}
  // Records the old font value on the undo stack and sets the new one (kinds 0-3).
  virtual void ApplyFontName(const std::string& name);
  virtual void ApplyFontSize(std::int16_t height);
  // Style bits to set among the bits to change.
  virtual void ApplyFontStyle(std::uint8_t style, std::uint8_t change);
  virtual void ApplyFontColor(std::int32_t colour);
  // Kinds 15, 16, 23, 24 (field objects), 25 (text objects), 26 (graphic objects), 27.
  virtual std::int16_t GetFieldDigits() const { return 0; }
  virtual void SetFieldDigits(std::int16_t /*value*/) {}
  virtual std::int16_t GetFieldDecimals() const { return 0; }
  virtual void SetFieldDecimals(std::int16_t /*value*/) {}
  virtual std::u16string GetPrefix() const { return {}; }
  virtual void SetPrefix(const std::u16string& /*value*/) {}
  virtual bool GetIncludeSuffix() const { return false; }
  virtual void SetIncludeSuffix(bool /*value*/) {}
  virtual std::int32_t GetTextRotation() const { return 0; }
  virtual void SetTextRotation(std::int32_t /*value*/) {}
  virtual std::uint8_t GetShapeStyle() const { return 0; }
  virtual void SetShapeStyle(std::uint8_t /*value*/) {}
  virtual bool GetTransparent() const { return false; }
  virtual void SetTransparent(bool /*value*/) {}
  // One value for a whole selection: unless First is set, each all-same flag is cleared
  // where the object's value differs; then the object's value is stored and First cleared.
  // False when the kind is not supported or the object has no font.
  virtual bool CollectFontName(bool& first, std::string& name, bool& allSame) const;
  virtual bool CollectFontSize(bool& first, std::int16_t& height, int& points, bool& sameHeight,
                               bool& samePoints) const;
  // Style bits and, per style bit, whether it is the same on all (a mask).
  virtual bool CollectFontStyle(bool& first, std::uint8_t& style, std::uint8_t& sameMask) const;
  virtual bool CollectFontColor(bool& first, std::int32_t& colour, bool& allSame) const;
  virtual std::int32_t GetTextSize() const { return 0; }
  virtual void SetTextSize(std::int32_t /*size*/) {}
  // ---- Display values (the conditional formats that apply, else the object's own) ----
  std::int32_t GetDisplayColor() const;
  std::int32_t GetDisplaySecondColor() const;
  std::int32_t GetDisplayThickness() const;
  std::int32_t GetDisplayPenStyle() const;
  std::int32_t GetDisplayFontColor() const;
  // A conditional format gives the object a colour from a colour map.
  virtual bool HasDynamicFillColor() const;
  // The effective formats: rebuilt only in Run mode; ForcedVisible follows them.
  void BeginDynamicFormat();
  void EndDynamicFormat();
  // An effective format shows its objects even on hidden layers.
  bool HasFormatConditions() const;
  // The display model's formats (and the case's when the window uses them).
  void GetFormattingTargets(std::vector<IKyFormattingSource*>& list, std::uint16_t fieldType,
                            int location) const override;
  // ---- Hints ----
  virtual bool HasHint() const { return false; }
  virtual std::string GetHintText() const { return {}; }
  // The hint line of the index; false when there is none.
  virtual bool GetHintSettings(int /*index*/, TOnelineHintLine& line) const {
    line = TOnelineHintLine{};
    return false;
  }
  // "unlinked", or the hint text and a line per hint field with a value (CR LF between).
  std::string GetLinkDescription() const;
  // Field objects show a field of their record (type and location); nothing in the base.
  virtual bool OffersFieldTypeBusLocs() const { return false; }
  virtual bool GetSGFieldTypeAndBusloc(std::uint16_t& fieldType, int& location) const {
    fieldType = 0;
    location = 0;
    return false;
  }
  virtual void SetSGFieldTypeAndBusloc(std::uint16_t /*fieldType*/, int /*location*/) {}
  virtual std::int32_t GetColor() const { return Color; }
  virtual std::int32_t GetFontColor() const { return FontColor; }
  void SetColor(std::int32_t colour) { Color = colour; }
  void SetFontColor(std::int32_t colour) { FontColor = colour; }
  // The names of the object's own conditional formats (drawing classes keep them).
  virtual std::vector<std::string> OwnConditionalFormatNames() const { return {}; }

  // ---- Field protocol (the display-object field catalogue) ----
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;
  long double SGGetValue(std::uint16_t fieldType, int location, int mode,
                         bool& valid) const override;
  bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
              std::u16string& yesCaption, std::u16string& noCaption,
              const std::string& text) override;
  // Why the object cannot be seen (-1 with the reason), else 1.
  int CheckValidity(int mode, std::uint16_t fieldType, int location,
                    std::string& reason) const override;
  bool AcceptsBlankEntry(std::uint16_t fieldType, int location) const override;
  bool GetFieldFlag(std::uint16_t fieldType, int location) const override;
  // The field's text with its valid flag.
  std::string GetFieldText(std::uint16_t fieldType, int location, int width, int decimals,
                           bool& valid) const;
  // The case (the window's model when it is a case), else none.
  IKyObjectDataModel* GetDataModel() const override;
  // Filters of a screen object type test the object; others its record (false unlinked).
  bool MeetsFilter(const TKyObject* filter, bool flag) const override;
  bool MeetsAreaZoneFilter() const override;
  // The identifier (GetIdentifierText: the type name, the record's key values and the
  // auxiliary ID) without the auxiliary ID (the type name and the record's key values).
  std::string GetKeyTextBase() const;
  // A unique auxiliary ID among the objects of the same record (see the design notes).
  void MakeAuxiliaryIDUnique();
  // Base "_" and the smallest n >= 1 not in the list (upper-cased, trimmed); the ID is added.
  void AssignAuxiliaryID(const std::string& base, std::vector<std::string>& sortedIds);
  // The shapefile record's description lines (record number and table file name too).
  void DescribeShapeFileRecord(std::vector<std::string>& lines, std::int32_t& recordNumber,
                               std::string& fileName) const;

  // ---- Undo ----
  // A move record of the present position.
  virtual std::unique_ptr<TUndoFormatGeneric> CreateMoveUndo() const;

  // ---- Geographic data views (their objects override these) ----
  virtual bool IsGeoDataView() const { return false; }
  virtual void SetGeoDataViewStyleIndex(std::int32_t /*index*/) {}
  virtual void SetGeoDataViewStyleName(const std::string& /*name*/) {}
  virtual std::string GetGeoDataViewStyleName() const { return {}; }

  // ---- Flag stack (the window's saved selections) ----
  void PushFlagStack() { FlagStack = static_cast<std::uint16_t>(FlagStack << 1); }
  void SetFlagStackTop(bool value) {
    FlagStack = static_cast<std::uint16_t>(value ? (FlagStack | 1u) : (FlagStack & ~1u));
  }
  bool PopFlagStack() {
    const bool top = (FlagStack & 1u) != 0;
    FlagStack = static_cast<std::uint16_t>(FlagStack >> 1);
    return top;
  }

  // "Middle", "Top", "Base", "Background"; empty for other levels.
  static std::string StackLevelName(int level);
  // Base, Background, Middle, Top, Base ...
  static int NextStackLevel(int level) { return level == KyStackLevelTop ? KyStackLevelBase : level + 1; }

  // ---- The record of the object ----
  TScreenLListRec* ListRecord = nullptr;
  bool DrawEnabled = true;
  std::int32_t Color = 0;
  std::int32_t SecondColor = 0;
  std::int32_t FontColor = 0;
  double MinZoom = 0;
  double MaxZoom = 9999;
  bool StayOnScreen = false;
  bool FixedZoom = false;
  double FixedZoomValue = 1.0;
  bool HighlightedByCondition = false;
  std::uint8_t PenStyle = 0;
  // (It sets the pick tolerance, which hit tests read: see HitState.h.)
  THitField<std::int16_t> Thickness = 1;
  std::uint16_t FlagStack = 0;
  bool ForcedVisible = false;
  std::int32_t DrawSequence = 0;
  bool HiddenByFilter = false;
  TKyObject* LinkedObject = nullptr;
  bool Anchored = false;
  TScreenObject* AnchorObject = nullptr;
  TScreenObject* SecondAnchorObject = nullptr;
  // Newest first.
  std::vector<TScreenObject*> AnchoredList;
  bool MovedWithAnchor = false;
  TMultiplePokeObject* GroupOwner = nullptr;
  TNWin* Window = nullptr;
  std::int32_t VersionCode = 0;
  std::uint8_t Mode = 0;
  bool Detached = false;
  bool MousePressed = false;
  bool HandlesDrawn = false;
  std::int16_t ActiveHandle = 0;
  std::int16_t StackLevel = KyStackLevelMiddle;
  std::uint8_t PaintPass = 0;
  std::vector<TScreenLayer*> Layers;
  std::int16_t RecordLayerIndex = 0;
  std::int32_t PendingAnchorIndex1 = -1;
  std::int32_t PendingAnchorIndex2 = -1;
  bool MovingAnchored = false;
  TScreenObject* Parent = nullptr;
  std::int32_t SymbolKind = 0;
  bool SkipOverlapCheck = false;
  std::int32_t ListPosition = -1;
  bool SuspendAnchoredUpdate = false;
  bool DrawnMark = false;
  bool AnchorPositionStale = true;
  std::string AuxiliaryID = "1";
  TOnelineDBaseTable* ShapeFileTable = nullptr;
  std::int32_t ShapeFileRecordNumber = -1;

  int GetPaintPass() const { return PaintPass + (HighlightedByCondition ? 3 : 0); }

 protected:
  // The copy constructor of CreateCopy (not in any list, see the data model for what it
  // takes over).
  TScreenObject(const TScreenObject& source);
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
  // A change through the field protocol cannot be undone: it empties the window's stack
  // first. Naming a main layer the window lacks makes that layer.
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;
  // Adds a format undo record for this object to the window's undo group when it records.
  void RecordFormatUndo(std::unique_ptr<TUndoFormatGeneric> record);
  // Sets Anchored; with the window's automatic anchoring an anchored object looks its
  // anchor up and one that stops being anchored leaves its anchors.
  void ChangeAnchored(bool on);
};

// Writes the text of an object's record lines ("NAME: value").
std::string OnelineTextLine(const std::string& name, const std::string& value);

}  // namespace ky
