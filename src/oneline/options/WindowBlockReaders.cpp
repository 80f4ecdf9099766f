#include "oneline/options/WindowBlockReaders.h"

#include <memory>

#include "oneline/OnelineRecord.h"
#include "oneline/options/PieChartOptions.h"
#include "oneline/options/SavedViews.h"
#include "oneline/symbols/KyFormGeneric.h"

namespace ky {

int OnelineFormatIndexOfVersion(std::int32_t version) {
  int index = 0;
  for (int i = 1; i <= KyOnelineCurrentFormatIndex; ++i)
    if (OnelineVersionByIndex(i) <= version) index = i;
  return index;
}

void InstallWindowBlockReaders() {
  // Each block is read into a fresh object that replaces the window's only when the block
  // read cleanly; a damaged block leaves the window's object as it was.
  SetWindowBlockReader(TKyWindowBlock::PieChartOptions,
                       [](TOnelineReader& reader, TKyFormGeneric& window, std::int32_t version, std::int32_t,
                          std::int16_t) {
                         auto options = std::make_shared<TPieChartOptionsPS>();
                         if (window.PieChartOptions) options->CopyOptionsFrom(*window.PieChartOptions);
                         options->LoadFromStream(reader, OnelineFormatIndexOfVersion(version));
                         if (!reader.Failed()) window.PieChartOptions = std::move(options);
                       });
  SetWindowBlockReader(TKyWindowBlock::SavedViews,
                       [](TOnelineReader& reader, TKyFormGeneric& window, std::int32_t version, std::int32_t,
                          std::int16_t) {
                         auto views = std::make_shared<TSaveViewList>();
                         if (views->LoadFromStream(reader, version, nullptr) && !reader.Failed())
                           window.SavedViews = std::move(views);
                       });
  SetPieChartOptionsLookup([](const TNWin& window) -> const IKyPieChartOptions* {
    const auto* generic = dynamic_cast<const TKyFormGeneric*>(&window);
    return generic ? generic->PieChartOptions.get() : nullptr;
  });
}

}  // namespace ky
