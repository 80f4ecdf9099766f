#include "ui/FormDefaultStyles.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "foundation/KyRegistry.h"
#include "foundation/NumberFormat.h"
#include "foundation/TextToNumber.h"
#include "ui/MessageSink.h"

namespace ky {

std::atomic<bool> FreeFloatingWindows{false};

std::string WindowModeCaption(int mode) {
  switch (mode) {
    case KyWindowModeFloatingOnTop: return "Free-Floating on Top";
    case KyWindowModeFloating: return "Free-Floating";
    case KyWindowModeInContainer: return "In Container Window";
    default: return {};
  }
}

// ---- TRootDialogNonKyFormDefaultStyle ----

namespace {

// A field of the stored text as an integer: blanks at its start are skipped, anything else
// that is not part of the number makes it unreadable.
std::optional<std::int32_t> FieldNumber(std::string_view field) {
  while (!field.empty() && (field.front() == ' ' || field.front() == '\t')) field.remove_prefix(1);
  if (!field.empty() && field.front() == '+') field.remove_prefix(1);
  std::int32_t value = 0;
  const char* last = field.data() + field.size();
  const auto result = std::from_chars(field.data(), last, value);
  if (field.empty() || result.ec != std::errc() || result.ptr != last) return std::nullopt;
  return value;
}

std::vector<std::string_view> SplitFields(std::string_view text) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  while (true) {
    const std::size_t colon = text.find(':', start);
    if (colon == std::string_view::npos) {
      fields.push_back(text.substr(start));
      return fields;
    }
    fields.push_back(text.substr(start, colon - start));
    start = colon + 1;
  }
}

}  // namespace

std::string TRootDialogNonKyFormDefaultStyle::ToText() const {
  const auto part = [](bool stored, std::int32_t value) {
    return stored ? std::to_string(value) : std::string("-1");
  };
  return part(HasWindowMode, WindowMode) + ':' + part(HasTransparency, TransparencyOn ? 1 : 0) +
         ':' + part(HasTransparency, AlphaValue) + ':' + part(HasPlacement, Width) + ':' +
         part(HasPlacement, Height) + ':' + part(HasPlacement, Left) + ':' +
         part(HasPlacement, Top);
}

// Field 1 stores a mode when it is 1 to 3. Fields 2 and 3 (both present and neither -1) store
// a transparency when the switch is 0 or more, on when above 0, with the alpha value when it
// is 0 to 255 and 128 otherwise. Fields 4 to 7 (all present, width and height not -1) store a
// placement when width and height are above 0. An unreadable field stores nothing of its part.
TRootDialogNonKyFormDefaultStyle TRootDialogNonKyFormDefaultStyle::FromText(std::string_view text) {
  TRootDialogNonKyFormDefaultStyle style;
  const std::vector<std::string_view> fields = SplitFields(text);
  const std::size_t count = fields.size();

  if (count >= 1) {
    const auto mode = FieldNumber(fields[0]);
    if (mode && *mode >= KyWindowModeFloatingOnTop && *mode <= KyWindowModeInContainer) {
      style.HasWindowMode = true;
      style.WindowMode = static_cast<std::uint8_t>(*mode);
    }
  }
  if (count >= 3) {
    const auto on = FieldNumber(fields[1]);
    const auto alpha = FieldNumber(fields[2]);
    if (on && alpha && *on != -1 && *alpha != -1 && *on >= 0) {
      style.HasTransparency = true;
      style.TransparencyOn = *on > 0;
      style.AlphaValue = (*alpha >= 0 && *alpha <= 255) ? static_cast<std::uint8_t>(*alpha) : 128;
    }
  }
  if (count >= 7) {
    const auto width = FieldNumber(fields[3]);
    const auto height = FieldNumber(fields[4]);
    const auto left = FieldNumber(fields[5]);
    const auto top = FieldNumber(fields[6]);
    if (width && height && left && top && *width > 0 && *height > 0) {
      style.HasPlacement = true;
      style.Width = *width;
      style.Height = *height;
      style.Left = *left;
      style.Top = *top;
    }
  }
  return style;
}

// ---- TRootDialogNonKyFormDefaultStyleList ----

bool TRootDialogNonKyFormDefaultStyleList::NoCaseLess::operator()(std::string_view a,
                                                                   std::string_view b) const {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    const auto lower = [](char c) {
      return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    };
    return static_cast<unsigned char>(lower(x)) < static_cast<unsigned char>(lower(y));
  });
}

const TRootDialogNonKyFormDefaultStyle* TRootDialogNonKyFormDefaultStyleList::Find(
    std::string_view className) const {
  const auto it = styles_.find(className);
  return it == styles_.end() ? nullptr : &it->second;
}

TRootDialogNonKyFormDefaultStyle& TRootDialogNonKyFormDefaultStyleList::Ensure(
    std::string_view className) {
  auto it = styles_.find(className);
  if (it == styles_.end()) it = styles_.emplace(std::string(className), TRootDialogNonKyFormDefaultStyle{}).first;
  return it->second;
}

void TRootDialogNonKyFormDefaultStyleList::SetClassWindowMode(std::string_view className,
                                                              int mode) {
  if (mode < KyWindowModeFloatingOnTop || mode > KyWindowModeInContainer) return;
  TRootDialogNonKyFormDefaultStyle& style = Ensure(className);
  style.HasWindowMode = true;
  style.WindowMode = static_cast<std::uint8_t>(mode);
}

void TRootDialogNonKyFormDefaultStyleList::SetClassTransparency(std::string_view className,
                                                                bool on, std::uint8_t alpha) {
  TRootDialogNonKyFormDefaultStyle& style = Ensure(className);
  style.HasTransparency = true;
  style.TransparencyOn = on;
  style.AlphaValue = alpha;
}

void TRootDialogNonKyFormDefaultStyleList::StoreClassPlacement(std::string_view className,
                                                               std::int32_t width,
                                                               std::int32_t height,
                                                               std::int32_t left,
                                                               std::int32_t top) {
  TRootDialogNonKyFormDefaultStyle& style = Ensure(className);
  style.HasPlacement = true;
  style.Width = width;
  style.Height = height;
  style.Left = left;
  style.Top = top;
}

void TRootDialogNonKyFormDefaultStyleList::RemoveAllTransparency() {
  if (removeAllTransparencyHandler_) removeAllTransparencyHandler_();
  for (auto& entry : styles_) {
    entry.second.HasTransparency = false;
    entry.second.TransparencyOn = false;
    entry.second.AlphaValue = 255;
  }
}

void TRootDialogNonKyFormDefaultStyleList::ClearAll() {
  RemoveAllTransparency();
  styles_.clear();
}

void TRootDialogNonKyFormDefaultStyleList::Load(const TKyRegistry& registry,
                                                const std::string& baseKey) {
  ClearAll();
  const std::string key = TKyRegistry::JoinKey(baseKey, KyFormSettingsKeyName);
  for (const std::string& name : registry.GetValueNames(key)) {
    const std::optional<std::string> text = registry.TryReadString(key, name);
    if (!text) continue;
    styles_[name] = TRootDialogNonKyFormDefaultStyle::FromText(*text);
  }
}

std::string TRootDialogNonKyFormDefaultStyleList::Save(TKyRegistry& registry,
                                                       const std::string& baseKey) const {
  const std::string key = TKyRegistry::JoinKey(baseKey, KyFormSettingsKeyName);
  registry.BeginUpdate();
  registry.DeleteKey(key);
  registry.CreateKey(key);
  for (const auto& [name, style] : styles_) {
    if (style.StoresAnything()) registry.WriteString(key, name, style.ToText());
  }
  return registry.EndUpdate();
}

void TRootDialogNonKyFormDefaultStyleList::SetRemoveAllTransparencyHandler(
    std::function<void()> handler) {
  removeAllTransparencyHandler_ = std::move(handler);
}

TRootDialogNonKyFormDefaultStyleList& FormDefaultStyles() {
  static TRootDialogNonKyFormDefaultStyleList list;
  return list;
}

void LoadFormSettings(const std::string& baseKey) { FormDefaultStyles().Load(KyRegistry(), baseKey); }

std::string SaveFormSettings(const std::string& baseKey) {
  return FormDefaultStyles().Save(KyRegistry(), baseKey);
}

void ResetFormSettings(bool showMessage) {
  FormDefaultStyles().ClearAll();
  if (!showMessage) return;
  KyMessageDlg(u"All dialog default settings (position, size, container/floating mode, "
               u"etc...)  have been reset to the factory defaults.\r\n"
               u"For presently opened dialogs, this change will not take effect until dialog "
               u"is closed and reopened.",
               KyDlgInformation, KyBtnOK, 0, KyResultOK, false);
}

// ---- Rules ----

TKyRect KeepRectOnScreen(const TKyRect& form, const TKyRect& area) {
  TKyRect result = form;
  if (result.Left > area.Right() - result.Width / 2) result.Left = area.Right() - result.Width / 2;
  if (result.Left < area.Left) result.Left = area.Left;
  if (result.Top > area.Bottom() - result.Height / 2) result.Top = area.Bottom() - result.Height / 2;
  if (result.Top < area.Top) result.Top = area.Top;
  return result;
}

bool ApplyStoredPlacement(const TRootDialogNonKyFormDefaultStyle* style, TKyFormBorder border,
                          TKyRect& rect) {
  if (style == nullptr || !style->HasPlacement) return false;
  if (border == TKyFormBorder::Sizeable) {
    rect.Width = style->Width;
    rect.Height = style->Height;
  }
  if (border != TKyFormBorder::None) {
    rect.Left = style->Left;
    rect.Top = style->Top;
  }
  return true;
}

std::uint8_t TransparencyAlphaFor(bool on, std::uint8_t alpha) {
  return (on && alpha == 255) ? 204 : alpha;
}

float TransparencyPercent(std::uint8_t alpha) {
  return static_cast<float>(alpha) * 100.0f / 255.0f;
}

std::string TransparencyPercentText(std::uint8_t alpha) {
  return FormatRealWithDecimals(0, 0, TransparencyPercent(alpha));
}

std::optional<std::uint8_t> AlphaFromPercentText(std::string_view text) {
  bool ok = false;
  const double percent = ShortStrToRealCheck(text, ok, 0.0);
  if (!ok || !std::isfinite(percent)) return std::nullopt;
  const double limited = std::clamp(percent, 0.0, 100.0);
  return static_cast<std::uint8_t>(std::lround(limited * 255.0 / 100.0));
}

bool UsesClassStyle(const TKyFormModeState& state) {
  if (state.IsSubDialog) return false;
  return state.TakesPartInWindowModes && !state.PopupParentIsOtherForm && !state.ShownModally &&
         !FreeFloatingWindows.load();
}

bool CanBeTransparent(const TKyFormModeState& state) {
  return !state.HasParent && !state.IsContainerChild && !state.ShownModally;
}

}  // namespace ky
