// What every form class remembers between runs: where and how large its forms were last
// shown, the window mode they live in and whether (and how much) they are transparent.
//
// The settings are kept per form class in FormDefaultStyles(), loaded from and saved to the
// program's settings store under the key "Form Settings" below the root the caller names,
// one text value per class: seven fields joined by ':' (window mode, transparency switch,
// alpha, width, height, left, top), -1 for a part that is not stored, e.g.
// "2:-1:-1:400:300:10:20".
//
// This is the windowless half: the style list, the texts, and the rules (placement, keeping a
// form on the screen, transparency values, which commands a form offers) as plain functions.
// The form bases in ui/forms apply them to real windows.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ky {

class TKyRegistry;

// ---- Window modes ----

inline constexpr int KyWindowModeFloatingOnTop = 1;  // stays above the main window
inline constexpr int KyWindowModeFloating = 2;       // a window of its own
inline constexpr int KyWindowModeInContainer = 3;    // a child window of the main window

// "Free-Floating on Top", "Free-Floating", "In Container Window"; empty for another mode.
std::string WindowModeCaption(int mode);

// True: every window is a top-level window of its own, and no form class takes its window
// mode. The application shell sets it from its display option "FreeFloatingWindows".
extern std::atomic<bool> FreeFloatingWindows;

// The name of the settings key below the caller's root.
inline constexpr const char* KyFormSettingsKeyName = "Form Settings";

// ---- One class's settings ----

struct TRootDialogNonKyFormDefaultStyle {
  bool HasWindowMode = false;
  std::uint8_t WindowMode = 0;  // 1 to 3
  bool HasTransparency = false;
  bool TransparencyOn = false;
  std::uint8_t AlphaValue = 255;  // opacity 0..255
  bool HasPlacement = false;
  std::int32_t Width = 100;
  std::int32_t Height = 100;
  std::int32_t Left = 0;
  std::int32_t Top = 0;

  // At least one part is stored.
  bool StoresAnything() const { return HasWindowMode || HasTransparency || HasPlacement; }

  // The stored text ("2:-1:-1:400:300:10:20").
  std::string ToText() const;
  // Reads a stored text; each part that cannot be read is left out (see the .cpp).
  static TRootDialogNonKyFormDefaultStyle FromText(std::string_view text);

  bool operator==(const TRootDialogNonKyFormDefaultStyle&) const = default;
};

// ---- The list of all classes ----

// Styles by form class name, sorted and matched without regard to case.
class TRootDialogNonKyFormDefaultStyleList {
 public:
  TRootDialogNonKyFormDefaultStyleList() = default;
  TRootDialogNonKyFormDefaultStyleList(const TRootDialogNonKyFormDefaultStyleList&) = delete;
  TRootDialogNonKyFormDefaultStyleList& operator=(const TRootDialogNonKyFormDefaultStyleList&) =
      delete;

  // The style of a class, or null.
  const TRootDialogNonKyFormDefaultStyle* Find(std::string_view className) const;
  int Count() const { return static_cast<int>(styles_.size()); }

  // Each sets one part and marks it stored, adding a style for the class when it has none.
  // A mode other than 1 to 3 changes nothing.
  void SetClassWindowMode(std::string_view className, int mode);
  void SetClassTransparency(std::string_view className, bool on, std::uint8_t alpha);
  void StoreClassPlacement(std::string_view className, std::int32_t width, std::int32_t height,
                           std::int32_t left, std::int32_t top);

  // Takes the transparency off every open form (through the handler the front end installs)
  // and then from every style.
  void RemoveAllTransparency();
  // RemoveAllTransparency, then forgets every style.
  void ClearAll();

  // Replaces the list with the values of key baseKey + "Form Settings" (nothing when the key
  // is missing). Values that are not texts are left out.
  void Load(const TKyRegistry& registry, const std::string& baseKey);
  // Rewrites that key: every style that stores something, as a text value named after its
  // class. Empty text on success, else the reason the store could not be saved.
  std::string Save(TKyRegistry& registry, const std::string& baseKey) const;

  // The front end's part of RemoveAllTransparency: make every open form opaque.
  void SetRemoveAllTransparencyHandler(std::function<void()> handler);

 private:
  struct NoCaseLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
  };
  TRootDialogNonKyFormDefaultStyle& Ensure(std::string_view className);

  std::map<std::string, TRootDialogNonKyFormDefaultStyle, NoCaseLess> styles_;
  std::function<void()> removeAllTransparencyHandler_;
};

// The one list of the process.
TRootDialogNonKyFormDefaultStyleList& FormDefaultStyles();

// Load and save FormDefaultStyles() through the program's settings store (KyRegistry()); the
// shell passes its root key (KyRegistryRootKey).
void LoadFormSettings(const std::string& baseKey);
std::string SaveFormSettings(const std::string& baseKey);
// Forgets every class's settings; with `showMessage` tells the user so.
void ResetFormSettings(bool showMessage);

// ---- Rules the form bases apply ----

// A rectangle in pixels (Right and Bottom lie just outside it).
struct TKyRect {
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::int32_t Right() const { return Left + Width; }
  std::int32_t Bottom() const { return Top + Height; }
  bool operator==(const TKyRect&) const = default;
};

// Moves a form back into `area`: a form with more than half of it beyond the right (bottom)
// edge is moved so that half of it shows; one beyond the left (top) edge goes to that edge.
TKyRect KeepRectOnScreen(const TKyRect& form, const TKyRect& area);

// The frame of a form, as far as the stored placement cares.
enum class TKyFormBorder {
  None,       // no frame: nothing is remembered
  FixedSize,  // a fixed dialog frame: only the position is remembered
  Sizeable    // any other frame: size and position
};

// The stored placement of `style` applied to `rect` by the form's frame. True when the
// style stores a placement (the rectangle may still be unchanged for a frameless form).
bool ApplyStoredPlacement(const TRootDialogNonKyFormDefaultStyle* style, TKyFormBorder border,
                          TKyRect& rect);

// The alpha value used when transparency is switched on: a fully opaque 255 becomes 204
// (about 80 percent).
std::uint8_t TransparencyAlphaFor(bool on, std::uint8_t alpha);
// alpha * 100 / 255.
float TransparencyPercent(std::uint8_t alpha);
// That percentage as whole-number text ("80").
std::string TransparencyPercentText(std::uint8_t alpha);
// The alpha value of a percentage the user typed: none for an empty text or one that is not
// a number; percentages below 0 or above 100 count as 0 or 100.
std::optional<std::uint8_t> AlphaFromPercentText(std::string_view text);

// What a form is, as far as window modes and transparency care.
struct TKyFormModeState {
  bool IsSubDialog = false;            // belongs to another form
  bool TakesPartInWindowModes = true;  // the form class's own answer
  bool PopupParentIsOtherForm = false; // stays above a window other than the main window
  bool ShownModally = false;
  bool HasParent = false;              // lives inside another widget
  bool IsContainerChild = false;       // lives inside the main window
};

// The form takes its class's window mode.
bool UsesClassStyle(const TKyFormModeState& state);
// The form may be made transparent.
bool CanBeTransparent(const TKyFormModeState& state);

// Commands of a form's window menu (the platform's system menu).
inline constexpr int KySysCmdWindowModeFloatingOnTop = 1;
inline constexpr int KySysCmdWindowModeFloating = 2;
inline constexpr int KySysCmdWindowModeInContainer = 3;
inline constexpr int KySysCmdToggleTransparency = 100;
inline constexpr int KySysCmdSetTransparencyValue = 101;
inline constexpr int KySysCmdRemoveAllTransparency = 102;

// Tags of the items of the form-control menu.
inline constexpr int KyFormCtlClose = 0;
inline constexpr int KyFormCtlMakeTopLeftVisible = 100;
inline constexpr int KyFormCtlShiftUp = 200;
inline constexpr int KyFormCtlMaximize = 300;
inline constexpr int KyFormCtlMinimize = 400;
inline constexpr int KyFormCtlWindowModeFirst = 451;  // 451 to 453: modes 1 to 3
inline constexpr int KyFormCtlToggleTransparency = 500;
inline constexpr int KyFormCtlSetTransparencyValue = 600;
inline constexpr int KyFormCtlRemoveAllTransparency = 700;

}  // namespace ky
