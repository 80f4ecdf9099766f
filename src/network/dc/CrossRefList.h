// TCrossRefList: pairs of an original DC bus number and the number given to it while a
// foreign-format writer needs other numbers; the multi-terminal DC records keep one while an
// export runs and give every bus its number back through it afterwards.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace ky {

struct TCrossRef {
  std::int32_t Original = 0;
  std::int32_t New = 0;
};

class TCrossRefList {
 public:
  void Add(std::int32_t original, std::int32_t number) { items_.push_back({original, number}); }
  int Count() const { return static_cast<int>(items_.size()); }
  const std::vector<TCrossRef>& Items() const { return items_; }

  // The new number of the first entry whose original is the key; none when no entry has it.
  std::optional<std::int32_t> NewFromOriginal(std::int32_t original) const;
  // The original of the first entry whose new number is the key; none when no entry has it.
  std::optional<std::int32_t> OriginalFromNew(std::int32_t number) const;

 private:
  std::vector<TCrossRef> items_;
};

}  // namespace ky
