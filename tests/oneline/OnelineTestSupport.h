// Small fixtures of the diagram tests: a window whose view maps one world unit to one pixel,
// boxes on it, an observer that counts the window's notices, an object that counts its own
// destruction, and the undo memory option set for a scope.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/KyStream.h"
#include "oneline/GroupObject.h"
#include "oneline/OnelineRecord.h"
#include "oneline/OnelineWindow.h"
#include "oneline/PokeObject.h"
#include "options/EnvironmentOptions.h"

namespace ky::oneline_test {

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

}  // namespace ky::oneline_test
