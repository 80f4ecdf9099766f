// Overheating and random outages of branches in the training simulation (see LineOutages.h).
#include "analysis/simulation/LineOutages.h"

#include <cmath>
#include <random>
#include <vector>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/groups/Area.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// Trips branches in a running simulation, either from accumulated overload or by chance, and tells
// the operator when they may return. CheckLineOverheats and CheckRandomLineOutages are the
// per-step entries; both first give the return notices that are due, then open branches and set
// their return times. That return time on the branch is the shared state: a negative value means
// no outage is pending. Costs are only summed in the step result; ChargeHomeArea books an amount
// to an area separately.
constexpr std::string_view kSection = "Simulation";

std::string Msg(std::string_view key) { return WideToUTF8(GetMsgText(kSection, key)); }

std::string Ends(const TTRLine& branch) {
  const int from = branch.GetFromBus() ? branch.GetFromBus()->GetBusNum() : 0;
  const int to = branch.GetToBus() ? branch.GetToBus()->GetBusNum() : 0;
  return IntToStrWidth(from, 5) + "-" + IntToStrWidth(to, 5);
}

// Picks a row by running sum, with r scaled by the total so that the weights needn't add up to 1.
// For weights 0.5, 0.3 and 0.2, r = 0.6 passes 0.5 and stops below 0.8, giving row 1. The negated
// test also turns NaN into 0. The table must not be empty, or the result is -1.
template <typename Rows>
int RowOfDraw(const Rows& rows, double r) {
  double total = 0;
  for (const auto& row : rows) total += row.Probability;
  if (!(r >= 0)) r = 0;
  const double x = r * total;
  double upper = 0;
  for (std::size_t k = 0; k < rows.size(); ++k) {
    upper += rows[k].Probability;
    if (x < upper) return static_cast<int>(k);
  }
  return static_cast<int>(rows.size()) - 1;  // r at the top end of [0, 1)
}

// Keeps the draw within [0, 1). Without a source it is 0, which picks the first row of nonzero
// weight and lets a random outage happen whenever its probability is above 0.
double Draw(const TUniformSource& uniform) {
  const double r = uniform ? uniform() : 0.0;
  return r >= 1 ? std::nextafter(1.0, 0.0) : (r > 0 ? r : 0.0);
}

void Beep(const TSimulationHooks& hooks) {
  if (hooks.Beep) hooks.Beep();
}

void OpenBranch(TPowerSystem& ps, TTRLine& branch) {
  branch.ChangeLineStatus(ps.GetYBus(), ps.GetYBus() != nullptr, KyBranchStatusOpen, false);
}

// Tells the operator about every branch whose outage time has passed, once.
int GiveReturnNotices(TPowerSystem& ps, long double now, bool withCaption) {
  int notices = 0;
  for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) {
    if (!(b->GetReturnTime() > 0 && now > b->GetReturnTime())) continue;
    // Clearing the time makes the notice appear once and lets the branch be tripped again.
    b->SetReturnTime(-1);
    ++notices;
    if (withCaption) {
      const std::string key = "KYS_Msg_YoumaynowreturnlinetoserviceEndofLineOutage";
      KyMessageBoxNormalized(UTF8ToWide(Msg(key + ":1") + Ends(*b) + Msg(key + ":2")), GetMsgText(kSection, key + ":3"));
    } else {
      const std::string key = "KYS_Msg_Youmaynowreturnlinetoservice";
      KyShowMessageOK(UTF8ToWide(Msg(key + ":1") + Ends(*b) + Msg(key + ":2")));
    }
  }
  return notices;
}

bool TouchesArea(const TTRLine& branch, const TArea& area) {
  for (const TBus* bus : {branch.GetFromBus(), branch.GetToBus()})
    if (bus && bus->GetArea() && bus->GetArea()->GetNumber() == area.GetNumber()) return true;
  return false;
}

// Area indexes start at 1; 0 or one past the end gives null.
TArea* AreaOfIndex(const TPowerSystem& ps, int index) {
  const auto& areas = ps.Areas();
  return index >= 1 && index <= static_cast<int>(areas.size()) ? areas[static_cast<std::size_t>(index - 1)] : nullptr;
}

}  // namespace

// Copies of the returned function share one engine and so continue a single sequence; equal seeds
// repeat it.
TUniformSource MakeUniformSource(std::uint64_t seed) {
  auto engine = std::make_shared<std::mt19937_64>(seed);
  return [engine] { return std::generate_canonical<double, 53>(*engine); };
}

int MeltRowOfDraw(double r) { return RowOfDraw(KyMeltRows, r); }
int OutageRowOfDraw(double r) { return RowOfDraw(KyOutageRows, r); }

void DrawMeltOutcome(double& cost, double& duration, std::string& text, const TUniformSource& uniform) {
  const TMeltRow& row = KyMeltRows[static_cast<std::size_t>(MeltRowOfDraw(Draw(uniform)))];
  cost = row.Cost;
  duration = row.Duration;
  text = std::string(row.Text);
}

void DrawOutageCause(double& duration, std::string& text, const TUniformSource& uniform) {
  const TOutageRow& row = KyOutageRows[static_cast<std::size_t>(OutageRowOfDraw(Draw(uniform)))];
  duration = row.Duration;
  text = std::string(row.Text);
}

// Sums the overload share times seconds: 120 % for 60 s adds 12, so a steady 120 % reaches the
// limit of 600 after 3000 s and trips once above it. One step at 100 % or less resets the sum.
bool UpdateOverheat(TTRLine& branch, double percent, double dt) {
  if (percent / 100 > 1)
    branch.SetOverheatIntegral(static_cast<float>(branch.GetOverheatIntegral() + dt * (percent / 100 - 1)));
  else
    branch.SetOverheatIntegral(0);
  return branch.GetOverheatIntegral() > 600;
}

TOverheatStep CheckLineOverheats(TPowerSystem& ps, double dt, long double now, const TSimulationHooks& hooks) {
  TOverheatStep step;
  step.Notices = GiveReturnNotices(ps, now, true);
  for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) {
    const double percent =
        hooks.Loading ? hooks.Loading(*b) : b->GetPercentLoadingAtBus(b->GetFromBus(), b->GetLimitRatingIndex(), hooks.DC);
    // UpdateOverheat stands first so that the sum is kept up for branches that are open or waiting
    // to return too.
    if (!UpdateOverheat(*b, percent, dt) || b->GetReturnTime() >= 0 || !b->IsClosed()) continue;
    OpenBranch(ps, *b);
    step.TopologyChanged = true;
    ++step.Tripped;
    Beep(hooks);
    double cost = 0;
    double duration = 0;
    std::string text;
    DrawMeltOutcome(cost, duration, text, hooks.Uniform);
    const std::string key = "KYS_Msg_CostofLineOverheats";
    KyMessageBoxNormalized(UTF8ToWide(text + Msg(key + ":1") + FormatRealWithDecimals(10, 0, cost)),
                           UTF8ToWide(Msg(key + ":2") + Ends(*b) + Msg(key + ":3")));
    b->SetReturnTime(static_cast<double>(now) + duration);
    step.Cost += cost;
  }
  return step;
}

// A 60 s step at frequency 2 gives 60 / 3600 * 0.015 * 2 = 0.0005.
double RandomOutageProbability(double dt, int frequency) {
  return frequency > 0 && dt > 0 ? dt / 3600 * 0.015 * frequency : 0.0;
}

TOutageStep CheckRandomLineOutages(TPowerSystem& ps, double dt, long double now, int homeAreaIndex, int frequency,
                                   const TSimulationHooks& hooks) {
  TOutageStep step;
  step.Notices = GiveReturnNotices(ps, now, false);
  const double p = RandomOutageProbability(dt, frequency);
  const TArea* home = AreaOfIndex(ps, homeAreaIndex);
  if (p <= 0 || !home) return step;
  // One draw decides for the whole step, so at most one branch trips. Further draws pick the
  // branch and then the cause; changing their order changes what a given seed produces.
  if (Draw(hooks.Uniform) >= p) return step;
  std::vector<TTRLine*> eligible;
  for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch())
    if (b->GetReturnTime() < 0 && b->IsClosed() && TouchesArea(*b, *home)) eligible.push_back(b);
  if (eligible.empty()) return step;
  // With 4 eligible branches a draw of 0.6 gives 2.4, so index 2.
  auto pick = static_cast<std::size_t>(Draw(hooks.Uniform) * static_cast<double>(eligible.size()));
  TTRLine* b = eligible[std::min(pick, eligible.size() - 1)];
  OpenBranch(ps, *b);
  step.TopologyChanged = true;
  step.Tripped = b;
  Beep(hooks);
  double duration = 0;
  std::string text;
  DrawOutageCause(duration, text, hooks.Uniform);
  const std::string key = "KYS_Msg_LineHasExperiencedAnUnexpectedOutage";
  KyMessageBoxNormalized(UTF8ToWide(text), UTF8ToWide(Msg(key + ":1") + Ends(*b) + Msg(key + ":2")));
  b->SetReturnTime(static_cast<double>(now) + duration);
  return step;
}

bool ChargeHomeArea(TPowerSystem& ps, int homeAreaIndex, double cost) {
  TArea* area = AreaOfIndex(ps, homeAreaIndex);
  if (!area) return false;
  area->AddSimulationCost(cost);
  return true;
}

}  // namespace ky
