// The hub calculations of the transmission corridor tool (see CorridorCalculations.h).
#include "analysis/transfer/CorridorCalculations.h"

#include <memory>
#include <mutex>
#include <unordered_map>

#include "analysis/transfer/TransferAnalysis.h"
#include "case/CaseDestroyedHooks.h"
#include "case/PowerSystem.h"
#include "foundation/NumberFormat.h"
#include "network/groups/BusHub.h"
#include "network/groups/TransmissionCorridor.h"
#include "options/ATCOptions.h"

namespace ky {

namespace {

// The case's address is the key, so an entry has to go when its case is destroyed. Otherwise a
// later case created at the same address would start with the old settings.
struct TSettingsTable {
  std::mutex Lock;
  std::unordered_map<const TPowerSystem*, TCorridorToolSettings> Items;
};

TSettingsTable& Table() {
  static TSettingsTable table;
  // The initialiser of this static registers the hook once, on the first call. The lambda needs no
  // capture because the table is itself static, and it takes the same lock as the lookups.
  static const bool hooked = [] {
    AddCaseDestroyedHook([](const TPowerSystem* ps) {
      std::lock_guard<std::mutex> guard(table.Lock);
      table.Items.erase(ps);
    });
    return true;
  }();
  (void)hooked;
  return table;
}

// Pads on the left to five characters, so 42 becomes three blanks and "42". A longer number such
// as 123456 is kept whole, not cut.
std::string Count5(int n) {
  std::string s = std::to_string(n);
  return s.size() < 5 ? std::string(5 - s.size(), ' ') + s : s;
}

// Puts the direction's sides and the linear method back on every way out.
class TDirectionKeep {
 public:
  // The stored method is read in the initialiser list, before the body overwrites it with 1. The
  // destructor needs that earlier value.
  explicit TDirectionKeep(TTransactionDistributionFactor& direction)
      : direction_(direction),
        seller_(direction.GetSeller()),
        buyer_(direction.GetBuyer()),
        method_(TATCOptions::StoredLinCalcMethod()) {
    std::string message;
    TATCOptions::setATC_LinCalcMethod(1, message);
  }
  ~TDirectionKeep() {
    direction_.SetSeller(seller_);
    direction_.SetBuyer(buyer_);
    std::string message;
    TATCOptions::setATC_LinCalcMethod(method_, message);
  }
  TDirectionKeep(const TDirectionKeep&) = delete;
  TDirectionKeep& operator=(const TDirectionKeep&) = delete;

 private:
  TTransactionDistributionFactor& direction_;
  TKyObject* seller_;
  TKyObject* buyer_;
  int method_;
};

}  // namespace

TCorridorToolSettings& CorridorToolSettings(TPowerSystem& ps) {
  TSettingsTable& t = Table();
  std::lock_guard<std::mutex> guard(t.Lock);
  // The first request for a case creates an entry with the default settings. The lock covers the
  // lookup only. The returned reference stays good while other cases are added, because an
  // unordered_map does not move its elements, and it ends when the case is destroyed.
  return t.Items[&ps];
}

std::string DoHubCalculations(TPowerSystem& ps, const TCorridorToolSettings& s,
                              const std::function<void(const std::string&)>& progress) {
  TATCCaseState& state = ATCCaseState(ps);
  // Stands before the first return, so "Invalid hubs" and error exits also put the direction back.
  const TDirectionKeep keep(state.Direction);
  TBusHubList& hubs = ps.BusHubs();
  TTransmissionCorridorList& corridors = ps.Corridors();
  // Percent to fraction: the default MinFlowThru of 0.05 becomes 0.0005, the scale in which
  // GetDirectFlow is compared.
  const double minLine = s.MinLinePercent / 100;
  const double minFlow = s.MinFlowThru / 100;
  const auto report = [&](const std::string& text) {
    if (progress) progress(text);
  };
  // Points the direction at the two hubs and gives the corridor already listed for them, or null.
  // Every branch calls it before Calculate.
  const auto take = [&](TBusHub* from, TBusHub* to) {
    state.Direction.SetSeller(from);
    state.Direction.SetBuyer(to);
    TTransmissionCorridor* found = corridors.FindByHubs(from->GetNumber(), to->GetNumber());
    return found;
  };
  if (s.Method == 0) {
    TBusHub* from = hubs.GetHub(s.FromHub);
    TBusHub* to = hubs.GetHub(s.ToHub);
    if (!from || !to || from == to) return "Invalid hubs";
    TTransmissionCorridor* corridor = take(from, to);
    if (!corridor) {
      auto made = std::make_unique<TTransmissionCorridor>(&ps, from, to);
      corridor = made.get();
      corridors.AddIfNew(made);
    }
    std::string error;
    if (!corridor->Calculate(error, false, minLine, minFlow)) return "Error: " + error;
    // The direct flow is a fraction: 0.125 is shown as 12.500.
    return "Direct Flow for Corridor " + corridor->whoAmI(0, 0) + " = " +
           FormatRealWithDecimalsDot(7, 3, corridor->GetDirectFlow() * 100);
  }
  int added = 0;
  if (s.Method == 1 || s.Method == 2) {
    TBusHub* from = hubs.GetHub(s.FromHub);
    if (!from) return "Invalid hubs";
    if (s.Method == 2) corridors.Clear();
    for (int i = 0; i < hubs.Count(); ++i) {
      TBusHub* to = hubs.GetHub(i);
      if (to == from) continue;
      TTransmissionCorridor* found = take(from, to);
      std::unique_ptr<TTransmissionCorridor> made;
      TTransmissionCorridor* corridor = found;
      if (!corridor) {
        made = std::make_unique<TTransmissionCorridor>(&ps, from, to);
        corridor = made.get();
      }
      report("Processing Potential Corridor " + corridor->whoAmI(0, 0));
      std::string error;
      const bool ok = corridor->Calculate(error, false, minLine, minFlow);
      // A flow equal to the threshold does not pass. A listed corridor that fails is removed from
      // the list, while a new one is simply destroyed with made.
      if (!ok || minFlow >= corridor->GetDirectFlow()) {
        if (found) corridors.RemoveCorridor(found, true);
        continue;
      }
      if (made) corridors.AddIfNew(made);
      // Counts kept corridors, including those that were already listed and have been
      // recalculated.
      ++added;
    }
    return "Finished with " + Count5(added) + " Corridors Added";
  }
  corridors.Clear();
  for (int i = 0; i < hubs.Count(); ++i)
    for (int j = i + 1; j < hubs.Count(); ++j) {
      TBusHub* from = hubs.GetHub(i);
      TBusHub* to = hubs.GetHub(j);
      take(from, to);
      auto made = std::make_unique<TTransmissionCorridor>(&ps, from, to);
      report("Processing Potential Corridor " + made->whoAmI(0, 0));
      std::string error;
      if (made->Calculate(error, true, minLine, minFlow) && minFlow < made->GetDirectFlow()) corridors.AddIfNew(made);
    }
  return "Finished with " + Count5(corridors.Count()) + " Corridors Added";
}

}  // namespace ky
