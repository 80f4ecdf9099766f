// The must-include list of the security-constrained OPF: the post-contingency limits that were
// binding in one solution (contingency name, element key and flow direction), carried to the
// next contingency analysis so that it keeps reporting them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ky {

class TKyObject;
class TKyStream;
class TPowerSystem;
struct TKyOPFCTGViolation;

// One binding post-contingency limit. The element is kept by its key: a branch by its two
// bus numbers and circuit, an interface by its name (the numbers 0).
struct TSCOPFMustInclude {
  std::string ContingencyName;
  // The violation category: 0 and 1 branch, 2 and 3 bus, 4 interface.
  std::uint8_t Category = 0;
  std::int32_t Key1 = 0;
  std::int32_t Key2 = 0;
  std::int32_t Key3 = 0;  // reserved, 0
  std::string KeyText;
  // +1 or -1: the direction of a branch's flow; 0 otherwise.
  std::int8_t Direction = 0;
  double Reserved[2] = {0, 0};

  // The case element the key names (null when none).
  TKyObject* FindElement(TPowerSystem& ps) const;
};

class TSCOPFMustIncludeList {
 public:
  TSCOPFMustIncludeList() { Clear(); }

  int Count() const { return static_cast<int>(entries_.size()); }
  const TSCOPFMustInclude& Entry(int i) const { return *entries_[static_cast<std::size_t>(i)]; }

  void Clear();
  // The included candidates (with OnlyPriced: those with a marginal cost) become the entries.
  void BuildFromViolations(const std::vector<std::unique_ptr<TKyOPFCTGViolation>>& list, bool onlyPriced);
  // Whether the list holds the element for the contingency; a branch matches with its buses
  // in either order. Direction receives the entry's.
  bool IsMustInclude(const std::string& contingencyName, const TKyObject* element, int& direction);
  // Drops the entries of the contingency (every entry with a contingency name when empty).
  void RemoveContingency(const std::string& contingencyName, bool anyContingency);

  // The binary form: the index of the last question, the count, then each entry.
  bool SaveToStream(TKyStream& stream) const;
  // False with the reason when the data ends early or a count is out of range.
  bool LoadFromStream(TKyStream& stream, std::string* errorText);

 private:
  std::vector<std::unique_ptr<TSCOPFMustInclude>> entries_;
  // The entries of the contingency asked last.
  std::vector<std::int32_t> index_;
  std::string lastName_;
};

}  // namespace ky
