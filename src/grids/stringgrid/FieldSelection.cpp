// The export dialogs' choices (see FieldSelection.h).
#include "grids/stringgrid/FieldSelection.h"

#include <algorithm>

#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"

namespace ky {

// The caller's list is held by reference and must outlive this object. The copy in saved_ lets
// Cancel work before Save was ever pressed.
TKyFieldSelection::TKyFieldSelection(TSGFieldList& fields) : fields_(fields), saved_(fields) {}

int TKyFieldSelection::Add(const TSGFieldList& collected) {
  int added = 0;
  for (const TSGFieldTypeBusLoc& f : collected.Items()) {
    // The search covers what this call has already appended, so a field that occurs twice in
    // collected is added once.
    const bool present = std::any_of(fields_.Items().begin(), fields_.Items().end(),
                                     [&](const TSGFieldTypeBusLoc& g) { return g.Matches(f.FieldType, f.Location); });
    if (present) continue;
    fields_.Items().push_back(TSGFieldTypeBusLoc(f.FieldType, f.Location, -1, -1));
    ++added;
  }
  return added;
}

void TKyFieldSelection::Remove(const std::vector<int>& selected) {
  // The addresses are gathered before anything is erased, because erasing shifts the line numbers
  // in selected. Line numbers without a field are skipped.
  std::vector<TKyFieldAddress> gone;
  for (int s : selected)
    if (const TSGFieldTypeBusLoc* f = fields_.GetField(s)) gone.push_back(f->Address());
  std::erase_if(fields_.Items(), [&](const TSGFieldTypeBusLoc& f) {
    return std::find(gone.begin(), gone.end(), f.Address()) != gone.end();
  });
}

int TKyFieldSelection::MoveBlock(int first, int last, int index) {
  auto& items = fields_.Items();
  const int count = static_cast<int>(items.size());
  if (first < 0 || last < first || last >= count || index < 0 || index > count) return -1;
  if (index >= first && index <= last + 1) return -1;
  std::vector<TSGFieldTypeBusLoc> block(items.begin() + first, items.begin() + last + 1);
  items.erase(items.begin() + first, items.begin() + last + 1);
  const int at = index < first ? index : index - (last - first + 1);
  items.insert(items.begin() + at, block.begin(), block.end());
  return at;
}

namespace {
// Sorts its own copy, so the caller's order of selection is kept.
bool OneBlock(std::vector<int> selected, int& first, int& last) {
  std::sort(selected.begin(), selected.end());
  if (selected.empty()) return false;
  first = selected.front();
  last = selected.back();
  // For distinct lines the span equals the count only when there is no gap: 2, 3, 4 give 3 and 3,
  // while 2 and 4 give 3 against 2.
  return last - first + 1 == static_cast<int>(selected.size());
}
}  // namespace

bool TKyFieldSelection::MoveUp(std::vector<int>& selected) {
  int first = 0;
  int last = 0;
  if (!OneBlock(selected, first, last) || first == 0 || MoveBlock(first, last, first - 1) < 0) return false;
  // The selection follows the moved lines, so a repeated command moves the same fields on. On a
  // refusal it is left unchanged.
  for (int& s : selected) --s;
  return true;
}

bool TKyFieldSelection::MoveDown(std::vector<int>& selected) {
  int first = 0;
  int last = 0;
  if (!OneBlock(selected, first, last) || last + 1 >= fields_.Count() || MoveBlock(first, last, last + 2) < 0)
    return false;
  for (int& s : selected) ++s;
  return true;
}

TKyFieldSelection::TPanel TKyFieldSelection::Panel(const std::vector<int>& selected) const {
  TPanel panel;
  const TSGFieldTypeBusLoc* head = nullptr;
  for (int s : selected) {
    const TSGFieldTypeBusLoc* f = fields_.GetField(s);
    if (!f) continue;
    if (!head) {
      head = f;
      continue;
    }
    // Any negative width stands for the default, so two of them agree whatever their values; a
    // default beside a set width is mixed.
    if ((f->Width < 0) != (head->Width < 0) || (f->Width >= 0 && f->Width != head->Width)) panel.DigitsMixed = true;
    if ((f->Decimals < 0) != (head->Decimals < 0) || (f->Decimals >= 0 && f->Decimals != head->Decimals))
      panel.DecimalsMixed = true;
  }
  if (head) {
    if (!panel.DigitsMixed && head->Width >= 0) panel.Digits = std::to_string(head->Width);
    if (!panel.DecimalsMixed && head->Decimals >= 0) panel.Decimals = std::to_string(head->Decimals);
  }
  return panel;
}

void TKyFieldSelection::SetFormat(const std::vector<int>& selected, const std::string& text, bool digits) {
  const TPanel panel = Panel(selected);
  const std::string trimmed(TrimBlankView(text));
  // The panel shows mixed lines as an empty text; handed back untouched, it would otherwise reset
  // their differing formats.
  if (trimmed.empty() && (digits ? panel.DigitsMixed : panel.DecimalsMixed)) return;
  const std::optional<std::int32_t> value = WholeTextToInt(trimmed);
  // A negative number is treated like a text that is no number, while 0 is kept as a real setting.
  const int v = value && *value >= 0 ? *value : -1;
  for (int s : selected)
    if (TSGFieldTypeBusLoc* f = fields_.GetField(s)) (digits ? f->Width : f->Decimals) = v;
}

void TKyFieldSelection::SetDigitsText(const std::vector<int>& selected, const std::string& text) {
  SetFormat(selected, text, true);
}

void TKyFieldSelection::SetDecimalsText(const std::vector<int>& selected, const std::string& text) {
  SetFormat(selected, text, false);
}

// ---------------------------------------------------------------------------------------

TKySubDataSelection::TKySubDataSelection(std::vector<std::string>& chosen, std::vector<std::string> offered)
    : chosen_(chosen), saved_(chosen), offered_(std::move(offered)) {
  // Sorted once here, so that Available only has to filter.
  std::sort(offered_.begin(), offered_.end());
}

std::vector<std::string> TKySubDataSelection::Available(bool excludeChosen) const {
  std::vector<std::string> out;
  for (const std::string& name : offered_)
    if (!excludeChosen || std::find(chosen_.begin(), chosen_.end(), name) == chosen_.end()) out.push_back(name);
  return out;
}

std::vector<std::string> TKySubDataSelection::Chosen() const {
  // Sorts a copy; the caller's list keeps the order in which the names were added.
  std::vector<std::string> out = chosen_;
  std::sort(out.begin(), out.end());
  return out;
}

void TKySubDataSelection::Add(const std::vector<std::string>& names) {
  for (const std::string& name : names)
    if (std::find(chosen_.begin(), chosen_.end(), name) == chosen_.end()) chosen_.push_back(name);
}

void TKySubDataSelection::Remove(const std::vector<std::string>& names) {
  std::erase_if(chosen_, [&](const std::string& n) { return std::find(names.begin(), names.end(), n) != names.end(); });
}

// ---------------------------------------------------------------------------------------

int KyFilterObjectChoice(TKyFilterObjectButton button, const std::string& comboText, std::string& filterName) {
  // Cleared first, so a name comes back only with UseFilter. Code 2 relies on this: its name alone
  // tells an advanced filter from the area/zone filter.
  filterName.clear();
  switch (button) {
    case TKyFilterObjectButton::UseSelected: return 1;
    case TKyFilterObjectButton::UseAreaZone: return 2;
    case TKyFilterObjectButton::UseFilter:
      filterName = std::string(TrimBlankView(comboText));
      // Code 2 with an empty name would be read back as the area/zone filter, so a blank combo
      // text gives 0.
      return filterName.empty() ? 0 : 2;
    case TKyFilterObjectButton::All: break;
  }
  return 0;
}

// Reverses KyFilterObjectChoice, except that UseFilter with a blank text was stored as 0 and comes
// back as All. Unknown codes are also All.
TKyFilterObjectButton KyFilterObjectButtonOf(int choice, const std::string& filterName) {
  switch (choice) {
    case 1: return TKyFilterObjectButton::UseSelected;
    case 2: return filterName.empty() ? TKyFilterObjectButton::UseAreaZone : TKyFilterObjectButton::UseFilter;
    default: return TKyFilterObjectButton::All;
  }
}

}  // namespace ky
