// The user's keyboard shortcuts: keys bound to opening a diagram file or running a section of
// an auxiliary file. The settings form offers the function keys; the settings and auxiliary
// files may also name letter and digit keys with modifiers ("Ctrl+O"), whose binding then
// takes the place of the main window's standard key (StandardKeys.h). One table for the program, sorted by key, at most one entry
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

inline constexpr int KyKeyA = 0x41;
inline constexpr int KyKeyZ = 0x5A;
inline constexpr int KyKey0 = 0x30;
inline constexpr int KyKey9 = 0x39;

// "Shift+Ctrl+F5", "Ctrl+O"; empty for a value without a function, letter or digit key.
std::string ShortCutToText(std::uint16_t key);
// The value of such a text (any letter case, blanks ignored); none when it names no key.
std::optional<std::uint16_t> TextToShortCut(std::string_view text);
// The shortcut value of a function key press (key 1 to 24) with its modifiers; none for
// plain F1, which opens the help.
std::optional<std::uint16_t> FunctionKeyShortCut(int functionKey, bool shift, bool ctrl, bool alt);
// The shortcut value of a letter or digit key ('A' to 'Z', '0' to '9') with its modifiers;
// none for another character.
std::optional<std::uint16_t> CharacterKeyShortCut(char key, bool shift, bool ctrl, bool alt);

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

// Where a diagram shortcut puts its window: percentages of the area it opens in (all 0:
// where the window would open anyway), maximised, full screen or inside the active diagram.
struct TKyShortCutPlacement {
  double Width = 0, Height = 0, Left = 0, Top = 0;
  bool Maximised = false, FullScreen = false, Embedded = false, Borderless = false;
};

// The diagram windows of the open case as diagram shortcuts find, open and close them. A
// window is known by a number (0: none).
class IKyShortCutDiagrams {
 public:
  virtual ~IKyShortCutDiagrams() = default;
  // The diagram window an embedded one would open in (0 none); Generated when it is a bus
  // or substation view made by the program.
  virtual int HostWindow(bool& generated) const = 0;
  // A window of the file (its name without folder, with or without extension, in any letter
  // case); with a key only one a shortcut of that key opened or adopted.
  virtual int Find(const std::string& file, std::optional<std::uint16_t> key) const = 0;
  // A diagram of the case (only those are brought to the front or closed).
  virtual bool IsCaseOneline(int window) const = 0;
  // The window counts as the key's from now on (its caption shows the key).
  virtual void MarkShortCut(int window, std::uint16_t key) = 0;
  // Places the window (when given a size), brings it to the front, maximised when asked.
  virtual void Show(int window, const TKyShortCutPlacement& placement) = 0;
  virtual void Close(int window) = 0;
  // Opens the file in a new window (a numbered new copy with NewCopy); 0 when it could not
  // (the reason already shown).
  virtual int Open(const std::string& file, bool newCopy, const TKyShortCutPlacement& placement) = 0;
};

// What running a shortcut needs of the program.
struct TKyShortCutHost {
  TKyGenericDataModel* Case = nullptr;
  IKyLogSink* Log = nullptr;
  // The diagram windows; none: the program has no diagram windows, diagram shortcuts open
  // nothing and those to embed are refused with a message.
  IKyShortCutDiagrams* Diagrams = nullptr;
};

// Runs the binding of a key: false without a case or binding (the key is not the program's),
// true otherwise, whatever the action then does. A script action runs its section in the
// file's folder and puts the working folder back afterwards.
bool RunShortCutAction(std::uint16_t key, const TKyShortCutHost& host);

}  // namespace ky
