/*
 * Converts shortcut texts and key presses into 16-bit key values, keeps the table that binds those
 * values to actions, and runs the action bound to a key. A press becomes a value through
 * FunctionKeyShortCut or CharacterKeyShortCut, and RunShortCutAction looks it up in the table that
 * KyShortCuts returns. Load and Save name each settings subkey with the text form of its key, so
 * ShortCutToText and TextToShortCut have to agree with each other. NextRotation only picks a key;
 * running it is left to the caller.
 */
#include "app/shell/ShortCuts.h"

#include <algorithm>
#include <filesystem>

#include "files/AuxFileLoader.h"
#include "foundation/CaptionLookup.h"
#include "foundation/KyRegistry.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

namespace fs = std::filesystem;

std::string ShortCutsUpper(std::string_view text) { return AsciiUpperText(TrimBlankView(text)); }

std::string SettingsKey() { return TKyRegistry::JoinKey(KyRegistryRootKey, "KeyboardShortCuts"); }

std::u16string Msg(const char* key) { return GetMsgText("MainForm", key); }

void ShortCutsTell(const std::u16string& text) { KyMessageDlg(text, KyDlgInformation, KyBtnOK, 0, KyResultOK, false); }

}  // namespace

namespace {

bool IsCharacterKey(int code) { return (code >= KyKeyA && code <= KyKeyZ) || (code >= KyKey0 && code <= KyKey9); }

}  // namespace

// The modifiers are written in the fixed order Shift, Ctrl, Alt. For 0x6074 the low byte is 0x74 =
// 116, giving 116 - 112 + 1 = 5 and the text "Shift+Ctrl+F5". Letter and digit codes equal their
// ASCII characters, so they are appended as they are.
std::string ShortCutToText(std::uint16_t key) {
  const int code = key & 0xFF;
  const bool function = code >= KyKeyF1 && code <= KyKeyF24;
  if (!function && !IsCharacterKey(code)) return {};
  std::string text;
  if (key & KyShortCutShift) text += "Shift+";
  if (key & KyShortCutCtrl) text += "Ctrl+";
  if (key & KyShortCutAlt) text += "Alt+";
  if (!function) return text + static_cast<char>(code);
  return text + "F" + std::to_string(code - KyKeyF1 + 1);
}

std::optional<std::uint16_t> TextToShortCut(std::string_view text) {
  std::string rest = ShortCutsUpper(text);
  rest.erase(std::remove(rest.begin(), rest.end(), ' '), rest.end());
  std::uint16_t modifiers = 0;
  // Prefixes are stripped until none matches, so they may come in any order and a repeated one
  // changes nothing. "ctrl + o" arrives here as "CTRL+O", leaves "O" and ends as 0x4000 | 0x4F =
  // 0x404F.
  for (;;) {
    const auto take = [&rest](std::string_view word) {
      if (rest.rfind(word, 0) != 0) return false;
      rest.erase(0, word.size());
      return true;
    };
    if (take("SHIFT+")) modifiers |= KyShortCutShift;
    else if (take("CTRL+")) modifiers |= KyShortCutCtrl;
    else if (take("ALT+")) modifiers |= KyShortCutAlt;
    else break;
  }
  // This test comes before the function keys, so a lone "F" is the letter.
  if (rest.size() == 1 && IsCharacterKey(static_cast<unsigned char>(rest[0])))
    return static_cast<std::uint16_t>(modifiers | static_cast<unsigned char>(rest[0]));
  if (rest.size() < 2 || rest.size() > 3 || rest[0] != 'F') return std::nullopt;
  int number = 0;
  for (std::size_t i = 1; i < rest.size(); ++i) {
    if (rest[i] < '0' || rest[i] > '9') return std::nullopt;
    number = number * 10 + (rest[i] - '0');
  }
  if (number < 1 || number > 24) return std::nullopt;
  return static_cast<std::uint16_t>(modifiers | (KyKeyF1 + number - 1));
}

std::optional<std::uint16_t> FunctionKeyShortCut(int functionKey, bool shift, bool ctrl, bool alt) {
  if (functionKey < 1 || functionKey > 24) return std::nullopt;
  if (functionKey == 1 && !shift && !ctrl && !alt) return std::nullopt;
  std::uint16_t key = static_cast<std::uint16_t>(KyKeyF1 + functionKey - 1);
  if (shift) key |= KyShortCutShift;
  if (ctrl) key |= KyShortCutCtrl;
  if (alt) key |= KyShortCutAlt;
  return key;
}

std::optional<std::uint16_t> CharacterKeyShortCut(char key, bool shift, bool ctrl, bool alt) {
  const int code = key >= 'a' && key <= 'z' ? key - 'a' + 'A' : static_cast<unsigned char>(key);
  if (!IsCharacterKey(code)) return std::nullopt;
  std::uint16_t value = static_cast<std::uint16_t>(code);
  if (shift) value |= KyShortCutShift;
  if (ctrl) value |= KyShortCutCtrl;
  if (alt) value |= KyShortCutAlt;
  return value;
}

// Only a missing argument gets a default; one stored as an empty text stays empty.
// RunDiagramShortCut reads 0 as the file, 2 as the mode, 3 to 6 as width, height, left and top, 7
// as the window state and 8 as the borderless choice.
std::string TKyShortCut::OnelineArgument(std::size_t index) const {
  static const char* const kDefaults[] = {"", "", "CLOSE", "80.0", "80.0", "10.0", "10.0", "NEW", "NO"};
  if (index < Arguments.size()) return Arguments[index];
  return index < std::size(kDefaults) ? kDefaults[index] : "";
}

// The pointer goes into the vector, so a later Set, Remove, Clear or Load can invalidate it.
TKyShortCut* TKyShortCutList::Find(std::uint16_t key) {
  for (TKyShortCut& item : items_)
    if (item.Key == key) return &item;
  return nullptr;
}

TKyShortCut& TKyShortCutList::Set(std::uint16_t key) {
  if (TKyShortCut* found = Find(key)) return *found;
  // No entry has this key at this point, so the insertion keeps the list ascending and free of
  // duplicates.
  const auto at = std::upper_bound(items_.begin(), items_.end(), key,
                                   [](std::uint16_t k, const TKyShortCut& item) { return k < item.Key; });
  TKyShortCut item;
  item.Key = key;
  return *items_.insert(at, std::move(item));
}

bool TKyShortCutList::Remove(std::uint16_t key) {
  const auto at = std::find_if(items_.begin(), items_.end(), [key](const TKyShortCut& item) { return item.Key == key; });
  if (at == items_.end()) return false;
  items_.erase(at);
  return true;
}

// The position is an index, not a key. The search takes at most n - 1 steps from it, so the entry
// at the position itself is not returned: with three diagram entries and position 0, successive
// calls give the keys at 1, 2, 0. When nothing is found the position stays.
std::optional<std::uint16_t> TKyShortCutList::NextRotation() {
  const std::size_t n = items_.size();
  if (n == 0) return std::nullopt;
  // Removing or loading entries can leave the position past the end; the walk then counts from the
  // first entry.
  const std::size_t start = rotationPosition_ < n ? rotationPosition_ : 0;
  for (std::size_t step = 1; step < n; ++step) {
    const std::size_t i = (start + step) % n;
    if (ShortCutsUpper(items_[i].ActionType) == "ONELINEVIEW") {
      rotationPosition_ = i;
      return items_[i].Key;
    }
  }
  return std::nullopt;
}

void TKyShortCutList::Save(TKyRegistry& registry) const {
  const std::string root = SettingsKey();
  registry.DeleteKey(root);
  registry.CreateKey(root);
  registry.WriteInteger(root, "ONELINEROTATIONTIMERDELAY", rotationDelay_);
  registry.WriteInteger(root, "ONELINEROTATIONTIMERENABLED", rotationEnabled_ ? 1 : 0);
  for (const TKyShortCut& item : items_) {
    const std::string key = TKyRegistry::JoinKey(root, ShortCutToText(item.Key));
    registry.CreateKey(key);
    registry.WriteString(key, "Type", item.ActionType);
    // Indexes are padded to the width of the last one, because Load orders the arguments by
    // sorting their names as text. Twelve arguments give ARG00 to ARG11; unpadded, ARG10 would
    // sort before ARG2. The test for an empty list keeps size() - 1 from wrapping round.
    const std::size_t digits = std::to_string(item.Arguments.empty() ? 0 : item.Arguments.size() - 1).size();
    for (std::size_t i = 0; i < item.Arguments.size(); ++i) {
      std::string index = std::to_string(i);
      index.insert(0, digits - index.size(), '0');
      registry.WriteString(key, "ARG" + index, item.Arguments[i]);
    }
  }
}

void TKyShortCutList::Load(const TKyRegistry& registry) {
  items_.clear();
  const std::string root = SettingsKey();
  // Without stored settings the table ends up empty, while the rotation values keep what they had.
  if (!registry.KeyExists(root)) return;
  SetRotationDelaySeconds(registry.TryReadInteger(root, "ONELINEROTATIONTIMERDELAY").value_or(30));
  rotationEnabled_ = registry.TryReadInteger(root, "ONELINEROTATIONTIMERENABLED").value_or(0) != 0;
  for (const std::string& name : registry.GetKeyNames(root)) {
    const std::string key = TKyRegistry::JoinKey(root, name);
    const std::optional<std::string> type = registry.TryReadString(key, "Type");
    if (!type) continue;
    std::vector<std::string> names = registry.GetValueNames(key);
    // An argument's index is its rank in this order, not the number in its name.
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return AsciiUpperText(a) < AsciiUpperText(b); });
    // A name that is no shortcut text keeps the key 0; one key holds one entry.
    TKyShortCut& item = Set(TextToShortCut(name).value_or(0));
    item.ActionType = *type;
    // Two names can mean one key, as "Shift+Ctrl+F5" and "Ctrl+Shift+F5" do. Set then returns the
    // entry already filled, and clearing it lets the later subkey replace the arguments instead of
    // adding to them.
    item.Arguments.clear();
    for (const std::string& value : names)
      if (AsciiUpperText(value).find("ARG") != std::string::npos)
        item.Arguments.push_back(registry.TryReadString(key, value).value_or(""));
  }
}

namespace {

// A placement percentage as a number; none (with the message) for a text that is not one.
std::optional<double> PlacementNumber(const std::string& text) {
  if (const std::optional<double> value = WholeTextToReal(TrimBlankView(text))) return value;
  ShortCutsTell(u"'" + UTF8ToWide(text) + u"' is not a valid floating point value");
  return std::nullopt;
}

// Opens, brings to the front or closes the diagram window of a diagram shortcut.
void RunDiagramShortCut(std::uint16_t key, const TKyShortCut& shortCut, const std::u16string& keyText,
                        IKyShortCutDiagrams* diagrams) {
  const std::string file = shortCut.OnelineArgument(0);
  const std::string mode = ShortCutsUpper(shortCut.OnelineArgument(2));
  // Only the first letter decides: B brings to the front, N opens a new window, any other text
  // closes. An empty mode sets none of the three and goes on to opening.
  const bool bringToFront = !mode.empty() && mode[0] == 'B';
  const bool newWindow = !mode.empty() && mode[0] == 'N';
  const bool close = !mode.empty() && !bringToFront && !newWindow;
  TKyShortCutPlacement placement;
  // Arguments 3 to 6 fill these in order. One unreadable number ends the action before any window
  // is touched.
  double* const sizes[4] = {&placement.Width, &placement.Height, &placement.Left, &placement.Top};
  for (std::size_t i = 0; i < 4; ++i) {
    const std::optional<double> value = PlacementNumber(shortCut.OnelineArgument(3 + i));
    if (!value) return;
    *sizes[i] = *value;
  }
  const std::string where = ShortCutsUpper(shortCut.OnelineArgument(7));
  placement.Embedded = where == "EMBED";
  placement.FullScreen = where == "FULL";
  placement.Maximised = where == "MAX";
  placement.Borderless = ShortCutsUpper(shortCut.OnelineArgument(8)) == "YES";
  if (placement.Embedded) {
    bool generated = false;
    const int hostWindow = diagrams ? diagrams->HostWindow(generated) : 0;
    if (hostWindow == 0) {
      ShortCutsTell(Msg("KYS_Msg_NoOnelineIsActiveToEmbedIn:1") + UTF8ToWide(file) + Msg("KYS_Msg_NoOnelineIsActiveToEmbedIn:2") +
           u"\n" + Msg("KYS_Msg_NoOnelineIsActiveToEmbedIn:3") + keyText + Msg("KYS_Msg_NoOnelineIsActiveToEmbedIn:4"));
      return;
    }
    if (generated) {
      ShortCutsTell(Msg("KYS_Msg_OnelinesNotEmbeddedInView"));
      return;
    }
  }
  if (file.empty()) return;
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) {
    ShortCutsTell(Msg("KYS_Msg_TheOnelineCanNotBeFound:1") + UTF8ToWide(file) + Msg("KYS_Msg_TheOnelineCanNotBeFound:2") +
         keyText + Msg("KYS_Msg_TheOnelineCanNotBeFound:3"));
    return;
  }
  if (!diagrams) return;
  if (close || bringToFront) {
    // A close takes only a window marked with this key, so pressing the key twice opens a diagram
    // of the case and then closes it, while a window of the file opened another way is left alone.
    int found = diagrams->Find(file, key);
    if (!found && bringToFront) {
      // A window of the file opened otherwise becomes the shortcut's.
      found = diagrams->Find(file, std::nullopt);
      if (found && diagrams->IsCaseOneline(found)) diagrams->MarkShortCut(found, key);
    }
    if (found && diagrams->IsCaseOneline(found)) {
      if (bringToFront) diagrams->Show(found, placement);
      else diagrams->Close(found);
      return;
    }
  }
  const int opened = diagrams->Open(file, newWindow, placement);
  if (!opened) return;
  // The mark is what lets the next press find this window by its key.
  diagrams->MarkShortCut(opened, key);
  diagrams->Show(opened, placement);
}

}  // namespace

TKyShortCutList& KyShortCuts() {
  static TKyShortCutList list;
  return list;
}

bool RunShortCutAction(std::uint16_t key, const TKyShortCutHost& host) {
  if (!host.Case) return false;
  const TKyShortCut* found = KyShortCuts().Find(key);
  if (!found) return false;
  const TKyShortCut shortCut = *found;  // the action may change the table
  const std::u16string keyText = UTF8ToWide(ShortCutToText(key));
  const std::string type = ShortCutsUpper(shortCut.ActionType);
  if (host.Log)
    host.Log->AddLine(u"Keyboard shortcut " + keyText + u": " + UTF8ToWide(type) + u" " + UTF8ToWide(shortCut.Argument(0)),
                      true);
  if (type == "ONELINEVIEW") {
    RunDiagramShortCut(key, shortCut, keyText, host.Diagrams);
    return true;
  }
  if (type == "SCRIPTEXEC") {
    const std::string file = shortCut.Argument(0);
    std::error_code ec;
    // The folder is read before it is changed so that it can be put back below; if reading fails,
    // kept is empty and nothing is put back.
    const fs::path kept = fs::current_path(ec);
    const fs::path folder = fs::path(file).parent_path();
    if (!folder.empty()) fs::current_path(folder, ec);
    if (fs::is_regular_file(file, ec)) {
      const bool create = ShortCutsUpper(shortCut.Argument(2)) == "YES";
      TKyGenericDataModel* model = host.Case;
      std::string error;
      if (!LoadAuxFileSection(file, model, error, shortCut.Argument(1), 3, host.Log, nullptr, create))
        ShortCutsTell(Msg("KYS_Msg_WhileLoadingTheAuxFileError:1") + Msg("KYS_Msg_WhileLoadingTheAuxFileError:2") +
             UTF8ToWide(error));
    } else {
      ShortCutsTell(Msg("KYS_Msg_TheAUXFileCanNotBeFound:1") + UTF8ToWide(file) + Msg("KYS_Msg_TheAUXFileCanNotBeFound:2") +
           keyText + Msg("KYS_Msg_TheAUXFileCanNotBeFound:3"));
    }
    if (!kept.empty()) fs::current_path(kept, ec);
  }
  // An unknown action type is logged, does nothing else and still counts as handled.
  return true;
}

}  // namespace ky
