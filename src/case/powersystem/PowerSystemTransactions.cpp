// The case's MW transactions: the list, and the areas' schedules at the simulation time.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "case/PowerSystem.h"
#include "network/groups/Area.h"
#include "network/groups/MWTransaction.h"
#include "options/SimulationOptions.h"

namespace ky {

// The newest transaction goes to the front, so the list runs from newest to oldest. The list owns
// it, and the returned pointer holds until that transaction is removed. A null is refused here,
// which lets the loops below dereference entries unchecked.
TMWTransaction* TPowerSystem::AddMWTransaction(std::unique_ptr<TMWTransaction> transaction) {
  if (!transaction) return nullptr;
  mwTransactions_.insert(mwTransactions_.begin(), std::move(transaction));
  return mwTransactions_.front().get();
}

TMWTransaction* TPowerSystem::NewMWTransaction(TArea* first, TArea* second, float mw) {
  return AddMWTransaction(std::make_unique<TMWTransaction>(this, first, second, mw));
}

// Returns the number removed, 0 or 1. A removed transaction is destroyed, so the caller's pointer
// is dead afterwards.
int TPowerSystem::DeleteTransaction(const TMWTransaction* transaction) {
  const auto it = std::find_if(mwTransactions_.begin(), mwTransactions_.end(),
                               [transaction](const auto& t) { return t.get() == transaction; });
  if (!transaction || it == mwTransactions_.end()) return 0;
  mwTransactions_.erase(it);
  return 1;
}

void TPowerSystem::FreeTransactions() { mwTransactions_.clear(); }

// A side with no area at all counts as empty, so one missing side is enough to drop a transaction.
// True means that at least one went.
bool TPowerSystem::RemoveTransactionsOfEmptyAreas() {
  const auto empty = [](const TArea* area) { return !area || !area->HasMembers(); };
  return std::erase_if(mwTransactions_, [&](const auto& t) {
           return empty(t->GetFirstArea()) || empty(t->GetSecondArea());
         }) > 0;
}

void TPowerSystem::ForgetAreaInTransactions(const TArea* area) {
  for (const auto& transaction : mwTransactions_) transaction->ForgetArea(area);
}

bool TPowerSystem::SetTimeAndTransactionInterchange(long double time) {
  // Whole days on from the start day, the rest the time of day.
  const double days = std::floor(static_cast<double>(time) / KySecondsPerDay);
  // The inner fmod can be negative for times before the start, hence the added 7. Start day 0 with
  // days -1 gives -1, then 6; start day 5 with days 2 gives 0.
  const int day = static_cast<int>(
      std::fmod(std::fmod(TTesSimulationOptions::getStartDay() + days, 7.0) + 7.0, 7.0));
  const double seconds = static_cast<double>(time) - days * KySecondsPerDay;
  std::string message;
  TTesSimulationOptions::setCurrentDay(day, message);
  TTesSimulationOptions::setCurrentTime(seconds, message);
  std::map<TArea*, double> schedules;
  for (const auto& transaction : mwTransactions_) {
    const double mw = transaction->GetScheduledMW(day, seconds);
    // The first area counts as the seller: 100 MW adds 100 to the first area and takes 100 from
    // the second. A missing side is skipped.
    if (TArea* first = transaction->GetFirstArea()) schedules[first] += mw;
    if (TArea* second = transaction->GetSecondArea()) schedules[second] -= mw;
  }
  bool changed = false;
  for (TArea* area : areas_) {
    // An area without transactions gets 0, which clears a schedule left from an earlier time.
    const auto it = schedules.find(area);
    // The schedule is held in single precision, as the area's record keeps it.
    const double now = static_cast<float>(it == schedules.end() ? 0.0 : it->second);
    // Both sides are compared after rounding to single precision; an unrounded 0.1 would differ
    // from the stored value on each call and report a change that never happened.
    if (now != area->GetMWTransactionSchedule()) changed = true;
    area->SetMWTransactionSchedule(now);
  }
  return changed;
}

}  // namespace ky
