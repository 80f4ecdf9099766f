// Small fixtures of the diagram tests: a window whose view maps one world unit to one pixel,
// boxes on it, an observer that counts the window's notices, an object that counts its own
// destruction, and the undo memory option set for a scope.
#pragma once

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/KyStream.h"
#include "objects/KyDataModel.h"
#include "objects/SupplementalData.h"
#include "oneline/GroupObject.h"
#include "oneline/OnelineRecord.h"
#include "oneline/OnelineWindow.h"
#include "oneline/PokeObject.h"
#include "options/EnvironmentOptions.h"

namespace ky::oneline_test {

// A data model holding the supplemental data record "North" of the classification "Plant";
// the program's classifications are reset before and after.
struct TPlantSupplementalData {
  TPlantSupplementalData() {
    KySupplementalClassifications().Clear();
    KySupplementalClassifications().FindOrAdd("Plant");
    North = Model.SupplementalData().FindOrAdd("Plant", "North");
  }
  ~TPlantSupplementalData() { KySupplementalClassifications().Clear(); }
  TPlantSupplementalData(const TPlantSupplementalData&) = delete;
  TPlantSupplementalData& operator=(const TPlantSupplementalData&) = delete;
  TKyDataModel Model;
  TKySupplementalData* North = nullptr;
};

// World (0, 0) stands at pixel (0, 100) and (100, 100) at (100, 0).
inline std::unique_ptr<TNWin> NewWindow(TKyGenericDataModel* model = nullptr) {
  RegisterOnelineObjectClasses();
  auto window = std::make_unique<TNWin>(std::array<float, 4>{0, 100, 0, 100}, model);
  window->SetDrawWidth(100);
  window->SetDrawHeight(100);
  window->SetYPixelOffset(100);
  return window;
}

// A poke object whose destruction is counted.
class TCountedPoke : public TPokeObject {
 public:
  TCountedPoke(TNWin* window, double x, double y) : TPokeObject(window, KyObjectModeIdle, 0, x, y) {
    ++Alive();
  }
  ~TCountedPoke() override { --Alive(); }
  static int& Alive() {
    static int alive = 0;
    return alive;
  }
};

// A box (world units) added to the window.
inline TPokeObject* AddBox(TNWin& window, double xMin, double yMin, double xMax, double yMax) {
  auto box = std::make_unique<TCountedPoke>(&window, xMin, yMax);
  box->XMIN = xMin;
  box->YMIN = yMin;
  box->XMAX = xMax;
  box->YMAX = yMax;
  return window.AddObject(std::move(box));
}

// Counts what a window tells its front end.
class TCountingObserver : public IKyOnelineWindowObserver {
 public:
  void SelectionChanged(TNWin&, int what) override { selections.push_back(what); }
  void RepaintRequested(TNWin&) override { ++repaints; }
  void ShowHint(TNWin&, const std::u16string& text, int, int) override { hints.push_back(text); }
  std::vector<int> selections;
  int repaints = 0;
  std::vector<std::u16string> hints;
};

// UndoMemoryLimit (megabytes) for the scope.
class TUndoLimit {
 public:
  explicit TUndoLimit(int megabytes) : saved_(TTesEnvironmentOptions::getUndoMemLimit()) {
    TTesEnvironmentOptions::setUndoMemLimit(megabytes);
  }
  ~TUndoLimit() { TTesEnvironmentOptions::setUndoMemLimit(saved_); }
  TUndoLimit(const TUndoLimit&) = delete;
  TUndoLimit& operator=(const TUndoLimit&) = delete;

 private:
  int saved_;
};

// The bytes an object's record takes at a format index.
inline std::vector<std::uint8_t> RecordBytes(TScreenObject& object, int formatIndex) {
  TKyMemoryStream stream;
  TOnelineWriter writer(stream);
  object.WriteToStream(writer, formatIndex);
  return stream.Bytes();
}

// The poke object's part of a record dated Code: written at the newest format index not
// later than the code, with the code put in its place (codes from 35744).
inline std::vector<std::uint8_t> PokePartDated(TNWin& window, std::int32_t code) {
  int index = 0;
  for (int i = 0; i <= KyOnelineCurrentFormatIndex; ++i)
    if (OnelineVersionByIndex(i) <= code) index = i;
  TPokeObject poke(&window, KyObjectModeIdle, 0, 1, 2);
  std::vector<std::uint8_t> bytes = RecordBytes(poke, index);
  std::memcpy(bytes.data() + 16, &code, sizeof code);  // after X, Y, thickness, colour, flags
  // The oldest written record still has the zoom byte (from 35904) and the anchored byte
  // (from 35923); older records have neither.
  if (code < 35904) bytes.erase(bytes.begin() + 20, bytes.begin() + 22);
  return bytes;
}

// Little-endian bytes built item by item (hand-made record fixtures).
class TBytes {
 public:
  TBytes& I8(std::uint8_t v) { return Put(&v, 1); }
  TBytes& I16(std::int16_t v) { return Put(&v, 2); }
  TBytes& I32(std::int32_t v) { return Put(&v, 4); }
  TBytes& F32(float v) { return Put(&v, 4); }
  TBytes& F64(double v) { return Put(&v, 8); }
  TBytes& Str(const std::string& text) {
    I16(static_cast<std::int16_t>(text.size()));
    return Put(text.data(), text.size());
  }
  const std::vector<std::uint8_t>& Data() const { return data_; }

 private:
  TBytes& Put(const void* p, std::size_t n) {
    const auto* b = static_cast<const std::uint8_t*>(p);
    data_.insert(data_.end(), b, b + n);
    return *this;
  }
  std::vector<std::uint8_t> data_;
};

// Reads one object of the code from the bytes into the window; null when the record fails.
inline std::unique_ptr<TScreenObject> ReadObject(TNWin& window, std::int16_t code,
                                                 const std::vector<std::uint8_t>& bytes,
                                                 bool* failed = nullptr) {
  TKyMemoryStream stream(bytes);
  TOnelineReader reader(stream);
  bool cont = true;
  std::unique_ptr<TScreenObject> object = window.CreateObjectFromStream(reader, code, cont);
  if (failed) *failed = reader.Failed();
  return object;
}

// A polyline for objects to hang on: its vertices, moved, inserted and deleted as a line
// does it (the objects anchored to it are told).
class TTestPolyline : public TScreenObject {
 public:
  TTestPolyline(TNWin* window, std::vector<std::array<double, 2>> vertices)
      : TScreenObject(window, KyObjectModeIdle, vertices.empty() ? 0 : vertices[0][0],
                      vertices.empty() ? 0 : vertices[0][1]),
        Vertices(std::move(vertices)) {}
  bool IsLine() const override { return true; }
  int VertexCount() const override { return static_cast<int>(Vertices.size()); }
  bool GetVertex(int index, double& x, double& y) const override {
    if (index < 0 || index >= VertexCount()) return false;
    x = Vertices[static_cast<std::size_t>(index)][0];
    y = Vertices[static_cast<std::size_t>(index)][1];
    return true;
  }
  void MoveVertex(int index, double x, double y) {
    Vertices[static_cast<std::size_t>(index)] = {x, y};
    Reshaped();
  }
  void InsertVertex(int index, double x, double y) {
    Vertices.insert(Vertices.begin() + index, {x, y});
    NotifyVertexInserted(index);
    Reshaped();
  }
  void DeleteVertex(int index) {
    NotifyVertexDeleted(index);
    Vertices.erase(Vertices.begin() + index);
    Reshaped();
  }
  // The anchored objects follow the new shape.
  void Reshaped() {
    const std::vector<TScreenObject*> followers = GetAnchoredList();
    for (TScreenObject* o : followers) o->AnchorMoved(this, false, 0, 0);
  }
  std::vector<std::array<double, 2>> Vertices;
};

// A field that hangs on lines: a box that keeps its place along its anchor line.
class TTestLineField : public TPokeObject {
 public:
  TTestLineField(TNWin* window, double cx, double cy) : TPokeObject(window, KyObjectModeIdle, 0, cx - 2, cy + 2) {
    XMIN = cx - 2;
    XMAX = cx + 2;
    YMIN = cy - 2;
    YMAX = cy + 2;
  }
  bool GetLinePosition(TLinePosition& p) const override {
    p = Position;
    return true;
  }
  void SetLinePosition(const TLinePosition& p) override { Position = p; }
  TLinePosition Position;
};

// A text with a font (format kinds 0-3).
class TTestText : public TPokeObject {
 public:
  TTestText(TNWin* window, double x, double y) : TPokeObject(window, KyObjectModeIdle, 0, x, y) {}
  bool IsTextObject() const override { return true; }
  bool GetTextFontName(std::string& name) const override {
    name = Font;
    return true;
  }
  bool GetTextFontSize(std::int16_t& height) const override {
    height = Height;
    return true;
  }
  bool GetTextFontStyle(std::uint8_t& style) const override {
    style = Style;
    return true;
  }
  bool GetTextFontColor(std::int32_t& colour) const override {
    colour = FontColour;
    return true;
  }
  void SetTextFontName(const std::string& name) override { Font = name; }
  void SetTextFontSize(std::int16_t height) override { Height = height; }
  void SetTextFontStyle(std::uint8_t style, std::uint8_t change) override {
    Style = static_cast<std::uint8_t>((Style & ~change) | (style & change));
  }
  void SetTextFontColor(std::int32_t colour) override { FontColour = colour; }
  std::string Font = "Sans";
  std::int16_t Height = 13;
  std::uint8_t Style = 0;
  std::int32_t FontColour = 0;
};

// A shape with styles 0, 1 and 3 allowed (format kind 26).
class TTestShape : public TPokeObject {
 public:
  TTestShape(TNWin* window, double x, double y) : TPokeObject(window, KyObjectModeIdle, 0, x, y) {}
  static const TKyObjectClass& StaticClass() {
    static const TScreenObjectClass cls(
        [] {
          TKyObjectClassSpec spec;
          spec.ClassName = "TTestShape";
          spec.Parent = &TPokeObject::StaticClass();
          return spec;
        }(),
        TScreenObjectClassSpec{KyScreenObjectFormatKinds | (1u << KyFormatShapeStyle), nullptr, {}});
    return cls;
  }
  const TKyObjectClass& Class() const override { return StaticClass(); }
  bool IsGraphicObject() const override { return true; }
  std::uint32_t GetKindMask() const override { return 0b1011; }
  std::uint8_t GetShapeStyle() const override { return Shape; }
  void SetShapeStyle(std::uint8_t value) override { Shape = value; }
  std::uint8_t Shape = 0;
};

// A box stored under its own file code that counts its overlap checks.
class TOverlapPoke : public TPokeObject {
 public:
  static constexpr std::int16_t kCode = 10990;
  TOverlapPoke(TNWin* window, double x, double y) : TPokeObject(window, KyObjectModeIdle, 0, x, y) {}
  static const TKyObjectClass& StaticClass() {
    static const TScreenObjectClass cls(
        [] {
          TKyObjectClassSpec spec;
          spec.ClassName = "TOverlapPoke";
          spec.Parent = &TPokeObject::StaticClass();
          return spec;
        }(),
        TScreenObjectClassSpec{KyScreenObjectFormatKinds, nullptr, {}});
    return cls;
  }
  const TKyObjectClass& Class() const override { return StaticClass(); }
  void VerifyOverlappingObject() override { ++Checks(); }
  static int& Checks() {
    static int checks = 0;
    return checks;
  }
  static void Register() {
    BaseOnelineFileCodes().Register({kCode, &StaticClass(), 0, [](TOnelineReader& reader, TNWin& window) {
                                       return ReadRecordInto(std::make_unique<TOverlapPoke>(&window, 0, 0), reader);
                                     }});
  }
};

}  // namespace ky::oneline_test
