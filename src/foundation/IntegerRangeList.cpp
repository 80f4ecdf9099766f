#include "foundation/IntegerRangeList.h"

#include <algorithm>
#include <charconv>
#include <ostream>
#include <vector>

namespace ky {

namespace {

int Sign(int64_t d) { return (d > 0) - (d < 0); }

// Every non-overlapping Pattern (two characters) replaced by Replacement, left to right
// in one pass; the replacement is not scanned again.
std::string ReplaceAll(std::string_view text, std::string_view pattern, char replacement) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    if (text.compare(i, pattern.size(), pattern) == 0) {
      out += replacement;
      i += pattern.size();
    } else {
      out += text[i++];
    }
  }
  return out;
}

// A piece of a range text: a non-negative decimal integer with blanks or control
// characters around it.
bool ReadNumber(std::string_view piece, int32_t& value) {
  while (!piece.empty() && static_cast<unsigned char>(piece.front()) <= ' ') piece.remove_prefix(1);
  while (!piece.empty() && static_cast<unsigned char>(piece.back()) <= ' ') piece.remove_suffix(1);
  if (piece.empty() || piece.front() < '0' || piece.front() > '9') return false;
  const auto r = std::from_chars(piece.data(), piece.data() + piece.size(), value, 10);
  return r.ec == std::errc() && r.ptr == piece.data() + piece.size();
}

// Reads the ranges of Text in their written order; false at the first bad piece.
bool ReadRanges(std::string_view text, std::vector<TIntegerRange>& ranges) {
  const std::string s = ReplaceAll(ReplaceAll(text, ",-", '-'), "-,", '-');
  std::string_view rest = s;
  while (!rest.empty()) {
    const size_t comma = rest.find(',');
    // Only the '-' before the comma belongs to this piece; looking no further keeps the
    // scan linear in the length of the text.
    const std::string_view head = comma == std::string_view::npos ? rest : rest.substr(0, comma);
    const size_t dash = head.find('-');
    TIntegerRange range;
    if (dash != std::string_view::npos) {
      if (!ReadNumber(head.substr(0, dash), range.Low) || !ReadNumber(head.substr(dash + 1), range.High))
        return false;
    } else {
      if (!ReadNumber(head, range.Low)) return false;
      range.High = range.Low;
    }
    ranges.push_back(range);
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
  }
  return true;
}

// Merges overlapping and touching neighbours of sorted ranges in one pass.
template <class Vec, class Get>
void MergeSorted(Vec& ranges, Get get) {
  if (ranges.size() < 2) return;
  size_t w = 0;
  for (size_t r = 1; r < ranges.size(); ++r) {
    TIntegerRange& cur = get(ranges[w]);
    const TIntegerRange& next = get(ranges[r]);
    if (int64_t{next.Low} <= int64_t{cur.High} + 1) {
      cur.High = std::max(cur.High, next.High);
    } else {
      ++w;
      if (w != r) std::swap(ranges[w], ranges[r]);
    }
  }
  ranges.resize(w + 1);
}

}  // namespace

std::string TIntegerRange::RangeText() const {
  return Low == High ? std::to_string(Low) : std::to_string(Low) + "-" + std::to_string(High);
}

int CompareRanges(const TIntegerRange* a, const TIntegerRange* b) {
  if (a->Low != b->Low) return Sign(int64_t{a->Low} - b->Low);
  return Sign(int64_t{a->High} - b->High);
}

int CompareRangeToValue(const TIntegerRange* key, const TIntegerRange* item) {
  if (item->High < key->Low) return 1;
  if (key->High < item->Low) return -1;
  return 0;
}

TIntegerRangeList TIntegerRangeList::CreateFromText(std::string_view text, bool merge) {
  TIntegerRangeList list;
  list.ParseText(text, merge);
  return list;
}

bool TIntegerRangeList::ParseText(std::string_view text, bool merge) {
  std::vector<TIntegerRange> ranges;
  Valid = ReadRanges(text, ranges);
  if (!Valid) return false;
  if (merge) {
    // Merging the new ranges before they become items bounds the list by the number of
    // separate ranges, not by the length of the text ("1,1,1,...").
    std::sort(ranges.begin(), ranges.end(),
              [](const TIntegerRange& a, const TIntegerRange& b) { return CompareRanges(&a, &b) < 0; });
    MergeSorted(ranges, [](TIntegerRange& r) -> TIntegerRange& { return r; });
  }
  FItems.reserve(FItems.size() + ranges.size());
  for (const TIntegerRange& r : ranges) Add(std::make_unique<TIntegerRange>(r));
  Sort();
  if (merge) Merge();
  return true;
}

bool TIntegerRangeList::AddText(std::string_view text, bool merge) {
  TIntegerRangeList scratch = CreateFromText(text, merge);
  Valid = scratch.Valid;
  if (Valid && !scratch.Empty()) {
    // Equal to adding each range with sorting and merging, in one sort and one merge.
    for (auto& item : scratch.FItems) Add(std::move(item));
    Sort();
    Merge();
  }
  return Valid;
}

std::string TIntegerRangeList::ToText() const {
  std::string text;
  for (const auto& r : FItems) {
    if (!text.empty()) text += ',';
    text += r->RangeText();
  }
  return text;
}

void TIntegerRangeList::AddRange(int32_t low, int32_t high, bool sortAndMerge) {
  Add(std::make_unique<TIntegerRange>(low, high));
  if (sortAndMerge) {
    Sort();
    Merge();
  }
}

void TIntegerRangeList::RemoveRange(int32_t low, int32_t high) {
  Sort();
  Merge();
  if (low > high) return;
  std::vector<std::unique_ptr<TIntegerRange>> kept;
  kept.reserve(FItems.size() + 1);
  for (auto& item : FItems) {
    TIntegerRange& r = *item;
    if (r.High < low || r.Low > high) {
      kept.push_back(std::move(item));  // untouched (a reversed range falls here or below)
    } else if (r.Low >= low && r.High <= high) {
      // wholly inside: dropped
    } else if (r.Low < low && r.High > high) {
      kept.push_back(std::make_unique<TIntegerRange>(r.Low, low - 1));
      r.Low = high + 1;
      kept.push_back(std::move(item));
    } else if (r.Low < low) {
      r.High = low - 1;
      kept.push_back(std::move(item));
    } else {
      r.Low = high + 1;
      kept.push_back(std::move(item));
    }
  }
  FItems = std::move(kept);
}

int TIntegerRangeList::IndexOfValue(int32_t value) const {
  const TIntegerRange key(value, value);
  return IndexOfSorted(&key, CompareRangeToValue);
}

TFindResult TIntegerRangeList::FindValue(int32_t value) const {
  const TIntegerRange key(value, value);
  TFindResult result = FindPosition(&key, CompareRangeToValue);
  // Not found: the insertion position counts the ranges below Value.
  if (!result.Found) result.Index -= 1;
  return result;
}

void TIntegerRangeList::Merge() {
  MergeSorted(FItems, [](std::unique_ptr<TIntegerRange>& r) -> TIntegerRange& { return *r; });
}

void TIntegerRangeList::Sort() { HeapSort(CompareRanges); }

void TIntegerRangeList::Assign(const TIntegerRangeList& other) {
  if (&other == this) return;
  ClearAndFree();
  FItems.reserve(other.FItems.size());
  for (const auto& r : other.FItems) Add(std::make_unique<TIntegerRange>(*r));
}

int32_t TIntegerRangeList::FirstValue() const { return Empty() ? -1 : First()->Low; }

int32_t TIntegerRangeList::LastValue() const { return Empty() ? -1 : Last()->High; }

int64_t TIntegerRangeList::ValueCount() const {
  int64_t count = 0;
  for (const auto& r : FItems)
    if (r->High >= r->Low) count += int64_t{r->High} - r->Low + 1;
  return count;
}

void TIntegerRangeList::WriteLines(std::ostream& text) const {
  for (const auto& r : FItems) text << r->RangeText() << '\n';
}

}  // namespace ky
