/*
 * Runs a one-line diagram window whose symbols stand for records of a power system case, from
 * construction to the animation tick. The case arrives as the base's data model and is cast to
 * TPowerSystem where it is needed; values are read through the record a symbol is linked to.
 * Requests such as the object selector or the 3D view leave through one installed events receiver,
 * and dialogs through replaceable holders, with a beep or the generic form's behaviour when no
 * dialog is set. After the case renumbers a bus or renames a device, the re-keying methods change
 * the symbols' keys and then refresh the key index. Embedded windows and their parents point at
 * each other, and EmbedInto and the destructor keep both sides in step.
 */
#include "oneline/caseview/KyForm.h"

#include <algorithm>
#include <map>
#include <cmath>
#include <limits>
#include <numbers>
#include <sstream>
#include <utility>
#include <vector>

#include "case/PowerSystem.h"
#include "contour/Contour.h"
#include "foundation/StringClass.h"
#include "network/branches/MSLine.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "case/tools/BusGroupSwap.h"
#include "case/tools/BusNumberSwap.h"
#include "oneline/DisplayObjectCondition.h"
#include "oneline/OnelineRecord.h"
#include "oneline/OpenWindows.h"
#include "oneline/caseview/ActiveOneline.h"
#include "oneline/caseview/ApplyDefaultDrawing.h"
#include "oneline/caseview/KyFormDataModel.h"
#include "oneline/caseview/OnelineDisplayOptions.h"
#include "oneline/caseview/SymbolDialogs.h"
#include "oneline/defaults/DefaultDrawingValues.h"
#include "oneline/fields/ElementFieldKinds.h"
#include "oneline/options/PieChartOptions.h"
#include "oneline/symbols/BranchSymbols.h"
#include "oneline/symbols/BusSymbol.h"
#include "oneline/symbols/DeviceSymbols.h"
#include "options/EnvironmentOptions.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// Holds the receiver in a function-local static, so it exists on first use whatever the order of
// static initialisation. Returning a reference to the pointer lets the setter write through it;
// null means that no receiver is installed.
IKyCaseOnelineEvents*& InstalledEvents() {
  static IKyCaseOnelineEvents* events = nullptr;
  return events;
}

// Cuts after the last slash, backslash or colon, so "C:\cases\a.kyd" gives "a.kyd" and "C:a.kyd"
// gives the same. A name that ends in a separator gives an empty string.
std::string BareFileName(std::string_view name) {
  const auto cut = name.find_last_of("/\\:");
  return std::string(cut == std::string_view::npos ? name : name.substr(cut + 1));
}

// Replaces from the last dot on, or appends when there is none: "north.v2.txt" with ".kyd" gives
// "north.v2.kyd". Pass a bare name, since a dot in a folder name would be taken for the extension.
std::string WithExtension(const std::string& bare, std::string_view extension) {
  const auto dot = bare.find_last_of('.');
  return (dot == std::string::npos ? bare : bare.substr(0, dot)) + std::string(extension);
}

std::string Utf8(const std::u16string& text) { return WideToUTF8(text); }

// The window asking is left out, or its own present identifier would count as a clash. Open
// windows that are no TKyForm have no identifier to compare and are passed over.
bool IdentifierTaken(const TKyForm& self, const std::string& identifier) {
  for (TNWin* window : OpenOnelineWindows()) {
    if (window == &self) continue;
    const TKyForm* form = AsKyForm(window);
    if (form && form->WindowIdentifier() == identifier) return true;
  }
  return false;
}

// Gives 0 for a null record and for a value the record reports as not valid, so callers cannot
// tell these from a true zero.
double LinkedValue(const TKyObject* record, std::uint16_t field, int location) {
  if (!record) return 0;
  bool valid = false;
  const long double value = record->SGGetValue(field, location, 0, valid);
  return valid ? static_cast<double>(value) : 0;
}

}  // namespace

// Returns the receiver that was installed before, so the caller can put it back later. Null is
// accepted and brings back the default receiver of CaseOnelineEvents.
IKyCaseOnelineEvents* SetCaseOnelineEvents(IKyCaseOnelineEvents* events) {
  IKyCaseOnelineEvents* before = InstalledEvents();
  InstalledEvents() = events;
  return before;
}

// Falls back to a plain IKyCaseOnelineEvents object when nothing is installed, so callers use the
// result without a null test. Fetch it anew for each call rather than keep the reference, because
// the installed receiver can change.
IKyCaseOnelineEvents& CaseOnelineEvents() {
  static IKyCaseOnelineEvents none;
  IKyCaseOnelineEvents* events = InstalledEvents();
  return events ? *events : none;
}

namespace {

// The living chained receivers in order of construction. The destructor needs this list to find
// the ones that still forward to the receiver going away.
std::vector<TKyChainedCaseOnelineEvents*>& ChainedEvents() {
  static std::vector<TKyChainedCaseOnelineEvents*> chained;
  return chained;
}

}  // namespace

// The initialiser already installs this object and keeps the receiver it displaced, so events can
// arrive here from then on and be passed back along the chain.
TKyChainedCaseOnelineEvents::TKyChainedCaseOnelineEvents() : previous_(SetCaseOnelineEvents(this)) {
  ChainedEvents().push_back(this);
}

// Chained receivers may end in any order. With A, B and C built in turn, ending B makes C forward
// to A instead of to the dead B; ending C, the installed one, installs B again.
TKyChainedCaseOnelineEvents::~TKyChainedCaseOnelineEvents() {
  auto& chained = ChainedEvents();
  chained.erase(std::remove(chained.begin(), chained.end(), this), chained.end());
  for (TKyChainedCaseOnelineEvents* later : chained)
    if (later->previous_ == this) later->previous_ = previous_;
  // Only the receiver at the head of the chain hands the place back. For one in the middle the
  // relinking above is enough, and installing its predecessor would cut off those built after it.
  if (InstalledEvents() == this) SetCaseOnelineEvents(previous_);
}

// Like the other forwarding methods here, passes the event to the receiver displaced at
// construction and ends quietly when there was none. A subclass that overrides one of them must
// call it if the earlier receiver is still to hear the event.
void TKyChainedCaseOnelineEvents::EmbeddedOnelineChanged(TKyForm& window) {
  if (previous_) previous_->EmbeddedOnelineChanged(window);
}
void TKyChainedCaseOnelineEvents::CommandStateChanged(TKyForm& window) {
  if (previous_) previous_->CommandStateChanged(window);
}
void TKyChainedCaseOnelineEvents::EmbedRequested(TKyForm& window) {
  if (previous_) previous_->EmbedRequested(window);
}
void TKyChainedCaseOnelineEvents::ShowObjectSelector(TKyForm& window) {
  if (previous_) previous_->ShowObjectSelector(window);
}
void TKyChainedCaseOnelineEvents::CloseObjectSelector(TKyForm& window) {
  if (previous_) previous_->CloseObjectSelector(window);
}
// False at the end of the chain means that nobody opened a view, which TKyForm::Show3DView reports
// to the user after taking its flags back.
bool TKyChainedCaseOnelineEvents::Show3DView(TKyForm& window) { return previous_ && previous_->Show3DView(window); }
void TKyChainedCaseOnelineEvents::Hide3DView(TKyForm& window) {
  if (previous_) previous_->Hide3DView(window);
}
void TKyChainedCaseOnelineEvents::Beep() {
  if (previous_) previous_->Beep();
}
// With nobody left to ask the answer is -1, which is no valid index into the choices.
int TKyChainedCaseOnelineEvents::ChooseFromList(TKyForm& window, const std::u16string& caption,
                                                const std::u16string& explanation,
                                                const std::vector<std::u16string>& choices) {
  return previous_ ? previous_->ChooseFromList(window, caption, explanation, choices) : -1;
}

// One tool serves the whole program, not one per window: a tool set while one window is in front
// is seen by the tool queries of the others too.
TKyInsertTool& KyInsertTool() {
  static TKyInsertTool tool;
  return tool;
}

// Only the case name is reduced to ASCII letters and digits; kind and suffix go in as they are.
// The loop works on bytes, so "Case 7.x" becomes "Case_7_x", while a letter of two UTF-8 bytes
// becomes two underscores. Case names that differ only in such characters give the same
// identifier.
std::string MakeWindowIdentifier(std::string_view kind, std::string_view caseName, std::string_view suffix) {
  std::string name(caseName);
  for (char& c : name) {
    const bool plain = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (!plain) c = '_';
  }
  return std::string(kind) + "_" + name + "_" + std::string(suffix);
}

// Trimming and upper-casing the file name make identifiers match without regard to its ASCII case:
// case "Case 7" with " a.kyd" gives "ONELINE_Case_7_A.KYD". The case name keeps its own letter
// case.
std::string MakeOnelineIdentifier(std::string_view caseName, std::string_view fileName) {
  return MakeWindowIdentifier("ONELINE", caseName, AsciiUpperText(TrimBlank(fileName)));
}

// Null both for a null pointer and for a window of another kind, which is why loops over the open
// windows test the result.
TKyForm* AsKyForm(TNWin* window) { return dynamic_cast<TKyForm*>(window); }

// DrawingDefaults points at the object that KyDefaultDrawingValues hands out rather than at a
// copy, so SetDefaultFont on this window writes into that object.
TKyForm::TKyForm(const std::array<float, 4>& baseExtent, TKyGenericDataModel* caseModel)
    : TKyFormGeneric(baseExtent, caseModel), DrawingDefaults(&KyDefaultDrawingValues()) {
  BackgroundColor = KyBuildingOptions().OnelineBackgroundColor;
  // A new window holds Y as windows read from present-format files do (stretched), so a
  // save in a format before the stretch writes it unstretched.
  VerticalStretchFactor = 0.75;
  VerticalStretchApplied = true;
  // A press in a case window goes to the one object seen under the cursor (the hit test's),
  // not to every object there: over a pie on its line only the pie answers, with one menu.
  ClickAllUnderCursor = false;
  WindowHelpContext = 2301;
  // The substation symbol's parts start as the option sets' defaults do.
  for (std::size_t i = 0; i < SubstationFractions.size(); ++i) SubstationFractions[i] = SymbolSettings.SubstationLayout[i];
  auto model = std::make_unique<TKyFormDataModel>(this);
  // The raw pointer is taken before ownership moves into the base with InstallDisplayModel;
  // afterwards the local unique_ptr is empty. formModel_ does not own the model.
  formModel_ = model.get();
  InstallDisplayModel(std::move(model));
  // Zoom and the corner of the view as they stand at the end of the setup are kept as the window's
  // default view.
  DefaultZoom = Zoom;
  DefaultXMin = XMin();
  DefaultYMax = YMax();
  // Without a contour type class there is no contour layer, so code that uses contour_ must test
  // it first. The cast passes on null when the model is no TKyDataModel.
  if (const TContourTypeClass* types = CaseContourTypeClass())
    contour_ = std::make_unique<TContour>(this, SaveCaseVersion, *types, dynamic_cast<TKyDataModel*>(caseModel));
}

void TKyForm::PaintBackground(TKyCanvas& canvas) {
  if (contour_) contour_->PaintLayer(*this, canvas, Printing);
}

TKyFormDataModel* TKyForm::GetFormDataModel() const { return formModel_; }

// Gathers the window's settings for ApplyDisplayState to write back. A setting added to one of the
// two belongs in the other as well, or a round trip loses it.
void TKyForm::FillDisplayState(TOnelineDisplayState& state) const {
  // Must come before the single Form fields below: they overwrite parts of this copy with the
  // window's live values, and a later whole assignment would undo them.
  state.Form = SymbolSettings;
  state.Win.BackgroundColor = BackgroundColor;
  state.Win.SnapToGrid = SnapToGrid;
  state.Win.GridX = GridX;
  state.Win.GridY = GridY;
  state.Win.ShowGridLines = ShowGrid;
  state.Win.GridEveryX = GridEveryX;
  state.Win.GridEveryY = GridEveryY;
  state.Win.GridColor = GridColor;
  state.Win.ShowFlowSymbols = Display.ShowAnimatedFlows;
  state.Win.FlowDensity = Display.Density;
  state.Win.FlowSymbolSize = Display.Size;
  state.Win.UseDisplayDetailFilter = Options.Bool(6628);
  state.Win.DisplayDetailFilter = DisplayDetailFilter();
  state.Win.UseEmphasisFilter = Options.Bool(6629);
  state.Win.EmphasisFilter = EmphasisFilter();
  state.Win.EmphasisAmount = Options.Byte(6822, state.Win.EmphasisAmount);
  state.Form.VoltsInKV = Display.VoltsInKV != 0;
  state.Form.DisplayDetail = Display.DisplayDetail;
  state.Form.FlowVisualization = FlowQuantity();
  state.Form.GenAngleChange = GenAngleChange;
  for (int i = 0; i < 3; ++i) state.Form.AbsFlows[i] = AbsoluteFlows[i];
  for (int i = 0; i < 4; ++i) {
    state.Form.BreakerOutline[i] = BreakerOutlineColors[i];
    state.Form.BreakerFill[i] = BreakerFillColors[i];
    state.Form.BreakerUseFill[i] = BreakerUseFill[i];
  }
}

// Takes the state over without repainting, which is left to the caller.
void TKyForm::ApplyDisplayState(const TOnelineDisplayState& state) {
  BackgroundColor = state.Win.BackgroundColor;
  SnapToGrid = state.Win.SnapToGrid;
  GridX = state.Win.GridX;
  GridY = state.Win.GridY;
  ShowGrid = state.Win.ShowGridLines;
  GridEveryX = state.Win.GridEveryX;
  GridEveryY = state.Win.GridEveryY;
  GridColor = state.Win.GridColor;
  Display.ShowAnimatedFlows = state.Win.ShowFlowSymbols;
  Display.Density = state.Win.FlowDensity;
  Display.Size = state.Win.FlowSymbolSize;
  Options.SetBool(6628, state.Win.UseDisplayDetailFilter);
  // The options keep the filter's name and not the pointer, so the filter has to be found by name
  // again when it is used. No filter is stored as empty text.
  Options.SetText(7002, state.Win.DisplayDetailFilter ? state.Win.DisplayDetailFilter->Name : std::string());
  Options.SetBool(6629, state.Win.UseEmphasisFilter);
  Options.SetText(7001, state.Win.EmphasisFilter ? state.Win.EmphasisFilter->Name : std::string());
  Options.SetByte(6822, state.Win.EmphasisAmount);
  // The member is a number but the state a bool: any nonzero value is read out as true and written
  // back as 1.
  Display.VoltsInKV = state.Form.VoltsInKV ? 1 : 0;
  Display.DisplayDetail = state.Form.DisplayDetail;
  Options.SetInt16(1090, state.Form.FlowVisualization);
  GenAngleChange = state.Form.GenAngleChange;
  for (int i = 0; i < 3; ++i) AbsoluteFlows[i] = state.Form.AbsFlows[i];
  for (int i = 0; i < 4; ++i) {
    BreakerOutlineColors[i] = state.Form.BreakerOutline[i];
    BreakerFillColors[i] = state.Form.BreakerFill[i];
    BreakerUseFill[i] = state.Form.BreakerUseFill[i];
  }
  // SymbolSettings thus also holds the volts, detail, flow and breaker values set above.
  // FillDisplayState still reads those from the window's own members, so changing them in
  // SymbolSettings alone has no effect there.
  SymbolSettings = state.Form;
}

// Undoes the links other objects hold to this window while its members still exist. The contour
// goes early because it was built with a pointer to the window.
TKyForm::~TKyForm() {
  alive_ = false;
  contour_.reset();
  // A drawing cut short by the window's end leaves no insert tool pending.
  if (ObjectBeingDrawn()) ResetDrawingTool();
  // These two references outlive the window and would dangle. Each is cleared only when it names
  // this window, so closing a background window leaves the active one alone.
  if (ActiveOnelineFormReference() == this) SetActiveOnelineForm(nullptr);
  if (LastActiveOnelineWindow() == this) SetLastActiveOneline(nullptr);
  // Closes an open object selector as well as emptying the list, so the selector does not go on
  // working for a window that is gone.
  ClearFoundObjects(true);
  // Embedded windows are not owned: they live on and merely lose their parent.
  for (TKyForm* child : children_) child->parent_ = nullptr;
  if (parent_) {
    if (parent_->clickedChild_ == this) parent_->clickedChild_ = nullptr;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
}

// ---- The case ----

TPowerSystem* TKyForm::GetPowerSystem() const {
  // Reports a missing case with a beep and a message box. Methods that can do without a case, such
  // as GetCaseMode and FindWindowWithIdentifier, cast the model reference themselves and stay
  // silent.
  auto* system = dynamic_cast<TPowerSystem*>(CaseModelReference());
  if (system) return system;
  CaseOnelineEvents().Beep();
  KyMessageBoxNormalized(WideString(u"TKyForm is not linked to a valid power system"), WideString(u"Error"));
  return nullptr;
}

// Only modes 1 to 4 are cast to the enumeration. Any other number, or a window without a case,
// gives Normal, so no value outside the enumeration's handled range gets through.
TKyFaultDisplay TKyForm::FaultDisplayChoice() const {
  const auto* system = dynamic_cast<const TPowerSystem*>(CaseModelReference());
  if (!system) return TKyFaultDisplay::Normal;
  const int mode = system->FaultSettings().DisplayMode;
  return mode >= 1 && mode <= 4 ? static_cast<TKyFaultDisplay>(mode) : TKyFaultDisplay::Normal;
}

int TKyForm::GetCaseMode() const {
  const auto* system = dynamic_cast<const TPowerSystem*>(CaseModelReference());
  return system ? system->GetModelMode() : 0;
}

// ---- File name, identifier and caption ----

void TKyForm::SetOnelineFileName(std::string_view name) {
  // FileName has to be set before the search below, because FindWindowWithIdentifier builds the
  // identifier from it. The path is dropped and any extension replaced, so "C:\d\a.txt" is held as
  // "a.kyd".
  const std::string bare = WithExtension(BareFileName(name), ".kyd");
  FileName = UTF8ToWide(bare);
  const auto* system = dynamic_cast<const TPowerSystem*>(CaseModelReference());
  const std::string caseName = system ? system->GetModelName() : std::string();
  std::string identifier;
  // The call fills in the identifier whether or not it finds a window, so without a clash the
  // plain identifier is already complete here.
  if (FindWindowWithIdentifier(identifier)) {
    const std::string base = AsciiUpperText(bare);
    for (int counter = 1; counter <= 999; ++counter) {
      std::string number = std::to_string(counter);
      // The counter stops at 999, so the text has at most three digits and the unsigned
      // subtraction cannot wrap. The second window on "a.kyd" in case X gets "ONELINE_X_A.KYD  1",
      // with two blanks before the 1.
      number.insert(0, 3 - number.size(), ' ');
      identifier = MakeOnelineIdentifier(caseName, "") + base + number;
      if (!IdentifierTaken(*this, identifier)) break;
    }
  }
  identifier_ = identifier;
  // The caption shows the bare name without the counter, so two windows on the same file look
  // alike there and differ only in their identifiers.
  SetWindowCaption(bare);
}

// Gives two results: the identifier this window would have by its case and file name, written in
// either case, and the first other window that already bears it, or null.
TNWin* TKyForm::FindWindowWithIdentifier(std::string& identifier) const {
  const auto* system = dynamic_cast<const TPowerSystem*>(CaseModelReference());
  identifier = MakeOnelineIdentifier(system ? system->GetModelName() : std::string(), Utf8(FileName));
  for (TNWin* window : OpenOnelineWindows()) {
    if (window == this) continue;
    const TKyForm* form = AsKyForm(window);
    if (form && form->WindowIdentifier() == identifier) return window;
  }
  return nullptr;
}

// Shortcut "F2" with description "Main" and text "a.kyd" gives "F2 Main: a.kyd". Without a
// shortcut the description is ignored. The text is kept apart in captionText_, since it cannot be
// recovered reliably from the joined caption.
void TKyForm::SetWindowCaption(const std::string& text) {
  captionText_ = text;
  if (ShortcutText.empty()) {
    caption_ = text;
    return;
  }
  caption_ = ShortcutText;
  if (!ShortcutDescription.empty()) caption_ += " " + ShortcutDescription;
  if (!text.empty()) caption_ += ": " + text;
}

std::u16string TKyForm::GetDefaultImageName() const {
  return UTF8ToWide(WithExtension(Utf8(FileName), ".jpg"));
}

// ---- Default font ----

std::string TKyForm::GetDefaultFontName() const {
  // The drawing defaults win over the window's own font fields, which count only while
  // DrawingDefaults is null. The other three font getters follow the same rule.
  return DrawingDefaults ? DrawingDefaults->DefaultFontName : DefaultFontName;
}
std::uint16_t TKyForm::GetDefaultFontSize() const {
  // A font height may be negative, as is usual on Windows for a character height, while a size is
  // reported without its sign.
  return DrawingDefaults ? static_cast<std::uint16_t>(std::abs(DrawingDefaults->GetDefaultFontHeight()))
                         : DefaultFontSize;
}
std::uint8_t TKyForm::GetDefaultFontStyle() const {
  return DrawingDefaults ? DrawingDefaults->DefaultFontStyle : DefaultFontStyle;
}
std::int32_t TKyForm::GetDefaultFontColor() const {
  return DrawingDefaults ? DrawingDefaults->DefaultFontColor : DefaultFontColor;
}

// Writes the window's own fields and, when there are any, the drawing defaults, so the getters
// agree whichever source they use. The size loses its sign and is capped to fit 16 bits: -12
// becomes 12 and 70000 becomes 65535.
void TKyForm::SetDefaultFont(int size, std::uint8_t style, std::int32_t colour, const std::string& name) {
  DefaultFontSize = static_cast<std::uint16_t>(std::min(std::abs(size), 0xFFFF));
  DefaultFontStyle = style;
  DefaultFontColor = colour;
  DefaultFontName = name;
  if (!DrawingDefaults) return;
  DrawingDefaults->SetDefaultFontHeight(DefaultFontSize);
  DrawingDefaults->DefaultFontStyle = style;
  DrawingDefaults->DefaultFontColor = colour;
  DrawingDefaults->DefaultFontName = name;
}

// ---- Insert tool queries (kinds above 79 belong to neither set) ----

bool TKyForm::ToolDrawsRegion() const {
  // Kind 2 is left out on purpose of the test, and a tool of a fitting kind counts only while it
  // is pending.
  const TKyInsertTool& tool = KyInsertTool();
  return tool.Pending && (tool.Kind == 1 || (tool.Kind >= 3 && tool.Kind <= 6));
}

bool TKyForm::ToolTakesClick() const {
  const TKyInsertTool& tool = KyInsertTool();
  return tool.Pending && (tool.Kind == 44 || tool.Kind == 45);
}

// Does not look at Pending, so callers that need a live tool combine it with ToolDrawsRegion, as
// IsBandTool does. Kind 4 draws a region too but has no region kind of its own and gets 0.
int TKyForm::ToolRegionKind() const {
  switch (KyInsertTool().Kind) {
    case 1:
    case 3:
      return 2;
    case 5:
      return 1;
    case 6:
      return 4;
    default:
      return 0;
  }
}

// Asks for the kind alone: a tool that is chosen but not pending counts as active here, unlike in
// ToolDrawsRegion and ToolTakesClick.
bool TKyForm::IsToolActive() const { return KyInsertTool().Kind != 0; }

// Region kind 4 comes from tool kind 6 alone, so this is true just for a pending tool of that
// kind.
bool TKyForm::IsBandTool() const { return ToolDrawsRegion() && ToolRegionKind() == 4; }

int TKyForm::GetToolBandKind() const { return ToolRegionKind(); }

// Empty until someone assigns a handler through the reference; BandCommand tests for that before
// it calls.
TKyBandCommandHandler& KyBandCommandHandler() {
  static TKyBandCommandHandler handler;
  return handler;
}

// Turns the pixel corners into drawing coordinates before handing them on, so the handler does not
// depend on the present zoom or scroll position.
void TKyForm::BandCommand(const TIntRect& band) {
  if (!IsBandTool() || !KyBandCommandHandler()) return;
  KyBandCommandHandler()(*this, PixelToX(band.Left), PixelToY(band.Top), PixelToX(band.Right), PixelToY(band.Bottom));
}

// ---- Hooks answered against the case ----

TKyObject* TKyForm::FindNearestBus(double x, double y, double& distance) const {
  // Bus symbols of any bus class (subclasses too) that stand for a record of the case.
  TScreenObject* found = FindSymbolNear(
      nullptr,
      [](const TScreenObject& o) {
        const auto* bus = dynamic_cast<const TBusGenericObject*>(&o);
        return bus && bus->GetLinkedObject();
      },
      [&](const TScreenObject& o) {
        const auto& b = static_cast<const TBusGenericObject&>(o);
        // Measured against the bar with its scaled size and orientation rather than to its centre,
        // so a point beside the end of a long bus can still count as near.
        return BusBarDistance(b.X, b.Y, b.GetScaledWidth(), b.GetScaledHeight(), b.Orientation, x, y);
      },
      distance);
  return found ? found->GetLinkedObject() : nullptr;
}

TKyObject* TKyForm::FindNearestSubstation(double x, double y, double& distance) const {
  TScreenObject* found = FindSymbolNear(
      nullptr,
      [](const TScreenObject& o) {
        // The record decides, not the symbol's class: the symbol must be bound to the case and its
        // record's class must be exactly TSubstation. Distance is then taken to the symbol's
        // position.
        const TKyObject* record = o.GetLinkedObject();
        return record && o.IsCaseBound() && record->Class().ClassName() == "TSubstation";
      },
      [&](const TScreenObject& o) { return std::hypot(o.GetX() - x, o.GetY() - y); }, distance);
  return found ? found->GetLinkedObject() : nullptr;
}

TKyObject* TKyForm::FindBranchRecord(const TBasicPwrflowObject& symbol) const { return symbol.GetLinkedObject(); }

double TKyForm::GetSymbolRecordValue(const TBasicPwrflowObject& symbol, std::uint16_t field, int location) const {
  return LinkedValue(symbol.GetLinkedObject(), field, location);
}

void TKyForm::CreateThreeDView() {
  TKyFormGeneric::CreateThreeDView();
  // Cleared after the base has done its work, so the window starts with its 3D view neither shown
  // nor requested until Show3DView is called.
  ThreeDShown = false;
  ThreeDRequested = false;
}

// ---- Re-keying ----

int TKyForm::BusNumberChanged(std::int32_t oldNumber, std::int32_t newNumber) {
  // To be called after the case has given the bus its new number but while the symbols still hold
  // the old one: the bus is looked up by newNumber and the symbols are matched by oldNumber.
  int changed = 0;
  // The symbols and fields linked to the bus's branches, and to the multi-section lines they
  // belong to, take the keys of their element: the number tells the from end as the objects
  // still know it.
  const TPowerSystem* system = GetPowerSystem();
  // Without a case or such a bus, only the plain number replacement further down takes place.
  if (const TBus* bus = system ? system->GetBusByNumber(newNumber) : nullptr) {
    std::vector<const TMSLine*> lines;
    for (const TConnection& connection : bus->Connections()) {
      const TTRLine* branch = connection.GetBranch();
      if (!branch) continue;
      // When bus 5 becomes 50, the symbols of branch 5-7 still know the from end as 5, so the old
      // number is passed; for branch 3-5 the from end is bus 3, whose number did not change.
      const std::int32_t fromEnd = branch->GetFromBus() == bus ? oldNumber : branch->GetFromBus()->GetBusNum();
      changed += RefreshBranchSymbolKeys(*branch, fromEnd);
      const TMSLine* line = branch->GetMSLine();
      // A bus inside the line joins two of its sections: the line is re-keyed once.
      if (!line || std::find(lines.begin(), lines.end(), line) != lines.end()) continue;
      lines.push_back(line);
      const TBus* lineFrom = line->GetFromBus();
      // The same rule as for a branch; a line without a from bus is also looked up by the old
      // number.
      changed += RefreshMultiSectionSymbolKeys(*line, lineFrom == bus || !lineFrom ? oldNumber : lineFrom->GetBusNum());
    }
  }
  // The second pass replaces the number directly in the objects' keys, which also reaches symbols
  // that have no branch record to take keys from.
  Objects().ForEach([&](TScreenObject* object) {
    bool hit = false;
    if (auto* symbol = dynamic_cast<TBasicPwrflowObject*>(object)) {
      if (auto* branch = dynamic_cast<TBranchObject*>(symbol)) {
        if (branch->FromBus == oldNumber) branch->FromBus = newNumber, hit = true;
        if (branch->ToBus == oldNumber) branch->ToBus = newNumber, hit = true;
      }
      if (symbol->DeviceNumber == oldNumber) {
        symbol->ChangeBusNumber(oldNumber, newNumber);
        // Makes sure of the new number if ChangeBusNumber has left the field as it was or set it
        // to something else.
        if (symbol->DeviceNumber != newNumber) symbol->DeviceNumber = newNumber;
        hit = true;
      }
    } else if (auto* line = dynamic_cast<TLineAnaGenericObject*>(object)) {
      // The fields keyed by bus: a branch field's near and far end each keep their side.
      if (line->NearBus == oldNumber) line->NearBus = newNumber, hit = true;
      if (line->FarBus == oldNumber) line->FarBus = newNumber, hit = true;
    } else if (dynamic_cast<TBusAnaGenericObject*>(object) || dynamic_cast<TGLSAnaGenericObject*>(object)) {
      auto* field = static_cast<TPokeObject*>(object);
      if (field->DeviceNumber == oldNumber) field->DeviceNumber = newNumber, hit = true;
    }
    // Counts the object once, even when both of its ends matched.
    if (hit) ++changed;
  });
  // The index was built from the old keys and would go on finding objects under them. It is
  // rebuilt once after the loop, not for each object.
  if (changed) BuildKeyIndexIfPresent();
  return changed;
}

// Old IDs are compared without surrounding blanks, so " 1" and "1 " are the same device; the new
// one is also shortened by CutDeviceID. Branch and bus symbols are left out even if their number
// and ID match.
int TKyForm::DeviceIDChanged(std::int32_t busNumber, std::string_view oldID, std::string_view newID) {
  const std::string from = TrimBlank(oldID);
  const std::string to = CutDeviceID(TrimBlank(newID));
  int changed = 0;
  Objects().ForEach([&](TScreenObject* object) {
    auto* symbol = dynamic_cast<TBasicPwrflowObject*>(object);
    if (!symbol || dynamic_cast<TBranchObject*>(symbol) || dynamic_cast<TBusGenericObject*>(symbol)) return;
    if (symbol->DeviceNumber != busNumber || TrimBlank(symbol->DeviceID) != from) return;
    symbol->DeviceID = to;
    ++changed;
  });
  if (changed) BuildKeyIndexIfPresent();
  return changed;
}

// Handles the text fields, where the overload above handles the symbols. Bus number and ID change
// in one step, and kind chooses the field class: 1 generators, 2 loads, 3 shunts, subclasses
// included.
int TKyForm::DeviceIDChanged(std::int32_t busNumber, std::int32_t newBusNumber, int kind, std::string_view oldID,
                             std::string_view newID) {
  static constexpr const char* kFieldKinds[] = {"TGenAnaGenericObject", "TLoadAnaGenericObject",
                                                "TShuntAnaGenericObject"};
  // Must stay ahead of the table access, as kind - 1 is used as the index without another check.
  if (kind < 1 || kind > 3) return 0;
  const char* fieldKind = kFieldKinds[kind - 1];
  // Copies: the keys may be a field's own, which the first match rewrites.
  const std::string from(oldID), to(newID);
  int changed = 0;
  Objects().ForEach([&](TScreenObject* object) {
    auto* field = dynamic_cast<TGLSAnaGenericObject*>(object);
    if (field && field->Class().InheritsFromNamed(fieldKind) &&
        field->ChangeDeviceKey(busNumber, newBusNumber, to, from))
      ++changed;
  });
  if (changed) BuildKeyIndexIfPresent();
  return changed;
}

// Compares whole words of the key texts, so bus 12 is found in "5 12 7" but not in "5 112 7".
// Blanks used as padding do not matter. An object without a link class never matches.
bool SymbolKeysNameBus(const TScreenObject& object, std::int32_t busNumber) {
  // The key fields that hold terminal bus numbers: a bus number at any location, and the
  // three winding buses of a three-winding transformer in one text.
  constexpr std::uint16_t kBusNumField = 1, kWindingBusesField = 545;
  if (!object.GetLinkObjectClass()) return false;
  const std::string number = std::to_string(busNumber);
  for (const TKyFieldAddress& key : object.Class().GetPrimaryKeyFields()) {
    if (key.FieldType != kBusNumField && key.FieldType != kWindingBusesField) continue;
    std::istringstream words(object.SGGetField(key.FieldType, key.Location, 0, 0));
    for (std::string word; words >> word;)
      if (word == number) return true;
  }
  return false;
}

// The table is looked up by the exact class name, so a subclass does not inherit its parent's
// word: it keeps the one passed in unless it has an entry itself.
void TKyForm::WriteObjectText(std::vector<std::string>& lines, const TScreenObject& object, const std::string& word) {
  static const std::map<std::string, std::string, std::less<>> words{
      {"TBasicPwrflowObject", "PWRFLOWOBJECT"},
      {"TOnelinePokeObject", "ONELINEPOKEOBJECT"},
      {"TBusObject", "BUSOBJECT"},
      {"TBusAnaObject", "BUSANAOBJECT"},
      {"TGenAnaObject", "GENANAOBJECT"},
      {"TLoadAnaObject", "LOADANAOBJECT"},
      {"TShuntAnaObject", "SHUNTANAOBJECT"},
      {"TSwitchedShuntObject", "SWITCHEDSHUNTOBJECT"},
      {"TLoadObject", "LOADOBJECT"},
      {"TGenObject", "GENOBJECT"},
      {"TLineAnaObject", "LINEANAOBJECT"},
      {"TACTransmissionLineObject", "ACLINEOBJECT"},
      {"TDCLineObject", "DCLINEOBJECT"},
      {"TTransformerObject", "TRANSFORMEROBJECT"},
      {"TTransAnaObject", "TRANSANAOBJECT"},
      {"TCBObject", "CBOBJECT"},
      {"TLinePieChartObject", "LINEPIECHARTOBJECT"},
      {"TAreaAnaObject", "AREAANAOBJECT"},
      {"TSubstationAnaObject", "SUBSTATIONANAOBJECT"},
  };
  const auto it = words.find(object.Class().ClassName());
  TNWin::WriteObjectText(lines, object, it != words.end() ? it->second : word);
}

int TKyForm::UnlinkSymbolsOfBus(std::int32_t busNumber) {
  // While updates are stopped the links stay as they are, and a result of 0 does not mean that no
  // symbol names the bus.
  if (OnelineUpdatesStopped()) return 0;
  int unlinked = 0;
  Objects().ForEach([&](TScreenObject* object) {
    // Tests for a link first, which spares unlinked symbols the reading of their key texts and
    // keeps them out of the count.
    if (!object->GetLinkedObject() || !SymbolKeysNameBus(*object, busNumber)) return;
    object->SetLinkedObject(nullptr);
    ++unlinked;
  });
  return unlinked;
}

// The object given as except is matched by address and left out, for instance the one that caused
// the change; with null none is left out.
int TKyForm::RedrawSymbolsOfBus(std::int32_t busNumber, const TScreenObject* except) {
  int redrawn = 0;
  Objects().ForEach([&](TScreenObject* object) {
    if (object == except || !SymbolKeysNameBus(*object, busNumber)) return;
    object->Redraw(false, true);
    ++redrawn;
  });
  return redrawn;
}

// Adds up the counts of the open case windows; windows of another kind are passed over.
int UnlinkSymbolsOfBusEverywhere(std::int32_t busNumber) {
  int unlinked = 0;
  for (TNWin* window : OpenOnelineWindows())
    if (TKyForm* form = AsKyForm(window)) unlinked += form->UnlinkSymbolsOfBus(busNumber);
  return unlinked;
}

// True when at least one object of the group is a linked power flow symbol other than a breaker,
// area or zone, or gauge, tested by class name. ForEach has no early end here, so once one is
// found the test on linked skips the work for the rest. An empty group gives false.
bool TKyForm::HasLinkedElement(const TScreenLList& group) const {
  bool linked = false;
  group.ForEach([&](TScreenObject* object) {
    const TKyObjectClass& cls = object->Class();
    linked = linked || (dynamic_cast<const TBasicPwrflowObject*>(object) && object->GetLinkedObject() &&
                        !cls.InheritsFromNamed("TCBGenericObject") && !cls.InheritsFromNamed("TAreaZoneObject") &&
                        !cls.InheritsFromNamed("TKyGaugeObject"));
  });
  return linked;
}

// Call it after changing symbol keys. A window that has no index yet is not given one.
void TKyForm::BuildKeyIndexIfPresent() {
  if (HasKeyIndex()) BuildKeyIndex();
}

// ---- Display settings ----

void TKyForm::OpenObjectDialog(const TKyObjectClass* /*cls*/) {
  // Works on the current object of the selection; the class passed in is not used. The view is
  // repainted only when the dialog reports true.
  TScreenObject* object = Selection().Current();
  if (object && OpenSymbolDialog(*object)) RepaintView();
}

namespace {
TKyForm::TFieldsAroundSelectionDialog& KyFormFieldsAroundSelectionDialog() {
  static TKyForm::TFieldsAroundSelectionDialog dialog;
  return dialog;
}
}  // namespace

void TKyForm::SetFieldsAroundSelectionDialog(TFieldsAroundSelectionDialog dialog) {
  KyFormFieldsAroundSelectionDialog() = std::move(dialog);
}

void TKyForm::AddFieldsAroundSelection() {
  // A copy, so the dialog being run stays alive even if another one is installed while it is open.
  const TFieldsAroundSelectionDialog dialog = KyFormFieldsAroundSelectionDialog();
  if (!dialog) {
    TKyFormGeneric::AddFieldsAroundSelection();
    return;
  }
  // Puts the fields the dialog adds into one undo step. The group has to be closed before the
  // repaint and the selection notice.
  BeginUndoGroup();
  dialog(*this);
  EndUndoGroup();
  RepaintView();
  NotifySelectionChanged(0);
}

// Copies settings only, not the objects drawn, and does not repaint the target. A new display
// setting has to be added here by hand to be carried over.
void TKyForm::CopyDisplaySettingsTo(TKyForm& window) const {
  if (&window == this) return;
  window.BackgroundColor = BackgroundColor;
  window.SnapToGrid = SnapToGrid;
  window.GridX = GridX;
  window.GridY = GridY;
  window.ShowGrid = ShowGrid;
  window.GridEveryX = GridEveryX;
  window.GridEveryY = GridEveryY;
  window.GridColor = GridColor;
  window.DefaultFontStyle = DefaultFontStyle;
  window.DefaultFontName = DefaultFontName;
  window.DefaultFontColor = DefaultFontColor;
  window.Display = Display;
  window.AnimationStepMs = AnimationStepMs;
  window.GenAngleChange = GenAngleChange;
  window.LinePieChartStyle = LinePieChartStyle;
  window.LineGaugeStyle = LineGaugeStyle;
  window.LineOnlyMonitored = LineOnlyMonitored;
  window.PieChartOptionsBlock = PieChartOptionsBlock;
  // A window writes its pie chart values from its parsed pie chart options when it has them:
  // those are assigned (a target without any first takes them from its own values).
  if (PieChartOptions) {
    if (!window.PieChartOptions) window.PieOptionsAfterRead(OnelineVersionByIndex(KyOnelineCurrentFormatIndex));
    if (!window.PieChartOptions) window.PieChartOptions = std::make_shared<TPieChartOptionsPS>();
    // Copies the contents instead of sharing the pointer, or a later change in one window would
    // show in the other.
    window.PieChartOptions->CopyOptionsFrom(*PieChartOptions);
  } else if (window.PieChartOptions) {
    // Here only the target has parsed options. They would win over the plain members assigned
    // above when it is written, so the three line values are put into them as well.
    window.PieChartOptions->LinePieStyle = LinePieChartStyle;
    window.PieChartOptions->LineGaugeStyle = LineGaugeStyle;
    window.PieChartOptions->LineOnlyMonitored = LineOnlyMonitored;
  }
  window.SubstationFractions = SubstationFractions;
  window.BreakerOutlineColors = BreakerOutlineColors;
  window.BreakerFillColors = BreakerFillColors;
  window.BreakerUseFill = BreakerUseFill;
  // The flow quantity shown and the absolute-value switches are tagged options.
  for (const std::int16_t code : {std::int16_t{1090}, std::int16_t{1091}, std::int16_t{1092}, std::int16_t{1093},
                                  std::int16_t{6000}}) {
    // A code that is not set in this window is skipped, so the target keeps its own value for it.
    if (const std::string* raw = Options.Raw(code)) window.Options.SetRaw(code, *raw);
  }
}

// ---- Found objects ----

void TKyForm::AddFoundObject(TKyObject* object) {
  if (!object) return;
  // The text is fixed now and does not follow later changes of the record. The pointer is not
  // owned, so ForgetObject has to run before a found record goes away.
  found_.emplace_back(object->GetDescription(2, true), object);
}

void TKyForm::ShowFoundObjects() {
  if (found_.empty()) return;
  // Set before the event, so a receiver that closes the selector at once through ClearFoundObjects
  // finds it marked as open.
  SelectorOpen = true;
  CaseOnelineEvents().ShowObjectSelector(*this);
}

// With close false only the list is emptied and an open selector stays up, ready for new results.
void TKyForm::ClearFoundObjects(bool close) {
  if (close && SelectorOpen) {
    // Cleared before the event, so a receiver that calls back in here does not trigger a second
    // close.
    SelectorOpen = false;
    SelectorChoice = 0;
    CaseOnelineEvents().CloseObjectSelector(*this);
  }
  found_.clear();
}

// Compares addresses and never looks into the record, so it can be called while the record is
// being destroyed. Removes each entry of a record that was found more than once.
void TKyForm::ForgetObject(const TKyObject* object) {
  found_.erase(std::remove_if(found_.begin(), found_.end(), [&](const auto& entry) { return entry.second == object; }),
               found_.end());
}

// ---- Embedding ----

void TKyForm::EmbedInto(TKyForm* parent) {
  // A null parent takes the window out of its present one; the window itself is refused as its own
  // parent.
  if (parent == this) return;
  // Leaving the old parent first keeps the window in one children list at most. Embedding it again
  // in the same parent moves it to the end of that list.
  if (parent_) {
    if (parent_->clickedChild_ == this) parent_->clickedChild_ = nullptr;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
}

// Tracks which embedded window was clicked last and sends the event only when that changes. A
// second click in the same child is silent; a click in the parent itself clears the note and tells
// about it once.
void TKyForm::NoteMouseDown() {
  if (parent_) {
    if (parent_->clickedChild_ != this) {
      parent_->clickedChild_ = this;
      CaseOnelineEvents().EmbeddedOnelineChanged(*parent_);
    }
    return;
  }
  if (clickedChild_) {
    clickedChild_ = nullptr;
    CaseOnelineEvents().EmbeddedOnelineChanged(*this);
  }
}

// ---- 3D view ----

namespace {
// Holds the contour dialog, empty until one is installed through SetKyContourOptionsDialog.
TKyContourOptionsDialog& ContourOptionsDialog() {
  static TKyContourOptionsDialog dialog;
  return dialog;
}
}  // namespace

// Hands back the dialog that was installed before, so a caller can restore it.
TKyContourOptionsDialog SetKyContourOptionsDialog(TKyContourOptionsDialog dialog) {
  return std::exchange(ContourOptionsDialog(), std::move(dialog));
}

void TKyForm::ShowContourOptions() {
  // The result is empty when there is no contour, no dialog, or no answer from the dialog; each of
  // these ends in a beep. A value therefore proves that contour_ is set, which the lines after the
  // test rely on.
  const std::optional<bool> saveImage =
      contour_ && ContourOptionsDialog() ? ContourOptionsDialog()(*this) : std::nullopt;
  if (!saveImage) {
    CaseOnelineEvents().Beep();
    return;
  }
  ContourShown = contour_->Active;
  // Saving the image is switched on only for a contour that is active, whatever the dialog
  // answered. The setting belongs to the program's environment options, not to this window.
  TTesEnvironmentOptions::setSaveContour(*saveImage && contour_->Active);
  RequestRepaint();
  CaseOnelineEvents().CommandStateChanged(*this);
}

void TKyForm::ShowDisplayOptions(int page) {
  const TKyDisplayOptionsDialog& dialog = KyDisplayOptionsDialog();
  if (!dialog) {
    CaseOnelineEvents().Beep();
    return;
  }
  // The dialog's answer decides about the repaint alone; the command state is announced even when
  // nothing was changed.
  if (dialog(*this, page)) RequestRepaint();
  CaseOnelineEvents().CommandStateChanged(*this);
}

void TKyForm::ApplyDefaultDrawValues() {
  const TKyApplyDefaultDrawDialog& dialog = KyApplyDefaultDrawDialog();
  if (!dialog) {
    TKyFormGeneric::ApplyDefaultDrawValues();
    return;
  }
  // An empty choice changes no symbols. The ky:: prefix is needed, as this method's own name would
  // otherwise hide the free function.
  if (const std::optional<TApplyDefaultDrawChoice> choice = dialog(*this))
    ky::ApplyDefaultDrawValues(*this, Selection(), *choice, KyDefaultDrawingValues());
  RequestRepaint();
  CaseOnelineEvents().CommandStateChanged(*this);
}

void TKyForm::Show3DView() {
  if (!Allows3DView()) return;
  // Both flags are set before the request, so the receiver already sees the view as shown, and are
  // taken back if it answers false.
  ThreeDShown = true;
  ThreeDRequested = true;
  if (!CaseOnelineEvents().Show3DView(*this)) {
    ThreeDShown = false;
    ThreeDRequested = false;
    KyShowMessage(WideString(u"Hardware does not support 3D rendering"), false);
  }
}

// Tells the receiver only if the view was up. ThreeDRequested is left alone, so ThreeDShown is the
// flag that says whether the view is visible.
void TKyForm::Hide3DView() {
  if (!Allows3DView()) return;
  const bool wasShown = ThreeDShown;
  ThreeDShown = false;
  if (wasShown) CaseOnelineEvents().Hide3DView(*this);
}

void TKyForm::ToggleFullScreen() {
  // Remembered first because Hide3DView clears the flag. The 3D view is taken down for the switch
  // and then requested anew, which can fail and give its message again.
  const bool shown = ThreeDShown;
  if (shown) Hide3DView();
  TKyFormGeneric::ToggleFullScreen();
  if (shown) Show3DView();
}

// ---- Generator rotor animation ----

void TKyForm::AdvanceRotorAngle() {
  // A step beyond 90 degrees either way is reset to 0, which stops the rotors; exactly 90 is still
  // allowed.
  if (std::abs(GenAngleChange) > 90) GenAngleChange = 0;
  if (GenAngleChange == 0) {
    GeneratorRotationPhase = 0;
    return;
  }
  if (!TurnRotors) return;
  // A positive step lowers the phase: from 0, a step of 30 degrees gives about -0.524 radians.
  double angle = GeneratorRotationPhase - GenAngleChange * std::numbers::pi / 180.0;
  // Keeps the phase above -pi and up to pi. One correction is enough, since a step is at most half
  // of pi. From -3.0 a step of 30 degrees gives -3.524, which becomes 2.760.
  if (angle > std::numbers::pi) angle -= 2 * std::numbers::pi;
  if (angle <= -std::numbers::pi) angle += 2 * std::numbers::pi;
  GeneratorRotationPhase = angle;
}

// Advances the flow symbols by one frame and the rotors by one step before painting, so the
// picture shows the new state.
void TKyForm::DrawFrame() {
  ++FlowFrame;
  AdvanceRotorAngle();
  RepaintView();
}

// Repaints without moving anything: FlowFrame stays and the rotors are held for the one call.
// AdvanceRotorAngle still runs, because it also checks the step's range and clears the phase when
// the step is 0.
void TKyForm::DrawFrameStill() {
  const bool turning = TurnRotors;
  TurnRotors = false;
  AdvanceRotorAngle();
  RepaintView();
  TurnRotors = turning;
}

// ---- Periodic update ----

bool TKyForm::UpdateDisplay(bool advance) {
  // A divisor of 0 or less switches the periodic drawing off and leaves the counter untouched.
  // With a divisor of 3, two calls return false and the third draws, returns true and starts the
  // count again.
  if (TickDivisor <= 0) return false;
  if (++TickCounter < TickDivisor) return false;
  if (advance)
    DrawFrame();
  else
    DrawFrameStill();
  TickCounter = 0;
  return true;
}

// ---- Animated flow estimate ----

TKyForm::TFlowEstimate TKyForm::EstimateAnimatedFlowParameters() const {
  // Starts from the present settings, which are returned unchanged when the window has no branch
  // symbols.
  TFlowEstimate estimate{Display.Size, Display.Density, Display.MaxFlow};
  double left = std::numeric_limits<double>::max(), bottom = left;
  double right = std::numeric_limits<double>::lowest(), top = right;
  int count = 0;
  // -1 lies below any absolute value, so the first element found always replaces it, even with a
  // value of 0.
  double lineMax = -1, loadMax = -1, genMax = -1;
  const double base = GetDisplaySBase();
  Objects().ForEach([&](TScreenObject* object) {
    if (auto* branch = dynamic_cast<TBranchObject*>(object)) {
      const double w = std::abs(branch->GetScaledWidth()), h = std::abs(branch->GetScaledHeight());
      // Only branches shape the rectangle: each adds its scaled size around its position. Loads
      // and generators matter for the largest flow alone.
      left = std::min(left, branch->GetX() - w / 2);
      right = std::max(right, branch->GetX() + w / 2);
      bottom = std::min(bottom, branch->GetY() - h / 2);
      top = std::max(top, branch->GetY() + h / 2);
      ++count;
      if (const TKyObject* line = branch->GetLinkedObject()) {
        const double mw = LinkedValue(line, 132, 0) / base, mvar = LinkedValue(line, 133, 0) / base;
        // Keeps the square, and the root is taken once after the loop. Values of 30 and 40 with a
        // base of 100 give 0.09 + 0.16 = 0.25, which later becomes 0.5 * 100 = 50.
        lineMax = std::max(lineMax, mw * mw + mvar * mvar);
      }
    } else if (auto* load = dynamic_cast<TLoadGenericObject*>(object)) {
      if (load->GetLinkedObject()) loadMax = std::max(loadMax, std::abs(base * LinkedValue(load->GetLinkedObject(), 71, 0)));
    } else if (auto* gen = dynamic_cast<TGenGenericObject*>(object)) {
      if (gen->GetLinkedObject()) genMax = std::max(genMax, std::abs(base * LinkedValue(gen->GetLinkedObject(), 93, 0)));
    }
  });
  // Also protects the division by count below.
  if (count == 0) return estimate;
  double a = right - left, b = top - bottom;
  // Branches that all lie on one point would give no area, so a 10 by 10 square is used.
  if (a < 1e-4 && b < 1e-4) a = b = 10;
  // A very flat drawing has its short side raised to a fifth of the long one: 100 by 5 counts as
  // 100 by 20. Without this a single straight line would give a size of 0 and a division by zero
  // in the density.
  if (b < 1e-4 || b / a < 0.2) b = 0.2 * a;
  if (a < 1e-4 || a / b < 0.2) a = 0.2 * b;
  // The area is shared among the branches, so more of them give smaller symbols. An extent of 100
  // by 20 with 15 branches gives 0.1 * 1500 / 15 = 10, and a density of 53.2 / sqrt(10), about
  // 16.8.
  estimate.Size = 0.1 * (a * 3 / 4 * b) / count;
  estimate.Density = 53.2 / std::sqrt(estimate.Size);
  if (lineMax > 0) lineMax = std::sqrt(lineMax) * base;
  estimate.MaxFlow = std::max({lineMax, loadMax, genMax});
  return estimate;
}

}  // namespace ky
