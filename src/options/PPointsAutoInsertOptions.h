// The storage of the options by which injection groups are made automatically (one group per
// area, zone, super area, owner or value of a custom field, filled with participation points
// of one kind): the values, their factory settings, getters and setters. Every setter stores
// its value unchanged. The field protocol of these options (object type
// "IG_AutoInsert_Options", sub-mode 24) is answered by a subclass of the optimal power flow's
// injection-group tools, which registers itself under that sub-mode; this class registers
// nothing. The values last from program start to its end.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "options/ApplicationOptions.h"

namespace ky {

struct TPPointsAutoInsertDefaults {
  std::int32_t GroupBy = 0;  // 0 area, 1 zone, 2 super area, 3 owner, 4 custom real field
  bool OnlySelected = false;
  float PPntParFac = 0.0f;                // participation factor of each point
  std::array<std::int16_t, 2> UseField{0, 0};  // grouping field; participation factor field
  std::uint8_t PPntType = 0;              // participation point type
  std::int32_t PPntPFInit = 1;            // method of the initial participation factor
  bool PPntUseFixedParFac = false;
  std::string Prefix = "INJGRP:";         // names of the new groups
  std::int32_t StartAt = 0;               // first number appended to the prefix
  std::int32_t BusIdentifier = 0;         // 0 numbers, 1 names, 2 both
  bool DeleteExisting = false;
};
using TPPointsAutoInsertFactorySettings = TPPointsAutoInsertDefaults;

extern const TPPointsAutoInsertFactorySettings PPointsAutoInsertFactorySettings;

class TPPointsAutoInsertOptions : public TApplicationOptions {
 public:
  TPPointsAutoInsertOptions();
  static const TApplicationOptionsClass& ClassInfo();
  static const TPPointsAutoInsertDefaults& Values();

  static int getGroupBy();
  static bool getOnlySelected();
  static float getPPntParFac();
  // Location 0 the grouping field, 1 the participation factor field.
  static int getUseField(int location);
  static int getPPntType();
  static int getPPntPFInit();
  static bool getPPntUseFixedParFac();
  static const std::string& getPrefix();
  static int getStartAt();
  static int getBusIdentifier();
  static bool getDeleteExisting();

  static bool setGroupBy(int value);
  static bool setOnlySelected(bool value);
  static bool setPPntParFac(float value);
  static bool setUseField(int location, int value);
  static bool setPPntType(int value);
  static bool setPPntPFInit(int value);
  static bool setPPntUseFixedParFac(bool value);
  static bool setPrefix(const std::string& value);
  static bool setStartAt(int value);
  static bool setBusIdentifier(int value);
  static bool setDeleteExisting(bool value);

 protected:
  // For the subclass that answers the field protocol.
  explicit TPPointsAutoInsertOptions(const TApplicationOptionsClass& cls);
};

}  // namespace ky
