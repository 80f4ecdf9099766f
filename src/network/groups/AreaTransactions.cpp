// The study MW transactions of an area: adding, inserting, finding and deleting pairs with
// their mirrors, their MW sums and names, the scheduled flows of the case's MW transactions
// to another area, and the area's hourly cost.
#include <algorithm>
#include <memory>

#include "case/PowerSystem.h"
#include "foundation/StringClass.h"
#include "network/groups/Area.h"
#include "network/groups/MWTransaction.h"
#include "network/groups/StudyTrans.h"
#include "objects/KyObjectText.h"
#include "options/SolutionOptions.h"

namespace ky {

namespace {

// A missing group counts as number 0, so the key search and the sort below can compare importing
// areas without a null check of their own.
std::int32_t NumberOf(const TBusGroup* group) { return group ? group->GetNumber() : 0; }

}  // namespace

// The pointers are borrowed and in list order; each stays valid only until its transaction is
// freed, here or through the other area of the pair.
std::vector<TStudyTrans*> TArea::StudyTransactions() const {
  std::vector<TStudyTrans*> list;
  list.reserve(transactions_.size());
  for (const auto& t : transactions_) list.push_back(t.get());
  return list;
}

// Areas are matched by number and both ids go through UpperTrim first, so this search is looser
// than the exact id comparison the other lookups use.
TStudyTrans* TArea::FindStudyTransactionByKey(const TBusGroup* other, std::string_view id) const {
  if (!other) return nullptr;
  const std::string key = UpperTrim(id);
  for (const auto& t : transactions_)
    if (NumberOf(t->GetImportingArea()) == other->GetNumber() && UpperTrim(t->GetID()) == key)
      return t.get();
  return nullptr;
}

// The result is a best match: the exact id to that area, else the first transaction to that area,
// else the first of the whole list. It is null only when the list is empty, so a caller that needs
// a true match must compare the area and id itself.
TStudyTrans* TArea::FindStudyTransaction(const TBusGroup* other, std::string_view id) const {
  TStudyTrans* toOther = nullptr;
  for (const auto& t : transactions_) {
    if (t->GetImportingArea() != other) continue;
    if (t->GetID() == id) return t.get();
    if (!toOther) toOther = t.get();
  }
  if (toOther) return toOther;
  return transactions_.empty() ? nullptr : transactions_.front().get();
}

// A new side starts at 0 MW and the caller fills it in. The list holds unique_ptrs, so growing it
// leaves pointers to the other transactions valid.
TStudyTrans* TArea::FindOrAppendSide(TArea* other, std::string_view id) {
  if (TStudyTrans* side = FindStudyTransactionByKey(other, id)) return side;
  transactions_.push_back(std::make_unique<TStudyTrans>(this, id, 0.0, other));
  return transactions_.back().get();
}

// Both sides are found or created, linked to each other, and only then is the MW set and copied,
// so CopyToMirror runs on a complete pair. A null area, or this area itself, gives null and
// changes nothing.
TStudyTrans* TArea::AddStudyTransaction(TArea* other, std::string_view id, double mw,
                                        bool accumulate) {
  if (!other || other == this) return nullptr;
  TStudyTrans* own = FindOrAppendSide(other, id);
  TStudyTrans* mirror = other->FindOrAppendSide(this, id);
  own->SetMirror(mirror);
  mirror->SetMirror(own);
  // With accumulate, 50 MW stored and 25 passed give 75; without it the result is 25. A side just
  // created holds 0, so both ways then agree.
  own->SetScheduledMW(accumulate ? own->GetStoredMW() + mw : mw);
  own->CopyToMirror();
  return own;
}

// Ownership passes in whatever the outcome: a rejected transaction is destroyed on return. If the
// key already exists, only the MW is taken over and the passed object is destroyed too, so callers
// must go on with the returned pointer and not the one they gave.
TStudyTrans* TArea::InsertStudyTransaction(std::unique_ptr<TStudyTrans> transaction) {
  if (!transaction) return nullptr;
  TArea* other = transaction->GetImportingArea();
  if (!other || other == this) return nullptr;
  TStudyTrans* own = FindStudyTransactionByKey(other, transaction->GetID());
  if (own) {
    own->SetScheduledMW(transaction->GetStoredMW());
  } else {
    // Any link from earlier use is dropped here; the pair is linked again below, once the side in
    // the other area is known.
    transaction->SetMirror(nullptr);
    transactions_.push_back(std::move(transaction));
    own = transactions_.back().get();
  }
  TStudyTrans* mirror = other->FindOrAppendSide(this, own->GetID());
  own->SetMirror(mirror);
  mirror->SetMirror(own);
  own->CopyToMirror();
  return own;
}

bool TArea::FreeTransaction(TStudyTrans* transaction) {
  auto it = std::find_if(transactions_.begin(), transactions_.end(),
                         [transaction](const auto& t) { return t.get() == transaction; });
  if (it == transactions_.end()) return false;
  // The entry is moved out and erased first, and destroyed only when the method returns, so its
  // destructor runs when the list no longer holds it.
  std::unique_ptr<TStudyTrans> owned = std::move(*it);
  transactions_.erase(it);
  return true;
}

// Only ownership moves between the two lists; the transaction's areas and mirror are left as they
// are.
bool TArea::HandOverStudyTransaction(TStudyTrans* transaction, TArea* target) {
  auto it = std::find_if(transactions_.begin(), transactions_.end(),
                         [transaction](const auto& t) { return t.get() == transaction; });
  if (it == transactions_.end() || !target) return false;
  // Appending to the same vector could reallocate it and invalidate the iterator used by the erase
  // below, so this case ends early.
  if (target == this) return true;
  target->transactions_.push_back(std::move(*it));
  transactions_.erase(it);
  return true;
}

// Both sides are looked up before either is freed. The id is not read after that, so it may be a
// view of the id of one of the pair.
bool TArea::DeleteStudyTransaction(std::string_view id, TArea* other) {
  auto exact = [id](const TArea* holder, const TArea* to) -> TStudyTrans* {
    if (!holder) return nullptr;
    for (const auto& t : holder->transactions_)
      if (t->GetImportingArea() == to && t->GetID() == id) return t.get();
    return nullptr;
  };
  TStudyTrans* back = exact(other, this);
  TStudyTrans* own = exact(this, other);
  if (back) other->FreeTransaction(back);
  if (own) FreeTransaction(own);
  return back || own;
}

// The list is swapped into a local one, so this area already shows no transactions while mirrors
// are freed from their own areas. A mirror that is kept loses its link, since its partner is
// destroyed when the method ends.
void TArea::DeleteAllStudyTransactions(bool withMirrors) {
  std::vector<std::unique_ptr<TStudyTrans>> list;
  list.swap(transactions_);
  for (auto& t : list) {
    TStudyTrans* mirror = t->GetMirror();
    if (!mirror) continue;
    if (withMirrors && mirror->GetExportingArea())
      mirror->GetExportingArea()->FreeTransaction(mirror);
    else
      mirror->SetMirror(nullptr);
    t->SetMirror(nullptr);
  }
}

// Ids compare as text, so "10" comes before "2" for the same area. Transactions without an
// importing area sort as number 0.
void TArea::SortStudyTransactions() {
  std::stable_sort(transactions_.begin(), transactions_.end(), [](const auto& a, const auto& b) {
    const std::int32_t na = NumberOf(a->GetImportingArea());
    const std::int32_t nb = NumberOf(b->GetImportingArea());
    if (na != nb) return na < nb;
    return a->GetID() < b->GetID();
  });
}

// ---------------------------------------------------------------------------------------
// Sums and names

double TArea::GetStudyTransactionMW(const TArea* other, std::optional<std::string_view> name) const {
  // Without a name, every transaction to the area is summed; with one, only exact id matches. No
  // match gives 0.
  double sum = 0;
  for (const auto& t : transactions_)
    if (t->GetImportingArea() == other && (!name || t->GetID() == *name)) sum += t->GetScheduledMW();
  return sum;
}

// The last name is the greatest as text, not the newest: of "10" and "2" it is "2". An empty
// result means that no transaction to the area has a name.
std::string TArea::GetLastStudyTransactionName(const TArea* other) const {
  std::string last;
  for (const auto& t : transactions_)
    if (t->GetImportingArea() == other && t->GetID() > last) last = t->GetID();
  return last;
}

std::string TArea::GetNextStudyTransactionName(const TArea* other) const {
  const std::string last = GetLastStudyTransactionName(other);
  if (last.empty()) return "1";
  return StringClass::IncrementID(last, static_cast<int>(last.size()));
}

// Areas are appended to what the caller passes in, without duplicates and without this area. Those
// of the case's transactions come before the study ones.
void TArea::AddTradingAreas(std::vector<TArea*>& areas, bool includeStudy) const {
  auto add = [&areas, this](TArea* area) {
    if (area && area != this && std::find(areas.begin(), areas.end(), area) == areas.end())
      areas.push_back(area);
  };
  if (GetCase())
    for (const auto& transaction : GetCase()->MWTransactions())
      if (transaction->GetFirstArea() == this || transaction->GetSecondArea() == this)
        add(transaction->GetOtherArea(this));
  if (includeStudy)
    for (const auto& t : transactions_) add(t->GetImportingArea());
}

double TArea::GetMWTransactionFlowTo(const TArea* other, std::optional<std::string_view> name,
                                     bool includeStudy, int day, double timeOfDay) const {
  // The name narrows only the study part at the end; the case's transactions count whatever the
  // name. The sum is kept in single precision, term by term.
  float sum = 0;
  if (GetCase()) {
    for (const auto& transaction : GetCase()->MWTransactions()) {
      const float mw = static_cast<float>(transaction->GetScheduledMW(day, timeOfDay));
      const TArea* a = transaction->GetFirstArea();
      const TArea* b = transaction->GetSecondArea();
      // Power this area sends counts positive, as its study transactions and its
      // scheduled interchange count it.
      if (this == a && other == b) sum += mw;
      if (this == b && other == a) sum -= mw;
      // The power goes from the first area through each wheeling area to the second; the
      // areas by their slots in the area table (from 1; 0 is none).
      const int self = GetTableIndex();
      const int to = other ? other->GetTableIndex() : 0;
      const int first = a ? a->GetTableIndex() : 0;
      // Each wheel is treated as a path of its own, first to wheel to second. With 100 MW from
      // slot 1 through slot 5 to slot 2, area 1 to 5 gives +100 and 5 to 1 gives -100, while 5 to
      // 2 gives +100 and 2 to 5 gives -100.
      for (const auto& wheel : transaction->GetWheels()) {
        const int w = wheel->GetAreaSlot();
        const int second = wheel->GetTransactionArea();
        if (w <= 0 || self <= 0) continue;
        if (first > 0 && self == first && to == w) sum += mw;
        if (first > 0 && self == w && to == first) sum -= mw;
        if (second > 0 && self == w && to == second) sum += mw;
        if (second > 0 && self == second && to == w) sum -= mw;
      }
    }
  }
  if (includeStudy) sum += static_cast<float>(GetStudyTransactionMW(other, name));
  return sum;
}

// ---------------------------------------------------------------------------------------
// Hourly cost

TArea::THourlyCostParts TArea::GetHourlyCostParts() {
  THourlyCostParts parts;
  parts.Generation = GetTotalGenCost(KyValuePresent, true, true);
  const double sBase = GetSBase();
  for (const auto& t : transactions_) {
    const double m = t->GetScheduledMW();
    double p1 = 0;
    double p2 = 0;
    t->GetPriceRange(p1, p2);
    parts.Average -= sBase * m * (p1 + p2) / 2;
    parts.Spread -= sBase * m * (p1 - p2) / 2;
  }
  return parts;
}

// Average and Spread split the first price into a mean and a half difference: prices of 30 and 20
// give 25 and 5, which add up to 30. The second price therefore cancels in this total and matters
// only to callers that read the parts.
double TArea::GetTotalHourlyCost() {
  const THourlyCostParts parts = GetHourlyCostParts();
  return parts.Generation + parts.Average + parts.Spread;
}

}  // namespace ky
