// The rules of the automatic insertion of branch, device and interface symbols that need no
// diagram: the process-wide settings, the loop over the voltage levels of the default drawing
// sets, bus ties, pie charts and breakers of a new branch, the exit point of a line from an
// elliptic symbol, devices spread along a bus, and the ends of a new interface symbol.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "oneline/defaults/DDOptions.h"

namespace ky {

class TDefaultDrawingValues;

struct TAutoInsertSettings {
  // The lowest nominal kV to insert; during a run the kV of the level being processed.
  float AIMinKV = 0;
  bool AIInsertEquivalenced = true;
  bool AINoPieIfLimitIsZero = true;
  bool AIUseOnlySelected = false;
  bool AIInsertTextFields = true;
  bool AIInsertMSLines = true;
  float BusTieMaxImp = 0.0001f;
  bool BusTieNoStubs = true;
  bool BusTieOneCB = true;
};

// The process's settings, and their start values (tests).
TAutoInsertSettings& KyAutoInsertSettings();
void ResetAutoInsertSettings();

// The working values of one level of a run.
struct TAutoInsertLevel {
  float KV = 0;
  bool StubsOn = false;
  float StubSize = 0;
  float StubSpace = 5;
  float PieSize = 10;
  float CBSize = 1;
};

// Runs Insert for the levels of the kind's sets, highest first, with AIMinKV set to each
// level's kV; the first level below the minimum the run started with is the last (it still
// runs, with its own kV). Missing values fall back to stub space 5, no stubs, pie size 10 and
// breaker size 1. AIMinKV is put back when the run ends, also when Insert answers false
// (the run stops there) or throws. The number of levels run.
int RunAutoInsertLevels(const TDefaultDrawingValues& store, TDDKind kind, TAutoInsertSettings& settings,
                        const std::function<bool(const TAutoInsertLevel&)>& insert);

// A value of the kind's set of the kV's level (Fallback when the level has none; Found tells
// which).
float LevelValue(const TDefaultDrawingValues& store, TDDKind kind, std::uint16_t field, double kV, float fallback,
                 bool* found = nullptr);
// The same of the line and transformer sets.
float LineLevelValue(const TDefaultDrawingValues& store, std::uint16_t field, double kV, float fallback,
                     bool* found = nullptr);

// An AC branch that is neither a transformer nor a series capacitor, with R below the limit
// and X above 0 and below it.
bool IsBusTie(bool transformer, bool seriesCapacitor, double r, double x, double maxImpedance);
// Whether a new branch symbol gets a pie chart.
bool BranchGetsPieChart(const TAutoInsertSettings& settings, double lowestPositiveLimit, bool busTie);

struct TBreakerPlace {
  int Segment = 0;
  double Fraction = 0;
  bool FromEnd = true;
};
// Where the breakers of a new branch go on its polyline of SegmentCount segments: one at the
// middle of a bus tie (with BusTieOneCB), else one at each end that is a bus symbol.
std::vector<TBreakerPlace> BranchBreakerPlaces(const TAutoInsertSettings& settings, bool busTie, bool stubsOn,
                                               bool fromIsBus, bool toIsBus, int segmentCount);

struct TPoint2D {
  double X = 0;
  double Y = 0;
  bool operator==(const TPoint2D&) const = default;
};
// The point where the line from the centre of an ellipse (axes Width and Height) toward
// another centre leaves it.
TPoint2D EllipseExitPoint(TPoint2D centre, double width, double height, TPoint2D toward);
// The x of the devices of one kind along a bus symbol (centre x, width) once a new one joins
// the Present ones: n + 1 points at k / (n + 2) of the width.
std::vector<double> SpreadDevicesAlongBus(double centreX, double width, int present);
// Moves the two ends of an interface symbol apart to at least MinimumLength; ends that
// coincide become a horizontal symbol of that length.
void SeparateInterfaceEnds(TPoint2D& end1, TPoint2D& end2, double minimumLength);

// ---- Reset of stub locations ----

// Symbols from this count on are reset only after a confirmation.
inline constexpr int KyStubResetConfirmCount = 50;
// The confirmation's text for the bus and substation symbol counts.
std::u16string StubResetQuestion(int buses, int substations, bool onlySelected);
// True when the reset of that many symbols may run: at once below the confirmation count,
// else after Yes. Without a user (automation) the answer is Cancel, and the log says so.
bool ConfirmStubReset(int buses, int substations, bool onlySelected);
// A bus or substation symbol at the kV takes part when its level's stub size is above 0.
bool SymbolGetsStubReset(const TDefaultDrawingValues& store, double kV);
// The distance of a point to a rectangle (0 inside or on it).
double DistancePointToRect(TPoint2D point, double xMin, double yMin, double xMax, double yMax);
// An old stub vertex goes when it lies closer to its bus or substation symbol than 4 stub sizes.
inline bool StubVertexStripped(double distanceToSymbol, double stubSize) { return distanceToSymbol < 4 * stubSize; }

}  // namespace ky
