/*
 * Walks a bus's connections and reads the power of the DC line terminals and converters found
 * there, one function listing the flows element by element and the other adding them up with their
 * voltage derivatives. Both return an empty or zero result at once when the case holds neither
 * kind of record, and both skip a connection whose element is of another class or has no converter
 * at the bus. A bus without a case takes the full walk, since CaseWithoutDC then answers false.
 */
#include "network/dc/DCTerminalInjection.h"

#include "case/PowerSystem.h"
#include "network/buses/Bus.h"
#include "network/dc/DCLine.h"
#include "network/dc/MultiTerminalDC.h"

namespace ky {

namespace {

// A case without DC lines and multi-terminal DC records has no DC terminal to look for.
bool CaseWithoutDC(const TBus& bus) {
  const TPowerSystem* ps = bus.GetCase();
  return ps && ps->DCLines().empty() && ps->MTDCCount() == 0;
}

// The converter of a kind-5 connection's record at the bus (null when none).
TMTDCConverter* ConverterAt(const TConnection& c, const TBus& bus) {
  auto* record = dynamic_cast<TMultiTerminalDC*>(c.Element);
  return record ? record->Converters().FindByACBus(&bus) : nullptr;
}

}  // namespace

std::vector<TDCTerminalFlow> GetDCTerminalFlows(const TBus& bus, int kind, bool dc) {
  std::vector<TDCTerminalFlow> flows;
  if (CaseWithoutDC(bus)) return flows;
  for (const TConnection& c : bus.Connections()) {
    TDCTerminalFlow flow;
    if (c.Kind == KyConnectionDCLine) {
      auto* line = dynamic_cast<TDCLine*>(c.Element);
      if (!line) continue;
      line->GetTerminalFlowOf(kind, &bus, dc, flow.P, flow.Q);
      flow.Element = line;
    } else if (c.Kind == KyConnectionMultiTerminalDC) {
      TMTDCConverter* converter = ConverterAt(c, bus);
      if (!converter) continue;
      // Kind 0 uses the same GetPQ call as GetDCTerminalInjection, so a converter's listed and
      // summed present power have one source.
      if (kind == 0)
        converter->GetPQ(flow.P, flow.Q);
      else
        converter->GetPQOfKind(kind, flow.P, flow.Q);
      // The converter calls take no DC flag, so Q is cleared here; the DC line call gets the flag
      // itself.
      if (dc) flow.Q = 0;
      flow.Element = converter;
    } else {
      continue;
    }
    flows.push_back(flow);
  }
  return flows;
}

TDCTerminalInjection GetDCTerminalInjection(const TBus& bus, bool dcApprox) {
  TDCTerminalInjection sum;
  if (CaseWithoutDC(bus)) return sum;
  for (const TConnection& c : bus.Connections()) {
    double p = 0;
    double q = 0;
    if (c.Kind == KyConnectionDCLine) {
      auto* line = dynamic_cast<TDCLine*>(c.Element);
      if (!line) continue;
      line->GetTerminalPQ(&bus, dcApprox, p, q);
      // Under the DC approximation the derivative sums keep their initial zero.
      if (!dcApprox) {
        const TDCTerminalDerivatives d = line->GetTerminalDerivatives(&bus);
        sum.dPdV += d.dPdVOwn;
        sum.dQdV += d.dQdVOwn;
      }
    } else if (c.Kind == KyConnectionMultiTerminalDC) {
      TMTDCConverter* converter = ConverterAt(c, bus);
      if (!converter) continue;
      converter->GetPQ(p, q);
      if (!dcApprox) {
        sum.dPdV += converter->GetPDerivative();
        sum.dQdV += converter->GetQDerivative();
      }
    } else {
      continue;
    }
    sum.P += p;
    sum.Q += dcApprox ? 0.0 : q;
  }
  return sum;
}

}  // namespace ky
