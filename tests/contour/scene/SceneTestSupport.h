// A scene without a contour and a host that always has a context, for the plain tests.
#pragma once

#include "contour/scene/ContourScene.h"
#include "contour/scene/RecordingDevice.h"

namespace ky::scene_test {

class TTestHost : public IOGLSceneHost {
 public:
  bool MakeCurrent() override { return true; }
  void Present() override { ++Frames; }
  void BeginPickPass() override {}
  void EndPickPass() override {}
  bool RenderGpuContour(TOGLScene&, bool) override { return false; }
  void ShowMessage(const std::string& text) override { Messages.push_back(text); }
  int Frames = 0;
  std::vector<std::string> Messages;
};

class TTestOneline : public TOGLOneline {
 public:
  explicit TTestOneline(TSceneDevice* device) : TOGLOneline(device, 0xFFFFFF) {
    SetHost(&Host);
    ContextReady = true;
  }
  void ApplyOnelineSettings(TKyFormGeneric&) override {}
  TTestHost Host;
};

}  // namespace ky::scene_test
