// What the dialogs of the automatic insertion show and take back, and the runs made from
// them: the insertion settings dialog of lines, devices and the combined command, the line
// flow object dialog of the flow object, pie chart and breaker insertions, and the interface
// insertion dialog. The dialogs (forms/) fill their controls from these values and hand them
// back on OK; which controls show, what is stored and what runs is decided here.
#pragma once

#include <optional>
#include <string>

#include "oneline/autoinsert/AutoInsert.h"

namespace ky {

class TKyObject;
class TLineFlowObject;
class TTRLine;

// ---- The insertion settings dialog ----

enum class TAutoInsertCommand : int { Lines, Generators, Loads, SwitchedShunts, All };

struct TAutoLineDialogValues {
  std::u16string Caption;
  int HelpContext = 622;
  float MinKV = 0;
  bool UseOnlySelected = false;
  bool SelectionEnabled = false;
  bool InsertEquivalenced = true;
  bool EquivalencedVisible = true;
  bool EquivalencedEnabled = true;
  bool InsertTextFields = true;
  bool TextFieldsVisible = true;
  // The minimum kV row; the stub reset has none.
  bool KVDependentVisible = true;
  // The bus tie group, the pie box and the multi-section box show for lines only.
  bool BusTiesVisible = true;
  std::string MaxBusTieImpedance;
  bool NoBusTieStubs = true;
  bool OneBusTieBreaker = true;
  bool OneBusTieBreakerVisible = true;
  bool PieForNoLimitVisible = true;
  // "Insert Pie Chart for Lines with no Limit and Bus Ties": the negation of AINoPieIfLimitIsZero.
  bool PieForNoLimit = false;
  bool MSLinesVisible = true;
  bool InsertMSLines = true;
};

// The bus and substation symbols (exactly those classes) of the window's selection.
int SelectedBusAndSubstationSymbols(const TKyForm& window);
// The dialog of the command over the settings: the selection box is offered for lines when
// at least 2 bus or substation symbols are selected, for the others from 1.
TAutoLineDialogValues AutoLineDialogValues(TAutoInsertCommand command, const TAutoInsertSettings& settings,
                                           int selectedSymbols);
// OK: the settings the command's dialog owns take the values (a bus tie impedance that is no
// number keeps the one before).
void StoreAutoLineDialogValues(TAutoInsertCommand command, const TAutoLineDialogValues& values,
                               TAutoInsertSettings& settings);
// The bus tie impedance as the dialog shows it: 5 decimals in 9 characters.
std::string FormatBusTieImpedance(float value);
// Runs the command with the process's settings and default drawing values.
TAutoInsertCounts RunAutoInsertCommand(TKyForm& window, TAutoInsertCommand command);

// The stub reset's settings on the same dialog: no caption, only the selection box (offered
// when any bus or substation symbol is selected) and the bus tie impedance and stub boxes.
TAutoLineDialogValues StubResetDialogValues(const TAutoInsertSettings& settings, bool hasSelection);
// OK on the stub reset's dialog: the selection choice, BusTieNoStubs and BusTieMaxImp (an
// impedance that is no number keeps the one before).
void StoreStubResetDialogValues(const TAutoLineDialogValues& values, TAutoInsertSettings& settings);

// Sets AIUseOnlySelected of the process's settings for its lifetime (the menus and palettes
// that run a command on their own selection); the value before comes back at its end.
class TUseOnlySelectedScope {
 public:
  explicit TUseOnlySelectedScope(bool useOnlySelected);
  ~TUseOnlySelectedScope();
  TUseOnlySelectedScope(const TUseOnlySelectedScope&) = delete;
  TUseOnlySelectedScope& operator=(const TUseOnlySelectedScope&) = delete;

 private:
  bool saved_;
};

// ---- The line flow object dialog ----

// Its uses: the options of one flow object, or the settings of an insertion.
enum class TLineFlowDialogMode : int { OneObject = 0, InsertFlows = 1, InsertPies = 2, InsertBreakers = 3 };

struct TLineFlowDialogLayout {
  bool Identifier = false;      // the buses and circuit with "Find ..."
  bool DisplayOptions = false;  // the flows shown, units, digits and the text position
  bool AutoInsert = false;      // minimum kV, the selection and the existing objects boxes
  bool MSLinePies = false;      // "Insert Multi-Section Line Flow Objects if applicable"
  bool WhereToInsert = false;   // "Where to insert flow objects"
  bool AngleAndAnchor = false;  // "Angle" with its edit and "Anchored"
  bool ZeroSizeHint = false;    // "Set size to zero to use Default Drawing Values  "
  const char* CaptionKey = "";
};
TLineFlowDialogLayout LineFlowDialogLayout(TLineFlowDialogMode mode);

// The flow boxes: the text position is enabled while any flow is shown, the three single
// values only while the complex flow is not.
struct TLineFlowEnabling {
  bool TextPosition = true;
  bool SingleValues = true;
};
TLineFlowEnabling LineFlowEnabling(bool showMW, bool showMvar, bool showMVA, bool showComplex);

// "Use only selected branches" of an insertion: checked and hidden for a selection's menu,
// else checked when more than one object is selected and enabled when any is.
struct TSelectionChoice {
  bool Checked = true;
  bool Enabled = true;
  bool Visible = true;
};
TSelectionChoice LineFlowSelectionChoice(bool forSelection, int selectedObjects);

// A branch seen from one of its buses: the near bus's number, name and nominal kV (3
// decimals in 8 characters), the far bus's, the circuit. None when the bus is not a terminal.
struct TLineFlowIdentifier {
  std::string NearNumber, NearName, NearKV;
  std::string FarNumber, FarName, FarKV;
  std::string Circuit;
};
std::optional<TLineFlowIdentifier> LineFlowIdentifierOf(const TTRLine& branch, const TKyObject* nearBus);

// What the dialog starts from and gives back: for one flow object its identifier, angle,
// anchoring and display; for an insertion the insertion's choices and the display.
struct TLineFlowDialogValues {
  TLineFlowIdentifier Identifier;
  double AngleDegrees = 0;
  bool Anchored = true;
  bool AutoAngle = true;
  double MinKV = 0;
  bool UseOnlySelected = true;
  bool OnlyWhereNone = true;
  bool MSLinePies = true;
  int Where = static_cast<int>(TFlowObjectPlace::Middle);
  double Size = 5;
  int TotalDigits = 6;
  int Decimals = 2;
  bool TextAbove = true;
  bool ShowMW = true;
  bool ShowMvar = true;
  bool ShowMVA = true;
  bool ShowComplex = false;
  bool ShowUnits = true;
};
// The options of one flow object: its keys, with the names and nominal kV of the buses of its
// branch when it is linked.
TLineFlowDialogValues LineFlowObjectDialogValues(const TLineFlowObject& flow);
// Whether the identifier names a branch at all: both bus numbers whole numbers above 0 and a
// circuit that is not blank. When not, the message is shown (the dialog stays open on it).
bool LineFlowIdentifierAccepted(const TLineFlowDialogValues& values);
// OK on one flow object, as one undo step; false, with the message shown, when the identifier
// is not accepted (nothing changes then).
bool ApplyLineFlowObjectDialogValues(TLineFlowObject& flow, const TLineFlowDialogValues& values);
// Runs the insertion of the mode (none for one object); the objects added.
int InsertFromLineFlowDialog(TKyForm& window, TLineFlowDialogMode mode, const TLineFlowDialogValues& values);

// ---- The interface insertion dialog ----

struct TAutoInterfaceDialogValues {
  std::string NotShown;  // the interfaces to draw, right-aligned in 5 characters
  double PieChartSize = 50;
  bool InsertPies = false;
  double MinimumLength = 0;
};
// The interfaces of the case, nomograms left out, that have no symbol on the window.
int InterfacesNotShown(const TKyForm& window);
// The interface pie size of the default drawing values; -1 when there is none above 0.
double DefaultInterfacePieSize(const TDefaultDrawingValues& store);
// The dialog's start: the default pie size proposed (50 without one), pies checked when
// there is one.
TAutoInterfaceDialogValues AutoInterfaceDialogValues(int notShown, double pieSize);
// The pie size OK gives: -1 without pies; the size shown when the user changed it or there
// is no default size; else the default.
double InterfacePieSizeFromDialog(const TAutoInterfaceDialogValues& values, bool sizeEdited, double pieSize);

}  // namespace ky
