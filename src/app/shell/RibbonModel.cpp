#include "app/shell/RibbonModel.h"

#include <algorithm>
#include <optional>

#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"

namespace ky {

// The tables built into the program (RibbonTables.cpp, made from resources/ribbon).
extern const char* const KyRibbonCommandsText;
extern const char* const KyRibbonLayoutText;

namespace {

std::vector<std::string> SplitText(std::string_view text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t at = text.find(separator, start);
    parts.emplace_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) break;
    start = at + 1;
  }
  return parts;
}

std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  for (std::string& line : SplitText(text, '\n')) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    lines.push_back(std::move(line));
  }
  return lines;
}

std::vector<std::string> NonEmpty(const std::string& list) {
  std::vector<std::string> parts;
  for (std::string& part : SplitText(list, ','))
    if (!part.empty()) parts.push_back(std::move(part));
  return parts;
}

bool KindOf(std::string_view word, TKyCommandKind& kind) {
  static const std::pair<std::string_view, TKyCommandKind> kKinds[] = {
      {"button", TKyCommandKind::Button}, {"check", TKyCommandKind::Check}, {"submenu", TKyCommandKind::SubMenu},
      {"combo", TKyCommandKind::Combo},   {"spin", TKyCommandKind::Spin},   {"color", TKyCommandKind::Color},
      {"list", TKyCommandKind::List},     {"text", TKyCommandKind::Text},   {"progress", TKyCommandKind::Progress}};
  for (const auto& [name, value] : kKinds)
    if (name == word) {
      kind = value;
      return true;
    }
  return false;
}

template <typename T>
const T* FindByName(const std::vector<T>& list, std::string_view name) {
  for (const T& entry : list)
    if (AsciiSameText(entry.Name, name)) return &entry;
  return nullptr;
}

}  // namespace

TKyRibbonData::TKyRibbonData(std::string_view commandsText, std::string_view layoutText) {
  int number = 0;
  for (const std::string& line : Lines(commandsText)) {
    ++number;
    const std::vector<std::string> cells = SplitText(line, '\t');
    TKyCommandData command;
    const std::optional<std::int32_t> visible = cells.size() == 7 ? WholeTextToInt(cells[3]) : std::nullopt;
    const std::optional<std::int32_t> help =
        cells.size() == 7 && !cells[4].empty() ? WholeTextToInt(cells[4]) : std::optional<std::int32_t>(0);
    if (cells.size() != 7 || cells[0].empty() || !KindOf(cells[1], command.Kind) || !visible || *visible < 0 ||
        *visible > 2 || !help || commandIndex_.count(AsciiUpperText(cells[0]))) {
      errors_.push_back("commands line " + std::to_string(number) + ": " + line);
      continue;
    }
    command.Name = cells[0];
    command.Category = cells[2];
    command.Visible = *visible;
    command.HelpContext = *help;
    command.Places = NonEmpty(cells[5]);
    command.Caption = UTF8ToWide(cells[6]);
    commandIndex_[AsciiUpperText(command.Name)] = commands_.size();
    commands_.push_back(std::move(command));
  }
  number = 0;
  for (const std::string& line : Lines(layoutText)) {
    ++number;
    const std::vector<std::string> cells = SplitText(line, '\t');
    if (cells.size() == 3 && cells[0] == "bar") {
      groups_.push_back({cells[1], UTF8ToWide(cells[2])});
    } else if (cells.size() == 5 && cells[0] == "tab" && cells[3].size() == 1) {
      tabs_.push_back({cells[1], UTF8ToWide(cells[2]), cells[3][0], NonEmpty(cells[4])});
    } else {
      errors_.push_back("layout line " + std::to_string(number) + ": " + line);
    }
  }
}

const TKyCommandData* TKyRibbonData::FindCommand(std::string_view name) const {
  const auto at = commandIndex_.find(AsciiUpperText(std::string(name)));
  return at == commandIndex_.end() ? nullptr : &commands_[at->second];
}

const TKyRibbonGroupData* TKyRibbonData::FindGroup(std::string_view name) const { return FindByName(groups_, name); }
const TKyRibbonTabData* TKyRibbonData::FindTab(std::string_view name) const { return FindByName(tabs_, name); }

std::vector<const TKyCommandData*> TKyRibbonData::ItemsOf(std::string_view place) const {
  std::vector<const TKyCommandData*> items;
  for (const TKyCommandData& command : commands_)
    for (const std::string& p : command.Places)
      if (AsciiSameText(p, place)) {
        items.push_back(&command);
        break;
      }
  return items;
}

std::vector<std::string> TKyRibbonData::Categories() const {
  std::vector<std::string> names;
  for (const TKyCommandData& command : commands_)
    if (std::none_of(names.begin(), names.end(), [&](const std::string& n) { return AsciiSameText(n, command.Category); }))
      names.push_back(command.Category);
  return names;
}

const TKyRibbonData& KyRibbonData() {
  static const TKyRibbonData data(KyRibbonCommandsText, KyRibbonLayoutText);
  return data;
}

// ---------------------------------------------------------------------------------------
// The model

TKyRibbonModel::TKyRibbonModel(const TKyRibbonData& data) : data_(data) {
  items_.reserve(data.Commands().size());
  for (const TKyCommandData& command : data.Commands()) {
    TItemState state;
    state.Visible = command.Visible;
    state.Caption = command.Caption;
    items_.push_back(std::move(state));
  }
  for (const std::string& name : data.Categories()) categories_[AsciiUpperText(name)] = TCategoryState();
  for (const TKyRibbonTabData& tab : data.Tabs()) tabs_[AsciiUpperText(tab.Name)] = true;
  for (const TKyRibbonGroupData& group : data.Groups()) bars_[AsciiUpperText(group.Name)] = true;
}

TKyRibbonModel::TItemState* TKyRibbonModel::Item(std::string_view name) {
  const TKyCommandData* command = data_.FindCommand(name);
  return command ? &items_[static_cast<std::size_t>(command - data_.Commands().data())] : nullptr;
}

const TKyRibbonModel::TItemState* TKyRibbonModel::Item(std::string_view name) const {
  return const_cast<TKyRibbonModel*>(this)->Item(name);
}

template <typename T>
void TKyRibbonModel::SetItemField(std::string_view name, T TItemState::*field, T value) {
  if (TItemState* item = Item(name); item && item->*field != value) {
    item->*field = std::move(value);
    Touch();
  }
}

void TKyRibbonModel::Enable(std::string_view name, bool enabled) { SetItemField(name, &TItemState::Enabled, enabled); }
void TKyRibbonModel::SetVisible(std::string_view name, int visible) { SetItemField(name, &TItemState::Visible, visible); }
void TKyRibbonModel::SetDown(std::string_view name, bool down) { SetItemField(name, &TItemState::Down, down); }
void TKyRibbonModel::SetCaption(std::string_view name, std::u16string caption) {
  SetItemField(name, &TItemState::Caption, std::move(caption));
}
void TKyRibbonModel::SetHint(std::string_view name, std::u16string hint) {
  SetItemField(name, &TItemState::Hint, std::move(hint));
}
void TKyRibbonModel::SetText(std::string_view name, std::u16string text) {
  SetItemField(name, &TItemState::Text, std::move(text));
}
void TKyRibbonModel::SetItemIndex(std::string_view name, int index) { SetItemField(name, &TItemState::ItemIndex, index); }

bool TKyRibbonModel::HasCategory(std::string_view name) const {
  return categories_.count(AsciiUpperText(std::string(name))) != 0;
}

const TKyRibbonModel::TCategoryState* TKyRibbonModel::Category(std::string_view name) const {
  const auto at = categories_.find(AsciiUpperText(std::string(name)));
  return at == categories_.end() ? nullptr : &at->second;
}

void TKyRibbonModel::SetCategoryVisibility(std::string_view name, bool visible, int itemsVisible) {
  const auto at = categories_.find(AsciiUpperText(std::string(name)));
  if (at == categories_.end()) return;
  at->second.ItemsVisible = itemsVisible;
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (AsciiSameText(data_.Commands()[i].Category, name)) items_[i].Visible = itemsVisible;
  at->second.Visible = visible;
  Touch();
}

void TKyRibbonModel::EnableCategory(std::string_view name, bool enabled) {
  if (!HasCategory(name)) return;
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (AsciiSameText(data_.Commands()[i].Category, name) && items_[i].Enabled != enabled) {
      items_[i].Enabled = enabled;
      Touch();
    }
}

void TKyRibbonModel::SetCategoryHint(std::string_view name, const std::u16string& hint) {
  if (!HasCategory(name)) return;
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (AsciiSameText(data_.Commands()[i].Category, name)) items_[i].Hint = hint;
  Touch();
}

void TKyRibbonModel::SetTabVisible(std::string_view name, bool visible) {
  const auto at = tabs_.find(AsciiUpperText(std::string(name)));
  if (at == tabs_.end() || at->second == visible) return;
  at->second = visible;
  Touch();
}

bool TKyRibbonModel::TabVisible(std::string_view name) const {
  const auto at = tabs_.find(AsciiUpperText(std::string(name)));
  return at != tabs_.end() && at->second;
}

void TKyRibbonModel::SetBarVisible(std::string_view name, bool visible) {
  const auto at = bars_.find(AsciiUpperText(std::string(name)));
  if (at == bars_.end() || at->second == visible) return;
  at->second = visible;
  Touch();
}

bool TKyRibbonModel::BarVisible(std::string_view name) const {
  const auto at = bars_.find(AsciiUpperText(std::string(name)));
  return at != bars_.end() && at->second;
}

void TKyRibbonModel::SetCustomizing(bool customizing) {
  if (customizing_ == customizing) return;
  customizing_ = customizing;
  Touch();
}

bool TKyRibbonModel::Shown(std::string_view name) const {
  const TItemState* item = Item(name);
  return item && (item->Visible == 2 || (item->Visible == 1 && customizing_));
}

namespace {

bool QuickAccessCommandOffered(const TKyRibbonModel& model, std::string_view name, int depth);

// Whether a place of a command is one the user sees (while the bars are customised): the
// application menu, the quick-access bar, a group of a shown tab, or a submenu so offered.
bool QuickAccessPlaceOffered(const TKyRibbonModel& model, std::string_view place, int depth) {
  if (AsciiSameText(place, "dxBarApplicationMenu1")) return true;
  const TKyRibbonData& data = model.Data();
  if (const TKyCommandData* submenu = data.FindCommand(place))
    return submenu->Kind == TKyCommandKind::SubMenu && QuickAccessCommandOffered(model, place, depth + 1);
  if (!data.FindGroup(place) || !model.BarVisible(place)) return false;
  if (AsciiSameText(place, "dxBarProgram")) return true;
  for (const TKyRibbonTabData& tab : data.Tabs())
    if (model.TabVisible(tab.Name))
      for (const std::string& group : tab.Groups)
        if (AsciiSameText(group, place)) return true;
  return false;
}

// A command the edition offers: not hidden by its set-up, in a place the user sees.
bool QuickAccessCommandOffered(const TKyRibbonModel& model, std::string_view name, int depth) {
  const TKyRibbonModel::TItemState* item = model.Item(name);
  const TKyCommandData* command = model.Data().FindCommand(name);
  if (!item || !command || item->Visible < 1 || depth > 8) return false;
  return std::any_of(command->Places.begin(), command->Places.end(),
                     [&](const std::string& place) { return QuickAccessPlaceOffered(model, place, depth); });
}

}  // namespace

std::vector<std::string> KyQuickAccessCandidates(const TKyRibbonModel& model) {
  std::vector<std::string> names;
  for (const TKyCommandData& command : model.Data().Commands()) {
    if (command.Kind != TKyCommandKind::Button && command.Kind != TKyCommandKind::Check) continue;
    if (QuickAccessCommandOffered(model, command.Name, 0)) names.push_back(command.Name);
  }
  return names;
}

std::vector<std::string> KyQuickAccessKept(const TKyRibbonModel& model, const std::vector<std::string>& names) {
  const std::vector<std::string> offered = KyQuickAccessCandidates(model);
  std::vector<std::string> kept;
  for (const std::string& name : names) {
    const auto at = std::find_if(offered.begin(), offered.end(), [&](const std::string& o) { return AsciiSameText(o, name); });
    if (at == offered.end()) continue;
    if (std::find(kept.begin(), kept.end(), *at) == kept.end()) kept.push_back(*at);
  }
  return kept;
}

}  // namespace ky
