// The geographic data view builders of the main window and the choice of a shapefile
// export's objects (MainWindowGeography.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <QString>

class QWidget;

namespace ky {

class TGeoDataViewOptions;
class TGeoDataViewStyle;
class TKyForm;
class TKyMainWindow;
class TKyObject;
class TNWin;
class TPowerSystem;
class TScreenObject;
class TSGFieldList;

// A new empty case diagram in the area named "GEODATAFORM_<case>_<n>".
TKyForm* NewGeoDataViewOneline(TKyMainWindow& window, TPowerSystem& ps);
// The direct command: a new diagram with the set's projection (and template), in Run mode,
// the objects of the style (the set's style for the selection when none is given).
TKyForm* BuildDirectGeoDataView(TKyMainWindow& window, TPowerSystem& ps, std::vector<TKyObject*> records,
                                TGeoDataViewStyle* style, TGeoDataViewOptions& options, std::vector<int> locations,
                                std::vector<std::uint16_t> fields);
// The objects on the diagram, or on the file opened as a new one; null (the vectors kept)
// when that diagram has no map projection. The vectors are emptied when the view is built.
TKyForm* BuildGeoDataViewOnOneline(TKyMainWindow& window, TNWin* oneline, const std::string& fileName,
                                   TGeoDataViewStyle& style, std::vector<TKyObject*>& records,
                                   std::vector<std::uint16_t>& fields, std::vector<int>& locations);
// The grids' geographic data view hooks.
void InstallGeoDataViewHooks(TKyMainWindow& window);
// The select-by-criteria dialog over the export descriptions; on OK the objects that meet
// the working description (of the selection when asked), its fields and the lon/lat choice.
bool ChooseShapefileExportObjects(QWidget* owner, TNWin& window, const QString& caption, bool& lonLat,
                                  TSGFieldList& fields, std::vector<TScreenObject*>& objects);

}  // namespace ky
