/*
 * Screens transformers, switched shunts and generators against bandwidth limits and takes the
 * narrow ones out of voltage control by writing directly to the case's elements. The request is
 * checked first, so a call with no task or no area or zone changes nothing. Each requested task
 * then walks its own elements and counts what it alters, and those counts decide both the result
 * and the message text. Nothing is solved here.
 */
#include "powerflow/RefineVoltageModel.h"

#include <algorithm>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFormer.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "options/SolutionOptions.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

constexpr std::string_view kCaptionSection = "FixVoltModel";
// Switched shunt control modes.
constexpr std::uint8_t kShuntFixed = 0;
constexpr std::uint8_t kShuntDiscrete = 1;
constexpr std::uint8_t kShuntContinuous = 2;

std::string Msg(std::string_view key) { return WideToUTF8(GetMsgText(kCaptionSection, key)); }

// A null item is never a member, so an element without an area or zone simply fails to match.
template <class T>
bool Holds(const std::vector<const T*>& list, const T* item) {
  return item && std::find(list.begin(), list.end(), item) != list.end();
}

// The caption is stored in two halves, under the key with ":1" and ":2" appended, and the count
// goes between them.
std::string CountLine(std::string_view key, int count) {
  const std::string k(key);
  return "\n" + Msg(k + ":1") + std::to_string(count) + Msg(k + ":2");
}

}  // namespace

bool RefineVoltageModel(TPowerSystem& ps, const std::vector<const TArea*>& areas,
                        const std::vector<const TZone*>& zones, bool fixTaps, bool fixShunts,
                        bool offAVR, float tapBandwidth, float shuntBandwidth, float qBandwidth,
                        bool showMessage, std::string& message) {
  bool result = false;
  // Captures by reference, so it shows and returns whatever message and result hold when called;
  // the early exits therefore return false.
  auto finish = [&] {
    if (showMessage) KyShowMessage(UTF8ToWide(message), false);
    return result;
  };
  if (!fixTaps && !fixShunts && !offAVR) {
    message = Msg("KYS_MSG_YouHaveNotSpecifiedWhatToDo");
    return finish();
  }
  if (areas.empty() && zones.empty()) {
    message = Msg("KYS_MSG_YouHaveNotSelectedAreasOrZones");
    return finish();
  }
  auto inGroups = [&](const TBus* bus) {
    return bus && (Holds(areas, static_cast<const TArea*>(bus->GetArea())) ||
                   Holds(zones, static_cast<const TZone*>(bus->GetZone())));
  };
  int taps = 0, shunts = 0, units = 0;
  if (fixTaps)
    for (TTRLine* branch = ps.FirstBranch(); branch; branch = branch->NextBranch()) {
      const TXFormer* xf = branch->XFData();
      if (!xf || branch->GetXFType() != KyXFTypeLTC) continue;
      // A band exactly as wide as tapBandwidth still qualifies, whereas the shunt test below is
      // strict.
      if (xf->GetRegMax() - xf->GetRegMin() > tapBandwidth) continue;
      if (!inGroups(branch->GetFromBus()) && !inGroups(branch->GetToBus())) continue;
      branch->SetXFType(KyXFTypeFixed);
      ++taps;
    }
  if (fixShunts)
    for (int i = 1; i <= ps.BusCount(); ++i) {
      const TBus* bus = ps.GetBus(i);
      if (!bus || !inGroups(bus)) continue;
      for (TSwitchedSHunt* shunt : bus->SwitchedShunts()) {
        const std::uint8_t mode = shunt->GetControlMode();
        // Shunts that are out of service or in another control mode are left untouched and
        // uncounted.
        if (!shunt->GetStatus() || (mode != kShuntDiscrete && mode != kShuntContinuous)) continue;
        if (!(shunt->GetVHigh() - shunt->GetVLow() < shuntBandwidth)) continue;
        shunt->SetControlMode(kShuntFixed, false);
        ++shunts;
      }
    }
  if (offAVR) {
    // Generator limits are held in per unit, so the Mvar bandwidth is divided by the system base:
    // 10 Mvar on a base of 100 gives 0.1.
    const double limit = qBandwidth / GetSBase();
    for (int i = 1; i <= ps.GenCount(); ++i) {
      TGen* gen = ps.GetGen(i);
      if (!gen || !gen->GetStatus() || !gen->GetAVR()) continue;
      const TBus* bus = gen->GetBus();
      // The area comes from the unit itself but the zone from its bus, so a unit without a bus can
      // match by area only.
      const bool member = Holds(areas, static_cast<const TArea*>(gen->GetArea())) ||
                          (bus && Holds(zones, static_cast<const TZone*>(bus->GetZone())));
      if (!member || gen->GetMvarMax() - gen->GetMvarMin() > limit) continue;
      gen->SetAVR(false);
      ++units;
    }
  }
  message = Msg("KYS_MSG_TheFollowingTasksWerePerformed");
  if (taps > 0) message += CountLine("KYS_MSG_FixedTapsAtTransfromers", taps);
  if (shunts > 0) message += CountLine("KYS_MSG_FixedShunts", shunts);
  if (units > 0) message += CountLine("KYS_MSG_SetUnitsOffAVR", units);
  result = taps + shunts + units > 0;
  // Replaces the heading set above, which would otherwise stand with no task lines under it.
  if (!result) message = Msg("KYS_MSG_NoChangesWereMade");
  return finish();
}

}  // namespace ky
