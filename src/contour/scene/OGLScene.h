// The 3D scene: its objects and their drawing order each frame, the lights, the sky, the
// shared symbol lists, colour-coded picking, the camera of the two control modes with the
// navigation by keys, mouse and wheel, the projection, and the state of the GPU contour pass
// and of the frame rate. Plain C++: every drawing call goes through the device, and the host
// (the front end's window) supplies the rendering context, the pick frame buffer, the GPU
// pass, the pop-up menu and the frame notification. The contour questions are answered by
// the contour scene (ContourScene.h).
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "contour/scene/CharacterTracker.h"
#include "contour/scene/SceneDevice.h"
#include "contour/scene/ScreenObjects.h"

namespace ky {

class TOGLScene;

// Whether the GPU may draw contours in this process: true at start, cleared for the rest of
// the process by any failure of the GPU path (which also switches the option off).
bool GpuContourAvailable();
void DisableGpuContour();
// Allows the GPU again (the start-up's initial value; tests).
void ResetGpuContourAvailable();

class TOGLLight {
 public:
  explicit TOGLLight(int index) : LightId(index) {}
  void SetAmbient(TSceneDevice& d, const std::array<float, 4>& c);
  void SetDiffuse(TSceneDevice& d, const std::array<float, 4>& c);
  void SetSpecular(TSceneDevice& d, const std::array<float, 4>& c);
  void SetPosition(TSceneDevice& d, const std::array<float, 4>& p);
  void Disable(TSceneDevice& d) { d.Light(LightId, false); }
  int LightId;
  std::array<float, 4> Ambient{1, 1, 1, 1}, Diffuse{1, 1, 1, 1}, Specular{0, 0, 0, 1}, Position{0, 0, 1, 0};
  float AmbientIntensity = 0.2F, DiffuseIntensity = 0.8F, SpecularIntensity = 0.1F;

 private:
  void Send(TSceneDevice& d);
};

// What the window that shows a scene does for it.
class IOGLSceneHost {
 public:
  virtual ~IOGLSceneHost() = default;
  virtual bool MakeCurrent() = 0;
  // Shows the drawn frame (not called for a pick pass).
  virtual void Present() = 0;
  // Directs drawing into the pick frame buffer (no multisampling) and back.
  virtual void BeginPickPass() = 0;
  virtual void EndPickPass() = 0;
  // Runs the GPU contour pass (with or without the scene objects); false when it failed.
  virtual bool RenderGpuContour(TOGLScene& scene, bool withObjects) = 0;
  // The parent is told after every frame.
  virtual void FrameDone() {}
  virtual void ShowPopupMenu(int /*x*/, int /*y*/) {}
  // The message routine for the scene's user messages.
  virtual void ShowMessage(const std::string& /*text*/) {}
};

enum class TSceneKey : int {
  Other,
  Up,
  Down,
  Left,
  Right,
  PageUp,
  PageDown,
  W,
  A,
  S,
  D,
  Q,
  E,
  Space,
  LeftShift,
  RightShift,
  Key1,
  Key2,
  Pad1,
  Pad2,
  Pad3,
  Pad4,
  Pad5,
  Pad6,
  Pad7,
  Pad8,
  Pad9
};
inline constexpr std::uint32_t kSceneShift = 1, kSceneAlt = 2, kSceneCtrl = 4, kSceneLeftButton = 8,
                               kSceneRightButton = 16;

class TOGLScene {
 public:
  // A device that draws (or the null device) and the initial background colour value (a
  // negative one is white).
  TOGLScene(TSceneDevice* device, std::int64_t backgroundColor);
  virtual ~TOGLScene();
  TOGLScene(const TOGLScene&) = delete;
  TOGLScene& operator=(const TOGLScene&) = delete;

  // ---- The contour questions ----
  virtual void UpdateContourTextureSize() = 0;
  virtual void UpdateColormapTexture() = 0;
  virtual void DrawContourPoints() = 0;
  virtual float GetInfluenceRadius() const = 0;
  virtual TKyColor GetContourClearColor() const = 0;
  virtual bool HasNoContour() const = 0;
  virtual bool IsGPUContour() const = 0;

  // ---- Drawing ----
  virtual void DrawObjects();
  virtual void DrawSky(int segments, TRGBA top, TRGBA horizon, double horizonRatio);
  virtual void DrawBackground() {}
  virtual bool CanShowPopup() const { return true; }
  virtual void PrepareObject(T3DScreenObject& /*object*/) {}
  virtual void ObjectMouseDown(T3DScreenObject* object, int part, int x, int y, std::uint32_t shift, int button);

  // One frame; AnimationTime -1 redraws without an animation step. Nothing without a host
  // whose context can be made current.
  void Render(double animationTime);
  void SetViewport(int width, int height, bool renderAfter);
  void ApplyLighting();
  void CreateLights();
  // The object under the client point, or null (none, the background, or two overlapping).
  T3DScreenObject* Pick(int x, int y, int& part);
  void ClearObjects();
  T3DScreenObject* AddObject(std::unique_ptr<T3DScreenObject> object);
  // Frees one object of the list (nothing when it is not there).
  void RemoveObject(const T3DScreenObject* object);
  TRGBA GetPickColor(int id) const { return pickCoding_.Encode(id); }
  const TPickCoding& PickCoding() const { return pickCoding_; }

  // The projection's vertical angle (a zoom of 0 or below is reset to 1).
  double ProjectionAngle();
  TMatrix4 ProjectionMatrix();
  // The camera's view matrix (identity in modes other than 0 and 1).
  TMatrix4 CameraMatrix() const;
  void ApplyCamera();

  // ---- Symbol lists, built on first use ----
  void DrawArrowSymbol();
  void DrawSquareOutlineSymbol();
  void DrawSquareSymbol();
  void DrawCircleSymbol();
  void DrawTriangleSymbol();
  void DeleteSymbolLists();
  void DrawSquareMarker(T3DScreenObject* object, int lineWidth, TKyColor fillColor, TKyColor outlineColor, bool filled);

  // ---- Texts ----
  // The tracker of the current rendering context (re-created with each new context).
  TCharacterTracker& Tracker() { return *tracker_; }
  void NewTracker();
  float MeasureTextWidth(const std::u16string& text, const TFontRecord& font);
  float MeasureArialWidth(const std::u16string& text);
  void ScaleTextToWidth(const std::u16string& text, int alignment, double width);
  std::vector<int> BuildGlyphLists(const std::u16string& text, const TFontRecord& font);
  void CallGlyphLists(const std::vector<int>& lists);
  void BuildFontOutlines(float deviation);

  // ---- Camera and navigation ----
  void SetAzimuth(double a);
  void SetElevation(double e);
  double GetElevation() const { return Elevation; }
  void SetCameraZ(double z);
  void LookAt(double x, double y, double z);
  bool ScreenToGround(int x, int y, double& gx, double& gy);
  bool FindHorizonRow(int column, int& row, bool& topOffGround, bool& noGround);
  bool GetScreenCenterGroundPoint(double& gx, double& gy);
  void SetSceneBounds(float maxX, float minX, float maxY, float minY);
  // Keys; IsDown answers for the keys held (mode 1 reads them all).
  void KeyDown(TSceneKey key, std::uint32_t shift, const std::function<bool(TSceneKey)>& isDown = {});
  void MouseDown(int button, std::uint32_t shift, int x, int y);
  void MouseMove(std::uint32_t shift, int x, int y);
  void MouseUp();
  void MouseWheelDown(std::uint32_t shift, bool& handled);
  void MouseWheelUp(std::uint32_t shift, bool& handled);

  // ---- GPU contour state ----
  // Whether the textures must be made for the wanted size (and that size).
  bool GpuTexturesNeeded(int& width, int& height);
  void ResetGpuTextureSize() { GpuTextureWidth = GpuTextureHeight = -1; }
  void SetContourTextureSize(float height, float width) { ContourTextureHeight = height, ContourTextureWidth = width; }
  float GetContourTextureWidth() const { return ContourTextureWidth; }
  void SetFloatTextureBits(int kind);
  bool IsHalfFloatTextures() const { return TextureFormatBits == 16; }
  void MarkColormapDirty() { ColormapDirty = true; }
  // The 64 x 512 colour-map picture (RGB rows, top first) the contour scene paints.
  TScenePicture& ColormapBitmap() { return colormapBitmap_; }
  // Whether this frame takes the GPU path.
  bool UsesGpuPath() const;
  // The context was released: the GPU textures and the colour map are made anew.
  void ContextLost();

  // ---- Frame timing ----
  void UpdateFrameRate(double nowDays);
  double GetAnimationStep(std::uint32_t nowMilliseconds);

  TSceneDevice& Device() const { return *device_; }
  void SetDevice(TSceneDevice* device);
  void SetHost(IOGLSceneHost* host) { host_ = host; }
  IOGLSceneHost* Host() const { return host_; }
  const std::vector<std::unique_ptr<T3DScreenObject>>& Objects() const { return objects_; }
  std::string Extensions;

  // ---- Fields ----
  bool ContextReady = false;
  TRGBA BackgroundColor;
  TRGBA PickBackgroundColor{0, 0, 32, 255};
  bool SkyEnabled = true;
  TRGBA SkyTopColor{0, 0, 255, 255};
  TRGBA SkyHorizonColor{128, 255, 255, 255};
  TRGBA PickSkyColor{0, 0, 197, 255};
  bool BackgroundPass = true;
  TRGBA GpuClearColor{255, 255, 255, 255};
  float FieldOfView = 60, NearPlane = 0.2F, FarPlane = 10000, ZoomFactor = 1;
  int ViewportWidth = 1, ViewportHeight = 1;

  std::uint8_t ControlMode = 0;
  double CameraX = 0, CameraY = 0, CameraZ = 10;
  double Azimuth = 1.57;
  double Elevation = -M_PI / 2;
  bool TopView = true;
  double MoveStep = 0.4, HeightStep = 1.0;
  double AzimuthStep = M_PI / 18, ElevationStep = M_PI / 18;
  bool AllowNegativeZ = true;
  float MaxDragStep = 0;
  bool DragEnabled = true;
  double PivotX = 0, PivotY = 0;
  bool PivotValid = false;
  TVec3 Eye{0, 0, 10}, Target{0, 0, -1}, Up{0, 1, 0}, SavedTarget{0, 0, -1}, GroundTarget{};
  bool GroundTargetArmed = false, UseSavedTarget = true, UseGroundTarget = false;
  float SceneMaxX = 1, SceneMaxY = 1, SceneMinX = 0, SceneMinY = 0;
  int LastMouseX = 0, LastMouseY = 0;
  double LeftDownTime = 0, RightDownTime = 0;

  bool LightsCreated = false;
  std::vector<TOGLLight> Lights;
  std::uint8_t LightsInUse = 1;
  bool LightingEnabled = true;
  std::array<float, 4> AmbientColor{1, 1, 1, 1};
  float AmbientIntensity = 0.2F, DiffuseIntensity = 0.8F;

  std::uint8_t FontType = 1;
  float GlyphExtrusion = 0.1F, FontDeviation = 0.03F;
  bool AntiAliasFonts = false;
  TFontRecord ControlFont;
  float CurveResolution = 4.0F;
  int ArrowListId = -1, SquareOutlineListId = -1, SquareListId = -1, CircleListId = -1, TriangleListId = -1;

  bool PickPass = false;
  T3DScreenObject* PickedObject = nullptr;
  bool PopupEnabled = true;
  bool ObjectOptionsVisible = false;

  bool CountFrames = false;
  int FrameCount = 0;
  float FramesPerSecond = 0;
  double FrameRateStart = 0;
  double AnimationTime = -1;
  std::array<std::uint32_t, 4> Ticks{0, 0, 0, 0};
  int TickCount = 0;

  std::int16_t FlowSymbols = 0;
  std::uint8_t FlowOption = 0;
  int FlowDensity = 1;
  float FlowSymbolSize = 1;
  std::uint8_t FlowOptionA = 0, FlowOptionB = 0;
  std::int16_t FlowSymbolStyle = 1;
  std::uint8_t FlowSymbolFilled = 1;
  TKyColor FlowSymbolColor = 0;
  float FlowScaleA = 1, FlowScaleB = 1, FlowScaleC = 1;
  std::array<std::u16string, 3> FlowTexts;
  // Whether the flow symbols' step follows the flow, and whether branches out of service are
  // drawn dashed.
  bool FlowSpeedByFlow = true;
  bool DashOutagedBranches = false;

  std::uint8_t ContourStyle = 0;
  float PolygonHeightC = 0, PolygonHeightD = 0, PolygonHeightE = 0;

  // GPU contour state.
  int TextureFormatBits = 16;
  float ContourTextureWidth = 640, ContourTextureHeight = 480;
  int GpuTextureWidth = -1, GpuTextureHeight = -1;
  int GpuViewportWidth = 500, GpuViewportHeight = 500;
  bool GpuTexturesDirty = false;
  float InfluenceRadius = 0;
  bool ColormapDirty = true;
  bool HasColormapTexture = false;
  std::uint8_t JpegQuality = 80;

 protected:
  // Draws one object of a layer pass or of the ordinary list.
  void DrawLayerObject(T3DScreenObject& object);
  void DrawOrdinaryObject(T3DScreenObject& object);
  // The rotation of the orbit keys about the pivot.
  bool EnsurePivot();
  void OrbitKey(TSceneKey key, std::uint32_t shift);
  void FreeKeys(const std::function<bool(TSceneKey)>& isDown);
  void ResetTarget();
  // The matrices ScreenToGround unprojects with.
  bool GroundHit(int x, int y, double& gx, double& gy) { return ScreenToGround(x, y, gx, gy); }

  TSceneDevice* device_;
  TNullSceneDevice nullDevice_;
  IOGLSceneHost* host_ = nullptr;
  std::vector<std::unique_ptr<T3DScreenObject>> objects_;
  std::array<std::vector<T3DScreenObject*>, 11> layerLists_;
  std::unique_ptr<TCharacterTracker> tracker_;
  TPickCoding pickCoding_;
  TScenePicture colormapBitmap_;
  int fontOutlineBase_ = 0;
};

}  // namespace ky
