// Scaling of load, generation and fixed bus shunts of a selection of the case (buses,
// areas, zones or owners marked to scale), proportional generator scaling with its limit
// handling, and the generation follow-up that keeps each area's ACE. Values are per unit
// of the case's MVA base. The scaling options are read at the start of every call.
#pragma once

#include <cstdint>
#include <vector>

namespace ky {

class TGen;
class TIntegerRangeList;
class TPowerSystem;

// What "Scale by" selects.
enum class TScaleGroupKind : std::uint8_t { Bus = 0, Area = 1, Zone = 2, InjectionGroup = 3, Owner = 4 };
// What one step scales.
enum class TScaleElementKind : std::uint8_t { Load, Gen, BusShunt, InjectionGroup };

// The totals of one injection group (per unit): online generation minus load, switched
// shunt Mvar minus load Mvar, and the parts of those from devices whose AGC flag is set.
struct TInjectionGroupTotals {
  float NetMW = 0, NetMvar = 0, AGCNetMW = 0, AGCNetMvar = 0;
};

// The six totals the scaling dialog shows.
struct TScaleTotals {
  double LoadMW = 0, LoadMvar = 0, GenMW = 0, ShuntG = 0, CapacitorB = 0, ReactorB = 0;
};

// How many buses, areas, zones, owners or injection groups of the kind are marked to scale.
int CountMarkedToScale(const TPowerSystem& ps, TScaleGroupKind kind);

// Totals of the selected buses, areas, zones (kind 0-2) or owners (kind 4); zeros otherwise.
TScaleTotals GetScaleTotals(TPowerSystem& ps, TScaleGroupKind kind);

// One item per injection group of the case, in the case's order (groups not marked to scale
// keep zeros); NetMW and NetMvar receive the sums over the marked groups. With Modeled, open
// loads and loads at disconnected buses count too.
std::vector<TInjectionGroupTotals> GetInjectionGroupScaleTotals(const TPowerSystem& ps, double& netMW,
                                                                double& netMvar, bool modeled);

// Every generator with at least one owner marked to scale, in the case's order.
std::vector<TGen*> GetOwnerScaleGenerators(const TPowerSystem& ps);

// Scales the eligible generators of the list (online; with OnlyAGC those whose AGC flag is
// set, the others' output counted as fixed) to Factor times their total. With limits
// enforced, a target outside the sum of the limits asks whether to go on without them
// (quiet: No, every eligible unit goes to its limit).
void ScaleGeneratorList(const std::vector<TGen*>& list, bool enforceLimits, bool onlyAGC, bool quiet, double factor);

// After a load scaling: each area's generation changes by its load change.
void ScaleGenerationForConstantACE(TPowerSystem& ps, bool busMode, bool enforceLimits, bool onlyAGC,
                                   const std::vector<double>& loadBefore);

// One scaling step. Loads: MW and Mvar factors; generators: the MW factor; bus shunts: G by
// MW, positive B by Mvar, negative B by ReactorFactor. Injection groups (element and group
// kind InjectionGroup): the marked groups' net MW and Mvar by the factors, or with Absolute
// to the values as targets (per unit; refused when more than one group is marked), from the
// present injections or from zero as the scaling options say. Quiet shows no box.
void ScaleSelection(TPowerSystem& ps, TScaleElementKind element, TScaleGroupKind kind, bool absolute, bool quiet,
                    double reactorFactor, double mvarValue, double mwValue);

// Marks the buses, areas or zones (kind 0-2) whose numbers are listed to scale (Value) or
// not, then brings the rest in line: with buses, every area and zone takes Yes when all its
// buses are marked, No when none is (or it has none) and keeps its flag for a mix; with
// areas (zones), every bus takes its area's (zone's) flag and the zones (areas) follow their
// buses; super areas follow their areas in the same way.
void SetScaleByNumbers(TPowerSystem& ps, TScaleGroupKind kind, const TIntegerRangeList& numbers, bool value);
// Every bus, area and zone to Value; super areas follow.
void SetAllScaleFlags(TPowerSystem& ps, bool value);

}  // namespace ky
