// Scaling of load, generation and fixed bus shunts of a selection of the case (buses,
// areas, zones or owners marked to scale), proportional generator scaling with its limit
// handling, and the generation follow-up that keeps each area's ACE. Values are per unit
// of the case's MVA base. The scaling options are read at the start of every call.
#pragma once

#include <cstdint>
#include <vector>

namespace ky {

class TGen;
class TPowerSystem;

// What "Scale by" selects.
enum class TScaleGroupKind : std::uint8_t { Bus = 0, Area = 1, Zone = 2, InjectionGroup = 3, Owner = 4 };
// What one step scales.
enum class TScaleElementKind : std::uint8_t { Load, Gen, BusShunt, InjectionGroup };

// The six totals the scaling dialog shows.
struct TScaleTotals {
  double LoadMW = 0, LoadMvar = 0, GenMW = 0, ShuntG = 0, CapacitorB = 0, ReactorB = 0;
};

// Totals of the selected buses, areas, zones (kind 0-2) or owners (kind 4); zeros otherwise.
TScaleTotals GetScaleTotals(TPowerSystem& ps, TScaleGroupKind kind);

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
// MW, positive B by Mvar, negative B by ReactorFactor. Injection groups are scaled by
// TInjectionGroup; they are not this routine's.
void ScaleSelection(TPowerSystem& ps, TScaleElementKind element, TScaleGroupKind kind, bool quiet,
                    double reactorFactor, double mvarValue, double mwValue);

}  // namespace ky
