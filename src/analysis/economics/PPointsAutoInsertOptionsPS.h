// The field protocol of the injection-group auto-insertion options (object type
// "IG_AutoInsert_Options", sub-mode 24): how the groups are formed and how their points are
// initialised, offered to grids, auxiliary files and scripts. The values stay in the option
// storage of TPPointsAutoInsertOptions.
#pragma once

#include <string>

#include "options/PPointsAutoInsertOptions.h"

namespace ky {

class TPPointsAutoInsertOptionsPS : public TPPointsAutoInsertOptions {
 public:
  static constexpr int SubMode = 24;
  TPPointsAutoInsertOptionsPS();
  static const TApplicationOptionsClass& ClassInfo();

  // "Area", "Zone", "SuperArea", "Owner", "CUSTOMFLOAT"; empty outside 0..4.
  static std::string GroupByText(int code);
  // The device kind of a point type: "GEN", "LOAD", "SHUNT" or "INJECTIONGROUP", with
  // " UNLINKED" for the odd codes 2, 3, 5 and 7.
  static std::string PointTypeText(int code);
  // The text of an initialisation code for the point type.
  static std::string PFInitText(int pointType, int code);
};

}  // namespace ky
