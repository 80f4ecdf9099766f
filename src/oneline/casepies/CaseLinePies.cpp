/*
 * Draws and keeps two symbols bound to a branch: a pie filled to the branch's loading, and a flow
 * arrow built on the pie with its own shape, flags and angle. Both hold the branch as near bus,
 * far bus and circuit; LinkObject turns these keys into a link, and Snapshot copies the linked
 * branch's flows, limits and status into a plain record from which the style rules take fractions,
 * letters, units and flow texts. Linking and anchoring must come before the arrow's automatic
 * angle, which needs both. The window's pie options supply styles, colours and Run mode hiding,
 * with fixed defaults where there are none. The free functions near the top look up a branch,
 * anchor a symbol to it and ask about relinking after a drop.
 */
#include "oneline/casepies/CaseLinePies.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "oneline/Canvas.h"
#include "oneline/OnelineRecord.h"
#include "oneline/DisplayFieldTypes.h"
#include "oneline/UndoStack.h"
#include "oneline/casepies/CasePieClass.h"
#include "oneline/casepies/CasePieMenus.h"
#include "oneline/casepies/BranchPieKeys.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/casesymbols/CaseFieldSupport.h"
#include "oneline/casesymbols/NearestBranch.h"
#include "oneline/casesymbols/SymbolStreams.h"
#include "oneline/styles/HintValues.h"
#include "oneline/symbols/KyFormGeneric.h"
#include "oneline/symbols/LineSymbols.h"
#include "oneline/fields/FieldFieldTypes.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/options/PieChartOptions.h"
#include "options/EnvironmentOptions.h"
#include "options/SolutionOptions.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// Format kinds of the analog field without text, font, colours and rotation, with size.
std::uint32_t PieFormatKinds(std::uint32_t kinds) {
  // Works on a bit mask in which kind k is bit k, so kinds 0x7F (bits 0 to 6) come back as 0x400:
  // all seven cleared and bit 10 added, whether or not the base class had it.
  for (int k : {0, 1, 2, 3, 4, 5, 6, 12, 14, 24, 25}) kinds &= ~(1u << k);
  return kinds | (1u << 10);
}

// These numbers identify the arrow's own fields both in its field rows and in the list of fields
// added to the file, so the two uses in FlowArrowFields must stay in step.
constexpr std::uint16_t kAutoAngleField = 1751;
constexpr std::uint16_t kTextAboveField = 1752;
constexpr std::uint16_t kFlowTypeField = 1753;

TCasePieFields LinePieFields() {
  TCasePieFields f;
  f.Rows.push_back(PieStyleNameField(KyFieldTypeSOStyle, &TLinePieChartObject::PieStyle));
  f.Rows.push_back(BranchFieldEndNameField());
  // The two withdrawn fields are also dropped from the file, through the copy made on the next
  // line; a field withdrawn after that copy would not be dropped.
  f.Withdrawn = {KyFieldTypeVariableName, KyFieldTypeIncrementValue};
  f.DropFromFile = f.Withdrawn;
  f.AddToFile = {{KyFieldTypeSOStyle, 0}};
  f.Choice = &LinePieFieldChoice();
  return f;
}

// Locations 0-3 of the flow type: real, reactive, apparent power, the complex text.
bool& FlowTypeFlag(TFlowArrowFlags& flags, int location) {
  // Returns a reference so that reading and writing share one mapping. Every location outside 1 to
  // 3 lands on ShowMW, so the range has to be kept by the row's highest location, 3.
  switch (location) {
    case 1: return flags.ShowMvar;
    case 2: return flags.ShowMVA;
    case 3: return flags.ShowComplex;
    default: return flags.ShowMW;
  }
}

// Builds a Boolean row around one accessor that returns a reference to the flag. The casts are
// unchecked, so such a row may only serve TLineFlowObject and classes derived from it.
TKyFieldDef FlowFlagField(std::uint16_t fieldType, int highestLocation, bool& (*flag)(TFlowArrowFlags&, int)) {
  TKyFieldDef d;
  d.FieldType = fieldType;
  d.ValueType = TKyFieldValueType::Boolean;
  d.HighestLocation = highestLocation;
  d.GetBoolean = [flag](const TKyObject& o, int location) {
    // Works on a copy of the flags: the accessor wants a modifiable reference, which a const
    // object cannot give.
    auto flags = static_cast<const TLineFlowObject&>(o).Flags;
    return flag(flags, location);
  };
  d.SetBoolean = [flag](TKyObject& o, int location, bool v) { flag(static_cast<TLineFlowObject&>(o).Flags, location) = v; };
  return d;
}

TCasePieFields FlowArrowFields() {
  TCasePieFields f;
  f.Rows.push_back(FlowFlagField(kAutoAngleField, 0, [](TFlowArrowFlags& g, int) -> bool& { return g.AutoAngle; }));
  f.Rows.push_back(FlowFlagField(kTextAboveField, 0, [](TFlowArrowFlags& g, int) -> bool& { return g.TextAbove; }));
  f.Rows.push_back(FlowFlagField(kFlowTypeField, 3, FlowTypeFlag));
  f.Withdrawn = {KyFieldTypeSOPrefix};
  f.DropFromFile = {KyFieldTypeSOPrefix, KyFieldTypeIncrementValue};
  // The flow type is listed once for each of its locations 0 to 3, because a file field is a pair
  // of field type and location.
  f.AddToFile = {{kAutoAngleField, 0}, {kTextAboveField, 0}, {kFlowTypeField, 0},
                 {kFlowTypeField, 1},  {kFlowTypeField, 2},  {kFlowTypeField, 3}};
  // An arrow shows its branch's flow, no field of its own choice.
  static const TDisplayFieldChoice none{false, {}, false, {}, nullptr};
  // Choice keeps only a pointer, so the object behind it has to be static to outlive this
  // function.
  f.Choice = &none;
  return f;
}

}  // namespace

// Finds the AC branch nearest the dropped symbol and, if the drop rules call for it, asks the user
// about moving there. It returns the new keys and changes none itself; the caller has to store
// them and link again. No keys come back without a case, when this symbol or every symbol has
// stopped asking, or when the answer is not yes.
std::optional<TBranchKeys> AskBranchRelinkAfterDrop(TScreenObject& object, const TTRLine* linked,
                                                    std::int32_t nearBus, const char* prefixKey) {
  TPowerSystem* system = object.Window ? CaseOfSymbolWindow(object) : nullptr;
  if (!system || object.SkipOverlapCheck || IgnoreOverlappingObject()) return std::nullopt;
  const TKyNearestBranch found =
      FindNearestBranch(*object.Window, object.X, object.Y, {TKyNearestBranchKind::AC, false, false, false});
  const auto* branch = dynamic_cast<const TTRLine*>(found.Branch);
  const auto* nearer = dynamic_cast<const TBus*>(found.NearBus);
  const TBus* near = system->GetBusByNumber(nearBus);
  // The found flags travel beside the comparisons because two null pointers compare equal: with no
  // branch found and none linked, SameBranch is true although there is nothing to move to.
  TBranchDropContext drop;
  drop.Linked = linked != nullptr;
  drop.BranchFound = branch != nullptr;
  drop.NearerBusFound = nearer != nullptr;
  drop.NearBusKnown = near != nullptr;
  drop.SameBranch = branch == linked;
  drop.NearerBusIsNearBus = nearer == near;
  drop.RelativePosition = found.Position;
  // Past this point branch and nearer are dereferenced without a test, so ShouldAskBranchRelink
  // must refuse a drop for which either was not found.
  if (!ShouldAskBranchRelink(drop)) return std::nullopt;
  const TBus* far = branch->GetOtherBus(nearer);
  const std::string prefix = WideToUTF8(GetMsgText("PwrSys", prefixKey));
  const int answer = system->ConfirmBranchChange(prefix, linked, true, branch->GetCircuit(), far, nearer, near);
  // The bus nearer to the drop becomes the near bus, so a yes on the same branch can simply swap
  // its ends: keys 5 to 9 dropped near bus 9 become 9 to 5.
  if (answer == KyResultYes && far) return TBranchKeys{nearer->GetBusNum(), far->GetBusNum(), branch->GetCircuit()};
  // Any other outcome silences this symbol for later drops, and no-to-all silences every symbol
  // through the shared setting; both are tested at the top.
  object.SkipOverlapCheck = true;
  if (answer == KyResultNoToAll) SetIgnoreOverlappingObject(true);
  return std::nullopt;
}

TScreenObject* AnchorToBranchSymbol(TScreenObject& chart, std::int32_t nearBus, std::int32_t farBus,
                                    const std::string& circuit) {
  // The old anchor goes before the search, so a chart whose branch has no symbol in this window
  // ends up without an anchor and the result is null.
  chart.DetachAnchors();
  const auto* window = dynamic_cast<const TKyFormGeneric*>(chart.Window);
  double distance = 0;
  TScreenObject* symbol = window ? window->FindBranchSymbolNear(TBranchObject::StaticClass(), nearBus, farBus, circuit,
                                                               nullptr, chart.X, chart.Y, distance)
                                 : nullptr;
  if (symbol) {
    chart.AttachToAnchor(symbol, true);
    chart.SetAnchoredPositionStale(true);
    chart.RecomputeLinePosition();
  }
  return symbol;
}

// Null for a window that is no TKyFormGeneric, for a null window and for a form without options,
// so each caller brings its own default. The form keeps ownership of the options.
const TPieChartOptions* WindowPieChartOptions(const TNWin* window) {
  const auto* form = dynamic_cast<const TKyFormGeneric*>(window);
  return form ? form->PieChartOptions.get() : nullptr;
}

TTRLine* FindCaseBranch(const TPowerSystem* system, std::int32_t nearBus, std::int32_t farBus,
                        const std::string& circuit) {
  // Both buses must exist in the case before the branch is searched for. The circuit is trimmed
  // for the search because the keys may carry padding blanks, as in "1 ".
  if (!system || !system->GetBusByNumber(nearBus) || !system->GetBusByNumber(farBus)) return nullptr;
  return system->FindBranch(nearBus, farBus, TrimBlankView(circuit));
}

// Copies what the loading rules need from the branch, at both ends, so that they can work without
// the branch itself. valueKind selects which set of values is read; the callers here pass the
// case's model mode.
TBranchLoadingSnapshot MakeBranchSnapshot(const TTRLine& branch, std::int32_t nearBus, int valueKind) {
  TBranchLoadingSnapshot s;
  const TBus* from = branch.GetFromBus();
  const TBus* to = branch.GetToBus();
  s.Transformer = branch.IsTransformer();
  s.FromNominalKV = from ? from->GetNomVolt() : 0;
  s.ToNominalKV = to ? to->GetNomVolt() : 0;
  // False only when both ends are known, the from bus is not nearBus and the to bus is. For a
  // branch from 5 to 9, near bus 9 gives false, while 5 and an unrelated 7 both give true.
  s.NearIsFrom = !to || !from || from->GetBusNum() == nearBus || to->GetBusNum() != nearBus;
  s.FromMW = branch.GetMWAtBusOf(valueKind, from);
  s.FromMvar = branch.GetMvarAtBusOf(valueKind, from);
  s.ToMW = branch.GetMWAtBusOf(valueKind, to);
  s.ToMvar = branch.GetMvarAtBusOf(valueKind, to);
  s.FromAmps = branch.GetCurrentAtBusOf(valueKind, from, true);
  s.ToAmps = branch.GetCurrentAtBusOf(valueKind, to, true);
  s.HasLimitGroup = branch.GetLimitGroup() != 0;
  const TBranchLimitSet set = branch.GetLimitSet();
  s.RatingIndex = set.RatingIndex;
  // The rating is the one the branch's limit set points to, so the set has to be read first.
  s.LimitMVA = branch.GetRatingMVAForMode(valueKind, set.RatingIndex);
  // Only end rule 1 selects the lower end; every other value falls to the higher one.
  s.LimitingEnd = set.EndRule == 1 ? KyLimitingEndLower : KyLimitingEndHigher;
  s.LimitGroupDisabled = set.Disabled;
  s.SystemBase = GetSBase();
  bool valid = false;
  s.MaxPercentContingency =
      static_cast<double>(branch.SGGetValue(KyFieldTypeLineMaxPercentContingency, 0, valueKind, valid));
  s.FromPTDF = branch.GetFromEndPTDFOf(valueKind);
  s.ToPTDF = branch.GetToEndPTDFOf(valueKind);
  s.Energized = branch.IsEnergizedGuarded();
  s.Closed = branch.GetStatusOf(valueKind);
  return s;
}

// ---- Line pie chart ----

const TKyObjectClass& TLinePieChartObject::StaticClass() {
  // Built once, on the first call. The arguments call the base's StaticClass, so the base class
  // record exists before this one.
  static const TKyObjectClass& cls =
      CasePieClass("TLinePieChartObject", TLineAnaGenericObject::StaticClass(), TTRLine::StaticClass(),
                   "DisplayBranchPie", u"Pie Chart (Branch)", u"Pie Charts",
                   PieFormatKinds(static_cast<const TScreenObjectClass&>(TLineAnaGenericObject::StaticClass()).FormatKinds()),
                   LinePieFields());
  return cls;
}
const TKyObjectClass& TLinePieChartObject::Class() const { return StaticClass(); }

TLinePieChartObject::TLinePieChartObject(TNWin* window, double x, double y, std::int32_t nearBus, std::int32_t farBus,
                                         const std::string& circuit, double size)
    : TLineAnaGenericObject(window, x, y, "", 0, 0, nearBus, farBus, circuit),
      Angle(static_cast<float>(std::numbers::pi)),
      Size(static_cast<float>(size)) {
  // ReadRecord sets the stack level, the handle flag and the angle again after the base record has
  // been read; a change to these defaults belongs in both places.
  StackLevel = KyStackLevelTop;
  Anchored = true;
  // Its handles resize the circle, never the text size.
  HandleDragEnabled = false;
}

std::unique_ptr<TScreenObject> TLinePieChartObject::CreateCopy() const {
  return std::unique_ptr<TScreenObject>(new TLinePieChartObject(*this));
}

bool TLinePieChartObject::Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
                                 std::u16string& yesCaption, std::u16string& noCaption, const std::string& text) {
  if (fieldType != KyFieldTypeSOStyle)
    return TLineAnaGenericObject::Toggle(fieldType, location, forceOn, forceOff, ask, yesCaption, noCaption, text);
  // The style is changed in place by cycling through its names; noCaption is left as the caller
  // passed it.
  return ToggleStyleName(*this, fieldType, PieStyle, forceOn, forceOff, ask, yesCaption, text);
}

bool TLinePieChartObject::ReadRecord(TOnelineReader& reader) {
  if (!TLineAnaGenericObject::ReadRecord(reader)) return false;
  // The sign of a stored size is dropped, so -12 reads as 12.
  Size = std::fabs(reader.Single());
  // The style byte exists only from this format index on. Reading it from an older record would
  // take a byte of the data that follows; such a pie gets the default style instead. WriteToStream
  // uses the same index and must stay in step.
  PieStyle = VersionCode >= OnelineVersionByIndex(KyLinePieStyleFormatIndex) ? reader.Byte() : KyPieStyleDefault;
  // A placeholder until Draw computes the real fraction.
  LoadingFraction = 0.5f;
  Angle = static_cast<float>(std::numbers::pi);
  StackLevel = KyStackLevelTop;
  HandleDragEnabled = false;
  return !reader.Failed();
}

void TLinePieChartObject::WriteToStream(TOnelineWriter& writer, int formatIndex) {
  TLineAnaGenericObject::WriteToStream(writer, formatIndex);
  writer.Single(Size);
  if (formatIndex >= KyLinePieStyleFormatIndex) writer.Byte(PieStyle);
}

TPowerSystem* TLinePieChartObject::Case() const { return Window ? CaseOfSymbolWindow(*this) : nullptr; }

bool TLinePieChartObject::LinkObject() {
  TTRLine* branch = FindCaseBranch(Case(), NearBus, FarBus, Circuit);
  // Also called with null, so a failed search clears the link to a former branch.
  SetLinkedObject(branch);
  return branch != nullptr;
}

TTRLine* TLinePieChartObject::LinkedBranch() const { return dynamic_cast<TTRLine*>(GetLinkedObject()); }

// Takes a fresh copy on every call, so callers that need several values should hold on to one.
// Without a linked branch there is none; without a case the value kind is 0.
std::optional<TBranchLoadingSnapshot> TLinePieChartObject::Snapshot() const {
  const TTRLine* branch = LinkedBranch();
  if (!branch) return std::nullopt;
  const TPowerSystem* system = Case();
  return MakeBranchSnapshot(*branch, NearBus, system ? system->GetModelMode() : 0);
}

std::string TLinePieChartObject::LinkErrorMessage() const {
  std::string text = "Link error for piechart : line/transformer from " + LongIntToStrWidth(NearBus, 5) + " to " +
                     LongIntToStrWidth(FarBus, 5) + " circuit " + Circuit + " not found";
  if (text.size() > 255) text.resize(255);
  return text;
}

void TLinePieChartObject::WriteJavaStream(TKyStream& stream) const {
  // An unlinked pie writes nothing, not even a placeholder; a linked one writes exactly four
  // singles.
  if (!GetLinkedObject()) return;
  JavaSingle(stream, X);
  JavaSingle(stream, Y);
  JavaSingle(stream, Size);
  // The fraction the pie shows: of its own style, not of the window's gauge style.
  JavaSingle(stream, std::fabs(ComputeLoadingFraction()));
}

std::uint8_t TLinePieChartObject::GetPieStyle() const {
  const TPieChartOptions* options = WindowPieChartOptions(Window);
  // Without window options KyPieStyleAmpMVA serves as the window's style when the pie's own style
  // is resolved.
  return ResolvePieStyle(PieStyle, options ? options->LinePieStyle : KyPieStyleAmpMVA);
}

bool TLinePieChartObject::AlwaysUseLimitingFlow() const {
  const TPieChartOptions* options = WindowPieChartOptions(Window);
  return options && options->AlwaysUseLimitingFlow != 0;
}

double TLinePieChartObject::ComputeLoadingFraction() const {
  const std::optional<TBranchLoadingSnapshot> s = Snapshot();
  // The rules take a pointer that is null without a branch. It points into the local snapshot and
  // is valid for this call only. The result may be negative, which is why Draw and WriteJavaStream
  // take its absolute value.
  return LinePieFraction(s ? &*s : nullptr, AlwaysUseLimitingFlow(), GetPieStyle());
}

bool TLinePieChartObject::HasPieData() const {
  const std::optional<TBranchLoadingSnapshot> s = Snapshot();
  // The qualifier is needed: inside the class, the member of the same name hides the free
  // function.
  return ky::HasPieData(s ? &*s : nullptr, GetPieStyle());
}

bool TLinePieChartObject::IsHiddenInRunMode() const {
  if (!Window) return false;
  // Without the window's options the defaults: shown in Run mode, relevant or not.
  const TPieChartOptions* o = WindowPieChartOptions(Window);
  const TPieRunModeOptions options{!Window->IsEditMode(), o ? o->ShowInRunMode : true, o && o->OnlyIfRelevant};
  // The pie's data decides only where Run mode shows the relevant pies alone (a snapshot of
  // the branch is not taken for every pie at every paint otherwise).
  const bool dataDecides = options.RunMode && options.ShowInRunMode && options.OnlyWithRelevantData;
  return IsPieHiddenInRunMode(options, dataDecides && HasPieData());
}

void TLinePieChartObject::ApplyDisplayFilters() {
  TLineAnaGenericObject::ApplyDisplayFilters();
  // Only ever adds hiding, after the base has run, so a pie the base filters hid stays hidden.
  if (IsHiddenInRunMode()) HiddenByFilter = true;
}

bool TLinePieChartObject::FaultDisplayOn() const {
  const auto* form = dynamic_cast<const TKyForm*>(Window);
  return form && form->FaultDisplayActive();
}

bool TLinePieChartObject::IsInService() const {
  // The branch status alone, as a snapshot's Closed holds it.
  const TTRLine* branch = LinkedBranch();
  const TPowerSystem* system = Case();
  // Reads the status for the same value kind as Snapshot, so both agree on whether the branch is
  // closed, without the cost of a full snapshot.
  return branch && branch->GetStatusOf(system ? system->GetModelMode() : 0);
}

// Turns the distance of the mouse from the pie's centre into a size: handle 5 takes the vertical
// distance, 7 the horizontal and 8 the larger of both. Other handles give none.
std::optional<double> PieSizeFromHandle(int handle, double dx, double dy, double halfWidth, double halfHeight,
                                        double zoom, double effectiveZoom) {
  const double ax = std::fabs(dx), ay = std::fabs(dy);
  double distance = 0;
  switch (handle) {
    case 5:
      // A mouse on the centre line or still exactly on the old edge gives no new size, so merely
      // grabbing a handle changes nothing.
      if (ay == 0 || ay == halfHeight) return std::nullopt;
      distance = ay;
      break;
    case 7:
      if (ax == 0 || ax == halfWidth) return std::nullopt;
      distance = ax;
      break;
    case 8:
      if (ax == 0 || ay == 0 || ax == halfWidth || ay == halfHeight) return std::nullopt;
      distance = std::max(ax, ay);
      break;
    default:
      return std::nullopt;
  }
  if (effectiveZoom <= 0) return std::nullopt;
  // With both zooms equal the size is four times the distance: handle 8 at dx 10, dy 3 and zoom
  // 100 gives 10 * 100 / (100 * 0.25) = 40.
  const double size = distance * zoom / (effectiveZoom * 0.25);
  if (size <= 0) return std::nullopt;
  return size;
}

namespace {

// The move or resize of a branch pie or flow arrow.
class TUndoFormatMoveResizePieChartAndFlow : public TUndoFormatGeneric {
 public:
  // Takes the size, angle and position as they are now, so it has to be created before the move or
  // resize begins. It keeps no pointer to the pie; Undo is handed the object.
  TUndoFormatMoveResizePieChartAndFlow(TNWin* window, const TLinePieChartObject& pie)
      : TUndoFormatGeneric(window), OldSize(pie.Size), OldAngle(pie.Angle), OldY(pie.Y), OldX(pie.X) {}
  bool Undo(TScreenObject*& object, std::string& error) override {
    auto* pie = dynamic_cast<TLinePieChartObject*>(object);
    if (!pie) {
      error = "Invalid class type";
      return false;
    }
    pie->Size = OldSize;
    pie->Angle = OldAngle;
    // The active handle is cleared during MoveTo so that the pie is moved as a whole and not
    // treated as held by a handle; it is put back afterwards.
    const std::int16_t handle = pie->ActiveHandle;
    pie->ActiveHandle = 0;
    pie->MoveTo(true, false, OldX, OldY);
    pie->ActiveHandle = handle;
    // Comes last because the click region depends on both the restored size and the restored
    // position.
    pie->SetPokeRegion();
    return true;
  }
  std::int64_t GetMemorySize() const override { return sizeof(*this); }

  float OldSize, OldAngle;
  double OldY, OldX;
};

}  // namespace

std::string TLinePieChartObject::GetHintText() const { return CaseSymbolHintText(*this); }

bool TLinePieChartObject::GetHintSettings(int index, TOnelineHintLine& line) const {
  // Cleared first, so that a caller who gets false finds an empty line and not the one before.
  line = TOnelineHintLine{};
  THintObject item;
  if (!KyHintValues().GetHintSettings(Class(), index, true, item)) return false;
  line = {item.FieldType, item.Location, item.Width, item.Digits, item.IncludeSuffix, item.Prefix};
  return true;
}

std::unique_ptr<TUndoFormatGeneric> TLinePieChartObject::CreateMoveUndo() const {
  return std::make_unique<TUndoFormatMoveResizePieChartAndFlow>(Window, *this);
}

// Resizes the pie while one of its handles is dragged; every other drag goes to the base. An
// immobilized pie neither changes size nor marks the window as having moved objects.
void TLinePieChartObject::MouseDrag(std::uint32_t shift, int px, int py, bool& redraw) {
  const bool handleDrag = Window && Mode == KyObjectModeDragging && ActiveHandle != 0;
  if (!handleDrag) {
    TLineAnaGenericObject::MouseDrag(shift, px, py, redraw);
    return;
  }
  redraw = false;
  const double dx = Window->PixelToX(px) - X, dy = Window->PixelToY(py) - Y;
  if ((dx != 0 || dy != 0) && !Immobilized) Window->ObjectsMoved = true;
  if (Immobilized) return;
  // Taken from the size before the change: PieSizeFromHandle compares the mouse with the old
  // edges.
  const TPieGeometry g = ComputePieGeometry(Size);
  if (const std::optional<double> size =
          PieSizeFromHandle(ActiveHandle, dx, dy, g.HalfWidth, g.HalfHeight, Window->Zoom, GetEffectiveZoom())) {
    SetSize(*size);
    redraw = true;
  }
  ComputePieGeometry(Size);
  SetPokeRegion();
}

bool TLinePieChartObject::HasDynamicFillColor() const {
  if (TLineAnaGenericObject::HasDynamicFillColor()) return true;
  // Beyond the base's own reasons, a pie blinks only while the window blinks and its linked branch
  // is out of service. An unlinked pie does not blink for this reason.
  if (!Window || !Window->IsBlinkingEnabled() || !LinkedBranch() || IsInService()) return false;
  // An overlap test of the click region with the visible area, edges included: a pie whose XMIN
  // equals the window's XMax still counts. It relies on SetPokeRegion having run since the last
  // move or resize.
  return XMAX >= Window->XMin() && XMIN <= Window->XMax() && YMAX >= Window->GetViewYMin() && YMIN <= Window->YMax();
}

double TLinePieChartObject::GetShowValuePercent() const {
  const TPieChartOptions* o = WindowPieChartOptions(Window);
  // This and the two methods below look their setting up by link class and resolved style; without
  // window options they fall back to 80 percent, a scalar of 1 and a fixed colour.
  return o ? o->GetShowValuePercent(TPieChartOptions::KindOfLinkClass(&TTRLine::StaticClass()), GetPieStyle()) : 80.0;
}

double TLinePieChartObject::GetNormalSizeScalar() const {
  const TPieChartOptions* o = WindowPieChartOptions(Window);
  return o ? o->GetSizeScalar(TPieChartOptions::KindOfLinkClass(&TTRLine::StaticClass()), GetPieStyle()) : 1.0;
}

std::int32_t TLinePieChartObject::GetNormalColor() const {
  const TPieChartOptions* o = WindowPieChartOptions(Window);
  return o ? o->GetNormalColor(TPieChartOptions::KindOfLinkClass(&TTRLine::StaticClass()), GetPieStyle())
           : 0xFFFF00;
}

std::string TLinePieChartObject::GetPieHeaderText() const {
  // The header and footer stay empty in any window that is not a TKyForm.
  if (!dynamic_cast<const TKyForm*>(Window)) return {};
  const std::optional<TBranchLoadingSnapshot> s = Snapshot();
  return BranchPieLimitLetter(s ? &*s : nullptr, GetPieStyle());
}

std::string TLinePieChartObject::GetPieFooterText() const {
  if (!dynamic_cast<const TKyForm*>(Window)) return {};
  const std::optional<TBranchLoadingSnapshot> s = Snapshot();
  return BranchPieUnitText(s ? &*s : nullptr, GetPieStyle(), PowerUnitMultiplier() == 1000);
}

void TLinePieChartObject::Draw(TKyCanvas& canvas, bool erase) {
  // Returning here leaves the radius, half sizes and loading fraction of the last drawing in
  // place.
  if (!Window || FaultDisplayOn()) return;
  const TPieGeometry g = ComputePieGeometry(Size);
  PieRadius = static_cast<float>(g.PixelRadius);
  PieHalfWidth = static_cast<float>(g.HalfWidth);
  PieHalfHeight = static_cast<float>(g.HalfHeight);
  const std::optional<TBranchLoadingSnapshot> s = Snapshot();
  LoadingFraction =
      static_cast<float>(std::fabs(LinePieFraction(s ? &*s : nullptr, AlwaysUseLimitingFlow(), GetPieStyle())));
  // A linked pie is coloured even when no branch limits it (a multi-section line without flow).
  bool coloured = GetLinkedObject() != nullptr;
  const TPieChartOptions* options = WindowPieChartOptions(Window);
  if (coloured && options && options->LineOnlyMonitored) {
    // Only monitored elements take the warning and limit colours.
    const TTRLine* branch = LinkedBranch();
    // With the monitored-only option the colours also need a snapshot and a limit group that is
    // not disabled; otherwise the pie is drawn uncoloured.
    coloured = s && branch && !s->LimitGroupDisabled && branch->IsMonitored(0, false, false, true);
  }
  const bool live = coloured && !Window->IsEditMode();
  DrawPie(canvas, erase, false, GetPieFontColor(), coloured, live, g.Scale, g.PixelRadius, LoadingFraction, Size);
}

void TLinePieChartObject::SetPokeRegion() {
  // Without a usable pixel scale the geometry cannot be worked out, so the previous region stays.
  if (!Window || Window->XUnitsPerPixel() <= 0) return;
  const TPieGeometry g = PieGeometryFor(Size);
  const double factor = GetSizeFactor();
  // The region is the circle's bounding box after scaling: X 10, half width 2 and factor 1.5 give
  // 7 to 13.
  XMIN = X - g.HalfWidth * factor;
  XMAX = X + g.HalfWidth * factor;
  YMIN = Y - g.HalfHeight * factor;
  YMAX = Y + g.HalfHeight * factor;
}

// ---- Line flow arrow ----

const TKyObjectClass& TLineFlowObject::StaticClass() {
  static const TKyObjectClass& cls =
      CasePieClass("TLineFlowObject", TLinePieChartObject::StaticClass(), TTRLine::StaticClass(),
                   "DisplayLineFlowArrow", u"Line Flow Arrow", u"Pie Charts",
                   static_cast<const TScreenObjectClass&>(TLinePieChartObject::StaticClass()).FormatKinds(),
                   FlowArrowFields());
  return cls;
}
const TKyObjectClass& TLineFlowObject::Class() const { return StaticClass(); }

TLineFlowObject::TLineFlowObject(TNWin* window, double x, double y, std::int32_t nearBus, std::int32_t farBus,
                                 const std::string& circuit, double size)
    : TLinePieChartObject(window, x, y, nearBus, farBus, circuit, size) {
  // Replaces the angle the pie's constructor set; it is the arrow's direction until the record or
  // UpdateFlowAngle gives another.
  Angle = 0;
  Resizable = false;
}

std::unique_ptr<TScreenObject> TLineFlowObject::CreateCopy() const {
  return std::unique_ptr<TScreenObject>(new TLineFlowObject(*this));
}

bool TLineFlowObject::ReadRecord(TOnelineReader& reader) {
  if (!TLinePieChartObject::ReadRecord(reader)) return false;
  Resizable = false;
  // Must come after the pie's ReadRecord, which resets the angle. The order of angle, text above,
  // MW and packed byte mirrors WriteToStream; changing either side alone shifts everything read
  // after it.
  Angle = reader.Single();
  Flags.TextAbove = reader.Byte() != 0;
  Flags.ShowMW = reader.Byte() != 0;
  Flags.UnpackBits(reader.Byte());
  return !reader.Failed();
}

void TLineFlowObject::WriteToStream(TOnelineWriter& writer, int formatIndex) {
  TLinePieChartObject::WriteToStream(writer, formatIndex);
  writer.Single(Angle);
  writer.Byte(Flags.TextAbove ? 1 : 0);
  writer.Byte(Flags.ShowMW ? 1 : 0);
  writer.Byte(static_cast<std::uint8_t>(Flags.PackedBits()));
}

TFlowValues TLineFlowObject::FlowValues() const {
  const std::optional<TBranchLoadingSnapshot> s = Snapshot();
  // An arrow without a window counts as being in edit mode.
  const bool editMode = !Window || Window->IsEditMode();
  if (!s) return FlowArrowValues(false, editMode, 0, 0);
  // The flow is taken at the near end with its sign: if the near bus is the to end and ToMW is
  // -50, then -50 is passed on.
  return FlowArrowValues(true, editMode, s->NearIsFrom ? s->FromMW : s->ToMW, s->NearIsFrom ? s->FromMvar : s->ToMvar);
}

void TLinePieChartObject::SetAnchorFromList() { AnchorToBranchSymbol(*this, NearBus, FarBus, Circuit); }

void TLineFlowObject::SetAnchorFromList() {
  TLinePieChartObject::SetAnchorFromList();
  // Needs the anchor just set, since the angle is read from the anchored symbol's vertices.
  UpdateFlowAngle();
}

// Turns the arrow along the nearest segment of the line it is anchored to. Without automatic
// angle, anchor, linked branch or at least two vertices, the present angle stays.
void TLineFlowObject::UpdateFlowAngle() {
  // A branch symbol's vertices are its body's.
  const TScreenObject* anchor = GetAnchorObject();
  const auto* symbol = dynamic_cast<const TMultiLineGenericObject*>(anchor);
  const TScreenObject* line = symbol && symbol->GetLineBody() ? symbol->GetLineBody() : anchor;
  const TTRLine* branch = LinkedBranch();
  if (!Flags.AutoAngle || !IsAnchored() || !line || !branch || line->VertexCount() < 2) return;
  // The segment nearest the arrow.
  int segment = -1;
  double best = 0;
  TWorldPoint from, to;
  for (int i = 0; i + 1 < line->VertexCount(); ++i) {
    TWorldPoint a, b;
    // A segment with an unreadable end is skipped, not treated as the end of the line.
    if (!line->GetVertex(i, a.X, a.Y) || !line->GetVertex(i + 1, b.X, b.Y)) continue;
    double fx = 0, fy = 0, fraction = 0;
    bool atEnd = false;
    const double d = PointToSegmentDistance(fx, fy, fraction, X, Y, a.X, a.Y, b.X, b.Y, atEnd);
    // The strict comparison keeps the first of equally near segments: distances 4, 2, 2 choose the
    // second segment. The -1 lets the first readable segment win whatever its distance.
    if (segment < 0 || d < best) {
      segment = i;
      best = d;
      from = a;
      to = b;
    }
  }
  if (segment < 0) return;
  // True when the symbol's first bus is known and is not the branch's from bus, that is, when its
  // vertices run against the branch's own direction. An anchor that is no branch symbol counts as
  // running with it.
  const bool startsAtTo = symbol && symbol->FromBusRef && symbol->FromBusRef != branch->GetFromBus();
  const bool nearIsFrom = branch->GetFromBus() && branch->GetFromBus()->GetBusNum() == NearBus;
  if (const std::optional<double> angle = FlowArrowSegmentAngle(from, to, startsAtTo, nearIsFrom))
    Angle = static_cast<float>(*angle);
}

TFlowArrowAxis TLineFlowObject::Axis() const {
  // Draw and SetPokeRegion both build on this axis, which keeps the click region on the arrow as
  // drawn.
  return MakeFlowArrowAxis({X, Y}, FlowArrowDrawAngle(Angle), Size * GetSizeFactor());
}

void TLineFlowObject::Draw(TKyCanvas& canvas, bool erase) {
  if (!Window || FaultDisplayOn()) return;
  const TFlowValues flow = FlowValues();
  const TFlowArrowAxis axis = Axis();
  const TFlowArrowShape shape = FlowArrowShape(axis, flow.MW);
  auto px = [&](TWorldPoint p) { return TIntPoint{Window->XToPixel(p.X), Window->YToPixel(p.Y)}; };
  // The blink phase paints an arrow that blinks in the window's blink colour.
  const TKyOutageBlinkingInfo* blink = Window->GetBlinkingInfo() ? Window->GetBlinkingInfo() : GetOutageBlinkingInfo();
  const bool blinkPhase = !erase && Window->PaintingBlinkColors && HasDynamicFillColor();
  const std::int32_t blinkColor = blink ? blink->Colour : TKyOutageBlinkingInfo::DefaultColour;
  // Erasing goes before blinking: the same shape and texts are painted over in the background
  // colour.
  const std::int32_t ink = erase ? Window->BackgroundColor : blinkPhase ? blinkColor : GetDisplayColor();
  const std::int32_t fill = erase ? Window->BackgroundColor : blinkPhase ? blinkColor : GetEffectiveFillColor();
  canvas.SetPen({ink, std::max<std::int32_t>(1, GetDisplayThickness()), KyPenSolid, false});
  // A negative fill colour stands for no fill: the brush then gets colour 0 and its flag set, as
  // for the texts below.
  canvas.SetBrush({fill < 0 ? 0 : fill, fill < 0});
  canvas.Polygon({px(shape.Wing1), px(shape.Notch), px(shape.Wing2), px(shape.Tip)});
  // One step of the axis: the height of a text line.
  const double h = std::hypot(axis.U.X, axis.U.Y);
  const std::vector<TFlowText> texts =
      FlowArrowTexts(flow, Flags, {Digits > 0 ? Digits : 8, Decimals, ShowUnits, GetDisplaySBase(),
                                   PowerUnitMultiplier() == 1000});
  if (!texts.empty()) {
    // World units need not be square on screen, so the text angle is corrected by their ratio. At
    // 45 degrees and twice as many world units per pixel vertically, the slope halves and
    // atan(0.5) gives about 26.6 degrees.
    const double aspect = Window->YUnitsPerPixel() / Window->XUnitsPerPixel();
    const double screenAngle = std::atan(std::tan(axis.TextAngle) / aspect);
    TKyFont font;
    font.Height = static_cast<std::int32_t>(std::min(32767.0, std::floor(h / Window->YUnitsPerPixel())));
    font.Color = erase ? Window->BackgroundColor : GetDisplayFontColor();
    // The escapement is in tenths of a degree, counted from radians: 26.6 degrees become 266.
    font.Escapement = static_cast<std::int32_t>(std::lround(screenAngle * 1800 / std::numbers::pi));
    // Texts under 2 pixels high are left out. With 5 units per pixel, a line height of 12 gives
    // floor(2.4) = 2 and is drawn, while 9 gives 1 and is not.
    if (font.Height >= 2) {
      canvas.SetFont(font);
      canvas.SetBrush({0xFFFFFF, true});
      for (const TFlowText& t : texts) {
        const TIntPoint at = px(axis.At(0, t.Line));
        canvas.TextOut(at.X, at.Y, t.Text);
      }
    }
  }
  SetPokeRegion();
  // Leaves the canvas with a thin solid pen, so the arrow's colour and thickness do not carry over
  // to what is drawn next.
  canvas.SetPen({0, 1, KyPenSolid, false});
}

void TLineFlowObject::SetPokeRegion() {
  const TWorldRect r = FlowArrowClickRect(Axis(), Flags);
  // World heights grow upwards, so the bottom of the rectangle is the smaller Y.
  XMIN = r.Left;
  XMAX = r.Right;
  YMIN = r.Bottom;
  YMAX = r.Top;
}

void TLinePieChartObject::RightButtonDown(TKyMouseButton button, std::uint32_t shift, int px, int py) {
  // The base sees the click only when the case pies' handler did not take it.
  if (!CasePieRightClick(*this, px, py)) TLineAnaGenericObject::RightButtonDown(button, shift, px, py);
}

}  // namespace ky
