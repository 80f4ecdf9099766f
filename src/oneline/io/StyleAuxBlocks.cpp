#include "oneline/io/StyleAuxBlocks.h"

#include <mutex>

#include "files/CustomAuxFileData.h"
#include "objects/ColorMap.h"
#include "objects/KyObjectText.h"
#include "objects/SubDataLineSource.h"
#include "oneline/CustomColors.h"
#include "oneline/ScreenObjectStyle.h"
#include "oneline/styles/GeoDataViewStyle.h"

namespace ky {

void RegisterStyleAuxSubDataHandlers() {
  static std::once_flag once;
  std::call_once(once, [] {
    TAuxSubDataHandler colorMap;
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
    // The program's custom colours.
    TAuxSubDataHandler colours;
    colours.OwnerClass = &TCustomColorsRecord::StaticClass();
    colours.SubDataClass = &TCustomColorsRecord::StaticClass();
    colours.Write = [](const TKyObject&, char, int indent) {
      std::vector<std::string> lines;
      ProgramCustomColors().WriteSubData(lines, indent);
      return lines;
    };
    colours.Read = [](TKyObject&, TSubDataLineSource& source, char delimiter, IKyLogSink* log) {
      std::vector<std::string> lines;
      std::string line;
      bool ended = false;
      while (!ended && source.ReadStatement(line)) {
        ended = IsSubDataEndLine(TrimCopy(line));
        lines.push_back(line);
      }
      ProgramCustomColors().ReadSubData(lines, std::string(1, delimiter), log);
      return ended;
    };
    RegisterAuxSubDataHandler(std::move(colours));
    for (const TGeoValueMapKind kind : {TGeoValueMapKind::TotalArea, TGeoValueMapKind::RotationRate,
                                        TGeoValueMapKind::RotationAngle, TGeoValueMapKind::LineThickness}) {
      TAuxSubDataHandler map;
      map.OwnerClass = &TGeoDataViewStyle::StaticClass();
      map.SubDataClass = &TGeoDataViewStyle::ValueMapSubDataClass(kind);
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
