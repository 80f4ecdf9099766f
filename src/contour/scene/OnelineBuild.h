// The 3D scene of a case oneline: every bus, generator, load, switched shunt, breaker, line,
// transformer, series capacitor, DC line and text of the window becomes a 3D object in the
// diagram plane, the camera is placed over the view, and the clipping planes follow the
// extent of the diagram. The 3D objects refer to their diagram symbols (never own them) and
// read states through them at every frame; the build leaves the diagram as it found it, also
// when one object fails (that object is skipped, and each kind of failure is logged once).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace ky {

class TKyForm;
class TKyObject;
class TPowerSystem;
class TKyFormGeneric;
class TLineFlowObject;
class TOGLScene;
class TNWin;
class TOGLOneline;
class TScreenObject;

// The extent of the window's objects (xmin, ymin, xmax, ymax); false without objects.
bool OnelineObjectsExtent(const TNWin& window, std::array<double, 4>& extent);

// The factor the window's Y takes in the scene: 1 when the window draws X and Y to the same
// scale, else its scaled client height over width.
double OnelineAspectFactor(const TNWin& window);

// Fills the scene from the window (ApplyOnelineSettings first; the present objects are
// cleared unless KeepObjects). Answers the number of objects made. The second form takes the
// aspect factor instead of the window's own (OnelineAspectFactor).
int BuildFromOneline(TOGLOneline& scene, TKyForm& window, bool keepObjects, bool renderAfter);
int BuildFromOneline(TOGLOneline& scene, TKyForm& window, bool keepObjects, bool renderAfter, double aspect);

// The window's flow-symbol settings in the scene: whether and which symbols the branches
// show, their density, fill, colour and size, the animation speed and the dashing of
// branches out of service.
void ApplyOnelineFlowSettings(TOGLScene& scene, const TKyFormGeneric& window);

// The element a device field shows: with an index above 0 the case's bus (owner kind 0),
// generator (1) or switched shunt of the ID on the bus (3) at that index of the case's lists;
// other kinds, an index of 0 or below, or one past the lists keep the element given.
TKyObject* FieldElementAt(const TPowerSystem* system, int ownerKind, int index, const std::string& id,
                          TKyObject* given);

// The 3D arrow of a diagram flow arrow, laid over it: the dart's base (X, Y) where the
// diagram's arrow has its wings, the direction of a forward flow (radians), and a width of
// six arrow sizes and a depth of two, the arrow size being the diagram's (half its length).
struct TFlowArrow3D {
  double X = 0, Y = 0, Angle = 0, Width = 0, Depth = 0;
};
TFlowArrow3D FlowArrow3DOf(const TLineFlowObject& flow);

// A click on a 3D object sent to its diagram symbol: the symbol becomes its window's
// selection; button 1 (left) runs its mouse-down, 2 (right) its right-button action, at the
// symbol's pixel.
void ForwardObjectClick(TScreenObject& symbol, int button, std::uint32_t shift);

// A hook the build runs on each diagram object before converting it (tests make one fail).
using TOnelineBuildProbe = std::function<void(TScreenObject&)>;
void SetOnelineBuildProbe(TOnelineBuildProbe probe);

}  // namespace ky
