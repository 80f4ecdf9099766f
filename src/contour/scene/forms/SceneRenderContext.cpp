// Creates the rendering context of a 3D scene and keeps the frame buffers it draws into. Create
// picks a Qt or an EGL context, Resize makes the buffers, the Bind calls choose between them, and
// ReadFrame copies the picture to main memory. The buffer names live in the base class, but
// freeing them needs a current context, so each derived destructor does that. The Bind calls and
// ReadFrame act on whichever context is current, so MakeCurrent has to come first.
#define GL_GLEXT_PROTOTYPES 1
#include "contour/scene/forms/SceneRenderContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QSurfaceFormat>

namespace ky {

namespace {

QSurfaceFormat CompatibilityFormat() {
  QSurfaceFormat f;
  f.setRenderableType(QSurfaceFormat::OpenGL);
  f.setVersion(2, 1);
  f.setProfile(QSurfaceFormat::CompatibilityProfile);
  f.setDepthBufferSize(24);
  return f;
}

// The offscreen surface exists only because Qt needs a surface to make a context current; the
// picture itself goes to the frame buffers.
class TQtContext : public TSceneRenderContext {
 public:
  bool Init() {
    context_.setFormat(CompatibilityFormat());
    if (!context_.create()) return false;
    // The surface takes the format the context really got, which may differ from the requested
    // one, so that the two match in makeCurrent.
    surface_.setFormat(context_.format());
    surface_.create();
    return surface_.isValid() && context_.makeCurrent(&surface_);
  }
  // The buffers go here and not in the base destructor, where the pure virtual MakeCurrent can no
  // longer be called.
  ~TQtContext() override {
    if (context_.makeCurrent(&surface_)) ReleaseBuffers();
    context_.doneCurrent();
  }
  bool MakeCurrent() override { return context_.makeCurrent(&surface_); }
  void DoneCurrent() override { context_.doneCurrent(); }
  QString Kind() const override { return QStringLiteral("Qt"); }

 private:
  QOpenGLContext context_;
  QOffscreenSurface surface_;
};

class TEglContext : public TSceneRenderContext {
 public:
  bool Init(QString& reason) {
    auto platformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    // The surfaceless platform needs no window system. Its entry point is an extension looked up
    // at run time, so a null pointer or no display falls through to the default display.
    if (platformDisplay) display_ = platformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display_ == EGL_NO_DISPLAY) display_ = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    EGLint major = 0, minor = 0;
    if (display_ == EGL_NO_DISPLAY || !eglInitialize(display_, &major, &minor)) {
      reason = QStringLiteral("no graphics driver display");
      display_ = EGL_NO_DISPLAY;
      return false;
    }
    // EGL starts out bound to OpenGL ES, so desktop OpenGL must be chosen before eglCreateContext.
    if (!eglBindAPI(EGL_OPENGL_API)) {
      reason = QStringLiteral("the graphics driver has no desktop OpenGL");
      return false;
    }
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 2, EGL_CONTEXT_MINOR_VERSION, 1, EGL_NONE};
    context_ = eglCreateContext(display_, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (context_ == EGL_NO_CONTEXT) {
      reason = QStringLiteral("the graphics driver made no OpenGL 2.1 context");
      return false;
    }
    return MakeCurrent();
  }
  ~TEglContext() override {
    // After a failed Init there may be no context, and then nothing is left to free here.
    if (context_ != EGL_NO_CONTEXT) {
      if (MakeCurrent()) ReleaseBuffers();
      eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
      eglDestroyContext(display_, context_);
    }
  }
  bool MakeCurrent() override {
    return context_ != EGL_NO_CONTEXT && eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_);
  }
  void DoneCurrent() override { eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT); }
  QString Kind() const override { return QStringLiteral("EGL"); }

 private:
  EGLDisplay display_ = EGL_NO_DISPLAY;
  EGLContext context_ = EGL_NO_CONTEXT;
};

// Leaves the new frame buffer bound, which the status check in Resize relies on. Samples 0 gives
// plain storage; colour and depth use the same sample count, as a complete frame buffer requires.
void MakeBuffers(int w, int h, int samples, unsigned& fbo, unsigned& color, unsigned& depth) {
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glGenRenderbuffers(1, &color);
  glBindRenderbuffer(GL_RENDERBUFFER, color);
  if (samples > 0)
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
  else
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
  glGenRenderbuffers(1, &depth);
  glBindRenderbuffer(GL_RENDERBUFFER, depth);
  if (samples > 0)
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
  else
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
}

void FreeBuffers(unsigned& fbo, unsigned& color, unsigned& depth) {
  if (fbo) glDeleteFramebuffers(1, &fbo);
  if (color) glDeleteRenderbuffers(1, &color);
  if (depth) glDeleteRenderbuffers(1, &depth);
  fbo = color = depth = 0;
}

}  // namespace

// A Qt context that fails to start is dropped and EGL is tried next; Reason is filled only on the
// EGL path.
std::unique_ptr<TSceneRenderContext> TSceneRenderContext::Create(QString& reason) {
  // The windowing system's context where the platform has one; a headless platform has none.
  if (QGuiApplication::instance() && QGuiApplication::platformName() != QStringLiteral("offscreen") &&
      QGuiApplication::platformName() != QStringLiteral("minimal")) {
    auto qt = std::make_unique<TQtContext>();
    if (qt->Init()) return qt;
  }
  auto egl = std::make_unique<TEglContext>();
  if (egl->Init(reason)) return egl;
  return nullptr;
}

TSceneRenderContext::~TSceneRenderContext() = default;

void TSceneRenderContext::ReleaseBuffers() {
  FreeBuffers(plainFbo_, plainColor_, plainDepth_);
  FreeBuffers(msFbo_, msColor_, msDepth_);
  width_ = height_ = 0;
}

bool TSceneRenderContext::Resize(int width, int height) {
  // A collapsed window of 0 x 0 gets 1 x 1 buffers, since attachments of zero size are incomplete.
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (width == width_ && height == height_ && plainFbo_) return true;
  if (!MakeCurrent()) return false;
  ReleaseBuffers();
  width_ = width, height_ = height;
  MakeBuffers(width, height, 0, plainFbo_, plainColor_, plainDepth_);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return false;
  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  // At most 4 samples: a driver maximum of 8 gives 4, 2 gives 2, and 1 or 0 means drawing straight
  // into the plain buffer.
  samples_ = std::min(4, static_cast<int>(maxSamples));
  if (samples_ >= 2) {
    MakeBuffers(width, height, samples_, msFbo_, msColor_, msDepth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      // Failed multisampling is no error: with msFbo_ back at 0, BindDrawTarget falls back to the
      // plain buffer.
      FreeBuffers(msFbo_, msColor_, msDepth_);
      samples_ = 0;
    }
  } else {
    samples_ = 0;
  }
  BindDrawTarget();
  return true;
}

void TSceneRenderContext::BindDrawTarget() { glBindFramebuffer(GL_FRAMEBUFFER, msFbo_ ? msFbo_ : plainFbo_); }

void TSceneRenderContext::BindPickTarget() { glBindFramebuffer(GL_FRAMEBUFFER, plainFbo_); }

QImage TSceneRenderContext::ReadFrame() {
  if (!plainFbo_) return {};
  if (msFbo_) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, plainFbo_);
    // glReadPixels cannot read a multisampled buffer, so the blit resolves it first; source and
    // target rectangles must be equal for that.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, plainFbo_);
  QImage image(width_, height_, QImage::Format_RGBA8888);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
  BindDrawTarget();
  // OpenGL returns the bottom row first, so the image is flipped vertically; RGB32 then drops the
  // alpha left by blending.
  return image.mirrored(false, true).convertToFormat(QImage::Format_RGB32);
}

QString TSceneRenderContext::Extensions() {
  if (!MakeCurrent()) return {};
  const auto* text = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  return text ? QString::fromLatin1(text) : QString();
}

}  // namespace ky
