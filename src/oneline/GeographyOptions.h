// The geography settings of one diagram window (its map projection and whether the cursor
// read-out shows longitude and latitude) as a field-bearing object "GeographyDisplayOptions",
// so that display files, grids and scripts read and set them. The window keeps the settings;
// this object copies them in and out.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "objects/KyObject.h"

namespace ky {

class TNWin;

// The projections by index; 3 ("x,y") means no map projection is in use.
inline constexpr std::array<std::string_view, 4> KyMapProjectionNames{"Simple Conic", "Albers Conic", "Mercator",
                                                                      "x,y"};

// The warning shown when the user changes a projection that objects of the window were
// placed with (TNWin::MapProjectionUsed).
std::u16string KyUsedProjectionWarning();

class TGeographyFormOptions : public TKyObject {
 public:
  // With a window its settings are taken; without one the factory values.
  explicit TGeographyFormOptions(TNWin* window);
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;

  void SetDefaults();
  void LoadFromWindow(const TNWin& window);
  void ApplyToWindow(TNWin& window) const;
  // After an auxiliary record was read into the object: its settings go to its window and
  // the object is freed.
  static void CheckAfterAuxRead(std::unique_ptr<TGeographyFormOptions>& object);

  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;
  // ShowLonLat is invalid ("No map projection in use") while the projection is "x,y".
  int CheckValidity(int mode, std::uint16_t fieldType, int location, std::string& reason) const override;

  std::uint8_t MapProjection = 3;
  bool ShowLonLat = true;
  TNWin* Window = nullptr;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width, std::uint8_t decimals,
                             int reserved) const override;
  // A projection name matching none (trimmed, without regard to case) changes nothing.
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;
};

}  // namespace ky
