// Colour maps as records of the case: a named list of colour points (a percentage and a
// colour each) with its display settings, the 21 predefined maps, and the list of a case's
// user colour maps. The contours build their colour look-ups, storage and field rows on
// these classes.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "objects/KyObject.h"

namespace ky {

inline constexpr std::uint16_t KyFieldTypeColorMapName = 803;
inline constexpr std::uint16_t KyFieldTypeColorMapUseDirectValues = 1429;

inline constexpr int KyPreDefinedColorMapCount = 21;
// The predefined colour maps' names in their fixed order.
const std::array<std::string_view, KyPreDefinedColorMapCount>& PreDefinedColorMapNames();
// The index of the predefined map whose name equals the trimmed name (case-sensitive);
// -1 when none.
int PreDefinedColorMapIndex(std::string_view name);

struct TColorPoint {
  float Percent = 0;
  std::int32_t Red = 0;
  std::int32_t Green = 0;
  std::int32_t Blue = 0;
  // Red + 256 x Green + 65536 x Blue.
  std::int32_t Color() const { return Red + 256 * Green + 65536 * Blue; }
};

class TColorMap : public TKyObject {
 public:
  // One black point at 1 %.
  TColorMap();
  explicit TColorMap(std::string_view name);

  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;

  const std::string& GetName() const { return name_; }
  void SetName(std::string_view name) { name_ = std::string(name); }
  float GetBrightness() const { return brightness_; }
  bool GetUseDiscrete() const { return useDiscrete_; }
  bool GetReverseColors() const { return reverseColors_; }
  bool GetUseDirectValues() const { return useDirectValues_; }
  void SetUseDirectValues(bool value) { useDirectValues_ = value; }
  void SetBrightness(float value) { brightness_ = value; }
  void SetUseDiscrete(bool value) { useDiscrete_ = value; }
  void SetReverseColors(bool value) { reverseColors_ = value; }
  bool GetUseLevel(int level) const;
  // Level 0-4 (minimum ... maximum); another index changes nothing.
  void SetUseLevel(int level, bool use);

  const std::vector<TColorPoint>& Points() const { return points_; }
  void AddPointRGB(float percent, int red, int green, int blue);
  void ClearPoints() { points_.clear(); }

  // The predefined map of that index (0-20): its points in their order, its name, level
  // flags and discrete flag; brightness 0, colours not reversed; the direct-values flag
  // kept. An index outside 0-20 changes nothing.
  void LoadPreDefined(int index);
  // Name, settings and points of the other map.
  void Assign(const TColorMap& source);
  // Points and settings of the other map, not its name.
  void CopyPointsFrom(const TColorMap& source);

  std::string whoAmI(int style, int width) const override;

 private:
  std::vector<TColorPoint> points_;
  std::string name_;
  float brightness_ = 0;
  bool useDiscrete_ = false;
  bool reverseColors_ = false;
  bool useDirectValues_ = false;
  std::array<bool, 5> useLevel_{};
};

// The user colour maps of a case (owning).
class TColorMapList {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  // Null outside 0..Count-1.
  TColorMap* GetItem(int index) const;
  // The index of the first map whose trimmed name equals the trimmed name (case-sensitive);
  // -1 when none.
  int IndexOfName(std::string_view name) const;
  TColorMap* FindByName(std::string_view name) const { return GetItem(IndexOfName(name)); }
  TColorMap* Add(std::unique_ptr<TColorMap> map);
  // Frees the map; false when the list does not hold it.
  bool Remove(const TColorMap* map);
  void Clear() { items_.clear(); }
  const std::vector<std::unique_ptr<TColorMap>>& Items() const { return items_; }

 private:
  std::vector<std::unique_ptr<TColorMap>> items_;
};

}  // namespace ky
