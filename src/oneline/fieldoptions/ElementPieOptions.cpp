/*
 * Turns the key, field choice and link of a case element pie into plain texts, indices and structs
 * and back, with no widget involved. The name tables feed PieFieldItems, which resolves them to
 * field types once per kind and keeps the result for the whole run; SelectPieFieldItem maps a
 * stored field back to an index in that list. The snapshot, key text and link functions work
 * directly on the pie they are given. IDs and circuits are written through FitId as 2 characters
 * and matched after trimming. PrefillUnlinkedPie passes the group or device it finds near the pie
 * to LinkPieToElement or LinkPieToBusDevice.
 */
#include "oneline/fieldoptions/ElementPieOptions.h"

#include <array>
#include <mutex>
#include <span>

#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/buses/PSShuntObject.h"
#include "network/buses/SwitchedShunt.h"
#include "case/PowerSystem.h"
#include "network/branches/TRLine.h"
#include "network/groups/Area.h"
#include "network/groups/BusGroup.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/PSSubsystem.h"
#include "network/groups/SuperArea.h"
#include "network/groups/Zone.h"
#include "objects/KyObject.h"
#include "oneline/caseview/ElementChoices.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/symbols/BusSymbol.h"

namespace ky {

namespace {

using EPK = TPieKind;

// One fixed item before its name is resolved; Variable is the text that VariableNameToFieldType
// looks up in the kind's record class.
struct TPieItemName {
  const char* Caption;
  const char* Variable;
  int Location;
};

// The order of a table is the order of the items, and ZeroFieldItem and SelectPieFieldItem answer
// positions in it. An entry inserted before "Gen qqq Output" would make the empty field select
// another item.
constexpr TPieItemName kGenItems[] = {{"Gen ppp Output", "GenMW", 0},
                                      {"Gen qqq Output", "GenMVR", 0},
                                      {"Gen sss Output", "GenMVA", 0},
                                      {"Voltage Setpoint", "GenVoltSet", 0}};
constexpr TPieItemName kBusItems[] = {{"Gen ppp Output", "BusGenMW", 0},
                                      {"Gen qqq Output", "BusGenMVR", 0},
                                      {"Switched Shunt qqq Output", "BusSS", 0},
                                      {"Voltage Magnitude (per unit)", "BusPUVolt", 0},
                                      {"Voltage Angle", "BusAngle", 0},
                                      {"ppp Marginal Cost (LMP)", "BusMCMW", 0}};
constexpr TPieItemName kShuntItems[] = {{"Switched Shunt qqq", "SSAMVR", 0}, {"Terminal Voltage (pu)", "BusPUVolt", 0}};
constexpr TPieItemName kSubstationItems[] = {{"Gen ppp Output", "BGGenMW", 0},
                                             {"Gen qqq Output", "BGGenMVR", 0},
                                             {"Switched Shunt qqq Output", "BGShuntMVR", 1},
                                             {"Minimum pu voltage", "BGMinPUVolt", 0}};
constexpr TPieItemName kInjectionItems[] = {{"Gen ppp Output", "PVInjGrpGenMW", 0},
                                            {"Gen qqq Output", "PVInjGrpGenMVR", 0}};
constexpr TPieItemName kAreaItems[] = {{"Gen ppp Output", "BGGenMW", 0},
                                       {"Gen qqq Output", "BGGenMVR", 0},
                                       {"Switched Shunt qqq Output", "BGShuntMVR", 1},
                                       {"ACE", "BGACE", 0}};
constexpr TPieItemName kZoneItems[] = {{"Gen ppp Output", "BGGenMW", 0},
                                       {"Gen qqq Output", "BGGenMVR", 0},
                                       {"Switched Shunt qqq Output", "BGShuntMVR", 1},
                                       {"Maximum Bus LMP", "BGLambdaMax", 0}};
constexpr TPieItemName kOwnerItems[] = {{"Gen ppp Output", "GenMW", 0}, {"Gen qqq Output", "GenMVR", 0}};
constexpr TPieItemName kLineItems[] = {{"LTC Tap Ratio", "LineTap", 0}, {"Phase Shifter Angle", "LinePhase", 0}};

// The spans point at the constant tables above, so they stay valid for the whole run. A kind
// outside the switch gives an empty span.
std::span<const TPieItemName> ItemNamesOf(EPK kind) {
  switch (kind) {
    case EPK::Generator: return kGenItems;
    case EPK::Bus: return kBusItems;
    case EPK::SwitchedShunt: return kShuntItems;
    case EPK::Substation: return kSubstationItems;
    case EPK::InjectionGroup: return kInjectionItems;
    case EPK::Area:
    case EPK::SuperArea: return kAreaItems;
    case EPK::Zone: return kZoneItems;
    case EPK::Owner: return kOwnerItems;
    case EPK::Line: return kLineItems;
  }
  return {};
}

// The item the empty field type 0 selects: "Gen qqq Output" where a kind has it.
int ZeroFieldItem(EPK kind) { return kind == EPK::SwitchedShunt || kind == EPK::Line ? 0 : 1; }

// Brings an ID or circuit to the stored width of 2: "1" becomes "1 ", "ABC" becomes "AB", an empty
// text becomes two blanks.
std::string FitId(const std::string& text) {
  std::string id = text.substr(0, 2);
  id.resize(2, ' ');
  return id;
}

}  // namespace

const std::vector<TPieFieldItem>& PieFieldItems(TPieKind kind) {
  // One flag and one list per kind, indexed by the kind's numeric value, which must therefore stay
  // below 10. A kind beyond that needs both arrays enlarged.
  static std::array<std::once_flag, 10> once;
  static std::array<std::vector<TPieFieldItem>, 10> items;
  const auto slot = static_cast<std::size_t>(kind);
  // call_once makes a second thread wait until the list is filled. The list is not altered
  // afterwards, so the returned reference can be kept and read without a lock.
  std::call_once(once[slot], [&] {
    for (const TPieItemName& n : ItemNamesOf(kind)) {
      const TKyParsedFieldVariable parsed = TKyObject::VariableNameToFieldType(CasePieRecordClass(kind), n.Variable);
      // A name that does not resolve still gets its item, with field 0, so the positions of the
      // items after it do not shift.
      items[slot].push_back({n.Caption, parsed.Ok ? parsed.FieldType : std::uint16_t{0}, n.Location});
    }
  });
  return items[slot];
}

int SelectPieFieldItem(TPieKind kind, std::uint16_t fieldType) {
  const std::vector<TPieFieldItem>& items = PieFieldItems(kind);
  // Tested before the search, because an item whose name did not resolve also carries 0 and could
  // match first.
  if (fieldType == 0) return ZeroFieldItem(kind);
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i].Field == fieldType) return static_cast<int>(i);
  // No fixed item has the field, so the answer is one past the last index: 4 for a generator pie,
  // whose table has four entries.
  return static_cast<int>(items.size());
}

std::string PieDialogCaption(TPieKind kind) {
  switch (kind) {
    case EPK::Generator: return "Generator Pie Chart/Gauge Dialog ";
    case EPK::Bus: return "Bus Pie Chart/Gauge Dialog ";
    case EPK::SwitchedShunt: return "Switched Shunt Pie Chart/Gauge Dialog ";
    case EPK::Substation: return "Substation Pie Chart/Gauge Dialog";
    case EPK::InjectionGroup: return "Injection Group Pie Chart/Gauge Dialog";
    case EPK::Area: return "Area Pie Chart/Gauge Dialog";
    case EPK::Zone: return "Zone Pie Chart/Gauge Dialog";
    case EPK::SuperArea: return "Super Area Pie Chart/Gauge Dialog";
    case EPK::Owner: return "Owner Pie Chart/Gauge Dialog";
    case EPK::Line: return "Line/Transformer Pie Chart/Gauge Dialog";
  }
  return {};
}

int PieDialogHelpTopic(TPieKind kind) {
  return kind == EPK::Substation || kind == EPK::SuperArea || kind == EPK::Line ? 2306 : 161;
}

std::string PieCorrectionMessage(const TPieOKState& s) {
  const bool deadband = s.DeadbandCorrected && !s.UseStyleDeadband;
  // Corrected limits go unreported only when the style supplies them or the device supplies both.
  // With UseDeviceHigh true and UseDeviceLow false the low limit is still the pie's own, so the
  // message appears.
  const bool limits = s.LimitsCorrected && !s.UseStyleLimits && !(s.UseDeviceHigh && s.UseDeviceLow);
  if (!deadband && !limits) return {};
  std::string text;
  if (deadband) text += "Values manually defined for the Low and High Deadband Limits have been corrected.  ";
  if (limits) text += "Values manually defined for the Low and High Limits have been corrected.  ";
  return text + "The dialog has been updated with the new values.  Click OK again to accept these changes.";
}

// Linked is a plain pointer, so a snapshot can be restored only while that element still exists.
// GetSGFieldTypeAndBusloc fills Field and Location through its arguments.
TPieDialogSnapshot TakePieSnapshot(const TCaseElementPie& pie) {
  TPieDialogSnapshot s;
  s.OwnLowLimit = pie.OwnLowLimit;
  s.OwnHighLimit = pie.OwnHighLimit;
  s.OwnDeadbandHigh = pie.OwnDeadbandHigh;
  s.OwnDeadbandLow = pie.OwnDeadbandLow;
  s.DeviceNumber = pie.DeviceNumber;
  s.DeviceID = pie.DeviceID;
  s.Circuit = pie.Circuit;
  s.Text = pie.Text;
  s.FromBus = pie.FromBus;
  s.ToBus = pie.ToBus;
  s.Linked = pie.GetLinkedObject();
  pie.GetSGFieldTypeAndBusloc(s.Field, s.Location);
  return s;
}

void RestorePieSnapshot(TCaseElementPie& pie, const TPieDialogSnapshot& s) {
  pie.OwnLowLimit = s.OwnLowLimit;
  pie.OwnHighLimit = s.OwnHighLimit;
  pie.OwnDeadbandHigh = s.OwnDeadbandHigh;
  pie.OwnDeadbandLow = s.OwnDeadbandLow;
  pie.DeviceNumber = s.DeviceNumber;
  pie.DeviceID = s.DeviceID;
  pie.Circuit = s.Circuit;
  pie.Text = s.Text;
  pie.FromBus = s.FromBus;
  pie.ToBus = s.ToBus;
  // The link comes from the saved pointer and not from a look-up by the restored key, so a pie
  // that had no link is given null even if its key names an element.
  pie.SetLinkedObjectDirect(s.Linked);
  pie.SetSGFieldTypeAndBusloc(s.Field, s.Location);
}

// Changes the key only. The linked object is not touched, so key and link can disagree until the
// caller links the pie again.
void ApplyPieKeyTexts(TCaseElementPie& pie, const TPieKeyTexts& t) {
  // Keeps the old number when the text is no whole number or lies below the lowest one allowed.
  // The text "0" leaves a bus pie keyed 7 at 7, but sets an area pie to 0.
  const auto number = [](const std::string& text, std::int32_t old, std::int32_t lowest) {
    const std::optional<std::int32_t> n = WholeTextToInt(TrimBlank(text));
    return n && *n >= lowest ? *n : old;
  };
  switch (pie.Kind) {
    case EPK::Generator:
    case EPK::SwitchedShunt:
      // These two kinds need an ID besides the bus number; the number is then read by the same
      // case as a bus pie's, hence the fallthrough.
      if (!TrimBlank(t.Id).empty()) pie.DeviceID = FitId(t.Id);
      [[fallthrough]];
    case EPK::Bus:
    case EPK::Substation:
    case EPK::Owner: pie.DeviceNumber = number(t.Number, pie.DeviceNumber, 1); break;
    case EPK::Area:
    case EPK::Zone: pie.DeviceNumber = number(t.Number, pie.DeviceNumber, 0); break;
    case EPK::SuperArea:
    // An empty name is stored too and clears the old one, whereas a blank number, ID or circuit
    // keeps what the pie had.
    case EPK::InjectionGroup: pie.Text = TrimBlank(t.Name); break;
    case EPK::Line:
      // The two ends are judged separately: an unusable From text keeps the old number while a
      // valid To text is still stored.
      pie.FromBus = number(t.From, pie.FromBus, 1);
      pie.ToBus = number(t.To, pie.ToBus, 1);
      if (!TrimBlank(t.Circuit).empty()) pie.Circuit = FitId(TrimBlank(t.Circuit));
      break;
  }
}

// Fills the texts whatever the kind, so those a kind does not use simply show what the pie holds
// there. ID and circuit lose their padding here and get it back from FitId when applied.
TPieKeyTexts PieKeyTexts(const TCaseElementPie& pie) {
  TPieKeyTexts t;
  t.Number = std::to_string(pie.DeviceNumber);
  t.Id = TrimBlank(pie.DeviceID);
  t.Name = pie.Text;
  t.From = std::to_string(pie.FromBus);
  t.To = std::to_string(pie.ToBus);
  t.Circuit = TrimBlank(pie.Circuit);
  return t;
}

std::string LinkPieToBusDevice(TCaseElementPie& pie, TBus& bus, const std::string& id) {
  const std::string wanted = TrimBlank(id);
  TPSShuntObject* chosen = nullptr;
  // Generic so that it takes both device lists. The loop has no break, so the last device with the
  // ID wins; without a match the first device is taken, and an empty list leaves chosen null.
  const auto pick = [&](const auto& devices) {
    for (auto* device : devices)
      if (TrimBlank(device->GetID()) == wanted) chosen = device;
    if (!chosen && !devices.empty()) chosen = devices.front();
  };
  if (pie.Kind == EPK::Generator) pick(bus.Generators());
  else if (pie.Kind == EPK::SwitchedShunt) pick(bus.SwitchedShunts());
  // Stored before a device is known to exist: on a bus without one the pie takes the bus number,
  // while its ID and link stay as they were.
  pie.DeviceNumber = bus.GetObjectNumber();
  if (pie.Kind == EPK::Bus) {
    pie.SetLinkedObject(&bus);
    return wanted;
  }
  if (!chosen) return wanted;
  // The ID comes from the chosen device, not from the argument. Asking for "3" on a bus whose only
  // generator is "1" stores "1 " and answers "1".
  pie.DeviceID = FitId(TrimBlank(chosen->GetID()));
  pie.SetLinkedObject(chosen);
  return TrimBlank(chosen->GetID());
}

bool PrefillUnlinkedPie(TCaseElementPie& pie) {
  // Without a window of this type there are no symbols to search, so nothing is prefilled.
  const auto* form = dynamic_cast<const TKyForm*>(pie.Window);
  if (!form) return false;
  if (pie.Kind == EPK::Area || pie.Kind == EPK::Zone || pie.Kind == EPK::SuperArea || pie.Kind == EPK::Substation ||
      pie.Kind == EPK::Owner || pie.Kind == EPK::InjectionGroup) {
    if (pie.GetLinkedObject()) return false;
    TBasicPwrflowObject* symbol = nullptr;
    double distance = 0;
    TKyObject* group = nullptr;
    switch (pie.Kind) {
      case EPK::Substation: group = form->FindClosestSubstation(symbol, distance, pie.X, pie.Y); break;
      case EPK::Owner: group = form->FindClosestOwner(symbol, distance, pie.X, pie.Y); break;
      case EPK::InjectionGroup: group = form->FindClosestInjectionGroup(symbol, distance, pie.X, pie.Y); break;
      // Area, zone and super area arrive here; NearestGroupOfKind takes them as 0, 1 and 2.
      default:
        group = form->NearestGroupOfKind(pie.Kind == EPK::Area ? 0 : pie.Kind == EPK::Zone ? 1 : 2, pie.X, pie.Y,
                                         false);
    }
    if (!group) return false;
    LinkPieToElement(pie, group);
    return true;
  }
  if (pie.Kind == EPK::Bus) {
    // A bus pie is judged by its number, not by its link, and gets only a number here; no link is
    // made.
    if (pie.DeviceNumber != 0) return false;
    const std::optional<std::int32_t> number = WholeTextToInt(TrimBlank(form->ClosestBusText(false, pie.X, pie.Y)));
    if (!number || *number <= 0) return false;
    pie.DeviceNumber = *number;
    return true;
  }
  // Line pies also leave here, as no search is made for them.
  if ((pie.Kind != EPK::Generator && pie.Kind != EPK::SwitchedShunt) || pie.HasValidLink()) return false;
  TBasicPwrflowObject* symbol = nullptr;
  double distance = 0;
  auto* device = dynamic_cast<TPSShuntObject*>(pie.Kind == EPK::Generator
                                                   ? form->FindClosestGenerator(symbol, distance, pie.X, pie.Y)
                                                   : form->FindClosestSwitchedShunt(symbol, distance, pie.X, pie.Y));
  if (!device || !device->GetBus()) return false;
  LinkPieToBusDevice(pie, *device->GetBus(), device->GetID());
  return true;
}

TPieBusChoices PieBusChoices(const TPowerSystem& ps, TPieKind kind) {
  TKyBusChoiceFilter filter;
  filter.OnlyMeetingFilter = true;
  filter.Kind = kind == EPK::Generator ? 1 : kind == EPK::SwitchedShunt ? 3 : 0;
  TKyChoiceBox names, numbers;
  FillBusComboBoxes(ps, filter, &names, &numbers, nullptr, false);
  TPieBusChoices choices;
  // Each list is copied from its own box, so a number and a name at the same index must not be
  // taken as a pair.
  for (const TKyChoiceItem& item : numbers.Items) choices.Numbers.push_back(item.Text);
  for (const TKyChoiceItem& item : names.Items) choices.Names.push_back(item.Text);
  return choices;
}

std::vector<std::string> SwitchedShuntIDs(const TBus& bus) {
  std::vector<std::string> ids;
  for (const TSwitchedSHunt* shunt : bus.SwitchedShunts()) ids.push_back(FitId(shunt->GetID()));
  return ids;
}

bool LinkPieToShunt(TCaseElementPie& pie, TBus& bus, const std::string& id) {
  // Stricter than LinkPieToBusDevice: the first match wins, no other shunt stands in, and the pie
  // changes only after a match. Trimming both sides lets "1" match a stored "1 ".
  for (TSwitchedSHunt* shunt : bus.SwitchedShunts())
    if (TrimBlank(shunt->GetID()) == TrimBlank(id)) {
      pie.DeviceNumber = bus.GetBusNum();
      pie.DeviceID = FitId(TrimBlank(shunt->GetID()));
      pie.SetLinkedObject(shunt);
      return true;
    }
  return false;
}

void LinkPieToElement(TCaseElementPie& pie, TKyObject* element) {
  if (!element) return;
  // The first test that fits writes the key. A shunt object without a bus fails this one and goes
  // on to the tests below.
  if (auto* shunt = dynamic_cast<TPSShuntObject*>(element); shunt && shunt->GetBus()) {
    pie.DeviceNumber = shunt->GetBus()->GetBusNum();
    pie.DeviceID = FitId(TrimBlank(shunt->GetID()));
  } else if (auto* bus = dynamic_cast<TBus*>(element)) {
    pie.DeviceNumber = bus->GetBusNum();
  } else if (auto* branch = dynamic_cast<TTRLine*>(element)) {
    // A missing end leaves the pie's old bus number for that end.
    if (branch->GetFromBus()) pie.FromBus = branch->GetFromBus()->GetBusNum();
    if (branch->GetToBus()) pie.ToBus = branch->GetToBus()->GetBusNum();
    pie.Circuit = FitId(TrimBlank(branch->GetCircuit()));
  } else if (auto* group = dynamic_cast<TBusGroup*>(element)) {
    pie.DeviceNumber = group->GetNumber();
  } else if (pie.Kind == EPK::SuperArea || pie.Kind == EPK::InjectionGroup) {
    if (auto* sa = dynamic_cast<TSuperArea*>(element)) pie.Text = sa->GetName();
    if (auto* ig = dynamic_cast<TInjectionGroup*>(element)) pie.Text = ig->GetName();
  } else if (auto* record = dynamic_cast<TPSSubsystem*>(element)) {
    pie.DeviceNumber = record->GetNumber();
  }
  // Comes last because LinkObject gets no element and has to work from the pie, whose key must be
  // written by then. It also runs when none of the tests above fitted.
  pie.LinkObject();
}

}  // namespace ky
