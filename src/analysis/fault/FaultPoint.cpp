// The temporary fault bus "FaultPt" that a fault along a branch is solved at: the branch
// opens and two sections through the new bus take its place, with its zero-sequence data
// and its mutual couplings split to match; removing the bus puts everything back.
#include <algorithm>
#include <numbers>

#include "analysis/fault/FaultSolver.h"
#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "network/BusIslandStamp.h"
#include "network/branches/MSLine.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// The first free number above the unbroken run of consecutive numbers that starts at M.
int FaultPointNumber(const TPowerSystem& ps, int m) {
  const std::vector<TBus*>& buses = ps.Buses();
  auto at = std::lower_bound(buses.begin(), buses.end(), m,
                             [](const TBus* b, int number) { return b->GetBusNum() < number; });
  int last = m;
  if (at != buses.end() && (*at)->GetBusNum() == m) ++at;
  for (; at != buses.end() && (*at)->GetBusNum() == last + 1; ++at) last = (*at)->GetBusNum();
  return last + 1;
}

}  // namespace

TBus* TPowerSystemSC::InsertFaultPoint(int fromNumber, int toNumber, std::string_view circuit) {
  faultedBranch_ = case_.FindBranch(fromNumber, toNumber, circuit);
  TTRLine* line = faultedBranch_;
  if (!line || !line->IsClosed() || line->IsTransformer()) {
    if (line && line->IsClosed())
      KyMessageDlg(GetMsgText("FaultAna", "KYS_Msg_BranchisaTransformer"), KyDlgError, KyBtnOK, 0, KyResultOK, true);
    else if (line)
      KyMessageDlg(GetMsgText("FaultAna", "KYS_Msg_BranchisOutofService"), KyDlgError, KyBtnOK, 0, KyResultOK, true);
    return nullptr;
  }
  case_.FreeSolutionStructures(false, false);
  TBus* from = line->GetFromBus();
  TBus* to = line->GetToBus();
  const double u = faultLocation_ / 100.0;
  const int number = FaultPointNumber(case_, std::min(from->GetBusNum(), to->GetBusNum()));
  const double v = from->GetVoltPU() - (from->GetVoltPU() - to->GetVoltPU()) * u;
  const double angle = (from->GetAngleRad() - (from->GetAngleRad() - to->GetAngleRad()) * u) * 180.0 / std::numbers::pi;
  auto* bus = new TBus(&case_, "FaultPt", number, from->GetAreaNum(), from->GetZoneNum(), KyBusTypeLoad, v, angle,
                       from->GetNomVolt(), 0, 0);
  if (from->GetKnownNomVolt() == 0) bus->SetNomVoltDefaulted();
  NoteBusIslandWrite();
  bus->SetIsland(from->GetIsland());
  if (case_.InsertBus(bus, true) == 0) return nullptr;
  faultPointBus_ = bus;
  AddBusSC(bus, true);
  TTRLine* e = nullptr;
  TTRLine* p = nullptr;
  // A section of a multi-section line gives way to the two new sections in the line's record.
  case_.SplitBranch(line, false, 1, false, e, p, bus, faultLocation_);
  line->SetOpen();

  // The zero-sequence data follow the split; the line's zero-sequence charging goes as two
  // halves to its two ends.
  if (const TTRLineSC* r = FindLineSC(line); r && e && p) {
    const TTRLineSC l = *r;
    const auto share = static_cast<float>(u);
    AddLineSC(e, l.IsDefault, l.Configuration, l.OpenInZeroSeq, l.R0 * share, l.X0 * share, 0, l.G0From,
              l.B0From + l.B0 / 2, 0, 0, 0, 0, 0, 0, true);
    AddLineSC(p, l.IsDefault, l.Configuration, l.OpenInZeroSeq, l.R0 * (1 - share), l.X0 * (1 - share), 0, 0, 0,
              l.G0To, l.B0To + l.B0 / 2, 0, 0, 0, 0, true);
  }

  // Couplings of the line: each matched record gives way to one or two records on the
  // sections and waits, out of the list, for the removal of the point.
  if (e && p) {
    const int count = mutuals().Count();
    std::vector<std::unique_ptr<TMutualImpSC>> added;
    auto& items = mutuals().Items();
    for (int k = 0; k < count; ++k) {
      TMutualImpSC* rec = items[static_cast<std::size_t>(k)].get();
      const int position = rec->MatchBranch(*line);
      if (position < 0) continue;
      const bool lineOne = position < 2;
      const bool reversed = position == 1 || position == 3;
      const double s = lineOne ? rec->Range1Start : rec->Range2Start;
      const double en = lineOne ? rec->Range1End : rec->Range2End;
      const double r = reversed ? 1 - u : u;
      const double a = reversed ? 1 - en : s;
      const double b = reversed ? 1 - s : en;
      auto make = [&](TTRLine* section, double start, double end, double scale) {
        auto copy = std::make_unique<TMutualImpSC>(*rec);
        const int sf = section->GetFromBus()->GetBusNum();
        const int st = section->GetToBus()->GetBusNum();
        if (lineOne) {
          copy->Line1From = sf;
          copy->Line1To = st;
          copy->Line1Circuit = section->GetCircuit();
          copy->Range1Start = static_cast<float>(start);
          copy->Range1End = static_cast<float>(end);
        } else {
          copy->Line2From = sf;
          copy->Line2To = st;
          copy->Line2Circuit = section->GetCircuit();
          copy->Range2Start = static_cast<float>(start);
          copy->Range2End = static_cast<float>(end);
        }
        copy->R = static_cast<float>(rec->R * scale);
        copy->X = static_cast<float>(rec->X * scale);
        copy->Origin = rec;
        added.push_back(std::move(copy));
      };
      const bool onP = reversed ? r >= en : u <= s;
      const bool onE = !onP && (reversed ? r <= s : u >= en);
      if (onP) {
        make(p, (a - u) / (1 - u), (b - u) / (1 - u), 1.0);
      } else if (onE) {
        make(e, a / u, b / u, 1.0);
      } else {
        make(e, a / u, 1.0, (u - a) / (b - a));
        make(p, 0.0, (b - u) / (1 - u), (b - u) / (b - a));
      }
      splitOrigins_.push_back(std::move(items[static_cast<std::size_t>(k)]));
    }
    std::erase_if(items, [](const auto& item) { return item == nullptr; });
    for (auto& rec : added) items.push_back(std::move(rec));
  }
  case_.CreateBusConnections();
  NotifyFaultDisplays(TFaultDisplayNotice::FaultPointInserted, *this);
  return bus;
}

void TPowerSystemSC::RemoveFaultPoint() {
  TBus* bus = faultPointBus_ ? faultPointBus_ : case_.GetBusByNumber(faultPointBusNumber_);
  case_.FreeSolutionStructures(false, false);
  // The split couplings go and their origins come back, at the end of the list.
  if (!splitOrigins_.empty()) {
    auto& items = mutuals().Items();
    std::vector<std::unique_ptr<TMutualImpSC>> kept;
    for (auto& rec : items)
      if (!rec->Origin) kept.push_back(std::move(rec));
    items = std::move(kept);
    for (auto& origin : splitOrigins_) items.push_back(std::move(origin));
    splitOrigins_.clear();
  }
  if (!bus) {
    // The point was deleted by hand (with its sections): the split branch still comes back.
    if (faultedBranch_) faultedBranch_->SetClosed();
    return;
  }
  std::vector<TTRLine*> sections;
  for (const TConnection& c : bus->Connections())
    if (auto* b = c.Kind == 0 ? dynamic_cast<TTRLine*>(c.Element) : nullptr) sections.push_back(b);
  // A multi-section line takes the split branch back in place of the two sections.
  if (faultedBranch_ && sections.size() == 2)
    if (TMSLine* owner = sections.front()->GetMSLine()) owner->MergeSections(faultedBranch_, sections[0], sections[1]);
  for (TTRLine* b : sections) {
    if (TTRLineSC* r = FindLineSC(b)) {
      links_[2].erase(b);
      std::erase_if(lines_, [r](const auto& item) { return item.get() == r; });
    }
  }
  if (TBusSC* r = FindBusSC(bus)) {
    links_[0].erase(bus);
    std::erase_if(buses_, [r](const auto& item) { return item.get() == r; });
  }
  busy_ = true;
  for (TTRLine* b : sections) case_.DeleteBranch(b);
  busy_ = false;
  case_.DeleteBus(bus);
  if (faultedBranch_) faultedBranch_->SetClosed();
  case_.CreateBusConnections();
  faultPointBus_ = nullptr;
  if (faultedBus_ == bus) faultedBus_ = nullptr;
  NotifyFaultDisplays(TFaultDisplayNotice::FaultPointRemoved, *this);
}

}  // namespace ky
