// The contour's record in the diagram file, its unchanged test and its drawing.
#include <algorithm>
#include <cmath>

#include "contour/Contour.h"
#include "foundation/BitmapFile.h"
#include "foundation/RecordStream.h"
#include "objects/KyDataModel.h"
#include "oneline/Canvas.h"
#include "oneline/OnelineWindow.h"
#include "oneline/WindowRecords.h"
#include "options/BasicObjOptions.h"

namespace ky {

namespace {

// Fixed levels for the oldest record layout; the type's own values are not written there.
constexpr std::array<float, 5> kLegacyLevels{0.9F, 0.95F, 1.0F, 1.05F, 1.1F};

std::vector<std::uint8_t> Bytes(const TKyMemoryStream& stream) { return stream.Bytes(); }

// Copies the picture row by row from y = 0, so pixel (x, y) lands at y * Width + x.
TKyImage ImageOf(const TPixelBuffer& picture) {
  TKyImage image;
  image.Width = picture.Width();
  image.Height = picture.Height();
  image.Pixels.resize(static_cast<std::size_t>(image.Width) * static_cast<std::size_t>(image.Height));
  for (int y = 0; y < image.Height; ++y)
    for (int x = 0; x < image.Width; ++x)
      image.Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.Width) + static_cast<std::size_t>(x)] =
          static_cast<std::int32_t>(picture.GetPixel(x, y));
  return image;
}

}  // namespace

// ---- Record ----

void TContour::SaveToStream(TKyRecordWriter& w, int formatIndex, bool saveRaster, int caseVersion) const {
  // The oldest layout takes only the raster size, the key flag and the active flag from the
  // contour. The rest are constants that keep every field in its place. The leading 2.0 is below
  // 100, which is how LoadFromStream recognises this layout.
  if (formatIndex <= 0) {
    w.Single(2.0F);
    w.Int32(Columns);
    w.Int32(Rows);
    w.Byte(0);
    w.Byte(0);
    for (float level : kLegacyLevels) w.Single(level);
    w.Byte(0);
    w.Int32(25);
    w.Int32(1050);
    w.Int32(1);
    w.Single(30.0F);
    w.Byte(GetDrawColorKey() ? 1 : 0);
    w.Byte(Active ? 1 : 0);
    return;
  }
  const bool v250 = formatIndex >= 2;
  w.Single(v250 ? KyContourRecordVersion250 : KyContourRecordVersion200);
  // A negative index is stored as 0. LoadFromStream reads this byte to stay aligned but does not
  // use it.
  w.Byte(static_cast<std::uint8_t>(std::max(TypeInfos.IndexOf(TypeInfo), 0)));
  TypeInfos.SaveToStream(w, caseVersion);
  if (model_) {
    model_->ColorMaps().WriteToStream(w);
  } else {
    // An empty list is still written, because the reader expects a list of maps here whether or
    // not there is a model.
    TColorMapList none;
    none.WriteToStream(w);
  }
  if (!v250) return;
  // Without a bitmap, an active contour and the caller's consent, a single 0 byte ends the record.
  const bool raster = bitmap_ && Active && saveRaster;
  w.Byte(raster ? 1 : 0);
  if (!raster) return;
  int left = 0, top = 0, width = 0, height = 0;
  const bool placed = key_ && key_->KeyBounds(left, top, width, height);
  const bool draw = GetDrawColorKey();
  // Bit 0 says the key is drawn, bit 1 that its position follows. So 3 is followed by two
  // integers, while 1 and 0 are followed by none.
  w.Byte(static_cast<std::uint8_t>((draw ? 1 : 0) | (draw && placed ? 2 : 0)));
  if (draw && placed) {
    w.Int32(left);
    w.Int32(top);
  }
  w.Byte(Active ? 1 : 0);
  w.Byte(GetUpdateContinuously() ? 1 : 0);
  TKyMemoryStream picture;
  WriteBitmapToStream(*bitmap_, picture);
  w.Bytes(picture.Memory(), static_cast<std::size_t>(picture.Size()));
  w.Single(ViewXMin);
  w.Single(ViewXMax);
  w.Single(ViewYMin);
  w.Single(ViewYMax);
}

void TContour::LoadFromStream(TKyRecordReader& r) {
  const float version = r.Single();
  if (r.Failed()) return;
  if (version < 100.0F) {
    // Every value of the old record is read and dropped.
    r.Int32();
    // A negative row count marks a variant with a count byte and that many 20-byte groups: 3
    // groups skip 60 bytes. Otherwise there is one group of five singles, also 20 bytes.
    const std::int32_t rows = r.Int32();
    r.Byte();
    r.Byte();
    if (rows < 0) {
      const std::uint8_t groups = r.Byte();
      if (!r.CheckCount(groups, 20, "groups of contour levels")) return;
      r.Skip(20 * static_cast<std::int64_t>(groups));
    } else {
      r.Skip(20);
    }
    r.Byte();
    r.Int32();
    r.Int32();
    r.Int32();
    r.Single();
    r.Byte();
    r.Byte();
    // Nothing from the old record reaches the contour; it continues with the first type already in
    // its list, or is reset if there is none.
    TypeInfo = TypeInfos.Item(0);
    if (!TypeInfo) Reset();
    return;
  }
  if (version >= KyContourRecordVersion200) r.Byte();  // the current type's position: not used
  TypeInfos.LoadFromStream(r, model_);
  if (r.Failed()) return;
  // A record without types gets one built from the default key, so that the first item can become
  // the current type.
  if (TypeInfos.Count() == 0) {
    const TKyObjectClass* cls = nullptr;
    std::uint16_t field = 0;
    int location = 0;
    TypeInfos.TypeClass().GetDefaultTypeKey(cls, field, location);
    TypeInfos.Add(TypeInfos.TypeClass().MakeType(cls, location, field));
  }
  TypeInfo = TypeInfos.Item(0);
  if (model_) {
    model_->ColorMaps().ReadFromStream(r);
  } else {
    // Without a model the maps are read into a list that is thrown away, which moves the stream on
    // to the raster part.
    TColorMapList scratch;
    scratch.ReadFromStream(r);
  }
  if (r.Failed()) return;
  RefreshColorMap();
  if (version < KyContourRecordVersion250) return;
  // A 0 here means no raster was saved, so the active flag, bitmap and view limits stay as they
  // were.
  if (r.Byte() == 0 || r.Failed()) return;
  const std::uint8_t flags = r.Byte();
  SetDrawColorKey((flags & 1) != 0);
  if (flags & 2) {
    // Both numbers are read before anything is tested, so the stream stays aligned even when there
    // is no key to move. The axes are judged separately: for a window 1000 wide and a key 100
    // wide, a left of 979 is taken, while 980 keeps the current left.
    const std::int32_t left = r.Int32();
    const std::int32_t top = r.Int32();
    int kl = 0, kt = 0, kw = 0, kh = 0;
    if (!r.Failed() && key_ && key_->KeyBounds(kl, kt, kw, kh) && oneline_) {
      // A place beyond the window's client area (less a fifth of the key) is not taken.
      if (left < oneline_->ClientWidth - 0.2 * kw) kl = left;
      if (top < oneline_->ClientHeight - 0.2 * kh) kt = top;
      key_->MoveKey(kl, kt);
    }
  }
  Active = r.Byte() != 0;
  SetUpdateContinuously(r.Byte() != 0);
  if (r.Failed()) return;
  std::string error;
  std::unique_ptr<TPixelBuffer> picture = ReadBitmapFromStream(r.Stream(), error);
  // The previous bitmap is replaced only once the new one has been read; a failure is reported
  // through the reader.
  if (!picture) {
    r.Fail("The contour raster cannot be read: " + error);
    return;
  }
  bitmap_ = std::move(picture);
  // The raster size follows the picture, so the two cannot disagree after loading.
  Columns = bitmap_->Width();
  Rows = bitmap_->Height();
  ViewXMin = r.Single();
  ViewXMax = r.Single();
  ViewYMin = r.Single();
  ViewYMax = r.Single();
  if (!r.Failed()) UpdateColorKey();
}

// ---- Unchanged test ----

bool TContour::IsUnchanged() {
  // With the option off, the snapshots are left alone as well.
  if (!TBasicObjOptions::getSEContourUpdateOnlyOnChange()) return false;
  TKyMemoryStream type;
  if (TypeInfo) {
    TKyRecordWriter writer(type, "contour type record");
    // Comparing the type's record bytes covers each setting the record stores, without a
    // field-by-field test.
    TContourTypeInfoList::WriteRecord(*TypeInfo, writer, FormatVersion);
  }
  TKyMemoryStream view;
  if (oneline_) {
    const TNWinLastDisplay last(*oneline_, 0);
    last.WriteToStream(view, false);
    view.WriteValue<std::int32_t>(oneline_->ClientWidth);
    view.WriteValue<std::int32_t>(oneline_->ClientHeight);
  }
  std::vector<float> values;
  values.reserve(DataPoints.size());
  // Only the values count, in order; a sample that moved while the view stayed the same is not
  // noticed. The samples must be collected before this call.
  for (const TDataPoint& p : DataPoints) values.push_back(p.Value);
  // An empty snapshot counts as a difference, so the first call with the option on answers false.
  const bool sameType = typeSnapshot_ && *typeSnapshot_ == Bytes(type);
  const bool sameView = viewSnapshot_ && *viewSnapshot_ == Bytes(view);
  const bool sameValues = valueSnapshot_ && *valueSnapshot_ == values;
  // The snapshots are replaced on every call, whatever the answer. Each call therefore compares
  // with the one before it, and a second call straight after a change can answer true.
  typeSnapshot_ = Bytes(type);
  viewSnapshot_ = Bytes(view);
  valueSnapshot_ = std::move(values);
  return sameType && sameView && sameValues;
}

// ---- Drawing ----

bool TContour::OverlapsView(const TNWin* oneline) const {
  // Without a window there is nothing to rule the raster out. Rectangles that merely touch count
  // as overlapping.
  if (!oneline) return true;
  if (!bitmap_ || bitmap_->Width() == 0 || bitmap_->Height() == 0) return false;
  return !(ViewXMin > oneline->XMax() || ViewXMax < oneline->XMin() || ViewYMin > oneline->YMax() ||
           oneline->GetViewYMin() > ViewYMax);
}

void TContour::Draw(const TNWin& oneline, TKyCanvas& canvas) const {
  if (!bitmap_ || bitmap_->Width() == 0 || bitmap_->Height() == 0) return;
  const int left = oneline.XToPixel(ViewXMin);
  // The largest y gives the top pixel, because the diagram's y axis runs upwards and the pixel
  // rows run down.
  const int top = oneline.YToPixel(ViewYMax);
  const int right = oneline.XToPixel(ViewXMax);
  const int bottom = oneline.YToPixel(ViewYMin);
  const TKyImage image = ImageOf(*bitmap_);
  const TIntRect whole{0, 0, image.Width, image.Height};
  if (right - left < KyContourClippedDrawPixels && bottom - top < KyContourClippedDrawPixels) {
    canvas.StretchDraw(TIntRect{left, top, right, bottom}, image, whole);
    return;
  }
  // Only the part of the raster inside the window: the visible pixel rectangle and the bitmap
  // pixels it covers.
  const int clipLeft = std::max(left, 0), clipTop = std::max(top, 0);
  const int clipRight = std::min(right, std::max(oneline.ClientWidth, 1));
  const int clipBottom = std::min(bottom, std::max(oneline.ClientHeight, 1));
  // Past this test right > left and bottom > top, so the scales below never divide by zero.
  if (clipRight <= clipLeft || clipBottom <= clipTop) return;
  const double sx = static_cast<double>(image.Width) / (right - left);
  const double sy = static_cast<double>(image.Height) / (bottom - top);
  // Rounding outwards takes every raster pixel that is partly visible. For a 100-pixel raster
  // drawn 10000 wide from -2550 in a window 1000 wide, sx is 0.01: 25.5 becomes 25 and 35.5
  // becomes 36, and the destination then runs from -50 to 1050.
  const TIntRect source{std::clamp(static_cast<int>(std::floor((clipLeft - left) * sx)), 0, image.Width - 1),
                        std::clamp(static_cast<int>(std::floor((clipTop - top) * sy)), 0, image.Height - 1),
                        std::clamp(static_cast<int>(std::ceil((clipRight - left) * sx)), 1, image.Width),
                        std::clamp(static_cast<int>(std::ceil((clipBottom - top) * sy)), 1, image.Height)};
  // The destination follows the whole source pixels taken, so the raster keeps its scale.
  const TIntRect dest{left + static_cast<int>(std::lround(source.Left / sx)),
                      top + static_cast<int>(std::lround(source.Top / sy)),
                      left + static_cast<int>(std::lround(source.Right / sx)),
                      top + static_cast<int>(std::lround(source.Bottom / sy))};
  canvas.StretchDraw(dest, image, source);
}

}  // namespace ky
