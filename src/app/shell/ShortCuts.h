// The user's keyboard shortcuts: function keys bound to opening a diagram file or running a
// section of an auxiliary file. One table for the program, sorted by key, at most one entry
// per key, kept in the settings with the other options; a rotation walks through the diagram
// shortcuts. Bindings from settings and files run only on a user's key press (or the
// rotation the user switched on), and each run is logged.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ky {

class IKyLogSink;
class TKyGenericDataModel;
class TKyRegistry;

// The key in its 16-bit form: the key code in the low byte (F1 is 112 ... F24 135), 0x2000
// Shift, 0x4000 Ctrl, 0x8000 Alt.
inline constexpr std::uint16_t KyShortCutShift = 0x2000;
inline constexpr std::uint16_t KyShortCutCtrl = 0x4000;
inline constexpr std::uint16_t KyShortCutAlt = 0x8000;
inline constexpr int KyKeyF1 = 112;
inline constexpr int KyKeyF24 = 135;

// "Shift+Ctrl+F5"; empty for a value without a function key.
std::string ShortCutToText(std::uint16_t key);
// The value of such a text (any letter case, blanks ignored); none when it names no key.
std::optional<std::uint16_t> TextToShortCut(std::string_view text);
// The shortcut value of a function key press (key 1 to 24) with its modifiers; none for
// plain F1, which opens the help.
std::optional<std::uint16_t> FunctionKeyShortCut(int functionKey, bool shift, bool ctrl, bool alt);

struct TKyShortCut {
  std::uint16_t Key = 0;
  std::string ActionType;  // "ONELINEVIEW" or "SCRIPTEXEC", any letter case
  std::vector<std::string> Arguments;
  // The argument at an index; a missing one is empty.
  std::string Argument(std::size_t index) const { return index < Arguments.size() ? Arguments[index] : std::string(); }
  // A diagram shortcut's argument with the table's defaults.
  std::string OnelineArgument(std::size_t index) const;
};

class TKyShortCutList {
 public:
  const std::vector<TKyShortCut>& Items() const { return items_; }
  // The entry of a key; null when none.
  TKyShortCut* Find(std::uint16_t key);
  // The entry of the key, made (in key order) when there is none.
  TKyShortCut& Set(std::uint16_t key);
  bool Remove(std::uint16_t key);
  void Clear() { items_.clear(); }

  // The rotation through the diagram shortcuts.
  int RotationDelaySeconds() const { return rotationDelay_; }
  void SetRotationDelaySeconds(int seconds) { rotationDelay_ = seconds > 0 ? seconds : 30; }
  bool RotationEnabled() const { return rotationEnabled_; }
  void SetRotationEnabled(bool enabled) { rotationEnabled_ = enabled; }
  // The next diagram shortcut after the last shown, with wrap-around, never the last shown
  // itself; none when there is no other. The position moves to it.
  std::optional<std::uint16_t> NextRotation();
  std::size_t RotationPosition() const { return rotationPosition_; }

  // The settings form under the options' root: the key "KeyboardShortCuts" with the two
  // rotation values and one subkey per shortcut ("Type", "ARG0".."ARGn"). Saving replaces the
  // key as a whole; loading replaces the table.
  void Save(TKyRegistry& registry) const;
  void Load(const TKyRegistry& registry);

 private:
  std::vector<TKyShortCut> items_;  // ascending by key
  int rotationDelay_ = 30;
  bool rotationEnabled_ = false;
  std::size_t rotationPosition_ = 0;
};

// The program's table.
TKyShortCutList& KyShortCuts();

// What running a shortcut needs of the program.
struct TKyShortCutHost {
  TKyGenericDataModel* Case = nullptr;
  IKyLogSink* Log = nullptr;
  // Opens a diagram shortcut; false when it could not (the reason already shown). None: the
  // program has no diagram windows and the shortcut is refused with a message.
  std::function<bool(const TKyShortCut&)> OpenOneline;
};

// Runs the binding of a key: false without a case or binding (the key is not the program's),
// true otherwise, whatever the action then does. A script action runs its section in the
// file's folder and puts the working folder back afterwards.
bool RunShortCutAction(std::uint16_t key, const TKyShortCutHost& host);

}  // namespace ky
