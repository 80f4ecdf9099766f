/*
 * Holds the rows, searches, selection and scroll position of a chooser with one or two lists, and
 * draws nothing itself. Callers pass in rows, keys and typed text, then read back the current row,
 * the top row and the marks. A list keeps a folded key beside each item for sorting, and searches
 * compare folded text through KyChooserWildcardMatch. Marks and the current row are positions, not
 * objects, so ResetAfterRefill is needed once the first list has been refilled or reordered.
 */
#include "ui/ChooserModel.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "foundation/CaptionLookup.h"
#include "foundation/KyRegistry.h"
#include "foundation/SafeFileWrite.h"
#include "foundation/StringClass.h"
#include "foundation/UnicodeCase.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// The longest beginning of a typed text the incremental search tries.
constexpr std::size_t kIncrementalSearchLength = 20;

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The order of the lists' keys: text by character, but a run of digits against a run of
// digits by its number ("2" before "10"), so that numbers sort as numbers. Runs of one value
// ("01", "1") order by length, so that only equal texts are equivalent.
bool KeyLess(std::u16string_view a, std::u16string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (IsDigit(a[i]) && IsDigit(b[j])) {
      std::size_t ei = i, ej = j;
      while (ei < a.size() && IsDigit(a[ei])) ++ei;
      while (ej < b.size() && IsDigit(b[ej])) ++ej;
      // The last digit of a run is kept even when it is a zero, so "000" becomes "0" and not an
      // empty number.
      std::size_t zi = i, zj = j;  // past the leading zeros
      while (zi + 1 < ei && a[zi] == u'0') ++zi;
      while (zj + 1 < ej && b[zj] == u'0') ++zj;
      const std::u16string_view na = a.substr(zi, ei - zi), nb = b.substr(zj, ej - zj);
      // Without leading zeros the longer run is the larger number: "007" against "10" becomes one
      // digit against two. Nothing is converted to an integer, so long runs cannot overflow.
      if (na.size() != nb.size()) return na.size() < nb.size();
      if (na != nb) return na < nb;
      // This decides before the text after the run is looked at, so "1b" comes before "01a".
      if (ei - i != ej - j) return ei - i < ej - j;
      i = ei;
      j = ej;
      continue;
    }
    if (a[i] != b[j]) return a[i] < b[j];
    ++i;
    ++j;
  }
  // One text is used up here, and the one with less left comes first. Two equal texts give false,
  // as a strict ordering for the standard algorithms requires.
  return a.size() - i < b.size() - j;
}

bool KeyLessStrings(const std::u16string& a, const std::u16string& b) { return KeyLess(a, b); }

// Text returns a reference, so its answer for a bad index needs a string that outlives the call.
const std::u16string& EmptyText() {
  static const std::u16string empty;
  return empty;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Lists

std::u16string TKyChooserStrings::FoldCase(std::u16string_view text) const {
  return wide_ ? UnicodeUpperText(text) : AsciiUpperText(text);
}

const std::u16string& TKyChooserStrings::Text(int index) const {
  if (index < 0 || index >= Count()) return EmptyText();
  return items_[static_cast<std::size_t>(index)].Text;
}

TKyObject* TKyChooserStrings::Object(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return items_[static_cast<std::size_t>(index)].Object;
}

// While an update is open the sort is left to EndUpdate. Turning sorting off keeps the present
// order of the rows.
void TKyChooserStrings::SetSorted(bool sorted) {
  sorted_ = sorted;
  if (sorted_ && updating_ == 0) SortAndFold();
}

// Returns the row of the text. An unsorted list, or one with an update open, just appends, so an
// index given out during an update may no longer fit once EndUpdate has sorted. Otherwise the row
// goes behind those with an equal key. items_ and keys_ must change together, since row i of one
// belongs to row i of the other.
int TKyChooserStrings::Add(std::u16string text, TKyObject* object) {
  std::u16string key = FoldCase(text);
  if (!sorted_ || updating_ > 0) {
    items_.push_back({std::move(text), object});
    keys_.push_back(std::move(key));
    return Count() - 1;
  }
  const auto lower = std::lower_bound(keys_.begin(), keys_.end(), key, KeyLessStrings);
  const auto upper = std::upper_bound(lower, keys_.end(), key, KeyLessStrings);
  // In a list that is not wide, an equal key with the same object counts as the same row. "Bus"
  // and "BUS" for one object stay a single row showing the text added first, and that row's index
  // is returned.
  if (!wide_)
    for (auto k = lower; k != upper; ++k) {
      const auto at = static_cast<std::size_t>(k - keys_.begin());
      if (items_[at].Object == object) return static_cast<int>(at);
    }
  const auto at = upper - keys_.begin();
  items_.insert(items_.begin() + at, {std::move(text), object});
  keys_.insert(upper, std::move(key));
  return static_cast<int>(at);
}

void TKyChooserStrings::BeginUpdate() { ++updating_; }

// Updates nest, and the sort waits for the outermost end. A call without a matching BeginUpdate
// does nothing.
void TKyChooserStrings::EndUpdate() {
  if (updating_ > 0 && --updating_ == 0 && sorted_) SortAndFold();
}

void TKyChooserStrings::Clear() {
  items_.clear();
  keys_.clear();
}

void TKyChooserStrings::Assign(const TKyChooserStrings& other) { Assign(other.items_); }

void TKyChooserStrings::Assign(const std::vector<TKyChooserItem>& items) {
  Clear();
  // Within the update the rows are appended and sorted once at the end, instead of each being
  // inserted at its place.
  BeginUpdate();
  for (const TKyChooserItem& item : items) Add(item.Text, item.Object);
  EndUpdate();
}

// Sorts row numbers first and then moves items and keys in that one order, which keeps them
// paired. The sort is stable, so rows with equal keys stay in the order they were added.
void TKyChooserStrings::Sort() {
  std::vector<std::size_t> order(items_.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [this](std::size_t a, std::size_t b) { return KeyLess(keys_[a], keys_[b]); });
  std::vector<TKyChooserItem> items;
  std::vector<std::u16string> keys;
  items.reserve(items_.size());
  keys.reserve(keys_.size());
  for (std::size_t i : order) {
    items.push_back(std::move(items_[i]));
    keys.push_back(std::move(keys_[i]));
  }
  items_ = std::move(items);
  keys_ = std::move(keys);
}

void TKyChooserStrings::SortAndFold() {
  Sort();
  if (wide_) return;
  // One row per text and object: a later row of an equal text and the same object goes.
  std::size_t out = 0;
  // The rows before out are the ones kept, and runStart is the first kept row with the present
  // key. With keys A, A, B and objects x, x, y, row 1 is dropped, row 2 moves to row 1 and out
  // ends at 2.
  std::size_t runStart = 0;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    // The comparison uses the last kept key, because the key at i - 1 may already have been moved
    // away.
    if (out == 0 || keys_[i] != keys_[out - 1]) runStart = out;
    bool repeated = false;
    for (std::size_t k = runStart; k < out && !repeated; ++k)
      repeated = items_[k].Object == items_[i].Object;
    if (repeated) continue;
    // Moving a string onto itself could lose its contents, so a row that is already in place is
    // left alone.
    if (out != i) {
      items_[out] = std::move(items_[i]);
      keys_[out] = std::move(keys_[i]);
    }
    ++out;
  }
  items_.resize(out);
  keys_.resize(out);
}

int TKyChooserStrings::IndexOfObject(const TKyObject* object) const {
  for (int i = 0; i < Count(); ++i)
    if (items_[static_cast<std::size_t>(i)].Object == object) return i;
  return -1;
}

// ---------------------------------------------------------------------------------------
// Matching

int KyFindNextTreeMatch(int count, int selected, std::u16string_view text,
                        const std::function<std::u16string(int)>& textOf) {
  std::u16string pattern = UnicodeUpperText(TrimBlankView(text));
  if (pattern.empty() || count <= 0) return -1;
  // "bus" becomes "BUS*" and finds texts that begin with it, while "*bus" stays open at the front
  // only and finds texts that end with it.
  if (pattern.front() != u'*' && pattern.back() != u'*') pattern += u'*';
  // The search begins after the selected node and wraps, so that node is tried last: with 5 nodes
  // and 3 selected the order is 4, 0, 1, 2, 3. With none selected, node 0 is the last one tried.
  const int start = (selected < 0 ? 0 : selected) + 1;
  for (int k = 0; k < count; ++k) {
    const int i = (start + k) % count;
    const std::u16string shown = textOf(i);
    if (KyChooserWildcardMatch(pattern, UnicodeUpperText(TrimBlankView(std::u16string_view(shown))))) return i;
  }
  return -1;
}

void KyTellNoTreeMatch(std::u16string_view text) {
  WideString message = GetMsgText("SGFieldChooserWithTreeView", "KYS_Msg_UnableToFindMatch");
  message += u"\"";
  message += text;
  message += u"\".";
  KyMessageDlg(message, KyDlgInformation, KyBtnOK, 0, KyResultOK, false);
}

// The pattern has to cover the whole text, and case counts, so callers fold both sides first. An
// empty pattern matches just an empty text.
bool KyChooserWildcardMatch(std::u16string_view pattern, std::u16string_view text) {
  // Greedy with one back-tracking point, the last "*".
  std::size_t p = 0;
  std::size_t t = 0;
  std::size_t star = std::u16string_view::npos;
  std::size_t resume = 0;
  while (t < text.size()) {
    if (p < pattern.size() && (pattern[p] == u'?' || pattern[p] == text[t])) {
      ++p;
      ++t;
    } else if (p < pattern.size() && pattern[p] == u'*') {
      star = p++;
      resume = t;
    } else if (star != std::u16string_view::npos) {
      // On a mismatch the last star takes one more character and the rest of the pattern starts
      // over. For "*AB" against "AAB", the B fails on the second A, the star takes the first A,
      // and "AB" then matches.
      p = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  return p == pattern.size();
}

std::u16string KyChooserSearchPattern(std::u16string_view text, bool wide) {
  const std::u16string_view trimmed = TrimBlankView(text);
  std::u16string pattern = wide ? UnicodeUpperText(trimmed) : AsciiUpperText(trimmed);
  // The empty test has to come first, since front and back need a character. A blank text thus
  // becomes "*", which matches every row.
  if (pattern.empty() || (pattern.front() != u'*' && pattern.back() != u'*')) pattern += u'*';
  return pattern;
}

// ---------------------------------------------------------------------------------------
// Display settings

TKyChooserDisplaySettings& ChooserDisplaySettings() {
  static TKyChooserDisplaySettings settings;
  return settings;
}

TKyChooserDisplaySettings& WideChooserDisplaySettings() {
  // The initializer runs once, on the first call. Later calls return the same object, so changes
  // made through the reference persist and are shared by all callers.
  static TKyChooserDisplaySettings settings = [] {
    TKyChooserDisplaySettings s;
    s.ShowFilter = false;
    return s;
  }();
  return settings;
}

namespace {
std::string EnvironmentKey() { return TKyRegistry::JoinKey(KyRegistryRootKey, "Environment"); }
constexpr const char* kSortChoiceValue = "ChooserNameNum";
}  // namespace

void LoadChooserSortChoice(TKyRegistry& registry) {
  const int choice = registry.ReadInteger(EnvironmentKey(), kSortChoiceValue, KySortByNumber);
  // A stored number outside the known choices falls back to sorting by number. The test relies on
  // KySortByNumber being the lowest choice and KySortByLabel the highest.
  ChooserDisplaySettings().SortChoice =
      choice >= KySortByNumber && choice <= KySortByLabel ? choice : KySortByNumber;
}

void SaveChooserSortChoice(TKyRegistry& registry) {
  registry.WriteInteger(EnvironmentKey(), kSortChoiceValue, ChooserDisplaySettings().SortChoice);
}

// Steps from number to name to label and back to number, leaving out label when it is not offered.
// An unknown choice also returns to number.
int NextChooserSortChoice(int choice, bool labelOffered) {
  if (choice == KySortByNumber) return KySortByName;
  if (choice == KySortByName && labelOffered) return KySortByLabel;
  return KySortByNumber;
}

// ---------------------------------------------------------------------------------------
// The model

TKyChooserModel::TKyChooserModel(bool sorted, bool wide)
    : first_(sorted && !wide, wide), second_(sorted && !wide, wide), wide_(wide) {}

// Each call drops the marks and the anchor, even when the mode does not change.
void TKyChooserModel::SetMultiSelect(bool on) {
  multiSelect_ = on;
  selection_.ClearAndFree();
  anchor_ = -1;
  last_ = -1;
}

// Pair mode and single-list mode exclude each other: turning one on turns the other off, but
// turning one off does not turn the other on.
void TKyChooserModel::SetPairMode(bool on) {
  pairMode_ = on;
  if (on) singleListOnly_ = false;
}

void TKyChooserModel::SetSingleListOnly(bool on) {
  singleListOnly_ = on;
  if (on) pairMode_ = false;
}

bool TKyChooserModel::SecondListVisible(bool wanted) const {
  return (wanted || pairMode_) && !singleListOnly_ && !multiSelect_ && !LabelSortChecked;
}

// At least one row, because page moves step by this number and would stand still at 0.
void TKyChooserModel::SetVisibleRows(int rows) { visibleRows_ = std::max(1, rows); }

// An empty list is handled apart because clamp needs an upper bound not below the lower one. Row 0
// is then stored although no such row exists, so readers check for an empty list.
void TKyChooserModel::SetCurrentRow(int row) {
  current_ = first_.Empty() ? 0 : std::clamp(row, 0, first_.Count() - 1);
}

void TKyChooserModel::SetTopRow(int row) {
  top_ = first_.Empty() ? 0 : std::clamp(row, 0, first_.Count() - 1);
}

void TKyChooserModel::SetSecondCurrentRow(int row) {
  secondCurrent_ = second_.Empty() ? 0 : std::clamp(row, 0, second_.Count() - 1);
}

void TKyChooserModel::ResetAfterRefill() {
  selection_.ClearAndFree();
  anchor_ = -1;
  last_ = -1;
  current_ = 0;
  top_ = 0;
  // Multi-select starts with the first row marked, but the anchor stays unset until a row is
  // chosen without Shift.
  if (multiSelect_ && !first_.Empty()) AddRange(0, 0);
}

void TKyChooserModel::ResetSecondAfterRefill() { secondCurrent_ = 0; }

void TKyChooserModel::CentreCurrentRow() {
  const int count = first_.Count();
  // With 100 rows and 10 visible, row 50 gives top 45, and row 97 gives top 90 so that the last
  // page stays full. Row 2 would give -3, which the last line raises to 0, as it does for a list
  // shorter than the view.
  if (current_ < count - visibleRows_ / 2)
    top_ = current_ - visibleRows_ / 2;
  else
    top_ = count - visibleRows_;
  top_ = std::max(top_, 0);
}

void TKyChooserModel::KeepCurrentRowInView() {
  // Scrolls no further than needed: with 10 visible rows and top 0, row 12 gives top 3 and becomes
  // the last visible row.
  if (current_ < top_) top_ = current_;
  if (current_ >= top_ + visibleRows_) top_ = current_ - visibleRows_ + 1;
  top_ = std::max(top_, 0);
}

bool TKyChooserModel::IsRowMarked(int row) const {
  if (row < 0 || row >= first_.Count()) return false;
  return multiSelect_ ? IsSelected(row) : row == current_;
}

// ---- Search ----

std::u16string TKyChooserModel::MatchText(std::u16string_view text) const {
  return first_.FoldCase(TrimBlankView(text));
}

bool TKyChooserModel::Matches(int row, std::u16string_view pattern) const {
  return KyChooserWildcardMatch(pattern, MatchText(first_.Text(row)));
}

// In multi-select a hit replaces the marks instead of adding to them.
void TKyChooserModel::ApplyHit(int row) {
  if (multiSelect_) {
    selection_.ClearAndFree();
    AddRange(row, row);
  }
  current_ = row;
  CentreCurrentRow();
}

bool TKyChooserModel::IncrementalSearch(std::u16string_view text) {
  if (text.empty()) return false;
  // A wide chooser searches on from the row after the current one and does not shorten the text.
  // The other kind starts again at row 0 for each call.
  if (wide_) {
    const int row = FindNext(text);
    if (row < 0) return false;
    ApplyHit(row);
    return true;
  }
  std::u16string typed = AsciiUpperText(text);
  const bool starAppended = typed.find(u'*') == std::u16string::npos;
  // For "BUSX" and a row "Bus 1", "BUSX*" finds nothing and "BUS*" then hits. All rows are tried
  // before the text is shortened, so a longer beginning further down wins over a shorter one near
  // the top.
  while (!typed.empty()) {
    const std::u16string pattern = starAppended ? typed + u'*' : typed;
    for (int row = 0; row < first_.Count(); ++row)
      if (Matches(row, pattern)) {
        ApplyHit(row);
        return true;
      }
    // The longest matching beginning wins: try one character less.
    if (typed.size() > kIncrementalSearchLength) typed.resize(kIncrementalSearchLength);
    typed.pop_back();
  }
  return false;
}

namespace {

// Digits only, once trimmed.
bool IsBareNumber(std::u16string_view text) {
  const std::u16string_view trimmed = TrimBlankView(text);
  return !trimmed.empty() && std::all_of(trimmed.begin(), trimmed.end(), [](char16_t c) { return IsDigit(c); });
}

// Whether the text holds the digits as a number of its own (no digit just before or after).
bool HoldsNumber(std::u16string_view text, std::u16string_view digits) {
  // Looking for "12" in "112 12", the first find follows a digit and is passed over, and the
  // second stands alone and counts.
  for (std::size_t at = text.find(digits); at != std::u16string_view::npos; at = text.find(digits, at + 1)) {
    const std::size_t end = at + digits.size();
    if ((at == 0 || !IsDigit(text[at - 1])) && (end == text.size() || !IsDigit(text[end]))) return true;
  }
  return false;
}

}  // namespace

// Chooses one test for the whole search. The pattern is used if any row matches it; only when none
// does and the text is a bare number are rows accepted that hold that number anywhere. Typing "12"
// thus finds "Bus 12", but not "Bus 112", in a list where no row begins with 12. The returned
// function refers to this model and must not outlive it.
std::function<bool(int row)> TKyChooserModel::SearchTest(std::u16string_view text) const {
  std::u16string pattern = KyChooserSearchPattern(text, wide_);
  bool begins = false;
  for (int row = 0; !begins && row < first_.Count(); ++row) begins = Matches(row, pattern);
  if (begins || !IsBareNumber(text))
    return [this, pattern = std::move(pattern)](int row) { return Matches(row, pattern); };
  return [this, digits = std::u16string(TrimBlankView(text))](int row) { return HoldsNumber(first_.Text(row), digits); };
}

int TKyChooserModel::FindNext(std::u16string_view text) const {
  const int count = first_.Count();
  if (count == 0) return -1;
  const std::function<bool(int)> matches = SearchTest(text);
  // The current row is tried last, so repeated searches walk through the hits and a sole hit finds
  // itself again.
  for (int k = 1; k <= count; ++k) {
    const int row = (current_ + k) % count;
    if (matches(row)) return row;
  }
  return -1;
}

bool TKyChooserModel::SearchNext(std::u16string_view text) {
  const int row = FindNext(text);
  if (row < 0) return false;
  ApplyHit(row);
  return true;
}

TKyChooserSearchAll TKyChooserModel::SearchAll(std::u16string_view text) const {
  TKyChooserSearchAll result;
  // Returns before the pattern is built, since a blank text would become "*" and list every row.
  if (IsBlankOnlyText(text)) return result;
  const std::u16string pattern = KyChooserSearchPattern(text, wide_);
  result.ExplanationKey =
      pattern == u"*" ? (wide_ ? "KYS_BMC_SearchAll:2" : "KYS_BMC_chooseOneYouLike")
                      : (wide_ ? "KYS_BMC_SearchAll:3" : "KYS_BMC_TheseContainStrings");
  std::vector<int> rows;
  const std::function<bool(int)> matches = SearchTest(text);
  for (int row = 0; row < first_.Count(); ++row)
    if (matches(row)) rows.push_back(row);
  // This is plain character order, unlike the lists' own order: "10" comes before "2" here.
  std::stable_sort(rows.begin(), rows.end(), [this](int a, int b) {
    return first_.FoldCase(first_.Text(a)) < first_.FoldCase(first_.Text(b));
  });
  // Matches and Rows stay in step, so an index into the shown matches leads back to a row. The row
  // numbers hold only while the first list is unchanged.
  for (int row : rows) {
    result.Matches.push_back({first_.Text(row), first_.Object(row)});
    result.Rows.push_back(row);
  }
  return result;
}

bool TKyChooserModel::ApplySearchAllChoice(const TKyChooserSearchAll& result,
                                           const std::vector<int>& chosen,
                                           std::string_view messageSection) {
  std::vector<int> rows;
  // The chosen numbers are indexes into the result, not rows of the list. Those out of range are
  // skipped, and without multi-select just the first valid one counts.
  for (int index : chosen)
    if (index >= 0 && index < static_cast<int>(result.Rows.size()))
      rows.push_back(result.Rows[static_cast<std::size_t>(index)]);
  if (rows.empty()) return false;
  if (!multiSelect_) {
    current_ = rows.front();
    CentreCurrentRow();
    return true;
  }
  if (HasSelection()) {
    WideString question = GetMsgText(messageSection, "KYS_Msg_WouldYouLikeAppend:1");
    question += u"\n";
    question += GetMsgText(messageSection, "KYS_Msg_WouldYouLikeAppend:2");
    question += u"\n";
    question += GetMsgText(messageSection, "KYS_Msg_WouldYouLikeAppend:3");
    // Only an answer of No drops the earlier marks; any other keeps them and adds the new rows.
    if (KyMessageDlg(question, KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultYes, false) ==
        KyResultNo)
      selection_.ClearAndFree();
  }
  for (int row : rows) AddRange(row, row);
  if (!selection_.Empty()) {
    current_ = selection_.FirstValue();
    CentreCurrentRow();
  }
  return true;
}

// ---- Selection ----

void TKyChooserModel::AddRange(int a, int b) {
  selection_.AddRange(std::min(a, b), std::max(a, b), true);
}

void TKyChooserModel::RemoveRange(int a, int b) {
  selection_.RemoveRange(std::min(a, b), std::max(a, b));
}

bool TKyChooserModel::IsSelected(int row) const { return selection_.IndexOfValue(row) >= 0; }

// Without Shift the row becomes the anchor, and with Ctrl its mark is toggled. Shift leaves the
// anchor where it is and works on the range from there: with anchor 3, Shift on row 6 marks 3 to
// 6, and Shift on row 1 then marks 1 to 3.
void TKyChooserModel::ApplyRowSelection(int row, bool shift, bool ctrl) {
  if (!multiSelect_ || row < 0 || row >= first_.Count()) return;
  if (!ctrl) selection_.ClearAndFree();
  if (shift) {
    // The clearing above also took the anchor's mark, so it is put back for the test below to
    // extend the range. With Ctrl the anchor's present state decides whether the range is marked
    // or unmarked.
    if (!ctrl && anchor_ >= 0) AddRange(anchor_, anchor_);
    if (anchor_ >= 0) {
      if (IsSelected(anchor_))
        AddRange(anchor_, row);
      else
        RemoveRange(anchor_, row);
    }
  } else {
    anchor_ = row;
    const bool wasSelected = IsSelected(row);
    if (wasSelected)
      RemoveRange(row, row);
    else
      AddRange(row, row);
    // Kept for MouseMove, so that a drag goes on marking or unmarking as its first click did.
    anchorAdds_ = !wasSelected;
  }
  last_ = row;
}

void TKyChooserModel::MouseDown(int row, bool shift, bool ctrl) {
  if (row < 0 || row >= first_.Count()) return;
  current_ = row;
  if (!multiSelect_) return;
  ApplyRowSelection(row, shift, ctrl);
  // Taken after the click has been applied, so the marks each move starts from include it.
  dragSnapshot_.Assign(selection_);
  dragging_ = true;
}

bool TKyChooserModel::MouseMove(int row) {
  if (!dragging_ || anchor_ < 0 || row < 0 || row >= first_.Count() || row == last_) return false;
  // Each move starts again from the snapshot, so rows that a shrinking drag leaves behind return
  // to their state before the drag.
  selection_.Assign(dragSnapshot_);
  if (anchorAdds_)
    AddRange(anchor_, row);
  else
    RemoveRange(anchor_, row);
  last_ = row;
  current_ = row;
  return true;
}

void TKyChooserModel::MouseUp() {
  dragging_ = false;
  dragSnapshot_.ClearAndFree();
}

void TKyChooserModel::SelectAll() {
  selection_.ClearAndFree();
  if (!first_.Empty()) AddRange(0, first_.Count() - 1);
}

void TKyChooserModel::ClearAll() { selection_.ClearAndFree(); }

// Replaces any earlier marks. Objects not in the first list are skipped, and one that stands on
// several rows has its first row marked.
void TKyChooserModel::SetSelectedObjects(const std::vector<TKyObject*>& objects) {
  SetMultiSelect(true);
  for (const TKyObject* object : objects) {
    const int row = first_.IndexOfObject(object);
    if (row >= 0) AddRange(row, row);
  }
}

// ---- Keys ----

TKyChooserKeyAction TKyChooserModel::HandleKey(TKyChooserKey key, bool shift, bool ctrl) {
  // These two keys are answered before the empty-list test. The model only reports them; the
  // caller carries out the search or the sort.
  switch (key) {
    case TKyChooserKey::Enter:
      return TKyChooserKeyAction::SearchNext;
    case TKyChooserKey::SortCycle:
      return TKyChooserKeyAction::Sort;
    default:
      break;
  }
  const int count = first_.Count();
  if (count == 0) return TKyChooserKeyAction::None;
  switch (key) {
    case TKyChooserKey::PageUp:
      // With Ctrl the current row goes to the top of the view and nothing scrolls; without it both
      // move by a page.
      if (ctrl) {
        current_ = top_;
      } else {
        current_ -= visibleRows_;
        top_ -= visibleRows_;
      }
      break;
    case TKyChooserKey::PageDown:
      if (ctrl) {
        current_ = top_ + visibleRows_ - 1;
      } else {
        current_ += visibleRows_;
        top_ += visibleRows_;
      }
      break;
    case TKyChooserKey::Home:
      if (!ctrl) return TKyChooserKeyAction::None;
      current_ = 0;
      top_ = 0;
      break;
    case TKyChooserKey::End:
      if (!ctrl) return TKyChooserKeyAction::None;
      current_ = count - 1;
      top_ = count - visibleRows_ + 1;
      break;
    case TKyChooserKey::Up:
      // Ctrl scrolls the view by one row and leaves the current row where it is.
      if (ctrl)
        --top_;
      else
        --current_;
      break;
    case TKyChooserKey::Down:
      if (ctrl)
        ++top_;
      else
        ++current_;
      break;
    default:
      return TKyChooserKeyAction::None;
  }
  // The moves above may overshoot and are brought back here: with 25 rows and 10 visible, a page
  // down from row 20 gives 30 and ends at 24.
  current_ = std::clamp(current_, 0, count - 1);
  top_ = std::clamp(top_, 0, count - 1);
  // Skipped with Ctrl, because bringing the current row back into view would undo the scrolling.
  if (!ctrl) KeepCurrentRowInView();
  // Ctrl is passed as false, so in multi-select a key move replaces the marks with the current
  // row, or with the range from the anchor under Shift.
  ApplyRowSelection(current_, shift, false);
  return TKyChooserKeyAction::Moved;
}

// ---- Results ----

TKyObject* TKyChooserModel::GetSelectedObject(bool secondShown) const {
  // An empty list still has a current row of 0, so -1 is passed to get null.
  if (secondShown) return second_.Object(second_.Empty() ? -1 : secondCurrent_);
  return first_.Object(first_.Empty() ? -1 : current_);
}

TKyObject* TKyChooserModel::GetSelectedPair(
    bool secondShown, TKyObject*& first,
    const std::function<TKyObject*(TKyObject*)>& firstOf) const {
  if (secondShown) {
    first = first_.Object(first_.Empty() ? -1 : current_);
    return second_.Object(second_.Empty() ? -1 : secondCurrent_);
  }
  // With one list shown, the first object is derived from the chosen one through firstOf. It is
  // null when nothing is chosen or no function was given.
  TKyObject* object = first_.Object(first_.Empty() ? -1 : current_);
  first = object && firstOf ? firstOf(object) : nullptr;
  return object;
}

std::vector<TKyObject*> TKyChooserModel::GetSelectedObjects() const {
  std::vector<TKyObject*> objects;
  // The row test cuts off a range that reaches past the end of the list.
  for (int i = 0; i < selection_.Count(); ++i)
    for (int row = selection_[i]->Low; row <= selection_[i]->High && row < first_.Count(); ++row)
      objects.push_back(first_.Object(row));
  return objects;
}

std::vector<std::u16string> TKyChooserModel::GetSelectedTexts() const {
  std::vector<std::u16string> texts;
  for (int i = 0; i < selection_.Count(); ++i)
    for (int row = selection_[i]->Low; row <= selection_[i]->High && row < first_.Count(); ++row)
      texts.push_back(first_.Text(row));
  return texts;
}

std::string TKyChooserModel::GetSelectedText(bool secondShown) const {
  if (secondShown) return second_.Empty() ? std::string() : WideToUTF8(second_.Text(secondCurrent_));
  return first_.Empty() ? std::string() : WideToUTF8(first_.Text(current_));
}

std::string TKyChooserModel::GetItemText(int row) const { return WideToUTF8(first_.Text(row)); }

bool TKyChooserModel::HasSelection() const { return !selection_.Empty(); }

int TKyChooserModel::GetSelectionCount() const {
  return static_cast<int>(selection_.ValueCount());
}

bool TKyChooserModel::SelectFirstObject(const TKyObject* object) {
  // Null is turned away before the lookup, which would otherwise find a row that has no object.
  const int row = object ? first_.IndexOfObject(object) : -1;
  if (row < 0) return false;
  current_ = row;
  // The view moves only when the row lies outside it. Marks in multi-select are not touched.
  if (row < top_ || row >= top_ + visibleRows_) CentreCurrentRow();
  return true;
}

bool TKyChooserModel::SelectSecondObject(const TKyObject* object) {
  const int row = object ? second_.IndexOfObject(object) : -1;
  if (row < 0) return false;
  secondCurrent_ = row;
  return true;
}

// ---- Saving and copying ----

std::string TKyChooserModel::FirstListFileBytes() const {
  // The file is UTF-16 with the low byte first, opened by its byte order mark. Writing the bytes
  // one by one gives the same file whatever the machine's byte order.
  std::string bytes("\xFF\xFE", 2);
  auto put = [&bytes](char16_t c) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  };
  for (const TKyChooserItem& item : first_.Items()) {
    for (char16_t c : item.Text) put(c);
    put(u'\r');
    put(u'\n');
  }
  return bytes;
}

bool TKyChooserModel::SaveFirstListToFile(const std::string& fileName,
                                          std::string& errorText) const {
  return WriteFileSafely(fileName, FirstListFileBytes(), errorText);
}

std::u16string TKyChooserModel::FirstListClipboardText() const {
  std::u16string text;
  for (int i = 0; i < first_.Count(); ++i) {
    // Line ends go between rows here, while the file has one after its last row too.
    if (i > 0) text += u"\r\n";
    text += first_.Text(i);
  }
  return text;
}

std::pair<int, int> TKyChooserModel::ListWidths(int areaWidth, int spacerWidth,
                                                bool secondShown) {
  // A zero divisor is replaced for good, not just for this call, and keeps the division below
  // valid.
  if (SecondListWidthDivisor == 0) SecondListWidthDivisor = 2.0;
  if (!secondShown) return {areaWidth, 0};
  const int second =
      static_cast<int>(std::lround((areaWidth - spacerWidth) / SecondListWidthDivisor));
  // The first list takes what is left, so rounding leaves no gap: an area of 411 with a spacer of
  // 10 and divisor 2 gives 201 for the second and 200 for the first.
  return {std::max(0, areaWidth - spacerWidth - second), second};
}

std::u16string KyChooserHelpText(std::string_view section) {
  std::u16string text;
  for (int piece = 1; piece <= 6; ++piece) {
    if (piece > 1) text += u"\n";
    // Together with the break above, this leaves an empty line before the fourth piece.
    if (piece == 4) text += u"\n";
    text += GetMsgText(section, "KYS_Msg_EnablesSearchList:" + std::to_string(piece));
  }
  return text;
}

}  // namespace ky
