// Carries out the scene's drawing calls with fixed-function OpenGL and GLU. Simple calls go
// straight through once enums are mapped to GL constants; disks, cylinders and filled polygons use
// GLU objects that Init makes once. BuildGlyph turns Qt font outlines into display lists with the
// same tessellator. Its callbacks are plain functions, so they reach the device's spare vertices
// through gCombined, which is set only while a polygon is being tessellated. The context must be
// current for all GL work.
#define GL_GLEXT_PROTOTYPES 1
#include "contour/scene/forms/SceneGLDevice.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

#include <QFont>
#include <QPainterPath>
#include <QRawFont>
#include <deque>

#include "contour/scene/CharacterTracker.h"

namespace ky {

namespace {

GLenum Primitive(TScenePrimitive p) {
  switch (p) {
    case TScenePrimitive::Points: return GL_POINTS;
    case TScenePrimitive::Lines: return GL_LINES;
    case TScenePrimitive::LineStrip: return GL_LINE_STRIP;
    case TScenePrimitive::LineLoop: return GL_LINE_LOOP;
    case TScenePrimitive::Triangles: return GL_TRIANGLES;
    case TScenePrimitive::TriangleStrip: return GL_TRIANGLE_STRIP;
    case TScenePrimitive::TriangleFan: return GL_TRIANGLE_FAN;
    case TScenePrimitive::Quads: return GL_QUADS;
    case TScenePrimitive::QuadStrip: return GL_QUAD_STRIP;
    case TScenePrimitive::Polygon: return GL_POLYGON;
  }
  // Reached only by a value outside the enumeration.
  return GL_POINTS;
}

GLenum Capability(TSceneCap c) {
  switch (c) {
    case TSceneCap::Lighting: return GL_LIGHTING;
    case TSceneCap::CullFace: return GL_CULL_FACE;
    case TSceneCap::LineStipple: return GL_LINE_STIPPLE;
    case TSceneCap::Texture2D: return GL_TEXTURE_2D;
    case TSceneCap::TextureRectangle: return GL_TEXTURE_RECTANGLE;
    case TSceneCap::Dither: return GL_DITHER;
    case TSceneCap::Blend: return GL_BLEND;
    case TSceneCap::DepthTest: return GL_DEPTH_TEST;
    case TSceneCap::ColorMaterial: return GL_COLOR_MATERIAL;
  }
  return GL_DITHER;
}

// The tessellator's output becomes immediate-mode calls, so it is drawn at once or, while a list
// is compiling, recorded in it.
void GLAPIENTRY TessBegin(GLenum type) { glBegin(type); }
void GLAPIENTRY TessEnd() { glEnd(); }
// The data is the pointer given to gluTessVertex or returned by TessCombine, so both must point to
// three doubles.
void GLAPIENTRY TessVertex(void* data) { glVertex3dv(static_cast<const GLdouble*>(data)); }
// New vertices where outlines cross live until the polygon ends.
std::deque<std::array<double, 3>>* gCombined = nullptr;
// GLU calls this where edges cross or vertices merge. Its coords array is temporary, so the point
// is copied, and the copy must stay put until the polygon ends. A deque keeps the addresses of
// earlier elements when it grows at the end; a vector would not.
void GLAPIENTRY TessCombine(GLdouble coords[3], void*[4], GLfloat[4], void** out) {
  gCombined->push_back({coords[0], coords[1], coords[2]});
  *out = gCombined->back().data();
}
void GLAPIENTRY TessError(GLenum) {}

}  // namespace

// Owns the GLU objects; the null tests cover one that was never created.
struct TSceneGLDevice::TGlu {
  GLUquadric* Fill = nullptr;
  GLUtesselator* Tess = nullptr;
  std::deque<std::array<double, 3>> Combined;
  ~TGlu() {
    if (Fill) gluDeleteQuadric(Fill);
    if (Tess) gluDeleteTess(Tess);
  }
};

TSceneGLDevice::TSceneGLDevice() = default;
// Defaulted here, where TGlu is a complete type, as destroying glu_ requires.
TSceneGLDevice::~TSceneGLDevice() = default;

// Repeated calls return at once. The methods that need GLU call it themselves, so they work
// without an earlier explicit Init.
void TSceneGLDevice::Init() {
  if (glu_) return;
  glu_ = std::make_unique<TGlu>();
  glu_->Fill = gluNewQuadric();
  gluQuadricDrawStyle(glu_->Fill, GLU_FILL);
  // Flat normals give each facet one shade, so a cylinder with few slices looks faceted under
  // light.
  gluQuadricNormals(glu_->Fill, GLU_FLAT);
  gluQuadricOrientation(glu_->Fill, GLU_OUTSIDE);
  glu_->Tess = gluNewTess();
  using TCallback = void(GLAPIENTRY*)();
  // GLU takes callbacks as functions without parameters, hence the casts; each function must keep
  // the signature GLU expects for its event.
  gluTessCallback(glu_->Tess, GLU_TESS_BEGIN, reinterpret_cast<TCallback>(&TessBegin));
  gluTessCallback(glu_->Tess, GLU_TESS_END, reinterpret_cast<TCallback>(&TessEnd));
  gluTessCallback(glu_->Tess, GLU_TESS_VERTEX, reinterpret_cast<TCallback>(&TessVertex));
  gluTessCallback(glu_->Tess, GLU_TESS_COMBINE, reinterpret_cast<TCallback>(&TessCombine));
  gluTessCallback(glu_->Tess, GLU_TESS_ERROR, reinterpret_cast<TCallback>(&TessError));
}

// 0 draws points, 1 lines, and any other value filled polygons.
void TSceneGLDevice::PolygonMode(int mode) {
  glPolygonMode(GL_FRONT_AND_BACK, mode == 0 ? GL_POINT : mode == 1 ? GL_LINE : GL_FILL);
}
void TSceneGLDevice::Color(float r, float g, float b, float a) { glColor4f(r, g, b, a); }
void TSceneGLDevice::LineWidth(float width) { glLineWidth(width); }
void TSceneGLDevice::LineStipple(int factor, std::uint16_t pattern) { glLineStipple(factor, pattern); }
void TSceneGLDevice::Enable(TSceneCap cap, bool on) {
  if (on)
    glEnable(Capability(cap));
  else
    glDisable(Capability(cap));
}
void TSceneGLDevice::DepthMask(bool on) { glDepthMask(on ? GL_TRUE : GL_FALSE); }
// With the colour mask off, drawing can still write depth, which the depth mask controls
// separately.
void TSceneGLDevice::ColorMask(bool on) {
  const GLboolean v = on ? GL_TRUE : GL_FALSE;
  glColorMask(v, v, v, v);
}
void TSceneGLDevice::BlendFunc(TSceneBlend blend) {
  if (blend == TSceneBlend::OneOne)
    glBlendFunc(GL_ONE, GL_ONE);
  else
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}
void TSceneGLDevice::TexEnv(TSceneTexEnv mode) {
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, mode == TSceneTexEnv::Decal ? GL_DECAL : GL_MODULATE);
}
void TSceneGLDevice::ClearColor(float r, float g, float b, float a) { glClearColor(r, g, b, a); }
void TSceneGLDevice::Clear(bool color, bool depth) {
  // With both flags false the mask is 0 and nothing is cleared.
  glClear((color ? GL_COLOR_BUFFER_BIT : 0) | (depth ? GL_DEPTH_BUFFER_BIT : 0));
}
void TSceneGLDevice::Viewport(int x, int y, int width, int height) { glViewport(x, y, width, height); }
void TSceneGLDevice::LightModelAmbient(const std::array<float, 4>& color) {
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, color.data());
}
// GL's light constants are consecutive, so index 2 is GL_LIGHT2. OpenGL guarantees at least eight
// lights, 0 to 7.
void TSceneGLDevice::Light(int index, bool on) {
  if (on)
    glEnable(GL_LIGHT0 + index);
  else
    glDisable(GL_LIGHT0 + index);
}
void TSceneGLDevice::LightColors(int index, const std::array<float, 4>& a, const std::array<float, 4>& d,
                                 const std::array<float, 4>& s) {
  glLightfv(GL_LIGHT0 + index, GL_AMBIENT, a.data());
  glLightfv(GL_LIGHT0 + index, GL_DIFFUSE, d.data());
  glLightfv(GL_LIGHT0 + index, GL_SPECULAR, s.data());
}
// GL transforms the position by the modelview matrix in force at this call, so set the matrix
// first and send the position again when the camera moves. A fourth component of 0 makes the light
// directional.
void TSceneGLDevice::LightPosition(int index, const std::array<float, 4>& p) {
  glLightfv(GL_LIGHT0 + index, GL_POSITION, p.data());
}
void TSceneGLDevice::MatrixMode(TSceneMatrixMode mode) {
  glMatrixMode(mode == TSceneMatrixMode::Projection ? GL_PROJECTION : GL_MODELVIEW);
}
// GL reads sixteen doubles in column-major order, so TMatrix4 must be stored that way.
void TSceneGLDevice::LoadMatrix(const TMatrix4& m) { glLoadMatrixd(m.data()); }
void TSceneGLDevice::MultMatrix(const TMatrix4& m) { glMultMatrixd(m.data()); }
void TSceneGLDevice::PushMatrix() { glPushMatrix(); }
void TSceneGLDevice::PopMatrix() { glPopMatrix(); }
void TSceneGLDevice::Translate(double x, double y, double z) { glTranslated(x, y, z); }
void TSceneGLDevice::Rotate(double degrees, double x, double y, double z) { glRotated(degrees, x, y, z); }
void TSceneGLDevice::Scale(double x, double y, double z) { glScaled(x, y, z); }
void TSceneGLDevice::Begin(TScenePrimitive primitive) { glBegin(Primitive(primitive)); }
void TSceneGLDevice::Vertex(double x, double y, double z) { glVertex3d(x, y, z); }
void TSceneGLDevice::TexCoord(double s, double t) { glTexCoord2d(s, t); }
void TSceneGLDevice::Normal(double x, double y, double z) { glNormal3d(x, y, z); }
void TSceneGLDevice::End() { glEnd(); }
void TSceneGLDevice::Rect(double x1, double y1, double x2, double y2) { glRectd(x1, y1, x2, y2); }
// Lies in the z = 0 plane of the current matrix; an inner radius of 0 fills the centre.
void TSceneGLDevice::Disk(double inner, double outer, int slices, int loops) {
  Init();
  gluDisk(glu_->Fill, inner, outer, slices, loops);
}
// Runs along z from 0 to height and has no end caps, so a closed solid needs a Disk at each end. A
// top radius of 0 gives a cone.
void TSceneGLDevice::Cylinder(double base, double top, double height, int slices, int stacks) {
  Init();
  gluCylinder(glu_->Fill, base, top, height, slices, stacks);
}

// Fills one outline, concave or self-crossing ones included, which a GL polygon cannot do
// reliably. The odd winding rule applies, so areas covered twice stay empty.
void TSceneGLDevice::TessellatePolygon(const std::vector<TVec3>& points) {
  Init();
  // GLU keeps pointers to these coordinates until gluTessEndPolygon, so all are copied before the
  // first pointer is handed over.
  std::vector<std::array<double, 3>> coords;
  coords.reserve(points.size());
  for (const TVec3& p : points) coords.push_back({p.X, p.Y, p.Z});
  gCombined = &glu_->Combined;
  gluTessBeginPolygon(glu_->Tess, nullptr);
  gluTessBeginContour(glu_->Tess);
  for (auto& c : coords) gluTessVertex(glu_->Tess, c.data(), c.data());
  gluTessEndContour(glu_->Tess);
  gluTessEndPolygon(glu_->Tess);
  // Cleared only after the polygon has ended, because the vertex callback may still read these
  // points until then.
  glu_->Combined.clear();
  gCombined = nullptr;
}

// From here until EndList, drawing calls are recorded and not shown. When it returns 0 no list is
// open, so EndList must not follow.
int TSceneGLDevice::NewList() {
  const GLuint id = glGenLists(1);
  if (id == 0) return 0;
  glNewList(id, GL_COMPILE);
  return static_cast<int>(id);
}
void TSceneGLDevice::EndList() { glEndList(); }
void TSceneGLDevice::CallList(int id) { glCallList(static_cast<GLuint>(id)); }
void TSceneGLDevice::DeleteList(int id) { glDeleteLists(static_cast<GLuint>(id), 1); }

// Compiles one character into a list and returns its id, or 0 when the font, glyph or list is not
// available. Sizes are in em units, so the caller scales the text. On the early failures advance
// is left untouched.
int TSceneGLDevice::BuildGlyph(char16_t ch, const TFontRecord& font, float deviation, float& advance) {
  Init();
  // The outline is taken at 64 pixels per em and divided by 64, so an advance of 32 pixels becomes
  // 0.5. The scaling also flips y, since Qt outlines grow downwards and GL's y grows upwards.
  constexpr double kPixels = 64;
  QFont qfont(QString::fromStdU16String(font.FaceName));
  qfont.setPixelSize(static_cast<int>(kPixels));
  qfont.setItalic(font.Italic != 0);
  qfont.setUnderline(font.Underline != 0);
  // A weight of 0 or 1 leaves the font's default; others are held to Qt's usual span, so 700 stays
  // and 1000 becomes 900.
  if (font.Weight > 1) qfont.setWeight(static_cast<QFont::Weight>(std::clamp(font.Weight, 100, 900)));
  const QRawFont raw = QRawFont::fromFont(qfont);
  if (!raw.isValid()) return 0;
  const QList<quint32> glyphs = raw.glyphIndexesForString(QString(QChar(ch)));
  if (glyphs.isEmpty()) return 0;
  const QPainterPath path = raw.pathForGlyph(glyphs.front());
  const QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs);
  advance = advances.isEmpty() ? 0.0F : static_cast<float>(advances.front().x() / kPixels);
  // The chord deviation, in em units, sets how finely curves become segments.
  const QList<QPolygonF> contours = path.toSubpathPolygons(QTransform::fromScale(1 / kPixels, -1 / kPixels));
  (void)deviation;
  const int id = NewList();
  if (id == 0) return 0;
  // Points are added while GLU already holds pointers to earlier ones, so this has to be a deque;
  // a growing vector would move them.
  std::deque<std::array<double, 3>> coords;
  gCombined = &glu_->Combined;
  // With the nonzero rule, overlapping strokes that run the same way stay filled, while inner
  // outlines that run the opposite way remain holes.
  gluTessProperty(glu_->Tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
  gluTessBeginPolygon(glu_->Tess, nullptr);
  for (const QPolygonF& contour : contours) {
    gluTessBeginContour(glu_->Tess);
    for (const QPointF& p : contour) {
      coords.push_back({p.x(), p.y(), 0});
      gluTessVertex(glu_->Tess, coords.back().data(), coords.back().data());
    }
    gluTessEndContour(glu_->Tess);
  }
  gluTessEndPolygon(glu_->Tess);
  // Puts back GLU's default rule, because TessellatePolygon shares this tessellator and relies on
  // it.
  gluTessProperty(glu_->Tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
  // Recorded as part of the glyph: calling lists in a row moves the pen along the line. The matrix
  // stays changed, so callers need PushMatrix and PopMatrix around a text.
  glTranslated(advance, 0, 0);
  EndList();
  glu_->Combined.clear();
  gCombined = nullptr;
  ++glyphsBuilt_;
  return id;
}

// Expects width * height * 3 bytes, without padding between rows, and leaves the new texture
// bound.
unsigned TSceneGLDevice::UploadTexture(int width, int height, const std::vector<std::uint8_t>& rgb) {
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  // Rows of RGB need not end on a four-byte boundary: width 5 takes 15 bytes, and the default
  // alignment would step 16 and skew the image.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
  // The default minifying filter needs mipmaps, and none are uploaded here. Nearest also keeps
  // neighbouring colours from blending.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  return id;
}
void TSceneGLDevice::DeleteTexture(unsigned id) {
  const GLuint name = id;
  glDeleteTextures(1, &name);
}
// GL recognises a generated name as a texture only once it has been bound, which UploadTexture
// does.
bool TSceneGLDevice::IsTexture(unsigned id) { return id != 0 && glIsTexture(id) == GL_TRUE; }
// Also sets the environment mode to decal, so a caller that wants modulation must call TexEnv
// after this, not before.
void TSceneGLDevice::BindTexture(unsigned id) {
  glBindTexture(GL_TEXTURE_2D, id);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}
int TSceneGLDevice::MaxTextureSize() {
  GLint size = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
  return size;
}
void TSceneGLDevice::ChannelBits(int& red, int& green, int& blue) {
  GLint r = 8, g = 8, b = 8;
  glGetIntegerv(GL_RED_BITS, &r);
  glGetIntegerv(GL_GREEN_BITS, &g);
  glGetIntegerv(GL_BLUE_BITS, &b);
  // A query that fails or reports no bits falls back to 8, so callers never get zero.
  red = r > 0 ? r : 8, green = g > 0 ? g : 8, blue = b > 0 ? b : 8;
}
// Reads from the current read buffer, with y counted from the bottom. Old errors are drained
// first, at most 16, as glGetError may keep reporting one when no context is current.
bool TSceneGLDevice::ReadPixel(int x, int y, TRGBA& pixel) {
  std::uint8_t px[4] = {0, 0, 0, 0};
  // Errors of earlier calls are not this read's.
  for (int k = 0; k < 16 && glGetError() != GL_NO_ERROR; ++k) {
  }
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
  // Set even when the read fails; the zeroed buffer then gives a transparent black, so check the
  // result before using the pixel.
  pixel = {px[0], px[1], px[2], px[3]};
  return glGetError() == GL_NO_ERROR;
}

}  // namespace ky
