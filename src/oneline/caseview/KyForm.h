// TKyForm: the diagram window bound to the open case. Every case diagram of the program is
// one (code decides whether a window shows the case by testing for this class). It answers
// the generic case window's hooks against the case, takes its display settings from the
// case (fault display, model mode, environment options), names itself among the open
// windows, keeps the objects found for the object selector, embeds other case diagrams and
// tells the main window what changed through the case diagram events.
#pragma once

#include <array>
#include <functional>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "case/tools/OnelineRenumbering.h"
#include "oneline/NWinDataModel.h"
#include "oneline/options/DisplayOptionSets.h"
#include "oneline/symbols/KyFormGeneric.h"

namespace ky {

class TContour;
class TDefaultDrawingValues;
class TKyFormDataModel;
class TPowerSystem;
class TTRLine;
class TMSLine;
class TMultiLineGenericObject;
class TInterfaceGenericObject;
class TKyForm;
class TPokeObject;

// What a case diagram window tells the main window (the front end installs one).
class IKyCaseOnelineEvents {
 public:
  virtual ~IKyCaseOnelineEvents() = default;
  // The embedded diagram that took the last click changed.
  virtual void EmbeddedOnelineChanged(TKyForm& /*window*/) {}
  // The state of the program's commands may have changed (contour shown or cleared).
  virtual void CommandStateChanged(TKyForm& /*window*/) {}
  // The user asked to embed a diagram into the window: the main window sets the window's
  // embed request, runs its open-diagram command and clears the request.
  virtual void EmbedRequested(TKyForm& /*window*/) {}
  // The object selector over the found objects is to be shown (or repainted when shown).
  virtual void ShowObjectSelector(TKyForm& /*window*/) {}
  virtual void CloseObjectSelector(TKyForm& /*window*/) {}
  // The hidden 3D view: shown (false when the hardware cannot render it) and hidden.
  virtual bool Show3DView(TKyForm& /*window*/) { return false; }
  virtual void Hide3DView(TKyForm& /*window*/) {}
  virtual void Beep() {}
  // The index of the entry the user picks from the list shown with the caption and the
  // explanation; -1 when nothing was picked (and where nobody can answer).
  virtual int ChooseFromList(TKyForm& /*window*/, const std::u16string& /*caption*/,
                             const std::u16string& /*explanation*/, const std::vector<std::u16string>& /*choices*/) {
    return -1;
  }
};
// Installs the events (not owned; null removes them) and answers those installed before.
IKyCaseOnelineEvents* SetCaseOnelineEvents(IKyCaseOnelineEvents* events);
IKyCaseOnelineEvents& CaseOnelineEvents();

// Events installed over those installed before, for their lifetime: what a derived class does
// not take goes on to the earlier ones.
class TKyChainedCaseOnelineEvents : public IKyCaseOnelineEvents {
 public:
  TKyChainedCaseOnelineEvents();
  // Leaves the chain wherever it stands in it.
  ~TKyChainedCaseOnelineEvents() override;
  TKyChainedCaseOnelineEvents(const TKyChainedCaseOnelineEvents&) = delete;
  TKyChainedCaseOnelineEvents& operator=(const TKyChainedCaseOnelineEvents&) = delete;

  void EmbeddedOnelineChanged(TKyForm& window) override;
  void CommandStateChanged(TKyForm& window) override;
  void EmbedRequested(TKyForm& window) override;
  void ShowObjectSelector(TKyForm& window) override;
  void CloseObjectSelector(TKyForm& window) override;
  bool Show3DView(TKyForm& window) override;
  void Hide3DView(TKyForm& window) override;
  void Beep() override;
  int ChooseFromList(TKyForm& window, const std::u16string& caption, const std::u16string& explanation,
                     const std::vector<std::u16string>& choices) override;

 private:
  IKyCaseOnelineEvents* previous_;
};

// The contour options dialog of a case diagram, shown modally (the front end installs it):
// the state of its "Save Contour Image with Oneline" box, none when it could not be shown.
// The setter answers the dialog installed before.
using TKyContourOptionsDialog = std::function<std::optional<bool>(TKyForm& window)>;
TKyContourOptionsDialog SetKyContourOptionsDialog(TKyContourOptionsDialog dialog);

// The fault display choices of the case (what fault results the diagrams show).
enum class TKyFaultDisplay : int { Normal = 0, AllPhases = 1, PhaseA = 2, PhaseB = 3, PhaseC = 4 };

// Pages the display options dialog of a case diagram opens at (TOnelineOptionsPage's
// numbers; -1 the dialog's first page).
inline constexpr int KyDisplayOptionsFirstPage = -1;
inline constexpr int KyDisplayOptionsPieChartsPage = 2;
inline constexpr int KyDisplayOptionsThumbnailPage = 4;

// The insert tool the user picked on the main window (kind 0 when none).
struct TKyInsertTool {
  int Kind = 0;
  bool Pending = false;
};
TKyInsertTool& KyInsertTool();
// Takes a press on a case diagram for the armed insert tool of the code: true when it took
// it (the diagram's ordinary handling then stays out). Start-up installs it.
using TKyToolClickHandler =
    std::function<bool(TKyForm& window, int code, TKyMouseButton button, std::uint32_t shift, int px, int py)>;
TKyToolClickHandler& KyToolClickHandler();
// Takes the rubber band the new-buses tool (kind 6) drew, its corners in world units.
// Start-up installs it.
using TKyBandCommandHandler = std::function<void(TKyForm& window, double x1, double y1, double x2, double y2)>;
TKyBandCommandHandler& KyBandCommandHandler();

// The identifier of a case diagram window: "ONELINE_", the case name with every character
// outside 0-9, A-Z, a-z as "_", "_" and the upper-cased file name trimmed of blanks.
std::string MakeOnelineIdentifier(std::string_view caseName, std::string_view fileName);
// The kind, "_", the case name with every character outside 0-9, A-Z, a-z as "_", "_" and the
// suffix as it stands.
std::string MakeWindowIdentifier(std::string_view kind, std::string_view caseName, std::string_view suffix);

// ---- File codes of the case-bound classes ----

// A code of the case diagram's table: the class it is read into and written for, and the
// first format index written with it (-1: read only, never written).
struct TKyCaseOnelineCode {
  std::int16_t Code;
  const char* ClassName;
  int MinFormatIndex;
};
const std::vector<TKyCaseOnelineCode>& KyCaseOnelineCodes();
// The entry of the code, or of the class name; null when none.
const TKyCaseOnelineCode* FindCaseOnelineCode(std::int16_t code);
const TKyCaseOnelineCode* FindCaseOnelineCodeOfClass(std::string_view className);
// The table of case diagrams (parent: the generic case window's table). Its entries are
// only those registered: a case-bound class registers itself (at start-up) under the code
// of its class name with the reader of its record; false when its name has no code or it
// is registered already.
TOnelineFileCodeTable& KyFormFileCodes();
bool RegisterCaseOnelineClass(const TKyObjectClass& cls, TOnelineObjectReader reader);
// Registers a case-bound class by the maker of a new object with its construction values:
// its record is read into such an object, and display auxiliary files create the missing
// objects of the class with it. RegisterCaseDisplayMaker adds the maker alone (for a class
// whose record reader does more); the first maker of a class stays.
bool RegisterCaseDisplayClass(const TKyObjectClass& cls, TDrawnDisplayMaker make);
void RegisterCaseDisplayMaker(const TKyObjectClass& cls, TDrawnDisplayMaker make);
// The maker of a case-bound class; null when it has none.
const TDrawnDisplayMaker* CaseDisplayMakerOf(const TKyObjectClass& cls);
// Registers the records the case diagram reads itself (old records it discards).
void RegisterCaseOnelineRecords();

// A conversion that an older format needs: Down before writing a format index below
// BelowIndex (and Up after it, and after reading a file older than that index). The field
// and group symbol classes add theirs at start-up; each converts through
// TKyForm::ReplaceConvertedObject.
struct TKyFormatConversion {
  int BelowIndex = 0;
  std::function<void(TKyForm&)> Down;
  std::function<void(TKyForm&)> Up;
};
std::vector<TKyFormatConversion>& FormatConversions();

// Installs the readers of the settings record's blocks (the display extras, the pie chart
// options and the blocks of owners still to come) and the case diagram's records.
void RegisterCaseOnelineBlockReaders();

class TBusNumberSwapList;
class TBusGroupSwapList;
class TBus;
class TSubstation;

class TKyForm : public TKyFormGeneric, public IKyCaseOneline {
 public:
  // The generic window's creation over the case (the case may be another model: case
  // access then reports and fails).
  TKyForm(const std::array<float, 4>& baseExtent, TKyGenericDataModel* caseModel);
  ~TKyForm() override;

  // ---- Records ----
  const TOnelineFileCodeTable& FileCodes() const override { return KyFormFileCodes(); }
  // The code of the exact class from this table at the format index, else the plain
  // diagram window's (the generic symbol classes are never written by a case diagram).
  std::int16_t FileCodeOfClass(const TKyObjectClass& cls, int formatIndex) const override;
  // A case diagram reads its geographic data view styles into the case's list.
  TGeoDataViewStyleList* GeoViewStyleList() override;

  // True from construction until destruction starts.
  bool IsAlive() const { return alive_; }

  // ---- The case ----
  // The window's case, or null after the message "TKyForm is not linked to a valid power
  // system" (the caller fails its operation).
  TPowerSystem* GetPowerSystem() const;
  // The case's fault display choice; active when not Normal.
  TKyFaultDisplay FaultDisplayChoice() const;
  bool FaultDisplayActive() const { return FaultDisplayChoice() != TKyFaultDisplay::Normal; }
  // The case's model mode (present, base case, difference).
  int GetCaseMode() const;

  // ---- File name, identifier and caption ----
  // Stores the bare file name (after the last "/", "\" or ":") with the extension ".kyd",
  // builds the window identifier (unique among the open diagram windows: the file name part
  // gets a counter right-aligned in three characters, "  1" to "999") and shows the bare
  // file name as caption.
  void SetOnelineFileName(std::string_view name);
  // The first other open diagram window with the identifier of the current file name (no
  // counter), and that identifier.
  TNWin* FindWindowWithIdentifier(std::string& identifier) const;
  const std::string& WindowIdentifier() const { return identifier_; }
  // The caption: the shortcut's text, a blank and its description, ": " and the text; the
  // text alone without a shortcut.
  void SetWindowCaption(const std::string& text);
  const std::string& Caption() const { return caption_; }
  const std::string& CaptionText() const { return captionText_; }
  std::string ShortcutText;
  std::string ShortcutDescription;
  std::u16string GetDefaultImageName() const override;

  // ---- Default font (the default drawing values' when present) ----
  std::string GetDefaultFontName() const;
  std::uint16_t GetDefaultFontSize() const;
  std::uint8_t GetDefaultFontStyle() const;
  std::int32_t GetDefaultFontColor() const;
  void SetDefaultFont(int size, std::uint8_t style, std::int32_t colour, const std::string& name);

  // ---- Insert tool queries ----
  bool ToolDrawsRegion() const;
  bool ToolTakesClick() const;
  int ToolRegionKind() const;
  bool IsToolActive() const override;
  // The new-buses tool draws its rubber band (kind 4) and hands it to KyBandCommandHandler.
  bool IsBandTool() const override;
  int GetToolBandKind() const override;
  void BandCommand(const TIntRect& band) override;

  // ---- Hooks answered against the case ----
  // The element of the nearest linked bus (substation) symbol.
  TKyObject* FindNearestBus(double x, double y, double& distance) const override;
  TKyObject* FindNearestSubstation(double x, double y, double& distance) const override;
  // The symbol's linked record.
  TKyObject* FindBranchRecord(const TBasicPwrflowObject& symbol) const override;
  // The linked record's value of the field (0 unlinked or without a value).
  double GetSymbolRecordValue(const TBasicPwrflowObject& symbol, std::uint16_t field, int location) const override;
  // The default fields around a branch symbol, placed by the branch field rules the case
  // symbols install at start-up (SetBranchFieldPlacer); nothing without them.
  void AddBranchFields(TBasicPwrflowObject& symbol, const TDDAnaTypeList& list, bool redraw) override;
  using TBranchFieldPlacer = std::function<void(TBasicPwrflowObject&, const TDDAnaTypeList&, bool)>;
  static void SetBranchFieldPlacer(TBranchFieldPlacer placer);
  // The same for a multi-section line symbol (its fields are multi-section line fields).
  void AddMultiSectionLineFields(TBasicPwrflowObject& symbol, const TDDAnaTypeList& list, bool redraw) override;
  static void SetMultiSectionFieldPlacer(TBranchFieldPlacer placer);
  // The breaker ("CB Size") and pie chart ("Pie Size") sizes of the AC line defaults at the
  // lower nominal kV of the symbol's branch; 1 and 10 when the defaults give none.
  double GetDefaultBreakerSize(const TBasicPwrflowObject& symbol) const override;
  double GetDefaultPieSize(const TBasicPwrflowObject& symbol) const override;

  // ---- Line symbols (the generic window's hooks answered by the services below) ----
  // The number of the bus at a line symbol's from end (FromBusRef); 0 without one.
  std::int32_t GetCachedBranchKey(const TBasicPwrflowObject& symbol) const override;
  // A newly drawn line takes its branch from the elements at its ends (AssignBranchOfNewLine).
  void AssignBranchEnds(TBasicPwrflowObject& symbol, TKyObject* from, TKyObject* to) override;
  // A bus itself; for a substation the first of its buses numbered From or To; null for
  // anything else.
  TKyObject* ResolveBusReference(TKyObject* element, std::int32_t from, std::int32_t to) const override;
  // The bus references of a linked line symbol from the buses its ends resolve to
  // (ResolveLineEnds); a recorded anchor bus number that is neither of the symbol's bus
  // numbers is cleared first. Unresolved references stay as they were.
  void LinkBranchEnds(TBasicPwrflowObject& symbol) override;
  // A line symbol whose ends were dragged moves its branch (ReconnectBranchEnds).
  void VerifyBranchEnds(TBasicPwrflowObject& symbol) override;
  // The "Pie Size" of the multi-section line defaults at the lower nominal kV of the line's
  // terminals; 10 when the defaults give none.
  double GetMultiSectionLineDefaultPieSize(const TBasicPwrflowObject& symbol) const override;
  // An interface symbol linked to an interface takes its start group (AssignInterfaceEnds).
  void BuildInterfaceSymbol(TBasicPwrflowObject& symbol) override;
  // The start group of an interface symbol: of the area and zone ties of its interface, the
  // group whose area or zone symbol lies nearest to the symbol's first vertex; the
  // direction flag tells whether that group is the tie's first group. Reset (no group,
  // flag set) when the interface has no tie with a group symbol here. Nothing unlinked.
  void AssignInterfaceEnds(TInterfaceGenericObject& symbol) const;

  // ---- Objects made on a branch ----
  // The breaker, line pie chart, multi-section line pie chart and connection status symbol
  // classes live in libraries above this one and install their makers at start-up; a
  // maker builds the object from the request (nothing is made without one). The window
  // takes the object, links it, anchors it to the request's anchor and sets its click
  // region.
  enum class TLineObjectKind : int { Breaker, LinePie, MultiSectionPie, ConnectionStatus };
  struct TLineObjectRequest {
    std::int32_t FromBus = 0;
    std::int32_t ToBus = 0;
    std::string Circuit;
    double X = 0;
    double Y = 0;
    double Size = 0;
    // The connection status record's number.
    std::int32_t Number = 0;
  };
  using TLineObjectMaker = std::function<std::unique_ptr<TPokeObject>(TKyForm&, const TLineObjectRequest&)>;
  static void SetLineObjectMaker(TLineObjectKind kind, TLineObjectMaker maker);
  // A breaker of the branch (from bus, to bus, circuit of at most two characters) at the
  // point, anchored to the anchor; null without a maker.
  TScreenObject* CreateBreakerSymbol(std::int32_t from, std::int32_t to, const std::string& circuit,
                                     TScreenObject* anchor, double x, double y, double size);
  TScreenObject* CreateLinePieChart(std::int32_t from, std::int32_t to, const std::string& circuit,
                                    TScreenObject* anchor, double x, double y, double size);
  TScreenObject* CreateMultiSectionLinePieChart(std::int32_t from, std::int32_t to, const std::string& circuit,
                                                TScreenObject* anchor, double x, double y, double size);
  // First a connection status record of the case with the key and the next number (one
  // more than the last record's, 1 for the first), then its symbol; null without a case
  // or a maker (no record is then added).
  TScreenObject* CreateConnectionStatusSymbol(std::int32_t from, std::int32_t to, const std::string& circuit,
                                              TScreenObject* anchor, double x, double y, double size);
  // The insertions along a line symbol: the objects above with the symbol's keys (a switch
  // at the to end is keyed from the to bus), anchored to the symbol.
  TScreenObject* InsertBreaker(TBasicPwrflowObject& body, double x, double y, double size) override;
  TScreenObject* InsertSwitch(TBasicPwrflowObject& body, double x, double y, double size, bool atToEnd) override;
  TScreenObject* InsertBranchPie(TBasicPwrflowObject& body, double x, double y, double size) override;
  TScreenObject* InsertMultiSectionLinePie(TBasicPwrflowObject& body, double x, double y, double size) override;
  int GetCaseDrawOption() const override { return static_cast<int>(FaultDisplayChoice()); }
  int GetSelectorMode() const override { return SelectorChoice; }
  void CreateThreeDView() override;

  // ---- Element symbol services ----
  // The bus of the bus symbol nearest to the point, that symbol and its distance (to the
  // bar's segment for orientations 1-4, else to its position; 1e10 when none). With
  // LinkedOnly unlinked symbols are passed over; without it an unlinked symbol may be the
  // nearest, and the answer is then null with the symbol set.
  TKyObject* FindClosestBus(bool linkedOnly, TBusGenericObject*& symbol, double& distance, double x, double y) const;
  // The first visible branch symbol (not a breaker) linked to the branch; null when none.
  TBranchObject* FindBranchSymbol(const TKyObject* branch) const;
  // Decides which branch of the case a newly drawn line symbol stands for, from the
  // elements under its start and end (a bus, a substation or neither): the one branch
  // between them not drawn yet, the user's pick when there are more, or the first free
  // circuit for a new branch (when every branch is drawn, after a question; No links the
  // drawn branch again). False when the user picked no bus of a substation (the symbol
  // is then unchanged).
  bool AssignBranchOfNewLine(TBranchObject& line, TKyObject* start, TKyObject* end);
  // The bus when given; else the bus of the substation the user picks for the end named
  // by the label ("From", "To"); null when none is picked.
  TBus* ChooseBusInSubstation(const std::string& label, TBus* bus, TSubstation* substation);
  // A linked branch symbol whose end vertices were dragged onto other bus symbols moves its
  // branch there after the case's question (not while the object selector offers its first
  // choice, nor once the user answered No to All, which sets "Do not prompt regarding
  // relinking objects after dragging"): the branch keeps its circuit unless one already
  // joins the new buses under it (then the first free one). A three-winding transformer's
  // winding keeps, after a message, an end that would put two of its terminals at one bus;
  // when it moves, its symbols and fields on every open case diagram take its keys and
  // every object there is linked again. True when the branch moved.
  bool ReconnectBranchEnds(TMultiLineGenericObject& line);
  // Every branch symbol and branch field linked to the branch takes its from bus, to bus
  // and circuit; a field whose near bus was the number is near the from bus, any other
  // near the to bus. Answers how many changed.
  int RefreshBranchSymbolKeys(const TTRLine& branch, std::int32_t number);
  // The same for the multi-section line symbols and fields of a multi-section line.
  int RefreshMultiSectionSymbolKeys(const TMSLine& line, std::int32_t number);
  // Which bus of the line symbol's element (an AC branch, DC line or multi-section line) its
  // first vertex lies at: the one whose bus or substation symbols lie nearest to it; when
  // only one of the two buses has symbols, the last vertex decides (nearer to them, the
  // line starts at the other bus). End is the other bus. False when neither has a symbol
  // or the element has not two distinct buses.
  bool ResolveLineEnds(const TMultiLineGenericObject& line, TBus*& start, TBus*& end) const;
  // Every linked line symbol records the buses of its first and last vertex as they resolve
  // (a symbol that does not resolve keeps what it had); answers how many resolved.
  int ResolveAllLineEnds();

  // ---- Nearest symbols (world units; symbols drawn as a bar, orientations 1-4, are
  // measured to the bar, others to their position) ----
  // The substation of the nearest linked substation symbol, measured to the symbol's centre
  // (its position plus half its width, less half its height); 1e10 when none.
  TKyObject* FindClosestSubstation(TBasicPwrflowObject*& symbol, double& distance, double x, double y) const;
  // The element of the nearest generator, load or switched shunt symbol (for shunts linked
  // symbols only); 1e100 when none.
  TKyObject* FindClosestGenerator(TBasicPwrflowObject*& symbol, double& distance, double x, double y) const;
  TKyObject* FindClosestLoad(TBasicPwrflowObject*& symbol, double& distance, double x, double y) const;
  TKyObject* FindClosestSwitchedShunt(TBasicPwrflowObject*& symbol, double& distance, double x, double y) const;
  // The bus number of the nearest generator (kind 1), load (2) or switched shunt (3) symbol
  // right-aligned in five characters, "    0" when none; its ID in two, "0 " when none.
  std::string ClosestDeviceBusText(int kind, double x, double y) const;
  std::string ClosestDeviceID(int kind, double x, double y) const;
  // The number of the nearest bus symbol, right-aligned in five characters ("    0").
  std::string ClosestBusText(bool linkedOnly, double x, double y) const;
  // The element of the nearest area (kind 0), zone (1) or super area (2) symbol, measured
  // to its position; 1e10 when none.
  TKyObject* FindClosestAreaZone(std::uint8_t kind, TBasicPwrflowObject*& symbol, double& distance, double x,
                                 double y) const;
  // The group an object of an area (kind 0), zone (1) or super area (2) starts at: the
  // record of the nearest symbol of its kind; else, for a super area with ThroughAreaSymbol,
  // the super area of the nearest area symbol's area; else the group of the nearest linked
  // bus (a super area through the bus's area). Null when none gives one.
  TKyObject* NearestGroupOfKind(std::uint8_t kind, double x, double y, bool throughAreaSymbol) const;
  // The owner of the nearest linked owner symbol and the injection group of the nearest
  // linked injection group symbol, measured to its position; 1e10 when none.
  TKyObject* FindClosestOwner(TBasicPwrflowObject*& symbol, double& distance, double x, double y) const;
  TKyObject* FindClosestInjectionGroup(TBasicPwrflowObject*& symbol, double& distance, double x, double y) const;
  // The last visible area or zone symbol that holds the point; null when none.
  TBasicPwrflowObject* FindAreaZoneAt(double x, double y) const;
  // The visible interface symbol whose line passes nearest to the point; null when none.
  TBranchObject* FindClosestInterface(double x, double y) const;
  // The bus of the last visible bus symbol whose click region holds the point (an unlinked
  // one is linked first); null when none or still unlinked.
  TKyObject* FindBusAt(TBusGenericObject*& symbol, double x, double y);
  // The area at the point: that of the nearest area symbol when it is no farther than the
  // nearest linked bus and substation symbols, else that of the nearer of those two (the
  // substation on a tie); its symbol and distance. Null when there is no candidate.
  TKyObject* FindAreaNear(TBasicPwrflowObject*& symbol, double& distance, double x, double y) const;
  // The last visible branch symbol (not an interface, multi-section or DC line; with
  // MultiSection the multi-section lines alone) holding the point, its element, the angle
  // of the line there (turned by pi past the middle, within (-pi, pi]) and whether the
  // point lies in the half nearer the element's from bus. Null when no symbol holds it.
  TKyObject* FindBranchUnderPoint(TBranchObject*& symbol, double& angle, bool& nearFrom, double x, double y,
                                  bool multiSection = false) const;

  // ---- Re-keying ----
  // The symbols and fields linked to the renumbered bus's branches and their multi-section
  // lines take their element's keys (RefreshBranchSymbolKeys, RefreshMultiSectionSymbolKeys);
  // then every symbol keyed to the old bus number takes the new one, and so does every bus,
  // generator, load, shunt and branch field (a branch field keeps which end is near);
  // answers how many objects changed.
  virtual int BusNumberChanged(std::int32_t oldNumber, std::int32_t newNumber);
  // Every device symbol of the bus with the old ID takes the new one (trimmed, two
  // characters at most); answers how many changed.
  virtual int DeviceIDChanged(std::int32_t busNumber, std::string_view oldID, std::string_view newID);
  // A device of the bus changed its bus or ID: of kind 1 every generator field, 2 every load
  // field, 3 every shunt field keyed to the bus and the old ID takes the new bus and ID;
  // answers how many changed.
  int DeviceIDChanged(std::int32_t busNumber, std::int32_t newBusNumber, int kind, std::string_view oldID,
                      std::string_view newID);
  // Every element symbol or field whose keys name the bus among its terminal buses loses its
  // link (the bus changed or goes); answers how many were unlinked.
  int UnlinkSymbolsOfBus(std::int32_t busNumber);
  // Every element symbol or field whose keys name the bus among its terminal buses (but the
  // excepted one) is drawn again; answers how many.
  int RedrawSymbolsOfBus(std::int32_t busNumber, const TScreenObject* except);
  // Whether any element symbol of the group (not a breaker, area or zone symbol or gauge)
  // stands for an element of the case.
  bool HasLinkedElement(const TScreenLList& group) const;

  // ---- Deleting symbols with their elements ----
  // A selection holds case objects when it holds a linked element symbol.
  bool SelectionHasCaseObjects(const TGroup& selection) const override;
  // DeleteElementsOfObjects.
  void DeleteLinkedRecords(TGroup& selection) override;
  // The elements of the group's element symbols (not breakers) go from the case, devices and
  // branches before buses, each symbol then unlinked; a symbol whose element stays leaves
  // the group (its symbol stays on the diagram). When a symbol holds other elements (a
  // multi-section line its sections) the user is asked whether they go too. Every case
  // diagram is relinked afterwards.
  void DeleteElementsOfObjects(TGroup& group);
  // A removed symbol or field is no more listed by its element (an undo links it again).
  void BeforeDeleteObjects(TGroup& group, bool deleteRecords) override;
  // The symbol's branch goes from the case; true.
  bool DeleteBranchRecord(TBasicPwrflowObject& symbol) override;
  // The records of the copied symbols beside the copy (WriteCopiedRecords).
  void WriteClipboardExtras(const TGroup& selection, TKyStream& stream) override;
  // The number of bus symbols of the group (int32), then tagged records in the case's
  // native record form: each linked bus symbol's bus (15000), its area (15005) and zone
  // (15010); then per linked element symbol but breakers a load (15020), switched shunt
  // (15040) or generator (15060) after its bus number (0 without bus symbols in the group)
  // and two-character ID, a branch (15100), and markers for DC lines (15150), interfaces
  // (15200) and multi-section lines (15250); an int16 0 ends the list. False with the reason
  // when a record cannot be written.
  bool WriteCopiedRecords(const TScreenLList& group, TKyStream& stream, std::string* errorText = nullptr) const;

  // The text form of an object (TNWin::WriteObjectText) with the case diagram's type words
  // for its own classes (compared by exact class).
  static void WriteObjectText(std::vector<std::string>& lines, const TScreenObject& object, const std::string& word);

  // ---- Commands the derived windows give behaviour ----
  virtual int SaveOnelineAs() { return 0; }
  // The display options dialog at the page (TOnelineOptionsPage; -1 the first page) on the
  // window; a beep while no dialog is installed. After OK the window repaints.
  virtual void ShowDisplayOptions(int page = KyDisplayOptionsFirstPage);
  // The named display option set a generated view applies to itself at every build (empty
  // for other onelines), and the caption of the display options' box that saves the window's
  // options under it.
  virtual std::string ViewDisplaySetName() const { return {}; }
  virtual std::string SaveViewDefaultCaption() const { return {}; }
  // The apply-defaults dialog on the selection; what it chooses is applied as one undo step
  // and the window repaints (without a dialog: the notice of the plain window).
  void ApplyDefaultDrawValues() override;
  virtual void ShowAreaInformation() { CaseOnelineEvents().Beep(); }
  virtual void ShowAreaInformationDialog() { CaseOnelineEvents().Beep(); }
  // The contour options dialog on the window's contour (a beep without a contour or a
  // dialog); afterwards the image is saved with the oneline when the dialog's box says so and
  // the contour is shown, and the window is refreshed.
  virtual void ShowContourOptions();
  // True while a line or a branch symbol is being drawn vertex by vertex.
  virtual bool IsInModalEdit() const { return ObjectBeingDrawn() != nullptr; }
  // A double click ended the drawing. A branch symbol drawn along a line of two vertices or
  // more that accepts its links (AcceptsDrawnLinks) stays: an AC line or multi-section line
  // linked to its record takes the default drawing values of the lower nominal kV of its
  // terminals, an interface symbol that found its interface those of the interface's kV
  // (applied without undo records). Otherwise it goes, and no undo record of it stays. Any
  // other object ends as in every diagram window. The insert tool is reset and the window
  // marked modified.
  void EndVertexDrawing(TScreenObject& object) override;
  // A drawn branch symbol that found no record at its ends opens its dialog, where the user
  // gives it one; it is accepted when it is linked to a record then.
  virtual bool AcceptsDrawnLinks(TMultiLineGenericObject& symbol);
  // The insert tool goes and the main window brings its commands up to date (not while the
  // window is being destroyed).
  void ResetDrawingTool() override;
  // The length of the current measure line (a line on the layer "Measurement Lines") in a
  // message; nothing for other objects.
  // The armed insert tool takes the press (KyToolClickHandler).
  bool HandleToolPress(TKyMouseButton button, std::uint32_t shift, int px, int py) override;
  // Where the insert tools and a pasted picture place: the last left press in world units,
  // and the one before it.
  double LastClickX = 0, LastClickY = 0, PreviousClickX = 0, PreviousClickY = 0;
  // The view "Restore Default Values" of the zoom dialog goes back to (the view the window
  // opened with until one is set), and the object type its find tab showed last.
  double DefaultZoom = 1.0, DefaultXMin = 0, DefaultYMax = 100;
  int FindObjectType = 0;
  // A double click on the one selected object: the dialog registered for its class (the
  // view is repainted when the dialog changed something).
  void OpenObjectDialog(const TKyObjectClass* cls) override;
  // "Add New Fields around Selection": the field positions dialog the front end installs,
  // run on the selection as one undo group; the main window is told afterwards. Without one
  // the notice that the command is not available.
  void AddFieldsAroundSelection() override;
  using TFieldsAroundSelectionDialog = std::function<void(TKyForm& window)>;
  static void SetFieldsAroundSelectionDialog(TFieldsAroundSelectionDialog dialog);
  virtual bool Allows3DView() const { return true; }
  // Copies the display settings to another case diagram window.
  virtual void CopyDisplaySettingsTo(TKyForm& window) const;

  // ---- Found objects and the object selector ----
  void AddFoundObject(TKyObject* object);
  void ShowFoundObjects();
  void ClearFoundObjects(bool close);
  // Forgets the object wherever the window keeps it (found list; the embedded child).
  void ForgetObject(const TKyObject* object);
  const std::vector<std::pair<std::string, TKyObject*>>& FoundObjects() const { return found_; }
  bool SelectorOpen = false;
  int SelectorChoice = 0;

  // ---- Embedding ----
  // The case diagram this window is embedded in (null when none).
  TKyForm* ParentForm() const { return parent_; }
  void EmbedInto(TKyForm* parent);
  TKyForm* ClickedEmbeddedOneline() const { return clickedChild_; }
  // A press on the window: recorded in the parent (a changed child is told); a press on a
  // window that is not embedded clears its own child.
  void NoteMouseDown();
  void SetEmbedRequest(bool flag) { embedRequest_ = flag; }
  bool WantsEmbeddedDisplay() const { return embedRequest_; }

  // ---- 3D view ----
  void Show3DView();
  void Hide3DView();
  bool ThreeDShown = false;
  bool ThreeDRequested = false;
  float ThreeDScale = 1.0F;
  void ToggleFullScreen() override;

  // ---- Generator rotor animation ----
  // One animation step: a change beyond 90 degrees becomes 0; with rotors turning the angle
  // decreases by the change (kept within (-pi, pi]); no change resets the angle.
  void AdvanceRotorAngle();
  // The next animation frame: the rotors and the flow symbols advance one step, then the
  // window repaints.
  void DrawFrame();
  // A repaint: neither the angle nor the flow symbols advance.
  void DrawFrameStill();
  std::int16_t GenAngleChange = 0;
  // Flows shown as absolute values: line MW, line Mvar, interface MW.
  bool AbsoluteFlows[3] = {true, false, false};

  // ---- Periodic update ----
  // One call of the main window's periodic update (made for every visible, not minimised
  // diagram of the case). Nothing while the tick divisor is 0 or less; otherwise the call is
  // counted and, at the divisor's count, the window paints the next animation frame (advance)
  // or the present one, and counting starts again. Answers whether the window painted.
  bool UpdateDisplay(bool advance);
  // Calls of the periodic update between two refreshes (1: every call refreshes) and the
  // calls counted since the last refresh.
  std::int32_t TickDivisor = 1;
  std::int32_t TickCounter = 0;

  // ---- Animated flow estimate ----
  struct TFlowEstimate {
    double Size = 0;
    double Density = 0;
    double MaxFlow = 0;
  };
  // Sizes the flow symbols from the box of the branch symbols and the largest flows (a
  // window without branch symbols keeps the display's present values).
  TFlowEstimate EstimateAnimatedFlowParameters() const;

  // The default drawing values new texts take their font from (null: the window's own).
  TDefaultDrawingValues* DrawingDefaults;

  // ---- The settings record and saving ----
  // The settings record (code 10105) at the format index, for the case version of the save.
  void WriteWindowSettings(TOnelineWriter& writer, int settings, int formatIndex) override;
  // The case diagram's own tagged records (the old drawing table 1250, the identification
  // lists 3900 and 3901) and the values it keeps in fields; the rest as the generic window.
  bool ReadWindowOption(TOnelineReader& reader, std::int16_t code, bool flag, std::int32_t version,
                        int styleCount) override;
  // Saves to the window's folder and file ("autosave_" before the name when asked): 1 when
  // written, 0 when nothing was written (empty window, read-only or failed write: the file
  // as before), SaveOnelineAs's answer without a file name. Objects an older format cannot
  // hold are converted for the write and back after it on every path.
  int SaveOneline(int formatIndex, int caseVersion, bool autosave);
  // The checks and conversions before a write at the format index; the index to write.
  virtual int PrepareFormatForSave(int formatIndex);
  // Converts back what PrepareFormatForSave changed.
  virtual void UndoFormatPreparation(int formatIndex);
  // Upgrades after reading a file of an older format.
  void AfterLoad(int kind) override;
  // Reads the file into the window only when the whole file reads: otherwise the window
  // keeps everything it had and the error tells why.
  bool OpenOnelineFile(const std::string& path, bool linkByNameAndKV, std::string* errorText = nullptr);
  // The case version the settings record is written for (set by SaveOneline).
  int SaveCaseVersion = 230;
  // The folder of the file, with its trailing separator.
  std::string Folder;
  bool AskForName = false;
  // The version code of the file last read or written.
  std::int32_t FileVersionCode = 0;
  // The oneline memo (tag 17000).
  std::string Memo;
  // Symbol settings of the display options without a field of their own above (breakers in
  // objects, generator rotors, the substation identifier, corners and extra fields); named
  // option sets carry them.
  TKyFormOptionValues SymbolSettings;
  // Set once a map projection other than none was stored from the display options.
  bool ProjectionChosen = false;
  // Interface symbol names (format 1 holds 24 characters): the interface classes report
  // theirs through this.
  std::function<std::vector<std::string>(const TKyForm&)> InterfaceNames;
  // The message shown when a format must be raised for long interface names.
  std::string SupportAddress = "support@korvanto.example";
  // Set while the file is read with name and kV linking.
  bool LinkingByNameAndKV = false;

  // ---- Conversions ----
  // Puts the replacement where the old object stands in the list and frees the old one;
  // the selection, the undo records and the found list keep no reference to it.
  TScreenObject* ReplaceConvertedObject(TScreenObject* old, std::unique_ptr<TScreenObject> replacement);
  // Clears the selection and, after conversions replaced objects, the undo records.
  void ClearConvertedReferences();

  // ---- Renumbering ----
  // The display objects as renumbering sees them (the window keeps the views until the
  // next call).
  std::vector<IKyRenumberableDisplay*> DisplayObjects() override;
  bool IsAutoGenerated() const override { return false; }
  void RelinkAllObjects() override;
  // Writes the bus (groups false) or the area, zone and substation identification list.
  void WriteIdentificationList(TOnelineWriter& writer, bool groups);
  // Reads one; with name and kV linking (and no earlier No) asks once whether to relink.
  bool ReadIdentificationList(TOnelineReader& reader, bool groups);
  // Renumbers the objects by the lists the file held, then frees them.
  void ApplyLoadedRenumbering();
  const TBusNumberSwapList* BusRenumbering() const { return busRenumbering_.get(); }
  const TBusGroupSwapList* GroupRenumbering() const { return groupRenumbering_.get(); }

  // ---- Display options ----
  // The window's settings as display option sets take and give them.
  void FillDisplayState(TOnelineDisplayState& state) const;
  void ApplyDisplayState(const TOnelineDisplayState& state);
  // The case diagram's display model: the window's display model (GetDisplayModel).
  TKyFormDataModel* GetFormDataModel() const;

  // ---- Contour ----
  // The window's contour (made with the window when the case diagrams' contour types are
  // installed; null otherwise).
  TContour* Contour() const { return contour_.get(); }
  // The contour-shown mark: set while the window shows its contour (the contour options'
  // OK, a recalculation, a 3D build of a shown contour), cleared when it is removed. A 3D
  // build of a window with the mark computes the contour afresh and shows it.
  bool ContourShown = false;
  // The contour layer, before the objects: the contour draws itself and shows or hides its
  // key.
  void PaintBackground(TKyCanvas& canvas) override;

  // ---- Renumbering relink state ----
  // 0 not asked, 1 relinking by name, kV and area accepted, 2 declined.
  std::uint8_t RelinkByNameAnswer = 0;

 private:
  void BuildKeyIndexIfPresent();
  bool AskRelinkByName();
  TKyFormDataModel* formModel_ = nullptr;  // owned as the display model
  std::unique_ptr<TContour> contour_;
  std::unique_ptr<TBusNumberSwapList> busRenumbering_;
  std::unique_ptr<TBusGroupSwapList> groupRenumbering_;
  std::vector<std::unique_ptr<IKyRenumberableDisplay>> displayViews_;
  bool converted_ = false;
  bool alive_ = true;
  bool embedRequest_ = false;
  TKyForm* parent_ = nullptr;
  TKyForm* clickedChild_ = nullptr;
  std::vector<TKyForm*> children_;
  std::vector<std::pair<std::string, TKyObject*>> found_;
  std::string identifier_;
  std::string caption_;
  std::string captionText_;
};

// The window as a case diagram window (null for other windows).
TKyForm* AsKyForm(TNWin* window);
// While set (the elements of deleted symbols are going), no diagram unlinks the symbols of a
// changed bus.
bool& OnelineUpdatesStopped();
// Whether the object's key fields name the bus among its terminal buses.
bool SymbolKeysNameBus(const TScreenObject& object, std::int32_t busNumber);
// UnlinkSymbolsOfBus on every open case diagram; answers how many were unlinked in all.
int UnlinkSymbolsOfBusEverywhere(std::int32_t busNumber);

}  // namespace ky
