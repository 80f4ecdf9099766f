// The dialogs through which a sub-plot's settings are chosen (its filter, a field, an
// advanced sort, a chart options file). The window layer installs them; without them every
// choice answers "cancelled", so scripts and command-line runs never wait for a user.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "objects/SGFieldList.h"

namespace ky {

class TKyGenericDataModel;
class TKyObject;
class TKyObjectClass;

class IKyPlotChoosers {
 public:
  virtual ~IKyPlotChoosers() = default;
  // The filter dialog of the program's filters for the type with the present filter chosen:
  // the filter chosen (null for none); nothing when cancelled.
  virtual std::optional<TKyObject*> ChooseFilter(const TKyObjectClass& objectType, TKyObject* present,
                                                 TKyGenericDataModel* model) = 0;
  // A field of the type (the plot fields, the chooser's options shown); nothing when cancelled.
  virtual std::optional<TKyFieldAddress> ChooseField(const TKyObjectClass& objectType,
                                                     TKyGenericDataModel* model) = 0;
  // The conditions dialog of an advanced sort of the type, loaded with the present sort:
  // the sort defined, which the caller takes; nothing when cancelled.
  virtual std::optional<std::unique_ptr<TKyObject>> DefineAdvancedSort(const TKyObjectClass& objectType,
                                                                       const TKyObject* present,
                                                                       TKyGenericDataModel* model) = 0;
  // A file to read ("caption (*.ext)|*.EXT" filter); nothing when cancelled.
  virtual std::optional<std::string> ChooseOpenFile(const std::string& filter,
                                                    const std::string& defaultExtension) = 0;
  // The colour dialog with the user's custom colours, started on a colour (0x00BBGGRR);
  // nothing when cancelled.
  virtual std::optional<std::int32_t> ChooseColor(std::int32_t initial) = 0;
};

// Installs the choosers (not owned; null removes them) and answers the ones before.
IKyPlotChoosers* SetKyPlotChoosers(IKyPlotChoosers* choosers);
IKyPlotChoosers* KyPlotChoosers();

// The chart options files a sub-plot may name.
inline constexpr const char* kKyChartOptionsFileFilter = "Advanced Chart Options (*.kct)|*.KCT";
inline constexpr const char* kKyChartOptionsExtension = "kct";

}  // namespace ky
