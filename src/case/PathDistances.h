// Path distances over the AC branches of a case: from a start place (a bus, or the buses of
// a substation, area, zone, super area or injection group) every bus gets the length of its
// shortest path over the branches to process, each branch weighed by the chosen measure;
// from those distances the shortest path from an end place back to the start.
//
// The request objects carry what the path-distance commands of scripts and the node
// distance windows set; the regulated-side determination of transformers uses them too.
// Branches outside the lines to process are left out. A processed branch weighs its
// reactance, its impedance magnitude, its length, 1, or the value of a chosen branch field;
// a weight that is not positive (or a missing field value) becomes a tenth of the smallest
// positive weight, and when no weight is positive no branch carries a distance.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ky {

class TBus;
class TKyObject;
class TPowerSystem;
class TTRLine;

// Distance measures.
inline constexpr std::uint8_t KyDistanceByX = 0;
inline constexpr std::uint8_t KyDistanceByZ = 1;
inline constexpr std::uint8_t KyDistanceByLength = 2;
inline constexpr std::uint8_t KyDistanceByNodes = 3;
inline constexpr std::uint8_t KyDistanceByField = 4;

// Lines-to-process names other than the keywords "ALL", "CLOSED" and "SELECTED" (any case)
// are branch filters; the filter subsystem installs their look-up (a name that resolves to
// nothing fails the request). Answers the resolver installed before.
using TBranchFilterResolver = const TKyObject* (*)(TPowerSystem& ps, std::string_view name);
TBranchFilterResolver SetBranchFilterResolver(TBranchFilterResolver resolver);

class TDetermineBaseClass {
 public:
  virtual ~TDetermineBaseClass() = default;

  // Where distances start (0 there).
  const TKyObject* StartPlace = nullptr;
  std::uint8_t DistanceMeasure = KyDistanceByX;
  // The branch field of KyDistanceByField.
  std::uint16_t BranchFieldType = 0;
  int BranchFieldLocation = 0;
  std::string LinesToProcess = "ALL";

  // Every bus's distance from the start place (Unreached for a bus no processed branch
  // leads to). False, with the error text, when the lines to process do not resolve or
  // there is no start place.
  bool ComputePathDistances(TPowerSystem& ps, std::string& errorText, double unreached = -1.0);
  // The distance of a bus after the computation (the unreached value for a bus outside it).
  double DistanceOf(const TBus* bus) const;
  // The distances by bus position (index 0 unused).
  const std::vector<double>& Distances() const { return distances_; }

  // Computes the distances and writes each bus's into the bus field: rounded integer text
  // for an integer field, else 16 decimals; an unreached bus gets 10000, or 10 to the power
  // of the rounded-up decimal logarithm of the largest distance, plus 1, when that distance
  // exceeds 10000. False (nothing written) when the distances could not be computed.
  bool PopulateDistanceField(TPowerSystem& ps, std::uint16_t fieldType, int location, std::string& errorText);

 protected:
  // The processed AC branches between two buses of the table: the bus positions of their
  // ends and their weights.
  struct TWeightedBranch {
    std::int32_t From = 0;
    std::int32_t To = 0;
    double Weight = 0;
  };
  bool ComputeWeights(TPowerSystem& ps, std::vector<TWeightedBranch>& branches, std::string& errorText) const;

  std::vector<double> distances_;
  double unreached_ = -1.0;
};

class TDetermineShortestPath : public TDetermineBaseClass {
 public:
  const TKyObject* EndPlace = nullptr;

  // The buses of the shortest path from the end place's nearest reached bus back to the
  // start place: end first, start last (only the end place's first bus when none of its
  // buses is reached). Nothing when the distances could not be computed.
  std::optional<std::vector<TBus*>> FindShortestPath(TPowerSystem& ps, std::string& errorText);
};

// The buses of a place: a bus itself; the members of a substation, area or zone; those of
// every area of a super area; the buses of an injection group's points. Empty for anything
// else.
std::vector<TBus*> BusesOfPlace(const TKyObject* place);

}  // namespace ky
