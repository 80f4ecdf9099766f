// The options of the automatic insertion of contingencies: which kind of element each
// contingency outages, the prefixes and bus identifiers its name is built from, whether the
// existing contingencies go first, and the filters that limit the elements. Sub-mode 22; the
// auto-insertion application object presents it as "Ctg_AutoInsert_Options". The values last
// from program start to its end (no reset with a case); refusals are always shown.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "options/ApplicationOptions.h"

namespace ky {

struct TCtgAutoInsertDefaults {
  // 0 LINE, 1 TRANSFORMER, 2 BRANCH, 3 GENERATOR, 4 BUS, 5 COMBINATION.
  std::uint8_t CtgAutoInsElementType = 2;
  // How many lines, transformers and generators one combination holds.
  std::array<std::int32_t, 3> CtgAutoInsCombinationVal{0, 0, 0};
  // Name prefixes for lines, transformers, generators and buses.
  std::array<std::string, 4> CtgAutoInsPrefix{"L_", "T_", "G_", "B_"};
  std::int32_t BusIdentifier = 2;  // 0 NUMBERS, 1 NAMES, 2 BOTH
  bool IncludeNomVolt = false;
  bool CtgAutoInsDeleteExistCtgs = false;
  bool CtgAutoInsUseAreaZoneFilters = true;
  // For lines, generators and buses: whether an advanced filter limits them, and its name.
  std::array<bool, 3> CtgAutoInsUseElementFilter{false, false, false};
  std::array<std::string, 3> CtgAutoInsElementFilter;
  bool CtgAutoInsOnlyIncludeWithin = false;      // only elements near a bus
  std::int32_t CtgAutoInsOnlyIncludeWithinNum = 0;  // within this many buses
  std::int32_t CtgAutoInsOnlyIncludeWithinBus = 0;  // of this bus
  bool CtgAutoInsOpenBreakers = false;  // no factory value: false at start, never reset
};
using TCtgAutoInsertFactorySettings = TCtgAutoInsertDefaults;

extern const TCtgAutoInsertFactorySettings CtgAutoInsertFactorySettings;

class TCtgAutoInsertOptions : public TApplicationOptions {
 public:
  static constexpr int SubMode = 22;

  TCtgAutoInsertOptions();
  static const TApplicationOptionsClass& ClassInfo();
  static const TCtgAutoInsertDefaults& Values();

  static int getCtgAutoInsElementType();
  static int getCtgAutoInsCombinationVal(int location);
  static std::string getCtgAutoInsPrefix(int location);
  static int getBusIdentifier();
  static bool getIncludeNomVolt();
  static bool getCtgAutoInsDeleteExistCtgs();
  static bool getCtgAutoInsUseAreaZoneFilters();
  static bool getCtgAutoInsUseElementFilter(int location);
  static std::string getCtgAutoInsElementFilter(int location);
  static bool getCtgAutoInsOnlyIncludeWithin();
  static int getCtgAutoInsOnlyIncludeWithinNum();
  static int getCtgAutoInsOnlyIncludeWithinBus();
  static bool getCtgAutoInsOpenBreakers();

  // Setters of the fields with locations refuse a location outside the field's range.
  static bool setCtgAutoInsElementType(int value);
  static bool setCtgAutoInsCombinationVal(int location, int value, std::string& message);
  static bool setCtgAutoInsPrefix(int location, const std::string& value, std::string& message);
  static bool setBusIdentifier(int value);
  static bool setIncludeNomVolt(bool value);
  static bool setCtgAutoInsDeleteExistCtgs(bool value);
  static bool setCtgAutoInsUseAreaZoneFilters(bool value);
  static bool setCtgAutoInsUseElementFilter(int location, bool value, std::string& message);
  static bool setCtgAutoInsElementFilter(int location, const std::string& value,
                                         std::string& message);
  static bool setCtgAutoInsOnlyIncludeWithin(bool value);
  static bool setCtgAutoInsOnlyIncludeWithinNum(int value, std::string& message);
  static bool setCtgAutoInsOnlyIncludeWithinBus(int value);
  static bool setCtgAutoInsOpenBreakers(bool value);
};

}  // namespace ky
