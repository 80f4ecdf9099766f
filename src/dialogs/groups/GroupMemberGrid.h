// The base of the grids that list what one group holds (an owner's elements, a bus hub's
// buses): Insert and Insert Before in any mode, the delete entries whenever there are rows,
// Paste, Quick Power Flow List and Bus View Oneline shown, and no area/zone/owner prefilter
// note (the group is the filter).
#pragma once

#include <string>

#include "grids/CaseElementGrids.h"

namespace ky {

class TKyGroupMemberGrid : public TKyElementStringGrid {
 public:
  TKyGroupMemberGrid(TPowerSystem* ps, const TKyObjectClass* recordClass, int helpContext, int columnWidth,
                     TKyStringGridCust* layout);
  void SetLocalMenuOptions() override;
  std::u16string IgnorePreFilterString() const override { return {}; }
};

}  // namespace ky
