// Screen layers: the named layers of a diagram window on which its objects lie. A layer
// decides whether its objects are drawn (shown, zoom range, animation level) and whether
// they can be selected in Edit mode. "Default Layer" always exists in a window and cannot be
// modified; "Measurement Lines" holds measurement lines and never hands its objects to the
// default layer. Layers are also the object type "ScreenLayer" of files, grids and scripts.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "objects/KyObject.h"

namespace ky {

class TNWin;
class TOnelineReader;
class TOnelineWriter;

inline constexpr std::string_view KyDefaultLayerName = "Default Layer";
inline constexpr std::string_view KyMeasurementLayerName = "Measurement Lines";

class TScreenLayer : public TKyObject {
 public:
  // Callers make new layers with high zoom 99, low zoom 0, no zoom range, selectable and
  // shown. NoReassignToDefault is forced on for "Measurement Lines"; "Default Layer" is
  // always selectable.
  TScreenLayer(std::string name, bool shown, bool selectable, bool useZoomRange, double lowZoom,
               double highZoom, TNWin* window, bool noReassignToDefault);
  // A plain new layer of the window.
  static std::unique_ptr<TScreenLayer> NewPlain(std::string name, TNWin* window);
  // The copy: name, zoom range, shown, selectable, animation level, reassignment and window
  // (not the description, not the reserved values).
  std::unique_ptr<TScreenLayer> Copy() const;

  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;

  // The layer record read with the version code; null when the reader failed.
  static std::unique_ptr<TScreenLayer> Read(TOnelineReader& reader, std::int32_t versionCode,
                                            TNWin* window);
  void Write(TOnelineWriter& writer, int formatIndex) const;

  // Shown, the zoom range (when used, low <= zoom < high) and the animation level.
  bool IsVisibleAtZoom(double zoom) const;
  // In Edit mode SelectableInEditMode; otherwise always.
  bool IsSelectable() const;
  bool IsDefaultLayer() const;
  bool IsMeasurementLayer() const;

  // ---- Field protocol ----
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;
  bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
              std::u16string& yesCaption, std::u16string& noCaption,
              const std::string& text) override;
  int CheckValidity(int mode, std::uint16_t fieldType, int location,
                    std::string& reason) const override;
  std::string GetIdentifierText() const override;

  bool NoReassignToDefault = false;
  std::string Name;
  bool UseZoomRange = false;
  bool Shown = true;
  double LowZoom = 0;
  double HighZoom = 99;
  std::string Description;
  std::uint8_t Reserved1 = 0;
  std::int16_t AnimationLevel = -1;
  std::uint16_t Reserved2 = 0;
  TNWin* Window = nullptr;
  bool SelectableInEditMode = true;

 protected:
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;

 private:
  // Shown goes to the value; hiding clears the window's selection (a toggle not while the
  // layer dialog runs from a chooser); the window repaints.
  void ChangeShown(bool value, bool byToggle);
  void ChangeSelectable(bool value);
};

// The layers of a window, in order; owns them.
class TScreenLayerList {
 public:
  int Count() const { return static_cast<int>(layers_.size()); }
  TScreenLayer* Item(int index) const;
  TScreenLayer* Add(std::unique_ptr<TScreenLayer> layer);
  const std::vector<std::unique_ptr<TScreenLayer>>& Items() const { return layers_; }
  void Clear() { layers_.clear(); }

  // The first layer whose trimmed, upper-cased name equals the trimmed, upper-cased text.
  TScreenLayer* FindLayerByName(std::string_view name) const;
  // The position of the first layer whose name equals the layer's name exactly; -1 when none.
  int IndexOfLayerName(const TScreenLayer* layer) const;
  // The layer exists and is not "Default Layer".
  bool IsModifiableLayer(const TScreenLayer* layer) const;
  // Removes (and frees) a modifiable layer; true when it was in the list.
  bool RemoveModifiableLayer(const TScreenLayer* layer);

  // The list record: a negative count (its complement) and the version code from format
  // index 45 on, the plain count before. Repeated names are dropped. False when the reader
  // failed (the layers read so far are kept).
  bool ReadLayerList(TOnelineReader& reader, TNWin* window);
  void WriteLayerList(TOnelineWriter& writer, int formatIndex) const;

 private:
  std::vector<std::unique_ptr<TScreenLayer>> layers_;
};

// One item of a menu that the window offers: the front end shows it as it stands.
struct TOnelineMenuItem {
  std::u16string Caption;
  // Caption key of the unit "BasicScreenObj" (empty for items built from data).
  std::string CaptionKey;
  bool Visible = true;
  bool Enabled = true;
  bool Checked = false;
  bool Separator = false;
  std::int32_t Tag = 0;
  // The window command the item runs (TNWin::TMenuCommand), or -1 for items whose tag tells
  // the handler what to do.
  int Command = -1;
};

// The layer menu: one item per layer (at most 10), "n name", checked when shown, disabled
// for "Default Layer", tagged with the position; with more than 10 layers a search item and
// a separator at the top and "..." at the end (tag -1). Enabled tells whether the menu's own
// item is enabled.
std::vector<TOnelineMenuItem> FillLayerMenu(const TScreenLayerList& list, bool& enabled);

}  // namespace ky
