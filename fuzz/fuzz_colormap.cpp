// Colour-map files of the contour and geography dialogs (auxiliary files of ColorMap
// records): the input loaded into a case without elements, as the colour-map editor loads
// it into the open case.
#include "case/OPFSystem.h"
#include "files/CustomAuxFileData.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"

KY_FUZZ_KINDS(colormap, "colour maps")

KY_FUZZ_TARGET(colormap) {
  using namespace ky;
  fuzz::Initialise();
  TOPFSystem ps("ColorMaps");
  TKyGenericDataModel* model = &ps;
  TAuxLoadOptions options;
  options.SectionKinds = AuxSectionData;
  std::string error;
  LoadAuxDataText(fuzz::Text(data, size), model, error, fuzz::Log(), options);
  if (ps.ColorMaps().Count() > 0) fuzz::Reached("colour maps");
  return 0;
}
