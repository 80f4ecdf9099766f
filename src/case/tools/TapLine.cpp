/*
 * Puts a new bus on an AC line and replaces the line by two sections that split its length, R and
 * X in proportion to the tap position. TapTransmissionLine is the guarded path: it checks, notes
 * whether the terminals had converged, calls CreateTapBus, then calls TapLine with removal of the
 * old line. TapRequestFromNearBus prepares a request when the position is given from either end.
 * The position inside these functions is a percent from the from bus, and it becomes the fraction
 * f wherever values are divided.
 */
#include "case/tools/TapLine.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "case/PowerSystem.h"
#include "network/branches/BranchLineShunts.h"
#include "network/branches/LineShunts.h"
#include "network/branches/MSLine.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"

namespace ky {

// Voltage and angle are interpolated linearly between the terminals, which gives the new bus a
// plausible state before any new solution. At 25 percent between 1.00 and 0.96 pu the bus gets
// 1.00 - 0.04 * 0.25 = 0.99 pu.
TBus* CreateTapBus(TPowerSystem& ps, TTRLine* line, int number, double percent, int area, int zone,
                   std::string_view name) {
  if (ps.BusCount() >= KyMaxBuses) return nullptr;
  if (!line || !line->GetFromBus() || !line->GetToBus()) return nullptr;
  const std::string busName = name.empty() ? std::to_string(number) : std::string(name);
  const TBus& from = *line->GetFromBus();
  const TBus& to = *line->GetToBus();
  const double f = percent / 100.0;
  const double volt = from.GetVoltPU() - (from.GetVoltPU() - to.GetVoltPU()) * f;
  // The interpolation is done in radians and the result is converted to degrees for the
  // constructor.
  const double angle = (from.GetAngleRad() - (from.GetAngleRad() - to.GetAngleRad()) * f) * 180.0 / std::numbers::pi;
  auto* bus = new TBus(&ps, busName, number, area, zone, 0, volt, angle, from.GetNomVolt(), 0.0F, 0.0F);
  if (ps.InsertBus(bus, true) == 0) return nullptr;  // InsertBus freed it
  return bus;
}

// Walks up the sorted bus numbers from the lower terminal number until a gap appears. With buses
// 1, 5, 6, 7, 9 and terminals 5 and 9 the walk takes 5, 6, 7, stops at 9 because it is above 8,
// and returns 8.
int DefaultTapBusNumber(const TPowerSystem& ps, const TTRLine* line) {
  const std::vector<TBus*>& buses = ps.Buses();
  int highest = 0;
  for (const TBus* bus : buses) highest = std::max(highest, bus->GetBusNum());
  if (!line || !line->GetFromBus() || !line->GetToBus()) return highest + 1;
  const int low = std::min(line->GetFromBus()->GetBusNum(), line->GetToBus()->GetBusNum());
  std::vector<int> numbers;
  numbers.reserve(buses.size());
  for (const TBus* bus : buses) numbers.push_back(bus->GetBusNum());
  std::sort(numbers.begin(), numbers.end());
  auto it = std::lower_bound(numbers.begin(), numbers.end(), low);
  int last = low;
  while (it != numbers.end() && *it <= last + 1) last = *it++;
  return last + 1;
}

namespace {

// One section of the tapped line between A and B.
TTRLine* NewSection(TPowerSystem& ps, const TTRLine& line, TBus* a, TBus* b, double tap, double phase) {
  // The section is inserted before its data are set. It starts with the whole R and X, which
  // TapLine scales afterwards, and the line's G and B are not passed on here because TapLine
  // carries them over separately.
  auto* section = new TTRLine(a, b, line.GetCircuit(), line.GetStatusByte(), KyBranchDeviceLine);
  if (!ps.InsertBranch(section)) return nullptr;
  section->SetElectricalData(line.GetRatings(), line.GetStatusByte(), line.GetR(), line.GetX(), 0.0, tap, phase);
  section->SetIsSeriesCap(line.IsSeriesCap());
  section->SetNotBypassed(line.GetNotBypassed());
  section->SetMeteredAtFrom(line.GetMeteredAtFrom());
  return section;
}

// A section keeps one terminal of the tapped line, so shunts at that terminal move over with the
// same ID, status and admittance, and at the same end.
void CopyEndShunts(const TTRLine& line, TTRLine& section, bool fromEnd) {
  for (const auto& shunt : line.LineShunts())
    if (shunt->IsAtFromEnd() == fromEnd)
      SetLineShunt(section, shunt->GetID(), fromEnd, shunt->GetStatus(), shunt->GetB(), shunt->GetG());
}

// A line shunt of half the tapped line's admittance at one terminal, under an ID not yet
// used at that end.
void AddHalfShunt(const TTRLine& line, TTRLine& section, bool fromEnd) {
  // Each terminal receives half of G and B and the tap bus none: B = 0.2 becomes 0.1 at each outer
  // end.
  const float g = static_cast<float>(line.GetG() / 2);
  const float b = static_cast<float>(line.GetB() / 2);
  if (g == 0 && b == 0) return;
  section.LineShunts().push_back(std::make_unique<TLineShunts>(&section, g, b, fromEnd, 1, ""));
}

}  // namespace

bool TapLine(TPowerSystem& ps, TTRLine* line, bool makeMSLine, bool solvedAtTerminals, int shuntModel,
             bool removeLine, TTRLine** first, TTRLine** second, TBus* tapBus, double percent) {
  // Cleared before the checks, so a refusal leaves both outputs null.
  if (first) *first = nullptr;
  if (second) *second = nullptr;
  // The range test is written as a negation so that a NaN percent is refused too.
  if (!line || !tapBus || line->IsTransformer() || !(percent > 0 && percent < 100)) return false;
  TBus* from = line->GetFromBus();
  TBus* to = line->GetToBus();
  if (!from || !to) return false;
  TMSLine* msLine = line->GetMSLine();
  if (msLine && msLine->GetDummyBusCount() >= KyMSLineMaxDummyBuses) return false;
  const double f = percent / 100.0;
  // Tap and phase go to the first section alone. The second gets ratio 1 and phase 0, otherwise
  // the shift would be applied twice along the path.
  TTRLine* a = NewSection(ps, *line, from, tapBus, line->GetTap(), line->GetPhase());
  TTRLine* b = a ? NewSection(ps, *line, tapBus, to, 1.0, 0.0) : nullptr;
  // When the second section cannot be made, the first is taken out again so that no half of a tap
  // remains.
  if (!a || !b) {
    if (a) ps.DeleteBranch(a);
    return false;
  }
  a->SetLength(line->GetLength() * f);
  b->SetLength(line->GetLength() * (1.0 - f));
  // The two series parts add up to the original: at 30 percent, X = 0.10 becomes 0.03 and 0.07.
  a->SetR(line->GetR() * f);
  a->SetX(line->GetX() * f);
  b->SetR(line->GetR() * (1.0 - f));
  b->SetX(line->GetX() * (1.0 - f));
  CopyEndShunts(*line, *a, true);
  CopyEndShunts(*line, *b, false);
  if (shuntModel == KyTapShuntsAsLineShunts) {
    AddHalfShunt(*line, *a, true);
    AddHalfShunt(*line, *b, false);
  } else if (line->GetG() != 0 || line->GetB() != 0) {
    line->SplitLongLine(*a, *b, solvedAtTerminals, percent);
  }
  // A line that already belongs to a multi-section line is replaced inside it, whatever makeMSLine
  // says.
  if (msLine) {
    msLine->InsertSection(line, a, b);
  } else if (makeMSLine) {
    const std::string name = "t" + std::to_string(from->GetBusNum()) + "-" + std::to_string(to->GetBusNum());
    auto created = std::make_unique<TMSLine>(&ps, nullptr, line->GetCircuit(), name);
    created->SetFromBus(from);
    created->SetToBus(to);
    created->SetBus(1, tapBus);
    created->SetSectionCircuit(1, a->GetCircuit());
    created->SetSectionCircuit(2, b->GetCircuit());
    // The case takes ownership only when the sections link up. Otherwise the unique_ptr destroys
    // the new record and the two sections stay as separate branches.
    if (created->LinkSections()) ps.AddMSLine(std::move(created));
  }
  // Deletion comes last because the steps above still read the tapped line. After it the caller's
  // pointer to the line must not be used.
  if (removeLine) ps.DeleteBranch(line);
  ps.SetTopologyChanged(true);
  ps.SetModified(true);
  if (first) *first = a;
  if (second) *second = b;
  return true;
}

// A near bus that is null or not the to bus counts as the from end. With the to bus near, 30
// percent from it becomes 70 percent in the request, and near and far swap for the area and zone
// choices.
TTapRequest TapRequestFromNearBus(const TTRLine& line, const TBus* nearBus, double percentFromNear,
                                  TTapGroupChoice area, int areaNumber, TTapGroupChoice zone, int zoneNumber,
                                  TTapRequest request) {
  const bool nearIsTo = nearBus && nearBus == line.GetToBus();
  const TBus* nearEnd = nearIsTo ? line.GetToBus() : line.GetFromBus();
  const TBus* farEnd = nearIsTo ? line.GetFromBus() : line.GetToBus();
  request.Percent = nearIsTo ? 100 - percentFromNear : percentFromNear;
  auto pick = [&](TTapGroupChoice choice, int number, auto of) {
    if (choice == TTapGroupChoice::Specified) return number;
    const TBus* bus = choice == TTapGroupChoice::SameAsFar ? farEnd : nearEnd;
    return bus ? of(*bus) : 0;
  };
  request.Area = pick(area, areaNumber, [](const TBus& b) { return b.GetAreaNum(); });
  request.Zone = pick(zone, zoneNumber, [](const TBus& b) { return b.GetZoneNum(); });
  return request;
}

TTapResult TapTransmissionLine(TPowerSystem& ps, TTRLine* line, const TTapRequest& request) {
  TTapResult result;
  auto refuse = [&result](TTapRefusal why) {
    result.Refusal = why;
    return result;
  };
  // The conditions TapLine would refuse are tested here as well, because TapLine runs after the
  // bus has been inserted.
  if (ps.GetBusByNumber(request.Number)) return refuse(TTapRefusal::NumberInUse);
  if (!line || !line->GetFromBus() || !line->GetToBus()) return refuse(TTapRefusal::NoLine);
  if (ps.BusCount() >= KyMaxBuses) return refuse(TTapRefusal::TooManyBuses);
  if (line->IsTransformer()) return refuse(TTapRefusal::NotALine);
  if (!(request.Percent > 0 && request.Percent < 100)) return refuse(TTapRefusal::PositionOutside);
  if (line->GetMSLine() && line->GetMSLine()->GetDummyBusCount() >= KyMSLineMaxDummyBuses)
    return refuse(TTapRefusal::MSLineFull);
  // Read before the new bus and sections change the network; TapLine hands it to SplitLongLine.
  const bool solved = line->TerminalBusesConverged();
  result.Bus = CreateTapBus(ps, line, request.Number, request.Percent, request.Area, request.Zone, request.Name);
  // A refusal by InsertBus is reported under the same reason as a full case.
  if (!result.Bus) return refuse(TTapRefusal::TooManyBuses);
  TapLine(ps, line, request.MakeMSLine, solved, request.ShuntModel, true, &result.First, &result.Second, result.Bus,
          request.Percent);
  return result;
}

}  // namespace ky
