// Trouble for the operator in the training simulation: branches that stay loaded above
// their limit heat up and trip with a cost and an outage time; random outages strike one
// branch of the home area now and then. The operator closes tripped branches by hand and is
// told when an outage time has passed; these routines never close a branch.
//
// Every random draw comes from one uniform source the caller owns (seed it once, or hand in
// a fixed sequence in tests). Boxes go through the message sink (automation takes their
// defaults); the beep is a notification the front end may sound.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace ky {

class TPowerSystem;
class TTRLine;

// Draws uniform in [0, 1).
using TUniformSource = std::function<double()>;
// One generator seeded once.
TUniformSource MakeUniformSource(std::uint64_t seed);

struct TMeltRow {
  std::string_view Text;
  double Cost;
  float Probability;
  double Duration;  // seconds
};
inline constexpr std::array<TMeltRow, 4> KyMeltRows{{
    {"Line sags into distribution line  -  large explosion! ", 50000, 0.05F, 172800},
    {"I'm glad my house isn't under that line.", 250000, 0.13F, 86400},
    {"Protective measures take effect.", 0, 0.55F, 600},
    {"You could fry eggs on that line.", 10000, 0.20F, 1200},
}};

struct TOutageRow {
  std::string_view Text;
  float Probability;
  double Duration;  // seconds
};
inline constexpr std::array<TOutageRow, 7> KyOutageRows{{
    {"A lightning strike takes out line. ", 0.80F, 30},
    {"Vandals shoot out insulators.", 0.06F, 10800},
    {"A tornado blows down transmission tower.", 0.03F, 1209600},
    {"A flock of geese short the lines.", 0.04F, 10800},
    {"Hot air balloon lands on line.", 0.02F, 259200},
    {"Earthquake destroys line.", 0.03F, 2592000},
    {"Low flying helicopter gets tangled in line.", 0.02F, 259200},
}};

// The row of a draw R in [0, 1): the rows' probabilities are taken relative to their sum,
// so every draw picks a row (the overheating table adds up to 0.93 only).
int MeltRowOfDraw(double r);
int OutageRowOfDraw(double r);
void DrawMeltOutcome(double& cost, double& duration, std::string& text, const TUniformSource& uniform);
void DrawOutageCause(double& duration, std::string& text, const TUniformSource& uniform);

// What the checks need beyond the case.
struct TSimulationHooks {
  TUniformSource Uniform;
  std::function<void()> Beep;
  // The branch's loading in percent at its from end; the default: MVA flow over the rating
  // of its limit group.
  std::function<double(TTRLine& branch)> Loading;
  bool DC = false;
};

// Seconds of full overload: grows by dt x (percent / 100 - 1) above 100 %, forgotten at or
// below it. True when the integral exceeds 600 s.
bool UpdateOverheat(TTRLine& branch, double percent, double dt);

struct TOverheatStep {
  double Cost = 0;  // the costs of every branch tripped in the step
  bool TopologyChanged = false;
  int Tripped = 0;
  int Notices = 0;
};
// Return-to-service notices, then the overheat update of every branch; an overheated,
// closed branch without a pending outage trips.
TOverheatStep CheckLineOverheats(TPowerSystem& ownerCase, double dt, long double now,
                                 const TSimulationHooks& hooks);

// dt / 3600 x 0.015 x frequency: the chance of one random outage in a step.
double RandomOutageProbability(double dt, int frequency);

struct TOutageStep {
  bool TopologyChanged = false;
  TTRLine* Tripped = nullptr;
  int Notices = 0;
};
// Return-to-service notices, then with a positive frequency at most one random outage: the
// step trips with the chance above, and the branch is drawn evenly from the closed branches
// without a pending outage that touch the home area (an area index, 1-based; none when the
// index names no area of the case).
TOutageStep CheckRandomLineOutages(TPowerSystem& ownerCase, double dt, long double now, int homeAreaIndex,
                                   int frequency, const TSimulationHooks& hooks);

// Adds the step's cost to the home area's accumulated cost; false when the index names no
// area.
bool ChargeHomeArea(TPowerSystem& ownerCase, int homeAreaIndex, double cost);

}  // namespace ky
