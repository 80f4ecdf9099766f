// The zoom, pan and find services of a case diagram: the zoom level and the view's upper
// left corner as the user reads and types them (longitude and latitude on a geographic
// diagram), the window's default view, the display classes the find tab offers, and the
// diagram's display objects as a chooser lists them.
#pragma once

#include <vector>

#include "objects/ObjectChooser.h"

namespace ky {

class TKyForm;
class TKyObjectClass;
class TNWin;

struct TZoomPanValues {
  double ZoomPercent = 100;
  double X = 0;  // the left edge (or its longitude)
  double Y = 0;  // the top edge (or its latitude)
};

// The window's present zoom (times 100) and corner.
TZoomPanValues ZoomPanValuesOf(const TNWin& window);
// The window's default view in the same terms.
TZoomPanValues DefaultZoomPanValuesOf(const TKyForm& window);
// Zooms to the level and scrolls the corner to the point. A level that is not above 0 is
// refused with its message and changes nothing (false).
bool ApplyZoomPan(TNWin& window, const TZoomPanValues& values);

// The display class of a find type: 0 buses, 1 areas or zones, 2 interfaces, 3 substations,
// 4 lines and transformers; null (every object) for any other index.
const TKyObjectClass* FindTypeClass(int index);

// Pans the window to the object (zooming when asked) and, when asked, selects it alone.
// False (a beep) when the object is not a display object of the window that can be clicked.
bool PanToFoundObject(TKyForm& window, TKyObject* object, bool select, bool zoom);

// A case diagram as the choosers list it.
class TOnelineChooserDiagram : public IKyChooserDiagram {
 public:
  explicit TOnelineChooserDiagram(TKyForm& window) : window_(window) {}
  std::vector<TKyObject*> DisplayObjects() const override;
  TKyGenericDataModel* CaseModel() const override;
  bool IsVisibleAtZoom(const TKyObject& displayObject) const override;
  TKyObject* ElementOf(const TKyObject& displayObject) const override;
  const TKyObjectClass* NumberWidthClassOf(const TKyObjectClass& displayClass) const override;

 private:
  TKyForm& window_;
};

}  // namespace ky
