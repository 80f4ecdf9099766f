// The bus cards (B and its subtypes, BD DC buses) and the continuation cards (+) of IPF decks.
#include <cmath>
#include <numbers>

#include "case/PowerSystem.h"
#include "formats/ipf/IPFContext.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/Zone.h"

namespace ky {
namespace ipf {

namespace {

// The shortest decimal text of a kV ("230", "13.8").
std::string KVText(double kV) {
  std::string text = FormatRealWithDecimalsDot(0, 6, kV);
  // Zeros go one at a time and the loop ends once the point is gone, so the zeros of the whole
  // part stay: 230.000000 becomes 230 and not 23, and 13.800000 becomes 13.8.
  while (text.find('.') != std::string::npos && (text.back() == '0' || text.back() == '.')) {
    const bool point = text.back() == '.';
    text.pop_back();
    if (point) break;
  }
  return text;
}

// The parts are three MW/Mvar pairs, already divided by the system base. The id is made unique on
// the bus before the load is built. After AddLoad only the pointer it gives back is used; it may
// be null, and then no status is set.
TBusLoad* AddBusLoad(TBus& bus, std::string_view firstID, bool replace, std::int32_t area, std::int32_t zone,
                     const std::array<float, 6>& parts, bool open) {
  const std::string id = bus.GetUniqueLoadID(firstID);
  auto* load = new TBusLoad(id, 1, &bus, area, zone, parts[0], parts[1], parts[2], parts[3], parts[4], parts[5], 1, 1);
  load = bus.AddLoad(load, replace);
  if (load && open) load->SetStatus(0);
  return load;
}

}  // namespace

// The order matters: the zone comes first because the area is looked up from it, the bus gets its
// type and voltage next, and the unit and the shunt come after that because they take setpoints
// from the bus voltage. DC buses and deletions leave early.
void TReader::BusCard() {
  if (Card.size() <= 1) return;
  const char subtype = Card[1];
  if (subtype == 'M') {
    SkipMultiTerminalDCCard();
    return;
  }
  TZone* zone = FindOrAddZone(Field(Card, 19, 20));
  TOwnerObject* owner = FindOrAddOwner(Field(Card, 4, 6));
  const std::string name = Trimmed(Card, 7, 14);
  const double kV = KV(Card, 15, 18);
  const std::int32_t area = AreaOfZone(zone);
  const std::int32_t zoneNumber = zone ? zone->GetNumber() : 1;

  // A BD card gives the columns from 24 on another meaning, so it must leave before they are read
  // as load, shunt and generation.
  if (subtype == 'D') {
    TDCBus dc;
    dc.Name = name;
    dc.BaseKV = kV;
    dc.Bridges = static_cast<std::int16_t>(std::clamp(Integer(Card, 24, 25, 2), 0, 32767));
    // One implied decimal: 150 is read as 15.0, and 15.0 with its point stays 15.0.
    dc.AlphaMin = Implied(Card, 31, 35, 1, 0);
    dc.AlphaStop = Implied(Card, 36, 40, 1, 0);
    DCBuses.push_back(dc);
    NewBus(name, kV, zone, owner, Trimmed(Card, 63, 80));
    return;
  }

  const double loadMW = Plain(Card, 21, 25, 0), loadMvar = Plain(Card, 26, 30, 0);
  const double shuntMW = Plain(Card, 31, 34, 0), shuntMvar = Plain(Card, 35, 38, 0);
  const double pmax = Plain(Card, 39, 42, 0), pgen = Plain(Card, 43, 47, 0);
  const double qmax = Plain(Card, 48, 52, 0), qmin = Plain(Card, 53, 57, 0);
  // Three implied decimals: 1050 is read as 1.05. A blank field gives 0, which fromGroup below
  // takes as no voltage given.
  const double vmax = Implied(Card, 58, 61, 3, 0);
  // Columns 62-65 hold the angle of a BS card in tenths of a degree; on a BX card they hold
  // the low voltage of the shunt's band, a per-unit value like Vmax (read in tenths it would
  // give a band of about 100 per unit, and the shunt would switch without end).
  const bool tenths = subtype == 'S' || subtype == 'T' || subtype == 'V';
  // The same digits thus differ by subtype: 950 is 0.95 on a BX card and 95.0 on a BS card.
  const double vmin = Implied(Card, 62, 65, tenths ? 1 : 3, 0);
  const std::string remoteName = Trimmed(Card, 66, 73);
  const double remoteKV = KV(Card, 74, 77);
  const double remotePercent = Plain(Card, 78, 80, 100.0);

  TBus* bus = FindBus(name, kV);
  // The test for an empty field comes first so that Card[2] is not read on a card of two
  // characters. A small d deletes too, and deleting a bus that is not there does nothing.
  if (AsciiUpperChar(Field(Card, 3, 3).empty() ? ' ' : Card[2]) == 'D') {
    if (bus) {
      // The reader's name index holds plain pointers, so the bus is taken out of it while the
      // pointer is still valid.
      ForgetBus(bus);
      Case.DeleteBus(bus);
    }
    return;
  }
  if (!bus) {
    bus = NewBus(name, kV, zone, owner, Trimmed(Card, 81, 0));
    if (!bus) return;
  } else if (bus->GetZone() != zone) {
    // Only a warning: the bus keeps its own zone, while the load, unit and shunt of this card get
    // the area and zone number of the card's zone.
    Log("Warning: Duplicate Bus name/kV found which has a different Zone.  Korvanto will treat these as the same bus.");
  }

  // Type, voltage and limits.
  const TLimitGroup* group = FindLimitGroup(Field(Card, 19, 20), kV);
  const int limitGroup = group ? group->Group : 1;
  // A card behind a '.' leaves the voltage and limits of the bus alone; its load, unit and shunt
  // are still added below, with status 0.
  if (!Dotted) {
    // The voltage is Vmax when given, else the high limit of the group, else 1.0. The angle the
    // bus has is kept.
    const auto fromGroup = [&] {
      bus->SetLimitGroup(static_cast<std::int16_t>(limitGroup));
      const double volt = vmax != 0 ? vmax : (group ? group->High : 1.0);
      bus->SetVoltPolar(volt, bus->GetAngleRad());
    };
    switch (subtype) {
      case 'C':
      case 'T':
        bus->SetGEMarker(false);
        bus->SetBusType(KyBusTypeLoad);
        fromGroup();
        break;
      case 'G':
      case 'Q':
        bus->SetGEMarker(false);
        bus->SetBusType(KyBusTypeGenerator);
        fromGroup();
        break;
      case 'E':
      case 'V':
        bus->SetGEMarker(true);
        bus->SetBusType(KyBusTypeGenerator);
        fromGroup();
        break;
      case 'S':
        bus->SetGEMarker(false);
        bus->SetBusType(KyBusTypeSlack);
        bus->SetLimitGroup(static_cast<std::int16_t>(limitGroup));
        // On a slack card the two fields are not a band but the voltage and its angle, turned here
        // from degrees into radians.
        bus->SetVoltPolar(vmax, vmin * std::numbers::pi / 180);
        Case.AddSlackBus(bus);
        break;
      default:
        bus->SetGEMarker(false);
        // A band counts only when both ends are given. It then fills all four limit sets of the
        // bus, and the start voltage lies four fifths of the way up: 1.05 and 0.95 give 0.84 +
        // 0.19 = 1.03.
        if (vmax != 0 && vmin != 0) {
          for (int i = 1; i <= 4; ++i) {
            bus->SetOwnLowLimit(i, static_cast<float>(vmin));
            bus->SetOwnHighLimit(i, static_cast<float>(vmax));
          }
          bus->SetUseOwnVoltLimits(true);
          bus->SetVoltPolar(0.8 * vmax + 0.2 * vmin, bus->GetAngleRad());
        } else {
          bus->SetLimitGroup(static_cast<std::int16_t>(limitGroup));
          if (vmax != 0)
            bus->SetVoltPolar(vmax, bus->GetAngleRad());
          else if (group)
            bus->SetVoltPolar(group->DefaultVolt, bus->GetAngleRad());
        }
        break;
    }
  }
  // Read back after the switch, so it holds whichever voltage was chosen there, or the voltage the
  // bus already had if the switch was skipped.
  const double scheduled = bus->GetVoltPU();

  // Load.
  if (loadMW != 0 || loadMvar != 0)
    AddBusLoad(*bus, "1", false, area, zoneNumber,
               {static_cast<float>(loadMW / Base), static_cast<float>(loadMvar / Base), 0, 0, 0, 0}, Dotted);

  // Generation.
  const bool anyGen = pmax != 0 || pgen != 0 || qmax != 0 || qmin != 0;
  const bool controlled = subtype == 'E' || subtype == 'G' || subtype == 'Q' || subtype == 'V' || subtype == 'X';
  // A slack bus gets a unit even when its generation fields are all blank.
  if (subtype == 'S' || anyGen) {
    if (Case.GenCount() >= KyMaxGenerators) {
      Warn("Maximum number of generators reached - Increase MXGen: ");
    } else {
      const bool regulating = subtype == 'S' || controlled;
      // Units that do not regulate start with an empty Mvar range; one with a Qmax alone gets its
      // fixed output further down.
      const float mvarMin = regulating ? static_cast<float>(qmin / Base) : 0.F;
      const float mvarMax = regulating ? static_cast<float>(qmax / Base) : 0.F;
      auto* gen = new TGen(bus->GetUniqueGenID("1"), bus, bus, 1, 0, static_cast<float>(pmax / Base), mvarMin, mvarMax,
                           static_cast<float>(regulating ? scheduled : 1.0), 0, static_cast<float>(pgen / Base));
      const int slot = Case.InsertGen(gen);
      // A slot of 0 or less means the unit was not taken, and the rest of the setup is skipped.
      gen = slot > 0 ? Case.GetGen(slot) : nullptr;
      if (gen) {
        BusAddGen(*bus, gen);
        if (Dotted) gen->SetStatus(0);
        gen->SetAGC(true);
        gen->SetAVR(regulating);
        gen->SetAreaNum(area);
        gen->SetZoneNum(zoneNumber);
        if (bus->GetBusType() == KyBusTypeLoad) bus->SetBusType(KyBusTypeGenerator);
        if (subtype == 'S') {
          gen->SetVoltSetpoint(static_cast<float>(vmax));
        } else if (regulating && vmax > 0) {
          const bool hold = subtype == 'E' || subtype == 'Q';
          // E and Q hold Vmax itself. An X card with 1.05 and 0.95 aims at 1.03, the same blend
          // that set the start voltage of its bus.
          gen->SetVoltSetpoint(static_cast<float>(hold ? vmax : (vmin > 0 ? 0.8 * vmax + 0.2 * vmin : vmax)));
        }
        // Qmax alone on a unit that does not regulate is its fixed output: 20 Mvar on a base of
        // 100 sets output, minimum and maximum to 0.2.
        if (!regulating && qmin == 0 && qmax != 0) {
          gen->SetMvar(static_cast<float>(qmax / Base));
          gen->SetMvarMin(static_cast<float>(qmax / Base));
          gen->SetMvarMax(static_cast<float>(qmax / Base));
        }
        // The kV values are compared as text, so two that agree to six decimals name the same bus.
        // A remote bus already known also replaces the setpoint with its own voltage.
        if (subtype == 'G' && name + KVText(kV) != remoteName + KVText(remoteKV)) {
          gen->SetRMPCT(static_cast<float>(remotePercent));
          if (TBus* remote = FindBus(remoteName, remoteKV)) {
            gen->SetRegBus(remote);
            gen->SetVoltSetpoint(static_cast<float>(remote->GetVoltPU()));
          } else {
            // The card text is copied because Card is only a view that moves on to other cards
            // before the entry is resolved.
            PendingRemotes.push_back(
                {gen, remoteName, remoteKV, std::string(Field(Card, 74, 77)), std::string(Card), LineNumber});
          }
        }
      }
    }
  }

  // Shunt.
  if (shuntMW != 0 || shuntMvar != 0) {
    std::uint8_t mode = KySSModeBusShunt;
    float high = 1.5F, low = 0.51F;
    if (subtype == 'E' || subtype == 'Q' || subtype == 'V') {
      mode = KySSModeContinuous;
      // High and low are equal, so the shunt holds one voltage instead of staying within a band.
      high = low = static_cast<float>(scheduled);
    } else if (subtype == 'X') {
      mode = KySSModeDiscrete;
      high = static_cast<float>(vmax);
      low = static_cast<float>(vmin);
    }
    std::array<float, 10> mvar{};
    std::array<std::int16_t, 10> steps{};
    // The whole Mvar value is one block, and the same value is passed as the present output, so
    // the shunt starts fully in. The other nine blocks stay at zero size.
    mvar[0] = static_cast<float>(shuntMvar / Base);
    steps.fill(1);
    const std::string id = bus->HasSwitchedShunts() ? bus->GetUniqueSwitchedShuntID("1") : std::string("1");
    auto* shunt = new TSwitchedSHunt(bus, bus, Dotted ? 0 : 1, mode, 1, high, low, mvar[0], mvar, steps, false, id,
                                     KySSRegulatesVolt, static_cast<float>(shuntMW / Base), 0, 0);
    shunt->SetAreaNum(area);
    shunt->SetZoneNum(zoneNumber);
    TSwitchedShuntList(*bus).AddShunt(shunt);
  }
}

// Adds to a bus that is already there and makes none, so the bus cards must be read first. A card
// with no amounts, or one naming an unknown bus, is passed over silently. Area and zone come from
// the bus and not from the card.
void TReader::ContinuationCard() {
  const char subtype = Card.size() > 1 ? Card[1] : ' ';
  const double loadMW = Plain(Card, 21, 25, 0), loadMvar = Plain(Card, 26, 30, 0);
  const double shuntMW = Plain(Card, 31, 34, 0), shuntMvar = Plain(Card, 35, 38, 0);
  if (loadMW == 0 && loadMvar == 0 && shuntMW == 0 && shuntMvar == 0) return;
  TBus* bus = FindBus(Trimmed(Card, 7, 14), KV(Card, 15, 18));
  if (!bus) return;
  const auto pu = [&](double value) { return static_cast<float>(value / Base); };
  switch (subtype) {
    case 'A':
      if (loadMW != 0 || loadMvar != 0)
        AddBusLoad(*bus, "99", true, bus->GetAreaNum(), bus->GetZoneNum(), {pu(loadMW), pu(loadMvar), 0, 0, 0, 0},
                   Dotted);
      if (shuntMW != 0 || shuntMvar != 0) {
        // Added to what the bus has, so several cards sum up: 0.1 and a card of 20 Mvar on a base
        // of 100 give 0.3.
        bus->SetShuntBValue(bus->GetShuntB() + pu(shuntMvar));
        bus->SetShuntGValue(bus->GetShuntG() + pu(shuntMW));
      }
      return;
    case 'C':
    case 'F':
    case 'I':
    case 'N':
    case 'P':
    case 'S': return;
    default: break;
  }
  // Only the last character of the code decides which pairs are filled. With I, 10 MW on a base of
  // 100 puts 0.1 in the second pair; with P it goes in the first. Both leave the third pair at
  // zero.
  const std::string_view code = Field(Card, 19, 20);
  const char last = code.empty() ? ' ' : code.back();
  std::array<float, 6> parts{};
  if (last == '1') {
    parts = {0, 0, pu(loadMW), pu(loadMvar), pu(shuntMW), pu(shuntMvar)};
  } else if (last == 'I') {
    parts = {0, 0, pu(loadMW), pu(loadMvar), 0, 0};
  } else if (last == 'P') {
    parts = {pu(loadMW), pu(loadMvar), 0, 0, 0, 0};
  } else {
    parts = {pu(loadMW), pu(loadMvar), 0, 0, pu(shuntMW), pu(shuntMvar)};
  }
  // The id starts from the subtype, so a subtype B asks for B0, apart from the 1 a bus card asks
  // for.
  AddBusLoad(*bus, std::string(1, subtype) + "0", true, bus->GetAreaNum(), bus->GetZoneNum(), parts, Dotted);
}

}  // namespace ipf
}  // namespace ky
