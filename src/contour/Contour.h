// The contour of one diagram window: a coloured raster laid under the diagram. Every display
// object the current contour type accepts gives samples (world positions and a value of a field
// of its case element); the values are spread over a grid of cells by an influence function,
// each cell's value becomes a colour through the colour map, and the result is a 24-bit picture
// (the foundation's pixel buffer) covering the visible world rectangle of the computation. The
// colour key window explains the colours.
//
// The computation runs on the processor (every computation switches the GPU contour option of
// the basic object options off). A full-resolution computation with the low-resolution speed-up
// on gives way to pending user input every 20 samples: it answers false and leaves the raster
// incomplete, and the window's paint then computes at low resolution at once.
//
// Storage: the contour record of the diagram file (version 200 with the type list and the user
// colour maps; version 250 adds the raster, its key place and its view), the unchanged test that
// lets a paint skip a computation, and the drawing of the raster onto a window's canvas.
//
// Later users: the 3D scene (its GPU contours are compared with this raster), the contour
// options dialog and the ribbon's contour controls drive a window's contour through this class.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "contour/ContourTypeList.h"
#include "foundation/ColorHelpers.h"
#include "objects/ColorKey.h"
#include "objects/ColorMap.h"

namespace ky {

class TKyCanvas;
class TKyDataModel;
class TKyGenericDataModel;
class TKyRecordReader;
class TKyRecordWriter;
class TNWin;
class TContour;

inline constexpr int KyContourCellLimit = 640;
inline constexpr float KyContourRecordVersion200 = 200.0F;
inline constexpr float KyContourRecordVersion250 = 250.0F;
// A raster drawn 2000 pixels wide or high (or more) is drawn clipped to the window.
inline constexpr int KyContourClippedDrawPixels = 2000;

// One sample of the contoured field.
struct TDataPoint {
  double X = 0;
  double Y = 0;
  // The 1-based raster cell, set before each computation.
  std::int32_t Column = 0;
  std::int32_t Row = 0;
  // The value after the value interpretation.
  float Value = 0;
  const TKyObject* Source = nullptr;
  // Column = nearest((X - XMin) / CellSize + 0.5), Row likewise from Y (halves to even).
  void SetCell(double cellSize, double yMin, double xMin);
};

// The accumulator of one raster cell: sums of contributions and weights, or (closest) the
// value of the nearest sample and its squared distance. No value while Weight <= 0.
struct TContourPoint {
  float Value = 0;
  float Weight = 0;
  void Clear() { Value = Weight = 0; }
  // Closest keeps the new pair when nothing is stored or it is strictly nearer.
  void Add(bool closest, float weight, float value);
  bool GetValue(int kind, float& value) const;
};

// The 640 x 640 cells, made once and reused; the part in use is Columns x Rows. Addresses
// are 1-based; outside the part in use writes are ignored and reads give no value.
class TContourArray {
 public:
  TContourArray();
  void SetSize(int columns, int rows);
  void ClearAll();
  void Add(int column, int row, bool closest, float weight, float value);
  bool GetValue(int column, int row, int kind, float& value) const;
  int Columns() const { return columns_; }
  int Rows() const { return rows_; }

 private:
  std::vector<TContourPoint> cells_;
  int columns_ = 0;
  int rows_ = 0;
};

// What the contour last gave its colour key (kept whether or not a key window exists).
struct TContourKeyData {
  std::unique_ptr<TColorMap> Map;
  std::string Caption;
  std::string Unit;
  TKyColorLevels Levels{};
  int Precision = 0;
  int Digits = 0;
  double Scale = 1;
  bool EqualBands = false;
  // The number of updates so far.
  int Updates = 0;
};

// Makes the colour key window of a contour (the front end installs it); null while there is
// none (headless). OnClose is called when the user closes the window.
using TContourKeyMaker =
    std::function<std::unique_ptr<IKyColorKeyWindow>(TNWin& window, std::function<void()> onClose)>;
void SetContourKeyMaker(TContourKeyMaker maker);

// The pending-input test a full computation gives way to (a key press, a wheel turn, a mouse
// move while dragging); none installed asks the window (TNWin::UserInputPending).
using TContourInputPending = std::function<bool(const TNWin& window)>;
void SetContourInputPending(TContourInputPending test);

class TContour {
 public:
  // A contour of the window with the default type of the class, inactive, with predefined
  // colour map 0; its samples are collected at once. FormatVersion is the case version its
  // type records are compared at. Model gives the values' mode and holds the user colour maps
  // (may be null).
  TContour(TNWin* oneline, int formatVersion, const TContourTypeClass& typeClass, TKyDataModel* model);
  ~TContour();
  TContour(const TContour&) = delete;
  TContour& operator=(const TContour&) = delete;

  // Inactive, 200 x 200 cells, the default type (found or made) current, radius 1000.
  void Reset();
  // Rebuilds the samples; true when there is at least one.
  bool CollectDataPoints();
  // The raster at a scale (1 for full resolution); false only when a full computation gave way
  // to user input.
  bool Compute(double scale);
  // The colour of a value through the map and the current type's five values.
  TKyColor ColorForValue(double value) const;
  bool CellValue(int column, int row, float& value) const;
  // The colour of cells without a value (the type's no-data colour).
  TKyColor BackgroundColor() const;
  // The value at the type's fade-to percentage between its five values.
  float FadeValue() const;
  // The map of the type's colour-map name: a user map of the model, else a predefined one,
  // else unchanged. ColorMapNameChanged also marks the map changed.
  void RefreshColorMap();
  void ColorMapNameChanged();
  bool ValidateColorMap() const { return ColorMap.Validate(); }
  // The key window asks this when the user closes it: the type no longer draws its key.
  void HideColorKey();
  // Makes the type current (it must be in the list) and takes its colour map.
  void SetTypeInfo(TContourTypeInfo* type);
  // The types were read anew (a display file): the current type is the first and a
  // recomputation is due.
  void ContourTypesLoaded();

  // ---- Storage ----
  // The record for a diagram format index (0: the legacy form; 1: version 200; 2 and later:
  // version 250 with the raster when SaveRaster, the contour is active and there is one).
  // CaseVersion goes to the type list's writer.
  void SaveToStream(TKyRecordWriter& writer, int formatIndex, bool saveRaster, int caseVersion) const;
  void LoadFromStream(TKyRecordReader& reader);
  // True when the type, the window's view (scale, world rectangle, client size) and every
  // sample value are as at the last call (which took their snapshots); false with the
  // "update only on change" option off.
  bool IsUnchanged();
  // Whether the raster's world rectangle meets the window's view (true without a window).
  bool OverlapsView(const TNWin* oneline) const;
  // The raster stretched onto its pixel rectangle, or (2000 pixels or more) only its part
  // inside the window.
  void Draw(const TNWin& oneline, TKyCanvas& canvas) const;

  // ---- The window's paint (before the objects) ----
  // Hides the key and draws nothing when inactive (or stale in Edit mode); recomputes when
  // asked (continuous update, a changed map), at low resolution during the window's quick
  // navigation; draws when the raster meets the view and shows or hides the key. Thumbnail
  // paints collect no samples.
  void PaintLayer(TNWin& oneline, TKyCanvas& canvas, bool thumbnail);
  // Shows the key (made when the front end can) or hides it.
  void ShowKey(bool show);
  // Feeds the key as a computation does.
  void UpdateColorKey();

  // ---- State ----
  const TPixelBuffer* GetBitmap() const { return bitmap_.get(); }
  void ReplaceBitmap(std::unique_ptr<TPixelBuffer> bitmap) { bitmap_ = std::move(bitmap); }
  double GetViewXMin() const { return ViewXMin; }
  double GetViewXMax() const { return ViewXMax; }
  double GetViewYMin() const { return ViewYMin; }
  double GetViewYMax() const { return ViewYMax; }
  void ScaleViewY(double factor);
  bool GetUpdateContinuously() const;
  void SetUpdateContinuously(bool value);
  bool GetDrawColorKey() const;
  void SetDrawColorKey(bool value);
  const std::vector<TDataPoint>& GetDataPoints();
  const TContourKeyData& KeyData() const { return keyData_; }
  IKyColorKeyWindow* KeyWindow() const { return key_.get(); }
  TNWin* Oneline() const { return oneline_; }
  TKyDataModel* Model() const { return model_; }

  // The raster size of the last computation (the bitmap's pixel size after a load).
  int Columns = 200;
  int Rows = 200;
  int DataPointsInView = 0;
  std::vector<TDataPoint> DataPoints;
  float InfluenceRadius = 1000;
  double DataXMin = 1e10, DataXMax = -1e10, DataYMin = 1e10, DataYMax = -1e10;
  float ViewXMin = 0, ViewYMin = 0, ViewXMax = 0, ViewYMax = 0;
  TColorMap ColorMap;
  TContourTypeInfoList TypeInfos;
  TContourTypeInfo* TypeInfo = nullptr;
  bool Active = false;
  // Set for every shown contour when the program enters Edit mode; its paint then hides it
  // while the case is unsolved.
  bool EditModeStale = false;
  bool ColorMapChanged = false;
  int FormatVersion;

 private:
  // The raster width at a scale.
  int RasterWidth(double scale) const;
  // The mean world area of one accepted object.
  double AverageAreaPerObject() const;
  void ApplyValueInterpretation();
  void SetDynamicValues();
  void FillBitmap();
  // Whether the window is in its low-resolution period after a zoom or pan.
  bool InLowResolutionPeriod() const;

  TNWin* oneline_;
  TKyDataModel* model_;
  TContourArray cells_;
  std::unique_ptr<TPixelBuffer> bitmap_;
  std::unique_ptr<IKyColorKeyWindow> key_;
  TContourKeyData keyData_;
  // The unchanged test's snapshots.
  std::optional<std::vector<std::uint8_t>> typeSnapshot_;
  std::optional<std::vector<std::uint8_t>> viewSnapshot_;
  std::optional<std::vector<float>> valueSnapshot_;
};

// The contour-type class a case diagram's contour uses (the power-system one, installed at
// start-up); null before.
const TContourTypeClass* CaseContourTypeClass();
void SetCaseContourTypeClass(const TContourTypeClass* typeClass);

}  // namespace ky
