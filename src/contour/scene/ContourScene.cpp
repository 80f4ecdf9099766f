/*
 * Turns a contour into what a 3D scene can draw: sample disks and a colour map for the GPU pass,
 * coloured quad strips whose height follows the colour, or a flat picture of the raster. The
 * second half carries a scene's view settings as tagged values. Writing, reading, skipping and
 * cutting these apart share one table of value widths, so a tag and its width must agree in all
 * four. Kept settings travel from the scene through a memory stream into the window's options, and
 * back one option at a time.
 */
#include "contour/scene/ContourScene.h"

#include <cmath>
#include <cstring>

#include "contour/Contour.h"
#include "foundation/ColorHelpers.h"
#include "foundation/KyStream.h"
#include "foundation/RecordStream.h"
#include "oneline/OnelineRecord.h"
#include "oneline/symbols/KyFormGeneric.h"

namespace ky {

// ---- Contour scene ----

void TOGLContourScene::UpdateContourTextureSize() {
  if (!contour_ || !contour_->TypeInfo) {
    SetContourTextureSize(480, 640);
    return;
  }
  // The size grows linearly with the resolution and starts from 640 x 480: resolution 1 gives
  // exactly that, resolution 96 gives 640 + 48 = 688 by 480 + 36 = 516. The setter takes the
  // height first.
  const float resolution = static_cast<float>(contour_->TypeInfo->Resolution);
  const float w = resolution * 48.0F / 95.0F + 640.0F - 48.0F / 95.0F;
  const float h = resolution * 36.0F / 95.0F + 480.0F - 36.0F / 95.0F;
  SetContourTextureSize(h, w);
}

void TOGLContourScene::PaintColormapBitmap() {
  TScenePicture& p = ColormapBitmap();
  p.Width = 64;
  p.Height = 512;
  // Without a contour the picture stays white.
  p.Rgb.assign(64 * 512 * 3, 255);
  if (!contour_) return;
  for (int row = 0; row < p.Height; ++row) {
    bool below = false;
    // Dividing by Height - 1 makes both ends exact: row 0 is 100 % and row 511 is 0 %.
    const double percent = 100.0 * (p.Height - 1 - row) / (p.Height - 1);
    const TRGBA c = ColorToRGBA(contour_->ColorMap.GetColorAtPercent(percent, below));
    for (int x = 0; x < p.Width; ++x) {
      std::uint8_t* px = &p.Rgb[(static_cast<std::size_t>(row) * p.Width + x) * 3];
      px[0] = c.R, px[1] = c.G, px[2] = c.B;
    }
  }
}

void TOGLContourScene::UpdateColormapTexture() {
  if (!contour_) return;
  // The map is repainted only when none exists yet or it was marked dirty, so whoever changes the
  // contour's colours must set ColormapDirty for the change to show.
  if (HasColormapTexture && !ColormapDirty) return;
  PaintColormapBitmap();
  HasColormapTexture = true;
  ColormapDirty = false;
}

std::vector<TContourSampleDisk> TOGLContourScene::SampleDisks() {
  std::vector<TContourSampleDisk> disks;
  if (!contour_) return disks;
  // With continuous update the points are collected anew before the loop reads them; otherwise the
  // present ones are used as they are.
  if (contour_->GetUpdateContinuously()) contour_->CollectDataPoints();
  const TKyColorLevels levels = contour_->TypeInfo ? contour_->TypeInfo->Levels() : TKyColorLevels{};
  for (const TDataPoint& p : contour_->DataPoints) {
    // A value at 50 percent becomes 0.5. Only the lower end is clamped here; a percentage above
    // 100 would pass through as a fraction above 1.
    float f = static_cast<float>(contour_->ColorMap.GetPercent(p.Value, levels) / 100.0);
    if (f < 0) f = 0;
    disks.push_back({p.X, p.Y, f, contour_->InfluenceRadius});
  }
  return disks;
}

void TOGLContourScene::DrawContourPoints() {
  if (!contour_) return;
  TSceneDevice& d = Device();
  for (const TContourSampleDisk& s : SampleDisks()) {
    // The hook gets the sample's value before the fan is begun, so one value holds for the whole
    // disk.
    if (OnSample) OnSample(s.X, s.Y, s.Value);
    SampleRadius = s.Radius;
    const double r = s.Radius;
    d.Begin(TScenePrimitive::TriangleFan);
    // The fan has no centre vertex: it starts on the rim at (X, Y + r), and the vertex at 360
    // degrees repeats the first to close the disk. Steps of 12 degrees give 31 vertices.
    for (int a = 0; a <= 360; a += 12) {
      const double rad = a * M_PI / 180;
      const double x = s.X + r * std::sin(rad), y = s.Y + r * std::cos(rad);
      d.TexCoord(x, y);
      d.Vertex(x, y, 0);
    }
    d.End();
  }
}

float TOGLContourScene::GetInfluenceRadius() const {
  return contour_ && contour_->Active ? contour_->InfluenceRadius : 100.0F;
}

TKyColor TOGLContourScene::GetContourClearColor() const { return contour_ ? contour_->BackgroundColor() : 1; }

bool TOGLContourScene::IsGPUContour() const { return contour_ && contour_->Active; }

// ---- Oneline scene ----

TOGLOneline::TOGLOneline(TSceneDevice* device, std::int64_t backgroundColor)
    : TOGLContourScene(device, backgroundColor) {}

// Neighbouring strips meet along an edge: the second vertex of each pair in row r lies at the same
// Y and reads the same cell as the first vertex of the pair in row r + 1. With 4 columns a strip
// has 5 pairs, so 10 vertices.
std::vector<std::vector<TContourPolygonVertex>> ContourPolygonStrips(const TContour& contour, double aspect,
                                                                    TRGBA background, float heightC,
                                                                    float heightD, float heightE) {
  std::vector<std::vector<TContourPolygonVertex>> strips;
  const int columns = contour.Columns, rows = contour.Rows;
  if (columns <= 0 || rows <= 0) return strips;
  const double dx = (contour.ViewXMax - contour.ViewXMin) / columns;
  const double dy = (contour.ViewYMax - contour.ViewYMin) / rows * aspect;
  // Declared outside both loops, so the height carries over from one row to the next and a gap in
  // the values doesn't drop the surface to 0.
  double lastHeight = 0;
  double y = contour.ViewYMin * aspect;
  strips.reserve(static_cast<std::size_t>(rows));
  for (int r = 1; r <= rows; ++r) {
    std::vector<TContourPolygonVertex>& strip = strips.emplace_back();
    strip.reserve(static_cast<std::size_t>(columns + 1) * 2);
    double x = contour.ViewXMin;
    for (int c = 0; c <= columns; ++c) {
      for (int k = 0; k < 2; ++k) {
        TContourPolygonVertex v{x, y + k * dy, lastHeight, background};
        if (float value = 0; contour.CellValue(c, r + k, value)) {
          v.Color = ColorToRGBA(contour.ColorForValue(value));
          // For example, colour (100, 50, 0) with factors 0.1, 0.2 and 0.3 gives 10 + 10 + 0 = 20.
          v.Z = lastHeight = v.Color.R * heightC + v.Color.G * heightD + v.Color.B * heightE;
        }
        strip.push_back(v);
      }
      x += dx;
    }
    y += dy;
  }
  return strips;
}

TScenePicture ContourRasterPicture(const TContour& contour) {
  TScenePicture picture;
  const TPixelBuffer* bitmap = contour.GetBitmap();
  if (!bitmap) return picture;
  picture.Width = bitmap->Width();
  picture.Height = bitmap->Height();
  picture.Rgb.resize(static_cast<std::size_t>(picture.Width) * picture.Height * 3);
  for (int row = 0; row < picture.Height; ++row)
    for (int x = 0; x < picture.Width; ++x) {
      const TKyColor c = bitmap->GetPixel(x, row);
      std::uint8_t* out = &picture.Rgb[(static_cast<std::size_t>(row) * picture.Width + x) * 3];
      // The colour value holds red in its lowest byte, then green, then blue: 0x0000FF becomes
      // (255, 0, 0).
      out[0] = static_cast<std::uint8_t>(c & 0xFF);
      out[1] = static_cast<std::uint8_t>((c >> 8) & 0xFF);
      out[2] = static_cast<std::uint8_t>((c >> 16) & 0xFF);
    }
  return picture;
}

void TOGLOneline::DrawBackground() {
  if (ContourStyle != 1) return;
  TSceneDevice& d = Device();
  d.Clear(false, true);
  d.Enable(TSceneCap::DepthTest, true);
  // Blending is off while the polygons are drawn and on again at the end, also when there is no
  // active contour. The depth test stays enabled.
  d.Enable(TSceneCap::Blend, false);
  if (const TContour* contour = GetContour(); contour && contour->Active) {
    for (const auto& strip :
         ContourPolygonStrips(*contour, AspectFactor, BackgroundColor, PolygonHeightC, PolygonHeightD, PolygonHeightE)) {
      d.Begin(TScenePrimitive::QuadStrip);
      for (const TContourPolygonVertex& v : strip) {
        d.Color(v.Color.R / 255.0F, v.Color.G / 255.0F, v.Color.B / 255.0F, 1);
        d.Vertex(v.X, v.Y, v.Z);
      }
      d.End();
    }
  }
  d.Enable(TSceneCap::Blend, true);
}

void TOGLOneline::ReplaceContourTexture() {
  // The old object goes first: it was handed a pointer to contourPicture_, which is overwritten
  // below. It also means that a contour without a bitmap leaves no texture behind.
  RemoveContourTexture();
  const TContour* contour = GetContour();
  if (!contour || !contour->GetBitmap()) return;
  contourPicture_ = ContourRasterPicture(*contour);
  // The scene owns the object and contourTexture_ only points to it. The anchor is the top left
  // corner, ViewXMin and ViewYMax, matching the picture's row 0 at the top.
  contourTexture_ = AddObject(std::make_unique<T3DImageTexture>(
      this, 3, nullptr, contour->ViewXMin, contour->ViewYMax, 0, 255, 255, 255, TRotation{}, &contourPicture_,
      contour->ViewXMax - contour->ViewXMin, contour->ViewYMax - contour->ViewYMin));
}

void TOGLOneline::RemoveContourTexture() {
  if (!contourTexture_) return;
  RemoveObject(contourTexture_);
  contourTexture_ = nullptr;
}

void TOGLOneline::PrepareObject(T3DScreenObject& object) {
  if (auto* graph = dynamic_cast<T3DGraphObject*>(&object)) CylinderOptions.ApplyToGraphObject(*graph);
}

// Widths are in bytes. The ranges below leave out 16601 and 16800, which the switch has answered
// already. For example, 16300 gives 2, 16450 gives 4 and 16700 gives 1.
int TOGLOneline::TagValueWidth(std::int16_t tag) {
  switch (tag) {
    case 14005: case 14010: case 14015: case 14020: case 14025: case 14030: case 14035: case 14040: case 14045:
    case 14255:
      return 8;
    case 14060: case 14065: case 14205: case 14210: case 14215: case 14260: case 14265:
      return 4;
    case 14200: case 14250: case 16800:
      return 1;
    case 16000: case 16001: case 16006:
      return 4;
    case 16601:
      return -1;
    default: break;
  }
  if ((tag >= 16002 && tag <= 16199) || (tag >= 16400 && tag <= 16599)) return 4;
  if (tag >= 16200 && tag <= 16399) return 2;
  if (tag == 16600 || (tag >= 16602 && tag <= 16799) || (tag >= 16801 && tag <= 16999)) return 1;
  return 0;
}

bool TOGLOneline::ReadTaggedSetting(TKyRecordReader& r, std::int32_t formatVersion, std::int16_t tag) {
  switch (tag) {
    case 14005: CameraX = r.Double(); break;
    case 14010: CameraY = r.Double(); break;
    case 14015: CameraZ = r.Double(); break;
    case 14020: Azimuth = r.Double(); break;
    case 14025: SetElevation(r.Double()); break;
    case 14030: AzimuthStep = r.Double(); break;
    case 14035: ElevationStep = r.Double(); break;
    case 14040: MoveStep = r.Double(); break;
    case 14045: HeightStep = r.Double(); break;
    case 14060: SkyTopColor = ColorToRGBA(static_cast<TKyColor>(r.Int32())); break;
    case 14065: SkyHorizonColor = ColorToRGBA(static_cast<TKyColor>(r.Int32())); break;
    case 16000: AmbientIntensity = r.Single(); break;
    case 16001: DiffuseIntensity = r.Single(); break;
    case 16006: FontDeviation = r.Single(); break;
    case 16800: FontType = r.Byte(); break;
    // A leading byte tells whether a cylinder list follows; with 0 the tag ends there.
    case 16601:
      if (r.Byte() != 0) CylinderOptions.ReadFromStream(r, formatVersion);
      break;
    default: {
      // Tags with a width but no setting here, such as 14205 with its 4 bytes, are stepped over so
      // that the reader stands at the next tag. A tag of width 0 consumes nothing and is no
      // failure.
      const int width = TagValueWidth(tag);
      if (width > 0) r.Skip(width);
    }
  }
  return !r.Failed();
}

// A tag added here also needs its width in TagValueWidth and a case in ReadTaggedSetting; with
// width 0, KeepThreeDSettings would take its value bytes for further tags.
void TOGLOneline::WriteTaggedSettings(TKyRecordWriter& w, int formatIndex) const {
  const auto dbl = [&w](std::int16_t tag, double v) {
    w.Int16(tag);
    w.Double(v);
  };
  dbl(14005, CameraX);
  dbl(14010, CameraY);
  dbl(14015, CameraZ);
  dbl(14020, Azimuth);
  dbl(14025, GetElevation());
  dbl(14030, AzimuthStep);
  dbl(14035, ElevationStep);
  dbl(14040, MoveStep);
  dbl(14045, HeightStep);
  w.Int16(14060);
  w.Int32(static_cast<std::int32_t>(RGBAToColor(SkyTopColor)));
  w.Int16(14065);
  w.Int32(static_cast<std::int32_t>(RGBAToColor(SkyHorizonColor)));
  w.Int16(16800);
  w.Byte(FontType);
  w.Int16(16000);
  w.Single(AmbientIntensity);
  w.Int16(16001);
  w.Single(DiffuseIntensity);
  w.Int16(16006);
  w.Single(FontDeviation);
  // The list must stay last, because its length isn't stored and KeepThreeDSettings gives it all
  // remaining bytes.
  if (formatIndex >= 86) {
    w.Int16(16601);
    w.Byte(1);
    CylinderOptions.WriteToStream(w, formatIndex);
  }
}

namespace {
TOnelineSceneMaker& Maker() {
  // A function-local static is constructed on first use, so a maker can be installed even during
  // the static initialisation of another source file.
  static TOnelineSceneMaker maker;
  return maker;
}
}  // namespace

void SetOnelineSceneMaker(TOnelineSceneMaker maker) { Maker() = std::move(maker); }
const TOnelineSceneMaker& OnelineSceneMaker() { return Maker(); }

void ApplyKeptThreeDSettings(TOGLOneline& scene, TKyFormGeneric& window) {
  // A window without a positive record version is read by the current version's layout.
  const std::int32_t version = window.RecordVersion > 0 ? window.RecordVersion : KyOnelineCurrentVersionCode;
  for (const auto& [code, bytes] : window.ThreeDView.Options.All()) {
    if (code < 14000 || code > 16999) continue;
    std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
    // Each option gets its own stream holding the value without its tag, so a value that is too
    // short can't shift the reading of the next one. The result of the read is ignored.
    TKyMemoryStream stream(std::move(data));
    TKyRecordReader reader(stream, "3D view setting");
    scene.ReadTaggedSetting(reader, version, code);
  }
}

void KeepThreeDSettings(const TOGLOneline& scene, TKyFormGeneric& window) {
  TKyMemoryStream stream;
  TKyRecordWriter writer(stream, "3D view setting");
  scene.WriteTaggedSettings(writer, KyOnelineCurrentFormatIndex);
  const std::vector<std::uint8_t>& bytes = stream.Bytes();
  std::size_t at = 0;
  // Each round takes a 2-byte tag and then its value. Tag 14005 at offset 0 has its value at 2 to
  // 9, so the next tag is at 10; after the nine doubles, 14060 follows at 90.
  while (at + 2 <= bytes.size()) {
    std::int16_t code = 0;
    std::memcpy(&code, bytes.data() + at, 2);
    at += 2;
    const int width = TOGLOneline::TagValueWidth(code);
    // The cylinder list is written last and takes the rest.
    const std::size_t size = width < 0 ? bytes.size() - at : static_cast<std::size_t>(width);
    window.ThreeDView.Options.SetRaw(code, std::string(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                                       bytes.begin() + static_cast<std::ptrdiff_t>(at + size)));
    at += size;
  }
  // The window keeps the mark of saved 3D settings.
  window.Options.SetByte(4510, 1);
}

void RegisterThreeDViewSettingsReader() {
  SetWindowBlockReader(TKyWindowBlock::ThreeDViewOption,
                       [](TOnelineReader& reader, TKyFormGeneric&, std::int32_t version, std::int32_t, std::int16_t code) {
                         if (code == 16601) {
                           if (reader.Byte() == 0) return;
                           // This list is thrown away; reading it is what moves the reader past a
                           // value whose width the table can't give.
                           T3DCylinderObjectOptionList list;
                           list.ReadFromStream(reader, version);
                           return;
                         }
                         const int width = TOGLOneline::TagValueWidth(code);
                         if (width > 0) reader.Skip(width);
                       });
}

}  // namespace ky
