/*
 * Glyph ids and advances sit in tables that run parallel to the font list, so one font index and a
 * character code reach both. Asking for a glyph list fills the tables; measuring only reads them,
 * so a text measured before its lists were requested counts 10 per character.
 */
#include "contour/scene/CharacterTracker.h"

#include "contour/scene/SceneDevice.h"

namespace ky {

TCharacterTracker::TCharacterTracker(TSceneDevice* device) : device_(device) {}

TCharacterTracker::~TCharacterTracker() {
  // The lists are deleted through the device, so the device must outlive the tracker.
  if (!device_) return;
  for (const std::vector<int>& lists : lists_)
    for (int id : lists)
      if (id > 0) device_->DeleteList(id);
}

TFontRecord TCharacterTracker::DefaultedFont(const TFontRecord& font) {
  if (!font.FaceName.empty()) return font;
  TFontRecord f = font;
  f.FaceName = u"Arial";
  f.Weight = 1;
  return f;
}

// The font handle takes no part in the comparison: fonts differing only there share one set of
// glyphs.
int TCharacterTracker::FindOrAddFont(const TFontRecord& font) {
  int found = 0;
  for (std::size_t k = 0; k < fonts_.size(); ++k) {
    const TFontRecord& f = fonts_[k];
    if (f.FaceName == font.FaceName && f.Italic == font.Italic && f.Underline == font.Underline &&
        f.Weight == font.Weight)
      found = static_cast<int>(k) + 1;
  }
  if (found > 0) return found;
  fonts_.push_back(font);
  lists_.emplace_back(kCharacters, -1);
  advances_.emplace_back(kCharacters, -1.0F);
  return static_cast<int>(fonts_.size());
}

int TCharacterTracker::GetGlyphList(char16_t ch, const TFontRecord& font) {
  // Code 65535 is one past the tables' last index and has no glyph.
  if (ch >= kCharacters) return 0;
  const TFontRecord f = DefaultedFont(font);
  const std::size_t index = static_cast<std::size_t>(FindOrAddFont(f)) - 1;
  int& list = lists_[index][ch];
  if (list > 0) return list;
  if (!device_) return 0;
  float advance = 0;
  const int id = device_->BuildGlyph(ch, fonts_[index], 0.01F, advance);
  // A failed build leaves the entry at -1, so the next request tries again.
  if (id <= 0) return 0;
  ++built_;
  list = id;
  advances_[index][ch] = advance;
  return id;
}

float TCharacterTracker::GetAdvance(char16_t ch, const TFontRecord& font) {
  if (ch >= kCharacters) return 10.0F;
  const std::size_t index = static_cast<std::size_t>(FindOrAddFont(DefaultedFont(font))) - 1;
  const float a = advances_[index][ch];
  return a > 0 ? a : 10.0F;
}

void TCharacterTracker::GetGlyphLists(const std::u16string& text, const TFontRecord& font, std::vector<int>& lists) {
  for (char16_t ch : text) lists.push_back(GetGlyphList(ch, font));
}

float TCharacterTracker::MeasureWidth(const std::u16string& text, const TFontRecord& font) {
  float sum = 0;
  for (char16_t ch : text) sum += GetAdvance(ch, font);
  return sum > 0 ? sum : 10.0F;
}

}  // namespace ky
