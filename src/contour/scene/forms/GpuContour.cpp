// Draws a contour in two shader passes, then lays the result as a quad into the scene's picture.
// Init makes the frame buffers and programs once. Each Render then sizes the textures, sums the
// samples, turns the sums into colours and goes back to the context's draw target;
// ReadInterpolationResult reads what the last Render left. All GL names belong to one context: the
// destructor makes it current itself, while the other methods issue GL calls straight away and
// need it current already. GL errors travel as exceptions up to Init and Render, which end in Fail
// and so switch the GPU path off.
#define GL_GLEXT_PROTOTYPES 1
#include "contour/scene/forms/GpuContour.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cmath>
#include <stdexcept>
#include <string>

#include "contour/Contour.h"
#include "contour/scene/ContourScene.h"
#include "contour/scene/forms/SceneRenderContext.h"
#include "foundation/StringClass.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

// The accumulation program: each fragment of a sample's disk adds the sample's weight at
// the fragment and the weighted value (the fraction between the contour's five values).
// The weight is the inverse-distance weight of the processor's raster, (1 - t) / t with
// t = d^2 / R^2, faded beyond the fade start like the raster's, and kept finite next to
// the sample so that half floats hold its sums.
const char* kAccumulation = R"(#version 120
uniform vec3 centerLocAndVal;
uniform float RRecip;
uniform float fadeBegin;
void main() {
  vec2 pointLoc = gl_TexCoord[0].xy;
  vec2 d = (pointLoc - centerLocAndVal.xy) * RRecip;
  float t = min(1.0, dot(d, d));
  float i = clamp(ceil(100.0 * sqrt(t)), 1.0, 100.0);
  float fade = i <= fadeBegin ? 1.0 : exp(-5.0 * (i - fadeBegin) * (i - fadeBegin) / ((100.0 - fadeBegin) * (100.0 - fadeBegin)));
  float w = (1.0 - t) / max(t, 0.001) * fade;
  gl_FragColor = vec4(w * centerLocAndVal.z, w, 0.0, 0.0);
}
)";

// The interpolation program: the weighted mean of the accumulated values looked up in the
// colour map (bottom row 0 %, top 100 %); texels without weight get the no-value colour.
const char* kInterpolation = R"(#version 120
uniform sampler2DRect accumTexture;
uniform sampler2D colormapTexture;
uniform vec4 clearColor;
void main() {
  vec2 accumCoord = gl_TexCoord[0].xy;
  vec4 a = texture2DRect(accumTexture, accumCoord);
  if (a.g <= 0.0) {
    gl_FragColor = clearColor;
  } else {
    float f = clamp(a.r / a.g, 0.0, 1.0);
    gl_FragColor = vec4(texture2D(colormapTexture, vec2(0.5, (f * 511.0 + 0.5) / 512.0)).rgb, 1.0);
  }
}
)";

// Empty means the built-in source. Init reads these, so a replacement reaches renderers
// initialised after it, not programs that are already linked.
std::string gAccumOverride, gInterpOverride;

void Log(const QString& text) { AddMessageToLog(UTF8ToWide(text.toStdString()), false); }

// Builds a program from a fragment shader alone. The vertex stage stays fixed-function, which is
// why Render sets matrices and the shaders read gl_TexCoord[0]. The caller owns the returned
// program; a failed compile or link throws the given text and leaves no GL object behind.
unsigned Compile(const char* source, const char* failure) {
  const GLuint shader = glCreateShader(GL_FRAGMENT_SHADER);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  GLuint program = 0;
  if (ok) {
    program = glCreateProgram();
    glAttachShader(program, shader);
    glLinkProgram(program);
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
      glDeleteProgram(program);
      program = 0;
    }
  }
  // A shader attached to a program is just marked here and goes away with the program, so this one
  // call serves both success and failure.
  glDeleteShader(shader);
  if (!program) throw std::runtime_error(failure);
  return program;
}

// The location is also negative when the GLSL compiler drops a uniform that does not affect the
// output. A replacement source must therefore really use each name that Init asks for, not just
// declare it.
int Parameter(unsigned program, const char* name) {
  const GLint at = glGetUniformLocation(program, name);
  if (at < 0) throw std::runtime_error(std::string("Could not get the parameter ") + name);
  return at;
}

// glGetError reports a recorded error and clears it. An error raised by earlier, unchecked calls
// surfaces at the next check, under that check's context text.
void CheckGLError(const char* context) {
  const GLenum e = glGetError();
  if (e != GL_NO_ERROR) throw std::runtime_error(std::string("opengl error: ") + context + " " + std::to_string(e));
}

// Tests the frame buffer bound at the moment and leaves the reaction to the caller. A status
// without a text returns false but logs nothing here.
bool CheckFrameBuffer() {
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  if (status == GL_FRAMEBUFFER_COMPLETE) return true;
  const QString text = TGpuContourRenderer::FrameBufferFailureText(status);
  if (!text.isEmpty()) Log(text);
  return false;
}

}  // namespace

// A null pointer and an empty text have the same effect. The texts are copied, so the caller's
// buffers need not outlive the call.
void SetGpuContourSourcesForTesting(const char* accumulation, const char* interpolation) {
  gAccumOverride = accumulation ? accumulation : "";
  gInterpOverride = interpolation ? interpolation : "";
}

QString TGpuContourRenderer::FrameBufferFailureText(unsigned status) {
  switch (status) {
    case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT:
      return QStringLiteral("Framebuffer failure: GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT_EXT");
    case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT:
      return QStringLiteral("Framebuffer failure: GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT_EXT");
    case GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS_EXT:
      return QStringLiteral("Framebuffer failure: GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS_EXT");
    case GL_FRAMEBUFFER_INCOMPLETE_FORMATS_EXT:
      return QStringLiteral("Framebuffer failure: GL_FRAMEBUFFER_INCOMPLETE_FORMATS_EXT");
    case GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER:
      return QStringLiteral("Framebuffer failure: GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER_EXT");
    case GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER:
      return QStringLiteral("Framebuffer failure: GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER_EXT");
    case GL_FRAMEBUFFER_UNSUPPORTED: return QStringLiteral("Framebuffer failure: GL_FRAMEBUFFER_UNSUPPORTED_EXT");
    default: return {};
  }
}

// Makes no GL call; that waits for Init. The context is held by reference and must outlive the
// renderer, because the destructor uses it.
TGpuContourRenderer::TGpuContourRenderer(TSceneRenderContext& context) : context_(context) {}

TGpuContourRenderer::~TGpuContourRenderer() {
  // Names mean something just within their own context. If it cannot be made current they are left
  // alone, since the deletions would act on whatever other context is current.
  if (!context_.MakeCurrent()) return;
  const GLuint textures[3] = {accumTexture_, interpTexture_, colormapTexture_};
  // GL ignores the name 0 in these deletions, so an object whose Init stopped halfway, or that
  // never rendered, passes through here as well.
  glDeleteTextures(3, textures);
  const GLuint fbos[2] = {accumFbo_, interpFbo_};
  glDeleteFramebuffers(2, fbos);
  if (accumProgram_) glDeleteProgram(accumProgram_);
  if (interpProgram_) glDeleteProgram(interpProgram_);
}

// The switch is process-wide, so other renderers also stop at their next GpuContourAvailable test.
// This object's GL names stay until its destructor runs.
void TGpuContourRenderer::Fail(const QString& text) {
  if (!text.isEmpty()) Log(text);
  DisableGpuContour();
}

// Creates no textures, because their size comes from the scene passed to Render. After a throw,
// what was already made stays in the fields for the destructor to delete.
bool TGpuContourRenderer::Init() {
  if (!GpuContourAvailable()) return false;
  try {
    GLuint fbos[2] = {0, 0};
    glGenFramebuffers(2, fbos);
    // Stored before the error check, so that the names are not lost if it throws.
    accumFbo_ = fbos[0], interpFbo_ = fbos[1];
    CheckGLError(" end fbo init ");
    const char* accum = gAccumOverride.empty() ? kAccumulation : gAccumOverride.c_str();
    const char* interp = gInterpOverride.empty() ? kInterpolation : gInterpOverride.c_str();
    accumProgram_ = Compile(accum, "Error creating accumProgram");
    interpProgram_ = Compile(interp, "Error creating interpProgram");
    // Locations are settled when a program is linked, so one lookup lasts for the program's life.
    // Linking again would require reading them again.
    centerLocAndVal_ = Parameter(accumProgram_, "centerLocAndVal");
    rRecip_ = Parameter(accumProgram_, "RRecip");
    fadeBegin_ = Parameter(accumProgram_, "fadeBegin");
    accumTextureParam_ = Parameter(interpProgram_, "accumTexture");
    colormapTextureParam_ = Parameter(interpProgram_, "colormapTexture");
    clearColorParam_ = Parameter(interpProgram_, "clearColor");
  } catch (const std::exception& e) {
    Fail(QString::fromUtf8(e.what()));
    return false;
  }
  return true;
}

// Remakes both textures when the scene asks for it and otherwise keeps them. The requested size is
// forced to at least 1 and at most the device's limit, where a limit of 0 or less counts as none:
// 5000 x 0 with a limit of 4096 becomes 4096 x 1. GL errors are thrown on to Render's handler.
bool TGpuContourRenderer::PrepareTextures(TOGLScene& scene) {
  int w = 0, h = 0;
  if (!scene.GpuTexturesNeeded(w, h)) return true;
  w = std::max(w, 1), h = std::max(h, 1);
  const int limit = scene.Device().MaxTextureSize();
  if (limit > 0) w = std::min(w, limit), h = std::min(h, limit);
  const GLuint old[2] = {accumTexture_, interpTexture_};
  glDeleteTextures(2, old);
  CheckGLError("del. accum tex ");
  GLuint made[2] = {0, 0};
  glGenTextures(2, made);
  CheckGLError("gen. tex accum ");
  accumTexture_ = made[0], interpTexture_ = made[1];
  // The sums need a float format because they go far beyond 1. Without fading, a disk's centre has
  // t = 0 and weight 1 / 0.001 = 1000, so 65 coinciding samples give 65000, just under the
  // half-float maximum of 65504.
  const GLint accumFormat = scene.IsHalfFloatTextures() ? GL_RGBA16F : GL_RGBA32F;
  for (const auto& [texture, format] : {std::pair{accumTexture_, accumFormat}, std::pair{interpTexture_, GLint{GL_RGBA8}}}) {
    // Rectangle textures are addressed in texels, not 0 to 1, so the quads drawn later use
    // coordinates up to w and h. With nearest filtering each interpolated texel reads its own sums
    // and no neighbour's.
    glBindTexture(GL_TEXTURE_RECTANGLE, texture);
    CheckGLError("bind texture accumtexid ");
    glTexParameteri(GL_TEXTURE_RECTANGLE, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_RECTANGLE, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_RECTANGLE, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_RECTANGLE, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The null pointer reserves storage with undefined contents; Render clears both textures
    // before it draws into them.
    glTexImage2D(GL_TEXTURE_RECTANGLE, 0, format, w, h, 0, GL_RGBA, GL_FLOAT, nullptr);
    CheckGLError(texture == accumTexture_ ? "glTexImage2d,accumTex2" : "glTexImage2d,interpTex");
  }
  // The new textures have new names, so each must be attached to its frame buffer again. An
  // incomplete buffer is logged here but does not stop the method.
  for (const auto& [fbo, texture] : {std::pair{accumFbo_, accumTexture_}, std::pair{interpFbo_, interpTexture_}}) {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_RECTANGLE, texture, 0);
    if (!CheckFrameBuffer())
      Log(QStringLiteral("Error making call: glFramebufferTexture2DEXT():\\t [FAIL] while rendering GPU contour\\n"));
  }
  // The scene gets the size really used, not the one it asked for, because Render takes its
  // viewport and texture coordinates from these fields.
  scene.GpuTextureWidth = w;
  scene.GpuTextureHeight = h;
  return true;
}

bool TGpuContourRenderer::UploadColormap(TOGLScene& scene) {
  // Taken before UpdateColormapTexture, because afterwards the scene's flags may no longer show
  // that the colours changed. A renderer without its own texture yet uploads in any case.
  const bool wasDirty = scene.ColormapDirty || !scene.HasColormapTexture || colormapTexture_ == 0;
  scene.UpdateColormapTexture();
  if (!wasDirty && colormapTexture_ != 0) return true;
  const TScenePicture& p = scene.ColormapBitmap();
  std::vector<std::uint8_t> rows(p.Rgb.size());
  // Texture row i holds picture row h - 1 - i.
  const std::size_t stride = static_cast<std::size_t>(p.Width) * 3;
  // GL takes the first row as the bottom of the texture, where the shader looks up 0 %. With 512
  // rows, texture row 0 gets picture row 511.
  for (int i = 0; i < p.Height; ++i)
    std::copy_n(p.Rgb.begin() + static_cast<std::ptrdiff_t>((p.Height - 1 - i) * stride), stride,
                rows.begin() + static_cast<std::ptrdiff_t>(i * stride));
  if (colormapTexture_) glDeleteTextures(1, &colormapTexture_);
  glGenTextures(1, &colormapTexture_);
  glBindTexture(GL_TEXTURE_2D, colormapTexture_);
  // Rows are packed at Width * 3 bytes. GL's default alignment of 4 would expect padding: a
  // picture 1 pixel wide has 3 bytes a row, but GL would step by 4 and shear the colours.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, p.Width, p.Height, 0, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // The default minifying filter expects mipmaps. With the single level uploaded here the texture
  // would be incomplete and could not be sampled.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  return true;
}

// The order matters: textures first, then the sums, then their colours, then the picture in the
// context's draw target. A renderer whose programs are missing, or a GPU path already switched
// off, returns false without drawing or logging.
bool TGpuContourRenderer::Render(TOGLScene& scene, bool withObjects) {
  if (!accumProgram_ || !interpProgram_ || !GpuContourAvailable()) return false;
  try {
    glUseProgram(0);
    PrepareTextures(scene);
    // Read after PrepareTextures, which may have just changed them.
    const int w = scene.GpuTextureWidth, h = scene.GpuTextureHeight;
    // Accumulation.
    glBindFramebuffer(GL_FRAMEBUFFER, accumFbo_);
    // Logged without leaving. Drawing into an incomplete buffer raises a GL error, which the check
    // after the samples turns into an exception.
    if (!CheckFrameBuffer()) Log(QStringLiteral("glBindFramebufferEXT [FAIL]"));
    // Zero in the weight channel marks texels that no disk reaches; the interpolation program
    // tests for exactly that.
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);
    // Plain addition makes the order of the samples irrelevant. Weights 1 and 3 with values 0.2
    // and 0.6 leave 2.0 in red and 4 in green, a mean of 0.5.
    glBlendFunc(GL_ONE, GL_ONE);
    glUseProgram(accumProgram_);
    scene.InfluenceRadius = scene.GetInfluenceRadius();
    // The uniform calls act on the program in use, so they must follow glUseProgram. With a radius
    // of 50 this sends 0.02; a fragment 25 away gets t = 0.25 and, before fading, weight 3. A
    // radius of 0 or less sends 0 instead of dividing.
    glUniform1f(rRecip_, scene.InfluenceRadius > 0 ? 1.0F / scene.InfluenceRadius : 0.0F);
    // 100 means no fading: the shader's i goes no higher than 100, so its exponential branch,
    // which divides by 100 - fadeBegin, is not chosen.
    float fadeBegin = 100;
    if (auto* contourScene = dynamic_cast<TOGLContourScene*>(&scene))
      if (TContour* contour = contourScene->GetContour(); contour && contour->TypeInfo) {
        int b = static_cast<int>(std::nearbyint(contour->TypeInfo->BeginFadePercent));
        // A percentage that rounds to 40 is used as 60. Others are just kept within 0 to 100, so
        // 39.7 becomes 60, 41 stays 41 and 130 becomes 100.
        if (b == 40) b = 60;
        fadeBegin = static_cast<float>(std::clamp(b, 0, 100));
      }
    glUniform1f(fadeBegin_, fadeBegin);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Maps the scene's rectangle onto the whole texture, whatever its proportions. The final quad
    // spans the same rectangle, so the contour lands where its samples are.
    glOrtho(scene.SceneMinX, scene.SceneMaxX, scene.SceneMinY, scene.SceneMaxY, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glViewport(0, 0, w, h);
    UploadColormap(scene);
    if (auto* contourScene = dynamic_cast<TOGLContourScene*>(&scene)) {
      const int at = centerLocAndVal_;
      // Hands the sample to the shader as a uniform, so it must run before that sample's disk is
      // drawn and outside glBegin and glEnd, where glUniform3f is an error.
      contourScene->OnSample = [at](double x, double y, float value) {
        glUniform3f(at, static_cast<float>(x), static_cast<float>(y), value);
      };
      scene.DrawContourPoints();
      // Removed so that a later DrawContourPoints does not set this location while another program
      // is in use.
      contourScene->OnSample = nullptr;
    } else {
      scene.DrawContourPoints();
    }
    CheckGLError("disp5");
    // Interpolation.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit per texel, with the viewport still w by h: each fragment centre falls on the centre
    // of the texel whose sums it reads.
    glOrtho(0, w, 0, h, -1, 1);
    glUseProgram(interpProgram_);
    glBindFramebuffer(GL_FRAMEBUFFER, interpFbo_);
    if (!CheckFrameBuffer()) Log(QStringLiteral("glBindFramebufferExt [FAIL] 1"));
    glClear(GL_COLOR_BUFFER_BIT);
    // The colours must replace the texels, not be added to them as the sums were.
    glDisable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_RECTANGLE, accumTexture_);
    glUniform1i(accumTextureParam_, 0);
    CheckGLError("disp6");
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, colormapTexture_);
    // A sampler uniform takes the number of a texture unit, here 1, not the texture's name.
    glUniform1i(colormapTextureParam_, 1);
    CheckGLError("disp7");
    // Back to unit 0, which the fixed-function drawing of the final quad uses.
    glActiveTexture(GL_TEXTURE0);
    scene.GpuClearColor = ColorToRGBA(scene.GetContourClearColor());
    const TRGBA c = scene.GpuClearColor;
    // Alpha 0 marks texels without a value, while the program writes 1 for the others. The final
    // blend relies on this to leave the empty areas clear.
    glUniform4f(clearColorParam_, c.R / 256.0F, c.G / 256.0F, c.B / 256.0F, 0);
    glBegin(GL_QUADS);
    glTexCoord2d(0, 0);
    glVertex2d(0, 0);
    glTexCoord2d(0, h);
    glVertex2d(0, h);
    glTexCoord2d(w, h);
    glVertex2d(w, h);
    glTexCoord2d(w, 0);
    glVertex2d(w, 0);
    glEnd();
    glUseProgram(0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glViewport(0, 0, scene.ViewportWidth, scene.ViewportHeight);
    // Also releases the interpolation buffer: sampling its texture below while it is still the
    // target would give undefined results.
    context_.BindDrawTarget();
    CheckGLError("Error bind FBO failed");
    // The picture: cleared to the no-value colour, the objects, then the contour on the ground.
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glClearColor(c.R / 256.0F, c.G / 256.0F, c.B / 256.0F, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Rectangle texturing takes precedence over GL_TEXTURE_2D on the same unit, so it stays off
    // while the objects are drawn and is enabled for the quad alone.
    glDisable(GL_TEXTURE_RECTANGLE);
    CheckGLError("Error: disp 2");
    glColor4f(1, 1, 1, 1);
    const TMatrix4 projection = scene.ProjectionMatrix();
    if (withObjects) {
      glMatrixMode(GL_PROJECTION);
      glLoadMatrixd(projection.data());
      glMatrixMode(GL_MODELVIEW);
      glLoadIdentity();
      scene.DrawObjects();
    }
    glMatrixMode(GL_PROJECTION);
    // Loaded again because DrawObjects may leave other matrices behind.
    glLoadMatrixd(projection.data());
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Modulation multiplies this alpha with the texel's: contour texels get 1 * 0.75 = 0.75 and
    // show the picture through, texels without a value get 0 and vanish.
    glColor4f(1, 1, 1, 0.75F);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // Just the quad depends on this. The two passes have already run, so the interpolation texture
    // can be read back even when no contour is shown.
    if (!scene.HasNoContour() && scene.IsGPUContour()) {
      glDisable(GL_LIGHTING);
      glEnable(GL_TEXTURE_RECTANGLE);
      glBindTexture(GL_TEXTURE_RECTANGLE, interpTexture_);
      glBegin(GL_QUADS);
      glTexCoord2d(0, 0);
      // Slightly below height 0, so that the depth test lets objects standing on the ground cover
      // the contour when seen from above.
      glVertex3d(scene.SceneMinX, scene.SceneMinY, -0.2);
      glTexCoord2d(0, h);
      glVertex3d(scene.SceneMinX, scene.SceneMaxY, -0.2);
      glTexCoord2d(w, h);
      glVertex3d(scene.SceneMaxX, scene.SceneMaxY, -0.2);
      glTexCoord2d(w, 0);
      glVertex3d(scene.SceneMaxX, scene.SceneMinY, -0.2);
      glEnd();
      glDisable(GL_TEXTURE_RECTANGLE);
      if (scene.LightingEnabled) glEnable(GL_LIGHTING);
    }
    CheckGLError("Error rendering contour");
  } catch (const std::exception&) {
    // Program and draw target are restored so that the caller can go on drawing by other means.
    // The exception's own text is dropped in favour of the general message.
    glUseProgram(0);
    context_.BindDrawTarget();
    Fail(QStringLiteral("Error rendering contour on GPU. GPU rendering disabled"));
    return false;
  }
  return true;
}

// Returns null when no texture has been rendered yet or the read fails; a failed read also
// switches the GPU path off. Pixels get no alpha from the texture.
std::unique_ptr<TPixelBuffer> TGpuContourRenderer::ReadInterpolationResult(TOGLScene& scene) {
  const int w = scene.GpuTextureWidth, h = scene.GpuTextureHeight;
  if (w <= 0 || h <= 0 || !interpTexture_) return nullptr;
  std::vector<float> texels(static_cast<std::size_t>(w) * h * 4);
  glBindTexture(GL_TEXTURE_RECTANGLE, interpTexture_);
  glGetTexImage(GL_TEXTURE_RECTANGLE, 0, GL_RGBA, GL_FLOAT, texels.data());
  if (glGetError() != GL_NO_ERROR) {
    Fail(QStringLiteral("opengl error: ReadTextureMemory: glGetTexImage call "));
    return nullptr;
  }
  auto bitmap = std::make_unique<TPixelBuffer>(w, h, 32);
  for (int i = 0; i < h; ++i)
    for (int x = 0; x < w; ++x) {
      const float* t = &texels[(static_cast<std::size_t>(i) * w + x) * 4];
      const auto byte = [](float v) { return static_cast<TKyColor>(std::clamp(std::nearbyint(v * 255.0F), 0.0F, 255.0F)); };
      // GL's row 0 is the bottom, so i = 0 goes to picture row h - 1. Red takes the lowest byte:
      // (1.0, 0.5, 0) gives 255, 128 and 0, packed as 0x0080FF.
      bitmap->SetPixel(x, h - 1 - i, byte(t[0]) | (byte(t[1]) << 8) | (byte(t[2]) << 16));
    }
  bitmap->SetPixel(0, 0, 0);
  return bitmap;
}

}  // namespace ky
