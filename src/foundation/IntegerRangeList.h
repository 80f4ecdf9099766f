// Sets of integers written as range texts such as "1-5,7": the bus, area and zone number
// entries of dialogs, range conditions of filters, and the selected rows of the message
// log and of choosers. The list holds ranges, never single values, so a text such as
// "1-2000000000" costs one item.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

#include "foundation/DataList.h"

namespace ky {

// Low..High; a single value has Low = High. A range written larger number first ("5-3")
// is kept as written and holds no value.
struct TIntegerRange {
  TIntegerRange() = default;
  TIntegerRange(int32_t low, int32_t high) : Low(low), High(high) {}
  int32_t Low = 0;
  int32_t High = 0;

  // "7" for a single value, "1-5" otherwise.
  std::string RangeText() const;
};

// By Low, then by High (signs only, no overflow).
int CompareRanges(const TIntegerRange* a, const TIntegerRange* b);
// 1 when Item lies wholly below Key, -1 when wholly above, 0 when the two overlap.
int CompareRangeToValue(const TIntegerRange* key, const TIntegerRange* item);

// A list of ranges. After sorting and merging the ranges are in ascending order and none
// overlaps or touches another; the searches by value need that order.
class TIntegerRangeList : public TDataList<TIntegerRange> {
 public:
  TIntegerRangeList() = default;

  // New list read from Text by ParseText; Valid is its result.
  static TIntegerRangeList CreateFromText(std::string_view text, bool merge);

  // Whether the last range text given to the list could be read.
  bool Valid = false;

  // Reads a range text: numbers and Low-High pairs separated by commas, blanks around
  // them allowed; ",-" and "-," count as "-". On success the ranges are added, the list
  // is sorted and, with Merge, merged. A text with a piece that is not a non-negative
  // decimal integer is refused as a whole: the list keeps what it held. Sets Valid.
  bool ParseText(std::string_view text, bool merge);
  // Reads Text into a separate list; when it reads, its ranges are added and the list is
  // sorted and merged. Sets and returns Valid.
  bool AddText(std::string_view text, bool merge);
  // The ranges' texts joined with ","; empty for an empty list.
  std::string ToText() const;
  // Appends Low..High; with SortAndMerge the list is then sorted and merged.
  void AddRange(int32_t low, int32_t high, bool sortAndMerge);
  // Sorts and merges the list, then takes every value Low..High out of it, splitting a
  // range that holds both ends. Nothing more when Low > High.
  void RemoveRange(int32_t low, int32_t high);
  // Index of the range that holds Value; -1 when none.
  int IndexOfValue(int32_t value) const;
  // Found with the index of the range that holds Value; otherwise Found false with the
  // index of the last range lying wholly below Value (-1 when none).
  TFindResult FindValue(int32_t value) const;
  // Joins overlapping and touching neighbours of a sorted list.
  void Merge();
  // Sorts the ranges by CompareRanges.
  void Sort();
  // Replaces the ranges by copies of Other's; Valid is not copied.
  void Assign(const TIntegerRangeList& other);
  // Low of the first range, High of the last; -1 for an empty list.
  int32_t FirstValue() const;
  int32_t LastValue() const;
  // Number of values held (a range written larger number first counts none).
  int64_t ValueCount() const;
  // One line (ending '\n') per range with its RangeText.
  void WriteLines(std::ostream& text) const;
};

}  // namespace ky
