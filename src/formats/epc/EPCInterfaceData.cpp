// The "interface data" and "interface branch data" sections: interfaces with their eight MW
// limits, and the branches of each with a participation factor whose sign gives the
// direction. Branch records are resolved after all sections, since the branches,
// multi-section lines and three-winding transformers they name may come later in the file.
#include <array>
#include <cmath>
#include <stdexcept>

#include "case/PowerSystem.h"
#include "formats/epc/EPCContext.h"
#include "foundation/StringClass.h"
#include "network/branches/MSLine.h"
#include "network/branches/TRLine.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "network/buses/Bus.h"
#include "network/ge/GERecords.h"
#include "network/groups/BusGroup.h"
#include "network/groups/TieLine.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/InterfaceElement.h"

namespace ky {

namespace {

// Joins the numbered text pieces of one log message with the values between them: piece 1, value
// 1, piece 2, value 2 and so on, ending with a piece. Two values therefore need three pieces,
// key:1 to key:3, and an empty list gives just key:1.
std::u16string Pieces(std::string_view key, const std::vector<std::string>& values) {
  std::u16string text;
  for (std::size_t k = 0; k <= values.size(); ++k) {
    text += TEPCReadContext::Text(std::string(key) + ":" + std::to_string(k + 1));
    if (k < values.size()) text += UTF8ToWide(values[k]);
  }
  return text;
}

}  // namespace

void ReadEPCInterfaceData(TEPCReadContext& c, std::string& keyword) {
  ReadEPCRecords(c, keyword, true, 2, false, [&c](const TEPCRecord& r) {
    const std::int32_t number = *EPCInt(r[0]);
    std::string name(TrimBlankView(EPCUnquote(r[1])));
    // The lookup further down goes by name, so a blank name is replaced by the number: interface
    // 12 without a name becomes "12".
    if (name.empty()) name = std::to_string(number);
    // Without its first rating the record is dropped.
    if (!r.Has(4)) return;
    // The eight ratings stand at places 4 to 11 and are divided by the system base: 250 on a base
    // of 100 is kept as 2.5. A rating missing after the first counts as 0.
    std::array<float, 8> limits{};
    for (int k = 0; k < 8; ++k) limits[static_cast<std::size_t>(k)] = static_cast<float>(c.Real(r, 4 + k, 0) / c.SBase);
    // The name decides identity, not the number. A record naming an interface already in the case
    // overwrites its number and all eight limits, so the later record wins.
    TInterface* interface = c.Case.FindInterfaceByName(name);
    std::uint8_t status = KyGEModified;
    if (interface) {
      interface->SetNumber(number);
      // SetLimit counts from 1 while the array counts from 0.
      for (int k = 1; k <= 8; ++k) interface->SetLimit(k, limits[static_cast<std::size_t>(k - 1)]);
    } else {
      interface = c.Case.AddInterface(std::make_unique<TInterface>(&c.Case, number, name, limits));
      status = KyGECreated;
    }
    if (!interface) return;
    interface->SetHasGEData(true);
    // The status tells appended records that changed an interface from those that made one;
    // outside an append it is left alone.
    if (c.Options.Append) interface->SetGEModificationStatus(status);
  });
}

void ReadEPCInterfaceBranchData(TEPCReadContext& c, std::string& keyword) {
  // The list is created once and then added to, so a further section of this kind extends the
  // records instead of replacing them.
  if (!c.InterfaceBranches) c.InterfaceBranches.emplace();
  ReadEPCRecords(c, keyword, true, 7, false, [&c](const TEPCRecord& r) {
    TEPCInterfaceBranchRecord b;
    // Each bus takes three places (number, name, kV), which puts the to bus at 3 and the circuit
    // at 6. Place 7 is the ":" the writer puts out, so the interface number follows at 8 and the
    // factor at 9.
    b.FromBus = *EPCInt(r[0]);
    b.ToBus = c.Int(r, 3, 0);
    b.Circuit = c.Text(r, 6, 2);
    b.InterfaceNumber = c.Int(r, 8, 0);
    b.Factor = c.Real(r, 9, 0);
    c.InterfaceBranches->push_back(std::move(b));
  });
}

void ResolveEPCInterfaceBranches(TEPCReadContext& c) {
  if (!c.InterfaceBranches) return;
  // The records are moved out and the list is cleared before the work starts, so a second call
  // finds nothing to do and cannot add elements twice.
  const std::vector<TEPCInterfaceBranchRecord> records = std::move(*c.InterfaceBranches);
  c.InterfaceBranches.reset();
  for (const TEPCInterfaceBranchRecord& b : records) {
    // The element: a branch, else a multi-section line, else a winding of a three-winding
    // transformer; forward when it runs from the record's from bus.
    TKyObject* object = nullptr;
    std::uint8_t type = KyIntElemBranch;
    bool forward = true;
    if (TTRLine* branch = c.Case.FindBranch(b.FromBus, b.ToBus, b.Circuit)) {
      object = branch;
      // A record may name the buses in the reverse order of the branch: 5 to 8 on a branch that
      // runs from 8 to 5 gives forward = false.
      forward = branch->GetFromBus() && branch->GetFromBus()->GetBusNum() == b.FromBus;
    } else if (TMSLine* line = c.Case.FindMSLine(b.FromBus, b.ToBus, b.Circuit)) {
      object = line;
      type = KyIntElemMSLine;
      forward = line->GetFromBus() && line->GetFromBus()->GetBusNum() == b.FromBus;
    } else if (T3WXFormer* xf = c.Case.Find3WXFormer(b.FromBus, b.ToBus, 0, b.Circuit)) {
      // The type stays that of a branch, because a winding is itself a TTRLine. forward keeps its
      // starting value of true: the primary and secondary are taken when they start at the
      // record's from bus, and the tertiary is what remains.
      auto startsAtFrom = [&b](const TTRLine* winding) {
        return winding && winding->GetFromBus() && winding->GetFromBus()->GetBusNum() == b.FromBus;
      };
      if (startsAtFrom(xf->GetPrimary()))
        object = xf->GetPrimary();
      else if (startsAtFrom(xf->GetSecondary()))
        object = xf->GetSecondary();
      else
        object = xf->GetTertiary();
      // A transformer without a matching winding gives nothing.
      if (!object) continue;
    } else {
      c.LogRed(Pieces("KYS_Log_InterfaceBranchCktdoesnotexistignoring",
                      {std::to_string(b.FromBus) + " " + std::to_string(b.ToBus), b.Circuit}));
      continue;
    }
    // This lookup goes by number, which the interface section may have just set or changed, so
    // that section has to be read before this function runs.
    TInterface* interface = c.Case.FindInterfaceByNumber(b.InterfaceNumber);
    if (!interface) {
      c.LogRed(Pieces("KYS_Log_InterfacereferencedbyBranchfromtoCircuitNotFound",
                      {std::to_string(b.InterfaceNumber), std::to_string(b.FromBus), std::to_string(b.ToBus),
                       b.Circuit}));
      continue;
    }
    // The sign of the factor turns the direction round and meters the far end.
    const bool negative = b.Factor < 0;
    // With factor -0.5 on a forward branch, negative is true, direction becomes false and the
    // weight is 0.5. The sign survives as the far-end flag, from which the writer restores it. A
    // factor of 0 counts as positive.
    const bool direction = negative ? !forward : forward;
    const auto weight = static_cast<float>(std::fabs(b.Factor));
    TInterfaceElement* element = interface->FindElement(type, object, nullptr);
    std::uint8_t status = KyGEModified;
    if (element) {
      // During an append the element may come from the case already loaded, so finding it is no
      // sign of a repeated entry and no warning is logged.
      if (!c.Options.Append)
        c.LogRed(UTF8ToWide("Warning: For " + interface->GetDescription(2, true) + " the element " +
                            object->GetDescription(2, true) +
                            " is listed multiple times.  The last entry encountered will be used."));
      element->SetDirection(direction);
      element->SetMeasureFarEnd(negative);
      element->SetWeight(weight);
    } else {
      // The far-end flag comes before the direction here; both are bool, so swapping them would
      // compile and silently reverse the metering.
      element = interface->AddElement(type, object, nullptr, negative, direction, weight);
      status = KyGECreated;
    }
    if (!element) continue;
    element->SetHasGEData(true);
    if (c.Options.Append) element->SetGEModificationStatus(status);
  }
}

// ---- Writing ----

namespace {

// The interfaces written: in name order, those the filter and the selection keep.
std::vector<const TInterface*> ChosenInterfaces(const TEPCWriteContext& c) {
  std::vector<const TInterface*> list;
  // The list borrows pointers from the case, which keeps ownership, so it must not outlive the
  // interfaces.
  for (const auto& interface : c.Case.Interfaces()) {
    if (!interface) continue;
    if (c.Options.FilterActive && !interface->MeetsFilter(nullptr, true)) continue;
    if (!interface->IsInExternalSystem(c.Options.Subset)) continue;
    list.push_back(interface.get());
  }
  return list;
}

// A null bus is written as number 0, an empty name and 0 kV, so the fields behind it keep their
// places.
std::string BusText(const TEPCWriteContext& c, const TBus* bus) {
  return EPCI(bus ? bus->GetBusNum() : 0, 7) + " " + c.QuotedName(bus ? bus->GetName() : std::string()) + " " +
         EPCF(bus ? bus->GetNomVolt() : 0, 6, 2);
}

}  // namespace

void WriteEPCInterfaceRecords(TEPCWriteContext& c, const std::vector<const TInterface*>& interfaces) {
  c.Line("interface data  [" + EPCI(static_cast<std::int64_t>(interfaces.size()), 4) +
         "]                      pnet     qnet   -rate1- -rate2- -rate3- -rate4- -rate5- -rate6- -rate7- -rate8-");
  for (const TInterface* interface : interfaces) {
    // The flows are multiplied by the system base, the reverse of the division made when limits
    // are read.
    const double pnet = interface->GetFlow(0, true, nullptr, KyFlowMW, false, 2) * c.SBase;
    const double qnet = interface->GetFlow(0, true, nullptr, KyFlowMvar, false, 0) * c.SBase;
    std::string line = EPCI(interface->GetNumber(), 5) + " \"" + EPCFit(EPCStripQuotes(interface->GetName()), 32) +
                       "\" " + EPCF(pnet, 8, 3) + " " + EPCF(qnet, 8, 3);
    for (int k = 1; k <= 8; ++k) line += " " + EPCS(interface->GetLimit(k), 7, 1);
    c.Line(line + " ");
  }
}

void WriteEPCInterfaceData(TEPCWriteContext& c) { WriteEPCInterfaceRecords(c, ChosenInterfaces(c)); }

void WriteEPCInterfaceBranchRecords(TEPCWriteContext& c, const std::vector<const TTRLine*>& branches,
                                    const std::vector<const TInterfaceElement*>& elements) {
  // The two lists run in parallel: branches[k] is the branch written for elements[k]. The shorter
  // one sets both the count in the heading and the number of lines.
  const std::size_t count = std::min(branches.size(), elements.size());
  c.Line("interface branch data  [" + EPCI(static_cast<std::int64_t>(count), 5) +
         "]                       ck      -i_no-  part_fac");
  for (std::size_t k = 0; k < count; ++k) {
    const TTRLine* branch = branches[k];
    const TInterfaceElement* element = elements[k];
    const TBus* from = branch->GetFromBus();
    const TBus* to = branch->GetToBus();
    std::string circuit = branch->GetCircuit();
    if (const TMSLine* line = branch->GetMSLine()) {
      // A section may end at a bus inside the line, so the ends and circuit of the whole line are
      // named; those are what FindMSLine is given when the record is read back.
      from = line->GetFromBus();
      to = line->GetToBus();
      circuit = line->GetCircuit();
    } else if (const T3WXFormer* xf = branch->GetThreeWindingXF()) {
      // A winding runs to the star bus: the other end named is another winding's terminal.
      const TTRLine* other = branch == xf->GetPrimary() ? xf->GetSecondary() : xf->GetPrimary();
      to = other ? other->GetFromBus() : to;
    }
    const bool metered = element->GetMeasureFarEnd();
    // Undoes the reader's sign handling. Direction false, far end metered and weight 0.5 give
    // fromFirst = true and factor -0.5, the record the reader's example began with.
    const bool fromFirst = metered ? !element->GetDirection() : element->GetDirection();
    const double factor = metered ? -element->GetWeight() : element->GetWeight();
    const TInterface* interface = element->GetInterface();
    c.Line(BusText(c, fromFirst ? from : to) + " " + BusText(c, fromFirst ? to : from) + " \"" + EPCFit(circuit, 2) +
           "\"   :  " + EPCI(interface ? interface->GetNumber() : 0, 5) + " " + EPCF(factor, 9, 3));
  }
}

void ExpandEPCInterfaceElements(const std::vector<const TInterfaceElement*>& elements, int subset,
                                std::vector<const TTRLine*>& branches,
                                std::vector<const TInterfaceElement*>& expanded) {
  // One element can give no branch, one or many. Both output lists grow together in add, which
  // keeps them in step for the writer.
  for (const TInterfaceElement* element : elements) {
    auto add = [&](const TTRLine* branch) {
      if (!branch) return;
      branches.push_back(branch);
      expanded.push_back(element);
    };
    switch (element->GetElementType()) {
      case KyIntElemBranch: {
        const auto* branch = dynamic_cast<const TTRLine*>(element->GetElement());
        if (branch && branch->IsInExternalSystem(subset)) add(branch);
        break;
      }
      case KyIntElemArea:
      case KyIntElemZone: {
        auto* group = dynamic_cast<TBusGroup*>(element->GetElement());
        if (!group) break;
        // The format names branches, so an area or zone element is spread over its tie lines, one
        // record for each, all carrying the element's own direction and weight.
        for (TTieLine* tie : group->GetBranchTieLines(element->GetOtherGroup()))
          if (const TTRLine* branch = tie ? tie->GetBranch() : nullptr; branch && branch->IsInExternalSystem(subset))
            add(branch);
        break;
      }
      case KyIntElemMSLine: {
        const auto* line = dynamic_cast<const TMSLine*>(element->GetElement());
        // The first section stands for the whole line; the record writer replaces its buses with
        // the ends of the line. Subset 0 skips the external bus test.
        if (line && (subset == 0 || line->HasExternalBus())) add(line->GetSection(1));
        break;
      }
      default: break;
    }
  }
}

void WriteEPCInterfaceBranchData(TEPCWriteContext& c) {
  std::vector<const TInterfaceElement*> elements;
  // The same selection as in the interface section is used, so the interface numbers in these
  // records refer to interfaces written there.
  for (const TInterface* interface : ChosenInterfaces(c))
    for (const auto& owned : interface->Elements())
      if (owned) elements.push_back(owned.get());
  std::vector<const TTRLine*> branches;
  std::vector<const TInterfaceElement*> expanded;
  ExpandEPCInterfaceElements(elements, c.Options.Subset, branches, expanded);
  WriteEPCInterfaceBranchRecords(c, branches, expanded);
}

}  // namespace ky
