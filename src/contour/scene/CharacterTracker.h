// The glyphs of the 3D scene's texts: one display list per character and font, built on first
// use from the font's outline and kept, with the glyph's advance, for the life of the scene's
// rendering context. The tables are looked up directly by character code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ky {

class TSceneDevice;

struct TFontRecord {
  std::u16string FaceName;
  int Italic = 0;
  int Weight = 400;
  int Underline = 0;
  // The created font (the front end's handle), 0 while none.
  std::intptr_t FontHandle = 0;
};

class TCharacterTracker {
 public:
  static constexpr int kCharacters = 65535;
  // Texts on a device; the device builds the glyphs (null: nothing is built, widths count 10).
  explicit TCharacterTracker(TSceneDevice* device);
  ~TCharacterTracker();
  TCharacterTracker(const TCharacterTracker&) = delete;
  TCharacterTracker& operator=(const TCharacterTracker&) = delete;

  // The 1-based index of the font (the last of several equal ones), added when new.
  int FindOrAddFont(const TFontRecord& font);
  // The display list of the character (built when missing); 0 when none could be built.
  int GetGlyphList(char16_t ch, const TFontRecord& font);
  // The stored advance, 10 while the glyph was not built.
  float GetAdvance(char16_t ch, const TFontRecord& font);
  void GetGlyphLists(const std::u16string& text, const TFontRecord& font, std::vector<int>& lists);
  // The sum of the advances; 10 when not above 0.
  float MeasureWidth(const std::u16string& text, const TFontRecord& font);
  int FontCount() const { return static_cast<int>(fonts_.size()); }
  int BuiltGlyphCount() const { return built_; }
  // An empty face name is "Arial" with weight 1.
  static TFontRecord DefaultedFont(const TFontRecord& font);

 private:
  TSceneDevice* device_;
  std::vector<TFontRecord> fonts_;
  // Per font: the list and the advance of every character (-1 while not built).
  std::vector<std::vector<int>> lists_;
  std::vector<std::vector<float>> advances_;
  int built_ = 0;
};

}  // namespace ky
