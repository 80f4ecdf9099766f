// Saved views of a case diagram window: named records of where the window looks (the
// position and zoom of the flat view or the camera of the three-dimensional one) and,
// when asked, the contour shown, the named display option set in force and the screen
// layers that are hidden. The window owns one TSaveViewList; views travel in the
// window-settings record of the diagram file, in display auxiliary files (object type
// "View", hidden layers as a "ScreenLayer" SUBDATA block) and through grids and scripts.
//
// The list reaches the window only through ISavedViewWindow, so that any diagram window
// (and a test double) can be driven by it.
#pragma once

#include <cstdint>
#include <memory>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "objects/KyObject.h"

namespace ky {

class TOnelineReader;
class TOnelineWriter;
class IKyLogSink;

// A view keeps its 3D camera angles in radians; its grid fields and its dialog show degrees.
inline constexpr double KySavedViewDegreesPerRadian = 180.0 / std::numbers::pi;
inline constexpr std::string_view KyCurrentDisplayViewName = "THIS_VIEW_IS_APPLIED_TO_THE_CURRENT_DISPLAY";

// Contour object-type codes of the diagram record.
inline constexpr std::int32_t KyContourCodeOther = 10;

// What applying and capturing a view needs of a window.
class ISavedViewWindow {
 public:
  virtual ~ISavedViewWindow() = default;
  // The window zoom factor (1.0 = 100 %) and the visible world rectangle.
  virtual double ZoomFactor() const = 0;
  virtual double VisibleLeft() const = 0;
  virtual double VisibleTop() const = 0;
  virtual double VisibleWidth() const = 0;
  virtual double VisibleHeight() const = 0;
  // Zooms about the centre of the visible rectangle: the new zoom factor is the present one
  // divided by Factor.
  virtual void ZoomByFactor(double factor) = 0;
  virtual void ScrollTopLeftTo(double x, double y) = 0;
  virtual void CenterOn(double x, double y) = 0;
  // Three-dimensional view: false when the machine cannot show it (the window stays flat).
  virtual bool Is3DActive() const { return false; }
  virtual bool Show3DView() { return false; }
  virtual void Show2DView() {}
  virtual double Camera3DYScale() const { return 1.0; }
  virtual void SetCamera(double /*x*/, double /*y*/, double /*z*/, double /*rotation*/, double /*pitch*/) {}
  virtual void GetCamera(double& x, double& y, double& z, double& rotation, double& pitch) const {
    x = y = z = rotation = pitch = 0;
  }
  // Applies the named display option set; false when none has the name.
  virtual bool ApplyOptionSet(const std::string& /*name*/) { return false; }
  virtual std::vector<std::string> LayerNames() const { return {}; }
  virtual void SetLayerVisible(const std::string& /*name*/, bool /*visible*/) {}
  // Contours: the present one (object-type code, field type, location), turning it off, and
  // choosing one (false when the window's contour types have no such type).
  virtual bool ContourActive() const { return false; }
  virtual void PresentContour(std::int32_t& objectType, std::int16_t& fieldType, std::int32_t& location) const {
    objectType = 0;
    fieldType = 0;
    location = 0;
  }
  virtual void ContourOff() {}
  virtual bool ChooseContour(std::int32_t /*objectType*/, std::int16_t /*fieldType*/, std::int32_t /*location*/) {
    return false;
  }
  virtual void RestoreContourState() {}
  virtual void Refresh() {}
  virtual void DisplayChanged() {}
};

// The diagram types a view's contour names: the caption of a contour object-type code
// (empty for none), the code of a display type's caption (trimmed, without regard to case;
// 0 when no type has it, KyContourCodeOther for a type without a code of its own) and the
// case element class that the type of a code shows (null for none). The case diagram
// installs them at start-up; without them a view names no contour type.
class ISavedViewContourTypes {
 public:
  virtual ~ISavedViewContourTypes() = default;
  virtual std::string Caption(std::int32_t code) const = 0;
  virtual std::int32_t CodeOfCaption(std::string_view caption) const = 0;
  virtual const TKyObjectClass* ElementClass(std::int32_t code) const = 0;
};
void SetSavedViewContourTypes(const ISavedViewContourTypes* types);
const ISavedViewContourTypes* SavedViewContourTypes();

// A view is an object of type "View" (key ViewName): grids, scripts and auxiliary files
// reach its fields by their variable names, the angles in degrees.
class TSaveViewListElem : public TKyObject {
 public:
  static const char* ObjectName() { return "View"; }
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override { return StaticClass(); }

  bool Has3DData() const { return Z != 0 || Rotation != 0 || Pitch != 0; }
  void Set3DCamera(double z, double rotation, double pitch) {
    Z = z;
    Rotation = rotation;
    Pitch = pitch;
  }
  // Zooms the window to the view's level and moves it to the view's place. A zoom level
  // of 0 or below keeps the window's zoom and only moves it.
  void ApplyToWindow2D(ISavedViewWindow& window) const;

  // The hidden layers as a "ScreenLayer" block (nothing without names).
  std::vector<std::string> WriteSubData(int indent) const;
  // Reads the block's lines (up to and without the closing line) into the hidden names.
  void ReadSubData(const std::vector<std::string>& lines, char delimiter, IKyLogSink* log);

  bool TopLeft = true;
  double X = 0;
  double Y = 0;
  double ZoomLevel = 0;
  double Z = 0;
  double Rotation = 0;  // radians
  double Pitch = 0;     // radians
  double Spare[3] = {0, 0, 0};
  std::string Name;
  bool SaveDisplayInfo = true;
  bool SaveContourInfo = false;
  bool DialogSaved = false;
  std::int32_t ContourObjectType = 0;  // 0: none
  std::int16_t ContourFieldType = 0;
  std::int32_t ContourLocation = 0;
  bool SaveDisplayOptionsLink = false;
  std::string OptionSetName;
  bool SaveHiddenLayers = false;
  std::vector<std::string> HiddenLayers;

 protected:
  // A real that is no number, a contour field the contour type does not have, or a
  // contour field without a contour type is refused (the value stays; without a type both
  // parts become 0).
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;
};

// One item of the views menu: a caption and a tag (a view index, or -1 for the chooser).
struct TViewMenuItem {
  std::string Caption;
  int Tag = -1;
  bool Enabled = true;
  bool Separator = false;
};

class TSaveViewList {
 public:
  int Count() const { return static_cast<int>(views_.size()); }
  TSaveViewListElem* GetItem(int index) const;
  // The first view of the name, compared without case (untrimmed).
  TSaveViewListElem* FindByName(std::string_view name) const;
  TSaveViewListElem* Add(std::string_view name, double zoomLevel, double y, double x);
  void Remove(TSaveViewListElem* view);
  void Clear() { views_.clear(); }
  void SortByName();
  void ScaleY(double factor);

  // The views sub-menu; SearchCaption is the caption of the chooser item. ParentEnabled
  // says whether the parent item is enabled.
  std::vector<TViewMenuItem> FillMenu(const std::string& searchCaption, bool& parentEnabled) const;

  // Body of the diagram's view record for a format index; the window gives the visible
  // size and zoom for the centre of older forms.
  void SaveToStream(TOnelineWriter& writer, int formatIndex, const ISavedViewWindow* window) const;
  // Reads a body of the record version code, adding the views (sorted by name at the end).
  // False, with the list as before, when the record is damaged.
  bool LoadFromStream(TOnelineReader& reader, std::int32_t versionCode, const ISavedViewWindow* window);

  // The view of the present display, under the name a reader applies to its own window,
  // added at the end (the caller removes it again by this pointer).
  TSaveViewListElem* AddCurrentDisplayView(const ISavedViewWindow& window);
  void ApplyAndRemoveCurrentDisplayView(ISavedViewWindow& window);

 private:
  std::vector<std::unique_ptr<TSaveViewListElem>> views_;
};

// Applies a view to a window in the fixed order: place, option set, hidden layers,
// contour, refresh.
void ApplyView(const TSaveViewListElem& view, ISavedViewWindow& window);

}  // namespace ky
