// Transmission loading relief: how much the MW flow of a flowgate (a branch in a chosen
// direction, or an interface) changes when power is injected at each bus, or by each area's
// participating generators, and withdrawn at a reference (an area, zone, super area,
// injection group, bus, or the slack of the largest island). One adjoint solve gives the
// flowgate's sensitivity phi to the injection at every bus; the TLR of a bus is R - phi(bus),
// R the reference's weighted sensitivity. The matrix follows the linear method: the polar
// Jacobian (linearized AC) or the DC matrix.
//
// Results: each bus's GenericSensP and each area's GenericSensP (with the TLR option APPEND
// a value is stored only when larger than the one there). The multiple calculation keeps
// every flowgate's bus values in the bus's MultipleTLR vector and combines them into ETLR
// (signed sum) and WTLR (weighted by each flowgate's relief).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace ky {

class TPowerSystem;
class TKyObject;

// Selection kinds and scopes of the multiple calculation.
inline constexpr int KyTLRSelected = 0;
inline constexpr int KyTLROverload = 1;
inline constexpr int KyTLRCtgOverload = 2;
inline constexpr int KyTLRScopeBranches = 0;
inline constexpr int KyTLRScopeInterfaces = 1;
inline constexpr int KyTLRScopeBoth = 2;

// Flowgates above this count make the multiple calculation ask first.
inline constexpr int KyTLRLargeMatrix = 500;

// The single flowgate. Vector (when given and VectorOnly) receives the bus values by table
// slot - 1 instead of the buses and areas. False with the refusal in Error.
bool CalculateTLR(TPowerSystem& ps, bool negate, TKyObject* reference, std::vector<double>* vector,
                  bool vectorOnly, std::string& error, bool fromTo, TKyObject* flowgate, int method);

// The flowgates of the selection kind and scope, in branch then interface order: selected
// elements; elements loaded above their limit now; elements whose contingency violations add
// up to a positive overload (the last contingency run's results).
std::vector<TKyObject*> CollectTLRFlowgates(TPowerSystem& ps, int scope, int selection);

// Every flowgate of the selection; unless Quiet, refusals are shown, more than
// KyTLRLargeMatrix flowgates are asked about first and Progress (when given; the host's
// "Performing Calculations" window) hears how many flowgates are done. True when a
// calculation ran.
bool CalculateMultipleTLR(TPowerSystem& ps, bool quiet, int scope, std::string& error,
                          TKyObject* reference, bool negate, int selection, int method,
                          const std::function<void(int done, int total)>& progress = {});

}  // namespace ky
