// The automatic insertion commands of the case diagram window. Each draws the case elements
// of its kinds that have no symbol on the window yet next to the bus symbols already placed,
// level by level of the line and transformer sets (highest kV first), styled by the default
// drawing values of each element's kV, as one undo step.
#pragma once

#include <functional>
#include <vector>

#include "oneline/defaults/AutoInsertRules.h"

namespace ky {

class TBus;
class TDefaultDrawingValues;
class TKyForm;
class TScreenObject;
class TTRLine;

// The element kinds a run inserts.
struct TAutoInsertKinds {
  bool Branches = false;
  bool Generators = false;
  bool Loads = false;
  bool SwitchedShunts = false;
};

// What a run added.
struct TAutoInsertCounts {
  int Levels = 0;
  int Branches = 0;
  int MSLines = 0;
  int Pies = 0;
  int Breakers = 0;
  int Generators = 0;
  int Loads = 0;
  int SwitchedShunts = 0;
  // The default text fields the new symbols got.
  int Fields = 0;
  int Total() const { return Branches + MSLines + Pies + Breakers + Generators + Loads + SwitchedShunts + Fields; }
};

// The run: nothing without a case. With AIUseOnlySelected only the selected bus symbols take
// part; elements that already have a symbol anywhere on the window are never drawn again.
TAutoInsertCounts AutoInsertOnWindow(TKyForm& window, const TAutoInsertKinds& kinds, TAutoInsertSettings& settings,
                                     const TDefaultDrawingValues& store);

// The commands with the process's settings and default drawing values.
TAutoInsertCounts AutoInsertLines(TKyForm& window);
TAutoInsertCounts AutoInsertGenerators(TKyForm& window);
TAutoInsertCounts AutoInsertLoads(TKyForm& window);
TAutoInsertCounts AutoInsertSwitchedShunts(TKyForm& window);
// Lines, generators, loads and switched shunts in one run.
TAutoInsertCounts AutoInsertAll(TKyForm& window);

// ---- Flow objects, pie charts and breakers on branch symbols already drawn ----

// Where the flow objects of a branch go.
enum class TFlowObjectPlace : int {
  Middle = 0,             // one, half way, moved back by its size
  TenAndNinetyPercent = 1,  // at 10 % and 90 % of the length
  AfterStubs = 2,         // just inside the stubs (as 10 %/90 % on lines of fewer than 4 vertices)
};

struct TLineFlowInsertOptions {
  // Branches that carry a flow object anywhere on the window get none.
  bool OnlyWhereNone = true;
  bool OnlySelected = false;
  bool ShowComplex = false;
  bool ShowUnits = true;
  bool ShowMVA = false;
  bool ShowMvar = true;
  bool ShowMW = true;
  bool TextAbove = true;
  int Decimals = 0;
  int TotalDigits = 5;
  double Size = 0;
  int Where = static_cast<int>(TFlowObjectPlace::AfterStubs);
  double MinKV = 0;
};

// Puts flow objects on the AC branch symbols (lines, transformers, series capacitors) linked
// to a branch of at least MinKV (the lower kV of its buses), as one undo step; the number of
// objects added.
int InsertLineFlowObjects(TKyForm& window, const TLineFlowInsertOptions& options);
// The same for a pie chart half way (Pies) or a breaker two breaker sizes from each end. A
// size of 0 or less takes the default drawing value of the branch's level. Pies with
// MSLinePies also go half way along the multi-section line symbols (which never get breakers).
int InsertLinePiesOrBreakers(TKyForm& window, bool pies, bool onlyWhereNone, double size, bool onlySelected,
                             double minKV, bool msLinePies = false);

// ---- Interfaces ----

// Draws every interface of the case that has no symbol on the window yet (nomogram
// interfaces never): one of a single area-to-area or zone-to-zone element whose two group
// symbols are on the window between their centres, anchored to them (from the group whose
// name sorts first); any other between the centres of gravity of the bus symbols of its two
// sides, pushed apart to at least MinimumLength. With a PieSize above 0 each gets a pie
// chart half way. One undo step; the number of interface symbols added.
int AutoInsertInterfaces(TKyForm& window, double pieSize, double minimumLength);

// ---- Reset of stub locations ----

// Whether the branch is a bus tie by the impedance limit: IsBusTie of its kind, R and X.
bool BranchIsBusTie(const TTRLine& branch, double maxImpedance);

// Whether a branch symbol (AC, DC or multi-section line) has its ends laid out in bays: it is
// linked, anchored at both ends, knows its from bus, and is not a bus tie (by the impedance
// limit) while bus ties get no stubs.
bool LineGetsStubs(const TScreenObject& symbol, bool busTieNoStubs, double busTieMaxImp);

// Lays the stubs of bus and substation symbols out anew: of the given symbols, else of the
// selection (OnlySelected) or of the whole window, those whose level has a stub size above 0
// forget their bays; the old stub vertices of the branches ending on them go (those closer to the
// symbol than 4 stub sizes) and every branch end and device there gets a bay again. One undo
// step; the number of symbols reset.
int DoResetStubLocations(TKyForm& window, bool onlySelected, bool busTieNoStubs,
                         const std::vector<TScreenObject*>* symbols, double busTieMaxImp);

// The stubs at the window's bus symbols of the bus and at the substation symbols of its
// substation laid out anew (after equipment moved to the bus), with the process's bus-tie
// settings; the number of symbols reset.
int ResetStubLocationsAtBus(TKyForm& window, const TBus& bus);

// The settings dialog of the reset (installed by the front end); true on OK. It may change
// AIUseOnlySelected, BusTieNoStubs and BusTieMaxImp.
using TKyStubResetDialog = std::function<bool(bool hasSelection)>;
// The command: nothing on a window without bus and substation symbols or when the dialog is
// cancelled; from 50 symbols on only after a confirmation (never in automation, where the
// log says so). The number of symbols reset.
int ResetStubLocations(TKyForm& window, const TKyStubResetDialog& dialog = {});

// The y where a device stands on the outline of a symbol's box (XMin, YMin, XMax, YMax) at x:
// edge 1 the lower side, edge 2 the upper; an elliptic shape (1) follows the ellipse, the upper
// side of a triangle (2) rises to its apex at the middle.
double BusOutlineY(int shape, double xMin, double yMin, double xMax, double yMax, int edge, double x);

}  // namespace ky
