// The structural invariants of a case, checked as a whole: the bus and generator tables in
// key order with their slots stored, devices and branches joined to buses of the case, the
// branch list and the connection lists matching each other, the tie lists of areas and
// zones matching the branches that cross them, and no record (group, island, interface,
// direction, injection group, regulation, composite branch, subsystem) naming an object
// the case no longer holds. Used after structural edits and by the tests of them.
#pragma once

#include <string>
#include <vector>

namespace ky {

class TPowerSystem;

// One text per broken invariant; empty when the case is sound. The tie lists are brought up
// to date first (EnsureGroupsLinked).
std::vector<std::string> CheckCaseInvariants(TPowerSystem& ps);

}  // namespace ky
