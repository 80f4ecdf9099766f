// The topology differences of the present case against the stored base case as an
// auxiliary file: loaded onto the case the base case was taken from, it removes what the
// present case lacks and adds (or updates) what it holds.
#pragma once

#include <ostream>
#include <string>

namespace ky {

class TPowerSystem;

struct TTopologyAuxChoice {
  bool Added = true;
  bool InBoth = true;
  bool Removed = true;
  // Removed records only when they meet the area/zone filters.
  bool UseAreaZoneFilters = false;
  // Every record keyed by names (buses by name and nominal kV) instead of numbers: the
  // removed records' keys, and the program's key identifier choice while the present elements
  // are written (put back afterwards).
  bool ByName = false;
};

// Writes, under comment banners: with Removed, for each kind the removed base-case records as
// a DATA section of the present kind (never creating) between a SCRIPT that unselects every
// object of the kind and one that deletes the selected ones (removed transformers: the selected
// branches become lines again); then with Added and/or InBoth, for each kind the present
// elements that are added, in both, or both, as DATA sections. Without a base case every
// present element counts as added. False with an error text when a section cannot be written.
bool WriteTopologyDifferencesAux(TPowerSystem& ps, std::ostream& out, const TTopologyAuxChoice& choice,
                                 std::string& errorText);

}  // namespace ky
