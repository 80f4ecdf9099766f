// The program's list of cross-compound generator ID pairs and its stored text.
#include "case/tools/CrossCompoundIDs.h"

#include "foundation/KyRegistry.h"
#include "foundation/StringClass.h"

namespace ky {

namespace {

constexpr const char* kValueName = "CROSS_COMPOUND_IDS";

// The environment options' key, where the program's options keep the list too: one value,
// whichever writes it last.
std::string ListKey() { return TKyRegistry::JoinKey(KyRegistryRootKey, "Environment"); }

}  // namespace

TCrossCompoundID::TCrossCompoundID(std::string_view a, std::string_view b) {
  const std::string_view ta = TrimBlankView(a);
  const std::string_view tb = TrimBlankView(b);
  const std::string_view smaller = tb < ta ? tb : ta;
  const std::string_view larger = tb < ta ? ta : tb;
  first_ = smaller.empty() ? ' ' : smaller[0];
  second_ = larger.empty() ? ' ' : larger[0];
}

std::string TCrossCompoundID::Text() const { return std::string(1, first_) + " & " + std::string(1, second_); }

std::string TCrossCompoundIDList::PairText(std::string_view a, std::string_view b) {
  if (TrimBlankView(a).empty() || TrimBlankView(b).empty()) return {};
  return TCrossCompoundID(a, b).Text();
}

const TCrossCompoundID* TCrossCompoundIDList::GetItem(int index) const {
  return index >= 0 && index < Count() ? items_[static_cast<std::size_t>(index)].get() : nullptr;
}

const TCrossCompoundID* TCrossCompoundIDList::FindByText(std::string_view pairText) const {
  for (const auto& item : items_)
    if (item->Text() == pairText) return item.get();
  return nullptr;
}

int TCrossCompoundIDList::AddPair(std::string_view a, std::string_view b, std::string& pairText) {
  pairText = PairText(a, b);
  if (pairText.empty() || FindByText(pairText)) return -1;
  items_.push_back(std::make_unique<TCrossCompoundID>(a, b));
  return Count() - 1;
}

bool TCrossCompoundIDList::DeleteByText(std::string_view pairText) {
  for (auto it = items_.begin(); it != items_.end(); ++it)
    if ((*it)->Text() == pairText) {
      items_.erase(it);
      return true;
    }
  return false;
}

std::vector<const TCrossCompoundID*> TCrossCompoundIDList::PairsStartingWith(std::string_view generatorID) const {
  std::vector<const TCrossCompoundID*> out;
  const std::string_view id = TrimBlankView(generatorID);
  if (id.size() != 1) return out;
  for (const auto& item : items_)
    if (item->First() == id[0]) out.push_back(item.get());
  return out;
}

std::string TCrossCompoundIDList::StoredText() const {
  std::string text;
  for (const auto& item : items_) text += std::string(1, item->First()) + "_" + std::string(1, item->Second()) + "&";
  return text + "@";
}

void TCrossCompoundIDList::ReadStoredText(std::string_view text) {
  items_.clear();
  const std::size_t end = text.find('@');
  if (end != std::string_view::npos) text = text.substr(0, end);
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t amp = text.find('&', start);
    if (amp == std::string_view::npos) amp = text.size();
    const std::string_view pair = text.substr(start, amp - start);
    if (pair.size() == 3 && pair[1] == '_') {
      std::string ignored;
      AddPair(pair.substr(0, 1), pair.substr(2, 1), ignored);
    }
    start = amp + 1;
  }
}

void TCrossCompoundIDList::LoadFromSettings(const TKyRegistry& registry) {
  ReadStoredText(registry.ReadString(ListKey(), kValueName, "@"));
}

bool TCrossCompoundIDList::SaveToSettings(TKyRegistry& registry) const {
  return registry.WriteString(ListKey(), kValueName, StoredText());
}

TCrossCompoundIDList& CrossCompoundIDs() {
  static TCrossCompoundIDList list;
  return list;
}

}  // namespace ky
