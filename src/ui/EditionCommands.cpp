#include "ui/EditionCommands.h"

#include <array>
#include <utility>

#include "foundation/StringClass.h"

namespace ky {

namespace {

// The local menus' items that run a command of the ribbon: the case tools and the analyses
// a diagram, grid or bus view offers on its object.
constexpr std::array<std::pair<std::string_view, std::string_view>, 16> kMenuItemCommands{{
    {"KYS_PMI_SplitBus", "mnuBusSplit"},
    {"KYS_PMI_MoveEquipment", "mnuMoveBusEquipment"},
    {"KYS_PMI_MergeSelectedBuses", "dxBarBtnMergeBuses"},
    {"KYS_PMI_Mergeselectedbuses", "dxBarBtnMergeBuses"},
    {"KYS_PMI_InsertConnectedBuses", "dxBarButtonInsertConnected"},
    {"KYS_PMI_InsertConnectedAreas", "dxBarButtonInsertConnected"},
    {"KYS_PMI_InsertConnectedZones", "dxBarButtonInsertConnected"},
    {"KYS_PMI_BusPalette", "mnuBusPalette"},
    {"KYS_PMI_ZonePalette", "mnuZonePalette"},
    {"KYS_PMI_TapTransmissionLine", "TapTransmissionLine1"},
    {"KYS_PMI_InsertLineTap", "TapTransmissionLine1"},
    {"KYS_PMI_RenumberStarBuses", "dxBarButtonRenumber3WXFormerStarBuses"},
    {"KYS_PMI_RenumberDummyBuses", "dxBarButtonRenumberMSLineDummyBuses"},
    {"KYS_PMI_Fault", "ShortCircuitAnalysis1"},
    {"KYS_PMI_SaveYBusinMatlabFormat", "SaveYBusorJacobian1"},
    {"KYS_PMI_SaveJacobianinMatlabFormat", "SaveYBusorJacobian1"},
}};

}  // namespace

void TKyEditionCommands::SetWithheld(const std::vector<std::string>& commands) {
  withheld_.clear();
  for (const std::string& command : commands) withheld_.insert(AsciiUpperText(command));
}

bool TKyEditionCommands::Offers(std::string_view command) const {
  return withheld_.empty() || withheld_.count(AsciiUpperText(std::string(command))) == 0;
}

bool TKyEditionCommands::OffersMenuItem(std::string_view captionKey) const {
  for (const auto& [key, command] : kMenuItemCommands)
    if (key == captionKey) return Offers(command);
  return true;
}

TKyEditionCommands& KyEditionCommands() {
  static TKyEditionCommands commands;
  return commands;
}

}  // namespace ky
