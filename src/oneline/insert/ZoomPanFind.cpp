/*
 * Converts between the window's zoom and corner and the values a user reads or types, and finds,
 * selects and lists the diagram's objects. On a geographic diagram each value goes through the
 * window's map projection, with X as longitude and Y as latitude, and ApplyZoomPan reverses what
 * Corner does. The chooser class holds just a reference to its window and reads the objects afresh
 * on each call, so the window must outlive it.
 */
#include "oneline/insert/ZoomPanFind.h"

#include "foundation/CaptionLookup.h"
#include "foundation/Geometry.h"
#include "network/ElementUnitHelpers.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "oneline/SelectionGroup.h"
#include "oneline/casegroups/AreaZoneSymbols.h"
#include "oneline/casegroups/InterfaceObjects.h"
#include "oneline/casegroups/SubstationSymbol.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/insert/ClosestFacilities.h"
#include "oneline/symbols/LineSymbols.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// A zoom of 1.5 is given as 150. The map call fills latitude first, while X takes the longitude,
// so the two are crossed on purpose.
TZoomPanValues Corner(const TNWin& window, double zoom, double x, double y) {
  TZoomPanValues values{zoom * 100, x, y};
  if (HasGeographicCoordinates(window)) {
    double lat = 0, lon = 0;
    MapXYToLatLon(lat, lon, window.MapProjection, x, y);
    values.X = lon;
    values.Y = lat;
  }
  return values;
}

}  // namespace

TZoomPanValues ZoomPanValuesOf(const TNWin& window) { return Corner(window, window.Zoom, window.XMin(), window.YMax()); }

TZoomPanValues DefaultZoomPanValuesOf(const TKyForm& window) {
  return Corner(window, window.DefaultZoom, window.DefaultXMin, window.DefaultYMax);
}

bool ApplyZoomPan(TNWin& window, const TZoomPanValues& values) {
  // Written as a negation so that NaN is refused along with zero and negative levels.
  if (!(values.ZoomPercent > 0)) {
    KyShowMessage(GetMsgText("MainForm", "KYS_Msg_ErrorWithZoomLevelComboStr"), false);
    return false;
  }
  // ZoomBy takes the old zoom over the new one: going from zoom 1 to 200 percent gives 1 * 100 /
  // 200 = 0.5. The scroll comes afterwards, so that the corner is placed at the final zoom.
  window.ZoomBy(false, true, window.Zoom * 100 / values.ZoomPercent, false);
  double x = values.X, y = values.Y;
  if (HasGeographicCoordinates(window)) LatLonToMapXY(x, y, window.MapProjection, values.Y, values.X);
  window.ScrollTopLeftTo(true, x, y);
  window.RepaintView();
  return true;
}

const TKyObjectClass* FindTypeClass(int index) {
  switch (index) {
    case 0:
      return &TBusObject::StaticClass();
    case 1:
      return &TAreaZoneObject::StaticClass();
    case 2:
      return &TInterfaceObject::StaticClass();
    case 3:
      return &TSubstationObject::StaticClass();
    case 4:
      return &TACLineGenericObject::StaticClass();
    default:
      return nullptr;
  }
}

bool PanToFoundObject(TKyForm& window, TKyObject* object, bool select, bool zoom) {
  auto* found = dynamic_cast<TScreenObject*>(object);
  bool onWindow = false;
  if (found)
    window.Objects().ForEach([&](TScreenObject* o) {
      if (o == found) onWindow = true;
    });
  // Objects are compared by address with those of this window, so one from another diagram is
  // refused. A null or non-display object leaves onWindow false, and found is then not
  // dereferenced.
  if (!onWindow || found->HiddenByFilter) {
    MessageBeep();
    return false;
  }
  if (select) window.Selection().SelectOnly(found);
  window.FocusObject(found, zoom);
  window.RepaintView();
  return true;
}

// The pointers stay owned by the window; the list is good until its objects change.
std::vector<TKyObject*> TOnelineChooserDiagram::DisplayObjects() const {
  std::vector<TKyObject*> objects;
  window_.Objects().ForEach([&objects](TScreenObject* o) { objects.push_back(o); });
  return objects;
}

TKyGenericDataModel* TOnelineChooserDiagram::CaseModel() const { return window_.CaseModelReference(); }

// Visibility here rests on the filter and the layer; the zoom level itself is not compared.
bool TOnelineChooserDiagram::IsVisibleAtZoom(const TKyObject& displayObject) const {
  const auto* object = dynamic_cast<const TScreenObject*>(&displayObject);
  return object && !object->HiddenByFilter && object->IsLayerVisible();
}

// Null for every object that is not a line symbol, buses included.
TKyObject* TOnelineChooserDiagram::ElementOf(const TKyObject& displayObject) const {
  const auto* line = dynamic_cast<const TMultiLineGenericObject*>(&displayObject);
  return line ? line->GetLinkedObject() : nullptr;
}

const TKyObjectClass* TOnelineChooserDiagram::NumberWidthClassOf(const TKyObjectClass& displayClass) const {
  if (displayClass.InheritsFrom(TBusObject::StaticClass())) return &TBus::StaticClass();
  if (displayClass.InheritsFrom(TACLineGenericObject::StaticClass())) return &TTRLine::StaticClass();
  return nullptr;
}

}  // namespace ky
