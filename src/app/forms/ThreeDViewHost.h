// The 3D views of the case onelines: the case oneline events that show a window's scene
// (its OpenGL control over the window's diagram) and hide it again, and the scene the
// program makes for a case oneline until the 3D oneline view supplies its own.
#pragma once

namespace ky {

class TKyMainWindow;
class TKyForm;
class TOGLSceneWidget;

// Installs the case oneline events of the main window (removed when the window goes) and the
// scene options dialog of every scene.
void InstallThreeDViewEvents(TKyMainWindow& window);
// The 3D control shown over the window, or null.
TOGLSceneWidget* ThreeDViewOf(const TKyForm& form);
// The main window recalculated (or removed) the window's contour: a shown scene that draws it
// as a texture replaces (or removes) that texture and draws a frame.
void ContourChangedInThreeDView(const TKyForm& form, bool removed);

}  // namespace ky
