// The program's custom field descriptions as they stood at one moment, to be put back later:
// a reader widens and names them as it fills records, so an open that fails, or that starts
// the program's lists afresh, puts back the descriptions it must keep.
#pragma once

#include <vector>

#include "foundation/KyStream.h"

namespace ky {

class TKyObjectClass;

class TCustomFieldDescriptionsSnapshot {
 public:
  // Takes the descriptions as they are now.
  TCustomFieldDescriptionsSnapshot();
  // The descriptions become those taken (their types found among those they had).
  void Restore();

 private:
  TKyMemoryStream saved_;
  std::vector<const TKyObjectClass*> types_;
};

}  // namespace ky
