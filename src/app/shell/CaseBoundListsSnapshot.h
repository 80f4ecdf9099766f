// The program's lists that belong to a case as they stood at one moment, to be put back when
// an open that cleared them fails: the custom field descriptions, supplemental
// classifications, custom colours, display and bus view option sets, custom expressions,
// calculated fields, grid layouts, user-defined displays, filters, display-object criteria,
// shapefile export descriptions and geographic data view styles and option sets. The
// classifications themselves are taken out, so the case's records of them stay; a snapshot
// dropped without Restore frees them as a reset would. The lists that point at each other
// (layouts and displays at filters, option sets at criteria, styles at filters) are kept as
// the native case file keeps them and come back together in its order.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "files/CustomFieldDescriptionsSnapshot.h"
#include "foundation/KyStream.h"
#include "objects/SupplementalData.h"
#include "oneline/CustomColors.h"

namespace ky {

class TCaseBoundListsSnapshot {
 public:
  // Takes the lists as they are now.
  TCaseBoundListsSnapshot();
  ~TCaseBoundListsSnapshot();
  TCaseBoundListsSnapshot(const TCaseBoundListsSnapshot&) = delete;
  TCaseBoundListsSnapshot& operator=(const TCaseBoundListsSnapshot&) = delete;
  // Every list becomes what was taken, whatever it holds now (once).
  void Restore();

 private:
  TCustomFieldDescriptionsSnapshot descriptions_;
  std::vector<std::unique_ptr<TKySupplementalClassification>> classifications_;
  TCustomColors colours_;
  TKyMemoryStream displaySets_;
  TKyMemoryStream busViewSets_;
  TKyMemoryStream expressions_;
  TKyMemoryStream calculatedFields_;
  // The native file's blocks of the lists that point at each other, in file order.
  std::vector<std::pair<std::int32_t, TKyMemoryStream>> blocks_;
  TKyMemoryStream geoViewSets_;
  int geoViewSetIndex_ = 0;
};

// The snapshot as the case file readers take it (SetCaseBoundListsSnapshot): the action that
// puts the lists back.
std::function<void()> TakeCaseBoundListsSnapshot();

}  // namespace ky
