// Branches that foreign case readers make or update: the one routine every reader of a
// foreign case format uses to put an AC branch into the case by its bus numbers.
#pragma once

#include <cstdint>
#include <string_view>

#include "network/branches/TRLine.h"

namespace ky {

class IKyLogSink;
class TPowerSystem;

// The values a reader gives a branch.
struct TBranchValues {
  // Series resistance and reactance, total line charging (per unit of the system base).
  double R = 0;
  double X = 0;
  double B = 0;
  // Off-nominal turns ratio (0 is taken as 1) and phase shift in degrees.
  double TapRatio = 1;
  double PhaseDeg = 0;
  // Ratings A to H, per unit.
  TBranchRatings Ratings{};
  // 1 closed, 0 open.
  std::uint8_t Status = 1;
};

// The branch between the buses of the two numbers with the circuit (at most its first two
// characters are kept). With Merge an existing branch of that circuit between the two buses
// (in either direction; with Section 0 or more, the one of that section number) takes the
// values and loses its transformer control data; otherwise a new branch is made and
// appended to the case's branch list. Section, when 0 or more, is also given to a new
// branch. A tap ratio other than 1 gives the branch default transformer data; the caller
// replaces them with its own.
//
// When a bus does not exist nothing is made and null is answered; for a closed branch the
// case's name and "Line from bus ... to bus ... has at least one bus that does not exist"
// are logged (to Log, else to the installed log). A reader that counts such a record as one
// it could not read gives its Place (the file and the line, "case.raw, line 12: "): the line
// then begins with it in place of the case's name and is written for an open branch too, so
// that every record the read counts is named. Created, when given, tells whether a new
// branch was made.
TTRLine* AddOrUpdateBranch(TPowerSystem& ownerCase, bool merge, std::int32_t fromNumber,
                           std::int32_t toNumber, std::string_view circuit,
                           const TBranchValues& values, int section = -1,
                           IKyLogSink* log = nullptr, bool* created = nullptr,
                           std::string_view place = {});

}  // namespace ky
