// The rendering context of a 3D scene window: a compatibility-profile context (fixed-function
// drawing, display lists, GLU) of the desktop's windowing system when the platform offers
// one, else one of the graphics driver without any window (offscreen runs on the software
// renderer). The scene draws into a frame buffer of the window's size in device pixels:
// a multisampled one for the picture (when the driver has multisampling) resolved into a
// plain one, which is also the target of the pick pass and is read back for the window.
#pragma once

#include <QImage>
#include <QString>
#include <memory>

namespace ky {

class TSceneRenderContext {
 public:
  // A context, or null with the reason (no platform nor driver context).
  static std::unique_ptr<TSceneRenderContext> Create(QString& reason);
  virtual ~TSceneRenderContext();

  virtual bool MakeCurrent() = 0;
  virtual void DoneCurrent() = 0;
  // "Qt" or "EGL": which kind of context this is.
  virtual QString Kind() const = 0;

  // The frame buffers of a size in device pixels (made anew when it changes).
  bool Resize(int width, int height);
  // Drawing goes to the multisampled buffer, or to the plain one for a pick pass.
  void BindDrawTarget();
  void BindPickTarget();
  // Resolves the multisampled picture into the plain buffer and reads it (top row first).
  QImage ReadFrame();
  int Width() const { return width_; }
  int Height() const { return height_; }
  int Samples() const { return samples_; }
  // The extension string of the context.
  QString Extensions();

 protected:
  TSceneRenderContext() = default;
  void ReleaseBuffers();

 private:
  int width_ = 0, height_ = 0, samples_ = 0;
  unsigned plainFbo_ = 0, plainColor_ = 0, plainDepth_ = 0;
  unsigned msFbo_ = 0, msColor_ = 0, msDepth_ = 0;
};

}  // namespace ky
