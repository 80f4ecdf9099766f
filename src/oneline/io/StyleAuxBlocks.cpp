/*
 * Connects the nested data of styles and colour maps to the auxiliary file code. Each handler
 * pairs an owner class with a sub-data class and forwards writing and reading to a method of the
 * owner. A colour map is registered twice over, once as sub-data of a screen object style and once
 * as the owner of its points, so the two levels nest.
 */
#include "oneline/io/StyleAuxBlocks.h"

#include <mutex>

#include "files/CustomAuxFileData.h"
#include "objects/ColorMap.h"
#include "objects/KyObjectText.h"
#include "objects/SubDataLineSource.h"
#include "oneline/ScreenObjectStyle.h"
#include "oneline/styles/GeoDataViewStyle.h"

namespace ky {

void RegisterStyleAuxSubDataHandlers() {
  // The flag makes the whole set register together and once, even when several threads call at the
  // same time.
  static std::once_flag once;
  std::call_once(once, [] {
    TAuxSubDataHandler colorMap;
    // The owner class is what makes the static_casts in the callbacks valid: they do no check of
    // their own, so the class named here and the class cast to must stay in step.
    colorMap.OwnerClass = &TScreenObjectStyle::StaticClass();
    colorMap.SubDataClass = &TScreenObjectStyle::ColorMapSubDataClass();
    colorMap.Write = [](const TKyObject& owner, char delimiter, int indent) {
      return static_cast<const TScreenObjectStyle&>(owner).WriteColorMapSubData(delimiter, indent);
    };
    colorMap.Read = [](TKyObject& owner, TSubDataLineSource& source, char delimiter, IKyLogSink* log) {
      return static_cast<TScreenObjectStyle&>(owner).ReadColorMapSubData(source, delimiter, log);
    };
    RegisterAuxSubDataHandler(std::move(colorMap));
    // A colour map's points.
    TAuxSubDataHandler points;
    points.OwnerClass = &TColorMap::StaticClass();
    points.SubDataClass = &TColorPointRecord::StaticClass();
    points.Write = [](const TKyObject& owner, char delimiter, int indent) {
      return static_cast<const TColorMap&>(owner).WriteSubData(delimiter, indent);
    };
    points.Read = [](TKyObject& owner, TSubDataLineSource& source, char delimiter, IKyLogSink* log) {
      return static_cast<TColorMap&>(owner).ReadSubData(source, delimiter, log);
    };
    RegisterAuxSubDataHandler(std::move(points));
    for (const TGeoValueMapKind kind : {TGeoValueMapKind::TotalArea, TGeoValueMapKind::RotationRate,
                                        TGeoValueMapKind::RotationAngle, TGeoValueMapKind::LineThickness}) {
      TAuxSubDataHandler map;
      map.OwnerClass = &TGeoDataViewStyle::StaticClass();
      map.SubDataClass = &TGeoDataViewStyle::ValueMapSubDataClass(kind);
      // The kind is captured by value because the callbacks outlive the loop variable; each of the
      // four handlers keeps its own.
      map.Write = [kind](const TKyObject& owner, char delimiter, int indent) {
        return static_cast<const TGeoDataViewStyle&>(owner).WriteValueMapSubData(kind, delimiter, indent);
      };
      map.Read = [kind](TKyObject& owner, TSubDataLineSource& source, char delimiter, IKyLogSink* log) {
        return static_cast<TGeoDataViewStyle&>(owner).ReadValueMapSubData(kind, source, delimiter, log);
      };
      RegisterAuxSubDataHandler(std::move(map));
    }
  });
}

}  // namespace ky
