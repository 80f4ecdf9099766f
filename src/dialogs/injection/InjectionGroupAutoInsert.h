// Automatic insertion of injection groups: one group per area, zone, super area or owner,
// or per distinct value of a custom field, filled with the generators, loads or switched
// shunts of its grouping object as participation points. The rules are the auto-insert
// options (TPPointsAutoInsertOptions); the questions go through the dialog port.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "dialogs/ObjectDialogKit.h"

namespace ky {

class TKyGenericDataModel;
class TPowerSystem;

// The grouping objects.
inline constexpr int KyAutoGroupByArea = 0;
inline constexpr int KyAutoGroupByZone = 1;
inline constexpr int KyAutoGroupBySuperArea = 2;
inline constexpr int KyAutoGroupByOwner = 3;
inline constexpr int KyAutoGroupByCustom = 4;

// The element kinds (point types of the new points).
inline constexpr int KyAutoElementGens = 0;
inline constexpr int KyAutoElementLoads = 1;
inline constexpr int KyAutoElementShunts = 4;

// The factor choices.
inline constexpr int KyAutoFactorSpecified = 0;
inline constexpr int KyAutoFactorPresent = 1;  // loads: by size
inline constexpr int KyAutoFactorPositive = 2;
inline constexpr int KyAutoFactorNegative = 3;
inline constexpr int KyAutoFactorCapability = 4;
inline constexpr int KyAutoFactorCustom = 5;

struct TAutoInsertGroupsRules {
  int GroupBy = KyAutoGroupByArea;
  bool OnlySelected = false;
  double SpecifiedFactor = 0;
  // Grouping field: custom floats 0 .. highest, then custom strings.
  int GroupingField = 0;
  // Custom float location of the factor.
  int FactorField = 0;
  int ElementKind = KyAutoElementGens;
  int FactorChoice = KyAutoFactorPresent;
  bool UseFixed = false;
  std::string Prefix = "INJGRP:";
  int StartAt = 0;
  int IdentifyBy = 0;  // 0 numbers, 1 names, 2 both
  bool DeleteExisting = false;

  // The rules the auto-insert options hold now; Store puts them back.
  static TAutoInsertGroupsRules FromOptions();
  void Store() const;
};

// The factor kind of the points for the element kind and factor choice.
std::uint8_t FactorKindForChoice(int elementKind, int factorChoice);
// The choice a kind's points are made by: a load cannot go by reserve or capability (it goes
// by size), a switched shunt has no present value (it goes by its positive reserve). The
// dialog never offers the others; the options may hold them.
int EffectiveFactorChoice(int elementKind, int factorChoice);
// The highest custom float and custom string locations the element class offers; -1, -1
// for kinds other than generators, loads and switched shunts.
std::pair<int, int> MaxCustomFieldLocations(int elementKind);

// Whether "Do Insert Injection Groups" is enabled: not with "Specify a value:" and an empty
// value text, nor with a grouping (factor) custom field list index outside the element
// class's fields.
bool AutoInsertButtonEnabled(const TAutoInsertGroupsRules& rules, std::string_view valueText);
// The example name the dialog shows under its naming choices.
std::string AutoInsertNamePreview(const TAutoInsertGroupsRules& rules);

// "Save To Aux": stores the rules in the options, then writes the options' section to the
// file (through a temporary file). False with the reason.
bool SaveAutoInsertOptionsToAux(TKyGenericDataModel& model, const TAutoInsertGroupsRules& rules,
                                const std::string& fileName, std::string& errorText);

// Deletes every injection group of the case, last first (each deletion drops its interface
// references and marks the case modified).
void DeleteAllInjectionGroups(TPowerSystem& ps);
// Makes the groups. With no candidate the error is shown and nothing is done; otherwise the
// confirmation is asked (No changes nothing). A name that a group already has is skipped
// with a log line. Answers the number of groups made.
int AutoInsertInjectionGroups(TPowerSystem& ps, const TAutoInsertGroupsRules& rules, IObjectDialogPort& port);

}  // namespace ky
